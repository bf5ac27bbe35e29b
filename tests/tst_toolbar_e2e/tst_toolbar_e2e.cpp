// The toolbar's preset files end to end: the program as the composition root
// builds it, against the simulated device on a pseudo-terminal. Save To PC,
// an edit, Recall From PC: the device gets the saved file after F2 00 and is
// back where it was; a refused file sends nothing.

#include <QtTest>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>

#include "alldata.h"
#include "cbridge.h"
#include "communicationexecute.h"
#include "dtreeview.h"
#include "filedialog.h"
#include "function.h"
#include "mainwindow.h"
#include "monitorpage.h"
#include "msgbox.h"
#include "rackview.h"
#include "simdevice.h"
#include "startup.h"
#include "testsupport.h"

namespace {

// Distinct values in every channel part of the device's block that a preset
// file carries back unchanged: volumes at most 800, delays on, routing 0 or 1.
QByteArray devicePattern()
{
    QByteArray pattern(316, char(0));
    for (int k = 0; k < pattern.size(); ++k)
        pattern[k] = char((k * 29 + 7) & 0x7F);
    const int base[4] = {0, 53, 106, 211};
    for (int c = 0; c < 4; ++c) {
        pattern[base[c]] = 0x02;
        pattern[base[c] + 1] = char(0x40 + c);
    }
    for (int at : {50, 53 + 50, 106 + 92, 211 + 92})
        pattern[at] = 1;
    for (int at : {106 + 94, 106 + 95, 211 + 94, 211 + 95})
        pattern[at] = char(at & 1);
    return pattern;
}

QByteArray readFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the file carries of the device's block: the channel parts and the
// two link flags.
QByteArray carried(const QByteArray &state)
{
    return state.left(316) + state.mid(318, 1) + state.mid(320, 1);
}

} // namespace

class TestToolbarEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void saveEditAndRecall();
};

void TestToolbarEndToEnd::saveEditAndRecall()
{
    TempWorkDir work;
    QDir().mkpath(QStringLiteral("translations"));
    SimDevice sim;
    QVERIFY(sim.start());
    QVERIFY(sim.command("set 0 0 " + QString::fromLatin1(devicePattern().toHex())));
    QVERIFY(sim.command(QStringLiteral("fir 0 0 300")));
    QVERIFY(sim.command(QStringLiteral("fir 0 1 260")));
    qputenv("VELORANE_SERIAL_PORTS", sim.portName().toLocal8Bit());
    QString chosenFile;
    FileDialog::setHandler([&chosenFile](const FileDialog::Request &) { return chosenFile; });
    QList<MsgBox::Request> boxes;
    MsgBox::setHandler([&boxes](const MsgBox::Request &request) {
        boxes.append(request);
        return QMessageBox::Ok;
    });

    auto *bridge = new CBridge;
    MainWindow *window = bridge->window();
    auto *rack = window->findChild<RackView *>("widget_list");
    auto *tree = rack->findChild<DTreeView *>("treeView");
    auto *toolbar = window->findChild<Function *>("widget");
    auto *overlay = window->findChild<QLabel *>("tipLabel");
    QStandardItem *mainRack = tree->treeModel()->item(0);

    // Scan, connect and read, coefficients of both outputs included.
    rack->findChild<QPushButton *>("pushButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(mainRack->rowCount(), 1, 20000);
    const int slot = DTreeView::record(mainRack->child(0)->index()).devIndex;
    tree->setCurrentIndex(mainRack->child(0)->index());
    emit tree->clicked(mainRack->child(0)->index());
    QTRY_COMPARE_WITH_TIMEOUT(int(AllData::deviceTable[slot].dataLoaded), 1, 20000);
    auto coefficients = [](int k) {
        AllData::Lock lock;
        return AllData::customFirBytes[k];
    };
    QTRY_COMPARE_WITH_TIMEOUT(coefficients(0).size(), 4 * 300, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(coefficients(1).size(), 4 * 260, 10000);
    const QByteArray savedState = sim.state();

    // Save To PC.
    chosenFile = QStringLiteral("device.lm");
    toolbar->findChild<QPushButton *>("pushButton_localS")->click();
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.at(0).kind == MsgBox::Kind::Information);
    const QByteArray file = readFile(chosenFile);
    QByteArray expected;
    {
        AllData::Lock lock;
        expected = AllData::buildPresetFile();
    }
    QCOMPARE(file.toHex(), expected.toHex());
    QCOMPARE(file.count(QByteArray::fromHex("F0F1F226FE")), 2);
    const QByteArray savedOut1 = coefficients(0);

    // An edit on the Home page, and other coefficients on the device itself.
    AllData::deviceTable[slot].channels[0].volume = 600;
    MessageCtl edit;
    edit.CTL = Ctl::Volume;
    edit.chType = channelToTypeNum(0);
    edit.devIndex = slot;
    emit window->findChild<Monitorpage *>("Mainpage")->sigDataChange(QStringLiteral("SEND_UI_MON"), edit);
    QTRY_VERIFY_WITH_TIMEOUT(carried(sim.state()) != carried(savedState), 10000);
    QVERIFY(sim.command(QStringLiteral("fir 0 0 280")));

    // Recall From PC: levels off, then exactly F2 00 and the saved bytes.
    sim.clearReceived();
    chosenFile = QStringLiteral("device.lm");
    toolbar->findChild<QPushButton *>("pushButton_localL")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!sim.withCommand(Wire::Block).isEmpty(), 10000);
    const QList<SimFrame> blocks = sim.withCommand(Wire::Block);
    QCOMPARE(blocks.size(), 1);
    QVERIFY(blocks.at(0).sumOk);
    QCOMPARE(blocks.at(0).payload().toHex(), (SimDevice::deviceId() + QByteArray::fromHex("F200") + file).toHex());
    const QList<SimFrame> levels = sim.withCommand(Wire::Levels);
    QVERIFY(!levels.isEmpty());
    QCOMPARE(levels.at(0).payload().mid(12, 2).toHex(), QByteArray("f500"));
    QVERIFY(levels.at(0).ns < blocks.at(0).ns);
    // The device acknowledged the block: the controller switches the levels on again.
    QTRY_VERIFY_WITH_TIMEOUT(sim.withCommand(Wire::Levels).size() >= 2, 10000);
    QCOMPARE(sim.withCommand(Wire::Levels).at(1).payload().mid(12, 2).toHex(), QByteArray("f57f"));

    // The device is as saved in everything the file carries, coefficients too.
    QCOMPARE(carried(sim.state()).toHex(), carried(savedState).toHex());
    MessageCtl store;
    store.CTL = Ctl::PresetStore;
    store.refer = 1;
    store.devIndex = slot;
    emit window->sigDataChange(QStringLiteral("SEND_UI_BUTTON"), store);
    QTRY_COMPARE_WITH_TIMEOUT(sim.presetSlots().value(0).coefficients[0].toHex(), savedOut1.toHex(), 10000);
    {
        AllData::Lock lock;
        QCOMPARE(AllData::buildPresetFile().toHex(), file.toHex());
    }

    // A refused file: "Data error!" and nothing on the wire. The edit sent
    // after it arrives after anything the recall would have sent.
    QFile bad(QStringLiteral("bad.lm"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write(file + QByteArray::fromHex("F0F1F226 01 010001 0320 0321"));
    bad.close();
    QCOMPARE(int(AllData::deviceTable[slot].channels[1].linkGroup), 0);
    const QByteArray stateBefore = sim.state();
    sim.clearReceived();
    chosenFile = bad.fileName();
    toolbar->findChild<QPushButton *>("pushButton_localL")->click();
    QCOMPARE(overlay->text(), QStringLiteral("Data error!"));
    AllData::deviceTable[slot].channels[1].volume = 500;
    edit.chType = channelToTypeNum(1);
    emit window->findChild<Monitorpage *>("Mainpage")->sigDataChange(QStringLiteral("SEND_UI_MON"), edit);
    QTRY_VERIFY_WITH_TIMEOUT(!sim.withCommand(Wire::Volume).isEmpty(), 10000);
    // (The store's re-read may still switch the levels on; the recall would have switched them off.)
    for (const SimFrame &f : sim.requests()) {
        if (f.command() == Wire::Volume)
            break;
        const bool levelsOff = f.command() == Wire::Levels && f.payload().mid(13, 1) == QByteArray(1, '\0');
        QVERIFY2(f.command() != Wire::Block && !levelsOff, f.bytes.toHex().constData());
    }
    QCOMPARE(sim.state().left(53), stateBefore.left(53));

    // Close and wind down as the program does.
    MsgBox::setHandler([](const MsgBox::Request &) { return QMessageBox::Ok; });
    QTimer::singleShot(0, window, [window] { window->findChild<QToolButton *>("toolButton_Close")->click(); });
    QCOMPARE(QCoreApplication::exec(), 0);
    MsgBox::setHandler({});
    FileDialog::setHandler({});
    delete bridge;
    Startup::stopWorkers();
}

QTEST_MAIN(TestToolbarEndToEnd)
#include "tst_toolbar_e2e.moc"
