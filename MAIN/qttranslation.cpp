/*
 * Keeps one translator for Qt's own texts, owned by the application. Each call takes it out first,
 * and for Chinese loads qtbase_zh_CN from Qt's translations folder and installs it again.
 */
#include "qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include "logging.h"

namespace QtTranslation {

bool select(bool chinese)
{
    // Owned by the application, so that it goes when the application does.
    static QPointer<QTranslator> translator;
    if (!translator)
        translator = new QTranslator(QCoreApplication::instance());
    // Removing it first means that both English and a failed load leave Qt's texts in English.
    QCoreApplication::removeTranslator(translator);
    if (!chinese)
        return true;
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        qCWarning(lcShell) << "Qt's Chinese texts not found in" << folder;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace QtTranslation
