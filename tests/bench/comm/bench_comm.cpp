// Edit latency and burst throughput of the communication path, measured
// against the simulated device on a pseudo-terminal.
//
//   latency:    sigDisposeData in the protocol thread -> first byte readable
//               at the device, 1000 requests each answered at once.
//   throughput: 200 distinct parameter writes in one burst against a device
//               paced to 115200 baud; time taken / wire time of every byte
//               sent and received.

#include <QCoreApplication>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "alldata.h"
#include "communicationexecute.h"
#include "hlsenddatahandle.h"
#include "monotonic.h"
#include "simdevice.h"

// Stands in for the protocol controller: emits sigDisposeData in its own thread.
class FakeProtocol : public QObject
{
    Q_OBJECT

public:
    // The stamp is taken on the protocol thread just before the emit, so latency counts only the
    // path from the signal onward. The pointer must stay valid until the queued call runs, and
    // throughput hands every send the same one.
    void send(const SendType &type, const SendPack &pack, qint64 *stamp)
    {
        QMetaObject::invokeMethod(this, [=] {
            *stamp = monotonicNs();
            emit sigDisposeData(type, pack);
        });
    }

signals:
    void sigDisposeData(SendType type, SendPack pack);
};

// Owns the protocol thread and the wiring to the manager and send-queue singletons. Each test
// opens its own simulated device.
class Bench
{
public:
    Bench()
    {
        registerMessageTypes();
        manager = CommunicationExecute::getInstance();
        manager->setFrameCutter(&AllData::cutFrame);
        queue = HLSendDatahandle::getInstance();
        protocolThread.start();
        protocol.moveToThread(&protocolThread);
        QObject::connect(&protocol, &FakeProtocol::sigDisposeData, queue, &HLSendDatahandle::onDisposeData);
        // Handlers bound to context run in the main thread, where qWaitFor spins the event loop,
        // so replies and timeouts are only touched there.
        QObject::connect(manager, &CommunicationExecute::sigReadyRead, &context,
                         [this](const SendType &, const QByteArray &) { ++replies; });
        QObject::connect(manager, &CommunicationExecute::sigWriteTimeout, &context,
                         [this](const SendMesStr &) { ++timeouts; });
    }
    // Stops the protocol thread first so no further sigDisposeData arrives, then shuts the queue,
    // then the manager.
    ~Bench()
    {
        protocolThread.quit();
        protocolThread.wait();
        HLSendDatahandle::shutdown();
        CommunicationExecute::shutdown();
    }

    bool open(SimDevice &sim)
    {
        int done = 0;
        QObject ctx;
        // The connection lives on ctx, so it ends when open returns and never writes to done
        // afterwards.
        QObject::connect(manager, &CommunicationExecute::sigDeviceStatus, &ctx,
                         [&](const SendType &, const QString &s) { done += s == QLatin1String("INIT_DONE"); });
        // Queued, so onDeviceInit runs in the manager's thread. Success means an INIT_DONE status
        // within 10 s.
        QMetaObject::invokeMethod(manager, "onDeviceInit", Qt::QueuedConnection, Q_ARG(QString, sim.portName()),
                                  Q_ARG(int, 115200));
        return QTest::qWaitFor([&] { return done > 0; }, 10000);
    }

    // Blocks until Close has run in the manager's thread, so the port is shut before the simulated
    // device goes out of scope.
    void closePort() { QMetaObject::invokeMethod(manager, "Close", Qt::BlockingQueuedConnection); }

    SendType endpoint(const SimDevice &sim) const
    {
        SendType type;
        type.portType = QStringLiteral("SERIAL_PORT");
        type.address = sim.portName();
        return type;
    }

    static SendPack packet(const QByteArray &payload)
    {
        SendPack pack;
        pack.needAck = true;
        AllData::packFrame(pack, payload);
        return pack;
    }

    void latency()
    {
        SimDevice sim;
        if (!sim.start() || !open(sim)) {
            std::printf("latency: the simulated device did not start\n");
            return;
        }
        constexpr int kRequests = 1000;
        QVector<qint64> stamps(kRequests);
        QVector<QByteArray> frames(kRequests);
        replies = 0;
        const QByteArray id = SimDevice::deviceId();
        // The next request goes out only after this one's reply has arrived, so requests never
        // overlap.
        for (int i = 0; i < kRequests; ++i) {
            QByteArray payload = id + QByteArray::fromHex("0101000000");
            // Bytes 15 and 16 carry i big-endian (300 gives 01 2C), so each frame is distinct and
            // can be matched to its stamp.
            payload[15] = char(i >> 8);
            payload[16] = char(i);
            const SendPack pack = packet(payload);
            frames[i] = pack.frame;
            protocol.send(endpoint(sim), pack, &stamps[i]);
            if (!QTest::qWaitFor([&] { return replies > i; }, 5000)) {
                std::printf("latency: no reply to request %d\n", i);
                return;
            }
        }
        if (!QTest::qWaitFor([&] { return sim.requests().size() >= kRequests; }, 5000))
            std::printf("latency: the device saw %d requests\n", int(sim.requests().size()));
        closePort();
        QVector<double> us;
        const QList<SimFrame> got = sim.requests();
        for (int i = 0; i < kRequests && i < got.size(); ++i) {
            // Only requests that the device logged at the same position with the same bytes are
            // timed. Others are skipped, so fewer than 1000 samples may print.
            if (got.at(i).bytes == frames[i])
                us << (got.at(i).ns - stamps[i]) / 1000.0;
        }
        std::sort(us.begin(), us.end());
        if (us.isEmpty())
            return;
        // Indices into the sorted samples: with 1000 samples, the median is element 500 and p99 is
        // element 990.
        std::printf("latency over %d requests: median %.0f us, p99 %.0f us, max %.0f us\n", int(us.size()),
                    us.at(us.size() / 2), us.at(int(us.size() * 0.99)), us.last());
    }

    void throughput()
    {
        SimDevice sim;
        if (!sim.start({"--pace", "--devices", "4"}) || !open(sim)) {
            std::printf("throughput: the simulated device did not start\n");
            return;
        }
        // 4 devices x 50 distinct parameters: all bands of all channels, volumes, mutes.
        QVector<SendPack> packs;
        // Per device, channels 0 and 1 give 7 bands plus a volume, channels 2 and 3 give 15 plus a
        // volume, and there are two mutes: 8+8+16+16+2 = 50, or 200 over four devices.
        for (int dev = 0; dev < 4; ++dev) {
            const QByteArray id = SimDevice::deviceId(dev);
            for (int ch = 0; ch < 4; ++ch) {
                const int bands = ch < 2 ? 7 : 15;
                const char t = char(ch / 2), i = char(ch % 2);
                for (int n = 0; n < bands; ++n) {
                    // 04 06 t i band, type, gain, Q, frequency
                    const QByteArray band = QByteArray::fromHex("0406") + t + i + char(n) + QByteArray::fromHex("00821e03e8");
                    packs << packet(id + band);
                }
                packs << packet(id + char(0x01) + t + i + QByteArray::fromHex("0258"));   // volume
            }
            packs << packet(id + QByteArray::fromHex("0200007f"));
            packs << packet(id + QByteArray::fromHex("0200017f"));
        }
        replies = 0;
        timeouts = 0;
        qint64 bytes = 0;
        for (const SendPack &p : packs)
            bytes += p.frame.size() + 6 + 12 + 3 + 1;   // request and "id F1 cmd 7F" reply
        qint64 first = 0;
        const qint64 start = monotonicNs();
        // The whole burst is queued without waiting, so the send queue, not this loop, sets the
        // pace.
        for (const SendPack &p : packs)
            protocol.send(endpoint(sim), p, &first);
        // Ends at the last reply, at the first timeout, or after 30 s. Either of the last two
        // marks the line incomplete.
        const bool all = QTest::qWaitFor([&] { return replies >= packs.size() || timeouts > 0; }, 30000);
        const qint64 elapsed = monotonicNs() - start;
        closePort();
        // 115200 baud at 10 bits a byte is 11520 bytes/s. The result is wire time in ns; 22,000
        // bytes take about 1.91 s.
        const double wire = bytes / 11520.0 * 1e9;
        std::printf("throughput: %d writes, %lld bytes, %.1f ms taken, %.1f ms on the wire, ratio %.3f%s\n",
                    int(packs.size()), bytes, elapsed / 1e6, wire / 1e6, elapsed / wire,
                    all && timeouts == 0 ? "" : " (incomplete)");
    }

    CommunicationExecute *manager = nullptr;
    HLSendDatahandle *queue = nullptr;
    QThread protocolThread;
    FakeProtocol protocol;
    QObject context;
    int replies = 0;
    int timeouts = 0;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("velorane.*.debug=false"));
    {
        Bench bench;
        bench.latency();
        bench.throughput();
    }
    return 0;
}

#include "bench_comm.moc"
