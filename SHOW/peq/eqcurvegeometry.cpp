/*
 * Pure geometry for the EQ plot, with no widget or shared state. plotLayout turns the widget size
 * and margins into pixel scales, and the caller's PlotMapping built from them drives the grid
 * lines, the label boxes and the inverse mappings. A press picks a marker and the axes a left drag
 * may change. dragStep then turns the press and the latest move into a new band or cut value
 * through frequencyAtX, gainAtY and the limits. The rest builds the cut slider mapping, the curve,
 * fill and outline polygons (split into slabs for filling) and the cut marker shape.
 */
#include "eqcurvegeometry.h"

#include <algorithm>
#include <cmath>

#include <QPainterPathStroker>
#include <QtMath>

#include "peqvalues.h"

namespace EqCurveGeometry {

namespace {

// The device family's value of e in the drag and slider mappings.
constexpr double DragE = 2.71828;

// Edges count as inside. A rectangle with no width or height is never hit, so a marker whose
// rectangle has been emptied cannot be picked.
bool hits(const QRectF &r, const QPoint &p)
{
    return r.width() > 0 && r.height() > 0 && p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.top()
        && p.y() <= r.bottom();
}

// Expects a marker selection: any value that is neither a band nor the low cut falls through to
// the high cut's centre.
QPointF markerCentre(int selected, const PressInput &in)
{
    if (isBandSelection(selected, in.bandCount))
        return in.bandRects[selected].center();
    return selected == LowCutSelected ? in.lowCutRect.center() : in.highCutRect.center();
}

} // namespace

// bandCount is capped at MaxBands, so a true result always indexes inside the band arrays; the cut
// and nothing values (100, 200, 255) are never bands.
bool isBandSelection(int selected, int bandCount)
{
    return selected >= 0 && selected < std::min(bandCount, EqResponse::MaxBands);
}

bool isMarkerSelection(int selected, int bandCount)
{
    return isBandSelection(selected, bandCount) || selected == LowCutSelected || selected == HighCutSelected;
}

// Example: a 400x300 widget with the default margins gives plotWidth 350 and plotHeight 270; dbMax
// 15 and dbMin -36 give pxPerDb = 270/51 ≈ 5.29. Equal limits, or freqMin 0, leave that scale at
// 0.
Layout plotLayout(QSize widget, const Margins &margins, int dbMax, int dbMin, quint32 freqMax, quint32 freqMin)
{
    Layout l;
    l.plotHeight = widget.height() - (margins.top + margins.bottom);
    l.plotTop = margins.top;
    l.plotLeft = margins.left;
    l.plotWidth = widget.width() - (margins.left + margins.right);
    if (dbMax != dbMin)
        l.pxPerDb = l.plotHeight / (double(dbMax) - double(dbMin));
    if (freqMax != freqMin && freqMin > 0)
        l.pxPerLn = l.plotWidth / (std::log(double(freqMax)) - std::log(double(freqMin)));
    return l;
}

bool isEmptyPlot(int plotWidth, int plotHeight)
{
    return plotWidth <= 0 || plotHeight <= 0;
}

QVector<HorizontalLine> horizontalLines(int dbMax, int dbMin, uint dbStep, int plotTop, double pxPerDb,
                                        const QList<float> &dbLabels)
{
    QVector<HorizontalLine> lines;
    // A step of 0 would never reach dbMin.
    if (dbStep == 0)
        return lines;
    float y = float(plotTop);
    // d is 64-bit so subtracting dbStep below an int-sized dbMin cannot wrap. Example: 15 down to
    // -36 by 3 gives 18 lines, the last exactly at -36; y is summed step by step, so float
    // rounding can build up.
    for (qint64 d = dbMax; d >= dbMin; d -= dbStep) {
        HorizontalLine line;
        line.db = int(d);
        line.y = y;
        line.penWidth = d == 0 ? 1.0 : 0.5;
        line.drawLine = d != dbMax && d != dbMin;
        line.labelled = dbLabels.contains(float(d));
        lines.append(line);
        y = float(y + dbStep * pxPerDb);
    }
    return lines;
}

QVector<VerticalLine> verticalLines(quint32 freqMin, quint32 freqMax, const EqResponse::PlotMapping &map,
                                    const QList<quint16> &freqLabels)
{
    QVector<VerticalLine> lines;
    // ln 0 has no position on the axis, so no grid is built.
    if (freqMin == 0)
        return lines;
    // 64 bits: t + 10000 must not wrap near the top of the 32-bit range.
    quint64 o = freqMin;
    while (o <= freqMax) {
        VerticalLine line;
        line.freq = quint32(o);
        line.x = float(map.xOf(double(o)));
        if (o == freqMin || o == freqMax)
            line.penWidth = 0.8;
        else if (o == 100 || o == 1000 || o == 10000)
            line.penWidth = 1.0;
        // Labels are listed as 16-bit values, so higher frequencies are never labelled.
        line.labelled = o <= 0xFFFF && freqLabels.contains(quint16(o));
        lines.append(line);
        // The line at freqMax is the last, whether or not it is a multiple of 10.
        if (o == freqMax)
            break;
        // Rounding down to a multiple of 10 puts an odd start on the grid: 15 becomes 10 and then
        // 20. Traced: 90 → 100, 900 → 1000, 9000 → 10000, 20000 → min(30000, 24000) = 24000, which
        // ends the loop. A freqMax of 950 ends at 900 with no line at 950.
        const quint64 t = o - o % 10;
        if (t <= 99)
            o = t + 10;
        else if (t <= 999)
            o = t + 100;
        else if (t <= 9999)
            o = t + 1000;
        else
            o = std::min<quint64>(t + 10000, freqMax);
    }
    return lines;
}

QString dbLabelText(int db)
{
    return QString::number(db) + QStringLiteral("dB");
}

QString freqLabelText(quint32 freq)
{
    // Integer division: 1500 Hz is labelled "1KHz".
    if (freq > 999)
        return QString::number(freq / 1000) + QStringLiteral("KHz");
    return QString::number(freq) + QStringLiteral("Hz");
}

QRect dbLabelBox(float y, int marginLeft)
{
    // With marginLeft 40 the box runs from x = 20 - 19 - 5 = -4 for 40 px, so its right edge is
    // 35.
    return QRect(marginLeft / 2 - (marginLeft - 1) / 2 - 5, int(y) - 9, marginLeft, 20);
}

int dbLabelRoom(int marginLeft)
{
    const QRect box = dbLabelBox(0, marginLeft);
    // For marginLeft 40: 35 + 1 - 0 = 36 px inside the widget.
    return box.right() + 1 - std::max(box.left(), 0);
}

QRect freqLabelBox(float x, int marginTop, int plotHeight, int marginBottom)
{
    // Example: marginTop 10, plotHeight 270 and marginBottom 20 give top 10 + 270 + 10 + 2 - 9 =
    // 283; the box is 80 px wide, starting 39 px left of x.
    const int top = int(marginTop + plotHeight + marginBottom / 2 + 2) - (marginBottom - 1) / 2;
    return QRect(int(x) - 39, top, 80, marginBottom);
}

QRectF typeLabelBox(const QRectF &marker, int plotWidth, int plotTop)
{
    // 20 px above the marker; if that would begin above plotTop it starts at the marker's bottom
    // edge instead.
    double top = marker.top() - 20;
    if (top < plotTop)
        top = marker.bottom();
    return QRectF(marker.center().x() - plotWidth / 2.0, top, plotWidth, 20);
}

QString typeLabelText(int type)
{
    switch (type) {
    case EqResponse::Peaking: return QStringLiteral("PEQ");
    case EqResponse::LowShelf: return QStringLiteral("L-Shelf");
    case EqResponse::HighShelf: return QStringLiteral("H-Shelf");
    default: return QString();
    }
}

QPoint roundedPosition(const QPointF &local)
{
    // floor(v + 0.5) rounds halves toward +infinity, unlike std::round.
    return QPoint(int(std::floor(local.x() + 0.5)), int(std::floor(local.y() + 0.5)));
}

QRectF markerRect(double x, double y, QSize size)
{
    return QRectF(x - size.width() / 2.0, y - size.height() / 2.0, size.width(), size.height());
}

PressResult press(const PressInput &in)
{
    PressResult r;
    // Starting from the previous selection is what keeps it when a plain-mode press hits nothing.
    r.selected = in.previous;
    if (in.markerMode == 0) {
        // Guide mode: strips right of and below the selected marker's centre
        // (less 25 px) choose what a left drag may change.
        const int e = std::min(in.widget.width(), in.widget.height()) / 10 - 1;
        int cx = 0;
        int cy = 0;
        if (isMarkerSelection(in.previous, in.bandCount)) {
            const QPointF c = markerCentre(in.previous, in);
            cx = int(c.x() - 25);
            cy = int(c.y() - 25);
        } else {
            r.selected = NothingSelected;
        }
        const bool inVertical = in.pos.x() >= cx && in.pos.x() <= cx + e;
        const bool inHorizontal = in.pos.y() >= cy && in.pos.y() <= cy + e;
        r.dragFreq = inVertical;
        r.dragGain = inHorizontal;
        // Outside both strips the guide press clears the selection; inside one, only that axis is
        // dragged.
        if (!inVertical && !inHorizontal)
            r.selected = NothingSelected;
    }
    const int count = std::min(in.bandCount, EqResponse::MaxBands);
    // Later bands overwrite earlier ones, and the cut checks come after, so a cut wins. A cut hit
    // leaves the drag flags unchanged, but dragStep ignores them for cuts.
    for (int i = 0; i < count; ++i) {
        if (hits(in.bandRects[i], in.pos)) {
            r.selected = i;
            r.dragGain = true;
            r.dragFreq = true;
        }
    }
    if (hits(in.lowCutRect, in.pos))
        r.selected = LowCutSelected;
    else if (hits(in.highCutRect, in.pos))
        r.selected = HighCutSelected;
    return r;
}

float frequencyAtX(float x, const EqResponse::PlotMapping &map)
{
    // Inverse of the x mapping: x = plotLeft gives about freqMin, slightly less because DragE is
    // below e.
    const float exponent = float((x - map.plotLeft) / map.pxPerLn + std::log(double(map.freqMin)));
    return float(std::pow(DragE, double(exponent)));
}

float gainAtY(float y, const EqResponse::PlotMapping &map)
{
    // y = plotTop gives dbMax; each pxPerDb pixels further down is 1 dB less.
    return float(map.dbMax - (y - map.plotTop) / map.pxPerDb);
}

quint32 limitFrequency(float f, quint32 min, quint32 max)
{
    if (f > float(max))
        return max;
    // The negated test also sends NaN to min.
    if (!(f >= float(min)))
        return min;
    return std::clamp(quint32(std::floor(double(f) + 0.5)), min, max);
}

DragResult dragStep(const DragInput &in)
{
    DragResult r;
    if (in.emptyPlot)
        return r;
    // Offsets are taken from the press, not the previous move, so moves that are merged between
    // steps lose nothing.
    const int dx = in.movePos.x() - in.pressPos.x();
    const int dy = in.movePos.y() - in.pressPos.y();
    const float cx = float(in.pressRect.x() + in.pressRect.width() / 2 + dx);
    const float cy = float(in.pressRect.y() + in.pressRect.height() / 2 + dy);
    const bool band = isBandSelection(in.selected, in.bandCount);
    const DragLimits &lim = in.limits;

    // Buttons must equal the left button alone; a press holding two buttons changes nothing.
    if (in.buttons == Qt::LeftButton) {
        if (band) {
            r.target = DragResult::Band;
            r.band = in.band;
            if (in.dragFreq)
                r.band.freq = limitFrequency(frequencyAtX(cx, in.map), lim.bandFreqMin, lim.bandFreqMax);
            if (in.dragGain && in.gainEnabled)
                r.band.gain = PeqValues::gainOnCodeGrid(limited(gainAtY(cy, in.map), lim.gainMin, lim.gainMax));
        } else if (in.selected == LowCutSelected) {
            r.target = DragResult::LowCut;
            r.cutFreq = limitFrequency(frequencyAtX(cx, in.map), lim.lowCutMin, lim.lowCutMax);
        } else if (in.selected == HighCutSelected) {
            r.target = DragResult::HighCut;
            r.cutFreq = limitFrequency(frequencyAtX(cx, in.map), lim.highCutMin, lim.highCutMax);
        }
    } else if (in.buttons == Qt::RightButton && band && std::abs(dx) > 4) {
        r.target = DragResult::Band;
        r.band = in.band;
        // Integer dx/5: each whole 5 px adds 0.1 to Q. For example dx = 23 adds 0.4 and dx = -7
        // subtracts 0.1; moves of 4 px or less are ignored.
        r.band.q = limited(in.pressQ + float(dx / 5) / 10.0f, lim.qMin, lim.qMax);
    }
    return r;
}

quint32 cutFromPosition(int position, float steps, quint32 rangeMin, quint32 rangeMax,
                        const EqResponse::PlotMapping &map)
{
    // Positions at or beyond the ends give the exact range limits.
    if (position <= 0)
        return rangeMin;
    if (position >= steps)
        return rangeMax;
    // Before the first layout the offsets are taken in units of ln f; the
    // pixel scale cancels out.
    const double px = map.pxPerLn > 0 ? map.pxPerLn : 1.0;
    const double lnMin = std::log(double(map.freqMin));
    const double a = (std::log(double(rangeMin)) - lnMin) * px;
    const double b = (std::log(double(rangeMax)) - lnMin) * px;
    // Linear in ln f between the range ends. For example, range 10–1000 with position 50 of 100
    // reaches ln 100, but DragE makes the result 99.9997, which the conversion truncates to 99.
    const double f = std::pow(DragE, lnMin + (a + (b - a) * position / steps) / px);
    // Saturates, because converting a double beyond the quint32 range is undefined.
    return f >= 4294967295.0 ? 0xFFFFFFFFu : quint32(f);
}

CutPosition cutPosition(quint32 freq, int steps, quint32 rangeMin, quint32 rangeMax,
                        const EqResponse::PlotMapping &map)
{
    CutPosition p;
    const double px = map.pxPerLn > 0 ? map.pxPerLn : 1.0;
    const double lnMin = std::log(double(map.freqMin));
    // Frequency 0 is treated as freqMin, giving offset 0 instead of -infinity.
    const auto offset = [&](quint32 f) { return (std::log(double(f > 0 ? f : map.freqMin)) - lnMin) * px; };
    p.x = offset(freq);
    p.a = offset(rangeMin);
    p.b = offset(rangeMax);
    // The position stays 0 when steps is 0 or the range is a single frequency.
    if (steps != 0 && p.b != p.a)
        p.position = float((p.x - p.a) / ((p.b - p.a) / steps));
    return p;
}

QPolygonF curvePath(const QVector<QPointF> &points)
{
    QPolygonF line;
    if (points.isEmpty())
        return line;
    line.reserve(points.size());
    // The first point is always kept; after it only points strictly right of the last kept one.
    line.append(points.first());
    double last = points.first().x();
    for (const QPointF &p : points) {
        if (p.x() > last) {
            line.append(p);
            last = p.x();
        }
    }
    return line;
}

QPolygonF bandAreaPath(const QVector<QPointF> &points, double x0, double x1, double y0)
{
    QPolygonF area;
    area.reserve(points.size() + 2);
    // Starts at the 0 dB line from x1 back to x0, then follows the curve; closing the polygon
    // returns from the last curve point to (x1, y0).
    area << QPointF(x1, y0) << QPointF(x0, y0);
    double last = x0;
    for (const QPointF &p : points) {
        if (p.x() > last) {
            area.append(p);
            last = p.x();
        }
    }
    return area;
}

QPolygonF curveOutline(const QPolygonF &line, qreal width)
{
    QPainterPath path;
    path.addPolygon(line);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::SquareCap);
    stroker.setJoinStyle(Qt::BevelJoin);
    return stroker.createStroke(path).toFillPolygon();
}

namespace {

// Sutherland-Hodgman against one vertical line.
QPolygonF clipAtX(const QPolygonF &in, double xb, bool keepRight)
{
    QPolygonF out;
    const int n = in.size();
    out.reserve(n + 4);
    for (int i = 0; i < n; ++i) {
        const QPointF &a = in[i];
        // Each edge a→b: a is kept if inside, and a crossing adds the point where the edge meets
        // xb. A crossing means a.x and b.x lie on different sides of xb, so the division is never
        // by zero.
        const QPointF &b = in[(i + 1) % n];
        const bool aIn = keepRight ? a.x() >= xb : a.x() <= xb;
        const bool bIn = keepRight ? b.x() >= xb : b.x() <= xb;
        if (aIn)
            out.append(a);
        if (aIn != bIn)
            out.append(QPointF(xb, a.y() + (xb - a.x()) / (b.x() - a.x()) * (b.y() - a.y())));
    }
    return out;
}

} // namespace

QVector<QPolygonF> splitIntoSlabs(const QPolygonF &polygon, int slabWidth)
{
    QVector<QPolygonF> parts;
    if (polygon.size() < 3 || slabWidth <= 0)
        return parts;
    const QRectF box = polygon.boundingRect();
    // Slabs sit at fixed multiples of slabWidth in absolute x, so their edges are whole pixels
    // whatever the polygon's position.
    const qint64 first = qint64(std::floor(box.left() / slabWidth));
    const qint64 last = qint64(std::floor(box.right() / slabWidth));
    if (first == last) {
        parts.append(polygon);
        return parts;
    }
    for (qint64 k = first; k <= last; ++k) {
        const double lo = double(k * slabWidth);
        // Cut on the slab's left edge keeping the right side, then on its right edge keeping the
        // left side; pieces with fewer than 3 points are dropped.
        QPolygonF part = clipAtX(clipAtX(polygon, lo, true), lo + slabWidth, false);
        if (part.size() >= 3)
            parts.append(part);
    }
    return parts;
}

QPainterPath polygonPath(int sides, int size)
{
    QPainterPath path;
    if (sides <= 0)
        return path;
    // Integer half size: 20 and 21 both give radius 10. Vertices start at the top and, with y
    // pointing down, run clockwise on screen.
    const int r = size / 2;
    const double step = 360.0 / sides;
    path.moveTo(0, -r);
    for (int k = 0; k < sides; ++k) {
        const double a = qDegreesToRadians(k * step);
        path.lineTo(r * std::sin(a), -r * std::cos(a));
    }
    path.lineTo(0, -r);
    path.closeSubpath();
    return path;
}

} // namespace EqCurveGeometry
