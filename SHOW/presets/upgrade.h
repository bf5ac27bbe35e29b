#ifndef UPGRADE_H
#define UPGRADE_H

#include <QByteArray>
#include <QDialog>
#include <QString>

namespace Ui {
class Upgrade;
}
class UpdateThread;

// The firmware upgrade dialog: the user picks an image ("*.bin") and starts
// its upload. The dialog releases the main link (sigCommunicationClose), hands
// path, port and rate to its upload worker, shows the worker's progress and
// errors, and afterwards has the worker close the port and asks for serial
// detection to run again (initSerial). Each instance owns one worker with a
// thread of its own, created with the dialog; it talks to it only through
// queued signals.
class Upgrade : public QDialog
{
    Q_OBJECT

public:
    explicit Upgrade(QWidget *parent = nullptr);
    ~Upgrade() override;

    UpdateThread *worker() const { return updateThread; }

signals:
    void sigCommunicationClose();
    void initSerial();
    // Image path, port name, baud rate: to the worker's init / init_Reboot.
    void ReadyWrite(QString, QString, int);
    void ReadyReboot(QString, QString, int);
    void closeSerial();
    // Every press of the start button.
    void sigUpdate();
    void sigClose();
    // Part of the dialog's interface; nothing emits them.
    void CommunicationWrite(QByteArray, QByteArray);
    void setdisable(QString Text);
    void siginitUpgradeFile(QString);

public slots:
    void translateUI();
    // The worker's progress; at 100 the upload is complete.
    void UpData_wait(int value);
    void error_window(int code);
    // Progress from elsewhere; at 100 the dialog is ready for the next image.
    void updataStaus(int num);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void on_pushButton_SelectPath_clicked();
    void on_toolButton_startUpdata_clicked();

private:
    void resetStartButton();
    void showCompleted();
    // The last port described "USB Serial Port"; empty when there is none.
    static QString upgradePort();
    // The text of a worker's error code in the interface language.
    static QString errorText(int code);

    Ui::Upgrade *ui;
    QString firmwarePath;
    UpdateThread *updateThread;
    QString portName;
    int baudRate = 115200;
};

#endif // UPGRADE_H
