/*
 * A dialog fixed at 300 by 80 pixels holding one progress bar from its form. Its value is passed
 * straight to and from that bar, and mouse presses on it are swallowed.
 */
#include "docprogressbar.h"
#include "ui_docprogressbar.h"

DocProgressbar::DocProgressbar(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DocProgressbar)
{
    ui->setupUi(this);
    // Removes the context-help button from the title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(300, 80);
}

DocProgressbar::~DocProgressbar()
{
    delete ui;
}

void DocProgressbar::setValue(int value)
{
    ui->progressBar->setValue(value);
}

int DocProgressbar::value() const
{
    return ui->progressBar->value();
}

void DocProgressbar::mousePressEvent(QMouseEvent *event)
{
    // The base handler is not called, so a click on the window does nothing.
    Q_UNUSED(event)
}

DocProgressbar *DocProgressbar::createHidden()
{
    auto *dialog = new DocProgressbar(nullptr);
    dialog->setWindowTitle(QStringLiteral("DocProgressbar"));
    dialog->hide();
    return dialog;
}
