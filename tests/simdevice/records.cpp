// Whole records: the read-all block and the other reads (FF ...), and the
// record writes (F2 00).
#include "requests.h"

#include <algorithm>

namespace sim {

namespace {

void readRecord(Request &r)
{
    Device &d = r.device;
    if (r.at(0) == 0xF2 && r.at(1) == 0x00) {            // read-all block
        Bytes reply = withId(d, {0xF2, 0x00});
        reply.insert(reply.end(), d.block.begin(), d.block.end());
        r.answer(std::move(reply));
    } else if (r.at(0) == 0xF2 && r.at(1) == 0xFE) {     // custom FIR coefficients
        const int ch = channelOf(uint8_t(r.at(2)), uint8_t(r.at(3)));
        const Bytes none;
        const Bytes &coeffs = ch >= 2 ? d.customFir[size_t(ch - 2)] : none;
        const size_t n = coeffs.size() / 4;
        Bytes reply = withId(d, {0xF2, 0xFE, uint8_t(r.at(2)), uint8_t(r.at(3)), uint8_t(n >> 8), uint8_t(n)});
        reply.insert(reply.end(), coeffs.begin(), coeffs.end());
        r.answer(std::move(reply));
    } else if (r.at(0) == 0xFB) {                        // name: FB slot 00 name
        Bytes reply = withId(d, {0xFB, uint8_t(std::max(0, r.at(1))), 0x00});
        const std::string name = d.name();
        reply.insert(reply.end(), name.begin(), name.end());
        r.answer(std::move(reply));
    } else {
        r.acknowledge({0xF1, 0xFF, 0x7F});
    }
}

} // namespace

bool handleRecords(Request &r)
{
    if (r.command == 0xFF) {
        readRecord(r);
        return true;
    }
    if (r.command == 0xF2 && r.at(0) == 0x00) {          // preset block
        r.device.writes.push_back(r.payload);
        r.acknowledge({0xF1, 0xF2, 0x7F});
        return true;
    }
    return false;
}

} // namespace sim
