/*
 * A numeric line edit whose wheel and arrow-key handlers step a stored value and report it through
 * valueLineEdit, together with the field number that setNumValue set. Text editing stays with
 * QLineEdit. A left press emits SigClicked before the base class handles it.
 */
#include "dlineedit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

DLineEdit::DLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void DLineEdit::setRange(int min, int max)
{
    minimum = min;
    maximum = max;
}

void DLineEdit::setNumValue(int num, int value)
{
    this->num = num;
    this->value = value;
}

void DLineEdit::stepUp()
{
    if (value == maximum)
        return;
    ++value;
    emit valueLineEdit(num, value);
}

void DLineEdit::stepDown()
{
    if (value == minimum)
        return;
    --value;
    emit valueLineEdit(num, value);
}

void DLineEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit SigClicked();
    QLineEdit::mousePressEvent(event);
}

void DLineEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    setFocus(Qt::OtherFocusReason);
    // The base handler selects the word under the pointer; the select-all
    // posted before it runs afterwards, from the event loop.
    QTimer::singleShot(0, this, [this] { selectAll(); });
    QLineEdit::mouseDoubleClickEvent(event);
}

void DLineEdit::wheelEvent(QWheelEvent *event)
{
    // Any wheel turn that is not upward steps down, including a purely horizontal one whose y
    // delta is 0.
    if (event->angleDelta().y() > 0)
        stepUp();
    else
        stepDown();
    event->accept();
}

void DLineEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        stepUp();
        event->accept();
        return;
    case Qt::Key_Down:
        stepDown();
        event->accept();
        return;
    default:
        // Every other key edits the text as usual.
        QLineEdit::keyPressEvent(event);
    }
}
