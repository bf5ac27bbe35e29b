// One simulated device's state: its id, its parameter image in the read-all
// layout (so the read-all block is simply a copy of it), and what the image
// does not carry. Where each value sits in the block is spelled out here for
// the request handlers.
#ifndef SIMDEVICE_DEVICE_H
#define SIMDEVICE_DEVICE_H

#include "frames.h"

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

namespace sim {

constexpr size_t kBlockSize = 500;        // read-all block after "F2 00"

namespace layout {

// Start of each channel's part of the read-all block: IN A, IN B, OUT 1, OUT 2.
constexpr size_t kChannelBase[4] = {0, 53, 106, 211};
constexpr size_t kSettingsSize = 316;    // the four channel parts, what a preset keeps
constexpr size_t kCurrentPreset = 316;
constexpr size_t kLanguage = 317;
constexpr size_t kInputsLinked = 318;
constexpr size_t kOutputsLinked = 320;
constexpr size_t kName = 323;
constexpr size_t kNameSize = 10;
constexpr size_t kPresetNames = 340;
constexpr size_t kPresetNameSize = 20;

// Offsets inside an input (53 bytes) and an output (105 bytes) part.
struct Channel
{
    size_t volume, mute, lowCutFreq, highCutFreq, lowCutType, highCutType, eqPass;
    size_t bandGain, bandQ, bandFreq, bandType;
    int bands;
};
constexpr Channel kInput = {0, 2, 3, 5, 7, 8, 9, 10, 17, 24, 38, 7};
constexpr Channel kOutput = {0, 2, 3, 5, 7, 8, 9, 10, 25, 40, 70, 15};

// Input-only and output-only fields.
constexpr size_t kGateThreshold = 45, kGateAttack = 46, kGateRelease = 47, kGateOn = 48;
constexpr size_t kInDelay = 49, kInDelayOn = 50, kInPhase = 51, kInSource = 52;
constexpr size_t kCompThreshold = 85;    // threshold, ratio, attack, release, on
constexpr size_t kOutDelay = 90, kOutDelayOn = 92, kOutPhase = 93, kRouteA = 94, kRouteB = 95;
constexpr size_t kFirFreq1 = 96, kFirFreq2 = 98, kFirTaps = 100, kFirWindow = 102, kFirType = 103,
                 kFirAtten = 104;

} // namespace layout

constexpr int kPresetCount = 8;           // preset slots 1..8
constexpr size_t kMaxCoefficients = 4096; // the most a coefficient set holds

// One preset slot: a parameter block in the read-all layout and the custom
// FIR coefficients of OUT 1 and OUT 2 (32-bit big-endian each). The names of
// the presets stay in the device's block (layout::kPresetNames).
struct PresetSlot
{
    Bytes block;
    std::array<Bytes, 2> coefficients;
};

struct Device
{
    Bytes id;                  // 12 bytes
    Bytes block;               // kBlockSize bytes
    int group = 0;             // device-link group joined with E2 7F (0: none)
    bool levelsOn = false;
    uint8_t levels[6] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
    bool levelSweep = false;   // levels.cpp: the levels change with every report
    unsigned levelStep = 0;
    std::array<uint8_t, 4 * 15> bandOn{};   // not carried by the read-all block
    std::array<uint8_t, 2> gateHold{};
    std::vector<Bytes> writes; // every parameter payload applied, for checks
    bool absent = false;       // answers and reports nothing, as if unplugged
    // Custom FIR coefficients of OUT 1 and OUT 2, 32-bit big-endian each,
    // answered to FF F2 FE t i.
    std::array<Bytes, 2> customFir;
    // Slots 1..8 at 0..7 (records.cpp's stores, presets.cpp's defaults).
    std::array<PresetSlot, kPresetCount> presets;
    int refusals = 0;          // preset commands, blocks and records still to refuse

    Device(const Bytes &id, const std::string &name);
    void setName(const std::string &name);
    std::string name() const;
    // Gives output `out` (0 OUT 1, 1 OUT 2) n custom coefficients and the
    // custom FIR type.
    void setCustomFir(int out, int n);
    // The factory image: every channel at its defaults, the name and the
    // preset names kept.
    void resetToFactory();
    // presets.cpp: slots and preset names derived from the id, so that two
    // devices differ in every slot.
    void setPresetDefaults();
};

void put8(Bytes &block, size_t at, uint8_t v);
void put16(Bytes &block, size_t at, unsigned v);

// Slot 0..3 of a channel address (type, index), -1 for anything else.
int channelOf(uint8_t type, uint8_t index);
// Output 0 (OUT 1) or 1 (OUT 2) of a channel address, -1 for anything else
// (an input, or a byte missing: -1).
int outputOf(int type, int index);

// The device's id followed by `tail`: the start of every device payload.
Bytes withId(const Device &device, std::initializer_list<uint8_t> tail);

} // namespace sim

#endif // SIMDEVICE_DEVICE_H
