#ifndef SHOTS_UPGRADE_H
#define SHOTS_UPGRADE_H

#include <QString>

// The firmware upgrade dialog idle with an image chosen, during an upload,
// and with the completion box over it, in Chinese and English. The upload is
// played by emitting the worker's reports; no port is opened.
void shootUpgrade(const QString &outDir);

#endif // SHOTS_UPGRADE_H
