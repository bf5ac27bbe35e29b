#ifndef LINKVIEW_H
#define LINKVIEW_H

#include <QHash>
#include <QWidget>

#include "alldata.h"

namespace Ui {
class LinkView;
}

// The link manager window: device links, their members and the parameter
// categories that follow a link.
class LinkView : public QWidget
{
    Q_OBJECT

public:
    explicit LinkView(QWidget *parent = nullptr);
    ~LinkView() override;

    // Clears the linked categories of every link group and their modes.
    static void clearLinkProperties();

    // Devices offered for linking, by name.
    const QHash<QString, int> &availableDevices() const { return deviceSlots; }

signals:
    void sigDataChange(QString, MessageCtl);
    void addRackView(QString rackName, int ListNum);
    void delRackView(QString rackName);
    void RacknameChange(QString old_Rack_name, QString rackName);
    void sigAddMulticast(QString OldGroup, QString NewGroup, QString DevName);
    void sigMainMulticast(QString OldGroup, QString DevName);

public slots:
    void translateUI();
    void selectFirstLink();
    void addAvailableDevice(int devIndex, QString name);
    void DelLinkDev(QString name);

private:
    Ui::LinkView *ui;
    QHash<QString, int> deviceSlots;
};

#endif // LINKVIEW_H
