#include "hlsenddatahandle.h"

#include <QCoreApplication>
#include <QThread>

#include "alldata.h"
#include "communicationexecute.h"
#include "framelayout.h"
#include "logging.h"

namespace SendQueue {

QList<SendMesStr> sendQueue;
QList<QByteArray> sendQueueKeys;
std::mutex sendQueueMutex;

namespace {

constexpr int kCommand = Frame::CommandAt;
constexpr int kSelector = Frame::DataAt;   // the byte after the command

quint8 byteAt(const QByteArray &frame, int i)
{
    return i < frame.size() ? quint8(frame.at(i)) : 0;
}

} // namespace

int timeoutFor(const QByteArray &frame)
{
    if (frame.size() < kCommand)
        return 1000;
    const quint8 command = byteAt(frame, kCommand);
    if ((command == Wire::Connect || command == Wire::Acknowledgement) && byteAt(frame, kSelector) == Wire::On)
        return 1000;
    if (command == Wire::Handshake)
        return 400;
    if (command == Wire::Heartbeat)
        return 300;
    // The bus scan: FF where the address stands.
    const int address = Frame::AddressAt;
    if (byteAt(frame, address) == 0xFF && byteAt(frame, address + 1) == 0xFF && byteAt(frame, address + 2) == 0xFF)
        return 500;
    return 1000;
}

QByteArray keyFor(const QByteArray &frame)
{
    // A frame without a command byte has nothing to compare.
    if (frame.size() < kSelector + 1)
        return {};
    const quint8 command = byteAt(frame, kCommand);
    const quint8 sub = byteAt(frame, kSelector);
    if (command == Wire::Connect || command == Wire::Heartbeat || command == Wire::Query
        || (command == Wire::Block && byteAt(frame, kCommand - 1) == Wire::FirCoeffRaw))
        return {};
    // Whole records and blocks never replace one another: the preset block,
    // archive and synchronisation records, FIR coefficients.
    if (command == Wire::Block && (sub == 0x00 || sub == Wire::Record || sub == Wire::CustomFir))
        return {};
    if (command == Wire::CustomFir)
        return {};

    int identity;   // bytes after the command byte that name the parameter
    switch (command) {
    case Wire::Eq:              // selector, type, index, and the band for bands
        identity = (sub == 0x06 || sub == 0x08) ? 4 : 3;
        break;
    case Wire::Compressor:
    case Wire::Gate:
    case Wire::Fir:             // selector, type, index
    case Wire::Block:           // channel block and FIR record: sub-kind, type, index
    case Wire::Reset:           // F4 04 t i, F4 21 00, F4 FA
        identity = 3;
        break;
    case Wire::Routing:         // both channels
        identity = 4;
        break;
    case Wire::ChannelCopy:     // both channels
        identity = 5;
        break;
    case Wire::Handshake:
    case Wire::SettingPair:     // the two bytes are values
    case Wire::LinkGroup:       // join (7F) or leave (00) the device-link group
    case Wire::Levels:          // level reports on (7F) or off (00)
        identity = 0;
        break;
    case Wire::DeviceSetting:   // sub-kind
    case Wire::Announcement:    // network settings: sub-kind
    case Wire::PresetName:      // preset number
    case Wire::DeviceName:      // slot
    case Wire::ChannelLink:     // group
        identity = 1;
        break;
    default:                    // channel type and index, or two bytes of the command
        identity = 2;
        break;
    }
    // Never into the sum byte.
    const int end = qMin(kCommand + 1 + identity, frame.size() - 1);
    return Frame::address(frame) + frame.mid(kCommand, end - kCommand);
}

} // namespace SendQueue

using namespace SendQueue;

HLSendDatahandle::HLSendDatahandle(QObject *parent) : QObject(parent)
{
    registerMessageTypes();
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("send queue"));
    moveToThread(m_thread);
    m_thread->start();
}

HLSendDatahandle *HLSendDatahandle::getInstance()
{
    static HLSendDatahandle *instance = [] {
        auto *queue = new HLSendDatahandle;
        CommunicationExecute *manager = CommunicationExecute::getInstance();
        connect(queue, &HLSendDatahandle::sigUpdateWrite, manager, &CommunicationExecute::onUpdateWrite);
        connect(queue, &HLSendDatahandle::sigDeviceWrite, manager, &CommunicationExecute::onDeviceWrite);
        // As for the manager: the queue's thread ends with the application
        // at the latest. Registered after the manager's, so it runs first.
        qAddPostRoutine(&HLSendDatahandle::shutdown);
        return queue;
    }();
    return instance;
}

void HLSendDatahandle::shutdown()
{
    HLSendDatahandle *queue = getInstance();
    if (queue->m_thread->isRunning()) {
        queue->m_thread->quit();
        queue->m_thread->wait();
    }
}

void HLSendDatahandle::onDisposeData(SendType type, SendPack pack)
{
    qCDebug(lcFrames) << "onDisposeData" << pack.frame.toHex(' ');
    SendMesStr message;
    message.type = type;
    message.frame = pack.frame;
    message.check = pack.check;
    message.targets = pack.targets;
    message.needAck = pack.needAck;
    message.timeoutMs = timeoutFor(pack.frame);
    qCDebug(Logging::forFrame(pack.frame, lcComm)) << "needAck" << (pack.needAck ? "true" : "false");
    if (!message.needAck) {
        emit sigDeviceWrite(message);
        return;
    }
    qCDebug(lcFrames) << "测试传输数据" << pack.frame.toHex(' ') << type.portType << type.address;
    queueRequest(message);
}

void HLSendDatahandle::queueRequest(const SendMesStr &message)
{
    const QByteArray key = keyFor(message.frame);
    {
        const std::lock_guard<std::mutex> locker(sendQueueMutex);
        const int found = key.isEmpty() ? -1 : sendQueueKeys.indexOf(key);
        if (found >= 0) {
            sendQueue[found] = message;   // newest value, oldest place in line
        } else {
            sendQueue.append(message);
            sendQueueKeys.append(key);
        }
        if (!key.isEmpty()) {
            qCDebug(lcComm) << "data.mid(18,3):" << key.toHex(' ') << found;
            for (const QByteArray &queued : qAsConst(sendQueueKeys))
                qCDebug(lcFrames) << "queued key" << queued.toHex(' ');
        }
        qCDebug(Logging::forFrame(message.frame, lcComm)) << "replaced" << found << "queued" << sendQueue.size();
    }
    // Emitted without the mutex, so a direct connection can never deadlock.
    emit sigUpdateWrite(0);
}
