/*
 * Draws a three-text toggle into an offscreen pixmap and copies that pixmap to the widget on each
 * paint. resizeEvent makes a pixmap of the new size, and redraw renders the bar, the box and the
 * texts into it from LinkToggleGeometry::layout. setChecked and presses redraw, while setTexts
 * only schedules a paint of the existing pixmap. A press flips the state and emits checkedChanged.
 */
#include "link_view.h"

#include <QPainter>
#include <QResizeEvent>

namespace LinkToggleGeometry {

Layout layout(int w, int h)
{
    Layout out;
    const int f = int(h - h / 3.0);
    // Worked for 70 x 30: the bar is 20 high at y 5 across all 70 pixels. The box is 30 wide, from
    // x 20 to 49 at full height. The left text area runs 0 to 20 and the right one 49 to 69, so
    // both share the box's edge columns.
    out.bar = QRect(0, (h - 1) / 2 - (f - 1) / 2, w, f);
    const int k = int(w / 7.0 * 3.0);
    const int boxLeft = (w - 1) / 2 - (k - 1) / 2;
    out.box = QRect(QPoint(boxLeft, 0), QPoint(boxLeft + k - 1, h - 1));
    out.left = QRect(QPoint(0, 0), QPoint(out.box.left(), h - 1));
    out.right = QRect(QPoint(out.box.right(), 0), QPoint(w - 1, h - 1));
    return out;
}

} // namespace LinkToggleGeometry

Link_view::Link_view(QWidget *parent) : QWidget(parent)
{
}

void Link_view::setChecked(bool on)
{
    if (on == checked)
        return;
    checked = on;
    redraw();
    update();
}

void Link_view::setTexts(const QString &left, const QString &middle, const QString &right)
{
    leftText = left;
    middleText = middle;
    rightText = right;
    update();
}

void Link_view::mousePressEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
    checked = !checked;
    emit checkedChanged(checked);
    redraw();
    update();
}

void Link_view::resizeEvent(QResizeEvent *event)
{
    buffer = QPixmap(event->size());
    buffer.fill(Qt::transparent);
    redraw();
    QWidget::resizeEvent(event);
}

void Link_view::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.drawPixmap(0, 0, buffer);
}

void Link_view::redraw()
{
    // Before the first resize the pixmap is null and there is nothing to draw into.
    if (buffer.isNull())
        return;
    const LinkToggleGeometry::Layout layout = LinkToggleGeometry::layout(width(), height());
    buffer.fill(Qt::transparent);
    QPainter painter(&buffer);
    painter.setRenderHint(QPainter::Antialiasing);
    const QBrush fill(QColor(35, 25, 22), Qt::SolidPattern);

    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(layout.bar, 3, 3);

    painter.setPen(QPen(QBrush(QColor(80, 80, 80), Qt::SolidPattern), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawRect(layout.box);

    painter.setPen(checked ? Qt::green : Qt::white);
    painter.drawText(layout.box, Qt::AlignCenter, middleText);
    painter.drawText(layout.left, Qt::AlignCenter, leftText);
    painter.drawText(layout.right, Qt::AlignCenter, rightText);
}
