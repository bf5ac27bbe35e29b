/*
 * Maps frequency to x on a logarithmic scale between MinFreq and MaxFreq, and dB to y linearly
 * between topDb and floorDb, through the scales that computeLayout derives from the widget size.
 * The grid comes from levelLines and frequencyLines together with their label boxes and font. The
 * response curve comes from curvePoints, built from a frequency axis and its dB values, and then
 * from curvePath. Any change of size or floor needs a new Layout before lines or points are
 * recomputed.
 */
#include "firplot.h"

#include "plotfont.h"
#include "vectorstate.h"

#include <algorithm>
#include <cmath>

namespace FirPlot {

namespace {
const double LnMinFreq = std::log(double(MinFreq));
const double LnSpan = std::log(double(MaxFreq)) - LnMinFreq;

QString frequencyLabel(unsigned hz)
{
    switch (hz) {
    case 20: case 50: case 100: case 200: case 500:
        return QString::number(hz);
    case 1000: case 2000: case 5000: case 10000: case 20000:
        return QString::number(hz / 1000) + QLatin1Char('K');
    default:
        return QString();
    }
}
} // namespace

// MinFreq maps to left and MaxFreq to left + plotWidth.
double Layout::xOf(double hz) const
{
    return left + (std::log(hz) - LnMinFreq) * scaleX;
}

// Takes the logarithm in float, as the axis frequencies are floats; frequencies below MinFreq land
// left of left, outside clipRect.
double Layout::curveX(float hz) const
{
    return left + (double(std::log(hz)) - LnMinFreq) * scaleX;
}

// topDb maps to top and floorDb to top + plotHeight; -infinity dB maps to +infinity.
double Layout::yOf(double db) const
{
    return top + (topDb - db) * scaleY;
}

QRectF Layout::clipRect() const
{
    return QRectF(QPointF(left + 1, top + 1), QPointF(left + plotWidth, top + plotHeight));
}

Layout computeLayout(QSize size, int floorDb)
{
    Layout layout;
    layout.floorDb = floorDb;
    layout.plotHeight = size.height() - MarginTop - MarginBottom;
    layout.plotWidth = size.width() - MarginLeft - MarginRight;
    // A 300-pixel plot from +12 to -48 dB gives 300 / 60 = 5 pixels per dB.
    layout.scaleY = layout.plotHeight / double(layout.topDb - layout.floorDb);
    layout.scaleX = layout.plotWidth / LnSpan;
    return layout;
}

QVector<LevelLine> levelLines(const Layout &layout)
{
    QVector<LevelLine> lines;
    const float step = static_cast<float>(6.0 * layout.scaleY);
    float y = layout.top;
    // From top 12 to floor -48 this makes 11 lines, 12, 6, ... -48, labelled at 12, 0, -12, ... ;
    // the floor is bold only when 6 dB steps from the top reach it exactly. y accumulates in float
    // and is truncated to whole pixels.
    for (int db = layout.topDb, k = 0; db >= layout.floorDb; db -= 6, ++k) {
        const bool bold = db == 0 || db == layout.topDb || db == layout.floorDb;
        const QString label = k % 2 == 0 ? QString::number(db) + QStringLiteral("dB") : QString();
        lines.append({db, static_cast<int>(y), bold ? 0.8 : 0.5, label});
        y += step;
    }
    return lines;
}

QVector<FrequencyLine> frequencyLines(const Layout &layout)
{
    // 10..90, 100..900 and 1000..9000 Hz in unit steps, then 10000, 20000 and MaxFreq: 30 lines,
    // of which only the ten values frequencyLabel knows get a label.
    QVector<unsigned> hz;
    for (unsigned decade = 10; decade <= 1000; decade *= 10)
        for (unsigned digit = 1; digit <= 9; ++digit)
            hz.append(digit * decade);
    hz << 10000 << 20000 << MaxFreq;

    QVector<FrequencyLine> lines;
    for (unsigned f : hz) {
        const bool bold = f == 10 || f == 100 || f == 1000 || f == 10000 || f == MaxFreq;
        lines.append({f, layout.xOf(f), bold ? 0.8 : 0.5, frequencyLabel(f)});
    }
    return lines;
}

QRectF levelLabelBox(int y)
{
    const double centreX = MarginLeft / 2 - 5;
    // The top level's line lies inside the top margin: its label moves down
    // until it is whole.
    return QRectF(centreX - 20, qMax(0, y - 10), 40, 20);
}

QRectF frequencyLabelBox(const Layout &layout, double x)
{
    const double centreY = layout.top + layout.plotHeight + MarginBottom / 2 + 2;
    return QRectF(x - 40, centreY - MarginBottom / 2.0, 80, MarginBottom);
}

QFont levelLabelFont(const QFont &font, const QVector<LevelLine> &lines)
{
    QStringList labels;
    for (const LevelLine &line : lines)
        labels << line.label;
    // Every level label must fit up to the right edge of the label box.
    return fontFitting(font, labels, levelLabelBox(0).right());
}

QVector<QPointF> curvePoints(const Layout &layout, const QVector<float> &frequencies, const QVector<double> &db)
{
    clearUpperVectorState();
    QVector<QPointF> points;
    const int n = qMin(frequencies.size(), db.size());
    points.reserve(n);
    for (int i = 0; i < n; ++i)
        points.append(QPointF(layout.curveX(frequencies[i]), layout.yOf(db[i])));
    return points;
}

QPainterPath curvePath(const QVector<QPointF> &points)
{
    QPainterPath path;
    bool started = false;
    double lastX = 0.0;
    for (const QPointF &p : points) {
        // Skips points made infinite or NaN by a 0 magnitude; a point whose x does not exceed the
        // last kept one is dropped, so repeated frequencies draw once.
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            continue;
        if (!started) {
            path.moveTo(p);
            started = true;
        } else if (p.x() > lastX) {
            path.lineTo(p);
        } else {
            continue;
        }
        lastX = p.x();
    }
    return path;
}

} // namespace FirPlot
