// Time of an archive export of eight presets, each with two 512-tap custom
// FIR outputs, from "Exp.bf" to the last of the 25 records in the package and
// to the commit, with the real controller, send queue and serial transport
// against the simulated device paced at 115200 baud and the export's own
// 400 ms schedule. The bound for the last record is the 24th tick (9,600 ms)
// plus the wire time of the last two exchanges (24th request, names
// request, their replies) at 11,520 bytes/s; the commit comes one tick after
// the 24th (10,000 ms).
//
//   bench_archive [repetitions]     (default 3; about 11 s each)

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <vector>

#include "alldata.h"
#include "controlcore.h"
#include "controlcorerecorder.h"
#include "controlcorewiring.h"
#include "filedialog.h"
#include "load_save.h"
#include "monotonic.h"
#include "msgbox.h"
#include "simdevice.h"

namespace {

struct Run
{
    double lastRecordMs = 0;
    double commitMs = 0;
    double boundMs = 0;
    int tailBytes = 0;
    int records = 0;
};

qint64 archiveSize()
{
    AllData::Lock lock;
    return AllData::archiveFile ? AllData::archiveFile->pos() : -1;
}

bool runOnce(Run &run)
{
    resetDeviceModel();
    SimDevice sim;
    if (!sim.start({"--devices", "1", "--pace", "--trace-tx"}))
        return false;
    for (int n = 1; n <= 8; ++n)
        if (!sim.command(QStringLiteral("slotfill 0 %1 512").arg(n)))
            return false;
    qputenv("VELORANE_SERIAL_PORTS", sim.portName().toLocal8Bit());

    ControlTiming timing;
    timing.detectIntervalMs = 100;
    timing.heartbeatIntervalMs = 600000;   // no heartbeat inside the span
    ControlCore core(timing);
    WindowStandIn window;
    window.wire(&core);
    Load_Save dialog;
    QObject::connect(&dialog, &Load_Save::sigDataChange, &window, &WindowStandIn::sendMessage);

    // The package the device's slots make: 8 x (block, OUT 1, OUT 2), names.
    qint64 expected = 2 + 3 + 160;
    for (const SimSlot &slot : sim.presetSlots(0))
        expected += 2 + 2 + slot.block.size() + 2 * (2 + 4 + 2) + slot.coefficients[0].size()
                    + slot.coefficients[1].size();

    window.scan();
    bool ok = waitFor([] {
        AllData::Lock lock;
        return !AllData::deviceList.isEmpty();
    });
    waitFor([] { return false; }, 800);
    window.connectDevice(1);
    ok = ok && waitFor([] { return AllData::deviceTable[1].dataLoaded != 0 && AllData::connected; });
    waitFor([] { return false; }, 500);
    if (!ok)
        return false;

    const QString target = QStringLiteral("bench.lw");
    FileDialog::setHandler([&target](const FileDialog::Request &) { return target; });
    std::atomic<qint64> commitNs{0};
    MsgBox::setHandler([&commitNs](const MsgBox::Request &) {
        commitNs = monotonicNs();
        return QMessageBox::Ok;
    });
    qint64 lastRecordNs = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (lastRecordNs == 0 && archiveSize() == expected)
            lastRecordNs = monotonicNs();
    });
    poll.start(1);

    sim.clearReceived();
    const qint64 startNs = monotonicNs();
    dialog.findChild<QPushButton *>(QStringLiteral("Doc"))->click();
    ok = waitFor([&] { return commitNs.load() != 0; });
    poll.stop();
    waitFor([] { return false; }, 300);   // the last frames reach the log

    // The last two exchanges: the 24th request and the names request
    // (FF F2 F3 ...) and the replies they got.
    QList<SimFrame> requests;
    for (const SimFrame &f : sim.received())
        if (!f.isAck() && f.command() == 0xFF)
            requests << f;
    QList<SimFrame> replies;
    for (const SimFrame &f : sim.sent())
        if (f.payload().mid(12, 2) == QByteArray::fromHex("F2F3"))
            replies << f;
    int tail = 0;
    if (requests.size() >= 2 && replies.size() >= 2) {
        for (int k = requests.size() - 2; k < requests.size(); ++k)
            tail += requests.at(k).bytes.size();
        for (int k = replies.size() - 2; k < replies.size(); ++k)
            tail += replies.at(k).bytes.size();
    }
    QFile file(target);
    QByteArray package;
    if (file.open(QIODevice::ReadOnly))
        package = file.readAll();
    for (QByteArray r = AllData::takeArchiveRecord(package); !r.isEmpty(); r = AllData::takeArchiveRecord(package))
        ++run.records;

    run.tailBytes = tail;
    run.boundMs = 24 * 400 + tail * 1000.0 / 11520.0;
    run.lastRecordMs = lastRecordNs ? (lastRecordNs - startNs) / 1e6 : -1;
    run.commitMs = (commitNs.load() - startNs) / 1e6;
    ok = ok && lastRecordNs != 0 && run.records == 25 && file.size() == expected;

    MsgBox::setHandler({});
    FileDialog::setHandler({});
    core.shutdown();
    window.unwire();
    QMetaObject::invokeMethod(CommunicationExecute::getInstance(), "Close", Qt::BlockingQueuedConnection);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerMessageTypes();
    QLoggingCategory::setFilterRules(QStringLiteral("velorane.*.debug=false\nvelorane.*.info=false"));
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    int status = 0;
    std::vector<Run> runs;
    for (int r = 0; r < repetitions; ++r) {
        Run run;
        if (!runOnce(run)) {
            std::fprintf(stderr, "run failed (%d records, last record %.1f ms)\n", run.records, run.lastRecordMs);
            status = 1;
            continue;
        }
        std::printf("run %d: last record %.1f ms, commit %.1f ms, bound %.1f ms (%d bytes in the last two "
                    "exchanges), ratio %.3f, %d records\n",
                    r + 1, run.lastRecordMs, run.commitMs, run.boundMs, run.tailBytes,
                    run.lastRecordMs / run.boundMs, run.records);
        runs.push_back(run);
    }
    if (!runs.empty()) {
        std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.lastRecordMs < b.lastRecordMs; });
        const Run &median = runs[runs.size() / 2];
        std::printf("export of 8 presets with two 512-tap outputs: last record median %.1f ms (min %.1f, max %.1f), "
                    "bound %.1f ms, ratio %.3f (goal < 1.3); commit %.1f ms (schedule 10000 ms)\n",
                    median.lastRecordMs, runs.front().lastRecordMs, runs.back().lastRecordMs, median.boundMs,
                    median.lastRecordMs / median.boundMs, median.commitMs);
    }
    HLSendDatahandle::shutdown();
    CommunicationExecute::shutdown();
    return status;
}
