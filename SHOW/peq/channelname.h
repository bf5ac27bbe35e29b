#ifndef CHANNELNAME_H
#define CHANNELNAME_H

#include <QString>

// Shown name of a channel slot 0..3 (IN A, IN B, OUT 1, OUT 2); empty for
// any other number.
inline QString channelName(int channel)
{
    static const char *const names[] = {"IN A", "IN B", "OUT 1", "OUT 2"};
    return channel >= 0 && channel < 4 ? QString::fromLatin1(names[channel]) : QString();
}

#endif // CHANNELNAME_H
