#ifndef CONTROLCOREWIRING_H
#define CONTROLCOREWIRING_H

// The protocol controller wired to the real send queue and communication
// manager the way the composition root wires them, with a small stand-in
// for the main window's part (its relays, its reactions to a lost link and
// to a timed-out request, and the rows it shows: offline, found again, the
// port a device was heard on). For end-to-end tests and benchmarks against
// the simulated device.

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPair>

#include "alldata.h"
#include "communicationexecute.h"
#include "controlcore.h"
#include "hlsenddatahandle.h"

class WindowStandIn : public QObject
{
public:
    int initdata = 0;
    int closeDetection = 0;
    int clearLevel = 0;
    QList<SendType> listed;
    QList<QPair<int, int>> dspStates;
    QList<QPair<int, QString>> ports;   // (slot, port) as the controller reported them
    QList<QPair<QString, MessageCtl>> dataChanges;
    QList<SendMesStr> timeouts;
    QList<QPair<QString, QString>> statuses;

    // The composition root's connections that involve the controller, the
    // send queue and the manager, plus sigDeviceStatus to the controller.
    void wire(ControlCore *core)
    {
        m_core = core;
        CommunicationExecute *manager = CommunicationExecute::getInstance();
        manager->setFrameCutter(&AllData::cutFrame);
        HLSendDatahandle *queue = HLSendDatahandle::getInstance();

        m_connections
            << connect(core, &ControlCore::sigDisposeData, queue, &HLSendDatahandle::onDisposeData)
            << connect(manager, &CommunicationExecute::sigReadyRead, core, &ControlCore::onReadyRead)
            << connect(core, &ControlCore::sigCommunicationClose, manager, &CommunicationExecute::Close)
            << connect(core, &ControlCore::siginitSerial, manager, &CommunicationExecute::onDeviceInit)
            << connect(core, &ControlCore::siginitNetwork, manager, &CommunicationExecute::onUdpSocketInit)
            << connect(core, &ControlCore::siginitUdpBroad, manager, &CommunicationExecute::onUdpBroadcastSocketInit)
            << connect(core, &ControlCore::sigudpBroadcastSocketClose, manager,
                       &CommunicationExecute::onudpBroadcastSocketClose)
            << connect(manager, &CommunicationExecute::sigDeviceStatus, core, &ControlCore::onDeviceStatus)
            // The main window's part.
            << connect(manager, &CommunicationExecute::sigDeviceStatus, this,
                       [this](SendType type, QString status) { statuses.append({type.address, status}); })
            << connect(manager, &CommunicationExecute::sigWriteTimeout, this,
                       [this](SendMesStr data) { onDeviceTimeout(data); })
            << connect(core, &ControlCore::closeDetection, this, [this] { closeConnect(); })
            << connect(core, &ControlCore::sigDataChange, this,
                       [this](QString send, MessageCtl msg) { dataChanges.append({send, msg}); })
            << connect(core, &ControlCore::initdata, this, [this] { ++initdata; })
            << connect(core, &ControlCore::sigUpdateListView, this, [this](SendType type) { listed.append(type); })
            << connect(core, &ControlCore::sigClearLevel, this, [this] { ++clearLevel; })
            << connect(core, &ControlCore::DSPstate, this,
                       [this](int slot, int state) { dspStates.append({slot, state}); })
            << connect(core, &ControlCore::sigDevicePort, this,
                       [this](int slot, QString port) { ports.append({slot, port}); });
    }

    void unwire()
    {
        for (const QMetaObject::Connection &c : qAsConst(m_connections))
            disconnect(c);
        m_connections.clear();
    }

    // The main window's sigDataChange relay and its Scan relay.
    void sendMessage(const QString &tag, const MessageCtl &msg)
    {
        // As a queued signal delivers it: the arguments are copied by type.
        QMetaObject::invokeMethod(m_core, "onMessageHandle", Qt::QueuedConnection, Q_ARG(QString, tag),
                                  Q_ARG(MessageCtl, msg));
    }
    void send(int ctl, int refer, TypeNumCH ch, int devIndex, const QString &tag = QStringLiteral("SEND_UI"))
    {
        MessageCtl msg;
        msg.CTL = qint16(ctl);
        msg.refer = refer;
        msg.chType = ch;
        msg.devIndex = devIndex;
        sendMessage(tag, msg);
    }
    void scan()
    {
        QMetaObject::invokeMethod(m_core, "onUdpConnect", Qt::QueuedConnection,
                                  Q_ARG(QString, QStringLiteral("COM")));
    }

    // The rack's connect: remembers the device, then sends code 107.
    void connectDevice(int slot)
    {
        {
            AllData::Lock lock;
            for (const SendType &e : qAsConst(AllData::deviceList)) {
                if (e.devIndex == slot)
                    AllData::connectedDevice = e;
            }
        }
        AllData::currentDevice = slot;
        send(107, 0, TypeNumCH(), slot);
    }

private:
    // Link lost: what the main window does.
    void closeConnect()
    {
        ++closeDetection;
        AllData::connected = false;
        const int current = AllData::currentDevice;
        if (DeviceTable::validSlot(current)) {
            ChannelRecord *ch = AllData::deviceTable[current].channels;
            for (int c = 0; c < 4; ++c)
                ch[c].level = 0;
            ch[2].level2 = ch[3].level2 = 0;
            AllData::deviceTable[current].dataLoaded = 0;
        }
        showLost(current);
    }

    // The row shown offline: the controller reports the device's next frame.
    void showLost(int slot)
    {
        QMetaObject::invokeMethod(m_core, "onDeviceShownLost", Qt::QueuedConnection, Q_ARG(int, slot));
    }

    // A request given up: the device it addressed goes offline.
    void onDeviceTimeout(const SendMesStr &data)
    {
        timeouts.append(data);
        if (data.frame.isEmpty())
            return;
        const QByteArray id = data.frame.mid(6, 12);
        int slot = -1;
        {
            AllData::Lock lock;
            for (const SendType &e : qAsConst(AllData::deviceList)) {
                if (e.devId == id) {
                    slot = e.devIndex;
                    break;
                }
            }
        }
        if (slot < 0 || slot > 19)
            return;
        if (data.lineClosed && data.deviceAnswered)
            return;   // written to a closed line; the device answered since
        if (slot == AllData::currentDevice)
            AllData::connected = false;
        AllData::deviceTable[slot].dataLoaded = 0;
        AllData::deviceOnline[slot] = 0;
        showLost(slot);
    }

    ControlCore *m_core = nullptr;
    QList<QMetaObject::Connection> m_connections;
};

#endif // CONTROLCOREWIRING_H
