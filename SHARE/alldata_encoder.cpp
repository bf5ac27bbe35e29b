// Command encoder: turns a CTL, a message and a sub-kind into a device
// payload (address, wire command byte, data) read from the device table.
#include "alldata.h"
#include "bytereader.h"
#include "framelayout.h"
#include "logging.h"

namespace {

// Builds an address as long as a device id: the group byte, then Frame::IdSize - 1 bytes of 0xFF.
QByteArray groupAddressBytes()
{
    QByteArray out;
    appendByte(out, AllData::groupAddress);
    out.append(Frame::IdSize - 1, char(0xFF));
    return out;
}

// devId of the first listed device with that slot; empty when none.
QByteArray listedDeviceId(int devIndex)
{
    SendType entry;
    return AllData::findDevice(devIndex, &entry) ? entry.devId : QByteArray();
}

// The checks run in this order, so group sending wins over every other rule for CTLs that follow
// the device link. After that, device names take the slot in sub, archive CTLs take the slot in
// msg.devIndex, and a link-group block takes the group address. Everything else goes to the
// connected device. Example: group send off, DeviceName with sub 2 gives the devId of the first
// listed device in slot 2, or an empty address when none is listed.
QByteArray addressFor(int ctl, const MessageCtl &msg, int sub)
{
    if (AllData::groupSend && Ctl::followsDeviceLink(ctl))
        return groupAddressBytes();
    if (ctl == Ctl::DeviceName)
        return listedDeviceId(sub);
    // Every Ctl value numerically between ArchivePreset and ArchiveNames takes this branch, so the
    // order of those constants decides which CTLs use devIndex.
    if (ctl >= Ctl::ArchivePreset && ctl <= Ctl::ArchiveNames)
        return listedDeviceId(msg.devIndex);
    if (ctl == Ctl::Block && sub == BlockKind::LinkGroupBlock)
        return groupAddressBytes();
    return AllData::connectedDevice.devId;
}

// A channel always takes two bytes on the wire: type, then index.
void appendChannel(QByteArray &out, const TypeNumCH &ch)
{
    appendByte(out, ch.type);
    appendByte(out, ch.index);
}

// The current device's record, or null (logged) when the slot lies outside
// the table.
DeviceRecord *currentRecord(int ctl)
{
    const int slot = AllData::currentDevice;
    if (!DeviceTable::validSlot(slot)) {
        qCWarning(lcData) << "CTL" << ctl << "not encoded: current device" << slot << "outside the table";
        return nullptr;
    }
    return &AllData::deviceTable[slot];
}

// The channel of the current device a message addresses, or null (logged)
// when the current slot or the channel lies outside the table.
ChannelRecord *addressedChannel(const MessageCtl &msg, int ctl)
{
    // Refuses the message when the current slot is outside the table, before the channel is
    // mapped.
    DeviceRecord *device = currentRecord(ctl);
    if (!device)
        return nullptr;
    // typeNumToChannel maps the (type, index) pair to a slot in channels. A negative or too large
    // result means the pair has no record, and the command is refused.
    const int channel = typeNumToChannel(msg.chType.type, msg.chType.index);
    if (channel < 0 || channel >= DeviceLimits::ChannelSlots) {
        qCWarning(lcData) << "CTL" << ctl << "not encoded: channel" << Qt::hex << msg.chType.type
                          << msg.chType.index << "has no record";
        return nullptr;
    }
    return &device->channels[channel];
}

bool validBand(int band, int ctl)
{
    if (band >= 0 && band < DeviceLimits::Bands)
        return true;
    qCWarning(lcData) << "CTL" << ctl << "not encoded: band" << band << "outside the band table";
    return false;
}

// `what` only names the index in the log. With size 0 every index fails and the log reads "outside
// 0 ... -1".
bool validIndex(int index, int size, int ctl, const char *what)
{
    if (index >= 0 && index < size)
        return true;
    qCWarning(lcData) << "CTL" << ctl << "not encoded:" << what << index << "outside 0 ..." << size - 1;
    return false;
}

// Text longer than minimum is not cut, so the field can be longer than minimum. Example: "Main"
// with minimum 10 gives 4 bytes and 6 NULs, while a 12-byte name stays 12 bytes.
void appendPaddedUtf8(QByteArray &out, const QString &text, int minimum)
{
    const QByteArray bytes = text.toUtf8();
    out.append(bytes);
    if (bytes.size() < minimum)
        out.append(minimum - bytes.size(), '\0');
}

// Each family below appends the data after the address and returns false
// when the message names something the table does not hold (nothing is then
// sent).

// One value of a channel: wire command, channel, value.
bool encodeChannelValue(int ctl, const MessageCtl &msg, QByteArray &out)
{
    const TypeNumCH &ch = msg.chType;
    // Routing and ChannelCopy carry all their values in the message, so they are encoded without a
    // table lookup and never refuse.
    if (ctl == Ctl::Routing) {
        if (msg.refer == 8) {   // reset the routing
            appendByte(out, Wire::Reset);
            appendByte(out, Wire::Routing);
            appendByte(out, 0x00);
            return true;
        }
        // Plain routing sends the first channel, the second channel, then refer as the value byte.
        appendByte(out, Wire::Routing);
        appendChannel(out, ch);
        appendChannel(out, msg.chType_2);
        appendByte(out, msg.refer);
        return true;
    }
    if (ctl == Ctl::ChannelCopy) {
        // The channel order is the reverse of routing: chType_2 first, then a fixed 0x01, then
        // chType.
        appendByte(out, Wire::ChannelCopy);
        appendChannel(out, msg.chType_2);
        appendByte(out, 0x01);
        appendChannel(out, ch);
        return true;
    }
    // From here the value comes from the current device's table record, not from the message. A
    // missing record refuses the whole command.
    const ChannelRecord *rec = addressedChannel(msg, ctl);
    if (!rec)
        return false;
    switch (ctl) {
    case Ctl::Volume:
        appendByte(out, Wire::Volume);
        appendChannel(out, ch);
        // Volume is the one value here sent as a big-endian 16-bit number.
        appendBe16(out, rec->volume);
        return true;
    case Ctl::Mute:
        appendByte(out, Wire::Mute);
        appendChannel(out, ch);
        appendByte(out, rec->mute);
        return true;
    case Ctl::Delay:
        appendByte(out, Wire::Delay);
        appendChannel(out, ch);
        if (ch.type == 0x01)   // outputs take two bytes
            appendBe16(out, rec->delay);
        else
            appendByte(out, rec->delay);
        return true;
    case Ctl::Phase:
        appendByte(out, Wire::Phase);
        appendChannel(out, ch);
        appendByte(out, rec->phase);
        return true;
    case Ctl::Aux09:
        appendByte(out, Wire::Aux09);
        appendChannel(out, ch);
        appendByte(out, rec->aux09);
        return true;
    case Ctl::InputSource:
        appendByte(out, Wire::InputSource);
        appendChannel(out, ch);
        appendByte(out, rec->inputSource);
        return true;
    case Ctl::DelaySwitch:
        appendByte(out, Wire::DelaySwitch);
        appendChannel(out, ch);
        appendByte(out, rec->delayOn);
        return true;
    // Only the CTLs listed in encodeBody arrive here, so this branch adds nothing.
    default:
        return true;
    }
}

// EQ and cuts (04 and a selector), and the EQ reset.
bool encodeEq(int ctl, const MessageCtl &msg, int sub, QByteArray &out)
{
    const TypeNumCH &ch = msg.chType;
    // With sub Band, the Eq byte follows Reset. For any other sub, the channel follows Reset
    // directly.
    if (ctl == Ctl::EqReset) {
        appendByte(out, Wire::Reset);
        if (sub == Ctl::Band)
            appendByte(out, Wire::Eq);
        appendChannel(out, ch);
        return true;
    }
    // refer carries the band index for Band and BandSwitch.
    const int band = msg.refer;
    // The Eq byte is appended before the sub-kind is checked. An unknown sub-kind therefore sends
    // the Eq byte alone, with no channel.
    appendByte(out, Wire::Eq);
    switch (sub) {
    case Ctl::EqPass: case Ctl::Band: case Ctl::BandSwitch:
    case Ctl::LowCutFreq: case Ctl::HighCutFreq: case Ctl::LowCutType: case Ctl::HighCutType:
        break;
    default:
        return true;
    }
    // The record is looked up only for the known sub-kinds, so unknown ones never fail on a
    // missing record.
    const ChannelRecord *rec = addressedChannel(msg, ctl);
    if (!rec)
        return false;
    switch (sub) {
    case Ctl::EqPass:
        appendByte(out, 0x01);
        appendChannel(out, ch);
        appendByte(out, rec->eqPass);
        return true;
    case Ctl::Band:
        // The band is checked before it indexes the four per-band arrays.
        if (!validBand(band, ctl))
            return false;
        // The band data goes in this order: type, gain, Q, then frequency as two big-endian bytes.
        appendByte(out, 0x06);
        appendChannel(out, ch);
        appendByte(out, band);
        appendByte(out, rec->bandType[band]);
        appendByte(out, rec->bandGain[band]);
        appendByte(out, rec->bandQ[band]);
        appendBe16(out, rec->bandFreq[band]);
        return true;
    case Ctl::BandSwitch:
        if (!validBand(band, ctl))
            return false;
        appendByte(out, 0x08);
        appendChannel(out, ch);
        appendByte(out, band);
        appendByte(out, rec->bandOn[band]);
        return true;
    case Ctl::LowCutFreq:
        appendByte(out, 0x04);
        appendChannel(out, ch);
        appendBe16(out, rec->lowCutFreq);
        return true;
    case Ctl::HighCutFreq:
        appendByte(out, 0x05);
        appendChannel(out, ch);
        appendBe16(out, rec->highCutFreq);
        return true;
    case Ctl::LowCutType:
        appendByte(out, 0x02);
        appendChannel(out, ch);
        appendByte(out, rec->lowCutType);
        return true;
    // Only HighCutType can reach this default, because the first switch filtered out every other
    // sub-kind.
    default:   // HighCutType
        appendByte(out, 0x03);
        appendChannel(out, ch);
        appendByte(out, rec->highCutType);
        return true;
    }
}

// Compressor parameter: sub-kind -> (k = sub + 1, field); sub 5 is the switch.
bool encodeCompressor(const MessageCtl &msg, int sub, QByteArray &out)
{
    appendByte(out, Wire::Compressor);
    // A sub-kind outside 0..6 sends only the compressor byte and the channel, with no selector or
    // value.
    if (sub < 0 || sub > 6) {
        appendChannel(out, msg.chType);
        return true;
    }
    const ChannelRecord *rec = addressedChannel(msg, Ctl::Compressor);
    if (!rec)
        return false;
    // The fields are in selector order, so sub indexes them directly. Example: sub 1 sends k = 2
    // and compThreshold.
    const qint16 fields[] = {rec->compParam1, rec->compThreshold, rec->compRatio, rec->compAttack,
                             rec->compRelease, rec->compOn, rec->compParam7};
    appendByte(out, sub + 1);
    appendChannel(out, msg.chType);
    appendByte(out, fields[sub]);
    return true;
}

// Noise-gate parameter: sub-kind -> (k = sub + 1, field); sub 0 is the switch.
bool encodeGate(const MessageCtl &msg, int sub, QByteArray &out)
{
    appendByte(out, Wire::Gate);
    // A sub-kind outside 0..4 sends only the gate byte and the channel.
    if (sub < 0 || sub > 4) {
        appendChannel(out, msg.chType);
        return true;
    }
    const ChannelRecord *rec = addressedChannel(msg, Ctl::Gate);
    if (!rec)
        return false;
    // Example: sub 2 sends k = 3 and gateAttack.
    const quint8 fields[] = {rec->gateOn, rec->gateThreshold, rec->gateAttack, rec->gateHold, rec->gateRelease};
    appendByte(out, sub + 1);
    appendChannel(out, msg.chType);
    appendByte(out, fields[sub]);
    return true;
}

// FIR parameters, bypass and the request for custom coefficients.
bool encodeFir(int ctl, const MessageCtl &msg, int sub, QByteArray &out)
{
    const TypeNumCH &ch = msg.chType;
    // The coefficient request needs no record: Query, Block, CustomFir and the channel.
    if (ctl == Ctl::FirCoeffRequest) {
        appendByte(out, Wire::Query);
        appendByte(out, Wire::Block);
        appendByte(out, Wire::CustomFir);
        appendChannel(out, ch);
        return true;
    }
    if (ctl == Ctl::FirBypass) {
        const ChannelRecord *rec = addressedChannel(msg, ctl);
        if (!rec)
            return false;
        appendByte(out, Wire::FirBypass);
        appendChannel(out, ch);
        // The stored flag is turned into Wire::On or Wire::Off rather than sent raw.
        appendByte(out, rec->firBypass ? Wire::On : Wire::Off);
        return true;
    }
    appendByte(out, Wire::Fir);
    // Sub-kinds outside 80..86 send only the Fir byte and the channel.
    if (sub < 80 || sub > 86) {
        appendChannel(out, ch);
        return true;
    }
    const ChannelRecord *rec = addressedChannel(msg, ctl);
    if (!rec)
        return false;
    // Sub-kinds 80..86 select k = 1..7.
    appendByte(out, sub - 79);
    appendChannel(out, ch);
    // Taps and both frequencies take two big-endian bytes; the other fields take one.
    switch (sub) {
    case 80: appendByte(out, rec->firType); break;
    case 81: appendBe16(out, rec->firTaps); break;
    case 82: appendByte(out, rec->firWindow); break;
    case 83: appendBe16(out, rec->firFreq1); break;
    case 84: appendBe16(out, rec->firFreq2); break;
    case 85: appendByte(out, rec->firAtten); break;
    default: appendByte(out, rec->firParam7); break;
    }
    return true;
}

// Connection, channel links and the device's own settings.
bool encodeDeviceSetting(int ctl, int sub, QByteArray &out)
{
    // These four CTLs need no device record, so they succeed even when the current slot is
    // invalid.
    switch (ctl) {
    case Ctl::Connect:
        out.append("\xF0\x7F\x00\x26", 4);
        appendByte(out, sub);
        return true;
    case Ctl::Handshake:
        appendByte(out, Wire::Handshake);
        return true;
    case Ctl::FactoryReset:
        appendByte(out, Wire::Reset);
        appendByte(out, 0xFA);   // everything
        return true;
    case Ctl::NameRequest:
        appendByte(out, Wire::DeviceName);
        return true;
    default:
        break;
    }
    // The remaining settings all read the current device's record.
    DeviceRecord *dev = currentRecord(ctl);
    if (!dev)
        return false;
    switch (ctl) {
    case Ctl::ChannelLink: {
        if (!validIndex(sub, DeviceLimits::ChannelLinkLists, ctl, "channel-link list"))
            return false;
        // The count byte is half the list's entry count, and only the first two entries' channels
        // follow. Example: 4 entries send count 2 and the channels of entries 0 and 1. 1 entry
        // sends count 0 and no channels.
        const QList<StrDevCH> &links = dev->channelLinks[sub];
        appendByte(out, Wire::ChannelLink);
        appendByte(out, sub);
        appendByte(out, links.size() / 2);
        if (links.size() >= 2) {
            appendChannel(out, links.at(0).ch);
            appendChannel(out, links.at(1).ch);
        }
        return true;
    }
    case Ctl::DeviceSetting:
        appendByte(out, Wire::DeviceSetting);
        appendByte(out, sub);
        // Sub 3 and any sub-kind above 6 send only the setting byte and sub. Sub 5 carries two
        // value bytes.
        switch (sub) {
        case 0: appendByte(out, dev->setting91Sub0); break;
        case 1: appendByte(out, dev->setting91Sub1); break;
        case 2: appendByte(out, dev->setting91Sub2); break;
        case 4: appendByte(out, dev->setting91Sub4); break;
        case 5:
            appendByte(out, dev->setting91Sub5a);
            appendByte(out, dev->setting91Sub5b);
            break;
        case 6: appendByte(out, dev->setting91Sub6); break;
        default: break;
        }
        return true;
    case Ctl::NetworkSetting:
        appendByte(out, Wire::Announcement);
        appendByte(out, 0x08);
        // netConfig goes in whole, with no length byte, and netFlag follows it.
        out.append(dev->netConfig);
        appendByte(out, dev->netFlag);
        return true;
    // Only SettingPair can reach this default among the CTLs that encodeBody sends here.
    default:   // SettingPair
        appendByte(out, Wire::SettingPair);
        appendByte(out, dev->pair93[0]);
        appendByte(out, dev->pair93[1]);
        return true;
    }
}

// Whole blocks (F2 by sub-kind), presets, names and archive records.
bool encodeRecords(int ctl, const MessageCtl &msg, int sub, QByteArray &out)
{
    const TypeNumCH &ch = msg.chType;
    switch (ctl) {
    case Ctl::Block:
        appendByte(out, Wire::Block);
        // An unknown block kind sends only the Block byte.
        switch (sub) {
        case BlockKind::PresetBlock:
            appendByte(out, 0x00);
            out.append(AllData::presetBlock);
            return true;
        case BlockKind::ChannelBlock:
            // channelBlock would return nothing for an invalid slot or channel, so the check here
            // refuses the command instead of sending an empty block.
            if (!addressedChannel(msg, ctl))
                return false;
            appendByte(out, 0xF0);   // the bulk channel block
            appendChannel(out, ch);
            // channelBlock ignores its first argument and always reads the current device.
            out.append(AllData::channelBlock(AllData::currentDevice, typeNumToChannel(ch.type, ch.index)));
            return true;
        case BlockKind::FirRecord:
            appendByte(out, Wire::Fir);
            appendChannel(out, ch);
            out.append(AllData::firParamBytes);
            return true;
        case BlockKind::FirCoefficients: {
            const ChannelRecord *rec = addressedChannel(msg, ctl);
            if (!rec)
                return false;
            appendByte(out, Wire::CustomFir);
            appendChannel(out, ch);
            appendByte(out, rec->firBypass ? 0x85 : 0x05);   // custom type, bypass in bit 7
            // The count is coefficient bytes divided by 4. Example: 1024 bytes give 256. The full
            // byte array is appended either way.
            appendBe16(out, AllData::firCoeffBytes.size() / 4);
            out.append(AllData::firCoeffBytes);
            return true;
        }
        case BlockKind::LinkGroupBlock:
            if (!validIndex(msg.devIndex, DeviceLimits::DeviceSlots, ctl, "device slot"))
                return false;
            appendByte(out, 0x00);
            out.append(AllData::linkGroupBlock(msg.devIndex));
            return true;
        default:
            return true;
        }
    case Ctl::Preset:
        appendByte(out, Wire::Record);
        // This tests msg.CTL, not ctl. Any other value sends no selector byte, only sub.
        if (msg.CTL == Ctl::PresetStore)
            appendByte(out, 0x00);
        else if (msg.CTL == Ctl::PresetRecall)
            appendByte(out, 0x01);
        appendByte(out, sub);
        return true;
    case Ctl::PresetName: {
        appendByte(out, Wire::PresetName);
        // A sub of -1 sends the PresetName byte alone, with no index or name.
        if (sub == -1)
            return true;
        DeviceRecord *dev = currentRecord(ctl);
        if (!dev || !validIndex(sub, DeviceLimits::PresetNames, ctl, "preset"))
            return false;
        // The wire index starts at 1, so sub 0 is sent as 1. The name is padded to at least 20
        // bytes.
        appendByte(out, sub + 1);
        appendPaddedUtf8(out, dev->presetNames[sub], 20);
        return true;
    }
    case Ctl::DeviceName:
        // The name comes from deviceTable[sub] itself, not from the current device.
        if (!validIndex(sub, DeviceLimits::DeviceSlots, ctl, "device slot"))
            return false;
        appendByte(out, Wire::DeviceName);
        appendByte(out, sub);
        appendPaddedUtf8(out, AllData::deviceTable[sub].deviceName, 10);
        return true;
    case Ctl::ArchivePreset:
        out.append("\xFF\xF2\xF3\x01", 4);
        appendByte(out, sub);
        return true;
    case Ctl::ArchiveFir:
        out.append("\xFF\xF2\xF3\xFE", 4);
        appendByte(out, sub);
        appendChannel(out, ch);
        return true;
    case Ctl::ArchiveNames:
        // The names request is a fixed sequence and ignores sub and the channel.
        out.append("\xFF\xF2\xF3\xDA\x01\x08", 6);
        return true;
    // Only ArchiveRecord reaches this default. The stored record bytes are appended as they are.
    default:   // ArchiveRecord
        if (!validIndex(sub, DeviceLimits::ArchiveRecords, ctl, "archive record"))
            return false;
        appendByte(out, Wire::Block);
        appendByte(out, Wire::Record);
        out.append(AllData::archiveRecords[sub]);
        return true;
    }
}

// Data after the address, by family.
bool encodeBody(int ctl, const MessageCtl &msg, int sub, QByteArray &out)
{
    // Routes each CTL to its family. The families' defaults and sub-kind checks decide the exact
    // bytes.
    switch (ctl) {
    case Ctl::Volume: case Ctl::Mute: case Ctl::Routing: case Ctl::Delay: case Ctl::Phase:
    case Ctl::Aux09: case Ctl::ChannelCopy: case Ctl::InputSource: case Ctl::DelaySwitch:
        return encodeChannelValue(ctl, msg, out);
    case Ctl::Band: case Ctl::EqReset:
        return encodeEq(ctl, msg, sub, out);
    case Ctl::Compressor:
        return encodeCompressor(msg, sub, out);
    case Ctl::Gate:
        return encodeGate(msg, sub, out);
    case Ctl::FirParam: case Ctl::FirBypass: case Ctl::FirCoeffRequest:
        return encodeFir(ctl, msg, sub, out);
    case Ctl::Connect: case Ctl::Handshake: case Ctl::ChannelLink: case Ctl::FactoryReset:
    case Ctl::NameRequest: case Ctl::DeviceSetting: case Ctl::NetworkSetting: case Ctl::SettingPair:
        return encodeDeviceSetting(ctl, sub, out);
    case Ctl::Block: case Ctl::Preset: case Ctl::PresetName: case Ctl::DeviceName:
    case Ctl::ArchivePreset: case Ctl::ArchiveFir: case Ctl::ArchiveNames: case Ctl::ArchiveRecord:
        return encodeRecords(ctl, msg, sub, out);
    default:
        return true;   // not in the table: the address alone
    }
}

} // namespace

// The lock is held over all table reads for both the body and the address. The body is built
// first, so a refused command leaves an empty payload rather than a bare address.
bool AllData::encodeCommand(int ctl, const MessageCtl &msg, int sub, QByteArray &payload)
{
    const Lock lock;
    QByteArray body;
    if (!encodeBody(ctl, msg, sub, body)) {
        payload.clear();
        return false;
    }
    // For DeviceName or archive CTLs with no listed device the address is empty, and the payload
    // is then the body alone.
    payload = addressFor(ctl, msg, sub);
    payload.append(body);
    return true;
}

// A refused command comes back as an empty array, because the other overload clears the payload.
QByteArray AllData::encodeCommand(int ctl, const MessageCtl &msg, int sub)
{
    QByteArray payload;
    encodeCommand(ctl, msg, sub, payload);
    return payload;
}

namespace {

// Cuts and EQ bands of the bulk block, the same run in both layouts.
void appendBulkEq(QByteArray &out, const ChannelRecord &c, int bands)
{
    // This bulk layout uses little-endian, while single commands use big-endian. Each per-band
    // array is written in full before the next one. Example: 7 bands give 2+2+1+1+7+7+7+7+14+1 =
    // 49 bytes.
    appendLe16(out, c.lowCutFreq);
    appendLe16(out, c.highCutFreq);
    appendByte(out, c.lowCutType);
    appendByte(out, c.highCutType);
    for (int b = 0; b < bands; ++b) appendByte(out, c.bandOn[b]);
    for (int b = 0; b < bands; ++b) appendByte(out, c.bandType[b]);
    for (int b = 0; b < bands; ++b) appendByte(out, c.bandGain[b]);
    for (int b = 0; b < bands; ++b) appendByte(out, c.bandQ[b]);
    for (int b = 0; b < bands; ++b) appendLe16(out, c.bandFreq[b]);
    appendByte(out, c.eqPass);
}

// The order differs from the compressor selectors, and mute closes the run. The run is always 8
// bytes.
void appendBulkCompressor(QByteArray &out, const ChannelRecord &c)
{
    appendByte(out, c.compThreshold);
    appendByte(out, c.compRatio);
    appendByte(out, c.compAttack);
    appendByte(out, c.compRelease);
    appendByte(out, c.compParam7);
    appendByte(out, c.compParam1);
    appendByte(out, c.compOn);
    appendByte(out, c.mute);
}

} // namespace

// All 16-bit values of this block are little-endian.
QByteArray AllData::channelBlock(int device, int channel)
{
    Q_UNUSED(device)  // the block always comes from the current device
    const int slot = currentDevice;
    // Only channels 0..3 have a bulk layout; any other channel, or an invalid slot, gives an empty
    // array.
    if (!DeviceTable::validSlot(slot) || channel < 0 || channel > 3)
        return QByteArray();
    const ChannelRecord &c = deviceTable[slot].channels[channel];
    QByteArray out;
    // Channels 0 and 1 use the input layout: 5 bytes, 49 of EQ, 5 of gate, 8 of compressor and 4
    // zeros, which makes the 71 reserved.
    if (channel < 2) {
        out.reserve(71);
        appendByte(out, c.inputSource);
        appendByte(out, c.aux09);
        appendLe16(out, c.delay);
        appendByte(out, c.phase);
        appendBulkEq(out, c, 7);
        appendByte(out, c.gateThreshold);
        appendByte(out, c.gateAttack);
        appendByte(out, c.gateHold);
        appendByte(out, c.gateRelease);
        appendByte(out, c.gateOn);
        appendBulkCompressor(out, c);
        out.append(4, '\0');
        return out;
    }
    // The output layout adds up to the 92 reserved: 3 bytes, 67 of EQ over 10 bands, 13 of FIR, 8
    // of compressor and 1 of aux09.
    out.reserve(92);
    appendLe16(out, c.delay);
    appendByte(out, c.phase);
    appendBulkEq(out, c, 10);  // only the first 10 of the 15 bands
    appendByte(out, c.firParam7);
    appendByte(out, c.firType);
    appendLe16(out, c.firTaps);
    appendByte(out, c.firWindow);
    appendLe16(out, c.firFreq1);
    appendLe16(out, c.firFreq2);
    appendByte(out, c.firAtten);
    appendLe16(out, c.firCoeffCount);
    appendByte(out, c.firCoeffPresent);
    appendBulkCompressor(out, c);
    appendByte(out, c.aux09);
    return out;
}

namespace {

// Holds the two values passed as wire and group to buildPresetRecord for one category.
struct CategoryRecord
{
    quint8 wire;
    quint8 group;  // 0 inputs, 1 outputs
};

// Category code 0..12 -> the preset record it shares.
constexpr CategoryRecord kCategoryRecords[13] = {
    {0x04, 0}, {0x01, 0}, {0x07, 0}, {0x06, 0}, {0xD4, 0}, {0x08, 0}, {0x02, 0},
    {0x04, 1}, {0x01, 1}, {0x07, 1}, {0x05, 1}, {0x08, 1}, {0x02, 1},
};
// Both orders list each code 0..12 exactly once and differ only in sequence. This one is used when
// only the listed categories are sent.
constexpr int kCategoryOrder[13] = {0, 7, 1, 8, 2, 9, 3, 4, 5, 10, 11, 6, 12};
// Everything, when the link shares all categories.
constexpr int kAllOrder[13] = {1, 8, 5, 11, 2, 9, 4, 3, 10, 0, 7, 6, 12};

} // namespace

// Builds the block for a device slot from the preset records of the categories the current link
// group shares. An invalid slot gives an empty block.
QByteArray AllData::linkGroupBlock(int device)
{
    QByteArray out;
    if (!DeviceTable::validSlot(device))
        return out;
    const Lock lock;
    // groupAddress is the link number; the tables are indexed by the group.
    const int g = groupAddress - 1;
    // Mode 1 sends only the group's listed categories. A group outside the mode table, or any
    // other mode, sends every category in kAllOrder.
    const bool onlyListed = g >= 0 && g < DeviceLimits::LinkGroupModes && linkGroupMode[g] == 1;
    if (onlyListed) {
        const QByteArray categories = DeviceTable::validGroup(g) ? deviceTable.linkGroups[g].categories : QByteArray();
        for (int code : kCategoryOrder) {
            // categories holds raw codes, but records go out in kCategoryOrder whatever the stored
            // order. Example: codes 7 and 0 stored give record 0, then record 7. An invalid group
            // has no categories, so its block is empty.
            if (categories.contains(char(code)))
                out.append(buildPresetRecord(kCategoryRecords[code].wire, kCategoryRecords[code].group, -1, -1, device));
        }
    } else {
        for (int code : kAllOrder)
            out.append(buildPresetRecord(kCategoryRecords[code].wire, kCategoryRecords[code].group, -1, -1, device));
    }
    return out;
}
