/*
 * Implements the edge bands of the frameless dialogs on each kind of platform. On Windows,
 * answerNativeHitTest reports a band to the system and the other helpers step aside. Elsewhere,
 * startOnPress asks the window system to resize, and a hover filter owned by the window switches
 * the cursor. WindowDrag tries startOnPress first, so a press in a band resizes and any other left
 * press starts a manual drag.
 */
#include "edgeresize.h"

#include <QEvent>
#include <QHoverEvent>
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
    // Screen coordinates from lParam are made window-relative. Returning false for None lets the
    // caller fall back to Qt's own handling.
    const QPoint pos = screen - window->frameGeometry().topLeft();
    const WindowHitTest::Area area = WindowHitTest::classifyEdgeBands(pos, window->size());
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
    if (!WindowHitTest::isResize(area) || !window->windowHandle())
        return false;
    // This returns whatever startSystemResize reports, so if the window system refuses, WindowDrag
    // falls back to a plain drag.
    return window->windowHandle()->startSystemResize(WindowHitTest::edges(area));
#endif
}

#ifndef Q_OS_WIN
namespace {

// Hover events reach a window with WA_Hover also while the pointer is over
// one of its children, so the band is seen whatever lies under it.
class ResizeCursor : public QObject
{
public:
    ResizeCursor(QWidget *window, Classifier classify)
        : QObject(window), window(window), classify(std::move(classify))
    {
        // WA_Hover makes the window receive the hover events that this filter watches.
        window->setAttribute(Qt::WA_Hover);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window) {
            if (event->type() == QEvent::HoverMove || event->type() == QEvent::HoverEnter)
                follow(classify(static_cast<QHoverEvent *>(event)->pos()));
            else if (event->type() == QEvent::HoverLeave)
                follow(WindowHitTest::Area::None);
        }
        // The filter only watches and never consumes an event.
        return QObject::eventFilter(watched, event);
    }

private:
    void follow(WindowHitTest::Area area)
    {
        if (WindowHitTest::isResize(area)) {
            window->setCursor(WindowHitTest::cursorShape(area));
            shown = true;
        } else if (shown) {
            window->unsetCursor();
            shown = false;
        }
    }

    QWidget *window;
    Classifier classify;
    bool shown = false;
};

} // namespace
#endif

void showResizeCursor(QWidget *window, Classifier classify)
{
#ifdef Q_OS_WIN
    Q_UNUSED(window)
    Q_UNUSED(classify)
#else
    if (!classify)
        classify = [window](const QPoint &pos) { return WindowHitTest::classifyEdgeBands(pos, window->size()); };
    // The filter is parented to the window, so it is deleted with the window and no pointer to it
    // needs to be kept.
    new ResizeCursor(window, std::move(classify));
#endif
}

void WindowDrag::press(QWidget *window, QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (startOnPress(window, event->pos()))
        return;
    dragging = true;
    // The press position in window coordinates, which move keeps under the pointer. A press at
    // (40,10) followed by the pointer at (45,12) moves the window by (5,2).
    dragStart = event->pos();
}

void WindowDrag::move(QWidget *window, QMouseEvent *event)
{
    // Ignored while the window is maximized, so a drag never moves a maximized dialog.
    if (dragging && !window->isMaximized())
        window->move(window->pos() + event->pos() - dragStart);
}

} // namespace EdgeResize
