#ifndef PLOTFONT_H
#define PLOTFONT_H

#include <QFont>
#include <QStringList>

// The font made smaller, in half points, until every text fits `room` pixels:
// with the application's 12 pt font a plot's "-18dB" would lose its minus
// sign off the widget's left edge. A font that fits is returned unchanged.
QFont fontFitting(const QFont &font, const QStringList &texts, qreal room);

#endif // PLOTFONT_H
