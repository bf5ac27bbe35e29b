#ifndef SHOTSUPPORT_H
#define SHOTSUPPORT_H

#include <QString>

#include <functional>

class QWidget;

// Shows the widget, lets it lay out and paint, and saves it as OUT_DIR/NAME.png.
void saveShot(QWidget *widget, const QString &outDir, const QString &name);

// Runs shoot once in Chinese and once in English, with that language's
// translation installed; the suffix ("-ch", "-en") names the pictures.
void forEachLanguage(const std::function<void(const QString &suffix)> &shoot);

#endif // SHOTSUPPORT_H
