/*
 * Chooses and registers font substitutions for requested interface families that this machine
 * lacks. plan takes the first installed preferred substitute and pairs it with each missing
 * requested family. install reads the installed families, registers and logs each pair with QFont,
 * and warns about each missing family when no substitute is installed at all.
 */
#include "fontfallback.h"

#include "logging.h"

#include <QFont>
#include <QFontDatabase>
#include <QPair>

namespace FontFallback {

namespace {
bool containsFamily(const QStringList &installed, const QString &family)
{
    // The match ignores case, so a family listed with different capitalisation still counts as
    // installed.
    return installed.contains(family, Qt::CaseInsensitive);
}
} // namespace

QStringList requestedFamilies()
{
    return {QStringLiteral("Microsoft Yahei"), QStringLiteral("楷体")};
}

QStringList preferredSubstitutes()
{
    return {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei"),
            QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
            QStringLiteral("Droid Sans Fallback")};
}

QString chooseSubstitute(const QStringList &installed)
{
    // The order of preferredSubstitutes is the priority, and the first installed one wins.
    for (const QString &candidate : preferredSubstitutes()) {
        if (containsFamily(installed, candidate))
            return candidate;
    }
    return QString();
}

QList<QPair<QString, QString>> plan(const QStringList &installed)
{
    QList<QPair<QString, QString>> result;
    const QString substitute = chooseSubstitute(installed);
    // With no substitute the plan is empty even when requested families are missing; install
    // reports that case separately.
    if (substitute.isEmpty())
        return result;
    for (const QString &family : requestedFamilies()) {
        if (!containsFamily(installed, family))
            result.append(qMakePair(family, substitute));
    }
    return result;
}

QStringList install()
{
    QStringList substituted;
    const QStringList installed = QFontDatabase().families();
    const auto substitutions = plan(installed);
    for (const auto &entry : substitutions) {
        QFont::insertSubstitution(entry.first, entry.second);
        substituted << entry.first;
        qCInfo(lcShell) << "font" << entry.first << "is missing, using" << entry.second;
    }
    // chooseSubstitute runs again on the same list, so this branch agrees with the empty plan
    // above.
    if (chooseSubstitute(installed).isEmpty()) {
        for (const QString &family : requestedFamilies()) {
            if (!containsFamily(installed, family))
                qCWarning(lcShell) << "font" << family << "is missing and no CJK font is installed";
        }
    }
    return substituted;
}

} // namespace FontFallback
