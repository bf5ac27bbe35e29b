/*
 * Records the field boundaries of a single delimited line as offset pairs into the caller's
 * buffer, all during construction. field copies one span out on demand.
 */
#include "csvsplitter.h"

#include <cstring>

CsvSplitter::CsvSplitter(const char *first, const char *end, char delimiter)
    : first(first), end(end), delimiter(delimiter)
{
    parse();
}

CsvSplitter::CsvSplitter(const char *text, char delimiter)
    : CsvSplitter(text, text ? text + std::strlen(text) : nullptr, delimiter)
{
}

CsvSplitter::CsvSplitter(const QByteArray &text, char delimiter)
    : CsvSplitter(text.constData(), text.constData() + text.size(), delimiter)
{
}

QByteArray CsvSplitter::field(int index) const
{
    const Span s = spans.at(index);
    return QByteArray(first + s.first, s.second - s.first);
}

void CsvSplitter::parse()
{
    spans.clear();
    // A null or empty text yields no fields, not one empty field.
    if (!first || first == end)
        return;
    int start = 0;
    int length = 0;
    bool afterDelimiter = false;
    for (const char *p = first; p != end; ++p) {
        if (*p == delimiter) {
            spans.append({start, start + length});
            start += length + 1;
            length = 0;
            afterDelimiter = true;
        } else if (*p == '\r' || *p == '\n') {
            spans.append({start, start + length});
            return;
        } else {
            ++length;
            afterDelimiter = false;
        }
    }
    // A trailing delimiter adds a final empty field, so "a,b," gives a, b and "". A line break
    // never reaches this check, because the loop returns at it.
    if (length > 0 || afterDelimiter)
        spans.append({start, start + length});
}
