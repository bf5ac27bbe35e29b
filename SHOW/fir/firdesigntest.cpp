/*
 * Builds five window shapes at order 256, the low, high and band pass filters for the edges fA and
 * fB, and, for each of KernelArrayLength frequencies, the factors e^(j theta) raised to -l for
 * every tap. It then converts g_response into levels and prints 20 times each level.
 * FirDesignTest_initialize must run first, since it sets up the infinity and NaN values the
 * kernels use; FirDesignTest_terminate does nothing.
 */
#include "firdesigntest.h"

#include <cmath>
#include <cstdio>

#include "complexkernels.h"
#include "firdesign.h"

namespace {

constexpr int Order = 256;
constexpr int Taps = Order + 1;
constexpr double Pi = 3.14159265358979323846;

// The printed response; the routine never writes it, so every line reads
// the level of a zero.
Complex g_response[KernelArrayLength];

} // namespace

void FirDesignTest(float fA, float fB, quint8 window)
{
    double windows[5][Taps];
    for (int i = 0; i < Taps; ++i) {
        windows[0][i] = FirDesign::windowValue(FirDesign::Blackman, i, Order, 0.0);
        windows[1][i] = FirDesign::windowValue(FirDesign::Hamming, i, Order, 0.0);
        windows[2][i] = FirDesign::windowValue(FirDesign::Hanning, i, Order, 0.0);
        windows[3][i] = 1.0;
        windows[4][i] = std::sin(Pi * i / Order);
    }
    static const double none[Taps] = {};
    // Index 0..4 picks Blackman, Hamming, Hanning, rectangular or sine; any other index picks
    // all-zero taps.
    const double *w = window < 5 ? windows[window] : none;

    // Radians per sample: fA = 12000 gives pi / 2.
    const double wA = Pi * fA / FirDesign::Nyquist;
    const double wB = Pi * fB / FirDesign::Nyquist;
    // The filters and the factors stay inside: only the printed lines leave.
    double lowPass[Taps];
    double highPass[Taps];
    double bandPass[Taps];
    for (int j = 0; j < Taps; ++j) {
        const double d = j - Order / 2;
        lowPass[j] = w[j] * (std::sin(wA * d) / (Pi * d));
        highPass[j] = w[j] * (-std::sin(wA * d) / (Pi * d));
        bandPass[j] = w[j] * ((std::sin(wB * d) - std::sin(wA * d)) / (Pi * d));
    }

    Complex factors[Taps];
    // Frequency k Hz gives theta = 2 pi k / 48000; factors is refilled for each k.
    for (int k = 0; k < KernelArrayLength; ++k) {
        Complex z{0.0, 2.0 * Pi * k / FirDesign::SampleRate};
        complexExp(z);
        for (int l = 0; l < Taps; ++l)
            complexPower(factors[l], z, -l);
    }

    static double level[KernelArrayLength];
    // Writes |g_response[k]| into level, then takes log10 of each level in place.
    complexAbsArray(g_response, level);
    log10Array(level);
    for (int k = 0; k < KernelArrayLength; ++k)
        std::printf("===========================n=%d=====DB %lf============================== \n ", k, 20.0 * level[k]);
}

void FirDesignTest_initialize()
{
    initInfAndNaN();
}

void FirDesignTest_terminate()
{
}
