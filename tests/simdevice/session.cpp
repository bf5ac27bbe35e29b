// The session between the program and a device: connect, handshake,
// heartbeat, accept, level reports and device-link groups, and the frames a
// device sends on its own (announcement, level report).
#include "requests.h"

namespace sim {

bool handleSession(Request &r)
{
    Device &d = r.device;
    switch (r.command) {
    case 0xF0:   // connect (F0 7F 00 26 01) or disconnect (... 00)
        if (r.at(3) == 0)
            r.acknowledge({0xF1, 0xF0, 0x00});
        else
            r.acknowledge({0xF1, 0xF0, 0x01, 0x7F});
        return true;
    case 0xE5:   // connect handshake
        r.acknowledge({0xF1, 0xE5, 0x7F});
        return true;
    case 0xFA:   // heartbeat
        r.acknowledge({0xF1, 0xFA, 0x7F});
        return true;
    case 0xF1:   // accept (7F) or delete (00)
        r.acknowledge({0xF1, 0xF1, 0x7F});
        return true;
    case 0xF5:   // level reports on (7F) or off (00)
        d.levelsOn = r.at(0) == 0x7F;
        r.acknowledge({0xF1, 0xF5, 0x7F});
        return true;
    case 0xE2:   // join (7F a) or leave (00 a) a device-link group
        if (r.at(0) == 0x7F && r.at(1) > 0)
            d.group = r.at(1);
        else if (r.at(0) == 0x00)
            d.group = 0;
        r.acknowledge({0xF1, 0xE2, 0x7F});
        return true;
    default:
        return false;
    }
}

Bytes announcement(const Device &d)
{
    return withId(d, {0xE3, 0x01});
}

Bytes levelReport(const Device &d)
{
    Bytes out = withId(d, {0xF2, 0xF5});
    out.insert(out.end(), d.levels, d.levels + 6);
    return out;
}

} // namespace sim
