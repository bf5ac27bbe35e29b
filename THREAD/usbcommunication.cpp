/*
 * Drives a USB HID device from a thread of its own. usbcommunication moves itself and its poll
 * timer into workerThread and opens the device by the vendor and product ids in the settings file.
 * It writes each frame as reports built by UsbReport with a fixed gap between them, and it polls
 * for input with a single-shot timer that it restarts after each read. usbconnect sits in front
 * and turns each call into a queued signal, so opening, writing and closing run in the transport's
 * thread in the order they were called. stopThread() closes the device in that thread and hands
 * the object back before the thread is deleted.
 */
#include "usbcommunication.h"

#include "iniconfig.h"
#include "logging.h"
#include "pause.h"
#include "usbreport.h"

#include <QThread>
#include <QTimer>

const QString usbcommunication::VendorIdKey = QStringLiteral("usbVendorId");
const QString usbcommunication::ProductIdKey = QStringLiteral("usbProductId");

namespace {
// The settings file path is looked up once, at static initialization.
const QString kSettingsFile = IniConfig::userFile();
}

usbcommunication::usbcommunication(const QString &portName, QObject *parent,
                                   std::unique_ptr<HidBackend> backend)
    : RNCommunicationBase(portName, parent),
      hid(backend ? std::move(backend) : std::make_unique<HidapiBackend>())
{
    // The thread and timer get no parent so that they can be moved; the timer's connection is made
    // before the move because a direct call is chosen at emission, when both live in workerThread.
    workerThread = new QThread;
    workerThread->setObjectName(QStringLiteral("usb"));
    moveToThread(workerThread);
    pollTimer = new QTimer;
    pollTimer->setSingleShot(true);
    connect(pollTimer, &QTimer::timeout, this, &usbcommunication::onTimeOut);
    pollTimer->moveToThread(workerThread);
    workerThread->start(QThread::InheritPriority);
}

usbcommunication::~usbcommunication()
{
    stopThread();
}

void usbcommunication::stopThread()
{
    // A second call returns here, because the first one leaves workerThread null.
    if (!workerThread)
        return;
    QThread *owner = QThread::currentThread();
    // Waiting for the thread from inside it would never return, so the object only warns and
    // leaves the thread running.
    if (owner == workerThread) {
        qCWarning(lcComm) << "usbcommunication deleted in its own thread; the thread is left running";
        return;
    }
    // Runs after every call already queued to the transport (a Close() among
    // them), closes the device where it was opened and hands the object back,
    // so that it can be destroyed here once the thread has ended.
    QMetaObject::invokeMethod(
        this,
        [this, owner] {
            closeDevice();
            delete pollTimer;
            pollTimer = nullptr;
            moveToThread(owner);
            workerThread->quit();
            m_handedBack.done();
        },
        Qt::QueuedConnection);
    workerThread->wait();
    // This pairs with done() in the queued call, after the thread's event loop has ended.
    m_handedBack.taken();
    delete workerThread;
    workerThread = nullptr;
}

bool usbcommunication::isOpen() const
{
    return hid->isOpen();
}

void usbcommunication::closeDevice()
{
    if (!isOpen())
        return;
    hid->close();
    if (pollTimer)
        pollTimer->stop();
}

// Zero is refused, because hidapi takes a zero id as "any device" and would
// open whatever HID device comes first.
bool usbcommunication::parseId(const QString &text, quint16 &id)
{
    // For example, " 0x0483 " becomes "0483" and gives 0x0483; "12345" is refused for having more
    // than four digits, and "0" is refused for being zero.
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    if (digits.isEmpty() || digits.size() > 4)
        return false;
    for (const QChar c : qAsConst(digits)) {
        if (!c.isDigit() && !QStringLiteral("abcdefABCDEF").contains(c))
            return false;
    }
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    if (!ok || value == 0)
        return false;
    id = quint16(value);
    return true;
}

bool usbcommunication::configuredIds(quint16 &vendorId, quint16 &productId)
{
    QString vendor;
    QString product;
    IniConfig::readValue(kSettingsFile, VendorIdKey, vendor);
    IniConfig::readValue(kSettingsFile, ProductIdKey, product);
    // If the vendor id fails, the && skips parsing the product id, so productId is left untouched.
    return parseId(vendor, vendorId) && parseId(product, productId);
}

bool usbcommunication::CommunicationInit()
{
    // Calling this while the device is open works as a toggle: it closes the device and reports
    // false.
    if (isOpen()) {
        closeDevice();
        return false;
    }
    quint16 vendorId = 0;
    quint16 productId = 0;
    if (!configuredIds(vendorId, productId)) {
        qCWarning(lcComm).noquote() << "USB HID: no valid device ids in" << kSettingsFile << "(config/"
                                    + VendorIdKey + ", config/" + ProductIdKey + "); no device opened";
        return false;
    }
    if (!hid->open(vendorId, productId))
        return false;
    // A blocking read would stall the transport's thread until a report came.
    if (!hid->setNonBlocking(true)) {
        qCWarning(lcComm) << "USB HID: cannot switch to non-blocking reads; device closed";
        hid->close();
        return false;
    }
    // Polling starts only once the device is open and set to non-blocking reads.
    pollTimer->start(PollIntervalMs);
    return true;
}

void usbcommunication::request(QByteArray frame)
{
    qCDebug(lcComm) << "usbcommunication::request open:" << (isOpen() ? "true" : "false");
    if (!isOpen())
        return;
    const QList<QByteArray> reports = UsbReport::buildReports(frame);
    // rest is used only for the log; it drops ReportSize frame bytes for the first report and one
    // fewer for each later report.
    QByteArray rest = frame;
    for (int i = 0; i < reports.size(); ++i) {
        const QByteArray &report = reports.at(i);
        qCDebug(lcFrames) << "data" << rest.size() << rest.toHex(' ');
        rest.remove(0, i == 0 ? UsbReport::ReportSize : UsbReport::ReportSize - 1);
        qCDebug(lcFrames) << "TempBuf" << report.toHex(' ');
        const int result = hid->write(report);
        qCDebug(lcFrames) << "TempBuf" << report.toHex(' ') << "written:" << result;
        // The device needs the gap between reports, also after the last one.
        Pause::msleep(ReportGapMs);
    }
}

void usbcommunication::close()
{
    qCDebug(lcComm) << "usbcommunication::close()";
    closeDevice();
}

void usbcommunication::onTimeOut()
{
    if (!isOpen())
        return;
    QByteArray report;
    // A failed read closes the device and emits Error; polling stops, because the timer is not
    // restarted while the device is closed.
    if (!hid->read(report, UsbReport::ReportSize)) {
        closeDevice();
        emit Error();
        return;
    }
    if (!report.isEmpty()) {
        SendType endpoint;
        endpoint.portType = portName;
        // Only Usb input is filtered. UsbUpdate receives the raw report, and input for any other
        // port name is read and dropped.
        if (portName == PortKind::Usb) {
            qCDebug(lcFrames) << "usb input:" << report.toHex(' ');
            const QByteArray data = UsbReport::filterInput(report);
            qCDebug(lcFrames) << "usb input passed:" << data.toHex(' ');
            emit sigReadyRead(endpoint, data);
        } else if (portName == PortKind::UsbUpdate) {
            emit sigUpdate(endpoint, report);
        }
    }
    // The open state is checked again so that a device closed during this call stops being polled.
    if (isOpen())
        pollTimer->start(PollIntervalMs);
}

usbconnect::usbconnect(const QString &portName, std::unique_ptr<HidBackend> backend)
    : QObject(nullptr), worker(new usbcommunication(portName, nullptr, std::move(backend)))
{
    connect(worker, &usbcommunication::sigReadyRead, this, &usbconnect::sigReadyRead);
    connect(worker, &usbcommunication::sigUpdate, this, &usbconnect::sigUpdate);
    // The transport lives in another thread, so these connections are queued and the calls run
    // there in the order emitted.
    connect(this, &usbconnect::sigCommunicationInit, worker, &usbcommunication::CommunicationInit);
    connect(this, &usbconnect::sigRequest, worker, &usbcommunication::request);
    connect(this, &usbconnect::sigClose, worker, &usbcommunication::close);
}

usbconnect::~usbconnect()
{
    // The transport's destructor stops its thread only after the calls already queued to it have
    // run.
    delete worker;
}

void usbconnect::CommunicationInit()
{
    emit sigCommunicationInit();
}

void usbconnect::request(const QByteArray &frame)
{
    emit sigRequest(frame);
}

void usbconnect::Close()
{
    emit sigClose();
}
