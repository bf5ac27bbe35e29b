#ifndef SHOTS_FIRPAGE_H
#define SHOTS_FIRPAGE_H

#include <QString>

// OUT 1's FIR page loaded with a design inside the main window, and the
// noise-gate and compressor panels, in Chinese and English.
void shootFirPage(const QString &outDir);

#endif // SHOTS_FIRPAGE_H
