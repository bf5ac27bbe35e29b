#ifndef DSLIDER_H
#define DSLIDER_H

#include <QLine>
#include <QRectF>
#include <QSize>
#include <QSlider>
#include <QString>
#include <QVector>

class QPainter;

// Tick scales of the faders, pure so that they are tested without a screen.
// Lines run from the outer edge to 2 pixels before the groove on the left
// and from 2 pixels after it on the right.
namespace SliderScale {

struct Label
{
    QRectF rect;
    QString text;
};

// DSlider: 9 major and 8 minor ticks from y = 14 to the height - 16.
QVector<QLine> faderTicks(const QSize &size, int grooveLeft, int grooveRight);
// DsilderG: 12 major ticks with a label each, two minor ticks between them.
QVector<QLine> gainTicks(const QSize &size, int grooveLeft, int grooveRight);
QVector<Label> gainLabels(const QSize &size);

} // namespace SliderScale

// What both scale sliders share: the wheel moves exactly one unit per notch
// and never reaches the parent, a double click puts the slider to 120, the
// scale is drawn beside the groove when ticks are on both sides, and a value
// cap (-1, none, unless set) holds the value down.
class ScaleSlider : public QSlider
{
    Q_OBJECT

public:
    void setValueCap(int cap);

protected:
    explicit ScaleSlider(QWidget *parent);

    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    virtual void drawScale(QPainter &painter, int grooveLeft, int grooveRight) const = 0;

private:
    int valueCap = -1;
};

// Volume fader of the strips: ticks without labels.
class DSlider : public ScaleSlider
{
    Q_OBJECT

public:
    explicit DSlider(QWidget *parent = nullptr);

protected:
    void drawScale(QPainter &painter, int grooveLeft, int grooveRight) const override;
};

// Variant with a denser scale labelled from 15 down to -40.
class DsilderG : public ScaleSlider
{
    Q_OBJECT

public:
    explicit DsilderG(QWidget *parent = nullptr);

protected:
    void drawScale(QPainter &painter, int grooveLeft, int grooveRight) const override;
};

#endif // DSLIDER_H
