#ifndef GATE_VIEW_H
#define GATE_VIEW_H

#include <QColor>
#include <QMargins>
#include <QPoint>
#include <QSize>

#include "curveview.h"

// The static transfer curve of a noise gate, pure so that it is tested
// without a screen: output over input on a square of rangeDb, y downward,
// integer steps truncated toward zero.
namespace GateCurve {

// c0 and c1: the plot's top-right and bottom-right corners; t: the threshold
// on the diagonal; b: where the gated part meets the bottom edge.
struct Points
{
    QPoint c0;
    QPoint t;
    QPoint b;
    QPoint c1;
};
Points points(const QSize &size, const QMargins &margins, int threshold, int ratio, int rangeDb);

} // namespace GateCurve

// What both gate views share: the threshold and depth slots, a grid every
// 15 dB, the shaded curve with its two markers.
class GateCurveView : public CurveView
{
    Q_OBJECT

public:
    int getLiLeVal() const;
    int getLiRaVal() const;

public slots:
    // The gate threshold code; redraws also when unchanged.
    void setLiLeVal(int val);
    void setLiRaVal(int val);
    // Kept only; the drawing does not use it.
    void setColor(QColor color);
    void setBorderColor(QColor color);

protected:
    // How the two views differ.
    struct Look
    {
        int rangeDb;
        int codeOffset;
        QMargins margins;
        QColor fill;
        int fontPoints;
        bool labels;
        int markerSize;
        int markerPen;
    };
    GateCurveView(const Look &look, QWidget *parent);

    void resizeEvent(QResizeEvent *event) override;

private:
    void updateScale();
    void drawGrid();
    void drawLabels(QPainter &painter, int k, bool &toggle) const;
    void drawCurve();

    const Look look;
    int viewWidth = -1;
    int viewHeight = -1;
    int originX = 0;
    int originY = 0;
    double pxPerDbY = 0;
    double pxPerDbX = 0;
    int labelWidth = 30;
    int marginTop = 0;
    int marginBottom = 0;
    int marginLeft = 0;
    int marginRight = 0;
    bool showLabels = true;
    int threshold = -1;
    int ratio = 100;
    QColor color;
    QColor borderColor {255, 255, 255, 150};
};

// Gate curve of the channel detail panel: 150 dB with labelled axes; a press
// and a release close to it emit clicked().
class GATE_VIEW : public GateCurveView
{
    Q_OBJECT

public:
    explicit GATE_VIEW(QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// A second gate view: 90 dB, no margins or labels, and no click.
class noiseview : public GateCurveView
{
    Q_OBJECT

public:
    explicit noiseview(QWidget *parent = nullptr);
};

#endif // GATE_VIEW_H
