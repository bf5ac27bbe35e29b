/*
 * Shows one channel of the current device in a strip and turns each edit into a write to that
 * channel's record through CurrentChannel, followed by a message from sendSignal. setChannelData
 * picks the channel and fills every control; until it succeeds, channel is -1 and each edit slot
 * returns at once. The refreshing flag is raised while the strip sets its own controls, so the
 * value and index slots that those settings fire neither write nor send. onMessageHandle redraws
 * mute, phase and volume when a message for the shown channel arrives.
 */
#include "monitorview.h"
#include "ui_monitorview.h"

#include <QLabel>

#include "currentchannel.h"
#include "logging.h"
#include "viewmessage.h"

using NumberEntry::DelayUnit;

namespace {
const QString SendTag = QStringLiteral("SEND_UI_MON");
constexpr int SineVolume = 200;   // -50.0 dB, what the sine generator starts at

int unitIndex(DelayUnit unit)
{
    // The enum values 0, 1 and 2 double as indices into lastDelayTexts, in the same order as
    // AllUnits.
    return int(unit);
}

const char *unitSuffix(DelayUnit unit)
{
    switch (unit) {
    case DelayUnit::Milliseconds: return "ms";
    case DelayUnit::Metres: return "m";
    case DelayUnit::Feet: return "foot";
    }
    // Reached only by a value outside the three units.
    return "";
}

constexpr DelayUnit AllUnits[] = {DelayUnit::Milliseconds, DelayUnit::Metres, DelayUnit::Feet};
} // namespace

MonitorView::MonitorView(QWidget *parent) : QWidget(parent), ui(new Ui::MonitorView)
{
    ui->setupUi(this);
    initView();
}

MonitorView::~MonitorView()
{
    delete ui;
}

void MonitorView::initView()
{
    refreshing = true;
    slider_gain_red *indicator = ui->widget_level_2;
    indicator->setColors(Qt::red, Qt::red, Qt::red);
    // The range is set before the zones because setZones checks low against the maximum: 0..160
    // with zones 110, 25, 25 gives zoneLow 110, zoneMid 25 and zoneHigh 50 - 25 = 25.
    indicator->setRange(0, 160);
    indicator->setZones(110, 25, 25);
    indicator->setBlockSize(2);
    indicator->setBlockSpace(1);
    indicator->setValue(0);

    // Set before the first addItem: adding to an empty combo box makes item 0 current and fires
    // currentIndexChanged, which must find no channel.
    channel = -1;
    ui->comboBox->addItem(QLabel::tr("模拟输入"));
    ui->comboBox->addItem(QLabel::tr("正弦波"));

    DLevelBar *meter = ui->widget_level;
    meter->setMinimumSize(11, 100);
    meter->setMaximumSize(11, 300);
    meter->setColors(Qt::red, Qt::yellow, Qt::green, 255);
    // Range 0..127 with zones 100, 25, 2 leaves 27 above the bottom zone, split into 25 and 2.
    meter->setRange(0, 127);
    meter->setZones(100, 25, 2);
    meter->setBlockSize(1);
    meter->setBlockSpace(1);
    meter->setValue(0);
    // None of these settings is drawn yet; the draw methods wait for the first resize, which draws
    // both pixmaps with them.
    meter->setIdleAlpha(0);
    refreshing = false;
}

void MonitorView::sendSignal(int CTL, TypeNumCH chType, int refer)
{
    // A default TypeNumCH fills the second channel slot, and refer is -1 in every call from this
    // strip.
    emit sigDataChange(SendTag, currentDeviceMessage(CTL, chType, TypeNumCH(), refer));
}

void MonitorView::setChannelData(MessageCtl msg)
{
    const int shown = typeNumToChannel(msg.chType);
    ChannelRecord record;
    // A channel that cannot be read leaves the strip, its message and its channel untouched.
    if (!CurrentChannel::read(shown, record))
        return;
    refreshing = true;
    message = msg;
    channel = shown;
    ui->toolButton_Mute->setVisible(true);
    // Any other source value leaves the selector where it was.
    if (record.inputSource == 0 || record.inputSource == 1)
        ui->comboBox->setCurrentIndex(record.inputSource);
    showPhase(record.phase);
    ui->toolButton_Mute->setChecked(record.mute != 0);
    ui->verticalSlider->setValue(record.volume);
    showVolume(record.volume);
    const int delay = quint16(record.delay);
    // The maximum is set before the value, so an output delay above 200 is not cut to the input
    // range left on the slider by an earlier channel.
    ui->horizontalSlider->setMaximum(NumberEntry::delayMaximum(channel));
    ui->horizontalSlider->setValue(delay);
    showDelayTexts(delay);
    static const char *const names[] = {"INA", "INB", "OUT1", "OUT2"};
    // Relies on channel being 0..3.
    ui->label_Delay_Name->setText(QLatin1String(names[channel]));
    refreshing = false;
}

void MonitorView::showPhase(int phase)
{
    // Phase 0 shows as checked with "Ø 180°", any other value as unchecked with "Ø 0°";
    // on_toolButton_phase_clicked maps checked back to 0.
    ui->toolButton_phase->setChecked(phase == 0);
    ui->toolButton_phase->setText(phase == 0 ? QStringLiteral("Ø 180°") : QStringLiteral("Ø 0°"));
}

void MonitorView::showVolume(int code)
{
    // Remembered so that leaving the field with this very text changes nothing.
    lastVolumeText = AllData::volumeText(code);
    ui->lineEdit_vol->setText(lastVolumeText);
}

void MonitorView::showDelayTexts(int code)
{
    for (DelayUnit unit : AllUnits) {
        QString &last = lastDelayTexts[unitIndex(unit)];
        // Example: code 155 writes "15.5ms" into the ms field; the metres and feet fields get two
        // decimals.
        last = NumberEntry::delayNumber(code, unit) + QLatin1String(unitSuffix(unit));
        delayField(unit)->setText(last);
    }
}

DLineEdit *MonitorView::delayField(DelayUnit unit) const
{
    switch (unit) {
    case DelayUnit::Milliseconds: return ui->lineEdit_ms;
    case DelayUnit::Metres: return ui->lineEdit_m;
    case DelayUnit::Feet: return ui->lineEdit_foot;
    }
    return ui->lineEdit_ms;
}

void MonitorView::on_verticalSlider_valueChanged(int value)
{
    if (refreshing || channel < 0)
        return;
    refreshing = true;
    // The fader position is the volume code itself, for example 575 for -12.5 dB, so it is stored
    // unchanged.
    CurrentChannel::access(channel, [value](ChannelRecord &r) { r.volume = qint16(value); });
    showVolume(value);
    sendSignal(Ctl::Volume, message.chType, -1);
    refreshing = false;
}

void MonitorView::on_lineEdit_vol_editingFinished()
{
    const QString text = ui->lineEdit_vol->text();
    // Unchanged text, as when focus merely leaves the field, writes and sends nothing.
    if (refreshing || channel < 0 || text == lastVolumeText)
        return;
    refreshing = true;
    const int code = NumberEntry::volumeCode(text);
    qCDebug(lcPages) << "volume of channel" << channel << text << "gives code" << code;
    CurrentChannel::access(channel, [code](ChannelRecord &r) { r.volume = qint16(code); });
    showVolume(code);
    // refreshing is already up, so the slider slot this fires neither writes nor sends a second
    // time.
    ui->verticalSlider->setValue(code);
    sendSignal(Ctl::Volume, message.chType, -1);
    ui->verticalSlider->setFocus();
    refreshing = false;
}

void MonitorView::on_toolButton_Mute_clicked()
{
    // There is no refreshing check: clicked comes only from the user, not from the setChecked
    // calls in setChannelData or onMessageHandle.
    if (channel < 0)
        return;
    const bool muted = ui->toolButton_Mute->isChecked();
    // Muted is stored as 127 and unmuted as 0; the readers in this strip test only for nonzero.
    CurrentChannel::access(channel, [muted](ChannelRecord &r) { r.mute = muted ? 127 : 0; });
    qCDebug(lcPages) << "mute of channel" << channel << (muted ? "on" : "off");
    sendSignal(Ctl::Mute, message.chType, -1);
}

void MonitorView::on_toolButton_phase_clicked()
{
    if (channel < 0)
        return;
    const quint8 phase = ui->toolButton_phase->isChecked() ? 0 : 1;
    CurrentChannel::access(channel, [phase](ChannelRecord &r) { r.phase = phase; });
    showPhase(phase);
    sendSignal(Ctl::Phase, message.chType, -1);
}

// The strip writes only its own channel: with linked inputs the protocol
// core copies the source and volume to the partner and reports each copy,
// so the partner's strip and the device stay in step with the image.
void MonitorView::on_comboBox_currentIndexChanged(int index)
{
    if (refreshing || channel < 0 || index < 0)
        return;
    const bool sine = index == 1;
    int partner = 0;
    // One access call writes the source and, for the sine, its starting volume, and reads the link
    // partner in the same pass.
    CurrentChannel::access(channel, [&](ChannelRecord &r) {
        r.inputSource = index;
        if (sine)
            r.volume = SineVolume;
        partner = r.linkGroup;
    });
    // The fader and field follow the sine volume under refreshing, so the slider slot adds no
    // volume message of its own.
    if (sine) {
        refreshing = true;
        ui->verticalSlider->setValue(SineVolume);
        showVolume(SineVolume);
        refreshing = false;
    }
    sendSignal(Ctl::InputSource, message.chType, -1);
    // The source goes out before the volume that came with it.
    if (sine)
        sendSignal(Ctl::Volume, message.chType, -1);
    // Example: IN A with linkGroup 1 makes the page reload IN B with channel 1; a linkGroup of 0
    // or of the strip's own channel emits nothing.
    if (partner != 0 && partner != channel && CurrentChannel::isEditable(partner))
        emit inputChooseChange(partner);
    ui->comboBox->clearFocus();
}

void MonitorView::on_horizontalSlider_valueChanged(int value)
{
    if (refreshing || channel < 0)
        return;
    // The slider value is the delay code in 0.1 ms, so 58 is 5.8 ms.
    CurrentChannel::access(channel, [value](ChannelRecord &r) { r.delay = qint16(value); });
    showDelayTexts(value);
    sendSignal(Ctl::Delay, message.chType, -1);
}

void MonitorView::editDelay(DelayUnit unit)
{
    const QString text = delayField(unit)->text();
    if (refreshing || channel < 0 || text == lastDelayTexts[unitIndex(unit)])
        return;
    refreshing = true;
    // Example: "2 m" on an input gives the number 2, then 2000 / 34 = 58.8, truncated to 58; the
    // three fields are then rewritten from 58, replacing the typed text.
    const int code = NumberEntry::delayCode(NumberEntry::number(text, true), unit,
                                            NumberEntry::delayMaximum(channel));
    CurrentChannel::access(channel, [code](ChannelRecord &r) { r.delay = qint16(code); });
    showDelayTexts(code);
    // Under refreshing, so the slider slot does not write and send the same delay again.
    ui->horizontalSlider->setValue(code);
    sendSignal(Ctl::Delay, message.chType, -1);
    ui->verticalSlider->setFocus();
    refreshing = false;
}

void MonitorView::on_lineEdit_ms_editingFinished()
{
    editDelay(DelayUnit::Milliseconds);
}

void MonitorView::on_lineEdit_m_editingFinished()
{
    editDelay(DelayUnit::Metres);
}

void MonitorView::on_lineEdit_foot_editingFinished()
{
    editDelay(DelayUnit::Feet);
}

void MonitorView::onMessageHandle(QString send, MessageCtl msg)
{
    Q_UNUSED(send)
    if (channel < 0 || typeNumToChannel(msg.chType) != channel)
        return;
    ChannelRecord record;
    if (!CurrentChannel::read(channel, record))
        return;
    refreshing = true;
    // Only mute, phase and volume are redrawn; a delay or source message leaves the strip as it
    // is.
    switch (msg.CTL) {
    case Ctl::Mute:
        ui->toolButton_Mute->setChecked(record.mute != 0);
        break;
    case Ctl::Phase:
        showPhase(record.phase);
        break;
    case Ctl::Volume:
        ui->verticalSlider->setValue(record.volume);
        ui->lineEdit_vol->setText(AllData::volumeText(record.volume));
        break;
    default:
        break;
    }
    refreshing = false;
}

void MonitorView::SetLevel(int value)
{
    ui->widget_level->setValue(value);
}

void MonitorView::SetLevel_2(int value)
{
    // Any nonzero level fills the indicator to 160, the top of its range, and 0 empties it.
    ui->widget_level_2->setValue(value != 0 ? 160 : 0);
}

void MonitorView::translateUI()
{
    // Overwrites the two source items added in initView; their order, analog then sine, matches
    // inputSource 0 and 1.
    ui->comboBox->setItemText(0, QLabel::tr("Analog"));
    ui->comboBox->setItemText(1, QLabel::tr("Sin"));
    // Channels 0 and 1, and -1 before any load, get "Signal"; the outputs get "Compre".
    ui->label_signal->setText(channel < 2 ? QLabel::tr("Signal") : QLabel::tr("Compre"));
    ui->toolButton_Mute->setText(QLabel::tr("Mute"));
    ui->label->setText(QLabel::tr("Delay"));
}

void MonitorView::showInputLayout()
{
    ui->label_signal->show();
    ui->widget_Level_2->hide();
}

void MonitorView::showOutputLayout()
{
    ui->comboBox->hide();
    for (QWidget *kept : {static_cast<QWidget *>(ui->widget_level_2), static_cast<QWidget *>(ui->label_signal)}) {
        QSizePolicy policy = kept->sizePolicy();
        // Hidden with their space kept, so the strip's layout does not close up around them.
        policy.setRetainSizeWhenHidden(true);
        kept->setSizePolicy(policy);
        kept->hide();
    }
}

void MonitorView::setCompressorLabel()
{
    ui->label_signal->setText(QLabel::tr("Compre"));
}

void MonitorView::setStyleSheets(const QString &faderSheet, const QString &panelSheet)
{
    ui->verticalSlider->setStyleSheet(faderSheet);
    ui->widget->setStyleSheet(panelSheet);
}

void MonitorView::resizeEvent(QResizeEvent *event)
{
    // Fader and meter take about two fifths of the strip.
    ui->Vol->setFixedHeight(2 * int(0.2 * height()));
    QWidget::resizeEvent(event);
}
