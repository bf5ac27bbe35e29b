#ifndef MONOTONIC_H
#define MONOTONIC_H

// The clock the simulated device stamps its lines with, and a wait that keeps
// the event loop turning, for tests and benchmarks that time the wire.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <ctime>
#include <functional>

inline qint64 monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// True once `done` holds, false when `ms` passed first.
inline bool waitFor(const std::function<bool()> &done, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

#endif // MONOTONIC_H
