#ifndef USBCOMMUNICATION_H
#define USBCOMMUNICATION_H

#include "handover.h"
#include "hidbackend.h"
#include "rncommunicationbase.h"

#include <memory>

class QThread;
class QTimer;

// USB HID transport: cuts each frame into 64-byte output reports and polls the
// device for input reports every 10 ms. Runs in a thread of its own, created
// by the constructor and stopped by the destructor. The device's vendor and
// product id come from the settings file (keys below, group "config").
//
// "USB_PORT" input is reported with sigReadyRead, "USB_UPDATE" input with
// sigUpdate.
class usbcommunication : public RNCommunicationBase
{
    Q_OBJECT

public:
    static const QString VendorIdKey;    // "usbVendorId"
    static const QString ProductIdKey;   // "usbProductId"
    static constexpr int PollIntervalMs = 10;
    static constexpr unsigned long ReportGapMs = 50;

    // parent must stay null: the transport moves itself into its thread.
    // Without a back end the real hidapi is used.
    explicit usbcommunication(const QString &portName, QObject *parent = nullptr,
                              std::unique_ptr<HidBackend> backend = nullptr);
    // Closes the device in the transport's thread, then stops the thread and
    // waits for it. Call from the thread that created the transport.
    ~usbcommunication() override;

    virtual bool isOpen() const;
    virtual void closeDevice();

    // Reads the ids from the settings file; false when a key is absent or not
    // a hexadecimal id from 0001 to FFFF.
    static bool configuredIds(quint16 &vendorId, quint16 &productId);
    // One id as the settings file holds it: "0483", "0x0483" (hexadecimal, 1
    // to 4 digits, not zero); false, with id untouched, for anything else.
    static bool parseId(const QString &text, quint16 &id);

public slots:
    // Opens the device, or closes it when it is open (then returns false).
    bool CommunicationInit();
    void request(QByteArray frame);
    void close() override;

signals:
    void Error();
    void sigUpdate(SendType type, QByteArray data);

private slots:
    void onTimeOut();

private:
    void stopThread();

    std::unique_ptr<HidBackend> hid;
    QTimer *pollTimer = nullptr;
    QThread *workerThread = nullptr;
    HandOver m_handedBack;   // set by the thread's last call in stopThread()
};

// The facade the communication manager owns: lives in the communication
// thread, creates the transport and passes every call on to it by queued
// signals, so no caller ever waits for the device.
class usbconnect : public QObject
{
    Q_OBJECT

public:
    explicit usbconnect(const QString &portName, std::unique_ptr<HidBackend> backend = nullptr);
    // Deletes the transport, which stops its thread after the queued calls.
    ~usbconnect() override;

    void CommunicationInit();
    void request(const QByteArray &frame);
    void Close();

signals:
    void sigReadyRead(SendType type, QByteArray data);
    void sigUpdate(SendType type, QByteArray data);
    void sigCommunicationInit();
    void sigRequest(QByteArray frame);
    void sigClose();

private:
    usbcommunication *worker = nullptr;
};

#endif // USBCOMMUNICATION_H
