/*
 * Tests ButtonView, the panel of link, route and language buttons, against the shared device
 * record AllData::deviceTable[0]. init resets that record with both link flags set and builds a
 * fresh panel, so each test starts from a known state, and the construction test can see the flags
 * cleared. Tests click buttons found by object name and check the record fields written, the
 * button style sheets by colour, and the sigDataChange messages (a name string plus a MessageCtl)
 * the panel emits. Further tests cover language switching, translated texts, archive import ticks,
 * the end of a panel import and the upgrade worker's thread.
 */
#include <QtTest>

#include <QPushButton>
#include <QTimer>
#include <QTranslator>

#include <atomic>
#include <thread>

#include "alldata.h"
#include "archiveimport.h"
#include "docprogressbar.h"
#include "buttonview.h"
#include "password.h"
#include "testsupport.h"
#include "upgrade.h"
#include "updatethread.h"

namespace {
// Colours are matched as substrings of a button's style sheet: link-on, the lighter shade after a
// refresh, and route-on.
const char *const linkOnColour = "rgb(0, 90, 200)";
const char *const repaintColour = "rgb(0, 110, 230)";
const char *const routeOnColour = "rgb(0, 153, 255)";

DeviceRecord &record()
{
    // Every test works on device 0, which init makes current.
    return AllData::deviceTable[0];
}

MessageCtl message(const QSignalSpy &spy, int i)
{
    // Argument 1 of sigDataChange carries the MessageCtl. Argument 0 is the message name, checked
    // as a string in routeSwitch.
    return spy.at(i).at(1).value<MessageCtl>();
}
} // namespace

class TestButtonView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void constructionClearsLinksAndShowsFormTexts();
    void routeSwitch_data();
    void routeSwitch();
    void linkOutputsCopiesRecordAndRefreshShowsIt();
    void linkInputsKeepsExactlyOnePair();
    void unlinkCopiesNothing();
    void linkClicksWhileTheDeviceIsDecoded();
    void languageButtons_data();
    void languageButtons();
    void textsFollowTheTranslator();
    void archiveImportStopsAtTheTableEnd();
    void panelImportEndsAtFirstEmptyRecord();
    void upgradeWorkerRunsInItsOwnThread();

private:
    TempWorkDir *work = nullptr;
    ButtonView *panel = nullptr;
};

void TestButtonView::init()
{
    work = new TempWorkDir;
    AllData::currentDevice = 0;
    AllData::language = 1;
    // The record is reset first, then both link flags are set to 1, so the ButtonView constructor
    // is seen clearing them.
    record() = DeviceRecord();
    record().inputsLinked = 1;
    record().outputsLinked = 1;
    // The panel is built after the record is prepared, so its constructor reads these values.
    panel = new ButtonView;
}

void TestButtonView::cleanup()
{
    // The panel goes before the work directory it may have written into.
    delete panel;
    panel = nullptr;
    delete work;
    work = nullptr;
}

void TestButtonView::constructionClearsLinksAndShowsFormTexts()
{
    QCOMPARE(int(record().inputsLinked), 0);
    QCOMPARE(int(record().outputsLinked), 0);
    QCOMPARE(panel->findChild<QPushButton *>("labelLINK")->text(), QStringLiteral("Language"));
    QCOMPARE(panel->findChild<QPushButton *>("inABBTN")->text(), QStringLiteral("PushButton"));
    QCOMPARE(panel->findChild<QPushButton *>("languageC")->text(), QStringLiteral("English"));
    QCOMPARE(panel->findChild<QPushButton *>("languageE")->text(), QStringLiteral("中文"));
    // Chinese is shown: its button has the link-on style.
    QVERIFY(panel->findChild<QPushButton *>("languageE")->styleSheet().contains(linkOnColour));
    // The password dialog starts unlocked, has no parent and is window-modal.
    QVERIFY(!panel->password()->isLocked());
    QVERIFY(panel->password()->parent() == nullptr);
    QCOMPARE(panel->password()->windowModality(), Qt::WindowModal);
    // linkButton maps index 4 to the input link button and index 0 to the output link button.
    QCOMPARE(panel->linkButton(4), panel->findChild<QPushButton *>("inABBTN"));
    QCOMPARE(panel->linkButton(0), panel->findChild<QPushButton *>("out12BTN"));
}

void TestButtonView::routeSwitch_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("output");
    QTest::addColumn<bool>("fromInB");
    QTest::addColumn<int>("start");
    // output is the channel index in the record (2 or 3), and fromInB selects routeB over routeA.
    QTest::newRow("IN A to OUT 1") << "pushButton_1" << 2 << false << 0;
    QTest::newRow("IN B to OUT 1") << "pushButton_2" << 2 << true << 0;
    QTest::newRow("IN A to OUT 2") << "pushButton_3" << 3 << false << 0;
    // A start value of 2 is not drawn as on, and the first click still leaves the field at 1.
    QTest::newRow("IN B to OUT 2, field 2 shows off") << "pushButton_4" << 3 << true << 2;
}

void TestButtonView::routeSwitch()
{
    QFETCH(QString, button);
    QFETCH(int, output);
    QFETCH(bool, fromInB);
    QFETCH(int, start);

    ChannelRecord &out = record().channels[output];
    // A reference to the field lets the test read exactly what each click writes into the record.
    quint8 &field = fromInB ? out.routeB : out.routeA;
    field = quint8(start);
    // The panel is redrawn from the record so the button's style reflects the start value before
    // any click.
    panel->initDrawData();
    QPushButton *sw = panel->findChild<QPushButton *>(button);
    QVERIFY(!sw->styleSheet().contains(routeOnColour));

    QSignalSpy sent(panel, &ButtonView::sigDataChange);
    sw->click();
    QCOMPARE(int(field), 1);
    QVERIFY(sw->styleSheet().contains(routeOnColour));
    // A second click turns the route off again; each click sends one message.
    sw->click();
    QCOMPARE(int(field), 0);
    QCOMPARE(sent.count(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(sent.at(i).at(0).toString(), QStringLiteral("SEND_UI_BUTTON"));
        const MessageCtl msg = message(sent, i);
        QCOMPARE(int(msg.CTL), 7);
        // refer carries the new field value (1, then 0), chType the input (0 for A, 1 for B) and
        // chType_2 the output channel.
        QCOMPARE(msg.refer, i == 0 ? 1 : 0);
        QCOMPARE(typeNumToChannel(msg.chType), fromInB ? 1 : 0);
        QCOMPARE(typeNumToChannel(msg.chType_2), output);
    }
}

void TestButtonView::linkOutputsCopiesRecordAndRefreshShowsIt()
{
    record().channels[2].routeA = 1;
    record().channels[2].volume = 650;
    record().channels[3].routeB = 1;
    // Connecting the link signal to initDrawData makes the click refresh the view, so routeShown
    // below reflects the copied record.
    connect(panel, &ButtonView::updataLink_OUT, panel, &ButtonView::initDrawData);
    QSignalSpy linked(panel, &ButtonView::updataLink_OUT);
    QSignalSpy sent(panel, &ButtonView::sigDataChange);

    // Linking outputs copies channel 2 onto channel 3: volume 650 and routeA 1 arrive, and routeB
    // on channel 3 drops from 1 to 0 because channel 2's routeB is 0. Both channels get linkGroup
    // 2.
    panel->findChild<QPushButton *>("out12BTN")->click();
    QCOMPARE(linked.count(), 1);
    QCOMPARE(int(record().outputsLinked), 1);
    QVERIFY(AllData::outputLinkFlag);
    QCOMPARE(int(record().channels[3].volume), 650);
    QCOMPARE(int(record().channels[3].routeA), 1);
    QCOMPARE(int(record().channels[3].routeB), 0);
    QCOMPARE(int(record().channels[2].linkGroup), 2);
    QCOMPARE(int(record().channels[3].linkGroup), 2);
    QVERIFY(panel->routeShown(2));
    QVERIFY(!panel->routeShown(3));
    QCOMPARE(panel->routeShown(0), panel->routeShown(2));
    // One message, CTL 66 with refer 1, reports the output link.
    QCOMPARE(sent.count(), 1);
    QCOMPARE(int(message(sent, 0).CTL), 66);
    QCOMPARE(message(sent, 0).refer, 1);
    QVERIFY(panel->findChild<QPushButton *>("out12BTN")->styleSheet().contains(linkOnColour));
}

void TestButtonView::linkInputsKeepsExactlyOnePair()
{
    record().channels[0].bandGain[3] = 200;
    panel->findChild<QPushButton *>("inABBTN")->click();
    QCOMPARE(int(record().channels[1].bandGain[3]), 200);
    QVERIFY(panel->findChild<QPushButton *>("inABBTN")->styleSheet().contains(linkOnColour));
    // Repeated refreshes must not add entries: channelLinks[0] still holds one input pair
    // afterwards.
    for (int i = 0; i < 3; ++i)
        panel->initDrawData();
    const QList<StrDevCH> pair = record().channelLinks[0];
    QCOMPARE(pair.size(), 2);
    QCOMPARE(typeNumToChannel(pair.at(0).ch), 0);
    QCOMPARE(typeNumToChannel(pair.at(1).ch), 1);
    // After a refresh the input button is a lighter blue than right after a click.
    QVERIFY(panel->findChild<QPushButton *>("inABBTN")->styleSheet().contains(repaintColour));
    QVERIFY(AllData::inputLinkFlag);
}

void TestButtonView::unlinkCopiesNothing()
{
    // The first click links the inputs. Volume 300 is set only afterwards, so a copy on the next
    // click (the unlink) would show 300 on channel 1.
    panel->findChild<QPushButton *>("inABBTN")->click();
    record().channels[0].volume = 300;
    QSignalSpy linkedIn(panel, &ButtonView::updataLink_IN);
    QSignalSpy linkedOut(panel, &ButtonView::updataLink_OUT);
    QSignalSpy sent(panel, &ButtonView::sigDataChange);
    panel->findChild<QPushButton *>("inABBTN")->click();
    QCOMPARE(int(record().inputsLinked), 0);
    QVERIFY(record().channelLinks[0].isEmpty());
    QCOMPARE(int(record().channels[1].volume), 0);
    QCOMPARE(int(record().channels[0].linkGroup), 0);
    // Unlinking emits neither link signal and sends only the CTL 66 message with refer 0.
    QCOMPARE(linkedIn.count() + linkedOut.count(), 0);
    QCOMPARE(sent.count(), 1);
    QCOMPARE(int(message(sent, 0).CTL), 66);
    QCOMPARE(message(sent, 0).refer, 0);
    QVERIFY(!AllData::inputLinkFlag);
}

// Another thread decodes read-alls of the device into its record meanwhile,
// as the protocol thread does (under the lock). Under ThreadSanitizer a click
// that wrote the record outside the lock shows as a race.
void TestButtonView::linkClicksWhileTheDeviceIsDecoded()
{
    QByteArray block(500, '\0');
    block[318] = 1;   // inputs linked
    std::atomic<bool> stop{false};
    // The block is captured by value, and each pass decodes a fresh copy, so the decoder never
    // sees a buffer changed by an earlier pass.
    std::thread decoder([&stop, block] {
        while (!stop) {
            QByteArray copy = block;
            AllData::decodeDeviceData(copy, 0);
        }
    });
    QSignalSpy sent(panel, &ButtonView::sigDataChange);
    const int clicks = 200;
    // Clicks alternate between the input and output link buttons while the decoder runs.
    for (int i = 0; i < clicks; ++i)
        panel->findChild<QPushButton *>(i % 2 ? "out12BTN" : "inABBTN")->click();
    stop = true;
    decoder.join();
    // Every click sends exactly one message, none lost to the concurrent decoding.
    QCOMPARE(sent.count(), clicks);
    for (int i = 0; i < clicks; ++i) {
        QCOMPARE(int(message(sent, i).CTL), 66);
        // The expected refer is 0 for each input click and 1 for each output click, which matches
        // a record that the decoder keeps setting to inputs linked.
        QCOMPARE(message(sent, i).refer, i % 2);
    }
}

void TestButtonView::languageButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("changes");
    QTest::newRow("English from Chinese") << "languageC" << 1 << 0 << true;
    QTest::newRow("Chinese from English") << "languageE" << 0 << 1 << true;
    QTest::newRow("English again") << "languageC" << 0 << 0 << false;
    QTest::newRow("Chinese again") << "languageE" << 1 << 1 << false;
}

void TestButtonView::languageButtons()
{
    QFETCH(QString, button);
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(bool, changes);

    // Language is set and the panel redrawn, so the pressed button's style matches the starting
    // language before the click.
    AllData::language = before;
    panel->initDrawData();
    QPushButton *pressed = panel->findChild<QPushButton *>(button);
    const QString styleBefore = pressed->styleSheet();
    int flagAtSignal = -1;
    // The lambda records the language at the moment the signal fires, which shows the new value is
    // stored before languageChange is emitted.
    connect(panel, &ButtonView::languageChange, this, [&] { flagAtSignal = AllData::language; });
    QSignalSpy changed(panel, &ButtonView::languageChange);
    QSignalSpy sent(panel, &ButtonView::sigDataChange);
    pressed->click();
    QCOMPARE(int(AllData::language), after);
    QCOMPARE(changed.count(), changes ? 1 : 0);
    // A language switch sends nothing to the device.
    QCOMPARE(sent.count(), 0);
    if (changes)
        QCOMPARE(flagAtSignal, after);
    QVERIFY(pressed->styleSheet().contains(linkOnColour));
    // Pressing the language already shown leaves its style exactly as it was.
    if (!changes)
        QCOMPARE(pressed->styleSheet(), styleBefore);
}

void TestButtonView::textsFollowTheTranslator()
{
    QTranslator translator;
    // The translation file is loaded from the application's resources.
    QVERIFY(translator.load(QStringLiteral(":/translations/ch.qm")));
    // The translator is installed before translateUI so the panel's texts are looked up through
    // it.
    QCoreApplication::installTranslator(&translator);
    panel->translateUI();
    QCOMPARE(panel->findChild<QPushButton *>("labelLINK")->text(), QStringLiteral("联调"));
    QCOMPARE(panel->findChild<QPushButton *>("labelLANGUAGE")->text(), QStringLiteral("语言"));
    QCOMPARE(panel->findChild<QPushButton *>("inABBTN")->text(), QStringLiteral("输入    A&&B"));
    QCOMPARE(panel->findChild<QPushButton *>("out12BTN")->text(), QStringLiteral("输出   1&&2"));
    QCOMPARE(panel->findChild<QPushButton *>("label")->text(), QStringLiteral("路由"));
    // Form texts stay as the form has them.
    QCOMPARE(panel->findChild<QPushButton *>("languageC")->text(), QStringLiteral("English"));
    // Loading the English file into the same installed translator changes the texts after the next
    // translateUI.
    QVERIFY(translator.load(QStringLiteral(":/translations/en.qm")));
    panel->translateUI();
    QCOMPARE(panel->findChild<QPushButton *>("inABBTN")->text(), QStringLiteral("IN    A&&B"));
    // Removing the translator keeps other tests on the untranslated form texts.
    QCoreApplication::removeTranslator(&translator);
}

void TestButtonView::archiveImportStopsAtTheTableEnd()
{
    // A package of 120 records, more than the 100-entry table holds.
    QByteArray package;
    // Each record is a marker followed by 01 02 and its index byte, so entry i ends with byte i.
    for (int i = 0; i < 120; ++i)
        package += QByteArray::fromHex("f2f30102") + char(i);
    {
        AllData::Lock lock;
        // The first record is taken out of package under the lock, leaving 119 for the ticks to
        // consume.
        AllData::archiveRecords[0] = AllData::takeArchiveRecord(package);
    }
    QTimer timer;
    // The long interval means the timer never fires here. Its active state only marks a running
    // import, which archiveImportTick stops.
    timer.start(100000);
    DocProgressbar progress;
    progress.show();
    QList<QPair<int, int>> sent;
    int index = 0;
    // Up to 102 ticks run, and the loop ends early once a tick stops the timer.
    for (int tick = 0; tick < 102 && timer.isActive(); ++tick)
        archiveImportTick(package, index, &timer, &progress, [&](int ctl, int refer) { sent << qMakePair(ctl, refer); });
    // 100 sends of CTL 105 with refer 0..99 fill the table. One CTL 54 with refer 1 follows, and
    // the remaining 20 records are never sent.
    QCOMPARE(sent.size(), 101);
    for (int i = 0; i < 100; ++i)
        QCOMPARE(sent.at(i), qMakePair(105, i));
    QCOMPARE(sent.at(100), qMakePair(54, 1));
    QVERIFY(!timer.isActive());
    QVERIFY(!progress.isVisible());
    QCOMPARE(index, 100);
    AllData::Lock lock;
    // Entry 99 holds the record whose last byte is 99, so the table was filled in order up to its
    // end.
    QCOMPARE(AllData::archiveRecords[99].right(1), QByteArray(1, char(99)));
    // The shared table is cleared so later tests start with no archive records.
    for (QByteArray &entry : AllData::archiveRecords)
        entry.clear();
}

void TestButtonView::panelImportEndsAtFirstEmptyRecord()
{
    {
        AllData::Lock lock;
        // An empty first record means the panel's import has nothing to send.
        AllData::archiveRecords[0].clear();
    }
    QSignalSpy sent(panel, &ButtonView::sigDataChange);
    // The single message sent is the CTL 54, refer 1 message that closes an import.
    panel->updateProgressAndSendSignals();
    QCOMPARE(sent.count(), 1);
    QCOMPARE(int(message(sent, 0).CTL), 54);
    QCOMPARE(message(sent, 0).refer, 1);
}

void TestButtonView::upgradeWorkerRunsInItsOwnThread()
{
    UpdateThread *worker = panel->upgrade()->worker();
    // The worker is moved to its own running thread, and the upgrade dialog starts hidden.
    QVERIFY(worker->workerThread()->isRunning());
    QCOMPARE(worker->thread(), worker->workerThread());
    QVERIFY(worker->workerThread() != QThread::currentThread());
    QVERIFY(!panel->upgrade()->isVisible());
    // shutdown returns only after the worker thread has finished, as the check right after it
    // requires.
    worker->shutdown();
    QVERIFY(worker->workerThread()->isFinished());
}

QTEST_MAIN(TestButtonView)
#include "tst_buttonview.moc"
