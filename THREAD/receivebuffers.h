#ifndef RECEIVEBUFFERS_H
#define RECEIVEBUFFERS_H

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>

// The bytes received from every endpoint (a serial port, a network peer, the
// USB device) and their cutting into frames, apart from transports, timers
// and threads. The communication manager hands it each read as the transport
// delivered it and reacts to every cut it reports; tests and the fuzz target
// feed it reads alone.
//
// A read is appended and cut in pieces (FrameFeed); then the buffer is
// trimmed to what can still start a frame, and a buffer still over the cap (a
// head whose frame can never complete) skips to its next head and is cut
// again. Each endpoint has a buffer of its own.
class ReceiveBuffers
{
public:
    using Cutter = bool (*)(QByteArray &buffer, QByteArray &check, QByteArray &payload, QByteArray &reply);

    // What one call of the cutter gave (any of the three may be empty).
    struct Cut
    {
        QByteArray check;
        QByteArray payload;
        QByteArray reply;
    };
    using OnCut = std::function<void(const Cut &cut)>;

    // Received bytes kept per endpoint at most (a little more than the
    // largest frame the 16-bit length allows).
    static constexpr int Cap = 6 + 65535 + 16;

    // Drops the bytes that can no longer start a frame: everything before the
    // first head, or, with no head, all but a tail of at most two bytes that
    // may still grow into one.
    static void trim(QByteArray &buffer);

    // Appends a read to the endpoint's buffer and cuts it; onCut is called
    // once for every cut, in the order the cutter makes them.
    void received(const QString &endpoint, const QByteArray &data, Cutter cutter, const OnCut &onCut);

    // What the endpoint's buffer holds between reads.
    QByteArray buffered(const QString &endpoint) const { return m_buffers.value(endpoint); }
    void drop(const QString &endpoint) { m_buffers.remove(endpoint); }
    void clear() { m_buffers.clear(); }

private:
    QHash<QString, QByteArray> m_buffers;
};

#endif // RECEIVEBUFFERS_H
