/*
 * Open and save requests are packed into a Request and passed to ask. ask gives them to the
 * installed handler when there is one, and otherwise to QFileDialog's static functions. The
 * handler is a function-local static, created on first use.
 */
#include "filedialog.h"

#include <QFileDialog>

namespace FileDialog {

namespace {

Handler &currentHandler()
{
    static Handler handler;
    return handler;
}

QString ask(const Request &request)
{
    // An empty std::function tests false, so the real dialogs run until a handler is set.
    if (currentHandler())
        return currentHandler()(request);
    switch (request.kind) {
    case Kind::Open:
        return QFileDialog::getOpenFileName(request.parent, request.caption, request.dir, request.filter);
    case Kind::Save:
        return QFileDialog::getSaveFileName(request.parent, request.caption, request.dir, request.filter);
    }
    // Reached only for a Kind value outside the enum's two members.
    return QString();
}

} // namespace

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return ask({Kind::Open, parent, caption, dir, filter});
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return ask({Kind::Save, parent, caption, dir, filter});
}

QString withExtension(const QString &chosen, const QString &extension)
{
    // Example: ("a.LM", ".lm") stays "a.LM", while ("a", ".lm") gives "a.lm".
    if (chosen.isEmpty() || chosen.endsWith(extension, Qt::CaseInsensitive))
        return chosen;
    return chosen + extension;
}

void setHandler(Handler handler)
{
    currentHandler() = std::move(handler);
}

} // namespace FileDialog
