/*
 * Computes the slot and bar rectangles and draws the two bar indicators on the base class's
 * pixmaps. drawBackground paints the empty slot into the background pixmap. drawValue paints the
 * filled bar onto a copy of it, so each value starts again from a clean slot.
 */
#include "slider_gain.h"

#include <QLinearGradient>
#include <QPainter>

namespace BarIndicatorGeometry {

QRect slot(const QSize &size)
{
    const int w = size.width();
    const int h = size.height();
    // For a 40 x 180 widget this gives x 20 - 5 = 15, top 2, width 10 and height 180 - 20 = 160.
    return QRect(w / 2 - w / 8, 2, w / 4, h - h / 9);
}

QRect bar(const QSize &size, int value, int maximum)
{
    if (maximum <= 0)
        return QRect();
    const QRect frame = slot(size);
    // Continuing the 40 x 180 example with value 50 of 100, the height is 160 / 100 x 50 = 80 and
    // the top is 160 + 2 - 80 = 82, so the bar ends on the slot's bottom row 161. A zero or
    // negative value gives an empty bar.
    const int height = static_cast<int>(static_cast<float>(frame.height()) / maximum * value);
    if (height <= 0)
        return QRect();
    const int top = static_cast<int>(frame.height() + 2 - height);
    return QRect(frame.x(), top, frame.width(), height);
}

qreal slotRadius(const QSize &size)
{
    return slot(size).width() / 1.8;
}

int barRadius(const QSize &size)
{
    return size.width() / 8;
}

} // namespace BarIndicatorGeometry

BarIndicator::BarIndicator(Shape shape, QWidget *parent)
    : MeterWidget(parent)
    , shape(shape)
{
}

void BarIndicator::setColors(const QColor &top, const QColor &middle, const QColor &bottom)
{
    topColor = top;
    middleColor = middle;
    bottomColor = bottom;
}

void BarIndicator::drawBackground()
{
    if (backgroundPixmap.isNull())
        return;
    backgroundPixmap.fill(Qt::transparent);
    const QRect frame = BarIndicatorGeometry::slot(backgroundPixmap.size());
    QPainter painter(&backgroundPixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(87, 97, 106));
    if (shape == Shape::Rounded) {
        const qreal radius = BarIndicatorGeometry::slotRadius(backgroundPixmap.size());
        painter.drawRoundedRect(frame, radius, radius);
    } else {
        painter.drawRect(frame);
    }
    // The painter is ended before the pixmap is copied for display.
    painter.end();
    shownPixmap = backgroundPixmap;
}

void BarIndicator::drawValue()
{
    if (backgroundPixmap.isNull())
        return;
    QPixmap pixmap = backgroundPixmap;
    const QSize size = pixmap.size();
    const QRect filled = BarIndicatorGeometry::bar(size, state.value, state.maximum);
    if (!filled.isEmpty()) {
        // The gradient spans the whole widget height, so its 12 and 20 per cent stops sit at fixed
        // heights however long the bar is.
        QLinearGradient gradient(filled.x(), 0, filled.x(), size.height());
        if (shape == Shape::Rounded) {
            gradient.setColorAt(0, middleColor);
            gradient.setColorAt(0.12, topColor);
            gradient.setColorAt(0.2, bottomColor);
        } else {
            // Every stop has the same colour, so the plain bar is flat.
            gradient.setColorAt(0, bottomColor);
            gradient.setColorAt(0.12, bottomColor);
            gradient.setColorAt(0.2, bottomColor);
        }
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        if (shape == Shape::Rounded) {
            const int radius = BarIndicatorGeometry::barRadius(size);
            painter.drawRoundedRect(filled, radius, radius);
        } else {
            painter.drawRect(filled);
        }
    }
    shownPixmap = pixmap;
}

slider_gain_red::slider_gain_red(QWidget *parent)
    : BarIndicator(Shape::Plain, parent)
{
}

slider_gain::slider_gain(QWidget *parent)
    : BarIndicator(Shape::Rounded, parent)
{
}
