/*
 * Socket-free helpers for the UDP transports. They split frames into datagrams, turn socket states
 * and error codes into report text, normalise addresses to plain IPv4, list interfaces, and decide
 * which received datagrams to keep. readPending drives the receive path: it reads every pending
 * datagram, applies an accept function (typically built from acceptUnicastSender or
 * acceptBroadcastSender), and reports the ones that pass.
 */
#include "udpsupport.h"

#include "logging.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>

namespace UdpSupport {

// A 2300-byte frame with maxSize 1000 yields 1000, 1000 and 300 bytes. A non-positive maxSize
// returns nothing, because offset += 0 would never end the loop.
QList<QByteArray> splitFrame(const QByteArray &frame, int maxSize)
{
    QList<QByteArray> datagrams;
    if (maxSize <= 0)
        return datagrams;
    for (int offset = 0; offset < frame.size(); offset += maxSize)
        datagrams.append(frame.mid(offset, maxSize));
    return datagrams;
}

QString stateSentence(QAbstractSocket::SocketState state)
{
    // There is no default case, so any value outside the enum falls through to the empty string.
    switch (state) {
    case QAbstractSocket::UnconnectedState:
        return QStringLiteral("The UDP socket is not connected");
    case QAbstractSocket::HostLookupState:
        return QStringLiteral("The UDP socket is performing a host name lookup");
    case QAbstractSocket::ConnectingState:
        return QStringLiteral("The UDP socket has started establishing a connection.");
    case QAbstractSocket::ConnectedState:
        return QStringLiteral("A connection is established");
    case QAbstractSocket::BoundState:
        return QStringLiteral("The socket is bound to an address and port");
    case QAbstractSocket::ListeningState:
        return QStringLiteral("For internal use only");
    case QAbstractSocket::ClosingState:
        return QStringLiteral("The socket is about to close (data may still be waiting to be written)");
    }
    return QString();
}

QString errorText(QAbstractSocket::SocketError error)
{
    return QStringLiteral("UDPSocket_Communication_Error_CODE:%1").arg(int(error));
}

QHostAddress toIPv4(const QHostAddress &address)
{
    bool ok = false;
    const quint32 ip4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(ip4) : QHostAddress();
}

QString senderText(const QHostAddress &address)
{
    const QHostAddress ip4 = toIPv4(address);
    return ip4.isNull() ? QStringLiteral("0.0.0.0") : ip4.toString();
}

bool acceptUnicastSender(const QHostAddress &sender, quint16 senderPort,
                         const QList<QHostAddress> &targets, quint16 devicePort)
{
    // The port test comes first; a reply from any other port is refused whatever the address.
    if (senderPort != devicePort)
        return false;
    const QHostAddress ip4 = toIPv4(sender);
    if (ip4.isNull())
        return false;
    for (const QHostAddress &target : targets) {
        // Targets are normalised as well, so a target stored in mapped form still matches.
        if (toIPv4(target) == ip4)
            return true;
    }
    return false;
}

QList<InterfaceEntries> systemInterfaces()
{
    QList<InterfaceEntries> result;
    // Down and loopback interfaces are included too; isBroadcastEntry does the filtering per
    // entry.
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &netInterface : interfaces) {
        InterfaceEntries item;
        item.humanReadableName = netInterface.humanReadableName();
        item.hardwareAddress = netInterface.hardwareAddress();
        item.name = netInterface.name();
        item.entries = netInterface.addressEntries();
        result.append(item);
    }
    return result;
}

bool isBroadcastEntry(const QNetworkAddressEntry &entry)
{
    if (entry.broadcast().isNull())
        return false;
    if (entry.ip() == QHostAddress(QHostAddress::LocalHost))
        return false;
    return entry.ip().protocol() == QAbstractSocket::IPv4Protocol;
}

bool acceptBroadcastSender(const QHostAddress &sender, quint16 senderPort,
                           const QList<QNetworkAddressEntry> &sentEntries, quint16 devicePort)
{
    if (senderPort != devicePort)
        return false;
    const QHostAddress ip4 = toIPv4(sender);
    if (ip4.isNull())
        return false;
    for (const QNetworkAddressEntry &entry : sentEntries) {
        if (entry.prefixLength() >= 0 && ip4.isInSubnet(toIPv4(entry.ip()), entry.prefixLength()))
            return true;
    }
    return false;
}

void readPending(QUdpSocket *socket, const char *logText,
                 const std::function<bool(const QNetworkDatagram &)> &accept,
                 const std::function<void(const QString &sender, const QByteArray &data)> &report)
{
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket->receiveDatagram();
        // An invalid datagram ends the loop, so a socket that claims pending data but cannot
        // deliver it does not spin.
        if (!datagram.isValid())
            break;
        // The sender text is computed before the accept test so the drop log can name the sender.
        const QString sender = senderText(datagram.senderAddress());
        qCDebug(lcFrames) << logText << datagram.data().toHex(' ') << sender;
        if (!accept(datagram)) {
            qCInfo(lcComm) << "dropped a datagram from" << sender << "port" << datagram.senderPort()
                           << "(not a device this transport wrote to)";
            continue;
        }
        // Each accepted datagram is reported whole; joining pieces into frames happens later,
        // after the report.
        report(sender, datagram.data());
    }
}

} // namespace UdpSupport
