#ifndef COMMUNICATIONUDPBROADCAST_H
#define COMMUNICATIONUDPBROADCAST_H

#include "rncommunicationbase.h"
#include "udpsupport.h"

#include <QAbstractSocket>
#include <QList>
#include <QNetworkAddressEntry>

class QUdpSocket;

// UDP broadcast transport: sends each whole frame to the broadcast address of
// every IPv4 address entry of the machine (but 127.0.0.1) on the device port,
// and reports every datagram that comes back from a device in one of those
// subnets. Lives in the communication thread.
class CommunicationUdpBroadcast : public RNCommunicationBase
{
    Q_OBJECT

public:
    explicit CommunicationUdpBroadcast(const QString &portName, QObject *parent = nullptr);
    ~CommunicationUdpBroadcast() override;

    // Creates the socket unless there is one; always true.
    bool init();
    void write(const QByteArray &frame);
    void close() override;
    void bindPort(quint16 port);

    // Tests put loopback entries and a port of their own in place of the
    // machine's interfaces and the device port.
    void setInterfaceProvider(UdpSupport::InterfaceProvider provider);
    void setDevicePort(quint16 port) { devicePort = port; }

signals:
    void sigUDPScoketState(QString sta);

protected slots:
    void ReadData();
    void UdpError(QAbstractSocket::SocketError error);
    void UdpStateChanged(QAbstractSocket::SocketState state);

private:
    void reportError(const QString &text);

    QUdpSocket *socket = nullptr;
    QString lastSender;
    UdpSupport::InterfaceProvider interfaces;
    // Entries broadcast to since init: replies are accepted from their subnets.
    QList<QNetworkAddressEntry> sentEntries;
    quint16 devicePort = UdpSupport::DevicePort;
};

#endif // COMMUNICATIONUDPBROADCAST_H
