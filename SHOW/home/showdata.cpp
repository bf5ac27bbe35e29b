/*
 * Fills the gate curve, the compressor curve and the child panels of one channel from its stored
 * record, and forwards each panel's data-change signal as this widget's own. Channels 0 and 1 are
 * inputs and drive only the gate curve; 2 and 3 are outputs and drive only the compressor curve.
 * THchange and Compchange act on the last loaded channel, so loadChannel must succeed once before
 * they do anything.
 */
#include "showdata.h"
#include "ui_showdata.h"

#include "currentchannel.h"

namespace {
bool isInput(int num)
{
    return num == 0 || num == 1;
}

bool isOutput(int num)
{
    return num == 2 || num == 3;
}

// The knee radius in pixels that the compressor curve shows for a type;
// -1 for a type that leaves the curve's knee as it is.
int kneeRadius(int compType)
{
    switch (compType) {
    // Type 0 gives a hard knee, and types 1 and 2 widen it to 20 and 50 px; any other type keeps
    // the curve's current knee.
    case 0: return 0;
    case 1: return 20;
    case 2: return 50;
    default: return -1;
    }
}

// A stored threshold code of 90 is 0 dB on the curve, and 70 is -20 dB.
constexpr int CompThresholdOffset = 90;   // code = dB + 90
} // namespace

ShowData::ShowData(QWidget *parent) : QWidget(parent), ui(new Ui::ShowData)
{
    ui->setupUi(this);
    connect(ui->vol_IN, &InputShow::sigDataChange, this, &ShowData::sigDataChange);
    connect(ui->vol_OUT, &InputShow::sigDataChange, this, &ShowData::sigDataChange);
    connect(ui->delay_IN, &DelayData::sigDataChange, this, &ShowData::sigDataChange);
    connect(ui->delay_OUT, &DelayData::sigDataChange, this, &ShowData::sigDataChange);
    connect(ui->noise_data, &NoiseData::sigDataChange, this, &ShowData::sigDataChange);
    connect(ui->comp_data, &CompressorData::sigDataChange, this, &ShowData::sigDataChange);
    connect(ui->noise_data, &NoiseData::NoiseTHchange, this, &ShowData::THchange);
    connect(ui->comp_data, &CompressorData::Compchange, this, &ShowData::Compchange);
    ui->comp->setParameters(0, 0, 127, 0, 0);
}

ShowData::~ShowData()
{
    delete ui;
}

void ShowData::sigDatashowslot(bool show, int ch)
{
    const int page = show ? 1 : 0;
    if (ui->stackedWidget_DATA->currentIndex() != page)
        ui->stackedWidget_DATA->setCurrentIndex(page);
    loadChannel(ch);
}

void ShowData::loadChannel(int num)
{
    ChannelRecord record;
    // A failed read keeps the previous channel and leaves every child as it was.
    if (!CurrentChannel::read(num, record))
        return;
    channel = num;
    Set_Gate_LiLeVal(num, record.gateThreshold);
    SetCompType_Out(num, record.compType);
    SetCompThr_Out(num, record.compThreshold);
    SetCompRatio_Out(num, record.compRatio);
    ui->noise_data->init(num);
    // Only the delay and volume panels of the channel's side are loaded; the panels of the other
    // side keep their last channel.
    if (isInput(num)) {
        ui->delay_IN->init(num);
        ui->vol_IN->init(num);
    } else {
        ui->delay_OUT->init(num);
        ui->vol_OUT->init(num);
    }
    ui->comp_data->init(num);
}

void ShowData::Set_Gate_LiLeVal(int num, int value)
{
    if (isInput(num))
        ui->noise->setLiLeVal(value);
}

void ShowData::SetCompThr_Out(int num, int value)
{
    if (isOutput(num))
        ui->comp->setThreshold(value - CompThresholdOffset);
}

void ShowData::SetCompRatio_Out(int num, int value)
{
    if (isOutput(num))
        ui->comp->setRatio(value);
}

void ShowData::SetCompType_Out(int num, int value)
{
    const int knee = kneeRadius(value);
    if (isOutput(num) && knee >= 0)
        ui->comp->setKnee(knee);
}

void ShowData::THchange(float TH)
{
    if (channel < 0)
        return;
    // int() truncates toward zero, so -40.7 becomes -40; nothing changes while an output channel
    // is loaded.
    Set_Gate_LiLeVal(channel, int(TH));
}

void ShowData::Compchange()
{
    // Re-reads the loaded channel's record instead of taking values from the signal, and unlike
    // the SetComp*_Out slots it does not check which side the channel is on.
    ChannelRecord record;
    if (!CurrentChannel::read(channel, record))
        return;
    ui->comp->setThreshold(record.compThreshold - CompThresholdOffset);
    ui->comp->setRatio(record.compRatio);
    const int knee = kneeRadius(record.compType);
    if (knee >= 0)
        ui->comp->setKnee(knee);
}

void ShowData::onSetLevelChange()
{
    ui->vol_IN->onSetLevelChange();
    ui->vol_OUT->onSetLevelChange();
}

void ShowData::translateUI()
{
    ui->delay_IN->translateUI();
    ui->delay_OUT->translateUI();
    ui->vol_IN->translateUI();
    ui->vol_OUT->translateUI();
    ui->noise_data->translateUI();
    ui->comp_data->translateUI();
}

void ShowData::Set_ClickedValue_SW(int, int) {}
void ShowData::Set_lineEdit_TH_Gate(int, int) {}
void ShowData::Set_lineEdit_Att_Gate(int, int) {}
void ShowData::Set_lineEdit_Res_Gate(int, int) {}
void ShowData::Set_lineEdit_Keep_Gate(int, int) {}
