/*
 * Runs one timer tick of an archive import: it sends the current record, advances the progress bar
 * and takes the next record from the remaining package data into the shared table. The first slot
 * that is empty or out of range stops the timer, hides the progress window and sends the connect
 * command instead.
 */
#include "archiveimport.h"

#include <QTimer>

#include "alldata.h"
#include "docprogressbar.h"
#include "logging.h"

void archiveImportTick(QByteArray &archiveData, int &recordIndex, QTimer *timer, DocProgressbar *progress,
                       const std::function<void(int, int)> &send)
{
    const int i = recordIndex;
    bool empty = true;
    if (i >= 0 && i < DeviceLimits::ArchiveRecords) {
        AllData::Lock lock;
        empty = AllData::archiveRecords[i].isEmpty();
    }
    if (empty) {
        timer->stop();
        progress->hide();
        send(Ctl::Connect, 1);
        return;
    }
    send(Ctl::ArchiveRecord, i);
    // Progress grows by 10 per record: record 0 shows 10, record 4 shows 50.
    progress->setValue(i * 10 + 10);
    recordIndex = i + 1;
    // The table has 100 entries: a longer package ends with its 100th record.
    QByteArray next;
    if (recordIndex < DeviceLimits::ArchiveRecords) {
        next = AllData::takeArchiveRecord(archiveData);
        AllData::Lock lock;
        AllData::archiveRecords[recordIndex] = next;
    }
    qCDebug(lcPages) << "archive record" << recordIndex << next.toHex(' ') << "length" << next.size();
}
