/*
 * Drives one MonitorView strip at a time through its controls and checks three things: what it
 * writes to the channel record of device slot 0, what its controls show, and which messages it
 * sends. Strip puts a view in its own active window, loads a channel into it with a MessageCtl
 * that carries only the channel type, and attaches a MessageLog to the view's sigDataChange
 * signal. Tests set record(channel) before building the Strip, because loading reads the record.
 * Edits then go through the real widgets, and each is checked against the record, the texts of the
 * linked controls, the log and where focus lands.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

#include "homeprobe.h"
#include "monitorview.h"
#include "tst_homepage.h"

namespace {
// Sender tag expected on every message a strip emits; line() builds the expected summary entries
// with it.
const QString Tag = QStringLiteral("SEND_UI_MON");

// One strip showing one channel, in a window of its own so that focus moves
// as on the screen.
struct Strip
{
    // The window is shown and made active before loading, so typed keys and Return reach the
    // fields and the focus checks after an edit mean what they do on screen.
    explicit Strip(int channel)
    {
        view.resize(200, 700);
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        load(channel);
    }
    // Also called again after a test changes the record, to make the strip show the new value
    // without building a new window.
    void load(int channel)
    {
        MessageCtl msg;
        // Only the channel type is set; the strip finds everything else in the record for that
        // channel.
        msg.chType = channelToTypeNum(channel);
        view.setChannelData(msg);
    }
    QLineEdit *field(const char *name) { return HomeProbe::part<QLineEdit>(&view, name); }
    QSlider *slider(const char *name) { return HomeProbe::part<QSlider>(&view, name); }
    QToolButton *button(const char *name) { return HomeProbe::part<QToolButton>(&view, name); }
    QComboBox *selector() { return HomeProbe::part<QComboBox>(&view, "comboBox"); }
    // Always in unit order ms, m, foot, the same order delayFieldName uses for units 0, 1 and 2.
    QStringList delayTexts()
    {
        return {field("lineEdit_ms")->text(), field("lineEdit_m")->text(), field("lineEdit_foot")->text()};
    }

    MonitorView view;
    // Declared after view, so the view exists when the log connects to it, and the constructor
    // body's load() runs with the log already listening; anything sent while loading would
    // therefore show up in messages.
    MessageLog log {&view};
};

const char *delayFieldName(int unit)
{
    // unit must be 0, 1 or 2; there is no bounds check.
    static const char *const names[] = {"lineEdit_ms", "lineEdit_m", "lineEdit_foot"};
    return names[unit];
}
} // namespace

// The rows fit dB = (code − 700) / 10 for volume, e.g. 800 → 10.0 dB, 20 → −68.0 dB, with code 0
// shown as −∞. Delay is 10 codes per ms, with about 0.034 m and 0.112 foot per code, e.g. 300 →
// 30.0ms, 10.20m, 33.60foot and 1 → 0.1ms, 0.03m, 0.11foot.
void TestHomePage::loadShowsTheRecord_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("volume");
    QTest::addColumn<int>("delay");
    QTest::addColumn<QString>("volumeText");
    QTest::addColumn<QStringList>("delayTexts");
    QTest::addColumn<int>("delayFader");

    QTest::newRow("volume 0 is -∞") << 0 << 0 << 0 << "-∞ dB" << QStringList({"0.0ms", "0.00m", "0.00foot"}) << 0;
    QTest::newRow("volume 20") << 1 << 20 << 0 << "-68.0 dB" << QStringList({"0.0ms", "0.00m", "0.00foot"}) << 0;
    QTest::newRow("volume 800") << 2 << 800 << 0 << "10.0 dB" << QStringList({"0.0ms", "0.00m", "0.00foot"}) << 0;
    QTest::newRow("delay 300 on an output") << 3 << 700 << 300 << "0.0 dB"
                                            << QStringList({"30.0ms", "10.20m", "33.60foot"}) << 300;
    QTest::newRow("delay 1") << 2 << 700 << 1 << "0.0 dB" << QStringList({"0.1ms", "0.03m", "0.11foot"}) << 1;
    // The field is 16 bits wide and unsigned: a stored -1 is 65535.
    QTest::newRow("delay read as unsigned") << 0 << 700 << -1 << "0.0 dB"
                                            << QStringList({"6553.5ms", "2228.19m", "7339.92foot"}) << 200;
}

void TestHomePage::loadShowsTheRecord()
{
    QFETCH(int, channel);
    QFETCH(int, volume);
    QFETCH(int, delay);
    QFETCH(QString, volumeText);
    QFETCH(QStringList, delayTexts);
    QFETCH(int, delayFader);

    record(channel).volume = qint16(volume);
    record(channel).delay = qint16(delay);
    Strip strip(channel);
    QCOMPARE(strip.field("lineEdit_vol")->text(), volumeText);
    QCOMPARE(strip.slider("verticalSlider")->value(), volume);
    QCOMPARE(strip.delayTexts(), delayTexts);
    // Inputs (channels 0 and 1) get a delay fader range up to 200 and outputs up to 300.
    QCOMPARE(strip.slider("horizontalSlider")->maximum(), channel < 2 ? 200 : 300);
    // In the 65535 row the fields show the full stored value but the fader stops at its 200
    // maximum.
    QCOMPARE(strip.slider("horizontalSlider")->value(), delayFader);
    static const char *const names[] = {"INA", "INB", "OUT1", "OUT2"};
    QCOMPARE(HomeProbe::part<QLabel>(&strip.view, "label_Delay_Name")->text(), QString::fromLatin1(names[channel]));
    // Loading a record only displays it: no message is sent.
    QVERIFY(strip.log.messages.isEmpty());
    // The record keeps its delay even when the fader had to clamp it.
    QCOMPARE(int(record(channel).delay), delay);
}

void TestHomePage::volumeFieldSetsTheCode_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("shown");

    // Typed dB is limited to the 0..800 code range. The rounding rows fit rounding 700 + 10·dB
    // half away from zero: −10.25 → 597.5 → 598, 0.05 → 700.5 → 701, −0.05 → 699.5 → 700.
    QTest::newRow("12 is limited to 800") << 0 << "12" << 800 << "10.0 dB";
    QTest::newRow("-80 is limited to 0") << 1 << "-80" << 0 << "-∞ dB";
    QTest::newRow("0.05 rounds up") << 2 << "0.05" << 701 << "0.1 dB";
    QTest::newRow("-0.05 rounds to 0 dB") << 3 << "-0.05" << 700 << "0.0 dB";
    QTest::newRow("-10.25 rounds half away from zero") << 0 << "-10.25" << 598 << "-10.2 dB";
    // Unparsable text is read as 0 dB, code 700.
    QTest::newRow("abc is 0 dB") << 0 << "abc" << 700 << "0.0 dB";
    QTest::newRow("+5 dB") << 2 << "+5 dB" << 750 << "5.0 dB";
    // The field's own text for code 0; its "-" alone would be 0 dB.
    QTest::newRow("-∞ dB is muted") << 1 << "-∞ dB" << 0 << "-∞ dB";
    // A value far outside any integer range is still limited to 800 rather than overflowing.
    QTest::newRow("a huge number is limited") << 3 << "99999999999999999999" << 800 << "10.0 dB";
}

void TestHomePage::volumeFieldSetsTheCode()
{
    QFETCH(int, channel);
    QFETCH(QString, typed);
    QFETCH(int, code);
    QFETCH(QString, shown);

    Strip strip(channel);
    // Return both sets the code and moves focus to the volume fader, as the last check of the
    // first half expects.
    typeAndReturn(strip.field("lineEdit_vol"), typed);
    QCOMPARE(int(record(channel).volume), code);
    QCOMPARE(strip.field("lineEdit_vol")->text(), shown);
    QCOMPARE(strip.slider("verticalSlider")->value(), code);
    // Exactly one Volume message for the channel, even though the fader also moves.
    QCOMPARE(strip.log.summary(), QStringList({line(Tag, Ctl::Volume, channel)}));
    QCOMPARE(QApplication::focusWidget(), strip.slider("verticalSlider"));

    // Leaving the field again, or with the text the strip wrote, sends nothing.
    typeAndReturn(strip.field("lineEdit_vol"), shown);
    // A second editingFinished with the same text must also be ignored.
    emit strip.field("lineEdit_vol")->editingFinished();
    QCOMPARE(strip.log.messages.size(), 1);
}

void TestHomePage::volumeFaderSetsTheCode()
{
    Strip strip(2);
    // Code 120 shows −58.0 dB, (120 − 700) / 10.
    strip.slider("verticalSlider")->setValue(120);
    QCOMPARE(int(record(2).volume), 120);
    QCOMPARE(strip.field("lineEdit_vol")->text(), QStringLiteral("-58.0 dB"));
    strip.slider("verticalSlider")->setValue(0);
    QCOMPARE(strip.field("lineEdit_vol")->text(), QStringLiteral("-∞ dB"));
    QCOMPARE(strip.log.summary(), QStringList({line(Tag, Ctl::Volume, 2), line(Tag, Ctl::Volume, 2)}));
    // The text the fader wrote is the field's last text: leaving it sends nothing.
    emit strip.field("lineEdit_vol")->editingFinished();
    QCOMPARE(strip.log.messages.size(), 2);
}

void TestHomePage::delayFieldsSetTheCode_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("unit");   // 0 ms, 1 m, 2 foot
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("texts");

    // 1 m becomes code 29, which shows back as 0.99m; the other two fields are rewritten from the
    // code.
    QTest::newRow("1 m") << 0 << 1 << "1" << 29 << QStringList({"2.9ms", "0.99m", "3.25foot"});
    QTest::newRow("1 foot") << 2 << 2 << "1" << 8 << QStringList({"0.8ms", "0.27m", "0.90foot"});
    // An input's 200 limit caps 25.5 ms (code 255) at 20.0 ms; on an output, row below, the same
    // text fits below 300.
    QTest::newRow("25.5 ms on an input") << 1 << 0 << "25.5" << 200 << QStringList({"20.0ms", "6.80m", "22.40foot"});
    QTest::newRow("25.5 ms on an output") << 3 << 0 << "25.5" << 255 << QStringList({"25.5ms", "8.67m", "28.56foot"});
    QTest::newRow("12.0ms with its unit") << 2 << 0 << "12.0ms" << 120 << QStringList({"12.0ms", "4.08m", "13.44foot"});
    // Limited before it becomes an integer: nothing wraps through 16 bits.
    QTest::newRow("-5 ms on an input") << 0 << 0 << "-5" << 0 << QStringList({"0.0ms", "0.00m", "0.00foot"});
    QTest::newRow("-5 ms on an output") << 2 << 0 << "-5" << 0 << QStringList({"0.0ms", "0.00m", "0.00foot"});
    QTest::newRow("6553.6 ms on an output") << 3 << 0 << "6553.6" << 300
                                            << QStringList({"30.0ms", "10.20m", "33.60foot"});
    QTest::newRow("-0.01 m") << 3 << 1 << "-0.01" << 0 << QStringList({"0.0ms", "0.00m", "0.00foot"});
    QTest::newRow("abc") << 2 << 2 << "abc" << 0 << QStringList({"0.0ms", "0.00m", "0.00foot"});
}

void TestHomePage::delayFieldsSetTheCode()
{
    QFETCH(int, channel);
    QFETCH(int, unit);
    QFETCH(QString, typed);
    QFETCH(int, code);
    QFETCH(QStringList, texts);

    // Starting at 77 makes every row a change from the loaded value, so even rows ending at code 0
    // must send one Delay message.
    record(channel).delay = 77;
    Strip strip(channel);
    typeAndReturn(strip.field(delayFieldName(unit)), typed);
    QCOMPARE(int(record(channel).delay), code);
    QCOMPARE(strip.delayTexts(), texts);
    QCOMPARE(strip.slider("horizontalSlider")->value(), code);
    QCOMPARE(strip.log.summary(), QStringList({line(Tag, Ctl::Delay, channel)}));
    // Even after a delay field, focus goes to the volume fader.
    QCOMPARE(QApplication::focusWidget(), strip.slider("verticalSlider"));
}

void TestHomePage::leavingAnUnchangedDelayFieldChangesNothing_data()
{
    QTest::addColumn<int>("channel");
    QTest::newRow("input") << 0;
    QTest::newRow("output") << 3;
}

// The two-decimal metres and feet texts do not convert back to every code
// (0.10m is code 3 but converts to 2): leaving a field unchanged must keep
// the code it shows.
void TestHomePage::leavingAnUnchangedDelayFieldChangesNothing()
{
    QFETCH(int, channel);
    Strip strip(channel);
    // Every code the channel's fader allows is loaded and then left unchanged in each of the three
    // fields.
    const int maximum = channel < 2 ? 200 : 300;
    for (int code = 0; code <= maximum; ++code) {
        record(channel).delay = qint16(code);
        strip.load(channel);
        for (int unit = 0; unit < 3; ++unit)
            emit strip.field(delayFieldName(unit))->editingFinished();
        // Any field re-reading its own rounded text would change the code here.
        QCOMPARE(int(record(channel).delay), code);
    }
    QVERIFY(strip.log.messages.isEmpty());
    record(channel).delay = 3;
    strip.load(channel);
    // Confirms the case named above: code 3 is shown as 0.10m.
    QCOMPARE(strip.field("lineEdit_m")->text(), QStringLiteral("0.10m"));
}

void TestHomePage::delayFaderSetsTheCode()
{
    Strip strip(1);
    // 200 is the top of an input's fader; the fields follow as 20.0ms, 6.80m, 22.40foot.
    strip.slider("horizontalSlider")->setValue(200);
    QCOMPARE(int(record(1).delay), 200);
    QCOMPARE(strip.delayTexts(), QStringList({"20.0ms", "6.80m", "22.40foot"}));
    QCOMPARE(strip.log.summary(), QStringList({line(Tag, Ctl::Delay, 1)}));
    // The fader's texts are the fields' last texts: leaving them sends nothing.
    for (int unit = 0; unit < 3; ++unit)
        emit strip.field(delayFieldName(unit))->editingFinished();
    QCOMPARE(strip.log.messages.size(), 1);
}

void TestHomePage::phaseAndMuteButtons()
{
    // Phase code 0 shows as checked "Ø 180°"; each click flips between code 0 and code 1.
    record(3).phase = 0;
    Strip strip(3);
    QToolButton *phase = strip.button("toolButton_phase");
    QVERIFY(phase->isChecked());
    QCOMPARE(phase->text(), QStringLiteral("Ø 180°"));
    // Checked is yellow; sampled beside the caption.
    const QRgb yellow = HomeProbe::picture(phase).pixel(6, phase->height() / 2);
    QCOMPARE(QColor(yellow), QColor(255, 225, 103));
    phase->click();
    QCOMPARE(phase->text(), QStringLiteral("Ø 0°"));
    QCOMPARE(int(record(3).phase), 1);
    phase->click();
    QCOMPARE(int(record(3).phase), 0);
    QCOMPARE(phase->text(), QStringLiteral("Ø 180°"));

    QToolButton *mute = strip.button("toolButton_Mute");
    QVERIFY(!mute->isChecked());
    mute->click();
    // Mute on is stored as 127 and off as 0.
    QCOMPARE(int(record(3).mute), 127);
    mute->click();
    QCOMPARE(int(record(3).mute), 0);
    QCOMPARE(strip.log.summary(), QStringList({line(Tag, Ctl::Phase, 3), line(Tag, Ctl::Phase, 3),
                                               line(Tag, Ctl::Mute, 3), line(Tag, Ctl::Mute, 3)}));
}

void TestHomePage::sourceSelector_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("volume");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QList<int>>("partners");

    // Choosing index 1 also sets the volume to 200 and sends Volume after InputSource; index 0
    // leaves the 650 volume and sends only InputSource.
    QTest::newRow("sine on IN A, unlinked") << 0 << false << 1 << 200 << QList<int>({Ctl::InputSource, Ctl::Volume})
                                            << QList<int>();
    // The partner's record is the protocol core's to copy (and report).
    QTest::newRow("sine on IN A, linked") << 0 << true << 1 << 200 << QList<int>({Ctl::InputSource, Ctl::Volume})
                                          << QList<int>({1});
    QTest::newRow("analog on IN A, linked") << 0 << true << 0 << 650 << QList<int>({Ctl::InputSource})
                                            << QList<int>({1});
    // Group 1 names IN B itself: no partner to reload.
    QTest::newRow("sine on IN B, linked") << 1 << true << 1 << 200 << QList<int>({Ctl::InputSource, Ctl::Volume})
                                          << QList<int>();
}

void TestHomePage::sourceSelector()
{
    QFETCH(int, channel);
    QFETCH(bool, linked);
    QFETCH(int, index);
    QFETCH(int, volume);
    QFETCH(QList<int>, codes);
    QFETCH(QList<int>, partners);

    // Both inputs start on the other source, so the selection is a change. When linked they share
    // group 1, which is what makes channel 0 announce channel 1 as its partner.
    for (int ch = 0; ch < 2; ++ch) {
        record(ch).volume = 650;
        record(ch).inputSource = 1 - index;
        record(ch).linkGroup = linked ? 1 : 0;
    }
    Strip strip(channel);
    // Each emission carries the partner channel to reload as its first argument.
    QSignalSpy partnerSpy(&strip.view, &MonitorView::inputChooseChange);
    strip.selector()->setCurrentIndex(index);

    QCOMPARE(record(channel).inputSource, index);
    QCOMPARE(int(record(channel).volume), volume);
    QCOMPARE(strip.slider("verticalSlider")->value(), volume);
    QCOMPARE(strip.field("lineEdit_vol")->text(), AllData::volumeText(volume));
    QStringList expected;
    for (int code : codes)
        expected << line(Tag, code, channel);
    QCOMPARE(strip.log.summary(), expected);
    QList<int> emitted;
    for (const QList<QVariant> &args : partnerSpy)
        emitted << args.at(0).toInt();
    QCOMPARE(emitted, partners);
    // The strip leaves the other input's record alone, linked or not.
    const int other = 1 - channel;
    QCOMPARE(record(other).inputSource, 1 - index);
    QCOMPARE(int(record(other).volume), 650);
    // The selector gives up focus after a choice.
    QVERIFY(!strip.selector()->hasFocus());
}

void TestHomePage::receivedValuesUpdateOnlyTheirControl()
{
    // Loaded before the record is changed, so the field still shows the record init() left, 0.0
    // dB.
    Strip strip(1);
    record(1).volume = 300;
    record(1).mute = 127;
    record(1).phase = 0;
    MessageCtl msg;
    msg.chType = channelToTypeNum(2);
    msg.CTL = Ctl::Volume;
    // A message for channel 2 is ignored by a strip showing channel 1.
    strip.view.onMessageHandle(QStringLiteral("RECV_DATA"), msg);
    QCOMPARE(strip.field("lineEdit_vol")->text(), QStringLiteral("0.0 dB"));

    msg.chType = channelToTypeNum(1);
    msg.CTL = Ctl::Mute;
    // A Mute message refreshes only the mute button: the volume field and phase button keep their
    // old display although the record changed.
    strip.view.onMessageHandle(QStringLiteral("RECV_DATA"), msg);
    QVERIFY(strip.button("toolButton_Mute")->isChecked());
    QCOMPARE(strip.field("lineEdit_vol")->text(), QStringLiteral("0.0 dB"));
    QVERIFY(!strip.button("toolButton_phase")->isChecked());

    msg.CTL = Ctl::Phase;
    strip.view.onMessageHandle(QStringLiteral("RECV_DATA"), msg);
    QCOMPARE(strip.button("toolButton_phase")->text(), QStringLiteral("Ø 180°"));
    msg.CTL = Ctl::Volume;
    // Now the volume is refreshed: 300 → (300 − 700) / 10 = −40.0 dB.
    strip.view.onMessageHandle(QStringLiteral("RECV_DATA"), msg);
    QCOMPARE(strip.field("lineEdit_vol")->text(), QStringLiteral("-40.0 dB"));
    QCOMPARE(strip.slider("verticalSlider")->value(), 300);
    // Received values are never sent back out.
    QVERIFY(strip.log.messages.isEmpty());
}

// Before its first load, and for a channel or device slot outside the
// table, a strip writes nothing and sends nothing.
void TestHomePage::stripWithoutChannelDoesNothing()
{
    MonitorView view;
    MessageLog log(&view);
    // Copied before any touch, for comparison at the end.
    const DeviceRecord before = AllData::deviceTable[0];
    // Moves every control, commits each text field with "3", and delivers a received Volume
    // message.
    auto touchEverything = [&view] {
        HomeProbe::part<QSlider>(&view, "verticalSlider")->setValue(400);
        HomeProbe::part<QSlider>(&view, "horizontalSlider")->setValue(100);
        HomeProbe::part<QToolButton>(&view, "toolButton_Mute")->click();
        HomeProbe::part<QToolButton>(&view, "toolButton_phase")->click();
        HomeProbe::part<QComboBox>(&view, "comboBox")->setCurrentIndex(1);
        for (const char *name : {"lineEdit_vol", "lineEdit_ms", "lineEdit_m", "lineEdit_foot"}) {
            QLineEdit *field = HomeProbe::part<QLineEdit>(&view, name);
            field->setText(QStringLiteral("3"));
            emit field->editingFinished();
        }
        MessageCtl received;
        received.CTL = Ctl::Volume;
        view.onMessageHandle(QStringLiteral("RECV_DATA"), received);
    };
    // First pass: the view has never been loaded.
    touchEverything();

    MessageCtl outside;
    // Channel 4 lies past the four channels of a device.
    outside.chType = channelToTypeNum(4);
    view.setChannelData(outside);
    touchEverything();
    // Slot 50 is treated as outside the device table; the slot is set back to 0 because every
    // other test works there.
    AllData::currentDevice = 50;
    MessageCtl first;
    view.setChannelData(first);
    touchEverything();
    AllData::currentDevice = 0;

    QVERIFY(log.messages.isEmpty());
    for (int ch = 0; ch < 4; ++ch) {
        QCOMPARE(AllData::deviceTable[0].channels[ch].volume, before.channels[ch].volume);
        QCOMPARE(AllData::deviceTable[0].channels[ch].delay, before.channels[ch].delay);
        QCOMPARE(AllData::deviceTable[0].channels[ch].mute, before.channels[ch].mute);
        QCOMPARE(AllData::deviceTable[0].channels[ch].inputSource, before.channels[ch].inputSource);
    }
}

void TestHomePage::stripLevels()
{
    Strip strip(2);
    QWidget *indicator = HomeProbe::indicator(&strip.view);
    DLevelBar *meter = HomeProbe::meter(&strip.view);
    // 200 lights the same number of blocks as 127, so levels are clamped at 127.
    strip.view.SetLevel(200);
    QCOMPARE(HomeProbe::litBlocks(meter), HomeProbe::blocksFor(meter->height(), 127));
    QVERIFY(HomeProbe::litBlocks(meter) > 0);
    strip.view.SetLevel(64);
    QCOMPARE(HomeProbe::litBlocks(meter), HomeProbe::blocksFor(meter->height(), 64));
    // SetLevel_2 drives the indicator: 1 gives 160 and 0 gives 0.
    strip.view.SetLevel_2(1);
    QCOMPARE(HomeProbe::indicatorValue(indicator), 160);
    strip.view.SetLevel_2(0);
    QCOMPARE(HomeProbe::indicatorValue(indicator), 0);
    QVERIFY(strip.log.messages.isEmpty());
}
