#include "protocol.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace sim {

namespace {

// Start of each channel's part of the read-all block: IN A, IN B, OUT 1, OUT 2.
constexpr size_t kChannelBase[4] = {0, 53, 106, 211};
constexpr size_t kCurrentPreset = 316;
constexpr size_t kLanguage = 317;
constexpr size_t kName = 323;
constexpr size_t kNameSize = 10;
constexpr size_t kPresetNames = 340;
constexpr size_t kPresetNameSize = 20;

// Offsets inside an input (53 bytes) and an output (105 bytes) part.
struct Layout
{
    size_t volume, mute, lowCutFreq, highCutFreq, lowCutType, highCutType, eqPass;
    size_t bandGain, bandQ, bandFreq, bandType;
    int bands;
};
constexpr Layout kInput = {0, 2, 3, 5, 7, 8, 9, 10, 17, 24, 38, 7};
constexpr Layout kOutput = {0, 2, 3, 5, 7, 8, 9, 10, 25, 40, 70, 15};

// Input-only and output-only fields.
constexpr size_t kGateThreshold = 45, kGateAttack = 46, kGateRelease = 47, kGateOn = 48;
constexpr size_t kInDelay = 49, kInDelayOn = 50, kInPhase = 51, kInSource = 52;
constexpr size_t kCompThreshold = 85;    // threshold, ratio, attack, release, on
constexpr size_t kOutDelay = 90, kOutDelayOn = 92, kOutPhase = 93, kRouteA = 94, kRouteB = 95;
constexpr size_t kFirFreq1 = 96, kFirFreq2 = 98, kFirTaps = 100, kFirWindow = 102, kFirType = 103,
                 kFirAtten = 104;

void put8(Bytes &block, size_t at, uint8_t v) { block.at(at) = v; }
void put16(Bytes &block, size_t at, unsigned v)
{
    block.at(at) = uint8_t(v >> 8);
    block.at(at + 1) = uint8_t(v);
}

// Slot 0..3 of a channel address, -1 for anything else.
int channelOf(uint8_t type, uint8_t index)
{
    if (index > 1 || type > 1)
        return -1;
    return type * 2 + index;
}

Bytes withId(const Device &device, std::initializer_list<uint8_t> tail)
{
    Bytes out = device.id;
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

void setDefaults(Bytes &block)
{
    static const unsigned inFreq[7] = {50, 100, 155, 300, 512, 1000, 2000};
    static const unsigned outFreq[15] = {50, 80, 100, 150, 400, 600, 1000, 2000, 4000, 6200, 9000, 12000,
                                         16000, 18000, 20000};
    block.assign(kBlockSize, 0);
    for (int ch = 0; ch < 4; ++ch) {
        const Layout &l = ch < 2 ? kInput : kOutput;
        const size_t b = kChannelBase[ch];
        put16(block, b + l.volume, 700);
        put16(block, b + l.lowCutFreq, 20);
        put16(block, b + l.highCutFreq, 20000);
        for (int n = 0; n < l.bands; ++n) {
            put8(block, b + l.bandGain + n, 120);
            put8(block, b + l.bandQ + n, 30);
            put16(block, b + l.bandFreq + 2 * n, ch < 2 ? inFreq[n] : outFreq[n]);
        }
        if (ch >= 2) {
            put16(block, b + kFirFreq1, 20);
            put16(block, b + kFirFreq2, 20000);
            put16(block, b + kFirTaps, 256);
            put8(block, b + kFirWindow, 1);
            put8(block, b + kFirAtten, 21);
        }
    }
    put8(block, kCurrentPreset, 1);
    put8(block, kLanguage, 1);
}

// Applies one parameter write; false when the command is not a parameter.
bool applyParameter(Device &d, uint8_t cmd, const Bytes &data)
{
    auto at = [&](size_t i) -> int { return i < data.size() ? data[i] : -1; };
    auto be16 = [&](size_t i) -> int { return i + 1 < data.size() ? (data[i] << 8 | data[i + 1]) : -1; };
    Bytes &blk = d.block;
    switch (cmd) {
    case 0x01:
    case 0x02:
    case 0x07:
    case 0x08:
    case 0xD4:
    case 0xD7: {
        const int ch = channelOf(uint8_t(at(0)), uint8_t(at(1)));
        if (ch < 0 || at(2) < 0)
            return true;
        const size_t b = kChannelBase[ch];
        const bool out = ch >= 2;
        if (cmd == 0x01 && be16(2) >= 0)
            put16(blk, b, unsigned(be16(2)));
        else if (cmd == 0x02)
            put8(blk, b + 2, uint8_t(at(2)));
        else if (cmd == 0x07 && out && be16(2) >= 0)
            put16(blk, b + kOutDelay, unsigned(be16(2)));
        else if (cmd == 0x07 && !out)
            put8(blk, b + kInDelay, uint8_t(at(2)));
        else if (cmd == 0x08)
            put8(blk, b + (out ? kOutPhase : kInPhase), uint8_t(at(2)));
        else if (cmd == 0xD4 && !out)
            put8(blk, b + kInSource, uint8_t(at(2)));
        else if (cmd == 0xD7)
            put8(blk, b + (out ? kOutDelayOn : kInDelayOn), uint8_t(at(2)));
        return true;
    }
    case 0x04: {   // EQ and cuts: k t i ...
        const int ch = channelOf(uint8_t(at(1)), uint8_t(at(2)));
        if (ch < 0)
            return true;
        const Layout &l = ch < 2 ? kInput : kOutput;
        const size_t b = kChannelBase[ch];
        switch (at(0)) {
        case 1: if (at(3) >= 0) put8(blk, b + l.eqPass, uint8_t(at(3))); break;
        case 2: if (at(3) >= 0) put8(blk, b + l.lowCutType, uint8_t(at(3))); break;
        case 3: if (at(3) >= 0) put8(blk, b + l.highCutType, uint8_t(at(3))); break;
        case 4: if (be16(3) >= 0) put16(blk, b + l.lowCutFreq, unsigned(be16(3))); break;
        case 5: if (be16(3) >= 0) put16(blk, b + l.highCutFreq, unsigned(be16(3))); break;
        case 6: {  // n type gain q freq
            const int n = at(3);
            if (n < 0 || n >= l.bands || be16(7) < 0)
                break;
            put8(blk, b + l.bandType + n, uint8_t(at(4)));
            put8(blk, b + l.bandGain + n, uint8_t(at(5)));
            put8(blk, b + l.bandQ + n, uint8_t(at(6)));
            put16(blk, b + l.bandFreq + 2 * n, unsigned(be16(7)));
            break;
        }
        case 8: {
            const int n = at(3);
            if (n >= 0 && n < l.bands && at(4) >= 0)
                d.bandOn[size_t(ch * 15 + n)] = uint8_t(at(4));
            break;
        }
        default: break;
        }
        return true;
    }
    case 0x05:   // compressor: k t i value
    case 0x06:   // noise gate: k t i value
    case 0x0C: { // FIR parameter: k t i value
        const int ch = channelOf(uint8_t(at(1)), uint8_t(at(2)));
        const int k = at(0);
        if (ch < 0 || at(3) < 0)
            return true;
        const size_t b = kChannelBase[ch];
        const uint8_t v = uint8_t(at(3));
        if (cmd == 0x05 && ch >= 2 && k >= 2 && k <= 6)
            put8(blk, b + kCompThreshold + size_t(k - 2), v);
        if (cmd == 0x06 && ch < 2) {
            if (k == 1) put8(blk, b + kGateOn, v);
            if (k == 2) put8(blk, b + kGateThreshold, v);
            if (k == 3) put8(blk, b + kGateAttack, v);
            if (k == 4) d.gateHold[size_t(ch)] = v;
            if (k == 5) put8(blk, b + kGateRelease, v);
        }
        if (cmd == 0x0C && ch >= 2) {
            if (k == 1) put8(blk, b + kFirType, uint8_t((blk[b + kFirType] & 0x80) | (v & 0x7F)));
            if (k == 2 && be16(3) >= 0) put16(blk, b + kFirTaps, unsigned(be16(3)));
            if (k == 3) put8(blk, b + kFirWindow, v);
            if (k == 4 && be16(3) >= 0) put16(blk, b + kFirFreq1, unsigned(be16(3)));
            if (k == 5 && be16(3) >= 0) put16(blk, b + kFirFreq2, unsigned(be16(3)));
            if (k == 6) put8(blk, b + kFirAtten, v);
        }
        return true;
    }
    case 0x0D: { // FIR bypass: t i 7F|00
        const int ch = channelOf(uint8_t(at(0)), uint8_t(at(1)));
        if (ch >= 2 && at(2) >= 0) {
            const size_t b = kChannelBase[ch];
            put8(blk, b + kFirType, uint8_t((blk[b + kFirType] & 0x7F) | (at(2) == 0x7F ? 0x80 : 0)));
        }
        return true;
    }
    case 0x21: { // routing: two channels and the switch, in either order
        const int a = channelOf(uint8_t(at(0)), uint8_t(at(1)));
        const int c = channelOf(uint8_t(at(2)), uint8_t(at(3)));
        if (a < 0 || c < 0 || at(4) < 0)
            return true;
        const int out = a >= 2 ? a : c;
        const int in = a >= 2 ? c : a;
        if (out >= 2 && in < 2)
            put8(blk, kChannelBase[out] + (in == 0 ? kRouteA : kRouteB), uint8_t(at(4)));
        return true;
    }
    case 0xFB: { // rename: slot, name
        if (data.size() >= 1)
            d.setName(std::string(data.begin() + 1, data.end()));
        return true;
    }
    case 0xDA: { // preset name: number 1..8, name
        const int n = at(0);
        if (n >= 1 && n <= 8) {
            const size_t to = kPresetNames + size_t(n - 1) * kPresetNameSize;
            std::fill(blk.begin() + long(to), blk.begin() + long(to + kPresetNameSize), 0);
            for (size_t i = 1; i < data.size() && i <= kPresetNameSize; ++i)
                blk[to + i - 1] = data[i];
        }
        return true;
    }
    case 0xF3: { // preset store (00 n) or recall (01 n)
        if (at(0) == 0x01 && at(1) >= 0)
            put8(blk, kCurrentPreset, uint8_t(at(1)));
        return true;
    }
    case 0xF4: { // F4 FA: factory reset
        if (at(0) == 0xFA) {
            const std::string keep = d.name();
            setDefaults(blk);
            d.setName(keep);
        }
        return true;
    }
    case 0x03: case 0x09: case 0x0A: case 0x0B: case 0xF6: case 0xF9: case 0x00: case 0xE3: case 0xD6:
        return true;   // accepted, not kept in the image
    default:
        return false;
    }
}

} // namespace

std::string toHex(const Bytes &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

bool fromHex(const std::string &text, Bytes &out)
{
    out.clear();
    int high = -1;
    for (char c : text) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else if (c == ' ' || c == ':') continue;
        else return false;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(uint8_t(high << 4 | v));
            high = -1;
        }
    }
    return high < 0;
}

uint8_t sum(const Bytes &bytes, size_t from, size_t count)
{
    unsigned s = 0;
    for (size_t i = from; i < from + count && i < bytes.size(); ++i)
        s += bytes[i];
    return uint8_t(s);
}

Bytes buildFrame(const uint8_t head[3], uint8_t sequence, const Bytes &payload)
{
    Bytes f(head, head + 3);
    const size_t length = payload.size() + 1;
    f.push_back(sequence);
    f.push_back(uint8_t(length >> 8));
    f.push_back(uint8_t(length));
    f.insert(f.end(), payload.begin(), payload.end());
    f.push_back(sum(payload, 0, payload.size()));
    return f;
}

bool isAcknowledgement(const Bytes &frame)
{
    return frame.size() >= 6 && std::equal(kReplyHead, kReplyHead + 3, frame.begin());
}

void Parser::feed(const uint8_t *data, size_t size)
{
    m_buffer.insert(m_buffer.end(), data, data + size);
}

bool Parser::next(Frame &frame)
{
    auto findHead = [this](size_t from) -> size_t {
        for (size_t i = from; i + 3 <= m_buffer.size(); ++i) {
            if (std::equal(kRequestHead, kRequestHead + 3, m_buffer.begin() + long(i))
                || std::equal(kReplyHead, kReplyHead + 3, m_buffer.begin() + long(i)))
                return i;
        }
        return m_buffer.size();
    };
    for (;;) {
        const size_t p = findHead(0);
        if (p == m_buffer.size()) {
            // Keep at most two bytes that could begin a head.
            const size_t keep = std::min<size_t>(2, m_buffer.size());
            m_buffer.erase(m_buffer.begin(), m_buffer.end() - long(keep));
            return false;
        }
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + long(p));
        if (m_buffer.size() < 6)
            return false;
        // Both shapes are 6 head bytes plus "length" bytes: a request's
        // payload and sum, an acknowledgement's id and two zero bytes.
        const size_t length = size_t(m_buffer[4] << 8 | m_buffer[5]);
        const size_t total = 6 + length;
        if (m_buffer.size() < total) {
            if (findHead(3) < m_buffer.size()) {
                m_buffer.erase(m_buffer.begin(), m_buffer.begin() + 3);   // stale head
                continue;
            }
            return false;
        }
        frame = Frame();
        frame.raw.assign(m_buffer.begin(), m_buffer.begin() + long(total));
        frame.reply = isAcknowledgement(frame.raw);
        frame.sequence = m_buffer[3];
        if (frame.reply) {
            frame.payload.assign(frame.raw.begin() + 6, frame.raw.end());
        } else if (length > 0) {
            frame.payload.assign(frame.raw.begin() + 6, frame.raw.end() - 1);
            frame.sumOk = sum(frame.payload, 0, frame.payload.size()) == frame.raw.back();
        }
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + long(total));
        return true;
    }
}

Device::Device(const Bytes &deviceId, const std::string &name) : id(deviceId)
{
    id.resize(kIdSize, 0);
    setDefaults(block);
    setName(name);
}

void Device::setName(const std::string &name)
{
    for (size_t i = 0; i < kNameSize; ++i)
        block[kName + i] = i < name.size() ? uint8_t(name[i]) : 0;
}

void Device::setCustomFir(int out, int n)
{
    if (out < 0 || out > 1)
        return;
    Bytes &coeffs = customFir[size_t(out)];
    coeffs.clear();
    for (int k = 0; k < n; ++k) {
        const float value = float(k + 1) / 1024.0f;
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        for (int shift = 24; shift >= 0; shift -= 8)
            coeffs.push_back(uint8_t(bits >> shift));
    }
    const size_t at = kChannelBase[2 + out] + kFirType;
    block[at] = uint8_t((block[at] & 0x80) | (n > 0 ? 5 : 0));
}

std::string Device::name() const
{
    std::string out;
    for (size_t i = 0; i < kNameSize && block[kName + i]; ++i)
        out += char(block[kName + i]);
    return out;
}

Addressing addressOf(const Bytes &payload, const Device &device)
{
    if (payload.size() == 2 && payload[0] == 0xFF && payload[1] == 0xE3)
        return Addressing::Broadcast;                       // poll
    if (payload.size() < kIdSize)
        return Addressing::None;
    const bool restFF = std::all_of(payload.begin() + 1, payload.begin() + kIdSize,
                                    [](uint8_t b) { return b == 0xFF; });
    if (payload.size() == kIdSize && restFF && payload[0] == 0xFF)
        return Addressing::Broadcast;                       // bus scan
    if (std::equal(device.id.begin(), device.id.end(), payload.begin()))
        return payload.size() > kIdSize ? Addressing::Device : Addressing::None;
    if (restFF && payload.size() > kIdSize && device.group != 0 && payload[0] == device.group)
        return Addressing::Group;
    return Addressing::None;
}

Outcome handle(Device &d, const Bytes &payload, uint8_t sequence)
{
    Outcome out;
    const Addressing addressing = addressOf(payload, d);
    if (addressing == Addressing::None)
        return out;
    if (addressing == Addressing::Broadcast) {
        out.report.push_back(announcement(d));
        return out;
    }
    const uint8_t cmd = payload[kIdSize];
    const Bytes data(payload.begin() + kIdSize + 1, payload.end());
    auto at = [&](size_t i) -> int { return i < data.size() ? data[i] : -1; };
    auto ack = [&](std::initializer_list<uint8_t> tail) {
        if (sequence != 0)
            out.answer.push_back(withId(d, tail));
    };

    if (addressing == Addressing::Group) {
        // Every member applies a group frame and acknowledges it with its id alone.
        if (applyParameter(d, cmd, data))
            d.writes.push_back(payload);
        if (sequence != 0)
            out.answer.push_back(d.id);
        return out;
    }

    switch (cmd) {
    case 0xF0:   // connect (F0 7F 00 26 01) or disconnect (... 00)
        if (at(3) == 0)
            ack({0xF1, 0xF0, 0x00});
        else
            ack({0xF1, 0xF0, 0x01, 0x7F});
        break;
    case 0xE5:   // connect handshake
        ack({0xF1, 0xE5, 0x7F});
        break;
    case 0xFA:   // heartbeat
        ack({0xF1, 0xFA, 0x7F});
        break;
    case 0xF1:   // accept (7F) or delete (00)
        ack({0xF1, 0xF1, 0x7F});
        break;
    case 0xF5:   // level reports on (7F) or off (00)
        d.levelsOn = at(0) == 0x7F;
        ack({0xF1, 0xF5, 0x7F});
        break;
    case 0xE2:   // join (7F a) or leave (00 a) a device-link group
        if (at(0) == 0x7F && at(1) > 0)
            d.group = at(1);
        else if (at(0) == 0x00)
            d.group = 0;
        ack({0xF1, 0xE2, 0x7F});
        break;
    case 0xF2:   // bulk writes (preset block, channel block, FIR data)
        d.writes.push_back(payload);
        ack({0xF1, 0xF2, 0x7F});
        break;
    case 0xFF:   // reads
        if (at(0) == 0xF2 && at(1) == 0x00) {
            if (sequence != 0) {
                Bytes reply = withId(d, {0xF2, 0x00});
                reply.insert(reply.end(), d.block.begin(), d.block.end());
                out.answer.push_back(reply);
            }
        } else if (at(0) == 0xF2 && at(1) == 0xFE) {   // custom FIR coefficients
            const int ch = channelOf(uint8_t(at(2)), uint8_t(at(3)));
            const Bytes none;
            const Bytes &coeffs = ch >= 2 ? d.customFir[size_t(ch - 2)] : none;
            const size_t n = coeffs.size() / 4;
            if (sequence != 0) {
                Bytes reply = withId(d, {0xF2, 0xFE, uint8_t(at(2)), uint8_t(at(3)), uint8_t(n >> 8), uint8_t(n)});
                reply.insert(reply.end(), coeffs.begin(), coeffs.end());
                out.answer.push_back(reply);
            }
        } else if (at(0) == 0xFB) {                     // name: FB slot 00 name
            if (sequence != 0) {
                Bytes reply = withId(d, {0xFB, uint8_t(std::max(0, at(1))), 0x00});
                const std::string name = d.name();
                reply.insert(reply.end(), name.begin(), name.end());
                out.answer.push_back(reply);
            }
        } else {
            ack({0xF1, 0xFF, 0x7F});
        }
        break;
    default:
        if (applyParameter(d, cmd, data))
            d.writes.push_back(payload);
        ack({0xF1, cmd, 0x7F});
        break;
    }
    return out;
}

Bytes announcement(const Device &d)
{
    return withId(d, {0xE3, 0x01});
}

Bytes levelReport(const Device &d)
{
    Bytes out = withId(d, {0xF2, 0xF5});
    out.insert(out.end(), d.levels, d.levels + 6);
    return out;
}

} // namespace sim
