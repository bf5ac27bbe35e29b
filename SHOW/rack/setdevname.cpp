/*
 * Takes a new device name from a line edit and emits it through name_change only when its UTF-8
 * encoding fits MaxNameBytes. Otherwise it clears the field and shows an information box. Both a
 * successful OK and Cancel clear the field and close the window, so the next opening starts empty.
 */
#include "setdevname.h"
#include "ui_setdevname.h"

#include <QMessageBox>
#include <QPushButton>

#include "dialogplacement.h"
#include "logging.h"

bool SetDevName::fitsDevice(const QString &name)
{
    // Bytes are counted, not characters. Four characters of three UTF-8 bytes each make 12 bytes
    // and fail, although the 20-character limit of the line edit lets them through. Empty text
    // counts 0 bytes and passes.
    return name.toUtf8().size() <= MaxNameBytes;
}

SetDevName::SetDevName(QWidget *parent) : QWidget(parent), ui(new Ui::SetDevName)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->lineEdit->setMaxLength(20);
    // The box is created once, parented to this window, and reused for every rejected name.
    msgBox = new QMessageBox(this);
    msgBox->setObjectName(QStringLiteral("msgBox"));
    DialogPlacement::follow(msgBox, this);
    setWindowTitle(QCoreApplication::translate("QLabel", "SetDevName"));
}

SetDevName::~SetDevName()
{
    delete ui;
}

void SetDevName::translateUI()
{
    setWindowTitle(QCoreApplication::translate("QLabel", "SetDevName"));
    ui->label->setText(QCoreApplication::translate("QLabel", "Name"));
    ui->pushButton_OK->setText(QCoreApplication::translate("QLabel", "OK"));
    ui->pushButton_cancel->setText(QCoreApplication::translate("QLabel", "Cancel"));
}

void SetDevName::on_pushButton_OK_clicked()
{
    const QString text = ui->lineEdit->text();
    qCDebug(lcRack) << "on_pushButton_OK_clicked" << text.toUtf8().size() << "bytes";
    if (fitsDevice(text)) {
        qCDebug(lcRack) << "on_pushButton_OK_clicked" << text;
        emit name_change(text);
        ui->lineEdit->clear();
        close();
        return;
    }
    // Shown without waiting, so the handler returns at once; the box is
    // application-modal until its button is pressed.
    msgBox->setText(QCoreApplication::translate("QLabel", "Word count exceeds the range!"));
    msgBox->setStandardButtons(QMessageBox::Yes);
    msgBox->setIcon(QMessageBox::Information);
    msgBox->button(QMessageBox::Yes)->setText(QCoreApplication::translate("QLabel", "OK"));
    // A rejected name is cleared too, so the user types it again from an empty field.
    ui->lineEdit->clear();
    msgBox->show();
}

void SetDevName::on_pushButton_cancel_clicked()
{
    ui->lineEdit->clear();
    close();
}
