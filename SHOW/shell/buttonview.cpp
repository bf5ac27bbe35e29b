/*
 * Runs the panel of link, route and language buttons for the device in AllData::currentDevice.
 * Each toggle changes that device's DeviceRecord under AllData::Lock, restyles its button and then
 * emits a SEND_UI_BUTTON message built by sendSignal, so the record is already updated when the
 * message leaves. initDrawData works the other way, rebuilding link groups, channel link lists and
 * route button states from a record that is already filled. The panel also creates the load/save,
 * upgrade, password and progress dialogs, forwards their signals, and runs a timer whose ticks
 * drive an archive import.
 */
#include "buttonview.h"
#include "ui_buttonview.h"

#include <QTimer>

#include "archiveimport.h"
#include "dialogplacement.h"
#include "docprogressbar.h"
#include "load_save.h"
#include "logging.h"
#include "password.h"
#include "upgrade.h"
#include "viewmessage.h"

namespace {
const QString linkOnStyle = QStringLiteral(
    "background-color: rgb(0, 90, 200);color: rgb(255, 255, 255);border: 1px solid rgb(255, 255, 255);border-radius: 6px;");
const QString inputRepaintStyle = QStringLiteral(
    "background-color: rgb(0, 110, 230);color: rgb(255, 255, 255);border: 1px solid rgb(255, 255, 255);border-radius: 6px;");
const QString linkOffStyle = QStringLiteral(
    "background-color: rgb(75, 75, 85);color: rgb(255, 255, 255);border: 1px solid rgb(255, 255, 255);border-radius: 6px;");
const QString routeOnStyle = QStringLiteral(
    "color: rgb(255, 255, 255);        background-color: rgb(0, 153, 255);border-radius: 12px;");
const QString routeOffStyle = QStringLiteral(
    "color: rgb(255, 255, 255);        background-color: rgb(165, 165, 165);border-radius: 12px;");

// Route switch n: the input it takes, the output it feeds.
struct Route
{
    int input;
    int output;
};
// Route n as input to output channel: 0 is 0→2, 1 is 1→2, 2 is 0→3 and 3 is 1→3. Channels 0 and 1
// are inputs, 2 and 3 outputs.
constexpr Route routes[4] = {{0, 2}, {1, 2}, {0, 3}, {1, 3}};

// A route is stored in its output channel, input 0 in routeA and input 1 in routeB, so route 3
// lives in channels[3].routeB.
quint8 &routeField(DeviceRecord &record, int n)
{
    ChannelRecord &out = record.channels[routes[n].output];
    return routes[n].input == 0 ? out.routeA : out.routeB;
}

// nullptr when currentDevice is not a valid table slot; callers then skip the record but may still
// send their message.
DeviceRecord *currentRecord()
{
    const int slot = AllData::currentDevice;
    return DeviceTable::validSlot(slot) ? &AllData::deviceTable[slot] : nullptr;
}
} // namespace

ButtonView::ButtonView(QWidget *parent) : QWidget(parent), ui(new Ui::ButtonView)
{
    ui->setupUi(this);
    // The dialogs must exist before connectDialogs wires their signals.
    createDialogs();
    connectDialogs();
    // The timer has no parent and is deleted in the destructor, before the progress dialog it
    // updates.
    importTimer = new QTimer;
    connect(importTimer, &QTimer::timeout, this, &ButtonView::updateProgressAndSendSignals);
}

ButtonView::~ButtonView()
{
    delete importTimer;
    delete progressDialog;
    delete passwordDialog;
    delete ui;
}

void ButtonView::createDialogs()
{
    // Both link flags of the current device, if there is one, are cleared and every route switch
    // starts off.
    if (DeviceRecord *record = currentRecord()) {
        record->inputsLinked = 0;
        record->outputsLinked = 0;
    }
    for (bool &state : routeState)
        state = false;
    loadSaveDialog = new Load_Save(this);
    upgradeDialog = new Upgrade(this);
    passwordDialog = Password::createForOperator();
    progressDialog = DocProgressbar::createHidden();
    // Each dialog is placed to follow this panel.
    for (QWidget *dialog : std::initializer_list<QWidget *>{loadSaveDialog, upgradeDialog, passwordDialog, progressDialog})
        DialogPlacement::follow(dialog, this);
    styleLanguageButtons();
}

void ButtonView::connectDialogs()
{
    connect(loadSaveDialog, &Load_Save::sigSetTooltip, this, &ButtonView::sigSetTooltip);
    connect(loadSaveDialog, &Load_Save::sigDataChange, this,
            [this](QString tag, MessageCtl msg) { emit sigDataChange(tag, msg); });
    connect(passwordDialog, &Password::sigDataChange, this,
            [this](QString tag, MessageCtl msg) { emit sigDataChange(tag, msg); });
    connect(loadSaveDialog, &Load_Save::closeLevel, this, [this] { emit closeLevel(); });
    connect(upgradeDialog, &Upgrade::sigCommunicationClose, this, [this] { emit sigCommunicationClose(); });
    connect(upgradeDialog, &Upgrade::initSerial, this, [this] { emit initSerial(); });
    connect(this, &ButtonView::sigKeyState_F, passwordDialog, &Password::setKeyState);
}

QPushButton *ButtonView::linkButton(int which) const
{
    // 4 selects the input link button; any other value selects the output one.
    return which == 4 ? ui->inABBTN : ui->out12BTN;
}

void ButtonView::sendSignal(int CTL, TypeNumCH chType, TypeNumCH chType_2, int refer)
{
    emit sigDataChange(QStringLiteral("SEND_UI_BUTTON"), currentDeviceMessage(CTL, chType, chType_2, refer));
}

void ButtonView::onMessageHandle(QString send, MessageCtl msg)
{
    Q_UNUSED(send)
    Q_UNUSED(msg)
}

void ButtonView::onLinkState(bool state)
{
    Q_UNUSED(state)
}

void ButtonView::onButtonClicked(int)
{
}

void ButtonView::SigleChagePage(int)
{
}

void ButtonView::onAllButton(int num)
{
    Q_UNUSED(num)
}

void ButtonView::onDevMenuClick()
{
}

void ButtonView::resizeEvent(QResizeEvent *event)
{
    Q_UNUSED(event)
}

void ButtonView::translateUI()
{
    ui->labelLINK->setText(QCoreApplication::translate("QLabel", "LINK"));
    ui->labelLANGUAGE->setText(QCoreApplication::translate("QLabel", "Language"));
    ui->inABBTN->setText(QCoreApplication::translate("QLabel", "IN") + QStringLiteral("    A&&B"));
    ui->out12BTN->setText(QCoreApplication::translate("QLabel", "OUT") + QStringLiteral("   1&&2"));
    ui->label->setText(QCoreApplication::translate("QLabel", "Matrix"));
    loadSaveDialog->translateUI();
    passwordDialog->translateUI();
    upgradeDialog->translateUI();
}

void ButtonView::styleLanguageButtons()
{
    // Language 0 highlights languageC; any other value highlights languageE.
    const bool english = AllData::language == 0;
    ui->languageC->setStyleSheet(english ? linkOnStyle : linkOffStyle);
    ui->languageE->setStyleSheet(english ? linkOffStyle : linkOnStyle);
}

void ButtonView::initDrawData()
{
    DeviceRecord *record = currentRecord();
    if (!record)
        return;
    bool inputs;
    bool outputs;
    {
        // Also the reads: a read-all of the same device may be decoding
        // into the record meanwhile.
        AllData::Lock lock;
        inputs = record->inputsLinked != 0;
        outputs = record->outputsLinked != 0;
        // Linked inputs put channels 0 and 1 in link group 1 and linked outputs put channels 2 and
        // 3 in group 2; unlinked channels get 0.
        record->channels[0].linkGroup = record->channels[1].linkGroup = inputs ? 1 : 0;
        record->channels[2].linkGroup = record->channels[3].linkGroup = outputs ? 2 : 0;
        // The link lists are rebuilt rather than appended to, so repeated calls leave at most two
        // entries per pair.
        record->channelLinks[0].clear();
        if (inputs)
            record->channelLinks[0] = {StrDevCH{0, channelToTypeNum(0)}, StrDevCH{0, channelToTypeNum(1)}};
        record->channelLinks[1].clear();
        if (outputs)
            record->channelLinks[1] = {StrDevCH{0, channelToTypeNum(2)}, StrDevCH{0, channelToTypeNum(3)}};
        // A route counts as on only when its field holds exactly 1.
        for (int n = 0; n < 4; ++n)
            routeState[n] = routeField(*record, n) == 1;
    }
    // The buttons and the global link flags are updated after the lock is released, from values
    // copied while it was held.
    ui->inABBTN->setStyleSheet(inputs ? inputRepaintStyle : linkOffStyle);
    ui->out12BTN->setStyleSheet(outputs ? linkOnStyle : linkOffStyle);
    AllData::inputLinkFlag = inputs;
    AllData::outputLinkFlag = outputs;
    QPushButton *buttons[4] = {ui->pushButton_1, ui->pushButton_2, ui->pushButton_3, ui->pushButton_4};
    for (int n = 0; n < 4; ++n)
        buttons[n]->setStyleSheet(routeState[n] ? routeOnStyle : routeOffStyle);
    styleLanguageButtons();
}

void ButtonView::initSave_Load()
{
    loadSaveDialog->init();
}

void ButtonView::toggleRoute(int n)
{
    QPushButton *buttons[4] = {ui->pushButton_1, ui->pushButton_2, ui->pushButton_3, ui->pushButton_4};
    // The button state flips first and the record follows; the Routing message carries the input
    // and output channel types and 1 or 0.
    const bool on = !routeState[n];
    buttons[n]->setStyleSheet(on ? routeOnStyle : routeOffStyle);
    routeState[n] = on;
    if (DeviceRecord *record = currentRecord()) {
        // Before the message, under the lock: a read-all of the same device
        // may be decoding into the record meanwhile.
        const AllData::Lock lock;
        routeField(*record, n) = on ? 1 : 0;
    }
    // Sent even when there is no current record, with the flipped state.
    sendSignal(Ctl::Routing, channelToTypeNum(routes[n].input), channelToTypeNum(routes[n].output), on ? 1 : 0);
}

void ButtonView::on_pushButton_1_clicked(bool)
{
    toggleRoute(0);
}

void ButtonView::on_pushButton_2_clicked(bool)
{
    toggleRoute(1);
}

void ButtonView::on_pushButton_3_clicked(bool)
{
    toggleRoute(2);
}

void ButtonView::on_pushButton_4_clicked(bool)
{
    toggleRoute(3);
}

void ButtonView::toggleLink(int pair)
{
    if (DeviceRecord *record = currentRecord()) {
        // Pair 0 covers the inputs (channels 0 and 1) and pair 1 the outputs (channels 2 and 3).
        // For example, linking pair 1 sets outputsLinked to 1 and linkGroup 2 on channels 2 and 3.
        const int first = pair * 2;
        bool linked;
        {
            // The whole change before the message, under the lock: a read-all
            // of the same device may be decoding into the record meanwhile.
            const AllData::Lock lock;
            quint8 &field = pair == 0 ? record->inputsLinked : record->outputsLinked;
            linked = field == 0;
            field = linked ? 1 : 0;
            record->channels[first].linkGroup = record->channels[first + 1].linkGroup = linked ? quint8(pair + 1) : 0;
            if (linked) {
                // Entries are appended, so the list holds exactly two entries only if it was empty
                // before the link.
                record->channelLinks[pair].append(StrDevCH{0, channelToTypeNum(first)});
                record->channelLinks[pair].append(StrDevCH{0, channelToTypeNum(first + 1)});
                // On linking, the second channel takes a copy of the first, so both start with the
                // same settings.
                record->channels[first + 1] = record->channels[first];
            } else {
                record->channelLinks[pair].clear();
            }
        }
        QPushButton *button = pair == 0 ? ui->inABBTN : ui->out12BTN;
        button->setStyleSheet(linked ? linkOnStyle : linkOffStyle);
        std::atomic<bool> &flag = pair == 0 ? AllData::inputLinkFlag : AllData::outputLinkFlag;
        flag = linked;
        // The update signals fire only on linking, never on unlinking.
        if (linked) {
            if (pair == 0)
                emit updataLink_IN();
            else
                emit updataLink_OUT();
        }
    }
    // The ChannelLink message goes out with refer set to the pair, even when there was no current
    // record.
    sendSignal(Ctl::ChannelLink, TypeNumCH(), TypeNumCH(), pair);
}

void ButtonView::on_inABBTN_clicked()
{
    toggleLink(0);
}

void ButtonView::on_out12BTN_clicked()
{
    toggleLink(1);
}

void ButtonView::on_languageC_clicked()
{
    // Clicking the active language does nothing; otherwise the language is set, languageChange is
    // emitted and then the buttons are restyled.
    if (AllData::language == 0)
        return;
    AllData::language = 0;
    emit languageChange();
    ui->languageC->setStyleSheet(linkOnStyle);
    ui->languageE->setStyleSheet(linkOffStyle);
}

void ButtonView::on_languageE_clicked()
{
    qCDebug(lcShell) << 1;
    if (AllData::language == 1)
        return;
    AllData::language = 1;
    emit languageChange();
    ui->languageE->setStyleSheet(linkOnStyle);
    ui->languageC->setStyleSheet(linkOffStyle);
}

void ButtonView::updateProgressAndSendSignals()
{
    // Each timer tick hands the archive data, its position, the timer and the progress dialog to
    // archiveImportTick, whose messages go out through sendSignal with empty channel types.
    archiveImportTick(archiveData, recordIndex, importTimer, progressDialog,
                      [this](int ctl, int refer) { sendSignal(ctl, TypeNumCH(), TypeNumCH(), refer); });
}
