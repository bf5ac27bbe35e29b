/*
 * Qt Test cases check the password dialog against a user.ini PASSWORD value under a fresh
 * TempWorkDir in each test. They cover how a stored value sets the lock, how the set and confirm
 * buttons validate input, store credentials and emit sigKeyState, and how the fields, close
 * button, translations, dragging and sendSignal behave. init installs a MsgBox handler that
 * records each box text along with the PASSWORD value at that moment, then answers Ok; cleanup
 * removes the handler. store writes a row's starting value, and storedAs later decides whether the
 * value stayed, or holds a fresh hashed credential with the expected lock flag. Hash iterations
 * are lowered to the minimum once for the whole run.
 */
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include "alldata.h"
#include "credential.h"
#include "iniconfig.h"
#include "msgbox.h"
#include "password.h"
#include "switchbutton.h"
#include "testsupport.h"

namespace {
// A relative path, so every read and write goes to the translations folder of the current
// directory.
const QString kPath = QStringLiteral("./translations/user.ini");
// Marks data rows that start with no PASSWORD value; store never writes it.
const QString kAbsent = QStringLiteral("<absent>");

// value starts empty and is returned empty if readValue sets nothing.
QString storedValue()
{
    QString value;
    IniConfig::readValue(kPath, QStringLiteral("PASSWORD"), value);
    return value;
}

void store(const QString &value)
{
    // For kAbsent nothing is written, unlike "", which stores an empty value.
    if (value != kAbsent)
        IniConfig::writeValue(kPath, QStringLiteral("PASSWORD"), value);
}

// Looks a child up by object name and aborts the run with qFatal if it is absent, so a renamed
// widget fails at once instead of dereferencing null.
template <typename T>
T *child(QWidget *parent, const char *name)
{
    T *widget = parent->findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("missing child %s", name);
    return widget;
}

// The "PASSWORD" value after an action: "same", "" (cleared), or the lock
// flag of a freshly hashed credential of the given password ("0:abc").
bool storedAs(const QString &before, const QString &expected)
{
    const QString after = storedValue();
    // "same" compares with the starting value; kAbsent counts as empty because nothing was ever
    // written.
    if (expected == QLatin1String("same"))
        return after == (before == kAbsent ? QString() : before);
    // For "0:abc" the flag is "0" and the password is everything after the first colon, "abc". The
    // value must end in "-0", hold a hashed credential matching "abc", and differ from the value
    // before.
    const QString flag = expected.section(QLatin1Char(':'), 0, 0);
    const QString password = expected.section(QLatin1Char(':'), 1);
    const QString credential = Credential::dialogCredential(after);
    return after.endsWith(QLatin1Char('-') + flag) && Credential::isHashed(credential)
        && Credential::matches(credential, password) && after != before;
}
} // namespace

class TestPassword : public QObject
{
    Q_OBJECT

    QStringList boxes;
    // The PASSWORD value read when each box appeared, index for index with boxes, so a test can
    // tell whether storing happened before or after the box.
    QStringList storedWhenBoxShown;

private slots:
    // Set once for the run, so the many hashes made by the data rows stay cheap.
    void initTestCase() { Credential::setWriteIterations(Credential::kMinIterations); }
    void init()
    {
        boxes.clear();
        storedWhenBoxShown.clear();
        // Answering Ok means no box ever waits for a user.
        MsgBox::setHandler([this](const MsgBox::Request &request) {
            boxes << request.text;
            storedWhenBoxShown << storedValue();
            return QMessageBox::Ok;
        });
    }
    void cleanup() { MsgBox::setHandler({}); }

    // Only text before the dash counts as a stored password: "-0" and a value with no dash both
    // count as none.
    void storedPasswordSetsTheSwitch_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("hasPassword");
        QTest::newRow("absent") << kAbsent << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("empty credential") << "-0" << false;
        QTest::newRow("no dash") << "abc123" << false;
        QTest::newRow("plain, lock on") << "abc123-0" << true;
        QTest::newRow("plain, lock off") << "abc123-1" << true;
    }
    void storedPasswordSetsTheSwitch()
    {
        QFETCH(QString, stored);
        QFETCH(bool, hasPassword);
        TempWorkDir dir;
        store(stored);
        Password dialog;
        // With a password stored, the dialog opens locked. In every row the switch stays disabled
        // and the size and modality are fixed.
        QCOMPARE(dialog.hasStoredPassword(), hasPassword);
        QCOMPARE(dialog.isLocked(), hasPassword);
        auto *sw = child<SwitchButton>(&dialog, "widget_sw");
        QVERIFY(!sw->isEnabled());
        QCOMPARE(dialog.size(), QSize(451, 466));
        QCOMPARE(dialog.windowModality(), Qt::WindowModal);
    }

    // signal is -1 when sigKeyState must not fire, otherwise the expected bool as 0 or 1.
    // storedAfter uses the forms storedAs understands.
    void settingAndLocking_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("locked");     // switch state before
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("lockedAfter");
        QTest::addColumn<QString>("storedAfter");
        QTest::addColumn<int>("signal");      // -1 none, 0 false, 1 true
        QTest::addColumn<bool>("visibleAfter");

        // A stored value holding a hashed credential of "Xy12", so locking is checked against a
        // hashed value as well as plain ones.
        const QString hashed = Credential::settingValue(Credential::create(QStringLiteral("Xy12")), false);
        // With nothing stored, one empty field gives the text ending in two exclamation marks and
        // differing texts give the single one. An already-on switch refuses even matching texts.
        QTest::newRow("none stored, one field empty") << kAbsent << false << "abc" << ""
            << "Please set the initial password and confirm the password!!" << false << "same" << -1 << true;
        QTest::newRow("none stored, texts differ") << kAbsent << false << "abc" << "abd"
            << "Please set the initial password and confirm the password!" << false << "same" << -1 << true;
        QTest::newRow("none stored, switch on") << kAbsent << true << "abc123" << "abc123"
            << "Please set the initial password and confirm the password!" << true << "same" << -1 << true;
        QTest::newRow("first setting") << kAbsent << false << "abc123" << "abc123"
            << "Program lock!" << true << "0:abc123" << 1 << true;
        QTest::newRow("after a reset") << "" << false << "Ab9" << "Ab9"
            << "Program lock!" << true << "0:Ab9" << 1 << true;
        QTest::newRow("empty credential counts as none") << "-0" << false << "Ab9" << "Ab9"
            << "Program lock!" << true << "0:Ab9" << 1 << true;
        QTest::newRow("stored, one field empty") << "abc123-1" << false << "" << "abc123"
            << "Please enter the correct password!" << false << "same" << -1 << true;
        QTest::newRow("stored, equal but wrong") << "abc123-1" << false << "abc124" << "abc124"
            << "Please enter the correct password!" << false << "same" << -1 << true;
        QTest::newRow("stored, right but differ") << "abc123-1" << false << "abc123" << "abc124"
            << "Please enter the correct password!" << false << "same" << -1 << true;
        QTest::newRow("lock on") << "abc123-1" << false << "abc123" << "abc123"
            << "Program lock!" << true << "0:abc123" << 1 << true;
        QTest::newRow("lock on, hashed") << hashed << false << "Xy12" << "Xy12"
            << "Program lock!" << true << "0:Xy12" << 1 << true;
        // Unlocking with the right password shows no box, stores a fresh hash with flag 1, emits
        // false and hides the dialog. Every other row leaves the dialog visible.
        QTest::newRow("lock off closes silently") << "abc123-0" << true << "abc123" << "abc123"
            << "" << false << "1:abc123" << 0 << false;
        QTest::newRow("lock off, wrong") << "abc123-0" << true << "abc12" << "abc12"
            << "Please enter the correct password!" << true << "same" << -1 << true;
        // Characters are checked on the texts themselves, so text set past the validator is still
        // refused.
        QTest::newRow("other characters refused") << kAbsent << false << "ab-c!" << "ab-c!"
            << "The password may contain only letters and digits!" << false << "same" << -1 << true;
    }
    void settingAndLocking()
    {
        QFETCH(QString, stored);
        QFETCH(bool, locked);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, message);
        QFETCH(bool, lockedAfter);
        QFETCH(QString, storedAfter);
        QFETCH(int, signal);
        QFETCH(bool, visibleAfter);
        TempWorkDir dir;
        store(stored);
        Password dialog;
        // Sets the starting lock state directly, whatever was stored.
        dialog.setSwitchChecked(locked);
        dialog.show();
        QSignalSpy keyState(&dialog, &Password::sigKeyState);
        // setText bypasses the validator, as a paste of old text would not.
        child<QLineEdit>(&dialog, "lineEdit_set")->setText(first);
        child<QLineEdit>(&dialog, "lineEdit_set_3")->setText(second);
        QTest::mouseClick(child<QToolButton>(&dialog, "toolButton_set"), Qt::LeftButton);

        // Each click shows one message or none.
        QCOMPARE(boxes, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(dialog.isLocked(), lockedAfter);
        QVERIFY2(storedAs(stored, storedAfter), qPrintable(storedValue()));
        QCOMPARE(keyState.count(), signal < 0 ? 0 : 1);
        if (signal >= 0)
            QCOMPARE(keyState.at(0).at(0).toBool(), bool(signal));
        QCOMPARE(dialog.isVisible(), visibleAfter);
        // Both set fields are emptied whatever the outcome.
        QVERIFY(child<QLineEdit>(&dialog, "lineEdit_set")->text().isEmpty());
        QVERIFY(child<QLineEdit>(&dialog, "lineEdit_set_3")->text().isEmpty());
    }

    // Checks run in this order: lock state, each empty field, then the confirmation mismatch
    // before the old password. For example, "wrong" with "new1"/"new2" reports the mismatch, not
    // the wrong old password.
    void changingThePassword_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QString>("confirmText");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("storedAfter");

        QTest::newRow("locked") << "abc123-0" << true << "abc123" << "new1" << "new1"
            << "Please unlock first before attempting to change your password!" << "same";
        QTest::newRow("old empty") << "abc123-1" << false << "" << "new1" << "new1"
            << "Please enter your old password!" << "same";
        QTest::newRow("new empty") << "abc123-1" << false << "abc123" << "" << "new1"
            << "Please enter a new password!" << "same";
        QTest::newRow("confirmation empty") << "abc123-1" << false << "abc123" << "new1" << ""
            << "Please enter the new password again!" << "same";
        QTest::newRow("differ before wrong old") << "abc123-1" << false << "wrong" << "new1" << "new2"
            << "The new password entered twice does not match!" << "same";
        QTest::newRow("wrong old") << "abc123-1" << false << "wrong" << "new1" << "new1"
            << "Old password error!" << "same";
        // With nothing stored, any old password is reported as wrong.
        QTest::newRow("nothing stored") << kAbsent << false << "abc123" << "new1" << "new1"
            << "Old password error!" << "same";
        QTest::newRow("other characters refused") << "abc123-1" << false << "abc123" << "n w" << "n w"
            << "The password may contain only letters and digits!" << "same";
        // Success stores the new password hashed with flag 1 while the switch stays off.
        QTest::newRow("success") << "abc123-1" << false << "abc123" << "new1" << "new1"
            << "Password set successfully!" << "1:new1";
    }
    void changingThePassword()
    {
        QFETCH(QString, stored);
        QFETCH(bool, locked);
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(QString, confirmText);
        QFETCH(QString, message);
        QFETCH(QString, storedAfter);
        TempWorkDir dir;
        store(stored);
        Password dialog;
        dialog.setSwitchChecked(locked);
        dialog.show();
        QSignalSpy keyState(&dialog, &Password::sigKeyState);
        auto *oldField = child<QLineEdit>(&dialog, "lineEdit_old");
        auto *newField = child<QLineEdit>(&dialog, "lineEdit_new");
        auto *confirmField = child<QLineEdit>(&dialog, "lineEdit_confirm");
        oldField->setText(oldText);
        newField->setText(newText);
        confirmField->setText(confirmText);
        QTest::mouseClick(child<QToolButton>(&dialog, "toolButton_confirm"), Qt::LeftButton);

        // Every attempt shows exactly one box. Changing the password never emits sigKeyState or
        // alters the lock state.
        QCOMPARE(boxes, QStringList{message});
        QVERIFY2(storedAs(stored, storedAfter), qPrintable(storedValue()));
        QCOMPARE(keyState.count(), 0);
        QCOMPARE(dialog.isLocked(), locked);
        const bool success = storedAfter != QLatin1String("same");
        if (success) {
            // The box is shown before the new password is stored.
            QCOMPARE(storedWhenBoxShown.first(), stored);
            QVERIFY(oldField->text().isEmpty() && newField->text().isEmpty() && confirmField->text().isEmpty());
        } else {
            // On failure the typed texts stay for correction; on success all three fields are
            // cleared.
            QCOMPARE(oldField->text(), oldText);
            QCOMPARE(newField->text(), newText);
            QCOMPARE(confirmField->text(), confirmText);
        }
    }

    // One dialog runs through set, unlock, change and relock. The first set stores "first1" and
    // locks; the second unlocks without a box. The change stores "next2", so "first1" is then
    // refused and "next2" locks again, which makes four boxes in all.
    void setChangeAndUnlockInOneRun()
    {
        TempWorkDir dir;
        Password dialog;
        dialog.setSwitchChecked(false);
        auto set = [&](const QString &a, const QString &b) {
            child<QLineEdit>(&dialog, "lineEdit_set")->setText(a);
            child<QLineEdit>(&dialog, "lineEdit_set_3")->setText(b);
            QTest::mouseClick(child<QToolButton>(&dialog, "toolButton_set"), Qt::LeftButton);
        };
        set(QStringLiteral("first1"), QStringLiteral("first1"));
        QVERIFY(dialog.isLocked());
        set(QStringLiteral("first1"), QStringLiteral("first1"));
        QVERIFY(!dialog.isLocked());
        child<QLineEdit>(&dialog, "lineEdit_old")->setText(QStringLiteral("first1"));
        child<QLineEdit>(&dialog, "lineEdit_new")->setText(QStringLiteral("next2"));
        child<QLineEdit>(&dialog, "lineEdit_confirm")->setText(QStringLiteral("next2"));
        QTest::mouseClick(child<QToolButton>(&dialog, "toolButton_confirm"), Qt::LeftButton);
        set(QStringLiteral("first1"), QStringLiteral("first1"));
        QVERIFY(!dialog.isLocked());
        set(QStringLiteral("next2"), QStringLiteral("next2"));
        QVERIFY(dialog.isLocked());
        QCOMPARE(boxes, (QStringList{"Program lock!", "Password set successfully!",
                                     "Please enter the correct password!", "Program lock!"}));
        // before is empty, so only the flag "0", the hash of "next2" and a changed value are
        // checked.
        QVERIFY(storedAs(QString(), QStringLiteral("0:next2")));
    }

    // keyClicks pass through the validator, unlike setText. "a-b!c 1234" loses the dash, bang and
    // space and is cut to six characters, giving "abc123".
    void fieldsAcceptOnlyWhatTheLoginAccepts()
    {
        TempWorkDir dir;
        Password dialog;
        for (const char *name : {"lineEdit_set", "lineEdit_set_3", "lineEdit_old", "lineEdit_new", "lineEdit_confirm"}) {
            auto *field = child<QLineEdit>(&dialog, name);
            QCOMPARE(field->maxLength(), 6);
            QCOMPARE(field->echoMode(), QLineEdit::Password);
            QTest::keyClicks(field, QStringLiteral("a-b!c 1234"));
            QCOMPARE(field->text(), QStringLiteral("abc123"));
        }
    }

    void switchCannotBeClickedAndSetKeyStateIsSilent()
    {
        TempWorkDir dir;
        Password dialog;
        dialog.show();
        QSignalSpy keyState(&dialog, &Password::sigKeyState);
        // The switch ignores clicks. Only setKeyState changes the lock, and it does so without
        // emitting sigKeyState.
        QTest::mouseClick(child<SwitchButton>(&dialog, "widget_sw"), Qt::LeftButton);
        QVERIFY(!dialog.isLocked());
        dialog.setKeyState(true);
        QVERIFY(dialog.isLocked());
        QCOMPARE(keyState.count(), 0);
    }

    void closeButtonEmptiesAllFiveFields()
    {
        TempWorkDir dir;
        Password dialog;
        dialog.show();
        const char *names[] = {"lineEdit_set", "lineEdit_set_3", "lineEdit_old", "lineEdit_new", "lineEdit_confirm"};
        for (const char *name : names)
            child<QLineEdit>(&dialog, name)->setText(QStringLiteral("abc"));
        // Closing hides the dialog and empties all five fields.
        QTest::mouseClick(child<QToolButton>(&dialog, "toolButton_close"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        for (const char *name : names)
            QVERIFY(child<QLineEdit>(&dialog, name)->text().isEmpty());
    }

    // label_on keeps "ON" in both languages.
    void translatedTextsAndMessages_data()
    {
        QTest::addColumn<QString>("qm");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("Chinese") << ":/translations/ch.qm" << "改变密码" << "设置" << "请设置初始密码并确认密码！";
        QTest::newRow("English") << ":/translations/en.qm" << "Password Change" << "Set"
                                 << "Please set the initial password and confirm the password!";
    }
    void translatedTextsAndMessages()
    {
        QFETCH(QString, qm);
        QFETCH(QString, change);
        QFETCH(QString, button);
        QFETCH(QString, message);
        TempWorkDir dir;
        QTranslator translator;
        QVERIFY(translator.load(qm));
        // The translator is removed before the texts are read, so the texts that translateUI set
        // must persist without it. With both set fields empty, the expected message is the
        // single-exclamation text, unlike the one-empty row in settingAndLocking.
        QCoreApplication::installTranslator(&translator);
        Password dialog;
        dialog.translateUI();
        QTest::mouseClick(child<QToolButton>(&dialog, "toolButton_set"), Qt::LeftButton);
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(child<QLabel>(&dialog, "label_change")->text(), change);
        QCOMPARE(child<QToolButton>(&dialog, "toolButton_confirm")->text(), button);
        QCOMPARE(child<QLabel>(&dialog, "label_on")->text(), QStringLiteral("ON"));
        QCOMPARE(boxes, QStringList{message});
    }

    // Only a left-button drag moves the window, by the cursor's travel. A press at (200, 10) and a
    // move to (230, 30) shift it by (30, 20). A right-button drag and any move after release leave
    // it in place.
    void leftDragMovesTheWindowUntilRelease()
    {
        TempWorkDir dir;
        Password dialog;
        dialog.show();
        dialog.move(100, 100);
        const QPoint start = dialog.pos();
        auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent event(type, pos, dialog.mapToGlobal(pos), button, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(&dialog, &event);
        };
        send(QEvent::MouseButtonPress, QPoint(200, 10), Qt::RightButton, Qt::RightButton);
        send(QEvent::MouseMove, QPoint(230, 30), Qt::NoButton, Qt::RightButton);
        QCOMPARE(dialog.pos(), start);
        send(QEvent::MouseButtonRelease, QPoint(230, 30), Qt::RightButton, Qt::NoButton);

        send(QEvent::MouseButtonPress, QPoint(200, 10), Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, QPoint(230, 30), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(dialog.pos(), start + QPoint(30, 20));
        send(QEvent::MouseButtonRelease, QPoint(230, 30), Qt::LeftButton, Qt::NoButton);
        send(QEvent::MouseMove, QPoint(260, 60), Qt::NoButton, Qt::NoButton);
        QCOMPARE(dialog.pos(), start + QPoint(30, 20));
    }

    // sendSignal tags its message "UI_DEVICE" and reads currentDevice at call time. The value 7 is
    // set only around the call and then restored for later tests.
    void sendSignalCarriesTheCodeAndTheCurrentDevice()
    {
        TempWorkDir dir;
        Password dialog;
        QSignalSpy spy(&dialog, &Password::sigDataChange);
        const int previous = AllData::currentDevice;
        AllData::currentDevice = 7;
        dialog.sendSignal(42);
        AllData::currentDevice = previous;
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("UI_DEVICE"));
        const MessageCtl msg = spy.at(0).at(1).value<MessageCtl>();
        QCOMPARE(int(msg.CTL), 42);
        QCOMPARE(msg.devIndex, 7);
    }
};

QTEST_MAIN(TestPassword)
#include "tst_password.moc"
