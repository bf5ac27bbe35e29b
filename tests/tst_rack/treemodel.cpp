/*
 * Tests of TreeModel, an item model over a tree of TreeNode (root, groups, items), and of
 * TreeNode's folder scans. A group's display text is its name followed by its item count in
 * brackets. Insertions and removals are refused at the wrong level and announced with rowsInserted
 * and rowsRemoved. The Folders fixture writes empty files into a temporary directory. The scans
 * are run against it with the pattern "*.txt" to check which groups and items each adding call
 * creates and how items are named.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "treemodel.h"
#include "tst_rack.h"

namespace {

// A folder tree on disk:
//   top/own.txt, top/Upper.TXT, top/skip.bin
//   top/a/one.txt, top/a/deep/two.txt, top/a/deep/deeper/three.txt
//   top/b/four.txt
//   top/c/            (nothing that matches)
//   nested/x/five.txt  (files only in sub-folders)
//   bare/skip.bin      (no matching file anywhere)
struct Folders
{
    QTemporaryDir dir;

    Folders()
    {
        for (const char *file : {"top/own.txt", "top/Upper.TXT", "top/skip.bin", "top/a/one.txt",
                                 "top/a/deep/two.txt", "top/a/deep/deeper/three.txt", "top/b/four.txt",
                                 "top/c/skip.bin", "nested/x/five.txt", "bare/skip.bin"}) {
            const QString path = dir.filePath(QString::fromLatin1(file));
            QDir().mkpath(QFileInfo(path).path());
            QFile out(path);
            // Opening for writing creates the file empty; only names and folders matter.
            out.open(QIODevice::WriteOnly);
        }
    }
    QString path(const char *relative) const { return dir.filePath(QString::fromLatin1(relative)); }
};

const QStringList txt{QStringLiteral("*.txt")};

// Gathers the display text of each row directly under parent.
QStringList texts(const TreeModel &model, const QModelIndex &parent = QModelIndex())
{
    QStringList out;
    for (int r = 0; r < model.rowCount(parent); ++r)
        out << model.index(r, 0, parent).data().toString();
    return out;
}

} // namespace

void TestRack::groupShowsItsItemCount()
{
    TreeModel model;
    auto *root = new TreeNode;
    model.setRoot(root);
    // insertNode needs a root; without one it returns false (see insertingNodes).
    QVERIFY(model.hasRoot());
    QVERIFY(model.insertNode(0, QStringLiteral("Speakers"), QStringLiteral("/s")));
    const QModelIndex group = model.index(0, 0);
    for (int k = 0; k < 3; ++k)
        QVERIFY(model.insertNode(k, QStringLiteral("f%1").arg(k), QStringLiteral("/s/f%1").arg(k), group));
    // With three items the display text becomes "Speakers [3]".
    QCOMPARE(group.data().toString(), QStringLiteral("Speakers [3]"));
    QCOMPARE(model.index(1, 0, group).data().toString(), QStringLiteral("f1"));
    QCOMPARE(model.index(1, 0, group).parent(), group);
    QVERIFY(!group.parent().isValid());
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // setData with its default role renames the group and emits one dataChanged. A call with
    // Qt::DisplayRole is refused and emits nothing.
    QVERIFY(model.setData(group, QStringLiteral("Stage")));
    QVERIFY(!model.setData(group, QStringLiteral("x"), Qt::DisplayRole));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(group.data().toString(), QStringLiteral("Stage [3]"));
    QVERIFY(!group.data(Qt::DecorationRole).isValid());
    QCOMPARE(model.flags(group), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);
    QVERIFY(!model.headerData(0, Qt::Horizontal).isValid());
    QCOMPARE(model.columnCount(), 1);
    // The model has one column, so column 1 gives an invalid index.
    QVERIFY(!model.index(0, 1).isValid());
    QCOMPARE(model.rowCount(model.index(0, 0).siblingAtColumn(0)), 3);
    // clear() drops the root, after which hasRoot is false and there are no rows.
    model.clear();
    QVERIFY(!model.hasRoot());
    QCOMPARE(model.rowCount(), 0);
}

void TestRack::insertingNodes_data()
{
    QTest::addColumn<int>("level");   // 0 under the root, 1 under a group, 2 under an item
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("inserted");
    QTest::addColumn<int>("at");
    // The group holds two items, so row 9 lands at 2. Under the root there is one group, so row 5
    // lands at 1.
    QTest::newRow("beyond the end appends") << 1 << 9 << true << 2;
    QTest::newRow("at the front") << 1 << 0 << true << 0;
    QTest::newRow("a group under the root") << 0 << 5 << true << 1;
    QTest::newRow("negative row") << 1 << -1 << false << -1;
    // Items take no children, and a negative row is refused.
    QTest::newRow("under an item") << 2 << 0 << false << -1;
}

void TestRack::insertingNodes()
{
    QFETCH(int, level);
    QFETCH(int, row);
    QFETCH(bool, inserted);
    QFETCH(int, at);
    TreeModel model;
    QVERIFY(!model.insertNode(0, QStringLiteral("g"), QString()));   // no root yet
    model.setRoot(new TreeNode);
    model.insertNode(0, QStringLiteral("g"), QStringLiteral("/g"));
    const QModelIndex group = model.index(0, 0);
    model.insertNode(0, QStringLiteral("a"), QStringLiteral("/g/a"), group);
    model.insertNode(1, QStringLiteral("b"), QStringLiteral("/g/b"), group);
    const QModelIndex parent = level == 0 ? QModelIndex() : level == 1 ? group : model.index(0, 0, group);
    QSignalSpy rows(&model, &QAbstractItemModel::rowsInserted);
    QCOMPARE(model.insertNode(row, QStringLiteral("new"), QStringLiteral("/new"), parent), inserted);
    QCOMPARE(rows.count(), inserted ? 1 : 0);
    if (!inserted)
        return;
    // rowsInserted gives the same first and last row, the place the node actually took.
    QCOMPARE(rows.at(0).at(1).toInt(), at);
    QCOMPARE(rows.at(0).at(2).toInt(), at);
    QCOMPARE(model.nodeFromIndex(model.index(at, 0, parent))->name, QStringLiteral("new"));
    // A node inserted under the root gets type 1; under a group it gets type 2.
    QCOMPARE(model.nodeFromIndex(model.index(at, 0, parent))->type, level == 0 ? 1 : 2);
}

void TestRack::removingNodes()
{
    TreeModel model;
    model.setRoot(new TreeNode);
    model.insertNode(0, QStringLiteral("g"), QStringLiteral("/g"));
    const QModelIndex group = model.index(0, 0);
    model.insertNode(0, QStringLiteral("a"), QStringLiteral("/g/a"), group);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // Row 1 is past the group's one item, and the item at row 0 has no children, so both calls
    // fail.
    QVERIFY(!model.removeNode(1, group));
    QVERIFY(!model.removeNode(0));   // the root's groups stay
    QVERIFY(!model.removeNode(0, model.index(0, 0, group)));
    QCOMPARE(removed.count(), 0);
    QVERIFY(model.removeNode(0, group));
    QCOMPARE(removed.count(), 1);
    // After removal the group's count drops to "g [0]".
    QCOMPARE(group.data().toString(), QStringLiteral("g [0]"));
}

void TestRack::folderTreeCollectsSubfolders()
{
    Folders f;
    TreeNode root;
    QVERIFY(root.addFolderTree(f.path("top"), txt));
    QCOMPARE(root.children.size(), 1);
    // addFolderTree adds one group named after the folder, with its absolute path. The files below
    // it are flattened into items named relative to it.
    const TreeNode *group = root.children.first();
    QCOMPARE(group->name, QStringLiteral("top"));
    QCOMPARE(group->path, QDir(f.path("top")).absolutePath());
    QStringList names;
    for (const TreeNode *item : group->children) {
        names << item->name;
        QCOMPARE(item->type, int(TreeNode::Item));
        QVERIFY(QFileInfo(item->path).isAbsolute() && QFileInfo::exists(item->path));
    }
    // Its own files, then each sub-folder's files before those of its own
    // sub-folders; a capital extension does not match "*.txt".
    QCOMPARE(names, QStringList({"own.txt", "a/one.txt", "a/deep/two.txt", "a/deep/deeper/three.txt", "b/four.txt"}));

    QVERIFY(root.addFolderTree(f.path("nested"), txt));
    // A folder whose matching files are all in sub-folders still gets a group.
    QCOMPARE(root.children.at(1)->children.first()->name, QStringLiteral("x/five.txt"));
    QVERIFY(!root.addFolderTree(f.path("bare"), txt));
    QVERIFY(!root.addFolderTree(f.path("missing"), txt));
    // bare and missing add nothing, so the root keeps its 2 groups.
    QCOMPARE(root.children.size(), 2);

    // Step by step: only the folder's own files; nothing for an empty one.
    TreeNode own;
    own.addFolderGroup(f.path("top"), txt);
    // nested has no matching file of its own and gets no group; top's group holds only own.txt.
    own.addFolderGroup(f.path("nested"), txt);
    QCOMPARE(own.children.size(), 1);
    QCOMPARE(own.children.first()->children.size(), 1);
    QCOMPARE(own.children.first()->path, f.path("top"));
    // The prefix is put before each file name, and the items go straight under own.
    own.addFiles(f.path("top/b"), txt, QStringLiteral("b/"));
    QCOMPARE(own.children.last()->name, QStringLiteral("b/four.txt"));
    own.addFiles(f.path("top/b"), txt, nullptr, QString());
    // Called with nullptr and an empty string, addFiles adds nothing, so own keeps 2 children.
    QCOMPARE(own.children.size(), 2);
}

void TestRack::addFolderAnnouncesTheRowsItAdds_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("added");   // the row's text, empty: no row
    // top gets a group counting its 5 matching files; bare gets an empty group; missing and a
    // plain file add no row.
    QTest::newRow("matching files below") << "top" << true << "top [5]";
    QTest::newRow("no matching file: an empty group") << "bare" << true << "bare [0]";
    QTest::newRow("nothing there") << "missing" << false << "";
    QTest::newRow("a file is no folder") << "top/own.txt" << true << "";
}

void TestRack::addFolderAnnouncesTheRowsItAdds()
{
    QFETCH(QString, folder);
    QFETCH(bool, result);
    QFETCH(QString, added);
    Folders f;
    TreeModel model;
    // Without a root the call returns false.
    QVERIFY(!model.addFolder(0, f.path("top"), txt));   // no root: no node to add to
    model.setRoot(new TreeNode);
    model.insertNode(0, QStringLiteral("first"), QStringLiteral("/first"));
    QSignalSpy rows(&model, &QAbstractItemModel::rowsInserted);
    // The row asked for does not place the group: it goes to the end.
    QCOMPARE(model.addFolder(0, f.path(folder.toLatin1().constData()), txt), result);
    QCOMPARE(rows.count(), added.isEmpty() ? 0 : 1);
    QCOMPARE(model.rowCount(), added.isEmpty() ? 1 : 2);
    if (added.isEmpty())
        return;
    QCOMPARE(rows.at(0).at(1).toInt(), 1);
    QCOMPARE(rows.at(0).at(2).toInt(), 1);
    QCOMPARE(texts(model), QStringList({"first [0]", added}));
}

void TestRack::addFoldersMakesAGroupPerFolder()
{
    Folders f;
    TreeNode root;
    QVERIFY(root.addFolders(f.path("top"), txt));
    QStringList groups;
    for (const TreeNode *group : root.children)
        groups << QStringLiteral("%1 %2").arg(group->name).arg(group->children.size());
    // c has nothing that matches and gets no group.
    QCOMPARE(groups, QStringList({"top 1", "a 3", "b 1"}));
    QVERIFY(!root.addFolders(f.path("missing"), txt));
    TreeNode empty;
    empty.addEmptyFolderGroup(f.path("bare"));
    // An existing folder gets a group with no items; a missing folder adds none.
    empty.addEmptyFolderGroup(f.path("missing"));
    QCOMPARE(empty.children.size(), 1);
    QVERIFY(empty.children.first()->children.isEmpty());
}

void TestRack::childRowsByPath()
{
    TreeModel model;
    model.setRoot(new TreeNode);
    model.insertNode(0, QStringLiteral("g"), QStringLiteral("/g"));
    model.insertNode(1, QStringLiteral("h"), QStringLiteral("/h"));
    const QModelIndex group = model.index(1, 0);
    model.insertNode(0, QStringLiteral("a"), QStringLiteral("/h/a"), group);
    model.insertNode(1, QStringLiteral("b"), QStringLiteral("/h/b"), group);
    // findChildRow compares the whole path with each child of parent. Case matters, so "/h/B"
    // gives -1.
    QCOMPARE(model.findChildRow(QStringLiteral("/h/b"), group), 1);
    QCOMPARE(model.findChildRow(QStringLiteral("/h/B"), group), -1);
    // The root's children are not searched.
    QCOMPARE(model.findChildRow(QStringLiteral("/h"), QModelIndex()), -1);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.refresh(group);
    // Refreshing a group emits one dataChanged; refreshing the root emits none.
    model.refresh(QModelIndex());
    QCOMPARE(changed.count(), 1);
    // The invalid index stands for the root node.
    QCOMPARE(model.nodeFromIndex(QModelIndex())->type, int(TreeNode::Root));
}

void TestRack::shuffledRowsMoveEveryRow()
{
    TreeNode group(TreeNode::Group, nullptr, QStringLiteral("g"), QString());
    // With no child or one child there is nothing to shuffle, so the list is empty.
    QVERIFY(group.shuffledRows().isEmpty());
    group.insertChild(0, QStringLiteral("a"), QString());
    QVERIFY(group.shuffledRows().isEmpty());
    group.insertChild(1, QStringLiteral("b"), QString());
    // Two rows can only swap.
    QCOMPARE(group.shuffledRows(), QList<int>({1, 0}));
    for (int k = 2; k < 9; ++k)
        group.insertChild(k, QStringLiteral("c"), QString());
    // Over 20 runs with 9 rows, each result is a permutation of 0 to 8 in which no row keeps its
    // place.
    for (int run = 0; run < 20; ++run) {
        const QList<int> rows = group.shuffledRows();
        QList<int> sorted = rows;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted, QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8}));
        for (int i = 0; i < rows.size(); ++i)
            QVERIFY(rows.at(i) != i);
    }
    // An item holds nothing.
    QVERIFY(!group.children.first()->insertChild(0, QStringLiteral("x"), QString()));
    QVERIFY(group.removeChild(8));
    // After row 8 is removed, 8 is out of range for the remaining 8 children.
    QVERIFY(!group.removeChild(8));
    QCOMPARE(group.children.size(), 8);
}
