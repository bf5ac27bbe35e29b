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

CBridge::CBridge(QObject *parent) : QObject(parent)
{
    AllData::deviceTypeName = AllData::modelKind == 1 ? QStringLiteral("DSP Power amplifier")
                              : AllData::modelKind == 0 ? QStringLiteral("VR63")
                                                        : QString();
    AllData::softwareVersion = QStringLiteral("2.1.10");
    AllData::buildDate = QStringLiteral("2023.11.2");

    controlCore = new ControlCore;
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

void CBridge::connectObjects()
{
    MainWindow *mw = mainWindow;
    ControlCore *core = controlCore;
    login *lg = loginWindow;
    CommunicationExecute *comm = CommunicationExecute::getInstance();

    connect(mw, &MainWindow::sigDataChange, core, &ControlCore::onMessageHandle);                       // 1
    connect(core, &ControlCore::sigDisposeData, HLSendDatahandle::getInstance(), &HLSendDatahandle::onDisposeData); // 2
    connect(comm, &CommunicationExecute::sigDeviceStatus, mw, &MainWindow::onDeviceStatus);             // 3
    connect(mw, &MainWindow::sigDisposeData, core, &ControlCore::sigDisposeData);                       // 4
    connect(comm, &CommunicationExecute::sigReadyRead, core, &ControlCore::onReadyRead);                // 5
    connect(comm, &CommunicationExecute::sigWriteTimeout, mw, &MainWindow::onDeviceTimeout);            // 6
    connect(comm, &CommunicationExecute::sigSaveData, mw, &MainWindow::sigSaveData);                    // 7
    connect(comm, &CommunicationExecute::closeDetection, mw, &MainWindow::closeConnect);                // 8
    connect(core, &ControlCore::closeDetection, mw, &MainWindow::closeConnect);                         // 9
    connect(mw, &MainWindow::sigCommunicationClose, comm, &CommunicationExecute::Close);                // 10
    connect(core, &ControlCore::sigCommunicationClose, comm, &CommunicationExecute::Close);             // 11
    connect(core, &ControlCore::sigDataChange, mw, &MainWindow::onMessageHandle);                       // 12
    connect(core, &ControlCore::initdata, mw, &MainWindow::init);                                       // 13
    connect(core, &ControlCore::sigUpdateListView, mw, &MainWindow::onUpdateListView);                  // 14
    connect(core, &ControlCore::ListViewIDchange, mw, &MainWindow::ChangeListName);                     // 15
    connect(core, &ControlCore::sigClearLevel, mw, &MainWindow::clearLevel);                            // 16
    connect(mw, &MainWindow::sigConnect, core, &ControlCore::onConnectDev);                             // 17
    connect(core, &ControlCore::sigSetTooltip, mw, &MainWindow::onSetTooltip);                          // 18
    connect(core, &ControlCore::sigSetPross, mw, &MainWindow::onSetPross);                              // 19
    connect(core, &ControlCore::DSPstate, mw, &MainWindow::DSPstate);                                   // 20
    connect(mw, &MainWindow::sigUdpTimerStart, core, &ControlCore::onUdpTimerStart);                    // 21
    connect(mw, &MainWindow::sigSenderData, core, &ControlCore::onSenderData);                          // 22
    connect(mw, &MainWindow::sigClearSendNum, core, &ControlCore::onClearSendNum);                      // 23
    connect(mw, &MainWindow::sigUdpConnect, core, &ControlCore::onUdpConnect);                          // 24
    connect(core, &ControlCore::siginitSerial, comm, &CommunicationExecute::onDeviceInit);              // 25
    connect(core, &ControlCore::siginitNetwork, comm, &CommunicationExecute::onUdpSocketInit);          // 26
    connect(core, &ControlCore::siginitUdpBroad, comm, &CommunicationExecute::onUdpBroadcastSocketInit); // 27
    connect(core, &ControlCore::sigudpBroadcastSocketClose, comm, &CommunicationExecute::onudpBroadcastSocketClose); // 28
    connect(lg, &login::sigShowMainWindow, this, &CBridge::onShowMainWindow);                           // 29
    connect(lg, &login::sigKeyState, mw, &MainWindow::sigKeyState_F);                                   // 30
    connect(lg, &login::sigCommunicationClose, mw, &MainWindow::sigCommunicationClose);                 // 31
    connect(lg, &login::initSerial, mw, &MainWindow::initSeriral);                                      // 32
    connect(mw, &MainWindow::sigCloseHeart, core, &ControlCore::onCloseHeart);                          // 33
    connect(mw, &MainWindow::clearRackView, core, &ControlCore::clearRack);                             // 34
    connect(mw, &MainWindow::closeLevel, core, &ControlCore::clearRack);                                // 35
    connect(core, &ControlCore::DocDataSend, mw, &MainWindow::DocDataSend);                             // 36
    // Detection counts a serial adapter only once its port really opened.
    connect(comm, &CommunicationExecute::sigDeviceStatus, core, &ControlCore::onDeviceStatus);          // 37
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
