/*
 * Runs the loader's exchange as a state machine over retryCount, sequence, previous and lastFrame.
 * start() queues the start command. received() appends bytes to pending and lets takeReply() and
 * judge() consume every whole reply. resendDue() rewrites lastFrame after counting a failure. Each
 * call only returns Steps for the caller to carry out in order. acknowledged() walks the image
 * MaxBlock bytes at a time, and makeFrame() builds the next data frame, or the end frame once
 * nothing remains.
 */
#include "uploadsession.h"

#include "logging.h"

namespace {

// Data frames wrap from this value back to 1 and never to 0, because 0 marks the start exchange.
constexpr int LastSequence = 255;

UploadSession::Step step(UploadSession::Step::Kind kind, const QByteArray &bytes = {}, int value = 0)
{
    return UploadSession::Step{kind, bytes, value};
}

} // namespace

UploadSession::UploadSession(std::function<QByteArray()> selectedId) : m_selectedId(std::move(selectedId)) {}

UploadSession::Steps UploadSession::start(const QByteArray &image_, const QByteArray &startCommand)
{
    // Clearing pending keeps bytes of an earlier upload from being judged as replies to this one.
    stop();
    image = image_;
    totalSize = image.size();
    acknowledgedBytes = 0;
    lastBlockLength = 0;
    sequence = 0;
    previous = -1;
    // A retryCount of 1 both ends the idle state and counts the first transmission.
    retryCount = 1;
    lastFrame = startCommand;
    Steps out;
    send(lastFrame, out);
    return out;
}

UploadSession::Steps UploadSession::received(const QByteArray &bytes)
{
    Steps out;
    if (idle())
        return out;
    pending += bytes;
    // A read may hold several replies, and a reply may change the phase
    // that decides what the next bytes can be.
    while (!idle()) {
        const UploadProtocol::Reply reply = UploadProtocol::takeReply(pending, sequence, previous);
        if (reply.kind == UploadProtocol::Reply::None)
            break;
        judge(reply, out);
    }
    // When a Fail or completion ends the session inside the loop, any bytes after the last judged
    // reply are dropped here.
    if (idle())
        pending.clear();
    return out;
}

UploadSession::Steps UploadSession::resendDue()
{
    Steps out;
    if (idle())
        return out;
    // With retryCount starting at 1, expiries rewrite the frame up to the 10th transmission; the
    // next expiry yields Fail 4 instead.
    if (countFailure(out))
        send(lastFrame, out);
    return out;
}

void UploadSession::stop()
{
    retryCount = 0;
    pending.clear();
}

void UploadSession::judge(const UploadProtocol::Reply &reply, Steps &out)
{
    using UploadProtocol::Reply;
    switch (reply.kind) {
    case Reply::SecondStep: {
        // The second command is rebuilt with whatever id is selected now, so a changed selection
        // counts as a new command, not a repeat.
        const QByteArray second = UploadProtocol::secondCommand(m_selectedId ? m_selectedId() : QByteArray());
        // The loader repeating its first answer counts as a failure.
        if (second == lastFrame) {
            if (!countFailure(out))
                return;
        } else {
            lastFrame = second;
        }
        send(lastFrame, out);
        break;
    }
    case Reply::Ready:
        // The Pause comes before the first frame's Write, so the worker waits for the loader
        // before writing it; the first frame's end byte is 0.
        out << step(Step::Pause);
        sequence = 1;
        previous = -1;
        retryCount = 1;
        lastFrame = makeFrame(sequence, 0);
        send(lastFrame, out);
        break;
    case Reply::Acknowledgement:
        acknowledged(reply.check, out);
        break;
    case Reply::Duplicate:
        // The loader answered a frame written twice twice; the frame after
        // it is already on its way.
        qCDebug(lcComm) << "upload: duplicate acknowledgement of frame" << reply.sequence << "ignored";
        break;
    case Reply::OtherStart:
    case Reply::OtherFrame:
        badReply(out);
        break;
    case Reply::None:
        break;
    }
}

void UploadSession::acknowledged(quint8 check, Steps &out)
{
    // The percent counts only the frames before this one. For a 200-byte image, the
    // acknowledgements give 0, then 64 (128 bytes done), and then the end frame's gives 100.
    const int percent = UploadProtocol::progressPercent(totalSize, totalSize - acknowledgedBytes);
    if (percent == 100) {
        qCInfo(lcComm) << "upload complete," << totalSize << "bytes";
        stop();
        out << step(Step::Progress, {}, percent);
        return;
    }
    out << step(Step::Progress, {}, percent);
    retryCount = 1;
    acknowledgedBytes += lastBlockLength;
    previous = sequence;
    sequence = sequence == LastSequence ? 1 : sequence + 1;
    // endByte matters only when makeFrame() builds the end frame; data frames do not carry it.
    lastFrame = makeFrame(sequence, quint8(check - 1));
    send(lastFrame, out);
}

void UploadSession::badReply(Steps &out)
{
    if (countFailure(out))
        send(lastFrame, out);
}

bool UploadSession::countFailure(Steps &out)
{
    if (retryCount >= MaxTransmissions) {
        qCInfo(lcComm) << "upload: no good reply after" << MaxTransmissions << "transmissions";
        stop();
        out << step(Step::Fail, {}, 4);
        return false;
    }
    ++retryCount;
    return true;
}

void UploadSession::send(const QByteArray &frame, Steps &out)
{
    out << step(Step::Write, frame);
}

QByteArray UploadSession::makeFrame(int seq, quint8 endByte)
{
    const qint64 remaining = image.size() - acknowledgedBytes;
    if (remaining <= 0)
        return UploadProtocol::endFrame(seq, endByte);
    // lastBlockLength is left unchanged for the end frame, whose acknowledgement reports 100
    // before it would be used.
    lastBlockLength = int(qMin<qint64>(remaining, UploadProtocol::MaxBlock));
    return UploadProtocol::dataFrame(seq, image.mid(int(acknowledgedBytes), lastBlockLength));
}
