/*
 * Saves a grab of the link manager in each language, with two link groups built from four
 * simulated serial devices. Before each pass, the shared device list is set under AllData's lock,
 * every active link group is reset and set to mode 1, and the unlinked list and stored link
 * properties are emptied. This way both languages start from the same state. Devices join through
 * the same buttons and check boxes a user clicks, found by object name.
 */
#include "shots_links.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QToolButton>

#include "alldata.h"
#include "linkview.h"
#include "shotsupport.h"

namespace {

// A name that matches no button does nothing.
void clickChild(LinkView &links, const char *name)
{
    if (auto *button = links.findChild<QAbstractButton *>(QLatin1String(name)))
        button->click();
}

// Selects the row of the available list whose text equals the name exactly, then clicks
// toolButton_left. A name not found there leaves the view unchanged.
void join(LinkView &links, const QString &name)
{
    auto *available = links.findChild<QListWidget *>(QStringLiteral("listWidget_Available"));
    const QList<QListWidgetItem *> rows = available->findItems(name, Qt::MatchExactly);
    if (rows.isEmpty())
        return;
    available->setCurrentItem(rows.first());
    clickChild(links, "toolButton_left");
}

} // namespace

void shootLinkManager(const QString &outDir)
{
    QList<SendType> devices;
    for (int slot = 1; slot <= 4; ++slot) {
        SendType device;
        device.portType = PortKind::Serial;
        // All four devices share one address and differ only by index 1 to 4 and name Dev1 to
        // Dev4.
        device.address = QStringLiteral("/dev/pts/3");
        device.devIndex = slot;
        device.name = QStringLiteral("Dev%1").arg(slot);
        devices << device;
    }
    forEachLanguage([&](const QString &suffix) {
        {
            AllData::Lock lock;
            AllData::deviceList = devices;
            // Each group is first replaced by a default record, and only then given mode 1.
            for (int g = 0; g < DeviceLimits::ActiveLinkGroups; ++g)
                AllData::deviceTable.linkGroups[g] = LinkGroup();
            for (int g = 0; g < DeviceLimits::ActiveLinkGroups; ++g)
                AllData::deviceTable.linkGroups[g].mode = 1;
        }
        AllData::unlinkedDevices.clear();
        LinkView::clearLinkProperties();

        LinkView links;
        links.translateUI();
        for (const SendType &device : qAsConst(devices))
            links.addAvailableDevice(device.devIndex, device.name);
        // DevLink is clicked before each set of joins: Dev4 joins after the first click, and Dev1
        // and Dev2 after the second.
        clickChild(links, "toolButton_DevLink");
        join(links, QStringLiteral("Dev4"));
        clickChild(links, "toolButton_DevLink");
        join(links, QStringLiteral("Dev1"));
        join(links, QStringLiteral("Dev2"));
        // Clicking toggles each box, so link-all and the four parameter boxes each end opposite to
        // how the view started them.
        clickChild(links, "checkBox_LinkAllEx");
        for (const char *box : {"checkBox_Vol_IN", "checkBox_Mute_IN", "checkBox_Vol_OUT", "checkBox_Comp_OUT"})
            clickChild(links, box);
        links.findChild<QComboBox *>(QStringLiteral("comboBox"))->setCurrentIndex(0);
        saveShot(&links, outDir, QStringLiteral("linkmanager") + suffix);
        links.close();
    });
    // Leaves the unlinked list and the device list empty for later shots. The lock is held until
    // the function returns.
    AllData::unlinkedDevices.clear();
    AllData::Lock lock;
    AllData::deviceList.clear();
}
