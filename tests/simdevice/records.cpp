// Whole records: the read-all block and the other reads (FF ...), the preset
// slots (F3 00 n store, F3 01 n recall), the archive's records (FF F2 F3
// read-backs, F2 F3 write-backs) and preset-file blocks (F2 00). The record
// layouts are in protocol.h, the preset-file reader in recordblock.cpp.
#include "requests.h"

#include <algorithm>

namespace sim {

using namespace layout;

namespace {

// Slots are numbered 1..kPresetCount, and callers index presets[n - 1].
bool validSlot(int n) { return n >= 1 && n <= kPresetCount; }

// The size of the header at the front of a read-back request or record, 0
// when it names no store.
size_t headerSize(const Bytes &bytes)
{
    // Bytes past the end read as -1, so a truncated header fails the checks below instead of
    // reading out of range; "01" alone gives at(1) = -1 and size 0.
    auto at = [&](size_t i) -> int { return i < bytes.size() ? bytes[i] : -1; };
    switch (at(0)) {
    case 0x01: return validSlot(at(1)) ? 2 : 0;
    case 0xFE: return validSlot(at(1)) && outputOf(at(2), at(3)) >= 0 ? 4 : 0;
    // DA a b with 1 <= a <= b <= kPresetCount; for example DA 02 04 names presets 2..4 with a
    // three-byte header, while DA 04 02 names no store.
    case 0xDA: return at(1) >= 1 && at(1) <= at(2) && at(2) <= kPresetCount ? 3 : 0;
    default: return 0;
    }
}

// Takes one refusal ("refuse" control command) if one is pending.
bool refused(Device &d)
{
    // Each call that finds a refusal pending consumes it, so a refusal affects only the next
    // command that checks.
    if (d.refusals <= 0)
        return false;
    --d.refusals;
    return true;
}

void readRecord(Request &r)
{
    Device &d = r.device;
    if (r.at(0) == 0xF2 && r.at(1) == 0x00) {            // read-all block
        Bytes reply = withId(d, {0xF2, 0x00});
        reply.insert(reply.end(), d.block.begin(), d.block.end());
        r.answer(std::move(reply));
    } else if (r.at(0) == 0xF2 && r.at(1) == 0xFE) {     // custom FIR coefficients
        // A missing byte reaches channelOf as 0xFF through the cast; only output channels (2 and
        // up) have coefficients, any other answers a count of 0 with no values.
        const int ch = channelOf(uint8_t(r.at(2)), uint8_t(r.at(3)));
        const Bytes none;
        const Bytes &coeffs = ch >= 2 ? d.customFir[size_t(ch - 2)] : none;
        // The count goes out as two bytes big-endian, for example 512 values as 02 00.
        const size_t n = coeffs.size() / 4;
        Bytes reply = withId(d, {0xF2, 0xFE, uint8_t(r.at(2)), uint8_t(r.at(3)), uint8_t(n >> 8), uint8_t(n)});
        reply.insert(reply.end(), coeffs.begin(), coeffs.end());
        r.answer(std::move(reply));
    } else if (r.at(0) == 0xF2 && r.at(1) == 0xF3) {     // a store read back as one record
        // The header after F2 F3 is passed on; an empty record means headerSize named no store.
        const Bytes record = readBackRecord(d, Bytes(r.data.begin() + 2, r.data.end()));
        if (record.empty()) {
            r.acknowledge({0xF1, 0xFF, 0x00});
            return;
        }
        Bytes reply = withId(d, {0xF2, 0xF3});
        reply.insert(reply.end(), record.begin(), record.end());
        r.answer(std::move(reply));
    } else if (r.at(0) == 0xFB) {                        // name: FB slot 00 name
        // The slot byte is echoed back, and an absent one is sent as 0.
        Bytes reply = withId(d, {0xFB, uint8_t(std::max(0, r.at(1))), 0x00});
        const std::string name = d.name();
        reply.insert(reply.end(), name.begin(), name.end());
        r.answer(std::move(reply));
    } else {
        r.acknowledge({0xF1, 0xFF, 0x7F});
    }
}

void presetCommand(Request &r)
{
    Device &d = r.device;
    bool done = false;
    // The refusal is taken before the subcommand is looked at, so an F3 with a subcommand other
    // than 00 or 01 also consumes it.
    if (!refused(d)) {
        if (r.at(0) == 0x00)
            done = storePreset(d, r.at(1));
        else if (r.at(0) == 0x01)
            done = recallPreset(d, r.at(1));
    }
    // Only a successful write is logged, with the payload exactly as received.
    if (done)
        d.writes.push_back(r.payload);
    // Every outcome is acknowledged: 7F on success, 00 on refusal or failure.
    r.acknowledge({0xF1, 0xF3, uint8_t(done ? 0x7F : 0x00)});
}

// F2 00 + preset-file block, or F2 F3 + record.
void recordWrite(Request &r)
{
    Device &d = r.device;
    // handleRecords passes only 00 or F3 here, so the rest is a preset-file block or a record
    // after F3.
    const Bytes bytes(r.data.begin() + 1, r.data.end());
    bool done = false;
    if (!refused(d))
        done = r.at(0) == 0x00 ? applyRecordBlock(d, bytes) : storeRecord(d, bytes);
    if (done)
        d.writes.push_back(r.payload);
    r.acknowledge({0xF1, 0xF2, uint8_t(done ? 0x7F : 0x00)});
}

} // namespace

// Only the header is copied into the record; any bytes after it are ignored.
Bytes readBackRecord(const Device &d, const Bytes &request)
{
    const size_t size = headerSize(request);
    if (size == 0)
        return {};
    Bytes record(request.begin(), request.begin() + long(size));
    // Every header names its slot, or its first name, in its second byte.
    const PresetSlot &slot = d.presets[size_t(record[1] - 1)];
    switch (record[0]) {
    case 0x01:
        record.insert(record.end(), slot.block.begin(), slot.block.end());
        break;
    case 0xFE: {
        const Bytes &coeffs = slot.coefficients[size_t(outputOf(record[2], record[3]))];
        const size_t n = coeffs.size() / 4;
        record.push_back(uint8_t(n >> 8));
        record.push_back(uint8_t(n));
        // Exactly 4n bytes are copied, so a trailing partial value is dropped.
        record.insert(record.end(), coeffs.begin(), coeffs.begin() + long(4 * n));
        break;
    }
    case 0xDA: {
        // Names come from the live block, not from a slot; with kPresetNameSize 20, DA 02 04
        // copies 60 bytes starting 20 past kPresetNames.
        const auto from = d.block.begin() + long(kPresetNames + size_t(record[1] - 1) * kPresetNameSize);
        record.insert(record.end(), from, from + long(size_t(record[2] - record[1] + 1) * kPresetNameSize));
        break;
    }
    }
    return record;
}

bool storeRecord(Device &d, const Bytes &record)
{
    const size_t size = headerSize(record);
    if (size == 0)
        return false;
    const Bytes data(record.begin() + long(size), record.end());
    switch (record[0]) {
    case 0x01:
        // A slot block must be exactly kBlockSize bytes and replaces the stored block whole.
        if (data.size() != kBlockSize)
            return false;
        d.presets[size_t(record[1] - 1)].block = data;
        return true;
    case 0xFE: {
        // Data 00 02 followed by eight bytes gives n = 2 and size 10 = 2 + 4 * 2, so it is
        // accepted.
        const size_t n = data.size() >= 2 ? size_t(data[0] << 8 | data[1]) : 0;
        if (data.size() < 2 || n > kMaxCoefficients || data.size() != 2 + 4 * n)
            return false;
        d.presets[size_t(record[1] - 1)].coefficients[size_t(outputOf(record[2], record[3]))]
            .assign(data.begin() + 2, data.end());
        return true;
    }
    case 0xDA: {
        // The data must hold exactly b - a + 1 names, and they are written into the live block.
        if (data.size() != size_t(record[2] - record[1] + 1) * kPresetNameSize)
            return false;
        std::copy(data.begin(), data.end(),
                  d.block.begin() + long(kPresetNames + size_t(record[1] - 1) * kPresetNameSize));
        return true;
    }
    default:
        return false;
    }
}

bool storePreset(Device &d, int n)
{
    if (!validSlot(n))
        return false;
    PresetSlot &slot = d.presets[size_t(n - 1)];
    slot.block = d.block;
    slot.coefficients = d.customFir;
    return true;
}

bool recallPreset(Device &d, int n)
{
    if (!validSlot(n))
        return false;
    const PresetSlot &slot = d.presets[size_t(n - 1)];
    // Only the first kSettingsSize bytes are restored, and the two link flags are copied one by
    // one; everything from kSettingsSize on keeps its current value.
    std::copy(slot.block.begin(), slot.block.begin() + long(kSettingsSize), d.block.begin());
    for (size_t at : {kInputsLinked, kOutputsLinked})
        d.block[at] = slot.block[at];
    d.customFir = slot.coefficients;
    // The current preset is set after the copy, so the slot's stored value cannot override it.
    put8(d.block, kCurrentPreset, uint8_t(n));
    return true;
}

bool applyGroupRecords(Device &d, uint8_t command, const Bytes &data)
{
    // Returns true for any F2 00 frame, whether it is refused, applied or unreadable, so the group
    // path does not try it as a parameter.
    if (command != 0xF2 || data.empty() || data[0] != 0x00)
        return false;
    if (!refused(d))
        applyRecordBlock(d, Bytes(data.begin() + 1, data.end()));
    return true;
}

bool handleRecords(Request &r)
{
    if (r.command == 0xFF) {
        readRecord(r);
        return true;
    }
    if (r.command == 0xF3) {
        presetCommand(r);
        return true;
    }
    // Other F2 writes fall through to handleParameters.
    if (r.command == 0xF2 && (r.at(0) == 0x00 || r.at(0) == 0xF3)) {
        recordWrite(r);
        return true;
    }
    return false;
}

} // namespace sim
