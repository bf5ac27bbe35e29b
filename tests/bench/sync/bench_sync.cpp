// One synchronisation through the rack ("synchronous" on Dev2, linked to the
// host Dev1), with the program's objects as the composition root builds them
// and the real send queue, manager and serial transport, against two
// simulated devices paced at 115200 baud whose slots hold 500-byte presets
// and 512 coefficients per output.
//
// A step runs from the read request's first byte at the host to the end of
// the member's acknowledgement of the record the program forwarded to it (the
// acknowledgement's queue time at the device plus its own time on the wire).
// The rack asks every 600 ms, so a step longer than that would leave the
// next request waiting behind the previous step's records.
//
//   bench_sync            (prints every step, the longest and the whole run)

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "alldata.h"
#include "cbridge.h"
#include "communicationexecute.h"
#include "docprogressbar.h"
#include "dtreeview.h"
#include "logging.h"
#include "mainwindow.h"
#include "rackrows.h"
#include "rackview.h"
#include "simdevice.h"
#include "startup.h"
#include "testsupport.h"

namespace {

constexpr double NsPerByte = 1e9 / 11520.0;   // 115200 baud, 10 bits a byte

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

bool runMenu(RackView *rack, DTreeView *tree, int slot, const QString &entry)
{
    tree->setCurrentIndex(rackRowOf(tree, slot));
    std::unique_ptr<QMenu> menu(rack->treeMenu(rackRowOf(tree, slot)));
    for (QAction *action : menu ? menu->actions() : QList<QAction *>()) {
        if (action->text() == entry) {
            action->trigger();
            return true;
        }
    }
    return false;
}

QString stepName(const QByteArray &read)
{
    // FF F2 F3 01 k, FF F2 F3 FE k t i, FF F2 F3 DA 01 08
    const QByteArray r = read.mid(12);
    if (r.size() >= 5 && quint8(r.at(3)) == 0x01)
        return QStringLiteral("preset %1").arg(quint8(r.at(4)));
    if (r.size() >= 7 && quint8(r.at(3)) == 0xFE)
        return QStringLiteral("preset %1 OUT %2 coefficients").arg(quint8(r.at(4))).arg(quint8(r.at(6)) + 1);
    return QStringLiteral("preset names");
}

int run()
{
    SimDevice sim;
    if (!sim.start({"--devices", "2", "--pace", "--trace-tx"}))
        return 1;
    for (int n = 1; n <= 8; ++n) {
        if (!sim.command(QStringLiteral("slotfill 0 %1 512").arg(n)))
            return 1;
    }
    qputenv("VELORANE_SERIAL_PORTS", sim.portName().toLocal8Bit());

    int status = 0;
    {
        CBridge bridge;
        auto *rack = bridge.window()->findChild<RackView *>(QStringLiteral("widget_list"));
        auto *tree = rack->findChild<DTreeView *>(QStringLiteral("treeView"));
        rack->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
        if (!waitFor([&] { return tree->treeModel()->item(0)->rowCount() == 2; }, 20000))
            return 1;
        waitFor([] { return false; }, 3500);   // detection finishes its passes
        runMenu(rack, tree, 1, QStringLiteral("Connect"));
        if (!waitFor([] { return AllData::deviceTable[1].dataLoaded == 1; }, 20000))
            return 1;
        waitFor([] { return false; }, 1000);
        {
            AllData::Lock lock;
            AllData::deviceTable.linkGroups[0].members = {1, 2};
            AllData::deviceTable.linkGroups[0].host = 1;
        }
        AllData::unlinkedDevices.clear();

        sim.clearReceived();
        QElapsedTimer clock;
        clock.start();
        runMenu(rack, tree, 2, QStringLiteral("synchronous"));
        auto *progress = topLevel<DocProgressbar>(QStringLiteral("syncProgress"));
        if (!progress || !waitFor([&] { return !progress->isVisible(); }, 30000))
            return 1;
        const qint64 rackMs = clock.elapsed();
        waitFor([] { return false; }, 1500);   // the last record and its acknowledgement

        const QByteArray host = SimDevice::deviceId(0);
        const QByteArray member = SimDevice::deviceId(1);
        std::vector<SimFrame> reads;
        for (const SimFrame &f : sim.requests()) {
            if (f.address() == host && f.payload().mid(12, 3) == QByteArray::fromHex("fff2f3"))
                reads.push_back(f);
        }
        // The member's acknowledgements of the records written to it.
        std::vector<SimFrame> acks;
        for (const SimFrame &f : sim.sent()) {
            if (f.isAck() && f.bytes.mid(6, 12) == member && f.bytes.mid(18, 2) == QByteArray::fromHex("f1f2"))
                acks.push_back(f);
        }
        if (reads.size() != 25 || acks.size() != 25) {
            std::fprintf(stderr, "expected 25 reads and 25 acknowledgements, got %zu and %zu\n", reads.size(),
                         acks.size());
            return 1;
        }
        std::vector<double> steps;
        for (size_t k = 0; k < reads.size(); ++k) {
            const double endNs = acks[k].ns + acks[k].bytes.size() * NsPerByte;
            steps.push_back((endNs - reads[k].ns) / 1e6);
            std::printf("step %2zu %-28s %6.1f ms\n", k + 1, qPrintable(stepName(reads[k].payload())), steps.back());
        }
        const auto longest = std::max_element(steps.begin(), steps.end());
        std::vector<double> sorted = steps;
        std::sort(sorted.begin(), sorted.end());
        const double wholeMs = (acks.back().ns + acks.back().bytes.size() * NsPerByte - reads.front().ns) / 1e6;
        std::printf("longest step %.1f ms (%s), median %.1f ms, goal under 600 ms: %s\n", *longest,
                    qPrintable(stepName(reads[size_t(longest - steps.begin())].payload())), sorted[sorted.size() / 2],
                    *longest < 600 ? "met" : "missed");
        std::printf("whole run: first request to last acknowledgement %.1f ms; menu to progress hidden %lld ms\n",
                    wholeMs, rackMs);
        const bool equal = [&] {
            const QList<SimSlot> a = sim.presetSlots(0), b = sim.presetSlots(1);
            for (int n = 0; n < a.size() && n < b.size(); ++n) {
                if (a[n].block != b[n].block || a[n].coefficients[0] != b[n].coefficients[0]
                    || a[n].coefficients[1] != b[n].coefficients[1] || a[n].coefficients[0].size() != 2048)
                    return false;
            }
            return a.size() == 8 && b.size() == 8 && sim.state(0).mid(340, 160) == sim.state(1).mid(340, 160);
        }();
        std::printf("member's slots and names equal the host's: %s\n", equal ? "yes" : "NO");
        status = equal ? 0 : 1;
    }
    // The port is closed before the simulated devices go away.
    QMetaObject::invokeMethod(CommunicationExecute::getInstance(), "Close", Qt::BlockingQueuedConnection);
    return status;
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
    QDir().mkpath(QStringLiteral("translations"));
    const int status = run();
    Startup::stopWorkers();
    return status;
}
