// velorane-simdevice: a simulated device (or several on one line) behind a
// pseudo-terminal, for tests and benchmarks.
//
// Start:  velorane-simdevice [options]
//   --devices N          N devices with ids 01..0C + k (default 1)
//   --id HEX             add a device with this 12-byte id (repeatable)
//   --name TEXT          name of the devices added after it (default "SIM%1")
//   --group G            put every device in device-link group G
//   --pace               pace output and input to 115200 baud (11,520 bytes/s)
//   --delay MS           answer each request MS ms after it arrived
//   --silent             never answer
//   --level-interval MS  interval of level reports while on (default 100)
//   --trace-tx           also print every frame sent
//   --keep               keep running when standard input ends (by hand:
//                        velorane-simdevice --keep </dev/null &)
//
// Standard output, one record per line:
//   PTY <slave path>            first line: open this path as the serial port
//   RX <ns> <hex>               a frame received (CLOCK_MONOTONIC of its first byte)
//   RXBAD <ns> <hex>            a frame received with a wrong sum
//   TX <ns> <hex>               a frame sent (with --trace-tx)
//   OK <command>, ERR <text>    answers on the control channel
//   STATE <dev> <hex>           answer to "state"
//
// Control channel: one command per line on standard input.
//   drop N          do not send the N-th reply from now on (1 = the next)
//   corrupt N       send the N-th reply from now with a wrong sum
//   silent on|off   answer nothing / answer again
//   split N [MS]    write everything in pieces of N bytes, MS ms apart (0 = off)
//   noise N         write N stray bytes now
//   noiseprefix N   write N stray bytes before every write
//   pace on|off     pace to 115200 baud
//   delay MS        answer requests MS ms after they arrived
//   levels DEV on|off  level reports of device DEV (0-based) on or off
//   announce DEV    send DEV's announcement now
//   frame SEQ HEX   send a device frame with this sequence and payload
//   send HEX        write these bytes as they are
//   state DEV       print DEV's 500-byte read-all block
//   set DEV OFF HEX overwrite bytes of DEV's block from offset OFF
//   group DEV G     put DEV into device-link group G (0: none)
//   absent DEV on|off  DEV answers and reports nothing (as if unplugged)
//   fir DEV OUT N   give output OUT (0 OUT 1, 1 OUT 2) of DEV N custom
//                   coefficients (custom FIR type; N 0: none)
//   close           close the line (the program sees the port vanish)
//   quit            exit (also at the end of standard input, unless --keep)

#include "protocol.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <set>
#include <sstream>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

using namespace sim;

namespace {

constexpr double kNsPerByte = 1e9 / 11520.0;   // 115200 baud, 8N1

int64_t nowNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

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

class Simulator
{
public:
    std::vector<Device> devices;
    bool pace = false;
    bool silent = false;
    bool traceTx = false;
    bool keep = false;
    int delayMs = 0;
    int levelIntervalMs = 100;
    size_t splitSize = 0;
    int splitGapMs = 2;
    size_t noisePrefix = 0;

    bool open();
    int run();

private:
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

    void readLine();
    void command(const std::string &line);
    void handle(const Frame &frame);
    void reply(uint8_t sequence, const Bytes &payload);
    void report(const Bytes &payload, uint8_t sequence);
    void queue(Bytes bytes, const char *what);
    Bytes noise(size_t n);
    void flushOutput(int64_t now);
    // Time until the next due event, -1 for none.
    int64_t timeoutNs(int64_t now) const;
};

bool Simulator::open()
{
    char name[256] = {0};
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
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    std::printf("PTY %s\n", name);
    return true;
}

Bytes Simulator::noise(size_t n)
{
    Bytes out;
    while (out.size() < n) {
        m_noiseSeed = m_noiseSeed * 1103515245u + 12345u;
        const uint8_t b = uint8_t(m_noiseSeed >> 16);
        if (b != 0xAD && b != 0xFD)   // never the start of a head
            out.push_back(b);
    }
    return out;
}

void Simulator::queue(Bytes bytes, const char *what)
{
    const int64_t now = nowNs();
    if (traceTx && what)
        std::printf("TX %lld %s\n", (long long)now, toHex(bytes).c_str());
    if (noisePrefix) {
        Bytes n = noise(noisePrefix);
        bytes.insert(bytes.begin(), n.begin(), n.end());
    }
    int64_t t = std::max(now, m_out.empty() ? now : m_out.back().due);
    if (pace) {
        // Each piece becomes readable when its last byte would have crossed
        // the wire.
        t = std::max(t, m_outFree);
        const size_t piece = splitSize ? splitSize : 16;
        for (size_t i = 0; i < bytes.size(); i += piece) {
            const size_t n = std::min(piece, bytes.size() - i);
            t += int64_t(n * kNsPerByte) + (splitSize ? int64_t(splitGapMs) * 1000000 : 0);
            m_out.push_back({Bytes(bytes.begin() + long(i), bytes.begin() + long(i + n)), t});
        }
        m_outFree = t;
    } else if (splitSize) {
        for (size_t i = 0; i < bytes.size(); i += splitSize) {
            const size_t n = std::min(splitSize, bytes.size() - i);
            m_out.push_back({Bytes(bytes.begin() + long(i), bytes.begin() + long(i + n)), t});
            t += int64_t(splitGapMs) * 1000000;
        }
    } else if (!m_out.empty() && m_out.back().due <= now) {
        // Frames produced in one step leave in one write.
        m_out.back().bytes.insert(m_out.back().bytes.end(), bytes.begin(), bytes.end());
    } else {
        m_out.push_back({std::move(bytes), t});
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

void Simulator::handle(const Frame &frame)
{
    if (frame.reply || !frame.sumOk || silent)
        return;
    for (Device &d : devices) {
        if (d.absent)
            continue;
        const Outcome outcome = sim::handle(d, frame.payload, frame.sequence);
        for (const Bytes &p : outcome.answer)
            reply(frame.sequence, p);
        for (const Bytes &p : outcome.report) {
            m_reportSeq = m_reportSeq >= 201 ? 1 : m_reportSeq + 1;
            report(p, m_reportSeq);
        }
    }
}

void Simulator::flushOutput(int64_t now)
{
    while (!m_out.empty() && m_out.front().due <= now) {
        Chunk &c = m_out.front();
        if (m_master < 0) {
            m_out.pop_front();
            continue;
        }
        const ssize_t n = ::write(m_master, c.bytes.data(), c.bytes.size());
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                return;
            m_out.pop_front();
            continue;
        }
        c.bytes.erase(c.bytes.begin(), c.bytes.begin() + n);
        if (!c.bytes.empty())
            return;
        m_out.pop_front();
    }
}

int64_t Simulator::timeoutNs(int64_t now) const
{
    int64_t next = -1;
    auto consider = [&](int64_t t) {
        if (next < 0 || t < next)
            next = t;
    };
    if (!m_out.empty())
        consider(m_out.front().due);
    if (!m_jobs.empty())
        consider(m_jobs.front().due);
    for (const Device &d : devices)
        if (d.levelsOn)
            consider(m_nextLevels);
    if (next < 0)
        return -1;
    return std::max<int64_t>(0, next - now);
}

void Simulator::command(const std::string &line)
{
    std::istringstream in(line);
    std::string word;
    in >> word;
    auto device = [&](int &index) {
        in >> index;
        return index >= 0 && size_t(index) < devices.size();
    };
    auto onOff = [&]() {
        std::string v;
        in >> v;
        return v == "on" || v == "1";
    };
    if (word.empty())
        return;
    if (word == "drop" || word == "corrupt") {
        uint64_t n = 0;
        in >> n;
        if (n == 0) {
            std::printf("ERR %s needs N >= 1\n", word.c_str());
            return;
        }
        (word == "drop" ? m_drop : m_corrupt).insert(m_replies + n);
    } else if (word == "silent") {
        silent = onOff();
    } else if (word == "split") {
        in >> splitSize;
        int gap = -1;
        if (in >> gap)
            splitGapMs = gap;
    } else if (word == "noise") {
        size_t n = 0;
        in >> n;
        queue(noise(n), nullptr);
    } else if (word == "noiseprefix") {
        in >> noisePrefix;
    } else if (word == "pace") {
        pace = onOff();
    } else if (word == "delay") {
        in >> delayMs;
    } else if (word == "levels") {
        int d = -1;
        if (!device(d)) {
            std::printf("ERR no such device\n");
            return;
        }
        devices[size_t(d)].levelsOn = onOff();
        m_nextLevels = nowNs();
    } else if (word == "announce") {
        int d = -1;
        if (!device(d)) {
            std::printf("ERR no such device\n");
            return;
        }
        m_reportSeq = m_reportSeq >= 201 ? 1 : m_reportSeq + 1;
        report(announcement(devices[size_t(d)]), m_reportSeq);
    } else if (word == "frame" || word == "send") {
        int seq = 0;
        if (word == "frame")
            in >> seq;
        std::string hex, rest;
        while (in >> rest)
            hex += rest;
        Bytes bytes;
        if (!fromHex(hex, bytes)) {
            std::printf("ERR bad hex\n");
            return;
        }
        if (word == "frame")
            report(bytes, uint8_t(seq));
        else
            queue(bytes, "raw");
    } else if (word == "state") {
        int d = -1;
        if (!device(d)) {
            std::printf("ERR no such device\n");
            return;
        }
        std::printf("STATE %d %s\n", d, toHex(devices[size_t(d)].block).c_str());
    } else if (word == "set") {
        int d = -1;
        size_t offset = 0;
        std::string hex;
        if (!device(d) || !(in >> offset >> hex)) {
            std::printf("ERR usage: set DEV OFF HEX\n");
            return;
        }
        Bytes bytes;
        if (!fromHex(hex, bytes) || offset + bytes.size() > kBlockSize) {
            std::printf("ERR bad bytes\n");
            return;
        }
        std::copy(bytes.begin(), bytes.end(), devices[size_t(d)].block.begin() + long(offset));
    } else if (word == "group") {
        int d = -1, g = 0;
        if (!device(d) || !(in >> g)) {
            std::printf("ERR usage: group DEV G\n");
            return;
        }
        devices[size_t(d)].group = g;
    } else if (word == "absent") {
        int d = -1;
        if (!device(d)) {
            std::printf("ERR no such device\n");
            return;
        }
        devices[size_t(d)].absent = onOff();
    } else if (word == "fir") {
        int d = -1, out = -1, n = -1;
        if (!device(d) || !(in >> out >> n) || out < 0 || out > 1 || n < 0 || n > 600) {
            std::printf("ERR usage: fir DEV OUT N\n");
            return;
        }
        devices[size_t(d)].setCustomFir(out, n);
    } else if (word == "close") {
        if (m_master >= 0)
            ::close(m_master);
        if (m_slave >= 0)
            ::close(m_slave);
        m_master = m_slave = -1;
    } else if (word == "quit") {
        std::printf("OK quit\n");
        std::exit(0);
    } else {
        std::printf("ERR unknown command %s\n", word.c_str());
        return;
    }
    std::printf("OK %s\n", word.c_str());
}

void Simulator::readLine()
{
    char buf[4096];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
        if (!keep)
            std::exit(0);   // the test went away
        m_stdinOpen = false;
        return;
    }
    m_stdin.append(buf, size_t(n));
    size_t nl;
    while ((nl = m_stdin.find('\n')) != std::string::npos) {
        const std::string line = m_stdin.substr(0, nl);
        m_stdin.erase(0, nl + 1);
        command(line);
    }
}

int Simulator::run()
{
    uint8_t buf[65536];
    for (;;) {
        int64_t now = nowNs();
        // A negative descriptor is skipped by poll.
        pollfd fds[2] = {{m_stdinOpen ? STDIN_FILENO : -1, POLLIN, 0}, {m_master, POLLIN, 0}};
        const nfds_t count = 2;
        if (m_master >= 0 && !m_out.empty() && m_out.front().due <= now)
            fds[1].events |= POLLOUT;
        // ppoll: the pacing needs finer steps than a millisecond.
        const int64_t wait = timeoutNs(now);
        timespec ts{time_t(wait / 1000000000), long(wait % 1000000000)};
        const int r = ::ppoll(fds, count, wait < 0 ? nullptr : &ts, nullptr);
        if (r < 0 && errno != EINTR)
            return 1;
        now = nowNs();
        if (fds[0].revents & (POLLIN | POLLHUP))
            readLine();
        if (m_master >= 0 && (fds[1].revents & POLLIN)) {
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n > 0) {
                if (m_frameStart < 0)
                    m_frameStart = now;
                m_parser.feed(buf, size_t(n));
                Frame frame;
                while (m_parser.next(frame)) {
                    std::printf("%s %lld %s\n", frame.sumOk ? "RX" : "RXBAD", (long long)m_frameStart,
                                toHex(frame.raw).c_str());
                    int64_t due = now;
                    if (pace) {
                        // Handled once its last byte would have arrived.
                        due = std::max(m_frameStart, m_inFree) + int64_t(frame.raw.size() * kNsPerByte);
                        m_inFree = due;
                    }
                    due += int64_t(delayMs) * 1000000;
                    m_jobs.push_back({frame, due});
                    m_frameStart = m_parser.pending() ? now : -1;
                }
            }
        }
        while (!m_jobs.empty() && m_jobs.front().due <= now) {
            const Job job = m_jobs.front();
            m_jobs.pop_front();
            handle(job.frame);
        }
        bool anyLevels = false;
        for (const Device &d : devices)
            anyLevels = anyLevels || d.levelsOn;
        if (anyLevels && now >= m_nextLevels) {
            for (const Device &d : devices)
                if (d.levelsOn && !silent && !d.absent)
                    report(levelReport(d), 0);
            m_nextLevels = now + int64_t(levelIntervalMs) * 1000000;
        }
        flushOutput(nowNs());
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    Simulator sim;
    std::string name = "SIM%1";
    int count = 0;
    int group = 0;
    auto makeName = [&](size_t k) {
        std::string n = name;
        const size_t at = n.find("%1");
        if (at != std::string::npos)
            n.replace(at, 2, std::to_string(k + 1));
        return n;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--devices") {
            count = std::atoi(value().c_str());
        } else if (a == "--id") {
            Bytes id;
            if (!fromHex(value(), id) || id.size() != kIdSize) {
                std::fprintf(stderr, "--id needs 12 bytes in hex\n");
                return 2;
            }
            sim.devices.emplace_back(id, makeName(sim.devices.size()));
        } else if (a == "--name") {
            name = value();
        } else if (a == "--group") {
            group = std::atoi(value().c_str());
        } else if (a == "--pace") {
            sim.pace = true;
        } else if (a == "--delay") {
            sim.delayMs = std::atoi(value().c_str());
        } else if (a == "--silent") {
            sim.silent = true;
        } else if (a == "--level-interval") {
            sim.levelIntervalMs = std::max(1, std::atoi(value().c_str()));
        } else if (a == "--trace-tx") {
            sim.traceTx = true;
        } else if (a == "--keep") {
            sim.keep = true;
        } else {
            std::fprintf(stderr, "unknown option %s (see the header of main.cpp)\n", a.c_str());
            return 2;
        }
    }
    if (sim.devices.empty() && count == 0)
        count = 1;
    for (int k = 0; k < count; ++k) {
        Bytes id;
        for (uint8_t b = 1; b <= kIdSize; ++b)
            id.push_back(uint8_t(b + (b == kIdSize ? k : 0)));
        sim.devices.emplace_back(id, makeName(sim.devices.size()));
    }
    for (Device &d : sim.devices)
        d.group = group;
    if (!sim.open())
        return 1;
    std::fflush(stdout);
    return sim.run();
}
