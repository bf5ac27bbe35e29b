/*
 * Converts between the texts typed into volume and delay fields and the integer codes stored in
 * channel records. Each value is limited to its range while it is still a double.
 */
#include "numberentry.h"

#include <cmath>

#include <QtGlobal>

#include "alldata.h"

namespace NumberEntry {

double number(const QString &text, bool digitsOnly)
{
    bool ok = false;
    const double value = (digitsOnly ? AllData::numericText(text) : text).toDouble(&ok);
    // Empty text, text without a number, infinity and NaN all give 0.0.
    return ok && std::isfinite(value) ? value : 0.0;
}

int volumeCode(const QString &text)
{
    if (text.contains(QChar(0x221E)))
        return VolumeMuted;
    // Example: "-12.5 dB" gives -125 + 700 = 575; "-80" gives -100, which is limited to 0.
    const double code = number(text, true) * 10 + 700;
    return int(qBound(0.0, std::round(code), double(VolumeMaximum)));
}

int delayCode(double number, DelayUnit unit, int maximum)
{
    double code = 0;
    switch (unit) {
    case DelayUnit::Milliseconds: code = number * 10; break;
    case DelayUnit::Metres: code = number * 1000 / 34; break;
    case DelayUnit::Feet: code = number * 1000 / 112; break;
    }
    // Example: 2 m gives 58.8, truncated to 58; 10 ft gives 89.2, truncated to 89; 25 ms gives
    // 250, cut to 200 on an input.
    return int(std::trunc(qBound(0.0, code, double(qMax(0, maximum)))));
}

int delayMaximum(int channel)
{
    // Any channel other than 0 or 1, including -1, gets 300.
    return channel == 0 || channel == 1 ? 200 : 300;
}

QString delayNumber(int code, DelayUnit unit)
{
    switch (unit) {
    // Example: code 155 gives "15.5".
    case DelayUnit::Milliseconds: return QString::number(code / 10.0, 'f', 1);
    case DelayUnit::Metres: return QString::number(AllData::delayToMetres(float(code)), 'f', 2);
    case DelayUnit::Feet: return QString::number(AllData::delayToFeet(float(code)), 'f', 2);
    }
    return QString();
}

} // namespace NumberEntry
