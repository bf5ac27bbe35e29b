#ifndef SHOTS_LINKS_H
#define SHOTS_LINKS_H

#include <QString>

// The link manager with two links, one of them shown with its members, its
// "Link All Except" categories and a host, in Chinese and English.
void shootLinkManager(const QString &outDir);

#endif // SHOTS_LINKS_H
