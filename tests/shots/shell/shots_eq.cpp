/*
 * Saves two grabs of the PEQ response curve, set up as on the PEQ page, carrying an output's
 * fifteen bands plus low and high cuts. The first grab has band 4 selected. The second has the
 * selection moved to 100.
 */
#include "shots_eq.h"

#include <QApplication>
#include <QDir>

#include "dpeqdrawview.h"
#include "eqpagecurve.h"

namespace {

void save(QWidget &widget, const QString &outDir, const QString &name)
{
    QApplication::processEvents();
    widget.grab().save(QDir(outDir).filePath(name + QStringLiteral(".png")));
}

} // namespace

void shootEqCurve(const QString &outDir)
{
    DPeqDrawView curve;
    setUpLikeThePeqPage(curve);
    // An output: a low shelf, peaks and dips, a high shelf, one band off.
    const struct
    {
        float gain, q;
        uint freq;
        // Type 1 marks the low shelf and type 2 the high shelf, while 0 is used for the peaks and
        // dips. On 0 switches a band off, as for the 3150 band.
        quint8 type, on;
    } bands[15] = {
        {4.0f, 0.7f, 60, 1, 1},    {-6.0f, 2.0f, 120, 0, 1},  {3.0f, 1.0f, 250, 0, 1},
        {0.0f, 1.0f, 400, 0, 1},   {-4.5f, 1.4f, 1000, 0, 1}, {6.0f, 4.0f, 2500, 0, 1},
        {9.0f, 1.0f, 3150, 0, 0},  {-3.0f, 0.8f, 5000, 0, 1}, {0.0f, 1.0f, 6300, 0, 1},
        {2.5f, 3.0f, 8000, 0, 1},  {0.0f, 1.0f, 9000, 0, 1},  {-8.0f, 6.0f, 11000, 0, 1},
        {0.0f, 1.0f, 13000, 0, 1}, {0.0f, 1.0f, 15000, 0, 1}, {-5.0f, 0.7f, 16000, 2, 1},
    };
    // Bands and cuts are loaded between setReady(false) and setReady(true), so the curve is marked
    // ready only once every value is in place.
    curve.setReady(false);
    for (int i = 0; i < 15; ++i)
        curve.setBand(i, bands[i].gain, bands[i].q, bands[i].freq, bands[i].type, bands[i].on);
    curve.setLowCut(30, 1, 4, 0);     // "Bworth-24"
    curve.setHighCut(18000, 3, 8, 0); // "Lnkwtz-48"
    curve.setSelected(4);
    curve.setReady(true);
    curve.resize(1320, 350);
    curve.show();
    save(curve, outDir, QStringLiteral("eqcurve"));

    // 100 is not one of the fifteen band indices. The file name marks this as the low-cut view.
    curve.setSelected(100);
    save(curve, outDir, QStringLiteral("eqcurve-lowcut"));
    curve.close();
}
