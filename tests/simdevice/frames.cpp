/*
 * Converts between bytes and hex text, and builds and cuts frames laid out as head, sequence,
 * two-byte big-endian length, payload and sum. Parser keeps unconsumed bytes between feed calls.
 * next() looks for either head and drops what comes before it. It cuts one frame once all the
 * bytes its length announces are there. Requests get their sum checked; acknowledgements have no
 * sum, so their bytes after the length are taken whole as payload.
 */
#include "frames.h"

#include <algorithm>

namespace sim {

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
    // high holds the first digit of a pair. Blanks and colons are skipped even inside a pair, so
    // "a b" reads as one byte.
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
    // An odd digit count fails; out then still holds the whole bytes read before the last digit.
    return high < 0;
}

uint8_t sum(const Bytes &bytes, size_t from, size_t count)
{
    unsigned s = 0;
    // Stops at the vector's end, so a count reaching past it sums only what is there. The result
    // wraps modulo 256.
    for (size_t i = from; i < from + count && i < bytes.size(); ++i)
        s += bytes[i];
    return uint8_t(s);
}

Bytes buildFrame(const uint8_t head[3], uint8_t sequence, const Bytes &payload)
{
    Bytes f(head, head + 3);
    // The length counts the payload plus the sum byte. A 3-byte payload gives length 00 04 and a
    // 10-byte frame.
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
    // Only the head and a minimum of six bytes are checked. The id and the trailing zero bytes are
    // not.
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
            // When the announced length has not all arrived but another head follows, the current
            // head is treated as stale. Its three bytes are dropped and the search restarts;
            // without a later head, next() waits for more bytes.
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
            // The last byte is the sum, left out of the payload and compared against the payload's
            // sum.
            frame.payload.assign(frame.raw.begin() + 6, frame.raw.end() - 1);
            frame.sumOk = sum(frame.payload, 0, frame.payload.size()) == frame.raw.back();
        }
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + long(total));
        return true;
    }
}

} // namespace sim
