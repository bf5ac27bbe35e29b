/*
 * Builds the Home page from four MonitorView strips and gives each its layout and style sheets.
 * The strips' data and EQ signals are forwarded unchanged as the page's own. Message handling,
 * level refreshes, reloads and translation are handed to all four strips in turn. Only IN A's
 * source changes are connected to initMoint, which reloads one input strip.
 */
#include "monitorpage.h"
#include "ui_monitorpage.h"

#include "currentchannel.h"
#include "monitorview.h"

namespace {
const QString FaderSheet = QStringLiteral(
    "QSlider::groove:vertical { width: 4px; background: rgb(0, 0, 0); border-radius: 2px; margin: 15px 0px; }"
    "QSlider::handle:vertical { height: 30px; width: 10px; margin: -15px -9px;"
    " border-image: url(:/image/image/Fader.png); }");

// Neighbouring strips share one dividing line: the left strip of each pair
// draws no right border.
QString panelSheet(bool rightBorder)
{
    const QString border = rightBorder ? QStringLiteral("border: 1px solid rgb(107, 107, 107);")
                                       : QStringLiteral("border-top: 1px solid rgb(107, 107, 107);"
                                                        " border-left: 1px solid rgb(107, 107, 107);"
                                                        " border-bottom: 1px solid rgb(107, 107, 107);");
    return QStringLiteral("#widget { background-color: rgb(75, 75, 85); %1 }"
                          "QLineEdit { background-color: rgb(28, 28, 28); border: 1px solid rgb(220, 220, 220);"
                          " border-radius: 4px; }"
                          "QDoubleSpinBox { background-color: rgb(28, 28, 28); border: 1px solid rgb(28, 28, 28);"
                          " border-radius: 4px; }")
        .arg(border);
}
} // namespace

Monitorpage::Monitorpage(QWidget *parent) : QWidget(parent), ui(new Ui::Monitorpage)
{
    ui->setupUi(this);
    initViews();
    connectViews();
}

Monitorpage::~Monitorpage()
{
    delete ui;
}

MonitorView *Monitorpage::strip(int n) const
{
    MonitorView *const strips[] = {ui->INA, ui->INB, ui->OUT1, ui->OUT2};
    // n must be 0..3, the order every loop here uses: strip n shows channel n of the device.
    return strips[n];
}

void Monitorpage::initViews()
{
    ui->INA->showInputLayout();
    ui->INB->showInputLayout();
    for (MonitorView *output : {ui->OUT1, ui->OUT2}) {
        // Output strips label the indicator for the compressor and hide the source selector.
        output->setCompressorLabel();
        output->showOutputLayout();
    }
    ui->INA->setStyleSheets(FaderSheet, panelSheet(false));
    ui->INB->setStyleSheets(FaderSheet, panelSheet(true));
    ui->OUT1->setStyleSheets(FaderSheet, panelSheet(false));
    ui->OUT2->setStyleSheets(FaderSheet, panelSheet(true));
}

void Monitorpage::connectViews()
{
    for (int n = 0; n < 4; ++n) {
        // Signal-to-signal connections: each strip's message reaches the page's receivers exactly
        // as it was emitted.
        connect(strip(n), &MonitorView::sigDataChange, this, &Monitorpage::sigDataChange);
        connect(strip(n), &MonitorView::sigEqClick, this, &Monitorpage::sigEqClick);
    }
    // Only IN A is connected, so a source change made on IN B never reloads a strip.
    connect(ui->INA, &MonitorView::inputChooseChange, this, &Monitorpage::initMoint);
}

void Monitorpage::initMonitor()
{
    for (int n = 0; n < 4; ++n) {
        // A default MessageCtl with only chType set is enough: setChannelData takes the channel
        // from chType and keeps the whole message for its later sends.
        MessageCtl msg;
        msg.chType = channelToTypeNum(n);
        strip(n)->setChannelData(msg);
    }
}

void Monitorpage::onMessageHandle(QString send, MessageCtl msg)
{
    for (int n = 0; n < 4; ++n)
        strip(n)->onMessageHandle(send, msg);
}

void Monitorpage::onSetLevelChange()
{
    const int slot = AllData::currentDevice;
    // Without a valid current device every meter keeps its last value.
    if (!DeviceTable::validSlot(slot))
        return;
    // Level values are atomic: read them as they are, without the lock.
    const ChannelRecord *channels = AllData::deviceTable[slot].channels;
    for (int n = 0; n < 4; ++n)
        strip(n)->SetLevel(channels[n].level);
    // Only the outputs have a compressor indicator, and SetLevel_2 shows its level2 as all or
    // nothing.
    ui->OUT1->SetLevel_2(channels[2].level2);
    ui->OUT2->SetLevel_2(channels[3].level2);
}

void Monitorpage::translateUI()
{
    for (int n = 0; n < 4; ++n)
        strip(n)->translateUI();
}

void Monitorpage::initMoint(int partner)
{
    // A partner that CurrentChannel does not allow editing leaves both strips as they are.
    if (!CurrentChannel::isEditable(partner))
        return;
    MessageCtl msg;
    msg.chType = channelToTypeNum(partner);
    (partner != 0 ? ui->INB : ui->INA)->setChannelData(msg);
}
