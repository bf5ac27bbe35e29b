/*
 * Checks the segmented level meter DLevelBar and the helpers behind it. LevelBarLayout splits a
 * size into blocks and finds where the zones end, and MeterState holds range, zones and value.
 * Widget tests configure the meter with the channel strip's calls, render it with Probe::picture,
 * and count or sample the lit blocks. Helper tests compare block counts, rectangles and zone ends
 * directly. Several tests rely on setters only storing their settings, with the picture changing
 * when a different value arrives.
 */
#include <QtTest>

#include "dlevelbar.h"
#include "tst_homewidgets.h"
#include "widgetprobe.h"

namespace {
// The calls the channel strip makes, in its order.
void configureLikeTheStrip(DLevelBar &meter)
{
    // The second group of calls overrides the first. The meter ends with range 0..127, zones 100,
    // 25, 2, one-pixel blocks and gaps, and idle alpha 0.
    meter.setRange(0, 160);
    meter.setZones(110, 25, 25);
    meter.setBlockSize(2);
    meter.setBlockSpace(1);
    meter.setValue(0);
    meter.setColors(Qt::red, Qt::yellow, Qt::green, 255);
    meter.setRange(0, 127);
    meter.setZones(100, 25, 2);
    meter.setBlockSize(1);
    meter.setBlockSpace(1);
    meter.setValue(0);
    meter.setIdleAlpha(0);
}

int litBlocks(DLevelBar &meter)
{
    // Used below as the number of lit blocks. Each block is separated from the next by a one-pixel
    // gap, which stays black.
    return Probe::litRuns(Probe::picture(meter), 5);
}

MeterState stripState(int value)
{
    // Mirrors the strip's final range and zones, so zoneEnds can be checked without a widget.
    MeterState state;
    state.setRange(0, 127);
    state.setZones(100, 25, 2);
    state.setValue(value);
    return state;
}
} // namespace

void TestHomeWidgets::meterLightsTheBlocksOfItsValue_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("lit");
    // At 11x200 the interior between the one-pixel top and bottom margins is 198 rows. At a pitch
    // of 2 (block 1 plus space 1) that holds 99 blocks, all lit by 127.
    QTest::newRow("11x200, 127 lights all 99") << 200 << 127 << 99;
    QTest::newRow("11x200, 126") << 200 << 126 << 97;
    QTest::newRow("11x200, 110") << 200 << 110 << 85;
    QTest::newRow("11x200, 64") << 200 << 64 << 50;
    QTest::newRow("11x200, 0 lights none") << 200 << 0 << 0;
    QTest::newRow("11x200, 99 ends at the bottom zone") << 200 << 99 << 77;
    // 99 reached 39 and 100 only 38, 124 reached 48 (all 49) and 125 only 47.
    QTest::newRow("11x100, 99 stays in the bottom zone") << 100 << 99 << 38;
    QTest::newRow("11x100, 100") << 100 << 100 << 38;
    QTest::newRow("11x100, 124 stays in the middle zone") << 100 << 124 << 47;
    QTest::newRow("11x100, 125") << 100 << 125 << 47;
    QTest::newRow("11x100, 126 reaches the last block") << 100 << 126 << 49;
    QTest::newRow("11x100, 127") << 100 << 127 << 49;
    // At 11x101 the 99 interior rows hold 49 full-pitch blocks plus a one-row block at the top
    // that lies beyond the scale. Only the maximum 127 lights it, so 126 gives 48 blocks and 127
    // gives 50.
    QTest::newRow("11x101, 127 lights the block beyond the scale") << 101 << 127 << 50;
    QTest::newRow("11x101, 126") << 101 << 126 << 48;
    // Values outside 0..127 are limited to the range before blocks are lit.
    QTest::newRow("200 is limited to 127") << 200 << 200 << 99;
    QTest::newRow("-5 is limited to 0") << 200 << -5 << 0;
}

void TestHomeWidgets::meterLightsTheBlocksOfItsValue()
{
    QFETCH(int, height);
    QFETCH(int, value);
    QFETCH(int, lit);
    DLevelBar meter;
    configureLikeTheStrip(meter);
    meter.resize(11, height);
    meter.show();
    meter.setValue(value);
    QCOMPARE(litBlocks(meter), lit);
}

void TestHomeWidgets::meterZonesColourTheBlocks()
{
    DLevelBar meter;
    configureLikeTheStrip(meter);
    meter.resize(11, 200);
    meter.show();
    meter.setValue(127);
    const QImage image = Probe::picture(meter);
    // Block i covers row 200 - 2i; block 99 is stretched over rows 1 and 2.
    const auto blockColour = [&](int block) { return image.pixel(5, 200 - 2 * block); };
    // For this size the zone ends are 77 and 96 (see meterBlockLayout). Blocks 1 to 77 are green,
    // 78 to 96 yellow, and 97 upward red, and these checks hit each boundary from both sides.
    QVERIFY(Probe::near(blockColour(1), Qt::green));
    QVERIFY(Probe::near(blockColour(77), Qt::green));
    QVERIFY(Probe::near(blockColour(78), Qt::yellow));
    QVERIFY(Probe::near(blockColour(96), Qt::yellow));
    QVERIFY(Probe::near(blockColour(97), Qt::red));
    QVERIFY(Probe::near(image.pixel(5, 1), Qt::red));
    QVERIFY(Probe::near(image.pixel(5, 2), Qt::red));
    // The gaps and the one-pixel margin stay black.
    QVERIFY(Probe::near(image.pixel(5, 199), Qt::black));
    QVERIFY(Probe::near(image.pixel(5, 197), Qt::black));
    // Columns 0 and 10 are the side margins, since block rectangles span x 1 to 9; row 0 is the
    // top margin.
    QVERIFY(Probe::near(image.pixel(0, 100), Qt::black));
    QVERIFY(Probe::near(image.pixel(10, 100), Qt::black));
    QVERIFY(Probe::near(image.pixel(5, 0), Qt::black));
}

void TestHomeWidgets::meterBlockLayout_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("drawn");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("mid");
    QTest::addColumn<QRect>("first");
    QTest::addColumn<QRect>("last");
    // scale counts the full-pitch blocks; drawn may add one block beyond the scale. low and mid
    // are the block indices where the bottom and middle zones end. At 11x200 the last block covers
    // rows 1 and 2, taking up the odd row.
    QTest::newRow("11x200") << QSize(11, 200) << 99 << 99 << 77 << 96 << QRect(1, 198, 9, 1) << QRect(1, 1, 9, 2);
    QTest::newRow("11x100") << QSize(11, 100) << 49 << 49 << 38 << 47 << QRect(1, 98, 9, 1) << QRect(1, 1, 9, 2);
    QTest::newRow("11x101 has a block beyond the scale")
        << QSize(11, 101) << 49 << 50 << 38 << 47 << QRect(1, 99, 9, 1) << QRect(1, 1, 9, 1);
}

void TestHomeWidgets::meterBlockLayout()
{
    QFETCH(QSize, size);
    QFETCH(int, scale);
    QFETCH(int, drawn);
    QFETCH(int, low);
    QFETCH(int, mid);
    QFETCH(QRect, first);
    QFETCH(QRect, last);
    QCOMPARE(LevelBarLayout::scaleBlockCount(size, 1, 1, Qt::Vertical), scale);
    const QVector<LevelBarLayout::Block> blocks = LevelBarLayout::blocks(size, 1, 1, Qt::Vertical);
    QCOMPARE(blocks.size(), drawn);
    QCOMPARE(blocks.first().rect, first);
    QCOMPARE(blocks.last().rect, last);
    // In each of these layouts the last block's extra rectangle is null.
    QVERIFY(blocks.last().extra.isNull());
    const LevelBarLayout::ZoneEnds ends = LevelBarLayout::zoneEnds(stripState(0), scale);
    QCOMPARE(ends.low, low);
    QCOMPARE(ends.mid, mid);
}

void TestHomeWidgets::zonesSplitTheRange_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QVector<int>>("before");
    QTest::addColumn<QVector<int>>("zones");
    QTest::addColumn<QVector<int>>("after");
    const QVector<int> none {0, 0, 0};
    // setZones keeps the stored low when the new low is 0 or above the maximum. It limits the
    // middle zone to what remains after the low, never below zero. A nonzero high is replaced by
    // the remainder, while a high of 0 keeps the stored one. For example, low 100 and mid 20 under
    // 127 leave 127 - 100 - 20 = 7, whatever high was passed.
    QTest::newRow("100, 25, 2") << 127 << none << QVector<int> {100, 25, 2} << QVector<int> {100, 25, 2};
    QTest::newRow("a middle zone too large takes the rest")
        << 127 << none << QVector<int> {100, 30, 2} << QVector<int> {100, 27, 0};
    QTest::newRow("a high of 0 keeps the top zone")
        << 127 << QVector<int> {10, 10, 9} << QVector<int> {100, 25, 0} << QVector<int> {100, 25, 9};
    QTest::newRow("the high's value is not used")
        << 127 << none << QVector<int> {100, 20, 1} << QVector<int> {100, 20, 7};
    // The bottom zone is kept and the rest counted from it.
    QTest::newRow("a low of 0 keeps the bottom zone")
        << 127 << QVector<int> {90, 0, 0} << QVector<int> {0, 25, 2} << QVector<int> {90, 25, 12};
    QTest::newRow("a low above the maximum keeps the bottom zone")
        << 127 << QVector<int> {90, 0, 0} << QVector<int> {200, 50, 2} << QVector<int> {90, 37, 0};
    QTest::newRow("the rest is never negative")
        << 50 << QVector<int> {90, 0, 0} << QVector<int> {0, 25, 2} << QVector<int> {90, 0, 0};
}

void TestHomeWidgets::zonesSplitTheRange()
{
    QFETCH(int, maximum);
    QFETCH(QVector<int>, before);
    QFETCH(QVector<int>, zones);
    QFETCH(QVector<int>, after);
    MeterState state;
    state.setRange(0, maximum);
    // The fields are set directly to give setZones a previous split it can keep.
    state.zoneLow = before[0];
    state.zoneMid = before[1];
    state.zoneHigh = before[2];
    state.setZones(zones[0], zones[1], zones[2]);
    QCOMPARE((QVector<int> {state.zoneLow, state.zoneMid, state.zoneHigh}), after);
}

void TestHomeWidgets::emptyOrInvertedRangeIsIgnored()
{
    DLevelBar meter;
    configureLikeTheStrip(meter);
    meter.resize(11, 200);
    meter.show();
    meter.setValue(64);
    const QImage shown = Probe::picture(meter);
    // Each call would make the range empty or inverted: 10..10, 20..10, minimum 127 against
    // maximum 127, then maximum 0 against minimum 0. All are ignored and the picture stays the
    // same.
    meter.setRange(10, 10);
    meter.setRange(20, 10);
    meter.setMinimum(127);
    meter.setMaximum(0);
    QCOMPARE(Probe::picture(meter), shown);
    // A valid range redraws at once: 64 of 254 is a quarter of the scale.
    meter.setMaximum(254);
    // 64 / 254 of 99 blocks is about 24.9, counted here as 25 lit.
    QCOMPARE(litBlocks(meter), 25);
}

void TestHomeWidgets::settersStoreWithoutRedrawing()
{
    DLevelBar meter;
    configureLikeTheStrip(meter);
    meter.resize(11, 200);
    meter.show();
    meter.setValue(64);
    const QImage shown = Probe::picture(meter);
    // None of these setters repaints, and setting the same value 64 again does not redraw either.
    meter.setColors(Qt::blue, Qt::blue, Qt::blue, 255);
    meter.setZones(10, 10, 10);
    meter.setBlockSize(3);
    meter.setBlockSpace(2);
    meter.setIdleAlpha(255);
    meter.setOrientation(Qt::Horizontal);
    QCOMPARE(Probe::picture(meter), shown);
    meter.setValue(64);
    QCOMPARE(Probe::picture(meter), shown);

    // The next value is drawn with the new settings over the old background.
    meter.setValue(65);
    const QImage changed = Probe::picture(meter);
    QVERIFY(changed != shown);
    // Two columns of blocks now, 3 pixels wide, both lit in the top colour.
    QVERIFY(Probe::near(changed.pixel(2, 100), Qt::blue));
    QVERIFY(Probe::near(changed.pixel(5, 100), Qt::black));
    QVERIFY(Probe::near(changed.pixel(8, 100), Qt::blue));
}

void TestHomeWidgets::meterWithoutRoomDrawsNoBlock_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("blockSize");
    QTest::addColumn<int>("blockSpace");
    // Idle alpha 255 would make unlit blocks visible, so an all-black picture at value 127 shows
    // that no block was drawn. A height of 3 leaves one interior row for a pitch of 2, and pitches
    // of 0 and -2 leave no room for any block.
    QTest::newRow("too low for one block") << QSize(11, 3) << 1 << 1;
    QTest::newRow("no block pitch") << QSize(11, 200) << 0 << 0;
    QTest::newRow("negative pitch") << QSize(11, 200) << 1 << -3;
}

void TestHomeWidgets::meterWithoutRoomDrawsNoBlock()
{
    QFETCH(QSize, size);
    QFETCH(int, blockSize);
    QFETCH(int, blockSpace);
    DLevelBar meter;
    configureLikeTheStrip(meter);
    meter.setBlockSize(blockSize);
    meter.setBlockSpace(blockSpace);
    meter.setIdleAlpha(255);
    meter.resize(size);
    meter.show();
    meter.setValue(127);
    const QImage image = Probe::picture(meter);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            QVERIFY2(Probe::near(image.pixel(x, y), Qt::black), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }
}

void TestHomeWidgets::higherValueNeverLightsFewerBlocks()
{
    DLevelBar meter;
    configureLikeTheStrip(meter);
    meter.show();
    // For every height from 20 to 300, raising the value from 0 to 127 must never reduce the lit
    // count. At 127 every drawn block is lit, including one beyond the scale.
    for (int height = 20; height <= 300; ++height) {
        meter.resize(11, height);
        meter.setValue(0);
        int previous = litBlocks(meter);
        QCOMPARE(previous, 0);
        for (int value = 1; value <= 127; ++value) {
            meter.setValue(value);
            const int lit = litBlocks(meter);
            if (lit < previous)
                QFAIL(qPrintable(QStringLiteral("height %1: %2 lights %3, %4 lit %5")
                                     .arg(height).arg(value).arg(lit).arg(value - 1).arg(previous)));
            previous = lit;
        }
        const int drawn = LevelBarLayout::blocks(QSize(11, height), 1, 1, Qt::Vertical).size();
        QCOMPARE(previous, drawn);
    }
}
