// The archive export of the preset dialog: one read-back request per tick,
// the replies appended to the package by the protocol controller.
#include "load_save.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QTimer>

#include "docprogressbar.h"
#include "filedialog.h"
#include "logging.h"
#include "msgbox.h"
#include "pause.h"

namespace {

constexpr int kLastPreset = 8;
constexpr int kRequestsPerPreset = 3;   // the preset, OUT 1's and OUT 2's FIR data
constexpr int kProgressStep = 10;

const TypeNumCH kNoChannel;
const TypeNumCH kOut1{0x01, 0};
const TypeNumCH kOut2{0x01, 1};

} // namespace

void Load_Save::on_Doc_clicked()
{
    if (exportTimer->isActive()) {
        qCInfo(lcPages) << "archive export already running";
        return;
    }
    // The import lists only "*.lw": a name without it would not be found again.
    const QString name = FileDialog::withExtension(
        FileDialog::getSaveFileName(this, QCoreApplication::translate("QLabel", "保存数据"), QStringLiteral("data"),
                                    tr("(*.lw)")),
        QStringLiteral(".lw"));
    if (name.isEmpty())
        return;
    // Written beside the target and put in its place only when the export
    // ends with records, so a failed export keeps the old package.
    auto *file = new QSaveFile(name);
    if (!file->open(QIODevice::WriteOnly)) {
        qCWarning(lcPages) << "cannot write archive" << name << file->errorString();
        delete file;
        MsgBox::warning(nullptr, AllData::deviceTypeName, QCoreApplication::translate("QLabel", "Data save failed!"));
        return;
    }
    progressDialog->show();
    exportStep = 0;
    progressDialog->raise();
    sendSignal(Ctl::Levels, kNoChannel, kNoChannel, 0);
    progressDialog->setValue(0);
    {
        const AllData::Lock lock;
        AllData::archiveFile = file;
    }
    exportProgress = 0;
    exportItem = 1;
    exportTimer->start(m_timing.exportTickMs);
    AllData::archiveExporting = true;
}

void Load_Save::updateProgressAndSendSignals()
{
    if (exportItem == kLastPreset + 1) {
        exportTimer->stop();
        exportStep = 0;
        exportItem = 1;
        const QString text = closeArchive(true) ? QCoreApplication::translate("QLabel", "数据保存完成!")
                                                : QCoreApplication::translate("QLabel", "Data save failed!");
        MsgBox::information(nullptr, AllData::deviceTypeName, text);
        return;
    }
    sendExportRequest();
    ++exportStep;
    if (exportItem == kLastPreset && exportStep == kRequestsPerPreset) {
        sendSignal(Ctl::ArchiveNames, kNoChannel, kNoChannel, 0);
        exportProgress += kProgressStep;
        progressDialog->setValue(exportProgress);
        Pause::msleep(m_timing.exportNamesPauseMs);
        sendSignal(Ctl::Levels, kNoChannel, kNoChannel, 127);
        progressDialog->hide();
    }
    if (exportStep == kRequestsPerPreset) {
        ++exportItem;
        exportStep = 0;
    }
}

void Load_Save::sendExportRequest()
{
    switch (exportStep) {
    case 0:
        sendSignal(Ctl::ArchivePreset, kNoChannel, kNoChannel, exportItem);
        break;
    case 1:
        sendSignal(Ctl::ArchiveFir, kOut1, kNoChannel, exportItem);
        break;
    default:
        sendSignal(Ctl::ArchiveFir, kOut2, kNoChannel, exportItem);
        break;
    }
    exportProgress += kProgressStep;
    progressDialog->setValue(exportProgress);
}

bool Load_Save::closeArchive(bool keep)
{
    // The protocol thread appends only while the flag is set and the file
    // is listed; after both are gone the file is this thread's alone.
    AllData::archiveExporting = false;
    QSaveFile *file;
    {
        const AllData::Lock lock;
        file = qobject_cast<QSaveFile *>(AllData::archiveFile);
        AllData::archiveFile = nullptr;
    }
    if (!file)
        return false;
    const qint64 size = file->pos();
    bool committed = false;
    if (keep && size > 0)
        committed = file->commit();
    else
        file->cancelWriting();
    if (committed)
        qCInfo(lcPages) << "archive" << file->fileName() << "written," << size << "bytes";
    else
        qCWarning(lcPages) << "archive" << file->fileName() << "not written:"
                           << (size > 0 ? file->errorString() : QStringLiteral("no record arrived"));
    delete file;
    return committed;
}
