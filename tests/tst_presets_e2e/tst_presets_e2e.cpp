// The device presets and archive packages end to end: the program as the
// composition root builds it, against two simulated devices on one
// pseudo-terminal, through the real send queue and serial transport.

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>

#include "alldata.h"
#include "archivetiming.h"
#include "cbridge.h"
#include "dtreeview.h"
#include "filedialog.h"
#include "function.h"
#include "imagediff.h"
#include "load_save.h"
#include "mainwindow.h"
#include "msgbox.h"
#include "rackview.h"
#include "save.h"
#include "simdevice.h"
#include "startup.h"
#include "testsupport.h"

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Command and data of the frames of one command the device received,
// without the address.
QList<QByteArray> received(const SimDevice &sim, int command, int device)
{
    // Only frames addressed to the given device count, so frames for the other device on the same
    // line are skipped.
    QList<QByteArray> out;
    for (const SimFrame &f : sim.withCommand(command))
        if (f.address() == SimDevice::deviceId(device))
            out << f.payload().mid(12);
    return out;
}

// A comparable snapshot of a device's presets. It starts with the 160 bytes at offset 340 of the
// state: eight 20-byte names, with preset 2's name at 360. Then come each slot's block and both
// coefficient sets, separated by '|'.
QByteArray everySlot(SimDevice &sim, int device)
{
    QByteArray out = sim.state(device).mid(340, 160);
    for (const SimSlot &slot : sim.presetSlots(device))
        out += slot.block + '|' + slot.coefficients[0] + '|' + slot.coefficients[1] + '|';
    return out;
}

} // namespace

class TestPresetsEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void storeRecallRenameAndReset();
    void refusedRecallIsReported();
    void exportToAnUnwritableFolderSendsNothing();
    void archiveMovesEveryPresetToAnotherDevice();

private:
    void connectTo(int device);
    QPushButton *presetButton(const char *name) { return toolbar->presets()->findChild<QPushButton *>(name); }
    void openPresets();
    QStringList imageDifferences(int device);
    // True once the device has received an F5 frame whose data starts with F5 00.
    bool levelsSwitchedOff(int device)
    {
        for (const QByteArray &f : received(sim, 0xF5, device))
            if (f.startsWith(hex("F500")))
                return true;
        return false;
    }

    TempWorkDir *work = nullptr;
    SimDevice sim;
    CBridge *bridge = nullptr;
    MainWindow *window = nullptr;
    Function *toolbar = nullptr;
    // Index in AllData::deviceTable of simulated devices 0 and 1, found from the tree at start; -1
    // until then.
    int deviceSlots[2] = {-1, -1};
    QList<MsgBox::Request> boxes;
    QString chosenFile;
};

void TestPresetsEndToEnd::initTestCase()
{
    work = new TempWorkDir;
    QDir().mkpath(QStringLiteral("translations"));
    QVERIFY(sim.start({"--devices", "2"}));
    // The simulated port is announced through the environment variable, so the port catalogue
    // lists it after the system's ports.
    qputenv("VELORANE_SERIAL_PORTS", sim.portName().toLocal8Bit());
    // Every question is answered Yes, and every file dialog returns chosenFile, which init clears
    // before each test.
    MsgBox::setHandler([this](const MsgBox::Request &request) {
        boxes << request;
        return QMessageBox::Yes;
    });
    FileDialog::setHandler([this](const FileDialog::Request &) { return chosenFile; });

    bridge = new CBridge;
    window = bridge->window();
    toolbar = window->findChild<Function *>(QStringLiteral("widget"));
    QVERIFY(toolbar);
    // Long enough for a read-back's reply to arrive within one tick.
    ArchiveTiming timing;
    timing.exportTickMs = 120;
    timing.importTickMs = 120;
    toolbar->setArchiveTiming(timing);

    auto *rack = window->findChild<RackView *>(QStringLiteral("widget_list"));
    auto *tree = rack->findChild<DTreeView *>(QStringLiteral("treeView"));
    // Clicks the rack's button, then waits up to 20 seconds for both devices to appear under the
    // first rack item.
    rack->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    QStandardItem *mainRack = tree->treeModel()->item(0);
    QTRY_COMPARE_WITH_TIMEOUT(mainRack->rowCount(), 2, 20000);
    for (int row = 0; row < 2; ++row) {
        SendType entry;
        const STR_TREE_VIEW_INFO info = DTreeView::record(mainRack->child(row)->index());
        QVERIFY(AllData::findDevice(info.devIndex, &entry));
        // Tree rows are not assumed to follow device order; each row is mapped through the device
        // id that AllData holds for it.
        deviceSlots[entry.devId == SimDevice::deviceId(0) ? 0 : 1] = info.devIndex;
    }
    QVERIFY(deviceSlots[0] >= 0 && deviceSlots[1] >= 0 && deviceSlots[0] != deviceSlots[1]);
}

void TestPresetsEndToEnd::cleanupTestCase()
{
    delete bridge;
    Startup::stopWorkers();
    MsgBox::setHandler({});
    FileDialog::setHandler({});
    sim.stop();
    delete work;
}

void TestPresetsEndToEnd::init()
{
    boxes.clear();
    chosenFile.clear();
}

void TestPresetsEndToEnd::connectTo(int device)
{
    auto *rack = window->findChild<RackView *>(QStringLiteral("widget_list"));
    auto *tree = rack->findChild<DTreeView *>(QStringLiteral("treeView"));
    QStandardItem *mainRack = tree->treeModel()->item(0);
    // For the row of the wanted device, sets it current and emits clicked directly, as a user's
    // click would.
    for (int row = 0; row < mainRack->rowCount(); ++row) {
        const QModelIndex index = mainRack->child(row)->index();
        if (DTreeView::record(index).devIndex != deviceSlots[device])
            continue;
        tree->setCurrentIndex(index);
        emit tree->clicked(index);
    }
    // Then waits until the program has switched to that device, read all of its data and reports a
    // connection.
    QTRY_COMPARE_WITH_TIMEOUT(int(AllData::currentDevice), deviceSlots[device], 10000);
    QTRY_COMPARE_WITH_TIMEOUT(int(AllData::deviceTable[deviceSlots[device]].dataLoaded), 1, 20000);
    QTRY_VERIFY(AllData::connected);
}

void TestPresetsEndToEnd::openPresets()
{
    toolbar->findChild<QPushButton *>(QStringLiteral("pushButton_save"))->click();
    QVERIFY(toolbar->presets()->isVisible());
}

QStringList TestPresetsEndToEnd::imageDifferences(int device)
{
    return differences(sim.state(device), imageOf(deviceSlots[device]));
}

void TestPresetsEndToEnd::storeRecallRenameAndReset()
{
    connectTo(0);
    QVERIFY(sim.command(QStringLiteral("slotfill 0 5")));
    auto *list = toolbar->presets()->findChild<QListWidget *>(QStringLiteral("listWidget"));

    // Store the current settings as preset 2 under a new name.
    openPresets();
    sim.clearReceived();
    list->setCurrentRow(1);
    presetButton("Save")->click();
    auto *names = toolbar->presets()->findChild<Save *>();
    names->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("舞台左侧"));
    names->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    // The 12-byte UTF-8 name is padded with 8 zero bytes to a 20-byte field, both in the frame and
    // in the device state at offset 360.
    const QByteArray name = QStringLiteral("舞台左侧").toUtf8();
    QTRY_COMPARE(received(sim, 0xDA, 0), QList<QByteArray>{hex("DA02") + name + QByteArray(20 - name.size(), 0)});
    QCOMPARE(received(sim, 0xF3, 0), QList<QByteArray>{hex("F30002")});
    QByteArray state = sim.state(0);
    QCOMPARE(state.mid(360, 20), name + QByteArray(20 - name.size(), 0));
    // The stored slot keeps the first 316 bytes of the state, together with the name.
    const SimSlot stored = sim.presetSlots(0).at(1);
    QCOMPARE(stored.block.left(316), state.left(316));
    QCOMPARE(stored.name, state.mid(360, 20));
    QCOMPARE(list->item(1)->text(), QStringLiteral("2:舞台左侧"));

    // Recall preset 5: the device reloads it and the program reads it again.
    openPresets();
    sim.clearReceived();
    list->setCurrentRow(4);
    presetButton("Load")->click();
    QCOMPARE(boxes.last().text, QStringLiteral("Do you want to call pattern5?"));
    QVERIFY(!toolbar->presets()->isVisible());
    QTRY_COMPARE(received(sim, 0xF3, 0), QList<QByteArray>{hex("F30105")});
    QCOMPARE(received(sim, 0xF5, 0).first().left(2), hex("F500"));   // raw commands end with the slot
    const SimSlot recalled = sim.presetSlots(0).at(4);
    QTRY_COMPARE(sim.state(0).left(316), recalled.block.left(316));
    QTRY_VERIFY_WITH_TIMEOUT(imageDifferences(0).isEmpty(), 10000);
    QCOMPARE(AllData::deviceTable[deviceSlots[0]].currentPreset, 5);
    // Byte 316 of the device state follows the current preset.
    QCOMPARE(u8(sim.state(0), 316), 5);

    // The list shows the recalled preset linked.
    openPresets();
    QCOMPARE(list->currentRow(), 4);
    QVERIFY(!list->item(4)->icon().isNull());

    // Factory reset.
    sim.clearReceived();
    const QByteArray beforeReset = sim.state(0);
    presetButton("Reset")->click();
    QCOMPARE(boxes.last().text, QStringLiteral("Are you sure to load factory default setting?"));
    QTRY_COMPARE(received(sim, 0xF4, 0), QList<QByteArray>{hex("F4FA")});
    QTRY_VERIFY(sim.state(0) != beforeReset);
    QVERIFY(!toolbar->presets()->isVisible());
}

void TestPresetsEndToEnd::refusedRecallIsReported()
{
    connectTo(0);
    const QByteArray before = sim.state(0);
    // The device is told to refuse. The recall still sends its frame, the program shows the
    // failure tip, and the device state stays as it was.
    QVERIFY(sim.command(QStringLiteral("refuse 0 1")));
    openPresets();
    toolbar->presets()->findChild<QListWidget *>(QStringLiteral("listWidget"))->setCurrentRow(2);
    sim.clearReceived();
    presetButton("Load")->click();
    auto *tip = window->findChild<QLabel *>(QStringLiteral("tipLabel"));
    QTRY_COMPARE_WITH_TIMEOUT(tip->text(), QStringLiteral("Failure to import data!"), 10000);
    QVERIFY(tip->isVisible());
    QCOMPARE(received(sim, 0xF3, 0), QList<QByteArray>{hex("F30103")});
    QCOMPARE(sim.state(0).left(316), before.left(316));
}

void TestPresetsEndToEnd::exportToAnUnwritableFolderSendsNothing()
{
    connectTo(0);
    QFile plain(QStringLiteral("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    chosenFile = QStringLiteral("plain/presets.lw");
    openPresets();
    sim.clearReceived();
    presetButton("Doc")->click();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).text, QStringLiteral("Data save failed!"));
    // Half a second passes after the immediate failure box, to show that no FF frame arrives and
    // the levels are never switched off.
    QTest::qWait(500);
    QVERIFY(received(sim, 0xFF, 0).isEmpty());
    QVERIFY(!levelsSwitchedOff(0));
    QVERIFY(!AllData::archiveExporting);
}

void TestPresetsEndToEnd::archiveMovesEveryPresetToAnotherDevice()
{
    // F2 F3 inside float coefficients and a preset block.
    QVERIFY(sim.command(QStringLiteral("slotput 0 3 out1 40 f2f3")));
    QVERIFY(sim.command(QStringLiteral("slotput 0 6 out2 8 f2f3f2f3")));
    QVERIFY(sim.command(QStringLiteral("slotput 0 1 block 20 f2f3")));
    const QByteArray source = everySlot(sim, 0);
    QVERIFY(everySlot(sim, 1) != source);

    connectTo(0);
    chosenFile = QStringLiteral("presets.lw");
    openPresets();
    presetButton("Doc")->click();
    QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 20000);
    QCOMPARE(boxes.at(0).text, QStringLiteral("数据保存完成!"));

    // Each record is the device's slot data after the request's header.
    QFile file(chosenFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray package = file.readAll();
    file.close();
    QList<QByteArray> records;
    // takeArchiveRecord removes the next record from the front of package and returns it, and an
    // empty result ends the loop. The F2 F3 bytes placed in the slots must not split records, so
    // exactly 25 come out.
    for (QByteArray r = AllData::takeArchiveRecord(package); !r.isEmpty(); r = AllData::takeArchiveRecord(package))
        records << r;
    QCOMPARE(records.size(), 25);
    const QList<SimSlot> slotsOfSource = sim.presetSlots(0);
    // Each coefficient set is prefixed with its count of 4-byte values, as two bytes with the high
    // byte first; 40 bytes give 00 0A.
    const auto coefficients = [](const QByteArray &values) {
        const int n = values.size() / 4;
        return QByteArray(1, char(n >> 8)) + char(n & 0xFF) + values;
    };
    // Preset n gives record 3n-3 for its block and records 3n-2 and 3n-1 for its two coefficient
    // sets; record 24 holds the names.
    for (int n = 1; n <= 8; ++n) {
        const SimSlot &slot = slotsOfSource.at(n - 1);
        QCOMPARE(records.at(3 * n - 3), hex("01") + char(n) + slot.block);
        QCOMPARE(records.at(3 * n - 2), hex("FE") + char(n) + hex("0100") + coefficients(slot.coefficients[0]));
        QCOMPARE(records.at(3 * n - 1), hex("FE") + char(n) + hex("0101") + coefficients(slot.coefficients[1]));
    }
    QCOMPARE(records.at(24), hex("DA0108") + sim.state(0).mid(340, 160));

    // Into the second device.
    connectTo(1);
    sim.clearReceived();
    const int target = deviceSlots[1];
    toolbar->findChild<QPushButton *>(QStringLiteral("pushButton_doc"))->click();
    // The import marks the target not loaded at once; the device's single F1 frame shows the
    // reconnect has started.
    QCOMPARE(int(AllData::deviceTable[target].dataLoaded), 0);
    QTRY_COMPARE_WITH_TIMEOUT(received(sim, 0xF1, 1).size(), 1, 20000);   // the reconnect
    QList<QByteArray> expected;
    for (const QByteArray &r : records)
        expected << hex("F2F3") + r;
    QList<QByteArray> sent;
    // Only F2 frames that start with the marker are records, and each record must arrive in order
    // with its marker back in front.
    for (const QByteArray &payload : received(sim, 0xF2, 1))
        if (payload.startsWith(hex("F2F3")))
            sent << payload;
    QCOMPARE(sent, expected);
    QVERIFY(levelsSwitchedOff(1));
    // The target's presets now equal the source's.
    QCOMPARE(everySlot(sim, 1), source);

    // The reconnect reads the whole device again.
    QTRY_COMPARE_WITH_TIMEOUT(int(AllData::deviceTable[target].dataLoaded), 1, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!received(sim, 0xFF, 1).isEmpty(), 10000);  // its RX line may still be on the way
    QTRY_VERIFY_WITH_TIMEOUT(imageDifferences(1).isEmpty(), 10000);
    // The export left the source device's presets unchanged.
    QCOMPARE(everySlot(sim, 0), source);
}

QTEST_MAIN(TestPresetsEndToEnd)
#include "tst_presets_e2e.moc"
