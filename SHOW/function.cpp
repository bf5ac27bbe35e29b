/*
 * The function page: device presets, archive import, upgrade and key lock, with the child dialogs'
 * signals relayed as the page's own. The archive import reads and checks a whole package, stores
 * its first record, and then lets importTimer call archiveImportTick on each tick with archiveData
 * and recordIndex. While the timer is active, a new import is refused. The password dialog's lock
 * state enables or disables the PC save and recall, device save and upgrade buttons.
 */
#include "function.h"
#include "ui_function.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QTimer>

#include "archiveimport.h"
#include "docprogressbar.h"
#include "filedialog.h"
#include "load_save.h"
#include "logging.h"
#include "password.h"
#include "pause.h"
#include "upgrade.h"
#include "viewmessage.h"

Function::Function(QWidget *parent) : QWidget(parent), ui(new Ui::Function)
{
    ui->setupUi(this);
    presetDialog = new Load_Save(this);
    upgradeDialog = new Upgrade(this);

    passwordDialog = Password::createForOperator();

    progressDialog = DocProgressbar::createHidden();
    progressDialog->setObjectName(QStringLiteral("importProgress"));

    // The timer has no parent; the destructor deletes it along with the progress and password
    // dialogs.
    importTimer = new QTimer;
    connect(importTimer, &QTimer::timeout, this, &Function::updateProgressAndSendSignals);

    // The lambdas re-emit the dialogs' signals as this page's signals of the same name.
    connect(upgradeDialog, &Upgrade::sigCommunicationClose, this, [this] { emit sigCommunicationClose(); });
    connect(upgradeDialog, &Upgrade::initSerial, this, [this] { emit initSerial(); });
    connect(presetDialog, &Load_Save::sigSetTooltip, this, &Function::sigSetTooltip);
    connect(presetDialog, &Load_Save::sigDataChange, this,
            [this](QString tag, MessageCtl msg) { emit sigDataChange(tag, msg); });
    connect(presetDialog, &Load_Save::closeLevel, this, [this] { emit closeLevel(); });
    connect(passwordDialog, &Password::sigDataChange, this,
            [this](QString tag, MessageCtl msg) { emit sigDataChange(tag, msg); });
    connect(passwordDialog, &Password::sigKeyState, this, [this](bool locked) { applyKeyLock(locked); });
    // The page's sigKeyState_F passes a lock state on to the password dialog.
    connect(this, &Function::sigKeyState_F, passwordDialog, &Password::setKeyState);
}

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
    emit sigKeyState(locked);
    // The archive import and Lock buttons stay usable while locked.
    for (QPushButton *button : {ui->pushButton_localS, ui->pushButton_localL, ui->pushButton_save, ui->pushButton_ug})
        button->setEnabled(!locked);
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
    ui->pushButton_localS->setText(QCoreApplication::translate("QLabel", "Save To PC"));
    ui->pushButton_localL->setText(QCoreApplication::translate("QLabel", "Recall From PC"));
    ui->pushButton_save->setText(QCoreApplication::translate("QLabel", "Dev Save/Load"));
    ui->pushButton_doc->setText(QCoreApplication::translate("QLabel", "Imp.the bf"));
    ui->pushButton_ug->setText(QCoreApplication::translate("QLabel", "UPGRADE"));
    ui->pushButton_Lock->setText(QCoreApplication::translate("QLabel", "Lock"));
}

void Function::updateProgressAndSendSignals()
{
    // The send callback gives no channel types, only the control code and refer.
    archiveImportTick(archiveData, recordIndex, importTimer, progressDialog,
                      [this](int ctl, int refer) { sendSignal(ctl, TypeNumCH(), TypeNumCH(), refer); });
}

void Function::setArchiveTiming(const ArchiveTiming &timing)
{
    archiveTiming = timing;
    presetDialog->setTiming(timing);
}

void Function::on_pushButton_doc_clicked()
{
    // A second click during a running import is ignored.
    if (importTimer->isActive()) {
        qCInfo(lcPages) << "archive import already running";
        return;
    }
    // The bar is reset even when the import then stops for lack of a connection.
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
    // The slot is checked before indexing deviceTable; an invalid slot skips the reset.
    if (DeviceTable::validSlot(slot))
        AllData::deviceTable[slot].dataLoaded = 0;   // the closing reconnect reads everything again
    progressDialog->show();
    // A Levels message with refer 0 goes out first, and importStartPauseMs passes before the first
    // record is stored.
    sendSignal(Ctl::Levels, TypeNumCH(), TypeNumCH(), 0);
    Pause::msleep(archiveTiming.importStartPauseMs);
    // Raised after the pause so the progress dialog sits on top when the ticks begin.
    progressDialog->raise();
    archiveData = package;
    const QByteArray first = AllData::takeArchiveRecord(archiveData);
    {
        // archiveRecords is shared data, so the first record is stored under the lock.
        const AllData::Lock lock;
        AllData::archiveRecords[0] = first;
    }
    recordIndex = 0;
    // From here on, each tick of importTickMs advances the import.
    importTimer->start(archiveTiming.importTickMs);
    qCDebug(lcPages) << "archive import of" << name << "started, first record of" << first.size() << "bytes";
    qCDebug(lcFrames) << "archive record 0" << first.toHex(' ');
}

void Function::on_pushButton_save_clicked()
{
    if (!AllData::connected) {
        emit sigSetTooltip(QCoreApplication::translate("QLabel", "Please connect."));
        return;
    }
    // init runs on every opening, not only once.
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
    // Centred on the desktop's geometry after show, using the dialog's shown size.
    const QRect desktop = QApplication::desktop()->geometry();
    passwordDialog->move((desktop.width() - passwordDialog->width()) / 2,
                         (desktop.height() - passwordDialog->height()) / 2);
}

void Function::sendSignal(int CTL, TypeNumCH chType, TypeNumCH chType_2, int refer)
{
    // The "SEND_UI_BUTTON" tag goes out with a message built for the current device.
    emit sigDataChange(QStringLiteral("SEND_UI_BUTTON"), currentDeviceMessage(CTL, chType, chType_2, refer));
}
