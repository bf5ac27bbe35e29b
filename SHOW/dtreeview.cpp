/*
 * Implements the rack tree on a two-level QStandardItemModel: group rows at the top level, with
 * device rows as their children. Each row keeps its whole record as a QVariant under InfoRole.
 * store writes the record and refreshes the row's text, colour and icon from it. The setters read
 * the record back with record, change some fields and store it again. Rows are found by linear
 * scans, by ID through itemById or by group title through groupByTitle. Groups and devices draw
 * their IDs from one shared counter.
 */
#include "dtreeview.h"

#include <QIcon>
#include <QStandardItemModel>

#include "logging.h"

namespace {
// The first store or read of a record registers its type under its own name.
void registerInfoType()
{
    // A function-local static, so qRegisterMetaType runs only on the first call.
    static const int typeId = qRegisterMetaType<STR_TREE_VIEW_INFO>("STR_TREE_VIEW_INFO");
    Q_UNUSED(typeId)
}

// Maps states 0 to 3 to resource icons. Any other state gives an empty path, which refresh turns
// into no icon.
QString stateIcon(int state)
{
    switch (state) {
    case 0: return QStringLiteral(":/image/image/red.png");
    case 1: return QStringLiteral(":/image/image/yellow.png");
    case 2: return QStringLiteral(":/image/image/green.png");
    case 3: return QStringLiteral(":/image/image/pink.png");
    default: return QString();
    }
}
} // namespace

DTreeView::DTreeView(QWidget *parent) : QTreeView(parent), m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    // The selection model exists only after setModel, so this connection must come after it.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { emit sigCurrentIndexChange(current); });
}

void DTreeView::store(QStandardItem *item, const STR_TREE_VIEW_INFO &info)
{
    registerInfoType();
    item->setData(QVariant::fromValue(info), InfoRole);
    refresh(item, info);
}

void DTreeView::refresh(QStandardItem *item, const STR_TREE_VIEW_INFO &info)
{
    // Only device rows have a parent item; group rows sit at the model's top level.
    const bool device = item->parent() != nullptr;
    // A named device shows its name, followed by two spaces and the address when there is one. A
    // nameless device and every group show the title, e.g. a new device with ID 3 shows "Device
    // 3".
    item->setText(device && !info.name.isEmpty()
                      ? (info.address.isEmpty() ? info.name : QStringLiteral("%1  %2").arg(info.name, info.address))
                      : info.title);
    item->setForeground(QColor(255, 255, 255));
    const QString icon = device ? stateIcon(info.state) : QString();
    item->setIcon(icon.isEmpty() ? QIcon() : QIcon(icon));
}

STR_TREE_VIEW_INFO DTreeView::record(const QModelIndex &index)
{
    registerInfoType();
    return index.data(InfoRole).value<STR_TREE_VIEW_INFO>();
}

int DTreeView::takeId()
{
    // Post-increment, so the first ID is 0. The counter only grows, so IDs of removed rows are not
    // handed out again.
    return m_nextId++;
}

int DTreeView::addGroup(const QString &name, int group)
{
    auto *item = new QStandardItem;
    item->setEditable(false);
    STR_TREE_VIEW_INFO info;
    info.ID = takeId();
    info.devIndex = group;
    info.title = name;
    info.name = name;
    m_model->appendRow(item);
    store(item, info);
    expand(item->index());
    return info.ID;
}

int DTreeView::addDeviceToGroup(int groupId)
{
    QStandardItem *group = itemById(groupId);
    // An unknown ID, or the ID of a device row, is refused with -1, so devices never nest below
    // devices.
    if (!group || group->parent())
        return -1;
    auto *item = new QStandardItem;
    item->setEditable(false);
    STR_TREE_VIEW_INFO info;
    info.ID = takeId();
    // The ID is taken before the title is built so the default title can carry it.
    info.title = QStringLiteral("Device %1").arg(info.ID);
    group->appendRow(item);
    store(item, info);
    expand(group->index());
    return info.ID;
}

QStandardItem *DTreeView::itemById(int id) const
{
    // Checks each group before its children and returns the first match; the cost grows with the
    // number of rows.
    for (int g = 0; g < m_model->rowCount(); ++g) {
        QStandardItem *group = m_model->item(g);
        if (record(group->index()).ID == id)
            return group;
        for (int r = 0; r < group->rowCount(); ++r) {
            if (record(group->child(r)->index()).ID == id)
                return group->child(r);
        }
    }
    return nullptr;
}

QStandardItem *DTreeView::groupByTitle(const QString &title) const
{
    for (int g = 0; g < m_model->rowCount(); ++g) {
        // When titles repeat, the first group in row order wins, here and in every method that
        // calls this one.
        if (record(m_model->item(g)->index()).title == title)
            return m_model->item(g);
    }
    return nullptr;
}

void DTreeView::removeGroup(const QString &name)
{
    if (QStandardItem *group = groupByTitle(name))
        m_model->removeRow(group->row());
}

void DTreeView::renameGroup(const QString &oldName, const QString &name)
{
    QStandardItem *group = groupByTitle(oldName);
    if (!group)
        return;
    STR_TREE_VIEW_INFO info = record(group->index());
    info.title = name;
    info.name = name;
    store(group, info);
}

void DTreeView::setItem(int id, int devIndex, const QString &name, const QString &address, int state,
                        const QColor &color)
{
    QStandardItem *item = itemById(id);
    if (!item)
        return;
    STR_TREE_VIEW_INFO info = record(item->index());
    info.devIndex = devIndex;
    info.name = name;
    info.address = address;
    info.state = state;
    info.color = color;
    info.icon = stateIcon(state);
    // Only this setter sets the background; refresh does not touch it.
    item->setBackground(color);
    store(item, info);
}

void DTreeView::setItemState(int id, int state)
{
    QStandardItem *item = itemById(id);
    if (!item)
        return;
    STR_TREE_VIEW_INFO info = record(item->index());
    info.state = state;
    info.icon = stateIcon(state);
    store(item, info);
}

void DTreeView::setItemName(int id, const QString &name)
{
    QStandardItem *item = itemById(id);
    if (!item)
        return;
    STR_TREE_VIEW_INFO info = record(item->index());
    info.name = name;
    store(item, info);
}

void DTreeView::moveDevice(const QString &fromGroup, const QString &toGroup, const QString &devName, bool toTop)
{
    QStandardItem *from = groupByTitle(fromGroup);
    QStandardItem *to = groupByTitle(toGroup);
    if (!from || !to)
        return;
    for (int r = 0; r < from->rowCount(); ++r) {
        // Matches by name, so only the first device of that name in the source group moves.
        if (record(from->child(r)->index()).name != devName)
            continue;
        // takeRow detaches the items without deleting them, so they are reinserted with their
        // stored records intact.
        QList<QStandardItem *> row = from->takeRow(r);
        if (toTop)
            to->insertRow(0, row);
        else
            to->appendRow(row);
        expand(to->index());
        return;
    }
}
