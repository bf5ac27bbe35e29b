#include "updatethread.h"

#include <QThread>
#include <QTimer>

#include "alldata.h"
#include "logging.h"
#include "pause.h"
#include "uploadprotocol.h"

namespace {

QByteArray selectedDeviceId()
{
    AllData::Lock lock;
    return AllData::selectedDevice.devId;
}

} // namespace

UpdateThread::UpdateThread(const UploadTiming &timing)
    : QObject(nullptr), m_timing(timing), m_thread(new QThread), m_session(selectedDeviceId),
      resendTimer(new QTimer(this))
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
    QByteArray image;
    if (!UploadProtocol::readImage(path, rebootMode, image)) {
        qCInfo(lcComm) << "firmware image" << path << "cannot be uploaded (unreadable, empty or too large)";
        emit error(4);
        return;
    }
    if (!openSerial(portName, baudRate)) {
        qCInfo(lcComm) << "cannot open" << portName << "for the upload";
        emit error(4);
        return;
    }
    run(m_session.start(image, UploadProtocol::startCommand(rebootMode ? QByteArray() : selectedDeviceId())));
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
    run(m_session.received(bytes));
}

void UpdateThread::onRewrite()
{
    run(m_session.resendDue());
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
    goIdle();
    if (m_portErrorReported)
        return;
    m_portErrorReported = true;
    emit error(5);
}

void UpdateThread::run(const UploadSession::Steps &steps)
{
    for (const UploadSession::Step &step : steps) {
        switch (step.kind) {
        case UploadSession::Step::Write:
            transmit(step.bytes);
            resendTimer->start(m_timing.resendMs);
            break;
        case UploadSession::Step::Pause:
            // The loader prepares its flash; only this thread waits.
            resendTimer->stop();
            Pause::msleep(ulong(m_timing.startPauseMs));
            break;
        case UploadSession::Step::Progress:
            emit progress(step.value);
            break;
        case UploadSession::Step::Fail:
            emit error(step.value);
            break;
        }
    }
    if (m_session.idle())
        resendTimer->stop();
}

void UpdateThread::goIdle()
{
    m_session.stop();
    resendTimer->stop();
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
