/*
 * Checks compressor and gate curve geometry as plain functions, then the widgets that draw it by
 * sampling pixels of rendered pictures, counting paint events and sending mouse presses and
 * releases. CompressorCurve turns a size, margins, threshold, ratio and gain into the points g
 * (plot start), t (threshold corner) and m (end at 0 dB input) plus a vertical lift; knee and
 * curvePath round the corner at t. GateCurve gives the gate views their threshold point, drop
 * point and right-hand corners. PointerHit::isClick is tested as a rule, and the four views' own
 * click reports are checked separately.
 */
#include <QtTest>
#include <cmath>

#include "comp_page.h"
#include "gate_view.h"
#include "pointerhit.h"
#include "tst_homewidgets.h"
#include "widgetprobe.h"

namespace {
// On a 144 × 141 page these leave a 90 × 90 plot: 144 − 37 − 17 and 141 − 29 − 22.
const QMargins pageMargins(37, 29, 17, 22);
const QColor background(30, 30, 30);

// Tolerance covers the float row value 4.95f, which is not exactly the double the view computes.
bool closeTo(const QPointF &a, const QPointF &b)
{
    return std::abs(a.x() - b.x()) < 1e-5 && std::abs(a.y() - b.y()) < 1e-5;
}

QString text(const QPointF &p)
{
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
}

// A zero-length segment must not put NaN or infinity into a path.
bool finite(const QPainterPath &path)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (!std::isfinite(e.x) || !std::isfinite(e.y))
            return false;
    }
    return true;
}

qreal distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// The closest the path comes to p, sampled along its length.
qreal closestApproach(const QPainterPath &path, const QPointF &p)
{
    // 2001 samples along the path; the accuracy of the result depends on the path's length.
    qreal best = 1e9;
    for (int i = 0; i <= 2000; ++i)
        best = qMin(best, distance(path.pointAtPercent(i / 2000.0), p));
    return best;
}
} // namespace

// At one pixel per dB, g = (37, 119); t for −10 dB is 80 dB along, (117, 39). Above the threshold
// the curve rises (1 − ratio/100) of the input: ratio 50 climbs 5 pixels to m = (127, 34), 0 keeps
// the diagonal to 29, and 100 stays flat at 39.
void TestHomeWidgets::compressorCurvePoints_data()
{
    QTest::addColumn<bool>("page");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<int>("ratio");
    QTest::addColumn<int>("gain");
    QTest::addColumn<QPointF>("g");
    QTest::addColumn<QPointF>("t");
    QTest::addColumn<QPointF>("m");
    QTest::addColumn<qreal>("lift");
    // 144 x 141 has a 90 x 90 plot: one pixel per dB.
    QTest::newRow("page, -10 dB, half")
        << true << QSize(144, 141) << -10 << 50 << 0 << QPointF(37, 119) << QPointF(117, 39) << QPointF(127, 34) << 0.0;
    QTest::newRow("page, 1:1 is the diagonal")
        << true << QSize(144, 141) << -10 << 0 << 0 << QPointF(37, 119) << QPointF(117, 39) << QPointF(127, 29) << 0.0;
    QTest::newRow("page, flat from the threshold")
        << true << QSize(144, 141) << -10 << 100 << 0 << QPointF(37, 119) << QPointF(117, 39) << QPointF(127, 39)
        << 0.0;
    // 15 dB at 33 rises 10.05 pixels: 44 − 10.05 = 33.95, which the page truncates to 33.
    QTest::newRow("page truncates the end")
        << true << QSize(144, 141) << -15 << 33 << 0 << QPointF(37, 119) << QPointF(112, 44) << QPointF(127, 33) << 0.0;
    // The view keeps that fraction: 15 − 10.05 = 4.95.
    QTest::newRow("view keeps the fraction")
        << false << QSize(91, 91) << -15 << 33 << 0 << QPointF(0, 90) << QPointF(75, 15) << QPointF(90, 4.95f) << 0.0;
    // Here the plot spans about half a pixel per dB, so a 1 dB gain is 0.5 pixel: the page
    // truncates the lift to 0 and the view below keeps 0.5.
    QTest::newRow("page, a gain under a pixel lifts nothing")
        << true << QSize(100, 96) << -10 << 0 << 1 << QPointF(37, 74) << QPointF(77, 34) << QPointF(83, 29) << 0.0;
    QTest::newRow("view, the same gain lifts half a pixel")
        << false << QSize(46, 46) << -10 << 0 << 1 << QPointF(0, 45) << QPointF(40, 5) << QPointF(45, 0) << 0.5;
    QTest::newRow("page, gain") << true << QSize(144, 141) << -10 << 50 << 6 << QPointF(37, 119) << QPointF(117, 39)
                                << QPointF(127, 34) << 6.0;
    // t may land past the plot's right edge (137 > 127) while m stays at the 0 dB corner.
    QTest::newRow("page, a threshold above 0 dB lies outside")
        << true << QSize(144, 141) << 10 << 0 << 0 << QPointF(37, 119) << QPointF(137, 19) << QPointF(127, 29) << 0.0;
}

void TestHomeWidgets::compressorCurvePoints()
{
    QFETCH(bool, page);
    QFETCH(QSize, size);
    QFETCH(int, threshold);
    QFETCH(int, ratio);
    QFETCH(int, gain);
    QFETCH(QPointF, g);
    QFETCH(QPointF, t);
    QFETCH(QPointF, m);
    QFETCH(qreal, lift);
    const CompressorCurve::Points points = page
        ? CompressorCurve::pagePoints(size, pageMargins, threshold, ratio, gain)
        : CompressorCurve::viewPoints(size.width(), size.height(), threshold, ratio, gain);
    QVERIFY2(closeTo(points.g, g), qPrintable(text(points.g)));
    QVERIFY2(closeTo(points.t, t), qPrintable(text(points.t)));
    QVERIFY2(closeTo(points.m, m), qPrintable(text(points.m)));
    // lift is compared exactly, since both page values are whole pixels and the view's is 0.5.
    QCOMPARE(points.lift, lift);
}

void TestHomeWidgets::kneeRoundsTheCornerByItsRadius()
{
    // Both segments longer than the radius.
    const CompressorCurve::Points points = CompressorCurve::pagePoints(QSize(144, 141), pageMargins, -30, 100, 0);
    // A ratio of 100 makes the upper segment flat, and at −30 dB both segments are longer than the
    // radius 20.
    const CompressorCurve::Knee knee = CompressorCurve::knee(points.g, points.t, points.m, 20);
    QVERIFY(knee.rounded);
    QVERIFY(std::abs(distance(knee.before, points.t) - 20) < 1e-9);
    QVERIFY(std::abs(distance(knee.after, points.t) - 20) < 1e-9);
    // On the lower segment and on the upper one.
    QVERIFY(std::abs(distance(points.g, knee.before) + 20 - distance(points.g, points.t)) < 1e-9);
    QVERIFY(std::abs(distance(points.t, knee.after) + distance(knee.after, points.m) - distance(points.t, points.m))
            < 1e-9);

    const QPainterPath sharp = CompressorCurve::curvePath(points, 0);
    // With radius 0 the path's second element is the corner t itself.
    QCOMPARE(QPointF(sharp.elementAt(1)), points.t);
    QVERIFY(closestApproach(sharp, points.t) < 0.1);
    const QPainterPath rounded = CompressorCurve::curvePath(points, 20);
    QVERIFY(closestApproach(rounded, knee.before) < 0.1);
    QVERIFY(closestApproach(rounded, knee.after) < 0.1);
    // A rounded path passes through both tangent points and keeps more than 3 pixels away from t.
    QVERIFY(closestApproach(rounded, points.t) > 3);
}

void TestHomeWidgets::kneeOnASegmentWithoutLengthStaysSharp_data()
{
    QTest::addColumn<bool>("page");
    QTest::addColumn<int>("threshold");
    // −90 dB puts t on g, and 0 dB puts t on m at ratio 50, so one segment has zero length.
    QTest::newRow("page, threshold at -90 dB") << true << -90;
    QTest::newRow("page, threshold at 0 dB") << true << 0;
    QTest::newRow("view, threshold at -90 dB") << false << -90;
    QTest::newRow("view, threshold at 0 dB") << false << 0;
}

void TestHomeWidgets::kneeOnASegmentWithoutLengthStaysSharp()
{
    QFETCH(bool, page);
    QFETCH(int, threshold);
    const CompressorCurve::Points points = page
        ? CompressorCurve::pagePoints(QSize(144, 141), pageMargins, threshold, 50, 4)
        : CompressorCurve::viewPoints(91, 91, threshold, 50, 4);
    QVERIFY(!CompressorCurve::knee(points.g, points.t, points.m, 20).rounded);
    const QPainterPath curve = CompressorCurve::curvePath(points, 20);
    QVERIFY(finite(curve));
    QVERIFY(finite(CompressorCurve::bandPath(points, 20)));
    // The curve must still pass through the lifted threshold point.
    QVERIFY(closestApproach(curve, points.lifted(points.t)) < 0.1);

    if (page) {
        COMP_PAGE view;
        view.resize(144, 141);
        // The page takes its threshold as a code 135 above the dB value; a third argument of 1
        // keeps the curve switched on.
        view.setParameters(threshold + 135, 50, 1, 20, 4);
        const QImage image = Probe::picture(view);
        // The threshold marker's ring, or the end marker drawn over it at 0 dB.
        const QRgb marker = image.pixel(points.lifted(points.t).toPoint() + QPoint(2, 0));
        QVERIFY(Probe::near(marker, QColor(0, 255, 0)) || Probe::near(marker, QColor(255, 0, 0)));
    }
}

void TestHomeWidgets::compressorViewDrawsItsMarkers()
{
    COMP_PAGE view;
    view.resize(144, 141);
    // −10 dB at ratio 50 gives t = (117, 39) and m = (127, 34), as in the first data row.
    view.setThreshold(-10);
    view.setRatio(50);
    QImage image = Probe::picture(view);
    // The threshold marker is a ring (a 6-pixel pen around a 4-pixel circle),
    // the end marker a disc.
    QVERIFY(Probe::near(image.pixel(119, 39), QColor(0, 255, 0)));
    QVERIFY(Probe::near(image.pixel(127, 34), QColor(255, 0, 0)));
    // The segment below the threshold, off the grid lines.
    QVERIFY(Probe::near(image.pixel(82, 73), QColor(0, 255, 0)));

    // A gain lifts curve and markers; a switched-off curve is grey.
    view.setParameters(125, 50, 0, 0, 6);
    image = Probe::picture(view);
    QVERIFY(Probe::near(image.pixel(119, 33), QColor(0, 255, 0)));
    QVERIFY(Probe::near(image.pixel(127, 28), QColor(255, 0, 0)));
    QVERIFY(Probe::near(image.pixel(82, 67), QColor(125, 125, 125)));

    COMP_VIEW plain;
    plain.resize(91, 91);
    // COMP_VIEW takes the threshold directly in dB rather than as a code.
    plain.setParameters(-10, 50, 1, 0, 0);
    image = Probe::picture(plain);
    // No markers: the curve itself in its own green.
    QVERIFY(Probe::near(image.pixel(40, 49), QColor(0, 200, 0)));
    // Wider tolerance near the top-right end, where the line is thin and antialiased.
    QVERIFY(Probe::near(image.pixel(85, 7), QColor(0, 200, 0), 60));
}

void TestHomeWidgets::compressorViewStartsSharpEnabledAndWithoutGain()
{
    COMP_PAGE view;
    view.resize(144, 141);
    // Defaults draw the threshold marker where −10 dB puts it and the end marker at (127, 29), the
    // end of a 1:1 line.
    const QImage image = Probe::picture(view);
    QVERIFY(Probe::near(image.pixel(119, 39), QColor(0, 255, 0)));
    QVERIFY(Probe::near(image.pixel(127, 29), QColor(255, 0, 0)));
    QVERIFY(Probe::near(image.pixel(82, 73), QColor(0, 255, 0)));
    // Above the curve there is no band.
    QVERIFY(Probe::near(image.pixel(82, 66), background));
    QVERIFY(Probe::near(image.pixel(82, 70), background));

    COMP_VIEW plain;
    plain.resize(91, 91);
    QVERIFY(Probe::near(Probe::picture(plain).pixel(40, 49), QColor(0, 200, 0)));
}

void TestHomeWidgets::compactViewUsesTwoPixelMargins()
{
    COMP_PAGE view;
    view.setCompact(true);
    view.resize(144, 141);
    view.setThreshold(-10);
    view.setRatio(50);
    // Two-pixel margins give a 140 × 137 plot, so the coordinates are fractions truncated to whole
    // pixels.
    const CompressorCurve::Points points = CompressorCurve::pagePoints(QSize(144, 141), QMargins(2, 2, 2, 2), -10, 50, 0);
    QCOMPARE(points.t, QPointF(126, 17));
    QCOMPARE(points.m, QPointF(142, 9));
    const QImage image = Probe::picture(view);
    QVERIFY(Probe::near(image.pixel(124, 17), QColor(0, 255, 0)));
    QVERIFY(Probe::near(image.pixel(141, 9), QColor(255, 0, 0)));
    // The outer grid line lies 2 pixels in, with no label room beside it.
    QVERIFY(Probe::near(image.pixel(0, 60), background));
    QVERIFY(!Probe::near(image.pixel(2, 60), background));
}

void TestHomeWidgets::gateCurvePoints_data()
{
    QTest::addColumn<bool>("gate");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("ratio");
    QTest::addColumn<QPoint>("t");
    QTest::addColumn<QPoint>("b");
    // 192 x 179 has a 150 x 150 plot: one pixel per dB.
    QTest::newRow("-45 dB drops vertically") << true << QSize(192, 179) << 90 << 100 << QPoint(138, 56) << QPoint(138, 161);
    // Half depth moves b half of t's 105-pixel run back: 138 − 52.5 = 85.5, truncated to 85.
    QTest::newRow("half depth truncates") << true << QSize(192, 179) << 90 << 50 << QPoint(138, 56) << QPoint(85, 161);
    QTest::newRow("no depth stays on the diagonal")
        << true << QSize(192, 179) << 90 << 0 << QPoint(138, 56) << QPoint(33, 161);
    QTest::newRow("0 dB is the top-right corner")
        << true << QSize(192, 179) << 135 << 100 << QPoint(183, 11) << QPoint(183, 161);
    QTest::newRow("-135 dB") << true << QSize(192, 179) << 0 << 100 << QPoint(48, 146) << QPoint(48, 161);
    QTest::newRow("noiseview, -60 dB") << false << QSize(90, 90) << 30 << 100 << QPoint(30, 60) << QPoint(30, 90);
}

void TestHomeWidgets::gateCurvePoints()
{
    QFETCH(bool, gate);
    QFETCH(QSize, size);
    QFETCH(int, code);
    QFETCH(int, ratio);
    QFETCH(QPoint, t);
    QFETCH(QPoint, b);
    // GATE_VIEW's code is dB + 135 on a 150-dB plot; noiseview's is dB + 90 on a 90-dB plot
    // without margins.
    const GateCurve::Points points = gate ? GateCurve::points(size, QMargins(33, 11, 9, 18), code - 135, ratio, 150)
                                          : GateCurve::points(size, QMargins(), code - 90, ratio, 90);
    QCOMPARE(points.t, t);
    QCOMPARE(points.b, b);
    // c0 and c1 are always the plot's top-right and bottom-right corners.
    QCOMPARE(points.c0, QPoint(gate ? 183 : 90, gate ? 11 : 0));
    QCOMPARE(points.c1, QPoint(gate ? 183 : 90, gate ? 161 : 90));
}

void TestHomeWidgets::gateViewDrawsItsMarkers()
{
    GATE_VIEW gate;
    gate.resize(192, 179);
    gate.setLiLeVal(90);
    // Getters return dB, not the code; the ratio defaults to 100.
    QCOMPARE(gate.getLiLeVal(), -45);
    QCOMPARE(gate.getLiRaVal(), 100);
    QImage image = Probe::picture(gate);
    QVERIFY(Probe::near(image.pixel(138, 56), QColor(0, 255, 0)));
    QVERIFY(Probe::near(image.pixel(138, 161), QColor(255, 0, 0)));
    // The curve from the top-right corner to the threshold, off the grid.
    QVERIFY(Probe::near(image.pixel(160, 33), QColor(0, 255, 0), 80));

    gate.setLiRaVal(50);
    image = Probe::picture(gate);
    QVERIFY(Probe::near(image.pixel(85, 161), QColor(255, 0, 0)));

    noiseview noise;
    noise.resize(90, 90);
    noise.setLiLeVal(30);
    QCOMPARE(noise.getLiLeVal(), -60);
    image = Probe::picture(noise);
    QVERIFY(Probe::near(image.pixel(30, 60), QColor(0, 255, 0)));
    // Tolerance allows for the disc being clipped at the widget's bottom edge.
    QVERIFY(Probe::near(image.pixel(30, 88), QColor(255, 0, 0), 40));
}

void TestHomeWidgets::gateViewRedrawsOnlyWhatChanges()
{
    GATE_VIEW gate;
    gate.setLiLeVal(90);
    QCOMPARE(gate.getLiLeVal(), -45);
    gate.resize(192, 179);
    gate.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gate));
    Probe::EventCounter paints(&gate, QEvent::Paint);
    QCoreApplication::processEvents();

    // Setting the same threshold code again still repaints.
    paints.count = 0;
    gate.setLiLeVal(90);
    QTRY_VERIFY(paints.count > 0);

    paints.count = 0;
    gate.setBorderColor(QColor(255, 255, 255, 150));
    gate.setColor(QColor(1, 2, 3));
    // Two passes let posted update requests be delivered and painted before counting.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The test expects these two calls to schedule no paint, while a different border colour below
    // does.
    QCOMPARE(paints.count, 0);

    gate.setBorderColor(QColor(255, 0, 0));
    QTRY_VERIFY(paints.count > 0);
}

void TestHomeWidgets::clickRule_data()
{
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("click");
    // Press at (50, 50). The rows fit a click being counted when both offsets are in (−10, 10]: 10
    // right or down counts, 10 left or up does not, and 11 in any direction does not.
    QTest::newRow("10 right, 9 up") << QPoint(60, 41) << true;
    QTest::newRow("11 right") << QPoint(61, 50) << false;
    QTest::newRow("10 up") << QPoint(50, 40) << false;
    QTest::newRow("9 left, 9 up") << QPoint(41, 41) << true;
    QTest::newRow("10 left") << QPoint(40, 50) << false;
    QTest::newRow("10 right, 10 down") << QPoint(60, 60) << true;
    QTest::newRow("11 down") << QPoint(50, 61) << false;
}

void TestHomeWidgets::clickRule()
{
    QFETCH(QPoint, release);
    QFETCH(bool, click);
    QCOMPARE(PointerHit::isClick(QPoint(50, 50), release), click);
}

void TestHomeWidgets::curveViewsReportClicks()
{
    QWidget parent;
    Probe::EventCounter parentReleases(&parent, QEvent::MouseButtonRelease);
    COMP_PAGE page(&parent);
    COMP_VIEW view(&parent);
    GATE_VIEW gate(&parent);
    noiseview noise(&parent);
    const QList<QWidget *> views {&page, &view, &gate, &noise};
    for (QWidget *w : views)
        w->resize(150, 150);
    QSignalSpy pageClicks(&page, &COMP_PAGE::clicked);
    QSignalSpy viewClicks(&view, &COMP_VIEW::clicked);
    QSignalSpy gateClicks(&gate, &GATE_VIEW::clicked);
    QSignalSpy noiseClicks(&noise, &noiseview::clicked);

    for (QWidget *w : views) {
        // The right-button pair moves 10 right and 9 down, inside the click rule; the left-button
        // pair moves 11 right, outside it.
        Probe::press(w, QPoint(50, 50), Qt::RightButton);
        Probe::release(w, QPoint(60, 59), Qt::RightButton);
        Probe::press(w, QPoint(50, 50));
        Probe::release(w, QPoint(61, 50));
    }
    // Only the right-button pair is reported, and only by COMP_PAGE, COMP_VIEW and GATE_VIEW.
    QCOMPARE(pageClicks.count(), 1);
    QCOMPARE(viewClicks.count(), 1);
    QCOMPARE(gateClicks.count(), 1);
    QCOMPARE(noiseClicks.count(), 0);
    // COMP_VIEW's and noiseview's releases travel on to the parent.
    QCOMPARE(parentReleases.count, 4);
}
