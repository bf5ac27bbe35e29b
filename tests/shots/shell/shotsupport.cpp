/*
 * Holds the helpers shared by the shell shots. saveShot runs two event rounds after show() before
 * writing the grab. forEachLanguage installs each translation only for one callback, Chinese
 * first.
 */
#include "shotsupport.h"

#include <QApplication>
#include <QDir>
#include <QTranslator>
#include <QWidget>

#include "alldata.h"

void saveShot(QWidget *widget, const QString &outDir, const QString &name)
{
    widget->show();
    QApplication::processEvents();
    QApplication::processEvents();
    widget->grab().save(QDir(outDir).filePath(name + QStringLiteral(".png")));
}

void forEachLanguage(const std::function<void(const QString &suffix)> &shoot)
{
    for (int language : {1, 0}) {
        AllData::language = language;
        QTranslator translator;
        translator.load(language == 1 ? QStringLiteral(":/translations/ch.qm") : QStringLiteral(":/translations/en.qm"));
        QApplication::installTranslator(&translator);
        shoot(language == 1 ? QStringLiteral("-ch") : QStringLiteral("-en"));
        // The translator is removed before it leaves scope at the end of the pass.
        QApplication::removeTranslator(&translator);
    }
}
