#ifndef WINDOWHITTEST_H
#define WINDOWHITTEST_H

#include <QPoint>
#include <QSize>
#include <Qt>

// Where a point of a frameless window lies: which border resizes it, or the
// caption that drags it. Pure, so that the native handlers on Windows and the
// mouse handlers elsewhere share one classification.
namespace WindowHitTest {

enum class Area {
    None,
    Caption,
    Left,
    Right,
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

// The frameless base's bands: corners 2 * border deep, sides border deep, and
// a caption band of titleHeight at the top (the caller decides whether the
// point belongs to a control instead).
Area classifyFrame(const QPoint &pos, const QSize &size, int border, int titleHeight);

// The dialogs' 4-pixel resize bands, 1 <= d <= 4 from each edge.
Area classifyEdgeBands(const QPoint &pos, const QSize &size);

bool isResize(Area area);
Qt::Edges edges(Area area);
// The resize cursor of a border; the arrow for the caption and none.
Qt::CursorShape cursorShape(Area area);

#ifdef Q_OS_WIN
long nativeCode(Area area); // HTLEFT, HTCAPTION, ...
#endif

} // namespace WindowHitTest

#endif // WINDOWHITTEST_H
