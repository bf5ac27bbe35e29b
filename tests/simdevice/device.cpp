/*
 * Builds and edits a simulated device's parameter image: big-endian field writers, channel address
 * mapping, and the default values. The defaults are laid into the 500-byte read-all block at the
 * channel bases and offsets from device.h. The constructor pads the id to 12 bytes, writes the
 * defaults, then the name, then the preset defaults. resetToFactory rewrites the defaults but
 * saves and restores the name and every byte from kPresetNames to the block's end. The preset
 * slots themselves are left untouched.
 */
#include "device.h"

#include <algorithm>
#include <cstring>

namespace sim {

using namespace layout;

// block.at() checks bounds, so a write past the block throws std::out_of_range instead of growing
// it.
void put8(Bytes &block, size_t at, uint8_t v) { block.at(at) = v; }
void put16(Bytes &block, size_t at, unsigned v)
{
    block.at(at) = uint8_t(v >> 8);
    block.at(at + 1) = uint8_t(v);
}

int channelOf(uint8_t type, uint8_t index)
{
    if (index > 1 || type > 1)
        return -1;
    // Type 0 gives slots 0..1 and type 1 gives 2..3. For example, (1,0) maps to 2, which is OUT 1
    // by kChannelBase's order.
    return type * 2 + index;
}

int outputOf(int type, int index)
{
    // Negative values stand for a missing byte. They are refused before the uint8_t casts could
    // wrap them into valid-looking addresses.
    if (type < 0 || index < 0)
        return -1;
    const int ch = channelOf(uint8_t(type), uint8_t(index));
    return ch >= 2 ? ch - 2 : -1;
}

Bytes withId(const Device &device, std::initializer_list<uint8_t> tail)
{
    Bytes out = device.id;
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

namespace {

void setDefaults(Bytes &block)
{
    // One default frequency per band: 7 for an input and 15 for an output, matching the bands
    // counts of kInput and kOutput.
    static const unsigned inFreq[7] = {50, 100, 155, 300, 512, 1000, 2000};
    static const unsigned outFreq[15] = {50, 80, 100, 150, 400, 600, 1000, 2000, 4000, 6200, 9000, 12000,
                                         16000, 18000, 20000};
    // Every byte the loops below leave alone stays zero, including the link flags and the preset
    // names region.
    block.assign(kBlockSize, 0);
    for (int ch = 0; ch < 4; ++ch) {
        const Channel &l = ch < 2 ? kInput : kOutput;
        const size_t b = kChannelBase[ch];
        put16(block, b + l.volume, 700);
        put16(block, b + l.lowCutFreq, 20);
        put16(block, b + l.highCutFreq, 20000);
        for (int n = 0; n < l.bands; ++n) {
            put8(block, b + l.bandGain + n, 120);
            put8(block, b + l.bandQ + n, 30);
            put16(block, b + l.bandFreq + 2 * n, ch < 2 ? inFreq[n] : outFreq[n]);
        }
        // Only the two outputs have FIR fields.
        if (ch >= 2) {
            put16(block, b + kFirFreq1, 20);
            put16(block, b + kFirFreq2, 20000);
            put16(block, b + kFirTaps, 256);
            put8(block, b + kFirWindow, 1);
            put8(block, b + kFirAtten, 21);
        }
    }
    put8(block, kCurrentPreset, 1);
    put8(block, kLanguage, 1);
}

} // namespace

Device::Device(const Bytes &deviceId, const std::string &name) : id(deviceId)
{
    // A shorter id is zero-padded and a longer one cut to 12 bytes.
    id.resize(kIdSize, 0);
    setDefaults(block);
    setName(name);
    setPresetDefaults();
}

void Device::setName(const std::string &name)
{
    // Always writes exactly 10 bytes: longer names are cut, shorter ones zero-filled. name() stops
    // at the first zero.
    for (size_t i = 0; i < kNameSize; ++i)
        block[kName + i] = i < name.size() ? uint8_t(name[i]) : 0;
}

std::string Device::name() const
{
    std::string out;
    for (size_t i = 0; i < kNameSize && block[kName + i]; ++i)
        out += char(block[kName + i]);
    return out;
}

void Device::setCustomFir(int out, int n)
{
    if (out < 0 || out > 1)
        return;
    Bytes &coeffs = customFir[size_t(out)];
    coeffs.clear();
    for (int k = 0; k < n; ++k) {
        // Coefficient k is (k+1)/1024 as a float, so k 0 gives 1/1024. Its bits are pushed most
        // significant byte first, giving big-endian order.
        const float value = float(k + 1) / 1024.0f;
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        for (int shift = 24; shift >= 0; shift -= 8)
            coeffs.push_back(uint8_t(bits >> shift));
    }
    const size_t at = kChannelBase[2 + out] + kFirType;
    // Keeps the type byte's top bit and sets the rest to 5 when there are coefficients, or 0 when
    // n is 0.
    block[at] = uint8_t((block[at] & 0x80) | (n > 0 ? 5 : 0));
}

void Device::resetToFactory()
{
    const std::string keep = name();
    // Saves bytes 340..499, since setDefaults zeroes the whole block.
    const Bytes names(block.begin() + long(kPresetNames), block.end());
    setDefaults(block);
    setName(keep);
    std::copy(names.begin(), names.end(), block.begin() + long(kPresetNames));
}

} // namespace sim
