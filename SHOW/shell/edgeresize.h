#ifndef EDGERESIZE_H
#define EDGERESIZE_H

#include <QByteArray>
#include <QPoint>
#include <functional>

#include "windowhittest.h"

class QMouseEvent;
class QWidget;

// The 4-pixel resize bands of the frameless dialogs. On Windows the system
// asks through its hit-test message; elsewhere a press in a band hands the
// resize to the window system.
namespace EdgeResize {

bool answerNativeHitTest(QWidget *window, const QByteArray &eventType, void *message, long *result);
bool startOnPress(QWidget *window, const QPoint &windowPos);

// Where a point of the window lies, in window coordinates.
using Classifier = std::function<WindowHitTest::Area(const QPoint &)>;

// Shows the matching resize cursor while the pointer is over a band of the
// window (the dialogs' bands unless classify says otherwise). Windows sets
// the cursor itself from the native hit test, so this acts elsewhere only.
void showResizeCursor(QWidget *window, Classifier classify = {});

// The title drag of the frameless dialogs: a left press on a part that no
// control takes starts it (or a resize in a band), any release ends it.
class WindowDrag
{
public:
    void press(QWidget *window, QMouseEvent *event);
    void move(QWidget *window, QMouseEvent *event);
    void release() { dragging = false; }
    bool isDragging() const { return dragging; }

private:
    bool dragging = false;
    QPoint dragStart;
};

} // namespace EdgeResize

#endif // EDGERESIZE_H
