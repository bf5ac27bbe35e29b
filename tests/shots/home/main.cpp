// Grabs the main window with the Home page showing a connected device (a
// muted strip, phase engaged, the sine on IN A, delays on an input and an
// output, meters at several heights) and the channel detail panel on both
// of its pages, in Chinese and English.
#include <QApplication>
#include <QDir>

#include "alldata.h"
#include "fontfallback.h"
#include "mainwindow.h"
#include "monitorpage.h"
#include "showdata.h"
#include "shotsupport.h"
#include "startup.h"

namespace {

QString g_out;
constexpr int Slot = 1;

void settle()
{
    for (int k = 0; k < 5; ++k)
        QApplication::processEvents();
}

void save(QWidget &widget, const QString &name)
{
    settle();
    widget.grab().save(QDir(g_out).filePath(name + QStringLiteral(".png")));
}

void fillDevice()
{
    AllData::currentDevice = Slot;
    AllData::connected = true;
    ChannelRecord *channels = AllData::deviceTable[Slot].channels;
    channels[0].inputSource = 1;   // the sine, at its starting volume
    channels[0].volume = 200;
    channels[0].delay = 125;
    channels[1].volume = 700;
    channels[1].phase = 0;         // engaged
    channels[2].volume = 650;
    channels[2].mute = 127;
    channels[2].delay = 300;
    channels[2].phase = 1;
    channels[3].volume = 800;
    channels[3].phase = 1;
    channels[1].gateThreshold = 55;
    channels[2].compThreshold = 70;
    channels[2].compRatio = 40;
    channels[2].compType = 1;
    const int levels[4] = {127, 90, 45, 10};
    for (int n = 0; n < 4; ++n)
        channels[n].level = levels[n];
    channels[2].level2 = 5;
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
        window.show();
        window.translateUI();
        // The window gives every slot its start values; the device's own come after.
        fillDevice();
        auto *home = window.findChild<Monitorpage *>(QStringLiteral("Mainpage"));
        home->initMonitor();
        home->onSetLevelChange();
        save(window, QStringLiteral("home") + suffix);
        window.close();

        ShowData panel;
        panel.resize(850, 302);
        panel.setStyleSheet(QStringLiteral("ShowData { background-color: rgb(45, 45, 50); color: white; }"));
        panel.show();
        panel.translateUI();
        panel.sigDatashowslot(false, 1);
        save(panel, QStringLiteral("detail-input") + suffix);
        panel.sigDatashowslot(true, 2);
        save(panel, QStringLiteral("detail-output") + suffix);
        panel.close();
    });
    AllData::connected = false;
    Startup::stopWorkers();
    return 0;
}
