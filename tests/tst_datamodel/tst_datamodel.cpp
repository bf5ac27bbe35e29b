/*
 * Tests the shared data model: the message and endpoint value types and their meta-type
 * registration for queued signals, the global device table with its start values, the
 * bounds-checked online flags, union fields that alias, the mapping between flat channel numbers
 * and module type and index, and the conversions between UI text, dB values and device codes.
 * initTestCase registers the message types once, and both the name lookups and the string-based
 * queued connection rely on it. Several tests read or write AllData globals: unusedSlotReadsZero
 * expects slot 17 and the other globals at their initial values, and onlineFlagsAreBoundsChecked
 * clears the flags when it is done.
 */
#include <QtTest>

#include "alldata.h"
#include "handover.h"
#include "testsupport.h"

class TstDataModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    // value types
    void defaultMessageAddressesInA();
    void sendTypeEquality_data();
    void sendTypeEquality();
    void registeredNamesResolve();
    void typesSurviveQueuedConnection();

    // device table and shared state
    void unusedSlotReadsZero();
    void startValues();
    void onlineFlagsAreBoundsChecked();
    void unionAliasesShareStorage();

    // channel numbers and value codes
    void channelNumbers_data();
    void channelNumbers();
    void unknownModuleType();
    void volumeText_data();
    void volumeText();
    void numericText_data();
    void numericText();
    void codeFormulas();
    void int32Bytes();
    void otherScales();
};

void TstDataModel::initTestCase()
{
    // The QMetaType::type name lookups and the SIGNAL/SLOT string connection below rely on the
    // types registered here.
    registerMessageTypes();
}

void TstDataModel::defaultMessageAddressesInA()
{
    // A default message addresses IN A (type 0x00, index 0) and holds empty lists and zero
    // counters.
    const MessageCtl msg;
    QCOMPARE(msg.chType, (TypeNumCH{0x00, 0}));
    QCOMPARE(msg.chType_2, (TypeNumCH{0x00, 0}));
    QVERIFY(msg.chList.isEmpty());
    QVERIFY(msg.data.isEmpty());
    QCOMPARE(int(msg.CTL), 0);
    QCOMPARE(msg.refer, 0);
    QCOMPARE(msg.devIndex, 0);
    QCOMPARE(msg.extra, 0);
}

void TstDataModel::sendTypeEquality_data()
{
    QTest::addColumn<QString>("portA");
    QTest::addColumn<QString>("addressA");
    QTest::addColumn<QString>("portB");
    QTest::addColumn<QString>("addressB");
    QTest::addColumn<bool>("equal");

    QTest::newRow("same endpoint") << "SERIAL_PORT" << "/dev/ttyUSB0" << "SERIAL_PORT" << "/dev/ttyUSB0" << true;
    QTest::newRow("other port kind") << "SERIAL_PORT" << "10.0.0.2" << "UDPSOCKET_PORT" << "10.0.0.2" << false;
    QTest::newRow("case-sensitive kind") << "SERIAL_PORT" << "COM3" << "serial_port" << "COM3" << false;
    QTest::newRow("other address") << "SERIAL_PORT" << "COM3" << "SERIAL_PORT" << "COM4" << false;
}

void TstDataModel::sendTypeEquality()
{
    QFETCH(QString, portA);
    QFETCH(QString, addressA);
    QFETCH(QString, portB);
    QFETCH(QString, addressB);
    QFETCH(bool, equal);

    // The two endpoints differ in devId, devIndex, name and state, so the data rows show that
    // equality depends only on port kind and address, and that both are compared case-sensitively.
    SendType a;
    a.portType = portA;
    a.address = addressA;
    a.devId = QByteArray(12, '\x01');
    a.devIndex = 3;
    a.name = QStringLiteral("Dev3");
    SendType b;
    b.portType = portB;
    b.address = addressB;
    b.devId = QByteArray(12, '\x02');
    b.devIndex = 7;
    b.state = -1;

    QCOMPARE(a == b, equal);
    if (equal) {
        // Equal values must hash alike with the same seed, or QHash could file them in different
        // buckets.
        QCOMPARE(qHash(a, 17), qHash(b, 17));
        QList<SendType> list{SendType(), b};
        // indexOf uses ==, so a finds b at index 1; the default SendType at index 0 does not equal
        // a.
        QCOMPARE(list.indexOf(a), 1);
        list.append(a);
        // removeAll(b) also removes the appended a because the two compare equal, which leaves
        // only the default entry.
        QCOMPARE(list.removeAll(b), 2);
        QCOMPARE(list.size(), 1);
        QHash<SendType, int> ids;
        ids.insert(a, 1);
        ids.insert(b, 2);
        // QHash treats a and b as one key, so the second insert replaces the value: size 1, value
        // 2.
        QCOMPARE(ids.size(), 1);
        QCOMPARE(ids.value(a), 2);
    }
}

void TstDataModel::registeredNamesResolve()
{
    // A reference name resolves to the same id as the plain type, so signatures written with
    // StrDevCH& still find the registered type.
    QCOMPARE(QMetaType::type("StrDevCH&"), QMetaType::type("StrDevCH"));
    QCOMPARE(QMetaType::type("StrDevCH"), qMetaTypeId<StrDevCH>());
    for (const char *name : {"MessageCtl", "TypeNumCH", "SendType", "SendPack", "SendMesStr"})
        QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);
    const int treeInfo = qMetaTypeId<STR_TREE_VIEW_INFO>();
    QCOMPARE(QMetaType::type("STR_TREE_VIEW_INFO"), treeInfo);
    // Only TypeNumCH and StrDevCH are required to be movable; every type in the loop below must
    // have a constructor and a destructor, so none of them is handled as plain memory.
    QVERIFY(QMetaType::typeFlags(qMetaTypeId<TypeNumCH>()) & QMetaType::MovableType);
    QVERIFY(QMetaType::typeFlags(qMetaTypeId<StrDevCH>()) & QMetaType::MovableType);
    for (int id : {qMetaTypeId<TypeNumCH>(), qMetaTypeId<StrDevCH>(), qMetaTypeId<MessageCtl>(),
                   qMetaTypeId<SendType>(), qMetaTypeId<SendPack>(), qMetaTypeId<SendMesStr>(), treeInfo}) {
        const QMetaType::TypeFlags flags = QMetaType::typeFlags(id);
        QVERIFY2(flags & QMetaType::NeedsConstruction, QMetaType::typeName(id));
        QVERIFY2(flags & QMetaType::NeedsDestruction, QMetaType::typeName(id));
    }
}

// A queued call carries an independent copy of every field.
class Carrier : public QObject
{
    Q_OBJECT
signals:
    // Connected by signature string, so both parameter types have to be registered under these
    // exact names.
    void sigDataChange(QString tag, MessageCtl msg);
    void sigDisposeData(SendType type, SendPack pack);
};

class Catcher : public QObject
{
    Q_OBJECT
public slots:
    void onMessageHandle(QString, MessageCtl msg) { lastMessage = msg; }
    void onDisposeData(SendType type, SendPack pack)
    {
        lastType = type;
        lastPack = pack;
        // Called last, after both fields are stored; both connections queue to the catcher's
        // thread in emission order, so lastMessage is already set when this runs.
        received.done();
    }

public:
    MessageCtl lastMessage;
    SendType lastType;
    SendPack lastPack;
    HandOver received;   // after the last call: the fields are the test's
};

void TstDataModel::typesSurviveQueuedConnection()
{
    QThread thread;
    Carrier carrier;
    Catcher catcher;
    // With the catcher on another thread, the automatic connections become queued and each
    // argument is copied into the event.
    catcher.moveToThread(&thread);
    // The old-style string connect fails, and returns false, if the signal and slot signatures do
    // not resolve to registered types.
    QVERIFY(connect(&carrier, SIGNAL(sigDataChange(QString, MessageCtl)), &catcher,
                    SLOT(onMessageHandle(QString, MessageCtl))));
    connect(&carrier, &Carrier::sigDisposeData, &catcher, &Catcher::onDisposeData);
    thread.start();

    MessageCtl msg;
    msg.CTL = 26;
    msg.chType = {0x01, 1};
    msg.refer = -1;
    msg.data = QByteArray("\x01\x02", 2);
    msg.devIndex = 4;
    SendType type;
    type.portType = QStringLiteral("SERIAL_PORT");
    type.devId = QByteArray(12, '\x0C');
    type.ackIds = {QByteArray(12, '\x01')};
    SendPack pack;
    pack.frame = QByteArray("\xAD\x21\x56", 3);
    pack.needAck = true;
    pack.targets = {type};

    emit carrier.sigDataChange(QStringLiteral("SEND_UI"), msg);
    emit carrier.sigDisposeData(type, pack);
    msg.data[0] = 'x';  // the queued copy must not see this
    // Waits up to ten seconds for onDisposeData to hand the fields over.
    QTRY_VERIFY_WITH_TIMEOUT(catcher.received.taken(), 10000);
    // The thread is stopped and joined before the fields are read, so no slot can write to them
    // while the test compares.
    thread.quit();
    thread.wait();

    QCOMPARE(int(catcher.lastMessage.CTL), 26);
    QCOMPARE(catcher.lastMessage.chType, (TypeNumCH{0x01, 1}));
    QCOMPARE(catcher.lastMessage.data, QByteArray("\x01\x02", 2));
    QCOMPARE(catcher.lastType.devId, type.devId);
    QCOMPARE(catcher.lastType.ackIds, type.ackIds);
    // The pack is compared whole, including the SendType inside targets.
    QCOMPARE(catcher.lastPack, pack);
}

void TstDataModel::unusedSlotReadsZero()
{
    // No test in this file writes slot 17, so every field is still zero: each channel slot, the
    // band data and the device name.
    const DeviceRecord &record = AllData::deviceTable[17];
    for (int ch = 0; ch < DeviceLimits::ChannelSlots; ++ch) {
        QCOMPARE(int(record.channels[ch].volume), 0);
        QCOMPARE(record.channels[ch].bandCount, 0);
        QCOMPARE(int(record.channels[ch].compParam1), 0);
        QCOMPARE(record.channels[ch].bandFreq[0], 0);
    }
    QVERIFY(record.deviceName.isEmpty());
    // A volume code of 0 is shown as minus infinity (see volumeText).
    QCOMPARE(AllData::volumeText(record.channels[0].volume), QStringLiteral("-∞ dB"));
    // The remaining globals are checked at their start values: no PEQ copy source, model kind 1,
    // the model name, the multicast address pattern and a zero sequence counter.
    QCOMPARE(AllData::peqCopySource, -1);
    QCOMPARE(AllData::modelKind, 1);
    QCOMPARE(AllData::modelName, QStringLiteral("RB7.1"));
    QCOMPARE(AllData::multicastPattern, QStringLiteral("239.0.0.%1"));
    QCOMPARE(int(AllData::sequence), 0);
}

void TstDataModel::startValues()
{
    DeviceRecord record;
    // Channels 0 and 1 are inputs with 7 bands and channels 2 and 3 are outputs with 15; only the
    // outputs get FIR defaults.
    AllData::applyStartValues(record);
    // Only the first 15 band frequencies are compared for both kinds, including the input entries
    // past the seventh band.
    const qint32 inputFreqs[15] = {50, 100, 155, 300, 512, 1000, 2000, 4000, 8429, 14660, 22, 24, 26, 28, 30};
    const qint32 outputFreqs[15] = {50, 80, 100, 150, 400, 600, 1000, 2000, 4000, 6200, 9000, 12000, 16000, 18000, 20000};
    for (int ch = 0; ch < 4; ++ch) {
        const ChannelRecord &c = record.channels[ch];
        const bool output = ch >= 2;
        QCOMPARE(c.bandCount, output ? 15 : 7);
        QCOMPARE(c.lowCutFreq, 20);
        QCOMPARE(c.highCutFreq, 20000);
        QCOMPARE(int(c.compParam1), 190);
        QCOMPARE(int(c.volume), 0);
        for (int b = 0; b < DeviceLimits::Bands; ++b) {
            QCOMPARE(int(c.bandGain[b]), 120);
            QCOMPARE(int(c.bandQ[b]), 30);
            QCOMPARE(int(c.bandType[b]), 0);
        }
        for (int b = 0; b < 15; ++b)
            QCOMPARE(c.bandFreq[b], output ? outputFreqs[b] : inputFreqs[b]);
        QCOMPARE(AllData::gainCodeToDb(c.bandGain[0]), 0.0f);
        if (output) {
            QCOMPARE(int(c.firTaps), 256);
            QCOMPARE(int(c.firWindow), 1);
            QCOMPARE(int(c.firAtten), 21);
            QCOMPARE(int(c.firPlotFloor), -96);
            QCOMPARE(c.firFreq1, 20);
            QCOMPARE(c.firFreq2, 20000);
        } else {
            QCOMPARE(int(c.firTaps), 0);
            QCOMPARE(int(c.firPlotFloor), 0);
        }
    }
    // Slots 4 and 5 are not channels of the device.
    QCOMPARE(record.channels[4].bandCount, 0);
    QCOMPARE(int(record.channels[5].compParam1), 0);
}

void TstDataModel::onlineFlagsAreBoundsChecked()
{
    // The valid slots are 0 to 19: writes outside that range are dropped and reads give 0.
    AllData::deviceOnline.fill(0);
    AllData::deviceOnline[3] = 1;
    QCOMPARE(int(AllData::deviceOnline[3]), 1);
    QCOMPARE(int(AllData::deviceOnline[19]), 0);
    for (int slot : {-1, 20, 21, 49, 1000}) {
        AllData::deviceOnline[slot] = 1;
        QCOMPARE(int(AllData::deviceOnline[slot]), 0);
    }
    AllData::deviceOnline.fill(1);
    QVERIFY(AllData::deviceOnline[0] == 1 && AllData::deviceOnline[19] == 1);
    QVERIFY(!AllData::deviceOnline[20]);
    // Reading an out-of-range slot gives 0, and that value can be assigned back to a valid slot.
    AllData::deviceOnline[19] = AllData::deviceOnline[20];
    QCOMPARE(int(AllData::deviceOnline[19]), 0);
    // Clears the flags again so later tests find every slot offline.
    AllData::deviceOnline.fill(0);
}

void TstDataModel::unionAliasesShareStorage()
{
    ChannelRecord c;
    // firParam7 and firDeviceOff share storage, as do compType and compParam7; writing one is read
    // through the other, and a copy keeps the shared value.
    c.firParam7 = 9;
    QCOMPARE(int(c.firDeviceOff), 9);
    c.compType = 2;
    QCOMPARE(int(c.compParam7), 2);
    ChannelRecord copy = c;
    QCOMPARE(int(copy.compType), 2);
}

void TstDataModel::channelNumbers_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("roundTrip");

    // Flat channel number to module type and index: 0 to 1 are inputs (0x00), 2 to 3 outputs
    // (0x01), 4 is 0x0A, 5 to 20 are 0xA0 index 0 to 15, 21 to 28 are 0xA1 index 0 to 7, 29 to 44
    // are 0xA2, 45 to 52 are 0xA3, 53 to 56 are 0x0B index 0 to 3 and 69 is 0x0F. For example, 30
    // gives 0xA2 index 1.
    QTest::newRow("IN A") << 0 << 0x00 << 0 << true;
    QTest::newRow("IN B") << 1 << 0x00 << 1 << true;
    QTest::newRow("OUT 1") << 2 << 0x01 << 0 << true;
    QTest::newRow("OUT 2") << 3 << 0x01 << 1 << true;
    QTest::newRow("4 is 0x0A") << 4 << 0x0A << 0 << true;
    QTest::newRow("5 first 0xA0") << 5 << 0xA0 << 0 << true;
    QTest::newRow("20 last 0xA0") << 20 << 0xA0 << 15 << true;
    QTest::newRow("21 first 0xA1") << 21 << 0xA1 << 0 << true;
    QTest::newRow("28 last 0xA1") << 28 << 0xA1 << 7 << true;
    QTest::newRow("29 first 0xA2") << 29 << 0xA2 << 0 << true;
    QTest::newRow("44 last 0xA2") << 44 << 0xA2 << 15 << true;
    QTest::newRow("45 first 0xA3") << 45 << 0xA3 << 0 << true;
    QTest::newRow("52 last 0xA3") << 52 << 0xA3 << 7 << true;
    QTest::newRow("53 first 0x0B") << 53 << 0x0B << 0 << true;
    QTest::newRow("56 last 0x0B") << 56 << 0x0B << 3 << true;
    // Unmapped numbers fall back to IN A, so they cannot come back to themselves and roundTrip is
    // false.
    QTest::newRow("57 falls to IN A") << 57 << 0x00 << 0 << false;
    QTest::newRow("60 falls to IN A") << 60 << 0x00 << 0 << false;
    QTest::newRow("68 falls to IN A") << 68 << 0x00 << 0 << false;
    QTest::newRow("69 is 0x0F") << 69 << 0x0F << 0 << true;
    QTest::newRow("70 falls to IN A") << 70 << 0x00 << 0 << false;
    // -1 also falls back to type 0x00, but its index keeps the low byte 0xFF.
    QTest::newRow("-1 keeps its low byte") << -1 << 0x00 << 0xFF << false;
}

void TstDataModel::channelNumbers()
{
    QFETCH(int, n);
    QFETCH(int, type);
    QFETCH(int, index);
    QFETCH(bool, roundTrip);

    // Starting both outputs at 0x55 shows that each path writes both of them, the fall-back path
    // included.
    quint8 t = 0x55, i = 0x55;
    channelToTypeNum(n, t, i);
    QCOMPARE(int(t), type);
    QCOMPARE(int(i), index);
    const TypeNumCH ch = channelToTypeNum(n);
    QCOMPARE(ch, (TypeNumCH{t, i}));
    // The overload that takes a TypeNumCH gives the same result as the one that takes type and
    // index separately.
    QCOMPARE(typeNumToChannel(ch), typeNumToChannel(t, i));
    if (roundTrip)
        QCOMPARE(typeNumToChannel(t, i), n);
}

void TstDataModel::unknownModuleType()
{
    // A type that is not a known module maps to -1.
    QCOMPARE(typeNumToChannel(0x02, 0), -1);
    QCOMPARE(typeNumToChannel(TypeNumCH{0xFF, 1}), -1);
    // Every index is mapped, also beyond the module's range.
    QCOMPARE(typeNumToChannel(0x01, 5), 7);
    QCOMPARE(typeNumToChannel(0x0A, 3), 4);
    QCOMPARE(typeNumToChannel(0x0F, 9), 69);
}

void TstDataModel::volumeText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    // Volume codes are tenths of a dB with 700 as 0 dB: code 1 is (1 - 700) / 10 = -69.9 dB and
    // 800 is +10.0 dB; any code of 0 or less is shown as minus infinity.
    QTest::newRow("0 is minus infinity") << 0 << QStringLiteral("-∞ dB");
    QTest::newRow("negative is minus infinity") << -5 << QStringLiteral("-∞ dB");
    QTest::newRow("lowest real step") << 1 << QStringLiteral("-69.9 dB");
    QTest::newRow("-50 dB") << 200 << QStringLiteral("-50.0 dB");
    QTest::newRow("0 dB") << 700 << QStringLiteral("0.0 dB");
    QTest::newRow("+10 dB") << 800 << QStringLiteral("10.0 dB");
}

void TstDataModel::volumeText()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(AllData::volumeText(code), text);
}

void TstDataModel::numericText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("numeric");

    // Only digits, '-' and '.' are kept, in their order; everything else is dropped, blanks inside
    // the number included.
    QTest::newRow("gain") << "-12.5 dB" << "-12.5";
    QTest::newRow("blank inside") << "1 000Hz" << "1000";
    QTest::newRow("no digits") << "abc dB" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("order kept") << "a1-b2.c" << "1-2.";
}

void TstDataModel::numericText()
{
    QFETCH(QString, text);
    QFETCH(QString, numeric);
    QCOMPARE(AllData::numericText(text), numeric);
}

void TstDataModel::codeFormulas()
{
    // Gain code = (dB + 12) * 10, so -12 dB is 0, +12 dB is 240 and code 120 is 0 dB; compressor
    // threshold code = dB + 90; gate threshold code = dB + 135, so 40 is -95 dB.
    QCOMPARE(AllData::gainDbToCode(-12), 0.0f);
    QCOMPARE(AllData::gainDbToCode(12), 240.0f);
    QCOMPARE(AllData::gainCodeToDb(120), 0.0f);
    QCOMPARE(AllData::gainCodeToDb(0), -12.0f);
    QCOMPARE(AllData::compThresholdDbToCode(-90), 0.0f);
    QCOMPARE(AllData::compThresholdCodeToDb(105), 15.0f);
    QCOMPARE(AllData::gateThresholdDbToCode(-135), 0.0f);
    QCOMPARE(AllData::gateThresholdCodeToDb(40), -95.0f);
    // Frequencies are clamped to 20 to 20000 Hz; values inside the range, fractions included, pass
    // unchanged.
    QCOMPARE(AllData::clampFrequency(19.5f), 20.0f);
    QCOMPARE(AllData::clampFrequency(25000), 20000.0f);
    QCOMPARE(AllData::clampFrequency(20000), 20000.0f);
    QCOMPARE(AllData::clampFrequency(1234.5f), 1234.5f);
    // A delay code of 1000 is 34 metres or 112 feet, and 34 metres converts back to 1000.
    QCOMPARE(AllData::delayToMetres(1000), 34.0f);
    QCOMPARE(AllData::delayToFeet(1000), 112.0f);
    QCOMPARE(AllData::metresToDelay(34), 1000.0f);
}

void TstDataModel::int32Bytes()
{
    const qint32 values[3] = {1, -1, 0x12345678};
    QByteArray out("\xAA", 1);
    // Values are written big-endian and appended after the existing byte; only the first 2 of the
    // 3 values are written.
    AllData::int32ToBytes(values, out, 2);
    QCOMPARE(out, QByteArray::fromHex("AA 00000001 FFFFFFFF"));
    QByteArray viaPointer;
    AllData::int32ToBytes(values, &viaPointer, 3);
    QCOMPARE(viaPointer, QByteArray::fromHex("00000001 FFFFFFFF 12345678"));
    // A count of 0 and a null target each do nothing, so viaPointer keeps its 12 bytes.
    AllData::int32ToBytes(values, &viaPointer, 0);
    AllData::int32ToBytes(values, nullptr, 3);
    QCOMPARE(viaPointer.size(), 12);

    qint32 back[3] = {7, 7, 7};
    AllData::bytesToInt32(viaPointer, back, 3);
    QCOMPARE(back[1], -1);
    QCOMPARE(back[2], 0x12345678);
    // Fewer bytes than asked for: only whole values present are read.
    qint32 partial[3] = {7, 7, 7};
    // Six bytes hold one whole value, so only partial[0] is written; partial[1] keeps its 7.
    AllData::bytesToInt32(viaPointer.left(6), partial, 3);
    QCOMPARE(partial[0], 1);
    QCOMPARE(partial[1], 7);
    // A negative count reads nothing.
    AllData::bytesToInt32(viaPointer, partial, -1);
    QCOMPARE(partial[2], 7);
}

void TstDataModel::otherScales()
{
    // Q codes are not a linear scale: 0.1 gives 3, 4.56 gives 45 and 20 gives 150.
    QCOMPARE(AllData::qToCode(0.1f), 3.0f);
    QCOMPARE(AllData::qToCode(20), 150.0f);
    QCOMPARE(AllData::qToCode(4.56f), 45.0f);
    // Meter codes above 100 have no dB value and give NaN.
    QCOMPARE(AllData::meterCodeToDb(10), -60.0f);
    QCOMPARE(AllData::meterCodeToDb(40), -30.0f);
    QCOMPARE(AllData::meterCodeToDb(100), 0.0f);
    QVERIFY(qIsNaN(AllData::meterCodeToDb(101)));
    QCOMPARE(AllData::dbTextToMeter("-90 dB"), 0.0f);
    QCOMPARE(AllData::dbTextToMeter("-70 dB"), 5.0f);
    QCOMPARE(AllData::dbTextToMeter("-45 dB"), 25.0f);
    QCOMPARE(AllData::dbTextToMeter("-10 dB"), 80.0f);
    QCOMPARE(AllData::dbTextToMeter("3 dB"), 100.0f);
    // Text goes through the gain scale above: -3.5 dB gives (-3.5 + 12) * 10 = 85.
    QCOMPARE(AllData::gainTextToCode("-3.5 dB"), 85.0f);
    QCOMPARE(AllData::volumeTextToCode("-50 dB"), 0.0f);
    QCOMPARE(AllData::volumeTextToCode("20 dB"), 550.0f);
    // On this volume scale, code 400 is 0 dB.
    QCOMPARE(AllData::volumeText400(400), QStringLiteral("0.0 dB"));

    struct Row { int code, family, order; bool off; };
    // Cut code 0 means off, with family and order both -1; codes that name no cut, such as 4 and
    // 22, also give -1 but are not off; 1, 8 and 21 give families 1, 2 and 3 with orders 2, 4 and
    // 8.
    for (const Row &row : {Row{0, -1, -1, true}, Row{1, 1, 2, false}, Row{8, 2, 4, false},
                           Row{21, 3, 8, false}, Row{4, -1, -1, false}, Row{22, -1, -1, false}}) {
        int family = -1, order = -1;
        bool off = false;
        AllData::cutCodeParts(row.code, family, order, off);
        QCOMPARE(family, row.family);
        QCOMPARE(order, row.order);
        QCOMPARE(off, row.off);
    }
    // Group 0 covers channels 0 to 1 and group 1 channels 2 to 3; group 2 gives 0 as its last
    // channel.
    QCOMPARE(AllData::groupLastChannel(0), 1);
    QCOMPARE(AllData::groupLastChannel(1), 3);
    QCOMPARE(AllData::groupLastChannel(2), 0);
    QCOMPARE(AllData::groupFirstChannel(1), 2);
    QCOMPARE(AllData::groupFirstChannel(0), 0);
}

QTEST_GUILESS_MAIN(TstDataModel)
#include "tst_datamodel.moc"
