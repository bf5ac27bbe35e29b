#ifndef DEVICETABLE_H
#define DEVICETABLE_H

// The in-memory image of every known device: 50 device records of six
// channel records each, followed by 100 device-link groups. Every number
// starts at 0 and every container empty; the main window writes the start
// values into the current record (AllData::applyStartValues).

#include <atomic>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include "datatypes.h"

namespace DeviceLimits {
constexpr int DeviceSlots = 50;        // device records, slot 0..49
constexpr int LinkGroups = 100;        // device-link groups 0..99
constexpr int ActiveLinkGroups = 20;   // groups 0..19 (addresses 1..20) carry device links
constexpr int ChannelSlots = 6;        // 0 IN A, 1 IN B, 2 OUT 1, 3 OUT 2
constexpr int Bands = 31;              // band array entries (7 or 15 used)
constexpr int FirCoeffs = 600;         // custom FIR coefficients per channel
constexpr int ChannelLinkLists = 100;  // channel-link lists per device
constexpr int PresetNames = 15;        // only 0..7 (presets 1..8) are filled
constexpr int OnlineSlots = 20;        // online flags cover slots 0..19
constexpr int LinkGroupModes = 104;
constexpr int CustomFirBuffers = 8;    // 0 OUT 1, 1 OUT 2
constexpr int ArchiveRecords = 100;
} // namespace DeviceLimits

// A record field that one thread writes while another reads it (a stream of
// reports, or writers in two threads): every read and write is atomic, and a
// copy of the record copies the value atomically too.
template<typename T>
class AtomicField
{
public:
    AtomicField(T value = T()) : m_value(value) {}
    AtomicField(const AtomicField &other) : m_value(other.load()) {}
    AtomicField &operator=(const AtomicField &other)
    {
        store(other.load());
        return *this;
    }
    AtomicField &operator=(T value)
    {
        store(value);
        return *this;
    }
    operator T() const { return load(); }
    T load() const { return m_value.load(std::memory_order_relaxed); }
    void store(T value) { m_value.store(value, std::memory_order_relaxed); }

private:
    std::atomic<T> m_value;
};

// Parameters of one channel, as integer codes (see the value-code helpers
// of AllData). Only plain numbers: a record is copied as a whole when
// channels are linked.
struct ChannelRecord
{
    // Every field has its initialiser; the empty body only lets clang build
    // a const default record despite the anonymous unions.
    ChannelRecord() {}

    qint16 volume = 0;          // dB x 10 + 700, 0..800; 0 shows "-∞"
    quint8 mute = 0;            // 127 muted, 0 not
    quint8 aux03 = 0;
    quint8 aux09 = 0;
    quint8 aux0A = 0;
    quint8 aux0B = 0;
    quint8 phase = 0;
    qint16 delay = 0;           // 0.1 ms units
    quint8 delayOn = 0;
    quint8 gateThreshold = 0;   // dB + 135
    quint8 gateAttack = 0;
    quint8 gateHold = 0;
    quint8 gateRelease = 0;
    quint8 gateOn = 0;
    qint16 compThreshold = 0;   // dB + 90
    qint16 compRatio = 0;
    qint16 compAttack = 0;
    qint16 compRelease = 0;
    qint16 compOn = 0;
    qint16 compParam1 = 0;
    union {                     // the compressor type byte of the pages
        qint16 compParam7 = 0;
        qint16 compType;
    };
    qint32 inputSource = 0;
    quint8 routeA = 0;          // outputs: IN A mixed in
    quint8 routeB = 0;          // outputs: IN B mixed in
    quint8 linkGroup = 0;       // 1 linked inputs, 2 linked outputs, 0 none
    // EQ and cuts: one contiguous run from lowCutFreq to bandCount, which
    // the PEQ page copies as a block.
    qint32 lowCutFreq = 0;      // Hz
    qint32 highCutFreq = 0;     // Hz
    quint8 lowCutType = 0;      // 0 off, else family + 6 x (order / 2 - 1)
    quint8 highCutType = 0;
    quint8 eqPass = 0;
    qint16 bandGain[DeviceLimits::Bands] = {};  // (dB + 12) x 10
    quint8 bandQ[DeviceLimits::Bands] = {};     // Q x 10
    qint32 bandFreq[DeviceLimits::Bands] = {};  // Hz
    quint8 bandType[DeviceLimits::Bands] = {};  // 0 peak, 1 low shelf, 2 high shelf
    quint8 bandOn[DeviceLimits::Bands] = {};
    qint32 bandCount = 0;       // 7 inputs, 15 outputs
    qint32 firFreq1 = 0;        // Hz
    qint32 firFreq2 = 0;        // Hz
    quint8 firType = 0;         // 0 bypass .. 5 custom coefficients
    qint8 firPlotFloor = 0;     // dB
    quint8 firWindow = 0;
    quint8 firAtten = 0;
    qint16 firTaps = 0;
    union {                     // the FIR page reads it as firDeviceOff
        quint8 firParam7 = 0;
        quint8 firDeviceOff;
    };
    qint16 firCoeffCount = 0;
    quint8 firCoeffPresent = 0;
    float firCoeffs[DeviceLimits::FirCoeffs] = {};
    quint8 firBypass = 0;
    // The meters, rewritten by every level report.
    AtomicField<qint32> level = 0;
    AtomicField<qint32> level2 = 0;
};

struct DeviceRecord
{
    ChannelRecord channels[DeviceLimits::ChannelSlots];
    quint8 linkAddress = 0;     // link number (group index + 1), 0 none
    QList<StrDevCH> channelLinks[DeviceLimits::ChannelLinkLists];  // 0 inputs, 1 outputs
    quint8 setting91Sub1 = 0;
    quint8 setting91Sub0 = 0;
    quint8 setting91Sub2 = 0;
    QHash<int, QString> extraHash;  // name list entries k = 1..50
    quint8 setting91Sub6 = 0;
    QByteArray netConfig;
    quint8 netFlag = 0;
    quint8 pair93[2] = {};
    quint8 setting91Sub5a = 0;
    quint8 setting91Sub4 = 0;
    quint8 setting91Sub5b = 0;
    AtomicField<quint8> dataLoaded = 0;  // set by the protocol, cleared by the window too
    QString presetNames[DeviceLimits::PresetNames];
    quint8 inputsLinked = 0;
    quint8 outputsLinked = 0;
    QString deviceName;
    qint32 currentPreset = 0;
    // The language byte of the device's read-all reply. Kept apart from
    // AllData::language, which is the program's own language.
    quint8 deviceLanguage = 0;
};

struct LinkGroup
{
    QList<int> members;         // device slots
    qint32 host = 0;
    QByteArray categories;      // linked category codes 0..12
    qint32 mode = 0;            // 0 asynchronous, 1 synchronization
};

struct DeviceTable
{
    DeviceRecord devices[DeviceLimits::DeviceSlots];
    LinkGroup linkGroups[DeviceLimits::LinkGroups];

    static bool validSlot(int slot) { return slot >= 0 && slot < DeviceLimits::DeviceSlots; }
    static bool validGroup(int group) { return group >= 0 && group < DeviceLimits::LinkGroups; }

    // Unchecked like a plain array; check foreign indexes with validSlot().
    DeviceRecord &operator[](int slot) { return devices[slot]; }
    const DeviceRecord &operator[](int slot) const { return devices[slot]; }
};

// Online flag per device slot. Device slots are not bounded by the 20
// flags: an index outside 0..19 reads 0 (offline) and a write to it is
// dropped. Each flag is atomic, as several threads set and test them.
class OnlineFlags
{
public:
    class Ref
    {
    public:
        Ref(std::atomic<int> *flag) : m_flag(flag) {}
        Ref &operator=(int value)
        {
            if (m_flag)
                m_flag->store(value, std::memory_order_relaxed);
            return *this;
        }
        Ref &operator=(const Ref &other) { return *this = int(other); }
        operator int() const { return m_flag ? m_flag->load(std::memory_order_relaxed) : 0; }

    private:
        std::atomic<int> *m_flag;
    };

    static constexpr int size() { return DeviceLimits::OnlineSlots; }
    static bool contains(int slot) { return slot >= 0 && slot < size(); }

    Ref operator[](int slot) { return Ref(contains(slot) ? &m_flags[slot] : nullptr); }
    int operator[](int slot) const { return contains(slot) ? m_flags[slot].load(std::memory_order_relaxed) : 0; }
    void fill(int value)
    {
        for (auto &flag : m_flags)
            flag.store(value, std::memory_order_relaxed);
    }

private:
    std::atomic<int> m_flags[DeviceLimits::OnlineSlots] = {};
};

#endif // DEVICETABLE_H
