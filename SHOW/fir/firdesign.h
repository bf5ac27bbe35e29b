#ifndef FIRDESIGN_H
#define FIRDESIGN_H

#include <QVector>
#include <QtGlobal>

// Windowed-sinc FIR design and its magnitude response at the device's fixed
// 48 kHz sample rate, as the FIR page shows them. The choices below are the
// device's own, not textbook forms: N is the order (N + 1 coefficients), the
// "kaiser" window uses two terms of the Bessel series, and sines, pi * d and
// window values are rounded to float before their product.
namespace FirDesign {

constexpr int SampleRate = 48000;
constexpr int Nyquist = SampleRate / 2;
constexpr int MaxCoefficients = 1025;
constexpr int MaxOrder = MaxCoefficients - 1;
// Axes of n + 1 points from 1 Hz to about 24 kHz: one for every response
// update, a finer one when the plot is resized.
constexpr int UpdateAxis = 4800;
constexpr int ResizeAxis = 5000;

enum Window : quint8 { Blackman, Hamming, Hanning, Rectangular, Sine, Tukey, Triangular, Kaiser, FlatWindow = 0xFF };
enum Kind : quint8 { LowPass, HighPass, BandPass, BandStop, WindowOnly = 0xFF };

struct Settings
{
    qint32 order = 256;
    float f1 = 99.0f; // edge of the high pass, lower edge of the bands
    float f2 = 99.0f; // edge of the low pass, upper edge of the bands
    quint8 window = Blackman;
    quint8 kind = LowPass; // above BandStop: the window alone
    float attenuation = 0.0f; // dB, shapes only the kaiser window
};

// The settings of a design from the FIR page's values: the order limited to
// 1..MaxOrder, an unknown window flat (every value 1), a kind other than
// LowPass..BandStop the window alone.
Settings settingsFor(int f1, int f2, int window, int kind, float attenuation, int taps);

// Kaiser's empirical shape parameter for a stop band of the given dB.
float kaiserBeta(float attenuation);
// Length of each of the tukey window's tapers.
int tukeyTaper(int order);
// Window value at tap i of order + 1 taps; an unknown window is 1.
double windowValue(int window, int i, int order, double beta);

// Writes h[0..order]; order must be 1..MaxOrder.
void design(const Settings &settings, double *h);

// |sum of h[k] e^(-j k theta)| at f Hz over count coefficients: Horner's
// scheme with one cosine and sine per frequency.
double magnitude(const double *h, int count, int f);
// The same sum built term by term from the complex kernels (e^(j theta)
// raised to -k): the reference the fast form is tested against.
double magnitudeLiteral(const double *h, int count, int f);
// 20 log10; a magnitude of 0 gives -infinity.
double toDb(double magnitude);

// Point i of an axis of n + 1 points: float(24000^(1/n))^i, in float.
float pointFrequency(int n, int i);
// Every point of that axis.
QVector<float> axis(int n);

// dB at each frequency truncated to whole Hz; neighbouring points that
// truncate to the same Hz share one evaluation.
QVector<double> responseDb(const double *h, int count, const QVector<float> &frequencies);
QVector<double> responseDbLiteral(const double *h, int count, const QVector<float> &frequencies);

} // namespace FirDesign

// I(beta * s) / I(beta) with s = sqrt(1 - (2n/N - 1)^2), I as besselI0Approx.
double kaiserWindow(int n, int N, double beta);
// 1 + (x/2)^2: the first two terms of the series of I0, which is what the
// device's "kaiser" window uses (its stop band is shallower than asked).
double besselI0Approx(double x);

#endif // FIRDESIGN_H
