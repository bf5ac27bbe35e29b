/*
 * Designs windowed-sinc coefficients and measures their response at the fixed sample rate.
 * design() first fills h with the window, then, for the four filter kinds, overwrites each tap
 * with the window times the ideal response and finally patches the 0/0 centre tap. magnitude()
 * evaluates the sum by Horner's scheme; magnitudeLiteral() builds it from the complex kernels.
 * responseWith() runs either one over an axis from axis(), evaluating once per whole Hz.
 */
#include "firdesign.h"

#include <cmath>
#include <vector>

#include "complexkernels.h"
#include "logging.h"
#include "vectorstate.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

float sineF(double x)
{
    return static_cast<float>(std::sin(x));
}

double thetaOf(int f)
{
    return 2.0 * Pi * f / FirDesign::SampleRate;
}

// Truncation to whole Hz makes the low end of an axis cheap: on the 4800-point axis each step is a
// factor of about 1.0021, so the first 330 or so points all truncate to 1 Hz and share one
// evaluation.
template<typename Magnitude>
QVector<double> responseWith(const QVector<float> &frequencies, Magnitude magnitudeAt)
{
    clearUpperVectorState();
    QVector<double> db;
    db.reserve(frequencies.size());
    int lastHz = 0;
    double lastDb = 0.0;
    for (int i = 0; i < frequencies.size(); ++i) {
        const int hz = static_cast<int>(frequencies[i]);
        if (i == 0 || hz != lastHz) {
            lastHz = hz;
            lastDb = FirDesign::toDb(magnitudeAt(hz));
        }
        db.append(lastDb);
    }
    return db;
}

} // namespace

namespace FirDesign {

// For 60 dB: 0.1102 * (60 - 8.7) = 5.653. Below 21 dB beta is 0; the kaiser window is then I(0) /
// I(0) = 1 at every tap, the same as rectangular.
float kaiserBeta(float attenuation)
{
    const double a = attenuation;
    if (a > 50.0)
        return static_cast<float>(0.1102 * (a - 8.7));
    if (a >= 21.0)
        return static_cast<float>(0.5842 * std::pow(a - 21.0, 0.4) + 0.07886 * (a - 21.0));
    return 0.0f;
}

// For order 256 this is 255 / 10 = 25 taps on each side.
int tukeyTaper(int order)
{
    return (order - 1) / 10;
}

double windowValue(int window, int i, int order, double beta)
{
    // The divisor is the order, not order - 1, so taps 0 and order are both window ends: Blackman
    // and Hanning are 0 there and all the cosine windows reach 1 at i = order / 2.
    const double N = order;
    switch (window) {
    case Blackman:
        return 0.42 - 0.5 * std::cos(2.0 * Pi * i / N) + 0.08 * std::cos(4.0 * Pi * i / N);
    case Hamming:
        return 0.54 - 0.46 * std::cos(2.0 * Pi * i / N);
    case Hanning:
        return 0.5 * (1.0 - std::cos(2.0 * Pi * i / N));
    case Rectangular:
        return 1.0;
    case Sine:
        return std::sin(Pi * i / N);
    // Each taper rises over taps 0..b from 0 and falls back to 0 at tap order; taps in between are
    // 1.
    case Tukey: {
        const int b = tukeyTaper(order);
        if (i <= b)
            return 0.5 * (1.0 - std::cos(Pi * i / (b + 1)));
        if (i >= order - b)
            return 0.5 * (1.0 - std::cos(Pi * (order - i) / (b + 1)));
        return 1.0;
    }
    case Triangular:
        return 1.0 - std::fabs(1.0 - 2.0 * i / N);
    case Kaiser:
        return kaiserWindow(i, order, beta);
    default:
        return 1.0;
    }
}

Settings settingsFor(int f1, int f2, int window, int kind, float attenuation, int taps)
{
    Settings s;
    s.f1 = static_cast<float>(f1);
    s.f2 = static_cast<float>(f2);
    s.window = window >= Blackman && window <= Kaiser ? static_cast<quint8>(window) : FlatWindow;
    s.kind = kind >= LowPass && kind <= BandStop ? static_cast<quint8>(kind) : WindowOnly;
    s.attenuation = attenuation;
    s.order = qBound(1, taps, MaxOrder);
    return s;
}

// h must hold order + 1 values. A kind above BandStop returns after the first loop, leaving the
// bare window as the coefficients.
void design(const Settings &s, double *h)
{
    clearUpperVectorState();
    const int N = s.order;
    // Edges in radians per sample: f2 = 12000 gives wB = pi * 12000 / 24000 = pi / 2.
    const float wA = static_cast<float>(Pi * s.f1 / Nyquist);
    const float wB = static_cast<float>(Pi * s.f2 / Nyquist);
    const float beta = kaiserBeta(s.attenuation);

    for (int i = 0; i <= N; ++i) {
        h[i] = windowValue(s.window, i, N, beta);
        if (s.window == Kaiser)
            qCDebug(lcPlot) << "WinTypeVol[n]:" << h[i] << "n:" << i << "num_taps:" << N << "beta:" << beta;
    }
    if (s.kind > BandStop)
        return;

    const float c = static_cast<float>(N) / 2.0f;
    // Reads the window that the first loop left in h[j] and replaces it with the filtered tap; d
    // runs from -N/2 to N/2.
    for (int j = 0; j <= N; ++j) {
        const float d = static_cast<float>(j) - c;
        const double piD = static_cast<float>(Pi * d);
        const double w = static_cast<float>(h[j]);
        double numerator = 0.0;
        switch (s.kind) {
        case LowPass:
            numerator = sineF(double(wB) * d);
            break;
        case HighPass:
            numerator = -double(sineF(double(wA) * d));
            break;
        case BandPass:
            numerator = double(sineF(double(wB) * d)) - sineF(double(wA) * d);
            break;
        case BandStop:
            numerator = double(sineF(Pi * d)) - sineF(double(wB) * d) + sineF(double(wA) * d);
            break;
        }
        h[j] = w * (numerator / piD);
    }

    // Only an even order has a tap at d = 0, where the formula is 0/0; for an
    // odd order h[N/2] sits at d = -0.5 and is an ordinary tap.
    if (N % 2 != 0)
        return;
    // The centre value is the limit of sin(w d) / (pi d) at d = 0, w / pi, and is not multiplied
    // by the window; every window here is 1 at i = N/2. A low pass with wB = pi / 2 gives 0.5.
    const double a = wA;
    const double b = wB;
    double centre = 0.0;
    switch (s.kind) {
    case LowPass: centre = b / Pi; break;
    case HighPass: centre = 1.0 - a / Pi; break;
    case BandPass: centre = (b - a) / Pi; break;
    case BandStop: centre = 1.0 - (b - a) / Pi; break;
    }
    h[N / 2] = centre;
}

// count 1 gives |h[0]|; count below 1 gives 0, which toDb turns into -infinity.
double magnitude(const double *h, int count, int f)
{
    if (count < 1)
        return 0.0;
    const double theta = thetaOf(f);
    const double c = std::cos(theta);
    const double s = -std::sin(theta);
    // Starts from the last coefficient and, per step, multiplies by e^(-j theta) = c + j s before
    // adding the next lower one.
    double re = h[count - 1];
    double im = 0.0;
    for (int k = count - 2; k >= 0; --k) {
        const double nextRe = re * c - im * s + h[k];
        im = re * s + im * c;
        re = nextRe;
    }
    return hypotSafe(re, im);
}

double magnitudeLiteral(const double *h, int count, int f)
{
    clearUpperVectorState();
    if (count < 1)
        return 0.0;
    Complex z{0.0, thetaOf(f)};
    complexExp(z);
    std::vector<Complex> terms(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        Complex factor;
        complexPower(factor, z, -k);
        terms[size_t(k)] = {h[k] * factor.re, h[k] * factor.im};
    }
    Complex sum;
    complexSum(sum, terms.data(), count - 1);
    return hypotSafe(sum.re, sum.im);
}

double toDb(double magnitude)
{
    return 20.0 * std::log10(magnitude);
}

// i = 0 gives 1 Hz and i = n gives about 24000 Hz, both up to float rounding.
float pointFrequency(int n, int i)
{
    const float r = static_cast<float>(std::pow(double(Nyquist), 1.0 / n));
    return static_cast<float>(std::pow(double(r), double(i)));
}

QVector<float> axis(int n)
{
    clearUpperVectorState();
    QVector<float> f(n + 1);
    for (int i = 0; i <= n; ++i)
        f[i] = pointFrequency(n, i);
    return f;
}

QVector<double> responseDb(const double *h, int count, const QVector<float> &frequencies)
{
    return responseWith(frequencies, [=](int hz) { return magnitude(h, count, hz); });
}

QVector<double> responseDbLiteral(const double *h, int count, const QVector<float> &frequencies)
{
    return responseWith(frequencies, [=](int hz) { return magnitudeLiteral(h, count, hz); });
}

} // namespace FirDesign

double besselI0Approx(double x)
{
    const double half = x / 2.0;
    return 1.0 + half * half;
}

// For n in 0..N, t runs from -1 to 1, so the window is 1 at the centre and 1 / I(beta) at both
// ends; with beta 5.653 that is 1 / 8.989, about 0.111.
double kaiserWindow(int n, int N, double beta)
{
    const double t = 2.0 * n / N - 1.0;
    const double s = std::sqrt(1.0 - t * t);
    return besselI0Approx(beta * s) / besselI0Approx(beta);
}
