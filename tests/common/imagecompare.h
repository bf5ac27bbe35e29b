/*
 * Compares two device records field by field and names the first difference, or returns an empty
 * string when they match. channelDiff walks a fixed list of scalar fields and whole arrays through
 * two macros, then compares the FIR coefficients as raw memory. deviceDiff first runs channelDiff
 * on each channel in order, prefixing its result with the channel index, and then checks the
 * device-level fields. The macros are defined inside channelDiff and removed only at the end of
 * deviceDiff, so both functions use them.
 */
#ifndef IMAGECOMPARE_H
#define IMAGECOMPARE_H

#include <QString>
#include <cstring>

#include "alldata.h"

// Field-by-field comparison of device records; returns the name of the
// first field that differs, empty when the records are equal.
inline QString channelDiff(const ChannelRecord &a, const ChannelRecord &b)
{
// Uses only operator== (negated) on each field, and returns the field name as written in the call.
#define VELORANE_SAME(f) \
    if (!(a.f == b.f)) \
        return QStringLiteral(#f);
// The element count comes from sizeof, so this works only on fixed-size arrays. The index is
// appended, e.g. "bandGain[3]".
#define VELORANE_SAME_ARRAY(f) \
    for (size_t k = 0; k < sizeof(a.f) / sizeof(a.f[0]); ++k) \
        if (!(a.f[k] == b.f[k])) \
            return QStringLiteral(#f "[%1]").arg(k);
    // Fields are tested in this order and the first mismatch wins. firCoeffs is compared last,
    // byte for byte, after level2.
    VELORANE_SAME(volume) VELORANE_SAME(mute) VELORANE_SAME(aux03) VELORANE_SAME(aux09)
    VELORANE_SAME(aux0A) VELORANE_SAME(aux0B) VELORANE_SAME(phase) VELORANE_SAME(delay)
    VELORANE_SAME(delayOn) VELORANE_SAME(gateThreshold) VELORANE_SAME(gateAttack) VELORANE_SAME(gateHold)
    VELORANE_SAME(gateRelease) VELORANE_SAME(gateOn) VELORANE_SAME(compThreshold) VELORANE_SAME(compRatio)
    VELORANE_SAME(compAttack) VELORANE_SAME(compRelease) VELORANE_SAME(compOn) VELORANE_SAME(compParam1)
    VELORANE_SAME(compParam7) VELORANE_SAME(inputSource) VELORANE_SAME(routeA) VELORANE_SAME(routeB)
    VELORANE_SAME(linkGroup) VELORANE_SAME(lowCutFreq) VELORANE_SAME(highCutFreq) VELORANE_SAME(lowCutType)
    VELORANE_SAME(highCutType) VELORANE_SAME(eqPass) VELORANE_SAME_ARRAY(bandGain) VELORANE_SAME_ARRAY(bandQ)
    VELORANE_SAME_ARRAY(bandFreq) VELORANE_SAME_ARRAY(bandType) VELORANE_SAME_ARRAY(bandOn)
    VELORANE_SAME(bandCount) VELORANE_SAME(firFreq1) VELORANE_SAME(firFreq2) VELORANE_SAME(firType)
    VELORANE_SAME(firPlotFloor) VELORANE_SAME(firWindow) VELORANE_SAME(firAtten) VELORANE_SAME(firTaps)
    VELORANE_SAME(firParam7) VELORANE_SAME(firCoeffCount) VELORANE_SAME(firCoeffPresent)
    VELORANE_SAME(firBypass) VELORANE_SAME(level) VELORANE_SAME(level2)
    if (std::memcmp(a.firCoeffs, b.firCoeffs, sizeof a.firCoeffs) != 0)
        return QStringLiteral("firCoeffs");
    // Reached only when every listed field and the coefficient bytes are equal.
    return QString();
}

// Same contract as channelDiff, over a whole device record.
inline QString deviceDiff(const DeviceRecord &a, const DeviceRecord &b)
{
    // A channel difference is reported before any device field, e.g. "channels[2].bandQ[4]".
    for (int ch = 0; ch < DeviceLimits::ChannelSlots; ++ch) {
        const QString diff = channelDiff(a.channels[ch], b.channels[ch]);
        if (!diff.isEmpty())
            return QStringLiteral("channels[%1].").arg(ch) + diff;
    }
    // The macros defined in channelDiff are still in effect here. The #undef lines after the
    // return are handled by the preprocessor even though they are never executed.
    VELORANE_SAME(linkAddress) VELORANE_SAME_ARRAY(channelLinks) VELORANE_SAME(setting91Sub1)
    VELORANE_SAME(setting91Sub0) VELORANE_SAME(setting91Sub2) VELORANE_SAME(extraHash) VELORANE_SAME(setting91Sub6)
    VELORANE_SAME(netConfig) VELORANE_SAME(netFlag) VELORANE_SAME_ARRAY(pair93) VELORANE_SAME(setting91Sub5a)
    VELORANE_SAME(setting91Sub4) VELORANE_SAME(setting91Sub5b) VELORANE_SAME(dataLoaded)
    VELORANE_SAME_ARRAY(presetNames) VELORANE_SAME(inputsLinked) VELORANE_SAME(outputsLinked)
    VELORANE_SAME(deviceName) VELORANE_SAME(currentPreset) VELORANE_SAME(deviceLanguage)
    return QString();
#undef VELORANE_SAME
#undef VELORANE_SAME_ARRAY
}

#endif // IMAGECOMPARE_H
