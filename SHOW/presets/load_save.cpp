/*
 * Implements the preset dialog apart from its archive export: the list of eight presets, recalling
 * one, storing one under a new name through the Save dialog, and the factory reset. Preset names
 * and the current preset come from AllData::deviceTable. currentPresets copies them under
 * AllData::Lock, so the list is filled without holding the lock. Device messages go out through
 * sendSignal as sigDataChange tagged "SEND_UI_BUTTON", with fixed pauses between the messages of
 * one action. The export timer and progress window are created here, and the destructor drops the
 * file of an export still running.
 */
#include "load_save.h"
#include "ui_load_save.h"

#include <QIcon>
#include <QTimer>

#include "dialogplacement.h"
#include "docprogressbar.h"
#include "logging.h"
#include "msgbox.h"
#include "pause.h"
#include "save.h"
#include "viewmessage.h"

namespace {

constexpr int kPresets = 8;
// The device needs these gaps between a recall's or a store's messages.
constexpr unsigned long kRecallPauseMs = 100;
constexpr unsigned long kStorePauseMs = 500;

// Rows are shown 1-based: row 0 with name "Vocal" becomes "1:Vocal".
QString rowText(int row, const QString &name)
{
    return QStringLiteral("%1:").arg(row + 1) + name;
}

struct PresetList
{
    QString names[kPresets];
    // current is the 1-based number of the active preset; 0 marks none.
    int current = 0;
};

// For an invalid slot, the result has eight empty names and current 0.
PresetList currentPresets()
{
    PresetList list;
    const int slot = AllData::currentDevice;
    if (!DeviceTable::validSlot(slot))
        return list;
    const AllData::Lock lock;
    const DeviceRecord &record = AllData::deviceTable[slot];
    for (int k = 0; k < kPresets; ++k)
        list.names[k] = record.presetNames[k];
    list.current = record.currentPreset;
    return list;
}

} // namespace

Load_Save::Load_Save(QWidget *parent)
    : QDialog(parent), ui(new Ui::Load_Save)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The constructor fills the list with an empty icon; init refills it later with the link icon.
    fillList(QIcon());

    saveDialog = new Save(this);
    DialogPlacement::follow(saveDialog, this);
    connect(saveDialog, &Save::name_change, this, &Load_Save::NameChangeSlot);
    setWindowTitle(QCoreApplication::translate("QLabel", "Load And Save"));

    progressDialog = DocProgressbar::createHidden();
    progressDialog->setObjectName(QStringLiteral("exportProgress"));
    DialogPlacement::follow(progressDialog, this);
    exportStep = 0;
    // The timer has no parent and is deleted in the destructor.
    exportTimer = new QTimer;
    connect(exportTimer, &QTimer::timeout, this, &Load_Save::updateProgressAndSendSignals);
}

Load_Save::~Load_Save()
{
    // An export cut short leaves its target as it was.
    if (exportTimer->isActive())
        closeArchive(false);
    delete exportTimer;
    delete progressDialog;
    delete ui;
}

void Load_Save::fillList(const QIcon &linkIcon)
{
    const PresetList presets = currentPresets();
    for (int row = 0; row < kPresets; ++row) {
        auto *item = new QListWidgetItem(rowText(row, presets.names[row]), ui->listWidget);
        // Only the active preset's row gets the icon: current 3 marks row 2.
        if (row + 1 == presets.current)
            item->setIcon(linkIcon);
    }
    // A current outside 1..count leaves no row selected. Current 0, for example, selects nothing.
    if (presets.current >= 1 && presets.current <= ui->listWidget->count())
        ui->listWidget->setCurrentRow(presets.current - 1);
    else
        ui->listWidget->setCurrentRow(-1);
}

void Load_Save::init()
{
    // The list is cleared first. If the icon cannot be loaded, the list stays empty until the next
    // init.
    ui->listWidget->clear();
    const QIcon icon(QStringLiteral(":/image/image/link.png"));
    if (icon.pixmap(32, 32).isNull()) {
        qCWarning(lcPages) << "Icon not loaded!";
        return;
    }
    fillList(icon);
}

void Load_Save::translateUI()
{
    setWindowTitle(QCoreApplication::translate("QLabel", "Load And Save"));
    ui->Reset->setText(QCoreApplication::translate("QLabel", "Reset"));
    ui->Save->setText(QCoreApplication::translate("QLabel", "Save"));
    ui->Load->setText(QCoreApplication::translate("QLabel", "Load"));
    ui->Doc->setText(QCoreApplication::translate("QLabel", "Exp.bf"));
    saveDialog->translateUI();
}

void Load_Save::sendSignal(int CTL, TypeNumCH chType, TypeNumCH chType_2, int refer)
{
    emit sigDataChange(QStringLiteral("SEND_UI_BUTTON"), currentDeviceMessage(CTL, chType, chType_2, refer));
}

void Load_Save::on_Load_clicked()
{
    const int row = ui->listWidget->currentRow();
    if (row < 0)
        return;
    const QString text = QCoreApplication::translate("QLabel", "Do you want to call pattern%1?").arg(row + 1);
    const auto answer = MsgBox::question(nullptr, QString(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    emit sigSetTooltip(QCoreApplication::translate("QLabel", "Initializing data, please wait!"));
    const int slot = AllData::currentDevice;
    if (DeviceTable::validSlot(slot)) {
        const AllData::Lock lock;
        // The image records the new preset before the device confirms it.
        AllData::deviceTable[slot].currentPreset = row + 1;
    }
    // The order is: level reports off, recall of preset row + 1, level reports on (127). The 100
    // ms gaps between the messages are what the device needs.
    sendSignal(Ctl::Levels, TypeNumCH(), TypeNumCH(), 0);
    Pause::msleep(kRecallPauseMs);
    sendSignal(Ctl::PresetRecall, TypeNumCH(), TypeNumCH(), row + 1);
    Pause::msleep(kRecallPauseMs);
    sendSignal(Ctl::Levels, TypeNumCH(), TypeNumCH(), 127);
    close();
}

void Load_Save::on_Save_clicked()
{
    const int row = ui->listWidget->currentRow();
    if (row < 0 || row >= kPresets)
        return;
    QString name = currentPresets().names[row];
    // The device pads its names with NUL characters.
    while (name.endsWith(QChar(0)))
        name.chop(1);
    saveDialog->setArchiveInfo(QString::number(row + 1), row, name);
    saveDialog->show();
}

void Load_Save::NameChangeSlot(QString name, int row)
{
    const int slot = AllData::currentDevice;
    if (row < 0 || row >= kPresets || !DeviceTable::validSlot(slot))
        return;
    // Runs twice, before the store and again after the pause, because the read-back in between can
    // overwrite the name.
    const auto writeName = [slot, row, &name] {
        const AllData::Lock lock;
        AllData::deviceTable[slot].presetNames[row] = name;
    };
    writeName();
    if (QListWidgetItem *item = ui->listWidget->item(row))
        item->setText(rowText(row, name));
    // The store takes the 1-based preset number, while the name message takes the 0-based row.
    sendSignal(Ctl::PresetStore, TypeNumCH(), TypeNumCH(), row + 1);
    Pause::msleep(kStorePauseMs);
    // The device acknowledges the store and is read again meanwhile, which
    // brings back its old name for this preset: the name message is
    // encoded from the image.
    writeName();
    sendSignal(Ctl::PresetName, TypeNumCH(), TypeNumCH(), row);
}

void Load_Save::on_Reset_clicked()
{
    const QString text = QCoreApplication::translate("QLabel", "Are you sure to load factory default setting?");
    const auto answer = MsgBox::question(nullptr, QString(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // FactoryReset carries refer -1. The dialog closes right away, without waiting for the device.
    sendSignal(Ctl::FactoryReset, TypeNumCH(), TypeNumCH(), -1);
    emit sigSetTooltip(QCoreApplication::translate("QLabel", "Initializing data, please wait!"));
    close();
}
