#ifndef FIRPARAMS_H
#define FIRPARAMS_H

#include "bytereader.h"
#include "devicetable.h"

// The 9-byte FIR parameter record of one output: the content of a .fir
// file, the part of record 0C and the data of command 5 sub-kind 79.
namespace FirParams {

constexpr int Size = 9;

inline void append(QByteArray &out, const ChannelRecord &c)
{
    appendByte(out, c.firType + (c.firBypass ? 0x80 : 0));
    appendBe16(out, c.firTaps);
    appendByte(out, c.firWindow);
    appendBe16(out, c.firFreq1);
    appendBe16(out, c.firFreq2);
    appendByte(out, c.firAtten);
}

// Bit 7 of the type byte is the bypass switch.
inline void read(ByteReader &r, ChannelRecord &c)
{
    const quint8 type = r.u8();
    c.firBypass = (type & 0x80) ? 1 : 0;
    c.firType = type & 0x7F;
    c.firTaps = static_cast<qint16>(r.be16());
    c.firWindow = r.u8();
    c.firFreq1 = r.be16();
    c.firFreq2 = r.be16();
    c.firAtten = r.u8();
}

} // namespace FirParams

#endif // FIRPARAMS_H
