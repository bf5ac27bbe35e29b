#ifndef DLEVELBAR_H
#define DLEVELBAR_H

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QVector>
#include <QWidget>

// Value, range and colour zones of a meter, with the rules that the level
// meter and the bar indicators share. Zones and the value count from 0, not
// from the minimum.
struct MeterState
{
    int value = 0;
    int maximum = 100;
    int minimum = 0;
    int zoneHigh = 0;
    int zoneMid = 0;
    int zoneLow = 0;

    // Each returns whether anything changed: a range that would be empty or
    // inverted is ignored, and so is the value already stored (compared
    // before it is limited to the range).
    bool setRange(int newMinimum, int newMaximum);
    bool setMinimum(int newMinimum);
    bool setMaximum(int newMaximum);
    bool setValue(int newValue);

    // The bottom zone is low; mid and whatever is left go to the zones above.
    // A low of 0 or above the maximum keeps the bottom zone, and the rest is
    // then counted from the kept one (never below 0).
    void setZones(int low, int mid, int high);
};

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
// lit from the start edge up to the value. It draws into cached pixmaps when
// the size, the range or the value changes; the colour, zone, block and alpha
// setters only store their setting, which shows at the next of those.
class DLevelBar : public QWidget
{
    Q_OBJECT

public:
    explicit DLevelBar(QWidget *parent = nullptr);

    void setZones(int low, int mid, int high);
    // Colours and their alpha; an alpha outside 0..255 keeps the colours'
    // own alpha.
    void setColors(const QColor &top, const QColor &middle, const QColor &bottom, int alpha);
    void setBlockSize(int size);
    void setBlockSpace(int space);
    void setIdleAlpha(int alpha);
    // Qt::Vertical (2) fills bottom-up, anything else left to right.
    void setOrientation(int orientation);

public slots:
    void setRange(int minimum, int maximum);
    void setMinimum(int minimum);
    void setMaximum(int maximum);
    void setValue(int value);

signals:
    // Declared for owners; nothing emits it (no one connects to it).
    void valueChanged(int value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void redrawAll();
    void drawBackground();
    void drawValue();
    QColor zoneColor(LevelBarLayout::Zone zone) const;

    MeterState state;
    int blockSpace = 1;
    int blockSize = 2;
    int litAlpha = 100;
    int idleAlpha = 100;
    QColor topColor;
    QColor middleColor;
    QColor bottomColor {0, 0, 100};
    int orientation = Qt::Vertical;
    QPixmap backgroundPixmap;
    QPixmap shownPixmap;
};

#endif // DLEVELBAR_H
