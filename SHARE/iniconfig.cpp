#include "iniconfig.h"

#include <QSettings>

namespace {
const QString kGroup = QStringLiteral("config/");
}

bool IniConfig::readValue(const QString &path, const QString &key, QString &value)
{
    value.clear();
    if (path.isEmpty() || key.isEmpty())
        return false;
    QSettings settings(path, QSettings::IniFormat);
    value = settings.value(kGroup + key).toString();
    return true;
}

bool IniConfig::writeValue(const QString &path, const QString &key, const QString &value)
{
    if (path.isEmpty() || key.isEmpty())
        return false;
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(kGroup + key, value);
    return true;
}
