#ifndef FIRPLOT_H
#define FIRPLOT_H

#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QVector>

// Geometry of the FIR response plot: where levels and frequencies land in
// the widget, which grid lines and labels it has, and the curve's path.
namespace FirPlot {

constexpr int MarginTop = 3;
constexpr int MarginLeft = 40;
constexpr int MarginRight = 10;
constexpr int MarginBottom = 20;
constexpr int TopDb = 12;
constexpr int DefaultFloorDb = -96;
// The floors the plot accepts: anything from far below the page's -96 up to
// just under the +12 dB top edge.
constexpr int LowestFloorDb = -128;
constexpr int HighestFloorDb = 11;
constexpr unsigned MinFreq = 10;
constexpr unsigned MaxFreq = 24000;

struct Layout
{
    double scaleY = 0.0; // pixels per dB
    double scaleX = 0.0; // pixels per unit of ln(Hz)
    int plotHeight = 0;
    int plotWidth = 0;
    int left = MarginLeft;
    int top = MarginTop;
    int topDb = TopDb;
    int floorDb = DefaultFloorDb;

    // A widget smaller than its margins has no plot area.
    bool isEmpty() const { return plotWidth <= 0 || plotHeight <= 0; }
    double xOf(double hz) const;
    // The curve takes ln f in single precision from the unrounded point.
    double curveX(float hz) const;
    double yOf(double db) const;
    // Where the curve may draw: inside the frame, never over the labels.
    QRectF clipRect() const;
};

Layout computeLayout(QSize size, int floorDb);

struct LevelLine
{
    int db;
    int y;
    double width;
    QString label; // empty: no label
};

struct FrequencyLine
{
    unsigned hz;
    double x;
    double width;
    QString label;
};

// Every 6 dB from the top down to the floor.
QVector<LevelLine> levelLines(const Layout &layout);
// Decades 10 Hz to 10 kHz in steps of their first digit, then 20 kHz and
// the 24 kHz edge.
QVector<FrequencyLine> frequencyLines(const Layout &layout);
// Label boxes: a level label right-aligned left of the frame (never above the
// widget's top), a frequency label centred under its line.
QRectF levelLabelBox(int y);
QRectF frequencyLabelBox(const Layout &layout, double x);
// The font for the level labels: `font`, made smaller where the widest label
// would stick out of the widget's left edge and lose its minus sign.
QFont levelLabelFont(const QFont &font, const QVector<LevelLine> &lines);

// One point per frequency, at its level.
QVector<QPointF> curvePoints(const Layout &layout, const QVector<float> &frequencies, const QVector<double> &db);
// Through every point with a finite position, left to right; a point at
// -infinity dB (an exact zero of the response) is left out.
QPainterPath curvePath(const QVector<QPointF> &points);

} // namespace FirPlot

#endif // FIRPLOT_H
