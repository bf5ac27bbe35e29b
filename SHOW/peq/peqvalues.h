#ifndef PEQVALUES_H
#define PEQVALUES_H

#include <QString>

// The PEQ page's value codes as text and back: what the band editors and the
// cut panel show in their fields, what typed text stores, and the cut-type
// items. Plain functions, no widgets.
namespace PeqValues {

constexpr int MinFrequency = 20;
constexpr int MaxFrequency = 20000;
constexpr int MinGainCode = 0;       // -12 dB
constexpr int MaxGainCode = 240;     // +12 dB
constexpr int MinQCode = 3;          // Q 0.3
constexpr int MaxQCode = 150;        // Q 15.0
constexpr int CutItems = 13;         // "Bypass" and three families of four slopes

// "1000Hz".
QString frequencyText(int hz);
// The gain in dB, up to 6 significant digits, then "dB": "-12dB", "3.5dB".
QString gainText(int code);
// Q x 10 as Q with one decimal: "0.3", "1.0", "15.0".
QString qText(float tenths);

// A frequency field's text: its digits, '-' and '.' read as a whole number
// (anything else reads 0), limited to 20..20000 Hz.
int frequencyFromText(const QString &text);
// A gain field's text: its digits, '-' and '.' read as dB (anything else
// reads 0 dB), as a code limited to 0..240.
int gainCodeFromText(const QString &text);

// A Q field's text read whole as a number (anything else reads 0): the code
// stored, and the Q x 10 the field then shows (limited, but not truncated).
struct QEntry
{
    int code;
    float tenths;
};
QEntry qFromText(const QString &text);

// A band gain in dB as its code. The conversion may fall a hair short of a
// whole code, so the truncation gets a margin far below 0.1 dB.
int gainCodeFromDb(double dB);
// The gain in dB that the code of dB stands for: where a dragged band lands,
// so that the curve shows what the device is sent.
float gainOnCodeGrid(double dB);
// A Q from the curve as its code.
int qCodeFromCurve(float q);

// Cut type: combo item 0..12 <-> stored code (0 bypass, else family
// + 6 x (order / 2 - 1)). An item outside 0..12 gives code 0; a code the
// items do not hold shows item 0 ("Bypass").
int cutCodeForItem(int item);
int cutItemForCode(int code);

} // namespace PeqValues

#endif // PEQVALUES_H
