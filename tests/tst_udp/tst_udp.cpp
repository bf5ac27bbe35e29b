#include "udpsupport.h"

#include <QtTest>

using namespace UdpSupport;

namespace {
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

QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 256);
    return bytes;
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
};

void TestUdp::splitFrame_data()
{
    QTest::addColumn<int>("frameSize");
    QTest::addColumn<QList<int>>("sizes");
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
        QCOMPARE(datagrams.at(i), frame.mid(offset, sizes.at(i)));
        offset += sizes.at(i);
    }
    QCOMPARE(offset, frameSize);
}

void TestUdp::senderText_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("text");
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

QTEST_GUILESS_MAIN(TestUdp)
#include "tst_udp.moc"
