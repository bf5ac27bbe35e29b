/*
 * Drives the low-cut and high-cut controls of the PEQ page, plus EQ Pass, Reset EQ and band-page
 * switching. Each cut's widgets, record fields and message codes sit in one Cut, so the same
 * helpers serve both cuts through member pointers. Every user path (slider, text field, curve
 * marker, type combo) follows the same order. It writes the record under AllData::Lock, then syncs
 * the sibling controls with refreshing set so their change handlers return early. Then it emits
 * LHFchange (except on a marker drag) and sends one "SEND_UI_PEQ" message. init must run first,
 * because record() and every message use the channelType it sets.
 */
#include "peqlhview.h"
#include "ui_peqlhview.h"

#include <QCoreApplication>

#include "logging.h"
#include "pagerecord.h"
#include "peqvalues.h"

using namespace PeqValues;

namespace {

// Chosen by showEqPass when the record's eqPass is 1; any other value gets EqPassOffLook.
const QString EqPassOnLook = QStringLiteral(
    "background-color: rgb(47, 56,65);color: rgb(255, 255, 255); border-radius:8px;border:1px solid rgb(255, 255, 255);");
const QString EqPassOffLook = QStringLiteral(
    "background-color: rgb(0, 181,181);color: rgb(0, 0, 0); border-radius:8px;border:1px solid rgb(255, 255, 255);");

// Passed both as the LHFchange value, which PeqView hands to the curve's setSelected, and as the
// field number of setNumValue.
constexpr int LowCutMarker = 100;
constexpr int HighCutMarker = 200;

// Reset EQ: bands 1 to 4 alike, then an input's bands 5 to 9 and an
// output's bands 5 to 15.
constexpr int FirstBandsHz[] = {63, 120, 260, 500};
// Together with FirstBandsHz, an input gets 4 + 5 = 9 frequencies and an output 4 + 11 = 15.
constexpr int InputBandsHz[] = {1000, 2500, 6300, 10000, 16000};
constexpr int OutputBandsHz[] = {800, 1000, 1500, 2000, 2500, 3000, 4000, 5000, 6300, 10000, 16000};
constexpr int ResetGainCode = 120;   // 0 dB
constexpr int ResetQCode = 10;       // Q 1.0
// Gain, Q and type are reset on all 15 bands even for an input, whose bands 10 to 15 keep their
// frequency.
constexpr int ResetBands = 15;

} // namespace

PeqlhView::PeqlhView(QWidget *parent) : QWidget(parent), ui(new Ui::PeqlhView)
{
    ui->setupUi(this);
    // Aggregate initialisation: the order must match Cut's fields (slider, field, types,
    // frequency, type, marker, frequencyCode, typeCode).
    lowCut = {ui->LcutSlider, ui->LcutFre_line, ui->Lcuttypecox, &ChannelRecord::lowCutFreq,
              &ChannelRecord::lowCutType, LowCutMarker, Ctl::LowCutFreq, Ctl::LowCutType};
    highCut = {ui->HcutSlider, ui->HcutFre_line, ui->Hcuttypecox, &ChannelRecord::highCutFreq,
               &ChannelRecord::highCutType, HighCutMarker, Ctl::HighCutFreq, Ctl::HighCutType};

    // Setting the ranges moves the sliders; that is no user edit.
    refreshing = true;
    // setRange can move a slider and fire valueChanged; with refreshing set, sliderMoved returns
    // before touching the record, which has no channel yet.
    for (const Cut *cut : {&lowCut, &highCut}) {
        cut->slider->setRange(MinFrequency, MaxFrequency);
        cut->field->setRange(MinFrequency, MaxFrequency);
    }
    refreshing = false;
    const QString frequency = QCoreApplication::translate("QLabel", "频率") + QStringLiteral("(Hz)");
    ui->LcutFre_label->setText(frequency);
    ui->HcutFre_label->setText(frequency);
    // An input hides Next and FIR; the panel keeps its layout.
    for (QWidget *button : {static_cast<QWidget *>(ui->NEXTBtn), static_cast<QWidget *>(ui->FIRBtn)}) {
        QSizePolicy policy = button->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        button->setSizePolicy(policy);
    }
    // The band editors start on their first page, so showPageButton labels the button "Next".
    AllData::peqOnFirstPage = 1;
}

PeqlhView::~PeqlhView()
{
    delete ui;
}

ChannelRecord &PeqlhView::record() const
{
    // channelType is converted back to a channel number to find that channel's record.
    return pageChannel(typeNumToChannel(channelType));
}

void PeqlhView::init(int ch)
{
    channelType = channelToTypeNum(ch);
    // Set before any widget is loaded: each setValue, setText and setCurrentIndex below reaches a
    // handler that returns at once, so loading writes and sends nothing.
    refreshing = true;
    const ChannelRecord &rec = record();
    qCDebug(lcPages) << "cut panel loads channel" << ch << "low cut type" << rec.lowCutType << "high cut type"
                     << rec.highCutType;
    showEqPass();
    for (const Cut *cut : {&lowCut, &highCut}) {
        // The member pointer picks lowCutFreq or highCutFreq, so one loop fills both cuts.
        const int hz = rec.*(cut->frequency);
        cut->slider->setValue(hz);
        cut->field->setText(frequencyText(hz));
        cut->field->setNumValue(cut->marker, hz);
        // A stored code missing from the item table shows item 0, "Bypass".
        cut->types->setCurrentIndex(cutItemForCode(rec.*(cut->type)));
    }
    refreshing = false;
}

void PeqlhView::showEqPass()
{
    ui->EQPASSBtn->setStyleSheet(record().eqPass == 1 ? EqPassOnLook : EqPassOffLook);
}

// Under the lock: a slider drag rewrites the frequency while its previous
// message may still be encoded in the protocol thread.
void PeqlhView::storeFrequency(const Cut &cut, int hz)
{
    // The lock lives only for this function, so it is released before any widget is touched or any
    // message is sent.
    const AllData::Lock lock;
    record().*(cut.frequency) = hz;
}

void PeqlhView::sliderMoved(const Cut &cut, int value)
{
    if (refreshing)
        return;
    storeFrequency(cut, value);
    // Guards the field update so any handler it reaches does not store or send a second time.
    refreshing = true;
    cut.field->setText(frequencyText(value));
    refreshing = false;
    // PeqView connects LHFchange to setLH, which redraws the cuts on the curve.
    emit LHFchange(cut.marker);
    sendSignal(cut.frequencyCode, channelType, -1);
}

void PeqlhView::fieldEdited(const Cut &cut)
{
    if (refreshing)
        return;
    // Out-of-range or unreadable text is clamped: "25000" stores 20000 and "abc" reads 0 and
    // stores 20.
    const int hz = frequencyFromText(cut.field->text());
    storeFrequency(cut, hz);
    cut.field->setNumValue(cut.marker, hz);
    refreshing = true;
    // The field is rewritten with the stored value, so a clamped entry shows what was kept, e.g.
    // "25000" becomes "20000Hz".
    cut.field->setText(frequencyText(hz));
    // The slider's valueChanged lands in sliderMoved while refreshing is set, so only the one
    // message below goes out.
    cut.slider->setValue(hz);
    refreshing = false;
    emit LHFchange(cut.marker);
    sendSignal(cut.frequencyCode, channelType, -1);
}

// The curve already shows the marker where it was dragged: no LHFchange.
void PeqlhView::markerDragged(const Cut &cut, uint F)
{
    if (refreshing)
        return;
    // Set before the store so the slider move below does not send its own message.
    refreshing = true;
    // The curve reports an unsigned frequency; it is clamped before it reaches the record and the
    // controls.
    const int hz = int(AllData::clampFrequency(float(F)));
    storeFrequency(cut, hz);
    cut.field->setText(frequencyText(hz));
    cut.field->setNumValue(cut.marker, hz);
    cut.slider->setValue(hz);
    refreshing = false;
    sendSignal(cut.frequencyCode, channelType, -1);
}

void PeqlhView::typeChosen(const Cut &cut, int index)
{
    if (refreshing)
        return;
    // Item to code, e.g. item 6 gives code 8, which is family 2 at order 4 (2 + 6 × (4 / 2 − 1)).
    const int code = cutCodeForItem(index);
    {
        const AllData::Lock lock;
        // Every code in the table is at most 21, so the narrowing to quint8 keeps it.
        record().*(cut.type) = quint8(code);
    }
    qCDebug(lcPages) << "cut" << cut.marker << "of channel" << typeNumToChannel(channelType) << "stores type" << code;
    emit LHFchange(cut.marker);
    sendSignal(cut.typeCode, channelType, -1);
}

void PeqlhView::on_LcutSlider_valueChanged(int value)
{
    sliderMoved(lowCut, value);
}

void PeqlhView::on_HcutSlider_valueChanged(int value)
{
    sliderMoved(highCut, value);
}

void PeqlhView::on_LcutFre_line_editingFinished()
{
    fieldEdited(lowCut);
}

void PeqlhView::on_HcutFre_line_editingFinished()
{
    fieldEdited(highCut);
}

void PeqlhView::onLCutChange(uint F)
{
    markerDragged(lowCut, F);
}

void PeqlhView::onHCutChange(uint F)
{
    markerDragged(highCut, F);
}

void PeqlhView::on_Lcuttypecox_currentIndexChanged(int index)
{
    typeChosen(lowCut, index);
}

void PeqlhView::on_Hcuttypecox_currentIndexChanged(int index)
{
    typeChosen(highCut, index);
}

void PeqlhView::on_EQPASSBtn_clicked()
{
    {
        const AllData::Lock lock;
        ChannelRecord &rec = record();
        // Toggles: 0 becomes 1, and any non-zero value becomes 0.
        rec.eqPass = rec.eqPass == 0 ? 1 : 0;
    }
    showEqPass();
    // PeqView answers with setAllPEQ and reloads every band, since a band's drawn active state
    // depends on eqPass.
    emit setAlldata(0);
    sendSignal(Ctl::EqPass, channelType, -1);
}

void PeqlhView::resetEq()
{
    // Channels 0 and 1 are inputs; any other channel is treated as an output.
    const bool input = typeNumToChannel(channelType) < 2;
    const AllData::Lock lock;
    ChannelRecord &rec = record();
    for (int band = 0; band < ResetBands; ++band) {
        rec.bandGain[band] = ResetGainCode;
        rec.bandQ[band] = ResetQCode;
        rec.bandType[band] = 0;
    }
    int band = 0;
    for (int hz : FirstBandsHz)
        rec.bandFreq[band++] = hz;
    if (input) {
        for (int hz : InputBandsHz)
            rec.bandFreq[band++] = hz;
    } else {
        for (int hz : OutputBandsHz)
            rec.bandFreq[band++] = hz;
    }
}

void PeqlhView::on_ResBtn_clicked()
{
    resetEq();
    // upData reaches PeqView::UpData, which re-inits the whole page from the reset record after
    // the message is queued.
    sendSignal(Ctl::EqReset, channelType, -1);
    emit upData();
}

void PeqlhView::sigNextbtnstate(bool state)
{
    // The label is refreshed before the buttons are shown or hidden.
    showPageButton();
    ui->NEXTBtn->setVisible(state);
    ui->FIRBtn->setVisible(state);
}

void PeqlhView::on_NEXTBtn_clicked()
{
    // PeqView::changepage flips the band pages and peqOnFirstPage; the label is then redrawn from
    // that new state.
    emit changepage();
    ui->NEXTBtn->show();
    showPageButton();
}

void PeqlhView::ChangeBtn(int num)
{
    // Bands 0 to 6 live on the first page and 7 to 14 on the second. For example, num 9 while the
    // first page is shown flips to the second, and num 3 there changes nothing.
    const bool onFirst = AllData::peqOnFirstPage == 1;
    if ((num <= 6 && !onFirst) || (num >= 7 && onFirst))
        on_NEXTBtn_clicked();
}

void PeqlhView::on_FIRBtn_clicked()
{
    emit changePEQ();
}

// The button names the other page: "Prev" while bands 8 to 15 are shown.
void PeqlhView::showPageButton()
{
    ui->NEXTBtn->setText(AllData::peqOnFirstPage == 1 ? QCoreApplication::translate("QLabel", "Next")
                                                      : QCoreApplication::translate("QLabel", "Prev"));
}

void PeqlhView::translateUI()
{
    // Replaces the frequency labels set in the constructor.
    ui->LcutFre_label->setText(QCoreApplication::translate("QLabel", "HP"));
    ui->HcutFre_label->setText(QCoreApplication::translate("QLabel", "LP"));
    ui->EQPASSBtn->setText(QCoreApplication::translate("QLabel", "EQ Pass"));
    ui->ResBtn->setText(QCoreApplication::translate("QLabel", "Reset EQ"));
    showPageButton();
}

void PeqlhView::sendSignal(int CTL, TypeNumCH chType, int refer)
{
    // Every caller in this panel passes refer −1.
    emit sigDataChange(QStringLiteral("SEND_UI_PEQ"), pageMessage(CTL, chType, refer));
}
