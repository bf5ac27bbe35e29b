/*
 * Every box request passes through show. show hands it to the test handler when one is set, and
 * otherwise to showBox, which builds a real QMessageBox and runs it modally. information and
 * warning offer only Ok with no chosen default. question takes its buttons and default from the
 * caller.
 */
#include "msgbox.h"

#include <QDialogButtonBox>
#include <QPushButton>

#include "dialogplacement.h"

namespace MsgBox {

namespace {

Handler &currentHandler()
{
    static Handler handler;
    return handler;
}

QMessageBox::Icon iconOf(Kind kind)
{
    switch (kind) {
    case Kind::Information: return QMessageBox::Information;
    case Kind::Warning: return QMessageBox::Warning;
    case Kind::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// As QMessageBox's static functions build their box, but placed over the
// window it belongs to.
QMessageBox::StandardButton showBox(const Request &request)
{
    QMessageBox box(iconOf(request.kind), request.title, request.text, QMessageBox::NoButton, request.parent);
    auto *buttonBox = box.findChild<QDialogButtonBox *>();
    // Walks the standard-button flags one bit at a time from FirstButton to LastButton. It adds a
    // button for each bit set in the request, so buttons are added in the order of their flag
    // values.
    for (uint mask = QMessageBox::FirstButton; mask <= QMessageBox::LastButton; mask <<= 1) {
        const uint standard = request.buttons & mask;
        if (!standard)
            continue;
        QPushButton *button = box.addButton(QMessageBox::StandardButton(standard));
        // Once a default exists, later buttons are only added.
        if (box.defaultButton())
            continue;
        // With no default requested, the first button in the accept role becomes the default;
        // otherwise the button whose flag equals the requested one does. Example: Yes|No with
        // default No makes No the default.
        if ((request.defaultButton == QMessageBox::NoButton && buttonBox
             && buttonBox->buttonRole(button) == QDialogButtonBox::AcceptRole)
            || (request.defaultButton != QMessageBox::NoButton && standard == uint(request.defaultButton)))
            box.setDefaultButton(button);
    }
    // Attaches the placer that centres the box over its owner's window when exec shows it.
    DialogPlacement::follow(&box, request.parent);
    if (box.exec() == -1)
        return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}

QMessageBox::StandardButton show(const Request &request)
{
    // An installed handler answers in place of the modal box.
    if (currentHandler())
        return currentHandler()(request);
    return showBox(request);
}

} // namespace

QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text)
{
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
    currentHandler() = std::move(handler);
}

} // namespace MsgBox
