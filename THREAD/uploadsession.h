#ifndef UPLOADSESSION_H
#define UPLOADSESSION_H

#include <QByteArray>
#include <QVector>

#include <functional>

#include "uploadprotocol.h"

// One firmware upload as the loader's protocol runs it, without port, timer
// or thread: the worker (UpdateThread) hands it the start, every read and
// every expiry of its resend timer, and carries out the steps it returns in
// their order. So the whole exchange can be fed bytes and checked alone.
//
// Idle while retryCount is 0: received bytes are discarded. A start writes
// the start command (retryCount 1); the start exchange (sequence 0) ends
// with 99 55 7F FF, then frame after frame is written and acknowledged
// (sequence 1..255, then 1 again) until the end frame's acknowledgement
// reports 100 and the session is idle again. Ten transmissions of one
// command or frame without a good reply end it with Fail 4.
class UploadSession
{
public:
    struct Step
    {
        enum Kind {
            Write,      // write the bytes and (re)start the resend timer
            Pause,      // stop the timer and wait the loader's pause
            Progress,   // report `value` percent
            Fail,       // report error `value`; the session is idle
        };
        Kind kind = Write;
        QByteArray bytes;
        int value = 0;

        bool operator==(const Step &o) const { return kind == o.kind && bytes == o.bytes && value == o.value; }
    };
    using Steps = QVector<Step>;

    static constexpr int MaxTransmissions = 10;

    // `selectedId` gives the id the second command carries (empty: the form
    // without id), asked each time that command is built.
    explicit UploadSession(std::function<QByteArray()> selectedId);

    // Begins an upload of `image` whose start command is `startCommand`.
    Steps start(const QByteArray &image, const QByteArray &startCommand);
    // Judges every whole reply that the bytes complete, in order.
    Steps received(const QByteArray &bytes);
    // The resend timer expired.
    Steps resendDue();
    // Idle at once: nothing more is written or reported.
    void stop();

    bool idle() const { return retryCount == 0; }
    int frameInFlight() const { return sequence; }

private:
    void judge(const UploadProtocol::Reply &reply, Steps &out);
    void acknowledged(quint8 check, Steps &out);
    void badReply(Steps &out);
    // Counts one more failure; false (after Fail 4) once MaxTransmissions
    // have gone unanswered.
    bool countFailure(Steps &out);
    void send(const QByteArray &frame, Steps &out);
    QByteArray makeFrame(int seq, quint8 endByte);

    std::function<QByteArray()> m_selectedId;
    QByteArray image;
    qint64 totalSize = 0;
    qint64 acknowledgedBytes = 0;   // the head of `image` that is done
    int lastBlockLength = 0;
    int retryCount = 0;
    int sequence = 0;
    int previous = -1;   // the frame acknowledged before the one in flight
    QByteArray lastFrame;
    QByteArray pending;  // received bytes that do not make a reply yet
};

#endif // UPLOADSESSION_H
