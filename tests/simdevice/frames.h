// Frames as the device sees them: bytes, hex, the two heads, building a
// frame and cutting frames from a byte stream. Independent of the program's
// codec, so that a fault there is not mirrored here.
#ifndef SIMDEVICE_FRAMES_H
#define SIMDEVICE_FRAMES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kRequestHead[3] = {0xAD, 0x21, 0x56};
constexpr uint8_t kReplyHead[3] = {0xFD, 0x32, 0xE2};
constexpr size_t kIdSize = 12;

std::string toHex(const Bytes &bytes);
bool fromHex(const std::string &text, Bytes &out);

uint8_t sum(const Bytes &bytes, size_t from, size_t count);

// Frames: head, sequence, big-endian length (payload + 1), payload, sum.
Bytes buildFrame(const uint8_t head[3], uint8_t sequence, const Bytes &payload);
// The acknowledgement a device expects for a device frame: FD 32 E2 S, 00 0E,
// the 12 id bytes, 00 00 (no sum).
bool isAcknowledgement(const Bytes &frame);

struct Frame
{
    Bytes raw;            // every byte of the frame as received
    bool reply = false;   // FD 32 E2 (an acknowledgement from the program)
    uint8_t sequence = 0;
    Bytes payload;        // without head, length and sum
    bool sumOk = true;
    bool loader = false;  // a boot-loader unit (bootloader.h), not a device frame
};

// Cuts complete frames from the front of a byte stream. Bytes that cannot
// start a frame are skipped. Acknowledgements (FD 32 E2 .. 00 0E ..) have no
// sum and are cut by their length alone.
class Parser
{
public:
    void feed(const uint8_t *data, size_t size);
    bool next(Frame &frame);
    size_t pending() const { return m_buffer.size(); }

private:
    Bytes m_buffer;
};

} // namespace sim

#endif // SIMDEVICE_FRAMES_H
