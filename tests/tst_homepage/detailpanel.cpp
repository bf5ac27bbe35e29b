/*
 * Tests of the ShowData detail panel against device 0's channel records, which TestHomePage::init
 * resets before each test function. The Panel fixture shows the panel at 850 x 302. Its compressor
 * curve is compared as a picture with a fresh COMP_PAGE of the same size that a lambda sets up.
 * Each test writes records through record and setCompressor, then calls the panel's slots
 * (sigDatashowslot, the Set... and ...change methods) or edits its children. It then checks the
 * stacked page, the child fields, the gate view and the MessageLog.
 */
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include "comp_page.h"
#include "gate_view.h"
#include "homeprobe.h"
#include "showdata.h"
#include "tst_homepage.h"

namespace {
struct Panel
{
    Panel()
    {
        panel.resize(850, 302);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
    }
    // Finds a named child of the panel by type through HomeProbe.
    template <class T>
    T *part(const char *name) { return HomeProbe::part<T>(&panel, name); }
    QStackedWidget *stack() { return part<QStackedWidget>("stackedWidget_DATA"); }
    QImage curve() { return HomeProbe::picture(part<QWidget>("comp")); }
    // The compressor curve a fresh view of the same size shows after `set`.
    template <class Set>
    QImage curveAfter(Set set)
    {
        // The reference is a separate view, sized to the panel's comp child so that the two
        // pictures can be compared pixel for pixel; `set` runs after it is shown and before the
        // picture is taken.
        COMP_PAGE reference;
        reference.resize(part<QWidget>("comp")->size());
        reference.show();
        set(reference);
        return HomeProbe::picture(&reference);
    }

    ShowData panel;
    // Declared after the panel, so it is built with the panel's address and destroyed before the
    // panel.
    MessageLog log {&panel};
};

// Writes the three compressor fields of device 0's record for `channel`, each narrowed to qint16.
void setCompressor(int channel, int thresholdCode, int ratio, int type)
{
    record(channel).compThreshold = qint16(thresholdCode);
    record(channel).compRatio = qint16(ratio);
    record(channel).compType = qint16(type);
}
} // namespace

void TestHomePage::detailPanelStartsOnTheOutputPage()
{
    Panel p;
    // Before any channel is loaded, the stack shows page 1, the output page.
    QCOMPARE(p.stack()->currentIndex(), 1);
    QCOMPARE(p.curve(), p.curveAfter([](COMP_PAGE &c) { c.setParameters(0, 0, 127, 0, 0); }));
    // A threshold of -135 dB draws another curve than the view's own start.
    QVERIFY(p.curve() != p.curveAfter([](COMP_PAGE &) {}));
    // Nothing is loaded yet: the curve slots have no channel to read.
    const int gate = p.part<GATE_VIEW>("noise")->getLiLeVal();
    const QImage before = p.curve();
    p.panel.THchange(40);
    p.panel.Compchange();
    QCOMPARE(p.part<GATE_VIEW>("noise")->getLiLeVal(), gate);
    QCOMPARE(p.curve(), before);
    // Channel 6 is past the four records, so the curve and page stay as they were.
    p.panel.sigDatashowslot(false, 6);
    QCOMPARE(p.curve(), before);
    QVERIFY(p.log.messages.isEmpty());
}

void TestHomePage::detailPanelLoadsAChannel()
{
    // The gate shows the threshold code minus 135 dB: 40 - 135 = -95.
    record(1).gateThreshold = 40;   // -95 dB
    // Delay codes are tenths of a millisecond, so 125 is shown as 12.5 ms; a volume of 600 is 100
    // steps of 0.1 dB under the 700 that reads 0.0 dB, so -10.0 dB.
    record(1).delay = 125;
    record(1).volume = 600;
    record(2).delay = 33;
    setCompressor(1, 80, 50, 1);
    Panel p;
    const QImage curve = p.curve();
    // False with input channel 1 switches the stack to page 0 and loads the input panels.
    p.panel.sigDatashowslot(false, 1);

    QCOMPARE(p.stack()->currentIndex(), 0);
    QCOMPARE(p.part<GATE_VIEW>("noise")->getLiLeVal(), -95);
    QWidget *delayIn = p.part<QWidget>("delay_IN");
    QCOMPARE(HomeProbe::part<QLineEdit>(delayIn, "lineEdit_ms")->text(), QStringLiteral("12.5"));
    QCOMPARE(HomeProbe::volumeText(p.part<QWidget>("vol_IN")), QStringLiteral("-10.0 dB"));
    QCOMPARE(HomeProbe::part<QDoubleSpinBox>(p.part<QWidget>("noise_data"), "doubleSpinBox_TH")->value(), -95.0);
    QCOMPARE(HomeProbe::part<QDoubleSpinBox>(p.part<QWidget>("comp_data"), "doubleSpinBox_Ratio")->value(), 50.0);
    // The compressor view is for outputs, and the output page keeps its channel.
    QCOMPARE(p.curve(), curve);
    // The output page was never loaded, so its delay field is still empty.
    QCOMPARE(HomeProbe::part<QLineEdit>(p.part<QWidget>("delay_OUT"), "lineEdit_ms")->text(), QString());

    // Shown twice: the page is set once, everything is loaded both times.
    QSignalSpy pageSet(p.stack(), &QStackedWidget::currentChanged);
    // Threshold code 70 draws -20 dB (code minus 90), ratio 20 stays 20, and type 2 sets the knee
    // to 50.
    setCompressor(2, 70, 20, 2);
    p.panel.sigDatashowslot(true, 2);
    QCOMPARE(p.curve(), p.curveAfter([](COMP_PAGE &c) {
        c.setParameters(0, 0, 127, 0, 0);
        c.setKnee(50);
        c.setThreshold(-20);
        c.setRatio(20);
    }));
    // A second show of the same channel rereads everything: delay 44 is now 4.4 ms and the curve
    // takes threshold -30 and ratio 30, while the spy sees only one page change.
    record(2).delay = 44;
    setCompressor(2, 60, 30, 0);
    p.panel.sigDatashowslot(true, 2);
    QCOMPARE(pageSet.count(), 1);
    QCOMPARE(HomeProbe::part<QLineEdit>(p.part<QWidget>("delay_OUT"), "lineEdit_ms")->text(), QStringLiteral("4.4"));
    QCOMPARE(p.curve(), p.curveAfter([](COMP_PAGE &c) {
        c.setParameters(0, 0, 127, 0, 0);
        c.setThreshold(-30);
        c.setRatio(30);
    }));
    // Showing an output leaves the input's gate view at -95.
    QCOMPARE(p.part<GATE_VIEW>("noise")->getLiLeVal(), -95);
    QVERIFY(p.log.messages.isEmpty());
}

void TestHomePage::detailPanelCurveSlots_data()
{
    QTest::addColumn<int>("num");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("knee");   // -1: unchanged
    // Types 0, 1 and 2 set knees 0, 20 and 50.
    QTest::newRow("type 0 on OUT 2") << 3 << 0 << 0;
    QTest::newRow("type 1 on OUT 2") << 3 << 1 << 20;
    QTest::newRow("type 2 on OUT 1") << 2 << 2 << 50;
    // For type 3, and for any input channel, the reference gets no setKnee call.
    QTest::newRow("type 3 changes nothing") << 2 << 3 << -1;
    QTest::newRow("an input changes nothing") << 1 << 1 << -1;
}

void TestHomePage::detailPanelCurveSlots()
{
    QFETCH(int, num);
    QFETCH(int, type);
    QFETCH(int, knee);
    Panel p;
    // OUT 1's threshold 60 (-30 dB) and OUT 2's ratio 40 land on the same curve; the input calls
    // are ignored.
    p.panel.SetCompThr_Out(2, 60);
    p.panel.SetCompRatio_Out(3, 40);
    p.panel.SetCompThr_Out(0, 10);   // inputs have no compressor curve
    p.panel.SetCompRatio_Out(1, 90);
    p.panel.SetCompType_Out(num, type);
    QCOMPARE(p.curve(), p.curveAfter([knee](COMP_PAGE &c) {
        c.setParameters(0, 0, 127, 0, 0);
        c.setThreshold(-30);
        c.setRatio(40);
        if (knee >= 0)
            c.setKnee(knee);
    }));

    auto *gate = p.part<GATE_VIEW>("noise");
    // Channel 0's 55 gives 55 - 135 = -80, and the call for channel 2 leaves the gate as it is.
    p.panel.Set_Gate_LiLeVal(0, 55);
    p.panel.Set_Gate_LiLeVal(2, 40);
    QCOMPARE(gate->getLiLeVal(), 55 - 135);
}

// The panels' own edits reach the curves; every child's message arrives
// once with the child's tag.
void TestHomePage::detailPanelFollowsItsChildren()
{
    record(0).gateOn = 1;
    record(2).compOn = 1;
    setCompressor(2, 70, 20, 1);
    Panel p;
    p.panel.sigDatashowslot(false, 0);
    // Editing the threshold spin box moves the gate view straight to -60.
    HomeProbe::part<QDoubleSpinBox>(p.part<QWidget>("noise_data"), "doubleSpinBox_TH")->setValue(-60);
    QCOMPARE(p.part<GATE_VIEW>("noise")->getLiLeVal(), -60);
    HomeProbe::part<QToolButton>(p.part<QWidget>("vol_IN"), "toolButton_Mute")->click();
    HomeProbe::part<QSlider>(p.part<QWidget>("delay_IN"), "horizontalSlider")->setValue(10);

    p.panel.sigDatashowslot(true, 2);
    // The ratio spin box writes compRatio into the record and redraws with the loaded threshold
    // code 70 (-20 dB) and type 1's knee of 20.
    HomeProbe::part<QDoubleSpinBox>(p.part<QWidget>("comp_data"), "doubleSpinBox_Ratio")->setValue(75);
    QCOMPARE(int(record(2).compRatio), 75);
    QCOMPARE(p.curve(), p.curveAfter([](COMP_PAGE &c) {
        c.setParameters(0, 0, 127, 0, 0);
        c.setThreshold(-20);
        c.setRatio(75);
        c.setKnee(20);
    }));
    HomeProbe::part<QSlider>(p.part<QWidget>("vol_OUT"), "verticalSlider")->setValue(650);
    HomeProbe::part<QSlider>(p.part<QWidget>("delay_OUT"), "horizontalSlider")->setValue(20);

    // Each message is tagged with the child's tag and the channel of its chType, in the order of
    // the edits above.
    QStringList tags;
    for (const auto &entry : p.log.messages)
        tags << QStringLiteral("%1 %2").arg(entry.first).arg(typeNumToChannel(entry.second.chType));
    QCOMPARE(tags, QStringList({"SEND_UI_NOSIE 0", "SEND_UI 0", "SEND_UI_Delay 0", "SEND_UI_COMP 2", "SEND_UI 2",
                                "SEND_UI_Delay 2"}));
}
