// A 200-step drag of OUT 1's band 1 gain slider, one step every 5 ms as a
// mouse reports it (and as fast as the slider takes them), with the whole program (composition root, send queue,
// serial transport) against the simulated device paced at 115200 baud.
// Prints the time from the last step until the device holds the last value
// (goal: below 0.5 s) and the band frames the device received.
//
//   bench_peqdrag [repetitions]     (default 3)

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include "alldata.h"
#include "cbridge.h"
#include "cpage.h"
#include "dtreeview.h"
#include "mainwindow.h"
#include "monotonic.h"
#include "msgbox.h"
#include "peqview.h"
#include "rackview.h"
#include "simdevice.h"
#include "startup.h"

namespace {

constexpr int Steps = 200;
constexpr int BandGainOffset = 106 + 10;   // OUT 1's first band gain in the read-all block

struct Run
{
    double settleMs = 0;   // last step -> the device has received the frame holding it
    int bandFrames = 0;
};

// Band frames of OUT 1 band 1 the device received: after the id 04 06 t i n.
bool isBandOneFrame(const SimFrame &f)
{
    const QByteArray tail = f.payload().mid(12);
    const TypeNumCH out1 = channelToTypeNum(2);
    return tail.size() >= 10 && quint8(tail[0]) == Wire::Eq && quint8(tail[1]) == 0x06
        && quint8(tail[2]) == out1.type && quint8(tail[3]) == out1.index && tail[4] == 0;
}

bool drag(SimDevice &sim, QSlider *slider, int from, int stepMs, Run &run)
{
    sim.clearReceived();
    int value = from;
    const int direction = from < 120 ? 1 : -1;
    QElapsedTimer step;
    qint64 lastStepNs = 0;
    for (int k = 0; k < Steps; ++k) {
        step.start();
        value += direction;
        slider->setValue(value);
        lastStepNs = monotonicNs();
        if (k + 1 < Steps)
            while (step.elapsed() < stepMs)
                QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    qint64 heldNs = 0;
    const bool held = waitFor([&] {
        for (const SimFrame &f : sim.requests())
            if (isBandOneFrame(f) && quint8(f.payload().mid(12).at(6)) == value && f.ns >= lastStepNs - 1000000000LL)
                heldNs = f.ns + qint64(f.bytes.size()) * 1000000000LL / 11520;
        return heldNs != 0;
    });
    if (!held)
        return false;
    waitFor([] { return false; }, 300);   // the last frames reach the log
    run.settleMs = (heldNs - lastStepNs) / 1e6;
    run.bandFrames = 0;
    for (const SimFrame &f : sim.requests())
        run.bandFrames += isBandOneFrame(f) ? 1 : 0;
    return quint8(sim.state().at(BandGainOffset)) == value;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("velorane.*.debug=false\nvelorane.*.info=false"));
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QDir().mkpath(QStringLiteral("translations"));
    const int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    SimDevice sim;
    if (!sim.start({"--devices", "1", "--pace"})) {
        std::fprintf(stderr, "no simulated device\n");
        return 1;
    }
    qputenv("VELORANE_SERIAL_PORTS", sim.portName().toLocal8Bit());
    MsgBox::setHandler([](const MsgBox::Request &) { return QMessageBox::Ok; });
    int status = 0;
    {
        CBridge bridge;
        MainWindow *window = bridge.window();
        auto *rack = window->findChild<RackView *>(QStringLiteral("widget_list"));
        auto *tree = rack->findChild<DTreeView *>(QStringLiteral("treeView"));
        QStandardItem *mainRack = tree->treeModel()->item(0);
        rack->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
        if (!waitFor([&] { return mainRack->rowCount() == 1; })) {
            std::fprintf(stderr, "device not found\n");
            return 1;
        }
        const int slot = DTreeView::record(mainRack->child(0)->index()).devIndex;
        tree->setCurrentIndex(mainRack->child(0)->index());
        emit tree->clicked(mainRack->child(0)->index());
        auto *page = window->findChild<PeqView *>(QStringLiteral("PEQ"));
        if (!waitFor([&] { return AllData::deviceTable[slot].dataLoaded == 1 && page->isEnabled(); })) {
            std::fprintf(stderr, "device not read\n");
            return 1;
        }
        waitFor([] { return false; }, 1000);   // the connect's own traffic ends
        window->findChild<CPage *>(QStringLiteral("widget_page"))->onButtonClicked(2);
        auto *slider = page->findChild<QSlider *>(QStringLiteral("GainSlider_1"));

        for (int stepMs : {5, 0}) {
            std::vector<Run> runs;
            for (int r = 0; r < repetitions; ++r) {
                Run run;
                // Up from 20 to 220, then back down.
                const int from = r % 2 ? 220 : 20;
                slider->setValue(from);
                waitFor([] { return false; }, 1500);
                if (!drag(sim, slider, from, stepMs, run)) {
                    std::fprintf(stderr, "drag %d: the device did not get the last value\n", r);
                    status = 1;
                    continue;
                }
                std::printf("drag %d, a step every %d ms: last step -> device holds it %.1f ms, %d band frames\n", r,
                            stepMs, run.settleMs, run.bandFrames);
                runs.push_back(run);
            }
            if (!runs.empty()) {
                std::sort(runs.begin(), runs.end(),
                          [](const Run &a, const Run &b) { return a.settleMs < b.settleMs; });
                std::printf("a step every %d ms: median %.1f ms (max %.1f ms), goal < 500 ms\n", stepMs,
                            runs[runs.size() / 2].settleMs, runs.back().settleMs);
            }
        }
    }
    Startup::stopWorkers();
    MsgBox::setHandler({});
    return status;
}
