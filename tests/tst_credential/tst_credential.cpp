/*
 * Unit tests for Credential, which stores a password either as a hashed "count:salt:key" string or
 * as a short plain value that is compared verbatim. initTestCase lowers the write count to
 * kMinIterations before any test runs, and the layout test reads that count back from the first
 * field. The tests cover the stored layout, a fresh salt on each write, the key derivation with a
 * fixed salt, exact matching of plain values, refusal of malformed values and out-of-range counts,
 * which passwords can be typed, and how a settings value splits into credential and lock flag.
 */
#include <QtTest>

#include "credential.h"

class TestCredential : public QObject
{
    Q_OBJECT

private slots:
    // Every create() call after this writes kMinIterations as its count, so the layout test below
    // can expect that number in the first field.
    void initTestCase() { Credential::setWriteIterations(Credential::kMinIterations); }

    void createdCredentialHasTheStoredLayoutAndMatchesOnlyItsPassword()
    {
        const QString credential = Credential::create(QStringLiteral("ab12CD"));
        // Expected layout: three colon-separated fields holding the count, 32 hex characters of
        // salt (16 bytes) and 64 hex characters of key (32 bytes).
        const QStringList fields = credential.split(QLatin1Char(':'));
        QCOMPARE(fields.size(), 3);
        QCOMPARE(fields[0], QString::number(Credential::kMinIterations));
        QCOMPARE(fields[1].size(), 32);
        QCOMPARE(fields[2].size(), 64);
        QCOMPARE(fields[1], fields[1].toLower());
        // No dash may appear, because a settings value uses the first dash to separate the
        // credential from the lock flag (see settingValueSplitsIntoCredentialAndLockFlag).
        QVERIFY(!credential.contains(QLatin1Char('-')));
        QVERIFY(!credential.contains(QStringLiteral("ab12CD")));
        QVERIFY(Credential::isHashed(credential));

        QVERIFY(Credential::matches(credential, QStringLiteral("ab12CD")));
        // Matching is exact: a change of case, a password one character short, or an empty
        // password all fail against the same stored value.
        QVERIFY(!Credential::matches(credential, QStringLiteral("ab12cd")));
        QVERIFY(!Credential::matches(credential, QStringLiteral("ab12C")));
        QVERIFY(!Credential::matches(credential, QString()));
    }

    void everyWriteDrawsAFreshSalt()
    {
        const QString first = Credential::create(QStringLiteral("secret"));
        const QString second = Credential::create(QStringLiteral("secret"));
        // The same password written twice gets a different salt each time, so both the whole
        // strings and their salt fields differ, yet each still matches.
        QVERIFY(first != second);
        QVERIFY(first.section(QLatin1Char(':'), 1, 1) != second.section(QLatin1Char(':'), 1, 1));
        QVERIFY(Credential::matches(first, QStringLiteral("secret")));
        QVERIFY(Credential::matches(second, QStringLiteral("secret")));
    }

    // createWithSalt takes the salt and count as arguments, so its output is fixed and can be
    // compared with a known result; a count of 1 is written here even though isHashed refuses such
    // a count (see iterationCountOutsideTheSaneRangeIsRefused).
    void derivationIsPbkdf2HmacSha256()
    {
        // Published test vector: P = "password", S = "salt", c = 1, dkLen = 32.
        QCOMPARE(Credential::createWithSalt(QStringLiteral("password"), QByteArrayLiteral("salt"), 1),
                 QStringLiteral("1:73616c74:120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"));
    }

    void legacyPlainPasswordMatchesExactly_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("match");
        QTest::newRow("same") << "abc123" << "abc123" << true;
        QTest::newRow("one character") << "7" << "7" << true;
        QTest::newRow("case differs") << "abc123" << "ABC123" << false;
        QTest::newRow("prefix") << "abc123" << "abc12" << false;
        QTest::newRow("longer") << "abc12" << "abc123" << false;
        // A value of at most six characters counts as plain even if it contains two colons like
        // the hashed layout, so it matches only the identical text.
        QTest::newRow("colons are plain when short") << "a:b:c" << "a:b:c" << true;
    }
    void legacyPlainPasswordMatchesExactly()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, match);
        QCOMPARE(Credential::matches(stored, typed), match);
        // Each of these short values fails isHashed, so matches() compares it as plain text.
        QVERIFY(!Credential::isHashed(stored));
    }

    // Every row is neither a plain value (six characters at most) nor exactly the hashed layout
    // with a plain decimal count, lower-case hex, 32 salt and 64 key characters; none of them
    // matches, whatever is typed.
    void emptyOrMalformedCredentialNeverMatches_data()
    {
        const QString salt(32, QLatin1Char('a'));
        const QString key(64, QLatin1Char('b'));
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << QString() << "abc";
        QTest::newRow("empty typed against empty") << QString() << QString();
        // Seven characters is too long for a plain value and not in the hashed layout, so no path
        // can match it.
        QTest::newRow("plain longer than six") << "abcdefg" << "abcdefg";
        QTest::newRow("two fields") << QStringLiteral("1000:%1").arg(salt) << "abc";
        QTest::newRow("four fields") << QStringLiteral("1000:%1:%2:0").arg(salt, key) << "abc";
        QTest::newRow("short salt") << QStringLiteral("1000:%1:%2").arg(salt.left(30), key) << "abc";
        QTest::newRow("long key") << QStringLiteral("1000:%1:%2aa").arg(salt, key) << "abc";
        QTest::newRow("upper-case hex") << QStringLiteral("1000:%1:%2").arg(salt.toUpper(), key) << "abc";
        QTest::newRow("non-digit count") << QStringLiteral("1e3:%1:%2").arg(salt, key) << "abc";
        QTest::newRow("negative count") << QStringLiteral("-1000:%1:%2").arg(salt, key) << "abc";
        QTest::newRow("whitespace") << QStringLiteral(" 1000:%1:%2").arg(salt, key) << "abc";
        // A right key followed by anything is still not the stored layout.
        const QString right = Credential::createWithSalt(QStringLiteral("abc"), QByteArray(16, '\x11'),
                                                         Credential::kMinIterations);
        // The key is correct for "abc", but one extra character after it, newline or blank,
        // already puts the value outside the stored layout.
        QTest::newRow("right key, trailing newline") << right + QLatin1Char('\n') << "abc";
        QTest::newRow("right key, trailing blank") << right + QLatin1Char(' ') << "abc";
    }
    void emptyOrMalformedCredentialNeverMatches()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QVERIFY(!Credential::matches(stored, typed));
    }

    // Typable means one to six ASCII letters or digits: the empty string, seven characters,
    // punctuation, blanks, non-ASCII letters and control characters are all refused.
    void onlyLettersAndDigitsAreTypable_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("typable");
        QTest::newRow("six mixed") << "aB3dE9" << true;
        QTest::newRow("one digit") << "7" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("seven") << "abcdefg" << false;
        QTest::newRow("dash") << "ab-c" << false;
        QTest::newRow("blank") << "ab c" << false;
        QTest::newRow("non-ASCII letter") << QStringLiteral("äbc") << false;
        QTest::newRow("trailing newline") << "abc\n" << false;
    }
    void onlyLettersAndDigitsAreTypable()
    {
        QFETCH(QString, password);
        QFETCH(bool, typable);
        QCOMPARE(Credential::isTypablePassword(password), typable);
    }

    void iterationCountOutsideTheSaneRangeIsRefused_data()
    {
        QTest::addColumn<int>("iterations");
        QTest::newRow("too few") << 1;
        QTest::newRow("just below the minimum") << Credential::kMinIterations - 1;
    }
    void iterationCountOutsideTheSaneRangeIsRefused()
    {
        // A correctly derived key with a count out of range still does not match.
        QFETCH(int, iterations);
        const QByteArray salt(16, '\x5a');
        // createWithSalt writes whatever count it is given, but isHashed refuses a count below
        // kMinIterations, so matches() fails even for the right password.
        const QString credential = Credential::createWithSalt(QStringLiteral("abc"), salt, iterations);
        QVERIFY(!Credential::isHashed(credential));
        QVERIFY(!Credential::matches(credential, QStringLiteral("abc")));
    }

    // The credential for login is the text before the first dash; the dialog gets the same text
    // only if a dash exists; the lock flag is the text between the first and second dash. For
    // example, "abc-0-9" gives "abc", "abc" and "0", while "abc" with no dash gives "abc", "" and
    // "".
    void settingValueSplitsIntoCredentialAndLockFlag_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("flag");
        QTest::newRow("lock on") << "abc-0" << "abc" << "abc" << "0";
        QTest::newRow("lock off") << "abc-1" << "abc" << "abc" << "1";
        QTest::newRow("no dash") << "abc" << "abc" << "" << "";
        QTest::newRow("ends in a dash") << "abc-" << "abc" << "abc" << "";
        QTest::newRow("flag up to the second dash") << "abc-0-9" << "abc" << "abc" << "0";
        QTest::newRow("no credential") << "-0" << "" << "" << "0";
        QTest::newRow("empty") << "" << "" << "" << "";
    }
    void settingValueSplitsIntoCredentialAndLockFlag()
    {
        QFETCH(QString, value);
        QFETCH(QString, login);
        QFETCH(QString, dialog);
        QFETCH(QString, flag);
        QCOMPARE(Credential::loginCredential(value), login);
        QCOMPARE(Credential::dialogCredential(value), dialog);
        QCOMPARE(Credential::lockFlag(value), flag);
    }

    void largeIterationCountFromTheFileIsRefusedWithoutDeriving()
    {
        // A count of 9999999 must be refused from the text alone; the timer fails the test if the
        // check takes two seconds or more.
        const QString credential = QStringLiteral("9999999:%1:%2").arg(QString(32, QLatin1Char('0')), QString(64, QLatin1Char('0')));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!Credential::isHashed(credential));
        QVERIFY(!Credential::matches(credential, QStringLiteral("abc")));
        QVERIFY2(timer.elapsed() < 2000, "a refused count must not be derived");
        // A count one above kMaxIterations is refused as well.
        const QString beyondMax = QStringLiteral("%1:%2:%3").arg(Credential::kMaxIterations + 1).arg(QString(32, QLatin1Char('0')), QString(64, QLatin1Char('0')));
        QVERIFY(!Credential::isHashed(beyondMax));
    }
};

// Only a QCoreApplication is created, because none of these tests needs a GUI.
QTEST_GUILESS_MAIN(TestCredential)
#include "tst_credential.moc"
