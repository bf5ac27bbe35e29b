/*
 * Tests the simulated device by itself, through a real QSerialPort opened on the port name that
 * SimDevice reports. Most tests start a SimDevice, sometimes with command-line arguments, and open
 * the port with open(). They then write frames built by TestFrames and read the answers with
 * readAtLeast() or framesRead(). ask() builds on these: it reads one length-prefixed reply, checks
 * it whole against TestFrames::reply and strips the device id. Besides the wire traffic, tests
 * look inside the simulator through state(), presetSlots(), requests(), loaderEvents() and control
 * commands sent with command().
 */
#include <QSerialPort>
#include <QtTest>

#include "simdevice.h"
#include "testframes.h"

// Checks the simulated device on its own, through a plain serial port, so the
// communication tests can trust what it answers.
class TestSimDevice : public QObject
{
    Q_OBJECT

    // Reads until `count` bytes arrived or the time is up.
    static QByteArray readAtLeast(QSerialPort &port, int count, int ms = 5000)
    {
        // Bytes gathered so far; readAll() can add more than asked, so the result may be longer
        // than count, or shorter if the time runs out.
        QByteArray got;
        QElapsedTimer t;
        t.start();
        // Polls in 50 ms slices until enough bytes arrive or the deadline passes. Tests call it
        // with a short deadline, such as readAtLeast(port, 1, 300) == empty, to show that nothing
        // arrives.
        while (got.size() < count && t.elapsed() < ms) {
            // bytesAvailable() is checked too, because data buffered before the call does not make
            // waitForReadyRead() return true.
            if (port.waitForReadyRead(50) || port.bytesAvailable())
                got += port.readAll();
        }
        return got;
    }

    // Returns false if the simulator does not start; otherwise it returns whatever opening its
    // port name read-write returns.
    bool open(SimDevice &sim, QSerialPort &port, const QStringList &args = {})
    {
        if (!sim.start(args))
            return false;
        port.setPortName(sim.portName());
        return port.open(QIODevice::ReadWrite);
    }

    // Sends `tail` to the device `id` and returns the reply's payload after
    // the id (the reply must carry the request's sequence and a right sum).
    static QByteArray ask(QSerialPort &port, const QByteArray &id, const QByteArray &tail, quint8 sequence = 1)
    {
        // Each reply must echo this sequence number, which is why the tests pass a distinct number
        // per request.
        port.write(TestFrames::frame(id + tail, sequence));
        // Six header bytes come first, and bytes 4 and 5 hold the length of the rest.
        QByteArray got = readAtLeast(port, 6);
        if (got.size() < 6)
            return "no reply";
        // The length is big-endian: bytes 0x00 0x14 give 20, so the whole frame is 26 bytes.
        const int length = quint8(got.at(4)) << 8 | quint8(got.at(5));
        // If readAtLeast() already returned more than one frame, the extra bytes stay in got and
        // the whole-frame comparison below fails.
        if (got.size() < 6 + length)
            got += readAtLeast(port, 6 + length - got.size());
        // The length counts one byte beyond the payload, so a length of 20 gives a 19-byte
        // payload. The whole frame is then rebuilt from this payload by TestFrames::reply and
        // compared, so a wrong sequence, a wrong last byte or trailing bytes all fail.
        const QByteArray payload = got.mid(6, length - 1);
        // Failures come back as readable text in the same QByteArray, so the caller's QCOMPARE
        // prints them as a mismatch.
        if (got != TestFrames::reply(payload, sequence))
            return "bad reply " + got.toHex();
        if (!payload.startsWith(id))
            return "reply from another device";
        // The device id takes the first 12 payload bytes, as the 12-byte group addresses and the
        // deviceId() comparisons below show.
        return payload.mid(12);
    }

    // The first `count` frames the port receives, whole.
    static QList<QByteArray> framesRead(QSerialPort &port, int count)
    {
        // Splits the incoming stream into frames by their length fields; bytes beyond the last
        // requested frame are dropped.
        QList<QByteArray> frames;
        QByteArray got;
        while (frames.size() < count) {
            // With fewer than six bytes the header is still incomplete; after that a frame needs 6
            // + length bytes, for example 6 + 17 = 23 for a guard answer.
            const int need = got.size() < 6 ? 6 : 6 + (quint8(got.at(4)) << 8 | quint8(got.at(5)));
            if (got.size() < need) {
                const QByteArray more = readAtLeast(port, need - got.size());
                // readAtLeast() gave nothing for five seconds, so the list comes back short and
                // the callers' size checks fail.
                if (more.isEmpty())
                    break;
                got += more;
                continue;
            }
            frames << got.left(need);
            got.remove(0, need);
        }
        return frames;
    }

    static QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

    // Uploads coefficients; the guard number its answer and its later frame
    // name alike, -1 when they are not F1 FE n 7E and F1 FE n 7F.
    static int upload(QSerialPort &port, const QByteArray &id, const QByteArray &tail, quint8 sequence)
    {
        // The device is expected to answer the upload and then send one frame of its own.
        port.write(TestFrames::frame(id + tail, sequence));
        const QList<QByteArray> frames = framesRead(port, 2);
        // 23 bytes = 6 header, 12 id, four bytes F1 FE n 7E, and one last byte.
        if (frames.size() != 2 || frames.at(0).size() != 23)
            return -1;
        // Byte 20 is the guard number n: 6 header bytes, 12 id bytes, then F1 and FE.
        const char n = frames.at(0).at(20);
        const bool answered = frames.at(0) == TestFrames::reply(id + hex("f1fe") + n + char(0x7e), sequence);
        // Compared from byte 4 on, because byte 3 carries the device's own sequence rather than
        // the request's.
        const bool stored = frames.at(1).mid(4) == TestFrames::frame(id + hex("f1fe") + n + char(0x7f)).mid(4);
        // The guards the tests expect are 1 and 2, so a real guard is never mistaken for the -1
        // failure value.
        return answered && stored ? n : -1;
    }
    // Opens each record inside an F2 00 preset-file block in the tests below.
    static QByteArray marker() { return hex("f0f1f226"); }

    // The payload after the id of the custom coefficients read of output i.
    static QByteArray currentCoefficients(QSerialPort &port, const QByteArray &id, int output)
    {
        // The read-back payload is four header bytes, a two-byte count, then four bytes per value;
        // with 300 custom values that makes 6 + 1200 bytes. Sequence 3 is fixed, so calls must not
        // be interleaved with other requests that use 3.
        return ask(port, id, hex("fff2fe01") + char(output), 3);
    }

    // Every byte the slots hold, for comparing them whole.
    static QByteArray flattened(const QList<SimSlot> &presets)
    {
        // The '|' separators keep the two coefficient sets apart, so bytes moving from one set to
        // the other still change the result.
        QByteArray out;
        for (const SimSlot &slot : presets)
            out += slot.name + slot.block + slot.coefficients[0] + '|' + slot.coefficients[1] + '|';
        return out;
    }

    // The record a read-back of `header` answers, built from the slots
    // and the block as the layouts in the simulator's protocol.h describe.
    static QByteArray expectedRecord(const QByteArray &header, const QList<SimSlot> &presets, const QByteArray &block)
    {
        // Second header byte: the 1-based slot number for a preset or coefficients, or the first
        // name for DA.
        const int n = quint8(header.at(1));
        switch (quint8(header.at(0))) {
        case 0x01:
            // A preset record is the marker pair, its two-byte header and the slot's whole
            // 500-byte block.
            return hex("f2f3") + header + presets.at(n - 1).block;
        case 0xFE: {
            // Header byte 3 picks the output's set, 0 or 1.
            const QByteArray &set = presets.at(n - 1).coefficients[quint8(header.at(3))];
            const int count = set.size() / 4;
            // Count as two big-endian bytes: 300 values give 0x01 0x2C, followed by 1200 bytes.
            return hex("f2f3") + header + char(count >> 8) + char(count) + set;
        }
        default:   // DA a b
            // Names start at 340, 20 bytes each: DA 03 03 gives offset 380 and length 20, and DA
            // 01 08 gives offset 340 and length 160.
            return hex("f2f3") + header + block.mid(340 + 20 * (n - 1), 20 * (quint8(header.at(2)) - n + 1));
        }
    }

private slots:
    void announcesOnScanAndPoll_data()
    {
        QTest::addColumn<QByteArray>("request");
        // Twelve 0xFF bytes address every device; sequence 0.
        QTest::newRow("bus scan") << TestFrames::frame(QByteArray(12, char(0xff)), 0);
        QTest::newRow("poll") << TestFrames::frame(QByteArray::fromHex("ffe3"), 0);
    }
    void announcesOnScanAndPoll()
    {
        QFETCH(QByteArray, request);
        SimDevice sim;
        QSerialPort port;
        // Two devices, so two announcements should come back.
        QVERIFY(open(sim, port, {"--devices", "2"}));
        port.write(request);
        // 21 bytes each: 6 header, 12 id, E3 01, and one last byte.
        const QByteArray got = readAtLeast(port, 2 * 21);
        // Two device frames, each "id E3 01", with their own non-zero sequence.
        QCOMPARE(got.size(), 2 * 21);
        QVERIFY(got.startsWith(QByteArray::fromHex("ad2156")));
        QCOMPARE(got.mid(6, 13), SimDevice::deviceId(0) + char(0xe3));
        QCOMPARE(got.mid(21 + 6, 13), SimDevice::deviceId(1) + char(0xe3));
        // Byte 3 holds the sequence, which here comes from the device rather than from the
        // request's 0.
        QVERIFY(got.at(3) != 0);
        // QTRY because the simulator records requests on its own; exactly one was logged, byte for
        // byte.
        QTRY_COMPARE(sim.requests().size(), 1);
        QCOMPARE(sim.requests().first().bytes, request);
    }

    void answersRequests_data()
    {
        QTest::addColumn<QByteArray>("request");   // after the device id
        QTest::addColumn<QByteArray>("answer");    // after the device id
        QTest::newRow("connect") << QByteArray::fromHex("f07f002601") << QByteArray::fromHex("f1f0017f");
        QTest::newRow("disconnect") << QByteArray::fromHex("f07f002600") << QByteArray::fromHex("f1f000");
        QTest::newRow("handshake") << QByteArray::fromHex("e5") << QByteArray::fromHex("f1e57f");
        QTest::newRow("heartbeat") << QByteArray::fromHex("fa01") << QByteArray::fromHex("f1fa7f");
        QTest::newRow("name") << QByteArray::fromHex("fffb03") << QByteArray::fromHex("fb0300") + "SIM1";
        QTest::newRow("parameter") << QByteArray::fromHex("08010001") << QByteArray::fromHex("f1087f");
    }
    void answersRequests()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, answer);
        SimDevice sim;
        QSerialPort port;
        QVERIFY(open(sim, port));
        const QByteArray id = SimDevice::deviceId();
        // Sequence 42 must come back unchanged in the reply.
        port.write(TestFrames::frame(id + request, 42));
        const QByteArray expected = TestFrames::reply(id + answer, 42);
        QCOMPARE(readAtLeast(port, expected.size()), expected);
    }

    void reportsLevelsWhileAsked()
    {
        SimDevice sim;
        QSerialPort port;
        // Level reports every 20 ms once they are asked for.
        QVERIFY(open(sim, port, {"--level-interval", "20"}));
        const QByteArray id = SimDevice::deviceId();
        port.write(TestFrames::frame(id + QByteArray::fromHex("f57f01"), 5));
        // 22 bytes answer the request, then three reports of 27 bytes: 6 header, 12 id, F2 F5, six
        // levels and one last byte.
        const QByteArray got = readAtLeast(port, 22 + 3 * 27);
        const QByteArray report = TestFrames::frame(id + QByteArray::fromHex("f2f5102030405060"), 0);
        // Reports carry sequence 0, so two in a row are byte-identical.
        QVERIFY(got.mid(22).startsWith(report + report));
        port.write(TestFrames::frame(id + QByteArray::fromHex("f50001"), 6));
        // Drains for 200 ms whatever was already in flight when reporting stopped, and then
        // expects silence.
        readAtLeast(port, 1000, 200);
        QCOMPARE(readAtLeast(port, 1, 200), QByteArray());
    }

    // The six level bytes as "levelset" fixes them, and a sweep that changes
    // every one of them from each report to the next.
    void levelBytesAreSetOrSweep()
    {
        SimDevice sim;
        QSerialPort port;
        QVERIFY(open(sim, port, {"--level-interval", "20"}));
        const QByteArray id = SimDevice::deviceId();
        // Decimal levels 10 20 30 200 0 5 appear in the report as 0a 14 1e c8 00 05.
        QVERIFY(sim.command(QStringLiteral("levelset 0 10 20 30 200 0 5")));
        // Three levels instead of six are refused.
        QVERIFY(!sim.command(QStringLiteral("levelset 0 1 2 3")));
        // 256 does not fit in a level byte and is refused.
        QVERIFY(!sim.command(QStringLiteral("levelset 0 1 2 3 4 5 256")));
        QVERIFY(!sim.command(QStringLiteral("levelset 3 1 2 3 4 5 6")));
        port.write(TestFrames::frame(id + QByteArray::fromHex("f57f01"), 5));
        const QByteArray fixed = TestFrames::frame(id + QByteArray::fromHex("f2f50a141ec80005"), 0);
        QVERIFY(readAtLeast(port, 22 + 2 * 27).mid(22).startsWith(fixed + fixed));

        QVERIFY(sim.command(QStringLiteral("levelsweep 0 on")));
        // Drops the fixed-level reports already buffered.
        port.clear();
        QByteArray got = readAtLeast(port, 27 * 8);
        // After clear() the stream may start mid-frame, so reading begins at the first frame
        // start.
        const int start = got.indexOf(QByteArray::fromHex("ad2156"));
        QVERIFY(start >= 0);
        got = got.mid(start);
        QByteArray previous;
        // Walks up to five whole 27-byte reports; the first one has no previous report and is only
        // recorded.
        for (int k = 0; k + 27 <= got.size() && k < 5 * 27; k += 27) {
            // Levels start at byte 20: 6 header, 12 id, F2 F5.
            const QByteArray levels = got.mid(k + 20, 6);
            // Confirms alignment: a misread frame boundary would not have F2 F5 here.
            QCOMPARE(got.mid(k + 18, 2), QByteArray::fromHex("f2f5"));
            for (int b = 0; b < previous.size(); ++b)
                QVERIFY2(levels.at(b) != previous.at(b), qPrintable(levels.toHex() + " after " + previous.toHex()));
            previous = levels;
        }
        // At least one whole report must have arrived.
        QVERIFY(!previous.isEmpty());
        QVERIFY(sim.command(QStringLiteral("levelset 0 1 2 3 4 5 6")));
        port.clear();
        // Discards swept reports that may still be in transit after levelset.
        readAtLeast(port, 27, 200);
        const QByteArray again = TestFrames::frame(id + QByteArray::fromHex("f2f5010203040506"), 0);
        // contains() rather than startsWith(), because the stream position relative to frame
        // starts is unknown.
        QVERIFY(readAtLeast(port, 2 * 27).contains(again + again));
    }

    void readAllReflectsParameterWrites()
    {
        SimDevice sim;
        QSerialPort port;
        QVERIFY(open(sim, port));
        const QByteArray id = SimDevice::deviceId();
        // OUT 1 volume 0x02BC, IN B band 3: type 1, gain 150, Q 40, 1234 Hz.
        port.write(TestFrames::frame(id + QByteArray::fromHex("01010002bc"), 7));
        QCOMPARE(readAtLeast(port, 20), TestFrames::reply(id + QByteArray::fromHex("f1017f"), 7));
        // The band write with sequence 8: 0x96 = 150, 0x28 = 40, 0x04d2 = 1234.
        port.write(TestFrames::frame(id + QByteArray::fromHex("0406000103019628" "04d2"), 8));
        readAtLeast(port, 20);
        port.write(TestFrames::frame(id + QByteArray::fromHex("fff20001"), 9));
        // 521 bytes: 6 header, 12 id, two prefix bytes, the 500-byte block and one last byte.
        const QByteArray reply = readAtLeast(port, 6 + 12 + 2 + 500 + 1);
        // The fourth byte is 0x09, the request's sequence 9.
        QCOMPARE(reply.left(4), QByteArray::fromHex("fd32e209"));
        // The block starts at 20, after header, id and the two prefix bytes.
        const QByteArray block = reply.mid(6 + 14, 500);
        QCOMPARE(block.size(), 500);
        QCOMPARE(block.mid(106, 2), QByteArray::fromHex("02bc"));        // OUT 1 volume
        // Inputs are 53 bytes apart, so IN B starts at 53. Band n's type is at +38+n, gain at
        // +10+n and Q at +17+n; for band 3 the type is at 94.
        QCOMPARE(quint8(block.at(53 + 38 + 3)), quint8(1));             // IN B band 3 type
        QCOMPARE(quint8(block.at(53 + 10 + 3)), quint8(150));           // gain
        QCOMPARE(quint8(block.at(53 + 17 + 3)), quint8(40));            // Q
        // Frequencies take two bytes per band from +24, so band 3 is at 53 + 24 + 6 = 83.
        QCOMPARE(block.mid(53 + 24 + 6, 2), QByteArray::fromHex("04d2"));  // frequency
        QCOMPARE(block.mid(323, 4), QByteArray("SIM1"));                // name
        // The block read over the line must equal the simulator's own copy.
        QCOMPARE(sim.state(), block);
    }

    // F2 0C: the FIR record into the block; F2 FE: coefficients kept for the
    // read-back, the output custom, bit 7 the bypass. A count that does not
    // match the bytes changes nothing.
    void firRecordAndCoefficientsAreApplied()
    {
        SimDevice sim;
        QSerialPort port;
        QVERIFY(open(sim, port));
        const QByteArray id = SimDevice::deviceId();
        // Output records start at 106 and are 105 bytes apart, so 211 is OUT 2.
        QCOMPARE(ask(port, id, hex("f20c0101" "830180070064 07d050"), 4), hex("f1f27f"));
        QByteArray block = sim.state();
        // The block keeps the FIR fields in a different order from the record, as this expected
        // string shows.
        QCOMPARE(block.mid(211 + 96, 9).toHex(' '), QByteArray("00 64 07 d0 01 80 07 83 50"));

        const QByteArray coefficients = hex("3f800000bf000000");
        // The second byte after the header, 0x85, sets bit 7, the bypass; count 2 with 8 bytes
        // matches, and OUT 1 answers with guard 1.
        QCOMPARE(upload(port, id, hex("f2fe0100" "85" "0002") + coefficients, 5), 1);
        // The read-back keeps the header and count but not the 0x85 flag byte.
        QCOMPARE(currentCoefficients(port, id, 0), hex("f2fe0100" "0002") + coefficients);
        block = sim.state();
        // The flag byte lands at OUT 1's offset 103.
        QCOMPARE(quint8(block.at(106 + 103)), quint8(0x85));
        // Count 3 with only 8 bytes is still answered F1 F2 7F, yet neither the coefficients nor
        // the block change.
        QCOMPARE(ask(port, id, hex("f2fe0100" "05" "0003") + coefficients, 6), hex("f1f27f"));
        QCOMPARE(currentCoefficients(port, id, 0), hex("f2fe0100" "0002") + coefficients);
        QCOMPARE(sim.state(), block);
        // OUT 2 answers with guard 2; 0x05 has bit 7 clear, so the bypass is off at 211 + 103.
        QCOMPARE(upload(port, id, hex("f2fe0101" "05" "0001") + coefficients.left(4), 7), 2);
        QCOMPARE(currentCoefficients(port, id, 1), hex("f2fe0101" "0001") + coefficients.left(4));
        QCOMPARE(quint8(sim.state().at(211 + 103)), quint8(0x05));
    }

    // Kept coefficients are acknowledged the way the program's FIR-upload
    // guards expect: F1 FE n 7E as the answer, F1 FE n 7F as a frame of the
    // device's own after it, n the output's guard; nothing else follows.
    void coefficientUploadIsAcknowledgedByItsGuard_data()
    {
        QTest::addColumn<QByteArray>("upload");   // after the id
        QTest::addColumn<int>("guard");
        const QByteArray four = hex("3f800000bf0000003e80000000000000");
        QTest::newRow("OUT 1") << hex("f2fe0100" "05" "0004") + four << 1;
        QTest::newRow("OUT 2, bypassed") << hex("f2fe0101" "85" "0004") + four << 2;
        // 0x0200 = 512 values of 4 bytes, which is 2048 bytes.
        QTest::newRow("OUT 2, 512 values") << hex("f2fe0101" "05" "0200") + QByteArray(2048, char(0x3c)) << 2;
    }
    void coefficientUploadIsAcknowledgedByItsGuard()
    {
        QFETCH(QByteArray, upload);
        QFETCH(int, guard);
        SimDevice sim;
        QSerialPort port;
        QVERIFY(open(sim, port));
        const QByteArray id = SimDevice::deviceId();
        port.write(TestFrames::frame(id + upload, 9));
        const QList<QByteArray> frames = framesRead(port, 2);
        QCOMPARE(frames.size(), 2);
        // The answer carries the request's sequence 9.
        QCOMPARE(frames.at(0), TestFrames::reply(id + hex("f1fe") + char(guard) + char(0x7e), 9));
        // The second frame is one the device starts itself, with the same opening bytes as its
        // announcements.
        QCOMPARE(frames.at(1).left(3), hex("ad2156"));
        QCOMPARE(frames.at(1).mid(4), TestFrames::frame(id + hex("f1fe") + char(guard) + char(0x7f)).mid(4));
        // Nothing more follows within 300 ms.
        QCOMPARE(readAtLeast(port, 1, 300), QByteArray());
        QTRY_COMPARE(sim.requests().size(), 1);
        // The logged request's payload minus the 12-byte id must be the upload unchanged.
        QCOMPARE(sim.requests().first().payload().mid(12), upload);
    }

    void groupFramesAreAcknowledgedByEveryMember()
    {
        SimDevice sim;
        QSerialPort port;
        // Three devices in link group 4; the next line moves device 2 to group 0, leaving devices
        // 0 and 1 in group 4.
        QVERIFY(open(sim, port, {"--devices", "3", "--group", "4"}));
        QVERIFY(sim.command("group 2 0"));
        // A group address: twelve 0xFF bytes with the group number in the first byte.
        QByteArray group(12, char(0xff));
        group[0] = 4;
        port.write(TestFrames::frame(group + QByteArray::fromHex("0801000101"), 11));
        // 19 bytes each: 6 header, the 12-byte id and one last byte, with no payload after the id.
        const QByteArray got = readAtLeast(port, 2 * 19);
        QCOMPARE(got.size(), 2 * 19);   // two members, each "FD 32 E2 0B, id"
        QCOMPARE(got.mid(6, 12), SimDevice::deviceId(0));
        QCOMPARE(got.mid(19 + 6, 12), SimDevice::deviceId(1));
        // The second acknowledgement also carries the request's sequence 11.
        QCOMPARE(quint8(got.at(19 + 3)), quint8(11));
        QCOMPARE(quint8(sim.state(1).at(106 + 93)), quint8(1));   // OUT 1 phase
        // Device 2 is outside the group and keeps phase 0.
        QCOMPARE(quint8(sim.state(2).at(106 + 93)), quint8(0));
    }

    void faults()
    {
        SimDevice sim;
        QSerialPort port;
        QVERIFY(open(sim, port));
        const QByteArray id = SimDevice::deviceId();
        const QByteArray heartbeat = id + QByteArray::fromHex("fa01");
        // "drop 1" leaves the first heartbeat unanswered, and "corrupt 2" spoils the second reply.
        QVERIFY(sim.command("drop 1"));
        QVERIFY(sim.command("corrupt 2"));
        port.write(TestFrames::frame(heartbeat, 1));
        QCOMPARE(readAtLeast(port, 1, 300), QByteArray());
        port.write(TestFrames::frame(heartbeat, 2));
        const QByteArray bad = readAtLeast(port, 22);
        QCOMPARE(bad.size(), 22);
        // Byte 21 is the reply's last byte, and it must differ from the correct one.
        QVERIFY(bad.at(21) != TestFrames::frame(id + QByteArray::fromHex("f1fa7f"), 2).at(21));
        QVERIFY(sim.command("silent on"));
        port.write(TestFrames::frame(heartbeat, 3));
        QCOMPARE(readAtLeast(port, 1, 300), QByteArray());
        QVERIFY(sim.command("silent off"));
        // The reply arrives in pieces but whole: 22 bytes in all.
        QVERIFY(sim.command("split 1 1"));
        port.write(TestFrames::frame(heartbeat, 4));
        QCOMPARE(readAtLeast(port, 22).size(), 22);
        // All four requests are logged, the unanswered ones too.
        QTRY_COMPARE(sim.requests().size(), 4);
        QVERIFY(sim.command("close"));
        // The program's end of the line reports the loss.
        QTRY_VERIFY(port.error() == QSerialPort::ReadError || port.error() == QSerialPort::ResourceError);
    }

    // The adapter plugged back: a new line, and the devices answer on it with
    // the state they kept.
    void reopenGivesANewLineWithTheSameDevices()
    {
        SimDevice sim;
        QSerialPort port;
        QVERIFY(open(sim, port));
        // "reopen" is refused while the line is open.
        QVERIFY(!sim.command("reopen"));   // only after close
        const QByteArray id = SimDevice::deviceId();
        // Puts 01 23 at offset 0 of device 0's block, to be seen again after the reopen.
        QVERIFY(sim.command("set 0 0 0123"));
        QVERIFY(sim.command("close"));
        QTRY_VERIFY(port.error() == QSerialPort::ReadError || port.error() == QSerialPort::ResourceError);
        // The old handle must be closed before the new line is opened.
        port.close();

        QVERIFY(sim.command("reopen"));
        QSerialPort again;
        again.setPortName(sim.portName());
        QVERIFY(again.open(QIODevice::ReadWrite));
        const QByteArray block = ask(again, id, QByteArray::fromHex("fff20001"));
        // The read-all payload after the id is two prefix bytes and then the block, whose first
        // two bytes are still 01 23.
        QCOMPARE(block.left(4).toHex(), QByteArray("f2000123"));
    }

    void pacesToTheLineRate()
    {
        SimDevice sim;
        QSerialPort port;
        // "--pace" sends bytes no faster than the line rate.
        QVERIFY(open(sim, port, {"--pace"}));
        QElapsedTimer t;
        t.start();
        port.write(TestFrames::frame(SimDevice::deviceId() + QByteArray::fromHex("fff20001"), 1));
        // The 521-byte read-all reply.
        const QByteArray reply = readAtLeast(port, 521);
        QCOMPARE(reply.size(), 521);
        // 18 bytes in and 521 out at 11,520 bytes/s take about 47 ms.
        QVERIFY2(t.elapsed() >= 40, qPrintable(QString::number(t.elapsed())));
    }

    // Two devices' slots differ everywhere, so a copy between them shows; no
    // slot holds the archive's marker unless a test plants it.
    void presetSlotsDifferBetweenDevices()
    {
        SimDevice sim;
        QVERIFY(sim.start({"--devices", "2"}));
        const QList<SimSlot> first = sim.presetSlots(0), second = sim.presetSlots(1);
        QCOMPARE(first.size(), 8);
        QCOMPARE(second.size(), 8);
        // Slot names live in the block from 340 on, 20 bytes each.
        const QByteArray names = sim.state(0).mid(340, 160);
        for (int n = 0; n < 8; ++n) {
            const SimSlot &a = first.at(n), &b = second.at(n);
            QCOMPARE(a.block.size(), 500);
            QCOMPARE(a.name, names.mid(20 * n, 20));
            QVERIFY(a.name.startsWith("Preset " + QByteArray::number(n + 1)));
            QVERIFY(a.name != b.name);
            // Only the first 316 bytes are compared; these are the settings that a recall
            // replaces.
            QVERIFY(a.block.left(316) != b.block.left(316));
            // Byte 316 of a slot holds its own number, 1 to 8.
            QCOMPARE(quint8(a.block.at(316)), quint8(n + 1));
            for (int out = 0; out < 2; ++out) {
                const int count = a.coefficients[out].size() / 4;
                // Each slot holds 256 to 512 coefficients per output, four bytes each.
                QVERIFY2(count >= 256 && count <= 512, qPrintable(QString::number(count)));
                QCOMPARE(a.coefficients[out].size(), 4 * count);
                QVERIFY(a.coefficients[out] != b.coefficients[out]);
                // F2 F3 opens read-back records, so no slot data may contain it unless a test
                // plants it.
                QVERIFY(!a.coefficients[out].contains(hex("f2f3")));
            }
            QVERIFY(!a.block.contains(hex("f2f3")));
            QVERIFY(!a.name.contains(hex("f2f3")));
        }
    }

    void presetCommands_data()
    {
        QTest::addColumn<QByteArray>("request");   // after the device id
        QTest::addColumn<QByteArray>("answer");    // after the device id
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<int>("stored");           // slot stored into, 0: none
        QTest::addColumn<int>("recalled");         // slot recalled, 0: none
        // F3 00 n stores into slot n and F3 01 n recalls slot n; numbers outside 1..8, a missing
        // number or another sub-command are answered F1 F3 00.
        QTest::newRow("store 3") << hex("f30003") << hex("f1f37f") << false << 3 << 0;
        QTest::newRow("store 8") << hex("f30008") << hex("f1f37f") << false << 8 << 0;
        QTest::newRow("recall 5") << hex("f30105") << hex("f1f37f") << false << 0 << 5;
        QTest::newRow("store 0") << hex("f30000") << hex("f1f300") << false << 0 << 0;
        QTest::newRow("recall 9") << hex("f30109") << hex("f1f300") << false << 0 << 0;
        QTest::newRow("recall without a number") << hex("f301") << hex("f1f300") << false << 0 << 0;
        QTest::newRow("neither store nor recall") << hex("f30203") << hex("f1f300") << false << 0 << 0;
        QTest::newRow("store refused") << hex("f30002") << hex("f1f300") << true << 0 << 0;
        QTest::newRow("recall refused") << hex("f30102") << hex("f1f300") << true << 0 << 0;
    }
    void presetCommands()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, answer);
        QFETCH(bool, refuse);
        QFETCH(int, stored);
        QFETCH(int, recalled);
        SimDevice sim;
        QSerialPort port;
        QVERIFY(open(sim, port));
        const QByteArray id = SimDevice::deviceId();
        // Current settings unlike every slot, with custom coefficients on OUT 1.
        QByteArray pattern(316, char(0));
        // Values (k*37 + 11) & 0x7F: k = 0 gives 11 and k = 1 gives 48, a pattern no slot holds.
        for (int k = 0; k < pattern.size(); ++k)
            pattern[k] = char((k * 37 + 11) & 0x7F);
        QVERIFY(sim.command("set 0 0 " + QString::fromLatin1(pattern.toHex())));
        // Byte 318 is the inputs' link flag.
        QVERIFY(sim.command("set 0 318 01"));
        // 300 custom coefficients on OUT 1, which is checked as 6 + 1200 bytes below.
        QVERIFY(sim.command("fir 0 0 300"));
        // The device refuses its next command.
        if (refuse)
            QVERIFY(sim.command("refuse 0"));
        // Snapshots taken before the command; the expected values are built from them.
        const QByteArray state = sim.state();
        const QList<SimSlot> presets = sim.presetSlots();
        const QByteArray out1 = currentCoefficients(port, id, 0);
        const QByteArray out2 = currentCoefficients(port, id, 1);
        QCOMPARE(out1.size(), 6 + 1200);

        QCOMPARE(ask(port, id, request), answer);

        QList<SimSlot> expected = presets;
        QByteArray expectedState = state;
        QByteArray expectedOut1 = out1, expectedOut2 = out2;
        if (stored) {
            SimSlot &slot = expected[stored - 1];
            // A store copies the whole 500-byte block, and each set without its 6-byte read-back
            // head.
            slot.block = state;
            slot.coefficients[0] = out1.mid(6);
            slot.coefficients[1] = out2.mid(6);
        }
        if (recalled) {
            const SimSlot &slot = presets.at(recalled - 1);
            // The settings and the link flags; the name and preset names stay.
            expectedState.replace(0, 316, slot.block.left(316));
            expectedState[316] = char(recalled);
            expectedState[318] = slot.block.at(318);
            expectedState[320] = slot.block.at(320);
            for (QByteArray *out : {&expectedOut1, &expectedOut2}) {
                const QByteArray &set = slot.coefficients[out == &expectedOut1 ? 0 : 1];
                // The first four read-back bytes stay, and the count and values come from the
                // slot: 300 values give 0x01 0x2C and then 1200 bytes.
                out->replace(4, out->size() - 4, QByteArray(1, char(set.size() / 4 >> 8)) + char(set.size() / 4) + set);
            }
            // The pattern written above guarantees that a recall shows.
            QVERIFY(expectedState != state);
        }
        QCOMPARE(sim.state(), expectedState);
        QCOMPARE(flattened(sim.presetSlots()), flattened(expected));
        QCOMPARE(currentCoefficients(port, id, 0), expectedOut1);
        QCOMPARE(currentCoefficients(port, id, 1), expectedOut2);
        // A refusal is used up by one command.
        if (refuse)
            QCOMPARE(ask(port, id, request, 2), hex("f1f37f"));
    }

    void readBacks_data()
    {
        QTest::addColumn<QByteArray>("request");   // after the device id
        QTest::addColumn<bool>("answered");        // with a record, else F1 FF 00
        QTest::newRow("preset 1") << hex("fff2f30101") << true;
        QTest::newRow("preset 8") << hex("fff2f30108") << true;
        QTest::newRow("OUT 1 coefficients of preset 2") << hex("fff2f3fe020100") << true;
        QTest::newRow("OUT 2 coefficients of preset 8") << hex("fff2f3fe080101") << true;
        QTest::newRow("names 1 to 8") << hex("fff2f3da0108") << true;
        QTest::newRow("names 3 to 3") << hex("fff2f3da0303") << true;
        QTest::newRow("a slot byte after the header") << hex("fff2f3010401") << true;
        QTest::newRow("preset 0") << hex("fff2f30100") << false;
        QTest::newRow("preset 9") << hex("fff2f30109") << false;
        QTest::newRow("coefficients of an input") << hex("fff2f3fe010001") << false;
        QTest::newRow("coefficients without the channel") << hex("fff2f3fe0101") << false;
        QTest::newRow("names 5 to 2") << hex("fff2f3da0502") << false;
        QTest::newRow("names 1 to 9") << hex("fff2f3da0109") << false;
        QTest::newRow("no store named") << hex("fff2f3") << false;
        QTest::newRow("a store it lacks") << hex("fff2f30201") << false;
    }
    void readBacks()
    {
        QFETCH(QByteArray, request);
        QFETCH(bool, answered);
        SimDevice sim;
        QSerialPort port;
        QVERIFY(open(sim, port));
        const QByteArray id = SimDevice::deviceId();
        // Header length follows the store kind: 01 n is 2 bytes, FE n 01 ch is 4, and DA a b is 3.
        const QByteArray header = request.mid(3, request.at(3) == char(0x01) ? 2 : request.at(3) == char(0xfe) ? 4 : 3);
        const QByteArray expected =
            answered ? expectedRecord(header, sim.presetSlots(), sim.state()) : hex("f1ff00");
        if (answered)
            QVERIFY(expected.size() >= 2 + header.size() + 20);
        QCOMPARE(ask(port, id, request), expected);
    }

    // The archive sends the device's own records back: with the marker's
    // bytes inside the data a record still round-trips byte for byte, into
    // another device too.
    void recordsRoundTripByteForByte_data()
    {
        QTest::addColumn<QString>("plant");        // control command on device 0
        QTest::addColumn<QByteArray>("header");
        // Each plant puts F2 F3 bytes inside device 0's slot 4 data, so the marker appears within
        // the record.
        QTest::newRow("preset block") << "slotput 0 4 block 100 f2f30104" << hex("0104");
        QTest::newRow("OUT 1 coefficients") << "slotput 0 4 out1 9 f2f3fe040100" << hex("fe040100");
        QTest::newRow("OUT 2 coefficients opening with two markers") << "slotput 0 4 out2 0 f2f3f2f3"
                                                                     << hex("fe040101");
        QTest::newRow("a set grown by the plant") << "slotput 0 4 out2 2050 f2f3" << hex("fe040101");
        QTest::newRow("an empty set") << "slotfill 0 4 0" << hex("fe040101");
        QTest::newRow("names") << "set 0 345 f2f3da0108" << hex("da0108");
    }
    void recordsRoundTripByteForByte()
    {
        QFETCH(QString, plant);
        QFETCH(QByteArray, header);
        SimDevice sim;
        QSerialPort port;
        QVERIFY(open(sim, port, {"--devices", "2"}));
        QVERIFY(sim.command(plant));
        const QByteArray first = SimDevice::deviceId(0), second = SimDevice::deviceId(1);
        // The record read back from device 0.
        const QByteArray record = ask(port, first, hex("fff2f3") + header);
        QVERIFY(record.startsWith(hex("f2f3") + header));
        QCOMPARE(record, expectedRecord(header, sim.presetSlots(0), sim.state(0)));
        if (!plant.startsWith("slotfill"))
            QVERIFY(record.indexOf(hex("f2f3"), 2) > 0);
        // Device 1's record differs before the write, so the copy below shows.
        QVERIFY(record != ask(port, second, hex("fff2f3") + header, 2));

        // The read-back record, sent to device 1 unchanged, is a write acknowledged F1 F2 7F.
        QCOMPARE(ask(port, second, record, 3), hex("f1f27f"));
        // Device 1 now reads it back byte for byte.
        QCOMPARE(ask(port, second, hex("fff2f3") + header, 4), record);
        // Only the store the header names changed.
        const QList<SimSlot> a = sim.presetSlots(0), b = sim.presetSlots(1);
        // In slot 4 (index 3), only what the header names becomes equal: the block for 01, OUT 1's
        // set for FE 04 01 00, OUT 2's for FE 04 01 01.
        QCOMPARE(b.at(3).block == a.at(3).block, header.at(0) == char(0x01));
        QCOMPARE(b.at(3).coefficients[0] == a.at(3).coefficients[0], header == hex("fe040100"));
        QCOMPARE(b.at(3).coefficients[1] == a.at(3).coefficients[1], header == hex("fe040101"));
        // Slot 3 was not written and stays different.
        QCOMPARE(b.at(2).block == a.at(2).block, false);
        // The preset names region becomes equal only for a DA record.
        QCOMPARE(sim.state(1).mid(340, 160) == sim.state(0).mid(340, 160), header.at(0) == char(0xda));
    }

    // Each row one preset-file block; `changes` lists the block bytes it
    // sets ("offset:hex"), and "outN:hex" the coefficient read of output N
    // (count and values). Every other byte stays as it was.
    void presetBlockAppliesItsRecords_data()
    {
        QTest::addColumn<QByteArray>("block");     // after F2 00
        QTest::addColumn<QString>("changes");
        const QByteArray m = marker();
        // The four header bytes, then the band count: 7 for an input and 15 for an output.
        QByteArray inEq = m + hex("04000001") + char(7);
        QByteArray outEq = m + hex("04010001") + char(15);
        QString inEqChanges, outEqChanges;
        // Two channels: inputs are 53 bytes apart from 0, outputs 105 apart from 106.
        for (int c = 0; c < 2; ++c) {
            inEq += hex("010203") + char(0) + char(30 + c) + hex("2710");
            outEq += hex("000102") + char(0) + char(40 + c) + hex("4e20");
            inEqChanges += QString(" %1:01 %2:02 %3:03 %4:00%5 %6:2710")
                               .arg(53 * c + 9).arg(53 * c + 7).arg(53 * c + 8).arg(53 * c + 3)
                               .arg(30 + c, 2, 16, QChar('0')).arg(53 * c + 5);
            outEqChanges += QString(" %1:00 %2:01 %3:02 %4:00%5 %6:4e20")
                                .arg(106 + 105 * c + 9).arg(106 + 105 * c + 7).arg(106 + 105 * c + 8)
                                .arg(106 + 105 * c + 3).arg(40 + c, 2, 16, QChar('0')).arg(106 + 105 * c + 5);
            for (int n = 0; n < 7; ++n) {
                // Five bytes per band: type, gain, Q and two frequency bytes. For c = 1 and n = 0
                // they land at 91, 63, 70 and 77–78 (01 01).
                inEq += QByteArray(1, char(n % 3)) + char(100 + n) + char(20 + n) + char(0x01) + char(n + c);
                inEqChanges += QString(" %1:%2 %3:%4 %5:%6 %7:01%8")
                                   .arg(53 * c + 38 + n).arg(n % 3, 2, 16, QChar('0'))
                                   .arg(53 * c + 10 + n).arg(100 + n, 2, 16, QChar('0'))
                                   .arg(53 * c + 17 + n).arg(20 + n, 2, 16, QChar('0'))
                                   .arg(53 * c + 24 + 2 * n).arg(n + c, 2, 16, QChar('0'));
            }
            for (int n = 0; n < 15; ++n) {
                const int b = 106 + 105 * c;
                // Output bands keep types at +70+n, gains at +10+n, Q at +25+n and frequencies at
                // +40+2n.
                outEq += QByteArray(1, char(4)) + char(150 + n) + char(50 + n) + char(0x02) + char(n + c);
                outEqChanges += QString(" %1:04 %2:%3 %4:%5 %6:02%7")
                                    .arg(b + 70 + n).arg(b + 10 + n).arg(150 + n, 2, 16, QChar('0'))
                                    .arg(b + 25 + n).arg(50 + n, 2, 16, QChar('0'))
                                    .arg(b + 40 + 2 * n).arg(n + c, 2, 16, QChar('0'));
            }
        }
        QTest::newRow("input volumes") << m + hex("010000010123" "0234") << "0:0123 53:0234";
        QTest::newRow("output mutes") << m + hex("0201000101" "00") << "108:01 213:00";
        QTest::newRow("input EQ, 7 bands") << inEq << inEqChanges.trimmed();
        QTest::newRow("output EQ, 15 bands") << outEq << outEqChanges.trimmed();
        QTest::newRow("output compressors")
            << m + hex("05010001" "0128030405" "002d060708") << "191:2803040501 296:2d06070800";
        QTest::newRow("input gates") << m + hex("06000001" "01280564" "002d0650")
                                     << "45:28056401 98:2d065000";
        QTest::newRow("input delays") << m + hex("07000001" "01000a" "010014") << "49:0a01 102:1401";
        QTest::newRow("output delays") << m + hex("07010001" "01012c" "010005") << "196:012c01 301:000501";
        QTest::newRow("output phases") << m + hex("0801000101" "00") << "199:01 304:00";
        QTest::newRow("output FIR parameters")
            << m + hex("0c010001" "831234" "06abcdef0155" "050100" "0100144e2015")
            << "202:abcdef01123406 209:8355 307:00144e20010001 314:0515";
        QTest::newRow("routing into OUT 2") << m + hex("2100000101" "01" "0100") << "305:0100";
        QTest::newRow("input sources") << m + hex("d4000001" "0201") << "52:02 105:01";
        QTest::newRow("inputs linked") << m + hex("f9000200000001") << "318:01";
        QTest::newRow("outputs linked") << m + hex("f9010201000101") << "320:01";
        // The coefficients themselves contain the marker; OUT 1's set is emptied to count 0000.
        QTest::newRow("OUT 2 coefficients holding the marker")
            << m + hex("fe010100" "02") + m + hex("3f800000") << "out1:0000 out2:0002f0f1f2263f800000";
        // A channel range naming no channel is accepted and changes nothing.
        QTest::newRow("a range naming no channel") << m + hex("01000100") << "";
        // Records in a row are all applied: volumes, OUT 1's set, then mutes.
        QTest::newRow("records in a row")
            << m + hex("010100010321" "0001") + m + hex("fe010000" "01" "bf800000") + m + hex("0201000101" "01")
            << "106:0321 211:0001 108:01 213:01 out1:0001bf800000 out2:0000";
    }
    void presetBlockAppliesItsRecords()
    {
        QFETCH(QByteArray, block);
        QFETCH(QString, changes);
        SimDevice sim;
        QSerialPort port;
        QVERIFY(open(sim, port));
        const QByteArray id = SimDevice::deviceId();
        QByteArray expected = sim.state();
        QByteArray expectedOut[2] = {currentCoefficients(port, id, 0), currentCoefficients(port, id, 1)};
        // Entries are "offset:hex" for block bytes and "outN:hex" for the count and values of
        // output N's read-back.
        for (const QString &change : changes.split(' ', Qt::SkipEmptyParts)) {
            const QString where = change.section(':', 0, 0);
            const QByteArray bytes = QByteArray::fromHex(change.section(':', 1).toLatin1());
            if (where.startsWith("out"))
                expectedOut[where.mid(3).toInt() - 1] = expectedOut[0].left(4) + bytes;
            else
                expected.replace(where.toInt(), bytes.size(), bytes);
        }
        // OUT 2's head names channel 1 in its last byte.
        expectedOut[1][3] = char(1);
        // A block writes current settings only; the slots must stay as they were.
        const QByteArray presets = flattened(sim.presetSlots());

        // The block goes out after the F2 00 prefix.
        QCOMPARE(ask(port, id, hex("f200") + block), hex("f1f27f"));
        QCOMPARE(sim.state(), expected);
        QCOMPARE(currentCoefficients(port, id, 0), expectedOut[0]);
        QCOMPARE(currentCoefficients(port, id, 1), expectedOut[1]);
        QCOMPARE(flattened(sim.presetSlots()), presets);
    }

    // A write the device cannot read whole, or refuses, changes nothing:
    // not the block, the slots or the coefficients.
    void unreadableWritesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("request");   // after the device id
        QTest::addColumn<bool>("refuse");
        const QByteArray record = hex("f2f3");
        const QByteArray block(500, char(0x21));
        // Read-back-style records must hold exactly 500 bytes after a 01 n header, with n from 1
        // to 8.
        QTest::newRow("preset block one byte short") << record + hex("0103") + block.left(499) << false;
        QTest::newRow("preset block one byte long") << record + hex("0103") + block + char(0) << false;
        QTest::newRow("preset 0") << record + hex("0100") + block << false;
        QTest::newRow("preset 9") << record + hex("0109") + block << false;
        QTest::newRow("fewer coefficients than counted") << record + hex("fe0301010002") + QByteArray(7, 1) << false;
        QTest::newRow("more coefficients than counted") << record + hex("fe0301010001") + QByteArray(5, 1) << false;
        QTest::newRow("no count") << record + hex("fe030101") << false;
        QTest::newRow("coefficients of an input") << record + hex("fe0300000001") + QByteArray(4, 1) << false;
        // 0x1001 = 4097 values, more than a set holds.
        QTest::newRow("more than a set holds") << record + hex("fe0301001001") + QByteArray(4 * 4097, 1) << false;
        QTest::newRow("names 0 to 8") << record + hex("da0008") + QByteArray(180, 'a') << false;
        // Eight names need 160 bytes.
        QTest::newRow("names one byte short") << record + hex("da0108") + QByteArray(159, 'a') << false;
        QTest::newRow("an unknown store") << record + hex("0201") + block << false;
        QTest::newRow("nothing after the marker") << record << false;
        QTest::newRow("a good record refused") << record + hex("0103") + block << true;

        const QByteArray lm = hex("f200");
        const QByteArray m = marker();
        // A good record first: nothing of it may be applied either.
        const QByteArray good = m + hex("010000010123" "0234") + m + hex("fe010000" "01" "3f800000");
        QTest::newRow("empty block") << lm << false;
        QTest::newRow("a byte before the first marker") << lm + hex("00") + good << false;
        QTest::newRow("last record one byte short") << lm + good + m + hex("0201000101") << false;
        QTest::newRow("a record one byte long") << lm + good + m + hex("0201000101" "0000") << false;
        // Three of the marker's four bytes.
        QTest::newRow("a marker cut short") << lm + good + hex("f0f1f2") << false;
        QTest::newRow("two markers in a row") << lm + good + m + m + hex("0201000101" "00") << false;
        QTest::newRow("an unknown kind") << lm + good + m + hex("77000001" "0000") << false;
        // The range 00..02 reaches past the device's two inputs.
        QTest::newRow("a channel outside the device") << lm + good + m + hex("01000002" "000100020003") << false;
        QTest::newRow("block coefficients of an input") << lm + good + m + hex("fe000000" "01" "3f800000") << false;
        QTest::newRow("block coefficients cut short") << lm + good + m + hex("fe010100" "02" "3f800000") << false;
        QTest::newRow("routing from the outputs") << lm + good + m + hex("2101000101" "00" "0101") << false;
        QTest::newRow("a link group 2") << lm + good + m + hex("f902020200" "0201") << false;
        QTest::newRow("a good block refused") << lm + good << true;
    }
    void unreadableWritesChangeNothing()
    {
        QFETCH(QByteArray, request);
        QFETCH(bool, refuse);
        SimDevice sim;
        QSerialPort port;
        QVERIFY(open(sim, port));
        const QByteArray id = SimDevice::deviceId();
        if (refuse)
            QVERIFY(sim.command("refuse 0"));
        const QByteArray state = sim.state();
        const QByteArray presets = flattened(sim.presetSlots());
        const QByteArray out1 = currentCoefficients(port, id, 0);
        // Every such write is answered F1 F2 00.
        QCOMPARE(ask(port, id, request), hex("f1f200"));
        QCOMPARE(sim.state(), state);
        QCOMPARE(flattened(sim.presetSlots()), presets);
        QCOMPARE(currentCoefficients(port, id, 0), out1);
    }

    // A device-link group shares records as one group frame: each member
    // applies a readable block and acknowledges with its id alone.
    void groupBlocksReachEveryMember()
    {
        SimDevice sim;
        QSerialPort port;
        QVERIFY(open(sim, port, {"--devices", "3", "--group", "4"}));
        QVERIFY(sim.command("group 2 0"));
        QCOMPARE(sim.linkGroup(0), 4);
        QCOMPARE(sim.linkGroup(2), 0);
        // Device 3 does not exist, so it reports -1.
        QCOMPARE(sim.linkGroup(3), -1);
        QByteArray group(12, char(0xff));
        group[0] = 4;
        // Sets OUT 1 to 01 11 and OUT 2 to 02 22.
        const QByteArray volumes = marker() + hex("010100010111" "0222");
        const QByteArray before = sim.state(2);
        port.write(TestFrames::frame(group + hex("f200") + volumes, 12));
        const QByteArray got = readAtLeast(port, 2 * 19);
        // Device 0 acknowledges first, then device 1; each sends its id alone with sequence 12.
        QCOMPARE(got, TestFrames::reply(SimDevice::deviceId(0), 12) + TestFrames::reply(SimDevice::deviceId(1), 12));
        for (int d = 0; d < 2; ++d) {
            QCOMPARE(sim.state(d).mid(106, 2), hex("0111"));
            QCOMPARE(sim.state(d).mid(211, 2), hex("0222"));
        }
        // Device 2 is outside group 4 and is untouched.
        QCOMPARE(sim.state(2), before);

        // A refused or unreadable block is acknowledged alike and applies nothing.
        QVERIFY(sim.command("refuse 1"));
        const QByteArray second = sim.state(1);
        // Device 0 applies 03 33; device 1 refuses the block yet acknowledges it.
        port.write(TestFrames::frame(group + hex("f200") + marker() + hex("0101000103330444"), 13));
        QCOMPARE(readAtLeast(port, 2 * 19).size(), 2 * 19);
        QCOMPARE(sim.state(0).mid(106, 2), hex("0333"));
        QCOMPARE(sim.state(1), second);
        // Two volumes need four bytes but three are sent, so neither device applies anything and
        // both still acknowledge.
        port.write(TestFrames::frame(group + hex("f200") + marker() + hex("01010001055506"), 14));
        QCOMPARE(readAtLeast(port, 2 * 19).size(), 2 * 19);
        QCOMPARE(sim.state(0).mid(106, 2), hex("0333"));
    }

    // The boot loader takes the line at a start command meant for this
    // device, answers only well-formed commands, and gives the line back to
    // the device frames at "reboot".
    void bootLoaderTakesTheLineAndGivesItBack()
    {
        SimDevice sim;
        QSerialPort port;
        QVERIFY(open(sim, port));
        const QByteArray scan = TestFrames::frame(QByteArray(12, char(0xff)), 0);
        // Another device's id: the firmware goes on.
        port.write(QByteArray::fromHex("9955380010") + QByteArray(12, char(0x33)) + QByteArray::fromHex("7f017f63"));
        QTRY_VERIFY(sim.loaderEvents().contains(QStringLiteral("EXIT")));
        // The firmware still answers a bus scan with its 21-byte announcement.
        port.write(scan);
        QCOMPARE(readAtLeast(port, 21).size(), 21);
        // Empties the event log, so the final comparison covers only what follows.
        sim.clearLoader();

        port.write(QByteArray::fromHex("99553800047f017f00"));   // wrong check byte
        QCOMPARE(readAtLeast(port, 1, 300), QByteArray());
        port.write(QByteArray::fromHex("99553800047f017fff"));
        // The well-formed command gets this four-byte answer.
        QCOMPARE(readAtLeast(port, 4), QByteArray::fromHex("99557f01"));
        // While the loader holds the line, a device frame gets no answer.
        port.write(scan);   // not a loader's unit: skipped
        QCOMPARE(readAtLeast(port, 1, 300), QByteArray());
        // The skipped scan must not be logged as a device request.
        QVERIFY(sim.requests().isEmpty() || sim.requests().last().bytes != scan);
        QVERIFY(sim.command(QStringLiteral("reboot")));
        port.write(scan);
        QCOMPARE(readAtLeast(port, 21).size(), 21);
        // Loader events in order, with the rejected bytes logged in hex.
        QCOMPARE(sim.loaderEvents(), QStringList({"ENTER", QStringLiteral("BAD 99553800047f017f00"),
                                                  "START noid", "EXIT"}));
    }

    // The commands live in tables spread over the simulator's files: none
    // may go missing, and an unknown one is refused.
    void helpListsEveryControlCommand()
    {
        SimDevice sim;
        QVERIFY(sim.start());
        QVERIFY(sim.command(QStringLiteral("help")));
        QStringList listed;
        // Each "HELP " answer carries a command name as its second word.
        for (const QString &answer : sim.answers()) {
            if (answer.startsWith(QLatin1String("HELP ")))
                listed << answer.section(QLatin1Char(' '), 1, 1);
        }
        for (const char *name : {"drop", "corrupt", "silent", "split", "noise", "noiseprefix", "pace", "delay",
                                 "levels", "announce", "frame", "send", "state", "set", "group", "absent", "fir",
                                 "close", "reopen", "quit", "help", "slots", "slotfill", "slotput", "refuse", "groupof",
                                 "levelset", "levelsweep",
                                 "loader-dup", "loader-drop", "loader-badcheck", "loader-short", "loader-junk",
                                 "loader-repeat", "loader-ready", "loader-silent", "loader-close", "loader-stray", "reboot"})
            QVERIFY2(listed.contains(QLatin1String(name)), name);
        // An unknown command name returns false.
        QVERIFY(!sim.command(QStringLiteral("nosuchcommand")));
    }
};

// Runs without a GUI application; the serial port needs only the core event loop.
QTEST_GUILESS_MAIN(TestSimDevice)
#include "tst_simdevice.moc"
