/*
 * Checks that two INI helpers, IniConfig and AllData, agree on one file under translations. An
 * absent or empty key reads as success with an empty value through IniConfig but as failure
 * through AllData. Both helpers round-trip UTF-8, see each other's writes, leave hand-typed
 * non-ASCII bytes as typed, and refuse an empty path or key. Every test runs inside a TempWorkDir,
 * which the folder test shows starts without the translations folder. writeRawFile plants file
 * contents byte for byte, bypassing both helpers.
 */
#include <QtTest>

#include "alldata.h"
#include "iniconfig.h"
#include "testsupport.h"

namespace {
// A relative path, resolved against the current directory.
const QString kPath = QStringLiteral("./translations/user.ini");

void writeRawFile(const QByteArray &contents)
{
    // The folder must exist before QFile can create the file; mkpath also succeeds when it is
    // already there.
    QDir().mkpath(QStringLiteral("translations"));
    QFile file(kPath);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}
} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void iniConfigReadsAbsentAndEmptyKeysAsEmptySuccess_data()
    {
        QTest::addColumn<QByteArray>("file");
        // A null array means no file is written at all; the other rows write a file that lacks the
        // key or holds it empty.
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("absent key") << QByteArray("[config]\nother=1\n");
        QTest::newRow("empty value") << QByteArray("[config]\nlanguage=\n");
    }
    void iniConfigReadsAbsentAndEmptyKeysAsEmptySuccess()
    {
        TempWorkDir dir;
        QFETCH(QByteArray, file);
        if (!file.isNull())
            writeRawFile(file);
        // Starts non-empty to prove that the read clears the output rather than leaving it
        // untouched.
        QString value = QStringLiteral("stale");
        QVERIFY(IniConfig::readValue(kPath, QStringLiteral("language"), value));
        QVERIFY(value.isEmpty());
    }

    void allDataReadsAbsentAndEmptyKeysAsFailure_data()
    {
        // Reuses the same three rows, so both helpers are judged on identical files.
        iniConfigReadsAbsentAndEmptyKeysAsEmptySuccess_data();
    }
    void allDataReadsAbsentAndEmptyKeysAsFailure()
    {
        TempWorkDir dir;
        QFETCH(QByteArray, file);
        if (!file.isNull())
            writeRawFile(file);
        QString value = QStringLiteral("stale");
        QVERIFY(!AllData::readIniValue(kPath, QStringLiteral("language"), value));
        QVERIFY(value.isEmpty());
    }

    void allDataWriteThenReadRoundTripsUtf8()
    {
        TempWorkDir dir;
        const QString text = QStringLiteral("登录界面 1000:ab-0");
        QVERIFY(AllData::writeIniValue(kPath, QStringLiteral("PASSWORD"), text));
        QString value;
        QVERIFY(AllData::readIniValue(kPath, QStringLiteral("PASSWORD"), value));
        QCOMPARE(value, text);
        QVERIFY(IniConfig::readValue(kPath, QStringLiteral("PASSWORD"), value));
        QCOMPARE(value, text);
        // Writing an empty string makes AllData report the key as missing afterwards.
        QVERIFY(AllData::writeIniValue(kPath, QStringLiteral("PASSWORD"), QString()));
        QVERIFY(!AllData::readIniValue(kPath, QStringLiteral("PASSWORD"), value));
    }

    void laterReadsSeeAnEarlierWriteOfAnotherKey()
    {
        TempWorkDir dir;
        QVERIFY(IniConfig::writeValue(kPath, QStringLiteral("language"), QStringLiteral("1")));
        QVERIFY(AllData::writeIniValue(kPath, QStringLiteral("PASSWORD"), QStringLiteral("abc-1")));
        QString value;
        QVERIFY(IniConfig::readValue(kPath, QStringLiteral("language"), value));
        QCOMPARE(value, QStringLiteral("1"));
        QVERIFY(AllData::readIniValue(kPath, QStringLiteral("PASSWORD"), value));
        QCOMPARE(value, QStringLiteral("abc-1"));
    }

    // QSettings keeps one parsed copy per file: whichever reader parses it
    // first must not decide how the other sees a value typed into the file.
    void chineseValueTypedIntoTheFileReadsTheSameInEitherOrder_data()
    {
        QTest::addColumn<bool>("iniConfigFirst");
        QTest::newRow("IniConfig first") << true;
        QTest::newRow("AllData first") << false;
    }
    void chineseValueTypedIntoTheFileReadsTheSameInEitherOrder()
    {
        QFETCH(bool, iniConfigFirst);
        TempWorkDir dir;
        const QString typed = QStringLiteral("音箱控制 A厅");
        // The UTF-8 bytes go straight into the file, as someone editing it by hand would type
        // them, rather than through QSettings' own encoding.
        writeRawFile("[config]\ntitleName=" + typed.toUtf8() + "\n");
        const QString key = QStringLiteral("titleName");
        QString byIniConfig;
        QString byAllData;
        // The row decides which helper parses the file first.
        if (iniConfigFirst) {
            QVERIFY(IniConfig::readValue(kPath, key, byIniConfig));
            QVERIFY(AllData::readIniValue(kPath, key, byAllData));
        } else {
            QVERIFY(AllData::readIniValue(kPath, key, byAllData));
            QVERIFY(IniConfig::readValue(kPath, key, byIniConfig));
        }
        QCOMPARE(byIniConfig, typed);
        QCOMPARE(byAllData, typed);

        // A write of another key rewrites the file: the typed bytes stay.
        if (iniConfigFirst)
            QVERIFY(IniConfig::writeValue(kPath, QStringLiteral("language"), QStringLiteral("1")));
        else
            QVERIFY(AllData::writeIniValue(kPath, QStringLiteral("PASSWORD"), QStringLiteral("abc-1")));
        // Reads the rewritten file raw: the value line must still be the plain UTF-8 text, and no
        // backslash-x escape may appear anywhere.
        QFile file(kPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(bytes.contains("titleName=" + typed.toUtf8() + "\n"), bytes.constData());
        QVERIFY2(!bytes.contains("\\x"), bytes.constData());
    }

    void emptyPathOrKeyIsRefusedWithoutTouchingTheFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("key");
        QTest::newRow("empty path") << QString() << QStringLiteral("language");
        QTest::newRow("empty key") << kPath << QString();
    }
    void emptyPathOrKeyIsRefusedWithoutTouchingTheFile()
    {
        TempWorkDir dir;
        QFETCH(QString, path);
        QFETCH(QString, key);
        QString value = QStringLiteral("stale");
        // Both writes and both reads are refused, and both reads clear the output. The final check
        // shows that the file was never created.
        QVERIFY(!IniConfig::writeValue(path, key, QStringLiteral("1")));
        QVERIFY(!AllData::writeIniValue(path, key, QStringLiteral("1")));
        QVERIFY(!IniConfig::readValue(path, key, value));
        QVERIFY(value.isEmpty());
        value = QStringLiteral("stale");
        QVERIFY(!AllData::readIniValue(path, key, value));
        QVERIFY(value.isEmpty());
        QVERIFY(!QFileInfo::exists(kPath));
    }

    void writeThenReadCreatesTheTranslationsFolder()
    {
        TempWorkDir dir;
        QVERIFY(!QFileInfo::exists(QStringLiteral("translations")));
        QVERIFY(IniConfig::writeValue(kPath, QStringLiteral("titleName"), QStringLiteral("Velorane  V1.0.1")));
        QString value;
        QVERIFY(IniConfig::readValue(kPath, QStringLiteral("titleName"), value));
        QCOMPARE(value, QStringLiteral("Velorane  V1.0.1"));
        QVERIFY(QFileInfo(kPath).isFile());

        // A plain QSettings on the same file finds the value under the config group, so the
        // helpers use the standard INI layout.
        QSettings raw(kPath, QSettings::IniFormat);
        QCOMPARE(raw.value(QStringLiteral("config/titleName")).toString(), QStringLiteral("Velorane  V1.0.1"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
