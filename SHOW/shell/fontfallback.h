#ifndef FONTFALLBACK_H
#define FONTFALLBACK_H

#include <QStringList>

// The user interface asks for "Microsoft Yahei" and "楷体"; where a machine
// lacks them, Chinese text would fall back to a font without CJK glyphs.
namespace FontFallback {

QStringList requestedFamilies();
QStringList preferredSubstitutes();

// The first preferred substitute that is installed, or an empty text.
QString chooseSubstitute(const QStringList &installed);
// Requested families missing from installed, each with the substitute to use.
QList<QPair<QString, QString>> plan(const QStringList &installed);

// Registers the substitutions for the fonts of this machine; needs the
// application object. Returns the families that were substituted.
QStringList install();

} // namespace FontFallback

#endif // FONTFALLBACK_H
