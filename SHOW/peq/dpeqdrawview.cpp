/*
 * Draws an EQ response plot with a marker per band and per cut filter, and turns mouse drags on
 * those markers into new band or cut settings. Setters store values and repaint only after
 * setReady(true). Range, label and curve-only changes rebuild layout, grid and curve through
 * rebuildIfReady, while the other setters redraw only the curve through redrawIfReady. drawGrid
 * renders the static axes into gridPixmap, and redraw copies that into curvePixmap before adding
 * fills, curve, guides, markers and captions, which paintEvent simply blits. A press selects a
 * marker through press(). Moves are coalesced by a single-shot timer into dragStep, whose result
 * is stored and emitted as sigGQF, sigLcut or sigHcut.
 */
#include "dpeqdrawview.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "logging.h"
#include "plotfont.h"

using namespace EqCurveGeometry;
using EqResponse::MaxBands;

namespace {

// Moves are coalesced: at most one drag step (signal and redraw) per interval.
constexpr int DragStepMs = 10;

const QColor MarkerFill(0, 181, 181);
const QColor TypeLabelColour(255, 176, 85);

QPen solidPen(const QColor &colour, qreal width)
{
    return QPen(QBrush(colour), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// Truncation toward zero, refusing what an int cannot hold.
bool truncatedDb(float v, int &out)
{
    // The bound is the largest float below 2^31, so every accepted value converts to int without
    // overflow; the negated comparison also refuses NaN, for which every comparison is false.
    if (!(std::fabs(v) < 2147483520.0f))
        return false;
    out = int(v);
    return true;
}

} // namespace

DPeqDrawView::DPeqDrawView(QWidget *parent) : QWidget(parent), dragTimer(new QTimer(this))
{
    // Every band starts with gain dragging enabled and a translucent grey fill colour.
    std::fill(std::begin(bandGainEnabled), std::end(bandGainEnabled), quint8(1));
    std::fill(std::begin(bandColours), std::end(bandColours), QColor(120, 120, 120, 150));
    // Single-shot: mouseMoveEvent starts it again only after onTimeMove has cleared dragPending.
    dragTimer->setSingleShot(true);
    connect(dragTimer, SIGNAL(timeout()), this, SLOT(onTimeMove()));
}

// --- setters -------------------------------------------------------------

void DPeqDrawView::redrawIfReady()
{
    // Before setReady(true), setters only store their values; nothing is drawn from
    // half-configured state.
    if (!ready)
        return;
    redraw();
    update();
}

void DPeqDrawView::rebuildIfReady()
{
    if (!ready)
        return;
    updateLayout();
    drawGrid();
    redraw();
    update();
}

void DPeqDrawView::setReady(bool on)
{
    // Turning ready on redraws the curve only; layout and grid come from resizeEvent or a
    // rebuilding setter.
    ready = on;
    if (on) {
        redraw();
        update();
    }
}

void DPeqDrawView::setBandCount(quint8 n)
{
    // The clamp keeps bandCount a valid bound for every loop over bands, bandRects and bandCurves.
    if (n > MaxBands) {
        qCWarning(lcPlot).noquote() << "DPeqDrawView::setBandCount" << n << "above" << MaxBands;
        n = MaxBands;
    }
    bandCount = n;
}

void DPeqDrawView::setBand(int i, float gainDb, float q, uint freq, quint8 type, quint8 on)
{
    // The index must be below both bandCount and MaxBands; with bandCount 7, band 10 is only
    // logged, although the redraw below still runs.
    if (i >= 0 && i < std::min<int>(bandCount, MaxBands)) {
        EqResponse::EqBand &b = bands[i];
        b.gain = gainDb;
        b.q = q;
        b.freq = freq;
        b.type = type;
        // The view keeps the inverse flag: on 0 stores off 1, and any nonzero on stores off 0.
        b.off = on == 0 ? 1 : 0;
    } else if (i < 0 || i >= MaxBands) {
        qCWarning(lcPlot).noquote() << "DPeqDrawView::setBand: no band" << i;
    } else {
        // The page loads all 15 bands also for a 7-band input.
        qCDebug(lcPlot).noquote() << "DPeqDrawView::setBand: band" << i << "not in use, count" << bandCount;
    }
    redrawIfReady();
}

void DPeqDrawView::setLowCut(uint freq, quint8 family, quint8 order, quint8 bypass)
{
    lowCutFreq = freq;
    lowCutFamily = family;
    lowCutOrder = order;
    lowCutBypass = bypass;
    redrawIfReady();
}

void DPeqDrawView::setHighCut(uint freq, quint8 family, quint8 order, quint8 bypass)
{
    highCutFreq = freq;
    highCutFamily = family;
    highCutOrder = order;
    highCutBypass = bypass;
    redrawIfReady();
}

void DPeqDrawView::setSelected(quint8 s)
{
    // A selection that names no marker is logged but still stored; the drawing and drag code
    // checks isBandSelection or isMarkerSelection before indexing bands with it.
    if (s != NothingSelected && !isMarkerSelection(s, bandCount))
        qCWarning(lcPlot).noquote() << "DPeqDrawView::setSelected" << s << "names no marker";
    selected = s;
    redrawIfReady();
}

void DPeqDrawView::setEqBypass(bool bypass)
{
    eqBypass = bypass ? 1 : 0;
    redrawIfReady();
}

void DPeqDrawView::setFreqRange(uint max, uint min)
{
    // A zero or inverted span is refused and leaves every setting unchanged: setFreqRange(20000,
    // 20) is accepted, setFreqRange(20, 20000) is not.
    if (min == 0 || min >= max) {
        qCWarning(lcPlot).noquote() << "DPeqDrawView::setFreqRange refused" << max << min;
        return;
    }
    freqMax = max;
    freqMin = min;
    // The three sub-ranges are set again with their current values so that their limiting against
    // freqMin..freqMax uses the new span.
    setLowCutRange(lowCutMax, lowCutMin);
    setHighCutRange(highCutMax, highCutMin);
    setBandFreqRange(bandFreqMax, bandFreqMin);
    rebuildIfReady();
}

void DPeqDrawView::setDbRange(float max, float min)
{
    int top = 0;
    int bottom = 0;
    // Both ends are truncated toward zero first, so (15.8, -15.8) stores 15 and -15, while (0.5,
    // 0.2) becomes 0 and 0 and is refused.
    if (!truncatedDb(max, top) || !truncatedDb(min, bottom) || top <= bottom) {
        qCWarning(lcPlot).noquote() << "DPeqDrawView::setDbRange refused" << max << min;
        return;
    }
    dbMax = top;
    dbMin = bottom;
    // Brings the gain drag limits inside the new dB span.
    setGainDragRange(gainDragMax, gainDragMin);
    rebuildIfReady();
}

void DPeqDrawView::setGainDragRange(float max, float min)
{
    // Clamps into dbMin..dbMax; with a span of -15..15, a drag maximum of 20 is stored as 15.
    const auto limit = [this](float v) {
        if (v < dbMin)
            v = float(dbMin);
        if (v > dbMax)
            v = float(dbMax);
        return v;
    };
    gainDragMax = limit(max);
    gainDragMin = limit(min);
    redrawIfReady();
}

void DPeqDrawView::setBandFreqRange(uint max, uint min)
{
    bandFreqMax = limited<quint32>(max, freqMin, freqMax);
    bandFreqMin = limited<quint32>(min, freqMin, freqMax);
    redrawIfReady();
}

void DPeqDrawView::setLowCutRange(uint max, uint min)
{
    lowCutMax = limited<quint32>(max, freqMin, freqMax);
    lowCutMin = limited<quint32>(min, freqMin, freqMax);
    redrawIfReady();
}

void DPeqDrawView::setHighCutRange(uint max, uint min)
{
    highCutMax = limited<quint32>(max, freqMin, freqMax);
    highCutMin = limited<quint32>(min, freqMin, freqMax);
    redrawIfReady();
}

void DPeqDrawView::setQDragRange(float max, float min)
{
    // Q limits are stored as given, without any clamping.
    qDragMax = max;
    qDragMin = min;
    redrawIfReady();
}

void DPeqDrawView::setFreqLabels(const QList<quint16> &labels)
{
    freqLabels = labels;
    rebuildIfReady();
}

void DPeqDrawView::setDbLabels(const QList<float> &labels)
{
    dbLabels = labels;
    rebuildIfReady();
}

void DPeqDrawView::setGradient(bool on)
{
    gradient = on;
    redrawIfReady();
}

void DPeqDrawView::setShowLabels(bool on)
{
    showLabels = on;
    redrawIfReady();
}

void DPeqDrawView::setDbStep(quint8 step)
{
    // A step of 0 is refused and the previous step stays.
    if (step == 0) {
        qCWarning(lcPlot).noquote() << "DPeqDrawView::setDbStep refused 0";
        return;
    }
    dbStep = step;
    redrawIfReady();
}

void DPeqDrawView::setMargins(quint8 top, quint8 left, quint8 right, quint8 bottom)
{
    marginTop = top;
    marginLeft = left;
    marginRight = right;
    marginBottom = bottom;
    redrawIfReady();
}

void DPeqDrawView::setShowMarkers(bool on)
{
    showMarkers = on;
    redrawIfReady();
}

void DPeqDrawView::setShowBandFills(bool on)
{
    showBandFills = on;
    redrawIfReady();
}

void DPeqDrawView::setShowBypassText(bool on)
{
    showBypassText = on;
    redrawIfReady();
}

void DPeqDrawView::setCurveOnly(bool on)
{
    curveOnly = on;
    rebuildIfReady();
}

void DPeqDrawView::setMarkerMode(quint8 m)
{
    // Any mode above 1 is stored as 1. Mode 0 draws dotted guide lines to the selected marker, and
    // mode 1 fills the markers and labels the selected band's type.
    markerMode = m > 1 ? 1 : m;
    redrawIfReady();
}

void DPeqDrawView::setBandColour(int i, const QColor &c)
{
    if (i < 0 || i >= MaxBands) {
        qCWarning(lcPlot).noquote() << "DPeqDrawView::setBandColour: no band" << i;
    } else {
        bandColours[i] = c;
    }
    redrawIfReady();
}

void DPeqDrawView::setBandGainEnabled(quint8 value, int i)
{
    if (i < 0 || i >= MaxBands) {
        qCWarning(lcPlot).noquote() << "DPeqDrawView::setBandGainEnabled: no band" << i;
        return;
    }
    // No redraw here: the flag shows at the next redraw and is read by the next drag step.
    bandGainEnabled[i] = value;
}

void DPeqDrawView::setCutMarkerLevel(int dB)
{
    cutMarkerLevel = dB;
    redrawIfReady();
}

// --- cut positions for a slider ----------------------------------------------

uint DPeqDrawView::setLowCutFromPosition(int position, float steps)
{
    // The frequency comes from the slider position against the low-cut span and the current
    // mapping; it is returned so the caller can show it.
    lowCutFreq = cutFromPosition(position, steps, lowCutMin, lowCutMax, mapping());
    redrawIfReady();
    return lowCutFreq;
}

uint DPeqDrawView::setHighCutFromPosition(int position, float steps)
{
    highCutFreq = cutFromPosition(position, steps, highCutMin, highCutMax, mapping());
    highCutFamily = quint8(highCutFamily);
    redrawIfReady();
    return highCutFreq;
}

float DPeqDrawView::lowCutPosition(int steps)
{
    // The reverse of setLowCutFromPosition: the slider position for the stored low-cut frequency.
    const CutPosition p = cutPosition(lowCutFreq, steps, lowCutMin, lowCutMax, mapping());
    qCDebug(lcPlot).noquote() << "视图低切" << lowCutFreq << "x" << p.x << "min" << p.a << "max" << p.b
                              << "position" << p.position;
    return p.position;
}

float DPeqDrawView::highCutPosition(int steps)
{
    const CutPosition p = cutPosition(highCutFreq, steps, highCutMin, highCutMax, mapping());
    qCDebug(lcPlot).noquote() << "视图F" << highCutFreq << "x" << p.x << "min" << p.a;
    qCDebug(lcPlot).noquote() << "视图MaxX" << p.b << "position" << p.position;
    return p.position;
}

// --- response ------------------------------------------------------------

float DPeqDrawView::frequencyAt(int i)
{
    return EqResponse::frequencyAt(i);
}

float DPeqDrawView::peakDb(float f, float f0, float Q, float A)
{
    return EqResponse::peakDb(f, f0, Q, A);
}

float DPeqDrawView::lowShelfDb(float f, float f0, float Q, float A)
{
    return EqResponse::lowShelfDb(f, f0, Q, A);
}

float DPeqDrawView::highShelfDb(float f, float f0, float Q, float A)
{
    return EqResponse::highShelfDb(f, f0, Q, A);
}

float DPeqDrawView::highPassSectionDb(float f, float fc, float Q)
{
    return EqResponse::highPassSectionDb(f, fc, Q);
}

float DPeqDrawView::lowPassSectionDb(float f, float fc, float Q)
{
    return EqResponse::lowPassSectionDb(f, fc, Q);
}

void DPeqDrawView::Filter_Type_Sel(int which, int family, uint order, int bypass)
{
    qCDebug(lcPlot).noquote() << "DPeqDrawView::Filter_Type_Sel" << which << family << order << bypass;
    // which 0 fills the low-cut section table and 1 the high-cut one; any other value changes
    // nothing.
    if (which == 0)
        EqResponse::fillSectionTable(lowCutQ, family, order, bypass);
    else if (which == 1)
        EqResponse::fillSectionTable(highCutQ, family, order, bypass);
}

float DPeqDrawView::cutResponseDb(float f) const
{
    // The combined response of both cut filters at f, read from the section tables that
    // Filter_Type_Sel filled.
    return EqResponse::cutResponseDb(f, lowCutQ, lowCutFreq, highCutQ, highCutFreq);
}

void DPeqDrawView::computeCurve()
{
    EqResponse::CurveInput in;
    // computeCurve writes totalCurve and bandCurves in pixel coordinates from mapping(), so the
    // layout must already be up to date.
    in.bands = bands;
    in.bandCount = bandCount;
    in.eqBypass = eqBypass != 0;
    in.lowCutQ = lowCutQ;
    in.lowCutFreq = lowCutFreq;
    in.highCutQ = highCutQ;
    in.highCutFreq = highCutFreq;
    EqResponse::computeCurve(in, mapping(), totalCurve, bandCurves);
}

// --- layout and painting -----------------------------------------------------

EqResponse::PlotMapping DPeqDrawView::mapping() const
{
    // A fresh snapshot of the scales that turn frequency and dB into pixels, so every use follows
    // the last updateLayout.
    EqResponse::PlotMapping m;
    m.pxPerLn = pxPerLn;
    m.pxPerDb = pxPerDb;
    m.plotLeft = plotLeft;
    m.plotTop = plotTop;
    m.freqMin = freqMin;
    m.dbMax = dbMax;
    return m;
}

bool DPeqDrawView::plotIsEmpty() const
{
    return isEmptyPlot(plotWidth, plotHeight);
}

void DPeqDrawView::updateLayout()
{
    Margins margins;
    margins.top = marginTop;
    margins.left = marginLeft;
    margins.right = marginRight;
    margins.bottom = marginBottom;
    // The plot rectangle and both scales are derived from widget size, margins and both ranges.
    const Layout l = plotLayout(size(), margins, dbMax, dbMin, freqMax, freqMin);
    plotHeight = l.plotHeight;
    plotWidth = l.plotWidth;
    plotLeft = l.plotLeft;
    plotTop = l.plotTop;
    pxPerDb = l.pxPerDb;
    pxPerLn = l.pxPerLn;
}

void DPeqDrawView::drawGrid()
{
    // A zero-size widget clears both pixmaps, so paintEvent draws nothing stale.
    if (size().isEmpty()) {
        gridPixmap = QPixmap();
        curvePixmap = QPixmap();
        update();
        return;
    }
    QPixmap pixmap(size());
    QPainter p(&pixmap);
    p.setFont(font());
    p.fillRect(pixmap.rect(), QColor(75, 75, 85));
    if (!plotIsEmpty()) {
        if (gradient) {
            QLinearGradient g(QPointF(plotLeft, plotTop), QPointF(plotLeft, plotTop + plotHeight));
            g.setColorAt(0, QColor(0, 0, 0, 150));
            g.setColorAt(0.5, QColor(0, 120, 150, 255));
            g.setColorAt(1, QColor(0, 0, 0, 150));
            p.setBrush(g);
        }
        p.setPen(solidPen(Qt::white, 1));
        p.drawRect(QRect(QPoint(plotLeft, plotTop), QPoint(plotLeft + plotWidth - 1, plotTop + plotHeight - 1)));

        // In curve-only mode no labels and no grid lines are drawn; only the background, frame and
        // optional gradient remain.
        const bool labels = showLabels && !curveOnly;
        const QVector<HorizontalLine> levels = horizontalLines(dbMax, dbMin, dbStep, plotTop, pxPerDb, dbLabels);
        QStringList levelTexts;
        for (const HorizontalLine &line : levels) {
            if (line.labelled)
                levelTexts.append(dbLabelText(line.db));
        }
        // The font shrinks so the labelled dB texts fit the room that marginLeft leaves, and is
        // restored before the frequency labels.
        p.setFont(fontFitting(font(), levelTexts, dbLabelRoom(marginLeft)));
        for (const HorizontalLine &line : levels) {
            if (line.labelled && labels)
                p.drawText(dbLabelBox(line.y, marginLeft), Qt::AlignRight | Qt::AlignVCenter,
                           dbLabelText(line.db));
            if (line.drawLine && !curveOnly) {
                p.setPen(solidPen(Qt::white, line.penWidth));
                p.drawLine(QPointF(plotLeft, line.y), QPointF(plotLeft + plotWidth, line.y));
            }
        }
        p.setFont(font());
        for (const VerticalLine &line : verticalLines(freqMin, freqMax, mapping(), freqLabels)) {
            p.setPen(solidPen(Qt::white, line.penWidth));
            if (!curveOnly)
                p.drawLine(QPointF(line.x, plotTop), QPointF(line.x, plotTop + plotHeight));
            if (line.labelled && labels)
                p.drawText(freqLabelBox(line.x, marginTop, plotHeight, marginBottom),
                           Qt::AlignHCenter | Qt::AlignTop, freqLabelText(line.freq));
        }
    }
    p.end();
    // Both pixmaps become the bare grid; callers such as rebuildIfReady and resizeEvent follow
    // with redraw to paint the curve on top.
    gridPixmap = pixmap;
    curvePixmap = pixmap;
    update();
}

void DPeqDrawView::hideMarkerRects()
{
    std::fill(std::begin(bandRects), std::end(bandRects), QRectF());
    lowCutRect = QRectF();
    highCutRect = QRectF();
}

void DPeqDrawView::redraw()
{
    if (bandCount == 0 || plotIsEmpty()) {
        // Grid only: no stale curve or marker stays on screen or under the mouse.
        curvePixmap = gridPixmap;
        hideMarkerRects();
        return;
    }
    // The section tables are refilled on every redraw, so cut family, order or bypass changes show
    // without any separate call.
    Filter_Type_Sel(0, lowCutFamily, lowCutOrder, lowCutBypass);
    Filter_Type_Sel(1, int(highCutFamily), highCutOrder, highCutBypass);
    computeCurve();
    // Without a grid the curve data is still updated, but nothing is painted.
    if (gridPixmap.isNull())
        return;

    // Painted over a copy of the grid in the pixmap of the last redraw: no
    // new 1.8 MB buffer per drag step.
    if (curvePixmap.size() != gridPixmap.size())
        curvePixmap = QPixmap(gridPixmap.size());
    QPainter p(&curvePixmap);
    // Source mode copies every grid pixel, alpha included, replacing the previous frame;
    // SourceOver then restores normal blending.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawPixmap(0, 0, gridPixmap);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Clips one pixel inside the white frame so fills and curve never cover the border.
    const QRect plotClip(QPoint(plotLeft + 1, plotTop + 1),
                         QPoint(plotLeft + plotWidth - 1, plotTop + plotHeight - 1));
    p.setClipRect(plotClip);
    if (showBandFills && !curveOnly) {
        const EqResponse::PlotMapping map = mapping();
        const double x0 = map.xOf(freqMin);
        const double x1 = map.xOf(freqMax);
        const double y0 = map.yOf(0);
        p.setPen(Qt::NoPen);
        for (int j = 0; j < bandCount; ++j) {
            // A flat band has no area to fill.
            const QVector<QPointF> &curve = bandCurves[j];
            if (std::all_of(curve.begin(), curve.end(), [y0](const QPointF &pt) { return pt.y() == y0; }))
                continue;
            p.setBrush(bandColours[j]);
            // Fills the area between the band's curve and the 0 dB line across the plot width, one
            // slab of FillSlabWidth at a time.
            for (const QPolygonF &part : splitIntoSlabs(bandAreaPath(curve, x0, x1, y0), FillSlabWidth))
                p.drawPolygon(part, Qt::OddEvenFill);
        }
    }
    // The green pen of width 2, stroked here so that its outline can be
    // filled in slabs too.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::green);
    for (const QPolygonF &part : splitIntoSlabs(curveOutline(curvePath(totalCurve), 2), FillSlabWidth))
        p.drawPolygon(part, Qt::WindingFill);
    p.setBrush(Qt::NoBrush);

    // Guides span the whole widget, so the clip is widened for them and narrowed again for markers
    // and texts.
    p.setClipRect(rect());
    if (markerMode == 0)
        drawGuides(p);
    p.setClipRect(plotClip);
    drawMarkers(p);
    drawCaption(p);
    drawBypassText(p);
}

void DPeqDrawView::drawPolygonMarker(QPainter &painter, const QPointF &centre, int sides, int size)
{
    if (sides <= 0)
        return;
    painter.save();
    painter.translate(centre);
    // Turns by half the angle between corners, 30 degrees for the hexagonal cut markers.
    painter.rotate(360.0 / sides / 2);
    painter.drawPath(polygonPath(sides, size));
    painter.restore();
}

void DPeqDrawView::drawMarkers(QPainter &p)
{
    if (curveOnly)
        return;
    if (!showMarkers) {
        // With markers hidden, the hit rectangles shrink to zero size and keep only their
        // position.
        for (int j = 0; j < bandCount; ++j)
            bandRects[j].setSize(QSizeF(0, 0));
        lowCutRect.setSize(QSizeF(0, 0));
        highCutRect.setSize(QSizeF(0, 0));
        return;
    }
    const bool plain = markerMode == 1;
    p.setPen(solidPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    QFont markerFont = font();
    markerFont.setWeight(75);
    // pointSize() is -1 for a pixel-sized font, so only a positive point size is raised by one.
    if (markerFont.pointSize() > 0)
        markerFont.setPointSize(markerFont.pointSize() + 1);
    qCDebug(lcPlot).noquote() << "点数大小" << markerFont.pointSize();
    p.setFont(markerFont);

    const EqResponse::PlotMapping map = mapping();
    for (int j = 0; j < bandCount; ++j) {
        const EqResponse::EqBand &band = bands[j];
        const double x = map.xOf(band.freq);
        // A band of type MarkerOnZero has its marker on the 0 dB line whatever its gain.
        const double y = map.yOf(band.type == EqResponse::MarkerOnZero ? 0.0 : double(band.gain));
        bandRects[j] = markerRect(x, y, markerSize);
        // In mode 0 the brush stays NoBrush, so markers are outlines. In mode 1 the selected band
        // is green with its type label, and the others are teal.
        if (plain) {
            if (j == selected) {
                p.setBrush(Qt::green);
                p.setPen(solidPen(TypeLabelColour, 1));
                p.drawText(typeLabelBox(bandRects[j], plotWidth, plotTop), Qt::AlignCenter,
                           typeLabelText(band.type));
            } else {
                p.setBrush(MarkerFill);
            }
        }
        p.drawEllipse(bandRects[j]);
        p.setPen(solidPen(Qt::white, 2));
        p.drawText(bandRects[j], Qt::AlignCenter, QString::number(j + 1));
        // A band whose gain dragging is off gets "AP" drawn 20 px above its marker.
        if (bandGainEnabled[j] == 0)
            p.drawText(markerRect(x, y - 20, markerSize), Qt::AlignCenter, QStringLiteral("AP"));
    }

    // The letters follow the device's panel: "H" on the low cut, "L" on the high cut.
    const double y = map.yOf(cutMarkerLevel);
    // Both cut markers sit at cutMarkerLevel dB and differ only in frequency, selection id, hit
    // rectangle and letter.
    const struct
    {
        quint32 freq;
        int id;
        QRectF *rect;
        const char *letter;
    } cuts[] = {{lowCutFreq, LowCutSelected, &lowCutRect, "H"}, {highCutFreq, HighCutSelected, &highCutRect, "L"}};
    p.setPen(solidPen(Qt::white, 2));
    for (const auto &cut : cuts) {
        const double x = map.xOf(cut.freq);
        if (plain)
            p.setBrush(selected == cut.id ? QColor(Qt::green) : MarkerFill);
        *cut.rect = markerRect(x, y, markerSize);
        // A hexagon whose size comes from the marker width.
        drawPolygonMarker(p, QPointF(x, y), 6, markerSize.width());
        p.drawText(*cut.rect, Qt::AlignCenter, QString::fromLatin1(cut.letter));
    }
}

QString DPeqDrawView::captionText() const
{
    // An empty text makes drawCaption skip, which also covers a selection that names no marker.
    if (!showMarkers || curveOnly || !isMarkerSelection(selected, bandCount))
        return QString();
    if (selected == LowCutSelected)
        return QStringLiteral("L(Freq:%1Hz)").arg(lowCutFreq);
    if (selected == HighCutSelected)
        return QStringLiteral("H(Freq:%1Hz)").arg(highCutFreq);
    const EqResponse::EqBand &band = bands[selected];
    // Bands are numbered from 1: selected 2 with gain 4.26, Q 1.41 and 1000 Hz reads "3(Gain:4.3dB
    // Q:1.41 Freq:1000Hz)".
    return QStringLiteral("%1(Gain:%2dB Q:%3 Freq:%4Hz)")
        .arg(selected + 1)
        .arg(double(band.gain), 0, 'f', 1)
        .arg(double(band.q), 0, 'g', 6)
        .arg(band.freq);
}

void DPeqDrawView::drawCaption(QPainter &p)
{
    const QString text = captionText();
    if (text.isEmpty())
        return;
    p.setPen(solidPen(Qt::green, 2));
    p.setBrush(Qt::NoBrush);
    QFont captionFont = font();
    captionFont.setBold(true);
    p.setFont(captionFont);
    // A 30 px high box that ends 11 px above the plot bottom, 10 px in from the plot left; the
    // plot clip cuts off its width.
    const QRect box(QPoint(plotLeft + 10, plotTop + plotHeight - 40),
                    QPoint(plotLeft + 10 + width() - 1, plotTop + plotHeight - 11));
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
}

void DPeqDrawView::drawBypassText(QPainter &p)
{
    if (curveOnly || !showBypassText || eqBypass == 0)
        return;
    // The text is as tall as 12 dB on the plot, so pxPerDb 5 gives 60 px; a result below 1 px
    // skips the text.
    const int pixelSize = int(12 * pxPerDb);
    if (pixelSize <= 0)
        return;
    QFont bypassFont = font();
    bypassFont.setBold(true);
    bypassFont.setPixelSize(pixelSize);
    p.setFont(bypassFont);
    p.setPen(solidPen(Qt::green, 1));
    p.drawText(QRect(plotLeft, plotTop, plotWidth, plotHeight), Qt::AlignCenter, QStringLiteral("EQ BYPASS"));
}

void DPeqDrawView::drawGuides(QPainter &p)
{
    if (!showMarkers || curveOnly)
        return;
    QPen pen = solidPen(Qt::green, 2);
    // Near-zero dashes at these gaps, measured in pen widths, draw the line as pairs of dots.
    pen.setDashPattern({0.1, 5, 0.1, 1});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const EqResponse::PlotMapping map = mapping();
    double x = 0;
    double y = 0;
    if (isBandSelection(selected, bandCount)) {
        x = map.xOf(bands[selected].freq);
        y = map.yOf(bands[selected].gain);
    } else if (selected == LowCutSelected || selected == HighCutSelected) {
        x = map.xOf(selected == LowCutSelected ? lowCutFreq : highCutFreq);
        y = map.yOf(cutMarkerLevel);
    } else {
        return;
    }
    p.drawLine(QPointF(0, y), QPointF(width(), y));
    p.drawLine(QPointF(x, 0), QPointF(x, height()));
}

// --- events --------------------------------------------------------------

void DPeqDrawView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Painting only blits the cached frame; all drawing happens in drawGrid and redraw.
    p.drawPixmap(0, 0, curvePixmap);
}

void DPeqDrawView::resizeEvent(QResizeEvent *)
{
    updateLayout();
    drawGrid();
    redraw();
    update();
    // Emitted after the repaint, so listeners already see the new layout.
    emit sigSizeChange();
}

void DPeqDrawView::mousePressEvent(QMouseEvent *event)
{
    // A step still due from an earlier drag must not apply to this press.
    dragTimer->stop();
    dragPending = false;
    dragGain = false;
    dragFreq = false;
    const quint8 before = selected;
    pressPos = roundedPosition(event->localPos());

    PressInput in;
    in.pos = pressPos;
    in.widget = size();
    in.previous = selected;
    in.markerMode = markerMode;
    in.bandCount = bandCount;
    in.bandRects = bandRects;
    in.lowCutRect = lowCutRect;
    in.highCutRect = highCutRect;
    const PressResult r = press(in);
    selected = quint8(r.selected);
    dragGain = r.dragGain;
    dragFreq = r.dragFreq;

    // The marker rectangle and Q at press time are kept as the start of the drag, and every
    // dragStep receives them with the latest move position.
    if (isBandSelection(selected, bandCount)) {
        pressRect = bandRects[selected];
        pressQ = bands[selected].q;
    } else if (selected == LowCutSelected) {
        pressRect = lowCutRect;
    } else if (selected == HighCutSelected) {
        pressRect = highCutRect;
    }
    // Emitted on every press, even when the selection is unchanged; the redraw runs only on a
    // change.
    emit selectChang(selected);
    if (selected != before) {
        redraw();
        update();
    }
}

void DPeqDrawView::mouseMoveEvent(QMouseEvent *event)
{
    movePos = roundedPosition(event->localPos());
    dragButtons = quint32(event->buttons());
    // The first move starts a 10 ms window; later moves only update movePos and dragButtons, so
    // each step uses the newest position.
    if (!dragPending) {
        dragPending = true;
        dragTimer->start(DragStepMs);
    }
}

void DPeqDrawView::onTimeMove()
{
    const bool band = isBandSelection(selected, bandCount);
    DragInput in;
    in.map = mapping();
    in.emptyPlot = plotIsEmpty();
    in.selected = selected;
    in.bandCount = bandCount;
    in.pressPos = pressPos;
    in.movePos = movePos;
    in.pressRect = pressRect;
    in.pressQ = pressQ;
    in.buttons = dragButtons;
    in.dragGain = dragGain;
    in.dragFreq = dragFreq;
    if (band) {
        // For a cut or no selection, gainEnabled and band keep their DragInput defaults.
        in.gainEnabled = bandGainEnabled[selected] != 0;
        in.band = bands[selected];
    }
    in.limits.gainMax = gainDragMax;
    in.limits.gainMin = gainDragMin;
    in.limits.qMax = qDragMax;
    in.limits.qMin = qDragMin;
    in.limits.bandFreqMax = bandFreqMax;
    in.limits.bandFreqMin = bandFreqMin;
    in.limits.lowCutMax = lowCutMax;
    in.limits.lowCutMin = lowCutMin;
    in.limits.highCutMax = highCutMax;
    in.limits.highCutMin = highCutMin;

    const DragResult r = dragStep(in);
    switch (r.target) {
    case DragResult::Band:
        // The band is replaced as a whole with the limited result, then emitted with its index.
        bands[selected] = r.band;
        emit sigGQF(selected, r.band.gain, r.band.q, r.band.freq);
        redraw();
        update();
        break;
    case DragResult::LowCut:
        lowCutFreq = r.cutFreq;
        emit sigLcut(lowCutFreq);
        redraw();
        update();
        break;
    case DragResult::HighCut:
        highCutFreq = r.cutFreq;
        emit sigHcut(highCutFreq);
        redraw();
        update();
        break;
    case DragResult::Nothing:
        break;
    }
    // Cleared last, so the next move opens a new interval.
    dragPending = false;
}
