/*
 * Checks the FIR page's file helpers on their own: FirFiles validates nine-byte .fir records,
 * parses single coefficients and whole lists, formats lists and big-endian coefficient bytes,
 * derives file names and saves several files as one, while CsvSplitter cuts text into fields. Most
 * slots are data driven: a _data slot fills the table and its partner fetches each row's columns
 * and compares. The coefficient table runs twice, the second time with GermanLocale switching Qt's
 * and the C library's locale, so parsing must not depend on either. File tests create their files
 * by relative name while a TempWorkDir is in scope, and saveAll's check counts the files left in
 * the current directory.
 */
#include <QtTest>

#include <QLocale>

#include <cfloat>
#include <clocale>

#include "csvsplitter.h"
#include "firfiles.h"
#include "testsupport.h"

namespace {
// Joins count copies of value, each followed by end: lines(2) is "0.001\n0.001\n", lines(300,
// "0.5", "\r\n") uses CR LF line ends, and a count of 0 gives an empty array.
QByteArray lines(int count, const QByteArray &value = "0.001", const QByteArray &end = "\n")
{
    QByteArray out;
    for (int k = 0; k < count; ++k)
        out += value + end;
    return out;
}

// Number parsing must not follow the system's or Qt's default locale.
class GermanLocale
{
public:
    // Saves Qt's default locale before changing it, then the C library's LC_ALL name, so the
    // destructor can restore both.
    GermanLocale() : previous(QLocale())
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // A null name only queries the current setting without changing it.
        const char *c = std::setlocale(LC_ALL, nullptr);
        // Copied at once, since the string setlocale returns may be overwritten by its next call;
        // a null result is taken as "C".
        cLocale = c ? c : "C";
        // Installed on few build machines; Qt's default above is set always.
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
            if (std::setlocale(LC_ALL, name))
                break;
    }
    // Runs also when a comparison failed, because QCOMPARE leaves the slot by returning and the
    // owning unique_ptr still destroys this object; without it German settings would carry into
    // the following rows.
    ~GermanLocale()
    {
        std::setlocale(LC_ALL, cLocale.constData());
        QLocale::setDefault(previous);
    }

private:
    // Qt's default locale as it was on construction.
    QLocale previous;
    // Owned copy of the C locale name, handed back to setlocale on destruction.
    QByteArray cLocale;
};
} // namespace

// The FIR page's files without the page: the .fir record check, the
// coefficient lists, the file names and the field splitter.
class TestFirFiles : public QObject
{
    Q_OBJECT

private slots:
    void recordCheck_data();
    void recordCheck();
    void coefficient_data();
    void coefficient();
    void list_data();
    void list();
    void listFieldValues();
    void oversizedListIsNotRead();
    void writtenListReadsBack();
    void coefficientBytesAreBigEndianFloats();
    void names_data();
    void names();
    void saveAllCommitsAllOrNone();
    void splitter_data();
    void splitter();
    void splitterConstructors();
};

// Every row is nine bytes made from good; with takes an offset and hex bytes and overwrites that
// many bytes there. Going by the row names, byte 0 holds the type with 0x80 as the bypass flag,
// bytes 1-2 the taps and bytes 4-5 and 6-7 the lower and upper edges, all big-endian, byte 3 the
// window and byte 8 the attenuation.
void TestFirFiles::recordCheck_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("valid");
    // A band pass with bypass on, 384 taps, window 7, edges 100 and 2000 Hz and attenuation 80:
    // saveAndRecall in the page test writes exactly these bytes.
    const QByteArray good = QByteArray::fromHex("830180070064 07D050");
    auto with = [&](int at, const char *hex) {
        QByteArray r = good;
        const QByteArray b = QByteArray::fromHex(hex);
        r.replace(at, b.size(), b);
        return r;
    };
    QTest::newRow("band pass, bypass on") << good << true;
    // Types 0 to 5 pass with bypass set or clear; type 6 fails with either, and so does a byte
    // with a bit set in bits 3 to 6.
    QTest::newRow("custom, bypass off") << with(0, "05") << true;
    QTest::newRow("pass-through, bypass on") << with(0, "80") << true;
    // Tap counts 256 and 512 pass while 300, 0 and 544 fail, so lying between the bounds is not
    // enough.
    QTest::newRow("taps 256") << with(1, "0100") << true;
    QTest::newRow("taps 512") << with(1, "0200") << true;
    // Each edge must lie from 20 to 20000 Hz inclusive on its own: a lower edge of 20001 fails,
    // and so does an upper edge of 19.
    QTest::newRow("edges 20 and 20000") << with(4, "00144E20") << true;
    // Attenuation passes from 21 to 100 dB inclusive; 20 and 101 fail.
    QTest::newRow("attenuation 21") << with(8, "15") << true;
    QTest::newRow("attenuation 100") << with(8, "64") << true;
    // Any length other than nine bytes fails, even when the first nine are good.
    QTest::newRow("0 bytes") << QByteArray() << false;
    QTest::newRow("8 bytes") << good.left(8) << false;
    QTest::newRow("10 bytes") << good + '\0' << false;
    QTest::newRow("type 6") << with(0, "06") << false;
    QTest::newRow("type 6 with bypass") << with(0, "86") << false;
    QTest::newRow("type bits 3..6") << with(0, "43") << false;
    QTest::newRow("taps 300") << with(1, "012C") << false;
    QTest::newRow("taps 0") << with(1, "0000") << false;
    QTest::newRow("taps 544") << with(1, "0220") << false;
    QTest::newRow("window 8") << with(3, "08") << false;
    QTest::newRow("lower edge 19") << with(4, "0013") << false;
    QTest::newRow("upper edge 20001") << with(6, "4E21") << false;
    QTest::newRow("lower edge 20001") << with(4, "4E21") << false;
    QTest::newRow("upper edge 19") << with(6, "0013") << false;
    QTest::newRow("attenuation 20") << with(8, "14") << false;
    QTest::newRow("attenuation 101") << with(8, "65") << false;
}

void TestFirFiles::recordCheck()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, valid);
    QCOMPARE(FirFiles::isValidRecord(record), valid);
}

// Each row holds the name, the field text, whether parseCoefficient accepts it and the value it
// must then give. Going by the rows, a number may be followed by any text except a comma directly
// after it with a digit behind, an empty field reads as 0, and refused are infinities, NaN,
// hexadecimal, values beyond a float's range either way, plain text, a lone sign, point or
// exponent, and a field of blanks alone or starting with a line feed.
void TestFirFiles::coefficient_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("german");

    const struct
    {
        const char *name;
        const char *field;
        bool accepted;
        double value;
    } rows[] = {
        {"empty", "", true, 0},
        {"plain", "0.25", true, 0.25},
        {"text after the number", "0.25;0.5", true, 0.25},
        // A decimal comma refuses the field; other text after the number,
        // a comma among it, keeps being ignored.
        {"decimal comma", "0,5", false, 0},
        {"decimal comma with an exponent", "-0,25e-3", false, 0},
        {"decimal comma after blanks", " \t0,001234", false, 0},
        {"comma and digit after an exponent", "1e-3,5", false, 0},
        {"comma and digit after a point", "0.5,3", false, 0},
        {"trailing comma", "1,", true, 1},
        {"comma and text", "1,x", true, 1},
        {"tab and a second column", "1\t2", true, 1},
        {"blank before the comma", "1 ,5", true, 1},
        {"semicolon and a second column", "0.25;5", true, 0.25},
        {"leading blanks", " \t-1.5e-3", true, -1.5e-3},
        {"plus and point first", "+.5", true, 0.5},
        {"point last", "5.", true, 5},
        {"exponent without digits is text", "1e", true, 1},
        {"capital exponent", "2E+2", true, 200},
        {"18 decimals", "-0.123456789012345678", true, -0.123456789012345678},
        {"largest float", "3.4028234e38", true, 3.4028234e38},
        {"underflows to zero", "1e-60", true, 1e-60},
        {"inf", "inf", false, 0},
        {"nan", "nan", false, 0},
        {"negative infinity", "-infinity", false, 0},
        {"hexadecimal", "0x10", false, 0},
        {"hexadecimal float", "0X1p4", false, 0},
        {"beyond double", "1e309", false, 0},
        {"beyond float", "1e39", false, 0},
        {"below -float", "-3.5e38", false, 0},
        {"text", "abc", false, 0},
        {"sign alone", "-", false, 0},
        {"point alone", ".", false, 0},
        {"exponent alone", "e5", false, 0},
        {"two signs", "+-1", false, 0},
        {"blank line", " ", false, 0},
        {"line feed before", "\n1", false, 0},
    };
    // The same rows run twice; the German pass adds ", German" to each name, keeping row names
    // unique, and expects the same results.
    for (bool german : {false, true}) {
        for (const auto &row : rows)
            QTest::newRow(qPrintable(QStringLiteral("%1%2").arg(QLatin1String(row.name),
                                                                 german ? QStringLiteral(", German") : QString())))
                << QByteArray(row.field) << row.accepted << row.value << german;
    }
}

// parsed starts at -99 so a refused field must leave the output untouched and an accepted one must
// write exactly the tabled value.
void TestFirFiles::coefficient()
{
    QFETCH(QByteArray, field);
    QFETCH(bool, accepted);
    QFETCH(double, value);
    QFETCH(bool, german);
    // Null for the plain rows; for German rows the locale switch lasts until the slot returns,
    // also when a failed comparison returns early.
    std::unique_ptr<GermanLocale> locale(german ? new GermanLocale : nullptr);
    double parsed = -99;
    QCOMPARE(FirFiles::parseCoefficient(field, parsed), accepted);
    if (accepted)
        QCOMPARE(parsed, value);
    else
        QCOMPARE(parsed, -99.0);
}

// fields is the number of values parseList must return, 0 when it must refuse. A list ended by LF
// gives one field more than it has lines, the empty one after the last LF, so 256 lines give 257.
// Going by the rows, accepted counts run from 257 to 513: 256 lines without the final LF give 256
// and are refused while 257 without it pass, and 513 lines with it give 514 and are refused.
void TestFirFiles::list_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("fields");   // 0: refused

    QTest::newRow("256 lines ended by LF") << lines(256) << 257;
    QTest::newRow("256 lines without the last LF") << lines(256).chopped(1) << 0;
    QTest::newRow("512 lines ended by LF") << lines(512) << 513;
    QTest::newRow("513 lines ended by LF") << lines(513) << 0;
    QTest::newRow("257 lines without the last LF") << lines(257).chopped(1) << 257;
    QTest::newRow("CR LF line ends") << lines(300, "0.5", "\r\n") << 301;
    // With CR alone the text ends at the first CR, as the splitter rows show, leaving a single
    // field.
    QTest::newRow("CR-only line ends") << lines(300, "0.5", "\r") << 0;
    QTest::newRow("a header line") << "coefficients\n" + lines(300) << 0;
    QTest::newRow("inf in the middle") << lines(100) + "inf\n" + lines(200) << 0;
    QTest::newRow("nan in the middle") << lines(100) + "nan\n" + lines(200) << 0;
    QTest::newRow("hex in the middle") << lines(100) + "0x10\n" + lines(200) << 0;
    QTest::newRow("1e309 in the middle") << lines(100) + "1e309\n" + lines(200) << 0;
    QTest::newRow("1e39 in the middle") << lines(100) + "1e39\n" + lines(200) << 0;
    QTest::newRow("decimal commas throughout") << lines(300, "0,001234") << 0;
    QTest::newRow("one decimal comma in the middle") << lines(100) + "-0,25e-3\n" + lines(200) << 0;
    // Text after a number, even a comma not followed by a digit, is ignored on every line.
    QTest::newRow("trailing commas") << lines(300, "0.001,") << 301;
    QTest::newRow("a second column after a tab") << lines(300, "0.001\t2") << 301;
    QTest::newRow("a blank before a comma") << lines(300, "0.001 ,5") << 301;
    // A NUL ends the text: 300 lines before it give 301 fields, 100 lines give 101 and are
    // refused.
    QTest::newRow("NUL ends the text") << lines(300) + QByteArray(1, '\0') + lines(300) << 301;
    QTest::newRow("NUL too early") << lines(100) + QByteArray(1, '\0') + lines(300) << 0;
    QTest::newRow("empty") << QByteArray() << 0;
}

// values starts as {42} so a refusal must leave it as it was, while an accepted list must replace
// it whole rather than append.
void TestFirFiles::list()
{
    QFETCH(QByteArray, content);
    QFETCH(int, fields);
    QVector<double> values = {42};
    QCOMPARE(FirFiles::parseList(content, values), fields > 0);
    if (fields > 0) {
        QCOMPARE(values.size(), fields);
        // Only the CR LF row starts with 0.5; every other accepted row starts with 0.001.
        QCOMPARE(values.at(0), content.startsWith("0.5") ? 0.5 : 0.001);
        // The last field is the empty one, read as 0, when an LF ends the text or a NUL cut it
        // right after an LF; otherwise it is the last line's number.
        QCOMPARE(values.last(), content.endsWith('\n') || content.contains('\0') ? 0.0 : 0.001);
    } else {
        QCOMPARE(values, QVector<double>{42});
    }
}

// An empty line in the middle is 0, text after a number is ignored.
void TestFirFiles::listFieldValues()
{
    TempWorkDir work;
    // 150 lines, one empty line, 100 lines and 20 lines, plus the empty field after the final LF,
    // make 272 fields: index 149 is the last 0.25, 150 the empty line, 151 the first "0.25;0.5"
    // and 270 the last 1.
    const QByteArray content = lines(150, "0.25") + "\n" + lines(100, "0.25;0.5") + lines(20, "1");
    QFile small(QStringLiteral("small.csv"));
    QVERIFY(small.open(QIODevice::WriteOnly));
    small.write(content);
    small.close();
    QVector<double> values;
    QVERIFY(FirFiles::readList(QStringLiteral("small.csv"), values));
    QCOMPARE(values.size(), 272);
    QCOMPARE(values.at(149), 0.25);
    QCOMPARE(values.at(150), 0.0);
    QCOMPARE(values.at(151), 0.25);
    QCOMPARE(values.at(270), 1.0);
    // A file that cannot be opened is refused.
    QVERIFY(!FirFiles::readList(QStringLiteral("missing.csv"), values));
}

void TestFirFiles::oversizedListIsNotRead()
{
    TempWorkDir work;
    // Valid text, padded with spaces after the last number beyond 4 MiB.
    const QByteArray content = lines(299) + "0.5" + QByteArray(int(FirFiles::MaxListBytes), ' ');
    QFile big(QStringLiteral("big.csv"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    big.write(content);
    big.close();
    QVector<double> values;
    // readList refuses by the file's size alone, since the same bytes pass parseList in memory:
    // 300 numbers, the spaces being trailing text of the last one.
    QVERIFY(!FirFiles::readList(QStringLiteral("big.csv"), values));
    QVERIFY(values.isEmpty());
    QVERIFY(FirFiles::parseList(content, values));   // the same text, read from memory
}

// What "Save as..." writes reads back as the taps plus one empty field.
void TestFirFiles::writtenListReadsBack()
{
    // Signs alternate and value k is (k+1)/1024, so the first two lines read 0.0009765625 and
    // -0.001953125 padded to 18 decimals.
    QVector<double> values;
    for (int k = 0; k < 384; ++k)
        values << (k % 2 ? -1.0 : 1.0) * (k + 1) / 1024.0;
    // A negative zero and a value far below the last decimal written exercise the fixed 18-decimal
    // notation.
    values[7] = -0.0;
    values[8] = 1e-19;
    const QByteArray text = FirFiles::formatList(values.constData(), values.size());
    // One LF per value, the last value included.
    QCOMPARE(text.count('\n'), 384);
    QVERIFY(text.startsWith("0.000976562500000000\n-0.001953125000000000\n"));
    QVERIFY(text.contains("\n0.000000000000000000\n"));   // 1e-19, fixed notation
    QVERIFY(!text.contains('e'));
    QVector<double> read;
    QVERIFY(FirFiles::parseList(text, read));
    // 385 fields: the 384 values and the empty one after the last LF.
    QCOMPARE(read.size(), 385);
    QCOMPARE(read.last(), 0.0);
    for (int k = 0; k < 384; ++k)
        QVERIFY2(qAbs(read.at(k) - values.at(k)) <= 5e-19, qPrintable(QString::number(k)));
    // A count of 0 writes nothing, not even a line end.
    QCOMPARE(FirFiles::formatList(values.constData(), 0), QByteArray());
}

void TestFirFiles::coefficientBytesAreBigEndianFloats()
{
    const double values[] = {1.0, -2.5, 0.1, 3e38};
    // Each double becomes a four-byte IEEE single, most significant byte first: 1.0 is 3f800000
    // and -2.5 is c0200000.
    QCOMPARE(FirFiles::coefficientBytes(values, 4).toHex(), QByteArray("3f800000c02000003dcccccd7f61b1e6"));
    // Zero and negative counts give an empty array.
    QCOMPARE(FirFiles::coefficientBytes(values, 0), QByteArray());
    QCOMPARE(FirFiles::coefficientBytes(values, -1), QByteArray());
}

// recordFileName adds ".fir" unless the chosen name already ends in it in any letter case, so
// "a.FIR" stays and "x/a.csv" becomes "x/a.csv.fir"; listBaseName then removes that ending and
// keeps the folder.
void TestFirFiles::names_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("base");
    QTest::newRow("a.fir") << "a.fir" << "a.fir" << "a";
    QTest::newRow("a") << "a" << "a.fir" << "a";
    QTest::newRow("a.FIR") << "a.FIR" << "a.FIR" << "a";
    QTest::newRow("myfilter") << "data/myfilter" << "data/myfilter.fir" << "data/myfilter";
    QTest::newRow("a.csv") << "x/a.csv" << "x/a.csv.fir" << "x/a.csv";
}

void TestFirFiles::names()
{
    QFETCH(QString, chosen);
    QFETCH(QString, record);
    QFETCH(QString, base);
    QCOMPARE(FirFiles::recordFileName(chosen), record);
    QCOMPARE(FirFiles::listBaseName(record), base);
}

void TestFirFiles::saveAllCommitsAllOrNone()
{
    TempWorkDir work;
    // Reads a file whole, or gives "(none)" when it cannot be opened.
    auto content = [](const QString &name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    };
    // Each pair is a file name and its content; every file is written.
    QVERIFY(FirFiles::saveAll({{"a.fir", "one"}, {"a.csv", "two"}, {"a.txt", "two"}}));
    QCOMPARE(content("a.fir"), QByteArray("one"));
    QCOMPARE(content("a.txt"), QByteArray("two"));

    // The third cannot be written (its name is a folder): none is replaced.
    QVERIFY(QDir().mkdir(QStringLiteral("b.txt")));
    QVERIFY(FirFiles::saveAll({{"b.fir", "old"}, {"b.csv", "old"}}));
    QVERIFY(!FirFiles::saveAll({{"b.fir", "new"}, {"b.csv", "new"}, {"b.txt", "new"}}));
    QCOMPARE(content("b.fir"), QByteArray("old"));
    QCOMPARE(content("b.csv"), QByteArray("old"));
    QVERIFY(!FirFiles::saveAll({{"missing/c.fir", "x"}}));
    // a.fir, a.csv, a.txt, b.fir and b.csv: the two failed calls left no file of their own behind.
    QCOMPARE(QDir().entryList(QDir::Files).size(), 5);   // no temporary file left
}

// Fields are cut at the delimiter, and a trailing delimiter adds an empty last field. The text
// ends at the first CR or LF, and when LF is the delimiter a CR still ends it. Empty text has no
// field at all, while a lone comma has two empty ones.
void TestFirFiles::splitter_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<char>("delimiter");
    QTest::addColumn<QList<QByteArray>>("fields");

    QTest::newRow("a,b") << QByteArray("a,b") << ',' << QList<QByteArray>{"a", "b"};
    QTest::newRow("a,b,") << QByteArray("a,b,") << ',' << QList<QByteArray>{"a", "b", ""};
    QTest::newRow("a LF b") << QByteArray("a\nb") << ',' << QList<QByteArray>{"a"};
    QTest::newRow("a CR b") << QByteArray("a\rb") << ',' << QList<QByteArray>{"a"};
    QTest::newRow("a, LF") << QByteArray("a,\n") << ',' << QList<QByteArray>{"a", ""};
    QTest::newRow("comma only") << QByteArray(",") << ',' << QList<QByteArray>{"", ""};
    QTest::newRow("empty") << QByteArray() << ',' << QList<QByteArray>{};
    QTest::newRow("one field") << QByteArray("abc") << ',' << QList<QByteArray>{"abc"};
    QTest::newRow("LF delimited, final LF") << QByteArray("1\n2\n") << '\n' << QList<QByteArray>{"1", "2", ""};
    QTest::newRow("LF delimited, CR ends") << QByteArray("1\n2\r3\n4") << '\n' << QList<QByteArray>{"1", "2"};
    QTest::newRow("LF delimited, empty lines") << QByteArray("\n\n") << '\n' << QList<QByteArray>{"", "", ""};
}

void TestFirFiles::splitter()
{
    QFETCH(QByteArray, text);
    QFETCH(char, delimiter);
    QFETCH(QList<QByteArray>, fields);
    const CsvSplitter split(text, delimiter);
    QCOMPARE(split.size(), fields.size());
    QCOMPARE(split.isEmpty(), fields.isEmpty());
    QList<QByteArray> got;
    for (int k = 0; k < split.size(); ++k)
        got << split.field(k);
    QCOMPARE(got, fields);
    QCOMPARE(split.fields().size(), fields.size());
    // begin() is the array's own data pointer, not that of a copy.
    QCOMPARE(split.begin(), text.constData());
}

void TestFirFiles::splitterConstructors()
{
    // Holds "10;20;30", a NUL and ";40"; the char-pointer constructor stops at the NUL and sees
    // three fields.
    const char text[] = "10;20;30\0;40";
    const CsvSplitter zeroTerminated(text, ';');
    QCOMPARE(zeroTerminated.size(), 3);
    QCOMPARE(zeroTerminated.field(2), QByteArray("30"));
    // Span(3, 5) is the second field, "20", from offset 3 up to offset 5 exclusive.
    QCOMPARE(zeroTerminated.span(1), CsvSplitter::Span(3, 5));
    // The range text+3 to text+7 is "20;3", so the second field is cut to "3".
    const CsvSplitter range(text + 3, text + 7, ';');
    QCOMPARE(range.size(), 2);
    QCOMPARE(range.field(0), QByteArray("20"));
    QCOMPARE(range.field(1), QByteArray("3"));
    // A null pointer gives an empty splitter.
    const CsvSplitter none(static_cast<const char *>(nullptr), ';');
    QVERIFY(none.isEmpty());
}

QTEST_MAIN(TestFirFiles)
#include "tst_firfiles.moc"
