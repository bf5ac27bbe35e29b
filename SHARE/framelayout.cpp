#include "framelayout.h"

#include <cstring>

namespace Frame {

int findHead(const QByteArray &buffer, const char (&head)[HeadSize], int from)
{
    if (from < 0 || buffer.size() - from < HeadSize)
        return -1;
    const char *data = buffer.constData();
    const void *hit = memmem(data + from, size_t(buffer.size() - from), head, HeadSize);
    return hit ? int(static_cast<const char *>(hit) - data) : -1;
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
