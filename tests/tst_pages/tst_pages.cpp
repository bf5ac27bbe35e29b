/*
 * Qt Test cases drive the rack view, link manager, toolbar page and preset dialog through their
 * child widgets and public slots. They check the effect on the shared AllData statics and on the
 * signals each page emits. Each test builds its widgets fresh on the stack, and init resets the
 * current device, connection flag, online map, device list and connected device beforehand. A
 * device row is announced by placing its SendType in AllData::deviceList and then calling
 * onAddDev, in that order. Signals are observed with QSignalSpy, or with lambdas when the order
 * between two signals matters.
 */
#include <QtTest>

#include <QApplication>
#include <QDesktopWidget>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>

#include "alldata.h"
#include "dtreeview.h"
#include "function.h"
#include "linkview.h"
#include "load_save.h"
#include "password.h"
#include "rackview.h"
#include "testsupport.h"

namespace {
// Builds a serial-port SendType whose 12-byte devId is the id character repeated, so different ids
// give distinct devIds; for example device(2, 'b') has name "Dev2" and devIndex 2.
SendType device(int devIndex, char id)
{
    SendType type;
    type.portType = QStringLiteral("SERIAL_PORT");
    type.address = QStringLiteral("/dev/pts/9");
    type.devId = QByteArray(12, id);
    type.devIndex = devIndex;
    type.name = QStringLiteral("Dev%1").arg(devIndex);
    return type;
}

// Returns the row-th child of the first top-level item, the group added first, which is "Main
// Rack" in every test. item(0) must exist, so a group is added before this is called. A missing
// row yields null, which clearAndRefusedDelete uses to see that a row was deleted.
QStandardItem *deviceRow(RackView &rack, int row)
{
    auto *tree = rack.findChild<DTreeView *>("treeView");
    return tree->treeModel()->item(0)->child(row);
}
} // namespace

// The rack, link manager, toolbar page and preset dialog: what the main
// window and the protocol controller rely on.
class TestPages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void scanAsksForSerialDetection();
    void announcedDeviceShowsItsState();
    void clickOnDeviceRowConnectsIt();
    void clickOnGroupRowDoesNothing();
    void clearAndRefusedDelete();
    void linkManagerBookkeeping();
    void toolbarButtons();
    void presetListFromTheCurrentDevice();

private:
    // Created in init and deleted in cleanup, so each test gets its own TempWorkDir.
    TempWorkDir *work = nullptr;
};

void TestPages::init()
{
    work = new TempWorkDir;
    // Reset before every test because the pages read and write these statics directly.
    AllData::currentDevice = 0;
    AllData::connected = false;
    AllData::deviceOnline.fill(1);
    // The scoped lock guards deviceList and connectedDevice until init returns.
    AllData::Lock lock;
    AllData::deviceList.clear();
    AllData::connectedDevice = SendType();
}

void TestPages::cleanup()
{
    delete work;
    work = nullptr;
}

void TestPages::scanAsksForSerialDetection()
{
    RackView rack;
    QStringList order;
    // Both lambdas append to one list, so the check sees the order and the argument: the scan
    // button must ask for a "COM" connection before it asks for a scan.
    connect(&rack, &RackView::sigConnect, this, [&](QString what) { order << QStringLiteral("connect ") + what; });
    connect(&rack, &RackView::sigScan, this, [&] { order << QStringLiteral("scan"); });
    QSignalSpy links(&rack, &RackView::sigLinkView);
    rack.findChild<QPushButton *>("pushButton")->click();
    QCOMPARE(order, QStringList({"connect COM", "scan"}));
    QVERIFY(rack.findChild<QPushButton *>("pushButton_Clear")->isHidden());
    rack.findChild<QPushButton *>("pushButton_2")->click();
    QCOMPARE(links.count(), 1);
    // No translator is installed here, so translateUI must keep the English caption.
    rack.translateUI();
    QCOMPARE(rack.findChild<QPushButton *>("pushButton_2")->text(), QStringLiteral("Links"));
}

void TestPages::announcedDeviceShowsItsState()
{
    RackView rack;
    rack.addGroup(QStringLiteral("Main Rack"));
    const SendType type = device(2, 'b');
    {
        AllData::Lock lock;
        // Listed in deviceList before the announcement, the order every test here uses.
        AllData::deviceList = {type};
    }
    rack.onAddDev(QStringLiteral("Main Rack"), type);
    QStandardItem *row = deviceRow(rack, 0);
    QVERIFY(row);
    STR_TREE_VIEW_INFO info = DTreeView::record(row->index());
    QCOMPARE(info.devIndex, 2);
    QCOMPARE(info.state, 1);
    QCOMPARE(info.name, QStringLiteral("Dev2"));
    QCOMPARE(info.address, QStringLiteral("/dev/pts/9"));
    // The painter picks the status image by state; no item carries an icon.
    QCOMPARE(info.icon, QString());
    QCOMPARE(info.title, QStringLiteral("Device 1"));
    QCOMPARE(info.color, QColor(100, 100, 100));
    QVERIFY(QMetaType::type("STR_TREE_VIEW_INFO") != QMetaType::UnknownType);

    // setDeviceState is keyed by devIndex, not by row position: 2 finds the row announced with
    // index 2.
    rack.setDeviceState(2, 2);
    QCOMPARE(DTreeView::record(row->index()).state, 2);
    rack.setDeviceState(2, 0);
    QCOMPARE(DTreeView::record(row->index()).state, 0);
    // A slot that is not listed changes nothing.
    rack.setDeviceState(7, 2);
    rack.setDeviceState(-3, 2);
    QCOMPARE(DTreeView::record(row->index()).state, 0);

    // A reported name is the row's title; the announced name stays the key.
    {
        AllData::Lock lock;
        // deviceTable is indexed by devIndex, so entry 2 belongs to the announced row.
        AllData::deviceTable[2].deviceName = QStringLiteral("Stage left");
    }
    rack.changeListName_get(2);
    QCOMPARE(DTreeView::record(row->index()).title, QStringLiteral("Stage left"));
    QCOMPARE(DTreeView::record(row->index()).name, QStringLiteral("Dev2"));
    // Out-of-range indices are only called, not checked: the row must survive them unchanged.
    rack.changeListName_get(-1);
    rack.changeListName_get(60);

    // Every announced device goes under "Main Rack", whatever group it is
    // announced for.
    auto *tree = rack.findChild<DTreeView *>("treeView");
    // The link group becomes top-level item 1, which must stay empty below.
    rack.addLinkGroup(QStringLiteral("Link 1"), 0);
    rack.onAddDev(QStringLiteral("Link 1"), device(3, 'c'));
    rack.onAddDev(QStringLiteral("Rack 9"), device(4, 'd'));
    // Three rows: Dev2, then the devices announced for "Link 1" and "Rack 9", appended in call
    // order.
    QCOMPARE(tree->treeModel()->item(0)->rowCount(), 3);
    QCOMPARE(tree->treeModel()->item(1)->rowCount(), 0);
    QCOMPARE(DTreeView::record(tree->treeModel()->item(0)->child(1)->index()).devIndex, 3);
    QCOMPARE(DTreeView::record(tree->treeModel()->item(0)->child(2)->index()).devIndex, 4);
}

void TestPages::clickOnDeviceRowConnectsIt()
{
    RackView rack;
    rack.addGroup(QStringLiteral("Main Rack"));
    const SendType first = device(1, 'a');
    const SendType second = device(3, 'c');
    {
        AllData::Lock lock;
        AllData::deviceList = {first, second};
    }
    rack.onAddDev(QStringLiteral("Main Rack"), first);
    rack.onAddDev(QStringLiteral("Main Rack"), second);
    auto *tree = rack.findChild<DTreeView *>("treeView");
    QSignalSpy sent(&rack, &RackView::sigDataChange);

    // Row 1 is the second announced device, devIndex 3. Merely making it current already updates
    // selectedDevice, before any click.
    const QModelIndex index = deviceRow(rack, 1)->index();
    tree->setCurrentIndex(index);
    {
        AllData::Lock lock;
        QCOMPARE(AllData::selectedDevice.devId, second.devId);
    }
    // After the click, currentDevice and connectedDevice come from the clicked row, and exactly
    // one SEND_UI message carrying that row's devIndex is emitted.
    emit tree->clicked(index);
    QCOMPARE(int(AllData::currentDevice), 3);
    {
        AllData::Lock lock;
        QCOMPARE(AllData::connectedDevice.devId, second.devId);
        QCOMPARE(AllData::connectedDevice.devIndex, 3);
    }
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(0).toString(), QStringLiteral("SEND_UI"));
    const MessageCtl msg = sent.at(0).at(1).value<MessageCtl>();
    QCOMPARE(int(msg.CTL), 107);
    QCOMPARE(msg.refer, 1);
    QCOMPARE(msg.devIndex, 3);
    QCOMPARE(typeNumToChannel(msg.chType), 0);
}

void TestPages::clickOnGroupRowDoesNothing()
{
    RackView rack;
    rack.addGroup(QStringLiteral("Main Rack"));
    auto *tree = rack.findChild<DTreeView *>("treeView");
    QSignalSpy sent(&rack, &RackView::sigDataChange);
    // Index (0, 0) is the group row itself, with no device record. Clicking it must send nothing
    // and leave currentDevice at the 0 set by init.
    const QModelIndex group = tree->treeModel()->index(0, 0);
    tree->setCurrentIndex(group);
    emit tree->clicked(group);
    QCOMPARE(sent.count(), 0);
    QCOMPARE(int(AllData::currentDevice), 0);
}

void TestPages::clearAndRefusedDelete()
{
    RackView rack;
    rack.addGroup(QStringLiteral("Main Rack"));
    QSignalSpy tips(&rack, &RackView::sigSetTooltip);
    QSignalSpy cleared(&rack, &RackView::clearRackView);
    // Called through the meta-object by slot name. With no devices scanned it only posts the
    // tooltip and does not emit clearRackView.
    QMetaObject::invokeMethod(&rack, "on_pushButton_Clear_clicked");
    QCOMPARE(tips.count(), 1);
    QCOMPARE(tips.at(0).at(0).toString(), QStringLiteral("Please Scan"));
    QCOMPARE(cleared.count(), 0);

    const SendType type = device(0, 'z');
    {
        AllData::Lock lock;
        AllData::deviceList = {type};
    }
    rack.onAddDev(QStringLiteral("Main Rack"), type);
    // Refused while the session is open with the row's device.
    AllData::connected = true;
    {
        AllData::Lock lock;
        AllData::connectedDevice = type;
    }
    auto *tree = rack.findChild<DTreeView *>("treeView");
    tree->setCurrentIndex(deviceRow(rack, 0)->index());
    QSignalSpy removed(&rack, &RackView::DelLinkDev);
    // With connected true and the current row's device equal to connectedDevice, deletion is
    // refused with a tooltip and no DelLinkDev.
    rack.onDelDev();
    QCOMPARE(tips.last().at(0).toString(), QStringLiteral("Please disconnect device firstly"));
    QCOMPARE(removed.count(), 0);

    AllData::connected = false;
    QSignalSpy sent(&rack, &RackView::sigDataChange);
    // After the disconnect the same call removes the row, emits DelLinkDev with the device name
    // and sends a message. The spy was made after the refusal, so sent.at(0) belongs to this
    // deletion.
    rack.onDelDev();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toString(), QStringLiteral("Dev0"));
    QCOMPARE(int(sent.at(0).at(1).value<MessageCtl>().CTL), 97);
    QVERIFY(!deviceRow(rack, 0));
}

void TestPages::linkManagerBookkeeping()
{
    {
        AllData::Lock lock;
        // Categories and link modes are set so clearLinkProperties can be seen resetting them.
        // Entry 100 goes back to 0 while entry 0 keeps its 1.
        AllData::deviceTable.linkGroups[5].categories = QByteArray("\x01\x02", 2);
    }
    AllData::linkGroupMode[100] = 1;
    AllData::linkGroupMode[0] = 1;
    LinkView::clearLinkProperties();
    QVERIFY(AllData::deviceTable.linkGroups[5].categories.isEmpty());
    QCOMPARE(AllData::linkGroupMode[100], 0);
    QCOMPARE(AllData::linkGroupMode[0], 1);
    // Restored by hand, since init does not reset linkGroupMode.
    AllData::linkGroupMode[0] = 0;

    LinkView links;
    links.addAvailableDevice(4, QStringLiteral("Dev4"));
    links.addAvailableDevice(5, QStringLiteral("Dev5"));
    // Set to match the two added devices, so the checks show that DelLinkDev removes the name from
    // the page's map, from the shared list and from the list widget.
    AllData::unlinkedDevices = QStringList({QStringLiteral("Dev4"), QStringLiteral("Dev5")});
    links.DelLinkDev(QStringLiteral("Dev4"));
    QCOMPARE(links.availableDevices().keys(), QStringList({"Dev5"}));
    QCOMPARE(AllData::unlinkedDevices, QStringList({"Dev5"}));
    QCOMPARE(links.findChild<QListWidget *>("listWidget_device")->count(), 1);
    links.selectFirstLink();
    // Cleared by hand, since init does not reset this static.
    AllData::unlinkedDevices.clear();
}

void TestPages::toolbarButtons()
{
    Function toolbar;
    QSignalSpy tips(&toolbar, &Function::sigSetTooltip);
    // With no connection, the save button only posts a tooltip and leaves the preset dialog
    // hidden.
    toolbar.findChild<QPushButton *>("pushButton_save")->click();
    QCOMPARE(tips.count(), 1);
    QCOMPARE(tips.at(0).at(0).toString(), QStringLiteral("Please connect."));
    QVERIFY(!toolbar.presets()->isVisible());

    toolbar.findChild<QPushButton *>("pushButton_Lock")->click();
    Password *password = toolbar.password();
    QVERIFY(password->isVisible());
    // The password dialog is centred on the whole desktop geometry. For a 1920x1080 desktop and
    // the 451x466 dialog, it sits at (734, 307), with integer division dropping the half pixel.
    const QRect desktop = QApplication::desktop()->geometry();
    QCOMPARE(password->pos(), QPoint((desktop.width() - password->width()) / 2,
                                     (desktop.height() - password->height()) / 2));
    password->hide();

    QSignalSpy lock(&toolbar, &Function::sigKeyState);
    // Emitting sigKeyState(true) from the dialog runs the toolbar's lock handling. The toolbar
    // re-emits the signal once and disables its buttons, except Lock, which stays enabled so the
    // lock can be lifted.
    emit password->sigKeyState(true);
    QCOMPARE(lock.count(), 1);
    QVERIFY(!toolbar.findChild<QPushButton *>("pushButton_localS")->isEnabled());
    // The archive import rewrites the presets: locked with the others.
    QVERIFY(!toolbar.findChild<QPushButton *>("pushButton_doc")->isEnabled());
    QVERIFY(toolbar.findChild<QPushButton *>("pushButton_Lock")->isEnabled());
    emit password->sigKeyState(false);
    QVERIFY(toolbar.findChild<QPushButton *>("pushButton_localS")->isEnabled());
    QVERIFY(toolbar.findChild<QPushButton *>("pushButton_doc")->isEnabled());

    toolbar.translateUI();
    QCOMPARE(toolbar.findChild<QPushButton *>("pushButton_doc")->text(), QStringLiteral("Imp.the bf"));
}

void TestPages::presetListFromTheCurrentDevice()
{
    // The preset list reads deviceTable at currentDevice, so device 4 is filled before the dialog
    // is built and init runs.
    AllData::currentDevice = 4;
    DeviceRecord &record = AllData::deviceTable[4];
    record.presetNames[0] = QStringLiteral("Talk");
    record.presetNames[2] = QStringLiteral("Band");
    // currentPreset counts from 1: a value of 3 selects list row 2, which gets the icon, while row
    // 0 gets none.
    record.currentPreset = 3;
    QWidget owner;
    Load_Save presets(&owner);
    presets.init();
    auto *list = presets.findChild<QListWidget *>("listWidget");
    // Eight rows, numbered from 1. An unnamed slot shows only its number and colon, so row 7 reads
    // "8:".
    QCOMPARE(list->count(), 8);
    QCOMPARE(list->item(0)->text(), QStringLiteral("1:Talk"));
    QCOMPARE(list->item(7)->text(), QStringLiteral("8:"));
    QVERIFY(!list->item(2)->icon().isNull());
    QVERIFY(list->item(0)->icon().isNull());
    QCOMPARE(list->currentRow(), 2);
    QVERIFY(!presets.isVisible());
    // Reset by hand, since init does not reset deviceTable.
    AllData::deviceTable[4] = DeviceRecord();
}

QTEST_MAIN(TestPages)
#include "tst_pages.moc"
