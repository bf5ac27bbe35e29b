/*
 * Keeps the delay panel and the channel's record in step. init loads a record with refreshing set,
 * so the widget signals it triggers write nothing. Each user edit writes the record through
 * CurrentChannel::access, rewrites all three unit fields and emits a device message. The slider
 * holds the raw delay code; the three line edits show that code converted by NumberEntry, and
 * lastDelayTexts remembers what was written there.
 */
#include "delaydata.h"
#include "ui_delaydata.h"

#include <QLabel>

#include "currentchannel.h"
#include "logging.h"
#include "viewmessage.h"

using NumberEntry::DelayUnit;

namespace {
// Walked by showDelayTexts so that every unit field is refreshed together from one code.
constexpr DelayUnit AllUnits[] = {DelayUnit::Milliseconds, DelayUnit::Metres, DelayUnit::Feet};
} // namespace

DelayData::DelayData(QWidget *parent) : QWidget(parent), ui(new Ui::DelayData)
{
    ui->setupUi(this);
    refreshing = false;
    ui->tiltle->setText(QLabel::tr("延时器"));
    ui->label_ms->setText(QLabel::tr("毫秒"));
    ui->label_m->setText(QLabel::tr("米"));
    ui->label_foot->setText(QLabel::tr("英尺"));
    ui->tiltle->hide();
    ui->widget_2->hide();
}

DelayData::~DelayData()
{
    delete ui;
}

void DelayData::sendSignal(qint16 CTL, TypeNumCH chType, int refer)
{
    qCDebug(lcPages) << "delay panel of channel" << channel << "sends" << CTL;
    // refer is passed through unchanged: the delay edits pass -1 and the switch passes
    // Ctl::DelaySwitch.
    emit sigDataChange(QStringLiteral("SEND_UI_Delay"), currentDeviceMessage(CTL, chType, TypeNumCH(), refer));
}

// The switch follows the record; only a change by the user writes and sends.
void DelayData::init(int ch)
{
    ChannelRecord record;
    // An unreadable channel leaves the panel and its current channel as they were.
    if (!CurrentChannel::read(ch, record))
        return;
    refreshing = true;
    channel = ch;
    // The quint16 cast reads the stored qint16 as unsigned, so a stored -1 shows as 65535 rather
    // than as a negative code.
    const int delay = quint16(record.delay);
    // The maximum is set before the value so the slider does not clamp the code to the previous
    // channel's maximum.
    ui->horizontalSlider->setMaximum(NumberEntry::delayMaximum(channel));
    ui->horizontalSlider->setValue(delay);
    showDelayTexts(delay);
    ui->toolButton_SW->setChecked(record.delayOn != 0);
    enableControls();
    refreshing = false;
}

void DelayData::enableControls()
{
    for (QWidget *control : {static_cast<QWidget *>(ui->horizontalSlider), static_cast<QWidget *>(ui->lineEdit_ms),
                             static_cast<QWidget *>(ui->lineEdit_m), static_cast<QWidget *>(ui->lineEdit_foot)})
        control->setEnabled(true);
}

void DelayData::showDelayTexts(int code)
{
    for (DelayUnit unit : AllUnits) {
        // Stored before display so editDelay can tell a field the user only left from one that was
        // edited.
        QString &last = lastDelayTexts[int(unit)];
        last = NumberEntry::delayNumber(code, unit);
        delayField(unit)->setText(last);
    }
}

DLineEdit *DelayData::delayField(DelayUnit unit) const
{
    switch (unit) {
    case DelayUnit::Milliseconds: return ui->lineEdit_ms;
    case DelayUnit::Metres: return ui->lineEdit_m;
    case DelayUnit::Feet: return ui->lineEdit_foot;
    }
    // Reached only for a value outside the three enumerators; it falls back to the milliseconds
    // field.
    return ui->lineEdit_ms;
}

void DelayData::on_horizontalSlider_valueChanged(int value)
{
    // channel stays -1 until an init succeeds, so earlier slider moves write nothing.
    if (refreshing || channel < 0)
        return;
    CurrentChannel::access(channel, [value](ChannelRecord &r) { r.delay = qint16(value); });
    showDelayTexts(value);
    sendSignal(Ctl::Delay, channelToTypeNum(channel), -1);
}

void DelayData::editDelay(DelayUnit unit)
{
    const QString text = delayField(unit)->text();
    if (refreshing || channel < 0 || text == lastDelayTexts[int(unit)])
        return;
    refreshing = true;
    // Converts the typed number from the field's unit to a delay code, with the channel's delay
    // maximum passed to the conversion.
    const int code = NumberEntry::delayCode(NumberEntry::number(text, false), unit,
                                            NumberEntry::delayMaximum(channel));
    CurrentChannel::access(channel, [code](ChannelRecord &r) { r.delay = qint16(code); });
    // All three fields are rewritten from the code, so the edited field shows the stored value
    // rather than the typed text.
    showDelayTexts(code);
    // refreshing is still true here, so the slider's handler returns and only the send below goes
    // out.
    ui->horizontalSlider->setValue(code);
    sendSignal(Ctl::Delay, channelToTypeNum(channel), -1);
    refreshing = false;
}

void DelayData::on_lineEdit_ms_editingFinished()
{
    editDelay(DelayUnit::Milliseconds);
}

void DelayData::on_lineEdit_m_editingFinished()
{
    editDelay(DelayUnit::Metres);
}

void DelayData::on_lineEdit_foot_editingFinished()
{
    editDelay(DelayUnit::Feet);
}

void DelayData::on_toolButton_SW_checkedChanged(bool checked)
{
    if (refreshing || channel < 0)
        return;
    CurrentChannel::access(channel, [checked](ChannelRecord &r) { r.delayOn = checked ? 1 : 0; });
    // Here refer is the switch control itself, not the -1 of the delay edits.
    sendSignal(Ctl::DelaySwitch, channelToTypeNum(channel), Ctl::DelaySwitch);
    // The controls are enabled whatever the switch state.
    enableControls();
}

void DelayData::translateUI()
{
    ui->tiltle->setText(QLabel::tr("Delay"));
    ui->label_ms->setText(QLabel::tr("ms"));
    ui->label_m->setText(QLabel::tr("m"));
    ui->label_foot->setText(QLabel::tr("foot"));
}
