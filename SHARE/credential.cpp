/*
 * Hashes passwords into "iterations:salt:key" credentials with PBKDF2-HMAC-SHA256 and checks typed
 * text against them, accepting a legacy plain password of up to six characters as well. create()
 * draws a salt and hands it to createWithSalt(); parse() validates the stored text, and matches()
 * re-derives a key from it. The remaining helpers pack and split the "PASSWORD" setting value,
 * which is the credential followed by "-" and a lock flag.
 */
#include "credential.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QVector>

namespace Credential {

namespace {

// Shared by every create() call; setWriteIterations() keeps it within
// kMinIterations..kMaxIterations.
int g_writeIterations = kDefaultIterations;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, kKeyBytes);
}

bool constantTimeEqual(const QByteArray &a, const QByteArray &b)
{
    // A size mismatch returns at once; otherwise every byte pair is XORed into diff, so the loop
    // never stops at the first differing byte.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

bool parse(const QString &credential, Parsed &out)
{
    // Anchored to the whole text: "$" alone also matches before a final newline.
    static const QRegularExpression layout(QRegularExpression::anchoredPattern(
        QStringLiteral("([0-9]{1,7}):([0-9a-f]{%1}):([0-9a-f]{%2})")
            .arg(kSaltBytes * 2)
            .arg(kKeyBytes * 2)));
    const QRegularExpressionMatch m = layout.match(credential);
    if (!m.hasMatch())
        return false;
    // At most seven digits, so toInt() cannot overflow; 9999999 still fails the range check below.
    const int iterations = m.captured(1).toInt();
    if (iterations < kMinIterations || iterations > kMaxIterations)
        return false;
    out.iterations = iterations;
    out.salt = QByteArray::fromHex(m.captured(2).toLatin1());
    out.key = QByteArray::fromHex(m.captured(3).toLatin1());
    return true;
}

QString createWithSalt(const QString &password, const QByteArray &salt, int iterations)
{
    return QStringLiteral("%1:%2:%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()))
        .arg(QString::fromLatin1(derive(password, salt, iterations).toHex()));
}

QString create(const QString &password)
{
    // 16 salt bytes make four quint32 words, filled from the system generator and then read back
    // as raw bytes.
    QVector<quint32> words(kSaltBytes / int(sizeof(quint32)));
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray salt(reinterpret_cast<const char *>(words.constData()), kSaltBytes);
    return createWithSalt(password, salt, g_writeIterations);
}

bool isHashed(const QString &credential)
{
    Parsed parsed;
    return parse(credential, parsed);
}

bool matches(const QString &credential, const QString &typed)
{
    if (credential.isEmpty() || typed.isEmpty())
        return false;
    // No hash is this short, and no legacy plain password was longer.
    if (credential.size() <= kMaxPlainLength)
        return constantTimeEqual(credential.toUtf8(), typed.toUtf8());
    Parsed parsed;
    if (!parse(credential, parsed))
        return false;
    // The typed text is run through the stored salt and iteration count, and the result is
    // compared with the stored key.
    return constantTimeEqual(derive(typed, parsed.salt, parsed.iterations), parsed.key);
}

QString settingValue(const QString &credential, bool lockOn)
{
    return credential + (lockOn ? QStringLiteral("-0") : QStringLiteral("-1"));
}

QString loginCredential(const QString &value)
{
    // A hashed credential holds only digits, ':' and hex, so it has no '-'. For
    // "1000:<salt>:<key>-0" this returns the credential and lockFlag() returns "0".
    return value.section(QLatin1Char('-'), 0, 0);
}

QString dialogCredential(const QString &value)
{
    return value.contains(QLatin1Char('-')) ? value.section(QLatin1Char('-'), 0, 0) : QString();
}

QString lockFlag(const QString &value)
{
    return value.section(QLatin1Char('-'), 1, 1);
}

QString typablePasswordPattern()
{
    return QStringLiteral("^[0-9a-zA-Z]{1,6}$");
}

bool isTypablePassword(const QString &password)
{
    // The validators anchor the pattern the same way; setText() bypasses them.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(typablePasswordPattern()));
    return pattern.match(password).hasMatch();
}

int writeIterations()
{
    return g_writeIterations;
}

void setWriteIterations(int iterations)
{
    // A count of 10 becomes 1000; a count of 5000000 becomes 1000000.
    g_writeIterations = qBound(kMinIterations, iterations, kMaxIterations);
}

} // namespace Credential
