/*
 * Implements a QSlider whose pointer handling is replaced. A press records the point, the side of
 * the handle it lies on and the grab offset, then starts a 700 ms single-shot timer. A move
 * cancels the timer and drags the handle. A release at the same pixel before the timer fires steps
 * one unit. If the timer fires, its slot either jumps to the detent or repeats page steps. The
 * pure LongPressSlider functions make these choices and format the value text, and paintEvent
 * layers tick lines, the styled groove and handle, the detent bar and the text.
 */
#include "cs_slider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWheelEvent>

#include "logging.h"
#include "pointerhit.h"

namespace LongPressSlider {

// A press exactly on the handle's mid gives 0, which stops page repeats at once. Vertically the
// sign flips: a smaller y, above the mid, gives +1.
int pressDirection(Qt::Orientation orientation, const QPoint &press, int handleMid)
{
    if (orientation == Qt::Horizontal)
        return press.x() < handleMid ? -1 : press.x() > handleMid ? 1 : 0;
    return press.y() < handleMid ? 1 : press.y() > handleMid ? -1 : 0;
}

// Moving left (-1), the handle has arrived once its mid is at or left of press.x. Moving up (+1)
// on a vertical slider, it has arrived once its mid is at or above press.y.
bool handleReachedPress(Qt::Orientation orientation, int direction, const QPoint &press, int handleMid)
{
    if (orientation == Qt::Horizontal)
        return (direction == -1 && press.x() >= handleMid) || (direction == 1 && handleMid >= press.x());
    return (direction == 1 && press.y() >= handleMid) || (direction == -1 && handleMid >= press.y());
}

// With range 0..250, value 0 and direction -1 give 0, and value 249 and direction +1 give 250. A
// direction of 0 only clamps.
int clickedValue(int value, int direction, int minimum, int maximum)
{
    const int next = value + direction;
    if (next <= minimum)
        return minimum;
    if (next >= maximum)
        return maximum;
    return next;
}

// With marker 190 in 0..250: a press at value 100 with the handle at 50 goes to 190, but with the
// handle at 150 it goes to 0. A press at 220 with the handle at 200 goes to 250, with it at 240
// back to 190. A press on the marker goes to whichever range end lies beyond the press.
int detentTarget(int pressValue, int value, int marker, int minimum, int maximum)
{
    if (pressValue < marker)
        return value < pressValue ? marker : minimum;
    if (pressValue > marker)
        return value < pressValue ? maximum : marker;
    return value < pressValue ? maximum : minimum;
}

// Maximum 240 is linear around 120 at 0.1 dB per step, so 95 gives -2.5 and 135 gives +1.5.
// Maximum 250 uses a separate slope per range: 150 gives (135-150)*5/25+10 = 7, shown as -7.0, and
// 200 gives +2.0. The values 0 and 190 have fixed texts.
QString valueText(int maximum, int value)
{
    const auto number = [](double x) { return QString::number(x, 'f', 1); };
    const double v = value;
    if (maximum == 250) {
        if (value == 0)
            return QStringLiteral("-∞");
        if (value >= 1 && value <= 34)
            return QLatin1Char('-') + number((60 - v) * 2);
        if (value <= 134)
            return QLatin1Char('-') + number((160 - v) * 0.4);
        if (value <= 159)
            return QLatin1Char('-') + number((135 - v) * 5 / 25 + 10);
        if (value <= 189)
            return QLatin1Char('-') + number((160 - v) * 5 / 30 + 5);
        if (value == 190)
            return QStringLiteral("0dB");
        if (value <= 214)
            return QLatin1Char('+') + number((v - 190) * 5 / 25);
        return QLatin1Char('+') + number((v - 215) * 5 / 35 + 5);
    }
    if (maximum == 240) {
        if (value < 120)
            return QLatin1Char('-') + number((120 - v) / 10);
        if (value == 120)
            return QStringLiteral("0.0");
        return QLatin1Char('+') + number((v - 120) / 10);
    }
    return QString();
}

// Narrows the groove by a few pixels around its centre. Vertically, when the detent lies above the
// handle, the bar runs from the detent pixel to the handle's top. Otherwise it runs from the
// handle's bottom to the detent pixel plus one handle height, the bottom edge the handle would
// have at the detent.
QRect markerBar(Qt::Orientation orientation, const QRect &groove, const QRect &handle, int markerPixel)
{
    const int x = groove.center().x() - (groove.width() - 4) / 2;
    const int width = groove.width() - 3;
    if (orientation == Qt::Horizontal)
        return QRect(x, groove.top(), width, groove.height());
    if (markerPixel < handle.top())
        return QRect(QPoint(x, markerPixel), QPoint(x + width - 1, handle.top()));
    return QRect(QPoint(x, handle.bottom()), QPoint(x + width - 1, markerPixel + handle.height() - 1));
}

} // namespace LongPressSlider

// The slider owns the timer, which is single-shot; onTimerLPress restarts it itself for repeats.
CS_Slider::CS_Slider(QWidget *parent)
    : QSlider(parent)
    , longPressTimer(new QTimer(this))
{
    longPressTimer->setSingleShot(true);
    connect(longPressTimer, SIGNAL(timeout()), this, SLOT(onTimerLPress()));
}

QRect CS_Slider::grooveRect(const QStyleOptionSlider &option) const
{
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
}

QRect CS_Slider::handleRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

int CS_Slider::handleMid() const
{
    const QPoint mid = handleRect().center();
    return orientation() == Qt::Horizontal ? mid.x() : mid.y();
}

// The pixels the handle's leading edge can travel: groove length minus handle length, the span
// QStyle maps the range onto.
int CS_Slider::span(const QStyleOptionSlider &option) const
{
    const QRect groove = grooveRect(option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    return orientation() == Qt::Horizontal ? groove.width() - handle.width() : groove.height() - handle.height();
}

int CS_Slider::along(const QPoint &pos) const
{
    return orientation() == Qt::Horizontal ? pos.x() : pos.y();
}

// Measures from the groove's start, and the option's upsideDown decides which end holds the
// minimum. With upsideDown false, span 100 and range 0..250, 40 pixels in maps to 100.
int CS_Slider::pixelToValue(int pos) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = grooveRect(option);
    const int start = orientation() == Qt::Horizontal ? groove.x() : groove.y();
    return QStyle::sliderValueFromPosition(minimum(), maximum(), pos - start, span(option), option.upsideDown);
}

// Returns an offset from the groove's start, not a widget coordinate.
int CS_Slider::valueToPixel(const QStyleOptionSlider &option, int value) const
{
    return QStyle::sliderPositionFromValue(minimum(), maximum(), value, span(option), option.upsideDown);
}

QString CS_Slider::valueText(int value) const
{
    return LongPressSlider::valueText(maximum(), value);
}

// QSlider's own press handling is not called, so its built-in click and drag logic stays out.
// grabOffset is where inside the handle the pointer took hold.
void CS_Slider::mousePressEvent(QMouseEvent *event)
{
    longPressed = false;
    const QPoint press = PointerHit::rounded(event->localPos());
    pressX = press.x();
    pressY = press.y();
    const QRect handle = handleRect();
    direction = LongPressSlider::pressDirection(orientation(), press, handleMid());
    grabOffset = orientation() == Qt::Horizontal ? pressX - handle.left() : pressY - handle.top();
    qCDebug(lcPages) << "grab offset" << grabOffset;
    emit sliderPressed();
    longPressTimer->start(700);
}

// Any move off the press pixel ends the long-press wait. Subtracting grabOffset turns the pointer
// into the handle's leading edge before it is mapped to a value. After a long press, moves are
// ignored until the next press.
void CS_Slider::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = PointerHit::rounded(event->localPos());
    if (longPressed || pos == QPoint(pressX, pressY))
        return;
    longPressTimer->stop();
    const int v = pixelToValue(along(pos) - grabOffset);
    if (v != value()) {
        setValue(v);
        emit sliderMoved(v);
    }
}

void CS_Slider::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = PointerHit::rounded(event->localPos());
    // A click needs no long press, the exact press pixel and a still-running 700 ms timer; it then
    // steps one unit toward the press.
    if (!longPressed && pos == QPoint(pressX, pressY) && longPressTimer->isActive()) {
        const int v = LongPressSlider::clickedValue(value(), direction, minimum(), maximum());
        setValue(v);
        emit sliderMoved(v);
    }
    longPressTimer->stop();
    QSlider::mouseReleaseEvent(event);
}

// A markerValue of -1 means no detent. The value then moves one page step toward the press, and
// the timer repeats every 50 ms until the handle reaches the press. A detent outside the range
// does nothing.
void CS_Slider::onTimerLPress()
{
    longPressed = true;
    qCDebug(lcPages) << "long press, range" << minimum() << maximum() << "detent" << markerValue;
    const QPoint press(pressX, pressY);
    if (markerValue == -1) {
        if (direction == 0 || LongPressSlider::handleReachedPress(orientation(), direction, press, handleMid())) {
            longPressTimer->stop();
            return;
        }
        setValue(value() + pageStep() * direction);
        emit sliderMoved(value());
        longPressTimer->start(50);
        return;
    }
    if (markerValue < minimum() || markerValue > maximum())
        return;
    const int target = LongPressSlider::detentTarget(pixelToValue(along(press)), value(), markerValue, minimum(), maximum());
    setValue(target);
    emit sliderMoved(target);
    // Keeps the handle under the pointer for a drag that follows.
    grabOffset = along(press) - handleMid();
}

void CS_Slider::wheelEvent(QWheelEvent *event)
{
    // QSlider applies the step; the position is reported afterwards, even when it did not change.
    QSlider::wheelEvent(event);
    emit sliderMoved(sliderPosition());
    event->accept();
}

void CS_Slider::keyPressEvent(QKeyEvent *event)
{
    QSlider::keyPressEvent(event);
    emit sliderMoved(sliderPosition());
}

void CS_Slider::keyReleaseEvent(QKeyEvent *event)
{
    // Skips QSlider and goes straight to QWidget, then reports the position again.
    QWidget::keyReleaseEvent(event);
    emit sliderMoved(sliderPosition());
}

// Tick lines are drawn only on a vertical slider with ticks on both sides. Each is a white line
// across the width at its value, offset by half a handle, with its label just above when one
// exists. Only the groove and handle are then styled, so the style draws no tick marks of its own.
void CS_Slider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    if (tickPosition() == QSlider::TicksBothSides && orientation() == Qt::Vertical && !tickValues.empty()) {
        painter.setPen(QPen(Qt::white, 1));
        const int halfHandle = handle.height() / 2;
        for (size_t i = 0; i < tickValues.size(); ++i) {
            const int y = valueToPixel(option, tickValues[i]) + halfHandle;
            painter.drawLine(0, y, width(), y);
            if (i < tickLabels.size())
                painter.drawText(QPoint(0, y - 2), tickLabels[i]);
        }
    }
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);

    const int markerPixel = valueToPixel(option, markerValue);
    // The bar is skipped when the handle's top already sits at the detent pixel.
    if (showMarkerBar && handle.top() != markerPixel) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 255, 0));
        painter.drawRect(LongPressSlider::markerBar(orientation(), grooveRect(option), handle, markerPixel));
    }
    if (showValueText) {
        painter.setFont(font());
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, valueText(value()));
    }
}
