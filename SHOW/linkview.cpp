/*
 * Keeps the window's device list and a name-to-index map in step, and clears link-group settings
 * in the shared data under its lock.
 */
#include "linkview.h"
#include "ui_linkview.h"

LinkView::LinkView(QWidget *parent) : QWidget(parent), ui(new Ui::LinkView)
{
    ui->setupUi(this);
}

LinkView::~LinkView()
{
    delete ui;
}

void LinkView::clearLinkProperties()
{
    AllData::Lock lock;
    for (LinkGroup &group : AllData::deviceTable.linkGroups)
        group.categories.clear();
    // Modes are indexed from 1 to the group count; index 0 is left alone.
    for (int g = 1; g <= DeviceLimits::LinkGroups; ++g)
        AllData::linkGroupMode[g] = 0;
}

void LinkView::translateUI()
{
    setWindowTitle(QCoreApplication::translate("QLabel", "Links"));
}

void LinkView::selectFirstLink()
{
    if (ui->listWidget_link->count() > 0)
        ui->listWidget_link->setCurrentRow(0);
}

void LinkView::addAvailableDevice(int devIndex, QString name)
{
    deviceSlots.insert(name, devIndex);
    ui->listWidget_device->addItem(name);
}

void LinkView::DelLinkDev(QString name)
{
    deviceSlots.remove(name);
    AllData::unlinkedDevices.removeAll(name);
    // Rows are walked from the end so that removing one does not shift rows still to be checked.
    // Every row with the name is removed, and takeItem hands it over to be deleted.
    for (int row = ui->listWidget_device->count() - 1; row >= 0; --row) {
        if (ui->listWidget_device->item(row)->text() == name)
            delete ui->listWidget_device->takeItem(row);
    }
}
