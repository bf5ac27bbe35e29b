/*
 * Plots an FIR filter's magnitude response in dB across frequency. The coefficients are either
 * designed from the settings given to setParams or imported with setFirData, and each change
 * recomputes the curve points over a frequency axis. Drawing uses two images. drawGrid paints the
 * black background with level and frequency lines into gridImage whenever the size or floor
 * changes. drawCurve copies that grid and adds the green curve into shownImage, which paintEvent
 * draws. The layout must be computed before the grid and the points, the order setMinDb and
 * resizeEvent keep.
 */
#include "dfirdrawview.h"

#include <QPainter>

#include <algorithm>

#include "logging.h"

DFirDrawView::DFirDrawView(QWidget *parent) : QWidget(parent)
{
    // Until a design or an import replaces them, every tap is 1.0.
    coefficients.fill(1.0);
}

void DFirDrawView::setParams(int f1, int f2, int window, int kind, float attenuation, int taps)
{
    settings = FirDesign::settingsFor(f1, f2, window, kind, attenuation, taps);
    // settingsFor may clamp the order or fall back to a flat window. Each change is only logged,
    // and the adjusted settings are the ones used.
    if (settings.order != taps)
        qCWarning(lcPlot) << "FIR order" << taps << "outside 1 to" << FirDesign::MaxOrder << "- using" << settings.order;
    if (settings.window == FirDesign::FlatWindow)
        qCWarning(lcPlot) << "FIR window" << window << "unknown - using a flat window";
    imported = false;
    updateResponse();
}

void DFirDrawView::setMinDb(int floorDb)
{
    // An out-of-range floor is logged and refused, leaving the layout and plot unchanged.
    if (floorDb < FirPlot::LowestFloorDb || floorDb > FirPlot::HighestFloorDb) {
        qCWarning(lcPlot) << "FIR plot floor" << floorDb << "dB refused, keeping" << layout.floorDb;
        return;
    }
    layout.floorDb = floorDb;
    // The floor sets the vertical scale, so the layout, grid and curve are rebuilt in that order.
    computeLayout();
    drawGrid();
    updateResponse();
}

void DFirDrawView::setBypass(bool on)
{
    bypassed = on;
    updateResponse();
}

void DFirDrawView::setReady(bool on)
{
    // Only turning ready on redraws; false does nothing.
    if (on)
        updateResponse();
}

void DFirDrawView::setFirData(const double *src, int count)
{
    if (!src || count < 1) {
        qCWarning(lcPlot) << "FIR coefficients refused:" << count << "values at" << src;
        return;
    }
    // Extra values are dropped, not refused. The order becomes the kept count minus 1, e.g. 5
    // values give order 4.
    if (count > FirDesign::MaxCoefficients) {
        qCWarning(lcPlot) << "FIR coefficients:" << count << "given, keeping the first" << FirDesign::MaxCoefficients;
        count = FirDesign::MaxCoefficients;
    }
    std::copy(src, src + count, coefficients.begin());
    settings.order = count - 1;
    imported = true;
    updateResponse();
}

int DFirDrawView::getFirData(double *dst, int count) const
{
    qCDebug(lcPlot) << "getFirData:" << count;
    if (!dst || count <= 0)
        return 0;
    // At most order + 1 values are copied and the count is returned, e.g. count 10 with order 4
    // copies 5.
    const int copied = std::min(count, settings.order + 1);
    for (int i = 0; i < copied; ++i) {
        qCDebug(lcPlot) << "getFirData:" << i << coefficients[size_t(i)];
        dst[i] = coefficients[size_t(i)];
    }
    return copied;
}

void DFirDrawView::updateResponse()
{
    if (designsItsOwnTaps())
        designTaps();
    computePoints(FirDesign::UpdateAxis);
    drawCurve();
    update();
}

double DFirDrawView::magnitudeDb(int f) const
{
    if (bypassed)
        return 0.0;
    // Bypass reads as a flat 0 dB, a gain of 1.
    return FirDesign::toDb(FirDesign::magnitude(coefficients.data(), settings.order + 1, f));
}

float DFirDrawView::pointFrequency(int n, int i) const
{
    return FirDesign::pointFrequency(n, i);
}

void DFirDrawView::designTaps()
{
    FirDesign::design(settings, coefficients.data());
}

void DFirDrawView::paintEvent(QPaintEvent *)
{
    // Nothing is painted before the first grid exists or while the widget has no area.
    if (shownImage.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, shownImage);
}

void DFirDrawView::resizeEvent(QResizeEvent *)
{
    computeLayout();
    drawGrid();
    if (designsItsOwnTaps())
        designTaps();
    computePoints(FirDesign::ResizeAxis);
    drawCurve();
    update();
}

void DFirDrawView::computeLayout()
{
    layout = FirPlot::computeLayout(size(), layout.floorDb);
}

void DFirDrawView::drawGrid()
{
    QPixmap image(size());
    // A zero-sized widget gives a null pixmap. Both images are cleared so paintEvent and drawCurve
    // do nothing.
    if (image.isNull()) {
        gridImage = shownImage = QPixmap();
        return;
    }
    image.fill(Qt::black);
    // Without a plot area the plot is its background alone.
    if (!layout.isEmpty()) {
        QPainter painter(&image);
        const double right = layout.left + layout.plotWidth;
        const QVector<FirPlot::LevelLine> levels = FirPlot::levelLines(layout);
        // One font for all the level labels is chosen from the labels before any of them is drawn.
        painter.setFont(FirPlot::levelLabelFont(font(), levels));
        for (const FirPlot::LevelLine &line : levels) {
            painter.setPen(QPen(Qt::white, line.width));
            painter.drawLine(QLineF(layout.left, line.y, right, line.y));
            if (!line.label.isEmpty())
                painter.drawText(FirPlot::levelLabelBox(line.y), Qt::AlignRight | Qt::AlignVCenter, line.label);
        }
        painter.setFont(font());
        const double bottom = layout.top + layout.plotHeight;
        for (const FirPlot::FrequencyLine &line : FirPlot::frequencyLines(layout)) {
            painter.setPen(QPen(Qt::white, line.width));
            painter.drawLine(QLineF(line.x, layout.top, line.x, bottom));
            if (!line.label.isEmpty())
                painter.drawText(FirPlot::frequencyLabelBox(layout, line.x), Qt::AlignHCenter | Qt::AlignTop,
                                 line.label);
        }
    }
    // The bare grid is kept apart so each curve redraw starts from a copy instead of repainting
    // the lines.
    gridImage = image;
    shownImage = image;
    update();
}

void DFirDrawView::computePoints(int axisPoints)
{
    const QVector<float> frequencies = FirDesign::axis(axisPoints);
    // Bypass gives 0 dB at every axis frequency.
    const QVector<double> db = bypassed
        ? QVector<double>(frequencies.size(), 0.0)
        : FirDesign::responseDb(coefficients.data(), settings.order + 1, frequencies);
    points = FirPlot::curvePoints(layout, frequencies, db);
}

void DFirDrawView::drawCurve()
{
    if (gridImage.isNull())
        return;
    // A fresh copy of the grid erases the previous curve.
    shownImage = gridImage.copy();
    if (layout.isEmpty())
        return;
    QPainter painter(&shownImage);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 255, 0), 2.0));
    painter.setBrush(Qt::NoBrush);
    // Clipping to the plot area keeps curve parts below the floor or past the edges off the
    // labels.
    painter.setClipRect(layout.clipRect());
    painter.drawPath(FirPlot::curvePath(points));
}
