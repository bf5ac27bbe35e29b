// The line behind the pseudo-terminal: the devices on it, what goes out when
// (pacing, splitting, noise, dropped and corrupted replies), and the control
// channel on standard input.
#ifndef SIMDEVICE_SIMULATOR_H
#define SIMDEVICE_SIMULATOR_H

#include "bootloader.h"
#include "device.h"
#include "frames.h"

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

namespace sim {

int64_t nowNs();   // CLOCK_MONOTONIC

class Simulator
{
public:
    std::vector<Device> devices;
    bool pace = false;
    bool silent = false;
    bool traceTx = false;
    bool traceRx = false;
    bool keep = false;
    int delayMs = 0;
    int levelIntervalMs = 100;
    size_t splitSize = 0;
    int splitGapMs = 2;
    size_t noisePrefix = 0;
    BootLoader loader;   // bootloader.cpp: has the line after a start command

    // io.cpp: the pseudo-terminal and the loop that serves it.
    bool open();
    int run();
    void closeLine();
    bool lineOpen() const { return m_master >= 0; }
    // Queues bytes for the line; `what` names them for --trace-tx (null: untraced).
    // With `laterMs` they go out as a write of their own that much later (not
    // paced or split).
    void queue(Bytes bytes, const char *what, int laterMs = 0);
    Bytes noise(size_t n);

    // simulator.cpp: frames to and from the devices.
    void handle(const Frame &frame);
    void reply(uint8_t sequence, const Bytes &payload);
    void report(const Bytes &payload, uint8_t sequence);
    uint8_t nextReportSequence();
    // The N-th reply from now (1 = the next) is dropped or sent with a wrong sum.
    void dropReply(uint64_t n) { m_drop.insert(m_replies + n); }
    void corruptReply(uint64_t n) { m_corrupt.insert(m_replies + n); }

    // levels.cpp: the level reports of the devices that have them on.
    void restartLevels();
    void sendDueLevels(int64_t now);
    int64_t nextLevelsDue() const;   // -1: no device reports

    // control.cpp: one line of the control channel.
    void command(const std::string &line);

private:
    struct Chunk
    {
        Bytes bytes;
        int64_t due;
    };
    struct Job   // a received frame waiting to be handled
    {
        Frame frame;
        int64_t due;
    };

    int m_master = -1;
    int m_slave = -1;
    Parser m_parser;
    std::deque<Chunk> m_out;
    std::deque<Job> m_jobs;
    int64_t m_outFree = 0;     // when the paced output line is free again
    int64_t m_inFree = 0;      // when the paced input line is free again
    int64_t m_frameStart = -1; // arrival of the first byte not yet cut into a frame
    int64_t m_nextLevels = 0;
    uint8_t m_reportSeq = 0;
    uint64_t m_replies = 0;    // replies sent (or dropped) so far
    std::set<uint64_t> m_drop, m_corrupt;
    std::string m_stdin;
    bool m_stdinOpen = true;
    unsigned m_noiseSeed = 12345;

    void readControl();
    void receive(int64_t now, const uint8_t *data, size_t size);
    void flushOutput(int64_t now);
    // Time until the next due event, -1 for none.
    int64_t timeoutNs(int64_t now) const;
};

} // namespace sim

#endif // SIMDEVICE_SIMULATOR_H
