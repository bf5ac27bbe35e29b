/*
 * Tests CBridge, the composition root that builds the main window, the login view and the protocol
 * controller, and wires them to the communication manager and the send queue. A table of rows
 * names each connection. One lambda per row disconnects it, which proves that the connection
 * exists and that it exists only once. An optional second lambda triggers the sender and checks
 * what the receiver visibly did. Helpers keep the controller off the wire and wait for its signals
 * across threads with qWaitFor. Further tests cover start-up from user.ini (language and password
 * entry), a translator reaching the views, model statics, and, through a separate probe process,
 * worker threads ending before the process tears down.
 */
#include <QtTest>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QTranslator>

#include <functional>

#include "alldata.h"
#include "cbridge.h"
#include "communicationexecute.h"
#include "controlcore.h"
#include "cpage.h"
#include "dtreeview.h"
#include "firview.h"
#include "function.h"
#include "hlsenddatahandle.h"
#include "login.h"
#include "mainwindow.h"
#include "password.h"
#include "peqview.h"
#include "rackview.h"
#include "startup.h"
#include "testsupport.h"

namespace {
// The path is relative. init creates translations inside a fresh work directory, so each test
// reads and writes its own ini.
const QString iniPath = QStringLiteral("./translations/user.ini");

using Check = std::function<bool(CBridge &)>;
// name becomes the QTest row name. effect may be nullptr, and such rows are left out of
// connectionEffect_data.
struct Row
{
    const char *name;
    Check connected;  // disconnects the connection: true when it was there
    Check effect;     // emits the signal: true when its receiver did its part
};

CommunicationExecute *comm()
{
    // The manager is process-wide, shared by every bridge a test creates.
    return CommunicationExecute::getInstance();
}

// Helpers for the effect checks below.
template <class T>
T *part(CBridge &b, const char *name)
{
    // The part is looked up by object name among the window's descendants. A missing name gives
    // nullptr.
    return b.window()->findChild<T *>(name);
}

QStandardItem *mainRack(CBridge &b)
{
    // Item 0 of the tree model is the main rack, and devices appear as its children.
    return part<DTreeView>(b, "treeView")->treeModel()->item(0);
}

// Device "Dev1" in slot 1, the only one in the device list.
SendType listDevice()
{
    SendType type;
    type.portType = QStringLiteral("SERIAL_PORT");
    type.address = QStringLiteral("/dev/pts/7");
    type.devId = QByteArray(12, '\x11');
    type.devIndex = 1;
    type.name = QStringLiteral("Dev1");
    // deviceList is written under the lock because the controller's thread reads it too.
    AllData::Lock lock;
    AllData::deviceList = {type};
    return type;
}

// The same, shown in the main rack too.
SendType addDevice(CBridge &b)
{
    const SendType type = listDevice();
    b.window()->onUpdateListView(type);
    return type;
}

STR_TREE_VIEW_INFO firstDevice(CBridge &b)
{
    QStandardItem *rack = mainRack(b);
    // An empty rack yields a default record, so a failing check compares false instead of
    // dereferencing a missing child.
    return rack->rowCount() > 0 ? DTreeView::record(rack->child(0)->index()) : STR_TREE_VIEW_INFO();
}

// The controller's requests and opens in a check go nowhere: no frame is
// queued, no port or socket opened.
void offTheWire(CBridge &b)
{
    using CC = ControlCore;
    using CE = CommunicationExecute;
    // These three disconnections stop requests from reaching the send queue and stop serial and
    // network opens from reaching the manager.
    QObject::disconnect(b.core(), &CC::sigDisposeData, HLSendDatahandle::getInstance(), &HLSendDatahandle::onDisposeData);
    QObject::disconnect(b.core(), &CC::siginitSerial, comm(), &CE::onDeviceInit);
    QObject::disconnect(b.core(), &CC::siginitNetwork, comm(), &CE::onUdpSocketInit);
}

// Whether a signal the controller emits in its thread arrives after the trigger.
template <class Signal>
bool controllerEmits(CBridge &b, Signal signal, const std::function<void()> &trigger)
{
    // offTheWire runs first, so whatever the trigger makes the controller do never leaves the
    // process.
    offTheWire(b);
    bool arrived = false;
    QObject receiver;
    // The receiver lives in this thread, so the lambda runs here through the event loop that
    // qWaitFor spins for up to 5 seconds. Once receiver is destroyed at return, a late emission no
    // longer reaches the local flag.
    QObject::connect(b.core(), signal, &receiver, [&arrived] { arrived = true; });
    trigger();
    return QTest::qWaitFor([&arrived] { return arrived; }, 5000);
}

// The controller asks for an adapter to be opened: a pass of serial detection
// or of the rack's clearing ran. The one listed adapter does not exist.
bool controllerOpensAdapter(CBridge &b, const std::function<void()> &trigger)
{
    // The environment variable points the serial list at a file that does not exist in the work
    // directory, and serialFound is reset, so the trigger leads to an open request for that one
    // adapter.
    qputenv("VELORANE_SERIAL_PORTS", QDir::current().absoluteFilePath(QStringLiteral("ttyNone")).toLocal8Bit());
    AllData::serialFound = 0;
    const bool opened = controllerEmits(b, &ControlCore::siginitSerial, trigger);
    // The variable is removed again so later tests see the normal port list.
    qunsetenv("VELORANE_SERIAL_PORTS");
    return opened;
}

// The channel pages show the selected page's channel again.
// The FIR page holds only the outputs 2 and 3, so the pages are moved from
// OUT 2 to a current OUT 1.
bool pagesReload(CBridge &b, const std::function<void()> &trigger)
{
    auto *peq = part<PeqView>(b, "PEQ");
    auto *fir = part<FirView>(b, "FIR");
    // currentPage is saved and set to 2 while both views are initialised on 3, so only a reload
    // brings them to 2. The saved value is restored afterwards.
    const int saved = CPage::currentPage;
    CPage::currentPage = 2;
    peq->init(3);
    fir->init(3);
    trigger();
    const bool reloaded = peq->channel() == 2 && fir->channel() == 2;
    CPage::currentPage = saved;
    return reloaded;
}

template <class Sender, class Signal>
bool windowEmitsOnce(Sender *sender, Signal relayed, const std::function<void()> &trigger)
{
    QSignalSpy spy(sender, relayed);
    trigger();
    // Exactly one emission is required; a duplicated relay would make the count 2.
    return spy.count() == 1;
}

// The composition root's connections, grouped as it makes them. Each check
// removes the connection it looks for, so every row gets a bridge of its own.
// Rows without an effect end where this test cannot look: inside the
// controller or the manager, on the wire or in a log line; the end-to-end
// tests follow the wire.
const QList<Row> &rows()
{
    using MW = MainWindow;
    using CC = ControlCore;
    using CE = CommunicationExecute;
    // The static table is built once and shared by the data and test functions. connection checks
    // its size of 38.
    static const QList<Row> table = {
        // The window's requests to the controller.
        {"view edits reach the controller",
         [](CBridge &b) { return QObject::disconnect(b.window(), &MW::sigDataChange, b.core(), &CC::onMessageHandle); },
         [](CBridge &b) {
             // Connected, the controller echoes a message that is not a view's edit.
             AllData::connected = true;
             MessageCtl msg;
             msg.CTL = 2;
             return controllerEmits(b, &CC::sigDataChange, [&] { emit b.window()->sigDataChange(QStringLiteral("RECV_DATA"), msg); });
         }},
        {"window's framed requests are relayed by the controller",
         [](CBridge &b) { return QObject::disconnect(b.window(), &MW::sigDisposeData, b.core(), &CC::sigDisposeData); },
         [](CBridge &b) {
             // Empty SendType and SendPack are enough, since only the controller's relay of the
             // signal is watched.
             return controllerEmits(b, &CC::sigDisposeData, [&] { emit b.window()->sigDisposeData(SendType(), SendPack()); });
         }},
        {"connect by endpoint reaches the controller",
         [](CBridge &b) { return QObject::disconnect(b.window(), &MW::sigConnect, b.core(), &CC::onConnectDev); },
         [](CBridge &b) {
             SendType endpoint;
             endpoint.address = QStringLiteral("127.0.0.1");
             // An endpoint with an address makes the controller ask for a network socket, which is
             // the emission watched.
             return controllerEmits(b, &CC::siginitNetwork, [&] { emit b.window()->sigConnect(endpoint); });
         }},
        {"detection timer start reaches the controller",
         [](CBridge &b) { return QObject::disconnect(b.window(), &MW::sigUdpTimerStart, b.core(), &CC::onUdpTimerStart); },
         [](CBridge &b) { return controllerOpensAdapter(b, [&] { emit b.window()->sigUdpTimerStart(300); }); }},
        {"raw send reaches the controller",
         [](CBridge &b) { return QObject::disconnect(b.window(), &MW::sigSenderData, b.core(), &CC::onSenderData); },
         [](CBridge &b) {
             SendType target;
             target.portType = QStringLiteral("SERIAL_PORT");
             target.devId = QByteArray(12, '\x11');
             // A serial target with a devId leads the controller to emit a framed request, caught
             // before it reaches the send queue.
             return controllerEmits(b, &CC::sigDisposeData, [&] { emit b.window()->sigSenderData(target, 0xF5, 0x00, -1, -1); });
         }},
        {"send counter reset reaches the controller",
         [](CBridge &b) { return QObject::disconnect(b.window(), &MW::sigClearSendNum, b.core(), &CC::onClearSendNum); },
         nullptr},
        {"scan request reaches the controller",
         [](CBridge &b) { return QObject::disconnect(b.window(), &MW::sigUdpConnect, b.core(), &CC::onUdpConnect); },
         [](CBridge &b) { return controllerOpensAdapter(b, [&] { emit b.window()->sigUdpConnect(QStringLiteral("COM")); }); }},
        {"heartbeat stop reaches the controller",
         [](CBridge &b) { return QObject::disconnect(b.window(), &MW::sigCloseHeart, b.core(), &CC::onCloseHeart); },
         nullptr},
        {"rack clear reaches the controller",
         [](CBridge &b) { return QObject::disconnect(b.window(), &MW::clearRackView, b.core(), &CC::clearRack); },
         [](CBridge &b) { return controllerOpensAdapter(b, [&] { emit b.window()->clearRackView(); }); }},
        {"level close reaches the controller",
         [](CBridge &b) { return QObject::disconnect(b.window(), &MW::closeLevel, b.core(), &CC::clearRack); },
         [](CBridge &b) { return controllerOpensAdapter(b, [&] { emit b.window()->closeLevel(); }); }},
        // What the controller reports to the window.
        {"controller's link loss reaches the window",
         [](CBridge &b) { return QObject::disconnect(b.core(), &CC::closeDetection, b.window(), &MW::closeConnect); },
         [](CBridge &b) {
             // closeConnect clears AllData::connected, so the flag going false shows the slot ran.
             AllData::connected = true;
             emit b.core()->closeDetection();
             return !AllData::connected;
         }},
        {"received values reach the window",
         [](CBridge &b) { return QObject::disconnect(b.core(), &CC::sigDataChange, b.window(), &MW::onMessageHandle); },
         [](CBridge &b) {
             MessageCtl msg;
             msg.CTL = 2;
             // A RECV_DATA message with CTL 2 makes the window emit sigMuteChange once.
             return windowEmitsOnce(b.window(), &MW::sigMuteChange,
                                    [&] { emit b.core()->sigDataChange(QStringLiteral("RECV_DATA"), msg); });
         }},
        {"full read reloads the pages",
         [](CBridge &b) { return QObject::disconnect(b.core(), &CC::initdata, b.window(), &MW::init); },
         [](CBridge &b) { return pagesReload(b, [&] { emit b.core()->initdata(); }); }},
        {"announced device reaches the rack",
         [](CBridge &b) { return QObject::disconnect(b.core(), &CC::sigUpdateListView, b.window(), &MW::onUpdateListView); },
         [](CBridge &b) {
             SendType type;
             type.devIndex = 1;
             type.name = QStringLiteral("Dev1");
             emit b.core()->sigUpdateListView(type);
             // An announced device shows up as the first child of the main rack, keyed by its
             // name.
             return firstDevice(b).name == QLatin1String("Dev1");
         }},
        {"device name reaches the rack",
         [](CBridge &b) { return QObject::disconnect(b.core(), &CC::ListViewIDchange, b.window(), &MW::ChangeListName); },
         [](CBridge &b) {
             // The device is listed in slot 1, so deviceTable[1] is the record whose name the
             // window reads.
             addDevice(b);
             {
                 AllData::Lock lock;
                 AllData::deviceTable[1].deviceName = QStringLiteral("Stage left");
             }
             emit b.core()->ListViewIDchange(1);
             // A reported name is the row's title; the announced name stays
             // the key the link manager moves rows by.
             return firstDevice(b).title == QLatin1String("Stage left") && firstDevice(b).name == QLatin1String("Dev1");
         }},
        {"disconnect clears the level meters",
         [](CBridge &b) { return QObject::disconnect(b.core(), &CC::sigClearLevel, b.window(), &MW::clearLevel); },
         [](CBridge &b) {
             // A nonzero level on device 0 must be back at 0 after sigClearLevel.
             AllData::deviceTable[0].channels[0].level = 9;
             emit b.core()->sigClearLevel();
             return AllData::deviceTable[0].channels[0].level == 0;
         }},
        {"controller's overlay text is shown",
         [](CBridge &b) { return QObject::disconnect(b.core(), &CC::sigSetTooltip, b.window(), &MW::onSetTooltip); },
         [](CBridge &b) {
             emit b.core()->sigSetTooltip(QStringLiteral("Import failed"));
             auto *overlay = part<QLabel>(b, "tipLabel");
             return overlay->isVisibleTo(b.window()) && overlay->text() == QLatin1String("Import failed");
         }},
        {"read-all reply shows the read progress",
         [](CBridge &b) { return QObject::disconnect(b.core(), &CC::sigSetPross, b.window(), &MW::onSetPross); },
         [](CBridge &b) {
             emit b.core()->sigSetPross();
             // The read progress is a top-level widget named readProgress, found outside the main
             // window.
             return topLevel<QWidget>(QStringLiteral("readProgress"))->isVisible();
         }},
        {"device state reaches the rack",
         [](CBridge &b) { return QObject::disconnect(b.core(), &CC::DSPstate, b.window(), &MW::DSPstate); },
         [](CBridge &b) {
             addDevice(b);
             // Device slot 1 gets state 2, which the rack row then shows.
             emit b.core()->DSPstate(1, 2);
             return firstDevice(b).state == 2;
         }},
        {"port a device was heard on reaches the rack",
         [](CBridge &b) { return QObject::disconnect(b.core(), &CC::sigDevicePort, b.window(), &MW::sigDevicePort); },
         [](CBridge &b) {
             addDevice(b);
             emit b.core()->sigDevicePort(1, QStringLiteral("/dev/ttyUSB7"));
             return firstDevice(b).address == QLatin1String("/dev/ttyUSB7");
         }},
        {"controller's document data is relayed to the rack",
         [](CBridge &b) { return QObject::disconnect(b.core(), &CC::DocDataSend, b.window(), &MW::DocDataSend); },
         [](CBridge &b) {
             return windowEmitsOnce(b.window(), &MW::DocDataSend, [&] { emit b.core()->DocDataSend(QByteArray("\x01", 1)); });
         }},
        // The communication manager and the window.
        {"port status reaches the window",
         [](CBridge &b) { return QObject::disconnect(comm(), &CE::sigDeviceStatus, b.window(), &MW::onDeviceStatus); },
         nullptr},
        {"given-up request marks the device offline",
         [](CBridge &b) { return QObject::disconnect(comm(), &CE::sigWriteTimeout, b.window(), &MW::onDeviceTimeout); },
         [](CBridge &b) {
             // The request frame ends with the listed device's devId, and slot 1 is set online
             // first, so the check sees the window mark that slot offline.
             const SendType type = addDevice(b);
             AllData::deviceOnline[1] = 1;
             SendMesStr request;
             request.frame = QByteArray::fromHex("ad2156010010") + type.devId;
             emit comm()->sigWriteTimeout(request);
             return AllData::deviceOnline[1] == 0;
         }},
        {"manager's save request is relayed",
         [](CBridge &b) { return QObject::disconnect(comm(), &CE::sigSaveData, b.window(), &MW::sigSaveData); },
         [](CBridge &b) { return windowEmitsOnce(b.window(), &MW::sigSaveData, [] { emit comm()->sigSaveData(); }); }},
        {"manager's link loss reaches the window",
         [](CBridge &b) { return QObject::disconnect(comm(), &CE::closeDetection, b.window(), &MW::closeConnect); },
         [](CBridge &) {
             AllData::connected = true;
             emit comm()->closeDetection();
             return !AllData::connected;
         }},
        {"window closes the transports",
         [](CBridge &b) { return QObject::disconnect(b.window(), &MW::sigCommunicationClose, comm(), &CE::Close); },
         nullptr},
        // The controller, the send queue and the transports.
        {"controller's requests reach the send queue",
         [](CBridge &b) { return QObject::disconnect(b.core(), &CC::sigDisposeData, HLSendDatahandle::getInstance(), &HLSendDatahandle::onDisposeData); },
         nullptr},
        {"received payloads reach the controller",
         [](CBridge &b) { return QObject::disconnect(comm(), &CE::sigReadyRead, b.core(), &CC::onReadyRead); },
         nullptr},
        {"controller closes the transports",
         [](CBridge &b) { return QObject::disconnect(b.core(), &CC::sigCommunicationClose, comm(), &CE::Close); },
         nullptr},
        {"controller opens a serial port",
         [](CBridge &b) { return QObject::disconnect(b.core(), &CC::siginitSerial, comm(), &CE::onDeviceInit); },
         [](CBridge &b) {
             // A port that does not exist: the manager reports the failed open.
             const QString port = QDir::current().absoluteFilePath(QStringLiteral("ttyNone"));
             // The expected warning about the failed open is declared, so it does not fail the
             // test.
             QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot open .*ttyNone")));
             bool failed = false;
             QObject receiver;
             QObject::connect(comm(), &CE::sigDeviceStatus, &receiver, [&](SendType type, QString status) {
                 // Other status reports are ignored, and once the INIT_ERROR for this address
                 // arrives, failed stays true.
                 failed = failed || (type.address == port && status == QLatin1String("INIT_ERROR"));
             });
             emit b.core()->siginitSerial(port, 115200);
             return QTest::qWaitFor([&failed] { return failed; }, 5000);
         }},
        {"controller opens the network socket",
         [](CBridge &b) { return QObject::disconnect(b.core(), &CC::siginitNetwork, comm(), &CE::onUdpSocketInit); },
         nullptr},
        {"controller opens the broadcast socket",
         [](CBridge &b) { return QObject::disconnect(b.core(), &CC::siginitUdpBroad, comm(), &CE::onUdpBroadcastSocketInit); },
         nullptr},
        {"controller closes the broadcast socket",
         [](CBridge &b) { return QObject::disconnect(b.core(), &CC::sigudpBroadcastSocketClose, comm(), &CE::onudpBroadcastSocketClose); },
         nullptr},
        {"port status reaches detection",
         [](CBridge &b) { return QObject::disconnect(comm(), &CE::sigDeviceStatus, b.core(), &CC::onDeviceStatus); },
         nullptr},
        // The login window.
        {"login shows the main window",
         [](CBridge &b) { return QObject::disconnect(b.loginView(), &login::sigShowMainWindow, &b, &CBridge::onShowMainWindow); },
         [](CBridge &b) {
             // The window is hidden first, so its becoming visible shows the slot ran.
             b.window()->hide();
             emit b.loginView()->sigShowMainWindow();
             return b.window()->isVisible();
         }},
        {"login key state reaches the window",
         [](CBridge &b) { return QObject::disconnect(b.loginView(), &login::sigKeyState, b.window(), &MW::sigKeyState_F); },
         [](CBridge &b) {
             emit b.loginView()->sigKeyState(true);
             // A key state of true reaches the toolbar's password dialog and locks it.
             return part<Function>(b, "widget")->password()->isLocked();
         }},
        {"login closes the transports",
         [](CBridge &b) { return QObject::disconnect(b.loginView(), &login::sigCommunicationClose, b.window(), &MW::sigCommunicationClose); },
         [](CBridge &b) {
             return windowEmitsOnce(b.window(), &MW::sigCommunicationClose, [&] { emit b.loginView()->sigCommunicationClose(); });
         }},
        {"login restarts serial detection",
         [](CBridge &b) { return QObject::disconnect(b.loginView(), &login::initSerial, b.window(), &MW::initSeriral); },
         [](CBridge &b) {
             // Only the window's part: the scan request stops short of the controller.
             QObject::disconnect(b.window(), &MW::sigUdpConnect, b.core(), &CC::onUdpConnect);
             // The login's initSerial is relayed once as the window's scan request.
             return windowEmitsOnce(b.window(), &MW::sigUdpConnect, [&] { emit b.loginView()->initSerial(); });
         }},
    };
    return table;
}

// The value is read from the config group of the ini. present, when given, reports whether the key
// exists at all.
QString iniValue(const QString &key, bool *present = nullptr)
{
    QSettings settings(iniPath, QSettings::IniFormat);
    if (present)
        *present = settings.contains(QStringLiteral("config/") + key);
    return settings.value(QStringLiteral("config/") + key).toString();
}

void setIni(const QString &key, const QString &value)
{
    QSettings settings(iniPath, QSettings::IniFormat);
    // Each setter opens the file anew, and the QSettings object writes it when destroyed at the
    // end of the function.
    settings.setValue(QStringLiteral("config/") + key, value);
}
} // namespace

class TestCBridge : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void connection_data();
    void connection();
    void connectionEffect_data();
    void connectionEffect();
    void messagesReachTheWindow_data();
    void messagesReachTheWindow();
    void startLanguage_data();
    void startLanguage();
    void startWindow_data();
    void startWindow();
    void translatorReachesTheViews();
    void modelStatics();
    void workersEndWithTheApplication_data();
    void workersEndWithTheApplication();

private:
    TempWorkDir *work = nullptr;
};

void TestCBridge::init()
{
    // Each test gets a fresh work directory, and the translations folder is made so the ini path
    // can be written.
    work = new TempWorkDir;
    QDir().mkpath(QStringLiteral("translations"));
    AllData::currentDevice = 0;
    AllData::connected = false;
    // The lock is held to the end of init, covering the resets of deviceList and of slot 1 in
    // deviceTable.
    AllData::Lock lock;
    AllData::deviceList.clear();
    AllData::deviceTable[1] = DeviceRecord();
}

void TestCBridge::cleanup()
{
    delete work;
    work = nullptr;
}

void TestCBridge::connection_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("loginFirst");
    // Every row runs twice: once with the main window shown first and once with the login shown
    // first.
    for (bool loginFirst : {false, true}) {
        for (int i = 0; i < rows().size(); ++i)
            QTest::newRow(QByteArray(rows().at(i).name).append(loginFirst ? ", login first" : "").constData())
                << i << loginFirst;
    }
}

void TestCBridge::connection()
{
    QFETCH(int, row);
    QFETCH(bool, loginFirst);
    // Adding or removing a connection in the table without updating this count fails the test.
    QCOMPARE(rows().size(), 38);
    // A PASSWORD value whose flag is 0 makes the bridge open on the login view, as the startWindow
    // data show.
    if (loginFirst)
        setIni(QStringLiteral("PASSWORD"), QStringLiteral("secret-0"));
    CBridge bridge;
    QCOMPARE(bridge.loginView()->isVisible(), loginFirst);
    // The first disconnect must succeed, proving the connection exists.
    QVERIFY(rows().at(row).connected(bridge));
    // Exactly one such connection.
    QVERIFY(!rows().at(row).connected(bridge));
}

void TestCBridge::connectionEffect_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < rows().size(); ++i) {
        if (rows().at(i).effect)
            QTest::newRow(rows().at(i).name) << i;
    }
}

void TestCBridge::connectionEffect()
{
    QFETCH(int, row);
    // Each row gets a bridge of its own because its effect check disconnects other connections
    // along the way.
    CBridge bridge;
    QVERIFY2(rows().at(row).effect(bridge), "the effect does not show");
}

void TestCBridge::messagesReachTheWindow_data()
{
    QTest::addColumn<bool>("loginFirst");
    QTest::newRow("main window first") << false;
    QTest::newRow("login first") << true;
}

void TestCBridge::messagesReachTheWindow()
{
    QFETCH(bool, loginFirst);
    if (loginFirst)
        setIni(QStringLiteral("PASSWORD"), QStringLiteral("secret-0"));
    CBridge bridge;
    MainWindow *window = bridge.window();
    auto *rack = window->findChild<RackView *>("widget_list");
    auto *tree = rack->findChild<DTreeView *>("treeView");

    // From the protocol controller's side (emitted as from its thread).
    const SendType type = listDevice();
    emit bridge.core()->sigUpdateListView(type);
    // QTRY polls with the event loop running, so emissions that the window handles later are still
    // seen.
    QTRY_COMPARE(tree->treeModel()->item(0)->rowCount(), 1);
    emit bridge.core()->DSPstate(1, 2);
    QTRY_COMPARE(DTreeView::record(tree->treeModel()->item(0)->child(0)->index()).state, 2);
    emit bridge.core()->sigSetTooltip(QStringLiteral("Import failed"));
    auto *overlay = window->findChild<QLabel *>("tipLabel");
    QTRY_VERIFY(overlay->isVisibleTo(window));
    QCOMPARE(overlay->text(), QStringLiteral("Import failed"));

    // From the communication manager's side.
    SendMesStr request;
    request.frame = QByteArray::fromHex("ad2156010010") + type.devId;
    AllData::deviceOnline[1] = 1;
    // The timeout marks slot 1 offline, and the rack row's state follows to 0.
    emit comm()->sigWriteTimeout(request);
    QTRY_COMPARE(int(AllData::deviceOnline[1]), 0);
    QTRY_COMPARE(DTreeView::record(tree->treeModel()->item(0)->child(0)->index()).state, 0);

    // From the login window: key state to the toolbar's password dialog,
    // then the main window appears.
    Password *password = window->findChild<Function *>("widget")->password();
    emit bridge.loginView()->sigKeyState(true);
    QVERIFY(password->isLocked());
    emit bridge.loginView()->sigShowMainWindow();
    QVERIFY(window->isVisible());

    // From the window's side: the relay of every view message.
    QSignalSpy relayed(window, &MainWindow::sigDataChange);
    // setKeyState is relayed as exactly one sigDataChange. It is set back to false afterwards.
    window->setKeyState(true);
    QCOMPARE(relayed.count(), 1);
    window->setKeyState(false);
    AllData::Lock lock;
    AllData::deviceList.clear();
}

void TestCBridge::startLanguage_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("value");
    // An empty link column means the translator must stay empty.
    QTest::addColumn<QString>("link");      // "LINK" in the loaded translation, empty: none
    QTest::addColumn<int>("language");

    // "1" selects English, while "0", an absent key, an empty value or a non-numeric value all
    // select Chinese. "2" and "-1" set language 0 with no translation loaded.
    QTest::newRow("1 English") << true << "1" << "LINK" << 0;
    QTest::newRow("0 Chinese") << true << "0" << "联调" << 1;
    QTest::newRow("absent Chinese") << false << "" << "联调" << 1;
    QTest::newRow("empty Chinese") << true << "" << "联调" << 1;
    QTest::newRow("abc Chinese") << true << "abc" << "联调" << 1;
    QTest::newRow("2 none") << true << "2" << "" << 0;
    QTest::newRow("-1 none") << true << "-1" << "" << 0;
}

void TestCBridge::startLanguage()
{
    QFETCH(bool, present);
    QFETCH(QString, value);
    QFETCH(QString, link);
    QFETCH(int, language);

    if (present)
        setIni(QStringLiteral("language"), value);
    // An out-of-range start value shows that every case writes the language.
    AllData::language = 7;
    QTranslator translator;
    Startup::loadStartTranslation(&translator);
    QCOMPARE(int(AllData::language), language);
    QCOMPARE(translator.isEmpty(), link.isEmpty());
    if (!link.isEmpty())
        QCOMPARE(translator.translate("QLabel", "LINK"), link);
}

void TestCBridge::startWindow_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("loginFirst");
    // Rows with an empty value or flag, or an empty credential, must clear the stored value while
    // leaving the key present.
    QTest::addColumn<QString>("stored");   // the value afterwards

    QTest::newRow("absent") << false << "" << false << "";
    QTest::newRow("empty") << true << "" << false << "";
    QTest::newRow("lock off") << true << "x-1" << false << "x-1";
    QTest::newRow("no flag") << true << "x" << false << "";
    QTest::newRow("empty flag") << true << "x-" << false << "";
    // A flag of 0, or any flag other than 1, puts the login first. "1" opens the main window
    // directly.
    QTest::newRow("lock on") << true << "x-0" << true << "x-0";
    QTest::newRow("other flag locks") << true << "x-7" << true << "x-7";
    // A lock without a credential could never be opened: no password.
    QTest::newRow("lock on, empty credential") << true << "-0" << false << "";
}

void TestCBridge::startWindow()
{
    QFETCH(bool, present);
    QFETCH(QString, value);
    QFETCH(bool, loginFirst);
    QFETCH(QString, stored);

    if (present)
        setIni(QStringLiteral("PASSWORD"), value);
    CBridge bridge;
    QCOMPARE(bridge.window()->isVisible(), !loginFirst);
    QCOMPARE(bridge.loginView()->isVisible(), loginFirst);
    // The main window always has a translucent background.
    QVERIFY(bridge.window()->testAttribute(Qt::WA_TranslucentBackground));
    if (loginFirst)
        QCOMPARE(bridge.loginView()->size(), QSize(350, 250));
    bool nowPresent = false;
    QCOMPARE(iniValue(QStringLiteral("PASSWORD"), &nowPresent), stored);
    // The key's presence is unchanged: a rejected value is emptied, not removed.
    QCOMPARE(nowPresent, present);
}

void TestCBridge::translatorReachesTheViews()
{
    setIni(QStringLiteral("language"), QStringLiteral("0"));
    // The translator is created on the heap, then removed and deleted at the end so later tests
    // run without it.
    auto *translator = new QTranslator;
    Startup::loadStartTranslation(translator);
    CBridge bridge;
    bridge.setTranslator(translator);
    auto *rack = bridge.window()->findChild<RackView *>("widget_list");
    // QTRY waits until the rack's scan button shows the translated text.
    QTRY_COMPARE(rack->findChild<QPushButton *>("pushButton")->text(), QStringLiteral("扫描"));
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

void TestCBridge::modelStatics()
{
    CBridge bridge;
    // Constructing the bridge sets the model's statics for the device type, the software version
    // and the build date.
    QCOMPARE(AllData::deviceTypeName, QStringLiteral("DSP Power amplifier"));
    QCOMPARE(AllData::softwareVersion, QStringLiteral("2.1.10"));
    QCOMPARE(AllData::buildDate, QStringLiteral("2023.11.2"));
    // The controller lives in a thread other than the test's.
    QVERIFY(bridge.core()->thread() != QThread::currentThread());
}

// The send-queue and communication threads are process-wide and use statics
// of their own (the queue, its keys and mutex): they must be gone before
// those are destroyed, also where nobody stopped them. A program of its own
// (tests/teardownprobe), since only the end of a process shows it.
void TestCBridge::workersEndWithTheApplication_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("bridge, not stopped") << QStringList{"bridge"};
    QTest::newRow("bridge, stopped as main does") << QStringList{"bridge", "stop"};
    QTest::newRow("send queue alone, not stopped") << QStringList{"queue"};
}

void TestCBridge::workersEndWithTheApplication()
{
    QFETCH(QStringList, arguments);
    QProcess probe;
    // The probe binary's directory comes from a build-time define, and the arguments select which
    // workers the probe starts and whether it stops them.
    probe.setProgram(QStringLiteral(TEST_TOOLS_DIR "/velorane-teardownprobe"));
    probe.setArguments(arguments);
    probe.start();
    // The probe gets up to 60 seconds to end.
    QVERIFY2(probe.waitForFinished(60000), "the probe did not end");
    const QString err = QString::fromLocal8Bit(probe.readAllStandardError());
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    // A nonzero exit shows the probe's stderr as the failure message.
    QVERIFY2(probe.exitCode() == 0, qPrintable(err));
    // A ThreadSanitizer build sees a thread running into the destructors.
    QVERIFY2(!err.contains(QLatin1String("WARNING: ThreadSanitizer")), qPrintable(err));

    const QStringList lines = QString::fromLocal8Bit(probe.readAllStandardOutput()).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(0).startsWith(QLatin1String("during: ")));
    QVERIFY(lines.at(1).startsWith(QLatin1String("after: ")));
    // mid(8) drops the 8 characters of "during: " and mid(7) the 7 of "after: ", leaving
    // comma-separated worker names.
    const QStringList during = lines.at(0).mid(8).split(QLatin1Char(','));
    const QStringList after = lines.at(1).mid(7).split(QLatin1Char(','));
    // Both workers must run while the probe is active and must be gone from the list taken after
    // shutdown.
    for (const QString &worker : {QStringLiteral("communication"), QStringLiteral("send queue")}) {
        QVERIFY2(during.contains(worker), qPrintable(lines.at(0)));
        QVERIFY2(!after.contains(worker), qPrintable(lines.at(1)));
    }
}

QTEST_MAIN(TestCBridge)
#include "tst_cbridge.moc"
