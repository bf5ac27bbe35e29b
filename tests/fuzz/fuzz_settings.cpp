// Values of translations/user.ini that a user may edit by hand: the stored
// password, the USB HID ids and the language, judged as the program reads
// them (the file itself is Qt's to parse).
#include <QList>
#include <QString>

#include "credential.h"
#include "fuzzentries.h"
#include "startup.h"
#include "usbcommunication.h"

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isLowerHex(QChar c)
{
    return isAsciiDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
}

bool isHex(QChar c)
{
    return isLowerHex(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// "iterations:salt:key" read by hand, without the program's expression.
bool documentedHash(const QString &text, Credential::Parsed &out)
{
    const QStringList fields = text.split(QLatin1Char(':'));
    if (fields.size() != 3 || fields[0].isEmpty() || fields[0].size() > 7)
        return false;
    if (fields[1].size() != 2 * Credential::kSaltBytes || fields[2].size() != 2 * Credential::kKeyBytes)
        return false;
    int iterations = 0;
    for (QChar c : fields[0]) {
        if (!isAsciiDigit(c))
            return false;
        iterations = iterations * 10 + (c.unicode() - '0');
    }
    for (int k = 1; k <= 2; ++k) {
        for (QChar c : fields[k]) {
            if (!isLowerHex(c))
                return false;
        }
    }
    if (iterations < Credential::kMinIterations || iterations > Credential::kMaxIterations)
        return false;
    out.iterations = iterations;
    out.salt = QByteArray::fromHex(fields[1].toLatin1());
    out.key = QByteArray::fromHex(fields[2].toLatin1());
    return true;
}

void checkPassword(const QString &value, const QString &typed)
{
    const QString login = Credential::loginCredential(value);
    const QString dialog = Credential::dialogCredential(value);
    const QString flag = Credential::lockFlag(value);
    const int dash = value.indexOf(QLatin1Char('-'));
    FUZZ_CHECK(!login.contains(QLatin1Char('-')) && value.startsWith(login));
    FUZZ_CHECK(!flag.contains(QLatin1Char('-')));
    if (dash < 0) {
        FUZZ_CHECK(login == value && dialog.isEmpty() && flag.isEmpty());
    } else {
        FUZZ_CHECK(login == value.left(dash) && dialog == login);
        FUZZ_CHECK(value.mid(dash + 1).startsWith(flag));
    }
    // What the program writes it reads back.
    if (!login.contains(QLatin1Char('-'))) {
        for (bool lockOn : {true, false}) {
            const QString written = Credential::settingValue(login, lockOn);
            FUZZ_CHECK(Credential::loginCredential(written) == login);
            FUZZ_CHECK(Credential::dialogCredential(written) == login);
            FUZZ_CHECK(Credential::lockFlag(written) == (lockOn ? QLatin1String("0") : QLatin1String("1")));
        }
    }

    for (const QString &credential : {login, value}) {
        Credential::Parsed parsed;
        Credential::Parsed expected;
        const bool hashed = Credential::parse(credential, parsed);
        FUZZ_CHECK(hashed == documentedHash(credential, expected));
        FUZZ_CHECK(hashed == Credential::isHashed(credential));
        if (hashed) {
            FUZZ_CHECK(parsed.iterations == expected.iterations);
            FUZZ_CHECK(parsed.salt == expected.salt && parsed.salt.size() == Credential::kSaltBytes);
            FUZZ_CHECK(parsed.key == expected.key && parsed.key.size() == Credential::kKeyBytes);
            // Matching a hash costs its iterations: the parse is what is
            // judged here, the key derivation has tests of its own.
            continue;
        }
        FUZZ_CHECK(parsed.iterations == 0 && parsed.salt.isEmpty() && parsed.key.isEmpty());
        for (const QString &attempt : {typed, credential}) {
            const bool match = Credential::matches(credential, attempt);
            if (credential.isEmpty() || attempt.isEmpty() || credential.size() > Credential::kMaxPlainLength) {
                // Malformed or empty: never a match.
                FUZZ_CHECK(!match);
            } else {
                // A short plain credential from older files.
                FUZZ_CHECK(match == (credential.toUtf8() == attempt.toUtf8()));
            }
        }
    }

    bool typable = !typed.isEmpty() && typed.size() <= Credential::kMaxPlainLength;
    for (QChar c : typed)
        typable = typable && c.unicode() < 128 && (isAsciiDigit(c) || c.isLetter());
    FUZZ_CHECK(Credential::isTypablePassword(typed) == typable);
}

// "0483", "0x0483", with spaces around: 1 to 4 hex digits, not zero.
void checkUsbId(const QString &text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    bool valid = !digits.isEmpty() && digits.size() <= 4;
    uint value = 0;
    for (QChar c : qAsConst(digits)) {
        if (!isHex(c)) {
            valid = false;
            break;
        }
        const ushort u = c.toLower().unicode();
        value = value * 16 + (isAsciiDigit(c) ? u - '0' : u - 'a' + 10);
    }
    valid = valid && value != 0;
    quint16 id = 0xBEEF;
    const bool ok = usbcommunication::parseId(text, id);
    FUZZ_CHECK(ok == valid);
    if (ok)
        FUZZ_CHECK(id != 0 && id == value);
    else
        FUZZ_CHECK(id == 0xBEEF);
}

void checkLanguage(const QString &text)
{
    const Startup::StartLanguage chosen = Startup::startLanguage(text);
    FUZZ_CHECK(chosen.language == 0 || chosen.language == 1);
    FUZZ_CHECK(chosen.chinese() == (chosen.language == 1));
    const QString chinese = QStringLiteral(":/translations/ch.qm");
    const QString english = QStringLiteral(":/translations/en.qm");
    FUZZ_CHECK(chosen.chinese() == (chosen.translation == chinese));
    FUZZ_CHECK(chosen.translation.isEmpty() || chosen.translation == chinese || chosen.translation == english);
    // "1" (with a sign, zeros or spaces around) is English, "0" Chinese.
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    if (ok && number == 1)
        FUZZ_CHECK(chosen.translation == english && chosen.language == 0);
    if (!ok || number == 0)
        FUZZ_CHECK(chosen.translation == chinese && chosen.language == 1);
    if (ok && number != 0 && number != 1)
        FUZZ_CHECK(chosen.translation.isEmpty() && chosen.language == 0);
}

} // namespace

// Up to five UTF-8 texts separated by FF (a byte no UTF-8 text holds): the
// "PASSWORD" value, a typed password, "usbVendorId", "usbProductId" and
// "language". The password's fields are what the program writes and reads
// back; a credential is hashed exactly when it has the documented form, and
// a malformed or empty one never matches; an id is 1..FFFF or none; the
// language is 0 or 1, with the translation that goes with it.
void fuzzUserSettings(const QByteArray &input)
{
    const QList<QByteArray> fields = input.split('\xFF');
    auto field = [&fields](int k) { return k < fields.size() ? QString::fromUtf8(fields.at(k)) : QString(); };
    checkPassword(field(0), field(1));
    checkUsbId(field(2));
    checkUsbId(field(3));
    checkLanguage(field(4));
}
