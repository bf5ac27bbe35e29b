#ifndef HLSENDDATAHANDLE_H
#define HLSENDDATAHANDLE_H

#include <mutex>

#include <QByteArray>
#include <QList>
#include <QObject>

#include "datatypes.h"

class QThread;

// The queue between the protocol controller and the communication manager.
// Both lists change together and only with sendQueueMutex held (a standard
// mutex, visible to ThreadSanitizer); the
// communication manager takes from the front (CommunicationExecute::takeNext,
// clearQueue, dropQueuedFor).
namespace SendQueue {
extern QList<SendMesStr> sendQueue;
extern QList<QByteArray> sendQueueKeys;   // index-parallel; empty key: never replaced
extern std::mutex sendQueueMutex;

// Reply time-out of a frame in milliseconds.
int timeoutFor(const QByteArray &frame);
// De-duplication key of a frame that expects a reply: the 12 address bytes,
// the command byte and the parameter's identity without its value. Empty for
// frames that must never replace one another (heartbeats, reads, blocks).
QByteArray keyFor(const QByteArray &frame);
} // namespace SendQueue

// Owner of the send queue: a process-wide singleton living in a thread of
// its own. Requests that expect a reply are folded into the queue (a newer
// request for the same parameter replaces the queued one in place); others
// go to the communication manager at once.
class HLSendDatahandle : public QObject
{
    Q_OBJECT

public:
    // Creates the instance on the first call and connects it to the
    // communication manager (creating that too).
    static HLSendDatahandle *getInstance();

    // Stops the send-queue thread and waits for it; for the end of the
    // program. The instance stays, but handles nothing afterwards. The
    // application object's end calls it too, before the manager's.
    static void shutdown();

    // Folds a finished request into the queue and wakes the manager. Safe
    // from any thread; onDisposeData uses it, tests may call it with a
    // time-out of their own.
    void queueRequest(const SendMesStr &message);

public slots:
    void onDisposeData(SendType type, SendPack pack);

signals:
    void sigUpdateWrite(int num);
    void sigDeviceWrite(SendMesStr data);

private:
    explicit HLSendDatahandle(QObject *parent = nullptr);

    QThread *m_thread = nullptr;   // kept only to stop it at the end
};

#endif // HLSENDDATAHANDLE_H
