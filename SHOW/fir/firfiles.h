#ifndef FIRFILES_H
#define FIRFILES_H

#include <QByteArray>
#include <QString>
#include <QVector>

// The FIR page's files, as pure functions: the 9-byte ".fir" parameter
// record, the coefficient lists (".csv", ".txt") it writes and reads, and
// the names of the three files of one "Save as...".
namespace FirFiles {

constexpr int RecordSize = 9;
constexpr qint64 MaxListBytes = 4 * 1024 * 1024;
// Fields of an accepted list: one more than the coefficients uploaded, as a
// list that ends with LF has an empty last field.
constexpr int MinListFields = 257;
constexpr int MaxListFields = 513;

// Exactly nine bytes whose values a channel can hold: type 0..5 (bit 7 the
// bypass), taps 256..512 in steps of 32, window 0..7, both edges 20..20000
// Hz, attenuation 21..100 dB.
bool isValidRecord(const QByteArray &record);

// One field of a list: empty is 0; otherwise optional blanks and a decimal
// number ([+-] digits with an optional point and exponent), read in the C
// locale, the rest ignored. No hexadecimal, infinity or NaN, nothing beyond
// single precision (the record and the upload hold floats), and no number
// followed directly by a comma and a digit (a decimal comma).
bool parseCoefficient(const QByteArray &field, double &value);

// A whole list as read from a file: CR LF read as LF, the text ends at its
// first NUL, fields cut at LF. False (values untouched) unless it has
// MinListFields..MaxListFields fields that all parse.
bool parseList(const QByteArray &content, QVector<double> &values);

// Reads and parses a list file; a file over MaxListBytes is refused unread.
bool readList(const QString &path, QVector<double> &values);

// One coefficient per line, 18 decimals, LF after each.
QByteArray formatList(const double *values, int count);

// Big-endian IEEE-754 single precision, 4 bytes per value: what the device
// receives and what a preset file keeps.
QByteArray coefficientBytes(const double *values, int count);

// The ".fir" name for a chosen name: ".fir" added when it is missing (any
// case counts); the lists are that name without it plus ".csv" and ".txt".
QString recordFileName(const QString &chosen);
QString listBaseName(const QString &recordFile);

struct FileContent
{
    QString path;
    QByteArray bytes;
};
// Writes each file through a QSaveFile: when one cannot be written none is
// committed, and a file not committed keeps its old content. True when all
// were committed.
bool saveAll(const QVector<FileContent> &files);

} // namespace FirFiles

#endif // FIRFILES_H
