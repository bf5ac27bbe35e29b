/*
 * Drives the two menu buttons, PushButtonMenu and NPushButtonExtend, with synthetic mouse presses
 * and checks when each asks for its list, what the pop-up shows and what a click on an entry
 * reports. Most cases build their buttons in a Fixture: a shown window holding one button at (10,
 * 10), 100 by 30. Presses go through the Probe helpers. The list opens from a timer and then runs
 * its own modal loop, so cases that inspect the pop-up hand their checks to whenPopupOpens before
 * pressing. They then spin the event loop with QTRY until that callback has run.
 */
#include <QMenu>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "pushbuttonmenu.h"
#include "tst_homewidgets.h"
#include "widgetprobe.h"

namespace {
// Runs `act` on the pop-up once it is open, from a timer, because the pop-up
// runs its own modal loop.
void whenPopupOpens(const std::function<void(QWidget *)> &act)
{
    // The timer has no parent and deletes itself through deleteLater once it finds a pop-up.
    // Polling every 5 ms keeps the wait short while the caller's QTRY loop spins events.
    auto *poll = new QTimer;
    poll->setInterval(5);
    // act is copied into the lambda because the reference parameter is gone once this function
    // returns, long before the first timeout.
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        // Stopping before act runs allows one call per whenPopupOpens, even if act spins the event
        // loop or a later pop-up opens.
        poll->stop();
        poll->deleteLater();
        act(popup);
    });
    poll->start();
}

// Returns the texts of the pop-up's visible buttons in findChildren order; hidden buttons are
// skipped, so only entries as shown are counted.
QStringList entryTexts(QWidget *popup)
{
    QStringList texts;
    const QList<QPushButton *> buttons = popup->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->isVisible())
            texts << button->text();
    }
    return texts;
}

// A shown button whose list is empty, so that opening it returns at once.
template <class Button>
struct Fixture
{
    // Declared before button so that it already exists when button's initializer passes &window as
    // the parent; the window then deletes the button along with itself.
    QWidget window;
    Button *button = new Button(&window);
    Fixture()
    {
        button->setGeometry(10, 10, 100, 30);
        window.resize(200, 100);
        window.show();
    }
};
} // namespace

void TestHomeWidgets::triggerButtonMatrix_data()
{
    // Trigger modes as the rows use them: 1 is the mode a button starts in, 0 opens only on the
    // left button, 2 on any button. opens is the expected answer of MenuTrigger::opens and of both
    // widgets.
    QTest::addColumn<int>("trigger");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("opens");
    QTest::newRow("initial, left is a plain press") << 1 << int(Qt::LeftButton) << false;
    QTest::newRow("initial, right opens") << 1 << int(Qt::RightButton) << true;
    QTest::newRow("left only, left opens") << 0 << int(Qt::LeftButton) << true;
    QTest::newRow("left only, right is a plain press") << 0 << int(Qt::RightButton) << false;
    QTest::newRow("any, left opens") << 2 << int(Qt::LeftButton) << true;
    QTest::newRow("any, right opens") << 2 << int(Qt::RightButton) << true;
    QTest::newRow("any, middle opens") << 2 << int(Qt::MiddleButton) << true;
}

void TestHomeWidgets::triggerButtonMatrix()
{
    QFETCH(int, trigger);
    QFETCH(int, button);
    QFETCH(bool, opens);
    const auto mouseButton = Qt::MouseButton(button);
    // The rule itself is checked first, so a failing row shows whether the rule or a widget
    // disagrees.
    QCOMPARE(MenuTrigger::opens(trigger, mouseButton), opens);

    Fixture<PushButtonMenu> push;
    Fixture<NPushButtonExtend> tool;
    // Mode 1 is left as constructed, so its rows also check that a new button starts in that mode.
    if (trigger != 1) {
        push.button->setTriggerButton(trigger);
        tool.button->setTriggerButton(trigger);
    }
    QSignalSpy pushRequests(push.button, &PushButtonMenu::signalRequestMenu);
    QSignalSpy toolRequests(tool.button, &NPushButtonExtend::signalRequestMenu);
    Probe::press(push.button, QPoint(20, 15), mouseButton);
    Probe::press(tool.button, QPoint(20, 15), mouseButton);
    // The list opens from a timer, not inside the press.
    QCOMPARE(pushRequests.count(), 0);
    // A press that opens the list is not a button press; a plain left press is.
    QCOMPARE(push.button->isDown(), !opens && mouseButton == Qt::LeftButton);
    QCOMPARE(tool.button->isDown(), !opens && mouseButton == Qt::LeftButton);
    // When the list opens, QTRY spins the event loop until the timer's request arrives; otherwise
    // a 20 ms wait gives any timer the chance to fire before zero is counted.
    if (opens) {
        QTRY_COMPARE(pushRequests.count(), 1);
        QTRY_COMPARE(toolRequests.count(), 1);
    } else {
        QTest::qWait(20);
        QCOMPARE(pushRequests.count(), 0);
        QCOMPARE(toolRequests.count(), 0);
    }
    // Each press is paired with a release at the same point.
    Probe::release(push.button, QPoint(20, 15), mouseButton);
    Probe::release(tool.button, QPoint(20, 15), mouseButton);
}

// In left-only mode with a 10 by 10 trigger rectangle at the button's top-left corner, (50, 20)
// lies outside the rectangle and (5, 5) inside it.
void TestHomeWidgets::pressOutsideTheTriggerRectIsAPlainPress()
{
    Fixture<PushButtonMenu> push;
    Fixture<NPushButtonExtend> tool;
    push.button->setTriggerButton(0);
    tool.button->setTriggerButton(0);
    push.button->setTriggerRect(QRect(0, 0, 10, 10));
    tool.button->setTriggerRect(QRect(0, 0, 10, 10));
    QSignalSpy pushRequests(push.button, &PushButtonMenu::signalRequestMenu);
    QSignalSpy pushClicks(push.button, &QPushButton::clicked);
    QSignalSpy toolRequests(tool.button, &NPushButtonExtend::signalRequestMenu);

    Probe::press(push.button, QPoint(50, 20));
    QVERIFY(push.button->isDown());
    Probe::release(push.button, QPoint(50, 20));
    // A plain press and release give exactly one clicked.
    QCOMPARE(pushClicks.count(), 1);
    // The tool button opens its menu wherever the press lands.
    Probe::press(tool.button, QPoint(50, 20));
    QTRY_COMPARE(toolRequests.count(), 1);
    QCOMPARE(pushRequests.count(), 0);

    // Inside the rectangle the push button opens its list.
    Probe::press(push.button, QPoint(5, 5));
    QTRY_COMPARE(pushRequests.count(), 1);
    // Opening the list from inside the rectangle adds no click to the earlier one.
    QCOMPARE(pushClicks.count(), 1);
}

// OnShowMenu is called directly on buttons with no entries. The request still goes out
// synchronously and is counted without waiting, but neither a pop-up nor a QMenu child appears.
void TestHomeWidgets::emptyListShowsNothing()
{
    Fixture<PushButtonMenu> push;
    Fixture<NPushButtonExtend> tool;
    QSignalSpy pushRequests(push.button, &PushButtonMenu::signalRequestMenu);
    QSignalSpy toolRequests(tool.button, &NPushButtonExtend::signalRequestMenu);
    push.button->OnShowMenu();
    tool.button->OnShowMenu();
    QCOMPARE(pushRequests.count(), 1);
    QCOMPARE(toolRequests.count(), 1);
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(push.button->findChildren<QMenu *>().isEmpty());
    QVERIFY(tool.button->findChildren<QMenu *>().isEmpty());
}

void TestHomeWidgets::popupListKeepsItsEntries()
{
    Fixture<PushButtonMenu> push;
    // Flags per entry are A (false, false), B (false, true) and C (true, true); a click on B is
    // expected to report true.
    push.button->addItem(QStringLiteral("A"), false, false);
    push.button->addItem(QStringLiteral("B"), false, true);
    push.button->addItem(QStringLiteral("C"), true, true);
    // Entries never show on the button itself.
    for (QPushButton *entry : push.button->findChildren<QPushButton *>())
        QVERIFY(!entry->isVisible());
    QSignalSpy clicks(push.button, &PushButtonMenu::signalMenuClicked);

    QList<QStringList> shown;
    bool closed = false;
    // Each call resets closed, arms the pop-up check, and opens the list with a right press, which
    // the starting mode accepts. It then waits until the check has closed the pop-up.
    const auto open = [&](bool clickSecond) {
        closed = false;
        whenPopupOpens([&, clickSecond](QWidget *popup) {
            QCOMPARE(popup->objectName(), QStringLiteral("push_button_extend_meu_obj_name"));
            // The pop-up sits flush under the button: the button is 30 high, so the pop-up's
            // top-left corner is the button's (0, 30) in global coordinates.
            QCOMPARE(popup->pos(), push.button->mapToGlobal(QPoint(0, 30)));
            shown << entryTexts(popup);
            if (clickSecond) {
                for (QPushButton *entry : popup->findChildren<QPushButton *>()) {
                    if (entry->text() == QLatin1String("B"))
                        entry->click();
                }
            }
            popup->close();
            closed = true;
        });
        Probe::press(push.button, QPoint(20, 15), Qt::RightButton);
        QTRY_VERIFY(closed);
        Probe::release(push.button, QPoint(20, 15), Qt::RightButton);
    };
    open(true);
    // The first pop-up must be gone before the second opens, or the second check could see the old
    // menu.
    QTRY_VERIFY(push.button->findChildren<QMenu *>().isEmpty());
    open(false);

    // Both openings list A, B and C, so the entries survive the first pop-up. Only the first
    // opening clicked B, giving one signal with index 1, text B and true.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0), (QStringList {"A", "B", "C"}));
    QCOMPARE(shown.at(1), shown.at(0));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).toInt(), 1);
    QCOMPARE(clicks.at(0).at(1).toString(), QStringLiteral("B"));
    QCOMPARE(clicks.at(0).at(2).toBool(), true);
    // The entries outlive the pop-up, hidden again on the button.
    QTRY_VERIFY(push.button->findChildren<QMenu *>().isEmpty());
    // Direct children only: after the pop-up closes, the three entries are back on the button
    // itself, hidden.
    const QList<QPushButton *> entries = push.button->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(entries.size(), 3);
    for (QPushButton *entry : entries)
        QVERIFY(!entry->isVisible());
}

// Entries are added in the request handler, so the menu is filled when it is asked for. The
// separator takes index 1, so B is reported at index 2.
void TestHomeWidgets::extendedMenuReportsTheClickedAction()
{
    Fixture<NPushButtonExtend> tool;
    tool.button->enableAutoClear();
    connect(tool.button, &NPushButtonExtend::signalRequestMenu, this, [&] {
        tool.button->addItem(QStringLiteral("A"), false, false);
        tool.button->addSeparator();
        tool.button->addItem(QStringLiteral("B"), false, true);
    });
    QSignalSpy clicks(tool.button, &NPushButtonExtend::signalMenuClicked);
    bool closed = false;
    whenPopupOpens([&](QWidget *popup) {
        auto *menu = qobject_cast<QMenu *>(popup);
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QStringLiteral("n_push_button_extend_meu_obj_name"));
        QVERIFY(menu->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(menu->actions().size(), 3);
        QVERIFY(menu->actions().at(1)->isSeparator());
        // A click at the centre of the third action's geometry selects B, past the separator.
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(menu->actions().at(2)).center());
        closed = true;
    });
    Probe::press(tool.button, QPoint(20, 15), Qt::RightButton);
    QTRY_VERIFY(closed);
    QTRY_COMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).toInt(), 2);
    QCOMPARE(clicks.at(0).at(1).toString(), QStringLiteral("B"));
    QCOMPARE(clicks.at(0).at(2).toBool(), true);
    // The actions stay with the button after the menu is gone.
    QTRY_VERIFY(tool.button->findChildren<QMenu *>().isEmpty());
    QVERIFY(tool.button->itemAt(2));
    QVERIFY(tool.button->itemAt(2)->isChecked());
}

// Indexes count from 0 and restart after clearItems. On the extended button a separator takes an
// index but has no item, so itemAt(1) is null, as are out-of-range indexes. itemByText is
// case-sensitive, and setItemText ignores out-of-range and separator indexes.
void TestHomeWidgets::entryIndexes()
{
    PushButtonMenu push;
    QCOMPARE(push.addItem(QStringLiteral("a"), false, false), 0);
    QCOMPARE(push.addItem(QStringLiteral("b"), false, false), 1);
    QCOMPARE(push.addItem(QStringLiteral("c"), false, false), 2);
    push.clearItems();
    QCOMPARE(push.addItem(QStringLiteral("d"), false, false), 0);

    NPushButtonExtend tool;
    QCOMPARE(tool.addItem(QStringLiteral("a"), false, false), 0);
    tool.addSeparator();
    QCOMPARE(tool.addItem(QIcon(), QStringLiteral("b"), true, true), 2);
    QCOMPARE(tool.itemAt(0)->text(), QStringLiteral("a"));
    QVERIFY(!tool.itemAt(1));
    QVERIFY(tool.itemAt(2)->isChecked());
    QVERIFY(!tool.itemAt(-1));
    QVERIFY(!tool.itemAt(3));
    QCOMPARE(tool.itemByText(QStringLiteral("b")), tool.itemAt(2));
    QVERIFY(!tool.itemByText(QStringLiteral("B")));
    tool.setItemText(3, QStringLiteral("x"));
    tool.setItemText(-1, QStringLiteral("x"));
    tool.setItemText(1, QStringLiteral("x"));
    QVERIFY(!tool.itemByText(QStringLiteral("x")));
    tool.setItemText(0, QStringLiteral("z"));
    QCOMPARE(tool.itemAt(0)->text(), QStringLiteral("z"));
    tool.clearItems();
    QVERIFY(!tool.itemAt(0));
    QCOMPARE(tool.addItem(QStringLiteral("e"), false, false), 0);

    // A click of an entry in the list reports its index; a stranger is ignored.
    QSignalSpy toolClicks(&tool, &NPushButtonExtend::signalMenuClicked);
    // Triggering the action directly stands in for a click in the list: e was added unchecked, so
    // the report is index 0 and false.
    tool.itemAt(0)->trigger();
    QCOMPARE(toolClicks.count(), 1);
    QCOMPARE(toolClicks.at(0).at(0).toInt(), 0);
    QCOMPARE(toolClicks.at(0).at(2).toBool(), false);
    QAction stranger;
    // An action that is not among the button's items reaches the slot but emits nothing.
    connect(&stranger, &QAction::triggered, &tool, &NPushButtonExtend::OnMenuClicked);
    stranger.trigger();
    QCOMPARE(toolClicks.count(), 1);
}
