// Command encoder: turns a CTL, a message and a sub-kind into a device
// payload (address, wire command byte, data) read from the device table.
#include "alldata.h"
#include "bytereader.h"
#include "logging.h"

namespace {

constexpr int kIdSize = 12;

// Codes that follow a device link when the send path asks for the group.
bool groupAddressed(int ctl)
{
    switch (ctl) {
    case 2: case 3: case 25: case 26: case 27: case 31: case 32: case 33: case 34:
    case 35: case 36: case 39: case 40: case 41: case 42: case 43: case 47: case 61:
    case 90: case 94:
        return true;
    default:
        return false;
    }
}

QByteArray groupAddressBytes()
{
    QByteArray out;
    appendByte(out, AllData::groupAddress);
    out.append(kIdSize - 1, char(0xFF));
    return out;
}

// devId of the first listed device with that slot; empty when none.
QByteArray listedDeviceId(int devIndex)
{
    for (const SendType &t : AllData::deviceList) {
        if (t.devIndex == devIndex)
            return t.devId;
    }
    return QByteArray();
}

QByteArray addressFor(int ctl, const MessageCtl &msg, int sub)
{
    if (AllData::groupSend && groupAddressed(ctl))
        return groupAddressBytes();
    if (ctl == 101)
        return listedDeviceId(sub);
    if (ctl >= 102 && ctl <= 104)
        return listedDeviceId(msg.devIndex);
    if (ctl == 5 && sub == 249)
        return groupAddressBytes();
    return AllData::connectedDevice.devId;
}

void appendChannel(QByteArray &out, const TypeNumCH &ch)
{
    appendByte(out, ch.type);
    appendByte(out, ch.index);
}

// The channel of the current device a message addresses, or null (logged)
// when the current slot or the channel lies outside the table.
ChannelRecord *addressedChannel(const MessageCtl &msg, int ctl)
{
    const int slot = AllData::currentDevice;
    if (!DeviceTable::validSlot(slot)) {
        qCWarning(lcData) << "CTL" << ctl << "not encoded: current device" << slot << "outside the table";
        return nullptr;
    }
    const int channel = typeNumToChannel(msg.chType.type, msg.chType.index);
    if (channel < 0 || channel >= DeviceLimits::ChannelSlots) {
        qCWarning(lcData) << "CTL" << ctl << "not encoded: channel" << Qt::hex << msg.chType.type
                          << msg.chType.index << "has no record";
        return nullptr;
    }
    return &AllData::deviceTable[slot].channels[channel];
}

bool validBand(int band, int ctl)
{
    if (band >= 0 && band < DeviceLimits::Bands)
        return true;
    qCWarning(lcData) << "CTL" << ctl << "not encoded: band" << band << "outside the band table";
    return false;
}

bool validIndex(int index, int size, int ctl, const char *what)
{
    if (index >= 0 && index < size)
        return true;
    qCWarning(lcData) << "CTL" << ctl << "not encoded:" << what << index << "outside 0 ..." << size - 1;
    return false;
}

void appendPaddedUtf8(QByteArray &out, const QString &text, int minimum)
{
    const QByteArray bytes = text.toUtf8();
    out.append(bytes);
    if (bytes.size() < minimum)
        out.append(minimum - bytes.size(), '\0');
}

// Data after the address; false when the message names something the
// table does not hold (nothing is then sent).
bool encodeBody(int ctl, const MessageCtl &msg, int sub, QByteArray &out)
{
    const TypeNumCH &ch = msg.chType;
    ChannelRecord *rec = nullptr;
    auto needChannel = [&]() {
        rec = addressedChannel(msg, ctl);
        return rec != nullptr;
    };
    auto needDevice = [&]() -> DeviceRecord * {
        const int slot = AllData::currentDevice;
        if (!DeviceTable::validSlot(slot)) {
            qCWarning(lcData) << "CTL" << ctl << "not encoded: current device" << slot << "outside the table";
            return nullptr;
        }
        return &AllData::deviceTable[slot];
    };

    switch (ctl) {
    case 2:
        if (!needChannel())
            return false;
        appendByte(out, 0x01);
        appendChannel(out, ch);
        appendBe16(out, rec->volume);
        return true;
    case 3:
        if (!needChannel())
            return false;
        appendByte(out, 0x02);
        appendChannel(out, ch);
        appendByte(out, rec->mute);
        return true;
    case 5:
        appendByte(out, 0xF2);
        switch (sub) {
        case 5:
            appendByte(out, 0x00);
            out.append(AllData::presetBlock);
            return true;
        case 61:
            if (!needChannel())
                return false;
            appendByte(out, 0xF0);
            appendChannel(out, ch);
            out.append(AllData::channelBlock(AllData::currentDevice, typeNumToChannel(ch.type, ch.index)));
            return true;
        case 79:
            appendByte(out, 0x0C);
            appendChannel(out, ch);
            out.append(AllData::firParamBytes);
            return true;
        case 87: {
            if (!needChannel())
                return false;
            appendByte(out, 0xFE);
            appendChannel(out, ch);
            appendByte(out, rec->firBypass ? 0x85 : 0x05);
            appendBe16(out, AllData::firCoeffBytes.size() / 4);
            out.append(AllData::firCoeffBytes);
            return true;
        }
        case 249:
            if (!validIndex(msg.devIndex, DeviceLimits::DeviceSlots, ctl, "device slot"))
                return false;
            appendByte(out, 0x00);
            out.append(AllData::linkGroupBlock(msg.devIndex));
            return true;
        default:
            return true;
        }
    case 7:
        if (msg.refer == 8) {
            out.append("\xF4\x21\x00", 3);
            return true;
        }
        appendByte(out, 0x21);
        appendChannel(out, ch);
        appendChannel(out, msg.chType_2);
        appendByte(out, msg.refer);
        return true;
    case 26: {
        const int band = msg.refer;
        appendByte(out, 0x04);
        const bool readsRecord = sub == 25 || sub == 26 || sub == 27 || (sub >= 33 && sub <= 36);
        if (readsRecord && !needChannel())
            return false;
        switch (sub) {
        case 25:
            appendByte(out, 0x01);
            appendChannel(out, ch);
            appendByte(out, rec->eqPass);
            return true;
        case 26:
            if (!validBand(band, ctl))
                return false;
            appendByte(out, 0x06);
            appendChannel(out, ch);
            appendByte(out, band);
            appendByte(out, rec->bandType[band]);
            appendByte(out, rec->bandGain[band]);
            appendByte(out, rec->bandQ[band]);
            appendBe16(out, rec->bandFreq[band]);
            return true;
        case 27:
            if (!validBand(band, ctl))
                return false;
            appendByte(out, 0x08);
            appendChannel(out, ch);
            appendByte(out, band);
            appendByte(out, rec->bandOn[band]);
            return true;
        case 33:
            appendByte(out, 0x04);
            appendChannel(out, ch);
            appendBe16(out, rec->lowCutFreq);
            return true;
        case 34:
            appendByte(out, 0x05);
            appendChannel(out, ch);
            appendBe16(out, rec->highCutFreq);
            return true;
        case 35:
            appendByte(out, 0x02);
            appendChannel(out, ch);
            appendByte(out, rec->lowCutType);
            return true;
        case 36:
            appendByte(out, 0x03);
            appendChannel(out, ch);
            appendByte(out, rec->highCutType);
            return true;
        default:
            return true;
        }
    }
    case 32:
        appendByte(out, 0xF4);
        if (sub == 26)
            appendByte(out, 0x04);
        appendChannel(out, ch);
        return true;
    case 40: {
        appendByte(out, 0x05);
        if (sub >= 0 && sub <= 6) {
            if (!needChannel())
                return false;
            // sub-kind -> (k = sub + 1, field); sub 5 is the compressor switch.
            const qint16 *fields[] = {&rec->compParam1, &rec->compThreshold, &rec->compRatio, &rec->compAttack,
                                      &rec->compRelease, &rec->compOn, &rec->compParam7};
            appendByte(out, sub + 1);
            appendChannel(out, ch);
            appendByte(out, *fields[sub]);
        } else {
            appendChannel(out, ch);
        }
        return true;
    }
    case 42: {
        appendByte(out, 0x06);
        if (sub >= 0 && sub <= 4) {
            if (!needChannel())
                return false;
            const quint8 *fields[] = {&rec->gateOn, &rec->gateThreshold, &rec->gateAttack, &rec->gateHold,
                                      &rec->gateRelease};
            appendByte(out, sub + 1);
            appendChannel(out, ch);
            appendByte(out, *fields[sub]);
        } else {
            appendChannel(out, ch);
        }
        return true;
    }
    case 43:
        if (!needChannel())
            return false;
        appendByte(out, 0x07);
        appendChannel(out, ch);
        if (ch.type == 0x01)
            appendBe16(out, rec->delay);
        else
            appendByte(out, rec->delay);
        return true;
    case 47:
        if (!needChannel())
            return false;
        appendByte(out, 0x08);
        appendChannel(out, ch);
        appendByte(out, rec->phase);
        return true;
    case 48:
        if (!needChannel())
            return false;
        appendByte(out, 0x09);
        appendChannel(out, ch);
        appendByte(out, rec->aux09);
        return true;
    case 50:
        appendByte(out, 0xF3);
        if (msg.CTL == 58)
            appendByte(out, 0x00);
        else if (msg.CTL == 59)
            appendByte(out, 0x01);
        appendByte(out, sub);
        return true;
    case 54:
        out.append("\xF0\x7F\x00\x26", 4);
        appendByte(out, sub);
        return true;
    case 61:
        appendByte(out, 0xF6);
        appendChannel(out, msg.chType_2);
        appendByte(out, 0x01);
        appendChannel(out, ch);
        return true;
    case 66: {
        DeviceRecord *dev = needDevice();
        if (!dev || !validIndex(sub, DeviceLimits::ChannelLinkLists, ctl, "channel-link list"))
            return false;
        const QList<StrDevCH> &links = dev->channelLinks[sub];
        appendByte(out, 0xF9);
        appendByte(out, sub);
        appendByte(out, links.size() / 2);
        if (links.size() >= 2) {
            appendChannel(out, links.at(0).ch);
            appendChannel(out, links.at(1).ch);
        }
        return true;
    }
    case 68:
        out.append("\xF4\xFA", 2);
        return true;
    case 69:
        appendByte(out, 0xFB);
        return true;
    case 79: {
        appendByte(out, 0x0C);
        if (sub >= 80 && sub <= 86 && !needChannel())
            return false;
        switch (sub) {
        case 80: appendByte(out, 1); appendChannel(out, ch); appendByte(out, rec->firType); break;
        case 81: appendByte(out, 2); appendChannel(out, ch); appendBe16(out, rec->firTaps); break;
        case 82: appendByte(out, 3); appendChannel(out, ch); appendByte(out, rec->firWindow); break;
        case 83: appendByte(out, 4); appendChannel(out, ch); appendBe16(out, rec->firFreq1); break;
        case 84: appendByte(out, 5); appendChannel(out, ch); appendBe16(out, rec->firFreq2); break;
        case 85: appendByte(out, 6); appendChannel(out, ch); appendByte(out, rec->firAtten); break;
        case 86: appendByte(out, 7); appendChannel(out, ch); appendByte(out, rec->firParam7); break;
        default: appendChannel(out, ch); break;
        }
        return true;
    }
    case 88:
        if (!needChannel())
            return false;
        appendByte(out, 0x0D);
        appendChannel(out, ch);
        appendByte(out, rec->firBypass ? 0x7F : 0x00);
        return true;
    case 90:
        if (!needChannel())
            return false;
        appendByte(out, 0xD4);
        appendChannel(out, ch);
        appendByte(out, rec->inputSource);
        return true;
    case 91: {
        DeviceRecord *dev = needDevice();
        if (!dev)
            return false;
        appendByte(out, 0x00);
        appendByte(out, sub);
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
    }
    case 92: {
        DeviceRecord *dev = needDevice();
        if (!dev)
            return false;
        out.append("\xE3\x08", 2);
        out.append(dev->netConfig);
        appendByte(out, dev->netFlag);
        return true;
    }
    case 93: {
        DeviceRecord *dev = needDevice();
        if (!dev)
            return false;
        appendByte(out, 0xD6);
        appendByte(out, dev->pair93[0]);
        appendByte(out, dev->pair93[1]);
        return true;
    }
    case 94:
        if (!needChannel())
            return false;
        appendByte(out, 0xD7);
        appendChannel(out, ch);
        appendByte(out, rec->delayOn);
        return true;
    case 96: {
        appendByte(out, 0xDA);
        if (sub == -1)
            return true;
        DeviceRecord *dev = needDevice();
        if (!dev || !validIndex(sub, DeviceLimits::PresetNames, ctl, "preset"))
            return false;
        appendByte(out, sub + 1);
        appendPaddedUtf8(out, dev->presetNames[sub], 20);
        return true;
    }
    case 100:
        out.append("\xFF\xF2\xFE", 3);
        appendChannel(out, ch);
        return true;
    case 101:
        if (!validIndex(sub, DeviceLimits::DeviceSlots, ctl, "device slot"))
            return false;
        appendByte(out, 0xFB);
        appendByte(out, sub);
        appendPaddedUtf8(out, AllData::deviceTable[sub].deviceName, 10);
        return true;
    case 102:
        out.append("\xFF\xF2\xF3\x01", 4);
        appendByte(out, sub);
        return true;
    case 103:
        out.append("\xFF\xF2\xF3\xFE", 4);
        appendByte(out, sub);
        appendChannel(out, ch);
        return true;
    case 104:
        out.append("\xFF\xF2\xF3\xDA\x01\x08", 6);
        return true;
    case 105:
        if (!validIndex(sub, DeviceLimits::ArchiveRecords, ctl, "archive record"))
            return false;
        out.append("\xF2\xF3", 2);
        out.append(AllData::archiveRecords[sub]);
        return true;
    case 107:
        appendByte(out, 0xE5);
        return true;
    default:
        // Not in the table: the address alone.
        return true;
    }
}

} // namespace

bool AllData::encodeCommand(int ctl, const MessageCtl &msg, int sub, QByteArray &payload)
{
    const Lock lock;
    QByteArray body;
    if (!encodeBody(ctl, msg, sub, body)) {
        payload.clear();
        return false;
    }
    payload = addressFor(ctl, msg, sub);
    payload.append(body);
    return true;
}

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
    if (!DeviceTable::validSlot(slot) || channel < 0 || channel > 3)
        return QByteArray();
    const ChannelRecord &c = deviceTable[slot].channels[channel];
    QByteArray out;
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
constexpr int kCategoryOrder[13] = {0, 7, 1, 8, 2, 9, 3, 4, 5, 10, 11, 6, 12};
// Everything, when the link shares all categories.
constexpr int kAllOrder[13] = {1, 8, 5, 11, 2, 9, 4, 3, 10, 0, 7, 6, 12};

} // namespace

QByteArray AllData::linkGroupBlock(int device)
{
    QByteArray out;
    if (!DeviceTable::validSlot(device))
        return out;
    const Lock lock;
    // groupAddress is the link number; the tables are indexed by the group.
    const int g = groupAddress - 1;
    const bool onlyListed = g >= 0 && g < DeviceLimits::LinkGroupModes && linkGroupMode[g] == 1;
    if (onlyListed) {
        const QByteArray categories = DeviceTable::validGroup(g) ? deviceTable.linkGroups[g].categories : QByteArray();
        for (int code : kCategoryOrder) {
            if (categories.contains(char(code)))
                out.append(buildPresetRecord(kCategoryRecords[code].wire, kCategoryRecords[code].group, -1, -1, device));
        }
    } else {
        for (int code : kAllOrder)
            out.append(buildPresetRecord(kCategoryRecords[code].wire, kCategoryRecords[code].group, -1, -1, device));
    }
    return out;
}
