#ifndef TESTFRAMES_H
#define TESTFRAMES_H

// Frames as a test writes them by hand: head, sequence, big-endian length
// (payload + 1), payload, sum of the payload bytes. Written out here rather
// than taken from the program's codec, so that a fault there is not mirrored
// in what the tests expect.

#include <QByteArray>

namespace TestFrames {

inline QByteArray build(const QByteArray &head, quint8 sequence, const QByteArray &payload)
{
    QByteArray frame = head;
    frame.append(char(sequence));
    frame.append(char((payload.size() + 1) >> 8));
    frame.append(char(payload.size() + 1));
    frame.append(payload);
    quint8 sum = 0;
    for (char c : payload)
        sum += quint8(c);
    frame.append(char(sum));
    return frame;
}

// AD 21 56: the program's requests and a device's own reports.
inline QByteArray frame(const QByteArray &payload, quint8 sequence = 1)
{
    return build(QByteArray::fromHex("ad2156"), sequence, payload);
}

// FD 32 E2: a device's reply to a request.
inline QByteArray reply(const QByteArray &payload, quint8 sequence)
{
    return build(QByteArray::fromHex("fd32e2"), sequence, payload);
}

} // namespace TestFrames

#endif // TESTFRAMES_H
