#ifndef CREDENTIAL_H
#define CREDENTIAL_H

#include <QByteArray>
#include <QString>

// The password part of the "PASSWORD" setting: "iterations:salt:key" in hex,
// PBKDF2-HMAC-SHA256 over the UTF-8 password. A short plain password of the
// legacy form is still recognised so that the next successful use replaces it.
namespace Credential {

constexpr int kDefaultIterations = 100000;
constexpr int kMinIterations = 1000;
constexpr int kMaxIterations = 1000000; // a larger count from the file would stall the GUI
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
constexpr int kMaxPlainLength = 6;

// The fields of a hashed credential.
struct Parsed
{
    int iterations = 0;
    QByteArray salt;   // kSaltBytes
    QByteArray key;    // kKeyBytes
};
// Reads "iterations:salt:key" (1 to 7 decimal digits, a count from
// kMinIterations to kMaxIterations, lower-case hex of the sizes above);
// false, with out untouched, for anything else.
bool parse(const QString &credential, Parsed &out);

// Hashes with a fresh random salt.
QString create(const QString &password);
// Deterministic form for a given salt; used by create().
QString createWithSalt(const QString &password, const QByteArray &salt, int iterations);

// True when typed is the password the credential was made from. An empty or
// malformed credential, or an empty typed text, never matches.
bool matches(const QString &credential, const QString &typed);

bool isHashed(const QString &credential);

// The "PASSWORD" value: credential, "-", lock flag ("0" lock on, "1" lock off).
QString settingValue(const QString &credential, bool lockOn);
// The credential as the login window reads it: the piece before the first
// "-", or the whole value when it has none.
QString loginCredential(const QString &value);
// The credential as the password dialog reads it: empty without a "-".
QString dialogCredential(const QString &value);
// The lock flag: the text between the first and the second "-", empty when
// the value has no "-".
QString lockFlag(const QString &value);

// Only what the login field lets the user type can become a password.
bool isTypablePassword(const QString &password);
QString typablePasswordPattern(); // for the line edits' validators

// Iteration count used by create(); tests lower it to keep the suite fast.
int writeIterations();
void setWriteIterations(int iterations);

} // namespace Credential

#endif // CREDENTIAL_H
