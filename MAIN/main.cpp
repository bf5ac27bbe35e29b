#include <QApplication>
#include <QTranslator>

#include "cbridge.h"
#include "logging.h"
#include "startup.h"

int main(int argc, char *argv[])
{
    Logging::install();
    Startup::prepareEnvironment();
    QApplication app(argc, argv);
    Startup::prepareApplication();

    // Lives for the whole run; the main window keeps and reloads it.
    auto *translator = new QTranslator;
    Startup::loadStartTranslation(translator);

    int code;
    {
        CBridge bridge;
        bridge.setTranslator(translator);
        code = app.exec();
    }
    Startup::stopWorkers();
    return code;
}
