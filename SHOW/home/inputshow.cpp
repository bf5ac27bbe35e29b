/*
 * Runs the channel volume panel: a fader, a volume text field, a mute button and two level meters.
 * init loads the channel's record with refreshing set, so the fader's own signal writes nothing.
 * User edits write the record through CurrentChannel::access, and they emit a "SEND_UI" device
 * message only when that write succeeds. onSetLevelChange copies the live levels from the device
 * table into the two meters.
 */
#include "inputshow.h"
#include "ui_inputshow.h"

#include <QLabel>

#include "currentchannel.h"
#include "logging.h"
#include "numberentry.h"
#include "viewmessage.h"

namespace {
// The panel's fader looks the same on every channel.
QString faderSheet()
{
    // The parts are joined with 24 spaces, which the style sheet parser reads as plain whitespace
    // between declarations.
    const QString gap(24, QLatin1Char(' '));
    const QStringList parts = {QStringLiteral("QSlider::groove:vertical {"),
                               QStringLiteral("width: 4px;"),
                               QStringLiteral("background: rgb(0,0,0);"),
                               QStringLiteral("border-radius:2px;"),
                               QStringLiteral("margin: 15 0px;"),
                               QStringLiteral("}"),
                               QStringLiteral("QSlider::handle:vertical"),
                               QStringLiteral("{"),
                               QStringLiteral("height:30px;"),
                               QStringLiteral("width:10px;"),
                               QStringLiteral("margin: -15 -9px;"),
                               QStringLiteral("border-image: url(:/image/image/Fader.png);"),
                               QStringLiteral("}")};
    return parts.join(gap);
}
} // namespace

InputShow::InputShow(QWidget *parent) : QWidget(parent), ui(new Ui::InputShow)
{
    ui->setupUi(this);
    initView();
}

InputShow::~InputShow()
{
    delete ui;
}

void InputShow::initView()
{
    refreshing = false;
    slider_gain *level = ui->widget_level;
    level->setColors(QColor(255, 255, 0), QColor(255, 0, 0), QColor(0, 255, 0));
    level->setRange(0, 160);
    level->setZones(12, 3, 1);
    level->setBlockSize(2);
    level->setBlockSpace(1);
    level->setValue(0);
    // Until init succeeds, the handlers act on channel 0.
    channel = 0;
    slider_gain_red *indicator = ui->widget_level_2;
    // The indicator is one colour throughout; setIndicator only ever sets it fully lit or fully
    // dark.
    indicator->setColors(QColor(255, 0, 0), QColor(255, 0, 0), QColor(255, 0, 0));
    indicator->setRange(0, 160);
    indicator->setZones(110, 25, 25);
    indicator->setBlockSize(2);
    indicator->setBlockSpace(1);
    indicator->setValue(0);
}

void InputShow::sendSignal(qint16 CTL, TypeNumCH chType, int refer)
{
    qCDebug(lcPages) << "volume panel of channel" << channel << "sends" << CTL;
    emit sigDataChange(QStringLiteral("SEND_UI"), currentDeviceMessage(CTL, chType, TypeNumCH(), refer));
}

void InputShow::init(int ch)
{
    ChannelRecord record;
    if (!CurrentChannel::read(ch, record))
        return;
    refreshing = true;
    channel = ch;
    // refreshing is set, so this setValue does not write the record or send.
    ui->verticalSlider->setValue(record.volume);
    ui->verticalSlider->setStyleSheet(faderSheet());
    ui->toolButton_Mute->setChecked(record.mute != 0);
    // The indicator is shown only for channels 2 and above.
    ui->widget_level_2->setVisible(channel >= 2);
    showVolume(record.volume);
    refreshing = false;
}

void InputShow::showVolume(int code)
{
    // Kept so that leaving the field without changing it sends nothing.
    lastVolumeText = AllData::volumeText(code);
    ui->lineEdit_vol->setText(lastVolumeText);
}

void InputShow::setIndicator(int value)
{
    // Any non-zero level lights the whole indicator (160, its maximum); zero clears it.
    ui->widget_level_2->setValue(value != 0 ? 160 : 0);
}

void InputShow::on_verticalSlider_valueChanged(int value)
{
    if (refreshing)
        return;
    // If the channel cannot be written, the text field and the device are left untouched.
    if (!CurrentChannel::access(channel, [value](ChannelRecord &r) { r.volume = qint16(value); }))
        return;
    showVolume(value);
    sendSignal(Ctl::Volume, channelToTypeNum(channel), -1);
}

void InputShow::on_lineEdit_vol_editingFinished()
{
    const QString text = ui->lineEdit_vol->text();
    if (refreshing || text == lastVolumeText)
        return;
    refreshing = true;
    // The typed text is parsed into a volume code; the logging line records both the old and the
    // new text.
    const int code = NumberEntry::volumeCode(text);
    qCDebug(lcPages) << "volume of channel" << channel << "from" << lastVolumeText << "to" << text << "gives code"
                     << code;
    if (CurrentChannel::access(channel, [code](ChannelRecord &r) { r.volume = qint16(code); })) {
        showVolume(code);
        // refreshing is still true, so the fader's handler does not write or send a second time.
        ui->verticalSlider->setValue(code);
        sendSignal(Ctl::Volume, channelToTypeNum(channel), -1);
    }
    // The field loses focus whether or not the write succeeded.
    ui->lineEdit_vol->clearFocus();
    refreshing = false;
}

void InputShow::on_toolButton_Mute_clicked()
{
    const bool muted = ui->toolButton_Mute->isChecked();
    // clicked is not emitted by the setChecked in init, so no refreshing check is needed here;
    // mute is stored as 127 or 0.
    if (!CurrentChannel::access(channel, [muted](ChannelRecord &r) { r.mute = muted ? 127 : 0; }))
        return;
    qCDebug(lcPages) << "mute of channel" << channel << (muted ? "on" : "off");
    sendSignal(Ctl::Mute, channelToTypeNum(channel), -1);
}

void InputShow::onSetLevelChange()
{
    // Without a valid current device slot, the meters keep their last values.
    const int slot = AllData::currentDevice;
    if (!DeviceTable::validSlot(slot))
        return;
    // Level values are atomic: read them as they are, without the lock.
    const ChannelRecord &record = AllData::deviceTable[slot].channels[channel];
    // The main meter takes the level directly on its 0..160 range.
    ui->widget_level->setValue(record.level);
    setIndicator(record.level2);
}

void InputShow::translateUI()
{
    // Only the mute text is translated here.
    ui->toolButton_Mute->setText(QLabel::tr("Mute"));
}
