/*
 * Shows information, warning and question boxes through a single dispatch point. Each public
 * function packs its arguments into a Request and passes it to show. When a handler is installed,
 * show gives the request to it and returns its answer instead of opening a QMessageBox. setHandler
 * replaces that one process-wide handler, so a caller can answer every box without a modal dialog.
 */
#include "msgbox.h"

namespace MsgBox {

namespace {

// The handler is a function-local static, built on first use and shared by all calls; while it
// tests false, the real message boxes are shown.
Handler &currentHandler()
{
    static Handler handler;
    return handler;
}

QMessageBox::StandardButton show(const Request &request)
{
    if (currentHandler())
        return currentHandler()(request);
    switch (request.kind) {
    case Kind::Information:
        return QMessageBox::information(request.parent, request.title, request.text,
                                        request.buttons, request.defaultButton);
    case Kind::Warning:
        return QMessageBox::warning(request.parent, request.title, request.text,
                                    request.buttons, request.defaultButton);
    case Kind::Question:
        return QMessageBox::question(request.parent, request.title, request.text,
                                     request.buttons, request.defaultButton);
    }
    // Reached only when kind holds a value outside the three cases; NoButton then stands for no
    // answer.
    return QMessageBox::NoButton;
}

} // namespace

QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text)
{
    // Information and warning boxes offer only Ok and have no default button; only question lets
    // the caller choose both.
    return show({Kind::Information, parent, title, text, QMessageBox::Ok, QMessageBox::NoButton});
}

QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text)
{
    return show({Kind::Warning, parent, title, text, QMessageBox::Ok, QMessageBox::NoButton});
}

QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton)
{
    return show({Kind::Question, parent, title, text, buttons, defaultButton});
}

void setHandler(Handler handler)
{
    // Installing a handler that tests false brings back the real QMessageBox dialogs.
    currentHandler() = std::move(handler);
}

} // namespace MsgBox
