#ifndef UPLOADTIMING_H
#define UPLOADTIMING_H

// The firmware upload worker's intervals. The defaults are what the device's
// boot loader is built around; tests shorten them by passing their own copy
// to the UpdateThread constructor.
struct UploadTiming
{
    int resendMs = 300;       // a command or frame unanswered this long is written again
    int startPauseMs = 1000;  // the loader prepares its flash after 99 55 7F FF
};

#endif // UPLOADTIMING_H
