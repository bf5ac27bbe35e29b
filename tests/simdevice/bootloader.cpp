// The boot loader (bootloader.h): entered by a start command on the line, it
// runs the two-step start exchange, stores the numbered frames of an image,
// acknowledges each, and after the end frame prints the image and becomes
// the device again. Its faults and the "reboot" command are in its own table.
#include "bootloader.h"

#include "control.h"
#include "simulator.h"

#include <algorithm>
#include <cstdio>

namespace sim {

namespace {

// take() looks for these four bytes, across chunk boundaries, to put the loader on the line.
constexpr uint8_t kStart[4] = {0x99, 0x55, 0x38, 0x00};
// Largest data length a frame may carry; next() cuts a header that claims more into a 4-byte unit.
constexpr size_t kMaxBlock = 128;

// What the program's worker expects: 256 - (s + a + 2), or 255 past 256;
// this loader always sends a = 0.
uint8_t acknowledgementCheck(int sequence)
{
    // For example, sequence 1 gives t = 3 and check 253, sequence 254 gives t = 256 and check 0,
    // and sequence 255 gives t = 257 and check 255.
    const int t = sequence + 2;
    return t <= 256 ? uint8_t(256 - t) : uint8_t(255);
}

bool endsWith(const Bytes &unit, std::initializer_list<uint8_t> tail)
{
    // The step bytes sit just before the check byte.
    return unit.size() > tail.size() && std::equal(tail.begin(), tail.end(), unit.end() - long(tail.size()) - 1);
}

} // namespace

Bytes BootLoader::take(Simulator &sim, const uint8_t *data, size_t size)
{
    // While active, every byte goes to the loader and none reaches the devices until leave().
    if (m_active) {
        m_buffer.insert(m_buffer.end(), data, data + size);
        return {};
    }
    // carried counts the bytes kept from earlier chunks (at most 3), so that an offset into
    // m_watch can be turned into an offset into this chunk.
    const size_t carried = m_watch.size();
    m_watch.insert(m_watch.end(), data, data + size);
    const auto at = std::search(m_watch.begin(), m_watch.end(), kStart, kStart + 4);
    if (at == m_watch.end()) {
        // The last three bytes are kept, so a start split across chunks is still found; for
        // example, a chunk ending in the first three start bytes keeps them for the next chunk's
        // fourth.
        m_watch.erase(m_watch.begin(), m_watch.end() - long(std::min<size_t>(3, m_watch.size())));
        // With no start found, the whole chunk goes to the devices, including the bytes also kept
        // in m_watch.
        return Bytes(data, data + size);
    }
    const size_t offset = size_t(at - m_watch.begin());
    // Only the bytes of this chunk before the start are forwarded; carried bytes were already
    // passed on. With 2 carried bytes and the start at offset 5, the first 3 bytes of data are
    // forwarded.
    Bytes forDevices(data, data + (offset > carried ? offset - carried : 0));
    // The start and everything after it become the loader's first input.
    m_buffer.assign(at, m_watch.end());
    m_watch.clear();
    m_active = true;
    m_dataPhase = false;
    // No device has been chosen yet; startsFor picks one on the first start command.
    m_device = -1;
    // The firmware stops: no device reports while the loader has the line.
    for (Device &d : sim.devices)
        d.levelsOn = false;
    std::printf("LOADER ENTER\n");
    return forDevices;
}

bool BootLoader::next(Frame &unit)
{
    while (!m_buffer.empty()) {
        size_t total = 0;
        if (m_buffer[0] == 0x99 || m_buffer[0] == 0x01) {
            // Too few bytes to decide, so the buffer waits for more input.
            if (m_buffer.size() < 2)
                return false;
            if (m_buffer[0] == 0x99 && m_buffer[1] == 0x55) {
                if (m_buffer.size() < 5)
                    return false;
                // A length the commands never have makes a bad unit of its own.
                const uint8_t length = m_buffer[4];
                // Length 0x04 gives 9 bytes and 0x10 gives 21. Any other length gives a 5-byte
                // unit, which command() then reports as bad.
                total = length == 0x04 || length == 0x10 ? 5 + size_t(length) : 5;
            } else if (m_buffer[0] == 0x01 && m_buffer[1] == 0x01) {
                if (m_buffer.size() < 4)
                    return false;
                const uint8_t n = m_buffer[3];
                // A unit is 4 header bytes, n data bytes and 1 check byte, so n = 128 gives 133. A
                // larger n gives a 4-byte unit, which frame() rejects for its size.
                total = n <= kMaxBlock ? 5 + size_t(n) : 4;
            }
        }
        if (total == 0) {
            m_buffer.erase(m_buffer.begin());   // cannot begin a unit
            continue;
        }
        if (m_buffer.size() < total)
            return false;
        unit = Frame();
        unit.loader = true;
        unit.raw.assign(m_buffer.begin(), m_buffer.begin() + long(total));
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + long(total));
        return true;
    }
    return false;
}

void BootLoader::handle(Simulator &sim, const Bytes &unit)
{
    if (!m_active)
        return;   // left while the unit waited for its time
    // next() only lets 0x99 or 0x01 begin a unit, so anything that is not a command is an upload
    // frame.
    if (unit[0] == 0x99)
        command(sim, unit);
    else
        frame(sim, unit);
}

void BootLoader::command(Simulator &sim, const Bytes &unit)
{
    // Two shapes are accepted: length 0x10 with 16 id bytes (21 bytes in all), or length 0x04 with
    // no id (9 bytes in all).
    const bool withId = unit.size() == 5 + 16 && unit[4] == 0x10;
    const bool valid = (withId || (unit.size() == 5 + 4 && unit[4] == 0x04)) && unit[2] == 0x38 && unit[3] == 0x00
                       && sum(unit, 5, unit.size() - 6) == unit.back();
    if (!valid) {
        std::printf("LOADER BAD %s\n", toHex(unit).c_str());
        return;
    }
    // Without an id, startsFor accepts the first present device.
    const Bytes id = withId ? Bytes(unit.begin() + 5, unit.begin() + 5 + long(kIdSize)) : Bytes();
    const char *form = withId ? "id" : "noid";
    // silentFrom 0 means nothing is answered, not even the start command.
    const bool silent = faults.silentFrom == 0;

    if (endsWith(unit, {0x7F, 0x01, 0x7F})) {
        // A start that matches no present device is refused. The loader leaves only if no earlier
        // start has chosen a device.
        if (!startsFor(sim, id)) {
            std::printf("LOADER NOTFOR %s\n", toHex(id).c_str());
            if (m_device < 0)
                leave(sim);   // not this line's device: its firmware goes on
            return;
        }
        // Every start command begins the upload anew.
        m_dataPhase = false;
        // Frames are numbered from 1. A check of -1 means no acknowledgement has been sent yet,
        // and frame() reads that for the end frame.
        m_expected = 1;
        m_frames = 0;
        m_acksOfFrame = 0;
        m_check = m_previousCheck = -1;
        m_image.clear();
        std::printf("LOADER START %s %s\n", form, toHex(id).c_str());
        // The tail of a report the firmware was sending when the start came.
        if (!faults.strayAtStart.empty()) {
            reply(sim, faults.strayAtStart);
            faults.strayAtStart.clear();
        }
        // The start is recorded, but no answer is sent.
        if (silent)
            return;
        // junk 0 aims at the start command; setting it to -1 makes the fault fire only once.
        if (faults.junk == 0) {
            faults.junk = -1;
            reply(sim, {0x99, 0x55, 0x00});
            return;
        }
        // The second command is skipped, because this answer opens the data phase at once.
        if (faults.readyAtOnce) {
            faults.readyAtOnce = false;
            m_dataPhase = true;
            reply(sim, {0x99, 0x55, 0x7F, 0xFF});
            return;
        }
        reply(sim, {0x99, 0x55, 0x7F, 0x01});
        return;
    }
    if (endsWith(unit, {0x7F, 0xFF, 0x01})) {
        // Answered again until the first frame arrives (the answer may be lost).
        const bool named = id.empty() || std::any_of(sim.devices.begin(), sim.devices.end(),
                                                     [&id](const Device &d) { return d.id == id && !d.absent; });
        // Ignored when no start has chosen a device, when frames have already arrived, or when the
        // id names no present device; an empty id counts as named.
        if (m_device < 0 || m_frames > 0 || !named) {
            std::printf("LOADER IGNORED %s\n", toHex(unit).c_str());
            return;
        }
        std::printf("LOADER SECOND %s %s\n", form, toHex(id).c_str());
        if (silent)
            return;
        // Each repeat answers with the first-step reply again and leaves the data phase closed.
        if (faults.repeatFirst > 0) {
            --faults.repeatFirst;
            reply(sim, {0x99, 0x55, 0x7F, 0x01});
            return;
        }
        m_dataPhase = true;
        reply(sim, {0x99, 0x55, 0x7F, 0xFF});
        return;
    }
    std::printf("LOADER BAD %s\n", toHex(unit).c_str());
}

void BootLoader::frame(Simulator &sim, const Bytes &unit)
{
    const uint8_t s = unit[2];
    // Units from next() are at least 4 bytes long, so n always comes from the header.
    const size_t n = unit.size() >= 4 ? unit[3] : 0;
    if (!m_dataPhase || unit.size() != 5 + n) {
        std::printf("LOADER BAD %s\n", toHex(unit).c_str());
        return;
    }
    // The whole frame must sum to zero. The end frame (n = 0) is exempt and is checked against the
    // previous acknowledgement instead.
    if (n > 0 && sum(unit, 0, unit.size()) != 0) {
        std::printf("LOADER BADSUM %d\n", s);
        return;
    }
    // Sequence numbers run from 1 to 255 and wrap to 1, never 0, so when 1 is expected the
    // previous one is 255.
    const int previous = m_expected == 1 ? 255 : m_expected - 1;
    // A repeat of the last accepted frame is answered again but is not stored twice.
    const bool repeat = m_frames > 0 && s == previous;
    if (!repeat && s != m_expected) {
        std::printf("LOADER BADSEQ %d expected %d\n", s, m_expected);
        return;
    }
    // The end frame ends with one less than the check byte that released it.
    const int previousCheck = repeat ? m_previousCheck : m_check;
    // For example, after frame 1 m_check is 253, so the end byte must be 252. With no
    // acknowledgement yet it must be 0.
    if (n == 0 && unit[4] != (previousCheck < 0 ? 0 : uint8_t(previousCheck - 1))) {
        std::printf("LOADER BADEND %s\n", toHex(unit).c_str());
        return;
    }
    if (!repeat) {
        ++m_frames;
        m_acksOfFrame = 0;
        // Kept so that a repeated frame is still compared with the check that came before it.
        m_previousCheck = m_check;
        m_check = acknowledgementCheck(s);
        m_image.insert(m_image.end(), unit.begin() + 4, unit.begin() + 4 + long(n));
        m_expected = s == 255 ? 1 : s + 1;
    }
    // closeAt and the faults below count accepted frames (m_frames, 1 for the first), so a repeat
    // of frame N hits the same fault number.
    if (faults.closeAt == m_frames) {
        std::printf("LOADER CLOSE %d\n", m_frames);
        sim.closeLine();
        return;
    }
    if (faults.silentFrom >= 0 && m_frames >= faults.silentFrom)
        return;
    // This counts every answer to the current frame, repeats included. With dropCount 2, the frame
    // and its first repeat go unanswered, and the second repeat is answered.
    ++m_acksOfFrame;
    if (faults.drop == m_frames && m_acksOfFrame <= faults.dropCount) {
        std::printf("LOADER DROP %d\n", m_frames);
        return;
    }
    Bytes ack = {0x01, 0x01, s, 0x00, uint8_t(m_check)};
    // These faults touch only the first answer, so a repeat of the frame gets the correct
    // acknowledgement.
    if (faults.badCheck == m_frames && m_acksOfFrame == 1) {
        ack[4] = uint8_t(ack[4] + 1);
        reply(sim, ack);
        return;
    }
    if (faults.truncate == m_frames && m_acksOfFrame == 1) {
        ack.pop_back();
        reply(sim, ack);
        return;
    }
    if (faults.junk == m_frames && m_acksOfFrame == 1) {
        reply(sim, {0x01, 0x00});
        return;
    }
    reply(sim, ack);
    if (faults.duplicate == m_frames && m_acksOfFrame == 1)
        reply(sim, ack, faults.duplicateLaterMs);
    // The image is printed only after the end frame has been acknowledged. After leave(), a
    // repeated end frame passes to the devices.
    if (n == 0) {
        std::printf("IMAGE %zu %s\n", m_image.size(), toHex(m_image).c_str());
        leave(sim);
    }
}

bool BootLoader::startsFor(Simulator &sim, const Bytes &id)
{
    // The lowest-indexed present device that matches is chosen, so with an empty id the first
    // present device wins.
    for (size_t k = 0; k < sim.devices.size(); ++k) {
        const Device &d = sim.devices[k];
        if (!d.absent && (id.empty() || d.id == id)) {
            m_device = int(k);
            return true;
        }
    }
    return false;
}

void BootLoader::reply(Simulator &sim, Bytes bytes, int laterMs)
{
    // All loader output goes through the simulator's queue with the tag "loader", delayed by
    // laterMs.
    sim.queue(std::move(bytes), "loader", laterMs);
}

void BootLoader::leave(Simulator &)
{
    m_active = false;
    m_dataPhase = false;
    m_device = -1;
    m_buffer.clear();
    m_watch.clear();
    // Faults stay set until the loader leaves, including any set before it was entered.
    faults = Faults();
    std::printf("LOADER EXIT\n");
}

namespace {

bool frameNumber(ControlArgs &args, const char *word, int &n, int least)
{
    n = -1;
    args.in >> n;
    if (n >= least)
        return true;
    std::printf("ERR %s needs N >= %d\n", word, least);
    return false;
}

bool duplicate(Simulator &sim, ControlArgs &args)
{
    BootLoader::Faults &f = sim.loader.faults;
    if (!frameNumber(args, "loader-dup", f.duplicate, 1))
        return false;
    f.duplicateLaterMs = 0;
    int later = 0;
    // The optional delay cannot go below 0.
    if (args.in >> later)
        f.duplicateLaterMs = std::max(0, later);
    return true;
}

bool drop(Simulator &sim, ControlArgs &args)
{
    BootLoader::Faults &f = sim.loader.faults;
    if (!frameNumber(args, "loader-drop", f.drop, 1))
        return false;
    f.dropCount = 1;
    int count = 0;
    // K values below 1 are raised to 1.
    if (args.in >> count)
        f.dropCount = std::max(1, count);
    return true;
}

bool badCheck(Simulator &sim, ControlArgs &args)
{
    return frameNumber(args, "loader-badcheck", sim.loader.faults.badCheck, 1);
}

bool truncate(Simulator &sim, ControlArgs &args)
{
    return frameNumber(args, "loader-short", sim.loader.faults.truncate, 1);
}

bool junk(Simulator &sim, ControlArgs &args)
{
    return frameNumber(args, "loader-junk", sim.loader.faults.junk, 0);
}

bool repeatFirst(Simulator &sim, ControlArgs &args)
{
    int count = 1;
    args.in >> count;
    // At least 1 is stored, whatever is read.
    sim.loader.faults.repeatFirst = std::max(1, count);
    return true;
}

bool readyAtOnce(Simulator &sim, ControlArgs &)
{
    sim.loader.faults.readyAtOnce = true;
    return true;
}

bool silentFrom(Simulator &sim, ControlArgs &args)
{
    return frameNumber(args, "loader-silent", sim.loader.faults.silentFrom, 0);
}

bool closeAt(Simulator &sim, ControlArgs &args)
{
    return frameNumber(args, "loader-close", sim.loader.faults.closeAt, 1);
}

bool strayAtStart(Simulator &sim, ControlArgs &args)
{
    Bytes bytes;
    // The rest of the line must be hex and hold at least one byte.
    if (!fromHex(args.rest(), bytes) || bytes.empty()) {
        std::printf("ERR loader-stray needs HEX\n");
        return false;
    }
    sim.loader.faults.strayAtStart = bytes;
    return true;
}

bool reboot(Simulator &sim, ControlArgs &)
{
    // Calls leave() in any state, so it also clears all faults.
    sim.loader.leave(sim);
    return true;
}

// Each entry holds the command word, its argument form, its help text and its handler. Every
// handler that returns false has first printed an ERR line.
const ControlTable commands{
    {"loader-dup", "N [MS]", "send the acknowledgement of upload frame N twice, the second MS ms later", duplicate},
    {"loader-drop", "N [K]", "leave the first K (default 1) acknowledgements of upload frame N unsent", drop},
    {"loader-badcheck", "N", "send the first acknowledgement of upload frame N with a wrong check byte", badCheck},
    {"loader-short", "N", "send the first acknowledgement of upload frame N without its check byte", truncate},
    {"loader-junk", "N", "answer upload frame N (0: the start command) first with bytes that cannot begin a reply", junk},
    {"loader-repeat", "[K]", "answer the next K (default 1) second commands with 99 55 7F 01 again", repeatFirst},
    {"loader-ready", "", "answer the next start command with 99 55 7F FF at once", readyAtOnce},
    {"loader-silent", "N", "answer nothing from upload frame N on (0: not even the start command)", silentFrom},
    {"loader-close", "N", "close the line when upload frame N arrives", closeAt},
    {"loader-stray", "HEX", "write these bytes when the next start command arrives, before its answer", strayAtStart},
    {"reboot", "", "leave the boot loader (after a failed upload): the device runs again", reboot},
};

} // namespace

} // namespace sim
