// The EQ curve widget offscreen: setters, markers, drags by mouse events and
// a few pixels of the picture.
#define QTEST_QPA_MOUSE_HANDLING  // moves carry the held buttons
#include <QtTest>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <cmath>
#include <functional>
#include <limits>

#include "alldata.h"
#include "dpeqdrawview.h"
#include "eqpagecurve.h"
#include "eqtests.h"

namespace {

// Reads the view's state; the view itself knows nothing of it.
class CurveProbe : public DPeqDrawView
{
public:
    using DPeqDrawView::bandColours;
    using DPeqDrawView::bandCount;
    using DPeqDrawView::bandCurves;
    using DPeqDrawView::bandGainEnabled;
    using DPeqDrawView::bandRects;
    using DPeqDrawView::bands;
    using DPeqDrawView::curvePixmap;
    using DPeqDrawView::dbMax;
    using DPeqDrawView::dbMin;
    using DPeqDrawView::dbStep;
    using DPeqDrawView::dragPending;
    using DPeqDrawView::freqMax;
    using DPeqDrawView::freqMin;
    using DPeqDrawView::gainDragMax;
    using DPeqDrawView::gainDragMin;
    using DPeqDrawView::gridPixmap;
    using DPeqDrawView::highCutFreq;
    using DPeqDrawView::highCutRect;
    using DPeqDrawView::lowCutFreq;
    using DPeqDrawView::lowCutMax;
    using DPeqDrawView::lowCutMin;
    using DPeqDrawView::lowCutRect;
    using DPeqDrawView::mapping;
    using DPeqDrawView::markerMode;
    using DPeqDrawView::selected;
    using DPeqDrawView::totalCurve;
};

using Setter = std::function<void(CurveProbe &)>;


// The page's curve at its size, band 1 alone at 100 Hz, the others in a row
// from 1 kHz, all at 0 dB; both cuts bypassed at 20 Hz and 20 kHz.
struct PageCurve
{
    // The widget under test; through CurveProbe the tests read its protected state directly
    // instead of going only through its signals.
    CurveProbe view;
    // Set by the constructor; most tests verify it first, since mouse events and pixel reads mean
    // nothing on a window that was never exposed.
    bool exposed = false;

    PageCurve()
    {
        // Gives the page's ranges, which the "page settings" row of rangeSetters pins down: a
        // 17..23500 Hz plot, 20..20000 Hz cuts, +18..-18 dB, a +12..-12 dB gain drag and a 3 dB
        // grid step.
        setUpLikeThePeqPage(view);
        // While not ready the setters only store values; setReady(true) at the end then draws the
        // whole set once, as notReadyDefersTheRedraw checks.
        view.setReady(false);
        view.setBand(0, 0.0f, 1.0f, 100, 0, 1);
        // Bands 2..15 rise by 15 % each from 1 kHz and are truncated by uint: band 15 gets 1000 *
        // 1.15^13 = 6152.8, stored as 6152 Hz, the frequency its caption shows.
        for (int i = 1; i < 15; ++i)
            view.setBand(i, 0.0f, 1.0f, uint(1000 * std::pow(1.15, i - 1)), 0, 1);
        view.setLowCut(20, 1, 2, 1);
        view.setHighCut(20000, 1, 2, 1);
        view.setReady(true);
        // At 1320 x 350 the default margins leave a 1270 x 320 plot from (40, 10), so 0 dB lies at
        // y 10 + 18 * 320 / 36 = 170 and one pixel is 36 / 320 dB.
        view.resize(1320, 350);
        view.show();
        exposed = QTest::qWaitForWindowExposed(&view);
    }

    // Marker centre rounded to whole pixels, the point the mouse helpers press on.
    QPoint centreOf(int band) const { return view.bandRects[band].center().toPoint(); }
    // Reads the view's cached curve picture rather than the screen, so no paint event has to
    // happen first.
    QColor pixel(int x, int y) const { return view.curvePixmap.toImage().pixelColor(x, y); }

    // Press, one move, the drag step, release.
    void drag(Qt::MouseButton button, QPoint from, QPoint to)
    {
        QTest::mousePress(&view, button, Qt::NoModifier, from);
        QTest::mouseMove(&view, to);
        // The drag step is applied later rather than inside the move handler; waiting for
        // dragPending to clear makes the tests see its result and signal before the release.
        QTRY_VERIFY(!view.dragPending);
        QTest::mouseRelease(&view, button, Qt::NoModifier, to);
    }
};

// Counts matches in an inclusive rectangle that has to lie inside the image, which is why
// typeLabelNearTheTop clips the strip above the marker.
int countPixels(const QImage &image, const QRect &area, const std::function<bool(QColor)> &match)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += match(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

// Wide bounds on each channel, so antialiased edges of the orange type label still count.
bool isTypeLabelOrange(QColor c)
{
    return c.red() > 220 && c.green() > 140 && c.green() < 200 && c.blue() < 120;
}

// True only when x, y, width and height are all finite, so a NaN or infinite size fails as well as
// a NaN position.
bool finite(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

} // namespace

// Lets a lambda travel in a QTest data column; each row's lambda then acts on a freshly built
// view.
Q_DECLARE_METATYPE(Setter)

class TestEqCurveView : public QObject
{
    Q_OBJECT

private slots:
    void rangeSetters_data();
    void rangeSetters();
    void bandSettersStayInBounds();
    void setBandOutsideTheCountStillRedraws();
    void notReadyDefersTheRedraw();
    void selectionNamingNoMarker_data();
    void selectionNamingNoMarker();
    void typeThreeMarkerSitsOnZero();
    void typeLabelNearTheTop_data();
    void typeLabelNearTheTop();
    void hiddenMarkersAreMissed();
    void press_data();
    void press();
    void drag_data();
    void drag();
    void captionNamesTheSelectedMarker_data();
    void captionNamesTheSelectedMarker();
    void dragFromEmptyArea_data();
    void dragFromEmptyArea();
    void gainDisabledBandMovesInFrequencyOnly();
    void cutDragsReportTheirFrequency();
    void movesWithinOneIntervalMakeOneStep();
    void pixelSamples();
    void noBandsShowsTheGridOnly();
    void emptyPlotDoesNothing();
    void unreadRecordStaysFinite();
};

void TestEqCurveView::rangeSetters_data()
{
    // Each row calls one setter on a fresh page curve and lists the whole range state expected
    // afterwards; refused rows expect the page values untouched.
    QTest::addColumn<Setter>("call");
    QTest::addColumn<uint>("freqMax");
    QTest::addColumn<uint>("freqMin");
    QTest::addColumn<uint>("lowCutMax");
    QTest::addColumn<uint>("lowCutMin");
    QTest::addColumn<int>("dbMax");
    QTest::addColumn<int>("dbMin");
    QTest::addColumn<float>("gainMax");
    QTest::addColumn<float>("gainMin");
    QTest::addColumn<int>("dbStep");
    QTest::addColumn<bool>("refused");  // with a warning
    const float nan = std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("page settings") << Setter([](CurveProbe &) {}) << 23500u << 17u << 20000u << 20u << 18 << -18
                                   << 12.0f << -12.0f << 3 << false;
    QTest::newRow("frequency minimum 0 refused") << Setter([](CurveProbe &v) { v.setFreqRange(23500, 0); })
                                                 << 23500u << 17u << 20000u << 20u << 18 << -18 << 12.0f
                                                 << -12.0f << 3 << true;
    QTest::newRow("frequency minimum = maximum refused") << Setter([](CurveProbe &v) { v.setFreqRange(500, 500); })
                                                         << 23500u << 17u << 20000u << 20u << 18 << -18 << 12.0f
                                                         << -12.0f << 3 << true;
    QTest::newRow("frequency minimum above maximum refused")
        << Setter([](CurveProbe &v) { v.setFreqRange(100, 200); }) << 23500u << 17u << 20000u << 20u << 18 << -18
        << 12.0f << -12.0f << 3 << true;
    // Its grid used to loop for ever.
    QTest::newRow("frequency maximum 23505") << Setter([](CurveProbe &v) { v.setFreqRange(23505, 17); })
                                             << 23505u << 17u << 20000u << 20u << 18 << -18 << 12.0f << -12.0f
                                             << 3 << false;
    // Narrowing the plot to 100..10000 Hz also pulls the 20..20000 Hz cut range inside it.
    QTest::newRow("frequency range narrows the cut range")
        << Setter([](CurveProbe &v) { v.setFreqRange(10000, 100); }) << 10000u << 100u << 10000u << 100u << 18
        << -18 << 12.0f << -12.0f << 3 << false;
    // A cut range of 5..30000 Hz is clamped to the plot's 17..23500 Hz.
    QTest::newRow("cut range limited to the plot")
        << Setter([](CurveProbe &v) { v.setLowCutRange(30000, 5); }) << 23500u << 17u << 23500u << 17u << 18
        << -18 << 12.0f << -12.0f << 3 << false;
    QTest::newRow("dB range truncated toward zero")
        << Setter([](CurveProbe &v) { v.setDbRange(18.9f, -18.9f); }) << 23500u << 17u << 20000u << 20u << 18
        << -18 << 12.0f << -12.0f << 3 << false;
    // 0.9 and -0.9 both truncate to 0, leaving an empty 0..0 range, so the call is refused as a
    // whole.
    QTest::newRow("dB range truncating to 0..0 refused")
        << Setter([](CurveProbe &v) { v.setDbRange(0.9f, -0.9f); }) << 23500u << 17u << 20000u << 20u << 18
        << -18 << 12.0f << -12.0f << 3 << true;
    QTest::newRow("dB range upside down refused") << Setter([](CurveProbe &v) { v.setDbRange(-18, 18); })
                                                  << 23500u << 17u << 20000u << 20u << 18 << -18 << 12.0f
                                                  << -12.0f << 3 << true;
    QTest::newRow("dB range NaN refused") << Setter([nan](CurveProbe &v) { v.setDbRange(nan, -18); }) << 23500u
                                          << 17u << 20000u << 20u << 18 << -18 << 12.0f << -12.0f << 3 << true;
    // With the top at -3 dB the +12 dB gain drag limit is pulled down to -3, while -12 stays
    // because it lies inside -3..-30.
    QTest::newRow("dB range below 0 narrows the gain drag")
        << Setter([](CurveProbe &v) { v.setDbRange(-3, -30); }) << 23500u << 17u << 20000u << 20u << -3 << -30
        << -3.0f << -12.0f << 3 << false;
    // Asked for +24..-30, the gain drag is clamped to the plot's +18..-18 dB.
    QTest::newRow("gain drag range limited to the plot")
        << Setter([](CurveProbe &v) { v.setGainDragRange(24, -30); }) << 23500u << 17u << 20000u << 20u << 18
        << -18 << 18.0f << -18.0f << 3 << false;
    QTest::newRow("dB step 0 refused") << Setter([](CurveProbe &v) { v.setDbStep(0); }) << 23500u << 17u
                                       << 20000u << 20u << 18 << -18 << 12.0f << -12.0f << 3 << true;
    QTest::newRow("dB step 6") << Setter([](CurveProbe &v) { v.setDbStep(6); }) << 23500u << 17u << 20000u
                               << 20u << 18 << -18 << 12.0f << -12.0f << 6 << false;
}

void TestEqCurveView::rangeSetters()
{
    QFETCH(Setter, call);
    QFETCH(bool, refused);
    PageCurve c;
    QVERIFY(c.exposed);
    // The expected warning must be registered before the call; QTest fails the row if it never
    // arrives.
    if (refused)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused")));
    call(c.view);
    QTEST(uint(c.view.freqMax), "freqMax");
    QTEST(uint(c.view.freqMin), "freqMin");
    QTEST(uint(c.view.lowCutMax), "lowCutMax");
    QTEST(uint(c.view.lowCutMin), "lowCutMin");
    QTEST(c.view.dbMax, "dbMax");
    QTEST(c.view.dbMin, "dbMin");
    QTEST(c.view.gainDragMax, "gainMax");
    QTEST(c.view.gainDragMin, "gainMin");
    QTEST(int(c.view.dbStep), "dbStep");
    // Even after a refused call, no point of the drawn total curve may be NaN or infinite.
    for (const QPointF &p : c.view.totalCurve)
        QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
}

void TestEqCurveView::bandSettersStayInBounds()
{
    PageCurve c;
    QVERIFY(c.exposed);
    CurveProbe &v = c.view;
    const auto warned = [](const char *pattern) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QString::fromLatin1(pattern)));
    };
    // There are 31 band slots; asking for more clamps the count to 31 with a warning.
    warned("setBandCount 40 above 31");
    v.setBandCount(40);
    QCOMPARE(int(v.bandCount), 31);
    v.setBandCount(7);
    QCOMPARE(int(v.bandCount), 7);

    // With the count at 7, slots 7 to 30 still exist but lie beyond it.
    const EqResponse::EqBand before = v.bands[7];
    warned("setBand: no band 31");
    warned("setBand: no band 200");
    warned("setBand: no band -1");
    // Slots 7 and 14 exist beyond the count: no warning is expected for them and their stored
    // values stay as before; 31, 200 and -1 name no slot and each warns.
    for (int i : {7, 14, 31, 200, -1})
        v.setBand(i, 9.0f, 2.0f, 4321, 1, 1);
    QCOMPARE(v.bands[7].freq, before.freq);
    QCOMPARE(v.bands[14].freq, uint(1000 * std::pow(1.15, 13)));
    // Band 6 is the last inside the count of 7, so it takes the new values.
    v.setBand(6, 9.0f, 2.0f, 4321, 1, 0);
    QCOMPARE(v.bands[6].freq, 4321u);
    QCOMPARE(v.bands[6].gain, 9.0f);
    QCOMPARE(int(v.bands[6].off), 1);

    // Default colour of every slot; the bad indexes must leave all 31 slots at it, while slot 30
    // accepts a colour even beyond the count.
    const QColor grey(120, 120, 120, 150);
    warned("setBandColour: no band 31");
    warned("setBandColour: no band -1");
    v.setBandColour(31, Qt::red);
    v.setBandColour(-1, Qt::red);
    for (const QColor &colour : v.bandColours)
        QCOMPARE(colour, grey);
    v.setBandColour(30, Qt::red);
    QCOMPARE(v.bandColours[30], QColor(Qt::red));

    warned("setBandGainEnabled: no band 31");
    warned("setBandGainEnabled: no band -1");
    // The enabled value comes first and the band second; both calls name no slot, warn and leave
    // every slot enabled.
    v.setBandGainEnabled(0, 31);
    v.setBandGainEnabled(0, -1);
    for (quint8 enabled : v.bandGainEnabled)
        QCOMPARE(int(enabled), 1);
    v.setBandGainEnabled(0, 30);
    QCOMPARE(int(v.bandGainEnabled[30]), 0);

    // A mode of 5 is stored as 1; 0 is kept as 0.
    v.setMarkerMode(5);
    QCOMPARE(int(v.markerMode), 1);
    v.setMarkerMode(0);
    QCOMPARE(int(v.markerMode), 0);
}

void TestEqCurveView::setBandOutsideTheCountStillRedraws()
{
    PageCurve c;
    QVERIFY(c.exposed);
    // A pixmap's cacheKey changes when its contents are replaced or modified, so a new key shows a
    // redraw even for band 20, beyond the count of 15.
    const qint64 key = c.view.curvePixmap.cacheKey();
    c.view.setBand(20, 6.0f, 1.0f, 500, 0, 1);
    QVERIFY(c.view.curvePixmap.cacheKey() != key);
}

void TestEqCurveView::notReadyDefersTheRedraw()
{
    PageCurve c;
    QVERIFY(c.exposed);
    // setBand and setSelected would each redraw; while not ready the picture must stay identical
    // until setReady(true).
    const QImage before = c.view.curvePixmap.toImage();
    c.view.setReady(false);
    c.view.setBand(0, 12.0f, 1.0f, 100, 0, 1);
    c.view.setSelected(0);
    QCOMPARE(c.view.curvePixmap.toImage(), before);
    c.view.setReady(true);
    QVERIFY(c.view.curvePixmap.toImage() != before);
}

void TestEqCurveView::selectionNamingNoMarker_data()
{
    QTest::addColumn<int>("selection");
    QTest::newRow("band above the count") << 20;
    QTest::newRow("no band slot") << 50;
    QTest::newRow("between the cuts") << 150;
}

void TestEqCurveView::selectionNamingNoMarker()
{
    QFETCH(int, selection);
    PageCurve c;
    QVERIFY(c.exposed);
    // Clears the selection first, so the reference picture shows no selected marker.
    c.view.setSelected(255);
    const QImage nothing = c.view.curvePixmap.toImage();
    // 20 is beyond the count of 15, 50 beyond the 31 slots and 150 between the low cut's 100 and
    // the high cut's 200; each warns and draws like no selection.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("setSelected %1 names no marker").arg(selection)));
    c.view.setSelected(quint8(selection));
    QCOMPARE(c.view.curvePixmap.toImage(), nothing);

    QSignalSpy gqf(&c.view, &DPeqDrawView::sigGQF);
    QSignalSpy low(&c.view, &DPeqDrawView::sigLcut);
    QSignalSpy high(&c.view, &DPeqDrawView::sigHcut);
    // From an empty spot neither button may move anything while the selection names no marker.
    c.drag(Qt::LeftButton, QPoint(600, 280), QPoint(650, 250));
    c.drag(Qt::RightButton, QPoint(600, 280), QPoint(650, 250));
    QCOMPARE(gqf.count() + low.count() + high.count(), 0);
}

void TestEqCurveView::typeThreeMarkerSitsOnZero()
{
    PageCurve c;
    QVERIFY(c.exposed);
    // Taken before the band changes; setBand doesn't touch the plot ranges, so the mapping stays
    // valid.
    const EqResponse::PlotMapping map = c.view.mapping();
    // With type 3 the marker sits at 0 dB whatever its gain, here 9 dB; type 0 puts it at the
    // gain's height.
    c.view.setBand(0, 9.0f, 1.0f, 100, 3, 1);
    QCOMPARE(c.view.bandRects[0].center().y(), map.yOf(0));
    c.view.setBand(0, 9.0f, 1.0f, 100, 0, 1);
    QCOMPARE(c.view.bandRects[0].center().y(), map.yOf(9));
}

void TestEqCurveView::typeLabelNearTheTop_data()
{
    QTest::addColumn<float>("gain");
    QTest::addColumn<bool>("below");
    QTest::newRow("room above: label above") << 0.0f << false;
    // At 17 dB the marker centre is at y 10 + 1 * 320 / 36 = 18.9, so its top is near y 9 and a
    // label 20 px above would leave the widget.
    QTest::newRow("within 20 px of the top: label below") << 17.0f << true;
}

void TestEqCurveView::typeLabelNearTheTop()
{
    QFETCH(float, gain);
    QFETCH(bool, below);
    PageCurve c;
    QVERIFY(c.exposed);
    c.view.setBand(0, gain, 1.0f, 100, 0, 1);
    c.view.setSelected(0);
    const QRect marker = c.view.bandRects[0].toAlignedRect();
    const QImage image = c.view.curvePixmap.toImage();
    // 18 px strips, 20 px wider than the marker on each side, one starting 20 px above the marker
    // and one 2 px below it; the label must fill one and leave the other empty.
    const QRect above(marker.left() - 20, marker.top() - 20, marker.width() + 40, 18);
    const QRect under(marker.left() - 20, marker.bottom() + 2, marker.width() + 40, 18);
    // Near the top the upper strip reaches negative y, so it is clipped to the image.
    const int orangeAbove = countPixels(image, above.intersected(image.rect()), isTypeLabelOrange);
    const int orangeBelow = countPixels(image, under, isTypeLabelOrange);
    QVERIFY2((below ? orangeBelow : orangeAbove) > 5, qPrintable(QString::number(below ? orangeBelow : orangeAbove)));
    QCOMPARE(below ? orangeAbove : orangeBelow, 0);
}

void TestEqCurveView::hiddenMarkersAreMissed()
{
    PageCurve c;
    QVERIFY(c.exposed);
    const QPoint band = c.centreOf(0);
    const QPoint lowCut = c.view.lowCutRect.center().toPoint();
    // With markers hidden, presses land as if on an empty area.
    c.view.setShowMarkers(false);
    QSignalSpy select(&c.view, &DPeqDrawView::selectChang);
    QTest::mouseClick(&c.view, Qt::LeftButton, Qt::NoModifier, band);
    QTest::mouseClick(&c.view, Qt::LeftButton, Qt::NoModifier, lowCut);
    // Each click still emits selectChang once, both times with 255, no selection, as nothing was
    // selected before.
    QCOMPARE(select.count(), 2);
    QCOMPARE(select.at(0).at(0).toInt(), 255);
    QCOMPARE(select.at(1).at(0).toInt(), 255);
    const QImage image = c.view.curvePixmap.toImage();
    // No pixel of the unselected marker colour may be drawn anywhere.
    QCOMPARE(countPixels(image, c.view.rect(), [](QColor p) { return p == QColor(0, 181, 181); }), 0);
}

void TestEqCurveView::press_data()
{
    QTest::addColumn<Setter>("arrange");
    QTest::addColumn<int>("target");  // band whose centre is pressed, -1 empty area
    QTest::addColumn<int>("emitted");
    QTest::newRow("band marker") << Setter([](CurveProbe &) {}) << 0 << 0;
    // Band 4 moved to 100 Hz at 0 dB shares band 0's marker position; the press goes to the higher
    // number.
    QTest::newRow("overlapping bands give the higher number")
        << Setter([](CurveProbe &v) { v.setBand(4, 0.0f, 2.0f, 100, 1, 1); }) << 0 << 4;
    // A cut moved to 100 Hz covers band 0's marker and is chosen over it; the low cut is reported
    // as 100 and the high cut as 200.
    QTest::newRow("a cut marker beats a band") << Setter([](CurveProbe &v) { v.setLowCut(100, 1, 2, 1); }) << 0
                                               << 100;
    QTest::newRow("high cut marker") << Setter([](CurveProbe &v) { v.setHighCut(100, 1, 2, 1); }) << 0 << 200;
    // (600, 280) lies (280 - 170) * 36 / 320 = 12.4 dB below the 0 dB row where every marker sits,
    // so nothing is hit.
    QTest::newRow("empty area with nothing selected") << Setter([](CurveProbe &) {}) << -1 << 255;
    QTest::newRow("empty area keeps the band") << Setter([](CurveProbe &v) { v.setSelected(3); }) << -1 << 3;
    QTest::newRow("empty area keeps the cut") << Setter([](CurveProbe &v) { v.setSelected(200); }) << -1 << 200;
}

void TestEqCurveView::press()
{
    QFETCH(Setter, arrange);
    QFETCH(int, target);
    QFETCH(int, emitted);
    PageCurve c;
    QVERIFY(c.exposed);
    arrange(c.view);
    QSignalSpy select(&c.view, &DPeqDrawView::selectChang);
    const QPoint pos = target >= 0 ? c.centreOf(target) : QPoint(600, 280);
    QTest::mouseClick(&c.view, Qt::LeftButton, Qt::NoModifier, pos);
    // A press emits selectChang once even when the selection stays the same.
    QCOMPARE(select.count(), 1);
    QCOMPARE(select.at(0).at(0).toInt(), emitted);
    // The emitted value is also what the view stores as selected.
    QCOMPARE(int(c.view.selected), emitted);
}

void TestEqCurveView::drag_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<bool>("signalled");
    QTest::addColumn<float>("q");
    QTest::addColumn<float>("gain");
    QTest::addColumn<uint>("freq");
    const int left = Qt::LeftButton;
    const int right = Qt::RightButton;
    // Right drags change Q only: 12 px gives two steps of 0.1, 7 px one, and 4 px either way none
    // and no signal; Q stays within 0.3..15.
    QTest::newRow("right 12 px right: Q 1.2") << right << QPoint(12, 0) << true << 1.2f << 0.0f << 100u;
    QTest::newRow("right 7 px left: Q 0.9") << right << QPoint(-7, 0) << true << 0.9f << 0.0f << 100u;
    QTest::newRow("right 4 px: nothing") << right << QPoint(4, 3) << false << 1.0f << 0.0f << 100u;
    QTest::newRow("right -4 px: nothing") << right << QPoint(-4, 0) << false << 1.0f << 0.0f << 100u;
    QTest::newRow("right far left: Q 0.3") << right << QPoint(-340, 0) << true << 0.3f << 0.0f << 100u;
    QTest::newRow("right far right: Q 15") << right << QPoint(720, 0) << true << 15.0f << 0.0f << 100u;
    // Left drags change gain and frequency: 200 px up is 22.5 dB, clamped at the +12 dB drag
    // limit.
    QTest::newRow("left past the top: +12 dB") << left << QPoint(0, -200) << true << 1.0f << 12.0f << 100u;
    // Truncation wrote 99 Hz here.
    QTest::newRow("left straight down keeps 100 Hz") << left << QPoint(0, 40) << true << 1.0f << -4.5f << 100u;
    // At 1270 / ln(23500 / 17) = 175.6 px per e-fold, 340 px left would give 100 * e^-1.94 = 14
    // Hz, raised to 20 Hz; 960 px right would exceed 20 kHz and stops there.
    QTest::newRow("left far left: 20 Hz") << left << QPoint(-340, 0) << true << 1.0f << 0.0f << 20u;
    QTest::newRow("left far right: 20 kHz") << left << QPoint(960, 0) << true << 1.0f << 0.0f << 20000u;
}

void TestEqCurveView::drag()
{
    QFETCH(int, button);
    QFETCH(QPoint, move);
    QFETCH(bool, signalled);
    QFETCH(float, q);
    QFETCH(float, gain);
    QFETCH(uint, freq);
    PageCurve c;
    QVERIFY(c.exposed);
    QSignalSpy gqf(&c.view, &DPeqDrawView::sigGQF);
    const QPoint from = c.centreOf(0);
    // Pressed on band 0's own marker, so band 0 is selected and the step applies to it.
    c.drag(Qt::MouseButton(button), from, from + move);
    QCOMPARE(gqf.count(), signalled ? 1 : 0);
    const EqResponse::EqBand &b = c.view.bands[0];
    QCOMPARE(b.q, q);
    QVERIFY2(std::fabs(b.gain - gain) < 1e-4f, qPrintable(QString::number(b.gain)));
    QCOMPARE(b.freq, freq);
    if (signalled) {
        // The signal carries band index, gain, Q and frequency, which must equal what the view
        // stored.
        const QList<QVariant> args = gqf.first();
        QCOMPARE(args.at(0).toInt(), 0);
        QCOMPARE(args.at(1).toFloat(), b.gain);
        QCOMPARE(args.at(2).toFloat(), b.q);
        QCOMPARE(args.at(3).toUInt(), b.freq);
    }
}

void TestEqCurveView::captionNamesTheSelectedMarker_data()
{
    QTest::addColumn<int>("selection");
    QTest::addColumn<bool>("curveOnly");
    QTest::addColumn<QString>("caption");
    // Code 86 is (86 - 120) / 10 = -3.4 dB; band 15 shows Q 1 without decimals and the truncated
    // 6152 Hz.
    QTest::newRow("band 1") << 0 << false << "1(Gain:-3.4dB Q:2.5 Freq:100Hz)";
    QTest::newRow("band 15") << 14 << false << "15(Gain:0.0dB Q:1 Freq:6152Hz)";
    QTest::newRow("low cut") << int(EqCurveGeometry::LowCutSelected) << false << "L(Freq:20Hz)";
    QTest::newRow("high cut") << int(EqCurveGeometry::HighCutSelected) << false << "H(Freq:20000Hz)";
    // NothingSelected gives an empty caption, and so does curve-only mode even with band 1
    // selected.
    QTest::newRow("nothing selected") << int(EqCurveGeometry::NothingSelected) << false << "";
    QTest::newRow("curve only") << 0 << true << "";
}

void TestEqCurveView::captionNamesTheSelectedMarker()
{
    QFETCH(int, selection);
    QFETCH(bool, curveOnly);
    QFETCH(QString, caption);
    PageCurve c;
    c.view.setBand(0, AllData::gainCodeToDb(86.0f), 2.5f, 100, 0, 1);
    c.view.setCurveOnly(curveOnly);
    c.view.setSelected(quint8(selection));
    QCOMPARE(c.view.captionText(), caption);
}

void TestEqCurveView::dragFromEmptyArea_data()
{
    QTest::addColumn<int>("selection");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("gqf");
    QTest::addColumn<uint>("lowCut");
    QTest::addColumn<float>("q");
    QTest::newRow("left with a band selected: unchanged values still reported")
        << 0 << int(Qt::LeftButton) << 1 << 20u << 1.0f;
    // 50 px right of 20 Hz is 26.6 Hz on the page's scale.
    QTest::newRow("left with the low cut selected moves it") << 100 << int(Qt::LeftButton) << 0 << 27u << 1.0f;
    // 50 px right takes Q from 1.0 to 2.0, ten steps of 0.1, in line with 12 px making two in
    // drag_data.
    QTest::newRow("right with a band selected changes its Q") << 0 << int(Qt::RightButton) << 1 << 20u << 2.0f;
}

void TestEqCurveView::dragFromEmptyArea()
{
    QFETCH(int, selection);
    QFETCH(int, button);
    QFETCH(int, gqf);
    QFETCH(uint, lowCut);
    QFETCH(float, q);
    PageCurve c;
    QVERIFY(c.exposed);
    // The first click selects the row's marker: the low cut for 100, band 0 otherwise.
    QTest::mouseClick(&c.view, Qt::LeftButton, Qt::NoModifier,
                      selection == 100 ? c.view.lowCutRect.center().toPoint() : c.centreOf(selection));
    QCOMPARE(int(c.view.selected), selection);
    QSignalSpy bandMoves(&c.view, &DPeqDrawView::sigGQF);
    QSignalSpy cutMoves(&c.view, &DPeqDrawView::sigLcut);
    // Starts on empty area with either button; the selected item takes the move.
    c.drag(Qt::MouseButton(button), QPoint(600, 280), QPoint(650, 240));
    QCOMPARE(bandMoves.count(), gqf);
    // Only with the low cut selected does sigLcut fire.
    QCOMPARE(cutMoves.count(), selection == 100 ? 1 : 0);
    QCOMPARE(c.view.lowCutFreq, lowCut);
    // From empty area neither button moves band 0's frequency or gain; only Q changes, in the
    // right-button row.
    QCOMPARE(c.view.bands[0].freq, 100u);
    QCOMPARE(c.view.bands[0].gain, 0.0f);
    QCOMPARE(c.view.bands[0].q, q);
}

void TestEqCurveView::gainDisabledBandMovesInFrequencyOnly()
{
    PageCurve c;
    QVERIFY(c.exposed);
    // Again value first and band second: band 0 loses its gain drag.
    c.view.setBandGainEnabled(0, 0);
    QSignalSpy gqf(&c.view, &DPeqDrawView::sigGQF);
    const QPoint from = c.centreOf(0);
    // 60 px right at 175.6 px per e-fold gives 100 * e^0.34 = 141 Hz, above the 130 checked, while
    // the 50 px up changes no gain.
    c.drag(Qt::LeftButton, from, from + QPoint(60, -50));
    QCOMPARE(gqf.count(), 1);
    QCOMPARE(c.view.bands[0].gain, 0.0f);
    QVERIFY(c.view.bands[0].freq > 130);
}

void TestEqCurveView::cutDragsReportTheirFrequency()
{
    PageCurve c;
    QVERIFY(c.exposed);
    // Pixels per natural-log unit of frequency, about 175.6 at the page size.
    const double pxPerLn = c.view.mapping().pxPerLn;
    QSignalSpy low(&c.view, &DPeqDrawView::sigLcut);
    QSignalSpy high(&c.view, &DPeqDrawView::sigHcut);
    const QPoint lowAt = c.view.lowCutRect.center().toPoint();
    c.drag(Qt::LeftButton, lowAt, lowAt + QPoint(100, 30));
    QCOMPARE(low.count(), 1);
    // 100 px right of 20 Hz is 20 * e^(100 / 175.6) = 35.3, rounded to 35 with 1 Hz tolerance; the
    // 30 px down plays no part for a cut.
    const uint lowExpected = uint(std::lround(20 * std::exp(100 / pxPerLn)));
    QVERIFY2(std::abs(int(low.first().at(0).toUInt()) - int(lowExpected)) <= 1,
             qPrintable(QString::number(low.first().at(0).toUInt())));
    QCOMPARE(c.view.lowCutFreq, low.first().at(0).toUInt());

    const QPoint highAt = c.view.highCutRect.center().toPoint();
    c.drag(Qt::LeftButton, highAt, highAt + QPoint(0, -30));  // straight up: stays at 20 kHz
    QCOMPARE(high.count(), 1);
    QCOMPARE(high.first().at(0).toUInt(), 20000u);
    QCOMPARE(c.view.highCutFreq, 20000u);
    // The high cut drag must not emit sigLcut again.
    QCOMPARE(low.count(), 1);
}

void TestEqCurveView::movesWithinOneIntervalMakeOneStep()
{
    PageCurve c;
    QVERIFY(c.exposed);
    QSignalSpy gqf(&c.view, &DPeqDrawView::sigGQF);
    const QPoint from = c.centreOf(0);
    // Only the press goes through QTest; the moves follow as raw events, so all five arrive before
    // any timer can fire.
    QTest::mousePress(&c.view, Qt::LeftButton, Qt::NoModifier, from);
    // Delivered without an event loop in between, so well inside 10 ms.
    QElapsedTimer clock;
    clock.start();
    for (int dx = 10; dx <= 50; dx += 10) {
        // No button caused the move but the left button is held, as in a real drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(dx, 0)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&c.view, &move);
    }
    // One step arrives with the last position, and only after about 10 ms; 9 ms allows for timer
    // rounding.
    QVERIFY(gqf.wait(1000));
    QVERIFY(clock.elapsed() >= 9);
    // Another 30 ms shows no further step follows the five moves.
    QTest::qWait(30);
    QCOMPARE(gqf.count(), 1);
    const double pxPerLn = c.view.mapping().pxPerLn;
    // 50 px right: 100 * e^(50 / 175.6) = 132.9, so 133 Hz, give or take 1.
    const int expected = int(std::lround(100 * std::exp(50 / pxPerLn)));
    QVERIFY(std::abs(int(c.view.bands[0].freq) - expected) <= 1);
    QTest::mouseRelease(&c.view, Qt::LeftButton, Qt::NoModifier, from + QPoint(50, 0));
}

void TestEqCurveView::pixelSamples()
{
    PageCurve c;
    QVERIFY(c.exposed);
    QSignalSpy resized(&c.view, &DPeqDrawView::sigSizeChange);
    // Two resizes make two size changes, so the cached pictures are rebuilt at 1320 x 350.
    c.view.resize(1320, 351);
    c.view.resize(1320, 350);
    QTRY_VERIFY(resized.count() >= 2);

    const QColor background(75, 75, 85);
    const QColor green(0, 255, 0);
    // Outside the plot the background colour shows.
    QCOMPARE(c.pixel(2, 345), background);
    QCOMPARE(c.pixel(1318, 2), background);
    // x 40 is the plot's left edge, drawn in white.
    QCOMPARE(c.pixel(40, 100), QColor(Qt::white));     // frame
    // Flat EQ, cuts bypassed: the 2 px total at 0 dB (y 170).
    QCOMPARE(c.pixel(250, 169), green);
    QCOMPARE(c.pixel(250, 170), green);
    QVERIFY(c.pixel(250, 173) != green);
    const QPoint marker = c.centreOf(0);
    // 6 px left of band 1's centre lies on its marker: cyan while unselected, green once selected.
    QCOMPARE(c.pixel(marker.x() - 6, marker.y()), QColor(0, 181, 181));
    c.view.setSelected(0);
    QCOMPARE(c.pixel(marker.x() - 6, marker.y()), green);

    // A +12 dB peak lifts the total beside its marker off the 0 dB line.
    c.view.setBand(0, 12.0f, 1.0f, 100, 0, 1);
    // 15 px right of the marker, near the 100 Hz peak: +12 dB puts the total near y 10 + 6 * 8.89
    // = 63, inside the scanned rows 55..79.
    const int x = marker.x() + 15;
    const QImage image = c.view.curvePixmap.toImage();
    QVERIFY(countPixels(image, QRect(x, 55, 1, 25), [&](QColor p) { return p == green; }) > 0);
    QVERIFY(c.pixel(x, 169) != green);
    QVERIFY(c.pixel(x, 170) != green);
}

void TestEqCurveView::noBandsShowsTheGridOnly()
{
    PageCurve c;
    QVERIFY(c.exposed);
    // Taken before the bands go, while the low cut marker is still placed.
    const QPoint lowCut = c.view.lowCutRect.center().toPoint();
    c.view.setBandCount(0);
    c.view.setReady(true);
    // With no bands the curve picture is the grid alone.
    QCOMPARE(c.view.curvePixmap.toImage(), c.view.gridPixmap.toImage());
    QSignalSpy select(&c.view, &DPeqDrawView::selectChang);
    QTest::mouseClick(&c.view, Qt::LeftButton, Qt::NoModifier, lowCut);
    // Pressing where the low cut marker was selects nothing.
    QCOMPARE(select.first().at(0).toInt(), 255);
}

void TestEqCurveView::emptyPlotDoesNothing()
{
    PageCurve c;
    QVERIFY(c.exposed);
    c.view.setSelected(0);
    const EqResponse::EqBand before = c.view.bands[0];
    // The default margins take 50 x 30 px, so a 45 x 25 widget has no plot.
    c.view.resize(45, 25);  // narrower and lower than the margins
    QTRY_COMPARE(c.view.size(), QSize(45, 25));
    QCOMPARE(c.view.curvePixmap.toImage(), c.view.gridPixmap.toImage());
    // At (20, 12) the grid holds only background.
    QCOMPARE(c.view.gridPixmap.toImage().pixelColor(20, 12), QColor(75, 75, 85));

    QSignalSpy gqf(&c.view, &DPeqDrawView::sigGQF);
    QSignalSpy select(&c.view, &DPeqDrawView::selectChang);
    c.drag(Qt::LeftButton, QPoint(10, 10), QPoint(30, 5));
    c.drag(Qt::RightButton, QPoint(10, 10), QPoint(30, 5));
    // Each press still emits selectChang, the first one with band 1 still selected, but no drag
    // step runs.
    QCOMPARE(select.count(), 2);
    QCOMPARE(select.first().at(0).toInt(), 0);
    QCOMPARE(gqf.count(), 0);
    QCOMPARE(c.view.bands[0].freq, before.freq);
    QCOMPARE(c.view.bands[0].gain, before.gain);
    QCOMPARE(c.view.bands[0].q, before.q);
}

void TestEqCurveView::unreadRecordStaysFinite()
{
    PageCurve c;
    QVERIFY(c.exposed);
    // Zero frequencies, a zero Q and zero cut frequencies must not produce NaN or infinite points.
    c.view.setReady(false);
    c.view.setBand(0, 6.0f, 1.0f, 0, 0, 1);
    c.view.setBand(1, 6.0f, 0.0f, 1000, 1, 1);
    c.view.setLowCut(0, 1, 8, 0);
    c.view.setHighCut(0, 3, 8, 0);
    c.view.setReady(true);
    for (const QPointF &p : c.view.totalCurve)
        QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
    for (const QVector<QPointF> &curve : c.view.bandCurves)
        for (const QPointF &p : curve)
            QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
    // Flat: neither band nor cut moves the total off 0 dB.
    for (const QPointF &p : c.view.totalCurve)
        QCOMPARE(p.y(), 170.0);
    // Every marker rectangle, including unused slots, must be finite.
    for (const QRectF &r : c.view.bandRects)
        QVERIFY(finite(r));
    // Frequency 0 puts band 1's marker and both cut markers at x 40, the plot's left edge.
    QCOMPARE(c.view.bandRects[0].center().x(), 40.0);
    QCOMPARE(c.view.lowCutRect.center().x(), 40.0);
    QCOMPARE(c.view.highCutRect.center().x(), 40.0);
}

// Runs this class under QTest and returns its failure count for main to add up.
int runEqCurveViewTests(int argc, char **argv)
{
    TestEqCurveView test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_eqcurveview.moc"
