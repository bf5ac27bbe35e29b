#ifndef FIRDESIGNTEST_H
#define FIRDESIGNTEST_H

#include <QtGlobal>

// A self-test of the complex kernels on a fixed 257-tap design: it forms the
// factors of a 24000-point response and prints one line per frequency to
// standard output. Nothing in the program calls it.
void FirDesignTest(float fA, float fB, quint8 window);
void FirDesignTest_initialize();
void FirDesignTest_terminate();

#endif // FIRDESIGNTEST_H
