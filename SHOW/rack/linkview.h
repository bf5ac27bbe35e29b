#ifndef LINKVIEW_H
#define LINKVIEW_H

#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QString>
#include <QWidget>

#include "alldata.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QListWidget;
class QListWidgetItem;

namespace Ui {
class LinkView;
}

// The pauses of OK in synchronization mode; tests shorten them.
struct LinkTiming
{
    int levelStopPauseMs = 50;    // level reports stopped, before the host read
    int hostReadPauseMs = 1000;   // host read under way, before the link block
};

// The "Linking Manager" window: device links (LinkGroup g is the link in
// row g), their members, host, mode and the parameter categories that follow
// a link. Every change reaches the protocol controller as "SEND_UI_LINK" and
// the rack through the main window.
class LinkView : public QWidget
{
    Q_OBJECT

public:
    // The controller honours device-link groups 0..19 only.
    static constexpr int MaxLinks = DeviceLimits::ActiveLinkGroups;

    explicit LinkView(QWidget *parent = nullptr);
    ~LinkView() override;

    void addAvailableDevice(int devIndex, QString name);
    void selectFirstLink();
    // Empties the categories and sets the Link-All flag to 0 of every group
    // 0..99; members, modes, hosts and the link list stay.
    static void clearLinkProperties();
    // Nothing calls it: a discovered device renamed in place.
    void changeDeviceName(QString newName, int devIndex, QString oldName);

    // Every discovered device by name, with its device slot.
    const QMap<QString, int> &availableDevices() const { return deviceIndexes; }

    void setTiming(const LinkTiming &timing) { m_timing = timing; }

signals:
    void sigDataChange(QString, MessageCtl);
    void sigLinkState(bool state);
    void addRackView(QString rackName, int ListNum);
    void delRackView(QString rackName);
    void RacknameChange(QString old_Rack_name, QString rackName);
    void sigAddMulticast(QString OldGroup, QString NewGroup, QString DevName);
    void sigMainMulticast(QString OldGroup, QString DevName);

public slots:
    void DelLinkDev(QString name);
    void translateUI();
    void onMessageHandle(QString send, MessageCtl msg);
    void onCurrentIndex(QModelIndex index);

private slots:
    void onAllButton(int num);
    void onLinkButton(int num);
    void onLinkButton_Out(int num);
    void onLinkMode(int num);
    void on_listWidget_itemClicked(QListWidgetItem *item);
    void on_listWidget_currentRowChanged(int currentRow);
    void on_checkBox_LinkAll_clicked(bool checked);
    void on_checkBox_LinkAllEx_clicked(bool checked);
    void on_toolButton_left_clicked();
    void on_toolButton_right_clicked();
    void OnListWidgetDoubleClicked(QListWidgetItem *item);
    void on_listWidget_itemChanged(QListWidgetItem *item);
    void on_pushButton_clicked();

private:
    void initButtonGroups();
    void initLinkNumbers();

    void addLink();
    void deleteLink();
    void shiftGroupsDown(int from, int links);
    void toggleCategory(QAbstractButton *box, int code);

    void enableCategories();
    void disableCategories();
    void activateLinkAllBoxes();
    void deactivateLinkAllBoxes();
    QList<QCheckBox *> categoryBoxes() const;

    // The four refreshes that show group g in the properties panel.
    void showGroup(int g);
    void showProperties(int g);
    void showMembers(int g);
    void showMode(int g);
    void fillHostList(int g);
    void refreshAvailable();
    void setOkEnabled(bool enabled);
    void updateAddButton();

    // The last steps of OK in synchronization mode, after its pauses.
    void finishSynchronisation(const QString &link, const QString &host, int hostIndex);

    bool hasLink() const;
    QString linkName(int g) const;
    QString deviceName(int devIndex) const;
    bool isAcceptedLinkName(const QListWidgetItem *item, const QString &text) const;
    QString hostText() const;

    void sendSignal(int CTL, int devIndex, int refer);

    QButtonGroup *toolButtons;
    QButtonGroup *inBoxes;
    QButtonGroup *outBoxes;
    QButtonGroup *modeBoxes;
    QMap<QString, int> linkNumbers;
    QList<int> freeLinkNumbers;
    int currentGroup = -1;
    QMap<QString, int> deviceIndexes;
    QString oldLinkName;
    bool refreshing = false;
    Ui::LinkView *ui;
    LinkTiming m_timing;
};

#endif // LINKVIEW_H
