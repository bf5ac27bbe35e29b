/*
 * Qt Test suite for the PEQ page, driving a shown PeqView whose data lives in slot 3 of the global
 * device table. init refills all five channel records with distinct values before each test, and
 * cleanup wipes the slot afterwards, so every test starts from the same record. Page builds and
 * shows the view and loads a channel the way the main window does: it emits sigNextbtnstate first
 * and then calls init. Tests attach QSignalSpy objects to sigDataChange or to the signals of the
 * parts, act through widgets or emitted signals, and then compare the record, the shown text and
 * the recorded MessageCtl arguments. EditSpies and deviceDiff together show that loading a channel
 * writes and emits nothing.
 */
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QStackedWidget>
#include <QTranslator>

#include <memory>

#include "alldata.h"
#include "compressordata.h"
#include "dlineedit.h"
#include "dpeqdrawview.h"
#include "imagecompare.h"
#include "imagefixture.h"
#include "inputpeqview.h"
#include "noisedata.h"
#include "outputpeqview.h"
#include "peqlhview.h"
#include "peqrows.h"
#include "peqvalues.h"
#include "peqview.h"
#include "testsupport.h"

using PeqRows::child;
using PeqRows::shown;

namespace {
// Index of the device table entry under test. init makes it AllData::currentDevice so the page
// reads and writes this entry, and cleanup resets the same entry.
constexpr int Slot = 3;

// Returns a reference into the global table, so a test's writes are what the page loads and a
// test's reads see what the page wrote. ch is not checked; the tests use 0 to 4.
ChannelRecord &channelRecord(int ch)
{
    return AllData::deviceTable[Slot].channels[ch];
}

// Distinct values in every channel, EQ Pass off and no band switched on.
void fillDevice()
{
    // Five records, ids 0 to 4. The third argument of fillChannel is ch >= 2, the same test
    // Page::load uses to tell the view it holds an output.
    for (int ch = 0; ch < 5; ++ch) {
        ChannelRecord &c = channelRecord(ch);
        // Start from a default record so no field keeps a value from the previous test before
        // fillChannel writes its own.
        c = ChannelRecord();
        fillChannel(c, ch, ch >= 2);
        // Tests that need EQ Pass on or bands switched on set those fields themselves after this
        // reset.
        c.eqPass = 0;
        for (quint8 &on : c.bandOn)
            on = 0;
    }
}

// A shown page with channel ch loaded, as the main window shows it.
struct Page
{
    // With the default -1 the view is built and shown without a channel, so spies can be attached
    // before the first load. The size matches the PeqView size the forms test expects.
    explicit Page(int ch = -1)
    {
        view.resize(1320, 583);
        view.show();
        if (ch >= 0)
            load(ch);
    }
    void load(int ch)
    {
        // The signal goes out before init, so the Next and FIR buttons already match the channel
        // kind when the channel's values load.
        emit view.sigNextbtnstate(ch >= 2);
        view.init(ch);
    }
    template <class T>
    T *get(const char *name) { return child<T>(&view, name); }

    PeqView view;
};

// Each signal that reports an edit of the page or of one of its parts.
struct EditSpies
{
    // Each spy is attached by object name: the page's own message signal plus the report signals
    // of both band editors, the cut panel, the gate and the compressor.
    explicit EditSpies(PeqView &page)
        : sent(&page, &PeqView::sigDataChange),
          bandsIn(child<InputPeqView>(&page, "INandOUT"), &InputPeqView::setAlldata),
          bandsOut(child<OutputPeqView>(&page, "OUT_2"), &OutputPeqView::setAlldata),
          eqPass(child<PeqlhView>(&page, "peqLH"), &PeqlhView::setAlldata),
          cuts(child<PeqlhView>(&page, "peqLH"), &PeqlhView::LHFchange),
          reload(child<PeqlhView>(&page, "peqLH"), &PeqlhView::upData),
          flip(child<PeqlhView>(&page, "peqLH"), &PeqlhView::changepage),
          gate(child<NoiseData>(&page, "noise_data"), &NoiseData::NoiseTHchange),
          comp(child<CompressorData>(&page, "comp_data"), &CompressorData::Compchange)
    {
    }
    // Sum over all nine spies; loadingSendsNothing requires it to stay 0 through every load.
    int total() const
    {
        return sent.count() + bandsIn.count() + bandsOut.count() + eqPass.count() + cuts.count() + reload.count()
            + flip.count() + gate.count() + comp.count();
    }
    QSignalSpy sent, bandsIn, bandsOut, eqPass, cuts, reload, flip, gate, comp;
};

// Grabs the curve widget as an image so two record fillings can be compared pixel for pixel in
// curveDrawsTheRecord.
QImage curvePicture(PeqView &page)
{
    auto *curve = child<DPeqDrawView>(&page, "peqview");
    // Markers sit at a band's gain even when it is drawn flat; leave them out.
    curve->setShowMarkers(false);
    // Lets queued updates from the load and from the marker switch run before the grab.
    QApplication::processEvents();
    return curve->grab().toImage();
}

// Argument 0 of sigDataChange is the command string and argument 1 the MessageCtl held in a
// QVariant; k selects the emission.
MessageCtl message(const QSignalSpy &spy, int k)
{
    return spy.at(k).at(1).value<MessageCtl>();
}
} // namespace

// The PEQ page, its band editors and its cut panel: one message per user
// edit with the record written first, silent loading, the typed-text
// corrections, the cut codes, the band pages, Copy and Paste, and the forms.
class TestPeqPage : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any test, while init and cleanup run around every test function and every
    // data row.
    void initTestCase();
    void init();
    void cleanup();

    void controlSendsOneMessage_data();
    void controlSendsOneMessage();
    void loadingSendsNothing_data();
    void loadingSendsNothing();
    void typedText_data();
    void typedText();
    void everyGainCodeReadsBack_data();
    void everyGainCodeReadsBack();
    void cutItemsAndCodes_data();
    void cutItemsAndCodes();
    void decodeCutCode_data();
    void decodeCutCode();
    void cutFieldsStepFromTheStoredValue();
    void buttonStates_data();
    void buttonStates();
    void eqPassLooks_data();
    void eqPassLooks();
    void loadsTheChannel_data();
    void loadsTheChannel();
    void bandPages_data();
    void bandPages();
    void curveRepeatIsDropped();
    void curveDrawsTheRecord_data();
    void curveDrawsTheRecord();
    void paste_data();
    void paste();
    void rightClickOffersCopyAndPaste();
    void forms_data();
    void forms();
    void captions_data();
    void captions();

private:
    // Owned per test: init replaces it and cleanup destroys it.
    std::unique_ptr<TempWorkDir> work;
};

void TestPeqPage::initTestCase()
{
    // Registers the message types so QSignalSpy can record and hand back the MessageCtl argument
    // of sigDataChange.
    registerMessageTypes();
}

void TestPeqPage::init()
{
    // A fresh working directory for each test; reset destroys the previous one first.
    work.reset(new TempWorkDir);
    AllData::currentDevice = Slot;
    // -1 is the "nothing copied" state the paste rows start from, so a Copy made in one test
    // cannot reach the next.
    AllData::peqCopySource = -1;
    fillDevice();
}

void TestPeqPage::cleanup()
{
    // Drops everything the page wrote into the slot before the work directory goes away.
    AllData::deviceTable[Slot] = DeviceRecord();
    work.reset();
}

void TestPeqPage::controlSendsOneMessage_data()
{
    QTest::addColumn<int>("row");
    // One row per entry of PeqRows::controlRows, named after the entry; only the index is passed,
    // and the test looks the row up again.
    const QVector<PeqRows::Row> rows = PeqRows::controlRows();
    for (int k = 0; k < rows.size(); ++k)
        QTest::newRow(rows[k].name) << k;
}

void TestPeqPage::controlSendsOneMessage()
{
    QFETCH(int, row);
    const PeqRows::Row r = PeqRows::controlRows().at(row);
    // Loads the channel the row edits.
    Page page(r.channel);
    // The edit must change the stored value, otherwise neither the write nor the one message could
    // be told apart from doing nothing.
    QVERIFY2(PeqRows::field(channelRecord(r.channel), r.field, r.index) != r.stored, "the row must change the field");

    // The record holds the value when the message leaves.
    QList<int> atEmit;
    // Connected before the spy, and run directly during the emit, so the lambda reads the field at
    // the moment the message leaves. This proves the record is written before the emit, not after.
    connect(&page.view, &PeqView::sigDataChange, this,
            [&] { atEmit << PeqRows::field(channelRecord(r.channel), r.field, r.index); });
    QSignalSpy sent(&page.view, &PeqView::sigDataChange);
    // Performs the row's user action, such as a click, a slider move or typed text.
    PeqRows::perform(&page.view, r);

    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(0).toString(), QStringLiteral("SEND_UI_PEQ"));
    const MessageCtl msg = message(sent, 0);
    QCOMPARE(int(msg.CTL), r.ctl);
    QCOMPARE(msg.refer, r.refer);
    // chType is the edited channel's type number; chType_2, devIndex, extra and the empty lists
    // are fixed for a single-control edit.
    QCOMPARE(msg.chType, channelToTypeNum(r.channel));
    QCOMPARE(msg.chType_2, TypeNumCH());
    QVERIFY(msg.chList.isEmpty() && msg.data.isEmpty());
    QCOMPARE(msg.devIndex, Slot);
    QCOMPARE(msg.extra, 0);
    // Exactly one emission, and at that moment the field already held the row's stored value.
    QCOMPARE(atEmit, QList<int>{r.stored});
    // Some rows name a second control that must show the new value as well, such as a field beside
    // a slider.
    if (r.partner)
        QCOMPARE(shown(&page.view, r.partner), QString::fromUtf8(r.shows));
}

void TestPeqPage::loadingSendsNothing_data()
{
    // first is the channel loaded first and then an optional second one (-1 for none). The rows
    // cover switching between an input and an output and the id 4.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("then");
    QTest::newRow("IN A") << 0 << -1;
    QTest::newRow("IN B after OUT 2") << 3 << 1;
    QTest::newRow("OUT 1") << 2 << -1;
    QTest::newRow("OUT 2 after IN A") << 0 << 3;
    QTest::newRow("the home page's id 4") << 4 << -1;
}

// Every control changes its value while a channel loads; none of them may
// write, emit or send.
void TestPeqPage::loadingSendsNothing()
{
    QFETCH(int, first);
    QFETCH(int, then);
    // Sets compOn in every record before the snapshot, so the compressor part also has a set value
    // to load.
    for (int ch = 0; ch < 5; ++ch)
        channelRecord(ch).compOn = 1;
    // Snapshot taken before the page exists; after all the loads the diff against it must be
    // empty.
    const DeviceRecord before = AllData::deviceTable[Slot];
    Page page;
    // Attached before the first load, which is why the Page is built without a channel.
    EditSpies spies(page.view);
    page.load(first);
    if (then >= 0)
        page.load(then);
    // initdata is also a load path and must be just as silent.
    page.view.initdata();
    QCOMPARE(spies.total(), 0);
    QCOMPARE(deviceDiff(AllData::deviceTable[Slot], before), QString());
}

void TestPeqPage::typedText_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("recordField");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shows");
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("sliderAt");

    // Frequency rows edit band index 1 of IN A, so the slider must end at the stored hz. Input
    // outside 20..20000 is clamped: "10" gives 20 and "25000" gives 20000. Text that is no whole
    // number ("1000.5", empty, "low") gives 20, while a 30-digit number gives 20000. "1 000" reads
    // as 1000.
    auto frequency = [](const char *name, const char *text, int hz, const char *shows) {
        QTest::newRow(name) << 0 << "Fre_label_2" << text << QByteArray("bandFreq") << 1 << hz << shows << "FreSlider_2"
                            << hz;
    };
    frequency("frequency 1000Hz", "1000Hz", 1000, "1000Hz");
    frequency("frequency 1000", "1000", 1000, "1000Hz");
    frequency("frequency 1 000", "1 000", 1000, "1000Hz");
    frequency("frequency 10", "10", 20, "20Hz");
    frequency("frequency 25000", "25000", 20000, "20000Hz");
    frequency("frequency 1000.5 is no whole number", "1000.5", 20, "20Hz");
    frequency("frequency empty", "", 20, "20Hz");
    frequency("frequency without digits", "low", 20, "20Hz");
    frequency("frequency beyond 64 bits", "123456789012345678901234567890", 20000, "20000Hz");

    // Gain rows edit band index 9 of OUT 1, and the code counts 0.1 dB from 120 = 0 dB. "-3.5dB"
    // gives 120 - 35 = 85. "3.37" gives 153, shown as 3.3dB, so the hundredths are truncated.
    // "+20" clamps to 240 (12dB) and "-20" to 0 (-12dB). Text without digits stores 120.
    auto gain = [](const char *name, const char *text, int code, const char *shows) {
        QTest::newRow(name) << 2 << "Gain_label_10" << text << QByteArray("bandGain") << 9 << code << shows
                            << "GainSlider_10" << code;
    };
    gain("gain -3.5dB", "-3.5dB", 85, "-3.5dB");
    gain("gain 3.37", "3.37", 153, "3.3dB");
    gain("gain +20", "+20", 240, "12dB");
    gain("gain -20", "-20", 0, "-12dB");
    gain("gain without digits", "flat", 120, "0dB");
    gain("gain -11.9 keeps its code", "-11.9", 1, "-11.9dB");
    gain("gain -11.9dB keeps its code", "-11.9dB", 1, "-11.9dB");
    gain("gain 0.3dB", "0.3dB", 123, "0.3dB");

    // Q rows edit band index 4 of IN B, with code = Q × 10 truncated and the text rounded: "1.27"
    // stores 12 but shows 1.3. The range is 3 to 150, so "0.1" gives 3 and "20" or "inf" gives
    // 150. "1.0Q" and "nan" count as no number and fall to 3.
    auto q = [](const char *name, const char *text, int code, const char *shows) {
        QTest::newRow(name) << 1 << "Q_label_5" << text << QByteArray("bandQ") << 4 << code << shows << "QSlider_5"
                            << code;
    };
    q("Q 1.27 shows rounded, stores truncated", "1.27", 12, "1.3");
    q("Q 20", "20", 150, "15.0");
    q("Q 0.1", "0.1", 3, "0.3");
    q("Q 1.0Q is no number", "1.0Q", 3, "0.3");
    q("Q 1.0", "1.0", 10, "1.0");
    q("Q nan is no number", "nan", 3, "0.3");
    q("Q inf", "inf", 150, "15.0");

    // Cut rows use index -1 because the cut frequencies are single fields, and the text and slider
    // must match the stored hz. "-100", empty and "2.5k" all give 20, while 19999 is kept as
    // typed.
    auto cut = [](const char *name, int ch, const char *line, const char *text, const char *fieldName, int hz,
                  const char *slider) {
        QTest::newRow(name) << ch << line << text << QByteArray(fieldName) << -1 << hz
                            << QString::number(hz) + QStringLiteral("Hz") << slider << hz;
    };
    cut("low cut 25000", 0, "LcutFre_line", "25000", "lowCutFreq", 20000, "LcutSlider");
    cut("low cut -100", 2, "LcutFre_line", "-100", "lowCutFreq", 20, "LcutSlider");
    cut("low cut empty", 1, "LcutFre_line", "", "lowCutFreq", 20, "LcutSlider");
    cut("low cut 2.5k", 3, "LcutFre_line", "2.5k", "lowCutFreq", 20, "LcutSlider");
    cut("low cut 1000Hz", 0, "LcutFre_line", "1000Hz", "lowCutFreq", 1000, "LcutSlider");
    cut("high cut 1000Hz", 2, "HcutFre_line", "1000Hz", "highCutFreq", 1000, "HcutSlider");
    cut("high cut 19999", 1, "HcutFre_line", "19999", "highCutFreq", 19999, "HcutSlider");
}

void TestPeqPage::typedText()
{
    QFETCH(int, channel);
    QFETCH(QString, fieldName);
    QFETCH(QString, text);
    QFETCH(QByteArray, recordField);
    QFETCH(int, index);
    QFETCH(int, stored);
    QFETCH(QString, shows);
    QFETCH(QString, slider);
    QFETCH(int, sliderAt);

    Page page(channel);
    auto *line = page.view.findChild<QLineEdit *>(fieldName);
    QSignalSpy sent(&page.view, &PeqView::sigDataChange);
    // Select all so the typed text replaces the loaded value. Typing an empty string sends no
    // keys, so the empty case clears the field explicitly.
    line->selectAll();
    if (text.isEmpty())
        line->clear();
    QTest::keyClicks(line, text);
    // Return commits the text; the corrected value is then written, shown and sent.
    QTest::keyClick(line, Qt::Key_Return);

    QCOMPARE(PeqRows::field(channelRecord(channel), recordField, index), stored);
    QCOMPARE(line->text(), shows);
    QCOMPARE(page.view.findChild<QSlider *>(slider)->value(), sliderAt);
    // A corrected or clamped entry still sends exactly one message.
    QCOMPARE(sent.count(), 1);
}

void TestPeqPage::everyGainCodeReadsBack_data()
{
    QTest::addColumn<bool>("fromCurve");
    QTest::newRow("a field left as it shows") << false;
    QTest::newRow("the curve reporting it") << true;
}

// What a field shows, or the curve reports in dB, stores the code it came
// from; no code loses 0.1 dB on the way.
void TestPeqPage::everyGainCodeReadsBack()
{
    QFETCH(bool, fromCurve);
    Page page(2);
    auto *curve = page.get<DPeqDrawView>("peqview");
    // Band index 12 lies on the output editor's second group of bands, edited through OUT_2.
    const int band = 12;
    QLineEdit *line = page.get<OutputPeqView>("OUT_2")->getGainLine(band);
    QSignalSpy sent(&page.view, &PeqView::sigDataChange);
    // Each code from min to max goes one of two ways. On the curve path its dB value goes out with
    // sigGQF at a fixed Q and frequency. On the field path the code is stored, the channel
    // reloaded and Return pressed on the unchanged text.
    for (int code = PeqValues::MinGainCode; code <= PeqValues::MaxGainCode; ++code) {
        if (fromCurve) {
            emit curve->sigGQF(band, AllData::gainCodeToDb(float(code)), 2.5f, 1234);
        } else {
            channelRecord(2).bandGain[band] = qint16(code);
            page.view.init(2);
            QTest::keyClick(line, Qt::Key_Return);
        }
        // Both paths must store the code they started from and show PeqValues::gainText of it.
        QCOMPARE(int(channelRecord(2).bandGain[band]), code);
        QCOMPARE(line->text(), PeqValues::gainText(code));
    }
    // One message per code. MaxGainCode + 1 is the loop's count only because the loop starts at
    // MinGainCode; the form's gain slider range is 0..240.
    QCOMPARE(sent.count(), PeqValues::MaxGainCode + 1);
}

void TestPeqPage::cutItemsAndCodes_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");

    // Item order and stored code differ. Each filter family steps by 6 per 12 dB of slope:
    // Butterworth 1, 7, 13, 19; Bessel 2, 8, 14, 20; Linkwitz 3, 9, 15, 21; Bypass 0.
    const char *texts[13] = {"Bypass",    "Bworth-12", "Bworth-24", "Bworth-36", "Bworth-48", "Bessel-12", "Bessel-24",
                             "Bessel-36", "Bessel-48", "Lnkwtz-12", "Lnkwtz-24", "Lnkwtz-36", "Lnkwtz-48"};
    const int codes[13] = {0, 1, 7, 13, 19, 2, 8, 14, 20, 3, 9, 15, 21};
    for (int item = 0; item < 13; ++item) {
        // Odd items go to the low cut combo and even items to the high cut combo, so both combos
        // are picked across the rows.
        const char *combo = item % 2 ? "Lcuttypecox" : "Hcuttypecox";
        QTest::addRow("%s %s stores %d", combo, texts[item], codes[item]) << combo << item << texts[item] << codes[item];
    }
}

// Both ways: picking an item stores its code, and a stored code shows its item.
void TestPeqPage::cutItemsAndCodes()
{
    QFETCH(QString, combo);
    QFETCH(int, item);
    QFETCH(QString, text);
    QFETCH(int, code);

    const bool low = combo == QLatin1String("Lcuttypecox");
    ChannelRecord &c = channelRecord(0);
    (low ? c.lowCutType : c.highCutType) = quint8(item == 1 ? 2 : 1);
    Page page(0);
    auto *types = page.view.findChild<QComboBox *>(combo);
    QSignalSpy sent(&page.view, &PeqView::sigDataChange);
    types->setCurrentIndex(item);
    QCOMPARE(int(low ? c.lowCutType : c.highCutType), code);
    QCOMPARE(sent.count(), 1);
    // A cut type message carries the low or high cut control and refer -1, since no band is
    // involved.
    QCOMPARE(int(message(sent, 0).CTL), int(low ? Ctl::LowCutType : Ctl::HighCutType));
    QCOMPARE(message(sent, 0).refer, -1);

    // Loading another channel and coming back sets the combo from the record, not from the click.
    page.view.init(1);
    page.view.init(0);
    QCOMPARE(types->currentText(), text);

    // Codes the items do not hold show "Bypass" and stay in the record.
    for (int other : {4, 5, 6, 10, 11, 12, 16, 17, 18, 22, 255}) {
        (low ? c.lowCutType : c.highCutType) = quint8(other);
        page.view.init(0);
        QCOMPARE(types->currentText(), QStringLiteral("Bypass"));
        QCOMPARE(int(low ? c.lowCutType : c.highCutType), other);
    }
    QCOMPARE(sent.count(), 1);
}

void TestPeqPage::decodeCutCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("known");
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("bypass");
    // -1: left as it was.
    QTest::newRow("0 bypass") << 0 << true << -1 << -1 << 1;
    // order is the slope divided by 6: 12 gives 2, 24 gives 4 and 48 gives 8. Family is 1, 2 or 3
    // as in the item table.
    QTest::newRow("1 Butterworth 12") << 1 << true << 1 << 2 << 0;
    QTest::newRow("7 Butterworth 24") << 7 << true << 1 << 4 << 0;
    QTest::newRow("13 Butterworth 36") << 13 << true << 1 << 6 << 0;
    QTest::newRow("19 Butterworth 48") << 19 << true << 1 << 8 << 0;
    QTest::newRow("2 Bessel 12") << 2 << true << 2 << 2 << 0;
    QTest::newRow("20 Bessel 48") << 20 << true << 2 << 8 << 0;
    QTest::newRow("3 Linkwitz-Riley 12") << 3 << true << 3 << 2 << 0;
    QTest::newRow("21 Linkwitz-Riley 48") << 21 << true << 3 << 8 << 0;
    // A code outside the table returns false and leaves all three outputs at -1.
    QTest::newRow("4 is no code") << 4 << false << -1 << -1 << -1;
    QTest::newRow("18 is no code") << 18 << false << -1 << -1 << -1;
    QTest::newRow("22 is no code") << 22 << false << -1 << -1 << -1;
    QTest::newRow("255 is no code") << 255 << false << -1 << -1 << -1;
}

void TestPeqPage::decodeCutCode()
{
    QFETCH(int, code);
    QFETCH(bool, known);
    QFETCH(int, family);
    QFETCH(int, order);
    QFETCH(int, bypass);
    // Preset to -1 so the comparisons show which outputs decodeCutCode wrote.
    int f = -1, o = -1, b = -1;
    QCOMPARE(PeqView::decodeCutCode(code, f, o, b), known);
    QCOMPARE(f, family);
    QCOMPARE(o, order);
    QCOMPARE(b, bypass);
}

// The cut fields step from the frequency the record holds, by their own
// field number; the wheel never edits the text.
void TestPeqPage::cutFieldsStepFromTheStoredValue()
{
    // Both cuts start at an end of the 20..20000 range, so one wheel direction has nothing to step
    // to.
    channelRecord(2).highCutFreq = 20000;
    channelRecord(2).lowCutFreq = 20;
    Page page(2);
    // Sends one wheel notch (angle delta ±120 on y) at the widget's centre directly to the widget.
    auto wheel = [](QWidget *w, int delta) {
        const QPoint pos = w->rect().center();
        QWheelEvent event(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &event);
    };
    auto *high = page.get<DLineEdit>("HcutFre_line");
    auto *low = page.get<DLineEdit>("LcutFre_line");
    QSignalSpy highSteps(high, &DLineEdit::valueLineEdit);
    QSignalSpy lowSteps(low, &DLineEdit::valueLineEdit);
    wheel(high, 120);
    QCOMPARE(highSteps.count(), 0);
    // From 20000 only a step down is possible: valueLineEdit reports the high field's number 200
    // and 20000 - 1 = 19999.
    wheel(high, -120);
    QCOMPARE(highSteps.count(), 1);
    QCOMPARE(highSteps.at(0), QVariantList({200, 19999}));
    wheel(low, -120);
    QCOMPARE(lowSteps.count(), 0);
    // From 20 only a step up is possible: the low field reports 100 and 20 + 1 = 21.
    wheel(low, 120);
    QCOMPARE(lowSteps.at(0), QVariantList({100, 21}));
    // The wheel only reports a value; the field text keeps the loaded frequency.
    QCOMPARE(high->text(), QStringLiteral("20000Hz"));
    QCOMPARE(low->text(), QStringLiteral("20Hz"));
}

void TestPeqPage::buttonStates_data()
{
    QTest::addColumn<bool>("output");
    QTest::newRow("an output offers Next and FIR") << true;
    QTest::newRow("an input hides them in place") << false;
}

void TestPeqPage::buttonStates()
{
    QFETCH(bool, output);
    Page page(output ? 2 : 0);
    auto *next = page.get<QPushButton>("NEXTBtn");
    auto *fir = page.get<QPushButton>("FIRBtn");
    auto *reset = page.get<QPushButton>("ResBtn");
    // Lets the layout place the buttons before Reset's geometry is taken as the reference.
    QApplication::processEvents();
    const QRect resetAt = reset->geometry();
    QCOMPARE(next->isVisible(), output);
    QCOMPARE(fir->isVisible(), output);
    QCOMPARE(next->text(), QStringLiteral("Next"));
    // With the size retained, hiding Next and FIR leaves Reset where it was, which the geometry
    // check below confirms.
    QVERIFY(next->sizePolicy().retainSizeWhenHidden() && fir->sizePolicy().retainSizeWhenHidden());
    page.load(output ? 0 : 2);
    QApplication::processEvents();
    QCOMPARE(next->isVisible(), !output);
    QCOMPARE(reset->geometry(), resetAt);

    // Loads an output again so FIR is visible; a click on it must emit changePEQ once.
    QSignalSpy toFir(&page.view, &PeqView::changePEQ);
    page.load(2);
    QTest::mouseClick(fir, Qt::LeftButton);
    QCOMPARE(toFir.count(), 1);
}

void TestPeqPage::eqPassLooks_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("darkBefore");
    QTest::addColumn<int>("afterClick");
    // Only 1 draws dark, and a click stores 1 only when the stored value is 0; 2 looks like 0 but
    // a click takes it to 0.
    QTest::newRow("0 shows teal, a click stores 1") << 0 << false << 1;
    QTest::newRow("1 shows dark, a click stores 0") << 1 << true << 0;
    QTest::newRow("2 shows teal, a click stores 0") << 2 << false << 0;
}

void TestPeqPage::eqPassLooks()
{
    QFETCH(int, stored);
    QFETCH(bool, darkBefore);
    QFETCH(int, afterClick);
    const QString dark = QStringLiteral("background-color: rgb(47, 56,65);color: rgb(255, 255, 255); "
                                        "border-radius:8px;border:1px solid rgb(255, 255, 255);");
    const QString teal = QStringLiteral("background-color: rgb(0, 181,181);color: rgb(0, 0, 0); "
                                        "border-radius:8px;border:1px solid rgb(255, 255, 255);");
    channelRecord(1).eqPass = quint8(stored);
    Page page;
    auto *button = page.get<QPushButton>("EQPASSBtn");
    // Before any channel loads, the button keeps the form's own blue style.
    QCOMPARE(button->styleSheet(),
             QStringLiteral("background-color: rgb(85, 170, 255);color: rgb(255, 255, 255);"));
    page.load(1);
    QCOMPARE(button->styleSheet(), darkBefore ? dark : teal);
    // The click must tell the cut panel's listeners once, with argument 0.
    QSignalSpy redraw(page.get<PeqlhView>("peqLH"), &PeqlhView::setAlldata);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(int(channelRecord(1).eqPass), afterClick);
    QCOMPARE(button->styleSheet(), afterClick == 1 ? dark : teal);
    QCOMPARE(redraw.count(), 1);
    QCOMPARE(redraw.at(0).at(0).toInt(), 0);
}

void TestPeqPage::loadsTheChannel_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("dynamicsPage");
    QTest::newRow("IN A") << 0 << "IN A" << 0;
    QTest::newRow("IN B") << 1 << "IN B" << 0;
    QTest::newRow("OUT 1") << 2 << "OUT 1" << 1;
    QTest::newRow("OUT 2") << 3 << "OUT 2" << 1;
    // Id 4 selects the output dynamics page but sets no caption, so the caption from the earlier
    // init(3) stays.
    QTest::newRow("4 loads like an output, caption kept") << 4 << "OUT 2" << 1;
}

void TestPeqPage::loadsTheChannel()
{
    QFETCH(int, channel);
    QFETCH(QString, caption);
    QFETCH(int, dynamicsPage);
    Page page;
    auto *label = page.get<QLabel>("label");
    auto *dynamics = page.get<QStackedWidget>("stackedWidget");
    QCOMPARE(dynamics->currentIndex(), 0);   // the gate until a channel loads
    QVERIFY(label->isHidden());
    // Loading id 3 first gives the id 4 row a caption to keep and makes every row's load a real
    // switch.
    page.view.init(3);
    page.view.init(channel);
    QCOMPARE(page.view.channel(), channel);
    QCOMPARE(label->text(), caption);
    QVERIFY(label->isHidden());
    QCOMPARE(dynamics->currentIndex(), dynamicsPage);
    // Every part shows the loaded channel: a band of each editor page and
    // both cuts.
    const ChannelRecord &c = channelRecord(channel);
    // Each object name's suffix is the band index + 1: Fre_label_1 is band 0, Gain_label_15 is
    // band 14 and comboBox_3 is band 2.
    QCOMPARE(page.get<QLineEdit>("Fre_label_1")->text(), PeqValues::frequencyText(c.bandFreq[0]));
    QCOMPARE(page.get<QLineEdit>("Gain_label_15")->text(), PeqValues::gainText(c.bandGain[14]));
    QCOMPARE(page.get<QLineEdit>("LcutFre_line")->text(), PeqValues::frequencyText(c.lowCutFreq));
    QCOMPARE(page.get<QSlider>("HcutSlider")->value(), int(c.highCutFreq));
    QCOMPARE(page.get<QComboBox>("comboBox_3")->currentIndex(), int(c.bandType[2]));
}

void TestPeqPage::bandPages_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("button");
    // "show N": the main window's switch to channel N; "pick N": a press on
    // the curve reporting N; "next": the Next/Prev button.
    QTest::newRow("OUT 1, band 9 picked") << QStringList{"show 2", "pick 8"} << 1 << "Prev";
    QTest::newRow("OUT 1, band 9 then band 2") << QStringList{"show 2", "pick 8", "pick 1"} << 0 << "Next";
    QTest::newRow("OUT 1, band 8 picked twice") << QStringList{"show 2", "pick 7", "pick 7"} << 1 << "Prev";
    QTest::newRow("IN A never pages") << QStringList{"show 0", "pick 8", "pick 6"} << 0 << "Next";
    QTest::newRow("cut markers and empty area never page")
        << QStringList{"show 3", "pick 100", "pick 200", "pick 255"} << 0 << "Next";
    QTest::newRow("Next") << QStringList{"show 2", "next"} << 1 << "Prev";
    QTest::newRow("Next twice") << QStringList{"show 2", "next", "next"} << 0 << "Next";
    QTest::newRow("OUT 1 on bands 8 to 15, IN A, OUT 1") << QStringList{"show 2", "next", "show 0", "show 2"} << 0
                                                         << "Next";
    QTest::newRow("... then band 9 picked") << QStringList{"show 2", "next", "show 0", "show 2", "pick 8"} << 1
                                            << "Prev";
    QTest::newRow("OUT 1 on bands 8 to 15, then OUT 2 stays there") << QStringList{"show 2", "next", "show 3"} << 1
                                                                    << "Prev";
}

void TestPeqPage::bandPages()
{
    QFETCH(QStringList, steps);
    QFETCH(int, page);
    QFETCH(QString, button);
    Page p;
    auto *curve = p.get<DPeqDrawView>("peqview");
    for (const QString &step : steps) {
        // The number after the space; "next" has none and reads 0, which that branch does not use.
        const int n = step.section(QLatin1Char(' '), 1).toInt();
        if (step.startsWith(QLatin1String("show")))
            p.load(n);
        else if (step.startsWith(QLatin1String("pick")))
            emit curve->selectChang(n);
        else
            QTest::mouseClick(p.get<QPushButton>("NEXTBtn"), Qt::LeftButton);
    }
    QCOMPARE(p.get<QStackedWidget>("stackedWidget_5")->currentIndex(), page);
    // The global flag is 1 exactly when the first band page shows.
    QCOMPARE(AllData::peqOnFirstPage, page == 0 ? 1 : 0);
    QCOMPARE(p.get<QPushButton>("NEXTBtn")->text(), button);
}

void TestPeqPage::curveRepeatIsDropped()
{
    Page page(2);
    auto *curve = page.get<DPeqDrawView>("peqview");
    QSignalSpy sent(&page.view, &PeqView::sigDataChange);
    // A report identical to the last one is dropped. A new frequency or a new band sends again,
    // giving three messages in all.
    emit curve->sigGQF(9, 3.0f, 1.0f, 1000);
    emit curve->sigGQF(9, 3.0f, 1.0f, 1000);
    QCOMPARE(sent.count(), 1);
    emit curve->sigGQF(9, 3.0f, 1.0f, 1001);
    emit curve->sigGQF(2, 3.0f, 1.0f, 1001);
    QCOMPARE(sent.count(), 3);
    // refer carries the band index of the last report. The Q of 1.0 is stored as code 10, the same
    // Q × 10 as typed text.
    QCOMPARE(message(sent, 2).refer, 2);
    QCOMPARE(int(channelRecord(2).bandFreq[2]), 1001);
    QCOMPARE(int(channelRecord(2).bandQ[2]), 10);
}

void TestPeqPage::curveDrawsTheRecord_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("like");
    QTest::addColumn<bool>("same");
    // Each name is a way of filling OUT 1's record; see below.
    QTest::newRow("EQ Pass draws bands whose switch is off") << "pass, switches off" << "no pass, switches on" << true;
    QTest::newRow("without EQ Pass the gain of a band switched off does not show")
        << "no pass, switches off" << "no pass, switches off, other gains" << true;
    QTest::newRow("the gain of a band switched on shows") << "no pass, switches on" << "no pass, switches off" << false;
    QTest::newRow("a low cut code outside the table draws no cut") << "low cut 4" << "low cut 0" << true;
    QTest::newRow("a high cut code outside the table draws no cut") << "high cut 22" << "high cut 0" << true;
    QTest::newRow("a low cut code of the table draws its cut") << "low cut 7" << "low cut 0" << false;
    QTest::newRow("an input draws bands 1 to 7 only") << "IN A, bands 8 to 15 moved" << "IN A" << true;
    QTest::newRow("a band edited in its editor is redrawn") << "band 3 slider to 200" << "band 3 at 200" << true;
}

void TestPeqPage::curveDrawsTheRecord()
{
    QFETCH(QString, shown);
    QFETCH(QString, like);
    QFETCH(bool, same);
    // Every call refills the device and clears both cut types first, so the two pictures share no
    // state besides the one variation they name.
    auto picture = [](const QString &how) {
        fillDevice();
        ChannelRecord &c = channelRecord(2);
        c.lowCutType = 0;
        c.highCutType = 0;
        int channel = 2;
        if (how == QLatin1String("pass, switches off"))
            c.eqPass = 1;
        else if (how == QLatin1String("no pass, switches on"))
            std::fill(std::begin(c.bandOn), std::end(c.bandOn), quint8(1));
        else if (how == QLatin1String("no pass, switches off, other gains"))
            std::fill(std::begin(c.bandGain), std::end(c.bandGain), qint16(200));
        else if (how == QLatin1String("no pass, switches off"))
            ;
        else if (how.startsWith(QLatin1String("low cut")))
            c.lowCutType = quint8(how.section(QLatin1Char(' '), 2).toInt());
        else if (how.startsWith(QLatin1String("high cut")))
            c.highCutType = quint8(how.section(QLatin1Char(' '), 2).toInt());
        else if (how.startsWith(QLatin1String("IN A"))) {
            channel = 0;
            ChannelRecord &in = channelRecord(0);
            in.eqPass = 1;
            in.lowCutType = in.highCutType = 0;
            if (how.contains(QLatin1String("moved")))
                std::fill(std::begin(in.bandGain) + 7, std::end(in.bandGain), qint16(240));
        } else if (how == QLatin1String("band 3 at 200")) {
            c.eqPass = 1;
            c.bandGain[2] = 200;
        } else {
            c.eqPass = 1;
        }
        Page page(channel);
        // The gain is moved through the band editor after the load, so the curve must redraw from
        // the edited record.
        if (how == QLatin1String("band 3 slider to 200"))
            page.get<QSlider>("GainSlider_3")->setValue(200);
        // The editor's band is then selected; select nothing in both.
        page.get<DPeqDrawView>("peqview")->setSelected(255);
        return curvePicture(page.view);
    };
    const QImage a = picture(shown);
    const QImage b = picture(like);
    QCOMPARE(a == b, same);
}

void TestPeqPage::paste_data()
{
    // Paste is accepted only between two inputs or two outputs, a channel onto itself included,
    // and never before any Copy.
    QTest::addColumn<int>("copied");   // -1: nothing copied
    QTest::addColumn<int>("onto");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("nothing copied since start") << -1 << 2 << false;
    QTest::newRow("OUT 1 onto IN A") << 2 << 0 << false;
    QTest::newRow("IN B onto OUT 2") << 1 << 3 << false;
    QTest::newRow("OUT 1 onto OUT 2") << 2 << 3 << true;
    QTest::newRow("OUT 2 onto OUT 1") << 3 << 2 << true;
    QTest::newRow("IN A onto IN B") << 0 << 1 << true;
    QTest::newRow("IN A onto itself") << 0 << 0 << true;
}

void TestPeqPage::paste()
{
    QFETCH(int, copied);
    QFETCH(int, onto);
    QFETCH(bool, accepted);
    Page page;
    if (copied >= 0) {
        page.load(copied);
        // Copy only records the source channel in AllData::peqCopySource.
        page.view.onMenuCopy();
        QCOMPARE(AllData::peqCopySource, copied);
    }
    page.load(onto);
    // Snapshot after loading the target, so the diff covers only what the paste writes.
    const DeviceRecord before = AllData::deviceTable[Slot];
    QSignalSpy sent(&page.view, &PeqView::sigDataChange);
    page.view.onMenuPaste();
    if (!accepted) {
        QCOMPARE(sent.count(), 0);
        QCOMPARE(deviceDiff(AllData::deviceTable[Slot], before), QString());
        return;
    }
    // The EQ run arrives whole, the rest of the record stays.
    ChannelRecord expected = before.channels[onto];
    // The expected target is the old target with copyPeqBlock applied from the old source; every
    // other field must stay as it was.
    AllData::copyPeqBlock(expected, before.channels[copied]);
    QCOMPARE(channelDiff(channelRecord(onto), expected), QString());
    QCOMPARE(channelRecord(onto).bandOn[3], before.channels[copied].bandOn[3]);
    // No other channel may change.
    for (int ch = 0; ch < 5; ++ch) {
        if (ch != onto)
            QCOMPARE(channelDiff(channelRecord(ch), before.channels[ch]), QString());
    }
    // The page must show the pasted values straight away, both in a band field and in a cut combo.
    QCOMPARE(page.get<QLineEdit>("Q_label_6")->text(), PeqValues::qText(expected.bandQ[5]));
    QCOMPARE(page.get<QComboBox>("Hcuttypecox")->currentIndex(), PeqValues::cutItemForCode(expected.highCutType));
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(0).toString(), QStringLiteral("SEND_UI_PEQ"));
    const MessageCtl msg = message(sent, 0);
    QCOMPARE(int(msg.CTL), int(Ctl::ChannelCopy));
    QCOMPARE(msg.refer, 61);
    // chType is the target channel and chType_2 the source.
    QCOMPARE(msg.chType, channelToTypeNum(onto));
    QCOMPARE(msg.chType_2, channelToTypeNum(copied));
    QCOMPARE(msg.devIndex, Slot);

    // The copy stays recorded: a second paste sends again.
    page.view.onMenuPaste();
    QCOMPARE(sent.count(), 2);
    QCOMPARE(AllData::peqCopySource, copied);
}

// A right press opens the menu at the pointer; once it closes, the same
// press reaches the curve.
void TestPeqPage::rightClickOffersCopyAndPaste()
{
    Page page(3);
    auto *curve = page.get<DPeqDrawView>("peqview");
    QStringList offered;
    // Queued with a zero delay, the timer runs inside the menu's own event loop once the right
    // press opens it. It records the offered actions and triggers the first one, Copy, with
    // Return.
    QTimer::singleShot(0, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction *action : menu->actions())
            offered << action->text();
        menu->setActiveAction(menu->actions().first());
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QSignalSpy picked(curve, &DPeqDrawView::selectChang);
    QTest::mousePress(curve, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(curve, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(offered, QStringList({"Copy", "Paste"}));
    // Copy was taken from the loaded channel 3.
    QCOMPARE(AllData::peqCopySource, 3);
    QCOMPARE(picked.count(), 1);
    // No popup may stay open after the action is triggered.
    QCOMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(nullptr));
}

void TestPeqPage::forms_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("what");     // property, or size / range / items / page
    QTest::addColumn<QString>("expected");

    // Row names join form, object and what; expected text is taken as UTF-8.
    auto row = [](const char *form, const char *object, const char *cls, const char *what, const char *expected) {
        QTest::addRow("%s %s %s", form, object, what) << form << object << cls << what << QString::fromUtf8(expected);
    };
    const char *cuts = "Bypass|Bworth-12|Bworth-24|Bworth-36|Bworth-48|Bessel-12|Bessel-24|Bessel-36|Bessel-48|"
                       "Lnkwtz-12|Lnkwtz-24|Lnkwtz-36|Lnkwtz-48";
    row("PeqView", "PeqView", "PeqView", "size", "1320x583");
    row("PeqView", "PeqView", "PeqView", "styleSheet", "color: rgb(0, 0, 0);");
    // An empty what checks only that the object exists with this class.
    row("PeqView", "peqview", "DPeqDrawView", "", "");
    row("PeqView", "label", "QLabel", "text", "INA");
    row("PeqView", "label", "QLabel", "geometry", "50,10 121x61");
    row("PeqView", "peqLH", "PeqlhView", "", "");
    row("PeqView", "stackedWidget_5", "QStackedWidget", "currentIndex", "0");
    row("PeqView", "INandOUT", "InputPeqView", "page", "stackedWidget_5 0");
    row("PeqView", "OUT_2", "OutputPeqView", "page", "stackedWidget_5 1");
    row("PeqView", "stackedWidget", "QStackedWidget", "currentIndex", "0");
    row("PeqView", "noise_data", "NoiseData", "page", "stackedWidget 0");
    row("PeqView", "comp_data", "CompressorData", "page", "stackedWidget 1");
    row("PeqlhView", "PeqlhView", "PeqlhView", "size", "276x250");
    row("PeqlhView", "EQPASSBtn", "QPushButton", "text", "EQ PASS");
    row("PeqlhView", "NEXTBtn", "QPushButton", "text", "NEXT");
    row("PeqlhView", "ResBtn", "QPushButton", "text", "Rest");
    row("PeqlhView", "FIRBtn", "QPushButton", "text", "FIR");
    row("PeqlhView", "LcutFre_label", "QLabel", "text", "频率(Hz)");
    row("PeqlhView", "HcutFre_label", "QLabel", "text", "频率(Hz)");
    row("PeqlhView", "Lcuttypecox", "QComboBox", "items", cuts);
    row("PeqlhView", "Hcuttypecox", "QComboBox", "items", cuts);
    row("PeqlhView", "LcutFre_line", "DLineEdit", "text", "");
    row("PeqlhView", "HcutFre_line", "DLineEdit", "text", "20000");
    row("PeqlhView", "LcutSlider", "QSlider", "range", "20..20000");
    row("PeqlhView", "HcutSlider", "QSlider", "range", "20..20000");
    row("InputPeqView", "InputPeqView", "InputPeqView", "size", "856x222");
    row("InputPeqView", "Type_label", "QLabel", "text", "类型");
    row("InputPeqView", "Fre_label", "QLabel", "text", "频率");
    row("InputPeqView", "Gain_label", "QLabel", "text", "增益");
    row("InputPeqView", "Q_label", "QLabel", "text", "Q");
    row("InputPeqView", "comboBox_1", "QComboBox", "items", "PEQ|LS|HS");
    row("InputPeqView", "comboBox_7", "QComboBox", "items", "PEQ|LS|HS");
    row("InputPeqView", "FreSlider_1", "QSlider", "range", "20..20000");
    row("InputPeqView", "GainSlider_4", "QSlider", "range", "0..240");
    row("InputPeqView", "QSlider_7", "QSlider", "range", "3..150");
    // Compared as the integer value of the Qt::Alignment flags.
    row("InputPeqView", "Fre_label_7", "QLineEdit", "alignment", "132");
    row("InputPeqView", "CH_7", "QVBoxLayout", "", "");
    row("OutputPeqView", "OutputPeqView", "OutputPeqView", "size", "953x206");
    row("OutputPeqView", "Gain_label_2", "QLabel", "text", "Q");
    row("OutputPeqView", "comboBox_8", "QComboBox", "items", "PEQ|LS|HS");
    row("OutputPeqView", "comboBox_15", "QComboBox", "items", "PEQ|LS|HS");
    row("OutputPeqView", "FreSlider_8", "QSlider", "range", "20..20000");
    row("OutputPeqView", "GainSlider_15", "QSlider", "range", "0..240");
    row("OutputPeqView", "QSlider_11", "QSlider", "range", "3..150");
    row("OutputPeqView", "Q_label_15", "QLineEdit", "styleSheet",
        "border: none;background-color: rgba(255, 255, 255, 0);");
    row("OutputPeqView", "CH_8", "QVBoxLayout", "", "");
}

void TestPeqPage::forms()
{
    QFETCH(QString, form);
    QFETCH(QString, object);
    QFETCH(QString, className);
    QFETCH(QString, what);
    QFETCH(QString, expected);

    // A fresh, unshown instance of the named form; any other form name builds an OutputPeqView.
    std::unique_ptr<QWidget> root;
    if (form == QLatin1String("PeqView"))
        root.reset(new PeqView);
    else if (form == QLatin1String("PeqlhView"))
        root.reset(new PeqlhView);
    else if (form == QLatin1String("InputPeqView"))
        root.reset(new InputPeqView);
    else
        root.reset(new OutputPeqView);
    // The form itself counts as the object when its objectName matches.
    QObject *o = root->objectName() == object ? root.get() : root->findChild<QObject *>(object);
    QVERIFY2(o, qPrintable(object));
    QCOMPARE(QString::fromLatin1(o->metaObject()->className()), className);
    if (what.isEmpty())
        return;
    QString actual;
    auto *w = qobject_cast<QWidget *>(o);
    if (what == QLatin1String("size")) {
        actual = QStringLiteral("%1x%2").arg(w->width()).arg(w->height());
    } else if (what == QLatin1String("geometry")) {
        const QRect g = w->geometry();
        actual = QStringLiteral("%1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
    } else if (what == QLatin1String("range")) {
        auto *slider = qobject_cast<QSlider *>(w);
        actual = QStringLiteral("%1..%2").arg(slider->minimum()).arg(slider->maximum());
    } else if (what == QLatin1String("items")) {
        auto *combo = qobject_cast<QComboBox *>(w);
        QStringList items;
        for (int k = 0; k < combo->count(); ++k)
            items << combo->itemText(k);
        actual = items.join(QLatin1Char('|'));
    } else if (what == QLatin1String("page")) {
        // Climbs the parents until one is a QStackedWidget, then reports that stack's name and the
        // index of the page holding the widget.
        QWidget *page = w;
        while (page->parentWidget() && !qobject_cast<QStackedWidget *>(page->parentWidget()))
            page = page->parentWidget();
        auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
        QVERIFY(stack);
        actual = stack->objectName() + QLatin1Char(' ') + QString::number(stack->indexOf(page));
    } else if (what == QLatin1String("alignment")) {
        actual = QString::number(int(qobject_cast<QLineEdit *>(w)->alignment()));
    } else {
        // Any other what names a Qt property, read through QObject::property and compared as a
        // string.
        actual = o->property(what.toLatin1().constData()).toString();
    }
    QCOMPARE(actual, expected);
}

void TestPeqPage::captions_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("text");
    auto row = [](const char *language, const char *object, const char *text) {
        QTest::addRow("%s %s", language, object) << language << object << QString::fromUtf8(text);
    };
    // Pairs of object name and caption for each language. "Prev" is handled apart because it is
    // the Next button's caption on the second band page.
    const char *english[][2] = {{"Type_label", "Type"},   {"Fre_label", "Fre"},  {"Gain_label", "Gain"},
                                {"Q_label", "Q"},         {"LcutFre_label", "HP"}, {"HcutFre_label", "LP"},
                                {"EQPASSBtn", "EQ Pass"}, {"ResBtn", "Reset EQ"}, {"NEXTBtn", "Next"},
                                {"FIRBtn", "FIR"},        {"comboBox_9", "PEQ"}};
    const char *chinese[][2] = {{"Type_label", "类型"},   {"Fre_label", "频率"},  {"Gain_label", "增益"},
                                {"Q_label", "Q"},         {"LcutFre_label", "高通"}, {"HcutFre_label", "低通"},
                                {"EQPASSBtn", "EQ直通"}, {"ResBtn", "复位"},    {"NEXTBtn", "下一页"},
                                {"FIRBtn", "FIR"},        {"comboBox_9", "PEQ"}};
    for (const auto &r : english)
        row("en", r[0], r[1]);
    for (const auto &r : chinese)
        row("ch", r[0], r[1]);
    row("en", "Prev", "Prev");
    row("ch", "Prev", "上一页");
}

void TestPeqPage::captions()
{
    QFETCH(QString, language);
    QFETCH(QString, object);
    QFETCH(QString, text);
    QTranslator translator;
    // The translation is loaded from the resource file for the row's language and installed before
    // the page is built.
    QVERIFY(translator.load(QStringLiteral(":/translations/%1.qm").arg(language)));
    QCoreApplication::installTranslator(&translator);
    Page page(2);
    // On an output, one click on Next shows the second band page, whose button caption is then
    // checked.
    if (object == QLatin1String("Prev")) {
        QTest::mouseClick(page.get<QPushButton>("NEXTBtn"), Qt::LeftButton);
        object = QStringLiteral("NEXTBtn");
    }
    // Captions are set here, so the translator can be removed before the checks.
    page.view.translateUI();
    QCoreApplication::removeTranslator(&translator);
    QWidget *w = page.view.findChild<QWidget *>(object);
    QVERIFY(w);
    // Labels and buttons are read through their text; any other object is a combo whose first item
    // is checked.
    if (auto *label = qobject_cast<QLabel *>(w))
        QCOMPARE(label->text(), text);
    else if (auto *button = qobject_cast<QPushButton *>(w))
        QCOMPARE(button->text(), text);
    else
        QCOMPARE(qobject_cast<QComboBox *>(w)->itemText(0), text);
}

// Creates the application object, runs every private slot as a test, and the moc include supplies
// the Q_OBJECT code for the class defined in this file.
QTEST_MAIN(TestPeqPage)
#include "tst_peqpage.moc"
