#include <benchmark/benchmark.h>

#include <vector>

#include "firdesign.h"
#include "firplot.h"

namespace {

// The FIR page's heaviest setting: 512 taps, kaiser window, band pass.
FirDesign::Settings heaviestDesign()
{
    FirDesign::Settings s;
    s.order = 512;
    s.f1 = 300.0f;
    s.f2 = 3000.0f;
    s.window = FirDesign::Kaiser;
    s.kind = FirDesign::BandPass;
    s.attenuation = 80.0f;
    return s;
}

// What the plot does on a setter (4800) or a resize (5000), short of painting:
// design, axis, response and the curve's points at the page's plot size.
void designAndResponse(benchmark::State &state, int axisPoints)
{
    const FirDesign::Settings settings = heaviestDesign();
    const FirPlot::Layout layout = FirPlot::computeLayout(QSize(1002, 340), -96);
    std::vector<double> h(FirDesign::MaxCoefficients, 1.0);
    for (auto _ : state) {
        FirDesign::design(settings, h.data());
        const QVector<float> axis = FirDesign::axis(axisPoints);
        const QVector<double> db = FirDesign::responseDb(h.data(), settings.order + 1, axis);
        const QVector<QPointF> points = FirPlot::curvePoints(layout, axis, db);
        benchmark::DoNotOptimize(points.constData());
    }
}

void BM_FirDesignAndResponse4801(benchmark::State &state)
{
    designAndResponse(state, FirDesign::UpdateAxis);
}
BENCHMARK(BM_FirDesignAndResponse4801)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_FirDesignAndResponse5001Resize(benchmark::State &state)
{
    designAndResponse(state, FirDesign::ResizeAxis);
}
BENCHMARK(BM_FirDesignAndResponse5001Resize)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The reference: every term from the complex kernels, at every one of the
// 4801 points (no sharing of equal whole-Hz frequencies).
void BM_FirLiteralResponse4801(benchmark::State &state)
{
    std::vector<double> h(FirDesign::MaxCoefficients, 1.0);
    FirDesign::design(heaviestDesign(), h.data());
    const QVector<float> axis = FirDesign::axis(FirDesign::UpdateAxis);
    for (auto _ : state) {
        double sum = 0.0;
        for (float f : axis)
            sum += FirDesign::toDb(FirDesign::magnitudeLiteral(h.data(), 513, int(f)));
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FirLiteralResponse4801)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
