#ifndef METERWIDGET_H
#define METERWIDGET_H

#include <QColor>
#include <QPixmap>
#include <QWidget>

// Value, range and colour zones of a meter, with the rules that the level
// meter and the bar indicators share. Zones and the value count from 0, not
// from the minimum.
struct MeterState
{
    int value = 0;
    int maximum = 100;
    int minimum = 0;
    int zoneHigh = 0;
    int zoneMid = 0;
    int zoneLow = 0;

    // Each returns whether anything changed: a range that would be empty or
    // inverted is ignored, and so is the value already stored (compared
    // before it is limited to the range).
    bool setRange(int newMinimum, int newMaximum);
    bool setMinimum(int newMinimum);
    bool setMaximum(int newMaximum);
    bool setValue(int newValue);

    // The bottom zone is low; mid and whatever is left go to the zones above.
    // A low of 0 or above the maximum keeps the bottom zone, and the rest is
    // then counted from the kept one (never below 0).
    void setZones(int low, int mid, int high);
};

// What the level meter and the bar indicators share: the range and value
// slots, the setters that only store their setting (it shows at the next
// resize, range or value change), and two cached pixmaps. A resize or a range
// change draws both, a value change only the shown one, and painting copies it.
class MeterWidget : public QWidget
{
    Q_OBJECT

public:
    void setZones(int low, int mid, int high);
    void setBlockSize(int size);
    void setBlockSpace(int space);
    void setIdleAlpha(int alpha);
    // Qt::Vertical (2) fills bottom-up, anything else left to right.
    void setOrientation(int orientation);

public slots:
    void setRange(int minimum, int maximum);
    void setMinimum(int minimum);
    void setMaximum(int maximum);
    void setValue(int value);

protected:
    explicit MeterWidget(QWidget *parent);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // Both return at once before the first resize.
    virtual void drawBackground() = 0;
    virtual void drawValue() = 0;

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

private:
    void redrawAll();
};

#endif // METERWIDGET_H
