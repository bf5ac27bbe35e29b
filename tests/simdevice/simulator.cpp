// Frames between the line and the devices: each request goes to every
// device present, and their answers and reports go out as frames.
#include "simulator.h"

#include "protocol.h"

namespace sim {

void Simulator::handle(const Frame &frame)
{
    if (frame.loader) {
        loader.handle(*this, frame.raw);
        return;
    }
    if (frame.reply || !frame.sumOk || silent)
        return;
    for (Device &d : devices) {
        if (d.absent)
            continue;
        const Outcome outcome = sim::handle(d, frame.payload, frame.sequence);
        for (const Bytes &p : outcome.answer)
            reply(frame.sequence, p);
        for (const Bytes &p : outcome.report)
            report(p, nextReportSequence());
    }
}

void Simulator::reply(uint8_t sequence, const Bytes &payload)
{
    const uint64_t index = ++m_replies;
    if (m_drop.erase(index))
        return;
    Bytes frame = buildFrame(kReplyHead, sequence, payload);
    if (m_corrupt.erase(index))
        frame.back() ^= 0x5A;
    queue(std::move(frame), "reply");
}

void Simulator::report(const Bytes &payload, uint8_t sequence)
{
    queue(buildFrame(kRequestHead, sequence, payload), "report");
}

uint8_t Simulator::nextReportSequence()
{
    m_reportSeq = m_reportSeq >= 201 ? 1 : m_reportSeq + 1;
    return m_reportSeq;
}

} // namespace sim
