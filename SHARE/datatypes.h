#ifndef DATATYPES_H
#define DATATYPES_H

// The value types that travel between threads as signal arguments. All are
// plain values; their Qt members are implicitly shared, so a queued copy is
// cheap and independent of the sender's value.

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>

// Channel address as the device writes it: module type byte, index byte.
// IN A (0x00, 0), IN B (0x00, 1), OUT 1 (0x01, 0), OUT 2 (0x01, 1).
struct TypeNumCH
{
    quint8 type = 0;
    quint8 index = 0;
};
Q_DECLARE_TYPEINFO(TypeNumCH, Q_MOVABLE_TYPE);

bool operator==(const TypeNumCH &a, const TypeNumCH &b);
inline bool operator!=(const TypeNumCH &a, const TypeNumCH &b) { return !(a == b); }
uint qHash(const TypeNumCH &ch, uint seed = 0);

// Element of a channel-link list; only `ch` carries meaning.
struct StrDevCH
{
    qint16 dev = 0;
    TypeNumCH ch;
};
Q_DECLARE_TYPEINFO(StrDevCH, Q_MOVABLE_TYPE);

bool operator==(const StrDevCH &a, const StrDevCH &b);
inline bool operator!=(const StrDevCH &a, const StrDevCH &b) { return !(a == b); }

// One parameter-change or control message (argument of every sigDataChange).
struct MessageCtl
{
    qint16 CTL = 0;
    TypeNumCH chType;
    qint32 refer = 0;
    TypeNumCH chType_2;
    QList<TypeNumCH> chList;
    QByteArray data;
    qint32 devIndex = 0;
    qint32 extra = 0;
};

bool operator==(const MessageCtl &a, const MessageCtl &b);
inline bool operator!=(const MessageCtl &a, const MessageCtl &b) { return !(a == b); }

// One device endpoint on a transport. Equality and hash look at the port
// kind and the address only: one endpoint, whatever device answers on it.
struct SendType
{
    QString portType;
    QString address;
    QByteArray devId;
    QString name;
    QList<QByteArray> ackIds;
    qint32 devIndex = 0;
    qint32 state = 0;
};

bool operator==(const SendType &a, const SendType &b);
inline bool operator!=(const SendType &a, const SendType &b) { return !(a == b); }
uint qHash(const SendType &type, uint seed = 0);

// The port-kind tags of SendType::portType, which also name the transports.
namespace PortKind {
inline const QString Serial = QStringLiteral("SERIAL_PORT");
inline const QString UdpSocket = QStringLiteral("UDPSOCKET_PORT");
inline const QString UdpBroadcast = QStringLiteral("UDPBROADSOCKET_PORT");
inline const QString Usb = QStringLiteral("USB_PORT");
inline const QString UsbUpdate = QStringLiteral("USB_UPDATE");
} // namespace PortKind

// One framed request; the frame builder fills frame and check.
struct SendPack
{
    QByteArray frame;
    QByteArray check;
    QList<SendType> targets;
    bool needAck = false;
};

bool operator==(const SendPack &a, const SendPack &b);
inline bool operator!=(const SendPack &a, const SendPack &b) { return !(a == b); }

// A queued request of the send queue.
struct SendMesStr
{
    SendType type;
    QByteArray frame;
    QByteArray check;
    QList<SendType> targets;
    bool needAck = false;
    qint32 timeoutMs = 0;
    // Set by the communication manager on a request it gives up; not part of
    // the request's identity (operator== leaves them out). lineClosed: every
    // transmission found the serial line closed, so the request reached no
    // device. deviceAnswered: a frame from the device it addresses arrived
    // while it waited.
    bool lineClosed = false;
    bool deviceAnswered = false;
};

bool operator==(const SendMesStr &a, const SendMesStr &b);
inline bool operator!=(const SendMesStr &a, const SendMesStr &b) { return !(a == b); }

// Record kept in every rack-tree item.
struct STR_TREE_VIEW_INFO
{
    qint32 ID = 0;
    qint32 devIndex = 0;
    QString title;
    qint32 state = 0;
    QString name;
    QString address;
    QColor color;
    QString icon;
};

bool operator==(const STR_TREE_VIEW_INFO &a, const STR_TREE_VIEW_INFO &b);
inline bool operator!=(const STR_TREE_VIEW_INFO &a, const STR_TREE_VIEW_INFO &b) { return !(a == b); }

Q_DECLARE_METATYPE(TypeNumCH)
Q_DECLARE_METATYPE(StrDevCH)
Q_DECLARE_METATYPE(MessageCtl)
Q_DECLARE_METATYPE(SendType)
Q_DECLARE_METATYPE(SendPack)
Q_DECLARE_METATYPE(SendMesStr)
Q_DECLARE_METATYPE(STR_TREE_VIEW_INFO)

// Registers the message types by name for queued connections, in this
// order: "StrDevCH&", "StrDevCH", "MessageCtl", "TypeNumCH", "SendType",
// "SendPack", "SendMesStr". The program entry calls it right after creating
// the application object; calling it again is harmless.
void registerMessageTypes();

#endif // DATATYPES_H
