/*
 * Drives the preset dialog (Load_Save), its name dialog (Save), and the toolbar's archive export
 * and import offscreen, recording every message the toolbar emits. init points AllData at one
 * connected, loaded device and routes message boxes and file dialogs to handlers that log each
 * request and return the answer and file name the test set. It also shortens the archive ticks to
 * 20 ms, and cleanup undoes all of it. Recorder stamps each sigDataChange message with its time,
 * so tests can check both the codes sent and their pacing. exportPackage and writeFile put
 * packages on disk for the import tests.
 */
#include <QtTest>

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTranslator>

#include "alldata.h"
#include "archivetiming.h"
#include "docprogressbar.h"
#include "filedialog.h"
#include "function.h"
#include "load_save.h"
#include "msgbox.h"
#include "save.h"
#include "testsupport.h"

namespace {

// Device slot used by every test; the Recorder asserts that each message targets it.
constexpr int kDevice = 3;

// One emitted message: the milliseconds since the recorder started, then the control code, the
// refer value and the channel type.
struct Sent
{
    qint64 ms;
    int ctl;
    int refer;
    TypeNumCH chType;
};

// Every message a page emits, with the time since the recorder started.
class Recorder : public QObject
{
public:
    // Works with any page that emits sigDataChange(QString, MessageCtl). The clock starts before
    // connecting, so times are measured from construction. onSend runs after the message is
    // logged, so a hook already finds it in sent.
    template <class Page>
    explicit Recorder(Page *page)
    {
        clock.start();
        connect(page, &Page::sigDataChange, this, [this](QString tag, MessageCtl msg) {
            QCOMPARE(tag, QStringLiteral("SEND_UI_BUTTON"));
            QCOMPARE(msg.devIndex, kDevice);
            sent.append({clock.elapsed(), msg.CTL, msg.refer, msg.chType});
            if (onSend)
                onSend(msg);
        });
    }
    // Control code and refer of each message in order, in the same shape that codes() builds from
    // a brace list.
    QList<QPair<int, int>> codes() const
    {
        QList<QPair<int, int>> out;
        for (const Sent &s : sent)
            out << qMakePair(s.ctl, s.refer);
        return out;
    }

    QElapsedTimer clock;
    QList<Sent> sent;
    // Optional hook that plays the device's reply path. It runs synchronously inside the emitting
    // call, so it sees and can change state at the exact moment a message goes out.
    std::function<void(const MessageCtl &)> onSend;
};

// Lets a brace list be compared with Recorder::codes() without spelling out the type.
QList<QPair<int, int>> codes(std::initializer_list<QPair<int, int>> list)
{
    return QList<QPair<int, int>>(list);
}

// Each record is 44 bytes: the F2 F3 01 header, a byte k % 8 + 1, and 40 copies of byte k. Record
// 9, for example, is F2 F3 01, then 02, then forty 09 bytes, starting at offset 9 * 44 = 396.
QByteArray exportPackage(int records)
{
    QByteArray out;
    for (int k = 0; k < records; ++k)
        out += QByteArray::fromHex("F2F301") + char(k % 8 + 1) + QByteArray(40, char(k));
    return out;
}

// QVERIFY and QCOMPARE only return from this helper on failure, so the calling test carries on and
// fails at its next comparison.
void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// A missing file reads as the text <missing>, which matches no expected package here, so a missing
// file fails the comparison instead of passing as empty content.
QByteArray readFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Finds the named top-level DocProgressbar and the QProgressBar inside it; returns null when
// either is absent.
QProgressBar *bar(const QString &window)
{
    auto *progress = topLevel<DocProgressbar>(window);
    return progress ? progress->findChild<QProgressBar *>(QStringLiteral("progressBar")) : nullptr;
}

} // namespace

// The device preset dialog, the preset-name dialog, and the archive export
// and import flows of the toolbar page, offscreen with the message-box and
// file-dialog seams answering.
class TestPresets : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void noRowWithoutAValidCurrentPreset_data();
    void noRowWithoutAValidCurrentPreset();
    void loadAsksThenRecallsAtTheDevicesPace();
    void saveStoresThenNamesThePreset();
    void nameLengthIsCountedInUtf8_data();
    void nameLengthIsCountedInUtf8();
    void resetAsksFirst();
    void languageSwitchRetranslatesTitleAndButtons();

    void exportAsksOnScheduleAndCommitsTheRecords();
    void exportWithoutRecordsKeepsTheOldPackage();
    void exportToAnUnwritableTargetFailsAtOnce();
    void exportNameGetsItsExtension_data();
    void exportNameGetsItsExtension();
    void importSendsEveryRecordThenReconnects();
    void importRefusesDamagedPackages_data();
    void importRefusesDamagedPackages();
    void importNeedsAConnection();

private:
    // Opens the preset dialog through the toolbar's save slot, with the given 1-based current
    // preset and the names P1 to P8.
    void startDialog(int current);
    Function *toolbar = nullptr;
    Load_Save *dialog = nullptr;
    TempWorkDir *work = nullptr;
    // Every message box request in order; each one gets the current value of answer.
    QList<MsgBox::Request> boxes;
    QMessageBox::StandardButton answer = QMessageBox::No;
    // Every file dialog request; the handler returns chosenFile, and an empty name acts as a
    // cancel.
    QList<FileDialog::Request> fileDialogs;
    QString chosenFile;
};

void TestPresets::init()
{
    // A fresh TempWorkDir per test, deleted in cleanup; the export tests list every file in the
    // current directory and expect to find only their own.
    work = new TempWorkDir;
    AllData::currentDevice = kDevice;
    AllData::connected = true;
    AllData::deviceTable[kDevice] = DeviceRecord();
    // Marks the device as already loaded; the import tests check that this flag drops to 0 while a
    // package is sent and stays 1 when a package is refused.
    AllData::deviceTable[kDevice].dataLoaded = 1;
    AllData::deviceTypeName = QStringLiteral("DSP Power amplifier");
    boxes.clear();
    fileDialogs.clear();
    answer = QMessageBox::No;
    chosenFile.clear();
    // The handlers replace the real boxes and dialogs so nothing blocks offscreen. They capture
    // this, which is why cleanup clears them.
    MsgBox::setHandler([this](const MsgBox::Request &request) {
        boxes << request;
        return answer;
    });
    FileDialog::setHandler([this](const FileDialog::Request &request) {
        fileDialogs << request;
        return chosenFile;
    });
    toolbar = new Function;
    // 20 ms ticks keep the archive tests short; the one test that measures real pacing restores
    // the default timing.
    ArchiveTiming quick;
    quick.exportTickMs = 20;
    quick.importTickMs = 20;
    toolbar->setArchiveTiming(quick);
    dialog = toolbar->presets();
}

void TestPresets::cleanup()
{
    delete toolbar;
    toolbar = nullptr;
    MsgBox::setHandler({});
    FileDialog::setHandler({});
    // Shared AllData state is reset, so the next init starts from a blank record and a
    // disconnected link.
    AllData::deviceTable[kDevice] = DeviceRecord();
    AllData::connected = false;
    {
        // Archive records are cleared under AllData::Lock, the same lock the tests' hooks take
        // when they read or write them.
        AllData::Lock lock;
        for (QByteArray &entry : AllData::archiveRecords)
            entry.clear();
    }
    delete work;
    work = nullptr;
}

void TestPresets::startDialog(int current)
{
    DeviceRecord &record = AllData::deviceTable[kDevice];
    // currentPreset is 1-based: preset n selects row n - 1, so 0 and 9 select no row.
    record.currentPreset = current;
    for (int k = 0; k < 8; ++k)
        record.presetNames[k] = QStringLiteral("P%1").arg(k + 1);
    QMetaObject::invokeMethod(toolbar, "on_pushButton_save_clicked");
    QVERIFY(dialog->isVisible());
}

void TestPresets::noRowWithoutAValidCurrentPreset_data()
{
    QTest::addColumn<int>("current");
    // Both values lie outside presets 1 to 8, the only ones that map to a row.
    QTest::newRow("0") << 0;
    QTest::newRow("9") << 9;
}

void TestPresets::noRowWithoutAValidCurrentPreset()
{
    QFETCH(int, current);
    startDialog(current);
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("listWidget"));
    QCOMPARE(list->count(), 8);
    for (int row = 0; row < 8; ++row) {
        // Rows read number:name, so row 2 shows 3:P3; no row carries the linked icon because no
        // preset is current.
        QCOMPARE(list->item(row)->text(), QStringLiteral("%1:P%1").arg(row + 1));
        QVERIFY(list->item(row)->icon().isNull());
    }
    QCOMPARE(list->currentRow(), -1);
    Recorder recorder(toolbar);
    answer = QMessageBox::Yes;
    // With no row selected, both buttons do nothing even though Yes is the answer: no question, no
    // message, no name dialog, and the current preset is unchanged.
    dialog->findChild<QPushButton *>(QStringLiteral("Load"))->click();
    dialog->findChild<QPushButton *>(QStringLiteral("Save"))->click();
    QVERIFY(boxes.isEmpty());
    QVERIFY(recorder.sent.isEmpty());
    QVERIFY(!dialog->findChild<Save *>()->isVisible());
    QVERIFY(dialog->isVisible());
    QCOMPARE(AllData::deviceTable[kDevice].currentPreset, current);

    // A selected row makes them work again.
    list->setCurrentRow(1);
    dialog->findChild<QPushButton *>(QStringLiteral("Save"))->click();
    QVERIFY(dialog->findChild<Save *>()->isVisible());
}

void TestPresets::loadAsksThenRecallsAtTheDevicesPace()
{
    startDialog(2);
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("listWidget"));
    // Current preset 2 selects row 1 and marks it with the icon.
    QCOMPARE(list->currentRow(), 1);
    QVERIFY(!list->item(1)->icon().isNull());
    QVERIFY(list->item(0)->icon().isNull());
    list->setCurrentRow(4);
    Recorder recorder(toolbar);
    QSignalSpy tips(toolbar, &Function::sigSetTooltip);

    // Answering No sends nothing, keeps the dialog open and leaves the current preset at 2.
    answer = QMessageBox::No;
    dialog->findChild<QPushButton *>(QStringLiteral("Load"))->click();
    QCOMPARE(boxes.size(), 1);
    // Row 4 is preset 5, so the question names pattern5.
    QCOMPARE(boxes.at(0).text, QStringLiteral("Do you want to call pattern5?"));
    QCOMPARE(boxes.at(0).buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(boxes.at(0).defaultButton, QMessageBox::No);
    QVERIFY(boxes.at(0).title.isEmpty());
    QVERIFY(!boxes.at(0).parent);
    QVERIFY(recorder.sent.isEmpty());
    QVERIFY(tips.isEmpty());
    QVERIFY(dialog->isVisible());
    QCOMPARE(AllData::deviceTable[kDevice].currentPreset, 2);

    answer = QMessageBox::Yes;
    dialog->findChild<QPushButton *>(QStringLiteral("Load"))->click();
    // Answering Yes sends three messages, each at least 100 ms after the previous one. It then
    // shows the waiting tip once, makes preset 5 current and closes the dialog.
    QCOMPARE(recorder.codes(), codes({{60, 0}, {59, 5}, {60, 127}}));
    QVERIFY(recorder.sent.at(1).ms - recorder.sent.at(0).ms >= 100);
    QVERIFY(recorder.sent.at(2).ms - recorder.sent.at(1).ms >= 100);
    QCOMPARE(tips.count(), 1);
    QCOMPARE(tips.at(0).at(0).toString(), QStringLiteral("Initializing data, please wait!"));
    QCOMPARE(AllData::deviceTable[kDevice].currentPreset, 5);
    QVERIFY(!dialog->isVisible());
}

void TestPresets::saveStoresThenNamesThePreset()
{
    startDialog(1);
    // A stored name padded with 16 NUL characters; init() rebuilds the rows from the table.
    AllData::deviceTable[kDevice].presetNames[2] = QStringLiteral("Band") + QString(16, QChar(0));
    dialog->init();
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("listWidget"));
    list->setCurrentRow(2);
    dialog->findChild<QPushButton *>(QStringLiteral("Save"))->click();
    auto *names = dialog->findChild<Save *>();
    QVERIFY(names->isVisible());
    // Row 2 is preset 3, so the title and the label both show 3.
    QCOMPARE(names->windowTitle(), QStringLiteral("3"));
    QCOMPARE(names->findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("Archive Number 3"));
    auto *edit = names->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    QCOMPARE(edit->text(), QStringLiteral("Band"));   // offered without its NULs

    Recorder recorder(toolbar);
    QString rowWhenStored;
    // Records the row text at the moment the store message leaves, which shows that the row is
    // renamed before that message is sent.
    recorder.onSend = [&](const MessageCtl &msg) {
        if (msg.CTL == Ctl::PresetStore)
            rowWhenStored = list->item(2)->text();
    };
    edit->setText(QStringLiteral("Stage"));
    names->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    // The refer values are 3, the preset number, and then 2, its row. The messages are at least
    // 500 ms apart, the edit is cleared, and only the name dialog closes.
    QCOMPARE(recorder.codes(), codes({{58, 3}, {96, 2}}));
    QVERIFY(recorder.sent.at(1).ms - recorder.sent.at(0).ms >= 500);
    QCOMPARE(rowWhenStored, QStringLiteral("3:Stage"));
    QCOMPARE(AllData::deviceTable[kDevice].presetNames[2], QStringLiteral("Stage"));
    QVERIFY(!names->isVisible());
    QVERIFY(edit->text().isEmpty());
    QVERIFY(dialog->isVisible());
}

void TestPresets::nameLengthIsCountedInUtf8_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");   // empty: refused
    const QString twenty(20, QLatin1Char('a'));
    QTest::newRow("20 ASCII") << twenty << twenty;
    // The field takes 20 characters: a 21st never reaches the check.
    QTest::newRow("21 ASCII") << twenty + QLatin1Char('b') << twenty;
    // Each of these characters takes 3 bytes in UTF-8, so six take 18 bytes and fit the 20-byte
    // limit, while seven take 21 bytes and are refused.
    QTest::newRow("6 Chinese, 18 bytes") << QStringLiteral("舞台左侧音箱") << QStringLiteral("舞台左侧音箱");
    QTest::newRow("7 Chinese, 21 bytes") << QStringLiteral("舞台左侧音箱一") << QString();
    QTest::newRow("10 Chinese, 30 bytes") << QStringLiteral("舞台左侧音箱一二三四") << QString();
    // é takes 2 bytes, so with 19 ASCII letters the name is 21 bytes long although it has only 20
    // characters.
    QTest::newRow("é + 19 ASCII, 21 bytes") << QStringLiteral("é") + QString(19, QLatin1Char('a')) << QString();
}

void TestPresets::nameLengthIsCountedInUtf8()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    startDialog(1);
    dialog->findChild<QListWidget *>(QStringLiteral("listWidget"))->setCurrentRow(0);
    dialog->findChild<QPushButton *>(QStringLiteral("Save"))->click();
    auto *names = dialog->findChild<Save *>();
    auto *edit = names->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    edit->setText(typed);
    Recorder recorder(toolbar);
    names->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    auto *tooLong = names->findChild<QMessageBox *>(QStringLiteral("nameTooLong"));
    // The edit is cleared whether the name is taken or refused.
    QVERIFY(edit->text().isEmpty());
    // On refusal nothing is sent and preset 1 keeps P1. The name dialog stays open under a named
    // information box with a single OK button.
    if (stored.isEmpty()) {
        QVERIFY(recorder.sent.isEmpty());
        QCOMPARE(AllData::deviceTable[kDevice].presetNames[0], QStringLiteral("P1"));
        QVERIFY(names->isVisible());
        QVERIFY(tooLong->isVisible());
        QCOMPARE(tooLong->text(), QStringLiteral("Word count exceeds the range!"));
        QCOMPARE(tooLong->standardButtons(), QMessageBox::Yes);
        QCOMPARE(tooLong->button(QMessageBox::Yes)->text(), QStringLiteral("OK"));
        QCOMPARE(tooLong->icon(), QMessageBox::Information);
        tooLong->hide();
    } else {
        QCOMPARE(recorder.codes(), codes({{58, 1}, {96, 0}}));
        QCOMPARE(AllData::deviceTable[kDevice].presetNames[0], stored);
        QVERIFY(!names->isVisible());
        QVERIFY(!tooLong->isVisible());
    }
    // nameFits must agree with the UTF-8 byte count of the typed text, including the 21-character
    // case that the field itself cuts short.
    QCOMPARE(Save::nameFits(typed), typed.toUtf8().size() <= 20);
}

void TestPresets::resetAsksFirst()
{
    startDialog(1);
    Recorder recorder(toolbar);
    QSignalSpy tips(toolbar, &Function::sigSetTooltip);
    answer = QMessageBox::No;
    // Answering No sends nothing and keeps the dialog open. Answering Yes sends one message with
    // refer -1, shows the waiting tip once and closes the dialog.
    dialog->findChild<QPushButton *>(QStringLiteral("Reset"))->click();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).text, QStringLiteral("Are you sure to load factory default setting?"));
    QCOMPARE(boxes.at(0).defaultButton, QMessageBox::No);
    QVERIFY(recorder.sent.isEmpty());
    QVERIFY(dialog->isVisible());

    answer = QMessageBox::Yes;
    dialog->findChild<QPushButton *>(QStringLiteral("Reset"))->click();
    QCOMPARE(recorder.codes(), codes({{68, -1}}));
    QCOMPARE(tips.count(), 1);
    QCOMPARE(tips.at(0).at(0).toString(), QStringLiteral("Initializing data, please wait!"));
    QVERIFY(!dialog->isVisible());
}

void TestPresets::languageSwitchRetranslatesTitleAndButtons()
{
    startDialog(1);
    QTranslator chinese;
    // Translations load from resources; after each translator change, translateUI reapplies the
    // text of the dialog and of its name dialog.
    QVERIFY(chinese.load(QStringLiteral(":/translations/ch.qm")));
    QCoreApplication::installTranslator(&chinese);
    dialog->translateUI();
    auto text = [this](const char *name) { return dialog->findChild<QPushButton *>(QLatin1String(name))->text(); };
    QCOMPARE(dialog->windowTitle(), QStringLiteral("保存和调用"));
    QCOMPARE(text("Reset"), QStringLiteral("恢复出厂"));
    QCOMPARE(text("Save"), QStringLiteral("保存"));
    QCOMPARE(text("Load"), QStringLiteral("调用"));
    QCOMPARE(text("Doc"), QStringLiteral("导出文档"));
    auto *names = dialog->findChild<Save *>();
    QCOMPARE(names->findChild<QPushButton *>(QStringLiteral("pushButton"))->text(), QStringLiteral("确定"));
    // setArchiveInfo builds the label from the translated prefix followed by the number given.
    names->setArchiveInfo(QStringLiteral("4"), 3, QString());
    QCOMPARE(names->findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("档案号 4"));
    // The rows keep what init() wrote.
    QCOMPARE(dialog->findChild<QListWidget *>(QStringLiteral("listWidget"))->item(0)->text(), QStringLiteral("1:P1"));
    QCoreApplication::removeTranslator(&chinese);

    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/translations/en.qm")));
    QCoreApplication::installTranslator(&english);
    dialog->translateUI();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Load And Save"));
    QCOMPARE(text("Doc"), QStringLiteral("Exp.bf"));
    QCOMPARE(text("Reset"), QStringLiteral("Reset"));
    QCoreApplication::removeTranslator(&english);
}

// Once at the device's own pace: 24 requests 400 ms apart, the names and
// level reports right after the 24th, the package committed a tick later.
void TestPresets::exportAsksOnScheduleAndCommitsTheRecords()
{
    // Default timing, so that the real 400 ms request interval is what gets measured.
    toolbar->setArchiveTiming(ArchiveTiming());
    startDialog(1);
    chosenFile = QStringLiteral("presets.lw");
    QProgressBar *progress = bar(QStringLiteral("exportProgress"));
    QSignalSpy values(progress, &QProgressBar::valueChanged);
    Recorder recorder(toolbar);
    // What the receive path does with each reply.
    recorder.onSend = [](const MessageCtl &msg) {
        // Only messages in the archive request range get a reply. The reply is four bytes, the
        // marker then the code and the refer, written to the open archive file while the export
        // flag is set.
        if (msg.CTL < Ctl::ArchivePreset || msg.CTL > Ctl::ArchiveNames)
            return;
        AllData::Lock lock;
        QVERIFY(AllData::archiveExporting);
        QVERIFY(AllData::archiveFile && AllData::archiveFile->isOpen());
        AllData::archiveFile->write(QByteArray::fromHex("F2F3") + char(msg.CTL) + char(msg.refer));
    };
    // The click asks for a file, shows the progress window and sends the first message at once;
    // the requests then follow on the timer.
    dialog->findChild<QPushButton *>(QStringLiteral("Doc"))->click();
    QCOMPARE(fileDialogs.size(), 1);
    QCOMPARE(fileDialogs.at(0).kind, FileDialog::Kind::Save);
    QCOMPARE(fileDialogs.at(0).caption, QStringLiteral("保存数据"));
    QCOMPARE(fileDialogs.at(0).dir, QStringLiteral("data"));
    QCOMPARE(fileDialogs.at(0).filter, QStringLiteral("(*.lw)"));
    QVERIFY(topLevel<DocProgressbar>(QStringLiteral("exportProgress"))->isVisible());
    QCOMPARE(recorder.codes(), codes({{60, 0}}));

    // Pressed again while it runs: nothing.
    dialog->findChild<QPushButton *>(QStringLiteral("Doc"))->click();
    QCOMPARE(fileDialogs.size(), 1);

    // Waits up to 15 seconds, since 24 requests 400 ms apart take 9.6 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 15000);
    QCOMPARE(boxes.at(0).text, QStringLiteral("数据保存完成!"));
    QCOMPARE(boxes.at(0).title, QStringLiteral("DSP Power amplifier"));
    // When the export is done, the flag is off and the archive file has been released.
    QVERIFY(!AllData::archiveExporting);
    {
        AllData::Lock lock;
        QVERIFY(!AllData::archiveFile);
    }

    // Expected order: the opening message, then three requests for each preset 1 to 8, then code
    // 104 and the closing message with refer 127, 27 messages in all. Each preset's three are one
    // code 102 without a channel type, then code 103 for types {0x01,0} and {0x01,1}.
    QList<QPair<int, int>> expected{{60, 0}};
    QList<TypeNumCH> channels{TypeNumCH()};
    for (int n = 1; n <= 8; ++n) {
        expected << qMakePair(102, n) << qMakePair(103, n) << qMakePair(103, n);
        channels << TypeNumCH() << TypeNumCH{0x01, 0} << TypeNumCH{0x01, 1};
    }
    expected << qMakePair(104, 0) << qMakePair(60, 127);
    channels << TypeNumCH() << TypeNumCH();
    QCOMPARE(recorder.codes(), expected);
    for (int k = 0; k < channels.size(); ++k)
        QCOMPARE(recorder.sent.at(k).chType, channels.at(k));
    const auto at = [&recorder](int k) { return recorder.sent.at(k).ms; };
    // Request k must come within 150 ms of k * 400 ms after the first message, so the 24th is due
    // near 9600 ms.
    for (int k = 1; k <= 24; ++k)
        QVERIFY2(qAbs(at(k) - (at(0) + 400 * k)) < 150, qPrintable(QStringLiteral("request %1 at %2 ms").arg(k).arg(at(k) - at(0))));
    // The names report follows the 24th request within 30 ms, and the closing message comes at
    // least 50 ms after the report.
    QVERIFY(at(25) - at(24) < 30);
    QVERIFY(at(26) - at(25) >= 50);
    QVERIFY(!topLevel<DocProgressbar>(QStringLiteral("exportProgress"))->isVisible());

    QList<int> shown;
    for (const QList<QVariant> &v : values)
        shown << v.at(0).toInt();
    QList<int> steps;
    // The bar moves by 10 per request, from 10 up to 240.
    for (int v = 10; v <= 240; v += 10)
        steps << v;
    QCOMPARE(shown, steps);

    QByteArray written;
    // The file holds exactly the 25 fake replies in order, one for each message from index 1 to
    // 25.
    for (int k = 1; k <= 25; ++k)
        written += QByteArray::fromHex("F2F3") + char(expected.at(k).first) + char(expected.at(k).second);
    QCOMPARE(readFile(chosenFile), written);
}

void TestPresets::exportWithoutRecordsKeepsTheOldPackage()
{
    startDialog(1);
    chosenFile = QStringLiteral("old.lw");
    // A file already exists under the chosen name; with no replies the export must fail and leave
    // that file as it was.
    writeFile(chosenFile, "old package");
    Recorder recorder(toolbar);
    dialog->findChild<QPushButton *>(QStringLiteral("Doc"))->click();
    QVERIFY(AllData::archiveExporting);
    QCOMPARE(readFile(chosenFile), QByteArray("old package"));   // not truncated at the start
    QTRY_COMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).text, QStringLiteral("Data save failed!"));
    QCOMPARE(boxes.at(0).title, QStringLiteral("DSP Power amplifier"));
    // All 27 messages are still sent; the failure is reported only at the end, once no record has
    // arrived.
    QCOMPARE(recorder.sent.size(), 27);
    QCOMPARE(readFile(chosenFile), QByteArray("old package"));
    // No other file is left behind in the directory.
    QCOMPARE(QDir().entryList(QDir::Files), QStringList{QStringLiteral("old.lw")});

    // A second export writes a fresh package.
    recorder.onSend = [](const MessageCtl &msg) {
        // Writing only the names reply is enough for the export to count as complete and to
        // replace the old content.
        if (msg.CTL == Ctl::ArchiveNames) {
            AllData::Lock lock;
            AllData::archiveFile->write("F2F3DA0108");
        }
    };
    dialog->findChild<QPushButton *>(QStringLiteral("Doc"))->click();
    QTRY_COMPARE(boxes.size(), 2);
    QCOMPARE(boxes.at(1).text, QStringLiteral("数据保存完成!"));
    QCOMPARE(readFile(chosenFile), QByteArray("F2F3DA0108"));
}

void TestPresets::exportNameGetsItsExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    // A name without a .lw suffix in any letter case gets .lw appended, so a.lm becomes a.lm.lw.
    QTest::newRow("a") << "a" << "a.lw";
    QTest::newRow("a.lw") << "a.lw" << "a.lw";
    QTest::newRow("a.LW") << "a.LW" << "a.LW";
    QTest::newRow("a.lW") << "a.lW" << "a.lW";
    QTest::newRow("a.lm") << "a.lm" << "a.lm.lw";
}

// The import lists only "*.lw", so that is what an export writes.
void TestPresets::exportNameGetsItsExtension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    startDialog(1);
    chosenFile = chosen;
    Recorder recorder(toolbar);
    recorder.onSend = [](const MessageCtl &msg) {
        if (msg.CTL == Ctl::ArchiveNames) {
            AllData::Lock lock;
            AllData::archiveFile->write("F2F3DA0108");
        }
    };
    dialog->findChild<QPushButton *>(QStringLiteral("Doc"))->click();
    QTRY_COMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).text, QStringLiteral("数据保存完成!"));
    // Exactly one file, under the name from the table, holds the package.
    QCOMPARE(QDir().entryList(QDir::Files), QStringList{written});
    QCOMPARE(readFile(written), QByteArray("F2F3DA0108"));
}

void TestPresets::exportToAnUnwritableTargetFailsAtOnce()
{
    startDialog(1);
    // A plain file called plain makes plain/presets.lw impossible to create.
    writeFile(QStringLiteral("plain"), "a file, not a folder");
    chosenFile = QStringLiteral("plain/presets.lw");
    Recorder recorder(toolbar);
    dialog->findChild<QPushButton *>(QStringLiteral("Doc"))->click();
    // The failure is reported at once, as a warning and before any message is sent, and the
    // progress window stays hidden.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).text, QStringLiteral("Data save failed!"));
    QCOMPARE(boxes.at(0).kind, MsgBox::Kind::Warning);
    QVERIFY(recorder.sent.isEmpty());
    QVERIFY(!AllData::archiveExporting);
    QVERIFY(!topLevel<DocProgressbar>(QStringLiteral("exportProgress"))->isVisible());
    // Cancelled: nothing at all.
    chosenFile.clear();
    dialog->findChild<QPushButton *>(QStringLiteral("Doc"))->click();
    QCOMPARE(boxes.size(), 1);
    QVERIFY(recorder.sent.isEmpty());
}

void TestPresets::importSendsEveryRecordThenReconnects()
{
    chosenFile = QStringLiteral("presets.lw");
    // 25 records of 44 bytes, 1100 bytes in all.
    const QByteArray package = exportPackage(25);
    writeFile(chosenFile, package);
    QProgressBar *progress = bar(QStringLiteral("importProgress"));
    QSignalSpy values(progress, &QProgressBar::valueChanged);
    Recorder recorder(toolbar);
    QList<QByteArray> sentRecords;
    // Each record message carries the record's index in refer. The hook reads that entry of
    // archiveRecords, which holds the record without its F2 F3 marker.
    recorder.onSend = [&](const MessageCtl &msg) {
        if (msg.CTL == Ctl::ArchiveRecord) {
            AllData::Lock lock;
            sentRecords << AllData::archiveRecords[msg.refer];
        }
    };
    // The toolbar's doc slot starts an import: it asks for a file, marks the device not loaded,
    // shows the progress window and sends the first message at once.
    QMetaObject::invokeMethod(toolbar, "on_pushButton_doc_clicked");
    QCOMPARE(fileDialogs.size(), 1);
    QCOMPARE(fileDialogs.at(0).kind, FileDialog::Kind::Open);
    QCOMPARE(fileDialogs.at(0).caption, QStringLiteral("打开数据"));
    QCOMPARE(fileDialogs.at(0).dir, QStringLiteral("data"));
    QCOMPARE(fileDialogs.at(0).filter, QStringLiteral("(*.lw)"));
    QCOMPARE(int(AllData::deviceTable[kDevice].dataLoaded), 0);
    QVERIFY(topLevel<DocProgressbar>(QStringLiteral("importProgress"))->isVisible());
    QCOMPARE(recorder.codes(), codes({{60, 0}}));
    QMetaObject::invokeMethod(toolbar, "on_pushButton_doc_clicked");
    QCOMPARE(fileDialogs.size(), 1);   // ignored while it runs

    // 27 messages: the opening one, record messages 0 to 24, and a final message with refer 1.
    QTRY_COMPARE(recorder.sent.size(), 27);
    QList<QPair<int, int>> expected{{60, 0}};
    for (int i = 0; i < 25; ++i)
        expected << qMakePair(105, i);
    expected << qMakePair(54, 1);
    QCOMPARE(recorder.codes(), expected);
    // Putting the marker back in front of each stored record must give back its 44-byte slice of
    // the package; record 3, for example, is bytes 132 to 175.
    for (int i = 0; i < 25; ++i)
        QCOMPARE(QByteArray::fromHex("F2F3") + sentRecords.at(i), package.mid(i * 44, 44));
    QVERIFY(!topLevel<DocProgressbar>(QStringLiteral("importProgress"))->isVisible());
    QList<int> shown;
    for (const QList<QVariant> &v : values)
        shown << v.at(0).toInt();
    QList<int> steps;
    for (int v = 10; v <= 240; v += 10)
        steps << v;
    QCOMPARE(shown, steps);   // the 25th, 250, leaves the bar full
    // Five more 20 ms ticks pass with no further message, so the import timer has stopped.
    QTest::qWait(100);
    QCOMPARE(recorder.sent.size(), 27);
}

void TestPresets::importRefusesDamagedPackages_data()
{
    QTest::addColumn<QByteArray>("content");   // empty: no such file
    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("no marker") << QByteArray("not a package");
    // A layout the program does not know ends a record at every marker.
    QTest::newRow("adjacent markers") << QByteArray::fromHex("F2F30001F2F3F2F30002");
    QTest::newRow("marker at the end") << QByteArray::fromHex("F2F30001F2F3");
    QTest::newRow("101 records") << exportPackage(101);
    // After the marker the record is 4 header bytes plus 65517, which makes 65521 bytes, one over
    // the size the row names.
    QTest::newRow("record over 65,520 bytes") << QByteArray::fromHex("F2F3FE010100") + QByteArray(65517, 'c');
    // 8 MiB minus 100 bytes of zeros, plus three 44-byte records, totals 8 MiB plus 32 bytes.
    QTest::newRow("over 8 MiB") << QByteArray(8 * 1024 * 1024 - 100, char(0)) + exportPackage(3);
}

void TestPresets::importRefusesDamagedPackages()
{
    QFETCH(QByteArray, content);
    chosenFile = QStringLiteral("damaged.lw");
    if (!content.isEmpty())
        writeFile(chosenFile, content);
    Recorder recorder(toolbar);
    QSignalSpy tips(toolbar, &Function::sigSetTooltip);
    QMetaObject::invokeMethod(toolbar, "on_pushButton_doc_clicked");
    // Each damaged package gives exactly one tip, sends nothing, keeps the device loaded and never
    // shows the progress window. The later 60 ms wait covers three ticks, to show that no timer
    // was left running.
    QCOMPARE(tips.count(), 1);
    QCOMPARE(tips.at(0).at(0).toString(), QStringLiteral("Data error!"));
    QVERIFY(recorder.sent.isEmpty());
    QCOMPARE(int(AllData::deviceTable[kDevice].dataLoaded), 1);
    QVERIFY(!topLevel<DocProgressbar>(QStringLiteral("importProgress"))->isVisible());
    QTest::qWait(60);
    QVERIFY(recorder.sent.isEmpty());
}

void TestPresets::importNeedsAConnection()
{
    // Without a connection the import stops before it even asks for a file.
    AllData::connected = false;
    chosenFile = QStringLiteral("presets.lw");
    writeFile(chosenFile, exportPackage(2));
    Recorder recorder(toolbar);
    QSignalSpy tips(toolbar, &Function::sigSetTooltip);
    QMetaObject::invokeMethod(toolbar, "on_pushButton_doc_clicked");
    QCOMPARE(tips.count(), 1);
    QCOMPARE(tips.at(0).at(0).toString(), QStringLiteral("Please connect."));
    QVERIFY(fileDialogs.isEmpty());
    QVERIFY(recorder.sent.isEmpty());
}

QTEST_MAIN(TestPresets)
#include "tst_presets.moc"
