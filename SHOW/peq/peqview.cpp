/*
 * Builds the PEQ page: it wires the curve, cut panel, band editors, noise gate and compressor
 * together, then loads them from the current channel's record. Curve edits go to the band editors,
 * whose setAlldata returns here to redraw one band. Cut-panel changes come back as LHFchange or
 * setAlldata to redraw cuts or all bands. Every child's sigDataChange is forwarded unchanged. Each
 * batch of curve updates is wrapped in setReady(false)/setReady(true). init must run before copy,
 * paste or reload, since currentChannel stays −1 until then.
 */
#include "peqview.h"
#include "ui_peqview.h"

#include <QMenu>
#include <QMouseEvent>

#include "channelname.h"
#include "logging.h"
#include "pagerecord.h"

namespace {
// An input draws 7 bands and an output 15. Bands 0 to 6 go to the INandOUT editor and 7 to 14 to
// OUT_2.
constexpr int InputBands = 7;
constexpr int OutputBands = 15;
constexpr int FirstOutputBand = 7;   // bands 8 to 15 live on the second editor page
constexpr int LowCutMarker = 100;
constexpr int HighCutMarker = 200;

bool isInput(int channel)
{
    return channel == 0 || channel == 1;
}

bool isOutput(int channel)
{
    return channel == 2 || channel == 3;
}
} // namespace

PeqView::PeqView(QWidget *parent) : QWidget(parent), ui(new Ui::PeqView)
{
    ui->setupUi(this);
    connectChildren();
    initCurve();
}

PeqView::~PeqView()
{
    delete ui;
}

void PeqView::connectChildren()
{
    connect(this, &PeqView::sigNextbtnstate, ui->peqLH, &PeqlhView::sigNextbtnstate);
    connect(this, &PeqView::NextPrev, ui->peqLH, &PeqlhView::ChangeBtn);
    connect(ui->peqLH, &PeqlhView::changepage, this, &PeqView::changepage);
    connect(ui->peqLH, &PeqlhView::changePEQ, this, &PeqView::changePEQ);
    connect(ui->INandOUT, &InputPeqView::setAlldata, this, &PeqView::setPEQ);
    connect(ui->peqLH, &PeqlhView::setAlldata, this, &PeqView::setAllPEQ);
    connect(ui->peqLH, &PeqlhView::LHFchange, this, &PeqView::setLH);
    connect(ui->peqLH, &PeqlhView::upData, this, &PeqView::UpData);
    connect(ui->peqview, &DPeqDrawView::sigGQF, this, &PeqView::onValueChange);
    connect(ui->OUT_2, &OutputPeqView::setAlldata, this, &PeqView::setPEQ);
    connect(ui->peqview, &DPeqDrawView::sigLcut, ui->peqLH, &PeqlhView::onLCutChange);
    connect(ui->peqview, &DPeqDrawView::sigHcut, ui->peqLH, &PeqlhView::onHCutChange);
    connect(ui->INandOUT, &InputPeqView::sigDataChange, this, &PeqView::sigDataChange);
    connect(ui->OUT_2, &OutputPeqView::sigDataChange, this, &PeqView::sigDataChange);
    connect(ui->peqLH, &PeqlhView::sigDataChange, this, &PeqView::sigDataChange);
    // One curve selection fans out to both band editors and to this page, in connection order.
    connect(ui->peqview, SIGNAL(selectChang(int)), ui->INandOUT, SLOT(selectChang(int)));
    connect(ui->peqview, SIGNAL(selectChang(int)), ui->OUT_2, SLOT(selectChang(int)));
    connect(ui->peqview, SIGNAL(selectChang(int)), this, SLOT(selectChang(int)));
    connect(ui->noise_data, &NoiseData::sigDataChange, this, &PeqView::sigDataChange);
    connect(ui->comp_data, &CompressorData::sigDataChange, this, &PeqView::sigDataChange);
    connect(ui->noise_data, &NoiseData::NoiseTHchange, this, &PeqView::THchange);
    connect(ui->comp_data, &CompressorData::Compchange, this, &PeqView::Compchange);
}

void PeqView::initCurve()
{
    DPeqDrawView *curve = ui->peqview;
    // Lets eventFilter open the Copy/Paste menu on a right-click on the curve.
    curve->installEventFilter(this);
    curve->setFreqLabels({20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000});
    curve->setDbLabels({18, 12, 6, 0, -6, -12, -18});
    // Ranges and labels are set while the curve is not ready; setReady(true) afterwards applies
    // them together.
    curve->setReady(false);
    curve->setFreqRange(23500, 17);
    curve->setLowCutRange(20000, 20);
    curve->setHighCutRange(20000, 20);
    curve->setBandFreqRange(20000, 20);
    curve->setGainDragRange(12, -12);
    curve->setDbRange(18, -18);
    curve->setEqBypass(false);
    curve->setGradientBackground(true);
    curve->setBandCount(OutputBands);
    curve->setReady(true);
    ui->label->hide();
    lastSelection = 0;
}

const ChannelRecord &PeqView::record() const
{
    return pageChannel(currentChannel);
}

bool PeqView::decodeCutCode(int code, int &family, int &order, int &bypass)
{
    // Local copies keep the out-parameters untouched unless the code decodes.
    int f = 0;   // families are 1..3: 0 is "not written"
    int o = 0;
    bool off = false;
    AllData::cutCodeParts(code, f, o, off);
    if (off) {
        bypass = 1;
        return true;
    }
    if (f == 0)
        return false;
    family = f;
    order = o;
    bypass = 0;
    return true;
}

void PeqView::loadBand(int i)
{
    const ChannelRecord &rec = record();
    // With EQ Pass on, every band is drawn active whatever its own switch.
    const quint8 active = rec.eqPass != 0 || rec.bandOn[i] != 0 ? 1 : 0;
    ui->peqview->setBand(i, AllData::gainCodeToDb(rec.bandGain[i]), float(rec.bandQ[i]) / 10, uint(rec.bandFreq[i]),
                         rec.bandType[i], active);
}

void PeqView::loadBands()
{
    ui->peqview->setReady(false);
    for (int i = 0; i < OutputBands; ++i)
        loadBand(i);
    ui->peqview->setReady(true);
}

// A code outside the table draws no cut.
void PeqView::loadCuts()
{
    const ChannelRecord &rec = record();
    int family = 0, order = 0, bypass = 1;
    decodeCutCode(rec.lowCutType, family, order, bypass);
    ui->peqview->setLowCut(uint(rec.lowCutFreq), quint8(family), quint8(order), quint8(bypass));
    // decodeCutCode may have overwritten these for the low cut, so the defaults are restored
    // before the high cut.
    family = 0, order = 0, bypass = 1;
    decodeCutCode(rec.highCutType, family, order, bypass);
    ui->peqview->setHighCut(uint(rec.highCutFreq), quint8(family), quint8(order), quint8(bypass));
}

void PeqView::init(int num)
{
    qCDebug(lcPages) << "PEQ page loads channel" << num;
    currentChannel = num;
    // The title is set only for channels 0 to 3; another number keeps the previous title.
    if (num >= 0 && num <= 3)
        ui->label->setText(channelName(num));
    channelType = channelToTypeNum(num);

    const bool output = num > 1;
    ui->stackedWidget->setCurrentIndex(output ? 1 : 0);
    ui->peqview->setBandCount(output ? OutputBands : InputBands);
    // Bands and cuts in one pass: the curve computes and draws once.
    ui->peqview->setReady(false);
    for (int i = 0; i < OutputBands; ++i)
        loadBand(i);
    loadCuts();
    ui->peqview->setReady(true);

    ui->INandOUT->init(num);
    ui->OUT_2->init(num);
    // An input has one band page, so a second page left by an output is flipped back, which also
    // sets peqOnFirstPage to 1.
    if (isInput(currentChannel) && ui->stackedWidget_5->currentIndex() == 1)
        changepage();
    ui->peqLH->init(num);
    if (output)
        ui->comp_data->init(num);
    else
        ui->noise_data->init(num);
}

void PeqView::UpData()
{
    initdata();
}

void PeqView::initdata()
{
    // Nothing is shown before the first init.
    if (currentChannel >= 0)
        init(currentChannel);
}

void PeqView::onValueChange(int num, float G, float Q, uint F)
{
    qCDebug(lcPlot) << "PEQ page: band" << num << "moved to" << G << "dB, Q" << Q << F << "Hz";
    const BandMove move{num, G, Q, F};
    // The curve may report the same position again; an identical move is dropped. The first move
    // always passes because moved starts false.
    if (moved && move == lastMove)
        return;
    lastMove = move;
    moved = true;
    if (num < FirstOutputBand)
        ui->INandOUT->onValueChange(currentChannel, num, G, Q, F);
    else
        ui->OUT_2->onValueChange(currentChannel, num, G, Q, F);
}

void PeqView::setPEQ(int band)
{
    ui->peqview->setReady(false);
    // The edited band becomes the curve's selection before it is redrawn; a band outside 0..14
    // only changes the selection.
    ui->peqview->setSelected(quint8(band));
    if (band >= 0 && band < OutputBands)
        loadBand(band);
    ui->peqview->setReady(true);
}

void PeqView::setAllPEQ(int)
{
    loadBands();
}

void PeqView::setLH(int lh)
{
    ui->peqview->setReady(false);
    // lh is the cut marker, 100 or 200, so the curve selects that cut.
    ui->peqview->setSelected(quint8(lh));
    loadCuts();
    ui->peqview->setReady(true);
}

void PeqView::selectChang(int sel)
{
    qCDebug(lcPages) << "PEQ page: curve selects" << sel;
    // Only outputs have two band pages; NextPrev reaches PeqlhView::ChangeBtn.
    if (currentChannel > 1 && sel >= 0 && sel < OutputBands)
        emit NextPrev(sel);
    lastSelection = sel;
}

void PeqView::changepage()
{
    QStackedWidget *bands = ui->stackedWidget_5;
    bands->setCurrentIndex(bands->currentIndex() == 1 ? 0 : 1);
    // Shared with the cut panel, which labels its page button from this flag.
    AllData::peqOnFirstPage = bands->currentIndex() == 0 ? 1 : 0;
}

bool PeqView::eventFilter(QObject *watched, QEvent *event)
{
    // Always returns false afterwards, so the curve still receives the press.
    if (watched == ui->peqview && event->type() == QEvent::MouseButtonPress
        && (static_cast<QMouseEvent *>(event)->buttons() & Qt::RightButton)) {
        QMenu menu;
        menu.addAction(QStringLiteral("Copy"), this, &PeqView::onMenuCopy);
        menu.addAction(QStringLiteral("Paste"), this, &PeqView::onMenuPaste);
        menu.exec(QCursor::pos());
    }
    return false;
}

void PeqView::onMenuCopy()
{
    // Only the source channel is remembered; nothing is copied until Paste.
    AllData::peqCopySource = typeNumToChannel(channelType);
    qCDebug(lcPages) << "PEQ page copies channel" << AllData::peqCopySource;
}

void PeqView::onMenuPaste()
{
    const int source = AllData::peqCopySource;
    const int destination = typeNumToChannel(channelType);
    qCDebug(lcPages) << "PEQ page pastes channel" << source << "onto" << destination;
    // −1 means Copy has not been used yet.
    if (source == -1)
        return;
    // Only input-to-input or output-to-output is pasted; pasting a channel onto itself is allowed.
    if ((isInput(source) && isOutput(destination)) || (isOutput(source) && isInput(destination)))
        return;
    {
        const AllData::Lock lock;
        // Copies from the source channel's record into the current channel's record.
        AllData::copyPeqBlock(pageChannel(currentChannel), pageChannel(source));
    }
    // Reloads every panel from the pasted record before the device is told.
    init(currentChannel);
    // The copy's refer repeats its code.
    MessageCtl msg = pageMessage(Ctl::ChannelCopy, channelToTypeNum(currentChannel), Ctl::ChannelCopy);
    // The message names the destination in its channel field and the source in chType_2.
    msg.chType_2 = channelToTypeNum(source);
    emit sigDataChange(QStringLiteral("SEND_UI_PEQ"), msg);
}

void PeqView::translateUI()
{
    ui->INandOUT->translateUI();
    ui->OUT_2->translateUI();
    ui->noise_data->translateUI();
    ui->comp_data->translateUI();
    ui->peqLH->translateUI();
}

// These slots are connected or public but do nothing.
void PeqView::THchange(float)
{
}

void PeqView::Compchange()
{
}

void PeqView::Set_Gate_LiLeVal(int, int)
{
}

void PeqView::SetCompType_Out(int, int)
{
}

void PeqView::SetCompThr_Out(int, int)
{
}

void PeqView::SetCompRatio_Out(int, int)
{
}
