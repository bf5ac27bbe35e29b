// Command table: internal command codes (CTL) and the device's wire bytes.
#include "alldata.h"
#include "bytereader.h"

namespace {

struct WireEntry
{
    quint8 wire;
    qint16 ctl;
};

// One row per wire command byte the device knows.
constexpr WireEntry kWireTable[] = {
    {0x01, 2},   {0x02, 3},   {0x03, 4},   {0x04, 26},  {0x05, 40},  {0x06, 42},
    {0x07, 43},  {0x08, 47},  {0x09, 48},  {0x0A, 46},  {0x0B, 45},  {0x0C, 79},
    {0x20, 44},  {0x21, 7},   {0x22, 8},   {0xD4, 90},  {0xD5, 96},  {0xE3, 62},
    {0xE4, 106}, {0xF0, 54},  {0xF1, 55},  {0xF2, 5},   {0xF3, 50},  {0xF4, 32},
    {0xF5, 60},  {0xF6, 61},  {0xF9, 66},  {0xFB, 101}, {0xFF, 6},
};

} // namespace

int AllData::typeFromWire(int wire)
{
    const int byte = wire & 0xFF;
    for (const WireEntry &e : kWireTable) {
        if (e.wire == byte)
            return e.ctl;
    }
    return 0;
}

int AllData::wireFromType(int ctl)
{
    if (ctl < 2 || ctl > 106)
        return 0;
    // The name request goes out as FB alone; an FB report comes in as 101.
    if (ctl == 69)
        return 0xFB;
    if (ctl == 101)
        return 0;
    for (const WireEntry &e : kWireTable) {
        if (e.ctl == ctl)
            return e.wire;
    }
    return 0;
}

QByteArray AllData::groupHeader(int group, int t, int i)
{
    QByteArray out;
    if (group == 0 || group == 1) {
        appendByte(out, group);
        appendByte(out, 0x00);
        appendByte(out, 0x01);
    }
    if (t != -1 && i != -1) {
        appendByte(out, t);
        appendByte(out, i);
    }
    return out;
}
