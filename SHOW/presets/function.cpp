/*
 * Implements the toolbar page: saving the preset image to a ".lm" file and recalling one, opening
 * the device preset, upgrade and lock dialogs, and starting the archive import. Every device
 * message leaves through sendSignal as sigDataChange tagged "SEND_UI_BUTTON", and the child
 * dialogs' signals are re-emitted unchanged by the relay slots. The import is split in two. The
 * button handler checks the whole package, cuts its first record into AllData::archiveRecords[0]
 * and starts importTimer. After that, each timeout calls archiveImportTick, which sends the record
 * at recordIndex and cuts the next one from archiveData, so these two members are shared between
 * the handler and the ticks.
 */
#include "function.h"
#include "ui_function.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QFile>
#include <QSaveFile>
#include <QTimer>

#include "archiveimport.h"
#include "dialogplacement.h"
#include "docprogressbar.h"
#include "filedialog.h"
#include "load_save.h"
#include "logging.h"
#include "msgbox.h"
#include "password.h"
#include "pause.h"
#include "upgrade.h"
#include "viewmessage.h"

namespace {

// A preset file's content, opened read-only; false when it cannot be read or
// is larger than one preset block, which is then left unread.
bool readPresetFile(const QString &name, QByteArray &content)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcPages) << "cannot open" << name << file.errorString();
        return false;
    }
    // A file of exactly MaxPresetFileSize bytes passes this check. A larger one is refused here
    // without any of it being read.
    if (file.size() > AllData::MaxPresetFileSize) {
        qCWarning(lcPages) << name << "has" << file.size() << "bytes, more than a preset block";
        return false;
    }
    // A file that is not a plain file reports no size: read one byte too many to tell.
    content = file.read(AllData::MaxPresetFileSize + 1);
    // Reading at most one byte past the limit is enough to tell. A source that yields
    // MaxPresetFileSize + 1 bytes is larger than a block and is refused, while anything up to the
    // limit is kept.
    return content.size() <= AllData::MaxPresetFileSize;
}

} // namespace

Function::Function(QWidget *parent) : QWidget(parent), ui(new Ui::Function)
{
    ui->setupUi(this);
    presetDialog = new Load_Save(this);
    upgradeDialog = new Upgrade(this);
    passwordDialog = Password::createForOperator();
    progressDialog = DocProgressbar::createHidden();
    for (QWidget *dialog : std::initializer_list<QWidget *>{presetDialog, upgradeDialog, passwordDialog, progressDialog})
        DialogPlacement::follow(dialog, this);
    progressDialog->setObjectName(QStringLiteral("importProgress"));

    // The timer has no parent. Each timeout is one import tick; on_pushButton_doc_clicked starts
    // it, and archiveImportTick stops it after the last record.
    importTimer = new QTimer;
    connect(importTimer, &QTimer::timeout, this, &Function::updateProgressAndSendSignals);

    connect(upgradeDialog, &Upgrade::sigCommunicationClose, this, &Function::relayCommunicationClose);
    connect(upgradeDialog, &Upgrade::initSerial, this, &Function::relayInitSerial);
    connect(presetDialog, &Load_Save::sigSetTooltip, this, &Function::sigSetTooltip);
    connect(presetDialog, &Load_Save::sigDataChange, this, &Function::relayLoadSaveData);
    connect(presetDialog, &Load_Save::closeLevel, this, &Function::relayCloseLevel);
    connect(passwordDialog, &Password::sigDataChange, this, &Function::relayPasswordData);
    connect(passwordDialog, &Password::sigKeyState, this, &Function::applyKeyLock);
    // The login window's key state only sets the switch: the buttons stay as they are.
    connect(this, &Function::sigKeyState_F, passwordDialog, &Password::setKeyState);
}

// The parentless timer and the two factory-made dialogs are deleted by hand here. presetDialog and
// upgradeDialog were given this page as parent, so Qt deletes them along with it.
Function::~Function()
{
    delete importTimer;
    delete progressDialog;
    delete passwordDialog;
    delete ui;
}

void Function::applyKeyLock(bool locked)
{
    qCDebug(lcShell) << "key lock" << locked;
    // The main window hears of the lock before the buttons change.
    emit sigKeyState(locked);
    // The archive import rewrites all eight presets, so it is locked too; "Lock" never is.
    for (QPushButton *button : {ui->pushButton_localS, ui->pushButton_localL, ui->pushButton_save,
                                ui->pushButton_doc, ui->pushButton_ug})
        button->setEnabled(!locked);
}

void Function::relayCommunicationClose()
{
    emit sigCommunicationClose();
}

void Function::relayInitSerial()
{
    emit initSerial();
}

void Function::relayLoadSaveData(QString tag, MessageCtl msg)
{
    emit sigDataChange(tag, msg);
}

void Function::relayCloseLevel()
{
    emit closeLevel();
}

// The password dialog's messages and the preset dialog's messages leave through the same
// sigDataChange, with their tags untouched.
void Function::relayPasswordData(QString tag, MessageCtl msg)
{
    emit sigDataChange(tag, msg);
}

void Function::initSave_Load()
{
    presetDialog->init();
}

void Function::translateUI()
{
    presetDialog->translateUI();
    upgradeDialog->translateUI();
    passwordDialog->translateUI();
    // The button texts are looked up in the "QLabel" context, the same context the child dialogs
    // use.
    ui->pushButton_localS->setText(QCoreApplication::translate("QLabel", "Save To PC"));
    ui->pushButton_localL->setText(QCoreApplication::translate("QLabel", "Recall From PC"));
    ui->pushButton_save->setText(QCoreApplication::translate("QLabel", "Dev Save/Load"));
    ui->pushButton_doc->setText(QCoreApplication::translate("QLabel", "Imp.the bf"));
    ui->pushButton_ug->setText(QCoreApplication::translate("QLabel", "UPGRADE"));
    ui->pushButton_Lock->setText(QCoreApplication::translate("QLabel", "Lock"));
}

void Function::on_pushButton_localS_clicked()
{
    // Recall lists only "*.lm": a name without it would not be found again.
    const QString name = FileDialog::withExtension(
        FileDialog::getSaveFileName(this, QCoreApplication::translate("QLabel", "保存数据"), QStringLiteral("data"),
                                    tr("(*.lm)")),
        QStringLiteral(".lm"));
    if (name.isEmpty())
        return;
    // The file is built from the current image before the write starts, so the saved bytes do not
    // change while it is being written.
    const QByteArray content = AllData::buildPresetFile();
    // The old file stays whole until the new one is complete. Flushed first:
    // commit() does not notice a last write that fails (a full disk).
    QSaveFile file(name);
    // The chain stops at the first failing step. A failed open skips the write, and a short write
    // (fewer bytes than content.size()) counts as a failure. The target is replaced only on
    // commit; a QSaveFile destroyed without commit discards its temporary file.
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush()
                       && file.commit();
    if (!saved) {
        qCWarning(lcPages) << "cannot save" << name << file.errorString();
        MsgBox::warning(nullptr, AllData::deviceTypeName,
                        QCoreApplication::translate("QLabel", "Data save failed!"));
        return;
    }
    qCDebug(lcPages) << "saved" << content.size() << "bytes to" << name;
    MsgBox::information(nullptr, AllData::deviceTypeName,
                        QCoreApplication::translate("QLabel", "数据保存完成!"));
}

void Function::on_pushButton_localL_clicked()
{
    const QString name = FileDialog::getOpenFileName(this, QCoreApplication::translate("QLabel", "打开数据"),
                                                     QStringLiteral("data"), tr("(*.lm)"));
    if (name.isEmpty())
        return;
    // Checked whole before anything changes: a refused file leaves the image
    // and the device as they were.
    QByteArray content;
    if (!readPresetFile(name, content) || !AllData::checkPresetFile(content)) {
        emit sigSetTooltip(QCoreApplication::translate("QLabel", "Data error!"));
        return;
    }
    // The slot is checked only after the file passed. An invalid slot returns before the preset
    // block is touched.
    const int slot = AllData::currentDevice;
    if (!DeviceTable::validSlot(slot))
        return;
    {
        // The block is replaced under AllData::Lock because other code reads the image
        // concurrently.
        AllData::Lock lock;
        AllData::presetBlock = content;
    }
    // Level reports are turned off (refer 0), followed by a 50 ms gap, before the device's block
    // is rewritten.
    sendSignal(Ctl::Levels, TypeNumCH(), TypeNumCH(), 0);
    Pause::msleep(50);
    qCDebug(lcPages) << "recall" << name << content.size() << "bytes";
    {
        AllData::Lock lock;
        // Only the inputs: a link record of the file sets them again.
        AllData::deviceTable[slot].channels[0].linkGroup = 0;
        AllData::deviceTable[slot].channels[1].linkGroup = 0;
    }
    // The file's records are applied to the image before sigDataInit, so the pages refresh from
    // the new values. The Block message of kind PresetBlock follows once the image holds the
    // file's content.
    AllData::loadPresetFile(content);
    emit sigDataInit();
    sendSignal(Ctl::Block, TypeNumCH(), TypeNumCH(), BlockKind::PresetBlock);
    emit sigSetTooltip(QCoreApplication::translate("QLabel", "Initializing data, please wait!"));
}

// Device presets need a link. Without one, the user sees only a tooltip.
void Function::on_pushButton_save_clicked()
{
    if (!AllData::connected) {
        emit sigSetTooltip(QCoreApplication::translate("QLabel", "Please connect."));
        return;
    }
    presetDialog->init();
    presetDialog->show();
}

void Function::on_pushButton_ug_clicked()
{
    upgradeDialog->show();
}

void Function::on_pushButton_Lock_clicked()
{
    qCDebug(lcShell) << "lock dialog, locked" << passwordDialog->isLocked();
    passwordDialog->show();
    passwordDialog->raise();
    // Centres the dialog on the desktop geometry. For example, a 1920x1080 desktop and a 400x300
    // dialog place it at (760, 390).
    const QRect desktop = QApplication::desktop()->geometry();
    passwordDialog->move((desktop.width() - passwordDialog->width()) / 2,
                         (desktop.height() - passwordDialog->height()) / 2);
}

void Function::sendSignal(int CTL, TypeNumCH chType, TypeNumCH chType_2, int refer)
{
    // currentDeviceMessage addresses the message to the current device. The fixed tag marks it as
    // a button message for the main window.
    emit sigDataChange(QStringLiteral("SEND_UI_BUTTON"), currentDeviceMessage(CTL, chType, chType_2, refer));
}

// ---- Archive import --------------------------------------------------------

void Function::setArchiveTiming(const ArchiveTiming &timing)
{
    // The export in the preset dialog and this page's import run on the same timing copy.
    archiveTiming = timing;
    presetDialog->setTiming(timing);
}

void Function::on_pushButton_doc_clicked()
{
    // A second click during an import would restart the timer on half-consumed archiveData, so it
    // is ignored.
    if (importTimer->isActive()) {
        qCInfo(lcPages) << "archive import already running";
        return;
    }
    // The bar is reset even when the link check below returns early.
    progressDialog->setValue(0);
    if (!AllData::connected) {
        emit sigSetTooltip(QCoreApplication::translate("QLabel", "Please connect."));
        return;
    }
    const QString name = FileDialog::getOpenFileName(this, QCoreApplication::translate("QLabel", "打开数据"),
                                                     QStringLiteral("data"), tr("(*.lw)"));
    if (name.isEmpty())
        return;
    // Checked whole before anything is sent: a damaged package must not
    // leave the device with some of its presets rewritten.
    QByteArray package;
    if (!readArchivePackage(name, package)) {
        emit sigSetTooltip(QCoreApplication::translate("QLabel", "Data error!"));
        return;
    }
    const int slot = AllData::currentDevice;
    // The import still goes ahead when the slot is invalid; only the reload flag is skipped.
    if (DeviceTable::validSlot(slot))
        AllData::deviceTable[slot].dataLoaded = 0;   // the closing reconnect reads everything again
    progressDialog->show();
    // Level reports are turned off, then the importStartPauseMs gap gives the device time before
    // any record arrives.
    sendSignal(Ctl::Levels, TypeNumCH(), TypeNumCH(), 0);
    Pause::msleep(archiveTiming.importStartPauseMs);
    progressDialog->raise();
    archiveData = package;
    // archiveData keeps the whole package minus this first record. Each later tick cuts its next
    // record from what remains.
    const QByteArray first = AllData::takeArchiveRecord(archiveData);
    {
        const AllData::Lock lock;
        AllData::archiveRecords[0] = first;
    }
    // The first tick sends archiveRecords[0]. It comes importTickMs after the start, which is 500
    // ms with the default timing.
    recordIndex = 0;
    importTimer->start(archiveTiming.importTickMs);
    qCDebug(lcPages) << "archive import of" << name << "started, first record of" << first.size() << "bytes";
    qCDebug(lcFrames) << "archive record 0" << first.toHex(' ');
}

void Function::updateProgressAndSendSignals()
{
    // Records go out with both channel arguments left at the default TypeNumCH, so only the
    // control code and refer differ from one record to the next.
    archiveImportTick(archiveData, recordIndex, importTimer, progressDialog,
                      [this](int ctl, int refer) { sendSignal(ctl, TypeNumCH(), TypeNumCH(), refer); });
}
