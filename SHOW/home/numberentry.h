#ifndef NUMBERENTRY_H
#define NUMBERENTRY_H

#include <QString>

// What a number typed into a volume or delay field means, shared by the
// channel strip and the delay and input strip panels. A text without a
// finite number counts as 0; every number is limited to its range while it
// is still a floating-point value, so nothing wraps on its way to the code.
namespace NumberEntry {

enum class DelayUnit { Milliseconds, Metres, Feet };

constexpr int VolumeMaximum = 800;   // +10.0 dB
constexpr int VolumeMuted = 0;       // shown "-∞ dB"

// The number in `text`: with `digitsOnly`, only its digits, '-' and '.'
// count (a unit or "dB" beside the number is ignored).
double number(const QString &text, bool digitsOnly);

// The volume code (dB x 10 + 700) of a typed text, rounded half away from
// zero and limited to 0..800. A text that shows "∞" means the muted code 0,
// as the field itself writes it.
int volumeCode(const QString &text);

// The delay code (0.1 ms units) of a number in `unit` (sound at 340 m/s,
// 1120 ft/s), limited to 0..maximum and then truncated toward zero.
int delayCode(double number, DelayUnit unit, int maximum);

// The highest delay code of a channel: 200 on the inputs, 300 on the outputs.
int delayMaximum(int channel);

// A delay code as its field shows it, without the unit: one decimal in
// milliseconds, two in metres and feet.
QString delayNumber(int code, DelayUnit unit);

} // namespace NumberEntry

#endif // NUMBERENTRY_H
