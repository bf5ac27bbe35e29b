// Layout, grid, hit test and drag step of the EQ curve, without a widget.
#include <QtTest>

#include <QImage>
#include <QPainter>

#include <cmath>

#include "alldata.h"
#include "eqcurvegeometry.h"
#include "peqvalues.h"
#include "plotfont.h"
#include "eqtests.h"

using namespace EqCurveGeometry;
using EqResponse::EqBand;
using EqResponse::PlotMapping;

namespace {

// Frequencies and levels the PEQ page labels; lines at other values stay unlabelled.
const QList<quint16> pageFreqLabels = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
const QList<float> pageDbLabels = {18, 12, 6, 0, -6, -12, -18};

// The curve as the PEQ page sets it up: 1320 x 350, 17..23500 Hz, +-18 dB.
PlotMapping pageMapping(quint32 freqMin = 17, quint32 freqMax = 23500)
{
    // Gives pxPerDb 320 / 36 = 8.89 and pxPerLn 1270 / ln(23500 / 17) = 175.6, with the plot's
    // top-left at (40, 10).
    const Layout l = plotLayout(QSize(1320, 350), Margins(), 18, -18, freqMax, freqMin);
    PlotMapping map;
    map.pxPerLn = l.pxPerLn;
    map.pxPerDb = l.pxPerDb;
    map.plotLeft = l.plotLeft;
    map.plotTop = l.plotTop;
    // Only freqMin and dbMax anchor the mapping; the maxima enter through the two scales.
    map.freqMin = freqMin;
    map.dbMax = 18;
    return map;
}

DragLimits pageLimits()
{
    // The page's drag limits: gain within +-12 dB and every frequency, band or cut, within
    // 20..20000 Hz.
    DragLimits lim;
    lim.gainMax = 12;
    lim.gainMin = -12;
    lim.bandFreqMax = lim.lowCutMax = lim.highCutMax = 20000;
    lim.bandFreqMin = lim.lowCutMin = lim.highCutMin = 20;
    return lim;
}

// A drag of the band at freq Hz and gain dB, pressed on its marker centre.
DragInput bandDrag(quint32 freq, float gain, float q, quint32 buttons, int dx, int dy)
{
    // pressQ is the Q held at the press, from which right drags count.
    DragInput in;
    in.map = pageMapping();
    in.selected = 0;
    in.bandCount = 15;
    in.band.freq = freq;
    in.band.gain = gain;
    in.band.q = q;
    in.pressQ = q;
    // A 20 x 20 marker centred on the band's position and pressed at its centre, as the widget
    // does.
    in.pressRect = markerRect(in.map.xOf(freq), in.map.yOf(gain), QSize(20, 20));
    in.pressPos = in.pressRect.center().toPoint();
    in.movePos = in.pressPos + QPoint(dx, dy);
    in.buttons = buttons;
    // Both directions free, as a press on the marker itself grants.
    in.dragGain = in.dragFreq = true;
    in.limits = pageLimits();
    return in;
}

QList<quint32> lineFrequencies(const QVector<VerticalLine> &lines)
{
    QList<quint32> f;
    for (const VerticalLine &l : lines)
        f.append(l.freq);
    return f;
}

} // namespace

// Lets DragResult::Target be a QTest data column.
Q_DECLARE_METATYPE(EqCurveGeometry::DragResult::Target)

class TestEqCurveGeometry : public QObject
{
    Q_OBJECT

private slots:
    void pxPerDbSpansTheRange_data();
    void pxPerDbSpansTheRange();
    void emptyPlot_data();
    void emptyPlot();
    void dbLinesAtPageSettings();
    void frequencyLinesAtPageSettings();
    void frequencyLinesEnd_data();
    void frequencyLinesEnd();
    void labelTexts_data();
    void labelTexts();
    void labelBoxes();
    void dbLabelsKeepTheirMinusSign();
    void typeLabelMovesBelowNearTheTop();
    void positionsRoundHalfUp_data();
    void positionsRoundHalfUp();
    void pressSelects_data();
    void pressSelects();
    void guideModeStrips_data();
    void guideModeStrips();
    void dragStep_data();
    void dragStep();
    void dragWithoutHorizontalMoveKeepsEveryFrequency();
    void draggedGainShowsTheCodeSent();
    void cutSliderPositions();
    void pathsSkipPointsThatDoNotMoveRight();
    void slabsKeepTheArea_data();
    void slabsKeepTheArea();
    void slabsDrawTheSamePicture();
    void cutMarkerIsAFlatHexagon();
};

void TestEqCurveGeometry::pxPerDbSpansTheRange_data()
{
    QTest::addColumn<int>("dbMax");
    QTest::addColumn<int>("dbMin");
    QTest::addColumn<double>("pxPerDb");
    // pxPerDb divides 320 px by dbMax - dbMin: 36, 51, 36, 24 and 24 dB in these rows.
    QTest::newRow("page range +-18") << 18 << -18 << 320.0 / 36;
    QTest::newRow("default 15..-36") << 15 << -36 << 320.0 / 51;
    QTest::newRow("top at 0") << 0 << -36 << 320.0 / 36;
    // |max| + |min| would give 36 and 36 here.
    QTest::newRow("range below 0") << -6 << -30 << 320.0 / 24;
    QTest::newRow("range above 0") << 30 << 6 << 320.0 / 24;
}

void TestEqCurveGeometry::pxPerDbSpansTheRange()
{
    QFETCH(int, dbMax);
    QFETCH(int, dbMin);
    QFETCH(double, pxPerDb);
    const Layout l = plotLayout(QSize(1320, 350), Margins(), dbMax, dbMin, 23500, 17);
    // 40 px left and 10 right, 10 on top and 20 below: 1320 - 50 = 1270 and 350 - 30 = 320.
    QCOMPARE(l.plotLeft, 40);
    QCOMPARE(l.plotTop, 10);
    QCOMPARE(l.plotWidth, 1270);
    QCOMPARE(l.plotHeight, 320);
    QCOMPARE(l.pxPerDb, pxPerDb);
    QCOMPARE(l.pxPerLn, 1270 / (std::log(23500.0) - std::log(17.0)));
}

void TestEqCurveGeometry::emptyPlot_data()
{
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<bool>("empty");
    QTest::newRow("page size") << QSize(1320, 350) << false;
    // A zero-size widget, 50 px of width or 30 px of height leaves a zero plot; 51 x 31 leaves one
    // pixel each way.
    QTest::newRow("never laid out") << QSize(0, 0) << true;
    QTest::newRow("narrower than the margins") << QSize(50, 350) << true;
    QTest::newRow("lower than the margins") << QSize(1320, 30) << true;
    QTest::newRow("one pixel each way") << QSize(51, 31) << false;
}

void TestEqCurveGeometry::emptyPlot()
{
    QFETCH(QSize, widget);
    QFETCH(bool, empty);
    const Layout l = plotLayout(widget, Margins(), 18, -18, 23500, 17);
    QCOMPARE(isEmptyPlot(l.plotWidth, l.plotHeight), empty);
}

void TestEqCurveGeometry::dbLinesAtPageSettings()
{
    const PlotMapping map = pageMapping();
    // 36 dB at a 3 dB step gives 13 lines, from 18 down to -18.
    const QVector<HorizontalLine> lines = horizontalLines(18, -18, 3, 10, map.pxPerDb, pageDbLabels);
    QCOMPARE(lines.size(), 13);
    QList<int> labelled;
    for (int k = 0; k < lines.size(); ++k) {
        const HorizontalLine &l = lines[k];
        QCOMPARE(l.db, 18 - 3 * k);
        QVERIFY(std::fabs(l.y - map.yOf(l.db)) < 1e-3);
        // The lines at +-18 dB are computed but not drawn; 0 dB gets the 1 px pen.
        QCOMPARE(l.drawLine, l.db != 18 && l.db != -18);
        QCOMPARE(l.penWidth, l.db == 0 ? 1.0 : 0.5);
        if (l.labelled)
            labelled.append(l.db);
    }
    QCOMPARE(labelled, QList<int>({18, 12, 6, 0, -6, -12, -18}));
    // A 0 dB step gives no lines at all.
    QVERIFY(horizontalLines(18, -18, 0, 10, map.pxPerDb, pageDbLabels).isEmpty());
}

void TestEqCurveGeometry::frequencyLinesAtPageSettings()
{
    const PlotMapping map = pageMapping();
    QList<quint16> labels = pageFreqLabels;
    labels.append(1500);  // no line there, so never drawn
    const QVector<VerticalLine> lines = verticalLines(17, 23500, map, labels);
    // Lines start at freqMin, run in tens, hundreds and thousands up to 10 kHz, in ten thousands
    // above, and end at freqMax: 30 in all.
    QList<quint32> expected = {17};
    for (quint32 f = 20; f <= 90; f += 10)
        expected.append(f);
    for (quint32 f = 100; f <= 900; f += 100)
        expected.append(f);
    for (quint32 f = 1000; f <= 9000; f += 1000)
        expected.append(f);
    expected << 10000 << 20000 << 23500;
    QCOMPARE(lineFrequencies(lines), expected);

    QStringList texts;
    for (const VerticalLine &l : lines) {
        QVERIFY(std::fabs(l.x - map.xOf(l.freq)) < 1e-3);
        // End lines take 0.8, decades 1.0 and the rest 0.5.
        if (l.freq == 17 || l.freq == 23500)
            QCOMPARE(l.penWidth, 0.8);
        else if (l.freq == 100 || l.freq == 1000 || l.freq == 10000)
            QCOMPARE(l.penWidth, 1.0);
        else
            QCOMPARE(l.penWidth, 0.5);
        if (l.labelled)
            texts.append(freqLabelText(l.freq));
    }
    QCOMPARE(texts, QStringList({"20Hz", "50Hz", "100Hz", "200Hz", "500Hz", "1KHz", "2KHz", "5KHz", "10KHz",
                                 "20KHz"}));
}

void TestEqCurveGeometry::frequencyLinesEnd_data()
{
    QTest::addColumn<quint32>("freqMin");
    QTest::addColumn<quint32>("freqMax");
    QTest::addColumn<QList<quint32>>("tail");
    QTest::addColumn<int>("count");
    QTest::newRow("from 1500: every 1000 Hz from there")
        << 1500u << 23500u << QList<quint32>({8500, 9500, 10500, 20500, 23500}) << 12;
    // A maximum on a line isn't added twice: 17, 8 tens, 9 hundreds, 9 thousands, 10000 and 20000
    // make 29.
    QTest::newRow("maximum a multiple of 10") << 17u << 20000u << QList<quint32>({9000, 10000, 20000}) << 29;
    // Here the lines end at 5000 with no extra line at 5500.
    QTest::newRow("maximum below 10 kHz") << 17u << 5500u << QList<quint32>({4000, 5000}) << 23;
    // Ran for ever: 23500 -> 33500 -> 23505 -> ...
    QTest::newRow("maximum not a multiple of 10 above 10 kHz")
        << 17u << 23505u << QList<quint32>({10000, 20000, 23505}) << 30;
    // A 16-bit counter wrapped past 65535.
    QTest::newRow("maximum above 65535")
        << 17u << 100000u << QList<quint32>({70000, 80000, 90000, 100000}) << 37;
    // Steps of 10000 from the minimum, then the 32-bit maximum itself, with no wrap: 8 lines.
    QTest::newRow("maximum near the top of 32 bits")
        << 4294900000u << 4294967295u << QList<quint32>({4294950000u, 4294960000u, 4294967295u}) << 8;
}

void TestEqCurveGeometry::frequencyLinesEnd()
{
    QFETCH(quint32, freqMin);
    QFETCH(quint32, freqMax);
    QFETCH(QList<quint32>, tail);
    QFETCH(int, count);
    const QList<quint32> f = lineFrequencies(verticalLines(freqMin, freqMax, pageMapping(freqMin, freqMax),
                                                           {1500}));
    QCOMPARE(f.size(), count);
    QCOMPARE(f.first(), freqMin);
    QCOMPARE(f.mid(f.size() - tail.size()), tail);
    // Strictly rising; a wrap or a repeated value fails here.
    for (int k = 1; k < f.size(); ++k)
        QVERIFY(f[k] > f[k - 1]);
}

void TestEqCurveGeometry::labelTexts_data()
{
    QTest::addColumn<quint32>("freq");
    QTest::addColumn<QString>("text");
    QTest::newRow("20 Hz") << 20u << "20Hz";
    QTest::newRow("999 Hz") << 999u << "999Hz";
    QTest::newRow("1000 Hz") << 1000u << "1KHz";
    // Kilohertz labels truncate: 1500 Hz reads 1KHz.
    QTest::newRow("1500 Hz reads whole kHz") << 1500u << "1KHz";
    QTest::newRow("20000 Hz") << 20000u << "20KHz";
}

void TestEqCurveGeometry::labelTexts()
{
    QFETCH(quint32, freq);
    QFETCH(QString, text);
    QCOMPARE(freqLabelText(freq), text);
    QCOMPARE(dbLabelText(-18), QStringLiteral("-18dB"));
    QCOMPARE(dbLabelText(6), QStringLiteral("6dB"));
}

void TestEqCurveGeometry::labelBoxes()
{
    // A 40 px wide box from x -4 to 35, with its top at 161 for the line at y 170.
    const QRect db = dbLabelBox(170.0f, 40);
    QCOMPARE(db.left(), -4);
    QCOMPARE(db.right(), 35);
    QCOMPARE(db.top(), 161);
    QCOMPARE(db.height(), 20);
    // 80 x 20, centred on x 755.6 (715.6 rounds to 716), its top 3 px under the plot bottom at 10
    // + 320.
    const QRect hz = freqLabelBox(755.6f, 10, 320, 20);
    QCOMPARE(hz, QRect(716, 333, 80, 20));
}

void TestEqCurveGeometry::dbLabelsKeepTheirMinusSign()
{
    // Only 36 px of the box lie on the widget, so labels are fitted to 36 px.
    QCOMPARE(dbLabelRoom(40), 36);  // -4..35, of which 0..35 is on the widget
    const QStringList texts = {"18dB", "12dB", "6dB", "0dB", "-6dB", "-12dB", "-18dB"};
    QFont large(QStringLiteral("Microsoft Yahei"));
    large.setPointSize(16);
    // At 16 pt the widest label doesn't fit, so fontFitting has to shrink the font.
    QVERIFY(QFontMetricsF(large).horizontalAdvance(QStringLiteral("-18dB")) > 36);
    const QFont fitted = fontFitting(large, texts, 36);
    for (const QString &text : texts)
        QVERIFY2(QFontMetricsF(fitted).horizontalAdvance(text) <= 36, qPrintable(text));
    QFont small = large;
    small.setPointSize(6);
    // A font that already fits comes back unchanged.
    QCOMPARE(fontFitting(small, texts, 36), small);
}

void TestEqCurveGeometry::typeLabelMovesBelowNearTheTop()
{
    const QRectF low = markerRect(600, 170, QSize(20, 20));
    // The label box spans the plot width, 1270, centred on the marker x as 600 - 635, and sits 20
    // px above the marker top: 160 - 20.
    QCOMPARE(typeLabelBox(low, 1270, 10), QRectF(600 - 635, 140, 1270, 20));
    const QRectF high = markerRect(600, 25, QSize(20, 20));  // top at 15: 20 above is outside
    // A marker at y 25 has its top at 15; 20 px above would be y -5, so the label goes under its
    // bottom, at y 35.
    QCOMPARE(typeLabelBox(high, 1270, 10), QRectF(600 - 635, 35, 1270, 20));
    QCOMPARE(typeLabelText(0), QStringLiteral("PEQ"));
    QCOMPARE(typeLabelText(1), QStringLiteral("L-Shelf"));
    QCOMPARE(typeLabelText(2), QStringLiteral("H-Shelf"));
    // Type 3 has no label text.
    QCOMPARE(typeLabelText(3), QString());
}

void TestEqCurveGeometry::positionsRoundHalfUp_data()
{
    QTest::addColumn<QPointF>("local");
    QTest::addColumn<QPoint>("rounded");
    // Halves round toward positive: -2.5 becomes -2, not -3.
    QTest::newRow("halves upward") << QPointF(2.5, -2.5) << QPoint(3, -2);
    QTest::newRow("below half") << QPointF(2.49, -2.51) << QPoint(2, -3);
    QTest::newRow("whole") << QPointF(7, 0) << QPoint(7, 0);
}

void TestEqCurveGeometry::positionsRoundHalfUp()
{
    QFETCH(QPointF, local);
    QFETCH(QPoint, rounded);
    QCOMPARE(roundedPosition(local), rounded);
}

void TestEqCurveGeometry::pressSelects_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("previous");
    QTest::addColumn<int>("bandCount");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("drag");
    // Bands 0 and 1 overlap around (100, 100), band 2 at (300, 100), the
    // low cut over band 2, the high cut alone at (500, 100); band 3
    // is switched off (no area) at (800, 100).
    QTest::newRow("overlap gives the higher band") << QPoint(100, 100) << 255 << 4 << 1 << true;
    // Markers are 20 px squares: band 0 spans x 90..110 and band 1 94..114, so x 92 hits band 0
    // only.
    QTest::newRow("only the lower band") << QPoint(92, 100) << 255 << 4 << 0 << true;
    // (90, 90) is band 0's top-left corner and still hits.
    QTest::newRow("border counts") << QPoint(90, 90) << 255 << 4 << 0 << true;
    QTest::newRow("cut beats a band") << QPoint(300, 100) << 255 << 4 << 100 << true;
    // A press on the high cut's bottom edge selects it, reported as 200, with both drag flags off.
    QTest::newRow("high cut") << QPoint(500, 110) << 2 << 4 << 200 << false;
    // Empty area keeps the previous selection, band or cut, and grants no drag.
    QTest::newRow("empty area keeps a band") << QPoint(700, 300) << 2 << 4 << 2 << false;
    QTest::newRow("empty area keeps a cut") << QPoint(700, 300) << 200 << 4 << 200 << false;
    QTest::newRow("empty area with nothing selected") << QPoint(700, 300) << 255 << 4 << 255 << false;
    // With a count of 1 band 1 is not tested, so the overlap goes to band 0.
    QTest::newRow("bands at or above the count are not hit") << QPoint(100, 100) << 255 << 1 << 0 << true;
    // Band 3's zero-size rectangle catches no press.
    QTest::newRow("a hidden marker is not hit") << QPoint(800, 100) << 255 << 4 << 255 << false;
}

void TestEqCurveGeometry::pressSelects()
{
    QFETCH(QPoint, pos);
    QFETCH(int, previous);
    QFETCH(int, bandCount);
    QFETCH(int, selected);
    QFETCH(bool, drag);
    const QSize s(20, 20);
    QRectF rects[EqResponse::MaxBands];
    rects[0] = markerRect(100, 100, s);
    rects[1] = markerRect(104, 100, s);
    rects[2] = markerRect(300, 100, s);
    rects[3] = QRectF(800, 100, 0, 0);  // markers switched off
    PressInput in;
    in.pos = pos;
    in.widget = QSize(1320, 350);
    in.previous = previous;
    in.bandCount = bandCount;
    in.bandRects = rects;
    // The low cut sits exactly on band 2, so the row at (300, 100) shows a cut winning.
    in.lowCutRect = markerRect(300, 100, s);
    in.highCutRect = markerRect(500, 100, s);
    const PressResult r = press(in);
    QCOMPARE(r.selected, selected);
    QCOMPARE(r.dragGain, drag);
    QCOMPARE(r.dragFreq, drag);
}

void TestEqCurveGeometry::guideModeStrips_data()
{
    // Band 0 centred at (200, 150): strips from x 175 and y 125, e = 34.
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("previous");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("gain");
    QTest::addColumn<bool>("freq");
    // In mode 0 a press in the selected band's strips drags it even far from its marker: gain in
    // the horizontal strip, frequency in the vertical one.
    QTest::newRow("both strips") << QPoint(180, 130) << 0 << 0 << true << true;
    QTest::newRow("vertical strip only") << QPoint(209, 300) << 0 << 0 << false << true;
    QTest::newRow("horizontal strip only") << QPoint(900, 159) << 0 << 0 << true << false;
    // Outside both strips the selection drops to 255.
    QTest::newRow("neither") << QPoint(900, 300) << 0 << 255 << false << false;
    // With nothing selected, x 10 still falls in a vertical strip and grants a frequency drag
    // without a selection.
    QTest::newRow("nothing selected: strips at 0") << QPoint(10, 300) << 255 << 255 << false << true;
    // A press on band 1's marker selects it with both flags, whatever the strips.
    QTest::newRow("a marker still wins") << QPoint(600, 100) << 0 << 1 << true << true;
}

void TestEqCurveGeometry::guideModeStrips()
{
    QFETCH(QPoint, pos);
    QFETCH(int, previous);
    QFETCH(int, selected);
    QFETCH(bool, gain);
    QFETCH(bool, freq);
    QRectF rects[2] = {markerRect(200, 150, QSize(20, 20)), markerRect(600, 100, QSize(20, 20))};
    PressInput in;
    in.pos = pos;
    in.widget = QSize(1320, 350);
    in.previous = previous;
    // markerMode 0 is the guide mode these rows test; pressSelects leaves it unset.
    in.markerMode = 0;
    in.bandCount = 2;
    in.bandRects = rects;
    const PressResult r = press(in);
    QCOMPARE(r.selected, selected);
    QCOMPARE(r.dragGain, gain);
    QCOMPARE(r.dragFreq, freq);
}

void TestEqCurveGeometry::dragStep_data()
{
    QTest::addColumn<quint32>("buttons");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<DragResult::Target>("target");
    QTest::addColumn<float>("q");
    QTest::addColumn<float>("gain");
    QTest::addColumn<quint32>("freq");
    const quint32 left = Qt::LeftButton;
    const quint32 right = Qt::RightButton;
    const auto band = DragResult::Band;
    const auto nothing = DragResult::Nothing;
    // Right drags step Q by 0.1: 12 px gives two steps, 7 px one and 4 px none; the 5 px of dy in
    // the second row are ignored.
    QTest::newRow("right 12 px right raises Q by 0.2") << right << 12 << 0 << band << 1.2f << 0.0f << 100u;
    QTest::newRow("right 7 px left lowers Q by 0.1") << right << -7 << 5 << band << 0.9f << 0.0f << 100u;
    QTest::newRow("right 4 px right changes nothing") << right << 4 << 0 << nothing << 1.0f << 0.0f << 100u;
    QTest::newRow("right 4 px left changes nothing") << right << -4 << 0 << nothing << 1.0f << 0.0f << 100u;
    // 600 px left would take Q below 0.3 and 900 px right above 15; both stop at the limit.
    QTest::newRow("right far left stops at 0.3") << right << -600 << 0 << band << 0.3f << 0.0f << 100u;
    QTest::newRow("right far right stops at 15") << right << 900 << 0 << band << 15.0f << 0.0f << 100u;
    // 400 px is 400 * 36 / 320 = 45 dB, clamped to the +-12 dB drag limits.
    QTest::newRow("left past the top stops at +12 dB") << left << 0 << -400 << band << 1.0f << 12.0f << 100u;
    QTest::newRow("left past the bottom stops at -12 dB") << left << 0 << 400 << band << 1.0f << -12.0f << 100u;
    // 100 Hz is found again at 99.9997 Hz: truncation wrote 99.
    QTest::newRow("left straight down keeps the frequency") << left << 0 << 40 << band << 1.0f << -4.5f << 100u;
    // -600 px gives 100 * e^(-600 / 175.6) = 3.3 Hz, raised to 20; +1500 px lands far above 20 kHz
    // and comes down to 20000.
    QTest::newRow("left far left stops at 20 Hz") << left << -600 << 0 << band << 1.0f << 0.0f << 20u;
    QTest::newRow("left far right stops at 20 kHz") << left << 1500 << 0 << band << 1.0f << 0.0f << 20000u;
    // Only the left or right button alone makes a step; both together or the middle button give
    // Nothing.
    QTest::newRow("both buttons do nothing") << (left | right) << 50 << 50 << nothing << 1.0f << 0.0f << 100u;
    QTest::newRow("middle button does nothing") << quint32(Qt::MiddleButton) << 50 << 0 << nothing << 1.0f
                                                << 0.0f << 100u;
}

void TestEqCurveGeometry::dragStep()
{
    QFETCH(quint32, buttons);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(DragResult::Target, target);
    QFETCH(float, q);
    QFETCH(float, gain);
    QFETCH(quint32, freq);
    const DragResult r = EqCurveGeometry::dragStep(bandDrag(100, 0.0f, 1.0f, buttons, dx, dy));
    QCOMPARE(r.target, target);
    // Nothing rows carry no band values worth checking.
    if (target == DragResult::Nothing)
        return;
    QCOMPARE(r.band.q, q);
    QVERIFY2(std::fabs(r.band.gain - gain) < 1e-4f, qPrintable(QString::number(r.band.gain)));
    QCOMPARE(r.band.freq, freq);
}

void TestEqCurveGeometry::dragWithoutHorizontalMoveKeepsEveryFrequency()
{
    const PlotMapping map = pageMapping();
    // The fault rounding mends: 2.71828 is a little below e, so the marker's
    // own x maps back just under its frequency.
    QVERIFY(frequencyAtX(float(map.xOf(1000)), map) < 1000.0f);

    // Every whole frequency the page allows, for band, low cut and high cut: a 7 px vertical move
    // must leave each exactly where it was.
    for (quint32 f = 20; f <= 20000; ++f) {
        DragInput in = bandDrag(f, 3.0f, 1.0f, Qt::LeftButton, 0, -7);
        DragResult r = EqCurveGeometry::dragStep(in);
        QCOMPARE(r.band.freq, f);

        in.selected = LowCutSelected;
        // A cut marker sits at 0 dB, so the press rectangle moves there.
        in.pressRect = markerRect(map.xOf(f), map.yOf(0), QSize(20, 20));
        r = EqCurveGeometry::dragStep(in);
        QCOMPARE(r.target, DragResult::LowCut);
        QCOMPARE(r.cutFreq, f);
        in.selected = HighCutSelected;
        r = EqCurveGeometry::dragStep(in);
        QCOMPARE(r.target, DragResult::HighCut);
        QCOMPARE(r.cutFreq, f);
    }
}

// Every pixel of a vertical drag: the band keeps the code the editor stores
// for the pointer's level (what the device is sent), and its gain to one
// decimal (what the caption shows) is that code's level.
void TestEqCurveGeometry::draggedGainShowsTheCodeSent()
{
    const PlotMapping map = pageMapping();
    QSet<int> codes;
    // 110 px is 12.4 dB either way, past both +-12 dB limits, so the end codes 0 and 240 are
    // reached.
    for (int dy = -110; dy <= 110; ++dy) {
        const DragInput in = bandDrag(1000, 0.0f, 1.0f, Qt::LeftButton, 0, dy);
        const DragResult r = EqCurveGeometry::dragStep(in);
        QCOMPARE(r.target, DragResult::Band);
        // The level under the pointer, clamped like the drag, is the reference the band's gain is
        // checked against.
        const float pointer = limited(gainAtY(float(in.pressRect.center().y() + dy), map), -12.0f, 12.0f);
        const int code = PeqValues::gainCodeFromDb(pointer);
        codes << code;
        QCOMPARE(PeqValues::gainCodeFromDb(r.band.gain), code);
        // Code c stands for (c - 120) / 10 dB, and the gain printed to one decimal must read that
        // level.
        QCOMPARE(QString::number(double(r.band.gain), 'f', 1), QString::number((code - 120) / 10.0, 'f', 1));
    }
    // At 8.89 px per dB one pixel is about 1.1 codes, so 221 pixels give over 200 distinct codes.
    QVERIFY(codes.size() > 200);
    QVERIFY(codes.contains(0) && codes.contains(240));
}

void TestEqCurveGeometry::cutSliderPositions()
{
    const PlotMapping map = pageMapping();
    // Positions 0..100 span the 20..20000 Hz cut range on a log scale; negative positions stop at
    // 20 Hz.
    QCOMPARE(cutFromPosition(0, 100, 20, 20000, map), 20u);
    QCOMPARE(cutFromPosition(-3, 100, 20, 20000, map), 20u);
    QCOMPARE(cutFromPosition(100, 100, 20, 20000, map), 20000u);
    // Halfway on the log scale: sqrt(20 * 20000) = 632.46 Hz.
    QCOMPARE(cutFromPosition(50, 100, 20, 20000, map), 632u);
    QVERIFY(std::fabs(cutPosition(632, 100, 20, 20000, map).position - 49.99f) < 0.01f);
    QCOMPARE(cutPosition(20000, 100, 20, 20000, map).position, 100.0f);

    // Before the first layout there is no pixel scale; the result is the same.
    PlotMapping unlaid;
    unlaid.freqMin = 17;
    // With pxPerLn 0 the conversion still gives 632 Hz and position 49.99.
    QCOMPARE(cutFromPosition(50, 100, 20, 20000, unlaid), 632u);
    QVERIFY(std::fabs(cutPosition(632, 100, 20, 20000, unlaid).position - 49.99f) < 0.01f);
    // A slider range of 0, or an empty frequency range 500..500, gives position 0.
    QCOMPARE(cutPosition(632, 0, 20, 20000, map).position, 0.0f);
    QCOMPARE(cutPosition(632, 100, 500, 500, map).position, 0.0f);
}

void TestEqCurveGeometry::pathsSkipPointsThatDoNotMoveRight()
{
    const QVector<QPointF> points = {{10, 5}, {12, 6}, {12, 9}, {11, 1}, {15, 7}};
    // Only points strictly right of the last kept one stay: (12, 9) shares x 12 and (11, 1) goes
    // back, so both are dropped.
    QCOMPARE(curvePath(points), QPolygonF({{10, 5}, {12, 6}, {15, 7}}));
    QVERIFY(curvePath({}).isEmpty());
    // From freqMax back to freqMin along 0 dB, then the curve right of freqMin.
    QCOMPARE(bandAreaPath(points, 11, 30, 20), QPolygonF({{30, 20}, {11, 20}, {12, 6}, {15, 7}}));
}

void TestEqCurveGeometry::slabsKeepTheArea_data()
{
    QTest::addColumn<QPolygonF>("polygon");
    QTest::addColumn<int>("parts");
    // Part counts follow from FillSlabWidth: a polygon inside one slab stays whole, a wide one is
    // cut at each slab border it crosses.
    QTest::newRow("inside one slab") << QPolygonF({{10, 10}, {200, 10}, {100, 50}}) << 1;
    QTest::newRow("band area across the plot")
        << QPolygonF({{1310, 170}, {40, 170}, {300, 140}, {600, 168}, {1000, 171}, {1300, 170}}) << 6;
    QTest::newRow("edge on a slab border") << QPolygonF({{256, 0}, {600, 0}, {600, 30}, {256, 30}}) << 2;
}

void TestEqCurveGeometry::slabsKeepTheArea()
{
    QFETCH(QPolygonF, polygon);
    QFETCH(int, parts);
    // Shoelace formula, signed, so the parts must keep the original orientation for their sum to
    // match.
    const auto area = [](const QPolygonF &p) {
        double a = 0;
        for (int i = 0; i < p.size(); ++i) {
            const QPointF &u = p[i];
            const QPointF &v = p[(i + 1) % p.size()];
            a += u.x() * v.y() - v.x() * u.y();
        }
        return a / 2;
    };
    const QVector<QPolygonF> slabs = splitIntoSlabs(polygon, FillSlabWidth);
    QCOMPARE(slabs.size(), parts);
    double sum = 0;
    for (const QPolygonF &part : slabs) {
        const QRectF box = part.boundingRect();
        // Each part's bounding box lies in one slab column; a right edge exactly on a border
        // belongs to the slab on its left, hence the 1e-9.
        QVERIFY(std::floor(box.left() / FillSlabWidth) == std::floor((box.right() - 1e-9) / FillSlabWidth)
                || box.width() < 1e-9);
        sum += area(part);
    }
    // Relative tolerance: together the parts cover exactly the original area, none lost or counted
    // twice.
    QVERIFY(std::fabs(sum - area(polygon)) < 1e-9 * std::max(1.0, std::fabs(area(polygon))));
}

void TestEqCurveGeometry::slabsDrawTheSamePicture()
{
    // A band area and the stroked total curve as the redraw draws them, in
    // one piece and in slabs: no pixel differs beyond rounding.
    QVector<QPointF> curve;
    QVector<QPointF> band;
    const PlotMapping map = pageMapping();
    for (int i = 0; i < EqResponse::AxisPoints; ++i) {
        const float f = EqResponse::frequencyAt(i);
        // A 6 dB bump centred on 300 Hz that falls away over the octaves, with a 0.4 dB ripple
        // added to the total only.
        const double level = 6.0 / (1 + std::pow(std::log2(f / 300.0) * 2, 2));
        curve.append(QPointF(map.xOf(f), map.yOf(level + 0.4 * std::sin(i / 9.0))));
        band.append(QPointF(map.xOf(f), map.yOf(level)));
    }
    const QPolygonF area = bandAreaPath(band, map.xOf(17), map.xOf(23500), map.yOf(0));
    // The 2 px total stroke turned into a filled outline, so it can be slabbed like the area.
    const QPolygonF outline = curveOutline(curvePath(curve), 2);
    QImage whole(1320, 350, QImage::Format_RGB32);
    whole.fill(QColor(0, 60, 80));
    QImage slabbed = whole;
    {
        QPainter p(&whole);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 120, 120, 150));
        p.drawPolygon(area);
        p.setPen(QPen(QBrush(Qt::green), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(curvePath(curve));
    }
    {
        QPainter p(&slabbed);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 120, 120, 150));
        // Odd-even fill for the area parts, winding fill for the outline parts so overlapping
        // pieces of the stroke still fill.
        for (const QPolygonF &part : splitIntoSlabs(area, FillSlabWidth))
            p.drawPolygon(part, Qt::OddEvenFill);
        p.setBrush(Qt::green);
        for (const QPolygonF &part : splitIntoSlabs(outline, FillSlabWidth))
            p.drawPolygon(part, Qt::WindingFill);
    }
    int differing = 0;
    int largest = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            const QColor a = whole.pixelColor(x, y);
            const QColor b = slabbed.pixelColor(x, y);
            const int d = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                    std::abs(a.blue() - b.blue())});
            differing += d > 0 ? 1 : 0;
            largest = std::max(largest, d);
        }
    }
    // Antialiasing along the slab cuts may shift a few pixels, by at most 3 per channel.
    QVERIFY2(largest <= 3 && differing < 100,
             qPrintable(QStringLiteral("%1 pixels differ, by up to %2").arg(differing).arg(largest)));
}

void TestEqCurveGeometry::cutMarkerIsAFlatHexagon()
{
    // Rotated by half a step as drawn: flat top and bottom edges.
    const QRectF box = QTransform().rotate(30).map(polygonPath(6, 20)).boundingRect();
    QVERIFY(std::fabs(box.width() - 20.0) < 1e-9);
    QVERIFY(std::fabs(box.height() - 20.0 * std::sqrt(3.0) / 2) < 1e-9);
    // Zero sides give an empty path.
    QVERIFY(polygonPath(0, 20).isEmpty());
}

int runEqCurveGeometryTests(int argc, char **argv)
{
    // Runs this class under QTest; the return value counts its failures.
    TestEqCurveGeometry test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_eqgeometry.moc"
