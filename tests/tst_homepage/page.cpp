/*
 * Tests of Monitorpage, the Home page of four strips: IN A, IN B, OUT 1 and OUT 2. The Page
 * fixture shows the page the way the main window's form holds it, then calls initMonitor so that
 * the strips load from device 0's records. MessageLog records what the page sends. The tests check
 * captions, visibility and layout, and which strip initMoint reloads. They also check level
 * reports routed through MainWindow::onMessageHandle, that each strip message is relayed once, and
 * the texts under a loaded translation.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include "homeprobe.h"
#include "mainwindow.h"
#include "monitorpage.h"
#include "monitorview.h"
#include "tst_homepage.h"

namespace {
// Reads the name caption of strip number `strip`.
QString nameShown(Monitorpage &page, int strip)
{
    return HomeProbe::part<QLabel>(HomeProbe::strip(&page, strip), "label_Delay_Name")->text();
}

// The page as the main window's form holds it: white text, 990 x 545.
struct Page
{
    Page()
    {
        page.setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
        page.resize(990, 545);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Loads the strips only after the page is exposed, so the tests read what the records set.
        page.initMonitor();
    }
    QWidget *strip(int n) { return HomeProbe::strip(&page, n); }

    Monitorpage page;
    MessageLog log {&page};
};
} // namespace

void TestHomePage::pageShowsFourStrips()
{
    Page p;
    QCOMPARE(QStringList({nameShown(p.page, 0), nameShown(p.page, 1), nameShown(p.page, 2), nameShown(p.page, 3)}),
             QStringList({"INA", "INB", "OUT1", "OUT2"}));
    for (int n = 0; n < 4; ++n) {
        QWidget *strip = p.strip(n);
        const bool input = n < 2;
        // Only inputs show the source selector and the caption; outputs keep the "Compre" text but
        // hide the label.
        QCOMPARE(HomeProbe::part<QComboBox>(strip, "comboBox")->isVisible(), input);
        QCOMPARE(HomeProbe::part<QLabel>(strip, "label_signal")->isVisible(), input);
        QCOMPARE(HomeProbe::part<QLabel>(strip, "label_signal")->text(),
                 input ? QStringLiteral("Signal") : QStringLiteral("Compre"));
        QVERIFY(!HomeProbe::indicator(strip)->isVisible());
        // The strips share the page's width, left to right.
        QCOMPARE(strip->geometry().left() < p.page.width() * (n + 1) / 4, true);
        QVERIFY(qAbs(strip->width() - p.page.width() / 4) <= 2);
    }
    // The hidden output captions keep their room: the faders line up.
    QCOMPARE(HomeProbe::part<QSlider>(p.strip(2), "verticalSlider")->mapTo(&p.page, QPoint()).y(),
             HomeProbe::part<QSlider>(p.strip(0), "verticalSlider")->mapTo(&p.page, QPoint()).y());
    QVERIFY(p.log.messages.isEmpty());
}

void TestHomePage::initMointReloadsAnInputStrip_data()
{
    QTest::addColumn<int>("partner");
    QTest::addColumn<int>("reloadedStrip");
    QTest::newRow("0 reloads IN A") << 0 << 0;
    QTest::newRow("1 reloads IN B") << 1 << 1;
    // A partner outside 0 and 1 reloads no strip.
    QTest::newRow("5 is no channel") << 5 << -1;
    QTest::newRow("-1 is no channel") << -1 << -1;
}

void TestHomePage::initMointReloadsAnInputStrip()
{
    QFETCH(int, partner);
    QFETCH(int, reloadedStrip);
    Page p;
    for (int ch = 0; ch < 4; ++ch)
        record(ch).volume = 123;
    // The records change after the page has loaded, so only the reloaded strip shows volume 123;
    // for partner 1 strip 1 shows it, and the others still show the earlier text.
    p.page.initMoint(partner);
    for (int n = 0; n < 4; ++n)
        QCOMPARE(HomeProbe::volumeText(p.strip(n)) == AllData::volumeText(123), n == reloadedStrip);
}

void TestHomePage::levelReportShowsOnTheMeters()
{
    MainWindow window;
    Monitorpage *page = window.findChild<Monitorpage *>(QStringLiteral("Mainpage"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // 200 is above the meter's range, so it is shown as 127; OUT 2's level2 of 5 shows 160 on its
    // indicator and OUT 1's 0 shows 0.
    const int levels[] = {10, 20, 30, 200};
    for (int ch = 0; ch < 4; ++ch)
        record(ch).level = levels[ch];
    record(2).level2 = 0;
    record(3).level2 = 5;
    MessageCtl report;
    report.CTL = Ctl::Levels;
    window.onMessageHandle(QStringLiteral("RECV_DATA"), report);

    for (int ch = 0; ch < 4; ++ch)
        QVERIFY2(HomeProbe::meterShows(HomeProbe::strip(page, ch), qMin(levels[ch], 127)), qPrintable(QString::number(ch)));
    QVERIFY(HomeProbe::litBlocks(HomeProbe::meter(HomeProbe::strip(page, 3))) > 90);
    QCOMPARE(HomeProbe::indicatorValue(HomeProbe::indicator(HomeProbe::strip(page, 2))), 0);
    QCOMPARE(HomeProbe::indicatorValue(HomeProbe::indicator(HomeProbe::strip(page, 3))), 160);
    // The indicator holds its value but stays hidden.
    QVERIFY(!HomeProbe::indicator(HomeProbe::strip(page, 3))->isVisible());
    // Input strips' indicators get no value.
    record(0).level2 = 9;
    window.onMessageHandle(QStringLiteral("RECV_DATA"), report);
    QCOMPARE(HomeProbe::indicatorValue(HomeProbe::indicator(HomeProbe::strip(page, 0))), 0);

    // A reload leaves the meters alone; a disconnect empties them.
    page->initMonitor();
    QVERIFY(HomeProbe::meterShows(HomeProbe::strip(page, 1), 20));
    window.clearLevel();
    for (int ch = 0; ch < 4; ++ch)
        QCOMPARE(HomeProbe::litBlocks(HomeProbe::meter(HomeProbe::strip(page, ch))), 0);
    QCOMPARE(HomeProbe::indicatorValue(HomeProbe::indicator(HomeProbe::strip(page, 3))), 0);
}

void TestHomePage::pageRelaysEveryStripMessageOnce()
{
    Page p;
    QSignalSpy eqClicks(&p.page, &Monitorpage::sigEqClick);
    for (int n = 0; n < 4; ++n)
        HomeProbe::part<QToolButton>(p.strip(n), "toolButton_Mute")->click();
    QCOMPARE(p.log.summary(),
             QStringList({line("SEND_UI_MON", Ctl::Mute, 0), line("SEND_UI_MON", Ctl::Mute, 1),
                          line("SEND_UI_MON", Ctl::Mute, 2), line("SEND_UI_MON", Ctl::Mute, 3)}));
    // The page relays a strip's sigEqClick once, with the same argument.
    emit static_cast<MonitorView *>(p.strip(2))->sigEqClick(3);
    QCOMPARE(eqClicks.count(), 1);
    QCOMPARE(eqClicks.at(0).at(0).toInt(), 3);

    // With linked inputs the IN A selector has the page reload IN B.
    for (int ch = 0; ch < 2; ++ch)
        record(ch).linkGroup = 1;
    record(1).volume = 321;
    // With both inputs in link group 1, choosing the sine on IN A reloads IN B from its record, so
    // the 321 shows there.
    HomeProbe::part<QComboBox>(p.strip(0), "comboBox")->setCurrentIndex(1);
    QCOMPARE(HomeProbe::volumeText(p.strip(1)), AllData::volumeText(321));
    // Six messages in all: the four mute lines plus what the click and the selector sent.
    QCOMPARE(p.log.messages.size(), 6);
}

void TestHomePage::textsFollowTheLanguage_data()
{
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QStringList>("inputTexts");   // caption, mute, delay, selector items
    QTest::addColumn<QString>("outputCaption");
    QTest::newRow("Chinese") << ":/translations/ch.qm" << QStringList({"信号", "静音", "延时", "模拟输入", "正弦波"})
                             << "压限器";
    QTest::newRow("English") << ":/translations/en.qm" << QStringList({"Signal", "Mute", "Delay", "Analog", "Sin"})
                             << "Compre";
}

void TestHomePage::textsFollowTheLanguage()
{
    QFETCH(QString, translation);
    QFETCH(QStringList, inputTexts);
    QFETCH(QString, outputCaption);
    // The translator is installed before the page is built, and translateUI applies it again to
    // the texts.
    QTranslator translator;
    QVERIFY(translator.load(translation));
    QCoreApplication::installTranslator(&translator);
    Page p;
    p.page.translateUI();
    QWidget *in = p.strip(1);
    auto *selector = HomeProbe::part<QComboBox>(in, "comboBox");
    QCOMPARE(QStringList({HomeProbe::part<QLabel>(in, "label_signal")->text(),
                          HomeProbe::part<QToolButton>(in, "toolButton_Mute")->text(),
                          HomeProbe::part<QLabel>(in, "label")->text(), selector->itemText(0), selector->itemText(1)}),
             inputTexts);
    QCOMPARE(HomeProbe::part<QLabel>(p.strip(3), "label_signal")->text(), outputCaption);
    // Captions the strip keeps in every language.
    QCOMPARE(HomeProbe::part<QToolButton>(in, "toolButton_phase")->text(), QStringLiteral("Ø 0°"));
    QCOMPARE(HomeProbe::part<QLabel>(in, "label_Delay_Name")->text(), QStringLiteral("INB"));
    // The translator lives on this stack, so it is removed before the function returns.
    QCoreApplication::removeTranslator(&translator);
}
