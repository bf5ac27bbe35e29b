#ifndef SLIDER_GAIN_H
#define SLIDER_GAIN_H

#include <QColor>
#include <QRect>
#include <QSize>

#include "meterwidget.h"

// Geometry of the bar indicators, pure so that it is tested without a screen:
// a slot a quarter of the widget wide, filled from its bottom edge.
namespace BarIndicatorGeometry {

QRect slot(const QSize &size);
// The filled part for value / maximum; empty for a maximum of 0 or less and
// for a value that fills nothing.
QRect bar(const QSize &size, int value, int maximum);
qreal slotRadius(const QSize &size);
int barRadius(const QSize &size);

} // namespace BarIndicatorGeometry

// A bar indicator with the setters of the level meter: one slot filled in
// proportion to the value. Zones, block size and gap, the alpha values and the
// orientation are stored for that interface but do not change the picture.
class BarIndicator : public MeterWidget
{
    Q_OBJECT

public:
    // Each colour keeps its own alpha.
    void setColors(const QColor &top, const QColor &middle, const QColor &bottom);

protected:
    enum class Shape { Plain, Rounded };
    BarIndicator(Shape shape, QWidget *parent);

    void drawBackground() override;
    void drawValue() override;

private:
    const Shape shape;
};

// Compressor-activity indicator of the strips: a plain bar in the bottom colour.
class slider_gain_red : public BarIndicator
{
    Q_OBJECT

public:
    explicit slider_gain_red(QWidget *parent = nullptr);
};

// Level bar of the input strip panel: rounded, with a three-colour gradient
// that is the middle colour at the top, the top colour at 12 per cent of the
// height and the bottom colour from 20 per cent down.
class slider_gain : public BarIndicator
{
    Q_OBJECT

public:
    explicit slider_gain(QWidget *parent = nullptr);
};

#endif // SLIDER_GAIN_H
