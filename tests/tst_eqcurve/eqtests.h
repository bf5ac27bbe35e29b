#ifndef EQTESTS_H
#define EQTESTS_H

// The three test classes of this executable; each returns QTest::qExec's result.
int runEqResponseTests(int argc, char **argv);
int runEqCurveGeometryTests(int argc, char **argv);
int runEqCurveViewTests(int argc, char **argv);

#endif // EQTESTS_H
