/*
 * Builds and edits the rack tree's model: top-level group rows that hold device rows, each row
 * carrying its STR_TREE_VIEW_INFO record and item ID in item roles. Item IDs come from one counter
 * plus a sorted free list, so freed IDs are handed out again, the lowest first. Lookups run
 * QStandardItemModel::match on the ID role or on the group-name role. Every edit reads the stored
 * record, changes it and writes it back. dataChanged is overridden without the base call, so edits
 * that alter a painted row call viewport()->update() themselves.
 */
#include "dtreeview.h"

#include <QStandardItemModel>
#include <algorithm>

#include "logging.h"
#include "treedelegate.h"

// The model and the delegate are parented to the view and are deleted with it.
DTreeView::DTreeView(QWidget *parent)
    : QTreeView(parent), itemModel(new QStandardItemModel(this)), delegate(new TreeDelegate(this))
{
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setModel(itemModel);
    setItemDelegate(delegate);
}

STR_TREE_VIEW_INFO DTreeView::recordOf(const QVariant &value)
{
    // An invalid index, or a row without a record, yields the -1 record, so callers test ID or
    // devIndex against -1 instead of inspecting the variant.
    if (value.userType() == qMetaTypeId<STR_TREE_VIEW_INFO>())
        return value.value<STR_TREE_VIEW_INFO>();
    STR_TREE_VIEW_INFO none;
    none.ID = -1;
    none.devIndex = -1;
    return none;
}

STR_TREE_VIEW_INFO DTreeView::record(const QModelIndex &index)
{
    return recordOf(index.data(RecordRole));
}

// The free list is used first, and nextId only grows. Example: IDs 0 to 3 are handed out and 1 is
// freed; the next call returns 1 and the one after that returns 4.
int DTreeView::takeId()
{
    if (ListIdle.isEmpty())
        return nextId++;
    return ListIdle.takeFirst();
}

void DTreeView::freeId(int ID)
{
    // Sorting after each insert keeps ListIdle ascending, which is what lets takeId's takeFirst
    // return the lowest freed ID.
    ListIdle.prepend(ID);
    std::sort(ListIdle.begin(), ListIdle.end());
}

QStandardItem *DTreeView::newItem(const STR_TREE_VIEW_INFO &info) const
{
    auto *item = new QStandardItem;
    item->setData(QVariant::fromValue(info), RecordRole);
    // IdRole duplicates info.ID so that getIndex(int) can match on a plain int instead of
    // comparing whole records.
    item->setData(info.ID, IdRole);
    return item;
}

int DTreeView::addGroup(const QString &name)
{
    // "Main Rack" names no link group: -1 keeps its rows' messages from
    // reading a LinkGroup.
    return addGroup(name, -1);
}

int DTreeView::addGroup(const QString &name, int devIndex)
{
    STR_TREE_VIEW_INFO info;
    info.ID = takeId();
    info.devIndex = devIndex;
    // The title comes from the ID: the third ID handed out, 2, gives "GROUP 2".
    info.title = QStringLiteral("GROUP %1").arg(info.ID);
    info.state = 0;
    info.name = name;
    QStandardItem *item = newItem(info);
    // Only group rows get GroupNameRole, so a lookup by name finds groups and never a device with
    // the same name.
    item->setData(name, GroupNameRole);
    itemModel->appendRow(item);
    // Every group is expanded again, including any the user collapsed.
    expandAll();
    emit itemModel->layoutChanged();
    return info.ID;
}

int DTreeView::addDevice(QStandardItem *group)
{
    // This returns before takeId, so a null group uses up no ID.
    if (!group)
        return -1;
    STR_TREE_VIEW_INFO info;
    info.ID = takeId();
    info.devIndex = -1;   // set with the device by setItem
    info.title = QStringLiteral("Device %1").arg(info.ID);
    QStandardItem *item = newItem(info);
    // Width 0 leaves the width to the view; every device row is DeviceRowHeight (40) pixels high.
    item->setData(QSize(0, DeviceRowHeight), Qt::SizeHintRole);
    item->setEditable(false);
    group->appendRow(item);
    return info.ID;
}

int DTreeView::addDeviceToGroup(int groupId)
{
    // Only top-level rows are groups: a device row holds no rows.
    const QModelIndex group = getIndex(groupId);
    if (!group.isValid() || group.parent().isValid())
        return -1;
    return addDevice(itemModel->itemFromIndex(group));
}

QModelIndex DTreeView::getIndex(const QString &name) const
{
    // On an empty model index(0, 0) is invalid and gives match no start, so the invalid index is
    // returned here.
    if (itemModel->rowCount() == 0)
        return QModelIndex();
    // MatchRecursive also searches children, but only groups carry this role. Limiting the hits to
    // 1 returns the first group in row order, and value(0) turns no match into an invalid index.
    const QModelIndexList found = itemModel->match(itemModel->index(0, 0), GroupNameRole, name, 1,
                                                   Qt::MatchExactly | Qt::MatchRecursive | Qt::MatchCaseSensitive);
    return found.value(0);
}

QModelIndex DTreeView::getIndex(int ID) const
{
    if (itemModel->rowCount() == 0)
        return QModelIndex();
    // Groups and devices are searched alike, because they share one ID pool and their IDs are
    // unique.
    const QModelIndexList found =
        itemModel->match(itemModel->index(0, 0), IdRole, ID, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
}

QStandardItem *DTreeView::itemById(int ID) const
{
    const QModelIndex index = getIndex(ID);
    return index.isValid() ? itemModel->itemFromIndex(index) : nullptr;
}

QStandardItem *DTreeView::groupAt(int row) const
{
    return row >= 0 && row < itemModel->rowCount() ? itemModel->item(row) : nullptr;
}

int DTreeView::groupRow(const QString &name) const
{
    // A name that no group has gives 0 at once. Otherwise the result is the first top-level row
    // whose record name matches, e.g. "Link 1" in the second row gives 1.
    if (!getIndex(name).isValid())
        return 0;
    for (int row = 0; row < itemModel->rowCount(); ++row) {
        if (record(itemModel->index(row, 0)).name == name)
            return row;
    }
    return 0;
}

QString DTreeView::itemName(int ID) const
{
    const QModelIndex index = getIndex(ID);
    return index.isValid() ? record(index).name : QString();
}

QString DTreeView::itemTitle(int ID) const
{
    const QModelIndex index = getIndex(ID);
    return index.isValid() ? record(index).title : QString();
}

template <class Change>
bool DTreeView::changeRecord(int ID, Change change)
{
    QStandardItem *item = itemById(ID);
    if (!item)
        return false;
    // The QVariant holds the record by value, so a change only takes effect once setData stores it
    // back.
    STR_TREE_VIEW_INFO info = recordOf(item->data(RecordRole));
    change(info);
    item->setData(QVariant::fromValue(info), RecordRole);
    return true;
}

void DTreeView::setItem(int ID, int devIndex, const QString &name, const QString &address, int state,
                        const QColor &color)
{
    // Every field except title is rewritten; ID is set to the ID the item was found by.
    changeRecord(ID, [&](STR_TREE_VIEW_INFO &info) {
        info.ID = ID;
        info.devIndex = devIndex;
        info.name = name;
        info.address = address;
        info.state = state;
        info.color = color;
    });
}

void DTreeView::setItemState(int ID, int state)
{
    // The view repaints only when the ID existed.
    if (changeRecord(ID, [state](STR_TREE_VIEW_INFO &info) { info.state = state; }))
        viewport()->update();
}

void DTreeView::setItemTitle(const QString &title, int ID)
{
    // No repaint is requested here; the new title shows on the row's next paint.
    changeRecord(ID, [&title](STR_TREE_VIEW_INFO &info) { info.title = title; });
}

void DTreeView::setItemName(int ID, const QString &name)
{
    if (changeRecord(ID, [&name](STR_TREE_VIEW_INFO &info) { info.name = name; }))
        viewport()->update();
}

void DTreeView::setItemAddress(int ID, const QString &address)
{
    if (changeRecord(ID, [&address](STR_TREE_VIEW_INFO &info) { info.address = address; }))
        viewport()->update();
}

void DTreeView::setItemColor(int ID, const QColor &color)
{
    changeRecord(ID, [&color](STR_TREE_VIEW_INFO &info) { info.color = color; });
}

void DTreeView::renameGroup(const QString &oldName, const QString &newName)
{
    const QModelIndex found = getIndex(oldName);
    if (!found.isValid())
        return;
    // The whole record of the found group is reused, so ID, devIndex, title and state carry over
    // and only the name changes.
    STR_TREE_VIEW_INFO info = record(found);
    info.name = newName;
    // The record goes to the first top-level row whose record name is oldName. GroupNameRole
    // follows it, so later lookups by newName find the row.
    for (int row = 0; row < itemModel->rowCount(); ++row) {
        QStandardItem *group = itemModel->item(row);
        if (recordOf(group->data(RecordRole)).name != oldName)
            continue;
        group->setData(QVariant::fromValue(info), RecordRole);
        group->setData(info.ID, IdRole);
        group->setData(newName, GroupNameRole);
        break;
    }
    viewport()->update();
}

void DTreeView::removeItem(int ID)
{
    const QModelIndex index = getIndex(ID);
    if (!index.isValid())
        return;
    // removeRow also deletes the row's children, but only this ID returns to the free list.
    itemModel->removeRow(index.row(), index.parent());
    freeId(ID);
    viewport()->update();
}

void DTreeView::removeGroup(const QString &name)
{
    const QModelIndex index = getIndex(name);
    if (!index.isValid())
        return;
    // The ID is read before removal, because the index is invalid afterwards.
    const int ID = record(index).ID;
    itemModel->removeRow(index.row(), index.parent());
    freeId(ID);
    viewport()->update();
}

void DTreeView::moveDevice(int sourceRow, int targetRow, const QString &name)
{
    QStandardItem *source = groupAt(sourceRow);
    // Both rows must be existing groups. They may be the same group, in which case the device
    // moves to its end.
    if (!source || !groupAt(targetRow))
        return;
    for (int row = 0; row < source->rowCount(); ++row) {
        // The record is copied out first, because removeItem deletes the item it came from.
        STR_TREE_VIEW_INFO kept = recordOf(source->child(row)->data(RecordRole));
        if (kept.name != name)
            continue;
        // Removing before adding frees the old ID first, and the new row gets the lowest free ID.
        // With no lower ID free that is the old one: device 5 is moved and stays 5.
        removeItem(kept.ID);
        const int ID = addDevice(groupAt(targetRow));
        if (QStandardItem *moved = ID >= 0 ? itemById(ID) : nullptr) {
            // The record keeps every field except ID, which follows the new row; addDevice has
            // already set IdRole.
            kept.ID = ID;
            moved->setData(QVariant::fromValue(kept), RecordRole);
        }
        qCDebug(lcRack) << "moved" << name << "from group row" << sourceRow << "to" << targetRow << "as item" << ID;
        return;
    }
    qCDebug(lcRack) << "no device" << name << "in group row" << sourceRow;
}

void DTreeView::setMainDevice(int groupRow, const QString &name)
{
    QStandardItem *group = groupAt(groupRow);
    if (!group)
        return;
    int found = -1;
    for (int row = 0; row < group->rowCount() && found < 0; ++row) {
        if (recordOf(group->child(row)->data(RecordRole)).name == name)
            found = row;
    }
    // 0 means the device is already first; -1 means the group has no such device.
    if (found <= 0)
        return;
    // Only the record and ID roles are swapped, and the items stay in place. Example: rows A (3),
    // B (4), C (5) with name C become C (5), B (4), A (3).
    QStandardItem *first = group->child(0);
    QStandardItem *other = group->child(found);
    const QVariant a = other->data(RecordRole);
    const QVariant b = first->data(RecordRole);
    first->setData(a, RecordRole);
    other->setData(b, RecordRole);
    other->setData(recordOf(b).ID, IdRole);
    first->setData(recordOf(a).ID, IdRole);
    // Item data changes repaint nothing by themselves (dataChanged).
    viewport()->update();
}

int DTreeView::deviceIndexByName(int groupRow, const QString &name) const
{
    QStandardItem *group = groupAt(groupRow);
    // With a null group the loop never runs and the result is -1.
    for (int row = 0; group && row < group->rowCount(); ++row) {
        const STR_TREE_VIEW_INFO info = recordOf(group->child(row)->data(RecordRole));
        if (info.name == name)
            return info.devIndex;
    }
    return -1;
}

void DTreeView::selectRow(int row, const QModelIndex &parent)
{
    // Clearing first leaves the given row as the only selected one.
    clearSelection();
    const QModelIndex index = itemModel->index(row, 0, parent);
    setCurrentIndex(index);
    selectionModel()->select(index, QItemSelectionModel::Select);
}

void DTreeView::onCollapse(QModelIndex index)
{
    Q_UNUSED(index)
}

void DTreeView::onExpand(QModelIndex index)
{
    Q_UNUSED(index)
}

void DTreeView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The signal is emitted before the base class handles the change.
    emit sigCurrentIndexChange(current);
    QTreeView::currentChanged(current, previous);
}

void DTreeView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles)
{
    // The rows carry no display text, so this stays quiet; the operations
    // that change what a row shows repaint it themselves.
    Q_UNUSED(topLeft)
    Q_UNUSED(roles)
    const QString text = bottomRight.data(Qt::DisplayRole).toString();
    // Only the bottom-right row is reported, and only when something has set display text on it.
    if (!text.isEmpty())
        emit sigTitleChange(bottomRight.row(), text);
}

QRect DTreeView::visualRect(const QModelIndex &index) const
{
    QRect rect = QTreeView::visualRect(index);
    // An invalid rect is returned as it is. A valid one is stretched to x 0, so the area left of
    // the indentation is repainted too.
    if (rect.isValid())
        rect.setLeft(0);
    return rect;
}
