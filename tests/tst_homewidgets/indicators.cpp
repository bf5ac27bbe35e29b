/*
 * Checks the two bar indicators: slider_gain_red, set up the way the channel strip sets it up, and
 * slider_gain, set up the way the input strip panel sets it up. BarIndicatorGeometry is first
 * tested on its own for the grey slot and the filled bar rectangles. Each widget is then
 * configured with its real user's calls, sized, shown and rendered through Probe::picture. The
 * tests sample pixels at the points those rectangles predict, or compare whole pictures after
 * further calls.
 */
#include <QtTest>

#include "slider_gain.h"
#include "tst_homewidgets.h"
#include "widgetprobe.h"

namespace {
const QColor slotGrey(87, 97, 106);

// The calls the channel strip makes on its compressor indicator.
void configureLikeTheStrip(slider_gain_red &indicator)
{
    // All three colours are the same red, so the compressor bar is one flat colour whatever its
    // zones are.
    indicator.setColors(QColor(255, 0, 0), QColor(255, 0, 0), QColor(255, 0, 0));
    indicator.setRange(0, 160);
    indicator.setZones(110, 25, 25);
    indicator.setBlockSize(2);
    indicator.setBlockSpace(1);
    indicator.setValue(0);
}

// The calls the input strip panel makes on its level bar.
void configureLikeThePanel(slider_gain &bar)
{
    bar.setColors(QColor(255, 255, 0), QColor(255, 0, 0), QColor(0, 255, 0));
    bar.setRange(0, 160);
    bar.setZones(12, 3, 1);
    bar.setBlockSize(2);
    bar.setBlockSpace(1);
    bar.setValue(0);
}
} // namespace

void TestHomeWidgets::indicatorRectangles_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("value");
    QTest::addColumn<QRect>("slot");
    QTest::addColumn<QRect>("bar");
    // The bar grows up from the slot's bottom edge. At 80 of 160, the 60x15 slot of 14 rows gives
    // a bar of 7 rows whose top is 2 + 14 - 7 = 9. In the 40x147 row, half of 131 rows rounds down
    // to 65, so the top is 2 + 131 - 65 = 68. An empty value yields a null QRect.
    QTest::newRow("60x15, full") << QSize(60, 15) << 160 << QRect(23, 2, 15, 14) << QRect(23, 2, 15, 14);
    QTest::newRow("60x15, half") << QSize(60, 15) << 80 << QRect(23, 2, 15, 14) << QRect(23, 9, 15, 7);
    QTest::newRow("60x15, empty") << QSize(60, 15) << 0 << QRect(23, 2, 15, 14) << QRect();
    QTest::newRow("40x147, half") << QSize(40, 147) << 80 << QRect(15, 2, 10, 131) << QRect(15, 68, 10, 65);
}

void TestHomeWidgets::indicatorRectangles()
{
    QFETCH(QSize, size);
    QFETCH(int, value);
    QFETCH(QRect, slot);
    QFETCH(QRect, bar);
    QCOMPARE(BarIndicatorGeometry::slot(size), slot);
    QCOMPARE(BarIndicatorGeometry::bar(size, value, 160), bar);
}

void TestHomeWidgets::compressorIndicatorFillsFromTheBottom()
{
    slider_gain_red indicator;
    configureLikeTheStrip(indicator);
    indicator.resize(60, 15);
    indicator.show();
    QImage image = Probe::picture(indicator);
    // The slot spans rows 2 to 15 and columns 23 to 37, so these two points lie inside it. Column
    // 21 lies left of it, where the background is not slot grey.
    QVERIFY(Probe::near(image.pixel(30, 3), slotGrey));
    QVERIFY(Probe::near(image.pixel(30, 14), slotGrey));
    QVERIFY(!Probe::near(image.pixel(21, 8), slotGrey));

    indicator.setValue(80);
    image = Probe::picture(indicator);
    // Row 8 is just above the bar top of 9 computed for half a 60x15 slot, and columns 23 and 37
    // are the bar's left and right edges.
    QVERIFY(Probe::near(image.pixel(30, 8), slotGrey));
    QVERIFY(Probe::near(image.pixel(30, 9), Qt::red));
    QVERIFY(Probe::near(image.pixel(23, 14), Qt::red));
    QVERIFY(Probe::near(image.pixel(37, 14), Qt::red));

    // 200 is limited to 160: the whole visible slot.
    indicator.setValue(200);
    image = Probe::picture(indicator);
    QVERIFY(Probe::near(image.pixel(30, 2), Qt::red));
    indicator.setValue(160);
    QCOMPARE(Probe::picture(indicator), image);
}

void TestHomeWidgets::inputLevelBarIsAGradient()
{
    slider_gain bar;
    configureLikeThePanel(bar);
    bar.resize(40, 147);
    bar.show();
    bar.setValue(80);
    QImage image = Probe::picture(bar);
    // At 80 the bar starts at row 68, as in the 40x147 half row above, so row 67 is still slot.
    QVERIFY(Probe::near(image.pixel(20, 67), slotGrey));
    QVERIFY(Probe::near(image.pixel(20, 70), Qt::green));
    QVERIFY(Probe::near(image.pixel(20, 130), Qt::green));

    // Full: red at the top, yellow at 12 per cent, green from 20 per cent.
    bar.setValue(160);
    image = Probe::picture(bar);
    QVERIFY(Probe::near(image.pixel(20, 17), Qt::yellow, 12));
    QVERIFY(Probe::near(image.pixel(20, 30), Qt::green));
    const QRgb top = image.pixel(20, 4);
    QCOMPARE(qRed(top), 255);
    QVERIFY(qGreen(top) < 100);
}

void TestHomeWidgets::indicatorIgnoresZonesBlocksAndAlpha()
{
    slider_gain bar;
    configureLikeThePanel(bar);
    bar.resize(40, 147);
    bar.show();
    bar.setValue(80);
    // The calls below change zones, blocks, idle alpha and orientation, then restore only the
    // value and the size. An equal picture shows that the drawing depends on range, value and size
    // alone.
    const QImage shown = Probe::picture(bar);
    bar.setZones(100, 25, 2);
    bar.setBlockSize(5);
    bar.setBlockSpace(4);
    bar.setIdleAlpha(0);
    bar.setOrientation(Qt::Horizontal);
    bar.setValue(0);
    bar.setValue(80);
    bar.resize(40, 148);
    bar.resize(40, 147);
    QCOMPARE(Probe::picture(bar), shown);
}

void TestHomeWidgets::indicatorWithoutPositiveMaximumDrawsNoBar()
{
    // A maximum of zero or below gives a null bar. The widget with range -10..0 renders exactly
    // like the empty indicator.
    QCOMPARE(BarIndicatorGeometry::bar(QSize(60, 15), 0, 0), QRect());
    QCOMPARE(BarIndicatorGeometry::bar(QSize(60, 15), -5, -1), QRect());

    slider_gain_red indicator;
    configureLikeTheStrip(indicator);
    indicator.resize(60, 15);
    indicator.show();
    const QImage empty = Probe::picture(indicator);
    indicator.setRange(-10, 0);
    indicator.setValue(-5);
    QCOMPARE(Probe::picture(indicator), empty);
}
