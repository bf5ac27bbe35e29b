#ifndef UPLOADPROTOCOL_H
#define UPLOADPROTOCOL_H

#include <QByteArray>
#include <QString>

// The boot loader's byte protocol, apart from any port: the two start
// commands, the numbered frames, the check byte of an acknowledgement, and
// the image file. Sums are modulo 256.
namespace UploadProtocol {

constexpr int IdSize = 12;
constexpr int MaxBlock = 128;                     // image bytes per frame
constexpr int StartReplySize = 4;                 // 99 55 7F r
constexpr int AcknowledgementSize = 5;            // 01 01 s a c
constexpr qint64 MaxImageSize = 16 * 1024 * 1024; // read whole into memory

// Replies begin so; anything else cannot be a reply of its phase.
QByteArray startReplyHead();        // 99 55 7F
QByteArray acknowledgementHead();   // 01 01

// 99 55 38 00 L, [id], 7F 01 7F (start) or 7F FF 01 (second), sum of the
// bytes after L. An empty id gives the 9-byte form without id; another id is
// cut or padded with zero bytes to 12.
QByteArray startCommand(const QByteArray &id);
QByteArray secondCommand(const QByteArray &id);

// 01 01 s n, the n block bytes (1..128), and the byte that makes the sum of
// the whole frame 0.
QByteArray dataFrame(int sequence, const QByteArray &block);
// 01 01 s 00 e: the last frame of every upload.
QByteArray endFrame(int sequence, quint8 endByte);

// The check byte c that an acknowledgement 01 01 s a c must carry: 256 - t
// with t = s + a + 2, or 255 once t passes 256.
quint8 acknowledgementCheck(int sequence, quint8 a);

// One reply of the loader, cut off the received bytes by takeReply().
struct Reply
{
    enum Kind {
        None,             // no whole reply yet
        SecondStep,       // 99 55 7F 01: send the second command
        Ready,            // 99 55 7F FF: the loader takes frames
        OtherStart,       // 99 55 7F with another fourth byte
        Acknowledgement,  // 01 01 s a c of the frame in flight
        Duplicate,        // ... of the frame before it, once more
        OtherFrame,       // ... of any other frame
    };
    Kind kind = None;
    int sequence = 0;   // s of an acknowledgement
    quint8 check = 0;   // c of an acknowledgement
};

// Takes the next whole reply off the front of `pending` for the phase that
// `sequence` marks: 0 the start exchange (99 55 7F r), else the data phase
// with that frame in flight and `previous` the frame acknowledged before it
// (-1 for none). Bytes that cannot begin a reply of the phase are dropped up
// to the next possible beginning; so is the first byte of 01 01 s a c whose
// c is not acknowledgementCheck(s, a), which makes it no acknowledgement. A
// beginning that is not whole yet stays in `pending` (Reply::None).
Reply takeReply(QByteArray &pending, int sequence, int previous);

// Percentage of an image of `total` bytes that is acknowledged while
// `remaining` bytes are still pending; an empty image counts as done.
int progressPercent(qint64 total, qint64 remaining);

// Whether the file can be uploaded: a readable file of at most MaxImageSize
// bytes, and not empty unless `emptyAllowed` (an image that only restarts
// the device may be empty).
bool imageUsable(const QString &path, bool emptyAllowed);
// Reads the whole image; false (and `image` empty) where imageUsable() is
// false or the file yields fewer bytes than its size.
bool readImage(const QString &path, bool emptyAllowed, QByteArray &image);

} // namespace UploadProtocol

#endif // UPLOADPROTOCOL_H
