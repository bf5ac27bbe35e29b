#ifndef POINTERHIT_H
#define POINTERHIT_H

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <cmath>

// Pointer rules of the custom widgets, kept pure so that they are tested
// without a screen.
namespace PointerHit {

// Whole pixels, halves away from zero (qRound rounds -0.5 up).
inline QPoint rounded(const QPointF &pos)
{
    return QPoint(static_cast<int>(std::lround(pos.x())), static_cast<int>(std::lround(pos.y())));
}

// A press and a release count as a click when the release lies within 9
// pixels before and 10 after the press on both axes, corners included.
inline bool isClick(const QPoint &press, const QPoint &release)
{
    return QRect(QPoint(press.x() - 9, press.y() - 9), QPoint(press.x() + 10, press.y() + 10)).contains(release);
}

} // namespace PointerHit

#endif // POINTERHIT_H
