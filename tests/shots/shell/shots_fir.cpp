/*
 * Saves grabs of the FIR page in each language: alone at its start, after a band-pass design, and
 * bypassed. It is then grabbed inside the main window, reached through two stacked widgets, with
 * the design applied again and the window-type combo's list opened. The design is written straight
 * into the page's plot widget, not through the page's controls. Building the main window starts
 * the communication threads, so stopWorkers runs once, after both languages.
 */
#include "shots_fir.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QStackedWidget>

#include "dfirdrawview.h"
#include "firview.h"
#include "mainwindow.h"
#include "shotsupport.h"
#include "startup.h"

namespace {

void design(FirView &page)
{
    auto *plot = page.findChild<DFirDrawView *>(QStringLiteral("Fir"));
    plot->setBypass(false);
    // Edges 300 and 3000, a Kaiser band-pass, 80 of attenuation and 512 taps, with bypass cleared
    // first.
    plot->setParams(300, 3000, FirDesign::Kaiser, FirDesign::BandPass, 80.0f, 512);
}

// The list drops out of the combo as a window of its own.
void shootComboList(FirView &page, const QString &outDir, const QString &name)
{
    auto *combo = page.findChild<QComboBox *>(QStringLiteral("comboBox_Window_Type"));
    combo->showPopup();
    QApplication::processEvents();
    QApplication::processEvents();
    // The popup's view sits in a top-level window of its own, so that window is grabbed rather
    // than the page. Two event passes let it appear first.
    combo->view()->window()->grab().save(QDir(outDir).filePath(name + QStringLiteral(".png")));
    combo->hidePopup();
}

} // namespace

void shootFirView(const QString &outDir)
{
    forEachLanguage([&outDir](const QString &suffix) {
        FirView page;
        page.resize(1002, 535);
        saveShot(&page, outDir, QStringLiteral("firview-start") + suffix);
        design(page);
        saveShot(&page, outDir, QStringLiteral("firview-designed") + suffix);
        page.findChild<DFirDrawView *>(QStringLiteral("Fir"))->setBypass(true);
        saveShot(&page, outDir, QStringLiteral("firview-bypassed") + suffix);
        page.close();

        // In place: the main window's style sheets reach the page too.
        MainWindow window;
        // Both the outer and the inner stacked widget are set to index 1 before showing, which
        // brings the FIR page into view in place.
        window.findChild<QStackedWidget *>(QStringLiteral("stackedWidget_Main"))->setCurrentIndex(1);
        auto *pages = window.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
        pages->setCurrentIndex(1);
        window.show();
        QApplication::processEvents();
        auto *placed = window.findChild<FirView *>(QStringLiteral("FIR"));
        // The placed page is a different instance from the one designed above, so the design is
        // applied to it again.
        design(*placed);
        saveShot(&window, outDir, QStringLiteral("firview-mainwindow") + suffix);
        shootComboList(*placed, outDir, QStringLiteral("firview-mainwindow-list") + suffix);
        window.close();
    });
    // The main window started the communication threads.
    Startup::stopWorkers();
}
