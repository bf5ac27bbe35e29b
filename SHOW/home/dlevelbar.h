#ifndef DLEVELBAR_H
#define DLEVELBAR_H

#include <QColor>
#include <QRect>
#include <QSize>
#include <QVector>

#include "meterwidget.h"

// Geometry of the segmented meter, pure so that it is tested without a screen.
// Blocks are numbered from 1 at the start edge (bottom, or left when
// horizontal); a one-pixel margin stays free on every side.
namespace LevelBarLayout {

// The last block may be finished by a partial block of its colour (extra).
struct Block
{
    QRect rect;
    QRect extra;
};

// N, the number of blocks the scale is divided into: 0 when the widget or
// the block pitch leaves no room, in which case nothing is drawn.
int scaleBlockCount(const QSize &size, int blockSize, int blockSpace, int orientation);

// The blocks as drawn, one more than N where the last one fits without its
// gap; empty when N is 0.
QVector<Block> blocks(const QSize &size, int blockSize, int blockSpace, int orientation);

// L and M: the last blocks of the bottom and the middle zone for N blocks.
struct ZoneEnds
{
    int low = 0;
    int mid = 0;
};
ZoneEnds zoneEnds(const MeterState &state, int scaleBlocks);

// n, the blocks the value reaches on a scale of N; a higher value never
// reaches fewer, so the bottom zone ends at L and the middle zone at M.
int litCount(const MeterState &state, int scaleBlocks);

// How many of the drawn blocks light for n: the last block lights as soon as
// n reaches the one before it.
int shownBlocks(int litCount, int drawnBlocks);

enum class Zone { Bottom, Middle, Top };
Zone zoneOf(int block, const ZoneEnds &ends);

} // namespace LevelBarLayout

// Level meter of the channel strips: a bar of coloured blocks in three zones,
// lit from the start edge up to the value; unlit blocks keep the idle alpha.
class DLevelBar : public MeterWidget
{
    Q_OBJECT

public:
    explicit DLevelBar(QWidget *parent = nullptr);

    // Colours and their alpha; an alpha outside 0..255 keeps the colours'
    // own alpha.
    void setColors(const QColor &top, const QColor &middle, const QColor &bottom, int alpha);

signals:
    // Declared for owners; nothing emits it (no one connects to it).
    void valueChanged(int value);

protected:
    void drawBackground() override;
    void drawValue() override;

private:
    QColor zoneColor(LevelBarLayout::Zone zone) const;
};

#endif // DLEVELBAR_H
