// Control commands for the records' stores: the preset slots printed, filled
// and patched, refusals of preset commands and blocks, and a device's
// link group printed.
#include "control.h"
#include "protocol.h"

#include <algorithm>
#include <cstdio>

namespace sim {

namespace {

std::string hexOrDash(const Bytes &bytes)
{
    // A dash marks an empty coefficient set, so that SLOT lines always have six fields.
    return bytes.empty() ? "-" : toHex(bytes);
}

bool slotArgs(ControlArgs &args, int &d, int &n, const char *usage)
{
    // The device must exist and N must be 1..kPresetCount (8). Any failure prints the caller's
    // usage line.
    if (!args.device(d) || !(args.in >> n) || n < 1 || n > kPresetCount) {
        std::printf("ERR usage: %s\n", usage);
        return false;
    }
    return true;
}

bool slots(Simulator &sim, ControlArgs &args)
{
    int d = -1;
    if (!args.knownDevice(d))
        return false;
    const Device &dev = sim.devices[size_t(d)];
    for (int n = 1; n <= kPresetCount; ++n) {
        const PresetSlot &slot = dev.presets[size_t(n - 1)];
        // Slot n's name is read from the device block at kPresetNames + (n-1)*20. Slot 3's name
        // therefore spans bytes 380..399, while its settings sit at presets[2].
        const auto name = dev.block.begin() + long(layout::kPresetNames + size_t(n - 1) * layout::kPresetNameSize);
        std::printf("SLOT %d %d %s %s %s %s\n", d, n, toHex(Bytes(name, name + long(layout::kPresetNameSize))).c_str(),
                    toHex(slot.block).c_str(), hexOrDash(slot.coefficients[0]).c_str(),
                    hexOrDash(slot.coefficients[1]).c_str());
    }
    return true;
}

bool slotFill(Simulator &sim, ControlArgs &args)
{
    // Counts every slotfill for the life of the process, so filling the same slot again mixes a
    // different seed into it.
    static uint32_t fills = 0;
    int d = -1, n = 0;
    if (!slotArgs(args, d, n, "slotfill DEV N [COUNT]"))
        return false;
    long count = 512;
    // A missing or unreadable COUNT falls back to 512 coefficients per output.
    if (!(args.in >> count))
        count = 512;
    if (count < 0 || size_t(count) > kMaxCoefficients) {
        std::printf("ERR COUNT is 0..%zu\n", kMaxCoefficients);
        return false;
    }
    Device &dev = sim.devices[size_t(d)];
    // The seed combines the device's id seed, the running fill count and the slot number by XOR,
    // so slots and repeated fills differ.
    fillPresetSlot(dev, n, idSeed(dev) ^ (0x5BD1E995u * ++fills) ^ uint32_t(n), size_t(count));
    return true;
}

bool slotPut(Simulator &sim, ControlArgs &args)
{
    int d = -1, n = 0;
    std::string what;
    size_t offset = 0;
    const char *usage = "slotput DEV N block|out1|out2 OFF HEX";
    if (!slotArgs(args, d, n, usage))
        return false;
    if (!(args.in >> what >> offset)) {
        std::printf("ERR usage: %s\n", usage);
        return false;
    }
    Bytes bytes;
    if (!fromHex(args.rest(), bytes)) {
        std::printf("ERR bad hex\n");
        return false;
    }
    PresetSlot &slot = sim.devices[size_t(d)].presets[size_t(n - 1)];
    const size_t end = offset + bytes.size();
    Bytes *target = nullptr;
    if (what == "block") {
        // Block writes must end at or before byte 500. Unlike the coefficient sets, the block
        // never grows.
        if (end > kBlockSize) {
            std::printf("ERR past the block's end\n");
            return false;
        }
        target = &slot.block;
    } else if (what == "out1" || what == "out2") {
        // A set grows to whole coefficients, zero-filled.
        target = &slot.coefficients[what == "out1" ? 0 : 1];
        // The end is rounded up to a whole 4-byte coefficient, and a set never shrinks. Writing 5
        // bytes at offset 2 gives end 7, so an empty set grows to 8 zero bytes before the copy.
        const size_t size = std::max(target->size(), (end + 3) / 4 * 4);
        // 4 bytes per coefficient, so a set may reach at most 16384 bytes.
        if (size > 4 * kMaxCoefficients) {
            std::printf("ERR more than %zu coefficients\n", kMaxCoefficients);
            return false;
        }
        target->resize(size, 0);
    } else {
        std::printf("ERR usage: %s\n", usage);
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), target->begin() + long(offset));
    return true;
}

bool refuse(Simulator &sim, ControlArgs &args)
{
    int d = -1;
    if (!args.knownDevice(d))
        return false;
    int n = 1;
    if (!(args.in >> n))
        n = 1;
    // No count means 1. Negative counts become 0, which means no refusals.
    sim.devices[size_t(d)].refusals = std::max(0, n);
    return true;
}

bool groupOf(Simulator &sim, ControlArgs &args)
{
    int d = -1;
    if (!args.knownDevice(d))
        return false;
    std::printf("GROUP %d %d\n", d, sim.devices[size_t(d)].group);
    return true;
}

const ControlTable commands{
    {"slots", "DEV", "print DEV's preset slots: SLOT DEV N NAME BLOCK OUT1 OUT2 (hex, - for no coefficients)", slots},
    {"slotfill", "DEV N [COUNT]", "fill slot N of DEV and its name with fresh values, COUNT coefficients per output (512)",
     slotFill},
    {"slotput", "DEV N WHAT OFF HEX",
     "overwrite bytes of slot N's block or coefficients (WHAT block, out1, out2) from offset OFF", slotPut},
    {"refuse", "DEV [N]", "refuse DEV's next N preset commands, blocks and records (..00; 0: none)", refuse},
    {"groupof", "DEV", "print DEV's device-link group: GROUP DEV G", groupOf},
};

} // namespace

} // namespace sim
