#ifndef CURRENTCHANNEL_H
#define CURRENTCHANNEL_H

#include <utility>

#include "alldata.h"

// The record of channel 0..3 of the current device, as the views reach it.
// The protocol thread copies values into these records (link propagation,
// received values) under AllData::Lock, so the views read and write them
// under it too; the section stays short and emits nothing.
namespace CurrentChannel {

inline bool isEditable(int channel)
{
    return channel >= 0 && channel <= 3;
}

// Runs `use` on the record under the lock; false, and `use` is not run, when
// the channel or the current device slot names no record.
template <typename Use>
bool access(int channel, Use &&use)
{
    const int slot = AllData::currentDevice;
    if (!isEditable(channel) || !DeviceTable::validSlot(slot))
        return false;
    const AllData::Lock lock;
    std::forward<Use>(use)(AllData::deviceTable[slot].channels[channel]);
    return true;
}

// A copy of the record; false (and `out` untouched) when there is none.
inline bool read(int channel, ChannelRecord &out)
{
    return access(channel, [&out](const ChannelRecord &record) { out = record; });
}

} // namespace CurrentChannel

#endif // CURRENTCHANNEL_H
