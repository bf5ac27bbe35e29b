#ifndef EQPAGECURVE_H
#define EQPAGECURVE_H

#include "dpeqdrawview.h"

// What the PEQ page sets on its response curve when it is built: labels,
// plot 17..23500 Hz and +-18 dB, drags 20..20000 Hz and +-12 dB, 15 bands.
// The page itself draws the curve 1320 x 350.
inline void setUpLikeThePeqPage(DPeqDrawView &v)
{
    v.setFreqLabels({20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000});
    v.setDbLabels({18, 12, 6, 0, -6, -12, -18});
    v.setReady(false);
    v.setFreqRange(23500, 17);
    v.setLowCutRange(20000, 20);
    v.setHighCutRange(20000, 20);
    v.setBandFreqRange(20000, 20);
    v.setGainDragRange(12, -12);
    v.setDbRange(18, -18);
    v.setEqBypass(false);
    v.setGradientBackground(true);
    v.setBandCount(15);
    v.setReady(true);
}

#endif // EQPAGECURVE_H
