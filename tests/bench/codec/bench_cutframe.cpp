#include <benchmark/benchmark.h>

#include "alldata.h"
#include "framefeed.h"

namespace {

QByteArray frame(const char *head, quint8 seq, const QByteArray &payload)
{
    SendPack pack;
    AllData::packFrame(pack, payload);
    QByteArray f = pack.frame;
    f.replace(0, 3, QByteArray(head, 3));
    f[3] = char(seq);
    return f;
}

// What the serial line carries while levels stream: level reports (F5 and
// six values) and, between them, the replies to heartbeats and edits and
// now and then a device frame that wants an acknowledgement.
QByteArray levelStream()
{
    const QByteArray id = QByteArray::fromHex("0102030405060708090A0B0C");
    QByteArray stream;
    for (int k = 0; stream.size() < 256 * 1024; ++k) {
        const char v = char(k & 0x7F);
        stream += frame("\xAD\x21\x56", 0, id + QByteArray("\xF5", 1) + QByteArray(6, v));
        if (k % 4 == 0)
            stream += frame("\xFD\x32\xE2", quint8(k % 201 + 1), id + QByteArray("\xF1\xF2\x7F", 3));
        if (k % 16 == 0)
            stream += frame("\xAD\x21\x56", quint8(k % 201 + 1), id + QByteArray("\xFB\x01", 2) + QByteArray(10, 'A'));
    }
    return stream;
}

// Bytes arrive in reads as the serial port delivers them; the manager hands
// each read to the cutter in pieces and cuts after each piece until the
// cutter has nothing more. The cost per byte must not grow with the read.
void BM_CutFrame(benchmark::State &state)
{
    const QByteArray stream = levelStream();
    const int chunk = int(state.range(0));
    QByteArray buffer, check, payload, reply;
    qint64 payloads = 0;
    auto cutOnce = [&] {
        check.clear();
        payload.clear();
        reply.clear();
        if (!AllData::cutFrame(buffer, check, payload, reply))
            return false;
        payloads += !payload.isEmpty();
        return true;
    };
    for (auto _ : state) {
        for (int pos = 0; pos < stream.size(); pos += chunk)
            FrameFeed::feed(buffer, stream.constData() + pos, qMin(chunk, stream.size() - pos), cutOnce);
        buffer.clear();
    }
    benchmark::DoNotOptimize(payloads);
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(BM_CutFrame)->Arg(1)->Arg(32)->Arg(256)->Arg(4096)->Arg(65536);

} // namespace
