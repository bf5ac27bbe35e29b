/*
 * Qt Test cases for the noise gate (NoiseData) and compressor (CompressorData) panels, driven
 * through the panels' named child controls. Each case starts from channels prepared in the shared
 * AllData::deviceTable at one fixed slot. It builds a panel, operates a spin box, slider or
 * switch, and checks three things together: the sigDataChange messages caught by QSignalSpy, the
 * record field written in the table, and what the partner control then shows. Data-driven cases
 * pair a _data table with a body that fetches its columns, and field, shown and operate let one
 * body serve every control kind. init and cleanup reset the slot and a TempWorkDir around each
 * row, so rows do not see each other's edits.
 */
#include <QtTest>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTranslator>
#include <QWheelEvent>

#include <functional>
#include <memory>

#include "alldata.h"
#include "compressordata.h"
#include "imagecompare.h"
#include "noisedata.h"
#include "switchbutton.h"
#include "testsupport.h"

namespace {
// Device index used throughout: init makes it AllData::currentDevice, messages must carry it as
// devIndex, and cleanup resets only this entry of deviceTable.
constexpr int Slot = 3;

// The record fields the panels write, by name, for the tables below.
int field(const ChannelRecord &c, const QByteArray &name)
{
    // Each field is read widened to int, so the gate's and compressor's fields compare alike
    // against the tables' int columns.
    if (name == "gateThreshold") return c.gateThreshold;
    if (name == "gateAttack") return c.gateAttack;
    if (name == "gateRelease") return c.gateRelease;
    if (name == "gateOn") return c.gateOn;
    if (name == "compThreshold") return c.compThreshold;
    if (name == "compRatio") return c.compRatio;
    if (name == "compAttack") return c.compAttack;
    if (name == "compRelease") return c.compRelease;
    if (name == "compOn") return c.compOn;
    // qFatal aborts the whole run rather than failing one row, so a misspelt field name in a table
    // shows at once.
    qFatal("no field %s", name.constData());
    // qFatal does not return; this only gives the function a value on every path.
    return 0;
}

// A value a control shows: spin boxes and sliders by value, the switch 0/1.
double shown(QWidget *w)
{
    // The casts are tried in turn and each yields null for other classes, so a widget of any other
    // kind ends at qFatal.
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(w))
        return spin->value();
    // The slider's int is widened to double, so callers compare sliders and spin boxes against the
    // same double columns.
    if (auto *slider = qobject_cast<QSlider *>(w))
        return slider->value();
    if (auto *sw = qobject_cast<SwitchButton *>(w))
        return sw->isChecked() ? 1 : 0;
    qFatal("no control %s", qPrintable(w->objectName()));
    return 0;
}

// What a user does to a control: a spin box or slider takes the value, the
// switch is pressed (value ignored).
void operate(QWidget *w, double value)
{
    // setValue emits valueChanged when the value differs, which the panels treat as an edit; that
    // is why prepareChannel picks mid-range values.
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(w))
        spin->setValue(value);
    else if (auto *slider = qobject_cast<QSlider *>(w))
        slider->setValue(int(value));
    else
        QTest::mouseClick(w, Qt::LeftButton);
}

// Every test starts from a loaded channel whose switch is on and whose values
// lie in the middle of their ranges, so that each edit changes something.
void prepareChannel(int ch)
{
    // The record is reset to its defaults first, so fields not set below never carry over an
    // earlier test's edits.
    ChannelRecord &c = AllData::deviceTable[Slot].channels[ch];
    c = ChannelRecord();
    // By the tables' mappings (gate dB = code − 135, compressor dB = code − 90), codes 50 and 60
    // show as −85 dB and −30 dB.
    c.gateThreshold = 50;
    c.gateAttack = 20;
    c.gateRelease = 30;
    // Both switches start on, so the value controls start enabled and a switch press in a row
    // turns the value off.
    c.gateOn = 1;
    c.compThreshold = 60;
    c.compRatio = 4;
    c.compAttack = 40;
    c.compRelease = 50;
    c.compOn = 1;
}

// Any name other than "gate" builds a compressor. init(ch) loads the channel here, before callers
// attach spies, so signals from the load are never counted.
std::unique_ptr<QWidget> makePanel(const QString &panel, int ch)
{
    if (panel == QLatin1String("gate")) {
        auto *gate = new NoiseData;
        gate->init(ch);
        return std::unique_ptr<QWidget>(gate);
    }
    auto *comp = new CompressorData;
    comp->init(ch);
    return std::unique_ptr<QWidget>(comp);
}

// Runs f whenever the panel emits sigDataChange (at that moment).
void onSent(QWidget *panel, const std::function<void()> &f)
{
    // Same thread, so the connection is direct: f runs inside the emit and can read the record at
    // the exact moment of sending. Any panel that is not a NoiseData is taken as a compressor.
    if (auto *gate = qobject_cast<NoiseData *>(panel))
        QObject::connect(gate, &NoiseData::sigDataChange, panel, f);
    else
        QObject::connect(qobject_cast<CompressorData *>(panel), &CompressorData::sigDataChange, panel, f);
}

// findChild searches all descendants by objectName; a wrong name in a table aborts here instead of
// dereferencing null later.
QWidget *child(QWidget *panel, const QString &name)
{
    auto *w = panel->findChild<QWidget *>(name);
    if (!w)
        qFatal("no child %s", qPrintable(name));
    return w;
}

// Value controls that follow the gate switch; the switch itself is left out because it stays
// enabled in both states.
const QStringList gateValueControls = {"doubleSpinBox_TH",    "doubleSpinBox_Att",    "doubleSpinBox_Release",
                                       "horizontalSlider_TH", "horizontalSlider_Att", "horizontalSlider_Release"};
// Compressor counterpart; its release controls are named _Res, where the gate's are _Release.
const QStringList compValueControls = {"doubleSpinBox_TH",    "doubleSpinBox_Ratio",    "doubleSpinBox_Att",
                                       "doubleSpinBox_Res",   "horizontalSlider_TH",    "horizontalSlider_Ratio",
                                       "horizontalSlider_Att", "horizontalSlider_Res"};
} // namespace

// The gate and compressor panels: one message per user change, the record
// written first, the partner control following silently, loading silent.
class TestDynamics : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase runs once; init and cleanup run around every row of every case.
    void initTestCase();
    void init();
    void cleanup();

    // Each *_data slot fills the table for the slot of the same name, and QtTest runs that body
    // once per row.
    void editSendsOneMessage_data();
    void editSendsOneMessage();
    void loadingSendsNothing_data();
    void loadingSendsNothing();
    void switchEnablesTheValues_data();
    void switchEnablesTheValues();
    void compressorEditsOutOneBeforeAnyLoad();
    void typedTextIsClamped_data();
    void typedTextIsClamped();
    void typedNumberIsSentOnceFinished_data();
    void typedNumberIsSentOnceFinished();
    void everyStepIsSent_data();
    void everyStepIsSent();
    void forms_data();
    void forms();
    void captions_data();
    void captions();

private:
    // Recreated in init and released in cleanup, so each row gets its own.
    std::unique_ptr<TempWorkDir> work;
};

void TestDynamics::initTestCase()
{
    // QSignalSpy can store only arguments of registered metatypes; without this, spies on
    // sigDataChange(QString, MessageCtl) could not record the message.
    qRegisterMetaType<MessageCtl>("MessageCtl");
}

void TestDynamics::init()
{
    // Resetting the pointer destroys the previous TempWorkDir, if any, before the new one takes
    // its place.
    work.reset(new TempWorkDir);
    // The panels are expected to read and write the device at currentDevice, while the tests read
    // back deviceTable[Slot]; the two must agree.
    AllData::currentDevice = Slot;
    // In these tests channels 0–1 are the gate inputs and 2–3 the compressor outputs; all four are
    // prepared.
    for (int ch = 0; ch < 4; ++ch)
        prepareChannel(ch);
}

void TestDynamics::cleanup()
{
    // The whole slot goes back to a default DeviceRecord, so the next init prepares channels from
    // a known base.
    AllData::deviceTable[Slot] = DeviceRecord();
    work.reset();
}

// Each row gives a panel and channel, the control operated and the value given, the expected tag,
// CTL and refer, the record field and the code it must hold, and the partner control with what it
// must then show.
void TestDynamics::editSendsOneMessage_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("control");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("ctl");
    QTest::addColumn<int>("refer");
    QTest::addColumn<QByteArray>("recordField");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<double>("partnerShows");

    // These tags are compared verbatim with the message's first argument.
    const QString gate = QStringLiteral("SEND_UI_NOSIE");
    const QString comp = QStringLiteral("SEND_UI_COMP");
    // newRow returns a reference; the lambda returns its address so rows read as "*row(...) <<
    // ...". Worked gate example: −100 dB stores 35 (−100 + 135) and moves the threshold slider to
    // 35; slider 0 shows −135 dB and 105 shows −30 dB. On the compressor, −20 dB stores 70 (−20 +
    // 90) and slider 105 shows 15 dB. Attack, release and ratio codes equal the shown value.
    // Switch rows start from the prepared 1, and the click stores 0 with the switch as its own
    // partner.
    auto row = [](const char *name) { return &QTest::newRow(name); };
    // Noise gate of IN A / IN B: CTL 42 with refer 1, 2, 4; the switch CTL 41 refer 0.
    *row("gate threshold spin -100 dB") << "gate" << 0 << "doubleSpinBox_TH" << -100.0 << gate << int(Ctl::Gate)
                                        << int(GateKind::Threshold) << QByteArray("gateThreshold") << 35
                                        << "horizontalSlider_TH" << 35.0;
    *row("gate threshold slider 0") << "gate" << 1 << "horizontalSlider_TH" << 0.0 << gate << int(Ctl::Gate)
                                    << int(GateKind::Threshold) << QByteArray("gateThreshold") << 0
                                    << "doubleSpinBox_TH" << -135.0;
    *row("gate threshold slider 105") << "gate" << 0 << "horizontalSlider_TH" << 105.0 << gate << int(Ctl::Gate)
                                      << int(GateKind::Threshold) << QByteArray("gateThreshold") << 105
                                      << "doubleSpinBox_TH" << -30.0;
    *row("gate attack slider 255") << "gate" << 0 << "horizontalSlider_Att" << 255.0 << gate << int(Ctl::Gate)
                                   << int(GateKind::Attack) << QByteArray("gateAttack") << 255
                                   << "doubleSpinBox_Att" << 255.0;
    *row("gate attack spin 7") << "gate" << 1 << "doubleSpinBox_Att" << 7.0 << gate << int(Ctl::Gate)
                               << int(GateKind::Attack) << QByteArray("gateAttack") << 7 << "horizontalSlider_Att"
                               << 7.0;
    *row("gate release spin 10") << "gate" << 0 << "doubleSpinBox_Release" << 10.0 << gate << int(Ctl::Gate)
                                 << int(GateKind::Release) << QByteArray("gateRelease") << 10
                                 << "horizontalSlider_Release" << 10.0;
    *row("gate release slider 0") << "gate" << 1 << "horizontalSlider_Release" << 0.0 << gate << int(Ctl::Gate)
                                  << int(GateKind::Release) << QByteArray("gateRelease") << 0
                                  << "doubleSpinBox_Release" << 0.0;
    *row("gate switch off") << "gate" << 0 << "toolButton_SW" << 0.0 << gate << int(Ctl::GateSwitch)
                            << int(GateKind::Switch) << QByteArray("gateOn") << 0 << "toolButton_SW" << 0.0;
    // Compressor of OUT 1 / OUT 2: CTL 40 with refer 1..4; the switch CTL 39 refer 5.
    *row("comp threshold slider 0") << "comp" << 2 << "horizontalSlider_TH" << 0.0 << comp << int(Ctl::Compressor)
                                    << int(CompressorKind::Threshold) << QByteArray("compThreshold") << 0
                                    << "doubleSpinBox_TH" << -90.0;
    *row("comp threshold slider 105") << "comp" << 3 << "horizontalSlider_TH" << 105.0 << comp
                                      << int(Ctl::Compressor) << int(CompressorKind::Threshold)
                                      << QByteArray("compThreshold") << 105 << "doubleSpinBox_TH" << 15.0;
    *row("comp threshold spin -20 dB") << "comp" << 2 << "doubleSpinBox_TH" << -20.0 << comp
                                       << int(Ctl::Compressor) << int(CompressorKind::Threshold)
                                       << QByteArray("compThreshold") << 70 << "horizontalSlider_TH" << 70.0;
    *row("comp ratio spin 100") << "comp" << 2 << "doubleSpinBox_Ratio" << 100.0 << comp << int(Ctl::Compressor)
                                << int(CompressorKind::Ratio) << QByteArray("compRatio") << 100
                                << "horizontalSlider_Ratio" << 100.0;
    *row("comp ratio slider 0") << "comp" << 3 << "horizontalSlider_Ratio" << 0.0 << comp << int(Ctl::Compressor)
                                << int(CompressorKind::Ratio) << QByteArray("compRatio") << 0
                                << "doubleSpinBox_Ratio" << 0.0;
    *row("comp attack spin 9") << "comp" << 2 << "doubleSpinBox_Att" << 9.0 << comp << int(Ctl::Compressor)
                               << int(CompressorKind::Attack) << QByteArray("compAttack") << 9
                               << "horizontalSlider_Att" << 9.0;
    *row("comp attack slider 255") << "comp" << 2 << "horizontalSlider_Att" << 255.0 << comp
                                   << int(Ctl::Compressor) << int(CompressorKind::Attack) << QByteArray("compAttack")
                                   << 255 << "doubleSpinBox_Att" << 255.0;
    *row("comp release spin 200") << "comp" << 3 << "doubleSpinBox_Res" << 200.0 << comp << int(Ctl::Compressor)
                                  << int(CompressorKind::Release) << QByteArray("compRelease") << 200
                                  << "horizontalSlider_Res" << 200.0;
    *row("comp release slider 1") << "comp" << 2 << "horizontalSlider_Res" << 1.0 << comp << int(Ctl::Compressor)
                                  << int(CompressorKind::Release) << QByteArray("compRelease") << 1
                                  << "doubleSpinBox_Res" << 1.0;
    *row("comp switch off") << "comp" << 3 << "SwichSW" << 0.0 << comp << int(Ctl::CompressorSwitch)
                            << int(CompressorKind::Switch) << QByteArray("compOn") << 0 << "SwichSW" << 0.0;
}

// One user edit must give exactly one message, with the record already written and the partner
// control in step.
void TestDynamics::editSendsOneMessage()
{
    QFETCH(QString, panel);
    QFETCH(int, channel);
    QFETCH(QString, control);
    QFETCH(double, value);
    QFETCH(QString, tag);
    QFETCH(int, ctl);
    QFETCH(int, refer);
    QFETCH(QByteArray, recordField);
    QFETCH(int, stored);
    QFETCH(QString, partner);
    QFETCH(double, partnerShows);

    // The panel is already loaded from the prepared channel here, so only the edit below can fire
    // the spies.
    std::unique_ptr<QWidget> w = makePanel(panel, channel);
    // The string-based SIGNAL form works for both panel classes without casting.
    QSignalSpy sent(w.get(), SIGNAL(sigDataChange(QString, MessageCtl)));
    // The record is written before the message leaves.
    int storedWhenSent = -1;
    // Stays −1 if nothing is sent; otherwise it holds the field's value at the moment of emission.
    onSent(w.get(), [&] { storedWhenSent = field(AllData::deviceTable[Slot].channels[channel], recordField); });

    // The side signal differs by panel: the gate's NoiseTHchange carries a float, the compressor's
    // Compchange carries nothing.
    std::unique_ptr<QSignalSpy> side;
    if (panel == QLatin1String("gate"))
        side.reset(new QSignalSpy(static_cast<NoiseData *>(w.get()), &NoiseData::NoiseTHchange));
    else
        side.reset(new QSignalSpy(static_cast<CompressorData *>(w.get()), &CompressorData::Compchange));

    // The control is named by the row; operate picks setValue or a click from its class.
    operate(child(w.get(), control), value);

    // A single count also proves the partner control's follow-up did not send a second message.
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(0).toString(), tag);
    const MessageCtl msg = sent.at(0).at(1).value<MessageCtl>();
    QCOMPARE(int(msg.CTL), ctl);
    QCOMPARE(msg.refer, refer);
    // chType comes from the channel through channelToTypeNum; chType_2 must be a default
    // TypeNumCH, with list, data and extra left empty or zero.
    QCOMPARE(msg.chType, channelToTypeNum(channel));
    QCOMPARE(msg.chType_2, TypeNumCH());
    QVERIFY(msg.chList.isEmpty());
    QVERIFY(msg.data.isEmpty());
    QCOMPARE(msg.devIndex, Slot);
    QCOMPARE(msg.extra, 0);
    // The final value must match the row, and it must already have been there when the message
    // left.
    QCOMPARE(field(AllData::deviceTable[Slot].channels[channel], recordField), stored);
    QCOMPARE(storedWhenSent, stored);
    // For example, gate slider 0 must leave the threshold spin box showing −135.
    QCOMPARE(shown(child(w.get(), partner)), partnerShows);
    // Compchange once per edit; NoiseTHchange with the new code, for the threshold only.
    if (panel == QLatin1String("comp")) {
        // Compchange fires for every compressor edit, the switch included.
        QCOMPARE(side->count(), 1);
    } else if (recordField == "gateThreshold") {
        // The gate signals only threshold edits, and it carries the stored code as a float: 35 for
        // −100 dB, not the dB value.
        QCOMPARE(side->count(), 1);
        QCOMPARE(side->at(0).at(0).toFloat(), float(stored));
    } else {
        // Gate attack, release and switch edits must not emit NoiseTHchange.
        QCOMPARE(side->count(), 0);
    }
}

// Each row gives a stored code for one field and what the spin box and slider must show after
// loading it.
void TestDynamics::loadingSendsNothing_data()
{
    // Worked clamping examples: gate threshold 110 shows −30 dB and slider 105 (the tops of both
    // ranges); compressor threshold 200 shows 15 dB and 105; ratio 150 shows 100.
    QTest::addColumn<QString>("panel");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QByteArray>("recordField");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("spin");
    QTest::addColumn<double>("spinShows");
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("sliderShows");

    // Codes beyond a control's range show clamped and stay in the record.
    QTest::newRow("gate threshold 110") << "gate" << 0 << QByteArray("gateThreshold") << 110 << "doubleSpinBox_TH"
                                        << -30.0 << "horizontalSlider_TH" << 105;
    // In-range codes show by the usual mapping: 35 → −100 dB, and on the compressor 70 → −20 dB.
    QTest::newRow("gate threshold 35") << "gate" << 1 << QByteArray("gateThreshold") << 35 << "doubleSpinBox_TH"
                                       << -100.0 << "horizontalSlider_TH" << 35;
    QTest::newRow("gate release 99") << "gate" << 0 << QByteArray("gateRelease") << 99 << "doubleSpinBox_Release"
                                     << 99.0 << "horizontalSlider_Release" << 99;
    QTest::newRow("comp threshold 200") << "comp" << 2 << QByteArray("compThreshold") << 200 << "doubleSpinBox_TH"
                                        << 15.0 << "horizontalSlider_TH" << 105;
    QTest::newRow("comp threshold 70") << "comp" << 3 << QByteArray("compThreshold") << 70 << "doubleSpinBox_TH"
                                       << -20.0 << "horizontalSlider_TH" << 70;
    QTest::newRow("comp ratio 150") << "comp" << 2 << QByteArray("compRatio") << 150 << "doubleSpinBox_Ratio"
                                    << 100.0 << "horizontalSlider_Ratio" << 100;
    QTest::newRow("comp attack 255") << "comp" << 3 << QByteArray("compAttack") << 255 << "doubleSpinBox_Att"
                                     << 255.0 << "horizontalSlider_Att" << 255;
}

// Loading a channel must send nothing, must show the record's values (clamped), and must leave the
// record untouched.
void TestDynamics::loadingSendsNothing()
{
    QFETCH(QString, panel);
    QFETCH(int, channel);
    QFETCH(QByteArray, recordField);
    QFETCH(int, stored);
    QFETCH(QString, spin);
    QFETCH(double, spinShows);
    QFETCH(QString, slider);
    QFETCH(int, sliderShows);

    // Only the row's field is overridden, cast to the width of its field; the other fields keep
    // the prepared values.
    ChannelRecord &c = AllData::deviceTable[Slot].channels[channel];
    if (recordField == "gateThreshold") c.gateThreshold = quint8(stored);
    if (recordField == "gateRelease") c.gateRelease = quint8(stored);
    if (recordField == "compThreshold") c.compThreshold = qint16(stored);
    if (recordField == "compRatio") c.compRatio = qint16(stored);
    if (recordField == "compAttack") c.compAttack = qint16(stored);
    // Snapshot taken before any load, to prove later that neither load wrote back, including the
    // out-of-range codes the controls clamp.
    const ChannelRecord before = c;

    // Built without init, so the spies below are attached before the first load.
    std::unique_ptr<QWidget> w(panel == QLatin1String("gate") ? static_cast<QWidget *>(new NoiseData)
                                                              : static_cast<QWidget *>(new CompressorData));
    // Another channel first, so that the load under test changes every control.
    prepareChannel(panel == QLatin1String("gate") ? 1 - channel : 5 - channel);
    // A spy is attached to each kind of outgoing signal, for the gate or the compressor as the row
    // says.
    QSignalSpy sent(w.get(), SIGNAL(sigDataChange(QString, MessageCtl)));
    QSignalSpy side(w.get(), panel == QLatin1String("gate") ? SIGNAL(NoiseTHchange(float)) : SIGNAL(Compchange()));
    // Two loads under the spies: the partner channel, then the tested one, whose values the
    // controls end up showing.
    if (auto *gate = qobject_cast<NoiseData *>(w.get())) {
        gate->init(1 - channel);
        gate->init(channel);
    } else {
        auto *comp = qobject_cast<CompressorData *>(w.get());
        comp->init(5 - channel);
        comp->init(channel);
    }
    // Neither the loads nor the controls they moved may emit anything.
    QCOMPARE(sent.count(), 0);
    QCOMPARE(side.count(), 0);
    QCOMPARE(shown(child(w.get(), spin)), spinShows);
    // shown returns double; the slider column is int.
    QCOMPARE(int(shown(child(w.get(), slider))), sliderShows);
    // Field by field: the padding between fields is not part of the record.
    QCOMPARE(channelDiff(c, before), QString());
}

// Each row gives the stored switch value and whether it must load as on.
void TestDynamics::switchEnablesTheValues_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("storedSwitch");
    QTest::addColumn<bool>("on");

    // Only a stored 1 counts as on.
    QTest::newRow("gate 1") << "gate" << 0 << 1 << true;
    QTest::newRow("gate 0") << "gate" << 1 << 0 << false;
    // A stored 2 must show as off, like 0.
    QTest::newRow("gate 2") << "gate" << 0 << 2 << false;
    QTest::newRow("comp 1") << "comp" << 2 << 1 << true;
    QTest::newRow("comp 0") << "comp" << 3 << 0 << false;
    QTest::newRow("comp 2") << "comp" << 2 << 2 << false;
    // The −1 row is only on the compressor, whose switch field takes a qint16 cast; the gate's
    // takes quint8.
    QTest::newRow("comp -1") << "comp" << 3 << -1 << false;
}

// Loading shows the stored switch silently; a user press then sends it once
// and re-enables the values accordingly.
void TestDynamics::switchEnablesTheValues()
{
    QFETCH(QString, panel);
    QFETCH(int, channel);
    QFETCH(int, storedSwitch);
    QFETCH(bool, on);

    // Selects the field, control list and switch name for the rest of the body.
    const bool gate = panel == QLatin1String("gate");
    ChannelRecord &c = AllData::deviceTable[Slot].channels[channel];
    if (gate)
        c.gateOn = quint8(storedSwitch);
    else
        c.compOn = qint16(storedSwitch);
    // Bound by reference to the namespace-level lists, which outlive the test.
    const QStringList &values = gate ? gateValueControls : compValueControls;
    const QString switchName = gate ? QStringLiteral("toolButton_SW") : QStringLiteral("SwichSW");

    // From the opposite state, so that the load has to change the switch.
    ChannelRecord &other = AllData::deviceTable[Slot].channels[gate ? 1 - channel : 5 - channel];
    // The chained assignment sets both switch fields of the partner channel to the opposite of the
    // expected state.
    other.gateOn = other.compOn = on ? 0 : 1;
    // The panel loads the partner channel here and the tested channel below, so the switch and the
    // enabled states come from the second load.
    std::unique_ptr<QWidget> w = makePanel(panel, gate ? 1 - channel : 5 - channel);
    QSignalSpy sent(w.get(), SIGNAL(sigDataChange(QString, MessageCtl)));
    if (gate)
        static_cast<NoiseData *>(w.get())->init(channel);
    else
        static_cast<CompressorData *>(w.get())->init(channel);
    // The switch is named toolButton_SW on the gate and SwichSW on the compressor; qobject_cast
    // checks it really is a SwitchButton.
    auto *sw = qobject_cast<SwitchButton *>(child(w.get(), switchName));
    QCOMPARE(sw->isChecked(), on);
    // The switch itself stays enabled in both states; only the listed value controls follow it.
    QVERIFY(sw->isEnabled());
    for (const QString &name : values)
        QVERIFY2(child(w.get(), name)->isEnabled() == on, qPrintable(name));
    // Loading showed the switch without sending anything.
    QCOMPARE(sent.count(), 0);

    // The first press writes the toggled state as 0 or 1: from a stored 2 (shown off) it writes 1,
    // and from 1 it writes 0.
    QTest::mouseClick(sw, Qt::LeftButton);
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sw->isChecked(), !on);
    QCOMPARE(gate ? int(c.gateOn) : int(c.compOn), on ? 0 : 1);
    for (const QString &name : values)
        QVERIFY2(child(w.get(), name)->isEnabled() == !on, qPrintable(name));
    // The second press returns to the loaded state. Its message, at index 1, carries the switch
    // CTL and refer.
    QTest::mouseClick(sw, Qt::LeftButton);
    QCOMPARE(sent.count(), 2);
    QCOMPARE(gate ? int(c.gateOn) : int(c.compOn), on ? 1 : 0);
    const MessageCtl msg = sent.at(1).at(1).value<MessageCtl>();
    QCOMPARE(int(msg.CTL), gate ? int(Ctl::GateSwitch) : int(Ctl::CompressorSwitch));
    QCOMPARE(msg.refer, gate ? int(GateKind::Switch) : int(CompressorKind::Switch));
}

// Before its first load the compressor panel edits OUT 1, and the noise gate IN A.
void TestDynamics::compressorEditsOutOneBeforeAnyLoad()
{
    // No init is called: the panel edits whatever channel it starts with. Channel 2 was already
    // prepared with compOn 1, so chType, not the record, is what pins the channel here.
    CompressorData comp;
    QSignalSpy compSent(&comp, &CompressorData::sigDataChange);
    // The switch starts unchecked (see forms), so this click checks it and writes 1.
    QTest::mouseClick(comp.findChild<SwitchButton *>("SwichSW"), Qt::LeftButton);
    QCOMPARE(compSent.count(), 1);
    QCOMPARE(compSent.at(0).at(1).value<MessageCtl>().chType, channelToTypeNum(2));
    QCOMPARE(int(AllData::deviceTable[Slot].channels[2].compOn), 1);

    // The same check for the gate panel, through its attack slider.
    NoiseData gate;
    QSignalSpy gateSent(&gate, &NoiseData::sigDataChange);
    // setValue acts as a user move; 3 differs from the prepared 20, so the record check also shows
    // that channel 0 was written.
    gate.findChild<QSlider *>("horizontalSlider_Att")->setValue(3);
    QCOMPARE(gateSent.count(), 1);
    QCOMPARE(gateSent.at(0).at(1).value<MessageCtl>().chType, channelToTypeNum(0));
    QCOMPARE(int(AllData::deviceTable[Slot].channels[0].gateAttack), 3);
}

// Each row gives a spin box, the text typed over its selected contents and committed with Return,
// what the box then shows, and the code stored.
void TestDynamics::typedTextIsClamped_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("spin");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("shows");
    QTest::addColumn<QByteArray>("recordField");
    QTest::addColumn<int>("stored");

    // A keystroke that would leave the range is refused; the rest is taken.
    QTest::newRow("comp ratio 100") << "comp" << "doubleSpinBox_Ratio" << "100" << 100.0 << QByteArray("compRatio")
                                    << 100;
    // Worked example: "1" and "10" are taken, the third "1" would make 101 > 100 and is refused,
    // leaving 10.
    QTest::newRow("comp ratio 101") << "comp" << "doubleSpinBox_Ratio" << "101" << 10.0 << QByteArray("compRatio")
                                    << 10;
    QTest::newRow("comp attack 300") << "comp" << "doubleSpinBox_Att" << "300" << 30.0 << QByteArray("compAttack")
                                     << 30;
    // Compressor threshold: "1" gives 1 dB (code 91); "6" would make 16 > 15 and is refused. For
    // "-91", "-9" gives −9 dB, code 81.
    QTest::newRow("comp threshold 16") << "comp" << "doubleSpinBox_TH" << "16" << 1.0 << QByteArray("compThreshold")
                                       << 91;
    QTest::newRow("comp threshold -91") << "comp" << "doubleSpinBox_TH" << "-91" << -9.0
                                        << QByteArray("compThreshold") << 81;
    // Below -30 dB every prefix of a gate threshold is incomplete: nothing is
    // taken until the text is a whole value in range.
    QTest::newRow("gate threshold -136") << "gate" << "doubleSpinBox_TH" << "-136" << -85.0
                                         << QByteArray("gateThreshold") << 50;
    QTest::newRow("gate threshold -120") << "gate" << "doubleSpinBox_TH" << "-120" << -120.0
                                         << QByteArray("gateThreshold") << 15;
    // "256" stops at "25", because 256 > 255.
    QTest::newRow("gate release 256") << "gate" << "doubleSpinBox_Release" << "256" << 25.0
                                      << QByteArray("gateRelease") << 25;
    // With 0 decimals the fraction is not taken, so 12.7 leaves 12.
    QTest::newRow("gate attack 12.7") << "gate" << "doubleSpinBox_Att" << "12.7" << 12.0 << QByteArray("gateAttack")
                                      << 12;
}

// The gate panel uses channel 0 and the compressor channel 2 for these rows.
void TestDynamics::typedTextIsClamped()
{
    QFETCH(QString, panel);
    QFETCH(QString, spin);
    QFETCH(QString, typed);
    QFETCH(double, shows);
    QFETCH(QByteArray, recordField);
    QFETCH(int, stored);

    const int channel = panel == QLatin1String("gate") ? 0 : 2;
    std::unique_ptr<QWidget> w = makePanel(panel, channel);
    auto *box = qobject_cast<QDoubleSpinBox *>(child(w.get(), spin));
    // Selecting all first makes the typed text replace the shown value instead of adding to it.
    box->findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(box, typed);
    // Return commits whatever the validator accepted.
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->value(), shows);
    QCOMPARE(field(AllData::deviceTable[Slot].channels[channel], recordField), stored);
}

// byReturn picks how the edit is finished: true presses Return, false moves focus to another box.
void TestDynamics::typedNumberIsSentOnceFinished_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("spin");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byReturn");
    QTest::addColumn<int>("refer");
    QTest::addColumn<QByteArray>("recordField");
    QTest::addColumn<int>("stored");

    // Each prefix ("2", "20"; "-", "-4") would be a value of its own.
    QTest::newRow("gate release 200, Return") << "gate" << "doubleSpinBox_Release" << "200" << true
                                              << int(GateKind::Release) << QByteArray("gateRelease") << 200;
    // Typed dB values go through the usual mapping: −40 dB stores 95 on the gate and 50 on the
    // compressor.
    QTest::newRow("gate threshold -40, Return") << "gate" << "doubleSpinBox_TH" << "-40" << true
                                                << int(GateKind::Threshold) << QByteArray("gateThreshold") << 95;
    QTest::newRow("gate attack 120, focus leaves") << "gate" << "doubleSpinBox_Att" << "120" << false
                                                   << int(GateKind::Attack) << QByteArray("gateAttack") << 120;
    QTest::newRow("comp threshold -40, Return") << "comp" << "doubleSpinBox_TH" << "-40" << true
                                                << int(CompressorKind::Threshold) << QByteArray("compThreshold")
                                                << 50;
    QTest::newRow("comp ratio 25, focus leaves") << "comp" << "doubleSpinBox_Ratio" << "25" << false
                                                 << int(CompressorKind::Ratio) << QByteArray("compRatio") << 25;
    QTest::newRow("comp attack 200, Return") << "comp" << "doubleSpinBox_Att" << "200" << true
                                             << int(CompressorKind::Attack) << QByteArray("compAttack") << 200;
    QTest::newRow("comp release 200, focus leaves") << "comp" << "doubleSpinBox_Res" << "200" << false
                                                    << int(CompressorKind::Release) << QByteArray("compRelease")
                                                    << 200;
}

// A number typed key by key reaches the record and the device once, when the
// edit is finished; never a part of it.
void TestDynamics::typedNumberIsSentOnceFinished()
{
    QFETCH(QString, panel);
    QFETCH(QString, spin);
    QFETCH(QString, typed);
    QFETCH(bool, byReturn);
    QFETCH(int, refer);
    QFETCH(QByteArray, recordField);
    QFETCH(int, stored);

    // Channels 1 and 3 here, so these rows also cover the second channel of each panel.
    const int channel = panel == QLatin1String("gate") ? 1 : 3;
    std::unique_ptr<QWidget> w = makePanel(panel, channel);
    // Focus, and focus-out commits, only work in an active window, so the panel is shown and
    // waited for.
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    auto *box = qobject_cast<QDoubleSpinBox *>(child(w.get(), spin));
    box->setFocus();
    // QTRY_VERIFY polls while events are processed, as focus changes arrive through the event
    // loop.
    QTRY_VERIFY(box->hasFocus());
    const ChannelRecord &record = AllData::deviceTable[Slot].channels[channel];
    // The field before typing is kept, so each keystroke can be checked not to touch it.
    const int before = field(record, recordField);
    // The spy is attached after show and focus, so it counts only what the typing causes.
    QSignalSpy sent(w.get(), SIGNAL(sigDataChange(QString, MessageCtl)));

    box->findChild<QLineEdit *>()->selectAll();
    // One key at a time, so the checks see every partial text, such as "2", "20" or "-".
    for (const QChar key : typed) {
        QTest::keyClicks(box, QString(key));
        QCOMPARE(sent.count(), 0);
        QCOMPARE(field(record, recordField), before);
    }
    if (byReturn) {
        QTest::keyClick(box, Qt::Key_Return);
    } else {
        // Focus goes to some other spin box, attack when the threshold box is being edited, to
        // commit by leaving.
        QWidget *other = child(w.get(), spin == QLatin1String("doubleSpinBox_TH") ? "doubleSpinBox_Att"
                                                                                   : "doubleSpinBox_TH");
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
    }

    // Finishing the edit sent exactly one message, for the right kind and channel.
    QCOMPARE(sent.count(), 1);
    const MessageCtl msg = sent.at(0).at(1).value<MessageCtl>();
    QCOMPARE(msg.refer, refer);
    QCOMPARE(msg.chType, channelToTypeNum(channel));
    QCOMPARE(field(record, recordField), stored);
    // Return again, or leaving once more, sends nothing new.
    QTest::keyClick(box, Qt::Key_Return);
    // The value is unchanged, so this second Return adds no message.
    QCOMPARE(sent.count(), 1);
}

// The stored column lists the expected code after each step, starting from prepareChannel's
// values.
void TestDynamics::everyStepIsSent_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("spin");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("recordField");
    QTest::addColumn<QList<int>>("stored");

    // From the prepared 50 (gate threshold -85 dB), 20, 30; 60 (comp -30 dB), 4, 40, 50.
    QTest::newRow("gate threshold, arrow up twice") << "gate" << "doubleSpinBox_TH" << "up" << QByteArray("gateThreshold")
                                                    << QList<int>{51, 52};
    // Down arrows lower the code one step each, for example gate release 30 → 29 → 28.
    QTest::newRow("gate release, arrow down twice") << "gate" << "doubleSpinBox_Release" << "down"
                                                    << QByteArray("gateRelease") << QList<int>{29, 28};
    QTest::newRow("gate attack, wheel up twice") << "gate" << "doubleSpinBox_Att" << "wheel"
                                                 << QByteArray("gateAttack") << QList<int>{21, 22};
    // The compressor ratio steps from the prepared 4 to 5 and 6.
    QTest::newRow("comp ratio, arrow up twice") << "comp" << "doubleSpinBox_Ratio" << "up" << QByteArray("compRatio")
                                                << QList<int>{5, 6};
    QTest::newRow("comp threshold, arrow down twice") << "comp" << "doubleSpinBox_TH" << "down"
                                                      << QByteArray("compThreshold") << QList<int>{59, 58};
    QTest::newRow("comp release, wheel up twice") << "comp" << "doubleSpinBox_Res" << "wheel"
                                                  << QByteArray("compRelease") << QList<int>{51, 52};
}

// Arrow keys and the wheel step the value: each step is a finished value and
// is sent at once.
void TestDynamics::everyStepIsSent()
{
    QFETCH(QString, panel);
    QFETCH(QString, spin);
    QFETCH(QString, how);
    QFETCH(QByteArray, recordField);
    QFETCH(QList<int>, stored);

    // The gate panel uses channel 0 and the compressor channel 2, as in the typed-text rows.
    const int channel = panel == QLatin1String("gate") ? 0 : 2;
    std::unique_ptr<QWidget> w = makePanel(panel, channel);
    auto *box = qobject_cast<QDoubleSpinBox *>(child(w.get(), spin));
    QSignalSpy sent(w.get(), SIGNAL(sigDataChange(QString, MessageCtl)));
    const ChannelRecord &record = AllData::deviceTable[Slot].channels[channel];
    // Each pass must add exactly one message and move the field to that step's code.
    for (int step = 0; step < stored.size(); ++step) {
        if (how == QLatin1String("wheel")) {
            const QPoint at = box->rect().center();
            // An angle delta of (0, 120) is one standard upward wheel notch, which steps the box
            // by one.
            QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            // sendEvent delivers the event at once, without needing a visible window.
            QApplication::sendEvent(box, &wheel);
        } else {
            // Up or Down as the row says; with keyboard tracking off, an arrow step still counts
            // as finished.
            QTest::keyClick(box, how == QLatin1String("up") ? Qt::Key_Up : Qt::Key_Down);
        }
        QCOMPARE(sent.count(), step + 1);
        QCOMPARE(field(record, recordField), stored.at(step));
    }
}

// Each row gives a control's name and class, its range, its value before any load, and its suffix.
void TestDynamics::forms_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("suffix");

    // The row name joins the panel and the control, such as "gate doubleSpinBox_TH". Switch rows
    // carry zeros, which the switch branch ignores.
    auto row = [](const char *panel, const char *name, const char *cls, double min, double max, double value,
                  const char *suffix) {
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(panel, name)))
            << panel << name << cls << min << max << value << suffix;
    };
    // The gate threshold box spans −135 to −30 dB, which matches slider codes 0 to 105 under dB =
    // code − 135.
    row("gate", "doubleSpinBox_TH", "QDoubleSpinBox", -135, -30, -100, "dB");
    row("gate", "horizontalSlider_TH", "QSlider", 0, 105, 0, "");
    row("gate", "doubleSpinBox_Att", "QDoubleSpinBox", 0, 255, 0, "ms");
    row("gate", "horizontalSlider_Att", "QSlider", 0, 255, 0, "");
    row("gate", "doubleSpinBox_Release", "QDoubleSpinBox", 0, 255, 0, "ms");
    row("gate", "horizontalSlider_Release", "QSlider", 0, 255, 0, "");
    row("gate", "toolButton_SW", "SwitchButton", 0, 0, 0, "");
    // The compressor threshold spans −90 to 15 dB, which matches codes 0 to 105 under dB = code −
    // 90.
    row("comp", "doubleSpinBox_TH", "QDoubleSpinBox", -90, 15, -90, "dB");
    row("comp", "horizontalSlider_TH", "QSlider", 0, 105, 0, "");
    // The toolkit's default 99.99 rounded by the 0 decimals.
    row("comp", "doubleSpinBox_Ratio", "QDoubleSpinBox", 0, 100, 0, "");
    row("comp", "horizontalSlider_Ratio", "QSlider", 0, 100, 0, "");
    row("comp", "doubleSpinBox_Att", "QDoubleSpinBox", 0, 255, 0, "ms");
    row("comp", "horizontalSlider_Att", "QSlider", 0, 255, 0, "");
    row("comp", "doubleSpinBox_Res", "QDoubleSpinBox", 0, 255, 0, "ms");
    row("comp", "horizontalSlider_Res", "QSlider", 0, 255, 0, "");
    row("comp", "SwichSW", "SwitchButton", 0, 0, 0, "");
}

// The names, classes, ranges and starting values the panels rely on, as the
// forms build them (before any load).
void TestDynamics::forms()
{
    QFETCH(QString, panel);
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, value);
    QFETCH(QString, suffix);

    // Built without init, so these are the form's own settings.
    std::unique_ptr<QWidget> w(panel == QLatin1String("gate") ? static_cast<QWidget *>(new NoiseData)
                                                              : static_cast<QWidget *>(new CompressorData));
    QCOMPARE(w->objectName(), panel == QLatin1String("gate") ? QStringLiteral("NoiseData")
                                                             : QStringLiteral("CompressorData"));
    // The panels' fixed sizes in pixels, as the forms build them.
    QCOMPARE(w->size(), panel == QLatin1String("gate") ? QSize(170, 234) : QSize(168, 238));
    QWidget *c = child(w.get(), name);
    // The exact class is compared, so the casts below pick the matching branch.
    QCOMPARE(QString::fromLatin1(c->metaObject()->className()), className);
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(c)) {
        // With 0 decimals, only whole values are shown and accepted.
        QCOMPARE(spin->decimals(), 0);
        QCOMPARE(spin->minimum(), minimum);
        QCOMPARE(spin->maximum(), maximum);
        QCOMPARE(spin->value(), value);
        QCOMPARE(spin->suffix(), suffix);
        QCOMPARE(spin->minimumHeight(), 20);
        // A typed number counts once it is finished, not per keystroke.
        QVERIFY(!spin->keyboardTracking());
    } else if (auto *slider = qobject_cast<QSlider *>(c)) {
        QCOMPARE(slider->orientation(), Qt::Horizontal);
        QCOMPARE(double(slider->minimum()), minimum);
        QCOMPARE(double(slider->maximum()), maximum);
        QCOMPARE(double(slider->value()), value);
        // A page step of 1 makes a click on the slider groove move one code.
        QCOMPARE(slider->pageStep(), 1);
        QCOMPARE(slider->minimumWidth(), 150);
        // With tracking on, dragging emits valueChanged at each position, and each one reaches the
        // panel as an edit.
        QVERIFY(slider->hasTracking());
    } else {
        auto *sw = qobject_cast<SwitchButton *>(c);
        // The switch starts unchecked before any load, which compressorEditsOutOneBeforeAnyLoad
        // relies on.
        QVERIFY(!sw->isChecked());
        QCOMPARE(sw->maximumSize(), QSize(75, 17));
        QCOMPARE(sw->minimumWidth(), 75);
    }
}

// The language column names the .qm file loaded from resources. The two lists hold the label texts
// right after construction and after translateUI.
void TestDynamics::captions_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("atConstruction");
    QTest::addColumn<QStringList>("translated");

    // Title, then the captions in form order; the title keeps the form's text
    // until the first translateUI.
    QTest::newRow("gate, Chinese") << "gate" << "ch"
                                   << QStringList{"噪声门", "阈值(dB)", "启动时间(ms)", "释放时间(ms)"}
                                   << QStringList{"噪声门", "阈值(dB)", "起始时间(ms)", "释放时间(ms)"};
    // The English texts change between construction and translateUI: the title, and the attack and
    // release captions.
    QTest::newRow("gate, English") << "gate" << "en"
                                   << QStringList{"Noise", "Level(dB)", "AttackTime(ms)", "ReleaseTime(ms)"}
                                   << QStringList{"Noise", "Level(dB)", "Attack(ms)", "Release Time(ms)"};
    QTest::newRow("comp, Chinese") << "comp" << "ch"
                                   << QStringList{"压限器", "阈值(dB)", "比率", "启动时间(ms)", "释放时间(ms)"}
                                   << QStringList{"压限器", "阈值(dB)", "比率", "起始时间(ms)", "释放时间(ms)"};
    QTest::newRow("comp, English") << "comp" << "en"
                                   << QStringList{"Compressord", "Level(dB)", "Ratio", "AttackTime(ms)",
                                                  "ReleaseTime(ms)"}
                                   << QStringList{"Compressor", "Level(dB)", "Ratio", "Attack(ms)", "Release(ms)"};
}

// With the translation installed before the panel is built (the form's texts
// follow it too), then the panel's own translateUI.
void TestDynamics::captions()
{
    QFETCH(QString, panel);
    QFETCH(QString, language);
    QFETCH(QStringList, atConstruction);
    QFETCH(QStringList, translated);

    // A local translator, removed again at the end so other cases run untranslated.
    QTranslator translator;
    // QVERIFY fails the row if the resource at ":/translations/<language>.qm" cannot be loaded.
    QVERIFY(translator.load(QStringLiteral(":/translations/%1.qm").arg(language)));
    // Installed before the panel is built, so the form's texts are translated as they are set.
    QCoreApplication::installTranslator(&translator);
    const bool gate = panel == QLatin1String("gate");
    std::unique_ptr<QWidget> w(gate ? static_cast<QWidget *>(new NoiseData)
                                    : static_cast<QWidget *>(new CompressorData));
    // The label names in form order, title first, matching the order of the table's lists.
    const QStringList names = gate ? QStringList{"label", "label_Noise_Gate_Threshold", "label_Noise_Gate_Attack",
                                                 "label_Noise_Gate_Release"}
                                   : QStringList{"label", "label_TH", "label_Ratio", "label_Att", "label_Res"};
    // Reads the current texts on each call, so the same lambda serves before and after
    // translateUI.
    auto texts = [&] {
        QStringList out;
        for (const QString &name : names)
            out << w->findChild<QLabel *>(name)->text();
        return out;
    };
    QCOMPARE(texts(), atConstruction);
    // The millisecond suffix follows the language, so it is 毫秒 for Chinese.
    const QString ms = language == QLatin1String("ch") ? QStringLiteral("毫秒") : QStringLiteral("ms");
    QCOMPARE(w->findChild<QDoubleSpinBox *>(gate ? "doubleSpinBox_Release" : "doubleSpinBox_Res")->suffix(), ms);
    // The threshold suffix is dB in both languages.
    QCOMPARE(w->findChild<QDoubleSpinBox *>("doubleSpinBox_TH")->suffix(), QStringLiteral("dB"));
    // translateUI is the panel's own method and sets the second set of texts.
    if (gate)
        static_cast<NoiseData *>(w.get())->translateUI();
    else
        static_cast<CompressorData *>(w.get())->translateUI();
    QCOMPARE(texts(), translated);
    // Removed while the translator still exists; it is destroyed when the function returns.
    QCoreApplication::removeTranslator(&translator);
}

// QTEST_MAIN builds the application object the widgets need and runs each private slot as a test,
// row by row.
QTEST_MAIN(TestDynamics)
#include "tst_dynamics.moc"
