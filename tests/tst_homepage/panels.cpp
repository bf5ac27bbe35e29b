/*
 * Tests of two per-channel panels: DelayData, with delay fields in ms, m and feet, a fader and an
 * on/off switch, and InputShow, with a volume field, fader, mute and level bar. The Shown fixture
 * shows and activates a panel and waits until it is active. It then calls init(channel), which
 * loads the panel from device 0's record. Each test types into fields, moves sliders or clicks
 * buttons, and checks the code written to the record, the texts, the slider and the MessageLog's
 * messages.
 */
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

#include "delaydata.h"
#include "homeprobe.h"
#include "inputshow.h"
#include "switchbutton.h"
#include "tst_homepage.h"

namespace {
// The panel is made the active window because the field tests check which widget has focus after
// Return.
template <class Panel>
struct Shown
{
    explicit Shown(int channel)
    {
        panel.show();
        panel.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        panel.init(channel);
    }
    QLineEdit *field(const char *name) { return HomeProbe::part<QLineEdit>(&panel, name); }
    QSlider *slider(const char *name) { return HomeProbe::part<QSlider>(&panel, name); }

    Panel panel;
    MessageLog log {&panel};
};

// Maps units 0, 1 and 2 to the ms, m and foot fields.
const char *delayFieldName(int unit)
{
    static const char *const names[] = {"lineEdit_ms", "lineEdit_m", "lineEdit_foot"};
    return names[unit];
}

QStringList delayTexts(Shown<DelayData> &d)
{
    return {d.field("lineEdit_ms")->text(), d.field("lineEdit_m")->text(), d.field("lineEdit_foot")->text()};
}

// Clicks the switch with a mouse event at its centre, the way a user toggles it.
void toggle(SwitchButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}
} // namespace

void TestHomePage::delayPanelFields_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("unit");   // 0 ms, 1 m, 2 foot
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("texts");

    // 12.56 ms becomes code 125, tenths of a millisecond with the rest dropped; the m and foot
    // fields are then written from that code.
    QTest::newRow("12.56 ms") << 2 << 0 << "12.56" << 125 << QStringList({"12.5", "4.25", "14.00"});
    QTest::newRow("1 m") << 0 << 1 << "1" << 29 << QStringList({"2.9", "0.99", "3.25"});
    QTest::newRow("1 foot") << 1 << 2 << "1" << 8 << QStringList({"0.8", "0.27", "0.90"});
    // Outputs are limited to code 300 (30 ms) and inputs to 200, so 40 ms on an output and 25 ms
    // on an input are both cut to the limit.
    QTest::newRow("40 ms on an output") << 3 << 0 << "40" << 300 << QStringList({"30.0", "10.20", "33.60"});
    QTest::newRow("25 ms on an input") << 0 << 0 << "25" << 200 << QStringList({"20.0", "6.80", "22.40"});
    QTest::newRow("25 ms on an output") << 2 << 0 << "25" << 250 << QStringList({"25.0", "8.50", "28.00"});
    // Limited before it becomes an integer: a negative entry is 0, not the maximum.
    QTest::newRow("-1 ms on an output") << 2 << 0 << "-1" << 0 << QStringList({"0.0", "0.00", "0.00"});
    QTest::newRow("-1 ms on an input") << 1 << 0 << "-1" << 0 << QStringList({"0.0", "0.00", "0.00"});
    QTest::newRow("abc") << 3 << 1 << "abc" << 0 << QStringList({"0.0", "0.00", "0.00"});
    // The panel reads the whole text, so these reach the conversion.
    QTest::newRow("inf is no number") << 3 << 0 << "inf" << 0 << QStringList({"0.0", "0.00", "0.00"});
    QTest::newRow("nan is no number") << 2 << 2 << "nan" << 0 << QStringList({"0.0", "0.00", "0.00"});
    // 1e9 m converts and is cut to the output limit of 300.
    QTest::newRow("1e9 is limited") << 2 << 1 << "1e9" << 300 << QStringList({"30.0", "10.20", "33.60"});
    // Text with a unit after the number does not convert and gives code 0.
    QTest::newRow("a unit is no number here") << 2 << 0 << "12ms" << 0 << QStringList({"0.0", "0.00", "0.00"});
}

void TestHomePage::delayPanelFields()
{
    QFETCH(int, channel);
    QFETCH(int, unit);
    QFETCH(QString, typed);
    QFETCH(int, code);
    QFETCH(QStringList, texts);

    // Starting from 77 makes every expected code, 0 included, a visible change.
    record(channel).delay = 77;
    Shown<DelayData> d(channel);
    QVERIFY(d.log.messages.isEmpty());
    QLineEdit *field = d.field(delayFieldName(unit));
    typeAndReturn(field, typed);
    QCOMPARE(int(record(channel).delay), code);
    QCOMPARE(delayTexts(d), texts);
    QCOMPARE(d.slider("horizontalSlider")->value(), code);
    // One edit sends exactly one Ctl::Delay message for the channel.
    QCOMPARE(d.log.summary(), QStringList({line("SEND_UI_Delay", Ctl::Delay, channel)}));
    // Return leaves focus in the field it was typed into.
    QCOMPARE(QApplication::focusWidget(), field);

    // The texts the panel wrote convert to nothing new: leaving any field
    // again sends nothing (0.10 m is code 3 but would convert to 2).
    for (int u = 0; u < 3; ++u)
        emit d.field(delayFieldName(u))->editingFinished();
    QCOMPARE(d.log.messages.size(), 1);
    // Code 3 loads as "0.10" m; leaving that field keeps code 3 and sends nothing.
    record(channel).delay = 3;
    d.panel.init(channel);
    QCOMPARE(d.field("lineEdit_m")->text(), QStringLiteral("0.10"));
    emit d.field("lineEdit_m")->editingFinished();
    QCOMPARE(int(record(channel).delay), 3);
    QCOMPARE(d.log.messages.size(), 1);
}

void TestHomePage::delayPanelSlider()
{
    Shown<DelayData> d(1);
    // An input's fader ends at 200; loading output channel 2 raises it to 300 without sending.
    QCOMPARE(d.slider("horizontalSlider")->maximum(), 200);
    d.slider("horizontalSlider")->setValue(200);
    QCOMPARE(int(record(1).delay), 200);
    QCOMPARE(delayTexts(d), QStringList({"20.0", "6.80", "22.40"}));
    QCOMPARE(d.log.summary(), QStringList({line("SEND_UI_Delay", Ctl::Delay, 1)}));
    d.panel.init(2);
    QCOMPARE(d.slider("horizontalSlider")->maximum(), 300);
    QCOMPARE(d.log.messages.size(), 1);
}

// Loading follows the record's switch and sends nothing; a change by the user
// writes and sends once and stays.
void TestHomePage::delayPanelSwitch()
{
    record(2).delayOn = 0;
    record(3).delayOn = 1;
    Shown<DelayData> d(2);
    auto *sw = HomeProbe::part<SwitchButton>(&d.panel, "toolButton_SW");
    // The loaded switch follows delayOn and writes nothing back.
    QVERIFY(!sw->isChecked());
    QCOMPARE(int(record(2).delayOn), 0);
    d.panel.init(3);
    QVERIFY(sw->isChecked());
    d.panel.init(3);
    QVERIFY(d.log.messages.isEmpty());
    // The panel's title and widget_2 are hidden.
    QVERIFY(HomeProbe::part<QLabel>(&d.panel, "tiltle")->isHidden());
    QVERIFY(HomeProbe::part<QWidget>(&d.panel, "widget_2")->isHidden());

    toggle(sw);
    QVERIFY(!sw->isChecked());
    QCOMPARE(int(record(3).delayOn), 0);
    // The toggle sends Ctl::DelaySwitch with refer Ctl::DelaySwitch, and the fader stays enabled
    // while the delay is off.
    QCOMPARE(d.log.summary(), QStringList({line("SEND_UI_Delay", Ctl::DelaySwitch, 3, Ctl::DelaySwitch)}));
    QVERIFY(d.slider("horizontalSlider")->isEnabled());
    toggle(sw);
    QCOMPARE(int(record(3).delayOn), 1);
    QCOMPARE(d.log.messages.size(), 2);
}

// Without init, and after init(4) or init(-1), no channel is set, so edits write no record and
// send nothing.
void TestHomePage::delayPanelWithoutChannelDoesNothing()
{
    DelayData panel;
    MessageLog log(&panel);
    HomeProbe::part<QSlider>(&panel, "horizontalSlider")->setValue(50);
    HomeProbe::part<SwitchButton>(&panel, "toolButton_SW")->setChecked(true);
    for (int unit = 0; unit < 3; ++unit) {
        QLineEdit *field = HomeProbe::part<QLineEdit>(&panel, delayFieldName(unit));
        field->setText(QStringLiteral("5"));
        emit field->editingFinished();
    }
    panel.init(4);
    panel.init(-1);
    HomeProbe::part<QSlider>(&panel, "horizontalSlider")->setValue(60);
    QVERIFY(log.messages.isEmpty());
    for (int ch = 0; ch < 4; ++ch) {
        QCOMPARE(int(record(ch).delay), 0);
        QCOMPARE(int(record(ch).delayOn), 0);
    }
}

void TestHomePage::volumePanelField_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("shown");

    // -10.25 dB becomes code 598 and is shown as -10.2 dB; -0.25 gives 698, shown -0.2 dB.
    QTest::newRow("-10.25") << 0 << "-10.25" << 598 << "-10.2 dB";
    QTest::newRow("-0.25 rounds the code") << 2 << "-0.25" << 698 << "-0.2 dB";
    // Codes run from 0 to 800, so 20 dB is cut to 800 (10.0 dB) and -80 to 0, which is shown as
    // -∞.
    QTest::newRow("20 is limited") << 1 << "20" << 800 << "10.0 dB";
    QTest::newRow("-80 is limited") << 3 << "-80" << 0 << "-∞ dB";
    // Text that is no number gives 0 dB, code 700.
    QTest::newRow("abc is 0 dB") << 3 << "abc" << 700 << "0.0 dB";
    // The field's own text for code 0 ("-" alone would be 0 dB).
    QTest::newRow("-∞ is muted") << 2 << "-∞" << 0 << "-∞ dB";
}

void TestHomePage::volumePanelField()
{
    QFETCH(int, channel);
    QFETCH(QString, typed);
    QFETCH(int, code);
    QFETCH(QString, shown);

    Shown<InputShow> v(channel);
    // The reset volume 700 loads as 0.0 dB.
    QCOMPARE(v.field("lineEdit_vol")->text(), QStringLiteral("0.0 dB"));
    typeAndReturn(v.field("lineEdit_vol"), typed);
    QCOMPARE(int(record(channel).volume), code);
    QCOMPARE(v.field("lineEdit_vol")->text(), shown);
    QCOMPARE(v.slider("verticalSlider")->value(), code);
    QCOMPARE(v.log.summary(), QStringList({line("SEND_UI", Ctl::Volume, channel)}));
    // Unlike the delay fields, Return takes focus away from the volume field.
    QVERIFY(!v.field("lineEdit_vol")->hasFocus());
    // Return on the unchanged field sends nothing.
    typeAndReturn(v.field("lineEdit_vol"), shown);
    QCOMPARE(v.log.messages.size(), 1);
}

void TestHomePage::volumePanelFaderAndMute()
{
    Shown<InputShow> v(1);
    v.slider("verticalSlider")->setValue(0);
    // Code 0 shows -∞ and code 1 shows -69.9 dB, one 0.1 dB step above -70.
    QCOMPARE(v.field("lineEdit_vol")->text(), QStringLiteral("-∞ dB"));
    v.slider("verticalSlider")->setValue(1);
    QCOMPARE(v.field("lineEdit_vol")->text(), QStringLiteral("-69.9 dB"));
    QCOMPARE(int(record(1).volume), 1);
    auto *mute = HomeProbe::part<QToolButton>(&v.panel, "toolButton_Mute");
    mute->click();
    // Mute writes 127 when on and 0 when off, and each click sends one Ctl::Mute message.
    QCOMPARE(int(record(1).mute), 127);
    mute->click();
    QCOMPARE(int(record(1).mute), 0);
    QCOMPARE(v.log.summary(), QStringList({line("SEND_UI", Ctl::Volume, 1), line("SEND_UI", Ctl::Volume, 1),
                                           line("SEND_UI", Ctl::Mute, 1), line("SEND_UI", Ctl::Mute, 1)}));
}

void TestHomePage::volumePanelLoadAndLevels()
{
    record(3).volume = 200;
    record(3).mute = 127;
    Shown<InputShow> v(0);
    // The second level widget is hidden for an input and shown once output channel 3 is loaded.
    auto *indicator = HomeProbe::part<QWidget>(&v.panel, "widget_level_2");
    QVERIFY(!indicator->isVisible());
    v.panel.init(3);
    QVERIFY(indicator->isVisible());
    QCOMPARE(v.field("lineEdit_vol")->text(), QStringLiteral("-50.0 dB"));
    QVERIFY(HomeProbe::part<QToolButton>(&v.panel, "toolButton_Mute")->isChecked());
    // init(7) is no channel, so the panel keeps OUT 2's texts.
    v.panel.init(7);
    QCOMPARE(v.field("lineEdit_vol")->text(), QStringLiteral("-50.0 dB"));
    QVERIFY(v.log.messages.isEmpty());

    record(3).level = 160;
    record(3).level2 = 5;
    // onSetLevelChange reads level and level2 from the loaded channel's record and sends nothing.
    v.panel.onSetLevelChange();
    QCOMPARE(HomeProbe::indicatorValue(indicator), 160);
    // The level bar fills its slot from the bottom: full at 160.
    auto *bar = HomeProbe::part<QWidget>(&v.panel, "widget_level");
    const QImage full = HomeProbe::picture(bar);
    const QRect slot = BarIndicatorGeometry::slot(full.size());
    // At level 160 the pixel near the top of the slot differs from the colour 87, 97, 106.
    QVERIFY(QColor(full.pixel(slot.center().x(), slot.top() + 2)) != QColor(87, 97, 106));
    record(3).level = 0;
    record(3).level2 = 0;
    v.panel.onSetLevelChange();
    QCOMPARE(HomeProbe::indicatorValue(indicator), 0);
    // At level 0 even the pixel near the bottom of the slot has the colour 87, 97, 106.
    QCOMPARE(QColor(HomeProbe::picture(bar).pixel(slot.center().x(), slot.bottom() - 2)), QColor(87, 97, 106));
    QVERIFY(v.log.messages.isEmpty());
}
