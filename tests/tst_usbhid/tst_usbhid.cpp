#include "hidbackend.h"
#include "usbreport.h"

#include <QtTest>

namespace {
QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(0x11 + i);
    return bytes;
}

// One expected report: whether it opens with the continuation mark, and which
// slice of the frame follows (the rest is zero).
struct Slice
{
    bool mark;
    int offset;
    int length;
};

QByteArray expectedReport(const QByteArray &frame, const Slice &slice)
{
    QByteArray report;
    if (slice.mark)
        report.append(char(0xF0));
    report.append(frame.mid(slice.offset, slice.length));
    report.append(QByteArray(64 - report.size(), '\0'));
    return report;
}
}
Q_DECLARE_METATYPE(QList<Slice>)

class TestUsbHid : public QObject
{
    Q_OBJECT

private slots:
    void buildReports_data();
    void buildReports();
    void filterInput_data();
    void filterInput();
    void realBackendWithoutDevice();
};

void TestUsbHid::buildReports_data()
{
    QTest::addColumn<int>("frameSize");
    QTest::addColumn<QList<Slice>>("slices");
    QTest::newRow("0") << 0 << QList<Slice>{};
    QTest::newRow("17") << 17 << QList<Slice>{{false, 0, 17}};
    QTest::newRow("63") << 63 << QList<Slice>{{false, 0, 63}};
    QTest::newRow("64") << 64 << QList<Slice>{{false, 0, 64}};
    QTest::newRow("65") << 65 << QList<Slice>{{false, 0, 64}, {true, 64, 1}};
    QTest::newRow("127") << 127 << QList<Slice>{{false, 0, 64}, {true, 64, 63}};
    QTest::newRow("128") << 128 << QList<Slice>{{false, 0, 64}, {true, 64, 63}, {true, 127, 1}};
    QTest::newRow("190") << 190 << QList<Slice>{{false, 0, 64}, {true, 64, 63}, {true, 127, 63}};
}

void TestUsbHid::buildReports()
{
    QFETCH(int, frameSize);
    QFETCH(QList<Slice>, slices);
    const QByteArray frame = pattern(frameSize);
    const QList<QByteArray> reports = UsbReport::buildReports(frame);
    QCOMPARE(reports.size(), slices.size());
    for (int i = 0; i < reports.size(); ++i) {
        QCOMPARE(reports.at(i).size(), 64);
        QCOMPARE(reports.at(i).toHex(), expectedReport(frame, slices.at(i)).toHex());
    }
}

void TestUsbHid::filterInput_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QByteArray>("passed");
    const QByteArray pad(56, '\0');
    const QByteArray head = QByteArray::fromHex("F0FD32E2");
    QTest::newRow("mark at start") << head + pad << head + pad;
    QTest::newRow("mark in the middle") << QByteArray::fromHex("0102") + head + pad
                                        << QByteArray::fromHex("0102") + head + pad;
    QTest::newRow("mark at the end") << pad + head << pad + head;
    QTest::newRow("reply head without mark")
        << QByteArray::fromHex("01FD32E20105") << QByteArray::fromHex("FD32E20105");
    QTest::newRow("mark cut short") << QByteArray::fromHex("F0FD32") << QByteArray::fromHex("FD32");
    QTest::newRow("one byte") << QByteArray::fromHex("F0") << QByteArray();
}

void TestUsbHid::filterInput()
{
    QFETCH(QByteArray, report);
    QFETCH(QByteArray, passed);
    QCOMPARE(UsbReport::filterInput(report).toHex(), passed.toHex());
}

// No device with these ids is attached here: every operation fails cleanly.
void TestUsbHid::realBackendWithoutDevice()
{
    HidapiBackend backend;
    QVERIFY(!backend.open(0x0001, 0x0001));
    QVERIFY(!backend.isOpen());
    QVERIFY(!backend.setNonBlocking(true));
    QCOMPARE(backend.write(QByteArray(64, '\x01')), -1);
    QByteArray report("stale");
    QVERIFY(!backend.read(report, 64));
    QVERIFY(report.isEmpty());
    backend.close();
    QVERIFY(!backend.isOpen());
}

QTEST_GUILESS_MAIN(TestUsbHid)
#include "tst_usbhid.moc"
