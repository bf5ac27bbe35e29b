#ifndef DFIRDRAWVIEW_H
#define DFIRDRAWVIEW_H

#include <QPixmap>
#include <QPointF>
#include <QVector>
#include <QWidget>

#include <array>

#include "firdesign.h"
#include "firplot.h"

// Magnitude response of the FIR page's filter, designed from its settings or
// imported, over a grid from 10 Hz to 24 kHz and +12 dB down to a floor.
// Driven by FirView through the setters; takes no input. Every setter
// recomputes the response at once; nothing is drawn before the first resize
// or floor change.
class DFirDrawView : public QWidget
{
    Q_OBJECT

public:
    explicit DFirDrawView(QWidget *parent = nullptr);

    // Leaves imported coefficients and designs order `taps` (1..1024) anew;
    // kind 0 low pass (edge f2), 1 high pass (edge f1), 2 band pass, 3 band
    // stop, any other the window alone.
    void setParams(int f1, int f2, int window, int kind, float attenuation, int taps);
    // Lower edge of the plot, -128..11 dB.
    void setMinDb(int floorDb);
    // While set the response is a flat 0 dB and nothing is designed.
    void setBypass(bool on);
    // true recomputes and repaints; false changes nothing.
    void setReady(bool on);
    // Shows count coefficients (at most 1025) instead of a design until the
    // next setParams.
    void setFirData(const double *src, int count);
    // Copies at most `count` of the current coefficients; returns how many.
    int getFirData(double *dst, int count) const;

    void updateResponse();
    // Level of the current coefficients at f Hz; 0 while bypassed.
    double magnitudeDb(int f) const;
    // Point i of an axis of n + 1 points, in Hz.
    float pointFrequency(int n, int i) const;
    // Recomputes the coefficients from the settings.
    void designTaps();

    // The response as last computed, in widget coordinates.
    const QVector<QPointF> &curvePoints() const { return points; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool designsItsOwnTaps() const { return !bypassed && !imported; }
    void computeLayout();
    void drawGrid();
    void computePoints(int axisPoints);
    void drawCurve();

    FirPlot::Layout layout;
    FirDesign::Settings settings;
    bool bypassed = false;
    bool imported = false;
    std::array<double, FirDesign::MaxCoefficients> coefficients;
    QVector<QPointF> points;
    QPixmap gridImage;
    QPixmap shownImage;
};

#endif // DFIRDRAWVIEW_H
