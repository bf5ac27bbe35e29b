/*
 * Asks for a preset name and passes it on through name_change only when its UTF-8 encoding fits
 * NameBytes. A longer name clears the field and shows a notice while the dialog stays open.
 * setArchiveInfo sets the title, label, text and target row for the preset being named.
 */
#include "save.h"
#include "ui_save.h"

#include <QMessageBox>
#include <QPushButton>

#include "dialogplacement.h"
#include "logging.h"

Save::Save(QWidget *parent) : QDialog(parent), ui(new Ui::Save), messageBox(new QMessageBox(this))
{
    ui->setupUi(this);
    messageBox->setObjectName(QStringLiteral("nameTooLong"));
    DialogPlacement::follow(messageBox, this);
}

Save::~Save()
{
    delete ui;
}

bool Save::nameFits(const QString &name)
{
    // Counts bytes, not characters: 20 ASCII letters fit, but 7 Chinese characters of 3 bytes each
    // make 21 and are refused.
    return name.toUtf8().size() <= NameBytes;
}

void Save::setArchiveInfo(const QString &number, int row, const QString &name)
{
    setWindowTitle(number);
    ui->label->setText(QCoreApplication::translate("QLabel", "Archive Number ") + number);
    ui->lineEdit->setText(name);
    // The row comes back unchanged with the new name.
    this->row = row;
}

void Save::translateUI()
{
    ui->pushButton->setText(QCoreApplication::translate("QLabel", "OK"));
}

void Save::on_pushButton_clicked()
{
    const QString text = ui->lineEdit->text();
    qCDebug(lcPages) << "preset name of" << text.toUtf8().size() << "bytes";
    if (nameFits(text)) {
        emit name_change(text, row);
        ui->lineEdit->clear();
        close();
        return;
    }
    messageBox->setText(QCoreApplication::translate("QLabel", "Word count exceeds the range!"));
    messageBox->setStandardButtons(QMessageBox::Yes);
    messageBox->setIcon(QMessageBox::Information);
    messageBox->button(QMessageBox::Yes)->setText(QCoreApplication::translate("QLabel", "OK"));
    ui->lineEdit->clear();
    // The notice is shown without blocking, and the dialog stays open for a new name.
    messageBox->show();
}
