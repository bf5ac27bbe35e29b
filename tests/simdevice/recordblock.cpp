// Preset-file blocks (F2 00 + block): parameter records, each after the
// marker F0 F1 F2 26, read with this device's own reading of their layouts.
// The records carry no length, so each record's length follows from its
// layout and the next marker must begin right after it: a coefficient
// record may hold the marker's bytes in its data. A block is read whole
// before any record is applied.
#include "protocol.h"

#include <algorithm>

namespace sim {

using namespace layout;

namespace {

constexpr uint8_t kMarker[4] = {0xF0, 0xF1, 0xF2, 0x26};

struct Record
{
    uint8_t kind;
    const uint8_t *data;   // after the kind byte
};

unsigned be16(const uint8_t *p) { return unsigned(p[0] << 8 | p[1]); }

// The channels of a range (module type, first and last index, the indexes
// signed); -1 when an index names no channel. A first index above the last
// names none.
int rangeChannels(const uint8_t *range, int channels[2])
{
    const int first = int8_t(range[1]);
    const int last = int8_t(range[2]);
    int count = 0;
    for (int index = first; index <= last; ++index) {
        const int ch = index >= 0 && index <= 1 ? channelOf(range[0], uint8_t(index)) : -1;
        if (ch < 0)
            return -1;
        channels[count++] = ch;
    }
    return count;
}

// Bytes per channel after a range; 0 for a kind without a range.
size_t partSize(uint8_t kind, const uint8_t *data)
{
    switch (kind) {
    case 0x01: return 2;                           // volume
    case 0x02: case 0x03: case 0x08: case 0x09:    // mute, aux, phase, aux
    case 0x0A: case 0x0B: case 0xD4: return 1;     // aux, aux, input source
    case 0x04: return 7 + 5 * size_t(data[3]);     // after the band count byte
    case 0x05: return 5;                           // compressor
    case 0x06: return 4;                           // noise gate
    case 0x07: return 3;                           // 01, delay
    case 0x0C: return 9;                           // FIR parameters
    default: return 0;
    }
}

// The size of the record at the front of `p` (kind byte included), 0 when
// it cannot be read from the `available` bytes.
size_t recordSize(const uint8_t *p, size_t available)
{
    const uint8_t *d = p + 1;
    const size_t n = available - 1;
    int channels[2];
    size_t size = 0;
    switch (p[0]) {
    case 0xF9:   // group, entry count, then g 00 g 01 when linked
        if (n < 2 || d[0] > 1)
            return 0;
        size = 1 + (d[1] ? 6 : 2);
        break;
    case 0xFE: { // type, index, count, count coefficients
        if (n < 4 || outputOf(d[0], d[1]) < 0 || be16(d + 2) > kMaxCoefficients)
            return 0;
        size = 1 + 4 + 4 * size_t(be16(d + 2));
        break;
    }
    case 0x21: { // input range, output address, a switch per input
        if (n < 5 || d[0] != 0x00 || outputOf(d[3], d[4]) < 0)
            return 0;
        const int count = rangeChannels(d, channels);
        if (count < 0)
            return 0;
        size = 1 + 5 + size_t(count);
        break;
    }
    default: {
        const size_t header = p[0] == 0x04 ? 4 : 3;
        if (n < header)
            return 0;
        const size_t part = partSize(p[0], d);
        const int count = rangeChannels(d, channels);
        if (part == 0 || count < 0)
            return 0;
        size = 1 + header + size_t(count) * part;
        break;
    }
    }
    return size <= available ? size : 0;
}

bool cut(const Bytes &block, std::vector<Record> &records)
{
    size_t at = 0;
    while (at < block.size()) {
        if (block.size() - at < 5 || !std::equal(kMarker, kMarker + 4, block.begin() + long(at)))
            return false;
        at += 4;
        const size_t size = recordSize(&block[at], block.size() - at);
        if (size == 0)
            return false;
        records.push_back({block[at], &block[at + 1]});
        at += size;
    }
    return !records.empty();
}

void applyChannel(Device &dev, uint8_t kind, int ch, const uint8_t *q, unsigned bands)
{
    Bytes &blk = dev.block;
    const bool out = ch >= 2;
    const Channel &l = out ? kOutput : kInput;
    const size_t b = kChannelBase[ch];
    switch (kind) {
    case 0x01: put16(blk, b + l.volume, be16(q)); break;
    case 0x02: put8(blk, b + l.mute, q[0]); break;
    case 0x04:
        put8(blk, b + l.eqPass, q[0]);
        put8(blk, b + l.lowCutType, q[1]);
        put8(blk, b + l.highCutType, q[2]);
        put16(blk, b + l.lowCutFreq, be16(q + 3));
        put16(blk, b + l.highCutFreq, be16(q + 5));
        for (unsigned n = 0; n < bands && int(n) < l.bands; ++n) {
            const uint8_t *band = q + 7 + 5 * n;
            put8(blk, b + l.bandType + n, band[0]);
            put8(blk, b + l.bandGain + n, band[1]);
            put8(blk, b + l.bandQ + n, band[2]);
            put16(blk, b + l.bandFreq + 2 * n, be16(band + 3));
        }
        break;
    case 0x05:   // on, threshold, ratio, attack, release; the block keeps "on" last
        if (out) {
            for (size_t k = 0; k < 4; ++k)
                put8(blk, b + kCompThreshold + k, q[1 + k]);
            put8(blk, b + kCompThreshold + 4, q[0]);
        }
        break;
    case 0x06:
        if (!out) {
            put8(blk, b + kGateOn, q[0]);
            put8(blk, b + kGateThreshold, q[1]);
            put8(blk, b + kGateAttack, q[2]);
            put8(blk, b + kGateRelease, q[3]);
        }
        break;
    case 0x07:   // the first byte is not read; a delay record switches the delay on
        if (out) {
            put16(blk, b + kOutDelay, be16(q + 1));
            put8(blk, b + kOutDelayOn, 1);
        } else {
            put8(blk, b + kInDelay, q[2]);
            put8(blk, b + kInDelayOn, 1);
        }
        break;
    case 0x08: put8(blk, b + (out ? kOutPhase : kInPhase), q[0]); break;
    case 0x0C:
        if (out) {
            put8(blk, b + kFirType, q[0]);   // bit 7: bypass, as in the block
            put16(blk, b + kFirTaps, be16(q + 1));
            put8(blk, b + kFirWindow, q[3]);
            put16(blk, b + kFirFreq1, be16(q + 4));
            put16(blk, b + kFirFreq2, be16(q + 6));
            put8(blk, b + kFirAtten, q[8]);
        }
        break;
    case 0xD4:
        if (!out)
            put8(blk, b + kInSource, q[0]);
        break;
    default:     // aux values: read, not kept
        break;
    }
}

void apply(Device &dev, const Record &r)
{
    const uint8_t *d = r.data;
    int channels[2];
    switch (r.kind) {
    case 0xF9:
        put8(dev.block, d[0] == 0 ? kInputsLinked : kOutputsLinked, d[1] ? 1 : 0);
        return;
    case 0xFE: {
        const size_t bytes = 4 * size_t(be16(d + 2));
        dev.customFir[size_t(outputOf(d[0], d[1]))].assign(d + 4, d + 4 + bytes);
        return;
    }
    case 0x21: {
        const size_t out = kChannelBase[2 + outputOf(d[3], d[4])];
        const int count = rangeChannels(d, channels);
        for (int k = 0; k < count; ++k)
            put8(dev.block, out + (channels[k] == 0 ? kRouteA : kRouteB), d[5 + k]);
        return;
    }
    default: {
        const size_t header = r.kind == 0x04 ? 4 : 3;
        const size_t part = partSize(r.kind, d);
        const int count = rangeChannels(d, channels);
        for (int k = 0; k < count; ++k)
            applyChannel(dev, r.kind, channels[k], d + header + size_t(k) * part, r.kind == 0x04 ? d[3] : 0);
        return;
    }
    }
}

} // namespace

bool applyRecordBlock(Device &device, const Bytes &block)
{
    std::vector<Record> records;
    if (!cut(block, records))
        return false;
    for (const Record &r : records)
        apply(device, r);
    return true;
}

} // namespace sim
