/*
 * Shows the current device's eight preset names in a list, marking and selecting the active
 * preset.
 */
#include "load_save.h"
#include "ui_load_save.h"

#include <QIcon>
#include <QTimer>

#include "docprogressbar.h"
#include "logging.h"

Load_Save::Load_Save(QWidget *parent)
    : QDialog(parent), ui(new Ui::Load_Save), progressDialog(DocProgressbar::createHidden()), exportTimer(new QTimer(this))
{
    ui->setupUi(this);
    exportTimer->setInterval(400);
    init();
    hide();
}

Load_Save::~Load_Save()
{
    delete progressDialog;
    delete ui;
}

void Load_Save::init()
{
    ui->listWidget->clear();
    const QIcon icon(QStringLiteral(":/image/image/link.png"));
    // If the marker icon does not load, the list is left empty.
    if (icon.pixmap(16, 16).isNull()) {
        qCWarning(lcPages) << "Icon not loaded!";
        return;
    }
    const int slot = AllData::currentDevice;
    if (!DeviceTable::validSlot(slot))
        return;
    QStringList names;
    int current;
    {
        AllData::Lock lock;
        const DeviceRecord &record = AllData::deviceTable[slot];
        for (int k = 0; k < 8; ++k)
            names << record.presetNames[k];
        current = record.currentPreset;
    }
    for (int k = 0; k < 8; ++k) {
        auto *item = new QListWidgetItem(QStringLiteral("%1:%2").arg(k + 1).arg(names[k]), ui->listWidget);
        // The active preset is numbered from 1: with current 3 the third row reads 3: followed by
        // its name and carries the icon. A value outside 1..8 marks and selects nothing.
        if (k + 1 == current)
            item->setIcon(icon);
    }
    if (current >= 1 && current <= 8)
        ui->listWidget->setCurrentRow(current - 1);
}

void Load_Save::translateUI()
{
    setWindowTitle(QCoreApplication::translate("QLabel", "Dev Save/Load"));
}
