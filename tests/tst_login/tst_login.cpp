/*
 * Drives the login window and its reset-password dialog through real key and mouse events, each
 * case opening a TempWorkDir first. The helpers store and storedValue write and read the settings
 * file directly. BoxRecorder answers every message box with OK and keeps its text and title, and
 * child finds widgets by object name. Cases cover password checks and the rewrite of a plain
 * stored password as a hash, input limits, window title and logo taken from settings, translated
 * texts, the Ctrl+J reset code path, and what reaches the log.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include "alldata.h"
#include "credential.h"
#include "iniconfig.h"
#include "login.h"
#include "msgbox.h"
#include "password.h"
#include "resetpassword.h"
#include "testsupport.h"

namespace {
// The path is relative, so the file it names depends on the current directory at each call.
const QString kPath = QStringLiteral("./translations/user.ini");

// value starts empty, so a key that is never filled in comes back as a null string; the failure
// rows of loginFlows compare it against QString() for an absent key.
QString storedValue(const QString &key = QStringLiteral("PASSWORD"))
{
    QString value;
    IniConfig::readValue(kPath, key, value);
    return value;
}

void store(const QString &value, const QString &key = QStringLiteral("PASSWORD"))
{
    IniConfig::writeValue(kPath, key, value);
}

// Answers every message box with OK and remembers what it said.
struct BoxRecorder
{
    QStringList texts;
    QStringList titles;
    BoxRecorder()
    {
        // The handler captures this, so the recorder must outlive every box raised while it is
        // installed; the destructor installs an empty handler again before the recorder goes away.
        MsgBox::setHandler([this](const MsgBox::Request &request) {
            texts << request.text;
            titles << request.title;
            return QMessageBox::Ok;
        });
    }
    ~BoxRecorder() { MsgBox::setHandler({}); }
};

template <typename T>
T *child(QWidget *parent, const char *name)
{
    // qFatal ends the whole test run rather than failing one case, so a renamed widget stops every
    // later case too.
    T *widget = parent->findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("missing child %s", name);
    return widget;
}
} // namespace

class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    // Lowers the iteration count used when credentials are written to its minimum, which keeps
    // hashing fast in every case of this class.
    void initTestCase() { Credential::setWriteIterations(Credential::kMinIterations); }

    void loginFlows_data()
    {
        QTest::addColumn<QString>("stored");  // "PASSWORD" before; "<absent>" for no key
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key"); // 0: click the button
        QTest::addColumn<QString>("message"); // empty: none
        QTest::addColumn<bool>("success");

        // Built once per data call, so both hashed rows share one and the same stored value.
        const QString hashed = Credential::settingValue(Credential::create(QStringLiteral("Pass12")), true);
        // Stored values end in "-0" and the part before it is the credential, so "abc123-0" holds
        // the plain password abc123 and "-0" holds an empty credential.
        QTest::newRow("empty field") << "abc123-0" << "" << 0 << "Please enter password!" << false;
        QTest::newRow("empty field by Return") << "abc123-0" << "" << int(Qt::Key_Return) << "Please enter password!" << false;
        QTest::newRow("wrong") << "abc123-0" << "abc124" << 0 << "Password error!" << false;
        QTest::newRow("wrong case") << "abc123-0" << "ABC123" << 0 << "Password error!" << false;
        QTest::newRow("legacy plain, right") << "abc123-0" << "abc123" << 0 << "" << true;
        QTest::newRow("legacy plain, right by Return") << "abc123-0" << "abc123" << int(Qt::Key_Return) << "" << true;
        QTest::newRow("wrong by keypad Enter") << "abc123-0" << "abc12" << int(Qt::Key_Enter) << "Password error!" << false;
        QTest::newRow("right by keypad Enter") << "abc123-0" << "abc123" << int(Qt::Key_Enter) << "" << true;
        // ab1 uses only hex letters, which is why the final check in loginFlows splits the stored
        // value on separators instead of searching the whole string.
        QTest::newRow("shorter password as typed") << "ab1-0" << "ab1" << 0 << "" << true;
        QTest::newRow("hashed, right") << hashed << "Pass12" << 0 << "" << true;
        QTest::newRow("hashed, wrong") << hashed << "Pass13" << 0 << "Password error!" << false;
        QTest::newRow("empty credential") << "-0" << "abc123" << 0 << "Password error!" << false;
        QTest::newRow("no key") << "<absent>" << "abc123" << 0 << "Password error!" << false;
        // Has the colon-separated layout of a hashed value but fields that are not hex, and it
        // must fail without the setting being changed.
        QTest::newRow("malformed hash") << "1000:zz:zz-0" << "abc123" << 0 << "Password error!" << false;
    }
    void loginFlows()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, message);
        QFETCH(bool, success);
        TempWorkDir dir;
        // The <absent> marker leaves the PASSWORD key unwritten.
        if (stored != QLatin1String("<absent>"))
            store(stored);
        BoxRecorder boxes;
        login window;
        window.show();
        QSignalSpy keyState(&window, &login::sigKeyState);
        QSignalSpy showMain(&window, &login::sigShowMainWindow);
        auto *field = child<QLineEdit>(&window, "lineEdit_password");
        QTest::keyClicks(field, typed);
        // Confirms the validator took every character, so each row stays within the field's
        // limits.
        QCOMPARE(field->text(), typed);
        if (key)
            QTest::keyClick(field, Qt::Key(key));
        else
            QTest::mouseClick(child<QPushButton>(&window, "pushButton_Login"), Qt::LeftButton);

        // A failing row raises exactly one box with the window's own title; a success raises none.
        QCOMPARE(boxes.texts, message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(boxes.titles.first(), window.windowTitle());
        // The field is cleared after every attempt, right or wrong.
        QVERIFY(field->text().isEmpty());
        QCOMPARE(keyState.count(), success ? 1 : 0);
        QCOMPARE(showMain.count(), success ? 1 : 0);
        // A successful login hides the window and emits sigShowMainWindow and sigKeyState once
        // each, the latter with true.
        QCOMPARE(window.isVisible(), !success);
        // Success rewrites the setting as a hashed credential that matches the typed text and
        // keeps the -0 suffix, and it differs from what was stored even when that was already
        // hashed. Failure leaves the setting exactly as it was, or absent.
        const QString after = storedValue();
        if (success) {
            QCOMPARE(keyState.at(0).at(0).toBool(), true);
            QVERIFY(after.endsWith(QLatin1String("-0")));
            const QString credential = Credential::loginCredential(after);
            QVERIFY2(Credential::isHashed(credential), qPrintable(after));
            QVERIFY(Credential::matches(credential, typed));
            QVERIFY(after != stored);
            // No field of the stored value is the password. (A hex salt or key
            // may hold a short hex password such as "ab1" by chance.)
            QVERIFY(!after.split(QRegularExpression(QStringLiteral("[:-]"))).contains(typed));
        } else {
            QCOMPARE(after, stored == QLatin1String("<absent>") ? QString() : stored);
        }
    }

    void legacyPlainPasswordIsMigratedOnceAndStillWorks()
    {
        TempWorkDir dir;
        store(QStringLiteral("abc123-0"));
        BoxRecorder boxes;
        // The first round turns the plain abc123 into a hash; the second proves the hash still
        // accepts abc123 and stays hashed.
        for (int round = 0; round < 2; ++round) {
            login window;
            window.show();
            QTest::keyClicks(child<QLineEdit>(&window, "lineEdit_password"), QStringLiteral("abc123"));
            QTest::mouseClick(child<QPushButton>(&window, "pushButton_Login"), Qt::LeftButton);
            QVERIFY(!window.isVisible());
            QVERIFY(Credential::isHashed(Credential::loginCredential(storedValue())));
        }
        QVERIFY(boxes.texts.isEmpty());
    }

    void loginFieldAcceptsOnlySixLettersOrDigits()
    {
        TempWorkDir dir;
        login window;
        auto *field = child<QLineEdit>(&window, "lineEdit_password");
        QVERIFY(field->validator());
        // The validator drops everything but letters and digits, so "a-b c!1" gives "abc1"; of the
        // next five digits only 2 and 3 fit under the six-character limit, giving "abc123".
        QTest::keyClicks(field, QStringLiteral("a-b c!1"));
        QCOMPARE(field->text(), QStringLiteral("abc1"));
        QTest::keyClicks(field, QStringLiteral("23456"));
        QCOMPARE(field->text(), QStringLiteral("abc123"));
        QCOMPARE(field->echoMode(), QLineEdit::Password);
    }

    void titleComesFromTheSettings_data()
    {
        QTest::addColumn<QString>("titleName");
        QTest::addColumn<QString>("expected");
        // An absent or empty titleName falls back to the built-in title, which is then written
        // back to the file, as the second comparison checks.
        QTest::newRow("absent") << QString() << "Dodazuvozez Ozazezavera Dudezu";
        QTest::newRow("empty") << QStringLiteral("") << "Dodazuvozez Ozazezavera Dudezu";
        QTest::newRow("main window's default") << "Velorane  V1.0.1" << "Velorane  V1.0.1";
        QTest::newRow("edited by hand") << "Hall B" << "Hall B";
    }
    void titleComesFromTheSettings()
    {
        QFETCH(QString, titleName);
        QFETCH(QString, expected);
        TempWorkDir dir;
        if (!titleName.isNull())
            store(titleName, QStringLiteral("titleName"));
        login window;
        QCOMPARE(window.windowTitle(), expected);
        QCOMPARE(storedValue(QStringLiteral("titleName")), expected);
    }

    void brandingImageReplacesTheBuiltInLogo_data()
    {
        QTest::addColumn<QByteArray>("file"); // null: no file
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QString>("diagnostic");
        // ignoreMessage also fails the case if this debug message is never emitted, so each
        // failing file must produce its own diagnostic.
        QTest::newRow("no file") << QByteArray() << false << "Image file does not exist: \"./translations/menuLogo.png\"";
        QTest::newRow("not an image") << QByteArray("not a png") << false << "Failed to load image: \"./translations/menuLogo.png\"";
        QTest::newRow("an image") << QByteArray("png") << true << QString();
    }
    void brandingImageReplacesTheBuiltInLogo()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, replaced);
        QFETCH(QString, diagnostic);
        TempWorkDir dir;
        QDir().mkpath(QStringLiteral("translations"));
        // "png" asks for a real 8x8 image; any other non-null bytes are written raw as a file that
        // does not load as an image.
        if (file == "png") {
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::blue);
            QVERIFY(image.save(QStringLiteral("translations/menuLogo.png")));
        } else if (!file.isNull()) {
            QFile raw(QStringLiteral("translations/menuLogo.png"));
            QVERIFY(raw.open(QIODevice::WriteOnly));
            raw.write(file);
        }
        if (!diagnostic.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, qPrintable(diagnostic));
        login window;
        // The built-in logo is set with border-image, while a replacement uses a background-image
        // scoped to the label's object name.
        const QString style = child<QLabel>(&window, "label_backdrop")->styleSheet();
        if (replaced)
            QCOMPARE(style, QStringLiteral("#label_backdrop { background-image: url(./translations/menuLogo.png); }"));
        else
            QCOMPARE(style, QStringLiteral("border-image: url(:/image/image/logo.png);"));
    }

    void textsFollowTheLanguageAtConstruction_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("Chinese") << 1 << QStringList{"登录界面", "登录", "忘记密码"};
        QTest::newRow("English") << 0 << QStringList{"Login In", "Login", "Forgot"};
    }
    void textsFollowTheLanguageAtConstruction()
    {
        QFETCH(int, language);
        QFETCH(QStringList, texts);
        TempWorkDir dir;
        // AllData::language is global, so it is restored before any QCOMPARE can fail and return
        // early.
        const int previous = AllData::language;
        AllData::language = language;
        login window;
        AllData::language = 1 - language; // a later switch does not change them
        // A LanguageChange sent while the other language is set checks that the texts stay as they
        // were built.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&window, &change);
        AllData::language = previous;
        QCOMPARE(child<QLabel>(&window, "label_title")->text(), texts[0]);
        QCOMPARE(child<QPushButton>(&window, "pushButton_Login")->text(), texts[1]);
        QCOMPARE(child<QPushButton>(&window, "pushButton_Reget")->text(), texts[2]);
    }

    void messagesAreTranslatedInContextQLabel_data()
    {
        QTest::addColumn<QString>("qm");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Chinese") << ":/translations/ch.qm" << "密码错误!";
        QTest::newRow("English") << ":/translations/en.qm" << "Password error!";
    }
    void messagesAreTranslatedInContextQLabel()
    {
        QFETCH(QString, qm);
        QFETCH(QString, expected);
        TempWorkDir dir;
        store(QStringLiteral("abc123-0"));
        QTranslator translator;
        QVERIFY(translator.load(qm));
        // The translator is installed before the window exists and removed before comparing, so a
        // failure leaves no translator behind for later cases.
        QCoreApplication::installTranslator(&translator);
        BoxRecorder boxes;
        login window;
        // zzz does not match abc123, so exactly one error box is raised in the loaded language.
        QTest::keyClicks(child<QLineEdit>(&window, "lineEdit_password"), QStringLiteral("zzz"));
        QTest::mouseClick(child<QPushButton>(&window, "pushButton_Login"), Qt::LeftButton);
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(boxes.texts, QStringList{expected});
    }

    void onlyCtrlJOpensTheResetField_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("enabled");
        // Only J with Ctrl and no other modifier enables the field; extra Shift, Alt instead of
        // Ctrl, or another key leaves it disabled.
        QTest::newRow("Ctrl+J") << int(Qt::Key_J) << int(Qt::ControlModifier) << true;
        QTest::newRow("Ctrl+Shift+J") << int(Qt::Key_J) << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
        QTest::newRow("J") << int(Qt::Key_J) << int(Qt::NoModifier) << false;
        QTest::newRow("Alt+J") << int(Qt::Key_J) << int(Qt::AltModifier) << false;
        QTest::newRow("Ctrl+K") << int(Qt::Key_K) << int(Qt::ControlModifier) << false;
    }
    void onlyCtrlJOpensTheResetField()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, enabled);
        TempWorkDir dir;
        login window;
        window.show();
        QTest::mouseClick(child<QPushButton>(&window, "pushButton_Reget"), Qt::LeftButton);
        // The reset dialog opens on the Reget click at a fixed 370x80 size, with its code field
        // disabled.
        ResetPassword *reset = window.resetPasswordDialog();
        QVERIFY(reset->isVisible());
        QCOMPARE(reset->size(), QSize(370, 80));
        auto *field = child<QLineEdit>(reset, "lineEdit");
        QVERIFY(!field->isEnabled());
        QTest::keyClick(reset, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(field->isEnabled(), enabled);
        reset->close();
    }

    void resetAcceptsOnlyTheConfiguredCode_data()
    {
        QTest::addColumn<QString>("resetCode"); // null: no setting
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // Without a setting no text is accepted, not even empty text, and an empty setting does
        // not match empty text either.
        QTest::newRow("no setting") << QString() << "1234" << false;
        QTest::newRow("no setting, empty text") << QString() << "" << false;
        QTest::newRow("empty setting, empty text") << "" << "" << false;
        QTest::newRow("wrong code") << "12*#" << "12*3" << false;
        QTest::newRow("right code") << "12*#" << "12*#" << true;
        QTest::newRow("code starting with #") << "#*90" << "#*90" << true;
    }
    void resetAcceptsOnlyTheConfiguredCode()
    {
        QFETCH(QString, resetCode);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        TempWorkDir dir;
        store(QStringLiteral("abc123-0"));
        if (!resetCode.isNull())
            store(resetCode, QStringLiteral("resetCode"));
        BoxRecorder boxes;
        login window;
        window.show();
        QTest::mouseClick(child<QPushButton>(&window, "pushButton_Reget"), Qt::LeftButton);
        ResetPassword *reset = window.resetPasswordDialog();
        QSignalSpy closed(reset, &ResetPassword::closeTheSort);
        auto *field = child<QLineEdit>(reset, "lineEdit");
        // Ctrl+J first enables the field, since a disabled QLineEdit ignores typed keys.
        QTest::keyClick(reset, Qt::Key_J, Qt::ControlModifier);
        QTest::keyClicks(field, typed);
        QTest::mouseClick(child<QToolButton>(reset, "toolButton_OK"), Qt::LeftButton);

        // Neither outcome raises a message box.
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(closed.count(), accepted ? 1 : 0);
        QCOMPARE(window.isVisible(), !accepted);
        QCOMPARE(reset->isVisible(), !accepted);
        // An accepted code empties the stored password, shows the restart text in the disabled
        // field, hides both windows and emits closeTheSort once; a rejected code leaves both the
        // setting and the typed text as they were.
        if (accepted) {
            QVERIFY(storedValue().isEmpty());
            QCOMPARE(field->text(), QStringLiteral("Please Restart The Sort"));
            QVERIFY(!field->isEnabled());
        } else {
            QCOMPARE(storedValue(), QStringLiteral("abc123-0"));
            QCOMPARE(field->text(), typed);
        }
        reset->close();
    }

    void closeButtonClosesWithoutShowingTheMainWindow()
    {
        TempWorkDir dir;
        login window;
        window.show();
        QSignalSpy showMain(&window, &login::sigShowMainWindow);
        QTest::mouseClick(child<QToolButton>(&window, "toolButton_close"), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QCOMPARE(showMain.count(), 0);
    }

    void nothingSecretReachesTheLog()
    {
        TempWorkDir dir;
        store(QStringLiteral("abc123-0"));
        store(QStringLiteral("12*#"), QStringLiteral("resetCode"));
        BoxRecorder boxes;
        // Static because the captureless handler lambda below cannot reach a local.
        static QStringList logged;
        logged.clear();
        // Enabling every debug category makes sure lines that are normally filtered out are
        // searched too.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) { logged << text; });
        // Holds the typed and set passwords and the reset code; rememberCredential adds each
        // stored credential and its second and third colon fields after every step that rewrites
        // it.
        QStringList secrets{"abc123", "zzz999", "Qw9876", "12*#"};
        auto rememberCredential = [&] {
            const QString credential = Credential::loginCredential(storedValue());
            secrets << credential << credential.section(QLatin1Char(':'), 1, 1)
                    << credential.section(QLatin1Char(':'), 2, 2);
        };

        login window;
        window.show();
        auto *field = child<QLineEdit>(&window, "lineEdit_password");
        // A wrong attempt, which raises Password error!, then the right one, which logs in and
        // rewrites the plain value as a hash.
        for (const char *typed : {"zzz999", "abc123"}) {
            QTest::keyClicks(field, QString::fromLatin1(typed));
            QTest::mouseClick(child<QPushButton>(&window, "pushButton_Login"), Qt::LeftButton);
        }
        rememberCredential();

        // The Password dialog is driven twice: first its set fields with abc123, then a change
        // from abc123 to Qw9876; the box list at the end shows only the set step raised one.
        Password dialog;
        dialog.show();
        child<QLineEdit>(&dialog, "lineEdit_set")->setText(QStringLiteral("abc123"));
        child<QLineEdit>(&dialog, "lineEdit_set_3")->setText(QStringLiteral("abc123"));
        QTest::mouseClick(child<QToolButton>(&dialog, "toolButton_set"), Qt::LeftButton);
        rememberCredential();
        child<QLineEdit>(&dialog, "lineEdit_old")->setText(QStringLiteral("abc123"));
        child<QLineEdit>(&dialog, "lineEdit_new")->setText(QStringLiteral("Qw9876"));
        child<QLineEdit>(&dialog, "lineEdit_confirm")->setText(QStringLiteral("Qw9876"));
        QTest::mouseClick(child<QToolButton>(&dialog, "toolButton_confirm"), Qt::LeftButton);
        rememberCredential();

        // The successful login hid the window, so it is shown again before the reset dialog is
        // opened from it.
        window.show();
        QTest::mouseClick(child<QPushButton>(&window, "pushButton_Reget"), Qt::LeftButton);
        ResetPassword *reset = window.resetPasswordDialog();
        QTest::keyClick(reset, Qt::Key_J, Qt::ControlModifier);
        QTest::keyClicks(child<QLineEdit>(reset, "lineEdit"), QStringLiteral("12*#"));
        QTest::mouseClick(child<QToolButton>(reset, "toolButton_OK"), Qt::LeftButton);

        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(storedValue().isEmpty()); // every step above really ran
        QVERIFY(!logged.isEmpty());        // and the log was captured
        QCOMPARE(boxes.texts, (QStringList{"Password error!", "Password set successfully!"}));
        // Empty secrets are skipped because every line contains the empty string; a section taken
        // from a credential without colons comes back empty.
        for (const QString &line : qAsConst(logged)) {
            for (const QString &secret : qAsConst(secrets))
                QVERIFY2(secret.isEmpty() || !line.contains(secret), qPrintable(line));
        }
    }

    void loadPasswordRereadsTheSetting()
    {
        TempWorkDir dir;
        BoxRecorder boxes;
        // The window is built before the setting exists, so only the loadPassword call makes it
        // accept xyz9.
        login window;
        store(QStringLiteral("xyz9-0"));
        window.loadPassword();
        window.show();
        QTest::keyClicks(child<QLineEdit>(&window, "lineEdit_password"), QStringLiteral("xyz9"));
        QTest::mouseClick(child<QPushButton>(&window, "pushButton_Login"), Qt::LeftButton);
        QVERIFY(boxes.texts.isEmpty());
        QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
