#ifndef UPDATETHREAD_H
#define UPDATETHREAD_H

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include "handover.h"
#include "uploadtiming.h"

class QThread;
class QTimer;

// The firmware upload worker of one upgrade dialog. It owns its thread: the
// constructor moves the worker and its resend timer into a new thread and
// starts it; the serial port is created there by the first start. It speaks
// the boot loader's protocol (uploadprotocol.h), not the device frames.
//
// Idle while retryCount is 0: every received byte is discarded. A start
// writes the start command (retryCount 1); the start exchange (sequence 0)
// ends with 99 55 7F FF, then frame after frame is written and acknowledged
// (sequence 1..255, then 1 again) until the end frame's acknowledgement
// reports 100 and the worker is idle again. Ten transmissions of one command
// or frame without a good reply end with error(4), a port error with one
// error(5) per start; both leave the worker idle, the port open unless the
// line vanished.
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
    void onStartReply(const QByteArray &reply);
    void onAcknowledgement(const QByteArray &reply);
    void badReply();
    // Counts one more failure; false (after error(4)) once ten transmissions
    // have gone unanswered.
    bool countFailure();
    void fail(int code);
    void goIdle();
    // The next frame from the unacknowledged part of the image.
    QByteArray makeFrame(int sequence, quint8 endByte);
    void transmit(const QByteArray &bytes);
    void writeAndWait(const QByteArray &frame);

    const UploadTiming m_timing;
    qint64 totalSize = 0;
    int retryCount = 0;
    int sequence = 0;
    QThread *m_thread;
    // The image of the current start; the first `acknowledged` bytes of it
    // are done, the rest is pending.
    QByteArray image;
    qint64 acknowledged = 0;
    QByteArray lastFrame;
    int lastBlockLength = 0;
    QSerialPort *serialPort = nullptr;
    QTimer *resendTimer;
    // Received bytes that do not make a whole reply yet.
    QByteArray m_reply;
    bool m_portErrorReported = false;
    HandOver m_stopped;   // set by the thread's last call in shutdown()
};

#endif // UPDATETHREAD_H
