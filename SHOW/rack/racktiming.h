#ifndef RACKTIMING_H
#define RACKTIMING_H

// The rack panel's intervals and pauses in one place. The defaults are the
// program's; tests shorten them with RackView::setTiming.
struct RackTiming
{
    int syncStepMs = 600;        // one read request of a synchronisation
    int syncFinishPauseMs = 200; // after the last request, before the reconnect
    int scanPauseMs = 500;       // after the disconnect that a Scan sends first
    int clearPauseMs = 500;      // after the disconnect that Clear sends first
    int clickGuardMs = 400;      // after a click that connected a device
};

#endif // RACKTIMING_H
