#ifndef ARCHIVEIMPORT_H
#define ARCHIVEIMPORT_H

#include <functional>

#include <QByteArray>

class DocProgressbar;
class QString;
class QTimer;

// Reads an archive package for the import and checks it whole
// (ArchivePackage::check); false, with the reason logged, for a file that
// cannot be read, is larger than ArchivePackage::MaxFileBytes (left unread)
// or would not be sent whole.
bool readArchivePackage(const QString &path, QByteArray &package);

// One tick of an archive import: sends AllData::archiveRecords[recordIndex]
// (Ctl::ArchiveRecord) and cuts the next record from archiveData; at the
// first empty record, or past the last entry of the table, it stops the
// timer, hides the progress window and asks the device to reconnect
// (Ctl::Connect, refer 1).
// send(CTL, refer) emits the page's message.
void archiveImportTick(QByteArray &archiveData, int &recordIndex, QTimer *timer, DocProgressbar *progress,
                       const std::function<void(int, int)> &send);

#endif // ARCHIVEIMPORT_H
