#ifndef DTREEVIEW_H
#define DTREEVIEW_H

#include <QModelIndex>
#include <QTreeView>

#include "datatypes.h"

class QStandardItem;
class QStandardItemModel;

// The rack tree: top-level group rows ("Main Rack" and one per device link)
// with one row per device below them. Every row keeps its STR_TREE_VIEW_INFO
// in its item data; the row's item ID is STR_TREE_VIEW_INFO::ID.
class DTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit DTreeView(QWidget *parent = nullptr);

    static constexpr int InfoRole = Qt::UserRole + 1;

    // New group row; `group` is the index of the device link's LinkGroup
    // (0 for the main rack). Returns its item ID.
    int addGroup(const QString &name, int group = 0);
    // New device row below the group with item ID groupId; -1 when there is
    // no such group.
    int addDeviceToGroup(int groupId);
    void removeGroup(const QString &name);
    void renameGroup(const QString &oldName, const QString &name);
    void setItem(int id, int devIndex, const QString &name, const QString &address, int state,
                 const QColor &color);
    void setItemState(int id, int state);
    void setItemName(int id, const QString &name);
    // Moves a device row to another group (by title), or to the first row of
    // its own group when both titles are the same.
    void moveDevice(const QString &fromGroup, const QString &toGroup, const QString &devName, bool toTop);

    static STR_TREE_VIEW_INFO record(const QModelIndex &index);
    QStandardItem *itemById(int id) const;
    QStandardItem *groupByTitle(const QString &title) const;
    QStandardItemModel *treeModel() const { return m_model; }

signals:
    void sigCurrentIndexChange(QModelIndex current);
    void sigTitleChange(int row, QString newTitle);

private:
    static void store(QStandardItem *item, const STR_TREE_VIEW_INFO &info);
    static void refresh(QStandardItem *item, const STR_TREE_VIEW_INFO &info);
    int takeId();

    QStandardItemModel *m_model;
    int m_nextId = 0;
};

#endif // DTREEVIEW_H
