/*
 * Drives CommunicationSerialPort directly against SimDevice pseudo-terminals, with no manager in
 * between. Reports collects every emitted signal through lambdas whose context object is the port
 * itself. The tests check what arrives after init, a second init, close and a vanished line.
 * Arrival is awaited with QTRY, and absence with a fixed qWait, because the port delivers
 * asynchronously.
 */
#include <QtTest>

#include "communicationserialport.h"
#include "simdevice.h"

// The serial transport on its own, in the test thread, against pseudo-terminals.
class TestSerialPort : public QObject
{
    Q_OBJECT

    struct Reports
    {
        // Each chunk as emitted, paired with the endpoint it was tagged with; all() joins the
        // payloads so the tests compare bytes however the reads were split.
        QList<QPair<SendType, QByteArray>> data;
        QStringList errors;
        int lost = 0;
        QByteArray all() const
        {
            QByteArray out;
            for (const auto &d : data)
                out += d.second;
            return out;
        }
    };

    // The port is the context object of every connection, so the connections end when the port is
    // destroyed.
    static void watch(CommunicationSerialPort &port, Reports &r)
    {
        connect(&port, &CommunicationSerialPort::sigReadyRead, &port,
                [&r](const SendType &t, const QByteArray &d) { r.data << qMakePair(t, d); });
        connect(&port, &CommunicationSerialPort::sigCommunicationError, &port,
                [&r](const SendType &, const QString &e) { r.errors << e; });
        connect(&port, &CommunicationSerialPort::sigPortLost, &port, [&r](const SendType &) { ++r.lost; });
    }

private slots:
    void initTestCase() { registerMessageTypes(); }

    void reopensUnderAnotherName()
    {
        SimDevice first, second;
        QVERIFY(first.start());
        QVERIFY(second.start());
        CommunicationSerialPort port(QStringLiteral("SERIAL_PORT"));
        Reports r;
        watch(port, r);
        QVERIFY(port.init(first.portName(), 115200));
        // Confirms that the requested rate reached the underlying port object.
        QCOMPARE(port.port()->baudRate(), 115200);
        // A second init on the same object switches it to the other terminal; the checks below
        // show the old line no longer delivers and new data arrives only once.
        QVERIFY(port.init(second.portName(), 115200));
        QCOMPARE(port.address(), second.portName());
        QVERIFY(second.command("send a1a2a3"));
        QTRY_COMPARE(r.all(), QByteArray::fromHex("a1a2a3"));   // once: no doubled connection
        QCOMPARE(r.data.first().first.portType, QStringLiteral("SERIAL_PORT"));
        QCOMPARE(r.data.first().first.address, second.portName());
        QVERIFY(first.command("send b1"));
        // A fixed wait, because the claim is that nothing arrives.
        QTest::qWait(100);
        QCOMPARE(r.all(), QByteArray::fromHex("a1a2a3"));       // the first line is closed
        port.close();
    }

    void missingPortFailsThenAGoodOneOpens()
    {
        CommunicationSerialPort port(QStringLiteral("SERIAL_PORT"));
        Reports r;
        watch(port, r);
        // Expects the warning that the failed open produces, so it does not count as unexpected
        // output.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot open"));
        QVERIFY(!port.init(QStringLiteral("/nonexistent/ttyVELORANE"), 115200));
        QVERIFY(!r.errors.isEmpty());
        // The reported error is a positive number rather than free text.
        QVERIFY(r.errors.last().toInt() > 0);
        SimDevice sim;
        QVERIFY(sim.start());
        QVERIFY(port.init(sim.portName(), 115200));
        QVERIFY(sim.command("send 01"));
        QTRY_COMPARE(r.all(), QByteArray::fromHex("01"));
        port.close();
    }

    void closeReportsNothingMore()
    {
        SimDevice sim;
        QVERIFY(sim.start());
        CommunicationSerialPort port(QStringLiteral("SERIAL_PORT"));
        Reports r;
        watch(port, r);
        QVERIFY(port.init(sim.portName(), 115200));
        port.close();
        QVERIFY(!port.port());
        port.close();   // a second close does nothing
        QVERIFY(sim.command("send 0102"));
        QTest::qWait(100);
        QVERIFY(r.data.isEmpty());
        // close drops the port object but keeps the last address.
        QCOMPARE(port.address(), sim.portName());
    }

    void vanishedLineClosesThePortOnce()
    {
        SimDevice sim;
        QVERIFY(sim.start());
        CommunicationSerialPort port(QStringLiteral("SERIAL_PORT"));
        Reports r;
        watch(port, r);
        QVERIFY(port.init(sim.portName(), 115200));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("serial port lost"));
        // Tells the simulator to drop its side of the line, so the port sees the terminal vanish.
        QVERIFY(sim.command("close"));
        QTRY_COMPARE(r.lost, 1);
        QVERIFY(!port.port());
        const int errors = r.errors.size();
        // Waits a while longer to show that the loss is reported once and no further errors
        // follow.
        QTest::qWait(200);
        QCOMPARE(r.lost, 1);
        QCOMPARE(r.errors.size(), errors);   // no flood of read errors
        port.close();
    }
};

QTEST_GUILESS_MAIN(TestSerialPort)
#include "tst_serialport.moc"
