#ifndef HIDBACKEND_H
#define HIDBACKEND_H

#include <QByteArray>
#include <QtGlobal>

#include <memory>

struct hid_device_;

// The few HID operations the USB transport needs, so that tests can put a
// fake device in place of hidapi. One object stands for at most one open
// device and is used from one thread only.
class HidBackend
{
public:
    virtual ~HidBackend() = default;

    // Opens the first device with these ids; false when there is none.
    virtual bool open(quint16 vendorId, quint16 productId) = 0;
    virtual bool isOpen() const = 0;
    virtual bool setNonBlocking(bool nonBlocking) = 0;
    // Bytes written, or -1 on failure.
    virtual int write(const QByteArray &report) = 0;
    // Reads one input report of at most maxLength bytes without waiting when
    // non-blocking: the bytes read (possibly none), or false on a read error.
    virtual bool read(QByteArray &report, int maxLength) = 0;
    virtual void close() = 0;
};

// hidapi (the hidraw back end on Linux).
class HidapiBackend : public HidBackend
{
public:
    HidapiBackend() = default;
    ~HidapiBackend() override;
    HidapiBackend(const HidapiBackend &) = delete;
    HidapiBackend &operator=(const HidapiBackend &) = delete;

    bool open(quint16 vendorId, quint16 productId) override;
    bool isOpen() const override;
    bool setNonBlocking(bool nonBlocking) override;
    int write(const QByteArray &report) override;
    bool read(QByteArray &report, int maxLength) override;
    void close() override;

private:
    hid_device_ *hidDevice = nullptr;
};

#endif // HIDBACKEND_H
