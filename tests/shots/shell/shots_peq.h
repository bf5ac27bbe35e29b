#ifndef SHOTS_PEQ_H
#define SHOTS_PEQ_H

#include <QString>

// The PEQ page inside the main window: IN A, and OUT 1 with either band page.
void shootPeqPage(const QString &outDir);

#endif // SHOTS_PEQ_H
