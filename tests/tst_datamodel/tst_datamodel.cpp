#include <QtTest>

#include "alldata.h"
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
};

void TstDataModel::initTestCase()
{
    registerMessageTypes();
}

void TstDataModel::defaultMessageAddressesInA()
{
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
        QCOMPARE(qHash(a, 17), qHash(b, 17));
        QList<SendType> list{SendType(), b};
        QCOMPARE(list.indexOf(a), 1);
        QHash<SendType, int> ids;
        ids.insert(a, 1);
        ids.insert(b, 2);
        QCOMPARE(ids.size(), 1);
        QCOMPARE(ids.value(a), 2);
    }
}

void TstDataModel::registeredNamesResolve()
{
    QCOMPARE(QMetaType::type("StrDevCH&"), QMetaType::type("StrDevCH"));
    QCOMPARE(QMetaType::type("StrDevCH"), qMetaTypeId<StrDevCH>());
    for (const char *name : {"MessageCtl", "TypeNumCH", "SendType", "SendPack", "SendMesStr"})
        QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);
    const int treeInfo = qMetaTypeId<STR_TREE_VIEW_INFO>();
    QCOMPARE(QMetaType::type("STR_TREE_VIEW_INFO"), treeInfo);
    QVERIFY(QMetaType::typeFlags(qMetaTypeId<TypeNumCH>()) & QMetaType::MovableType);
    QVERIFY(QMetaType::typeFlags(qMetaTypeId<StrDevCH>()) & QMetaType::MovableType);
}

// A queued call carries an independent copy of every field.
class Carrier : public QObject
{
    Q_OBJECT
signals:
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
    }

public:
    MessageCtl lastMessage;
    SendType lastType;
    SendPack lastPack;
};

void TstDataModel::typesSurviveQueuedConnection()
{
    QThread thread;
    Carrier carrier;
    Catcher catcher;
    catcher.moveToThread(&thread);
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
    QTRY_COMPARE_WITH_TIMEOUT(catcher.lastPack.needAck, true, 10000);
    thread.quit();
    thread.wait();

    QCOMPARE(int(catcher.lastMessage.CTL), 26);
    QCOMPARE(catcher.lastMessage.chType, (TypeNumCH{0x01, 1}));
    QCOMPARE(catcher.lastMessage.data, QByteArray("\x01\x02", 2));
    QCOMPARE(catcher.lastType.devId, type.devId);
    QCOMPARE(catcher.lastType.ackIds, type.ackIds);
    QCOMPARE(catcher.lastPack, pack);
}

void TstDataModel::unusedSlotReadsZero()
{
    const DeviceRecord &record = AllData::deviceTable[17];
    for (int ch = 0; ch < DeviceLimits::ChannelSlots; ++ch) {
        QCOMPARE(int(record.channels[ch].volume), 0);
        QCOMPARE(record.channels[ch].bandCount, 0);
        QCOMPARE(int(record.channels[ch].compParam1), 0);
        QCOMPARE(record.channels[ch].bandFreq[0], 0);
    }
    QVERIFY(record.deviceName.isEmpty());
    QCOMPARE(AllData::volumeText(record.channels[0].volume), QStringLiteral("-∞ dB"));
    QCOMPARE(AllData::peqCopySource, -1);
    QCOMPARE(AllData::modelKind, 1);
    QCOMPARE(AllData::modelName, QStringLiteral("RB7.1"));
    QCOMPARE(AllData::multicastPattern, QStringLiteral("239.0.0.%1"));
    QCOMPARE(int(AllData::sequence), 0);
}

void TstDataModel::startValues()
{
    DeviceRecord record;
    AllData::applyStartValues(record);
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
    AllData::deviceOnline[19] = AllData::deviceOnline[20];
    QCOMPARE(int(AllData::deviceOnline[19]), 0);
    AllData::deviceOnline.fill(0);
}

void TstDataModel::unionAliasesShareStorage()
{
    ChannelRecord c;
    c.firParam7 = 9;
    QCOMPARE(int(c.firDeviceOff), 9);
    c.compType = 2;
    QCOMPARE(int(c.compParam7), 2);
    ChannelRecord copy = c;
    QCOMPARE(int(copy.compType), 2);
}

QTEST_GUILESS_MAIN(TstDataModel)
#include "tst_datamodel.moc"
