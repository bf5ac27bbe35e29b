#ifndef DTREEVIEW_H
#define DTREEVIEW_H

#include <QList>
#include <QModelIndex>
#include <QTreeView>

#include "datatypes.h"

class QStandardItem;
class QStandardItemModel;
class TreeDelegate;

// The rack tree: top-level group rows ("Main Rack", item ID 0, and one per
// device link) with one row per device below them. Every item keeps its
// STR_TREE_VIEW_INFO in Qt::UserRole and its item ID in Qt::UserRole + 1;
// the rows have no display text, TreeDelegate paints them from the record.
// Item IDs are unique over groups and devices; a freed ID is handed out
// again, the lowest first.
class DTreeView : public QTreeView
{
    Q_OBJECT

public:
    static constexpr int RecordRole = Qt::UserRole;
    static constexpr int IdRole = Qt::UserRole + 1;
    static constexpr int GroupNameRole = Qt::UserRole + 2;
    static constexpr int DeviceRowHeight = 40;

    explicit DTreeView(QWidget *parent = nullptr);

    // A group row with that name; the first form is "Main Rack"'s (devIndex
    // -1: it is no link group), the second a device link's with its group
    // index. Returns the new item ID.
    int addGroup(const QString &name);
    int addGroup(const QString &name, int devIndex);
    // A device row at the end of the group; -1 (no ID used up) for a null
    // group or an ID that no group has.
    int addDevice(QStandardItem *group);
    int addDeviceToGroup(int groupId);

    QModelIndex getIndex(const QString &name) const;
    QModelIndex getIndex(int ID) const;
    // The top-level row of the group with that name; 0 ("Main Rack") when
    // there is none.
    int groupRow(const QString &name) const;
    QString itemName(int ID) const;
    QString itemTitle(int ID) const;

    // Each rewrites fields of the record of item ID; an unknown ID changes
    // nothing.
    void setItem(int ID, int devIndex, const QString &name, const QString &address, int state, const QColor &color);
    void setItemState(int ID, int state);
    void setItemTitle(const QString &title, int ID);
    void setItemName(int ID, const QString &name);
    void setItemAddress(int ID, const QString &address);
    void setItemColor(int ID, const QColor &color);
    void renameGroup(const QString &oldName, const QString &newName);

    void removeItem(int ID);
    // The group and its devices; only the group's ID is handed out again.
    void removeGroup(const QString &name);

    // By top-level rows and the device's announced name; a name the source
    // group lacks changes nothing.
    void moveDevice(int sourceRow, int targetRow, const QString &name);
    void setMainDevice(int groupRow, const QString &name);

    // Nothing in the program calls these two.
    int deviceIndexByName(int groupRow, const QString &name) const;
    void selectRow(int row, const QModelIndex &parent);

    QStandardItemModel *treeModel() const { return itemModel; }

    // A row is repainted from the view's left edge, also where it is indented.
    QRect visualRect(const QModelIndex &index) const override;

    // The record an index (or a variant) holds; ID and devIndex -1 when it
    // holds none.
    static STR_TREE_VIEW_INFO record(const QModelIndex &index);
    static STR_TREE_VIEW_INFO recordOf(const QVariant &value);

signals:
    void sigLpress(QModelIndex index);
    void sigCurrentIndexChange(QModelIndex index);
    void sigTitleChange(int row, QString newTitle);

protected slots:
    void onCollapse(QModelIndex index);
    void onExpand(QModelIndex index);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QVector<int> &roles = QVector<int>()) override;

private:
    int takeId();
    void freeId(int ID);
    QStandardItem *itemById(int ID) const;
    QStandardItem *groupAt(int row) const;
    QStandardItem *newItem(const STR_TREE_VIEW_INFO &info) const;
    // Reads the record of item ID, lets `change` edit it and stores it back.
    template <class Change>
    bool changeRecord(int ID, Change change);

    QStandardItemModel *itemModel;
    TreeDelegate *delegate;
    int nextId = 0;
    QList<int> ListIdle;
};

#endif // DTREEVIEW_H
