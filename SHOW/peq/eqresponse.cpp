/*
 * Computes the EQ curve for the plot from the band and cut settings. For each of the 809 axis
 * frequencies, it evaluates every band's analog response in dB through bandLevelDb, using the A
 * that amplitudeFactor gives once per band. It then adds the low and high cut cascades, whose Q
 * tables fillSectionTable fills and cutResponseDb sums. PlotMapping turns each frequency into an x
 * on a log scale and each level into a y. computeCurve first calls clearUpperVectorState, then
 * builds the total curve and one curve per band.
 */
#include "eqresponse.h"

#include <algorithm>
#include <cmath>

#include "vectorstate.h"

namespace EqResponse {

namespace {

// ln 10: dividing a natural logarithm by it gives log10.
constexpr double Ln10 = 2.302585092994046;

// 20*log10(mag) with the logarithm taken in single precision.
float levelDb(double magnitude)
{
    // Example: magnitude 2 gives ln 2 ≈ 0.693 in float, times 20 and divided by 2.3026, about 6.02
    // dB. A magnitude of 0 gives -inf.
    return float(20.0f * std::log(float(magnitude)) / Ln10);
}

// One row of the Q table: only the first count entries of q are listed; aggregate initialization
// leaves the remaining slots at 0.
struct SectionRow
{
    // Number of sections in use, at most SectionSlots; the longest row has 18.
    int count;
    double q[SectionSlots];
};

// Q of the sections per family (1..3) and order (1..8), from index 0. These
// are the device family's tables, kept verbatim (0.508 is not 0.5).
const SectionRow sectionRows[3][8] = {
    {
        {2, {0.28, 0.89}},
        {4, {0.36, 0.84, 1.02, 0.79}},
        {6, {0.36, 0.84, 1.02, 0.79, 0.847, 1.186}},
        {8, {0.36, 0.84, 1.02, 0.79, 0.678, 0.678, 1.286, 1.78}},
        {9, {0.36, 0.84, 1.02, 0.79, 0.678, 0.678, 1.286, 1.78, 0.847}},
        {14, {0.36, 0.508, 0.508, 0.593, 0.593, 0.593, 0.763, 0.847, 0.932, 1.102, 1.441, 1.695, 1.949,
              2.627}},
        {16, {0.36, 0.508, 0.508, 0.593, 0.593, 0.593, 0.763, 0.678, 0.847, 0.847, 1.017, 1.208, 1.441,
              1.78, 2.119, 2.62}},
        {18, {0.36, 0.508, 0.508, 0.593, 0.593, 0.593, 0.593, 0.72, 0.795, 0.678, 0.731, 0.961, 1.186,
              1.383, 1.697, 1.949, 2.373, 3.22}},
    },
    {
        {3, {0.339, 0.508, 0.847}},
        {4, {0.339, 0.508, 0.847, 0.932}},
        {5, {0.339, 0.508, 0.508, 0.678, 0.763}},
        {8, {0.339, 0.508, 0.508, 0.678, 0.763, 0.847, 0.847, 0.932}},
        {11, {0.339, 0.508, 0.508, 0.678, 0.763, 0.847, 0.847, 0.932, 0.932, 1.102, 1.356}},
        {12, {0.424, 0.508, 0.593, 0.593, 0.593, 0.593, 0.678, 0.847, 0.932, 1.102, 0.972, 0.678}},
        {14, {0.424, 0.508, 0.593, 0.593, 0.593, 0.593, 0.678, 0.847, 0.932, 1.102, 0.972, 0.678, 0.678,
              0.763}},
        {16, {0.424, 0.508, 0.593, 0.593, 0.593, 0.593, 0.678, 0.847, 0.932, 1.102, 0.972, 0.678, 0.678,
              0.763, 0.763, 0.763}},
    },
    {
        {3, {0.339, 0.339, 0.593}},
        {4, {0.339, 0.339, 0.593, 0.932}},
        {6, {0.508, 0.508, 0.508, 0.678, 0.763, 0.932}},
        {8, {0.508, 0.508, 0.678, 0.763, 0.763, 0.763, 0.932, 0.763}},
        {9, {0.508, 0.508, 0.593, 0.593, 0.678, 0.763, 0.932, 1.017, 1.102}},
        {12, {0.508, 0.508, 0.593, 0.593, 0.678, 0.678, 0.678, 0.763, 0.932, 1.186, 1.441, 1.864}},
        {14, {0.508, 0.508, 0.847, 0.847, 0.763, 0.763, 0.678, 0.593, 0.593, 0.593, 0.678, 1.356, 1.441,
              1.78}},
        {17, {0.508, 0.508, 0.593, 0.593, 0.593, 0.593, 0.593, 0.508, 0.763, 0.763, 0.957, 1.096, 1.231,
              1.475, 1.61, 1.78, 2.104}},
    },
};

// |H| of a second-order section from r = fc/f (high pass) or f/fc (low pass).
float sectionDb(float r, float Q)
{
    // d is |1 - r^2 + j r/Q|^2, so the magnitude of re + j im is 1/sqrt(d). Example: at r = 1 (f =
    // fc), re = 0 and im = Q, so Q 0.707 gives about -3 dB.
    const float d = (1 - r * r) * (1 - r * r) + (r / Q) * (r / Q);
    const float re = (1 - r * r) / d;
    const float im = (r / Q) / d;
    return levelDb(std::sqrt(double(re * re + im * im)));
}

// |H|^2 of the low shelf at w = f/f0 (the high shelf passes f0/f).
float lowShelfDbAt(float w, float Q, float A)
{
    // At w = 1, num equals den, so the level is 20*log10(A), half the band gain. Toward w = 0 the
    // ratio tends to A^4, giving the full gain. Toward large w it tends to 1, giving 0 dB.
    const float rootA = std::sqrt(A);
    const float mid = rootA * w / Q;
    const float num = (A - w * w) * (A - w * w) + mid * mid;
    const float den = (1 - A * w * w) * (1 - A * w * w) + mid * mid;
    return levelDb(std::sqrt(double(A * A * num / den)));
}

} // namespace

float frequencyAt(int i)
{
    // i / 72 is integer division, so the factor doubles once per 72 points. Example: i = 100 gives
    // 20 * 2^(28/72) ≈ 26.2 Hz, and i = 0 gives 10 Hz.
    const int octaveFactor = i <= 71 ? 10 : int(std::pow(2.0, i / 72)) * 10;
    const float f = float(octaveFactor * std::pow(2.0, (i % 72) / 72.0));
    return f >= 24000.0f ? 24000.0f : f;
}

float amplitudeFactor(const EqBand &band)
{
    // Example: gain 12 dB gives 10^0.3 ≈ 1.995. A = 1 makes the peak and both shelves exactly 0
    // dB, so an off band is flat.
    return float(std::pow(10.0, band.off ? 0.0 : band.gain / 40.0));
}

float peakDb(float f, float f0, float Q, float A)
{
    // At w = 1, u is 0 and re becomes A^2 with im 0, so the centre frequency gets the full gain
    // 40*log10(A).
    const float w = f / f0;
    const float u = 1 - w * w;
    const float dq = w / (A * Q);
    const float d2 = u * u + dq * dq;
    const float re = (u * u + (w / Q) * (w / Q)) / d2;
    const float im = w * u * (A - 1 / A) / (Q * d2);
    return levelDb(std::sqrt(double(re * re + im * im)));
}

float lowShelfDb(float f, float f0, float Q, float A)
{
    return lowShelfDbAt(f / f0, Q, A);
}

float highShelfDb(float f, float f0, float Q, float A)
{
    return lowShelfDbAt(f0 / f, Q, A);
}

float bandLevelDb(const EqBand &band, float A, float f)
{
    // Frequency 0 would divide by zero in every formula. The form !(q > 0) also sends a NaN Q to
    // flat.
    if (band.freq == 0 || !(band.q > 0.0f))
        return 0.0f;
    const float f0 = float(band.freq);
    // MarkerOnZero and any unknown type value fall to default and stay flat.
    switch (band.type) {
    case Peaking: return peakDb(f, f0, band.q, A);
    case LowShelf: return lowShelfDb(f, f0, band.q, A);
    case HighShelf: return highShelfDb(f, f0, band.q, A);
    default: return 0.0f;
    }
}

float highPassSectionDb(float f, float fc, float Q)
{
    return sectionDb(fc / f, Q);
}

float lowPassSectionDb(float f, float fc, float Q)
{
    return sectionDb(f / fc, Q);
}

void fillSectionTable(double table[SectionSlots], int family, uint order, int bypass)
{
    // The clearing case is tested before the range check, so order 0 never reaches order - 1,
    // which wraps as uint.
    if (bypass != 0 || order == 0) {
        std::fill(table, table + SectionSlots, 0.0);
        return;
    }
    // An invalid family or order returns without touching the table, so the caller's previous Q
    // values stay.
    if (family < 1 || family > 3 || order > 8)
        return;
    const SectionRow &row = sectionRows[family - 1][order - 1];
    // Clearing first drops sections left from a longer earlier order. Example: family 1, order 2
    // copies 4 Q values into slots 0..3, and slots 4..17 become 0.
    std::fill(table, table + SectionSlots, 0.0);
    std::copy(row.q, row.q + row.count, table);
}

float cutResponseDb(float f, const double lowCutQ[SectionSlots], quint32 lowCutFreq,
                    const double highCutQ[SectionSlots], quint32 highCutFreq)
{
    const float low = float(lowCutFreq);
    const float high = float(highCutFreq);
    float sum = 0.0f;
    // A zero Q marks an unused slot, so each cut's section count comes from its table. Both cuts
    // share one loop over the 18 slots.
    for (int k = 0; k < SectionSlots; ++k) {
        if (lowCutFreq != 0 && lowCutQ[k] != 0.0)
            sum += highPassSectionDb(f, low, float(lowCutQ[k]));
        if (highCutFreq != 0 && highCutQ[k] != 0.0)
            sum += lowPassSectionDb(f, high, float(highCutQ[k]));
    }
    // Kept in float, unlike the double band sum in computeCurve.
    return sum;
}

double PlotMapping::xOf(double freq) const
{
    // A frequency not set yet (0) sits at the left edge instead of -inf.
    const double f = freq > 0.0 ? freq : double(freqMin);
    // Example: freqMin 20 and freq 200 give ln 10 ≈ 2.303 times pxPerLn, plus plotLeft.
    return (std::log(f) - std::log(double(freqMin))) * pxPerLn + plotLeft;
}

double PlotMapping::yOf(double db) const
{
    // dbMax sits at plotTop, and higher levels get smaller y, so boosts are drawn upward.
    return (dbMax - db) * pxPerDb + plotTop;
}

void computeCurve(const CurveInput &in, const PlotMapping &map, QVector<QPointF> &total,
                  QVector<QPointF> bandCurves[MaxBands])
{
    clearUpperVectorState();
    // The clamp keeps a negative count at 0 and caps it at 31, so amplitude and bandCurves are
    // never indexed out of range.
    const int count = std::clamp(in.bandCount, 0, MaxBands);
    total.clear();
    total.reserve(AxisPoints);
    // Only entries below count are set, and only those are read in the loop below.
    float amplitude[MaxBands];
    for (int j = 0; j < MaxBands; ++j) {
        bandCurves[j].clear();
        if (j < count) {
            bandCurves[j].reserve(AxisPoints);
            amplitude[j] = amplitudeFactor(in.bands[j]);
        }
    }
    for (int i = 0; i < AxisPoints; ++i) {
        const float f = frequencyAt(i);
        const double x = map.xOf(f);
        double sum = 0.0;
        for (int j = 0; j < count; ++j) {
            const float level = bandLevelDb(in.bands[j], amplitude[j], f);
            // With eqBypass the band curves are still built, but the total holds only the cuts.
            if (!in.eqBypass)
                sum += level;
            bandCurves[j].append(QPointF(x, map.yOf(level)));
        }
        // The float cut level is added to the double band sum before mapping.
        sum += cutResponseDb(f, in.lowCutQ, in.lowCutFreq, in.highCutQ, in.highCutFreq);
        total.append(QPointF(x, map.yOf(sum)));
    }
}

} // namespace EqResponse
