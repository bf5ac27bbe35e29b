#ifndef MSGBOX_H
#define MSGBOX_H

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

// Every message box of the program goes through here, so that tests can answer
// them without a modal loop.
namespace MsgBox {

enum class Kind { Information, Warning, Question };

struct Request
{
    Kind kind;
    QWidget *parent;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
};

using Handler = std::function<QMessageBox::StandardButton(const Request &)>;

QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text);
QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text);
QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::StandardButton defaultButton = QMessageBox::No);

// Tests install one; an empty handler restores the real modal boxes.
void setHandler(Handler handler);

} // namespace MsgBox

#endif // MSGBOX_H
