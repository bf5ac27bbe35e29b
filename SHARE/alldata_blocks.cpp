// Block layouts of older device firmware. Nothing in the program calls
// them; they are kept for tools that still speak those layouts.
#include "alldata.h"
#include "bytereader.h"

namespace {

// Bytes per channel in the bulk layout; readBulkInput reads offsets 0..66 of each block.
constexpr int kBulkInputBlock = 71;

// Little-endian: the byte at pos is the low half, so 0x34 0x12 gives 0x1234.
quint16 le16At(const QByteArray &b, int pos)
{
    return static_cast<quint16>(byteAt(b, pos) | (byteAt(b, pos + 1) << 8));
}

// Inverse of the input layout of the bulk channel block.
void readBulkInput(const QByteArray &b, int at, ChannelRecord &c)
{
    c.inputSource = byteAt(b, at + 0);
    c.aux09 = byteAt(b, at + 1);
    c.delay = static_cast<qint16>(le16At(b, at + 2));
    c.phase = byteAt(b, at + 4);
    c.lowCutFreq = le16At(b, at + 5);
    c.highCutFreq = le16At(b, at + 7);
    c.lowCutType = byteAt(b, at + 9);
    c.highCutType = byteAt(b, at + 10);
    // Seven bands, each field stored as a run of seven: on flags from 11, types from 18, gains
    // from 25, Q from 32, then 16-bit frequencies from 39 to 52.
    for (int k = 0; k < 7; ++k) {
        c.bandOn[k] = byteAt(b, at + 11 + k);
        c.bandType[k] = byteAt(b, at + 18 + k);
        c.bandGain[k] = byteAt(b, at + 25 + k);
        c.bandQ[k] = byteAt(b, at + 32 + k);
        c.bandFreq[k] = le16At(b, at + 39 + 2 * k);
    }
    c.eqPass = byteAt(b, at + 53);
    c.gateThreshold = byteAt(b, at + 54);
    c.gateAttack = byteAt(b, at + 55);
    c.gateHold = byteAt(b, at + 56);
    c.gateRelease = byteAt(b, at + 57);
    c.gateOn = byteAt(b, at + 58);
    c.compThreshold = byteAt(b, at + 59);
    c.compRatio = byteAt(b, at + 60);
    c.compAttack = byteAt(b, at + 61);
    c.compRelease = byteAt(b, at + 62);
    c.compParam7 = byteAt(b, at + 63);
    c.compParam1 = byteAt(b, at + 64);
    c.compOn = byteAt(b, at + 65);
    c.mute = byteAt(b, at + 66);
}

} // namespace

void AllData::decodeChannelBlocks(const QByteArray &block, int device)
{
    if (!DeviceTable::validSlot(device))
        return;
    // Only whole blocks are read, at most four. A 150-byte block decodes two channels (150 / 71 =
    // 2) and the partial remainder is ignored.
    const int blocks = qMin(block.size() / kBulkInputBlock, 4);
    for (int n = 0; n < blocks; ++n)
        readBulkInput(block, n * kBulkInputBlock, deviceTable[device].channels[n]);
}

QByteArray AllData::fourChannelBlock(int device)
{
    QByteArray out;
    // Channels 0..3 are appended in order, each as whatever channelBlock gives.
    for (int channel = 0; channel < 4; ++channel)
        out.append(channelBlock(device, channel));
    return out;
}

QByteArray AllData::fourChannelBlockCopy(int device)
{
    return fourChannelBlock(device);
}

QByteArray AllData::statusBlock()
{
    QByteArray out;
    // The four status bytes come first, then one byte per link flag: six bytes in all.
    for (quint8 byte : statusBytes)
        appendByte(out, byte);
    appendByte(out, inputLinkFlag ? 1 : 0);
    appendByte(out, outputLinkFlag ? 1 : 0);
    return out;
}

void AllData::reservedDecode() {}

void AllData::reservedEncode() {}
