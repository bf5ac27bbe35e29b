/*
 * Shared pieces of the TestHomePage suite. MessageLog::summary turns each recorded message into a
 * line built by line, and record reaches device 0's channel records. init resets device 0 before
 * every test function: current device 0, not connected, and volume 700 and phase 1 on all four
 * channels.
 */
#include <QLineEdit>
#include <QLoggingCategory>
#include <QtTest>

#include "tst_homepage.h"

QStringList MessageLog::summary() const
{
    QStringList out;
    for (const auto &entry : messages) {
        const MessageCtl &m = entry.second;
        // A message that carries chType_2, a channel list, data or extra gets " with extra fields"
        // appended, so an expected plain line matches only a message without them.
        out << line(entry.first, m.CTL, typeNumToChannel(m.chType), m.refer, m.devIndex)
                   + (m.chType_2 == TypeNumCH() && m.chList.isEmpty() && m.data.isEmpty() && m.extra == 0
                          ? QString()
                          : QStringLiteral(" with extra fields"));
    }
    return out;
}

QString line(const QString &tag, int ctl, int channel, int refer, int device)
{
    return QStringLiteral("%1 CTL %2 channel %3 refer %4 device %5").arg(tag).arg(ctl).arg(channel).arg(refer).arg(device);
}

void typeAndReturn(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    field->insert(text);   // as typed over the selection (QTest cannot type "∞")
    QTest::keyClick(field, Qt::Key_Return);
}

ChannelRecord &record(int channel)
{
    return AllData::deviceTable[0].channels[channel];
}

void TestHomePage::initTestCase()
{
    workDir = std::make_unique<TempWorkDir>();
    // Switches off debug output of the velorane categories for the whole run.
    QLoggingCategory::setFilterRules(QStringLiteral("velorane.*.debug=false"));
}

void TestHomePage::init()
{
    AllData::currentDevice = 0;
    AllData::connected = false;
    const AllData::Lock lock;
    // Resets the record under the data lock.
    AllData::deviceTable[0] = DeviceRecord();
    for (int ch = 0; ch < 4; ++ch) {
        record(ch).volume = 700;
        record(ch).phase = 1;
    }
}

void TestHomePage::cleanupTestCase()
{
    workDir.reset();
}

QTEST_MAIN(TestHomePage)
