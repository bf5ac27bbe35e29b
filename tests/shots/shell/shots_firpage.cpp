/*
 * Saves grabs of OUT 1's FIR page inside the main window, and of the noise-gate and compressor
 * panels, once in Chinese and once in English. Device slot 3 is filled with start values plus a
 * FIR design, gate and compressor settings, and is made the current device. The window shows it
 * after the page selector moves to OUT 1 and the PEQ view's changePEQ signal is emitted. The
 * panels are built bare in a plain widget and initialised for the channels given dynamics
 * settings.
 */
#include "shots_firpage.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QTranslator>

#include "alldata.h"
#include "compressordata.h"
#include "cpage.h"
#include "firview.h"
#include "mainwindow.h"
#include "noisedata.h"
#include "peqview.h"

namespace {
constexpr int Slot = 3;

void grabInto(QWidget *widget, const QString &outDir, const QString &name)
{
    widget->show();
    QApplication::processEvents();
    QApplication::processEvents();
    widget->grab().save(QDir(outDir).filePath(name + QStringLiteral(".png")));
}

void prepareDevice()
{
    DeviceRecord &device = AllData::deviceTable[Slot];
    // Start values are applied first, so any field not set below holds the same default a fresh
    // device has.
    AllData::applyStartValues(device);
    // Channel index 2 is used as OUT 1 and index 0 as IN A. Index 2 matches the page-selector
    // button clicked later.
    ChannelRecord &out1 = device.channels[2];
    out1.firType = 3;
    out1.firFreq1 = 300;
    out1.firFreq2 = 3000;
    out1.firTaps = 512;
    out1.firWindow = 7;
    out1.firAtten = 80;
    out1.firPlotFloor = -72;
    out1.firBypass = 0;
    ChannelRecord &inA = device.channels[0];
    inA.gateOn = 1;
    inA.gateThreshold = 45;
    inA.gateAttack = 10;
    inA.gateRelease = 120;
    out1.compOn = 1;
    out1.compThreshold = 80;
    out1.compRatio = 4;
    out1.compAttack = 20;
    out1.compRelease = 200;
    AllData::currentDevice = Slot;
}
} // namespace

void shootFirPage(const QString &outDir)
{
    for (int language : {1, 0}) {
        const QString suffix = language == 1 ? QStringLiteral("-ch") : QStringLiteral("-en");
        AllData::language = language;
        QTranslator translator;
        translator.load(language == 1 ? QStringLiteral(":/translations/ch.qm") : QStringLiteral(":/translations/en.qm"));
        QApplication::installTranslator(&translator);

        // As the user gets there: OUT 1 in the page selector, then FIR.
        MainWindow window;
        prepareDevice();   // after the window, which writes its start values
        window.show();
        QApplication::processEvents();
        // Button 2 selects OUT 1, the same index as the channel that was given the FIR design.
        window.findChild<CPage *>(QStringLiteral("widget_page"))->onButtonClicked(2);
        emit window.findChild<PeqView *>(QStringLiteral("PEQ"))->changePEQ();
        grabInto(&window, outDir, QStringLiteral("firpage-out1") + suffix);
        window.close();

        // The dynamics panels as the PEQ page holds them.
        QWidget panels;
        panels.setObjectName(QStringLiteral("panels"));
        panels.setStyleSheet(QStringLiteral("#panels { background-color: rgb(30, 30, 35); }"));
        // The layout and both panels are children of the stack-allocated panels widget, which
        // deletes them when it goes out of scope at the end of each pass.
        auto *layout = new QHBoxLayout(&panels);
        auto *gate = new NoiseData;
        auto *comp = new CompressorData;
        layout->addWidget(gate);
        layout->addWidget(comp);
        gate->translateUI();
        comp->translateUI();
        // init 0 for the gate and init 2 for the compressor match IN A and OUT 1, the channels
        // given gate and compressor settings in prepareDevice.
        gate->init(0);
        comp->init(2);
        panels.resize(380, 260);
        grabInto(&panels, outDir, QStringLiteral("dynamics") + suffix);

        QApplication::removeTranslator(&translator);
    }
    // The slot is reset to a default record so that later shots in the same program do not see
    // this device.
    AllData::deviceTable[Slot] = DeviceRecord();
}
