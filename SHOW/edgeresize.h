#ifndef EDGERESIZE_H
#define EDGERESIZE_H

#include <QByteArray>

class QPoint;
class QWidget;

// The 4-pixel resize bands of the frameless dialogs. On Windows the system
// asks through its hit-test message; elsewhere a press in a band hands the
// resize to the window system.
namespace EdgeResize {

bool answerNativeHitTest(QWidget *window, const QByteArray &eventType, void *message, long *result);
bool startOnPress(QWidget *window, const QPoint &windowPos);

} // namespace EdgeResize

#endif // EDGERESIZE_H
