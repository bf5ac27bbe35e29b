#include "alldata.h"
#include "fuzzentries.h"

namespace {

constexpr int kSlot = 1;       // the device the input is decoded into
constexpr int kNeighbour = 2;  // must never change

void resetSlots()
{
    AllData::deviceTable[kSlot] = DeviceRecord();
    AllData::deviceTable[kNeighbour] = DeviceRecord();
    AllData::deviceTable[kNeighbour].channels[0].volume = 123;
    AllData::deviceTable[kNeighbour].deviceName = QStringLiteral("guard");
    for (QByteArray &b : AllData::customFirBytes)
        b.clear();
    AllData::currentDevice = kSlot;
}

void checkNeighbour()
{
    const DeviceRecord &n = AllData::deviceTable[kNeighbour];
    FUZZ_CHECK(n.channels[0].volume == 123);
    FUZZ_CHECK(n.deviceName == QLatin1String("guard"));
    FUZZ_CHECK(n.channelLinks[0].isEmpty() && n.channelLinks[1].isEmpty());
}

void checkImage(const DeviceRecord &d)
{
    for (int g = 0; g < DeviceLimits::ChannelLinkLists; ++g) {
        const int size = d.channelLinks[g].size();
        FUZZ_CHECK(size == 0 || (g < 2 && size == 2));
    }
    for (const ChannelRecord &c : d.channels)
        FUZZ_CHECK(c.firCoeffCount >= 0 && c.firCoeffCount <= DeviceLimits::FirCoeffs);
    for (const QByteArray &b : AllData::customFirBytes)
        FUZZ_CHECK(b.isEmpty() || (b.size() >= 4 * 256 && b.size() <= 4 * 512 && b.size() % 4 == 0));
}

} // namespace

// A read-all reply: decoded only when complete, into its slot alone, and
// the program's language flag is never touched.
void fuzzDecodeDeviceData(const QByteArray &input)
{
    resetSlots();
    AllData::language = 7;
    QByteArray block = input;
    const bool decoded = AllData::decodeDeviceData(block, kSlot);
    FUZZ_CHECK(decoded == (input.size() >= 500));
    const DeviceRecord &d = AllData::deviceTable[kSlot];
    if (decoded) {
        FUZZ_CHECK(d.deviceName.size() <= 10);
        for (int k = 0; k < 8; ++k)
            FUZZ_CHECK(d.presetNames[k].size() <= 20);
        FUZZ_CHECK(d.channels[0].bandCount == 7 && d.channels[3].bandCount == 15);
        FUZZ_CHECK(d.channels[2].firType < 0x80);
        FUZZ_CHECK(d.deviceLanguage == uchar(input.at(317)));
    } else {
        FUZZ_CHECK(d.deviceName.isEmpty() && d.channels[0].bandCount == 0);
    }
    FUZZ_CHECK(AllData::language == 7);
    checkImage(d);
    checkNeighbour();
}

// Any .lm content: applied to the current device only, never beyond the
// tables, and what a file writes is read back by the next load.
void fuzzPresetFile(const QByteArray &input)
{
    resetSlots();
    QByteArray content = input;
    AllData::loadPresetFile(content);
    checkImage(AllData::deviceTable[kSlot]);
    checkNeighbour();

    // Whatever the image now holds writes a file the loader accepts.
    QByteArray again = AllData::buildPresetFile();
    AllData::loadPresetFile(again);
    checkImage(AllData::deviceTable[kSlot]);
    checkNeighbour();
}
