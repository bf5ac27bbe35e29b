// Control commands for the line itself: lost, corrupted, split, noisy, paced
// or late output, raw frames and bytes, closing the line and quitting.
#include "control.h"

#include <cstdio>
#include <cstdlib>

namespace sim {

namespace {

// Shared by drop and corrupt. N counts replies from now, 1 being the next. A zero or unreadable
// count is refused. mark is the Simulator member called with N.
bool dropOrCorrupt(Simulator &sim, ControlArgs &args, const char *word, void (Simulator::*mark)(uint64_t))
{
    uint64_t n = 0;
    args.in >> n;
    if (n == 0) {
        std::printf("ERR %s needs N >= 1\n", word);
        return false;
    }
    (sim.*mark)(n);
    return true;
}

bool drop(Simulator &sim, ControlArgs &args) { return dropOrCorrupt(sim, args, "drop", &Simulator::dropReply); }
bool corrupt(Simulator &sim, ControlArgs &args) { return dropOrCorrupt(sim, args, "corrupt", &Simulator::corruptReply); }

bool silent(Simulator &sim, ControlArgs &args)
{
    sim.silent = args.onOff();
    return true;
}

bool split(Simulator &sim, ControlArgs &args)
{
    args.in >> sim.splitSize;
    int gap = -1;
    // The gap changes only when a second number follows. Otherwise the previous gap stays.
    if (args.in >> gap)
        sim.splitGapMs = gap;
    return true;
}

bool noise(Simulator &sim, ControlArgs &args)
{
    size_t n = 0;
    args.in >> n;
    // The stray bytes are queued with no label, whereas send queues its bytes as "raw".
    sim.queue(sim.noise(n), nullptr);
    return true;
}

bool noisePrefix(Simulator &sim, ControlArgs &args)
{
    args.in >> sim.noisePrefix;
    return true;
}

bool pace(Simulator &sim, ControlArgs &args)
{
    sim.pace = args.onOff();
    return true;
}

bool delay(Simulator &sim, ControlArgs &args)
{
    args.in >> sim.delayMs;
    return true;
}

bool readHex(ControlArgs &args, Bytes &bytes)
{
    // rest() joins the remaining words, so the hex may be written with blanks. An odd digit count
    // or any other character answers ERR bad hex.
    if (fromHex(args.rest(), bytes))
        return true;
    std::printf("ERR bad hex\n");
    return false;
}

bool frame(Simulator &sim, ControlArgs &args)
{
    int seq = 0;
    // SEQ is read as an int and cut to its low byte when passed on, so 257 is sent as sequence 1.
    args.in >> seq;
    Bytes bytes;
    if (!readHex(args, bytes))
        return false;
    sim.report(bytes, uint8_t(seq));
    return true;
}

bool send(Simulator &sim, ControlArgs &args)
{
    Bytes bytes;
    if (!readHex(args, bytes))
        return false;
    sim.queue(bytes, "raw");
    return true;
}

bool close(Simulator &sim, ControlArgs &)
{
    sim.closeLine();
    return true;
}

bool reopen(Simulator &sim, ControlArgs &)
{
    // Allowed only once the line is closed. The OK then depends on what open() returns.
    if (sim.lineOpen()) {
        std::printf("ERR the line is open\n");
        return false;
    }
    return sim.open();
}

bool quit(Simulator &, ControlArgs &)
{
    // quit prints its own OK, because exit never returns to the dispatcher that would print it.
    std::printf("OK quit\n");
    std::exit(0);
}

const ControlTable commands{
    {"drop", "N", "do not send the N-th reply from now on (1 = the next)", drop},
    {"corrupt", "N", "send the N-th reply from now with a wrong sum", corrupt},
    {"silent", "on|off", "answer nothing / answer again", silent},
    {"split", "N [MS]", "write everything in pieces of N bytes, MS ms apart (0 = off)", split},
    {"noise", "N", "write N stray bytes now", noise},
    {"noiseprefix", "N", "write N stray bytes before every write", noisePrefix},
    {"pace", "on|off", "pace to 115200 baud", pace},
    {"delay", "MS", "answer requests MS ms after they arrived", delay},
    {"frame", "SEQ HEX", "send a device frame with this sequence and payload", frame},
    {"send", "HEX", "write these bytes as they are", send},
    {"close", "", "close the line (the program sees the port vanish)", close},
    {"reopen", "", "after close: a new line, named in a PTY line (the adapter plugged back)", reopen},
    {"quit", "", "exit (also at the end of standard input, unless --keep)", quit},
};

} // namespace

} // namespace sim
