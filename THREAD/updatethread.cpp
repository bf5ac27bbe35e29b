#include "updatethread.h"

#include <QThread>
#include <QTimer>

#include "alldata.h"
#include "logging.h"
#include "pause.h"
#include "uploadprotocol.h"

namespace {

constexpr int MaxTransmissions = 10;
constexpr quint8 SecondStep = 0x01;   // 99 55 7F 01: send the second command
constexpr quint8 Ready = 0xFF;        // 99 55 7F FF: the loader takes frames

QByteArray selectedDeviceId()
{
    AllData::Lock lock;
    return AllData::selectedDevice.devId;
}

} // namespace

UpdateThread::UpdateThread(const UploadTiming &timing)
    : QObject(nullptr), m_timing(timing), m_thread(new QThread), resendTimer(new QTimer(this))
{
    m_thread->setObjectName(QStringLiteral("upload"));
    resendTimer->setSingleShot(true);
    connect(resendTimer, &QTimer::timeout, this, &UpdateThread::onRewrite);
    moveToThread(m_thread);
    m_thread->start();
}

UpdateThread::~UpdateThread()
{
    shutdown();
    delete m_thread;
}

void UpdateThread::shutdown()
{
    if (!m_thread->isRunning())
        return;
    // The port and the timer belong to the worker's thread: stop them there.
    QMetaObject::invokeMethod(this, [this] {
        closeSerial();
        m_stopped.done();
    }, Qt::BlockingQueuedConnection);
    m_stopped.taken();
    m_thread->quit();
    m_thread->wait();
}

void UpdateThread::init(QString flag, QString PortName, int BaudRate)
{
    qCDebug(lcComm) << "UpdateThread::init" << flag << PortName << BaudRate;
    start(flag, PortName, BaudRate, false);
}

void UpdateThread::init_Reboot(QString flag, QString PortName, int BaudRate)
{
    qCDebug(lcComm) << "init_Reboot::init" << flag << PortName << BaudRate;
    start(flag, PortName, BaudRate, true);
}

void UpdateThread::start(const QString &path, const QString &portName, int baudRate, bool rebootMode)
{
    goIdle();
    m_portErrorReported = false;
    // An image that cannot be sent is refused before the line is touched, so
    // that no earlier image goes out in its place.
    if (!UploadProtocol::readImage(path, rebootMode, image)) {
        qCInfo(lcComm) << "firmware image" << path << "cannot be uploaded (unreadable, empty or too large)";
        emit error(4);
        return;
    }
    if (!openSerial(portName, baudRate)) {
        qCInfo(lcComm) << "cannot open" << portName << "for the upload";
        image.clear();
        emit error(4);
        return;
    }
    totalSize = image.size();
    acknowledged = 0;
    lastBlockLength = 0;
    sequence = 0;
    lastFrame = UploadProtocol::startCommand(rebootMode ? QByteArray() : selectedDeviceId());
    retryCount = 1;
    writeAndWait(lastFrame);
}

bool UpdateThread::openSerial(const QString &portName, int baudRate)
{
    if (!serialPort) {
        // Connected before the first open, so an error while opening is
        // reported as well.
        serialPort = new QSerialPort(this);
        connect(serialPort, &QSerialPort::readyRead, this, &UpdateThread::onReadData);
        connect(serialPort, &QSerialPort::errorOccurred, this, &UpdateThread::onSerialError);
    }
    if (serialPort->isOpen())
        serialPort->close();
    serialPort->setPortName(portName);
    if (!serialPort->open(QIODevice::ReadWrite))
        return false;
    serialPort->setBaudRate(baudRate, QSerialPort::AllDirections);
    serialPort->setDataBits(QSerialPort::Data8);
    serialPort->setParity(QSerialPort::NoParity);
    serialPort->setStopBits(QSerialPort::OneStop);
    serialPort->setFlowControl(QSerialPort::NoFlowControl);
    // What the line carried before the start command (the device's own
    // reports while the main link was closing) is no reply to it.
    serialPort->clear(QSerialPort::Input);
    return true;
}

void UpdateThread::closeSerial()
{
    goIdle();
    if (!serialPort)
        return;
    serialPort->close();
    delete serialPort;
    serialPort = nullptr;
}

void UpdateThread::onReadData()
{
    QByteArray bytes;
    while (serialPort && serialPort->bytesAvailable() > 0)
        bytes += serialPort->readAll();
    qCDebug(lcFrames) << "UpdateThread::onReadData()" << bytes.toHex(' ');
    if (retryCount == 0 || bytes.isEmpty())
        return;

    // A reply may arrive in pieces: keep them until it is whole. Bytes that
    // cannot begin a reply of this phase make a bad reply at once.
    m_reply += bytes;
    const bool startPhase = sequence == 0;
    const QByteArray head = startPhase ? UploadProtocol::startReplyHead() : UploadProtocol::acknowledgementHead();
    const int size = startPhase ? UploadProtocol::StartReplySize : UploadProtocol::AcknowledgementSize;
    if (!head.startsWith(m_reply.left(head.size()))) {
        m_reply.clear();
        badReply();
        return;
    }
    if (m_reply.size() < size)
        return;
    // Whatever follows a whole reply in the same read is not looked at.
    const QByteArray reply = m_reply.left(size);
    m_reply.clear();
    if (startPhase)
        onStartReply(reply);
    else
        onAcknowledgement(reply);
}

void UpdateThread::onStartReply(const QByteArray &reply)
{
    switch (quint8(reply.at(3))) {
    case SecondStep: {
        const QByteArray second = UploadProtocol::secondCommand(selectedDeviceId());
        // The loader repeating its first answer counts as a failure.
        if (second == lastFrame) {
            if (!countFailure())
                return;
        } else {
            lastFrame = second;
        }
        writeAndWait(lastFrame);
        break;
    }
    case Ready:
        resendTimer->stop();
        Pause::msleep(ulong(m_timing.startPauseMs));
        sequence = 1;
        retryCount = 1;
        lastFrame = makeFrame(sequence, 0);
        writeAndWait(lastFrame);
        break;
    default:
        badReply();
        break;
    }
}

void UpdateThread::onAcknowledgement(const QByteArray &reply)
{
    const int s = quint8(reply.at(2));
    const quint8 a = quint8(reply.at(3));
    const quint8 c = quint8(reply.at(4));
    if (s != sequence) {
        badReply();
        return;
    }
    if (c != UploadProtocol::acknowledgementCheck(s, a)) {
        // Dropped; the running resend timer sends the frame again.
        qCDebug(lcComm) << "upload: acknowledgement of frame" << s << "with a wrong check byte ignored";
        return;
    }
    const int percent = UploadProtocol::progressPercent(totalSize, totalSize - acknowledged);
    if (percent == 100) {
        qCInfo(lcComm) << "upload complete," << totalSize << "bytes";
        goIdle();
        emit progress(percent);
        return;
    }
    emit progress(percent);
    retryCount = 1;
    acknowledged += lastBlockLength;
    sequence = sequence == 255 ? 1 : sequence + 1;
    lastFrame = makeFrame(sequence, quint8(c - 1));
    writeAndWait(lastFrame);
}

void UpdateThread::badReply()
{
    if (!countFailure())
        return;
    writeAndWait(lastFrame);
}

void UpdateThread::onRewrite()
{
    // A reply still in pieces is given up with the frame it answered.
    m_reply.clear();
    if (retryCount == 0)
        return;
    if (!countFailure())
        return;
    writeAndWait(lastFrame);
}

bool UpdateThread::countFailure()
{
    if (retryCount >= MaxTransmissions) {
        qCInfo(lcComm) << "upload: no good reply after" << MaxTransmissions << "transmissions";
        fail(4);
        return false;
    }
    ++retryCount;
    return true;
}

void UpdateThread::onSerialError(QSerialPort::SerialPortError er)
{
    if (er == QSerialPort::NoError)
        return;
    qCDebug(lcComm) << "UpdateThread::onSerialError" << er;
    // On Linux a vanished line reports ReadError (or ResourceError) as fast
    // as the loop runs: close the port at the first one.
    if ((er == QSerialPort::ReadError || er == QSerialPort::ResourceError) && serialPort && serialPort->isOpen()) {
        qCInfo(lcComm) << "upload port lost" << serialPort->portName() << serialPort->errorString();
        QSerialPort *lost = serialPort;
        serialPort = nullptr;
        lost->disconnect(this);
        lost->close();
        lost->deleteLater();   // we are inside one of its signals
    }
    if (m_portErrorReported) {
        goIdle();
        return;
    }
    m_portErrorReported = true;
    fail(5);
}

void UpdateThread::fail(int code)
{
    goIdle();
    emit error(code);
}

void UpdateThread::goIdle()
{
    resendTimer->stop();
    retryCount = 0;
    m_reply.clear();
}

QByteArray UpdateThread::makeFrame(int seq, quint8 endByte)
{
    const qint64 remaining = image.size() - acknowledged;
    if (remaining <= 0)
        return UploadProtocol::endFrame(seq, endByte);
    lastBlockLength = int(qMin<qint64>(remaining, UploadProtocol::MaxBlock));
    return UploadProtocol::dataFrame(seq, image.mid(int(acknowledged), lastBlockLength));
}

void UpdateThread::transmit(const QByteArray &bytes)
{
    if (!serialPort || !serialPort->isOpen()) {
        qCDebug(lcComm) << "upload: no open port, nothing written";
        return;
    }
    qCDebug(lcFrames) << "upload write" << bytes.toHex(' ');
    serialPort->write(bytes);
}

void UpdateThread::writeAndWait(const QByteArray &frame)
{
    transmit(frame);
    resendTimer->start(m_timing.resendMs);
}
