#ifndef WIDGETPROBE_H
#define WIDGETPROBE_H

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QSet>
#include <QWheelEvent>
#include <QWidget>

// What the widget tests read from a widget's picture and how they drive it.
// Pictures are sampled only where no glyph lies: fonts are substituted here.
namespace Probe {

inline QImage picture(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

inline bool near(QRgb pixel, const QColor &color, int tolerance = 0)
{
    return qAbs(qRed(pixel) - color.red()) <= tolerance && qAbs(qGreen(pixel) - color.green()) <= tolerance
        && qAbs(qBlue(pixel) - color.blue()) <= tolerance;
}

// Separate runs of lit (not black) pixels in one column, counted from the
// bottom: the lit blocks of a vertical meter.
inline int litRuns(const QImage &image, int x)
{
    int runs = 0;
    bool inRun = false;
    for (int y = image.height() - 1; y >= 0; --y) {
        const bool lit = (image.pixel(x, y) & 0xffffff) != 0;
        if (lit && !inRun)
            ++runs;
        inRun = lit;
    }
    return runs;
}

// The rows of one column that have exactly the given colour.
inline QSet<int> rowsOf(const QImage &image, int x, const QColor &color)
{
    QSet<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        if (near(image.pixel(x, y), color))
            rows.insert(y);
    }
    return rows;
}

// Mouse events go straight to the widget, with the buttons a real pointer
// would hold, so that moves reach it without mouse tracking.
inline void mouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
                  Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
inline void press(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    mouse(widget, QEvent::MouseButtonPress, pos, button, button);
}
inline void move(QWidget *widget, const QPoint &pos, Qt::MouseButtons buttons = Qt::LeftButton)
{
    mouse(widget, QEvent::MouseMove, pos, Qt::NoButton, buttons);
}
inline void release(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    mouse(widget, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}
inline void doubleClick(QWidget *widget, const QPoint &pos)
{
    mouse(widget, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
}

inline void wheel(QWidget *widget, int delta)
{
    const QPoint pos = widget->rect().center();
    QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// Counts the events of one type that reach a widget, and whether a parent saw
// an event its child should have kept.
class EventCounter : public QObject
{
public:
    EventCounter(QObject *target, QEvent::Type type)
        : type(type)
    {
        target->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == type)
            ++count;
        return false;
    }

private:
    QEvent::Type type;
};

} // namespace Probe

#endif // WIDGETPROBE_H
