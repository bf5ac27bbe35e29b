#include "alldata.h"
#include "communicationexecute.h"
#include "hlsenddatahandle.h"
#include "testsupport.h"

#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QUdpSocket>
#include <QtTest>

// The UDP unicast and USB transports as the communication manager creates,
// uses and deletes them. The manager always talks to device port 8080, so
// the fake device takes port 8080 on a random loopback address.

namespace {

const QString kUdp = QStringLiteral("UDPSOCKET_PORT");

QByteArray replyFrame(quint8 sequence, const QByteArray &payload)
{
    QByteArray frame = QByteArray::fromHex("FD32E2");
    frame.append(char(sequence));
    const int length = payload.size() + 1;
    frame.append(char(length >> 8)).append(char(length & 0xFF));
    frame.append(payload);
    quint8 sum = 0;
    for (const char c : payload)
        sum = quint8(sum + quint8(c));
    frame.append(char(sum));
    return frame;
}

SendMesStr udpMessage(const QString &address, const QByteArray &frame, int timeoutMs = 0)
{
    SendMesStr m;
    m.type.portType = kUdp;
    m.type.address = address;
    m.frame = frame;
    m.timeoutMs = timeoutMs;
    return m;
}

void onManager(const std::function<void(CommunicationExecute *)> &call)
{
    CommunicationExecute *manager = CommunicationExecute::getInstance();
    QMetaObject::invokeMethod(manager, [manager, call] { call(manager); }, Qt::BlockingQueuedConnection);
}

class Recorder : public QObject
{
public:
    explicit Recorder(CommunicationExecute *manager)
    {
        connect(manager, &CommunicationExecute::sigReadyRead, this, [this](const SendType &type, const QByteArray &data) {
            endpoints << type;
            payloads << data;
        });
        connect(manager, &CommunicationExecute::sigDeviceStatus, this,
                [this](const SendType &, const QString &status) { statuses << status; });
        connect(manager, &CommunicationExecute::sigWriteTimeout, this,
                [this](const SendMesStr &m) { timeouts << m; });
        connect(manager, &CommunicationExecute::sigUDPScoketState, this,
                [this](const QString &state) { states << state; });
    }
    QList<SendType> endpoints;
    QList<QByteArray> payloads;
    QStringList statuses;
    QStringList states;
    QList<SendMesStr> timeouts;
};

} // namespace

class TestNetWiring : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void unicastCreatedOnFirstUseAndCut();
    void unicastInitsLeaveRequestInFlight();
    void unicastErrorsReportedOnce();
    void closeDeletesTransports();
    void usbWithoutIdsOpensNothing();

private:
    QNetworkDatagram nextDatagram();

    QUdpSocket device;
    QString deviceAddress;
};

void TestNetWiring::initTestCase()
{
    registerMessageTypes();
    CommunicationExecute::getInstance()->setFrameCutter(AllData::cutFrame);
    HLSendDatahandle::getInstance();
    for (int attempt = 0; attempt < 30 && deviceAddress.isEmpty(); ++attempt) {
        const quint32 host = QRandomGenerator::global()->bounded(2u, 0xFFFFFEu);
        const QHostAddress address((127u << 24) | host);
        if (device.bind(address, 8080, QUdpSocket::DontShareAddress))
            deviceAddress = address.toString();
    }
    if (deviceAddress.isEmpty())
        QSKIP("no loopback address with a free port 8080");
}

void TestNetWiring::init()
{
    onManager([](CommunicationExecute *m) { m->Close(); });
    while (device.hasPendingDatagrams())
        device.receiveDatagram();
}

void TestNetWiring::cleanupTestCase()
{
    HLSendDatahandle::shutdown();
    CommunicationExecute::shutdown();
}

QNetworkDatagram TestNetWiring::nextDatagram()
{
    QDeadlineTimer deadline(10000);
    while (!device.hasPendingDatagrams() && !deadline.hasExpired())
        device.waitForReadyRead(100);
    return device.receiveDatagram();
}

// The first UDP request creates the transport; the device's reply, in two
// datagrams, is cut into its payload; a reply from another port is dropped.
void TestNetWiring::unicastCreatedOnFirstUseAndCut()
{
    Recorder recorder(CommunicationExecute::getInstance());
    const QByteArray frame = QByteArray::fromHex("AD215600000301AA55");
    onManager([&](CommunicationExecute *m) { m->onDeviceWrite(udpMessage(deviceAddress, frame)); });
    const QNetworkDatagram request = nextDatagram();
    QCOMPARE(request.data().toHex(), frame.toHex());

    QUdpSocket stranger;
    QVERIFY(stranger.bind(QHostAddress(deviceAddress), 0));
    const QByteArray first = replyFrame(7, QByteArray::fromHex("0102030405"));
    stranger.writeDatagram(replyFrame(8, "stranger"), request.senderAddress(), quint16(request.senderPort()));
    device.writeDatagram(first.left(4), request.senderAddress(), quint16(request.senderPort()));
    device.writeDatagram(first.mid(4), request.senderAddress(), quint16(request.senderPort()));
    device.writeDatagram(replyFrame(9, "second"), request.senderAddress(), quint16(request.senderPort()));

    QTRY_COMPARE(recorder.payloads.size(), 2);
    QCOMPARE(recorder.payloads.at(0).toHex(), QByteArray("0102030405"));
    QCOMPARE(recorder.payloads.at(1), QByteArray("second"));
    for (const SendType &from : qAsConst(recorder.endpoints)) {
        QCOMPARE(from.portType, kUdp);
        QCOMPARE(from.address, deviceAddress);
    }
}

// A queued UDP request keeps its three transmissions although the dispatch
// that created the transport and later inits of both UDP transports ran
// while it was in flight.
void TestNetWiring::unicastInitsLeaveRequestInFlight()
{
    Recorder recorder(CommunicationExecute::getInstance());
    SendPack pack;
    pack.needAck = true;
    QVERIFY(AllData::packFrame(pack, QByteArray::fromHex("112233")));
    SendMesStr message = udpMessage(deviceAddress, pack.frame, 300);
    message.check = pack.check;
    message.needAck = true;
    HLSendDatahandle::getInstance()->queueRequest(message);

    QCOMPARE(nextDatagram().data(), pack.frame);
    onManager([](CommunicationExecute *m) {
        m->onUdpSocketInit();
        m->onUdpSocketInit();
        // Creates the broadcast socket only; nothing is broadcast.
        m->onUdpBroadcastSocketInit();
        m->onUdpBroadcastSocketInit();
        m->onudpBroadcastSocketClose();
    });
    QTRY_COMPARE_WITH_TIMEOUT(recorder.timeouts.size(), 1, 10000);
    int copies = 1;
    while (device.hasPendingDatagrams())
        copies += device.receiveDatagram().data() == pack.frame;
    QCOMPARE(copies, 3);
}

// Errors and socket states of the unicast transport each reach the manager's
// signals once, however often it was initialised.
void TestNetWiring::unicastErrorsReportedOnce()
{
    Recorder recorder(CommunicationExecute::getInstance());
    onManager([&](CommunicationExecute *m) {
        m->onUdpSocketInit();
        m->onUdpSocketInit();
        m->onUdpSocketInit();
        m->onDeviceWrite(udpMessage(QString(), QByteArray("x")));
        m->onDeviceWrite(udpMessage(deviceAddress, QByteArray("binds")));
    });
    QCOMPARE(nextDatagram().data(), QByteArray("binds"));
    QTRY_COMPARE(recorder.statuses.size(), 1);
    QTRY_COMPARE(recorder.states.size(), 1);
    onManager([](CommunicationExecute *) {});   // flush anything still queued
    QTest::qWait(20);
    QCOMPARE(recorder.statuses, QStringList{QStringLiteral("UDPSocket_Communication_Error:target_ip_Addr_is_null!")});
    QCOMPARE(recorder.states, QStringList{QStringLiteral("The socket is bound to an address and port")});
}

// Close deletes the transport; the next request builds a new one.
void TestNetWiring::closeDeletesTransports()
{
    Recorder recorder(CommunicationExecute::getInstance());
    onManager([&](CommunicationExecute *m) { m->onDeviceWrite(udpMessage(deviceAddress, "one")); });
    const QNetworkDatagram first = nextDatagram();
    QCOMPARE(first.data(), QByteArray("one"));
    onManager([&](CommunicationExecute *m) {
        m->Close();
        m->onDeviceWrite(udpMessage(deviceAddress, "two"));
    });
    const QNetworkDatagram second = nextDatagram();
    QCOMPARE(second.data(), QByteArray("two"));
    // The old socket is gone: a reply to it reaches nothing, one to the new
    // socket is reported.
    // (Unless the new socket happened to get the old one's port.)
    if (first.senderPort() != second.senderPort())
        device.writeDatagram(replyFrame(1, "old"), first.senderAddress(), quint16(first.senderPort()));
    device.writeDatagram(replyFrame(2, "new"), second.senderAddress(), quint16(second.senderPort()));
    QTRY_COMPARE(recorder.payloads.size(), 1);
    QCOMPARE(recorder.payloads.first(), QByteArray("new"));
}

// Without ids in the settings the facade and its thread come and go, and no
// device is opened.
void TestNetWiring::usbWithoutIdsOpensNothing()
{
    TempWorkDir dir;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no valid device ids")));
    onManager([](CommunicationExecute *m) {
        m->onUsbInit();
        m->onUsbInit();   // the facade exists: nothing more
        SendMesStr usbRequest;
        usbRequest.type.portType = QStringLiteral("USB_PORT");
        usbRequest.frame = QByteArray::fromHex("AD2156");
        m->onDeviceWrite(usbRequest);
        m->Close();   // waits for the USB thread
    });
}

QTEST_GUILESS_MAIN(TestNetWiring)
#include "tst_netwiring.moc"
