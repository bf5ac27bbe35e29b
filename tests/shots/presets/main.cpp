// Grabs the screen with the device preset dialog (a linked row), the
// preset-name dialog, its too-long box and the archive progress window over
// the main window, in Chinese and English.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "alldata.h"
#include "docprogressbar.h"
#include "fontfallback.h"
#include "function.h"
#include "load_save.h"
#include "mainwindow.h"
#include "save.h"
#include "shotsupport.h"
#include "startup.h"

namespace {

// Output folder for every PNG: the first argument, or the working folder when there is none.
QString g_out;

// A window the window manager maps is painted a moment after it is shown.
void settle()
{
    // Events are pumped for 300 ms in slices of up to 50 ms, not for a fixed number of passes, so
    // the window manager has time to map and paint new windows.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

void shootScreen(const QString &name)
{
    settle();
    // The whole primary screen is grabbed (window id 0), not one widget, so the dialogs appear
    // together with the main window behind them.
    QApplication::primaryScreen()->grabWindow(0).save(QDir(g_out).filePath(name + QStringLiteral(".png")));
}

// Makes slot 1 the connected current device, with eight preset names, two of them empty and one in
// Chinese, and preset 3 as the recalled one.
void fillDevice()
{
    AllData::currentDevice = 1;
    AllData::connected = true;
    DeviceRecord &record = AllData::deviceTable[1];
    const QStringList names{QStringLiteral("Speech"), QStringLiteral("Band live"), QStringLiteral("舞台左侧音箱"),
                            QStringLiteral("Theatre"), QString(), QStringLiteral("Club night"),
                            QStringLiteral("Reserve"), QString()};
    for (int k = 0; k < 8; ++k)
        record.presetNames[k] = names.at(k);
    record.currentPreset = 3;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    FontFallback::install();
    QFont font(QStringLiteral("Microsoft Yahei"));
    font.setPointSize(12);
    QApplication::setFont(font);

    forEachLanguage([](const QString &suffix) {
        MainWindow window;
        // The window is placed at the screen origin so that the fixed dialog positions used below
        // fall over it in the screen grab.
        window.setGeometry(0, 0, 1400, 900);
        window.show();
        window.translateUI();
        // The device data is written after the window is built and shown, so the window's own
        // start values do not overwrite it.
        fillDevice();
        auto *toolbar = window.findChild<Function *>(QStringLiteral("widget"));
        // Clicking the toolbar's save button opens the preset dialog, which is then reached
        // through the toolbar's presets().
        toolbar->findChild<QPushButton *>(QStringLiteral("pushButton_save"))->click();
        Load_Save *presets = toolbar->presets();
        presets->move(520, 200);
        shootScreen(QStringLiteral("presets") + suffix);
        // The link icon of the recalled preset, on an unselected row.
        auto *list = presets->findChild<QListWidget *>(QStringLiteral("listWidget"));
        // Moving the selection to row 0 leaves the recalled preset's row unselected.
        list->setCurrentRow(0);
        shootScreen(QStringLiteral("presets-linked-row") + suffix);
        // Row 2 is the selected row when Save is clicked below.
        list->setCurrentRow(2);

        presets->findChild<QPushButton *>(QStringLiteral("Save"))->click();
        auto *names = presets->findChild<Save *>();
        names->move(900, 260);
        shootScreen(QStringLiteral("presets-name") + suffix);

        // This name is seven Chinese characters. Confirming it makes the name dialog bring up its
        // nameTooLong box, which is then moved and grabbed.
        names->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("舞台左侧音箱一"));
        names->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
        auto *tooLong = names->findChild<QMessageBox *>(QStringLiteral("nameTooLong"));
        tooLong->move(900, 420);
        shootScreen(QStringLiteral("presets-name-too-long") + suffix);
        tooLong->hide();
        names->hide();
        presets->hide();

        // The archive progress window is looked up among the top-level widgets by class and object
        // name. Only the first match is shown, at value 120, and then hidden again.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *progress = qobject_cast<DocProgressbar *>(top);
            if (progress && progress->objectName() == QLatin1String("importProgress")) {
                progress->setValue(120);
                progress->move(550, 400);
                progress->show();
                shootScreen(QStringLiteral("archive-progress") + suffix);
                progress->hide();
                break;
            }
        }
        window.close();
    });
    // Marks the device disconnected and stops the worker threads started by the main windows
    // before main returns.
    AllData::connected = false;
    Startup::stopWorkers();
    return 0;
}
