#include <QLoggingCategory>
#include <QtTest>

#include "tst_homewidgets.h"

void TestHomeWidgets::initTestCase()
{
    workDir = std::make_unique<TempWorkDir>();
    // The widgets' diagnostics would bury the test log.
    QLoggingCategory::setFilterRules(QStringLiteral("velorane.*.debug=false"));
}

void TestHomeWidgets::cleanupTestCase()
{
    workDir.reset();
}

QTEST_MAIN(TestHomeWidgets)
