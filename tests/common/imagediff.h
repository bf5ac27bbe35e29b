/*
 * Checks a 500-byte read-all block from the simulated device against the program's record of that
 * device. Single bytes and big-endian pairs are read at fixed offsets and compared field by field.
 * Every mismatch is collected as a "field: device X, image Y" line instead of stopping at the
 * first one. imageOf supplies the record as a copy taken under the shared lock, so a test can poll
 * it while the protocol thread writes. An empty result list means the two agree.
 */
#ifndef IMAGEDIFF_H
#define IMAGEDIFF_H

// Compares a simulated device's read-all block with the program's image of
// that device, field by field.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "alldata.h"

// Reads the byte as unsigned, so 0xFF gives 255, not -1.
inline int u8(const QByteArray &b, int at) { return quint8(b.at(at)); }
// Big-endian: the bytes 0x01 0x2C give 300.
inline int be16(const QByteArray &b, int at) { return u8(b, at) << 8 | u8(b, at + 1); }

// Removes only trailing NUL padding; spaces and NULs inside the text stay.
inline QString trimmed(QString text)
{
    while (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

// The program's image of a device slot, copied under the lock: the protocol
// thread may be writing it while a test polls.
inline DeviceRecord imageOf(int slot)
{
    // The copy is made before the lock's destructor runs, so the whole record is read under the
    // lock.
    AllData::Lock lock;
    return AllData::deviceTable[slot];
}

// Every field the read-all block carries, read from the device's own block
// (offsets of the read-all layout) and compared with the device image.
inline QStringList differences(const QByteArray &block, const DeviceRecord &rec)
{
    QStringList out;
    // Adds a line only when the two values differ.
    auto check = [&out](const QString &what, int device, int image) {
        if (device != image)
            out << QStringLiteral("%1: device %2, image %3").arg(what).arg(device).arg(image);
    };
    // Any other size yields this single message and no field checks.
    if (block.size() != 500) {
        out << "no device block";
        return out;
    }
    // Start of each channel. The two inputs are 53 bytes apart, and the outputs start at 106 and
    // 211, 105 bytes apart.
    static const int base[4] = {0, 53, 106, 211};
    for (int c = 0; c < 4; ++c) {
        const ChannelRecord &ch = rec.channels[c];
        const int b = base[c];
        const bool input = c < 2;
        // Inputs carry 7 EQ bands, outputs 15.
        const int bands = input ? 7 : 15;
        const QString n = QStringLiteral("ch%1 ").arg(c);
        check(n + "volume", be16(block, b), ch.volume);
        check(n + "mute", u8(block, b + 2), ch.mute);
        check(n + "lowCutFreq", be16(block, b + 3), ch.lowCutFreq);
        check(n + "highCutFreq", be16(block, b + 5), ch.highCutFreq);
        check(n + "lowCutType", u8(block, b + 7), ch.lowCutType);
        check(n + "highCutType", u8(block, b + 8), ch.highCutType);
        check(n + "eqPass", u8(block, b + 9), ch.eqPass);
        // Each channel holds gains and Qs at one byte per band, then frequencies at two bytes,
        // then types at one byte. For input 0 these start at 10, 17, 24 and 38, ending at 45 where
        // the gate begins. For output 2 (b = 106) they start at 116, 131, 146 and 176, ending at
        // 191 = b + 85.
        const int gain = b + 10, q = gain + bands, freq = q + bands, type = freq + 2 * bands;
        for (int k = 0; k < bands; ++k) {
            check(n + QStringLiteral("bandGain[%1]").arg(k), u8(block, gain + k), ch.bandGain[k]);
            check(n + QStringLiteral("bandQ[%1]").arg(k), u8(block, q + k), ch.bandQ[k]);
            check(n + QStringLiteral("bandFreq[%1]").arg(k), be16(block, freq + 2 * k), ch.bandFreq[k]);
            check(n + QStringLiteral("bandType[%1]").arg(k), u8(block, type + k), ch.bandType[k]);
        }
        // The block holds no band count, so the image must hold the count that the channel kind
        // implies.
        check(n + "bandCount", bands, ch.bandCount);
        if (input) {
            check(n + "gateThreshold", u8(block, b + 45), ch.gateThreshold);
            check(n + "gateAttack", u8(block, b + 46), ch.gateAttack);
            check(n + "gateRelease", u8(block, b + 47), ch.gateRelease);
            check(n + "gateOn", u8(block, b + 48), ch.gateOn);
            // An input's delay is one byte at b + 49, while an output's delay is two bytes at b +
            // 90.
            check(n + "delay", u8(block, b + 49), ch.delay);
            check(n + "delayOn", u8(block, b + 50), ch.delayOn);
            check(n + "phase", u8(block, b + 51), ch.phase);
            check(n + "inputSource", u8(block, b + 52), ch.inputSource);
        } else {
            check(n + "compThreshold", u8(block, b + 85), ch.compThreshold);
            check(n + "compRatio", u8(block, b + 86), ch.compRatio);
            check(n + "compAttack", u8(block, b + 87), ch.compAttack);
            check(n + "compRelease", u8(block, b + 88), ch.compRelease);
            check(n + "compOn", u8(block, b + 89), ch.compOn);
            check(n + "delay", be16(block, b + 90), ch.delay);
            check(n + "delayOn", u8(block, b + 92), ch.delayOn);
            check(n + "phase", u8(block, b + 93), ch.phase);
            check(n + "routeA", u8(block, b + 94), ch.routeA);
            check(n + "routeB", u8(block, b + 95), ch.routeB);
            check(n + "firFreq1", be16(block, b + 96), ch.firFreq1);
            check(n + "firFreq2", be16(block, b + 98), ch.firFreq2);
            check(n + "firTaps", be16(block, b + 100), ch.firTaps);
            check(n + "firWindow", u8(block, b + 102), ch.firWindow);
            // One byte holds the FIR type in its low 7 bits and bypass in its top bit. For
            // example, 0x83 gives type 3 and bypass 1.
            check(n + "firType", u8(block, b + 103) & 0x7F, ch.firType);
            check(n + "firBypass", u8(block, b + 103) >> 7, ch.firBypass);
            check(n + "firAtten", u8(block, b + 104), ch.firAtten);
        }
    }
    check("currentPreset", u8(block, 316), rec.currentPreset);
    // Any non-zero byte counts as linked, since the image stores only 0 or 1.
    check("inputsLinked", u8(block, 318) ? 1 : 0, rec.inputsLinked);
    check("outputsLinked", u8(block, 320) ? 1 : 0, rec.outputsLinked);
    // The 10-byte name at 323 is decoded as UTF-8, and trailing NULs are trimmed on both sides
    // before comparing.
    const QString name = trimmed(QString::fromUtf8(block.mid(323, 10)));
    if (name != trimmed(rec.deviceName))
        out << QStringLiteral("deviceName: device %1, image %2").arg(name, rec.deviceName);
    for (int k = 0; k < 8; ++k) {
        // Eight names of 20 bytes each starting at 340. The last one ends at 500, the block size.
        const QString preset = trimmed(QString::fromUtf8(block.mid(340 + 20 * k, 20)));
        if (preset != trimmed(rec.presetNames[k]))
            out << QStringLiteral("presetNames[%1]: device %2, image %3").arg(k).arg(preset, rec.presetNames[k]);
    }
    // Empty when the block matches the image in every field checked.
    return out;
}

#endif // IMAGEDIFF_H
