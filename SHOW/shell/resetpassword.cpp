/*
 * Lets the stored program password be cleared. The input starts enabled but can be locked by
 * lockInput, and Ctrl+J re-enables it. OK compares the typed text with the resetCode setting; on a
 * match it empties PASSWORD, emits closeTheSort and closes.
 */
#include "resetpassword.h"
#include "ui_resetpassword.h"

#include "alldata.h"
#include "iniconfig.h"

#include <QKeyEvent>

ResetPassword::ResetPassword(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ResetPassword)
{
    ui->setupUi(this);
    setFixedSize(370, 80);
}

ResetPassword::~ResetPassword()
{
    delete ui;
}

void ResetPassword::lockInput()
{
    ui->lineEdit->setEnabled(false);
}

void ResetPassword::keyPressEvent(QKeyEvent *event)
{
    // The modifiers must be exactly Control, so for example Ctrl+Shift+J does not count.
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_J) {
        ui->lineEdit->setEnabled(true);
        ui->lineEdit->setFocus();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ResetPassword::on_toolButton_OK_clicked()
{
    // There is no built-in code: without the setting nothing is accepted.
    QString resetCode;
    IniConfig::readValue(IniConfig::userFile(), QStringLiteral("resetCode"), resetCode);
    // A wrong code returns silently and leaves the input open for another try.
    if (resetCode.isEmpty() || ui->lineEdit->text() != resetCode)
        return;
    AllData::writeIniValue(IniConfig::userFile(), QStringLiteral("PASSWORD"), QString());
    ui->lineEdit->setText(QStringLiteral("Please Restart The Sort"));
    ui->lineEdit->setEnabled(false);
    emit closeTheSort();
    close();
}
