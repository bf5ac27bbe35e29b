// Levels, Q tables and the curve of the EQ response, without a widget.
#include <QtTest>

#include <cmath>
#include <complex>

#include <QColor>
#include <QImage>

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#endif

#include "eqresponse.h"
#include "eqtests.h"
#include "vectorstate.h"

using namespace EqResponse;

namespace {

using Complex = std::complex<double>;

// The band transfer functions, evaluated in complex double independently of
// the code under test.
double referenceBandDb(int type, double f, double f0, double q, double gainDb)
{
    // With A = 10^(gain/40), A squared is the linear gain; at f = f0, s = j and the peaking ratio
    // reduces to (jA/q)/(j/(Aq)) = A^2. So a 6 dB peak reads 6 dB at its own frequency for any Q.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double rootA = std::sqrt(a);
    // The frequency is normalised to the band centre, so f = f0 gives s = j, which is where the
    // own-frequency checks below are derived.
    const Complex s(0.0, f / f0);
    Complex h;
    switch (type) {
    case Peaking: h = (s * s + s * (a / q) + 1.0) / (s * s + s / (a * q) + 1.0); break;
    // At s = j, the numerator (A - 1) + j rootA/q and the denominator (1 - A) + j rootA/q have
    // equal magnitude, so |h| = A and the level is half the gain: 3 dB for a 6 dB shelf, whatever
    // Q is.
    case LowShelf: h = a * (s * s + (rootA / q) * s + a) / (a * s * s + (rootA / q) * s + 1.0); break;
    case HighShelf: h = a * (a * s * s + (rootA / q) * s + 1.0) / (s * s + (rootA / q) * s + a); break;
    // Any type other than the three known ones is flat, 0 dB.
    default: h = 1.0;
    }
    return 20.0 * std::log10(std::abs(h));
}

// High pass s^2/(s^2 + s/Q + 1), low pass 1/(s^2 + s/Q + 1), s = j f/fc.
double referenceSectionDb(bool highPass, double f, double fc, double q)
{
    const Complex s(0.0, f / fc);
    // At f = fc, d = j/q, so both the high-pass and low-pass magnitudes equal q and the level is
    // 20*log10(q); the Q table rows below rely on this.
    const Complex d = s * s + s / q + 1.0;
    return 20.0 * std::log10(std::abs(highPass ? s * s / d : 1.0 / d));
}

bool closeLevel(double level, double reference)
{
    // The tolerance is 1e-3 dB or 1e-5 of the reference, whichever is larger, so deep stopband
    // levels get a looser bound: a reference of -300 dB allows 3e-3 dB.
    return std::fabs(level - reference) <= std::max(1e-3, 1e-5 * std::fabs(reference));
}

// A table of zeros holds no sections, since the tests treat a zero slot as unused; it stands in
// for an absent or switched-off cut.
const double noSections[SectionSlots] = {};

#if defined(__x86_64__) && defined(__GNUC__)
// Whether the processor reports which state components are in use (XGETBV
// with ECX = 1).
bool reportsStateInUse()
{
    unsigned a, b, c, d;
    // AVX is checked first so that upper vector halves exist; then CPUID leaf 0xD, subleaf 1, EAX
    // bit 2 tells whether XGETBV accepts ECX = 1.
    return __builtin_cpu_supports("avx") && __get_cpuid_count(0xD, 1, &a, &b, &c, &d) && (a & (1u << 2));
}

// Bit 2 of XINUSE: some upper half of a vector register is not zero.
__attribute__((target("xsave"))) bool upperHalvesInUse()
{
    unsigned low, high;
    // XGETBV writes both EDX and EAX, so both are bound, but only the low word is read.
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return (low >> 2) & 1;
}
#endif

} // namespace

// QtTest runs the private slots in declaration order, and each *_data slot supplies the rows for
// the slot of the same name without the suffix.
class TestEqResponse : public QObject
{
    Q_OBJECT

private slots:
    void axisPoints_data();
    void axisPoints();
    void axisRisesBelow24k();
    void bandAtOwnFrequency_data();
    void bandAtOwnFrequency();
    void flatBands_data();
    void flatBands();
    void bandMatchesTransferFunction_data();
    void bandMatchesTransferFunction();
    void sectionMatchesTransferFunction_data();
    void sectionMatchesTransferFunction();
    void qTableRows_data();
    void qTableRows();
    void sectionTableKeepsOrClears_data();
    void sectionTableKeepsOrClears();
    void bworth12Slope();
    void cutSumIsInterleavedFloat();
    void cutAddsNothing_data();
    void cutAddsNothing();
    void eqBypassLeavesBandsOutOfTotal();
    void noBandsGivesCutSumOnly();
    void curveMapsToPixels();
    void helperClearsTheVectorStateAFillLeaves();
};

// The axis has 72 points per octave from 10 Hz: index 72 is 20 Hz, 432 is six octaves (640 Hz),
// and 808 is 808/72 = 11.22 octaves, about 23890 Hz. Octave points must be exact, so they have
// zero tolerance.
void TestEqResponse::axisPoints_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("hz");
    QTest::addColumn<double>("tolerance");
    QTest::newRow("first point 10 Hz") << 0 << 10.0 << 0.0;
    QTest::newRow("one octave up 20 Hz") << 72 << 20.0 << 0.0;
    QTest::newRow("last of the first octave") << 71 << 19.808 << 5e-4;
    QTest::newRow("point 432 is 640 Hz") << 432 << 640.0 << 0.0;
    QTest::newRow("last point") << 808 << 23890.5 << 0.05;
}

void TestEqResponse::axisPoints()
{
    QFETCH(int, index);
    QFETCH(double, hz);
    QFETCH(double, tolerance);
    const double f = frequencyAt(index);
    QVERIFY2(std::fabs(f - hz) <= tolerance, qPrintable(QString::number(f, 'g', 9)));
}

void TestEqResponse::axisRisesBelow24k()
{
    // Every point must be strictly above the previous one and below 24 kHz.
    for (int i = 1; i < AxisPoints; ++i) {
        QVERIFY(frequencyAt(i) > frequencyAt(i - 1));
        QVERIFY(frequencyAt(i) < 24000.0f);
    }
}

void TestEqResponse::bandAtOwnFrequency_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<float>("q");
    QTest::addColumn<float>("expected");
    // Each Q runs for all three types, because the level at the band's own frequency must not
    // depend on Q: the full gain for a peak and half of it for a shelf.
    for (float q : {0.3f, 1.0f, 4.3f, 15.0f}) {
        QTest::addRow("peak Q %g gives the gain", double(q)) << int(Peaking) << q << 6.0f;
        QTest::addRow("low shelf Q %g gives half", double(q)) << int(LowShelf) << q << 3.0f;
        QTest::addRow("high shelf Q %g gives half", double(q)) << int(HighShelf) << q << 3.0f;
    }
}

void TestEqResponse::bandAtOwnFrequency()
{
    QFETCH(int, type);
    QFETCH(float, q);
    QFETCH(float, expected);
    EqBand band;
    band.gain = 6.0f;
    band.q = q;
    band.freq = 1000;
    band.type = quint8(type);
    // bandLevelDb does not derive the factor itself; it takes the value that amplitudeFactor
    // computes from the same band, so the two calls must be paired as they are here.
    const float level = bandLevelDb(band, amplitudeFactor(band), 1000.0f);
    QVERIFY2(std::fabs(level - expected) < 1e-5f, qPrintable(QString::number(level, 'g', 9)));
}

void TestEqResponse::flatBands_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<float>("gain");
    QTest::addColumn<float>("q");
    QTest::addColumn<uint>("freq");
    QTest::addColumn<bool>("off");
    // The first three rows switch a valid band off; the rest leave it on but make it invalid, and
    // every row must read 0 dB at each axis point.
    QTest::newRow("peak switched off") << int(Peaking) << 12.0f << 2.0f << 1000u << true;
    QTest::newRow("low shelf switched off") << int(LowShelf) << -9.5f << 0.7f << 200u << true;
    QTest::newRow("high shelf switched off") << int(HighShelf) << 12.0f << 4.0f << 8000u << true;
    // Types 3 and 7 are outside the three known types and must be flat even with a large gain.
    QTest::newRow("type 3 whatever its gain") << 3 << 12.0f << 1.0f << 1000u << false;
    QTest::newRow("type 7") << 7 << -12.0f << 1.0f << 1000u << false;
    // A record not read yet: 0 Hz or Q 0 would give NaN.
    QTest::newRow("frequency 0") << int(Peaking) << 6.0f << 1.0f << 0u << false;
    QTest::newRow("shelf at frequency 0") << int(HighShelf) << 6.0f << 1.0f << 0u << false;
    QTest::newRow("Q 0") << int(LowShelf) << 6.0f << 0.0f << 1000u << false;
    QTest::newRow("negative Q") << int(Peaking) << 6.0f << -1.0f << 1000u << false;
}

void TestEqResponse::flatBands()
{
    QFETCH(int, type);
    QFETCH(float, gain);
    QFETCH(float, q);
    QFETCH(uint, freq);
    QFETCH(bool, off);
    EqBand band;
    band.gain = gain;
    band.q = q;
    band.freq = freq;
    band.type = quint8(type);
    band.off = off ? 1 : 0;
    // amplitudeFactor is called on invalid bands too, so with Q 0 or 0 Hz it must return something
    // bandLevelDb still maps to 0 dB rather than NaN.
    const float a = amplitudeFactor(band);
    for (int i = 0; i < AxisPoints; ++i)
        QCOMPARE(bandLevelDb(band, a, frequencyAt(i)), 0.0f);
}

void TestEqResponse::bandMatchesTransferFunction_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<float>("gain");
    QTest::addColumn<float>("q");
    QTest::addColumn<uint>("freq");
    // The settings cover the extremes of gain (±12 dB), Q (0.3 and 15) and frequency (20 Hz and 20
    // kHz); crossed with three types they give 15 rows.
    const struct
    {
        float gain, q;
        uint freq;
    } settings[] = {{12.0f, 15.0f, 1000}, {-12.0f, 0.3f, 20}, {-4.5f, 1.4f, 20000}, {0.1f, 4.3f, 640},
                    {6.0f, 0.7f, 63}};
    for (int type : {int(Peaking), int(LowShelf), int(HighShelf)}) {
        for (const auto &s : settings) {
            QTest::addRow("type %d, %g dB, Q %g, %u Hz", type, double(s.gain), double(s.q), s.freq)
                << type << s.gain << s.q << s.freq;
        }
    }
}

void TestEqResponse::bandMatchesTransferFunction()
{
    QFETCH(int, type);
    QFETCH(float, gain);
    QFETCH(float, q);
    QFETCH(uint, freq);
    EqBand band;
    band.gain = gain;
    band.q = q;
    band.freq = freq;
    band.type = quint8(type);
    const float a = amplitudeFactor(band);
    for (int i = 0; i < AxisPoints; ++i) {
        const float f = frequencyAt(i);
        // The float level is widened to double and compared with the double reference at every
        // axis point, using closeLevel's mixed tolerance.
        const double level = bandLevelDb(band, a, f);
        const double reference = referenceBandDb(type, f, freq, q, gain);
        QVERIFY2(closeLevel(level, reference),
                 qPrintable(QStringLiteral("%1 Hz: %2 dB, expected %3").arg(f).arg(level).arg(reference)));
    }
}

void TestEqResponse::sectionMatchesTransferFunction_data()
{
    QTest::addColumn<bool>("highPass");
    QTest::addColumn<float>("q");
    QTest::addColumn<float>("fc");
    // 2 directions × 4 Q values × 3 corner frequencies give 24 rows.
    for (bool highPass : {true, false}) {
        for (float q : {0.28f, 0.508f, 1.0f, 3.22f}) {
            for (float fc : {20.0f, 1000.0f, 20000.0f}) {
                QTest::addRow("%s Q %g at %g Hz", highPass ? "high pass" : "low pass", double(q), double(fc))
                    << highPass << q << fc;
            }
        }
    }
}

void TestEqResponse::sectionMatchesTransferFunction()
{
    QFETCH(bool, highPass);
    QFETCH(float, q);
    QFETCH(float, fc);
    for (int i = 0; i < AxisPoints; ++i) {
        const float f = frequencyAt(i);
        // The section functions take floats, so fc and q reach them unchanged while the reference
        // works in double.
        const double level = highPass ? highPassSectionDb(f, fc, q) : lowPassSectionDb(f, fc, q);
        const double reference = referenceSectionDb(highPass, f, fc, q);
        QVERIFY2(closeLevel(level, reference),
                 qPrintable(QStringLiteral("%1 Hz: %2 dB, expected %3").arg(f).arg(level).arg(reference)));
    }
}

void TestEqResponse::qTableRows_data()
{
    // Level at fc = 20*log10 of the product of the row's Q values, computed
    // apart from the code's table.
    QTest::addColumn<int>("family");
    QTest::addColumn<uint>("order");
    QTest::addColumn<int>("sections");
    QTest::addColumn<double>("levelAtFc");
    // For example, the 2 sections of family 1 order 1 have Q values whose product gives -12.069 dB
    // at fc.
    QTest::newRow("family 1 order 1") << 1 << 1u << 2 << -12.069039;
    QTest::newRow("family 1 order 2") << 1 << 2u << 4 << -12.263819;
    QTest::newRow("family 1 order 3") << 1 << 3u << 6 << -12.224457;
    QTest::newRow("family 1 order 4") << 1 << 4u << 8 << -11.821412;
    QTest::newRow("family 1 order 5") << 1 << 5u << 9 << -13.263744;
    QTest::newRow("family 1 order 6") << 1 << 6u << 14 << -15.873899;
    QTest::newRow("family 1 order 7") << 1 << 7u << 16 << -18.007616;
    QTest::newRow("family 1 order 8") << 1 << 8u << 18 << -17.732541;
    QTest::newRow("family 2 order 1") << 2 << 1u << 3 << -16.721064;
    QTest::newRow("family 2 order 2") << 2 << 2u << 4 << -17.332745;
    QTest::newRow("family 2 order 3") << 2 << 3u << 5 << -26.886373;
    QTest::newRow("family 2 order 4") << 2 << 4u << 8 << -30.382718;
    QTest::newRow("family 2 order 5") << 2 << 5u << 11 << -27.505574;
    QTest::newRow("family 2 order 6") << 2 << 6u << 12 << -39.698902;
    QTest::newRow("family 2 order 7") << 2 << 7u << 14 << -45.423817;
    QTest::newRow("family 2 order 8") << 2 << 8u << 16 << -50.122836;
    QTest::newRow("family 3 order 1") << 3 << 1u << 3 << -23.330918;
    QTest::newRow("family 3 order 2") << 3 << 2u << 4 << -23.942600;
    QTest::newRow("family 3 order 3") << 3 << 3u << 6 << -23.984774;
    QTest::newRow("family 3 order 4") << 3 << 4u << 8 << -25.150576;
    QTest::newRow("family 3 order 5") << 3 << 5u << 9 << -26.189810;
    QTest::newRow("family 3 order 6") << 3 << 6u << 12 << -23.866782;
    QTest::newRow("family 3 order 7") << 3 << 7u << 14 << -28.889791;
    QTest::newRow("family 3 order 8") << 3 << 8u << 17 << -23.840443;
}

void TestEqResponse::qTableRows()
{
    QFETCH(int, family);
    QFETCH(uint, order);
    QFETCH(int, sections);
    QFETCH(double, levelAtFc);
    double table[SectionSlots];
    // Pre-filling with 9.0 exposes any slot that fillSectionTable leaves unwritten, since 9.0 is
    // neither a row value that gets counted correctly nor the zero the tail must hold.
    std::fill(std::begin(table), std::end(table), 9.0);
    fillSectionTable(table, family, order, 0);
    int count = 0;
    // Counting stops at the first zero, so the row's sections must sit contiguously at the start
    // with zeros after them.
    while (count < SectionSlots && table[count] != 0.0)
        ++count;
    QCOMPARE(count, sections);
    for (int k = count; k < SectionSlots; ++k)
        QCOMPARE(table[k], 0.0);
    // The same table serves both cuts.
    const double lowCut = cutResponseDb(1000.0f, table, 1000, noSections, 20000);
    // Placed in the high cut instead, each low-pass section also gives 20*log10(q) at fc, so both
    // sums must match the same expected level.
    const double highCut = cutResponseDb(1000.0f, noSections, 20, table, 1000);
    QVERIFY2(std::fabs(lowCut - levelAtFc) < 1e-4, qPrintable(QString::number(lowCut, 'f', 6)));
    QVERIFY2(std::fabs(highCut - levelAtFc) < 1e-4, qPrintable(QString::number(highCut, 'f', 6)));
}

void TestEqResponse::sectionTableKeepsOrClears_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<uint>("order");
    QTest::addColumn<int>("bypass");
    QTest::addColumn<bool>("kept");
    // A nonzero bypass clears the table even for an unknown family, and order 0 clears it too; an
    // unknown family (0 or 4) or order 9 without bypass leaves the earlier contents untouched.
    QTest::newRow("bypass clears whatever the row") << 1 << 8u << 1 << false;
    QTest::newRow("bypass clears an unknown family") << 0 << 9u << 1 << false;
    QTest::newRow("order 0 clears") << 2 << 0u << 0 << false;
    QTest::newRow("family 0 keeps the previous cut") << 0 << 2u << 0 << true;
    QTest::newRow("family 4 keeps the previous cut") << 4 << 2u << 0 << true;
    QTest::newRow("order 9 keeps the previous cut") << 1 << 9u << 0 << true;
}

void TestEqResponse::sectionTableKeepsOrClears()
{
    QFETCH(int, family);
    QFETCH(uint, order);
    QFETCH(int, bypass);
    QFETCH(bool, kept);
    double table[SectionSlots];
    // The table starts from a full row (family 3 order 8, 17 sections), so a kept table can be
    // told apart from a cleared one.
    fillSectionTable(table, 3, 8, 0);
    double previous[SectionSlots];
    std::copy(std::begin(table), std::end(table), previous);
    fillSectionTable(table, family, order, bypass);
    for (int k = 0; k < SectionSlots; ++k)
        QCOMPARE(table[k], kept ? previous[k] : 0.0);
}

void TestEqResponse::bworth12Slope()
{
    double table[SectionSlots];
    fillSectionTable(table, 1, 2, 0);
    // -12.26 dB at fc agrees with the family 1 order 2 row above (-12.263819 dB).
    const float atFc = cutResponseDb(1000.0f, table, 1000, noSections, 20000);
    const float octaveBelow = cutResponseDb(500.0f, table, 1000, noSections, 20000);
    QVERIFY2(std::fabs(atFc - -12.26f) < 0.005f, qPrintable(QString::number(atFc)));
    // An octave below fc the cut must have fallen about 38 dB further, to -50.6 dB.
    QVERIFY2(std::fabs(octaveBelow - -50.6f) < 0.05f, qPrintable(QString::number(octaveBelow)));
}

// The expected value adds in float, taking slot k of the low table and then slot k of the high
// table, and skips zero slots. Qt's fuzzy float comparison then checks cutResponseDb against that
// sum.
void TestEqResponse::cutSumIsInterleavedFloat()
{
    double low[SectionSlots];
    double high[SectionSlots];
    // The low cut has 18 sections at 80 Hz and the high cut 11 at 8000 Hz, so the tables have
    // different lengths and the shorter one's zero tail gets skipped.
    fillSectionTable(low, 1, 8, 0);
    fillSectionTable(high, 2, 5, 0);
    for (float f : {31.5f, 440.0f, 12345.0f}) {
        float sum = 0.0f;
        for (int k = 0; k < SectionSlots; ++k) {
            if (low[k] != 0.0)
                sum += highPassSectionDb(f, 80.0f, float(low[k]));
            if (high[k] != 0.0)
                sum += lowPassSectionDb(f, 8000.0f, float(high[k]));
        }
        QCOMPARE(cutResponseDb(f, low, 80, high, 8000), sum);
    }
}

void TestEqResponse::cutAddsNothing_data()
{
    QTest::addColumn<int>("lowFamily");
    QTest::addColumn<uint>("lowOrder");
    QTest::addColumn<int>("lowBypass");
    QTest::addColumn<uint>("lowFreq");
    // A bypassed cut, order 0, and a cut at 0 Hz must each leave the total equal to one with no
    // sections in that position.
    QTest::newRow("bypassed cut") << 1 << 8u << 1 << 100u;
    QTest::newRow("order 0") << 3 << 0u << 0 << 100u;
    // Not read yet: a 0 Hz cut would put -inf into the curve.
    QTest::newRow("cut at 0 Hz") << 1 << 8u << 0 << 0u;
}

void TestEqResponse::cutAddsNothing()
{
    QFETCH(int, lowFamily);
    QFETCH(uint, lowOrder);
    QFETCH(int, lowBypass);
    QFETCH(uint, lowFreq);
    double low[SectionSlots];
    fillSectionTable(low, lowFamily, lowOrder, lowBypass);
    double high[SectionSlots];
    fillSectionTable(high, 1, 4, 0);
    for (int i = 0; i < AxisPoints; ++i) {
        const float f = frequencyAt(i);
        // In the 0 Hz row the low table is full, so cutResponseDb itself must ignore sections
        // whose cut frequency is 0; the baseline uses the empty table at 100 Hz.
        QCOMPARE(cutResponseDb(f, low, lowFreq, high, 5000), cutResponseDb(f, noSections, 100, high, 5000));
        // And the other way round: a high cut at 0 Hz is just as silent.
        QCOMPARE(cutResponseDb(f, high, 5000, low, lowFreq), cutResponseDb(f, high, 5000, noSections, 100));
    }
}

// With the EQ bypassed, the total holds only the cuts, but each band's own curve is still
// computed.
void TestEqResponse::eqBypassLeavesBandsOutOfTotal()
{
    EqBand bands[2];
    bands[0].gain = 9.0f;
    bands[0].freq = 320;
    bands[1].gain = -6.0f;
    bands[1].type = HighShelf;
    bands[1].freq = 6000;
    double low[SectionSlots];
    double high[SectionSlots];
    fillSectionTable(low, 2, 4, 0);
    fillSectionTable(high, 3, 8, 0);
    CurveInput in;
    in.bands = bands;
    in.bandCount = 2;
    in.eqBypass = true;
    in.lowCutQ = low;
    in.lowCutFreq = 40;
    in.highCutQ = high;
    in.highCutFreq = 16000;
    PlotMapping map;
    map.pxPerDb = 1.0;
    map.pxPerLn = 1.0;
    QVector<QPointF> total;
    // computeCurve writes one curve per band into this MaxBands array, as well as the total.
    QVector<QPointF> curves[MaxBands];
    computeCurve(in, map, total, curves);
    QCOMPARE(total.size(), AxisPoints);
    for (int i = 0; i < AxisPoints; ++i) {
        const float f = frequencyAt(i);
        // The total must equal the mapped cut sum alone, so neither band's level may reach it.
        QCOMPARE(total[i].y(), map.yOf(double(cutResponseDb(f, low, 40, high, 16000))));
        QCOMPARE(curves[0][i].y(), map.yOf(bandLevelDb(bands[0], amplitudeFactor(bands[0]), f)));
    }
    // Point 360 is five octaves above 10 Hz; with pxPerDb 1 the band's full +9 dB maps to y = -9,
    // because y falls as the level rises.
    QVERIFY(std::fabs(curves[0][360].y() - -9.0) < 1e-4);  // point 360 is 320 Hz: the band still shows
}

void TestEqResponse::noBandsGivesCutSumOnly()
{
    double low[SectionSlots];
    fillSectionTable(low, 1, 2, 0);
    // The bands are left unset, so the curve must come from the cuts alone.
    CurveInput in;
    in.lowCutQ = low;
    in.lowCutFreq = 100;
    in.highCutQ = noSections;
    in.highCutFreq = 20000;
    PlotMapping map;
    map.pxPerDb = 2.0;
    map.pxPerLn = 100.0;
    QVector<QPointF> total;
    QVector<QPointF> curves[MaxBands];
    // A stale point from an earlier call must be cleared: every per-band curve has to come back
    // empty when there are no bands.
    curves[3].append(QPointF(1, 1));  // left from an earlier channel
    computeCurve(in, map, total, curves);
    for (const QVector<QPointF> &c : curves)
        QVERIFY(c.isEmpty());
    for (int i = 0; i < AxisPoints; ++i)
        QCOMPARE(total[i].y(), map.yOf(double(cutResponseDb(frequencyAt(i), low, 100, noSections, 20000))));
}

void TestEqResponse::curveMapsToPixels()
{
    // The page's plot: 1270 x 320 px from (40, 10), 17..23500 Hz, +18..-18 dB.
    PlotMapping map;
    // The assertions below give x = plotLeft + (ln f - ln freqMin) * pxPerLn and y = plotTop +
    // (dbMax - dB) * pxPerDb; for example yOf(0) = 10 + 18 × 320/36 = 170.
    map.plotLeft = 40;
    map.plotTop = 10;
    map.freqMin = 17;
    map.dbMax = 18;
    map.pxPerDb = 320.0 / 36;
    map.pxPerLn = 1270.0 / (std::log(23500.0) - std::log(17.0));
    QCOMPARE(map.xOf(17), 40.0);
    QVERIFY(qFuzzyCompare(map.xOf(23500), 1310.0));
    QCOMPARE(map.yOf(18), 10.0);
    QCOMPARE(map.yOf(0), 170.0);
    QCOMPARE(map.yOf(-18), 330.0);
    // 0 Hz would give ln 0 = -inf, so xOf must clamp it to the left edge instead.
    QCOMPARE(map.xOf(0), 40.0);  // a frequency not set yet sits at the left edge

    // Band 1 has 0 Hz and band 2 has Q 0, so both must draw flat at 0 dB (y 170) and leave the
    // total finite.
    EqBand bands[3];
    bands[0].gain = 6.0f;
    bands[0].freq = 640;
    bands[1].freq = 0;  // not read yet
    bands[2].q = 0.0f;
    CurveInput in;
    in.bands = bands;
    in.bandCount = 3;
    in.lowCutQ = noSections;
    in.highCutQ = noSections;
    QVector<QPointF> total;
    QVector<QPointF> curves[MaxBands];
    computeCurve(in, map, total, curves);
    // Point 432 is 640 Hz: the peak's +6 dB.
    QVERIFY(std::fabs(curves[0][432].y() - map.yOf(6)) < 1e-3);
    // The other bands are flat and both cut tables are empty, so the total at 640 Hz is the peak
    // alone.
    QVERIFY(std::fabs(total[432].y() - map.yOf(6)) < 1e-3);
    for (int i = 0; i < AxisPoints; ++i) {
        QVERIFY(std::isfinite(total[i].x()) && std::isfinite(total[i].y()));
        QCOMPARE(curves[1][i].y(), 170.0);
        QCOMPARE(curves[2][i].y(), 170.0);
    }
}

// Qt's fills leave the upper vector halves dirty, which makes the SSE maths
// after them slow where the processor charges for it; the helper every plot
// routine calls first clears them.
void TestEqResponse::helperClearsTheVectorStateAFillLeaves()
{
#if defined(__x86_64__) && defined(__GNUC__)
    // Without AVX, or without XINUSE reporting through XGETBV, the upper-half state cannot be
    // observed, so the test is skipped.
    if (!reportsStateInUse())
        QSKIP("the processor has no AVX or does not report the state in use");
    QImage image(1320, 350, QImage::Format_ARGB32_Premultiplied);
    // A plot-sized fill is used to dirty the upper halves the way drawing a real plot would.
    image.fill(QColor(75, 75, 85));
    // If the fill left the halves clean, clearing them would prove nothing, so the test is
    // skipped.
    if (!upperHalvesInUse())
        QSKIP("this Qt leaves the upper vector halves clean after a fill");
    // Nothing between this call and the check may use the wide registers, or the bit could be set
    // again.
    clearUpperVectorState();
    QVERIFY(!upperHalvesInUse());
#else
    QSKIP("x86-64 only");
#endif
}

// This runs the whole suite and returns qExec's status, which is zero when every test passes.
int runEqResponseTests(int argc, char **argv)
{
    TestEqResponse test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_eqresponse.moc"
