/*
 * Checks the frame codec against exact bytes. AllData hands out sequence numbers 1 to 201 in a
 * cycle. packFrame and packCommand build outgoing frames: the head AD2156, a sequence byte, a
 * two-byte length that counts the payload plus the check byte, the payload, then a check byte that
 * is the payload's byte sum. cutFrame takes replies (head FD32E2) and device frames out of a
 * receive buffer, one per call, and FrameCutting's helpers drive it over whole buffers, chunks and
 * pieced reads. The tests share static AllData state and the logging filter rules, so init resets
 * the counter and two tests restore the device and rules they change.
 */
#include <QtTest>

#include "alldata.h"
#include "framecutting.h"
#include "logging.h"

namespace {

// The literals below are spaced for reading; QByteArray::fromHex skips characters that are not hex
// digits, so "AD2156 01" yields four bytes.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

} // namespace

class TstFrameCodec : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void sequenceRolls();
    void packFrame_data();
    void packFrame();
    void packFrameRefusesOversizedPayload();
    void packCommandAlwaysNumbers();

    void cutFrame_data();
    void cutFrame();
    void wrongSumIsLogged_data();
    void wrongSumIsLogged();
    void cutSameInPiecesAsWhole_data();
    void cutSameInPiecesAsWhole();
    void falseLeavesBufferAlone();
    void dumpsOnlyWhenAsked();
};

// Runs before every test function; the counter is shared static state, so each test starts with
// the next number being 1.
void TstFrameCodec::init()
{
    AllData::sequence = 0;
}

void TstFrameCodec::sequenceRolls()
{
    QCOMPARE(AllData::nextSequence(), 1);
    for (int n = 2; n <= 200; ++n)
        AllData::nextSequence();
    // After the first draw the loop takes 2 through 200, so the next draws are 201 and then the
    // wrap back to 1.
    QCOMPARE(AllData::nextSequence(), 201);
    QCOMPARE(AllData::nextSequence(), 1);
    QCOMPARE(AllData::nextSequence(), 2);

    // A counter that got past 200 (never by numbering) restarts at 1.
    AllData::sequence = 250;
    QCOMPARE(AllData::nextSequence(), 1);

    // Two threads numbering at once never get the same number twice in a row
    // of 201 and never produce 0.
    AllData::sequence = 0;
    QVector<int> a, b;
    auto take = [](QVector<int> &out) {
        for (int k = 0; k < 10000; ++k)
            out.append(AllData::nextSequence());
    };
    std::thread ta(take, std::ref(a));
    std::thread tb(take, std::ref(b));
    ta.join();
    tb.join();
    // Indexed by the number itself, so slot 0 stays unused. 201 × 99 = 19899 leaves 101 more
    // draws, so under a strict cycle from 1 values 1 to 101 appear 100 times and the rest 99; a
    // lost or doubled step breaks this.
    QVector<int> counts(202, 0);
    for (int s : a + b) {
        QVERIFY(s >= 1 && s <= 201);
        ++counts[s];
    }
    // 20000 numbers over 201 values: each appears 99 or 100 times.
    for (int s = 1; s <= 201; ++s)
        QVERIFY2(counts[s] == 99 || counts[s] == 100, qPrintable(QString::number(s)));
}

void TstFrameCodec::packFrame_data()
{
    QTest::addColumn<int>("startSequence");
    QTest::addColumn<bool>("needAck");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("sequenceAfter");

    // Length is payload plus one check byte; the check is the payload sum mod 256, so FFFF sums to
    // 0x1FE, giving length 0003 and check FE. Without ack the sequence byte is 00 and the counter
    // does not move.
    QTest::newRow("empty payload, numbered") << 0 << true << QByteArray() << hex("AD2156 01 0001 00") << 1;
    QTest::newRow("no ack keeps counter") << 5 << false << hex("0102") << hex("AD2156 00 0003 0102 03") << 5;
    QTest::newRow("check byte wraps") << 0 << true << hex("FFFF") << hex("AD2156 01 0003 FFFF FE") << 1;
    // Start 201: the next number wraps to 1. Start 200 gives 201, written as C9.
    QTest::newRow("201 then 1") << 201 << true << hex("10") << hex("AD2156 01 0002 10 10") << 1;
    QTest::newRow("200 then 201") << 200 << true << hex("10") << hex("AD2156 C9 0002 10 10") << 201;
}

void TstFrameCodec::packFrame()
{
    QFETCH(int, startSequence);
    QFETCH(bool, needAck);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, frame);
    QFETCH(int, sequenceAfter);

    // Sets the counter so the frame's sequence byte is the number after it.
    AllData::sequence = quint8(startSequence);
    SendPack pack;
    pack.needAck = needAck;
    SendType target;
    target.address = QStringLiteral("COM1");
    pack.targets = {target};
    QVERIFY(AllData::packFrame(pack, payload));
    QCOMPARE(pack.frame.toHex(' '), frame.toHex(' '));
    // The expected reply check is the reply head FD32E2 followed by the frame's own sequence byte,
    // which is 00 for frames that need no ack.
    QCOMPARE(pack.check, hex("FD32E2") + frame.mid(3, 1));
    QCOMPARE(int(AllData::sequence), sequenceAfter);
    // Nothing else of the pack is touched.
    QCOMPARE(pack.needAck, needAck);
    QCOMPARE(pack.targets.size(), 1);
}

void TstFrameCodec::packFrameRefusesOversizedPayload()
{
    SendPack pack;
    pack.needAck = true;
    // 65534 payload bytes plus the check byte make 65535, the largest two-byte length; the frame
    // adds 3 head, 1 sequence, 2 length and 1 check byte.
    QVERIFY(AllData::packFrame(pack, QByteArray(65534, '\x01')));
    QCOMPARE(pack.frame.size(), 65534 + 7);
    QCOMPARE(pack.frame.mid(4, 2), hex("FFFF"));
    QCOMPARE(int(AllData::sequence), 1);

    // 65535 bytes would wrap the length to 0: no frame, no number taken.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("does not fit"));
    // QTest::ignoreMessage also fails the test if the warning is not emitted. The refused call
    // must also clear the frame and check left by the first call.
    QVERIFY(!AllData::packFrame(pack, QByteArray(65535, '\x01')));
    QVERIFY(pack.frame.isEmpty());
    QVERIFY(pack.check.isEmpty());
    QCOMPARE(int(AllData::sequence), 1);
}

void TstFrameCodec::packCommandAlwaysNumbers()
{
    // The id is written under AllData::Lock in its own block, so the lock is released before
    // packCommand runs.
    AllData::groupSend = false;
    {
        AllData::Lock lock;
        AllData::connectedDevice.devId = hex("0102030405060708090A0B0C");
    }
    MessageCtl msg;
    SendPack pack;
    pack.needAck = false;
    QVERIFY(AllData::packCommand(pack, 68, msg, -1));  // factory reset: F4 FA
    // Length 000F counts 12 id bytes, 2 command bytes and the check byte. The check is 0x4E (sum
    // of 01..0C) plus 0xEE (F4 + FA mod 256), and char() keeps the low byte 0x3C. The sequence
    // byte is 01 even though needAck is false.
    QCOMPARE(pack.frame, hex("AD2156 01 000F 0102030405060708090A0B0C F4FA") + char(0x4E + 0xEE));
    QCOMPARE(pack.check, hex("FD32E201"));
    QCOMPARE(pack.needAck, false);
    QVERIFY(pack.targets.isEmpty());
    // A second command takes the next number, 2.
    QVERIFY(AllData::packCommand(pack, 68, msg, -1));
    QCOMPARE(pack.check, hex("FD32E202"));

    // A message the encoder refuses (band 40 of a 31-band table) gives no
    // frame and takes no number.
    msg.refer = 40;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not encoded"));
    QVERIFY(!AllData::packCommand(pack, 26, msg, 26));
    QVERIFY(pack.frame.isEmpty());
    QVERIFY(pack.check.isEmpty());
    QCOMPARE(int(AllData::sequence), 2);
    {
        AllData::Lock lock;
        // Clears the device so later tests start without the id set here.
        AllData::connectedDevice = SendType();
    }
}

// One row per edge case of the cutter: the whole input is cut call by call
// until it returns false; each call's outputs are one line of `cuts`.
void TstFrameCodec::cutFrame_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("cuts");  // "check|payload|reply" in hex
    QTest::addColumn<QByteArray>("rest");

    // A zero length carries neither payload nor check, so six bytes make a whole reply.
    QTest::newRow("reply without data")
        << hex("FD32E2070000") << QStringList{"fd32e207||"} << QByteArray();
    // AA + BB = 0x165 gives check 65; the second reply's single byte CC is its own check. Both
    // come out in buffer order.
    QTest::newRow("two replies")
        << hex("FD32E2010003AABB65" "FD32E2020002CCCC")
        << QStringList{"fd32e201|aabb|", "fd32e202|cc|"} << QByteArray();
    // A wrong check still consumes the reply: the call returns true with all outputs empty.
    QTest::newRow("reply with wrong check byte")
        << hex("FD32E2010003AABB66") << QStringList{"||"} << QByteArray();
    // The first head declares 16 bytes, but a later reply head follows, so that call drops only
    // the first three head bytes and 050010AA stays as stray bytes. With no later head, as in the
    // next row, the buffer waits unchanged.
    QTest::newRow("half reply, then a whole one")
        << hex("FD32E2050010AA" "FD32E2060002 1111")
        << QStringList{"||", "fd32e206|11|"} << hex("050010AA");
    QTest::newRow("half reply waits")
        << hex("FD32E2050010AABB") << QStringList{} << hex("FD32E2050010AABB");
    QTest::newRow("short reply head waits")
        << hex("FD32E20500") << QStringList{} << hex("FD32E20500");
    // The payload is the 12-byte id plus F5, so the length is 000E; the check is 0x4E + 0xF5 =
    // 0x143, kept as 43. Sequence 00 asks for no ack.
    QTest::newRow("device frame without sequence: no ack")
        << hex("AD2156 00 000E 0102030405060708090A0B0C F5 43")
        << QStringList{"|0102030405060708090a0b0cf5|"} << QByteArray();
    // The ack is FD32E2, the frame's sequence, a length of id bytes plus two (000E), the id and
    // two zero bytes.
    QTest::newRow("device frame with sequence 9: ack")
        << hex("AD2156 09 000E 0102030405060708090A0B0C F5 43")
        << QStringList{"|0102030405060708090a0b0cf5|fd32e209000e0102030405060708090a0b0c0000"} << QByteArray();
    QTest::newRow("stray bytes stay in front")
        << hex("112233 AD2156 00 0003 0102 03")
        << QStringList{"|0102|"} << hex("112233");
    // Replies are searched before device frames, so the later reply comes out first.
    QTest::newRow("reply behind device frame is cut first")
        << hex("AD2156 00 0003 0102 03" "FD32E2040002 0505")
        << QStringList{"fd32e204|05|", "|0102|"} << QByteArray();
    QTest::newRow("device frame with wrong sum dropped")
        << hex("AD2156 05 0003 0102 04") << QStringList{"||"} << QByteArray();
    // A zero length drops the six head bytes and leaves what follows.
    QTest::newRow("device frame without length")
        << hex("AD2156 05 0000 77") << QStringList{"||"} << hex("77");
    QTest::newRow("half device frame, then a whole one")
        << hex("AD2156 01 0020 01" "AD2156 00 0002 44 44")
        << QStringList{"||", "|44|"} << hex("010020 01");
    QTest::newRow("half device frame waits")
        << hex("AD2156 01 0020 0102") << QStringList{} << hex("AD2156 01 0020 0102");
    // The reply search wins even inside a pending device frame, which then stays whole.
    QTest::newRow("reply inside a half device frame is cut")
        << hex("AD2156 01 0020 01" "FD32E2060002 1111") << QStringList{"fd32e206|11|"} << hex("AD2156 01 0020 01");
    // The reverse does not hold: a device frame inside a pending reply is not cut and nothing
    // changes.
    QTest::newRow("half reply holds back a device frame inside it")
        << hex("FD32E2050010AA" "AD2156 00 0002 44 44") << QStringList{} << hex("FD32E2050010AA" "AD2156 00 0002 44 44");
    // The ack takes up to 12 id bytes after the length field; here only AB AB (payload and check)
    // remain, so its length is 0004.
    QTest::newRow("ack id cut short at buffer end")
        << hex("AD2156 03 0002 AB AB") << QStringList{"|ab|fd32e2030004abab0000"} << QByteArray();
    QTest::newRow("no head at all")
        << hex("0102030405060708") << QStringList{} << hex("0102030405060708");
    QTest::newRow("empty buffer") << QByteArray() << QStringList{} << QByteArray();
}

void TstFrameCodec::cutFrame()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, cuts);
    QFETCH(QByteArray, rest);

    QByteArray buffer = input;
    // cutAll calls the cutter until it returns false and leaves the unconsumed bytes in buffer.
    const QList<FrameCutting::Cut> got = FrameCutting::cutAll(buffer);
    QStringList lines;
    for (const FrameCutting::Cut &cut : got)
        lines << cut.toString();
    QCOMPARE(lines, cuts);
    // Compared as spaced hex so that a mismatch prints readable bytes.
    QCOMPARE(buffer.toHex(' '), rest.toHex(' '));
}

// A frame lost to a wrong sum is not a frame dump: it is logged by default.
void TstFrameCodec::wrongSumIsLogged_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("line");
    QTest::newRow("reply") << hex("FD32E2010003AABB66") << "reply with sequence 1 and 2 payload bytes";
    QTest::newRow("device frame") << hex("AD2156 05 0003 0102 04") << "device frame with sequence 5 and 2 payload bytes";
}

void TstFrameCodec::wrongSumIsLogged()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, line);
    QVERIFY(lcData().isInfoEnabled());
    // The count in the message is the length field minus the check byte: 0003 gives 2.
    QTest::ignoreMessage(QtInfoMsg, qPrintable(line + " has a wrong sum; dropped"));
    QByteArray buffer = input;
    QCOMPARE(FrameCutting::cutAll(buffer).size(), 1);
    QVERIFY(buffer.isEmpty());
}

// A realistic stream (level reports, replies, acknowledged device frames,
// stray bytes between them) cuts the same whether it arrives whole, in
// chunks or byte by byte.
void TstFrameCodec::cutSameInPiecesAsWhole_data()
{
    QTest::addColumn<QByteArray>("stream");

    const QByteArray id = hex("0102030405060708090A0B0C");
    // Builds a valid frame with packFrame, then overwrites the sequence byte; the check sums only
    // the payload, so it stays right.
    auto device = [&](quint8 seq, const QByteArray &data) {
        const QByteArray payload = id + data;
        SendPack pack;
        AllData::packFrame(pack, payload);
        pack.frame[3] = char(seq);
        return pack.frame;
    };
    // A reply shares the device frame's layout after the head, so swapping the three head bytes
    // yields a valid reply.
    auto reply = [&](quint8 seq, const QByteArray &data) {
        QByteArray frame = device(seq, data);
        frame.replace(0, 3, hex("FD32E2"));
        return frame;
    };
    QTest::newRow("level reports") << device(0, hex("F5 40404040 1010")) + device(0, hex("F5 41414141 0000"))
                                          + device(7, hex("F5 00000000 0000"));
    QTest::newRow("replies and reports mixed")
        << reply(1, hex("F1 F2 7F")) + device(0, hex("F5 01020304 0506")) + reply(2, QByteArray())
               + hex("FD32E2030000") + device(9, hex("FB 01 41424300000000000000")) + reply(4, hex("F2 00"));
    QTest::newRow("stray bytes between")
        << hex("0011") + device(0, hex("F5 01020304 0506")) + hex("22") + reply(5, hex("F1 F0 017F")) + hex("3344");
    QTest::newRow("long read-all reply") << reply(6, hex("F2 00") + QByteArray(500, '\x11')) + device(0, hex("F5 11"));
    // Longer than the pieces the manager cuts a read in.
    QByteArray many;
    // k numbers the replies and the acked frames; the loop stops once the stream passes five
    // pieces.
    for (quint8 k = 1; many.size() < 5 * FrameFeed::PieceSize; ++k)
        many += device(0, hex("F5 01020304 0506")) + reply(k, hex("F1 F2 7F")) + hex("55") + device(k, hex("F5 11"));
    QTest::newRow("reports and replies over several pieces") << many;
    QTest::newRow("reply of several pieces between reports")
        << device(0, hex("F5 01020304 0506")) + reply(8, hex("F2 00") + QByteArray(3 * FrameFeed::PieceSize, '\x22'))
               + device(3, hex("F5 11")) + reply(9, QByteArray());
}

void TstFrameCodec::cutSameInPiecesAsWhole()
{
    QFETCH(QByteArray, stream);

    QByteArray whole = stream;
    // The whole-buffer cut is the reference. sorted compares replies and device frames each on
    // their own, since replies are cut ahead of device frames.
    const FrameCutting::Sorted expected = FrameCutting::sorted(FrameCutting::cutAll(whole));
    // Guards against a stream that cuts to nothing, which would make every comparison pass
    // trivially.
    QVERIFY(!expected.replies.isEmpty() || !expected.frames.isEmpty());
    for (int chunk : {1, 2, 7, 64}) {
        QByteArray rest;
        const FrameCutting::Sorted got = FrameCutting::sorted(FrameCutting::cutInChunks(stream, chunk, rest));
        QCOMPARE(got.replies, expected.replies);
        QCOMPARE(got.frames, expected.frames);
        // The leftover bytes must match the whole-buffer leftover too.
        QCOMPARE(rest, whole);
    }
    // As the manager cuts its reads: in pieces, whatever the read's size.
    for (int read : {1, 7, FrameFeed::PieceSize + 1, int(stream.size())}) {
        QByteArray rest;
        // Read sizes cover one byte, seven, one more than a piece and the whole stream.
        const FrameCutting::Sorted got = FrameCutting::sorted(FrameCutting::cutReadsInPieces(stream, read, rest));
        QCOMPARE(got.replies, expected.replies);
        QCOMPARE(got.frames, expected.frames);
        QCOMPARE(rest, whole);
    }
}

void TstFrameCodec::falseLeavesBufferAlone()
{
    // Inputs: a bare reply head, a device head short of its length field, a reply declaring 9
    // bytes with one present, and bytes with no head.
    for (const QByteArray &input : {hex("FD32E2"), hex("AD2156 01 00"), hex("FD32E2 01 0009 00"), hex("9988")}) {
        QByteArray buffer = input;
        QByteArray check, payload, reply;
        QVERIFY(!AllData::cutFrame(buffer, check, payload, reply));
        QCOMPARE(buffer, input);
        QVERIFY(check.isEmpty() && payload.isEmpty() && reply.isEmpty());
    }
}

void TstFrameCodec::dumpsOnlyWhenAsked()
{
    QByteArray buffer = hex("FD32E2070000");
    QByteArray check, payload, reply;
    // Frame dumps are off by default, so this cut logs nothing.
    QVERIFY(!lcFrames().isDebugEnabled());
    QVERIFY(AllData::cutFrame(buffer, check, payload, reply));

    // Turns on debug for the frames category; the rules are cleared afterwards so later tests log
    // as before.
    QLoggingCategory::setFilterRules(QStringLiteral("velorane.frames.debug=true"));
    buffer = hex("FD32E2080000");
    // Cleared so that the final compare proves this call set it.
    check.clear();
    // The dump names the byte count, the bytes, the return value and the check.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("cut 6 bytes: fd 32 e2 08 00 00 -> true check fd 32 e2 08"));
    QVERIFY(AllData::cutFrame(buffer, check, payload, reply));
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(check, hex("FD32E208"));
}

QTEST_GUILESS_MAIN(TstFrameCodec)
#include "tst_framecodec.moc"
