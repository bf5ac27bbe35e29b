// Grabs the rack as the user sees it: rows in the three states and a device
// link group inside the main window, a device row's context menu, the rename
// dialog with its refusal, and the synchronisation's progress window, in
// Chinese and English.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTranslator>

#include "alldata.h"
#include "docprogressbar.h"
#include "dtreeview.h"
#include "mainwindow.h"
#include "rackrows.h"
#include "rackview.h"
#include "setdevname.h"
#include "startup.h"
#include "testsupport.h"

namespace {

QString g_out;

void settle()
{
    for (int k = 0; k < 5; ++k)
        QApplication::processEvents();
}

// Shows the widget, lets five event passes settle it, and saves the widget's own grab, not the
// screen, as name.png in the output folder.
void save(QWidget *widget, const QString &name)
{
    widget->show();
    settle();
    widget->grab().save(QDir(g_out).filePath(name + QStringLiteral(".png")));
}

// Describes a simulated serial device for a slot. For example, slot 1 gives address /dev/pts/3, a
// device id of twelve 0x01 bytes, index 1 and name Dev1.
SendType device(int slot)
{
    SendType type;
    type.portType = PortKind::Serial;
    type.address = QStringLiteral("/dev/pts/%1").arg(slot + 2);
    type.devId = QByteArray(12, char(slot));
    type.devIndex = slot;
    type.name = QStringLiteral("Dev%1").arg(slot);
    return type;
}

void shoot(QTranslator *translator, const QString &suffix)
{
    MainWindow window;
    // Installed after the windows are built, as the program does.
    window.setTranslator(translator);
    auto *rack = window.findChild<RackView *>(QStringLiteral("widget_list"));
    auto *tree = rack->findChild<DTreeView *>(QStringLiteral("treeView"));
    QList<SendType> devices;
    for (int slot = 1; slot <= 5; ++slot)
        devices << device(slot);
    {
        // The device list and the name table are written while AllData's lock is held. The lock is
        // released at the end of this block.
        AllData::Lock lock;
        AllData::deviceList = devices;
        // Names as a full read leaves them: padded with zero bytes.
        AllData::deviceTable[1].deviceName = QString::fromUtf8("SIM1\0\0\0\0\0\0", 10);
        // The literal is three Chinese characters of three UTF-8 bytes each, plus one zero byte,
        // which makes exactly the 10 bytes read.
        AllData::deviceTable[2].deviceName = QString::fromUtf8("舞台左\0", 10);
    }
    // Each device gets its rack row first. Rows 1 and 2 then take the names set above.
    for (const SendType &type : devices)
        window.onUpdateListView(type);
    window.ChangeListName(1);
    window.ChangeListName(2);
    // Devices 1 and 3 get states 2 and 0 through the window's DSPstate signal. The other devices
    // keep the state they started with.
    emit window.DSPstate(1, 2);
    emit window.DSPstate(3, 0);
    // Link 1 is created, and Dev4 and Dev5 are moved from Main Rack into it. Link 2 is added after
    // them, left empty.
    window.addRackView(QStringLiteral("Link 1"), 0);
    rack->SwitchItem(QStringLiteral("Main Rack"), QStringLiteral("Link 1"), QStringLiteral("Dev4"));
    rack->SwitchItem(QStringLiteral("Main Rack"), QStringLiteral("Link 1"), QStringLiteral("Dev5"));
    window.addRackView(QStringLiteral("Link 2"), 1);
    // Device 2's row is made current so that a selected row appears in the grab.
    tree->setCurrentIndex(rackRowOf(tree, 2));
    window.show();
    save(&window, QStringLiteral("rack-mainwindow") + suffix);
    save(rack, QStringLiteral("rack") + suffix);

    // The menu of a linked device offers the synchronisation.
    AllData::unlinkedDevices = QStringList{QStringLiteral("Dev1"), QStringLiteral("Dev2"), QStringLiteral("Dev3")};
    tree->setCurrentIndex(rackRowOf(tree, 5));
    // The menu returned by treeMenu is held in a unique_ptr, so it is deleted when the function
    // returns. It pops up at the centre of device 5's row.
    std::unique_ptr<QMenu> menu(rack->treeMenu(rackRowOf(tree, 5)));
    menu->popup(rack->mapToGlobal(tree->visualRect(rackRowOf(tree, 5)).center()));
    save(menu.get(), QStringLiteral("rack-menu") + suffix);
    menu->hide();

    // The rename dialog is found as a top-level window by its class and object name.
    auto *rename = topLevel<SetDevName>(QStringLiteral("SetDevName"));
    rename->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QString::fromUtf8("舞台右"));
    save(rename, QStringLiteral("rack-rename") + suffix);
    // A six-character name is the refused case: after OK, the dialog's msgBox is grabbed instead.
    rename->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QString::fromUtf8("舞台右边音箱"));
    rename->findChild<QPushButton *>(QStringLiteral("pushButton_OK"))->click();
    save(rename->findChild<QMessageBox *>(QStringLiteral("msgBox")), QStringLiteral("rack-rename-refused") + suffix);
    rename->findChild<QMessageBox *>(QStringLiteral("msgBox"))->hide();
    rename->close();

    // The synchronisation progress window is shown at value 120 without any synchronisation
    // running.
    auto *progress = topLevel<DocProgressbar>(QStringLiteral("syncProgress"));
    progress->setValue(120);
    save(progress, QStringLiteral("rack-progress") + suffix);
    progress->hide();
    window.close();
    // The device list is emptied under the lock so the next language starts without devices. The
    // lock is held until the function returns.
    AllData::Lock lock;
    AllData::deviceList.clear();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    Startup::prepareApplication();
    for (int language : {1, 0}) {
        AllData::language = language;
        QTranslator translator;
        translator.load(language == 1 ? QStringLiteral(":/translations/ch.qm") : QStringLiteral(":/translations/en.qm"));
        // Tree ids and the unlinked list are cleared before each language, so the second window
        // does not inherit the first pass's rack.
        AllData::treeIds.clear();
        AllData::unlinkedDevices.clear();
        shoot(&translator, language == 1 ? QStringLiteral("-ch") : QStringLiteral("-en"));
        QApplication::removeTranslator(&translator);
    }
    Startup::stopWorkers();
    return 0;
}
