/*
 * Runs the three test classes under one QApplication and TempWorkDir and returns the sum of their
 * failure counts.
 */
#include <QApplication>

#include "eqtests.h"
#include "testsupport.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TempWorkDir workDir;
    int failed = 0;
    failed += runEqResponseTests(argc, argv);
    failed += runEqCurveGeometryTests(argc, argv);
    failed += runEqCurveViewTests(argc, argv);
    return failed;
}
