// Device links made with the link manager's own buttons, end to end: the
// composition root, the real send queue, communication manager and serial
// transport, against several simulated devices on one pseudo-terminal.

#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <memory>

#include "alldata.h"
#include "cbridge.h"
#include "communicationexecute.h"
#include "controlcorerecorder.h"
#include "dtreeview.h"
#include "linkview.h"
#include "mainwindow.h"
#include "problemlog.h"
#include "rackview.h"
#include "simdevice.h"
#include "startup.h"
#include "testsupport.h"

namespace {

// Offsets in the simulated device's read-all block.
constexpr int Out1Volume = 106;
// Each mute byte follows its two-byte volume: OUT 1 volume at 106..107 with its mute at 108, and
// OUT 2 volume at 211..212 with its mute at 213.
constexpr int Out1Mute = 108;
constexpr int Out2Volume = 211;
constexpr int Out2Mute = 213;

// Big-endian 16-bit read: bytes 02 58 starting at `at` give 0x0258 = 600.
int be16(const QByteArray &b, int at)
{
    return quint8(b.at(at)) << 8 | quint8(b.at(at + 1));
}

// The twelve-byte address of a link group: the group number, then eleven 0xFF bytes.
QByteArray groupAddress(int address)
{
    return QByteArray(1, char(address)) + QByteArray(11, char(0xFF));
}

} // namespace

// Each case starts the whole program against a fresh simulator and drives the link manager only
// through its named buttons and lists. It then compares the frames the simulator received, its
// stored state, the program's device table and the rack tree.
class TestLinksEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    // The worker threads are stopped once, after the last case, not between cases.
    void cleanupTestCase();
    void init();
    void cleanup();

    void linkMadeWithTheButtons();
    void deletingALinkKeepsTheLaterLinkTogether();
    void okInSynchronisationModeSendsTheHostsVolumes();

private:
    // Starts `count` simulated devices, the program, and scans until each is
    // listed in the rack and in the link manager.
    void start(int count);
    void connectTo(int slot);
    // The simulated device (0-based, as started) behind a device slot.
    int simIndex(int slot) const;
    QByteArray simId(int slot) const { return SimDevice::deviceId(simIndex(slot)); }
    QByteArray simState(int slot) { return sim->state(simIndex(slot)); }
    int simGroup(int slot) { return sim->linkGroup(simIndex(slot)); }

    // The link manager's buttons.
    void openLinkManager();
    void addLink();
    void deleteLink(int row);
    void join(const QString &name);
    void leave(const QString &name);
    void click(const char *name);

    // Device names under each rack group, by the group's name.
    QMap<QString, QStringList> rackRows() const;
    // An edit of one channel value of the connected device, as a view makes it.
    void editOut1(int ctl, qint16 value);

    // work, log and sim are recreated for each case. bridge is deleted in cleanup, while window
    // and links are only pointers taken from it and are merely cleared.
    std::unique_ptr<TempWorkDir> work;
    std::unique_ptr<ProblemLog> log;
    std::unique_ptr<SimDevice> sim;
    CBridge *bridge = nullptr;
    MainWindow *window = nullptr;
    LinkView *links = nullptr;
};

void TestLinksEndToEnd::cleanupTestCase()
{
    Startup::stopWorkers();
}

void TestLinksEndToEnd::init()
{
    // Each case gets a fresh work directory and device model, plus a ProblemLog that cleanup reads
    // to fail the case if anything was logged.
    work.reset(new TempWorkDir);
    QDir().mkpath(QStringLiteral("translations"));
    resetDeviceModel();
    log.reset(new ProblemLog);
}

void TestLinksEndToEnd::cleanup()
{
    // The program goes first. The communication manager is then closed with a blocking queued
    // call, so the close has run on its own thread before the simulator behind the port is
    // stopped.
    delete bridge;
    bridge = nullptr;
    window = nullptr;
    links = nullptr;
    // Nothing of this test stays queued or open for the next one.
    QMetaObject::invokeMethod(CommunicationExecute::getInstance(), "Close", Qt::BlockingQueuedConnection);
    sim.reset();
    // The shared AllData tables and the port variable outlive a case, so they are emptied here;
    // otherwise the next scan would start from this case's devices.
    qunsetenv("VELORANE_SERIAL_PORTS");
    AllData::unlinkedDevices.clear();
    AllData::treeIds.clear();
    AllData::treeNames.clear();
    AllData::deviceItemIds.clear();
    resetDeviceModel();
    work.reset();
    // The log text is read before the log is destroyed, and the check comes last so that all the
    // teardown above still runs.
    const QString problems = log->text();
    log.reset();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

void TestLinksEndToEnd::start(int count)
{
    // The simulator serves count devices on one pseudo-terminal, and the environment variable
    // points the program at that port before CBridge builds it.
    sim.reset(new SimDevice);
    QVERIFY(sim->start({QStringLiteral("--devices"), QString::number(count)}));
    qputenv("VELORANE_SERIAL_PORTS", sim->portName().toLocal8Bit());
    bridge = new CBridge;
    window = bridge->window();
    links = window->linkManager();
    // The rack's first button starts the scan. The long timeouts cover the serial round trips for
    // every device.
    window->findChild<RackView *>(QStringLiteral("widget_list"))->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(links->availableDevices().size(), count, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(rackRows().value(QStringLiteral("Main Rack")).size(), count, 10000);
}

int TestLinksEndToEnd::simIndex(int slot) const
{
    // Returns -1 when the slot is not in the device table or its id matches none of the first
    // eight simulated devices.
    SendType entry;
    if (!AllData::findDevice(slot, &entry))
        return -1;
    for (int k = 0; k < 8; ++k) {
        if (SimDevice::deviceId(k) == entry.devId)
            return k;
    }
    return -1;
}

void TestLinksEndToEnd::connectTo(int slot)
{
    auto *tree = window->findChild<DTreeView *>(QStringLiteral("treeView"));
    QAbstractItemModel *model = tree->model();
    for (int g = 0; g < model->rowCount(); ++g) {
        const QModelIndex group = model->index(g, 0);
        for (int r = 0; r < model->rowCount(group); ++r) {
            const QModelIndex row = model->index(r, 0, group);
            // The tree has group rows with device rows under them; only the device row holding
            // this slot is used.
            if (DTreeView::record(row).devIndex != slot)
                continue;
            tree->setCurrentIndex(row);
            // setCurrentIndex does not emit clicked, so the signal is emitted by hand, as a user's
            // click would emit it.
            emit tree->clicked(row);
            // Connected means the device's data was read, the connection is up and the slot is the
            // current device.
            QTRY_COMPARE_WITH_TIMEOUT(int(AllData::deviceTable[slot].dataLoaded), 1, 20000);
            QTRY_VERIFY_WITH_TIMEOUT(AllData::connected, 10000);
            QCOMPARE(int(AllData::currentDevice), slot);
            return;
        }
    }
    QFAIL("no rack row for that slot");
}

void TestLinksEndToEnd::openLinkManager()
{
    window->findChild<RackView *>(QStringLiteral("widget_list"))->findChild<QPushButton *>(QStringLiteral("pushButton_2"))->click();
    QVERIFY(links->isVisible());
}

void TestLinksEndToEnd::click(const char *name)
{
    // Fails with the button's name when the button is missing or disabled, so a step taken in the
    // wrong state is reported.
    auto *button = links->findChild<QAbstractButton *>(QLatin1String(name));
    QVERIFY2(button && button->isEnabled(), name);
    button->click();
}

void TestLinksEndToEnd::addLink()
{
    click("toolButton_DevLink");
}

void TestLinksEndToEnd::deleteLink(int row)
{
    // Delete acts on the selected link, so the row is selected first.
    links->findChild<QListWidget *>(QStringLiteral("listWidget"))->setCurrentRow(row);
    click("toolButton_DelLink");
}

void TestLinksEndToEnd::join(const QString &name)
{
    auto *available = links->findChild<QListWidget *>(QStringLiteral("listWidget_Available"));
    // An exact, case-sensitive name match; the first match is selected before the arrow button
    // moves it.
    const QList<QListWidgetItem *> rows = available->findItems(name, Qt::MatchExactly);
    QVERIFY2(!rows.isEmpty(), qPrintable(name));
    available->setCurrentItem(rows.first());
    click("toolButton_left");
}

void TestLinksEndToEnd::leave(const QString &name)
{
    auto *members = links->findChild<QListWidget *>(QStringLiteral("listWidget_InLink"));
    const QList<QListWidgetItem *> rows = members->findItems(name, Qt::MatchExactly);
    QVERIFY2(!rows.isEmpty(), qPrintable(name));
    members->setCurrentItem(rows.first());
    click("toolButton_right");
}

QMap<QString, QStringList> TestLinksEndToEnd::rackRows() const
{
    QMap<QString, QStringList> out;
    const QAbstractItemModel *model = window->findChild<DTreeView *>(QStringLiteral("treeView"))->model();
    for (int g = 0; g < model->rowCount(); ++g) {
        const QModelIndex group = model->index(g, 0);
        // operator[] inserts the group's name even when the group has no devices, so a new, empty
        // link shows as an empty list and contains() finds it.
        QStringList &names = out[DTreeView::record(group).name];
        for (int r = 0; r < model->rowCount(group); ++r)
            names << DTreeView::record(model->index(r, 0, group)).name;
    }
    return out;
}

void TestLinksEndToEnd::editOut1(int ctl, qint16 value)
{
    const int slot = AllData::currentDevice;
    {
        // The table is changed under the lock before the signal goes out; the message itself names
        // only the control, the channel type and the slot.
        AllData::Lock lock;
        ChannelRecord &out1 = AllData::deviceTable[slot].channels[2];
        if (ctl == Ctl::Volume)
            out1.volume = value;
        else
            out1.mute = quint8(value);
    }
    MessageCtl msg;
    msg.CTL = qint16(ctl);
    msg.chType = channelToTypeNum(2);
    msg.devIndex = slot;
    emit window->sigDataChange(QStringLiteral("SEND_UI"), msg);
}

void TestLinksEndToEnd::linkMadeWithTheButtons()
{
    start(2);
    connectTo(1);
    openLinkManager();
    addLink();
    QVERIFY(rackRows().contains(QStringLiteral("Link 1")));

    // "<<" joins each device in the simulator and moves its row.
    sim->clearReceived();
    join(QStringLiteral("Dev1"));
    join(QStringLiteral("Dev2"));
    // Each join produces one LinkGroup frame, in join order, sent to that device's own id with the
    // same tail, and both devices then report group 1.
    QTRY_COMPARE_WITH_TIMEOUT(sim->withCommand(Wire::LinkGroup).size(), 2, 10000);
    QCOMPARE(sim->withCommand(Wire::LinkGroup).at(0).payload(), simId(1) + QByteArray::fromHex("e27f01"));
    QCOMPARE(sim->withCommand(Wire::LinkGroup).at(1).payload(), simId(2) + QByteArray::fromHex("e27f01"));
    QCOMPARE(simGroup(1), 1);
    QCOMPARE(simGroup(2), 1);
    QCOMPARE(rackRows().value(QStringLiteral("Link 1")), QStringList({"Dev1", "Dev2"}));
    QVERIFY(rackRows().value(QStringLiteral("Main Rack")).isEmpty());

    // Only the output volumes follow the link.
    click("checkBox_LinkAllEx");
    click("checkBox_Vol_OUT");
    // Dev2's OUT 1 mute byte is kept to show that the mute edit stays off it.
    const QByteArray mutesBefore = simState(2).mid(Out1Mute, 1);

    sim->clearReceived();
    editOut1(Ctl::Volume, 600);
    QTRY_COMPARE_WITH_TIMEOUT(be16(simState(2), Out1Volume), 600, 10000);
    QCOMPARE(be16(simState(1), Out1Volume), 600);
    // One frame to the whole group reaches both devices; its last two bytes, 02 58, are 600.
    const QList<SimFrame> volumes = sim->withCommand(Wire::Volume);
    QCOMPARE(volumes.size(), 1);
    QCOMPARE(volumes.first().payload(), groupAddress(1) + QByteArray::fromHex("0101000258"));
    QCOMPARE(int(AllData::deviceTable[1].channels[2].volume), 600);
    QCOMPARE(int(AllData::deviceTable[2].channels[2].volume), 600);

    sim->clearReceived();
    editOut1(Ctl::Mute, 127);
    QTRY_COMPARE_WITH_TIMEOUT(quint8(simState(1).at(Out1Mute)), quint8(127), 10000);
    QCOMPARE(sim->withCommand(Wire::Mute).size(), 1);
    // The mute goes only to the connected device's own id, because mutes do not follow the link
    // here.
    QCOMPARE(sim->withCommand(Wire::Mute).first().payload(), simId(1) + QByteArray::fromHex("0201007f"));
    QCOMPARE(simState(2).mid(Out1Mute, 1), mutesBefore);
    QCOMPARE(int(AllData::deviceTable[2].channels[2].mute), int(quint8(mutesBefore.at(0))));

    // ">>": the second device leaves; a volume edit reaches only the first.
    sim->clearReceived();
    leave(QStringLiteral("Dev2"));
    QTRY_COMPARE_WITH_TIMEOUT(simGroup(2), 0, 10000);
    QCOMPARE(sim->withCommand(Wire::LinkGroup).size(), 1);
    // Leaving sends one LinkGroup frame with a different tail, and Dev2 returns to Main Rack.
    QCOMPARE(sim->withCommand(Wire::LinkGroup).first().payload(), simId(2) + QByteArray::fromHex("e20000"));
    QCOMPARE(rackRows().value(QStringLiteral("Main Rack")), QStringList({"Dev2"}));
    editOut1(Ctl::Volume, 500);
    QTRY_COMPARE_WITH_TIMEOUT(be16(simState(1), Out1Volume), 500, 10000);
    // Dev2 keeps 600, both in the simulator and in the table.
    QCOMPARE(be16(simState(2), Out1Volume), 600);
    QCOMPARE(int(AllData::deviceTable[2].channels[2].volume), 600);
}

void TestLinksEndToEnd::deletingALinkKeepsTheLaterLinkTogether()
{
    start(4);
    connectTo(3);
    openLinkManager();
    addLink();
    join(QStringLiteral("Dev1"));
    join(QStringLiteral("Dev2"));
    addLink();
    join(QStringLiteral("Dev3"));
    join(QStringLiteral("Dev4"));
    // The wait ends once the last join has taken effect; groups 1 and 2 are then checked directly.
    QTRY_COMPARE_WITH_TIMEOUT(simGroup(4), 2, 10000);
    QCOMPARE(simGroup(1), 1);
    QCOMPARE(simGroup(3), 2);

    // The later link takes group 0: its members are told address 1.
    sim->clearReceived();
    // Deleting Link 1 tells its members to leave and tells Link 2's members to join group 1: four
    // frames, in that order. The rack group keeps its name, Link 2.
    deleteLink(0);
    QTRY_COMPARE_WITH_TIMEOUT(sim->withCommand(Wire::LinkGroup).size(), 4, 10000);
    const QList<SimFrame> told = sim->withCommand(Wire::LinkGroup);
    QCOMPARE(told.at(0).payload(), simId(1) + QByteArray::fromHex("e20000"));
    QCOMPARE(told.at(1).payload(), simId(2) + QByteArray::fromHex("e20000"));
    QCOMPARE(told.at(2).payload(), simId(3) + QByteArray::fromHex("e27f01"));
    QCOMPARE(told.at(3).payload(), simId(4) + QByteArray::fromHex("e27f01"));
    QCOMPARE(simGroup(1), 0);
    QCOMPARE(simGroup(2), 0);
    QCOMPARE(simGroup(3), 1);
    QCOMPARE(simGroup(4), 1);
    const QMap<QString, QStringList> rows = rackRows();
    QVERIFY(!rows.contains(QStringLiteral("Link 1")));
    QCOMPARE(rows.value(QStringLiteral("Link 2")), QStringList({"Dev3", "Dev4"}));
    QCOMPARE(rows.value(QStringLiteral("Main Rack")), QStringList({"Dev1", "Dev2"}));

    QList<QByteArray> before;
    for (int slot = 1; slot <= 4; ++slot)
        before << simState(slot);
    sim->clearReceived();
    editOut1(Ctl::Volume, 650);
    QTRY_COMPARE_WITH_TIMEOUT(be16(simState(4), Out1Volume), 650, 10000);
    QCOMPARE(be16(simState(3), Out1Volume), 650);
    // Slot 3 is connected, so a single frame for group 1 carries 650 (02 8a) to Dev3 and Dev4,
    // while the whole state of the former members stays unchanged.
    QCOMPARE(sim->withCommand(Wire::Volume).size(), 1);
    QCOMPARE(sim->withCommand(Wire::Volume).first().payload(), groupAddress(1) + QByteArray::fromHex("010100028a"));
    QCOMPARE(simState(1), before.at(0));
    QCOMPARE(simState(2), before.at(1));
    QCOMPARE(int(AllData::deviceTable[4].channels[2].volume), 650);
    // The unlinked devices' table entries keep their own volumes too.
    QVERIFY(AllData::deviceTable[1].channels[2].volume != 650);
    QVERIFY(AllData::deviceTable[2].channels[2].volume != 650);
}

void TestLinksEndToEnd::okInSynchronisationModeSendsTheHostsVolumes()
{
    start(2);
    // Host Dev1: OUT 1 at 650, OUT 2 at 550, both unmuted; Dev2 at 0 dB with OUT 1 muted.
    const QString host = QString::number(simIndex(1));
    const QString other = QString::number(simIndex(2));
    // Each line writes three bytes at a volume offset, the volume followed by its mute byte,
    // before the program connects and reads them.
    for (const QString &line : {QStringLiteral("set %1 %2 028a00").arg(host).arg(Out1Volume),
                                QStringLiteral("set %1 %2 022600").arg(host).arg(Out2Volume),
                                QStringLiteral("set %1 %2 02bc7f").arg(other).arg(Out1Volume),
                                QStringLiteral("set %1 %2 02bc00").arg(other).arg(Out2Volume)})
        QVERIFY2(sim->command(line), qPrintable(line));
    connectTo(1);
    openLinkManager();
    addLink();
    join(QStringLiteral("Dev1"));
    join(QStringLiteral("Dev2"));
    QTRY_COMPARE_WITH_TIMEOUT(simGroup(2), 1, 10000);
    click("checkBox_LinkAllEx");
    click("checkBox_Vol_OUT");
    // Synchronisation is already checked when the manager opens; the combo box then picks Dev1 as
    // the host.
    QVERIFY(links->findChild<QCheckBox *>(QStringLiteral("checkBox_synchronization"))->isChecked());
    links->findChild<QComboBox *>(QStringLiteral("comboBox"))->setCurrentText(QStringLiteral("Dev1"));
    const QByteArray hostBefore = simState(1);
    const QByteArray memberBefore = simState(2);

    sim->clearReceived();
    // OK closes the manager, after which the link's group records slot 1 as its host.
    click("pushButton");
    QTRY_VERIFY_WITH_TIMEOUT(!links->isVisible(), 10000);
    {
        AllData::Lock lock;
        QCOMPARE(AllData::deviceTable.linkGroups[0].host, 1);
    }
    QTRY_COMPARE_WITH_TIMEOUT(be16(simState(2), Out1Volume), 650, 10000);
    QCOMPARE(be16(simState(2), Out2Volume), 550);
    const QByteArray member = simState(2);
    // Only volumes are copied: the member keeps its own mutes, 127 on OUT 1 and 0 on OUT 2.
    QCOMPARE(quint8(member.at(Out1Mute)), quint8(127));
    QCOMPARE(quint8(member.at(Out2Mute)), quint8(0));
    // Nothing else of the member changed, and the host kept everything.
    QByteArray expected = memberBefore;
    // The expected state is the member's old block with only the two volume fields replaced, by 02
    // 8a (650) and 02 26 (550).
    expected.replace(Out1Volume, 2, QByteArray::fromHex("028a"));
    expected.replace(Out2Volume, 2, QByteArray::fromHex("0226"));
    QCOMPARE(member.toHex(), expected.toHex());
    QCOMPARE(simState(1).toHex(), hostBefore.toHex());

    // The host was read, then the block went to the link's group: the
    // output volumes record and nothing else.
    const QList<SimFrame> blocks = sim->withCommand(Wire::Block);
    QCOMPARE(blocks.size(), 1);
    // Exactly one block frame is sent, addressed to group 1, and it ends with both output volumes,
    // 02 8a and 02 26.
    QCOMPARE(blocks.first().payload().toHex(),
             (groupAddress(1) + QByteArray::fromHex("f200" "f0f1f22601" "010001" "028a0226")).toHex());
    bool hostRead = false;
    // Requests are scanned up to the first one at or after the block's timestamp; a Query to
    // Dev1's id before that point shows the host was read first.
    for (const SimFrame &f : sim->requests()) {
        if (f.ns >= blocks.first().ns)
            break;
        hostRead = hostRead || (f.address() == simId(1) && f.command() == Wire::Query);
    }
    QVERIFY(hostRead);
    // The host is listed first in its rack group.
    QCOMPARE(rackRows().value(QStringLiteral("Link 1")).value(0), QStringLiteral("Dev1"));
}

QTEST_MAIN(TestLinksEndToEnd)
#include "tst_links_e2e.moc"
