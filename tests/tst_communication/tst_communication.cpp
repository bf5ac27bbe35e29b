/*
 * Tests a singleton serial communication manager, which runs on its own thread, against simulated
 * devices. Requests go in through the queue singleton. The manager's signals are caught by
 * Recorder, and the moment each frame is written is caught by WriteLog from the manager's frame
 * dump. Each test starts a SimDevice and opens its port through openPort, which waits for an INIT_
 * status. It then queues requests and checks payloads, time-outs and timestamps taken on both
 * sides. cleanup closes the port with a blocking call before the devices are destroyed, so every
 * port is closed while its device still exists.
 */
#include <QtTest>

#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

#include "alldata.h"
#include "communicationexecute.h"
#include "hlsenddatahandle.h"
#include "simdevice.h"

namespace {

// Nanoseconds on CLOCK_MONOTONIC, which wall-clock changes do not move. This lets times taken in
// the communication thread (log handler, direct connections) be subtracted from each other. For
// example, 2 s and 500 ns gives 2000000500.
qint64 monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The cast comes before the multiply so the product is 64-bit even where tv_sec is a 32-bit
    // type.
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Test bytes are written as hex text, and each pair of digits becomes one byte, so "0201" gives
// two bytes.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// A frame as the protocol controller would build it; a fresh sequence number
// when it expects a reply.
SendPack pack(const QByteArray &payload, bool needAck = true)
{
    // needAck is set before packFrame runs, because the frame it builds depends on it. packFrame
    // fills both frame and check from the payload.
    SendPack p;
    p.needAck = needAck;
    AllData::packFrame(p, payload);
    return p;
}

// Only the port type is set on the route. check is copied along with the frame because the tests
// read its byte at index 3 as the sequence number of the request.
SendMesStr request(const QByteArray &payload, int timeoutMs)
{
    const SendPack p = pack(payload);
    SendMesStr m;
    m.type.portType = QStringLiteral("SERIAL_PORT");
    m.frame = p.frame;
    m.check = p.check;
    m.needAck = true;
    m.timeoutMs = timeoutMs;
    return m;
}

// What the manager reports, as seen in the test thread; the emission times
// are taken in the communication thread itself.
class Recorder : public QObject
{
public:
    // The connections that use this as context are queued to the test thread, so the lists fill
    // only while that thread spins its event loop (QTRY_*, qWait). The two connections without a
    // context run directly in the emitting thread. That way the queue length and the time-out time
    // are sampled at the moment of emission, not when the test thread gets around to it.
    explicit Recorder(CommunicationExecute *manager) : m_manager(manager)
    {
        connect(manager, &CommunicationExecute::sigReadyRead, this,
                [this](const SendType &, const QByteArray &data) { payloads << data; });
        connect(manager, &CommunicationExecute::sigDeviceStatus, this,
                [this](const SendType &type, const QString &status) { statuses << qMakePair(type.address, status); });
        connect(manager, &CommunicationExecute::sigWriteTimeout, this,
                [this](const SendMesStr &m) { timeouts << m; });
        // Kept as handles because connections without a context object are not dropped when the
        // Recorder dies. The destructor must cut them itself.
        m_direct << connect(manager, &CommunicationExecute::sigReadyRead, [this](const SendType &, const QByteArray &) {
            // The Recorder's own mutex is taken first, then the queue's, while the length is
            // sampled under the queue's lock.
            const std::lock_guard<std::mutex> a(mutex);
            const std::lock_guard<std::mutex> b(SendQueue::sendQueueMutex);
            queuedAtPayload << SendQueue::sendQueue.size();
        });
        m_direct << connect(manager, &CommunicationExecute::sigWriteTimeout, [this](const SendMesStr &) {
            const std::lock_guard<std::mutex> a(mutex);
            timeoutNs << monotonicNs();
        });
    }
    ~Recorder() override
    {
        // Disconnecting first stops new direct calls from starting. A call that is already under
        // way can still write the lists, hence the wait below.
        for (const QMetaObject::Connection &c : qAsConst(m_direct))
            disconnect(c);
        // Let a direct call already running in the communication thread finish.
        QMetaObject::invokeMethod(m_manager, [] {}, Qt::BlockingQueuedConnection);
        // Its writes are ours now; the mutex shows ThreadSanitizer so (the
        // blocking call waits inside Qt).
        const std::lock_guard<std::mutex> last(mutex);
    }

    // Counts matching statuses from every address. Each match adds the bool as 1, so two
    // "INIT_DONE" entries give 2.
    int statusCount(const QString &text) const
    {
        int n = 0;
        for (const auto &s : statuses)
            n += s.second == text;
        return n;
    }

    // The three lists below are written only by queued slots in the test thread, so they are read
    // without a lock.
    QList<QByteArray> payloads;
    QList<QPair<QString, QString>> statuses;
    QList<SendMesStr> timeouts;
    // Guards queuedAtPayload and timeoutNs, which the communication thread writes through the
    // direct connections.
    std::mutex mutex;
    QList<int> queuedAtPayload;   // queue length when each payload was emitted
    // Monotonic time of each sigWriteTimeout emission, compared against WriteLog times and the
    // same clock.
    QList<qint64> timeoutNs;

private:
    // Used only by the destructor, as the target whose thread runs the empty blocking call.
    CommunicationExecute *m_manager;
    QList<QMetaObject::Connection> m_direct;
};

// The moments the manager hands serial frames to the port, taken in the
// communication thread from its frame dump. The simulated device's read times
// lag behind them by however long a loaded machine keeps it from running, so
// spacing is measured here and the device only confirms what reached the line.
class WriteLog
{
public:
    // All state is static, so only one WriteLog should exist at a time. The destructor puts back
    // the previous handler and resets the filter rules to empty, which turns the frame debug
    // output off again.
    WriteLog()
    {
        clear();
        QLoggingCategory::setFilterRules(QStringLiteral("velorane.frames.debug=true"));
        s_previous = qInstallMessageHandler(&WriteLog::handle);
    }
    ~WriteLog()
    {
        qInstallMessageHandler(s_previous);
        QLoggingCategory::setFilterRules(QString());
    }

    // Write times of this frame, oldest first.
    static QList<qint64> times(const QByteArray &frame)
    {
        const QString text = QLatin1Char('"') + QString::fromLatin1(frame.toHex(' ')) + QLatin1Char('"');
        const std::lock_guard<std::mutex> locker(s_mutex);
        QList<qint64> out;
        for (const auto &w : qAsConst(s_writes))
            if (w.second == text)
                out << w.first;
        return out;
    }

private:
    static void clear()
    {
        const std::lock_guard<std::mutex> locker(s_mutex);
        s_writes.clear();
    }
    // Runs in whichever thread logs, so for serial writes the timestamp belongs to the
    // communication thread. Messages from other categories go on to the previous handler. Frame
    // dumps other than serial writes are dropped.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (qstrcmp(context.category, "velorane.frames") != 0) {
            s_previous(type, context, message);
            return;
        }
        static const QString prefix = QStringLiteral("serial write ");
        if (!message.startsWith(prefix))
            return;   // other dumps stay quiet, as they are by default
        // Taken before the lock, so a test thread reading s_writes cannot delay the recorded time.
        const qint64 now = monotonicNs();
        const std::lock_guard<std::mutex> locker(s_mutex);
        s_writes << qMakePair(now, message.mid(prefix.size()));
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline std::mutex s_mutex;
    // Pairs of (monotonic ns, quoted hex) in write order, written by the communication thread and
    // read by the test thread under s_mutex.
    static inline QList<QPair<qint64, QString>> s_writes;
};

} // namespace

class TestCommunication : public QObject
{
    Q_OBJECT

    CommunicationExecute *manager = nullptr;
    HLSendDatahandle *queue = nullptr;
    // Devices are held through unique_ptr, so references returned by startSim stay valid when the
    // vector grows.
    std::vector<std::unique_ptr<SimDevice>> sims;

    // A simulated device that lives until the manager has closed its port.
    SimDevice &startSim(const QStringList &args = {})
    {
        sims.push_back(std::make_unique<SimDevice>());
        SimDevice &sim = *sims.back();
        // A failed start only warns. Each test then checks portName() for emptiness instead.
        if (!sim.start(args))
            qWarning("the simulated device did not start");
        return sim;
    }

    // onDeviceInit is posted so it runs in the manager's thread. Statuses recorded before the call
    // are skipped, so an earlier open seen by the same Recorder is not mistaken for this one. The
    // first new INIT_ status for this path decides: "INIT_DONE" gives true, any other INIT_ status
    // gives false, and 10 s without one gives false.
    bool openPort(Recorder &rec, const QString &path)
    {
        const int before = rec.statuses.size();
        QMetaObject::invokeMethod(manager, "onDeviceInit", Qt::QueuedConnection, Q_ARG(QString, path),
                                  Q_ARG(int, 115200));
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            for (int i = before; i < rec.statuses.size(); ++i) {
                if (rec.statuses.at(i).first == path && rec.statuses.at(i).second.startsWith("INIT_"))
                    return rec.statuses.at(i).second == "INIT_DONE";
            }
            // qWait spins the event loop, which is what delivers the Recorder's queued status
            // slots.
            QTest::qWait(5);
        }
        return false;
    }

    // Every frame the device received that equals this one byte for byte, in arrival order. The
    // tests count re-sends with it.
    static QList<SimFrame> framesOf(const SimDevice &sim, const QByteArray &frame)
    {
        QList<SimFrame> out;
        for (const SimFrame &f : sim.received())
            if (f.bytes == frame)
                out << f;
        return out;
    }

    // The time the device started sending its reply with this sequence.
    static qint64 replySentNs(const SimDevice &sim, quint8 seq)
    {
        for (const SimFrame &f : sim.sent())
            if (f.isAck() && f.sequence() == seq)
                return f.ns;
        return -1;
    }

private slots:
    void initTestCase()
    {
        // Registration must come before any queued call or signal carries the custom message types
        // across threads.
        registerMessageTypes();
        manager = CommunicationExecute::getInstance();
        // withoutCutterBytesPassUnchanged clears this cutter and puts it back, so later tests see
        // the same cutter.
        manager->setFrameCutter(&AllData::cutFrame);
        queue = HLSendDatahandle::getInstance();
    }
    void cleanup()
    {
        // Blocks until the manager's thread has closed the port, so no device is destroyed under
        // an open port.
        QMetaObject::invokeMethod(manager, "Close", Qt::BlockingQueuedConnection);
        sims.clear();
    }
    void cleanupTestCase()
    {
        HLSendDatahandle::shutdown();
        CommunicationExecute::shutdown();
    }

    void oneRequestInFlight()
    {
        // The device replies after a delay, so each request stays in flight long enough for
        // ordering to be visible.
        SimDevice &sim = startSim({"--trace-tx", "--delay", "60"});
        QVERIFY(!sim.portName().isEmpty());
        Recorder rec(manager);
        QVERIFY(openPort(rec, sim.portName()));
        const QByteArray id = SimDevice::deviceId();
        const QList<SendMesStr> sent = {request(id + hex("0101000200"), 1000), request(id + hex("0201007f"), 1000),
                                        request(id + hex("08010001"), 1000)};
        for (const SendMesStr &m : sent)
            queue->queueRequest(m);
        QTRY_COMPARE_WITH_TIMEOUT(rec.payloads.size(), 3, 10000);
        QCOMPARE(rec.payloads.at(0), id + hex("f1017f"));
        QCOMPARE(rec.payloads.at(2), id + hex("f1087f"));
        // Each request reaches the device only after the reply to the one before left it.
        for (int i = 1; i < sent.size(); ++i) {
            const QList<SimFrame> got = framesOf(sim, sent.at(i).frame);
            QCOMPARE(got.size(), 1);
            // The sequence of the previous request is read from its check bytes. Its reply must
            // have left the device no later than this request arrived.
            const qint64 reply = replySentNs(sim, quint8(sent.at(i - 1).check.at(3)));
            QVERIFY(reply > 0);
            QVERIFY(got.first().ns >= reply);
        }
        // The next request was taken before the reply's payload was passed on.
        const std::lock_guard<std::mutex> locker(rec.mutex);
        // Trace: three queued, and the first is taken, leaving 2. When the first reply comes, the
        // second is taken (1 left) before the payload is emitted, so 1 is sampled. The second
        // reply takes the third, leaving 0, and the last reply finds 0.
        QCOMPARE(rec.queuedAtPayload, QList<int>({1, 0, 0}));
        QVERIFY(rec.timeouts.isEmpty());
    }

    void threeTransmissionsThenReport_data()
    {
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("dataSize");
        // When true, the frame goes through onDisposeData and the queue chooses the time-out.
        // timeoutMs is then used only for the expected wait.
        QTest::addColumn<bool>("throughQueue");   // the real time-out from the frame
        QTest::newRow("short time-out") << 150 << 4 << false;
        QTest::newRow("large frame: wire time added") << 100 << 2000 << false;
        QTest::newRow("heartbeat, real 300 ms") << 300 << 0 << true;
    }
    void threeTransmissionsThenReport()
    {
        QFETCH(int, timeoutMs);
        QFETCH(int, dataSize);
        QFETCH(bool, throughQueue);
        // The silent device never replies, so every request runs through all its transmissions.
        SimDevice &sim = startSim({"--silent"});
        QVERIFY(!sim.portName().isEmpty());
        Recorder rec(manager);
        QVERIFY(openPort(rec, sim.portName()));
        WriteLog log;
        const QByteArray id = SimDevice::deviceId();
        SendMesStr m;
        if (throughQueue) {
            const SendPack p = pack(id + hex("fa01"));
            SendType type;
            type.portType = QStringLiteral("SERIAL_PORT");
            type.address = sim.portName();
            // The type's address is set to the device's port here, unlike the route built by
            // request().
            QMetaObject::invokeMethod(queue, "onDisposeData", Qt::QueuedConnection, Q_ARG(SendType, type),
                                      Q_ARG(SendPack, p));
            m.frame = p.frame;
        } else {
            m = request(id + hex("f200") + QByteArray(dataSize, char(0x11)), timeoutMs);
            queue->queueRequest(m);
        }
        QTRY_COMPARE_WITH_TIMEOUT(rec.timeouts.size(), 1, 15000);
        QCOMPARE(rec.timeouts.first().frame, m.frame);
        const QList<qint64> writes = WriteLog::times(m.frame);
        QCOMPARE(writes.size(), 3);
        // Each wait is the time-out plus the wire time at 115200 baud with 10 bits per byte,
        // rounded up to whole milliseconds. For a 2030-byte frame: (20300000 + 115199) / 115200 =
        // 177. With a 100 ms time-out that gives a wait of 277 ms.
        const qint64 wait = (timeoutMs + (m.frame.size() * 10000 + 115199) / 115200) * qint64(1000000);
        const qint64 rounding = 1000000;   // the timer counts whole milliseconds
        // Each gap must be at least the wait less 1 ms of timer rounding, and under 400 ms beyond
        // it, which allows for a loaded machine.
        for (int i = 1; i < 3; ++i) {
            const qint64 gap = writes.at(i) - writes.at(i - 1);
            QVERIFY2(gap >= wait - rounding, qPrintable(QString("gap %1 ms").arg(gap / 1e6)));
            QVERIFY2(gap < wait + 400 * 1000000LL, qPrintable(QString("gap %1 ms").arg(gap / 1e6)));
        }
        {
            const std::lock_guard<std::mutex> locker(rec.mutex);
            // Measured from the first write, so the report must come after all three waits, not at
            // the third write.
            const qint64 reported = rec.timeoutNs.first() - writes.first();
            QVERIFY2(reported >= 3 * wait - rounding, qPrintable(QString("report after %1 ms").arg(reported / 1e6)));
        }
        // All three reached the device, and nothing follows the report.
        QTRY_COMPARE(framesOf(sim, m.frame).size(), 3);
        // A further time-out with nothing new shows that the report ended the request and no
        // fourth write follows.
        QTest::qWait(timeoutMs);
        QCOMPARE(framesOf(sim, m.frame).size(), 3);
        QCOMPARE(WriteLog::times(m.frame).size(), 3);
    }

    void giveUpDropsOnlyThatDevicesRequests()
    {
        SimDevice &sim = startSim();
        QVERIFY(!sim.portName().isEmpty());
        Recorder rec(manager);
        QVERIFY(openPort(rec, sim.portName()));
        // Twelve bytes that no simulated device answers to. They take the place of the device ID
        // at the front of the payload.
        const QByteArray absent = hex("0a0b0c0d0e0f101112131415");
        const SendMesStr a = request(absent + hex("0101000200"), 120);
        const SendMesStr b = request(absent + hex("0201007f"), 120);
        const SendMesStr c = request(SimDevice::deviceId() + hex("0201007f"), 120);
        queue->queueRequest(a);
        queue->queueRequest(b);
        queue->queueRequest(c);
        QTRY_COMPARE_WITH_TIMEOUT(rec.payloads.size(), 1, 10000);
        QCOMPARE(rec.payloads.first(), SimDevice::deviceId() + hex("f1027f"));
        // Only the first request to the absent device is reported. The second one addressed to it
        // is neither written nor reported, while the request for the present device is answered.
        QCOMPARE(rec.timeouts.size(), 1);
        QCOMPARE(rec.timeouts.first().frame, a.frame);
        QCOMPARE(framesOf(sim, a.frame).size(), 3);
        QCOMPARE(framesOf(sim, b.frame).size(), 0);
    }

    void requestQueuedDuringTheLastWaitWaitsForTheReport()
    {
        SimDevice &sim = startSim();
        QVERIFY(!sim.portName().isEmpty());
        Recorder rec(manager);
        QVERIFY(openPort(rec, sim.portName()));
        WriteLog log;
        // A 400 ms time-out gives the test thread time to queue the second request during the
        // third wait.
        const SendMesStr a = request(hex("0a0b0c0d0e0f101112131415") + hex("0101000200"), 400);
        const SendMesStr c = request(SimDevice::deviceId() + hex("0201007f"), 1000);
        queue->queueRequest(a);
        QTRY_COMPARE_WITH_TIMEOUT(WriteLog::times(a.frame).size(), 3, 5000);
        queue->queueRequest(c);   // while the third transmission of A waits
        QTRY_COMPARE_WITH_TIMEOUT(rec.payloads.size(), 1, 5000);
        QCOMPARE(rec.payloads.first(), SimDevice::deviceId() + hex("f1027f"));
        QCOMPARE(rec.timeouts.size(), 1);
        QCOMPARE(rec.timeouts.first().frame, a.frame);
        const QList<qint64> cWrites = WriteLog::times(c.frame);
        QCOMPARE(cWrites.size(), 1);
        const std::lock_guard<std::mutex> locker(rec.mutex);
        // Both times come from the same monotonic clock, in the communication thread. The second
        // request goes out only after the first has been reported.
        QVERIFY(cWrites.first() >= rec.timeoutNs.first());
    }

    void requestWithoutReplyGoesOutAtOnce()
    {
        SimDevice &sim = startSim({"--trace-tx", "--delay", "300"});
        QVERIFY(!sim.portName().isEmpty());
        Recorder rec(manager);
        QVERIFY(openPort(rec, sim.portName()));
        const SendMesStr a = request(SimDevice::deviceId() + hex("0101000200"), 1000);
        // Built with needAck false, so it expects no reply. Its route carries only the port type.
        const SendPack poll = pack(hex("ffe3"), false);
        SendType type;
        type.portType = QStringLiteral("SERIAL_PORT");
        // Posted to the manager after the wake-up for the first request, so it
        // reaches the manager while the first waits, however late this thread runs.
        queue->queueRequest(a);
        QMetaObject::invokeMethod(queue, "onDisposeData", Qt::QueuedConnection, Q_ARG(SendType, type),
                                  Q_ARG(SendPack, poll));
        QTRY_COMPARE(framesOf(sim, a.frame).size(), 1);
        QTRY_COMPARE(framesOf(sim, poll.frame).size(), 1);
        // The request is written first, and the poll follows without waiting for its reply.
        QVERIFY(framesOf(sim, a.frame).first().ns <= framesOf(sim, poll.frame).first().ns);
        QTRY_VERIFY(replySentNs(sim, quint8(a.check.at(3))) > 0);
        // Written while the first request still waited for its reply.
        QVERIFY(framesOf(sim, poll.frame).first().ns < replySentNs(sim, quint8(a.check.at(3))));
        QTRY_COMPARE(rec.payloads.size(), 2);   // the reply and the announcement
        QVERIFY(rec.timeouts.isEmpty());
    }

    void deviceFramesAreAcknowledgedAtOnce()
    {
        // The device stays silent, so request a is still waiting when the device sends its own
        // frame.
        SimDevice &sim = startSim({"--silent"});
        QVERIFY(!sim.portName().isEmpty());
        Recorder rec(manager);
        QVERIFY(openPort(rec, sim.portName()));
        const QByteArray id = SimDevice::deviceId();
        const SendMesStr a = request(id + hex("0101000200"), 1000);
        queue->queueRequest(a);
        QTRY_COMPARE(framesOf(sim, a.frame).size(), 1);
        // The device sends a frame with sequence 9 on its own initiative.
        QVERIFY(sim.command("frame 9 " + (id + hex("e301")).toHex()));
        QTRY_COMPARE(sim.acks().size(), 1);
        QCOMPARE(sim.acks().first().bytes, hex("fd32e209000e") + id + hex("0000"));
        // The acknowledgement must leave within 900 ms of a's last write, so it is not held back
        // until a's 1000 ms wait ends.
        QVERIFY(sim.acks().first().ns < framesOf(sim, a.frame).last().ns + 900 * 1000000LL);
        QTRY_COMPARE(rec.payloads.size(), 1);
        QCOMPARE(rec.payloads.first(), id + hex("e301"));
        // A device frame without a sequence number is not acknowledged.
        QVERIFY(sim.command("frame 0 " + (id + hex("e301")).toHex()));
        QTRY_COMPARE(rec.payloads.size(), 2);
        QCOMPARE(sim.acks().size(), 1);
    }

    void framesInPiecesAndTogether_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::newRow("reply split over two reads") << "split 300 40";
        QTest::newRow("reply in single bytes") << "split 1 0";
        QTest::newRow("noise before every write") << "noiseprefix 7";
        QTest::newRow("plain") << "";
    }
    // Each row gives the device a setup command before the port opens, changing how its writes
    // reach the line.
    void framesInPiecesAndTogether()
    {
        QFETCH(QString, setup);
        SimDevice &sim = startSim();
        QVERIFY(!sim.portName().isEmpty());
        if (!setup.isEmpty())
            QVERIFY(sim.command(setup));
        Recorder rec(manager);
        QVERIFY(openPort(rec, sim.portName()));
        const QByteArray id = SimDevice::deviceId();
        const SendMesStr a = request(id + hex("fff20001"), 3000);   // read-all: 521 bytes back
        const SendMesStr b = request(id + hex("0201007f"), 3000);
        queue->queueRequest(a);
        queue->queueRequest(b);
        QTRY_COMPARE_WITH_TIMEOUT(rec.payloads.size(), 2, 10000);
        QCOMPARE(rec.payloads.at(0).size(), 12 + 2 + 500);
        // The device's current state block, compared with the reply payload after its first 14
        // bytes (12 ID bytes and 2 more).
        QByteArray block = sim.state();
        block[106 + 2] = 0;   // before the mute of OUT 1
        QCOMPARE(rec.payloads.at(0).mid(14), block);
        QCOMPARE(rec.payloads.at(1), id + hex("f1027f"));
        QCOMPARE(framesOf(sim, a.frame).size(), 1);   // matched at once, never re-sent
        // Two device frames in one write come out as two payloads, in order.
        const QByteArray one = pack(id + hex("e301"), false).frame;
        const QByteArray two = pack(id + hex("f2f5010203040506"), false).frame;
        QVERIFY(sim.command("send " + (one + two).toHex()));
        QTRY_COMPARE(rec.payloads.size(), 4);
        QCOMPARE(rec.payloads.at(2), id + hex("e301"));
        QCOMPARE(rec.payloads.at(3), id + hex("f2f5010203040506"));
        QVERIFY(rec.timeouts.isEmpty());
    }

    void groupFrameReaddressedToSilentMember()
    {
        // Three simulated devices that share group address 4. The command then takes the third out
        // of the group.
        SimDevice &sim = startSim({"--devices", "3", "--group", "4"});
        QVERIFY(!sim.portName().isEmpty());
        QVERIFY(sim.command("group 2 0"));   // the third member never hears the group
        Recorder rec(manager);
        QVERIFY(openPort(rec, sim.portName()));
        WriteLog log;
        // The group address: twelve 0xff bytes with the first set to 4.
        QByteArray group(12, char(0xff));
        group[0] = 4;
        SendMesStr m = request(group + hex("08010001"), 1000);
        // The members expected to answer. The third is the one that cannot hear the group frame.
        m.type.ackIds = {SimDevice::deviceId(0), SimDevice::deviceId(1), SimDevice::deviceId(2)};
        queue->queueRequest(m);
        QTRY_COMPARE(rec.payloads.size(), 2);
        QCOMPARE(rec.payloads.at(0), SimDevice::deviceId(0));
        QCOMPARE(rec.payloads.at(1), SimDevice::deviceId(1));
        QTRY_COMPARE_WITH_TIMEOUT(sim.requests().size(), 2, 5000);
        const SimFrame first = sim.requests().at(0);
        const SimFrame copy = sim.requests().at(1);
        QCOMPARE(first.bytes, m.frame);
        const QList<qint64> firstWrites = WriteLog::times(first.bytes);
        const QList<qint64> copyWrites = WriteLog::times(copy.bytes);
        QCOMPARE(firstWrites.size(), 1);
        QCOMPARE(copyWrites.size(), 1);
        const qint64 after = copyWrites.first() - firstWrites.first();
        // The copy must follow the first write by roughly two to 2.8 seconds. Both times come from
        // the write log.
        QVERIFY2(after >= 1999 * 1000000LL && after < 2800 * 1000000LL, qPrintable(QString::number(after / 1e6)));
        QCOMPARE(copy.address(), SimDevice::deviceId(2));
        QCOMPARE(copy.payload().mid(12), hex("08010001"));
        QVERIFY(copy.sumOk);
        // The copy has its own non-zero sequence, different from the original, so its reply is
        // matched to it alone.
        QVERIFY(copy.sequence() != 0 && copy.sequence() != first.sequence());
        QTRY_COMPARE(rec.payloads.size(), 3);   // the silent member answers the copy
        // One copy only, and no stale time-out for the request long answered.
        QTest::qWait(1600);
        QCOMPARE(sim.requests().size(), 2);
        QVERIFY(rec.timeouts.isEmpty());
    }

    void groupFrameWithoutResend_data()
    {
        QTest::addColumn<bool>("thirdInGroup");
        QTest::addColumn<int>("ackIds");
        QTest::newRow("every member acknowledges") << true << 3;
        QTest::newRow("one member listed: no group wait") << false << 1;
    }
    void groupFrameWithoutResend()
    {
        QFETCH(bool, thirdInGroup);
        QFETCH(int, ackIds);
        SimDevice &sim = startSim({"--devices", "3", "--group", "4"});
        QVERIFY(!sim.portName().isEmpty());
        if (!thirdInGroup)
            QVERIFY(sim.command("group 2 0"));
        Recorder rec(manager);
        QVERIFY(openPort(rec, sim.portName()));
        QByteArray group(12, char(0xff));
        group[0] = 4;
        SendMesStr m = request(group + hex("08010001"), 1000);
        // With one entry it names the member that never answers.
        for (int k = 3 - ackIds; k < 3; ++k)
            m.type.ackIds << SimDevice::deviceId(k);
        queue->queueRequest(m);
        QTRY_COMPARE(rec.payloads.size(), thirdInGroup ? 3 : 2);
        // Longer than the delay after which the previous test saw the copy, so a copy here would
        // have arrived.
        QTest::qWait(2600);
        QCOMPARE(sim.requests().size(), 1);
        QVERIFY(rec.timeouts.isEmpty());
    }

    void portThatCannotBeOpened()
    {
        Recorder rec(manager);
        // The manager's failed open must log a warning matching this pattern, and the expectation
        // also keeps it out of the test output.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot open"));
        QVERIFY(!openPort(rec, QStringLiteral("/nonexistent/ttyVELORANE")));
        QCOMPARE(rec.statusCount("INIT_ERROR"), 1);
        bool errorNumber = false;
        // Some status text must parse as a positive number, which is taken as the error code of
        // the failed open.
        for (const auto &s : rec.statuses)
            errorNumber = errorNumber || (s.second.toInt() > 0);
        QVERIFY(errorNumber);
        SimDevice &sim = startSim();
        QVERIFY(!sim.portName().isEmpty());
        // The same manager opens a real device after the failure. Exactly one INIT_DONE shows that
        // the failed attempt produced none.
        QVERIFY(openPort(rec, sim.portName()));   // the same transport, re-opened
        QCOMPARE(rec.statusCount("INIT_DONE"), 1);
        queue->queueRequest(request(SimDevice::deviceId() + hex("0201007f"), 1000));
        QTRY_COMPARE(rec.payloads.size(), 1);
    }

    void closeWhileInFlight()
    {
        SimDevice &sim = startSim({"--silent"});
        QVERIFY(!sim.portName().isEmpty());
        Recorder rec(manager);
        QVERIFY(openPort(rec, sim.portName()));
        const QByteArray id = SimDevice::deviceId();
        const SendMesStr a = request(id + hex("0101000200"), 150);
        queue->queueRequest(a);
        queue->queueRequest(request(id + hex("0201007f"), 150));
        QTRY_COMPARE(framesOf(sim, a.frame).size(), 1);
        // Closing with one request in flight and one still queued must leave the shared queue
        // empty, checked under its own mutex.
        QMetaObject::invokeMethod(manager, "Close", Qt::BlockingQueuedConnection);
        {
            const std::lock_guard<std::mutex> locker(SendQueue::sendQueueMutex);
            QVERIFY(SendQueue::sendQueue.isEmpty());
        }
        const SendMesStr c = request(id + hex("08010001"), 150);
        // Queued while no port is open.
        queue->queueRequest(c);
        // Reported after three waits; a re-send of the first would have come before.
        QTRY_COMPARE_WITH_TIMEOUT(rec.timeouts.size(), 1, 10000);
        QCOMPARE(rec.timeouts.first().frame, c.frame);   // only the new one, written to nothing
        QTest::qWait(100);
        QCOMPARE(sim.requests().size(), 1);    // neither a re-send nor the new request
        QCOMPARE(rec.timeouts.size(), 1);
        // The device is made to answer again, and reopening shows that the manager recovers after
        // a close.
        QVERIFY(sim.command("silent off"));
        QVERIFY(openPort(rec, sim.portName()));
        queue->queueRequest(request(id + hex("0201007f"), 1000));
        QTRY_COMPARE(rec.payloads.size(), 1);
    }

    void portLostMidRequest()
    {
        SimDevice &sim = startSim({"--silent"});
        QVERIFY(!sim.portName().isEmpty());
        Recorder rec(manager);
        QVERIFY(openPort(rec, sim.portName()));
        const SendMesStr a = request(SimDevice::deviceId() + hex("0101000200"), 200);
        queue->queueRequest(a);
        QTRY_COMPARE(framesOf(sim, a.frame).size(), 1);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("serial port lost"));
        // The device drops its end of the line while request a waits, which the manager must
        // report as PORT_LOST.
        QVERIFY(sim.command("close"));
        QTRY_COMPARE(rec.statusCount("PORT_LOST"), 1);
        QCOMPARE(rec.statuses.last().first, sim.portName());
        // The request still ends as unanswered, and nothing floods in meanwhile.
        QTRY_COMPARE_WITH_TIMEOUT(rec.timeouts.size(), 1, 5000);
        QCOMPARE(rec.timeouts.first().frame, a.frame);
        QTest::qWait(200);
        QCOMPARE(rec.statusCount("PORT_LOST"), 1);
        // A small number of statuses shows the lost port is not reported over and over while the
        // request runs out.
        QVERIFY2(rec.statuses.size() < 10, qPrintable(QString::number(rec.statuses.size())));
        // The manager still works: a new line opens and answers.
        SimDevice &other = startSim();
        QVERIFY(!other.portName().isEmpty());
        QVERIFY(openPort(rec, other.portName()));
        queue->queueRequest(request(SimDevice::deviceId() + hex("0201007f"), 1000));
        QTRY_COMPARE(rec.payloads.size(), 1);
    }

    // What a given-up request reports about its wait: whether every
    // transmission found the line closed, and whether the device it addresses
    // spoke meanwhile (here during its last wait, on the line open by then).
    void givenUpRequestTellsWhatItMet_data()
    {
        QTest::addColumn<bool>("lineLost");      // lost before the request is written
        QTest::addColumn<QByteArray>("speaker"); // sends a frame in the last wait; empty: nobody
        QTest::addColumn<bool>("lineClosed");
        QTest::addColumn<bool>("deviceAnswered");
        const QByteArray device = SimDevice::deviceId();
        const QByteArray other = hex("0a0b0c0d0e0f101112131415");
        QTest::newRow("open line, silent device") << false << QByteArray() << false << false;
        QTest::newRow("open line, the device speaks of itself") << false << device << false << true;
        QTest::newRow("closed line, nobody on the new one") << true << QByteArray() << true << false;
        QTest::newRow("closed line, the device on the new one") << true << device << true << true;
        QTest::newRow("closed line, another device on the new one") << true << other << true << false;
    }
    void givenUpRequestTellsWhatItMet()
    {
        QFETCH(bool, lineLost);
        QFETCH(QByteArray, speaker);
        QFETCH(bool, lineClosed);
        QFETCH(bool, deviceAnswered);
        SimDevice &sim = startSim({"--silent"});
        QVERIFY(!sim.portName().isEmpty());
        Recorder rec(manager);
        QVERIFY(openPort(rec, sim.portName()));
        // With the line lost before queueing, none of the three transmissions reaches the device,
        // which the frame count at the end checks.
        if (lineLost) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("serial port lost"));
            QVERIFY(sim.command("close"));
            QTRY_COMPARE(rec.statusCount("PORT_LOST"), 1);
        }
        // Payloads seen when the report comes: both are queued here in the
        // order the manager emitted them.
        int payloadsAtReport = -1;
        // The lambda captures locals by reference, so it must be disconnected before they go out
        // of scope.
        const QMetaObject::Connection seen = connect(manager, &CommunicationExecute::sigWriteTimeout, this,
                                                     [&] { payloadsAtReport = rec.payloads.size(); });
        WriteLog log;
        const SendMesStr a = request(SimDevice::deviceId() + hex("0101000200"), 700);
        queue->queueRequest(a);
        QTRY_COMPARE_WITH_TIMEOUT(WriteLog::times(a.frame).size(), 3, 5000);
        if (lineLost) {
            // Reopening happens after the third write, so the new line is open only during the
            // last wait.
            QVERIFY(sim.command("reopen"));
            QVERIFY(openPort(rec, sim.portName()));
        }
        if (!speaker.isEmpty())
            QVERIFY(sim.command("frame 0 " + (speaker + hex("e301")).toHex()));
        QTRY_COMPARE_WITH_TIMEOUT(rec.timeouts.size(), 1, 5000);
        disconnect(seen);
        QCOMPARE(rec.timeouts.first().frame, a.frame);
        QCOMPARE(payloadsAtReport, speaker.isEmpty() ? 0 : 1);
        QCOMPARE(rec.timeouts.first().lineClosed, lineClosed);
        QCOMPARE(rec.timeouts.first().deviceAnswered, deviceAnswered);
        QCOMPARE(framesOf(sim, a.frame).size(), lineLost ? 0 : 3);
    }

    void refusedTimeoutIsReported()
    {
        SimDevice &sim = startSim();
        QVERIFY(!sim.portName().isEmpty());
        Recorder rec(manager);
        QVERIFY(openPort(rec, sim.portName()));
        const QByteArray id = SimDevice::deviceId(0);
        // A 10 ms time-out is refused. The request is reported without ever being written, and the
        // next request is still answered.
        const SendMesStr a = request(hex("0a0b0c0d0e0f101112131415") + hex("0101000200"), 10);
        const SendMesStr b = request(id + hex("0201007f"), 1000);
        queue->queueRequest(a);
        queue->queueRequest(b);
        QTRY_COMPARE(rec.timeouts.size(), 1);
        QCOMPARE(rec.timeouts.first().frame, a.frame);
        QTRY_COMPARE(rec.payloads.size(), 1);
        QCOMPARE(framesOf(sim, a.frame).size(), 0);
    }

    void unusableBytesAreTrimmed_data()
    {
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<QByteArray>("kept");
        // Rows show bytes before AD or FD 32 being dropped, a partial head at the end being kept,
        // and 21 56 without a leading AD being dropped entirely.
        QTest::newRow("noise only") << hex("0102030405") << QByteArray();
        QTest::newRow("noise, then AD") << hex("010203ad") << hex("ad");
        QTest::newRow("noise, then AD 21") << hex("0102ad21") << hex("ad21");
        QTest::newRow("noise, then FD 32") << hex("01fd32") << hex("fd32");
        QTest::newRow("noise, then 21 56") << hex("012156") << QByteArray();
        QTest::newRow("noise before a reply head") << hex("0102fd32e2010000") << hex("fd32e2010000");
        QTest::newRow("noise before a frame") << hex("77ad215600") << hex("ad215600");
        QTest::newRow("head first") << hex("ad21560000") << hex("ad21560000");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void unusableBytesAreTrimmed()
    {
        QFETCH(QByteArray, buffer);
        QFETCH(QByteArray, kept);
        // A static function, tested on buffers alone, with no port open.
        CommunicationExecute::trimBuffer(buffer);
        QCOMPARE(buffer, kept);
    }

    void withoutCutterBytesPassUnchanged()
    {
        SimDevice &sim = startSim();
        QVERIFY(!sim.portName().isEmpty());
        Recorder rec(manager);
        QVERIFY(openPort(rec, sim.portName()));
        // With no cutter, the received bytes are passed on as one payload, leading noise included.
        manager->setFrameCutter(nullptr);
        QVERIFY(sim.command("send 0102ad21"));
        QTRY_COMPARE(rec.payloads.size(), 1);
        // Restored before the comparison, because a failed QCOMPARE returns at once and would
        // leave later tests without a cutter.
        manager->setFrameCutter(&AllData::cutFrame);
        QCOMPARE(rec.payloads.first(), hex("0102ad21"));
    }
};

// Runs the tests under QCoreApplication. The .moc include is needed because the Q_OBJECT class is
// declared in this source file.
QTEST_GUILESS_MAIN(TestCommunication)
#include "tst_communication.moc"
