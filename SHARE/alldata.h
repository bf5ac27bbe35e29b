#ifndef ALLDATA_H
#define ALLDATA_H

// AllData: the data model of the program. Static members only, accessed
// directly by name; never instantiated.
//
// Shared state between threads (GUI, protocol, send queue, communication):
// - Scalars that several threads read and write are std::atomic:
//   sequence, connected, currentDevice, serialFound, language, syncDevice,
//   archiveExporting, inputLinkFlag, outputLinkFlag.
// - deviceOnline is an OnlineFlags array: an index outside 0..19 reads 0
//   and a write to it is dropped.
// - A field of the device table that a stream updates (the level values of
//   every level report) or that two threads write (dataLoaded) is an
//   AtomicField: every read and write of it is atomic, also inside a record
//   copy. Such a field is never "written before its message": the next
//   report overwrites it while a page reads it.
// - Qt containers are never read in one thread while another assigns
//   them. deviceList, connectedDevice, selectedDevice, the byte buffers
//   (presetBlock, firParamBytes, firCoeffBytes, customFirBytes,
//   archiveRecords), archiveFile, and the containers inside the device
//   table (names, channel-link lists, link groups) are touched only with
//   an AllData::Lock held, whenever another thread may use them at the
//   same time. The mutex is recursive, so a function that locks may call
//   another one that locks; keep the locked section short and never emit
//   a signal or wait while holding it.
// - Other plain numbers in the device table are written completely before
//   the message that announces them is emitted; the queued connection then
//   orders the write before the reader's access. A view writes them under
//   the lock too (a read-all of the same device may be decoded into the
//   record at any moment, and a value written again may still be encoded
//   for its earlier message), and copies records under it; the decoder,
//   the encoder and the link propagation hold it while they write, read
//   and copy values.

#include <atomic>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <mutex>

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include "ctlcodes.h"
#include "datatypes.h"
#include "devicetable.h"

class QFile;
class QFileDevice;

// Where parameter records are applied: a device record, the custom
// coefficients kept beside the table (AllData::customFirBytes' layout) and
// the two channel-link flags. For the current device these are the shared
// state; a check points them at copies, so it writes nothing shared.
struct RecordTarget
{
    DeviceRecord &record;
    QByteArray *customFir;  // DeviceLimits::CustomFirBuffers entries
    std::atomic<bool> &inputLinked;
    std::atomic<bool> &outputLinked;
};

// Flat channel number <-> channel address: 0-1 inputs, 2-3 outputs, further
// module types 0x0A, 0xA0-0xA3, 0x0B, 0x0F. typeNumToChannel gives -1 for an
// unknown type.
void channelToTypeNum(int n, quint8 &type, quint8 &index);
TypeNumCH channelToTypeNum(int n);
int typeNumToChannel(quint8 type, quint8 index);
int typeNumToChannel(TypeNumCH ch);

class AllData : public QObject
{
    Q_OBJECT

public:
    AllData() = delete;

    // Guards the shared Qt containers (see the top of this file). A standard
    // mutex, so that ThreadSanitizer sees the rule (it cannot see QMutex in
    // an uninstrumented Qt).
    class Lock
    {
    public:
        Lock() : m_locker(mutex) {}
        Q_DISABLE_COPY(Lock)

    private:
        std::lock_guard<std::recursive_mutex> m_locker;
    };
    static std::recursive_mutex mutex;

    // The first listed device with that slot, or with that id; false when
    // none. Takes the lock.
    static bool findDevice(int devIndex, SendType *entry = nullptr);
    static bool findDevice(const QByteArray &devId, SendType *entry = nullptr);

    // The plain function pointer the communication manager cuts with.
    using FrameCutter = bool (*)(QByteArray &buffer, QByteArray &check, QByteArray &payload, QByteArray &reply);

    // ---- Device table and shared state ------------------------------------
    static DeviceTable deviceTable;

    static std::atomic<int> currentDevice;
    static QList<SendType> deviceList;          // Lock
    static SendType connectedDevice;            // Lock
    static SendType selectedDevice;             // Lock
    static std::atomic<int> syncDevice;
    static std::atomic<bool> connected;
    static std::atomic<quint8> sequence;
    static bool groupSend;                      // protocol thread only
    static int groupAddress;                    // protocol thread only
    static qint32 linkGroupMode[DeviceLimits::LinkGroupModes];
    static OnlineFlags deviceOnline;
    static std::atomic<int> serialFound;
    static std::atomic<int> language;           // 1 Chinese, 0 English
    static QByteArray presetBlock;              // Lock
    static QByteArray firParamBytes;            // Lock
    static QByteArray firCoeffBytes;            // Lock
    static QByteArray customFirBytes[DeviceLimits::CustomFirBuffers];  // Lock
    static QByteArray archiveRecords[DeviceLimits::ArchiveRecords];    // Lock
    static QFileDevice *archiveFile;            // Lock; the export's open file
    static std::atomic<bool> archiveExporting;
    static double firImportBuffer[2][DeviceLimits::FirCoeffs];  // FIR page only
    static int firChannelCoeffCount[2];                         // FIR page only

    // Rack tree bookkeeping (GUI thread).
    static QHash<SendType, int> treeIds;
    static QSet<int> freeTreeIds;
    static QHash<int, QByteArray> treeNames;
    static QSet<int> deviceItemIds;
    static QStringList unlinkedDevices;
    static QHash<QString, SendType> netDevices;  // by address

    static int peqCopySource;                   // starts -1
    static int peqOnFirstPage;
    static std::atomic<bool> inputLinkFlag;
    static std::atomic<bool> outputLinkFlag;
    static int modelKind;                       // starts 1
    static QString deviceTypeName;
    static QString modelName;                   // "RB7.1"
    static QString softwareVersion;
    static QString buildDate;
    static QString multicastPattern;            // "239.0.0.%1"

    // Never written; the status block reads them.
    static quint8 statusBytes[4];

    // Writes the main window's start values into one device record.
    static void applyStartValues(DeviceRecord &record);

    // ---- Value codes ------------------------------------------------------
    static float gainCodeToDb(float code);
    static float gainDbToCode(float dB);
    static float compThresholdDbToCode(float dB);
    static float compThresholdCodeToDb(float code);
    static float gateThresholdDbToCode(float dB);
    static float gateThresholdCodeToDb(float code);
    static QString volumeText(int code);
    static QString numericText(const QString &text);
    static float clampFrequency(float f);
    static float delayToMetres(float units);
    static float delayToFeet(float units);
    static void int32ToBytes(const qint32 *values, QByteArray &out, int n);
    static void int32ToBytes(const qint32 *values, QByteArray *out, int n);
    static void bytesToInt32(const QByteArray &in, qint32 *values, int n);

    // Kept for other scales; nothing calls them.
    static float qToCode(float q);
    static float levelCodeToDb(float code);
    static float levelDbToCode(float dB);
    static float trimCodeToDb(float code);
    static float trimDbToCode(float dB);
    static float metresToDelay(float m);
    static float meterCodeToDb(int step);
    static float dbTextToMeter(const QString &text);
    static float gainTextToCode(const QString &text);
    static float volumeTextToCode(const QString &text);
    static QString volumeText400(int code);
    static void cutCodeParts(int code, int &family, int &order, bool &off);
    static int groupLastChannel(int g);
    static int groupFirstChannel(int g);
    static QString modelText(int a);

    // ---- Frame codec ------------------------------------------------------
    // Frames payload into pack.frame and sets pack.check; false (and no
    // frame) when the payload does not fit the 16-bit length.
    static bool packFrame(SendPack &pack, const QByteArray &payload);
    // As packFrame with encodeCommand's payload and always a sequence
    // number; false (and no frame) when the encoder refuses the message.
    static bool packCommand(SendPack &pack, int code, const MessageCtl &msg, int sub);
    static int nextSequence();
    static bool cutFrame(QByteArray &buffer, QByteArray &check, QByteArray &payload, QByteArray &reply);

    // ---- Command encoder --------------------------------------------------
    // Empty when the message names an index outside its table.
    static QByteArray encodeCommand(int ctl, const MessageCtl &msg, int sub);
    // The same; false (payload empty) when the encoder refuses the message,
    // so a refusal is told apart from an empty address (packCommand).
    static bool encodeCommand(int ctl, const MessageCtl &msg, int sub, QByteArray &payload);
    static int wireFromType(int ctl);
    static int typeFromWire(int wire);
    static QByteArray channelBlock(int device, int channel);
    static QByteArray groupHeader(int group, int t, int i);
    static QByteArray linkGroupBlock(int device);

    // ---- Decoders and parameter records -----------------------------------
    // false when the block is shorter than 500 bytes or the slot is outside
    // the table; nothing is then written.
    static bool decodeDeviceData(QByteArray &block, int device);
    static QByteArray buildRecord(int wire, int group, int t, int i, int device);
    // false when the record is unknown, too short or names an index outside
    // the table; a refused record changes nothing. The first form applies to
    // the current device (and takes the lock).
    static bool applyRecord(QByteArray &record);
    static bool applyRecord(QByteArray &record, RecordTarget &target);
    // The length, command byte included, that a record's layout gives it; -1
    // when its kind is unknown or its header cut.
    static qint64 recordSize(const QByteArray &record);
    // Frequency, gain, Q and type of bands 0..14 (not the switches or the
    // band count): between channels of the current device, or of any record.
    static void copyPeqBands(int to, int from);
    static void copyPeqBands(ChannelRecord &to, const ChannelRecord &from);
    // The EQ run of a record, lowCutFreq to bandCount: cuts, EQ pass, every
    // band slot with its switch, and the band count.
    static void copyPeqBlock(ChannelRecord &to, const ChannelRecord &from);
    static ChannelRecord &setPeqDefaults(int channel);

    // Block layouts no other part uses; nothing calls them.
    static void decodeChannelBlocks(const QByteArray &block, int device);
    static void decodeDeviceData52(QByteArray &block, int device);
    static QByteArray fourChannelBlock(int device);
    static QByteArray fourChannelBlockCopy(int device);
    static void rebuildChannelLinks();
    static QByteArray statusBlock();
    static void reservedDecode();
    static void reservedEncode();

    // ---- Preset file, archive records, FIR parameter record ---------------
    static QByteArray buildPresetFile();
    static QByteArray buildPresetRecord(int wire, int group, int t, int i, int device);
    // Works on its own copy: the caller's block (presetBlock) is sent to the
    // device after it has been applied.
    static void loadPresetFile(QByteArray content);
    // What one F2 00 frame carries after the id and F2 00.
    static constexpr int MaxPresetFileSize = 65520;
    // Whether a preset file may be recalled into the current device: 1 to
    // MaxPresetFileSize bytes, nothing but records (each after its marker,
    // exactly as long as its layout), every record accepted by the loader,
    // and then every volume of channels 0..3 at most 800 (read unsigned).
    // Decided on a copy of the current device's record: writes no shared
    // state.
    static bool checkPresetFile(const QByteArray &content);
    static QByteArray takeRecord(QByteArray &buffer);
    // Cuts the next record (what follows an F2 F3) off an archive package.
    // A record that starts with one of the export's read-back headers ends
    // only at a marker followed by such a header, so a marker inside its
    // data does not split it; any other record ends at the next marker.
    static QByteArray takeArchiveRecord(QByteArray &buffer);
    static QByteArray firParamRecord(int device, int channel);
    // A shorter record (a cut .fir file) reads its missing bytes as 0.
    static void applyFirParamRecord(const QByteArray &record, int device, int channel);
    static QFile *openReadWrite(const QString &name);
    static QFile *openTruncate(const QString &name);

    // ---- Settings file (group "config") -----------------------------------
    // As IniConfig's pair, except that reading an absent or empty value
    // returns false.
    static bool readIniValue(const QString &path, const QString &key, QString &value);
    static bool writeIniValue(const QString &path, const QString &key, const QString &value);
};

#endif // ALLDATA_H
