#ifndef FRAMEFEED_H
#define FRAMEFEED_H

// Hands received bytes to the frame cutter (AllData::cutFrame) in pieces of
// a few hundred bytes and cuts after each piece until nothing more can be
// cut, as if the transport had delivered them so. Each cut searches and
// shifts the whole buffer, so a large read cut in one buffer costs time that
// grows with the square of its size; in pieces the cost per byte stays flat.
// A buffer that already holds more than a piece (a long frame still arriving)
// takes pieces as large as itself, so it is not searched again every few
// hundred bytes. The cuts are the ones of the bytes arriving in such reads:
// a reply far behind a device frame in the same read is cut after it.

#include <QByteArray>
#include <QtGlobal>

namespace FrameFeed {

constexpr int PieceSize = 256;

// Appends `size` bytes at `data` to `buffer` piece by piece; after each piece
// calls cutOnce() (one cut of `buffer`) until it returns false. Empty data
// still gets one round of cuts.
template<typename CutOnce>
void feed(QByteArray &buffer, const char *data, int size, CutOnce &&cutOnce)
{
    int pos = 0;
    do {
        const int piece = qMin(size - pos, qMax(PieceSize, buffer.size()));
        buffer.append(data + pos, piece);
        pos += piece;
        while (cutOnce()) {
        }
    } while (pos < size);
}

} // namespace FrameFeed

#endif // FRAMEFEED_H
