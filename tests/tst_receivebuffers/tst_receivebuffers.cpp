// The communication manager's receive buffers alone: reads as the transports
// deliver them, per endpoint, with the cuts they report.

#include <QtTest>

#include "alldata.h"
#include "receivebuffers.h"
#include "testframes.h"

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Payloads and check bytes of the cuts, in order ("check|payload").
QStringList feed(ReceiveBuffers &buffers, const QString &endpoint, const QByteArray &data)
{
    QStringList cuts;
    buffers.received(endpoint, data, &AllData::cutFrame, [&cuts](const ReceiveBuffers::Cut &cut) {
        if (!cut.check.isEmpty() || !cut.payload.isEmpty())
            cuts << QString::fromLatin1(cut.check.toHex() + '|' + cut.payload.toHex());
    });
    return cuts;
}

const QString Serial = QStringLiteral("SERIAL_PORT:/dev/ttyUSB0");
const QString Other = QStringLiteral("SERIAL_PORT:/dev/ttyUSB1");

} // namespace

class TestReceiveBuffers : public QObject
{
    Q_OBJECT

private slots:
    // Halves of two replies on two ports, interleaved: each port cuts its
    // own reply once it is whole.
    void endpointsKeepTheirOwnBytes()
    {
        ReceiveBuffers buffers;
        const QByteArray a = TestFrames::reply(hex("f1027f"), 1);
        const QByteArray b = TestFrames::reply(hex("f1037f"), 2);
        QVERIFY(feed(buffers, Serial, a.left(5)).isEmpty());
        QVERIFY(feed(buffers, Other, b.left(4)).isEmpty());
        QCOMPARE(feed(buffers, Other, b.mid(4)), QStringList{"fd32e202|f1037f"});
        QCOMPARE(buffers.buffered(Serial), a.left(5));
        QCOMPARE(feed(buffers, Serial, a.mid(5)), QStringList{"fd32e201|f1027f"});
        QVERIFY(buffers.buffered(Serial).isEmpty());
        QVERIFY(buffers.buffered(Other).isEmpty());
    }

    // A reply head whose frame cannot complete before the cap, far behind a
    // device head: the cutter waits for the reply, the buffer grows past the
    // cap, and the bytes in front of the reply are skipped. What follows the
    // reply is cut again.
    void headStuckPastTheCapIsSkipped()
    {
        ReceiveBuffers buffers;
        const QByteArray stuck = hex("ad215600ffff") + QByteArray(60000, '\x11') + hex("fd32e201ffff");
        QVERIFY(feed(buffers, Serial, stuck).isEmpty());
        QVERIFY(feed(buffers, Serial, QByteArray(10000, '\x22')).isEmpty());
        QCOMPARE(buffers.buffered(Serial).size(), 6 + 10000);
        QVERIFY(buffers.buffered(Serial).startsWith(hex("fd32e201ffff")));
        QCOMPARE(feed(buffers, Serial, TestFrames::reply(hex("f1f27f"), 2)), QStringList{"fd32e202|f1f27f"});
        QVERIFY(buffers.buffered(Serial).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestReceiveBuffers)
#include "tst_receivebuffers.moc"
