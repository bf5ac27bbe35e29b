#ifndef PASSWORD_H
#define PASSWORD_H

#include <QWidget>

#include "edgeresize.h"

#include "datatypes.h"

namespace Ui {
class Password;
}

// Sets the program password, switches the program lock and changes the password.
class Password : public QWidget
{
    Q_OBJECT

public:
    explicit Password(QWidget *parent = nullptr);
    // The dialog as the toolbar page and the side panel keep it: no parent,
    // window-modal, hidden, switch off.
    static Password *createForOperator();
    ~Password() override;

    void initUi();
    void loadStoredPassword();
    bool isLocked() const;
    void setSwitchChecked(bool checked);
    void sendSignal(int code);
    bool hasStoredPassword() const { return !storedPassword.isEmpty(); }

signals:
    void sigKeyState(bool state);
    void sigDataChange(QString tag, MessageCtl msg);

public slots:
    void setKeyState(bool state);
    void translateUI();

private slots:
    void on_toolButton_set_clicked();
    void on_toolButton_confirm_clicked();
    void on_toolButton_close_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override;

private:
    void warn(const char *text);
    void storePassword(const QString &password, bool lockOn);

    Ui::Password *ui;
    QString storedPassword;
    EdgeResize::WindowDrag drag;
};

#endif // PASSWORD_H
