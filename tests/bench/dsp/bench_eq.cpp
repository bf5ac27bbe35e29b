#include <benchmark/benchmark.h>

#include <QColor>
#include <QImage>

#include <chrono>
#include <cmath>

#include "dpeqdrawview.h"
#include "eqpagecurve.h"
#include "vectorstate.h"

namespace {

// Reaches the layout and the full redraw, which the page triggers through
// its setters.
class BenchCurve : public DPeqDrawView
{
public:
    using DPeqDrawView::drawGrid;
    using DPeqDrawView::redraw;
    using DPeqDrawView::updateLayout;
};

// An output as the PEQ page shows it at its size: 15 bands of mixed types
// and both cuts at family 1, order 8 (36 sections), band 5 selected.
void setUpOutput(BenchCurve &v)
{
    setUpLikeThePeqPage(v);
    v.setReady(false);
    const quint8 types[15] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    for (int i = 0; i < 15; ++i)
        v.setBand(i, float((i % 5) * 3 - 6), 0.7f + 0.3f * i, uint(40 * std::pow(1.45, i)), types[i], 1);
    v.setLowCut(60, 1, 8, 0);
    v.setHighCut(16000, 1, 8, 0);
    v.setSelected(4);
    v.resize(1320, 350);
    v.updateLayout();
    v.drawGrid();
    v.setReady(true);
}

// What every setter and drag step recomputes.
void BM_EqComputeCurve(benchmark::State &state)
{
    BenchCurve view;
    setUpOutput(view);
    for (auto _ : state) {
        view.Filter_Type_Sel(0, 1, 8, 0);
        view.Filter_Type_Sel(1, 1, 8, 0);
        view.computeCurve();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EqComputeCurve)->Unit(benchmark::kMicrosecond);

// The curve right after a Qt paint (which leaves the upper vector halves
// dirty) against the same computation on a clean vector state. The time is
// the one after the paint; "ratio" must stay at most 1.3.
void BM_EqComputeCurveAfterPaintRatio(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    constexpr double Goal = 1.3;
    BenchCurve view;
    setUpOutput(view);
    QImage canvas(1320, 350, QImage::Format_ARGB32_Premultiplied);
    auto computeOnce = [&view] {
        view.Filter_Type_Sel(0, 1, 8, 0);
        view.Filter_Type_Sel(1, 1, 8, 0);
        view.computeCurve();
        benchmark::ClobberMemory();
    };
    double afterPaint = 0.0;
    double clean = 0.0;
    for (auto _ : state) {
        canvas.fill(QColor(75, 75, 85));
        const auto t0 = Clock::now();
        computeOnce();
        const auto t1 = Clock::now();
        clearUpperVectorState();
        const auto t2 = Clock::now();
        computeOnce();
        const auto t3 = Clock::now();
        const double dirtySeconds = std::chrono::duration<double>(t1 - t0).count();
        afterPaint += dirtySeconds;
        clean += std::chrono::duration<double>(t3 - t2).count();
        state.SetIterationTime(dirtySeconds);
    }
    const double ratio = clean > 0.0 ? afterPaint / clean : 0.0;
    state.counters["ratio"] = ratio;
    if (ratio > Goal)
        state.SkipWithError("the curve after a paint is more than 1.3 times slower than on a clean vector state");
}
BENCHMARK(BM_EqComputeCurveAfterPaintRatio)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The whole picture of one redraw: sections, curves, fills, markers, caption.
void BM_EqRedraw(benchmark::State &state)
{
    BenchCurve view;
    setUpOutput(view);
    for (auto _ : state) {
        view.redraw();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EqRedraw)->Unit(benchmark::kMicrosecond);

} // namespace
