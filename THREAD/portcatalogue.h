#ifndef PORTCATALOGUE_H
#define PORTCATALOGUE_H

#include <QList>
#include <QString>

// The one place that enumerates serial ports. Detection looks for adapters by
// the description the Windows driver gives them ("USB Serial Port", "CH340");
// Linux describes the same adapters differently and does not list
// pseudo-terminals at all, so this layer gives known USB-serial bridges their
// Windows description and adds the ports named in VELORANE_SERIAL_PORTS.
namespace PortCatalogue {

struct Port
{
    QString portName;       // what QSerialPort::setPortName() accepts
    QString description;
};

// Every port the system lists, in its order, then every port of
// VELORANE_SERIAL_PORTS that the system does not list.
QList<Port> availablePorts();

// The description a port gets: "USB-SERIAL CH340" for CH34x bridges,
// "USB Serial Port" for other known USB-serial bridges, else the system's own.
QString describe(const QString &systemDescription, bool hasIds, quint16 vendorId, quint16 productId);

// Port paths of a VELORANE_SERIAL_PORTS value: separated by ':' or ',',
// blanks trimmed, empty entries and repeats dropped.
QStringList extraPortNames(const QString &value);

} // namespace PortCatalogue

#endif // PORTCATALOGUE_H
