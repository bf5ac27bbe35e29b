/*
 * A frameless top-level window that still resizes, drags and snaps like a framed one, and paints
 * its own shadow. hitTest is the one classifier for all of this. On Windows the WM_NCHITTEST
 * handler turns its answer into a native code. Elsewhere mousePressEvent hands caption and border
 * presses to the window system, and the hover cursor asks hitTest too. Border width and title-bar
 * height are read on every hit test, so a change takes effect at the next one.
 */
#include "cframelesswindow.h"

#include "edgeresize.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#ifdef Q_OS_WIN
#include <windows.h>
#include <windowsx.h>
#endif

using WindowHitTest::Area;

CFramelessWindow::CFramelessWindow(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // The lambda captures this, so the cursor helper classifies with the current borderWidth and
    // titleBarHeight and with any override of isCaptionArea.
    EdgeResize::showResizeCursor(this, [this](const QPoint &pos) { return hitTest(pos); });
#ifdef Q_OS_WIN
    // Caption and thick frame keep the system's snapping, resizing and animations.
    const HWND hwnd = reinterpret_cast<HWND>(winId());
    const LONG style = ::GetWindowLong(hwnd, GWL_STYLE);
    ::SetWindowLong(hwnd, GWL_STYLE, style | WS_CAPTION | WS_THICKFRAME);
#endif
}

void CFramelessWindow::setBorderWidth(int width)
{
    borderWidth = width;
}

// Example: setTitleBarHeight(30) stores 35, which hitTest passes on to classifyFrame.
void CFramelessWindow::setTitleBarHeight(int height)
{
    // Room for the shadow above the title band.
    titleBarHeight = height + 5;
}

// The base version counts every title-band point as caption, so the whole band drags unless a
// derived class narrows it.
bool CFramelessWindow::isCaptionArea(int x, int y)
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    return true;
}

Area CFramelessWindow::hitTest(const QPoint &pos)
{
    const Area area = WindowHitTest::classifyFrame(pos, size(), borderWidth, titleBarHeight);
    // This is checked before the maximized test, so a derived class can exempt its controls
    // whether or not the window is maximized.
    if (area == Area::Caption && !isCaptionArea(pos.x(), pos.y()))
        return Area::None;
    // A maximized window can still be dragged off its caption, but not resized.
    if (isMaximized() && area != Area::Caption)
        return Area::None;
    return area;
}

void CFramelessWindow::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 5-pixel margin on each side is left for the shadow. For a 200×100 window the red body is
    // 190×90, starting at (5,5).
    painter.fillRect(QRect(5, 5, width() - 10, height() - 10), QBrush(Qt::red));

    static const int alphas[5] = {120, 80, 50, 40, 30};
    painter.setBrush(Qt::NoBrush);
    // Five rings step outward one pixel at a time, from offset 4 to offset 0, while alpha falls
    // from 120 to 30, so the shadow fades toward the window edge.
    for (int i = 0; i < 5; ++i) {
        QColor shadow(100, 100, 100);
        shadow.setAlpha(alphas[i]);
        painter.setPen(shadow);
        painter.drawRoundedRect(QRect(4 - i, 4 - i, width() - 10 + 2 * i, height() - 10 + 2 * i), 3, 3);
    }
}

bool CFramelessWindow::nativeEvent(const QByteArray &eventType, void *message, long *result)
{
#ifdef Q_OS_WIN
    if (eventType == "windows_generic_MSG") {
        MSG *msg = static_cast<MSG *>(message);
        switch (msg->message) {
        case WM_NCCALCSIZE:
            // The whole window is client area.
            return true;
        case WM_NCHITTEST: {
            // The point arrives in screen coordinates and is made window-relative before it is
            // classified. None falls through to default handling, so child widgets keep their
            // clicks.
            const QPoint screen(GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam));
            const Area hit = hitTest(screen - frameGeometry().topLeft());
            if (hit == Area::None)
                break;
            *result = WindowHitTest::nativeCode(hit);
            return true;
        }
        case WM_GETMINMAXINFO: {
            // When maximized, the contents are inset by the frame thickness that
            // AdjustWindowRectEx reports for an overlapped window. Otherwise they are inset by the
            // 5-pixel shadow margin that paintEvent draws.
            if (::IsZoomed(msg->hwnd)) {
                RECT frame = {0, 0, 0, 0};
                ::AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
                setContentsMargins(qAbs(frame.left), qAbs(frame.bottom), frame.right, frame.bottom);
            } else {
                setContentsMargins(5, 5, 5, 5);
            }
            MINMAXINFO *info = reinterpret_cast<MINMAXINFO *>(msg->lParam);
            // The minimum track size gives the widget's minimum size to the system, which stops a
            // native resize from shrinking the window below it. DefWindowProcW fills in the rest.
            info->ptMinTrackSize.x = minimumWidth();
            info->ptMinTrackSize.y = minimumHeight();
            *result = ::DefWindowProcW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
            return true;
        }
        default:
            break;
        }
    }
#endif
    return QWidget::nativeEvent(eventType, message, result);
}

void CFramelessWindow::mousePressEvent(QMouseEvent *event)
{
#ifndef Q_OS_WIN
    // Without the native hit test the window system is asked directly.
    if (event->button() == Qt::LeftButton && windowHandle()) {
        const Area hit = hitTest(event->pos());
        if (hit == Area::Caption) {
            windowHandle()->startSystemMove();
            return;
        }
        if (WindowHitTest::isResize(hit)) {
            windowHandle()->startSystemResize(WindowHitTest::edges(hit));
            return;
        }
    }
#endif
    QWidget::mousePressEvent(event);
}
