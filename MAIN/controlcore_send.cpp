// Message handling and the send path of the protocol controller.

#include "controlcore.h"

#include <QTimer>

#include "logging.h"
#include "pause.h"

namespace {
const QString SerialPortKind = QStringLiteral("SERIAL_PORT");

// Codes handled while no device session is open.
bool passesGate(const MessageCtl &msg)
{
    switch (msg.CTL) {
    case 54: case 67: case 97: case 101: case 107:
        return true;
    case 5:
        return msg.refer == 249 || msg.refer == 136;
    default:
        return false;
    }
}
} // namespace

void ControlCore::onMessageHandle(QString send, MessageCtl msg)
{
    qCDebug(lcCore) << "message" << send << "code" << msg.CTL << "devIndex" << msg.devIndex;

    if (!AllData::connected && !passesGate(msg))
        return;

    propagateChannelLink(msg);
    propagateDeviceLink(msg);

    if (!send.contains(QLatin1String("SEND_UI"), Qt::CaseSensitive)) {
        emit sigDataChange(send, msg);
        return;
    }

    if (msg.CTL == 3) {
        emit sigDataChange(QStringLiteral("RECV_DATA"), msg);
        sendHandle(msg);
        return;
    }

    if (msg.CTL == 67) {
        SendType endpoint;
        if (!deviceEndpoint(msg.devIndex, &endpoint))
            return;
        const int a = DeviceTable::validSlot(msg.devIndex)
            ? AllData::deviceTable[msg.devIndex].linkAddress : 0;
        if (msg.refer == 1)
            composeSend(endpoint, 0xE2, 0x7F, a, -1, -1, QByteArray());
        else if (msg.refer == 2)
            composeSend(endpoint, 0xE2, 0x00, a, -1, -1, QByteArray());
        return;
    }

    if (msg.CTL == 5 && msg.refer == 136) {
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

    sendHandle(msg);
}

bool ControlCore::deviceEndpoint(int devIndex, SendType *endpoint)
{
    if (deviceListSnapshot().isEmpty())
        return false;
    SendType entry;
    if (!findByIndex(devIndex, &entry)) {
        qCDebug(lcCore) << "error";
        return false;
    }
    endpoint->portType = SerialPortKind;
    endpoint->devId = entry.devId;
    return true;
}

void ControlCore::sendHandle(const MessageCtl &msg)
{
    watchdogTimer->stop();
    const QList<SendType> devices = deviceListSnapshot();
    if (devices.isEmpty())
        return;
    heartbeatTimer->stop();

    const int g = linkGroupOf(msg.devIndex);
    if (g >= 0) {
        if (IsLink(msg, g)) {
            AllData::groupSend = true;
            AllData::groupAddress = g + 1;
            qCDebug(lcCore) << "AllData::IsLink" << msg.CTL;
        } else if (msg.CTL == 5) {
            // The device-link parameter block always goes to the group.
            AllData::groupAddress = g + 1;
        } else {
            AllData::groupSend = false;
        }
    }
    qCDebug(lcCore) << "MainWindow::sendHandle" << msg.CTL << (AllData::groupSend ? "true" : "false");

    SendType endpoint;
    findByIndex(msg.devIndex, &endpoint);

    if (msg.CTL == 54) {
        composeSend(endpoint, 0xF1, 0x7F, -1, -1, -1, QByteArray());
        Pause::msleep(m_timing.commandPauseMs);
    }
    if (msg.CTL == 97 && DeviceTable::validSlot(msg.refer))
        AllData::deviceTable[msg.refer].dataLoaded = 0;

    int code = msg.CTL;
    int sub = msg.refer;
    bool encoded = true;
    switch (msg.CTL) {
    case 25: code = 26; sub = 25; break;
    case 26: case 31: code = 26; sub = 26; break;
    case 27: code = 26; sub = 27; break;
    case 32: code = 32; sub = 26; break;
    case 33: case 34: case 35: case 36: code = 26; sub = msg.CTL; break;
    case 39: code = 40; break;
    case 41: code = 42; break;
    case 58: case 59: code = 50; break;
    case 60: {
        encoded = false;
        SendType connected;
        {
            AllData::Lock lock;
            connected = AllData::connectedDevice;
        }
        composeSend(connected, 0xF5, msg.refer, -1, -1, -1, QByteArray());
        break;
    }
    case 97:
        encoded = false;
        composeSend(endpoint, 0xF1, 0x00, -1, -1, -1, QByteArray());
        break;
    default:
        break;
    }

    if (encoded) {
        SendPack pack;
        AllData::packCommand(pack, code, msg, sub);
        if (pack.frame.isEmpty()) {
            qCWarning(lcCore) << "code" << msg.CTL << "was not encoded; nothing sent";
        } else {
            qCDebug(lcCore) << "sendHandle code" << code << "sub" << sub;
            qCDebug(lcFrames) << "frame" << pack.frame.toHex(' ');
            SendType request;
            request.portType = SerialPortKind;
            request.address = devices.first().address;
            {
                AllData::Lock lock;
                request.devId = AllData::connectedDevice.devId;
            }
            if (AllData::groupSend && g >= 0) {
                const QList<int> members = groupMembers(g);
                for (int m : members) {
                    if (AllData::deviceOnline[m] == 0)
                        continue;
                    for (const SendType &device : devices) {
                        if (device.devIndex == m) {
                            request.ackIds.append(device.devId);
                            break;
                        }
                    }
                }
            }
            pack.needAck = true;
            pack.targets.clear();
            emit sigDisposeData(request, pack);
            noteRequestSent(msg);
        }
    }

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
    if ((msg.CTL == 54 && msg.refer == 1) || msg.CTL == 107) {
        // A new connect: earlier connects and reads are no longer waited for.
        clearOutstanding();
        m_connectPending = connectedId;
        m_connectSince.start();
        if (msg.CTL == 54 && !m_recordSource.isEmpty()) {
            // Ends a synchronisation or archive import; the records asked
            // for before it are answered before its acknowledgement.
            m_recordEnding = true;
            m_recordTimer->start(m_timing.recordWindowMs);
        }
    } else if (msg.CTL == 54) {
        clearOutstanding();
    } else if (msg.CTL >= 102 && msg.CTL <= 104) {
        SendType host;
        if (findByIndex(msg.devIndex, &host)) {
            m_recordSource = host.devId;
            m_recordForExport = AllData::archiveExporting;
            m_recordEnding = false;
            m_recordTimer->start(m_timing.recordWindowMs);
        }
    }
}

void ControlCore::sendReadAll(const SendType &endpoint)
{
    if (readOutstandingFor(endpoint.devId)) {
        qCDebug(lcCore) << "read-all already outstanding for" << endpoint.devId.toHex();
        return;
    }
    m_readsPending[endpoint.devId].start();
    composeSend(endpoint, 0xFF, 0xF2, 0x00, -1, -1, QByteArray());
}

void ControlCore::composeSend(SendType dst, int a, int b, int c, int d, int e, QByteArray text)
{
    SendPack pack;
    pack.needAck = b == 0xFA || b == 0xFB || b == 0xF2 || a != 0xFF;

    const bool hasId = dst.devId.size() >= 12;
    QByteArray payload;
    if (hasId)
        payload = dst.devId;
    qCDebug(lcCore) << "composeSend id length" << dst.devId.size();

    if (text.isEmpty()) {
        payload.append(char(a));
        for (int byte : {b, c, d, e}) {
            if (byte != -1)
                payload.append(char(byte));
        }
        if (a == 0xFF && b == 0xFF)
            payload.append(QByteArray(10, char(0xFF)));
        if (hasId) {
            AllData::Lock lock;
            for (int k = 0; k < AllData::deviceList.size(); ++k) {
                if (AllData::deviceList.at(k).devId != dst.devId)
                    continue;
                if (a != 0xE2)
                    payload.append(char(AllData::deviceList.at(k).devIndex));
                if (a == 0xF1 && b == 0)
                    AllData::deviceList.removeAt(k);
                break;
            }
        }
    } else {
        payload.append(text);
    }

    AllData::packFrame(pack, payload);
    if (pack.frame.isEmpty()) {
        qCWarning(lcCore) << "raw command of" << payload.size() << "bytes not framed; nothing sent";
        return;
    }
    pack.targets = {dst};
    emit sigDisposeData(dst, pack);
    if (a == 0xF5) {
        qCDebug(lcCore) << "levels command to" << dst.portType << dst.address;
        qCDebug(lcFrames) << "frame" << pack.frame.toHex(' ');
    }
}

void ControlCore::injectMessage(const QString &tag, int CTL, TypeNumCH chType, TypeNumCH chType_2)
{
    MessageCtl msg;
    msg.CTL = qint16(CTL);
    msg.chType = chType;
    msg.chType_2 = chType_2;
    onMessageHandle(tag, msg);
}

void ControlCore::injectDeviceMessage(const QString &tag, int CTL, int devIndex)
{
    MessageCtl msg;
    msg.CTL = qint16(CTL);
    msg.devIndex = devIndex;
    onMessageHandle(tag, msg);
}
