/*
 * Converts between the program's flat channel numbers and the device's module type and index
 * addresses. It also converts stored value codes to and from the decibels, metres, feet or text
 * the pages show. The two channel functions are inverses over the numbers 0..56 and 69. The value
 * helpers are linear scales, some clamped, and a second group serves scales nothing calls. Only
 * modelText reads shared state, AllData::modelKind.
 */
#include "alldata.h"

#include <cmath>
#include <limits>

// ---- Flat channel numbers ---------------------------------------------------

void channelToTypeNum(int n, quint8 &type, quint8 &index)
{
    // Tested in this order: 4 lies between the outputs and 0xA0 but is 0x0A.
    if (n == 4) {
        type = 0x0A;
        index = 0;
    } else if (n < 2) {
        type = 0x00;
        index = quint8(n);
    } else if (n < 4) {
        type = 0x01;
        index = quint8(n - 2);
    } else if (n == 69) {
        type = 0x0F;
        index = 0;
    } else if (n >= 5 && n <= 20) {
        type = 0xA0;
        index = quint8(n - 5);
    } else if (n >= 21 && n <= 28) {
        type = 0xA1;
        index = quint8(n - 21);
    } else if (n >= 29 && n <= 44) {
        type = 0xA2;
        index = quint8(n - 29);
    } else if (n >= 45 && n <= 52) {
        type = 0xA3;
        index = quint8(n - 45);
    } else if (n >= 53 && n <= 56) {
        type = 0x0B;
        index = quint8(n - 53);
    } else {
        // Any other number, such as 57..68 or anything above 69, falls back to type 0x00 index 0.
        // typeNumToChannel turns that back into 0, not the number given.
        type = 0x00;
        index = 0;
    }
}

TypeNumCH channelToTypeNum(int n)
{
    TypeNumCH ch;
    channelToTypeNum(n, ch.type, ch.index);
    return ch;
}

int typeNumToChannel(quint8 type, quint8 index)
{
    // For example, type 0xA2 index 3 gives 29 + 3 = 32, and channelToTypeNum(32) gives 0xA2/3
    // again. Types 0x0A and 0x0F ignore the index.
    switch (type) {
    case 0x00: return index;
    case 0x01: return index + 2;
    case 0x0A: return 4;
    case 0x0B: return index + 53;
    case 0x0F: return 69;
    case 0xA0: return index + 5;
    case 0xA1: return index + 21;
    case 0xA2: return index + 29;
    case 0xA3: return index + 45;
    default: return -1;
    }
}

int typeNumToChannel(TypeNumCH ch)
{
    return typeNumToChannel(ch.type, ch.index);
}

// ---- Value codes --------------------------------------------------------------

float AllData::gainCodeToDb(float code) { return code / 10 - 12; }
// Inverse of gainCodeToDb: the code counts tenths of a dB above -12. Code 0 is -12 dB, 120 is 0 dB
// and 240 is +12 dB.
float AllData::gainDbToCode(float dB) { return (dB + 12) * 10; }
// Thresholds are whole-dB offsets: the compressor code is dB + 90 and the gate code is dB + 135.
// So -20 dB is compressor 70 or gate 115.
float AllData::compThresholdDbToCode(float dB) { return dB + 90; }
float AllData::compThresholdCodeToDb(float code) { return code - 90; }
float AllData::gateThresholdDbToCode(float dB) { return dB + 135; }
float AllData::gateThresholdCodeToDb(float code) { return code - 135; }

QString AllData::volumeText(int code)
{
    // Zero and negative codes read as silence. Other codes are tenths of a dB with 700 as 0 dB, so
    // 650 gives "-5.0 dB" and 720 gives "2.0 dB".
    if (code <= 0)
        return QStringLiteral("-∞ dB");
    return QString::number(float(code - 700) / 10, 'f', 1) + QStringLiteral(" dB");
}

QString AllData::numericText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Digits, minus signs and points are kept wherever they stand. "-3.5 dB" becomes "-3.5", but
    // "1-2" stays "1-2", so the result need not parse as a number.
    for (const QChar c : text) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('.'))
            out.append(c);
    }
    return out;
}

float AllData::clampFrequency(float f)
{
    // Limits to 20..20000 Hz; values inside the range come back unchanged.
    if (f <= 20)
        return 20;
    if (f >= 20000)
        return 20000;
    return f;
}

// Delay units scale by 34 m or 112 ft per 1000 units, so 100 units are 3.4 m or 11.2 ft.
float AllData::delayToMetres(float units) { return 34 * units / 1000; }
float AllData::delayToFeet(float units) { return 112 * units / 1000; }

void AllData::int32ToBytes(const qint32 *values, QByteArray &out, int n)
{
    // Writes four big-endian bytes per value after what out already holds; a null array or n <= 0
    // adds nothing. For example, 0x01020304 appends 01 02 03 04, and -1 appends FF FF FF FF.
    if (!values || n <= 0)
        return;
    out.reserve(out.size() + 4 * n);
    for (int k = 0; k < n; ++k) {
        const quint32 v = quint32(values[k]);
        out.append(char(v >> 24));
        out.append(char(v >> 16));
        out.append(char(v >> 8));
        out.append(char(v));
    }
}

void AllData::int32ToBytes(const qint32 *values, QByteArray *out, int n)
{
    // A null out is skipped rather than dereferenced.
    if (out)
        int32ToBytes(values, *out, n);
}

void AllData::bytesToInt32(const QByteArray &in, qint32 *values, int n)
{
    if (!values || n <= 0)
        return;
    // Never read past the bytes that are there; missing values stay as they were.
    const int count = qMin(n, in.size() / 4);
    const auto *p = reinterpret_cast<const uchar *>(in.constData());
    for (int k = 0; k < count; ++k, p += 4)
        values[k] = qint32((quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]));
}

// ---- Helpers of other scales, kept for completeness ----------------------------

namespace {

// The number in front of " dB" (or the whole text when there is none).
float numberBeforeDb(const QString &text)
{
    // Only the text before the first " dB" is parsed; text that toFloat cannot read gives 0.
    const int end = text.indexOf(QLatin1String(" dB"));
    return (end >= 0 ? text.left(end) : text).trimmed().toFloat();
}

} // namespace

float AllData::qToCode(float q)
{
    // Clamped to 3..150; in between, the value is truncated to tenths, so Q 1.27 gives 12.
    if (q <= 0.3f)
        return 3;
    if (q >= 15)
        return 150;
    return std::trunc(q * 10);
}

float AllData::levelCodeToDb(float code) { return code / 5 - 40; }
float AllData::levelDbToCode(float dB) { return (dB + 40) * 5; }
float AllData::trimCodeToDb(float code) { return code / 5 - 20; }
float AllData::trimDbToCode(float dB) { return (dB + 20) * 5; }
float AllData::metresToDelay(float m) { return 1000 * m / 34; }

float AllData::meterCodeToDb(int step)
{
    // Three linear pieces meet at step 10 (-60 dB) and step 40 (-30 dB) and reach 0 dB at step
    // 100; steps above 100 give NaN.
    if (step <= 10)
        return 2.0f * step - 80;
    if (step <= 40)
        return float(step) - 70;
    if (step <= 100)
        return float(step) / 2 - 50;
    return std::numeric_limits<float>::quiet_NaN();
}

float AllData::dbTextToMeter(const QString &text)
{
    const float x = numberBeforeDb(text);
    // Mirrors meterCodeToDb's pieces, so -45 dB gives 10 + 15 = 25 and -10 dB gives 40 + 40 = 80;
    // results can be fractional.
    if (x <= -80)
        return 0;
    if (x >= 0)
        return 100;
    if (x >= -30)
        return (x + 30) * 2 + 40;
    if (x >= -60)
        return 10 + (x + 60);
    return (x + 80) / 2;
}

float AllData::gainTextToCode(const QString &text)
{
    const float x = numberBeforeDb(text);
    // Clamped to the gain code range 0..240; for example, "3.5 dB" gives 155.
    if (x <= -12)
        return 0;
    if (x >= 12)
        return 240;
    return x * 10 + 120;
}

float AllData::volumeTextToCode(const QString &text)
{
    const float x = numberBeforeDb(text);
    // This scale puts 0 dB at 400 and clamps to 0..550 (-40..+15 dB), unlike volumeText's 700; for
    // example, "-6 dB" gives 340.
    if (x <= -40)
        return 0;
    if (x >= 15)
        return 550;
    return x * 10 + 400;
}

QString AllData::volumeText400(int code)
{
    return QString::number(float(code - 400) / 10, 'f', 1) + QStringLiteral(" dB");
}

void AllData::cutCodeParts(int code, int &family, int &order, bool &off)
{
    // Code 0 only sets off. Codes 1..21 split into a family, (code - 1) % 6 + 1, of which only
    // 1..3 are accepted, and an order that grows by 2 every six codes: 8 gives family 2, order 4.
    // Rejected codes leave every output as it was, and off is never cleared.
    if (code == 0) {
        off = true;
        return;
    }
    if (code < 1 || code > 21)
        return;
    const int fam = (code - 1) % 6 + 1;
    if (fam > 3)
        return;
    family = fam;
    order = ((code - 1) / 6 + 1) * 2;
}

int AllData::groupLastChannel(int g)
{
    // Group 0 covers channels 0..1 and group 1 covers channels 2..3; any other group gives 0 for
    // both ends.
    return g == 0 ? 1 : g == 1 ? 3 : 0;
}

int AllData::groupFirstChannel(int g)
{
    return g == 1 ? 2 : 0;
}

QString AllData::modelText(int a)
{
    // modelKind 0 gives one name whatever a is; otherwise a == 0 picks the first of the other two.
    if (modelKind == 0)
        return QStringLiteral("VR63");
    return a == 0 ? QStringLiteral("VR 5.2") : QStringLiteral("VR31");
}
