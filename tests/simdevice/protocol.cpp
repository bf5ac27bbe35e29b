/*
 * Decides who a request payload is for and what one device does with it. addressOf sorts the
 * payload into broadcast, device, group or none. handle answers a broadcast with an announcement
 * report, applies a group frame and answers it with the bare id, and wraps a device frame in a
 * Request for the session, record and parameter handlers in turn. Replies collect in the Outcome
 * through Request::answer.
 */
#include "protocol.h"

#include "requests.h"

#include <algorithm>

namespace sim {

void Request::acknowledge(std::initializer_list<uint8_t> tail)
{
    answer(withId(device, tail));
}

void Request::answer(Bytes reply)
{
    // Sequence 0 means no answer is expected, so the reply is discarded.
    if (sequence != 0)
        outcome.answer.push_back(std::move(reply));
}

Addressing addressOf(const Bytes &payload, const Device &device)
{
    if (payload.size() == 2 && payload[0] == 0xFF && payload[1] == 0xE3)
        return Addressing::Broadcast;                       // poll
    if (payload.size() < kIdSize)
        return Addressing::None;
    const bool restFF = std::all_of(payload.begin() + 1, payload.begin() + kIdSize,
                                    [](uint8_t b) { return b == 0xFF; });
    if (payload.size() == kIdSize && restFF && payload[0] == 0xFF)
        return Addressing::Broadcast;                       // bus scan
    // A bare id without a command is None, so handle can always read the command byte.
    if (std::equal(device.id.begin(), device.id.end(), payload.begin()))
        return payload.size() > kIdSize ? Addressing::Device : Addressing::None;
    if (restFF && payload.size() > kIdSize && device.group != 0 && payload[0] == device.group)
        return Addressing::Group;
    return Addressing::None;
}

Outcome handle(Device &d, const Bytes &payload, uint8_t sequence)
{
    Outcome out;
    const Addressing addressing = addressOf(payload, d);
    if (addressing == Addressing::None)
        return out;
    if (addressing == Addressing::Broadcast) {
        out.report.push_back(announcement(d));
        return out;
    }
    const uint8_t cmd = payload[kIdSize];
    const Bytes data(payload.begin() + kIdSize + 1, payload.end());

    if (addressing == Addressing::Group) {
        // Every member applies a group frame and acknowledges it with its id alone.
        if (applyGroupRecords(d, cmd, data) || applyParameter(d, cmd, data))
            d.writes.push_back(payload);
        if (sequence != 0)
            out.answer.push_back(d.id);
        return out;
    }

    Request request{d, payload, cmd, data, sequence, out};
    // The first handler returning true ends the search; handleParameters takes whatever is left,
    // so it must stay last.
    for (bool (*handler)(Request &) : {handleSession, handleRecords, handleParameters}) {
        if (handler(request))
            break;
    }
    return out;
}

} // namespace sim
