/*
 * Drives the compressor panel of one output channel, keeping a spin box and a slider per value in
 * step with the channel record. init copies threshold, ratio, attack, release and the switch into
 * the controls with updating set, so the value-changed slots that this fires return at once. Each
 * user edit moves the partner control, stores the value under AllData::Lock in commit, emits
 * Compchange and sends one "SEND_UI_COMP" message. The switch follows the same store, announce and
 * send order with its own control code, and then re-enables or disables the value controls.
 */
#include "compressordata.h"
#include "ui_compressordata.h"

#include <QCoreApplication>

#include "logging.h"
#include "pagerecord.h"

CompressorData::CompressorData(QWidget *parent) : QWidget(parent), ui(new Ui::CompressorData)
{
    ui->setupUi(this);
    // The constructor uses different translation keys from translateUI, which also sets the panel
    // title label; text shown before translateUI runs comes from these keys.
    ui->label_TH->setText(QCoreApplication::translate("QLabel", "阈值") + QStringLiteral("(dB)"));
    ui->label_Ratio->setText(QCoreApplication::translate("QLabel", "比率"));
    ui->label_Att->setText(QCoreApplication::translate("QLabel", "启动时间") + QStringLiteral("(ms)"));
    ui->label_Res->setText(QCoreApplication::translate("QLabel", "释放时间") + QStringLiteral("(ms)"));
}

CompressorData::~CompressorData()
{
    delete ui;
}

void CompressorData::translateUI()
{
    ui->label_TH->setText(QCoreApplication::translate("QLabel", "Level") + QStringLiteral("(dB)"));
    ui->label_Ratio->setText(QCoreApplication::translate("QLabel", "Ratio"));
    ui->label_Att->setText(QCoreApplication::translate("QLabel", "Attack") + QStringLiteral("(ms)"));
    ui->label_Res->setText(QCoreApplication::translate("QLabel", "Release") + QStringLiteral("(ms)"));
    ui->label->setText(QCoreApplication::translate("QLabel", "Compressor"));
}

void CompressorData::init(int ch)
{
    // Set before any control is touched and cleared only at the end, so none of the setValue calls
    // below sends or stores anything.
    updating = true;
    channel = ch;
    const ChannelRecord &c = pageChannel(channel);
    // The fields are read as unsigned 16-bit codes; the controls clamp what
    // they cannot show, and the record keeps it until an edit.
    const int threshold = quint16(c.compThreshold);
    // The spin box shows the threshold in dB, converted from the stored code.
    ui->doubleSpinBox_TH->setValue(AllData::compThresholdCodeToDb(threshold));
    ui->doubleSpinBox_Att->setValue(quint16(c.compAttack));
    ui->doubleSpinBox_Res->setValue(quint16(c.compRelease));
    ui->doubleSpinBox_Ratio->setValue(quint16(c.compRatio));
    ui->horizontalSlider_TH->setValue(threshold);
    ui->horizontalSlider_Ratio->setValue(quint16(c.compRatio));
    ui->horizontalSlider_Att->setValue(quint16(c.compAttack));
    ui->horizontalSlider_Res->setValue(quint16(c.compRelease));
    updateEnabled();
    updating = false;
}

void CompressorData::updateEnabled()
{
    // Any stored value other than 1 counts as off, so the value controls are disabled for it.
    const bool on = pageChannel(channel).compOn == 1;
    ui->SwichSW->setChecked(on);
    const std::initializer_list<QWidget *> values = {
        ui->horizontalSlider_TH, ui->horizontalSlider_Ratio, ui->horizontalSlider_Att, ui->horizontalSlider_Res,
        ui->doubleSpinBox_TH,    ui->doubleSpinBox_Att,      ui->doubleSpinBox_Res,    ui->doubleSpinBox_Ratio};
    for (QWidget *w : values)
        w->setEnabled(on);
}

void CompressorData::on_doubleSpinBox_TH_valueChanged(double value)
{
    if (updating)
        return;
    // The spin value is truncated toward zero before conversion, so -12.7 dB is handled as -12 dB.
    const int dB = int(value);
    const int code = int(AllData::compThresholdDbToCode(float(dB)));
    qCDebug(lcPages) << "compressor threshold" << dB << "dB, code" << code;
    // The threshold slider is driven as dB plus 90 here, so -12 dB moves the slider to 78.
    setPartner(updating, ui->horizontalSlider_TH, dB + 90);
    commit(&ChannelRecord::compThreshold, code, CompressorKind::Threshold);
}

void CompressorData::on_horizontalSlider_TH_valueChanged(int value)
{
    if (updating)
        return;
    // The inverse of the spin box offset: slider position 78 is -12 dB.
    const float dB = float(value - 90);
    const int code = int(AllData::compThresholdDbToCode(dB));
    qCDebug(lcPages) << "compressor threshold code" << code;
    setPartner(updating, ui->doubleSpinBox_TH, dB);
    commit(&ChannelRecord::compThreshold, code, CompressorKind::Threshold);
}

void CompressorData::on_doubleSpinBox_Ratio_valueChanged(double value)
{
    if (updating)
        return;
    // Ratio, attack and release use the same integer in both controls; any fraction in the spin
    // box is dropped before storing.
    setPartner(updating, ui->horizontalSlider_Ratio, int(value));
    commit(&ChannelRecord::compRatio, int(value), CompressorKind::Ratio);
}

void CompressorData::on_horizontalSlider_Ratio_valueChanged(int value)
{
    if (updating)
        return;
    setPartner(updating, ui->doubleSpinBox_Ratio, value);
    commit(&ChannelRecord::compRatio, value, CompressorKind::Ratio);
}

void CompressorData::on_doubleSpinBox_Att_valueChanged(double value)
{
    if (updating)
        return;
    setPartner(updating, ui->horizontalSlider_Att, int(value));
    commit(&ChannelRecord::compAttack, int(value), CompressorKind::Attack);
}

void CompressorData::on_horizontalSlider_Att_valueChanged(int value)
{
    if (updating)
        return;
    setPartner(updating, ui->doubleSpinBox_Att, value);
    commit(&ChannelRecord::compAttack, value, CompressorKind::Attack);
}

void CompressorData::on_doubleSpinBox_Res_valueChanged(double value)
{
    if (updating)
        return;
    setPartner(updating, ui->horizontalSlider_Res, int(value));
    commit(&ChannelRecord::compRelease, int(value), CompressorKind::Release);
}

void CompressorData::on_horizontalSlider_Res_valueChanged(int value)
{
    if (updating)
        return;
    setPartner(updating, ui->doubleSpinBox_Res, value);
    commit(&ChannelRecord::compRelease, value, CompressorKind::Release);
}

void CompressorData::on_SwichSW_checkedChanged(bool on)
{
    if (updating)
        return;
    {
        // The inner scope releases the lock before the signal and the send below.
        const AllData::Lock lock;
        pageChannel(channel).compOn = on ? 1 : 0;
    }
    emit Compchange();
    qCDebug(lcPages) << "compressor switch of channel" << channel << "stored" << (on ? 1 : 0);
    // The encoder sends the switch as compressor field 5 (compOn).
    sendSignal(Ctl::CompressorSwitch, channelToTypeNum(channel), CompressorKind::Switch);
    // Reads the switch back from the record rather than from on, so the enabled state always
    // follows what was stored.
    updateEnabled();
}

// Under the lock: a drag rewrites the field while its last message may
// still be encoded in the protocol thread.
void CompressorData::commit(qint16 ChannelRecord::*field, int value, int kind)
{
    {
        const AllData::Lock lock;
        // Stored narrowed to qint16; init reads the field back as quint16, so a code of 50000 is
        // stored as -15536 and still shows as 50000.
        pageChannel(channel).*field = qint16(value);
    }
    // Stored first and announced second, so Compchange listeners already see the new value when
    // they run.
    emit Compchange();
    sendSignal(Ctl::Compressor, channelToTypeNum(channel), kind);
}

void CompressorData::sendSignal(int CTL, TypeNumCH chType, int refer)
{
    qCDebug(lcPages) << "compressor sends code" << CTL;
    emit sigDataChange(QStringLiteral("SEND_UI_COMP"), pageMessage(CTL, chType, refer));
}
