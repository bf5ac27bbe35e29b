/*
 * These tests drive the device tree view offscreen through a small Tree helper, and every case
 * starts from a fresh tree whose first group, "Main Rack", holds ID 0. The helper adds devices
 * with a known slot, name, address, state and colour. It reads rows back through DTreeView::record
 * and the IdRole, so the tests can check both the stored record and the item roles. The cases
 * cover ID allocation and reuse, failed calls, lookups by name and by ID, rewriting fields,
 * renaming, moving devices between groups, putting a host first, expansion and the current-row
 * signal. The expected IDs follow from the lowest free ID being handed out first, so each case's
 * numbers are traced from its own call order.
 */
#include <QStandardItemModel>
#include <QtTest>

#include "dtreeview.h"
#include "tst_rack.h"

namespace {

// A tree with "Main Rack" (0) and, under it, devices named Dev1..DevN.
struct Tree
{
    DTreeView view;
    // This member initialiser depends on declaration order: view is declared first, so it exists
    // before treeModel() is called on it.
    QStandardItemModel *model = view.treeModel();

    explicit Tree(int devices = 0)
    {
        // As the first group added, "Main Rack" takes ID 0 and sits at top-level row 0, and every
        // helper below relies on that.
        view.addGroup(QStringLiteral("Main Rack"));
        for (int k = 1; k <= devices; ++k)
            addNamed(0, k);
    }
    int addNamed(int groupId, int slot)
    {
        // The returned ID is used at once to fill the row, so addNamed(0, 3) gives slot 3, name
        // "Dev3", address "/dev/pts/3", state 1 and grey colour.
        const int id = view.addDeviceToGroup(groupId);
        view.setItem(id, slot, QStringLiteral("Dev%1").arg(slot), QStringLiteral("/dev/pts/%1").arg(slot), 1,
                     QColor(100, 100, 100));
        return id;
    }
    STR_TREE_VIEW_INFO at(int group, int row) const
    {
        // This reads the child at row row of the top-level row group, not of a group ID.
        return DTreeView::record(model->index(row, 0, model->index(group, 0)));
    }
    QStringList names(int group) const
    {
        QStringList out;
        for (int r = 0; r < model->rowCount(model->index(group, 0)); ++r)
            out << at(group, r).name;
        return out;
    }
    QList<int> ids(int group) const
    {
        QList<int> out;
        for (int r = 0; r < model->rowCount(model->index(group, 0)); ++r)
            out << model->index(r, 0, model->index(group, 0)).data(DTreeView::IdRole).toInt();
        return out;
    }
};

} // namespace

void TestRack::idsAreUniqueAndReusedLowestFirst()
{
    Tree t;
    // Trace: group 0 exists, this device gets 1, "Link 1" gets 2, its device 3, then 4. Removing 3
    // and 1 frees both, so the next adds take 1 and then 3 whatever the group. The add after that
    // gets 5, because 2 and 4 are still in use.
    QCOMPARE(t.view.addDeviceToGroup(0), 1);
    QCOMPARE(t.view.addGroup(QStringLiteral("Link 1"), 0), 2);
    QCOMPARE(t.view.addDeviceToGroup(2), 3);
    QCOMPARE(t.view.addDeviceToGroup(0), 4);
    t.view.removeItem(3);
    t.view.removeItem(1);
    QCOMPARE(t.view.addDeviceToGroup(0), 1);
    QCOMPARE(t.view.addDeviceToGroup(2), 3);
    QCOMPARE(t.view.addDeviceToGroup(0), 5);
}

void TestRack::failedCallsUseNoId()
{
    Tree t;
    // A null device, an unknown group 7 and a device ID used as a group all return -1 and use up
    // no ID, and removing unknown ID 42 does nothing. So the only successful add gets 1 and the
    // next one gets 2.
    QCOMPARE(t.view.addDevice(nullptr), -1);
    QCOMPARE(t.view.addDeviceToGroup(7), -1);
    // A device row is no group to add to.
    QCOMPARE(t.view.addDeviceToGroup(t.view.addDeviceToGroup(0)), -1);
    t.view.removeItem(42);
    QCOMPARE(t.view.addDeviceToGroup(0), 2);
    QCOMPARE(t.model->rowCount(t.model->index(0, 0)), 2);
    QVERIFY(!t.model->hasChildren(t.model->index(0, 0, t.model->index(0, 0))));
}

void TestRack::removingAGroupFreesOnlyItsId()
{
    Tree t;
    const int group = t.view.addGroup(QStringLiteral("Link 1"), 0);   // 1
    t.addNamed(group, 1);                                             // 2
    t.addNamed(group, 2);                                             // 3
    // A group name that matches nothing removes no row, so both top-level rows remain.
    t.view.removeGroup(QStringLiteral("Link 9"));
    QCOMPARE(t.model->rowCount(), 2);
    t.view.removeGroup(QStringLiteral("Link 1"));
    QCOMPARE(t.model->rowCount(), 1);
    // The freed group ID 1 is handed out again, but the removed devices' IDs 2 and 3 are not, so
    // the next add gets 4.
    QCOMPARE(t.view.addDeviceToGroup(0), 1);
    // The devices' IDs went with their rows.
    QCOMPARE(t.view.addDeviceToGroup(0), 4);
    QVERIFY(!t.view.getIndex(2).isValid());
}

void TestRack::itemsCarryTheirRoles()
{
    Tree t;
    // The second argument becomes the group's devIndex, and a group's title is "GROUP " followed
    // by its ID.
    t.view.addGroup(QStringLiteral("Link 1"), 4);
    const int id = t.view.addDeviceToGroup(0);
    const QModelIndex main = t.model->index(0, 0);
    const QModelIndex link = t.model->index(1, 0);
    const QModelIndex row = t.model->index(0, 0, main);

    const STR_TREE_VIEW_INFO rack = DTreeView::record(main);
    QCOMPARE(rack.ID, 0);
    QCOMPARE(rack.devIndex, -1);
    QCOMPARE(rack.state, 0);
    QCOMPARE(rack.title, QStringLiteral("GROUP 0"));
    QCOMPARE(rack.name, QStringLiteral("Main Rack"));
    QCOMPARE(main.data(DTreeView::IdRole).toInt(), 0);
    QCOMPARE(main.data(DTreeView::GroupNameRole).toString(), QStringLiteral("Main Rack"));
    QCOMPARE(DTreeView::record(link).devIndex, 4);
    QCOMPARE(DTreeView::record(link).title, QStringLiteral("GROUP 1"));

    const STR_TREE_VIEW_INFO device = DTreeView::record(row);
    QCOMPARE(device.ID, id);
    QCOMPARE(device.title, QStringLiteral("Device %1").arg(id));
    QVERIFY(device.icon.isEmpty());
    QVERIFY(!device.color.isValid());
    QCOMPARE(row.data(DTreeView::IdRole).toInt(), id);
    QVERIFY(!row.data(DTreeView::GroupNameRole).isValid());
    // Only device rows carry the 40-pixel height hint, and only group rows are editable. No row
    // has display text: what a row shows lives in its record and custom roles.
    QCOMPARE(row.data(Qt::SizeHintRole).toSize(), QSize(0, 40));
    QVERIFY(!main.data(Qt::SizeHintRole).isValid());
    QVERIFY(!(row.flags() & Qt::ItemIsEditable));
    QVERIFY(main.flags() & Qt::ItemIsEditable);
    for (const QModelIndex &index : {main, link, row})
        QVERIFY(index.data(Qt::DisplayRole).toString().isEmpty());
    QCOMPARE(t.model->columnCount(), 1);

    // Nothing to read: ID and slot -1.
    QCOMPARE(DTreeView::record(QModelIndex()).ID, -1);
    QCOMPARE(DTreeView::record(QModelIndex()).devIndex, -1);
    QVERIFY(DTreeView::record(QModelIndex()).name.isEmpty());
    // The record type is registered with Qt's meta-type system under its own name.
    QCOMPARE(QMetaType::type("STR_TREE_VIEW_INFO"), qMetaTypeId<STR_TREE_VIEW_INFO>());
}

void TestRack::findingItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("groupRow");
    QTest::addColumn<QString>("itemName");
    QTest::addColumn<QString>("itemTitle");
    // With Tree(2), Dev1 and Dev2 hold IDs 1 and 2, so "Link 1" gets ID 3 at top-level row 1.
    // groupRow answers 0 both for "Main Rack" and for any name that matches no group exactly, such
    // as a device name or a name in the wrong case.
    QTest::newRow("main rack") << "Main Rack" << 0 << 0 << "Main Rack" << "GROUP 0";
    QTest::newRow("link group") << "Link 1" << 3 << 1 << "Link 1" << "GROUP 3";
    QTest::newRow("a device's name names no group") << "Dev1" << 1 << 0 << "Dev1" << "Device 1";
    QTest::newRow("case matters") << "link 1" << 9 << 0 << "" << "";
}

void TestRack::findingItems()
{
    QFETCH(QString, name);
    QFETCH(int, id);
    QFETCH(int, groupRow);
    QFETCH(QString, itemName);
    QFETCH(QString, itemTitle);
    Tree t(2);
    t.view.addGroup(QStringLiteral("Link 1"), 0);
    QCOMPARE(t.view.groupRow(name), groupRow);
    const QModelIndex byName = t.view.getIndex(name);
    // Lookup by name finds group rows only, so it fails for "Dev1". Lookup by ID also finds device
    // rows.
    QCOMPARE(byName.isValid(), !itemName.isEmpty() && !name.startsWith(QLatin1String("Dev")));
    const QModelIndex byId = t.view.getIndex(id);
    QCOMPARE(byId.isValid(), !itemName.isEmpty());
    QCOMPARE(t.view.itemName(id), itemName);
    QCOMPARE(t.view.itemTitle(id), itemTitle);
}

void TestRack::recordsAreRewrittenByField()
{
    Tree t(1);
    t.view.setItemTitle(QStringLiteral("Stage left"), 1);
    // A later setItem leaves the title set by setItemTitle in place, as the final compare of the
    // title shows.
    t.view.setItem(1, 7, QStringLiteral("Dev7"), QStringLiteral("COM3"), 2, QColor(1, 2, 3));
    STR_TREE_VIEW_INFO row = t.at(0, 0);
    QCOMPARE(row.ID, 1);
    QCOMPARE(row.devIndex, 7);
    QCOMPARE(row.title, QStringLiteral("Stage left"));
    QCOMPARE(row.name, QStringLiteral("Dev7"));
    QCOMPARE(row.address, QStringLiteral("COM3"));
    QCOMPARE(row.state, 2);
    QCOMPARE(row.color, QColor(1, 2, 3));

    t.view.setItemState(1, 0);
    t.view.setItemName(1, QStringLiteral("Dev8"));
    t.view.setItemAddress(1, QStringLiteral("COM4"));
    t.view.setItemColor(1, QColor(9, 9, 9));
    row = t.at(0, 0);
    QCOMPARE(row.state, 0);
    QCOMPARE(row.name, QStringLiteral("Dev8"));
    QCOMPARE(row.address, QStringLiteral("COM4"));
    QCOMPARE(row.color, QColor(9, 9, 9));
    QCOMPARE(row.title, QStringLiteral("Stage left"));

    // An ID nobody has changes nothing.
    const STR_TREE_VIEW_INFO before = t.at(0, 0);
    // No row has ID 5, so these calls must leave the only device's record exactly as before.
    t.view.setItem(5, 1, QStringLiteral("x"), QStringLiteral("y"), 1, Qt::red);
    t.view.setItemState(5, 2);
    t.view.setItemTitle(QStringLiteral("z"), 5);
    QCOMPARE(t.at(0, 0), before);
}

void TestRack::renamedGroupIsFoundByItsNewName()
{
    Tree t;
    t.view.addGroup(QStringLiteral("Link 1"), 0);
    // Renaming an unknown group does nothing. The real rename changes the name and the
    // GroupNameRole, while the title keeps "GROUP 1" because it follows the ID.
    t.view.renameGroup(QStringLiteral("Link 7"), QStringLiteral("Stage"));
    t.view.renameGroup(QStringLiteral("Link 1"), QStringLiteral("Stage"));
    const QModelIndex group = t.model->index(1, 0);
    QCOMPARE(DTreeView::record(group).name, QStringLiteral("Stage"));
    QCOMPARE(DTreeView::record(group).title, QStringLiteral("GROUP 1"));
    QCOMPARE(group.data(DTreeView::GroupNameRole).toString(), QStringLiteral("Stage"));
    QCOMPARE(t.view.groupRow(QStringLiteral("Stage")), 1);
    QVERIFY(!t.view.getIndex(QStringLiteral("Link 1")).isValid());
}

void TestRack::movingADevice_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("mainAfter");
    QTest::addColumn<QStringList>("linkAfter");
    QTest::addColumn<int>("newId");   // the moved row's ID, -1: nothing moved

    // Dev1..Dev5 with IDs 1..5 under "Main Rack", Dev9 (ID 7) in the link
    // group (ID 6); ID 2 is free.
    const QStringList main{"Dev1", "Dev3", "Dev4", "Dev5"};
    // Tree(5) gives IDs 1 to 5, the link group takes 6 and Dev9 takes 7. After ID 2 is removed, a
    // moved row gets 2 in either direction and is appended after the rows already in the target
    // group.
    QTest::newRow("into the link, lowest free ID") << "Dev5" << 0 << 1 << QStringList{"Dev1", "Dev3", "Dev4"}
                                                   << QStringList{"Dev9", "Dev5"} << 2;
    QTest::newRow("back to the main rack") << "Dev9" << 1 << 0 << QStringList{"Dev1", "Dev3", "Dev4", "Dev5", "Dev9"}
                                           << QStringList{} << 2;
    // Each refused move, whether for a wrong name, a missing target group row or a missing source
    // group row, leaves both groups' lists unchanged.
    QTest::newRow("name the source lacks") << "Dev7" << 0 << 1 << main << QStringList{"Dev9"} << -1;
    QTest::newRow("no such target row") << "Dev5" << 0 << 4 << main << QStringList{"Dev9"} << -1;
    QTest::newRow("no such source row") << "Dev5" << 3 << 1 << main << QStringList{"Dev9"} << -1;
}

void TestRack::movingADevice()
{
    QFETCH(QString, name);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, mainAfter);
    QFETCH(QStringList, linkAfter);
    QFETCH(int, newId);
    Tree t(5);
    const int link = t.view.addGroup(QStringLiteral("Link 1"), 0);
    QCOMPARE(t.addNamed(link, 9), 7);
    t.view.removeItem(2);
    // Dev9 holds ID 7, and every other case tracks Dev5's ID 5, including the refused "Dev7" move
    // whose record must stay untouched.
    const int oldId = name == QLatin1String("Dev9") ? 7 : 5;
    t.view.setItemTitle(QStringLiteral("Named"), oldId);
    const STR_TREE_VIEW_INFO kept = DTreeView::record(t.view.getIndex(oldId));

    t.view.moveDevice(from, to, name);
    QCOMPARE(t.names(0), mainAfter);
    QCOMPARE(t.names(1), linkAfter);
    if (newId < 0) {
        QCOMPARE(DTreeView::record(t.view.getIndex(oldId)), kept);
        return;
    }
    const QModelIndex moved = t.view.getIndex(newId);
    // Everything but the ID is carried over, also a title the user gave.
    STR_TREE_VIEW_INFO expected = kept;
    expected.ID = newId;
    QCOMPARE(DTreeView::record(moved), expected);
    QCOMPARE(moved.data(Qt::SizeHintRole).toSize(), QSize(0, 40));
    // The old ID is free again and handed out next.
    QCOMPARE(t.view.addDeviceToGroup(0), oldId);
}

void TestRack::hostComesFirst_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("ids");
    // The named row trades places with the first row, so Dev3 and Dev1 swap while Dev2 stays in
    // the middle. Each row's ID moves with it, and an unknown name changes nothing.
    QTest::newRow("third row to the top") << "Dev3" << QStringList{"Dev3", "Dev2", "Dev1"} << QList<int>{3, 2, 1};
    QTest::newRow("already first") << "Dev1" << QStringList{"Dev1", "Dev2", "Dev3"} << QList<int>{1, 2, 3};
    QTest::newRow("not in the group") << "Dev8" << QStringList{"Dev1", "Dev2", "Dev3"} << QList<int>{1, 2, 3};
}

void TestRack::hostComesFirst()
{
    QFETCH(QString, name);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, ids);
    Tree t(3);
    t.view.setMainDevice(0, name);
    QCOMPARE(t.names(0), names);
    QCOMPARE(t.ids(0), ids);
    for (int r = 0; r < 3; ++r)
        QCOMPARE(t.at(0, r).ID, ids.at(r));
    // deviceIndexByName returns the slot that addNamed stored, which is 3 for Dev3. It returns -1
    // for an unknown name or for a group row that does not exist.
    QCOMPARE(t.view.deviceIndexByName(0, QStringLiteral("Dev3")), 3);
    QCOMPARE(t.view.deviceIndexByName(0, QStringLiteral("Dev8")), -1);
    QCOMPARE(t.view.deviceIndexByName(5, QStringLiteral("Dev3")), -1);
}

void TestRack::groupsAreExpandedWhenAdded()
{
    Tree t(1);
    const int link = t.view.addGroup(QStringLiteral("Link 1"), 0);
    t.addNamed(link, 2);
    // Adding a device does not re-expand a collapsed group, but adding a group emits one
    // layoutChanged and leaves every group expanded again.
    t.view.collapse(t.model->index(0, 0));
    t.view.addDeviceToGroup(0);
    QVERIFY(!t.view.isExpanded(t.model->index(0, 0)));
    int layouts = 0;
    QObject::connect(t.model, &QAbstractItemModel::layoutChanged, [&layouts] { ++layouts; });
    t.view.addGroup(QStringLiteral("Link 2"), 1);
    QCOMPARE(layouts, 1);
    for (int g = 0; g < 2; ++g)
        QVERIFY(t.view.isExpanded(t.model->index(g, 0)));
}

void TestRack::currentRowIsAnnouncedAndDrawnFromTheLeftEdge()
{
    Tree t(2);
    // Giving the view a size lets visualRect report real geometry. selectRow must emit
    // sigCurrentIndexChange exactly once, with the selected index, and make that index current.
    t.view.resize(200, 300);
    QSignalSpy current(&t.view, &DTreeView::sigCurrentIndexChange);
    const QModelIndex second = t.model->index(1, 0, t.model->index(0, 0));
    t.view.selectRow(1, t.model->index(0, 0));
    QCOMPARE(current.count(), 1);
    QCOMPARE(current.at(0).at(0).toModelIndex(), second);
    QCOMPARE(t.view.currentIndex(), second);
    QVERIFY(t.view.selectionModel()->isSelected(second));
    // Children are indented, yet repainted from the view's left edge.
    QCOMPARE(t.view.visualRect(second).left(), 0);
    // The row's height matches the 40-pixel size hint of device rows, and the invalid index has no
    // rectangle.
    QCOMPARE(t.view.visualRect(second).height(), 40);
    QVERIFY(!t.view.visualRect(QModelIndex()).isValid());
}
