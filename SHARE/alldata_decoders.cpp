// Read-all reply decoder and the small band helpers of the device image.
#include "alldata.h"
#include "bytereader.h"
#include "logging.h"

namespace {

// The read-all reply is two 53-byte input blocks, then two 105-byte output blocks ending at 316.
// Preset, language and link bytes follow at 316..320, then the device name at 323..332, then eight
// 20-byte preset names at 340..499, hence the 500-byte minimum.
constexpr int kInputBlock = 53;
constexpr int kOutputBlock = 105;
constexpr int kNameOffset = 323;
constexpr int kNameSize = 10;
constexpr int kPresetNamesOffset = 340;
constexpr int kPresetNameSize = 20;
constexpr int kReadAllSize = 500;

// Volume, mute, cuts and the EQ bands: the same shape in both blocks,
// the band arrays one after the other from offset 10.
void decodeEq(const QByteArray &b, int at, ChannelRecord &c, int bands)
{
    c.volume = static_cast<qint16>(be16At(b, at + 0));
    c.mute = byteAt(b, at + 2);
    c.lowCutFreq = be16At(b, at + 3);
    c.highCutFreq = be16At(b, at + 5);
    c.lowCutType = byteAt(b, at + 7);
    c.highCutType = byteAt(b, at + 8);
    c.eqPass = byteAt(b, at + 9);
    // The band arrays follow one another. With 7 bands, gains start at 10, Q at 17, frequencies (2
    // bytes each) at 24 and types at 38, ending at 45 where the input's gate begins. With 15 bands
    // the EQ part ends at 85.
    const int gain = at + 10, q = gain + bands, freq = q + bands, type = freq + 2 * bands;
    for (int k = 0; k < bands; ++k) {
        c.bandGain[k] = byteAt(b, gain + k);
        c.bandQ[k] = byteAt(b, q + k);
        c.bandFreq[k] = be16At(b, freq + 2 * k);
        c.bandType[k] = byteAt(b, type + k);
    }
    // Bands above this count are not written and keep their previous values.
    c.bandCount = bands;
}

void decodeInput(const QByteArray &b, int at, ChannelRecord &c, bool withSource = true)
{
    decodeEq(b, at, c, 7);
    c.gateThreshold = byteAt(b, at + 45);
    c.gateAttack = byteAt(b, at + 46);
    c.gateRelease = byteAt(b, at + 47);
    c.gateOn = byteAt(b, at + 48);
    // The input delay is a single byte here, while the output delay is a signed 16-bit value.
    c.delay = byteAt(b, at + 49);
    c.delayOn = byteAt(b, at + 50);
    c.phase = byteAt(b, at + 51);
    // The 52-byte older layout has no source byte, so withSource false leaves inputSource as it
    // was.
    if (withSource)
        c.inputSource = byteAt(b, at + 52);
}

void decodeOutput(const QByteArray &b, int at, ChannelRecord &c)
{
    decodeEq(b, at, c, 15);
    c.compThreshold = byteAt(b, at + 85);
    c.compRatio = byteAt(b, at + 86);
    c.compAttack = byteAt(b, at + 87);
    c.compRelease = byteAt(b, at + 88);
    c.compOn = byteAt(b, at + 89);
    c.delay = static_cast<qint16>(be16At(b, at + 90));
    c.delayOn = byteAt(b, at + 92);
    c.phase = byteAt(b, at + 93);
    c.routeA = byteAt(b, at + 94);
    c.routeB = byteAt(b, at + 95);
    c.firFreq1 = be16At(b, at + 96);
    c.firFreq2 = be16At(b, at + 98);
    c.firTaps = static_cast<qint16>(be16At(b, at + 100));
    c.firWindow = byteAt(b, at + 102);
    // Bit 7 is the FIR bypass switch and the low seven bits are the FIR type, so 0x83 gives bypass
    // 1, type 3.
    const quint8 type = byteAt(b, at + 103);
    c.firBypass = (type & 0x80) ? 1 : 0;
    c.firType = type & 0x7F;
    c.firAtten = byteAt(b, at + 104);
}

// The device writes its name as UTF-8 into a 10-byte field; a multi-byte
// character cut at the end of the field is dropped.
QString decodeDeviceName(const QByteArray &field)
{
    int end = field.size();
    // Looks at most three bytes back for the lead byte of the last character and cuts that
    // character if it needs more bytes than remain. A field ending E4 B8 finds lead E4 (needs 3)
    // at back 2, so those two bytes are dropped. A last byte below 0x80 keeps the whole field.
    for (int back = 1; back <= 3 && back <= field.size(); ++back) {
        const quint8 byte = static_cast<quint8>(field.at(field.size() - back));
        if ((byte & 0xC0) == 0x80)
            continue;  // continuation byte: look further back
        int need = 1;
        if ((byte & 0xE0) == 0xC0)
            need = 2;
        else if ((byte & 0xF0) == 0xE0)
            need = 3;
        else if ((byte & 0xF8) == 0xF0)
            need = 4;
        if (need > back)
            end = field.size() - back;
        break;
    }
    // Explicit length: the zero bytes of the field are kept as characters.
    return QString::fromUtf8(field.constData(), end);
}

} // namespace

bool AllData::decodeDeviceData(QByteArray &block, int device)
{
    if (!DeviceTable::validSlot(device)) {
        qCWarning(lcData) << "read-all reply for device slot" << device << "outside the table ignored";
        return false;
    }
    if (block.size() < kReadAllSize) {
        qCWarning(lcData) << "read-all reply of" << block.size() << "bytes is shorter than" << kReadAllSize
                          << "and is not applied";
        return false;
    }
    // Held across the whole decode, so that a page copying or writing this record under the lock
    // never sees half a reply.
    const Lock lock;
    DeviceRecord &d = deviceTable[device];
    decodeInput(block, 0, d.channels[0]);
    decodeInput(block, kInputBlock, d.channels[1]);
    decodeOutput(block, 2 * kInputBlock, d.channels[2]);
    decodeOutput(block, 2 * kInputBlock + kOutputBlock, d.channels[3]);
    d.currentPreset = byteAt(block, 316);
    d.deviceLanguage = byteAt(block, 317);
    // Any nonzero link byte counts as linked.
    d.inputsLinked = byteAt(block, 318) ? 1 : 0;
    d.outputsLinked = byteAt(block, 320) ? 1 : 0;
    d.deviceName = decodeDeviceName(block.mid(kNameOffset, kNameSize));
    for (int k = 0; k < 8; ++k) {
        const int at = kPresetNamesOffset + k * kPresetNameSize;
        // Each name keeps all 20 bytes, trailing zero bytes included, as characters.
        d.presetNames[k] = QString::fromUtf8(block.constData() + at, kPresetNameSize);
    }
    // Bytes past 500 are not decoded; they are only logged in hex under the frames category.
    if (block.size() > kReadAllSize)
        qCDebug(lcFrames) << "read-all tail" << block.mid(kReadAllSize).toHex(' ');
    return true;
}

// Older layout: four channel blocks of 52 bytes in the input layout,
// without the input source. Nothing calls it.
void AllData::decodeDeviceData52(QByteArray &block, int device)
{
    // Each block is the input block without its final source byte; only whole blocks are read, up
    // to four.
    constexpr int size = kInputBlock - 1;
    if (!DeviceTable::validSlot(device))
        return;
    const int blocks = qMin(block.size() / size, 4);
    for (int n = 0; n < blocks; ++n)
        decodeInput(block, n * size, deviceTable[device].channels[n], false);
}

void AllData::copyPeqBands(int to, int from)
{
    // The current slot and both channels must be in range; any value outside makes the call do
    // nothing.
    const int slot = currentDevice;
    if (!DeviceTable::validSlot(slot) || to < 0 || to >= DeviceLimits::ChannelSlots || from < 0
        || from >= DeviceLimits::ChannelSlots)
        return;
    copyPeqBands(deviceTable[slot].channels[to], deviceTable[slot].channels[from]);
}

void AllData::copyPeqBands(ChannelRecord &dst, const ChannelRecord &src)
{
    // Only the four band arrays for 15 bands are copied. Switches, cuts and bandCount stay with
    // the destination, unlike in copyPeqBlock.
    for (int k = 0; k < 15; ++k) {
        dst.bandFreq[k] = src.bandFreq[k];
        dst.bandGain[k] = src.bandGain[k];
        dst.bandQ[k] = src.bandQ[k];
        dst.bandType[k] = src.bandType[k];
    }
}

void AllData::copyPeqBlock(ChannelRecord &to, const ChannelRecord &from)
{
    to.lowCutFreq = from.lowCutFreq;
    to.highCutFreq = from.highCutFreq;
    to.lowCutType = from.lowCutType;
    to.highCutType = from.highCutType;
    to.eqPass = from.eqPass;
    // Whole arrays are copied, so their size, not bandCount, decides how many slots move.
    std::copy(std::begin(from.bandGain), std::end(from.bandGain), std::begin(to.bandGain));
    std::copy(std::begin(from.bandQ), std::end(from.bandQ), std::begin(to.bandQ));
    std::copy(std::begin(from.bandFreq), std::end(from.bandFreq), std::begin(to.bandFreq));
    std::copy(std::begin(from.bandType), std::end(from.bandType), std::begin(to.bandType));
    std::copy(std::begin(from.bandOn), std::end(from.bandOn), std::begin(to.bandOn));
    to.bandCount = from.bandCount;
}

ChannelRecord &AllData::setPeqDefaults(int channel)
{
    const int slot = currentDevice;
    if (!DeviceTable::validSlot(slot) || channel < 0 || channel >= DeviceLimits::ChannelSlots) {
        // An invalid slot or channel returns a freshly reset scratch record, so a caller may write
        // into the result without touching the table. Every such call reuses the same object.
        static ChannelRecord outside;  // nothing of the table is touched
        outside = ChannelRecord();
        return outside;
    }
    // Only the first ten band frequencies get defaults, while gain 200 and Q 6 are set for all 15.
    // The frequencies of bands 10..14, the types and the switches keep their values.
    static const qint32 freqs[10] = {50, 100, 155, 300, 512, 1000, 2000, 4000, 8429, 14660};
    ChannelRecord &c = deviceTable[slot].channels[channel];
    for (int k = 0; k < 15; ++k) {
        c.bandGain[k] = 200;
        c.bandQ[k] = 6;
    }
    for (int k = 0; k < 10; ++k)
        c.bandFreq[k] = freqs[k];
    return c;
}
