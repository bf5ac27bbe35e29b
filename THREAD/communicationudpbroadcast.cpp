/*
 * Sends each frame to the broadcast address of every usable network interface entry and passes on
 * the replies. init() creates the socket and wires its signals. write() asks the interface
 * provider for the current list, writes to each entry that isBroadcastEntry accepts and remembers
 * those entries. ReadData() emits only the datagrams the broadcast filter accepts against those
 * entries and the device port, tagged with this port kind and the sender's address. close() drops
 * the socket and the remembered entries.
 */
#include "communicationudpbroadcast.h"

#include "logging.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

CommunicationUdpBroadcast::CommunicationUdpBroadcast(const QString &portName, QObject *parent)
    : RNCommunicationBase(portName, parent), interfaces(UdpSupport::systemInterfaces)
{
}

CommunicationUdpBroadcast::~CommunicationUdpBroadcast()
{
    // The socket has no parent; do not leak it when the owner forgot close().
    close();
}

bool CommunicationUdpBroadcast::init()
{
    if (socket)
        return true;
    socket = new QUdpSocket;
    connect(socket, &QUdpSocket::readyRead, this, &CommunicationUdpBroadcast::ReadData);
    connect(socket, &QUdpSocket::stateChanged, this, &CommunicationUdpBroadcast::UdpStateChanged);
    connect(socket, &QUdpSocket::errorOccurred, this, &CommunicationUdpBroadcast::UdpError);
    return true;
}

void CommunicationUdpBroadcast::write(const QByteArray &frame)
{
    qCDebug(lcFrames) << "write:" << frame.toHex(' ');
    if (!socket)
        return;
    // Read afresh every time: interfaces come and go while the program runs.
    const QList<UdpSupport::InterfaceEntries> list = interfaces ? interfaces() : QList<UdpSupport::InterfaceEntries>();
    for (const UdpSupport::InterfaceEntries &netInterface : list) {
        qCDebug(lcComm) << "humanReadableName:" << netInterface.humanReadableName;
        qCDebug(lcComm) << "hardwareAddress:" << netInterface.hardwareAddress;
        qCDebug(lcComm) << "name:" << netInterface.name;
        for (const QNetworkAddressEntry &entry : netInterface.entries) {
            qCDebug(lcComm) << "ip:" << entry.ip() << entry.broadcast();
            qCDebug(lcComm) << "netmask:" << entry.netmask();
            if (!UdpSupport::isBroadcastEntry(entry))
                continue;
            // Unlike the unicast transport, the frame is not split: it is written whole, once per
            // accepted entry.
            const qint64 sent = socket->writeDatagram(frame, entry.broadcast(), devicePort);
            qCDebug(lcFrames) << "测试发送的数据" << sent << devicePort << frame.toHex(' ');
            // Only entries actually written to are remembered, so replies from networks the frame
            // never reached are refused.
            if (!sentEntries.contains(entry))
                sentEntries.append(entry);
        }
    }
}

void CommunicationUdpBroadcast::close()
{
    if (!socket)
        return;
    socket->close();
    delete socket;
    socket = nullptr;
    // After a reopen no reply passes until write() has run again.
    sentEntries.clear();
}

void CommunicationUdpBroadcast::bindPort(quint16 port)
{
    if (socket)
        socket->bind(QHostAddress::AnyIPv4, port);
}

void CommunicationUdpBroadcast::setInterfaceProvider(UdpSupport::InterfaceProvider provider)
{
    interfaces = std::move(provider);
}

void CommunicationUdpBroadcast::ReadData()
{
    if (!socket)
        return;
    UdpSupport::readPending(
        socket, "广播接收的数据:",
        [this](const QNetworkDatagram &datagram) {
            // The filter gets the sender together with the remembered entries and the device port;
            // a datagram it refuses is never emitted.
            return UdpSupport::acceptBroadcastSender(datagram.senderAddress(), quint16(datagram.senderPort()),
                                                 sentEntries, devicePort);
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

void CommunicationUdpBroadcast::UdpError(QAbstractSocket::SocketError error)
{
    reportError(UdpSupport::errorText(error));
}

void CommunicationUdpBroadcast::UdpStateChanged(QAbstractSocket::SocketState state)
{
    const QString sentence = UdpSupport::stateSentence(state);
    // States that the helper gives no sentence for are not forwarded.
    if (!sentence.isEmpty())
        emit sigUDPScoketState(sentence);
}

void CommunicationUdpBroadcast::reportError(const QString &text)
{
    SendType endpoint;
    endpoint.portType = portName;
    endpoint.address = lastSender;
    emit sigCommunicationError(endpoint, text);
}
