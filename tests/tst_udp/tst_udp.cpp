/*
 * Checks the UDP helpers (frame splitting, sender text, which senders and interface entries are
 * accepted) as plain functions, then runs the unicast CommunicationSocket and the broadcast
 * CommunicationUdpBroadcast over loopback. Fake devices bind loopback addresses on one shared free
 * port, and each transport is pointed at that port with setDevicePort before init. A marker
 * datagram sent last tells the receiving side that everything before it has arrived. Devices
 * answer to the sender address and port of the transport's request, and QSignalSpy records what
 * the transport reports through sigReadyRead and sigCommunicationError. The broadcast tests
 * replace the host's interfaces through setInterfaceProvider.
 */
#include "alldata.h"
#include "communicationsocket.h"
#include "communicationudpbroadcast.h"
#include "udpsupport.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtTest>

#include <memory>
#include <vector>

using namespace UdpSupport;

namespace {
// An empty netmask or broadcast text leaves that field unset, which is how rows model entries
// without a broadcast address.
QNetworkAddressEntry entry(const QString &ip, const QString &netmask, const QString &broadcast)
{
    QNetworkAddressEntry e;
    e.setIp(QHostAddress(ip));
    if (!netmask.isEmpty())
        e.setNetmask(QHostAddress(netmask));
    if (!broadcast.isEmpty())
        e.setBroadcast(QHostAddress(broadcast));
    return e;
}

// Bytes vary with position so a misplaced or reordered chunk fails the comparison. The i/256 term
// shifts each 256-byte block so blocks differ: byte 0 is 0, byte 256 is 1792 + 1 = 1793, truncated
// to 1.
QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 256);
    return bytes;
}

// Sent after the datagrams under test: once it arrives, everything sent
// before it has arrived too (loopback keeps the order).
const QByteArray kMarker("--marker--");

// Fake devices: one socket per loopback address, all on one free port, which
// the transport under test is pointed at instead of the device port. Bound
// without address sharing, so a parallel run on the same port makes the bind
// fail (and retry) instead of splitting the datagrams.
struct FakeDevices
{
    // Zero before the first bind lets the system pick a free port, and every later socket in the
    // same attempt reuses it.
    quint16 port = 0;
    std::vector<std::unique_ptr<QUdpSocket>> sockets;

    bool bind(const QStringList &addresses)
    {
        // Each of the up to 20 attempts starts over with a fresh port.
        for (int attempt = 0; attempt < 20; ++attempt) {
            // Drops the sockets of a failed attempt so that the next attempt can pick a new port.
            sockets.clear();
            port = 0;
            bool ok = true;
            for (const QString &address : addresses) {
                auto socket = std::make_unique<QUdpSocket>();
                if (!socket->bind(QHostAddress(address), port, QUdpSocket::DontShareAddress)) {
                    ok = false;
                    break;
                }
                port = socket->localPort();
                sockets.push_back(std::move(socket));
            }
            if (ok)
                return true;
        }
        return false;
    }
    // std::vector::at throws on an index past the bound addresses.
    QUdpSocket *at(int i) { return sockets.at(size_t(i)).get(); }
};

// Reads datagrams until the marker arrived; returns those before it.
QList<QNetworkDatagram> receiveUntilMarker(QUdpSocket *socket)
{
    QList<QNetworkDatagram> received;
    // A 10 s overall limit, with each wait capped at 100 ms so the deadline is checked often.
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        // Blocks only when nothing is queued, so datagrams that are already waiting are read at
        // once.
        if (!socket->hasPendingDatagrams() && !socket->waitForReadyRead(100))
            continue;
        while (socket->hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket->receiveDatagram();
            // The marker itself is not part of the result.
            if (datagram.data() == kMarker)
                return received;
            received.append(datagram);
        }
    }
    // On timeout the partial list is returned, so the caller's size comparison fails instead of
    // the test hanging.
    qWarning("marker not received");
    return received;
}

QList<QByteArray> payloads(const QList<QNetworkDatagram> &datagrams)
{
    QList<QByteArray> result;
    for (const QNetworkDatagram &d : datagrams)
        result.append(d.data());
    return result;
}

// The transport reads address as the destination; portType must match the transport's own type.
SendType target(const QString &address)
{
    SendType type;
    type.portType = QStringLiteral("UDPSOCKET_PORT");
    type.address = address;
    return type;
}

// Waits for the transport's first datagram at a fake device; its sender is
// where replies go.
QNetworkDatagram waitForRequest(QUdpSocket *device)
{
    // Loops until a datagram is queued or 10 s pass; the result of waitForReadyRead is not needed
    // because the loop condition checks again.
    QDeadlineTimer deadline(10000);
    while (!device->hasPendingDatagrams() && !deadline.hasExpired())
        device->waitForReadyRead(100);
    return device->receiveDatagram();
}

void reply(QUdpSocket *from, const QNetworkDatagram &request, const QByteArray &data)
{
    // Sending from a given socket makes that socket's address and port the reply's sender, which
    // is what the transport filters on.
    from->writeDatagram(data, request.senderAddress(), quint16(request.senderPort()));
}

// The reports of a transport: exactly these (sender, bytes), in this order.
void compareReports(QSignalSpy &ready, const QString &portType, const QList<QPair<QString, QByteArray>> &expected)
{
    // QTRY_COMPARE waits for the count. The second check after 50 ms catches extra reports that
    // arrive late, such as one for a datagram that should have been dropped.
    QTRY_COMPARE(ready.size(), expected.size());
    QTest::qWait(50);
    QCOMPARE(ready.size(), expected.size());
    for (int i = 0; i < ready.size(); ++i) {
        // Argument 0 of each report is the sender as SendType and argument 1 is the payload.
        const SendType from = ready.at(i).at(0).value<SendType>();
        QCOMPARE(from.portType, portType);
        QCOMPARE(from.address, expected.at(i).first);
        QCOMPARE(ready.at(i).at(1).toByteArray(), expected.at(i).second);
    }
}

QList<UdpSupport::InterfaceEntries> loopbackInterfaces()
{
    UdpSupport::InterfaceEntries lo;
    lo.name = QStringLiteral("lo");
    lo.humanReadableName = QStringLiteral("lo");
    // A /30 inside 127/8 whose broadcast address a fake device listens on.
    lo.entries << entry("127.0.0.5", "255.255.255.252", "127.0.0.7")
               // Never used, though a fake device listens on its broadcast address.
               << entry("127.0.0.1", "255.255.255.252", "127.0.0.9")
               << entry("::1", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", QString());
    return {lo};
}
}

class TestUdp : public QObject
{
    Q_OBJECT

private slots:
    void splitFrame_data();
    void splitFrame();
    void senderText_data();
    void senderText();
    void unicastSender_data();
    void unicastSender();
    void broadcastEntry_data();
    void broadcastEntry();
    void broadcastSender_data();
    void broadcastSender();

    void unicastDatagrams_data();
    void unicastDatagrams();
    void unicastReplies();
    void unicastErrors();
    void unicastInitTwice();
    void broadcastOnce_data();
    void broadcastOnce();
    void broadcastReplies();
    void broadcastSocketError();

    // Runs once before any test function. The spies below read SendType out of recorded signal
    // arguments.
    void initTestCase() { registerMessageTypes(); }
};

void TestUdp::splitFrame_data()
{
    QTest::addColumn<int>("frameSize");
    QTest::addColumn<QList<int>>("sizes");
    // Frames are cut into chunks of at most 1000 bytes. 2500 bytes gives 1000, 1000 and 500, and
    // an empty frame gives no datagram at all.
    QTest::newRow("empty") << 0 << QList<int>{};
    QTest::newRow("1") << 1 << QList<int>{1};
    QTest::newRow("1000") << 1000 << QList<int>{1000};
    QTest::newRow("1001") << 1001 << QList<int>{1000, 1};
    QTest::newRow("2000") << 2000 << QList<int>{1000, 1000};
    QTest::newRow("2500") << 2500 << QList<int>{1000, 1000, 500};
}

void TestUdp::splitFrame()
{
    QFETCH(int, frameSize);
    QFETCH(QList<int>, sizes);
    const QByteArray frame = pattern(frameSize);
    const QList<QByteArray> datagrams = UdpSupport::splitFrame(frame);
    QCOMPARE(datagrams.size(), sizes.size());
    int offset = 0;
    for (int i = 0; i < datagrams.size(); ++i) {
        // Each datagram must equal the next slice of the frame, and the final offset must show the
        // slices cover the whole frame.
        QCOMPARE(datagrams.at(i), frame.mid(offset, sizes.at(i)));
        offset += sizes.at(i);
    }
    QCOMPARE(offset, frameSize);
}

void TestUdp::senderText_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("text");
    // IPv4 and IPv4-mapped addresses give dotted quads; any other IPv6 address gives 0.0.0.0.
    QTest::newRow("ipv4") << "192.168.1.20" << "192.168.1.20";
    QTest::newRow("mapped") << "::ffff:10.0.0.7" << "10.0.0.7";
    QTest::newRow("ipv6") << "fe80::1" << "0.0.0.0";
    QTest::newRow("ipv6 loopback") << "::1" << "0.0.0.0";
}

void TestUdp::senderText()
{
    QFETCH(QString, address);
    QFETCH(QString, text);
    QCOMPARE(UdpSupport::senderText(QHostAddress(address)), text);
}

void TestUdp::unicastSender_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("accepted");
    // A sender is accepted only if it is one of the targets (a mapped form counts) and uses the
    // device port 8080.
    QTest::newRow("target, device port") << "192.168.1.20" << 8080 << true;
    QTest::newRow("second target") << "10.1.1.1" << 8080 << true;
    QTest::newRow("mapped target") << "::ffff:192.168.1.20" << 8080 << true;
    QTest::newRow("target, other port") << "192.168.1.20" << 8081 << false;
    QTest::newRow("other address") << "192.168.1.21" << 8080 << false;
    QTest::newRow("ipv6") << "fe80::1" << 8080 << false;
}

void TestUdp::unicastSender()
{
    QFETCH(QString, sender);
    QFETCH(int, port);
    QFETCH(bool, accepted);
    const QList<QHostAddress> targets{QHostAddress("192.168.1.20"), QHostAddress("10.1.1.1")};
    QCOMPARE(acceptUnicastSender(QHostAddress(sender), quint16(port), targets), accepted);
    // With no targets, every sender is rejected.
    QVERIFY(!acceptUnicastSender(QHostAddress(sender), quint16(port), {}));
}

void TestUdp::broadcastEntry_data()
{
    QTest::addColumn<QNetworkAddressEntry>("entry");
    QTest::addColumn<bool>("used");
    QTest::newRow("lan") << entry("192.168.1.5", "255.255.255.0", "192.168.1.255") << true;
    QTest::newRow("other loopback") << entry("127.0.0.5", "255.255.255.252", "127.0.0.7") << true;
    QTest::newRow("127.0.0.1") << entry("127.0.0.1", "255.0.0.0", "127.255.255.255") << false;
    QTest::newRow("no broadcast") << entry("10.0.0.2", "255.255.255.255", QString()) << false;
    QTest::newRow("ipv6") << entry("fe80::1", "ffff:ffff:ffff:ffff::", QString()) << false;
    QTest::newRow("ipv6 with broadcast") << entry("fe80::1", "ffff:ffff:ffff:ffff::", "fe80::ffff") << false;
}

void TestUdp::broadcastEntry()
{
    QFETCH(QNetworkAddressEntry, entry);
    QFETCH(bool, used);
    QCOMPARE(isBroadcastEntry(entry), used);
}

void TestUdp::broadcastSender_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("in first subnet") << "192.168.1.77" << 8080 << true;
    QTest::newRow("in second subnet") << "10.20.30.40" << 8080 << true;
    QTest::newRow("mapped in subnet") << "::ffff:192.168.1.77" << 8080 << true;
    QTest::newRow("in subnet, other port") << "192.168.1.77" << 5000 << false;
    QTest::newRow("outside") << "192.168.2.77" << 8080 << false;
    QTest::newRow("ipv6") << "fe80::1" << 8080 << false;
}

void TestUdp::broadcastSender()
{
    QFETCH(QString, sender);
    QFETCH(int, port);
    QFETCH(bool, accepted);
    const QList<QNetworkAddressEntry> sent{entry("192.168.1.5", "255.255.255.0", "192.168.1.255"),
                                           entry("10.0.0.2", "255.0.0.0", "10.255.255.255")};
    QCOMPARE(acceptBroadcastSender(QHostAddress(sender), quint16(port), sent), accepted);
    QVERIFY(!acceptBroadcastSender(QHostAddress(sender), quint16(port), {}));
}

void TestUdp::unicastDatagrams_data()
{
    // Reuses the splitFrame rows, so the transport must send exactly the chunks splitFrame
    // produces.
    splitFrame_data();
}

void TestUdp::unicastDatagrams()
{
    QFETCH(int, frameSize);
    QFETCH(QList<int>, sizes);
    FakeDevices device;
    QVERIFY(device.bind({QStringLiteral("127.0.0.2")}));
    CommunicationSocket udp(QStringLiteral("UDPSOCKET_PORT"));
    udp.setDevicePort(device.port);

    const QByteArray frame = pattern(frameSize);
    // If this write were sent, the device would get the frame twice before the marker and the
    // count would differ.
    udp.write(target(QStringLiteral("127.0.0.2")), frame);   // before init: nothing
    QVERIFY(udp.init());
    udp.write(target(QStringLiteral("127.0.0.2")), frame);
    udp.write(target(QStringLiteral("127.0.0.2")), kMarker);

    // For the empty row only the marker arrives, so the list is empty and matches zero sizes.
    const QList<QNetworkDatagram> received = receiveUntilMarker(device.at(0));
    QCOMPARE(received.size(), sizes.size());
    int offset = 0;
    for (int i = 0; i < received.size(); ++i) {
        QCOMPARE(received.at(i).data(), frame.mid(offset, sizes.at(i)));
        offset += sizes.at(i);
    }
}

// Every datagram from the device is reported alone, also several in a row;
// other senders, and the device's address on another port, are dropped.
void TestUdp::unicastReplies()
{
    FakeDevices peers;
    QVERIFY(peers.bind({QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3")}));
    QUdpSocket wrongPort;
    // Same address as the device but a system-chosen port, so only the port differs.
    QVERIFY(wrongPort.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    CommunicationSocket udp(QStringLiteral("UDPSOCKET_PORT"));
    udp.setDevicePort(peers.port);
    QSignalSpy ready(&udp, &CommunicationSocket::sigReadyRead);
    QVERIFY(udp.init());
    udp.write(target(QStringLiteral("127.0.0.2")), QByteArray("hello"));

    QUdpSocket *device = peers.at(0);
    const QNetworkDatagram request = waitForRequest(device);
    QCOMPARE(request.data(), QByteArray("hello"));
    // These two go first, so if either were reported the first expected report would not match.
    reply(peers.at(1), request, "stranger");
    reply(&wrongPort, request, "wrong port");
    reply(device, request, "one");
    reply(device, request, "two");
    reply(device, request, "three");
    compareReports(ready, QStringLiteral("UDPSOCKET_PORT"),
                   {{"127.0.0.2", "one"}, {"127.0.0.2", "two"}, {"127.0.0.2", "three"}});

    // After close nothing is sent until the next init.
    udp.close();
    udp.write(target(QStringLiteral("127.0.0.2")), QByteArray("lost"));
    // A short pause so a datagram sent by mistake would already be queued at the device.
    QTest::qWait(20);
    QVERIFY(!device->hasPendingDatagrams());
}

void TestUdp::unicastErrors()
{
    FakeDevices device;
    QVERIFY(device.bind({QStringLiteral("127.0.0.2")}));
    CommunicationSocket udp(QStringLiteral("UDPSOCKET_PORT"));
    udp.setDevicePort(device.port);
    QSignalSpy errors(&udp, &CommunicationSocket::sigCommunicationError);
    QSignalSpy ready(&udp, &CommunicationSocket::sigReadyRead);
    QVERIFY(udp.init());

    // Before any datagram arrived the error carries no address. A text that
    // is no IPv4 address counts as missing (it would reach this host).
    udp.write(target(QString()), QByteArray("x"));
    udp.write(target(QStringLiteral("COM3")), QByteArray("x"));
    udp.write(target(QStringLiteral("::1")), QByteArray("x"));
    // The errors are counted without waiting, so write reports them before it returns.
    QCOMPARE(errors.size(), 3);
    for (const QList<QVariant> &error : qAsConst(errors)) {
        QCOMPARE(error.at(0).value<SendType>().address, QString());
        QCOMPARE(error.at(0).value<SendType>().portType, QStringLiteral("UDPSOCKET_PORT"));
        QCOMPARE(error.at(1).toString(), QStringLiteral("UDPSocket_Communication_Error:target_ip_Addr_is_null!"));
    }

    udp.write(target(QStringLiteral("127.0.0.2")), QByteArray("hello"));
    // Once a datagram from the device has been reported, later errors name that device.
    reply(device.at(0), waitForRequest(device.at(0)), "reply");
    QTRY_COMPARE(ready.size(), 1);

    udp.write(target(QString()), QByteArray("x"));
    QCOMPARE(errors.size(), 4);
    QCOMPARE(errors.last().at(0).value<SendType>().address, QStringLiteral("127.0.0.2"));
}

void TestUdp::unicastInitTwice()
{
    FakeDevices device;
    QVERIFY(device.bind({QStringLiteral("127.0.0.2")}));
    CommunicationSocket udp(QStringLiteral("UDPSOCKET_PORT"));
    udp.setDevicePort(device.port);
    QSignalSpy states(&udp, &CommunicationSocket::sigUDPScoketState);
    QVERIFY(udp.init());
    // A second init also succeeds.
    QVERIFY(udp.init());
    udp.write(target(QStringLiteral("127.0.0.2")), kMarker);
    // The marker's arrival shows the transport still sends after the repeated init.
    receiveUntilMarker(device.at(0));
    // One socket, one set of connections: the bind is reported once.
    QCOMPARE(states.size(), 1);
    // The state text is compared word for word.
    QCOMPARE(states.at(0).at(0).toString(), QStringLiteral("The socket is bound to an address and port"));
}

void TestUdp::broadcastOnce_data()
{
    QTest::addColumn<int>("frameSize");
    QTest::newRow("small") << 17;
    // 1500 bytes arrive as one datagram, unlike unicast frames, which are cut at 1000 bytes.
    QTest::newRow("1500 bytes, not split") << 1500;
}

void TestUdp::broadcastOnce()
{
    QFETCH(int, frameSize);
    FakeDevices listeners;
    QVERIFY(listeners.bind({QStringLiteral("127.0.0.7"), QStringLiteral("127.0.0.9")}));
    CommunicationUdpBroadcast udp(QStringLiteral("UDPBROADSOCKET_PORT"));
    udp.setInterfaceProvider(loopbackInterfaces);
    udp.setDevicePort(listeners.port);

    const QByteArray frame = pattern(frameSize);
    // If this write were sent, the listener would see two copies of the frame before the marker.
    udp.write(frame);   // before init: nothing
    QVERIFY(udp.init());
    udp.write(frame);
    udp.write(kMarker);

    const QList<QNetworkDatagram> received = receiveUntilMarker(listeners.at(0));
    // Exactly one copy: the frame goes out once and is not split.
    QCOMPARE(payloads(received), QList<QByteArray>{frame});
    QVERIFY2(!listeners.at(1)->hasPendingDatagrams(), "the 127.0.0.1 entry was used");
}

void TestUdp::broadcastReplies()
{
    FakeDevices peers;
    QVERIFY(peers.bind({QStringLiteral("127.0.0.7"), QStringLiteral("127.0.0.6"), QStringLiteral("127.0.0.5"),
                        QStringLiteral("127.0.0.9")}));
    QUdpSocket wrongPort;
    QVERIFY(wrongPort.bind(QHostAddress(QStringLiteral("127.0.0.6")), 0));
    CommunicationUdpBroadcast udp(QStringLiteral("UDPBROADSOCKET_PORT"));
    udp.setInterfaceProvider(loopbackInterfaces);
    udp.setDevicePort(peers.port);
    QSignalSpy ready(&udp, &CommunicationUdpBroadcast::sigReadyRead);
    QVERIFY(udp.init());
    udp.write(QByteArray("who is there"));

    // The broadcast reaches the listener on the entry's broadcast address;
    // devices answer from inside the subnet 127.0.0.4/30.
    const QNetworkDatagram request = waitForRequest(peers.at(0));
    QCOMPARE(request.data(), QByteArray("who is there"));
    reply(peers.at(3), request, "outside the subnet");
    reply(&wrongPort, request, "wrong port");
    reply(peers.at(1), request, "A1");
    reply(peers.at(1), request, "A2");
    reply(peers.at(2), request, "B1");
    compareReports(ready, QStringLiteral("UDPBROADSOCKET_PORT"),
                   {{"127.0.0.6", "A1"}, {"127.0.0.6", "A2"}, {"127.0.0.5", "B1"}});

    // A later error names the last device heard (a frame too large to send).
    QSignalSpy errors(&udp, &CommunicationUdpBroadcast::sigCommunicationError);
    // 70000 bytes is more than an IPv4 UDP datagram can carry (65,507 bytes of payload).
    udp.write(QByteArray(70000, '\x01'));
    // The error arrives after write returns, hence QTRY.
    QTRY_COMPARE(errors.size(), 1);
    QCOMPARE(errors.first().at(0).value<SendType>().address, QStringLiteral("127.0.0.5"));
}

// The broadcast frame is not split: one too large for a datagram fails, and
// the socket's error notification is reported with its code.
void TestUdp::broadcastSocketError()
{
    FakeDevices listeners;
    QVERIFY(listeners.bind({QStringLiteral("127.0.0.7")}));
    CommunicationUdpBroadcast udp(QStringLiteral("UDPBROADSOCKET_PORT"));
    udp.setInterfaceProvider(loopbackInterfaces);
    udp.setDevicePort(listeners.port);
    QSignalSpy errors(&udp, &CommunicationUdpBroadcast::sigCommunicationError);
    QVERIFY(udp.init());
    udp.write(QByteArray(70000, '\x01'));
    QTRY_COMPARE(errors.size(), 1);
    QCOMPARE(errors.first().at(0).value<SendType>().portType, QStringLiteral("UDPBROADSOCKET_PORT"));
    // No datagram has arrived yet: the error names no sender.
    QCOMPARE(errors.first().at(0).value<SendType>().address, QString());
    // The message carries the socket's error code after the prefix.
    QCOMPARE(errors.first().at(1).toString(), QStringLiteral("UDPSocket_Communication_Error_CODE:6"));
}

QTEST_GUILESS_MAIN(TestUdp)
#include "tst_udp.moc"
