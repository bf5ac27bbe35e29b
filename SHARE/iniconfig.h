#ifndef INICONFIG_H
#define INICONFIG_H

#include <QString>

// The settings file: one key of the group "config" per call, read and
// written as UTF-8.
class IniConfig
{
public:
    IniConfig() = delete;

    // The settings file, relative to the working directory.
    static QString userFile() { return QStringLiteral("./translations/user.ini"); }

    // Clears value, then reads "config/<key>"; an absent key reads as empty.
    // False only for an empty path or key.
    static bool readValue(const QString &path, const QString &key, QString &value);
    static bool writeValue(const QString &path, const QString &key, const QString &value);
};

#endif // INICONFIG_H
