#ifndef CONTROLTIMING_H
#define CONTROLTIMING_H

// Every interval and pause of the protocol controller in one place. The
// defaults are the values the device protocol is built around; tests shorten
// them by passing their own copy to the ControlCore constructor.
struct ControlTiming
{
    int detectIntervalMs = 1000;    // serial detection tick
    int detectPauseMs = 500;        // after the bus scan, before the poll
    int heartbeatIntervalMs = 2000; // one listed device per tick
    int watchdogMs = 8000;          // no traffic for this long: link lost
    int firGuardMs = 1500;          // FIR upload not acknowledged in time
    int firFollowUpMs = 500;        // custom FIR fetch after a full read
    int commandPauseMs = 50;        // gap the device needs between commands
    // A connect or read-all request counts as unanswered after the three
    // transmissions of the communication manager (1000 ms each).
    int requestExpiryMs = 3000;
    // A synchronisation or archive read is given up when its device has
    // been asked nothing and has sent no record for this long.
    int recordWindowMs = 5000;
};

#endif // CONTROLTIMING_H
