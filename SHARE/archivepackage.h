#ifndef ARCHIVEPACKAGE_H
#define ARCHIVEPACKAGE_H

// The checks an archive package (".lw") passes before its import sends
// anything: it is cut whole, on a copy, exactly as the import's ticks cut it.

#include <QByteArray>

#include "devicetable.h"
#include "framelayout.h"

namespace ArchivePackage {

// A larger file is refused unread.
constexpr qint64 MaxFileBytes = 8 * 1024 * 1024;
// One record per import tick and table entry.
constexpr int MaxRecords = DeviceLimits::ArchiveRecords;
// What one frame carries after the address and F2 F3.
constexpr int MaxRecordBytes = Frame::MaxPayload - Frame::IdSize - 2;

enum class Fault {
    None,
    NoRecord,        // no F2 F3 in it
    EmptyRecord,     // two markers next to each other
    TooManyRecords,
    RecordTooLong,
};

// Fault::None when every record can be sent; `records` gets their count.
Fault check(QByteArray package, int *records = nullptr);
const char *faultText(Fault fault);

} // namespace ArchivePackage

#endif // ARCHIVEPACKAGE_H
