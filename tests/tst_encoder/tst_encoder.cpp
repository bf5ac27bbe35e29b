/*
 * Golden-output tests for the command encoder in AllData, run against a fixed device image. Before
 * every test, init() resets the image and fills slot 1 with known channel, setting and name
 * values. It also registers the connected device in slot 1 and a listed device in slot 3.
 * commands() rebuilds each expected payload as a 12-byte address prefix plus a hex body, and
 * requires both encodeCommand overloads to agree. The other tests cover refusals, the per-channel
 * bulk blocks, link-group blocks, the two-way table between wire bytes and command numbers, and
 * group headers.
 */
#include <QtTest>

#include "alldata.h"
#include "imagefixture.h"

// Golden payloads of the command encoder. The image lives in slot 1 (not
// 0), so reading the wrong device shows; the connected device is 01..0C and
// the listed device of slot 3 is 31..3C.
class TstEncoder : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void commands_data();
    void commands();
    void refused_data();
    void refused();
    void bulkChannelBlock();
    void longCoefficientUpload();
    void linkGroupBlockByGroupIndex();
    void linkGroupBlockAllRecords();
    void wireTable_data();
    void wireTable();
    void groupHeader();
};

namespace {

// Chooses which 12-byte prefix commands() puts before the body; None means the payload must start
// straight with the body.
enum Address { Connected, Group, Listed, None };

const QByteArray kConnected = deviceId(0x01);
const QByteArray kListed = deviceId(0x31);

// Group prefix is the group number followed by 11 bytes of 0xFF, so 3 gives 03 FF FF … FF, 12
// bytes in all, the same length as a device id.
QByteArray groupAddress(int number)
{
    QByteArray a(1, char(number));
    a.append(11, char(0xFF));
    return a;
}

// ch2 defaults to an empty channel and devIndex to slot 1, the slot that init() fills.
MessageCtl message(int ctl, TypeNumCH ch, int refer, TypeNumCH ch2 = {}, int devIndex = 1)
{
    MessageCtl msg;
    msg.CTL = qint16(ctl);
    msg.chType = ch;
    msg.chType_2 = ch2;
    msg.refer = refer;
    msg.devIndex = devIndex;
    return msg;
}

// Channels go out as a type byte then an index byte, so kInA appears in bodies as 0000, kInB as
// 0001 and kOut1 as 0100.
const TypeNumCH kInA{0x00, 0};
const TypeNumCH kInB{0x00, 1};
const TypeNumCH kOut1{0x01, 0};

} // namespace

// Every value set here is read back by some data row, so changing one means changing the matching
// hex body.
void TstEncoder::init()
{
    resetImage();
    // Slot 1 is both the current device and the connected one, which is why most rows expect the
    // kConnected prefix.
    AllData::currentDevice = 1;
    SendType connected;
    connected.devId = kConnected;
    connected.devIndex = 1;
    AllData::connectedDevice = connected;
    SendType listed;
    listed.devId = kListed;
    listed.devIndex = 3;
    AllData::deviceList << connected << listed;

    DeviceRecord &d = AllData::deviceTable[1];
    // Rows addressed to kInA read channels[0], and rows addressed to kOut1 read channels[2].
    ChannelRecord &in = d.channels[0];
    in.volume = 0x0123;
    in.mute = 0x7F;
    in.aux09 = 0x19;
    // An input delay goes out as one byte, so row "43 input delay" carries only 34 from 0x0234.
    in.delay = 0x0234;
    in.delayOn = 1;
    in.gateOn = 1;
    in.gateThreshold = 0x28;
    in.gateAttack = 0x05;
    in.gateHold = 0x07;
    in.gateRelease = 0x64;
    in.inputSource = 2;
    in.eqPass = 1;
    in.lowCutFreq = 0x50;
    in.highCutFreq = 0x4E20;
    in.lowCutType = 0x07;
    in.highCutType = 0x0D;
    in.bandType[3] = 2;
    in.bandGain[3] = 0x96;
    in.bandQ[3] = 0x1E;
    in.bandFreq[3] = 0x03E8;
    in.bandOn[3] = 1;
    in.bandType[30] = 1;
    in.bandGain[30] = 0x10;
    in.bandQ[30] = 0x11;
    in.bandFreq[30] = 0x1234;
    in.bandCount = 7;  // band 30 still goes out: the encoder checks the array, not the count

    // volume 700 is 0x02BC, the tail of the "2 volume OUT 1" body.
    ChannelRecord &out = d.channels[2];
    out.volume = 700;
    out.phase = 1;
    out.delay = 0x1234;
    out.delayOn = 1;
    out.aux09 = 0x33;
    // 190 is 0xBE, the byte in row "40/0 compParam1".
    out.compParam1 = 190;
    out.compThreshold = 0x50;
    out.compRatio = 0x04;
    out.compAttack = 0x0A;
    out.compRelease = 0x64;
    out.compOn = 0x01;
    out.compParam7 = 0x02;
    out.firType = 5;
    out.firTaps = 0x0100;
    out.firWindow = 3;
    out.firFreq1 = 0x14;
    out.firFreq2 = 0x4E20;
    out.firAtten = 0x15;
    out.firParam7 = 0x09;
    // With bypass set, command 88 sends 7F, and the 5/87 header carries 85 where kInA, left
    // unbypassed by the reset, carries 05.
    out.firBypass = 1;

    // Two links, the second with channel index 1, which row "66 linked inputs" expects as 0000 and
    // 0001.
    StrDevCH a, b;
    b.ch.index = 1;
    d.channelLinks[0] << a << b;
    d.setting91Sub0 = 0xA0;
    d.setting91Sub1 = 0xA1;
    d.setting91Sub2 = 0xA2;
    d.setting91Sub4 = 0xA4;
    d.setting91Sub5a = 0xA5;
    d.setting91Sub5b = 0xB5;
    d.setting91Sub6 = 0xA6;
    d.netConfig = hex("0A0B");
    d.netFlag = 0x0C;
    d.pair93[0] = 0xD1;
    d.pair93[1] = 0xD2;
    // The short name is padded with zeros to 20 bytes (41 42 plus 18 zeros). The 25-character name
    // goes out whole. Both rows send the preset number plus one (2 gives 03, 4 gives 05).
    d.presetNames[2] = QStringLiteral("AB");
    d.presetNames[4] = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");
    // Device names are padded to 10 bytes ("Rack" plus six zeros). The 13-byte UTF-8 name of slot
    // 6 goes out unpadded, and the slot byte is sent as is.
    AllData::deviceTable[3].deviceName = QStringLiteral("Rack");
    AllData::deviceTable[5].deviceName = QStringLiteral("Dev5");
    AllData::deviceTable[6].deviceName = QString::fromUtf8("Z\xC3\xBCrich-Halle");

    // These buffers are copied verbatim into the 5/5, 5/79 and 5/87 bodies. The eight coefficient
    // bytes are counted as 0002, that is two four-byte values.
    AllData::presetBlock = hex("1122");
    AllData::firParamBytes = hex("850100030014 4E20 15");
    AllData::firCoeffBytes = hex("3F800000 BF800000");
    // Read by row "105 archive record" (sub 4).
    AllData::archiveRecords[4] = hex("4455");
}

void TstEncoder::commands_data()
{
    QTest::addColumn<int>("ctl");
    QTest::addColumn<int>("msgCtl");
    QTest::addColumn<TypeNumCH>("ch");
    QTest::addColumn<TypeNumCH>("ch2");
    QTest::addColumn<int>("refer");
    QTest::addColumn<int>("sub");
    QTest::addColumn<int>("devIndex");
    QTest::addColumn<bool>("groupSend");
    QTest::addColumn<int>("address");
    QTest::addColumn<QByteArray>("body");

    auto row = [](const char *name, int ctl, TypeNumCH ch, int sub, const char *body, int address = Connected,
                  int refer = 0, TypeNumCH ch2 = {}, int msgCtl = 0, int devIndex = 1, bool group = false) {
        // A zero msgCtl means the message carries the same CTL as the command. Rows 50 set it to
        // 58 or 59 so that the same command picks store (00) or recall (01).
        QTest::newRow(name) << ctl << (msgCtl ? msgCtl : ctl) << ch << ch2 << refer << sub << devIndex << group
                            << address << hex(body);
    };

    row("2 volume OUT 1", 2, kOut1, 0, "01 0100 02BC");
    row("3 mute IN A", 3, kInA, 0, "02 0000 7F");
    row("5/5 preset block", 5, kInA, 5, "F2 00 1122");
    row("5/79 FIR parameters", 5, kOut1, 79, "F2 0C 0100 850100030014 4E20 15");
    row("5/87 coefficients, bypass on", 5, kOut1, 87, "F2 FE 0100 85 0002 3F800000 BF800000");
    row("5/87 coefficients, bypass off", 5, kInA, 87, "F2 FE 0000 05 0002 3F800000 BF800000");
    row("5/other", 5, kInA, 3, "F2");
    // With refer 8, command 7 gives the F4 21 00 form instead of the routing body of the next row.
    row("7 refer 8", 7, kInA, 8, "F4 21 00", Connected, 8);
    row("7 routing", 7, kOut1, 1, "21 0100 0001 01", Connected, 1, kInB);
    row("26/25 EQ pass", 26, kInA, 25, "04 01 0000 01");
    row("26/26 band 3", 26, kInA, 26, "04 06 0000 03 02 96 1E 03E8", Connected, 3);
    row("26/26 band 30 beyond bandCount", 26, kInA, 26, "04 06 0000 1E 01 10 11 1234", Connected, 30);
    row("26/27 band switch", 26, kInA, 27, "04 08 0000 03 01", Connected, 3);
    row("26/33 low cut", 26, kInA, 33, "04 04 0000 0050");
    row("26/34 high cut", 26, kInA, 34, "04 05 0000 4E20");
    row("26/35 low cut type", 26, kInA, 35, "04 02 0000 07");
    row("26/36 high cut type", 26, kInA, 36, "04 03 0000 0D");
    row("26/other", 26, kInA, 99, "04");
    row("32 with 26", 32, kOut1, 26, "F4 04 0100");
    row("32 other", 32, kOut1, 0, "F4 0100");
    row("40/0 compParam1", 40, kOut1, 0, "05 01 0100 BE");
    row("40/1 threshold", 40, kOut1, 1, "05 02 0100 50");
    row("40/2 ratio", 40, kOut1, 2, "05 03 0100 04");
    row("40/3 attack", 40, kOut1, 3, "05 04 0100 0A");
    row("40/4 release", 40, kOut1, 4, "05 05 0100 64");
    row("40/5 switch", 40, kOut1, 5, "05 06 0100 01");
    row("40/6 compParam7", 40, kOut1, 6, "05 07 0100 02");
    row("40/other", 40, kOut1, 7, "05 0100");
    row("42/0 switch", 42, kInA, 0, "06 01 0000 01");
    row("42/1 threshold", 42, kInA, 1, "06 02 0000 28");
    row("42/2 attack", 42, kInA, 2, "06 03 0000 05");
    row("42/3 hold", 42, kInA, 3, "06 04 0000 07");
    row("42/4 release", 42, kInA, 4, "06 05 0000 64");
    row("42/other", 42, kInA, 5, "06 0000");
    row("43 input delay, one byte", 43, kInA, 0, "07 0000 34");
    row("43 output delay, two bytes", 43, kOut1, 0, "07 0100 1234");
    row("47 phase", 47, kOut1, 0, "08 0100 01");
    row("48 aux09", 48, kOut1, 0, "09 0100 33");
    // A message CTL other than 58 or 59 drops the store/recall byte, as the "50 other code" row
    // shows.
    row("50 store", 50, kInA, 3, "F3 00 03", Connected, 3, {}, 58);
    row("50 recall", 50, kInA, 3, "F3 01 03", Connected, 3, {}, 59);
    row("50 other code", 50, kInA, 3, "F3 03", Connected, 3, {}, 50);
    row("54 connect", 54, kInA, 1, "F0 7F 00 26 01");
    row("61 channel copy", 61, kInA, 0, "F6 0100 01 0000", Connected, 0, kOut1);
    row("66 linked inputs", 66, kInA, 0, "F9 00 01 0000 0001");
    row("66 empty list", 66, kInA, 1, "F9 01 00");
    row("68 factory reset", 68, kInA, 0, "F4 FA");
    row("69 name request", 69, kInA, 0, "FB");
    row("79/80 type", 79, kOut1, 80, "0C 01 0100 05");
    row("79/81 taps", 79, kOut1, 81, "0C 02 0100 0100");
    row("79/82 window", 79, kOut1, 82, "0C 03 0100 03");
    row("79/83 lower edge", 79, kOut1, 83, "0C 04 0100 0014");
    row("79/84 upper edge", 79, kOut1, 84, "0C 05 0100 4E20");
    row("79/85 attenuation", 79, kOut1, 85, "0C 06 0100 15");
    row("79/86 param 7", 79, kOut1, 86, "0C 07 0100 09");
    row("79/other", 79, kOut1, 0, "0C 0100");
    row("88 bypass on", 88, kOut1, 0, "0D 0100 7F");
    row("88 bypass off", 88, kInA, 0, "0D 0000 00");
    row("90 input source", 90, kInA, 0, "D4 0000 02");
    row("91/0", 91, kInA, 0, "00 00 A0");
    row("91/1", 91, kInA, 1, "00 01 A1");
    row("91/2", 91, kInA, 2, "00 02 A2");
    row("91/3", 91, kInA, 3, "00 03");
    row("91/4", 91, kInA, 4, "00 04 A4");
    row("91/5", 91, kInA, 5, "00 05 A5 B5");
    row("91/6", 91, kInA, 6, "00 06 A6");
    row("91/other", 91, kInA, 7, "00 07");
    row("92 network", 92, kInA, 0, "E3 08 0A0B 0C");
    row("93 pair", 93, kInA, 0, "D6 D1 D2");
    row("94 delay switch", 94, kOut1, 0, "D7 0100 01");
    row("96 sub -1", 96, kInA, -1, "DA");
    row("96 preset name", 96, kInA, 2, "DA 03 4142 000000000000000000000000000000000000");
    row("96 long name sent whole", 96, kInA, 4, "DA 05 4142434445464748494A4B4C4D4E4F50515253545556575859");
    row("100 custom FIR request", 100, kOut1, 0, "FF F2 FE 0100");
    // Slot 3 is in deviceList, so its name command is addressed to kListed. Slots 5 and 6 are not,
    // so their payloads carry no prefix.
    row("101 listed slot", 101, kInA, 3, "FB 03 5261636B 000000000000", Listed);
    row("101 unlisted slot", 101, kInA, 5, "FB 05 44657635 000000000000", None);
    row("101 long UTF-8 name sent whole", 101, kInA, 6, "FB 06 5AC3BC72696368 2D48616C6C65", None);
    // For archive commands the prefix comes from the message's devIndex: 3 is listed, while 9 is
    // unlisted and gives no prefix.
    row("102 archive preset", 102, kInA, 2, "FF F2 F3 01 02", Listed, 0, {}, 0, 3);
    row("102 unlisted", 102, kInA, 2, "FF F2 F3 01 02", None, 0, {}, 0, 9);
    row("103 archive FIR", 103, kInB, 2, "FF F2 F3 FE 02 0001", Listed, 0, {}, 0, 3);
    row("104 archive names", 104, kInA, 0, "FF F2 F3 DA 01 08", Listed, 0, {}, 0, 3);
    row("105 archive record", 105, kInA, 4, "F2 F3 4455");
    row("107 E5", 107, kInA, 0, "E5");
    // Unknown commands and numbers above the table are still accepted, but the payload is only the
    // connected device's id.
    row("unknown 30", 30, kInA, 0, "");
    row("above the table", 108, kInA, 0, "");

    // Addressing rules with the group switch on (group number 3).
    row("group: 47 phase", 47, kOut1, 0, "08 0100 01", Group, 0, {}, 0, 1, true);
    row("group: 2 volume", 2, kOut1, 0, "01 0100 02BC", Group, 0, {}, 0, 1, true);
    // Even with the group switch on, commands 54 and 101 keep their own device address rather than
    // the group prefix.
    row("group: 54 stays on the device", 54, kInA, 1, "F0 7F 00 26 01", Connected, 1, {}, 0, 1, true);
    row("group: 101 stays on the slot", 101, kInA, 3, "FB 03 5261636B 000000000000", Listed, 0, {}, 0, 1, true);
    // Sub 249 is sent to the group even when the switch is off.
    row("5/249 group without the switch", 5, kInA, 249, "F2 00", Group);
}

// Each row sets the group switch and group number 3 itself, so the outcome does not depend on what
// an earlier row left behind.
void TstEncoder::commands()
{
    QFETCH(int, ctl);
    QFETCH(int, msgCtl);
    QFETCH(TypeNumCH, ch);
    QFETCH(TypeNumCH, ch2);
    QFETCH(int, refer);
    QFETCH(int, sub);
    QFETCH(int, devIndex);
    QFETCH(bool, groupSend);
    QFETCH(int, address);
    QFETCH(QByteArray, body);

    AllData::groupSend = groupSend;
    AllData::groupAddress = 3;
    // An empty link group: the 249 block is then every record, not checked here.
    MessageCtl msg = message(msgCtl, ch, refer, ch2, devIndex);
    QByteArray expected;
    // Build the expected prefix: Connected and Listed give the 12-byte ids, Group gives 03 and
    // eleven FF bytes, and None adds nothing.
    switch (address) {
    case Connected: expected = kConnected; break;
    case Group: expected = groupAddress(3); break;
    case Listed: expected = kListed; break;
    default: break;
    }
    expected += body;

    QByteArray payload;
    QVERIFY(AllData::encodeCommand(ctl, msg, sub, payload));
    // For 5/249 only the first 14 bytes are fixed (12 address bytes plus F2 00); the link-group
    // block after them depends on the group state.
    if (ctl == 5 && sub == 249)
        QCOMPARE(payload.left(14).toHex(' '), expected.toHex(' '));
    else
        QCOMPARE(payload.toHex(' '), expected.toHex(' '));
    // The returning overload must give exactly the bytes that the out-parameter overload wrote.
    QCOMPARE(AllData::encodeCommand(ctl, msg, sub), payload);
}

// The current column sets AllData::currentDevice, so rows can point at a slot outside the table
// (50) or a negative one.
void TstEncoder::refused_data()
{
    QTest::addColumn<int>("ctl");
    QTest::addColumn<TypeNumCH>("ch");
    QTest::addColumn<int>("refer");
    QTest::addColumn<int>("sub");
    QTest::addColumn<int>("devIndex");
    QTest::addColumn<int>("current");

    QTest::newRow("band 31") << 26 << kInA << 31 << 26 << 1 << 1;
    QTest::newRow("band -1") << 26 << kInA << -1 << 27 << 1 << 1;
    // 256 is refused although its low byte is 0, so the band number is range-checked before any
    // narrowing to a byte.
    QTest::newRow("band 256 (low byte 0)") << 26 << kInA << 256 << 26 << 1 << 1;
    QTest::newRow("unknown channel type") << 2 << TypeNumCH{0x02, 0} << 0 << 0 << 1 << 1;
    QTest::newRow("channel beyond the record") << 43 << TypeNumCH{0xA0, 5} << 0 << 0 << 1 << 1;
    QTest::newRow("input index 200") << 3 << TypeNumCH{0x00, 200} << 0 << 0 << 1 << 1;
    // Channel type 0x02 resolves to channel -1, and the compressor and bulk-block paths refuse it
    // too.
    QTest::newRow("compressor on channel -1") << 40 << TypeNumCH{0x02, 0} << 5 << 5 << 1 << 1;
    QTest::newRow("bulk block of channel -1") << 5 << TypeNumCH{0x02, 0} << 61 << 61 << 1 << 1;
    QTest::newRow("current device 50") << 2 << kOut1 << 0 << 0 << 1 << 50;
    QTest::newRow("current device -1") << 91 << kInA << 0 << 0 << 1 << -1;
    QTest::newRow("preset 15") << 96 << kInA << 15 << 15 << 1 << 1;
    QTest::newRow("preset -2") << 96 << kInA << -2 << -2 << 1 << 1;
    QTest::newRow("archive record 100") << 105 << kInA << 100 << 100 << 1 << 1;
    QTest::newRow("archive record -1") << 105 << kInA << -1 << -1 << 1 << 1;
    QTest::newRow("device name slot 50") << 101 << kInA << 50 << 50 << 1 << 1;
    QTest::newRow("device name slot -1") << 101 << kInA << -1 << -1 << 1 << 1;
    QTest::newRow("channel-link list 100") << 66 << kInA << 100 << 100 << 1 << 1;
    // A link-group block is refused for device slot 50, named through the message's devIndex.
    QTest::newRow("link block of slot 50") << 5 << kInA << 249 << 249 << 50 << 1;
}

void TstEncoder::refused()
{
    QFETCH(int, ctl);
    QFETCH(TypeNumCH, ch);
    QFETCH(int, refer);
    QFETCH(int, sub);
    QFETCH(int, devIndex);
    QFETCH(int, current);

    AllData::currentDevice = current;
    const MessageCtl msg = message(ctl, ch, refer, {}, devIndex);
    // Each refusal says why, once per call.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not encoded"));
    // Two expectations because encodeCommand is called twice below, once per overload, and each
    // refusal warns once.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not encoded"));
    // Starting from a non-empty buffer proves that a refusal clears the out-parameter.
    QByteArray payload("stale");
    QVERIFY(!AllData::encodeCommand(ctl, msg, sub, payload));
    QVERIFY(payload.isEmpty());
    QVERIFY(AllData::encodeCommand(ctl, msg, sub).isEmpty());
}

void TstEncoder::bulkChannelBlock()
{
    ChannelRecord &in = AllData::deviceTable[1].channels[1];
    // Inputs are read from channels[1] here and outputs from channels[3], so these values do not
    // collide with the ones init() puts in channels[0] and [2].
    fillChannel(in, 1, false);
    ChannelRecord &out = AllData::deviceTable[1].channels[3];
    fillChannel(out, 2, true);
    out.firCoeffCount = 0x0123;
    out.firCoeffPresent = 1;
    out.firParam7 = 0x77;

    const QByteArray inBlock = AllData::channelBlock(99, 1);  // the device argument is not used
    // An input block is 71 bytes and multi-byte fields are little-endian. From the offsets, input
    // band arrays hold seven entries each: on flags from 11, types from 18, gains from 25, Q from
    // 32, and two-byte frequencies from 39.
    QCOMPARE(inBlock.size(), 71);
    QCOMPARE(quint8(inBlock[0]), quint8(in.inputSource));
    QCOMPARE(quint8(inBlock[1]), in.aux09);
    QCOMPARE(inBlock.mid(2, 2), hex("2900"));  // delay 41, little-endian
    QCOMPARE(inBlock.mid(5, 2), hex("5100"));  // low cut 81
    QCOMPARE(inBlock.mid(7, 2), hex("5146"));  // high cut 18001
    QCOMPARE(quint8(inBlock[11 + 6]), in.bandOn[6]);
    QCOMPARE(quint8(inBlock[18]), in.bandType[0]);
    QCOMPARE(quint8(inBlock[25]), quint8(in.bandGain[0]));
    QCOMPARE(quint8(inBlock[32]), in.bandQ[0]);
    QCOMPARE(inBlock.mid(39 + 12, 2), hex("BD02"));  // band 6: 701
    QCOMPARE(quint8(inBlock[53]), in.eqPass);
    QCOMPARE(inBlock.mid(54, 5), QByteArray() + char(in.gateThreshold) + char(in.gateAttack) + char(in.gateHold)
                                     + char(in.gateRelease) + char(in.gateOn));
    QCOMPARE(inBlock.mid(59, 8), hex("51 05 0B 65 02 BE 01") + char(in.mute));
    // The input block ends with four zero bytes.
    QCOMPARE(inBlock.mid(67), QByteArray(4, '\0'));

    const QByteArray outBlock = AllData::channelBlock(0, 3);
    // An output block is 92 bytes; on flags start at 9 and two-byte frequencies at 49, so band 9's
    // frequency sits at 67.
    QCOMPARE(outBlock.size(), 92);
    QCOMPARE(outBlock.mid(0, 2), hex("0203"));  // delay 0x0302
    QCOMPARE(quint8(outBlock[9 + 9]), out.bandOn[9]);
    QCOMPARE(outBlock.mid(49 + 18, 2), hex("EA03"));  // band 9: 1002
    QCOMPARE(quint8(outBlock[69]), out.eqPass);
    QCOMPARE(quint8(outBlock[70]), quint8(0x77));
    QCOMPARE(quint8(outBlock[71]), out.firType);
    QCOMPARE(outBlock.mid(72, 2), hex("0201"));  // 258 taps
    QCOMPARE(outBlock.mid(75, 2), hex("2000"));  // 32 Hz
    QCOMPARE(outBlock.mid(80, 3), hex("2301 01"));
    QCOMPARE(quint8(outBlock[90]), out.mute);
    QCOMPARE(quint8(outBlock[91]), out.aux09);

    // Channel index 4 is past the record, so no block is built.
    QVERIFY(AllData::channelBlock(0, 4).isEmpty());
    // Output channel index 1 (TypeNumCH 0x01,1) sub 61 sends F2 F0 0101 followed by the
    // channels[3] block just checked.
    const QByteArray payload = AllData::encodeCommand(5, message(5, TypeNumCH{0x01, 1}, 61), 61);
    QCOMPARE(payload, kConnected + hex("F2 F0 0101") + outBlock);
}

void TstEncoder::longCoefficientUpload()
{
    // 1024 bytes are counted as 0100, that is 256 four-byte values, and unlike the device name no
    // truncation applies.
    AllData::firCoeffBytes = QByteArray(1024, '\x5A');
    AllData::deviceTable[1].channels[2].firBypass = 0;
    const QByteArray payload = AllData::encodeCommand(5, message(5, kOut1, 87), 87);
    // Offset 12 skips the connected device id; 05 is the header byte without bypass.
    QCOMPARE(payload.mid(12, 7), hex("F2 FE 0100 05 0100"));
    QCOMPARE(payload.mid(19), AllData::firCoeffBytes);
}

void TstEncoder::linkGroupBlockByGroupIndex()
{
    // Link number 3 is group index 2; index 3 holds a different mode.
    AllData::groupAddress = 3;
    // Mode 1 at index 2 limits the block to the categories listed, which gives the two records
    // built below. Mode 0 at index 3 would send every record.
    AllData::linkGroupMode[2] = 1;
    AllData::deviceTable.linkGroups[2].categories = hex("0800");
    AllData::linkGroupMode[3] = 0;
    fillChannel(AllData::deviceTable[4].channels[0], 1, false);
    fillChannel(AllData::deviceTable[4].channels[2], 2, true);

    // linkGroupBlock takes the link number (4), not a slot.
    const QByteArray block = AllData::linkGroupBlock(4);
    const QByteArray expected = AllData::buildPresetRecord(0x04, 0, -1, -1, 4)
                                + AllData::buildPresetRecord(0x01, 1, -1, -1, 4);
    QCOMPARE(block.toHex(' '), expected.toHex(' '));
    QVERIFY(block.startsWith(hex("F0F1F226 04 000001 07")));

    // The block goes to the group, after F2 00.
    const QByteArray payload = AllData::encodeCommand(5, message(5, kInA, 249, {}, 4), 249);
    // The payload is addressed to group 3 and not to the message's devIndex 4.
    QCOMPARE(payload, groupAddress(3) + hex("F2 00") + expected);
}

void TstEncoder::linkGroupBlockAllRecords()
{
    AllData::groupAddress = 1;
    AllData::linkGroupMode[0] = 0;
    AllData::deviceTable.linkGroups[0].categories = hex("00");  // ignored in mode 0
    // In mode 0 the block holds every record: 13 of them, in the fixed order checked below.
    QByteArray block = AllData::linkGroupBlock(1);
    QByteArray order;
    QByteArray groups;
    // takeRecord removes one record from the front of the block and returns it; an empty result
    // ends the loop.
    for (QByteArray rec = AllData::takeRecord(block); !rec.isEmpty(); rec = AllData::takeRecord(block)) {
        order.append(rec.at(0));
        groups.append(rec.at(1));
    }
    QCOMPARE(order.toHex(' '), QByteArray("01 01 08 08 07 07 d4 06 05 04 04 02 02"));
    QCOMPARE(groups.toHex(' '), QByteArray("00 01 00 01 00 01 00 00 01 00 01 00 01"));
}

void TstEncoder::wireTable_data()
{
    QTest::addColumn<int>("wire");
    QTest::addColumn<int>("ctl");
    // 29 pairs of wire byte and command number; each row is named by its wire byte in hex.
    const int pairs[][2] = {{0x01, 2},  {0x02, 3},  {0x03, 4},  {0x04, 26}, {0x05, 40},  {0x06, 42},
                            {0x07, 43}, {0x08, 47}, {0x09, 48}, {0x0A, 46}, {0x0B, 45},  {0x0C, 79},
                            {0x20, 44}, {0x21, 7},  {0x22, 8},  {0xD4, 90}, {0xD5, 96},  {0xE3, 62},
                            {0xE4, 106}, {0xF0, 54}, {0xF1, 55}, {0xF2, 5},  {0xF3, 50},  {0xF4, 32},
                            {0xF5, 60}, {0xF6, 61}, {0xF9, 66}, {0xFB, 101}, {0xFF, 6}};
    for (const auto &p : pairs)
        QTest::addRow("%02X", p[0]) << p[0] << p[1];
}

void TstEncoder::wireTable()
{
    QFETCH(int, wire);
    QFETCH(int, ctl);
    QCOMPARE(AllData::typeFromWire(wire), ctl);
    // Bits above the low byte are ignored, so 0x301 still maps to command 2.
    QCOMPARE(AllData::typeFromWire(wire | 0x300), ctl);  // only the low byte counts
    // The reverse direction is skipped for 101 because wireFromType(101) is 0; FB is produced by
    // command 69 instead.
    if (ctl != 101)
        QCOMPARE(AllData::wireFromType(ctl), wire);
}

void TstEncoder::groupHeader()
{
    // Commands without a wire byte (101, 1, 107, 30) map to 0, and so does the unlisted wire byte
    // 0x30.
    QCOMPARE(AllData::wireFromType(69), 0xFB);
    QCOMPARE(AllData::wireFromType(101), 0);
    QCOMPARE(AllData::wireFromType(1), 0);
    QCOMPARE(AllData::wireFromType(107), 0);
    QCOMPARE(AllData::wireFromType(30), 0);
    QCOMPARE(AllData::typeFromWire(0x30), 0);

    // First arguments 0 and 1 give that byte followed by 00 01. Two non-negative further arguments
    // append one byte each, as in 0101.
    QCOMPARE(AllData::groupHeader(0, -1, -1), hex("000001"));
    QCOMPARE(AllData::groupHeader(1, -1, -1), hex("010001"));
    QCOMPARE(AllData::groupHeader(0, 1, 1), hex("000001 0101"));
    // Mode 2 gives only the two trailing bytes, and nothing at all when the second argument is -1.
    QCOMPARE(AllData::groupHeader(2, 1, 0), hex("0100"));
    QCOMPARE(AllData::groupHeader(2, -1, 0), QByteArray());
}

// Runs the tests with a non-GUI application object, since the encoder needs no widgets.
QTEST_GUILESS_MAIN(TstEncoder)
#include "tst_encoder.moc"
