/*
 * Drives the rack panel, a DTreeView whose group rows hold device rows, each carrying an
 * STR_TREE_VIEW_INFO record read back through DTreeView::record. Slots called from elsewhere add,
 * rename, move or remove groups and devices and update a device's state, finding a device's row by
 * scanning for its device slot. Shared device state lives in AllData and is read or written under
 * AllData::Lock where the code takes it. Connecting, deleting and clearing leave the panel as
 * sigDataChange messages that sendSignal builds from the current device.
 */
#include "rackview.h"
#include "ui_rackview.h"

#include <QStandardItemModel>

#include "docprogressbar.h"
#include "logging.h"
#include "viewmessage.h"

RackView::RackView(QWidget *parent) : QWidget(parent), ui(new Ui::RackView)
{
    ui->setupUi(this);
    ui->treeView->setHeaderHidden(true);
    ui->treeView->setRootIsDecorated(false);
    ui->treeView->setContextMenuPolicy(Qt::CustomContextMenu);
    // Rows are never edited in place; names change only through the rename slots.
    ui->treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    progressDialog = DocProgressbar::createHidden();

    ui->pushButton_Clear->hide();
    connect(ui->treeView, &DTreeView::sigCurrentIndexChange, this, &RackView::onCurrentIndexChange);
}

RackView::~RackView()
{
    delete progressDialog;
    delete ui;
}

void RackView::addGroup(QString name)
{
    ui->treeView->addGroup(name);
}

void RackView::addLinkGroup(QString name, int group)
{
    ui->treeView->addGroup(name, group);
}

void RackView::onDelRack(QString name)
{
    ui->treeView->removeGroup(name);
}

void RackView::onChangeName(QString old_List_name, QString name)
{
    ui->treeView->renameGroup(old_List_name, name);
}

// Adds a row under the group whose title matches; nothing happens when that group is missing or
// addDeviceToGroup gives a negative ID. The new row starts in state 1 with grey text, and its item
// ID is recorded in AllData's tree maps, keyed both by the SendType and by the ID.
void RackView::onAddDev(QString group, SendType type)
{
    qCDebug(lcRack) << "add device" << type.name << "to" << group << type.devId.toHex();
    const QStandardItem *target = ui->treeView->groupByTitle(group);
    if (!target)
        return;
    const int id = ui->treeView->addDeviceToGroup(DTreeView::record(target->index()).ID);
    if (id < 0)
        return;
    ui->treeView->setItem(id, type.devIndex, type.name, type.address, 1, QColor(100, 100, 100));
    AllData::treeIds.insert(type, id);
    AllData::deviceItemIds.insert(id);
    AllData::treeNames.insert(id, type.devId);
}

// A linear scan over two levels, groups and then their device rows. Returns the item ID of the
// first row whose devIndex matches, or -1 when none does.
int RackView::deviceItemId(int devIndex) const
{
    QStandardItemModel *model = ui->treeView->treeModel();
    for (int g = 0; g < model->rowCount(); ++g) {
        QStandardItem *group = model->item(g);
        for (int r = 0; r < group->rowCount(); ++r) {
            const STR_TREE_VIEW_INFO info = DTreeView::record(group->child(r)->index());
            if (info.devIndex == devIndex)
                return info.ID;
        }
    }
    return -1;
}

void RackView::changeListName_get(int DevID)
{
    if (!DeviceTable::validSlot(DevID))
        return;
    const int id = deviceItemId(DevID);
    if (id < 0)
        return;
    // The name is copied under the lock and the view is updated after the lock is released; an
    // empty name leaves the old label.
    QString name;
    {
        AllData::Lock lock;
        name = AllData::deviceTable[DevID].deviceName;
    }
    if (!name.isEmpty())
        ui->treeView->setItemName(id, name);
}

void RackView::setDeviceState(int devIndex, int state)
{
    qCDebug(lcRack) << "device" << devIndex << "state" << state;
    // Devices unknown to AllData are ignored, and so are devices that have no row.
    if (!AllData::findDevice(devIndex))
        return;
    const int id = deviceItemId(devIndex);
    if (id >= 0)
        ui->treeView->setItemState(id, state);
}

void RackView::translateUI()
{
    ui->pushButton->setText(QCoreApplication::translate("QLabel", "Scan"));
    ui->pushButton_2->setText(QCoreApplication::translate("QLabel", "Links"));
    ui->pushButton_Clear->setText(QCoreApplication::translate("QLabel", "Clear"));
}

void RackView::onAddRack()
{
    // The new group's name always carries the number 1.
    ui->treeView->addGroup(QCoreApplication::translate("QLabel", "Rack%1").arg(1));
}

void RackView::onAddDev2(QString mode)
{
    Q_UNUSED(mode)
}

void RackView::onDelDev()
{
    const QModelIndex index = ui->treeView->currentIndex().siblingAtColumn(0);
    // Only device rows, the ones with a parent, can be deleted.
    if (!index.isValid() || !index.parent().isValid())
        return;
    const STR_TREE_VIEW_INFO info = DTreeView::record(index);
    // The currently connected device must be disconnected first while it is online.
    if (AllData::connected && info.devIndex == AllData::currentDevice && AllData::deviceOnline[info.devIndex]) {
        emit sigSetTooltip(QCoreApplication::translate("QLabel", "Please disconnect device firstly"));
        return;
    }
    if (DeviceTable::validSlot(info.devIndex))
        AllData::deviceTable[info.devIndex].dataLoaded = 0;
    // The order is: remove the row, emit DelLinkDev with the device's name, then send the
    // DeleteDevice message naming the deleted slot.
    ui->treeView->treeModel()->removeRow(index.row(), index.parent());
    emit DelLinkDev(info.name);
    sendSignal(Ctl::DeleteDevice, TypeNumCH(), info.devIndex);
}

void RackView::SwitchItem(QString OldGroup, QString NewGroup, QString DevName)
{
    ui->treeView->moveDevice(OldGroup, NewGroup, DevName, false);
}

void RackView::SwitchItemMain(QString OldGroup, QString DevName)
{
    ui->treeView->moveDevice(OldGroup, OldGroup, DevName, true);
}

void RackView::SendData(QByteArray data)
{
    Q_UNUSED(data)
    Q_UNUSED(ui->treeView->currentIndex())
}

void RackView::onCurrentIndexChange(QModelIndex current)
{
    // The record is read from column 0; a device not found in AllData leaves selectedDevice
    // unchanged.
    const QModelIndex index = current.siblingAtColumn(0);
    if (!index.isValid())
        return;
    SendType entry;
    if (AllData::findDevice(DTreeView::record(index).devIndex, &entry)) {
        AllData::Lock lock;
        AllData::selectedDevice = entry;
    }
}

void RackView::on_pushButton_clicked()
{
    emit sigConnect(QStringLiteral("COM"));
    emit sigScan();
}

void RackView::on_pushButton_2_clicked()
{
    emit sigLinkView();
}

void RackView::on_pushButton_Clear_clicked()
{
    bool empty;
    {
        AllData::Lock lock;
        empty = AllData::deviceList.isEmpty();
    }
    if (empty) {
        emit sigSetTooltip(QCoreApplication::translate("QLabel", "Please Scan"));
        return;
    }
    emit sigSetTooltip(QCoreApplication::translate("QLabel", "Clearing"));
    // When connected, a Connect message with refer 0 goes out before the rows are emptied.
    if (AllData::connected)
        sendSignal(Ctl::Connect, TypeNumCH(), 0);
    // Only device rows are removed; the group rows stay.
    QStandardItemModel *model = ui->treeView->treeModel();
    for (int g = 0; g < model->rowCount(); ++g)
        model->item(g)->removeRows(0, model->item(g)->rowCount());
    {
        AllData::Lock lock;
        AllData::deviceList.clear();
    }
    emit clearRackView();
}

void RackView::on_treeView_clicked(const QModelIndex &index)
{
    // A click on a device row connects it; group rows do nothing.
    if (index.isValid() && index.parent().isValid())
        onTreeMenuConnect();
}

void RackView::onTreeMenuConnect()
{
    // The previously connected device is set back to state 1 (online) if it is still online,
    // before the new one is chosen.
    const int previous = AllData::currentDevice;
    if (AllData::connected && AllData::deviceOnline[previous])
        setDeviceState(previous, 1);
    const QModelIndex index = ui->treeView->currentIndex().siblingAtColumn(0);
    if (!index.isValid())
        return;
    const STR_TREE_VIEW_INFO info = DTreeView::record(index);
    SendType entry;
    if (!AllData::findDevice(info.devIndex, &entry))
        return;
    {
        // connectedDevice is written under the lock and currentDevice after it; then the handshake
        // goes out with refer 1.
        AllData::Lock lock;
        AllData::connectedDevice = entry;
    }
    AllData::currentDevice = entry.devIndex;
    qCDebug(lcRack) << "connect row" << index.row() << entry.devId.toHex();
    sendSignal(Ctl::Handshake, TypeNumCH(), 1);
}

void RackView::sendSignal(int CTL, TypeNumCH chType, int refer)
{
    MessageCtl msg = currentDeviceMessage(CTL, chType, TypeNumCH(), refer);
    if (CTL == Ctl::DeleteDevice)
        msg.devIndex = refer;   // the deleted device, not the current one
    emit sigDataChange(QStringLiteral("SEND_UI"), msg);
}
