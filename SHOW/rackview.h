#ifndef RACKVIEW_H
#define RACKVIEW_H

#include <QModelIndex>
#include <QWidget>

#include "alldata.h"

namespace Ui {
class RackView;
}
class DocProgressbar;

// The device rack at the left of the main window: Scan and Links above the
// tree of groups and devices. Every device action is a message to the
// protocol controller (tag "SEND_UI").
class RackView : public QWidget
{
    Q_OBJECT

public:
    explicit RackView(QWidget *parent = nullptr);
    ~RackView() override;

    void addGroup(QString name);
    void addLinkGroup(QString name, int group);
    // Shows a device's connection state: 0 offline, 1 online, 2 connected.
    void setDeviceState(int devIndex, int state);

signals:
    void sigDataChange(QString, MessageCtl);
    void sigConnect(QString);
    void sigLinkView();
    void sigConnect_UDP();
    void sigSetTooltip(QString);
    void sigScan();
    void clearRackView();
    void DelLinkDev(QString);

public slots:
    void onAddDev(QString group, SendType type);
    void onDelRack(QString name);
    void onChangeName(QString old_List_name, QString name);
    void changeListName_get(int DevID);
    void translateUI();
    void onAddRack();
    void onAddDev2(QString mode);
    void onDelDev();
    void SwitchItem(QString, QString, QString);
    void SwitchItemMain(QString OldGroup, QString DevName);
    void SendData(QByteArray data);
    void onCurrentIndexChange(QModelIndex current);

private slots:
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_Clear_clicked();
    void on_treeView_clicked(const QModelIndex &index);
    void onTreeMenuConnect();

private:
    void sendSignal(int CTL, TypeNumCH chType, int refer);
    int deviceItemId(int devIndex) const;

    Ui::RackView *ui;
    DocProgressbar *progressDialog;
};

#endif // RACKVIEW_H
