// The firmware upload worker alone, in its own thread, through the real
// QSerialPort against the simulated device's boot loader on a
// pseudo-terminal. Slots are invoked queued, as the dialog's signals do.

#include <QFile>
#include <QtTest>

#include <memory>

#include "alldata.h"
#include "monotonic.h"
#include "simdevice.h"
#include "testsupport.h"
#include "updatethread.h"
#include "uploadsession.h"

namespace {

// SimFrame stamps and monotonicNs() count nanoseconds; a difference divided by this is in
// milliseconds, the unit of the UploadTiming fields it is compared with.
constexpr qint64 NsPerMs = 1000000;

// Shortened for most rows; the real values where a row says so.
UploadTiming shortTiming()
{
    // A default UploadTiming holds the real periods, as the real-timing row of failsAndGoesIdle
    // uses. Here the resend period and the pause after 7F FF drop to 100 ms so that retry rows
    // finish quickly. Every wait and tolerance in the tests is derived from up.timing, so both
    // timings are judged alike.
    UploadTiming t;
    t.resendMs = 100;
    t.startPauseMs = 100;
    return t;
}

// Twelve-byte device id passed to the simulator with --id and put into selectedDevice. Rows that
// use it expect the 0x10-long commands that carry these bytes.
const QByteArray TestId = QByteArray::fromHex("000102030405060708090a0b");

// i*7 alone repeats every 256 bytes, so frames 1 and 3 of 128 bytes would be equal. The i/251 term
// breaks that period. For example, byte 0 is 00 and byte 256 is (1792+1)&0xff = 01, so a frame
// written twice or out of order changes the image the simulator assembles.
QByteArray pattern(int size)
{
    QByteArray out(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        out[i] = char((i * 7 + i / 251) & 0xff);
    return out;
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The loader's commands begin 99 55. Data and end frames begin 01 01, so every other unit counts
// as a frame here.
bool isCommand(const SimFrame &unit)
{
    return unit.bytes.startsWith(hex("9955"));
}

// The worker's reports, taken in the test thread (queued from the worker's).
class Reports : public QObject
{
public:
    // Stamps each error as it arrives in this thread. failsAndGoesIdle subtracts the stamp from
    // the loader's frame stamps to time the error, so queue latency lands in its tolerance.
    explicit Reports(UpdateThread *worker)
    {
        connect(worker, &UpdateThread::progress, this, [this](int p) { progress << p; });
        connect(worker, &UpdateThread::error, this, [this](int code) {
            errors << code;
            errorNs << monotonicNs();
        });
    }
    QList<int> progress;
    QList<int> errors;
    QList<qint64> errorNs;
};

// One upload: the simulated device, an image file and the worker.
class Upload
{
public:
    // Members are built in declaration order: work, sim, timing, worker, reports. reports takes
    // the address of worker, which is constructed by then. On destruction reports goes first and
    // the temporary directory last.
    explicit Upload(const UploadTiming &timing = shortTiming()) : timing(timing), worker(timing), reports(&worker) {}

    // The commands arm the simulator's faults before the worker is started. The first failure
    // returns false, and callers QVERIFY the result.
    bool startSim(const QStringList &args = {}, const QStringList &commands = {})
    {
        if (!sim.start(args))
            return false;
        for (const QString &command : commands) {
            if (!sim.command(command))
                return false;
        }
        return true;
    }

    // An empty return means the file could not be written, and callers QVERIFY against it. The
    // QFile closes at scope end, so the bytes are on disk before start() queues the worker.
    QString writeImage(const QByteArray &bytes, const QString &name = QStringLiteral("image.bin"))
    {
        const QString path = work.path() + QLatin1Char('/') + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return path;
    }

    // An empty port means the simulator's pseudo-terminal. path and port are captured by value
    // because the lambda runs later in the worker's context. reboot selects init_Reboot, and the
    // baud rate is fixed at 115200.
    void start(const QString &path, bool reboot = false, QString port = QString())
    {
        if (port.isEmpty())
            port = sim.portName();
        UpdateThread *w = &worker;
        QMetaObject::invokeMethod(w, [w, path, port, reboot] {
            if (reboot)
                w->init_Reboot(path, port, 115200);
            else
                w->init(path, port, 115200);
        }, Qt::QueuedConnection);
    }

    // Queued like start(), so it runs only after any call queued before it.
    void closeSerial()
    {
        QMetaObject::invokeMethod(&worker, &UpdateThread::closeSerial, Qt::QueuedConnection);
    }

    // True once 100 is reported or any error is. Tests poll it with QTRY rather than waiting a
    // fixed time.
    bool finished() const { return reports.progress.contains(100) || !reports.errors.isEmpty(); }

    // The data and end frames the loader received, and how often each
    // (consecutive repeats counted as one frame written again).
    QList<QPair<QByteArray, int>> frames() const
    {
        // Commands are skipped even when they fall between frames. For example, frame 2 dropped
        // once gives [f1,1], [f2,2], [f3,1], [end,1].
        QList<QPair<QByteArray, int>> out;
        for (const SimFrame &unit : sim.loaderReceived()) {
            if (isCommand(unit))
                continue;
            if (!out.isEmpty() && out.last().first == unit.bytes)
                ++out.last().second;
            else
                out.append(qMakePair(unit.bytes, 1));
        }
        return out;
    }

    TempWorkDir work;
    SimDevice sim;
    UploadTiming timing;
    UpdateThread worker;
    Reports reports;
};

// Steps of an UploadSession, written as the rows read best.
using Step = UploadSession::Step;
using Steps = UploadSession::Steps;

Step write(const char *hexBytes)
{
    return Step{Step::Write, QByteArray::fromHex(hexBytes), 0};
}

// For bytes built at run time, such as UploadProtocol frames, where write() takes literal hex.
Step written(const QByteArray &bytes)
{
    return Step{Step::Write, bytes, 0};
}

Step percent(int value)
{
    return Step{Step::Progress, QByteArray(), value};
}

Step failed(int code)
{
    return Step{Step::Fail, QByteArray(), code};
}

const Step Pause{Step::Pause, QByteArray(), 0};

// Renders a step list for the failure message of the split test, so a mismatch shows which split
// produced what.
QString describe(const Steps &steps)
{
    QStringList out;
    for (const Step &s : steps) {
        switch (s.kind) {
        case Step::Write:
            out << QStringLiteral("write %1").arg(QString::fromLatin1(s.bytes.toHex()));
            break;
        case Step::Pause:
            out << QStringLiteral("pause");
            break;
        case Step::Progress:
            out << QStringLiteral("%1 %").arg(s.value);
            break;
        case Step::Fail:
            out << QStringLiteral("error %1").arg(s.value);
            break;
        }
    }
    return out.join(QStringLiteral(", "));
}

} // namespace

// Needed before Steps can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(UploadSession::Steps)

namespace {

// Taken under AllData::Lock. The rows show the start command grows from the 0x04 form to the 0x10
// form carrying the id when one is set.
void selectDevice(const QByteArray &id)
{
    AllData::Lock lock;
    AllData::selectedDevice.devId = id;
}

} // namespace

class TestUpload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerMessageTypes(); }
    // Clears the id before every row, so an id set by one row never reaches the next.
    void init() { selectDevice(QByteArray()); }

    void uploadsTheImage_data();
    void uploadsTheImage();
    void failsAndGoesIdle_data();
    void failsAndGoesIdle();
    void refusedImageWritesNothing();
    void sessionJudgesEveryReplyOfARead_data();
    void sessionJudgesEveryReplyOfARead();
    void replySplitByTheResendIsStillTaken();
    void straysAfterCompletionWriteNothing();
};

void TestUpload::uploadsTheImage_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<bool>("reboot");
    QTest::addColumn<QByteArray>("selected");
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QList<QByteArray>>("units");      // every unit the loader got, when given
    QTest::addColumn<QList<int>>("blockSizes");        // of the frames in order (0: the end frame), when given
    QTest::addColumn<QList<int>>("progress");          // when given; else it must end at 100
    QTest::addColumn<int>("secondCommands");           // written so often; -1: not checked
    QTest::addColumn<int>("resentFrame");              // this frame is written again one period later
    QTest::addColumn<int>("maxTransmissions");         // of any frame; 0: not checked
    QTest::addColumn<bool>("pauseBeforeData");         // the first frame waits the pause after 7F FF
    QTest::addColumn<int>("resentAtOnce");             // written again at once (0: the start command); -1: not checked

    // An empty list in the units, blockSizes or progress column means that aspect is not checked.
    // Only the final 100 is required when progress is empty.
    const QStringList none;
    const QList<QByteArray> anyUnits;
    const QList<int> anySizes, anyProgress;
    const QStringList withTestId = {"--id", QString::fromLatin1(TestId.toHex())};

    // Three data frames of 128, 128 and 44 bytes, then the end frame. Each progress value is the
    // acknowledged frame's offset over the image size, truncated: 0, 128/300 → 42, 256/300 → 85,
    // and the end frame 100.
    QTest::newRow("300 bytes") << pattern(300) << false << QByteArray() << none << none << anyUnits
                               << QList<int>{128, 128, 44, 0} << QList<int>{0, 42, 85, 100} << 1 << 0 << 1
                               << true << -1;
    QTest::newRow("256 bytes") << pattern(256) << false << QByteArray() << none << none << anyUnits
                               << QList<int>{128, 128, 0} << QList<int>{0, 50, 100} << 1 << 0 << 1 << false << -1;
    // Exactly four units: the start command, the second command, one data frame with sequence 1
    // and size 1 carrying AA, and the end frame with sequence 2.
    QTest::newRow("1 byte AA") << hex("aa") << false << QByteArray() << none << none
                               << QList<QByteArray>{hex("99553800047f017fff"), hex("99553800047fff017f"),
                                                    hex("01010101aa52"), hex("01010200fc")}
                               << anySizes << QList<int>{0, 100} << 1 << 0 << 1 << false << -1;
    // 512 frames of 128 bytes: sequences 1..255, 1..255, 1, 2, the end frame 3.
    QTest::newRow("64 KiB") << pattern(65536) << false << QByteArray() << none << none << anyUnits << anySizes
                            << anyProgress << 1 << 0 << 1 << false << -1;
    // Bytes that came before the start command are no reply to it.
    QTest::newRow("stray bytes before the start") << hex("aa") << false << QByteArray() << none
                                                  << QStringList{"noise 40", "send 99557fff 0101010000"}
                                                  << QList<QByteArray>{hex("99553800047f017fff"),
                                                                       hex("99553800047fff017f"),
                                                                       hex("01010101aa52"), hex("01010200fc")}
                                                  << anySizes << QList<int>{0, 100} << 1 << 0 << 1 << false << -1;
    // An empty image in reboot mode is accepted. It sends no data frame, only the end frame
    // numbered 1, and reports 100 alone. The same empty file through init is refused in
    // refusedImageWritesNothing.
    QTest::newRow("empty image, reboot mode") << QByteArray() << true << QByteArray() << none << none
                                              << QList<QByteArray>{hex("99553800047f017fff"),
                                                                   hex("99553800047fff017f"), hex("0101010000")}
                                              << anySizes << QList<int>{100} << 1 << 0 << 1 << false << -1;

    // Faults of the acknowledgements.
    QTest::newRow("duplicate acknowledgement") << pattern(300) << false << QByteArray() << none
                                               << QStringList{"loader-dup 2"} << anyUnits << anySizes
                                               << QList<int>{0, 42, 85, 100} << 1 << 0 << 1 << false << -1;
    // Arriving late, a duplicate of the last acknowledgement must not report
    // 100 twice.
    QTest::newRow("late duplicate final acknowledgement")
        << pattern(300) << false << QByteArray() << none << QStringList{"loader-dup 4 20"} << anyUnits
        << anySizes << QList<int>{0, 42, 85, 100} << 1 << 0 << 1 << false << -1;
    // Frame 2 goes out twice, the second time one resend period after the first.
    QTest::newRow("missing acknowledgement") << pattern(300) << false << QByteArray() << none
                                             << QStringList{"loader-drop 2"} << anyUnits << anySizes
                                             << QList<int>{0, 42, 85, 100} << 1 << 2 << 2 << false << -1;
    QTest::newRow("wrong check byte") << pattern(300) << false << QByteArray() << none
                                      << QStringList{"loader-badcheck 2"} << anyUnits << anySizes
                                      << QList<int>{0, 42, 85, 100} << 1 << 2 << 2 << false << -1;
    // The loader ignores nine transmissions of frame 2 and answers the tenth. Ten transmissions
    // still succeed, whereas failsAndGoesIdle ends after ten unanswered ones.
    QTest::newRow("answer to the 10th transmission") << pattern(300) << false << QByteArray() << none
                                                     << QStringList{"loader-drop 2 9"} << anyUnits << anySizes
                                                     << QList<int>{0, 42, 85, 100} << 1 << 2 << 10 << false << -1;
    // A truncated acknowledgement is held; the frame goes again when the
    // period ends, and the loader's second answer is taken.
    QTest::newRow("4-byte acknowledgement") << pattern(300) << false << QByteArray() << none
                                            << QStringList{"loader-short 2"} << anyUnits
                                            << QList<int>{128, 128, 44, 0} << QList<int>{0, 42, 85, 100} << 1 << 2
                                            << 2 << false << -1;
    // Bytes that cannot begin a reply are dropped unjudged: the frame goes
    // again only when its period ends.
    QTest::newRow("no reply's beginning, data phase") << pattern(300) << false << QByteArray() << none
                                                      << QStringList{"loader-junk 2"} << anyUnits
                                                      << QList<int>{128, 128, 44, 0} << QList<int>{0, 42, 85, 100}
                                                      << 1 << 2 << 2 << false << -1;
    // The start command goes out twice, the repeat a period later, because junk bytes are never
    // judged as a reply.
    QTest::newRow("no reply's beginning, start exchange")
        << hex("aa") << false << QByteArray() << none << QStringList{"loader-junk 0"}
        << QList<QByteArray>{hex("99553800047f017fff"), hex("99553800047f017fff"), hex("99553800047fff017f"),
                             hex("01010101aa52"), hex("01010200fc")}
        << anySizes << QList<int>{0, 100} << 1 << 0 << 1 << false << -1;
    // The tail of a level report the device was sending as the start came.
    QTest::newRow("level-report tail after the start command")
        << pattern(300) << false << QByteArray() << none << QStringList{"loader-stray 0b0cf2f5102030405060 85"}
        << anyUnits << QList<int>{128, 128, 44, 0} << QList<int>{0, 42, 85, 100} << 1 << 0 << 1 << false << -1;
    // Replies cut into one-byte reads must give the same frames and progress as whole ones.
    QTest::newRow("replies in 1-byte pieces") << pattern(300) << false << QByteArray() << none
                                              << QStringList{"split 1 2"} << anyUnits
                                              << QList<int>{128, 128, 44, 0} << QList<int>{0, 42, 85, 100} << 1
                                              << 0 << 1 << false << -1;

    // The start exchange.
    QTest::newRow("7F 01 twice") << pattern(300) << false << QByteArray() << none << QStringList{"loader-repeat"}
                                 << anyUnits << anySizes << anyProgress << 2 << 0 << 1 << true << -1;
    // When the loader answers the start with 7F FF, no second command is written; the data frames
    // follow after the pause.
    QTest::newRow("7F FF at once") << pattern(300) << false << QByteArray() << none << QStringList{"loader-ready"}
                                   << anyUnits << anySizes << anyProgress << 0 << 0 << 1 << true << -1;
    QTest::newRow("no id") << hex("aa") << false << QByteArray() << none << none
                           << QList<QByteArray>{hex("99553800047f017fff"), hex("99553800047fff017f"),
                                                hex("01010101aa52"), hex("01010200fc")}
                           << anySizes << anyProgress << 1 << 0 << 1 << false << -1;
    // With an id, both commands carry it and become 0x10 long.
    QTest::newRow("id 00 01 .. 0B") << hex("aa") << false << TestId << withTestId << none
                                    << QList<QByteArray>{hex("9955380010") + TestId + hex("7f017f41"),
                                                         hex("9955380010") + TestId + hex("7fff01c1"),
                                                         hex("01010101aa52"), hex("01010200fc")}
                                    << anySizes << anyProgress << 1 << 0 << 1 << false << -1;
    // Reboot mode writes the short start command even with an id selected; only the second command
    // carries the id.
    QTest::newRow("reboot mode with that id") << hex("aa") << true << TestId << withTestId << none
                                              << QList<QByteArray>{hex("99553800047f017fff"),
                                                                   hex("9955380010") + TestId + hex("7fff01c1"),
                                                                   hex("01010101aa52"), hex("01010200fc")}
                                              << anySizes << anyProgress << 1 << 0 << 1 << false << -1;
}

void TestUpload::uploadsTheImage()
{
    QFETCH(QByteArray, image);
    QFETCH(bool, reboot);
    QFETCH(QByteArray, selected);
    QFETCH(QStringList, simArgs);
    QFETCH(QStringList, commands);
    QFETCH(QList<QByteArray>, units);
    QFETCH(QList<int>, blockSizes);
    QFETCH(QList<int>, progress);
    QFETCH(int, secondCommands);
    QFETCH(int, resentFrame);
    QFETCH(int, maxTransmissions);
    QFETCH(bool, pauseBeforeData);
    QFETCH(int, resentAtOnce);

    Upload up;
    QVERIFY(up.startSim(simArgs, commands));
    selectDevice(selected);
    const QString path = up.writeImage(image, reboot ? QStringLiteral("RebootDev.bin") : QStringLiteral("image.bin"));
    QVERIFY(!path.isEmpty());
    up.start(path, reboot);

    // 30 s allows the 64 KiB row, which sends 512 frames plus the end frame.
    QTRY_VERIFY_WITH_TIMEOUT(up.finished(), 30000);
    QCOMPARE(up.reports.errors, QList<int>());
    QTRY_COMPARE_WITH_TIMEOUT(up.sim.images().size(), 1, 5000);
    QCOMPARE(up.sim.images().first(), image);
    // Nothing more follows: not a second 100, not a resend.
    QTest::qWait(3 * up.timing.resendMs);
    if (progress.isEmpty())
        QCOMPARE(up.reports.progress.last(), 100);
    else
        QCOMPARE(up.reports.progress, progress);
    QCOMPARE(up.reports.progress.count(100), 1);
    QCOMPARE(up.reports.errors, QList<int>());

    const QList<SimFrame> received = up.sim.loaderReceived();
    if (!units.isEmpty()) {
        QList<QByteArray> got;
        for (const SimFrame &unit : received)
            got << unit.bytes;
        QCOMPARE(got, units);
    }
    const QList<QPair<QByteArray, int>> frames = up.frames();
    if (!blockSizes.isEmpty()) {
        QList<int> sizes;
        for (const auto &frame : frames)
            sizes << quint8(frame.first.at(3));
        QCOMPARE(sizes, blockSizes);
    }
    // Sequence numbers run 1..255 and start again at 1.
    for (int i = 0; i < frames.size(); ++i)
        QCOMPARE(int(quint8(frames.at(i).first.at(2))), i % 255 + 1);
    // The most transmissions of any single frame, counting consecutive repeats from frames().
    if (maxTransmissions > 0) {
        int most = 0;
        for (const auto &frame : frames)
            most = qMax(most, frame.second);
        QCOMPARE(most, maxTransmissions);
    }
    if (secondCommands >= 0) {
        int seconds = 0;
        // A second command ends with FF third from last. For example, 99553800047fff017f has FF at
        // index 6, while the start command 99553800047f017fff has 01 there.
        for (const SimFrame &unit : received)
            seconds += isCommand(unit) && unit.bytes.size() > 6 && unit.bytes.at(unit.bytes.size() - 3) == char(0xff);
        QCOMPARE(seconds, secondCommands);
    }
    if (resentFrame > 0) {
        QList<qint64> times;
        for (const SimFrame &unit : received) {
            if (!isCommand(unit) && quint8(unit.bytes.at(2)) == resentFrame)
                times << unit.ns;
        }
        QVERIFY(times.size() >= 2);
        const qint64 gap = (times.at(1) - times.at(0)) / NsPerMs;
        // The simulator stamps a frame once it has read it whole, which can run
        // tens of ms late on a loaded machine; a resend at once (as after a
        // reply judged bad) stays far below this.
        QVERIFY2(gap >= up.timing.resendMs * 7 / 10, qPrintable(QString::number(gap)));
    }
    // 0 selects the units equal to the first one, the start command. Otherwise it selects the
    // frame with that sequence. Exactly two transmissions must be found, less than half a period
    // apart, which tells a resend at once from a resend by the timer.
    if (resentAtOnce >= 0) {
        QList<qint64> times;
        for (const SimFrame &unit : received) {
            if (resentAtOnce == 0 ? unit.bytes == received.first().bytes
                                  : !isCommand(unit) && quint8(unit.bytes.at(2)) == resentAtOnce)
                times << unit.ns;
        }
        QCOMPARE(times.size(), 2);
        const qint64 gap = (times.at(1) - times.at(0)) / NsPerMs;
        QVERIFY2(gap < up.timing.resendMs / 2, qPrintable(QString::number(gap)));
    }
    // The first non-command unit is the first data frame. The unit before it is the last command,
    // so the wait measures the pause after 7F FF. This relies on commands preceding the data,
    // which holds for every row that sets the flag.
    if (pauseBeforeData) {
        int first = 0;
        while (isCommand(received.at(first)))
            ++first;
        const qint64 wait = (received.at(first).ns - received.at(first - 1).ns) / NsPerMs;
        QVERIFY2(wait >= up.timing.startPauseMs * 9 / 10, qPrintable(QString::number(wait)));
    }
}

// Error 4 ends the rows where replies stop or stay bad, and 5 ends a closed line or a missing
// port. The missing port reports 5 and then 4.
void TestUpload::failsAndGoesIdle_data()
{
    QTest::addColumn<bool>("realTiming");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<bool>("missingPort");
    QTest::addColumn<QList<int>>("errors");
    QTest::addColumn<QByteArray>("lastUnit");   // written `transmissions` times at the end
    QTest::addColumn<int>("transmissions");
    QTest::addColumn<bool>("errorAPeriodLater");   // else at once

    const QByteArray start = hex("99553800047f017fff");
    const QByteArray second = hex("99553800047fff017f");
    // Empty, so the test takes the last unit the loader got and requires it to be the frame with
    // sequence 4.
    const QByteArray frame4 = QByteArray();   // checked by sequence below
    // The start command is written ten times, and the error comes one period after the tenth.
    QTest::newRow("silent to the start command") << false << QStringList{"loader-silent 0"} << false
                                                 << QList<int>{4} << start << 10 << true;
    QTest::newRow("silent after frame 3, real timing") << true << QStringList{"loader-silent 4"} << false
                                                       << QList<int>{4} << frame4 << 10 << true;
    // A repeated first reply counts as a failure: the tenth one ends it.
    QTest::newRow("7F 01 to every second command") << false << QStringList{"loader-repeat 20"} << false
                                                   << QList<int>{4} << second << 10 << false;
    // The loader closes the line at frame 3: error 5, and transmissions are not counted.
    QTest::newRow("line closed at frame 3") << false << QStringList{"loader-close 3"} << false << QList<int>{5}
                                            << QByteArray() << 0 << false;
    QTest::newRow("port missing") << false << QStringList() << true << QList<int>{5, 4} << QByteArray() << 0
                                  << false;
}

void TestUpload::failsAndGoesIdle()
{
    QFETCH(bool, realTiming);
    QFETCH(QStringList, commands);
    QFETCH(bool, missingPort);
    QFETCH(QList<int>, errors);
    QFETCH(QByteArray, lastUnit);
    QFETCH(int, transmissions);
    QFETCH(bool, errorAPeriodLater);

    // The real-timing row keeps the default periods, so its waits scale up accordingly.
    Upload up(realTiming ? UploadTiming() : shortTiming());
    QVERIFY(up.startSim({}, commands));
    const QString path = up.writeImage(pattern(1000));
    up.start(path, false, missingPort ? QStringLiteral("/nonexistent/ttyVELORANE") : QString());

    QTRY_VERIFY_WITH_TIMEOUT(!up.reports.errors.isEmpty(), 30000);
    // No more reports follow, also not after ten periods: the worker is idle.
    QTest::qWait(11 * up.timing.resendMs);
    QCOMPARE(up.reports.errors, errors);
    QVERIFY(!up.reports.progress.contains(100));
    QVERIFY(up.sim.images().isEmpty());

    if (transmissions > 0) {
        const QList<SimFrame> received = up.sim.loaderReceived();
        QByteArray last = lastUnit.isEmpty() ? received.last().bytes : lastUnit;
        if (lastUnit.isEmpty())
            QCOMPARE(int(quint8(last.at(2))), 4);   // frame 4, the first not answered
        int count = 0;
        // Counts the trailing run of identical units, that is, how often the final unit was
        // written in a row.
        for (int i = received.size() - 1; i >= 0 && received.at(i).bytes == last; --i)
            ++count;
        QCOMPARE(count, transmissions);
        // With the short timing a late error must fall between 90 and 350 ms after the last
        // transmission. An error at once must fall under 50 ms.
        const qint64 after = (up.reports.errorNs.first() - received.last().ns) / NsPerMs;
        if (errorAPeriodLater)
            QVERIFY2(after >= up.timing.resendMs * 9 / 10 && after < up.timing.resendMs + 250,
                     qPrintable(QString::number(after)));
        else
            QVERIFY2(after < up.timing.resendMs / 2, qPrintable(QString::number(after)));
        // Later bytes are discarded.
        const int before = received.size();
        // A late acknowledgement for frame 4 and a 7F 01 must make the idle worker neither write
        // nor report.
        QVERIFY(up.sim.command("send 99557f01 0101040000"));
        QTest::qWait(2 * up.timing.resendMs);
        QCOMPARE(up.sim.loaderReceived().size(), before);
        QCOMPARE(up.reports.errors, errors);
    }
}

// An image the worker cannot send is refused before any byte is written,
// also when an earlier one was loaded.
void TestUpload::refusedImageWritesNothing()
{
    Upload up;
    QVERIFY(up.startSim({"--trace-rx"}));
    // A successful upload first, so the refusals below happen with an earlier image already
    // loaded.
    const QString good = up.writeImage(pattern(200));
    up.start(good);
    QTRY_COMPARE_WITH_TIMEOUT(up.reports.progress.count(100), 1, 10000);
    QTRY_COMPARE(up.sim.images().size(), 1);
    up.closeSerial();

    const QString empty = up.writeImage(QByteArray(), QStringLiteral("empty.bin"));
    const QString large = up.writeImage(QByteArray(), QStringLiteral("large.bin"));
    // Resizing the empty file makes it 16 MiB and one byte without writing its contents.
    QVERIFY(QFile::resize(large, 16 * 1024 * 1024 + 1));
    const QString missing = up.work.path() + QStringLiteral("/missing.bin");
    int reported = 0;
    // A missing file, an empty file, one too large, and a directory. Each must report error 4 and
    // leave the line without a single byte read.
    for (const QString &path : {missing, empty, large, up.work.path()}) {
        up.sim.clearLoader();
        up.start(path);
        ++reported;
        QTRY_COMPARE(up.reports.errors.size(), reported);
        QCOMPARE(up.reports.errors.last(), 4);
        QTest::qWait(2 * up.timing.resendMs);
        QVERIFY2(up.sim.rawReads().isEmpty(), qPrintable(path));
    }
    // The first upload's 100 is still the only one, so no refused start reported progress.
    QCOMPARE(up.reports.progress.count(100), 1);
}

// The worker's read path without a port: the session is brought to a phase
// by the loader's proper answers (`lead`, one read each), then gets
// `stream` in two reads, split at every position. Whatever the split, the
// steps are the same.
void TestUpload::sessionJudgesEveryReplyOfARead_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QList<QByteArray>>("lead");
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<bool>("idle");

    const QByteArray start = hex("99553800047f017fff");
    const QByteArray second = hex("99553800047fff017f");
    const QByteArray ready = hex("99557fff");
    const QByteArray oneByte = hex("aa");
    const QByteArray frame1 = hex("01010101aa52");
    const QList<QByteArray> toFrame1 = {hex("99557f01"), ready};   // frame 1 in flight
    const QByteArray image200 = pattern(200);                      // frames 128, 72, end
    // Acknowledgements of frames 1 and 2 of the 200-byte image, so the end frame, numbered 3, is
    // in flight.
    const QList<QByteArray> toEndFrame = {hex("99557f01"), ready, hex("01010100fd"), hex("01010200fc")};
    // 256 full frames: the 256th is numbered 1 again.
    QList<QByteArray> toFrame256 = {hex("99557f01"), ready};
    // Acknowledgements for sequences 1..255, with check byte 256-(s+2), except FF for 255. s=1
    // gives FD and s=2 gives FC, matching the literals above.
    for (int s = 1; s <= 255; ++s)
        toFrame256 << hex("0101") + char(s) + char(0) + char(s + 2 <= 256 ? 256 - (s + 2) : 255);
    // Ten 01 bytes form a reply's beginning that never completes.
    const QByteArray ten01(10, '\x01');

    // Lets the rows be written as brace lists and then fed to QTest in one loop.
    struct Row
    {
        const char *name;
        QByteArray image;
        QList<QByteArray> lead;
        QByteArray stream;
        Steps steps;
        bool idle;
    };
    const QList<Row> rows = {
        // What the device sent while the main link was closing is not judged.
        {"level-report tail after the start command", oneByte, {},
         hex("0b0cf2f5102030405060 85") + hex("99557f01"), {written(second)}, false},
        {"a duplicate and the end frame's acknowledgement in one read", image200, toEndFrame,
         hex("01010200fc 01010300fb"), {percent(100)}, true},
        {"strays, then two acknowledgements, then a beginning that never ends", oneByte, toFrame1,
         hex("00011292010224 01010100fd 01010200fc") + ten01, {percent(0), write("01010200fc"), percent(100)}, true},
        {"the whole exchange in one read", oneByte, {},
         hex("99557f01 99557fff 01010100fd 01010200fc"),
         {written(second), Pause, written(frame1), percent(0), write("01010200fc"), percent(100)}, true},
        {"7F 01 twice counts the repeat", oneByte, {}, hex("99557f01 99557f01"), {written(second), written(second)},
         false},
        {"another fourth byte is a bad reply", oneByte, {}, hex("99557f00"), {written(start)}, false},
        {"acknowledgements in the start exchange are dropped", oneByte, {}, hex("01010100fd"), {}, false},
        {"7F FF in the data phase is dropped", oneByte, toFrame1, ready, {}, false},
        {"a wrong check byte makes no acknowledgement", oneByte, toFrame1, hex("01010100fe 01010100fd"),
         {percent(0), write("01010200fc")}, false},
        {"a stray 01 before the acknowledgement", oneByte, toFrame1, hex("01 01010100fd"),
         {percent(0), write("01010200fc")}, false},
        {"an acknowledgement of another frame is a bad reply", image200, {hex("99557f01"), ready, hex("01010100fd")},
         hex("01010500f9"), {written(UploadProtocol::dataFrame(2, image200.mid(128)))}, false},
        {"frame 1 of the first lap has no frame before it", oneByte, toFrame1, hex("0101ff00ff"),
         {written(frame1)}, false},
        {"after the wrap 255 is the frame before 1", pattern(256 * 128), toFrame256,
         hex("0101ff00ff 01010100fd"), {percent(99), write("01010200fc")}, false},
        {"bytes after the last acknowledgement are discarded", oneByte, toFrame1 + QList<QByteArray>{hex("01010100fd")},
         hex("01010200fc 99557f00 0101020000"), {percent(100)}, true},
        {"ten bad replies end the upload", oneByte, {}, hex("99557f00").repeated(10),
         Steps(9, written(start)) << failed(4), true},
    };
    // One data row per Row, named by its description.
    for (const Row &row : rows)
        QTest::newRow(row.name) << row.image << row.lead << row.stream << row.steps << row.idle;
}

void TestUpload::sessionJudgesEveryReplyOfARead()
{
    QFETCH(QByteArray, image);
    QFETCH(QList<QByteArray>, lead);
    QFETCH(QByteArray, stream);
    QFETCH(Steps, steps);
    QFETCH(bool, idle);

    // Split 0 and split size cover the whole stream in a single read, once first and once second.
    // A fresh session for each split keeps one split's state out of the next.
    for (int split = 0; split <= stream.size(); ++split) {
        // The id provider returns an empty id, matching the start command built with an empty id.
        UploadSession session([] { return QByteArray(); });
        session.start(image, UploadProtocol::startCommand(QByteArray()));
        for (const QByteArray &read : lead)
            session.received(read);
        // The lead must leave the session working, or the stream would be judged by an idle
        // session.
        QVERIFY(!session.idle());
        // The steps of both reads are joined and compared, so how the bytes are cut must not
        // change the result.
        Steps got = session.received(stream.left(split));
        got += session.received(stream.mid(split));
        QVERIFY2(got == steps, qPrintable(QStringLiteral("split at %1: %2").arg(split).arg(describe(got))));
        QCOMPARE(session.idle(), idle);
    }
}

// A reply in pieces is kept while the resend timer writes the command
// again: its end still makes it whole.
void TestUpload::replySplitByTheResendIsStillTaken()
{
    // The start command is built without an id, while the second command must carry TestId, so the
    // session takes the id from its provider when it builds the second command.
    UploadSession session([] { return TestId; });
    const QByteArray start = UploadProtocol::startCommand(QByteArray());
    QCOMPARE(session.start(hex("aa"), start), Steps{written(start)});
    // Half a reply yields no step; the bytes are held.
    QCOMPARE(session.received(hex("9955")), Steps());
    // The timer's resend writes the start command again without dropping the held 99 55.
    QCOMPARE(session.resendDue(), Steps{written(start)});
    QCOMPARE(session.received(hex("7f01")), Steps{written(UploadProtocol::secondCommand(TestId))});
}

// After the end frame's acknowledgement the worker is idle: a rebooting
// device's stray bytes make it write nothing, and closing the port after
// them leaves nothing running.
void TestUpload::straysAfterCompletionWriteNothing()
{
    // --trace-rx makes the simulator record raw reads, which the end of this test checks.
    Upload up;
    QVERIFY(up.startSim({"--trace-rx"}));
    up.start(up.writeImage(pattern(300)));
    QTRY_COMPARE_WITH_TIMEOUT(up.reports.progress.count(100), 1, 10000);
    QTRY_COMPARE(up.sim.images().size(), 1);
    // One resend period passes before the loader log is cleared, so a late resend would show in
    // the raw reads after it.
    QTest::qWait(up.timing.resendMs);
    up.sim.clearLoader();

    // An acknowledgement of frame 4, a 7F 01 and a lone byte, as a rebooting device might send,
    // followed by noise.
    QVERIFY(up.sim.command("send 0101040000 99557f01 42"));
    QVERIFY(up.sim.command("noise 20"));
    QTest::qWait(3 * up.timing.resendMs);
    // Closing after the strays must not start anything. The further wait would catch a write or
    // report from a leftover timer.
    up.closeSerial();
    QTest::qWait(3 * up.timing.resendMs);
    QVERIFY(up.sim.rawReads().isEmpty());
    QCOMPARE(up.reports.progress.count(100), 1);
    QCOMPARE(up.reports.errors, QList<int>());
}

// GUI-less main: the worker, the session and the simulator need no widgets.
QTEST_GUILESS_MAIN(TestUpload)
#include "tst_upload.moc"
