#include "hlsenddatahandle.h"

#include <QThread>

#include "communicationexecute.h"
#include "logging.h"

namespace SendQueue {

QList<SendMesStr> sendQueue;
QList<QByteArray> sendQueueKeys;
QMutex sendQueueMutex;

namespace {

// Frame positions: 0-2 head, 3 sequence, 4-5 length, 6-17 address,
// 18 command, 19.. data, last byte the sum.
constexpr int kAddress = 6;
constexpr int kAddressSize = 12;
constexpr int kCommand = 18;

quint8 byteAt(const QByteArray &frame, int i)
{
    return i < frame.size() ? quint8(frame.at(i)) : 0;
}

} // namespace

int timeoutFor(const QByteArray &frame)
{
    if (frame.size() <= 17)
        return 1000;
    const quint8 command = byteAt(frame, kCommand);
    if ((command == 0xF0 || command == 0xF1) && byteAt(frame, 19) == 0x7F)
        return 1000;
    if (command == 0xE5)
        return 400;
    if (command == 0xFA)
        return 300;
    if (byteAt(frame, 6) == 0xFF && byteAt(frame, 7) == 0xFF && byteAt(frame, 8) == 0xFF)
        return 500;
    return 1000;
}

QByteArray keyFor(const QByteArray &frame)
{
    // A frame without a command byte has nothing to compare.
    if (frame.size() < kCommand + 2)
        return {};
    const quint8 command = byteAt(frame, kCommand);
    const quint8 sub = byteAt(frame, 19);
    if (command == 0xF0 || command == 0xFA || command == 0xFF
        || (command == 0xF2 && byteAt(frame, 17) == 0xD0))
        return {};
    // Whole records and blocks never replace one another: the preset block,
    // archive and synchronisation records, FIR coefficients.
    if (command == 0xF2 && (sub == 0x00 || sub == 0xF3 || sub == 0xFE))
        return {};
    if (command == 0xFE)
        return {};

    int identity;   // bytes after the command byte that name the parameter
    switch (command) {
    case 0x04:      // sub-kind, type, index, and the band for bands
        identity = (sub == 0x06 || sub == 0x08) ? 4 : 3;
        break;
    case 0x05:
    case 0x06:
    case 0x0C:      // selector, type, index
    case 0xF2:      // channel block and FIR record: sub-kind, type, index
    case 0xF4:      // F4 04 t i, F4 21 00, F4 FA
        identity = 3;
        break;
    case 0x21:      // both channels
        identity = 4;
        break;
    case 0xF6:      // channel copy: both channels
        identity = 5;
        break;
    case 0xE5:
    case 0xD6:      // the two bytes are values
    case 0xE2:      // join (7F) or leave (00) the device-link group
    case 0xF5:      // level reports on (7F) or off (00)
        identity = 0;
        break;
    case 0x00:      // device setting: sub-kind
    case 0xE3:      // network settings: sub-kind
    case 0xDA:      // preset name: preset number
    case 0xFB:      // device name: slot
    case 0xF9:      // channel link: group
        identity = 1;
        break;
    default:        // channel type and index, or two bytes of the command
        identity = 2;
        break;
    }
    // Never into the sum byte.
    const int end = qMin(kCommand + 1 + identity, frame.size() - 1);
    return frame.mid(kAddress, kAddressSize) + frame.mid(kCommand, end - kCommand);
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
    qCDebug(lcComm) << "needAck" << (pack.needAck ? "true" : "false");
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
        QMutexLocker locker(&sendQueueMutex);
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
        qCDebug(lcComm) << "replaced" << found << "queued" << sendQueue.size();
    }
    // Emitted without the mutex, so a direct connection can never deadlock.
    emit sigUpdateWrite(0);
}
