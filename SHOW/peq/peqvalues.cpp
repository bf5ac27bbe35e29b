/*
 * Converts the PEQ codes (frequency in Hz, gain code, Q × 10, cut type) between stored values and
 * field text. Text is read leniently: unreadable input becomes 0 and every result is clamped to
 * its code range. Gain conversions add a small margin before truncating, so a float result just
 * under a whole code still lands on it.
 */
#include "peqvalues.h"

#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cmath>

#include "alldata.h"

namespace PeqValues {

namespace {

// Far below one code (0.01 dB), far above the float error of a conversion.
constexpr double GainMargin = 1e-4;

// Item -> code: "Bypass", then Butterworth, Bessel and Linkwitz-Riley at 12,
// 24, 36 and 48 dB per octave.
constexpr int CutCodes[CutItems] = {0, 1, 7, 13, 19, 2, 8, 14, 20, 3, 9, 15, 21};

// A whole decimal number; one too long for 64 bits still counts, as the
// nearest end of the range.
qlonglong wholeNumber(const QString &digits)
{
    // Example: "99999999999999999999" overflows toLongLong, matches the pattern and gives
    // LLONG_MAX, which frequencyFromText then clamps to 20000.
    bool ok = false;
    const qlonglong value = digits.toLongLong(&ok);
    if (ok)
        return value;
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]+$"));
    // Anything but optional '-' and digits, e.g. "12.5", reads 0.
    if (!whole.match(digits).hasMatch())
        return 0;
    return digits.startsWith(QLatin1Char('-')) ? LLONG_MIN : LLONG_MAX;
}

} // namespace

QString frequencyText(int hz)
{
    return QString::number(hz) + QStringLiteral("Hz");
}

QString gainText(int code)
{
    return QString::number(AllData::gainCodeToDb(float(code)), 'g', 6) + QStringLiteral("dB");
}

QString qText(float tenths)
{
    return QString::number(double(tenths) / 10, 'f', 1);
}

int frequencyFromText(const QString &text)
{
    const qlonglong hz = wholeNumber(AllData::numericText(text));
    return int(std::clamp<qlonglong>(hz, MinFrequency, MaxFrequency));
}

int gainCodeFromText(const QString &text)
{
    bool ok = false;
    double dB = AllData::numericText(text).toDouble(&ok);
    if (!ok || !std::isfinite(dB))
        dB = 0;
    // int() below truncates, so the margin lifts a result like 139.99998 to 140 before it is cut.
    const double code = double(AllData::gainDbToCode(float(dB))) + GainMargin;
    return int(std::clamp<double>(code, MinGainCode, MaxGainCode));
}

QEntry qFromText(const QString &text)
{
    bool ok = false;
    double q = text.toDouble(&ok);
    if (!ok || std::isnan(q))
        q = 0;
    // The code truncates while the shown tenths do not: "1.05" stores code 10 and keeps 10.5 for
    // the field.
    const float tenths = float(q) * 10;
    if (tenths > MaxQCode)
        return {MaxQCode, float(MaxQCode)};
    if (tenths < MinQCode)
        return {MinQCode, float(MinQCode)};
    return {int(tenths), tenths};
}

int gainCodeFromDb(double dB)
{
    return int(std::trunc(double(AllData::gainDbToCode(float(dB))) + GainMargin));
}

float gainOnCodeGrid(double dB)
{
    return AllData::gainCodeToDb(float(gainCodeFromDb(dB)));
}

int qCodeFromCurve(float q)
{
    // Same idea as GainMargin: a product like 9.9999 still truncates to code 10.
    return int(q * 10 + 0.0005f);
}

int cutCodeForItem(int item)
{
    return item >= 0 && item < CutItems ? CutCodes[item] : 0;
}

int cutItemForCode(int code)
{
    // The search starts at item 1, so code 0 and unknown codes both give item 0.
    const int *found = std::find(std::begin(CutCodes) + 1, std::end(CutCodes), code);
    return found == std::end(CutCodes) ? 0 : int(found - std::begin(CutCodes));
}

} // namespace PeqValues
