#ifndef CONTROLCORE_H
#define CONTROLCORE_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include "alldata.h"
#include "controltiming.h"
#include "handover.h"

class QThread;
class QTimer;

// The protocol controller. It lives in a thread of its own (created by the
// constructor) and is reached only through queued signals: it turns edit
// messages into device requests, decodes what the devices send into the
// device image, finds devices on the serial line and keeps the link alive.
//
// Split by concern: controlcore.cpp (thread, timers, detection, heartbeat,
// watchdog), controlcore_send.cpp (message handling and send path),
// controlcore_receive.cpp (receive path), controlcore_link.cpp (link
// propagation).
class ControlCore : public QObject
{
    Q_OBJECT

public:
    explicit ControlCore(QObject *parent = nullptr);
    explicit ControlCore(const ControlTiming &timing, QObject *parent = nullptr);
    ~ControlCore() override;

    // Stops the timers and the protocol thread and waits for it; called by
    // the destructor, safe to call twice. Call it from the creating thread.
    void shutdown();

    const ControlTiming &timing() const { return m_timing; }

    // Whether msg follows device-link group g (also decides group frames).
    bool IsLink(const MessageCtl &msg, int g) const;

    // The code and sub-kind the encoder is handed for a message of code ctl
    // (several message codes share one device command).
    struct CommandEncoding
    {
        int code;
        int sub;
    };
    static CommandEncoding encodingFor(int ctl, int refer);

signals:
    void sigDisposeData(SendType type, SendPack pack);
    void sigMessageData(QString send, MessageCtl msg);
    void sigReadyRead(QByteArray data);
    void sigDataChange(QString send, MessageCtl msg);
    void sigTimerHintDialog(int value);
    void sigshowLoading(int ms, QString str);
    void sighideLoading();
    void sigHeartState(bool state, int index);
    void sigClearLevel();
    void sigUdpConnect(QString address, int a, int b);
    void sigSetTooltip(QString text);
    void sigSetPross();
    void siginitUdpBroad();
    void siginitNetwork();
    void siginitSerial(QString port, int rate);
    void sigUpdateListView(SendType type);
    void ListViewIDchange(int devIndex);
    void sigUdpList();
    void initdata();
    void sigudpBroadcastSocketClose();
    void initFirEx();
    void DSPstate(int devIndex, int state);
    // A listed device was heard on another port than the one it is listed
    // with; the list entry names the new port from now on.
    void sigDevicePort(int devIndex, QString port);
    void sigCommunicationClose();
    void closeDetection();
    void DocDataSend(QByteArray data);
    void ListViewNamechange(QString name);

public slots:
    void onMessageHandle(QString send, MessageCtl msg);
    void onReadyRead(SendType type, QByteArray data);
    void onUdpTimerStart(int time);
    void onSenderData(SendType type, int refer1, int refer2, int refer3, int refer4);
    void onClearSendNum();
    void onUdpConnect(QString IP);
    void onCloseHeart();
    void clearRack();
    void onConnectDev(SendType endpoint);
    void timeDetectionConnStatus();
    void closeLevel();
    // Port status of the communication manager ("INIT_DONE", "INIT_ERROR",
    // "PORT_LOST"): detection counts an adapter only once it really opened.
    void onDeviceStatus(SendType type, QString status);
    // The window shows the device of that slot offline (a lost link, an
    // unanswered request): its next valid frame reports it found again.
    void onDeviceShownLost(int devIndex);

private slots:
    void onTimeDetection();
    void onSendHeartBeatData();

private:
    void construct();

    // Detection and network paths (controlcore.cpp).
    void detectSerialDevices();
    void connectNetwork(const QString &address);
    void startUdpDiscovery();
    bool isKnownNetworkAddress(const SendType &endpoint) const;
    void sendRawCommand(const SendType &endpoint, int a, int b, int c, int d, int e);
    void onFirGuardExpired(int n);
    void stopFirGuards();
    void linkLost();
    // A listed device sent a valid frame, on the port `from` names: a device
    // shown offline is shown found, one heard on another port is listed there.
    void noteHeard(const SendType &entry, const SendType &from);

    // Send path (controlcore_send.cpp).
    void sendHandle(const MessageCtl &msg);
    void composeSend(SendType dst, int a, int b, int c, int d, int e, QByteArray text);
    void injectMessage(const QString &tag, int CTL, TypeNumCH chType, TypeNumCH chType_2);
    void injectDeviceMessage(const QString &tag, int CTL, int devIndex);
    void sendReadAll(const SendType &endpoint);
    // Serial endpoint (id only) of a listed device; logs "error" when none.
    static bool deviceEndpoint(int devIndex, SendType *endpoint);
    void noteRequestSent(const MessageCtl &msg);
    void noteBlockWrite(const QByteArray &frame);

    // Receive path (controlcore_receive.cpp).
    void handleAnnouncement(const SendType &sender);
    void handleName(const SendType &sender, const QByteArray &data);
    void handleNotification(const SendType &sender);
    void handleNameList(const QByteArray &data);
    void handleDataReply(const SendType &sender, const QByteArray &data);
    void handleFullRead(const SendType &sender, const QByteArray &data);
    void handlePeqBlock(const SendType &sender, const QByteArray &data);
    void handleRawCoefficients(const SendType &sender, const QByteArray &data);
    void handleDecodedCoefficients(const SendType &sender, const QByteArray &data);
    void handleRecord(const SendType &sender, const QByteArray &data);
    void handleAcknowledgement(const SendType &sender, const QByteArray &data);
    void handleConnectAck(const SendType &sender);
    void handleDisconnectAck(const SendType &sender);
    void handleHandshakeAck(const SendType &sender);
    void storeLevels(const QByteArray &levels);
    void resumeLevelsAfterWrite(const SendType &sender);
    void requestFirCoefficients(const SendType &endpoint, quint8 t, quint8 i);

    // Link propagation (controlcore_link.cpp).
    void propagateChannelLink(const MessageCtl &msg);
    void propagateDeviceLink(const MessageCtl &msg);

    // Outstanding connects, reads and record requests.
    bool connectOutstandingFor(const QByteArray &devId) const;
    bool readOutstandingFor(const QByteArray &devId) const;
    void clearOutstanding();
    void closeRecordWindow();

    // Device-list access, always under the data model's lock (lookups:
    // AllData::findDevice).
    static QList<SendType> deviceListSnapshot();
    static bool isConnectedDevice(const QByteArray &devId);
    static int linkGroupOf(int devIndex);
    static QList<int> groupMembers(int g);
    static QList<StrDevCH> channelLinkList(int device, int h);

    ControlTiming m_timing;
    QThread *m_thread = nullptr;
    HandOver m_stopped;   // set by the protocol thread's last call in shutdown()

    // Members of the protocol controller.
    QStringList portList;
    QTimer *detectTimer = nullptr;
    int detectTickLimit = 3;
    int detectTicks = 0;
    QTimer *watchdogTimer = nullptr;
    QTimer *heartbeatTimer = nullptr;
    QTimer *firUploadTimers[8] = {};
    QList<SendType> pendingNetDevices;
    SendType serialTarget;
    QList<int> usedIndexes;
    int heartbeatIndex = 0;
    // Slots shown offline and not heard since.
    QSet<int> m_unheard;

    // Port named by the last detection open, until the manager reports it.
    QString m_openPending;
    // Device a connect (code 54 refer 1, or 107) was sent to, and when.
    QByteArray m_connectPending;
    QElapsedTimer m_connectSince;
    // Devices a read-all was sent to, and when.
    QHash<QByteArray, QElapsedTimer> m_readsPending;
    // Device asked for its archive records (codes 102..104) and the window in
    // which its F2 F3 records are accepted.
    QByteArray m_recordSource;
    // The records were asked for by an archive export, not a synchronisation.
    bool m_recordForExport = false;
    bool m_recordEnding = false;
    QTimer *m_recordTimer = nullptr;
    // A coefficient upload is acknowledged by F1 F2 7F, by its guard's
    // F1 FE n 7F, or by both; the first turns the level reports on again,
    // the second does not. The window ends with the next F2 write.
    enum class UploadLevels { None, Awaiting, Resumed };
    UploadLevels m_uploadLevels = UploadLevels::None;
};

#endif // CONTROLCORE_H
