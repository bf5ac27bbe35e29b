// Level reports: every device with reports on sends its six levels each
// --level-interval; the "levels" command turns them on and off by hand,
// "levelset" fixes the six bytes and "levelsweep" makes them change with
// every report (a meter ignores a value it already shows).
#include "control.h"
#include "protocol.h"

#include <cstdio>

namespace sim {

namespace {

bool levels(Simulator &sim, ControlArgs &args)
{
    int d = -1;
    if (!args.knownDevice(d))
        return false;
    sim.devices[size_t(d)].levelsOn = args.onOff();
    sim.restartLevels();
    return true;
}

bool levelSet(Simulator &sim, ControlArgs &args)
{
    int d = -1;
    if (!args.knownDevice(d))
        return false;
    int values[6];
    for (int &v : values) {
        if (!(args.in >> v) || v < 0 || v > 255) {
            std::printf("ERR six levels 0..255 expected\n");
            return false;
        }
    }
    Device &device = sim.devices[size_t(d)];
    device.levelSweep = false;
    for (size_t k = 0; k < 6; ++k)
        device.levels[k] = uint8_t(values[k]);
    return true;
}

bool levelSweep(Simulator &sim, ControlArgs &args)
{
    int d = -1;
    if (!args.knownDevice(d))
        return false;
    sim.devices[size_t(d)].levelSweep = args.onOff();
    return true;
}

// Each byte climbs by 7 per report through 0..127 from its own start, so
// every one of the six differs from its previous report.
void advanceSweep(Device &d)
{
    ++d.levelStep;
    for (size_t k = 0; k < 6; ++k)
        d.levels[k] = uint8_t((d.levelStep * 7 + k * 41) % 128);
}

const ControlTable commands{
    {"levels", "DEV on|off", "level reports of device DEV (0-based) on or off", levels},
    {"levelset", "DEV L1 L2 L3 L4 O1 O2",
     "the six level bytes device DEV reports (0..255: IN A, IN B, OUT 1, OUT 2, then the outputs' second levels);"
     " stops a sweep",
     levelSet},
    {"levelsweep", "DEV on|off", "the level bytes of device DEV change with every report", levelSweep},
};

} // namespace

void Simulator::restartLevels()
{
    m_nextLevels = nowNs();
}

int64_t Simulator::nextLevelsDue() const
{
    for (const Device &d : devices) {
        if (d.levelsOn)
            return m_nextLevels;
    }
    return -1;
}

void Simulator::sendDueLevels(int64_t now)
{
    const int64_t due = nextLevelsDue();
    if (due < 0 || now < due)
        return;
    for (Device &d : devices) {
        if (!d.levelsOn || silent || d.absent)
            continue;
        if (d.levelSweep)
            advanceSweep(d);
        report(levelReport(d), 0);
    }
    m_nextLevels = now + int64_t(levelIntervalMs) * 1000000;
}

} // namespace sim
