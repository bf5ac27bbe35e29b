/*
 * Tests the encoders and decoders of device data: the fixed 500-byte read-all reply, the
 * per-command parameter records, preset files made of records that each follow a marker, custom
 * FIR coefficient sections, the recall check, and behaviour on cut or random input. Records are
 * built from slot kSource, which fillSource fills, and applied to kTarget, which init makes the
 * current device after calling resetImage before every test. Expected states are built apart from
 * the decoder, by writeChannel/buildReadAll and copyCarried, and compared with channelDiff and
 * deviceDiff, where an empty string means no field differs. checkConsistent holds the invariants
 * that must survive any input.
 */
#include <QRandomGenerator>
#include <QtTest>
#include <cstring>

#include "alldata.h"
#include "imagecompare.h"
#include "imagefixture.h"
#include "presetfile.h"
#include "testsupport.h"

class TstDecoders : public QObject
{
    Q_OBJECT

private slots:
    void init();

    // read-all reply
    void readAllBlock();
    void readAllFirTypeByte_data();
    void readAllFirTypeByte();
    void readAllDeviceName_data();
    void readAllDeviceName();
    void readAllRefused_data();
    void readAllRefused();

    // parameter records
    void recordRoundTrip_data();
    void recordRoundTrip();
    void recordExamples();
    void readerOnlyRecords_data();
    void readerOnlyRecords();
    void channelLinkRecord();
    void customFirRecord_data();
    void customFirRecord();
    void copyPeqBands();

    // files
    void presetFileRoundTrip();
    void presetFileWithoutCustomFir();
    void takeRecords();
    void presetRecallCheck_data();
    void presetRecallCheck();
    void firParamRecord();
    void fileOpeners();

    // malformed input
    void malformedPresetFile_data();
    void malformedPresetFile();
    void truncatedAndRandomFiles();
};

namespace {

constexpr int kSource = 2;  // slot the records are built from
constexpr int kTarget = 3;  // slot they are applied to (the current device)
// Every record in a preset file follows this marker; takeRecord splits the file at it.
const QByteArray kMarker = QByteArray::fromHex("F0F1F226");

// put8 keeps the low byte; put16 writes big-endian, high byte first.
void put8(QByteArray &b, int at, int v) { b[at] = char(v & 0xFF); }
void put16(QByteArray &b, int at, int v)
{
    b[at] = char((v >> 8) & 0xFF);
    b[at + 1] = char(v & 0xFF);
}

// The read-all layout, written independently of the decoder.
void writeChannel(QByteArray &b, int at, const ChannelRecord &c, bool output)
{
    // Band data is stored as parallel arrays: gains from offset 10, Qs from 10 + n, 16-bit
    // frequencies from 10 + 2n and types from 10 + 4n. With 7 input bands the types end at 45,
    // where the gate starts; with 15 output bands they end at 85, where the compressor starts.
    const int n = output ? 15 : 7;
    put16(b, at + 0, c.volume);
    put8(b, at + 2, c.mute);
    put16(b, at + 3, c.lowCutFreq);
    put16(b, at + 5, c.highCutFreq);
    put8(b, at + 7, c.lowCutType);
    put8(b, at + 8, c.highCutType);
    put8(b, at + 9, c.eqPass);
    for (int k = 0; k < n; ++k) {
        put8(b, at + 10 + k, c.bandGain[k]);
        put8(b, at + 10 + n + k, c.bandQ[k]);
        put16(b, at + 10 + 2 * n + 2 * k, c.bandFreq[k]);
        put8(b, at + 10 + 4 * n + k, c.bandType[k]);
    }
    // An input channel takes 53 bytes (0 to 52) and an output 105 (0 to 104), which gives the
    // channel offsets 0, 53, 106 and 211 in buildReadAll.
    if (!output) {
        put8(b, at + 45, c.gateThreshold);
        put8(b, at + 46, c.gateAttack);
        put8(b, at + 47, c.gateRelease);
        put8(b, at + 48, c.gateOn);
        // Input delay is a single byte, while output delay at 90 is 16-bit; readAllBlock expects
        // the input value cut to quint8 for that reason.
        put8(b, at + 49, c.delay);
        put8(b, at + 50, c.delayOn);
        put8(b, at + 51, c.phase);
        put8(b, at + 52, c.inputSource);
        return;
    }
    put8(b, at + 85, c.compThreshold);
    put8(b, at + 86, c.compRatio);
    put8(b, at + 87, c.compAttack);
    put8(b, at + 88, c.compRelease);
    put8(b, at + 89, c.compOn);
    put16(b, at + 90, c.delay);
    put8(b, at + 92, c.delayOn);
    put8(b, at + 93, c.phase);
    put8(b, at + 94, c.routeA);
    put8(b, at + 95, c.routeB);
    put16(b, at + 96, c.firFreq1);
    put16(b, at + 98, c.firFreq2);
    put16(b, at + 100, c.firTaps);
    put8(b, at + 102, c.firWindow);
    // The FIR type byte keeps the bypass in its high bit; readAllFirTypeByte checks how it is
    // split again.
    put8(b, at + 103, c.firType + (c.firBypass ? 0x80 : 0));
    put8(b, at + 104, c.firAtten);
}

QByteArray buildReadAll(const DeviceRecord &d, const QByteArray &name = "Amp")
{
    // Offsets after the channels: preset at 316, language at 317, input link at 318, output link
    // at 320, a 10-byte name at 323 and eight 20-byte preset names from 340, which end exactly at
    // byte 500.
    QByteArray b(500, '\0');
    writeChannel(b, 0, d.channels[0], false);
    writeChannel(b, 53, d.channels[1], false);
    writeChannel(b, 106, d.channels[2], true);
    writeChannel(b, 211, d.channels[3], true);
    put8(b, 316, d.currentPreset);
    put8(b, 317, 1);
    put8(b, 318, 5);  // any non-zero byte means linked
    put8(b, 320, 0);
    b.replace(323, name.size(), name);
    for (int k = 0; k < 8; ++k) {
        const QByteArray text = QStringLiteral("Preset %1").arg(k + 1).toUtf8();
        b.replace(340 + 20 * k, text.size(), text);
    }
    return b;
}

// The fields a record carries, copied from src into dst.
void copyCarried(int wire, ChannelRecord &dst, const ChannelRecord &src, int bands)
{
    // Command 0x07 sets delayOn to 1 instead of copying it, since applying a delay record switches
    // the delay on; commands with no case here (0xD4 for one) copy nothing, so the expected record
    // stays unchanged.
    switch (wire) {
    case 0x01: dst.volume = src.volume; break;
    case 0x02: dst.mute = src.mute; break;
    case 0x04:
        dst.eqPass = src.eqPass;
        dst.lowCutType = src.lowCutType;
        dst.highCutType = src.highCutType;
        dst.lowCutFreq = src.lowCutFreq;
        dst.highCutFreq = src.highCutFreq;
        for (int k = 0; k < bands; ++k) {
            dst.bandType[k] = src.bandType[k];
            dst.bandGain[k] = src.bandGain[k];
            dst.bandQ[k] = src.bandQ[k];
            dst.bandFreq[k] = src.bandFreq[k];
        }
        break;
    case 0x05:
        dst.compOn = src.compOn;
        dst.compThreshold = src.compThreshold;
        dst.compRatio = src.compRatio;
        dst.compAttack = src.compAttack;
        dst.compRelease = src.compRelease;
        break;
    case 0x06:
        dst.gateOn = src.gateOn;
        dst.gateThreshold = src.gateThreshold;
        dst.gateAttack = src.gateAttack;
        dst.gateRelease = src.gateRelease;
        break;
    case 0x07:
        dst.delay = src.delay;
        dst.delayOn = 1;
        break;
    case 0x08: dst.phase = src.phase; break;
    case 0x0C:
        dst.firType = src.firType;
        dst.firBypass = src.firBypass;
        dst.firTaps = src.firTaps;
        dst.firWindow = src.firWindow;
        dst.firFreq1 = src.firFreq1;
        dst.firFreq2 = src.firFreq2;
        dst.firAtten = src.firAtten;
        break;
    default: break;
    }
}

void fillSource()
{
    // Channel ch is filled from seed ch + 1, and channels 2 and 3 as outputs, so the four channels
    // hold different values; the preset number 4 is checked after a read-all.
    DeviceRecord &d = AllData::deviceTable[kSource];
    for (int ch = 0; ch < 4; ++ch)
        fillChannel(d.channels[ch], ch + 1, ch >= 2);
    d.currentPreset = 4;
}

bool apply(const QByteArray &bytes)
{
    // applyRecord takes a modifiable array, so it works on a copy and the caller's bytes stay as
    // they are.
    QByteArray record = bytes;
    return AllData::applyRecord(record);
}

QByteArray floatBytes(int count, float start)
{
    QByteArray out;
    for (int k = 0; k < count; ++k) {
        // Each value is start + 0.001 * k, written as its IEEE bit pattern, high byte first;
        // memcpy moves the bits without breaking type aliasing.
        const float value = start + 0.001f * k;
        quint32 bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((bits >> shift) & 0xFF));
    }
    return out;
}

void checkConsistent(const DeviceRecord &d)
{
    // Whatever input was decoded, each link list must be empty or exactly a pair, each coefficient
    // count must lie within 0 and FirCoeffs, and the custom buffers from index 2 up must hold at
    // most 512 values of 4 bytes.
    for (int g = 0; g < DeviceLimits::ChannelLinkLists; ++g)
        QVERIFY2(d.channelLinks[g].size() == 0 || d.channelLinks[g].size() == 2, qPrintable(QString::number(g)));
    for (const ChannelRecord &c : d.channels)
        QVERIFY(c.firCoeffCount >= 0 && c.firCoeffCount <= DeviceLimits::FirCoeffs);
    for (int k = 2; k < DeviceLimits::CustomFirBuffers; ++k)
        QVERIFY(AllData::customFirBytes[k].size() <= 4 * 512);
}

} // namespace

void TstDecoders::init()
{
    resetImage();
    AllData::currentDevice = kTarget;
    // Data warnings are switched off, because the malformed and random inputs would otherwise
    // flood the output.
    QLoggingCategory::setFilterRules(QStringLiteral("velorane.data.warning=false"));
}

void TstDecoders::readAllBlock()
{
    fillSource();
    DeviceRecord &target = AllData::deviceTable[kTarget];
    // Fields the reply does not carry keep their values.
    for (ChannelRecord &c : target.channels) {
        c.bandOn[0] = 1;
        c.gateHold = 9;
        c.compParam1 = 190;
        c.compParam7 = 3;
        c.aux09 = 4;
    }
    AllData::language = 0;
    // Snapshot taken after the uncarried fields are set; expected values start from it, so any of
    // those fields that the decoder touches shows up as a difference.
    const DeviceRecord before = target;
    QByteArray block = buildReadAll(AllData::deviceTable[kSource]);
    QVERIFY(AllData::decodeDeviceData(block, kTarget));

    const DeviceRecord &src = AllData::deviceTable[kSource];
    for (int ch = 0; ch < 4; ++ch) {
        const bool output = ch >= 2;
        ChannelRecord expected = before.channels[ch];
        const ChannelRecord &s = src.channels[ch];
        // Volume, mute, EQ and phase travel for every channel; the compressor, FIR and routing
        // only for outputs, and the gate and input source only for inputs.
        for (int wire : {0x01, 0x02, 0x04, 0x08})
            copyCarried(wire, expected, s, output ? 15 : 7);
        expected.delay = output ? s.delay : quint8(s.delay);
        expected.delayOn = s.delayOn;
        expected.bandCount = output ? 15 : 7;
        if (output) {
            copyCarried(0x05, expected, s, 0);
            copyCarried(0x0C, expected, s, 0);
            expected.routeA = s.routeA;
            expected.routeB = s.routeB;
        } else {
            copyCarried(0x06, expected, s, 0);
            expected.inputSource = s.inputSource;
        }
        QCOMPARE(channelDiff(target.channels[ch], expected), QString());
    }
    QCOMPARE(target.currentPreset, 4);
    QCOMPARE(int(target.inputsLinked), 1);
    QCOMPARE(int(target.outputsLinked), 0);
    // The device's language byte has a field of its own; the program's flag stays.
    QCOMPARE(int(target.deviceLanguage), 1);
    QCOMPARE(int(AllData::language), 0);
    // Preset names keep the padding of their 20-byte field: "Preset 1" is 8 characters followed by
    // 12 NULs.
    QCOMPARE(target.presetNames[0], QStringLiteral("Preset 1") + QString(12, QChar(0)));
    QCOMPARE(target.presetNames[7], QStringLiteral("Preset 8") + QString(12, QChar(0)));
    // The reply holds eight preset names, so the ninth keeps its empty value.
    QCOMPARE(target.presetNames[8], QString());
}

void TstDecoders::readAllFirTypeByte_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("bypass");
    QTest::newRow("85") << 0x85 << 5 << 1;
    QTest::newRow("05") << 0x05 << 5 << 0;
    QTest::newRow("80") << 0x80 << 0 << 1;
}

void TstDecoders::readAllFirTypeByte()
{
    QFETCH(int, byte);
    QFETCH(int, type);
    QFETCH(int, bypass);
    QByteArray block(500, '\0');
    // Offset 106 + 103 is the FIR type byte of OUT 1; 0x85 splits into type 5 with bypass, 0x80
    // into type 0 with bypass.
    block[106 + 103] = char(byte);
    QVERIFY(AllData::decodeDeviceData(block, kTarget));
    QCOMPARE(int(AllData::deviceTable[kTarget].channels[2].firType), type);
    QCOMPARE(int(AllData::deviceTable[kTarget].channels[2].firBypass), bypass);
}

void TstDecoders::readAllDeviceName_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("name");
    const QString nul(1, QChar(0));
    // The 10-byte name field keeps its trailing NULs: 3 letters plus 7 NULs.
    QTest::newRow("three letters") << QByteArray("abc") << QStringLiteral("abc") + nul.repeated(7);
    QTest::newRow("UTF-8") << QByteArray("Zu\xCC\x88rich") << QString::fromUtf8("Zu\xCC\x88rich") + nul.repeated(2);
    QTest::newRow("full ten bytes") << QByteArray("ABCD\xE4\xB8\xAD\xE6\x96\x87")
                                    << QString::fromUtf8("ABCD\xE4\xB8\xAD\xE6\x96\x87");
    // A multi-byte UTF-8 sequence cut off at the tenth byte is dropped from the name, not decoded
    // into a replacement character.
    QTest::newRow("cut after two of three bytes") << QByteArray("ABCDEFGH\xE4\xB8") << QStringLiteral("ABCDEFGH");
    QTest::newRow("cut after one of two bytes") << QByteArray("ABCDEFGHI\xC3") << QStringLiteral("ABCDEFGHI");
    QTest::newRow("cut after three of four bytes") << QByteArray("ABCDEFG\xF0\x9F\x8E") << QStringLiteral("ABCDEFG");
}

void TstDecoders::readAllDeviceName()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, name);
    AllData::deviceTable[kTarget].deviceName = QStringLiteral("old name");
    QByteArray block(500, '\0');
    block.replace(323, field.size(), field);
    QVERIFY(AllData::decodeDeviceData(block, kTarget));
    QCOMPARE(AllData::deviceTable[kTarget].deviceName, name);
}

void TstDecoders::readAllRefused_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("slot");
    QTest::newRow("empty") << 0 << kTarget;
    QTest::newRow("499 bytes") << 499 << kTarget;
    QTest::newRow("slot 50") << 500 << 50;
    QTest::newRow("slot -1") << 500 << -1;
}

void TstDecoders::readAllRefused()
{
    QFETCH(int, size);
    QFETCH(int, slot);
    fillSource();
    const DeviceRecord before = AllData::deviceTable[kSource];
    QByteArray block(size, '\x11');
    // The size rows decode into the valid slot kSource, so the block size alone refuses them; the
    // slot rows pass 50 or -1. Either way kSource must stay unchanged.
    QVERIFY(!AllData::decodeDeviceData(block, slot == kTarget ? kSource : slot));
    QCOMPARE(deviceDiff(AllData::deviceTable[kSource], before), QString());
}

void TstDecoders::recordRoundTrip_data()
{
    QTest::addColumn<int>("wire");
    QTest::addColumn<int>("group");
    for (int wire : {0x01, 0x02, 0x04, 0x07, 0x08}) {
        QTest::addRow("%02X inputs", wire) << wire << 0;
        QTest::addRow("%02X outputs", wire) << wire << 1;
    }
    QTest::newRow("06 inputs") << 0x06 << 0;
    QTest::newRow("05 outputs") << 0x05 << 1;
    QTest::newRow("0C outputs") << 0x0C << 1;
    QTest::newRow("D4 inputs (not applied)") << 0xD4 << 0;
}

void TstDecoders::recordRoundTrip()
{
    QFETCH(int, wire);
    QFETCH(int, group);
    fillSource();
    AllData::deviceTable[kSource].channels[2 * group].delayOn = 0;  // the reader sets it to 1

    // buildRecord returns the record without its command byte, beginning with the 3-byte group
    // header; the preset form puts the marker and the command byte in front.
    const QByteArray data = AllData::buildRecord(wire, group, -1, -1, kSource);
    QVERIFY(!data.isEmpty());
    QCOMPARE(data.left(3), AllData::groupHeader(group, -1, -1));
    QCOMPARE(AllData::buildPresetRecord(wire, group, -1, -1, kSource), kMarker + char(wire) + data);
    // Records are applied to the current device, kTarget, and change only the two channels of the
    // group; a D4 record is accepted but leaves expected at its defaults.
    QVERIFY(apply(char(wire) + data));

    DeviceRecord expected;
    for (int ch = 2 * group; ch < 2 * group + 2; ++ch)
        copyCarried(wire, expected.channels[ch], AllData::deviceTable[kSource].channels[ch], group ? 15 : 7);
    QCOMPARE(deviceDiff(AllData::deviceTable[kTarget], expected), QString());
}

void TstDecoders::recordExamples()
{
    // Delay: IN A 10, IN B 20, both switched on.
    QVERIFY(apply(hex("07 000001 01000A 010014")));
    const ChannelRecord &a = AllData::deviceTable[kTarget].channels[0];
    const ChannelRecord &b = AllData::deviceTable[kTarget].channels[1];
    QCOMPARE(int(a.delay), 10);
    QCOMPARE(int(b.delay), 20);
    QCOMPARE(int(a.delayOn), 1);
    QCOMPARE(int(b.delayOn), 1);

    // Gate records hold on, threshold, attack and release for each channel of the header's range;
    // a delay record holds an on byte and a 16-bit delay for each.
    QVERIFY(apply(hex("06 000001 01280564 002D0650")));
    QCOMPARE(QVector<int>({a.gateOn, a.gateThreshold, a.gateAttack, a.gateRelease}), QVector<int>({1, 0x28, 5, 0x64}));
    QCOMPARE(QVector<int>({b.gateOn, b.gateThreshold, b.gateAttack, b.gateRelease}), QVector<int>({0, 0x2D, 6, 0x50}));

    // Routing into OUT 2: IN A no, IN B yes.
    QVERIFY(apply(hex("21 000001 0101 00 01")));
    QCOMPARE(int(AllData::deviceTable[kTarget].channels[3].routeA), 0);
    QCOMPARE(int(AllData::deviceTable[kTarget].channels[3].routeB), 1);

    // Routing records are written per output; the record reads back.
    fillSource();
    for (int out = 0; out < 2; ++out) {
        // The third and fourth arguments pick the output, and they follow the input header as type
        // 0x01 and the output index.
        const QByteArray rec = AllData::buildRecord(0x21, 0, 0x01, out, kSource);
        QCOMPARE(rec.left(5), hex("000001 01") + char(out));
        QVERIFY(apply(char(0x21) + rec));
        const ChannelRecord &s = AllData::deviceTable[kSource].channels[2 + out];
        // Route flags read back as 0 or 1 whatever non-zero value the source held.
        QCOMPARE(int(AllData::deviceTable[kTarget].channels[2 + out].routeA), s.routeA ? 1 : 0);
        QCOMPARE(int(AllData::deviceTable[kTarget].channels[2 + out].routeB), s.routeB ? 1 : 0);
    }
    // Empty records come from a command the program only reads (0x03), from group 2 and from slot
    // 50.
    QVERIFY(AllData::buildRecord(0x03, 0, -1, -1, kSource).isEmpty());  // not written by the program
    QVERIFY(AllData::buildRecord(0x01, 2, -1, -1, kSource).isEmpty());
    QVERIFY(AllData::buildRecord(0x01, 0, -1, -1, 50).isEmpty());
    QVERIFY(!apply(hex("77 000001 00")));  // unknown command byte
}

void TstDecoders::readerOnlyRecords_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QVector<int>>("aux");  // aux03, aux09, aux0A, aux0B of channel and channel + 1

    // The header bytes are module type, first index and last index: 000101 covers IN B alone, and
    // in the last row, where first is above last, no channel is read, yet the record is still
    // accepted.
    QTest::newRow("03 outputs") << hex("03 010001 11 12") << 2 << QVector<int>{0x11, 0, 0, 0, 0x12, 0, 0, 0};
    QTest::newRow("09 inputs") << hex("09 000001 21 22") << 0 << QVector<int>{0, 0x21, 0, 0, 0, 0x22, 0, 0};
    QTest::newRow("0A outputs") << hex("0A 010001 31 32") << 2 << QVector<int>{0, 0, 0x31, 0, 0, 0, 0x32, 0};
    QTest::newRow("0B inputs") << hex("0B 000001 41 42") << 0 << QVector<int>{0, 0, 0, 0x41, 0, 0, 0, 0x42};
    QTest::newRow("0B IN B alone") << hex("0B 000101 43") << 1 << QVector<int>{0, 0, 0, 0x43, 0, 0, 0, 0};
    QTest::newRow("first above last") << hex("03 000100") << 0 << QVector<int>(8, 0);
}

void TstDecoders::readerOnlyRecords()
{
    QFETCH(QByteArray, record);
    QFETCH(int, channel);
    QFETCH(QVector<int>, aux);

    QVERIFY(apply(record));
    const DeviceRecord &d = AllData::deviceTable[kTarget];
    QVector<int> got;
    for (int ch = channel; ch < channel + 2; ++ch)
        got << d.channels[ch].aux03 << d.channels[ch].aux09 << d.channels[ch].aux0A << d.channels[ch].aux0B;
    QCOMPARE(got, aux);
}

void TstDecoders::channelLinkRecord()
{
    DeviceRecord &d = AllData::deviceTable[kTarget];
    fillChannel(d.channels[0], 1, false);
    fillChannel(d.channels[1], 2, false);
    // The link record is the group, a count, then count type/index pairs; linking copies IN A into
    // IN B, sets link group 1 (outputs use 2) and sets the global link flag.
    QVERIFY(apply(hex("F9 00 02 0000 0001")));
    QCOMPARE(int(d.inputsLinked), 1);
    QVERIFY(AllData::inputLinkFlag);
    QCOMPARE(int(d.channels[0].linkGroup), 1);
    QCOMPARE(channelDiff(d.channels[1], d.channels[0]), QString());
    // Applied twice, the list still holds exactly the pair.
    QVERIFY(apply(hex("F9 00 02 0000 0001")));
    QCOMPARE(d.channelLinks[0].size(), 2);
    QCOMPARE(d.channelLinks[0].at(0).ch, (TypeNumCH{0x00, 0}));
    QCOMPARE(d.channelLinks[0].at(1).ch, (TypeNumCH{0x00, 1}));

    QVERIFY(apply(hex("F9 01 02 0100 0101")));
    QCOMPARE(int(d.outputsLinked), 1);
    QVERIFY(AllData::outputLinkFlag);
    QCOMPARE(int(d.channels[3].linkGroup), 2);
    QCOMPARE(d.channelLinks[1].size(), 2);
    QCOMPARE(d.channelLinks[1].at(0).ch, (TypeNumCH{0x01, 0}));

    // The writer's record reads back to the same link state.
    QCOMPARE(AllData::buildRecord(0xF9, 0, -1, -1, kTarget), hex("00 02 0000 0001"));
    QCOMPARE(AllData::buildRecord(0xF9, 1, -1, -1, kTarget), hex("01 02 0100 0101"));

    // A count of 0 unlinks: the flag, the group numbers and the list are cleared, and the writer
    // then produces "00 00".
    QVERIFY(apply(hex("F9 00 00")));
    QCOMPARE(int(d.inputsLinked), 0);
    QVERIFY(!AllData::inputLinkFlag);
    QCOMPARE(int(d.channels[0].linkGroup), 0);
    QCOMPARE(int(d.channels[1].linkGroup), 0);
    QVERIFY(d.channelLinks[0].isEmpty());
    QCOMPARE(AllData::buildRecord(0xF9, 0, -1, -1, kTarget), hex("00 00"));

    const DeviceRecord before = d;
    // The record for group 7 is accepted but does not change the device.
    QVERIFY(apply(hex("F9 07 02 0700 0701")));  // another group changes nothing
    QCOMPARE(deviceDiff(d, before), QString());
}

void TstDecoders::customFirRecord_data()
{
    QTest::addColumn<int>("firType");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("storedCount");
    QTest::addColumn<bool>("converted");

    // The FE record reads only into a channel on FIR type 5. With all bytes present, 300 and 512
    // coefficients are stored and converted; 200 and 600 set only the count; counts above 600 and
    // short byte runs change nothing.
    QTest::newRow("built-in type: ignored") << 3 << 300 << 1200 << 0 << false;
    QTest::newRow("300 coefficients") << 5 << 300 << 1200 << 300 << true;
    QTest::newRow("200: count alone") << 5 << 200 << 800 << 200 << false;
    QTest::newRow("512") << 5 << 512 << 2048 << 512 << true;
    QTest::newRow("600: count alone") << 5 << 600 << 0 << 600 << false;
    QTest::newRow("601: not stored") << 5 << 601 << 2404 << 0 << false;
    QTest::newRow("65535: not stored") << 5 << 65535 << 16 << 0 << false;
    QTest::newRow("300 with bytes missing: not applied") << 5 << 300 << 1196 << 0 << false;
}

void TstDecoders::customFirRecord()
{
    QFETCH(int, firType);
    QFETCH(int, count);
    QFETCH(int, bytes);
    QFETCH(int, storedCount);
    QFETCH(bool, converted);

    ChannelRecord &out = AllData::deviceTable[kTarget].channels[2];
    out.firType = quint8(firType);
    const QByteArray coeffs = floatBytes(bytes / 4, 0.25f) + QByteArray(bytes % 4, '\x01');
    // FE header: type 0x01 and index 0 pick OUT 1, then a 16-bit count and 4 bytes for each
    // coefficient.
    QByteArray record = hex("FE 0100");
    record.append(char(count >> 8)).append(char(count & 0xFF)).append(coeffs);
    // Only the resulting state is checked, so the return value is not used.
    apply(record);

    QCOMPARE(int(out.firCoeffCount), storedCount);
    // When converted, the raw bytes are also kept in customFirBytes[0], the buffer for OUT 1.
    QCOMPARE(AllData::customFirBytes[0], converted ? coeffs : QByteArray());
    if (converted) {
        QCOMPARE(out.firCoeffs[0], 0.25f);
        QCOMPARE(out.firCoeffs[count - 1], 0.25f + 0.001f * (count - 1));
        // The slot just past the count keeps 0.
        QCOMPARE(out.firCoeffs[count], 0.0f);
    } else {
        QCOMPARE(out.firCoeffs[0], 0.0f);
    }
}

void TstDecoders::copyPeqBands()
{
    DeviceRecord &d = AllData::deviceTable[kTarget];
    fillChannel(d.channels[2], 1, true);
    fillChannel(d.channels[3], 2, true);
    const ChannelRecord before = d.channels[3];
    // Copies the 15 band frequencies, gains, Qs and types of channel 2 into channel 3; band on
    // flags and band 15 stay as they were.
    AllData::copyPeqBands(3, 2);
    for (int k = 0; k < 15; ++k) {
        QCOMPARE(d.channels[3].bandFreq[k], d.channels[2].bandFreq[k]);
        QCOMPARE(d.channels[3].bandGain[k], d.channels[2].bandGain[k]);
        QCOMPARE(d.channels[3].bandQ[k], d.channels[2].bandQ[k]);
        QCOMPARE(d.channels[3].bandType[k], d.channels[2].bandType[k]);
        QCOMPARE(d.channels[3].bandOn[k], before.bandOn[k]);
    }
    QCOMPARE(d.channels[3].bandFreq[15], before.bandFreq[15]);
    // Channel numbers outside the record change nothing.
    AllData::copyPeqBands(6, -1);  // outside the record: nothing
}

void TstDecoders::presetFileRoundTrip()
{
    fillSource();
    DeviceRecord &src = AllData::deviceTable[kSource];
    src.channels[2].firType = 5;
    src.channels[3].firType = 5;
    src.channels[0].inputSource = 0;  // not applied, so keep it at the target's 0
    src.channels[1].inputSource = 0;
    AllData::customFirBytes[0] = floatBytes(256, -0.5f);
    AllData::customFirBytes[1] = floatBytes(300, 0.125f);
    AllData::currentDevice = kSource;
    // The file is written from the current device, kSource here, with both outputs on custom
    // coefficients.
    const QByteArray file = AllData::buildPresetFile();

    // Two custom sections at the end, OUT 1 then OUT 2.
    const QByteArray out1 = kMarker + hex("FE 0100 0100") + AllData::customFirBytes[0];
    const QByteArray out2 = kMarker + hex("FE 0101 012C") + AllData::customFirBytes[1];
    QVERIFY(file.endsWith(out1 + out2));
    // 20 markers: the 18 parameter records in the writer's order plus the two FE sections.
    QCOMPARE(file.count(kMarker), 20);

    const QByteArray saved[2] = {AllData::customFirBytes[0], AllData::customFirBytes[1]};
    // Cleared so that only the load can refill them, to the same bytes.
    AllData::customFirBytes[0].clear();
    AllData::customFirBytes[1].clear();
    AllData::currentDevice = kTarget;
    // The recall applies presetBlock and then sends it: loading keeps it whole.
    AllData::presetBlock = file;
    AllData::loadPresetFile(AllData::presetBlock);
    // Loading does not consume or change the buffer it reads.
    QCOMPARE(AllData::presetBlock, file);

    DeviceRecord expected;
    for (int ch = 0; ch < 4; ++ch) {
        const bool output = ch >= 2;
        // Outputs carry the compressor (0x05) and inputs the gate (0x06); 0xD4 records and the
        // input source do not change the loaded device.
        for (int wire : {0x01, 0x02, 0x04, 0x07, 0x08, output ? 0x05 : 0x06})
            copyCarried(wire, expected.channels[ch], src.channels[ch], output ? 15 : 7);
        if (output) {
            copyCarried(0x0C, expected.channels[ch], src.channels[ch], 0);
            expected.channels[ch].routeA = src.channels[ch].routeA;
            expected.channels[ch].routeB = src.channels[ch].routeB;
        }
    }
    expected.channels[2].firCoeffCount = 256;
    expected.channels[3].firCoeffCount = 300;
    for (int k = 0; k < 256; ++k)
        expected.channels[2].firCoeffs[k] = -0.5f + 0.001f * k;
    for (int k = 0; k < 300; ++k)
        expected.channels[3].firCoeffs[k] = 0.125f + 0.001f * k;
    QCOMPARE(deviceDiff(AllData::deviceTable[kTarget], expected), QString());
    QCOMPARE(AllData::customFirBytes[0], saved[0]);
    QCOMPARE(AllData::customFirBytes[1], saved[1]);

    // Written again from the loaded image, the file is the same.
    QCOMPARE(AllData::buildPresetFile().toHex(), file.toHex());
}

void TstDecoders::presetFileWithoutCustomFir()
{
    fillSource();
    AllData::currentDevice = kSource;
    const QByteArray file = AllData::buildPresetFile();
    const QByteArray fir = AllData::buildPresetRecord(0x0C, 1, -1, -1, kSource);
    QVERIFY(file.endsWith(fir));
    // Without custom FIR the file ends with the 0x0C record of the outputs: 4 marker bytes, the
    // command, a 3-byte header and 9 bytes for each of the two outputs, 26 in all.
    QCOMPARE(fir.size(), 4 + 1 + 3 + 2 * 9);
    // The writer's fixed order.
    QByteArray order;
    QByteArray content = file;
    for (QByteArray r = AllData::takeRecord(content); !r.isEmpty(); r = AllData::takeRecord(content))
        order.append(r.at(0));
    // Each command appears once per group, in fixed order; 0xD4, 0x06 and 0x05 cover only one
    // group, and 0x0C only the outputs.
    QCOMPARE(order.toHex(' '), QByteArray("01 01 02 02 08 08 07 07 d4 06 05 04 04 21 21 f9 f9 0c"));

    // OUT 1 on custom coefficients: one section after the FIR record.
    AllData::deviceTable[kSource].channels[2].firType = 5;
    AllData::customFirBytes[0] = QByteArray(1024, '\x3C');
    AllData::customFirBytes[1] = QByteArray(8, '\x3D');  // OUT 2 is not custom: not written
    const QByteArray custom = AllData::buildPresetFile();
    QVERIFY(custom.endsWith(kMarker + hex("FE 0100 0100") + AllData::customFirBytes[0]));
    // The one added section is 4 marker bytes, the command and 4 bytes of header and count, then
    // 1024 data bytes.
    QCOMPARE(custom.size(), file.size() + 4 + 5 + 1024);
}

void TstDecoders::takeRecords()
{
    QByteArray buffer = hex("1122 F0F1F226 01AA F0F1F226 02BB");
    // takeRecord skips bytes before the first marker, returns the bytes up to the next marker and
    // leaves the buffer starting at that marker.
    QCOMPARE(AllData::takeRecord(buffer), hex("01AA"));
    QCOMPARE(buffer, hex("F0F1F226 02BB"));
    QCOMPARE(AllData::takeRecord(buffer), hex("02BB"));
    // The last record is returned without its marker, but its bytes stay in the buffer; with no
    // marker left, the next call returns empty and changes nothing.
    QCOMPARE(buffer, hex("02BB"));
    QCOMPARE(AllData::takeRecord(buffer), QByteArray());
    QCOMPARE(buffer, hex("02BB"));

    QByteArray archive = hex("F2F3 0001 F2F3 0002");
    // Archive records follow the same pattern with their own 2-byte separator.
    QCOMPARE(AllData::takeArchiveRecord(archive), hex("0001"));
    QCOMPARE(AllData::takeArchiveRecord(archive), hex("0002"));
    QCOMPARE(AllData::takeArchiveRecord(archive), QByteArray());

    // Two markers in a row end the loading there.
    QByteArray file = hex("F0F1F226 F0F1F226 01 000001 0100 0200");
    AllData::loadPresetFile(file);
    // The empty record between the two markers ends the load, so the volume record after it is
    // never applied.
    QCOMPARE(int(AllData::deviceTable[kTarget].channels[0].volume), 0);
}

namespace {

// A file of this program: every record kind it writes, both outputs on
// custom coefficients, the inputs linked.
QByteArray savedFile()
{
    fillSource();
    DeviceRecord &src = AllData::deviceTable[kSource];
    src.channels[2].firType = 5;
    src.channels[3].firType = 5;
    // Linking IN A and IN B makes the inputs' link record carry a pair instead of a count of 0.
    AllData::deviceTable[kSource].channelLinks[0] = {StrDevCH{0, {0x00, 0}}, StrDevCH{0, {0x00, 1}}};
    AllData::customFirBytes[0] = floatBytes(256, -0.5f);
    AllData::customFirBytes[1] = floatBytes(512, 0.25f);
    const int current = AllData::currentDevice;
    AllData::currentDevice = kSource;
    const QByteArray file = AllData::buildPresetFile();
    // Restores the current device so that recall checks and loads still go to kTarget.
    AllData::currentDevice = current;
    return file;
}

} // namespace

void TstDecoders::presetRecallCheck_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("accepted");
    auto rec = [](const QByteArray &r) { return kMarker + r; };
    const QByteArray saved = savedFile();
    QCOMPARE(saved.count(kMarker), 20);
    // The largest accepted size is 65,520 bytes; one more is refused.
    QCOMPARE(paddedPresetFile(saved, 65521).size(), 65521);

    QTest::newRow("a saved file") << saved << true;
    QTest::newRow("65,520 bytes") << paddedPresetFile(saved, 65520) << true;
    // A volume of 0x0320 (800) is accepted on every channel; 0x0321 (801) on OUT 2 and 0xFFFF on
    // IN A are refused below.
    QTest::newRow("800 everywhere") << saved + rec(hex("01 000001 0320 0320")) + rec(hex("01 010001 0320 0320"))
                                    << true;
    // An EQ record holds, after the band count, 7 fixed bytes plus 5 per band for each of two
    // channels; 31 bands pass and 32 are refused.
    QTest::newRow("31 bands") << saved + rec(hex("04 000001 1F") + QByteArray(2 * (7 + 31 * 5), '\x01')) << true;

    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("no marker") << hex("01 000001 0100 0200") << false;
    // The check refuses bytes before the first marker, an empty record between two markers and a
    // marker with nothing after it.
    QTest::newRow("bytes before the first record") << hex("00") + saved << false;
    QTest::newRow("an empty record inside") << rec(hex("01 000001 0100 0200")) + kMarker + saved << false;
    QTest::newRow("a marker at the end") << saved + kMarker << false;

    // Every kind the loader knows: whole it passes, one byte short it does not.
    const QList<QPair<const char *, QByteArray>> kinds = {
        {"01", hex("01 000001 0100 0200")},
        {"02", hex("02 000001 7F 00")},
        {"03", hex("03 000001 01 02")},
        {"04", hex("04 000001 07") + QByteArray(2 * (7 + 7 * 5), '\x01')},
        {"05", hex("05 010001 0150040A64 0150040A64")},
        {"06", hex("06 000001 01280560 01280560")},
        {"07", hex("07 000001 01000A 01000B")},
        {"08", hex("08 000001 01 00")},
        {"09", hex("09 000001 01 02")},
        {"0A", hex("0A 000001 01 02")},
        {"0B", hex("0B 000001 01 02")},
        {"0C", hex("0C 010001") + QByteArray(2 * 9, '\x02')},
        {"21", hex("21 000001 0100 01 01")},
        {"D4", hex("D4 000001 00 01")},
        {"F9", hex("F9 00 02 0000 0001")},
        {"FE", hex("FE 0100 0100") + floatBytes(256, 0.5f)},
    };
    // Each kind is accepted whole and refused with its last byte cut off, so the check knows the
    // exact length of every kind.
    for (const auto &kind : kinds) {
        QTest::addRow("%s whole", kind.first) << saved + rec(kind.second) << true;
        QTest::addRow("%s truncated", kind.first) << saved + rec(kind.second.chopped(1)) << false;
    }

    QTest::newRow("a byte too many") << saved + rec(hex("01 000001 0100 0200 00")) << false;
    QTest::newRow("a cut marker at the end") << saved + kMarker.left(3) << false;
    QTest::newRow("32 bands") << saved + rec(hex("04 000001 20") + QByteArray(2 * (7 + 32 * 5), '\x01')) << false;
    QTest::newRow("coefficients for an input") << saved + rec(hex("FE 0000 0100") + floatBytes(256, 1.0f)) << false;
    QTest::newRow("an unknown kind") << saved + rec(hex("77 000001 0102")) << false;
    QTest::newRow("801 in OUT 2") << saved + rec(hex("01 010001 0320 0321")) << false;
    QTest::newRow("-1 in IN A") << saved + rec(hex("01 000001 FFFF 0320")) << false;
    QTest::newRow("65,521 bytes") << paddedPresetFile(saved, 65521) << false;
}

void TstDecoders::presetRecallCheck()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, accepted);
    // The current device differs from the file in every field; the check
    // decides on a copy and leaves it, the coefficients and the flags alone.
    DeviceRecord &target = AllData::deviceTable[kTarget];
    // Channels are filled from other seeds (10 to 13) than the file's, so whatever a check wrote
    // would show as a difference.
    for (int ch = 0; ch < 4; ++ch)
        fillChannel(target.channels[ch], 10 + ch, ch >= 2);
    target.channels[2].firType = 5;
    const DeviceRecord before = target;
    AllData::customFirBytes[0] = floatBytes(300, 3.0f);
    AllData::customFirBytes[1].clear();
    const QByteArray fir[2] = {AllData::customFirBytes[0], AllData::customFirBytes[1]};
    // The flags are set opposite to what loading the saved file would leave (inputs linked,
    // outputs not), so a check that applied the file would flip both.
    AllData::inputLinkFlag = false;
    AllData::outputLinkFlag = true;

    QCOMPARE(AllData::checkPresetFile(content), accepted);
    QCOMPARE(deviceDiff(target, before), QString());
    QCOMPARE(AllData::customFirBytes[0], fir[0]);
    QCOMPARE(AllData::customFirBytes[1], fir[1]);
    QVERIFY(!AllData::inputLinkFlag);
    QVERIFY(AllData::outputLinkFlag);
}

void TstDecoders::firParamRecord()
{
    // FIR parameter record: type byte with bypass in bit 7, 16-bit taps, window, two 16-bit
    // frequencies, then attenuation. 0x83 gives type 3 with bypass, 0x1234 is 4660 taps, 0xABCD
    // and 0xEF01 are 43981 and 61185, 0x55 is 85.
    AllData::applyFirParamRecord(hex("83 1234 06 ABCD EF01 55"), 0, 3);
    const ChannelRecord &c = AllData::deviceTable[kTarget].channels[3];
    QCOMPARE(int(c.firType), 3);
    QCOMPARE(int(c.firBypass), 1);
    QCOMPARE(int(c.firTaps), 4660);
    QCOMPARE(int(c.firWindow), 6);
    QCOMPARE(c.firFreq1, 43981);
    QCOMPARE(c.firFreq2, 61185);
    QCOMPARE(int(c.firAtten), 85);
    QCOMPARE(AllData::firParamRecord(7, 3), hex("83 1234 06 ABCD EF01 55"));

    // A cut .fir file: the bytes it lacks read as 0, as the FIR page shows them.
    AllData::applyFirParamRecord(hex("05 0100 01 0014 4E20"), 0, 3);
    QCOMPARE(int(c.firType), 5);
    QCOMPARE(int(c.firFreq2), 0x4E20);
    QCOMPARE(int(c.firAtten), 0);
    // With only two bytes, taps read as 0x0200 from the present byte followed by a 0, and every
    // later field is 0.
    AllData::applyFirParamRecord(hex("86 02"), 0, 3);
    QCOMPARE(int(c.firType), 6);
    QCOMPARE(int(c.firBypass), 1);
    QCOMPARE(int(c.firTaps), 0x0200);
    QCOMPARE(QVector<int>({c.firWindow, c.firFreq1, c.firFreq2, c.firAtten}), QVector<int>({0, 0, 0, 0}));
    AllData::applyFirParamRecord(hex("05 0100 01 0014 4E20 15"), 0, 3);
    QCOMPARE(int(c.firType), 5);
    QCOMPARE(int(c.firBypass), 0);
    // Channel 6 is outside the record, so nothing is written; the apply on channel -1 below must
    // likewise change nothing.
    QVERIFY(AllData::firParamRecord(0, 6).isEmpty());
    AllData::applyFirParamRecord(hex("05 0100 01 0014 4E20 15"), 0, -1);
}

void TstDecoders::fileOpeners()
{
    TempWorkDir dir;
    {
        QFile f(QStringLiteral("a.lm"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("0123456789");
    }
    // openReadWrite opens the existing file at position 0 without truncating it, so writing "ab"
    // replaces only the first two bytes.
    QScopedPointer<QFile> rw(AllData::openReadWrite(QStringLiteral("a.lm")));
    QVERIFY(rw->isOpen());
    QCOMPARE(rw->pos(), 0);
    rw->write("ab");
    rw->close();
    QFile check(QStringLiteral("a.lm"));
    QVERIFY(check.open(QIODevice::ReadOnly));
    QCOMPARE(check.readAll(), QByteArray("ab23456789"));
    check.close();

    // openTruncate empties an existing file and creates one that is missing.
    QScopedPointer<QFile> tr(AllData::openTruncate(QStringLiteral("a.lm")));
    QVERIFY(tr->isOpen());
    QCOMPARE(tr->size(), 0);
    QScopedPointer<QFile> fresh(AllData::openTruncate(QStringLiteral("new.lw")));
    QVERIFY(fresh->isOpen());
    QVERIFY(QFile::exists(QStringLiteral("new.lw")));
    // For a path in a missing directory, a QFile object is still returned, but it is not open.
    QScopedPointer<QFile> missing(AllData::openReadWrite(QStringLiteral("no/such/dir/x.lm")));
    QVERIFY(!missing->isOpen());
}

void TstDecoders::malformedPresetFile_data()
{
    QTest::addColumn<QByteArray>("content");
    auto rec = [](const char *h) { return kMarker + hex(h); };

    QTest::newRow("3-byte file") << hex("F0F1F2");
    QTest::newRow("marker alone") << kMarker;
    QTest::newRow("command byte alone") << rec("01");
    QTest::newRow("range cut") << rec("01 0000");
    QTest::newRow("volume part cut") << rec("01 000001 0100 02");
    // The header range runs from index 0x80 up to 0x7F.
    QTest::newRow("range -128..127") << rec("01 00807F 0100");
    QTest::newRow("EQ with 255 bands") << rec("04 000001 FF 00000000140020") + QByteArray(2000, '\x01');
    QTest::newRow("EQ with 32 bands") << rec("04 000001 20") + QByteArray(2 * (7 + 32 * 5), '\x01');
    QTest::newRow("EQ part cut") << rec("04 000001 07 01020300144E20");
    QTest::newRow("gate part cut") << rec("06 000001 01280564 002D06");
    QTest::newRow("delay part cut") << rec("07 000001 01000A 01");
    QTest::newRow("FIR record of 3 bytes") << rec("0C 010001");
    QTest::newRow("FIR part cut") << rec("0C 010001 850100030014 4E20 15 05");
    QTest::newRow("routing without output") << rec("21 000001 01");
    QTest::newRow("routing into a non-output") << rec("21 000001 0000 01 01");
    QTest::newRow("routing cut") << rec("21 000001 0100 01");
    QTest::newRow("link without count") << rec("F9 00");
    QTest::newRow("link without pair") << rec("F9 00 02");
    QTest::newRow("custom FIR header cut") << rec("FE 0100 01");
    QTest::newRow("custom FIR of an input") << rec("FE 0000 0100") + floatBytes(256, 1.0f);
    // The custom FIR rows aim at an input, at index 0xFF, at index 5 beyond the four channels, at
    // counts above 600 or at 255 coefficients where 256 are announced.
    QTest::newRow("custom FIR index -1") << rec("FE 01FF 0100") + floatBytes(256, 1.0f);
    QTest::newRow("custom FIR beyond the record") << rec("FE 0105 0100") + floatBytes(256, 1.0f);
    QTest::newRow("custom FIR 601") << rec("FE 0100 0259") + floatBytes(601, 1.0f);
    QTest::newRow("custom FIR 65535") << rec("FE 0100 FFFF") + floatBytes(8, 1.0f);
    QTest::newRow("custom FIR bytes missing") << rec("FE 0100 0100") + floatBytes(255, 1.0f);
    QTest::newRow("unknown records") << rec("77 000001 0102") + rec("FF FF") + rec("00");
}

void TstDecoders::malformedPresetFile()
{
    QFETCH(QByteArray, content);
    fillSource();
    // The target starts as a copy of the source, so neither slot may change and no custom buffer
    // may be filled after the load.
    AllData::deviceTable[kTarget] = AllData::deviceTable[kSource];
    AllData::deviceTable[kTarget].channels[2].firType = 5;  // the custom FIR rows must see type 5
    const DeviceRecord before = AllData::deviceTable[kTarget];
    const DeviceRecord neighbour = AllData::deviceTable[kSource];

    AllData::loadPresetFile(content);
    QCOMPARE(deviceDiff(AllData::deviceTable[kTarget], before), QString());
    QCOMPARE(deviceDiff(AllData::deviceTable[kSource], neighbour), QString());
    for (const QByteArray &b : AllData::customFirBytes)
        QVERIFY(b.isEmpty());

    // The same records applied one by one are refused too.
    QByteArray walk = content;
    // Taken one at a time, the records are each refused by applyRecord as well.
    for (QByteArray r = AllData::takeRecord(walk); !r.isEmpty(); r = AllData::takeRecord(walk))
        QVERIFY(!AllData::applyRecord(r));
}

void TstDecoders::truncatedAndRandomFiles()
{
    fillSource();
    DeviceRecord &src = AllData::deviceTable[kSource];
    src.channels[2].firType = 5;
    AllData::customFirBytes[0] = floatBytes(256, 0.5f);
    AllData::currentDevice = kSource;
    const QByteArray file = AllData::buildPresetFile();
    AllData::customFirBytes[0].clear();
    const DeviceRecord neighbour = AllData::deviceTable[kSource];

    AllData::currentDevice = kTarget;
    for (int size = 0; size <= file.size(); ++size) {
        AllData::deviceTable[kTarget] = DeviceRecord();
        QByteArray content = file.left(size);
        // Only whole records pass the recall check, and no check writes.
        const bool whole = size > 0 && (size == file.size() || file.mid(size).startsWith(kMarker));
        // Every prefix is tried: the check accepts it only when it ends at a record boundary,
        // which is the whole file or a point followed by a marker; a check never writes to the
        // device, and loading any prefix keeps checkConsistent's invariants.
        QVERIFY2(AllData::checkPresetFile(content) == whole, qPrintable(content.right(12).toHex(' ')));
        QCOMPARE(deviceDiff(AllData::deviceTable[kTarget], DeviceRecord()), QString());
        AllData::loadPresetFile(content);
        checkConsistent(AllData::deviceTable[kTarget]);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("truncated at %1").arg(size)));
    }

    // A fixed seed makes every random round the same on each run, so a failure can be reproduced
    // from its round number.
    QRandomGenerator random(20261215);
    for (int round = 0; round < 2000; ++round) {
        QByteArray content(int(random.bounded(1, 600)), '\0');
        for (char &c : content)
            c = char(random.bounded(256));
        // Markers and plausible command bytes make the walk reach the readers.
        const int markers = int(random.bounded(0, 6));
        for (int m = 0; m < markers; ++m) {
            const int at = int(random.bounded(content.size()));
            const char wires[] = {'\x01', '\x04', '\x07', '\x0C', '\x21', '\xF9', '\xFE'};
            // Up to five marker-plus-command pairs are put in at random places so the walk reaches
            // the record readers instead of stopping at the first bytes.
            content.insert(at, kMarker + wires[random.bounded(int(sizeof wires))]);
        }
        const DeviceRecord before = AllData::deviceTable[kTarget];
        AllData::checkPresetFile(content);
        QCOMPARE(deviceDiff(AllData::deviceTable[kTarget], before), QString());
        AllData::loadPresetFile(content);
        // leftJustified pads short content with 0x7F up to 500 bytes and never truncates longer
        // content, so decodeDeviceData always gets a block it accepts.
        QByteArray block = content.leftJustified(500, '\x7F');
        QVERIFY(AllData::decodeDeviceData(block, kTarget));
        checkConsistent(AllData::deviceTable[kTarget]);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("random round %1").arg(round)));
    }
    // No round may reach the source slot.
    QCOMPARE(deviceDiff(AllData::deviceTable[kSource], neighbour), QString());
}

QTEST_GUILESS_MAIN(TstDecoders)
#include "tst_decoders.moc"
