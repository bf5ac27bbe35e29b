#include "alldata.h"
#include "framecutting.h"
#include "fuzzentries.h"

namespace {

const QByteArray ReplyHead("\xFD\x32\xE2", 3);

bool isHeadByte(uchar b)
{
    return b == 0xAD || b == 0xFD;
}

// One call of the cutter with the caller's contract checked around it.
bool checkedCut(QByteArray &buffer, FrameCutting::Cut &cut)
{
    const QByteArray before = buffer;
    cut = FrameCutting::Cut();
    const bool result = AllData::cutFrame(buffer, cut.check, cut.payload, cut.reply);
    if (!result) {
        FUZZ_CHECK(buffer == before);
        FUZZ_CHECK(cut.isEmpty());
        return false;
    }
    FUZZ_CHECK(buffer.size() <= before.size() - 3);
    if (!cut.check.isEmpty()) {
        FUZZ_CHECK(cut.check.size() == 4 && cut.check.startsWith(ReplyHead));
        FUZZ_CHECK(cut.reply.isEmpty());
    }
    if (!cut.reply.isEmpty()) {
        FUZZ_CHECK(cut.reply.startsWith(ReplyHead) && cut.reply.endsWith(QByteArray(2, '\0')));
        FUZZ_CHECK(cut.reply.size() >= 8 && cut.reply.size() <= 20);
        FUZZ_CHECK(uchar(cut.reply.at(3)) != 0);
        FUZZ_CHECK((uchar(cut.reply.at(4)) << 8 | uchar(cut.reply.at(5))) == cut.reply.size() - 6);
    }
    FUZZ_CHECK(cut.payload.isEmpty() || cut.payload.size() <= before.size() - 7);
    return true;
}

} // namespace

// Any bytes, fed in chunks whose size the first byte picks: every call keeps
// the cutter's contract with the communication manager.
void fuzzCutFrameRaw(const QByteArray &input)
{
    if (input.isEmpty())
        return;
    const int chunk = uchar(input.at(0)) % 64 + 1;
    const QByteArray stream = input.mid(1);
    QByteArray buffer;
    FrameCutting::Cut cut;
    for (int pos = 0; pos < stream.size(); pos += chunk) {
        buffer.append(stream.mid(pos, chunk));
        while (checkedCut(buffer, cut)) {
        }
    }
}

// A stream of well-formed frames, replies and stray bytes built from the
// input. Head bytes (AD, FD) occur only where a frame starts, so the stream
// has exactly one correct cutting: whole, in chunks and byte by byte must
// all give the frames that were put in, in order within each kind, and
// leave exactly the stray bytes.
void fuzzCutFrameStream(const QByteArray &input)
{
    QByteArray stream;
    QByteArray strays;
    FrameCutting::Sorted expected;

    auto clean = [](QByteArray bytes) {
        for (char &c : bytes) {
            if (isHeadByte(uchar(c)))
                c = char(uchar(c) ^ 0x01);
        }
        return bytes;
    };
    auto frame = [&](const char *head, quint8 seq, QByteArray payload) {
        payload = clean(payload);
        if (isHeadByte(uchar(payload.size() + 1)))
            payload.append('\x01');
        quint8 sum = 0;
        for (char c : payload)
            sum += uchar(c);
        // The check byte must not be a head byte either: nudge the first byte.
        while (!payload.isEmpty() && (isHeadByte(sum) || isHeadByte(uchar(payload.at(0))))) {
            payload[0] = char(uchar(payload.at(0)) + 1);
            sum += 1;
        }
        QByteArray f(head, 3);
        f.append(char(seq));
        f.append(char((payload.size() + 1) >> 8));
        f.append(char(payload.size() + 1));
        f.append(payload);
        f.append(char(sum));
        return qMakePair(f, payload);
    };

    int pos = 0;
    while (pos + 2 <= input.size()) {
        const uchar kind = uchar(input.at(pos)) % 6;
        const int length = uchar(input.at(pos + 1));
        const QByteArray data = input.mid(pos + 2, length);
        pos += 2 + length;
        const quint8 seq = quint8(data.isEmpty() ? 0 : uchar(data.at(0)) % 202);
        switch (kind) {
        case 0:    // device frame (a level report: id, command, values)
        case 1: {  // device frame with a sequence number: acknowledged
            const QByteArray id = clean(data.left(12).leftJustified(12, '\x11'));
            const auto built = frame("\xAD\x21\x56", kind == 1 ? seq : 0, id + data.mid(12));
            stream += built.first;
            QByteArray ack;
            if (kind == 1 && seq != 0) {
                ack = ReplyHead + char(seq) + QByteArray("\x00\x0E", 2) + built.second.left(12) + QByteArray(2, '\0');
            }
            expected.frames.append({built.second, ack});
            break;
        }
        case 2: {  // reply with data
            const auto built = frame("\xFD\x32\xE2", seq, data.mid(1));
            stream += built.first;
            expected.replies.append({ReplyHead + char(seq), built.second});
            break;
        }
        case 3:  // reply without data
            stream += ReplyHead + char(seq) + QByteArray(2, '\0');
            expected.replies.append({ReplyHead + char(seq), QByteArray()});
            break;
        case 4:  // device frame without length: consumed, nothing reported
            stream += QByteArray("\xAD\x21\x56", 3) + char(seq) + QByteArray(2, '\0');
            break;
        default:  // stray bytes
            stream += clean(data);
            strays += clean(data);
            break;
        }
    }

    QByteArray whole = stream;
    const FrameCutting::Sorted got = FrameCutting::sorted(FrameCutting::cutAll(whole));
    FUZZ_CHECK(got.replies == expected.replies);
    FUZZ_CHECK(got.frames == expected.frames);
    FUZZ_CHECK(whole == strays);
    const int chunk = input.isEmpty() ? 1 : uchar(input.at(input.size() - 1)) % 32 + 1;
    for (int size : {1, chunk}) {
        QByteArray rest;
        const FrameCutting::Sorted pieces = FrameCutting::sorted(FrameCutting::cutInChunks(stream, size, rest));
        FUZZ_CHECK(pieces.replies == expected.replies);
        FUZZ_CHECK(pieces.frames == expected.frames);
        FUZZ_CHECK(rest == strays);
    }
}
