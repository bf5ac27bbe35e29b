#ifndef TESTSUPPORT_H
#define TESTSUPPORT_H

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Every test runs in a fresh working directory, because the settings file
// ("./translations/user.ini") is relative to it.
class TempWorkDir
{
public:
    TempWorkDir() : m_previous(QDir::currentPath())
    {
        QVERIFY2(m_dir.isValid(), "cannot create a temporary directory");
        QDir::setCurrent(m_dir.path());
    }
    ~TempWorkDir() { QDir::setCurrent(m_previous); }
    QString path() const { return m_dir.path(); }

private:
    QString m_previous;
    QTemporaryDir m_dir;
};

#endif // TESTSUPPORT_H
