/*
 * Declares the single test object for the Home widget cases. QtTest runs its private slots in
 * declaration order, calling each name_data slot first to supply rows for the slot of the same
 * name. initTestCase and cleanupTestCase bracket the whole run, creating and dropping the
 * TempWorkDir held in workDir, so every case shares one work directory. The comments group the
 * slots by the source file that defines them.
 */
#ifndef TST_HOMEWIDGETS_H
#define TST_HOMEWIDGETS_H

#include <QObject>
#include <memory>

#include "testsupport.h"

// The custom widgets of the Home page and the channel panels, offscreen. The
// cases of each widget live in a file of their own.
class TestHomeWidgets : public QObject
{
    Q_OBJECT

private slots:
    // Also sets logging filter rules that turn off the widgets' debug output for the whole run.
    void initTestCase();
    void cleanupTestCase();

    // levelmeter.cpp
    void meterLightsTheBlocksOfItsValue_data();
    void meterLightsTheBlocksOfItsValue();
    void meterZonesColourTheBlocks();
    void meterBlockLayout_data();
    void meterBlockLayout();
    void zonesSplitTheRange_data();
    void zonesSplitTheRange();
    void emptyOrInvertedRangeIsIgnored();
    void settersStoreWithoutRedrawing();
    void meterWithoutRoomDrawsNoBlock_data();
    void meterWithoutRoomDrawsNoBlock();
    void higherValueNeverLightsFewerBlocks();

    // indicators.cpp
    void indicatorRectangles_data();
    void indicatorRectangles();
    void compressorIndicatorFillsFromTheBottom();
    void inputLevelBarIsAGradient();
    void indicatorIgnoresZonesBlocksAndAlpha();
    void indicatorWithoutPositiveMaximumDrawsNoBar();

    // sliders.cpp
    void faderTickRows_data();
    void faderTickRows();
    void gainScaleRowsAndLabels();
    void scaleOnlyWithTicksOnBothSides_data();
    void scaleOnlyWithTicksOnBothSides();
    void wheelStepsOneUnitAndStaysWithTheSlider_data();
    void wheelStepsOneUnitAndStaysWithTheSlider();
    void doubleClickGoesTo120_data();
    void doubleClickGoesTo120();

    // longpress.cpp
    void clickMovesOneUnitTowardThePointer_data();
    void clickMovesOneUnitTowardThePointer();
    void longPressSnapsPastTheDetent_data();
    void longPressSnapsPastTheDetent();
    void dragKeepsTheHandleUnderThePointer();
    void detentTargets_data();
    void detentTargets();
    void repeatedStepsStopAtThePointer_data();
    void repeatedStepsStopAtThePointer();
    void valueTexts_data();
    void valueTexts();

    // curveviews.cpp
    void compressorCurvePoints_data();
    void compressorCurvePoints();
    void kneeRoundsTheCornerByItsRadius();
    void kneeOnASegmentWithoutLengthStaysSharp_data();
    void kneeOnASegmentWithoutLengthStaysSharp();
    void compressorViewDrawsItsMarkers();
    void compressorViewStartsSharpEnabledAndWithoutGain();
    void compactViewUsesTwoPixelMargins();
    void gateCurvePoints_data();
    void gateCurvePoints();
    void gateViewDrawsItsMarkers();
    void gateViewRedrawsOnlyWhatChanges();
    void clickRule_data();
    void clickRule();
    void curveViewsReportClicks();

    // menubuttons.cpp
    void triggerButtonMatrix_data();
    void triggerButtonMatrix();
    void pressOutsideTheTriggerRectIsAPlainPress();
    void emptyListShowsNothing();
    void popupListKeepsItsEntries();
    void extendedMenuReportsTheClickedAction();
    void entryIndexes();

    // routinggrid.cpp
    void routingNodes_data();
    void routingNodes();
    void routeIsDrawnInItsInputColour();
    void routeWithoutOutputPositionIsNotDrawn();
    void routesBeforeTheFirstResizeDrawNothing();
    void nearLineTest_data();
    void nearLineTest();
    void verticalLabelDrawsOnlyItsOwnText();

private:
    // Created in initTestCase and reset in cleanupTestCase; no case replaces it.
    std::unique_ptr<TempWorkDir> workDir;
};

#endif // TST_HOMEWIDGETS_H
