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
//   --trace-rx           also print every read from the line, as it came
//   --keep               keep running when standard input ends (by hand:
//                        velorane-simdevice --keep </dev/null &)
//
// Standard output, one record per line:
//   PTY <slave path>            first line: open this path as the serial port
//   RX <ns> <hex>               a frame received (CLOCK_MONOTONIC of its first byte)
//   RXBAD <ns> <hex>            a frame received with a wrong sum
//   TX <ns> <hex>               a frame sent (with --trace-tx; the boot
//                               loader's answers too)
//   RAW <ns> <hex>              bytes read from the line (with --trace-rx)
//   LRX <ns> <hex>              a command or frame the boot loader received
//   LOADER <event> [...]        the boot loader: ENTER, START id|noid <id>,
//                               SECOND id|noid <id>, DROP/CLOSE <frame>,
//                               BAD/BADSUM/BADSEQ/BADEND/IGNORED/NOTFOR, EXIT
//   IMAGE <length> <hex>        the image of a completed upload
//   OK <command>, ERR <text>    answers on the control channel
//   STATE <dev> <hex>           answer to "state"
//   SLOT <dev> <n> <name> <block> <out1> <out2>
//                               answer to "slots", one line per preset slot
//                               (hex; "-" for no coefficients)
//   GROUP <dev> <g>             answer to "groupof"
//   HELP <command> <text>       answer to "help", one line per command
//
// Control channel: one command per line on standard input; "help" lists
// them. drop, corrupt, silent, split, noise, noiseprefix, pace, delay, frame,
// send, close, reopen and quit act on the line; announce, state, set, group, absent
// and fir on a device's state; levels, levelset and levelsweep on its level
// reports; slots, slotfill, slotput, refuse and groupof on its preset slots,
// refusals and link group; loader-* and reboot on the boot loader.
//
// Where each concern lives (extend it there; a new concern gets a file):
//   frames.h/.cpp        bytes, hex, heads, building and cutting frames
//   device.h/.cpp        a device's state and the layout of its read-all block
//   protocol.h/.cpp      addressing and the dispatch of a request to the
//                        handlers of requests.h, in order:
//   session.cpp            connect, handshake, heartbeat, accept, levels on/off,
//                          link groups; announcement and level-report payloads
//   records.cpp            reads (FF: read-all block, name, coefficients),
//                          the preset slots (F3 store and recall), the
//                          archive's read-backs and records (FF F2 F3, F2 F3;
//                          layouts in protocol.h) and record writes (F2 00)
//   recordblock.cpp        the preset-file records of an F2 00 block
//   presets.cpp          the preset slots' defaults, derived from the id
//   parameters.cpp         parameter writes: other F2 blocks, every single
//                          parameter command
//   simulator.h          the line: devices, output faults, control channel
//   simulator.cpp        frames between the line and the devices
//   io.cpp               the pseudo-terminal and its poll loop, pacing, splitting
//   control.h/.cpp       the control-command tables and their dispatch; each
//                        file keeps its commands (name, arguments, help line)
//                        in a ControlTable of its own:
//   control_line.cpp       the line's commands
//   control_devices.cpp    the devices' state commands
//   control_records.cpp    the preset slots' commands
//   levels.cpp             level reports, their values and their commands
//   bootloader.h/.cpp    the boot loader: a start command 99 55 38 00 takes
//                        the line from the device frames (io.cpp hands it
//                        every read first) until the image is complete or
//                        "reboot"; its faults and commands
//   main.cpp             the options above

#include "simulator.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace sim;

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
        } else if (a == "--trace-rx") {
            sim.traceRx = true;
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
