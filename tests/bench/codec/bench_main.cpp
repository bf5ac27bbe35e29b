#include <benchmark/benchmark.h>

#include <QLoggingCategory>

int main(int argc, char **argv)
{
    // Measured with diagnostics off, as the program runs by default.
    QLoggingCategory::setFilterRules(QStringLiteral("velorane.*=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
