#ifndef CONTROLCORERECORDER_H
#define CONTROLCORERECORDER_H

// Test helpers around the protocol controller: a driver that calls its slots
// queued in the protocol thread (as the queued signals of the main window and
// the communication manager do), and a recorder that collects its signals in
// the test thread. Every connection to the recorder is queued, so its lists
// are only touched in the test thread.

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPair>
#include <QString>

#include "alldata.h"
#include "controlcore.h"

// The list, the session and the shared flags back to their start; the
// device records and link groups stay.
inline void resetSessionState()
{
    {
        AllData::Lock lock;
        AllData::deviceList.clear();
        AllData::connectedDevice = SendType();
        AllData::selectedDevice = SendType();
        for (auto &bytes : AllData::customFirBytes)
            bytes.clear();
        AllData::archiveFile = nullptr;
    }
    AllData::deviceOnline.fill(1);
    AllData::connected = false;
    AllData::currentDevice = 0;
    AllData::serialFound = 0;
    AllData::syncDevice = 0;
    AllData::archiveExporting = false;
    AllData::groupSend = false;
}

// Every device record, link group, list and shared flag back to its start.
inline void resetDeviceModel()
{
    resetSessionState();
    for (int s = 0; s < DeviceLimits::DeviceSlots; ++s)
        AllData::deviceTable[s] = DeviceRecord();
    for (int g = 0; g < DeviceLimits::LinkGroups; ++g)
        AllData::deviceTable.linkGroups[g] = LinkGroup();
    std::fill(std::begin(AllData::linkGroupMode), std::end(AllData::linkGroupMode), 0);
}

class ControlCoreDriver
{
public:
    explicit ControlCoreDriver(ControlCore *core) : m_core(core) {}

    // A payload from device `id` on serial port `port`.
    void receive(const QByteArray &id, const QByteArray &rest, const QString &port = QStringLiteral("/dev/pts/test"))
    {
        SendType from;
        from.portType = QStringLiteral("SERIAL_PORT");
        from.address = port;
        const QByteArray data = id + rest;
        post([core = m_core, from, data] { core->onReadyRead(from, data); });
    }

    void message(const QString &tag, const MessageCtl &msg)
    {
        post([core = m_core, tag, msg] { core->onMessageHandle(tag, msg); });
    }

    void send(int ctl, int refer = 0, TypeNumCH ch = TypeNumCH(), int devIndex = 0,
              const QString &tag = QStringLiteral("SEND_UI"))
    {
        MessageCtl msg;
        msg.CTL = qint16(ctl);
        msg.refer = refer;
        msg.chType = ch;
        msg.devIndex = devIndex;
        message(tag, msg);
    }

    void scan() { post([core = m_core] { core->onUdpConnect(QStringLiteral("COM")); }); }

    void status(const QString &port, const QString &text)
    {
        SendType type;
        type.portType = QStringLiteral("SERIAL_PORT");
        type.address = port;
        post([core = m_core, type, text] { core->onDeviceStatus(type, text); });
    }

    // Runs f in the protocol thread, queued behind everything posted so far.
    template<typename F>
    void post(F f)
    {
        Posted *call = keep(std::function<void()>(std::move(f)));
        QMetaObject::invokeMethod(m_core, [call] { call->run(); }, Qt::QueuedConnection);
    }

    // Waits until everything posted so far has been handled; what the
    // protocol thread wrote until then is the caller's to read.
    void sync()
    {
        Posted *call = keep([] {});
        QMetaObject::invokeMethod(m_core, [call] { call->run(); }, Qt::BlockingQueuedConnection);
        call->finished();
    }

    // The calls end with the driver, after the controller's shutdown.
    ~ControlCoreDriver()
    {
        for (const auto &call : m_posted)
            call->finished();
    }

private:
    // Qt's event queue orders a posted call after its post and a blocking
    // call's return after its run, but inside Qt, where ThreadSanitizer does
    // not look. The two flags show it both hand-overs; the driver keeps every
    // call, with the data it captured, until the protocol thread is done
    // with it, so that no thread frees what the other one reads.
    struct Posted
    {
        std::function<void()> call;
        std::atomic<bool> built{false};
        std::atomic<bool> done{false};

        void run()
        {
            built.load(std::memory_order_acquire);
            call();
            done.store(true, std::memory_order_release);
        }
        bool finished() const { return done.load(std::memory_order_acquire); }
    };

    Posted *keep(std::function<void()> f)
    {
        // Calls the protocol thread has finished go first.
        m_posted.erase(std::remove_if(m_posted.begin(), m_posted.end(),
                                      [](const std::unique_ptr<Posted> &call) { return call->finished(); }),
                       m_posted.end());
        auto *call = new Posted;
        call->call = std::move(f);
        call->built.store(true, std::memory_order_release);
        m_posted.emplace_back(call);
        return call;
    }

    std::vector<std::unique_ptr<Posted>> m_posted;
private:
    ControlCore *m_core;
};

class ControlCoreRecorder : public QObject
{
public:
    struct Request
    {
        SendType type;
        SendPack pack;
        // Payload of the frame (between length and sum).
        QByteArray payload() const { return pack.frame.mid(6, pack.frame.size() - 7); }
        // Payload after the 12-byte address.
        QByteArray command() const { return payload().mid(12); }
    };

    explicit ControlCoreRecorder(ControlCore *core, QObject *parent = nullptr) : QObject(parent)
    {
        connect(core, &ControlCore::sigDisposeData, this, [this](SendType type, SendPack pack) {
            requests.append({type, pack});
        });
        connect(core, &ControlCore::sigDataChange, this, [this](QString send, MessageCtl msg) {
            dataChanges.append({send, msg});
        });
        connect(core, &ControlCore::initdata, this, [this] { ++initdata; });
        connect(core, &ControlCore::closeDetection, this, [this] { ++closeDetection; });
        connect(core, &ControlCore::DSPstate, this, [this](int slot, int state) { dspStates.append({slot, state}); });
        connect(core, &ControlCore::sigDevicePort, this, [this](int slot, QString port) { ports.append({slot, port}); });
        connect(core, &ControlCore::sigUpdateListView, this, [this](SendType type) { listed.append(type); });
        connect(core, &ControlCore::ListViewIDchange, this, [this](int slot) { nameChanges.append(slot); });
        connect(core, &ControlCore::siginitSerial, this, [this](QString port, int rate) { opened.append({port, rate}); });
        connect(core, &ControlCore::sigSetTooltip, this, [this](QString text) { tooltips.append(text); });
        connect(core, &ControlCore::sigClearLevel, this, [this] { ++clearLevel; });
        connect(core, &ControlCore::sigSetPross, this, [this] { ++progress; });
        connect(core, &ControlCore::sigudpBroadcastSocketClose, this, [this] { ++broadcastClose; });
    }

    void clear()
    {
        requests.clear();
        dataChanges.clear();
        initdata = closeDetection = clearLevel = progress = broadcastClose = 0;
        dspStates.clear();
        ports.clear();
        listed.clear();
        nameChanges.clear();
        opened.clear();
        tooltips.clear();
    }

    // Requests whose command bytes (after the address) begin with `prefix`.
    QList<Request> withCommand(const QByteArray &prefix) const
    {
        QList<Request> found;
        for (const Request &r : requests) {
            if (r.command().startsWith(prefix))
                found.append(r);
        }
        return found;
    }
    int count(const QByteArray &prefix) const { return withCommand(prefix).size(); }

    QList<Request> requests;
    QList<QPair<QString, MessageCtl>> dataChanges;
    int initdata = 0;
    int closeDetection = 0;
    int clearLevel = 0;
    int progress = 0;
    int broadcastClose = 0;
    QList<QPair<int, int>> dspStates;
    QList<QPair<int, QString>> ports;
    QList<SendType> listed;
    QList<int> nameChanges;
    QList<QPair<QString, int>> opened;
    QList<QString> tooltips;
};

#endif // CONTROLCORERECORDER_H
