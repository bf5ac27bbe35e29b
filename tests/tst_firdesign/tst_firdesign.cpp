/*
 * Tests the numeric core of a FIR filter designer and its plot geometry. It checks the complex and
 * real math kernels on non-finite and extreme inputs, and checks windowed-sinc coefficient design
 * against a double-precision reference rewritten here. It also compares the fast
 * frequency-response sum with a literal one at every frequency either axis uses, and checks the
 * log-spaced frequency axes, the FirPlot layout, grid lines and curve building. Last, it captures
 * the stdout of a C-style self-test. Helpers in the anonymous namespace build Settings, run design
 * into a full-size buffer, trim it to order+1 taps, and recompute each tap with the size of its
 * terms so tolerances scale per tap.
 */
#include <QtTest>

#include <QFile>
#include <QTemporaryFile>

#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <random>
#include <set>
#include <unistd.h>
#include <vector>

#include "complexkernels.h"
#include "firdesign.h"
#include "firdesigntest.h"
#include "firplot.h"

// Lets Complex be stored in QTest data columns and fetched with QFETCH.
Q_DECLARE_METATYPE(Complex)

namespace {

// Built from the standard library, apart from the kernels' own getInf/getNaN that are tested
// below.
constexpr double Pi = 3.14159265358979323846;
const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Equal, or both NaN; signed zeros are equal.
bool same(double a, double b, double tolerance = 0.0)
{
    // Tolerance applies only to finite pairs; infinities must match exactly, sign included, so
    // same(Inf, 1e308, 1e308) is false.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    if (std::isinf(a) || std::isinf(b))
        return a == b;
    return std::fabs(a - b) <= tolerance;
}

QString text(const Complex &z)
{
    // Seventeen significant digits, so a failure message shows every bit of a double.
    return QStringLiteral("(%1, %2)").arg(z.re, 0, 'g', 17).arg(z.im, 0, 'g', 17);
}

// window and kind are stored as quint8, so window 255 in unknownWindowIsFlat is still
// representable.
FirDesign::Settings settings(int window, int kind, int order, float f1, float f2, float attenuation = 80.0f)
{
    FirDesign::Settings s;
    s.window = quint8(window);
    s.kind = quint8(kind);
    s.order = order;
    s.f1 = f1;
    s.f2 = f2;
    s.attenuation = attenuation;
    return s;
}

std::vector<double> designed(const FirDesign::Settings &s)
{
    // The buffer is sized for the largest design so design has room, then it is cut to taps
    // 0..order, which is order+1 values.
    std::vector<double> h(FirDesign::MaxCoefficients, 1.0);
    FirDesign::design(s, h.data());
    h.resize(size_t(s.order) + 1);
    return h;
}

// The window and ideal response written out again in double precision, with
// the edge angles rounded to float as the design does.
double referenceWindow(int window, int i, int N, double beta)
{
    // x = i/N runs from 0 at the first tap to 1 at the last, so every shape here is symmetric
    // about N/2.
    const double x = double(i) / N;
    switch (window) {
    case 0: return 0.42 - 0.5 * std::cos(2 * Pi * x) + 0.08 * std::cos(4 * Pi * x);
    case 1: return 0.54 - 0.46 * std::cos(2 * Pi * x);
    case 2: return 0.5 - 0.5 * std::cos(2 * Pi * x);
    case 3: return 1.0;
    case 4: return std::sin(Pi * x);
    case 5: {
        // Tukey taper width in whole taps: for N = 256, b = (256-1)/10 = 25, so taps 0..25 and
        // 231..256 are tapered and 26..230 are exactly 1, as windowShapes checks.
        const int b = (N - 1) / 10;
        const int edge = std::min(i, N - i);
        return edge <= b ? 0.5 - 0.5 * std::cos(Pi * edge / (b + 1)) : 1.0;
    }
    case 6: return 1.0 - std::fabs(1.0 - 2.0 * x);
    case 7: {
        // Kaiser with I0(x) approximated as 1 + x*x/4; at the ends s = 0, giving 1/(1 +
        // beta*beta/4), and at the centre s = 1, giving exactly 1.
        const double s = std::sqrt(1.0 - (2.0 * x - 1.0) * (2.0 * x - 1.0));
        return (1.0 + beta * beta * s * s / 4.0) / (1.0 + beta * beta / 4.0);
    }
    }
    // Indices outside 0..7 give a flat window, which unknownWindowIsFlat expects from the design
    // too.
    return 1.0;
}

// One reference coefficient together with the summed magnitude of the terms that produced it.
struct ReferenceTap
{
    double value;
    double scale; // size of the terms, for a tolerance relative to them
};

ReferenceTap referenceTap(const FirDesign::Settings &s, int j, double beta)
{
    // 24000 Hz maps to an angle of pi, and each angle goes through float before use, just as the
    // design rounds them.
    const double wA = float(Pi * s.f1 / 24000.0);
    const double wB = float(Pi * s.f2 / 24000.0);
    const double w = referenceWindow(s.window, j, s.order, beta);
    // Kinds above 3 ("window only") return the window itself, with no ideal response applied.
    if (s.kind > 3)
        return {w, std::fabs(w)};
    // d is the distance from the centre; for odd orders it is a half-integer and never 0, so the
    // centre branch is skipped.
    const double d = j - s.order / 2.0;
    if (d == 0.0) {
        // Centre taps by kind: low pass wB/pi, high pass 1 - wA/pi, band pass (wB-wA)/pi, band
        // stop the complement. A low pass at 12000 Hz gives wB = pi/2 and a centre of 0.5.
        const double centre[] = {wB / Pi, 1.0 - wA / Pi, (wB - wA) / Pi, 1.0 - (wB - wA) / Pi};
        return {centre[s.kind], std::fabs(centre[s.kind])};
    }
    const double sa = std::sin(wA * d), sb = std::sin(wB * d), sp = std::sin(Pi * d);
    double numerator = 0.0, terms = 0.0;
    switch (s.kind) {
    case 0: numerator = sb; terms = std::fabs(sb); break;
    case 1: numerator = -sa; terms = std::fabs(sa); break;
    case 2: numerator = sb - sa; terms = std::fabs(sb) + std::fabs(sa); break;
    // sin(pi*d) is about 0 for whole d but plus or minus 1 for half-integer d, so this term
    // matters only for odd orders.
    case 3: numerator = sp - sb + sa; terms = std::fabs(sp) + std::fabs(sb) + std::fabs(sa); break;
    }
    // scale holds |w| times the summed term magnitudes over |pi*d|, which bounds the rounding
    // error of a tap whose terms nearly cancel.
    return {w * numerator / (Pi * d), std::fabs(w) * terms / std::fabs(Pi * d)};
}

// Sum of |h| bounds the magnitude of the response at any frequency, so it scales response
// tolerances.
double absSum(const std::vector<double> &h)
{
    double sum = 0.0;
    for (double v : h)
        sum += std::fabs(v);
    return sum;
}

// Every whole-Hz frequency that either plot axis evaluates.
std::vector<int> axisHz()
{
    // The set removes duplicates and sorts; int(f) truncates each axis frequency to whole Hz, as
    // the response evaluation does.
    std::set<int> hz;
    for (int n : {FirDesign::UpdateAxis, FirDesign::ResizeAxis})
        for (float f : FirDesign::axis(n))
            hz.insert(int(f));
    return std::vector<int>(hz.begin(), hz.end());
}

// Indexed by the window and kind numbers used in the loops and in referenceWindow and
// referenceTap, so the order here must match them.
const char *WindowNames[] = {"blackman", "hamming", "hanning", "rectangular", "sine", "tukey", "triangular", "kaiser"};
const char *KindNames[] = {"low pass", "high pass", "band pass", "band stop", "window only"};

} // namespace

class TestFirDesign : public QObject
{
    Q_OBJECT

private slots:
    // complex kernels
    void nonFiniteConstants();
    void complexPowerCases_data();
    void complexPowerCases();
    void complexPowerMatchesPrincipalValue_data();
    void complexPowerMatchesPrincipalValue();
    void powSafeCases_data();
    void powSafeCases();
    void hypotSafeCases_data();
    void hypotSafeCases();
    void atan2SafeCases_data();
    void atan2SafeCases();
    void complexExpCases_data();
    void complexExpCases();
    void complexSumCountsNPlusOne_data();
    void complexSumCountsNPlusOne();
    void arrayKernels();

    // design
    void kaiserBeta_data();
    void kaiserBeta();
    void kaiserWindowUsesTwoSeriesTerms();
    void lowPassHalfBand();
    void lowPassAtNyquistIsFlat();
    void windowShapes_data();
    void windowShapes();
    void unknownWindowIsFlat();
    void designMatchesReference_data();
    void designMatchesReference();
    void oddOrderKeepsItsMiddleTap_data();
    void oddOrderKeepsItsMiddleTap();
    void designWritesOnlyItsTaps();

    // response
    void fastResponseEqualsLiteralSum_data();
    void fastResponseEqualsLiteralSum();
    void responseTruncatesFrequency();
    void exactZeroIsMinusInfinity();
    void axisPoints_data();
    void axisPoints();

    // plot geometry
    void levelLines_data();
    void levelLines();
    void frequencyLines();
    void mappingSpansThePlot_data();
    void mappingSpansThePlot();
    void emptyPlotArea_data();
    void emptyPlotArea();
    void curveLeavesOutMinusInfinity();
    void curveStartsLeftOfThePlot();

    void selfTestPrintsEveryFrequency();
};

// --- complex kernels --------------------------------------------------------

void TestFirDesign::nonFiniteConstants()
{
    // Called before any get* accessor below is read.
    initInfAndNaN();
    QVERIFY(!isInf(0.0));
    QVERIFY(!isInf(1e308));
    QVERIFY(isInf(getInf()));
    QVERIFY(isInf(getMinusInf()));
    QVERIFY(getMinusInf() < 0.0);
    QVERIFY(isNaN(getNaN()));
    // The kernels' NaN is expected to carry a set sign bit, in both double and float.
    QVERIFY(std::signbit(getNaN()));
    QVERIFY(!isNaN(Inf));
    QVERIFY(isInfF(getInfF()));
    QVERIFY(isInfF(getMinusInfF()));
    QVERIFY(!isInfF(3.0f));
    QVERIFY(isNaNF(getNaNF()));
    QVERIFY(std::signbit(getNaNF()));
}

void TestFirDesign::complexPowerCases_data()
{
    QTest::addColumn<Complex>("base");
    QTest::addColumn<double>("n");
    QTest::addColumn<Complex>("expected");
    // Expected values follow the kernel's conventions, which are not always std::pow's: 1 to NaN
    // gives NaN, and unit-magnitude bases raised to infinity give 1.
    QTest::newRow("unit circle to -0") << Complex{0.6, 0.8} << -0.0 << Complex{1, 0};
    QTest::newRow("j2 cubed") << Complex{0, 2} << 3.0 << Complex{0, -8};
    QTest::newRow("j2 squared") << Complex{0, 2} << 2.0 << Complex{-4, 0};
    QTest::newRow("j2 to -1") << Complex{0, 2} << -1.0 << Complex{0, -0.5};
    QTest::newRow("j2 to -2") << Complex{0, 2} << -2.0 << Complex{-0.25, 0};
    QTest::newRow("j2 to 0") << Complex{0, 2} << 0.0 << Complex{1, 0};
    QTest::newRow("j to +inf") << Complex{0, 1} << Inf << Complex{1, 0};
    QTest::newRow("1 to +inf") << Complex{1, 0} << Inf << Complex{1, 0};
    QTest::newRow("1 to -inf") << Complex{1, 0} << -Inf << Complex{1, 0};
    QTest::newRow("1 to 3.7") << Complex{1, 0} << 3.7 << Complex{1, 0};
    QTest::newRow("1 to NaN") << Complex{1, 0} << NaN << Complex{NaN, 0};
    QTest::newRow("4 to 0.5") << Complex{4, 0} << 0.5 << Complex{2, 0};
    QTest::newRow("0 to 3") << Complex{0, 0} << 3.0 << Complex{0, 0};
    QTest::newRow("-1 to +inf") << Complex{-1, 0} << Inf << Complex{1, 0};
    QTest::newRow("NaN base") << Complex{NaN, 0} << 2.0 << Complex{NaN, 0};
}

void TestFirDesign::complexPowerCases()
{
    QFETCH(Complex, base);
    QFETCH(double, n);
    QFETCH(Complex, expected);
    Complex result;
    complexPower(result, base, n);
    // Absolute tolerance of 1e-15 on each part; the NaN rows rely on same treating two NaNs as
    // equal.
    QVERIFY2(same(result.re, expected.re, 1e-15) && same(result.im, expected.im, 1e-15), qPrintable(text(result)));
}

void TestFirDesign::complexPowerMatchesPrincipalValue_data()
{
    QTest::addColumn<Complex>("base");
    QTest::addColumn<double>("n");
    // Negative real bases with fractional exponents, high powers on the unit circle, and bases
    // near the double limit, where squaring the modulus would overflow.
    QTest::newRow("-8 to 1/3 (negative real base)") << Complex{-8, 0} << 1.0 / 3.0;
    QTest::newRow("-2 to 3") << Complex{-2, 0} << 3.0;
    QTest::newRow("j2 to 0.5 (fractional on the axis)") << Complex{0, 2} << 0.5;
    QTest::newRow("0.3-0.7j to -5") << Complex{0.3, -0.7} << -5.0;
    QTest::newRow("unit circle to -511") << Complex{std::cos(0.7), std::sin(0.7)} << -511.0;
    QTest::newRow("unit circle to -1024") << Complex{std::cos(3.1), std::sin(3.1)} << -1024.0;
    QTest::newRow("huge base to 1") << Complex{1e308, 1e308} << 1.0;
    QTest::newRow("huge base to 0.5") << Complex{-1.5e308, 1e300} << 0.5;
}

void TestFirDesign::complexPowerMatchesPrincipalValue()
{
    QFETCH(Complex, base);
    QFETCH(double, n);
    Complex result;
    complexPower(result, base, n);
    const std::complex<double> expected = std::pow(std::complex<double>(base.re, base.im), n);
    QVERIFY(std::isfinite(result.re) && std::isfinite(result.im));
    // Tolerance is relative to |expected|, so the rows near 1e308 and the tiny unit-circle powers
    // are held to the same 1e-12.
    const double tolerance = 1e-12 * std::abs(expected);
    QVERIFY2(std::fabs(result.re - expected.real()) <= tolerance && std::fabs(result.im - expected.imag()) <= tolerance,
             qPrintable(text(result)));
    // The principal value of (-8)^(1/3) is 1 + 1.732j, not the real root -2, so a zero imaginary
    // part means the wrong branch was taken.
    if (base.im == 0 && base.re < 0 && n != std::floor(n))
        QVERIFY(result.im != 0.0);
}

void TestFirDesign::powSafeCases_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("expected");
    QTest::newRow("2 to +inf") << 2.0 << Inf << Inf;
    QTest::newRow("2 to -inf") << 2.0 << -Inf << 0.0;
    QTest::newRow("0.5 to +inf") << 0.5 << Inf << 0.0;
    QTest::newRow("0.5 to -inf") << 0.5 << -Inf << Inf;
    QTest::newRow("-1 to -inf") << -1.0 << -Inf << 1.0;
    // Negative bases with fractional exponents give NaN, and NaN to 0 and 1 to NaN give NaN,
    // unlike std::pow, which returns 1 for both.
    QTest::newRow("-8 to 1/3") << -8.0 << 1.0 / 3.0 << NaN;
    QTest::newRow("5 to 0") << 5.0 << 0.0 << 1.0;
    QTest::newRow("NaN to 0") << NaN << 0.0 << NaN;
    QTest::newRow("1 to NaN") << 1.0 << NaN << NaN;
    QTest::newRow("4 to -1") << 4.0 << -1.0 << 0.25;
    QTest::newRow("-3 to 1") << -3.0 << 1.0 << -3.0;
    QTest::newRow("3 to 2") << 3.0 << 2.0 << 9.0;
    QTest::newRow("9 to 0.5") << 9.0 << 0.5 << 3.0;
    QTest::newRow("-9 to 0.5") << -9.0 << 0.5 << NaN;
    QTest::newRow("-2 to 3") << -2.0 << 3.0 << -8.0;
    QTest::newRow("2 to 10") << 2.0 << 10.0 << 1024.0;
}

void TestFirDesign::powSafeCases()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, expected);
    const double result = powSafe(x, y);
    QVERIFY2(same(result, expected), qPrintable(QString::number(result)));
}

void TestFirDesign::hypotSafeCases_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("expected");
    QTest::newRow("3 4") << 3.0 << 4.0 << 5.0;
    QTest::newRow("-4 3") << -4.0 << 3.0 << 5.0;
    QTest::newRow("3 3") << 3.0 << 3.0 << 3.0 * 1.4142135623730951;
    // sqrt(a*a + b*b) would overflow here although the true result, about 1.414e308, is finite;
    // the subnormal row checks that tiny inputs are not flushed to zero.
    QTest::newRow("1e308 1e308") << 1e308 << 1e308 << 1e308 * 1.4142135623730951;
    QTest::newRow("1e-310 0 (subnormal)") << 1e-310 << 0.0 << 1e-310;
    QTest::newRow("0 0") << 0.0 << 0.0 << 0.0;
    QTest::newRow("inf 1") << Inf << 1.0 << Inf;
    QTest::newRow("NaN 1") << NaN << 1.0 << NaN;
    QTest::newRow("1 NaN") << 1.0 << NaN << NaN;
}

void TestFirDesign::hypotSafeCases()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, expected);
    const double result = hypotSafe(a, b);
    // Relative tolerance of 4e-16 leaves exact equality for the 0 0 row and for the infinite and
    // NaN rows.
    QVERIFY2(same(result, expected, 4e-16 * std::fabs(expected)), qPrintable(QString::number(result, 'g', 17)));
}

void TestFirDesign::atan2SafeCases_data()
{
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    QTest::newRow("1 0") << 1.0 << 0.0 << 1.5707963267948966;
    QTest::newRow("-2 0") << -2.0 << 0.0 << -1.5707963267948966;
    QTest::newRow("0 0") << 0.0 << 0.0 << 0.0;
    // Infinite arguments act like their signs: (+inf, -inf) gives atan2(1, -1), which is 3pi/4.
    QTest::newRow("+inf -inf") << Inf << -Inf << std::atan2(1.0, -1.0);
    QTest::newRow("-inf -inf") << -Inf << -Inf << std::atan2(-1.0, -1.0);
    QTest::newRow("NaN 1") << NaN << 1.0 << NaN;
    QTest::newRow("1 NaN") << 1.0 << NaN << NaN;
    QTest::newRow("1 -1") << 1.0 << -1.0 << std::atan2(1.0, -1.0);
}

void TestFirDesign::atan2SafeCases()
{
    QFETCH(double, y);
    QFETCH(double, x);
    QFETCH(double, expected);
    QVERIFY(same(atan2Safe(y, x), expected));
}

void TestFirDesign::complexExpCases_data()
{
    QTest::addColumn<Complex>("z");
    QTest::addColumn<Complex>("expected");
    QTest::newRow("j theta") << Complex{0, 0.3} << Complex{std::cos(0.3), std::sin(0.3)};
    QTest::newRow("real") << Complex{1, 0} << Complex{std::exp(1.0), 0};
    // An infinitely negative real part gives 0 even with an infinite imaginary part, not NaN.
    QTest::newRow("-inf + j inf") << Complex{-Inf, Inf} << Complex{0, 0};
    // e^709.9 alone overflows; its two halves do not.
    QTest::newRow("near overflow") << Complex{709.9, 1.0}
                                   << Complex{std::exp(709.9 / 2) * std::cos(1.0) * std::exp(709.9 / 2),
                                              std::exp(709.9 / 2) * std::sin(1.0) * std::exp(709.9 / 2)};
}

void TestFirDesign::complexExpCases()
{
    QFETCH(Complex, z);
    QFETCH(Complex, expected);
    complexExp(z);
    QVERIFY(std::isfinite(z.re) && std::isfinite(z.im));
    // Relative to |expected| but never below 1e-15 absolute, so results near zero still have some
    // tolerance.
    const double tolerance = 1e-15 * std::max(1.0, std::hypot(expected.re, expected.im));
    QVERIFY2(same(z.re, expected.re, tolerance) && same(z.im, expected.im, tolerance), qPrintable(text(z)));
}

void TestFirDesign::complexSumCountsNPlusOne_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<Complex>("expected");
    // The sum takes n+1 elements, 0..n: with n = 2 it gives 1+2+4 = 7 and -1-2-3 = -6. Element 3
    // is large, so counting one element too many shows at once.
    QTest::newRow("n 2 adds three") << 2 << Complex{7, -6};
    QTest::newRow("n 0 is element 0") << 0 << Complex{1, -1};
    QTest::newRow("n -3 is element 0") << -3 << Complex{1, -1};
}

void TestFirDesign::complexSumCountsNPlusOne()
{
    QFETCH(int, n);
    QFETCH(Complex, expected);
    const Complex z[] = {{1, -1}, {2, -2}, {4, -3}, {100, 100}};
    Complex sum;
    complexSum(sum, z, n);
    QCOMPARE(sum.re, expected.re);
    QCOMPARE(sum.im, expected.im);
}

void TestFirDesign::arrayKernels()
{
    // Both kernels work on exactly KernelArrayLength entries; out starts at -1, so an untouched
    // last entry would fail.
    std::vector<Complex> x(KernelArrayLength, Complex{3, 4});
    x[1] = {0, 0};
    x[2] = {10, 0};
    std::vector<double> out(KernelArrayLength, -1.0);
    complexAbsArray(x.data(), out.data());
    QCOMPARE(out[0], 5.0);
    QCOMPARE(out[1], 0.0);
    QCOMPARE(out[KernelArrayLength - 1], 5.0);
    log10Array(out.data());
    QCOMPARE(out[2], 1.0);
    // log10 of a zero magnitude must be -inf, which toDb also relies on in
    // exactZeroIsMinusInfinity.
    QCOMPARE(out[1], -Inf);
    QCOMPARE(out[KernelArrayLength - 1], std::log10(5.0));
}

// --- design -----------------------------------------------------------------

void TestFirDesign::kaiserBeta_data()
{
    QTest::addColumn<float>("attenuation");
    QTest::addColumn<double>("beta");
    // Rows cover every branch of the standard Kaiser beta formula: 0 below 21 dB, the power law
    // from 21 to 50 dB, and 0.1102*(A - 8.7) above that, where 80 gives 0.1102*71.3 = 7.85726.
    QTest::newRow("21") << 21.0f << 0.0;
    QTest::newRow("40") << 40.0f << 3.3953;
    QTest::newRow("50") << 50.0f << 4.5335;
    QTest::newRow("50.5") << 50.5f << 0.1102 * (50.5 - 8.7);
    QTest::newRow("80") << 80.0f << 7.85726;
    QTest::newRow("100") << 100.0f << 10.06126;
    QTest::newRow("20.9") << 20.9f << 0.0;
    QTest::newRow("0") << 0.0f << 0.0;
    QTest::newRow("-10") << -10.0f << 0.0;
}

void TestFirDesign::kaiserBeta()
{
    QFETCH(float, attenuation);
    QFETCH(double, beta);
    // Tolerance 1e-4 because the table's values are rounded.
    QVERIFY2(std::fabs(FirDesign::kaiserBeta(attenuation) - beta) < 1e-4, qPrintable(QString::number(FirDesign::kaiserBeta(attenuation))));
}

void TestFirDesign::kaiserWindowUsesTwoSeriesTerms()
{
    // Results fit 1 + x*x/4: 4 gives 5 and -6 gives 10.
    QCOMPARE(besselI0Approx(0.0), 1.0);
    QCOMPARE(besselI0Approx(4.0), 5.0);
    QCOMPARE(besselI0Approx(-6.0), 10.0);
    const double beta = 7.85726;
    QCOMPARE(kaiserWindow(128, 256, beta), 1.0);
    // With beta = 7.857, the end value 1/(1 + 61.74/4) is about 0.061.
    QVERIFY(std::fabs(kaiserWindow(0, 256, beta) - 1.0 / (1.0 + beta * beta / 4)) < 1e-15);
    QCOMPARE(kaiserWindow(0, 256, beta), kaiserWindow(256, 256, beta));
    // The full Bessel series would give 1/I0(7.857) = 0.0011 at the ends.
    QVERIFY(kaiserWindow(0, 256, beta) > 0.05);
    // An attenuation of 21 dB gives beta = 0, so the Kaiser window is 1 everywhere; the
    // frequencies do not matter for kind 4.
    const std::vector<double> flat = designed(settings(FirDesign::Kaiser, 4, 256, 99, 99, 21.0f));
    for (double w : flat)
        QCOMPARE(w, 1.0);
}

void TestFirDesign::lowPassHalfBand()
{
    // A cutoff of 12000 Hz is half of 24000, so wB = pi/2. The centre tap is 0.5, taps at d = 1
    // are sin(pi/2)/pi = 1/pi, and even d gives sin(m*pi) = 0.
    const std::vector<double> h = designed(settings(FirDesign::Rectangular, FirDesign::LowPass, 256, 99, 12000));
    // 1e-7 because the angle and the sines pass through float.
    QVERIFY(std::fabs(h[128] - 0.5) < 1e-7);
    QVERIFY(std::fabs(h[127] - 1 / Pi) < 1e-7);
    QVERIFY(std::fabs(h[129] - 1 / Pi) < 1e-7);
    for (int m = 1; m <= 64; ++m) {
        QVERIFY2(std::fabs(h[size_t(128 + 2 * m)]) < 1e-7, qPrintable(QString::number(m)));
        QVERIFY(std::fabs(h[size_t(128 - 2 * m)]) < 1e-7);
    }
}

void TestFirDesign::lowPassAtNyquistIsFlat()
{
    // A cutoff of 24000 Hz puts wB at pi, so the ideal response is a single centre tap of 1 and
    // the magnitude is flat at 0 dB.
    const std::vector<double> h = designed(settings(FirDesign::Rectangular, FirDesign::LowPass, 256, 99, 24000));
    QVERIFY(std::fabs(h[128] - 1.0) < 1e-7);
    for (size_t j = 0; j < h.size(); ++j)
        if (j != 128)
            QVERIFY(std::fabs(h[j]) < 1e-7);
    for (int hz : axisHz())
        QVERIFY2(std::fabs(FirDesign::toDb(FirDesign::magnitude(h.data(), 257, hz))) < 1e-3, qPrintable(QString::number(hz)));
}

void TestFirDesign::windowShapes_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("order");
    QTest::newRow("sine 256") << int(FirDesign::Sine) << 256;
    QTest::newRow("sine 512") << int(FirDesign::Sine) << 512;
    QTest::newRow("triangular 256") << int(FirDesign::Triangular) << 256;
    QTest::newRow("triangular 320") << int(FirDesign::Triangular) << 320;
    QTest::newRow("tukey 256") << int(FirDesign::Tukey) << 256;
}

// Zero ends, 1 in the middle, mirrored halves.
void TestFirDesign::windowShapes()
{
    QFETCH(int, window);
    QFETCH(int, order);
    // Kind 4 outputs the window alone, so these are its raw values.
    const std::vector<double> w = designed(settings(window, 4, order, 99, 99));
    QCOMPARE(w.front(), 0.0);
    // The last end is only near zero because cos(2pi) and sin(pi) are not exact in floating point.
    QVERIFY(std::fabs(w.back()) < 1e-15);
    QCOMPARE(w[size_t(order / 2)], 1.0);
    for (int i = 0; i <= order; ++i)
        QVERIFY(std::fabs(w[size_t(i)] - w[size_t(order - i)]) < 1e-15);
    if (window == FirDesign::Tukey) {
        // Taper width 25 comes from (256-1)/10, matching referenceWindow's b.
        QCOMPARE(FirDesign::tukeyTaper(order), 25);
        for (int i = 26; i <= 230; ++i)
            QCOMPARE(w[size_t(i)], 1.0);
        QVERIFY(w[25] < 1.0);
        QVERIFY(w[231] < 1.0);
        QCOMPARE(w[25], w[231]);
    }
}

void TestFirDesign::unknownWindowIsFlat()
{
    for (int window : {8, 100, 255}) {
        // Window numbers past the last shape, up to the largest quint8, all leave the taps at 1.
        const std::vector<double> w = designed(settings(window, 4, 256, 99, 99));
        for (double v : w)
            QCOMPARE(v, 1.0);
    }
}

void TestFirDesign::designMatchesReference_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("order");
    // 3 orders by 8 windows by 5 kinds gives 120 rows; 255 adds an odd order.
    for (int order : {256, 512, 255})
        for (int window = 0; window < 8; ++window)
            for (int kind = 0; kind < 5; ++kind)
                QTest::addRow("%s %s %d", WindowNames[window], KindNames[kind], order) << window << kind << order;
}

// Every coefficient within 1e-6 of the size of its terms: the design rounds
// sines, pi * d and the window to float.
void TestFirDesign::designMatchesReference()
{
    QFETCH(int, window);
    QFETCH(int, kind);
    QFETCH(int, order);
    const FirDesign::Settings s = settings(window, kind, order, 300, 5000, 60.0f);
    const std::vector<double> h = designed(s);
    // Kaiser beta for 60 dB uses the branch above 50 dB: 0.1102*51.3 = 5.65326.
    const double beta = 0.1102 * (60.0 - 8.7);
    for (int j = 0; j <= order; ++j) {
        const ReferenceTap ref = referenceTap(s, j, beta);
        // The added 1e-15 covers taps whose terms are all zero, where the relative bound alone
        // would be zero.
        QVERIFY2(std::fabs(h[size_t(j)] - ref.value) <= 1e-6 * ref.scale + 1e-15,
                 qPrintable(QStringLiteral("h[%1] = %2, expected %3").arg(j).arg(h[size_t(j)], 0, 'g', 10).arg(ref.value, 0, 'g', 10)));
    }
}

void TestFirDesign::oddOrderKeepsItsMiddleTap_data()
{
    QTest::addColumn<int>("kind");
    for (int kind = 0; kind < 4; ++kind)
        QTest::newRow(KindNames[kind]) << kind;
}

// h[N/2] of an odd order is a tap at d = -0.5, not the centre value.
void TestFirDesign::oddOrderKeepsItsMiddleTap()
{
    QFETCH(int, kind);
    const FirDesign::Settings s = settings(FirDesign::Hamming, kind, 255, 1000, 8000);
    const std::vector<double> h = designed(s);
    // For order 255, tap 127 has d = 127 - 127.5 = -0.5; Hamming ignores beta, so 0 is passed.
    const ReferenceTap ref = referenceTap(s, 127, 0.0);
    QVERIFY(std::fabs(h[127] - ref.value) <= 1e-6 * ref.scale);
    QVERIFY(std::fabs(h[127] - h[128]) <= 1e-6 * ref.scale); // symmetric about 127.5
    QVERIFY(std::all_of(h.begin(), h.end(), [](double v) { return std::isfinite(v); }));
}

void TestFirDesign::designWritesOnlyItsTaps()
{
    std::vector<double> h(FirDesign::MaxCoefficients, 7.0);
    // Order 288 writes taps 0..288; everything from 289 on must keep the 7.0 sentinel.
    FirDesign::design(settings(FirDesign::Blackman, FirDesign::BandPass, 288, 100, 2000), h.data());
    for (size_t k = 289; k < h.size(); ++k)
        QCOMPARE(h[k], 7.0);
    // Checks that the last tap was written, so the bound is inclusive.
    QVERIFY(h[288] != 7.0);
}

// --- response ---------------------------------------------------------------

void TestFirDesign::fastResponseEqualsLiteralSum_data()
{
    QTest::addColumn<QVector<double>>("h");
    // 2 orders by 8 windows by 5 kinds of designed taps, followed by three random sets.
    for (int order : {256, 512})
        for (int window = 0; window < 8; ++window)
            for (int kind = 0; kind < 5; ++kind) {
                const std::vector<double> h = designed(settings(window, kind, order, 200, 6000, 80.0f));
                QTest::addRow("%s %s %d", WindowNames[window], KindNames[kind], order)
                    << QVector<double>(h.begin(), h.end());
            }
    // Imported sets of odd and even length, with a large spread of values.
    std::mt19937 random(12);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int count : {301, 300, 513}) {
        QVector<double> h(count);
        for (double &v : h)
            v = value(random) * std::pow(10.0, 3 * value(random));
        QTest::addRow("imported %d", count) << h;
    }
}

// For every frequency either axis evaluates: bounded by the size of the
// terms, not in dB (deep in a stop band a few 1e-5 dB apart is correct).
void TestFirDesign::fastResponseEqualsLiteralSum()
{
    QFETCH(QVector<double>, h);
    const std::vector<double> taps(h.begin(), h.end());
    // absSum bounds |H| at every frequency, so 1e-11 of it scales the bound with the filter's own
    // size.
    const double bound = 1e-11 * absSum(taps);
    double worst = 0.0;
    for (int hz : axisHz()) {
        const double fast = FirDesign::magnitude(taps.data(), int(taps.size()), hz);
        const double literal = FirDesign::magnitudeLiteral(taps.data(), int(taps.size()), hz);
        worst = std::max(worst, std::fabs(fast - literal));
        // Fails on the first frequency out of bound, with both values printed in full.
        if (std::fabs(fast - literal) > bound)
            QFAIL(qPrintable(QStringLiteral("%1 Hz: fast %2, literal %3").arg(hz).arg(fast, 0, 'g', 17).arg(literal, 0, 'g', 17)));
    }
    QVERIFY(worst < bound);
}

void TestFirDesign::responseTruncatesFrequency()
{
    const std::vector<double> h = designed(settings(FirDesign::Kaiser, FirDesign::BandPass, 512, 500, 5000, 80.0f));
    const QVector<float> axis = FirDesign::axis(FirDesign::UpdateAxis);
    // UpdateAxis has 4801 points, n+1 for n = 4800.
    const QVector<double> db = FirDesign::responseDb(h.data(), 513, axis);
    QCOMPARE(db.size(), 4801);
    std::set<int> distinct;
    for (int i = 0; i < axis.size(); ++i) {
        distinct.insert(int(axis[i]));
        // Each entry must equal toDb of the magnitude at the truncated whole-Hz frequency, which
        // shows that responseDb truncates.
        QCOMPARE(db[i], FirDesign::toDb(FirDesign::magnitude(h.data(), 513, int(axis[i]))));
    }
    // The crowded low end makes many points share the same whole Hz, leaving 2341 distinct
    // frequencies out of 4801.
    QCOMPARE(int(distinct.size()), 2341);
    // At 0 Hz the sum is the sum of the coefficients.
    double dc = 0.0;
    for (double v : h)
        dc += v;
    // At 0 Hz every phase term is 1, so the magnitude is |sum of h|.
    QVERIFY(std::fabs(FirDesign::magnitude(h.data(), 513, 0) - std::fabs(dc)) < 1e-12);
}

void TestFirDesign::exactZeroIsMinusInfinity()
{
    const double zeros[4] = {};
    // An all-zero filter gives an exact zero magnitude, which both paths must turn into -inf dB
    // rather than a large negative number.
    QCOMPARE(FirDesign::toDb(FirDesign::magnitude(zeros, 4, 1000)), -Inf);
    QCOMPARE(FirDesign::toDb(FirDesign::magnitudeLiteral(zeros, 4, 1000)), -Inf);
}

void TestFirDesign::axisPoints_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<float>("ratio");
    QTest::addColumn<double>("last");
    // ratio = 24000^(1/n): for n = 4800, ln 24000/4800 = 0.0021012, which gives 1.0021034. Float
    // rounding makes the last point about 24003 rather than 24000.
    QTest::newRow("update 4800") << 4800 << 1.0021034f << 24003.0;
    QTest::newRow("resize 5000") << 5000 << 1.0020192f << 23996.0;
}

void TestFirDesign::axisPoints()
{
    QFETCH(int, n);
    QFETCH(float, ratio);
    QFETCH(double, last);
    const QVector<float> f = FirDesign::axis(n);
    QCOMPARE(f.size(), n + 1);
    // Point i is ratio^i, so the axis starts at 1 Hz.
    QCOMPARE(f[0], 1.0f);
    QCOMPARE(FirDesign::pointFrequency(n, 1), ratio);
    QVERIFY2(std::fabs(f[n] - last) < 1.0, qPrintable(QString::number(f[n])));
    // pointFrequency works in double and rounds to float only at the end.
    QCOMPARE(FirDesign::pointFrequency(n, 77), float(std::pow(double(ratio), 77.0)));
    for (int i = 1; i <= n; ++i)
        QVERIFY(f[i] > f[i - 1]);
    if (n == 4800) {
        const int below10 = int(std::count_if(f.begin(), f.end(), [](float hz) { return hz < 10.0f; }));
        // ratio^i < 10 holds while i < ln 10/0.0021012, about 1095.8, so points 0..1095 give 1096.
        QCOMPARE(below10, 1096);
        QVERIFY(f[n] > 24000.0f);
    }
}

// --- plot geometry ----------------------------------------------------------

void TestFirDesign::levelLines_data()
{
    QTest::addColumn<int>("floorDb");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("-96") << -96 << 19 << -96
                         << QStringList{"12dB", "0dB", "-12dB", "-24dB", "-36dB", "-48dB", "-60dB", "-72dB", "-84dB", "-96dB"};
    QTest::newRow("-72") << -72 << 15 << -72
                         << QStringList{"12dB", "0dB", "-12dB", "-24dB", "-36dB", "-48dB", "-60dB", "-72dB"};
    QTest::newRow("-48") << -48 << 11 << -48 << QStringList{"12dB", "0dB", "-12dB", "-24dB", "-36dB", "-48dB"};
    QTest::newRow("-32") << -32 << 8 << -30 << QStringList{"12dB", "0dB", "-12dB", "-24dB"};
    QTest::newRow("6 (not spanning 0)") << 6 << 2 << 6 << QStringList{"12dB"};
}

void TestFirDesign::levelLines()
{
    QFETCH(int, floorDb);
    QFETCH(int, lines);
    QFETCH(int, lowest);
    QFETCH(QStringList, labels);
    // 400 high minus 23 pixels of margin gives 377; scaleY is pixels per dB between +12 dB at the
    // top and the floor at the bottom.
    const FirPlot::Layout layout = FirPlot::computeLayout(QSize(1002, 400), floorDb);
    QCOMPARE(layout.plotHeight, 377);
    QCOMPARE(layout.scaleY, 377.0 / (12 - floorDb));
    const QVector<FirPlot::LevelLine> set = FirPlot::levelLines(layout);
    // Lines are every 6 dB from +12 down to the floor: (12+96)/6 + 1 = 19. With -32, the lowest
    // line that fits is -30, giving 8 lines, and with floor 6 only 12 and 6 remain.
    QCOMPARE(set.size(), lines);
    QCOMPARE(set.last().db, lowest);
    QStringList shown;
    float y = layout.top;
    for (const FirPlot::LevelLine &line : set) {
        if (!line.label.isEmpty())
            shown << line.label;
        // Lines at 0 dB, +12 dB and the floor are drawn 0.8 wide, all others 0.5; labels appear
        // every 12 dB.
        const bool bold = line.db == 0 || line.db == 12 || line.db == floorDb;
        QCOMPARE(line.width, bold ? 0.8 : 0.5);
        // y builds up as a float from the top and is truncated to int for each line, so the test
        // repeats that exact accumulation.
        QCOMPARE(line.y, int(y));
        y += float(6 * layout.scaleY);
    }
    QCOMPARE(shown, labels);
    QCOMPARE(set.first().y, layout.top);
    if (lowest == floorDb)
        QVERIFY(std::abs(set.last().y - (layout.top + layout.plotHeight)) <= 1);
}

void TestFirDesign::frequencyLines()
{
    const FirPlot::Layout layout = FirPlot::computeLayout(QSize(1002, 400), -96);
    const QVector<FirPlot::FrequencyLine> set = FirPlot::frequencyLines(layout);
    // Lines at 10..90, 100..900 and 1000..9000 (27 in all), then 10000, 20000 and 24000, giving
    // 30.
    QCOMPARE(set.size(), 30);
    QStringList labels;
    QList<unsigned> bold;
    for (const FirPlot::FrequencyLine &line : set) {
        if (!line.label.isEmpty())
            labels << line.label;
        if (line.width == 0.8)
            bold << line.hz;
        else
            QCOMPARE(line.width, 0.5);
        QCOMPARE(line.x, layout.xOf(line.hz));
    }
    QCOMPARE(labels, (QStringList{"20", "50", "100", "200", "500", "1K", "2K", "5K", "10K", "20K"}));
    QCOMPARE(bold, (QList<unsigned>{10, 100, 1000, 10000, 24000}));
    QCOMPARE(set.first().hz, 10u);
    QCOMPARE(set[8].hz, 90u);
    QCOMPARE(set[28].hz, 20000u);
    QCOMPARE(set.last().hz, 24000u);
    const QRectF box = FirPlot::frequencyLabelBox(layout, 500.0);
    // Frequency labels are 80 by 20 boxes centred 12 pixels below the plot's bottom edge.
    QCOMPARE(box.center(), QPointF(500.0, layout.top + layout.plotHeight + 12));
    QCOMPARE(box.size(), QSizeF(80, 20));
    QCOMPARE(FirPlot::levelLabelBox(100), QRectF(-5, 90, 40, 20));
    // The level label box is centred on y, but its top is clamped at 0: y = 3 gives 0, not -7.
    QCOMPARE(FirPlot::levelLabelBox(3), QRectF(-5, 0, 40, 20));
}

void TestFirDesign::mappingSpansThePlot_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("floorDb");
    QTest::newRow("page 1002x420 -96") << QSize(1002, 420) << -96;
    QTest::newRow("small 300x120 -32") << QSize(300, 120) << -32;
    QTest::newRow("floor 6, not spanning 0") << QSize(600, 200) << 6;
    QTest::newRow("floor -128") << QSize(600, 200) << -128;
}

void TestFirDesign::mappingSpansThePlot()
{
    QFETCH(QSize, size);
    QFETCH(int, floorDb);
    const FirPlot::Layout layout = FirPlot::computeLayout(size, floorDb);
    // Fixed margins: 40 on the left, 3 on top, 50 of width and 23 of height taken off in total.
    QCOMPARE(layout.plotWidth, size.width() - 50);
    QCOMPARE(layout.plotHeight, size.height() - 23);
    QCOMPARE(layout.left, 40);
    QCOMPARE(layout.top, 3);
    QVERIFY(std::fabs(layout.xOf(10) - 40) < 1e-9);
    QVERIFY(std::fabs(layout.xOf(24000) - (40 + layout.plotWidth)) < 1e-9);
    QVERIFY(std::fabs(layout.yOf(12) - 3) < 1e-9);
    QVERIFY(std::fabs(layout.yOf(floorDb) - (3 + layout.plotHeight)) < 1e-9);
    // x is logarithmic from 10 to 24000 Hz, so scaleX is plotWidth/ln(2400) = plotWidth/7.783224.
    QVERIFY(std::fabs(layout.scaleX - layout.plotWidth / 7.783224) < 1e-5);
    // The clip starts one pixel inside the left and top edges.
    QCOMPARE(layout.clipRect(), QRectF(QPointF(41, 4), QPointF(40 + layout.plotWidth, 3 + layout.plotHeight)));
}

void TestFirDesign::emptyPlotArea_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("empty");
    QTest::newRow("50 wide") << QSize(50, 200) << true;
    // A width of 50 or a height of 23 leaves a zero-sized plot; 51 by 24 leaves 1 by 1.
    QTest::newRow("23 high") << QSize(400, 23) << true;
    QTest::newRow("zero") << QSize(0, 0) << true;
    QTest::newRow("51x24") << QSize(51, 24) << false;
}

void TestFirDesign::emptyPlotArea()
{
    QFETCH(QSize, size);
    QFETCH(bool, empty);
    const FirPlot::Layout layout = FirPlot::computeLayout(size, -96);
    QCOMPARE(layout.isEmpty(), empty);
    // Scales must stay finite even when the plot area is zero or negative.
    QVERIFY(std::isfinite(layout.scaleX) && std::isfinite(layout.scaleY));
}

void TestFirDesign::curveLeavesOutMinusInfinity()
{
    // Only finite y values are kept, and only when x is beyond the last kept point, so (3,9) and
    // (2.5,1) drop and three points remain.
    const QVector<QPointF> points{{1, 5}, {2, -Inf}, {3, 7}, {3, 9}, {2.5, 1}, {4, Inf}, {5, NaN}, {6, 2}};
    const QPainterPath path = FirPlot::curvePath(points);
    QCOMPARE(path.elementCount(), 3);
    QCOMPARE(QPointF(path.elementAt(0)), QPointF(1, 5));
    QCOMPARE(QPointF(path.elementAt(1)), QPointF(3, 7));
    QCOMPARE(QPointF(path.elementAt(2)), QPointF(6, 2));
    // A leading -inf is skipped, and the first kept point starts the path.
    const QPainterPath late = FirPlot::curvePath({{1, -Inf}, {2, 4}, {3, 5}});
    QCOMPARE(late.elementCount(), 2);
    QCOMPARE(QPointF(late.elementAt(0)), QPointF(2, 4));
    QVERIFY(FirPlot::curvePath({{1, -Inf}}).isEmpty());
}

void TestFirDesign::curveStartsLeftOfThePlot()
{
    const FirPlot::Layout layout = FirPlot::computeLayout(QSize(1002, 420), -96);
    const QVector<float> axis = FirDesign::axis(FirDesign::UpdateAxis);
    // A flat -6 dB curve sampled over the whole update axis.
    const QVector<QPointF> points = FirPlot::curvePoints(layout, axis, QVector<double>(axis.size(), -6.0));
    QCOMPARE(points.size(), 4801);
    int left = 0;
    for (const QPointF &p : points)
        left += p.x() < layout.left ? 1 : 0;
    // The axis starts at 1 Hz but the plot at 10 Hz, so the same 1096 points below 10 Hz fall left
    // of the plot.
    QCOMPARE(left, 1096);
    QVERIFY(points.last().x() > layout.left + layout.plotWidth);
    // -6 dB lies 12 - (-6) = 18 dB below the top.
    QCOMPARE(points[2000].y(), layout.top + 18 * layout.scaleY);
    QCOMPARE(points[2000].x(), layout.left + (double(std::log(axis[2000])) - std::log(10.0)) * layout.scaleX);
}

// --- self-test routine --------------------------------------------------------

void TestFirDesign::selfTestPrintsEveryFrequency()
{
    QTemporaryFile capture;
    QVERIFY(capture.open());
    // C stdio buffers are flushed before and after the swap so that output goes to the right side
    // of the redirect.
    std::fflush(stdout);
    // The original stdout descriptor is kept so it can be restored once the self-test is done.
    const int saved = dup(fileno(stdout));
    QVERIFY(dup2(capture.handle(), fileno(stdout)) >= 0);
    FirDesignTest_initialize();
    FirDesignTest(1000.0f, 5000.0f, 0);
    FirDesignTest_terminate();
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);

    QFile file(capture.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Splitting on newlines gives one line for each n from 0 to 23999, plus the text after the
    // last newline.
    QCOMPARE(lines.size(), 24001);
    QCOMPARE(lines[0], QByteArray("===========================n=0=====DB -inf============================== "));
    QCOMPARE(lines[23999], QByteArray(" ===========================n=23999=====DB -inf============================== "));
    QCOMPARE(lines[24000], QByteArray(" "));
}

// Runs with a QCoreApplication, since no widget is shown here.
QTEST_GUILESS_MAIN(TestFirDesign)
#include "tst_firdesign.moc"
