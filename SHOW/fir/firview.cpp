/*
 * The FIR page of an output channel. It fills the controls from the channel's record, and each
 * edit writes back to the record under AllData's lock, redraws the plot and rebuilds the shared
 * parameter bytes. In this file only the bypass button and Store send anything. While init loads a
 * channel, refreshing makes most control handlers return, so filling the controls writes nothing
 * back; the floor combo's handler is the exception. Types 0 to 4 reach the plot as type minus one,
 * so 1 (low pass) becomes 0. Type 5 holds imported coefficients, and redesign never replaces their
 * curve.
 */
#include "firview.h"
#include "ui_firview.h"

#include <QButtonGroup>
#include <QCoreApplication>

#include "logging.h"
#include "msgbox.h"
#include "pagerecord.h"
#include "pause.h"

namespace {
// The device needs a gap between switching its level reports off and a
// coefficient upload.
constexpr unsigned long StoreGapMs = 50;

// Index of the Kaiser window in the window combo. It is also the highest index the window handler
// accepts, which matches the eight entries of WindowAttenuation.
constexpr int KaiserWindow = 7;
// Default attenuation in dB of each window, in the order of the window combo.
constexpr int WindowAttenuation[8] = {74, 51, 44, 21, 34, 22, 25, 80};

// Built on the first call; every type button and the bypass button then share the returned string.
const QString &selectedStyle()
{
    static const QString style = QStringLiteral("background-color: rgb(0,181,181);color: rgb(0, 0, 0); "
                                                "border-radius:4px;border:1px solid rgb(255, 255, 255);");
    return style;
}

const QString &plainStyle()
{
    static const QString style = QStringLiteral("background-color: rgb(47,56,65);color: rgb(255, 255, 255); "
                                                "border-radius:4px;border:1px solid rgb(255, 255, 255);");
    return style;
}
} // namespace

// typeGroup is parented to the page, so it is destroyed with it.
FirView::FirView(QWidget *parent) : QWidget(parent), ui(new Ui::FirView), typeGroup(new QButtonGroup(this))
{
    ui->setupUi(this);
    // The title of the page's message boxes.
    setWindowTitle(QStringLiteral("Fir"));
    // The same 20 and 20000 Hz bounds that setEdge clamps every edge to.
    ui->lineEdit_FLR_Freq_L->setText(QStringLiteral("20"));
    ui->lineEdit_FLR_Freq_R->setText(QStringLiteral("20000"));
    // The plot starts at the floor its combo shows.
    ui->Fir->setMinDb(ui->comboBox_Att->currentText().toInt());
    typeGroup->setExclusive(true);
    // The button ids are the type codes: 0 bypass, 1 low pass, 2 high pass, 3 band pass, 4 band
    // stop, and 5 for Open (the coefficient import).
    QPushButton *const buttons[] = {ui->Btn_Firpass, ui->Btn_FirL, ui->Btn_FirH,
                                    ui->Btn_FirB,    ui->Btn_FirBS, ui->Btn_FirExt};
    for (int id = 0; id < 6; ++id)
        typeGroup->addButton(buttons[id], id);
    // idClicked passes the button's id, so the handler receives the type code directly.
    connect(typeGroup, &QButtonGroup::idClicked, this, &FirView::onfilTypeBtnClicked);
}

FirView::~FirView()
{
    delete ui;
}

ChannelRecord &FirView::record() const
{
    return pageChannel(currentChannel);
}

void FirView::init(int ch)
{
    if (ch != 2 && ch != 3) {
        qCDebug(lcPages) << "FIR page: channel" << ch << "has no FIR; the page stays as it is";
        return;
    }
    // Keeps the slider, edit, taps and window handlers from writing back to the record and
    // redesigning for each field as it is filled.
    refreshing = true;
    currentChannel = ch;
    // sendSignal uses channelType to address this output.
    channelType = channelToTypeNum(ch);
    const ChannelRecord &c = record();
    ui->lineEdit_FLR_Freq_L->setText(QString::number(c.firFreq1));
    ui->Slider_FLR_Freq_L->setValue(c.firFreq1);
    ui->lineEdit_FLR_Freq_R->setText(QString::number(c.firFreq2));
    ui->Slider_FLR_Freq_R->setValue(c.firFreq2);
    ui->lineEdit_Atten->setText(QString::number(c.firAtten));
    // With refreshing set, the window handler returns at once, so the record's own attenuation is
    // not replaced by the window's default.
    ui->comboBox_Window_Type->setCurrentIndex(c.firWindow);

    // Its handler applies the floor to the plot; a floor that is none of the
    // entries leaves combo and plot alone.
    const int floorEntry = ui->comboBox_Att->findText(QString::number(c.firPlotFloor));
    if (floorEntry >= 0)
        ui->comboBox_Att->setCurrentIndex(floorEntry);

    // A type outside 0 to 5 matches no button, so every button is shown plain.
    showTypeSelected(c.firType);
    enableTypeControls(c.firType);
    // Taps map to combo entries 32 apart from 256. For example, 288 selects index 1. A count off
    // that grid leaves the combo unchanged.
    if (c.firTaps >= 256 && c.firTaps <= 512 && c.firTaps % 32 == 0)
        ui->comboBox_Taps->setCurrentIndex((c.firTaps - 256) / 32);

    // The plot is set once: a loaded filter is drawn even where a type
    // button would draw flat because the device's FIR is off.
    if (c.firType == TypeCustom) {
        const QVector<double> values = importedCoefficients();
        // An empty import draws flat.
        if (values.isEmpty()) {
            setPlotBypass(true);
        } else {
            setPlotBypass(false);
            ui->Fir->setFirData(values.constData(), values.size());
        }
    } else if (c.firType >= 1 && c.firType <= 4) {
        setPlotBypass(false);
        ui->Fir->setParams(c.firFreq1, c.firFreq2, c.firWindow, c.firType - 1, c.firAtten, c.firTaps);
    } else if (c.firType == TypeBypass || c.firDeviceOff == 1) {
        setPlotBypass(true);
    }
    // The bypass button's look follows firBypass alone, whatever the type.
    setBypassLook(c.firBypass != 0);
    // Cleared only after every control is set, so no handler runs on a half-loaded page.
    refreshing = false;
}

// A count from the device or a preset may lie outside what the record
// holds. The device's coefficients arrive after the read's first load, in
// the protocol thread: copied under the lock.
QVector<double> FirView::importedCoefficients() const
{
    const AllData::Lock lock;
    const ChannelRecord &c = record();
    // For example, a count of -1 yields an empty vector, which init draws flat. A count above
    // DeviceLimits::FirCoeffs is cut to that limit.
    const int count = qBound(0, int(c.firCoeffCount), int(DeviceLimits::FirCoeffs));
    return QVector<double>(c.firCoeffs, c.firCoeffs + count);
}

void FirView::translateUI()
{
    ui->Btn_Firpass->setText(QCoreApplication::translate("QLabel", "Fir Bypass"));
    ui->Btn_FirL->setText(QCoreApplication::translate("QLabel", "Low Pass"));
    ui->Btn_FirH->setText(QCoreApplication::translate("QLabel", "High Pass"));
    ui->Btn_FirB->setText(QCoreApplication::translate("QLabel", "Band Pass"));
    ui->Btn_FirBS->setText(QCoreApplication::translate("QLabel", "Band Stop"));
    ui->Btn_FirExt->setText(QCoreApplication::translate("QLabel", "Open"));
    ui->CinDSP->setText(QCoreApplication::translate("QLabel", "Store"));
    ui->toolButton_Load->setText(QCoreApplication::translate("QLabel", "Recall"));
    ui->toolButton_Save->setText(QCoreApplication::translate("QLabel", "Save as..."));
    ui->Label_FLR_Freq_L->setText(QCoreApplication::translate("QLabel", "L_Fre"));
    ui->Label_FLR_Freq_R->setText(QCoreApplication::translate("QLabel", "R_Fre"));
    ui->label_5->setText(QCoreApplication::translate("QLabel", "Taps"));
    // The unit suffix is appended without translation.
    ui->label_6->setText(QCoreApplication::translate("QLabel", "Att") + QStringLiteral("[dB]"));
    ui->label_7->setText(QCoreApplication::translate("QLabel", "Min. dB"));
    ui->label_8->setText(QCoreApplication::translate("QLabel", "Type"));
    ui->FLR_Freq_L_Fre->setText(QCoreApplication::translate("QLabel", "Fre") + QStringLiteral("(Hz)"));
    ui->FLR_Freq_R_Fre->setText(QCoreApplication::translate("QLabel", "Fre") + QStringLiteral("(Hz)"));
    ui->PEQBtn->setText(QCoreApplication::translate("QLabel", "Back"));
}

void FirView::updateTypeControls(int type)
{
    // For types 0 to 4, the plot draws flat exactly for type 0.
    if (type >= 0 && type <= 4)
        setPlotBypass(type == TypeBypass);
    enableTypeControls(type);
    // This check must come after the type's own setting. In the other order, type 1 to 4 would
    // undo the flat curve of a device whose FIR is off.
    if (record().firDeviceOff == 1)
        setPlotBypass(true);
}

void FirView::enableTypeControls(int type)
{
    if (type < 0 || type > 4) {
        // The controls keep the state of the type shown before.
        showAttenuationState();
        return;
    }
    // Type 1 enables only the upper edge and type 2 only the lower edge. Types 3 and 4 enable
    // both, and type 0 enables neither and disables the design combos as well.
    const bool lower = type >= 2;
    const bool upper = type == 1 || type >= 3;
    const bool design = type != TypeBypass;
    ui->lineEdit_FLR_Freq_L->setEnabled(lower);
    ui->Slider_FLR_Freq_L->setEnabled(lower);
    ui->lineEdit_FLR_Freq_R->setEnabled(upper);
    ui->Slider_FLR_Freq_R->setEnabled(upper);
    ui->comboBox_Taps->setEnabled(design);
    ui->comboBox_Window_Type->setEnabled(design);
    ui->comboBox_Att->setEnabled(design);
    ui->lineEdit_FLR_Freq_L->setVisible(true);
    ui->lineEdit_FLR_Freq_R->setVisible(true);
    // Runs after the window combo's enabled state has changed, because the attenuation field
    // depends on it.
    showAttenuationState();
}

// Only the Kaiser window has an attenuation to set; the field follows the
// window combo, whichever of a load, a type or the combo set it last.
void FirView::showAttenuationState()
{
    const QComboBox *window = ui->comboBox_Window_Type;
    // isEnabledTo(this) checks the combo itself and its parents up to the page. The field's state
    // therefore stays correct even while the page as a whole is disabled.
    ui->lineEdit_Atten->setEnabled(window->isEnabledTo(this) && window->currentIndex() == KaiserWindow);
}

// The page alone drives its plot, so it knows the plot's bypass; every
// setter of the plot recomputes the whole response.
void FirView::setPlotBypass(bool on)
{
    if (on == plotBypassed)
        return;
    plotBypassed = on;
    ui->Fir->setBypass(on);
}

void FirView::setTypeButtonStyle(int type, const QString &styleSheet)
{
    // button() returns null for an id outside 0 to 5, and then nothing is styled.
    if (QAbstractButton *button = typeGroup->button(type))
        button->setStyleSheet(styleSheet);
}

void FirView::showTypeSelected(int type)
{
    // All six buttons are reset first, so at most one is shown as selected.
    for (int id = 0; id < 6; ++id)
        setTypeButtonStyle(id, plainStyle());
    setTypeButtonStyle(type, selectedStyle());
}

void FirView::setBypassLook(bool on)
{
    ui->FIRBpyass->setStyleSheet(on ? selectedStyle() : plainStyle());
}

void FirView::onfilTypeBtnClicked(int id)
{
    // Open does not select the custom type here; the import does that only when it succeeds.
    if (id == TypeCustom) {
        importCoefficients();
        return;
    }
    // A public slot can be called with any id; an id outside 0 to 5 changes nothing.
    if (id < 0 || id > 4)
        return;
    showTypeSelected(id);
    {
        // The record is shared with the protocol thread, so the type is written under the lock.
        const AllData::Lock lock;
        record().firType = quint8(id);
    }
    updateTypeControls(id);
    // Type 0 only makes the plot flat; the design types redraw with the record's values.
    if (id != TypeBypass) {
        const ChannelRecord &c = record();
        ui->Fir->setParams(c.firFreq1, c.firFreq2, c.firWindow, id - 1, c.firAtten, c.firTaps);
    }
    // Only the shared bytes are updated here; Store sends them.
    rebuildParamBytes();
}

void FirView::redesign()
{
    const ChannelRecord &c = record();
    if (c.firType == TypeCustom)
        return;
    ui->Fir->setParams(c.firFreq1, c.firFreq2, c.firWindow, c.firType - 1, c.firAtten, c.firTaps);
}

// firParamBytes is what Store sends as the FirRecord block, so every edit that changes the record
// rebuilds it under the lock.
void FirView::rebuildParamBytes()
{
    const AllData::Lock lock;
    AllData::firParamBytes = AllData::firParamRecord(0, currentChannel);
}

int FirView::typedNumber(const QString &text)
{
    bool ok = false;
    const int value = AllData::numericText(text).toInt(&ok);
    // Text that fails to convert gives 0. setEdge then clamps it to 20 Hz, and the attenuation
    // field clamps it to 21 dB.
    return ok ? value : 0;
}

// One edge from its slider or its field: both then show the stored value.
void FirView::setEdge(qint32 ChannelRecord::*field, int value, QLineEdit *line, QSlider *slider)
{
    // For example, a typed 50000 becomes 20000, and an empty field becomes 20.
    const int f = qBound(20, value, 20000);
    {
        const AllData::Lock lock;
        record().*field = f;
    }
    // Without this, the slider's setValue would emit valueChanged and call setEdge again.
    refreshing = true;
    line->setText(QString::number(f));
    slider->setValue(f);
    refreshing = false;
    // Redraws only after the record holds the clamped edge.
    redesign();
    rebuildParamBytes();
}

void FirView::on_Slider_FLR_Freq_L_valueChanged(int value)
{
    // Ignored while the page is loading, or while setEdge itself moves the slider.
    if (!refreshing)
        setEdge(&ChannelRecord::firFreq1, value, ui->lineEdit_FLR_Freq_L, ui->Slider_FLR_Freq_L);
}

void FirView::on_Slider_FLR_Freq_R_valueChanged(int value)
{
    if (!refreshing)
        setEdge(&ChannelRecord::firFreq2, value, ui->lineEdit_FLR_Freq_R, ui->Slider_FLR_Freq_R);
}

void FirView::on_lineEdit_FLR_Freq_L_editingFinished()
{
    if (!refreshing)
        setEdge(&ChannelRecord::firFreq1, typedNumber(ui->lineEdit_FLR_Freq_L->text()), ui->lineEdit_FLR_Freq_L,
                ui->Slider_FLR_Freq_L);
}

void FirView::on_lineEdit_FLR_Freq_R_editingFinished()
{
    if (!refreshing)
        setEdge(&ChannelRecord::firFreq2, typedNumber(ui->lineEdit_FLR_Freq_R->text()), ui->lineEdit_FLR_Freq_R,
                ui->Slider_FLR_Freq_R);
}

void FirView::on_lineEdit_Atten_editingFinished()
{
    if (refreshing)
        return;
    // Kept between 21 and 100 dB; for example, 120 becomes 100.
    const int dB = qBound(21, typedNumber(ui->lineEdit_Atten->text()), 100);
    {
        const AllData::Lock lock;
        record().firAtten = quint8(dB);
    }
    ui->lineEdit_Atten->setText(QString::number(dB));
    redesign();
}

void FirView::on_comboBox_Taps_currentIndexChanged(int index)
{
    // An index of -1 means the combo has no current item.
    if (refreshing || index < 0)
        return;
    {
        const AllData::Lock lock;
        // The taps come from the entry's text, e.g. "288" stores 288.
        record().firTaps = qint16(ui->comboBox_Taps->itemText(index).toInt());
    }
    redesign();
    rebuildParamBytes();
}

// Also while the page loads: a loaded floor reaches the plot through here.
void FirView::on_comboBox_Att_currentIndexChanged(int index)
{
    // Not guarded by refreshing, so a floor loaded in init reaches the record and the plot.
    if (index < 0)
        return;
    {
        const AllData::Lock lock;
        record().firPlotFloor = qint8(ui->comboBox_Att->itemText(index).toInt());
    }
    ui->Fir->setMinDb(record().firPlotFloor);
    rebuildParamBytes();
}

void FirView::on_comboBox_Window_Type_currentIndexChanged(int index)
{
    // The upper bound keeps the index inside the eight entries of WindowAttenuation.
    if (refreshing || index < 0 || index > KaiserWindow)
        return;
    {
        const AllData::Lock lock;
        ChannelRecord &c = record();
        c.firWindow = quint8(index);
        // Choosing a window resets the attenuation to that window's default, e.g. Kaiser at index
        // 7 gives 80 dB. This replaces any typed value.
        c.firAtten = quint8(WindowAttenuation[index]);
    }
    ui->lineEdit_Atten->setText(QString::number(WindowAttenuation[index]));
    showAttenuationState();
    redesign();
    rebuildParamBytes();
}

void FirView::on_PEQBtn_clicked()
{
    emit changePEQ();
}

void FirView::on_FIRBpyass_clicked()
{
    // Before the first init there is no output, so the click is ignored.
    if (!hasOutput())
        return;
    bool on = false;
    {
        const AllData::Lock lock;
        ChannelRecord &c = record();
        // Any nonzero value turns into 0, and 0 turns into 1.
        c.firBypass = c.firBypass ? 0 : 1;
        on = c.firBypass != 0;
    }
    sendSignal(Ctl::FirBypass, channelType, -1);
    setBypassLook(on);
}

// Nothing is sent without a connection (the controller would drop it), nor
// an upload without the output's own imported coefficients.
void FirView::on_CinDSP_clicked()
{
    if (!hasOutput())
        return;
    if (!AllData::connected) {
        infoBox(QCoreApplication::translate("QLabel", "Please connect."));
        return;
    }
    if (record().firType == TypeCustom) {
        bool imported = false;
        {
            const AllData::Lock lock;
            // outputIndex selects this output's own imported bytes. The check and the copy into
            // the shared firCoeffBytes happen under the same lock.
            const QByteArray &own = AllData::customFirBytes[outputIndex()];
            imported = !own.isEmpty();
            if (imported)
                AllData::firCoeffBytes = own;
        }
        if (!imported) {
            infoBox(QCoreApplication::translate("QLabel", "Please import the coefficients first!"));
            return;
        }
        // The level reports are switched off, then the device gets StoreGapMs before the
        // coefficient block follows.
        sendSignal(Ctl::Levels, TypeNumCH(), 0);
        Pause::msleep(StoreGapMs);
        sendSignal(Ctl::Block, channelType, BlockKind::FirCoefficients);
    } else {
        // The record is rebuilt just before sending, so the block matches the current controls.
        rebuildParamBytes();
        sendSignal(Ctl::Block, channelType, BlockKind::FirRecord);
    }
    infoBox(QCoreApplication::translate("QLabel", "Completed"));
}

void FirView::sendSignal(int CTL, TypeNumCH chType, int refer)
{
    qCDebug(lcPages) << "FIR page sends code" << CTL << "refer" << refer;
    // The "SEND_UI_FIR" tag goes out with a message for this output's channel type.
    emit sigDataChange(QStringLiteral("SEND_UI_FIR"), pageMessage(CTL, chType, refer));
}

void FirView::infoBox(const QString &text)
{
    MsgBox::information(this, QCoreApplication::translate("QLabel", "Fir"), text);
}
