#include <QtTest>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>

#include <cstring>
#include <memory>

#include "alldata.h"
#include "cbridge.h"
#include "communicationexecute.h"
#include "compressordata.h"
#include "cpage.h"
#include "dtreeview.h"
#include "filedialog.h"
#include "firfiles.h"
#include "firview.h"
#include "mainwindow.h"
#include "msgbox.h"
#include "noisedata.h"
#include "peqview.h"
#include "rackview.h"
#include "simdevice.h"
#include "startup.h"
#include "switchbutton.h"
#include "testsupport.h"

namespace {
constexpr int SpareSlot = 45;   // where the device's block is decoded for comparing

// The values of the read-all block that the gate, compressor and FIR rows
// touch, by name, for one device record.
QStringList dynamicsAndFir(const DeviceRecord &r)
{
    QStringList out;
    for (int ch = 0; ch < 2; ++ch) {
        const ChannelRecord &c = r.channels[ch];
        out << QStringLiteral("ch%1 gate %2 %3 %4 %5")
                   .arg(ch)
                   .arg(c.gateThreshold)
                   .arg(c.gateAttack)
                   .arg(c.gateRelease)
                   .arg(c.gateOn);
    }
    for (int ch = 2; ch < 4; ++ch) {
        const ChannelRecord &c = r.channels[ch];
        out << QStringLiteral("ch%1 comp %2 %3 %4 %5 %6")
                   .arg(ch)
                   .arg(c.compThreshold)
                   .arg(c.compRatio)
                   .arg(c.compAttack)
                   .arg(c.compRelease)
                   .arg(c.compOn);
        out << QStringLiteral("ch%1 fir type %2 bypass %3 taps %4 window %5 edges %6 %7 att %8")
                   .arg(ch)
                   .arg(c.firType)
                   .arg(c.firBypass)
                   .arg(c.firTaps)
                   .arg(c.firWindow)
                   .arg(c.firFreq1)
                   .arg(c.firFreq2)
                   .arg(c.firAtten);
    }
    return out;
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

// The noise gate, the compressor and the FIR page against the simulated
// device through the real serial transport: every edit done through the
// widgets leaves the device's block equal to the image.
class TestFirPageEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void gateAndCompressorRows();
    void firDesignStoreAndRecall();
    void firImportStoreAndReadBack();
    void refusedImportUploadsNothing();
    void levelsResumeAfterAStore_data();
    void levelsResumeAfterAStore();

private:
    // Waits for a request whose payload after the device's id is `tail`.
    bool arrives(const QByteArray &tail, int timeoutMs = 10000);
    // Requests after the device's id, in arrival order.
    QByteArrayList requestTails() const;
    QStringList deviceValues();
    QStringList imageValues() const { return dynamicsAndFir(AllData::deviceTable[slot]); }
    void connectAndRead();
    void showFirPage();

    std::unique_ptr<TempWorkDir> work;
    SimDevice sim;
    CBridge *bridge = nullptr;
    MainWindow *window = nullptr;
    FirView *fir = nullptr;
    int slot = 0;
    QStringList boxes;
    QStringList answers;
};

bool TestFirPageEndToEnd::arrives(const QByteArray &tail, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    do {
        for (const SimFrame &f : sim.requests())
            if (f.payload().mid(12) == tail && f.address() == SimDevice::deviceId())
                return true;
        QTest::qWait(20);
    } while (timer.elapsed() < timeoutMs);
    return false;
}

QByteArrayList TestFirPageEndToEnd::requestTails() const
{
    QByteArrayList tails;
    for (const SimFrame &f : sim.requests())
        if (f.address() == SimDevice::deviceId())
            tails << f.payload().mid(12);
    return tails;
}

QStringList TestFirPageEndToEnd::deviceValues()
{
    QByteArray block = sim.state();
    if (!AllData::decodeDeviceData(block, SpareSlot))
        return {QStringLiteral("no block")};
    return dynamicsAndFir(AllData::deviceTable[SpareSlot]);
}

void TestFirPageEndToEnd::connectAndRead()
{
    auto *rack = window->findChild<RackView *>("widget_list");
    auto *tree = rack->findChild<DTreeView *>("treeView");
    QStandardItem *mainRack = tree->treeModel()->item(0);
    if (mainRack->rowCount() == 0) {
        rack->findChild<QPushButton *>("pushButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(mainRack->rowCount(), 1, 20000);
    }
    slot = DTreeView::record(mainRack->child(0)->index()).devIndex;
    tree->setCurrentIndex(mainRack->child(0)->index());
    emit tree->clicked(mainRack->child(0)->index());
    QTRY_COMPARE_WITH_TIMEOUT(int(AllData::deviceTable[slot].dataLoaded), 1, 20000);
    QVERIFY(AllData::connected);
    QCOMPARE(int(AllData::currentDevice), slot);
    // The read's progress was posted before dataLoaded was set: deliver it,
    // so that the wait below does not pass before the pages are disabled.
    QCoreApplication::sendPostedEvents();
    // The pages take input again once the read's progress dialog is gone.
    QTRY_VERIFY_WITH_TIMEOUT(fir->isEnabled(), 5000);
}

void TestFirPageEndToEnd::initTestCase()
{
    work.reset(new TempWorkDir);
    QDir().mkpath(QStringLiteral("translations"));
    QDir().mkpath(QStringLiteral("data"));
    QVERIFY(sim.start());
    qputenv("VELORANE_SERIAL_PORTS", sim.portName().toLocal8Bit());
    MsgBox::setHandler([this](const MsgBox::Request &r) {
        boxes << r.text;
        return QMessageBox::Ok;
    });
    FileDialog::setHandler([this](const FileDialog::Request &) {
        return answers.isEmpty() ? QString() : answers.takeFirst();
    });
    bridge = new CBridge;
    window = bridge->window();
    fir = window->findChild<FirView *>("FIR");
    QVERIFY(fir);
    connectAndRead();
    QTRY_COMPARE_WITH_TIMEOUT(imageValues(), deviceValues(), 5000);
}

void TestFirPageEndToEnd::cleanupTestCase()
{
    delete bridge;
    Startup::stopWorkers();
    MsgBox::setHandler({});
    FileDialog::setHandler({});
    work.reset();
}

// The panels as the PEQ page holds them: their messages relayed unchanged.
void TestFirPageEndToEnd::gateAndCompressorRows()
{
    NoiseData gate;
    CompressorData comp;
    connect(&gate, &NoiseData::sigDataChange, window, &MainWindow::sigDataChange);
    connect(&comp, &CompressorData::sigDataChange, window, &MainWindow::sigDataChange);

    struct Row
    {
        QWidget *panel;
        int channel;
        const char *control;
        double value;      // ignored for a switch: it is pressed
        const char *tail;  // after the id; a switch: its "on" frame, the last byte 01
    };
    const Row rows[] = {
        {&gate, 0, "toolButton_SW", 0, "0601000001"},
        {&gate, 0, "horizontalSlider_TH", 35, "0602000023"},
        {&gate, 0, "doubleSpinBox_Att", 12, "060300000c"},
        {&gate, 0, "horizontalSlider_Release", 200, "06050000c8"},
        {&gate, 1, "toolButton_SW", 0, "0601000101"},
        {&gate, 1, "doubleSpinBox_TH", -60, "060200014b"},
        {&gate, 1, "horizontalSlider_Att", 255, "06030001ff"},
        {&gate, 1, "doubleSpinBox_Release", 7, "0605000107"},
        {&comp, 2, "SwichSW", 0, "0506010001"},
        {&comp, 2, "doubleSpinBox_TH", -20, "0502010046"},
        {&comp, 2, "horizontalSlider_Ratio", 40, "0503010028"},
        {&comp, 2, "doubleSpinBox_Att", 30, "050401001e"},
        {&comp, 2, "horizontalSlider_Res", 250, "05050100fa"},
        {&comp, 3, "SwichSW", 0, "0506010101"},
        {&comp, 3, "horizontalSlider_TH", 105, "0502010169"},
        {&comp, 3, "doubleSpinBox_Ratio", 100, "0503010164"},
        {&comp, 3, "horizontalSlider_Att", 1, "0504010101"},
        {&comp, 3, "doubleSpinBox_Res", 99, "0505010163"},
    };
    for (const Row &row : rows) {
        const QString name = QStringLiteral("ch%1 %2").arg(row.channel).arg(QLatin1String(row.control));
        if (row.panel == &gate)
            gate.init(row.channel);
        else
            comp.init(row.channel);
        QWidget *control = row.panel->findChild<QWidget *>(QLatin1String(row.control));
        QVERIFY2(control, qPrintable(name));
        sim.clearReceived();
        QByteArray tail = hex(row.tail);
        if (auto *sw = qobject_cast<SwitchButton *>(control)) {
            // A device that starts switched on is switched off first.
            if (sw->isChecked()) {
                QTest::mouseClick(sw, Qt::LeftButton);
                tail[tail.size() - 1] = 0;
                QVERIFY2(arrives(tail), qPrintable(name + " off"));
                tail[tail.size() - 1] = 1;
            }
            QTest::mouseClick(sw, Qt::LeftButton);
            QVERIFY(sw->isChecked());
        } else {
            QVERIFY2(control->isEnabled(), qPrintable(name));
            if (auto *spin = qobject_cast<QDoubleSpinBox *>(control))
                spin->setValue(row.value);
            else
                qobject_cast<QSlider *>(control)->setValue(int(row.value));
        }
        QVERIFY2(arrives(tail), qPrintable(name));
        QTRY_COMPARE_WITH_TIMEOUT(deviceValues(), imageValues(), 5000);
    }

    // The compressor switch off: 05 06 01 00 00 after the id.
    comp.init(2);
    sim.clearReceived();
    QTest::mouseClick(comp.findChild<SwitchButton *>("SwichSW"), Qt::LeftButton);
    QVERIFY(arrives(hex("0506010000")));
    QTRY_COMPARE_WITH_TIMEOUT(deviceValues(), imageValues(), 5000);
    QCOMPARE(int(AllData::deviceTable[slot].channels[2].compOn), 0);
}

void TestFirPageEndToEnd::showFirPage()
{
    window->findChild<CPage *>("widget_page")->onButtonClicked(2);
    emit window->findChild<PeqView *>("PEQ")->changePEQ();   // the PEQ page's FIR button
    QCOMPARE(fir->channel(), 2);
}

void TestFirPageEndToEnd::firDesignStoreAndRecall()
{
    showFirPage();
    auto click = [this](const char *name) { fir->findChild<QPushButton *>(QLatin1String(name))->click(); };

    // A kaiser band pass, 100 Hz to 2 kHz, 384 taps, attenuation 80.
    click("Btn_FirB");
    fir->findChild<QSlider *>("Slider_FLR_Freq_L")->setValue(100);
    fir->findChild<QSlider *>("Slider_FLR_Freq_R")->setValue(2000);
    fir->findChild<QComboBox *>("comboBox_Window_Type")->setCurrentIndex(7);
    fir->findChild<QComboBox *>("comboBox_Taps")->setCurrentIndex(4);
    sim.clearReceived();
    const bool bypassWas = AllData::deviceTable[slot].channels[2].firBypass;
    click("FIRBpyass");
    QVERIFY(arrives(bypassWas ? hex("0d010000") : hex("0d01007f")));
    if (!bypassWas) {
        click("FIRBpyass");   // back off, then on again: 0D 7F
        QVERIFY(arrives(hex("0d010000")));
        click("FIRBpyass");
    }
    QTRY_COMPARE_WITH_TIMEOUT(int(AllData::deviceTable[slot].channels[2].firBypass), 1, 1000);
    boxes.clear();
    sim.clearReceived();
    click("CinDSP");
    QCOMPARE(boxes, QStringList{"Completed"});
    QVERIFY(arrives(hex("f20c0100" "830180070064 07d050")));
    QTRY_COMPARE_WITH_TIMEOUT(deviceValues(), imageValues(), 5000);

    // Saved, changed and recalled: the device gets the file's record.
    answers << QStringLiteral("data/band");
    click("toolButton_Save");
    QCOMPARE(boxes.last(), QStringLiteral("Data saved！"));
    click("Btn_FirL");
    fir->findChild<QSlider *>("Slider_FLR_Freq_R")->setValue(5000);
    click("CinDSP");
    QVERIFY(arrives(hex("f20c0100" "810180070064 138850")));
    QTRY_COMPARE_WITH_TIMEOUT(deviceValues(), imageValues(), 5000);
    sim.clearReceived();
    answers << QStringLiteral("data/band.fir");
    click("toolButton_Load");
    QVERIFY(arrives(hex("f20c0100" "830180070064 07d050")));
    QTRY_COMPARE_WITH_TIMEOUT(deviceValues(), imageValues(), 5000);
    QCOMPARE(int(AllData::deviceTable[slot].channels[2].firType), 3);
}

// An imported list goes up as floats, the level reports resume after it,
// and a fresh read of the device brings the same floats back. The upload
// carries no taps: the list has as many lines as the device's taps (384),
// which the import selects in the image.
void TestFirPageEndToEnd::firImportStoreAndReadBack()
{
    showFirPage();
    fir->findChild<QPushButton *>("Btn_FirL")->click();
    fir->findChild<QComboBox *>("comboBox_Taps")->setCurrentIndex(4);
    fir->findChild<QPushButton *>("CinDSP")->click();
    QTRY_COMPARE_WITH_TIMEOUT(deviceValues(), imageValues(), 5000);
    QCOMPARE(int(AllData::deviceTable[slot].channels[2].firTaps), 384);
    QByteArray list;
    QVector<float> floats;
    for (int k = 0; k < 384; ++k) {
        const double v = (k - 128) / 3000.0;
        list += QByteArray::number(v, 'f', 18) + '\n';
        floats << float(v);
    }
    QVERIFY(writeFile(QStringLiteral("data/import.csv"), list));
    answers << QStringLiteral("data/import.csv");
    boxes.clear();
    fir->findChild<QPushButton *>("Btn_FirExt")->click();
    QCOMPARE(boxes, QStringList{"Fir import successful!"});
    const int bypass = AllData::deviceTable[slot].channels[2].firBypass;

    sim.clearReceived();
    fir->findChild<QPushButton *>("CinDSP")->click();
    QByteArray upload = hex("f2fe0100") + char(bypass ? 0x85 : 0x05) + hex("0180");
    for (float f : floats) {
        quint32 bits;
        std::memcpy(&bits, &f, 4);
        for (int shift = 24; shift >= 0; shift -= 8)
            upload += char(bits >> shift);
    }
    QVERIFY(arrives(upload, 20000));
    // Levels on may be seen before the upload too; wait for the one after it.
    QList<SimFrame> frames;
    int levelsOff = -1, coefficients = -1, levelsOn = -1;
    const auto findOrder = [&] {
        frames = sim.requests();
        levelsOff = coefficients = levelsOn = -1;
        for (int k = 0; k < frames.size(); ++k) {
            const QByteArray tail = frames.at(k).payload().mid(12);
            if (tail == hex("f50001") && levelsOff < 0)
                levelsOff = k;
            else if (tail == upload && coefficients < 0)
                coefficients = k;
            else if (tail == hex("f57f01") && coefficients >= 0 && levelsOn < 0)
                levelsOn = k;
        }
        return levelsOn >= 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(findOrder(), 5000);
    QVERIFY(levelsOff >= 0 && levelsOff < coefficients && coefficients < levelsOn);
    QVERIFY2(frames.at(coefficients).ns - frames.at(levelsOff).ns >= 40'000'000,
             qPrintable(QString::number(frames.at(coefficients).ns - frames.at(levelsOff).ns)));
    QTRY_COMPARE_WITH_TIMEOUT(deviceValues(), imageValues(), 5000);
    QCOMPARE(int(AllData::deviceTable[slot].channels[2].firType), 5);
    // The levels stream again.
    QTRY_VERIFY_WITH_TIMEOUT(AllData::deviceTable[slot].channels[0].level != 0, 5000);

    // Forget what the program holds and read the device again.
    ChannelRecord &out1 = AllData::deviceTable[slot].channels[2];
    std::fill(std::begin(out1.firCoeffs), std::end(out1.firCoeffs), 0.0f);
    out1.firCoeffCount = 0;
    out1.firType = 0;
    {
        AllData::Lock lock;
        AllData::customFirBytes[0].clear();
    }
    AllData::deviceTable[slot].dataLoaded = 0;
    connectAndRead();
    QTRY_COMPARE_WITH_TIMEOUT(int(out1.firCoeffCount), 384, 10000);
    QCOMPARE(int(out1.firType), 5);
    for (int k = 0; k < 384; ++k)
        QCOMPARE(out1.firCoeffs[k], floats.at(k));
    {
        AllData::Lock lock;
        QCOMPARE(AllData::customFirBytes[0], upload.mid(7));
    }
    QTRY_COMPARE_WITH_TIMEOUT(deviceValues(), imageValues(), 5000);
}

// A list written with decimal commas is refused whole: the output keeps its
// design, and Store uploads no coefficients.
void TestFirPageEndToEnd::refusedImportUploadsNothing()
{
    showFirPage();
    fir->findChild<QPushButton *>("Btn_FirL")->click();
    fir->findChild<QPushButton *>("CinDSP")->click();
    QTRY_COMPARE_WITH_TIMEOUT(deviceValues(), imageValues(), 5000);
    QByteArray list;
    for (int k = 0; k < 300; ++k)
        list += QByteArray::number((k - 150) / 7000.0, 'f', 6).replace('.', ',') + '\n';
    QVERIFY(writeFile(QStringLiteral("data/comma.csv"), list));
    const QStringList before = imageValues();

    answers << QStringLiteral("data/comma.csv");
    boxes.clear();
    fir->findChild<QPushButton *>("Btn_FirExt")->click();
    QCOMPARE(boxes, QStringList{"Data Error!"});
    QCOMPARE(int(AllData::deviceTable[slot].channels[2].firType), 1);
    QCOMPARE(imageValues(), before);

    sim.clearReceived();
    fir->findChild<QPushButton *>("CinDSP")->click();
    QCOMPARE(boxes.last(), QStringLiteral("Completed"));
    const QByteArray record = hex("f20c0100") + AllData::firParamRecord(slot, 2);
    QVERIFY(arrives(record));
    QTest::qWait(300);
    for (const QByteArray &tail : requestTails()) {
        QVERIFY2(!tail.startsWith(hex("f2fe")), qPrintable(tail.left(8).toHex()));
        QVERIFY2(!tail.startsWith(hex("f500")), "the level reports were switched off");
    }
    QTRY_COMPARE_WITH_TIMEOUT(deviceValues(), imageValues(), 5000);
}

void TestFirPageEndToEnd::levelsResumeAfterAStore_data()
{
    QTest::addColumn<bool>("import");
    QTest::newRow("design") << false;
    QTest::newRow("import") << true;
}

// The device answers a coefficient upload only with its upload guard
// (F1 FE n 7E, then F1 FE n 7F), a FIR record with F1 F2 7F: after either
// Store the level reports are switched on again, once, and the meters move.
void TestFirPageEndToEnd::levelsResumeAfterAStore()
{
    QFETCH(bool, import);
    showFirPage();
    QVERIFY(sim.command(QStringLiteral("levelsweep 0 on")));
    if (import) {
        // As many lines as the device's taps: the upload carries none.
        QByteArray list;
        for (int k = 0; k < 384; ++k)
            list += QByteArray::number((k % 11 - 5) / 400.0, 'f', 18) + '\n';
        QVERIFY(writeFile(QStringLiteral("data/levels.csv"), list));
        answers << QStringLiteral("data/levels.csv");
        fir->findChild<QPushButton *>("Btn_FirExt")->click();
        QCOMPARE(boxes.last(), QStringLiteral("Fir import successful!"));
    } else {
        fir->findChild<QPushButton *>("Btn_FirH")->click();
    }
    // The levels stream before the Store.
    const int shown = AllData::deviceTable[slot].channels[0].level;
    QTRY_VERIFY_WITH_TIMEOUT(AllData::deviceTable[slot].channels[0].level != shown, 5000);

    sim.clearReceived();
    fir->findChild<QPushButton *>("CinDSP")->click();
    QCOMPARE(boxes.last(), QStringLiteral("Completed"));
    const QByteArray written = import ? hex("f2fe0100") : hex("f20c0100");
    const QByteArray levelsOn = hex("f57f01");
    int at = -1;
    QTRY_VERIFY_WITH_TIMEOUT((at = requestTails().indexOf(levelsOn)) >= 0, 10000);
    const QByteArrayList tails = requestTails();
    int writes = 0;
    for (int k = 0; k < at; ++k)
        writes += tails.at(k).startsWith(written) ? 1 : 0;
    QCOMPARE(writes, 1);
    QCOMPARE(tails.count(hex("f50001")), import ? 1 : 0);
    if (import)
        QVERIFY(tails.indexOf(hex("f50001")) < at);
    // Once, also when nothing else is sent for a while.
    QTest::qWait(500);
    QCOMPARE(requestTails().count(levelsOn), 1);
    const int afterStore = AllData::deviceTable[slot].channels[0].level;
    QTRY_VERIFY_WITH_TIMEOUT(AllData::deviceTable[slot].channels[0].level != afterStore, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(deviceValues(), imageValues(), 5000);
    QVERIFY(sim.command(QStringLiteral("levelsweep 0 off")));
}

QTEST_MAIN(TestFirPageEndToEnd)
#include "tst_firpage_e2e.moc"
