// The protocol controller end to end: the real send queue, communication
// manager and serial transport on a pseudo-terminal, against the simulated
// device.

#include <QElapsedTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <mutex>

#include "alldata.h"
#include "controlcore.h"
#include "controlcorewiring.h"
#include "controlcorerecorder.h"
#include "imagediff.h"
#include "simdevice.h"
#include "testsupport.h"

namespace {

const TypeNumCH InA{0x00, 0x00};
const TypeNumCH InB{0x00, 0x01};
const TypeNumCH Out1{0x01, 0x00};
const TypeNumCH Out2{0x01, 0x01};

int listSize()
{
    AllData::Lock lock;
    return AllData::deviceList.size();
}

QString deviceName(int slot)
{
    AllData::Lock lock;
    return trimmed(AllData::deviceTable[slot].deviceName);
}

} // namespace

class TestControlCoreEndToEnd : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempWorkDir> workDir;
    std::unique_ptr<SimDevice> sim;
    std::unique_ptr<ControlCore> core;
    std::unique_ptr<WindowStandIn> window;

    static ControlTiming quick()
    {
        ControlTiming t;
        t.detectIntervalMs = 100;
        t.detectPauseMs = 100;
        t.heartbeatIntervalMs = 60000;   // only where a test wants it
        return t;
    }

    void start(const QStringList &simArgs, const ControlTiming &timing = quick())
    {
        sim.reset(new SimDevice);
        QVERIFY(sim->start(simArgs));
        qputenv("VELORANE_SERIAL_PORTS", sim->portName().toLocal8Bit());
        core.reset(new ControlCore(timing));
        window.reset(new WindowStandIn);
        window->wire(core.get());
    }

    // Scan until `count` devices are listed and named.
    void scanFor(int count)
    {
        window->scan();
        QTRY_COMPARE_WITH_TIMEOUT(listSize(), count, 10000);
        for (int slot = 1; slot <= count; ++slot)
            QTRY_VERIFY_WITH_TIMEOUT(!deviceName(slot).isEmpty(), 10000);
        // The listing was reported before the name was asked for.
        QCoreApplication::processEvents();
    }

    void connectTo(int slot)
    {
        const int before = window->initdata;
        window->connectDevice(slot);
        QTRY_COMPARE_WITH_TIMEOUT(window->initdata, before + 1, 10000);
        QTRY_COMPARE(int(AllData::deviceTable[slot].dataLoaded), 1);
        QVERIFY(AllData::connected);
    }

private slots:
    void initTestCase() { registerMessageTypes(); }
    void init()
    {
        workDir.reset(new TempWorkDir);
        resetDeviceModel();
    }
    void cleanup()
    {
        if (core)
            core->shutdown();
        if (window)
            window->unwire();
        // Nothing of this test stays queued or open for the next one.
        QMetaObject::invokeMethod(CommunicationExecute::getInstance(), "Close", Qt::BlockingQueuedConnection);
        core.reset();
        window.reset();
        sim.reset();
        resetDeviceModel();
        qunsetenv("VELORANE_SERIAL_PORTS");
        workDir.reset();
    }
    void cleanupTestCase()
    {
        HLSendDatahandle::shutdown();
        CommunicationExecute::shutdown();
    }

    void scanListsEachDeviceOnce()
    {
        start({"--devices", "3"});
        sim->command("absent 1 on");
        sim->command("absent 2 on");
        scanFor(1);
        QCOMPARE(window->listed.size(), 1);
        QCOMPARE(window->listed.first().name, QString("Dev1"));
        QCOMPARE(window->listed.first().devId, SimDevice::deviceId(0));
        QCOMPARE(deviceName(1), QString("SIM1"));
        QVERIFY(window->statuses.contains({sim->portName(), "INIT_DONE"}));
        QCOMPARE(int(AllData::serialFound), 1);

        // Two more devices join the line; the next scan polls them in. Every
        // poll makes every device announce itself again.
        sim->command("absent 1 off");
        sim->command("absent 2 off");
        scanFor(3);
        sim->clearReceived();
        window->scan();
        QTRY_VERIFY_WITH_TIMEOUT(!sim->requests().isEmpty(), 5000);
        QTest::qWait(500);
        QCOMPARE(sim->requests().first().payload(), QByteArray::fromHex("ffe3"));
        QCOMPARE(listSize(), 3);
        QCOMPARE(window->listed.size(), 3);
        for (int k = 0; k < 3; ++k) {
            const SendType &e = window->listed.at(k);
            QCOMPARE(e.devIndex, k + 1);
            QCOMPARE(e.name, QString("Dev%1").arg(k + 1));
            QCOMPARE(e.devId, SimDevice::deviceId(k));
            QCOMPARE(e.address, sim->portName());
            QCOMPARE(deviceName(k + 1), QString("SIM%1").arg(k + 1));
        }

        // Deleting the second device frees its slot; it comes back there.
        window->send(97, 2, TypeNumCH(), 2);
        QTRY_COMPARE(listSize(), 2);
        window->scan();
        QTRY_COMPARE_WITH_TIMEOUT(window->listed.size(), 4, 10000);
        QCOMPARE(listSize(), 3);
        QCOMPARE(window->listed.last().devIndex, 2);
        QCOMPARE(window->listed.last().devId, SimDevice::deviceId(1));
    }

    void connectReadsTheWholeImage()
    {
        start({"--devices", "1"});
        // A device state unlike the start values: every byte of the channel
        // parts and the device fields, custom FIR types left out.
        QByteArray pattern(316, char(0));
        for (int k = 0; k < pattern.size(); ++k)
            pattern[k] = char((k * 37 + 11) & 0x7F);
        pattern[106 + 103] = char(0x83);
        pattern[211 + 103] = char(0x02);
        QVERIFY(sim->command("set 0 0 " + QString::fromLatin1(pattern.toHex())));
        QVERIFY(sim->command("set 0 316 04"));
        QVERIFY(sim->command("set 0 340 " + QString::fromLatin1(QByteArray("Front").toHex())));
        scanFor(1);

        // An edit before the connection only changes the image.
        AllData::deviceTable[1].channels[2].volume = 650;
        window->send(2, 0, Out1, 1);
        QTest::qWait(300);
        QVERIFY(sim->withCommand(0x01).isEmpty());

        sim->clearReceived();
        connectTo(1);
        QCOMPARE(sim->withCommand(0xE5).size(), 1);
        QCOMPARE(sim->withCommand(0xFF).size(), 1);   // one read-all
        const QStringList diff = differences(sim->state(0), imageOf(1));
        QVERIFY2(diff.isEmpty(), qPrintable(diff.join("\n")));
        QCOMPARE(window->dspStates.last(), qMakePair(1, 2));

        // Levels flow once the image is loaded.
        QTRY_COMPARE(AllData::deviceTable[1].channels[0].level, 0x10);
        QCOMPARE(AllData::deviceTable[1].channels[3].level, 0x40);
        QCOMPARE(AllData::deviceTable[1].channels[2].level2, 0x50);
        QCOMPARE(AllData::deviceTable[1].channels[3].level2, 0x60);
        QTest::qWait(300);
        QCOMPARE(window->initdata, 1);
    }

    // Connecting again to a device whose image is loaded reads nothing; it
    // still has to send levels and be watched, also after a lost link.
    void reconnectedDeviceStreamsLevels_data()
    {
        QTest::addColumn<bool>("loseSecond");
        QTest::newRow("A, B, A") << false;
        QTest::newRow("A, B lost, A") << true;
    }
    void reconnectedDeviceStreamsLevels()
    {
        QFETCH(bool, loseSecond);
        ControlTiming t = quick();
        t.watchdogMs = 1500;
        start({"--devices", "2"}, t);
        scanFor(2);
        const QByteArray a = SimDevice::deviceId(0);
        auto levelsOff = [this](const QByteArray &id) {
            for (const SimFrame &f : sim->withCommand(Wire::Levels)) {
                if (f.address() == id && f.payload().mid(13, 1) == QByteArray(1, char(Wire::Off)))
                    return true;
            }
            return false;
        };

        connectTo(1);
        QTRY_COMPARE(AllData::deviceTable[1].channels[0].level, 0x10);
        sim->clearReceived();
        connectTo(2);
        // A reports on while B is connected and is told to stop.
        QTRY_VERIFY_WITH_TIMEOUT(levelsOff(a), 5000);
        if (loseSecond) {
            QVERIFY(sim->command("levels 1 off"));
            QTRY_COMPARE_WITH_TIMEOUT(window->closeDetection, 1, 5000);
            QVERIFY(!AllData::connected);
        }
        const int lost = window->closeDetection;

        for (int c = 0; c < 4; ++c)
            AllData::deviceTable[1].channels[c].level = 0;
        sim->clearReceived();
        connectTo(1);
        QCOMPARE(sim->withCommand(Wire::Handshake).size(), 1);
        QVERIFY(sim->withCommand(Wire::Query).isEmpty());   // loaded: nothing is read
        QTRY_COMPARE(AllData::deviceTable[1].channels[0].level, 0x10);
        QCOMPARE(AllData::deviceTable[1].channels[3].level, 0x40);

        // Levels keep coming and keep the link: three watchdog periods pass.
        auto levelReports = [this] {
            int n = 0;
            for (const auto &change : qAsConst(window->dataChanges))
                n += change.second.CTL == Ctl::Levels;
            return n;
        };
        const int before = levelReports();
        QTest::qWait(3 * t.watchdogMs);
        QCOMPARE(window->closeDetection, lost);
        QVERIFY(AllData::connected);
        QVERIFY(levelReports() > before + 10);
    }

    // A connected device streams levels and answers heartbeats: under the
    // default logging rules that writes nothing.
    void streamingWritesNoLine()
    {
        ControlTiming t = quick();
        t.heartbeatIntervalMs = 200;
        start({"--devices", "1"}, t);
        scanFor(1);
        connectTo(1);
        QTRY_COMPARE(AllData::deviceTable[1].channels[0].level, 0x10);
        QTest::qWait(500);   // the connect's own requests are answered
        sim->clearReceived();

        static std::mutex mutex;
        static QStringList lines;
        lines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &context, const QString &text) {
                const std::lock_guard<std::mutex> lock(mutex);
                lines << QStringLiteral("%1: %2").arg(QLatin1String(context.category), text);
            });
        const int reports = window->dataChanges.size();
        QTest::qWait(3000);
        qInstallMessageHandler(previous);

        QVERIFY(sim->withCommand(Wire::Heartbeat).size() >= 10);
        QVERIFY(window->dataChanges.size() - reports >= 20);   // level reports
        const std::lock_guard<std::mutex> lock(mutex);
        QVERIFY2(lines.isEmpty(), qPrintable(lines.mid(0, 10).join(QLatin1Char('\n'))));
    }

    void heartbeatGoesToOnlineDevicesInTurn()
    {
        ControlTiming t = quick();
        t.heartbeatIntervalMs = 150;
        start({"--devices", "3"}, t);
        scanFor(3);
        AllData::deviceOnline[2] = 0;
        sim->clearReceived();
        QTRY_VERIFY_WITH_TIMEOUT(sim->withCommand(0xFA).size() >= 4, 10000);
        // The first and the third device in turn, never the offline second.
        const auto beats = sim->withCommand(0xFA);
        for (int k = 0; k < 4; ++k) {
            const QByteArray id = beats.at(k).address();
            const int device = id == SimDevice::deviceId(0) ? 0 : id == SimDevice::deviceId(2) ? 2 : -1;
            QVERIFY(device >= 0);
            QCOMPARE(beats.at(k).payload().mid(12), QByteArray::fromHex("fa") + char(device + 1));
            if (k > 0) {
                QVERIFY(beats.at(k).address() != beats.at(k - 1).address());
                // One per tick: about 150 ms apart, never two in one tick.
                QVERIFY(beats.at(k).ns - beats.at(k - 1).ns > 75 * 1000000LL);
            }
        }
    }

    void editsReachTheDevice()
    {
        start({"--devices", "1"});
        scanFor(1);
        connectTo(1);
        ChannelRecord *ch = AllData::deviceTable[1].channels;
        int edits = 0;
        auto edit = [&](int ctl, int refer, TypeNumCH channel, const std::function<void()> &apply,
                        const QString &tag = QStringLiteral("SEND_UI")) {
            {
                // A burst of edits: the earlier ones may still be encoded.
                AllData::Lock lock;
                apply();
            }
            window->send(ctl, refer, channel, 1, tag);
            ++edits;
        };
        edit(2, 0, Out1, [&] { ch[2].volume = 655; });
        edit(3, 0, InB, [&] { ch[1].mute = 127; }, "SEND_UI_MON");
        edit(47, 0, InB, [&] { ch[1].phase = 1; });
        edit(26, 4, Out2, [&] {
            ch[3].bandType[4] = 1;
            ch[3].bandGain[4] = 150;
            ch[3].bandQ[4] = 45;
            ch[3].bandFreq[4] = 1234;
        }, "SEND_UI_PEQ");
        edit(26, 6, InA, [&] { ch[0].bandGain[6] = 33; }, "SEND_UI_PEQ");
        edit(25, 0, InA, [&] { ch[0].eqPass = 1; }, "SEND_UI_PEQ");
        edit(33, 0, InA, [&] { ch[0].lowCutFreq = 80; }, "SEND_UI_PEQ");
        edit(34, 0, InA, [&] { ch[0].highCutFreq = 16000; }, "SEND_UI_PEQ");
        edit(35, 0, InA, [&] { ch[0].lowCutType = 7; }, "SEND_UI_PEQ");
        edit(36, 0, Out1, [&] { ch[2].highCutType = 8; }, "SEND_UI_PEQ");
        edit(41, 0, InA, [&] { ch[0].gateOn = 1; }, "SEND_UI_NOSIE");
        edit(42, 1, InA, [&] { ch[0].gateThreshold = 60; }, "SEND_UI_NOSIE");
        edit(42, 2, InA, [&] { ch[0].gateAttack = 9; }, "SEND_UI_NOSIE");
        edit(42, 4, InA, [&] { ch[0].gateRelease = 30; }, "SEND_UI_NOSIE");
        edit(39, 5, Out1, [&] { ch[2].compOn = 1; }, "SEND_UI_COMP");
        edit(40, 1, Out1, [&] { ch[2].compThreshold = 70; }, "SEND_UI_COMP");
        edit(40, 2, Out1, [&] { ch[2].compRatio = 4; }, "SEND_UI_COMP");
        edit(40, 3, Out1, [&] { ch[2].compAttack = 12; }, "SEND_UI_COMP");
        edit(40, 4, Out1, [&] { ch[2].compRelease = 40; }, "SEND_UI_COMP");
        edit(43, 0, Out2, [&] { ch[3].delay = 1234; });
        edit(43, 0, InA, [&] { ch[0].delay = 50; });
        edit(90, 0, InA, [&] { ch[0].inputSource = 2; });
        {
            ch[2].routeB = 1;
            MessageCtl msg;
            msg.CTL = 7;
            msg.chType = Out1;
            msg.chType_2 = InB;
            msg.refer = 1;
            msg.devIndex = 1;
            window->sendMessage("SEND_UI", msg);
            ++edits;
        }
        {
            AllData::Lock lock;
            AllData::deviceTable[1].deviceName = "Stage";
        }
        edit(101, 1, InA, [] {});

        // Every edit is one request; the device has applied them all when
        // the last one has been acknowledged.
        QTRY_COMPARE_WITH_TIMEOUT(sim->withCommand(0xFB).size(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(differences(sim->state(0), imageOf(1)).isEmpty(), 5000);
        const QStringList diff = differences(sim->state(0), imageOf(1));
        QVERIFY2(diff.isEmpty(), qPrintable(diff.join("\n")));
        QVERIFY(edits >= 24);
        QVERIFY(window->timeouts.isEmpty());
    }

    void groupFrameReachesEveryMember()
    {
        start({"--devices", "3"});
        scanFor(3);
        connectTo(1);
        {
            AllData::Lock lock;
            AllData::deviceTable.linkGroups[0].members = {1, 2, 3};
        }
        for (int slot = 1; slot <= 3; ++slot) {
            AllData::deviceTable[slot].linkAddress = 1;
            window->send(67, 1, TypeNumCH(), slot, "SEND_UI_LINK");   // join link 1
        }
        QTRY_COMPARE(sim->withCommand(0xE2).size(), 3);
        sim->clearReceived();

        AllData::deviceTable[1].channels[2].volume = 555;
        window->send(2, 0, Out1, 1);
        QTRY_VERIFY_WITH_TIMEOUT(sim->withCommand(0x01).size() >= 1, 5000);
        const SimFrame frame = sim->withCommand(0x01).first();
        QCOMPARE(frame.address(), char(1) + QByteArray(11, char(0xFF)));
        for (int k = 0; k < 3; ++k)
            QTRY_COMPARE(be16(sim->state(k), 106), 555);
        QCOMPARE(int(AllData::deviceTable[2].channels[2].volume), 555);
        QCOMPARE(int(AllData::deviceTable[3].channels[2].volume), 555);
        // Every member acknowledged: no re-addressed copy follows.
        QTest::qWait(2500);
        QCOMPARE(sim->withCommand(0x01).size(), 1);
    }

    void silentDeviceIsGivenUpWithoutLosingEdits()
    {
        ControlTiming t = quick();
        t.heartbeatIntervalMs = 200;
        start({"--devices", "2"}, t);
        scanFor(2);
        connectTo(1);
        sim->command("absent 1 on");
        // Edits keep coming while the heartbeat to the silent device waits
        // for its three time-outs. (Each edit restarts the heartbeat timer,
        // so they come in bursts with pauses for the heartbeat.)
        ChannelRecord *ch = AllData::deviceTable[1].channels;
        QElapsedTimer clock;
        clock.start();
        int step = 0;
        while (AllData::deviceOnline[2] == 1 && clock.elapsed() < 15000) {
            for (int c = 0; c < 4; ++c, ++step) {
                {
                    AllData::Lock lock;
                    ch[c].volume = qint16(300 + step);
                }
                window->send(2, 0, channelToTypeNum(c), 1);
            }
            QTest::qWait(260);
        }
        QCOMPARE(int(AllData::deviceOnline[2]), 0);
        for (int k = 0; k < 8; ++k, ++step) {
            {
                AllData::Lock lock;
                ch[k % 4].delay = qint16(10 + k);
            }
            window->send(43, 0, channelToTypeNum(k % 4), 1);
        }
        QTRY_VERIFY(!window->timeouts.isEmpty());
        for (const SendMesStr &m : qAsConst(window->timeouts))
            QCOMPARE(m.frame.mid(6, 12), SimDevice::deviceId(1));
        QVERIFY(AllData::connected);
        QTRY_VERIFY_WITH_TIMEOUT(differences(sim->state(0), imageOf(1)).isEmpty(), 5000);
        QVERIFY(step > 8);
    }

    void watchdogAtRealTime()
    {
        ControlTiming t = quick();
        t.watchdogMs = ControlTiming().watchdogMs;
        t.heartbeatIntervalMs = ControlTiming().heartbeatIntervalMs;
        start({"--devices", "1"}, t);
        scanFor(1);
        connectTo(1);
        QTRY_COMPARE(AllData::deviceTable[1].channels[0].level, 0x10);
        QTest::qWait(1000);
        QCOMPARE(window->closeDetection, 0);
        // The levels stop; heartbeat acknowledgements go on.
        QElapsedTimer clock;
        QVERIFY(sim->command("levels 0 off"));
        clock.start();
        QTRY_COMPARE_WITH_TIMEOUT(window->closeDetection, 1, 15000);
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed >= 7500 && elapsed <= 10500, qPrintable(QString::number(elapsed)));
        QVERIFY(!AllData::connected);
        QVERIFY(sim->withCommand(0xFA).size() >= 2);
    }

    void firGuardAndStrangersOnTheLine()
    {
        ControlTiming t = quick();
        t.firGuardMs = 300;
        start({"--devices", "1"}, t);
        scanFor(1);
        connectTo(1);
        const QString stranger = QStringLiteral("ee0102030405060708090a0b");
        QTRY_COMPARE(AllData::deviceTable[1].channels[0].level, 0x10);
        const int volume = AllData::deviceTable[1].channels[0].volume;
        window->dspStates.clear();
        for (const char *tail : {"f1f0017f", "f1e57f", "f1f000", "f1fe017e", "f2f5ffffffffffff",
                                 "f2f30101aa", "fb0100414243"})
            QVERIFY(sim->command(QStringLiteral("frame 7 ") + stranger + tail));
        QTest::qWait(800);
        QCOMPARE(window->closeDetection, 0);
        QVERIFY(AllData::connected);
        QCOMPARE(listSize(), 1);
        QVERIFY(window->dspStates.isEmpty());
        QCOMPARE(AllData::deviceTable[1].channels[0].level, 0x10);
        QCOMPARE(int(AllData::deviceTable[1].channels[0].volume), volume);
        QCOMPARE(int(AllData::deviceTable[1].dataLoaded), 1);
        QCOMPARE(deviceName(1), QString("SIM1"));

        // The connected device arms a guard and never clears it: one report.
        const QString own = QString::fromLatin1(SimDevice::deviceId(0).toHex());
        QVERIFY(sim->command(QStringLiteral("frame 8 ") + own + "f1fe027e"));
        QTRY_COMPARE(window->closeDetection, 1);
        QTest::qWait(1000);
        QCOMPARE(window->closeDetection, 1);
    }

    // A synchronisation through the controller: every record the host reads
    // back goes on unchanged to the member, which stores it, so the member's
    // slots and preset names end equal to the host's, even where a record's
    // data holds the record marker.
    void synchronisationCopiesEverySlot()
    {
        start({"--devices", "2"});
        scanFor(2);
        connectTo(1);
        QVERIFY(sim->command("slotput 0 5 out1 16 f2f3fe050100"));
        QVERIFY(sim->command("slotput 0 2 block 40 f2f30102"));
        const auto everything = [this](int device) {
            QByteArray out = sim->state(device).mid(340, 160);
            for (const SimSlot &slot : sim->presetSlots(device))
                out += slot.block + slot.coefficients[0] + '|' + slot.coefficients[1] + '|';
            return out;
        };
        const QByteArray host = everything(0);
        QVERIFY(everything(1) != host);
        AllData::syncDevice = 2;
        for (int n = 1; n <= 8; ++n) {
            window->send(102, n, TypeNumCH(), 1, QStringLiteral("SEND_UI_BUTTON"));
            window->send(103, n, Out1, 1, QStringLiteral("SEND_UI_BUTTON"));
            window->send(103, n, Out2, 1, QStringLiteral("SEND_UI_BUTTON"));
        }
        window->send(104, 0, TypeNumCH(), 1, QStringLiteral("SEND_UI_BUTTON"));
        QTRY_VERIFY_WITH_TIMEOUT(sim->withCommand(0xF2).size() >= 25, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(everything(1), host, 10000);
        QCOMPARE(everything(0), host);
    }

    // The program's preset file of one device, sent to another as F2 00 +
    // block: the simulator reads it whole and ends with every field the file
    // carries equal to the first device's image.
    void presetFileOfTheProgramIsReadWhole()
    {
        start({"--devices", "2"});
        QByteArray pattern(316, char(0));
        for (int k = 0; k < pattern.size(); ++k)
            pattern[k] = char((k * 29 + 7) & 0x7F);
        for (int at : {50, 53 + 50, 106 + 92, 211 + 92})
            pattern[at] = 1;   // a delay record switches the delay on
        for (int at : {106 + 94, 106 + 95, 211 + 94, 211 + 95})
            pattern[at] = char(at & 1);   // a routing record says routed or not
        QVERIFY(sim->command("set 0 0 " + QString::fromLatin1(pattern.toHex())));
        QVERIFY(sim->command("fir 0 0 300"));
        scanFor(2);
        // The coefficients' reply refreshes the pages once more.
        window->connectDevice(1);
        QTRY_COMPARE(AllData::customFirBytes[0].size(), 1200);
        QTRY_COMPARE(window->initdata, 2);   // both refreshes in before the next connect counts its own
        QByteArray coefficients;
        {
            AllData::Lock lock;
            AllData::presetBlock = AllData::buildPresetFile();
            coefficients = AllData::customFirBytes[0];
        }
        connectTo(2);
        sim->clearReceived();
        window->send(5, 5, TypeNumCH(), 2);
        QTRY_VERIFY(!sim->withCommand(0xF2).isEmpty());
        QCOMPARE(sim->withCommand(0xF2).first().payload().left(12), SimDevice::deviceId(1));
        QTRY_COMPARE(sim->state(1).left(316), sim->state(0).left(316));
        QStringList diff = differences(sim->state(1), imageOf(1));
        // What the file does not carry.
        diff = diff.filter(QRegularExpression("^(?!currentPreset|deviceName|presetNames)"));
        QVERIFY2(diff.isEmpty(), qPrintable(diff.join("\n")));
        // The coefficients show once stored into a slot.
        window->send(58, 1, TypeNumCH(), 2, QStringLiteral("SEND_UI_BUTTON"));
        QTRY_COMPARE(sim->presetSlots(1).at(0).coefficients[0], coefficients);
    }
};

QTEST_GUILESS_MAIN(TestControlCoreEndToEnd)
#include "tst_controlcore_e2e.moc"
