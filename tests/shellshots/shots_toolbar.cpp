/*
 * Saves PNG grabs of the main window and of its toolbar, first in Chinese and then in English,
 * with the toolbar shown unlocked and then locked. For each language the global language flag is
 * set and the matching translator is installed before the window is built, and the translator is
 * removed after that window is closed. The lock view is switched by emitting the key-state signal
 * of the toolbar's password object, true and then false.
 */
#include "shots_toolbar.h"

#include <QApplication>
#include <QDir>
#include <QTranslator>

#include "alldata.h"
#include "function.h"
#include "mainwindow.h"
#include "password.h"

namespace {

// Two event passes let the freshly shown widget lay out and paint before it is grabbed. The file
// is written as outDir/name.png.
void saveShot(QWidget *widget, const QString &outDir, const QString &name)
{
    widget->show();
    QApplication::processEvents();
    QApplication::processEvents();
    widget->grab().save(QDir(outDir).filePath(name + QStringLiteral(".png")));
}

} // namespace

void shootToolbar(const QString &outDir)
{
    for (int language : {1, 0}) {
        const QString suffix = language == 1 ? QStringLiteral("-ch") : QStringLiteral("-en");
        AllData::language = language;
        QTranslator translator;
        translator.load(language == 1 ? QStringLiteral(":/translations/ch.qm") : QStringLiteral(":/translations/en.qm"));
        QApplication::installTranslator(&translator);

        MainWindow window;
        saveShot(&window, outDir, QStringLiteral("toolbar-mainwindow") + suffix);
        auto *toolbar = window.findChild<Function *>(QStringLiteral("widget"));
        saveShot(toolbar, outDir, QStringLiteral("toolbar") + suffix);
        emit toolbar->password()->sigKeyState(true);
        saveShot(toolbar, outDir, QStringLiteral("toolbar-locked") + suffix);
        emit toolbar->password()->sigKeyState(false);
        window.close();

        QApplication::removeTranslator(&translator);
    }
}
