#include <benchmark/benchmark.h>

#include "alldata.h"

namespace {

void prepareImage()
{
    AllData::currentDevice = 1;
    SendType connected;
    connected.devId = QByteArray::fromHex("0102030405060708090A0B0C");
    connected.devIndex = 1;
    AllData::connectedDevice = connected;
    AllData::applyStartValues(AllData::deviceTable[1]);
}

MessageCtl message(int ctl, quint8 type, quint8 index, int refer)
{
    MessageCtl msg;
    msg.CTL = qint16(ctl);
    msg.chType.type = type;
    msg.chType.index = index;
    msg.refer = refer;
    msg.devIndex = 1;
    return msg;
}

// The edits an operator makes most: volume, mute, EQ band, cut, gate,
// compressor, delay and phase, mixed over the four channels.
void BM_EncodeCommand(benchmark::State &state)
{
    prepareImage();
    struct Call
    {
        int code;
        MessageCtl msg;
        int sub;
    };
    const Call calls[] = {
        {2, message(2, 0x01, 0, 0), 0},      {3, message(3, 0x00, 1, 0), 0},
        {26, message(26, 0x00, 0, 3), 26},   {26, message(33, 0x01, 1, 0), 33},
        {42, message(42, 0x00, 0, 1), 1},    {40, message(40, 0x01, 0, 5), 5},
        {43, message(43, 0x01, 1, 0), 0},    {47, message(47, 0x00, 1, 0), 0},
    };
    qint64 bytes = 0;
    for (auto _ : state) {
        for (const Call &c : calls) {
            const QByteArray payload = AllData::encodeCommand(c.code, c.msg, c.sub);
            bytes += payload.size();
            benchmark::DoNotOptimize(payload.constData());
        }
    }
    state.SetItemsProcessed(state.iterations() * qint64(sizeof calls / sizeof calls[0]));
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_EncodeCommand);

// One read-all reply (500 bytes after id, F2 and 00) into a device slot.
void BM_DecodeDeviceData(benchmark::State &state)
{
    prepareImage();
    QByteArray block(500, '\0');
    for (int k = 0; k < block.size(); ++k)
        block[k] = char((k * 7) & 0x7F);
    for (auto _ : state) {
        QByteArray copy = block;  // the decoder takes the block by reference
        benchmark::DoNotOptimize(AllData::decodeDeviceData(copy, 2));
    }
    state.SetBytesProcessed(state.iterations() * block.size());
}
BENCHMARK(BM_DecodeDeviceData);

} // namespace
