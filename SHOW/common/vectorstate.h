#ifndef VECTORSTATE_H
#define VECTORSTATE_H

// Qt's raster routines (QImage::fill, antialiased strokes in QtGui's AVX2
// paths) return with the upper halves of the vector registers dirty, and
// every SSE instruction after that pays a state penalty until vzeroupper:
// the plot maths ran about ten times slower after a paint. The hot numeric
// routines call this once on entry. The program is built for plain x86-64,
// so the instruction comes from a function of its own compiled for AVX and
// runs only where the processor (and the system) has AVX.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

__attribute__((target("avx"))) inline void zeroUpperVectorHalves()
{
    _mm256_zeroupper();
}

inline void clearUpperVectorState()
{
    static const bool hasAvx = (__builtin_cpu_init(), __builtin_cpu_supports("avx") != 0);
    if (hasAvx)
        zeroUpperVectorHalves();
}
#else
inline void clearUpperVectorState() {}
#endif

#endif // VECTORSTATE_H
