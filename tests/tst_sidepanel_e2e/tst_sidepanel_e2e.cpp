// The side panel end to end: the program's objects as the composition root
// builds them, the real send queue, communication manager and serial
// transport on a pseudo-terminal, against the simulated device.

#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "alldata.h"
#include "buttonview.h"
#include "cbridge.h"
#include "controlcore.h"
#include "controltiming.h"
#include "dtreeview.h"
#include "imagediff.h"
#include "mainwindow.h"
#include "problemlog.h"
#include "rackview.h"
#include "simdevice.h"
#include "startup.h"
#include "testsupport.h"

namespace {

// Route switch n of the panel: its output's channel and field, and where
// the device's read-all block keeps it.
struct RouteSwitch
{
    int output;
    bool fromInB;
    int blockAt;
};
constexpr RouteSwitch Switches[4] = {{2, false, 106 + 94}, {2, true, 106 + 95}, {3, false, 211 + 94}, {3, true, 211 + 95}};

constexpr int GateAttackAt = 46;   // IN A's gate attack in the read-all block
const char *const RouteOnColour = "rgb(0, 153, 255)";

// One character per switch: '1' on, '0' off.
using Routes = QString;

QChar routeChar(int value)
{
    return value == 1 ? QLatin1Char('1') : value == 0 ? QLatin1Char('0') : QLatin1Char('?');
}

Routes deviceRoutes(const QByteArray &block)
{
    Routes out;
    for (const RouteSwitch &s : Switches)
        out += block.size() == 500 ? routeChar(quint8(block.at(s.blockAt))) : QLatin1Char('-');
    return out;
}

Routes recordRoutes(const DeviceRecord &record)
{
    Routes out;
    for (const RouteSwitch &s : Switches) {
        const ChannelRecord &c = record.channels[s.output];
        out += routeChar(s.fromInB ? c.routeB : c.routeA);
    }
    return out;
}

} // namespace

class TestSidePanelEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void routeSwitchesWhileTheDeviceIsRead();

private:
    void askForReadAll();
    QPushButton *button(int n) const
    {
        return panel->findChild<QPushButton *>(QStringLiteral("pushButton_%1").arg(n + 1));
    }
    Routes shownRoutes() const;

    std::unique_ptr<TempWorkDir> work;
    std::unique_ptr<ProblemLog> log;
    std::unique_ptr<SimDevice> sim;
    std::unique_ptr<CBridge> bridge;
    ButtonView *panel = nullptr;
    int slot = -1;
};

void TestSidePanelEndToEnd::askForReadAll()
{
    MessageCtl read;
    read.CTL = Ctl::Block;
    read.refer = BlockKind::ReadDevice;
    read.devIndex = slot;
    emit bridge->window()->sigDataChange(QStringLiteral("SEND_UI"), read);
}

// What the switches show: '?' for one that looks other than it is.
Routes TestSidePanelEndToEnd::shownRoutes() const
{
    Routes out;
    for (int n = 0; n < 4; ++n) {
        const bool looksOn = button(n)->styleSheet().contains(QLatin1String(RouteOnColour));
        out += looksOn != panel->routeShown(n) ? QLatin1Char('?') : routeChar(looksOn ? 1 : 0);
    }
    return out;
}

void TestSidePanelEndToEnd::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("velorane.*.debug=false"));
    work = std::make_unique<TempWorkDir>();
    QDir().mkpath(QStringLiteral("translations"));
    log = std::make_unique<ProblemLog>();
}

void TestSidePanelEndToEnd::cleanupTestCase()
{
    bridge.reset();
    Startup::stopWorkers();
    sim.reset();
    qunsetenv("VELORANE_SERIAL_PORTS");
    const QStringList problems = log->problems();
    log.reset();
    work.reset();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// The four route switches are clicked while the device is read again and
// again: each click lands while a read-all of the same device is decoded
// into the record the click writes. In the end the device, the record and
// the switches agree with the last clicks.
void TestSidePanelEndToEnd::routeSwitchesWhileTheDeviceIsRead()
{
    sim = std::make_unique<SimDevice>();
    QVERIFY(sim->start());
    qputenv("VELORANE_SERIAL_PORTS", sim->portName().toLocal8Bit());
    ControlTiming quick;
    quick.detectIntervalMs = 100;
    quick.detectPauseMs = 100;
    bridge = std::make_unique<CBridge>(quick);
    MainWindow *window = bridge->window();
    panel = window->findChild<ButtonView *>(QStringLiteral("widget_button"));
    QVERIFY(panel);
    auto *rack = window->findChild<RackView *>(QStringLiteral("widget_list"));
    auto *tree = rack->findChild<DTreeView *>(QStringLiteral("treeView"));
    QStandardItem *mainRack = tree->treeModel()->item(0);

    rack->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(mainRack->rowCount(), 1, 20000);
    slot = DTreeView::record(mainRack->child(0)->index()).devIndex;
    tree->setCurrentIndex(mainRack->child(0)->index());
    emit tree->clicked(mainRack->child(0)->index());
    QTRY_COMPARE_WITH_TIMEOUT(int(AllData::deviceTable[slot].dataLoaded), 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(DTreeView::record(mainRack->child(0)->index()).state, 2, 10000);
    QTRY_COMPARE(shownRoutes(), deviceRoutes(sim->state(0)));
    const Routes before = shownRoutes();

    // Counted in the protocol thread after each decoded read-all. Relaxed:
    // the count must not order this thread after the decoder, or the race
    // between a click and a decode would be hidden from ThreadSanitizer.
    const auto reads = std::make_shared<std::atomic<int>>(0);
    connect(bridge->core(), &ControlCore::ListViewIDchange, bridge->core(),
            [reads](int) { reads->fetch_add(1, std::memory_order_relaxed); }, Qt::DirectConnection);

    // Each click follows a request for a read-all; the thread then waits for
    // the next decode without running its event loop, so that only what the
    // click itself does can order its write before the decoder's. Five
    // rounds: every switch ends changed.
    Routes expected = before;
    for (int round = 0; round < 5; ++round) {
        for (int n = 0; n < 4; ++n) {
            const int decoded = reads->load(std::memory_order_relaxed);
            askForReadAll();
            button(n)->click();
            expected[n] = routeChar(panel->routeShown(n) ? 1 : 0);
            QElapsedTimer waited;
            waited.start();
            while (reads->load(std::memory_order_relaxed) == decoded && waited.elapsed() < 10000)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            QVERIFY2(reads->load(std::memory_order_relaxed) != decoded,
                     qPrintable(QStringLiteral("no read-all decoded after click %1").arg(round * 4 + n + 1)));
        }
    }
    for (int n = 0; n < 4; ++n)
        QVERIFY2(expected[n] != before[n], qPrintable(before + " -> " + expected));

    // The device took the last clicks. The window then runs the page loads
    // the reads queued for it while no read is in flight (the pages read
    // the record without the lock).
    QTRY_COMPARE_WITH_TIMEOUT(deviceRoutes(sim->state(0)), expected, 10000);
    QCoreApplication::processEvents();

    // A read that left the device after its last switch, told by a change
    // of the device's own: the record and the switches follow it.
    const QByteArray block = sim->state(0);
    const int marker = quint8(block.at(GateAttackAt)) ^ 1;
    QVERIFY(sim->command(QStringLiteral("set 0 %1 %2").arg(GateAttackAt).arg(marker, 2, 16, QLatin1Char('0'))));
    QTRY_VERIFY_WITH_TIMEOUT(imageOf(slot).channels[0].gateAttack == marker || (askForReadAll(), false), 10000);
    QCOMPARE(differences(sim->state(0), imageOf(slot)), QStringList());
    QCOMPARE(recordRoutes(imageOf(slot)), expected);
    QTRY_COMPARE(shownRoutes(), expected);
}

QTEST_MAIN(TestSidePanelEndToEnd)
#include "tst_sidepanel_e2e.moc"
