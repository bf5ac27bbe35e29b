/*
 * Builds the list of serial ports. Each port the system reports gets a description chosen by
 * describe: first by known bridge vendor and product ids, then by keywords in the system's own
 * text. Ports named in VELORANE_SERIAL_PORTS and not already listed are appended after them.
 * extraPortNames parses that variable's value.
 */
#include "portcatalogue.h"

#include <QSerialPortInfo>
#include <QRegularExpression>
#include <QStringList>

namespace PortCatalogue {

namespace {

const char *const kUsbSerialPort = "USB Serial Port";
const char *const kCh340 = "USB-SERIAL CH340";

// ch34x chooses the CH340 description; every other listed bridge gets the generic USB serial one.
struct Bridge
{
    quint16 vendorId;
    quint16 productId;
    bool ch34x;
};

// Vendor/product ids of common USB-serial bridge chips.
const Bridge kBridges[] = {
    {0x1a86, 0x7523, true},  // CH340
    {0x1a86, 0x5523, true},  // CH341
    {0x1a86, 0x7522, true},  // CH340K
    {0x1a86, 0x55d4, true},  // CH9102
    {0x0403, 0x6001, false}, // FTDI FT232R
    {0x0403, 0x6010, false}, // FTDI FT2232
    {0x0403, 0x6011, false}, // FTDI FT4232
    {0x0403, 0x6014, false}, // FTDI FT232H
    {0x0403, 0x6015, false}, // FTDI FT-X
    {0x10c4, 0xea60, false}, // Silicon Labs CP210x
    {0x067b, 0x2303, false}, // Prolific PL2303
};

} // namespace

QString describe(const QString &systemDescription, bool hasIds, quint16 vendorId, quint16 productId)
{
    if (hasIds) {
        // A matching id pair takes precedence over whatever the system description says.
        for (const Bridge &bridge : kBridges) {
            if (bridge.vendorId == vendorId && bridge.productId == productId)
                return QString::fromLatin1(bridge.ch34x ? kCh340 : kUsbSerialPort);
        }
    }
    // Linux drivers describe bridges e.g. as "USB2.0-Serial", "FT232R USB UART"
    // or "CP2102 USB to UART Bridge Controller".
    const QString lower = systemDescription.toLower();
    // Checked before the generic test, so "CH340 USB Serial" becomes the CH340 description, while
    // "USB2.0-Serial" falls through to the generic one.
    if (lower.contains(QLatin1String("ch34")))
        return QString::fromLatin1(kCh340);
    if (lower.contains(QLatin1String("usb"))
        && (lower.contains(QLatin1String("serial")) || lower.contains(QLatin1String("uart"))))
        return QString::fromLatin1(kUsbSerialPort);
    // Unrecognised adapters keep the system's text unchanged, even when it is empty.
    return systemDescription;
}

QStringList extraPortNames(const QString &value)
{
    QStringList names;
    // SkipEmptyParts drops ",,"; a blank-only part survives the split and is dropped after
    // trimming. For example, " /dev/pts/3 : /dev/pts/3,/dev/ttyS9" gives /dev/pts/3 and
    // /dev/ttyS9.
    const QStringList parts = value.split(QRegularExpression(QStringLiteral("[:,]")), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString name = part.trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

QList<Port> availablePorts()
{
    QList<Port> ports;
    QStringList known;
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos) {
        const bool hasIds = info.hasVendorIdentifier() && info.hasProductIdentifier();
        ports.append({info.portName(),
                      describe(info.description(), hasIds, info.vendorIdentifier(), info.productIdentifier())});
        // Both the short name and the full system location are recorded, so an extra entry written
        // either way matches a listed port and is not added a second time.
        known << info.portName() << info.systemLocation();
    }
    const QStringList extra = extraPortNames(QString::fromLocal8Bit(qgetenv("VELORANE_SERIAL_PORTS")));
    for (const QString &name : extra) {
        if (!known.contains(name))
            ports.append({name, QString::fromLatin1(kUsbSerialPort)});
    }
    return ports;
}

} // namespace PortCatalogue
