/*
 * Tests how an archive package, a run of records each led by the F2 F3 marker, is cut into records
 * by AllData::takeArchiveRecord and vetted by ArchivePackage::check and readArchivePackage.
 * exportRecords builds the 25 records of an export, optionally with marker bytes planted inside
 * their data, package joins records with a marker before each, and cutAll drains a buffer one
 * record at a time. The cutting tests compare the pieces with the records that went in. The check
 * tests feed crafted byte arrays and files and compare the fault and the record count reported.
 */
#include <QtTest>

#include <QFile>

#include "alldata.h"
#include "archiveimport.h"
#include "archivepackage.h"
#include "testsupport.h"

namespace {

QByteArray hex(const char *text)
{
    // fromHex skips characters that are not hex digits, so the spaces inside the literals below
    // only group bytes for reading.
    return QByteArray::fromHex(text);
}

const QByteArray kMarker = hex("F2F3");

// The 25 records of an export, in its order, each starting with the
// request's bytes after FF; `plant` puts F2 F3 runs into preset and
// coefficient data.
QList<QByteArray> exportRecords(bool plant)
{
    QList<QByteArray> records;
    // Each of the eight rounds adds three records: a 500-byte block led by 01 n and two FE n
    // records. With the last record that makes 8 × 3 + 1 = 25.
    for (int n = 1; n <= 8; ++n) {
        QByteArray block(500, char(0));
        for (int k = 0; k < block.size(); ++k)
            block[k] = char((k * 7 + n) & 0x7F);
        // The fill bytes run from 0x3D to 0x44 for n = 1..8, again never 0xF2, so out1 holds no
        // marker unless one is planted.
        QByteArray out1 = hex("0100") + QByteArray(1024, char(0x3C + n));
        QByteArray out2 = hex("0000");
        if (plant) {
            block.replace(10, 2, kMarker);                 // F2 F3 alone
            block.replace(100, 4, kMarker + kMarker);      // F2 F3 F2 F3
            block.replace(200, 4, kMarker + hex("0109"));  // no preset 9
            // The offset 2 + 4n moves with the round (6 for n = 1, 34 for n = 8) and always stays
            // past the two leading bytes.
            out1.replace(2 + 4 * n, 6, kMarker + hex("FE05 0102"));  // no output 3
            out1.replace(600, 4, kMarker + kMarker);
            // The record then ends in F2 F3, and package puts the next record's own marker right
            // after it, giving two markers in a row inside the stream.
            out1.replace(out1.size() - 2, 2, kMarker);     // right before the next marker
            out2 = hex("0001") + kMarker + kMarker;        // one value of F2 F3 F2 F3
        }
        records << hex("01") + char(n) + block;
        records << hex("FE") + char(n) + hex("0100") + out1;
        records << hex("FE") + char(n) + hex("0101") + out2;
    }
    // The closing record is DA 01 08 followed by 160 'p' bytes and is the only record not built in
    // the loop.
    records << hex("DA0108") + QByteArray(160, 'p');
    return records;
}

QByteArray package(const QList<QByteArray> &records)
{
    QByteArray out;
    for (const QByteArray &r : records)
        out += kMarker + r;
    return out;
}

QList<QByteArray> cutAll(QByteArray data)
{
    QList<QByteArray> out;
    // An empty return ends the loop. cutAll gets the buffer by value, so the caller's bytes stay
    // as they were.
    for (QByteArray r = AllData::takeArchiveRecord(data); !r.isEmpty(); r = AllData::takeArchiveRecord(data))
        out << r;
    return out;
}

} // namespace

// Registering Fault lets it serve as a QTest data column and be compared with QCOMPARE.
Q_DECLARE_METATYPE(ArchivePackage::Fault)

// Cutting archive packages into records and the checks a package passes
// before its import sends anything.
class TestArchive : public QObject
{
    Q_OBJECT

private slots:
    void exportPackageIsCutAtItsHeadersOnly_data();
    void exportPackageIsCutAtItsHeadersOnly();
    void unknownLayoutIsCutAtEveryMarker_data();
    void unknownLayoutIsCutAtEveryMarker();
    void packageChecks_data();
    void packageChecks();
    void packageFilesAreCheckedBeforeUse();
};

void TestArchive::exportPackageIsCutAtItsHeadersOnly_data()
{
    QTest::addColumn<bool>("plant");
    QTest::newRow("plain") << false;
    QTest::newRow("F2 F3 inside preset and coefficient data") << true;
}

void TestArchive::exportPackageIsCutAtItsHeadersOnly()
{
    QFETCH(bool, plant);
    const QList<QByteArray> records = exportRecords(plant);
    QCOMPARE(records.size(), 25);
    // The two zero bytes ahead of the first marker must be skipped, not returned as a record.
    const QByteArray data = hex("0000") + package(records);  // bytes before the first marker are dropped
    const QList<QByteArray> cut = cutAll(data);
    QCOMPARE(cut.size(), records.size());
    for (int k = 0; k < records.size(); ++k)
        QVERIFY2(cut.at(k) == records.at(k), qPrintable(QStringLiteral("record %1").arg(k)));
    int count = 0;
    // check has to agree with the cutter on the same bytes: no fault and 25 records.
    QCOMPARE(ArchivePackage::check(data, &count), ArchivePackage::Fault::None);
    QCOMPARE(count, 25);

    // The buffer keeps the rest from the next marker on, and nothing after the last record.
    QByteArray rest = package(records.mid(23));
    QCOMPARE(AllData::takeArchiveRecord(rest), records.at(23));
    QCOMPARE(rest, kMarker + records.at(24));
    QCOMPARE(AllData::takeArchiveRecord(rest), records.at(24));
    QVERIFY(rest.isEmpty());
    QCOMPARE(AllData::takeArchiveRecord(rest), QByteArray());
}

void TestArchive::unknownLayoutIsCutAtEveryMarker_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QList<QByteArray>>("records");
    QTest::newRow("two short records") << hex("F2F3 0001 F2F3 0002") << QList<QByteArray>{hex("0001"), hex("0002")};
    // Here a marker sits inside data that looks like a header, and the unknown layout still cuts
    // there.
    QTest::newRow("header-like bytes inside") << hex("F2F3 0701 02F2 F3FE 0101") << QList<QByteArray>{hex("070102"), hex("FE0101")};
    QTest::newRow("no marker") << hex("0102 0304") << QList<QByteArray>{};
    QTest::newRow("header too short to count") << hex("F2F3 FE01 01") << QList<QByteArray>{hex("FE0101")};
    // The first cut between two adjacent markers is empty, and cutAll takes an empty return as the
    // end, so 00 01 is never reached.
    QTest::newRow("adjacent markers end it") << hex("F2F3 F2F3 0001") << QList<QByteArray>{};
}

void TestArchive::unknownLayoutIsCutAtEveryMarker()
{
    QFETCH(QByteArray, data);
    QFETCH(QList<QByteArray>, records);
    // cutAll works on its own copy, so before still holds the input for the check below.
    const QByteArray before = data;
    QCOMPARE(cutAll(data), records);
    // No marker: nothing taken, nothing removed.
    if (!before.contains(kMarker)) {
        QByteArray copy = before;
        QCOMPARE(AllData::takeArchiveRecord(copy), QByteArray());
        QCOMPARE(copy, before);
    }
}

void TestArchive::packageChecks_data()
{
    using Fault = ArchivePackage::Fault;
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("records");

    // A record with no marker inside, reused for every row that needs a valid one.
    const QByteArray record = hex("0103") + QByteArray(20, 'x');
    QTest::newRow("empty file") << QByteArray() << Fault::NoRecord << 0;
    QTest::newRow("no marker") << QByteArray(100, 'x') << Fault::NoRecord << 0;
    QTest::newRow("one record") << kMarker + record << Fault::None << 1;
    QTest::newRow("marker alone") << kMarker << Fault::EmptyRecord << 0;
    // A trailing marker with nothing after it counts as an empty record, and the count stays 0 on
    // that fault.
    QTest::newRow("marker at the end") << kMarker + hex("0001") + kMarker << Fault::EmptyRecord << 0;
    QTest::newRow("adjacent markers") << kMarker + hex("0001") + kMarker + kMarker + hex("0002")
                                      << Fault::EmptyRecord << 0;
    QByteArray hundred, hundredOne;
    // The first 100 copies go to hundred and the 101st to hundredOne. The prepend then makes
    // hundredOne 101 records in all.
    for (int k = 0; k < 101; ++k)
        (k < 100 ? hundred : hundredOne) += kMarker + record;
    hundredOne.prepend(hundred);
    QTest::newRow("100 records") << hundred << Fault::None << 100;
    QTest::newRow("101 records") << hundredOne << Fault::TooManyRecords << 0;
    // Four header bytes plus MaxRecordBytes − 4 filler make a record of exactly MaxRecordBytes.
    // The next row adds one byte.
    const QByteArray longest = hex("FE010100") + QByteArray(ArchivePackage::MaxRecordBytes - 4, 'c');
    QTest::newRow("65,520 bytes") << kMarker + longest << Fault::None << 1;
    QTest::newRow("65,521 bytes") << kMarker + longest + 'c' << Fault::RecordTooLong << 0;
}

void TestArchive::packageChecks()
{
    QFETCH(QByteArray, data);
    QFETCH(ArchivePackage::Fault, fault);
    QFETCH(int, records);
    // Starting at −1 shows that check writes the count even when it reports a fault.
    int count = -1;
    QCOMPARE(ArchivePackage::check(data, &count), fault);
    QCOMPARE(count, records);
}

void TestArchive::packageFilesAreCheckedBeforeUse()
{
    TempWorkDir work;
    const auto write = [](const QString &name, const QByteArray &bytes) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    };
    // The good package has the planted markers, so the file path must accept them too.
    const QByteArray good = package(exportRecords(true));
    write(QStringLiteral("good.lw"), good);
    QByteArray read;
    QVERIFY(readArchivePackage(QStringLiteral("good.lw"), read));
    QCOMPARE(read, good);

    QVERIFY(!readArchivePackage(QStringLiteral("missing.lw"), read));
    // A marker at the end belongs to the names record; 80 more records do not fit.
    write(QStringLiteral("marker.lw"), good + kMarker);
    // check alone reports EmptyRecord for a trailing marker, but the file reader accepts one after
    // this package.
    QVERIFY(readArchivePackage(QStringLiteral("marker.lw"), read));
    write(QStringLiteral("damaged.lw"), good + (kMarker + hex("0101")).repeated(80));
    QVERIFY(!readArchivePackage(QStringLiteral("damaged.lw"), read));

    // Over 8 MiB: refused by its size, whatever it holds (bytes before the
    // first marker are not part of any record).
    const QByteArray lead(int(ArchivePackage::MaxFileBytes) - good.size(), char(0));
    write(QStringLiteral("largest.lw"), lead + good);
    QVERIFY(readArchivePackage(QStringLiteral("largest.lw"), read));
    // One byte past MaxFileBytes is enough to refuse the file.
    write(QStringLiteral("big.lw"), lead + char(0) + good);
    QVERIFY(!readArchivePackage(QStringLiteral("big.lw"), read));
}

QTEST_MAIN(TestArchive)
#include "tst_archive.moc"
