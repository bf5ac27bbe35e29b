#ifndef COMP_PAGE_H
#define COMP_PAGE_H

#include <QColor>
#include <QMargins>
#include <QPainterPath>
#include <QPointF>

#include "curveview.h"

class QPainter;

// The static transfer curve of a compressor, output over input on a 90 dB
// square, pure so that it is tested without a screen. y grows downward.
namespace CompressorCurve {

// g: the -90/-90 dB corner, t: the threshold on the diagonal, m: the curve's
// end at 0 dB input; lift: the gain offset in pixels, by which the drawn
// curve (g', t', m') lies higher.
struct Points
{
    QPointF g;
    QPointF t;
    QPointF m;
    qreal lift = 0;

    QPointF lifted(const QPointF &p) const { return QPointF(p.x(), p.y() - lift); }
};

// COMP_PAGE: whole pixels, every step truncated as the view always drew it.
Points pagePoints(const QSize &size, const QMargins &margins, int threshold, int ratio, int gain);
// COMP_VIEW: the same construction in floating point, margins 0 / 1.
Points viewPoints(double width, double height, double threshold, double ratio, double gain);

// The knee rounding at c between the segments a-c and c-b: the points radius
// pixels before and after c. A segment without length (a threshold at -90 or
// 0 dB) has no direction, so the corner stays sharp.
struct Knee
{
    bool rounded = false;
    QPointF before;
    QPointF after;
};
Knee knee(const QPointF &a, const QPointF &c, const QPointF &b, qreal radius);

// The lifted curve from g' over t' (or its knee) to m'.
QPainterPath curvePath(const Points &points, qreal kneeRadius);
// The band between the curve and its lifted copy.
QPainterPath bandPath(const Points &points, qreal kneeRadius);

// Band (when lifted), shaded area, stroke: what both views draw alike.
void paint(QPainter &painter, const Points &points, qreal kneeRadius, const QColor &color, int shadeAlpha,
           const QPointF &shadeCorner);

} // namespace CompressorCurve

// What both compressor views share: their colours and the compact flag, which
// take effect at the next drawing of the grid or the curve.
class CompressorCurveView : public CurveView
{
    Q_OBJECT

public:
    // 2-pixel margins and no labels, from the next resize on (COMP_PAGE only).
    void setCompact(bool compact);
    void setBackgroundColor(const QColor &color);
    void setGridColor(const QColor &color);
    void setLabelColor(const QColor &color);
    void setCurveColor(const QColor &color);
    void setCurveOffColor(const QColor &color);

protected:
    struct Colors
    {
        QColor background;
        QColor grid;
        QColor curve;
        QColor curveOff;
        QColor label;
    };
    CompressorCurveView(const Colors &colors, bool compact, QWidget *parent);

    QColor shownCurveColor(int enabled) const;

    bool compact;
    QColor backgroundColor;
    QColor gridColor;
    QColor curveColor;
    QColor curveOffColor;
    QColor labelColor;
};

// Compressor curve of the channel detail panel: labelled grid, optional
// rounded knee and gain band, a green marker at the threshold and a red one
// at the curve's 0 dB end.
class COMP_PAGE : public CompressorCurveView
{
    Q_OBJECT

public:
    explicit COMP_PAGE(QWidget *parent = nullptr);

    void setThreshold(int dB);
    void setRatio(int percent);
    void setKnee(int radius);
    void setParameters(int levelCode, int ratio, int enabled, int knee, int gain);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void drawGrid();
    void drawCurve();
    void updateScale();
    QMargins margins() const;

    int viewWidth = 0;
    int viewHeight = 0;
    int originX = 0;
    int originY = 0;
    double pxPerDbY = 0;
    double pxPerDbX = 0;
    int marginTop = 0;
    int marginBottom = 0;
    int marginLeft = 0;
    int marginRight = 0;
    int threshold = -10;
    int ratio = 0;
    int knee = 0;
    int gain = 0;
    int curveEnabled = 1;
};

// A second compressor curve view: floating-point geometry, a plain 15 dB grid
// without labels and no markers. Its release travels on to the parent.
class COMP_VIEW : public CompressorCurveView
{
    Q_OBJECT

public:
    explicit COMP_VIEW(QWidget *parent = nullptr);

    void setThreshold(int dB);
    void setRatio(int percent);
    void setKnee(int radius);
    void setGain(int dB);
    void setCurveEnabled(int enabled);
    void setParameters(int threshold, int ratio, int enabled, int knee, int gain);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void drawGrid();
    void drawCurve();
    void updateScale();

    double viewWidth = 0;
    double viewHeight = 0;
    double originX = 0;
    double originY = 0;
    double pxPerDbY = 0;
    double pxPerDbX = 0;
    double marginTop = 0;
    double marginBottom = 0;
    double marginLeft = 0;
    double marginRight = 0;
    double threshold = -10.0;
    double ratio = 0;
    double knee = 0;
    double gain = 0;
    int curveEnabled = 1;
};

#endif // COMP_PAGE_H
