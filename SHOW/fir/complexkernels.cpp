/*
 * Implements scalar and complex math kernels with fixed results for NaN, infinities and zero
 * parts. The infinity and NaN tests compare against file-level constants that initInfAndNaN
 * rewrites. complexPower reduces base^n to one of three cases: a real power, a pure-imaginary
 * whole power, or e^(n ln|base| + j n arg base) through expOf. That last case is built from
 * hypotSafe, atan2Safe and powSafe. The array kernels and complexSum clear the upper vector
 * register state before their loops.
 */
#include "complexkernels.h"

#include <cmath>
#include <limits>

#include "vectorstate.h"

namespace {

// Set before main() runs, so no kernel ever sees them unset.
double g_inf = std::numeric_limits<double>::infinity();
double g_minusInf = -std::numeric_limits<double>::infinity();
// copysign sets the sign bit, so these NaNs carry the same sign as getNaN's.
double g_nan = std::copysign(std::numeric_limits<double>::quiet_NaN(), -1.0);
float g_infF = std::numeric_limits<float>::infinity();
float g_minusInfF = -std::numeric_limits<float>::infinity();
float g_nanF = std::copysign(std::numeric_limits<float>::quiet_NaN(), -1.0f);

constexpr double Pi = 3.141592653589793;
constexpr double HalfPi = 1.5707963267948966;
constexpr double Sqrt2 = 1.4142135623730951;
constexpr double Ln2 = 0.6931471805599453;
constexpr double HalfMaxDouble = 8.988465674311579e307;

// e^(o + j t), the last step of complexPower.
Complex expOf(double o, double t)
{
    if (t == 0.0)
        return {std::exp(o), 0.0};
    // e^(-inf + j inf) is taken as 0, where 0 * cos(inf) would give NaN.
    if (isInf(t) && isInf(o) && o < 0.0)
        return {0.0, 0.0};
    // e^o split in two halves keeps e^(o/2) * cos t finite where e^o alone
    // would overflow.
    const double h = std::exp(o / 2.0);
    return {h * (std::cos(t) * h), h * (h * std::sin(t))};
}

// (j im)^n for a whole n: the power of im turned by n quarter turns.
Complex imaginaryPower(double im, double n)
{
    const double y = powSafe(im, n);
    double r;
    if (isInf(n) || isNaN(n))
        r = getNaN();
    else if (n == 0.0)
        r = 0.0;
    else {
        // fmod keeps the sign of n, so a negative remainder is lifted by 4. For example, n = -1
        // gives r = 3 and the result (0, -1/im), which is 1/(j im).
        r = std::fmod(n, 4.0);
        if (n < 0.0 && r != 0.0)
            r += 4.0;
    }
    // A NaN r fails this test and the next one, and ends at the (y, 0) return.
    if (std::fabs(r) < 4503599627370496.0) // 2^52
        r = std::round(r);
    if (!(r < 128.0))
        return {y, 0.0};
    switch (static_cast<int>(r)) {
    case 1: return {0.0, y};
    case 2: return {-y, 0.0};
    case 3: return {0.0, -y};
    default: return {y, 0.0};
    }
}

} // namespace

double getInf() { return std::numeric_limits<double>::infinity(); }
double getMinusInf() { return -std::numeric_limits<double>::infinity(); }
double getNaN() { return std::copysign(std::numeric_limits<double>::quiet_NaN(), -1.0); }
float getInfF() { return std::numeric_limits<float>::infinity(); }
float getMinusInfF() { return -std::numeric_limits<float>::infinity(); }
float getNaNF() { return std::copysign(std::numeric_limits<float>::quiet_NaN(), -1.0f); }

// Equality with the stored constants; NaN never compares equal, so isInf(NaN) is false.
bool isInf(double x) { return x == g_inf || x == g_minusInf; }
bool isInfF(float x) { return x == g_infF || x == g_minusInfF; }
// NaN is the only value unequal to itself.
bool isNaN(double x) { return x != x; }
bool isNaNF(float x) { return x != x; }

void initInfAndNaN()
{
    g_inf = getInf();
    g_minusInf = getMinusInf();
    g_nan = getNaN();
    g_infF = getInfF();
    g_minusInfF = getMinusInfF();
    g_nanF = getNaNF();
}

void complexExp(Complex &z)
{
    // A real exponent keeps an exact zero imaginary part, e.g. (1, 0) gives (e, 0).
    if (z.im == 0.0) {
        z = {std::exp(z.re), 0.0};
        return;
    }
    if (isInf(z.im) && isInf(z.re) && z.re < 0.0) {
        z = {0.0, 0.0};
        return;
    }
    const double h = std::exp(z.re / 2.0);
    z = {h * (std::cos(z.im) * h), h * (h * std::sin(z.im))};
}

void complexPower(Complex &result, const Complex &base, double n)
{
    const double re = base.re;
    const double im = base.im;
    // A non-negative real base stays real, e.g. (4, 0)^0.5 gives (2, 0).
    if (im == 0.0 && re >= 0.0) {
        result = {powSafe(re, n), 0.0};
        return;
    }
    if (im == 0.0) { // re < 0 or NaN
        // (-1)^±inf is 1 here, the same rule powSafe uses for |x| == 1.
        if (isInf(n) && std::fabs(re) == 1.0) {
            result = {1.0, 0.0};
            return;
        }
        // A negative real is |re| e^(j pi). So (-8, 0)^(1/3) becomes 2 e^(j pi/3), which is (1,
        // 1.732).
        const double logRe = re < 0.0 ? std::log(std::fabs(re)) : std::log(re);
        const double logIm = re < 0.0 ? Pi : 0.0;
        result = expOf(n * logRe, n * logIm);
        return;
    }
    // A pure-imaginary base with a whole n skips cos and sin, so (0, 2)^2 gives exactly (-4, 0).
    if (re == 0.0 && n == std::floor(n)) {
        result = imaginaryPower(im, n);
        return;
    }
    const double theta = atan2Safe(im, re);
    double logAbs;
    // Halving both parts keeps the modulus finite when a part exceeds half the largest double;
    // adding ln 2 undoes the halving in log space.
    if (std::fabs(re) > HalfMaxDouble || std::fabs(im) > HalfMaxDouble)
        logAbs = std::log(hypotSafe(re / 2.0, im / 2.0)) + Ln2;
    else
        logAbs = std::log(hypotSafe(re, im));
    result = expOf(n * logAbs, n * theta);
}

void complexSum(Complex &result, const Complex *z, int n)
{
    clearUpperVectorState();
    // The loop runs n times and reads z[0] to z[n].
    Complex sum = z[0];
    for (int k = 1; k <= n; ++k) {
        sum.re += z[k].re;
        sum.im += z[k].im;
    }
    result = sum;
}

double hypotSafe(double a, double b)
{
    const double A = std::fabs(a);
    const double B = std::fabs(b);
    // Dividing by the larger part keeps |q| <= 1, so q*q + 1 cannot overflow. For example, (3, 4)
    // gives 4 * sqrt(1.5625) = 5.
    if (B > A) {
        const double q = a / b;
        return B * std::sqrt(q * q + 1.0);
    }
    if (A > B) {
        const double q = b / a;
        return A * std::sqrt(q * q + 1.0);
    }
    // Equal magnitudes, both zeros included, give A * sqrt 2. A NaN in either part fails both
    // comparisons above and ends with a NaN result.
    if (isNaN(B))
        return g_nan;
    return A * Sqrt2;
}

double atan2Safe(double y, double x)
{
    if (isNaN(y) || isNaN(x))
        return g_nan;
    // Two infinities give a diagonal angle, e.g. y = +inf and x = -inf give atan2(1, -1) = 3pi/4.
    if (isInf(y) && isInf(x))
        return std::atan2(y > 0.0 ? 1.0 : -1.0, x > 0.0 ? 1.0 : -1.0);
    // For x = 0 the result is the y-axis angle, or 0 at the origin whatever the signs of the
    // zeros.
    if (x == 0.0) {
        if (y > 0.0)
            return HalfPi;
        if (y < 0.0)
            return -HalfPi;
        return 0.0;
    }
    return std::atan2(y, x);
}

double powSafe(double x, double y)
{
    if (isNaN(x) || isNaN(y))
        return g_nan;
    const double ax = std::fabs(x);
    // Infinite exponents follow the limit of |x|^y, e.g. 0.5^inf = 0, 2^inf = inf and 2^-inf = 0.
    if (isInf(y)) {
        if (ax == 1.0)
            return 1.0;
        if (ax > 1.0)
            return y > 0.0 ? g_inf : 0.0;
        return y > 0.0 ? 0.0 : g_inf;
    }
    if (y == 0.0)
        return 1.0;
    if (std::fabs(y) == 1.0)
        return y > 0.0 ? x : 1.0 / x;
    if (y == 2.0)
        return x * x;
    if (y == 0.5)
        return x >= 0.0 ? std::sqrt(x) : g_nan;
    // A negative base with a fractional exponent has no real value, so (-8)^(1/3) is NaN here.
    // complexPower takes such bases in the complex plane instead.
    if (x < 0.0 && y > std::floor(y))
        return g_nan;
    return std::pow(x, y);
}

void complexAbsArray(const Complex x[KernelArrayLength], double out[KernelArrayLength])
{
    clearUpperVectorState();
    for (int k = 0; k < KernelArrayLength; ++k)
        out[k] = hypotSafe(x[k].re, x[k].im);
}

void log10Array(double v[KernelArrayLength])
{
    clearUpperVectorState();
    for (int k = 0; k < KernelArrayLength; ++k)
        v[k] = std::log10(v[k]);
}
