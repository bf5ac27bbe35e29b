/*
 * Exercises the send queue in three ways. timeoutFor maps a frame to its reply wait in
 * milliseconds. keyFor gives the de-duplication key, where two equal non-empty keys mean the later
 * request replaces the queued one. The live HLSendDatahandle singleton folds requests into
 * SendQueue::sendQueue while CommunicationExecute is busy sending to a port that never opens. The
 * helpers read the shared queue only under SendQueue::sendQueueMutex. cleanup blocks until the
 * manager has run Close after every test, and cleanupTestCase shuts both singletons down.
 */
#include <QtTest>

#include "alldata.h"
#include "communicationexecute.h"
#include "hlsenddatahandle.h"
#include "testframes.h"

// The send queue's time-out table and de-duplication keys, and the folding of
// requests into the queue while the manager is busy.
class TestSendQueue : public QObject
{
    Q_OBJECT

    static QByteArray id(int k) { return QByteArray::fromHex("0102030405060708090a0b") + char(k); }

    // Wraps a payload in a whole frame with the given sequence number; the de-duplication test
    // frames its two payloads with sequences 1 and 2, so equal keys cannot come from the sequence.
    static QByteArray frame(const QByteArray &payload, quint8 seq = 1) { return TestFrames::frame(payload, seq); }

    // A serial request that waits for a reply, aimed at a path that cannot be opened, so a request
    // taken in flight stays there and keeps the manager busy.
    static SendMesStr message(const QByteArray &payload, int timeoutMs)
    {
        SendMesStr m;
        m.type.portType = QStringLiteral("SERIAL_PORT");
        m.type.address = QStringLiteral("/dev/null-port");
        m.frame = frame(payload);
        m.check = QByteArray::fromHex("fd32e201");
        m.needAck = true;
        m.timeoutMs = timeoutMs;
        return m;
    }

    static QList<SendMesStr> queued()
    {
        // Copies the queue while holding its lock, so the comparisons run on a snapshot while the
        // manager thread may still touch the live list.
        const std::lock_guard<std::mutex> locker(SendQueue::sendQueueMutex);
        return SendQueue::sendQueue;
    }

    static void closeManager()
    {
        // BlockingQueuedConnection makes the test wait until Close has run in the manager's own
        // thread before the next test starts.
        QMetaObject::invokeMethod(CommunicationExecute::getInstance(), "Close", Qt::BlockingQueuedConnection);
    }

private slots:
    void initTestCase()
    {
        // Registration comes first so queued calls that carry SendType and SendPack, as in the
        // bypass test, can be marshalled.
        registerMessageTypes();
        HLSendDatahandle::getInstance();
    }
    void cleanup() { closeManager(); }
    void cleanupTestCase()
    {
        HLSendDatahandle::shutdown();
        CommunicationExecute::shutdown();
    }

    void timeoutTable_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("timeout");
        const QByteArray ff = QByteArray(12, char(0xff));
        QTest::newRow("17 bytes") << QByteArray(17, char(0xff)) << 1000;
        // The command byte follows the 12-byte address. E5 gets 400 ms whether the address is a
        // device or all FF; FA gets 300, F0 7F gets 1000 and F0 00 gets 500.
        QTest::newRow("E5") << frame(id(1) + QByteArray::fromHex("e5")) << 400;
        QTest::newRow("E5 to FF FF FF") << frame(ff + QByteArray::fromHex("e5")) << 400;
        QTest::newRow("FA to FF FF FF") << frame(ff + QByteArray::fromHex("fa01")) << 300;
        QTest::newRow("F0 7F to FF FF FF") << frame(ff + QByteArray::fromHex("f07f002601")) << 1000;
        QTest::newRow("F1 7F") << frame(id(1) + QByteArray::fromHex("f17f01")) << 1000;
        QTest::newRow("F0 00 to FF FF FF") << frame(ff + QByteArray::fromHex("f0000026")) << 500;
        // Here the first address byte is 03 and the other eleven are FF; the volume command still
        // gets the same 1000 ms as a single device.
        QTest::newRow("group volume, byte 6 the group") << frame(QByteArray::fromHex("03") + QByteArray(11, char(0xff))
                                               + QByteArray::fromHex("0101000200")) << 1000;
        QTest::newRow("volume") << frame(id(1) + QByteArray::fromHex("0101000200")) << 1000;
    }
    void timeoutTable()
    {
        QFETCH(QByteArray, frame);
        QFETCH(int, timeout);
        QCOMPARE(SendQueue::timeoutFor(frame), timeout);
    }

    // Whether a second request replaces the first one still queued.
    void deduplicationKeys_data()
    {
        // first and second are unframed payloads (address plus command bytes); replaces says
        // whether their keys come out equal and non-empty.
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("replaces");
        auto row = [](const char *name, const QByteArray &a, const QByteArray &b, bool replaces) {
            QTest::newRow(name) << a << b << replaces;
        };
        const QByteArray d1 = id(1), d2 = id(2);
        auto h = [](const char *hex) { return QByteArray::fromHex(hex); };
        row("same volume, newer value", d1 + h("0101000200"), d1 + h("0101000300"), true);
        row("volume of two devices", d1 + h("0101000200"), d2 + h("0101000200"), false);
        row("volume of two channels", d1 + h("0101000200"), d1 + h("0101010200"), false);
        row("two compressor parameters", d1 + h("0502010050"), d1 + h("0503010004"), false);
        row("same compressor parameter", d1 + h("0502010050"), d1 + h("0502010051"), true);
        // Adjacent string literals join into one hex string before fromHex converts it.
        row("band switch vs band gain", d1 + h("040801000301"), d1 + h("04060100030078" "1e0064"), false);
        row("two bands of a channel", d1 + h("04060100030078" "1e0064"), d1 + h("04060100040078" "1e0064"), false);
        row("same band, newer gain", d1 + h("04060100030078" "1e0064"), d1 + h("04060100030082" "1e0064"), true);
        row("low cut type vs frequency", d1 + h("0402010003"), d1 + h("0404010000c8"), false);
        row("two routes", d1 + h("210100000001"), d1 + h("210100000101"), false);
        row("same route, switched", d1 + h("210100000001"), d1 + h("210100000000"), true);
        row("group joins of two devices", d1 + h("e27f05"), d2 + h("e27f05"), false);
        row("join then leave", d1 + h("e27f05"), d1 + h("e20005"), true);
        row("levels on then off", d1 + h("f57f01"), d1 + h("f50001"), true);
        row("gate and compressor, same bytes 20-22", d1 + h("0601000028"), d1 + h("0501000028"), false);
        row("volume vs EQ with equal bytes 20-22", d1 + h("010000" "0000"), d1 + h("0401000001"), false);
        row("two FIR parameters", d1 + h("0c0101000a"), d1 + h("0c0301000a"), false);
        row("rename twice", d1 + h("fb01414200"), d1 + h("fb01434400"), true);
        row("E5 twice", d1 + h("e5"), d1 + h("e5"), true);
        // These identical pairs must not replace one another, so every copy stays queued. keyFor
        // may give them an empty key, and the test never counts an empty key as a match.
        row("heartbeats", d1 + h("fa01"), d1 + h("fa01"), false);
        row("connect commands", d1 + h("f07f002601"), d1 + h("f07f002601"), false);
        row("read-all requests", d1 + h("fff20001"), d1 + h("fff20001"), false);
        row("preset blocks", d1 + h("f200f0f1f22601"), d1 + h("f200f0f1f22602"), false);
        row("archive records", d1 + h("f2f30101"), d1 + h("f2f30102"), false);
        row("FIR coefficients", d1 + h("f2fe010005000100"), d1 + h("f2fe010005000101"), false);
        // d0 differs from d1 only in the twelfth address byte, which is set to D0.
        QByteArray d0 = d1;
        d0[11] = char(0xd0);
        row("F2 behind byte 17 D0", d0 + h("f20401"), d0 + h("f20401"), false);
        row("FIR records of two outputs", d1 + h("f20c0100" "0501000600140014"), d1 + h("f20c0101" "0501000600140014"), false);
        row("FIR record of one output", d1 + h("f20c0100" "0501000600140014"), d1 + h("f20c0100" "0601000600140014"), true);
    }
    void deduplicationKeys()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(bool, replaces);
        const QByteArray a = SendQueue::keyFor(frame(first, 1));
        const QByteArray b = SendQueue::keyFor(frame(second, 2));
        // An empty key never matches, not even another empty key.
        QCOMPARE(!a.isEmpty() && a == b, replaces);
        // Any key must begin with the payload's first thirteen bytes, so requests for different
        // devices or commands can never share a key.
        if (!a.isEmpty())
            QVERIFY(a.startsWith(first.left(12) + first.at(12)));   // address and command byte
    }

    // The first request, with a 60 s time-out, is taken off the queue and stays in flight. a, b
    // and newer then wait. newer has a's address and volume selector bytes but a different value,
    // so it takes a's place at the front with its own check and its 400 ms time-out, and b stays
    // behind it.
    void newerRequestTakesTheOlderOnesPlace()
    {
        HLSendDatahandle *queue = HLSendDatahandle::getInstance();
        QSignalSpy updates(queue, &HLSendDatahandle::sigUpdateWrite);
        // A direct receiver may take the queue's lock: the signal comes after it is released.
        int lockedAtSignal = 0;
        QObject context;
        connect(queue, &HLSendDatahandle::sigUpdateWrite, &context, [&] {
            // The manager may hold the lock for a moment; the emitter must not.
            QElapsedTimer wait;
            wait.start();
            bool locked = false;
            // Polls try_lock for up to 2 s instead of calling lock(). A signal emitted while the
            // emitter still holds the lock is then counted rather than hanging the test.
            while (!(locked = SendQueue::sendQueueMutex.try_lock()) && wait.elapsed() < 2000)
                QThread::msleep(1);
            if (locked)
                SendQueue::sendQueueMutex.unlock();
            else
                ++lockedAtSignal;
        }, Qt::DirectConnection);
        // The first request goes in flight (to a port that is not open) and
        // keeps the manager busy; the others wait in the queue.
        queue->queueRequest(message(id(9) + QByteArray::fromHex("0101000200"), 60000));
        // Waits until the manager has taken the first request off the queue; the later ones then
        // cannot be sent at once and must be folded.
        QTRY_VERIFY(queued().isEmpty());
        const SendMesStr a = message(id(1) + QByteArray::fromHex("0101000200"), 1000);
        const SendMesStr b = message(id(1) + QByteArray::fromHex("0201007f"), 1000);
        SendMesStr newer = message(id(1) + QByteArray::fromHex("0101000300"), 400);
        newer.check = QByteArray::fromHex("fd32e207");
        queue->queueRequest(a);
        queue->queueRequest(b);
        queue->queueRequest(newer);
        const QList<SendMesStr> q = queued();
        QCOMPARE(q.size(), 2);
        QCOMPARE(q.at(0).frame, newer.frame);
        QCOMPARE(q.at(0).check, newer.check);
        QCOMPARE(q.at(0).timeoutMs, 400);
        QCOMPARE(q.at(1).frame, b.frame);
        // One update for each of the four queueRequest calls, the first included; a replacement
        // still signals.
        QCOMPARE(updates.size(), 4);
        QCOMPARE(lockedAtSignal, 0);
        {
            const std::lock_guard<std::mutex> locker(SendQueue::sendQueueMutex);
            // Keys and entries must stay in step: replacing a leaves no stale key behind.
            QCOMPARE(SendQueue::sendQueueKeys.size(), SendQueue::sendQueue.size());
        }
    }

    // A pack with needAck false goes from onDisposeData straight to sigDeviceWrite with the 300 ms
    // time-out that the table gives FA. It never enters the queue and emits no sigUpdateWrite.
    void requestWithoutReplyBypassesTheQueue()
    {
        HLSendDatahandle *queue = HLSendDatahandle::getInstance();
        QList<SendMesStr> written;
        int updates = 0;
        QObject context;
        connect(queue, &HLSendDatahandle::sigDeviceWrite, &context, [&](const SendMesStr &m) { written << m; });
        connect(queue, &HLSendDatahandle::sigUpdateWrite, &context, [&] { ++updates; });
        SendType type;
        type.portType = QStringLiteral("SERIAL_PORT");
        SendPack pack;
        // An all-FF address with the FA command, framed with sequence 0.
        pack.frame = frame(QByteArray(12, char(0xff)) + QByteArray::fromHex("fa"), 0);
        pack.needAck = false;
        // Invoked as a queued call so it runs in the handler's thread; the QTRY below spins the
        // event loop until it has run.
        QMetaObject::invokeMethod(queue, "onDisposeData", Qt::QueuedConnection, Q_ARG(SendType, type),
                                  Q_ARG(SendPack, pack));
        QTRY_COMPARE(written.size(), 1);
        QCOMPARE(written.first().frame, pack.frame);
        QCOMPARE(written.first().timeoutMs, 300);
        QCOMPARE(updates, 0);
        QVERIFY(queued().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSendQueue)
#include "tst_sendqueue.moc"
