/*
 * Defines AllData's shared static state with its start values, plus lookups over that state. The
 * device list is searched under AllData's lock, stopping at the first match and copying it out
 * when an entry pointer is given. applyStartValues resets the first four channel slots of a device
 * record: the first two as inputs with seven EQ bands, the next two as outputs with fifteen bands
 * and FIR settings.
 */
#include "alldata.h"

#include <QFileDevice>

// Definition order follows the order in which the program expects the
// statics to be built; every number and container starts zero or empty.
QString AllData::modelName = QStringLiteral("RB7.1");
DeviceTable AllData::deviceTable;
QString AllData::softwareVersion;
QString AllData::deviceTypeName;
QString AllData::buildDate;
QString AllData::multicastPattern = QStringLiteral("239.0.0.%1");
QHash<SendType, int> AllData::treeIds;
QSet<int> AllData::freeTreeIds;
QHash<int, QByteArray> AllData::treeNames;
QSet<int> AllData::deviceItemIds;
QHash<QString, SendType> AllData::netDevices;
QByteArray AllData::presetBlock;
QByteArray AllData::firParamBytes;
QByteArray AllData::firCoeffBytes;
QByteArray AllData::customFirBytes[DeviceLimits::CustomFirBuffers];
QList<SendType> AllData::deviceList;
SendType AllData::connectedDevice;
SendType AllData::selectedDevice;
QByteArray AllData::archiveRecords[DeviceLimits::ArchiveRecords];
QStringList AllData::unlinkedDevices;

// A recursive mutex lets the thread that already holds it lock it again without deadlock.
std::recursive_mutex AllData::mutex;

std::atomic<int> AllData::currentDevice{0};
std::atomic<int> AllData::syncDevice{0};
std::atomic<bool> AllData::connected{false};
// Starts at 0. nextSequence never returns 0, since it wraps from above 200 back to 1, so 0 is left
// for frames that need no acknowledgement.
std::atomic<quint8> AllData::sequence{0};
bool AllData::groupSend = false;
int AllData::groupAddress = 0;
qint32 AllData::linkGroupMode[DeviceLimits::LinkGroupModes] = {};
OnlineFlags AllData::deviceOnline;
std::atomic<int> AllData::serialFound{0};
std::atomic<int> AllData::language{0};
QFileDevice *AllData::archiveFile = nullptr;
std::atomic<bool> AllData::archiveExporting{false};
double AllData::firImportBuffer[2][DeviceLimits::FirCoeffs] = {};
int AllData::firChannelCoeffCount[2] = {};
int AllData::peqCopySource = -1;
int AllData::peqOnFirstPage = 0;
std::atomic<bool> AllData::inputLinkFlag{false};
std::atomic<bool> AllData::outputLinkFlag{false};
int AllData::modelKind = 1;
quint8 AllData::statusBytes[4] = {};

namespace {

template<typename Match>
bool findListed(Match match, SendType *entry)
{
    // The lock is held for the whole scan, so the list cannot change between the match and the
    // copy.
    const AllData::Lock lock;
    for (const SendType &item : qAsConst(AllData::deviceList)) {
        if (match(item)) {
            if (entry)
                *entry = item;
            return true;
        }
    }
    return false;
}

// Start frequencies for the fifteen band slots, chosen by whether the channel is an input or an
// output.
const qint32 inputStartFreqs[15] = {50, 100, 155, 300, 512, 1000, 2000, 4000, 8429, 14660, 22, 24, 26, 28, 30};
const qint32 outputStartFreqs[15] = {50, 80, 100, 150, 400, 600, 1000, 2000, 4000, 6200, 9000, 12000, 16000, 18000, 20000};

} // namespace

bool AllData::findDevice(int devIndex, SendType *entry)
{
    return findListed([devIndex](const SendType &item) { return item.devIndex == devIndex; }, entry);
}

bool AllData::findDevice(const QByteArray &devId, SendType *entry)
{
    return findListed([&devId](const SendType &item) { return item.devId == devId; }, entry);
}

void AllData::applyStartValues(DeviceRecord &record)
{
    // Only the first four channel slots are reset; slots 2 and 3 count as outputs.
    for (int ch = 0; ch < 4; ++ch) {
        ChannelRecord &c = record.channels[ch];
        const bool output = ch >= 2;
        c.volume = 0;
        c.mute = 0;
        c.aux03 = 0;
        c.phase = 0;
        c.lowCutFreq = 20;
        c.highCutFreq = 20000;
        c.lowCutType = 0;
        c.highCutType = 0;
        c.bandCount = output ? 15 : 7;
        // Gain, Q and type cover every band slot, while frequencies come from the fifteen-entry
        // tables.
        for (int b = 0; b < DeviceLimits::Bands; ++b) {
            c.bandGain[b] = 120;
            c.bandQ[b] = 30;
            c.bandType[b] = 0;
        }
        const qint32 *freqs = output ? outputStartFreqs : inputStartFreqs;
        for (int b = 0; b < 15; ++b)
            c.bandFreq[b] = freqs[b];
        c.compThreshold = 0;
        c.compRatio = 0;
        c.compAttack = 0;
        c.compRelease = 0;
        c.compOn = 0;
        c.compParam1 = 190;
        c.compParam7 = 0;
        // FIR settings are reset on outputs only; inputs keep their values.
        if (output) {
            c.firType = 0;
            c.firFreq1 = 20;
            c.firFreq2 = 20000;
            c.firWindow = 1;
            c.firAtten = 21;
            c.firTaps = 256;
            c.firPlotFloor = -96;
            c.firCoeffPresent = 0;
        }
    }
}
