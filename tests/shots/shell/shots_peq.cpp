/*
 * Photographs the PEQ page of a freshly built MainWindow, first in Chinese and then in English,
 * and saves each picture as a PNG in outDir with a -ch or -en suffix. Each pass sets
 * AllData::language, installs the matching translator, builds the window and calls fillChannels,
 * which writes the current device's record in the shared AllData::deviceTable. The page selector
 * and the NEXTBtn button then lead from one picture to the next. A second fillChannels call, with
 * EQ Pass off, is followed by selecting the OUT 1 page again before the last picture is taken.
 */
#include "shots_peq.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTranslator>

#include "alldata.h"
#include "cpage.h"
#include "mainwindow.h"

namespace {

// Two rounds of processEvents let layout and paint events, including any posted by the first
// round, run before grab() renders the widget.
void saveShot(QWidget *widget, const QString &outDir, const QString &name)
{
    widget->show();
    QApplication::processEvents();
    QApplication::processEvents();
    widget->grab().save(QDir(outDir).filePath(name + QStringLiteral(".png")));
}

// A record as a full read leaves it: no band switches, so EQ Pass decides
// whether the bands are drawn. Every band is moved off 0 dB so that each
// marker shows where its column says.
void fillChannels(bool eqPass)
{
    DeviceRecord &device = AllData::deviceTable[AllData::currentDevice];
    // Fields not set below keep whatever applyStartValues gives them.
    AllData::applyStartValues(device);
    // Each band gets its own gain, and every channel gets the same fifteen values.
    static const int gains[15] = {150, 90, 170, 60, 135, 100, 180, 75, 160, 95, 140, 70, 190, 110, 130};
    for (int ch = 0; ch < 4; ++ch) {
        ChannelRecord &c = device.channels[ch];
        c.eqPass = eqPass ? 1 : 0;
        c.lowCutFreq = 40;
        c.lowCutType = 7;       // Bworth-24
        c.highCutFreq = 16000;
        c.highCutType = 21;     // Lnkwtz-48
        for (int b = 0; b < 15; ++b) {
            c.bandGain[b] = qint16(gains[b]);
            // Q grows with the band number: 10 for band 0, and 10 + 3 * 14 = 52 for band 14.
            c.bandQ[b] = quint8(10 + 3 * b);
            // Band 0 gets type 1, band 14 gets type 2, and the thirteen bands between them get
            // type 0.
            c.bandType[b] = quint8(b == 0 ? 1 : b == 14 ? 2 : 0);
            c.bandOn[b] = 0;
        }
        c.gateThreshold = 35;   // -100 dB
        c.gateAttack = 10;
        c.gateRelease = 100;
        c.gateOn = 1;
        c.compThreshold = 70;   // -20 dB
        c.compRatio = 4;
        c.compAttack = 20;
        c.compRelease = 200;
        c.compOn = 1;
    }
}

} // namespace

void shootPeqPage(const QString &outDir)
{
    for (int language : {1, 0}) {
        const QString suffix = language == 1 ? QStringLiteral("-ch") : QStringLiteral("-en");
        AllData::language = language;
        QTranslator translator;
        translator.load(language == 1 ? QStringLiteral(":/translations/ch.qm") : QStringLiteral(":/translations/en.qm"));
        QApplication::installTranslator(&translator);

        MainWindow window;
        fillChannels(true);
        window.show();
        QApplication::processEvents();
        CPage *selector = window.findChild<CPage *>(QStringLiteral("widget_page"));
        selector->onButtonClicked(0);
        saveShot(&window, outDir, QStringLiteral("peq-ina") + suffix);
        selector->onButtonClicked(2);
        saveShot(&window, outDir, QStringLiteral("peq-out1") + suffix);
        window.findChild<QPushButton *>(QStringLiteral("NEXTBtn"))->click();
        saveShot(&window, outDir, QStringLiteral("peq-out1-bands8to15") + suffix);
        // The bands-off picture is taken after a second click and the refill.
        window.findChild<QPushButton *>(QStringLiteral("NEXTBtn"))->click();

        // Without EQ Pass and without band switches every band is drawn flat.
        fillChannels(false);
        selector->onButtonClicked(2);
        saveShot(&window, outDir, QStringLiteral("peq-out1-bands-off") + suffix);
        window.close();

        QApplication::removeTranslator(&translator);
    }
}
