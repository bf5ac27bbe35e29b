#ifndef CTLCODES_H
#define CTLCODES_H

// Names of the protocol's numbers: the internal message codes (MessageCtl::CTL),
// the sub-kinds of the block code, and the device's wire command bytes. The
// codes and the wire bytes are different numbers; AllData::wireFromType and
// AllData::typeFromWire map between them.

#include <QtGlobal>

namespace Ctl {

// Unscoped, so that msg.CTL = Ctl::Volume and case Ctl::Volume: need no cast.
enum Code : qint16 {
    Volume = 2,              // volume of a channel
    Mute = 3,
    Aux03 = 4,               // the channel's aux03 value (wire 03), never sent
    Block = 5,               // a whole block, by BlockKind; every F2 reply comes in as it
    Query = 6,               // the FF requests (scan, poll, reads); never encoded
    Routing = 7,             // an input mixed into an output
    Aux22 = 8,               // wire 22, never sent
    EqPass = 25,
    Band = 26,               // type, gain, Q and frequency of one band; the EQ family on the wire
    BandSwitch = 27,
    // Band values under three further codes: linked like Band, never sent.
    BandAlt28 = 28,
    BandAlt29 = 29,
    BandAlt30 = 30,
    BandType = 31,           // sent as Band
    EqReset = 32,            // every band of a channel
    LowCutFreq = 33,
    HighCutFreq = 34,
    LowCutType = 35,
    HighCutType = 36,
    CompressorSwitch = 39,   // sent as Compressor
    Compressor = 40,         // one compressor parameter, by refer
    GateSwitch = 41,         // sent as Gate
    Gate = 42,               // one noise-gate parameter, by refer
    Delay = 43,
    Aux20 = 44,              // wire 20, never sent
    Aux0B = 45,
    Aux0A = 46,
    Phase = 47,
    Aux09 = 48,
    Preset = 50,             // store or recall a device preset (from PresetStore/PresetRecall)
    FullRead = 52,           // reported: a device's whole image was read
    Connect = 54,            // connect (refer 1) or disconnect (refer 0)
    Acknowledgement = 55,    // the device's F1 acknowledgements
    PresetStore = 58,
    PresetRecall = 59,
    Levels = 60,             // level reports on or off; reported: new levels
    ChannelCopy = 61,
    Announcement = 62,       // a device on the line announces itself
    ChannelLink = 66,
    LinkAddress = 67,        // join (refer 1) or leave (refer 2) the device's link group
    FactoryReset = 68,
    NameRequest = 69,        // ask for the device name
    FirParam = 79,           // one FIR parameter, by sub-kind
    FirBypass = 88,
    InputSource = 90,
    DeviceSetting = 91,      // by sub-kind
    NetworkSetting = 92,
    SettingPair = 93,
    DelaySwitch = 94,
    PresetName = 96,         // one preset name out; the name list in
    DeleteDevice = 97,
    FirCoeffRequest = 100,   // ask for an output's custom FIR coefficients
    DeviceName = 101,        // set a device name out; a device name in
    ArchivePreset = 102,     // archive requests: one preset,
    ArchiveFir = 103,        // the custom FIR of one output,
    ArchiveNames = 104,      // the preset names
    ArchiveRecord = 105,     // one archive record back to the device
    Notification = 106,      // the device's image changed behind the program
    Handshake = 107,         // connect handshake (E5)
};

// The codes that follow a device link that shares every parameter: the
// propagation copies them to the members, and the encoder addresses them to
// the link group.
inline bool followsDeviceLink(int code)
{
    switch (code) {
    case Volume: case Mute: case EqPass: case Band: case BandSwitch: case BandType: case EqReset:
    case LowCutFreq: case HighCutFreq: case LowCutType: case HighCutType: case CompressorSwitch:
    case Compressor: case GateSwitch: case Gate: case Delay: case Phase: case ChannelCopy:
    case InputSource: case DelaySwitch:
        return true;
    default:
        return false;
    }
}

} // namespace Ctl

// Sub-kinds (MessageCtl::refer) of Ctl::Block.
namespace BlockKind {
enum Kind : qint32 {
    PresetBlock = 5,         // AllData::presetBlock
    ChannelBlock = 61,       // the bulk block of one channel
    FirRecord = 79,          // AllData::firParamBytes
    FirCoefficients = 87,    // AllData::firCoeffBytes
    ReadDevice = 136,        // read a device's whole image
    LinkGroupBlock = 249,    // the records a device link shares
};
} // namespace BlockKind

// Sub-kinds (MessageCtl::refer) of Ctl::Gate and Ctl::GateSwitch: which
// noise-gate field the message carries.
namespace GateKind {
enum Kind : qint32 {
    Switch = 0,              // gateOn, sent with Ctl::GateSwitch
    Threshold = 1,
    Attack = 2,
    Hold = 3,
    Release = 4,
};
} // namespace GateKind

// Sub-kinds (MessageCtl::refer) of Ctl::Compressor and Ctl::CompressorSwitch:
// which compressor field the message carries.
namespace CompressorKind {
enum Kind : qint32 {
    Param1 = 0,
    Threshold = 1,
    Ratio = 2,
    Attack = 3,
    Release = 4,
    Switch = 5,              // compOn, sent with Ctl::CompressorSwitch
    Type = 6,                // compType
};
} // namespace CompressorKind

// Command bytes on the wire (the byte behind the 12-byte address).
namespace Wire {
enum Byte : quint8 {
    DeviceSetting = 0x00,
    Volume = 0x01,
    Mute = 0x02,
    Aux03 = 0x03,
    Eq = 0x04,               // EQ and cuts, by selector
    Compressor = 0x05,
    Gate = 0x06,
    Delay = 0x07,
    Phase = 0x08,
    Aux09 = 0x09,
    Aux0A = 0x0A,
    Aux0B = 0x0B,
    Fir = 0x0C,
    FirBypass = 0x0D,
    Aux20 = 0x20,
    Routing = 0x21,
    Aux22 = 0x22,
    FirCoeffRaw = 0xD0,      // custom FIR coefficients in wire order
    InputSource = 0xD4,
    NameList = 0xD5,
    SettingPair = 0xD6,
    DelaySwitch = 0xD7,
    PresetName = 0xDA,
    LinkGroup = 0xE2,        // join (7F) or leave (00) a device-link group
    Announcement = 0xE3,     // also the network settings (E3 08)
    Notification = 0xE4,
    Handshake = 0xE5,
    Connect = 0xF0,
    Acknowledgement = 0xF1,  // also the program's online (7F) and delete (00) commands
    Block = 0xF2,
    Record = 0xF3,           // preset store/recall; F2 F3 archive records
    Reset = 0xF4,            // reset what the next byte names
    Levels = 0xF5,
    ChannelCopy = 0xF6,
    ChannelLink = 0xF9,
    Heartbeat = 0xFA,
    DeviceName = 0xFB,
    CustomFir = 0xFE,
    Query = 0xFF,            // FF requests: FF FF scan, FF E3 poll, FF F2 read, FF FB name
};

// The status byte of an acknowledgement and of the on/off commands.
constexpr quint8 On = 0x7F;
constexpr quint8 Off = 0x00;
} // namespace Wire

#endif // CTLCODES_H
