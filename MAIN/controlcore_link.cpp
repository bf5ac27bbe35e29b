// Propagation of an edit to linked channels and linked devices.

#include "controlcore.h"

#include <algorithm>

#include "logging.h"

namespace {
const QString RecvTag = QStringLiteral("RECV_DATA");

bool isEditableChannel(int c)
{
    return c >= 0 && c <= 3;
}

bool validBand(int r)
{
    return r >= 0 && r < DeviceLimits::Bands;
}

bool isPeqCode(int code)
{
    switch (code) {
    case 25: case 26: case 27: case 31: case 32: case 33: case 34: case 35: case 36: case 61:
        return true;
    default:
        return false;
    }
}

void copyBand(ChannelRecord &to, const ChannelRecord &from, int r)
{
    to.bandFreq[r] = from.bandFreq[r];
    to.bandGain[r] = from.bandGain[r];
    to.bandQ[r] = from.bandQ[r];
}

// Bands 0..14 of the same device, as AllData::copyPeqBands does for the
// current one.
void copyBands(ChannelRecord &to, const ChannelRecord &from)
{
    for (int r = 0; r < 15; ++r) {
        copyBand(to, from, r);
        to.bandType[r] = from.bandType[r];
    }
}

// Cuts, EQ pass, every band slot and the band count.
void copyPeqBlock(ChannelRecord &to, const ChannelRecord &from)
{
    to.lowCutFreq = from.lowCutFreq;
    to.highCutFreq = from.highCutFreq;
    to.lowCutType = from.lowCutType;
    to.highCutType = from.highCutType;
    to.eqPass = from.eqPass;
    std::copy(std::begin(from.bandGain), std::end(from.bandGain), std::begin(to.bandGain));
    std::copy(std::begin(from.bandQ), std::end(from.bandQ), std::begin(to.bandQ));
    std::copy(std::begin(from.bandFreq), std::end(from.bandFreq), std::begin(to.bandFreq));
    std::copy(std::begin(from.bandType), std::end(from.bandType), std::begin(to.bandType));
    std::copy(std::begin(from.bandOn), std::end(from.bandOn), std::begin(to.bandOn));
    to.bandCount = from.bandCount;
}

// Compressor fields except its switch.
void copyCompressor(ChannelRecord &to, const ChannelRecord &from)
{
    to.compThreshold = from.compThreshold;
    to.compRatio = from.compRatio;
    to.compAttack = from.compAttack;
    to.compRelease = from.compRelease;
    to.compParam1 = from.compParam1;
    to.compParam7 = from.compParam7;
}

// Gate fields except its switch.
void copyGate(ChannelRecord &to, const ChannelRecord &from)
{
    to.gateThreshold = from.gateThreshold;
    to.gateAttack = from.gateAttack;
    to.gateHold = from.gateHold;
    to.gateRelease = from.gateRelease;
}

// Fields that follow the edited channel to a linked channel of the same
// device. Code 32 is handled by the caller (it needs the device).
void copyChannelLinkFields(int code, int r, ChannelRecord &to, const ChannelRecord &from)
{
    switch (code) {
    case 2: to.volume = from.volume; break;
    case 3: to.mute = from.mute; break;
    case 4: to.aux03 = from.aux03; break;
    case 25: to.eqPass = from.eqPass; break;
    case 26: case 28: case 29: case 30:
        if (validBand(r))
            copyBand(to, from, r);
        break;
    case 27:
        if (validBand(r))
            to.bandOn[r] = from.bandOn[r];
        break;
    case 31:
        if (validBand(r))
            to.bandType[r] = from.bandType[r];
        break;
    case 33: to.lowCutFreq = from.lowCutFreq; break;
    case 34: to.highCutFreq = from.highCutFreq; break;
    case 35: to.lowCutType = from.lowCutType; break;
    case 36: to.highCutType = from.highCutType; break;
    case 39: to.compOn = from.compOn; break;
    case 40: copyCompressor(to, from); break;
    case 41: to.gateOn = from.gateOn; break;
    case 42:
        copyGate(to, from);
        to.gateOn = from.gateOn;
        break;
    case 43: to.delay = from.delay; break;
    case 45: to.aux0B = from.aux0B; break;
    case 46: to.aux0A = from.aux0A; break;
    case 47: to.phase = from.phase; break;
    case 48: to.aux09 = from.aux09; break;
    case 90: to.inputSource = from.inputSource; break;
    case 94: to.delayOn = from.delayOn; break;
    default: break;
    }
}

// Fields that follow the edited channel to the same channel of a member
// device of its device link.
void copyDeviceLinkFields(int code, int r, ChannelRecord &to, const ChannelRecord &from)
{
    switch (code) {
    case 32: case 61:
        copyPeqBlock(to, from);
        break;
    case 40:
        copyCompressor(to, from);
        to.compOn = from.compOn;
        break;
    case 42: copyGate(to, from); break;
    case 4: case 45: case 46:
        break;
    default:
        copyChannelLinkFields(code, r, to, from);
        break;
    }
}
} // namespace

void ControlCore::propagateChannelLink(const MessageCtl &msg)
{
    const int c = typeNumToChannel(msg.chType);
    if (!isEditableChannel(c))
        return;
    if (msg.CTL == 60 || msg.CTL == 61 || msg.CTL == 66)
        return;
    const int device = AllData::currentDevice;
    if (!DeviceTable::validSlot(device))
        return;
    DeviceRecord &record = AllData::deviceTable[device];
    const int h = record.channels[c].linkGroup;
    if (h == 0)
        return;

    const QList<StrDevCH> links = channelLinkList(device, h);
    for (const StrDevCH &element : links) {
        const int f = typeNumToChannel(element.ch);
        if (f == c || !isEditableChannel(f))
            continue;
        if (msg.CTL == 32)
            AllData::copyPeqBands(f, c);
        else
            copyChannelLinkFields(msg.CTL, msg.refer, record.channels[f], record.channels[c]);
        MessageCtl report = msg;
        report.chType = channelToTypeNum(f);
        emit sigDataChange(RecvTag, report);
    }
}

void ControlCore::propagateDeviceLink(const MessageCtl &msg)
{
    const int g = linkGroupOf(msg.devIndex);
    if (g < 0)
        return;
    const bool linked = IsLink(msg, g);
    qCDebug(lcCore) << "device link" << g << (linked ? "true" : "false");
    if (!linked)
        return;
    const QList<int> members = groupMembers(g);
    if (members.size() < 2)
        return;
    // A channel outside the four editable ones is not propagated (mode 0
    // does not look at the channel).
    const int c = typeNumToChannel(msg.chType);
    if (!isEditableChannel(c))
        return;
    const int current = AllData::currentDevice;
    if (!DeviceTable::validSlot(current))
        return;
    const ChannelRecord &source = AllData::deviceTable[current].channels[c];

    for (int m : members) {
        if (m == msg.devIndex || !DeviceTable::validSlot(m))
            continue;
        DeviceRecord &member = AllData::deviceTable[m];
        if (m != current)
            copyDeviceLinkFields(msg.CTL, msg.refer, member.channels[c], source);

        const int h = member.channels[c].linkGroup;
        if (h != 0) {
            const QList<StrDevCH> links = channelLinkList(m, h);
            for (const StrDevCH &element : links) {
                const int f = typeNumToChannel(element.ch);
                if (f == c || !isEditableChannel(f))
                    continue;
                if (msg.CTL == 32)
                    copyBands(member.channels[f], member.channels[c]);
                else if (msg.CTL != 61)
                    copyChannelLinkFields(msg.CTL, msg.refer, member.channels[f], member.channels[c]);
                MessageCtl report = msg;
                report.chType = channelToTypeNum(f);
                emit sigDataChange(RecvTag, report);
            }
        }

        MessageCtl report = msg;
        report.devIndex = m;
        emit sigDataChange(RecvTag, report);
    }
}

bool ControlCore::IsLink(const MessageCtl &msg, int g) const
{
    if (!DeviceTable::validGroup(g))
        return false;
    const int mode = g < DeviceLimits::LinkGroupModes ? int(AllData::linkGroupMode[g]) : 0;
    qCDebug(lcCore) << "IsLink group" << g << "mode" << mode << "code" << msg.CTL;

    const int code = msg.CTL;
    if (mode == 0) {
        switch (code) {
        case 2: case 3: case 25: case 26: case 27: case 31: case 32: case 33: case 34: case 35:
        case 36: case 39: case 40: case 41: case 42: case 43: case 47: case 61: case 90: case 94:
            return true;
        default:
            return false;
        }
    }

    QByteArray categories;
    {
        AllData::Lock lock;
        categories = AllData::deviceTable.linkGroups[g].categories;
    }
    const bool input = msg.chType.type == 0x00;
    const bool output = msg.chType.type == 0x01;
    auto has = [&categories](int k) { return categories.contains(char(k)); };
    auto either = [&](int inputCategory, int outputCategory) {
        return (input && has(inputCategory)) || (output && has(outputCategory));
    };

    if (isPeqCode(code))
        return either(0, 7);
    switch (code) {
    case 3: return either(6, 12);
    case 39: case 40: return output && has(10);
    case 41: case 42: return input && has(3);
    case 43: case 94: return either(2, 9);
    case 47: return either(5, 11);
    // "Vol" categories cover the volume itself as well as code 48.
    case 2: case 48: return either(1, 8);
    // Only inputs have an input source.
    case 90: return input && has(4);
    default: return false;
    }
}
