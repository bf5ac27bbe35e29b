// CPU and log lines of the program while a connected device streams levels.
//
// The parent starts the simulated device (a level report every 143 ms, every
// level changing with each report) and itself as a child in a fresh working
// directory, offscreen, with the default logging rules and standard error
// to a file. The child runs the program's start-up steps (Startup, CBridge),
// scans and connects through the rack as the user does, lets the read's
// progress run end, and then measures the CPU time of its whole process (all
// threads) over the run while the Home page shows the levels.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <cstdio>
#include <sys/resource.h>

#include "alldata.h"
#include "cbridge.h"
#include "controlcore.h"
#include "dtreeview.h"
#include "logging.h"
#include "mainwindow.h"
#include "rackview.h"
#include "simdevice.h"
#include "startup.h"

namespace {

constexpr int LevelIntervalMs = 143;

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int child(int argc, char *argv[], int seconds)
{
    Logging::install();
    Startup::prepareEnvironment();
    QApplication app(argc, argv);
    Startup::prepareApplication();
    auto *translator = new QTranslator;
    Startup::loadStartTranslation(translator);
    int code = 0;
    {
        CBridge bridge;
        bridge.setTranslator(translator);
        auto *rack = bridge.window()->findChild<RackView *>(QStringLiteral("widget_list"));
        auto *tree = rack->findChild<DTreeView *>(QStringLiteral("treeView"));
        QStandardItem *mainRack = tree->treeModel()->item(0);
        rack->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
        if (!QTest::qWaitFor([&] { return mainRack->rowCount() > 0; }, 20000))
            return 1;
        const int slot = DTreeView::record(mainRack->child(0)->index()).devIndex;
        tree->setCurrentIndex(mainRack->child(0)->index());
        emit tree->clicked(mainRack->child(0)->index());
        if (!QTest::qWaitFor([&] { return AllData::deviceTable[slot].dataLoaded == 1; }, 20000))
            return 1;
        // The read's progress run and detection's last passes end first.
        QTest::qWait(5000);

        int reports = 0;
        QObject::connect(bridge.core(), &ControlCore::sigDataChange, &app, [&reports](QString, MessageCtl msg) {
            if (msg.CTL == Ctl::Levels)
                ++reports;
        });
        std::fflush(stderr);
        std::printf("MEASURE_START\n");
        std::fflush(stdout);
        QElapsedTimer wall;
        wall.start();
        const double cpuStart = cpuSeconds();
        // A plain event loop, as the program's own (QTest::qWait would poll).
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = cpuSeconds() - cpuStart;
        const double elapsed = wall.elapsed() / 1000.0;
        std::fflush(stderr);
        std::printf("MEASURE_END %.3f %.3f %d %d\n", cpu, elapsed, reports,
                    bridge.window()->isVisible() ? 1 : 0);
        std::fflush(stdout);
        if (!AllData::connected)
            code = 1;
    }
    Startup::stopWorkers();
    return code;
}

int countLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().count('\n');
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 2 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv, atoi(argv[2]));

    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? qMax(1, atoi(argv[1])) : 30;
    SimDevice sim;
    if (!sim.start({QStringLiteral("--level-interval"), QString::number(LevelIntervalMs)})
        || !sim.command(QStringLiteral("levelsweep 0 on"))) {
        std::fprintf(stderr, "simulated device did not start\n");
        return 1;
    }
    QTemporaryDir work;
    QDir(work.path()).mkpath(QStringLiteral("translations"));
    const QString errFile = QDir(work.path()).filePath(QStringLiteral("stderr.txt"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELORANE_SERIAL_PORTS"), sim.portName());
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(work.path());
    process.setStandardErrorFile(errFile);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QString::number(seconds)});
    if (!process.waitForStarted(10000)) {
        std::fprintf(stderr, "child did not start\n");
        return 1;
    }

    int linesAtStart = -1;
    QByteArray out;
    QByteArray end;
    QElapsedTimer timeout;
    timeout.start();
    while (end.isEmpty() && timeout.elapsed() < (seconds + 90) * 1000 && process.state() == QProcess::Running) {
        process.waitForReadyRead(100);
        out += process.readAllStandardOutput();
        if (linesAtStart < 0 && out.contains("MEASURE_START\n"))
            linesAtStart = countLines(errFile);
        const int at = out.indexOf("MEASURE_END ");
        if (at >= 0 && out.indexOf('\n', at) > at)
            end = out.mid(at, out.indexOf('\n', at) - at);
    }
    const int linesAtEnd = countLines(errFile);
    process.waitForFinished(20000);
    if (end.isEmpty() || linesAtStart < 0 || process.exitCode() != 0) {
        std::fprintf(stderr, "child failed (exit %d); its standard error:\n", process.exitCode());
        QFile err(errFile);
        if (err.open(QIODevice::ReadOnly))
            std::fprintf(stderr, "%s\n", err.readAll().right(4000).constData());
        return 1;
    }
    const QList<QByteArray> words = end.split(' ');
    const double cpu = words.value(1).toDouble();
    const double elapsed = words.value(2).toDouble();
    const int reports = words.value(3).toInt();
    const double percent = 100.0 * cpu / elapsed;
    std::printf("Home page, offscreen, default logging, levels every %d ms for %.1f s:\n", LevelIntervalMs, elapsed);
    std::printf("  level reports shown: %d (%.1f per second)\n", reports, reports / elapsed);
    std::printf("  CPU of the whole process: %.3f s = %.2f %% of one core (goal: at most 2 %%)\n", cpu, percent);
    std::printf("  log lines: %d (%.2f per second)\n", linesAtEnd - linesAtStart,
                (linesAtEnd - linesAtStart) / elapsed);
    return percent <= 2.0 ? 0 : 2;
}
