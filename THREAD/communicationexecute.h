#ifndef COMMUNICATIONEXECUTE_H
#define COMMUNICATIONEXECUTE_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <atomic>

#include "datatypes.h"
#include "handover.h"
#include "receivebuffers.h"

class QThread;
class QTimer;
class CommunicationSerialPort;
class CommunicationSocket;
class CommunicationUdpBroadcast;
class usbconnect;

// The request in flight and its remaining transmissions.
class PendingWrite
{
public:
    // n transmissions (3 in this program); none for an empty frame or port kind.
    void set(const SendMesStr &data, quint8 n);
    // The message in any case; true while a transmission is left (and uses it).
    bool take(SendMesStr &out);
    bool isReply(const QByteArray &check) const;
    // Whether a received payload comes from the device the request addresses.
    bool isFrom(const QByteArray &payload) const;
    void removeTarget(const SendType &type);

    SendMesStr message;
    qint32 retries = 0;
    // A request stays in flight from its first write until its reply or the
    // end of the wait after its last transmission (retries is 0 by then).
    bool inFlight = false;
};

// Takes requests from the send queue and writes them one at a time to the
// transport each names, waits for the reply (three transmissions at most),
// re-addresses unacknowledged group frames, has received bytes cut into
// payloads per endpoint (ReceiveBuffers) and hands them to the protocol
// controller. A
// process-wide singleton living in the communication thread with its timers
// and every transport it creates.
//
// Status texts of sigDeviceStatus: "INIT_DONE" / "INIT_ERROR" after each
// serial open, "PORT_LOST" once when an open serial port vanishes (the port
// is closed then), the transports' error numbers, "SERIAL_ERROR:%1".
class CommunicationExecute : public QObject
{
    Q_OBJECT

public:
    using FrameCutter = bool (*)(QByteArray &buffer, QByteArray &check, QByteArray &payload, QByteArray &reply);

    static CommunicationExecute *getInstance();

    // Installed once by the main window (AllData::cutFrame) before any traffic.
    void setFrameCutter(FrameCutter cutter) { frameCutter.store(cutter); }

    // Closes every transport in the communication thread, then stops the
    // thread and waits for it; for the end of the program. Safe to call twice.
    // The application object's end calls it too (a post routine registered
    // with the instance), so no caller can leave the thread running into the
    // static destructors.
    static void shutdown();

    // Received bytes kept per endpoint at most, and the trimming of what a
    // read leaves (ReceiveBuffers).
    static constexpr int kRxBufferCap = ReceiveBuffers::Cap;
    static void trimBuffer(QByteArray &buffer) { ReceiveBuffers::trim(buffer); }

public slots:
    void onUpdateWrite(int num);
    void Close();
    void onReadData(SendType type, QByteArray data);
    void onTimeoutRewrite();
    void onTimeoutRewrite_Link();
    void SerialError(QSerialPort::SerialPortError error);
    void timeDetectionConnStatus();
    void onDeviceInit(QString Port, int Rate);
    void onUdpSocketInit();
    void onUdpSocketError(SendType type, QString error);
    void onUdpBroadcastSocketInit();
    void onudpBroadcastSocketClose();
    void onAddMulticast(QString IP);
    void onDelMulticast(QString IP);
    void onUsbInit();
    void onDeviceWrite(SendMesStr data);

signals:
    void sigReadyRead(SendType type, QByteArray data);
    void sigCheck(SendType type, QByteArray data);
    void sigDeviceStatus(SendType type, QString status);
    void sigWriteTimeout(SendMesStr data);
    void sigSaveData();
    void closeDetection();
    void sigUDPScoketState(QString sta);

private:
    CommunicationExecute();

    SendMesStr takeNext(bool *taken = nullptr);
    void clearQueue();
    // Drops the queued requests whose address bytes 6..17 equal the frame's.
    void dropQueuedFor(const QByteArray &frame);
    // One transmission with a reply wait; false when the request is refused.
    bool sendMessage(const SendMesStr &data);
    // Writes the frame to its transport; false when no open line took it.
    bool dispatchMessage(const SendMesStr &data);
    void closeUsb();
    // Takes queued requests until one is in flight or the queue is empty.
    void startNext();
    // Reports the request in flight as given up and frees the manager.
    void giveUp();
    void onSerialPortLost(SendType type);
    static QString endpointKey(const SendType &type);
    // The reply wait of a frame: its time-out plus its time on the wire.
    static int replyWait(int timeoutMs, int frameSize);

    PendingWrite pending;
    bool linkPending = false;
    QList<QByteArray> ackList;
    SendMesStr linkMessage;
    CommunicationSerialPort *serialPort = nullptr;
    CommunicationSocket *udpSocket = nullptr;
    CommunicationUdpBroadcast *udpBroadcast = nullptr;
    QTimer *replyTimer = nullptr;
    QTimer *linkTimer = nullptr;
    std::atomic<FrameCutter> frameCutter{nullptr};
    ReceiveBuffers rxBuffers;
    usbconnect *usb = nullptr;
    QTimer *connTimer = nullptr;
    QThread *m_thread = nullptr;   // kept only to stop it at the end
    HandOver m_closed;             // set by the thread's last call in shutdown()
};

#endif // COMMUNICATIONEXECUTE_H
