#ifndef PRESETFILE_H
#define PRESETFILE_H

#include <QByteArray>
#include <QtGlobal>

// A preset file (.lm) made longer, to exactly `size` bytes, by mute records
// of channels 16 and up: the loader reads and drops them, so the file still
// sets what it set before.
inline QByteArray paddedPresetFile(QByteArray content, int size)
{
    const QByteArray marker = QByteArray::fromHex("F0F1F226");
    while (content.size() < size) {
        int count = qMin(100, size - content.size() - 8);
        const int rest = size - content.size() - 8 - count;
        if (rest > 0 && rest < 9)
            count -= 9;  // room for one more record
        content += marker + QByteArray::fromHex("02 00 10") + char(0x10 + count - 1) + QByteArray(count, '\0');
    }
    return content;
}

#endif // PRESETFILE_H
