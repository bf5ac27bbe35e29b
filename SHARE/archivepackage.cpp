#include "archivepackage.h"

#include "alldata.h"

namespace ArchivePackage {

Fault check(QByteArray package, int *records)
{
    int count = 0;
    if (records)
        *records = 0;
    if (!package.contains("\xF2\xF3"))
        return Fault::NoRecord;
    // A marker at the very end leaves an empty rest: that is an empty record
    // too, which the import would take for the end of the package.
    while (package.contains("\xF2\xF3")) {
        const QByteArray record = AllData::takeArchiveRecord(package);
        if (record.isEmpty())
            return Fault::EmptyRecord;
        if (record.size() > MaxRecordBytes)
            return Fault::RecordTooLong;
        if (++count > MaxRecords)
            return Fault::TooManyRecords;
    }
    if (records)
        *records = count;
    return Fault::None;
}

const char *faultText(Fault fault)
{
    switch (fault) {
    case Fault::None:
        return "readable";
    case Fault::NoRecord:
        return "holds no record";
    case Fault::EmptyRecord:
        return "holds an empty record";
    case Fault::TooManyRecords:
        return "holds more records than the import sends";
    case Fault::RecordTooLong:
        return "holds a record longer than one frame carries";
    }
    return "";
}

} // namespace ArchivePackage
