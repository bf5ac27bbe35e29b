#include "dialogplacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace DialogPlacement {

namespace {

// Lives as the dialog's child and places it whenever it is shown. A message
// box takes its final size inside its own show handling, after this filter
// has seen the show, so sizes taken in the same turn of the event loop are
// followed too; a later resize by the user is left alone.
class Placer : public QObject
{
public:
    Placer(QWidget *dialog, QWidget *owner) : QObject(dialog), dialog(dialog), owner(owner) {}

    QWidget *const dialog;
    QPointer<QWidget> owner;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != dialog)
            return false;
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            place(dialog, owner);
            opening = true;
            QTimer::singleShot(0, this, [this] { opening = false; });
        } else if (event->type() == QEvent::Resize && opening) {
            place(dialog, owner);
        }
        return false;
    }

private:
    bool opening = false;
};

Placer *placerOf(const QWidget *window)
{
    if (!window)
        return nullptr;
    for (QObject *child : window->children()) {
        if (auto *placer = dynamic_cast<Placer *>(child))
            return placer;
    }
    return nullptr;
}

bool isApplicationWindow(const QWidget *widget)
{
    if (!widget || !widget->isWindow() || !widget->isVisible() || placerOf(widget))
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

// From a window to the application window it belongs to, through the owners
// of placed dialogs (a box over the rename dialog belongs to the main window).
QWidget *rootOf(QWidget *window)
{
    for (int hops = 0; window && hops < 16; ++hops) {
        const Placer *placer = placerOf(window);
        if (!placer)
            return window;
        window = placer->owner ? placer->owner->window() : nullptr;
    }
    return nullptr;
}

} // namespace

QRect centred(const QRect &frame, const QRect &owner, const QRect &available)
{
    QRect placed(QPoint(0, 0), frame.size());
    placed.moveCenter(owner.center());
    if (placed.right() > available.right())
        placed.moveRight(available.right());
    if (placed.bottom() > available.bottom())
        placed.moveBottom(available.bottom());
    if (placed.left() < available.left())
        placed.moveLeft(available.left());
    if (placed.top() < available.top())
        placed.moveTop(available.top());
    return placed;
}

QWidget *ownerWindow(QWidget *widget)
{
    QWidget *window = rootOf(widget ? widget->window() : nullptr);
    if (isApplicationWindow(window))
        return window;
    window = rootOf(QApplication::activeWindow());
    if (isApplicationWindow(window))
        return window;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *candidate : windows) {
        if (isApplicationWindow(candidate))
            return candidate;
    }
    return nullptr;
}

void place(QWidget *dialog, QWidget *owner)
{
    if (!dialog)
        return;
    QWidget *window = ownerWindow(owner);
    QScreen *screen = window ? window->screen() : dialog->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect frame = centred(dialog->frameGeometry(), window ? window->frameGeometry() : available, available);
    dialog->move(frame.topLeft());
}

void follow(QWidget *dialog, QWidget *owner)
{
    if (!dialog)
        return;
    if (Placer *placer = placerOf(dialog)) {
        placer->owner = owner;
        return;
    }
    dialog->installEventFilter(new Placer(dialog, owner));
}

} // namespace DialogPlacement
