#ifndef SETDEVNAME_H
#define SETDEVNAME_H

#include <QWidget>

class QMessageBox;

namespace Ui {
class SetDevName;
}

// The window in which the user types a new device name. It checks the text
// and hands it over through name_change; the rack gives it to the device
// that is current when the signal arrives.
class SetDevName : public QWidget
{
    Q_OBJECT

public:
    // The device keeps its name in a 10-byte field of UTF-8.
    static constexpr int MaxNameBytes = 10;
    static bool fitsDevice(const QString &name);

    explicit SetDevName(QWidget *parent = nullptr);
    ~SetDevName() override;

public slots:
    void translateUI();

signals:
    void name_change(QString name);

private slots:
    void on_pushButton_OK_clicked();
    void on_pushButton_cancel_clicked();

private:
    Ui::SetDevName *ui;
    QMessageBox *msgBox;
};

#endif // SETDEVNAME_H
