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
    const int number = text.toInt(nullptr, 10);
    qCDebug(lcShell) << "temp:" << number;
    if (number == 0) {
        translator->load(QStringLiteral(":/translations/ch.qm"));
        AllData::language = 1;
    } else if (number == 1) {
        translator->load(QStringLiteral(":/translations/en.qm"));
        AllData::language = 0;
    } else {
        AllData::language = 0;
    }
    QtTranslation::select(number == 0);
}

void stopWorkers()
{
    HLSendDatahandle::shutdown();
    CommunicationExecute::shutdown();
}

} // namespace Startup
