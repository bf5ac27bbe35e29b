/*
 * Draws a compressor's static transfer curve in two widget variants. The free functions in
 * CompressorCurve turn threshold, ratio and gain into three corner points and a pixel lift, build
 * painter paths from them and paint the band, the shade and the stroke. COMP_PAGE feeds them
 * whole-pixel geometry and adds axis labels and two markers, while COMP_VIEW feeds them
 * floating-point geometry. Each view redraws its grid pixmap on resize, then paints the curve on a
 * fresh copy of that grid whenever a parameter changes. drawCurve therefore does nothing until a
 * resize has set the size and stored a grid.
 */
#include "comp_page.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <cmath>

#include "logging.h"

namespace CompressorCurve {

// Works in integers and truncates at each step. perDb is the plot height over 90, below is how far
// the threshold lies under the plot top, and the end point sits ratio percent of that depth down.
// For a 90-pixel square plot at margins 37/29/17/22, threshold -30 and ratio 50: below is 30,
// thresholdX is 37+60=97 and endBelow is 15, so t=(97,59) and m=(127,44). A ratio of 0 puts m at
// the plot top; a ratio of 100 keeps it level with t.
Points pagePoints(const QSize &size, const QMargins &margins, int threshold, int ratio, int gain)
{
    const int w = size.width();
    const int h = size.height();
    const int plotWidth = w - margins.left() - margins.right();
    const int plotHeight = h - margins.top() - margins.bottom();
    const float perDb = static_cast<float>(plotHeight) / 90.0f;
    const int below = static_cast<int>(perDb * static_cast<float>(-threshold));
    const int thresholdX = margins.left() + (plotWidth * (threshold + 90)) / 90;
    const int endBelow = (ratio * below) / 100;
    Points points;
    points.g = QPointF(margins.left(), h - margins.bottom());
    points.t = QPointF(thresholdX, margins.top() + below);
    points.m = QPointF(w - margins.right(), margins.top() + endBelow);
    points.lift = static_cast<int>(static_cast<float>(gain) * perDb);
    return points;
}

// Builds the same points with no left or top margin and a one-pixel right and bottom margin.
// below, endBelow and lift are narrowed to float but not truncated, so a view 91 pixels high at
// threshold -45 gives below = 45.
Points viewPoints(double width, double height, double threshold, double ratio, double gain)
{
    const double plotWidth = width - 1;
    const double plotHeight = height - 1;
    const double perDb = plotHeight / 90;
    const float below = static_cast<float>(perDb * -threshold);
    const float endBelow = static_cast<float>(below * ratio / 100);
    Points points;
    points.g = QPointF(0, height - 1);
    points.t = QPointF(plotWidth * (threshold + 90) / 90, below);
    points.m = QPointF(width - 1, endBelow);
    points.lift = static_cast<float>(perDb * gain);
    return points;
}

// Steps back from c along a→c, and forward along c→b, by radius pixels. Each direction vector is
// scaled by radius over its own length. For a=(0,0), c=(30,40) and radius 10: inLength is 50, so
// before = c-(30,40)*0.2 = (24,32). A zero radius or a zero-length segment returns the default
// Knee, which is not rounded.
Knee knee(const QPointF &a, const QPointF &c, const QPointF &b, qreal radius)
{
    const QPointF in = c - a;
    const QPointF out = b - c;
    const qreal inLength = std::hypot(in.x(), in.y());
    const qreal outLength = std::hypot(out.x(), out.y());
    if (radius == 0 || inLength == 0 || outLength == 0)
        return {};
    return {true, c - in * (radius / inLength), c + out * (radius / outLength)};
}

namespace {
// Shorthand for the path builders: a zero radius yields a sharp corner without calling knee.
Knee kneeAt(const QPointF &a, const QPointF &c, const QPointF &b, qreal radius)
{
    return radius != 0 ? knee(a, c, b, radius) : Knee();
}

// Without a knee the comparison point is the origin, so the last segment
// is always drawn.
void addEnd(QPainterPath &path, const Knee &k, const QPointF &end)
{
    // With a rounded knee, the final line is added only while m lies right of the knee's after
    // point; otherwise the quadratic already ends at or beyond m.
    if (end.x() > (k.rounded ? k.after.x() : 0))
        path.lineTo(end);
}
} // namespace

// Builds the stroke on the lifted points. It runs straight from g' to the knee's before point,
// then follows a quadratic with t' as its control point to the after point, then runs on to m'.
// With no knee it goes g'→t'→m'.
QPainterPath curvePath(const Points &points, qreal kneeRadius)
{
    const QPointF g = points.lifted(points.g);
    const QPointF t = points.lifted(points.t);
    const QPointF m = points.lifted(points.m);
    const Knee k = kneeAt(g, t, m, kneeRadius);
    QPainterPath path(g);
    if (k.rounded) {
        path.lineTo(k.before);
        path.quadTo(t, k.after);
    } else {
        path.lineTo(t);
    }
    addEnd(path, k, m);
    return path;
}

// Traces the unlifted curve from g to m and climbs to m'. It then walks the lifted curve backwards
// (after point, quadratic via t', before point, or t' directly) to g' and closes down to g. Lift
// only shifts y, so both knees have the same shape and the band is a strip lift pixels tall.
QPainterPath bandPath(const Points &points, qreal kneeRadius)
{
    const QPointF g = points.lifted(points.g);
    const QPointF t = points.lifted(points.t);
    const QPointF m = points.lifted(points.m);
    const Knee lower = kneeAt(points.g, points.t, points.m, kneeRadius);
    const Knee upper = kneeAt(g, t, m, kneeRadius);
    QPainterPath path(points.g);
    if (lower.rounded) {
        path.lineTo(lower.before);
        path.quadTo(points.t, lower.after);
    } else {
        path.lineTo(points.t);
    }
    addEnd(path, lower, points.m);
    // Rises from the unlifted end to the lifted one; a negative lift makes it drop instead.
    path.lineTo(m);
    if (upper.rounded) {
        path.lineTo(upper.after);
        path.quadTo(t, upper.before);
    } else {
        path.lineTo(t);
    }
    path.lineTo(g);
    path.closeSubpath();
    return path;
}

// Paints three layers in this order so that each stays visible. First comes the gain band in the
// curve colour at alpha 100, only when lift is non-zero. Then comes the grey shade, whose alpha
// the caller picks. Last comes a 2-pixel stroke of the curve with no fill.
void paint(QPainter &painter, const Points &points, qreal kneeRadius, const QColor &color, int shadeAlpha,
           const QPointF &shadeCorner)
{
    painter.setPen(Qt::NoPen);
    if (points.lift != 0) {
        QColor band = color;
        band.setAlpha(100);
        painter.setBrush(band);
        painter.drawPath(bandPath(points, kneeRadius));
    }
    const QPainterPath curve = curvePath(points, kneeRadius);
    QPainterPath shade = curve;
    // Adding the plot corner lets the fill close the open path back to g', which shades the area
    // below the curve.
    shade.lineTo(shadeCorner);
    painter.setBrush(QColor(125, 125, 125, shadeAlpha));
    painter.drawPath(shade);
    painter.setPen(QPen(color, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(curve);
}

} // namespace CompressorCurve

CompressorCurveView::CompressorCurveView(const Colors &colors, bool compact, QWidget *parent)
    : CurveView(parent)
    , compact(compact)
    , backgroundColor(colors.background)
    , gridColor(colors.grid)
    , curveColor(colors.curve)
    , curveOffColor(colors.curveOff)
    , labelColor(colors.label)
{
}

void CompressorCurveView::setCompact(bool compact)
{
    this->compact = compact;
}

void CompressorCurveView::setBackgroundColor(const QColor &color)
{
    backgroundColor = color;
}

void CompressorCurveView::setGridColor(const QColor &color)
{
    gridColor = color;
}

void CompressorCurveView::setLabelColor(const QColor &color)
{
    labelColor = color;
}

void CompressorCurveView::setCurveColor(const QColor &color)
{
    curveColor = color;
}

void CompressorCurveView::setCurveOffColor(const QColor &color)
{
    curveOffColor = color;
}

// Any non-zero value counts as on; 0 selects curveOffColor.
QColor CompressorCurveView::shownCurveColor(int enabled) const
{
    return enabled != 0 ? curveColor : curveOffColor;
}

// Dark grey background, white grid, green curve, grey when off, translucent white labels, and the
// labelled, non-compact layout.
COMP_PAGE::COMP_PAGE(QWidget *parent)
    : CompressorCurveView({QColor(30, 30, 30), QColor(255, 255, 255), QColor(0, 255, 0), QColor(125, 125, 125),
                           QColor(255, 255, 255, 200)},
                          false, parent)
{
}

void COMP_PAGE::setThreshold(int dB)
{
    threshold = dB;
    qCDebug(lcPlot) << "LiLe:" << dB;
    drawCurve();
}

void COMP_PAGE::setRatio(int percent)
{
    ratio = percent;
    drawCurve();
}

void COMP_PAGE::setKnee(int radius)
{
    knee = radius;
    drawCurve();
}

void COMP_PAGE::setParameters(int levelCode, int ratio, int enabled, int knee, int gain)
{
    // The level code is offset by 135, so a code of 125 gives a threshold of -10 dB; setThreshold
    // stores its argument unchanged.
    threshold = levelCode - 135;
    this->ratio = ratio;
    curveEnabled = enabled;
    this->knee = knee;
    this->gain = gain;
    drawCurve();
}

QMargins COMP_PAGE::margins() const
{
    return QMargins(marginLeft, marginTop, marginRight, marginBottom);
}

// Pixels per dB on each axis over the 90 dB span. The origin is the plot's top-left corner: input
// -90 dB on x and output 0 dB on y.
void COMP_PAGE::updateScale()
{
    originX = marginLeft;
    originY = marginTop;
    pxPerDbY = (viewHeight - marginTop - marginBottom) / 90.0;
    pxPerDbX = (viewWidth - marginLeft - marginRight) / 90.0;
}

// The order matters. The margins feed updateScale, the scale feeds drawGrid, and drawCurve copies
// the grid just stored, so drawing the curve first would leave it on the old grid.
void COMP_PAGE::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    viewWidth = event->size().width();
    viewHeight = event->size().height();
    if (compact) {
        // Compact leaves 2 pixels on every side; drawGrid then also skips the labels.
        marginTop = marginBottom = marginLeft = marginRight = 2;
    } else {
        marginTop = 29;
        marginBottom = 22;
        marginLeft = 37;
        marginRight = 17;
    }
    updateScale();
    drawGrid();
    drawCurve();
}

// Draws ten lines each way at 10 dB steps. For step k, the horizontal line sits 10k dB below the
// top (output -10k dB) and the vertical line sits 90-10k dB right of the origin (input -10k dB).
// Each is labelled -10k unless compact. A zero-size widget gives a null pixmap and leaves the
// stored grid as it was.
void COMP_PAGE::drawGrid()
{
    const int w = viewWidth;
    const int h = viewHeight;
    QPixmap pixmap(w, h);
    if (pixmap.isNull())
        return;
    pixmap.fill(backgroundColor);
    const QRectF plot(QPointF(originX, originY), QPointF(w - marginRight, h - marginBottom));
    QPainter painter(&pixmap);
    painter.setFont(axisFont(7));
    for (int k = 0; k <= 9; ++k) {
        const int v = -10 * k;
        const double dy = 10 * k * pxPerDbY;
        const double dx = (90 - 10 * k) * pxPerDbX;
        if (!compact) {
            painter.setPen(QPen(labelColor, 0.5));
            painter.drawText(QRectF(originX - 35, originY + dy - 7, 30, 15), Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(v));
            painter.drawText(QRectF(originX + dx - 15, h - 20, 30, 15), Qt::AlignHCenter | Qt::AlignTop,
                             QString::number(v));
            if (k == 0)
                painter.drawText(QRectF(originX - 20, originY - 27, 30, 15), Qt::AlignRight | Qt::AlignVCenter,
                                 QStringLiteral("(dB)"));
        }
        // The 0 and -90 dB lines frame the plot, so they get the heavier pen.
        painter.setPen(QPen(gridColor, v == 0 || v == -90 ? 0.7 : 0.2));
        drawGridStep(painter, plot, originX + dx, originY + dy);
    }
    painter.end();
    // storeGrid also replaces the shown pixmap, so the bare grid shows until drawCurve paints on a
    // copy.
    storeGrid(pixmap);
}

void COMP_PAGE::drawCurve()
{
    if (viewWidth <= 0)
        return;
    // Each call starts from a copy of the stored grid, so earlier curves never pile up.
    QPixmap pixmap = gridPixmap;
    if (pixmap.isNull())
        return;
    const int w = viewWidth;
    const int h = viewHeight;
    const int plotWidth = w - marginLeft - marginRight;
    const int plotHeight = h - marginTop - marginBottom;
    const CompressorCurve::Points points =
        CompressorCurve::pagePoints(QSize(w, h), margins(), threshold, ratio, gain);

    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Clipping one pixel inside the plot keeps the band, shade and stroke off the frame lines and
    // the labels.
    painter.setClipRect(QRect(originX + 1, originY + 1, plotWidth - 1, plotHeight - 1));
    CompressorCurve::paint(painter, points, knee, shownCurveColor(curveEnabled), 30,
                           QPointF(w - marginRight, h - marginBottom));

    // Widened to almost the whole widget so the markers at t' and m' may reach into the margins.
    painter.setClipRect(QRect(1, 1, w - 1, h - 1));
    const QPointF t = points.lifted(points.t);
    const QPointF m = points.lifted(points.m);
    // 6-pixel pens around 4-pixel ellipses make both markers roughly 10-pixel dots; the green one
    // has no brush, the red one is filled.
    painter.setPen(QPen(QColor(0, 255, 0), 6));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(t.x() - 2, t.y() - 2, 4, 4));
    painter.setPen(QPen(QColor(255, 0, 0), 6));
    painter.setBrush(QColor(255, 0, 0));
    painter.drawEllipse(QRectF(m.x() - 2, m.y() - 2, 4, 4));
    painter.end();
    curvePixmap = pixmap;
    update();
}

// Accepted, so the release goes no further; reportClick emits clicked() when press and release
// form a click.
void COMP_PAGE::mouseReleaseEvent(QMouseEvent *event)
{
    reportClick(event);
    event->accept();
}

// Black background, white grid and a darker green curve. compact is set, but this class's resize
// uses its own fixed margins.
COMP_VIEW::COMP_VIEW(QWidget *parent)
    : CompressorCurveView({QColor(0, 0, 0), QColor(255, 255, 255), QColor(0, 200, 0), QColor(125, 125, 125),
                           QColor(255, 255, 255)},
                          true, parent)
{
}

void COMP_VIEW::setThreshold(int dB)
{
    threshold = dB;
    drawCurve();
}

void COMP_VIEW::setRatio(int percent)
{
    ratio = percent;
    drawCurve();
}

void COMP_VIEW::setKnee(int radius)
{
    knee = radius;
    drawCurve();
}

void COMP_VIEW::setGain(int dB)
{
    gain = dB;
    drawCurve();
}

void COMP_VIEW::setCurveEnabled(int enabled)
{
    curveEnabled = enabled;
    drawCurve();
}

void COMP_VIEW::setParameters(int threshold, int ratio, int enabled, int knee, int gain)
{
    this->threshold = threshold;
    this->ratio = ratio;
    curveEnabled = enabled;
    this->knee = knee;
    this->gain = gain;
    drawCurve();
}

void COMP_VIEW::updateScale()
{
    originX = marginLeft;
    originY = marginTop;
    pxPerDbY = (viewHeight - marginTop - marginBottom) / 90;
    pxPerDbX = (viewWidth - marginLeft - marginRight) / 90;
}

// Margins of 0 and 1 match what viewPoints assumes, so the curve and the grid line up.
void COMP_VIEW::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    viewWidth = event->size().width();
    viewHeight = event->size().height();
    marginTop = 0;
    marginBottom = 1;
    marginLeft = 0;
    marginRight = 1;
    updateScale();
    drawGrid();
    drawCurve();
}

// Allocates the pixmap in device pixels, with devicePixelRatio taken as an int, and sets its ratio
// so painting stays in widget coordinates. It draws seven lines each way at 15 dB steps; the font
// is set but no text is drawn.
void COMP_VIEW::drawGrid()
{
    const int pixelRatio = devicePixelRatio();
    QPixmap pixmap(static_cast<int>(viewWidth * pixelRatio), static_cast<int>(viewHeight * pixelRatio));
    if (pixmap.isNull())
        return;
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::black);
    QPainter painter(&pixmap);
    painter.setFont(axisFont(7));
    painter.setPen(QPen(QColor(220, 220, 220), 1.0));
    const QRectF plot(QPointF(originX, originY), QPointF(viewWidth - marginRight, viewHeight - marginBottom));
    for (int k = 0; k <= 6; ++k)
        drawGridStep(painter, plot, originX + 15 * k * pxPerDbX, originY + 15 * k * pxPerDbY);
    painter.end();
    storeGrid(pixmap);
}

void COMP_VIEW::drawCurve()
{
    if (viewWidth <= 0)
        return;
    QPixmap pixmap = gridPixmap;
    if (pixmap.isNull())
        return;
    const double plotWidth = viewWidth - marginLeft - marginRight;
    const double plotHeight = viewHeight - marginTop - marginBottom;
    const CompressorCurve::Points points =
        CompressorCurve::viewPoints(viewWidth, viewHeight, threshold, ratio, gain);

    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The clip starts one pixel right of and one above the origin and runs past the plot's right
    // edge.
    painter.setClipRect(QRect(static_cast<int>(originX + 1), static_cast<int>(originY - 1),
                              static_cast<int>(plotWidth + 8), static_cast<int>(plotHeight + 1)));
    // Shade alpha is 100 here against 30 on COMP_PAGE, and no markers follow.
    CompressorCurve::paint(painter, points, knee, shownCurveColor(curveEnabled), 100,
                           QPointF(viewWidth - marginRight, viewHeight - marginBottom));
    painter.end();
    curvePixmap = pixmap;
    update();
}

void COMP_VIEW::mouseReleaseEvent(QMouseEvent *event)
{
    reportClick(event);
    QWidget::mouseReleaseEvent(event);
}
