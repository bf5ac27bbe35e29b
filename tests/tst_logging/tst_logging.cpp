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
        const QByteArray fileName = file.toUtf8();
        QMessageLogContext context(fileName.constData(), line, "f()", "velorane.data");
        QCOMPARE(Logging::formatLine(QtMsgType(type), context, QStringLiteral("hello")), expected);
    }

    void frameDumpsAreOffByDefault()
    {
        QVERIFY(!lcFrames().isDebugEnabled());
        QVERIFY(lcData().isDebugEnabled());
    }
};

QTEST_GUILESS_MAIN(TestLogging)
#include "tst_logging.moc"
