/*
 * Maps a pointer position, in window coordinates, to an Area. classifyFrame uses bands scaled by a
 * border width plus a caption strip, while classifyEdgeBands uses fixed four-pixel bands. The
 * remaining functions translate an Area into Qt edges, a cursor shape and, on Windows, a native
 * hit-test code, so one classification serves every caller.
 */
#include "windowhittest.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace WindowHitTest {

Area classifyFrame(const QPoint &pos, const QSize &size, int border, int titleHeight)
{
    const int x = pos.x();
    const int y = pos.y();
    const int w = size.width();
    const int h = size.height();
    const int b = border;

    // For example, with border 4 and size 200x100, the point (3,50) is Left, while (6,50) is None:
    // the inner half of the corner column belongs to no side.
    if (x < 2 * b) {
        if (y < 2 * b)
            return Area::TopLeft;
        if (y > h - 2 * b)
            return Area::BottomLeft;
        if (x < b)
            return Area::Left;
        return Area::None;
    }
    if (x > w - 2 * b) {
        if (y < 2 * b)
            return Area::TopRight;
        if (y > h - 2 * b)
            return Area::BottomRight;
        if (x > w - b)
            return Area::Right;
        return Area::None;
    }
    // The top and bottom bands are tested before the caption, so the top band wins where both
    // apply.
    if (y < b)
        return Area::Top;
    if (y > h - b)
        return Area::Bottom;
    // With titleHeight 30, the point (100,20) in a 200x100 window is Caption.
    if (y < titleHeight)
        return Area::Caption;
    return Area::None;
}

Area classifyEdgeBands(const QPoint &pos, const QSize &size)
{
    const int dx = pos.x();
    const int dy = pos.y();
    const int w = size.width();
    const int h = size.height();
    // Pixel 0 is outside every band; with a width of 200 the right band covers x from 196 to 199.
    const bool left = dx >= 1 && dx <= 4;
    const bool right = dx >= w - 4 && dx <= w - 1;
    const bool top = dy >= 1 && dy <= 4;
    const bool bottom = dy >= h - 4 && dy <= h - 1;

    // Corners are tested before sides, so a point in two bands resizes diagonally.
    if (left && top)
        return Area::TopLeft;
    if (right && top)
        return Area::TopRight;
    if (left && bottom)
        return Area::BottomLeft;
    if (right && bottom)
        return Area::BottomRight;
    if (left)
        return Area::Left;
    if (right)
        return Area::Right;
    if (top)
        return Area::Top;
    if (bottom)
        return Area::Bottom;
    return Area::None;
}

bool isResize(Area area)
{
    // True for the eight border areas only.
    return area != Area::None && area != Area::Caption;
}

Qt::Edges edges(Area area)
{
    switch (area) {
    case Area::Left: return Qt::LeftEdge;
    case Area::Right: return Qt::RightEdge;
    case Area::Top: return Qt::TopEdge;
    case Area::Bottom: return Qt::BottomEdge;
    case Area::TopLeft: return Qt::TopEdge | Qt::LeftEdge;
    case Area::TopRight: return Qt::TopEdge | Qt::RightEdge;
    case Area::BottomLeft: return Qt::BottomEdge | Qt::LeftEdge;
    case Area::BottomRight: return Qt::BottomEdge | Qt::RightEdge;
    case Area::None:
    case Area::Caption:
        break;
    }
    // No edges are returned for None and Caption, so a caller cannot start a resize from them.
    return {};
}

Qt::CursorShape cursorShape(Area area)
{
    switch (area) {
    case Area::Left:
    case Area::Right: return Qt::SizeHorCursor;
    case Area::Top:
    case Area::Bottom: return Qt::SizeVerCursor;
    case Area::TopLeft:
    case Area::BottomRight: return Qt::SizeFDiagCursor;
    case Area::TopRight:
    case Area::BottomLeft: return Qt::SizeBDiagCursor;
    case Area::None:
    case Area::Caption:
        break;
    }
    return Qt::ArrowCursor;
}

#ifdef Q_OS_WIN
long nativeCode(Area area)
{
    switch (area) {
    case Area::Caption: return HTCAPTION;
    case Area::Left: return HTLEFT;
    case Area::Right: return HTRIGHT;
    case Area::Top: return HTTOP;
    case Area::Bottom: return HTBOTTOM;
    case Area::TopLeft: return HTTOPLEFT;
    case Area::TopRight: return HTTOPRIGHT;
    case Area::BottomLeft: return HTBOTTOMLEFT;
    case Area::BottomRight: return HTBOTTOMRIGHT;
    case Area::None:
        break;
    }
    // None maps to HTNOWHERE.
    return HTNOWHERE;
}
#endif

} // namespace WindowHitTest
