/*
 * Draws a noise gate's transfer curve over a dB grid for two views that differ only in their Look.
 * GateCurve::points maps the threshold and ratio to the corners of the shaded gate area.
 * GateCurveView stores the size and margins in resizeEvent and derives pixels per dB in
 * updateScale. It renders grid and labels into a pixmap, then draws the curve and markers on a
 * copy. Setters and resizes run scale, grid and curve in that order, since drawCurve starts from
 * the grid pixmap.
 */
#include "gate_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>


namespace GateCurve {

Points points(const QSize &size, const QMargins &margins, int threshold, int ratio, int rangeDb)
{
    const int w = size.width();
    const int h = size.height();
    const int plotWidth = w - margins.left() - margins.right();
    const int plotHeight = h - margins.top() - margins.bottom();
    // The threshold's x measured from -rangeDb. A plot 108 wide with range 150 and threshold -60
    // gives 108*90/150 = 64 px.
    const int t = plotWidth * (threshold + rangeDb) / rangeDb;
    // The threshold's y below the top edge. A plot 101 high gives 101*60/150 = 40, so t lies on
    // the diagonal.
    const int a = plotHeight * (-threshold) / rangeDb;
    // ratio is a percentage of t: 100 drops straight down from t, and 50 meets the bottom edge at
    // x 32 in the example above.
    const int r = ratio * t / 100;
    Points p;
    p.c0 = QPoint(w - margins.right(), margins.top());
    p.t = QPoint(margins.left() + t, margins.top() + a);
    p.b = QPoint(margins.left() + r, h - margins.bottom());
    p.c1 = QPoint(w - margins.right(), h - margins.bottom());
    return p;
}

} // namespace GateCurve

GateCurveView::GateCurveView(const Look &look, QWidget *parent)
    : CurveView(parent)
    , look(look)
    , color(look.fill)
{
}

int GateCurveView::getLiLeVal() const
{
    return threshold;
}

int GateCurveView::getLiRaVal() const
{
    return ratio;
}

void GateCurveView::setLiLeVal(int val)
{
    // The code is stored minus codeOffset; with offset 135, code 75 becomes threshold -60.
    threshold = val - look.codeOffset;
    updateScale();
    drawGrid();
    drawCurve();
}

void GateCurveView::setLiRaVal(int val)
{
    ratio = val;
    updateScale();
    drawGrid();
    drawCurve();
}

void GateCurveView::setColor(QColor color)
{
    // Only stored; nothing is redrawn.
    if (color != this->color)
        this->color = color;
}

void GateCurveView::setBorderColor(QColor color)
{
    if (color == borderColor)
        return;
    borderColor = color;
    updateScale();
    drawGrid();
    drawCurve();
}

void GateCurveView::updateScale()
{
    originX = marginLeft;
    originY = marginTop;
    labelWidth = 30;
    // For example, 101 px of plot over 150 dB gives about 0.673 px per dB.
    pxPerDbY = double(viewHeight - marginTop - marginBottom) / look.rangeDb;
    pxPerDbX = double(viewWidth - marginLeft - marginRight) / look.rangeDb;
}

void GateCurveView::resizeEvent(QResizeEvent *event)
{
    viewWidth = event->size().width();
    viewHeight = event->size().height();
    // The margins are taken from the Look again on every resize.
    marginTop = look.margins.top();
    marginBottom = look.margins.bottom();
    marginLeft = look.margins.left();
    marginRight = look.margins.right();
    showLabels = true;
    updateScale();
    drawGrid();
    drawCurve();
    QWidget::resizeEvent(event);
}

// The left axis from "(dB)" and 0 down to -135; the bottom axis every other
// step, with -150 beside the corner and 0 at the right.
void GateCurveView::drawLabels(QPainter &painter, int k, bool &toggle) const
{
    const int v = -15 * k;
    // v is the left-axis value stepping down from 0; u is the bottom-axis value stepping right
    // from -rangeDb.
    const int u = -look.rangeDb + 15 * k;
    const double dy = 15 * k * pxPerDbY;
    const double dx = 15 * k * pxPerDbX;
    const int h = viewHeight;
    painter.setPen(QPen(Qt::white, 0.5));
    // At k 0 the left axis shows 0, with "(dB)" about 5 px above it.
    if (v == 0) {
        painter.drawText(QRectF(originX - labelWidth - 5, originY + dy + 4, labelWidth + 3, 14), Qt::AlignRight,
                         QStringLiteral("0"));
        painter.drawText(QRectF(originX - labelWidth - 2, originY + dy - 1.5, labelWidth + 3, 14), Qt::AlignRight,
                         QStringLiteral("(dB)"));
    } else if (v != -150) {
        painter.drawText(QRectF(originX - labelWidth - 2, originY + dy - 1, labelWidth, 14), Qt::AlignRight,
                         QString::number(v));
    }
    const QRectF centred(originX + dx - labelWidth / 2, h - marginBottom + 3, labelWidth, 14);
    if (u == -150) {
        painter.drawText(QRectF(originX - labelWidth - 2, h - marginBottom, labelWidth, 14), Qt::AlignRight,
                         QString::number(u));
    } else if (u == 0) {
        painter.drawText(centred, Qt::AlignHCenter, QStringLiteral("0"));
    } else if (toggle) {
        painter.drawText(centred, Qt::AlignHCenter, QString::number(u));
        toggle = false;
    } else {
        toggle = true;
    }
}

void GateCurveView::drawGrid()
{
    const int w = viewWidth;
    const int h = viewHeight;
    QPixmap pixmap(w, h);
    // The pixmap is null before the first resize, when the size is still -1.
    if (pixmap.isNull())
        return;
    pixmap.fill(look.fill);
    const QRectF plot(QPointF(originX, originY), QPointF(w - marginRight, h - marginBottom));
    QPainter painter(&pixmap);
    painter.setFont(axisFont(look.fontPoints));
    bool toggle = true;
    // One grid step per 15 dB, ends included: 11 for range 150 and 7 for range 90.
    for (int k = 0; k * 15 <= look.rangeDb; ++k) {
        if (showLabels && look.labels)
            drawLabels(painter, k, toggle);
        const int v = -15 * k;
        // The two outer lines are drawn heavier than the inner ones.
        painter.setPen(QPen(borderColor, v == 0 || v == -look.rangeDb ? 1.2 : 0.2));
        drawGridStep(painter, plot, originX + 15 * k * pxPerDbX, originY + 15 * k * pxPerDbY);
    }
    painter.end();
    storeGrid(pixmap);
}

void GateCurveView::drawCurve()
{
    // viewWidth is -1 until the first resize.
    if (viewWidth <= 0)
        return;
    QPixmap pixmap = gridPixmap;
    if (pixmap.isNull())
        return;
    const int w = viewWidth;
    const int h = viewHeight;
    const GateCurve::Points p = GateCurve::points(QSize(w, h), QMargins(marginLeft, marginTop, marginRight, marginBottom),
                                                  threshold, ratio, look.rangeDb);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The clip starts one pixel inside the plot's top-left corner, keeping the shading off those
    // border lines.
    painter.setClipRect(QRect(originX + 1, originY + 1, w - marginRight - 1, h - marginBottom - 1));
    // The closed path runs top-right corner, threshold, bottom point, bottom-right corner, shading
    // the region the gate passes.
    QPainterPath area(p.c0);
    area.lineTo(p.t);
    area.lineTo(p.b);
    area.lineTo(p.c1);
    area.closeSubpath();
    painter.setPen(Qt::NoPen);
    QColor shade(Qt::gray);
    shade.setAlpha(30);
    painter.setBrush(shade);
    painter.drawPath(area);
    painter.setPen(QPen(QColor(0, 255, 0), 2));
    // The curve itself: from the top-right corner down the diagonal to the threshold, then to
    // where the gated part meets the bottom.
    painter.drawLine(QLine(p.c0, p.t));
    painter.drawLine(QLine(p.t, p.b));

    // The markers may reach into the margins, up to one pixel from the widget edge.
    painter.setClipRect(QRect(1, 1, w - 1, h - 1));
    const int size = look.markerSize;
    const auto marker = [&](const QPoint &at, const QColor &c) {
        painter.setPen(QPen(c, look.markerPen));
        painter.setBrush(c);
        painter.drawEllipse(QRect(at.x() - size / 2, at.y() - size / 2, size, size));
    };
    marker(p.t, QColor(0, 255, 0));
    marker(p.b, QColor(255, 0, 0));
    painter.end();
    curvePixmap = pixmap;
    // paintEvent then shows curvePixmap.
    update();
}

GATE_VIEW::GATE_VIEW(QWidget *parent)
    : GateCurveView({150, 135, QMargins(33, 11, 9, 18), QColor(30, 30, 30), 7, true, 4, 6}, parent)
{
}

void GATE_VIEW::mouseReleaseEvent(QMouseEvent *event)
{
    reportClick(event);
    // Accepting keeps the release from reaching the parent.
    event->accept();
}

noiseview::noiseview(QWidget *parent)
    : GateCurveView({90, 90, QMargins(0, 0, 0, 0), QColor(25, 25, 25), 8, false, 6, 2}, parent)
{
}
