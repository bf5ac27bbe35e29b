// The protocol controller's receive path (ControlCore::onReadyRead), fed cut
// payloads in its own thread as the communication manager's queued signal
// delivers them, with the peer checks of docs/DESIGN.md checked after each.
#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "alldata.h"
#include "controlcore.h"
#include "controlcorerecorder.h"
#include "framelayout.h"
#include "fuzzentries.h"
#include "handover.h"
#include "imagecompare.h"

namespace {

const QString ListedPort = QStringLiteral("/dev/pts/fuzz");
const QString OtherPort = QStringLiteral("/dev/pts/other");
constexpr int MaxPayload = 4096;
constexpr int MaxSteps = 12;   // steps of one run: longer inputs would slow every run

// Devices A, B, C may be listed (slots 1, 2 and 3 or 19); U never is, until
// it announces itself.
QByteArray deviceId(int k)
{
    static const QByteArray ids[4] = {QByteArray::fromHex("a0010102030405060708090a"),
                                      QByteArray::fromHex("a0020102030405060708090a"),
                                      QByteArray::fromHex("a0030102030405060708090a"),
                                      QByteArray::fromHex("a0040102030405060708090a")};
    return ids[k & 3];
}

ControlTiming quietTiming()
{
    // Pauses none, intervals out of reach: no timer fires during a run.
    ControlTiming t;
    const int never = INT_MAX;
    t.detectIntervalMs = never;
    t.detectPauseMs = 0;
    t.heartbeatIntervalMs = never;
    t.watchdogMs = never;
    t.firGuardMs = never;
    t.firFollowUpMs = 0;   // run before the next payload (Scenario::run)
    t.commandPauseMs = 0;
    t.requestExpiryMs = INT_MAX;
    t.recordWindowMs = never;
    return t;
}

bool startsWith(const QByteArray &data, std::initializer_list<quint8> prefix)
{
    if (data.size() < int(prefix.size()))
        return false;
    int k = 0;
    for (quint8 b : prefix) {
        if (quint8(data.at(k++)) != b)
            return false;
    }
    return true;
}

// What the controller emits while one step runs (direct connections: the
// step runs in the protocol thread).
struct Emitted
{
    QList<QPair<SendType, SendPack>> requests;
    QList<QPair<int, int>> dspStates;
    QList<QPair<int, QString>> ports;
    void clear()
    {
        requests.clear();
        dspStates.clear();
        ports.clear();
    }
    // Command and data of a request (after the address).
    static QByteArray afterAddress(const SendPack &pack) { return Frame::commandAndData(pack.frame); }
};

struct Snapshot
{
    QList<SendType> list;
    SendType connectedDevice;
    bool connected = false;
    int current = 0;
    int sync = 0;
    bool exporting = false;
    int serialFound = 0;
    int online[DeviceLimits::OnlineSlots] = {};
    QByteArray customFir[2];
};

void rawOf(const DeviceRecord &record, QByteArray &out)
{
    out = QByteArray(reinterpret_cast<const char *>(&record), int(sizeof record));
}

// Equal bytes mean equal fields (a container changed since the copy was
// taken has detached from it); other bytes (padding) are compared field by
// field, as docs/DESIGN.md asks.
bool sameRecord(const DeviceRecord &copy, const QByteArray &raw, const DeviceRecord &live)
{
    if (std::memcmp(raw.constData(), &live, sizeof live) == 0)
        return true;
    return deviceDiff(copy, live).isEmpty();
}

class Scenario
{
public:
    Scenario(ControlCore *core, QFile *archive) : m_core(core), m_archive(archive) {}

    void run(const QByteArray &input);

private:
    Snapshot snapshot() const;
    void setUp(quint8 flags);
    void control(quint8 op);
    void payload(quint8 op, const QByteArray &input, int &pos);
    void check(const Snapshot &before, const SendType &from, const QByteArray &data);
    void checkUntouchedSlots() const;
    // From now on the slot may change; until now nothing addressed it.
    void watch(int slot);
    // The slot as it is now is what later payloads are compared with.
    void know(int slot);
    bool asKnown(int slot) const;
    void refresh();
    void message(int ctl, int refer, int devIndex);
    void forget();

    ControlCore *m_core;
    QFile *m_archive;
    Emitted m_emitted;
    QSet<int> m_watched;           // slots that may be addressed
    std::unique_ptr<DeviceRecord> m_known[DeviceLimits::DeviceSlots];   // as last seen
    QByteArray m_knownRaw[DeviceLimits::DeviceSlots];                   // ... its bytes then
    QSet<int> m_unheard;           // slots shown offline and not heard since
    QSet<int> m_shownLost;         // every slot shown offline
    QByteArray m_connectPending;   // device a connect was sent to
    QByteArray m_recordSource;     // device asked for records
    bool m_recordForExport = false;
    bool m_recordEnding = false;
    bool m_askedRecords = false;   // a record request was handed to the controller
    QByteArray m_archiveExpected;  // what the archive file must hold
};

Snapshot Scenario::snapshot() const
{
    Snapshot s;
    AllData::Lock lock;
    s.list = AllData::deviceList;
    s.connectedDevice = AllData::connectedDevice;
    s.connected = AllData::connected;
    s.current = AllData::currentDevice;
    s.sync = AllData::syncDevice;
    s.exporting = AllData::archiveExporting;
    s.serialFound = AllData::serialFound;
    for (int k = 0; k < DeviceLimits::OnlineSlots; ++k)
        s.online[k] = AllData::deviceOnline[k];
    s.customFir[0] = AllData::customFirBytes[0];
    s.customFir[1] = AllData::customFirBytes[1];
    return s;
}

const DeviceRecord &cleanRecord(const QByteArray **raw = nullptr)
{
    static const DeviceRecord clean;
    static QByteArray cleanRaw;
    if (cleanRaw.isEmpty())
        rawOf(clean, cleanRaw);
    if (raw)
        *raw = &cleanRaw;
    return clean;
}

void Scenario::watch(int slot)
{
    if (!DeviceTable::validSlot(slot) || m_watched.contains(slot))
        return;
    const QByteArray *cleanRaw = nullptr;
    const DeviceRecord &clean = cleanRecord(&cleanRaw);
    {
        AllData::Lock lock;
        FUZZ_CHECK(sameRecord(clean, *cleanRaw, AllData::deviceTable[slot]));
    }
    m_watched.insert(slot);
    know(slot);
}

void Scenario::know(int slot)
{
    AllData::Lock lock;
    m_known[slot] = std::make_unique<DeviceRecord>(AllData::deviceTable[slot]);
    rawOf(AllData::deviceTable[slot], m_knownRaw[slot]);
}

bool Scenario::asKnown(int slot) const
{
    AllData::Lock lock;
    return sameRecord(*m_known[slot], m_knownRaw[slot], AllData::deviceTable[slot]);
}

void Scenario::refresh()
{
    for (int slot : qAsConst(m_watched)) {
        AllData::Lock lock;
        if (std::memcmp(m_knownRaw[slot].constData(), &AllData::deviceTable[slot], sizeof(DeviceRecord)) != 0)
            know(slot);
    }
}

void Scenario::message(int ctl, int refer, int devIndex)
{
    MessageCtl msg;
    msg.CTL = qint16(ctl);
    msg.refer = refer;
    msg.devIndex = devIndex;
    m_askedRecords = m_askedRecords || (ctl >= Ctl::ArchivePreset && ctl <= Ctl::ArchiveNames);
    m_emitted.clear();
    m_core->onMessageHandle(QStringLiteral("SEND_UI"), msg);
}

// Bits of the first byte: 0-1 how many of A, B, C are listed; 2 C in slot 19
// instead of 3; 3 a session with A; 4 a connect to A outstanding; 5 an
// archive export runs; 6 the records of A (else B) are asked for; 7 the
// request for them is open.
void Scenario::setUp(quint8 flags)
{
    const int listed = flags & 3;
    const bool session = flags & 0x08;
    const bool connecting = flags & 0x10;
    const bool exporting = flags & 0x20;
    {
        AllData::Lock lock;
        for (int k = 0; k < listed; ++k) {
            SendType entry;
            entry.portType = PortKind::Serial;
            entry.address = ListedPort;
            entry.devId = deviceId(k);
            entry.devIndex = k == 2 && (flags & 0x04) ? 19 : k + 1;
            entry.name = QStringLiteral("Dev%1").arg(entry.devIndex);
            entry.state = k;
            AllData::deviceList.append(entry);
            AllData::applyStartValues(AllData::deviceTable[entry.devIndex]);
            AllData::deviceTable[entry.devIndex].dataLoaded = 1;
            AllData::deviceTable[entry.devIndex].deviceName = entry.name;
            m_watched.insert(entry.devIndex);
            know(entry.devIndex);
        }
        if (listed > 0 && (session || connecting)) {
            AllData::connectedDevice = AllData::deviceList.first();
            AllData::currentDevice = 1;
        }
        if (exporting)
            AllData::archiveFile = m_archive;
    }
    watch(0);
    AllData::syncDevice = 2;
    AllData::archiveExporting = exporting;
    if (flags & 0x80) {
        // Records are asked for in a session; it may have ended since.
        AllData::connected = true;
        message(Ctl::ArchivePreset, 1, flags & 0x40 ? 1 : 2);
        for (const auto &r : qAsConst(m_emitted.requests)) {
            if (startsWith(Emitted::afterAddress(r.second), {0xff, 0xf2, 0xf3})) {
                SendType host;
                if (AllData::findDevice(flags & 0x40 ? 1 : 2, &host)) {
                    m_recordSource = host.devId;
                    m_recordForExport = exporting;
                }
            }
        }
    }
    AllData::connected = session && listed > 0;
    if (connecting)
        control(0x80 | 0x30);
    watch(AllData::currentDevice);
    refresh();
}

// A control step (first bit set): bits 4-6 pick it.
void Scenario::control(quint8 op)
{
    switch ((op >> 4) & 7) {
    case 0: {   // the window shows a slot offline
        const int slot = op & 0x0F;
        m_core->onDeviceShownLost(slot);
        m_unheard.insert(slot);
        m_shownLost.insert(slot);
        break;
    }
    case 1:     // the export ends
        AllData::archiveExporting = false;
        break;
    case 2: {   // records of a slot are asked for
        const int slot = (op & 3) + 1;
        const int ctl = Ctl::ArchivePreset + ((op >> 2) & 3) % 3;
        message(ctl, 1, slot);
        for (const auto &r : qAsConst(m_emitted.requests)) {
            if (startsWith(Emitted::afterAddress(r.second), {0xff, 0xf2, 0xf3})) {
                SendType host;
                if (AllData::findDevice(slot, &host)) {
                    m_recordSource = host.devId;
                    m_recordForExport = AllData::archiveExporting;
                    m_recordEnding = false;
                }
            }
        }
        break;
    }
    case 3: {   // a connect (handshake, or code 54 refer 1) to the rack's device
        const bool handshake = !(op & 1);
        message(handshake ? Ctl::Handshake : Ctl::Connect, 1, AllData::currentDevice);
        for (const auto &r : qAsConst(m_emitted.requests)) {
            const QByteArray command = Emitted::afterAddress(r.second);
            if (startsWith(command, {quint8(handshake ? 0xe5 : 0xf0)})) {
                AllData::Lock lock;
                m_connectPending = AllData::connectedDevice.devId;
                if (!handshake && !m_recordSource.isEmpty())
                    m_recordEnding = true;
            }
        }
        break;
    }
    default:
        break;
    }
}

// A payload step: bits 0-1 the sender (A, B, C, U), 2 heard on another
// port, 3 the bytes are the whole payload (no id put in front), 4 a two-byte
// length follows instead of one.
void Scenario::payload(quint8 op, const QByteArray &input, int &pos)
{
    int length = 0;
    if (op & 0x10) {
        length = (quint8(input.at(pos)) << 8 | quint8(input.at(pos + 1))) % (MaxPayload + 1);
        pos += 2;
    } else {
        length = quint8(input.at(pos++));
    }
    QByteArray data = input.mid(pos, length);
    pos += length;
    if (!(op & 0x08))
        data.prepend(deviceId(op & 3));
    SendType from;
    from.portType = PortKind::Serial;
    from.address = op & 0x04 ? OtherPort : ListedPort;

    const Snapshot before = snapshot();
    m_emitted.clear();
    m_core->onReadyRead(from, data);
    check(before, from, data);
}

void Scenario::check(const Snapshot &before, const SendType &from, const QByteArray &data)
{
    const Snapshot after = snapshot();
    // The receive path never picks the rack's device nor the other flags.
    FUZZ_CHECK(after.connectedDevice == before.connectedDevice);
    FUZZ_CHECK(after.connectedDevice.devId == before.connectedDevice.devId);
    FUZZ_CHECK(after.sync == before.sync);
    FUZZ_CHECK(after.exporting == before.exporting);
    FUZZ_CHECK(after.serialFound == before.serialFound);

    // Slots whose bytes moved; for those the fields decide.
    QSet<int> moved;
    {
        AllData::Lock lock;
        for (int slot : qAsConst(m_watched)) {
            if (std::memcmp(m_knownRaw[slot].constData(), &AllData::deviceTable[slot], sizeof(DeviceRecord)) != 0)
                moved.insert(slot);
        }
    }
    auto unchanged = [&](int slot) { return !moved.contains(slot) || asKnown(slot); };
    auto sameRecords = [&](const QSet<int> &except) {
        for (int slot : qAsConst(moved)) {
            if (!except.contains(slot))
                FUZZ_CHECK(asKnown(slot));
        }
    };
    struct Learn
    {
        Scenario *s;
        const QSet<int> &moved;
        ~Learn()
        {
            for (int slot : moved)
                s->know(slot);
        }
    } learn{this, moved};
    auto sameSession = [&] {
        FUZZ_CHECK(after.connected == before.connected);
        FUZZ_CHECK(after.current == before.current);
        FUZZ_CHECK(std::equal(std::begin(before.online), std::end(before.online), std::begin(after.online)));
    };
    auto sameList = [&] {
        FUZZ_CHECK(after.list.size() == before.list.size());
        for (int k = 0; k < before.list.size(); ++k) {
            FUZZ_CHECK(after.list.at(k) == before.list.at(k));
            FUZZ_CHECK(after.list.at(k).devIndex == before.list.at(k).devIndex);
        }
    };

    qint64 archiveSize = -1;
    {
        AllData::Lock lock;
        if (AllData::archiveFile)
            archiveSize = AllData::archiveFile->pos();
    }
    const qint64 archiveBefore = m_archiveExpected.size();

    if (data.size() <= Frame::IdSize) {
        // Cut inside the id, or an id alone: dropped.
        sameRecords({});
        sameSession();
        sameList();
        FUZZ_CHECK(after.customFir[0] == before.customFir[0] && after.customFir[1] == before.customFir[1]);
        FUZZ_CHECK(m_emitted.requests.isEmpty() && m_emitted.dspStates.isEmpty() && m_emitted.ports.isEmpty());
        FUZZ_CHECK(archiveSize < 0 || archiveSize == archiveBefore);
        return;
    }
    const QByteArray id = data.left(Frame::IdSize);
    const QByteArray body = data.mid(Frame::IdSize);
    SendType entry;
    bool listed = false;
    for (const SendType &e : before.list) {
        if (e.devId == id) {
            entry = e;
            listed = true;
        }
    }
    const bool fromConnected = before.connectedDevice.devId == id;
    const bool announcement = AllData::typeFromWire(quint8(body.at(0))) == Ctl::Announcement;
    const bool levels = startsWith(body, {0xf2, 0xf5});
    const bool coefficients = startsWith(body, {0xf2, 0xd0}) || startsWith(body, {0xf2, 0xfe});
    // An F2 F3 record is kept whole; a data reply F2 whose data begins with
    // F2 F3 reaches the same branch without its first byte.
    const bool doubled = startsWith(body, {0xf2, 0xf2, 0xf3});
    const bool record = startsWith(body, {0xf2, 0xf3}) || doubled;
    const QByteArray recordBytes = doubled ? body.mid(1) : body;
    const bool connectAck = body.size() >= 4 && startsWith(body, {0xf1, 0xf0, 0x01, 0x7f});
    const bool handshakeAck = startsWith(body, {0xf1, 0xe5, 0x7f});
    const bool disconnectAck = startsWith(body, {0xf1, 0xf0, 0x00});

    if (!listed) {
        // Nothing from an unlisted device changes the image or the session;
        // its own announcement may list it, in the lowest free slot.
        sameRecords({});
        sameSession();
        FUZZ_CHECK(after.customFir[0] == before.customFir[0] && after.customFir[1] == before.customFir[1]);
        FUZZ_CHECK(m_emitted.dspStates.isEmpty() && m_emitted.ports.isEmpty());
        if (announcement && after.list.size() != before.list.size()) {
            FUZZ_CHECK(after.list.size() == before.list.size() + 1);
            for (int k = 0; k < before.list.size(); ++k)
                FUZZ_CHECK(after.list.at(k) == before.list.at(k));
            const SendType &added = after.list.last();
            FUZZ_CHECK(added.devId == id && added.address == from.address && added.portType == PortKind::Serial);
            int lowest = 1;
            for (;;) {
                bool used = false;
                for (const SendType &e : before.list)
                    used = used || e.devIndex == lowest;
                if (!used)
                    break;
                ++lowest;
            }
            FUZZ_CHECK(added.devIndex == lowest && lowest <= 19);
            watch(added.devIndex);
            m_unheard.remove(added.devIndex);
        } else {
            sameList();
            // At most the request to stop its level reports.
            for (const auto &r : qAsConst(m_emitted.requests)) {
                FUZZ_CHECK(levels);
                FUZZ_CHECK(startsWith(Emitted::afterAddress(r.second), {0xf5, 0x00}));
                FUZZ_CHECK(r.first.devId == id);
            }
        }
        FUZZ_CHECK(archiveSize < 0 || archiveSize == archiveBefore);
        return;
    }

    // The list as it was, but for the port of the sender's entry: the one
    // its frame came on, reported once when it moved.
    FUZZ_CHECK(after.list.size() == before.list.size());
    for (int k = 0; k < before.list.size(); ++k) {
        const SendType &was = before.list.at(k);
        const SendType &now = after.list.at(k);
        FUZZ_CHECK(now.devId == was.devId && now.devIndex == was.devIndex && now.name == was.name);
        FUZZ_CHECK(now.portType == was.portType);
        FUZZ_CHECK(now.address == (was.devId == id ? from.address : was.address));
    }
    if (entry.address != from.address)
        FUZZ_CHECK(m_emitted.ports == (QList<QPair<int, QString>>{{entry.devIndex, from.address}}));
    else
        FUZZ_CHECK(m_emitted.ports.isEmpty());
    const int slot = entry.devIndex;
    // Only the sender's slot and the one being edited can change.
    QSet<int> changeable{slot, before.current};
    sameRecords(changeable);
    if (!fromConnected && m_watched.contains(before.current) && before.current != slot && !unchanged(before.current)) {
        // The name list goes to the device being edited, whoever sends it.
        AllData::Lock lock;
        const DeviceRecord &live = AllData::deviceTable[before.current];
        DeviceRecord expected = *m_known[before.current];
        expected.extraHash = live.extraHash;
        FUZZ_CHECK(deviceDiff(expected, live).isEmpty());
    }
    if (!fromConnected && (levels || coefficients)) {
        sameRecords({});
        FUZZ_CHECK(after.customFir[0] == before.customFir[0] && after.customFir[1] == before.customFir[1]);
    }
    if (!(fromConnected && startsWith(body, {0xf2, 0xfe})))
        FUZZ_CHECK(after.customFir[0] == before.customFir[0] && after.customFir[1] == before.customFir[1]);
    if (!fromConnected && startsWith(body, {0xf1, 0xfe}))
        FUZZ_CHECK(m_emitted.requests.isEmpty());

    // The session: opened only by the answer of the device a connect went
    // to, ended by a listed device's disconnect acknowledgement.
    const bool accepted = (connectAck || handshakeAck) && !m_connectPending.isEmpty() && id == m_connectPending;
    if (accepted) {
        FUZZ_CHECK(after.connected);
        FUZZ_CHECK(after.current == slot);
        m_connectPending.clear();
        if (connectAck && m_recordEnding) {
            m_recordSource.clear();
            m_recordForExport = false;
            m_recordEnding = false;
        }
        for (int k = 0; k < DeviceLimits::OnlineSlots; ++k) {
            if (k != slot)
                FUZZ_CHECK(after.online[k] == before.online[k]);
        }
    } else if (disconnectAck) {
        FUZZ_CHECK(!after.connected);
        FUZZ_CHECK(after.current == slot);
        m_connectPending.clear();
        FUZZ_CHECK(std::equal(std::begin(before.online), std::end(before.online), std::begin(after.online)));
    } else {
        sameSession();
    }
    watch(after.current);

    // Records: into the export's file only from the device asked, while
    // asked, and only during the export that asked; whole and in order.
    const bool toArchive = record && id == m_recordSource && m_recordForExport && before.exporting;
    if (toArchive && archiveSize >= 0)
        m_archiveExpected += recordBytes;
    FUZZ_CHECK(archiveSize < 0 || archiveSize == m_archiveExpected.size());
    const bool forwarded = record && id == m_recordSource && !m_recordForExport && !before.exporting;
    int forwards = 0;
    for (const auto &r : qAsConst(m_emitted.requests)) {
        if (startsWith(Emitted::afterAddress(r.second), {0xf2, 0xf3})) {
            FUZZ_CHECK(forwarded);
            FUZZ_CHECK(Emitted::afterAddress(r.second) == recordBytes);
            ++forwards;
        }
    }
    FUZZ_CHECK(forwards <= 1);

    // A slot shown offline is reported found at its next frame, first.
    if (m_unheard.remove(slot)) {
        FUZZ_CHECK(!m_emitted.dspStates.isEmpty());
        const int state = before.connected && fromConnected ? 2 : 1;
        FUZZ_CHECK(m_emitted.dspStates.first() == qMakePair(slot, state));
    } else if (quint8(body.at(0)) != Wire::Acknowledgement) {
        FUZZ_CHECK(m_emitted.dspStates.isEmpty());
    }
}

// Every slot that nothing addressed is still as it started.
void Scenario::checkUntouchedSlots() const
{
    const QByteArray *cleanRaw = nullptr;
    const DeviceRecord &clean = cleanRecord(&cleanRaw);
    AllData::Lock lock;
    for (int slot = 0; slot < DeviceLimits::DeviceSlots; ++slot) {
        if (!m_watched.contains(slot))
            FUZZ_CHECK(sameRecord(clean, *cleanRaw, AllData::deviceTable[slot]));
    }
}

// The model's start: nothing listed, no session, no export; the slots that
// may have changed back to zero.
void clearModel(const QSet<int> &dirty)
{
    resetSessionState();
    AllData::sequence = 0;
    const QByteArray *cleanRaw = nullptr;
    cleanRecord(&cleanRaw);
    AllData::Lock lock;
    for (int slot : dirty) {
        if (std::memcmp(cleanRaw->constData(), &AllData::deviceTable[slot], sizeof(DeviceRecord)) != 0)
            AllData::deviceTable[slot] = DeviceRecord();
    }
}

void Scenario::run(const QByteArray &input)
{
    const QMetaObject::Connection requests = QObject::connect(
        m_core, &ControlCore::sigDisposeData, m_core,
        [this](SendType type, SendPack pack) { m_emitted.requests.append({type, pack}); }, Qt::DirectConnection);
    const QMetaObject::Connection states = QObject::connect(
        m_core, &ControlCore::DSPstate, m_core,
        [this](int slot, int state) { m_emitted.dspStates.append({slot, state}); }, Qt::DirectConnection);
    const QMetaObject::Connection ports = QObject::connect(
        m_core, &ControlCore::sigDevicePort, m_core,
        [this](int slot, QString port) { m_emitted.ports.append({slot, port}); }, Qt::DirectConnection);
    clearModel({});
    // A and C shown offline: their handshake sends the online command first.
    AllData::deviceOnline[1] = 0;
    AllData::deviceOnline[3] = 0;
    setUp(quint8(input.at(0)));
    int pos = 1;
    int steps = 0;
    while (pos < input.size()) {
        const quint8 op = quint8(input.at(pos++));
        if (op & 0x80) {
            control(op);
        } else {
            if (pos + ((op & 0x10) ? 2 : 1) > input.size())
                break;
            payload(op, input, pos);
        }
        // What the controller queued to itself (the FIR fetch after a read)
        // runs before the next payload, as its event loop would run it.
        QCoreApplication::sendPostedEvents(m_core, QEvent::MetaCall);
        if (op & 0x80)
            refresh();
        if (++steps == MaxSteps)
            break;
    }
    if (AllData::archiveFile) {
        AllData::Lock lock;
        FUZZ_CHECK(m_archive->flush());
        FUZZ_CHECK(m_archive->seek(0));
        FUZZ_CHECK(m_archive->readAll() == m_archiveExpected);
    }
    checkUntouchedSlots();
    QObject::disconnect(requests);
    QObject::disconnect(states);
    QObject::disconnect(ports);
    forget();
    clearModel(m_watched + m_shownLost + QSet<int>{1});
}

// Leaves the controller as a new one is: no record window, no connect or
// read outstanding, no FIR guard running, no slot marked unheard. Only its
// own slots do it, so nothing here is known to the program as a test.
void Scenario::forget()
{
    const QByteArray id = QByteArray::fromHex("dd0000000000000000000000");
    auto list = [&id](int slot) {
        SendType entry;
        entry.portType = PortKind::Serial;
        entry.address = ListedPort;
        entry.devId = id;
        entry.devIndex = slot;
        entry.state = 0;
        AllData::Lock lock;
        AllData::deviceList = {entry};
        AllData::connectedDevice = entry;
        return entry;
    };
    SendType from;
    from.portType = PortKind::Serial;
    from.address = ListedPort;
    if (m_askedRecords) {
        // A record request and a connect, answered: the connect's answer
        // closes the window (only a record request opens one).
        list(1);
        AllData::connected = true;
        AllData::currentDevice = 1;
        MessageCtl msg;
        msg.CTL = Ctl::ArchivePreset;
        msg.refer = 1;
        msg.devIndex = 1;
        m_core->onMessageHandle(QStringLiteral("SEND_UI"), msg);
        msg.CTL = Ctl::Connect;
        m_core->onMessageHandle(QStringLiteral("SEND_UI"), msg);
        int answered = 0;
        const QMetaObject::Connection states = QObject::connect(
            m_core, &ControlCore::DSPstate, m_core, [&answered](int slot, int state) { answered += slot == 1 && state == 2; },
            Qt::DirectConnection);
        m_core->onReadyRead(from, id + QByteArray::fromHex("f1f0017f"));
        QObject::disconnect(states);
        FUZZ_CHECK(answered >= 1);
    }
    // Every slot shown offline is heard.
    for (int slot : qAsConst(m_shownLost)) {
        list(slot);
        m_core->onReadyRead(from, id + QByteArray::fromHex("e4"));
    }
    // A lost link clears what is outstanding and stops the guards.
    m_core->timeDetectionConnStatus();
    QCoreApplication::sendPostedEvents(m_core, QEvent::MetaCall);
}

QCoreApplication *application()
{
    static int argc = 1;
    static char name[] = "velorane_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    return app;
}

ControlCore *controller()
{
    static ControlCore *core = [] {
        auto *c = new ControlCore(quietTiming());
        std::atexit([] {
            controller()->shutdown();
        });
        return c;
    }();
    return core;
}

} // namespace

// The first byte sets the scene (see Scenario::setUp), then steps follow: a
// byte below 80 is a payload step (sender, port, id, length: see payload()),
// its length and bytes; a byte from 80 a control step (slot shown offline,
// export end, record request, connect request).
//
// One controller serves every run: a thread start per run would cost more
// than the run. Each run begins from the same model and ends with
// Scenario::forget(), which takes the controller back to its start through
// its own slots.
void fuzzControlCoreReceive(const QByteArray &input)
{
    if (input.isEmpty())
        return;
    application();
    static QTemporaryFile *archive = [] {
        auto *file = new QTemporaryFile;
        FUZZ_CHECK(file->open());
        return file;
    }();
    // Emptied only when the last run wrote to it.
    if (archive->pos() > 0)
        FUZZ_CHECK(archive->resize(0) && archive->seek(0));
    ControlCore *core = controller();
    // A run of this entry leaves the model as it found it; another entry may
    // have left anything.
    const bool fromOtherEntry = fuzzPreviousEntry() != 9;
    Scenario scenario(core, archive);
    // Both hand-overs as ThreadSanitizer sees them (Qt's blocking call
    // happens inside the uninstrumented library): what this thread wrote
    // before the call, and what the protocol thread wrote until its end.
    struct Call
    {
        std::atomic<bool> built{false};
        HandOver finished;
    };
    const auto call = std::make_shared<Call>();
    call->built.store(true, std::memory_order_release);
    QMetaObject::invokeMethod(core, [&scenario, &input, call, fromOtherEntry] {
        FUZZ_CHECK(call->built.load(std::memory_order_acquire));
        if (fromOtherEntry)
            resetDeviceModel();
        scenario.run(input);
        call->finished.done();
    }, Qt::BlockingQueuedConnection);
    FUZZ_CHECK(call->finished.taken());
}
