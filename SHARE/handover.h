#ifndef HANDOVER_H
#define HANDOVER_H

#include <atomic>

// The end of a worker thread's part, as ThreadSanitizer can see it. Qt's own
// hand-overs (a blocking queued call, QThread::wait) happen inside the
// uninstrumented Qt library: the worker calls done() as its last step, and
// the thread that waited for it calls taken() before it touches what the
// worker used.
class HandOver
{
public:
    void done() { m_done.store(true, std::memory_order_release); }
    bool taken() const { return m_done.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_done{false};
};

#endif // HANDOVER_H
