#ifndef FRAMELAYOUT_H
#define FRAMELAYOUT_H

// What the frame format fixes. A request or device frame: AD 21 56, sequence,
// 16-bit big-endian length (payload + 1), payload, 8-bit sum of the payload.
// A reply: the same with FD 32 E2. A payload starts with the 12-byte address
// (a device id, or a link number and eleven FF) and the command byte.

#include <QByteArray>

namespace Frame {

constexpr char RequestHead[3] = {'\xAD', '\x21', '\x56'};
constexpr char ReplyHead[3] = {'\xFD', '\x32', '\xE2'};
constexpr int HeadSize = 3;
constexpr int SequenceAt = 3;
constexpr int LengthAt = 4;
constexpr int HeaderSize = 6;              // head, sequence, length
constexpr int IdSize = 12;                 // a device id, also the address
constexpr int AddressAt = HeaderSize;      // frame positions 6..17
constexpr int CommandAt = AddressAt + IdSize;
constexpr int DataAt = CommandAt + 1;
constexpr int MaxPayload = 0xFFFE;         // the length field holds payload + 1

inline QByteArray requestHead() { return QByteArray(RequestHead, HeadSize); }
inline QByteArray replyHead() { return QByteArray(ReplyHead, HeadSize); }

// First position of `head` at or after `from`; -1 for none.
int findHead(const QByteArray &buffer, const char (&head)[HeadSize], int from = 0);
// First position of either head at or after `from`; -1 for none.
int firstHead(const QByteArray &buffer, int from = 0);

// The address of a framed request (empty when the frame is shorter).
inline QByteArray address(const QByteArray &frame) { return frame.mid(AddressAt, IdSize); }
// Command byte and data of a framed request: everything between the address
// and the sum.
inline QByteArray commandAndData(const QByteArray &frame)
{
    return frame.size() > DataAt ? frame.mid(CommandAt, frame.size() - CommandAt - 1) : QByteArray();
}

} // namespace Frame

#endif // FRAMELAYOUT_H
