#include "mainwindow.h"
#include "ui_mainwindow.h"

#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <QTranslator>

#include "buttonview.h"
#include "communicationexecute.h"
#include "cpage.h"
#include "docprogressbar.h"
#include "firview.h"
#include "framelayout.h"
#include "function.h"
#include "iniconfig.h"
#include "linkview.h"
#include "logging.h"
#include "monitorview.h"
#include "msgbox.h"
#include "peqview.h"
#include "qprogressindicator.h"
#include "rackview.h"

namespace {
const QString settingsFile = QStringLiteral("./translations/user.ini");
const QString defaultTitle = QStringLiteral("Velorane  V1.0.1");

DeviceRecord *currentRecord()
{
    const int slot = AllData::currentDevice;
    return DeviceTable::validSlot(slot) ? &AllData::deviceTable[slot] : nullptr;
}

void setStyleFromFile(QWidget *widget, const QString &file, const char *property)
{
    if (!QFileInfo::exists(file)) {
        qCDebug(lcShell) << "Image file does not exist:" << file;
        return;
    }
    if (QPixmap(file).isNull()) {
        qCWarning(lcShell) << "Failed to load image:" << file;
        return;
    }
    widget->setStyleSheet(QStringLiteral("#%1 { %2 }")
                              .arg(widget->objectName(), QStringLiteral("%1: url(%2);").arg(QLatin1String(property), file)));
}
} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui_MainWindow)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);

    QString stored;
    if (!IniConfig::readValue(settingsFile, QStringLiteral("titleName"), stored) || stored.isEmpty())
        IniConfig::writeValue(settingsFile, QStringLiteral("titleName"), defaultTitle);
    // The key only seeds the login window's title; this window keeps its own.
    titleText = defaultTitle;
    setWindowTitle(titleText);
    ui->label_Name->setText(titleText);

    if (DeviceRecord *record = currentRecord())
        AllData::applyStartValues(*record);
    {
        AllData::Lock lock;
        for (int g = 0; g < 20; ++g)
            AllData::deviceTable.linkGroups[g].mode = 1;
    }

    initUi();
    connectViews();
    keyLocked = false;

    progressDialog = new DocProgressbar(nullptr);
    progressDialog->setWindowTitle(QStringLiteral("Loading"));
    progressDialog->hide();
    progressTimer = new QTimer;
    connect(progressTimer, &QTimer::timeout, this, &MainWindow::updateProgressAndSendSignals);
}

MainWindow::~MainWindow()
{
    delete progressTimer;
    delete progressDialog;
    delete linkView;
    delete ui;
}

void MainWindow::initUi()
{
    changepage(4);
    ui->widget_list->addGroup(QStringLiteral("Main Rack"));

    tipLabel = new QLabel(this);
    QFont font = tipLabel->font();
    font.setPointSize(20);
    font.setBold(true);
    tipLabel->setFont(font);
    tipLabel->setGeometry(rect());
    tipLabel->setAlignment(Qt::AlignCenter);
    tipLabel->setStyleSheet(QStringLiteral("QLabel{background-color: rgba(0,0,0,150);color:rgb(255,255,255)}"));
    tipLabel->hide();

    setMinimumSize(1158, 700);

    tipTimer = new QTimer(this);
    connect(tipTimer, &QTimer::timeout, this, [this] {
        tipLabel->hide();
        tipTimer->stop();
    });

    linkView = new LinkView(nullptr);
    linkView->hide();

    translateUI();

    IniConfig::writeValue(settingsFile, QStringLiteral("Bandlogo"), QStringLiteral("./translations/menuLogo.png"));
    setBackgroundImageStyle(ui->widget, QStringLiteral("./translations/menuLogo.png"));
    IniConfig::writeValue(settingsFile, QStringLiteral("titleLogo"), QStringLiteral("./translations/titleLogo.png"));
    setImageStyle(ui->logo, QStringLiteral("./translations/titleLogo.png"));

    progressStep = 0;

    busyIndicator = new QProgressIndicator(this);
    busyIndicator->setColor(Qt::black);
    busyIndicator->setStyleSheet(QStringLiteral("background-color: rgba(0,0,0,200);"));
    busyIndicator->hide();

    AllData::deviceOnline.fill(1);
}

void MainWindow::connectViews()
{
    CommunicationExecute::getInstance()->setFrameCutter(&AllData::cutFrame);

    RackView *rack = ui->widget_list;
    ButtonView *panel = ui->widget_button;
    CPage *pages = ui->widget_page;
    Function *toolbar = ui->widget;
    PeqView *peq = ui->PEQ;
    FirView *fir = ui->FIR;
    Monitorpage *home = ui->Mainpage;

    connect(rack, &RackView::sigConnect_UDP, this, &MainWindow::onConnect);                       // 1
    connect(panel, &ButtonView::sigAddRack, rack, &RackView::onAddRack);                           // 2
    connect(panel, &ButtonView::sigAddDev, rack, &RackView::onAddDev2);                            // 3
    connect(panel, &ButtonView::sigDelDev, rack, &RackView::onDelDev);                             // 4
    connect(panel, &ButtonView::updataLink_IN, this, &MainWindow::CopyData_IN);                    // 5
    connect(panel, &ButtonView::updataLink_OUT, this, &MainWindow::CopyData_IN);                   // 6
    connect(panel, &ButtonView::sigSetTooltip, this, &MainWindow::onSetTooltip);                   // 7
    connect(toolbar, &Function::sigSetTooltip, this, &MainWindow::onSetTooltip);                   // 8
    connect(rack, &RackView::sigSetTooltip, this, &MainWindow::onSetTooltip);                      // 9
    connect(rack, &RackView::sigScan, this, &MainWindow::onSetScan);                               // 10
    connect(panel, &ButtonView::sigchangepage, this, &MainWindow::changepage);                     // 11
    connect(pages, &CPage::sigchangepage, this, &MainWindow::changepage);                          // 12
    connect(toolbar, &Function::sigKeyState, this, &MainWindow::setKeyState);                      // 13
    connect(panel, &ButtonView::sigDataChange, this, &MainWindow::sigDataChange);                  // 14
    connect(toolbar, &Function::sigDataChange, this, &MainWindow::sigDataChange);                  // 15
    connect(rack, &RackView::sigDataChange, this, &MainWindow::sigDataChange);                     // 16
    connect(rack, &RackView::sigLinkView, this, &MainWindow::Linkview);                            // 17
    connect(rack, &RackView::sigConnect, this, &MainWindow::sigUdpConnect);                        // 18
    connect(this, &MainWindow::sigNextbtn, peq, &PeqView::sigNextbtnstate);                        // 19
    connect(fir, &FirView::changePEQ, this, &MainWindow::pageslot);                                // 20
    connect(peq, &PeqView::changePEQ, this, &MainWindow::pageslot);                                // 21
    connect(this, &MainWindow::EQchange, peq, &PeqView::initdata);                                 // 22
    connect(peq, &PeqView::sigDataChange, this, &MainWindow::sigDataChange);                       // 23
    connect(fir, &FirView::sigDataChange, this, &MainWindow::sigDataChange);                       // 24
    connect(home, &Monitorpage::sigDataChange, this, &MainWindow::sigDataChange);                  // 25
    connect(linkView, &LinkView::sigDataChange, this, &MainWindow::sigDataChange);                 // 26
    connect(linkView, &LinkView::addRackView, this, &MainWindow::addRackView);                     // 27
    connect(linkView, &LinkView::delRackView, this, &MainWindow::delRackView);                     // 28
    connect(linkView, &LinkView::RacknameChange, this, &MainWindow::ChangeRackView);               // 29
    connect(linkView, &LinkView::sigAddMulticast, rack, &RackView::SwitchItem);                    // 30
    connect(linkView, &LinkView::sigMainMulticast, rack, &RackView::SwitchItemMain);               // 31
    connect(panel, &ButtonView::languageChange, this, &MainWindow::action_Language);               // 32
    connect(this, &MainWindow::sigMuteChange, home, &Monitorpage::initMonitor);                    // 33
    connect(panel, &ButtonView::sigDataInit, this, &MainWindow::init);                             // 34
    connect(toolbar, &Function::sigDataInit, this, &MainWindow::init);                             // 35
    connect(this, &MainWindow::DSPstate, rack, &RackView::setDeviceState);                         // 36
    connect(home, &Monitorpage::sigEqClick, panel, &ButtonView::SigleChagePage);                   // 37
    connect(rack, &RackView::clearRackView, this, &MainWindow::clearRackView);                     // 38
    connect(rack, &RackView::clearRackView, this, &MainWindow::clearListView);                     // 39
    connect(toolbar, &Function::closeLevel, this, &MainWindow::closeLevel);                        // 40
    connect(toolbar, &Function::closeLevel, this, &MainWindow::closeLevelSlot);                    // 41
    connect(rack, &RackView::DelLinkDev, linkView, &LinkView::DelLinkDev);                         // 42
    connect(rack, &RackView::DelLinkDev, this, &MainWindow::resetListNum);                         // 43
    connect(toolbar, &Function::sigCommunicationClose, this, &MainWindow::sigCommunicationClose);  // 44
    connect(toolbar, &Function::initSerial, this, &MainWindow::initSeriral);                       // 45
    connect(this, &MainWindow::DocDataSend, rack, &RackView::SendData);                            // 46
    connect(this, &MainWindow::sigKeyState_F, panel, &ButtonView::sigKeyState_F);                  // 47
    connect(this, &MainWindow::sigKeyState_F, toolbar, &Function::sigKeyState_F);                  // 48
}

void MainWindow::setTranslator(QTranslator *translator)
{
    this->translator = translator;
    QCoreApplication::installTranslator(translator);
}

void MainWindow::setImageStyle(QWidget *widget, const QString &file)
{
    setStyleFromFile(widget, file, "image");
}

void MainWindow::setBackgroundImageStyle(QWidget *widget, const QString &file)
{
    setStyleFromFile(widget, file, "background-image");
}

// ---- Navigation -----------------------------------------------------------

void MainWindow::changepage(int id)
{
    if (id >= 0 && id <= 3) {
        const bool output = id >= 2;
        ui->stackedWidget_Main->setCurrentIndex(1);
        emit sigNextbtn(output);
        emit sigDatashow(output, id);
        ui->PEQ->init(id);
        ui->stackedWidget->setCurrentIndex(0);
        ui->widget_button->hide();
    } else if (id == 4) {
        ui->stackedWidget_Main->setCurrentIndex(0);
        ui->Mainpage->initMonitor();
        ui->widget_button->show();
    }
}

void MainWindow::pageslot()
{
    if (ui->stackedWidget->currentIndex() == 1) {
        ui->stackedWidget->setCurrentIndex(0);
        return;
    }
    ui->stackedWidget->setCurrentIndex(1);
    ui->FIR->init(CPage::currentPage);
}

void MainWindow::init()
{
    ui->Mainpage->initMonitor();
    ui->PEQ->init(CPage::currentPage);
    ui->FIR->init(CPage::currentPage);
    ui->widget_button->initDrawData();
    ui->widget_button->initSave_Load();
}

void MainWindow::setKeyState(bool locked)
{
    ui->stackedWidget_Main->setEnabled(!locked);
    keyLocked = locked;
    MessageCtl msg;
    msg.CTL = Ctl::Connect;
    msg.refer = locked ? 0 : 1;
    emit sigDataChange(QStringLiteral("SEND_UI"), msg);
}

void MainWindow::showLockMessage()
{
    MsgBox::information(this, QStringLiteral("LQ93"),
                        QCoreApplication::translate("QLabel", "The machine is locked. Please contact the administrator"));
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (keyLocked) {
        showLockMessage();
        return;
    }
    const QPoint pos = event->localPos().toPoint();
    if (ui->widget_title->rect().contains(ui->widget_title->mapFrom(this, pos))) {
        dragging = true;
        dragStart = pos;
    }
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (isMaximized() || !dragging)
        return;
    move(pos() + event->localPos().toPoint() - dragStart);
}

void MainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
    dragging = false;
}

void MainWindow::on_toolButton_Min_clicked()
{
    showMinimized();
}

void MainWindow::on_toolButton_Close_clicked()
{
    const auto answer = MsgBox::question(this, QStringLiteral("Velorane"),
                                         QCoreApplication::translate("QLabel", "Would you really close the software?"),
                                         QMessageBox::Ok | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Ok)
        QCoreApplication::exit(0);
}

// ---- Routing and device state ---------------------------------------------

void MainWindow::onMessageHandle(QString send, MessageCtl msg)
{
    if (!send.contains(QLatin1String("RECV_DATA")))
        return;
    switch (msg.CTL) {
    case Ctl::Volume:
    case Ctl::Mute:
    case Ctl::Phase:
        emit sigMuteChange();
        ui->Mainpage->onMessageHandle(send, msg);
        break;
    case Ctl::Band:
    case Ctl::FullRead:
        break;
    case Ctl::Levels:
        ui->Mainpage->onSetLevelChange();
        break;
    default:
        emit sigMuteChange();
        break;
    }
}

void MainWindow::onDeviceStatus(SendType type, QString string)
{
    qCDebug(lcShell) << "device status" << string << type.portType << type.address;
    if (type.portType == PortKind::Serial
        && (string == QLatin1String("INIT_DONE") || string == QLatin1String("INIT_ERROR")))
        qCDebug(lcShell) << "serial port" << type.address << (string == QLatin1String("INIT_DONE") ? "opened" : "failed");
}

void MainWindow::onDeviceTimeout(SendMesStr data)
{
    qCDebug(lcShell) << "request timed out, frame empty:" << data.frame.isEmpty();
    if (data.frame.isEmpty())
        return;
    SendType entry;
    if (!AllData::findDevice(Frame::address(data.frame), &entry))
        return;
    qCDebug(lcShell) << "timed-out device" << entry.devIndex;
    if (!OnlineFlags::contains(entry.devIndex))
        return;
    if (entry.devIndex == AllData::currentDevice)
        AllData::connected = false;
    AllData::deviceTable[entry.devIndex].dataLoaded = 0;
    emit DSPstate(entry.devIndex, 0);
    AllData::deviceOnline[entry.devIndex] = 0;
}

void MainWindow::onUpdateListView(SendType type)
{
    qCDebug(lcShell) << "new device" << type.name;
    ui->widget_list->onAddDev(QStringLiteral("Main Rack"), type);
    linkView->addAvailableDevice(type.devIndex, type.name);
}

void MainWindow::ChangeListName(int i)
{
    if (!DeviceTable::validSlot(i))
        return;
    ui->widget_list->changeListName_get(i);
}

void MainWindow::clearLevel()
{
    if (DeviceRecord *record = currentRecord()) {
        for (int ch = 0; ch < 4; ++ch)
            record->channels[ch].level = 0;
        record->channels[2].level2 = 0;
        record->channels[3].level2 = 0;
    }
    ui->Mainpage->onSetLevelChange();
}

void MainWindow::closeConnect()
{
    AllData::connected = false;
    clearLevel();
    if (DeviceRecord *record = currentRecord())
        record->dataLoaded = 0;
    emit DSPstate(AllData::currentDevice, 0);
}

void MainWindow::Linkview()
{
    linkView->selectFirstLink();
    linkView->show();
}

void MainWindow::addRackView(QString name, int ListNum)
{
    ui->widget_list->addLinkGroup(name, ListNum);
}

void MainWindow::delRackView(QString name)
{
    ui->widget_list->onDelRack(name);
}

void MainWindow::ChangeRackView(QString Old_Name, QString name)
{
    ui->widget_list->onChangeName(Old_Name, name);
}

void MainWindow::clearListView()
{
    LinkView::clearLinkProperties();
}

void MainWindow::resetListNum(QString name)
{
    AllData::Lock lock;
    QList<SendType> &list = AllData::deviceList;
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].name != name)
            continue;
        for (int j = i; j < list.size(); ++j)
            --list[j].state;
        return;
    }
}

void MainWindow::initSeriral()
{
    emit sigUdpConnect(QStringLiteral("COM"));
    AllData::serialFound = 0;
}

void MainWindow::CopyData_IN()
{
    init();
}

void MainWindow::onConnect()
{
    emit sigUdpTimerStart(300);
}

void MainWindow::closeLevelSlot()
{
}

void MainWindow::onClearLevel()
{
}

// ---- Overlays, progress and language --------------------------------------

void MainWindow::onSetTooltip(QString text)
{
    tipLabel->setText(text);
    tipLabel->raise();
    tipLabel->setGeometry(0, 0, width(), height());
    tipLabel->show();
    tipTimer->start(5000);
}

void MainWindow::onSetScan()
{
    busyIndicator->setGeometry(0, 0, width(), height());
    busyIndicator->show();
    busyIndicator->raise();
    busyIndicator->startAnimation();
    busyIndicator->setDisplayedWhenStopped(false);
    QTimer::singleShot(4000, this, [this] {
        busyIndicator->stopAnimation();
        busyIndicator->hide();
    });
}

void MainWindow::onSetPross()
{
    progressTimer->start(200);
    progressDialog->show();
    ui->stackedWidget_Main->setEnabled(false);
}

void MainWindow::updateProgressAndSendSignals()
{
    const int s = progressStep;
    progressStep = s + 1;
    progressDialog->setValue(30 * s + 30);
    qCDebug(lcShell) << "progress step" << progressStep;
    if (progressStep >= 8) {
        progressStep = 0;
        progressTimer->stop();
        progressDialog->hide();
        progressDialog->setValue(0);
        if (!keyLocked)
            ui->stackedWidget_Main->setEnabled(true);
    }
}

void MainWindow::action_Language()
{
    qCDebug(lcShell) << "language" << int(AllData::language);
    if (!translator) {
        // No translator handed over yet: keep one of our own for the run.
        translator = new QTranslator(this);
        QCoreApplication::installTranslator(translator);
    }
    if (AllData::language != 0) {
        translator->load(QStringLiteral(":/translations/ch.qm"));
        languageIndex = 0;
    } else {
        translator->load(QStringLiteral(":/translations/en.qm"));
        languageIndex = 1;
    }
    IniConfig::writeValue(settingsFile, QStringLiteral("language"), QString::number(languageIndex));
}

void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        translateUI();
        return;
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::translateUI()
{
    ui->widget_list->translateUI();
    ui->widget_button->translateUI();
    ui->Mainpage->translateUI();
    ui->PEQ->translateUI();
    ui->FIR->translateUI();
    if (linkView)
        linkView->translateUI();
    ui->widget->translateUI();
}
