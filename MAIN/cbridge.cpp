#include "cbridge.h"

#include <QTranslator>

#include "alldata.h"
#include "communicationexecute.h"
#include "controlcore.h"
#include "credential.h"
#include "hlsenddatahandle.h"
#include "iniconfig.h"
#include "logging.h"
#include "login.h"
#include "mainwindow.h"

CBridge::CBridge(QObject *parent) : CBridge(ControlTiming(), parent)
{
}

CBridge::CBridge(const ControlTiming &timing, QObject *parent) : QObject(parent)
{
    AllData::deviceTypeName = AllData::modelKind == 1 ? QStringLiteral("DSP Power amplifier")
                              : AllData::modelKind == 0 ? QStringLiteral("VR63")
                                                        : QString();
    AllData::softwareVersion = QStringLiteral("2.1.10");
    AllData::buildDate = QStringLiteral("2023.11.2");

    controlCore = new ControlCore(timing);
    mainWindow = new MainWindow;
    loginWindow = new login;
    mainWindow->setAttribute(Qt::WA_TranslucentBackground);

    QString stored;
    AllData::readIniValue(IniConfig::userFile(), QStringLiteral("PASSWORD"), stored);
    const QString credential = Credential::loginCredential(stored);
    const QString lockFlag = Credential::lockFlag(stored);
    qCDebug(lcShell) << "lock flag" << lockFlag;
    if (stored.isEmpty() || lockFlag == QLatin1String("1")) {
        mainWindow->show();
    } else if (lockFlag.isEmpty() || credential.isEmpty()) {
        // No usable flag, or a lock without a credential that no typed text
        // could ever match: the setting means no password.
        AllData::writeIniValue(IniConfig::userFile(), QStringLiteral("PASSWORD"), QString());
        mainWindow->show();
    } else {
        loginWindow->setFixedSize(350, 250);
        loginWindow->show();
        loginWindow->loadPassword();
        loginWindow->raise();
    }

    connectObjects();
}

CBridge::~CBridge()
{
    shutdown();
}

void CBridge::setTranslator(QTranslator *translator)
{
    if (mainWindow)
        mainWindow->setTranslator(translator);
}

void CBridge::onShowMainWindow()
{
    if (mainWindow)
        mainWindow->show();
}

// Every connection between two threads is queued: the controller, the send
// queue and the communication manager each live in a thread of their own.
void CBridge::connectObjects()
{
    connectWindowToController();
    connectControllerToWindow();
    connectManagerToWindow();
    connectControllerToTransports();
    connectLogin();
}

// What the window asks of the protocol controller.
void CBridge::connectWindowToController()
{
    MainWindow *mw = mainWindow;
    ControlCore *core = controlCore;
    connect(mw, &MainWindow::sigDataChange, core, &ControlCore::onMessageHandle);
    connect(mw, &MainWindow::sigDisposeData, core, &ControlCore::sigDisposeData);
    connect(mw, &MainWindow::sigConnect, core, &ControlCore::onConnectDev);
    connect(mw, &MainWindow::sigUdpTimerStart, core, &ControlCore::onUdpTimerStart);
    connect(mw, &MainWindow::sigSenderData, core, &ControlCore::onSenderData);
    connect(mw, &MainWindow::sigClearSendNum, core, &ControlCore::onClearSendNum);
    connect(mw, &MainWindow::sigUdpConnect, core, &ControlCore::onUdpConnect);
    connect(mw, &MainWindow::sigCloseHeart, core, &ControlCore::onCloseHeart);
    connect(mw, &MainWindow::clearRackView, core, &ControlCore::clearRack);
    connect(mw, &MainWindow::closeLevel, core, &ControlCore::clearRack);
    connect(mw, &MainWindow::sigDeviceShownLost, core, &ControlCore::onDeviceShownLost);
}

// What the controller found out: values, devices, their states, a lost link.
void CBridge::connectControllerToWindow()
{
    MainWindow *mw = mainWindow;
    ControlCore *core = controlCore;
    connect(core, &ControlCore::closeDetection, mw, &MainWindow::closeConnect);
    connect(core, &ControlCore::sigDataChange, mw, &MainWindow::onMessageHandle);
    connect(core, &ControlCore::initdata, mw, &MainWindow::init);
    connect(core, &ControlCore::sigUpdateListView, mw, &MainWindow::onUpdateListView);
    connect(core, &ControlCore::ListViewIDchange, mw, &MainWindow::ChangeListName);
    connect(core, &ControlCore::sigClearLevel, mw, &MainWindow::clearLevel);
    connect(core, &ControlCore::sigSetTooltip, mw, &MainWindow::onSetTooltip);
    connect(core, &ControlCore::sigSetPross, mw, &MainWindow::onSetPross);
    connect(core, &ControlCore::DSPstate, mw, &MainWindow::DSPstate);
    connect(core, &ControlCore::sigDevicePort, mw, &MainWindow::sigDevicePort);
    connect(core, &ControlCore::DocDataSend, mw, &MainWindow::DocDataSend);
}

// The communication manager and the window: port states and given-up
// requests in, closing every transport out.
void CBridge::connectManagerToWindow()
{
    MainWindow *mw = mainWindow;
    CommunicationExecute *comm = CommunicationExecute::getInstance();
    connect(comm, &CommunicationExecute::sigDeviceStatus, mw, &MainWindow::onDeviceStatus);
    connect(comm, &CommunicationExecute::sigWriteTimeout, mw, &MainWindow::onDeviceTimeout);
    connect(comm, &CommunicationExecute::sigSaveData, mw, &MainWindow::sigSaveData);
    connect(comm, &CommunicationExecute::closeDetection, mw, &MainWindow::closeConnect);
    connect(mw, &MainWindow::sigCommunicationClose, comm, &CommunicationExecute::Close);
}

// The controller's requests go through the send queue to the manager, which
// opens and closes the transports it asks for and hands back what arrives.
void CBridge::connectControllerToTransports()
{
    ControlCore *core = controlCore;
    CommunicationExecute *comm = CommunicationExecute::getInstance();
    connect(core, &ControlCore::sigDisposeData, HLSendDatahandle::getInstance(), &HLSendDatahandle::onDisposeData);
    connect(comm, &CommunicationExecute::sigReadyRead, core, &ControlCore::onReadyRead);
    connect(core, &ControlCore::sigCommunicationClose, comm, &CommunicationExecute::Close);
    connect(core, &ControlCore::siginitSerial, comm, &CommunicationExecute::onDeviceInit);
    connect(core, &ControlCore::siginitNetwork, comm, &CommunicationExecute::onUdpSocketInit);
    connect(core, &ControlCore::siginitUdpBroad, comm, &CommunicationExecute::onUdpBroadcastSocketInit);
    connect(core, &ControlCore::sigudpBroadcastSocketClose, comm, &CommunicationExecute::onudpBroadcastSocketClose);
    // Detection counts a serial adapter only once its port really opened.
    connect(comm, &CommunicationExecute::sigDeviceStatus, core, &ControlCore::onDeviceStatus);
}

// The login window: a successful login shows the main window and hands it
// the key state.
void CBridge::connectLogin()
{
    MainWindow *mw = mainWindow;
    login *lg = loginWindow;
    connect(lg, &login::sigShowMainWindow, this, &CBridge::onShowMainWindow);
    connect(lg, &login::sigKeyState, mw, &MainWindow::sigKeyState_F);
    connect(lg, &login::sigCommunicationClose, mw, &MainWindow::sigCommunicationClose);
    connect(lg, &login::initSerial, mw, &MainWindow::initSeriral);
}

void CBridge::shutdown()
{
    // The protocol thread first, so that nothing new is queued for sending;
    // the upload workers go with the main window.
    if (controlCore)
        controlCore->shutdown();
    delete loginWindow;
    loginWindow = nullptr;
    delete mainWindow;
    mainWindow = nullptr;
    delete controlCore;
    controlCore = nullptr;
}
