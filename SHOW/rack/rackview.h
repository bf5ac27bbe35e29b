#ifndef RACKVIEW_H
#define RACKVIEW_H

#include <QModelIndex>
#include <QWidget>

#include "alldata.h"
#include "racktiming.h"

namespace Ui {
class RackView;
}
class DocProgressbar;
class QMenu;
class QTimer;
class SetDevName;

// The device rack at the left of the main window: Scan and Links above the
// tree of groups ("Main Rack" and one per device link) and devices. Every
// device action is a message to the protocol controller (tag "SEND_UI");
// the tree's current device row also names the device the firmware upload
// addresses. A device linked to a host can take over the host's presets
// (the synchronisation: one read request per step, the controller passes the
// host's records on to the device).
class RackView : public QWidget
{
    Q_OBJECT

public:
    explicit RackView(QWidget *parent = nullptr);
    ~RackView() override;

    void addGroup(QString name);
    void addLinkGroup(QString name, int group);
    void SetState(QString group, int id, bool on);

    void setTiming(const RackTiming &timing);
    const RackTiming &timing() const { return m_timing; }

    // The context menu of a device row, its entries connected to the actions
    // on the current row; nullptr (no menu) for a group row or no row.
    QMenu *treeMenu(const QModelIndex &index, QWidget *parent = nullptr);

    // Kept for the rack's network devices and other models; nothing calls
    // them.
    QString localAddresses() const;
    int addDeviceRow(int groupId);
    int addDeviceRow(int groupId, const QString &type);
    void setDeviceTitle(const QString &title, int ID, int extra);
    QString deviceModelText() const;
    void onRackReserved();
    void onRackReserved(int a);
    void onRackReserved(int a, int b);
    void onRackReserved(int a, int b, int c);

signals:
    void sigDataChange(QString, MessageCtl);
    void sigAddDevView(int ID, QString devName, QByteArray Devtype);
    void sigOfflineDevView(int ID, QString devName, QByteArray Devtype);
    void sigAddLevelView(QString GDname, QString Gname, int ID, QString devName, QByteArray Devmode);
    void sigOfflineLevelView(QString GDname, QString Gname, int ID, QString devName, QByteArray Devmode);
    void sigAddLevelView2(QString GDname, QString Gname, int ID, QString devName, QString mode);
    void sigShowWidget(int ID);
    void sigDelWidget(int GID, QString GName, int ID, QString devName);
    void sigDisconnect(QString IP, int ID);
    void sigConnect(QString);
    void sigLinkView();
    void sigAddWidget(QString parentText, int ID, QString name, SendType type);
    void sigSetMode(QString mode, int ID);
    void sigConnect_UDP();
    void sigSetTooltip(QString);
    void sigScan();
    void clearRackView();
    void DelLinkDev(QString);

public slots:
    // Shows a device's connection state: 0 offline, 1 online, 2 connected.
    void setDeviceState(int devIndex, int state);
    // Shows the port the device was last heard on.
    void setDevicePort(int devIndex, const QString &port);
    void onAddDev(QString group, SendType type);
    void onDelRack(QString name);
    void onChangeName(QString old_List_name, QString name);
    void changeListName_get(int DevID);
    void changeListName(int DevID);
    void translateUI();
    void onDelDev();
    void SwitchItem(QString OldGroup, QString NewGroup, QString DevName);
    void SwitchItemMain(QString OldGroup, QString DevName);
    void onAddRack();
    void onAddDev2(QString mode);
    void SendData(QByteArray data);
    void onCurrentIndexChange(QModelIndex current);
    void stopClickTimer();
    void onSynDev();
    void updateProgressAndSendSignals();
    int addDevViewItem(QString group, QByteArray mode, int num = 0);
    int addDevViewItem(int group, QByteArray mode, int num = 0);
    void onLocalAddDev(QString group, QByteArray Devtype);
    QString DetermineModel(QString model);
    void onMessageHandle(QString send, MessageCtl msg);

private slots:
    void onTitleChange(int row, QString newTitle);
    void onTreeMenu(QPoint pos);
    void NameChange(QString name);
    void onTreeMenuConnect(bool checked);
    void onTreeMenuChange(bool checked);
    void onTreeMenuDisconnect(bool checked);
    void updateIPAddress();
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_Clear_clicked();
    void on_treeView_clicked(const QModelIndex &index);
    void on_treeView_doubleClicked(const QModelIndex &index);

private:
    void sendSignal(int CTL, TypeNumCH chType, int refer);
    // The current row when it is a device row, else an invalid index.
    QModelIndex currentDeviceRow() const;
    QModelIndex deviceRow(int devIndex) const;
    // Sets the reported name of DevID as its row's title; false when
    // nothing was stored.
    bool showReportedName(int DevID);
    // A deleted device leaves its device link as ">>" would take it out.
    void leaveLink(int devIndex);

    Ui::RackView *ui;
    QTimer *progressTimer;
    SetDevName *renameDialog;
    int syncProgress = 0;
    int syncStep = 0;
    int syncPreset = 1;
    QTimer *clickTimer;
    DocProgressbar *progressDialog;
    // The link host of the running synchronisation, resolved when it starts.
    int syncHost = 0;
    RackTiming m_timing;
};

#endif // RACKVIEW_H
