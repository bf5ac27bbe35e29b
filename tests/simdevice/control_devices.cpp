// Control commands for the devices' state: announcements, the read-all
// block, device-link groups, presence and custom FIR coefficients.
#include "control.h"
#include "protocol.h"

#include <algorithm>
#include <cstdio>

namespace sim {

namespace {

bool announce(Simulator &sim, ControlArgs &args)
{
    int d = -1;
    if (!args.knownDevice(d))
        return false;
    // The announcement is built from the device's current state. It goes out as a device report
    // under the simulator's next report sequence.
    sim.report(announcement(sim.devices[size_t(d)]), sim.nextReportSequence());
    return true;
}

bool state(Simulator &sim, ControlArgs &args)
{
    int d = -1;
    if (!args.knownDevice(d))
        return false;
    std::printf("STATE %d %s\n", d, toHex(sim.devices[size_t(d)].block).c_str());
    return true;
}

bool set(Simulator &sim, ControlArgs &args)
{
    int d = -1;
    size_t offset = 0;
    std::string hex;
    // This uses device() rather than knownDevice(), so a bad device number prints the usage line.
    // OFF and HEX are single words, so the hex may contain no blanks here, unlike commands that
    // read rest().
    if (!args.device(d) || !(args.in >> offset >> hex)) {
        std::printf("ERR usage: set DEV OFF HEX\n");
        return false;
    }
    Bytes bytes;
    // The bytes must fit inside the 500-byte block. Two bytes at offset 498 is the last write that
    // passes; two bytes at 499 are refused.
    if (!fromHex(hex, bytes) || offset + bytes.size() > kBlockSize) {
        std::printf("ERR bad bytes\n");
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), sim.devices[size_t(d)].block.begin() + long(offset));
    return true;
}

bool group(Simulator &sim, ControlArgs &args)
{
    int d = -1, g = 0;
    // Any integer is accepted as a group; the help text gives 0 as no group.
    if (!args.device(d) || !(args.in >> g)) {
        std::printf("ERR usage: group DEV G\n");
        return false;
    }
    sim.devices[size_t(d)].group = g;
    return true;
}

bool absent(Simulator &sim, ControlArgs &args)
{
    int d = -1;
    if (!args.knownDevice(d))
        return false;
    // A missing or unrecognised word reads as off, so the device becomes present again.
    sim.devices[size_t(d)].absent = args.onOff();
    return true;
}

bool fir(Simulator &sim, ControlArgs &args)
{
    int d = -1, out = -1, n = -1;
    // OUT must be 0 or 1 and N 0..600. N 0 clears the coefficients and resets the custom FIR type
    // bits.
    if (!args.device(d) || !(args.in >> out >> n) || out < 0 || out > 1 || n < 0 || n > 600) {
        std::printf("ERR usage: fir DEV OUT N\n");
        return false;
    }
    sim.devices[size_t(d)].setCustomFir(out, n);
    return true;
}

const ControlTable commands{
    {"announce", "DEV", "send DEV's announcement now", announce},
    {"state", "DEV", "print DEV's 500-byte read-all block", state},
    {"set", "DEV OFF HEX", "overwrite bytes of DEV's block from offset OFF", set},
    {"group", "DEV G", "put DEV into device-link group G (0: none)", group},
    {"absent", "DEV on|off", "DEV answers and reports nothing (as if unplugged)", absent},
    {"fir", "DEV OUT N", "give output OUT (0 OUT 1, 1 OUT 2) of DEV N custom coefficients (custom FIR type; N 0: none)", fir},
};

} // namespace

} // namespace sim
