// Message handling and the send path of the protocol controller.

#include "controlcore.h"

#include <QTimer>

#include "framelayout.h"
#include "logging.h"
#include "pause.h"

namespace {

// Codes handled while no device session is open.
bool passesGate(const MessageCtl &msg)
{
    switch (msg.CTL) {
    case Ctl::Connect: case Ctl::LinkAddress: case Ctl::DeleteDevice: case Ctl::DeviceName: case Ctl::Handshake:
        return true;
    case Ctl::Block:
        // Of the block kinds, only the link-group block and a device read may go out with no
        // session open.
        return msg.refer == BlockKind::LinkGroupBlock || msg.refer == BlockKind::ReadDevice;
    default:
        return false;
    }
}

// Ids of the online members of a device link: each has to acknowledge the
// group frame, or it is sent to them one by one.
QList<QByteArray> groupAckIds(const QList<int> &members)
{
    QList<QByteArray> ids;
    for (int m : members) {
        SendType device;
        // Members that are offline or no longer listed are left out, so they are not waited for.
        if (AllData::deviceOnline[m] != 0 && AllData::findDevice(m, &device))
            ids.append(device.devId);
    }
    return ids;
}

} // namespace

// Maps a UI code onto the wire command and sub-code. For example, LowCutFreq becomes {Band,
// LowCutFreq}, Band and BandType both become {Band, Band}, and the switch and preset codes keep
// refer as the sub-code.
ControlCore::CommandEncoding ControlCore::encodingFor(int ctl, int refer)
{
    switch (ctl) {
    case Ctl::EqPass:
    case Ctl::BandSwitch:
    case Ctl::LowCutFreq:
    case Ctl::HighCutFreq:
    case Ctl::LowCutType:
    case Ctl::HighCutType:
        return {Ctl::Band, ctl};
    case Ctl::Band:
    case Ctl::BandType:
        return {Ctl::Band, Ctl::Band};
    case Ctl::EqReset:
        return {Ctl::EqReset, Ctl::Band};
    case Ctl::CompressorSwitch:
        return {Ctl::Compressor, refer};
    case Ctl::GateSwitch:
        return {Ctl::Gate, refer};
    case Ctl::PresetStore:
    case Ctl::PresetRecall:
        return {Ctl::Preset, refer};
    default:
        return {ctl, refer};
    }
}

void ControlCore::onMessageHandle(QString send, MessageCtl msg)
{
    const Logging::Category category = msg.CTL == Ctl::Levels ? lcLevels : lcCore;
    qCDebug(category) << "message" << send << "code" << msg.CTL << "devIndex" << msg.devIndex;

    // While not connected, only the codes in passesGate go on.
    if (!AllData::connected && !passesGate(msg))
        return;

    // Link propagation runs before the tag check, so both the UI echo and the send see the message
    // after it.
    propagateChannelLink(msg);
    propagateDeviceLink(msg);

    // Any tag without SEND_UI, such as the RECV_DATA notices from the receive path, only updates
    // the UI and sends nothing.
    if (!send.contains(QLatin1String("SEND_UI"), Qt::CaseSensitive)) {
        emit sigDataChange(send, msg);
        return;
    }

    if (msg.CTL == Ctl::Mute) {
        emit sigDataChange(QStringLiteral("RECV_DATA"), msg);
        sendHandle(msg);
        return;
    }

    if (msg.CTL == Ctl::LinkAddress) {
        SendType endpoint;
        if (!deviceEndpoint(msg.devIndex, &endpoint))
            return;
        int a = 0;
        if (DeviceTable::validSlot(msg.devIndex)) {
            // The link manager may already be writing the device's next address.
            const AllData::Lock lock;
            a = AllData::deviceTable[msg.devIndex].linkAddress;
        }
        // refer 1 sends the group join, refer 2 sends the group leave, and any other value sends
        // nothing.
        if (msg.refer == 1)
            composeSend(endpoint, Wire::LinkGroup, Wire::On, a, -1, -1, QByteArray());
        else if (msg.refer == 2)
            composeSend(endpoint, Wire::LinkGroup, Wire::Off, a, -1, -1, QByteArray());
        return;
    }

    if (msg.CTL == Ctl::Block && msg.refer == BlockKind::ReadDevice) {
        SendType endpoint;
        if (!deviceEndpoint(msg.devIndex, &endpoint))
            return;
        sendReadAll(endpoint);
        // The other members of its device link are read afresh too.
        const int g = linkGroupOf(msg.devIndex);
        if (g >= 0) {
            const QList<int> members = groupMembers(g);
            for (int m : members) {
                if (m != msg.devIndex && DeviceTable::validSlot(m))
                    AllData::deviceTable[m].dataLoaded = 0;
            }
        }
        return;
    }

    // The block goes to the host's group address; without a link it would
    // leave with whatever group and categories the last linked edit set.
    if (msg.CTL == Ctl::Block && msg.refer == BlockKind::LinkGroupBlock && linkGroupOf(msg.devIndex) < 0) {
        qCWarning(lcCore) << "link block for slot" << msg.devIndex << "which is in no device link; dropped";
        return;
    }

    sendHandle(msg);
}

bool ControlCore::deviceEndpoint(int devIndex, SendType *endpoint)
{
    // The endpoint gets only a port type and an id; its address is left as constructed.
    if (deviceListSnapshot().isEmpty())
        return false;
    SendType entry;
    if (!AllData::findDevice(devIndex, &entry)) {
        qCDebug(lcCore) << "error";
        return false;
    }
    endpoint->portType = PortKind::Serial;
    endpoint->devId = entry.devId;
    return true;
}

void ControlCore::sendHandle(const MessageCtl &msg)
{
    // Both timers are stopped while the command goes out and restarted at the end. An empty device
    // list returns before the heartbeat is touched.
    watchdogTimer->stop();
    const QList<SendType> devices = deviceListSnapshot();
    if (devices.isEmpty())
        return;
    heartbeatTimer->stop();

    const int g = linkGroupOf(msg.devIndex);
    // The group address is the group index plus one, so group 0 is sent as address 1. A Block
    // outside a linked edit sets the address but leaves groupSend as it was.
    if (g >= 0) {
        if (IsLink(msg, g)) {
            AllData::groupSend = true;
            AllData::groupAddress = g + 1;
            qCDebug(lcCore) << "AllData::IsLink" << msg.CTL;
        } else if (msg.CTL == Ctl::Block) {
            // The device-link parameter block always goes to the group.
            AllData::groupAddress = g + 1;
        } else {
            AllData::groupSend = false;
        }
    }
    qCDebug(lcCore) << "MainWindow::sendHandle" << msg.CTL << (AllData::groupSend ? "true" : "false");

    SendType endpoint;
    AllData::findDevice(msg.devIndex, &endpoint);

    // A connect first sends the acknowledgement to the device and pauses before the connect
    // command itself.
    if (msg.CTL == Ctl::Connect) {
        composeSend(endpoint, Wire::Acknowledgement, Wire::On, -1, -1, -1, QByteArray());
        Pause::msleep(m_timing.commandPauseMs);
    }
    if (msg.CTL == Ctl::DeleteDevice && DeviceTable::validSlot(msg.refer))
        AllData::deviceTable[msg.refer].dataLoaded = 0;

    if (msg.CTL == Ctl::Levels) {
        SendType connected;
        {
            AllData::Lock lock;
            connected = AllData::connectedDevice;
        }
        composeSend(connected, Wire::Levels, msg.refer, -1, -1, -1, QByteArray());
    } else if (msg.CTL == Ctl::DeleteDevice) {
        composeSend(endpoint, Wire::Acknowledgement, Wire::Off, -1, -1, -1, QByteArray());
    } else {
        const CommandEncoding encoding = encodingFor(msg.CTL, msg.refer);
        SendPack pack;
        AllData::packCommand(pack, encoding.code, msg, encoding.sub);
        if (pack.frame.isEmpty()) {
            qCWarning(lcCore) << "code" << msg.CTL << "was not encoded; nothing sent";
        } else {
            qCDebug(lcCore) << "sendHandle code" << encoding.code << "sub" << encoding.sub;
            qCDebug(lcFrames) << "frame" << pack.frame.toHex(' ');
            SendType request;
            request.portType = PortKind::Serial;
            // Encoded commands go to the first listed device's address, carrying the connected
            // device's id. A group send also lists the ids that must acknowledge it.
            request.address = devices.first().address;
            {
                AllData::Lock lock;
                request.devId = AllData::connectedDevice.devId;
            }
            if (AllData::groupSend && g >= 0)
                request.ackIds = groupAckIds(groupMembers(g));
            pack.needAck = true;
            // targets is emptied here, whereas composeSend sets it to the single destination.
            pack.targets.clear();
            emit sigDisposeData(request, pack);
            noteRequestSent(msg);
            noteBlockWrite(pack.frame);
        }
    }

    // groupSend is reset after every command, so each linked edit has to set it again.
    AllData::groupSend = false;
    if (AllData::connected)
        watchdogTimer->start(m_timing.watchdogMs);
    heartbeatTimer->start(m_timing.heartbeatIntervalMs);
}

void ControlCore::noteRequestSent(const MessageCtl &msg)
{
    QByteArray connectedId;
    {
        AllData::Lock lock;
        connectedId = AllData::connectedDevice.devId;
    }
    // A connect with refer 1, or a handshake, forgets every outstanding connect and read and waits
    // for the connected device's acknowledgement from now on.
    if ((msg.CTL == Ctl::Connect && msg.refer == 1) || msg.CTL == Ctl::Handshake) {
        // A new connect: earlier connects and reads are no longer waited for.
        clearOutstanding();
        m_connectPending = connectedId;
        m_connectSince.start();
        // When a record source is still set, the connect ends it. Records asked for before the
        // connect may still arrive, so the window runs on until handleConnectAck closes it.
        if (msg.CTL == Ctl::Connect && !m_recordSource.isEmpty()) {
            // Ends a synchronisation or archive import; the records asked
            // for before it are answered before its acknowledgement.
            m_recordEnding = true;
            m_recordTimer->start(m_timing.recordWindowMs);
        }
    } else if (msg.CTL == Ctl::Connect) {
        clearOutstanding();
    } else if (msg.CTL >= Ctl::ArchivePreset && msg.CTL <= Ctl::ArchiveNames) {
        SendType host;
        if (AllData::findDevice(msg.devIndex, &host)) {
            m_recordSource = host.devId;
            m_recordForExport = AllData::archiveExporting;
            m_recordEnding = false;
            m_recordTimer->start(m_timing.recordWindowMs);
        }
    }
}

void ControlCore::noteBlockWrite(const QByteArray &frame)
{
    const QByteArray command = Frame::commandAndData(frame);
    if (command.isEmpty() || quint8(command.at(0)) != Wire::Block)
        return;
    // A coefficient upload is acknowledged twice, so resumeLevelsAfterWrite waits for it. Any
    // other block write resets the state to None.
    const bool upload = command.size() > 1 && quint8(command.at(1)) == Wire::CustomFir;
    m_uploadLevels = upload ? UploadLevels::Awaiting : UploadLevels::None;
}

void ControlCore::sendReadAll(const SendType &endpoint)
{
    // At most one read-all per device is outstanding. handleFullRead removes the entry when the
    // block arrives.
    if (readOutstandingFor(endpoint.devId)) {
        qCDebug(lcCore) << "read-all already outstanding for" << endpoint.devId.toHex();
        return;
    }
    m_readsPending[endpoint.devId].start();
    composeSend(endpoint, Wire::Query, Wire::Block, 0x00, -1, -1, QByteArray());
}

void ControlCore::composeSend(SendType dst, int a, int b, int c, int d, int e, QByteArray text)
{
    SendPack pack;
    // Every non-query command asks for an acknowledgement. Of the queries, only those for
    // Heartbeat, DeviceName or Block do.
    pack.needAck = b == Wire::Heartbeat || b == Wire::DeviceName || b == Wire::Block || a != Wire::Query;

    const bool hasId = dst.devId.size() >= Frame::IdSize;
    QByteArray payload;
    if (hasId)
        payload = dst.devId;
    const Logging::Category category = a == Wire::Heartbeat ? lcLevels : lcCore;
    qCDebug(category) << "composeSend id length" << dst.devId.size();

    // The command payload is the id, a, then each of b..e that is not -1. For example, Query Block
    // 0x00 gives id, Query, Block, 00, followed by the slot byte if the id is listed.
    if (text.isEmpty()) {
        payload.append(char(a));
        for (int byte : {b, c, d, e}) {
            if (byte != -1)
                payload.append(char(byte));
        }
        if (a == Wire::Query && b == Wire::Query)
            payload.append(QByteArray(Frame::IdSize - 2, char(0xFF)));  // the bus scan fills an address
        if (hasId) {
            AllData::Lock lock;
            for (int k = 0; k < AllData::deviceList.size(); ++k) {
                if (AllData::deviceList.at(k).devId != dst.devId)
                    continue;
                // The slot byte is appended for listed ids on every command except a link-group
                // command.
                if (a != Wire::LinkGroup)
                    payload.append(char(AllData::deviceList.at(k).devIndex));
                if (a == Wire::Acknowledgement && b == Wire::Off)
                    AllData::deviceList.removeAt(k);
                break;
            }
        }
    } else {
        // Raw text follows the id with no slot byte and no removal from the list.
        payload.append(text);
    }

    AllData::packFrame(pack, payload);
    if (pack.frame.isEmpty()) {
        qCWarning(lcCore) << "raw command of" << payload.size() << "bytes not framed; nothing sent";
        return;
    }
    pack.targets = {dst};
    emit sigDisposeData(dst, pack);
    if (a == Wire::Levels) {
        qCDebug(lcCore) << "levels command to" << dst.portType << dst.address;
        qCDebug(lcFrames) << "frame" << pack.frame.toHex(' ');
    }
}

// The message runs synchronously through onMessageHandle, with only the code and the two channel
// selectors set.
void ControlCore::injectMessage(const QString &tag, int CTL, TypeNumCH chType, TypeNumCH chType_2)
{
    MessageCtl msg;
    msg.CTL = qint16(CTL);
    msg.chType = chType;
    msg.chType_2 = chType_2;
    onMessageHandle(tag, msg);
}

// The message runs synchronously through onMessageHandle, with only the code and the slot set.
void ControlCore::injectDeviceMessage(const QString &tag, int CTL, int devIndex)
{
    MessageCtl msg;
    msg.CTL = qint16(CTL);
    msg.devIndex = devIndex;
    onMessageHandle(tag, msg);
}
