// Propagation of an edit to linked channels and linked devices.

#include "controlcore.h"

#include <algorithm>

#include "logging.h"

namespace {
// Tag carried by every report that propagation emits back to the window.
const QString RecvTag = QStringLiteral("RECV_DATA");

bool isEditableChannel(int c)
{
    // Only channels 0..3 take part in any propagation.
    return c >= 0 && c <= 3;
}

bool validBand(int r)
{
    return r >= 0 && r < DeviceLimits::Bands;
}

// These codes fall under the PEQ categories, 0 for inputs and 7 for outputs, in IsLink.
bool isPeqCode(int code)
{
    switch (code) {
    case Ctl::EqPass: case Ctl::Band: case Ctl::BandSwitch: case Ctl::BandType: case Ctl::EqReset:
    case Ctl::LowCutFreq: case Ctl::HighCutFreq: case Ctl::LowCutType: case Ctl::HighCutType:
    case Ctl::ChannelCopy:
        return true;
    default:
        return false;
    }
}

void copyBand(ChannelRecord &to, const ChannelRecord &from, int r)
{
    // Frequency, gain and Q only; a band's switch and type follow through their own codes.
    to.bandFreq[r] = from.bandFreq[r];
    to.bandGain[r] = from.bandGain[r];
    to.bandQ[r] = from.bandQ[r];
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
// device. EqReset is handled by the caller (it copies every band).
void copyChannelLinkFields(int code, int r, ChannelRecord &to, const ChannelRecord &from)
{
    switch (code) {
    case Ctl::Volume: to.volume = from.volume; break;
    case Ctl::Mute: to.mute = from.mute; break;
    case Ctl::Aux03: to.aux03 = from.aux03; break;
    case Ctl::EqPass: to.eqPass = from.eqPass; break;
    // The alternative band codes copy the same three band fields as Band. An out-of-range band
    // index copies nothing.
    case Ctl::Band: case Ctl::BandAlt28: case Ctl::BandAlt29: case Ctl::BandAlt30:
        if (validBand(r))
            copyBand(to, from, r);
        break;
    case Ctl::BandSwitch:
        if (validBand(r))
            to.bandOn[r] = from.bandOn[r];
        break;
    case Ctl::BandType:
        if (validBand(r))
            to.bandType[r] = from.bandType[r];
        break;
    case Ctl::LowCutFreq: to.lowCutFreq = from.lowCutFreq; break;
    case Ctl::HighCutFreq: to.highCutFreq = from.highCutFreq; break;
    case Ctl::LowCutType: to.lowCutType = from.lowCutType; break;
    case Ctl::HighCutType: to.highCutType = from.highCutType; break;
    case Ctl::CompressorSwitch: to.compOn = from.compOn; break;
    case Ctl::Compressor: copyCompressor(to, from); break;
    case Ctl::GateSwitch: to.gateOn = from.gateOn; break;
    // Unlike Compressor, a channel-link Gate edit also carries the gate's switch.
    case Ctl::Gate:
        copyGate(to, from);
        to.gateOn = from.gateOn;
        break;
    case Ctl::Delay: to.delay = from.delay; break;
    case Ctl::Aux0B: to.aux0B = from.aux0B; break;
    case Ctl::Aux0A: to.aux0A = from.aux0A; break;
    case Ctl::Phase: to.phase = from.phase; break;
    case Ctl::Aux09: to.aux09 = from.aux09; break;
    case Ctl::InputSource: to.inputSource = from.inputSource; break;
    case Ctl::DelaySwitch: to.delayOn = from.delayOn; break;
    // Codes that are not listed here leave the linked channel unchanged.
    default: break;
    }
}

// Fields that follow the edited channel to the same channel of a member
// device of its device link.
void copyDeviceLinkFields(int code, int r, ChannelRecord &to, const ChannelRecord &from)
{
    switch (code) {
    // Across devices, a reset or a channel copy carries the whole PEQ block, a Compressor edit
    // also carries its switch, and a Gate edit does not.
    case Ctl::EqReset: case Ctl::ChannelCopy:
        AllData::copyPeqBlock(to, from);
        break;
    case Ctl::Compressor:
        copyCompressor(to, from);
        to.compOn = from.compOn;
        break;
    case Ctl::Gate: copyGate(to, from); break;
    // These three codes never cross a device link.
    case Ctl::Aux03: case Ctl::Aux0B: case Ctl::Aux0A:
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
    // Levels, channel copy and the channel-link setting itself never follow a channel link.
    if (msg.CTL == Ctl::Levels || msg.CTL == Ctl::ChannelCopy || msg.CTL == Ctl::ChannelLink)
        return;
    // The edited record is the current device's, not the one msg.devIndex names.
    const int device = AllData::currentDevice;
    if (!DeviceTable::validSlot(device))
        return;
    DeviceRecord &record = AllData::deviceTable[device];
    int h;
    {
        const AllData::Lock lock;   // the pages rewrite it after every read and recall
        h = record.channels[c].linkGroup;
    }
    // Group 0 means the channel is not linked.
    if (h == 0)
        return;

    // The list is copied under its own lock; each target channel then takes the lock again for its
    // copy.
    const QList<StrDevCH> links = channelLinkList(device, h);
    for (const StrDevCH &element : links) {
        const int f = typeNumToChannel(element.ch);
        if (f == c || !isEditableChannel(f))
            continue;
        {
            const AllData::Lock lock;   // a view may be writing the next value
            if (msg.CTL == Ctl::EqReset)
                AllData::copyPeqBands(f, c);
            else
                copyChannelLinkFields(msg.CTL, msg.refer, record.channels[f], record.channels[c]);
        }
        // One report per linked channel, with only chType rewritten. If channels 0 and 2 share a
        // group and channel 0 is edited, one report goes out for channel 2.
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
    // A group of one has no other member to follow the edit.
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
    // The values are taken from the current device's channel, not from msg.devIndex's.
    const ChannelRecord &source = AllData::deviceTable[current].channels[c];

    for (int m : members) {
        if (m == msg.devIndex || !DeviceTable::validSlot(m))
            continue;
        DeviceRecord &member = AllData::deviceTable[m];
        // When the current device is a member other than msg.devIndex, it is not copied onto
        // itself. Its own channel links and its report still follow.
        if (m != current) {
            const AllData::Lock lock;
            copyDeviceLinkFields(msg.CTL, msg.refer, member.channels[c], source);
        }

        // Each member then applies its own channel links inside itself. A channel copy is not
        // repeated between channels, but it is still reported.
        const int h = member.channels[c].linkGroup;
        if (h != 0) {
            const QList<StrDevCH> links = channelLinkList(m, h);
            for (const StrDevCH &element : links) {
                const int f = typeNumToChannel(element.ch);
                if (f == c || !isEditableChannel(f))
                    continue;
                {
                    const AllData::Lock lock;
                    if (msg.CTL == Ctl::EqReset)
                        AllData::copyPeqBands(member.channels[f], member.channels[c]);
                    else if (msg.CTL != Ctl::ChannelCopy)
                        copyChannelLinkFields(msg.CTL, msg.refer, member.channels[f], member.channels[c]);
                }
                MessageCtl report = msg;
                report.chType = channelToTypeNum(f);
                emit sigDataChange(RecvTag, report);
            }
        }

        // A member's channel reports are emitted before its own device report, which has devIndex
        // rewritten.
        MessageCtl report = msg;
        report.devIndex = m;
        emit sigDataChange(RecvTag, report);
    }
}

bool ControlCore::IsLink(const MessageCtl &msg, int g) const
{
    if (!DeviceTable::validGroup(g))
        return false;
    // Groups from LinkGroupModes upward have no mode of their own and behave as mode 0, which
    // ignores the channel type.
    const int mode = g < DeviceLimits::LinkGroupModes ? int(AllData::linkGroupMode[g]) : 0;
    qCDebug(lcCore) << "IsLink group" << g << "mode" << mode << "code" << msg.CTL;

    const int code = msg.CTL;
    if (mode == 0)
        return Ctl::followsDeviceLink(code);

    QByteArray categories;
    {
        AllData::Lock lock;
        // Each byte is one category number. An input needs the first number of a pair and an
        // output the second, and a chType.type other than 0x00 or 0x01 matches nothing.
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
    case Ctl::Mute: return either(6, 12);
    // Compressor edits follow only on outputs (category 10), gate edits only on inputs (category
    // 3).
    case Ctl::CompressorSwitch: case Ctl::Compressor: return output && has(10);
    case Ctl::GateSwitch: case Ctl::Gate: return input && has(3);
    case Ctl::Delay: case Ctl::DelaySwitch: return either(2, 9);
    case Ctl::Phase: return either(5, 11);
    // "Vol" categories cover the volume itself as well as Aux09.
    case Ctl::Volume: case Ctl::Aux09: return either(1, 8);
    // Only inputs have an input source.
    case Ctl::InputSource: return input && has(4);
    default: return false;
    }
}
