// The communication manager's receive path (ReceiveBuffers), fed reads on
// several endpoints as the transports deliver them.
#include <QList>
#include <QVector>

#include "alldata.h"
#include "framecutting.h"
#include "fuzzentries.h"
#include "receivebuffers.h"

namespace {

const QString Endpoints[4] = {QStringLiteral("SERIAL_PORT:/dev/ttyUSB0"), QStringLiteral("SERIAL_PORT:/dev/ttyUSB1"),
                              QStringLiteral("UDP_SOCKET:127.0.0.1"), QStringLiteral("USB_PORT")};
// Bytes read in one run: past the cap reaches its skip, more only slows the run.
constexpr int MaxBytes = ReceiveBuffers::Cap + 8192;

bool isHeadByte(quint8 b)
{
    return b == 0xAD || b == 0xFD;
}

quint8 sumOf(const QByteArray &bytes)
{
    quint8 sum = 0;
    for (char c : bytes)
        sum += quint8(c);
    return sum;
}

// One endpoint's bytes: its reads, the frames built into them, and whether
// they hold nothing but those frames and strays without head bytes, so that
// the stream has one correct cutting.
struct Stream
{
    QByteArray pending;            // built bytes not read yet
    QList<QByteArray> reads;
    QByteArray all;                // everything read, in order
    FrameCutting::Sorted expected; // the frames built
    bool literal = false;          // a read of bytes as they came in the input
    bool lost = false;             // built bytes left unread (the run's byte limit)
};

// A frame whose sequence, length, data and sum hold no head byte; a device
// frame carries at least the 12-byte id, so its acknowledgement is its own.
QByteArray buildFrame(bool reply, quint8 seq, int length, quint8 seed, FrameCutting::Sorted &expected)
{
    if (isHeadByte(seq))
        seq ^= 1;
    if (!reply)
        length = qMax(length, 12);
    // A pattern below both head bytes, repeated.
    char pattern[64];
    for (int k = 0; k < 64; ++k)
        pattern[k] = char((seed + k * 7) % 0xAB);
    QByteArray data;
    data.reserve(length + 256);
    while (data.size() + 64 <= length)
        data.append(pattern, 64);
    data.append(pattern, length - data.size());
    while (isHeadByte(quint8((data.size() + 1) >> 8)) || isHeadByte(quint8(data.size() + 1)))
        data.append('\x01');
    // The first byte moves the sum off a head byte (both move together).
    quint8 sum = sumOf(data);
    if (!data.isEmpty()) {
        quint8 first = quint8(data.at(0));
        while (isHeadByte(sum) || isHeadByte(first)) {
            ++first;
            ++sum;
        }
        data[0] = char(first);
    }
    QByteArray frame(reply ? "\xFD\x32\xE2" : "\xAD\x21\x56", 3);
    frame.append(char(seq));
    if (reply && data.isEmpty()) {
        frame.append(QByteArray(2, '\0'));   // a reply without data
        expected.replies.append({frame.left(4), QByteArray()});
        return frame;
    }
    frame.append(char((data.size() + 1) >> 8));
    frame.append(char(data.size() + 1));
    frame.append(data);
    frame.append(char(sum));
    if (reply) {
        expected.replies.append({frame.left(4), data});
    } else {
        QByteArray ack;
        if (seq != 0)
            ack = QByteArray("\xFD\x32\xE2", 3) + char(seq) + QByteArray("\x00\x0E", 2) + data.left(12) + QByteArray(2, '\0');
        expected.frames.append({data, ack});
    }
    return frame;
}

using Cuts = QVector<FrameCutting::Cut>;

Cuts feedAll(ReceiveBuffers &buffers, const QString &endpoint, const QByteArray &data)
{
    Cuts cuts;
    buffers.received(endpoint, data, &AllData::cutFrame, [&cuts](const ReceiveBuffers::Cut &cut) {
        cuts.append({cut.check, cut.payload, cut.reply});
    });
    return cuts;
}

bool sameCuts(const Cuts &a, const Cuts &b)
{
    if (a.size() != b.size())
        return false;
    for (int k = 0; k < a.size(); ++k) {
        if (a.at(k).check != b.at(k).check || a.at(k).payload != b.at(k).payload || a.at(k).reply != b.at(k).reply)
            return false;
    }
    return true;
}

// What a read leaves: within the cap, trimmed, and nothing more to cut.
void checkLeft(const ReceiveBuffers &buffers, const QString &endpoint)
{
    const QByteArray left = buffers.buffered(endpoint);
    FUZZ_CHECK(left.size() <= ReceiveBuffers::Cap);
    QByteArray trimmed = left;
    ReceiveBuffers::trim(trimmed);
    FUZZ_CHECK(trimmed == left);
    QByteArray copy = left;
    QByteArray check, payload, reply;
    FUZZ_CHECK(!AllData::cutFrame(copy, check, payload, reply));
}

} // namespace

// Steps, each a byte whose bits 0-1 pick the endpoint and bits 2-4 the kind:
// 0 a read of the next n bytes (n one byte), 1 the same with a two-byte n,
// 2 a read of n (two bytes) copies of one byte, 3 an empty read, 4 a device
// frame and 5 a reply built whole (sequence; two length bytes: 4 x the first
// below F0, else up to 65,520; a seed for the data) and kept for the
// endpoint, 6 a read of the next n (two bytes; 0 all) kept bytes, 7 n stray
// bytes (one byte; head bytes among them changed) kept. What is kept is read
// at the end.
//
// After every read the endpoint's buffer is within the cap, trimmed and cut
// as far as it goes; each endpoint cuts what it would cut alone; an endpoint
// read only from built frames and strays cuts exactly those frames, as the
// whole stream cut at once does, and keeps nothing.
void fuzzReceiveBuffers(const QByteArray &input)
{
    Stream streams[4];
    ReceiveBuffers buffers;
    Cuts cuts[4];
    int total = 0;
    auto read = [&](int e, const QByteArray &data) {
        if (total + data.size() > MaxBytes) {
            streams[e].lost = true;
            return;
        }
        total += data.size();
        streams[e].reads.append(data);
        streams[e].all += data;
        cuts[e] += feedAll(buffers, Endpoints[e], data);
        checkLeft(buffers, Endpoints[e]);   // the others did not move
    };

    int pos = 0;
    auto byteAt = [&](int k) { return k < input.size() ? quint8(input.at(k)) : quint8(0); };
    while (pos < input.size()) {
        const quint8 op = byteAt(pos++);
        const int e = op & 3;
        Stream &s = streams[e];
        switch ((op >> 2) & 7) {
        case 0: {
            const int n = byteAt(pos++);
            s.literal = true;
            read(e, input.mid(pos, n));
            pos += n;
            break;
        }
        case 1: {
            const int n = byteAt(pos) << 8 | byteAt(pos + 1);
            pos += 2;
            s.literal = true;
            read(e, input.mid(pos, n));
            pos += n;
            break;
        }
        case 2: {
            const int n = byteAt(pos) << 8 | byteAt(pos + 1);
            const char fill = char(byteAt(pos + 2));
            pos += 3;
            s.literal = true;
            if (total + n <= MaxBytes)
                read(e, QByteArray(n, fill));
            break;
        }
        case 3:
            read(e, QByteArray());
            break;
        case 4:
        case 5: {
            const quint8 seq = byteAt(pos);
            // Mostly short data; from F0 on, up to what a frame holds.
            const quint8 size = byteAt(pos + 1);
            const int length = size < 0xF0 ? size * 4 + (byteAt(pos + 2) & 3) : (size & 0x0F) << 12 | byteAt(pos + 2) << 4;
            const quint8 seed = byteAt(pos + 3);
            pos += 4;
            if (s.pending.size() + length > MaxBytes) {
                s.lost = true;
                break;
            }
            s.pending += buildFrame(((op >> 2) & 7) == 5, seq, length, seed, s.expected);
            break;
        }
        case 6: {
            const int n = byteAt(pos) << 8 | byteAt(pos + 1);
            pos += 2;
            const QByteArray data = n == 0 ? s.pending : s.pending.left(n);
            s.pending.remove(0, data.size());
            read(e, data);
            break;
        }
        default: {
            const int n = byteAt(pos++);
            QByteArray strays = input.mid(pos, n);
            pos += n;
            for (char &c : strays) {
                if (isHeadByte(quint8(c)))
                    c = char(quint8(c) ^ 1);
            }
            s.pending += strays;
            break;
        }
        }
    }
    for (int e = 0; e < 4; ++e) {
        if (!streams[e].pending.isEmpty()) {
            const QByteArray rest = streams[e].pending;
            streams[e].pending.clear();
            read(e, rest);
        }
    }

    int used = 0;
    for (const Stream &s : streams)
        used += !s.reads.isEmpty();
    for (int e = 0; e < 4; ++e) {
        const Stream &s = streams[e];
        // Alone, the endpoint's reads give the same cuts and leave the same.
        if (used > 1 && !s.reads.isEmpty()) {
            ReceiveBuffers alone;
            Cuts own;
            for (const QByteArray &data : s.reads)
                own += feedAll(alone, Endpoints[e], data);
            FUZZ_CHECK(sameCuts(own, cuts[e]));
            FUZZ_CHECK(alone.buffered(Endpoints[e]) == buffers.buffered(Endpoints[e]));
        }

        // Built frames and strays read whole: one correct cutting.
        if (s.literal || s.lost)
            continue;
        const FrameCutting::Sorted got = FrameCutting::sorted(cuts[e].toList());
        FUZZ_CHECK(got.replies == s.expected.replies);
        FUZZ_CHECK(got.frames == s.expected.frames);
        QByteArray whole = s.all;
        const FrameCutting::Sorted once = FrameCutting::sorted(FrameCutting::cutAll(whole));
        FUZZ_CHECK(once.replies == got.replies);
        FUZZ_CHECK(once.frames == got.frames);
        FUZZ_CHECK(buffers.buffered(Endpoints[e]).isEmpty());
    }
}
