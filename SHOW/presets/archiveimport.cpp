/*
 * Reads an archive package from disk and rejects it if it cannot be read, is too large or fails
 * ArchivePackage::check. archiveImportTick then sends the stored records one per timer tick. Each
 * tick sends record recordIndex, advances the index and moves the next record out of archiveData
 * into AllData::archiveRecords. The first empty slot, or an index past the table, stops the timer,
 * hides the progress bar and sends a connect message.
 */
#include "archiveimport.h"

#include <QFile>
#include <QTimer>

#include "alldata.h"
#include "archivepackage.h"
#include "docprogressbar.h"
#include "logging.h"

bool readArchivePackage(const QString &path, QByteArray &package)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcPages) << "archive" << path << "cannot be read:" << file.errorString();
        return false;
    }
    // Checked before readAll so an oversized file is never loaded into memory.
    if (file.size() > ArchivePackage::MaxFileBytes) {
        qCWarning(lcPages) << "archive" << path << "of" << file.size() << "bytes is too large";
        return false;
    }
    package = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        qCWarning(lcPages) << "archive" << path << "cannot be read:" << file.errorString();
        return false;
    }
    int records = 0;
    // Also counts the package's records for the log line below.
    const ArchivePackage::Fault fault = ArchivePackage::check(package, &records);
    if (fault != ArchivePackage::Fault::None) {
        qCWarning(lcPages) << "archive" << path << ArchivePackage::faultText(fault);
        return false;
    }
    qCInfo(lcPages) << "archive" << path << "holds" << records << "records";
    return true;
}

void archiveImportTick(QByteArray &archiveData, int &recordIndex, QTimer *timer, DocProgressbar *progress,
                       const std::function<void(int, int)> &send)
{
    const int i = recordIndex;
    bool empty = true;
    // An index outside the table counts as empty, so the import ends there.
    if (i >= 0 && i < DeviceLimits::ArchiveRecords) {
        AllData::Lock lock;
        empty = AllData::archiveRecords[i].isEmpty();
    }
    if (empty) {
        timer->stop();
        progress->hide();
        // Sent once, when the import ends.
        send(Ctl::Connect, 1);
        return;
    }
    send(Ctl::ArchiveRecord, i);
    // Ten steps per record: record 0 shows 10, record 4 shows 50.
    progress->setValue(i * 10 + 10);
    recordIndex = i + 1;
    // The table has 100 entries: a longer package ends with its 100th record.
    QByteArray next;
    if (recordIndex < DeviceLimits::ArchiveRecords) {
        // Takes the next record out of archiveData, so each tick consumes one record from the
        // package.
        next = AllData::takeArchiveRecord(archiveData);
        AllData::Lock lock;
        AllData::archiveRecords[recordIndex] = next;
    }
    qCDebug(lcPages) << "archive record" << recordIndex << "of" << next.size() << "bytes";
    qCDebug(lcFrames) << "archive record" << recordIndex << next.toHex(' ');
}
