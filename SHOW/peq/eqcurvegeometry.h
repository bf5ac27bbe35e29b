#ifndef EQCURVEGEOMETRY_H
#define EQCURVEGEOMETRY_H

#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QPoint>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

#include "eqresponse.h"

// Geometry of the EQ curve without a widget: plot layout, grid lines and
// labels, marker hit test and the drag step.
namespace EqCurveGeometry {

// Selection index shared with the band editors and the PEQ page.
enum Selection : int { LowCutSelected = 100, HighCutSelected = 200, NothingSelected = 255 };

bool isBandSelection(int selected, int bandCount);
// A band below bandCount or one of the two cuts.
bool isMarkerSelection(int selected, int bandCount);

struct Margins
{
    int top = 10;
    int left = 40;
    int right = 10;
    int bottom = 20;
};

struct Layout
{
    int plotHeight = 0;
    int plotWidth = 0;
    int plotLeft = 0;
    int plotTop = 0;
    double pxPerDb = 0.0;
    double pxPerLn = 0.0;
};

// pxPerDb spans dbMax - dbMin, which is right also for a range that does not
// contain 0.
Layout plotLayout(QSize widget, const Margins &margins, int dbMax, int dbMin, quint32 freqMax,
              quint32 freqMin);

// A plot without area: nothing is drawn and no drag step runs.
bool isEmptyPlot(int plotWidth, int plotHeight);

struct HorizontalLine
{
    int db = 0;
    float y = 0.0f;
    qreal penWidth = 0.5;
    bool drawLine = true;  // false at dbMax and dbMin, where the frame is
    bool labelled = false;
};

// From dbMax down by dbStep (> 0) while >= dbMin; y accumulates as float.
QVector<HorizontalLine> horizontalLines(int dbMax, int dbMin, uint dbStep, int plotTop, double pxPerDb,
                                        const QList<float> &dbLabels);

struct VerticalLine
{
    quint32 freq = 0;
    float x = 0.0f;
    qreal penWidth = 0.5;
    bool labelled = false;
};

// 10 Hz steps below 100, 100 Hz below 1000, 1 kHz below 10 kHz, then 10 kHz,
// ending with the line at freqMax when that lies above 10 kHz.
QVector<VerticalLine> verticalLines(quint32 freqMin, quint32 freqMax, const EqResponse::PlotMapping &map,
                                    const QList<quint16> &freqLabels);

QString dbLabelText(int db);
QString freqLabelText(quint32 freq);  // "20Hz", "1KHz" (whole kHz)

// Label boxes of the grid.
QRect dbLabelBox(float y, int marginLeft);
// Width of a dB label box that lies inside the widget.
int dbLabelRoom(int marginLeft);
QRect freqLabelBox(float x, int marginTop, int plotHeight, int marginBottom);

// The selected band's type label: above the marker, or below it when the
// space above would leave the plot.
QRectF typeLabelBox(const QRectF &marker, int plotWidth, int plotTop);
QString typeLabelText(int type);

// Event positions in whole pixels, halves upward (2.5 -> 3, -2.5 -> -2).
QPoint roundedPosition(const QPointF &local);

// Marker rectangle centred on the point.
QRectF markerRect(double x, double y, QSize size);

struct PressInput
{
    QPoint pos;
    QSize widget;
    int previous = NothingSelected;
    int markerMode = 1;  // 1 plain, 0 guide
    int bandCount = 0;
    const QRectF *bandRects = nullptr;  // bandCount entries
    QRectF lowCutRect;
    QRectF highCutRect;
};

struct PressResult
{
    int selected = NothingSelected;
    bool dragGain = false;
    bool dragFreq = false;
};

// Which marker a press selects. In plain mode a press on no marker keeps
// the previous selection; overlapping bands give the highest number, a cut
// marker beats any band. A rectangle without area is never hit.
PressResult press(const PressInput &in);

struct DragLimits
{
    float gainMax = 15.0f;
    float gainMin = -36.0f;
    float qMax = 15.0f;
    float qMin = 0.3f;
    quint32 bandFreqMax = 24000;
    quint32 bandFreqMin = 10;
    quint32 lowCutMax = 24000;
    quint32 lowCutMin = 10;
    quint32 highCutMax = 24000;
    quint32 highCutMin = 10;
};

struct DragInput
{
    EqResponse::PlotMapping map;
    bool emptyPlot = false;
    int selected = NothingSelected;
    int bandCount = 0;
    QPoint pressPos;
    QPoint movePos;
    QRectF pressRect;
    float pressQ = 1.0f;
    quint32 buttons = 0;
    bool dragGain = false;
    bool dragFreq = false;
    bool gainEnabled = true;  // of the selected band
    EqResponse::EqBand band;  // the selected band as it is now
    DragLimits limits;
};

struct DragResult
{
    enum Target { Nothing, Band, LowCut, HighCut };
    Target target = Nothing;
    EqResponse::EqBand band;  // Band: the band after the step
    quint32 cutFreq = 0;      // LowCut, HighCut
};

// Frequency at marker centre x: 2.71828^((x - left)/pxPerLn + ln freqMin),
// with the device family's constant rather than e.
float frequencyAtX(float x, const EqResponse::PlotMapping &map);
float gainAtY(float y, const EqResponse::PlotMapping &map);
// Limited, then rounded to the nearest hertz: truncating would lower a
// frequency by 1 Hz on a purely vertical drag (2.71828 is a little below e).
quint32 limitFrequency(float f, quint32 min, quint32 max);
// v limited to [min, max]: above max gives max, otherwise below min gives min.
template <typename T>
T limited(T v, T min, T max)
{
    if (v > max)
        return max;
    if (v < min)
        return min;
    return v;
}

// One coalesced drag step from the press and the latest move. A dragged gain
// lands on the device's 0.1 dB codes (PeqValues::gainOnCodeGrid): the caption
// and the marker then show the level the band editor shows and the device gets.
DragResult dragStep(const DragInput &in);

// Cut frequency <-> slider position on the logarithmic scale of the range.
quint32 cutFromPosition(int position, float steps, quint32 rangeMin, quint32 rangeMax,
                        const EqResponse::PlotMapping &map);
struct CutPosition
{
    double x = 0.0;
    double a = 0.0;
    double b = 0.0;
    float position = 0.0f;
};
CutPosition cutPosition(quint32 freq, int steps, quint32 rangeMin, quint32 rangeMax,
                        const EqResponse::PlotMapping &map);

// Total curve as a polyline: points that do not move right are skipped.
QPolygonF curvePath(const QVector<QPointF> &points);
// Outline of the area between a band curve and the 0 dB line, from x1
// (freqMax) back to x0 (freqMin) and along the curve; filling closes it.
QPolygonF bandAreaPath(const QVector<QPointF> &points, double x0, double x1, double y0);
// Outline of the total curve's pen: width 2, square caps, bevel joins; fill
// it with the winding rule.
QPolygonF curveOutline(const QPolygonF &line, qreal width);

// Qt's antialiasing rasterizer slows down with the square of the cells on
// one scanline, and these outlines are as wide as the plot but only a few
// pixels high. Filled in slabs of this width (cut on pixel edges, so no
// pixel changes beyond rounding) a redraw takes half the time.
constexpr int FillSlabWidth = 256;
// The parts of the polygon in consecutive vertical slabs slabWidth wide;
// each keeps the whole polygon's winding inside its slab.
QVector<QPolygonF> splitIntoSlabs(const QPolygonF &polygon, int slabWidth);

// Regular polygon of the cut markers, flat edges top and bottom for 6 sides.
QPainterPath polygonPath(int sides, int size);

} // namespace EqCurveGeometry

#endif // EQCURVEGEOMETRY_H
