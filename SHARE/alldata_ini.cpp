/*
 * Reads and writes single INI values through IniConfig; a read fails when the stored value is
 * empty.
 */
#include "alldata.h"
#include "iniconfig.h"

bool AllData::readIniValue(const QString &path, const QString &key, QString &value)
{
    return IniConfig::readValue(path, key, value) && !value.isEmpty();
}

bool AllData::writeIniValue(const QString &path, const QString &key, const QString &value)
{
    return IniConfig::writeValue(path, key, value);
}
