#include "alldata.h"

#include <cstring>

#include "framelayout.h"
#include "logging.h"

namespace {

using Frame::findHead;
using Frame::ReplyHead;
using Frame::RequestHead;
constexpr int HeadSize = Frame::HeaderSize;

int lengthAt(const QByteArray &buffer, int p)
{
    return (uchar(buffer.at(p + Frame::LengthAt)) << 8) | uchar(buffer.at(p + Frame::LengthAt + 1));
}

quint8 sumOf(const char *data, int n)
{
    quint32 sum = 0;
    for (int k = 0; k < n; ++k)
        sum += uchar(data[k]);
    return quint8(sum);
}

QByteArray checkBytes(quint8 sequence)
{
    QByteArray check = Frame::replyHead();
    check.append(char(sequence));
    return check;
}

void frameInto(SendPack &pack, quint8 sequence, const QByteArray &payload)
{
    const int length = payload.size() + 1;
    QByteArray frame;
    frame.reserve(HeadSize + length);
    frame.append(RequestHead, Frame::HeadSize);
    frame.append(char(sequence));
    frame.append(char(length >> 8));
    frame.append(char(length));
    frame.append(payload);
    frame.append(char(sumOf(payload.constData(), payload.size())));
    pack.frame = frame;
    pack.check = checkBytes(sequence);
}

bool fits(SendPack &pack, const QByteArray &payload)
{
    if (payload.size() <= Frame::MaxPayload)
        return true;
    // The 16-bit length would wrap and the device would read garbage.
    qCWarning(lcData) << "payload of" << payload.size() << "bytes does not fit a frame; not sent";
    pack.frame.clear();
    pack.check.clear();
    return false;
}

void dumpCut(const QByteArray &before, const QByteArray &check, const QByteArray &payload,
             const QByteArray &reply, bool result)
{
    qCDebug(lcFrames).noquote() << "cut" << before.size() << "bytes:" << before.toHex(' ') << "->" << result
                                << "check" << check.toHex(' ') << "payload" << payload.toHex(' ')
                                << "reply" << reply.toHex(' ');
}

// Not a frame dump: a line per frame lost on the line, which the request's
// retry or the device's repetition has to make good.
void dropBadSum(const char *kind, quint8 sequence, int length)
{
    qCInfo(lcData) << kind << "with sequence" << sequence << "and" << length - 1
                   << "payload bytes has a wrong sum; dropped";
}

// True when the buffer holds only the start of the frame at its front and no
// byte after that head could begin another head, so that the searches below
// would find nothing to cut: the case of every byte of a frame that trickles
// in, answered without them.
bool waitsForMore(const QByteArray &buffer)
{
    const int size = buffer.size();
    if (size < HeadSize)
        return true;  // neither kind of frame can be cut before its six head bytes
    const char *data = buffer.constData();
    if (std::memcmp(data, ReplyHead, Frame::HeadSize) != 0 && std::memcmp(data, RequestHead, Frame::HeadSize) != 0)
        return false;
    const int length = lengthAt(buffer, 0);
    if (length == 0 || size - HeadSize >= length)
        return false;
    const char *rest = data + Frame::HeadSize;
    const size_t restSize = size_t(size - Frame::HeadSize);
    return !std::memchr(rest, ReplyHead[0], restSize) && !std::memchr(rest, RequestHead[0], restSize);
}

bool cutReply(QByteArray &buffer, int p, QByteArray &check, QByteArray &payload)
{
    const int length = lengthAt(buffer, p);
    if (length == 0) {
        check = buffer.mid(p, Frame::HeadSize + 1);
        buffer.remove(p, HeadSize);
        return true;
    }
    if (buffer.size() - (p + HeadSize) < length) {
        if (findHead(buffer, ReplyHead, p + Frame::HeadSize) >= 0) {
            buffer.remove(p, Frame::HeadSize);  // a stale head in front of a newer reply
            return true;
        }
        return false;
    }
    const char *data = buffer.constData() + p + HeadSize;
    if (sumOf(data, length - 1) == quint8(data[length - 1])) {
        check = buffer.mid(p, Frame::HeadSize + 1);
        payload = QByteArray(data, length - 1);
    } else {
        dropBadSum("reply", quint8(buffer.at(p + Frame::SequenceAt)), length);
    }
    buffer.remove(p, HeadSize + length);
    return true;
}

bool cutDeviceFrame(QByteArray &buffer, QByteArray &payload, QByteArray &reply)
{
    const int p = findHead(buffer, RequestHead, 0);
    if (p < 0 || buffer.size() - p < HeadSize)
        return false;
    const quint8 sequence = quint8(buffer.at(p + Frame::SequenceAt));
    const int length = lengthAt(buffer, p);
    if (length == 0) {
        buffer.remove(p, HeadSize);
        return true;
    }
    if (buffer.size() - (p + HeadSize) < length) {
        if (findHead(buffer, RequestHead, p + Frame::HeadSize) >= 0) {
            buffer.remove(p, Frame::HeadSize);
            return true;
        }
        return false;
    }
    const char *data = buffer.constData() + p + HeadSize;
    if (sumOf(data, length - 1) != quint8(data[length - 1])) {
        dropBadSum("device frame", sequence, length);
        buffer.remove(p, HeadSize + length);
        return true;
    }
    if (sequence != 0) {
        // The id is the twelve bytes behind the head, fewer at the buffer's end.
        const int idSize = qMin(Frame::IdSize, buffer.size() - (p + HeadSize));
        reply.reserve(HeadSize + idSize + 2);
        reply.append(ReplyHead, Frame::HeadSize);
        reply.append(char(sequence));
        reply.append(char((idSize + 2) >> 8));
        reply.append(char(idSize + 2));
        reply.append(data, idSize);
        reply.append('\0');
        reply.append('\0');
    }
    payload = QByteArray(data, length - 1);
    buffer.remove(p, HeadSize + length);
    return true;
}

} // namespace

int AllData::nextSequence()
{
    quint8 current = sequence.load();
    quint8 next;
    do {
        next = current > 200 ? 1 : quint8(current + 1);
    } while (!sequence.compare_exchange_weak(current, next));
    return next;
}

bool AllData::packFrame(SendPack &pack, const QByteArray &payload)
{
    if (!fits(pack, payload))
        return false;
    frameInto(pack, pack.needAck ? quint8(nextSequence()) : 0, payload);
    return true;
}

bool AllData::packCommand(SendPack &pack, int code, const MessageCtl &msg, int sub)
{
    // The checked form: an empty address alone is still a payload.
    QByteArray payload;
    if (!encodeCommand(code, msg, sub, payload)) {
        // The encoder refused the message (and said why).
        pack.frame.clear();
        pack.check.clear();
        return false;
    }
    if (!fits(pack, payload))
        return false;
    frameInto(pack, quint8(nextSequence()), payload);
    return true;
}

bool AllData::cutFrame(QByteArray &buffer, QByteArray &check, QByteArray &payload, QByteArray &reply)
{
    const bool dump = lcFrames().isDebugEnabled();
    if (!dump && waitsForMore(buffer))
        return false;
    const QByteArray before = dump ? buffer : QByteArray();
    bool result;

    // A reply is always looked for first, so one behind a device frame is
    // still matched with the request in flight at once.
    const int p = findHead(buffer, ReplyHead, 0);
    if (p >= 0 && buffer.size() - p >= HeadSize)
        result = cutReply(buffer, p, check, payload);
    else
        result = cutDeviceFrame(buffer, payload, reply);

    if (dump)
        dumpCut(before, check, payload, reply, result);
    return result;
}
