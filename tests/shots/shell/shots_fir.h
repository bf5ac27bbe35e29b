#ifndef SHOTS_FIR_H
#define SHOTS_FIR_H

#include <QString>

// The FIR page designed and bypassed, alone and inside the main window, in
// Chinese and English, with the window combo's list opened.
void shootFirView(const QString &outDir);

#endif // SHOTS_FIR_H
