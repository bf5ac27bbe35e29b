// The device side of the frame protocol, written independently of the
// program's codec (so a fault there is not mirrored here). Everything the
// simulated device knows about frames, commands and its parameter image lives
// in this file and protocol.cpp; extend it here.
#ifndef SIMDEVICE_PROTOCOL_H
#define SIMDEVICE_PROTOCOL_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kRequestHead[3] = {0xAD, 0x21, 0x56};
constexpr uint8_t kReplyHead[3] = {0xFD, 0x32, 0xE2};
constexpr size_t kIdSize = 12;
constexpr size_t kBlockSize = 500;        // read-all block after "F2 00"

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

// One device's parameter image, kept in the read-all layout so the read-all
// block is simply a copy of it.
struct Device
{
    Bytes id;                  // 12 bytes
    Bytes block;               // kBlockSize bytes
    int group = 0;             // device-link group joined with E2 7F (0: none)
    bool levelsOn = false;
    uint8_t levels[6] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
    std::array<uint8_t, 4 * 15> bandOn{};   // not carried by the read-all block
    std::array<uint8_t, 2> gateHold{};
    std::vector<Bytes> writes; // every parameter payload applied, for checks
    bool absent = false;       // answers and reports nothing, as if unplugged
    // Custom FIR coefficients of OUT 1 and OUT 2, 32-bit big-endian each,
    // answered to FF F2 FE t i.
    std::array<Bytes, 2> customFir;

    Device(const Bytes &id, const std::string &name);
    void setName(const std::string &name);
    std::string name() const;
    // Gives output `out` (0 OUT 1, 1 OUT 2) n custom coefficients and the
    // custom FIR type.
    void setCustomFir(int out, int n);
};

// What one device does with a request addressed to it (or to its group, or
// to every device). `answer` gets the payloads to send back as a reply with
// the request's sequence number; `report` the device-initiated payloads.
struct Outcome
{
    std::vector<Bytes> answer;
    std::vector<Bytes> report;
};

enum class Addressing { None, Device, Group, Broadcast };

// Who a request payload is for: the bus scan (twelve FF), a poll (FF E3),
// one device id, or a group number followed by eleven FF bytes.
Addressing addressOf(const Bytes &payload, const Device &device);

Outcome handle(Device &device, const Bytes &payload, uint8_t sequence);

// The payloads of device frames.
Bytes announcement(const Device &device);     // id E3 ...
Bytes levelReport(const Device &device);      // id F2 F5 + six levels

} // namespace sim

#endif // SIMDEVICE_PROTOCOL_H
