/*
 * Builds four channel strips, each with a name, a level bar and labels for volume, mute, phase and
 * delay, and fills them from the current device's records. initMonitor fills everything once.
 * After that, onMessageHandle refreshes volume, mute or phase for one channel, and
 * onSetLevelChange refreshes all level bars. Delay is shown only by initMonitor.
 */
#include "monitorview.h"
#include "ui_monitorview.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "channelname.h"

namespace {
const ChannelRecord &channelRecord(int channel)
{
    // Without a valid current device, every strip shows a default-constructed record instead of
    // reading the table.
    static const ChannelRecord none;
    const int slot = AllData::currentDevice;
    return DeviceTable::validSlot(slot) ? AllData::deviceTable[slot].channels[channel] : none;
}
} // namespace

Monitorpage::Monitorpage(QWidget *parent) : QWidget(parent), ui(new Ui::Monitorpage)
{
    ui->setupUi(this);
    for (int ch = 0; ch < 4; ++ch) {
        auto *frame = new QWidget(this);
        frame->setObjectName(QStringLiteral("strip%1").arg(ch));
        frame->setStyleSheet(QStringLiteral("#strip%1 { border: 1px solid rgb(107, 107, 107); }").arg(ch));
        frame->setMinimumWidth(180);
        auto *layout = new QVBoxLayout(frame);
        Strip &s = strips[ch];
        s.name = new QLabel(channelName(ch), frame);
        s.name->setAlignment(Qt::AlignCenter);
        QFont bold = s.name->font();
        bold.setBold(true);
        s.name->setFont(bold);
        s.level = new QProgressBar(frame);
        s.level->setOrientation(Qt::Vertical);
        s.level->setRange(0, 100);
        s.level->setTextVisible(false);
        s.level->setMinimumHeight(200);
        s.level->setStyleSheet(QStringLiteral("QProgressBar { background-color: rgb(0, 0, 0); border: 1px solid rgb(107, 107, 107); }"
                                              "QProgressBar::chunk { background-color: rgb(0, 184, 89); }"));
        s.volume = new QLabel(frame);
        s.mute = new QLabel(QStringLiteral("MUTE"), frame);
        s.phase = new QLabel(QStringLiteral("Ø"), frame);
        s.delay = new QLabel(frame);
        layout->addWidget(s.name);
        layout->addWidget(s.level, 1, Qt::AlignHCenter);
        // The four labels are centred and placed below the level bar in this order.
        for (QLabel *label : {s.volume, s.mute, s.phase, s.delay}) {
            label->setAlignment(Qt::AlignCenter);
            layout->addWidget(label);
        }
        ui->horizontalLayout->addWidget(frame);
    }
    initMonitor();
}

Monitorpage::~Monitorpage()
{
    delete ui;
}

QString Monitorpage::volumeText(int channel) const
{
    return strips[channel].volume->text();
}

bool Monitorpage::muteShown(int channel) const
{
    // Reads back the on property that showMute sets along with the style sheet.
    return strips[channel].mute->property("on").toBool();
}

int Monitorpage::levelShown(int channel) const
{
    return strips[channel].level->value();
}

void Monitorpage::showVolume(int channel)
{
    strips[channel].volume->setText(AllData::volumeText(channelRecord(channel).volume));
}

void Monitorpage::showMute(int channel)
{
    // Only the value 127 counts as muted.
    const bool on = channelRecord(channel).mute == 127;
    strips[channel].mute->setProperty("on", on);
    strips[channel].mute->setStyleSheet(on ? QStringLiteral("background-color: rgb(220, 50, 47);")
                                           : QStringLiteral("color: rgb(107, 107, 107);"));
}

void Monitorpage::showPhase(int channel)
{
    strips[channel].phase->setStyleSheet(channelRecord(channel).phase
                                             ? QStringLiteral("background-color: rgb(0, 153, 255);")
                                             : QStringLiteral("color: rgb(107, 107, 107);"));
}

void Monitorpage::initMonitor()
{
    for (int ch = 0; ch < 4; ++ch) {
        showVolume(ch);
        showMute(ch);
        showPhase(ch);
        // The stored delay is divided by ten for display, so 125 shows as 12.5 ms.
        strips[ch].delay->setText(QStringLiteral("%1 ms").arg(channelRecord(ch).delay / 10.0, 0, 'f', 1));
    }
    onSetLevelChange();
}

void Monitorpage::onMessageHandle(QString send, MessageCtl msg)
{
    Q_UNUSED(send)
    const int channel = typeNumToChannel(msg.chType);
    // Messages for channels outside the four strips are ignored, and other control kinds change
    // nothing here.
    if (channel < 0 || channel > 3)
        return;
    switch (msg.CTL) {
    case Ctl::Volume: showVolume(channel); break;
    case Ctl::Mute: showMute(channel); break;
    case Ctl::Phase: showPhase(channel); break;
    default: break;
    }
}

void Monitorpage::onSetLevelChange()
{
    for (int ch = 0; ch < 4; ++ch) {
        const ChannelRecord &record = channelRecord(ch);
        // Output strips 2 and 3 show the larger of their two levels. The value is clamped, so 130
        // shows as 100 and -5 as 0.
        const int level = ch >= 2 ? qMax<int>(record.level, record.level2) : int(record.level);
        strips[ch].level->setValue(qBound(0, level, 100));
    }
}

void Monitorpage::translateUI()
{
}
