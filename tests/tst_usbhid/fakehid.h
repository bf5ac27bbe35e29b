#ifndef FAKEHID_H
#define FAKEHID_H

#include "hidbackend.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <mutex>

// What the fake device saw and what it will answer. The transport uses the
// back end in its own thread, the test reads this in the main thread. A
// standard mutex, which ThreadSanitizer sees (Qt's own is not instrumented).
struct FakeHidState
{
    mutable std::mutex mutex;
    QList<QPair<quint16, quint16>> openCalls;
    bool deviceAttached = true;
    bool open = false;
    bool nonBlocking = false;
    int closeCalls = 0;
    int readCalls = 0;
    bool destroyed = false;
    QList<QByteArray> written;
    // Answers of the next reads in turn; a null array is a read error. When
    // empty, a read returns nothing.
    QList<QByteArray> inputs;

    template<typename T>
    T get(T FakeHidState::*field) const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return this->*field;
    }
    void queueInput(const QByteArray &report)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        inputs.append(report);
    }
};

class FakeHidBackend : public HidBackend
{
public:
    explicit FakeHidBackend(std::shared_ptr<FakeHidState> state) : s(std::move(state)) {}
    ~FakeHidBackend() override
    {
        const std::lock_guard<std::mutex> lock(s->mutex);
        s->destroyed = true;
    }

    bool open(quint16 vendorId, quint16 productId) override
    {
        const std::lock_guard<std::mutex> lock(s->mutex);
        s->openCalls.append({vendorId, productId});
        s->open = s->deviceAttached;
        return s->open;
    }
    bool isOpen() const override
    {
        const std::lock_guard<std::mutex> lock(s->mutex);
        return s->open;
    }
    bool setNonBlocking(bool nonBlocking) override
    {
        const std::lock_guard<std::mutex> lock(s->mutex);
        s->nonBlocking = nonBlocking;
        return s->open;
    }
    int write(const QByteArray &report) override
    {
        const std::lock_guard<std::mutex> lock(s->mutex);
        if (!s->open)
            return -1;
        s->written.append(report);
        return report.size();
    }
    bool read(QByteArray &report, int maxLength) override
    {
        const std::lock_guard<std::mutex> lock(s->mutex);
        ++s->readCalls;
        report.clear();
        if (!s->open)
            return false;
        if (s->inputs.isEmpty())
            return true;
        const QByteArray next = s->inputs.takeFirst();
        if (next.isNull())
            return false;
        report = next.left(maxLength);
        return true;
    }
    void close() override
    {
        const std::lock_guard<std::mutex> lock(s->mutex);
        if (s->open)
            ++s->closeCalls;
        s->open = false;
    }

private:
    std::shared_ptr<FakeHidState> s;
};

#endif // FAKEHID_H
