// Preset file (.lm), archive records (.lw) and the 9-byte FIR parameter
// record of one output.
#include "alldata.h"
#include "bytereader.h"
#include "firparams.h"
#include "framelayout.h"
#include "logging.h"

#include <QFile>

#include <algorithm>
#include <iterator>
#include <memory>

static_assert(AllData::MaxPresetFileSize == Frame::MaxPayload - Frame::IdSize - 2,
              "a preset file travels after the id and F2 00 in one frame");

namespace {

const QByteArray kPresetMarker("\xF0\xF1\xF2\x26", 4);
const QByteArray kArchiveMarker("\xF2\xF3", 2);

struct PresetEntry
{
    quint8 wire;
    quint8 group;
    int t;
    int i;
};

// The fixed record sequence of a preset file.
constexpr PresetEntry kPresetOrder[] = {
    {0x01, 0, -1, -1}, {0x01, 1, -1, -1}, {0x02, 0, -1, -1}, {0x02, 1, -1, -1},
    {0x08, 0, -1, -1}, {0x08, 1, -1, -1}, {0x07, 0, -1, -1}, {0x07, 1, -1, -1},
    {0xD4, 0, -1, -1}, {0x06, 0, -1, -1}, {0x05, 1, -1, -1}, {0x04, 0, -1, -1},
    {0x04, 1, -1, -1}, {0x21, 0, 0x01, 0x00}, {0x21, 0, 0x01, 0x01}, {0xF9, 0, -1, -1},
    {0xF9, 1, -1, -1}, {0x0C, 1, -1, -1},
};

QByteArray takeMarked(QByteArray &buffer, const QByteArray &marker)
{
    const int start = buffer.indexOf(marker);
    if (start < 0)
        return QByteArray();
    buffer.remove(0, start + marker.size());
    const int next = buffer.indexOf(marker);
    if (next < 0)
        return buffer;  // the rest stays; the next call finds no marker
    const QByteArray record = buffer.left(next);
    buffer.remove(0, next);
    return record;
}

// Size of the read-back header that the export asks for at `at` (01 n,
// FE n 01 00, FE n 01 01 with n 1..8, DA 01 08); 0 for none. A device
// answers a read with the request's bytes after FF, so every record of an
// exported package starts with one of these.
int exportHeaderAt(const QByteArray &data, int at)
{
    const auto byte = [&data, at](int k) { return at + k < data.size() ? int(quint8(data.at(at + k))) : -1; };
    const bool preset = byte(1) >= 1 && byte(1) <= 8;
    if (byte(0) == 0x01 && preset)
        return 2;
    if (byte(0) == 0xFE && preset && byte(2) == 0x01 && (byte(3) == 0x00 || byte(3) == 0x01))
        return 4;
    if (byte(0) == 0xDA && byte(1) == 0x01 && byte(2) == 0x08)
        return 3;
    return 0;
}

ChannelRecord *currentChannel(int channel)
{
    const int slot = AllData::currentDevice;
    if (!DeviceTable::validSlot(slot) || channel < 0 || channel >= DeviceLimits::ChannelSlots)
        return nullptr;
    return &AllData::deviceTable[slot].channels[channel];
}

} // namespace

QByteArray AllData::buildPresetRecord(int wire, int group, int t, int i, int device)
{
    const QByteArray data = buildRecord(wire, group, t, i, device);
    if (data.isEmpty())
        return QByteArray();
    QByteArray out = kPresetMarker;
    appendByte(out, wire);
    out.append(data);
    return out;
}

QByteArray AllData::buildPresetFile()
{
    const int slot = currentDevice;
    QByteArray out;
    if (!DeviceTable::validSlot(slot))
        return out;
    const Lock lock;
    for (const PresetEntry &e : kPresetOrder)
        out.append(buildPresetRecord(e.wire, e.group, e.t, e.i, slot));
    for (int k = 0; k < 2; ++k) {
        if (deviceTable[slot].channels[2 + k].firType != 5)
            continue;
        const QByteArray &coeffs = customFirBytes[k];
        out.append(kPresetMarker);
        appendByte(out, 0xFE);
        appendByte(out, 0x01);
        appendByte(out, k);
        appendBe16(out, coeffs.size() / 4);
        out.append(coeffs);
    }
    return out;
}

void AllData::loadPresetFile(QByteArray content)
{
    QByteArray record = takeRecord(content);
    while (!record.isEmpty()) {
        applyRecord(record);
        record = takeRecord(content);
    }
}

bool AllData::checkPresetFile(const QByteArray &content)
{
    if (content.isEmpty() || content.size() > MaxPresetFileSize) {
        qCWarning(lcData) << "preset file of" << content.size() << "bytes is refused";
        return false;
    }
    if (!content.startsWith(kPresetMarker)) {
        qCWarning(lcData) << "preset file does not begin with a record";
        return false;
    }

    auto copy = std::make_unique<DeviceRecord>();
    QByteArray customFir[DeviceLimits::CustomFirBuffers];
    std::atomic<bool> inputLinked{false};
    std::atomic<bool> outputLinked{false};
    {
        const Lock lock;
        const int slot = currentDevice;
        if (!DeviceTable::validSlot(slot))
            return false;
        *copy = deviceTable[slot];
        std::copy(std::begin(customFirBytes), std::end(customFirBytes), std::begin(customFir));
    }
    RecordTarget target{*copy, customFir, inputLinked, outputLinked};

    // Cut at every marker, as the loader does, but the whole file: an empty
    // record would end the loader there while the device still gets the rest.
    int at = 0;
    while (at < content.size()) {
        const int start = at + kPresetMarker.size();
        int next = content.indexOf(kPresetMarker, start);
        if (next < 0)
            next = content.size();
        QByteArray record = content.mid(start, next - start);
        if (record.isEmpty()) {
            qCWarning(lcData) << "preset file has an empty record at" << at;
            return false;
        }
        const int wire = static_cast<quint8>(record.at(0));
        // The loader would pass over bytes beyond a record's layout (a
        // marker cut at the end of the file), the device would not.
        if (recordSize(record) != record.size() || !applyRecord(record, target)) {
            qCWarning(lcData) << "preset file record" << Qt::hex << wire << Qt::dec << "at" << at << "is refused";
            return false;
        }
        at = next;
    }
    for (int ch = 0; ch < 4; ++ch) {
        const quint16 volume = static_cast<quint16>(copy->channels[ch].volume);
        if (volume > 800) {
            qCWarning(lcData) << "preset file gives channel" << ch << "the volume code" << volume;
            return false;
        }
    }
    return true;
}

QByteArray AllData::takeRecord(QByteArray &buffer)
{
    return takeMarked(buffer, kPresetMarker);
}

QByteArray AllData::takeArchiveRecord(QByteArray &buffer)
{
    const int start = buffer.indexOf(kArchiveMarker);
    if (start < 0)
        return QByteArray();
    buffer.remove(0, start + kArchiveMarker.size());
    // Records carry no length: 32-bit coefficients and parameter bytes may
    // hold F2 F3 themselves.
    int next = buffer.indexOf(kArchiveMarker);
    if (exportHeaderAt(buffer, 0) > 0) {
        while (next >= 0 && exportHeaderAt(buffer, next + kArchiveMarker.size()) == 0)
            next = buffer.indexOf(kArchiveMarker, next + 1);
    }
    if (next < 0) {
        QByteArray record;
        record.swap(buffer);
        return record;
    }
    const QByteArray record = buffer.left(next);
    buffer.remove(0, next);
    return record;
}

QByteArray AllData::firParamRecord(int device, int channel)
{
    Q_UNUSED(device)  // always the current device
    const ChannelRecord *c = currentChannel(channel);
    QByteArray out;
    if (!c)
        return out;
    out.reserve(FirParams::Size);
    FirParams::append(out, *c);
    return out;
}

void AllData::applyFirParamRecord(const QByteArray &record, int device, int channel)
{
    Q_UNUSED(device)
    ChannelRecord *c = currentChannel(channel);
    if (!c)
        return;
    if (record.size() < FirParams::Size)
        qCDebug(lcData) << "FIR parameter record of" << record.size() << "bytes: the missing bytes read as 0";
    ByteReader r(record);
    FirParams::read(r, *c);
}

QFile *AllData::openReadWrite(const QString &name)
{
    auto *file = new QFile(name);
    if (!file->open(QIODevice::ReadWrite))
        qCWarning(lcData) << "cannot open" << name << file->errorString();
    else
        file->seek(0);
    return file;
}

QFile *AllData::openTruncate(const QString &name)
{
    auto *file = new QFile(name);
    const QIODevice::OpenMode mode =
        file->exists() ? QIODevice::ReadWrite | QIODevice::Truncate : QIODevice::ReadWrite;
    if (!file->open(mode))
        qCWarning(lcData) << "cannot open" << name << file->errorString();
    else
        file->seek(0);
    return file;
}
