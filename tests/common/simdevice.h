#ifndef SIMDEVICE_H
#define SIMDEVICE_H

// Runs the simulated device (tests/simdevice) for a test: starts it, gives
// the pseudo-terminal path to open as the serial port, sends control
// commands and collects the frames it received.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <functional>

struct SimFrame
{
    qint64 ns = 0;            // CLOCK_MONOTONIC of the frame's first byte at the device
    QByteArray bytes;         // the whole frame
    bool sumOk = true;

    bool isAck() const { return bytes.startsWith(QByteArray::fromHex("fd32e2")); }
    quint8 sequence() const { return bytes.size() > 3 ? quint8(bytes.at(3)) : 0; }
    // Request frames: the payload without head, length and sum.
    QByteArray payload() const { return isAck() ? bytes.mid(6) : bytes.mid(6, bytes.size() - 7); }
    QByteArray address() const { return bytes.mid(6, 12); }
    int command() const { return bytes.size() > 18 ? quint8(bytes.at(18)) : -1; }
};

// One preset slot of a simulated device, as "slots" prints it.
struct SimSlot
{
    QByteArray name;             // 20 bytes, zero-padded
    QByteArray block;            // 500 bytes in the read-all layout
    QByteArray coefficients[2];  // OUT 1, OUT 2: 32-bit big-endian values
};

class SimDevice
{
public:
    SimDevice() = default;
    ~SimDevice() { stop(); }
    SimDevice(const SimDevice &) = delete;
    SimDevice &operator=(const SimDevice &) = delete;

    static QString program() { return QStringLiteral(TEST_TOOLS_DIR "/velorane-simdevice"); }

    // The 12-byte id of the k-th device started with "--devices N".
    static QByteArray deviceId(int k = 0)
    {
        QByteArray id = QByteArray::fromHex("0102030405060708090a0b0c");
        id[11] = char(0x0c + k);
        return id;
    }

    bool start(const QStringList &arguments = {})
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readOutput(); });
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program(), arguments);
        if (!m_process.waitForStarted(10000))
            return false;
        QElapsedTimer timer;
        timer.start();
        while (m_port.isEmpty() && timer.elapsed() < 10000)
            m_process.waitForReadyRead(100);
        return !m_port.isEmpty();
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write("quit\n");
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QString portName() const { return m_port; }

    // Sends one control command and waits for its "OK"; false on "ERR".
    bool command(const QString &line)
    {
        const QString word = line.section(QLatin1Char(' '), 0, 0);
        m_answers.clear();
        m_process.write(line.toUtf8() + '\n');
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000) {
            for (const QString &answer : qAsConst(m_answers)) {
                if (answer == QLatin1String("OK ") + word)
                    return true;
                if (answer.startsWith(QLatin1String("ERR")))
                    return false;
            }
            m_process.waitForReadyRead(50);
        }
        return false;
    }

    // The lines other than frames and STATE that answered the last command.
    QStringList answers() const { return m_answers; }

    // The device's 500-byte read-all block.
    QByteArray state(int device = 0)
    {
        m_state.clear();
        if (!command(QStringLiteral("state %1").arg(device)))
            return {};
        return m_state;
    }

    // The eight preset slots of a device (empty when it names none).
    QList<SimSlot> presetSlots(int device = 0)
    {
        QList<SimSlot> out;
        if (!command(QStringLiteral("slots %1").arg(device)))
            return out;
        for (const QString &answer : qAsConst(m_answers)) {
            const QStringList words = answer.split(QLatin1Char(' '));
            if (words.size() != 7 || words.at(0) != QLatin1String("SLOT"))
                continue;
            auto bytes = [&words](int k) { return QByteArray::fromHex(words.at(k).toLatin1()); };
            SimSlot slot;
            slot.name = bytes(3);
            slot.block = bytes(4);
            slot.coefficients[0] = bytes(5);
            slot.coefficients[1] = bytes(6);
            out.append(slot);
        }
        return out;
    }

    // The device-link group a device has joined (0: none), -1 when it names none.
    int linkGroup(int device = 0)
    {
        if (!command(QStringLiteral("groupof %1").arg(device)))
            return -1;
        for (const QString &answer : qAsConst(m_answers)) {
            const QStringList words = answer.split(QLatin1Char(' '));
            if (words.size() == 3 && words.at(0) == QLatin1String("GROUP"))
                return words.at(2).toInt();
        }
        return -1;
    }

    // Frames received so far; run the event loop (QTRY_*, spy.wait) to update.
    QList<SimFrame> received() const { return m_frames; }
    QList<SimFrame> requests() const { return filtered([](const SimFrame &f) { return !f.isAck(); }); }
    QList<SimFrame> acks() const { return filtered([](const SimFrame &f) { return f.isAck(); }); }
    QList<SimFrame> withCommand(int command) const
    {
        return filtered([command](const SimFrame &f) { return !f.isAck() && f.command() == command; });
    }
    void clearReceived() { m_frames.clear(); }

    // Frames the device sent (only with "--trace-tx"; the boot loader's
    // answers too).
    QList<SimFrame> sent() const { return m_sent; }

    // The boot loader: the commands and frames it received, its events
    // ("START noid", "EXIT", ...) and the images of completed uploads.
    QList<SimFrame> loaderReceived() const { return m_loaderFrames; }
    QStringList loaderEvents() const { return m_loaderEvents; }
    QList<QByteArray> images() const { return m_images; }
    // Every read from the line (only with "--trace-rx").
    QList<SimFrame> rawReads() const { return m_raw; }
    void clearLoader()
    {
        m_loaderFrames.clear();
        m_loaderEvents.clear();
        m_images.clear();
        m_raw.clear();
    }

    QProcess &process() { return m_process; }

private:
    QList<SimFrame> filtered(const std::function<bool(const SimFrame &)> &keep) const
    {
        QList<SimFrame> out;
        for (const SimFrame &f : m_frames)
            if (keep(f))
                out.append(f);
        return out;
    }

    void readOutput()
    {
        m_buffer += m_process.readAllStandardOutput();
        int nl;
        while ((nl = m_buffer.indexOf('\n')) >= 0) {
            const QByteArray line = m_buffer.left(nl);
            m_buffer.remove(0, nl + 1);
            const QList<QByteArray> words = line.split(' ');
            const QByteArray &kind = words.value(0);
            if (kind == "PTY") {
                m_port = QString::fromUtf8(words.value(1));
            } else if ((kind == "RX" || kind == "RXBAD" || kind == "TX") && words.size() >= 3) {
                SimFrame f;
                f.ns = words.at(1).toLongLong();
                f.bytes = QByteArray::fromHex(words.at(2));
                f.sumOk = kind != "RXBAD";
                (kind == "TX" ? m_sent : m_frames).append(f);
            } else if ((kind == "LRX" || kind == "RAW") && words.size() >= 3) {
                SimFrame f;
                f.ns = words.at(1).toLongLong();
                f.bytes = QByteArray::fromHex(words.at(2));
                (kind == "RAW" ? m_raw : m_loaderFrames).append(f);
            } else if (kind == "LOADER") {
                m_loaderEvents.append(QString::fromUtf8(line.mid(7)).trimmed());
            } else if (kind == "IMAGE" && words.size() >= 2) {
                m_images.append(QByteArray::fromHex(words.value(2)));
            } else if (kind == "STATE" && words.size() >= 3) {
                m_state = QByteArray::fromHex(words.at(2));
            } else {
                m_answers.append(QString::fromUtf8(line));
            }
        }
    }

    QProcess m_process;
    QByteArray m_buffer;
    QString m_port;
    QStringList m_answers;
    QByteArray m_state;
    QList<SimFrame> m_frames;
    QList<SimFrame> m_sent;
    QList<SimFrame> m_loaderFrames;
    QStringList m_loaderEvents;
    QList<QByteArray> m_images;
    QList<SimFrame> m_raw;
};

#endif // SIMDEVICE_H
