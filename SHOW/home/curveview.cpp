/*
 * Base widget for the curve views. Subclasses render into pixmaps, storeGrid keeps the grid and
 * shows it at once, and paintEvent only blits curvePixmap at the origin, drawing nothing while it
 * is null. A press stores the rounded pointer position so that reportClick can emit clicked() when
 * the release counts as a click.
 */
#include "curveview.h"

#include <QMouseEvent>
#include <QPainter>

#include "pointerhit.h"

CurveView::CurveView(QWidget *parent)
    : QWidget(parent)
{
}

void CurveView::paintEvent(QPaintEvent *)
{
    if (curvePixmap.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, curvePixmap);
}

void CurveView::mousePressEvent(QMouseEvent *event)
{
    pressPos = PointerHit::rounded(event->localPos());
    event->accept();
}

void CurveView::reportClick(const QMouseEvent *event)
{
    if (PointerHit::isClick(pressPos, PointerHit::rounded(event->localPos())))
        emit clicked();
}

QFont CurveView::axisFont(int points)
{
    QFont font(QStringLiteral("Norasi"), points);
    font.setWeight(QFont::Bold);
    return font;
}

void CurveView::drawGridStep(QPainter &painter, const QRectF &plot, qreal x, qreal y)
{
    painter.drawLine(QLineF(plot.left(), y, plot.right(), y));
    painter.drawLine(QLineF(x, plot.top(), x, plot.bottom()));
}

void CurveView::storeGrid(const QPixmap &grid)
{
    gridPixmap = grid;
    curvePixmap = grid;
}
