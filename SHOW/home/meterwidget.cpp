/*
 * MeterState keeps a meter's range, value and colour zones. MeterWidget asks the drawing subclass
 * to redraw only when a MeterState setter reports a change: a range change or a resize redraws
 * both pixmaps, a value change only the value. paintEvent just copies shownPixmap.
 */
#include "meterwidget.h"

#include <QPainter>
#include <QResizeEvent>

bool MeterState::setRange(int newMinimum, int newMaximum)
{
    // An equal minimum and maximum is rejected too, so setRange(5, 5) returns false and stores
    // nothing.
    if (newMaximum <= newMinimum)
        return false;
    minimum = newMinimum;
    maximum = newMaximum;
    return true;
}

bool MeterState::setMinimum(int newMinimum)
{
    return setRange(newMinimum, maximum);
}

bool MeterState::setMaximum(int newMaximum)
{
    return setRange(minimum, newMaximum);
}

bool MeterState::setValue(int newValue)
{
    if (newValue == value)
        return false;
    // The comparison runs before limiting, so setValue(200) on range 0..127 that already holds 127
    // stores 127 again yet returns true.
    value = qBound(minimum, newValue, maximum);
    return true;
}

void MeterState::setZones(int low, int mid, int high)
{
    if (low != 0 && low <= maximum)
        zoneLow = low;
    // Example: maximum 127 with low 100 and mid 25 gives zoneLow 100, rest 27, zoneMid 25 and
    // zoneHigh 27 - 25 = 2; the high argument only has to be nonzero.
    const int rest = qMax(0, maximum - zoneLow);
    if (mid != 0 && mid <= rest) {
        zoneMid = mid;
        if (high != 0)
            zoneHigh = rest - mid;
        return;
    }
    // A mid of 0 or one larger than the rest gives the whole rest to the middle zone and empties
    // the top zone.
    zoneMid = rest;
    zoneHigh = 0;
}

MeterWidget::MeterWidget(QWidget *parent)
    : QWidget(parent)
{
}

void MeterWidget::setZones(int low, int mid, int high)
{
    state.setZones(low, mid, high);
}

void MeterWidget::setBlockSize(int size)
{
    blockSize = size;
}

void MeterWidget::setBlockSpace(int space)
{
    blockSpace = space;
}

void MeterWidget::setIdleAlpha(int alpha)
{
    idleAlpha = alpha;
}

void MeterWidget::setOrientation(int orientation)
{
    this->orientation = orientation;
}

void MeterWidget::setRange(int minimum, int maximum)
{
    if (state.setRange(minimum, maximum))
        redrawAll();
}

void MeterWidget::setMinimum(int minimum)
{
    if (state.setMinimum(minimum))
        redrawAll();
}

void MeterWidget::setMaximum(int maximum)
{
    if (state.setMaximum(maximum))
        redrawAll();
}

void MeterWidget::setValue(int value)
{
    if (!state.setValue(value))
        return;
    drawValue();
    update();
}

void MeterWidget::redrawAll()
{
    drawBackground();
    drawValue();
    update();
}

void MeterWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, shownPixmap);
}

void MeterWidget::resizeEvent(QResizeEvent *event)
{
    backgroundPixmap = QPixmap(event->size());
    backgroundPixmap.fill(Qt::transparent);
    drawBackground();
    drawValue();
    QWidget::resizeEvent(event);
}
