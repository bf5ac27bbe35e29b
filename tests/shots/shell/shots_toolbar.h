#ifndef SHOTS_TOOLBAR_H
#define SHOTS_TOOLBAR_H

#include <QString>

// The toolbar page inside the main window and alone, unlocked and with the
// key lock on, in Chinese and English.
void shootToolbar(const QString &outDir);

#endif // SHOTS_TOOLBAR_H
