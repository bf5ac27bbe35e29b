/*
 * Checks how Logging formats and routes log lines. formatLine turns a Qt message context into a
 * "[file] [line] text" prefix, keeping only the base file name for both slash and backslash paths,
 * and adds "warning: " for warnings. Plot-category lines keep no prefix. Other cases check which
 * categories have debug output on by default, and which category forFrame and forPayload pick for
 * given byte sequences.
 */
#include <QtTest>

#include "logging.h"

class TestLogging : public QObject
{
    Q_OBJECT

private slots:
    void linesStartWithFileNameAndLine_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expected");
        // The expected text keeps only what follows the last slash or backslash, so
        // "C:\\src\\MAIN\\controlcore.cpp" becomes "controlcore.cpp" and a bare name stays as it
        // is.
        QTest::newRow("unix path") << "/src/SHARE/alldata.cpp" << 42 << int(QtDebugMsg) << "[alldata.cpp] [42] hello";
        QTest::newRow("windows path") << "C:\\src\\MAIN\\controlcore.cpp" << 7 << int(QtDebugMsg) << "[controlcore.cpp] [7] hello";
        QTest::newRow("bare name") << "main.cpp" << 1 << int(QtDebugMsg) << "[main.cpp] [1] hello";
        QTest::newRow("warning") << "a.cpp" << 3 << int(QtWarningMsg) << "[a.cpp] [3] warning: hello";
    }
    void linesStartWithFileNameAndLine()
    {
        QFETCH(QString, file);
        QFETCH(int, line);
        QFETCH(int, type);
        QFETCH(QString, expected);
        // QMessageLogContext keeps a raw char pointer, so the UTF-8 bytes must stay alive in this
        // local for as long as the context is used.
        const QByteArray fileName = file.toUtf8();
        QMessageLogContext context(fileName.constData(), line, "f()", "velorane.data");
        QCOMPARE(Logging::formatLine(QtMsgType(type), context, QStringLiteral("hello")), expected);
    }

    // A real call carries its file and line also in optimised builds, where
    // Qt drops the context unless the build asks for it.
    void realCallCarriesFileAndLine()
    {
        // The handler below is a captureless lambda converted to a plain function pointer, so it
        // can only reach a static; clearing it first keeps a repeated run from seeing an old
        // value.
        static QString captured;
        captured.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
                captured = Logging::formatLine(type, context, message);
            });
        // The expected number is the line of the qCWarning just below, so nothing may be inserted
        // between these two lines.
        const int line = __LINE__ + 1;
        qCWarning(lcData) << "probe";
        // The previous handler is put back before comparing, so later messages no longer go into
        // captured.
        qInstallMessageHandler(previous);
        QCOMPARE(captured, QStringLiteral("[tst_logging.cpp] [%1] warning: probe").arg(line));
    }

    void plotLinesHaveNoPrefix()
    {
        QMessageLogContext context("/src/SHOW/dpeqdrawview.cpp", 9, "f()", lcPlot().categoryName());
        QCOMPARE(Logging::formatLine(QtDebugMsg, context, QStringLiteral("Filter_Type_Sel")),
                 QStringLiteral("Filter_Type_Sel"));
    }

    void frameDumpsAreOffByDefault()
    {
        // Frame and plot categories start with debug output off, while the data category starts
        // with it on.
        QVERIFY(!lcFrames().isDebugEnabled());
        QVERIFY(!lcPlot().isDebugEnabled());
        QVERIFY(lcData().isDebugEnabled());
    }

    // What every level report and heartbeat writes is off by default; the
    // rest of the request's lines stay where they were.
    void levelStreamIsOffByDefault()
    {
        QVERIFY(!lcLevels().isDebugEnabled());
        QVERIFY(lcLevels().isInfoEnabled());
        // Twelve 0x01 bytes act as a fixed identifier, placed inside each frame and at the start
        // of each payload.
        const QByteArray id(12, '\x01');
        QByteArray heartbeat = QByteArray::fromHex("ad2156010010") + id + QByteArray::fromHex("fa01");
        heartbeat.append(char(0));
        // forFrame and forPayload return a category function, either lcLevels or the fallback
        // passed in, so results are compared by address.
        QVERIFY(Logging::forFrame(heartbeat, lcComm) == &lcLevels);
        QByteArray volume = QByteArray::fromHex("ad2156020010") + id + QByteArray::fromHex("0101000200");
        QVERIFY(Logging::forFrame(volume, lcComm) == &lcComm);
        QVERIFY(Logging::forPayload(id + QByteArray::fromHex("f2f5010203040506"), lcCore) == &lcLevels);
        QVERIFY(Logging::forPayload(id + QByteArray::fromHex("f1fa7f"), lcCore) == &lcLevels);
        // Other bytes after the identifier go to the fallback lcCore, as does a payload cut short
        // after a single byte.
        QVERIFY(Logging::forPayload(id + QByteArray::fromHex("f1f0017f"), lcCore) == &lcCore);
        QVERIFY(Logging::forPayload(id + QByteArray::fromHex("f2"), lcCore) == &lcCore);
    }
};

QTEST_GUILESS_MAIN(TestLogging)
#include "tst_logging.moc"
