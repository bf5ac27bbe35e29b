#ifndef SLIDER_GAIN_H
#define SLIDER_GAIN_H

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QWidget>

#include "dlevelbar.h"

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
class BarIndicator : public QWidget
{
    Q_OBJECT

public:
    // Each colour keeps its own alpha.
    void setColors(const QColor &top, const QColor &middle, const QColor &bottom);
    void setZones(int low, int mid, int high);
    void setBlockSize(int size);
    void setBlockSpace(int space);
    void setIdleAlpha(int alpha);
    void setOrientation(int orientation);

public slots:
    void setRange(int minimum, int maximum);
    void setValue(int value);
    void setMinimum(int minimum);
    void setMaximum(int maximum);

protected:
    enum class Shape { Plain, Rounded };
    BarIndicator(Shape shape, QWidget *parent);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void redrawAll();
    void drawBackground();
    void drawValue();

    const Shape shape;
    MeterState state;
    int blockSpace = 1;
    int blockSize = 2;
    int litAlpha = 100;
    int idleAlpha = 100;
    QColor topColor;
    QColor middleColor;
    QColor bottomColor {0, 0, 100};
    int orientation = Qt::Vertical;
    QPixmap backgroundPixmap;
    QPixmap shownPixmap;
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
