// Parameter writes: what each command changes in the device's image.
#include "requests.h"

#include <algorithm>

namespace sim {

using namespace layout;

namespace {

// F4 04 t i: every band of the channel at 0 dB, Q 1.0, peaking, and spread
// over the band as the program's Reset EQ spreads it; cuts, EQ pass and the
// band switches stay.
void resetEq(Device &d, int ch)
{
    static const unsigned inputHz[7] = {63, 120, 260, 500, 1000, 2500, 6300};
    static const unsigned outputHz[15] = {63, 120, 260, 500, 800, 1000, 1500, 2000,
                                          2500, 3000, 4000, 5000, 6300, 10000, 16000};
    const Channel &l = ch < 2 ? kInput : kOutput;
    const unsigned *hz = ch < 2 ? inputHz : outputHz;
    const size_t b = kChannelBase[ch];
    for (int n = 0; n < l.bands; ++n) {
        put8(d.block, b + l.bandGain + size_t(n), 120);
        put8(d.block, b + l.bandQ + size_t(n), 10);
        put8(d.block, b + l.bandType + size_t(n), 0);
        put16(d.block, b + l.bandFreq + 2 * size_t(n), hz[n]);
    }
}

// F6 t2 i2 01 t i: the EQ of one channel onto another of the same kind, cuts
// to band types in one run of the block, with the band switches.
void copyEq(Device &d, int from, int to)
{
    if ((from < 2) != (to < 2))
        return;
    const Channel &l = from < 2 ? kInput : kOutput;
    const size_t first = l.lowCutFreq;
    const size_t end = l.bandType + size_t(l.bands);
    std::copy(d.block.begin() + long(kChannelBase[from] + first), d.block.begin() + long(kChannelBase[from] + end),
              d.block.begin() + long(kChannelBase[to] + first));
    std::copy_n(d.bandOn.begin() + from * 15, 15, d.bandOn.begin() + to * 15);
}

} // namespace

bool applyParameter(Device &d, uint8_t cmd, const Bytes &data)
{
    auto at = [&](size_t i) -> int { return i < data.size() ? data[i] : -1; };
    auto be16 = [&](size_t i) -> int { return i + 1 < data.size() ? (data[i] << 8 | data[i + 1]) : -1; };
    Bytes &blk = d.block;
    switch (cmd) {
    case 0x01:
    case 0x02:
    case 0x07:
    case 0x08:
    case 0xD4:
    case 0xD7: {
        const int ch = channelOf(uint8_t(at(0)), uint8_t(at(1)));
        if (ch < 0 || at(2) < 0)
            return true;
        const size_t b = kChannelBase[ch];
        const bool out = ch >= 2;
        if (cmd == 0x01 && be16(2) >= 0)
            put16(blk, b, unsigned(be16(2)));
        else if (cmd == 0x02)
            put8(blk, b + 2, uint8_t(at(2)));
        else if (cmd == 0x07 && out && be16(2) >= 0)
            put16(blk, b + kOutDelay, unsigned(be16(2)));
        else if (cmd == 0x07 && !out)
            put8(blk, b + kInDelay, uint8_t(at(2)));
        else if (cmd == 0x08)
            put8(blk, b + (out ? kOutPhase : kInPhase), uint8_t(at(2)));
        else if (cmd == 0xD4 && !out)
            put8(blk, b + kInSource, uint8_t(at(2)));
        else if (cmd == 0xD7)
            put8(blk, b + (out ? kOutDelayOn : kInDelayOn), uint8_t(at(2)));
        return true;
    }
    case 0x04: {   // EQ and cuts: k t i ...
        const int ch = channelOf(uint8_t(at(1)), uint8_t(at(2)));
        if (ch < 0)
            return true;
        const Channel &l = ch < 2 ? kInput : kOutput;
        const size_t b = kChannelBase[ch];
        switch (at(0)) {
        case 1: if (at(3) >= 0) put8(blk, b + l.eqPass, uint8_t(at(3))); break;
        case 2: if (at(3) >= 0) put8(blk, b + l.lowCutType, uint8_t(at(3))); break;
        case 3: if (at(3) >= 0) put8(blk, b + l.highCutType, uint8_t(at(3))); break;
        case 4: if (be16(3) >= 0) put16(blk, b + l.lowCutFreq, unsigned(be16(3))); break;
        case 5: if (be16(3) >= 0) put16(blk, b + l.highCutFreq, unsigned(be16(3))); break;
        case 6: {  // n type gain q freq
            const int n = at(3);
            if (n < 0 || n >= l.bands || be16(7) < 0)
                break;
            put8(blk, b + l.bandType + n, uint8_t(at(4)));
            put8(blk, b + l.bandGain + n, uint8_t(at(5)));
            put8(blk, b + l.bandQ + n, uint8_t(at(6)));
            put16(blk, b + l.bandFreq + 2 * n, unsigned(be16(7)));
            break;
        }
        case 8: {
            const int n = at(3);
            if (n >= 0 && n < l.bands && at(4) >= 0)
                d.bandOn[size_t(ch * 15 + n)] = uint8_t(at(4));
            break;
        }
        default: break;
        }
        return true;
    }
    case 0x05:   // compressor: k t i value
    case 0x06:   // noise gate: k t i value
    case 0x0C: { // FIR parameter: k t i value
        const int ch = channelOf(uint8_t(at(1)), uint8_t(at(2)));
        const int k = at(0);
        if (ch < 0 || at(3) < 0)
            return true;
        const size_t b = kChannelBase[ch];
        const uint8_t v = uint8_t(at(3));
        if (cmd == 0x05 && ch >= 2 && k >= 2 && k <= 6)
            put8(blk, b + kCompThreshold + size_t(k - 2), v);
        if (cmd == 0x06 && ch < 2) {
            if (k == 1) put8(blk, b + kGateOn, v);
            if (k == 2) put8(blk, b + kGateThreshold, v);
            if (k == 3) put8(blk, b + kGateAttack, v);
            if (k == 4) d.gateHold[size_t(ch)] = v;
            if (k == 5) put8(blk, b + kGateRelease, v);
        }
        if (cmd == 0x0C && ch >= 2) {
            if (k == 1) put8(blk, b + kFirType, uint8_t((blk[b + kFirType] & 0x80) | (v & 0x7F)));
            if (k == 2 && be16(3) >= 0) put16(blk, b + kFirTaps, unsigned(be16(3)));
            if (k == 3) put8(blk, b + kFirWindow, v);
            if (k == 4 && be16(3) >= 0) put16(blk, b + kFirFreq1, unsigned(be16(3)));
            if (k == 5 && be16(3) >= 0) put16(blk, b + kFirFreq2, unsigned(be16(3)));
            if (k == 6) put8(blk, b + kFirAtten, v);
        }
        return true;
    }
    case 0x0D: { // FIR bypass: t i 7F|00
        const int ch = channelOf(uint8_t(at(0)), uint8_t(at(1)));
        if (ch >= 2 && at(2) >= 0) {
            const size_t b = kChannelBase[ch];
            put8(blk, b + kFirType, uint8_t((blk[b + kFirType] & 0x7F) | (at(2) == 0x7F ? 0x80 : 0)));
        }
        return true;
    }
    case 0x21: { // routing: two channels and the switch, in either order
        const int a = channelOf(uint8_t(at(0)), uint8_t(at(1)));
        const int c = channelOf(uint8_t(at(2)), uint8_t(at(3)));
        if (a < 0 || c < 0 || at(4) < 0)
            return true;
        const int out = a >= 2 ? a : c;
        const int in = a >= 2 ? c : a;
        if (out >= 2 && in < 2)
            put8(blk, kChannelBase[out] + (in == 0 ? kRouteA : kRouteB), uint8_t(at(4)));
        return true;
    }
    case 0xFB: { // rename: slot, name
        if (data.size() >= 1)
            d.setName(std::string(data.begin() + 1, data.end()));
        return true;
    }
    case 0xDA: { // preset name: number 1..8, name
        const int n = at(0);
        if (n >= 1 && n <= 8) {
            const size_t to = kPresetNames + size_t(n - 1) * kPresetNameSize;
            std::fill(blk.begin() + long(to), blk.begin() + long(to + kPresetNameSize), 0);
            for (size_t i = 1; i < data.size() && i <= kPresetNameSize; ++i)
                blk[to + i - 1] = data[i];
        }
        return true;
    }
    case 0xF3: { // preset store (00 n) or recall (01 n)
        if (at(0) == 0x01 && at(1) >= 0)
            put8(blk, kCurrentPreset, uint8_t(at(1)));
        return true;
    }
    case 0xF4: { // F4 FA: factory reset; F4 04 t i: EQ reset
        if (at(0) == 0xFA)
            d.resetToFactory();
        const int ch = channelOf(uint8_t(at(1)), uint8_t(at(2)));
        if (at(0) == 0x04 && ch >= 0)
            resetEq(d, ch);
        return true;
    }
    case 0xF6: { // channel copy: source t i, 01 (the EQ), destination t i
        const int from = channelOf(uint8_t(at(0)), uint8_t(at(1)));
        const int to = channelOf(uint8_t(at(3)), uint8_t(at(4)));
        if (from >= 0 && to >= 0 && at(2) == 0x01)
            copyEq(d, from, to);
        return true;
    }
    case 0x03: case 0x09: case 0x0A: case 0x0B: case 0xF9: case 0x00: case 0xE3: case 0xD6:
        return true;   // accepted, not kept in the image
    default:
        return false;
    }
}

namespace {

// F2 0C t i + the 9-byte FIR parameter record: type (bit 7 the bypass),
// taps, window, both edges, attenuation, as the read-all block holds them.
void applyFirRecord(Device &d, const Bytes &data)
{
    const int ch = data.size() >= 3 ? channelOf(data[1], data[2]) : -1;
    if (ch < 2 || data.size() < 12)
        return;
    Bytes &blk = d.block;
    const size_t b = kChannelBase[ch];
    const uint8_t *rec = data.data() + 3;
    put8(blk, b + kFirType, rec[0]);
    put16(blk, b + kFirTaps, unsigned(rec[1] << 8 | rec[2]));
    put8(blk, b + kFirWindow, rec[3]);
    put16(blk, b + kFirFreq1, unsigned(rec[4] << 8 | rec[5]));
    put16(blk, b + kFirFreq2, unsigned(rec[6] << 8 | rec[7]));
    put8(blk, b + kFirAtten, rec[8]);
}

// F2 FE t i 05|85 N16 + N 32-bit coefficients: kept for the read-back
// (FF F2 FE t i); the output becomes custom (type 5), bit 7 the bypass.
// Returns the output (0 OUT 1, 1 OUT 2), -1 when nothing was kept.
int applyCoefficients(Device &d, const Bytes &data)
{
    const int out = data.size() >= 3 ? outputOf(data[1], data[2]) : -1;
    if (out < 0 || data.size() < 6)
        return -1;
    const size_t n = size_t(data[4] << 8 | data[5]);
    if (n > kMaxCoefficients || data.size() != 6 + 4 * n)
        return -1;
    d.customFir[size_t(out)].assign(data.begin() + 6, data.end());
    put8(d.block, kChannelBase[2 + out] + kFirType, uint8_t(0x05 | (data[3] & 0x80)));
    return out;
}

} // namespace

bool handleParameters(Request &r)
{
    if (r.command == 0xF2) {
        // Bulk parameter writes (F2 F0 t i channel block, F2 0C t i FIR
        // parameters, F2 FE t i coefficients): kept as written; the FIR
        // record and the coefficients are applied too.
        int stored = -1;
        if (r.at(0) == 0x0C)
            applyFirRecord(r.device, r.data);
        else if (r.at(0) == 0xFE)
            stored = applyCoefficients(r.device, r.data);
        r.device.writes.push_back(r.payload);
        if (stored >= 0) {
            // Kept coefficients are acknowledged with the upload guard of
            // their output (1 OUT 1, 2 OUT 2): F1 FE n 7E as the answer when
            // they arrive, then F1 FE n 7F of its own once they are stored;
            // no F1 F2 7F.
            const uint8_t guard = uint8_t(stored + 1);
            r.acknowledge({0xF1, 0xFE, guard, 0x7E});
            r.outcome.report.push_back(withId(r.device, {0xF1, 0xFE, guard, 0x7F}));
            return true;
        }
    } else if (applyParameter(r.device, r.command, r.data)) {
        r.device.writes.push_back(r.payload);
    }
    r.acknowledge({0xF1, r.command, 0x7F});
    return true;
}

} // namespace sim
