/*
 * Tests a numeric line edit: wheel turns and Up/Down keys step a stored field value by one and
 * report it through valueLineEdit, without changing the text or passing the keys on. Other keys
 * still edit the text. A left click emits SigClicked, and a double click selects the whole text.
 * KeyRecorder sits as the parent to catch any key the field lets through, and turnWheel sends a
 * synthetic wheel event. The stepping cases are data-driven, with -1 meaning no signal is
 * expected.
 */
#include <QSignalSpy>
#include <QtTest>

#include "dlineedit.h"

namespace {
// Records the keys that reach it, to see which ones the field lets through.
class KeyRecorder : public QWidget
{
public:
    // Key codes in arrival order; the stepping test requires this to stay empty.
    QList<int> keys;

protected:
    // Records keys instead of forwarding them, so any key that propagates up from the field shows
    // up here.
    void keyPressEvent(QKeyEvent *event) override { keys << event->key(); }
};

void turnWheel(QWidget *widget, int delta)
{
    // Positions the event at the widget's centre, in both local and global coordinates.
    const QPoint pos = widget->rect().center();
    // Only the vertical angle delta is set; pixel delta stays empty, and a delta of 0 is sent as
    // is.
    QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Delivered synchronously, so any signal fires before this returns.
    QApplication::sendEvent(widget, &event);
}
} // namespace

class TestDLineEdit : public QObject
{
    Q_OBJECT

private slots:
    // Each row: range, field number and value set, then one step; the
    // emitted value or none (-1).
    void stepping_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("emitted");
        // A field with range 0..0 and value 0 is expected to emit nothing for any step.
        QTest::newRow("untouched field, wheel up") << 0 << 0 << 0 << "wheel+" << -1;
        QTest::newRow("untouched field, wheel down") << 0 << 0 << 0 << "wheel-" << -1;
        QTest::newRow("untouched field, zero delta") << 0 << 0 << 0 << "wheel0" << -1;
        QTest::newRow("untouched field, Up") << 0 << 0 << 0 << "up" << -1;
        QTest::newRow("untouched field, Down") << 0 << 0 << 0 << "down" << -1;
        QTest::newRow("at the top, wheel up") << 20 << 20000 << 20000 << "wheel+" << -1;
        QTest::newRow("at the top, wheel down") << 20 << 20000 << 20000 << "wheel-" << 19999;
        // A zero-delta wheel event is expected to act as a downward step: 1000 becomes 999.
        QTest::newRow("zero delta steps down") << 20 << 20000 << 1000 << "wheel0" << 999;
        QTest::newRow("at the bottom, Down") << 20 << 20000 << 20 << "down" << -1;
        QTest::newRow("at the bottom, Up") << 20 << 20000 << 20 << "up" << 21;
        // Values outside the range still step away from it: 25000 goes to 25001, and 10 goes to 9.
        QTest::newRow("above the range keeps stepping up") << 20 << 20000 << 25000 << "wheel+" << 25001;
        QTest::newRow("below the range keeps stepping down") << 20 << 20000 << 10 << "down" << 9;
    }
    void stepping()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, value);
        QFETCH(QString, step);
        QFETCH(int, emitted);

        KeyRecorder parent;
        DLineEdit edit(&parent);
        // The text differs from the stored value, so the final check shows that stepping leaves
        // the text alone.
        edit.setText(QStringLiteral("1000"));
        edit.setRange(min, max);
        edit.setNumValue(7, value);
        // Created after setup, so only the single step under test is counted.
        QSignalSpy steps(&edit, &DLineEdit::valueLineEdit);

        if (step == QLatin1String("wheel+"))
            turnWheel(&edit, 120);
        else if (step == QLatin1String("wheel-"))
            turnWheel(&edit, -120);
        else if (step == QLatin1String("wheel0"))
            turnWheel(&edit, 0);
        else
            QTest::keyClick(&edit, step == QLatin1String("up") ? Qt::Key_Up : Qt::Key_Down);

        if (emitted < 0) {
            QCOMPARE(steps.count(), 0);
        } else {
            QCOMPARE(steps.count(), 1);
            // The first argument is the field number given to setNumValue.
            QCOMPARE(steps.at(0).at(0).toInt(), 7);
            QCOMPARE(steps.at(0).at(1).toInt(), emitted);
        }
        // Stepping never touches the text, and Up/Down end at the field.
        QCOMPARE(edit.text(), QStringLiteral("1000"));
        QVERIFY(parent.keys.isEmpty());
    }

    void consecutiveStepsCount()
    {
        DLineEdit edit(nullptr);
        edit.setRange(20, 20000);
        edit.setNumValue(1, 100);
        QSignalSpy steps(&edit, &DLineEdit::valueLineEdit);
        QTest::keyClick(&edit, Qt::Key_Up);
        QTest::keyClick(&edit, Qt::Key_Up);
        turnWheel(&edit, -120);
        QCOMPARE(steps.count(), 3);
        // Steps build on the stored value: 100 goes to 101, then 102, then the wheel brings it
        // back to 101.
        QCOMPARE(steps.at(1).at(1).toInt(), 102);
        QCOMPARE(steps.at(2).at(1).toInt(), 101);
    }

    void otherKeysEditTheText()
    {
        KeyRecorder parent;
        DLineEdit edit(&parent);
        // The parent does not swallow ordinary characters, including the dot.
        QTest::keyClicks(&edit, QStringLiteral("12.5"));
        QCOMPARE(edit.text(), QStringLiteral("12.5"));
    }

    void leftClickIsReportedBeforeTheCursorMoves()
    {
        QWidget window;
        DLineEdit edit(&window);
        edit.setText(QStringLiteral("1000.0"));
        // The cursor starts at 0, so a click at x=100 visibly moves it.
        edit.setCursorPosition(0);
        edit.resize(120, 24);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        int cursorAtClick = -1;
        // This lambda runs during emission and records where the cursor was at that moment.
        connect(&edit, &DLineEdit::SigClicked, this, [&] { cursorAtClick = edit.cursorPosition(); });
        QSignalSpy clicks(&edit, &DLineEdit::SigClicked);
        // Right clicks are expected not to emit SigClicked.
        QTest::mouseClick(&edit, Qt::RightButton, Qt::NoModifier, QPoint(100, 12));
        QCOMPARE(clicks.count(), 0);
        QTest::mouseClick(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(100, 12));
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(cursorAtClick, 0);
        // The cursor moved only after the signal, which proves the report came first.
        QVERIFY(edit.cursorPosition() > 0);
    }

    void doubleClickSelectsTheWholeText()
    {
        QWidget window;
        DLineEdit edit(&window);
        edit.setText(QStringLiteral("1000.0"));
        edit.resize(120, 24);
        window.show();
        // The window must be active for the edit to take focus.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QTest::mouseDClick(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, 12));
        // Polled, since the selection may be applied after the event is handled.
        QTRY_COMPARE(edit.selectedText(), QStringLiteral("1000.0"));
        QVERIFY(edit.hasFocus());
    }
};

QTEST_MAIN(TestDLineEdit)
#include "tst_dlineedit.moc"
