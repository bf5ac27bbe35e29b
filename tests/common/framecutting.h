#ifndef FRAMECUTTING_H
#define FRAMECUTTING_H

// Drives AllData::cutFrame the way the communication manager does: clear
// the outputs, call again while it returns true. Shared by the frame codec
// test, the fuzz target and the benchmark.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "alldata.h"
#include "framefeed.h"

namespace FrameCutting {

struct Cut
{
    QByteArray check;
    QByteArray payload;
    QByteArray reply;

    bool isEmpty() const { return check.isEmpty() && payload.isEmpty() && reply.isEmpty(); }
    QString toString() const
    {
        return QString::fromLatin1(check.toHex() + '|' + payload.toHex() + '|' + reply.toHex());
    }
};

// Calls the cutter on `buffer` until it returns false; at most one call per
// byte plus one, so a cutter that claims progress without making any ends.
inline QList<Cut> cutAll(QByteArray &buffer, QList<Cut> out = {})
{
    Cut cut;
    for (int guard = buffer.size() + 1; guard > 0; --guard) {
        cut.check.clear();
        cut.payload.clear();
        cut.reply.clear();
        if (!AllData::cutFrame(buffer, cut.check, cut.payload, cut.reply))
            break;
        out.append(cut);
    }
    return out;
}

// Feeds `stream` in pieces of `chunk` bytes, cutting after each piece;
// `rest` is the buffer left at the end.
inline QList<Cut> cutInChunks(const QByteArray &stream, int chunk, QByteArray &rest)
{
    QList<Cut> out;
    rest.clear();
    for (int pos = 0; pos < stream.size(); pos += chunk) {
        rest.append(stream.constData() + pos, qMin(chunk, stream.size() - pos));
        out = cutAll(rest, std::move(out));
    }
    return out;
}

// Feeds `stream` as the communication manager does with reads of `readSize`
// bytes: each read is handed to the cutter in pieces (framefeed.h).
inline QList<Cut> cutReadsInPieces(const QByteArray &stream, int readSize, QByteArray &rest)
{
    QList<Cut> out;
    rest.clear();
    Cut cut;
    auto cutOnce = [&] {
        cut.check.clear();
        cut.payload.clear();
        cut.reply.clear();
        if (!AllData::cutFrame(rest, cut.check, cut.payload, cut.reply))
            return false;
        out.append(cut);
        return true;
    };
    for (int pos = 0; pos < stream.size(); pos += readSize)
        FrameFeed::feed(rest, stream.constData() + pos, qMin(readSize, stream.size() - pos), cutOnce);
    return out;
}

// Replies and device frames, each in the order they were cut; cuts that
// yielded nothing are left out. A reply is always cut before a device frame
// in the same buffer, so only the order within each kind is comparable.
struct Sorted
{
    QList<QPair<QByteArray, QByteArray>> replies;  // check, payload
    QList<QPair<QByteArray, QByteArray>> frames;   // payload, acknowledgement
};

inline Sorted sorted(const QList<Cut> &cuts)
{
    Sorted s;
    for (const Cut &cut : cuts) {
        if (!cut.check.isEmpty())
            s.replies.append({cut.check, cut.payload});
        else if (!cut.isEmpty())
            s.frames.append({cut.payload, cut.reply});
    }
    return s;
}

} // namespace FrameCutting

#endif // FRAMECUTTING_H
