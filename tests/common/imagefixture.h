/*
 * Test helpers that give every test row the same starting image of the shared data model and
 * easy-to-spot record contents. resetImage puts all device slots, link groups, modes and byte
 * buffers back to empty or zero. deviceId and hex build the byte arrays that tests compare
 * against. fillChannel writes a different value into each field, so a decoder that reads the wrong
 * field produces a visible mismatch.
 */
#ifndef IMAGEFIXTURE_H
#define IMAGEFIXTURE_H

#include <QByteArray>

#include "alldata.h"

// Puts the shared data model back to its program-start state (all zero,
// empty containers), so each test row starts from the same image.
inline void resetImage()
{
    for (int slot = 0; slot < DeviceLimits::DeviceSlots; ++slot)
        AllData::deviceTable[slot] = DeviceRecord();
    // Link groups belong to the table itself, not to a slot record, so they are reset separately
    // from the slots.
    for (LinkGroup &g : AllData::deviceTable.linkGroups)
        g = LinkGroup();
    for (qint32 &mode : AllData::linkGroupMode)
        mode = 0;
    AllData::deviceList.clear();
    AllData::connectedDevice = SendType();
    AllData::currentDevice = 0;
    AllData::groupSend = false;
    AllData::groupAddress = 0;
    AllData::inputLinkFlag = false;
    AllData::outputLinkFlag = false;
    AllData::presetBlock.clear();
    AllData::firParamBytes.clear();
    AllData::firCoeffBytes.clear();
    for (QByteArray &b : AllData::customFirBytes)
        b.clear();
    for (QByteArray &b : AllData::archiveRecords)
        b.clear();
}

// Twelve bytes first, first + 1, ...
inline QByteArray deviceId(int first)
{
    QByteArray id;
    // For example, deviceId(1) gives the bytes 01 through 0C.
    for (int k = 0; k < 12; ++k)
        id.append(char(first + k));
    return id;
}

inline QByteArray hex(const char *text)
{
    // QByteArray::fromHex skips characters that are not hex digits, so spaced text such as "02 00
    // 10" works.
    return QByteArray::fromHex(QByteArray(text));
}

// Distinct values in every field of one channel, so a byte taken from the
// wrong field shows. `seed` makes two channels differ.
inline void fillChannel(ChannelRecord &c, int seed, bool output)
{
    c.volume = qint16(300 + seed);
    // Odd seeds give a muted channel (127) and even seeds an unmuted one (0).
    c.mute = quint8(seed % 2 ? 127 : 0);
    c.aux03 = quint8(3 + seed);
    c.aux09 = quint8(9 + seed);
    c.aux0A = quint8(10 + seed);
    c.aux0B = quint8(11 + seed);
    c.phase = quint8(seed % 2);
    // Output delays start at 0x0300, so their high byte is nonzero. Seed 2 on an output gives
    // 0x0302, while an input with seed 2 gives 42.
    c.delay = qint16(output ? 0x0300 + seed : 40 + seed);
    c.delayOn = 1;
    c.gateThreshold = quint8(0x28 + seed);
    c.gateAttack = quint8(5 + seed);
    c.gateHold = quint8(7 + seed);
    c.gateRelease = quint8(0x60 + seed);
    c.gateOn = quint8(seed % 2);
    c.compThreshold = qint16(0x50 + seed);
    c.compRatio = qint16(4 + seed);
    c.compAttack = qint16(0x0A + seed);
    c.compRelease = qint16(0x64 + seed);
    c.compOn = qint16(1);
    c.compParam1 = qint16(190);
    c.compParam7 = qint16(2);
    c.inputSource = output ? 0 : 1 + seed % 3;
    c.routeA = output ? 1 : 0;
    c.routeB = output ? quint8(seed % 2) : 0;
    c.lowCutFreq = 80 + seed;
    c.highCutFreq = 18000 + seed;
    c.lowCutType = quint8(7 + seed % 3);
    c.highCutType = quint8(13 + seed % 3);
    c.eqPass = quint8(seed % 2);
    c.bandCount = output ? 15 : 7;
    // Every entry up to DeviceLimits::Bands is filled, even past bandCount, so band data read from
    // the wrong index still shows.
    for (int b = 0; b < DeviceLimits::Bands; ++b) {
        c.bandGain[b] = qint16(100 + b + seed);
        c.bandQ[b] = quint8(20 + b + seed);
        c.bandFreq[b] = 100 * (b + 1) + seed;
        c.bandType[b] = quint8((b + seed) % 3);
        c.bandOn[b] = quint8((b + seed) % 2);
    }
    // Inputs keep every FIR field at zero, and only outputs get FIR values.
    c.firFreq1 = output ? 30 + seed : 0;
    c.firFreq2 = output ? 15000 + seed : 0;
    c.firType = output ? quint8(1 + seed % 4) : 0;
    c.firWindow = output ? quint8(seed % 8) : 0;
    c.firAtten = output ? quint8(21 + seed) : 0;
    c.firTaps = output ? qint16(256 + seed) : 0;
    c.firBypass = output ? quint8(seed % 2) : 0;
}

#endif // IMAGEFIXTURE_H
