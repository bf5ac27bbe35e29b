#ifndef STARTUP_H
#define STARTUP_H

#include <QString>

class QTranslator;

// The steps of the program's start that come before the composition root.
namespace Startup {

// Process settings that must be in place before the application object is
// built: on Linux no xcb GL integration unless QT_XCB_GL_INTEGRATION is set.
void prepareEnvironment();

// The application font (with substitutes for the fonts this machine lacks)
// and the message types for queued connections.
void prepareApplication();

// Loads the translation chosen by "language" in the settings file (and Qt's
// own texts for Chinese) and sets AllData::language: "1" English; "0",
// absent, empty or non-numeric Chinese; any other number none.
void loadStartTranslation(QTranslator *translator);

// What the text of "language" chooses: the translation to load (empty:
// none) and the value of AllData::language (1 Chinese, 0 English), which
// also decides whether Qt's own texts are the Chinese ones.
struct StartLanguage
{
    QString translation;
    int language = 0;
    bool chinese() const { return language == 1; }
};
StartLanguage startLanguage(const QString &text);

// Ends the send-queue and communication threads (closing every port) and
// waits for them; after the composition root is gone, before exit.
void stopWorkers();

} // namespace Startup

#endif // STARTUP_H
