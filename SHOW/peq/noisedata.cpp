/*
 * Noise-gate panel that keeps each spin box and its slider in step. Every user change is written
 * into the channel record before one message is sent. The refreshing flag is set by init while
 * loading, and by the threshold handlers while they move the partner control, so the resulting
 * valueChanged returns early instead of storing and sending again. The threshold is stored and
 * held on the slider as a code, and shown in dB in the spin box through AllData's conversions.
 * Attack and release use the same number in both controls. The switch stores 0 or 1 and enables or
 * disables the six value controls.
 */
#include "noisedata.h"
#include "ui_noisedata.h"

#include <QCoreApplication>

#include "logging.h"
#include "pagerecord.h"

NoiseData::NoiseData(QWidget *parent) : QWidget(parent), ui(new Ui::NoiseData)
{
    ui->setupUi(this);
    // The constructor gives the three captions their unit suffixes; translateUI later replaces
    // them and also sets the title label.
    ui->label_Noise_Gate_Threshold->setText(QCoreApplication::translate("QLabel", "阈值") + QStringLiteral("(dB)"));
    ui->label_Noise_Gate_Attack->setText(QCoreApplication::translate("QLabel", "启动时间") + QStringLiteral("(ms)"));
    ui->label_Noise_Gate_Release->setText(QCoreApplication::translate("QLabel", "释放时间")
                                          + QStringLiteral("(ms)"));
}

NoiseData::~NoiseData()
{
    delete ui;
}

void NoiseData::translateUI()
{
    ui->label_Noise_Gate_Threshold->setText(QCoreApplication::translate("QLabel", "Level") + QStringLiteral("(dB)"));
    ui->label_Noise_Gate_Attack->setText(QCoreApplication::translate("QLabel", "Attack") + QStringLiteral("(ms)"));
    ui->label_Noise_Gate_Release->setText(QCoreApplication::translate("QLabel", "Relese") + QStringLiteral("(ms)"));
    ui->label->setText(QCoreApplication::translate("QLabel", "Noise"));
}

void NoiseData::init(int ch)
{
    // Set before loading, so the valueChanged handlers fired by the setValue calls below return at
    // once.
    refreshing = true;
    channel = ch;
    const ChannelRecord &c = pageChannel(channel);
    // Out-of-range codes show clamped; the record keeps them until an edit.
    ui->doubleSpinBox_TH->setValue(AllData::gateThresholdCodeToDb(c.gateThreshold));
    ui->doubleSpinBox_Att->setValue(c.gateAttack);
    ui->doubleSpinBox_Release->setValue(c.gateRelease);
    // The slider takes the raw code, while the spin box above was given the dB conversion.
    ui->horizontalSlider_TH->setValue(c.gateThreshold);
    ui->horizontalSlider_Att->setValue(c.gateAttack);
    ui->horizontalSlider_Release->setValue(c.gateRelease);
    updateEnabled();
    refreshing = false;
}

void NoiseData::updateEnabled()
{
    // Only a stored 1 counts as on; any other value disables the controls.
    const bool on = pageChannel(channel).gateOn == 1;
    ui->toolButton_SW->setChecked(on);
    const std::initializer_list<QWidget *> values = {ui->doubleSpinBox_TH,    ui->doubleSpinBox_Att,
                                                     ui->doubleSpinBox_Release, ui->horizontalSlider_TH,
                                                     ui->horizontalSlider_Att, ui->horizontalSlider_Release};
    for (QWidget *w : values)
        w->setEnabled(on);
}

void NoiseData::on_doubleSpinBox_TH_valueChanged(double value)
{
    if (refreshing)
        return;
    // The code is stored truncated by int(), but the signal carries it as a float.
    const float code = AllData::gateThresholdDbToCode(float(value));
    refreshing = true;
    ui->horizontalSlider_TH->setValue(int(code));
    emit NoiseTHchange(code);
    refreshing = false;
    // The record is written and the message sent only after refreshing is cleared again.
    storeField(&ChannelRecord::gateThreshold, int(code));
    sendGate(GateKind::Threshold);
}

void NoiseData::on_horizontalSlider_TH_valueChanged(int value)
{
    if (refreshing)
        return;
    // Slider values are dB + 135. Example: slider 100 means -35 dB and slider 135 means 0 dB.
    const float dB = float(value - 135);
    const float code = AllData::gateThresholdDbToCode(dB);
    refreshing = true;
    ui->doubleSpinBox_TH->setValue(dB);
    emit NoiseTHchange(code);
    refreshing = false;
    storeField(&ChannelRecord::gateThreshold, int(code));
    sendGate(GateKind::Threshold);
}

void NoiseData::on_doubleSpinBox_Att_valueChanged(double value)
{
    if (refreshing)
        return;
    // int() drops the fraction, so 12.7 ms is stored as 12.
    const int ms = int(value);
    storeField(&ChannelRecord::gateAttack, ms);
    setPartner(refreshing, ui->horizontalSlider_Att, ms);
    sendGate(GateKind::Attack);
}

void NoiseData::on_horizontalSlider_Att_valueChanged(int value)
{
    if (refreshing)
        return;
    setPartner(refreshing, ui->doubleSpinBox_Att, value);
    storeField(&ChannelRecord::gateAttack, value);
    sendGate(GateKind::Attack);
}

void NoiseData::on_doubleSpinBox_Release_valueChanged(double value)
{
    if (refreshing)
        return;
    const int ms = int(value);
    storeField(&ChannelRecord::gateRelease, ms);
    setPartner(refreshing, ui->horizontalSlider_Release, ms);
    sendGate(GateKind::Release);
}

void NoiseData::on_horizontalSlider_Release_valueChanged(int value)
{
    if (refreshing)
        return;
    setPartner(refreshing, ui->doubleSpinBox_Release, value);
    storeField(&ChannelRecord::gateRelease, value);
    sendGate(GateKind::Release);
}

void NoiseData::on_toolButton_SW_checkedChanged(bool on)
{
    if (refreshing)
        return;
    storeField(&ChannelRecord::gateOn, on ? 1 : 0);
    qCDebug(lcPages) << "gate switch of channel" << channel << "stored" << (on ? 1 : 0);
    // The switch sends its own control code rather than Ctl::Gate. updateEnabled then re-reads the
    // record just written.
    sendSignal(Ctl::GateSwitch, channelToTypeNum(channel), GateKind::Switch);
    updateEnabled();
}

// Under the lock: a drag rewrites the field while its last message may
// still be encoded in the protocol thread.
void NoiseData::storeField(quint8 ChannelRecord::*field, int value)
{
    const AllData::Lock lock;
    // Every gate field is a byte, so the value is narrowed to quint8 as it is stored.
    pageChannel(channel).*field = quint8(value);
}

void NoiseData::sendGate(int kind)
{
    sendSignal(Ctl::Gate, channelToTypeNum(channel), kind);
}

void NoiseData::sendSignal(qint16 CTL, TypeNumCH chType, int refer)
{
    qCDebug(lcPages) << "noise gate sends code" << CTL;
    // The tag is the string the receiver of sigDataChange matches on.
    emit sigDataChange(QStringLiteral("SEND_UI_NOSIE"), pageMessage(CTL, chType, refer));
}
