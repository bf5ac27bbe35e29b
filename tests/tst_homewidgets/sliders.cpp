/*
 * Checks the painted scales and the input handling of the two fader sliders, DSlider and DsilderG.
 * The scale tests set each slider up as a vertical 0 to 800 fader with ticks on both sides and
 * grab its picture. They read the rows of one colour in a given column and compare them with what
 * the SliderScale functions give the painter. The remaining cases send wheel and double-click
 * events to both sliders, then check the resulting value and that the parent saw no wheel event.
 */
#include <QStyleOptionSlider>
#include <QtTest>

#include "dslider.h"
#include "tst_homewidgets.h"
#include "widgetprobe.h"

namespace {
// Fader ticks are matched exactly, since Probe::rowsOf is called with no tolerance.
const QColor faderTick(150, 150, 150);

// Exposes the groove the scale is drawn beside.
template <class Slider>
struct Exposed : Slider
{
    using Slider::initStyleOption;
    // Builds the style option as the slider's own painting would and asks the style for the
    // groove, so the expectations are checked against the groove the scale is laid out around.
    QRect groove()
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return this->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    }
};

template <class Slider>
void setUpFader(Slider &slider, const QSize &size)
{
    slider.setOrientation(Qt::Vertical);
    slider.setRange(0, 800);
    slider.setTickPosition(QSlider::TicksBothSides);
    slider.resize(size);
}

// Merges the lists into one set of rows, so a row in two lists counts once.
QSet<int> rows(std::initializer_list<QVector<int>> lists)
{
    QSet<int> result;
    for (const QVector<int> &list : lists) {
        for (int row : list)
            result.insert(row);
    }
    return result;
}

// steps(14, 25, 9) gives 14, 39, ..., 214.
QVector<int> steps(int first, int step, int count)
{
    QVector<int> result;
    for (int k = 0; k < count; ++k)
        result.append(first + k * step);
    return result;
}

// Records the wheel events that reach it.
class WheelRecorder : public QWidget
{
public:
    int wheels = 0;

protected:
    // Counts the event and does not pass it on.
    void wheelEvent(QWheelEvent *) override { ++wheels; }
};
} // namespace

void TestHomeWidgets::faderTickRows_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QSet<int>>("expected");
    // Nine majors at 14..214 and eight minors at 26..201, each minor 12 rows below the major above
    // it.
    const QVector<int> majors = steps(14, 25, 9);
    const QVector<int> minors = steps(26, 25, 8);
    // Majors start 17 pixels from the edges, minors 25; the groove lies at 31..37.
    QTest::newRow("left, majors only") << 20 << rows({majors});
    QTest::newRow("left, majors and minors") << 27 << rows({majors, minors});
    QTest::newRow("right, majors and minors") << 42 << rows({majors, minors});
    QTest::newRow("right, majors only") << 50 << rows({majors});
    // Column 15 lies left of the majors' start at 17, so no row matches.
    QTest::newRow("outside the scale") << 15 << QSet<int>();
}

void TestHomeWidgets::faderTickRows()
{
    QFETCH(int, column);
    QFETCH(QSet<int>, expected);
    Exposed<DSlider> slider;
    setUpFader(slider, QSize(70, 230));
    // At 0 the handle lies below the lowest tick.
    slider.setValue(0);
    // Pins the groove the column expectations rely on; if it moved, the columns above would no
    // longer sample the same ticks.
    QCOMPARE(slider.groove().left(), 31);
    QCOMPARE(slider.groove().right(), 37);
    QCOMPARE(Probe::rowsOf(Probe::picture(slider), column, faderTick), expected);
    // The same rows as the scale function gives the painter.
    const QVector<QLine> lines = SliderScale::faderTicks(QSize(70, 230), 31, 37);
    QCOMPARE(lines.size(), 34);
    QCOMPARE(lines.first(), QLine(17, 14, 29, 14));
    QCOMPARE(lines.at(1), QLine(39, 14, 53, 14));
    QCOMPARE(lines.at(16).y1(), 214);
}

void TestHomeWidgets::gainScaleRowsAndLabels()
{
    Exposed<DsilderG> slider;
    setUpFader(slider, QSize(70, 290));
    slider.setValue(0);
    const QImage image = Probe::picture(slider);
    // The gain scale has 12 majors 22 apart, from 14 to 256, and two minors in each of the 11
    // gaps, at a third and two thirds, truncated. So 14 + 22/3 = 21.33 gives 21, and the last, 14
    // + 220 + 44/3 = 248.67, gives 248.
    const QVector<int> majors = steps(14, 22, 12);
    QVector<int> minors;
    for (int k = 0; k <= 10; ++k) {
        for (int j = 1; j <= 2; ++j)
            minors.append(static_cast<int>(14 + k * 22.0f + j * (22.0f / 3)));
    }
    QCOMPARE(minors.first(), 21);
    QCOMPARE(minors.last(), 248);
    // Column 22 shows only the majors in white; column 27 shows majors and minors.
    QCOMPARE(Probe::rowsOf(image, 22, Qt::white), rows({majors}));
    QCOMPARE(Probe::rowsOf(image, 27, Qt::white), rows({majors, minors}));

    // Twelve labels, one per major, run from 15 down to -40 in steps of 5, so index 3 is 0. Each
    // rect is 14 by 12 at x 46, with its top 7 rows above its major: 14 - 7 = 7 and 256 - 7 = 249.
    const QVector<SliderScale::Label> labels = SliderScale::gainLabels(QSize(70, 290));
    QCOMPARE(labels.size(), 12);
    QCOMPARE(labels.first().text, QStringLiteral("15"));
    QCOMPARE(labels.first().rect, QRectF(46, 7, 14, 12));
    QCOMPARE(labels.at(3).text, QStringLiteral("0"));
    QCOMPARE(labels.last().text, QStringLiteral("-40"));
    QCOMPARE(labels.last().rect, QRectF(46, 249, 14, 12));
}

void TestHomeWidgets::scaleOnlyWithTicksOnBothSides_data()
{
    QTest::addColumn<int>("ticks");
    QTest::newRow("ticks on one side") << int(QSlider::TicksBelow);
    QTest::newRow("no ticks") << int(QSlider::NoTicks);
}

// Only TicksBothSides draws the scale, so no tick-coloured pixel may appear in any of the columns
// the scale test reads.
void TestHomeWidgets::scaleOnlyWithTicksOnBothSides()
{
    QFETCH(int, ticks);
    DSlider slider;
    setUpFader(slider, QSize(70, 230));
    slider.setTickPosition(QSlider::TickPosition(ticks));
    slider.setValue(0);
    const QImage image = Probe::picture(slider);
    for (int column : {20, 27, 42, 50})
        QVERIFY(Probe::rowsOf(image, column, faderTick).isEmpty());
}

void TestHomeWidgets::wheelStepsOneUnitAndStaysWithTheSlider_data()
{
    // Each wheel event moves the value by one unit whatever its delta: up for a positive delta,
    // down for zero or a negative one, clamped at 0 and 800. The page step is 10, and the value
    // still moves by 1.
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("after");
    QTest::newRow("up at the top stays") << 800 << 120 << 800;
    QTest::newRow("down from the top") << 800 << -120 << 799;
    QTest::newRow("a zero delta steps down") << 400 << 0 << 399;
    QTest::newRow("a large notch is still one unit") << 400 << 480 << 401;
    QTest::newRow("down at the bottom stays") << 0 << -120 << 0;
}

void TestHomeWidgets::wheelStepsOneUnitAndStaysWithTheSlider()
{
    QFETCH(int, value);
    QFETCH(int, delta);
    QFETCH(int, after);
    WheelRecorder parent;
    DSlider slider(&parent);
    DsilderG gain(&parent);
    for (QSlider *s : {static_cast<QSlider *>(&slider), static_cast<QSlider *>(&gain)}) {
        s->setRange(0, 800);
        s->setPageStep(10);
        s->setValue(value);
        Probe::wheel(s, delta);
        QCOMPARE(s->value(), after);
    }
    // Neither slider let a wheel event reach the parent, not even at the ends of the range.
    QCOMPARE(parent.wheels, 0);
}

void TestHomeWidgets::doubleClickGoesTo120_data()
{
    // A double-click sets 120 clamped into the range: 200 for 200..800 and 100 for 0..100.
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("after");
    QTest::newRow("the strip's range") << 0 << 800 << 120;
    QTest::newRow("range above 120") << 200 << 800 << 200;
    QTest::newRow("range below 120") << 0 << 100 << 100;
}

void TestHomeWidgets::doubleClickGoesTo120()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, after);
    DSlider slider;
    DsilderG gain;
    for (QSlider *s : {static_cast<QSlider *>(&slider), static_cast<QSlider *>(&gain)}) {
        setUpFader(*s, QSize(70, 230));
        s->setRange(minimum, maximum);
        s->setValue(maximum);
        // x 34 is the middle of the groove's columns 31..37.
        Probe::doubleClick(s, QPoint(34, 100));
        QCOMPARE(s->value(), after);
    }
}
