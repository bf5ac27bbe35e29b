#ifndef ARCHIVETIMING_H
#define ARCHIVETIMING_H

// The intervals and pauses of the archive export and import. The defaults
// are the device's; tests give the toolbar page a shortened copy.
struct ArchiveTiming
{
    int exportTickMs = 400;        // one read-back request per tick
    int exportNamesPauseMs = 50;   // names request, then level reports on
    int importTickMs = 500;        // one record per tick
    int importStartPauseMs = 50;   // level reports off, before the first record
};

#endif // ARCHIVETIMING_H
