#ifndef PAGERECORD_H
#define PAGERECORD_H

#include "alldata.h"

// The record of channel slot `channel` in the device the pages show now
// (AllData::currentDevice, read afresh at every call). A slot or channel
// outside the table gives a scratch record, so that a page never writes
// beyond the table; what it writes there reaches no device.
inline ChannelRecord &pageChannel(int channel)
{
    static ChannelRecord scratch;
    const int slot = AllData::currentDevice;
    if (!DeviceTable::validSlot(slot) || channel < 0 || channel >= DeviceLimits::ChannelSlots)
        return scratch;
    return AllData::deviceTable[slot].channels[channel];
}

// A page's message: the fields a page does not name keep their defaults
// (chType_2 (0, 0), no list, no data, extra 0).
inline MessageCtl pageMessage(int ctl, TypeNumCH chType, int refer)
{
    MessageCtl msg;
    msg.CTL = qint16(ctl);
    msg.chType = chType;
    msg.refer = refer;
    msg.devIndex = AllData::currentDevice;
    return msg;
}

// Sets the partner of a control the user changed (a slider and its spin
// box) with the page's refreshing flag up, so that the partner's own
// handler returns at once and the change is sent only once.
template <class Control, class Value>
void setPartner(bool &refreshing, Control *partner, Value value)
{
    const bool was = refreshing;
    refreshing = true;
    partner->setValue(value);
    refreshing = was;
}

#endif // PAGERECORD_H
