// The pseudo-terminal and the loop that serves it: reading frames and
// control lines, pacing and splitting what goes out, and the timing of every
// due event.
#include "simulator.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {
// At this rate a byte takes about 86,806 ns, so a 16-byte piece takes 1,388,888 ns, about 1.39 ms.
constexpr double kNsPerByte = 1e9 / 11520.0;   // 115200 baud, 8N1
}

// Monotonic nanoseconds. Every due time in this file is compared against this clock, and the RX
// records print it too.
int64_t nowNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool Simulator::open()
{
    char name[256] = {0};
    // The slave's path lands in name and is printed below as the PTY record.
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return false;
    }
    // Raw line on both ends; the slave stays open here so the master never
    // sees a hang-up while the program has the port closed.
    termios tio;
    if (tcgetattr(m_slave, &tio) == 0) {
        cfmakeraw(&tio);
        cfsetispeed(&tio, B115200);
        cfsetospeed(&tio, B115200);
        tcsetattr(m_slave, TCSANOW, &tio);
    }
    // A non-blocking master means a read or write never stalls the poll loop. flushOutput relies
    // on EAGAIN to leave a partly written chunk for the next pass.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    std::printf("PTY %s\n", name);
    return true;
}

void Simulator::closeLine()
{
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    // -1 marks the line closed. flushOutput then discards due output, and run neither reads nor
    // asks for POLLOUT.
    m_master = m_slave = -1;
}

Bytes Simulator::noise(size_t n)
{
    Bytes out;
    // Rejected bytes are simply redrawn, so the result always holds exactly n bytes; n of 0 gives
    // an empty result.
    while (out.size() < n) {
        // Linear congruential step. The byte comes from bits 16..23 of the new state.
        m_noiseSeed = m_noiseSeed * 1103515245u + 12345u;
        const uint8_t b = uint8_t(m_noiseSeed >> 16);
        if (b != 0xAD && b != 0xFD)   // never the start of a head
            out.push_back(b);
    }
    return out;
}

void Simulator::queue(Bytes bytes, const char *what, int laterMs)
{
    const int64_t now = nowNs();
    if (traceTx && what)
        std::printf("TX %lld %s\n", (long long)now, toHex(bytes).c_str());
    // The trace above shows the frame without its noise, but the noise goes out on the line ahead
    // of it.
    if (noisePrefix) {
        Bytes n = noise(noisePrefix);
        bytes.insert(bytes.begin(), n.begin(), n.end());
    }
    // Starting from the last queued due time keeps m_out ordered by due time. flushOutput and
    // timeoutNs look only at its front.
    int64_t t = std::max(now, m_out.empty() ? now : m_out.back().due);
    if (laterMs > 0) {
        m_out.push_back({std::move(bytes), std::max(t, now + int64_t(laterMs) * 1000000)});
        return;
    }
    if (pace) {
        // Each piece becomes readable when its last byte would have crossed
        // the wire.
        t = std::max(t, m_outFree);
        // Pacing without a split still cuts the output into 16-byte pieces, so it becomes readable
        // gradually rather than all at once.
        const size_t piece = splitSize ? splitSize : 16;
        for (size_t i = 0; i < bytes.size(); i += piece) {
            const size_t n = std::min(piece, bytes.size() - i);
            // Example with no split: 40 bytes from t become pieces of 16, 16 and 8 bytes, due at
            // t+1,388,888, t+2,777,776 and t+3,472,220 ns.
            t += int64_t(n * kNsPerByte) + (splitSize ? int64_t(splitGapMs) * 1000000 : 0);
            m_out.push_back({Bytes(bytes.begin() + long(i), bytes.begin() + long(i + n)), t});
        }
        // The next paced output starts only once this one has fully crossed the wire.
        m_outFree = t;
    } else if (splitSize) {
        for (size_t i = 0; i < bytes.size(); i += splitSize) {
            const size_t n = std::min(splitSize, bytes.size() - i);
            m_out.push_back({Bytes(bytes.begin() + long(i), bytes.begin() + long(i + n)), t});
            // The first piece is due at t, and each later piece splitGapMs after the one before
            // it.
            t += int64_t(splitGapMs) * 1000000;
        }
    } else if (!m_out.empty() && m_out.back().due <= now) {
        // Frames produced in one step leave in one write.
        m_out.back().bytes.insert(m_out.back().bytes.end(), bytes.begin(), bytes.end());
    } else {
        m_out.push_back({std::move(bytes), t});
    }
}

void Simulator::flushOutput(int64_t now)
{
    while (!m_out.empty() && m_out.front().due <= now) {
        Chunk &c = m_out.front();
        // With the line closed, due chunks are dropped so they do not build up until a reopen.
        if (m_master < 0) {
            m_out.pop_front();
            continue;
        }
        const ssize_t n = ::write(m_master, c.bytes.data(), c.bytes.size());
        // EAGAIN or EINTR keeps the chunk for a later pass. Any other error drops it and moves on.
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                return;
            m_out.pop_front();
            continue;
        }
        c.bytes.erase(c.bytes.begin(), c.bytes.begin() + n);
        // After a partial write the rest waits; run asks for POLLOUT again while this chunk is
        // due.
        if (!c.bytes.empty())
            return;
        m_out.pop_front();
    }
}

int64_t Simulator::timeoutNs(int64_t now) const
{
    int64_t next = -1;
    auto consider = [&](int64_t t) {
        if (t >= 0 && (next < 0 || t < next))
            next = t;
    };
    if (!m_out.empty())
        consider(m_out.front().due);
    if (!m_jobs.empty())
        consider(m_jobs.front().due);
    consider(nextLevelsDue());
    // -1 makes ppoll wait without a timeout; an overdue event gives 0.
    if (next < 0)
        return -1;
    return std::max<int64_t>(0, next - now);
}

void Simulator::readControl()
{
    char buf[4096];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    // End of input or a read error. Without keep the process exits; with keep, stdin is left out
    // of later polls.
    if (n <= 0) {
        if (!keep)
            std::exit(0);   // the test went away
        m_stdinOpen = false;
        return;
    }
    m_stdin.append(buf, size_t(n));
    size_t nl;
    // An incomplete last line stays in m_stdin until its newline arrives in a later read.
    while ((nl = m_stdin.find('\n')) != std::string::npos) {
        const std::string line = m_stdin.substr(0, nl);
        m_stdin.erase(0, nl + 1);
        command(line);
    }
}

void Simulator::receive(int64_t now, const uint8_t *data, size_t size)
{
    if (traceRx)
        std::printf("RAW %lld %s\n", (long long)now, toHex(Bytes(data, data + size)).c_str());
    // m_frameStart holds the arrival time of the first byte of the frame being assembled, across
    // reads.
    if (m_frameStart < 0)
        m_frameStart = now;
    // The boot loader sees each read first, and only what it passes on reaches the device parser.
    const Bytes forDevices = loader.take(*this, data, size);
    m_parser.feed(forDevices.data(), forDevices.size());
    Frame frame;
    while (m_parser.next(frame) || (loader.active() && loader.next(frame))) {
        std::printf("%s %lld %s\n", frame.loader ? "LRX" : frame.sumOk ? "RX" : "RXBAD", (long long)m_frameStart,
                    toHex(frame.raw).c_str());
        int64_t due = now;
        if (pace) {
            // Handled once its last byte would have arrived.
            due = std::max(m_frameStart, m_inFree) + int64_t(frame.raw.size() * kNsPerByte);
            m_inFree = due;
        }
        // The --delay time is added after pacing.
        due += int64_t(delayMs) * 1000000;
        m_jobs.push_back({frame, due});
        // Bytes left over in this read already belong to the next frame, so its start is now;
        // otherwise no frame is open.
        m_frameStart = m_parser.pending() || loader.pending() ? now : -1;
    }
    // Once the loader has the line, a device frame begun before its start
    // command never ends.
    if (loader.active() && m_parser.pending())
        m_parser = Parser();
}

int Simulator::run()
{
    uint8_t buf[65536];
    for (;;) {
        int64_t now = nowNs();
        // A negative descriptor is skipped by poll.
        pollfd fds[2] = {{m_stdinOpen ? STDIN_FILENO : -1, POLLIN, 0}, {m_master, POLLIN, 0}};
        const nfds_t count = 2;
        // POLLOUT is asked for only when output is due; a writable pty would otherwise wake ppoll
        // at once and spin.
        if (m_master >= 0 && !m_out.empty() && m_out.front().due <= now)
            fds[1].events |= POLLOUT;
        // ppoll: the pacing needs finer steps than a millisecond.
        const int64_t wait = timeoutNs(now);
        timespec ts{time_t(wait / 1000000000), long(wait % 1000000000)};
        // wait is -1 when nothing is scheduled, and then ts is not used.
        const int r = ::ppoll(fds, count, wait < 0 ? nullptr : &ts, nullptr);
        if (r < 0 && errno != EINTR)
            return 1;
        // The time is read again after the wait, since due events are judged against when ppoll
        // returned.
        now = nowNs();
        if (fds[0].revents & (POLLIN | POLLHUP))
            readControl();
        if (m_master >= 0 && (fds[1].revents & POLLIN)) {
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n > 0)
                receive(now, buf, size_t(n));
        }
        while (!m_jobs.empty() && m_jobs.front().due <= now) {
            const Job job = m_jobs.front();
            m_jobs.pop_front();
            handle(job.frame);
        }
        sendDueLevels(now);
        // A fresh time lets answers queued by the handlers just above, due at their own queue
        // time, go out in this same pass.
        flushOutput(nowNs());
        // Records reach a test reading the pipe as soon as they happen.
        std::fflush(stdout);
    }
}

} // namespace sim
