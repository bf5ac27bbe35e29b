/*
 * Lays out and paints the segmented level meter. The LevelBarLayout functions turn the widget size
 * and block pitch into several results: a scale of N blocks, the rectangles to draw, the two zone
 * ends and the number of lit blocks for the state's value. drawBackground paints every block at
 * the idle alpha into backgroundPixmap. drawValue copies that background and repaints the lit
 * blocks in full colour. Both leave their picture in shownPixmap, and drawValue starts from
 * whatever background was last painted.
 */
#include "dlevelbar.h"

#include <QPainter>
#include <cmath>

namespace LevelBarLayout {

int scaleBlockCount(const QSize &size, int blockSize, int blockSpace, int orientation)
{
    const int pitch = blockSize + blockSpace;
    // A pitch of zero or less would divide by zero; no blocks are counted then.
    if (pitch <= 0)
        return 0;
    // The horizontal count includes a final block without its gap. For example, width 20, block 2
    // and gap 1 give (20-2-2)/3+1 = 6 blocks, and a vertical height of 20 gives 18/3 = 6.
    const int count = orientation == Qt::Vertical ? (size.height() - 2) / pitch
                                                  : (size.width() - 2 - blockSize) / pitch + 1;
    // Negative counts from a very small widget become 0.
    return qMax(0, count);
}

QVector<Block> blocks(const QSize &size, int blockSize, int blockSpace, int orientation)
{
    QVector<Block> result;
    if (scaleBlockCount(size, blockSize, blockSpace, orientation) == 0)
        return result;
    const int w = size.width();
    const int h = size.height();
    const int s = blockSize;
    const int g = blockSpace;
    if (orientation == Qt::Vertical) {
        // Vertical blocks start at the bottom with y as the block's top row and move up one pitch
        // at a time. With h 20, s 2 and g 1 the tops fall at 17, 14, 11, 8 and 5, and the last
        // block grows to cover rows 1..3, giving the 6 blocks of the scale.
        for (int y = h - 1 - s;; y -= s + g) {
            // Another full block and its gap still fit above this one, so this block is an
            // ordinary one.
            if (y - g - s > 0) {
                result.append({QRect(1, y, w - 2, s), QRect()});
                continue;
            }
            // The last block: the rows left above it become a partial block,
            // or the block itself grows up to row 1.
            if (y - g > 1)
                result.append({QRect(1, y, w - 2, s), QRect(1, 1, w - 2, y - g - 1)});
            else
                result.append({QRect(1, 1, w - 2, y + s - 1), QRect()});
            return result;
        }
    }
    // Horizontal blocks start at column 1 and move right. With w 20, s 2 and g 1 they start at 1,
    // 4, 7, 10, 13 and 16, and the block at 16 widens to column 18.
    for (int x = 1;; x += s + g) {
        const int next = x + s + g;
        // The next block fits whole inside the right margin, so this one is ordinary.
        if (next + s <= w - 2) {
            result.append({QRect(x, 1, s, h - 2), QRect()});
            continue;
        }
        // The next block would start inside the plot but cannot be whole, so it becomes the extra,
        // running to column w-2. Otherwise this block itself stretches to column w-2.
        if (next <= w - 2)
            result.append({QRect(x, 1, s, h - 2), QRect(next, 1, w - 1 - next, h - 2)});
        else
            result.append({QRect(x, 1, w - 1 - x, h - 2), QRect()});
        return result;
    }
}

ZoneEnds zoneEnds(const MeterState &state, int scaleBlocks)
{
    // An empty scale gets zero ends, which also avoids dividing by a zero block count.
    if (scaleBlocks <= 0)
        return {};
    // unit is the value span of one block. Range 0..160 on 6 blocks gives 26.67, so zoneLow 100
    // gives low 3 and zoneMid 40 gives mid 4.
    const double unit = double(state.maximum - state.minimum) / scaleBlocks;
    ZoneEnds ends;
    ends.low = static_cast<int>(state.zoneLow / unit);
    ends.mid = static_cast<int>(state.zoneMid / unit + ends.low);
    return ends;
}

int litCount(const MeterState &state, int scaleBlocks)
{
    if (scaleBlocks <= 0)
        return 0;
    const double unit = double(state.maximum - state.minimum) / scaleBlocks;
    const ZoneEnds ends = zoneEnds(state, scaleBlocks);
    const int v = state.value;
    // ceil is taken after rounding the sum to float, so a double sum only slightly above a whole
    // number counts as that whole number.
    const auto ceilSingle = [](double sum) { return static_cast<int>(std::ceil(static_cast<float>(sum))); };
    // At or above low+mid+high, every block of the scale lights.
    if (v - state.zoneLow - state.zoneMid >= state.zoneHigh)
        return scaleBlocks;
    if (v - state.zoneLow >= state.zoneMid)
        return ceilSingle(ends.mid + (v - state.zoneLow - state.zoneMid) / unit);
    // A zone's share rounds up, so its last value could otherwise reach past
    // the zone's last block and light more than the first value above it.
    if (v < state.zoneLow)
        return qMin(ceilSingle(v / unit), ends.low);
    return qMin(ceilSingle(ends.low + (v - state.zoneLow) / unit), ends.mid);
}

int shownBlocks(int litCount, int drawnBlocks)
{
    if (drawnBlocks <= 0)
        return 0;
    // For example, with 7 drawn blocks, n of 6 lights all 7.
    if (litCount >= drawnBlocks - 1)
        return drawnBlocks;
    return qMax(0, litCount);
}

Zone zoneOf(int block, const ZoneEnds &ends)
{
    // Blocks 1..low are bottom and low+1..mid are middle, so low 3 and mid 4 make blocks 5 and up
    // top.
    if (block <= ends.low)
        return Zone::Bottom;
    if (block <= ends.mid)
        return Zone::Middle;
    return Zone::Top;
}

} // namespace LevelBarLayout

namespace {
void setAlphaIfValid(QColor &color, int alpha)
{
    if (alpha >= 0 && alpha <= 255)
        color.setAlpha(alpha);
}

void fillBlock(QPainter &painter, const LevelBarLayout::Block &block, const QColor &color)
{
    painter.fillRect(block.rect, color);
    if (!block.extra.isNull())
        painter.fillRect(block.extra, color);
}
} // namespace

DLevelBar::DLevelBar(QWidget *parent)
    : MeterWidget(parent)
{
}

void DLevelBar::setColors(const QColor &top, const QColor &middle, const QColor &bottom, int alpha)
{
    topColor = top;
    middleColor = middle;
    bottomColor = bottom;
    litAlpha = alpha;
    setAlphaIfValid(topColor, alpha);
    setAlphaIfValid(middleColor, alpha);
    setAlphaIfValid(bottomColor, alpha);
}

QColor DLevelBar::zoneColor(LevelBarLayout::Zone zone) const
{
    switch (zone) {
    case LevelBarLayout::Zone::Bottom:
        return bottomColor;
    case LevelBarLayout::Zone::Middle:
        return middleColor;
    case LevelBarLayout::Zone::Top:
        break;
    }
    // Top, and any value outside the enumerators, gets the top colour.
    return topColor;
}

void DLevelBar::drawBackground()
{
    if (backgroundPixmap.isNull())
        return;
    // The black fill forms the gaps and the one-pixel margin.
    backgroundPixmap.fill(Qt::black);
    const QSize size = backgroundPixmap.size();
    const int scale = LevelBarLayout::scaleBlockCount(size, blockSize, blockSpace, orientation);
    const LevelBarLayout::ZoneEnds ends = LevelBarLayout::zoneEnds(state, scale);
    const QVector<LevelBarLayout::Block> blocks = LevelBarLayout::blocks(size, blockSize, blockSpace, orientation);

    QPainter painter(&backgroundPixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < blocks.size(); ++i) {
        // zoneOf counts blocks from 1, hence i + 1.
        QColor color = zoneColor(LevelBarLayout::zoneOf(i + 1, ends));
        // Unlit blocks get idleAlpha; a value outside 0..255 keeps the zone colour's own alpha.
        setAlphaIfValid(color, idleAlpha);
        fillBlock(painter, blocks.at(i), color);
    }
    painter.end();
    // The background alone is shown until drawValue runs.
    shownPixmap = backgroundPixmap;
}

void DLevelBar::drawValue()
{
    if (backgroundPixmap.isNull())
        return;
    // The painting goes onto a copy, so backgroundPixmap stays unlit for the next value.
    QPixmap pixmap = backgroundPixmap;
    const QSize size = pixmap.size();
    const int scale = LevelBarLayout::scaleBlockCount(size, blockSize, blockSpace, orientation);
    const LevelBarLayout::ZoneEnds ends = LevelBarLayout::zoneEnds(state, scale);
    const QVector<LevelBarLayout::Block> blocks = LevelBarLayout::blocks(size, blockSize, blockSpace, orientation);
    // The lit count is worked out on the scale of N, then mapped onto the blocks actually drawn.
    const int lit = LevelBarLayout::shownBlocks(LevelBarLayout::litCount(state, scale), blocks.size());

    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < lit; ++i)
        fillBlock(painter, blocks.at(i), zoneColor(LevelBarLayout::zoneOf(i + 1, ends)));
    painter.end();
    shownPixmap = pixmap;
}
