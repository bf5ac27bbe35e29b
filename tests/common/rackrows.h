#ifndef RACKROWS_H
#define RACKROWS_H

#include <QModelIndex>
#include <QStandardItemModel>

#include "dtreeview.h"

// The rack row of the device with that slot, under whichever group it stands.
inline QModelIndex rackRowOf(const DTreeView *tree, int slot)
{
    const QStandardItemModel *model = tree->treeModel();
    for (int g = 0; g < model->rowCount(); ++g) {
        const QModelIndex group = model->index(g, 0);
        for (int r = 0; r < model->rowCount(group); ++r) {
            const QModelIndex row = model->index(r, 0, group);
            if (DTreeView::record(row).devIndex == slot)
                return row;
        }
    }
    return QModelIndex();
}

#endif // RACKROWS_H
