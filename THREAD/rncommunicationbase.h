#ifndef RNCOMMUNICATIONBASE_H
#define RNCOMMUNICATIONBASE_H

#include <QByteArray>
#include <QObject>
#include <QString>

#include "datatypes.h"

// A transport owns one physical link to the devices and reports what arrives
// on it, tagged with the endpoint it came from. It neither frames nor buffers:
// the communication manager cuts frames from the chunks it reports.
class RNCommunicationBase : public QObject
{
    Q_OBJECT

public:
    // portName is the port-kind tag ("SERIAL_PORT", "UDPSOCKET_PORT",
    // "UDPBROADSOCKET_PORT", "USB_PORT"), copied into every report's portType.
    explicit RNCommunicationBase(const QString &portName, QObject *parent = nullptr)
        : QObject(parent), portName(portName)
    {
    }

    // Closes and releases the underlying device; afterwards the transport
    // reports nothing until it is initialised again.
    virtual void close() = 0;

signals:
    void sigReadyRead(SendType type, QByteArray data);
    void sigCommunicationError(SendType type, QString error);
    void sigInitError(SendType type, QString error);   // no transport emits it yet

protected:
    const QString portName;
};

#endif // RNCOMMUNICATIONBASE_H
