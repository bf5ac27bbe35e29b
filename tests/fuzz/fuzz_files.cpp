// The files a user opens: the FIR page's ".fir" record and coefficient
// lists, the PC preset file's check before a recall, and archive packages.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "alldata.h"
#include "archivepackage.h"
#include "csvsplitter.h"
#include "firfiles.h"
#include "fuzzentries.h"

namespace {

constexpr int kSlot = 1;
constexpr int kNeighbour = 2;
const QByteArray kArchiveMarker("\xF2\xF3", 2);
const QByteArray kPresetMarker("\xF0\xF1\xF2\x26", 4);

void resetDevices()
{
    AllData::deviceTable[kSlot] = DeviceRecord();
    AllData::applyStartValues(AllData::deviceTable[kSlot]);
    AllData::deviceTable[kNeighbour] = DeviceRecord();
    AllData::deviceTable[kNeighbour].channels[2].firTaps = 320;
    AllData::deviceTable[kNeighbour].channels[0].volume = 123;
    for (QByteArray &b : AllData::customFirBytes)
        b.clear();
    AllData::inputLinkFlag = false;
    AllData::outputLinkFlag = false;
    AllData::currentDevice = kSlot;
}

void checkNeighbour()
{
    const DeviceRecord &n = AllData::deviceTable[kNeighbour];
    FUZZ_CHECK(n.channels[2].firTaps == 320 && n.channels[0].volume == 123);
}

QByteArray firBytesOf(const ChannelRecord &c)
{
    return QByteArray(reinterpret_cast<const char *>(&c.firFreq1), sizeof c.firFreq1)
         + QByteArray(reinterpret_cast<const char *>(&c.firFreq2), sizeof c.firFreq2)
         + char(c.firType) + char(c.firWindow) + char(c.firAtten) + char(c.firBypass)
         + QByteArray(reinterpret_cast<const char *>(&c.firTaps), sizeof c.firTaps);
}

// The read-back headers an export asks for (01 n, FE n 01 00/01 with n
// 1..8, DA 01 08), as the package format names them.
bool exportHeaderAt(const QByteArray &data, int at)
{
    const auto byte = [&data, at](int k) { return at + k < data.size() ? int(quint8(data.at(at + k))) : -1; };
    const bool preset = byte(1) >= 1 && byte(1) <= 8;
    return (byte(0) == 0x01 && preset) || (byte(0) == 0xFE && preset && byte(2) == 0x01 && (byte(3) == 0 || byte(3) == 1))
        || (byte(0) == 0xDA && byte(1) == 0x01 && byte(2) == 0x08);
}

} // namespace

// A ".fir" file: the first byte picks the channel slot (-1..6, so also slots
// outside the table), the rest is the file. What the page's check accepts
// holds values a channel can hold; whatever is applied reads back as the
// file's first nine bytes (missing ones as 0), into that channel alone.
void fuzzFirRecord(const QByteArray &input)
{
    if (input.isEmpty())
        return;
    resetDevices();
    const int channel = int(quint8(input.at(0)) % 8) - 1;
    const QByteArray record = input.mid(1);
    const bool valid = FirFiles::isValidRecord(record);
    FUZZ_CHECK(!valid || record.size() == FirFiles::RecordSize);

    QByteArray others[DeviceLimits::ChannelSlots];
    for (int k = 0; k < DeviceLimits::ChannelSlots; ++k)
        others[k] = firBytesOf(AllData::deviceTable[kSlot].channels[k]);
    AllData::applyFirParamRecord(record, 0, channel);
    const QByteArray back = AllData::firParamRecord(0, channel);
    const bool inTable = channel >= 0 && channel < DeviceLimits::ChannelSlots;
    if (inTable) {
        FUZZ_CHECK(back == record.left(FirFiles::RecordSize).leftJustified(FirFiles::RecordSize, '\0'));
        const ChannelRecord &c = AllData::deviceTable[kSlot].channels[channel];
        if (valid) {
            FUZZ_CHECK(c.firType <= 5 && c.firWindow <= 7 && c.firTaps >= 256 && c.firTaps <= 512);
            FUZZ_CHECK(c.firFreq1 >= 20 && c.firFreq1 <= 20000 && c.firFreq2 >= 20 && c.firFreq2 <= 20000);
            FUZZ_CHECK(c.firAtten >= 21 && c.firAtten <= 100);
        }
    } else {
        FUZZ_CHECK(back.isEmpty());
    }
    for (int k = 0; k < DeviceLimits::ChannelSlots; ++k) {
        if (k != channel)
            FUZZ_CHECK(firBytesOf(AllData::deviceTable[kSlot].channels[k]) == others[k]);
    }
    checkNeighbour();
}

// A coefficient list: the first byte picks the splitter's delimiter. Fields
// are consecutive spans inside the text; a number the rule accepts is finite
// and a float can hold it, and reads back from the form the list is written
// in; an accepted list has 257..513 such numbers.
void fuzzCoefficientList(const QByteArray &input)
{
    if (input.isEmpty())
        return;
    const char delimiter = input.at(0);
    const QByteArray text = input.mid(1);
    const CsvSplitter fields(text, delimiter);
    int expectedStart = 0;
    for (int k = 0; k < fields.size(); ++k) {
        const CsvSplitter::Span s = fields.span(k);
        FUZZ_CHECK(s.first == expectedStart && s.first <= s.second && s.second <= text.size());
        FUZZ_CHECK(!fields.field(k).contains(delimiter) && !fields.field(k).contains('\n')
                   && !fields.field(k).contains('\r'));
        expectedStart = s.second + 1;
        if (k + 1 < fields.size())
            FUZZ_CHECK(s.second < text.size() && text.at(s.second) == delimiter);
    }

    for (int k = 0; k < fields.size() && k < 64; ++k) {
        double v = 12345;
        if (!FirFiles::parseCoefficient(fields.field(k), v))
            continue;
        FUZZ_CHECK(std::isfinite(v) && std::fabs(v) <= FLT_MAX);
        if (fields.field(k).isEmpty())
            FUZZ_CHECK(v == 0);
        const QByteArray written = FirFiles::formatList(&v, 1);
        double back = 0;
        FUZZ_CHECK(FirFiles::parseCoefficient(written.chopped(1), back));
        FUZZ_CHECK(std::fabs(back - v) <= 1e-18 + std::fabs(v) * 1e-15);
    }

    QVector<double> values{42.0};
    if (FirFiles::parseList(text, values)) {
        FUZZ_CHECK(values.size() >= FirFiles::MinListFields && values.size() <= FirFiles::MaxListFields);
        for (double v : values)
            FUZZ_CHECK(std::isfinite(v) && std::fabs(v) <= FLT_MAX);
        const QByteArray bytes = FirFiles::coefficientBytes(values.constData(), values.size());
        FUZZ_CHECK(bytes.size() == 4 * values.size());
    } else {
        FUZZ_CHECK(values.size() == 1 && values.at(0) == 42.0);
    }
}

// A preset file before its recall: the check writes nothing shared, and a
// file it accepts loads into a record whose volumes stay at most 800.
void fuzzCheckPresetFile(const QByteArray &input)
{
    resetDevices();
    const QByteArray before = AllData::buildPresetFile();
    const bool accepted = AllData::checkPresetFile(input);
    FUZZ_CHECK(AllData::buildPresetFile() == before);
    for (const QByteArray &b : AllData::customFirBytes)
        FUZZ_CHECK(b.isEmpty());
    FUZZ_CHECK(!AllData::inputLinkFlag && !AllData::outputLinkFlag);
    checkNeighbour();
    if (!accepted)
        return;
    FUZZ_CHECK(input.size() <= AllData::MaxPresetFileSize && input.startsWith(kPresetMarker));
    AllData::loadPresetFile(input);
    for (int ch = 0; ch < 4; ++ch)
        FUZZ_CHECK(quint16(AllData::deviceTable[kSlot].channels[ch].volume) <= 800);
    for (const QByteArray &b : AllData::customFirBytes)
        FUZZ_CHECK(b.isEmpty() || (b.size() >= 4 * 256 && b.size() <= 4 * 512 && b.size() % 4 == 0));
    checkNeighbour();
}

// An archive package: cut into records, F2 F3 before each gives back the
// package from its first marker on; a record that begins with an export
// header ends only before another, any other record holds no marker; and
// the package check accepts exactly the packages whose 1..100 records are
// all non-empty and fit one frame.
void fuzzArchivePackage(const QByteArray &input)
{
    int counted = -1;
    const ArchivePackage::Fault fault = ArchivePackage::check(input, &counted);
    const int first = input.indexOf(kArchiveMarker);
    FUZZ_CHECK((first < 0) == (fault == ArchivePackage::Fault::NoRecord));
    if (first < 0)
        return;

    QByteArray rest = input;
    QByteArray rebuilt;
    QList<QByteArray> records;
    while (rest.contains(kArchiveMarker)) {
        const int at = input.size() - rest.size() + rest.indexOf(kArchiveMarker) + kArchiveMarker.size();
        const QByteArray record = AllData::takeArchiveRecord(rest);
        FUZZ_CHECK(input.mid(at, record.size()) == record);
        if (exportHeaderAt(input, at)) {
            for (int p = record.indexOf(kArchiveMarker); p >= 0; p = record.indexOf(kArchiveMarker, p + 1))
                FUZZ_CHECK(!exportHeaderAt(input, at + p + kArchiveMarker.size()));
            if (!rest.isEmpty())
                FUZZ_CHECK(exportHeaderAt(rest, kArchiveMarker.size()));
        } else {
            FUZZ_CHECK(!record.contains(kArchiveMarker));
        }
        rebuilt += kArchiveMarker + record;
        records << record;
    }
    FUZZ_CHECK(rest.isEmpty());
    FUZZ_CHECK(rebuilt == input.mid(first));

    bool sendable = records.size() <= ArchivePackage::MaxRecords;
    for (const QByteArray &r : records)
        sendable = sendable && !r.isEmpty() && r.size() <= ArchivePackage::MaxRecordBytes;
    FUZZ_CHECK(sendable == (fault == ArchivePackage::Fault::None));
    FUZZ_CHECK(counted == (sendable ? records.size() : 0));
}
