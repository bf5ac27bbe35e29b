// What a device does with a request payload: who it is for, and which
// answers and reports it produces. The dispatcher (protocol.cpp) hands each
// request to the handlers of requests.h, one file per concern.
#ifndef SIMDEVICE_PROTOCOL_H
#define SIMDEVICE_PROTOCOL_H

#include "device.h"
#include "frames.h"

namespace sim {

// What one device does with a request addressed to it (or to its group, or
// to every device). `answer` gets the payloads to send back as a reply with
// the request's sequence number; `report` the device-initiated payloads.
struct Outcome
{
    std::vector<Bytes> answer;
    std::vector<Bytes> report;
};

enum class Addressing { None, Device, Group, Broadcast };

// Who a request payload is for: the bus scan (twelve FF), a poll (FF E3),
// one device id, or a group number followed by eleven FF bytes.
Addressing addressOf(const Bytes &payload, const Device &device);

Outcome handle(Device &device, const Bytes &payload, uint8_t sequence);

// The payloads of device frames.
Bytes announcement(const Device &device);     // id E3 ...
Bytes levelReport(const Device &device);      // id F2 F5 + six levels

} // namespace sim

#endif // SIMDEVICE_PROTOCOL_H
