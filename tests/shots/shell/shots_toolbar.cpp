/*
 * Photographs the main window, then its Function toolbar alone, then the toolbar again while the
 * password object reports a key state of true, once per language through forEachLanguage. Emitting
 * false afterwards puts the state back before the window closes.
 */
#include "shots_toolbar.h"

#include "function.h"
#include "mainwindow.h"
#include "password.h"
#include "shotsupport.h"

void shootToolbar(const QString &outDir)
{
    forEachLanguage([&outDir](const QString &suffix) {
        MainWindow window;
        saveShot(&window, outDir, QStringLiteral("toolbar-mainwindow") + suffix);
        auto *toolbar = window.findChild<Function *>(QStringLiteral("widget"));
        saveShot(toolbar, outDir, QStringLiteral("toolbar") + suffix);
        emit toolbar->password()->sigKeyState(true);
        saveShot(toolbar, outDir, QStringLiteral("toolbar-locked") + suffix);
        emit toolbar->password()->sigKeyState(false);
        window.close();
    });
}
