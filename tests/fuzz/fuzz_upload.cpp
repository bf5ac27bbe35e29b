// The upload worker's side of the boot loader's protocol, fed reads and
// resend-timer expiries as the worker feeds them.
#include <QList>

#include "fuzzentries.h"
#include "uploadsession.h"

namespace {

using Step = UploadSession::Step;
using Steps = UploadSession::Steps;

const QByteArray kId = QByteArray::fromHex("0102030405060708090a0b0c");

struct Event
{
    enum Kind { Read, Resend, Answer } kind;
    QByteArray bytes;
};

// What a well-behaved loader answers to the last unit written: 99 55 7F 01
// to a start command, 99 55 7F FF to the second, 01 01 s 00 c to a frame.
QByteArray answerTo(const QByteArray &written)
{
    if (written.startsWith(QByteArray::fromHex("9955")) && written.size() >= 9)
        return QByteArray::fromHex(written.at(written.size() - 3) == char(0x01) ? "99557f01" : "99557fff");
    if (written.size() >= 5) {
        QByteArray ack = written.left(3) + '\0';
        return ack + char(UploadProtocol::acknowledgementCheck(quint8(written.at(2)), 0));
    }
    return QByteArray();
}

// Runs the events; with `bytewise` every read is fed one byte at a time.
Steps runAll(const QByteArray &image, bool withId, const QList<Event> &events, bool bytewise)
{
    UploadSession session([withId] { return withId ? kId : QByteArray(); });
    Steps all = session.start(image, UploadProtocol::startCommand(withId ? kId : QByteArray()));
    QByteArray lastWritten = all.value(0).bytes;
    for (const Event &e : events) {
        Steps steps;
        if (e.kind == Event::Resend) {
            steps = session.resendDue();
        } else {
            const QByteArray bytes = e.kind == Event::Answer ? answerTo(lastWritten) : e.bytes;
            if (bytewise) {
                for (char c : bytes)
                    steps += session.received(QByteArray(1, c));
            } else {
                steps = session.received(bytes);
            }
        }
        for (const Step &s : steps) {
            if (s.kind == Step::Write)
                lastWritten = s.bytes;
        }
        all += steps;
        FUZZ_CHECK(session.frameInFlight() >= 0 && session.frameInFlight() <= 255);
    }
    return all;
}

} // namespace

// Two bytes give the image size (0..40,000: past frame 255), one whether
// the selected device has an id; then events: a byte n, 1..254, is a read of
// the next n bytes, 0 an expiry of the resend timer, 255 the loader's
// proper answer to the last unit written. The worker's writes are the start
// exchange and then the image in order in numbered frames, none written
// more than ten times running; the percentages never fall, 100 and an error each
// end the upload; and a read fed whole or byte by byte does the same.
void fuzzUploadReplies(const QByteArray &input)
{
    if (input.size() < 3)
        return;
    const int size = (quint8(input.at(0)) << 8 | quint8(input.at(1))) % 40001;
    const bool withId = input.at(2) & 1;
    QByteArray image(size, Qt::Uninitialized);
    for (int k = 0; k < size; ++k)
        image[k] = char(k * 31 + k / 256);
    QList<Event> events;
    for (int pos = 3; pos < input.size();) {
        const int n = quint8(input.at(pos++));
        if (n == 0)
            events.append({Event::Resend, {}});
        else if (n == 255)
            events.append({Event::Answer, {}});
        else {
            events.append({Event::Read, input.mid(pos, n)});
            pos += n;
        }
    }

    const Steps steps = runAll(image, withId, events, false);
    FUZZ_CHECK(steps == runAll(image, withId, events, true));

    const QByteArray start = UploadProtocol::startCommand(withId ? kId : QByteArray());
    const QByteArray second = UploadProtocol::secondCommand(withId ? kId : QByteArray());
    FUZZ_CHECK(!steps.isEmpty() && steps.first() == (Step{Step::Write, start, 0}));
    QByteArray sent;       // image bytes in the frames written, each frame once
    QByteArray previous;   // the unit written last
    int running = 0;       // ... and how often in a row
    int percent = -1;
    int expectedSequence = 1;
    bool dataPhase = false;
    bool ended = false;
    for (const Step &s : steps) {
        FUZZ_CHECK(!ended);
        switch (s.kind) {
        case Step::Pause:
            FUZZ_CHECK(!dataPhase);
            dataPhase = true;
            break;
        case Step::Write:
            running = s.bytes == previous ? running + 1 : 1;
            FUZZ_CHECK(running <= UploadSession::MaxTransmissions);
            if (!dataPhase) {
                FUZZ_CHECK(s.bytes == start || s.bytes == second);
            } else if (s.bytes != previous) {
                FUZZ_CHECK(s.bytes.size() >= 5 && s.bytes.startsWith(QByteArray::fromHex("0101")));
                FUZZ_CHECK(quint8(s.bytes.at(2)) == expectedSequence);
                const int n = quint8(s.bytes.at(3));
                FUZZ_CHECK(n <= UploadProtocol::MaxBlock && s.bytes.size() == 5 + n);
                if (n > 0) {
                    quint8 sum = 0;
                    for (char c : s.bytes)
                        sum += quint8(c);
                    FUZZ_CHECK(sum == 0);
                    FUZZ_CHECK(s.bytes.mid(4, n) == image.mid(sent.size(), n));
                    sent += s.bytes.mid(4, n);
                } else {
                    FUZZ_CHECK(sent == image);
                }
                expectedSequence = expectedSequence == 255 ? 1 : expectedSequence + 1;
            }
            previous = s.bytes;
            break;
        case Step::Progress:
            FUZZ_CHECK(dataPhase && s.value >= percent && s.value <= 100);
            percent = s.value;
            ended = percent == 100;
            if (ended)
                FUZZ_CHECK(sent == image);
            break;
        case Step::Fail:
            // In the data phase a good reply starts the count anew with each
            // frame; the start exchange counts both of its commands.
            FUZZ_CHECK(s.value == 4 && (!dataPhase || running == UploadSession::MaxTransmissions));
            ended = true;
            break;
        }
    }
}
