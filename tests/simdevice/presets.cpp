// What the preset slots hold before anyone stores into them: values derived
// from the device's id, so that a copy between two devices shows in every
// slot, and the fill of one slot with fresh values ("slotfill").
#include "protocol.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace sim {

using namespace layout;

namespace {

uint32_t mix(uint32_t h, uint32_t v)
{
    // Folds v into h and scrambles the result. It is deterministic, so the same pair always gives
    // the same seed.
    h ^= v + 0x9E3779B9u + (h << 6) + (h >> 2);
    h *= 0x85EBCA6Bu;
    return h ^ (h >> 13);
}

// A stream of numbers drawn from a seed.
class Draw
{
public:
    // Setting bit 0 keeps the state nonzero; a xorshift state of zero would stay zero forever.
    explicit Draw(uint32_t seed) : m_state(mix(seed, 0x2545F491u) | 1) {}
    // 0 .. range - 1
    unsigned next(unsigned range)
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        // range must be nonzero. Example: next(601) gives 0..600, so the volume below lies in
        // 200..800.
        return m_state % range;
    }

private:
    uint32_t m_state;
};

// Every value stays inside its field's range, none is F2 F3 or followed by
// F3: a slot's data holds the archive's marker only where a test plants it.
void drawSettings(Bytes &block, Draw &draw)
{
    // The draws come in a fixed order, so one seed always gives one block. Adding or moving a draw
    // changes every later value of every slot.
    for (int ch = 0; ch < 4; ++ch) {
        const Channel &l = ch < 2 ? kInput : kOutput;
        const size_t b = kChannelBase[ch];
        put16(block, b + l.volume, 200 + draw.next(601));
        put8(block, b + l.mute, uint8_t(draw.next(2)));
        put16(block, b + l.lowCutFreq, 20 + draw.next(181));
        // 10000..20000; in the same way the band frequencies run 20..20000.
        put16(block, b + l.highCutFreq, 10000 + draw.next(10001));
        put8(block, b + l.lowCutType, uint8_t(draw.next(4)));
        put8(block, b + l.highCutType, uint8_t(draw.next(4)));
        put8(block, b + l.eqPass, uint8_t(draw.next(2)));
        for (int n = 0; n < l.bands; ++n) {
            put8(block, b + l.bandGain + size_t(n), uint8_t(60 + draw.next(121)));
            put8(block, b + l.bandQ + size_t(n), uint8_t(10 + draw.next(60)));
            put16(block, b + l.bandFreq + 2 * size_t(n), 20 + draw.next(19981));
            put8(block, b + l.bandType + size_t(n), uint8_t(draw.next(5)));
        }
        if (ch < 2) {
            for (size_t at : {kGateThreshold, kGateAttack, kGateRelease})
                put8(block, b + at, uint8_t(draw.next(100)));
            put8(block, b + kGateOn, uint8_t(draw.next(2)));
            put8(block, b + kInDelay, uint8_t(draw.next(200)));
            put8(block, b + kInDelayOn, 1);
            put8(block, b + kInPhase, uint8_t(draw.next(2)));
            put8(block, b + kInSource, uint8_t(draw.next(3)));
        } else {
            for (size_t k = 0; k < 4; ++k)
                put8(block, b + kCompThreshold + k, uint8_t(draw.next(100)));
            // The fifth compressor byte is drawn as only 0 or 1.
            put8(block, b + kCompThreshold + 4, uint8_t(draw.next(2)));
            put16(block, b + kOutDelay, draw.next(1000));
            put8(block, b + kOutDelayOn, 1);
            put8(block, b + kOutPhase, uint8_t(draw.next(2)));
            put8(block, b + kRouteA, uint8_t(draw.next(2)));
            put8(block, b + kRouteB, uint8_t(draw.next(2)));
            put16(block, b + kFirFreq1, 20 + draw.next(1000));
            put16(block, b + kFirFreq2, 5000 + draw.next(15001));
            put16(block, b + kFirTaps, 256 + draw.next(257));
            put8(block, b + kFirWindow, uint8_t(draw.next(6)));
            put8(block, b + kFirType, 5);   // custom: the slot has coefficients
            put8(block, b + kFirAtten, uint8_t(draw.next(100)));
        }
    }
}

Bytes drawCoefficients(Draw &draw, size_t count)
{
    Bytes out;
    out.reserve(4 * count);
    for (size_t k = 0; k < count; ++k) {
        // Example: a draw of 15000 gives (15000 - 10000) / 20000 = 0.25; the range is -0.5..0.5.
        const float value = (float(draw.next(20001)) - 10000.0f) / 20000.0f;
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        // The float's bits are stored most significant byte first.
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(uint8_t(bits >> shift));
    }
    // The check runs across float boundaries too, over the whole stream.
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] == 0xF2 && out[i + 1] == 0xF3)
            out[i + 1] = 0xF4;   // a neighbouring float, not a marker
    }
    return out;
}

} // namespace

uint32_t idSeed(const Device &device)
{
    // Devices with the same id get the same seed and so the same slots.
    uint32_t h = 2166136261u;   // FNV-1a
    for (uint8_t b : device.id) {
        h ^= b;
        h *= 16777619u;
    }
    return h;
}

void fillPresetSlot(Device &d, int n, uint32_t seed, size_t coefficients)
{
    // Slot numbers outside 1..kPresetCount are ignored.
    if (n < 1 || n > kPresetCount)
        return;
    Draw draw(seed);
    PresetSlot &slot = d.presets[size_t(n - 1)];
    // Fields that drawSettings does not touch keep the device's current values.
    slot.block = d.block;
    drawSettings(slot.block, draw);
    put8(slot.block, kCurrentPreset, uint8_t(n));
    // Each coefficient set gets its own draws, capped at kMaxCoefficients.
    for (Bytes &set : slot.coefficients)
        set = drawCoefficients(draw, std::min(coefficients, kMaxCoefficients));

    char name[kPresetNameSize + 1];
    // For example, slot 3 with seed 1a2b3c4d is named "Preset 3 1a2b3c4d"; snprintf cuts it to
    // kPresetNameSize characters.
    std::snprintf(name, sizeof name, "Preset %d %08x", n, unsigned(seed));
    const size_t at = kPresetNames + size_t(n - 1) * kPresetNameSize;
    // The name goes into the device's own preset-name table, not the slot's block. Zero-filling
    // first clears any tail left by a longer name.
    std::fill(d.block.begin() + long(at), d.block.begin() + long(at + kPresetNameSize), 0);
    std::copy(name, name + std::strlen(name), d.block.begin() + long(at));
}

void Device::setPresetDefaults()
{
    const uint32_t seed = idSeed(*this);
    for (int n = 1; n <= kPresetCount; ++n) {
        const uint32_t slotSeed = mix(seed, uint32_t(n));
        // The coefficient count falls in 256..512 before the kMaxCoefficients cap.
        fillPresetSlot(*this, n, slotSeed, 256 + mix(slotSeed, 0xC0EF) % 257);
    }
}

} // namespace sim
