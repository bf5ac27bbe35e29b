#ifndef DIALOGPLACEMENT_H
#define DIALOGPLACEMENT_H

#include <QRect>

class QWidget;

// Dialogs and message boxes are top-level windows, most without a parent, so
// a window manager would put them anywhere. Each opens centred over the
// window it belongs to (the main window, or the login window before it) and
// inside the screen's available area.
namespace DialogPlacement {

// The frame of a window of `frame`'s size centred over `owner`, then moved
// to lie inside `available`; a window larger than the area keeps its
// top-left corner there. Pure.
QRect centred(const QRect &frame, const QRect &owner, const QRect &available);

// The application window `widget` belongs to: its window, followed through
// the owners of placed dialogs; without one (or when it is hidden), the
// visible application window. Null when none is shown.
QWidget *ownerWindow(QWidget *widget);

// Moves `dialog` now, by the rule above.
void place(QWidget *dialog, QWidget *owner);

// Places `dialog` over `owner`'s window every time it is shown (also a size
// it takes while it opens, as a message box does); `owner` may be null.
void follow(QWidget *dialog, QWidget *owner);

} // namespace DialogPlacement

#endif // DIALOGPLACEMENT_H
