#ifndef BYTEREADER_H
#define BYTEREADER_H

#include <QByteArray>
#include <cstdint>

// Sequential reader over untrusted bytes (device replies, preset files).
// Reading past the end never touches memory outside the array: it returns 0
// and clears ok(), so a caller can read a whole layout and check once.
class ByteReader
{
public:
    explicit ByteReader(const QByteArray &data, int pos = 0) : m_data(data), m_pos(pos) {}

    int pos() const { return m_pos; }
    int remaining() const { return m_pos < m_data.size() ? m_data.size() - m_pos : 0; }
    bool has(qint64 n) const { return n >= 0 && n <= remaining(); }
    bool ok() const { return m_ok; }

    quint8 u8()
    {
        if (!has(1)) {
            m_ok = false;
            return 0;
        }
        return static_cast<quint8>(m_data.at(m_pos++));
    }
    qint8 s8() { return static_cast<qint8>(u8()); }
    quint16 be16()
    {
        const quint16 hi = u8();
        return static_cast<quint16>((hi << 8) | u8());
    }
    quint32 be32()
    {
        const quint32 hi = be16();
        return (hi << 16) | be16();
    }
    QByteArray bytes(int n)
    {
        if (!has(n)) {
            m_ok = false;
            m_pos = m_data.size();
            return QByteArray();
        }
        const QByteArray out = m_data.mid(m_pos, n);
        m_pos += n;
        return out;
    }
    void skip(int n)
    {
        if (!has(n)) {
            m_ok = false;
            m_pos = m_data.size();
            return;
        }
        m_pos += n;
    }

private:
    const QByteArray &m_data;
    int m_pos = 0;
    bool m_ok = true;
};

// Byte at a fixed offset of a block already checked for length.
inline quint8 byteAt(const QByteArray &data, int pos)
{
    return (pos >= 0 && pos < data.size()) ? static_cast<quint8>(data.at(pos)) : 0;
}

inline quint16 be16At(const QByteArray &data, int pos)
{
    return static_cast<quint16>((byteAt(data, pos) << 8) | byteAt(data, pos + 1));
}

inline quint32 be32At(const QByteArray &data, int pos)
{
    return (quint32(be16At(data, pos)) << 16) | be16At(data, pos + 2);
}

inline void appendBe16(QByteArray &out, int value)
{
    out.append(static_cast<char>((value >> 8) & 0xFF));
    out.append(static_cast<char>(value & 0xFF));
}

inline void appendLe16(QByteArray &out, int value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

inline void appendByte(QByteArray &out, int value)
{
    out.append(static_cast<char>(value & 0xFF));
}

#endif // BYTEREADER_H
