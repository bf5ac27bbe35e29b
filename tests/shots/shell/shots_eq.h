#ifndef SHOTS_EQ_H
#define SHOTS_EQ_H

#include <QString>

// The PEQ page's response curve at the page's size and settings.
void shootEqCurve(const QString &outDir);

#endif // SHOTS_EQ_H
