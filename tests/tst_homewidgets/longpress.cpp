/*
 * Checks the press handling of CS_Slider and the static LongPressSlider helpers tested alongside
 * it. A short click steps the value by one toward the pointer, and a held press snaps to a target
 * chosen around a detent at 190. A press on the handle drags it under the pointer. Events go
 * through Probe's press, move and release helpers, and QSignalSpy confirms that sliderMoved fires
 * once per gesture with the final value. valueTexts covers the labels for maxima 250 and 240.
 */
#include <QStyleOptionSlider>
#include <QtTest>

#include "cs_slider.h"
#include "tst_homewidgets.h"
#include "widgetprobe.h"

namespace {
// A vertical gain slider 0..250 with its handle geometry exposed.
struct GainSlider : CS_Slider
{
    GainSlider()
    {
        setOrientation(Qt::Vertical);
        setRange(0, 250);
        setPageStep(10);
        resize(40, 300);
    }
    // Asks the current style for the handle rectangle, built from the slider's own style option.
    QRect handle()
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    }
    // The first row whose value is v.
    int rowOf(int v)
    {
        // Scans from the top, so for a value spanning several rows the topmost row is returned. -1
        // means no row maps to v, which callers check.
        for (int y = 0; y < height(); ++y) {
            if (pixelToValue(y) == v)
                return y;
        }
        return -1;
    }
};
} // namespace

void TestHomeWidgets::clickMovesOneUnitTowardThePointer_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("after");
    // Offsets are measured from the handle centre. On this vertical slider, 3 pixels below lowers
    // the value by one and 3 above raises it. The centre itself changes nothing, and the limits 0
    // and 250 hold.
    QTest::newRow("below the handle") << 100 << 3 << 99;
    QTest::newRow("above the handle") << 100 << -3 << 101;
    QTest::newRow("on the mid point") << 100 << 0 << 100;
    QTest::newRow("below at the minimum") << 0 << 3 << 0;
    QTest::newRow("above at the maximum") << 250 << -3 << 250;
}

void TestHomeWidgets::clickMovesOneUnitTowardThePointer()
{
    QFETCH(int, value);
    QFETCH(int, offset);
    QFETCH(int, after);
    GainSlider slider;
    slider.setValue(value);
    QSignalSpy pressed(&slider, &QAbstractSlider::sliderPressed);
    QSignalSpy moved(&slider, &QAbstractSlider::sliderMoved);
    const QPoint at(20, slider.handle().center().y() + offset);
    Probe::press(&slider, at);
    // The value is compared only after release. sliderMoved fires once even when the value stays,
    // as in the mid-point and limit rows.
    QCOMPARE(pressed.count(), 1);
    Probe::release(&slider, at);
    QCOMPARE(slider.value(), after);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toInt(), after);
}

void TestHomeWidgets::longPressSnapsPastTheDetent_data()
{
    QTest::addColumn<int>("pointerValue");
    QTest::addColumn<int>("after");
    // The handle sits at 100 and the detent at 190. A press at 220 is above both, so the value
    // snaps to the maximum 250; a press at 50 snaps to the minimum 0.
    QTest::newRow("above the handle, past the detent") << 220 << 250;
    QTest::newRow("below the handle") << 50 << 0;
}

void TestHomeWidgets::longPressSnapsPastTheDetent()
{
    QFETCH(int, pointerValue);
    QFETCH(int, after);
    GainSlider slider;
    slider.setValue(100);
    QSignalSpy moved(&slider, &QAbstractSlider::sliderMoved);
    const QPoint at(20, slider.rowOf(pointerValue));
    QVERIFY(at.y() >= 0);
    Probe::press(&slider, at);
    // The snap comes only while the press is held, so the value is polled for up to 3000 ms.
    QTRY_COMPARE_WITH_TIMEOUT(slider.value(), after, 3000);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toInt(), after);

    // Until the next press, moving the pointer changes nothing.
    Probe::move(&slider, QPoint(20, slider.rowOf(120)));
    QCOMPARE(slider.value(), after);
    Probe::release(&slider, QPoint(20, slider.rowOf(120)));
    QCOMPARE(slider.value(), after);
    QCOMPARE(moved.count(), 1);
}

void TestHomeWidgets::dragKeepsTheHandleUnderThePointer()
{
    GainSlider slider;
    slider.setValue(100);
    const QRect handle = slider.handle();
    // Grabbing 4 pixels below the handle's top edge starts a drag. Moving 40 pixels up must move
    // the handle by those same 40 pixels.
    const QPoint grab(20, handle.top() + 4);
    QSignalSpy moved(&slider, &QAbstractSlider::sliderMoved);
    Probe::press(&slider, grab);
    const QPoint dragged = grab + QPoint(0, -40);
    Probe::move(&slider, dragged);
    QVERIFY(slider.value() > 100);
    // 250 values over 285 pixels: the handle lands within a pixel.
    QVERIFY(qAbs(slider.handle().top() - (handle.top() - 40)) <= 1);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toInt(), slider.value());
    // Releasing away from the press point is no click.
    const int value = slider.value();
    Probe::release(&slider, dragged);
    QCOMPARE(slider.value(), value);
    QCOMPARE(moved.count(), 1);
}

void TestHomeWidgets::detentTargets_data()
{
    QTest::addColumn<int>("pressValue");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("after");
    // The arguments are press value, current value, detent 190, minimum 0 and maximum 250. Moving
    // up, the target is the detent when the press is below it, otherwise the maximum. Moving down,
    // the target is the detent when the press is above it, otherwise the minimum. A press exactly
    // on the detent goes past it.
    QTest::newRow("below the detent, pointer above the handle") << 150 << 100 << 190;
    QTest::newRow("below the detent, pointer below the handle") << 50 << 100 << 0;
    QTest::newRow("above the detent, pointer above the handle") << 220 << 100 << 250;
    QTest::newRow("above the detent, pointer below the handle") << 200 << 230 << 190;
    QTest::newRow("on the detent, pointer above the handle") << 190 << 100 << 250;
    QTest::newRow("on the detent, pointer below the handle") << 190 << 200 << 0;
}

void TestHomeWidgets::detentTargets()
{
    QFETCH(int, pressValue);
    QFETCH(int, value);
    QFETCH(int, after);
    QCOMPARE(LongPressSlider::detentTarget(pressValue, value, 190, 0, 250), after);
}

void TestHomeWidgets::repeatedStepsStopAtThePointer_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<int>("mid");
    QTest::addColumn<bool>("reached");
    // mid is the handle centre along the slider's axis. Moving up a vertical slider, the handle
    // has reached the press once mid is at or above row 50. Moving down, it has reached the press
    // once mid is at or below it, so 55 has passed. Horizontally x plays this part: 60 is still
    // left of 90, while moving left 88 has passed it.
    QTest::newRow("vertical, up, handle still below") << int(Qt::Vertical) << 1 << QPoint(5, 50) << 80 << false;
    QTest::newRow("vertical, up, handle at the pointer") << int(Qt::Vertical) << 1 << QPoint(5, 50) << 50 << true;
    QTest::newRow("vertical, down, handle passed") << int(Qt::Vertical) << -1 << QPoint(5, 50) << 55 << true;
    QTest::newRow("horizontal, right, handle still left") << int(Qt::Horizontal) << 1 << QPoint(90, 5) << 60 << false;
    QTest::newRow("horizontal, left, handle passed") << int(Qt::Horizontal) << -1 << QPoint(90, 5) << 88 << true;
}

void TestHomeWidgets::repeatedStepsStopAtThePointer()
{
    QFETCH(int, orientation);
    QFETCH(int, direction);
    QFETCH(QPoint, press);
    QFETCH(int, mid);
    QFETCH(bool, reached);
    const auto o = Qt::Orientation(orientation);
    QCOMPARE(LongPressSlider::handleReachedPress(o, direction, press, mid), reached);
    // The press side agrees with the direction of the steps.
    if (!reached)
        QCOMPARE(LongPressSlider::pressDirection(o, press, mid), direction);
}

void TestHomeWidgets::valueTexts_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    // With maximum 250, the detent 190 reads "0dB" and 0 reads "-∞". The paired rows on each side
    // of 215, 160, 135 and 35 pin where the text moves to a different scale, down to -118.0 at 1.
    QTest::newRow("detent") << 250 << 190 << "0dB";
    QTest::newRow("silence") << 250 << 0 << QString::fromUtf8("-∞");
    QTest::newRow("top") << 250 << 250 << "+10.0";
    QTest::newRow("215") << 250 << 215 << "+5.0";
    QTest::newRow("214") << 250 << 214 << "+4.8";
    QTest::newRow("191") << 250 << 191 << "+0.2";
    QTest::newRow("189") << 250 << 189 << "-0.2";
    QTest::newRow("160") << 250 << 160 << "-5.0";
    QTest::newRow("159") << 250 << 159 << "-5.2";
    QTest::newRow("135") << 250 << 135 << "-10.0";
    QTest::newRow("134") << 250 << 134 << "-10.4";
    QTest::newRow("35") << 250 << 35 << "-50.0";
    QTest::newRow("34") << 250 << 34 << "-52.0";
    QTest::newRow("1") << 250 << 1 << "-118.0";
    QTest::newRow("negative falls into the 35..134 row") << 250 << -10 << "-68.0";
    // With maximum 240 the text is (value - 120) / 10 with one decimal, so 105 gives -1.5 and 240
    // gives +12.0. Any other maximum gives an empty string.
    QTest::newRow("240, below 120") << 240 << 100 << "-2.0";
    QTest::newRow("240, a tenth") << 240 << 105 << "-1.5";
    QTest::newRow("240, 120") << 240 << 120 << "0.0";
    QTest::newRow("240, above 120") << 240 << 240 << "+12.0";
    QTest::newRow("other maximum") << 100 << 50 << QString();
}

void TestHomeWidgets::valueTexts()
{
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(LongPressSlider::valueText(maximum, value), text);
    // The widget's own valueText must agree with the static function for the same maximum.
    CS_Slider slider;
    slider.setRange(0, maximum);
    QCOMPARE(slider.valueText(value), text);
}
