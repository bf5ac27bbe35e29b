// The rack end to end: the program's objects as the composition root builds
// them, the real send queue, communication manager and serial transport on
// a pseudo-terminal, against simulated devices.

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

#include "alldata.h"
#include "cbridge.h"
#include "communicationexecute.h"
#include "controltiming.h"
#include "docprogressbar.h"
#include "dtreeview.h"
#include "hlsenddatahandle.h"
#include "mainwindow.h"
#include "rackrows.h"
#include "rackview.h"
#include "setdevname.h"
#include "simdevice.h"
#include "startup.h"
#include "testsupport.h"
#include "treedelegate.h"

namespace {

constexpr int NameAt = 323;   // the device name in the simulator's read-all block
constexpr int NameSize = 10;

enum class Light { Red, Yellow, Green, Other };

Light lightOf(QRgb pixel)
{
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    if (r > 150 && g > 150 && b < 110)
        return Light::Yellow;
    if (r > 150 && g < 110)
        return Light::Red;
    if (g > 120 && r < 110)
        return Light::Green;
    return Light::Other;
}

void resetRack()
{
    {
        AllData::Lock lock;
        AllData::deviceList.clear();
        AllData::connectedDevice = SendType();
        AllData::selectedDevice = SendType();
        for (LinkGroup &group : AllData::deviceTable.linkGroups)
            group = LinkGroup();
        for (int slot = 0; slot < DeviceLimits::DeviceSlots; ++slot)
            AllData::deviceTable[slot] = DeviceRecord();
    }
    AllData::connected = false;
    AllData::currentDevice = 0;
    AllData::syncDevice = 0;
    AllData::serialFound = 0;
    AllData::treeIds.clear();
    AllData::freeTreeIds.clear();
    AllData::treeNames.clear();
    AllData::deviceItemIds.clear();
    AllData::unlinkedDevices.clear();
}

} // namespace

class TestRackEndToEnd : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempWorkDir> work;
    std::unique_ptr<SimDevice> sim;
    std::unique_ptr<CBridge> bridge;
    RackView *rack = nullptr;
    DTreeView *tree = nullptr;

    // The simulator with `devices` devices, the program scanned until each
    // has a row. Ports in `morePorts` are listed after the simulator's.
    void start(int devices, const ControlTiming &timing = ControlTiming(), const QString &morePorts = QString())
    {
        sim = std::make_unique<SimDevice>();
        QVERIFY(sim->start({"--devices", QString::number(devices)}));
        const QString ports = morePorts.isEmpty() ? sim->portName() : sim->portName() + ':' + morePorts;
        qputenv("VELORANE_SERIAL_PORTS", ports.toLocal8Bit());
        bridge = std::make_unique<CBridge>(timing);
        rack = bridge->window()->findChild<RackView *>(QStringLiteral("widget_list"));
        tree = rack->findChild<DTreeView *>(QStringLiteral("treeView"));
        rack->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(tree->treeModel()->item(0)->rowCount(), devices, 20000);
        for (int k = 0; k < devices; ++k)
            QTRY_VERIFY_WITH_TIMEOUT(!deviceName(slotOf(k)).isEmpty(), 10000);
    }

    // The slot the program gave the k-th simulated device.
    static int slotOf(int k)
    {
        SendType entry;
        return AllData::findDevice(SimDevice::deviceId(k), &entry) ? entry.devIndex : -1;
    }
    static QString deviceName(int slot)
    {
        if (!DeviceTable::validSlot(slot))
            return QString();
        AllData::Lock lock;
        return AllData::deviceTable[slot].deviceName;
    }
    QModelIndex rowOf(int slot) const { return rackRowOf(tree, slot); }
    STR_TREE_VIEW_INFO record(int slot) const { return DTreeView::record(rowOf(slot)); }

    // The entry of the device row's context menu, run on that row.
    bool menu(int slot, const QString &entry)
    {
        tree->setCurrentIndex(rowOf(slot));
        std::unique_ptr<QMenu> m(rack->treeMenu(rowOf(slot)));
        for (QAction *action : m ? m->actions() : QList<QAction *>()) {
            if (action->text() == entry) {
                action->trigger();
                return true;
            }
        }
        return false;
    }
    void connectTo(int slot)
    {
        QVERIFY(menu(slot, QStringLiteral("Connect")));
        QTRY_COMPARE_WITH_TIMEOUT(int(AllData::deviceTable[slot].dataLoaded), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(record(slot).state, 2, 10000);
        QVERIFY(AllData::connected);
    }
    // The status light the painter drew on the device's row.
    Light lightOn(int slot) const
    {
        const QImage image = tree->viewport()->grab().toImage();
        const QRect row = tree->visualRect(rowOf(slot));
        const int right = tree->viewport()->width() - 1;
        const QPoint middle(right - 25 + 12, row.top() + 7 + 12);
        return lightOf(image.pixel(middle));
    }

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("velorane.*.debug=false"));
    }
    void init()
    {
        work = std::make_unique<TempWorkDir>();
        QDir().mkpath(QStringLiteral("translations"));
        resetRack();
    }
    void cleanup()
    {
        bridge.reset();
        // Nothing of this test stays queued or open for the next one.
        QMetaObject::invokeMethod(CommunicationExecute::getInstance(), "Close", Qt::BlockingQueuedConnection);
        sim.reset();
        resetRack();
        qunsetenv("VELORANE_SERIAL_PORTS");
        work.reset();
    }
    void cleanupTestCase()
    {
        Startup::stopWorkers();
    }

    void threeDevicesShowTheirStates();
    void renameToThreeChineseCharacters();
    void synchronisationCopiesTheHostsPresets();
    void devicesThatAnswerAfterALostLineAreFound_data();
    void devicesThatAnswerAfterALostLineAreFound();
    void deviceFoundOnAnotherLineShowsThatPort();
};

// Three rows under "Main Rack", yellow; connecting one turns it green and the
// one connected before yellow again; a device that stops answering turns red.
void TestRackEndToEnd::threeDevicesShowTheirStates()
{
    start(3);
    for (int k = 0; k < 3; ++k) {
        const int slot = slotOf(k);
        QCOMPARE(slot, k + 1);
        const STR_TREE_VIEW_INFO row = record(slot);
        QCOMPARE(rowOf(slot).parent(), tree->treeModel()->index(0, 0));
        QCOMPARE(row.ID, k + 1);
        QCOMPARE(row.name, QStringLiteral("Dev%1").arg(slot));
        QCOMPARE(row.address, sim->portName());
        QCOMPARE(row.state, 1);
        QCOMPARE(row.color, QColor(100, 100, 100));
        QCOMPARE(lightOn(slot), Light::Yellow);
    }

    connectTo(1);
    QCOMPARE(lightOn(1), Light::Green);
    // The full read named the row after the device, without its padding.
    QCOMPARE(TreeRowLayout::shownName(record(1).title), QStringLiteral("SIM1"));
    connectTo(2);
    QCOMPARE(record(1).state, 1);
    QCOMPARE(lightOn(1), Light::Yellow);
    QCOMPARE(lightOn(2), Light::Green);

    // The third device is unplugged; a rename to it goes unanswered.
    QVERIFY(sim->command(QStringLiteral("absent 2 on")));
    QVERIFY(menu(3, QStringLiteral("Change device name")));
    auto *dialog = topLevel<SetDevName>(QStringLiteral("SetDevName"));
    dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("Far"));
    dialog->findChild<QPushButton *>(QStringLiteral("pushButton_OK"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(record(3).state, 0, 15000);
    QCOMPARE(lightOn(3), Light::Red);
    QCOMPARE(lightOn(2), Light::Green);
    QCOMPARE(lightOn(1), Light::Yellow);
    QCOMPARE(record(2).state, 2);
}

// The device keeps 9 UTF-8 bytes and a zero; a reconnect reads the name back.
// A name of four Chinese characters is refused and changes nothing.
void TestRackEndToEnd::renameToThreeChineseCharacters()
{
    start(1);
    connectTo(1);
    const QByteArray before = sim->state(0).mid(NameAt, NameSize);
    QVERIFY(menu(1, QStringLiteral("Change device name")));
    auto *dialog = topLevel<SetDevName>(QStringLiteral("SetDevName"));
    auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("pushButton_OK"));
    field->setText(QString::fromUtf8("舞台左边"));
    ok->click();
    QVERIFY(dialog->isVisible());
    dialog->findChild<QMessageBox *>(QStringLiteral("msgBox"))->hide();
    QTest::qWait(300);
    QCOMPARE(sim->state(0).mid(NameAt, NameSize), before);
    QCOMPARE(TreeRowLayout::shownName(record(1).title), QStringLiteral("SIM1"));

    sim->clearReceived();
    field->setText(QString::fromUtf8("舞台左"));
    ok->click();
    const QByteArray stored = QByteArray("\xe8\x88\x9e\xe5\x8f\xb0\xe5\xb7\xa6\x00", NameSize);
    QTRY_COMPARE_WITH_TIMEOUT(sim->state(0).mid(NameAt, NameSize), stored, 10000);
    QCOMPARE(sim->withCommand(Wire::DeviceName).size(), 1);
    QCOMPARE(sim->withCommand(Wire::DeviceName).first().payload().mid(12), QByteArray("\xfb\x01", 2) + stored);
    QCOMPARE(record(1).title, QString::fromUtf8("舞台左"));

    // Forget the name here, disconnect and connect again: it comes back from
    // the device.
    QVERIFY(menu(1, QStringLiteral("Disconnect")));
    QTRY_VERIFY_WITH_TIMEOUT(!AllData::connected, 10000);
    {
        AllData::Lock lock;
        AllData::deviceTable[1].deviceName.clear();
    }
    connectTo(1);
    QTRY_COMPARE_WITH_TIMEOUT(TreeRowLayout::shownName(deviceName(1)), QString::fromUtf8("舞台左"), 10000);
    QTRY_COMPARE(TreeRowLayout::shownName(record(1).title), QString::fromUtf8("舞台左"));
}

// "synchronous" on Dev2, linked to the host Dev1, at the real 600 ms per
// step: Dev2 ends with Dev1's stored presets, coefficient sets and names.
void TestRackEndToEnd::synchronisationCopiesTheHostsPresets()
{
    start(2);
    connectTo(1);
    // Archive markers inside the data must not cut a record.
    QVERIFY(sim->command(QStringLiteral("slotput 0 5 out1 16 f2f3fe050100")));
    QVERIFY(sim->command(QStringLiteral("slotput 0 2 block 40 f2f30102")));
    const auto stores = [this](int device) {
        QByteArray out = sim->state(device).mid(340, 160);
        for (const SimSlot &slot : sim->presetSlots(device))
            out += slot.name + slot.block + slot.coefficients[0] + '|' + slot.coefficients[1] + '|';
        return out;
    };
    const QByteArray host = stores(0);
    QVERIFY(stores(1) != host);
    {
        AllData::Lock lock;
        AllData::deviceTable.linkGroups[0].members = {1, 2};
        AllData::deviceTable.linkGroups[0].host = 1;
    }
    AllData::unlinkedDevices.removeAll(QStringLiteral("Dev1"));
    AllData::unlinkedDevices.removeAll(QStringLiteral("Dev2"));

    sim->clearReceived();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(menu(2, QStringLiteral("synchronous")));
    auto *progress = topLevel<DocProgressbar>(QStringLiteral("syncProgress"));
    QVERIFY(progress->isVisible());
    QCOMPARE(int(AllData::syncDevice), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!progress->isVisible(), 30000);
    QVERIFY2(clock.elapsed() >= 14400, qPrintable(QString::number(clock.elapsed())));
    QTRY_COMPARE_WITH_TIMEOUT(stores(1), host, 15000);
    QCOMPARE(stores(0), host);

    // Every read went to the host, each record to the member.
    QList<SimFrame> reads;
    int records = 0;
    for (const SimFrame &f : sim->requests()) {
        if (f.payload().mid(12, 3) == QByteArray::fromHex("fff2f3"))
            reads << f;
        if (f.payload().mid(12, 2) == QByteArray::fromHex("f2f3")) {
            QCOMPARE(f.address(), SimDevice::deviceId(1));
            ++records;
        }
    }
    QCOMPARE(reads.size(), 25);
    for (const SimFrame &f : qAsConst(reads))
        QCOMPARE(f.address(), SimDevice::deviceId(0));
    QCOMPARE(reads.last().payload().mid(12), QByteArray::fromHex("fff2f3da0108"));
    QCOMPARE(records, 25);
    // The session is opened again at the end.
    QTRY_VERIFY_WITH_TIMEOUT(!sim->withCommand(Wire::Connect).isEmpty(), 5000);
    QCOMPARE(sim->withCommand(Wire::Connect).last().payload().mid(12), QByteArray::fromHex("f07f002601"));
}

void TestRackEndToEnd::devicesThatAnswerAfterALostLineAreFound_data()
{
    QTest::addColumn<bool>("secondAnswers");
    QTest::newRow("both answer") << true;
    QTest::newRow("the second stays away") << false;
}

// The adapter is pulled while Dev1 is connected: both rows go red. Plugged
// back, a Scan finds every device that answers (yellow, not connected: the
// session ended with the line); one that does not answer stays red.
void TestRackEndToEnd::devicesThatAnswerAfterALostLineAreFound()
{
    QFETCH(bool, secondAnswers);
    ControlTiming quick;
    quick.detectIntervalMs = 100;
    quick.detectPauseMs = 100;
    quick.heartbeatIntervalMs = 300;
    quick.watchdogMs = 1500;
    start(2, quick);
    connectTo(1);

    QVERIFY(sim->command(QStringLiteral("close")));
    QTRY_COMPARE_WITH_TIMEOUT(record(1).state, 0, 10000);
    QVERIFY(!AllData::connected);
    // Every request still queued for the line has been given up.
    QTRY_VERIFY_WITH_TIMEOUT(AllData::deviceOnline[1] == 0 && AllData::deviceOnline[2] == 0, 20000);
    QCOMPARE(record(2).state, 0);
    QCOMPARE(lightOn(2), Light::Red);

    // The new line may get the old name back, or another one.
    QVERIFY(sim->command(QStringLiteral("reopen")));
    qputenv("VELORANE_SERIAL_PORTS", sim->portName().toLocal8Bit());
    if (!secondAnswers)
        QVERIFY(sim->command(QStringLiteral("absent 1 on")));
    QElapsedTimer clock;
    clock.start();
    rack->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(record(1).state == 1 && (!secondAnswers || record(2).state == 1), 1000);
    QVERIFY2(clock.elapsed() <= 1000, qPrintable(QString::number(clock.elapsed())));
    // The scan's passes end; what they found stays.
    QTest::qWait(1500);
    QCOMPARE(record(1).state, 1);
    QCOMPARE(record(2).state, secondAnswers ? 1 : 0);
    QCOMPARE(lightOn(1), Light::Yellow);
    QCOMPARE(lightOn(2), secondAnswers ? Light::Yellow : Light::Red);
    QCOMPARE(tree->treeModel()->item(0)->rowCount(), 2);

    // The found device connects as before.
    connectTo(1);
    QCOMPARE(lightOn(1), Light::Green);
}

// The adapter comes back under another port name: two lines, the second
// with the same device. Heard on the first, then, after the first closes, on
// the second, the row names the second port and the device connects there.
void TestRackEndToEnd::deviceFoundOnAnotherLineShowsThatPort()
{
    SimDevice other;
    QVERIFY(other.start({"--devices", "1"}));
    ControlTiming quick;
    quick.detectIntervalMs = 100;
    quick.detectPauseMs = 100;
    quick.heartbeatIntervalMs = 300;
    start(1, quick, other.portName());
    const QString first = sim->portName();
    QCOMPARE(record(1).address, first);
    QCOMPARE(record(1).state, 1);
    QVERIFY(other.requests().isEmpty());   // detection opens the first adapter only

    QVERIFY(sim->command(QStringLiteral("close")));
    QTRY_COMPARE_WITH_TIMEOUT(record(1).state, 0, 10000);
    QCOMPARE(record(1).address, first);

    // The system lists the adapter under its new name only.
    qputenv("VELORANE_SERIAL_PORTS", other.portName().toLocal8Bit());
    rack->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(record(1).state, 1, 5000);
    QTRY_COMPARE(record(1).address, other.portName());
    QCOMPARE(tree->treeModel()->item(0)->rowCount(), 1);
    QCOMPARE(lightOn(1), Light::Yellow);

    other.clearReceived();
    connectTo(1);
    QCOMPARE(lightOn(1), Light::Green);
    QCOMPARE(record(1).address, other.portName());
    QVERIFY(!other.withCommand(Wire::Handshake).isEmpty());
}

QTEST_MAIN(TestRackEndToEnd)
#include "tst_rackendtoend.moc"
