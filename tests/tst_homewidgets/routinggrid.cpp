/*
 * Checks the routing grid in two layers. The first is the pure RoutingLayout functions that place
 * input and output nodes, inset route lines and pick colours. The second is an RNWidget painted
 * offscreen at 600 by 300, whose pixels are sampled along those lines. The file also covers routes
 * that cannot be drawn yet, the near-line hit test and RN_Label's vertical text.
 */
#include <QtTest>

#include "rnwidget.h"
#include "tst_homewidgets.h"
#include "widgetprobe.h"

namespace {
// Thresholds rather than exact colours, so antialiased pixels along a line still count.
bool isRed(QRgb pixel)
{
    return qRed(pixel) > 150 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
}

bool isBlue(QRgb pixel)
{
    return qBlue(pixel) > 150 && qRed(pixel) < 100 && qGreen(pixel) < 100;
}
} // namespace

// Node positions for a 600 by 300 grid. Model kind 1 puts its inputs on the top edge and its
// outputs on the bottom edge, while the other rows inset both to y 25 and 275. Kind 8 spaces its
// inputs 100 apart from 150 and its outputs about 70.5 apart.
void TestHomeWidgets::routingNodes_data()
{
    QTest::addColumn<int>("modelKind");
    QTest::addColumn<QVector<QPoint>>("inputs");
    QTest::addColumn<QVector<QPoint>>("outputs");
    QTest::newRow("two by two, on the edges")
        << 1 << QVector<QPoint> {{100, 0}, {500, 0}} << QVector<QPoint> {{100, 300}, {500, 300}};
    QTest::newRow("four by eight")
        << 8 << QVector<QPoint> {{150, 25}, {250, 25}, {350, 25}, {450, 25}}
        << QVector<QPoint> {{46, 275}, {116, 275}, {187, 275}, {257, 275}, {328, 275}, {398, 275}, {469, 275}, {540, 275}};
    QTest::newRow("two by four")
        << 4 << QVector<QPoint> {{200, 25}, {371, 25}}
        << QVector<QPoint> {{85, 275}, {218, 275}, {351, 275}, {485, 275}};
}

void TestHomeWidgets::routingNodes()
{
    QFETCH(int, modelKind);
    QFETCH(QVector<QPoint>, inputs);
    QFETCH(QVector<QPoint>, outputs);
    const RoutingLayout::Nodes nodes = RoutingLayout::nodes(modelKind, 600, 300);
    QCOMPARE(nodes.inputs, inputs);
    QCOMPARE(nodes.outputs, outputs);
}

void TestHomeWidgets::routeIsDrawnInItsInputColour()
{
    // From input (500, 0) to output (100, 300) at height 300, the inset is 300 / 24 = 12.5, kept
    // as 12, giving y 12 and 300 - 12 = 288. The colours then repeat every four inputs.
    QCOMPARE(RoutingLayout::routeLine(QPoint(500, 0), QPoint(100, 300), 300), QLine(500, 12, 100, 288));
    QCOMPARE(RoutingLayout::inputColor(1), QColor(255, 0, 0));
    QCOMPARE(RoutingLayout::inputColor(3), QColor(255, 0, 255));
    QCOMPARE(RoutingLayout::inputColor(4), RoutingLayout::inputColor(0));

    RNWidget red;
    red.resize(600, 300);
    red.show();
    // The route from input 1 to output 0 runs along the line checked above. Its midpoint (300,
    // 149) and points just inside both ends are red, while the inset ends are not.
    red.addRoute({1, 0});
    QImage image = Probe::picture(red);
    QVERIFY(isRed(image.pixel(300, 149)));
    QVERIFY(isRed(image.pixel(499, 12)));
    QVERIFY(isRed(image.pixel(101, 286)));
    // Inset by a 24th of the height at both ends.
    QVERIFY(!isRed(image.pixel(500, 5)));
    QVERIFY(!isRed(image.pixel(100, 295)));

    RNWidget blue;
    blue.resize(600, 300);
    blue.show();
    // Linking the same route twice still draws it; clearRoutes then removes the line.
    blue.linkRoute({0, 1});
    blue.linkRoute({0, 1});
    image = Probe::picture(blue);
    QVERIFY(isBlue(image.pixel(300, 150)));
    blue.clearRoutes();
    QVERIFY(!isBlue(Probe::picture(blue).pixel(300, 150)));
}

void TestHomeWidgets::routeWithoutOutputPositionIsNotDrawn()
{
    RNWidget grid;
    grid.resize(600, 300);
    grid.show();
    const QImage empty = Probe::picture(grid);
    // Output 5 and input 7 have no position in this grid, so these routes leave the picture
    // unchanged.
    grid.addRoute({0, 5});
    grid.addRoute({7, 0});
    QCOMPARE(Probe::picture(grid), empty);
    // A position set later shows at the next drawing.
    grid.setNodePos(1, 5, 300, 300);
    QCOMPARE(Probe::picture(grid), empty);
    // Once refreshed, the route from input 0 at (100, 0) to the newly placed output at (300, 300)
    // passes through (200, 150).
    grid.refreshRoutes();
    QVERIFY(isBlue(Probe::picture(grid).pixel(200, 150)));
}

// Routes that are added, linked, refreshed and cleared before the widget has any size leave
// nothing behind; only the route added last shows once the widget is sized and shown.
void TestHomeWidgets::routesBeforeTheFirstResizeDrawNothing()
{
    RNWidget grid;
    grid.addRoute({0, 1});
    grid.linkRoute({1, 0});
    grid.refreshRoutes();
    grid.clearRoutes();
    grid.addRoute({1, 0});
    grid.resize(600, 300);
    grid.show();
    QVERIFY(isRed(Probe::picture(grid).pixel(300, 149)));
}

void TestHomeWidgets::nearLineTest_data()
{
    QTest::addColumn<QPoint>("a");
    QTest::addColumn<QPoint>("b");
    QTest::addColumn<QPoint>("p");
    QTest::addColumn<bool>("near");
    // For a = (0, 0) and b = (100, 100), the cross product of the offsets at (50, 52) is 100 * 52
    // - 100 * 50 = 200, counted as near; at (50, 54) it is 400, not near. (101, 101) lies on the
    // line's extension but outside the rectangle spanned by a and b.
    QTest::newRow("on the line") << QPoint(0, 0) << QPoint(100, 100) << QPoint(50, 50) << true;
    QTest::newRow("corners in either order") << QPoint(100, 100) << QPoint(0, 0) << QPoint(50, 52) << true;
    QTest::newRow("cross product of 400 is not near") << QPoint(0, 0) << QPoint(100, 100) << QPoint(50, 54) << false;
    QTest::newRow("outside the rectangle") << QPoint(0, 0) << QPoint(100, 100) << QPoint(101, 101) << false;
}

void TestHomeWidgets::nearLineTest()
{
    QFETCH(QPoint, a);
    QFETCH(QPoint, b);
    QFETCH(QPoint, p);
    QFETCH(bool, near);
    QCOMPARE(RNWidget::isNearLine(a, b, p), near);
}

void TestHomeWidgets::verticalLabelDrawsOnlyItsOwnText()
{
    // setText and the box frame are expected to draw nothing, so every pixel equals the top-left
    // one.
    RN_Label label;
    label.setText(QStringLiteral("Ordinary text"));
    label.setFrameShape(QFrame::Box);
    label.resize(40, 200);
    QImage image = Probe::picture(label);
    const QRgb background = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixel(x, y), background);
    }

    label.setVerticalText(QStringLiteral("IN A"));
    image = Probe::picture(label);
    int changed = 0;
    // Each changed pixel must lie at row 8 or below, which leaves two rows of slack above the
    // text's start.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == background)
                continue;
            ++changed;
            // The text starts 10 pixels below the top edge.
            QVERIFY(y >= 8);
        }
    }
    QVERIFY(changed > 0);
}
