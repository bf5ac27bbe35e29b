/*
 * A singleton communication manager running on its own thread sends queued requests one at a time.
 * PendingWrite holds the request in flight and its remaining transmissions; sendMessage hands it
 * to the serial, UDP, broadcast or USB transport and starts replyTimer. A time-out resends until
 * the transmissions run out, then giveUp drops queued requests for the same device and emits
 * sigWriteTimeout. rxBuffers cuts each endpoint's bytes into frames, and a matching check ends the
 * request and starts the next. Serial requests naming two or more acknowledging ids are also
 * tracked by linkTimer, which re-sends to the members that did not answer.
 */
#include "communicationexecute.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <limits>

#include "alldata.h"
#include "communicationserialport.h"
#include "communicationsocket.h"
#include "communicationudpbroadcast.h"
#include "framelayout.h"
#include "hlsenddatahandle.h"
#include "logging.h"
#include "pause.h"
#include "usbcommunication.h"

namespace {

// Transmissions per request, including the first.
constexpr int kTransmissions = 3;
// How long a group has to acknowledge, and the wait and gap used for each group re-send.
constexpr int kGroupAckWaitMs = 2000;
constexpr int kGroupResendWaitMs = 1000;
constexpr int kGroupResendGapMs = 100;
// Used only to estimate how long a frame takes on the wire.
constexpr int kBaudRate = 115200;

template<typename Transport>
void closeAndDelete(Transport *&transport)
{
    if (!transport)
        return;
    transport->close();
    delete transport;
    transport = nullptr;
}

} // namespace

// ---- PendingWrite -----------------------------------------------------------

void PendingWrite::set(const SendMesStr &data, quint8 n)
{
    // A 500 ms time-out gets n transmissions and a 200 ms one gets three; a negative value cast to
    // unsigned counts as long.
    retries = quint32(data.timeoutMs) > 300 ? n : kTransmissions;
    message = data;
    // Until a transmission reaches an open line (sendMessage).
    message.lineClosed = true;
    message.deviceAnswered = false;
    // With no frame or port type there is nothing to transmit, so take fails and the caller
    // discards the request.
    if (message.frame.isEmpty() || message.type.portType.isEmpty())
        retries = 0;
    // The frame itself only with the frames category on: one dump per request
    // would flood the log while levels stream.
    qCDebug(Logging::forFrame(message.frame, lcComm))
        << "测试数据" << message.frame.size() << "bytes" << message.type.portType << message.timeoutMs;
    qCDebug(lcFrames) << "测试数据" << message.frame.toHex(' ') << message.check.toHex(' ');
}

bool PendingWrite::take(SendMesStr &out)
{
    // out is filled even when take fails, so callers can still report the message.
    out = message;
    if (retries <= 0)
        return false;
    --retries;
    return true;
}

bool PendingWrite::isReply(const QByteArray &check) const
{
    // An empty check never matches, so such a request ends only through its time-out.
    return !message.check.isEmpty() && check == message.check;
}

bool PendingWrite::isFrom(const QByteArray &payload) const
{
    const QByteArray address = Frame::address(message.frame);
    // Only a full-size address counts, and the payload must begin with it.
    return address.size() == Frame::IdSize && payload.startsWith(address);
}

void PendingWrite::removeTarget(const SendType &type)
{
    qCDebug(Logging::forFrame(message.frame, lcComm))
        << "reply from" << type.portType << type.address << "target index" << message.targets.indexOf(type);
    // Every equal target is removed, not only the first.
    message.targets.removeAll(type);
}

// ---- CommunicationExecute ---------------------------------------------------

CommunicationExecute::CommunicationExecute()
{
    registerMessageTypes();
    // Timers first: connTimer is a child and moves with the manager.
    // Precise timers: a coarse one may fire 5 % early, and the waits are
    // what the device's answer is measured against.
    replyTimer = new QTimer;
    replyTimer->setSingleShot(true);
    replyTimer->setTimerType(Qt::PreciseTimer);
    linkTimer = new QTimer;
    linkTimer->setSingleShot(true);
    linkTimer->setTimerType(Qt::PreciseTimer);
    linkTimer->setInterval(kGroupAckWaitMs);
    connTimer = new QTimer(this);
    connTimer->setSingleShot(true);
    connect(replyTimer, &QTimer::timeout, this, &CommunicationExecute::onTimeoutRewrite);
    connect(linkTimer, &QTimer::timeout, this, &CommunicationExecute::onTimeoutRewrite_Link);
    connect(connTimer, &QTimer::timeout, this, &CommunicationExecute::timeDetectionConnStatus);

    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("communication"));
    moveToThread(m_thread);
    replyTimer->moveToThread(m_thread);
    linkTimer->moveToThread(m_thread);
    // Started after the moves, so queued calls run on the manager's thread from the first one.
    m_thread->start();
}

CommunicationExecute *CommunicationExecute::getInstance()
{
    // A function-local static is initialised once, even with concurrent first calls.
    static CommunicationExecute *instance = [] {
        auto *manager = new CommunicationExecute;
        // The thread must end before the statics it uses are destroyed,
        // also where nobody calls shutdown(): the application's end does.
        qAddPostRoutine(&CommunicationExecute::shutdown);
        return manager;
    }();
    return instance;
}

void CommunicationExecute::shutdown()
{
    CommunicationExecute *manager = getInstance();
    // A second shutdown finds the thread stopped and returns.
    if (!manager->m_thread->isRunning())
        return;
    auto closeAll = [manager] {
        manager->Close();
        manager->linkTimer->stop();
        manager->connTimer->stop();
        manager->m_closed.done();
    };
    // On the manager's own thread the work runs directly, since a blocking queued call to that
    // same thread would deadlock.
    if (QThread::currentThread() == manager->m_thread)
        closeAll();
    else
        QMetaObject::invokeMethod(manager, closeAll, Qt::BlockingQueuedConnection);
    manager->m_closed.taken();
    manager->m_thread->quit();
    // The manager's own thread cannot wait for itself.
    if (QThread::currentThread() != manager->m_thread)
        manager->m_thread->wait();
}

// ---- send queue access ------------------------------------------------------

SendMesStr CommunicationExecute::takeNext(bool *taken)
{
    // sendQueue and sendQueueKeys are parallel lists under one mutex; every removal touches both
    // at the same index.
    const std::lock_guard<std::mutex> locker(SendQueue::sendQueueMutex);
    if (taken)
        *taken = !SendQueue::sendQueue.isEmpty();
    // An empty queue yields a default message with taken set to false.
    if (SendQueue::sendQueue.isEmpty())
        return {};
    SendQueue::sendQueueKeys.removeFirst();
    return SendQueue::sendQueue.takeFirst();
}

void CommunicationExecute::clearQueue()
{
    const std::lock_guard<std::mutex> locker(SendQueue::sendQueueMutex);
    SendQueue::sendQueue.clear();
    SendQueue::sendQueueKeys.clear();
}

void CommunicationExecute::dropQueuedFor(const QByteArray &frame)
{
    // Every serial request shares one endpoint; the address in the frame
    // tells the devices apart.
    const QByteArray address = Frame::address(frame);
    const std::lock_guard<std::mutex> locker(SendQueue::sendQueueMutex);
    // Walks backwards so removeAt never shifts an entry still to be visited.
    for (int i = SendQueue::sendQueue.size() - 1; i >= 0; --i) {
        if (Frame::address(SendQueue::sendQueue.at(i).frame) == address) {
            SendQueue::sendQueue.removeAt(i);
            SendQueue::sendQueueKeys.removeAt(i);
        }
    }
}

// ---- sending ----------------------------------------------------------------

void CommunicationExecute::onUpdateWrite(int num)
{
    // The count is ignored; any notification just starts the next request if the line is idle.
    Q_UNUSED(num)
    if (pending.inFlight)
        return;   // the reply (or the last wait) of the request in flight releases the next
    startNext();
}

void CommunicationExecute::startNext()
{
    // Discarded or refused requests do not stall the line: the loop keeps taking until one is sent
    // or the queue is empty.
    for (;;) {
        bool taken = false;
        const SendMesStr next = takeNext(&taken);
        if (!taken)
            return;
        qCDebug(Logging::forFrame(next.frame, lcComm)) << "准备发送数据" << next.frame.size() << "bytes";
        qCDebug(lcFrames) << "准备发送数据3" << next.frame.toHex(' ');
        // The first take uses one of the three transmissions, leaving two resends.
        pending.set(next, kTransmissions);
        SendMesStr message;
        if (!pending.take(message))
            continue;   // empty frame or port kind: discarded
        if (sendMessage(message))
            return;
        // giveUp also drops queued requests for the same address, then the loop moves on.
        giveUp();       // refused: reported like an unanswered request
    }
}

bool CommunicationExecute::sendMessage(const SendMesStr &data)
{
    qCDebug(Logging::forFrame(data.frame, lcComm)) << "检查延时1" << data.timeoutMs;
    // A time-out of 10 ms or less is refused: nothing is sent and no timer is started.
    if (quint32(data.timeoutMs) <= 10)
        return false;
    // A failed dispatch only leaves lineClosed set; the request stays in flight and runs its
    // resends, so a closed port still ends in a time-out report.
    if (dispatchMessage(data))
        pending.message.lineClosed = false;
    pending.inFlight = true;
    replyTimer->start(replyWait(data.timeoutMs, data.frame.size()));
    return true;
}

int CommunicationExecute::replyWait(int timeoutMs, int frameSize)
{
    // Ten bits per byte on the line; the timer starts when the write is queued.
    const qint64 wireMs = (qint64(frameSize) * 10 * 1000 + kBaudRate - 1) / kBaudRate;
    return int(qMin<qint64>(qint64(timeoutMs) + wireMs, std::numeric_limits<int>::max()));
}

void CommunicationExecute::giveUp()
{
    // Copied before the state is cleared, so the emitted message carries its lineClosed and
    // deviceAnswered flags.
    const SendMesStr given = pending.message;
    pending.inFlight = false;
    pending.retries = 0;
    replyTimer->stop();
    dropQueuedFor(given.frame);
    qCDebug(lcComm) << "given up" << given.frame.toHex(' ') << "line closed" << given.lineClosed
                    << "device answered" << given.deviceAnswered;
    emit sigWriteTimeout(given);
}

bool CommunicationExecute::dispatchMessage(const SendMesStr &data)
{
    if (data.frame.isEmpty())
        return false;
    const QString &kind = data.type.portType;
    if (kind == PortKind::Serial) {
        if (!serialPort)
            return false;
        qCDebug(lcFrames) << "serial write" << data.frame.toHex(' ');
        QSerialPort *port = serialPort->port();
        const bool open = port && port->isOpen();
        // Returns true only when the port is open; the bytes are written and flushed at once.
        if (open) {
            port->write(data.frame);
            port->flush();
        }
        // Group tracking starts even when the port is closed, and only on the serial path.
        if (data.type.ackIds.size() >= 2) {
            linkMessage = data;
            linkPending = true;
            ackList = data.type.ackIds;
            linkTimer->start(kGroupAckWaitMs);
        }
        return open;
    }
    if (kind == PortKind::UdpSocket) {
        // UDP transports are created on demand and always count as dispatched; USB is used only
        // once onUsbInit has created it.
        if (!udpSocket)
            onUdpSocketInit();
        udpSocket->write(data.type, data.frame);
        return true;
    }
    if (kind == PortKind::UdpBroadcast) {
        if (!udpBroadcast)
            onUdpBroadcastSocketInit();
        udpBroadcast->write(data.frame);
        return true;
    }
    if (kind == PortKind::Usb && usb) {
        usb->request(data.frame);
        return true;
    }
    return false;
}

void CommunicationExecute::onDeviceWrite(SendMesStr data)
{
    // Bypasses the queue and the request in flight; the dispatch result is ignored.
    dispatchMessage(data);
}

void CommunicationExecute::onTimeoutRewrite()
{
    qCDebug(lcComm) << "reply time-out" << pending.message.frame.toHex(' ');
    // A time-out that fires after the reply has already ended the request is ignored.
    if (!pending.inFlight)
        return;
    SendMesStr message;
    // If transmissions remain the same frame goes out again; otherwise, or if it is refused, the
    // request is given up and the next one started.
    if (pending.take(message) && sendMessage(message))
        return;   // the same frame again, same sequence number
    giveUp();
    startNext();
}

void CommunicationExecute::onTimeoutRewrite_Link()
{
    qCDebug(lcComm) << "1111";
    // Keeps only the command and data, so each unanswered id gets its own rebuilt frame.
    const QByteArray tail = Frame::commandAndData(linkMessage.frame);
    const QList<QByteArray> missing = ackList;
    for (const QByteArray &id : missing) {
        SendPack pack;
        pack.needAck = true;
        AllData::packFrame(pack, id + tail);   // a fresh sequence number
        qCDebug(lcFrames) << "group re-send" << (id + tail).toHex(' ') << pack.frame.toHex(' ');
        linkMessage.frame = pack.frame;
        // Cleared so the dispatch below does not start group tracking again for the re-send.
        linkMessage.type.ackIds.clear();
        dispatchMessage(linkMessage);
        if (pending.inFlight)
            replyTimer->start(replyWait(kGroupResendWaitMs, pack.frame.size()));
        Pause::msleep(kGroupResendGapMs);
    }
    // No further group round is scheduled; each group gets at most one re-send pass.
    linkTimer->stop();
}

// ---- receiving --------------------------------------------------------------

QString CommunicationExecute::endpointKey(const SendType &type)
{
    // A type T with address A gives "T:A"; with no address the type alone is the key, so each
    // endpoint gets its own buffer.
    return type.address.isEmpty() ? type.portType : type.portType + QLatin1Char(':') + type.address;
}

void CommunicationExecute::onReadData(SendType type, QByteArray data)
{
    // Bytes without a port type cannot be keyed and are dropped.
    if (type.portType.isEmpty())
        return;
    const QString key = endpointKey(type);
    const FrameCutter cutter = frameCutter.load();
    if (!cutter) {
        // Without a cutter the bytes go up unframed, and no check is matched, so a request in
        // flight can then end only by its timer.
        const QByteArray buffer = rxBuffers.buffered(key) + data;
        if (!buffer.isEmpty())
            emit sigReadyRead(type, buffer);
        return;
    }
    // The buffers cut the bytes; each cut is answered here, in its order.
    rxBuffers.received(key, data, cutter, [&](const ReceiveBuffers::Cut &cut) {
        const QByteArray &check = cut.check;
        const QByteArray &payload = cut.payload;
        const QByteArray &reply = cut.reply;
        // The acknowledgement is dispatched directly and never touches the pending request or the
        // queue.
        if (!reply.isEmpty()) {
            // Acknowledge a device frame at once, outside the one-at-a-time line.
            SendMesStr ack;
            ack.type = type;
            ack.frame = reply;
            dispatchMessage(ack);
        }
        // The device a request waits for is alive, whatever becomes of the request.
        if (!payload.isEmpty() && pending.inFlight && pending.isFrom(payload))
            pending.message.deviceAnswered = true;
        if (!check.isEmpty()) {
            qCDebug(lcFrames) << "in flight" << pending.message.frame.toHex(' ') << pending.message.check.toHex(' ');
            if (pending.inFlight && pending.isReply(check)) {
                replyTimer->stop();
                pending.removeTarget(type);
                // Clearing the retries as well means a time-out already queued finds nothing to
                // resend.
                pending.inFlight = false;
                pending.retries = 0;
                startNext();   // before the payload reaches the protocol controller
            }
        }
        if (!payload.isEmpty()) {
            qCDebug(lcFrames) << "sendData.toHex():" << payload.toHex(' ');
            emit sigReadyRead(type, payload);
            // Each payload equal to a member id counts as that member's acknowledgement; once all
            // have answered the group re-send is cancelled.
            if (linkPending && ackList.removeAll(payload) > 0) {
                qCDebug(lcComm) << "group members left" << ackList.size();
                if (ackList.isEmpty()) {
                    qCDebug(lcComm) << "stop";
                    linkTimer->stop();
                }
            }
        }
    });
}

// ---- transports -------------------------------------------------------------

void CommunicationExecute::onDeviceInit(QString Port, int Rate)
{
    // Created once, with its signals connected once; later calls reopen the same object.
    if (!serialPort) {
        serialPort = new CommunicationSerialPort(PortKind::Serial);
        connect(serialPort, &CommunicationSerialPort::sigReadyRead, this, &CommunicationExecute::onReadData);
        connect(serialPort, &CommunicationSerialPort::sigCommunicationError, this,
                &CommunicationExecute::sigDeviceStatus);
        connect(serialPort, &CommunicationSerialPort::sigPortLost, this, &CommunicationExecute::onSerialPortLost);
    } else if (!serialPort->address().isEmpty()) {
        // Drops the buffer of the previously open port so stale bytes from it do not start the new
        // port's frames.
        rxBuffers.drop(PortKind::Serial + QLatin1Char(':') + serialPort->address());
    }
    SendType endpoint;
    endpoint.portType = PortKind::Serial;
    endpoint.address = Port;
    // The new port's key is dropped too, before any bytes arrive on it.
    rxBuffers.drop(endpointKey(endpoint));
    const bool opened = serialPort->init(Port, Rate);
    emit sigDeviceStatus(endpoint, opened ? QStringLiteral("INIT_DONE") : QStringLiteral("INIT_ERROR"));
}

void CommunicationExecute::onSerialPortLost(SendType type)
{
    rxBuffers.drop(endpointKey(type));
    emit sigDeviceStatus(type, QStringLiteral("PORT_LOST"));
}

void CommunicationExecute::SerialError(QSerialPort::SerialPortError error)
{
    SendType type;
    type.portType = PortKind::Serial;
    // The error code is sent as a number in the text, with no address on the endpoint.
    emit sigDeviceStatus(type, QStringLiteral("SERIAL_ERROR:%1").arg(int(error)));
}

void CommunicationExecute::timeDetectionConnStatus()
{
}

// The transport's signals are connected once, when it is created; an init
// leaves the request in flight alone (also when a dispatch runs it).
void CommunicationExecute::onUdpSocketInit()
{
    if (!udpSocket) {
        udpSocket = new CommunicationSocket(PortKind::UdpSocket);
        connect(udpSocket, &CommunicationSocket::sigReadyRead, this, &CommunicationExecute::onReadData);
        connect(udpSocket, &CommunicationSocket::sigCommunicationError, this,
                &CommunicationExecute::onUdpSocketError);
        connect(udpSocket, &CommunicationSocket::sigUDPScoketState, this, &CommunicationExecute::sigUDPScoketState);
    }
    // Unlike USB, an existing socket is initialised again on every call.
    udpSocket->init();
}

void CommunicationExecute::onUdpSocketError(SendType type, QString error)
{
    emit sigDeviceStatus(type, error);
}

void CommunicationExecute::onUdpBroadcastSocketInit()
{
    if (!udpBroadcast) {
        udpBroadcast = new CommunicationUdpBroadcast(PortKind::UdpBroadcast);
        connect(udpBroadcast, &CommunicationUdpBroadcast::sigReadyRead, this, &CommunicationExecute::onReadData);
    }
    udpBroadcast->init();
}

void CommunicationExecute::onudpBroadcastSocketClose()
{
    closeAndDelete(udpBroadcast);
}

void CommunicationExecute::onAddMulticast(QString IP)
{
    // Multicast changes are ignored until the UDP socket exists.
    if (udpSocket)
        udpSocket->addMulticast(IP);
}

void CommunicationExecute::onDelMulticast(QString IP)
{
    if (udpSocket)
        udpSocket->delMulticast(IP);
}

void CommunicationExecute::onUsbInit()
{
    // USB is set up only once; later calls do nothing.
    if (usb)
        return;
    usb = new usbconnect(PortKind::Usb);
    connect(usb, &usbconnect::sigReadyRead, this, &CommunicationExecute::onReadData);
    usb->CommunicationInit();
}

// Deleting the facade stops the USB transport's thread once the queued
// Close has run there.
void CommunicationExecute::closeUsb()
{
    if (!usb)
        return;
    usb->Close();
    delete usb;
    usb = nullptr;
}

void CommunicationExecute::Close()
{
    if (serialPort) {
        serialPort->close();
        delete serialPort;
        serialPort = nullptr;
    }
    closeAndDelete(udpSocket);
    closeAndDelete(udpBroadcast);
    closeUsb();
    // After the transports are gone the queue is emptied, so a later onUpdateWrite finds nothing
    // to send.
    clearQueue();
    // The request in flight is dropped silently, without sigWriteTimeout, and its timer is stopped
    // so no resend follows.
    pending.retries = 0;
    pending.inFlight = false;
    replyTimer->stop();
    rxBuffers.clear();
}
