#ifndef UDPSUPPORT_H
#define UDPSUPPORT_H

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QNetworkAddressEntry>
#include <QString>

#include <functional>

class QNetworkDatagram;
class QUdpSocket;

// Helpers shared by the two UDP transports, kept free of sockets so they can be
// tested on their own.
namespace UdpSupport {

// The devices listen and answer on this port.
constexpr quint16 DevicePort = 8080;
// The devices take at most this many bytes per datagram.
constexpr int MaxDatagramSize = 1000;

// Cuts a frame into datagrams of at most maxSize bytes, in order; an empty
// frame gives none.
QList<QByteArray> splitFrame(const QByteArray &frame, int maxSize = MaxDatagramSize);

// The sentence reported for a socket state; empty for values outside 0..6.
QString stateSentence(QAbstractSocket::SocketState state);

// "UDPSocket_Communication_Error_CODE:" and the error code in decimal.
QString errorText(QAbstractSocket::SocketError error);

// Dotted IPv4 text of a sender: an IPv4-mapped IPv6 address gives its IPv4
// form, any other IPv6 address "0.0.0.0".
QString senderText(const QHostAddress &address);

// The address as plain IPv4 (IPv4-mapped IPv6 converted); a null address when
// it has no IPv4 form.
QHostAddress toIPv4(const QHostAddress &address);

// Unicast: a datagram counts only when it comes from the device port of an
// address the transport has sent to.
bool acceptUnicastSender(const QHostAddress &sender, quint16 senderPort,
                         const QList<QHostAddress> &targets, quint16 devicePort = DevicePort);

// One network interface as the broadcast transport sees it.
struct InterfaceEntries
{
    QString humanReadableName;
    QString hardwareAddress;
    QString name;
    QList<QNetworkAddressEntry> entries;
};

// Supplies the machine's interfaces; tests install one with loopback entries.
using InterfaceProvider = std::function<QList<InterfaceEntries>()>;

// Every interface of the machine, whatever its flags.
QList<InterfaceEntries> systemInterfaces();

// An entry is broadcast to when it has a broadcast address, is IPv4 and is
// not 127.0.0.1.
bool isBroadcastEntry(const QNetworkAddressEntry &entry);

// Broadcast: a datagram counts only when it comes from the device port of an
// address inside the subnet of an entry the transport has sent to.
bool acceptBroadcastSender(const QHostAddress &sender, quint16 senderPort,
                           const QList<QNetworkAddressEntry> &sentEntries,
                           quint16 devicePort = DevicePort);

// Reads every pending datagram of socket, each whole with its sender. Those
// accept() approves go to report() one by one with the sender's dotted text;
// the others are dropped with a log line. logText opens the debug line of
// every datagram read.
void readPending(QUdpSocket *socket, const char *logText,
                 const std::function<bool(const QNetworkDatagram &)> &accept,
                 const std::function<void(const QString &sender, const QByteArray &data)> &report);

} // namespace UdpSupport

#endif // UDPSUPPORT_H
