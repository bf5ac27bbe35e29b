#include <QtTest>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QToolButton>

#include <ctime>
#include <memory>
#include <mutex>

#include "alldata.h"
#include "cbridge.h"
#include "controlcore.h"
#include "dtreeview.h"
#include "homeprobe.h"
#include "mainwindow.h"
#include "monitorpage.h"
#include "rackview.h"
#include "simdevice.h"
#include "startup.h"
#include "testsupport.h"

namespace {
// Every line written while the program runs, from any thread.
std::mutex linesMutex;
QStringList lines;
QStringList problems;
QtMessageHandler previousHandler = nullptr;

void recordLines(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        const std::lock_guard<std::mutex> lock(linesMutex);
        lines << QStringLiteral("%1: %2").arg(QLatin1String(context.category ? context.category : "?"), text);
        // The offscreen platform cannot raise windows; that is not the program's.
        if ((type == QtWarningMsg || type == QtCriticalMsg) && !text.contains(QLatin1String("This plugin does not support")))
            problems << text;
    }
    previousHandler(type, context, text);
}

QStringList linesSoFar()
{
    const std::lock_guard<std::mutex> lock(linesMutex);
    return lines;
}

// Parameter commands of the Home page's controls.
const QList<int> StripCommands = {Wire::Volume, Wire::Mute, Wire::Delay, Wire::Phase, Wire::InputSource};

constexpr int ScratchSlot = 49;   // where the device's block is decoded for comparison

// The clock of the simulator's frame times.
qint64 monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Detection's bus scans and polls (FF FF, FF E3), which carry no device id.
bool isDetection(const SimFrame &frame)
{
    const QByteArray payload = frame.payload();
    return payload.startsWith(QByteArray::fromHex("ffe3")) || payload.startsWith(QByteArray::fromHex("ffff"));
}
} // namespace

// The Home page as the composition root builds it, against the simulated
// device on a pseudo-terminal through the real serial transport.
class TestHomeEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void editWhileNotConnectedChangesOnlyTheRecord();
    void stripControlsReachTheDevice_data();
    void stripControlsReachTheDevice();
    void levelBytesShowOnTheMeters();
    void levelStreamWritesNoLine();
    void linkedInputsFollowTheSineThroughThePropagation();

private:
    QWidget *strip(int channel) const { return HomeProbe::strip(home, channel); }
    // The payloads (from the command byte on) of the strip commands the
    // device received, each checked to be a whole frame for this device.
    QStringList stripPayloads() const;
    // The Home page's fields of every channel, in the image and in the
    // device's own block.
    QString fieldsOf(int slot) const;
    QString deviceFields();

    std::unique_ptr<TempWorkDir> work;
    std::unique_ptr<SimDevice> sim;
    CBridge *bridge = nullptr;
    MainWindow *window = nullptr;
    Monitorpage *home = nullptr;
    QStandardItem *mainRack = nullptr;
    DTreeView *tree = nullptr;
    int slot = -1;
};

QStringList TestHomeEndToEnd::stripPayloads() const
{
    QStringList out;
    for (const SimFrame &frame : sim->requests()) {
        if (!StripCommands.contains(frame.command()))
            continue;
        out << (frame.sumOk && frame.address() == SimDevice::deviceId() ? frame.payload().mid(12).toHex(' ')
                                                                         : QByteArray("bad frame ") + frame.bytes.toHex());
    }
    return out;
}

QString TestHomeEndToEnd::fieldsOf(int device) const
{
    const AllData::Lock lock;
    QStringList out;
    for (int ch = 0; ch < 4; ++ch) {
        const ChannelRecord &r = AllData::deviceTable[device].channels[ch];
        out << QStringLiteral("ch %1: volume %2 mute %3 phase %4 delay %5%6").arg(ch).arg(r.volume).arg(r.mute)
                   .arg(r.phase).arg(quint16(r.delay))
                   .arg(ch < 2 ? QStringLiteral(" source %1").arg(r.inputSource) : QString());
    }
    return out.join(QLatin1String("; "));
}

QString TestHomeEndToEnd::deviceFields()
{
    QByteArray block = sim->state();
    if (!AllData::decodeDeviceData(block, ScratchSlot))
        return QStringLiteral("no block");
    return fieldsOf(ScratchSlot);
}

void TestHomeEndToEnd::initTestCase()
{
    work = std::make_unique<TempWorkDir>();
    QDir().mkpath(QStringLiteral("translations"));
    sim = std::make_unique<SimDevice>();
    QVERIFY(sim->start({"--level-interval", "50"}));
    qputenv("VELORANE_SERIAL_PORTS", sim->portName().toLocal8Bit());
    previousHandler = qInstallMessageHandler(recordLines);

    bridge = new CBridge;
    window = bridge->window();
    QVERIFY(window->isVisible());
    home = window->findChild<Monitorpage *>(QStringLiteral("Mainpage"));
    auto *rack = window->findChild<RackView *>(QStringLiteral("widget_list"));
    tree = rack->findChild<DTreeView *>(QStringLiteral("treeView"));
    mainRack = tree->treeModel()->item(0);
    rack->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(mainRack->rowCount(), 1, 20000);
    slot = DTreeView::record(mainRack->child(0)->index()).devIndex;
    QVERIFY(slot >= 1 && slot != ScratchSlot);
}

void TestHomeEndToEnd::cleanupTestCase()
{
    delete bridge;
    Startup::stopWorkers();
    qInstallMessageHandler(previousHandler);
    sim.reset();
    work.reset();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// The device is listed but not connected: the edit stays in the image, and
// the full read on connecting replaces it with the device's value.
void TestHomeEndToEnd::editWhileNotConnectedChangesOnlyTheRecord()
{
    QVERIFY(!AllData::connected);
    sim->clearReceived();
    HomeProbe::part<QSlider>(strip(1), "verticalSlider")->setValue(555);
    QCOMPARE(int(AllData::deviceTable[AllData::currentDevice].channels[1].volume), 555);
    QCOMPARE(HomeProbe::volumeText(strip(1)), QStringLiteral("-14.5 dB"));

    tree->setCurrentIndex(mainRack->child(0)->index());
    emit tree->clicked(mainRack->child(0)->index());
    QTRY_COMPARE_WITH_TIMEOUT(int(AllData::deviceTable[slot].dataLoaded), 1, 20000);
    QVERIFY(AllData::connected);
    QCOMPARE(int(AllData::currentDevice), slot);
    QTRY_COMPARE(HomeProbe::volumeText(strip(1)), QStringLiteral("0.0 dB"));
    QCOMPARE(stripPayloads(), QStringList());
    QCOMPARE(fieldsOf(slot), deviceFields());
}

void TestHomeEndToEnd::stripControlsReachTheDevice_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("payloads");   // after the device id

    QTest::newRow("IN B volume fader") << 1 << "verticalSlider" << "600" << QStringList({"01 00 01 02 58"});
    QTest::newRow("OUT 1 volume field") << 2 << "lineEdit_vol" << "-12.5" << QStringList({"01 01 00 02 3f"});
    QTest::newRow("IN A mute") << 0 << "toolButton_Mute" << "" << QStringList({"02 00 00 7f"});
    QTest::newRow("OUT 2 phase") << 3 << "toolButton_phase" << "" << QStringList({"08 01 01 01"});
    QTest::newRow("IN A delay fader") << 0 << "horizontalSlider" << "150" << QStringList({"07 00 00 96"});
    QTest::newRow("OUT 2 delay in ms") << 3 << "lineEdit_ms" << "25.5" << QStringList({"07 01 01 00 ff"});
    QTest::newRow("IN B delay in m") << 1 << "lineEdit_m" << "1" << QStringList({"07 00 01 1d"});
    QTest::newRow("OUT 1 delay in feet") << 2 << "lineEdit_foot" << "10" << QStringList({"07 01 00 00 59"});
    QTest::newRow("IN A sine") << 0 << "comboBox" << "1" << QStringList({"d4 00 00 01", "01 00 00 00 c8"});
}

void TestHomeEndToEnd::stripControlsReachTheDevice()
{
    QFETCH(int, channel);
    QFETCH(QString, control);
    QFETCH(QString, input);
    QFETCH(QStringList, payloads);

    sim->clearReceived();
    QWidget *target = HomeProbe::part<QWidget>(strip(channel), control.toLatin1().constData());
    QVERIFY(target);
    // The page takes input again once the read's progress is over.
    QTRY_VERIFY_WITH_TIMEOUT(target->isEnabled(), 5000);
    if (auto *slider = qobject_cast<QSlider *>(target)) {
        slider->setValue(input.toInt());
    } else if (auto *field = qobject_cast<QLineEdit *>(target)) {
        field->setFocus();
        field->selectAll();
        field->insert(input);
        QTest::keyClick(field, Qt::Key_Return);
    } else if (auto *button = qobject_cast<QToolButton *>(target)) {
        button->click();
    } else if (auto *selector = qobject_cast<QComboBox *>(target)) {
        selector->setCurrentIndex(input.toInt());
    }
    QTRY_COMPARE_WITH_TIMEOUT(stripPayloads().size(), payloads.size(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(deviceFields(), fieldsOf(slot), 10000);
    QCOMPARE(stripPayloads(), payloads);
}

void TestHomeEndToEnd::levelBytesShowOnTheMeters()
{
    QVERIFY(sim->command(QStringLiteral("levelset 0 10 20 30 200 0 5")));
    const int shown[] = {10, 20, 30, 127};
    for (int ch = 0; ch < 4; ++ch)
        QTRY_VERIFY2_WITH_TIMEOUT(HomeProbe::meterShows(strip(ch), shown[ch]), qPrintable(QString::number(ch)), 10000);
    QVERIFY(HomeProbe::litBlocks(HomeProbe::meter(strip(3))) > 0);
    QCOMPARE(HomeProbe::indicatorValue(HomeProbe::indicator(strip(2))), 0);
    QCOMPARE(HomeProbe::indicatorValue(HomeProbe::indicator(strip(3))), 160);
}

// Under the default logging rules nothing is written per level report.
void TestHomeEndToEnd::levelStreamWritesNoLine()
{
    // Detection polls the line for three passes after the Scan and writes
    // its lines; it is not part of the stream.
    sim->clearReceived();
    const qint64 cleared = monotonicNs();
    auto quietSince = [this, cleared] {
        qint64 last = cleared;
        for (const SimFrame &frame : sim->requests()) {
            if (isDetection(frame))
                last = qMax(last, frame.ns);
        }
        return (monotonicNs() - last) / 1000000;
    };
    QTRY_VERIFY_WITH_TIMEOUT(quietSince() > 1500, 10000);

    QVERIFY(sim->command(QStringLiteral("levelsweep 0 on")));
    DLevelBar *meter = HomeProbe::meter(strip(0));
    const int before = linesSoFar().size();
    // The core reports from its own thread, so reports queued before the
    // disconnect still arrive after this function has returned: the count
    // lives with the connection's functor, not on this stack.
    const auto reports = std::make_shared<int>(0);
    QMetaObject::Connection counting = connect(bridge->core(), &ControlCore::sigDataChange, this,
                                               [reports](QString, MessageCtl msg) {
                                                   if (msg.CTL == Ctl::Levels)
                                                       ++*reports;
                                               });
    QSet<int> litCounts;
    QTRY_VERIFY_WITH_TIMEOUT((litCounts.insert(HomeProbe::litBlocks(meter)), *reports >= 20), 10000);
    disconnect(counting);
    QVERIFY2(linesSoFar().size() == before, qPrintable(linesSoFar().mid(before).join(QLatin1Char('\n'))));
    // The sweep moved the meter.
    QVERIFY(litCounts.size() > 3);
    QVERIFY(sim->command(QStringLiteral("levelset 0 0 0 0 0 0 0")));
}

// With linked inputs the IN A selector sends IN A's messages only; the
// protocol core copies them to IN B and its reports reload the IN B strip.
void TestHomeEndToEnd::linkedInputsFollowTheSineThroughThePropagation()
{
    window->findChild<QPushButton *>(QStringLiteral("inABBTN"))->click();
    QTRY_VERIFY(AllData::deviceTable[slot].channels[1].linkGroup == 1);
    auto *selector = HomeProbe::part<QComboBox>(strip(0), "comboBox");
    QCOMPARE(selector->currentIndex(), 1);

    sim->clearReceived();
    selector->setCurrentIndex(0);
    QTRY_COMPARE_WITH_TIMEOUT(stripPayloads(), QStringList({"d4 00 00 00"}), 10000);
    QTRY_COMPARE(HomeProbe::part<QComboBox>(strip(1), "comboBox")->currentIndex(), 0);

    sim->clearReceived();
    selector->setCurrentIndex(1);
    QTRY_COMPARE_WITH_TIMEOUT(stripPayloads().size(), 2, 10000);
    QCOMPARE(stripPayloads(), QStringList({"d4 00 00 01", "01 00 00 00 c8"}));
    QTRY_COMPARE(HomeProbe::volumeText(strip(1)), QStringLiteral("-50.0 dB"));
    QCOMPARE(HomeProbe::part<QComboBox>(strip(1), "comboBox")->currentIndex(), 1);
    {
        const AllData::Lock lock;
        const ChannelRecord &inB = AllData::deviceTable[slot].channels[1];
        QCOMPARE(inB.inputSource, 1);
        QCOMPARE(int(inB.volume), 200);
    }
    QCOMPARE(stripPayloads().size(), 2);
}

QTEST_MAIN(TestHomeEndToEnd)
#include "tst_home_e2e.moc"
