// The firmware upgrade end to end: the program's objects as the composition
// root builds them, the simulated device and its boot loader on one
// pseudo-terminal. The upgrade borrows the line from a connected device and
// gives it back to serial detection afterwards.

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>

#include "alldata.h"
#include "cbridge.h"
#include "communicationexecute.h"
#include "controlcorerecorder.h"
#include "dtreeview.h"
#include "filedialog.h"
#include "function.h"
#include "mainwindow.h"
#include "msgbox.h"
#include "rackview.h"
#include "simdevice.h"
#include "startup.h"
#include "testsupport.h"
#include "upgrade.h"

namespace {

QByteArray pattern(int size)
{
    QByteArray out(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        out[i] = char(i * 13 + 5);
    return out;
}

bool isScan(const SimFrame &f)
{
    return f.payload() == QByteArray(12, char(0xff));
}

bool isReadAll(const SimFrame &f)
{
    return f.payload().mid(12, 3) == QByteArray::fromHex("fff200");
}

} // namespace

class TestUpgradeEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void uploadBorrowsTheLineAndGivesItBack_data();
    void uploadBorrowsTheLineAndGivesItBack();
    void failedUploadGivesTheLineBackToo();

private:
    bool received(bool (*matches)(const SimFrame &)) const
    {
        const QList<SimFrame> requests = sim->requests();
        return std::any_of(requests.cbegin(), requests.cend(), matches);
    }
    bool announcedSince(qint64 ns) const
    {
        const QList<SimFrame> sent = sim->sent();
        return std::any_of(sent.cbegin(), sent.cend(), [ns](const SimFrame &f) {
            return f.ns > ns && !f.isAck() && f.payload().mid(12, 1) == QByteArray::fromHex("e3");
        });
    }
    // Scan, connect, read: the device is connected with its image loaded.
    void connectDevice(bool expectRead);
    void startUpgrade(const QString &path);
    // The device answers detection's bus scan again, and a connect reads
    // its image.
    void deviceIsFoundAndReadAgain();

    std::unique_ptr<TempWorkDir> work;
    std::unique_ptr<SimDevice> sim;
    CBridge *bridge = nullptr;
    QList<MsgBox::Request> boxes;
    std::function<void()> onBox;
    QString chosen;
};

void TestUpgradeEndToEnd::initTestCase()
{
    work = std::make_unique<TempWorkDir>();
    QDir().mkpath(QStringLiteral("translations"));
    MsgBox::setHandler([this](const MsgBox::Request &r) {
        boxes << r;
        if (onBox)
            onBox();
        return QMessageBox::Ok;
    });
    FileDialog::setHandler([this](const FileDialog::Request &) { return chosen; });
}

void TestUpgradeEndToEnd::cleanupTestCase()
{
    MsgBox::setHandler({});
    FileDialog::setHandler({});
    Startup::stopWorkers();
}

void TestUpgradeEndToEnd::init()
{
    resetDeviceModel();
    sim = std::make_unique<SimDevice>();
    QVERIFY(sim->start({"--pace", "--trace-rx", "--trace-tx"}));
    qputenv("VELORANE_SERIAL_PORTS", sim->portName().toLocal8Bit());
    boxes.clear();
    onBox = nullptr;
    bridge = new CBridge;
}

void TestUpgradeEndToEnd::cleanup()
{
    delete bridge;
    bridge = nullptr;
    // The communication manager outlives the bridge: let it drop this line.
    QMetaObject::invokeMethod(CommunicationExecute::getInstance(), &CommunicationExecute::Close,
                              Qt::BlockingQueuedConnection);
    sim.reset();
}

void TestUpgradeEndToEnd::connectDevice(bool expectRead)
{
    MainWindow *window = bridge->window();
    auto *rack = window->findChild<RackView *>("widget_list");
    auto *tree = rack->findChild<DTreeView *>("treeView");
    QStandardItem *mainRack = tree->treeModel()->item(0);
    if (mainRack->rowCount() == 0) {
        rack->findChild<QPushButton *>("pushButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(mainRack->rowCount(), 1, 20000);
    }
    const int slot = DTreeView::record(mainRack->child(0)->index()).devIndex;
    sim->clearReceived();
    tree->setCurrentIndex(mainRack->child(0)->index());
    emit tree->clicked(mainRack->child(0)->index());
    if (expectRead)
        QTRY_VERIFY_WITH_TIMEOUT(received(isReadAll), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(int(AllData::deviceTable[slot].dataLoaded), 1, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(AllData::connected, 10000);
    AllData::Lock lock;
    QCOMPARE(AllData::selectedDevice.devId, SimDevice::deviceId());
}

void TestUpgradeEndToEnd::startUpgrade(const QString &path)
{
    auto *toolbar = bridge->window()->findChild<Function *>("widget");
    QVERIFY(toolbar);
    toolbar->findChild<QPushButton *>("pushButton_ug")->click();
    Upgrade *dialog = toolbar->upgrade();
    QVERIFY(dialog->isVisible());
    chosen = path;
    dialog->findChild<QPushButton *>("pushButton_SelectPath")->click();
    sim->clearReceived();
    sim->clearLoader();
    dialog->findChild<QToolButton *>("toolButton_startUpdata")->click();
}

void TestUpgradeEndToEnd::deviceIsFoundAndReadAgain()
{
    // The heartbeats went unanswered while the upload had the line: the
    // device counts as lost, its image as not loaded.
    QTRY_VERIFY_WITH_TIMEOUT(!AllData::connected, 5000);
    QCOMPARE(int(AllData::deviceTable[AllData::currentDevice].dataLoaded), 0);
    // Detection reopens the port and scans the bus; the device answers.
    QTRY_VERIFY_WITH_TIMEOUT(received(isScan), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(announcedSince(sim->loaderReceived().last().ns), 5000);
    connectDevice(true);
}

void TestUpgradeEndToEnd::uploadBorrowsTheLineAndGivesItBack_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("clean line") << QString();
    // The tail of a level report the device sent while the main link was
    // closing reaches the worker after its start command.
    QTest::newRow("level-report tail after the start command")
        << QStringLiteral("loader-stray 0b0cf2f5102030405060 85");
}

void TestUpgradeEndToEnd::uploadBorrowsTheLineAndGivesItBack()
{
    QFETCH(QString, fault);
    connectDevice(true);
    if (!fault.isEmpty())
        QVERIFY(sim->command(fault));
    // Some 7 s at 115200 baud: longer than the heartbeat takes to give up.
    const QByteArray image = pattern(65536);
    QFile file(work->path() + QStringLiteral("/firmware.bin"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(image) == image.size());
    file.close();
    startUpgrade(file.fileName());

    QTRY_COMPARE_WITH_TIMEOUT(sim->images().size(), 1, 20000);
    QCOMPARE(sim->images().first(), image);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 5000);
    QCOMPARE(boxes.first().text, QStringLiteral("The Update Has Been Completed"));

    // Only the loader's commands and frames were on the line meanwhile: no
    // device frame of the main link.
    const QList<SimFrame> units = sim->loaderReceived();
    QVERIFY(!units.isEmpty());
    // The start command addresses the connected device: 01..0C sum to 4E,
    // and 7F 01 7F bring the check byte to 4D.
    QCOMPARE(units.first().bytes,
             QByteArray::fromHex("9955380010") + SimDevice::deviceId() + QByteArray::fromHex("7f017f4d"));
    QByteArray loaderBytes, lineBytes;
    for (const SimFrame &unit : units)
        loaderBytes += unit.bytes;
    for (const SimFrame &read : sim->rawReads()) {
        if (read.ns >= units.first().ns && read.ns <= units.last().ns)
            lineBytes += read.bytes;
    }
    QCOMPARE(lineBytes.toHex(), loaderBytes.toHex());
    // Each command and frame went out once: 2 commands, 512 frames and the end frame.
    QCOMPARE(units.size(), 2 + 512 + 1);
    for (int i = 1; i < units.size(); ++i)
        QVERIFY2(units.at(i).bytes != units.at(i - 1).bytes, qPrintable(QString::number(i)));

    deviceIsFoundAndReadAgain();
}

void TestUpgradeEndToEnd::failedUploadGivesTheLineBackToo()
{
    connectDevice(true);
    // Silent after some 4 s of frames, so that the upload has the line
    // longer than the heartbeat takes to give up.
    QVERIFY(sim->command(QStringLiteral("loader-silent 300")));
    QFile file(work->path() + QStringLiteral("/firmware.bin"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(pattern(65536)) == 65536);
    file.close();
    // The device is restarted by hand while the box is open.
    onBox = [this] { QVERIFY(sim->command(QStringLiteral("reboot"))); };
    startUpgrade(file.fileName());

    QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 20000);
    QCOMPARE(boxes.first().text,
             AllData::language == 0 ? QStringLiteral("Device not responding") : QStringLiteral("设备没有响应"));
    // Frame 300 (sequence 45) went out ten times in all.
    const QList<SimFrame> units = sim->loaderReceived();
    QVERIFY(units.size() > 10);
    for (int i = units.size() - 10; i < units.size(); ++i)
        QCOMPARE(units.at(i).bytes.left(4), QByteArray::fromHex("01012d80"));
    QVERIFY(units.at(units.size() - 11).bytes.left(4) != QByteArray::fromHex("01012d80"));
    QVERIFY(sim->images().isEmpty());
    deviceIsFoundAndReadAgain();
}

QTEST_MAIN(TestUpgradeEndToEnd)
#include "tst_upgrade_e2e.moc"
