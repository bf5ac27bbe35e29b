/*
 * Tests the window shell's widgets one by one. It covers the CPage selector and its static
 * currentPage, SwitchButton's sliding knob, QProgressIndicator's geometry and timing, and the
 * DocProgressbar dialog. It checks the WindowHitTest classifiers, both directly and through
 * CFramelessWindow, login and Password showing resize cursors. It also checks FontFallback's
 * choice of a CJK substitute. Pure functions are table-driven through _data rows. Widgets are
 * built on the stack, and slides are awaited with QTRY under a 10 s ceiling.
 */
#include <QFontDatabase>
#include <QFontInfo>
#include <QPushButton>
#include <QProgressBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "cframelesswindow.h"
#include "cpage.h"
#include "docprogressbar.h"
#include "fontfallback.h"
#include "login.h"
#include "password.h"
#include "qprogressindicator.h"
#include "switchbutton.h"
#include "testsupport.h"
#include "windowhittest.h"

using WindowHitTest::Area;
// Registering Area lets it serve as a QTest column type and as a QFETCH target.
Q_DECLARE_METATYPE(WindowHitTest::Area)

namespace {
bool isSelected(QPushButton *button)
{
    // A button counts as selected only when its style sheet equals selectedStyle() exactly,
    // whitespace included.
    return button->styleSheet() == CPage::selectedStyle();
}
} // namespace

class TestShellWidgets : public QObject
{
    Q_OBJECT

private slots:
    // ---- page selector --------------------------------------------------
    void pageSelectorStartsOnHome()
    {
        // currentPage is static and outlives each test; it is set to a non-home value first so the
        // check below shows that the constructor itself moves it to 4.
        CPage::currentPage = 0;
        CPage page(nullptr);
        QCOMPARE(CPage::currentPage, 4);
        QVERIFY(isSelected(page.getbuttonALL(4)));
        for (int id = 0; id < 4; ++id)
            QCOMPARE(page.getbuttonALL(id)->styleSheet(), CPage::unselectedStyle());
        // Compared byte for byte, including the run of spaces inside the string.
        QCOMPARE(CPage::unselectedStyle(),
                 QStringLiteral("background-color: rgb(62, 57, 56);                            color: rgb(255, 255, 255);"));
        QCOMPARE(page.getbuttonALL(4)->text(), QStringLiteral("Home"));
        QCOMPARE(page.getbuttonALL(3)->objectName(), QStringLiteral("out2BTN"));
        QCOMPARE(page.size(), QSize(925, 67));
    }

    void clickingAPageButtonSelectsOnlyIt_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("id");
        // Each row pairs a button's objectName with the page id it must emit, 0 to 4.
        QTest::newRow("In A") << "inaBTN" << 0;
        QTest::newRow("In B") << "inbBTN" << 1;
        QTest::newRow("Out 1") << "out1BTN" << 2;
        QTest::newRow("Out 2") << "out2BTN" << 3;
        QTest::newRow("Home") << "mainBTN" << 4;
    }
    void clickingAPageButtonSelectsOnlyIt()
    {
        QFETCH(QString, button);
        QFETCH(int, id);
        CPage page(nullptr);
        QSignalSpy spy(&page, &CPage::sigchangepage);
        auto *target = page.findChild<QPushButton *>(button);
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton);
        QTest::mouseClick(target, Qt::LeftButton);
        QCOMPARE(spy.count(), 2); // the same button twice emits twice
        QCOMPARE(spy.at(0).at(0).toInt(), id);
        QCOMPARE(CPage::currentPage, id);
        // After the clicks, exactly one of ids 0 to 4 may carry the selected style.
        int selected = 0;
        for (int num = 0; num <= 4; ++num)
            selected += isSelected(page.getbuttonALL(num)) ? 1 : 0;
        QCOMPARE(selected, 1);
        QVERIFY(isSelected(target));
    }

    void unknownPageIdsFallBackToOut2()
    {
        CPage page(nullptr);
        // Ids outside 0 to 4 return the same button as id 3; both 7 and -1 land on out2BTN.
        QCOMPARE(page.getbuttonALL(3), page.getbuttonALL(7));
        QCOMPARE(page.getbuttonALL(-1)->objectName(), QStringLiteral("out2BTN"));
    }

    // ---- switch ------------------------------------------------------------
    void switchEndPositions_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("end");
        // For the inner knob the end is the width minus the height: 70-30 gives 40 and 75-17 gives
        // 58. Rounded at width 71 ends at 71 minus 71/2 in integer division, which is 36. The
        // outer knob ends at 42, and the Images style leaves the knob at 0.
        QTest::newRow("inner knob 70x30") << int(SwitchButton::InnerKnob) << QSize(70, 30) << 40;
        QTest::newRow("inner knob 75x17") << int(SwitchButton::InnerKnob) << QSize(75, 17) << 58;
        QTest::newRow("rounded odd width") << int(SwitchButton::Rounded) << QSize(71, 30) << 36;
        QTest::newRow("outer knob") << int(SwitchButton::OuterKnob) << QSize(70, 30) << 42;
        QTest::newRow("images keeps") << int(SwitchButton::Images) << QSize(70, 30) << 0;
    }
    void switchEndPositions()
    {
        QFETCH(int, style);
        QFETCH(QSize, size);
        QFETCH(int, end);
        SwitchButton sw;
        sw.setButtonStyle(SwitchButton::ButtonStyle(style));
        sw.resize(size);
        QSignalSpy spy(&sw, &SwitchButton::checkedChanged);
        sw.setChecked(true);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), true);
        QCOMPARE(sw.knobPosition(), 0); // signalled before the knob moves
        // The knob slides on a timer; the 10 s bound only guards against a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(!sw.isSliding(), 10000);
        QCOMPARE(sw.knobPosition(), end);
        sw.setChecked(false);
        QTRY_VERIFY_WITH_TIMEOUT(!sw.isSliding(), 10000);
        QCOMPARE(sw.knobPosition(), 0);
    }

    void settingTheCurrentStateDoesNothing()
    {
        SwitchButton sw;
        sw.resize(70, 30);
        QSignalSpy spy(&sw, &SwitchButton::checkedChanged);
        sw.setChecked(false);
        // Setting the state the switch already has emits nothing and starts no slide.
        QCOMPARE(spy.count(), 0);
        QVERIFY(!sw.isSliding());
    }

    void pressTogglesWithAnyButtonAndReversesMidSlide()
    {
        SwitchButton sw;
        sw.resize(70, 30);
        sw.show();
        QSignalSpy spy(&sw, &SwitchButton::checkedChanged);
        // The right button toggles as well, and the state flips at the press, before the knob
        // moves.
        QTest::mousePress(&sw, Qt::RightButton);
        QVERIFY(sw.isChecked());
        // Waits until the knob is at least 5 pixels along, so the second press lands mid-slide.
        QTRY_VERIFY_WITH_TIMEOUT(sw.knobPosition() >= 5, 10000);
        QTest::mousePress(&sw, Qt::LeftButton);
        QVERIFY(!sw.isChecked());
        QCOMPARE(spy.count(), 2);
        // The reversal retargets the knob to 0 at once, and each press has signalled.
        QCOMPARE(sw.knobTarget(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!sw.isSliding(), 10000);
        QCOMPARE(sw.knobPosition(), 0);
    }

    void disabledSwitchIgnoresPresses()
    {
        SwitchButton sw;
        sw.resize(70, 30);
        sw.setEnabled(false);
        sw.show();
        // The press is ignored while the switch is disabled, but setChecked below still changes
        // the state.
        QTest::mousePress(&sw, Qt::LeftButton);
        QVERIFY(!sw.isChecked());
        sw.setChecked(true);
        QVERIFY(sw.isChecked());
    }

    void resizeSnapsTheKnob()
    {
        SwitchButton sw;
        sw.resize(70, 30);
        sw.show(); // a hidden widget gets its resize event only when shown
        sw.setChecked(true);
        // While checked, a resize snaps the knob straight to the new end, 100-30=70, with no
        // slide; unchecked, it snaps to 0.
        sw.resize(100, 30);
        QCOMPARE(sw.knobPosition(), 70);
        sw.setChecked(false);
        sw.resize(80, 30);
        QCOMPARE(sw.knobPosition(), 0);
    }

    void styleChangeKeepsTheKnobUntilTheNextResize()
    {
        SwitchButton sw;
        sw.resize(70, 30);
        sw.show();
        sw.setChecked(true);
        QTRY_VERIFY_WITH_TIMEOUT(!sw.isSliding(), 10000);
        // Changing the style alone leaves the knob at the inner knob's 40. The next resize
        // recomputes it for Rounded as 70/2, which is 35.
        sw.setButtonStyle(SwitchButton::Rounded);
        QCOMPARE(sw.knobPosition(), 40);
        sw.resize(70, 31);
        QCOMPARE(sw.knobPosition(), 35);
    }

    void narrowSwitchStillReachesItsEnd()
    {
        // w / 50 is 0 below 50 pixels; the slide would never end.
        QCOMPARE(SwitchButton::slideStep(49), 1);
        // The step is the width over 50 with a floor of 1: 49 and 70 give 1, and 150 gives 3.
        QCOMPARE(SwitchButton::slideStep(70), 1);
        QCOMPARE(SwitchButton::slideStep(150), 3);
        SwitchButton sw;
        sw.resize(40, 16);
        sw.setChecked(true);
        QTRY_VERIFY_WITH_TIMEOUT(!sw.isSliding(), 10000);
        // The end is 40-16=24, reached in 1-pixel steps.
        QCOMPARE(sw.knobPosition(), 24);
    }

    void imagesStyleWithDefaultPathsDrawsNothing()
    {
        SwitchButton sw;
        sw.setButtonStyle(SwitchButton::Images);
        sw.resize(70, 30);
        // Starts fully transparent, so any pixel with alpha would mean something was drawn; the
        // Images style with no image paths set draws nothing.
        QImage image(sw.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        sw.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);
    }

    // ---- busy indicator --------------------------------------------------
    void indicatorGeometry_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<int>>("expected"); // size, outer, inner, height, width, radius
        // The columns are size, outer, inner, capsule height, capsule width and radius. The size
        // is the smaller side, 700 of 1200x700 and 165 of 165x300, and a 9-pixel widget gets zeros
        // for all the rest.
        QTest::newRow("100x100") << QSize(100, 100) << QList<int>{100, 9, 3, 6, 2, 1};
        QTest::newRow("1200x700") << QSize(1200, 700) << QList<int>{700, 69, 26, 43, 9, 4};
        QTest::newRow("tiny") << QSize(9, 9) << QList<int>{9, 0, 0, 0, 0, 0};
        QTest::newRow("just above 164") << QSize(165, 300) << QList<int>{165, 16, 6, 10, 2, 1};
    }
    void indicatorGeometry()
    {
        QFETCH(QSize, size);
        QFETCH(QList<int>, expected);
        const auto g = QProgressIndicator::capsuleGeometry(size.width(), size.height());
        QCOMPARE((QList<int>{g.size, g.outer, g.inner, g.capsuleHeight, g.capsuleWidth, g.radius}), expected);
    }

    void indicatorStartsStoppedAndTimesItsSteps()
    {
        QProgressIndicator spinner;
        QVERIFY(!spinner.isAnimated());
        // Defaults: stopped, a 40 ms delay, hidden when stopped, white, 20x20, square for any
        // width, and never focused.
        QCOMPARE(spinner.animationDelay(), 40);
        QVERIFY(!spinner.isDisplayedWhenStopped());
        QCOMPARE(spinner.color(), QColor(Qt::white));
        QCOMPARE(spinner.sizeHint(), QSize(20, 20));
        QCOMPARE(spinner.heightForWidth(77), 77);
        QCOMPARE(spinner.focusPolicy(), Qt::NoFocus);

        spinner.setAnimationDelay(5); // stopped: kept for the next start
        QVERIFY(!spinner.isAnimated());
        spinner.startAnimation();
        QVERIFY(spinner.isAnimated());
        // Once running, the angle moves off 0 and always lands on a multiple of 30.
        QTRY_VERIFY_WITH_TIMEOUT(spinner.currentAngle() != 0, 10000);
        QVERIFY(spinner.currentAngle() % 30 == 0);
        spinner.startAnimation(); // resets the angle, keeps running
        QCOMPARE(spinner.currentAngle(), 0);
        QVERIFY(spinner.isAnimated());
        spinner.stopAnimation();
        QVERIFY(!spinner.isAnimated());
        // A second stop leaves the indicator stopped.
        spinner.stopAnimation();
        QVERIFY(!spinner.isAnimated());
        spinner.setProperty("color", QColor(Qt::black));
        QCOMPARE(spinner.color(), QColor(Qt::black));
    }

    void stoppedIndicatorPaintsOnlyWhenAskedTo()
    {
        QProgressIndicator spinner;
        spinner.resize(100, 100);
        // Renders onto a transparent image and counts the pixels with any alpha.
        auto paintedPixels = [&spinner] {
            QImage image(spinner.size(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            spinner.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    count += qAlpha(image.pixel(x, y)) ? 1 : 0;
            return count;
        };
        QCOMPARE(paintedPixels(), 0);
        spinner.setDisplayedWhenStopped(true);
        QVERIFY(paintedPixels() > 0);
        spinner.setDisplayedWhenStopped(false);
        spinner.startAnimation();
        QVERIFY(paintedPixels() > 0);
        spinner.stopAnimation();
        QCOMPARE(paintedPixels(), 0);
    }

    // ---- progress dialog ---------------------------------------------------
    void progressDialogTakesNoInput()
    {
        DocProgressbar dialog(nullptr);
        QCOMPARE(dialog.size(), QSize(300, 80));
        QVERIFY(!dialog.isEnabled());
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        auto *bar = dialog.findChild<QProgressBar *>(QStringLiteral("progressBar"));
        QVERIFY(bar);
        // The bar runs from its minimum up to 240 steps.
        QCOMPARE(bar->maximum(), 240);
        dialog.setValue(120);
        QCOMPARE(dialog.value(), 120);
        dialog.show();
        // The disabled dialog ignores the click: the value stays and the dialog stays open.
        QTest::mouseClick(&dialog, Qt::LeftButton);
        QCOMPARE(dialog.value(), 120);
        QVERIFY(dialog.isVisible());
    }

    // ---- frameless hit tests -----------------------------------------------
    void frameHitTest_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("border");
        QTest::addColumn<int>("title");
        QTest::addColumn<Area>("area");
        const QSize size(400, 300);
        Q_UNUSED(size)
        QTest::newRow("no border: top band drags") << QPoint(0, 0) << 0 << 30 << Area::Caption;
        QTest::newRow("no border: below the band") << QPoint(200, 30) << 0 << 30 << Area::None;
        QTest::newRow("no border: right edge") << QPoint(399, 100) << 0 << 30 << Area::None;
        QTest::newRow("top-left corner") << QPoint(7, 7) << 4 << 30 << Area::TopLeft;
        QTest::newRow("bottom-left corner") << QPoint(7, 293) << 4 << 30 << Area::BottomLeft;
        QTest::newRow("left") << QPoint(3, 100) << 4 << 30 << Area::Left;
        QTest::newRow("inner left band") << QPoint(5, 100) << 4 << 30 << Area::None;
        QTest::newRow("top-right corner") << QPoint(393, 7) << 4 << 30 << Area::TopRight;
        QTest::newRow("bottom-right corner") << QPoint(393, 293) << 4 << 30 << Area::BottomRight;
        QTest::newRow("right") << QPoint(397, 100) << 4 << 30 << Area::Right;
        QTest::newRow("inner right band") << QPoint(394, 100) << 4 << 30 << Area::None;
        QTest::newRow("top") << QPoint(200, 3) << 4 << 30 << Area::Top;
        QTest::newRow("bottom") << QPoint(200, 297) << 4 << 30 << Area::Bottom;
        QTest::newRow("caption") << QPoint(200, 20) << 4 << 30 << Area::Caption;
        // title is the final height passed in; the row name records that setTitleBarHeight(30)
        // yields 35, which the window test confirms.
        QTest::newRow("title 35 after setTitleBarHeight(30)") << QPoint(200, 34) << 0 << 35 << Area::Caption;
        QTest::newRow("body") << QPoint(200, 200) << 4 << 30 << Area::None;
    }
    void frameHitTest()
    {
        QFETCH(QPoint, pos);
        QFETCH(int, border);
        QFETCH(int, title);
        QFETCH(Area, area);
        QCOMPARE(WindowHitTest::classifyFrame(pos, QSize(400, 300), border, title), area);
    }

    void framelessWindowUsesItsFields()
    {
        CFramelessWindow window;
        window.resize(400, 300);
        // With the default title band, y 29 is Caption but y 34 is not.
        QCOMPARE(window.hitTest(QPoint(200, 29)), Area::Caption);
        QCOMPARE(window.hitTest(QPoint(200, 34)), Area::None);
        window.setTitleBarHeight(30);
        // setTitleBarHeight stores 5 more than it is given, so asking for 30 moves the caption's
        // edge past y 34.
        QCOMPARE(window.titleBarHeightValue(), 35);
        QCOMPARE(window.hitTest(QPoint(200, 34)), Area::Caption);
        window.setBorderWidth(4);
        // Border 4 turns x 2 into the left resize band.
        QCOMPARE(window.hitTest(QPoint(2, 150)), Area::Left);
        window.setWindowState(Qt::WindowMaximized); // drag by the caption, no resizing
        QCOMPARE(window.hitTest(QPoint(2, 150)), Area::None);
        QCOMPARE(window.hitTest(QPoint(2, 2)), Area::None);
        QCOMPARE(window.hitTest(QPoint(200, 20)), Area::Caption);
        window.setWindowState(Qt::WindowNoState);
        QCOMPARE(window.hitTest(QPoint(2, 2)), Area::TopLeft);
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
    }

    void edgeBands_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<Area>("area");
        // For a 350x250 window the band is fixed: columns 1 to 4 are Left, while 0 and 5 are None,
        // and columns 346 to 349 are Right. Rows follow the same rule at the top and bottom, and
        // corners combine both.
        QTest::newRow("outermost pixel") << QPoint(0, 100) << Area::None;
        QTest::newRow("left 1") << QPoint(1, 100) << Area::Left;
        QTest::newRow("left 4") << QPoint(4, 100) << Area::Left;
        QTest::newRow("left 5") << QPoint(5, 100) << Area::None;
        QTest::newRow("right") << QPoint(346, 100) << Area::Right;
        QTest::newRow("right last") << QPoint(349, 100) << Area::Right;
        QTest::newRow("top") << QPoint(100, 2) << Area::Top;
        QTest::newRow("bottom") << QPoint(100, 246) << Area::Bottom;
        QTest::newRow("top-left") << QPoint(2, 2) << Area::TopLeft;
        QTest::newRow("top-right") << QPoint(348, 3) << Area::TopRight;
        QTest::newRow("bottom-left") << QPoint(3, 248) << Area::BottomLeft;
        QTest::newRow("bottom-right") << QPoint(349, 249) << Area::BottomRight;
        QTest::newRow("inside") << QPoint(100, 100) << Area::None;
    }
    void edgeBands()
    {
        QFETCH(QPoint, pos);
        QFETCH(Area, area);
        QCOMPARE(WindowHitTest::classifyEdgeBands(pos, QSize(350, 250)), area);
        // Every non-None area from the edge bands counts as a resize area.
        QCOMPARE(WindowHitTest::isResize(area), area != Area::None);
    }

    void edgesOfTheAreas()
    {
        QCOMPARE(WindowHitTest::edges(Area::TopLeft), Qt::TopEdge | Qt::LeftEdge);
        QCOMPARE(WindowHitTest::edges(Area::Bottom), Qt::Edges(Qt::BottomEdge));
        QCOMPARE(WindowHitTest::edges(Area::Caption), Qt::Edges());
        QVERIFY(!WindowHitTest::isResize(Area::Caption));
    }

    // The frameless windows resize from their bands without a native frame:
    // the pointer over a band shows the matching resize cursor, whatever
    // child lies under it, and the usual cursor again once it leaves.
    void resizeCursorFollowsThePointer_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("shape");
        const struct {
            const char *name;
            QPoint pos;
            Qt::CursorShape shape;
        } points[] = {
            {"left", QPoint(2, 120), Qt::SizeHorCursor},
            {"right", QPoint(-3, 120), Qt::SizeHorCursor},
            {"top", QPoint(120, 2), Qt::SizeVerCursor},
            {"bottom", QPoint(120, -3), Qt::SizeVerCursor},
            {"top-left", QPoint(2, 2), Qt::SizeFDiagCursor},
            {"bottom-right", QPoint(-2, -2), Qt::SizeFDiagCursor},
            {"top-right", QPoint(-2, 2), Qt::SizeBDiagCursor},
            {"bottom-left", QPoint(2, -2), Qt::SizeBDiagCursor},
        };
        // Each of the eight points runs against all three windows, giving 24 rows.
        for (const char *window : {"login", "password", "frameless"}) {
            for (const auto &point : points)
                QTest::newRow(QByteArray(window).append(", ").append(point.name).constData())
                    << QString::fromLatin1(window) << point.pos << int(point.shape);
        }
    }
    void resizeCursorFollowsThePointer()
    {
        QFETCH(QString, window);
        QFETCH(QPoint, pos);
        QFETCH(int, shape);
        TempWorkDir work;
        std::unique_ptr<QWidget> widget;
        if (window == QLatin1String("login")) {
            widget.reset(new login);
        } else if (window == QLatin1String("password")) {
            widget.reset(new Password);
        } else {
            auto *frameless = new CFramelessWindow;
            // A 4-pixel border lets the frameless window's bands reach the points 2 and 3 pixels
            // in.
            frameless->setBorderWidth(4);
            widget.reset(frameless);
        }
        widget->resize(350, 250);
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
        // Negative coordinates count from the right or bottom edge.
        const QPoint at((pos.x() + widget->width()) % widget->width(), (pos.y() + widget->height()) % widget->height());
        const QPoint inside(widget->width() / 2, widget->height() / 2);
        auto shown = [&](const QPoint &p) {
            // The cursor is read from the deepest child under the point, or from the window
            // itself, so a child that covers a band must show the resize cursor too.
            QWidget *under = widget->childAt(p);
            return int((under ? under : widget.get())->cursor().shape());
        };

        // Records the cursor at the centre first; it must differ from the expected one, so a match
        // at the band is a real change.
        QTest::mouseMove(widget->windowHandle(), inside);
        const int usual = shown(inside);
        QVERIFY(usual != shape);
        QTest::mouseMove(widget->windowHandle(), at);
        QCOMPARE(shown(at), shape);
        // Moving back inside must restore the cursor recorded first.
        QTest::mouseMove(widget->windowHandle(), inside);
        QCOMPARE(shown(inside), usual);
    }

    // ---- font fallback -----------------------------------------------------
    void fontFallbackPlan_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("substituted");
        QTest::addColumn<QString>("substitute");
        // chooseSubstitute picks one installed CJK family, and plan lists the requested families
        // that are missing, each mapped to that substitute. A requested family counts as present
        // regardless of case. With no CJK font there is no substitute and nothing is planned; with
        // every requested family present the plan is empty.
        QTest::newRow("neither present") << QStringList{"DejaVu Sans", "WenQuanYi Micro Hei"}
                                         << QStringList{"Microsoft Yahei", "楷体"} << "WenQuanYi Micro Hei";
        QTest::newRow("Yahei present, case aside") << QStringList{"Microsoft YaHei", "Droid Sans Fallback"}
                                                   << QStringList{"楷体"} << "Droid Sans Fallback";
        QTest::newRow("no CJK font") << QStringList{"DejaVu Sans"} << QStringList{} << QString();
        QTest::newRow("both present") << QStringList{"Microsoft Yahei", "楷体", "WenQuanYi Micro Hei"}
                                      << QStringList{} << "WenQuanYi Micro Hei";
    }
    void fontFallbackPlan()
    {
        QFETCH(QStringList, installed);
        QFETCH(QStringList, substituted);
        QFETCH(QString, substitute);
        QCOMPARE(FontFallback::chooseSubstitute(installed), substitute);
        QStringList planned;
        for (const auto &entry : FontFallback::plan(installed)) {
            planned << entry.first;
            // Every planned entry maps to the same substitute.
            QCOMPARE(entry.second, substitute);
        }
        QCOMPARE(planned, substituted);
    }

    void missingFamiliesResolveToTheInstalledCjkFont()
    {
        // Uses the fonts actually installed, so the result depends on the machine; the test is
        // skipped when no CJK family exists.
        const QStringList installed = QFontDatabase().families();
        const QString substitute = FontFallback::chooseSubstitute(installed);
        if (substitute.isEmpty())
            QSKIP("no CJK font installed on this machine");
        // install returns the families it substituted, and only those are checked.
        const QStringList substituted = FontFallback::install();
        for (const QString &family : FontFallback::requestedFamilies()) {
            if (!substituted.contains(family))
                continue;
            // The substitution table must name the chosen family, compared without regard to case,
            // and font matching must resolve to exactly that family.
            QCOMPARE(QFont::substitute(family).toLower(), substitute.toLower());
            QCOMPARE(QFontInfo(QFont(family, 12)).family(), substitute);
        }
    }
};

// The widgets need a GUI application, so this uses QTEST_MAIN.
QTEST_MAIN(TestShellWidgets)
#include "tst_shellwidgets.moc"
