// The protocol controller with the communication side replaced by a
// recorder: what it sends (SendType, SendPack), what it reports, and what it
// writes into the device image.

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

#include "alldata.h"
#include "controlcore.h"
#include "controlcorerecorder.h"
#include "testsupport.h"

namespace {

// Builds the 12-byte device id that every frame starts with. Only byte 1 is replaced by n, so
// deviceId(1) and deviceId(2) differ in that one byte alone, and each test can tell senders apart
// by n. A value of n above 255 wraps through char.
QByteArray deviceId(int n)
{
    QByteArray id = QByteArray::fromHex("a0000102030405060708090a");
    id[1] = char(n);
    return id;
}

// Turns hex text into bytes so frames can be written as "f1e57f". QByteArray::fromHex skips
// characters that are not hex digits, which is why a literal containing a space still gives the
// bytes around it.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The tests pair these ids with the device record's channel array: InA with channels[0], InB with
// channels[1], Out1 with channels[2] and Out2 with channels[3]. For example,
// editsGoToTheConnectedDevice sets channels[2].volume and then sends the edit as Out1.
const TypeNumCH InA{0x00, 0x00};
const TypeNumCH InB{0x00, 0x01};
const TypeNumCH Out1{0x01, 0x00};
const TypeNumCH Out2{0x01, 0x01};

// A 500-byte read-all block with a few recognisable values.
QByteArray readAllBlock()
{
    // The block is zero except for a few marked bytes. Bytes 0 and 1 are read high byte first, so
    // 0x02, 0xBC becomes channels[0].volume == 0x02BC == 700 in handshakeReadsTheDeviceOnce. The
    // OUT 1 section starts at offset 106: 106 + 2 lands in channels[2].mute, and 106 + 103 is the
    // byte that fullReadFetchesFirOnlyForTheConnectedDevice overwrites.
    QByteArray block(500, char(0));
    block[0] = char(0x02);   // IN A volume 0x02BC
    block[1] = char(0xBC);
    block[106 + 2] = char(127);   // OUT 1 muted
    block[323] = 'S';
    block[324] = 'I';
    block[325] = 'M';
    return block;
}

// Field access by name for the propagation tables.
int getField(const ChannelRecord &c, const QString &f)
{
    // A data row names the field to check as text, and this maps it to a member. The band index is
    // fixed at 3 or 12, so "bandGain3" and "bandGain12" are two different bands. If a name matches
    // nothing, qFatal ends the run, so a mistyped row fails loudly instead of quietly comparing 0.
    if (f == "volume") return c.volume;
    if (f == "mute") return c.mute;
    if (f == "aux03") return c.aux03;
    if (f == "aux09") return c.aux09;
    if (f == "delay") return c.delay;
    if (f == "compOn") return c.compOn;
    if (f == "compThreshold") return c.compThreshold;
    if (f == "gateOn") return c.gateOn;
    if (f == "gateThreshold") return c.gateThreshold;
    if (f == "bandGain3") return c.bandGain[3];
    if (f == "bandGain12") return c.bandGain[12];
    if (f == "bandOn3") return c.bandOn[3];
    if (f == "lowCutFreq") return c.lowCutFreq;
    if (f == "inputSource") return c.inputSource;
    qFatal("unknown field");
    return 0;
}

void setField(ChannelRecord &c, const QString &f, int v)
{
    // Mirrors getField and narrows v to the member's own type, such as qint16 for volume and
    // quint8 for mute and gateOn. The tables always write 77, which fits every one of these types,
    // so the later getField(...) == 77 check reads back the exact value.
    if (f == "volume") c.volume = qint16(v);
    else if (f == "mute") c.mute = quint8(v);
    else if (f == "aux03") c.aux03 = quint8(v);
    else if (f == "aux09") c.aux09 = quint8(v);
    else if (f == "delay") c.delay = qint16(v);
    else if (f == "compOn") c.compOn = qint16(v);
    else if (f == "compThreshold") c.compThreshold = qint16(v);
    else if (f == "gateOn") c.gateOn = quint8(v);
    else if (f == "gateThreshold") c.gateThreshold = quint8(v);
    else if (f == "bandGain3") c.bandGain[3] = qint16(v);
    else if (f == "bandGain12") c.bandGain[12] = qint16(v);
    else if (f == "bandOn3") c.bandOn[3] = quint8(v);
    else if (f == "lowCutFreq") c.lowCutFreq = v;
    else if (f == "inputSource") c.inputSource = v;
    else qFatal("unknown field");
}

} // namespace

// Row states the controller reports, (slot, state) in order.
using States = QList<QPair<int, int>>;

// For each test function, init() resets the shared AllData model and start() builds a fresh core
// with its recorder and driver. The test then drives the core through drv and reads the results
// from rec and AllData. cleanup() shuts the core down and resets the model again, because AllData
// is static and every test writes to it.
class TestControlCore : public QObject
{
    Q_OBJECT

    std::unique_ptr<ControlCore> core;
    // Attached to the core, the recorder collects what the core sends and reports: requests,
    // listed entries, dspStates, ports, dataChanges and the counters. Tests call clear() between
    // phases so that each count covers only the step that follows.
    std::unique_ptr<ControlCoreRecorder> rec;
    // The driver is the test's way into the core. receive injects a device frame, send injects an
    // edit message, post runs a lambda against the core, and sync waits until everything posted
    // has been handled.
    std::unique_ptr<ControlCoreDriver> drv;
    // The temporary directory gives the detection tests port paths that cannot collide with real
    // devices, and gives the archive test a place for its export file.
    std::unique_ptr<TempWorkDir> workDir;

    // Timings are shortened so tests finish quickly. Heartbeat, watchdog and FIR guard are pushed
    // out to ten minutes so they never fire on their own. The tests that need them copy fast() and
    // lower one field, such as heartbeatIntervalMs = 30 or watchdogMs = 400.
    static ControlTiming fast()
    {
        ControlTiming t;
        t.detectIntervalMs = 20;
        t.detectPauseMs = 1;
        t.heartbeatIntervalMs = 600000;   // out of the way unless a test wants it
        t.watchdogMs = 600000;
        t.firGuardMs = 600000;
        t.firFollowUpMs = 10;
        t.commandPauseMs = 0;
        return t;
    }

    // The core must exist before the recorder and the driver, because both are built on its
    // pointer. Each reset destroys whatever the previous call built.
    void start(const ControlTiming &timing = fast())
    {
        core.reset(new ControlCore(timing));
        rec.reset(new ControlCoreRecorder(core.get()));
        drv.reset(new ControlCoreDriver(core.get()));
    }

    // The communication manager's answer to every port open.
    void answerOpens(const QString &status)
    {
        // Stands in for the communication manager. Every siginitSerial is answered by
        // onDeviceStatus for the same port with the given status. The connection is queued, so the
        // answer arrives as a later event rather than inside the emit, as an answer from another
        // component would. With "INIT_DONE" the adapter counts as found; with "INIT_ERROR" it does
        // not.
        ControlCore *c = core.get();
        QObject::connect(c, &ControlCore::siginitSerial, c, [c, status](QString port, int) {
            SendType type;
            type.portType = "SERIAL_PORT";
            type.address = port;
            c->onDeviceStatus(type, status);
        }, Qt::QueuedConnection);
    }

    // Everything posted so far handled, and its signals delivered here.
    void settle()
    {
        // sync comes first, so that the core has handled every post and frame. Two rounds of
        // processEvents follow: the first delivers the core's queued signals to the recorder, and
        // the second delivers anything that was queued while the first round ran, such as a queued
        // open answer and what it triggers.
        drv->sync();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    SendType entryOf(int slot)
    {
        // The lookup holds the AllData lock because the core edits deviceList on its own side. If
        // no entry has that slot, a default SendType is returned, so callers compare against empty
        // fields instead of failing.
        AllData::Lock lock;
        for (const SendType &e : qAsConst(AllData::deviceList))
            if (e.devIndex == slot)
                return e;
        return SendType();
    }

    int listSize()
    {
        // Reads the list size under the same lock as entryOf.
        AllData::Lock lock;
        return AllData::deviceList.size();
    }

    // Announces device n and returns its slot.
    int announce(int n)
    {
        // The e301 frame is what a device sends when it answers detection, as the row in
        // deviceHeardAgainIsShownFound calls it. The slot is found by id rather than taken from
        // the recorder, so a repeated announcement still returns the existing slot. It returns -1
        // when the device was not listed, as happens for the twentieth device.
        drv->receive(deviceId(n), hex("e301"));
        settle();
        AllData::Lock lock;
        for (const SendType &e : qAsConst(AllData::deviceList))
            if (e.devId == deviceId(n))
                return e.devIndex;
        return -1;
    }

    // The rack's connect of device n (slot), then the handshake.
    void connectTo(int n, int slot, bool fullRead = true)
    {
        {
            // The braces release the lock before the core is driven, because the core takes the
            // same lock while it handles the send.
            AllData::Lock lock;
            AllData::connectedDevice = entryOf(slot);
        }
        AllData::currentDevice = slot;
        // This plays the rack's connect. CTL 107 is the handshake request, which is sent even
        // while not connected (see gateWhileNotConnected). The f1e57f acknowledgement from device
        // n then opens the session. Without fullRead the device stays unloaded, which
        // fullReadFetchesFirOnlyForTheConnectedDevice relies on so it can send its own block.
        drv->send(107, 0, InA, slot);
        settle();
        drv->receive(deviceId(n), hex("f1e57f"));
        settle();
        if (fullRead) {
            drv->receive(deviceId(n), hex("f200") + readAllBlock());
            settle();
        }
    }

private slots:
    // Runs once for the whole run, before the first init().
    void initTestCase() { registerMessageTypes(); }
    void init()
    {
        // A fresh directory and a reset model are set up for each test function and each data row,
        // so nothing carries over from earlier rows.
        workDir.reset(new TempWorkDir);
        resetDeviceModel();
    }
    void cleanup()
    {
        // The core is shut down while the recorder and driver still exist. They are destroyed
        // before the core because both hold its pointer. The port variable is removed so the next
        // test's scan does not see this test's paths.
        if (core)
            core->shutdown();
        rec.reset();
        drv.reset();
        core.reset();
        resetDeviceModel();
        qunsetenv("VELORANE_SERIAL_PORTS");
        workDir.reset();
    }

    // --- detection --------------------------------------------------------

    void detectionCountsAnAdapterOnlyWhenItOpened_data()
    {
        // The "opened" row gives one open and one adapter found. The "open failed" row gives four
        // opens, one for each pass of the first scan, because a failed adapter is tried again on
        // every pass, and none is found.
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("opens");
        QTest::addColumn<int>("found");
        QTest::newRow("opened") << "INIT_DONE" << 1 << 1;
        QTest::newRow("open failed") << "INIT_ERROR" << 4 << 0;
    }
    void detectionCountsAnAdapterOnlyWhenItOpened()
    {
        QFETCH(QString, status);
        QFETCH(int, opens);
        QFETCH(int, found);
        // Two paths are listed, separated by ':', but every open is compared against the first
        // path at 115200. So only the first adapter is ever opened here.
        const QString first = workDir->path() + "/ttyA";
        const QString second = workDir->path() + "/ttyB";
        qputenv("VELORANE_SERIAL_PORTS", (first + ":" + second).toLocal8Bit());
        start();
        answerOpens(status);

        drv->scan();
        // The first scan makes four passes; the last one closes the broadcast.
        QTRY_COMPARE(rec->broadcastClose, 1);
        settle();
        QCOMPARE(rec->opened.size(), opens);
        for (const auto &open : qAsConst(rec->opened))
            QCOMPARE(open, qMakePair(first, 115200));
        QCOMPARE(int(AllData::serialFound), found);

        // Bus scan: twelve FF, no id, no reply; poll FF E3, no reply.
        int busScans = 0, polls = 0;
        // Every scan request is unacknowledged and has byte 3 of the frame at 0.
        // handshakeReadsTheDeviceOnce shows that a numbered frame, one that is answered, has a
        // nonzero byte there. The twelve-FF bus scan is sent once per successful open, so it is
        // counted against opens, and the ffe3 poll once per pass, which gives 4.
        for (const auto &r : rec->requests) {
            QVERIFY(!r.pack.needAck);
            QCOMPARE(r.pack.frame.at(3), char(0));
            if (r.payload() == QByteArray(12, char(0xFF)))
                ++busScans;
            else if (r.payload() == hex("ffe3"))
                ++polls;
            QCOMPARE(r.type.address, first);
            QCOMPARE(r.type.portType, QString("SERIAL_PORT"));
        }
        QCOMPARE(busScans, opens);
        QCOMPARE(polls, 4);

        // A later scan makes one pass: only a poll when the port is open.
        rec->clear();
        drv->scan();
        QTRY_COMPARE(rec->broadcastClose, 1);
        settle();
        // After a good open the port stays open, so the single pass opens nothing. After a failed
        // open the pass tries once more, so there is one open.
        QCOMPARE(rec->opened.size(), found ? 0 : 1);
    }

    void lostPortMakesTheNextScanEnumerate()
    {
        const QString port = workDir->path() + "/ttyA";
        qputenv("VELORANE_SERIAL_PORTS", port.toLocal8Bit());
        start();
        answerOpens("INIT_DONE");
        drv->scan();
        QTRY_COMPARE(rec->broadcastClose, 1);
        QCOMPARE(int(AllData::serialFound), 1);
        QCOMPARE(rec->opened.size(), 1);

        // A status for another port changes nothing.
        drv->status(workDir->path() + "/other", "PORT_LOST");
        settle();
        QCOMPARE(int(AllData::serialFound), 1);

        drv->status(port, "PORT_LOST");
        settle();
        QCOMPARE(int(AllData::serialFound), 0);
        rec->clear();
        drv->scan();
        QTRY_COMPARE(rec->opened.size(), 1);
        QCOMPARE(rec->opened.first().first, port);
    }

    void clearRackOpensTheFirstAdapterWithoutPoll()
    {
        const QString port = workDir->path() + "/ttyA";
        qputenv("VELORANE_SERIAL_PORTS", (port + "," + workDir->path() + "/ttyB").toLocal8Bit());
        start();
        // clearRack runs on the core's side through post. It opens only the first adapter, sends
        // the twelve-FF bus scan without a poll, and sets no found count, because no answerOpens
        // is connected to answer the open.
        drv->post([c = core.get()] { c->clearRack(); });
        settle();
        QCOMPARE(rec->opened.size(), 1);
        QCOMPARE(rec->opened.first().first, port);
        QCOMPARE(rec->requests.size(), 1);
        QCOMPARE(rec->requests.first().payload(), QByteArray(12, char(0xFF)));
        QCOMPARE(int(AllData::serialFound), 0);
    }

    void slotsWithoutSerialScan()
    {
        start();
        // The counter is atomic and the connection is direct, so the increment happens in the
        // core's thread at the moment of the emit and is already visible when settle returns.
        QAtomicInt networkInits = 0;
        QObject::connect(core.get(), &ControlCore::siginitNetwork, core.get(), [&networkInits] { ++networkInits; },
                         Qt::DirectConnection);
        ControlCore *c = core.get();

        // Empty text: nothing. Lower-case "com3" is not a serial request: it
        // is connected as a network address.
        drv->post([c] { c->onUdpConnect(QString()); });
        // The empty text gives neither a network init nor a request. "com3" gives one init and one
        // acknowledged request, f07f002601, addressed to "com3". That is the same command
        // loadedDeviceConnectsWithoutRead calls the connect command.
        drv->post([c] { c->onUdpConnect("com3"); });
        settle();
        QCOMPARE(int(networkInits), 1);
        QCOMPARE(rec->requests.size(), 1);
        QCOMPARE(rec->requests.first().payload(), hex("f07f002601"));
        QCOMPARE(rec->requests.first().type.address, QString("com3"));
        QVERIFY(rec->requests.first().pack.needAck);

        // A queued network device is connected when it is the only one.
        SendType net;
        net.portType = "UDPSOCKET_PORT";
        net.address = "127.0.0.9";
        drv->post([c, net] { c->onConnectDev(net); });
        settle();
        QCOMPARE(int(networkInits), 2);
        QCOMPARE(rec->requests.last().type.address, QString("127.0.0.9"));

        // Raw bytes from the main window, and levels on for the connected device.
        rec->clear();
        SendType target;
        target.portType = "SERIAL_PORT";
        target.devId = deviceId(7);
        // onSenderData is given its target explicitly, so assigning connectedDevice after the post
        // does not affect it. The closeLevel and onCloseHeart posts, which run later, read the
        // connected device set here. With -1 in the last two arguments the frame is the id and the
        // two given bytes only, with no slot byte. closeLevel and onCloseHeart together add
        // exactly one f57f request.
        drv->post([c, target] { c->onSenderData(target, 0xF5, 0x00, -1, -1); });
        {
            AllData::Lock lock;
            AllData::connectedDevice = target;
        }
        drv->post([c] { c->closeLevel(); });
        drv->post([c] { c->onCloseHeart(); });
        settle();
        QCOMPARE(rec->requests.size(), 2);
        QCOMPARE(rec->requests.at(0).payload(), deviceId(7) + hex("f500"));
        QCOMPARE(rec->requests.at(1).payload(), deviceId(7) + hex("f57f"));
    }

    // --- announcements ------------------------------------------------------

    void announcementsFillTheLowestFreeSlot()
    {
        // On an empty list, devices 1 to 3 take slots 1 to 3 in order. Each listed entry carries
        // the name Dev<slot>, its slot, a state of n - 1 and its id.
        start();
        for (int n = 1; n <= 3; ++n)
            QCOMPARE(announce(n), n);
        QCOMPARE(rec->listed.size(), 3);
        for (int n = 1; n <= 3; ++n) {
            const SendType e = rec->listed.at(n - 1);
            QCOMPARE(e.name, QString("Dev%1").arg(n));
            QCOMPARE(e.devIndex, n);
            QCOMPARE(e.state, n - 1);
            QCOMPARE(e.devId, deviceId(n));
        }
        // Each new device: accept, levels off, name request, with its slot.
        const QByteArray id2 = deviceId(2);
        QStringList sent;
        // r.command() is the part of the payload after the device id. Each new device gets three
        // requests, each ending in its slot byte: 02 for device 2.
        for (const auto &r : rec->requests)
            if (r.payload().startsWith(id2))
                sent << r.command().toHex();
        QCOMPARE(sent, QStringList({"f17f02", "f50002", "fffb02"}));

        // A repeated announcement changes nothing and sends nothing.
        rec->clear();
        QCOMPARE(announce(2), 2);
        QCOMPARE(listSize(), 3);
        QVERIFY(rec->requests.isEmpty());
        QVERIFY(rec->listed.isEmpty());

        // Deleting slot 2 (raw F1 00) removes it at once; the gap is reused.
        drv->send(97, 2, InA, 2);
        settle();
        QCOMPARE(rec->count(hex("f10002")), 1);
        QCOMPARE(listSize(), 2);
        QCOMPARE(announce(4), 2);
        QCOMPARE(entryOf(2).name, QString("Dev2"));
        QCOMPARE(announce(5), 4);
    }

    // A listed device the window shows offline is reported found again at
    // its first valid frame, connected when it is the open session's device;
    // once, and only for a device marked so.
    void deviceHeardAgainIsShownFound_data()
    {
        // The state is 1 for a device reported found and 2 for one that is also the connected
        // device of the open session. A frame that no reply branch handles, f1aa, still counts as
        // hearing the device. An unmarked device gives no report at all.
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("session");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<States>("states");
        QTest::newRow("answers detection") << true << false << hex("e301") << States{{2, 1}};
        QTest::newRow("heartbeat reply") << true << false << hex("fa7f") << States{{2, 1}};
        QTest::newRow("level report") << true << false << hex("f2f5010203040506") << States{{2, 1}};
        QTest::newRow("level report of the session's device") << true << true << hex("f2f5010203040506")
                                                              << States{{2, 2}};
        QTest::newRow("an acknowledgement no branch takes") << true << false << hex("f1aa") << States{{2, 1}};
        QTest::newRow("not shown offline") << false << false << hex("e301") << States{};
    }
    void deviceHeardAgainIsShownFound()
    {
        QFETCH(bool, marked);
        QFETCH(bool, session);
        QFETCH(QByteArray, payload);
        QFETCH(States, states);
        start();
        QCOMPARE(announce(1), 1);
        QCOMPARE(announce(2), 2);
        // The session row needs both conditions: device 2 as connectedDevice and the connected
        // flag set.
        if (session) {
            AllData::Lock lock;
            AllData::connectedDevice = entryOf(2);
        }
        AllData::connected = session;
        ControlCore *c = core.get();
        // onDeviceShownLost marks slot 2 as shown offline. Only a marked slot is reported when the
        // device is heard again.
        if (marked)
            drv->post([c] { c->onDeviceShownLost(2); });
        rec->clear();

        // Nothing from another device, listed or not, reports this one.
        drv->receive(deviceId(1), hex("fa7f"));
        drv->receive(deviceId(9), hex("fa7f"));
        settle();
        QVERIFY(rec->dspStates.isEmpty());

        // The frame is sent twice, but states holds a single entry: the report clears the mark, so
        // the second frame finds nothing to report.
        drv->receive(deviceId(2), payload);
        drv->receive(deviceId(2), payload);
        settle();
        QCOMPARE(rec->dspStates, states);
        QCOMPARE(listSize(), 2);

        // Shown offline again: reported again.
        drv->post([c] { c->onDeviceShownLost(2); });
        drv->receive(deviceId(2), payload);
        settle();
        QCOMPARE(rec->dspStates.size(), states.size() + 1);
        QCOMPARE(rec->dspStates.last(), qMakePair(2, session ? 2 : 1));
    }

    // The list entry, and through the report the rack row, name the port a
    // device was last heard on: an adapter back under another name.
    void deviceHeardOnAnotherPortIsListedThere()
    {
        start();
        // Frames in announce arrive on "/dev/pts/test" by default, as the check on
        // entryOf(1).address shows.
        const QString first = "/dev/pts/test";
        const QString second = "/dev/pts/other";
        QCOMPARE(announce(1), 1);
        QCOMPARE(announce(2), 2);
        QCOMPARE(entryOf(1).address, first);
        ControlCore *c = core.get();
        drv->post([c] { c->onDeviceShownLost(1); });
        rec->clear();

        // Device 1 is heard twice on the second path, yet rec->ports gets one entry, because the
        // port is reported only when it changes. The unlisted device 9 on a third path adds
        // nothing, and no new list entry is made.
        drv->receive(deviceId(1), hex("e301"), second);   // its answer to a Scan
        drv->receive(deviceId(1), hex("fa7f"), second);
        drv->receive(deviceId(9), hex("fa7f"), "/dev/pts/third");   // not listed
        settle();
        QCOMPARE(rec->ports, (QList<QPair<int, QString>>{{1, second}}));
        QCOMPARE(rec->dspStates, (States{{1, 1}}));
        QCOMPARE(entryOf(1).address, second);
        QCOMPARE(entryOf(2).address, first);
        QCOMPARE(listSize(), 2);
        QVERIFY(rec->listed.isEmpty());

        // Requests to it name the new port; back on the first, it is listed there again.
        drv->send(54, 1, InA, 1);
        settle();
        QVERIFY(!rec->requests.isEmpty());
        QCOMPARE(rec->requests.first().type.address, second);
        rec->clear();
        drv->receive(deviceId(1), hex("fa7f"), first);
        settle();
        QCOMPARE(rec->ports, (QList<QPair<int, QString>>{{1, first}}));
        QVERIFY(rec->dspStates.isEmpty());
    }

    // A slot given to a new device starts unmarked, whatever its last holder was.
    void newDeviceInAFreedSlotIsNotMarked()
    {
        start();
        QCOMPARE(announce(1), 1);
        ControlCore *c = core.get();
        // Slot 1 is marked and then deleted. Device 4 takes slot 1 and its frame produces no found
        // report, which shows the mark went with the deleted entry.
        drv->post([c] { c->onDeviceShownLost(1); });
        drv->send(97, 1, InA, 1);
        settle();
        QCOMPARE(listSize(), 0);
        rec->clear();
        QCOMPARE(announce(4), 1);
        drv->receive(deviceId(4), hex("fa7f"));
        settle();
        QVERIFY(rec->dspStates.isEmpty());
    }

    void atMostNineteenDevicesAreListed()
    {
        start();
        // Nineteen devices fill slots 1 to 19. The twentieth gets no slot, and nothing is sent to
        // it or listed for it.
        for (int n = 1; n <= 19; ++n)
            QCOMPARE(announce(n), n);
        rec->clear();
        QCOMPARE(announce(20), -1);
        QCOMPARE(listSize(), 19);
        QVERIFY(rec->requests.isEmpty());
        QVERIFY(rec->listed.isEmpty());
    }

    // --- connect, handshake, full read -------------------------------------

    void handshakeReadsTheDeviceOnce()
    {
        start();
        QCOMPARE(announce(1), 1);
        QCOMPARE(announce(2), 2);
        // deviceOnline[1] = 0 makes the accept request f17f01 appear after the handshake is
        // acknowledged.
        AllData::deviceOnline[1] = 0;
        rec->clear();
        {
            AllData::Lock lock;
            AllData::connectedDevice = entryOf(1);
        }
        AllData::currentDevice = 1;
        // The handshake request is the id followed by e5, with no slot byte, and it asks for
        // acknowledgement.
        drv->send(107, 0, InA, 1);
        settle();
        QCOMPARE(rec->requests.size(), 1);
        QCOMPARE(rec->requests.first().payload(), deviceId(1) + hex("e5"));
        QVERIFY(rec->requests.first().pack.needAck);

        // Acknowledgements from a device nobody connected to are ignored.
        drv->receive(deviceId(2), hex("f1e57f"));
        drv->receive(deviceId(9), hex("f1e57f"));
        drv->receive(deviceId(2), hex("f1f0017f"));
        settle();
        QVERIFY(!AllData::connected);
        QVERIFY(rec->dspStates.isEmpty());
        QCOMPARE(rec->requests.size(), 1);

        // Only device 1's acknowledgement opens the session. The state becomes 2, and exactly one
        // read request fff20001 is sent, numbered so that it is answered. dataLoaded and initdata
        // stay 0 until the read reply arrives.
        drv->receive(deviceId(1), hex("f1e57f"));
        settle();
        QVERIFY(AllData::connected);
        QCOMPARE(int(AllData::currentDevice), 1);
        QCOMPARE(int(AllData::deviceOnline[1]), 1);
        QCOMPARE(rec->dspStates, (QList<QPair<int, int>>{{1, 2}}));
        // Not loaded before its data arrived, and nothing to show yet.
        QCOMPARE(int(AllData::deviceTable[1].dataLoaded), 0);
        QCOMPARE(rec->initdata, 0);
        QCOMPARE(rec->count(hex("f17f01")), 1);   // it was offline: accepted again
        QCOMPARE(rec->count(hex("fff20001")), 1);
        const auto readAll = rec->withCommand(hex("fff200"));
        QVERIFY(readAll.first().pack.needAck);
        QVERIFY(readAll.first().pack.frame.at(3) != char(0));   // numbered: it is answered

        // A second acknowledgement of the same connect is not accepted, and
        // a read request while one is outstanding asks nothing.
        drv->receive(deviceId(1), hex("f1e57f"));
        // CTL 5 with refer 136 asks to read the device. While the first read is unanswered it
        // sends nothing, so the count stays at 1.
        drv->send(5, 136, InA, 1);
        settle();
        QCOMPARE(rec->count(hex("fff20001")), 1);

        // A full read from an unlisted device, or a short one, is dropped.
        drv->receive(deviceId(9), hex("f200") + readAllBlock());
        drv->receive(deviceId(1), hex("f200") + readAllBlock().left(499));
        settle();
        QCOMPARE(rec->progress, 0);
        QCOMPARE(int(AllData::deviceTable[0].channels[0].volume), 0);

        // The full 500-byte block from device 1 gives progress 1 and initdata 1, and marks the
        // slot as loaded. It stores volume 700 and mute 127, reports one name change for slot 1,
        // turns levels on with f57f01, and reports RECV_DATA with CTL 52 for slot 1.
        drv->receive(deviceId(1), hex("f200") + readAllBlock());
        settle();
        QCOMPARE(rec->progress, 1);
        QCOMPARE(rec->initdata, 1);
        QCOMPARE(int(AllData::deviceTable[1].dataLoaded), 1);
        QCOMPARE(int(AllData::deviceTable[1].channels[0].volume), 0x02BC);
        QCOMPARE(int(AllData::deviceTable[1].channels[2].mute), 127);
        QCOMPARE(rec->nameChanges, QList<int>{1});
        QCOMPARE(rec->count(hex("f57f01")), 1);
        bool fullReadReported = false;
        for (const auto &change : qAsConst(rec->dataChanges))
            fullReadReported |= change.first == "RECV_DATA" && change.second.CTL == 52 && change.second.devIndex == 1;
        QVERIFY(fullReadReported);

        // Answered: the next read goes out.
        drv->send(5, 136, InA, 1);
        settle();
        QCOMPARE(rec->count(hex("fff20001")), 2);
    }

    void unansweredReadExpires()
    {
        ControlTiming t = fast();
        // With requestExpiryMs = 100, the second read made at once is held back. After waiting 150
        // ms, more than the 100 ms, the outstanding read has expired and a third request goes out.
        t.requestExpiryMs = 100;
        start(t);
        QCOMPARE(announce(1), 1);
        drv->send(5, 136, InA, 1);
        drv->send(5, 136, InA, 1);
        settle();
        QCOMPARE(rec->count(hex("fff20001")), 1);
        QTest::qWait(150);
        drv->send(5, 136, InA, 1);
        settle();
        QCOMPARE(rec->count(hex("fff20001")), 2);
    }

    void loadedDeviceConnectsWithoutRead()
    {
        start();
        QCOMPARE(announce(1), 1);
        // Because dataLoaded is set, the connect does not read the device. The accept comes first
        // and then the connect command. After the f1f0017f acknowledgement the session opens with
        // initdata 1, levels on and no fff2 read.
        AllData::deviceTable[1].dataLoaded = 1;
        {
            AllData::Lock lock;
            AllData::connectedDevice = entryOf(1);
        }
        rec->clear();
        drv->send(54, 1, InA, 1);
        settle();
        // Accept first, then the connect command.
        QCOMPARE(rec->requests.size(), 2);
        QCOMPARE(rec->requests.at(0).command(), hex("f17f01"));
        QCOMPARE(rec->requests.at(1).command(), hex("f07f002601"));
        drv->receive(deviceId(1), hex("f1f0017f"));
        settle();
        QVERIFY(AllData::connected);
        QCOMPARE(rec->initdata, 1);
        QCOMPARE(rec->count(hex("fff2")), 0);
        QCOMPARE(rec->count(hex("f57f01")), 1);
        QCOMPARE(rec->dspStates.last(), qMakePair(1, 2));

        // Disconnect acknowledged: session closed, levels cleared.
        drv->receive(deviceId(1), hex("f1f000"));
        settle();
        QVERIFY(!AllData::connected);
        QCOMPARE(rec->clearLevel, 1);
        QCOMPARE(rec->dspStates.last(), qMakePair(1, 1));
    }

    void fullReadFetchesFirOnlyForTheConnectedDevice()
    {
        start();
        QCOMPARE(announce(1), 1);
        QCOMPARE(announce(2), 2);
        // The session is opened without a full read, so each device's block below is the first
        // read it gets.
        connectTo(1, 1, false);
        for (int slot : {1, 2}) {
            // firCoeffPresent is set on channels[3] for both slots so that the two reads differ
            // only in which device they come from.
            AllData::deviceTable[slot].channels[3].firCoeffPresent = 1;
        }
        QByteArray block = readAllBlock();
        block[106 + 103] = char(0x05);   // OUT 1 custom coefficients
        rec->clear();

        // Device 2 is not the one being edited: nothing is fetched for it.
        drv->receive(deviceId(2), hex("f200") + block);
        // The 50 ms wait covers the 10 ms follow-up timer from fast(). So finding no ffd0 request
        // shows that none was scheduled for device 2, rather than that it had not fired yet.
        settle();
        QTest::qWait(50);
        settle();
        QCOMPARE(int(AllData::deviceTable[2].dataLoaded), 1);
        QCOMPARE(rec->count(hex("ffd0")), 0);
        QCOMPARE(rec->count(hex("fff2fe")), 0);

        // Only for the connected device does the read fetch OUT 1's coefficients with fff2fe0100.
        // It then sends the OUT 2 follow-up ffd0010101 once the follow-up timer runs out. The
        // follow-up is neither acknowledged nor numbered.
        drv->receive(deviceId(1), hex("f200") + block);
        settle();
        QCOMPARE(rec->count(hex("fff2fe0100")), 1);     // code 100 for OUT 1
        QTRY_COMPARE(rec->count(hex("ffd0010101")), 1); // follow-up for OUT 2
        const auto follow = rec->withCommand(hex("ffd0"));
        QVERIFY(!follow.first().pack.needAck);
        QCOMPARE(follow.first().pack.frame.at(3), char(0));
    }

    // --- heartbeat, watchdog, FIR guards -----------------------------------

    void heartbeatVisitsOnlineDevicesInTurn()
    {
        ControlTiming t = fast();
        // With a 30 ms heartbeat, slots 1 to 3 listed and slot 2 offline, the beats alternate 1,
        // 3, 1, 3. Each beat is the id, fa and the slot, sent to one target with acknowledgement.
        t.heartbeatIntervalMs = 30;
        start(t);
        for (int n = 1; n <= 3; ++n)
            QCOMPARE(announce(n), n);
        AllData::deviceOnline[2] = 0;
        rec->clear();
        QTRY_VERIFY(rec->count(hex("fa")) >= 4);
        const auto beats = rec->withCommand(hex("fa"));
        QCOMPARE(beats.at(0).payload(), deviceId(1) + hex("fa01"));
        QCOMPARE(beats.at(1).payload(), deviceId(3) + hex("fa03"));
        QCOMPARE(beats.at(2).payload(), deviceId(1) + hex("fa01"));
        QCOMPARE(beats.at(3).payload(), deviceId(3) + hex("fa03"));
        QVERIFY(beats.at(0).pack.needAck);
        QCOMPARE(beats.at(0).pack.targets.size(), 1);
    }

    void watchdogFiresWhenOnlyHeartbeatsArrive()
    {
        ControlTiming t = fast();
        // A watchdog of 400 ms is armed by an edit, CTL 2 on OUT 1. Level frames every 50 ms for
        // 600 ms, longer than the 400 ms limit, keep closeDetection at 0, so level traffic resets
        // the watchdog.
        t.watchdogMs = 400;
        start(t);
        QCOMPARE(announce(1), 1);
        connectTo(1, 1);
        drv->send(2, 0, Out1, 1);   // an edit arms the watchdog
        settle();
        QElapsedTimer clock;
        clock.start();
        // Levels keep it alive ...
        while (clock.elapsed() < 600) {
            drv->receive(deviceId(1), hex("f2f5010203040506"));
            QTest::qWait(50);
        }
        QCOMPARE(rec->closeDetection, 0);
        // ... heartbeat acknowledgements (data part FA ...) do not.
        clock.restart();
        // Heartbeat acknowledgements alone let the watchdog run out, so closeDetection becomes 1.
        // The lower bound of 250 ms shows that the report came when the timer ran out, not on the
        // first acknowledgement.
        while (rec->closeDetection == 0 && clock.elapsed() < 5000) {
            drv->receive(deviceId(1), hex("f1fa7f"));
            QTest::qWait(50);
        }
        QCOMPARE(rec->closeDetection, 1);
        QVERIFY(clock.elapsed() >= 250);
    }

    void firGuardReportsOnceAndStops_data()
    {
        // Frames are f1 fe n followed by 7e, which starts guard n, or 7f, which stops it. Guards 1
        // to 3 report, and two running guards still give only one report. A guard that is stopped,
        // guard 9, and a frame from another device, listed or not, give none.
        QTest::addColumn<int>("device");
        QTest::addColumn<QByteArray>("acks");
        QTest::addColumn<int>("reports");
        QTest::newRow("armed, expires") << 1 << hex("f1fe017e") << 1;
        QTest::newRow("two armed: one report") << 1 << hex("f1fe017e") + hex("f1fe027e") << 1;
        QTest::newRow("armed and stopped") << 1 << hex("f1fe037e") + hex("f1fe037f") << 0;
        QTest::newRow("guard 9") << 1 << hex("f1fe097e") << 0;
        QTest::newRow("another device") << 2 << hex("f1fe017e") << 0;
        QTest::newRow("unlisted device") << 9 << hex("f1fe017e") << 0;
    }
    void firGuardReportsOnceAndStops()
    {
        QFETCH(int, device);
        QFETCH(QByteArray, acks);
        QFETCH(int, reports);
        ControlTiming t = fast();
        t.firGuardMs = 100;
        start(t);
        QCOMPARE(announce(1), 1);
        QCOMPARE(announce(2), 2);
        connectTo(1, 1);
        // The acknowledgements are split into 4-byte frames. With firGuardMs = 100, the 500 ms
        // wait lets every armed guard run out, so the count shows reports, not timing.
        for (int k = 0; k < acks.size(); k += 4)
            drv->receive(deviceId(device), acks.mid(k, 4));
        settle();
        QTest::qWait(500);
        settle();
        QCOMPARE(rec->closeDetection, reports);
    }

    // A coefficient upload (F5 00, then F2 FE) is acknowledged by F1 F2 7F,
    // by its guard's F1 FE n 7E and 7F, or by both, in any order: the level
    // reports go on once. A later write is acknowledged as before.
    void uploadAcknowledgementsResumeTheLevelsOnce_data()
    {
        // Each row uploads once and gives the acknowledgement frames in order. levelsOn is the
        // number of times f57f01 must appear: 1 for any complete acknowledgement, and 0 when the
        // guard only started, only stopped, or belongs to device 2.
        QTest::addColumn<int>("from");
        QTest::addColumn<QByteArrayList>("acks");
        QTest::addColumn<int>("levelsOn");
        const QByteArray started = hex("f1fe017e"), stored = hex("f1fe017f"), written = hex("f1f27f");
        QTest::newRow("guard started and stopped") << 1 << QByteArrayList{started, stored} << 1;
        QTest::newRow("guard of OUT 2") << 1 << QByteArrayList{hex("f1fe027e"), hex("f1fe027f")} << 1;
        QTest::newRow("F1 F2 7F alone") << 1 << QByteArrayList{written} << 1;
        QTest::newRow("F1 F2 7F, then the guard") << 1 << QByteArrayList{written, started, stored} << 1;
        QTest::newRow("the guard, then F1 F2 7F") << 1 << QByteArrayList{started, stored, written} << 1;
        QTest::newRow("F1 F2 7F while the guard runs") << 1 << QByteArrayList{started, written, stored} << 1;
        QTest::newRow("two guards") << 1
                                    << QByteArrayList{started, hex("f1fe027e"), stored, hex("f1fe027f")} << 1;
        QTest::newRow("stopped twice") << 1 << QByteArrayList{started, stored, stored} << 1;
        QTest::newRow("stopped, never started") << 1 << QByteArrayList{stored} << 0;
        QTest::newRow("started only") << 1 << QByteArrayList{started} << 0;
        QTest::newRow("another device's guard") << 2 << QByteArrayList{started, stored} << 0;
    }
    void uploadAcknowledgementsResumeTheLevelsOnce()
    {
        QFETCH(int, from);
        QFETCH(QByteArrayList, acks);
        QFETCH(int, levelsOn);
        start();
        QCOMPARE(announce(1), 1);
        QCOMPARE(announce(2), 2);
        connectTo(1, 1);
        {
            AllData::Lock lock;
            // The upload needs coefficient and parameter bytes in AllData, so they are set under
            // the lock that the core reads them with.
            AllData::firCoeffBytes = QByteArray(1024, char(0x3c));
            AllData::firParamBytes = hex("030100000064 07d050");
        }
        // Each upload starts from a cleared recorder. It turns levels off (f50001) and then sends
        // the OUT 1 coefficients (f2fe0100) before the acknowledgements are given.
        auto uploadAndAcknowledge = [&](const QByteArrayList &answers, int device) {
            rec->clear();
            drv->send(Ctl::Levels, 0, InA, 1);
            drv->send(Ctl::Block, BlockKind::FirCoefficients, Out1, 1);
            settle();
            QCOMPARE(rec->count(hex("f50001")), 1);
            QCOMPARE(rec->count(hex("f2fe0100")), 1);
            for (const QByteArray &ack : answers)
                drv->receive(deviceId(device), ack);
            settle();
        };
        uploadAndAcknowledge(acks, from);
        // The f57f count equals the f57f01 count, so levels are resumed only for slot 1 and never
        // for another slot.
        QCOMPARE(rec->count(hex("f57f01")), levelsOn);
        QCOMPARE(rec->count(hex("f57f")), levelsOn);

        // The next write, a design, is acknowledged the ordinary way.
        rec->clear();
        // A FirRecord write on OUT 1 (f20c0100) acknowledged by f1f27f resumes levels once, as a
        // write outside an upload does.
        drv->send(Ctl::Block, BlockKind::FirRecord, Out1, 1);
        settle();
        QCOMPARE(rec->count(hex("f20c0100")), 1);
        drv->receive(deviceId(1), hex("f1f27f"));
        settle();
        QCOMPARE(rec->count(hex("f57f01")), 1);

        // A second upload is a window of its own.
        uploadAndAcknowledge({hex("f1fe017e"), hex("f1fe017f"), hex("f1f27f")}, 1);
        QCOMPARE(rec->count(hex("f57f01")), 1);
        uploadAndAcknowledge({hex("f1fe017e"), hex("f1fe017f")}, 1);
        QCOMPARE(rec->count(hex("f57f01")), 1);
    }

    // --- levels, names, records, coefficients -------------------------------

    void levelsAreStoredOnlyFromTheConnectedDevice()
    {
        start();
        QCOMPARE(announce(1), 1);
        QCOMPARE(announce(2), 2);
        connectTo(1, 1);
        rec->clear();
        // The six level bytes are stored in order, 0x11 to channels[0].level, 0x22 to [1], 0x33 to
        // [2] and 0x44 to [3], then 0x55 and 0x66 to level2 of channels[2] and [3]. One RECV_DATA
        // with CTL 60 is reported and nothing is sent back.
        drv->receive(deviceId(1), hex("f2f5112233445566"));
        settle();
        const ChannelRecord *ch = AllData::deviceTable[1].channels;
        QCOMPARE(ch[0].level, 0x11);
        QCOMPARE(ch[1].level, 0x22);
        QCOMPARE(ch[2].level, 0x33);
        QCOMPARE(ch[3].level, 0x44);
        QCOMPARE(ch[2].level2, 0x55);
        QCOMPARE(ch[3].level2, 0x66);
        QCOMPARE(rec->dataChanges.size(), 1);
        QCOMPARE(rec->dataChanges.first().second.CTL, qint16(60));
        QVERIFY(rec->requests.isEmpty());

        rec->clear();
        // Levels from device 2, listed but not connected, and from device 9 are not stored. Each
        // sender is told to stop with f500: the listed one with its slot 02, the unlisted one
        // without a slot, which gives 2 f500 requests in all.
        drv->receive(deviceId(2), hex("f2f5aaaaaaaaaaaa"));
        drv->receive(deviceId(9), hex("f2f5bbbbbbbbbbbb"));
        settle();
        QCOMPARE(ch[0].level, 0x11);
        QVERIFY(rec->dataChanges.isEmpty());
        QCOMPARE(rec->count(hex("f50002")), 1);   // listed: with its slot
        QCOMPARE(rec->count(hex("f500")), 2);
    }

    void nameReplyUsesTheListedSlot()
    {
        start();
        QCOMPARE(announce(1), 1);
        QCOMPARE(announce(2), 2);
        AllData::deviceTable[2].dataLoaded = 1;
        // Device 2 claims slot 1: its own listed slot is used.
        drv->receive(deviceId(2), hex("fb0100") + QByteArray("Amp"));
        settle();
        QCOMPARE(AllData::deviceTable[2].deviceName, QString("Amp"));
        QCOMPARE(AllData::deviceTable[1].deviceName, QString());
        QCOMPARE(rec->nameChanges, QList<int>{2});
        QCOMPARE(int(AllData::deviceTable[2].dataLoaded), 0);
        // Empty name: the old one stays. Unlisted sender: ignored.
        drv->receive(deviceId(2), hex("fb0200"));
        drv->receive(deviceId(9), hex("fb0100") + QByteArray("Evil"));
        settle();
        QCOMPARE(AllData::deviceTable[2].deviceName, QString("Amp"));
        QCOMPARE(AllData::deviceTable[1].deviceName, QString());
        QCOMPARE(rec->nameChanges, QList<int>{2});
    }

    void nameListIsStoredWhole()
    {
        start();
        QCOMPARE(announce(1), 1);
        connectTo(1, 1);
        // Each entry is a length byte followed by the text: k = 1 gives 02 'N' '1'. The 50 entries
        // are stored under keys 1 to 50.
        QByteArray names = hex("d5");
        for (int k = 1; k <= 50; ++k) {
            const QByteArray text = QString("N%1").arg(k).toUtf8();
            names += char(text.size()) + text;
        }
        drv->receive(deviceId(1), names);
        settle();
        const QHash<int, QString> &stored = AllData::deviceTable[1].extraHash;
        QCOMPARE(stored.size(), 50);
        QCOMPARE(stored.value(1), QString("N1"));
        QCOMPARE(stored.value(50), QString("N50"));
    }

    void recordsFollowOnlyTheirSynchronisation()
    {
        start();
        QCOMPARE(announce(1), 1);   // the link host
        QCOMPARE(announce(2), 2);   // the device being synchronised
        connectTo(1, 1);
        // syncDevice names the device that records are forwarded to. Device 1, the connected host,
        // is the only source taken.
        AllData::syncDevice = 2;
        rec->clear();
        const QByteArray record = hex("f2f30101aabbcc");

        // Nobody asked for records yet.
        drv->receive(deviceId(1), record);
        settle();
        QVERIFY(rec->requests.isEmpty());

        // CTL 102 with refer 1 asks the host with fff2f30101. After that, the host's record is
        // forwarded to device 2 unchanged, as deviceId(2) + record, and acknowledged. The same
        // record from device 2 or device 9 is not forwarded.
        drv->send(102, 1, InA, 1);
        settle();
        QCOMPARE(rec->count(hex("fff2f30101")), 1);
        drv->receive(deviceId(1), record);
        drv->receive(deviceId(2), record);   // not the host
        drv->receive(deviceId(9), record);   // not listed
        settle();
        const auto forwarded = rec->withCommand(hex("f2f3"));
        QCOMPARE(forwarded.size(), 1);
        QCOMPARE(forwarded.first().payload(), deviceId(2) + record);
        QVERIFY(forwarded.first().pack.needAck);

        // CTL 54 refer 1 ends it once the host has answered it.
        drv->send(54, 1, InA, 1);
        settle();
        drv->receive(deviceId(1), record);   // still before the answer
        drv->receive(deviceId(1), hex("f1f0017f"));
        drv->receive(deviceId(1), record);
        settle();
        QCOMPARE(rec->withCommand(hex("f2f3")).size(), 2);
    }

    void recordWindowTimesOut()
    {
        ControlTiming t = fast();
        // CTL 104 opens a record window of 100 ms. After waiting 250 ms the host's record finds it
        // closed and is not forwarded.
        t.recordWindowMs = 100;
        start(t);
        QCOMPARE(announce(1), 1);
        QCOMPARE(announce(2), 2);
        connectTo(1, 1);
        AllData::syncDevice = 2;
        drv->send(104, 0, InA, 1);
        settle();
        QTest::qWait(250);
        rec->clear();
        drv->receive(deviceId(1), hex("f2f3da01"));
        settle();
        QVERIFY(rec->requests.isEmpty());
    }

    void archiveExportKeepsOnlyTheAskedDevice()
    {
        start();
        QCOMPARE(announce(1), 1);
        QCOMPARE(announce(2), 2);
        connectTo(1, 1);
        const QString path = workDir->path() + "/export.lw";
        // openTruncate hands back a file the test owns. It is set as archiveFile under the lock
        // and cleared the same way before close and delete, so the core no longer holds it when it
        // is freed.
        QFile *file = AllData::openTruncate(path);
        QVERIFY(file);
        {
            AllData::Lock lock;
            AllData::archiveFile = file;
        }
        // syncDevice = 2 would forward records if the export were treated as a synchronisation.
        // The single check that no f2f3 request was sent covers that.
        AllData::syncDevice = 2;   // left over from an earlier synchronisation
        AllData::archiveExporting = true;
        drv->send(102, 3, InA, 1);
        settle();
        // Only frames from the connected device are written to the file, one after another, with
        // nothing added. Device 2's frame is skipped, and the late frame after archiveExporting is
        // cleared is neither written nor forwarded. So the file is exactly f2f30103aa followed by
        // f2f3fe0300.
        drv->receive(deviceId(1), hex("f2f30103aa"));
        drv->receive(deviceId(2), hex("f2f30103bb"));
        drv->receive(deviceId(1), hex("f2f3fe0300"));
        settle();
        AllData::archiveExporting = false;
        // A late answer after the export ended is not a synchronisation.
        drv->receive(deviceId(1), hex("f2f3da0108"));
        settle();
        {
            AllData::Lock lock;
            AllData::archiveFile = nullptr;
        }
        file->close();
        delete file;
        QFile check(path);
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll(), hex("f2f30103aaf2f3fe0300"));
        QCOMPARE(rec->count(hex("f2f3")), 0);
    }

    void rawCoefficientsStayInsideTheArrays()
    {
        start();
        QCOMPARE(announce(1), 1);
        QCOMPARE(announce(2), 2);
        connectTo(1, 1);
        ChannelRecord &out1 = AllData::deviceTable[1].channels[2];
        // 0x5A is a marker in firBypass, which the check below reads again: if it were
        // overwritten, a copy would have gone past the coefficient array.
        out1.firBypass = 0x5A;
        // 700 announced, 700 present: 600 copied.
        QByteArray many = hex("f2d00100") + hex("02bc");
        for (int k = 0; k < 700; ++k)
            many += hex("3f800000");
        drv->receive(deviceId(1), many);
        // 10 announced, 2 present: 2 copied.
        QByteArray few = hex("f2d00101000a") + hex("3f8000003f800000");
        drv->receive(deviceId(1), few);
        // From another device: nothing.
        drv->receive(deviceId(2), hex("f2d00101000a") + QByteArray(40, char(0x11)));
        settle();
        float one;
        const QByteArray raw = hex("3f800000");
        // The expected float is built by memcpy from the same four bytes. So the check holds for a
        // byte-for-byte copy whatever the host's byte order.
        std::memcpy(&one, raw.constData(), 4);
        QCOMPARE(out1.firCoeffs[0], one);
        QCOMPARE(out1.firCoeffs[599], one);
        QCOMPARE(int(out1.firBypass), 0x5A);
        const ChannelRecord &out2 = AllData::deviceTable[1].channels[3];
        QCOMPARE(out2.firCoeffs[1], one);
        // Two coefficients were present for OUT 2, so index 2 stays at 0. Device 2's 40 bytes
        // changed nothing in slot 1.
        QCOMPARE(out2.firCoeffs[2], 0.0f);
    }

    void decodedCoefficientsNeedEveryByte()
    {
        start();
        QCOMPARE(announce(1), 1);
        connectTo(1, 1);
        rec->clear();
        // The count is 0x0100 = 256. Each coefficient is four bytes read as a big-endian IEEE
        // float, so 40000000 becomes 2.0f. The full reply is 256 × 4 = 1024 coefficient bytes, the
        // size customFirBytes[0] ends up with.
        QByteArray reply = hex("f2fe01000100");   // OUT 1, 256 coefficients
        for (int k = 0; k < 256; ++k)
            reply += hex("40000000");
        // A reply 4 bytes short stores the count, 256, but leaves firCoeffs[0] at 0 and sends no
        // initdata: the values are taken only when every byte is there.
        drv->receive(deviceId(1), reply.left(reply.size() - 4));   // one short
        settle();
        QCOMPARE(int(AllData::deviceTable[1].channels[2].firCoeffCount), 256);
        QCOMPARE(AllData::deviceTable[1].channels[2].firCoeffs[0], 0.0f);
        QCOMPARE(rec->initdata, 0);
        drv->receive(deviceId(1), reply);
        settle();
        QCOMPARE(AllData::deviceTable[1].channels[2].firCoeffs[255], 2.0f);
        QCOMPARE(AllData::customFirBytes[0].size(), 1024);
        QCOMPARE(rec->initdata, 1);
        // Count outside 256..512: only the count.
        drv->receive(deviceId(1), hex("f2fe010100c8"));
        settle();
        QCOMPARE(int(AllData::deviceTable[1].channels[3].firCoeffCount), 200);
        QCOMPARE(rec->initdata, 1);
    }

    void unknownSenderChangesNothing_data()
    {
        // Each row is a frame of a kind that a listed device would act on. Here it comes from
        // deviceId(9), which is never listed.
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("connect ack") << hex("f1f0017f");
        QTest::newRow("disconnect ack") << hex("f1f000");
        QTest::newRow("handshake ack") << hex("f1e57f");
        QTest::newRow("read-all ack") << hex("f1007f");
        QTest::newRow("import ack") << hex("f1f37f");
        QTest::newRow("import failed") << hex("f1f300");
        QTest::newRow("FIR guard") << hex("f1fe017e");
        QTest::newRow("record") << hex("f2f30101aa");
        QTest::newRow("full read") << hex("f200") + readAllBlock();
        QTest::newRow("PEQ block") << hex("f2040000") + QByteArray(35, char(1));
        QTest::newRow("coefficients") << hex("f2fe01000100") + QByteArray(1024, char(1));
        QTest::newRow("name") << hex("fb0100") + QByteArray("X");
        QTest::newRow("notification") << hex("e4");
        QByteArray names = hex("d5");
        for (int k = 0; k < 50; ++k)
            names += hex("0141");
        QTest::newRow("name list") << names;
    }
    void unknownSenderChangesNothing()
    {
        QFETCH(QByteArray, payload);
        ControlTiming t = fast();
        // The 50 ms guard and the 100 ms wait below let any guard the frame armed run out. The
        // open record window with syncDevice = 1 means a record would be forwarded if it were
        // accepted.
        t.firGuardMs = 50;
        start(t);
        QCOMPARE(announce(1), 1);
        connectTo(1, 1);
        drv->send(104, 0, InA, 1);   // a record window is open for device 1
        settle();
        AllData::syncDevice = 1;
        // A raw byte image of the four channel records catches a change to any field, not only the
        // fields the rows name.
        const QByteArray before = QByteArray(reinterpret_cast<const char *>(&AllData::deviceTable[1].channels[0]),
                                             sizeof(ChannelRecord) * 4);
        const QString name = AllData::deviceTable[1].deviceName;
        rec->clear();
        drv->receive(deviceId(9), payload);
        settle();
        QTest::qWait(100);
        settle();
        // Each check is a state that a frame from a listed device could change: session, slot,
        // list, load flag, name, name list, requests, reports, guard report, found states,
        // tooltips and level clearing.
        QVERIFY(AllData::connected);
        QCOMPARE(int(AllData::currentDevice), 1);
        QCOMPARE(listSize(), 1);
        QCOMPARE(int(AllData::deviceTable[1].dataLoaded), 1);
        QCOMPARE(AllData::deviceTable[1].deviceName, name);
        QVERIFY(AllData::deviceTable[1].extraHash.isEmpty());
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(&AllData::deviceTable[1].channels[0]),
                            sizeof(ChannelRecord) * 4), before);
        QVERIFY(rec->requests.isEmpty());
        QVERIFY(rec->dataChanges.isEmpty());
        QCOMPARE(rec->initdata, 0);
        QCOMPARE(rec->closeDetection, 0);
        QVERIFY(rec->dspStates.isEmpty());
        QVERIFY(rec->tooltips.isEmpty());
        QCOMPARE(rec->clearLevel, 0);
    }

    void shortPayloadsAreDropped_data()
    {
        // Each row is too short or out of range for its kind. "PEQ bad channel" carries 80 bytes
        // but names channel 07. "coefficients of an input" is full length but names channel 00.
        // "full read" has 120 bytes against the 500 the full read needs. The name lists announce
        // lengths the bytes do not reach or hold fewer entries than 50.
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("id cut") << QByteArray();
        QTest::newRow("acknowledgement") << hex("f1");
        QTest::newRow("ack status") << hex("f1f0");
        QTest::newRow("connect ack") << hex("f1f001");
        QTest::newRow("FIR guard") << hex("f1fe01");
        QTest::newRow("data reply") << hex("f2");
        QTest::newRow("record") << hex("f2f2");
        QTest::newRow("levels") << hex("f2f5010203");
        QTest::newRow("PEQ channel") << hex("f20400");
        QTest::newRow("PEQ bands") << hex("f2040000") + QByteArray(34, char(1));
        QTest::newRow("PEQ bad channel") << hex("f2040700") + QByteArray(80, char(1));
        QTest::newRow("raw coefficients") << hex("f2d00100");
        QTest::newRow("coefficients") << hex("f2fe0100");
        QTest::newRow("coefficients of an input") << hex("f2fe00000100") + QByteArray(1024, char(1));
        QTest::newRow("full read") << hex("f200") + QByteArray(120, char(1));
        QTest::newRow("name") << hex("fb");
        QTest::newRow("name list") << hex("d50341");
        QTest::newRow("name list, few") << hex("d5014101420143");
    }
    void shortPayloadsAreDropped()
    {
        QFETCH(QByteArray, payload);
        start();
        QCOMPARE(announce(1), 1);
        connectTo(1, 1);
        const QByteArray before = QByteArray(reinterpret_cast<const char *>(&AllData::deviceTable[1].channels[0]),
                                             sizeof(ChannelRecord) * 4);
        rec->clear();
        // An empty row stands for a payload cut inside the device id.
        if (payload.isEmpty())
            drv->receive(deviceId(1).left(7), QByteArray());
        else
            drv->receive(deviceId(1), payload);
        settle();
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(&AllData::deviceTable[1].channels[0]),
                            sizeof(ChannelRecord) * 4), before);
        QVERIFY(AllData::deviceTable[1].extraHash.isEmpty());
        QCOMPARE(rec->initdata, 0);
        QVERIFY(rec->dataChanges.isEmpty());
        QVERIFY(rec->requests.isEmpty());
        // A dropped frame also leaves the session open.
        QVERIFY(AllData::connected);
    }

    // --- send path ------------------------------------------------------------

    void gateWhileNotConnected_data()
    {
        QTest::addColumn<int>("ctl");
        QTest::addColumn<int>("refer");
        QTest::addColumn<bool>("sent");
        // While no session is open, the volume edit and the channel block are held back. The link
        // block, the device read, the name and the handshake are still sent.
        QTest::newRow("volume") << 2 << 0 << false;
        QTest::newRow("link block") << 5 << 249 << true;
        QTest::newRow("channel block") << 5 << 61 << false;
        QTest::newRow("read device") << 5 << 136 << true;
        QTest::newRow("name") << 101 << 1 << true;
        QTest::newRow("handshake") << 107 << 0 << true;
    }
    void gateWhileNotConnected()
    {
        QFETCH(int, ctl);
        QFETCH(int, refer);
        QFETCH(bool, sent);
        start();
        QCOMPARE(announce(1), 1);
        {
            AllData::Lock lock;
            AllData::connectedDevice = entryOf(1);
            // The link block needs the device in a link.
            AllData::deviceTable.linkGroups[0].members = {1};
        }
        AllData::currentDevice = 1;
        rec->clear();
        // The connected flag stays false here because the handshake is never acknowledged; only
        // connectedDevice and currentDevice are set.
        drv->send(ctl, refer, Out1, 1);
        settle();
        QCOMPARE(!rec->requests.isEmpty(), sent);
    }

    // Several message codes share one device command: the code and sub-kind
    // the encoder is handed.
    void messageCodesMapToDeviceCommands_data()
    {
        // Where sub is not a Ctl code, it equals the refer passed in, as in the compressor, gate
        // and preset rows.
        QTest::addColumn<int>("ctl");
        QTest::addColumn<int>("refer");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("sub");
        QTest::newRow("EQ pass") << int(Ctl::EqPass) << 0 << int(Ctl::Band) << int(Ctl::EqPass);
        QTest::newRow("band values") << int(Ctl::Band) << 4 << int(Ctl::Band) << int(Ctl::Band);
        QTest::newRow("band type, as band values") << int(Ctl::BandType) << 4 << int(Ctl::Band) << int(Ctl::Band);
        QTest::newRow("band switch") << int(Ctl::BandSwitch) << 4 << int(Ctl::Band) << int(Ctl::BandSwitch);
        QTest::newRow("EQ reset") << int(Ctl::EqReset) << 0 << int(Ctl::EqReset) << int(Ctl::Band);
        QTest::newRow("low cut frequency") << int(Ctl::LowCutFreq) << 0 << int(Ctl::Band) << int(Ctl::LowCutFreq);
        QTest::newRow("high cut frequency") << int(Ctl::HighCutFreq) << 0 << int(Ctl::Band) << int(Ctl::HighCutFreq);
        QTest::newRow("low cut type") << int(Ctl::LowCutType) << 0 << int(Ctl::Band) << int(Ctl::LowCutType);
        QTest::newRow("high cut type") << int(Ctl::HighCutType) << 0 << int(Ctl::Band) << int(Ctl::HighCutType);
        QTest::newRow("compressor switch") << int(Ctl::CompressorSwitch) << 5 << int(Ctl::Compressor) << 5;
        QTest::newRow("compressor") << int(Ctl::Compressor) << 2 << int(Ctl::Compressor) << 2;
        QTest::newRow("gate switch") << int(Ctl::GateSwitch) << 0 << int(Ctl::Gate) << 0;
        QTest::newRow("preset store") << int(Ctl::PresetStore) << 3 << int(Ctl::Preset) << 3;
        QTest::newRow("preset recall") << int(Ctl::PresetRecall) << 8 << int(Ctl::Preset) << 8;
        QTest::newRow("device name") << int(Ctl::DeviceName) << 2 << int(Ctl::DeviceName) << 2;
        QTest::newRow("volume") << int(Ctl::Volume) << 0 << int(Ctl::Volume) << 0;
        QTest::newRow("connect") << int(Ctl::Connect) << 1 << int(Ctl::Connect) << 1;
    }
    void messageCodesMapToDeviceCommands()
    {
        QFETCH(int, ctl);
        QFETCH(int, refer);
        QFETCH(int, code);
        QFETCH(int, sub);
        // encodingFor is static, so these rows need no core and the test function never calls
        // start().
        const ControlCore::CommandEncoding encoding = ControlCore::encodingFor(ctl, refer);
        QCOMPARE(encoding.code, code);
        QCOMPARE(encoding.sub, sub);
    }

    void editsGoToTheConnectedDevice()
    {
        start();
        QCOMPARE(announce(1), 1);
        connectTo(1, 1);
        AllData::deviceTable[1].channels[2].volume = 700;
        AllData::deviceTable[1].channels[2].mute = 127;
        rec->clear();

        // The edit carries 700 in its last two bytes, 02 bc, high byte first. It goes to the
        // connected device's port and id, asks for acknowledgement and has no group targets.
        drv->send(2, 0, Out1, 1);
        settle();
        QCOMPARE(rec->requests.size(), 1);
        const auto &r = rec->requests.first();
        QCOMPARE(r.payload(), deviceId(1) + hex("01010002bc"));
        QCOMPARE(r.type.portType, QString("SERIAL_PORT"));
        QCOMPARE(r.type.address, QString("/dev/pts/test"));
        QCOMPARE(r.type.devId, deviceId(1));
        QVERIFY(r.pack.needAck);
        QVERIFY(r.pack.targets.isEmpty());

        // Mute from a strip: echoed to the window first, then sent.
        rec->clear();
        // With "SEND_UI_MON" the edit is echoed to the window as RECV_DATA before it is sent. Its
        // command ends in 7f, the 127 set in channels[2].mute.
        drv->send(3, 0, Out1, 1, "SEND_UI_MON");
        settle();
        QCOMPARE(rec->dataChanges.size(), 1);
        QCOMPARE(rec->dataChanges.first().first, QString("RECV_DATA"));
        QCOMPARE(rec->requests.size(), 1);
        QCOMPARE(rec->requests.first().command(), hex("0201007f"));

        // Received values are passed on, never sent.
        rec->clear();
        // A message marked "RECV_DATA" came from the device, so it is only reported and never sent
        // back.
        drv->send(2, 0, Out1, 1, "RECV_DATA");
        settle();
        QVERIFY(rec->requests.isEmpty());
        QCOMPARE(rec->dataChanges.size(), 1);

        // Band type and band values share one request shape.
        rec->clear();
        drv->send(26, 2, Out1, 1);
        drv->send(31, 2, Out1, 1);
        settle();
        QCOMPARE(rec->requests.size(), 2);
        QCOMPARE(rec->requests.at(0).command(), rec->requests.at(1).command());

        // Levels on/off go raw to the connected device.
        rec->clear();
        // CTL 60 with refer 0x7F becomes f57f followed by the connected slot, 01.
        drv->send(60, 0x7F, InA, 1);
        settle();
        QCOMPARE(rec->requests.size(), 1);
        QCOMPARE(rec->requests.first().command(), hex("f57f01"));

        // Join a device link: E2 without slot byte.
        AllData::deviceTable[1].linkAddress = 4;
        rec->clear();
        drv->send(67, 1, InA, 1);
        settle();
        QCOMPARE(rec->requests.size(), 1);
        QCOMPARE(rec->requests.first().command(), hex("e27f04"));
    }

    void twentiethLinkSendsGroupFrames()
    {
        start();
        for (int n = 1; n <= 3; ++n)
            QCOMPARE(announce(n), n);
        connectTo(1, 1);
        {
            AllData::Lock lock;
            // Group index 19 is addressed as 20 in the first byte of the frame, followed by eleven
            // FF bytes, in place of a device id. Index 4 gives 5 in the same way in
            // linkBlockNeedsALink.
            AllData::deviceTable.linkGroups[19].members = {1, 2, 3};
        }
        // Member 3 is offline, so ackIds lists only devices 1 and 2: acknowledgements are expected
        // from online members only. groupSend is false again once the send is finished.
        AllData::deviceOnline[3] = 0;
        rec->clear();
        drv->send(2, 0, Out1, 1);
        settle();
        QCOMPARE(rec->requests.size(), 1);
        const auto &r = rec->requests.first();
        QCOMPARE(r.payload().left(12), char(20) + QByteArray(11, char(0xFF)));
        QCOMPARE(r.type.ackIds, (QList<QByteArray>{deviceId(1), deviceId(2)}));
        QVERIFY(!AllData::groupSend);
        // The copy reached the other members' images too.
        QCOMPARE(rec->dataChanges.size(), 2);
    }

    // The link block is addressed to the host's link group: for a device in
    // no link there is no group to send it to, and it must not go out with
    // the address the last linked edit left behind.
    void linkBlockNeedsALink()
    {
        start();
        for (int n = 1; n <= 3; ++n)
            QCOMPARE(announce(n), n);
        connectTo(1, 1);
        {
            AllData::Lock lock;
            AllData::deviceTable.linkGroups[4].members = {1, 2};
        }
        rec->clear();
        // An edit from device 1 in group index 4 goes out addressed to 5.
        drv->send(2, 0, Out1, 1);
        settle();
        QCOMPARE(rec->requests.size(), 1);
        QCOMPARE(rec->requests.first().payload().left(12), char(5) + QByteArray(11, char(0xFF)));

        rec->clear();
        // CTL 5 with refer 249 for device 3, which is in no group, sends nothing, even though the
        // last edit left group 5 addressing behind. For device 1 it goes to 5 again.
        drv->send(5, 249, InA, 3);
        settle();
        QVERIFY(rec->requests.isEmpty());

        drv->send(5, 249, InA, 1);
        settle();
        QCOMPARE(rec->requests.size(), 1);
        QCOMPARE(rec->requests.first().payload().left(12), char(5) + QByteArray(11, char(0xFF)));
    }

    // --- link propagation ------------------------------------------------------

    void channelLinkPropagation_data()
    {
        // reports counts the extra RECV_DATA messages for the linked channel. CTL 60 (levels) and
        // 61 (channel copy) give none. A code outside the table is still reported for the linked
        // channel, but it copies no value.
        QTest::addColumn<int>("ctl");
        QTest::addColumn<int>("refer");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<int>("reports");
        QTest::newRow("delay") << 43 << 0 << "delay" << true << 1;
        QTest::newRow("volume") << 2 << 0 << "volume" << true << 1;
        QTest::newRow("aux03") << 4 << 0 << "aux03" << true << 1;
        QTest::newRow("compressor values") << 40 << 1 << "compThreshold" << true << 1;
        QTest::newRow("compressor values keep the switch") << 40 << 1 << "compOn" << false << 1;
        QTest::newRow("gate values carry the switch") << 42 << 1 << "gateOn" << true << 1;
        QTest::newRow("band gain") << 26 << 3 << "bandGain3" << true << 1;
        QTest::newRow("band 3 only") << 26 << 3 << "bandGain12" << false << 1;
        QTest::newRow("all bands") << 32 << 0 << "bandGain12" << true << 1;
        QTest::newRow("all bands keep switches") << 32 << 0 << "bandOn3" << false << 1;
        QTest::newRow("levels") << 60 << 0 << "volume" << false << 0;
        QTest::newRow("channel copy") << 61 << 0 << "lowCutFreq" << false << 0;
        QTest::newRow("unlisted code") << 100 << 0 << "volume" << false << 1;
    }
    void channelLinkPropagation()
    {
        QFETCH(int, ctl);
        QFETCH(int, refer);
        QFETCH(QString, field);
        QFETCH(bool, copied);
        QFETCH(int, reports);
        start();
        // The session is set directly with no handshake. Propagation only needs connected and
        // currentDevice.
        AllData::connected = true;
        AllData::currentDevice = 1;
        DeviceRecord &d = AllData::deviceTable[1];
        // Channel linkGroup n uses channelLinks[n - 1]: group 1 here reads channelLinks[0], and
        // group 2 in deviceLinkFollowsChannelLinksOfMembers reads channelLinks[1].
        d.channels[0].linkGroup = 1;
        d.channels[1].linkGroup = 1;
        d.channelLinks[0] = {StrDevCH{0, InA}, StrDevCH{0, InB}};
        // The value 77 is written only on InA, so a 77 on InB can only come from the copy.
        setField(d.channels[0], field, 77);
        MessageCtl msg;
        msg.CTL = qint16(ctl);
        msg.refer = refer;
        msg.chType = InA;
        msg.devIndex = 1;
        drv->message("RECV_DATA", msg);
        settle();
        QCOMPARE(getField(d.channels[1], field) == 77, copied);
        QCOMPARE(rec->dataChanges.size(), reports + 1);   // plus the message itself
        // The report for the linked channel comes before the message itself.
        if (reports)
            QCOMPARE(rec->dataChanges.first().second.chType, InB);
    }

    void deviceLinkPropagation_data()
    {
        // In mode 0 every category follows and the category bytes are ignored, so those rows pass
        // an empty array. In mode 1 the category byte decides which codes and channels follow; for
        // example 07 lets an output band gain follow but not an input band or a volume.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("categories");
        QTest::addColumn<int>("ctl");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("follows");
        QTest::addColumn<bool>("copied");

        const QByteArray none;
        QTest::newRow("all: volume") << 0 << none << 2 << 2 << "volume" << true << true;
        QTest::newRow("all: compressor switch") << 0 << none << 40 << 2 << "compOn" << true << true;
        QTest::newRow("all: gate keeps the switch") << 0 << none << 42 << 0 << "gateOn" << true << false;
        QTest::newRow("all: gate values") << 0 << none << 42 << 0 << "gateThreshold" << true << true;
        QTest::newRow("all: code 48 never") << 0 << none << 48 << 2 << "aux09" << false << false;
        QTest::newRow("all: channel copy block") << 0 << none << 61 << 2 << "lowCutFreq" << true << true;
        QTest::newRow("all: aux03 never") << 0 << none << 4 << 0 << "aux03" << false << false;
        QTest::newRow("PEQ out: out band") << 1 << hex("07") << 26 << 2 << "bandGain3" << true << true;
        QTest::newRow("PEQ out: in band") << 1 << hex("07") << 26 << 0 << "bandGain3" << false << false;
        QTest::newRow("PEQ out: volume") << 1 << hex("07") << 2 << 2 << "volume" << false << false;
        QTest::newRow("Vol out: volume") << 1 << hex("08") << 2 << 2 << "volume" << true << true;
        QTest::newRow("Vol out: code 48") << 1 << hex("08") << 48 << 2 << "aux09" << true << true;
        QTest::newRow("Vol in: volume") << 1 << hex("01") << 2 << 0 << "volume" << true << true;
        QTest::newRow("Vol in: output volume") << 1 << hex("01") << 2 << 2 << "volume" << false << false;
        QTest::newRow("source: input") << 1 << hex("04") << 90 << 0 << "inputSource" << true << true;
        QTest::newRow("source: output") << 1 << hex("04") << 90 << 2 << "inputSource" << false << false;
        QTest::newRow("compressor: output") << 1 << hex("0a") << 40 << 2 << "compThreshold" << true << true;
        QTest::newRow("compressor: input") << 1 << hex("0a") << 40 << 0 << "compThreshold" << false << false;
        QTest::newRow("mute in") << 1 << hex("06") << 3 << 0 << "mute" << true << true;
        QTest::newRow("delay out") << 1 << hex("09") << 43 << 3 << "delay" << true << true;
    }
    void deviceLinkPropagation()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, categories);
        QFETCH(int, ctl);
        QFETCH(int, channel);
        QFETCH(QString, field);
        QFETCH(bool, follows);
        QFETCH(bool, copied);
        start();
        AllData::connected = true;
        AllData::currentDevice = 1;
        {
            AllData::Lock lock;
            AllData::deviceTable.linkGroups[0].members = {1, 2, 3};
            AllData::deviceTable.linkGroups[0].categories = categories;
        }
        // The mode is kept per group in linkGroupMode and is set outside the lock, as in the rest
        // of the test.
        AllData::linkGroupMode[0] = mode;
        setField(AllData::deviceTable[1].channels[channel], field, 77);
        MessageCtl msg;
        msg.CTL = qint16(ctl);
        msg.refer = 3;
        // channelToTypeNum gives the channel id for the row's index, so the message names the same
        // channel the field was set on.
        msg.chType = channelToTypeNum(channel);
        msg.devIndex = 1;
        drv->message("RECV_DATA", msg);
        settle();
        // IsLink is asked about group index 0 directly. Its answer, the copies to members 2 and 3,
        // and the report count (3 when the edit follows, 1 otherwise) are checked together.
        QCOMPARE(core->IsLink(msg, 0), follows);
        for (int m : {2, 3})
            QCOMPARE(getField(AllData::deviceTable[m].channels[channel], field) == 77, copied);
        QCOMPARE(rec->dataChanges.size(), follows ? 3 : 1);
        if (follows) {
            // The members are reported in list order, device 2 and then device 3, both before the
            // message itself.
            QCOMPARE(rec->dataChanges.at(0).second.devIndex, 2);
            QCOMPARE(rec->dataChanges.at(1).second.devIndex, 3);
        }
    }

    void otherChannelsAreNotPropagated_data()
    {
        // The rows are channel ids outside the four the record pairs with its channels: another
        // module, an index beyond the record, and an unknown type.
        QTest::addColumn<TypeNumCH>("channel");
        QTest::newRow("module 0x0A") << TypeNumCH{0x0A, 0x00};
        QTest::newRow("beyond the record") << TypeNumCH{0xA3, 0x05};
        QTest::newRow("unknown type") << TypeNumCH{0x07, 0x00};
    }
    void otherChannelsAreNotPropagated()
    {
        QFETCH(TypeNumCH, channel);
        start();
        AllData::connected = true;
        AllData::currentDevice = 1;
        {
            AllData::Lock lock;
            AllData::deviceTable.linkGroups[0].members = {1, 2};   // mode 0: volume follows
        }
        // Every channel slot of device 1 has volume 650 and is in channel link group 1. So a copy
        // to any slot of device 2 would show up as something other than 0.
        for (int c = 0; c < DeviceLimits::ChannelSlots; ++c) {
            AllData::deviceTable[1].channels[c].linkGroup = 1;
            AllData::deviceTable[1].channels[c].volume = 650;
        }
        AllData::deviceTable[1].channelLinks[0] = {StrDevCH{0, channel}, StrDevCH{0, InA}};
        MessageCtl msg;
        msg.CTL = 2;
        msg.chType = channel;
        msg.devIndex = 1;
        drv->message("RECV_DATA", msg);
        settle();
        // In mode 0 the group still follows a volume edit, yet nothing is copied and only the
        // message is reported, because the channel cannot be placed in the record.
        QVERIFY(core->IsLink(msg, 0));
        for (int c = 0; c < DeviceLimits::ChannelSlots; ++c)
            QCOMPARE(int(AllData::deviceTable[2].channels[c].volume), 0);
        QCOMPARE(rec->dataChanges.size(), 1);   // the message itself only
    }

    void deviceLinkFollowsChannelLinksOfMembers()
    {
        start();
        AllData::connected = true;
        AllData::currentDevice = 1;
        {
            AllData::Lock lock;
            AllData::deviceTable.linkGroups[0].members = {1, 2};
        }
        DeviceRecord &d2 = AllData::deviceTable[2];
        // Device 2 links its own OUT 1 and OUT 2, while device 1 has no channel link. The edit
        // reaches device 2's OUT 1 through the device link, and OUT 2 through device 2's own
        // channel link. Device 4 is in no group here and stays at 0.
        d2.channels[2].linkGroup = 2;
        d2.channels[3].linkGroup = 2;
        d2.channelLinks[1] = {StrDevCH{0, Out1}, StrDevCH{0, Out2}};
        AllData::deviceTable[1].channels[2].volume = 650;
        MessageCtl msg;
        msg.CTL = 2;
        msg.chType = Out1;
        msg.devIndex = 1;
        drv->message("RECV_DATA", msg);
        settle();
        QCOMPARE(int(d2.channels[2].volume), 650);
        QCOMPARE(int(d2.channels[3].volume), 650);
        QCOMPARE(int(AllData::deviceTable[4].channels[2].volume), 0);
        // Device 2's OUT 2, device 2, then the message itself.
        QCOMPARE(rec->dataChanges.size(), 3);
        QCOMPARE(rec->dataChanges.at(0).second.chType, Out2);
        QCOMPARE(rec->dataChanges.at(0).second.devIndex, 1);
        QCOMPARE(rec->dataChanges.at(1).second.devIndex, 2);

        // The only member of its group, or a group beyond 19: nothing follows.
        AllData::deviceTable[1].channels[2].volume = 600;
        for (int g : {0, 20}) {
            rec->clear();
            {
                AllData::Lock lock;
                AllData::deviceTable.linkGroups[0].members = {1};
                AllData::deviceTable.linkGroups[20].members = {1, 4};
                if (g == 20)
                    AllData::deviceTable.linkGroups[0].members.clear();
            }
            drv->message("RECV_DATA", msg);
            settle();
            QCOMPARE(rec->dataChanges.size(), 1);
            QCOMPARE(int(AllData::deviceTable[4].channels[2].volume), 0);
        }
    }
};

// The application is a QCoreApplication with no GUI, which is enough for the event processing that
// settle() and the QTRY macros use.
QTEST_GUILESS_MAIN(TestControlCore)
#include "tst_controlcore.moc"
