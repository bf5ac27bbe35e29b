#include <QtTest>

#include <QDir>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>

#include "alldata.h"
#include "cbridge.h"
#include "communicationexecute.h"
#include "dtreeview.h"
#include "mainwindow.h"
#include "homeprobe.h"
#include "monitorpage.h"
#include "msgbox.h"
#include "rackview.h"
#include "simdevice.h"
#include "startup.h"
#include "testsupport.h"

namespace {
// Warnings and criticals written while the program runs; the run must end
// without any.
QStringList problems;
QtMessageHandler previousHandler = nullptr;

void recordProblems(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // The offscreen platform cannot raise windows; that is not the program's.
    if ((type == QtWarningMsg || type == QtCriticalMsg) && !text.contains(QLatin1String("This plugin does not support")))
        problems << text;
    previousHandler(type, context, text);
}
} // namespace

// The program's objects as the composition root builds them, against the
// simulated device on a pseudo-terminal: scan, connect and read, edit, close.
class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void scanConnectEditAndClose();
};

void TestEndToEnd::scanConnectEditAndClose()
{
    TempWorkDir work;
    QDir().mkpath(QStringLiteral("translations"));
    SimDevice sim;
    QVERIFY(sim.start());
    qputenv("VELORANE_SERIAL_PORTS", sim.portName().toLocal8Bit());
    previousHandler = qInstallMessageHandler(recordProblems);

    auto *bridge = new CBridge;
    MainWindow *window = bridge->window();
    QVERIFY(window->isVisible());
    auto *rack = window->findChild<RackView *>("widget_list");
    auto *tree = rack->findChild<DTreeView *>("treeView");
    QStandardItem *mainRack = tree->treeModel()->item(0);

    // Scan: the device answers the detection and appears in the rack.
    rack->findChild<QPushButton *>("pushButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(mainRack->rowCount(), 1, 20000);
    const STR_TREE_VIEW_INFO found = DTreeView::record(mainRack->child(0)->index());
    QCOMPARE(found.state, 1);
    QCOMPARE(found.address, sim.portName());
    const int slot = found.devIndex;
    QVERIFY(slot >= 1);

    // Connect: a click on the row; the image is read and the row turns green.
    tree->setCurrentIndex(mainRack->child(0)->index());
    emit tree->clicked(mainRack->child(0)->index());
    QTRY_COMPARE_WITH_TIMEOUT(int(AllData::deviceTable[slot].dataLoaded), 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(DTreeView::record(mainRack->child(0)->index()).state, 2, 10000);
    QVERIFY(AllData::connected);
    QCOMPARE(int(AllData::currentDevice), slot);
    // The simulated device starts its volumes at 0 dB (code 700).
    auto *home = window->findChild<Monitorpage *>("Mainpage");
    QTRY_COMPARE(HomeProbe::volumeText(HomeProbe::strip(home, 0)), QStringLiteral("0.0 dB"));

    // A volume edit on the Home page reaches the device.
    sim.clearReceived();
    const QByteArray before = sim.state();
    AllData::deviceTable[slot].channels[0].volume = 600;
    MessageCtl edit;
    edit.CTL = 2;
    edit.chType = channelToTypeNum(0);
    edit.devIndex = slot;
    emit home->sigDataChange(QStringLiteral("SEND_UI_MON"), edit);
    QTRY_VERIFY_WITH_TIMEOUT(!sim.withCommand(Wire::Volume).isEmpty(), 10000);
    const QList<SimFrame> volumes = sim.withCommand(Wire::Volume);
    QCOMPARE(volumes.size(), 1);
    // Head, sequence, length 18, the device's id, volume of IN A: 600, sum.
    const SimFrame sent = volumes.first();
    QVERIFY(sent.sumOk);
    QVERIFY(sent.sequence() >= 1 && sent.sequence() <= 201);
    QCOMPARE(sent.bytes.toHex(), QByteArray("ad2156") + QByteArray(1, char(sent.sequence())).toHex()
                                     + "0012" + "0102030405060708090a0b0c" + "0100000258" + "a9");
    QTRY_VERIFY_WITH_TIMEOUT(sim.state() != before, 10000);
    const QByteArray after = sim.state();
    QCOMPARE(quint8(after.at(0)) << 8 | quint8(after.at(1)), 600);
    QCOMPARE(after.mid(2), before.mid(2));   // nothing else changed

    // Close: the question answered with OK ends the event loop with 0.
    MsgBox::setHandler([](const MsgBox::Request &) { return QMessageBox::Ok; });
    QTimer::singleShot(0, window, [window] { window->findChild<QToolButton *>("toolButton_Close")->click(); });
    QCOMPARE(QCoreApplication::exec(), 0);
    MsgBox::setHandler({});

    // Every worker wound down: protocol thread, upload workers, send queue,
    // communication thread with its port.
    delete bridge;
    QThread *commThread = CommunicationExecute::getInstance()->thread();
    Startup::stopWorkers();
    QVERIFY(commThread == QThread::currentThread() || commThread->isFinished());
    qInstallMessageHandler(previousHandler);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
