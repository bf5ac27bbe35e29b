/*
 * Tests of the rack's synchronisation run, which is started from the "synchronous" entry of a
 * device row's context menu and then read from the link group's host step by step on a timer. The
 * Sync fixture builds a rack with three devices and resets the shared AllData state the run reads.
 * It logs each sigDataChange as "CTL/refer/devIndex" and each tooltip, and records the progress
 * bar's values. Tests call start() and then finished(), which waits for progressTimer to stop.
 * They compare the log against reads() for the expected host.
 */
#include <QMenu>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QTimer>
#include <QtTest>

#include "docprogressbar.h"
#include "dtreeview.h"
#include "rackview.h"
#include "tst_rack.h"

using namespace RackFixture;

namespace {

// Dev1 (host), Dev2 and Dev3 in link group 0, the session open with Dev1;
// the rack logs every message with its channel, and the progress values.
struct Sync
{
    RackView rack;
    QStringList log;
    QList<int> progress;
    // finished() polls this timer, so a run counts as over once it stops.
    QTimer *timer = rack.findChild<QTimer *>(QStringLiteral("progressTimer"));
    DocProgressbar *window = topLevel<DocProgressbar>(QStringLiteral("syncProgress"));

    explicit Sync(int stepMs = 2)
    {
        // Only the step interval and a zero finish pause are set here; the defaults are checked in
        // synchronisationStepsDefaultTo600Ms.
        RackTiming fast;
        fast.syncStepMs = stepMs;
        fast.syncFinishPauseMs = 0;
        rack.setTiming(fast);
        addDevices(rack, {device(1, 'a'), device(2, 'b'), device(3, 'c')});
        // AllData is static state shared by every test, so each fixture resets the fields a run
        // reads before starting.
        AllData::unlinkedDevices.clear();
        link(0, {1, 2, 3}, 1);
        AllData::connected = true;
        AllData::currentDevice = 1;
        {
            AllData::Lock lock;
            AllData::connectedDevice = device(1, 'a');
        }
        // Slot 2's dataLoaded is set to 1 and syncDevice to 9, so tests can see a start clear the
        // one and set the other to the slot.
        AllData::deviceTable[2].dataLoaded = 1;
        AllData::syncDevice = 9;
        QObject::connect(&rack, &RackView::sigDataChange, &rack, [this](QString, MessageCtl msg) {
            QString line = QStringLiteral("%1/%2/%3").arg(msg.CTL).arg(msg.refer).arg(msg.devIndex);
            // The chType {0x01, 1} is logged as OUT2; any other ArchiveFir channel is logged as
            // OUT1.
            if (msg.CTL == Ctl::ArchiveFir)
                line += msg.chType == TypeNumCH{0x01, 1} ? QStringLiteral(" OUT2") : QStringLiteral(" OUT1");
            log << line;
        });
        QObject::connect(&rack, &RackView::sigSetTooltip, &rack, [this](QString text) { log << "tip " + text; });
        // valueChanged fires only when the value changes, so progress holds each distinct value in
        // order.
        QObject::connect(window->findChild<QProgressBar *>(), &QProgressBar::valueChanged, &rack,
                         [this](int value) { progress << value; });
    }
    // Writes a group's members and host under AllData::Lock; link(0, {}, 0) empties group 0.
    static void link(int group, const QList<int> &members, int host)
    {
        AllData::Lock lock;
        AllData::deviceTable.linkGroups[group].members = members;
        AllData::deviceTable.linkGroups[group].host = host;
    }
    // "synchronous" from the context menu of the device's row.
    void start(int slot)
    {
        // The row is made current as well as handed to treeMenu;
        // synchronisationStepsDefaultTo600Ms shows onSynDev doing nothing when the current row is
        // a group.
        tree(rack)->setCurrentIndex(rowOf(rack, slot));
        std::unique_ptr<QMenu> menu(rack.treeMenu(rowOf(rack, slot)));
        for (QAction *action : menu->actions()) {
            if (action->text() == QLatin1String("synchronous"))
                action->trigger();
        }
    }
    // Polls for up to 10 s and returns false on timeout, so a run that never ends fails the
    // QVERIFY.
    bool finished() { return QTest::qWaitFor([this] { return !timer->isActive(); }, 10000); }
    // The expected reads from one host: three lines for each k from 1 to 8, then one more, giving
    // 25 lines in all.
    static QStringList reads(int host)
    {
        QStringList out;
        for (int k = 1; k <= 8; ++k) {
            out << QStringLiteral("102/%1/%2").arg(k).arg(host) << QStringLiteral("103/%1/%2 OUT1").arg(k).arg(host)
                << QStringLiteral("103/%1/%2 OUT2").arg(k).arg(host);
        }
        return out << QStringLiteral("104/0/%1").arg(host);
    }
};

} // namespace

void TestRack::synchronisationReadsEveryPresetFromTheHost()
{
    Sync s;
    s.start(2);
    // At the start only one message goes out, addressed to host 1; the reads follow on the timer.
    QCOMPARE(s.log, QStringList{"60/0/1"});
    QCOMPARE(int(AllData::syncDevice), 2);
    QCOMPARE(int(AllData::deviceTable[2].dataLoaded), 0);
    QVERIFY(s.window->isVisible());
    QVERIFY(s.timer->isActive());
    QCOMPARE(s.timer->interval(), 2);

    QVERIFY(s.finished());
    QCOMPARE(s.log, QStringList{"60/0/1"} + Sync::reads(1) + QStringList{"54/1/1"});
    // With 25 steps of 10, the bar would show 10 to 250. It shows 10 to 240 and then falls back to
    // 0.
    QList<int> shown;
    for (int v = 10; v <= 240; v += 10)
        shown << v;
    // 250 with the name request lies outside the bar's range.
    QCOMPARE(s.progress, shown << 0);
    QVERIFY(!s.window->isVisible());
}

void TestRack::synchronisationKeepsItsHost()
{
    Sync s(20);
    s.start(2);
    // The test waits until the run is past its first reads before changing the current row and the
    // host.
    QVERIFY(QTest::qWaitFor([&s] { return s.log.size() >= 5; }, 10000));
    // Another row current (under "Main Rack"), another host chosen: the run
    // keeps reading from the host it started with.
    tree(s.rack)->setCurrentIndex(tree(s.rack)->treeModel()->index(0, 0));
    Sync::link(0, {1, 2, 3}, 3);
    QVERIFY(s.finished());
    QCOMPARE(s.log, QStringList{"60/0/1"} + Sync::reads(1) + QStringList{"54/1/1"});
}

void TestRack::restartedSynchronisationResolvesTheHostAfresh()
{
    Sync s(20);
    s.start(2);
    QVERIFY(QTest::qWaitFor([&s] { return s.log.size() >= 5; }, 10000));
    Sync::link(0, {1, 2, 3}, 3);
    // Only the lines logged after the restart are compared; the host is now 3, so reads(3) is
    // expected.
    const int before = s.log.size();
    s.progress.clear();
    s.start(2);
    QVERIFY(s.finished());
    QCOMPARE(s.log.mid(before), QStringList{"60/0/1"} + Sync::reads(3) + QStringList{"54/1/1"});
    // A restart begins again from 0 and then steps to 10.
    QCOMPARE(s.progress.value(0), 0);
    QCOMPARE(s.progress.value(1), 10);
}

void TestRack::synchronisationRefusals_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("host");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("log");   // what the start sends; empty: nothing
    // Each row sets the connected flag, the group holding devices 1 to 3 with the given host, and
    // the slot started from. Group 0 is emptied first, so groups 19 and 25 are the only links.
    QTest::newRow("not connected") << false << 0 << 1 << 2 << "tip Please connect.";
    QTest::newRow("no host chosen") << true << 0 << 0 << 2 << "tip Please Select A Host";
    QTest::newRow("host not listed") << true << 0 << 7 << 2 << "tip Please Select A Host";
    QTest::newRow("the link's host itself") << true << 0 << 1 << 1 << "";
    QTest::newRow("a group the links do not use") << true << 25 << 1 << 2 << "";
    QTest::newRow("the twentieth link synchronises") << true << 19 << 1 << 2 << "60/0/1";
}

void TestRack::synchronisationRefusals()
{
    QFETCH(bool, connected);
    QFETCH(int, group);
    QFETCH(int, host);
    QFETCH(int, slot);
    QFETCH(QString, log);
    Sync s;
    Sync::link(0, {}, 0);
    Sync::link(group, {1, 2, 3}, host);
    AllData::connected = connected;
    // Slot 1 is marked loaded too, so the row that starts from the host itself can check its flag
    // stays at 1.
    AllData::deviceTable[1].dataLoaded = 1;
    s.start(slot);
    QCOMPARE(s.log, log.isEmpty() ? QStringList() : QStringList{log});
    const bool started = log == QLatin1String("60/0/1");
    QCOMPARE(s.timer->isActive(), started);
    QCOMPARE(s.window->isVisible(), started);
    // A refused start leaves syncDevice at the 9 the fixture set.
    QCOMPARE(int(AllData::syncDevice), started ? slot : 9);
    QCOMPARE(int(AllData::deviceTable[slot].dataLoaded), started ? 0 : 1);
    if (started)
        QVERIFY(s.finished());
}

void TestRack::synchronisationStepsDefaultTo600Ms()
{
    const RackTiming defaults;
    QCOMPARE(defaults.syncStepMs, 600);
    QCOMPARE(defaults.syncFinishPauseMs, 200);
    QCOMPARE(defaults.scanPauseMs, 500);
    QCOMPARE(defaults.clearPauseMs, 500);
    QCOMPARE(defaults.clickGuardMs, 400);
    Sync s;
    s.rack.setTiming(defaults);
    QCOMPARE(s.rack.timing().syncStepMs, 600);
    s.start(2);
    QCOMPARE(s.timer->interval(), 600);
    // The timer is stopped so that no step runs after the interval has been checked.
    s.timer->stop();
    // A group row has nothing to synchronise.
    s.log.clear();
    tree(s.rack)->setCurrentIndex(tree(s.rack)->treeModel()->index(0, 0));
    s.rack.onSynDev();
    QVERIFY(s.log.isEmpty());
}
