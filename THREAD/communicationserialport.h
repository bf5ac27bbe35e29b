#ifndef COMMUNICATIONSERIALPORT_H
#define COMMUNICATIONSERIALPORT_H

#include <QSerialPort>

#include "rncommunicationbase.h"

// The serial transport: one port, reported as { portName, portAddress }. The
// communication manager writes frames straight into port().
class CommunicationSerialPort : public RNCommunicationBase
{
    Q_OBJECT

public:
    explicit CommunicationSerialPort(const QString &portName, QObject *parent = nullptr);
    ~CommunicationSerialPort() override;

    // Opens (or re-opens) the named port and sets the line: the given baud
    // rate, 8 data bits, no parity, 1 stop bit, no flow control.
    bool init(const QString &name, int baudRate);
    void close() override;

    QSerialPort *port() const { return serial; }
    QString address() const { return portAddress; }

signals:
    // The open port vanished (adapter pulled, line hung up); the port has
    // been closed. Emitted once per loss.
    void sigPortLost(SendType type);

protected slots:
    void readData();
    void SerialError(QSerialPort::SerialPortError error);

private:
    SendType endpoint() const;

    QSerialPort *serial = nullptr;
    QString portAddress;
};

#endif // COMMUNICATIONSERIALPORT_H
