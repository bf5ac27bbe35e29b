/*
 * Gives frameless windows edge resizing and dragging. On Windows, WM_NCHITTEST is answered with
 * the band's native hit-test code and the system performs the resize. Elsewhere, a left press
 * inside a band starts a system resize through the window's QWindow. When the press is not a
 * resize, WindowDrag follows it instead and moves the window by the mouse's travel from the press
 * point.
 */
#include "edgeresize.h"

#include "windowhittest.h"

#include <QMouseEvent>
#include <QPoint>
#include <QWidget>
#include <QWindow>

#ifdef Q_OS_WIN
#include <windows.h>
#include <windowsx.h>
#endif

namespace EdgeResize {

bool answerNativeHitTest(QWidget *window, const QByteArray &eventType, void *message, long *result)
{
#ifdef Q_OS_WIN
    if (eventType != "windows_generic_MSG")
        return false;
    const MSG *msg = static_cast<const MSG *>(message);
    if (msg->message != WM_NCHITTEST)
        return false;
    const QPoint screen(GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam));
    // The message carries screen coordinates; subtracting the frame's top-left gives the
    // window-relative position the classifier takes.
    const QPoint pos = screen - window->frameGeometry().topLeft();
    const WindowHitTest::Area area = WindowHitTest::classifyEdgeBands(pos, window->size());
    // Returning false outside the bands leaves the message to the default handling.
    if (area == WindowHitTest::Area::None)
        return false;
    *result = WindowHitTest::nativeCode(area);
    return true;
#else
    Q_UNUSED(window)
    Q_UNUSED(eventType)
    Q_UNUSED(message)
    Q_UNUSED(result)
    return false;
#endif
}

bool startOnPress(QWidget *window, const QPoint &windowPos)
{
#ifdef Q_OS_WIN
    // The native hit test resizes there.
    Q_UNUSED(window)
    Q_UNUSED(windowPos)
    return false;
#else
    const WindowHitTest::Area area = WindowHitTest::classifyEdgeBands(windowPos, window->size());
    // Without a native window handle there is no system resize, so the press falls through to
    // dragging.
    if (!WindowHitTest::isResize(area) || !window->windowHandle())
        return false;
    return window->windowHandle()->startSystemResize(WindowHitTest::edges(area));
#endif
}

void WindowDrag::press(QWidget *window, QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (startOnPress(window, event->pos()))
        return;
    dragging = true;
    dragStart = event->pos();
}

void WindowDrag::move(QWidget *window, QMouseEvent *event)
{
    if (dragging && !window->isMaximized())
        window->move(window->pos() + event->pos() - dragStart);
}

} // namespace EdgeResize
