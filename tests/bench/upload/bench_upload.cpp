// Time from the upload worker's start slot to progress(100) for a 64 KiB
// image, the worker alone against the simulated boot loader paced at 115200
// baud both ways, compared with the bound: the wire time of every byte
// exchanged plus the loader's pause after 99 55 7F FF.
//
//   bench_upload [repetitions]     (default 3; prints one line)

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include "alldata.h"
#include "monotonic.h"
#include "simdevice.h"
#include "updatethread.h"

namespace {

// Every run has to end with the simulator holding exactly one image of this size, or the run
// counts as failed.
constexpr int ImageSize = 64 * 1024;
// 115200 divided by 11520 is ten bit times per byte on the wire, so this rate turns the counted
// bytes into wire time.
constexpr double BytesPerSecond = 11520.0;

// One repetition. measuredMs runs from the start slot to progress(100), bytes counts both
// directions, and boundMs is the wire time of those bytes plus the loader's pause.
struct Run
{
    double measuredMs = 0;
    double boundMs = 0;
    int bytes = 0;
};

// Builds a fresh simulator for each call. It returns false when the simulator does not start, when
// the worker reports an error, when progress(100) does not arrive within 60 s, or when the
// simulator does not end with one image of ImageSize bytes. `run` is written only when it returns
// true.
bool runOnce(const QString &image, Run &run)
{
    SimDevice sim;
    if (!sim.start({"--pace", "--trace-tx"}))
        return false;
    {
        // The worker must find the simulator's id as the selected device before init is queued,
        // and it is set under the shared lock.
        AllData::Lock lock;
        AllData::selectedDevice.devId = SimDevice::deviceId();
    }
    const UploadTiming timing;
    UpdateThread worker(timing);
    std::atomic<qint64> doneNs{0};
    std::atomic<int> errors{0};
    // With a direct connection the handler runs in whichever thread emits, so the time is taken at
    // emission. The flags are atomics because waitFor reads them in this thread.
    QObject::connect(&worker, &UpdateThread::progress, &worker, [&doneNs](int p) {
        if (p == 100)
            doneNs = monotonicNs();
    }, Qt::DirectConnection);
    QObject::connect(&worker, &UpdateThread::error, &worker, [&errors](int) { ++errors; }, Qt::DirectConnection);

    const QString port = sim.portName();
    UpdateThread *w = &worker;
    // The clock starts before init is queued, so the measured time includes the queued delivery to
    // the worker.
    const qint64 startNs = monotonicNs();
    QMetaObject::invokeMethod(w, [w, image, port] { w->init(image, port, 115200); }, Qt::QueuedConnection);
    // Either outcome ends the wait: progress(100) or any error.
    const bool done = waitFor([&] { return doneNs.load() != 0 || errors.load() != 0; }, 60000);
    // The simulator may record the image only after progress(100), so this gives it up to 5 s
    // more.
    waitFor([&sim] { return !sim.images().isEmpty(); }, 5000);
    waitFor([] { return false; }, 200);   // the last lines reach the log
    if (!done || errors.load() != 0 || sim.images().size() != 1 || sim.images().first().size() != ImageSize)
        return false;

    // Counts both directions. For example, 70000 bytes give 70000 * 1000 / 11520 ≈ 6076 ms, plus
    // startPauseMs.
    int bytes = 0;
    for (const SimFrame &f : sim.loaderReceived())
        bytes += f.bytes.size();
    for (const SimFrame &f : sim.sent())
        bytes += f.bytes.size();
    run.bytes = bytes;
    run.measuredMs = (doneNs.load() - startNs) / 1e6;
    run.boundMs = bytes * 1000.0 / BytesPerSecond + timing.startPauseMs;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Turns off debug and info output of those categories, so the run prints only the result line.
    QLoggingCategory::setFilterRules(QStringLiteral("velorane.*.debug=false\nvelorane.*.info=false"));
    QTemporaryDir dir;
    const QString image = dir.path() + QStringLiteral("/firmware.bin");
    QFile file(image);
    // Fills the image with a fixed pattern so every repetition uploads the same bytes. For
    // example, i = 1 gives 31.
    QByteArray bytes(ImageSize, Qt::Uninitialized);
    for (int i = 0; i < ImageSize; ++i)
        bytes[i] = char(i * 31 + i / 256);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != ImageSize)
        return 1;
    file.close();
    // An argument below 1 or one that is not a number (atoi gives 0) yields one repetition.
    const int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    std::vector<Run> runs;
    int status = 0;
    // A failed run is reported and sets exit status 1, but the remaining repetitions still run;
    // only the successful runs are ranked.
    for (int r = 0; r < repetitions; ++r) {
        Run run;
        if (!runOnce(image, run)) {
            std::fprintf(stderr, "run failed\n");
            status = 1;
            continue;
        }
        runs.push_back(run);
    }
    if (runs.empty())
        return 1;
    // Runs are sorted by measured time. The median is the element at size/2, which is the upper
    // middle for an even count (4 runs give index 2). The bound and byte count printed are that
    // run's own.
    std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.measuredMs < b.measuredMs; });
    const Run &median = runs[runs.size() / 2];
    std::printf("64 KiB upload: start -> progress(100) median %.0f ms (min %.0f, max %.0f), bound %.0f ms "
                "(%d bytes on the wire + the 1000 ms pause), ratio %.2f\n",
                median.measuredMs, runs.front().measuredMs, runs.back().measuredMs, median.boundMs, median.bytes,
                median.measuredMs / median.boundMs);
    // Still 1 if any repetition failed, even though a result line was printed.
    return status;
}
