/*
 * Builds and parses the boot loader's bytes without any port. command() assembles both start
 * commands with a sum over the bytes after the length byte, and dataFrame() and endFrame() number
 * the frames of the data phase. takeReply() uses replyAt() to scan the received bytes and cuts off
 * whole replies for the phase the session is in. imageUsable() checks the image and readImage()
 * reads it whole, checking it once more after opening.
 */
#include "uploadprotocol.h"

#include <QFile>
#include <QFileInfo>

namespace UploadProtocol {

namespace {

quint8 sum(const QByteArray &bytes, int from)
{
    // The sum runs in an unsigned int and is cut to 8 bits only at the end, which equals adding
    // modulo 256; a `from` at or past the end gives 0.
    unsigned s = 0;
    for (int i = from; i < bytes.size(); ++i)
        s += quint8(bytes.at(i));
    return quint8(s);
}

QByteArray command(const QByteArray &id, const char (&tail)[4])
{
    QByteArray out = QByteArray::fromHex("99553800");
    // L counts the bytes after it: 4 without id (three tail bytes and the sum), or 12 id bytes
    // plus those 4, giving 16.
    out.append(char(id.isEmpty() ? 4 : IdSize + 4));
    if (!id.isEmpty())
        out.append(id.left(IdSize).leftJustified(IdSize, '\0'));
    out.append(tail, 3);
    // Index 5 is the first byte after L, so the sum covers the id and the tail but not the fixed
    // head or L itself.
    out.append(char(sum(out, 5)));
    return out;
}

} // namespace

QByteArray startReplyHead()
{
    return QByteArray::fromHex("99557f");
}

QByteArray acknowledgementHead()
{
    return QByteArray::fromHex("0101");
}

QByteArray startCommand(const QByteArray &id)
{
    return command(id, "\x7f\x01\x7f");
}

QByteArray secondCommand(const QByteArray &id)
{
    return command(id, "\x7f\xff\x01");
}

QByteArray dataFrame(int sequence, const QByteArray &block)
{
    QByteArray out = acknowledgementHead();
    out.append(char(sequence));
    out.append(char(block.size()));
    out.append(block);
    // Negating the sum of everything so far makes the whole frame add to 0 modulo 256; for
    // example, bytes summing to 0x37 get 0xC9.
    out.append(char(-sum(out, 0)));
    return out;
}

QByteArray endFrame(int sequence, quint8 endByte)
{
    QByteArray out = acknowledgementHead();
    out.append(char(sequence));
    out.append('\0');
    out.append(char(endByte));
    return out;
}

quint8 acknowledgementCheck(int sequence, quint8 a)
{
    // For example, s=3 and a=0x10 give t=21 and c=235; s=200 and a=100 give t=302, past 256, so
    // c=255; t of exactly 256 gives 0.
    const int t = sequence + a + 2;
    return t <= 256 ? quint8(256 - t) : quint8(255);
}

namespace {

// How many bytes at `at` are a beginning of a reply of the phase: the
// reply's size when it is whole, fewer when the bytes end early, 0 when they
// cannot begin one.
int replyAt(const QByteArray &bytes, int at, int sequence)
{
    static const QByteArray startHead = startReplyHead();
    static const QByteArray ackHead = acknowledgementHead();
    const QByteArray &head = sequence == 0 ? startHead : ackHead;
    const int size = sequence == 0 ? StartReplySize : AcknowledgementSize;
    const int available = qMin(size, bytes.size() - at);
    // Only the head bytes that have arrived are compared, so a head cut short that matches so far
    // still counts as a possible beginning.
    for (int k = 0; k < qMin(available, head.size()); ++k) {
        if (bytes.at(at + k) != head.at(k))
            return 0;
    }
    // A start reply is taken on its head alone, and takeReply() judges its fourth byte; a partial
    // reply returns its available count, so it stays pending.
    if (available < size || sequence == 0)
        return available;
    const quint8 check = acknowledgementCheck(quint8(bytes.at(at + 2)), quint8(bytes.at(at + 3)));
    // A wrong check returns 0, so the scan in takeReply() moves on by one byte and can still find
    // a reply that begins inside these five.
    return quint8(bytes.at(at + 4)) == check ? size : 0;
}

} // namespace

Reply takeReply(QByteArray &pending, int sequence, int previous)
{
    const int size = sequence == 0 ? StartReplySize : AcknowledgementSize;
    int at = 0;
    int length = 0;
    // `at` stops at the first possible beginning, or at pending.size() when there is none.
    while (at < pending.size() && (length = replyAt(pending, at, sequence)) == 0)
        ++at;
    pending.remove(0, at);
    Reply reply;
    // A length below `size` covers both no beginning at all (0) and a beginning not yet whole.
    if (length < size)
        return reply;
    if (sequence == 0) {
        const quint8 step = quint8(pending.at(3));
        reply.kind = step == 0x01 ? Reply::SecondStep : step == 0xFF ? Reply::Ready : Reply::OtherStart;
    } else {
        reply.sequence = quint8(pending.at(2));
        reply.check = quint8(pending.at(4));
        // `previous` of -1 never equals a byte value, so no reply is a Duplicate before the first
        // acknowledgement.
        reply.kind = reply.sequence == sequence   ? Reply::Acknowledgement
                     : reply.sequence == previous ? Reply::Duplicate
                                                  : Reply::OtherFrame;
    }
    pending.remove(0, size);
    return reply;
}

int progressPercent(qint64 total, qint64 remaining)
{
    if (total <= 0)
        return 100;
    // Integer division rounds down, so 100 comes only when nothing remains; for example, total 300
    // with 172 remaining gives 42.
    return int((total - remaining) * 100 / total);
}

bool imageUsable(const QString &path, bool emptyAllowed)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || !info.isReadable())
        return false;
    return info.size() <= MaxImageSize && (emptyAllowed || info.size() > 0);
}

bool readImage(const QString &path, bool emptyAllowed, QByteArray &image)
{
    image.clear();
    if (!imageUsable(path, emptyAllowed))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The file may have changed since the check.
    const qint64 size = file.size();
    // Repeats the size limits on the opened file, since it may differ from the one imageUsable()
    // saw.
    if (size > MaxImageSize || (size == 0 && !emptyAllowed))
        return false;
    QByteArray content = file.read(size);
    // On a short read `image` stays empty, because it was cleared on entry.
    if (content.size() != size)
        return false;
    image = content;
    return true;
}

} // namespace UploadProtocol
