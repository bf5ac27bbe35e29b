#ifndef DPEQDRAWVIEW_H
#define DPEQDRAWVIEW_H

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QVector>
#include <QWidget>

#include "eqcurvegeometry.h"
#include "eqresponse.h"

class QPainter;
class QTimer;

// The PEQ page's response curve: one channel's bands and cuts drawn over a
// logarithmic grid, with markers the user drags. It keeps its own copy of
// the settings (the page feeds it through the setters), never reads the
// device image and reports drags only by its signals. The maths and the
// geometry are EqResponse and EqCurveGeometry; the widget paints.
class DPeqDrawView : public QWidget
{
    Q_OBJECT

public:
    explicit DPeqDrawView(QWidget *parent = nullptr);

    // Setters; while ready, each redraws (or rebuilds the grid) at once.
    void setReady(bool ready);
    void setBandCount(quint8 n);
    void setBand(int i, float gainDb, float q, uint freq, quint8 type, quint8 on);
    void setLowCut(uint freq, quint8 family, quint8 order, quint8 bypass);
    void setHighCut(uint freq, quint8 family, quint8 order, quint8 bypass);
    void setSelected(quint8 s);
    void setEqBypass(bool bypass);
    void setFreqRange(uint max, uint min);
    void setDbRange(float max, float min);
    void setGainDragRange(float max, float min);
    void setBandFreqRange(uint max, uint min);
    void setLowCutRange(uint max, uint min);
    void setHighCutRange(uint max, uint min);
    void setQDragRange(float max, float min);
    void setFreqLabels(const QList<quint16> &labels);
    void setDbLabels(const QList<float> &labels);
    void setGradient(bool on);
    void setGradientBackground(bool on) { setGradient(on); }
    void setShowLabels(bool on);
    void setDbStep(quint8 step);
    void setMargins(quint8 top, quint8 left, quint8 right, quint8 bottom);
    void setShowMarkers(bool on);
    void setShowBandFills(bool on);
    void setShowBypassText(bool on);
    void setCurveOnly(bool on);
    void setMarkerMode(quint8 m);
    void setBandColour(int i, const QColor &c);
    void setBandGainEnabled(quint8 value, int i);
    void setCutMarkerLevel(int dB);

    // The caption under the plot for the selected marker ("3(Gain:11.0dB
    // Q:2.5 Freq:1000Hz)", "L(Freq:20Hz)"); empty when none is shown.
    QString captionText() const;
    // Where frequencies and levels lie on the plot, as last laid out.
    EqResponse::PlotMapping mapping() const;

    // A cut frequency from a slider position on the logarithmic scale of the
    // cut's drag range, and back.
    uint setLowCutFromPosition(int position, float steps);
    uint setHighCutFromPosition(int position, float steps);
    float lowCutPosition(int steps);
    float highCutPosition(int steps);

    // The response computation.
    static float frequencyAt(int i);
    static float peakDb(float f, float f0, float Q, float A);
    static float lowShelfDb(float f, float f0, float Q, float A);
    static float highShelfDb(float f, float f0, float Q, float A);
    static float highPassSectionDb(float f, float fc, float Q);
    static float lowPassSectionDb(float f, float fc, float Q);
    void Filter_Type_Sel(int which, int family, uint order, int bypass);
    float cutResponseDb(float f) const;
    void computeCurve();

signals:
    void sigGQF(int num, float G, float Q, uint F);
    void sigLcut(uint F);
    void sigHcut(uint F);
    void sigSizeChange();
    void selectChang(int);

protected slots:
    void onTimeMove();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    void updateLayout();
    void drawGrid();
    void redraw();

    bool plotIsEmpty() const;
    void redrawIfReady();
    void rebuildIfReady();
    void drawPolygonMarker(QPainter &painter, const QPointF &centre, int sides, int size);
    void drawMarkers(QPainter &painter);
    void drawCaption(QPainter &painter);
    void drawBypassText(QPainter &painter);
    void drawGuides(QPainter &painter);
    void hideMarkerRects();

    double pxPerDb = 0.0;
    double pxPerLn = 0.0;
    int plotHeight = 0;
    int plotWidth = 0;
    int plotLeft = 0;
    int plotTop = 0;
    quint8 marginTop = 10;
    quint8 marginLeft = 40;
    quint8 marginRight = 10;
    quint8 marginBottom = 20;
    bool showMarkers = true;
    bool showLabels = true;
    bool showBandFills = true;
    bool ready = true;
    bool showBypassText = true;
    bool curveOnly = false;
    bool gradient = true;
    quint8 selected = EqCurveGeometry::NothingSelected;
    quint8 markerMode = 1;
    int dbMax = 15;
    int dbMin = -36;
    float gainDragMax = 15.0f;
    float gainDragMin = -36.0f;
    float qDragMax = 15.0f;
    float qDragMin = 0.3f;
    quint32 bandFreqMax = 24000;
    quint32 bandFreqMin = 10;
    quint32 lowCutMax = 24000;
    quint32 lowCutMin = 10;
    quint32 highCutMax = 24000;
    quint32 highCutMin = 10;
    quint32 freqMax = 24000;
    quint32 freqMin = 10;
    quint8 dbStep = 3;
    quint8 bandGainEnabled[EqResponse::MaxBands];
    QColor bandColours[EqResponse::MaxBands];
    QSize markerSize{20, 20};
    QRectF bandRects[EqResponse::MaxBands];
    QRectF lowCutRect;
    QRectF highCutRect;
    QList<float> dbLabels;
    QList<quint16> freqLabels;
    double lowCutQ[EqResponse::SectionSlots] = {};
    double highCutQ[EqResponse::SectionSlots] = {};
    quint8 bandCount = 0;
    EqResponse::EqBand bands[EqResponse::MaxBands];
    quint32 lowCutFreq = 20;
    quint8 lowCutFamily = 0;
    quint8 lowCutOrder = 0;
    quint8 lowCutBypass = 1;
    quint8 eqBypass = 0;
    quint32 highCutFreq = 20000;
    quint32 highCutFamily = 0;
    quint8 highCutOrder = 0;
    quint8 highCutBypass = 1;
    QVector<QPointF> totalCurve;
    QVector<QPointF> bandCurves[EqResponse::MaxBands];
    int cutMarkerLevel = 0;
    QPoint pressPos;
    QRectF pressRect;
    float pressQ = 1.0f;
    quint32 dragButtons = 0;
    QPoint movePos;
    QTimer *dragTimer = nullptr;
    bool dragPending = false;
    bool dragGain = false;
    bool dragFreq = false;
    QPixmap gridPixmap;
    QPixmap curvePixmap;
};

#endif // DPEQDRAWVIEW_H
