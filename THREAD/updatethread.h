#ifndef UPDATETHREAD_H
#define UPDATETHREAD_H

#include <QObject>

class QThread;
class QTimer;

// The firmware upload worker of one upgrade dialog. It owns its thread: the
// constructor moves the worker and its resend timer into a new thread and
// starts it; nothing runs there until an upload is started.
class UpdateThread : public QObject
{
    Q_OBJECT

public:
    explicit UpdateThread(QObject *parent = nullptr);
    ~UpdateThread() override;

    // Ends the thread and waits for it; safe to call twice. Call it from the
    // thread that created the worker.
    void shutdown();

    QThread *workerThread() const { return m_thread; }

private:
    QThread *m_thread;
    QTimer *resendTimer;
};

#endif // UPDATETHREAD_H
