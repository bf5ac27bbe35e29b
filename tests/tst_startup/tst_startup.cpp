/*
 * Tests what a start sets up besides the windows, each test function in a fresh TempWorkDir made
 * in init and deleted in cleanup, with a translations folder created beforehand. The helpers write
 * and read the settings file at IniConfig::userFile(). The language tests install a translator
 * through Startup::loadStartTranslation and read the OK and No texts of a fresh QMessageBox. The
 * title test runs a whole CBridge start and then inspects the file bytes. The environment test
 * sets QT_XCB_GL_INTEGRATION per row, calls Startup::prepareEnvironment and puts the variable back
 * before asserting.
 */
#include <QtTest>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTranslator>

#include "alldata.h"
#include "cbridge.h"
#include "iniconfig.h"
#include "login.h"
#include "mainwindow.h"
#include "startup.h"
#include "testsupport.h"

// What a start brings along besides the windows: Qt's own texts in the chosen
// language, the settings file as the user typed it, the process environment.
namespace {

void writeSettings(const QByteArray &contents)
{
    QDir().mkpath(QStringLiteral("translations"));
    QFile file(IniConfig::userFile());
    // QVERIFY returns only from this helper, so after a failed open the calling test goes on, with
    // the failure already recorded.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

QByteArray settingsBytes()
{
    QFile file(IniConfig::userFile());
    // A missing or unreadable file gives an empty array, so every contains() check on it fails and
    // prints nothing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The texts of a box's OK and No buttons.
QStringList buttonTexts(QMessageBox &box)
{
    // button() gives null for a button the box lacks; every box built here has both Ok and No.
    return {box.button(QMessageBox::Ok)->text(), box.button(QMessageBox::No)->text()};
}

const QStringList kChineseButtons{QStringLiteral("确定"), QStringLiteral("否(&N)")};
// The "&" marks the mnemonic, so it is part of the text that button() reports.
const QStringList kEnglishButtons{QStringLiteral("OK"), QStringLiteral("&No")};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        work = new TempWorkDir;
        QDir().mkpath(QStringLiteral("translations"));
    }
    void cleanup()
    {
        delete work;
        work = nullptr;
    }

    void standardButtonsReadInTheStartLanguage_data()
    {
        // A null array means no settings file is written at all, which is not the same as an empty
        // value.
        QTest::addColumn<QByteArray>("language");   // null: absent
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("absent: Chinese") << QByteArray() << kChineseButtons;
        QTest::newRow("0: Chinese") << QByteArray("0") << kChineseButtons;
        QTest::newRow("1: English") << QByteArray("1") << kEnglishButtons;
        // A language with no translation leaves Qt's untranslated English texts.
        QTest::newRow("2: no translation") << QByteArray("2") << kEnglishButtons;
    }
    void standardButtonsReadInTheStartLanguage()
    {
        QFETCH(QByteArray, language);
        QFETCH(QStringList, buttons);
        if (!language.isNull())
            writeSettings("[config]\nlanguage=" + language + "\n");
        QTranslator translator;
        Startup::loadStartTranslation(&translator);
        QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("x"), QMessageBox::Ok | QMessageBox::No);
        // The box is built after the translator is loaded, so its buttons take their texts from
        // the start language.
        QCOMPARE(buttonTexts(box), buttons);
    }

    // The language switch takes Qt's texts along, also those of a box
    // already open.
    void standardButtonsFollowTheLanguageSwitch()
    {
        QTranslator translator;
        Startup::loadStartTranslation(&translator);   // no file: Chinese
        MainWindow window;
        window.setTranslator(&translator);
        QMessageBox open(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("x"), QMessageBox::Ok | QMessageBox::No);
        QCOMPARE(buttonTexts(open), kChineseButtons);

        // Here 0 selects English, while in the settings file language=0 means Chinese.
        AllData::language = 0;   // the side panel's "English" button
        window.action_Language();
        // QTRY_COMPARE keeps the event loop running, because an open box only updates its texts
        // when the language-change event reaches it.
        QTRY_COMPARE(buttonTexts(open), kEnglishButtons);
        QMessageBox later(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("x"), QMessageBox::Ok | QMessageBox::No);
        QCOMPARE(buttonTexts(later), kEnglishButtons);

        AllData::language = 1;   // and back to Chinese
        window.action_Language();
        QTRY_COMPARE(buttonTexts(open), kChineseButtons);
        // Removed so the test functions that follow start with no translator installed.
        QCoreApplication::removeTranslator(&translator);
    }

    // A title typed into the file by hand, in UTF-8, is the login window's
    // title and is still in the file, byte for byte, after the start has
    // written its own keys.
    void chineseTitleTypedIntoTheFileSurvivesAStart()
    {
        const QString typed = QStringLiteral("音箱控制 A厅");
        writeSettings("[config]\ntitleName=" + typed.toUtf8() + "\nlanguage=0\n");
        {
            // The bridge lives only in this scope, so whatever the start writes to the file is on
            // disk before the bytes are read.
            CBridge bridge;
            QCOMPARE(bridge.loginView()->windowTitle(), typed);
            // The main window keeps a fixed title whatever titleName holds.
            QCOMPARE(bridge.window()->windowTitle(), QStringLiteral("Velorane  V1.0.1"));
        }
        const QByteArray bytes = settingsBytes();
        // The title line must be byte for byte the UTF-8 that was typed, not rewritten.
        QVERIFY2(bytes.contains("titleName=" + typed.toUtf8() + "\n"), bytes.constData());
        QVERIFY2(bytes.contains("Bandlogo="), bytes.constData());
        // No escaped form may appear anywhere in the file.
        QVERIFY2(!bytes.contains("\\x"), bytes.constData());
    }

    void glIntegrationIsOffUnlessTheUserChoseOne_data()
    {
        QTest::addColumn<QByteArray>("before");   // null: unset
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("unset") << QByteArray() << QByteArray("none");
        QTest::newRow("set by the user") << QByteArray("xcb_glx") << QByteArray("xcb_glx");
        // A variable set to an empty value still counts as the user's choice and stays empty.
        QTest::newRow("set empty by the user") << QByteArray("") << QByteArray("");
    }
    void glIntegrationIsOffUnlessTheUserChoseOne()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const char *name = "QT_XCB_GL_INTEGRATION";
        const bool wasSet = qEnvironmentVariableIsSet(name);
        // The environment belongs to the whole process, so its earlier state is kept and put back.
        const QByteArray was = qgetenv(name);
        if (before.isNull())
            qunsetenv(name);
        else
            qputenv(name, before);
        Startup::prepareEnvironment();
        const bool set = qEnvironmentVariableIsSet(name);
        const QByteArray value = qgetenv(name);
        // Restored before any assertion, because a failing QVERIFY returns at once and would skip
        // the restore.
        if (wasSet)
            qputenv(name, was);
        else
            qunsetenv(name);
#ifdef Q_OS_LINUX
        // On Linux the variable always ends up set: "none" when it was unset, otherwise the user's
        // value unchanged.
        QVERIFY(set);
        QCOMPARE(value, after);
#else
        // Elsewhere it is left alone: it is set only if the row set it.
        QCOMPARE(set, !before.isNull());
#endif
    }

private:
    TempWorkDir *work = nullptr;
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
