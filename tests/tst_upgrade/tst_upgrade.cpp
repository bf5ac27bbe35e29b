// The firmware upgrade dialog offscreen, with the message-box and file-dialog
// seams answered by the test. Its worker is cut off from the start signals
// (the dialog's own signals are what is checked here); the worker's reports
// are emitted by hand. tst_upload covers the worker, tst_upgrade_e2e both.

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include "alldata.h"
#include "filedialog.h"
#include "msgbox.h"
#include "testsupport.h"
#include "updatethread.h"
#include "upgrade.h"

namespace {

// The bar value is taken when the box is shown, which lets a test tell whether the bar was reset
// before or after the box.
struct Box
{
    QString title;
    QString text;
    int barValue;
};

// The dialog with every signal it sends recorded in order.
class Fixture
{
public:
    Fixture()
    {
        // Cutting the worker off from both start signals means no upload runs; the lambdas below
        // record these signals instead.
        QObject::disconnect(&dialog, &Upgrade::ReadyWrite, dialog.worker(), nullptr);
        QObject::disconnect(&dialog, &Upgrade::ReadyReboot, dialog.worker(), nullptr);
        QObject::connect(&dialog, &Upgrade::sigCommunicationClose, [this] { signals_ << "sigCommunicationClose"; });
        QObject::connect(&dialog, &Upgrade::initSerial, [this] { signals_ << "initSerial"; });
        QObject::connect(&dialog, &Upgrade::closeSerial, [this] { signals_ << "closeSerial"; });
        // Returns a recorder for the given signal name. Each start overwrites startArgs, so only
        // the last start's path, port and rate are kept.
        auto start = [this](const char *name) {
            return [this, name](const QString &path, const QString &port, int rate) {
                signals_ << QString::fromLatin1(name);
                startArgs = QStringList{path, port, QString::number(rate)};
            };
        };
        QObject::connect(&dialog, &Upgrade::ReadyWrite, start("ReadyWrite"));
        QObject::connect(&dialog, &Upgrade::ReadyReboot, start("ReadyReboot"));
        // Answers every box with Ok without showing it, and records the title, the text and the
        // bar value at that moment.
        MsgBox::setHandler([this](const MsgBox::Request &r) {
            boxes << Box{r.title, r.text, bar()->value()};
            return QMessageBox::Ok;
        });
        // Returns chosenPath as the user's choice; an empty path stands for a cancelled dialog.
        FileDialog::setHandler([this](const FileDialog::Request &r) {
            fileRequests << r;
            return chosenPath;
        });
        dialog.show();
    }
    // Clears both handlers so that later code does not call lambdas that capture this destroyed
    // fixture.
    ~Fixture()
    {
        MsgBox::setHandler({});
        FileDialog::setHandler({});
    }

    // A failed open still returns the path, and the dialog's checks then see no usable file.
    QString writeImage(const QString &name, const QByteArray &bytes)
    {
        const QString path = work.path() + QLatin1Char('/') + name;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }

    void choose(const QString &path)
    {
        chosenPath = path;
        // The click runs the file-dialog seam, which answers with chosenPath.
        dialog.findChild<QPushButton *>("pushButton_SelectPath")->click();
    }
    void start() { startButton()->click(); }

    QProgressBar *bar() const { return dialog.findChild<QProgressBar *>("progressBar"); }
    QToolButton *startButton() const { return dialog.findChild<QToolButton *>("toolButton_startUpdata"); }

    TempWorkDir work;
    Upgrade dialog;
    QStringList signals_;
    QStringList startArgs;
    QList<Box> boxes;
    QList<FileDialog::Request> fileRequests;
    QString chosenPath;
};

// An empty value removes the variable altogether, which is the "no port" case.
void setPorts(const QString &ports)
{
    if (ports.isEmpty())
        qunsetenv("VELORANE_SERIAL_PORTS");
    else
        qputenv("VELORANE_SERIAL_PORTS", ports.toLocal8Bit());
}

} // namespace

class TestUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Runs before each test: English texts and two ports, where the second is the one expected
        // in start arguments.
        AllData::language = 0;
        setPorts(QStringLiteral("/dev/ttyVELORANE-A:/dev/ttyVELORANE-B"));
    }
    void cleanupTestCase() { setPorts(QString()); }

    void formIsFixedAt370By90();
    void choosingAsksForABinFile();
    void unusableFileKeepsTheLink_data();
    void unusableFileKeepsTheLink();
    void rebootModeByTheExactName_data();
    void rebootModeByTheExactName();
    void lastUsbSerialPortWins();
    void noUsbSerialPortShowsOneBox();
    void completion();
    void errorBoxThenTheLineIsGivenBack_data();
    void errorBoxThenTheLineIsGivenBack();
    void textsFollowTheLanguage();
};

void TestUpgrade::formIsFixedAt370By90()
{
    Fixture f;
    QCOMPARE(f.dialog.minimumSize(), QSize(370, 90));
    QCOMPARE(f.dialog.maximumSize(), QSize(370, 90));
    QCOMPARE(f.dialog.size(), QSize(370, 90));
    QVERIFY(!(f.dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(f.bar()->minimum(), 0);
    QCOMPARE(f.bar()->maximum(), 100);
    QVERIFY(!f.dialog.findChild<QLineEdit *>("lineEdit")->isEnabled());
    QCOMPARE(f.dialog.findChild<QPushButton *>("pushButton_SelectPath")->size(), QSize(25, 25));
    QCOMPARE(f.startButton()->size(), QSize(60, 30));
    QCOMPARE(f.startButton()->text(), QStringLiteral("Start"));
    QCOMPARE(f.dialog.windowTitle(), QStringLiteral("Upgrade"));
}

void TestUpgrade::choosingAsksForABinFile()
{
    Fixture f;
    // Set to 30 so the test can check that choosing a file resets the bar to 0.
    f.bar()->setValue(30);
    const QString path = f.writeImage(QStringLiteral("a.bin"), "x");
    f.choose(path);
    QCOMPARE(f.fileRequests.size(), 1);
    QCOMPARE(f.fileRequests.first().kind, FileDialog::Kind::Open);
    QCOMPARE(f.fileRequests.first().caption, QStringLiteral("Open"));
    QCOMPARE(f.fileRequests.first().dir, QStringLiteral("updata"));
    QCOMPARE(f.fileRequests.first().filter, QStringLiteral("updata(*.bin)"));
    QCOMPARE(f.dialog.findChild<QLineEdit *>("lineEdit")->text(), path);
    QCOMPARE(f.bar()->value(), 0);
}

void TestUpgrade::unusableFileKeepsTheLink_data()
{
    QTest::addColumn<QString>("file");     // written into the work folder first
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("chosen");   // "" none chosen, "cancel": a file, then a cancelled choice
    QTest::newRow("no file chosen") << QString() << QByteArray() << QString();
    QTest::newRow("choice cancelled") << "a.bin" << QByteArray("x") << "cancel";
    QTest::newRow("file gone since the choice") << "gone.bin" << QByteArray("x") << "gone";
    QTest::newRow("a folder") << QString() << QByteArray() << "folder";
    QTest::newRow("empty file") << "empty.bin" << QByteArray() << "file";
    // Starts empty and is resized to 16 × 1024 × 1024 + 1 = 16,777,217 bytes, one byte past the
    // limit.
    QTest::newRow("over 16 MiB") << "large.bin" << QByteArray() << "large";
}

void TestUpgrade::unusableFileKeepsTheLink()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, chosen);
    Fixture f;
    const QString path = file.isEmpty() ? QString() : f.writeImage(file, bytes);
    if (chosen == QLatin1String("cancel")) {
        f.choose(path);
        // A cancelled choice also clears the line edit, so nothing is left to start.
        f.choose(QString());
        QVERIFY(f.dialog.findChild<QLineEdit *>("lineEdit")->text().isEmpty());
    } else if (chosen == QLatin1String("gone")) {
        f.choose(path);
        QVERIFY(QFile::remove(path));
    } else if (chosen == QLatin1String("folder")) {
        f.choose(f.work.path());
    } else if (chosen == QLatin1String("large")) {
        QVERIFY(QFile::resize(path, 16 * 1024 * 1024 + 1));
        f.choose(path);
    } else if (chosen == QLatin1String("file")) {
        f.choose(path);
    }
    // Every unusable case ends the same way: one Error box, no signal, the dialog enabled and the
    // button still reading Start.
    f.start();
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes.first().title, QStringLiteral("Error"));
    QCOMPARE(f.boxes.first().text, QStringLiteral("Please Select The Update File"));
    QCOMPARE(f.signals_, QStringList());
    QVERIFY(f.dialog.isEnabled());
    QCOMPARE(f.startButton()->text(), QStringLiteral("Start"));
}

void TestUpgrade::rebootModeByTheExactName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    // Only the exact, case-sensitive name selects reboot; rebootdev.bin is written like any other
    // image.
    QTest::newRow("RebootDev.bin") << "RebootDev.bin" << QByteArray("x") << "ReadyReboot";
    QTest::newRow("rebootdev.bin") << "rebootdev.bin" << QByteArray("x") << "ReadyWrite";
    QTest::newRow("firmware.bin") << "firmware.bin" << QByteArray("x") << "ReadyWrite";
    // Such an image may only restart the device: empty is allowed.
    QTest::newRow("empty RebootDev.bin") << "RebootDev.bin" << QByteArray() << "ReadyReboot";
}

void TestUpgrade::rebootModeByTheExactName()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    Fixture f;
    const QString path = f.writeImage(name, bytes);
    f.choose(path);
    f.start();
    QCOMPARE(f.boxes.size(), 0);
    // Communication is closed before the start signal.
    QCOMPARE(f.signals_, QStringList({"sigCommunicationClose", expected}));
    // The port is the last one in the variable, B, at 115200 baud.
    QCOMPARE(f.startArgs, QStringList({path, "/dev/ttyVELORANE-B", "115200"}));
    // The dialog stays disabled while the upload runs.
    QVERIFY(!f.dialog.isEnabled());
    QCOMPARE(f.startButton()->text(), QStringLiteral("Loading"));
}

void TestUpgrade::lastUsbSerialPortWins()
{
    Fixture f;
    // Both ',' and ':' separate entries; the last of the three is used.
    setPorts(QStringLiteral("/dev/ttyVELORANE-1,/dev/ttyVELORANE-2:/dev/ttyVELORANE-3"));
    f.choose(f.writeImage(QStringLiteral("a.bin"), "x"));
    f.start();
    QCOMPARE(f.startArgs.value(1), QStringLiteral("/dev/ttyVELORANE-3"));
}

void TestUpgrade::noUsbSerialPortShowsOneBox()
{
    Fixture f;
    // With no port, the dialog shows one box and emits nothing, not even the close of
    // communication.
    setPorts(QString());
    f.choose(f.writeImage(QStringLiteral("a.bin"), "x"));
    f.start();
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes.first().title, QStringLiteral("Update"));
    QCOMPARE(f.boxes.first().text, QStringLiteral("Device not responding"));
    QCOMPARE(f.signals_, QStringList());
    QVERIFY(f.dialog.isEnabled());
}

void TestUpgrade::completion()
{
    Fixture f;
    f.choose(f.writeImage(QStringLiteral("a.bin"), "x"));
    f.start();
    // Drops the start-time signals so only what completion emits is compared.
    f.signals_.clear();
    // Progress below 100 only moves the bar.
    emit f.dialog.worker()->progress(42);
    QCOMPARE(f.bar()->value(), 42);
    QVERIFY(f.boxes.isEmpty());
    QVERIFY(!f.dialog.isEnabled());

    emit f.dialog.worker()->progress(100);
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes.first().title, QStringLiteral("Update"));
    QCOMPARE(f.boxes.first().text, QStringLiteral("The Update Has Been Completed"));
    // The box is shown while the bar still reads 100, and the bar drops to 0 afterwards.
    QCOMPARE(f.boxes.first().barValue, 100);
    QCOMPARE(f.bar()->value(), 0);
    // The serial line is handed back: first closed, then opened again.
    QCOMPARE(f.signals_, QStringList({"closeSerial", "initSerial"}));
    QVERIFY(f.dialog.isEnabled());
    // "Loading" until the dialog is shown again.
    QCOMPARE(f.startButton()->text(), QStringLiteral("Loading"));
    f.dialog.hide();
    f.dialog.show();
    QCOMPARE(f.startButton()->text(), QStringLiteral("Start"));
}

void TestUpgrade::errorBoxThenTheLineIsGivenBack_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // Language 0 gives English and 1 gives Chinese; code 9 still shows a box, only with empty
    // text.
    QTest::newRow("4, English") << 0 << 4 << "Device not responding";
    QTest::newRow("4, Chinese") << 1 << 4 << "设备没有响应";
    QTest::newRow("5, English") << 0 << 5 << "Equipment error";
    QTest::newRow("5, Chinese") << 1 << 5 << "设备出现错";
    QTest::newRow("1, Chinese") << 1 << 1 << "文件传输头文件出错";
    QTest::newRow("3, English") << 0 << 3 << "Checksum error";
    QTest::newRow("9: no text") << 0 << 9 << "";
}

void TestUpgrade::errorBoxThenTheLineIsGivenBack()
{
    QFETCH(int, language);
    QFETCH(int, code);
    QFETCH(QString, text);
    Fixture f;
    // Set after the fixture is built, so the text is chosen when the error arrives.
    AllData::language = language;
    f.choose(f.writeImage(QStringLiteral("a.bin"), "x"));
    f.start();
    emit f.dialog.worker()->progress(30);
    f.signals_.clear();
    // The error comes after some progress, and the bar must still go back to 0.
    emit f.dialog.worker()->error(code);
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes.first().title, QStringLiteral("Update"));
    QCOMPARE(f.boxes.first().text, text);
    QCOMPARE(f.bar()->value(), 0);
    QVERIFY(f.dialog.isEnabled());
    QCOMPARE(f.signals_, QStringList({"closeSerial", "initSerial"}));
}

void TestUpgrade::textsFollowTheLanguage()
{
    Fixture f;
    // Reads a label's text by its object name.
    auto text = [&f](const char *name) { return f.dialog.findChild<QLabel *>(name)->text(); };
    QTranslator chinese, english;
    QVERIFY(chinese.load(QStringLiteral(":/translations/ch.qm")));
    QVERIFY(english.load(QStringLiteral(":/translations/en.qm")));

    // The language change reaches the dialog as a posted event.
    QCoreApplication::installTranslator(&chinese);
    // QTRY because the language change arrives as a posted event.
    QTRY_COMPARE(f.dialog.windowTitle(), QStringLiteral("固件更新"));
    QCOMPARE(text("label_updata"), QStringLiteral("固件文件"));
    QCOMPARE(text("label_progress"), QStringLiteral("进度"));
    QCOMPARE(f.startButton()->text(), QStringLiteral("开始"));
    f.choose(f.writeImage(QStringLiteral("a.bin"), "x"));
    f.start();
    // The Loading text is translated too.
    QCOMPARE(f.startButton()->text(), QStringLiteral("更新中"));
    emit f.dialog.worker()->progress(100);
    QCOMPARE(f.boxes.last().title, QStringLiteral("更新"));
    QCOMPARE(f.boxes.last().text, QStringLiteral("更新完成"));
    QCoreApplication::removeTranslator(&chinese);

    QCoreApplication::installTranslator(&english);
    QTRY_COMPARE(text("label_updata"), QStringLiteral("Upgrade files"));
    QCOMPARE(f.dialog.windowTitle(), QStringLiteral("Upgrade"));
    QCOMPARE(text("label_progress"), QStringLiteral("Progress"));
    QCOMPARE(f.startButton()->text(), QStringLiteral("Start"));
    // An empty choice followed by start shows the Error box, now titled in English.
    f.choose(QString());
    f.start();
    QCOMPARE(f.boxes.last().title, QStringLiteral("Error"));
    QCoreApplication::removeTranslator(&english);
}

QTEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
