// Parameter records: the units of the preset file and of the link-group
// block (wire command byte, channel range, one part per channel).
#include "alldata.h"
#include "bytereader.h"
#include "firparams.h"
#include "logging.h"

#include <cstring>

namespace {

// Bytes of one channel's part of a ranged record; -1 for records without
// a range or not known.
int partSize(int wire, int bandCount)
{
    // Each size matches the fields applyPart reads for that command. For example, 0x04 has seven
    // fixed bytes (three u8 and two be16) plus five per band (three u8 and a be16), so 7 bands
    // give 7 + 35 = 42 bytes. 0x21 returns -1 because its parts are sized separately.
    switch (wire) {
    case 0x01: return 2;
    case 0x02: case 0x03: case 0x08: case 0x09: case 0x0A: case 0x0B: case 0xD4: return 1;
    case 0x04: return 7 + 5 * bandCount;
    case 0x05: return 5;
    case 0x06: return 4;
    case 0x07: return 3;
    case 0x0C: return FirParams::Size;
    default: return -1;
    }
}

// Reads one channel's part; values of a channel outside the table are
// read and dropped (c is null).
void applyPart(int wire, ByteReader &r, ChannelRecord *c, int bandCount)
{
    // With no channel, the fields land in a throwaway record. The reader still advances by the
    // full part, so the next channel's part stays aligned.
    ChannelRecord scratch;
    ChannelRecord &t = c ? *c : scratch;
    switch (wire) {
    case 0x01: t.volume = static_cast<qint16>(r.be16()); break;
    case 0x02: t.mute = r.u8(); break;
    case 0x03: t.aux03 = r.u8(); break;
    case 0x04:
        t.eqPass = r.u8();
        t.lowCutType = r.u8();
        t.highCutType = r.u8();
        t.lowCutFreq = r.be16();
        t.highCutFreq = r.be16();
        for (int k = 0; k < bandCount; ++k) {
            t.bandType[k] = r.u8();
            t.bandGain[k] = r.u8();
            t.bandQ[k] = r.u8();
            t.bandFreq[k] = r.be16();
        }
        break;
    case 0x05:
        t.compOn = r.u8();
        t.compThreshold = r.u8();
        t.compRatio = r.u8();
        t.compAttack = r.u8();
        t.compRelease = r.u8();
        break;
    case 0x06:
        t.gateOn = r.u8();
        t.gateThreshold = r.u8();
        t.gateAttack = r.u8();
        t.gateRelease = r.u8();
        break;
    case 0x07:
        // The byte skipped here is the one buildRecord writes as 0x01. Any delay record switches
        // delay on.
        r.skip(1);
        t.delay = static_cast<qint16>(r.be16());
        t.delayOn = 1;
        break;
    case 0x08: t.phase = r.u8(); break;
    case 0x09: t.aux09 = r.u8(); break;
    case 0x0A: t.aux0A = r.u8(); break;
    case 0x0B: t.aux0B = r.u8(); break;
    case 0x0C: FirParams::read(r, t); break;
    case 0xD4: r.skip(1); break;  // input sources are not applied
    default: break;
    }
}

ChannelRecord *channelAt(DeviceRecord &d, int type, int index)
{
    // A negative or too large channel number gives null, so callers read the part and drop it.
    const int ch = typeNumToChannel(static_cast<quint8>(type), static_cast<quint8>(index));
    return (ch >= 0 && ch < DeviceLimits::ChannelSlots) ? &d.channels[ch] : nullptr;
}

// Always returns false, so a caller can report a short record in a single return.
bool tooShort(int wire, int size, qint64 need)
{
    qCWarning(lcData) << "record" << Qt::hex << wire << Qt::dec << "of" << size << "bytes is too short (needs"
                      << need << ") and is not applied";
    return false;
}

bool applyRanged(int wire, const QByteArray &record, DeviceRecord &d)
{
    // Reading starts after the command byte at offset 0.
    ByteReader r(record, 1);
    // These are header bytes after the command byte: type, first and last index, plus the band
    // count for 0x04, or output type and index for 0x21.
    const int header = wire == 0x04 ? 4 : wire == 0x21 ? 5 : 3;
    if (!r.has(header))
        return tooShort(wire, record.size(), 1 + header);
    const quint8 type = r.u8();
    const int first = r.s8();
    const int last = r.s8();
    // A last index below first gives zero channels. For example, first 3 and last 1 read no parts,
    // while first 0 and last 1 read two.
    const int count = last >= first ? last - first + 1 : 0;

    if (wire == 0x21) {
        const quint8 outType = r.u8();
        const quint8 outIndex = r.u8();
        // Routing carries one byte per input index.
        if (!r.has(count))
            return tooShort(wire, record.size(), 1 + header + count);
        // Only routing into module type 0x01 is taken; any other output type is rejected.
        if (outType != 0x01)
            return false;
        ChannelRecord *out = channelAt(d, outType, outIndex);
        for (int index = first; index <= last; ++index) {
            const quint8 routed = r.u8();
            if (!out)
                continue;
            // Only input indices 0 and 1 map to the two route flags; bytes for other indices are
            // read and ignored.
            if (index == 0)
                out->routeA = routed;
            else if (index == 1)
                out->routeB = routed;
        }
        return true;
    }

    int bands = 0;
    if (wire == 0x04) {
        bands = r.u8();
        // The band count comes from the record, so it is bounded before it sizes the read and
        // indexes the band arrays.
        if (bands > DeviceLimits::Bands) {
            qCWarning(lcData) << "EQ record with" << bands << "bands is not applied";
            return false;
        }
    }
    const int part = partSize(wire, bands);
    // The product is computed in qint64. For example, two EQ parts with 15 bands need 2 * (7 + 75)
    // = 164 bytes.
    const qint64 need = qint64(count) * part;
    if (!r.has(need))
        return tooShort(wire, record.size(), 1 + header + need);

    for (int index = first; index <= last; ++index) {
        ChannelRecord *c = channelAt(d, type, index);
        if (!c && wire == 0x04)
            break;  // an EQ record ends at a channel that does not exist
        applyPart(wire, r, c, bands);
    }
    return true;
}

// The one list a linked pair keeps: channels 0 and 1 of module type g.
QList<StrDevCH> linkedPair(quint8 g)
{
    StrDevCH a;
    a.ch.type = g;
    StrDevCH b = a;
    b.ch.index = 1;
    return {a, b};
}

bool applyChannelLink(const QByteArray &record, RecordTarget &target)
{
    DeviceRecord &d = target.record;
    ByteReader r(record, 1);
    // g is the link group and n is nonzero when the group is linked. A linked record has four more
    // bytes, seven in all with the command byte. Those bytes are checked for length but not read.
    const quint8 g = r.u8();
    const quint8 n = r.u8();
    if (!r.ok() || (n != 0 && !r.has(4)))
        return tooShort(0xF9, record.size(), n ? 7 : 3);
    // Groups above 1 are accepted but change nothing.
    if (g > 1)
        return true;
    const bool linked = n != 0;
    // Group 0 covers channels 0 and 1; group 1 covers channels 2 and 3.
    const int first = g == 0 ? 0 : 2;
    if (g == 0) {
        d.inputsLinked = linked ? 1 : 0;
        target.inputLinked = linked;
    } else {
        d.outputsLinked = linked ? 1 : 0;
        target.outputLinked = linked;
    }
    // linkGroup holds g + 1 so that 0 can mean unlinked.
    d.channels[first].linkGroup = linked ? g + 1 : 0;
    d.channels[first + 1].linkGroup = linked ? g + 1 : 0;
    // Exactly the pair: a repeated record must not grow the list.
    d.channelLinks[g] = linked ? linkedPair(g) : QList<StrDevCH>();
    // Linking copies the whole first channel over the second, so both sides of the pair start with
    // the same settings.
    if (linked)
        d.channels[first + 1] = d.channels[first];
    return true;
}

bool applyCustomFir(const QByteArray &record, RecordTarget &target)
{
    DeviceRecord &d = target.record;
    ByteReader r(record, 1);
    const quint8 type = r.u8();
    const quint8 index = r.u8();
    // n is the coefficient count. Each coefficient takes four big-endian bytes after this
    // five-byte head.
    const int n = r.be16();
    if (!r.ok())
        return tooShort(0xFE, record.size(), 5);
    const int channel = typeNumToChannel(type, index);
    // Only channels from 2 up are taken, and channel - 2 indexes the customFir buffers.
    if (channel < 2 || channel >= DeviceLimits::ChannelSlots) {
        qCWarning(lcData) << "custom FIR record for channel" << channel << "is not applied";
        return false;
    }
    ChannelRecord &c = d.channels[channel];
    // A channel whose FIR type is not 5 drops the record without a warning.
    if (c.firType != 5)
        return false;
    if (n > DeviceLimits::FirCoeffs) {
        qCWarning(lcData) << "custom FIR record with" << n << "coefficients is not applied";
        return false;
    }
    // Coefficients are copied only for counts from 256 to 512. Any other count up to FirCoeffs
    // still sets firCoeffCount but leaves the coefficients and stored bytes as they were.
    const bool convert = n >= 256 && n <= 512;
    if (convert && !r.has(qint64(n) * 4))
        return tooShort(0xFE, record.size(), 5 + qint64(n) * 4);
    c.firCoeffCount = static_cast<qint16>(n);
    if (convert) {
        const QByteArray bytes = record.mid(r.pos(), n * 4);
        for (int k = 0; k < n; ++k) {
            // The 32 bits are copied unchanged into the coefficient, not converted numerically.
            const quint32 bits = be32At(bytes, 4 * k);
            std::memcpy(&c.firCoeffs[k], &bits, sizeof bits);
        }
        // The raw bytes are kept too; channel 2 uses customFir[0].
        target.customFir[channel - 2] = bytes;
    }
    return true;
}

} // namespace

// Gives a record's whole length, command byte included, from its header alone. It returns -1 for
// an unknown command byte or a header cut short. For example, a volume record for indices 0 to 1
// is 4 + 2 * 2 = 8 bytes.
qint64 AllData::recordSize(const QByteArray &record)
{
    ByteReader r(record);
    const int wire = r.u8();
    switch (wire) {
    case 0x01: case 0x02: case 0x03: case 0x04: case 0x05: case 0x06: case 0x07: case 0x08:
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x21: case 0xD4: {
        r.skip(1);
        const int first = r.s8();
        const int last = r.s8();
        const int count = last >= first ? last - first + 1 : 0;
        if (wire == 0x21) {
            r.skip(2);
            // Routing has six header bytes plus one per input, so inputs 0 to 1 give 8.
            return r.ok() ? 6 + count : -1;
        }
        // For 0x04 the band byte is read as well, so r.pos() is 5. Seven bands over two channels
        // give 5 + 2 * 42 = 89.
        const int bands = wire == 0x04 ? r.u8() : 0;
        const int part = partSize(wire, bands);
        return r.ok() ? r.pos() + qint64(count) * part : -1;
    }
    case 0xF9: {
        r.skip(1);
        const int n = r.u8();
        // A channel link is three bytes, or seven when the pair bytes follow.
        return r.ok() ? (n != 0 ? 7 : 3) : -1;
    }
    case 0xFE: {
        r.skip(2);
        const int n = r.be16();
        // Custom FIR has five header bytes and four per coefficient, so 256 coefficients give
        // 1029.
        return r.ok() ? 5 + qint64(n) * 4 : -1;
    }
    default:
        return -1;
    }
}

// Builds one command's record for a channel pair of a table slot, reading the table under the
// lock. An empty result means the slot, group or command is not handled. t and i are used only by
// routing.
QByteArray AllData::buildRecord(int wire, int group, int t, int i, int device)
{
    QByteArray out;
    if (!DeviceTable::validSlot(device) || (group != 0 && group != 1))
        return out;
    const Lock lock;
    const DeviceRecord &d = deviceTable[device];
    const int first = group == 0 ? 0 : 2;
    const ChannelRecord *ch[2] = {&d.channels[first], &d.channels[first + 1]};
    // Only the low byte selects the command.
    wire &= 0xFF;

    switch (wire) {
    case 0x01: case 0x02: case 0x04: case 0x05: case 0x06: case 0x07: case 0x08: case 0x0C: case 0xD4:
        break;
    case 0x21: {
        // Routing into one output: which of the two inputs feed it.
        const int output = typeNumToChannel(static_cast<quint8>(t), static_cast<quint8>(i));
        // Routing is built only for group 0 and an existing channel of module type 0x01, the same
        // type applyRanged accepts.
        if (group != 0 || t != 0x01 || output < 0 || output >= DeviceLimits::ChannelSlots)
            return out;
        out = groupHeader(group, t, i);
        const ChannelRecord &o = d.channels[output];
        // Each route flag is written as 0 or 1, whatever nonzero value is stored.
        appendByte(out, o.routeA ? 1 : 0);
        appendByte(out, o.routeB ? 1 : 0);
        return out;
    }
    case 0xF9: {
        // The list size goes out as the count byte, and a nonempty list adds the group and index
        // of each channel of the pair.
        const QList<StrDevCH> &links = d.channelLinks[group];
        appendByte(out, group);
        appendByte(out, links.size());
        if (!links.isEmpty()) {
            appendByte(out, group);
            appendByte(out, 0x00);
            appendByte(out, group);
            appendByte(out, 0x01);
        }
        return out;
    }
    default:
        return out;  // records the program does not write
    }

    out = groupHeader(group, -1, -1);
    // The count byte and the parts agree, so the record always reads back.
    const int bands = group == 0 ? 7 : 15;
    // Inputs always write 7 bands and outputs 15, the counts applyStartValues sets as bandCount.
    if (wire == 0x04)
        appendByte(out, bands);
    for (const ChannelRecord *c : ch) {
        switch (wire) {
        case 0x01: appendBe16(out, c->volume); break;
        case 0x02: appendByte(out, c->mute); break;
        case 0x04:
            appendByte(out, c->eqPass);
            appendByte(out, c->lowCutType);
            appendByte(out, c->highCutType);
            appendBe16(out, c->lowCutFreq);
            appendBe16(out, c->highCutFreq);
            for (int k = 0; k < bands; ++k) {
                appendByte(out, c->bandType[k]);
                appendByte(out, c->bandGain[k]);
                appendByte(out, c->bandQ[k]);
                appendBe16(out, c->bandFreq[k]);
            }
            break;
        case 0x05:
            appendByte(out, c->compOn);
            appendByte(out, c->compThreshold);
            appendByte(out, c->compRatio);
            appendByte(out, c->compAttack);
            appendByte(out, c->compRelease);
            break;
        case 0x06:
            appendByte(out, c->gateOn);
            appendByte(out, c->gateThreshold);
            appendByte(out, c->gateAttack);
            appendByte(out, c->gateRelease);
            break;
        case 0x07:
            // The leading 0x01 fills the byte that applyPart skips before the delay value.
            appendByte(out, 0x01);
            appendBe16(out, c->delay);
            break;
        case 0x08: appendByte(out, c->phase); break;
        case 0x0C: FirParams::append(out, *c); break;
        case 0xD4: appendByte(out, c->inputSource); break;
        default: break;
        }
    }
    return out;
}

// Applies the record to the device at currentDevice, together with the shared custom FIR buffers
// and link flags.
bool AllData::applyRecord(QByteArray &record)
{
    if (record.isEmpty())
        return false;
    const Lock lock;
    const int slot = currentDevice;
    if (!DeviceTable::validSlot(slot)) {
        // The record is consumed even when no valid device is selected, just as the two-argument
        // form clears any nonempty record.
        record.clear();
        return false;
    }
    RecordTarget current{deviceTable[slot], customFirBytes, inputLinkFlag, outputLinkFlag};
    return applyRecord(record, current);
}

// Dispatches on the command byte. The record is cleared afterwards whether or not it was applied,
// so it is not applied twice.
bool AllData::applyRecord(QByteArray &record, RecordTarget &target)
{
    if (record.isEmpty())
        return false;
    const int wire = static_cast<quint8>(record.at(0));
    bool applied = false;
    switch (wire) {
    case 0x01: case 0x02: case 0x03: case 0x04: case 0x05: case 0x06: case 0x07: case 0x08:
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x21: case 0xD4:
        applied = applyRanged(wire, record, target.record);
        break;
    case 0xF9:
        applied = applyChannelLink(record, target);
        break;
    case 0xFE:
        applied = applyCustomFir(record, target);
        break;
    default:
        break;  // unknown command bytes are ignored
    }
    record.clear();
    return applied;
}

// Resets both link lists of the current device from the shared link flags, giving the same lists
// applyChannelLink builds.
void AllData::rebuildChannelLinks()
{
    const int slot = currentDevice;
    if (!DeviceTable::validSlot(slot))
        return;
    const Lock lock;
    DeviceRecord &d = deviceTable[slot];
    d.channelLinks[0] = inputLinkFlag ? linkedPair(0) : QList<StrDevCH>();
    d.channelLinks[1] = outputLinkFlag ? linkedPair(1) : QList<StrDevCH>();
}
