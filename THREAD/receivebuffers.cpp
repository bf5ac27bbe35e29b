#include "receivebuffers.h"

#include "framefeed.h"
#include "framelayout.h"
#include "logging.h"

void ReceiveBuffers::trim(QByteArray &buffer)
{
    const int head = Frame::firstHead(buffer);
    if (head > 0) {
        buffer.remove(0, head);   // nothing in front of a head can start a frame
        return;
    }
    if (head == 0)
        return;
    // No head: keep only a tail that may still grow into one.
    int keep = 0;
    for (const QByteArray &h : {Frame::requestHead(), Frame::replyHead()}) {
        if (buffer.endsWith(h.left(2)))
            keep = qMax(keep, 2);
        else if (buffer.endsWith(h.left(1)))
            keep = qMax(keep, 1);
    }
    buffer = buffer.right(keep);
}

void ReceiveBuffers::received(const QString &endpoint, const QByteArray &data, Cutter cutter, const OnCut &onCut)
{
    QByteArray buffer = m_buffers.value(endpoint);
    if (buffer.isEmpty() && data.isEmpty())
        return;
    Cut cut;
    auto cutOnce = [&] {
        cut.check.clear();
        cut.payload.clear();
        cut.reply.clear();
        qCDebug(lcFrames) << "buffer" << buffer.toHex(' ');
        const bool more = cutter(buffer, cut.check, cut.payload, cut.reply);
        qCDebug(lcFrames) << "测试校验数据" << cut.payload.toHex(' ') << cut.check.toHex(' ') << cut.reply.toHex(' ')
                          << buffer.toHex(' ');
        if (more)
            onCut(cut);
        return more;
    };
    // A large read is cut in pieces: a cut costs as much as the buffer is long.
    FrameFeed::feed(buffer, data.constData(), data.size(), cutOnce);
    for (;;) {
        trim(buffer);
        if (buffer.size() <= Cap)
            break;
        // Stuck behind a head whose frame can never complete: skip it.
        const int next = Frame::firstHead(buffer, 1);
        qCWarning(lcComm) << "receive buffer over its cap, dropping" << (next < 0 ? buffer.size() : next) << "bytes";
        buffer = next < 0 ? QByteArray() : buffer.mid(next);
        while (cutOnce()) {
        }
    }
    if (buffer.isEmpty())
        m_buffers.remove(endpoint);
    else
        m_buffers.insert(endpoint, buffer);
}
