// The toolbar page: its key lock, connection guards, relays and texts, and
// the preset files on the PC (Save To PC, Recall From PC) with the seams
// answering the file dialogs and message boxes.

#include <QtTest>

#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTranslator>

#include <csignal>
#include <sys/resource.h>

#include "alldata.h"
#include "filedialog.h"
#include "function.h"
#include "imagecompare.h"
#include "imagefixture.h"
#include "load_save.h"
#include "msgbox.h"
#include "password.h"
#include "presetfile.h"
#include "testsupport.h"
#include "upgrade.h"

namespace {

// Every test works on the device in this slot of AllData::deviceTable.
constexpr int kCurrent = 1;  // the device the toolbar works on
constexpr int kOther = 2;    // where test files come from

// Object names of the six toolbar buttons, in the order the text tests compare; only
// pushButton_Lock stays enabled under the key lock.
const char *const kButtons[] = {"pushButton_localS", "pushButton_localL", "pushButton_save",
                                "pushButton_doc",    "pushButton_ug",     "pushButton_Lock"};

// Files of this process may grow to `bytes` only, as on a full disk
// (permissions would not stop a test that runs as root).
class FileSizeLimit
{
public:
    // Lowers only the soft limit rlim_cur. SIGXFSZ is ignored so that a write past the limit fails
    // with an error instead of killing the test process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
    }
    // Puts back both the previous limits and the previous signal handler.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }
    // Not copyable, so the restore in the destructor runs exactly once.
    Q_DISABLE_COPY(FileSizeLimit)

private:
    rlimit m_previous{};
    void (*m_handler)(int) = SIG_DFL;
};

QByteArray readFile(const QString &name)
{
    QFile file(name);
    // A marker instead of an empty array, so a missing file never matches an expected empty
    // content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString &name, const QByteArray &content)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Both checks return only from this helper on failure; the test goes on.
    QCOMPARE(file.write(content), qint64(content.size()));
}

// A preset file of another device, every field unlike the current one's.
QByteArray otherDevicesFile()
{
    // fillChannel is seeded 1..4 here and 20..23 for the current device in init, so each field
    // differs from the current one's.
    DeviceRecord &d = AllData::deviceTable[kOther];
    for (int ch = 0; ch < 4; ++ch) {
        fillChannel(d.channels[ch], ch + 1, ch >= 2);
        d.channels[ch].inputSource = 0;  // the loader does not apply input sources
    }
    // Linked outputs are alike: the link record copies OUT 1 into OUT 2.
    d.channels[2].firType = 5;
    d.channels[3] = d.channels[2];
    d.channelLinks[1] = {StrDevCH{0, {0x01, 0}}, StrDevCH{0, {0x01, 1}}};
    // Two 1024-byte buffers, each filled with its own byte, so a recall can show both came back
    // whole and into the right slot.
    AllData::customFirBytes[0] = QByteArray(4 * 256, '\x3D');
    AllData::customFirBytes[1] = QByteArray(4 * 256, '\x3E');
    // The file is built with kOther as the current device. Switching back and clearing the buffers
    // afterwards leaves the returned bytes as the only trace of this setup.
    AllData::currentDevice = kOther;
    const QByteArray file = AllData::buildPresetFile();
    AllData::currentDevice = kCurrent;
    AllData::customFirBytes[0].clear();
    AllData::customFirBytes[1].clear();
    return file;
}

} // namespace

class TestToolbar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keyLockMatrix();
    void loginKeyStateMovesOnlyTheSwitch();
    void connectGuards_data();
    void connectGuards();
    void presetDialogReloadsOnEveryShow();
    void dialogSignalsAreRelayed();
    void buttonTextsAfterLanguageChange_data();
    void buttonTextsAfterLanguageChange();

    void saveToPc_data();
    void saveToPc();
    void saveToPcNameGetsItsExtension_data();
    void saveToPcNameGetsItsExtension();
    void saveFailureKeepsTheOldFile();
    void recallFromPc_data();
    void recallFromPc();
    void recallRefused_data();
    void recallRefused();

private:
    // findChild gives null for an unknown name; callers dereference the result unchecked.
    QPushButton *button(const char *name) const { return toolbar->findChild<QPushButton *>(name); }
    // Every message, data init and overlay text of the page, in order.
    void record();

    TempWorkDir *work = nullptr;
    // A new one is made in every init, after the dialog and box handlers are installed.
    Function *toolbar = nullptr;
    // Entries look like "SEND_UI_BUTTON 59/3" (tag, CTL, refer), "data init" or "overlay <text>".
    QStringList events;
    // Milliseconds since record() for sigDataChange messages only, so index 1 is the second
    // message, not the second event.
    QList<qint64> messageTimes;
    QElapsedTimer clock;
    QList<FileDialog::Request> fileDialogs;
    // What the file-dialog handler answers; empty stands for a cancelled dialog.
    QString chosenFile;
    // Every message-box request, each answered with Ok.
    QList<MsgBox::Request> boxes;
};

void TestToolbar::init()
{
    work = new TempWorkDir;
    resetImage();
    // No device is connected, so the guarded buttons only show the "Please connect." overlay.
    AllData::currentDevice = kCurrent;
    AllData::connected = false;
    AllData::deviceTypeName = QStringLiteral("DSP Power amplifier");
    DeviceRecord &current = AllData::deviceTable[kCurrent];
    for (int ch = 0; ch < 4; ++ch)
        fillChannel(current.channels[ch], 20 + ch, ch >= 2);
    // Inputs 1 and 2 share link group 1; recallRefused checks that a refused file leaves them
    // linked.
    current.channels[0].linkGroup = current.channels[1].linkGroup = 1;

    // This object lives across all test functions, so what the handlers collect is cleared per
    // test.
    fileDialogs.clear();
    chosenFile.clear();
    FileDialog::setHandler([this](const FileDialog::Request &request) {
        fileDialogs.append(request);
        return chosenFile;
    });
    boxes.clear();
    MsgBox::setHandler([this](const MsgBox::Request &request) {
        boxes.append(request);
        return QMessageBox::Ok;
    });
    toolbar = new Function;
    record();
}

void TestToolbar::cleanup()
{
    // The toolbar goes first, while the handlers still exist, then the handlers are set to empty
    // functions.
    delete toolbar;
    toolbar = nullptr;
    FileDialog::setHandler({});
    MsgBox::setHandler({});
    resetImage();
    delete work;
    work = nullptr;
}

// Connected on each new toolbar, so the connections end with it in cleanup.
void TestToolbar::record()
{
    events.clear();
    messageTimes.clear();
    clock.start();
    connect(toolbar, &Function::sigDataChange, this, [this](QString tag, MessageCtl msg) {
        events << QStringLiteral("%1 %2/%3").arg(tag).arg(msg.CTL).arg(msg.refer);
        messageTimes << clock.elapsed();
        // A failing QCOMPARE here returns only from the lambda; the failure is still recorded.
        QCOMPARE(msg.devIndex, kCurrent);
        QCOMPARE(msg.chType, TypeNumCH());
        QCOMPARE(msg.chType_2, TypeNumCH());
    });
    connect(toolbar, &Function::sigDataInit, this, [this] { events << QStringLiteral("data init"); });
    connect(toolbar, &Function::sigSetTooltip, this, [this](QString text) { events << "overlay " + text; });
}

void TestToolbar::keyLockMatrix()
{
    // The toolbar passes the dialog's key state on once per emission; the spy counts those relays.
    QSignalSpy lock(toolbar, &Function::sigKeyState);
    emit toolbar->password()->sigKeyState(true);
    QCOMPARE(lock.count(), 1);
    QCOMPARE(lock.at(0).at(0).toBool(), true);
    for (const char *name : kButtons)
        QVERIFY2(button(name)->isEnabled() == (qstrcmp(name, "pushButton_Lock") == 0), name);

    // A locked import button does not react; "Lock" still opens its dialog.
    AllData::connected = false;
    QTest::mouseClick(button("pushButton_doc"), Qt::LeftButton);
    QVERIFY(events.isEmpty());
    QTest::mouseClick(button("pushButton_Lock"), Qt::LeftButton);
    QVERIFY(toolbar->password()->isVisible());
    // Hidden so the dialog does not stay open into the rest of the test.
    toolbar->password()->hide();

    emit toolbar->password()->sigKeyState(false);
    QCOMPARE(lock.count(), 2);
    QCOMPARE(lock.at(1).at(0).toBool(), false);
    for (const char *name : kButtons)
        QVERIFY2(button(name)->isEnabled(), name);
}

void TestToolbar::loginKeyStateMovesOnlyTheSwitch()
{
    QSignalSpy lock(toolbar, &Function::sigKeyState);
    // The login's key state moves the dialog's switch but enables or disables no button and is not
    // relayed.
    emit toolbar->sigKeyState_F(true);
    QVERIFY(toolbar->password()->isLocked());
    for (const char *name : kButtons)
        QVERIFY2(button(name)->isEnabled(), name);

    emit toolbar->password()->sigKeyState(true);
    // Unlocking the switch from the login leaves the buttons as the dialog's own lock set them.
    emit toolbar->sigKeyState_F(false);
    QVERIFY(!toolbar->password()->isLocked());
    QVERIFY(!button("pushButton_doc")->isEnabled());
    // The one relay comes from the dialog's emission; neither login emission is relayed.
    QCOMPARE(lock.count(), 1);
}

void TestToolbar::connectGuards_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Dev Save/Load") << "pushButton_save";
    QTest::newRow("Imp.the bf") << "pushButton_doc";
}

// With no device connected, a click only shows the overlay: no file dialog, and the preset dialog
// stays hidden.
void TestToolbar::connectGuards()
{
    QFETCH(QString, name);
    QTest::mouseClick(button(qPrintable(name)), Qt::LeftButton);
    QCOMPARE(events, QStringList({"overlay Please connect."}));
    QVERIFY(fileDialogs.isEmpty());
    QVERIFY(!toolbar->presets()->isVisible());
}

void TestToolbar::presetDialogReloadsOnEveryShow()
{
    AllData::connected = true;
    auto *list = toolbar->presets()->findChild<QListWidget *>("listWidget");
    AllData::deviceTable[kCurrent].presetNames[0] = QStringLiteral("Talk");
    QTest::mouseClick(button("pushButton_save"), Qt::LeftButton);
    QVERIFY(toolbar->presets()->isVisible());
    // Index 0 is listed with the prefix "1:".
    QCOMPARE(list->item(0)->text(), QStringLiteral("1:Talk"));

    AllData::deviceTable[kCurrent].presetNames[0] = QStringLiteral("Band");
    // A second click while the dialog is already shown still reads the names again.
    QTest::mouseClick(button("pushButton_save"), Qt::LeftButton);
    QCOMPARE(list->item(0)->text(), QStringLiteral("1:Band"));
    // Opening the dialog sends no message.
    QVERIFY(events.isEmpty());
    toolbar->presets()->hide();
}

void TestToolbar::dialogSignalsAreRelayed()
{
    QSignalSpy close(toolbar, &Function::sigCommunicationClose);
    QSignalSpy serial(toolbar, &Function::initSerial);
    QSignalSpy level(toolbar, &Function::closeLevel);
    emit toolbar->upgrade()->sigCommunicationClose();
    emit toolbar->upgrade()->initSerial();
    emit toolbar->presets()->closeLevel();
    QCOMPARE(close.count(), 1);
    QCOMPARE(serial.count(), 1);
    QCOMPARE(level.count(), 1);

    MessageCtl msg;
    msg.CTL = Ctl::PresetRecall;
    msg.refer = 3;
    msg.devIndex = kCurrent;
    emit toolbar->presets()->sigDataChange(QStringLiteral("SEND_UI_BUTTON"), msg);
    emit toolbar->presets()->sigSetTooltip(QStringLiteral("Busy"));
    msg.CTL = Ctl::Connect;
    msg.refer = 1;
    emit toolbar->password()->sigDataChange(QStringLiteral("UI_DEVICE"), msg);
    // The numbers are the Ctl values as integers, then refer; record() also checks devIndex and
    // the empty chType fields of each message.
    QCOMPARE(events, QStringList({"SEND_UI_BUTTON 59/3", "overlay Busy", "UI_DEVICE 54/1"}));
}

void TestToolbar::buttonTextsAfterLanguageChange_data()
{
    QTest::addColumn<QString>("qm");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("Chinese") << ":/translations/ch.qm"
                             << QStringList({"保存到电脑", "从电脑调用", "本机储存/调用", "导入存档包", "固件更新", "密钥"});
    QTest::newRow("English") << ":/translations/en.qm"
                             << QStringList({"Save To PC", "Recall From PC", "Dev Save/Load", "Imp.the bf", "UPGRADE",
                                             "Lock"});
}

void TestToolbar::buttonTextsAfterLanguageChange()
{
    QFETCH(QString, qm);
    QFETCH(QStringList, texts);
    QTranslator translator;
    QVERIFY(translator.load(qm));
    QCoreApplication::installTranslator(&translator);
    for (const char *name : kButtons)
        button(name)->setText(QStringLiteral("x"));
    toolbar->translateUI();
    // Removed before reading, so the texts seen are those translateUI set while the translator was
    // installed.
    QCoreApplication::removeTranslator(&translator);
    QStringList shown;
    for (const char *name : kButtons)
        shown << button(name)->text();
    QCOMPARE(shown, texts);
}

void TestToolbar::saveToPc_data()
{
    QTest::addColumn<QString>("qm");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("box");
    // An empty file name stands for a cancelled dialog.
    QTest::newRow("cancelled") << ":/translations/en.qm" << QString() << QString();
    QTest::newRow("English") << ":/translations/en.qm" << "a.lm" << "Data save completed!";
    QTest::newRow("Chinese") << ":/translations/ch.qm" << "a.lm" << "数据保存完成!";
    QTest::newRow("over an old file") << ":/translations/en.qm" << "old.lm" << "Data save completed!";
    QTest::newRow("no such folder, English") << ":/translations/en.qm" << "no/such/a.lm" << "Data save failed!";
    QTest::newRow("no such folder, Chinese") << ":/translations/ch.qm" << "no/such/a.lm" << "数据保存失败!";
}

void TestToolbar::saveToPc()
{
    QFETCH(QString, qm);
    QFETCH(QString, file);
    QFETCH(QString, box);
    QTranslator translator;
    QVERIFY(translator.load(qm));
    QCoreApplication::installTranslator(&translator);
    // Longer than what is saved: the new content must replace it, not overwrite its start.
    writeFile(QStringLiteral("old.lm"), QByteArray(4096, 'o'));
    // A channel with firType 5 and 1200 coefficient bytes, so the expected file covers that part
    // as well.
    AllData::deviceTable[kCurrent].channels[2].firType = 5;
    AllData::customFirBytes[0] = QByteArray(4 * 300, '\x3D');
    // Built before the click and compared as hex, so a mismatch shows the differing bytes.
    const QByteArray expected = AllData::buildPresetFile();
    const DeviceRecord before = AllData::deviceTable[kCurrent];

    chosenFile = file;
    QTest::mouseClick(button("pushButton_localS"), Qt::LeftButton);
    // The caption and box text were taken during the click, so the translator can go right after
    // it.
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(fileDialogs.size(), 1);
    QVERIFY(fileDialogs.at(0).kind == FileDialog::Kind::Save);
    QVERIFY(fileDialogs.at(0).parent == toolbar);
    QCOMPARE(fileDialogs.at(0).caption, qm.contains("en") ? QStringLiteral("Save Data") : QStringLiteral("保存数据"));
    QCOMPARE(fileDialogs.at(0).dir, QStringLiteral("data"));
    QCOMPARE(fileDialogs.at(0).filter, QStringLiteral("(*.lm)"));
    QVERIFY(events.isEmpty());
    // Saving must not change the device record.
    QCOMPARE(deviceDiff(AllData::deviceTable[kCurrent], before), QString());
    if (file.isEmpty()) {
        QVERIFY(boxes.isEmpty());
        // A cancel shows no box and writes no file.
        QCOMPARE(QDir().entryList(QDir::Files), QStringList({"old.lm"}));
        return;
    }
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).title, QStringLiteral("DSP Power amplifier"));
    QCOMPARE(boxes.at(0).text, box);
    QVERIFY(!boxes.at(0).parent);
    // Only the rows under the missing folder fail; those end with a Warning and no folder created.
    const bool saved = !file.startsWith(QLatin1String("no/"));
    QVERIFY(boxes.at(0).kind == (saved ? MsgBox::Kind::Information : MsgBox::Kind::Warning));
    if (saved)
        QCOMPARE(readFile(file).toHex(), expected.toHex());
    else
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"old.lm"}));
}

void TestToolbar::saveToPcNameGetsItsExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    // ".lm" is matched without regard to case: "a.LM" stays, while "a.lw" becomes "a.lw.lm" and
    // "a.lm.bak" becomes "a.lm.bak.lm".
    QTest::newRow("a") << "a" << "a.lm";
    QTest::newRow("a.lm") << "a.lm" << "a.lm";
    QTest::newRow("a.LM") << "a.LM" << "a.LM";
    QTest::newRow("a.Lm") << "a.Lm" << "a.Lm";
    QTest::newRow("a.lw") << "a.lw" << "a.lw.lm";
    QTest::newRow("a.lm.bak") << "a.lm.bak" << "a.lm.bak.lm";
}

// Recall From PC lists only "*.lm", so that is what a save writes.
void TestToolbar::saveToPcNameGetsItsExtension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    const QByteArray expected = AllData::buildPresetFile();
    chosenFile = chosen;
    QTest::mouseClick(button("pushButton_localS"), Qt::LeftButton);
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.at(0).kind == MsgBox::Kind::Information);
    QCOMPARE(QDir().entryList(QDir::Files), QStringList{written});
    QCOMPARE(readFile(written).toHex(), expected.toHex());
}

void TestToolbar::saveFailureKeepsTheOldFile()
{
    const QByteArray old = otherDevicesFile();
    writeFile(QStringLiteral("old.lm"), old);
    {
        // 100 bytes, so writing the new content fails; the limit ends with this scope, before the
        // checks read files.
        const FileSizeLimit fullDisk(100);
        chosenFile = QStringLiteral("old.lm");
        QTest::mouseClick(button("pushButton_localS"), Qt::LeftButton);
    }
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.at(0).kind == MsgBox::Kind::Warning);
    QCOMPARE(boxes.at(0).text, QStringLiteral("Data save failed!"));
    QCOMPARE(readFile(QStringLiteral("old.lm")), old);
    // Only old.lm is left: no other file remains after the failed save.
    QCOMPARE(QDir().entryList(QDir::Files), QStringList({"old.lm"}));
}

void TestToolbar::recallFromPc_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("a saved file") << 0;
    // 65,520 bytes is accepted, while recallRefused turns down 65,521.
    QTest::newRow("65,520 bytes") << 65520;
}

void TestToolbar::recallFromPc()
{
    QFETCH(int, size);
    const QByteArray saved = otherDevicesFile();
    const QByteArray file = size ? paddedPresetFile(saved, size) : saved;
    writeFile(QStringLiteral("b.lm"), file);
    // The file's inputs carry source 0 and the loader does not apply input sources, so the current
    // inputs are set to match for the rebuild below.
    for (int ch = 0; ch < 2; ++ch)
        AllData::deviceTable[kCurrent].channels[ch].inputSource = 0;
    chosenFile = QStringLiteral("b.lm");
    QTest::mouseClick(button("pushButton_localL"), Qt::LeftButton);

    QCOMPARE(fileDialogs.size(), 1);
    QVERIFY(fileDialogs.at(0).kind == FileDialog::Kind::Open);
    // No translator is installed in this test, so the caption is the untranslated text.
    QCOMPARE(fileDialogs.at(0).caption, QStringLiteral("打开数据"));
    QCOMPARE(fileDialogs.at(0).dir, QStringLiteral("data"));
    QCOMPARE(fileDialogs.at(0).filter, QStringLiteral("(*.lm)"));
    // No device is connected: the image changes all the same, the controller drops the messages.
    QCOMPARE(events, QStringList({"SEND_UI_BUTTON 60/0", "data init", "SEND_UI_BUTTON 5/5",
                                  "overlay Initializing data, please wait!"}));
    // At least 50 ms pass between the first and the second message.
    QVERIFY(messageTimes.at(1) - messageTimes.at(0) >= 50);
    QVERIFY(boxes.isEmpty());
    {
        AllData::Lock lock;
        // The stored block is the file as read, padding included, while the rebuilt file below
        // equals the unpadded one.
        QCOMPARE(AllData::presetBlock, file);
    }
    // The current device now carries what the file carries: written again, it is the same file.
    QCOMPARE(AllData::buildPresetFile().toHex(), saved.toHex());
    QCOMPARE(AllData::customFirBytes[0], QByteArray(4 * 256, '\x3D'));
    QCOMPARE(AllData::customFirBytes[1], QByteArray(4 * 256, '\x3E'));
    const DeviceRecord &d = AllData::deviceTable[kCurrent];
    // The inputs linked in init are unlinked and OUT 2 (channel 3) is in group 2.
    QCOMPARE(int(d.channels[0].linkGroup), 0);
    QCOMPARE(int(d.channels[3].linkGroup), 2);
    QVERIFY(AllData::outputLinkFlag);
    // Reading leaves the file unchanged.
    QCOMPARE(readFile(QStringLiteral("b.lm")), file);
}

void TestToolbar::recallRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");  // written to the file unless null
    QTest::addColumn<bool>("overlay");
    const QByteArray saved = otherDevicesFile();
    const QByteArray marker = QByteArray::fromHex("F0F1F226");

    QTest::newRow("cancelled") << QString() << QByteArray() << false;
    QTest::newRow("a missing file") << "missing.lm" << QByteArray() << true;
    QTest::newRow("an empty file") << "c.lm" << QByteArray("") << true;
    QTest::newRow("801 in OUT 2") << "c.lm" << saved + marker + QByteArray::fromHex("01 010001 0320 0321") << true;
    // The saved file with its last 3 bytes cut off.
    QTest::newRow("a cut record") << "c.lm" << saved.chopped(3) << true;
    // One byte over the size recallFromPc accepts.
    QTest::newRow("65,521 bytes") << "c.lm" << paddedPresetFile(saved, 65521) << true;
}

void TestToolbar::recallRefused()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(bool, overlay);
    if (!content.isNull())
        writeFile(file, content);
    {
        AllData::Lock lock;
        // Sentinels unlike anything a recall would store, so a partial load would show up in the
        // checks below.
        AllData::presetBlock = QByteArrayLiteral("last block");
    }
    AllData::customFirBytes[0] = QByteArray(8, '\x11');
    // Cleared so that the true a successful recall leaves would show.
    AllData::outputLinkFlag = false;
    const DeviceRecord before = AllData::deviceTable[kCurrent];

    chosenFile = file;
    QTest::mouseClick(button("pushButton_localL"), Qt::LeftButton);

    QCOMPARE(fileDialogs.size(), 1);
    // Nothing sent, not even the levels off; the inputs stay linked.
    QCOMPARE(events, overlay ? QStringList({"overlay Data error!"}) : QStringList());
    QCOMPARE(deviceDiff(AllData::deviceTable[kCurrent], before), QString());
    QCOMPARE(int(AllData::deviceTable[kCurrent].channels[1].linkGroup), 1);
    QCOMPARE(AllData::customFirBytes[0], QByteArray(8, '\x11'));
    QVERIFY(AllData::customFirBytes[1].isEmpty());
    QVERIFY(!AllData::outputLinkFlag);
    {
        AllData::Lock lock;
        QCOMPARE(AllData::presetBlock, QByteArrayLiteral("last block"));
    }
    // Read-only: a missing file is not created.
    if (content.isNull() && !file.isEmpty())
        QVERIFY(!QFile::exists(file));
}

// Creates the application and runs every private slot, with init and cleanup around each.
QTEST_MAIN(TestToolbar)
#include "tst_toolbar.moc"
