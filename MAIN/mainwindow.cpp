/*
 * Builds the frameless main window, wires every view's edits into the single sigDataChange outlet,
 * and turns received messages, request timeouts and device reports into page refreshes and rack
 * states. It also drives three overlays: the tip label, the busy indicator and the stepped
 * progress dialog. State is shared through the AllData globals (current slot, device table, online
 * flags, connected flag) and through keyLocked, which blocks window dragging and keeps the pages
 * disabled after a progress run. Order matters: initUi creates the link manager before
 * connectViews wires signals to it.
 */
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
#include "dialogplacement.h"
#include "docprogressbar.h"
#include "firview.h"
#include "framelayout.h"
#include "function.h"
#include "iniconfig.h"
#include "linkview.h"
#include "logging.h"
#include "monitorpage.h"
#include "msgbox.h"
#include "peqview.h"
#include "qprogressindicator.h"
#include "qttranslation.h"
#include "rackview.h"

namespace {
// Used as the window title and label, and written to the user INI file only when its titleName key
// is missing or empty.
const QString defaultTitle = QStringLiteral("Velorane  V1.0.1");

// Returns nullptr when AllData::currentDevice is not a valid table slot, so callers skip their
// record edits instead of indexing out of range.
DeviceRecord *currentRecord()
{
    const int slot = AllData::currentDevice;
    return DeviceTable::validSlot(slot) ? &AllData::deviceTable[slot] : nullptr;
}

// Replaces the widget's whole stylesheet with one rule scoped to its object name. For example,
// object "logo", property "image" and file "a.png" give "#logo { image: url(a.png); }". A missing
// or unloadable file is only logged, and the old style stays.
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
    // An existing non-empty title in the file is left as it is; only a failed read or an empty
    // value writes the default.
    if (!IniConfig::readValue(IniConfig::userFile(), QStringLiteral("titleName"), stored) || stored.isEmpty())
        IniConfig::writeValue(IniConfig::userFile(), QStringLiteral("titleName"), defaultTitle);
    // The key only seeds the login window's title; this window keeps its own.
    setWindowTitle(defaultTitle);
    ui->label_Name->setText(defaultTitle);

    // Start values are applied only when the current slot is valid.
    if (DeviceRecord *record = currentRecord())
        AllData::applyStartValues(*record);
    {
        // The lock is scoped to this block, so it is released before initUi and connectViews run.
        AllData::Lock lock;
        for (int g = 0; g < DeviceLimits::ActiveLinkGroups; ++g)
            AllData::deviceTable.linkGroups[g].mode = 1;
    }

    // Must come before connectViews: connectRack and connectLinkManager connect to linkView, which
    // initUi creates.
    initUi();
    connectViews();
    keyLocked = false;

    // Created without a parent, so the destructor deletes it explicitly.
    progressDialog = new DocProgressbar(nullptr);
    progressDialog->setObjectName(QStringLiteral("readProgress"));
    progressDialog->setWindowTitle(QStringLiteral("Loading"));
    progressDialog->hide();
    DialogPlacement::follow(progressDialog, this);
    progressTimer = new QTimer(this);
    progressTimer->setObjectName(QStringLiteral("progressTimer"));
    // Each tick advances the dialog by one step; onSetPross starts the timer and the eighth step
    // stops it.
    connect(progressTimer, &QTimer::timeout, this, &MainWindow::updateProgressAndSendSignals);
}

MainWindow::~MainWindow()
{
    // These two windows have no parent, so Qt would not free them; the generated UI object is
    // deleted last.
    delete progressDialog;
    delete linkView;
    delete ui;
}

void MainWindow::initUi()
{
    // Id 4 opens the Home page with the side panel shown.
    changepage(4);
    ui->widget_list->addGroup(QStringLiteral("Main Rack"));

    tipLabel = new QLabel(this);
    tipLabel->setObjectName(QStringLiteral("tipLabel"));
    QFont font = tipLabel->font();
    font.setPointSize(20);
    font.setBold(true);
    tipLabel->setFont(font);
    // Covers the window at build time only; onSetTooltip resizes the label again on each show
    // because the window may have been resized since.
    tipLabel->setGeometry(rect());
    tipLabel->setAlignment(Qt::AlignCenter);
    tipLabel->setStyleSheet(QStringLiteral("QLabel{background-color: rgba(0,0,0,150);color:rgb(255,255,255)}"));
    tipLabel->hide();

    setMinimumSize(1158, 700);

    tipTimer = new QTimer(this);
    tipTimer->setObjectName(QStringLiteral("tipTimer"));
    connect(tipTimer, &QTimer::timeout, this, [this] {
        tipLabel->hide();
        tipTimer->stop();
    });

    linkView = new LinkView(nullptr);
    linkView->hide();
    DialogPlacement::follow(linkView, this);

    translateUI();

    // Both logo paths are written to the user INI file on every start, whatever it held before.
    IniConfig::writeValue(IniConfig::userFile(), QStringLiteral("Bandlogo"), QStringLiteral("./translations/menuLogo.png"));
    setBackgroundImageStyle(ui->widget, QStringLiteral("./translations/menuLogo.png"));
    IniConfig::writeValue(IniConfig::userFile(), QStringLiteral("titleLogo"), QStringLiteral("./translations/titleLogo.png"));
    setImageStyle(ui->logo, QStringLiteral("./translations/titleLogo.png"));

    progressStep = 0;

    busyIndicator = new QProgressIndicator(this);
    busyIndicator->setObjectName(QStringLiteral("busyIndicator"));
    busyIndicator->setColor(Qt::black);
    busyIndicator->setStyleSheet(QStringLiteral("background-color: rgba(0,0,0,200);"));
    busyIndicator->hide();

    // Every slot starts marked online; onDeviceTimeout clears a slot's flag once its device stops
    // answering.
    AllData::deviceOnline.fill(1);
}

// Every view's edits leave through the window's sigDataChange, which the
// composition root hands to the protocol controller. Where one signal reaches
// two slots, they run in the order connected here.
void MainWindow::connectViews()
{
    // Before any traffic, so that the manager cuts every payload it receives.
    CommunicationExecute::getInstance()->setFrameCutter(&AllData::cutFrame);

    // Runs after initUi has created linkView, which connectRack uses.
    connectRack();
    connectLinkManager();
    connectSidePanel();
    connectToolbar();
    connectKeyLock();
    connectChannelPages();
    connectHomePage();
}

// The rack: scan, clear and delete requests out, device states in.
void MainWindow::connectRack()
{
    RackView *rack = ui->widget_list;
    connect(rack, &RackView::sigDataChange, this, &MainWindow::sigDataChange);
    connect(rack, &RackView::sigConnect, this, &MainWindow::sigUdpConnect);
    connect(rack, &RackView::sigScan, this, &MainWindow::onSetScan);
    connect(rack, &RackView::sigConnect_UDP, this, &MainWindow::onConnect);
    connect(rack, &RackView::sigSetTooltip, this, &MainWindow::onSetTooltip);
    connect(rack, &RackView::sigLinkView, this, &MainWindow::Linkview);
    connect(this, &MainWindow::DSPstate, rack, &RackView::setDeviceState);
    connect(this, &MainWindow::sigDevicePort, rack, &RackView::setDevicePort);
    connect(this, &MainWindow::DocDataSend, rack, &RackView::SendData);
    // Relays the rack's clear request as this window's own clearRackView signal; the next
    // connection then clears the link properties. Both run in this order.
    connect(rack, &RackView::clearRackView, this, &MainWindow::clearRackView);
    connect(rack, &RackView::clearRackView, this, &MainWindow::clearListView);
    // The link manager drops the device first, and resetListNum then renumbers the list entries.
    connect(rack, &RackView::DelLinkDev, linkView, &LinkView::DelLinkDev);
    connect(rack, &RackView::DelLinkDev, this, &MainWindow::resetListNum);
}

// The link manager edits the device links; the rack shows each as a group.
void MainWindow::connectLinkManager()
{
    RackView *rack = ui->widget_list;
    connect(linkView, &LinkView::sigDataChange, this, &MainWindow::sigDataChange);
    connect(linkView, &LinkView::addRackView, this, &MainWindow::addRackView);
    connect(linkView, &LinkView::delRackView, this, &MainWindow::delRackView);
    connect(linkView, &LinkView::RacknameChange, this, &MainWindow::ChangeRackView);
    connect(linkView, &LinkView::sigAddMulticast, rack, &RackView::SwitchItem);
    connect(linkView, &LinkView::sigMainMulticast, rack, &RackView::SwitchItemMain);
}

// The side panel: channel links, language, page and rack requests.
void MainWindow::connectSidePanel()
{
    ButtonView *panel = ui->widget_button;
    RackView *rack = ui->widget_list;
    connect(panel, &ButtonView::sigDataChange, this, &MainWindow::sigDataChange);
    connect(panel, &ButtonView::sigSetTooltip, this, &MainWindow::onSetTooltip);
    connect(panel, &ButtonView::sigchangepage, this, &MainWindow::changepage);
    connect(panel, &ButtonView::languageChange, this, &MainWindow::action_Language);
    // A new channel link copies values between channels: the pages reload.
    connect(panel, &ButtonView::updataLink_IN, this, &MainWindow::CopyData_IN);
    // Both link directions end in the same full page reload.
    connect(panel, &ButtonView::updataLink_OUT, this, &MainWindow::CopyData_IN);
    connect(panel, &ButtonView::sigDataInit, this, &MainWindow::init);
    connect(panel, &ButtonView::sigAddRack, rack, &RackView::onAddRack);
    connect(panel, &ButtonView::sigAddDev, rack, &RackView::onAddDev2);
    connect(panel, &ButtonView::sigDelDev, rack, &RackView::onDelDev);
}

// The toolbar: presets, archives and the firmware upgrade.
void MainWindow::connectToolbar()
{
    Function *toolbar = ui->widget;
    connect(toolbar, &Function::sigDataChange, this, &MainWindow::sigDataChange);
    connect(toolbar, &Function::sigSetTooltip, this, &MainWindow::onSetTooltip);
    connect(toolbar, &Function::sigDataInit, this, &MainWindow::init);
    connect(toolbar, &Function::closeLevel, this, &MainWindow::closeLevel);
    // The window's closeLevel signal is re-emitted before closeLevelSlot runs.
    connect(toolbar, &Function::closeLevel, this, &MainWindow::closeLevelSlot);
    // An upload needs the serial port to itself; detection finds the device again after it.
    connect(toolbar, &Function::sigCommunicationClose, this, &MainWindow::sigCommunicationClose);
    // Requests a "COM" connection and clears AllData::serialFound, so detection looks for the
    // device again.
    connect(toolbar, &Function::initSerial, this, &MainWindow::initSeriral);
}

// The toolbar's password dialog locks the pages; the state the login window
// found reaches the side panel's and the toolbar's password dialogs.
void MainWindow::connectKeyLock()
{
    connect(ui->widget, &Function::sigKeyState, this, &MainWindow::setKeyState);
    connect(this, &MainWindow::sigKeyState_F, ui->widget_button, &ButtonView::sigKeyState_F);
    connect(this, &MainWindow::sigKeyState_F, ui->widget, &Function::sigKeyState_F);
}

// The page selector and the chosen channel's PEQ and FIR pages.
void MainWindow::connectChannelPages()
{
    PeqView *peq = ui->PEQ;
    FirView *fir = ui->FIR;
    connect(ui->widget_page, &CPage::sigchangepage, this, &MainWindow::changepage);
    connect(peq, &PeqView::sigDataChange, this, &MainWindow::sigDataChange);
    connect(fir, &FirView::sigDataChange, this, &MainWindow::sigDataChange);
    // Each page's toggle button shows the channel's other page.
    connect(fir, &FirView::changePEQ, this, &MainWindow::pageslot);
    connect(peq, &PeqView::changePEQ, this, &MainWindow::pageslot);
    connect(this, &MainWindow::sigNextbtn, peq, &PeqView::sigNextbtnstate);
    connect(this, &MainWindow::EQchange, peq, &PeqView::initdata);
}

// The Home page: its strips reload on received values.
void MainWindow::connectHomePage()
{
    Monitorpage *home = ui->Mainpage;
    connect(home, &Monitorpage::sigDataChange, this, &MainWindow::sigDataChange);
    connect(this, &MainWindow::sigMuteChange, home, &Monitorpage::initMonitor);
    connect(home, &Monitorpage::sigEqClick, ui->widget_button, &ButtonView::SigleChagePage);
}

void MainWindow::setTranslator(QTranslator *translator)
{
    this->translator = translator;
    // The application only holds the pointer; ownership stays with the caller.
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
    // Ids 0 to 3 are channel pages, and ids 2 and 3 count as outputs. For example, id 2 gives
    // output true: the channel stack and PEQ page are shown and the side panel is hidden. Id 4 is
    // Home. Any other id is ignored.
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
    // Toggles the channel stack. Going back to PEQ (index 0) does not reload it, while going to
    // FIR (index 1) reloads it for CPage::currentPage.
    if (ui->stackedWidget->currentIndex() == 1) {
        ui->stackedWidget->setCurrentIndex(0);
        return;
    }
    ui->stackedWidget->setCurrentIndex(1);
    ui->FIR->init(CPage::currentPage);
}

void MainWindow::init()
{
    // Reloads every page from AllData; used after presets, archives and channel-link copies.
    ui->Mainpage->initMonitor();
    ui->PEQ->init(CPage::currentPage);
    ui->FIR->init(CPage::currentPage);
    ui->widget_button->initDrawData();
    ui->widget_button->initSave_Load();
}

void MainWindow::setKeyState(bool locked)
{
    // While locked the whole page stack is disabled, and the controller gets a Connect message
    // with refer 0 (locked) or 1 (unlocked).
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
    // Only the left button counts. While locked, any left click shows the lock message, and no
    // drag can start.
    if (event->button() != Qt::LeftButton)
        return;
    if (keyLocked) {
        showLockMessage();
        return;
    }
    const QPoint pos = event->localPos().toPoint();
    // Dragging starts only when the press lands inside the title widget; the press point is kept
    // in window coordinates.
    if (ui->widget_title->rect().contains(ui->widget_title->mapFrom(this, pos))) {
        dragging = true;
        dragStart = pos;
    }
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (isMaximized() || !dragging)
        return;
    // Shifts the window by the cursor's offset from the press point. A press at (100,10) followed
    // by a move event at (130,15) moves the window by (30,5), so the grabbed point stays under the
    // cursor.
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
    // No is the default button; Ok leaves the event loop with code 0, after which main destroys
    // the bridge and stops the workers.
    const auto answer = MsgBox::question(this, QStringLiteral("Velorane"),
                                         QCoreApplication::translate("QLabel", "Would you really close the software?"),
                                         QMessageBox::Ok | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Ok)
        QCoreApplication::exit(0);
}

// ---- Routing and device state ---------------------------------------------

void MainWindow::onMessageHandle(QString send, MessageCtl msg)
{
    // Only messages whose tag contains RECV_DATA are handled; everything else is dropped.
    if (!send.contains(QLatin1String("RECV_DATA")))
        return;
    // Volume, Mute and Phase refresh the Home strips (via sigMuteChange) and are also forwarded to
    // the Home page. Band and FullRead do nothing. Levels only redraw the meters. Every other
    // control refreshes the strips.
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
    // A request with no frame cannot be tied to a device. A frame whose address matches no known
    // device, or a slot outside OnlineFlags, is ignored as well.
    if (data.frame.isEmpty())
        return;
    SendType entry;
    if (!AllData::findDevice(Frame::address(data.frame), &entry))
        return;
    qCDebug(lcShell) << "timed-out device" << entry.devIndex;
    if (!OnlineFlags::contains(entry.devIndex))
        return;
    if (data.lineClosed && data.deviceAnswered) {
        // Written only to a closed line, while the device answered on the
        // line that came back: the request says nothing about the device.
        qCInfo(lcShell) << "request to slot" << entry.devIndex
                        << "given up on a closed line; the device has answered since and stays shown";
        return;
    }
    // The global connected flag drops only when the timed-out slot is the current one. Its data is
    // then marked not loaded, the rack shows it lost, and its online flag is cleared last.
    if (entry.devIndex == AllData::currentDevice)
        AllData::connected = false;
    AllData::deviceTable[entry.devIndex].dataLoaded = 0;
    showDeviceLost(entry.devIndex);
    AllData::deviceOnline[entry.devIndex] = 0;
}

// Red until the device is heard again: the protocol controller then reports
// it found (or connected) through DSPstate.
void MainWindow::showDeviceLost(int slot)
{
    // State 0 turns the slot's rack row red; the second signal reports the same slot to any other
    // listener.
    emit DSPstate(slot, 0);
    emit sigDeviceShownLost(slot);
}

void MainWindow::onUpdateListView(SendType type)
{
    qCDebug(lcShell) << "new device" << type.name;
    // New devices always join the "Main Rack" group and become available in the link manager.
    ui->widget_list->onAddDev(QStringLiteral("Main Rack"), type);
    linkView->addAvailableDevice(type.devIndex, type.name);
}

void MainWindow::ChangeListName(int i)
{
    // Out-of-range slots are ignored.
    if (!DeviceTable::validSlot(i))
        return;
    ui->widget_list->changeListName_get(i);
}

void MainWindow::clearLevel()
{
    if (DeviceRecord *record = currentRecord()) {
        // Zeroes level on all four channels and level2 only on channels 2 and 3. The meters are
        // redrawn even when no current record exists.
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
    // Emitted for AllData::currentDevice even when no record was found for it.
    showDeviceLost(AllData::currentDevice);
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
    // Finds the first entry with this name and decrements state on it and on every later entry.
    // For example, states 0,1,2 with the match at index 1 become 0,0,1. With no match, nothing
    // changes.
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
    // Asks for the timer to start at 300 ms.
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
    // Covers the whole window and hides itself 5 s later; a new tip restarts the 5 s count.
    tipLabel->setText(text);
    tipLabel->raise();
    tipLabel->setGeometry(0, 0, width(), height());
    tipLabel->show();
    tipTimer->start(5000);
}

void MainWindow::onSetScan()
{
    // The overlay stays for a fixed 4 s, independent of when the scan actually ends.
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
    // One step every 200 ms, with the pages disabled until the run ends.
    progressTimer->start(200);
    progressDialog->show();
    ui->stackedWidget_Main->setEnabled(false);
}

void MainWindow::updateProgressAndSendSignals()
{
    // The value shown is 30 × (step + 1): steps 0 to 7 give 30, 60, … 240. After the eighth tick
    // (about 1.6 s) the dialog is hidden and reset, and the pages are re-enabled only if the key
    // lock is off.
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
    // Used when setTranslator was never called; this translator is owned by the window.
    if (!translator) {
        // No translator handed over yet: keep one of our own for the run.
        translator = new QTranslator(this);
        QCoreApplication::installTranslator(translator);
    }
    // A non-zero AllData::language loads ch.qm and stores index 0; zero loads en.qm and stores
    // index 1. That index is what goes to the INI file and to QtTranslation::select.
    if (AllData::language != 0) {
        translator->load(QStringLiteral(":/translations/ch.qm"));
        languageIndex = 0;
    } else {
        translator->load(QStringLiteral(":/translations/en.qm"));
        languageIndex = 1;
    }
    QtTranslation::select(languageIndex == 0);
    IniConfig::writeValue(IniConfig::userFile(), QStringLiteral("language"), QString::number(languageIndex));
}

void MainWindow::changeEvent(QEvent *event)
{
    // LanguageChange is consumed here and not passed to the base class.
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
