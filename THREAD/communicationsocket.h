#ifndef COMMUNICATIONSOCKET_H
#define COMMUNICATIONSOCKET_H

#include "rncommunicationbase.h"
#include "udpsupport.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QList>

class QUdpSocket;

// UDP unicast transport: sends each frame to one device's IPv4 address on the
// device port, cut into datagrams of at most 1000 bytes, and reports every
// datagram that comes back from a device it has written to. Lives in the
// communication thread.
class CommunicationSocket : public RNCommunicationBase
{
    Q_OBJECT

public:
    explicit CommunicationSocket(const QString &portName, QObject *parent = nullptr);
    ~CommunicationSocket() override;

    // Creates the socket unless there is one; always true.
    bool init();
    // Sends frame to target.address on the device port.
    void write(const SendType &target, const QByteArray &frame);
    void close() override;

    void addMulticast(const QString &group);
    void delMulticast(const QString &group);
    void bindPort(quint16 port);

    // Tests talk to a fake device on a port of their own.
    void setDevicePort(quint16 port) { devicePort = port; }

signals:
    void sigUDPScoketState(QString sta);

protected slots:
    void onReadData();
    void onConnected();
    void onDisconnected();
    void onUdpError(QAbstractSocket::SocketError error);
    void onUdpStateChanged(QAbstractSocket::SocketState state);

private:
    void reportError(const QString &text);

    QUdpSocket *socket = nullptr;
    QString lastSender;
    // Addresses written to since init: only their replies are accepted.
    QList<QHostAddress> targets;
    quint16 devicePort = UdpSupport::DevicePort;
};

#endif // COMMUNICATIONSOCKET_H
