// The request handlers, one file per concern. The dispatcher (protocol.cpp)
// offers a request addressed to one device to each handler in turn; the
// first that returns true has answered it. A new concern adds its file and
// its handler to the dispatcher's list.
#ifndef SIMDEVICE_REQUESTS_H
#define SIMDEVICE_REQUESTS_H

#include "protocol.h"

#include <initializer_list>

namespace sim {

struct Request
{
    Device &device;
    const Bytes &payload;   // id, command, data: as received
    uint8_t command;
    Bytes data;             // after the command byte
    uint8_t sequence;       // 0: the program expects no answer
    Outcome &outcome;

    // Data byte i, -1 past the end.
    int at(size_t i) const { return i < data.size() ? data[i] : -1; }
    // Answers with the device's id and `tail`, unless no answer is expected.
    void acknowledge(std::initializer_list<uint8_t> tail);
    void answer(Bytes reply);
};

// session.cpp: connect and disconnect, handshake, heartbeat, accept and
// delete, level reports on and off, device-link groups.
bool handleSession(Request &request);

// records.cpp: the read-all block, name and coefficient reads (FF ...), the
// preset slots (F3), the archive's read-backs and records (FF F2 F3, F2 F3)
// and the record writes (F2 00: preset block).
bool handleRecords(Request &request);

// parameters.cpp: the other bulk writes (F2 F0 channel block, F2 0C FIR
// parameters, F2 FE coefficients) and every single-parameter command; takes
// whatever the others left, so it comes last.
bool handleParameters(Request &request);

// Applies one parameter write to the image; false when the command is not a
// parameter. Group frames use it directly.
bool applyParameter(Device &device, uint8_t command, const Bytes &data);

} // namespace sim

#endif // SIMDEVICE_REQUESTS_H
