/*
 * Declares the frameless start-up password window. Its login, forgot and close buttons, the Enter
 * key in the password field and its mouse events drive its slots, and a successful login is
 * reported through sigKeyState and sigShowMainWindow. It owns the reset-password dialog and keeps
 * the stored credential and the window title read from the user file.
 */
#ifndef LOGIN_H
#define LOGIN_H

#include <QWidget>

#include "edgeresize.h"

class ResetPassword;

namespace Ui {
class login;
}

// The frameless window that asks for the program password at start.
class login : public QWidget
{
    Q_OBJECT

public:
    explicit login(QWidget *parent = nullptr);
    ~login() override;

    void loadPassword();
    // The login destructor deletes this dialog, so a caller must not delete it.
    ResetPassword *resetPasswordDialog() const { return resetDialog; }

signals:
    void sigKeyState(bool state);
    void sigShowMainWindow();
    void sigCommunicationClose();
    void initSerial();

public slots:
    void closeTheSort();

private slots:
    void on_pushButton_Login_clicked();
    void on_pushButton_Reget_clicked();
    void on_toolButton_close_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override;

private:
    void applyBrandingImage();
    void readTitle();
    void translateTexts();

    Ui::login *ui;
    // The credential form set by loadPassword, replaced with a new one after each correct login.
    QString storedPassword;
    QString title;
    ResetPassword *resetDialog = nullptr;
    EdgeResize::WindowDrag drag;
};

#endif // LOGIN_H
