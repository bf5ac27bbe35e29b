#include <QApplication>

#include "logging.h"

int main(int argc, char *argv[])
{
    Logging::install();
    QApplication app(argc, argv);
    qCInfo(lcShell) << "velorane" << QCoreApplication::applicationVersion() << "- no main window yet";
    return 0;
}
