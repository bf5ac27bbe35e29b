#ifndef CSVSPLITTER_H
#define CSVSPLITTER_H

#include <QByteArray>
#include <QPair>
#include <QVector>

// Cuts a text into fields at a delimiter character. A CR or LF that is not
// the delimiter ends the text; a delimiter at the end gives one more, empty,
// field. The splitter keeps offsets into the caller's text, which it does not
// copy: the text must outlive it.
class CsvSplitter
{
public:
    using Span = QPair<int, int>;   // start, one past the end

    CsvSplitter(const char *first, const char *end, char delimiter);
    // Up to the text's terminating zero.
    CsvSplitter(const char *text, char delimiter);
    CsvSplitter(const QByteArray &text, char delimiter);

    int size() const { return spans.size(); }
    bool isEmpty() const { return spans.isEmpty(); }
    QByteArray field(int index) const;
    Span span(int index) const { return spans.at(index); }
    const QVector<Span> &fields() const { return spans; }
    const char *begin() const { return first; }

private:
    void parse();

    const char *first;
    const char *end;
    char delimiter;
    QVector<Span> spans;
};

#endif // CSVSPLITTER_H
