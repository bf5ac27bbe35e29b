// FirView::init of an output with a 512-tap Kaiser band pass, the page at its
// size in the main window (goal: below 60 ms).
#include <QApplication>
#include <benchmark/benchmark.h>

#include "alldata.h"
#include "firview.h"

namespace {
void kaiserBandPass(ChannelRecord &c)
{
    c.firType = 3;
    c.firFreq1 = 500;
    c.firFreq2 = 5000;
    c.firTaps = 512;
    c.firWindow = 7;
    c.firAtten = 80;
    c.firPlotFloor = -96;
    c.firBypass = 0;
}

void BM_FirViewInitKaiserBandPass512(benchmark::State &state)
{
    const int slot = 7;
    AllData::currentDevice = slot;
    kaiserBandPass(AllData::deviceTable[slot].channels[2]);
    kaiserBandPass(AllData::deviceTable[slot].channels[3]);
    FirView page;
    page.resize(1002, 535);
    page.show();
    QApplication::processEvents();
    // Each load switches the output, as the page selector does.
    int channel = 2;
    for (auto _ : state) {
        page.init(channel);
        channel = 5 - channel;
    }
    AllData::deviceTable[slot] = DeviceRecord();
}
BENCHMARK(BM_FirViewInitKaiserBandPass512)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
