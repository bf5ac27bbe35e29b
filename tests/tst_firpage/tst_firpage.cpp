/*
 * Runs the FIR page, a FirView, through child widgets found by object name, with entry Slot of the
 * shared AllData device table as the edited device; channels 2 and 3 are the outputs the rows call
 * OUT 1 and OUT 2. init gives both a design, clears the shared byte buffers under AllData::Lock
 * and routes message boxes and file dialogs to handlers that log each request and answer Ok or the
 * next queued file name, cancelling when none is left; cleanup undoes this. makePage loads a
 * channel before starting the spy on sigDataChange. Tests compare the record, widgets, plot,
 * shared bytes, files and messages sent.
 */
#include <QtTest>

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <cmath>
#include <memory>

#include "alldata.h"
#include "dfirdrawview.h"
#include "filedialog.h"
#include "firfiles.h"
#include "firview.h"
#include "msgbox.h"
#include "testsupport.h"

namespace {
// Entry of AllData::deviceTable used as the current device; cleanup resets only this entry, and
// every message sent must name it as devIndex.
constexpr int Slot = 5;

// Exact style sheets of a selected or switched-on button (Teal) and of an unselected or off one
// (Dark); selectedType and the bypass checks compare whole strings, so both must match the page's
// text character for character.
const QString Teal = QStringLiteral("background-color: rgb(0,181,181);color: rgb(0, 0, 0); "
                                    "border-radius:4px;border:1px solid rgb(255, 255, 255);");
const QString Dark = QStringLiteral("background-color: rgb(47,56,65);color: rgb(255, 255, 255); "
                                    "border-radius:4px;border:1px solid rgb(255, 255, 255);");
// Indexed by firType: clicking TypeButtons[t] sets the type to t, from 0 for the pass-through up
// to 5 for Btn_FirExt, the import.
const char *const TypeButtons[] = {"Btn_Firpass", "Btn_FirL", "Btn_FirH", "Btn_FirB", "Btn_FirBS", "Btn_FirExt"};

// A reference into the shared table: what a test writes before makePage is what the page loads,
// and what the page writes shows up here.
ChannelRecord &out(int ch)
{
    return AllData::deviceTable[Slot].channels[ch];
}

// A design whose every kind is far from flat at 100 Hz, 5 kHz or 15 kHz.
void designed(ChannelRecord &c, int type = 3)
{
    // Resets the whole record first so nothing from an earlier test survives; the result is a
    // 256-tap filter of the given type with edges at 2000 and 8000 Hz, window 0, attenuation 74
    // and plot floor -96.
    c = ChannelRecord();
    c.firType = quint8(type);
    c.firFreq1 = 2000;
    c.firFreq2 = 8000;
    c.firTaps = 256;
    c.firWindow = 0;
    c.firAtten = 74;
    c.firPlotFloor = -96;
}

QByteArray recordBytes(const ChannelRecord &c)
{
    // Every byte of the record, so comparing two snapshots catches a change to any field.
    return QByteArray(reinterpret_cast<const char *>(&c), sizeof c);
}

QByteArray lines(int count, double value = 0.001)
{
    QByteArray out;
    for (int k = 0; k < count; ++k)
        out += QByteArray::number(value * (k % 7 - 3), 'g', 12) + '\n';
    return out;
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    // QVERIFY and QCOMPARE leave only this helper on failure, so the calling test goes on after
    // the failure is logged.
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

QByteArray readFile(const QString &name)
{
    QFile f(name);
    // Unreadable files read as "(missing)", which no expected content here equals.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// One message box the page showed.
struct Box
{
    QString title;
    QString text;
    // How many sigDataChange signals had been caught when the box appeared; 0 before makePage
    // creates the spy.
    int sentBefore;
};
} // namespace

// The FIR page: loading a record, the type and design controls, the bypass
// button, Store, and the files, with boxes and dialogs answered through their
// seams.
class TestFirPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadShowsTheRecord();
    void loadIgnoresOtherChannels_data();
    void loadIgnoresOtherChannels();
    void typeControls_data();
    void typeControls();
    void windowDefaults_data();
    void windowDefaults();
    void attenuationFieldFollowsTheKaiserWindow_data();
    void attenuationFieldFollowsTheKaiserWindow();
    void typedValues_data();
    void typedValues();
    void slidersMoveTheFields();
    void loadedFloorReachesThePlot_data();
    void loadedFloorReachesThePlot();
    void tapsEntryOnLoad_data();
    void tapsEntryOnLoad();
    void bypassButton();
    void store_data();
    void store();
    void saveAndRecall();
    void saveNames_data();
    void saveNames();
    void saveNeverAsksForMoreThanThePlotHolds_data();
    void saveNeverAsksForMoreThanThePlotHolds();
    void saveListsThisOutputsFilter_data();
    void saveListsThisOutputsFilter();
    void recallRefuses_data();
    void recallRefuses();
    void openImports_data();
    void openImports();
    void openRefusedChangesNothing_data();
    void openRefusedChangesNothing();
    void openWithDeviceOffDrawsFlat();
    void editsUnderAnImportKeepItsCurve();
    void loadedCoefficientCount_data();
    void loadedCoefficientCount();
    void texts_data();
    void texts();

private:
    // Replaces any previous page, loads channel ch and only then attaches the spy, so what loading
    // sends is never counted.
    FirView &makePage(int ch = 2, bool shown = false);
    template <class T>
    T *w(const char *name) const
    {
        T *found = page->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no widget %s", name);
        return found;
    }
    DFirDrawView *plot() const { return w<DFirDrawView>("Fir"); }
    bool flat() const
    {
        // Exactly 0 dB at all three frequencies, which a designed() filter never gives, so true
        // means a flat or pass-through curve.
        return plot()->magnitudeDb(100) == 0 && plot()->magnitudeDb(5000) == 0 && plot()->magnitudeDb(15000) == 0;
    }
    QVector<double> curveCoefficients() const
    {
        // Room for 1025 coefficients; getFirData returns how many it wrote and the vector shrinks
        // to that, so no curve here can show more than 1025.
        QVector<double> h(1025);
        h.resize(plot()->getFirData(h.data(), h.size()));
        return h;
    }
    int selectedType() const;
    // Argument 0 of each caught signal is the command text, argument 1 the MessageCtl.
    MessageCtl message(int k) const { return sent->at(k).at(1).value<MessageCtl>(); }

    std::unique_ptr<TempWorkDir> work;
    std::unique_ptr<FirView> page;
    // Watches the page, so cleanup destroys it before the page.
    std::unique_ptr<QSignalSpy> sent;
    // Every box the page showed, in order.
    QList<Box> boxes;
    // Every file dialog the page asked for, in order.
    QList<FileDialog::Request> dialogs;
    QStringList answers;   // the dialogs' answers in turn; none left: cancel
};

void TestFirPage::initTestCase()
{
    // QSignalSpy keeps signal arguments as QVariant, so MessageCtl must be registered before any
    // spy catches one.
    qRegisterMetaType<MessageCtl>("MessageCtl");
}

void TestFirPage::init()
{
    // A fresh working directory first, then "data" inside it, the folder the page's dialogs start
    // in.
    work.reset(new TempWorkDir);
    QDir().mkpath(QStringLiteral("data"));
    AllData::currentDevice = Slot;
    AllData::connected = true;
    // OUT 1 starts as a low pass and OUT 2 as a high pass; tests that need other records overwrite
    // them before makePage.
    designed(out(2), 1);
    designed(out(3), 2);
    {
        // The buffers are shared, so they are cleared under the lock and left empty for each test
        // to fill.
        AllData::Lock lock;
        AllData::firParamBytes.clear();
        AllData::firCoeffBytes.clear();
        for (QByteArray &bytes : AllData::customFirBytes)
            bytes.clear();
    }
    boxes.clear();
    dialogs.clear();
    answers.clear();
    MsgBox::setHandler([this](const MsgBox::Request &r) {
        // sent is null until makePage, so boxes shown before it count 0 messages.
        boxes << Box{r.title, r.text, sent ? sent->count() : 0};
        return QMessageBox::Ok;
    });
    FileDialog::setHandler([this](const FileDialog::Request &r) {
        dialogs << r;
        // Queued answers are used in turn; with none left the dialog returns an empty name, which
        // the page takes as a cancel.
        return answers.isEmpty() ? QString() : answers.takeFirst();
    });
}

void TestFirPage::cleanup()
{
    // The spy goes before the page it watches, and the working directory goes last.
    sent.reset();
    page.reset();
    MsgBox::setHandler({});
    FileDialog::setHandler({});
    // A default device record again, so OUT 1 and OUT 2 start from defaults in the next test.
    AllData::deviceTable[Slot] = DeviceRecord();
    AllData::connected = false;
    work.reset();
}

FirView &TestFirPage::makePage(int ch, bool shown)
{
    page.reset(new FirView);
    // Only tests that measure the plot's geometry show the page, at a fixed size; a window that
    // never becomes exposed only gives a warning.
    if (shown) {
        page->resize(1002, 535);
        page->show();
        if (!QTest::qWaitForWindowExposed(page.get()))
            qWarning("the page was not exposed");
    }
    page->init(ch);
    sent.reset(new QSignalSpy(page.get(), &FirView::sigDataChange));
    return *page;
}

int TestFirPage::selectedType() const
{
    // Returns the one type whose button is Teal, -1 when none is, -2 when more than one is and -3
    // when a button has neither style; with only Btn_FirB teal it returns 3.
    int selected = -1;
    for (int id = 0; id < 6; ++id) {
        const QString style = w<QPushButton>(TypeButtons[id])->styleSheet();
        if (style == Teal)
            selected = selected == -1 ? id : -2;
        else if (style != Dark)
            return -3;
    }
    return selected;
}

void TestFirPage::loadShowsTheRecord()
{
    // A band stop on OUT 2 with every field away from designed()'s values and bypass on.
    ChannelRecord &c = out(3);
    designed(c, 4);
    c.firFreq1 = 150;
    c.firFreq2 = 12000;
    c.firTaps = 384;
    c.firWindow = 7;
    c.firAtten = 66;
    c.firPlotFloor = -48;
    c.firBypass = 1;
    const QByteArray before = recordBytes(c);
    makePage(3);
    QCOMPARE(page->channel(), 3);
    QCOMPARE(w<QLineEdit>("lineEdit_FLR_Freq_L")->text(), QStringLiteral("150"));
    QCOMPARE(w<QSlider>("Slider_FLR_Freq_L")->value(), 150);
    QCOMPARE(w<QLineEdit>("lineEdit_FLR_Freq_R")->text(), QStringLiteral("12000"));
    QCOMPARE(w<QSlider>("Slider_FLR_Freq_R")->value(), 12000);
    QCOMPARE(w<QLineEdit>("lineEdit_Atten")->text(), QStringLiteral("66"));
    QCOMPARE(w<QComboBox>("comboBox_Window_Type")->currentIndex(), 7);
    QCOMPARE(w<QComboBox>("comboBox_Taps")->currentText(), QStringLiteral("384"));
    QCOMPARE(w<QComboBox>("comboBox_Att")->currentText(), QStringLiteral("-48"));
    QCOMPARE(selectedType(), 4);
    QCOMPARE(w<QPushButton>("FIRBpyass")->styleSheet(), Teal);
    QVERIFY(!flat());
    // A 384-tap design has 385 coefficients.
    QCOMPARE(curveCoefficients().size(), 385);
    // Loading writes nothing and sends nothing.
    QCOMPARE(recordBytes(c), before);
    QCOMPARE(sent->count(), 0);
    QVERIFY(boxes.isEmpty());
}

void TestFirPage::loadIgnoresOtherChannels_data()
{
    QTest::addColumn<int>("channel");
    QTest::newRow("IN A") << 0;
    QTest::newRow("IN B") << 1;
    QTest::newRow("Home page") << 4;
    QTest::newRow("-1") << -1;
    QTest::newRow("5") << 5;
}

void TestFirPage::loadIgnoresOtherChannels()
{
    QFETCH(int, channel);
    out(3).firFreq1 = 3333;
    makePage(3);
    // The row's channel becomes a pass-through; -1 and 5 are clamped to entries 0 and 5 so the
    // write stays inside the table.
    designed(out(qBound(0, channel, 5)), 0);
    // Changed after loading: if init(channel) reloaded OUT 2, the field would read 4444.
    out(3).firFreq1 = 4444;
    const QVector<double> curve = curveCoefficients();
    page->init(channel);
    QCOMPARE(page->channel(), 3);
    QCOMPARE(w<QLineEdit>("lineEdit_FLR_Freq_L")->text(), QStringLiteral("3333"));
    // Still the high pass that init gave OUT 2.
    QCOMPARE(selectedType(), 2);
    QCOMPARE(curveCoefficients(), curve);
    QCOMPARE(sent->count(), 0);
}

// lower and upper say whether each edge's field and slider are enabled, design whether the taps,
// window and floor combos are, flatCurve whether the plot is flat right after the click.
void TestFirPage::typeControls_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("deviceOff");
    QTest::addColumn<bool>("lower");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<bool>("design");
    QTest::addColumn<bool>("flatCurve");

    QTest::newRow("0 pass-through") << 0 << 0 << false << false << false << true;
    QTest::newRow("1 low pass") << 1 << 0 << false << true << true << false;
    QTest::newRow("2 high pass") << 2 << 0 << true << false << true << false;
    QTest::newRow("3 band pass") << 3 << 0 << true << true << true << false;
    QTest::newRow("4 band stop") << 4 << 0 << true << true << true << false;
    // The device's FIR switched off: a click draws flat, a load the filter.
    QTest::newRow("1 with the FIR off") << 1 << 1 << false << true << true << true;
    QTest::newRow("4 with the FIR off") << 4 << 1 << true << true << true << true;
}

void TestFirPage::typeControls()
{
    QFETCH(int, type);
    QFETCH(int, deviceOff);
    QFETCH(bool, lower);
    QFETCH(bool, upper);
    QFETCH(bool, design);
    QFETCH(bool, flatCurve);

    // Starts from a pass-through, or from a low pass when the row clicks the pass-through, so
    // every click changes the type.
    designed(out(2), type == 0 ? 1 : 0);
    out(2).firDeviceOff = quint8(deviceOff);
    makePage(2);
    w<QPushButton>(TypeButtons[type])->click();
    // A click writes the type into the record and rebuilds firParamBytes but sends nothing.
    QCOMPARE(int(out(2).firType), type);
    QCOMPARE(selectedType(), type);
    QCOMPARE(w<QLineEdit>("lineEdit_FLR_Freq_L")->isEnabled(), lower);
    QCOMPARE(w<QSlider>("Slider_FLR_Freq_L")->isEnabled(), lower);
    QCOMPARE(w<QLineEdit>("lineEdit_FLR_Freq_R")->isEnabled(), upper);
    QCOMPARE(w<QSlider>("Slider_FLR_Freq_R")->isEnabled(), upper);
    for (const char *combo : {"comboBox_Taps", "comboBox_Window_Type", "comboBox_Att"})
        QCOMPARE(w<QComboBox>(combo)->isEnabled(), design);
    // Window 0 takes no attenuation, so the field stays disabled for every type.
    QVERIFY(!w<QLineEdit>("lineEdit_Atten")->isEnabled());
    QCOMPARE(flat(), flatCurve);
    QCOMPARE(AllData::firParamBytes, AllData::firParamRecord(0, 2));
    QCOMPARE(sent->count(), 0);

    // Loading again draws the designed filter even with the FIR off; only a pass-through is flat.
    page->init(2);
    QCOMPARE(flat(), type == 0);
    QCOMPARE(sent->count(), 0);
}

// Each window's default attenuation by combo index: choosing hamming (1) sets 51, kaiser (7) sets
// 80.
void TestFirPage::windowDefaults_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("attenuation");
    const char *names[] = {"blackman", "hamming", "hanning", "rectangular", "sine", "tukey", "triangular", "kaiser"};
    const int defaults[] = {74, 51, 44, 21, 34, 22, 25, 80};
    for (int k = 0; k < 8; ++k)
        QTest::newRow(names[k]) << k << defaults[k];
}

void TestFirPage::windowDefaults()
{
    QFETCH(int, window);
    QFETCH(int, attenuation);
    // Starts on another window, 3, or 2 for the row choosing 3, so setCurrentIndex really changes
    // the index; 99 is no default, so the record shows the attenuation was rewritten.
    out(2).firWindow = window == 3 ? 2 : 3;
    out(2).firAtten = 99;
    makePage(2);
    w<QComboBox>("comboBox_Window_Type")->setCurrentIndex(window);
    QCOMPARE(int(out(2).firWindow), window);
    QCOMPARE(int(out(2).firAtten), attenuation);
    QCOMPARE(w<QLineEdit>("lineEdit_Atten")->text(), QString::number(attenuation));
    QCOMPARE(w<QLineEdit>("lineEdit_Atten")->isEnabled(), window == 7);
    QCOMPARE(AllData::firParamBytes, AllData::firParamRecord(0, 2));
    // Byte 3 of the parameter record is the window.
    QCOMPARE(AllData::firParamBytes.at(3), char(window));
    QCOMPARE(sent->count(), 0);
}

void TestFirPage::attenuationFieldFollowsTheKaiserWindow_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("before");   // OUT 2's type, with the kaiser window, shown first; -1: none
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("load a kaiser band pass") << 3 << 7 << -1 << "" << true;
    QTest::newRow("load a kaiser low pass") << 1 << 7 << -1 << "" << true;
    QTest::newRow("load a kaiser high pass after a hamming one") << 2 << 7 << -1 << "" << true;
    QTest::newRow("load a hamming band pass") << 3 << 1 << -1 << "" << false;
    QTest::newRow("load a hamming band pass after a kaiser one") << 3 << 1 << 4 << "" << false;
    // A pass-through disables every parameter control.
    QTest::newRow("load a kaiser pass-through") << 0 << 7 << -1 << "" << false;
    // An import keeps the controls of the type shown before.
    QTest::newRow("load a kaiser import after a kaiser design") << 5 << 7 << 4 << "" << true;
    QTest::newRow("load a hamming import after a kaiser design") << 5 << 1 << 4 << "" << false;
    QTest::newRow("load a kaiser import after a pass-through") << 5 << 7 << 0 << "" << false;
    QTest::newRow("band stop clicked on a kaiser pass-through") << 0 << 7 << -1 << "Btn_FirBS" << true;
    QTest::newRow("low pass clicked on a kaiser band pass") << 3 << 7 << -1 << "Btn_FirL" << true;
    QTest::newRow("pass-through clicked on a kaiser band pass") << 3 << 7 << -1 << "Btn_Firpass" << false;
    QTest::newRow("high pass clicked on a hamming band pass") << 3 << 1 << -1 << "Btn_FirH" << false;
    QTest::newRow("kaiser chosen") << 2 << 0 << -1 << "kaiser" << true;
    QTest::newRow("sine chosen instead of kaiser") << 2 << 7 << -1 << "sine" << false;
}

// Only the kaiser window takes an attenuation; whatever set the window last,
// the field is open exactly while it is kaiser, and then it works.
void TestFirPage::attenuationFieldFollowsTheKaiserWindow()
{
    QFETCH(int, type);
    QFETCH(int, window);
    QFETCH(int, before);
    QFETCH(QString, action);
    QFETCH(bool, enabled);

    // OUT 1 is the output checked; OUT 2 is loaded first so the field has a state to change from.
    designed(out(2), type);
    out(2).firWindow = quint8(window);
    out(2).firAtten = 66;
    // OUT 2 is shown first: by default a band pass with the other window.
    designed(out(3), before >= 0 ? before : 3);
    // OUT 2 is kaiser when the row gives it a type; otherwise it takes the window OUT 1 does not,
    // hamming when OUT 1 is kaiser, so loading OUT 1 must flip the field.
    out(3).firWindow = before >= 0 || window != 7 ? 7 : 1;
    makePage(3);
    page->init(2);
    // kaiser and sine pick the window by combo index, 7 and 4; any other action names a button to
    // click.
    if (action == QLatin1String("kaiser"))
        w<QComboBox>("comboBox_Window_Type")->setCurrentIndex(7);
    else if (action == QLatin1String("sine"))
        w<QComboBox>("comboBox_Window_Type")->setCurrentIndex(4);
    else if (!action.isEmpty())
        w<QPushButton>(qPrintable(action))->click();
    auto *atten = w<QLineEdit>("lineEdit_Atten");
    // Only an enabled field is typed into: 60 followed by Return must land in the record
    // unchanged.
    QCOMPARE(atten->isEnabled(), enabled);
    if (!enabled)
        return;
    atten->clear();
    QTest::keyClicks(atten, QStringLiteral("60"));
    QTest::keyClick(atten, Qt::Key_Return);
    QCOMPARE(int(out(2).firAtten), 60);
    QCOMPARE(atten->text(), QStringLiteral("60"));
    QCOMPARE(sent->count(), 0);
}

void TestFirPage::typedValues_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");

    // The text is reduced to digits, '-' and '.', then read as a whole number.
    QTest::newRow("lower 1,000") << "lineEdit_FLR_Freq_L" << "1,000" << 1000;
    // Values outside the field's range are clamped, 20 to 20000 Hz for the edges and 21 to 100 dB
    // for the attenuation; text that leaves no number, as "abc", ends at the minimum.
    QTest::newRow("lower 12.5") << "lineEdit_FLR_Freq_L" << "12.5" << 20;
    QTest::newRow("lower 25000") << "lineEdit_FLR_Freq_L" << "25000" << 20000;
    QTest::newRow("lower -300") << "lineEdit_FLR_Freq_L" << "-300" << 20;
    QTest::newRow("lower 150Hz") << "lineEdit_FLR_Freq_L" << "150Hz" << 150;
    QTest::newRow("upper abc") << "lineEdit_FLR_Freq_R" << "abc" << 20;
    QTest::newRow("upper 19999") << "lineEdit_FLR_Freq_R" << "19999" << 19999;
    QTest::newRow("attenuation 10") << "lineEdit_Atten" << "10" << 21;
    QTest::newRow("attenuation 101") << "lineEdit_Atten" << "101" << 100;
    QTest::newRow("attenuation 55 dB") << "lineEdit_Atten" << "55 dB" << 55;
}

void TestFirPage::typedValues()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    designed(out(2), 3);
    out(2).firWindow = 7;
    makePage(2);
    // The record is already kaiser; moving to 6 first makes the move back to 7 a real index
    // change.
    if (field == QLatin1String("lineEdit_Atten"))
        w<QComboBox>("comboBox_Window_Type")->setCurrentIndex(6);
    if (field == QLatin1String("lineEdit_Atten"))
        w<QComboBox>("comboBox_Window_Type")->setCurrentIndex(7);   // enables the field
    auto *line = w<QLineEdit>(qPrintable(field));
    line->clear();
    QTest::keyClicks(line, typed);
    QTest::keyClick(line, Qt::Key_Return);
    // After Return the field shows the stored value: "1,000" shows 1000 and "25000" shows 20000.
    QCOMPARE(line->text(), QString::number(stored));
    if (field == QLatin1String("lineEdit_FLR_Freq_L")) {
        QCOMPARE(int(out(2).firFreq1), stored);
        QCOMPARE(w<QSlider>("Slider_FLR_Freq_L")->value(), stored);
    } else if (field == QLatin1String("lineEdit_FLR_Freq_R")) {
        QCOMPARE(int(out(2).firFreq2), stored);
        QCOMPARE(w<QSlider>("Slider_FLR_Freq_R")->value(), stored);
    } else {
        QCOMPARE(int(out(2).firAtten), stored);
    }
    QCOMPARE(sent->count(), 0);
}

void TestFirPage::slidersMoveTheFields()
{
    designed(out(2), 3);
    makePage(2);
    const QVector<double> before = curveCoefficients();
    // A slider writes the record and the field together.
    w<QSlider>("Slider_FLR_Freq_L")->setValue(500);
    QCOMPARE(int(out(2).firFreq1), 500);
    QCOMPARE(w<QLineEdit>("lineEdit_FLR_Freq_L")->text(), QStringLiteral("500"));
    QVERIFY(curveCoefficients() != before);   // redesigned at once
    w<QSlider>("Slider_FLR_Freq_R")->setValue(9000);
    QCOMPARE(int(out(2).firFreq2), 9000);
    QCOMPARE(w<QLineEdit>("lineEdit_FLR_Freq_R")->text(), QStringLiteral("9000"));
    QCOMPARE(AllData::firParamBytes, AllData::firParamRecord(0, 2));
    // Entry 8 of the taps combo is 512, and a 512-tap design has 513 coefficients.
    w<QComboBox>("comboBox_Taps")->setCurrentIndex(8);
    QCOMPARE(int(out(2).firTaps), 512);
    QCOMPARE(curveCoefficients().size(), 513);
    QCOMPARE(sent->count(), 0);
}

void TestFirPage::loadedFloorReachesThePlot_data()
{
    QTest::addColumn<int>("floor");
    QTest::addColumn<int>("plotFloor");
    QTest::addColumn<QString>("entry");
    // "-32" is the combo's first entry, selected before any load.
    QTest::newRow("-32") << -32 << -32 << "-32";
    QTest::newRow("-48") << -48 << -48 << "-48";
    QTest::newRow("-72") << -72 << -72 << "-72";
    QTest::newRow("-96") << -96 << -96 << "-96";
    // Never chosen: combo and plot stay as they were, at the combo's first entry.
    QTest::newRow("0") << 0 << -32 << "-32";
    QTest::newRow("-50") << -50 << -32 << "-32";
}

// A pass-through curve lies at 0 dB, whose height tells the plot's floor.
void TestFirPage::loadedFloorReachesThePlot()
{
    QFETCH(int, floor);
    QFETCH(int, plotFloor);
    QFETCH(QString, entry);
    designed(out(2), 0);
    out(2).firPlotFloor = qint8(floor);
    makePage(2, true);
    QCOMPARE(w<QComboBox>("comboBox_Att")->currentText(), entry);
    QCOMPARE(int(out(2).firPlotFloor), floor);
    // The plot area is the widget's height less 23 pixels, starting 3 pixels down and spanning +12
    // dB down to the floor, so 0 dB lies 12/(12 - floor) of the way down: with floor -48 that is 3
    // + plotHeight/5.
    const int plotHeight = plot()->height() - 23;
    const double zeroDb = 3 + 12.0 * plotHeight / (12 - plotFloor);
    const QVector<QPointF> points = plot()->curvePoints();
    QVERIFY(!points.isEmpty());
    QVERIFY2(qAbs(points.last().y() - zeroDb) < 0.01, qPrintable(QString::number(points.last().y())));

    // Entry 1 is -48, which moves the 0 dB line to 3 + 12 x plotHeight / 60.
    w<QComboBox>("comboBox_Att")->setCurrentIndex(1);
    QCOMPARE(int(out(2).firPlotFloor), -48);
    QVERIFY(qAbs(plot()->curvePoints().last().y() - (3 + 12.0 * plotHeight / 60)) < 0.01);
    QCOMPARE(sent->count(), 0);
}

void TestFirPage::tapsEntryOnLoad_data()
{
    QTest::addColumn<int>("taps");
    QTest::addColumn<QString>("entry");
    QTest::newRow("384") << 384 << "384";
    QTest::newRow("512") << 512 << "512";
    QTest::newRow("300: as before") << 300 << "288";
    QTest::newRow("0: as before") << 0 << "288";
}

void TestFirPage::tapsEntryOnLoad()
{
    QFETCH(int, taps);
    QFETCH(QString, entry);
    // OUT 2 shows 288 first, so a count the combo lacks, as 300 or 0, leaves 288 on display while
    // OUT 1's record keeps its own value.
    out(3).firTaps = 288;
    makePage(3);
    out(2).firTaps = qint16(taps);
    page->init(2);
    QCOMPARE(w<QComboBox>("comboBox_Taps")->currentText(), entry);
    QCOMPARE(int(out(2).firTaps), taps);
}

void TestFirPage::bypassButton()
{
    makePage(3);
    const QVector<double> curve = curveCoefficients();
    const bool wasFlat = flat();
    // Three presses switch bypass on, off and on again; each sends one FirBypass command for this
    // output and leaves the curve alone.
    for (int press = 1; press <= 3; ++press) {
        w<QPushButton>("FIRBpyass")->click();
        const bool on = press % 2 == 1;
        QCOMPARE(int(out(3).firBypass), on ? 1 : 0);
        QCOMPARE(w<QPushButton>("FIRBpyass")->styleSheet(), on ? Teal : Dark);
        QCOMPARE(sent->count(), press);
        QCOMPARE(sent->last().at(0).toString(), QStringLiteral("SEND_UI_FIR"));
        const MessageCtl msg = message(press - 1);
        QCOMPARE(int(msg.CTL), int(Ctl::FirBypass));
        QCOMPARE(msg.refer, -1);
        QCOMPARE(msg.chType, channelToTypeNum(3));
        QCOMPARE(msg.devIndex, Slot);
        QCOMPARE(curveCoefficients(), curve);
        QCOMPARE(flat(), wasFlat);
    }
}

void TestFirPage::store_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QByteArray>("own");     // customFirBytes of OUT 2
    QTest::addColumn<QByteArray>("other");   // customFirBytes of OUT 1, also firCoeffBytes
    QTest::addColumn<QString>("box");

    // 1024 bytes of coefficients as customFirBytes holds them after an import.
    const QByteArray coefficients = QByteArray::fromHex("3f800000bf000000") + QByteArray(1016, '\x01');
    QTest::newRow("design") << 3 << true << QByteArray() << QByteArray() << "Completed";
    QTest::newRow("pass-through") << 0 << true << QByteArray() << QByteArray() << "Completed";
    QTest::newRow("design, not connected") << 3 << false << QByteArray() << QByteArray() << "Please connect.";
    QTest::newRow("import") << 5 << true << coefficients << QByteArray("other") << "Completed";
    QTest::newRow("import, not connected") << 5 << false << coefficients << QByteArray() << "Please connect.";
    // Only the other output was imported: its bytes are not this output's.
    QTest::newRow("import of the other output only")
        << 5 << true << QByteArray() << coefficients << "Please import the coefficients first!";
}

void TestFirPage::store()
{
    QFETCH(int, type);
    QFETCH(bool, connected);
    QFETCH(QByteArray, own);
    QFETCH(QByteArray, other);
    QFETCH(QString, box);

    // OUT 2 with 320 taps and bypass on, both visible in the parameter bytes checked below.
    designed(out(3), type);
    out(3).firTaps = 320;
    out(3).firBypass = 1;
    AllData::connected = connected;
    {
        AllData::Lock lock;
        AllData::customFirBytes[1] = own;
        AllData::customFirBytes[0] = other;
        AllData::firCoeffBytes = other;
    }
    makePage(3);
    QElapsedTimer clock;
    QList<qint64> at;
    QList<QByteArray> uploaded;
    // Records when each message is sent and what firCoeffBytes held at that moment, read under the
    // lock.
    connect(page.get(), &FirView::sigDataChange, this, [&] {
        at << clock.elapsed();
        AllData::Lock lock;
        uploaded << AllData::firCoeffBytes;
    });
    clock.start();
    w<QPushButton>("CinDSP")->click();

    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QStringLiteral("Fir"));
    QCOMPARE(boxes.first().text, box);
    const bool sends = box == QLatin1String("Completed");
    if (!sends) {
        // A refused store sends nothing and leaves firCoeffBytes holding OUT 1's bytes.
        QCOMPARE(sent->count(), 0);
        AllData::Lock lock;
        QCOMPARE(AllData::firCoeffBytes, other);
        return;
    }
    // The box comes after everything was sent.
    QCOMPARE(boxes.first().sentBefore, sent->count());
    for (int k = 0; k < sent->count(); ++k) {
        QCOMPARE(sent->at(k).at(0).toString(), QStringLiteral("SEND_UI_FIR"));
        QCOMPARE(message(k).devIndex, Slot);
    }
    // An import sends the levels first, then the coefficient block at least 50 ms later, with
    // firCoeffBytes by then switched to OUT 2's own bytes.
    if (type == 5) {
        QCOMPARE(sent->count(), 2);
        QCOMPARE(int(message(0).CTL), int(Ctl::Levels));
        QCOMPARE(message(0).chType, TypeNumCH());
        QCOMPARE(message(0).refer, 0);
        QCOMPARE(int(message(1).CTL), int(Ctl::Block));
        QCOMPARE(message(1).refer, int(BlockKind::FirCoefficients));
        QCOMPARE(message(1).chType, channelToTypeNum(3));
        QVERIFY2(at.at(1) - at.at(0) >= 50, qPrintable(QString::number(at.at(1) - at.at(0))));
        QCOMPARE(uploaded.at(1), own);
    } else {
        // A design or pass-through sends only the parameter record.
        QCOMPARE(sent->count(), 1);
        QCOMPARE(int(message(0).CTL), int(Ctl::Block));
        QCOMPARE(message(0).refer, int(BlockKind::FirRecord));
        QCOMPARE(message(0).chType, channelToTypeNum(3));
        AllData::Lock lock;
        QCOMPARE(AllData::firParamBytes, AllData::firParamRecord(0, 3));
        // Type 3 gives 83 (0x80 for bypass plus the type), then 0140 for 320 taps, 00 for window
        // 0, 07d0 and 1f40 for 2000 and 8000 Hz, and 4a for attenuation 74.
        QCOMPARE(AllData::firParamBytes.toHex(), QByteArray::number(0x80 + type, 16).rightJustified(2, '0')
                                                     + "0140" + "00" + "07d0" + "1f40" + "4a");
    }
}

// The example record, written and read back; the plot floor is no part of it.
void TestFirPage::saveAndRecall()
{
    ChannelRecord &c = out(2);
    designed(c, 3);
    c.firTaps = 384;
    c.firWindow = 7;
    c.firFreq1 = 100;
    c.firFreq2 = 2000;
    c.firAtten = 80;
    c.firBypass = 1;
    makePage(2);
    // Saving writes a.fir and, beside it, a.csv and a.txt holding the same list.
    answers << QStringLiteral("data/a.fir");
    w<QPushButton>("toolButton_Save")->click();
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs.first().kind, FileDialog::Kind::Save);
    QCOMPARE(dialogs.first().caption, QStringLiteral("Save Data"));
    QCOMPARE(dialogs.first().dir, QStringLiteral("data"));
    QCOMPARE(dialogs.first().filter, QStringLiteral("Lumen Files(*.fir)"));
    QCOMPARE(dialogs.first().parent, page.get());
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, QStringLiteral("Data saved！"));
    // 0x80 + 3, then 384 taps, window 7, 100 Hz, 2000 Hz and 80 dB, the record the file tests use
    // as good.
    QCOMPARE(readFile("data/a.fir").toHex(' '), QByteArray("83 01 80 07 00 64 07 d0 50"));
    const QByteArray list = readFile("data/a.csv");
    QCOMPARE(readFile("data/a.txt"), list);
    const QVector<double> h = curveCoefficients();
    QCOMPARE(h.size(), 385);
    // The list holds 384 values, as many as the taps, out of the 385 coefficients in the curve.
    QCOMPARE(list, FirFiles::formatList(h.constData(), 384));
    QCOMPARE(sent->count(), 0);

    // Another filter and floor, then Recall.
    designed(c, 1);
    c.firPlotFloor = -48;
    // Reloaded as a low pass with floor -48, so Recall has everything but the floor to change
    // back.
    page->init(2);
    answers << QStringLiteral("data/a.fir");
    w<QPushButton>("toolButton_Load")->click();
    QCOMPARE(dialogs.last().kind, FileDialog::Kind::Open);
    QCOMPARE(dialogs.last().caption, QStringLiteral("Open Data"));
    QCOMPARE(dialogs.last().filter, QStringLiteral("Lumen Files(*.fir)"));
    QCOMPARE(int(c.firType), 3);
    QCOMPARE(int(c.firBypass), 1);
    QCOMPARE(int(c.firTaps), 384);
    QCOMPARE(int(c.firWindow), 7);
    QCOMPARE(int(c.firFreq1), 100);
    QCOMPARE(int(c.firFreq2), 2000);
    QCOMPARE(int(c.firAtten), 80);
    // The floor is not in the file and stays at -48.
    QCOMPARE(int(c.firPlotFloor), -48);
    // Recall sends the parameter record at once and, unlike saving, shows no box.
    QCOMPARE(sent->count(), 1);
    QCOMPARE(int(message(0).CTL), int(Ctl::Block));
    QCOMPARE(message(0).refer, int(BlockKind::FirRecord));
    QCOMPARE(message(0).chType, channelToTypeNum(2));
    QCOMPARE(AllData::firParamBytes.toHex(' '), QByteArray("83 01 80 07 00 64 07 d0 50"));
    // The page shows what it recalled.
    QCOMPARE(selectedType(), 3);
    QCOMPARE(w<QLineEdit>("lineEdit_FLR_Freq_R")->text(), QStringLiteral("2000"));
    QCOMPARE(w<QComboBox>("comboBox_Taps")->currentText(), QStringLiteral("384"));
    QCOMPARE(curveCoefficients(), h);
    // Still only the box from saving.
    QCOMPARE(boxes.size(), 1);
}

void TestFirPage::saveNames_data()
{
    // written is the sorted list of files in "data"; "a.FIR" sorts before "a.csv" because the name
    // sort puts capitals first.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("a.fir") << "data/a.fir" << QStringList{"a.csv", "a.fir", "a.txt"};
    QTest::newRow("a") << "data/a" << QStringList{"a.csv", "a.fir", "a.txt"};
    QTest::newRow("a.FIR") << "data/a.FIR" << QStringList{"a.FIR", "a.csv", "a.txt"};
    // A folder that does not exist gets nothing written and shows the error box; an empty answer
    // cancels without a box.
    QTest::newRow("unwritable") << "data/missing/a.fir" << QStringList{};
    QTest::newRow("cancelled") << "" << QStringList{};
}

void TestFirPage::saveNames()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, written);
    makePage(2);
    answers << chosen;
    w<QPushButton>("toolButton_Save")->click();
    QCOMPARE(QDir(QStringLiteral("data")).entryList(QDir::Files, QDir::Name), written);
    if (chosen.isEmpty()) {
        QVERIFY(boxes.isEmpty());
        return;
    }
    QCOMPARE(boxes.size(), 1);
    // Save's boxes end in a full-width exclamation mark, unlike Recall's "Data Error!", and the
    // texts must match exactly.
    QCOMPARE(boxes.first().text, written.isEmpty() ? QStringLiteral("Data Error！") : QStringLiteral("Data saved！"));
}

void TestFirPage::saveNeverAsksForMoreThanThePlotHolds_data()
{
    QTest::addColumn<int>("taps");
    QTest::addColumn<int>("imported");   // coefficients imported before, 0: a design
    QTest::addColumn<int>("lines");
    // A design lists as many lines as taps, capped at the 1025 coefficients the plot holds and
    // none for negative taps; an import lists its stored count, here below the taps.
    QTest::newRow("taps 256, design") << 256 << 0 << 256;
    QTest::newRow("taps 600, design of 600") << 600 << 0 << 600;
    QTest::newRow("taps 2000") << 2000 << 0 << 1025;
    QTest::newRow("taps -3") << -3 << 0 << 0;
    QTest::newRow("taps 512, import of 301") << 512 << 301 << 301;
}

void TestFirPage::saveNeverAsksForMoreThanThePlotHolds()
{
    QFETCH(int, taps);
    QFETCH(int, imported);
    QFETCH(int, lines);
    // An import when the row gives coefficients, a low pass otherwise.
    designed(out(2), imported ? 5 : 1);
    out(2).firTaps = qint16(taps);
    out(2).firCoeffCount = qint16(imported);
    for (int k = 0; k < imported; ++k)
        out(2).firCoeffs[k] = float(k) / 1024;
    makePage(2);
    answers << QStringLiteral("data/b");
    w<QPushButton>("toolButton_Save")->click();
    // Each value is one line ended by LF, so counting LFs counts values.
    QCOMPARE(readFile("data/b.csv").count('\n'), lines);
    QCOMPARE(boxes.last().text, QStringLiteral("Data saved！"));
}

void TestFirPage::saveListsThisOutputsFilter_data()
{
    QTest::addColumn<int>("type");        // OUT 1, the one saved
    QTest::addColumn<int>("deviceOff");
    QTest::addColumn<int>("before");      // OUT 2's type, shown first; -1: none
    QTest::addColumn<QString>("click");   // a type button pressed on OUT 1 before saving

    QTest::newRow("pass-through") << 0 << 0 << -1 << "";
    QTest::newRow("pass-through after OUT 2's band pass") << 0 << 0 << 3 << "";
    QTest::newRow("pass-through pressed on a low pass") << 1 << 0 << -1 << "Btn_Firpass";
    QTest::newRow("FIR off, low pass pressed") << 0 << 1 << -1 << "Btn_FirL";
    QTest::newRow("FIR off, band stop after OUT 2's high pass") << 4 << 1 << 2 << "";
    QTest::newRow("high pass after OUT 2's import") << 2 << 0 << 5 << "";
    QTest::newRow("import after OUT 2's band pass") << 5 << 0 << 3 << "";
    QTest::newRow("import, FIR off") << 5 << 1 << -1 << "";
}

// The lists beside a ".fir" hold that output's filter: a fresh design of the
// saved record, or its imported coefficients, never what the plot computed
// last for another output or before it was bypassed.
void TestFirPage::saveListsThisOutputsFilter()
{
    QFETCH(int, type);
    QFETCH(int, deviceOff);
    QFETCH(int, before);
    QFETCH(QString, click);

    ChannelRecord &c = out(2);
    designed(c, type);
    // Values unlike designed()'s, so a list from the wrong parameters would differ.
    c.firFreq1 = 300;
    c.firFreq2 = 3000;
    c.firTaps = 320;
    c.firWindow = 7;
    c.firAtten = 60;
    c.firDeviceOff = quint8(deviceOff);
    // 321 stored coefficients, one more than the taps, for the import rows.
    c.firCoeffCount = 321;
    for (int k = 0; k < 321; ++k)
        c.firCoeffs[k] = float(std::sin(k / 9.0) / (k + 3));
    // OUT 2 gets a type of its own, a low pass when the row has none, and 257 coefficients of its
    // own, so a list taken from OUT 2 would not match.
    designed(out(3), qMax(before, 1));
    out(3).firCoeffCount = 257;
    for (int k = 0; k < 257; ++k)
        out(3).firCoeffs[k] = float(k) / 4096;
    // Rows with a before value show OUT 2 first, so the plot last computed OUT 2's filter.
    makePage(before >= 0 ? 3 : 2);
    page->init(2);
    if (!click.isEmpty())
        w<QPushButton>(qPrintable(click))->click();

    // Built after any click, so it follows the type in force when saving: the first 320 imported
    // coefficients, or a fresh design from the record's parameters.
    QVector<double> expected(FirDesign::MaxCoefficients);
    if (c.firType == 5) {
        expected = QVector<double>(c.firCoeffs, c.firCoeffs + 320);
    } else {
        DFirDrawView fresh;
        fresh.setParams(c.firFreq1, c.firFreq2, c.firWindow, c.firType - 1, c.firAtten, c.firTaps);
        expected.resize(fresh.getFirData(expected.data(), c.firTaps));
    }
    // Every row lists 320 values, as many as the taps, whether designed or imported.
    QCOMPARE(expected.size(), 320);
    answers << QStringLiteral("data/s");
    w<QPushButton>("toolButton_Save")->click();
    QCOMPARE(boxes.last().text, QStringLiteral("Data saved！"));
    // The .fir file equals what firParamRecord(0, 2) gives for OUT 1.
    QCOMPARE(readFile("data/s.fir"), AllData::firParamRecord(0, 2));
    const QByteArray list = readFile("data/s.csv");
    QCOMPARE(readFile("data/s.txt"), list);
    QCOMPARE(list, FirFiles::formatList(expected.constData(), expected.size()));
    QCOMPARE(sent->count(), 0);
}

void TestFirPage::recallRefuses_data()
{
    QTest::addColumn<QByteArray>("file");
    // The same good record as in the file tests; each row breaks one field or the length.
    const QByteArray good = QByteArray::fromHex("830180070064 07D050");
    auto with = [&](int at, const char *hex) {
        QByteArray r = good;
        const QByteArray b = QByteArray::fromHex(hex);
        r.replace(at, b.size(), b);
        return r;
    };
    QTest::newRow("0 bytes") << QByteArray();
    QTest::newRow("8 bytes") << good.left(8);
    QTest::newRow("10 bytes") << good + '\x50';
    QTest::newRow("type 6") << with(0, "06");
    QTest::newRow("taps 300") << with(1, "012C");
    QTest::newRow("taps 0") << with(1, "0000");
    QTest::newRow("window 8") << with(3, "08");
    QTest::newRow("lower edge 19") << with(4, "0013");
    QTest::newRow("upper edge 20001") << with(6, "4E21");
    QTest::newRow("attenuation 20") << with(8, "14");
    QTest::newRow("attenuation 101") << with(8, "65");
    // This row writes no file, so the dialog names one that does not exist.
    QTest::newRow("no file") << QByteArray("(missing)");
}

void TestFirPage::recallRefuses()
{
    QFETCH(QByteArray, file);
    designed(out(3), 2);
    const QByteArray before = recordBytes(out(3));
    if (file != "(missing)")
        writeFile(QStringLiteral("data/x.fir"), file);
    makePage(3);
    {
        AllData::Lock lock;
        // Set after loading, so any write by the refused recall would show.
        AllData::firParamBytes = "kept";
    }
    const QVector<double> curve = curveCoefficients();
    answers << QStringLiteral("data/x.fir");
    w<QPushButton>("toolButton_Load")->click();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, QStringLiteral("Data Error!"));
    QCOMPARE(recordBytes(out(3)), before);
    QCOMPARE(sent->count(), 0);
    QCOMPARE(AllData::firParamBytes, QByteArray("kept"));
    QCOMPARE(curveCoefficients(), curve);

    // Cancelled: not even a box.
    w<QPushButton>("toolButton_Load")->click();
    QCOMPARE(boxes.size(), 1);
    // The second dialog had no queued answer, so it was cancelled.
    QCOMPARE(dialogs.size(), 2);
}

void TestFirPage::openImports_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("taps");   // afterwards
    QTest::newRow("256 lines") << 256 << 256;
    QTest::newRow("512 lines") << 512 << 512;
    // Not a taps value: the taps stay as they were.
    QTest::newRow("300 lines") << 300 << 288;
}

void TestFirPage::openImports()
{
    QFETCH(int, lineCount);
    QFETCH(int, taps);
    // OUT 2 as a high pass with 288 taps, which the import may replace.
    designed(out(3), 2);
    out(3).firTaps = 288;
    const QByteArray content = lines(lineCount);
    writeFile(QStringLiteral("data/h.csv"), content);
    QVector<double> values;
    QVERIFY(FirFiles::parseList(content, values));
    // The LF after the last line adds an empty last field, so n is one more than the lines.
    const int n = lineCount + 1;
    QCOMPARE(values.size(), n);
    {
        AllData::Lock lock;
        // OUT 1's buffer, which an import on OUT 2 must not touch.
        AllData::customFirBytes[0] = "OUT 1's";
    }
    makePage(3);
    answers << QStringLiteral("data/h.csv");
    w<QPushButton>("Btn_FirExt")->click();

    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs.first().kind, FileDialog::Kind::Open);
    QCOMPARE(dialogs.first().caption, QStringLiteral("Open Data"));
    QCOMPARE(dialogs.first().dir, QStringLiteral("data"));
    QCOMPARE(dialogs.first().filter, QStringLiteral("Lumen Files(*.csv *.txt)"));
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, QStringLiteral("Fir import successful!"));
    const ChannelRecord &c = out(3);
    QCOMPARE(int(c.firType), 5);
    // The count includes the empty last field.
    QCOMPARE(int(c.firCoeffCount), n);
    QCOMPARE(int(c.firTaps), taps);
    QCOMPARE(w<QComboBox>("comboBox_Taps")->currentText(), QString::number(taps));
    QCOMPARE(int(c.firCoeffPresent), 0);
    for (int k = 0; k < n; ++k) {
        QCOMPARE(c.firCoeffs[k], float(values.at(k)));
        QCOMPARE(AllData::firImportBuffer[1][k], values.at(k));
    }
    // Index 1 of the per-output arrays is OUT 2's, index 0 OUT 1's.
    QCOMPARE(AllData::firChannelCoeffCount[1], n);
    QCOMPARE(selectedType(), 5);
    QCOMPARE(curveCoefficients(), values);
    QVERIFY(!flat());
    AllData::Lock lock;
    // The bytes carry only the lineCount values read, four each, without the empty last field.
    QCOMPARE(AllData::customFirBytes[1], FirFiles::coefficientBytes(values.constData(), lineCount));
    QCOMPARE(AllData::customFirBytes[1].size(), 4 * lineCount);
    QCOMPARE(AllData::firCoeffBytes, AllData::customFirBytes[1]);
    QCOMPARE(AllData::customFirBytes[0], QByteArray("OUT 1's"));
    // Importing sends nothing; only Store does.
    QCOMPARE(sent->count(), 0);
}

void TestFirPage::openRefusedChangesNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("box");
    // Cancelled writes no file and queues no answer.
    QTest::newRow("cancelled") << QByteArray() << false;
    QTest::newRow("256 lines without the last LF") << lines(256).chopped(1) << true;
    QTest::newRow("513 lines") << lines(513) << true;
    QTest::newRow("a header line") << "h\n" + lines(300) << true;
    QTest::newRow("inf") << lines(100) + "inf\n" + lines(200) << true;
    QTest::newRow("1e39") << lines(100) + "1e39\n" + lines(200) << true;
    QTest::newRow("CR line ends") << lines(300).replace('\n', '\r') << true;
    // Read as the numbers before the commas they would upload a silent filter.
    QTest::newRow("decimal commas") << lines(300).replace('.', ',') << true;
    QTest::newRow("one decimal comma") << lines(100) + "-0,25e-3\n" + lines(200) << true;
    // Over the size limit readList applies, though the text itself would parse.
    QTest::newRow("over 4 MiB") << lines(300) + QByteArray(int(FirFiles::MaxListBytes), ' ') << true;
    QTest::newRow("no file") << QByteArray("(missing)") << true;
}

// A refused or cancelled import leaves even the type as it was.
void TestFirPage::openRefusedChangesNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, box);
    designed(out(2), 4);
    const QByteArray before = recordBytes(out(2));
    // The missing row leaves data/l.txt unwritten.
    if (box && content != "(missing)")
        writeFile(QStringLiteral("data/l.txt"), content);
    makePage(2);
    const QVector<double> curve = curveCoefficients();
    if (box)
        answers << QStringLiteral("data/l.txt");
    w<QPushButton>("Btn_FirExt")->click();
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(boxes.size(), box ? 1 : 0);
    if (box)
        QCOMPARE(boxes.first().text, QStringLiteral("Data Error!"));
    QCOMPARE(recordBytes(out(2)), before);
    QCOMPARE(selectedType(), 4);
    QCOMPARE(curveCoefficients(), curve);
    // The design controls stay enabled, as for the band stop that was loaded.
    QVERIFY(w<QComboBox>("comboBox_Taps")->isEnabled());
    AllData::Lock lock;
    QVERIFY(AllData::customFirBytes[0].isEmpty());
    QVERIFY(AllData::firCoeffBytes.isEmpty());
    // Nothing reached OUT 1's shared buffers or its coefficient count.
    QCOMPARE(AllData::firChannelCoeffCount[0], 0);
    QCOMPARE(sent->count(), 0);
}

void TestFirPage::openWithDeviceOffDrawsFlat()
{
    out(2).firDeviceOff = 1;
    writeFile(QStringLiteral("data/h.csv"), lines(256));
    makePage(2);
    answers << QStringLiteral("data/h.csv");
    w<QPushButton>("Btn_FirExt")->click();
    QCOMPARE(int(out(2).firType), 5);
    // The import is kept, 256 lines and the empty field, but with the FIR off the curve draws
    // flat.
    QCOMPARE(curveCoefficients().size(), 257);
    QVERIFY(flat());
}

// With type 5 the edits keep their values for a later design, the plot keeps
// the import.
void TestFirPage::editsUnderAnImportKeepItsCurve()
{
    writeFile(QStringLiteral("data/h.csv"), lines(288));
    makePage(2);
    answers << QStringLiteral("data/h.csv");
    w<QPushButton>("Btn_FirExt")->click();
    const QVector<double> imported = curveCoefficients();
    // 289 coefficients: 288 lines and the empty last field.
    QCOMPARE(imported.size(), 289);
    w<QSlider>("Slider_FLR_Freq_R")->setValue(4321);
    w<QComboBox>("comboBox_Taps")->setCurrentIndex(8);
    w<QComboBox>("comboBox_Window_Type")->setCurrentIndex(7);
    auto *atten = w<QLineEdit>("lineEdit_Atten");
    atten->clear();
    QTest::keyClicks(atten, QStringLiteral("60"));
    QTest::keyClick(atten, Qt::Key_Return);
    // Entry 2 of the floor combo is -72.
    w<QComboBox>("comboBox_Att")->setCurrentIndex(2);
    QCOMPARE(int(out(2).firFreq2), 4321);
    QCOMPARE(int(out(2).firTaps), 512);
    QCOMPARE(int(out(2).firWindow), 7);
    QCOMPARE(int(out(2).firAtten), 60);
    QCOMPARE(int(out(2).firPlotFloor), -72);
    QCOMPARE(curveCoefficients(), imported);
    // A design type takes them up.
    w<QPushButton>("Btn_FirL")->click();
    // The low pass uses the 512 taps set while the import was shown.
    QCOMPARE(curveCoefficients().size(), 513);
    QCOMPARE(sent->count(), 0);
}

void TestFirPage::loadedCoefficientCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("shown");   // 0: flat
    // 257 and 600 show as stored, counts above 600 show only 600 coefficients, and counts of 0 or
    // below draw flat.
    QTest::newRow("257") << 257 << 257;
    QTest::newRow("600") << 600 << 600;
    QTest::newRow("700: the 600 held") << 700 << 600;
    QTest::newRow("32767") << 32767 << 600;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("-5") << -5 << 0;
}

void TestFirPage::loadedCoefficientCount()
{
    QFETCH(int, count);
    QFETCH(int, shown);
    designed(out(3), 5);
    out(3).firCoeffCount = qint16(count);
    // Every stored entry gets a value, so whatever count the page reads it finds numbers, and the
    // last one shown can be checked.
    for (int k = 0; k < DeviceLimits::FirCoeffs; ++k)
        out(3).firCoeffs[k] = (k % 5 - 2) / 64.0f;
    makePage(3);
    QCOMPARE(flat(), shown == 0);
    if (shown) {
        const QVector<double> h = curveCoefficients();
        QCOMPARE(h.size(), shown);
        // The last coefficient shown is the stored one at shown - 1.
        QCOMPARE(h.last(), double(out(3).firCoeffs[shown - 1]));
    }
}

void TestFirPage::texts_data()
{
    QTest::addColumn<QString>("qm");
    QTest::addColumn<QStringList>("texts");
    // The type buttons, Store, Recall, Save as..., the captions, Back.
    QTest::newRow("Chinese") << ":/translations/ch.qm"
                             << QStringList{"直通", "低通", "高通", "带通", "带阻", "打开", "写入DSP", "调用",
                                            "储存", "起始频率", "截止频率", "阶数", "带阻衰减[dB]", "最小dB",
                                            "类型", "频率(Hz)", "频率(Hz)", "返回"};
    QTest::newRow("English") << ":/translations/en.qm"
                             << QStringList{"Fir Bypass", "Low Pass", "High Pass", "Band Pass", "Band Stop",
                                            "Open", "Store", "Recall", "Save as...", "L_Fre", "R_Fre", "Taps",
                                            "Att[dB]", "Min. dB", "Type", "Fre(Hz)", "Fre(Hz)", "Back"};
}

void TestFirPage::texts()
{
    QFETCH(QString, qm);
    QFETCH(QStringList, texts);
    QTranslator translator;
    QVERIFY(translator.load(qm));
    makePage(2);
    // The translator is installed only around translateUI, so the texts checked are the ones that
    // call sets.
    QCoreApplication::installTranslator(&translator);
    page->translateUI();
    QCoreApplication::removeTranslator(&translator);
    // Widget names in the same order as each row's texts.
    const char *names[] = {"Btn_Firpass", "Btn_FirL", "Btn_FirH", "Btn_FirB", "Btn_FirBS", "Btn_FirExt",
                           "CinDSP", "toolButton_Load", "toolButton_Save", "Label_FLR_Freq_L", "Label_FLR_Freq_R",
                           "label_5", "label_6", "label_7", "label_8", "FLR_Freq_L_Fre", "FLR_Freq_R_Fre", "PEQBtn"};
    QStringList shown;
    for (const char *name : names) {
        QWidget *widget = w<QWidget>(name);
        // Labels are read as labels, every other widget as a push button.
        shown << (qobject_cast<QLabel *>(widget) ? qobject_cast<QLabel *>(widget)->text()
                                                 : qobject_cast<QPushButton *>(widget)->text());
    }
    QCOMPARE(shown, texts);
    // These two keep the same text in both languages.
    QCOMPARE(w<QPushButton>("FIRBtn")->text(), QStringLiteral("FIR"));
    QCOMPARE(w<QPushButton>("FIRBpyass")->text(), QStringLiteral("Bypass"));
}

QTEST_MAIN(TestFirPage)
#include "tst_firpage.moc"
