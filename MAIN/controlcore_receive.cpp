// Receive path of the protocol controller: one payload per call, in the
// protocol thread. Every branch checks the length of what it reads; a
// payload too short for its branch is dropped with a log line.

#include "controlcore.h"

#include <algorithm>
#include <cstring>

#include <QCoreApplication>
#include <QFileDevice>
#include <QTimer>

#include "framelayout.h"
#include "logging.h"
#include "pause.h"

namespace {
const QString RecvTag = QStringLiteral("RECV_DATA");
const int IdSize = Frame::IdSize;
const int ReadAllSize = 500;    // read-all block after F2 00
// handleAnnouncement hands out slots from 1 upward and refuses any slot above this value, so at
// most 19 devices are ever listed.
const int MaxListedSlot = 19;   // the online flags cover slots 0..19

// Reads one byte as an unsigned value. QByteArray::at needs a valid index, so every caller checks
// the payload length before reading.
quint8 byteAt(const QByteArray &data, int k)
{
    return quint8(data.at(k));
}

// Reads a big-endian 16-bit value from bytes k and k+1; for example, 0x01 0xF4 gives 500. The
// caller must already know that k+1 is inside the payload.
int be16(const QByteArray &data, int k)
{
    return (byteAt(data, k) << 8) | byteAt(data, k + 1);
}

// Logs only the size and never the content, so a malformed payload cannot flood the log.
void dropShort(const char *what, const QByteArray &data)
{
    qCWarning(lcCore) << "short or malformed" << what << "dropped:" << data.size() << "bytes";
}
} // namespace

// Strips the sender id and the type byte, refreshes the timers for known senders, then dispatches
// on the type. usedIndexes is a member that handleAnnouncement fills, so it is emptied at the
// start of every payload.
void ControlCore::onReadyRead(SendType type, QByteArray data)
{
    usedIndexes.clear();
    qCDebug(Logging::forPayload(data, lcCore)) << "测试接受数据" << data.size() << "bytes from" << type.address;
    qCDebug(lcFrames) << "payload" << data.toHex(' ');
    if (data.isEmpty())
        return;
    if (data.size() < IdSize) {
        dropShort("payload", data);
        return;
    }

    // The copy keeps the transport address of type but takes its id from the payload, so every
    // handler identifies the device by the id it sent.
    SendType sender = type;
    sender.devId = data.left(IdSize);
    data.remove(0, IdSize);
    if (data.isEmpty())
        return;

    const int code = AllData::typeFromWire(byteAt(data, 0));
    // A record keeps its type byte, so handleDataReply finds Wire::Block Wire::Record at its start
    // and the whole record can be written or forwarded as it arrived. Every other payload loses
    // the type byte here, so its handlers index from the byte after it.
    const bool record = data.size() >= 2 && byteAt(data, 0) == Wire::Block && byteAt(data, 1) == Wire::Record;
    if (!record)
        data.remove(0, 1);

    // A sender that is not listed (and does not announce itself) touches no
    // timer and no state.
    SendType listedEntry;
    const bool listed = AllData::findDevice(sender.devId, &listedEntry);
    if (listed)
        noteHeard(listedEntry, type);
    // A data reply other than a level report stops the heartbeat, which the end of this method
    // restarts, so the heartbeat interval is counted again from this reply. While connected, any
    // payload that does not start with Wire::Heartbeat restarts the watchdog.
    if (listed || code == Ctl::Announcement) {
        if (data.size() >= 2 && byteAt(data, 0) == Wire::Block && byteAt(data, 1) != Wire::Levels)
            heartbeatTimer->stop();
        if (AllData::connected && !(data.size() >= 1 && byteAt(data, 0) == Wire::Heartbeat))
            watchdogTimer->start(m_timing.watchdogMs);
    }

    switch (code) {
    case Ctl::Announcement:
        handleAnnouncement(sender);
        break;
    case Ctl::DeviceName:
        handleName(sender, data);
        break;
    case Ctl::Notification:
        handleNotification(sender);
        break;
    case Ctl::PresetName:
        if (listed)
            handleNameList(data);
        else
            qCInfo(lcCore) << "name list from unlisted device" << sender.devId.toHex() << "ignored";
        break;
    case Ctl::Block:
        handleDataReply(sender, data);
        break;
    case Ctl::Acknowledgement:
        if (!listed) {
            qCInfo(lcCore) << "acknowledgement from unlisted device" << sender.devId.toHex() << "ignored";
            break;
        }
        // A handshake acknowledgement is Wire::Handshake followed by Wire::On. Every other
        // acknowledgement goes to handleAcknowledgement.
        if (data.size() >= 2 && byteAt(data, 0) == Wire::Handshake && byteAt(data, 1) == Wire::On) {
            handleHandshakeAck(sender);
            return; // the handshake restarts the heartbeat itself
        }
        handleAcknowledgement(sender, data);
        break;
    default:
        break;
    }

    // Starts the heartbeat again only if a step above stopped it; a timer that is still running
    // keeps its phase.
    if (!heartbeatTimer->isActive())
        heartbeatTimer->start(m_timing.heartbeatIntervalMs);
}

// --- announcements, names, notifications ------------------------------------

void ControlCore::handleAnnouncement(const SendType &sender)
{
    SendType entry;
    {
        AllData::Lock lock;
        // An id that is already listed ends the announcement with no reply. Otherwise the loop
        // collects every slot in use.
        for (const SendType &item : qAsConst(AllData::deviceList)) {
            if (item.devId == sender.devId)
                return;
            usedIndexes.append(item.devIndex);
        }
        std::sort(usedIndexes.begin(), usedIndexes.end());
        // The lowest free slot from 1 upward is taken. For example, with slots {1, 2, 4} in use, n
        // becomes 3.
        int n = 1;
        while (usedIndexes.contains(n))
            ++n;
        if (n > MaxListedSlot) {
            qCWarning(lcCore) << "device list full: announcement of" << sender.devId.toHex() << "not listed";
            return;
        }
        entry.portType = PortKind::Serial;
        entry.address = sender.address;
        entry.devId = sender.devId;
        entry.name = QStringLiteral("Dev%1").arg(n);
        entry.devIndex = n;
        // state records the entry's position in deviceList at the moment it is appended.
        entry.state = AllData::deviceList.size();
        AllData::deviceList.append(entry);
    }
    // A slot given up earlier may still be marked unheard.
    m_unheard.remove(entry.devIndex);
    // The entry is now listed, so composeSend appends its slot byte to each of the three commands:
    // acknowledgement on, levels off, then a name query.
    emit sigUpdateListView(entry);
    composeSend(entry, Wire::Acknowledgement, Wire::On, -1, -1, -1, QByteArray());
    composeSend(entry, Wire::Levels, Wire::Off, -1, -1, -1, QByteArray());
    composeSend(entry, Wire::Query, Wire::DeviceName, -1, -1, -1, QByteArray());
}

void ControlCore::handleName(const SendType &sender, const QByteArray &data)
{
    qCDebug(lcCore) << "========CTL_NAME============";
    SendType entry;
    if (!AllData::findDevice(sender.devId, &entry)) {
        qCInfo(lcCore) << "name from unlisted device" << sender.devId.toHex() << "ignored";
        return;
    }
    // The name reply is a slot byte, one further byte, and the UTF-8 name from byte 2 onwards.
    if (data.size() < 2) {
        dropShort("name reply", data);
        return;
    }
    // The slot is the one the device was listed under, not the one it says.
    const int n = entry.devIndex;
    if (byteAt(data, 0) != n)
        qCInfo(lcCore) << "name reply carries slot" << byteAt(data, 0) << "for listed slot" << n;
    const QString name = QString::fromUtf8(data.mid(2));
    // An empty name leaves the stored name as it was.
    if (name.isEmpty()) {
        qCDebug(lcCore) << "默認名字";
        return;
    }
    if (!DeviceTable::validSlot(n))
        return;
    {
        AllData::Lock lock;
        AllData::deviceTable[n].deviceName = name;
    }
    emit ListViewIDchange(n);
    // Clearing dataLoaded makes the next connect or handshake send a read-all for this slot
    // instead of reusing the stored data.
    AllData::deviceTable[n].dataLoaded = 0;
}

void ControlCore::handleNotification(const SendType &sender)
{
    SendType entry;
    // A notification only marks the sender's data as stale; the next connect or handshake reads it
    // again.
    if (AllData::findDevice(sender.devId, &entry) && DeviceTable::validSlot(entry.devIndex))
        AllData::deviceTable[entry.devIndex].dataLoaded = 0;
}

// Expects exactly 50 length-prefixed UTF-8 names, for example 03 'a' 'b' 'c' 00 gives "abc" then
// "". A truncated entry drops the whole list, and bytes after the 50th name are ignored.
void ControlCore::handleNameList(const QByteArray &data)
{
    QList<QString> names;
    int k = 0;
    while (names.size() < 50) {
        if (k >= data.size()) {
            dropShort("name list", data);
            return;
        }
        const int length = byteAt(data, k);
        if (k + 1 + length > data.size()) {
            dropShort("name list", data);
            return;
        }
        names.append(QString::fromUtf8(data.mid(k + 1, length)));
        k += 1 + length;
    }
    // The names go to the current device's slot, not the sender's, under keys 1..50. QHash::insert
    // replaces any name already stored under the same key.
    const int device = AllData::currentDevice;
    if (!DeviceTable::validSlot(device))
        return;
    AllData::Lock lock;
    for (int e = 0; e < names.size(); ++e)
        AllData::deviceTable[device].extraHash.insert(e + 1, names.at(e));
}

// --- data replies ------------------------------------------------------------

void ControlCore::handleDataReply(const SendType &sender, const QByteArray &data)
{
    if (data.isEmpty()) {
        dropShort("data reply", data);
        return;
    }
    // Byte 0 is the reply's marker; every handler receives the payload with the marker still at
    // index 0.
    switch (byteAt(data, 0)) {
    case 0x00:   // the read-all block
        handleFullRead(sender, data);
        break;
    case Wire::Levels:
        // A level report is the marker plus six level bytes. A device that is not the connected
        // one is told to turn its levels off instead.
        if (data.size() < 7) {
            dropShort("level report", data);
            break;
        }
        if (isConnectedDevice(sender.devId)) {
            storeLevels(data.mid(1, 6));
            injectDeviceMessage(RecvTag, Ctl::Levels, 0);
        } else {
            composeSend(sender, Wire::Levels, Wire::Off, -1, -1, -1, QByteArray());
        }
        break;
    case Wire::Eq:
        handlePeqBlock(sender, data);
        break;
    case Wire::FirCoeffRaw:
        handleRawCoefficients(sender, data);
        break;
    case Wire::CustomFir:
        handleDecodedCoefficients(sender, data);
        break;
    case Wire::Block:
        if (data.size() < 2)
            dropShort("record", data);
        else if (byteAt(data, 1) == Wire::Record)
            handleRecord(sender, data);
        break;
    default:
        break;
    }
}

void ControlCore::handleFullRead(const SendType &sender, const QByteArray &data)
{
    qCDebug(lcCore) << "获取总数据";
    SendType entry;
    if (!AllData::findDevice(sender.devId, &entry)) {
        qCInfo(lcCore) << "full read from unlisted device" << sender.devId.toHex() << "ignored";
        return;
    }
    // The read-all reply is the 0x00 marker plus a 500-byte block; block keeps any bytes beyond
    // those.
    if (data.size() < 1 + ReadAllSize) {
        dropShort("full read", data);
        return;
    }
    const int slot = entry.devIndex;
    if (!DeviceTable::validSlot(slot))
        return;
    emit sigSetPross();

    QByteArray block = data.mid(1);
    AllData::decodeDeviceData(block, slot);
    // Removing the pending entry lets sendReadAll ask this device again.
    m_readsPending.remove(sender.devId);

    // FIR coefficients are fetched for the device being edited only.
    const bool current = slot == AllData::currentDevice && isConnectedDevice(sender.devId);
    if (current) {
        // Channels 2 and 3 are the only ones whose coefficients are fetched. Each fetch is
        // deferred by firFollowUpMs and captures a copy of the sender. The context object this
        // keeps the lambda from running after the controller is gone.
        for (int c = 2; c <= 3; ++c) {
            if (AllData::deviceTable[slot].channels[c].firCoeffPresent == 1) {
                const TypeNumCH ch = channelToTypeNum(c);
                const SendType endpoint = sender;
                QTimer::singleShot(m_timing.firFollowUpMs, this, [this, endpoint, ch] {
                    requestFirCoefficients(endpoint, ch.type, ch.index);
                });
            }
        }
    } else {
        qCDebug(lcCore) << "full read of slot" << slot << "is not the current device: no FIR fetch";
    }

    injectDeviceMessage(RecvTag, Ctl::FullRead, slot);
    emit ListViewIDchange(slot);

    if (current) {
        const TypeNumCH none{0xFF, 0x00};
        // For firType 5 on channel 2 or 3, a FirCoeffRequest goes through onMessageHandle's
        // SEND_UI path, so it is encoded and sent like a UI command. The pause before it spaces it
        // from the preceding sends.
        if (AllData::deviceTable[slot].channels[2].firType == 5) {
            Pause::msleep(m_timing.commandPauseMs);
            injectMessage(QStringLiteral("SEND_UI"), Ctl::FirCoeffRequest, TypeNumCH{0x01, 0x00}, none);
        }
        if (AllData::deviceTable[slot].channels[3].firType == 5) {
            Pause::msleep(m_timing.commandPauseMs);
            injectMessage(QStringLiteral("SEND_UI"), Ctl::FirCoeffRequest, TypeNumCH{0x01, 0x01}, none);
        }
    }

    emit initdata();
    // dataLoaded is set only after the block has been decoded and announced, so a connect that
    // comes later uses this data without reading it again.
    AllData::deviceTable[slot].dataLoaded = 1;
    composeSend(sender, Wire::Levels, Wire::On, -1, -1, -1, QByteArray());
}

void ControlCore::requestFirCoefficients(const SendType &endpoint, quint8 t, quint8 i)
{
    composeSend(endpoint, Wire::Query, Wire::FirCoeffRaw, t, i, -1, QByteArray());
}

// Bytes 0..3 become the levels of channels 0..3, and bytes 4 and 5 become the second levels of
// channels 2 and 3. The levels are stored for the current device, so callers pass only reports
// from the connected device.
void ControlCore::storeLevels(const QByteArray &levels)
{
    const int device = AllData::currentDevice;
    if (levels.size() < 6 || !DeviceTable::validSlot(device))
        return;
    ChannelRecord *channels = AllData::deviceTable[device].channels;
    for (int c = 0; c < 4; ++c)
        channels[c].level = byteAt(levels, c);
    channels[2].level2 = byteAt(levels, 4);
    channels[3].level2 = byteAt(levels, 5);
}

void ControlCore::handlePeqBlock(const SendType &sender, const QByteArray &data)
{
    SendType entry;
    if (!AllData::findDevice(sender.devId, &entry) || !DeviceTable::validSlot(entry.devIndex)) {
        qCDebug(lcCore) << "error";
        return;
    }
    if (data.size() < 3) {
        dropShort("PEQ block", data);
        return;
    }
    // Bytes 1 and 2 carry the channel's type and number, which typeNumToChannel maps to 0..3.
    const int c = typeNumToChannel(byteAt(data, 1), byteAt(data, 2));
    if (c < 0 || c > 3) {
        qCWarning(lcCore) << "PEQ block for channel" << c << "dropped";
        return;
    }
    // Channels 0 and 1 have 7 bands and channels 2 and 3 have 15. The block needs 3 + 5 × bands
    // bytes: 38 or 78.
    const int b = c < 2 ? 7 : 15;
    if (data.size() < 3 + 5 * b) {
        dropShort("PEQ block", data);
        return;
    }
    ChannelRecord &channel = AllData::deviceTable[entry.devIndex].channels[c];
    // After the three header bytes come all the gains, then all the Q values, then every frequency
    // as two big-endian bytes, then all the types.
    int k = 3;
    for (int r = 0; r < b; ++r)
        channel.bandGain[r] = byteAt(data, k++);
    for (int r = 0; r < b; ++r)
        channel.bandQ[r] = byteAt(data, k++);
    for (int r = 0; r < b; ++r, k += 2)
        channel.bandFreq[r] = be16(data, k);
    for (int r = 0; r < b; ++r)
        channel.bandType[r] = byteAt(data, k++);
    emit initdata();
}

void ControlCore::handleRawCoefficients(const SendType &sender, const QByteArray &data)
{
    if (!isConnectedDevice(sender.devId)) {
        qCInfo(lcCore) << "coefficients from" << sender.devId.toHex() << "(not the connected device) ignored";
        return;
    }
    if (data.size() < 5) {
        dropShort("raw coefficients", data);
        return;
    }
    const int c = typeNumToChannel(byteAt(data, 1), byteAt(data, 2));
    const int device = AllData::currentDevice;
    if (c < 2 || c > 3 || !DeviceTable::validSlot(device)) {
        qCWarning(lcCore) << "raw coefficients for channel" << c << "dropped";
        return;
    }
    const int count = be16(data, 3);
    // Coefficients start at byte 5 and take four bytes each. copied is the smallest of the
    // announced count, the coefficients actually present and the array size. For example, count
    // 512 in a 1000-byte payload gives (1000 − 5) / 4 = 248.
    const int present = (data.size() - 5) / 4;
    const int copied = std::min({count, present, int(DeviceLimits::FirCoeffs)});
    if (copied < count)
        qCInfo(lcCore) << "raw coefficients: copied" << copied << "of" << count;
    // Kept in wire byte order, as the device sent them.
    {
        AllData::Lock lock;
        std::memcpy(AllData::deviceTable[device].channels[c].firCoeffs, data.constData() + 5, size_t(copied) * 4);
    }
    // With the RECV_DATA tag, onMessageHandle hands the FullRead notice to the UI through
    // sigDataChange, but only while connected, since FullRead does not pass the gate.
    injectDeviceMessage(RecvTag, Ctl::FullRead, 0);
}

void ControlCore::handleDecodedCoefficients(const SendType &sender, const QByteArray &data)
{
    qCDebug(lcFrames) << "coefficients" << data.toHex(' ');
    if (!isConnectedDevice(sender.devId)) {
        qCInfo(lcCore) << "coefficients from" << sender.devId.toHex() << "(not the connected device) ignored";
        return;
    }
    if (data.size() < 5) {
        dropShort("coefficients", data);
        return;
    }
    const int c = typeNumToChannel(byteAt(data, 1), byteAt(data, 2));
    const int device = AllData::currentDevice;
    if (c < 2 || c > 3 || !DeviceTable::validSlot(device)) {
        qCWarning(lcCore) << "coefficients for channel" << c << "dropped";
        return;
    }
    const int count = be16(data, 3);
    ChannelRecord &channel = AllData::deviceTable[device].channels[c];
    // Under the lock: the coefficients come after the read's initdata, so
    // the FIR page may be loading the same channel.
    if (count < 256 || count > 512) {
        AllData::Lock lock;
        channel.firCoeffCount = qint16(count);
        return;
    }
    const QByteArray bytes = data.mid(5);
    if (bytes.size() < count * 4) {
        AllData::Lock lock;
        channel.firCoeffCount = qint16(count);
        dropShort("coefficients", data);
        return;
    }
    qint32 values[DeviceLimits::FirCoeffs];
    // bytes holds at least count × 4 bytes at this point, and count is at most 512.
    AllData::bytesToInt32(bytes, values, count);
    {
        AllData::Lock lock;
        channel.firCoeffCount = qint16(count);
        std::memcpy(channel.firCoeffs, values, size_t(count) * 4);
        // c is 2 or 3, so the raw bytes go to index 0 or 1.
        AllData::customFirBytes[c - 2] = bytes;
    }
    emit initdata();
}

void ControlCore::handleRecord(const SendType &sender, const QByteArray &data)
{
    // m_recordSource is set by noteRequestSent when an archive code is sent. Records from any
    // other device, or when no archive request is open, are ignored.
    if (m_recordSource.isEmpty() || sender.devId != m_recordSource) {
        qCInfo(lcCore) << "record from" << sender.devId.toHex() << "not asked for; ignored";
        return;
    }
    // Records of an export go only into its file, those of a synchronisation
    // only to the device being synchronised.
    const bool exporting = AllData::archiveExporting;
    // m_recordForExport captured the export flag at request time. A mismatch means the mode
    // changed since the records were asked for.
    if (exporting != m_recordForExport) {
        qCInfo(lcCore) << "record from" << sender.devId.toHex()
                       << (exporting ? "asked for by a synchronisation during an export" : "after the export ended")
                       << "ignored";
        return;
    }
    // Each accepted record restarts the record window, so the window ends recordWindowMs after the
    // last record.
    m_recordTimer->start(m_timing.recordWindowMs);
    if (exporting) {
        qCDebug(lcCore) << "打开文件夹";
        // Both values stay -1 when the file is missing or closed, so the warning below is logged
        // then too.
        qint64 written = -1;
        qint64 size = -1;
        {
            AllData::Lock lock;
            // Only the export opens the file (a QSaveFile, committed when
            // the export ends): a closed one is never reopened here.
            QFileDevice *file = AllData::archiveFile;
            if (file && file->isOpen()) {
                written = file->write(data);
                size = file->pos();
            }
        }
        if (written != data.size())
            qCWarning(lcCore) << "archive record not written completely:" << written << "of" << data.size();
        qCDebug(lcCore) << "保存数据 file size" << size << "written" << written;
        return;
    }
    SendType target;
    if (!AllData::findDevice(int(AllData::syncDevice), &target)) {
        qCInfo(lcCore) << "record for unlisted sync device" << int(AllData::syncDevice) << "dropped";
        return;
    }
    // The record goes out unchanged through composeSend's raw-text path: the target's id followed
    // by the record, with no slot byte.
    composeSend(target, -1, -1, -1, -1, -1, data);
}

// --- acknowledgements --------------------------------------------------------

void ControlCore::handleAcknowledgement(const SendType &sender, const QByteArray &data)
{
    if (data.size() < 2) {
        dropShort("acknowledgement", data);
        return;
    }
    // An acknowledgement is the acknowledged command byte, a status byte, and for some commands a
    // third byte.
    const quint8 command = byteAt(data, 0);
    const quint8 status = byteAt(data, 1);
    const QString failure = QCoreApplication::translate("QLabel", "Failure to import data!");

    switch (command) {
    case Wire::Connect:
        // Connect acknowledgements: status Off means a disconnect, while status 0x01 needs a third
        // byte equal to Wire::On to count as a connect.
        if (status == Wire::Off)
            handleDisconnectAck(sender);
        else if (status == 0x01 && data.size() < 3)
            dropShort("connect acknowledgement", data);
        else if (status == 0x01 && byteAt(data, 2) == Wire::On)
            handleConnectAck(sender);
        break;
    case Wire::DeviceSetting:   // a device setting was applied
        // A setting that was applied, or a record that was accepted, changes the device's data, so
        // the whole block is read again.
        if (status == Wire::On)
            sendReadAll(sender);
        break;
    case Wire::Block:
        if (status == Wire::On && isConnectedDevice(sender.devId))
            resumeLevelsAfterWrite(sender);
        else if (status == Wire::Off)
            emit sigSetTooltip(failure);
        break;
    case Wire::Record:
        if (status == Wire::On)
            sendReadAll(sender);
        else if (status == Wire::Off)
            emit sigSetTooltip(failure);
        break;
    case Wire::Fir:
        if (status == Wire::On)
            composeSend(sender, Wire::Levels, Wire::On, -1, -1, -1, QByteArray());
        break;
    case Wire::CustomFir: {
        if (data.size() < 3) {
            dropShort("FIR upload acknowledgement", data);
            break;
        }
        if (!isConnectedDevice(sender.devId)) {
            qCInfo(lcCore) << "FIR upload acknowledgement from" << sender.devId.toHex() << "ignored";
            break;
        }
        // For a coefficient upload the status byte is a guard number from 1 to 8, which selects
        // firUploadTimers[0..7].
        const int n = status;
        if (n < 1 || n > 8) {
            qCInfo(lcCore) << "FIR upload acknowledgement for guard" << n << "ignored";
            break;
        }
        QTimer *guard = firUploadTimers[n - 1];
        if (byteAt(data, 2) == 0x7E) {   // upload started
            guard->start(m_timing.firGuardMs);
        } else if (byteAt(data, 2) == Wire::On && guard->isActive()) {   // stored
            guard->stop();
            // Such a device sends no F1 F2 7F for the upload.
            resumeLevelsAfterWrite(sender);
        }
        break;
    }
    default:
        break;
    }
}

// Levels on for the connected device's write; for a coefficient upload only
// at its first acknowledgement.
void ControlCore::resumeLevelsAfterWrite(const SendType &sender)
{
    // A small state machine that noteBlockWrite arms. None sends levels on and stays None.
    // Awaiting sends them and becomes Resumed. Resumed swallows the second acknowledgement and
    // returns to None.
    if (m_uploadLevels == UploadLevels::Resumed) {
        qCDebug(lcCore) << "second acknowledgement of the coefficient upload; the levels are on already";
        m_uploadLevels = UploadLevels::None;
        return;
    }
    if (m_uploadLevels == UploadLevels::Awaiting)
        m_uploadLevels = UploadLevels::Resumed;
    composeSend(sender, Wire::Levels, Wire::On, -1, -1, -1, QByteArray());
}

void ControlCore::handleConnectAck(const SendType &sender)
{
    // Only an acknowledgement from the device with the pending connect counts.
    if (!connectOutstandingFor(sender.devId)) {
        qCInfo(lcCore) << "connect acknowledgement from" << sender.devId.toHex() << "without a connect; ignored";
        return;
    }
    m_connectPending.clear();
    // noteRequestSent set m_recordEnding when this connect ended a synchronisation or import, so
    // its record window is closed now.
    if (m_recordEnding)
        closeRecordWindow();
    AllData::connected = true;

    SendType entry;
    if (!AllData::findDevice(sender.devId, &entry))
        return;
    // currentDevice follows the listed slot even when the entry's state is -1. In that case no
    // read or levels follow.
    AllData::currentDevice = entry.devIndex;
    if (entry.state == -1 || !DeviceTable::validSlot(entry.devIndex))
        return;
    const bool loaded = AllData::deviceTable[entry.devIndex].dataLoaded != 0;
    qCDebug(lcCore) << "connected slot" << entry.devIndex << (loaded ? "true" : "false");
    // Unloaded data is read in full. Loaded data is shown again at once and the levels are
    // resumed.
    if (!loaded) {
        sendReadAll(sender);
    } else {
        emit initdata();
        if (isConnectedDevice(sender.devId))
            composeSend(sender, Wire::Levels, Wire::On, -1, -1, -1, QByteArray());
    }
    emit DSPstate(AllData::currentDevice, 2);
}

void ControlCore::handleDisconnectAck(const SendType &sender)
{
    // A disconnect acknowledgement is accepted from any sender. It stops the watchdog and the FIR
    // guards, and forgets every outstanding connect and read.
    AllData::connected = false;
    emit sigClearLevel();
    SendType entry;
    if (AllData::findDevice(sender.devId, &entry))
        AllData::currentDevice = entry.devIndex;
    emit DSPstate(AllData::currentDevice, 1);
    watchdogTimer->stop();
    stopFirGuards();
    clearOutstanding();
}

void ControlCore::handleHandshakeAck(const SendType &sender)
{
    if (!connectOutstandingFor(sender.devId)) {
        qCInfo(lcCore) << "handshake acknowledgement from" << sender.devId.toHex() << "without a connect; ignored";
    } else {
        m_connectPending.clear();
        AllData::connected = true;
        SendType entry;
        if (AllData::findDevice(sender.devId, &entry)) {
            AllData::currentDevice = entry.devIndex;
            const int slot = entry.devIndex;
            if (entry.state != -1 && DeviceTable::validSlot(slot)) {
                // A slot not yet marked online gets the acknowledgement and, if it has a link
                // address, its group rejoin. deviceOnline is set at the end, so a second handshake
                // skips both.
                if (AllData::deviceOnline[slot] == 0) {
                    composeSend(entry, Wire::Acknowledgement, Wire::On, -1, -1, -1, QByteArray());
                    Pause::msleep(m_timing.commandPauseMs);
                    const int linkAddress = AllData::deviceTable[slot].linkAddress;
                    if (linkAddress != 0)
                        composeSend(sender, Wire::LinkGroup, Wire::On, linkAddress, -1, -1, QByteArray());
                }
                // Loaded only once the read-all block has been decoded; until
                // then the pages have nothing new to show.
                if (AllData::deviceTable[slot].dataLoaded == 0) {
                    sendReadAll(sender);
                } else {
                    // Nothing is read, so nothing else asks for the levels
                    // or arms the watchdog: a device connected again after
                    // another one (which turned its levels off) or after a
                    // lost link would stay silent, or show green for good.
                    emit initdata();
                    if (isConnectedDevice(sender.devId))
                        composeSend(sender, Wire::Levels, Wire::On, -1, -1, -1, QByteArray());
                    watchdogTimer->start(m_timing.watchdogMs);
                }
                qCDebug(lcCore) << "handshake slot" << slot;
                emit DSPstate(slot, 2);
                AllData::deviceOnline[slot] = 1;
            }
        }
    }
    // Runs even when the acknowledgement was ignored, because onReadyRead returns before its own
    // heartbeat restart.
    if (!heartbeatTimer->isActive())
        heartbeatTimer->start(m_timing.heartbeatIntervalMs);
}
