/*
 * Checks, parses and writes the FIR page's files. Lists go through parseList, which splits text at
 * LF and hands each field to parseCoefficient, whose number span comes from numberLength.
 * Coefficients leave either as text through formatList or as device floats through
 * coefficientBytes. saveAll writes a set of files in two passes, so a write failure leaves all of
 * them unchanged on disk.
 */
#include "firfiles.h"

#include <QFile>
#include <QSaveFile>

#include <memory>

#include <cfloat>
#include <cmath>
#include <cstring>

#include "alldata.h"
#include "bytereader.h"
#include "csvsplitter.h"
#include "filedialog.h"
#include "logging.h"

namespace FirFiles {

namespace {
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Length of the decimal number at the start of text[at..], 0 when none.
int numberLength(const QByteArray &text, int at)
{
    auto digits = [&](int from) {
        int n = 0;
        while (from + n < text.size() && isDigit(text.at(from + n)))
            ++n;
        return n;
    };
    int p = at;
    if (p < text.size() && (text.at(p) == '+' || text.at(p) == '-'))
        ++p;
    const int whole = digits(p);
    p += whole;
    int fraction = 0;
    if (p < text.size() && text.at(p) == '.') {
        fraction = digits(p + 1);
        if (whole == 0 && fraction == 0)
            return 0;
        p += 1 + fraction;
    } else if (whole == 0) {
        return 0;
    }
    if (p < text.size() && (text.at(p) == 'e' || text.at(p) == 'E')) {
        int q = p + 1;
        if (q < text.size() && (text.at(q) == '+' || text.at(q) == '-'))
            ++q;
        const int exponent = digits(q);
        if (exponent > 0)
            p = q + exponent;
    }
    return p - at;
}
} // namespace

bool isValidRecord(const QByteArray &record)
{
    if (record.size() != RecordSize)
        return false;
    // Byte 0 is the type, bytes 1-2 the taps big-endian, byte 3 the window, bytes 4-5 and 6-7 the
    // two edges, byte 8 the attenuation.
    ByteReader r(record);
    const quint8 type = r.u8();
    const int taps = r.be16();
    const int window = r.u8();
    const int f1 = r.be16();
    const int f2 = r.be16();
    const int attenuation = r.u8();
    auto edge = [](int f) { return f >= 20 && f <= 20000; };
    // The mask drops the bypass bit; taps 288 pass, 300 fail the step of 32.
    return (type & 0x7F) <= 5 && taps >= 256 && taps <= 512 && taps % 32 == 0 && window <= 7 && edge(f1)
        && edge(f2) && attenuation >= 21 && attenuation <= 100;
}

// On false, value is left unchanged; on true the rest of the field is ignored, so "1.5 dB" gives
// 1.5.
bool parseCoefficient(const QByteArray &field, double &value)
{
    if (field.isEmpty()) {
        value = 0;
        return true;
    }
    int at = 0;
    // Only spaces and tabs count as blanks.
    while (at < field.size() && (field.at(at) == ' ' || field.at(at) == '\t'))
        ++at;
    const int length = numberLength(field, at);
    if (length == 0)
        return false;
    // "0x10" starts with the number 0; it is a hexadecimal number all the same.
    const int end = at + length;
    if (end < field.size() && (field.at(end) == 'x' || field.at(end) == 'X'))
        return false;
    // A decimal comma, as spreadsheets write in many locales: "0,5" read as 0
    // would upload a silent filter. A comma with no digit after it, or with
    // a blank before it, is text after the number.
    if (end + 1 < field.size() && field.at(end) == ',' && isDigit(field.at(end + 1)))
        return false;
    bool ok = false;
    const double v = field.mid(at, length).toDouble(&ok);
    // Refuses values that would overflow a float, such as "1e39".
    if (!ok || !std::isfinite(v) || std::fabs(v) > FLT_MAX)
        return false;
    value = v;
    return true;
}

bool parseList(const QByteArray &content, QVector<double> &values)
{
    QByteArray text = content;
    text.replace("\r\n", "\n");
    // The zero-terminated form: the text ends at its first NUL.
    const CsvSplitter fields(text.constData(), '\n');
    // An LF-terminated list of 256 coefficients has 257 fields; its empty last field parses as 0
    // and is kept in values.
    if (fields.size() < MinListFields || fields.size() > MaxListFields)
        return false;
    // Parsed into a copy so that values stays unchanged when any field fails.
    QVector<double> parsed(fields.size());
    for (int k = 0; k < fields.size(); ++k) {
        if (!parseCoefficient(fields.field(k), parsed[k]))
            return false;
    }
    values = parsed;
    return true;
}

bool readList(const QString &path, QVector<double> &values)
{
    QFile file(path);
    if (file.size() > MaxListBytes || !file.open(QIODevice::ReadOnly))
        return false;
    // Read one byte more than allowed, for files whose size is not known ahead.
    const QByteArray content = file.read(MaxListBytes + 1);
    if (content.size() > MaxListBytes)
        return false;
    return parseList(content, values);
}

QByteArray formatList(const double *values, int count)
{
    QByteArray out;
    for (int k = 0; k < count; ++k)
        out += QByteArray::number(values[k], 'f', 18) + '\n';
    return out;
}

QByteArray coefficientBytes(const double *values, int count)
{
    // Each value is rounded to float and its bit pattern is stored as a qint32; a negative count
    // gives no bytes.
    QVector<qint32> bits(qMax(0, count));
    for (int k = 0; k < bits.size(); ++k) {
        const float f = float(values[k]);
        std::memcpy(&bits[k], &f, sizeof f);
    }
    QByteArray out;
    AllData::int32ToBytes(bits.constData(), out, bits.size());
    return out;
}

QString recordFileName(const QString &chosen)
{
    return FileDialog::withExtension(chosen, QStringLiteral(".fir"));
}

QString listBaseName(const QString &recordFile)
{
    // Drops the last four characters, the ".fir" that recordFileName guarantees: "a.fir" gives
    // "a".
    return recordFile.left(recordFile.size() - 4);
}

bool saveAll(const QVector<FileContent> &files)
{
    std::vector<std::unique_ptr<QSaveFile>> open;
    for (const FileContent &f : files) {
        auto file = std::make_unique<QSaveFile>(f.path);
        if (!file->open(QIODevice::WriteOnly) || file->write(f.bytes) != f.bytes.size()) {
            qCWarning(lcPages) << "cannot write" << f.path << file->errorString();
            for (auto &written : open)
                written->cancelWriting();
            return false;
        }
        open.push_back(std::move(file));
    }
    // Once every write has succeeded, a commit that fails does not stop the others, so some files
    // may be replaced while false is returned.
    bool committed = true;
    for (auto &file : open) {
        if (!file->commit()) {
            qCWarning(lcPages) << "cannot save" << file->fileName() << file->errorString();
            committed = false;
        }
    }
    return committed;
}

} // namespace FirFiles
