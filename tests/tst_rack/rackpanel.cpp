/*
 * Drives a RackView through its tree, context menu, buttons and slots, and checks both what it
 * emits and the global AllData state it leaves behind. Panel builds a rack with three devices and
 * a short click guard, and appends every signal the rack emits to one ordered log, with
 * sigDataChange messages rendered as CTL/refer/devIndex. rackMessages runs the table from
 * messageRows, where each row holds an action, the exact expected log and an optional check. The
 * other tests set link groups, session state and row states directly before acting, then compare
 * the log, the rows and AllData.
 */
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QtTest>

#include <functional>

#include "dtreeview.h"
#include "rackview.h"
#include "setdevname.h"
#include "tst_rack.h"

using namespace RackFixture;

namespace {

// A rack with Dev1..Dev3 (slots 1..3) under "Main Rack" and one log of what
// it sends and emits, in order.
struct Panel
{
    RackView rack;
    DTreeView *view = nullptr;
    QStringList log;

    // Zero pauses and a 50 ms click guard keep the tests fast; the guard must stay below the 100
    // ms wait in messageRows so the after-guard row sees a second click.
    Panel()
    {
        RackTiming fast;
        fast.scanPauseMs = 0;
        fast.clearPauseMs = 0;
        fast.clickGuardMs = 50;
        rack.setTiming(fast);
        addDevices(rack, {device(1, 'a'), device(2, 'b'), device(3, 'c')});
        view = tree(rack);
        // QVERIFY in the lambda only returns from the lambda, but QtTest still records the failure
        // against the running test. A message with CTL 107, refer 1 and slot 2 is logged as
        // "107/1/2".
        QObject::connect(&rack, &RackView::sigDataChange, &rack, [this](QString tag, MessageCtl msg) {
            QVERIFY(tag == QLatin1String("SEND_UI"));
            log << QStringLiteral("%1/%2/%3").arg(msg.CTL).arg(msg.refer).arg(msg.devIndex);
        });
        QObject::connect(&rack, &RackView::sigConnect, &rack, [this](QString what) { log << "connect " + what; });
        QObject::connect(&rack, &RackView::sigScan, &rack, [this] { log << QStringLiteral("scan"); });
        QObject::connect(&rack, &RackView::sigLinkView, &rack, [this] { log << QStringLiteral("links"); });
        QObject::connect(&rack, &RackView::sigSetTooltip, &rack, [this](QString text) { log << "tip " + text; });
        QObject::connect(&rack, &RackView::DelLinkDev, &rack, [this](QString name) { log << "del " + name; });
        QObject::connect(&rack, &RackView::clearRackView, &rack, [this] { log << QStringLiteral("clear"); });
    }
    QModelIndex row(int slot) { return rowOf(rack, slot); }
    STR_TREE_VIEW_INFO record(int slot) { return DTreeView::record(row(slot)); }
    void select(const QModelIndex &index) { view->setCurrentIndex(index); }
    // Makes the row current and then emits clicked, as a real click would, without going through
    // mouse events.
    void click(int slot)
    {
        select(row(slot));
        emit view->clicked(row(slot));
    }
    // Runs the entry of the current row's context menu that has that text.
    bool menu(const QString &entry)
    {
        // treeMenu gives back a menu or null (null for group rows and empty space, as menuEntries
        // shows), and the unique_ptr deletes it after the action runs. The result is false when
        // there is no menu or no entry matches, so callers may ignore or assert it.
        std::unique_ptr<QMenu> m(rack.treeMenu(view->currentIndex()));
        if (!m)
            return false;
        for (QAction *action : m->actions()) {
            if (action->text() == entry) {
                action->trigger();
                return true;
            }
        }
        return false;
    }
    // The session is open with device `slot`.
    void connectTo(int slot)
    {
        // The flag and slot are set before the lock is taken; only connectedDevice is written
        // under it. The device is rebuilt with the id letter addDevices used, so slot 2 gets 'b'.
        AllData::connected = true;
        AllData::currentDevice = slot;
        AllData::Lock lock;
        AllData::connectedDevice = device(slot, char('a' + slot - 1));
    }
};

// One rackMessages scenario: its data tag, an action on a fresh Panel, the exact log expected, and
// an optional predicate run afterwards.
struct MessageRow
{
    const char *name;
    std::function<void(Panel &)> action;
    QStringList log;
    std::function<bool(Panel &)> check;
};

const QList<MessageRow> &messageRows()
{
    // A static list, so rackMessages_data and rackMessages index the same rows.
    static const QList<MessageRow> rows = {
        {"click connects",
         [](Panel &p) { p.click(2); },
         {"107/1/2"},
         [](Panel &) {
             AllData::Lock lock;
             return AllData::currentDevice == 2 && AllData::connectedDevice.devId == QByteArray(12, 'b')
                 && AllData::connectedDevice.devIndex == 2;
         }},
        {"a second click within the guard does nothing",
         [](Panel &p) {
             // Slot 3's click falls within the 50 ms guard started by slot 2's, so it is dropped
             // and currentDevice stays 2.
             p.click(2);
             p.click(3);
         },
         {"107/1/2"},
         [](Panel &) { return AllData::currentDevice == 2; }},
        {"a double click connects once",
         [](Panel &p) {
             p.click(2);
             // The double click and the click after it both fall inside the guard started by the
             // first click.
             emit p.view->doubleClicked(p.row(2));
             emit p.view->clicked(p.row(2));
         },
         {"107/1/2"},
         {}},
        {"a click after the guard connects again",
         [](Panel &p) {
             p.click(2);
             // Waiting 100 ms outlasts the 50 ms guard set in Panel.
             QTest::qWait(100);
             p.click(3);
         },
         {"107/1/2", "107/1/3"},
         {}},
        {"the menu's Connect is not guarded",
         [](Panel &p) {
             p.click(2);
             p.select(p.row(3));
             p.menu(QStringLiteral("Connect"));
         },
         {"107/1/2", "107/1/3"},
         {}},
        {"a click on a group row sends nothing",
         [](Panel &p) {
             p.select(p.view->treeModel()->index(0, 0));
             emit p.view->clicked(p.view->treeModel()->index(0, 0));
         },
         {},
         [](Panel &) { return AllData::currentDevice == 0; }},
        {"connecting another device turns the connected one yellow",
         [](Panel &p) {
             p.connectTo(1);
             // Slot 1 is shown in state 2; after slot 2 is clicked, both rows are expected back in
             // state 1.
             p.rack.setDeviceState(1, 2);
             p.click(2);
         },
         {"107/1/2"},
         [](Panel &p) { return p.record(1).state == 1 && p.record(2).state == 1; }},
        {"disconnecting the connected device",
         [](Panel &p) {
             p.connectTo(2);
             // Disconnect acts on the session's device: it sends CTL 54 with refer 0 for slot 2
             // and resets that slot's dataLoaded.
             AllData::deviceTable[2].dataLoaded = 1;
             p.select(p.row(2));
             p.menu(QStringLiteral("Disconnect"));
         },
         {"54/0/2"},
         [](Panel &) { return AllData::deviceTable[2].dataLoaded == 0; }},
        {"disconnecting another device does nothing",
         [](Panel &p) {
             p.connectTo(1);
             AllData::deviceTable[1].dataLoaded = 1;
             // The session is with slot 1 but the menu targets slot 2, so nothing is sent and slot
             // 1 keeps dataLoaded 1.
             p.select(p.row(2));
             p.menu(QStringLiteral("Disconnect"));
         },
         {},
         [](Panel &) { return AllData::deviceTable[1].dataLoaded == 1; }},
        {"scan while not connected",
         [](Panel &p) { p.rack.findChild<QPushButton *>(QStringLiteral("pushButton"))->click(); },
         {"connect COM", "scan"},
         {}},
        {"scan while connected closes and reopens the session",
         [](Panel &p) {
             p.connectTo(1);
             // While connected, a scan is expected to close the session (54/0/1), request the COM
             // connection, scan, and reopen it (54/1/1).
             p.rack.findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
         },
         {"54/0/1", "connect COM", "scan", "54/1/1"},
         {}},
        {"Links",
         [](Panel &p) { p.rack.findChild<QPushButton *>(QStringLiteral("pushButton_2"))->click(); },
         {"links"},
         {}},
        {"rename",
         [](Panel &p) {
             // The rename message carries the renamed slot (2) as refer and the current device (1)
             // as devIndex, which gives "101/2/1"; the row's title changes while its name stays
             // Dev2.
             AllData::currentDevice = 1;
             p.select(p.row(2));
             emit topLevel<SetDevName>(QStringLiteral("SetDevName"))->name_change(QString::fromUtf8("舞台左"));
         },
         {"101/2/1"},
         [](Panel &p) {
             AllData::Lock lock;
             return p.record(2).title == QString::fromUtf8("舞台左") && p.record(2).name == QLatin1String("Dev2")
                 && AllData::deviceTable[2].deviceName == QString::fromUtf8("舞台左");
         }},
        {"rename with a group row current changes nothing",
         [](Panel &p) {
             // With the group row current no message is sent and the group keeps its title.
             p.select(p.view->treeModel()->index(0, 0));
             emit topLevel<SetDevName>(QStringLiteral("SetDevName"))->name_change(QStringLiteral("Stage"));
         },
         {},
         [](Panel &p) {
             return DTreeView::record(p.view->treeModel()->index(0, 0)).title == QLatin1String("GROUP 0");
         }},
    };
    return rows;
}

} // namespace

void TestRack::announcedDeviceGetsARowUnderMainRack()
{
    RackView rack;
    rack.addGroup(QStringLiteral("Main Rack"));
    const SendType type = device(4, 'd');
    {
        AllData::Lock lock;
        AllData::deviceList = {type};
    }
    // The group name given is not "Main Rack", yet the row lands under Main Rack with tree ID 1
    // and title "Device 1", and ID 1 is recorded in treeIds, treeNames and deviceItemIds.
    rack.onAddDev(QStringLiteral("Link 3"), type);
    const STR_TREE_VIEW_INFO row = DTreeView::record(mainRack(rack)->child(0)->index());
    QCOMPARE(row.ID, 1);
    QCOMPARE(row.title, QStringLiteral("Device 1"));
    QCOMPARE(row.name, QStringLiteral("Dev4"));
    QCOMPARE(row.address, QStringLiteral("/dev/pts/4"));
    QCOMPARE(row.devIndex, 4);
    QCOMPARE(row.state, 1);
    QCOMPARE(row.color, QColor(100, 100, 100));
    QVERIFY(row.icon.isEmpty());
    QCOMPARE(AllData::treeIds.value(type), 1);
    QCOMPARE(AllData::treeNames.value(1), type.devId);
    QVERIFY(AllData::deviceItemIds.contains(1));

    // Without the group ID 0 a device gets no row; its list entry stays.
    RackView bare;
    // Link 1 takes group ID 0 and Link 2 ID 1; deleting Link 1 leaves no group with ID 0, so the
    // add finds no target group.
    bare.addLinkGroup(QStringLiteral("Link 1"), 0);
    bare.addLinkGroup(QStringLiteral("Link 2"), 1);
    bare.onDelRack(QStringLiteral("Link 1"));
    bare.onAddDev(QStringLiteral("Main Rack"), type);
    QCOMPARE(tree(bare)->treeModel()->rowCount(), 1);
    QCOMPARE(tree(bare)->treeModel()->item(0)->rowCount(), 0);
    AllData::Lock lock;
    QCOMPARE(AllData::deviceList.size(), 1);
}

void TestRack::rackMessages_data()
{
    // Each row's tag is its scenario name, and its only datum is the index into messageRows.
    QTest::addColumn<int>("row");
    for (int i = 0; i < messageRows().size(); ++i)
        QTest::newRow(messageRows().at(i).name) << i;
}

void TestRack::rackMessages()
{
    QFETCH(int, row);
    const MessageRow &r = messageRows().at(row);
    // A new Panel for each row; init has already reset the global state, so rows cannot affect
    // each other.
    Panel p;
    r.action(p);
    QCOMPARE(p.log, r.log);
    if (r.check)
        QVERIFY(r.check(p));
}

void TestRack::deleteDecision_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("sessionSlot");    // the device the session is open with
    QTest::addColumn<int>("rowState");       // state of Dev2's row, the one deleted
    QTest::addColumn<QList<int>>("members"); // link group 0
    QTest::addColumn<int>("host");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QList<int>>("membersAfter");
    QTest::addColumn<int>("hostAfter");

    // A deletion logs the DelLinkDev name and then CTL 97 with refer and devIndex both 2; a
    // refusal logs only the tooltip.
    const QStringList deleted{"del Dev2", "97/2/2"};
    const QStringList refused{"tip Please disconnect device firstly"};
    const QList<int> none;
    QTest::newRow("not connected: any row") << false << 2 << 2 << none << 0 << deleted << none << 0;
    QTest::newRow("connected: the session's device") << true << 2 << 2 << none << 0 << refused << none << 0;
    QTest::newRow("connected: the session's device shown offline")
        << true << 2 << 0 << none << 0 << refused << none << 0;
    QTest::newRow("connected: another device in state 1") << true << 1 << 1 << none << 0 << deleted << none << 0;
    QTest::newRow("connected: another device offline") << true << 1 << 0 << none << 0 << deleted << none << 0;
    // Dev2 as a plain member of link 0 hosted by 1: it first leaves the link with 67/2/2, leaving
    // members {1, 3} and host 1.
    QTest::newRow("linked member leaves its link first")
        << false << 1 << 1 << QList<int>{1, 2, 3} << 1 << QStringList{"67/2/2", "del Dev2", "97/2/2"}
        << QList<int>{1, 3} << 1;
    // Dev2 hosts link 0 with member 1; once it leaves, the members are {1} and the host falls back
    // to 0.
    QTest::newRow("linked host leaves its link as host 0")
        << true << 1 << 1 << QList<int>{2, 1} << 2 << QStringList{"67/2/2", "del Dev2", "97/2/2"} << QList<int>{1}
        << 0;
    QTest::newRow("linked session's device stays in its link")
        << true << 2 << 2 << QList<int>{1, 2} << 1 << refused << QList<int>{1, 2} << 1;
}

void TestRack::deleteDecision()
{
    QFETCH(bool, connected);
    QFETCH(int, sessionSlot);
    QFETCH(int, rowState);
    QFETCH(QList<int>, members);
    QFETCH(int, host);
    QFETCH(QStringList, log);
    QFETCH(QList<int>, membersAfter);
    QFETCH(int, hostAfter);
    Panel p;
    // connectTo sets connected to true and the next line overwrites it, so a row can name a
    // session slot while not connected.
    p.connectTo(sessionSlot);
    AllData::connected = connected;
    p.rack.setDeviceState(2, rowState);
    {
        AllData::Lock lock;
        AllData::deviceTable.linkGroups[0].members = members;
        AllData::deviceTable.linkGroups[0].host = host;
    }
    // RackFixture::reset does not clear deviceTable, so slot 2's linkAddress is set in every row
    // rather than kept from an earlier one.
    for (int m : members)
        AllData::deviceTable[m].linkAddress = 1;
    AllData::deviceTable[2].linkAddress = members.contains(2) ? 1 : 0;

    p.select(p.row(2));
    QVERIFY(p.menu(QStringLiteral("Del")));
    QCOMPARE(p.log, log);
    // The row is expected to be gone exactly when CTL 97 was sent.
    const bool gone = log.contains(QStringLiteral("97/2/2"));
    QCOMPARE(p.row(2).isValid(), !gone);
    QVERIFY(p.row(1).isValid() && p.row(3).isValid());
    {
        AllData::Lock lock;
        QCOMPARE(AllData::deviceTable.linkGroups[0].members, membersAfter);
        QCOMPARE(AllData::deviceTable.linkGroups[0].host, hostAfter);
        QCOMPARE(AllData::deviceList.size(), 3);   // the controller drops it, on CTL 97
    }
    // linkAddress stays 1 only for a linked Dev2 whose deletion was refused.
    QCOMPARE(int(AllData::deviceTable[2].linkAddress), members.contains(2) && !gone ? 1 : 0);
}

void TestRack::menuEntries_data()
{
    QTest::addColumn<int>("slot");   // 0: the group row, -1: empty space
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QStringList>("entries");
    const QStringList unlinked{"Connect", "Change device name", "Disconnect", "Del"};
    QTest::newRow("device in no link") << 2 << false << unlinked;
    QTest::newRow("linked device") << 2 << true
                                   << QStringList{"Connect", "Change device name", "Disconnect", "synchronous", "Del"};
    QTest::newRow("group row") << 0 << false << QStringList();
    QTest::newRow("empty space") << -1 << false << QStringList();
}

void TestRack::menuEntries()
{
    QFETCH(int, slot);
    QFETCH(bool, linked);
    QFETCH(QStringList, entries);
    Panel p;
    if (linked)
        AllData::unlinkedDevices.removeAll(QStringLiteral("Dev2"));
    // A positive slot maps to its device row, 0 to the top group row, and a negative slot to an
    // invalid index, as for a click on empty space.
    const QModelIndex index = slot > 0 ? p.row(slot) : slot == 0 ? p.view->treeModel()->index(0, 0) : QModelIndex();
    std::unique_ptr<QMenu> menu(p.rack.treeMenu(index));
    // A menu exists exactly when entries are expected.
    QCOMPARE(menu != nullptr, !entries.isEmpty());
    if (!menu)
        return;
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << action->text();
    QCOMPARE(texts, entries);

    // The rename entry opens the dialog and sends nothing yet.
    p.select(index);
    auto *dialog = topLevel<SetDevName>(QStringLiteral("SetDevName"));
    QVERIFY(dialog && !dialog->isVisible());
    QVERIFY(p.menu(QStringLiteral("Change device name")));
    QVERIFY(dialog->isVisible());
    QVERIFY(p.log.isEmpty());
}

void TestRack::onlyDeviceRowsSelectTheUploadTarget()
{
    Panel p;
    // A link group's row carries its group index (1) where a device row
    // carries its slot.
    p.rack.addLinkGroup(QStringLiteral("Link 2"), 1);
    // Selecting the link group row alone leaves selectedDevice empty.
    p.select(p.view->treeModel()->index(1, 0));
    {
        AllData::Lock lock;
        QVERIFY(AllData::selectedDevice.devId.isEmpty());
    }
    p.select(p.row(2));
    // Once a device row was selected, selecting group rows keeps slot 2 as the upload target.
    p.select(p.view->treeModel()->index(1, 0));
    p.select(p.view->treeModel()->index(0, 0));
    AllData::Lock lock;
    QCOMPARE(AllData::selectedDevice.devId, QByteArray(12, 'b'));
    QCOMPARE(AllData::selectedDevice.devIndex, 2);
}

void TestRack::stateReportsReachTheirOwnRow()
{
    Panel p;
    p.rack.addLinkGroup(QStringLiteral("Link 1"), 0);
    p.select(p.row(1));
    // Deleting Dev1 is allowed because no session is open, and it frees row ID 1 before Dev3 is
    // moved.
    p.menu(QStringLiteral("Del"));
    p.rack.SwitchItem(QStringLiteral("Main Rack"), QStringLiteral("Link 1"), QStringLiteral("Dev3"));
    // Dev3 now has the row ID Dev1 had.
    QCOMPARE(p.record(3).ID, 1);
    // States are addressed by slot, so the report for slot 3 must find Dev3's row even though it
    // holds ID 1.
    p.rack.setDeviceState(3, 2);
    p.rack.setDeviceState(2, 0);
    QCOMPARE(p.record(3).state, 2);
    QCOMPARE(p.record(2).state, 0);
    // A slot that is not listed changes nothing.
    p.rack.setDeviceState(7, 1);
    QCOMPARE(p.record(3).state, 2);
    QCOMPARE(p.record(2).state, 0);
}

void TestRack::reportedNameBecomesTheTitle()
{
    Panel p;
    AllData::currentDevice = 1;
    // Ten characters: the name followed by five NUL characters.
    const QString padded = QString::fromUtf8("SIM-2\0\0\0\0\0", 10);
    {
        AllData::Lock lock;
        AllData::deviceTable[2].deviceName = padded;
    }
    // changeListName_get only retitles the row from deviceTable; changeListName also sends 101
    // with refer set to slot 2 and devIndex set to currentDevice 1.
    p.rack.changeListName_get(2);
    // The record keeps the name as read; the painter drops the padding.
    QCOMPARE(p.record(2).title, padded);
    QCOMPARE(p.record(2).name, QStringLiteral("Dev2"));
    QVERIFY(p.log.isEmpty());
    p.rack.changeListName(2);
    QCOMPARE(p.log, QStringList{"101/2/1"});
    // A slot without a row, and no slot at all, change nothing.
    p.rack.changeListName(9);
    p.rack.changeListName_get(-1);
    QCOMPARE(p.log, QStringList{"101/2/1"});
}

void TestRack::clearEmptiesTheRack()
{
    Panel p;
    p.rack.addLinkGroup(QStringLiteral("Link 1"), 0);
    p.rack.SwitchItem(QStringLiteral("Main Rack"), QStringLiteral("Link 1"), QStringLiteral("Dev3"));
    p.connectTo(1);
    // The clear button's slot is invoked by name through the meta-object; the open session is
    // closed (54/0/1) before the tooltip and the clear signal, and both groups stay but are left
    // empty.
    QVERIFY(QMetaObject::invokeMethod(&p.rack, "on_pushButton_Clear_clicked"));
    QCOMPARE(p.log, QStringList({"54/0/1", "tip Clearing", "clear"}));
    QCOMPARE(p.view->treeModel()->rowCount(), 2);
    QCOMPARE(mainRack(p.rack)->rowCount(), 0);
    QCOMPARE(p.view->treeModel()->item(1)->rowCount(), 0);
    AllData::Lock lock;
    QVERIFY(AllData::deviceList.isEmpty());
}

void TestRack::linkManagerMovesRows()
{
    Panel p;
    p.rack.addLinkGroup(QStringLiteral("Link 1"), 0);
    p.select(p.row(2));
    // Renaming before the move checks that SwitchItem keeps the row's title.
    emit topLevel<SetDevName>(QStringLiteral("SetDevName"))->name_change(QStringLiteral("Left"));
    p.rack.SwitchItem(QStringLiteral("Main Rack"), QStringLiteral("Link 1"), QStringLiteral("Dev2"));
    p.rack.SwitchItem(QStringLiteral("Main Rack"), QStringLiteral("Link 1"), QStringLiteral("Dev3"));
    const QModelIndex link = p.view->treeModel()->index(1, 0);
    QCOMPARE(p.row(2).parent(), link);
    QCOMPARE(p.record(2).title, QStringLiteral("Left"));
    // SwitchItemMain puts Dev3 at row 0 of Link 1.
    p.rack.SwitchItemMain(QStringLiteral("Link 1"), QStringLiteral("Dev3"));
    QCOMPARE(DTreeView::record(p.view->treeModel()->index(0, 0, link)).name, QStringLiteral("Dev3"));

    // After the link is renamed, later moves and the deletion must use the new name "Stage".
    p.rack.onChangeName(QStringLiteral("Link 1"), QStringLiteral("Stage"));
    p.rack.SwitchItem(QStringLiteral("Stage"), QStringLiteral("Main Rack"), QStringLiteral("Dev2"));
    QCOMPARE(p.row(2).parent(), p.view->treeModel()->index(0, 0));
    // Deleting the group takes Dev3's row with it, while Dev2, moved back to Main Rack, stays.
    p.rack.onDelRack(QStringLiteral("Stage"));
    QCOMPARE(p.view->treeModel()->rowCount(), 1);
    QVERIFY(!p.row(3).isValid());
}
