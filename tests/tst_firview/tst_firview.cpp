/*
 * Unit tests for the FIR plot widget DFirDrawView and for the FirView page's form. Before each
 * test, and each data row, init makes a fresh working directory and a fresh view, and cleanup
 * destroys the view before the directory. Tests drive the view through setParams, setBypass,
 * setFirData, setMinDb and setReady. They check the results three ways: the coefficients read back
 * with getFirData, the computed curvePoints and magnitudeDb, and rendered pixels sorted into green
 * for the curve and white for grid and labels. Expected pixel positions come from the FirPlot
 * layout helpers; the form tests build a FirView and inspect its children by object name.
 */
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSlider>
#include <QTranslator>

#include <cmath>
#include <memory>
#include <vector>

#include "dfirdrawview.h"
#include "firview.h"
#include "testsupport.h"

namespace {

// Plot area 752 x 300 at (40, 3).
const QSize PlotSize(802, 323);

// Curve colour: strong green with little red or blue; antialiased edge pixels may fail this and
// are simply not counted.
bool isGreen(QRgb c)
{
    return qGreen(c) > 150 && qRed(c) < 100 && qBlue(c) < 100;
}

// Grid lines and label text: all three channels bright.
bool isWhite(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200;
}

// Rows of column x that the curve covers.
QVector<int> greenRows(const QImage &image, int x)
{
    // Filled top to bottom, so first() is the topmost covered row and last() the lowest; the
    // tolerance checks below rely on that order.
    QVector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (isGreen(image.pixel(x, y)))
            rows << y;
    return rows;
}

// Counts over the whole image; callers pass image.copy(rect) to count one region only.
int countPixels(const QImage &image, bool (*test)(QRgb))
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += test(image.pixel(x, y)) ? 1 : 0;
    return n;
}

QVector<double> importSet(int count)
{
    // Deterministic test coefficients: a sine damped away from the middle index, bounded by 0.3 in
    // magnitude, so they are finite and unlike any designed set.
    QVector<double> h(count);
    for (int k = 0; k < count; ++k)
        h[k] = 0.3 * std::sin(0.37 * k) * std::exp(-0.01 * std::abs(k - count / 2));
    return h;
}

// Allocates count values and then shrinks to the number getFirData reports, so the result is
// exactly the stored set up to count.
QVector<double> coefficients(const DFirDrawView &view, int count = FirDesign::MaxCoefficients)
{
    QVector<double> h(count);
    h.resize(view.getFirData(h.data(), count));
    return h;
}

// The lines the plot writes to lcPlot while `run` runs.
QStringList plotLines(const std::function<void()> &run)
{
    // Static because the handler is a capture-less lambda converted to a QtMessageHandler function
    // pointer and cannot capture a local list; cleared so calls don't accumulate.
    static QStringList captured;
    captured.clear();
    // Debug output of the plot category is enabled only while run executes; messages of every
    // other category are dropped in that window, then the previous handler and the default filter
    // rules are restored.
    QLoggingCategory::setFilterRules(QStringLiteral("velorane.plot.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &context, const QString &message) {
            if (qstrcmp(context.category, "velorane.plot") == 0)
                captured << message;
        });
    run();
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    return captured;
}

} // namespace

// Each private slot is one Qt Test function; the ones with a _data twin run once per row added
// there.
class TestFirView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void blankBeforeFirstShow();
    void bypassIsFlatAtZeroDb();
    void bypassHoldsTheDesign();
    void importSurvivesResize();
    void setParamsReplacesTheImport();
    void curvePixelsFollowTheResponse();
    void curveStaysInsideTheFrame();
    void floorMovesTheBottomEdge_data();
    void floorMovesTheBottomEdge();
    void floorOutsideTheRangeIsRefused_data();
    void floorOutsideTheRangeIsRefused();
    void setParamsBounds_data();
    void setParamsBounds();
    void setFirDataBounds_data();
    void setFirDataBounds();
    void getFirDataCopiesOnlyCurrentTaps_data();
    void getFirDataCopiesOnlyCurrentTaps();
    void setReady();
    void emptyPlotShowsOnlyBackground_data();
    void emptyPlotShowsOnlyBackground();
    void levelLabelsKeepTheirSign_data();
    void levelLabelsKeepTheirSign();
    void levelLabelsLieInsideTheWidget_data();
    void levelLabelsLieInsideTheWidget();
    void diagnostics();

    void formHasItsWidgets_data();
    void formHasItsWidgets();
    void formItemsAndRanges();
    void formTexts_data();
    void formTexts();
    void peqButtonLeavesThePage();

private:
    // The view is reset before the working directory in cleanup, so the widget never outlives the
    // directory it was created in.
    std::unique_ptr<TempWorkDir> work;
    std::unique_ptr<DFirDrawView> view;
    void showView(QSize size = PlotSize);
};

// Qt Test calls this before every test function and every data row, so no state carries over
// between them.
void TestFirView::init()
{
    work.reset(new TempWorkDir);
    view.reset(new DFirDrawView);
}

void TestFirView::cleanup()
{
    view.reset();
    work.reset();
}

// Waits until the window is exposed so grab() shows the laid-out widget; a failed QVERIFY here
// returns only from this helper, with the failure recorded for the calling test.
void TestFirView::showView(QSize size)
{
    view->resize(size);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
}

void TestFirView::blankBeforeFirstShow()
{
    view->setParams(100, 5000, FirDesign::Kaiser, FirDesign::BandPass, 80.0f, 512);
    view->setBypass(false);
    view->setReady(true);
    const QVector<double> h = importSet(301);
    view->setFirData(h.data(), h.size());
    QCOMPARE(view->curvePoints().size(), 4801); // computed, not drawn

    // render() would deliver the first resize, as a show does; drop it to see
    // what the setters alone left.
    view->setAttribute(Qt::WA_PendingResizeEvent, false);
    QImage image(view->size(), QImage::Format_RGB32);
    // Gray, so any pixel render leaves untouched can be told from the black background the view
    // paints.
    image.fill(Qt::gray);
    view->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    QCOMPARE(countPixels(image, isGreen), 0);
    // Still gray: the setters alone painted nothing.
    QCOMPARE(image.pixel(100, 100), QColor(Qt::gray).rgb());

    // A floor change draws the grid even while hidden.
    view->setMinDb(-48);
    view->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    // Black at (1, 1) shows the background was painted after the floor change.
    QCOMPARE(image.pixel(1, 1), qRgb(0, 0, 0));
    QCOMPARE(view->curvePoints().size(), 4801);
    QVERIFY(countPixels(image, isGreen) > 0);
}

void TestFirView::bypassIsFlatAtZeroDb()
{
    showView();
    view->setParams(300, 3000, FirDesign::Kaiser, FirDesign::BandPass, 80.0f, 512);
    view->setBypass(true);
    // Includes 1 Hz below the 10 Hz left edge and values past 24 kHz; in bypass every one is
    // exactly 0 dB.
    for (int hz : {1, 20, 300, 1000, 12000, 23999, 24003})
        QCOMPARE(view->magnitudeDb(hz), 0.0);
    // The plot is 300 px high from y = 3 and spans +12 dB down to the -96 dB floor, 108 dB; 0 dB
    // lies 12 dB below the top: 3 + 12 × 300 / 108 ≈ 36.3.
    const double zeroDb = 3 + 12 * (300.0 / 108.0);
    for (const QPointF &p : view->curvePoints())
        QCOMPARE(p.y(), zeroDb);

    const QImage image = view->grab().toImage();
    for (double hz : {20.0, 100.0, 1000.0, 5000.0, 20000.0}) {
        // Log axis: x = 40 at 10 Hz and 752 px covering a factor of 2400 (10 Hz to 24 kHz); e.g.
        // 1000 Hz gives 40 + ln(100) / ln(2400) × 752 ≈ 485.
        const int x = int(std::lround(40 + (std::log(hz) - std::log(10.0)) * 752 / std::log(2400.0)));
        const QVector<int> rows = greenRows(image, x);
        // ±2 rows allows for line width and antialiasing around the flat line.
        QVERIFY2(!rows.isEmpty() && rows.first() >= zeroDb - 2 && rows.last() <= zeroDb + 2,
                 qPrintable(QStringLiteral("%1 Hz").arg(hz)));
    }

    // Height 223 leaves a 200 px plot after the 23 px of vertical margin, so 0 dB moves to 3 + 12
    // × 200 / 108 ≈ 25.2; the resize recomputes the curve.
    view->resize(600, 223);
    QCOMPARE(view->curvePoints().size(), 5001);
    for (const QPointF &p : view->curvePoints())
        QCOMPARE(p.y(), 3 + 12 * (200.0 / 108.0));
}

// No design runs while bypassed; clearing the bypass designs the settings.
void TestFirView::bypassHoldsTheDesign()
{
    view->setParams(100, 2000, FirDesign::Hamming, FirDesign::LowPass, 0.0f, 256);
    const QVector<double> lowPass = coefficients(*view);
    view->setBypass(true);
    view->setParams(100, 2000, FirDesign::Hamming, FirDesign::HighPass, 0.0f, 320);
    // While bypassed, setParams already sets the count to taps + 1 (321) but leaves the first 257
    // values those of the earlier low-pass design.
    QCOMPARE(coefficients(*view).size(), 321);
    QCOMPARE(coefficients(*view).mid(0, 257), lowPass);
    view->setBypass(false);
    const QVector<double> highPass = coefficients(*view);
    QCOMPARE(highPass.size(), 321);
    // Clearing the bypass runs the high-pass design, replacing those values.
    QVERIFY(highPass.mid(0, 257) != lowPass);
}

void TestFirView::importSurvivesResize()
{
    showView();
    const QVector<double> h = importSet(300);
    view->setFirData(h.data(), h.size());
    QVector<double> out(300, -7.0);
    // A request for 299 copies exactly 299 and leaves the -7 sentinel at index 299 alone.
    QCOMPARE(view->getFirData(out.data(), 299), 299);
    QCOMPARE(out.mid(0, 299), h.mid(0, 299));
    QCOMPARE(out[299], -7.0);

    view->resize(700, 300);
    // The resize rebuilds the curve (5001 points at this width) but keeps the imported
    // coefficients.
    QCOMPARE(view->curvePoints().size(), 5001);
    QCOMPARE(coefficients(*view), h);
    for (int hz : {1, 57, 1000, 17003, 24000})
        QCOMPARE(view->magnitudeDb(hz), FirDesign::toDb(FirDesign::magnitude(h.data(), 300, hz)));
    view->setBypass(false);
    // Clearing the bypass does not replace an import with a design.
    QCOMPARE(coefficients(*view), h);
}

void TestFirView::setParamsReplacesTheImport()
{
    const QVector<double> h = importSet(400);
    view->setFirData(h.data(), h.size());
    view->setParams(200, 4000, FirDesign::Blackman, FirDesign::BandStop, 0.0f, 288);
    std::vector<double> expected(FirDesign::MaxCoefficients);
    FirDesign::Settings s;
    s.order = 288;
    s.f1 = 200;
    s.f2 = 4000;
    s.window = FirDesign::Blackman;
    s.kind = FirDesign::BandStop;
    FirDesign::design(s, expected.data());
    // A later setParams discards the import; the expected set is designed independently with the
    // same settings, order 288 giving 289 values.
    QCOMPARE(coefficients(*view), QVector<double>(expected.begin(), expected.begin() + 289));
}

void TestFirView::curvePixelsFollowTheResponse()
{
    showView();
    view->setParams(99, 2000, FirDesign::Blackman, FirDesign::LowPass, 0.0f, 512);
    const QImage image = view->grab().toImage();
    // Floor -96, the same 108 dB span the bypass test finds in the view.
    const FirPlot::Layout layout = FirPlot::computeLayout(PlotSize, -96);
    // Pass band and transition band.
    for (int hz : {20, 200, 1000, 1900, 2100, 2200}) {
        const int x = int(std::lround(layout.xOf(hz)));
        const double y = layout.yOf(view->magnitudeDb(hz));
        const QVector<int> rows = greenRows(image, x);
        QVERIFY2(!rows.isEmpty(), qPrintable(QString::number(hz)));
        // ±3 rows of slack; near the 2 kHz cutoff the curve is steep, so a column covers many rows
        // and the check only asks that they straddle the computed level.
        QVERIFY2(rows.first() <= y + 3 && rows.last() >= y - 3,
                 qPrintable(QStringLiteral("%1 Hz: rows %2..%3, level at %4").arg(hz).arg(rows.first()).arg(rows.last()).arg(y)));
    }
    // The grid: the 0 dB line and its label, the 1 kHz line and its label.
    const int zeroDb = int(3 + 12 * (300.0 / 108.0));
    // A point on the 0 dB grid line to the right of the low-pass curve's pass band.
    QVERIFY(isWhite(image.pixel(int(layout.xOf(12000)) + 3, zeroDb)));
    const QRect label0dB = FirPlot::levelLabelBox(zeroDb).toRect().intersected(image.rect());
    QVERIFY(countPixels(image.copy(label0dB), isWhite) > 5);
    // At 1 kHz the vertical grid line may be covered by the curve, so either colour counts.
    QVERIFY(isWhite(image.pixel(int(layout.xOf(1000)), 150)) || isGreen(image.pixel(int(layout.xOf(1000)), 150)));
    const QRect label1K = FirPlot::frequencyLabelBox(layout, layout.xOf(1000)).toRect();
    QVERIFY(countPixels(image.copy(label1K), isWhite) > 5);
    // Deep in the stop band the curve is below the floor and cut off.
    for (int hz : {3000, 8000}) {
        QVERIFY(view->magnitudeDb(hz) < -96);
        // Below the floor the curve is clipped, leaving those columns free of green.
        QVERIFY(greenRows(image, int(layout.xOf(hz))).isEmpty());
    }
}

// Clipped to the frame: nothing green on the labels, left of 10 Hz or
// below the floor.
void TestFirView::curveStaysInsideTheFrame()
{
    showView();
    view->setParams(99, 20000, FirDesign::Rectangular, FirDesign::HighPass, 0.0f, 256);
    const QImage image = view->grab().toImage();
    // More than 500 green pixels proves the curve was drawn, so the zero counts below mean
    // something.
    QVERIFY(countPixels(image, isGreen) > 500);
    // Columns 0 to 40 form the label margin left of the 10 Hz edge at x = 40.
    QCOMPARE(countPixels(image.copy(0, 0, 41, image.height()), isGreen), 0);
    // Rows 303 to 322 are the bottom margin under the floor line.
    QCOMPARE(countPixels(image.copy(0, 303, image.width(), 20), isGreen), 0);
    // Rows 0 to 3: the top margin and the +12 dB edge itself.
    QCOMPARE(countPixels(image.copy(0, 0, image.width(), 4), isGreen), 0);
}

void TestFirView::floorMovesTheBottomEdge_data()
{
    QTest::addColumn<int>("floorDb");
    QTest::newRow("-32") << -32;
    QTest::newRow("-48") << -48;
    QTest::newRow("-72") << -72;
    QTest::newRow("-128") << -128;
    // Not spanning 0 dB: pixels per dB are the height over max - min.
    QTest::newRow("6") << 6;
    QTest::newRow("11") << 11;
}

void TestFirView::floorMovesTheBottomEdge()
{
    QFETCH(int, floorDb);
    showView();
    view->setBypass(true);
    view->setMinDb(floorDb);
    // Pixels per dB are 300 / (12 − floor); e.g. floor -48 gives 5 px/dB, putting the flat 0 dB
    // bypass line at 3 + 60 = 63, while floor 6 puts it at 603, below the frame.
    const double scaleY = 300.0 / (12 - floorDb);
    QCOMPARE(view->curvePoints().first().y(), 3 + 12 * scaleY);
    const QImage image = view->grab().toImage();
    // The top line is always drawn; the floor's own line when it is on the 6 dB grid.
    QVERIFY(isWhite(image.pixel(400, 3)));
    // Grid lines are 6 dB apart from +12, so the floor gets its own line only when 12 − floor is a
    // multiple of 6: -48, -72 and 6 do, -32, -128 and 11 don't; rows 302 and 303 both accepted for
    // rounding.
    if ((12 - floorDb) % 6 == 0)
        QVERIFY(isWhite(image.pixel(400, 303)) || isWhite(image.pixel(400, 302)));
}

void TestFirView::floorOutsideTheRangeIsRefused_data()
{
    QTest::addColumn<int>("floorDb");
    QTest::newRow("-129") << -129;
    QTest::newRow("12") << 12;
    QTest::newRow("100") << 100;
    // The rows bound the accepted floors to -128 through 11; INT_MIN tests the far extreme.
    QTest::newRow("INT_MIN") << std::numeric_limits<int>::min();
}

void TestFirView::floorOutsideTheRangeIsRefused()
{
    QFETCH(int, floorDb);
    showView();
    view->setBypass(true);
    view->setMinDb(-48);
    const QImage before = view->grab().toImage();
    // The warning must appear exactly as expected; a missing one fails the test.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("floor .* refused")));
    view->setMinDb(floorDb);
    // Still 300 / 60, the -48 floor set before: the refused value changes neither the curve nor
    // the image.
    QCOMPARE(view->curvePoints().first().y(), 3 + 12 * (300.0 / 60.0));
    QCOMPARE(view->grab().toImage(), before);
}

void TestFirView::setParamsBounds_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("taps");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("flat");
    QTest::addColumn<bool>("logged");
    // count is taps + 1 after clamping taps to 1..1024: 0 and -40 give 2, 1025 and 100000 give
    // 1025; logged rows expect a warning.
    QTest::newRow("taps 1") << 0 << 4 << 1 << 2 << false << false;
    QTest::newRow("taps 0") << 0 << 4 << 0 << 2 << false << true;
    QTest::newRow("taps -40") << 0 << 4 << -40 << 2 << false << true;
    QTest::newRow("taps 1024") << 0 << 4 << 1024 << 1025 << false << false;
    QTest::newRow("taps 1025") << 0 << 4 << 1025 << 1025 << false << true;
    QTest::newRow("taps 100000") << 0 << 4 << 100000 << 1025 << false << true;
    // Window 7 is the last valid one, matching kaiser at combo index 7; 8, 256 and -1 are unknown.
    QTest::newRow("window 7") << 7 << 4 << 256 << 257 << false << false;
    QTest::newRow("window 8") << 8 << 4 << 256 << 257 << true << true;
    QTest::newRow("window 256") << 256 << 4 << 256 << 257 << true << true;
    QTest::newRow("window -1") << -1 << 4 << 256 << 257 << true << true;
    // Any kind but 0..3 keeps the window alone.
    QTest::newRow("kind 256") << 8 << 256 << 256 << 257 << true << true;
    QTest::newRow("kind -1") << 8 << -1 << 256 << 257 << true << true;
    // With kind 0 the flat window multiplies a real low-pass design, so the values are not all 1.0
    // although a warning is still logged.
    QTest::newRow("low pass, window 8") << 8 << 0 << 256 << 257 << false << true;
}

// Taps limited to 1..1024; an unknown window is flat (w = 1).
void TestFirView::setParamsBounds()
{
    QFETCH(int, window);
    QFETCH(int, kind);
    QFETCH(int, taps);
    QFETCH(int, count);
    QFETCH(bool, flat);
    QFETCH(bool, logged);
    if (logged)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("FIR (order|window)")));
    view->setParams(100, 1000, window, kind, 80.0f, taps);
    const QVector<double> h = coefficients(*view);
    QCOMPARE(h.size(), count);
    // With kind 4 the coefficients are the window itself, so an unknown window shows as every
    // value exactly 1.0.
    for (double v : h) {
        QVERIFY(std::isfinite(v));
        if (flat)
            QCOMPARE(v, 1.0);
    }
    // Even degenerate sets must give finite magnitudes across the band.
    for (int hz : {1, 1000, 24000})
        QVERIFY(std::isfinite(view->magnitudeDb(hz)));
}

void TestFirView::setFirDataBounds_data()
{
    QTest::addColumn<bool>("null");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("kept");
    QTest::newRow("1 value") << false << 1 << 1;
    QTest::newRow("1025 values") << false << 1025 << 1025;
    QTest::newRow("2000 values: the first 1025") << false << 2000 << 1025;
    // kept -1 marks a refused call that must leave everything as it was.
    QTest::newRow("0 values") << false << 0 << -1;
    QTest::newRow("-5 values") << false << -5 << -1;
    QTest::newRow("no data") << true << 300 << -1;
}

void TestFirView::setFirDataBounds()
{
    QFETCH(bool, null);
    QFETCH(int, count);
    QFETCH(int, kept);
    view->setParams(100, 1000, FirDesign::Hanning, FirDesign::LowPass, 0.0f, 352);
    const QVector<double> designed = coefficients(*view);
    const QVector<QPointF> curve = view->curvePoints();
    // At least one element, so zero and negative counts still have a valid data pointer to pass.
    const QVector<double> h = importSet(std::max(count, 1));
    // A warning is expected both for refusal and for truncating 2000 values to 1025.
    if (kept < 0 || count > kept)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("FIR coefficients")));
    view->setFirData(null ? nullptr : h.data(), count);
    if (kept < 0) {
        QCOMPARE(coefficients(*view), designed);
        QCOMPARE(view->curvePoints(), curve);
        // The existing comment's reasoning: if the refused call had marked the store imported,
        // clearing the bypass would keep it rather than redesign.
        view->setBypass(false); // still designing: the store was not marked imported
        QCOMPARE(coefficients(*view), designed);
    } else {
        // A 5000-value buffer exceeds any stored set, so the returned size shows exactly what was
        // kept.
        QCOMPARE(coefficients(*view, 5000), h.mid(0, kept));
    }
}

void TestFirView::getFirDataCopiesOnlyCurrentTaps_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("copied");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("-1") << -1 << 0;
    QTest::newRow("256: all but the last") << 256 << 256;
    QTest::newRow("257") << 257 << 257;
    QTest::newRow("600: no stale tail") << 600 << 257;
    QTest::newRow("100000") << 100000 << 257;
}

void TestFirView::getFirDataCopiesOnlyCurrentTaps()
{
    QFETCH(int, count);
    QFETCH(int, copied);
    // First 512 taps, then 256: the store once held 513 values, and the 600 and 100000 rows check
    // none of that longer tail is returned.
    view->setParams(100, 1000, FirDesign::Tukey, FirDesign::BandPass, 0.0f, 512);
    view->setParams(100, 1000, FirDesign::Tukey, FirDesign::BandPass, 0.0f, 256);
    // Sentinel 42 marks every element getFirData must not touch.
    std::vector<double> out(1100, 42.0);
    QCOMPARE(view->getFirData(out.data(), count), copied);
    for (int k = copied; k < int(out.size()); ++k)
        QCOMPARE(out[size_t(k)], 42.0);
    if (copied > 0)
        QVERIFY(out[0] != 42.0);
    // A null buffer copies nothing.
    QCOMPARE(view->getFirData(nullptr, 10), 0);
}

void TestFirView::setReady()
{
    showView();
    view->setParams(500, 5000, FirDesign::Sine, FirDesign::BandPass, 0.0f, 384);
    view->resize(700, 300);
    QCOMPARE(view->curvePoints().size(), 5001);
    const QImage shown = view->grab().toImage();
    // Not ready: neither the curve nor the image changes.
    view->setReady(false);
    QCOMPARE(view->curvePoints().size(), 5001);
    QCOMPARE(view->grab().toImage(), shown);
    view->setReady(true);
    // Ready again, the curve is recomputed.
    QCOMPARE(view->curvePoints().size(), 4801);
}

void TestFirView::emptyPlotShowsOnlyBackground_data()
{
    QTest::addColumn<QSize>("size");
    // Each size leaves little or no plot once the 40 px left and 23 px vertical margins are taken:
    // 5 px wide, no height, and 10 × 0.
    QTest::newRow("45 x 200") << QSize(45, 200);
    QTest::newRow("300 x 20") << QSize(300, 20);
    QTest::newRow("50 x 23") << QSize(50, 23);
}

void TestFirView::emptyPlotShowsOnlyBackground()
{
    QFETCH(QSize, size);
    // So the requested small sizes are not raised to a larger minimum.
    view->setMinimumSize(1, 1);
    showView(size);
    view->setParams(100, 5000, FirDesign::Kaiser, FirDesign::BandPass, 80.0f, 512);
    view->setMinDb(-48);
    const QImage image = view->grab().toImage();
    QCOMPARE(image.size(), size);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixel(x, y), qRgb(0, 0, 0));
}

void TestFirView::levelLabelsKeepTheirSign_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("narrowed");
    QTest::newRow("6 pt fits") << 6 << false;
    QTest::newRow("12 pt, the program's") << 12 << true;
    QTest::newRow("20 pt") << 20 << true;
}

// A font too wide for the 40 px margin is narrowed rather than losing the
// minus sign off the widget's left edge.
void TestFirView::levelLabelsKeepTheirSign()
{
    QFETCH(int, pointSize);
    QFETCH(bool, narrowed);
    QFont font = view->font();
    font.setPointSize(pointSize);
    // The level lines of the page's -96 dB layout.
    const QVector<FirPlot::LevelLine> lines = FirPlot::levelLines(FirPlot::computeLayout(PlotSize, -96));
    const QFont fitted = FirPlot::levelLabelFont(font, lines);
    // The font is narrowed exactly when the labels would not fit at the requested size.
    QCOMPARE(fitted.pointSizeF() < font.pointSizeF(), narrowed);
    QCOMPARE(fitted.family(), font.family());
    const QRectF box = FirPlot::levelLabelBox(100);
    // The widest label, "-96dB", must end within the label box, whose right edge is the margin.
    QVERIFY(QFontMetricsF(fitted).horizontalAdvance(QStringLiteral("-96dB")) <= box.right());
}

void TestFirView::levelLabelsLieInsideTheWidget_data()
{
    QTest::addColumn<int>("floorDb");
    QTest::newRow("page's floor -96") << -96;
    QTest::newRow("floor -30") << -30;
    QTest::newRow("floor 6, two lines") << 6;
}

// The +12 dB line lies in the 3 px top margin; its label is still whole.
void TestFirView::levelLabelsLieInsideTheWidget()
{
    QFETCH(int, floorDb);
    const FirPlot::Layout layout = FirPlot::computeLayout(PlotSize, floorDb);
    const QVector<FirPlot::LevelLine> lines = FirPlot::levelLines(layout);
    const QFontMetricsF metrics(FirPlot::levelLabelFont(view->font(), lines));
    int labels = 0;
    for (const FirPlot::LevelLine &line : lines) {
        if (line.label.isEmpty())
            continue;
        ++labels;
        const QRectF box = FirPlot::levelLabelBox(line.y);
        // Whole label box inside the 323 px widget height.
        QVERIFY2(box.top() >= 0 && box.bottom() <= PlotSize.height(), qPrintable(line.label));
        QVERIFY(metrics.height() <= box.height());
        // Each label box straddles its own line.
        QVERIFY(box.top() <= line.y && line.y <= box.bottom());
    }
    // The first line is the +12 dB top edge; a floor of 6 leaves only the 12 and 6 dB lines.
    QCOMPARE(lines.first().label, QStringLiteral("12dB"));
    QVERIFY(labels >= 1);
}

void TestFirView::diagnostics()
{
    view->setFirData(std::vector<double>{0.5, -0.25, 2.0}.data(), 3);
    const QStringList copied = plotLines([this] {
        double out[2];
        view->getFirData(out, 2);
    });
    // One line with the count, then one per copied index and value; only 2 of the 3 stored values.
    QCOMPARE(copied, (QStringList{"getFirData: 2", "getFirData: 0 0.5", "getFirData: 1 -0.25"}));

    const QStringList kaiser = plotLines([this] { view->setParams(100, 1000, FirDesign::Kaiser, 0, 80.0f, 256); });
    // One log line per Kaiser window sample: 257 for 256 taps.
    QCOMPARE(kaiser.size(), 257);
    // 7.85726 is 0.1102 × (80 − 8.7), the usual Kaiser beta for 80 dB; it is held as a float, so
    // the expected window uses the float-rounded value.
    QCOMPARE(kaiser.first(), QStringLiteral("WinTypeVol[n]: %1 n: 0 num_taps: 256 beta: 7.85726")
                                 .arg(kaiserWindow(0, 256, double(7.85726f))));
    // Other windows log nothing.
    QVERIFY(plotLines([this] { view->setParams(100, 1000, FirDesign::Hamming, 0, 80.0f, 256); }).isEmpty());
}

// --- the page's form --------------------------------------------------------

void TestFirView::formHasItsWidgets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    // Each object name with the exact class it must have.
    const char *rows[][2] = {
        {"Fir", "DFirDrawView"}, {"widget", "QWidget"}, {"widget_2", "QWidget"}, {"widget_3", "QWidget"},
        {"PEQBtn", "QPushButton"}, {"FIRBtn", "QPushButton"}, {"FIRBpyass", "QPushButton"},
        {"Btn_Firpass", "QPushButton"}, {"Btn_FirL", "QPushButton"}, {"Btn_FirH", "QPushButton"},
        {"Btn_FirB", "QPushButton"}, {"Btn_FirBS", "QPushButton"}, {"Btn_FirExt", "QPushButton"},
        {"CinDSP", "QPushButton"}, {"toolButton_Save", "QPushButton"}, {"toolButton_Load", "QPushButton"},
        {"Label_FLR_Freq_L", "QLabel"}, {"Slider_FLR_Freq_L", "QSlider"}, {"lineEdit_FLR_Freq_L", "QLineEdit"},
        {"FLR_Freq_L_Fre", "QLabel"}, {"Label_FLR_Freq_R", "QLabel"}, {"Slider_FLR_Freq_R", "QSlider"},
        {"lineEdit_FLR_Freq_R", "QLineEdit"}, {"FLR_Freq_R_Fre", "QLabel"}, {"label_5", "QLabel"},
        {"comboBox_Taps", "QComboBox"}, {"label_6", "QLabel"}, {"lineEdit_Atten", "QLineEdit"},
        {"label_7", "QLabel"}, {"comboBox_Att", "QComboBox"}, {"label_8", "QLabel"},
        {"comboBox_Window_Type", "QComboBox"},
    };
    for (const auto &row : rows)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

void TestFirView::formHasItsWidgets()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    FirView page;
    // The page has a fixed size.
    QCOMPARE(page.size(), QSize(1002, 535));
    const QList<QWidget *> found = page.findChildren<QWidget *>(name);
    // Exactly one child per name, so findChild elsewhere is unambiguous.
    QCOMPARE(found.size(), 1);
    QCOMPARE(QString::fromLatin1(found.first()->metaObject()->className()), className);
    QVERIFY(!page.findChild<QWidget *>(QStringLiteral("label_title")));
    if (auto *button = qobject_cast<QPushButton *>(found.first())) {
        // Buttons act on click and are not checkable; each at least 40 px high.
        QVERIFY(!button->isCheckable());
        QVERIFY(button->minimumHeight() >= 40);
    }
}

void TestFirView::formItemsAndRanges()
{
    FirView page;
    auto items = [&](const char *name) {
        QStringList texts;
        auto *combo = page.findChild<QComboBox *>(QLatin1String(name));
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    };
    // Taps from 256 to 512 in steps of 32; index 4 is 384, the value the end-to-end tests select.
    QCOMPARE(items("comboBox_Taps"), (QStringList{"256", "288", "320", "352", "384", "416", "448", "480", "512"}));
    QCOMPARE(items("comboBox_Att"), (QStringList{"-32", "-48", "-72", "-96"}));
    QCOMPARE(items("comboBox_Window_Type"),
             (QStringList{"blackman", "hamming", "hanning", "rectangular", "sine", "tukey", "triangular", "kaiser"}));
    for (const char *name : {"Slider_FLR_Freq_L", "Slider_FLR_Freq_R"}) {
        auto *slider = page.findChild<QSlider *>(QLatin1String(name));
        QCOMPARE(slider->minimum(), 20);
        QCOMPARE(slider->maximum(), 20000);
        // A page step of 1, so one step is 1 Hz on the 20 Hz to 20 kHz range.
        QCOMPARE(slider->pageStep(), 1);
        QCOMPARE(slider->orientation(), Qt::Horizontal);
    }
    for (const char *name : {"comboBox_Taps", "comboBox_Att", "comboBox_Window_Type", "lineEdit_Atten"}) {
        auto *w = page.findChild<QWidget *>(QLatin1String(name));
        QCOMPARE(w->minimumSize(), QSize(70, 20));
        QCOMPARE(w->maximumSize(), QSize(130, 30));
    }
    QVERIFY(page.findChild<QLineEdit *>(QStringLiteral("lineEdit_Atten"))->isEnabled());
    QCOMPARE(page.findChild<QWidget *>(QStringLiteral("widget_3"))->minimumHeight(), 180);
    auto *plot = page.findChild<DFirDrawView *>(QStringLiteral("Fir"));
    // The plot is placed inside the child named "widget".
    QCOMPARE(plot->parentWidget(), page.findChild<QWidget *>(QStringLiteral("widget")));
}

void TestFirView::formTexts_data()
{
    QTest::addColumn<QString>("qm");
    QTest::addColumn<QString>("order");
    QTest::newRow("Chinese") << ":/translations/ch.qm" << QStringLiteral("阶数");
    QTest::newRow("English") << ":/translations/en.qm" << QStringLiteral("order");
}

void TestFirView::formTexts()
{
    QFETCH(QString, qm);
    QFETCH(QString, order);
    QTranslator translator;
    QVERIFY(translator.load(qm));
    // The translator is installed only while the page is built; the texts set then remain after it
    // is removed.
    QCoreApplication::installTranslator(&translator);
    FirView page;
    QCoreApplication::removeTranslator(&translator);
    auto text = [&](const char *name) {
        QWidget *w = page.findChild<QWidget *>(QLatin1String(name));
        if (auto *label = qobject_cast<QLabel *>(w))
            return label->text();
        return qobject_cast<QPushButton *>(w)->text();
    };
    QCOMPARE(text("label_5"), order);
    QCOMPARE(text("PEQBtn"), QStringLiteral("PEQ"));
    QCOMPARE(text("FIRBtn"), QStringLiteral("FIR"));
    QCOMPARE(text("FIRBpyass"), QStringLiteral("Bypass"));
    // These keep the form's default texts in both languages.
    for (const char *name : {"Btn_Firpass", "Btn_FirExt", "CinDSP", "toolButton_Save", "toolButton_Load"})
        QCOMPARE(text(name), QStringLiteral("PushButton"));
    for (const char *name : {"Label_FLR_Freq_L", "FLR_Freq_R_Fre", "label_6", "label_7", "label_8"})
        QCOMPARE(text(name), QStringLiteral("TextLabel"));
    // The window names are not translated.
    QCOMPARE(page.findChild<QComboBox *>(QStringLiteral("comboBox_Window_Type"))->itemText(7), QStringLiteral("kaiser"));
    // The page replaces the form's "Form": its title heads the page's boxes.
    QCOMPARE(page.windowTitle(), QStringLiteral("Fir"));
}

// The main window's page switch is connected to changePEQ.
void TestFirView::peqButtonLeavesThePage()
{
    FirView page;
    QSignalSpy spy(&page, &FirView::changePEQ);
    // Each PEQ click emits changePEQ once.
    page.findChild<QPushButton *>(QStringLiteral("PEQBtn"))->click();
    QCOMPARE(spy.count(), 1);
    page.findChild<QPushButton *>(QStringLiteral("FIRBtn"))->click();
    page.findChild<QPushButton *>(QStringLiteral("FIRBpyass"))->click();
    // The FIR and Bypass buttons do not emit it.
    QCOMPARE(spy.count(), 1);
}

// Creates the application and runs every private slot; the moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestFirView)
#include "tst_firview.moc"
