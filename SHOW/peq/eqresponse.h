#ifndef EQRESPONSE_H
#define EQRESPONSE_H

#include <QPointF>
#include <QVector>

// The EQ curve's model: band and cut levels on the 809-point axis, without a
// widget. Bands are analog prototypes at s = j*f/f0 (no sample rate); the
// cut filters are cascades of second-order sections whose Q values are the
// device family's own tables, not Butterworth, Bessel or Linkwitz-Riley
// formulas. Levels are float with single-precision logarithms, the band sum
// double, the cut sum float: the curve must match what the device shows.
namespace EqResponse {

constexpr int AxisPoints = 809;
constexpr int MaxBands = 31;
constexpr int SectionSlots = 18;

enum BandType : quint8 { Peaking = 0, LowShelf = 1, HighShelf = 2, MarkerOnZero = 3 };

struct EqBand
{
    float gain = 0.0f;      // dB
    float q = 1.0f;
    quint32 freq = 1000;    // Hz
    quint8 type = Peaking;  // any other value is flat
    quint8 off = 0;         // 1: switched off, flat
};

// Frequency of axis point i (0..808): 10 * 2^(i/72) Hz, from an integer
// octave factor.
float frequencyAt(int i);

// A = 10^(g/40); 1 for a band that is off.
float amplitudeFactor(const EqBand &band);

float peakDb(float f, float f0, float Q, float A);
float lowShelfDb(float f, float f0, float Q, float A);
float highShelfDb(float f, float f0, float Q, float A);

// Level of one band at f, A from amplitudeFactor(). A band with frequency 0
// or Q <= 0 (a record not read yet) is flat rather than NaN.
float bandLevelDb(const EqBand &band, float A, float f);

float highPassSectionDb(float f, float fc, float Q);
float lowPassSectionDb(float f, float fc, float Q);

// Fills an 18-entry Q table. Bypass or order 0 clears it; a family outside
// 1..3 or an order above 8 leaves it untouched (the previous cut stays).
void fillSectionTable(double table[SectionSlots], int family, uint order, int bypass);

// Sum of every section of both cuts at f, low and high cut interleaved per
// index. A cut at 0 Hz adds nothing.
float cutResponseDb(float f, const double lowCutQ[SectionSlots], quint32 lowCutFreq,
                    const double highCutQ[SectionSlots], quint32 highCutFreq);

// What the curve is computed from.
struct CurveInput
{
    const EqBand *bands = nullptr;  // bandCount entries
    int bandCount = 0;
    bool eqBypass = false;
    const double *lowCutQ = nullptr;
    quint32 lowCutFreq = 0;
    const double *highCutQ = nullptr;
    quint32 highCutFreq = 0;
};

// Pixel mapping of the plot: x from ln f, y from dB.
struct PlotMapping
{
    double pxPerLn = 0.0;
    double pxPerDb = 0.0;
    int plotLeft = 0;
    int plotTop = 0;
    quint32 freqMin = 1;
    int dbMax = 0;

    double xOf(double freq) const;
    double yOf(double db) const;
};

// Fills total (AxisPoints points) and bandCurves[0..bandCount-1]; the other
// band curves are cleared. bandCurves holds MaxBands lists.
void computeCurve(const CurveInput &in, const PlotMapping &map, QVector<QPointF> &total,
                  QVector<QPointF> bandCurves[MaxBands]);

} // namespace EqResponse

#endif // EQRESPONSE_H
