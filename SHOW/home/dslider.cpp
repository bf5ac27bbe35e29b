/*
 * Draws the tick scales beside the two fader sliders and gives them shared input handling.
 * SliderScale computes tick lines and labels from the widget size and the groove's left and right
 * edges. ScaleSlider::paintEvent gets the groove rectangle from the style, lets the subclass's
 * drawScale paint the scale first, then paints the slider on top, pinned to the value cap when one
 * is set and exceeded.
 */
#include "dslider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

namespace SliderScale {

namespace {
void addTick(QVector<QLine> &lines, int y, int leftStart, int grooveLeft, int grooveRight, int rightEnd)
{
    // Each tick is two lines, one on each side of the groove.
    lines.append(QLine(leftStart, y, grooveLeft - 2, y));
    lines.append(QLine(grooveRight + 2, y, rightEnd, y));
}
} // namespace

QVector<QLine> faderTicks(const QSize &size, int grooveLeft, int grooveRight)
{
    const int w = size.width();
    // Eight intervals over the height less 30. Height 270 gives a step of 30: majors at 14, 44, …,
    // 254 and minors halfway between them.
    const float step = (size.height() - 30) * 0.125f;
    const float half = step * 0.5f;
    QVector<QLine> lines;
    for (int k = 0; k <= 8; ++k)
        addTick(lines, static_cast<int>(14 + k * step), 17, grooveLeft, grooveRight, w - 17);
    for (int k = 0; k <= 7; ++k)
        addTick(lines, static_cast<int>(14 + k * step + half), 25, grooveLeft, grooveRight, w - 25);
    return lines;
}

QVector<QLine> gainTicks(const QSize &size, int grooveLeft, int grooveRight)
{
    const int w = size.width();
    // 12.5 intervals. Height 265 gives a step of 20: majors at 14..234, and thirds of 6.67 put the
    // first minors at 20 and 27 after truncation.
    const float step = (size.height() - 15) / 12.5f;
    const float third = step / 3;
    QVector<QLine> lines;
    for (int k = 0; k <= 11; ++k)
        addTick(lines, static_cast<int>(14 + k * step), 20, grooveLeft, grooveRight, w - 26);
    for (int k = 0; k <= 10; ++k) {
        for (int j = 1; j <= 2; ++j)
            addTick(lines, static_cast<int>(14 + k * step + j * third), 26, grooveLeft, grooveRight, w - 32);
    }
    return lines;
}

QVector<Label> gainLabels(const QSize &size)
{
    const float step = (size.height() - 15) / 12.5f;
    QVector<Label> labels;
    for (int k = 0; k <= 11; ++k)
        labels.append({QRectF(size.width() - 24, (14 + k * step) - 7, 14, 12), QString::number(15 - 5 * k)});
    return labels;
}

} // namespace SliderScale

ScaleSlider::ScaleSlider(QWidget *parent)
    : QSlider(parent)
{
}

void ScaleSlider::setValueCap(int cap)
{
    valueCap = cap;
}

void ScaleSlider::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    // QSlider bounds the position to the slider's range.
    setSliderPosition(120);
}

void ScaleSlider::wheelEvent(QWheelEvent *event)
{
    // Any positive vertical delta steps up by one and any other steps down, whatever the delta's
    // size or the single-step setting.
    setValue(value() + (event->angleDelta().y() > 0 ? 1 : -1));
    event->accept();
}

void ScaleSlider::paintEvent(QPaintEvent *event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The scale is painted first so the slider's groove and handle lie over it.
    if (tickPosition() == QSlider::TicksBothSides) {
        const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
        QPainter painter(this);
        drawScale(painter, groove.left(), groove.right());
    }
    // With no cap, or a value within it, QSlider paints normally.
    if (valueCap < 0 || valueCap >= value()) {
        QSlider::paintEvent(event);
        return;
    }
    // The stored value is lowered to the cap too. Cap 100 with value 120 leaves the value at 100
    // and draws the handle there.
    setValue(valueCap);
    // Only the groove and handle are drawn here, without the tick marks QSlider's own painting
    // would add.
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    option.sliderPosition = valueCap;
    option.sliderValue = valueCap;
    QPainter painter(this);
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

DSlider::DSlider(QWidget *parent)
    : ScaleSlider(parent)
{
}

void DSlider::drawScale(QPainter &painter, int grooveLeft, int grooveRight) const
{
    painter.setPen(QPen(QColor(150, 150, 150), 1, Qt::SolidLine));
    painter.drawLines(SliderScale::faderTicks(size(), grooveLeft, grooveRight));
}

DsilderG::DsilderG(QWidget *parent)
    : ScaleSlider(parent)
{
}

void DsilderG::drawScale(QPainter &painter, int grooveLeft, int grooveRight) const
{
    painter.setPen(QPen(QColor(255, 255, 255), 1, Qt::SolidLine));
    painter.setFont(QFont(QStringLiteral("Microsoft Yahei"), 6));
    painter.drawLines(SliderScale::gainTicks(size(), grooveLeft, grooveRight));
    const QVector<SliderScale::Label> labels = SliderScale::gainLabels(size());
    for (const SliderScale::Label &label : labels)
        painter.drawText(label.rect, Qt::AlignRight | Qt::AlignVCenter, label.text);
}
