#include "alldata.h"
#include "iniconfig.h"

#include <QSettings>

bool AllData::readIniValue(const QString &path, const QString &key, QString &value)
{
    value.clear();
    if (path.isEmpty() || key.isEmpty())
        return false;
    QSettings settings(path, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    value = settings.value(QStringLiteral("config/") + key).toString();
    return !value.isEmpty();
}

bool AllData::writeIniValue(const QString &path, const QString &key, const QString &value)
{
    return IniConfig::writeValue(path, key, value);
}
