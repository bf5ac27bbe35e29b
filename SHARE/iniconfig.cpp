#include "iniconfig.h"

#include <QSettings>

namespace {
const QString kGroup = QStringLiteral("config/");

// Every reader and writer uses the same encoding: QSettings keeps one parsed
// copy per file, so whichever call parsed it first would decide for all, and
// a write without it escapes every byte of a typed Chinese value.
void useUtf8(QSettings &settings)
{
    settings.setIniCodec("UTF-8");
}
} // namespace

bool IniConfig::readValue(const QString &path, const QString &key, QString &value)
{
    value.clear();
    if (path.isEmpty() || key.isEmpty())
        return false;
    QSettings settings(path, QSettings::IniFormat);
    useUtf8(settings);
    value = settings.value(kGroup + key).toString();
    return true;
}

bool IniConfig::writeValue(const QString &path, const QString &key, const QString &value)
{
    if (path.isEmpty() || key.isEmpty())
        return false;
    QSettings settings(path, QSettings::IniFormat);
    useUtf8(settings);
    settings.setValue(kGroup + key, value);
    return true;
}
