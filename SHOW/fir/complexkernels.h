#ifndef COMPLEXKERNELS_H
#define COMPLEXKERNELS_H

// Small numeric kernels on doubles and on complex values with defined results
// for NaN, infinities and zero parts. The FIR plot's literal response sum is
// built from them (firdesign.h); the array kernels serve FirDesignTest.

struct Complex
{
    double re = 0.0;
    double im = 0.0;
};

// Length of the arrays of complexAbsArray and log10Array: one value per
// whole Hz up to the 48 kHz sample rate's half.
constexpr int KernelArrayLength = 24000;

double getInf();
double getMinusInf();
// The quiet NaN with the sign bit set.
double getNaN();
float getInfF();
float getMinusInfF();
float getNaNF();

// True when x equals the +infinity or -infinity constant.
bool isInf(double x);
bool isInfF(float x);
bool isNaN(double x);
bool isNaNF(float x);

// Stores the six non-finite constants again; they already hold their values
// before the first kernel runs, so calling it is never required.
void initInfAndNaN();

// z = e^z, in place.
void complexExp(Complex &z);
// result = base^n, the principal value.
void complexPower(Complex &result, const Complex &base, double n);
// result = z[0] + z[1] + ... + z[n] (n + 1 elements); n <= 0 gives z[0].
void complexSum(Complex &result, const Complex *z, int n);

// sqrt(a^2 + b^2) without overflow.
double hypotSafe(double a, double b);
// The angle of (x, y).
double atan2Safe(double y, double x);
// x^y.
double powSafe(double x, double y);

void complexAbsArray(const Complex x[KernelArrayLength], double out[KernelArrayLength]);
void log10Array(double v[KernelArrayLength]);

#endif // COMPLEXKERNELS_H
