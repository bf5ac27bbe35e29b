/*
 * Shrinks a font in half-size steps until every given text fits the room.
 */
#include "plotfont.h"

#include <QFontMetricsF>

#include <algorithm>

QFont fontFitting(const QFont &font, const QStringList &texts, qreal room)
{
    const auto widest = [&texts](const QFont &f) {
        const QFontMetricsF metrics(f);
        qreal width = 0;
        for (const QString &text : texts)
            width = std::max(width, metrics.horizontalAdvance(text));
        return width;
    };
    QFont fitted(font);
    // A font set in pixels reports a point size of -1, so its pixel size is stepped instead. Each
    // half step is truncated to whole pixels: 12 px becomes 11 at the first step (11.5) and stays
    // 11 at the second.
    const bool points = font.pointSizeF() > 0;
    qreal size = points ? font.pointSizeF() : font.pixelSize();
    // The loop also ends when the size reaches 4, so the font returned may still be too wide; a
    // font starting at 4 or below comes back unchanged.
    while (widest(fitted) > room && size > 4.0) {
        size -= 0.5;
        if (points)
            fitted.setPointSizeF(size);
        else
            fitted.setPixelSize(int(size));
    }
    return fitted;
}
