/*
 * Wraps the hidapi calls behind the HidBackend interface around a single hid_device handle: open
 * replaces any earlier handle, reads and writes go through it, and close or the destructor
 * releases it, with failures logged alongside hidapi's error text.
 */
#include "hidbackend.h"

#include "logging.h"

#include <hidapi.h>

namespace {
// Gives an empty string when hidapi has no text; open passes a null device because no handle
// exists after a failed hid_open.
QString lastError(hid_device *device)
{
    const wchar_t *text = hid_error(device);
    return text ? QString::fromWCharArray(text) : QString();
}
}

HidapiBackend::~HidapiBackend()
{
    close();
}

bool HidapiBackend::open(quint16 vendorId, quint16 productId)
{
    // Closing first means a second open never leaves the earlier handle open.
    close();
    hidDevice = hid_open(vendorId, productId, nullptr);
    if (!hidDevice) {
        qCDebug(lcComm) << "hid_open failed for" << Qt::hex << vendorId << productId << Qt::dec
                        << lastError(nullptr);
        return false;
    }
    return true;
}

bool HidapiBackend::isOpen() const
{
    return hidDevice != nullptr;
}

bool HidapiBackend::setNonBlocking(bool nonBlocking)
{
    // False both when no device is open and when hidapi returns a nonzero result.
    return hidDevice && hid_set_nonblocking(hidDevice, nonBlocking ? 1 : 0) == 0;
}

int HidapiBackend::write(const QByteArray &report)
{
    if (!hidDevice)
        return -1;
    const int result = hid_write(hidDevice, reinterpret_cast<const unsigned char *>(report.constData()),
                                 size_t(report.size()));
    if (result < 0)
        qCDebug(lcComm) << "hid_write failed:" << lastError(hidDevice);
    return result;
}

bool HidapiBackend::read(QByteArray &report, int maxLength)
{
    report.clear();
    if (!hidDevice || maxLength <= 0)
        return false;
    QByteArray buffer(maxLength, '\0');
    const int result = hid_read(hidDevice, reinterpret_cast<unsigned char *>(buffer.data()), size_t(maxLength));
    if (result < 0) {
        qCDebug(lcComm) << "hid_read failed:" << lastError(hidDevice);
        return false;
    }
    // hid_read returns the byte count, which can be 0 when non-blocking with nothing waiting; for
    // example, maxLength 64 and result 8 keep only the first 8 bytes.
    report = buffer.left(result);
    return true;
}

void HidapiBackend::close()
{
    if (hidDevice) {
        hid_close(hidDevice);
        // Nulling the handle lets close run again, as the destructor does after an explicit close,
        // without closing the device twice.
        hidDevice = nullptr;
    }
}
