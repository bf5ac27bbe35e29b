// What a device does with a request payload: who it is for, and which
// answers and reports it produces. The dispatcher (protocol.cpp) hands each
// request to the handlers of requests.h, one file per concern.
#ifndef SIMDEVICE_PROTOCOL_H
#define SIMDEVICE_PROTOCOL_H

#include "device.h"
#include "frames.h"

namespace sim {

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

// ---- Records: preset slots, the archive's records, preset-file blocks ----
//
// The read-back FF F2 F3 <header> is answered, as the reply to the request,
// with one record F2 F3 <header> <data>. The same bytes sent back after the
// device id store <data> into the store the header names (F1 F2 7F), so an
// archive package is the device's own records. The layouts are this
// device's own:
//
//   header      data
//   01 n        slot n's parameter block: 500 bytes in the read-all layout
//               (device.h), as it was when the slot was stored
//   FE n 01 i   slot n's custom coefficients of output i (00 OUT 1, 01 OUT 2):
//               the count N as two bytes big-endian, then N 32-bit big-endian
//               values (N 0: none; N at most kMaxCoefficients)
//   DA a b      the names of presets a..b (1 <= a <= b <= 8), 20 bytes each,
//               UTF-8 padded with zero bytes; the read-all block's names
//
// n is 1..8. A record of any other shape or length stores nothing
// (F1 F2 00); a read-back of any other header is answered F1 FF 00.
//
// The preset slots (F3 00 n stores, F3 01 n recalls: F1 F3 7F, or F1 F3 00
// for n outside 1..8) keep the channel parts of the block and both outputs'
// coefficients; a recall also sets the current preset and leaves the name,
// the language and the preset names alone.

// header + data of the record answering a read-back of `header` (the bytes
// after FF F2 F3); empty when the header names no store.
Bytes readBackRecord(const Device &device, const Bytes &header);
// Stores a record (the bytes after F2 F3); false, nothing changed, when it
// cannot be read.
bool storeRecord(Device &device, const Bytes &record);
// False, nothing changed, for n outside 1..8.
bool storePreset(Device &device, int n);
bool recallPreset(Device &device, int n);

// The records of a preset file, each after F0 F1 F2 26 (F2 00 + block):
// the whole block is read first, then every record is applied; false,
// nothing applied, when it cannot be read whole (recordblock.cpp).
bool applyRecordBlock(Device &device, const Bytes &block);
// A group-addressed frame that is a record block (F2 00 + block), applied
// unless refused; false when the command is no record block.
bool applyGroupRecords(Device &device, uint8_t command, const Bytes &data);

// Fills slot n (1..8) and its preset name with values derived from `seed`,
// with `coefficients` values per output (presets.cpp).
void fillPresetSlot(Device &device, int n, uint32_t seed, size_t coefficients);
// A number derived from the device's id.
uint32_t idSeed(const Device &device);

} // namespace sim

#endif // SIMDEVICE_PROTOCOL_H
