// Start-up figures of the program as its entry builds it.
//
//   shown:  process start (fork in the parent) -> first paint of the main
//           window, offscreen, median of the runs.
//   memory: resident set after the window is shown, and after a scan,
//           connect and full read of one simulated device; offscreen, and
//           under an Xvfb of its own (when Xvfb is installed) as the program
//           starts there, and with the GL integration a user may choose.
//
// The parent starts itself as a child for every run; the child runs the
// program's start-up steps (Startup, CBridge) in a fresh working directory.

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

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>

#include "alldata.h"
#include "cbridge.h"
#include "dtreeview.h"
#include "logging.h"
#include "mainwindow.h"
#include "rackview.h"
#include "simdevice.h"
#include "startup.h"

namespace {

// Nanoseconds on the system-wide monotonic clock, so the parent's start time and the child's paint
// time can be subtracted directly; for example, 2 s and 5 ns gives 2000000005.
qint64 monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Resident set in MiB, or -1 if statm cannot be opened.
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    // The second field of /proc/self/statm is the resident page count; for example, 25600 pages of
    // 4096 bytes gives 100.0 MB.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

// Records the moment of the first Paint event on the watched window. Later paints leave shownNs
// unchanged, and every event is still passed on to the base filter.
class ExposeWatch : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && shownNs == 0)
            shownNs = monotonicNs();
        return QObject::eventFilter(watched, event);
    }
    qint64 shownNs = 0;
};

// The child process. It builds the program as its entry does, reports the first-paint time and
// resident memory, and with readDevice also scans, connects and reads one device. It returns 1 if
// a wait runs out.
int child(int argc, char *argv[], bool readDevice)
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
        ExposeWatch watch;
        bridge.window()->installEventFilter(&watch);
        QElapsedTimer wait;
        wait.start();
        // Pumps events for up to 10 s until the window paints. If no paint comes, SHOWN carries 0.
        while (watch.shownNs == 0 && wait.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // These are the lines runChild parses, one figure per line, keyed by their first word.
        std::printf("SHOWN %lld\nRSS_START %.1f\n", watch.shownNs, residentMb());

        if (readDevice) {
            auto *rack = bridge.window()->findChild<RackView *>("widget_list");
            auto *tree = rack->findChild<DTreeView *>("treeView");
            QStandardItem *mainRack = tree->treeModel()->item(0);
            rack->findChild<QPushButton *>("pushButton")->click();
            // The scan click adds device rows under the first rack item; up to 20 s is allowed for
            // the first row to appear.
            if (!QTest::qWaitFor([&] { return mainRack->rowCount() > 0; }, 20000)) {
                code = 1;
            } else {
                const int slot = DTreeView::record(mainRack->child(0)->index()).devIndex;
                // Selects the first device row and emits clicked, as a user's click does, so that
                // its data is read.
                tree->setCurrentIndex(mainRack->child(0)->index());
                emit tree->clicked(mainRack->child(0)->index());
                if (!QTest::qWaitFor([&] { return AllData::deviceTable[slot].dataLoaded == 1; }, 20000))
                    code = 1;
                // The extra 2 s makes RSS_READ include the progress run and the first level
                // reports as well as the read itself.
                QTest::qWait(2000);  // the progress run and the first level reports
                std::printf("RSS_READ %.1f\n", residentMb());
            }
        }
        // Flushed before the bridge and workers are torn down, so the parent's pipe holds every
        // printed line once the process ends.
        std::fflush(stdout);
    }
    Startup::stopWorkers();
    return code;
}

// -1 marks a figure the child did not print; for example, rssRead stays -1 for a run without
// --read.
struct Figures
{
    double shownMs = -1;
    double rssStart = -1;
    double rssRead = -1;
};

// One child run in a fresh working directory; false when it failed.
bool runChild(const QProcessEnvironment &env, bool read, Figures &figures)
{
    // Each run gets a new, empty working directory with a translations folder. The directory is
    // removed when work leaves scope.
    QTemporaryDir work;
    QDir(work.path()).mkpath(QStringLiteral("translations"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(work.path());
    // Keeps standard error out of the parsed output; it is printed only when the child fails.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList arguments{QStringLiteral("--child")};
    if (read)
        arguments << QStringLiteral("--read");
    // Taken just before start, so shownMs spans process creation to first paint. For example, a
    // startNs of 1000000000 and SHOWN 1350000000 give 350 ms.
    const qint64 startNs = monotonicNs();
    process.start(QCoreApplication::applicationFilePath(), arguments);
    // A child still running after 60 s, or one exiting non-zero, counts as failed.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        std::fprintf(stderr, "child failed: %s\n", process.readAllStandardError().constData());
        return false;
    }
    // Lines are matched by their first word and others are ignored. A figure whose line is absent
    // keeps -1.
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.value(0) == "SHOWN")
            figures.shownMs = (words.value(1).toLongLong() - startNs) / 1e6;
        else if (words.value(0) == "RSS_START")
            figures.rssStart = words.value(1).toDouble();
        else if (words.value(0) == "RSS_READ")
            figures.rssRead = words.value(1).toDouble();
    }
    return true;
}

// An X server for the xcb runs; its display number comes back on its
// standard output (-displayfd), so no number is guessed.
class Xvfb
{
public:
    // Asks the server to end, kills it if it has not finished within 5 s, then waits again.
    ~Xvfb()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    bool start()
    {
        // With -displayfd 1, Xvfb picks a free display and writes its number to standard output.
        // The -nolisten tcp option keeps it local.
        m_process.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                 QStringLiteral("-screen"), QStringLiteral("0"),
                                                 QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                                                 QStringLiteral("tcp")});
        if (!m_process.waitForStarted(5000))
            return false;
        QElapsedTimer wait;
        wait.start();
        QByteArray out;
        // Reads until a full line arrives, 10 s pass, or the server exits.
        while (!out.contains('\n') && wait.elapsed() < 10000 && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(100);
            out += m_process.readAllStandardOutput();
        }
        bool ok = false;
        // For example, "99\n" becomes ":99". Empty or non-numeric output makes start return false,
        // with no display set.
        const int number = out.trimmed().toInt(&ok);
        if (ok)
            m_display = QStringLiteral(":%1").arg(number);
        return ok;
    }
    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

} // namespace

int main(int argc, char *argv[])
{
    // Child mode is "--child", optionally followed by "--read".
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv, argc > 2 && qstrcmp(argv[2], "--read") == 0);

    QCoreApplication app(argc, argv);
    // The loop below starts runs + 1 = 11 children. The first is left out of the timings, leaving
    // 10, while all 11 feed rssStart. Only the last one reads the device.
    const int runs = 10;
    QList<double> shownMs;
    QList<double> rssStart;
    double rssRead = -1;
    SimDevice sim;
    if (!sim.start()) {
        std::fprintf(stderr, "simulated device did not start\n");
        return 1;
    }
    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    // Removing QT_XCB_GL_INTEGRATION lets the "as started" variant use whatever integration the
    // program picks by itself.
    base.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false"));
    base.insert(QStringLiteral("VELORANE_SERIAL_PORTS"), sim.portName());
    base.remove(QStringLiteral("QT_XCB_GL_INTEGRATION"));

    QProcessEnvironment offscreen = base;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (int run = 0; run <= runs; ++run) {
        const bool read = run == runs;  // the last run also reads the device
        Figures figures;
        if (!runChild(offscreen, read, figures))
            return 1;
        if (run > 0)  // the first run warms the caches
            shownMs << figures.shownMs;
        rssStart << figures.rssStart;
        if (read)
            rssRead = figures.rssRead;
    }
    // Index size/2 of the sorted lists gives the median; with 10 timings that is index 5, the
    // upper of the two middle values.
    std::sort(shownMs.begin(), shownMs.end());
    std::sort(rssStart.begin(), rssStart.end());
    if (shownMs.isEmpty() || rssStart.isEmpty()) {
        std::fprintf(stderr, "no figures\n");
        return 1;
    }
    std::printf("process start -> main window shown (offscreen): median %.0f ms, min %.0f ms, max %.0f ms (%d runs)\n",
                shownMs.at(shownMs.size() / 2), shownMs.first(), shownMs.last(), int(shownMs.size()));
    std::printf("resident memory after start: %.1f MB\n", rssStart.at(rssStart.size() / 2));
    std::printf("resident memory after a full read of one simulated device: %.1f MB\n", rssRead);

    // If Xvfb is absent, the offscreen figures stand alone and main exits 0.
    Xvfb xvfb;
    if (!xvfb.start()) {
        std::printf("under Xvfb: not measured (Xvfb did not start)\n");
        return 0;
    }
    QProcessEnvironment x11 = base;
    x11.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    x11.insert(QStringLiteral("DISPLAY"), xvfb.display());
    // A null glIntegration leaves the variable unset.
    const struct {
        const char *label;
        const char *glIntegration;   // null: as the program starts by itself
    } variants[] = {{"as started", nullptr}, {"with QT_XCB_GL_INTEGRATION=xcb_glx", "xcb_glx"}};
    for (const auto &variant : variants) {
        QProcessEnvironment env = x11;
        if (variant.glIntegration)
            env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QString::fromLatin1(variant.glIntegration));
        Figures figures;
        // Every Xvfb run also reads the device, so each line reports all three figures.
        if (!runChild(env, true, figures))
            return 1;
        std::printf("under Xvfb, %s: main window shown %.0f ms, resident after start %.1f MB, after a full read %.1f MB\n",
                    variant.label, figures.shownMs, figures.rssStart, figures.rssRead);
    }
    return 0;
}
