#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLoggingCategory>

// The plot benchmarks build and paint widgets, so an application object
// exists for the whole run; without a display they paint offscreen.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Measured with diagnostics off, as the program runs by default.
    QLoggingCategory::setFilterRules(QStringLiteral("velorane.*=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
