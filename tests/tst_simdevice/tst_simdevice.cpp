#include <QSerialPort>
#include <QtTest>

#include "simdevice.h"
#include "testframes.h"

// Checks the simulated device on its own, through a plain serial port, so the
// communication tests can trust what it answers.
class TestSimDevice : public QObject
{
    Q_OBJECT

    // Reads until `count` bytes arrived or the time is up.
    static QByteArray readAtLeast(QSerialPort &port, int count, int ms = 5000)
    {
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (got.size() < count && t.elapsed() < ms) {
            if (port.waitForReadyRead(50) || port.bytesAvailable())
                got += port.readAll();
        }
        return got;
    }

    bool open(SimDevice &sim, QSerialPort &port, const QStringList &args = {})
    {
        if (!sim.start(args))
            return false;
        port.setPortName(sim.portName());
        return port.open(QIODevice::ReadWrite);
    }

private slots:
    void announcesOnScanAndPoll_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("bus scan") << TestFrames::frame(QByteArray(12, char(0xff)), 0);
        QTest::newRow("poll") << TestFrames::frame(QByteArray::fromHex("ffe3"), 0);
    }
    void announcesOnScanAndPoll()
    {
        QFETCH(QByteArray, request);
        SimDevice sim;
        QSerialPort port;
        QVERIFY(open(sim, port, {"--devices", "2"}));
        port.write(request);
        const QByteArray got = readAtLeast(port, 2 * 21);
        // Two device frames, each "id E3 01", with their own non-zero sequence.
        QCOMPARE(got.size(), 2 * 21);
        QVERIFY(got.startsWith(QByteArray::fromHex("ad2156")));
        QCOMPARE(got.mid(6, 13), SimDevice::deviceId(0) + char(0xe3));
        QCOMPARE(got.mid(21 + 6, 13), SimDevice::deviceId(1) + char(0xe3));
        QVERIFY(got.at(3) != 0);
        QTRY_COMPARE(sim.requests().size(), 1);
        QCOMPARE(sim.requests().first().bytes, request);
    }

    void answersRequests_data()
    {
        QTest::addColumn<QByteArray>("request");   // after the device id
        QTest::addColumn<QByteArray>("answer");    // after the device id
        QTest::newRow("connect") << QByteArray::fromHex("f07f002601") << QByteArray::fromHex("f1f0017f");
        QTest::newRow("disconnect") << QByteArray::fromHex("f07f002600") << QByteArray::fromHex("f1f000");
        QTest::newRow("handshake") << QByteArray::fromHex("e5") << QByteArray::fromHex("f1e57f");
        QTest::newRow("heartbeat") << QByteArray::fromHex("fa01") << QByteArray::fromHex("f1fa7f");
        QTest::newRow("name") << QByteArray::fromHex("fffb03") << QByteArray::fromHex("fb0300") + "SIM1";
        QTest::newRow("parameter") << QByteArray::fromHex("08010001") << QByteArray::fromHex("f1087f");
    }
    void answersRequests()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, answer);
        SimDevice sim;
        QSerialPort port;
        QVERIFY(open(sim, port));
        const QByteArray id = SimDevice::deviceId();
        port.write(TestFrames::frame(id + request, 42));
        const QByteArray expected = TestFrames::reply(id + answer, 42);
        QCOMPARE(readAtLeast(port, expected.size()), expected);
    }

    void reportsLevelsWhileAsked()
    {
        SimDevice sim;
        QSerialPort port;
        QVERIFY(open(sim, port, {"--level-interval", "20"}));
        const QByteArray id = SimDevice::deviceId();
        port.write(TestFrames::frame(id + QByteArray::fromHex("f57f01"), 5));
        const QByteArray got = readAtLeast(port, 22 + 3 * 27);
        const QByteArray report = TestFrames::frame(id + QByteArray::fromHex("f2f5102030405060"), 0);
        QVERIFY(got.mid(22).startsWith(report + report));
        port.write(TestFrames::frame(id + QByteArray::fromHex("f50001"), 6));
        readAtLeast(port, 1000, 200);
        QCOMPARE(readAtLeast(port, 1, 200), QByteArray());
    }

    void readAllReflectsParameterWrites()
    {
        SimDevice sim;
        QSerialPort port;
        QVERIFY(open(sim, port));
        const QByteArray id = SimDevice::deviceId();
        // OUT 1 volume 0x02BC, IN B band 3: type 1, gain 150, Q 40, 1234 Hz.
        port.write(TestFrames::frame(id + QByteArray::fromHex("01010002bc"), 7));
        QCOMPARE(readAtLeast(port, 20), TestFrames::reply(id + QByteArray::fromHex("f1017f"), 7));
        port.write(TestFrames::frame(id + QByteArray::fromHex("0406000103019628" "04d2"), 8));
        readAtLeast(port, 20);
        port.write(TestFrames::frame(id + QByteArray::fromHex("fff20001"), 9));
        const QByteArray reply = readAtLeast(port, 6 + 12 + 2 + 500 + 1);
        QCOMPARE(reply.left(4), QByteArray::fromHex("fd32e209"));
        const QByteArray block = reply.mid(6 + 14, 500);
        QCOMPARE(block.size(), 500);
        QCOMPARE(block.mid(106, 2), QByteArray::fromHex("02bc"));        // OUT 1 volume
        QCOMPARE(quint8(block.at(53 + 38 + 3)), quint8(1));             // IN B band 3 type
        QCOMPARE(quint8(block.at(53 + 10 + 3)), quint8(150));           // gain
        QCOMPARE(quint8(block.at(53 + 17 + 3)), quint8(40));            // Q
        QCOMPARE(block.mid(53 + 24 + 6, 2), QByteArray::fromHex("04d2"));  // frequency
        QCOMPARE(block.mid(323, 4), QByteArray("SIM1"));                // name
        QCOMPARE(sim.state(), block);
    }

    void groupFramesAreAcknowledgedByEveryMember()
    {
        SimDevice sim;
        QSerialPort port;
        QVERIFY(open(sim, port, {"--devices", "3", "--group", "4"}));
        QVERIFY(sim.command("group 2 0"));
        QByteArray group(12, char(0xff));
        group[0] = 4;
        port.write(TestFrames::frame(group + QByteArray::fromHex("0801000101"), 11));
        const QByteArray got = readAtLeast(port, 2 * 19);
        QCOMPARE(got.size(), 2 * 19);   // two members, each "FD 32 E2 0B, id"
        QCOMPARE(got.mid(6, 12), SimDevice::deviceId(0));
        QCOMPARE(got.mid(19 + 6, 12), SimDevice::deviceId(1));
        QCOMPARE(quint8(got.at(19 + 3)), quint8(11));
        QCOMPARE(quint8(sim.state(1).at(106 + 93)), quint8(1));   // OUT 1 phase
        QCOMPARE(quint8(sim.state(2).at(106 + 93)), quint8(0));
    }

    void faults()
    {
        SimDevice sim;
        QSerialPort port;
        QVERIFY(open(sim, port));
        const QByteArray id = SimDevice::deviceId();
        const QByteArray heartbeat = id + QByteArray::fromHex("fa01");
        QVERIFY(sim.command("drop 1"));
        QVERIFY(sim.command("corrupt 2"));
        port.write(TestFrames::frame(heartbeat, 1));
        QCOMPARE(readAtLeast(port, 1, 300), QByteArray());
        port.write(TestFrames::frame(heartbeat, 2));
        const QByteArray bad = readAtLeast(port, 22);
        QCOMPARE(bad.size(), 22);
        QVERIFY(bad.at(21) != TestFrames::frame(id + QByteArray::fromHex("f1fa7f"), 2).at(21));
        QVERIFY(sim.command("silent on"));
        port.write(TestFrames::frame(heartbeat, 3));
        QCOMPARE(readAtLeast(port, 1, 300), QByteArray());
        QVERIFY(sim.command("silent off"));
        QVERIFY(sim.command("split 1 1"));
        port.write(TestFrames::frame(heartbeat, 4));
        QCOMPARE(readAtLeast(port, 22).size(), 22);
        QTRY_COMPARE(sim.requests().size(), 4);
        QVERIFY(sim.command("close"));
        // The program's end of the line reports the loss.
        QTRY_VERIFY(port.error() == QSerialPort::ReadError || port.error() == QSerialPort::ResourceError);
    }

    void pacesToTheLineRate()
    {
        SimDevice sim;
        QSerialPort port;
        QVERIFY(open(sim, port, {"--pace"}));
        QElapsedTimer t;
        t.start();
        port.write(TestFrames::frame(SimDevice::deviceId() + QByteArray::fromHex("fff20001"), 1));
        const QByteArray reply = readAtLeast(port, 521);
        QCOMPARE(reply.size(), 521);
        // 18 bytes in and 521 out at 11,520 bytes/s take about 47 ms.
        QVERIFY2(t.elapsed() >= 40, qPrintable(QString::number(t.elapsed())));
    }

    // The boot loader takes the line at a start command meant for this
    // device, answers only well-formed commands, and gives the line back to
    // the device frames at "reboot".
    void bootLoaderTakesTheLineAndGivesItBack()
    {
        SimDevice sim;
        QSerialPort port;
        QVERIFY(open(sim, port));
        const QByteArray scan = TestFrames::frame(QByteArray(12, char(0xff)), 0);
        // Another device's id: the firmware goes on.
        port.write(QByteArray::fromHex("9955380010") + QByteArray(12, char(0x33)) + QByteArray::fromHex("7f017f63"));
        QTRY_VERIFY(sim.loaderEvents().contains(QStringLiteral("EXIT")));
        port.write(scan);
        QCOMPARE(readAtLeast(port, 21).size(), 21);
        sim.clearLoader();

        port.write(QByteArray::fromHex("99553800047f017f00"));   // wrong check byte
        QCOMPARE(readAtLeast(port, 1, 300), QByteArray());
        port.write(QByteArray::fromHex("99553800047f017fff"));
        QCOMPARE(readAtLeast(port, 4), QByteArray::fromHex("99557f01"));
        port.write(scan);   // not a loader's unit: skipped
        QCOMPARE(readAtLeast(port, 1, 300), QByteArray());
        QVERIFY(sim.requests().isEmpty() || sim.requests().last().bytes != scan);
        QVERIFY(sim.command(QStringLiteral("reboot")));
        port.write(scan);
        QCOMPARE(readAtLeast(port, 21).size(), 21);
        QCOMPARE(sim.loaderEvents(), QStringList({"ENTER", QStringLiteral("BAD 99553800047f017f00"),
                                                  "START noid", "EXIT"}));
    }

    // The commands live in tables spread over the simulator's files: none
    // may go missing, and an unknown one is refused.
    void helpListsEveryControlCommand()
    {
        SimDevice sim;
        QVERIFY(sim.start());
        QVERIFY(sim.command(QStringLiteral("help")));
        QStringList listed;
        for (const QString &answer : sim.answers()) {
            if (answer.startsWith(QLatin1String("HELP ")))
                listed << answer.section(QLatin1Char(' '), 1, 1);
        }
        for (const char *name : {"drop", "corrupt", "silent", "split", "noise", "noiseprefix", "pace", "delay",
                                 "levels", "announce", "frame", "send", "state", "set", "group", "absent", "fir",
                                 "close", "quit", "help", "loader-dup", "loader-drop", "loader-badcheck",
                                 "loader-repeat", "loader-ready", "loader-silent", "loader-close", "reboot"})
            QVERIFY2(listed.contains(QLatin1String(name)), name);
        QVERIFY(!sim.command(QStringLiteral("nosuchcommand")));
    }
};

QTEST_GUILESS_MAIN(TestSimDevice)
#include "tst_simdevice.moc"
