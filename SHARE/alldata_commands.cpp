// Command table: internal command codes (CTL) and the device's wire bytes.
#include "alldata.h"
#include "bytereader.h"

namespace {

// Pairs a device command byte with the internal code. Both lookups scan the table in order and
// take the first match.
struct WireEntry
{
    quint8 wire;
    qint16 ctl;
};

// One row per wire command byte the device knows.
constexpr WireEntry kWireTable[] = {
    {Wire::Volume, Ctl::Volume},
    {Wire::Mute, Ctl::Mute},
    {Wire::Aux03, Ctl::Aux03},
    {Wire::Eq, Ctl::Band},
    {Wire::Compressor, Ctl::Compressor},
    {Wire::Gate, Ctl::Gate},
    {Wire::Delay, Ctl::Delay},
    {Wire::Phase, Ctl::Phase},
    {Wire::Aux09, Ctl::Aux09},
    {Wire::Aux0A, Ctl::Aux0A},
    {Wire::Aux0B, Ctl::Aux0B},
    {Wire::Fir, Ctl::FirParam},
    {Wire::Aux20, Ctl::Aux20},
    {Wire::Routing, Ctl::Routing},
    {Wire::Aux22, Ctl::Aux22},
    {Wire::InputSource, Ctl::InputSource},
    {Wire::NameList, Ctl::PresetName},
    {Wire::Announcement, Ctl::Announcement},
    {Wire::Notification, Ctl::Notification},
    {Wire::Connect, Ctl::Connect},
    {Wire::Acknowledgement, Ctl::Acknowledgement},
    {Wire::Block, Ctl::Block},
    {Wire::Record, Ctl::Preset},
    {Wire::Reset, Ctl::EqReset},
    {Wire::Levels, Ctl::Levels},
    {Wire::ChannelCopy, Ctl::ChannelCopy},
    {Wire::ChannelLink, Ctl::ChannelLink},
    {Wire::DeviceName, Ctl::DeviceName},
    {Wire::Query, Ctl::Query},
};

} // namespace

int AllData::typeFromWire(int wire)
{
    // Only the low byte is compared, so 0x1F5 looks up 0xF5; a byte not in the table gives 0.
    const int byte = wire & 0xFF;
    for (const WireEntry &e : kWireTable) {
        if (e.wire == byte)
            return e.ctl;
    }
    return 0;
}

int AllData::wireFromType(int ctl)
{
    // Codes below Ctl::Volume or above Ctl::Notification give 0 without any lookup.
    if (ctl < Ctl::Volume || ctl > Ctl::Notification)
        return 0;
    // The name request goes out as FB alone; an FB report comes in as DeviceName.
    if (ctl == Ctl::NameRequest)
        return Wire::DeviceName;
    // DeviceName is only ever received, so it gives no wire byte even though the table pairs it
    // with Wire::DeviceName.
    if (ctl == Ctl::DeviceName)
        return 0;
    for (const WireEntry &e : kWireTable) {
        if (e.ctl == ctl)
            return e.wire;
    }
    return 0;
}

QByteArray AllData::groupHeader(int group, int t, int i)
{
    QByteArray out;
    // Groups 0 and 1 get a three-byte prefix (group, 00, 01); any other group gets none.
    if (group == 0 || group == 1) {
        appendByte(out, group);
        appendByte(out, 0x00);
        appendByte(out, 0x01);
    }
    // The type and index pair is added only when neither is -1. For example, group 1, t 2, i 0
    // gives 01 00 01 02 00.
    if (t != -1 && i != -1) {
        appendByte(out, t);
        appendByte(out, i);
    }
    return out;
}
