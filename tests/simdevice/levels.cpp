// Level reports: every device with reports on sends its six levels each
// --level-interval; the "levels" command turns them on and off by hand.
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

const ControlTable commands{
    {"levels", "DEV on|off", "level reports of device DEV (0-based) on or off", levels},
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
    for (const Device &d : devices) {
        if (d.levelsOn && !silent && !d.absent)
            report(levelReport(d), 0);
    }
    m_nextLevels = now + int64_t(levelIntervalMs) * 1000000;
}

} // namespace sim
