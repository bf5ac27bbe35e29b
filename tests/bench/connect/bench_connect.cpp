// Time from the rack's connect request (code 107) to the loaded image, with
// the real send queue, manager and serial transport against the simulated
// device paced at 115200 baud, compared with the bound: the wire time of
// every byte exchanged in that span plus the controller's fixed pauses.
//
//   bench_connect [repetitions]     (default 5; prints one line per case)

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include "alldata.h"
#include "controlcore.h"
#include "controlcorerecorder.h"
#include "controlcorewiring.h"
#include "monotonic.h"
#include "simdevice.h"

namespace {

struct Run
{
    double measuredMs = 0;
    double boundMs = 0;
    int bytes = 0;
};

// One connect of a device whose outputs carry `firTaps` custom coefficients
// each (0: none).
bool runOnce(int firTaps, Run &run)
{
    resetDeviceModel();
    SimDevice sim;
    if (!sim.start({"--devices", "1", "--pace", "--trace-tx"}))
        return false;
    if (firTaps > 0 && !(sim.command(QStringLiteral("fir 0 0 %1").arg(firTaps))
                         && sim.command(QStringLiteral("fir 0 1 %1").arg(firTaps))))
        return false;
    qputenv("VELORANE_SERIAL_PORTS", sim.portName().toLocal8Bit());

    ControlTiming timing;
    timing.detectIntervalMs = 100;
    timing.heartbeatIntervalMs = 600000;   // no heartbeat inside the span
    ControlCore core(timing);
    WindowStandIn window;
    window.wire(&core);

    // The image counts as loaded at the last initdata: the full read's, then
    // one per custom coefficient set.
    const int expected = firTaps > 0 ? 3 : 1;
    std::atomic<int> initdata{0};
    std::atomic<qint64> doneNs{0};
    QObject::connect(&core, &ControlCore::initdata, &core, [&] {
        if (++initdata == expected)
            doneNs = monotonicNs();
    }, Qt::DirectConnection);

    window.scan();
    const bool listed = waitFor([] {
        AllData::Lock lock;
        return !AllData::deviceList.isEmpty() && !AllData::deviceTable[1].deviceName.isEmpty();
    });
    // Let detection finish its passes.
    waitFor([] { return false; }, 800);
    bool ok = listed;
    if (ok) {
        sim.clearReceived();
        const qint64 startNs = monotonicNs();
        window.connectDevice(1);
        ok = waitFor([&] { return doneNs.load() != 0; });
        const qint64 endNs = doneNs.load();
        waitFor([] { return false; }, 300);   // the last frames reach the log
        int bytes = 0;
        for (const SimFrame &f : sim.received())
            if (f.ns >= startNs && f.ns <= endNs)
                bytes += f.bytes.size();
        for (const SimFrame &f : sim.sent())
            if (f.ns >= startNs && f.ns <= endNs)
                bytes += f.bytes.size();
        // Fixed pauses inside the span: 50 ms before each custom FIR request.
        const int pauses = firTaps > 0 ? 2 * timing.commandPauseMs : 0;
        run.bytes = bytes;
        run.measuredMs = (endNs - startNs) / 1e6;
        run.boundMs = bytes * 1000.0 / 11520.0 + pauses;
        ok = ok && initdata == expected;
    }
    core.shutdown();
    window.unwire();
    QMetaObject::invokeMethod(CommunicationExecute::getInstance(), "Close", Qt::BlockingQueuedConnection);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerMessageTypes();
    QLoggingCategory::setFilterRules(QStringLiteral("velorane.*.debug=false\nvelorane.*.info=false"));
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    int status = 0;
    for (int taps : {0, 512}) {
        std::vector<Run> runs;
        for (int r = 0; r < repetitions; ++r) {
            Run run;
            if (!runOnce(taps, run)) {
                std::fprintf(stderr, "run failed (taps %d)\n", taps);
                status = 1;
                continue;
            }
            runs.push_back(run);
        }
        if (runs.empty())
            continue;
        std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.measuredMs < b.measuredMs; });
        const Run &median = runs[runs.size() / 2];
        std::printf("%s: connect -> initdata median %.1f ms (min %.1f, max %.1f), bound %.1f ms "
                    "(%d bytes on the wire + pauses), ratio %.2f\n",
                    taps ? "two 512-tap custom FIR outputs" : "no custom FIR", median.measuredMs,
                    runs.front().measuredMs, runs.back().measuredMs, median.boundMs, median.bytes,
                    median.measuredMs / median.boundMs);
    }
    HLSendDatahandle::shutdown();
    CommunicationExecute::shutdown();
    return status;
}
