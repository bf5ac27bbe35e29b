// The device's boot loader: a start command 99 55 38 00 on the line makes the
// device leave its firmware and take an image in numbered frames, without the
// device frame protocol. It answers on the same line, so the program's
// upload worker meets it where it met the device.
#ifndef SIMDEVICE_BOOTLOADER_H
#define SIMDEVICE_BOOTLOADER_H

#include "frames.h"

#include <cstdint>

namespace sim {

class Simulator;

class BootLoader
{
public:
    // Faults for the next upload, armed by the control commands. An upload
    // frame is counted from 1 (the end frame too); a frame sent again keeps
    // its number. Each applies to that frame's first acknowledgement(s).
    struct Faults
    {
        int duplicate = -1;     // send the acknowledgement twice ...
        int duplicateLaterMs = 0;   // ... the second that much later (0: at once)
        int drop = -1;          // leave it unsent ...
        int dropCount = 1;      // ... this many times
        int badCheck = -1;      // send it with a wrong check byte
        int truncate = -1;      // send it without its check byte
        int junk = -1;          // send bytes that cannot begin a reply instead (0: to the start command)
        int repeatFirst = 0;        // answer so many second commands 7F 01 again
        bool readyAtOnce = false;   // answer the start command 7F FF
        int silentFrom = -1;    // answer nothing from this frame on (0: the start command)
        int closeAt = -1;       // close the line when this frame arrives
        Bytes strayAtStart;     // written as the next start command arrives, before the answer
    };
    Faults faults;

    bool active() const { return m_active; }

    // io.cpp hands every chunk from the line here first. Returns the bytes
    // that belong to the device frames: all of them until a start command
    // appears, none while the loader has the line.
    Bytes take(Simulator &sim, const uint8_t *data, size_t size);
    // Cuts the next whole unit (a command or a frame) as a Frame with
    // `loader` set; bytes that begin neither are skipped.
    bool next(Frame &unit);
    size_t pending() const { return m_buffer.size(); }

    void handle(Simulator &sim, const Bytes &unit);
    // Back to the device's firmware, as after a reboot.
    void leave(Simulator &sim);

private:
    void command(Simulator &sim, const Bytes &unit);
    void frame(Simulator &sim, const Bytes &unit);
    bool startsFor(Simulator &sim, const Bytes &id);
    void reply(Simulator &sim, Bytes bytes, int laterMs = 0);

    bool m_active = false;
    Bytes m_watch;     // the last bytes seen while not active (a start may span reads)
    Bytes m_buffer;    // bytes not cut into units yet
    bool m_dataPhase = false;
    int m_device = -1;
    int m_expected = 1;      // sequence of the next new frame
    int m_frames = 0;        // upload frames received (new ones)
    int m_acksOfFrame = 0;   // acknowledgements of the newest frame so far
    int m_check = -1;        // check byte acknowledging the newest frame, -1 none
    int m_previousCheck = -1;   // ... and the frame before it
    Bytes m_image;
};

} // namespace sim

#endif // SIMDEVICE_BOOTLOADER_H
