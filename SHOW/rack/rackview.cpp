/*
 * Shows the discovered devices as rows under group rows of a tree and keeps the shared AllData
 * tables (treeIds, freeTreeIds, treeNames, deviceItemIds, deviceTable) in step with those rows.
 * Placeholder rows from onLocalAddDev wait in freeTreeIds until onAddDev claims one for an
 * announced device with the same device id bytes; otherwise onAddDev adds a fresh row. The context
 * menu and clicks act on the current device row: connect, disconnect, rename, delete and
 * synchronise. Commands leave as "SEND_UI" MessageCtl through sigDataChange, most built by
 * sendSignal. Synchronisation is a timer-driven sequence of archive reads addressed to the link
 * host, which ends with a reconnect.
 */
#include "rackview.h"
#include "ui_rackview.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QNetworkInterface>
#include <QStandardItemModel>
#include <QTimer>
#include <algorithm>

#include "dialogplacement.h"
#include "docprogressbar.h"
#include "logging.h"
#include "pause.h"
#include "setdevname.h"

namespace {

// Translates in the "QLabel" context, so these strings share their translations with that context.
QString rackText(const char *text)
{
    return QCoreApplication::translate("QLabel", text);
}

// The channel selectors passed as chType: Out1 and Out2 share the first field and differ only in
// the second.
const TypeNumCH InA{0x00, 0};
const TypeNumCH Out1{0x01, 0};
const TypeNumCH Out2{0x01, 1};
const QColor DeviceColor(100, 100, 100);

} // namespace

// The rename dialog is built with no parent and the progress dialog is deleted by hand too, which
// is why the destructor deletes both before ui.
RackView::RackView(QWidget *parent) : QWidget(parent), ui(new Ui::RackView)
{
    ui->setupUi(this);
    ui->treeView->setHeaderHidden(true);
    ui->treeView->setRootIsDecorated(false);
    ui->treeView->setContextMenuPolicy(Qt::CustomContextMenu);
    ui->treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    renameDialog = new SetDevName(nullptr);
    renameDialog->hide();
    DialogPlacement::follow(renameDialog, this);

    progressTimer = new QTimer(this);
    progressTimer->setObjectName(QStringLiteral("progressTimer"));
    connect(progressTimer, &QTimer::timeout, this, &RackView::updateProgressAndSendSignals);

    // clickTimer guards against repeated connects from clicks; stopClickTimer stops it on its
    // first timeout, so it acts as a one-shot.
    clickTimer = new QTimer(this);
    clickTimer->setObjectName(QStringLiteral("clickTimer"));
    connect(clickTimer, &QTimer::timeout, this, &RackView::stopClickTimer);

    progressDialog = DocProgressbar::createHidden();
    progressDialog->setObjectName(QStringLiteral("syncProgress"));
    DialogPlacement::follow(progressDialog, this);

    ui->pushButton_Clear->hide();

    connect(ui->treeView, &DTreeView::sigTitleChange, this, &RackView::onTitleChange);
    connect(ui->treeView, &DTreeView::sigCurrentIndexChange, this, &RackView::onCurrentIndexChange);
    connect(ui->treeView, &QWidget::customContextMenuRequested, this, &RackView::onTreeMenu);
    connect(renameDialog, &SetDevName::name_change, this, &RackView::NameChange);
}

RackView::~RackView()
{
    delete progressDialog;
    delete renameDialog;
    delete ui;
}

void RackView::setTiming(const RackTiming &timing)
{
    m_timing = timing;
}

// ---- Groups ------------------------------------------------------------------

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

void RackView::onAddRack()
{
    // Always adds the translated "Rack%1" with 1 filled in, whatever racks already exist.
    ui->treeView->addGroup(rackText("Rack%1").arg(1));
}

void RackView::SwitchItem(QString OldGroup, QString NewGroup, QString DevName)
{
    // Both group names are resolved to tree rows first; moveDevice works on rows, not names.
    const int a = ui->treeView->groupRow(OldGroup);
    const int b = ui->treeView->groupRow(NewGroup);
    qCDebug(lcRack) << "]old_id" << a << "new_id" << b;
    ui->treeView->moveDevice(a, b, DevName);
}

void RackView::SwitchItemMain(QString OldGroup, QString DevName)
{
    ui->treeView->setMainDevice(ui->treeView->groupRow(OldGroup), DevName);
}

// ---- Device rows -------------------------------------------------------------

QModelIndex RackView::currentDeviceRow() const
{
    // Top-level rows are groups, so only an index with a valid parent is a device row; anything
    // else yields an invalid index that callers treat as "nothing selected".
    const QModelIndex index = ui->treeView->currentIndex().siblingAtColumn(0);
    return index.isValid() && index.parent().isValid() ? index : QModelIndex();
}

// Linear scan over every group and each of its device rows; the first row whose record carries the
// slot wins, and an invalid index means no row shows that slot.
QModelIndex RackView::deviceRow(int devIndex) const
{
    const QStandardItemModel *model = ui->treeView->treeModel();
    for (int g = 0; g < model->rowCount(); ++g) {
        const QModelIndex group = model->index(g, 0);
        for (int r = 0; r < model->rowCount(group); ++r) {
            const QModelIndex row = model->index(r, 0, group);
            if (DTreeView::record(row).devIndex == devIndex)
                return row;
        }
    }
    return QModelIndex();
}

void RackView::onAddDev(QString group, SendType type)
{
    qCDebug(lcRack) << "=============RackView::onAddDev=========0=======" << group << type.devId.toHex();
    qCDebug(lcRack) << type.name << "item" << AllData::treeIds.value(type, 0);
    // Two paths: with no placeholder waiting, a new row is made in group 0 with state 1; otherwise
    // the smallest placeholder ID is taken.
    int ID = -1;
    if (AllData::freeTreeIds.isEmpty()) {
        // Every announced device goes under "Main Rack", the group with ID 0.
        ID = addDevViewItem(group, type.devId, 0);
        qCDebug(lcRack) << "new row" << ID;
        if (ID != -1) {
            ui->treeView->setItem(ID, type.devIndex, type.name, type.address, 1, DeviceColor);
            AllData::treeIds.insert(type, ID);
        }
    } else {
        // For free IDs {7, 3} this picks 3; the row is filled only when treeNames[3] holds the
        // same device id bytes as the announced type.
        ID = *std::min_element(AllData::freeTreeIds.cbegin(), AllData::freeTreeIds.cend());
        if (ID != -1 && AllData::treeNames.value(ID) == type.devId) {
            ui->treeView->setItem(ID, type.devIndex, type.name, type.address, 0, DeviceColor);
            AllData::treeIds.insert(type, ID);
            emit sigOfflineDevView(ID, ui->treeView->itemTitle(ID), type.devId);
            emit sigOfflineLevelView(ui->treeView->itemTitle(0), ui->treeView->itemName(0), ID,
                                     ui->treeView->itemTitle(ID), type.devId);
        }
        // The ID leaves the free set even when the bytes did not match, so that placeholder is not
        // offered again.
        AllData::freeTreeIds.remove(ID);
    }
    qCDebug(lcRack) << "=============RackView::onAddDev=========1=======" << group << type.address << ID;
    qCDebug(lcRack) << "=============RackView::onAddDev=========end=====";
}

// The group name is dropped and num becomes the tree group, so onAddDev and onLocalAddDev, which
// pass 0, always land in group 0.
int RackView::addDevViewItem(QString group, QByteArray mode, int num)
{
    Q_UNUSED(group)
    return addDevViewItem(num, mode);
}

int RackView::addDevViewItem(int group, QByteArray mode, int num)
{
    Q_UNUSED(num)
    int size = 0;
    int position = 0;
    {
        // The position in deviceList is found under the lock but only logged; the tree itself is
        // changed after the lock is released.
        AllData::Lock lock;
        size = AllData::deviceList.size();
        position = size;
        for (int i = 0; i < size; ++i) {
            if (AllData::deviceList.at(i).devId == mode) {
                position = i;
                break;
            }
        }
    }
    qCDebug(lcRack) << "devices" << size << "listed at" << position << "group" << group;
    const int ID = ui->treeView->addDeviceToGroup(group);
    AllData::deviceItemIds.insert(ID);
    // treeNames keeps the full byte array, padding included, because onAddDev compares it byte for
    // byte with an announced devId.
    AllData::treeNames.insert(ID, mode);
    return ID;
}

void RackView::onLocalAddDev(QString group, QByteArray Devtype)
{
    qCDebug(lcRack) << "placeholder row" << group << Devtype.toHex();
    // The type is NUL-padded: for bytes "ABC\0\0" the name is "ABC", and with no NUL the whole
    // array is used.
    const int end = Devtype.indexOf('\0');
    const QString name = QString::fromUtf8(end < 0 ? Devtype : Devtype.left(end));
    // An all-padding type gives an empty name and no row is made.
    if (name.isEmpty())
        return;
    const int ID = addDevViewItem(group, Devtype, 0);
    qCDebug(lcRack) << "placeholder item" << ID << "of" << AllData::deviceItemIds.size();
    if (ID != -1) {
        // A placeholder has slot 0, no address and state 0 until onAddDev claims its ID.
        ui->treeView->setItem(ID, 0, name, QString(), 0, DeviceColor);
        AllData::freeTreeIds.insert(ID);
        const QString title = ui->treeView->itemTitle(ID);
        emit sigAddDevView(ID, title, Devtype);
        emit sigAddLevelView(ui->treeView->itemTitle(0), ui->treeView->itemName(0), ID, title, Devtype);
        emit sigSetMode(name, ID);
    }
    qCDebug(lcRack) << "=============RackView::onAddDev=========end=====";
}

void RackView::setDeviceState(int devIndex, int state)
{
    qCDebug(lcRack) << "id=========state" << devIndex << state;
    // Slots missing from the device list are ignored even if a row still shows them.
    if (!AllData::findDevice(devIndex))
        return;
    const QModelIndex row = deviceRow(devIndex);
    // The tree is addressed by the row's tree ID, not by the slot.
    if (row.isValid())
        ui->treeView->setItemState(DTreeView::record(row).ID, state);
}

void RackView::setDevicePort(int devIndex, const QString &port)
{
    qCDebug(lcRack) << "device" << devIndex << "heard on" << port;
    const QModelIndex row = deviceRow(devIndex);
    if (row.isValid())
        ui->treeView->setItemAddress(DTreeView::record(row).ID, port);
}

void RackView::SetState(QString group, int id, bool on)
{
    Q_UNUSED(group)
    qCDebug(lcRack) << "RackView::SetState=========" << id << (on ? "true" : "false");
    // id here is a tree ID and the group name plays no part.
    ui->treeView->setItemState(id, on ? 1 : 0);
}

// Returns false for a negative slot, a slot with no row, a slot outside the table, or a model that
// rejects the record; only true means the title now shows the table's name.
bool RackView::showReportedName(int DevID)
{
    if (DevID < 0)
        return false;
    const QModelIndex row = deviceRow(DevID);
    if (!row.isValid() || !DeviceTable::validSlot(DevID))
        return false;
    QString name;
    {
        AllData::Lock lock;
        // The name is copied under the lock so the model update runs without holding it.
        name = AllData::deviceTable[DevID].deviceName;
    }
    qCDebug(lcRack) << "reported name" << name;
    STR_TREE_VIEW_INFO info = DTreeView::record(row);
    info.title = name;
    if (!ui->treeView->treeModel()->setData(row, QVariant::fromValue(info), DTreeView::RecordRole)) {
        qCDebug(lcRack) << "数据更新失败";
        return false;
    }
    qCDebug(lcRack) << "数据更新成功" << info.title;
    ui->treeView->viewport()->update();
    return true;
}

// Only shows the name the device reported; changeListName also sends it back.
void RackView::changeListName_get(int DevID)
{
    showReportedName(DevID);
}

void RackView::changeListName(int DevID)
{
    // The slot travels in refer; sendSignal addresses the message to AllData::currentDevice.
    if (showReportedName(DevID))
        sendSignal(Ctl::DeviceName, InA, DevID);
}

// ---- Selection, clicks and the menu --------------------------------------------

void RackView::onCurrentIndexChange(QModelIndex current)
{
    qCDebug(lcRack) << "RackView::onCurrentIndexChange";
    // The selection only updates AllData::selectedDevice; it does not connect.
    const QModelIndex index = current.siblingAtColumn(0);
    // Only a device row names the device the firmware upload addresses: a
    // link group row carries its group index in the same field.
    if (!index.isValid() || !index.parent().isValid())
        return;
    SendType entry;
    if (AllData::findDevice(DTreeView::record(index).devIndex, &entry)) {
        AllData::Lock lock;
        AllData::selectedDevice = entry;
    }
}

void RackView::on_treeView_clicked(const QModelIndex &index)
{
    if (clickTimer->isActive())
        return;
    // A click on a device row connects it and then ignores further clicks for clickGuardMs (400 ms
    // by default); clicks on group rows neither connect nor start the guard.
    if (index.isValid() && index.parent().isValid()) {
        // onTreeMenuConnect reads the current row, not this index, so it relies on the click
        // having made this row current.
        onTreeMenuConnect(true);
        clickTimer->start(m_timing.clickGuardMs);
    }
}

void RackView::on_treeView_doubleClicked(const QModelIndex &index)
{
    qCDebug(lcRack) << "double click on item" << DTreeView::record(index.siblingAtColumn(0)).ID;
}

void RackView::stopClickTimer()
{
    clickTimer->stop();
}

QMenu *RackView::treeMenu(const QModelIndex &index, QWidget *parent)
{
    const QModelIndex row = index.siblingAtColumn(0);
    // Groups and empty space get no menu; the caller owns and deletes the menu it gets.
    if (!row.isValid() || !row.parent().isValid())
        return nullptr;
    auto *menu = new QMenu(parent);
    connect(menu->addAction(rackText("Connect")), &QAction::triggered, this, &RackView::onTreeMenuConnect);
    connect(menu->addAction(rackText("Change device name")), &QAction::triggered, this, &RackView::onTreeMenuChange);
    connect(menu->addAction(rackText("Disconnect")), &QAction::triggered, this, &RackView::onTreeMenuDisconnect);
    // Devices listed by name in unlinkedDevices get no "synchronous" entry, since synchronising
    // needs a link host.
    if (!AllData::unlinkedDevices.contains(DTreeView::record(row).name))
        connect(menu->addAction(rackText("synchronous")), &QAction::triggered, this, &RackView::onSynDev);
    connect(menu->addAction(rackText("Del")), &QAction::triggered, this, &RackView::onDelDev);
    return menu;
}

void RackView::onTreeMenu(QPoint pos)
{
    QMenu *menu = treeMenu(ui->treeView->indexAt(pos), this);
    if (!menu)
        return;
    // exec blocks until the menu closes, so a chosen action's slot has run before the menu is
    // deleted.
    menu->exec(QCursor::pos());
    delete menu;
}

void RackView::onTitleChange(int row, QString newTitle)
{
    Q_UNUSED(row)
    Q_UNUSED(newTitle)
}

// ---- Connect, disconnect, rename, delete ------------------------------------------

void RackView::onTreeMenuConnect(bool checked)
{
    Q_UNUSED(checked)
    if (AllData::connected && AllData::deviceOnline[AllData::currentDevice] != 0) {
        QByteArray previous;
        {
            AllData::Lock lock;
            previous = AllData::connectedDevice.devId;
        }
        qCDebug(lcRack) << "leaving" << previous.toHex();
        setDeviceState(AllData::currentDevice, 1);
    }
    const QModelIndex index = currentDeviceRow();
    if (!index.isValid())
        return;
    const STR_TREE_VIEW_INFO info = DTreeView::record(index);
    qCDebug(lcRack) << "connect item" << info.ID << "slot" << info.devIndex << info.title << info.name;
    SendType entry;
    if (!AllData::findDevice(info.devIndex, &entry))
        return;
    {
        AllData::Lock lock;
        AllData::connectedDevice = entry;
    }
    // currentDevice must be set before the handshake, because sendSignal takes the message's
    // device from it.
    AllData::currentDevice = entry.devIndex;
    qCDebug(lcRack) << "connect row" << index.row() << entry.devId.toHex();
    sendSignal(Ctl::Handshake, InA, 1);
    qCDebug(lcRack) << "connecting item" << info.ID << info.name;
}

// Disconnects only when the selected row is the connected device; any other row returns without
// sending.
void RackView::onTreeMenuDisconnect(bool checked)
{
    Q_UNUSED(checked)
    const QModelIndex index = currentDeviceRow();
    if (!index.isValid())
        return;
    const STR_TREE_VIEW_INFO info = DTreeView::record(index);
    SendType entry;
    if (!AllData::findDevice(info.devIndex, &entry))
        return;
    {
        AllData::Lock lock;
        if (entry.devId != AllData::connectedDevice.devId)
            return;
        AllData::connectedDevice = entry;
    }
    const int current = AllData::currentDevice;
    // Clearing dataLoaded makes the slot's data count as not loaded on the next connect.
    if (DeviceTable::validSlot(current))
        AllData::deviceTable[current].dataLoaded = 0;
    // refer 0 closes the session and refer 1 reopens it, as the Scan button uses them.
    sendSignal(Ctl::Connect, InA, 0);
    qCDebug(lcRack) << "disconnect item" << info.ID << info.address;
}

void RackView::onTreeMenuChange(bool checked)
{
    Q_UNUSED(checked)
    renameDialog->show();
    renameDialog->raise();
}

// Runs when the rename dialog emits name_change and acts on the row that is current at that
// moment, which may differ from the row current when the dialog opened.
void RackView::NameChange(QString name)
{
    qCDebug(lcRack) << "NameChange" << name;
    const QModelIndex index = currentDeviceRow();
    if (!index.isValid())
        return;
    STR_TREE_VIEW_INFO info = DTreeView::record(index);
    if (!DeviceTable::validSlot(info.devIndex))
        return;
    info.title = name;
    if (!ui->treeView->treeModel()->setData(index, QVariant::fromValue(info), DTreeView::RecordRole)) {
        qCDebug(lcRack) << info.ID << "数据更新失败";
        return;
    }
    qCDebug(lcRack) << info.ID << "数据更新成功";
    ui->treeView->viewport()->update();
    {
        AllData::Lock lock;
        // The table keeps the new name so showReportedName and later reads agree with the tree.
        AllData::deviceTable[info.devIndex].deviceName = name;
    }
    sendSignal(Ctl::DeviceName, InA, info.devIndex);
}

void RackView::onDelDev()
{
    const QModelIndex index = currentDeviceRow();
    if (!index.isValid())
        return;
    const STR_TREE_VIEW_INFO info = DTreeView::record(index);
    // Only the device the session is open with must be disconnected first.
    SendType entry;
    const bool listed = AllData::findDevice(info.devIndex, &entry);
    bool connectedRow = false;
    if (AllData::connected && listed) {
        AllData::Lock lock;
        connectedRow = entry.devId == AllData::connectedDevice.devId;
    }
    if (connectedRow) {
        emit sigSetTooltip(rackText("Please disconnect device firstly"));
        return;
    }
    // Order matters: link membership is dropped while the slot is still known, then the row goes,
    // the link view drops the name, and DeleteDevice carries the slot as both refer and devIndex.
    leaveLink(info.devIndex);
    ui->treeView->removeItem(info.ID);
    emit DelLinkDev(info.name);
    qCDebug(lcRack) << "delete slot" << info.devIndex;
    sendSignal(Ctl::DeleteDevice, InA, info.devIndex);
}

// Scans every link group, not only the active ones, and does nothing for a slot outside the table
// or in no group.
void RackView::leaveLink(int devIndex)
{
    if (!DeviceTable::validSlot(devIndex))
        return;
    bool member = false;
    {
        AllData::Lock lock;
        for (const LinkGroup &group : AllData::deviceTable.linkGroups)
            member = member || group.members.contains(devIndex);
        if (member)
            AllData::deviceTable[devIndex].linkAddress = 0;
    }
    if (!member)
        return;
    qCDebug(lcRack) << "deleted slot" << devIndex << "leaves its link";
    // Built by hand rather than through sendSignal so devIndex is the deleted slot, not
    // AllData::currentDevice.
    MessageCtl leave;
    leave.CTL = Ctl::LinkAddress;
    leave.chType = InA;
    leave.refer = 2;
    leave.devIndex = devIndex;
    emit sigDataChange(QStringLiteral("SEND_UI"), leave);
    AllData::Lock lock;
    for (LinkGroup &group : AllData::deviceTable.linkGroups) {
        // For members {2, 5} with host 5, deleting slot 5 leaves members {2} and host 0.
        if (group.members.removeAll(devIndex) > 0 && group.host == devIndex)
            group.host = 0;
    }
}

// ---- Buttons ---------------------------------------------------------------------

void RackView::on_pushButton_clicked()
{
    // An open session is closed and given scanPauseMs (500 ms by default) before the scan, then
    // reopened after sigScan.
    const bool wasConnected = AllData::connected;
    if (wasConnected) {
        sendSignal(Ctl::Connect, InA, 0);
        Pause::msleep(m_timing.scanPauseMs);
    }
    emit sigConnect(QStringLiteral("COM"));
    emit sigScan();
    if (wasConnected)
        sendSignal(Ctl::Connect, InA, 1);
}

void RackView::on_pushButton_2_clicked()
{
    emit sigLinkView();
}

void RackView::on_pushButton_Clear_clicked()
{
    // The list is copied under the lock so the tree is changed without holding it.
    QList<SendType> devices;
    {
        AllData::Lock lock;
        devices = AllData::deviceList;
    }
    if (devices.isEmpty()) {
        emit sigSetTooltip(rackText("Please Scan"));
        return;
    }
    if (AllData::connected)
        sendSignal(Ctl::Connect, InA, 0);
    emit sigSetTooltip(rackText("Clearing"));
    Pause::msleep(m_timing.clearPauseMs);
    // Devices without a row are skipped; deviceList is emptied only after all rows are removed.
    for (const SendType &device : qAsConst(devices)) {
        const QModelIndex row = deviceRow(device.devIndex);
        if (row.isValid())
            ui->treeView->removeItem(DTreeView::record(row).ID);
    }
    {
        AllData::Lock lock;
        AllData::deviceList.clear();
    }
    emit clearRackView();
}

void RackView::translateUI()
{
    ui->pushButton->setText(rackText("Scan"));
    ui->pushButton_2->setText(rackText("Links"));
    ui->pushButton_Clear->setText(rackText("Clear"));
    renameDialog->translateUI();
}

// ---- Synchronisation from the link host ------------------------------------------

void RackView::onSynDev()
{
    const QModelIndex index = currentDeviceRow();
    if (!index.isValid())
        return;
    const STR_TREE_VIEW_INFO info = DTreeView::record(index);
    qCDebug(lcRack) << "synchronise item" << info.ID;
    const int slot = info.devIndex;
    int group = -1;
    int host = 0;
    {
        AllData::Lock lock;
        // The loop stops at the first active link group holding the slot; later groups are not
        // checked.
        for (int g = 0; g < DeviceLimits::ActiveLinkGroups && group < 0; ++g) {
            if (AllData::deviceTable.linkGroups[g].members.contains(slot)) {
                group = g;
                host = AllData::deviceTable.linkGroups[g].host;
            }
        }
    }
    if (group < 0) {
        qCInfo(lcRack) << "slot" << slot << "is in no device link; nothing to synchronise";
        return;
    }
    // The host is the source of the data, so it has nothing to synchronise from.
    if (host == slot) {
        qCDebug(lcRack) << "slot" << slot << "is the host of link" << group << "主设备直接返回";
        return;
    }
    if (!AllData::connected) {
        emit sigSetTooltip(rackText("Please connect."));
        return;
    }
    if (!AllData::findDevice(host)) {
        emit sigSetTooltip(rackText("Please Select A Host"));
        return;
    }
    // The slot's data is marked not loaded before the reads begin.
    AllData::syncDevice = slot;
    if (DeviceTable::validSlot(slot))
        AllData::deviceTable[slot].dataLoaded = 0;
    qCDebug(lcRack) << "synchronising slot" << slot << "from host" << host << "of link" << group;
    // syncHost is stored before the first archive request, since sendSignal addresses every
    // archive message to it.
    syncHost = host;
    sendSignal(Ctl::Levels, InA, 0);
    syncStep = 0;
    syncProgress = 0;
    // Presets are counted from 1; the first timer tick comes one syncStepMs (600 ms by default)
    // after this.
    syncPreset = 1;
    progressDialog->setValue(syncProgress);
    progressTimer->start(m_timing.syncStepMs);
    progressDialog->show();
}

void RackView::updateProgressAndSendSignals()
{
    // Each tick sends one read for syncPreset: step 0 the preset, step 1 the FIR of Out1, step 2
    // the FIR of Out2.
    switch (syncStep) {
    case 0: sendSignal(Ctl::ArchivePreset, InA, syncPreset); break;
    case 1: sendSignal(Ctl::ArchiveFir, Out1, syncPreset); break;
    case 2: sendSignal(Ctl::ArchiveFir, Out2, syncPreset); break;
    default: break;
    }
    syncProgress += 10;
    progressDialog->setValue(syncProgress);
    // Presets 1 to 8 at three steps each make 24 ticks, about 14.4 s at 600 ms; progress reaches
    // 240 and the names read adds 10 more, 250.
    const bool last = syncPreset == 8 && syncStep == 2;
    ++syncStep;
    if (last) {
        sendSignal(Ctl::ArchiveNames, InA, 0);
        syncProgress += 10;
        progressDialog->setValue(syncProgress);
        progressTimer->stop();
        syncStep = 0;
        syncPreset = 1;
        // After the names read the counters are reset, the pause syncFinishPauseMs (200 ms by
        // default) passes, and the session is reopened.
        Pause::msleep(m_timing.syncFinishPauseMs);
        sendSignal(Ctl::Connect, InA, 1);
        progressDialog->hide();
        progressDialog->setValue(0);
        return;
    }
    // After step 2 the next preset starts at step 0.
    if (syncStep == 3) {
        ++syncPreset;
        syncStep = 0;
    }
}

// ---- Messages ------------------------------------------------------------------------

void RackView::sendSignal(int CTL, TypeNumCH chType, int refer)
{
    MessageCtl msg;
    msg.CTL = qint16(CTL);
    msg.chType = chType;
    msg.refer = refer;
    msg.chType_2 = TypeNumCH();
    msg.extra = 0;
    // devIndex is chosen by control code: DeleteDevice uses refer as the slot, codes numerically
    // from ArchivePreset to ArchiveNames use syncHost, all others AllData::currentDevice.
    if (CTL == Ctl::DeleteDevice) {
        msg.devIndex = refer;
    } else if (CTL >= Ctl::ArchivePreset && CTL <= Ctl::ArchiveNames) {
        // The host resolved when the synchronisation started, whatever row
        // is current now.
        msg.devIndex = syncHost;
        qCDebug(lcRack) << "read from host" << syncHost;
    } else {
        msg.devIndex = AllData::currentDevice;
    }
    emit sigDataChange(QStringLiteral("SEND_UI"), msg);
}

// ---- Members nothing reaches -------------------------------------------------------

void RackView::onAddDev2(QString mode)
{
    Q_UNUSED(mode)
}

void RackView::SendData(QByteArray data)
{
    Q_UNUSED(data)
    const QModelIndex index = ui->treeView->currentIndex();
    Q_UNUSED(index)
}

QString RackView::DetermineModel(QString model)
{
    return model;
}

void RackView::onMessageHandle(QString send, MessageCtl msg)
{
    Q_UNUSED(send)
    Q_UNUSED(msg)
}

void RackView::updateIPAddress()
{
}

QString RackView::localAddresses() const
{
    // Collects the IPv4 addresses, except the loopback one, of interfaces that are up and can both
    // broadcast and multicast, joined with "; "; the result is empty when none qualify.
    QStringList addresses;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const QNetworkInterface::InterfaceFlags flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::CanBroadcast)
            || !flags.testFlag(QNetworkInterface::CanMulticast))
            continue;
        const QList<QNetworkAddressEntry> entries = interface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && ip != QHostAddress::LocalHost)
                addresses << ip.toString();
        }
    }
    return addresses.join(QStringLiteral("; "));
}

int RackView::addDeviceRow(int groupId)
{
    return ui->treeView->addDeviceToGroup(groupId);
}

// The type is ignored; both overloads return the new row's tree ID from the view.
int RackView::addDeviceRow(int groupId, const QString &type)
{
    Q_UNUSED(type)
    return ui->treeView->addDeviceToGroup(groupId);
}

void RackView::setDeviceTitle(const QString &title, int ID, int extra)
{
    // extra is ignored; the title is set by tree ID and the widget repainted.
    Q_UNUSED(extra)
    ui->treeView->setItemTitle(title, ID);
    update();
}

QString RackView::deviceModelText() const
{
    return QString();
}

void RackView::onRackReserved()
{
}

void RackView::onRackReserved(int a)
{
    Q_UNUSED(a)
}

void RackView::onRackReserved(int a, int b)
{
    Q_UNUSED(a)
    Q_UNUSED(b)
}

void RackView::onRackReserved(int a, int b, int c)
{
    Q_UNUSED(a)
    Q_UNUSED(b)
    Q_UNUSED(c)
}
