#include "framelayout.h"

#include <cstring>

namespace Frame {

int findHead(const QByteArray &buffer, const char (&head)[HeadSize], int from)
{
    if (from < 0 || buffer.size() - from < HeadSize)
        return -1;
    // memchr for the first byte beats memmem on the short buffers cut most
    // often, and heads are rare inside payloads.
    const char *data = buffer.constData();
    const char *last = data + buffer.size() - HeadSize;
    for (const char *p = data + from; p <= last; ++p) {
        p = static_cast<const char *>(std::memchr(p, head[0], size_t(last - p) + 1));
        if (!p)
            return -1;
        if (p[1] == head[1] && p[2] == head[2])
            return int(p - data);
    }
    return -1;
}

int firstHead(const QByteArray &buffer, int from)
{
    const int a = findHead(buffer, RequestHead, from);
    const int b = findHead(buffer, ReplyHead, from);
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return qMin(a, b);
}

} // namespace Frame
