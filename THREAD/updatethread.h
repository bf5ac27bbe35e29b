#ifndef UPDATETHREAD_H
#define UPDATETHREAD_H

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include "handover.h"
#include "uploadsession.h"
#include "uploadtiming.h"

class QThread;
class QTimer;

// The firmware upload worker of one upgrade dialog. It owns its thread: the
// constructor moves the worker and its resend timer into a new thread and
// starts it; the serial port is created there by the first start. The
// loader's protocol itself is an UploadSession (uploadsession.h): the worker
// feeds it the port's bytes and the timer, and writes, waits and reports
// what it returns. A port error ends the upload with one error(5) per start;
// errors leave the worker idle, the port open unless the line vanished.
class UpdateThread : public QObject
{
    Q_OBJECT

public:
    explicit UpdateThread(const UploadTiming &timing = UploadTiming());
    ~UpdateThread() override;

    // Ends the thread (closing the port there) and waits for it; safe to
    // call twice. Call it from the thread that created the worker.
    void shutdown();

    QThread *workerThread() const { return m_thread; }

signals:
    void progress(int percent);
    // 4: the port or the image could not be opened, or the loader did not
    // answer in time or kept answering wrongly; 5: the port reported an error.
    void error(int code);

public slots:
    // `flag` is the image file. init addresses the device selected in the
    // rack (the form without id when none is); init_Reboot always uses the
    // start command without id, and accepts an empty image.
    void init(QString flag, QString PortName, int BaudRate);
    void init_Reboot(QString flag, QString PortName, int BaudRate);
    // Closes and deletes the port and leaves the worker idle.
    void closeSerial();

private slots:
    void onRewrite();
    void onReadData();
    void onSerialError(QSerialPort::SerialPortError er);

private:
    void start(const QString &path, const QString &portName, int baudRate, bool rebootMode);
    bool openSerial(const QString &portName, int baudRate);
    void run(const UploadSession::Steps &steps);
    void goIdle();
    void transmit(const QByteArray &bytes);

    const UploadTiming m_timing;
    QThread *m_thread;
    UploadSession m_session;
    QSerialPort *serialPort = nullptr;
    QTimer *resendTimer;
    bool m_portErrorReported = false;
    HandOver m_stopped;   // set by the thread's last call in shutdown()
};

#endif // UPDATETHREAD_H
