#ifndef CS_SLIDER_H
#define CS_SLIDER_H

#include <QPoint>
#include <QRect>
#include <QSlider>
#include <QString>
#include <vector>

class QStyleOptionSlider;
class QTimer;

// Decisions of the long-press slider, pure so that they are tested without a
// screen. A direction is -1, 0 or +1 in value terms.
namespace LongPressSlider {

// Which side of the handle's mid point a press lies on; on a vertical slider
// above the handle means up.
int pressDirection(Qt::Orientation orientation, const QPoint &press, int handleMid);
// Whether the repeated page steps have brought the handle's mid point to the
// press point.
bool handleReachedPress(Qt::Orientation orientation, int direction, const QPoint &press, int handleMid);
// One unit toward the press, within the range.
int clickedValue(int value, int direction, int minimum, int maximum);
// Where a long press moves the value: to the detent from the side of the
// pointer it lies on, or on to the range end beyond it.
int detentTarget(int pressValue, int value, int marker, int minimum, int maximum);
// The value in dB for the two gain scales (maximum 250 or 240); empty for
// any other maximum.
QString valueText(int maximum, int value);
// The bar between the handle and the detent's pixel.
QRect markerBar(Qt::Orientation orientation, const QRect &groove, const QRect &handle, int markerPixel);

} // namespace LongPressSlider

// A slider whose click beside the handle moves one unit toward the click,
// whose drag keeps the handle under the pointer, and whose press held for
// 700 ms snaps to the detent (or to the range end beyond it), or without a
// detent repeats page steps every 50 ms until the handle reaches the pointer.
// Every change is reported with sliderMoved().
class CS_Slider : public QSlider
{
    Q_OBJECT

public:
    explicit CS_Slider(QWidget *parent = nullptr);

    // Positions along the slider: the value under a pointer coordinate, and
    // a value's offset from the start of the groove.
    int pixelToValue(int pos) const;
    int valueToPixel(const QStyleOptionSlider &option, int value) const;
    QString valueText(int value) const;

private slots:
    void onTimerLPress();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect grooveRect(const QStyleOptionSlider &option) const;
    QRect handleRect() const;
    int handleMid() const;
    int span(const QStyleOptionSlider &option) const;
    int along(const QPoint &pos) const;

    QTimer *longPressTimer = nullptr;
    int direction = 0;
    int pressX = 0;
    int pressY = 0;
    bool longPressed = false;
    std::vector<int> tickValues;
    std::vector<QString> tickLabels;
    int markerValue = 190;
    bool showValueText = false;
    int grabOffset = 0;
    bool showMarkerBar = false;
};

#endif // CS_SLIDER_H
