/*
 * Runs the program's start steps around the application object: an environment setting made before
 * the object is built, then the font and message types, then the language read from the user's
 * settings file, and at the end the stop of the send-queue and communication handlers.
 * startLanguage turns the setting's text into a StartLanguage. loadStartTranslation applies that
 * to the given translator, to AllData::language and, through QtTranslation::select, to Qt's own
 * texts.
 */
#include "startup.h"

#include <QApplication>
#include <QFont>
#include <QTranslator>

#include "alldata.h"
#include "communicationexecute.h"
#include "fontfallback.h"
#include "hlsenddatahandle.h"
#include "iniconfig.h"
#include "logging.h"
#include "qttranslation.h"

namespace Startup {

void prepareEnvironment()
{
#ifdef Q_OS_LINUX
    // No widget draws with OpenGL, and the GLX stack alone costs some 50 MB
    // resident under X.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
#endif
}

void prepareApplication()
{
    FontFallback::install();
    QFont font(QStringLiteral("Microsoft Yahei"));
    font.setPointSize(12);
    QApplication::setFont(font);
    registerMessageTypes();
}

void loadStartTranslation(QTranslator *translator)
{
    QString text;
    const bool read = IniConfig::readValue(IniConfig::userFile(), QStringLiteral("language"), text);
    qCDebug(lcShell) << "is_read:" << read;
    const StartLanguage chosen = startLanguage(text);
    if (!chosen.translation.isEmpty())
        translator->load(chosen.translation);
    AllData::language = chosen.language;
    QtTranslation::select(chosen.chinese());
}

StartLanguage startLanguage(const QString &text)
{
    // toInt gives 0 for empty or non-numeric text, so those choose Chinese. For example, "1" gives
    // en.qm and language 0, while "5" leaves the translation empty and the language at 0.
    const int number = text.toInt(nullptr, 10);
    qCDebug(lcShell) << "temp:" << number;
    StartLanguage chosen;
    if (number == 0) {
        chosen.translation = QStringLiteral(":/translations/ch.qm");
        chosen.language = 1;
    } else if (number == 1) {
        chosen.translation = QStringLiteral(":/translations/en.qm");
        chosen.language = 0;
    }
    return chosen;
}

void stopWorkers()
{
    HLSendDatahandle::shutdown();
    CommunicationExecute::shutdown();
}

} // namespace Startup
