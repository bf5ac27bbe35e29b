/*
 * Sends frames to devices by UDP unicast and passes their replies on. init() creates the socket
 * and wires its signals. write() checks the target address, remembers it in targets and sends the
 * frame as datagrams to the device port. onReadData() emits only the datagrams the unicast filter
 * accepts against targets and the device port, tagged with this port kind and the sender's
 * address. close() drops the socket and the remembered targets. Errors go out through reportError
 * under the last reply's sender.
 */
#include "communicationsocket.h"

#include "logging.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

CommunicationSocket::CommunicationSocket(const QString &portName, QObject *parent)
    : RNCommunicationBase(portName, parent)
{
}

CommunicationSocket::~CommunicationSocket()
{
    // The socket has no parent; do not leak it when the owner forgot close().
    close();
}

bool CommunicationSocket::init()
{
    // A second call keeps the socket, its connections and the remembered targets.
    if (socket)
        return true;
    socket = new QUdpSocket;
    connect(socket, &QUdpSocket::readyRead, this, &CommunicationSocket::onReadData);
    connect(socket, &QUdpSocket::connected, this, &CommunicationSocket::onConnected);
    connect(socket, &QUdpSocket::disconnected, this, &CommunicationSocket::onDisconnected);
    connect(socket, &QUdpSocket::stateChanged, this, &CommunicationSocket::onUdpStateChanged);
    connect(socket, &QUdpSocket::errorOccurred, this, &CommunicationSocket::onUdpError);
    return true;
}

void CommunicationSocket::write(const SendType &target, const QByteArray &frame)
{
    qCDebug(lcFrames) << "write:" << frame.toHex(' ') << target.address;
    // A text that is no IPv4 address parses as the null address, and a
    // datagram sent there reaches this host: treat it like a missing address.
    const QHostAddress host(target.address);
    // Only IPv4 passes, so an IPv6 text such as ::1 is rejected here too and nothing is sent.
    if (target.address.isEmpty() || host.protocol() != QAbstractSocket::IPv4Protocol) {
        // The error is reported under lastSender, the sender of the last accepted reply, not under
        // the rejected target; before any reply that address is empty.
        reportError(QStringLiteral("UDPSocket_Communication_Error:target_ip_Addr_is_null!"));
        return;
    }
    if (!socket)
        return;
    // The list only grows until close(), so a device once written to stays accepted; a repeated
    // host is not added twice.
    if (!targets.contains(host))
        targets.append(host);

    const QList<QByteArray> datagrams = UdpSupport::splitFrame(frame);
    // Only the last datagram's result is kept, and that is all the log shows.
    qint64 sent = 0;
    for (const QByteArray &datagram : datagrams)
        sent = socket->writeDatagram(datagram, host, devicePort);
    if (!datagrams.isEmpty())
        qCDebug(lcFrames) << "测试发送的数据" << sent << devicePort << datagrams.last().toHex(' ') << host;
}

void CommunicationSocket::close()
{
    if (!socket)
        return;
    socket->close();
    delete socket;
    socket = nullptr;
    targets.clear();
}

void CommunicationSocket::addMulticast(const QString &group)
{
    if (!socket)
        return;
    const QHostAddress address(group);
    // Joining needs the socket bound on the device port; when binding fails the group is not
    // joined and only a log line tells.
    if (socket->bind(QHostAddress::AnyIPv4, devicePort))
        socket->joinMulticastGroup(address);
    else
        qCDebug(lcComm) << "绑定端口失败";
}

void CommunicationSocket::delMulticast(const QString &group)
{
    if (!socket)
        return;
    if (!socket->leaveMulticastGroup(QHostAddress(group)))
        qCDebug(lcComm) << "退出组播失败";
}

void CommunicationSocket::bindPort(quint16 port)
{
    // Binds to any address, IPv4 or IPv6, unlike the IPv4-only bind of addMulticast.
    if (socket)
        socket->bind(QHostAddress::Any, port);
}

void CommunicationSocket::onReadData()
{
    if (!socket)
        return;
    UdpSupport::readPending(
        socket, "udp接收的数据:",
        [this](const QNetworkDatagram &datagram) {
            // The filter gets the sender together with the remembered targets and the device port;
            // a datagram it refuses is never emitted.
            return UdpSupport::acceptUnicastSender(datagram.senderAddress(), quint16(datagram.senderPort()),
                                                   targets, devicePort);
        },
        [this](const QString &sender, const QByteArray &data) {
            // Remembered so that later errors are reported under this sender.
            lastSender = sender;
            SendType endpoint;
            endpoint.portType = portName;
            endpoint.address = sender;
            emit sigReadyRead(endpoint, data);
        });
}

void CommunicationSocket::onConnected()
{
}

void CommunicationSocket::onDisconnected()
{
}

void CommunicationSocket::onUdpError(QAbstractSocket::SocketError error)
{
    reportError(UdpSupport::errorText(error));
}

void CommunicationSocket::onUdpStateChanged(QAbstractSocket::SocketState state)
{
    const QString sentence = UdpSupport::stateSentence(state);
    // States that the helper gives no sentence for are not forwarded.
    if (!sentence.isEmpty())
        emit sigUDPScoketState(sentence);
}

void CommunicationSocket::reportError(const QString &text)
{
    SendType endpoint;
    endpoint.portType = portName;
    endpoint.address = lastSender;
    emit sigCommunicationError(endpoint, text);
}
