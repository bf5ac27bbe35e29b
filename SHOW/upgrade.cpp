/*
 * Hidden dialog that creates its upgrade worker on construction and deletes it before the UI on
 * destruction.
 */
#include "upgrade.h"
#include "ui_upgrade.h"

#include "updatethread.h"

Upgrade::Upgrade(QWidget *parent) : QDialog(parent), ui(new Ui::Upgrade), updateThread(new UpdateThread)
{
    ui->setupUi(this);
    hide();
}

Upgrade::~Upgrade()
{
    delete updateThread;
    delete ui;
}

void Upgrade::translateUI()
{
    setWindowTitle(QCoreApplication::translate("QLabel", "UPGRADE"));
}
