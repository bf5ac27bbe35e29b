/*
 * Runs the protocol controller's own thread, its timers, serial detection, heartbeat and watchdog,
 * and small lookups into the device model. Construction builds every timer and then moves the
 * object into a new QThread, so every slot and timer callback runs there. The detection timer
 * drives detectSerialDevices. It either re-announces to an adapter that already counts as open, or
 * it lists the ports and asks the communication manager to open the first match; onDeviceStatus
 * counts that port only on INIT_DONE. The watchdog and the eight FIR guards end in linkLost.
 * shutdown has to run from the creating thread.
 */
#include "controlcore.h"

#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include "handover.h"
#include "logging.h"
#include "pause.h"
#include "portcatalogue.h"

namespace {
// Baud rate sent with every serial open request that this file emits.
const int SerialRate = 115200;
// Port descriptions are matched as case-sensitive substrings. clearRack accepts only this
// description, while detection also accepts the CH340 one.
const QString AdapterDescription = QStringLiteral("USB Serial Port");
const QString Ch340Description = QStringLiteral("CH340");
} // namespace

ControlCore::ControlCore(QObject *parent)
    : QObject(parent)
{
    construct();
}

ControlCore::ControlCore(const ControlTiming &timing, QObject *parent)
    : QObject(parent)
    , m_timing(timing)
{
    construct();
}

// Shared by both constructors. m_timing is already set at this point: the defaults in the first
// constructor, the caller's intervals in the second.
void ControlCore::construct()
{
    // The timers are children of the controller, so they follow it into the
    // protocol thread and go with it.
    detectTimer = new QTimer(this);
    connect(detectTimer, &QTimer::timeout, this, &ControlCore::onTimeDetection);
    heartbeatTimer = new QTimer(this);
    connect(heartbeatTimer, &QTimer::timeout, this, &ControlCore::onSendHeartBeatData);
    watchdogTimer = new QTimer(this);
    connect(watchdogTimer, &QTimer::timeout, this, &ControlCore::timeDetectionConnStatus);
    // Guards are numbered 1..8 in the lambda and stored at 0..7. The captured n lets an expiring
    // guard stop itself by its number.
    for (int n = 1; n <= 8; ++n) {
        QTimer *guard = new QTimer(this);
        connect(guard, &QTimer::timeout, this, [this, n] { onFirGuardExpired(n); });
        firUploadTimers[n - 1] = guard;
    }
    // Single-shot: if the record window is not closed in time, the time-out resets all record
    // state through closeRecordWindow.
    m_recordTimer = new QTimer(this);
    m_recordTimer->setSingleShot(true);
    connect(m_recordTimer, &QTimer::timeout, this, [this] {
        qCDebug(lcCore) << "record window closed by time-out";
        closeRecordWindow();
    });

    detectTickLimit = 3;
    detectTicks = 0;
    heartbeatIndex = 0;
    // A process-wide flag: creating a controller ends any session the data model believed was
    // open.
    AllData::connected = false;

    // Started last: from here on only the protocol thread touches the members.
    m_thread = new QThread;
    // The object is moved before the thread starts, so no timer fires in the creating thread.
    // m_thread has no parent, so shutdown deletes it itself.
    moveToThread(m_thread);
    m_thread->start(QThread::InheritPriority);
}

ControlCore::~ControlCore()
{
    shutdown();
}

void ControlCore::shutdown()
{
    if (!m_thread)
        return;
    QThread *origin = QThread::currentThread();
    // The blocking call is skipped when the thread is not running, or when the caller is the
    // protocol thread. In that second case a blocking queued call to its own thread would
    // deadlock.
    if (m_thread->isRunning() && origin != m_thread) {
        // Timers must be stopped in their own thread; the controller comes
        // back to the caller's thread so that it can be destroyed there.
        QMetaObject::invokeMethod(this, [this, origin] {
            const auto timers = findChildren<QTimer *>();
            for (QTimer *timer : timers)
                timer->stop();
            // moveToThread may only be called from the thread the object currently lives in, so
            // the move back happens inside the queued lambda.
            moveToThread(origin);
            m_stopped.done();
        }, Qt::BlockingQueuedConnection);
        m_stopped.taken();
    }
    // After the first call m_thread is null, so a second call returns at the top.
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

// --- slots reached from the main window -----------------------------------

void ControlCore::onUdpTimerStart(int time)
{
    // The interval comes from the window in milliseconds, not from m_timing.
    detectTimer->start(time);
}

void ControlCore::onSenderData(SendType type, int refer1, int refer2, int refer3, int refer4)
{
    composeSend(type, refer1, refer2, refer3, refer4, -1, QByteArray());
}

void ControlCore::onClearSendNum()
{
    // A reset tick count gives the detection timer a full run of passes again before it stops.
    detectTicks = 0;
}

void ControlCore::onUdpConnect(QString IP)
{
    if (IP.isEmpty())
        return;
    // An address such as "COM3" starts serial detection at the configured interval; any text
    // without "COM" (case-sensitive) is treated as a network address.
    if (IP.contains(QLatin1String("COM"), Qt::CaseSensitive))
        detectTimer->start(m_timing.detectIntervalMs);
    else
        connectNetwork(IP);
}

void ControlCore::onCloseHeart()
{
}

void ControlCore::clearRack()
{
    // Only adapters with the USB Serial Port description are taken. The first one is opened and
    // queried, and the remaining names stay in portList.
    portList.clear();
    const QList<PortCatalogue::Port> ports = PortCatalogue::availablePorts();
    for (const PortCatalogue::Port &port : ports) {
        if (port.description.contains(AdapterDescription, Qt::CaseSensitive))
            portList.append(port.portName);
    }
    if (portList.isEmpty())
        return;
    SendType endpoint;
    endpoint.address = portList.first();
    emit siginitSerial(endpoint.address, SerialRate);
    portList.removeFirst();
    endpoint.portType = PortKind::Serial;
    composeSend(endpoint, Wire::Query, Wire::Query, -1, -1, -1, QByteArray());
}

void ControlCore::onConnectDev(SendType endpoint)
{
    // The entry is removed as soon as it is alone in the list, so the list is empty again after
    // every call. Each call therefore reaches connectNetwork with its own address.
    if (!pendingNetDevices.contains(endpoint))
        pendingNetDevices.append(endpoint);
    if (pendingNetDevices.size() == 1) {
        const QString address = pendingNetDevices.first().address;
        pendingNetDevices.removeFirst();
        connectNetwork(address);
    }
}

void ControlCore::closeLevel()
{
    SendType device;
    {
        // The connected device is copied under the lock, and the send happens after the lock is
        // released.
        AllData::Lock lock;
        device = AllData::connectedDevice;
    }
    composeSend(device, AllData::wireFromType(Ctl::Levels), Wire::On, -1, -1, -1, QByteArray());
}

void ControlCore::onDeviceStatus(SendType type, QString status)
{
    if (type.portType != PortKind::Serial)
        return;
    qCDebug(lcCore) << "port status" << type.address << status;
    if (status == QLatin1String("INIT_DONE")) {
        // Only the port that detection opened last is counted. Clearing m_openPending means a
        // repeated INIT_DONE for that port does not raise serialFound twice.
        if (!m_openPending.isEmpty() && type.address == m_openPending) {
            m_openPending.clear();
            ++AllData::serialFound;
        }
    } else if (status == QLatin1String("INIT_ERROR") || status == QLatin1String("PORT_LOST")) {
        // The next Scan has to enumerate again.
        if (type.address == m_openPending || type.address == serialTarget.address) {
            m_openPending.clear();
            AllData::serialFound = 0;
            qCInfo(lcCore) << "serial port" << type.address << status << "- next scan enumerates again";
        }
    }
}

// --- detection ----------------------------------------------------------------

void ControlCore::onTimeDetection()
{
    // With a limit of 3 the count goes 1, 2, 3 over three passes. On the fourth tick the timer
    // stops, the broadcast socket is closed and one last pass runs.
    if (detectTicks != detectTickLimit) {
        ++detectTicks;
        detectSerialDevices();
    } else {
        detectTimer->stop();
        emit sigudpBroadcastSocketClose();
        detectSerialDevices();
    }
}

void ControlCore::detectSerialDevices()
{
    // The heartbeat is stopped before every pass, so while no adapter is found it stays stopped.
    heartbeatTimer->stop();
    // Once an adapter counts as open, each pass only restarts the heartbeat and re-announces to
    // serialTarget.
    if (AllData::serialFound != 0) {
        heartbeatTimer->start(m_timing.heartbeatIntervalMs);
        composeSend(serialTarget, Wire::Query, Wire::Announcement, -1, -1, -1, QByteArray());
        return;
    }

    portList.clear();
    const QList<PortCatalogue::Port> ports = PortCatalogue::availablePorts();
    for (const PortCatalogue::Port &port : ports) {
        if (port.description.contains(AdapterDescription, Qt::CaseSensitive)
            || port.description.contains(Ch340Description, Qt::CaseSensitive))
            portList.append(port.portName);
    }
    // The reset keeps detectTicks below the limit, so the timer keeps ticking for as long as no
    // adapter is present.
    if (portList.isEmpty()) {
        detectTicks = 0;
        return;
    }

    // One port is tried per pass; the other matches are left in portList.
    serialTarget.address = portList.first();
    // Counted as open only when the manager reports INIT_DONE for it.
    m_openPending = serialTarget.address;
    emit siginitSerial(serialTarget.address, SerialRate);
    portList.removeFirst();

    serialTarget.portType = PortKind::Serial;
    composeSend(serialTarget, Wire::Query, Wire::Query, -1, -1, -1, QByteArray());
    // Blocks the protocol thread between the query and the announcement; no other slot or timer of
    // the controller runs during the pause.
    Pause::msleep(m_timing.detectPauseMs);
    if (!heartbeatTimer->isActive())
        heartbeatTimer->start(m_timing.heartbeatIntervalMs);
    composeSend(serialTarget, Wire::Query, Wire::Announcement, -1, -1, -1, QByteArray());
}

// --- heartbeat, watchdog, FIR guards ----------------------------------------

void ControlCore::onSendHeartBeatData()
{
    SendType entry;
    {
        AllData::Lock lock;
        if (AllData::deviceList.isEmpty())
            return;
        // The index is clamped again because the list may have shrunk since the last tick.
        if (heartbeatIndex >= AllData::deviceList.size() || heartbeatIndex < 0)
            heartbeatIndex = 0;
        entry = AllData::deviceList.at(heartbeatIndex);
        // The device list is walked round-robin: with three devices the ticks take entries 0, 1,
        // 2, 0. The index advances even when the device picked is offline and gets no heartbeat.
        heartbeatIndex = heartbeatIndex + 1 >= AllData::deviceList.size() ? 0 : heartbeatIndex + 1;
    }
    if (AllData::deviceOnline[entry.devIndex] == 1)
        composeSend(entry, Wire::Heartbeat, -1, -1, -1, -1, QByteArray());
}

void ControlCore::timeDetectionConnStatus()
{
    // A watchdog expiry reports the lost link only once.
    watchdogTimer->stop();
    qCDebug(lcCore) << "timeDetectionConnStatus";
    linkLost();
}

void ControlCore::onFirGuardExpired(int n)
{
    // An expired guard reports once and stops; it does not repeat.
    firUploadTimers[n - 1]->stop();
    qCInfo(lcCore) << "FIR upload guard" << n << "expired";
    timeDetectionConnStatus();
}

void ControlCore::stopFirGuards()
{
    for (QTimer *guard : firUploadTimers)
        guard->stop();
    // Also ends any coefficient-upload level window, so a later acknowledgement is not read as
    // part of it.
    m_uploadLevels = UploadLevels::None;
}

void ControlCore::linkLost()
{
    // Guards are stopped first, so none of them can report the same loss again.
    stopFirGuards();
    clearOutstanding();
    emit closeDetection();
}

void ControlCore::onDeviceShownLost(int devIndex)
{
    m_unheard.insert(devIndex);
}

void ControlCore::noteHeard(const SendType &entry, const SendType &from)
{
    // Only a different, non-empty address on the same kind of port counts as a move. Every list
    // entry with that devId takes the new address.
    if (from.portType == entry.portType && !from.address.isEmpty() && from.address != entry.address) {
        {
            AllData::Lock lock;
            for (SendType &listed : AllData::deviceList) {
                if (listed.devId == entry.devId)
                    listed.address = from.address;
            }
        }
        qCInfo(lcCore) << "device" << entry.devIndex << "heard on" << from.address << "instead of" << entry.address;
        emit sigDevicePort(entry.devIndex, from.address);
    }
    // remove returns false for a device that was not shown offline, so nothing is emitted. A
    // device in the open session is reported with state 2, any other device with state 1.
    if (!m_unheard.remove(entry.devIndex))
        return;
    const bool session = AllData::connected && isConnectedDevice(entry.devId);
    qCInfo(lcCore) << "device" << entry.devIndex << "answers again";
    emit DSPstate(entry.devIndex, session ? 2 : 1);
}

// --- network paths (no request of the system reaches them) -------------------

void ControlCore::connectNetwork(const QString &address)
{
    emit siginitNetwork();
    SendType endpoint;
    endpoint.portType = PortKind::Serial;
    endpoint.address = address;
    composeSend(endpoint, Wire::Connect, Wire::On, 0x00, 0x26, 0x01, QByteArray());
}

void ControlCore::startUdpDiscovery()
{
    emit siginitUdpBroad();
    SendType endpoint;
    endpoint.portType = PortKind::UdpBroadcast;
    // The broadcast endpoint carries no address.
    composeSend(endpoint, Wire::Query, 0xF7, -1, -1, -1, QByteArray());
}

bool ControlCore::isKnownNetworkAddress(const SendType &endpoint) const
{
    // A linear search over the values, comparing addresses only.
    for (auto it = AllData::netDevices.cbegin(); it != AllData::netDevices.cend(); ++it) {
        if (it.value().address == endpoint.address)
            return true;
    }
    return false;
}

void ControlCore::sendRawCommand(const SendType &endpoint, int a, int b, int c, int d, int e)
{
    // The first byte is always sent; the others are appended only when they are not -1. For
    // example, (0x10, 0x20, -1, -1, 0x30) gives 0x10 0x20 0x30. char() keeps only the low 8 bits
    // of each value.
    QByteArray payload;
    payload.append(char(a));
    for (int byte : {b, c, d, e}) {
        if (byte != -1)
            payload.append(char(byte));
    }
    SendPack pack;
    // Goes straight to the send queue with an acknowledgement requested, without passing through
    // composeSend.
    pack.needAck = true;
    AllData::packFrame(pack, payload);
    pack.targets = {endpoint};
    emit sigDisposeData(endpoint, pack);
}

// --- outstanding requests -----------------------------------------------------

bool ControlCore::connectOutstandingFor(const QByteArray &devId) const
{
    // A request older than requestExpiryMs no longer counts as outstanding, although it is not
    // removed here. An invalidated timer never counts.
    return !m_connectPending.isEmpty() && m_connectPending == devId
        && m_connectSince.isValid() && m_connectSince.elapsed() < m_timing.requestExpiryMs;
}

bool ControlCore::readOutstandingFor(const QByteArray &devId) const
{
    auto it = m_readsPending.constFind(devId);
    return it != m_readsPending.constEnd() && it.value().elapsed() < m_timing.requestExpiryMs;
}

void ControlCore::clearOutstanding()
{
    m_connectPending.clear();
    m_connectSince.invalidate();
    m_readsPending.clear();
}

void ControlCore::closeRecordWindow()
{
    m_recordTimer->stop();
    m_recordSource.clear();
    m_recordForExport = false;
    m_recordEnding = false;
}

// --- device list, under the data model's lock --------------------------------

QList<SendType> ControlCore::deviceListSnapshot()
{
    // The copy is returned, so callers can iterate over it without holding the lock.
    AllData::Lock lock;
    return AllData::deviceList;
}

bool ControlCore::isConnectedDevice(const QByteArray &devId)
{
    AllData::Lock lock;
    // An empty devId never matches, even when connectedDevice has no id either.
    return !devId.isEmpty() && AllData::connectedDevice.devId == devId;
}

int ControlCore::linkGroupOf(int devIndex)
{
    // Groups 0..19 take part in device links, in the send path as in the
    // propagation.
    AllData::Lock lock;
    // The lowest matching group wins; groups from ActiveLinkGroups upward are never returned.
    for (int g = 0; g < DeviceLimits::ActiveLinkGroups; ++g) {
        if (AllData::deviceTable.linkGroups[g].members.contains(devIndex))
            return g;
    }
    return -1;
}

QList<int> ControlCore::groupMembers(int g)
{
    if (!DeviceTable::validGroup(g))
        return {};
    AllData::Lock lock;
    return AllData::deviceTable.linkGroups[g].members;
}

QList<StrDevCH> ControlCore::channelLinkList(int device, int h)
{
    // h is 1-based, so h = 1 reads channelLinks[0]. The value 0 means no link, and callers return
    // before reaching here.
    if (!DeviceTable::validSlot(device) || h < 1 || h > DeviceLimits::ChannelLinkLists)
        return {};
    AllData::Lock lock;
    return AllData::deviceTable[device].channelLinks[h - 1];
}
