/*
 * Runs the link manager window: row g of the link list is AllData::deviceTable.linkGroups[g], and
 * the members of that group carry link address g + 1, with 0 meaning unlinked. The user adds and
 * deletes links, moves devices between the available list and the in-link list, picks Link All or
 * Link All Except with category codes, and sets the mode and a host. Shared tables are written
 * under AllData::Lock. Address changes and block requests go out as MessageCtl through
 * sigDataChange, tagged SEND_UI_LINK. The rack follows through addRackView, delRackView,
 * sigAddMulticast and RacknameChange. deviceIndexes maps device names to slots, and deviceName
 * uses it to turn member slots back into names.
 */
#include "linkview.h"
#include "ui_linkview.h"

#include <QButtonGroup>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>

#include "logging.h"

namespace {

// This is the sender tag of every message that sigDataChange emits from this window.
const QString LinkTag = QStringLiteral("SEND_UI_LINK");
const QString MainRack = QStringLiteral("Main Rack");

// A link row keeps the name last accepted for it (the name its rack group
// and its number go by); a device row and a host entry keep the device's
// listed name, which the row shows without its zero padding.
constexpr int CommittedNameRole = Qt::UserRole;
constexpr int DeviceNameRole = Qt::UserRole;

QString boxStyle(bool active)
{
    // Active boxes get white text and the Link_Button images; inactive ones get grey text and the
    // Link_Unenable images. The checked state picks the on or off image in either case.
    const QString color = active ? QStringLiteral("rgb(255, 255, 255)") : QStringLiteral("rgb(121, 122, 122)");
    const QString off = active ? QStringLiteral("Link_Button_off") : QStringLiteral("Link_Unenable_off");
    const QString on = active ? QStringLiteral("Link_Button_on") : QStringLiteral("Link_Unenable_on");
    return QStringLiteral("QCheckBox { border: none; color: %1; }\n"
                          "QCheckBox::indicator { width: 20px; height: 20px; }\n"
                          "QCheckBox::indicator:unchecked { image: url(:/image/image/%2.png); }\n"
                          "QCheckBox::indicator:checked { image: url(:/image/image/%3.png); }")
        .arg(color, off, on);
}

// A name read from a device keeps the zero bytes of its field.
QString shownName(QString name)
{
    // Only trailing zero characters are removed: "AMP" followed by two of them shows as "AMP",
    // while zeros inside the name stay.
    while (name.endsWith(QChar(0)))
        name.chop(1);
    return name;
}

QListWidgetItem *deviceItem(const QString &name)
{
    auto *item = new QListWidgetItem(shownName(name));
    // The item shows the trimmed name but keeps the full one, which is the key that deviceIndexes,
    // deviceList and unlinkedDevices use.
    item->setData(DeviceNameRole, name);
    return item;
}

QString deviceKey(const QListWidgetItem *item)
{
    return item ? item->data(DeviceNameRole).toString() : QString();
}

// The slot of the first listed device with that name; -1 when none.
int listedSlot(const QString &name)
{
    AllData::Lock lock;
    // deviceList is read under the lock; a name listed twice gives the first slot.
    for (const SendType &device : qAsConst(AllData::deviceList)) {
        if (device.name == name)
            return device.devIndex;
    }
    return -1;
}

// Under the lock: a burst of clicks rewrites an address whose earlier CTL 67
// the controller may still be reading.
void setLinkAddress(int slot, int address)
{
    // An invalid slot changes nothing; the address is stored as a single byte.
    if (!DeviceTable::validSlot(slot))
        return;
    const AllData::Lock lock;
    AllData::deviceTable[slot].linkAddress = quint8(address);
}

QList<int> groupMembers(int g)
{
    // A copy is returned, taken under the lock, so callers can walk it and emit signals without
    // holding the lock. An invalid group gives an empty list.
    if (!DeviceTable::validGroup(g))
        return {};
    AllData::Lock lock;
    return AllData::deviceTable.linkGroups[g].members;
}

} // namespace

LinkView::LinkView(QWidget *parent) : QWidget(parent), ui(new Ui::LinkView)
{
    ui->setupUi(this);
    // No host is preselected until fillHostList fills the combo box.
    ui->comboBox->setCurrentIndex(-1);
    initButtonGroups();
    initLinkNumbers();
    // Closing this window does not end the application, and while it is shown it blocks input to
    // all other windows.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowModality(Qt::ApplicationModal);
}

LinkView::~LinkView()
{
    delete ui;
}

void LinkView::initButtonGroups()
{
    toolButtons = new QButtonGroup(this);
    // Ids 0 to 2 are the values onAllButton dispatches on.
    toolButtons->addButton(ui->toolButton_DevLink, 0);
    toolButtons->addButton(ui->toolButton_ChLink, 1);
    toolButtons->addButton(ui->toolButton_DelLink, 2);
    connect(toolButtons, &QButtonGroup::idClicked, this, &LinkView::onAllButton);

    // Each category box's id is its category code.
    inBoxes = new QButtonGroup(this);
    // The group is not exclusive, so several categories can be checked together.
    inBoxes->setExclusive(false);
    inBoxes->addButton(ui->checkBox_PEQ_IN, 0);
    inBoxes->addButton(ui->checkBox_Vol_IN, 1);
    inBoxes->addButton(ui->checkBox_Delay_IN, 2);
    inBoxes->addButton(ui->checkBox_Gate_IN, 3);
    inBoxes->addButton(ui->checkBox_InSource_IN, 4);
    inBoxes->addButton(ui->checkBox_Phase_IN, 5);
    inBoxes->addButton(ui->checkBox_Mute_IN, 6);
    connect(inBoxes, &QButtonGroup::idClicked, this, &LinkView::onLinkButton);

    outBoxes = new QButtonGroup(this);
    outBoxes->setExclusive(false);
    // Out codes continue at 7, so one byte array holds in and out codes without overlap.
    outBoxes->addButton(ui->checkBox_PEQ_OUT, 7);
    outBoxes->addButton(ui->checkBox_Vol_OUT, 8);
    outBoxes->addButton(ui->checkBox_Delay_OUT, 9);
    outBoxes->addButton(ui->checkBox_Comp_OUT, 10);
    outBoxes->addButton(ui->checkBox_Phase_OUT, 11);
    outBoxes->addButton(ui->checkBox_Mute_OUT, 12);
    connect(outBoxes, &QButtonGroup::idClicked, this, &LinkView::onLinkButton_Out);

    modeBoxes = new QButtonGroup(this);
    // The group stays exclusive; id 0 (asynchronous) or 1 (synchronisation) becomes the group's
    // mode in onLinkMode.
    modeBoxes->addButton(ui->checkBox_asynchronous, 0);
    modeBoxes->addButton(ui->checkBox_synchronization, 1);
    connect(modeBoxes, &QButtonGroup::idClicked, this, &LinkView::onLinkMode);

    connect(ui->listWidget, &QListWidget::itemDoubleClicked, this, &LinkView::OnListWidgetDoubleClicked);
}

void LinkView::initLinkNumbers()
{
    // Link numbers 1 to DeviceLimits::LinkGroups start out free. addLink takes the lowest one and
    // deleteLink returns it.
    for (int n = 1; n <= DeviceLimits::LinkGroups; ++n)
        freeLinkNumbers.append(n);
    ui->checkBox_LinkAll->setStyleSheet(boxStyle(false));
    ui->checkBox_LinkAllEx->setStyleSheet(boxStyle(false));
    for (QCheckBox *box : categoryBoxes())
        box->setStyleSheet(boxStyle(false));
    ui->toolButton_ChLink->hide();
    ui->toolButton_DelLink->setEnabled(false);
    // -1 marks that no link is current; hasLink rejects it.
    currentGroup = -1;
    refreshing = false;
}

QList<QCheckBox *> LinkView::categoryBoxes() const
{
    return {ui->checkBox_PEQ_IN, ui->checkBox_Vol_IN, ui->checkBox_Delay_IN, ui->checkBox_Gate_IN,
            ui->checkBox_InSource_IN, ui->checkBox_Phase_IN, ui->checkBox_Mute_IN,
            ui->checkBox_PEQ_OUT, ui->checkBox_Vol_OUT, ui->checkBox_Delay_OUT, ui->checkBox_Comp_OUT,
            ui->checkBox_Phase_OUT, ui->checkBox_Mute_OUT};
}

void LinkView::translateUI()
{
    setWindowTitle(QCoreApplication::translate("QLabel", "Link"));
    ui->label_title->setText(QCoreApplication::translate("QLabel", "Linking Manager"));
    ui->toolButton_DevLink->setText(QCoreApplication::translate("QLabel", "Add Device Link"));
    ui->toolButton_ChLink->setText(QCoreApplication::translate("QLabel", "Add Channel Link"));
    ui->toolButton_DelLink->setText(QCoreApplication::translate("QLabel", "Delete Link"));
    ui->label_list_title->setText(QCoreApplication::translate("QLabel", "Links"));
    ui->label_pro->setText(QCoreApplication::translate("QLabel", "Link Properties"));
    ui->checkBox_LinkAll->setText(QCoreApplication::translate("QLabel", "Link All"));
    ui->checkBox_LinkAllEx->setText(QCoreApplication::translate("QLabel", "Link All Except"));
    ui->label_IN->setText(QCoreApplication::translate("QLabel", "IN"));
    ui->label_OUT->setText(QCoreApplication::translate("QLabel", "OUT"));
    const QString peq = QCoreApplication::translate("QLabel", "PEQ");
    const QString vol = QCoreApplication::translate("QLabel", "Vol");
    const QString delay = QCoreApplication::translate("QLabel", "Delay");
    const QString phase = QCoreApplication::translate("QLabel", "Phase");
    const QString mute = QCoreApplication::translate("QLabel", "Mute");
    ui->checkBox_PEQ_IN->setText(peq);
    ui->checkBox_PEQ_OUT->setText(peq);
    ui->checkBox_Vol_IN->setText(vol);
    ui->checkBox_Vol_OUT->setText(vol);
    ui->checkBox_Delay_IN->setText(delay);
    ui->checkBox_Delay_OUT->setText(delay);
    ui->checkBox_Phase_IN->setText(phase);
    ui->checkBox_Phase_OUT->setText(phase);
    ui->checkBox_Mute_IN->setText(mute);
    ui->checkBox_Mute_OUT->setText(mute);
    ui->checkBox_Gate_IN->setText(QCoreApplication::translate("QLabel", "Gate"));
    ui->checkBox_InSource_IN->setText(QCoreApplication::translate("QLabel", "InputSource"));
    ui->checkBox_Comp_OUT->setText(QCoreApplication::translate("QLabel", "Comp"));
    ui->checkBox_asynchronous->setText(QCoreApplication::translate("QLabel", "asynchronous"));
    ui->checkBox_synchronization->setText(QCoreApplication::translate("QLabel", "synchronization"));
    ui->label->setText(QCoreApplication::translate("QLabel", "Please Select A Host"));
    ui->pushButton->setText(QCoreApplication::translate("QLabel", "OK"));
    ui->label_InLink->setText(QCoreApplication::translate("QLabel", "Devices In Link"));
    ui->label_Available->setText(QCoreApplication::translate("QLabel", "Available Devices"));
}

void LinkView::clearLinkProperties()
{
    AllData::Lock lock;
    for (int g = 0; g < DeviceLimits::LinkGroups; ++g) {
        // linkGroupMode holds the Link All (0) / Link All Except (1) choice and is separate from
        // the group's own mode (asynchronous 0, synchronised 1). Members, hosts and that mode are
        // left as they are.
        AllData::deviceTable.linkGroups[g].categories.clear();
        AllData::linkGroupMode[g] = 0;
    }
}

void LinkView::selectFirstLink()
{
    if (ui->listWidget->count() > 0)
        ui->listWidget->setCurrentRow(0);
}

bool LinkView::hasLink() const
{
    // Every write indexed by currentGroup checks this first: a link must exist, and currentGroup
    // must be both an existing row and a valid table group.
    return ui->listWidget->count() > 0 && currentGroup >= 0 && currentGroup < ui->listWidget->count()
        && DeviceTable::validGroup(currentGroup);
}

QString LinkView::linkName(int g) const
{
    const QListWidgetItem *item = ui->listWidget->item(g);
    // The committed name is used, not the shown text, so a rename still being typed is ignored. A
    // missing row gives an empty string.
    return item ? item->data(CommittedNameRole).toString() : QString();
}

QString LinkView::deviceName(int devIndex) const
{
    // This is a linear reverse lookup. A slot that no name maps to gives an empty string; if two
    // names share a slot, the first in key order wins.
    for (auto it = deviceIndexes.cbegin(); it != deviceIndexes.cend(); ++it) {
        if (it.value() == devIndex)
            return it.key();
    }
    return QString();
}

void LinkView::sendSignal(int CTL, int devIndex, int refer)
{
    MessageCtl msg;
    // CTL is narrowed to 16 bits to fit MessageCtl.
    msg.CTL = qint16(CTL);
    msg.devIndex = devIndex;
    msg.refer = refer;
    emit sigDataChange(LinkTag, msg);
}

// ---- Links ----------------------------------------------------------------

void LinkView::onAllButton(int num)
{
    // Id 1 (channel link) has no action here.
    if (num == 0)
        addLink();
    else if (num == 2)
        deleteLink();
}

void LinkView::updateAddButton()
{
    ui->toolButton_DevLink->setEnabled(ui->listWidget->count() < MaxLinks);
}

void LinkView::addLink()
{
    if (ui->listWidget->count() >= MaxLinks) {
        qCDebug(lcRack) << "Add Device Link: already" << MaxLinks << "links";
        return;
    }
    {
        AllData::Lock lock;
        // With no device listed at all, no link is created and nothing changes.
        if (AllData::deviceList.isEmpty())
            return;
    }
    ui->toolButton_DelLink->setEnabled(true);
    activateLinkAllBoxes();
    emit sigLinkState(true);

    // The lowest free number whose name no link shows already: a link may
    // have been renamed to "Link n" of a number still free.
    std::sort(freeLinkNumbers.begin(), freeLinkNumbers.end());
    // Example: free numbers are 1 and 3, and a link has been renamed "Link 1". Number 1 is skipped
    // and "Link 3" is created. If every free number is already shown, no link is added.
    for (int k = 0; k < freeLinkNumbers.size(); ++k) {
        const int n = freeLinkNumbers.at(k);
        const QString name = QCoreApplication::translate("QLabel", "Link %1").arg(n);
        if (!ui->listWidget->findItems(name, Qt::MatchExactly).isEmpty())
            continue;
        freeLinkNumbers.removeAt(k);
        auto *item = new QListWidgetItem(name);
        item->setData(CommittedNameRole, name);
        ui->listWidget->addItem(item);
        // linkNumbers records which number the name took, so deleteLink can return it;
        // on_listWidget_itemChanged moves the key along with renames.
        linkNumbers.insert(name, n);
        int index;
        // The first link becomes row 0. Later links are selected as the new last row.
        // setCurrentRow also runs on_listWidget_currentRowChanged, which shows the group.
        if (currentGroup == -1) {
            ui->listWidget->setCurrentRow(0);
            currentGroup = 0;
            index = 0;
        } else {
            index = ui->listWidget->count() - 1;
            ui->listWidget->setCurrentRow(index);
        }
        // The rack group is created with the row index, which is also the group index.
        emit addRackView(name, index);
        break;
    }
    refreshAvailable();
    updateAddButton();
}

void LinkView::deleteLink()
{
    const int r = ui->listWidget->currentRow();
    // Only a selected row that is also a valid group index can be deleted.
    if (r < 0 || !DeviceTable::validGroup(r)) {
        qCDebug(lcRack) << "Delete Link: no link selected";
        return;
    }
    const QString link = linkName(r);

    // Each member that is still a listed device gets address 0 with refer 2. Each member with a
    // known name goes back to Main Rack in the rack and to the unlinked list.
    for (int m : groupMembers(r)) {
        const QString name = deviceName(m);
        if (AllData::findDevice(m)) {
            setLinkAddress(m, 0);
            sendSignal(Ctl::LinkAddress, m, 2);
        }
        if (name.isEmpty())
            continue;
        emit sigAddMulticast(link, MainRack, name);
        AllData::unlinkedDevices.append(name);
    }
    {
        AllData::Lock lock;
        AllData::deviceTable.linkGroups[r].members.clear();
    }
    // The number is looked up by the committed name; a name without an entry returns no number.
    if (linkNumbers.contains(link))
        freeLinkNumbers.append(linkNumbers.take(link));
    delete ui->listWidget->takeItem(r);

    const int links = ui->listWidget->count();
    // Groups after r move down before any row is shown again. Example: with three links and row 1
    // deleted, links is 2; group 1 takes group 2's settings and members, those devices get address
    // 2, and group 2 is cleared.
    shiftGroupsDown(r, links);
    // With the last link gone, the window returns to its no-link state, and the Link All / Except
    // choice and categories of every group are reset.
    if (links == 0) {
        ui->toolButton_DelLink->setEnabled(false);
        deactivateLinkAllBoxes();
        ui->listWidget_Available->clear();
        ui->listWidget_InLink->clear();
        currentGroup = -1;
        clearLinkProperties();
        ui->comboBox->clear();
        ui->checkBox_asynchronous->setChecked(false);
        ui->checkBox_synchronization->setChecked(false);
        emit sigLinkState(false);
    }
    emit delRackView(link);

    if (links > 0) {
        // Shown explicitly: row 0 may have become current while the groups
        // were not moved yet.
        ui->listWidget->setCurrentRow(0);
        currentGroup = 0;
        showGroup(0);
    } else {
        ui->checkBox_LinkAll->setStyleSheet(boxStyle(false));
        ui->checkBox_LinkAllEx->setStyleSheet(boxStyle(false));
        for (QCheckBox *box : categoryBoxes())
            box->setStyleSheet(boxStyle(false));
        ui->toolButton_ChLink->hide();
        ui->toolButton_DelLink->setEnabled(false);
    }
    // This clears the current row again. on_listWidget_currentRowChanged ignores -1, so
    // currentGroup keeps 0.
    ui->listWidget->setCurrentRow(-1);
    refreshAvailable();
    updateAddButton();
}

// The links after a deleted one move one group down, with their hosts; each
// of their members is told its new link address.
void LinkView::shiftGroupsDown(int from, int links)
{
    // Both bounds must be valid group indices, otherwise nothing moves. When the deleted row was
    // the last one (from equals links), the loop is empty and only that group is cleared.
    if (!DeviceTable::validGroup(from) || !DeviceTable::validGroup(links))
        return;
    // Member lists are copied so that address messages can be sent after the lock is released.
    QList<QList<int>> moved;
    {
        AllData::Lock lock;
        LinkGroup *groups = AllData::deviceTable.linkGroups;
        for (int k = from; k < links; ++k) {
            AllData::linkGroupMode[k] = AllData::linkGroupMode[k + 1];
            groups[k].mode = groups[k + 1].mode;
            groups[k].categories = groups[k + 1].categories;
            groups[k].members = groups[k + 1].members;
            groups[k].host = groups[k + 1].host;
            moved.append(groups[k].members);
        }
        // The group left at the end is reset to Link All and synchronised mode, with no
        // categories, members or host.
        AllData::linkGroupMode[links] = 0;
        groups[links].mode = 1;
        groups[links].categories.clear();
        groups[links].members.clear();
        groups[links].host = 0;
    }
    for (int k = 0; k < moved.size(); ++k) {
        for (int m : moved.at(k)) {
            // The k-th moved group now sits at index from + k, so its members get address from + k
            // + 1.
            setLinkAddress(m, from + k + 1);
            sendSignal(Ctl::LinkAddress, m, 1);
        }
    }
}

// ---- Showing a group ------------------------------------------------------

void LinkView::showGroup(int g)
{
    if (!DeviceTable::validGroup(g))
        return;
    // The order is properties, members, mode, then the host list; fillHostList also decides
    // whether OK is enabled.
    showProperties(g);
    showMembers(g);
    showMode(g);
    fillHostList(g);
}

void LinkView::showProperties(int g)
{
    if (!DeviceTable::validGroup(g))
        return;
    int flag;
    QByteArray categories;
    {
        AllData::Lock lock;
        flag = AllData::linkGroupMode[g];
        categories = AllData::deviceTable.linkGroups[g].categories;
    }
    // Link All (0) checks and locks its own box and disables every category. Values other than 0
    // and 1 change no box.
    if (flag == 0) {
        ui->checkBox_LinkAll->setChecked(true);
        ui->checkBox_LinkAll->setEnabled(false);
        ui->checkBox_LinkAllEx->setChecked(false);
        ui->checkBox_LinkAllEx->setEnabled(true);
        disableCategories();
    } else if (flag == 1) {
        ui->checkBox_LinkAll->setChecked(false);
        ui->checkBox_LinkAll->setEnabled(true);
        ui->checkBox_LinkAllEx->setChecked(true);
        ui->checkBox_LinkAllEx->setEnabled(false);
        // disableCategories first unchecks every box, so no check survives from the group shown
        // before. Only the codes stored for this group are then checked again.
        disableCategories();
        enableCategories();
        for (QButtonGroup *boxes : {inBoxes, outBoxes}) {
            for (QAbstractButton *box : boxes->buttons()) {
                // A box is checked when its id, the category code, appears as a byte in the
                // group's categories.
                if (categories.contains(char(boxes->id(box))))
                    box->setChecked(true);
            }
        }
    }
}

void LinkView::showMembers(int g)
{
    ui->listWidget_InLink->clear();
    // A member slot without a known name shows as an empty row.
    for (int m : groupMembers(g))
        ui->listWidget_InLink->addItem(deviceItem(deviceName(m)));
}

void LinkView::showMode(int g)
{
    if (!DeviceTable::validGroup(g))
        return;
    int mode;
    {
        AllData::Lock lock;
        mode = AllData::deviceTable.linkGroups[g].mode;
    }
    // Both boxes are cleared first, then the one for the stored mode is checked. Any mode other
    // than 0 counts as synchronised and enables the host box.
    ui->checkBox_asynchronous->setChecked(false);
    ui->checkBox_synchronization->setChecked(false);
    if (mode == 0) {
        ui->checkBox_asynchronous->setChecked(true);
    } else {
        ui->checkBox_synchronization->setChecked(true);
        ui->comboBox->setEnabled(true);
    }
}

void LinkView::fillHostList(int g)
{
    ui->comboBox->clear();
    const QList<int> members = groupMembers(g);
    for (int m : members) {
        const QString name = deviceName(m);
        // The item shows the trimmed name and keeps the full name as item data for hostText and
        // DelLinkDev.
        ui->comboBox->addItem(shownName(name), name);
    }
    // OK is enabled only when the link has members.
    setOkEnabled(!members.isEmpty());
}

void LinkView::setOkEnabled(bool enabled)
{
    ui->pushButton->setEnabled(enabled);
    // Without a border of its own the style lightens the grey under the text.
    ui->pushButton->setStyleSheet(enabled
        ? QStringLiteral("color: rgb(255, 255, 255); background-color: rgb(100, 100, 100); border: none;")
        : QStringLiteral("color: rgb(255, 255, 255); background-color: rgb(80, 80, 80); border: none;"));
}

void LinkView::refreshAvailable()
{
    ui->listWidget_Available->clear();
    for (const QString &name : qAsConst(AllData::unlinkedDevices)) {
        // Each name is inserted at its slot minus 1, clamped to the list. Names with slots 3 and
        // then 1 put 3 at 0 and then 1 before it. A name without a slot (0) goes to the front.
        const int position = deviceIndexes.value(name, 0) - 1;
        ui->listWidget_Available->insertItem(std::max(0, std::min(position, ui->listWidget_Available->count())),
                                             deviceItem(name));
    }
}

void LinkView::on_listWidget_itemClicked(QListWidgetItem *item)
{
    // refreshing stays true until the function returns, so the itemChanged raised by setBackground
    // here is not treated as a rename.
    QScopedValueRollback<bool> guard(refreshing, true);
    const int g = ui->listWidget->row(item);
    if (g < 0)
        return;
    currentGroup = g;
    showGroup(g);
    for (int row = 0; row < ui->listWidget->count(); ++row)
        ui->listWidget->item(row)->setBackground(QColor(0, 0, 0));
    // The clicked row is drawn grey and all other rows black.
    item->setBackground(QColor(139, 139, 139));
}

void LinkView::on_listWidget_currentRowChanged(int currentRow)
{
    QScopedValueRollback<bool> guard(refreshing, true);
    // -1, as sent by setCurrentRow(-1) or an emptied list, is ignored.
    if (currentRow < 0 || !DeviceTable::validGroup(currentRow))
        return;
    currentGroup = currentRow;
    showGroup(currentRow);
}

// ---- Category boxes and mode ----------------------------------------------

void LinkView::enableCategories()
{
    for (QCheckBox *box : categoryBoxes()) {
        box->setStyleSheet(boxStyle(true));
        box->setEnabled(true);
    }
}

void LinkView::disableCategories()
{
    for (QCheckBox *box : categoryBoxes()) {
        box->setStyleSheet(boxStyle(false));
        box->setChecked(false);
        box->setEnabled(false);
    }
}

void LinkView::activateLinkAllBoxes()
{
    ui->checkBox_LinkAll->setStyleSheet(boxStyle(true));
    ui->checkBox_LinkAllEx->setStyleSheet(boxStyle(true));
    ui->checkBox_LinkAll->setChecked(true);
    ui->checkBox_LinkAllEx->setChecked(false);
}

void LinkView::deactivateLinkAllBoxes()
{
    ui->checkBox_LinkAll->setStyleSheet(boxStyle(false));
    ui->checkBox_LinkAllEx->setStyleSheet(boxStyle(false));
    disableCategories();
}

void LinkView::on_checkBox_LinkAll_clicked(bool checked)
{
    if (!hasLink()) {
        // Drawn inactive before the first link: a click changes nothing.
        ui->checkBox_LinkAll->setChecked(!checked);
        return;
    }
    // Unchecking does nothing more. The box is disabled while checked, so this choice is undone
    // only through Link All Except.
    if (!checked)
        return;
    ui->checkBox_LinkAll->setEnabled(false);
    ui->checkBox_LinkAllEx->setChecked(false);
    ui->checkBox_LinkAllEx->setEnabled(true);
    // The stored category codes stay in the table; the disabled boxes just stop showing them.
    disableCategories();
    // The lock is held until the end of the function.
    AllData::Lock lock;
    AllData::linkGroupMode[currentGroup] = 0;
}

void LinkView::on_checkBox_LinkAllEx_clicked(bool checked)
{
    if (!hasLink()) {
        ui->checkBox_LinkAllEx->setChecked(!checked);
        return;
    }
    if (!checked)
        return;
    ui->checkBox_LinkAllEx->setEnabled(false);
    ui->checkBox_LinkAll->setChecked(false);
    ui->checkBox_LinkAll->setEnabled(true);
    enableCategories();
    {
        AllData::Lock lock;
        AllData::linkGroupMode[currentGroup] = 1;
    }
    // Redrawing from the table checks the boxes again for codes stored earlier for this group.
    showProperties(currentGroup);
}

void LinkView::onLinkButton(int num)
{
    toggleCategory(inBoxes->button(num), num);
}

void LinkView::onLinkButton_Out(int num)
{
    toggleCategory(outBoxes->button(num), num);
}

// The codes keep the order of the clicks.
void LinkView::toggleCategory(QAbstractButton *box, int code)
{
    if (!box)
        return;
    if (!hasLink()) {
        // Without a link the click is undone.
        box->setChecked(!box->isChecked());
        return;
    }
    AllData::Lock lock;
    QByteArray &categories = AllData::deviceTable.linkGroups[currentGroup].categories;
    // Example: Vol IN (1), Mute OUT (12) and PEQ IN (0) give the bytes 1, 12, 0. Unchecking Mute
    // OUT removes its first occurrence and leaves 1, 0.
    if (box->isChecked()) {
        categories.append(char(code));
    } else {
        const int at = categories.indexOf(char(code));
        if (at >= 0)
            categories.remove(at, 1);
    }
}

void LinkView::onLinkMode(int num)
{
    // Choosing synchronisation enables the host box even without a link; the table is written only
    // when a link exists.
    if (num == 1)
        ui->comboBox->setEnabled(true);
    if (!hasLink())
        return;
    AllData::Lock lock;
    // Any id other than 0 stores 1.
    AllData::deviceTable.linkGroups[currentGroup].mode = num == 0 ? 0 : 1;
}

// ---- Members ----------------------------------------------------------------

void LinkView::on_toolButton_left_clicked()
{
    QListWidgetItem *row = ui->listWidget_Available->currentItem();
    if (!hasLink() || !row)
        return;
    const QString name = deviceKey(row);
    // The device leaves the unlinked and available lists and joins the in-link list before the
    // member list is rebuilt.
    AllData::unlinkedDevices.removeAll(name);
    delete ui->listWidget_Available->takeItem(ui->listWidget_Available->row(row));
    ui->listWidget_InLink->addItem(deviceItem(name));

    QList<int> members;
    // Members are rebuilt from the whole in-link list. Every listed row gets address currentGroup
    // + 1, and names not found in deviceList are left out.
    for (int k = 0; k < ui->listWidget_InLink->count(); ++k) {
        const int slot = listedSlot(deviceKey(ui->listWidget_InLink->item(k)));
        if (slot < 0)
            continue;
        setLinkAddress(slot, currentGroup + 1);
        members.append(slot);
    }
    {
        AllData::Lock lock;
        AllData::deviceTable.linkGroups[currentGroup].members = members;
    }
    emit sigAddMulticast(MainRack, linkName(currentGroup), name);
    fillHostList(currentGroup);
    // Only the device just added is sent its address, by its slot in deviceIndexes (0 when
    // unknown).
    sendSignal(Ctl::LinkAddress, deviceIndexes.value(name, 0), 1);
}

void LinkView::on_toolButton_right_clicked()
{
    QListWidgetItem *row = ui->listWidget_InLink->currentItem();
    if (!hasLink() || !row)
        return;
    const QString name = deviceKey(row);
    AllData::unlinkedDevices.append(name);
    // The slot is looked up before the row is deleted; setLinkAddress ignores -1 for a device no
    // longer listed.
    const int slot = listedSlot(name);
    setLinkAddress(slot, 0);
    delete ui->listWidget_InLink->takeItem(ui->listWidget_InLink->row(row));
    refreshAvailable();

    QList<int> members;
    for (int k = 0; k < ui->listWidget_InLink->count(); ++k) {
        const int member = listedSlot(deviceKey(ui->listWidget_InLink->item(k)));
        if (member >= 0)
            members.append(member);
    }
    {
        AllData::Lock lock;
        LinkGroup &group = AllData::deviceTable.linkGroups[currentGroup];
        group.members = members;
        // A host that left no longer speaks for the link.
        if (slot >= 0 && group.host == slot)
            group.host = 0;
    }
    // The message is sent only for a listed device.
    if (slot >= 0)
        sendSignal(Ctl::LinkAddress, slot, 2);
    emit sigAddMulticast(linkName(currentGroup), MainRack, name);
    fillHostList(currentGroup);
}

// ---- Renaming a link ------------------------------------------------------

void LinkView::OnListWidgetDoubleClicked(QListWidgetItem *item)
{
    QScopedValueRollback<bool> guard(refreshing, true);
    if (!item)
        return;
    // Making the row editable raises itemChanged; refreshing keeps that from being treated as a
    // rename.
    item->setFlags(Qt::ItemIsEditable | Qt::ItemIsEnabled);
    if (const QListWidgetItem *current = ui->listWidget->currentItem())
        oldLinkName = current->text();
}

bool LinkView::isAcceptedLinkName(const QListWidgetItem *item, const QString &text) const
{
    // A link named "Main Rack" would take the main group's place in the rack.
    if (text == MainRack)
        return false;
    // The text is compared with every other row's shown text, so a row may keep its own name.
    for (int row = 0; row < ui->listWidget->count(); ++row) {
        const QListWidgetItem *other = ui->listWidget->item(row);
        if (other != item && other->text() == text)
            return false;
    }
    return true;
}

void LinkView::on_listWidget_itemChanged(QListWidgetItem *item)
{
    if (!item)
        return;
    const QString text = item->text();
    const QString committed = item->data(CommittedNameRole).toString();
    // A refused name is reverted to the committed one. That setText raises itemChanged again,
    // which finds the text equal to the committed name and stops.
    if (!isAcceptedLinkName(item, text)) {
        item->setText(committed);
        return;
    }
    // Storing the name also raises itemChanged. That nested call sees the text equal to the stored
    // name and returns before emitting.
    item->setData(CommittedNameRole, text);
    // The shown group is refreshed from the current row, which need not be the edited row.
    const int row = ui->listWidget->currentRow();
    if (row >= 0 && DeviceTable::validGroup(row)) {
        currentGroup = row;
        showGroup(row);
    }
    // Changes raised while refreshing (flags, background) and unchanged names emit nothing.
    if (refreshing || text == committed)
        return;
    // Example: renaming "Link 2" to "Amps" moves number 2 to the key "Amps", so deleting that link
    // frees 2 again.
    if (linkNumbers.contains(committed))
        linkNumbers.insert(text, linkNumbers.take(committed));
    // The rack group carries the name accepted last (oldLinkName is stale
    // when an edit was opened without a double click).
    emit RacknameChange(committed, text);
}

// ---- OK ---------------------------------------------------------------------

QString LinkView::hostText() const
{
    const int index = ui->comboBox->currentIndex();
    const QString typed = ui->comboBox->currentText();
    // If the typed text still equals the chosen item's text, the item's full zero-padded name is
    // returned; any other typed text is used as it is.
    if (index >= 0 && ui->comboBox->itemText(index) == typed)
        return ui->comboBox->itemData(index).toString();
    return typed;
}

void LinkView::on_pushButton_clicked()
{
    // Without a link, OK only closes the window.
    if (!hasLink()) {
        close();
        return;
    }
    const int g = currentGroup;
    const QString link = linkName(g);
    const QString host = hostText();
    int mode;
    {
        AllData::Lock lock;
        mode = AllData::deviceTable.linkGroups[g].mode;
    }
    // Only a listed member of this link can be its host; otherwise nothing
    // is changed or sent and the window stays open.
    const int hostIndex = mode == 0 ? -1 : listedSlot(host);
    if (mode != 0 && (hostIndex < 0 || !groupMembers(g).contains(hostIndex))) {
        qCDebug(lcRack) << "OK: host" << host << "is no member of" << link;
        return;
    }

    // In both modes the current device's loaded flag is cleared, and while connected Connect is
    // sent before the multicast change.
    const int current = AllData::currentDevice;
    if (DeviceTable::validSlot(current))
        AllData::deviceTable[current].dataLoaded = 0;
    if (AllData::connected)
        sendSignal(Ctl::Connect, 0, 0);
    // An asynchronous link needs no host read: the rack is updated and the window closes at once,
    // with host set to whatever the combo box shows.
    if (mode == 0) {
        emit sigMainMulticast(link, host);
        close();
        return;
    }

    {
        AllData::Lock lock;
        AllData::deviceTable.linkGroups[g].host = hostIndex;
    }
    // For a synchronised link, the host is stored and Levels is sent. After
    // m_timing.levelStopPauseMs the host's device block is requested, and after a further
    // m_timing.hostReadPauseMs finishSynchronisation runs.
    sendSignal(Ctl::Levels, 0, 0);
    // The protocol thread works through the queued messages meanwhile; the
    // window takes no input until the link block is asked for.
    setEnabled(false);
    // this is the context object of both timers, so neither lambda runs once the window has been
    // destroyed.
    QTimer::singleShot(m_timing.levelStopPauseMs, this, [this, link, host, hostIndex] {
        sendSignal(Ctl::Block, hostIndex, BlockKind::ReadDevice);
        QTimer::singleShot(m_timing.hostReadPauseMs, this,
                           [this, link, host, hostIndex] { finishSynchronisation(link, host, hostIndex); });
    });
}

void LinkView::finishSynchronisation(const QString &link, const QString &host, int hostIndex)
{
    // The rack is told first, then the link group block is requested from the host, and only then
    // is input allowed again.
    emit sigMainMulticast(link, host);
    sendSignal(Ctl::Block, hostIndex, BlockKind::LinkGroupBlock);
    setEnabled(true);
    close();
}

// ---- Devices ----------------------------------------------------------------

void LinkView::addAvailableDevice(int devIndex, QString name)
{
    // A new name joins the unlinked list, and also the available list while a link exists. A known
    // name only has its slot updated.
    if (!deviceIndexes.contains(name)) {
        AllData::unlinkedDevices.append(name);
        if (ui->listWidget->count() > 0)
            ui->listWidget_Available->addItem(deviceItem(name));
    }
    deviceIndexes.insert(name, devIndex);
}

void LinkView::DelLinkDev(QString name)
{
    deviceIndexes.remove(name);
    AllData::unlinkedDevices.removeAll(name);
    // The loop runs backwards so that takeItem does not shift rows still to be checked.
    for (int row = ui->listWidget_InLink->count() - 1; row >= 0; --row) {
        if (deviceKey(ui->listWidget_InLink->item(row)) == name)
            delete ui->listWidget_InLink->takeItem(row);
    }
    // Combo entries are matched by the full name held in item data.
    for (int k = ui->comboBox->count() - 1; k >= 0; --k) {
        if (ui->comboBox->itemData(k).toString() == name)
            ui->comboBox->removeItem(k);
    }
    // With no host left to choose, OK is disabled.
    if (hasLink() && ui->comboBox->count() == 0)
        setOkEnabled(false);
    refreshAvailable();
}

void LinkView::changeDeviceName(QString newName, int devIndex, QString oldName)
{
    // Nothing happens before any device has been added.
    if (deviceIndexes.isEmpty())
        return;
    deviceIndexes.remove(oldName);
    // The new name joins the unlinked list only if the old one was on it, and it goes to the end.
    if (AllData::unlinkedDevices.removeAll(oldName) > 0)
        AllData::unlinkedDevices.append(newName);
    deviceIndexes.insert(newName, devIndex);
    const int current = AllData::currentDevice;
    if (!DeviceTable::validSlot(current))
        return;
    // linkAddress 0 (no link) gives -1, which is not a valid group. Only a device in a link
    // refreshes that link's member list with the new name.
    const int g = AllData::deviceTable[current].linkAddress - 1;
    if (DeviceTable::validGroup(g))
        showMembers(g);
}

void LinkView::onMessageHandle(QString send, MessageCtl msg)
{
    // Messages are accepted and ignored.
    Q_UNUSED(send)
    Q_UNUSED(msg)
}

void LinkView::onCurrentIndex(QModelIndex index)
{
    // Logs role Qt::UserRole + 1, the role in which DTreeView keeps item IDs.
    qCDebug(lcRack) << "link manager index" << index.data(Qt::UserRole + 1);
}
