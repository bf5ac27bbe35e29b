/*
 * Tests the USB HID transport: UsbReport's splitting of frames into 64-byte reports and its input
 * filter, the hidapi back end with no device present, and usbcommunication running over a
 * FakeHidBackend whose shared FakeHidState the test inspects. Calls into the transport go through
 * BlockingQueuedConnection, so they run in the transport's thread and have finished before the
 * test reads the fake's state. Rig bundles the settings ids, the fake state, the transport and a
 * Collector that gathers its signals. Polling happens in another thread, so results that arrive
 * later are awaited with the QTRY_ macros.
 */
#include "alldata.h"
#include "fakehid.h"
#include "hidbackend.h"
#include "iniconfig.h"
#include "testsupport.h"
#include "usbcommunication.h"
#include "usbreport.h"

#include <QtTest>

namespace {
// Bytes start at 0x11 and rise by one (size 3 gives 11 12 13), so a misplaced slice shows up in
// the hex comparison. Up to 190 bytes the highest is 0xCE, so no frame byte can be mistaken for
// the 0xF0 mark.
QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(0x11 + i);
    return bytes;
}

// One expected report: whether it opens with the continuation mark, and which
// slice of the frame follows (the rest is zero).
struct Slice
{
    bool mark;
    int offset;
    int length;
};

// Builds a report as mark, frame slice, then zeros up to 64. For {true, 127, 1} that is F0, frame
// byte 127 and 62 zeros. For {true, 64, 63} the mark and 63 bytes already fill all 64, so nothing
// is padded.
QByteArray expectedReport(const QByteArray &frame, const Slice &slice)
{
    QByteArray report;
    if (slice.mark)
        report.append(char(0xF0));
    report.append(frame.mid(slice.offset, slice.length));
    report.append(QByteArray(64 - report.size(), '\0'));
    return report;
}
}
// Lets QTest::addColumn and QFETCH hold a list of Slice.
Q_DECLARE_METATYPE(QList<Slice>)

namespace {
// A relative path, so it resolves against the current working directory of the test process.
const QString kSettings = QStringLiteral("./translations/user.ini");

// A null string leaves its key unwritten, which the "absent" rows rely on. An empty string is
// still written as a value. The folder is created first, before any value is written into it.
void writeIds(const QString &vendor, const QString &product)
{
    QDir().mkpath(QStringLiteral("translations"));
    if (!vendor.isNull())
        IniConfig::writeValue(kSettings, usbcommunication::VendorIdKey, vendor);
    if (!product.isNull())
        IniConfig::writeValue(kSettings, usbcommunication::ProductIdKey, product);
}

// Runs CommunicationInit in the transport's thread and waits for its bool, so usb must live in a
// thread with a running event loop. If the call cannot be invoked, result keeps its preset true.
bool initOn(QObject *usb)
{
    bool result = true;
    QMetaObject::invokeMethod(usb, "CommunicationInit", Qt::BlockingQueuedConnection,
                              Q_RETURN_ARG(bool, result));
    return result;
}

// Blocks until request has run, so every report it produced is already in the fake's written list.
void requestOn(QObject *usb, const QByteArray &frame)
{
    QMetaObject::invokeMethod(usb, "request", Qt::BlockingQueuedConnection, Q_ARG(QByteArray, frame));
}

// Receives the transport's signals in the test's thread.
class Collector : public QObject
{
public:
    // Each connection uses this as its context, so the lambdas run queued in the test's thread and
    // the lists are only touched there.
    explicit Collector(usbcommunication *usb)
    {
        connect(usb, &usbcommunication::sigReadyRead, this, [this](const SendType &type, const QByteArray &data) {
            endpoints.append(type);
            ready.append(data);
        });
        connect(usb, &usbcommunication::sigUpdate, this,
                [this](const SendType &, const QByteArray &data) { updates.append(data); });
        connect(usb, &usbcommunication::Error, this, [this] { ++errors; });
    }
    QList<SendType> endpoints;
    QList<QByteArray> ready;
    QList<QByteArray> updates;
    int errors = 0;
};

// A transport on a fake device whose ids are in the settings file.
struct Rig
{
    // Members are initialised before this body runs, so dir exists and state is ready when the ids
    // are written and the back end is built. They are destroyed in reverse order, so the transport
    // goes before the working directory.
    explicit Rig(const QString &portKind = QStringLiteral("USB_PORT"))
    {
        writeIds(QStringLiteral("0483"), QStringLiteral("5750"));
        usb = std::make_unique<usbcommunication>(portKind, nullptr, std::make_unique<FakeHidBackend>(state));
        collector = std::make_unique<Collector>(usb.get());
    }
    TempWorkDir dir;
    std::shared_ptr<FakeHidState> state = std::make_shared<FakeHidState>();
    std::unique_ptr<usbcommunication> usb;
    std::unique_ptr<Collector> collector;
};

// Pads a head with zeros to one 64-byte report, e.g. a 6-byte head gets 58 zeros.
QByteArray report(const QByteArray &head)
{
    return head + QByteArray(64 - head.size(), '\0');
}
}

class TestUsbHid : public QObject
{
    Q_OBJECT

private slots:
    void buildReports_data();
    void buildReports();
    void filterInput_data();
    void filterInput();
    void realBackendWithoutDevice();
    void deviceIds_data();
    void deviceIds();
    void openWriteAndToggle();
    void pollInput();
    void readErrorClosesOnce();
    void updateChannel();
    void facadeRelaysAndStops();
    void realHidapiThroughTransport();

    void initTestCase() { registerMessageTypes(); }
};

// Only the first report carries 64 frame bytes without a mark. Each later one starts with 0xF0 and
// carries up to 63. So 128 bytes give 64 + 63 + 1, three reports, and an empty frame gives none.
void TestUsbHid::buildReports_data()
{
    QTest::addColumn<int>("frameSize");
    QTest::addColumn<QList<Slice>>("slices");
    QTest::newRow("0") << 0 << QList<Slice>{};
    QTest::newRow("17") << 17 << QList<Slice>{{false, 0, 17}};
    QTest::newRow("63") << 63 << QList<Slice>{{false, 0, 63}};
    QTest::newRow("64") << 64 << QList<Slice>{{false, 0, 64}};
    QTest::newRow("65") << 65 << QList<Slice>{{false, 0, 64}, {true, 64, 1}};
    QTest::newRow("127") << 127 << QList<Slice>{{false, 0, 64}, {true, 64, 63}};
    QTest::newRow("128") << 128 << QList<Slice>{{false, 0, 64}, {true, 64, 63}, {true, 127, 1}};
    QTest::newRow("190") << 190 << QList<Slice>{{false, 0, 64}, {true, 64, 63}, {true, 127, 63}};
}

void TestUsbHid::buildReports()
{
    QFETCH(int, frameSize);
    QFETCH(QList<Slice>, slices);
    const QByteArray frame = pattern(frameSize);
    const QList<QByteArray> reports = UsbReport::buildReports(frame);
    QCOMPARE(reports.size(), slices.size());
    for (int i = 0; i < reports.size(); ++i) {
        QCOMPARE(reports.at(i).size(), 64);
        QCOMPARE(reports.at(i).toHex(), expectedReport(frame, slices.at(i)).toHex());
    }
}

// A report that holds F0 FD 32 E2 anywhere passes unchanged. Without that full sequence the first
// byte is dropped, so a lone F0 leaves nothing.
void TestUsbHid::filterInput_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QByteArray>("passed");
    const QByteArray pad(56, '\0');
    const QByteArray head = QByteArray::fromHex("F0FD32E2");
    QTest::newRow("mark at start") << head + pad << head + pad;
    QTest::newRow("mark in the middle") << QByteArray::fromHex("0102") + head + pad
                                        << QByteArray::fromHex("0102") + head + pad;
    QTest::newRow("mark at the end") << pad + head << pad + head;
    QTest::newRow("reply head without mark")
        << QByteArray::fromHex("01FD32E20105") << QByteArray::fromHex("FD32E20105");
    QTest::newRow("mark cut short") << QByteArray::fromHex("F0FD32") << QByteArray::fromHex("FD32");
    QTest::newRow("one byte") << QByteArray::fromHex("F0") << QByteArray();
}

void TestUsbHid::filterInput()
{
    QFETCH(QByteArray, report);
    QFETCH(QByteArray, passed);
    QCOMPARE(UsbReport::filterInput(report).toHex(), passed.toHex());
}

// No device with these ids is attached here: every operation fails cleanly.
void TestUsbHid::realBackendWithoutDevice()
{
    // read must also clear the caller's buffer on failure, which the "stale" check below shows.
    HidapiBackend backend;
    QVERIFY(!backend.open(0x0001, 0x0001));
    QVERIFY(!backend.isOpen());
    QVERIFY(!backend.setNonBlocking(true));
    QCOMPARE(backend.write(QByteArray(64, '\x01')), -1);
    QByteArray report("stale");
    QVERIFY(!backend.read(report, 64));
    QVERIFY(report.isEmpty());
    backend.close();
    QVERIFY(!backend.isOpen());
}

// Ids are hex, at most four digits, with an optional 0x or 0X and surrounding spaces allowed. A
// sign, a bad digit, zero, an empty string or a missing key rejects them.
void TestUsbHid::deviceIds_data()
{
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<QString>("product");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<int>("vendorId");
    QTest::addColumn<int>("productId");
    QTest::newRow("absent") << QString() << QString() << false << 0 << 0;
    QTest::newRow("product absent") << "0483" << QString() << false << 0 << 0;
    QTest::newRow("empty") << "" << "" << false << 0 << 0;
    QTest::newRow("zero vendor") << "0" << "5750" << false << 0 << 0;
    QTest::newRow("zero product") << "0483" << "0x0000" << false << 0 << 0;
    QTest::newRow("not hex") << "04g3" << "5750" << false << 0 << 0;
    QTest::newRow("too long") << "10483" << "5750" << false << 0 << 0;
    QTest::newRow("signed") << "-483" << "5750" << false << 0 << 0;
    QTest::newRow("plain hex") << "0483" << "5750" << true << 0x0483 << 0x5750;
    QTest::newRow("prefixed") << "0x1A2b" << " 0XFFFF " << true << 0x1a2b << 0xffff;
}

void TestUsbHid::deviceIds()
{
    QFETCH(QString, vendor);
    QFETCH(QString, product);
    QFETCH(bool, opened);
    QFETCH(int, vendorId);
    QFETCH(int, productId);
    TempWorkDir dir;
    writeIds(vendor, product);
    auto state = std::make_shared<FakeHidState>();
    usbcommunication usb(QStringLiteral("USB_PORT"), nullptr, std::make_unique<FakeHidBackend>(state));
    QCOMPARE(initOn(&usb), opened);
    // When the ids are rejected, the back end's open is never reached.
    const auto calls = state->get(&FakeHidState::openCalls);
    if (opened) {
        QCOMPARE(calls.size(), 1);
        QCOMPARE(int(calls.first().first), vendorId);
        QCOMPARE(int(calls.first().second), productId);
        QVERIFY(state->get(&FakeHidState::nonBlocking));
    } else {
        QVERIFY(calls.isEmpty());
    }
}

// A request before init writes nothing, and 65 bytes after init give two reports.
void TestUsbHid::openWriteAndToggle()
{
    Rig rig;
    usbcommunication &usb = *rig.usb;
    FakeHidState *state = rig.state.get();

    requestOn(&usb, pattern(17));
    QVERIFY2(state->get(&FakeHidState::written).isEmpty(), "written while closed");

    QVERIFY(initOn(&usb));
    const QByteArray frame = pattern(65);
    requestOn(&usb, frame);
    QCOMPARE(state->get(&FakeHidState::written), UsbReport::buildReports(frame));

    // A second init closes what the first opened.
    QVERIFY(!initOn(&usb));
    QCOMPARE(state->get(&FakeHidState::closeCalls), 1);
    QVERIFY(!state->get(&FakeHidState::open));
    // After the toggle closed the device this request writes nothing, so the count stays at the
    // two reports from before.
    requestOn(&usb, frame);
    QCOMPARE(state->get(&FakeHidState::written).size(), 2);
}

void TestUsbHid::pollInput()
{
    Rig rig;
    usbcommunication &usb = *rig.usb;
    FakeHidState *state = rig.state.get();
    Collector &collector = *rig.collector;
    QVERIFY(initOn(&usb));

    // Polls that read nothing keep polling and report nothing.
    QTRY_VERIFY(state->get(&FakeHidState::readCalls) >= 3);
    QCOMPARE(collector.ready.size(), 0);

    const QByteArray whole = report(QByteArray::fromHex("F0FD32E20105"));
    const QByteArray tail = report(QByteArray::fromHex("03AD2156"));
    state->queueInput(whole);
    state->queueInput(tail);
    QTRY_COMPARE(collector.ready.size(), 2);
    QCOMPARE(collector.ready.at(0), whole);
    // The tail lacks the mark, so its first byte is dropped, matching filterInput.
    QCOMPARE(collector.ready.at(1), tail.mid(1));
    QCOMPARE(collector.endpoints.at(0).portType, QStringLiteral("USB_PORT"));
    QVERIFY(collector.endpoints.at(0).address.isEmpty());
    QCOMPARE(collector.errors, 0);
}

void TestUsbHid::readErrorClosesOnce()
{
    Rig rig;
    usbcommunication &usb = *rig.usb;
    FakeHidState *state = rig.state.get();
    Collector &collector = *rig.collector;
    QVERIFY(initOn(&usb));
    // A null array makes the fake's read fail.
    state->queueInput(QByteArray());
    QTRY_COMPARE(collector.errors, 1);
    QCOMPARE(state->get(&FakeHidState::closeCalls), 1);
    QVERIFY(!state->get(&FakeHidState::open));

    // No poll follows the failed read.
    const int reads = state->get(&FakeHidState::readCalls);
    // Gives the transport time to poll again, which it must not do once a read failed.
    QTest::qWait(200);
    QCOMPARE(state->get(&FakeHidState::readCalls), reads);
    QCOMPARE(collector.errors, 1);
    QCOMPARE(state->get(&FakeHidState::closeCalls), 1);
    QVERIFY(collector.ready.isEmpty());
}

void TestUsbHid::updateChannel()
{
    // On USB_UPDATE, input goes to sigUpdate instead of sigReadyRead. The report below has no
    // mark, yet it arrives whole, so this channel does not drop the first byte.
    Rig rig(QStringLiteral("USB_UPDATE"));
    usbcommunication &usb = *rig.usb;
    FakeHidState *state = rig.state.get();
    Collector &collector = *rig.collector;
    QVERIFY(initOn(&usb));
    const QByteArray input = report(QByteArray::fromHex("99557F01"));
    state->queueInput(input);
    QTRY_COMPARE(collector.updates.size(), 1);
    QCOMPARE(collector.updates.first(), input);
    QVERIFY(collector.ready.isEmpty());
}

void TestUsbHid::facadeRelaysAndStops()
{
    TempWorkDir dir;
    writeIds(QStringLiteral("0483"), QStringLiteral("5750"));
    auto state = std::make_shared<FakeHidState>();
    // The facade's calls do not wait for the transport, so its effects are awaited with QTRY_.
    auto facade = std::make_unique<usbconnect>(QStringLiteral("USB_PORT"), std::make_unique<FakeHidBackend>(state));
    QSignalSpy ready(facade.get(), &usbconnect::sigReadyRead);

    facade->CommunicationInit();
    QTRY_VERIFY(state->get(&FakeHidState::open));
    facade->request(pattern(128));
    // 128 bytes split into three reports.
    QTRY_COMPARE(state->get(&FakeHidState::written).size(), 3);

    const QByteArray input = report(QByteArray::fromHex("F0FD32E2"));
    state->queueInput(input);
    QTRY_COMPARE(ready.size(), 1);
    // The data is the signal's second argument.
    QCOMPARE(ready.first().at(1).toByteArray(), input);

    // Close is queued behind the request; deleting the facade right away
    // still closes the device in the transport's thread, then ends it.
    facade->request(pattern(17));
    facade->Close();
    facade.reset();
    // The 17-byte request adds a fourth report before the close runs, and the reset must wait for
    // both.
    QCOMPARE(state->get(&FakeHidState::written).size(), 4);
    QCOMPARE(state->get(&FakeHidState::closeCalls), 1);
    QVERIFY(state->get(&FakeHidState::destroyed));
}

void TestUsbHid::realHidapiThroughTransport()
{
    TempWorkDir dir;
    writeIds(QStringLiteral("0001"), QStringLiteral("0001"));
    // Without a back end argument the transport uses the real one, and no device matches
    // 0001:0001.
    usbcommunication usb(QStringLiteral("USB_PORT"));
    QVERIFY(!initOn(&usb));
    // isOpen is read in the transport's own thread.
    QMetaObject::invokeMethod(&usb, [&usb] { QVERIFY(!usb.isOpen()); }, Qt::BlockingQueuedConnection);
    // With the device closed the request only has to return.
    requestOn(&usb, pattern(17));
}

QTEST_GUILESS_MAIN(TestUsbHid)
#include "tst_usbhid.moc"
