// PeqView::init of an output, the page at its size in the main window, every
// band switched on and both cuts set (goal: below 20 ms).
#include <QApplication>
#include <benchmark/benchmark.h>

#include "alldata.h"
#include "peqview.h"

namespace {
void fullEq(ChannelRecord &c, int shift)
{
    c.eqPass = 0;
    c.lowCutFreq = 40;
    c.lowCutType = 7;
    c.highCutFreq = 16000;
    c.highCutType = 21;
    for (int b = 0; b < DeviceLimits::Bands; ++b) {
        c.bandGain[b] = qint16(60 + 8 * b + shift);
        c.bandQ[b] = quint8(10 + 3 * b);
        c.bandFreq[b] = quint16(40 + 1300 * b);
        c.bandType[b] = quint8(b % 3);
        c.bandOn[b] = 1;
    }
}

void BM_PeqViewInitOutput(benchmark::State &state)
{
    const int slot = 7;
    AllData::currentDevice = slot;
    AllData::applyStartValues(AllData::deviceTable[slot]);
    fullEq(AllData::deviceTable[slot].channels[2], 0);
    fullEq(AllData::deviceTable[slot].channels[3], 5);
    PeqView page;
    page.resize(1320, 583);
    page.show();
    emit page.sigNextbtnstate(true);
    page.init(2);
    QApplication::processEvents();
    // Each load switches the output, as the page selector does, and paints.
    int channel = 3;
    for (auto _ : state) {
        page.init(channel);
        page.repaint();
        channel = 5 - channel;
    }
    AllData::deviceTable[slot] = DeviceRecord();
}
BENCHMARK(BM_PeqViewInitOutput)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
