/*
 * Qt Test suite that checks MainWindow's widget layout, start state, signal wiring and slot
 * behaviour against the shared static model in AllData and the user.ini settings file. Before each
 * test, init creates a scratch work directory, resets the shared model and installs a MsgBox
 * handler that records every box and returns `answer`. Form finds the window's widgets by object
 * name so checks can reach them. The viewRows table lists the window's view connections.
 * viewConnection removes each one to prove it exists once, and viewConnectionEffect proves its
 * effect appears only while the connection is in place.
 */
#include <QtTest>

#include <QAbstractItemView>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QStackedWidget>
#include <QToolButton>
#include <QTranslator>

#include <functional>

#include "alldata.h"
#include "buttonview.h"
#include "cpage.h"
#include "docprogressbar.h"
#include "dtreeview.h"
#include "firview.h"
#include "function.h"
#include "linkview.h"
#include "mainwindow.h"
#include "homeprobe.h"
#include "monitorpage.h"
#include "msgbox.h"
#include "password.h"
#include "peqview.h"
#include "qprogressindicator.h"
#include "rackview.h"
#include "testsupport.h"


// The window's form and its overlays, found by object names.
struct Form
{
    // Looks every widget up by object name, so a renamed object shows up as a null pointer in the
    // checks that use it; the lookups give no ownership and the pointers live only as long as `w`.
    explicit Form(MainWindow *w)
    {
        centralwidget = w->findChild<QWidget *>("centralwidget");
        // qobject_cast yields null when the central widget's layout is not a QGridLayout, which
        // makes the layout checks in formHasItsObjectsInPlace fail.
        gridLayout = qobject_cast<QGridLayout *>(centralwidget->layout());
        widget_title = w->findChild<QWidget *>("widget_title");
        logo = w->findChild<QLabel *>("logo");
        label_Name = w->findChild<QLabel *>("label_Name");
        toolButton_Min = w->findChild<QToolButton *>("toolButton_Min");
        toolButton_Close = w->findChild<QToolButton *>("toolButton_Close");
        widget_list = w->findChild<RackView *>("widget_list");
        widget_page = w->findChild<CPage *>("widget_page");
        widget_button = w->findChild<ButtonView *>("widget_button");
        stackedWidget_Main = w->findChild<QStackedWidget *>("stackedWidget_Main");
        stackedWidget_MainPage = w->findChild<QWidget *>("stackedWidget_MainPage");
        stackedWidget = w->findChild<QStackedWidget *>("stackedWidget");
        Mainpage = w->findChild<Monitorpage *>("Mainpage");
        PEQ = w->findChild<PeqView *>("PEQ");
        FIR = w->findChild<FirView *>("FIR");
        widget = w->findChild<Function *>("widget");
        tipLabel = w->findChild<QLabel *>("tipLabel");
        tipTimer = w->findChild<QTimer *>("tipTimer");
        busyIndicator = w->findChild<QProgressIndicator *>("busyIndicator");
        progressTimer = w->findChild<QTimer *>("progressTimer");
        // The load-progress dialog is fetched through the topLevel helper rather than from the
        // window's children; constructionWritesStartState only requires it to exist and to start
        // hidden.
        readProgress = topLevel<DocProgressbar>(QStringLiteral("readProgress"));
    }
    // Plain non-owning pointers into the window under test; a Form must not outlive the MainWindow
    // it was built from.
    QWidget *centralwidget, *widget_title, *stackedWidget_MainPage;
    QGridLayout *gridLayout;
    QLabel *logo, *label_Name;
    QToolButton *toolButton_Min, *toolButton_Close;
    RackView *widget_list;
    CPage *widget_page;
    ButtonView *widget_button;
    QStackedWidget *stackedWidget_Main, *stackedWidget;
    Monitorpage *Mainpage;
    PeqView *PEQ;
    FirView *FIR;
    Function *widget;
    QLabel *tipLabel;
    QTimer *tipTimer;
    QProgressIndicator *busyIndicator;
    QTimer *progressTimer;
    DocProgressbar *readProgress;
};

namespace {
// A relative path, so it resolves against the current directory, where init creates a fresh
// translations directory before every test.
const QString iniPath = QStringLiteral("./translations/user.ini");

// Reads a key from the "config" group of user.ini; a missing key gives an empty string, so a check
// such as iniValue("language") == "0" fails when nothing was written.
QString iniValue(const QString &key)
{
    QSettings settings(iniPath, QSettings::IniFormat);
    return settings.value(QStringLiteral("config/") + key).toString();
}

// Puts the static model back to its start values, because the model outlives every window; it runs
// in init and between the two windows of viewConnectionEffect.
void resetModel()
{
    AllData::currentDevice = 0;
    AllData::connected = false;
    AllData::language = 1;
    // The lock stays held to the end of the function and covers the device list and both records;
    // slots 0 and 3 are the records the tests write to.
    AllData::Lock lock;
    AllData::deviceList.clear();
    AllData::deviceTable[0] = DeviceRecord();
    AllData::deviceTable[3] = DeviceRecord();
}

// Builds a serial-port device entry; for example device(2, "b") gives address "/dev/ttyS2", id
// "b", index 2 and, with no name given, the name "Dev2".
SendType device(int devIndex, const QByteArray &devId, const QString &name = QString())
{
    SendType type;
    type.portType = QStringLiteral("SERIAL_PORT");
    type.address = QStringLiteral("/dev/ttyS%1").arg(devIndex);
    type.devId = devId;
    type.devIndex = devIndex;
    type.name = name.isEmpty() ? QStringLiteral("Dev%1").arg(devIndex) : name;
    return type;
}

// Helpers for the effect checks of the view connections below.
DTreeView *rackTree(const Form &f)
{
    // The rack's tree view is found by the object name "treeView" inside the RackView.
    return f.widget_list->findChild<DTreeView *>("treeView");
}

// Top-level rows of the rack model are groups, such as "Main Rack" or "Link 1"; each name comes
// from the record stored on the row's index.
QStringList rackGroups(const Form &f)
{
    QStringList names;
    QStandardItemModel *model = rackTree(f)->treeModel();
    for (int g = 0; g < model->rowCount(); ++g)
        names << DTreeView::record(model->item(g)->index()).name;
    return names;
}

// Collects the child rows of every group whose name matches; an unknown group gives an empty list,
// and two groups with the same name would have their children joined in model order.
QList<STR_TREE_VIEW_INFO> rackDevices(const Form &f, const QString &group)
{
    QList<STR_TREE_VIEW_INFO> rows;
    QStandardItemModel *model = rackTree(f)->treeModel();
    for (int g = 0; g < model->rowCount(); ++g) {
        QStandardItem *item = model->item(g);
        if (DTreeView::record(item->index()).name != group)
            continue;
        for (int r = 0; r < item->rowCount(); ++r)
            rows << DTreeView::record(item->child(r)->index());
    }
    return rows;
}

// Reduces rackDevices to names so an order can be compared directly, as in the check that expects
// {"Dev2", "Dev1"}.
QStringList rackDeviceNames(const Form &f, const QString &group)
{
    QStringList names;
    const QList<STR_TREE_VIEW_INFO> rows = rackDevices(f, group);
    for (const STR_TREE_VIEW_INFO &row : rows)
        names << row.name;
    return names;
}

// Devices "Dev<slot>" listed and shown in the main rack, as if announced.
void addDevices(MainWindow &w, const QList<int> &indexes)
{
    // Each id is 12 bytes all equal to the slot number, so slots 1 and 2 get different ids.
    QList<SendType> list;
    for (int slot : indexes)
        list << device(slot, QByteArray(12, char(slot)));
    {
        // The lock covers only the list assignment and is released before the window's slot runs
        // at the loop below.
        AllData::Lock lock;
        AllData::deviceList = list;
    }
    // Each entry is announced to the window in list order, which puts it in the rack's "Main Rack"
    // group.
    for (const SendType &type : qAsConst(list))
        w.onUpdateListView(type);
}

// A view's edit leaves the window unchanged.
template <class View>
bool relaysEdits(MainWindow &w, View *view, void (View::*edit)(QString, MessageCtl))
{
    // CTL 7, refer 11 and devIndex 3 are arbitrary values that differ from a default MessageCtl,
    // so a relay that drops or rewrites any field fails the comparison.
    QSignalSpy relayed(&w, &MainWindow::sigDataChange);
    MessageCtl msg;
    msg.CTL = 7;
    msg.refer = 11;
    msg.devIndex = 3;
    (view->*edit)(QStringLiteral("SEND_UI"), msg);
    // Exactly one relay is required: none means the connection is missing, and two would mean it
    // was made twice.
    if (relayed.count() != 1 || relayed.at(0).at(0).toString() != QLatin1String("SEND_UI"))
        return false;
    const MessageCtl out = relayed.at(0).at(1).value<MessageCtl>();
    return out.CTL == 7 && out.refer == 11 && out.devIndex == 3;
}

// isVisibleTo checks visibility relative to the window, so the overlay counts as shown even though
// the window itself is never put on screen.
template <class View>
bool showsOverlay(MainWindow &w, const Form &f, View *view, void (View::*tip)(QString))
{
    (view->*tip)(QStringLiteral("Please Scan"));
    return f.tipLabel->isVisibleTo(&w) && f.tipLabel->text() == QLatin1String("Please Scan");
}

// The channel pages show the selected page's channel again. An output is
// selected, as the FIR page takes nothing else.
template <class View>
bool reloadsPages(const Form &f, View *view, void (View::*reload)())
{
    // The selected page is a static shared by every CPage, so it is saved and restored to keep
    // later rows independent of this one.
    const int selected = CPage::currentPage;
    CPage::currentPage = 3;
    // Both pages start on channel 2 so that a reload to the selected channel 3 is an observable
    // change (2 to 3) rather than a repeat of the same value.
    f.PEQ->init(2);
    f.FIR->init(2);
    (view->*reload)();
    const bool reloaded = f.PEQ->channel() == 3 && f.FIR->channel() == 3;
    CPage::currentPage = selected;
    return reloaded;
}

// Counts one emission of the window's signal during `trigger`, which catches both a missing relay
// and a doubled one.
template <class Signal>
bool windowEmitsOnce(MainWindow &w, Signal relayed, const std::function<void()> &trigger)
{
    QSignalSpy spy(&w, relayed);
    trigger();
    return spy.count() == 1;
}

// The window's view connections, grouped as the window makes them. Each
// check removes the connection it looks for, so every row gets a window of
// its own. The effect, where a row has one, emits the signal and tells
// whether its receiver did what it is there for; rows without one end in
// a slot that shows nothing yet.
using ViewCheck = std::function<bool(MainWindow &, const Form &)>;
// `connected` removes the row's connection and returns true only when one existed; `effect` may be
// null, and the name becomes the data row tag.
struct ViewRow
{
    const char *name;
    ViewCheck connected;
    ViewCheck effect;
};

const QList<ViewRow> &viewRows()
{
    using MW = MainWindow;
    using BV = ButtonView;
    using RV = RackView;
    using FN = Function;
    using LV = LinkView;
    // Built once on first use and shared by every data row; each lambda captures nothing and works
    // only on the window and Form it is handed.
    static const QList<ViewRow> table = {
        // The rack.
        {"rack edits are relayed",
         [](MW &w, const Form &f) { return QObject::disconnect(f.widget_list, &RV::sigDataChange, &w, &MW::sigDataChange); },
         [](MW &w, const Form &f) { return relaysEdits(w, f.widget_list, &RV::sigDataChange); }},
        {"rack scan is relayed to the controller",
         [](MW &w, const Form &f) { return QObject::disconnect(f.widget_list, &RV::sigConnect, &w, &MW::sigUdpConnect); },
         [](MW &w, const Form &f) {
             // The port type "COM" must arrive unchanged as the argument of the window's
             // sigUdpConnect.
             QSignalSpy relayed(&w, &MW::sigUdpConnect);
             emit f.widget_list->sigConnect(QStringLiteral("COM"));
             return relayed.count() == 1 && relayed.at(0).at(0).toString() == QLatin1String("COM");
         }},
        {"rack scan shows the spinner",
         [](MW &w, const Form &f) { return QObject::disconnect(f.widget_list, &RV::sigScan, &w, &MW::onSetScan); },
         [](MW &w, const Form &f) {
             // The scan must both show the busy spinner and set it spinning.
             emit f.widget_list->sigScan();
             return f.busyIndicator->isVisibleTo(&w) && f.busyIndicator->isAnimated();
         }},
        {"rack network connect arms the detection timer",
         [](MW &w, const Form &f) { return QObject::disconnect(f.widget_list, &RV::sigConnect_UDP, &w, &MW::onConnect); },
         [](MW &w, const Form &f) {
             // Only the single emission and its argument 300 are checked; the timer itself is not
             // started by anything here.
             QSignalSpy timer(&w, &MW::sigUdpTimerStart);
             emit f.widget_list->sigConnect_UDP();
             return timer.count() == 1 && timer.at(0).at(0).toInt() == 300;
         }},
        {"rack overlay text is shown",
         [](MW &w, const Form &f) { return QObject::disconnect(f.widget_list, &RV::sigSetTooltip, &w, &MW::onSetTooltip); },
         [](MW &w, const Form &f) { return showsOverlay(w, f, f.widget_list, &RV::sigSetTooltip); }},
        {"rack Links button opens the link manager",
         [](MW &w, const Form &f) { return QObject::disconnect(f.widget_list, &RV::sigLinkView, &w, &MW::Linkview); },
         [](MW &w, const Form &f) {
             // The link manager has no parent (see constructionWritesStartState), so isVisible
             // here means it was shown as its own window.
             emit f.widget_list->sigLinkView();
             return w.linkManager()->isVisible();
         }},
        {"device state reaches the rack",
         [](MW &w, const Form &f) { return QObject::disconnect(&w, &MW::DSPstate, f.widget_list, &RV::setDeviceState); },
         [](MW &w, const Form &f) {
             // One device sits in "Main Rack"; DSPstate(1, 2) must set that row's state to 2, and
             // value(0) returns an empty record instead of failing when the group has no rows.
             addDevices(w, {1});
             emit w.DSPstate(1, 2);
             return rackDevices(f, QStringLiteral("Main Rack")).value(0).state == 2;
         }},
        {"document data reaches the rack",
         [](MW &w, const Form &f) { return QObject::disconnect(&w, &MW::DocDataSend, f.widget_list, &RV::SendData); },
         nullptr},
        {"rack clear is relayed to the controller",
         [](MW &w, const Form &f) { return QObject::disconnect(f.widget_list, &RV::clearRackView, &w, &MW::clearRackView); },
         [](MW &w, const Form &f) { return windowEmitsOnce(w, &MW::clearRackView, [&] { emit f.widget_list->clearRackView(); }); }},
        {"rack clear empties the link groups",
         [](MW &w, const Form &f) { return QObject::disconnect(f.widget_list, &RV::clearRackView, &w, &MW::clearListView); },
         [](MW &, const Form &f) {
             // Link group 1 starts in mode 1, and clearing the rack must set it back to 0.
             AllData::linkGroupMode[1] = 1;
             emit f.widget_list->clearRackView();
             return AllData::linkGroupMode[1] == 0;
         }},
        {"deleted device leaves the link manager",
         [](MW &w, const Form &f) { return QObject::disconnect(f.widget_list, &RV::DelLinkDev, w.linkManager(), &LV::DelLinkDev); },
         [](MW &w, const Form &f) {
             // Dev1 is first made available in the link manager, so its removal by name is what is
             // being measured.
             w.linkManager()->addAvailableDevice(1, QStringLiteral("Dev1"));
             emit f.widget_list->DelLinkDev(QStringLiteral("Dev1"));
             return !w.linkManager()->availableDevices().contains(QStringLiteral("Dev1"));
         }},
        {"deleted device renumbers the list",
         [](MW &w, const Form &f) { return QObject::disconnect(f.widget_list, &RV::DelLinkDev, &w, &MW::resetListNum); },
         [](MW &, const Form &f) {
             {
                 // Dev2 starts at state 1; deleting Dev1 must renumber the entry after it down to
                 // 0, as deletionRenumbersFollowingEntries checks directly.
                 AllData::Lock lock;
                 AllData::deviceList = {device(1, "a"), device(2, "b")};
                 AllData::deviceList[1].state = 1;
             }
             emit f.widget_list->DelLinkDev(QStringLiteral("Dev1"));
             AllData::Lock lock;
             return AllData::deviceList.at(1).state == 0;
         }},
        // The link manager.
        {"link manager edits are relayed",
         [](MW &w, const Form &) { return QObject::disconnect(w.linkManager(), &LV::sigDataChange, &w, &MW::sigDataChange); },
         [](MW &w, const Form &) { return relaysEdits(w, w.linkManager(), &LV::sigDataChange); }},
        {"new link group appears in the rack",
         [](MW &w, const Form &) { return QObject::disconnect(w.linkManager(), &LV::addRackView, &w, &MW::addRackView); },
         [](MW &w, const Form &f) {
             // The name and index of the new group come from the signal; the rack must then list a
             // group named "Link 1".
             emit w.linkManager()->addRackView(QStringLiteral("Link 1"), 1);
             return rackGroups(f).contains(QStringLiteral("Link 1"));
         }},
        {"deleted link group leaves the rack",
         [](MW &w, const Form &) { return QObject::disconnect(w.linkManager(), &LV::delRackView, &w, &MW::delRackView); },
         [](MW &w, const Form &f) {
             // The group is added through the window's slot directly, so only the delete path
             // depends on the connection under test.
             w.addRackView(QStringLiteral("Link 1"), 1);
             emit w.linkManager()->delRackView(QStringLiteral("Link 1"));
             return !rackGroups(f).contains(QStringLiteral("Link 1"));
         }},
        {"renamed link group is renamed in the rack",
         [](MW &w, const Form &) { return QObject::disconnect(w.linkManager(), &LV::RacknameChange, &w, &MW::ChangeRackView); },
         [](MW &w, const Form &f) {
             // A rename must both add the new name and drop the old one, so a copy that left "Link
             // 1" behind fails.
             w.addRackView(QStringLiteral("Link 1"), 1);
             emit w.linkManager()->RacknameChange(QStringLiteral("Link 1"), QStringLiteral("Stage"));
             const QStringList groups = rackGroups(f);
             return groups.contains(QStringLiteral("Stage")) && !groups.contains(QStringLiteral("Link 1"));
         }},
        {"linked device moves to its group in the rack",
         [](MW &w, const Form &f) { return QObject::disconnect(w.linkManager(), &LV::sigAddMulticast, f.widget_list, &RV::SwitchItem); },
         [](MW &w, const Form &f) {
             // Dev1 starts in "Main Rack" and the group "Link 1" exists before the move;
             // afterwards the target group must hold Dev1 and nothing else.
             addDevices(w, {1});
             w.addRackView(QStringLiteral("Link 1"), 1);
             emit w.linkManager()->sigAddMulticast(QStringLiteral("Main Rack"), QStringLiteral("Link 1"), QStringLiteral("Dev1"));
             return rackDeviceNames(f, QStringLiteral("Link 1")) == QStringList{QStringLiteral("Dev1")};
         }},
        {"link host moves to the top of its group",
         [](MW &w, const Form &f) { return QObject::disconnect(w.linkManager(), &LV::sigMainMulticast, f.widget_list, &RV::SwitchItemMain); },
         [](MW &w, const Form &f) {
             // Dev1 and Dev2 are announced in that order, so Dev2 reaching the top reverses the
             // group's order to Dev2, Dev1.
             addDevices(w, {1, 2});
             emit w.linkManager()->sigMainMulticast(QStringLiteral("Main Rack"), QStringLiteral("Dev2"));
             return rackDeviceNames(f, QStringLiteral("Main Rack")) == QStringList({QStringLiteral("Dev2"), QStringLiteral("Dev1")});
         }},
        // The side panel.
        {"panel edits are relayed",
         [](MW &w, const Form &f) { return QObject::disconnect(f.widget_button, &BV::sigDataChange, &w, &MW::sigDataChange); },
         [](MW &w, const Form &f) { return relaysEdits(w, f.widget_button, &BV::sigDataChange); }},
        {"panel overlay text is shown",
         [](MW &w, const Form &f) { return QObject::disconnect(f.widget_button, &BV::sigSetTooltip, &w, &MW::onSetTooltip); },
         [](MW &w, const Form &f) { return showsOverlay(w, f, f.widget_button, &BV::sigSetTooltip); }},
        {"panel changes the page",
         [](MW &w, const Form &f) { return QObject::disconnect(f.widget_button, &BV::sigchangepage, &w, &MW::changepage); },
         [](MW &, const Form &f) {
             // Channel id 2 must show the channel page stack (main index 1) with the PEQ page on
             // channel 2.
             emit f.widget_button->sigchangepage(2);
             return f.stackedWidget_Main->currentIndex() == 1 && f.PEQ->channel() == 2;
         }},
        {"panel switches the language",
         [](MW &w, const Form &f) { return QObject::disconnect(f.widget_button, &BV::languageChange, &w, &MW::action_Language); },
         [](MW &, const Form &f) {
             // Starting from flag 1, the toggle must store "0" in user.ini, matching the "Chinese"
             // row of languageToggle.
             AllData::language = 1;
             emit f.widget_button->languageChange();
             return iniValue(QStringLiteral("language")) == QLatin1String("0");
         }},
        {"panel input link reloads the pages",
         [](MW &w, const Form &f) { return QObject::disconnect(f.widget_button, &BV::updataLink_IN, &w, &MW::CopyData_IN); },
         [](MW &, const Form &f) { return reloadsPages(f, f.widget_button, &BV::updataLink_IN); }},
        {"panel output link reloads the pages",
         [](MW &w, const Form &f) { return QObject::disconnect(f.widget_button, &BV::updataLink_OUT, &w, &MW::CopyData_IN); },
         [](MW &, const Form &f) { return reloadsPages(f, f.widget_button, &BV::updataLink_OUT); }},
        {"panel data init reloads the pages",
         [](MW &w, const Form &f) { return QObject::disconnect(f.widget_button, &BV::sigDataInit, &w, &MW::init); },
         [](MW &, const Form &f) { return reloadsPages(f, f.widget_button, &BV::sigDataInit); }},
        {"panel adds a rack group",
         [](MW &, const Form &f) { return QObject::disconnect(f.widget_button, &BV::sigAddRack, f.widget_list, &RV::onAddRack); },
         [](MW &, const Form &f) {
             // The group count is taken before the signal, so exactly one added group passes
             // whatever the rack already held.
             const int groups = rackGroups(f).size();
             emit f.widget_button->sigAddRack();
             return rackGroups(f).size() == groups + 1;
         }},
        {"panel adds a device to the rack",
         [](MW &, const Form &f) { return QObject::disconnect(f.widget_button, &BV::sigAddDev, f.widget_list, &RV::onAddDev2); },
         nullptr},
        {"panel deletes the rack's current device",
         [](MW &, const Form &f) { return QObject::disconnect(f.widget_button, &BV::sigDelDev, f.widget_list, &RV::onDelDev); },
         [](MW &w, const Form &f) {
             // The first child of the first group is Dev1 in "Main Rack"; it is made current
             // because the delete works on the rack's current device.
             addDevices(w, {1});
             QStandardItemModel *model = rackTree(f)->treeModel();
             rackTree(f)->setCurrentIndex(model->item(0)->child(0)->index());
             emit f.widget_button->sigDelDev();
             return rackDevices(f, QStringLiteral("Main Rack")).isEmpty();
         }},
        // The toolbar.
        {"toolbar edits are relayed",
         [](MW &w, const Form &f) { return QObject::disconnect(f.widget, &FN::sigDataChange, &w, &MW::sigDataChange); },
         [](MW &w, const Form &f) { return relaysEdits(w, f.widget, &FN::sigDataChange); }},
        {"toolbar overlay text is shown",
         [](MW &w, const Form &f) { return QObject::disconnect(f.widget, &FN::sigSetTooltip, &w, &MW::onSetTooltip); },
         [](MW &w, const Form &f) { return showsOverlay(w, f, f.widget, &FN::sigSetTooltip); }},
        {"toolbar data init reloads the pages",
         [](MW &w, const Form &f) { return QObject::disconnect(f.widget, &FN::sigDataInit, &w, &MW::init); },
         [](MW &, const Form &f) { return reloadsPages(f, f.widget, &FN::sigDataInit); }},
        {"toolbar level close is relayed to the controller",
         [](MW &w, const Form &f) { return QObject::disconnect(f.widget, &FN::closeLevel, &w, &MW::closeLevel); },
         [](MW &w, const Form &f) { return windowEmitsOnce(w, &MW::closeLevel, [&] { emit f.widget->closeLevel(); }); }},
        {"toolbar level close reaches the window's slot",
         [](MW &w, const Form &f) { return QObject::disconnect(f.widget, &FN::closeLevel, &w, &MW::closeLevelSlot); },
         nullptr},
        {"upgrade closes the transports",
         [](MW &w, const Form &f) { return QObject::disconnect(f.widget, &FN::sigCommunicationClose, &w, &MW::sigCommunicationClose); },
         [](MW &w, const Form &f) {
             return windowEmitsOnce(w, &MW::sigCommunicationClose, [&] { emit f.widget->sigCommunicationClose(); });
         }},
        {"upgrade restarts serial detection",
         [](MW &w, const Form &f) { return QObject::disconnect(f.widget, &FN::initSerial, &w, &MW::initSeriral); },
         [](MW &w, const Form &f) {
             // The found flag starts at 1; restarting detection must clear it and ask for one
             // "COM" scan.
             AllData::serialFound = 1;
             QSignalSpy scan(&w, &MW::sigUdpConnect);
             emit f.widget->initSerial();
             return scan.count() == 1 && scan.at(0).at(0).toString() == QLatin1String("COM") && AllData::serialFound == 0;
         }},
        // The key lock.
        {"toolbar key lock locks the pages",
         [](MW &w, const Form &f) { return QObject::disconnect(f.widget, &FN::sigKeyState, &w, &MW::setKeyState); },
         [](MW &, const Form &f) {
             // The lock disables only the page stack; keyLockThroughToolbar checks that the rack
             // and page selector stay enabled.
             emit f.widget->sigKeyState(true);
             return !f.stackedWidget_Main->isEnabled();
         }},
        {"login key state reaches the panel",
         [](MW &w, const Form &f) { return QObject::disconnect(&w, &MW::sigKeyState_F, f.widget_button, &BV::sigKeyState_F); },
         [](MW &w, const Form &f) {
             // The login window's key state is passed on to the panel's password dialog, which
             // must then report itself locked.
             emit w.sigKeyState_F(true);
             return f.widget_button->password()->isLocked();
         }},
        {"login key state reaches the toolbar",
         [](MW &w, const Form &f) { return QObject::disconnect(&w, &MW::sigKeyState_F, f.widget, &FN::sigKeyState_F); },
         [](MW &w, const Form &f) {
             emit w.sigKeyState_F(true);
             return f.widget->password()->isLocked();
         }},
        // The page selector and the channel pages.
        {"page selector changes the page",
         [](MW &w, const Form &f) { return QObject::disconnect(f.widget_page, &CPage::sigchangepage, &w, &MW::changepage); },
         [](MW &, const Form &f) {
             // The page selector's id 3 must, like the panel's, show the channel stack with PEQ on
             // channel 3.
             emit f.widget_page->sigchangepage(3);
             return f.stackedWidget_Main->currentIndex() == 1 && f.PEQ->channel() == 3;
         }},
        {"PEQ edits are relayed",
         [](MW &w, const Form &f) { return QObject::disconnect(f.PEQ, &PeqView::sigDataChange, &w, &MW::sigDataChange); },
         [](MW &w, const Form &f) { return relaysEdits(w, f.PEQ, &PeqView::sigDataChange); }},
        {"FIR edits are relayed",
         [](MW &w, const Form &f) { return QObject::disconnect(f.FIR, &FirView::sigDataChange, &w, &MW::sigDataChange); },
         [](MW &w, const Form &f) { return relaysEdits(w, f.FIR, &FirView::sigDataChange); }},
        {"FIR page toggles to the PEQ page",
         [](MW &w, const Form &f) { return QObject::disconnect(f.FIR, &FirView::changePEQ, &w, &MW::pageslot); },
         [](MW &, const Form &f) {
             // The FIR page is shown first (index 1) so that the toggle back to PEQ (index 0) is a
             // visible change.
             f.stackedWidget->setCurrentIndex(1);
             emit f.FIR->changePEQ();
             return f.stackedWidget->currentIndex() == 0;
         }},
        {"PEQ page toggles to the FIR page",
         [](MW &w, const Form &f) { return QObject::disconnect(f.PEQ, &PeqView::changePEQ, &w, &MW::pageslot); },
         [](MW &, const Form &f) {
             // A fresh window starts on the PEQ page (index 0), so the toggle must land on the FIR
             // page at index 1.
             emit f.PEQ->changePEQ();
             return f.stackedWidget->currentIndex() == 1;
         }},
        {"PEQ next buttons follow the channel",
         [](MW &w, const Form &f) { return QObject::disconnect(&w, &MW::sigNextbtn, f.PEQ, &PeqView::sigNextbtnstate); },
         [](MW &w, const Form &f) {
             // The window's signal is forwarded to a signal of PeqView, so the spy sits on the PEQ
             // page and checks that the argument true is kept.
             QSignalSpy next(f.PEQ, &PeqView::sigNextbtnstate);
             emit w.sigNextbtn(true);
             return next.count() == 1 && next.at(0).at(0).toBool();
         }},
        {"EQ reload reaches the PEQ page",
         [](MW &w, const Form &f) { return QObject::disconnect(&w, &MW::EQchange, f.PEQ, &PeqView::initdata); },
         nullptr},
        // The Home page.
        {"Home edits are relayed",
         [](MW &w, const Form &f) { return QObject::disconnect(f.Mainpage, &Monitorpage::sigDataChange, &w, &MW::sigDataChange); },
         [](MW &w, const Form &f) { return relaysEdits(w, f.Mainpage, &Monitorpage::sigDataChange); }},
        {"received values reload the Home strips",
         [](MW &w, const Form &f) { return QObject::disconnect(&w, &MW::sigMuteChange, f.Mainpage, &Monitorpage::initMonitor); },
         [](MW &w, const Form &f) {
             // Volume 123 is written straight into record 0, channel 0; after the reload signal,
             // the Home strip 0 must show the text AllData::volumeText formats for 123.
             AllData::deviceTable[0].channels[0].volume = 123;
             emit w.sigMuteChange();
             return HomeProbe::volumeText(HomeProbe::strip(f.Mainpage, 0)) == AllData::volumeText(123);
         }},
        {"Home EQ click reaches the panel",
         [](MW &, const Form &f) { return QObject::disconnect(f.Mainpage, &Monitorpage::sigEqClick, f.widget_button, &BV::SigleChagePage); },
         nullptr},
    };
    // Rows with a null effect are checked only for their connection, since their receiving slot
    // shows no result yet.
    return table;
}

// Despite its name, it sends a press and a release with any button. pos is in target's coordinates
// and is mapped to window and screen coordinates, but both events go to the window itself, so its
// own event handling is what reacts. The release carries no held buttons, as a real release does.
void leftClick(QWidget *target, QWidget *window, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent press(QEvent::MouseButtonPress, pos, target->mapTo(window, pos), target->mapToGlobal(pos), button,
                      button, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, target->mapTo(window, pos), target->mapToGlobal(pos), button,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
}
} // namespace

// One MainWindow is created per test function, or per data row, and destroyed at its end; the
// shared statics are reset by init instead.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void constructionWritesStartState();
    void formHasItsObjectsInPlace();
    void viewConnection_data();
    void viewConnection();
    void viewConnectionEffect_data();
    void viewConnectionEffect();
    void titleKeyKeepsItsValue();
    void brandingImages();
    void changepage_data();
    void changepage();
    void firToggleFollowsChosenChannel();
    void keyLockThroughToolbar();
    void titleBarDrag();
    void closeQuestion_data();
    void closeQuestion();
    void receivedMessageRouting_data();
    void receivedMessageRouting();
    void timeoutMarksDeviceOffline_data();
    void timeoutMarksDeviceOffline();
    void linkLostAndLevelReset();
    void deletionRenumbersFollowingEntries();
    void newDeviceReachesRackAndLinkManager();
    void overlayShowsFiveSecondsFromLastMessage();
    void scanSpinner();
    void progressRun_data();
    void progressRun();
    void languageToggle_data();
    void languageToggle();
    void languageChangeReachesEveryView();

private:
    // Scratch working directory created in init and deleted in cleanup, so files such as user.ini
    // start absent in every test.
    TempWorkDir *work = nullptr;
    // Every message-box request that reaches the MsgBox handler, in order; cleared in init.
    QList<MsgBox::Request> boxes;
    // Button the MsgBox handler answers with; closeQuestion sets it per data row, and the other
    // tests keep Ok.
    QMessageBox::StandardButton answer = QMessageBox::Ok;
};

// The work directory must exist before the translations directory is created inside it, and the
// model reset comes before any window is built.
void TestMainWindow::init()
{
    work = new TempWorkDir;
    QDir().mkpath(QStringLiteral("translations"));
    resetModel();
    boxes.clear();
    // The handler records the request and answers without showing a box, so no test blocks on a
    // modal dialog.
    MsgBox::setHandler([this](const MsgBox::Request &request) {
        boxes << request;
        return answer;
    });
}

// The handler captures `this`, so it is cleared before the work directory goes away.
void TestMainWindow::cleanup()
{
    MsgBox::setHandler({});
    delete work;
    work = nullptr;
}

void TestMainWindow::constructionWritesStartState()
{
    // The online flags are zeroed first, so the later all-ones check proves the constructor set
    // them.
    AllData::deviceOnline.fill(0);
    MainWindow window;
    // The title, with two spaces before the version, is fixed in the window and is also written to
    // the name label.
    QCOMPARE(window.windowTitle(), QStringLiteral("Velorane  V1.0.1"));
    QCOMPARE(Form(&window).label_Name->text(), QStringLiteral("Velorane  V1.0.1"));
    QCOMPARE(window.windowFlags() & (Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint),
             Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    // The width may vary between 1158 and 1200 while the height stays fixed at 700.
    QCOMPARE(window.minimumSize(), QSize(1158, 700));
    QCOMPARE(window.maximumSize(), QSize(1200, 700));
    // The constructor writes the title and both logo paths into user.ini, which started absent in
    // the fresh work directory.
    QCOMPARE(iniValue(QStringLiteral("titleName")), QStringLiteral("Velorane  V1.0.1"));
    QCOMPARE(iniValue(QStringLiteral("Bandlogo")), QStringLiteral("./translations/menuLogo.png"));
    QCOMPARE(iniValue(QStringLiteral("titleLogo")), QStringLiteral("./translations/titleLogo.png"));

    // These spot checks read default filter, compressor, FIR and crossover values that
    // construction writes into record 0; the two band counts differ between channel 0 (7) and
    // channel 3 (15).
    const DeviceRecord &record = AllData::deviceTable[0];
    QCOMPARE(record.channels[0].bandCount, 7);
    QCOMPARE(record.channels[3].bandCount, 15);
    QCOMPARE(int(record.channels[2].bandGain[14]), 120);
    QCOMPARE(int(record.channels[2].bandQ[0]), 30);
    QCOMPARE(record.channels[1].bandFreq[2], 155);
    QCOMPARE(record.channels[3].bandFreq[14], 20000);
    QCOMPARE(int(record.channels[0].compParam1), 190);
    QCOMPARE(int(record.channels[2].firTaps), 256);
    QCOMPARE(record.channels[3].highCutFreq, 20000);
    // Link groups 0 to 19 start in mode 1 and group 20 in mode 0.
    for (int g = 0; g < 20; ++g)
        QCOMPARE(AllData::deviceTable.linkGroups[g].mode, 1);
    QCOMPARE(AllData::deviceTable.linkGroups[20].mode, 0);
    // Slots 0 to 19 are marked online by construction; timeoutMarksDeviceOffline relies on this
    // when it expects slot 1 to stay at 1.
    for (int slot = 0; slot < 20; ++slot)
        QCOMPARE(int(AllData::deviceOnline[slot]), 1);

    // Both stacks start on their first page: Home in the main stack and PEQ in the channel stack.
    const Form form(&window);
    QCOMPARE(form.stackedWidget_Main->currentIndex(), 0);
    QCOMPARE(form.stackedWidget->currentIndex(), 0);
    QVERIFY(form.widget_button->isVisibleTo(&window));
    QVERIFY(!form.tipLabel->isVisibleTo(&window));
    QVERIFY(!form.busyIndicator->isVisibleTo(&window));
    QVERIFY(form.readProgress);
    QVERIFY(!form.readProgress->isVisible());
    QCOMPARE(form.readProgress->windowTitle(), QStringLiteral("Loading"));
    QVERIFY(!window.linkManager()->isVisible());
    // The link manager is parentless, so it is a separate top-level window and not part of the
    // main form.
    QVERIFY(window.linkManager()->parent() == nullptr);
    // The overlay label spans the whole 1200 by 700 area, so it covers the window while it is
    // shown.
    QCOMPARE(form.tipLabel->geometry(), QRect(0, 0, 1200, 700));
    QVERIFY(form.tipLabel->font().bold());
    QCOMPARE(form.tipLabel->font().pointSize(), 20);
    // Not locked: a click on the page area shows no lock message.
    leftClick(form.stackedWidget_Main, &window, QPoint(50, 50));
    QCOMPARE(boxes.count(), 0);
}

// Pins the form's nesting: the title in grid row 0, the toolbar in row 1, and in row 2, column 1
// the rack beside a column with the page selector above the panel and main stack; row 2, column 0
// stays empty.
void TestMainWindow::formHasItsObjectsInPlace()
{
    MainWindow window;
    Form form(&window);
    Form *ui = &form;
    QCOMPARE(window.objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(window.centralWidget(), ui->centralwidget);
    QCOMPARE(ui->gridLayout->itemAtPosition(0, 0)->widget(), ui->widget_title);
    QCOMPARE(ui->gridLayout->itemAtPosition(1, 0)->widget(), static_cast<QWidget *>(ui->widget));
    QLayout *body = ui->gridLayout->itemAtPosition(2, 1)->layout();
    QCOMPARE(body->objectName(), QStringLiteral("horizontalLayout_2"));
    QVERIFY(ui->gridLayout->itemAtPosition(2, 0) == nullptr);
    QCOMPARE(body->itemAt(0)->widget(), static_cast<QWidget *>(ui->widget_list));
    QLayout *column = body->itemAt(1)->layout();
    QCOMPARE(column->objectName(), QStringLiteral("verticalLayout"));
    QCOMPARE(column->itemAt(0)->widget(), static_cast<QWidget *>(ui->widget_page));
    QLayout *row = column->itemAt(1)->layout();
    QCOMPARE(row->objectName(), QStringLiteral("horizontalLayout"));
    QCOMPARE(row->itemAt(0)->widget(), static_cast<QWidget *>(ui->widget_button));
    QCOMPARE(row->itemAt(1)->widget(), static_cast<QWidget *>(ui->stackedWidget_Main));
    QCOMPARE(ui->stackedWidget_Main->widget(0), static_cast<QWidget *>(ui->Mainpage));
    QCOMPARE(ui->stackedWidget_Main->widget(1), ui->stackedWidget_MainPage);
    QCOMPARE(ui->stackedWidget_MainPage->layout()->objectName(), QStringLiteral("verticalLayout_3"));
    QCOMPARE(ui->stackedWidget->widget(0), static_cast<QWidget *>(ui->PEQ));
    QCOMPARE(ui->stackedWidget->widget(1), static_cast<QWidget *>(ui->FIR));
    QCOMPARE(ui->widget_list->minimumWidth(), 200);
    QCOMPARE(ui->widget_list->maximumWidth(), 200);
    QCOMPARE(ui->widget_title->maximumHeight(), 30);
    QCOMPARE(ui->logo->size(), QSize(18, 18));
    QCOMPARE(ui->toolButton_Min->size(), QSize(28, 28));
    QCOMPARE(ui->toolButton_Close->size(), QSize(28, 28));
    QVERIFY(ui->logo->text().isEmpty());
    QVERIFY(ui->toolButton_Close->text().isEmpty());
}

// One data row per table entry, tagged with the entry's name and carrying its index into the
// table.
void TestMainWindow::viewConnection_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < viewRows().size(); ++i)
        QTest::newRow(viewRows().at(i).name) << i;
}

// Every row must find its connection on a fresh window, and the second removal must then find
// none.
void TestMainWindow::viewConnection()
{
    QFETCH(int, row);
    // Guards the table's size, so a row added or dropped shows up here as well as in its own data
    // row.
    QCOMPARE(viewRows().size(), 48);
    MainWindow window;
    const Form form(&window);
    QVERIFY(viewRows().at(row).connected(window, form));
    // Exactly one such connection.
    QVERIFY(!viewRows().at(row).connected(window, form));
}

// Only rows with an effect get a data row here; the rest are covered by viewConnection alone.
void TestMainWindow::viewConnectionEffect_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < viewRows().size(); ++i) {
        if (viewRows().at(i).effect)
            QTest::newRow(viewRows().at(i).name) << i;
    }
}

// The effect shows with the connection and not without it.
void TestMainWindow::viewConnectionEffect()
{
    // The first window has its connection removed and must show no effect; resetModel then clears
    // whatever that attempt wrote to the statics before a second, fully wired window must show it.
    QFETCH(int, row);
    const ViewRow &check = viewRows().at(row);
    {
        MainWindow window;
        const Form form(&window);
        QVERIFY(check.connected(window, form));
        QVERIFY2(!check.effect(window, form), "the effect shows without the connection");
    }
    resetModel();
    MainWindow window;
    // The temporary Form lives until the end of the full expression, which covers the effect call.
    QVERIFY2(check.effect(window, Form(&window)), "the effect does not show");
}

// user.ini already holds a title before the window exists; the settings object is destroyed at the
// end of the scope, which writes the value to the file before construction reads it.
void TestMainWindow::titleKeyKeepsItsValue()
{
    {
        QSettings settings(iniPath, QSettings::IniFormat);
        settings.setValue(QStringLiteral("config/titleName"), QStringLiteral("Hall B"));
    }
    MainWindow window;
    // The window keeps its built-in title, and the stored "Hall B" is left as it was rather than
    // overwritten.
    QCOMPARE(window.windowTitle(), QStringLiteral("Velorane  V1.0.1"));
    QCOMPARE(iniValue(QStringLiteral("titleName")), QStringLiteral("Hall B"));
}

// A valid menu logo becomes the toolbar's background through its style sheet, while an unreadable
// title logo leaves the built-in resource image on the logo label.
void TestMainWindow::brandingImages()
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QVERIFY(logo.save(QStringLiteral("translations/menuLogo.png")));
    QFile broken(QStringLiteral("translations/titleLogo.png"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not an image");
    broken.close();

    // ignoreMessage must come before construction, and it also fails the test if that warning
    // never appears.
    QTest::ignoreMessage(QtWarningMsg, "Failed to load image: \"./translations/titleLogo.png\"");
    MainWindow window;
    QCOMPARE(Form(&window).widget->styleSheet(),
             QStringLiteral("#widget { background-image: url(./translations/menuLogo.png); }"));
    QCOMPARE(Form(&window).logo->styleSheet(), QStringLiteral("image: url(:/image/image/W8841.png);"));
}

// Ids 0 to 3 are the channel pages, 4 is Home, and any other id changes nothing. nextButtons is 0
// for inputs and 1 for outputs; for example "OUT 1" (id 2) expects the main index 1, PEQ on
// channel 2, the panel hidden and sigNextbtn(true).
void TestMainWindow::changepage_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("mainIndex");
    QTest::addColumn<int>("peqChannel");
    QTest::addColumn<bool>("panelShown");
    QTest::addColumn<int>("nextButtons");  // -1: sigNextbtn not emitted

    QTest::newRow("IN A") << 0 << 1 << 0 << false << 0;
    QTest::newRow("IN B") << 1 << 1 << 1 << false << 0;
    QTest::newRow("OUT 1") << 2 << 1 << 2 << false << 1;
    QTest::newRow("OUT 2") << 3 << 1 << 3 << false << 1;
    QTest::newRow("Home") << 4 << 0 << -1 << true << -1;
    QTest::newRow("5 changes nothing") << 5 << 0 << -1 << true << -1;
    QTest::newRow("-1 changes nothing") << -1 << 0 << -1 << true << -1;
}

// Each row builds its own window and calls changepage with one id directly.
void TestMainWindow::changepage()
{
    QFETCH(int, id);
    QFETCH(int, mainIndex);
    QFETCH(int, peqChannel);
    QFETCH(bool, panelShown);
    QFETCH(int, nextButtons);

    MainWindow window;
    Form form(&window);
    Form *ui = &form;
    // The FIR page is shown first, so a channel id must switch back to PEQ (index 0), while Home
    // and out-of-range ids must leave it on index 1.
    ui->stackedWidget->setCurrentIndex(1);
    QSignalSpy next(&window, &MainWindow::sigNextbtn);
    QSignalSpy shown(&window, &MainWindow::sigDatashow);
    QSignalSpy relayed(ui->PEQ, &PeqView::sigNextbtnstate);
    window.changepage(id);

    QCOMPARE(ui->stackedWidget_Main->currentIndex(), mainIndex);
    QCOMPARE(ui->widget_button->isVisibleTo(&window), panelShown);
    // Rows without a channel page stop here, after checking that neither the next-button signal
    // nor the page switch happened.
    if (nextButtons < 0) {
        QCOMPARE(next.count(), 0);
        QCOMPARE(ui->stackedWidget->currentIndex(), 1);
        return;
    }
    QCOMPARE(ui->PEQ->channel(), peqChannel);
    QCOMPARE(ui->stackedWidget->currentIndex(), 0);
    QCOMPARE(next.count(), 1);
    QCOMPARE(next.at(0).at(0).toBool(), nextButtons == 1);
    // Exactly one forwarded next-button state reaches the PEQ page, and sigDatashow carries the
    // same bool followed by the chosen id.
    QCOMPARE(relayed.count(), 1);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(0).toBool(), nextButtons == 1);
    QCOMPARE(shown.at(0).at(1).toInt(), id);
}

// The selector starts on Home (id 4). Clicking channel 3 and toggling shows FIR on channel 3.
// Choosing OUT 1 then returns to PEQ on channel 2, and both toggles keep that channel.
void TestMainWindow::firToggleFollowsChosenChannel()
{
    MainWindow window;
    Form form(&window);
    Form *ui = &form;
    QCOMPARE(CPage::currentPage, 4);
    ui->widget_page->onButtonClicked(3);
    emit ui->PEQ->changePEQ();
    QCOMPARE(ui->stackedWidget->currentIndex(), 1);
    QCOMPARE(ui->FIR->channel(), 3);

    // OUT 1 while OUT 2's FIR page is shown opens OUT 1's PEQ page.
    ui->widget_page->onButtonClicked(2);
    QCOMPARE(ui->stackedWidget->currentIndex(), 0);
    QCOMPARE(ui->PEQ->channel(), 2);
    emit ui->PEQ->changePEQ();
    QCOMPARE(ui->FIR->channel(), 2);
    emit ui->FIR->changePEQ();
    QCOMPARE(ui->stackedWidget->currentIndex(), 0);

    // Home chosen last: init hands the id 4 to the channel pages.
    ui->widget_page->onButtonClicked(4);
    window.init();
    QCOMPARE(ui->PEQ->channel(), 4);
    // Choosing IN A (id 0) hides the side panel, as changepage does for every channel id.
    ui->widget_page->onButtonClicked(0);
    QVERIFY(!ui->widget_button->isVisibleTo(&window));
}

// Locks through the toolbar's password dialog and checks that only the page stack is disabled,
// along with the five toolbar buttons other than Lock. Exactly one SEND_UI message goes out, with
// refer 0 for lock; unlocking sends refer 1.
void TestMainWindow::keyLockThroughToolbar()
{
    MainWindow window;
    Form form(&window);
    Form *ui = &form;
    QSignalSpy sent(&window, &MainWindow::sigDataChange);
    Password *password = ui->widget->password();

    emit password->sigKeyState(true);
    QVERIFY(!ui->stackedWidget_Main->isEnabled());
    QVERIFY(ui->widget_list->isEnabled());
    QVERIFY(ui->widget_page->isEnabled());
    // The lock's message carries CTL 54 and devIndex 0; the spy counts every sigDataChange from
    // here on.
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(0).toString(), QStringLiteral("SEND_UI"));
    MessageCtl msg = sent.at(0).at(1).value<MessageCtl>();
    QCOMPARE(int(msg.CTL), 54);
    QCOMPARE(msg.refer, 0);
    QCOMPARE(msg.devIndex, 0);
    for (const char *name :
         {"pushButton_localS", "pushButton_localL", "pushButton_save", "pushButton_doc", "pushButton_ug"})
        QVERIFY2(!ui->widget->findChild<QPushButton *>(name)->isEnabled(), name);
    QVERIFY(ui->widget->findChild<QPushButton *>("pushButton_Lock")->isEnabled());

    // A left click on the page area shows the lock message; a right click nothing.
    leftClick(ui->stackedWidget_Main, &window, QPoint(50, 50), Qt::RightButton);
    QCOMPARE(boxes.count(), 0);
    leftClick(ui->stackedWidget_Main, &window, QPoint(50, 50));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.at(0).title, QStringLiteral("LQ93"));
    QCOMPARE(boxes.at(0).text, QStringLiteral("The machine is locked. Please contact the administrator"));
    QVERIFY(!ui->stackedWidget_Main->isEnabled());

    // The lock survives a page change; unlocking enables and tells the device.
    window.changepage(2);
    QVERIFY(!ui->stackedWidget_Main->isEnabled());
    emit password->sigKeyState(false);
    QVERIFY(ui->stackedWidget_Main->isEnabled());
    QCOMPARE(sent.count(), 2);
    QCOMPARE(sent.at(1).at(1).value<MessageCtl>().refer, 1);
    // Once unlocked, the same left click adds no box, so the count stays at 1.
    leftClick(ui->stackedWidget_Main, &window, QPoint(50, 50));
    QCOMPARE(boxes.count(), 1);
    QVERIFY(ui->widget->findChild<QPushButton *>("pushButton_ug")->isEnabled());

    // The login window's key state sets the dialogs' switches, no button.
    emit window.sigKeyState_F(true);
    QVERIFY(password->isLocked());
    QVERIFY(ui->widget_button->password()->isLocked());
    QVERIFY(ui->widget->findChild<QPushButton *>("pushButton_ug")->isEnabled());
    QCOMPARE(sent.count(), 2);
}

// The window is shown and exposed so that move and pos refer to a real window.
void TestMainWindow::titleBarDrag()
{
    MainWindow window;
    window.move(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Each event carries pos in window coordinates and LeftButton as its button; `buttons` says
    // which buttons are held.
    auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
        QMouseEvent event(type, pos, window.mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    };
    // A press at y 15 falls inside the 30-pixel title bar; the move by (30, 20) must shift the
    // window from (100, 100) to (130, 120).
    send(QEvent::MouseButtonPress, QPoint(500, 15), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(530, 35), Qt::LeftButton);
    QCOMPARE(window.pos(), QPoint(130, 120));
    // After the release, a move with no button held must not drag the window any further.
    send(QEvent::MouseButtonRelease, QPoint(530, 35), Qt::NoButton);
    send(QEvent::MouseMove, QPoint(560, 55), Qt::NoButton);
    QCOMPARE(window.pos(), QPoint(130, 120));

    // A press below the title bar starts no drag.
    send(QEvent::MouseButtonPress, QPoint(500, 300), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(520, 320), Qt::LeftButton);
    QCOMPARE(window.pos(), QPoint(130, 120));
}

// Escape stands in for a box closed without choosing a button; only Ok ends the program.
void TestMainWindow::closeQuestion_data()
{
    QTest::addColumn<int>("reply");
    QTest::addColumn<bool>("ends");
    QTest::newRow("OK ends the program") << int(QMessageBox::Ok) << true;
    QTest::newRow("No keeps it running") << int(QMessageBox::No) << false;
    QTest::newRow("closed box keeps it running") << int(QMessageBox::Escape) << false;
}

// The handler answers with the row's button. Clicking Close once the loop runs must end the
// program, making exec return 0, only on Ok. Otherwise the 500 ms guard stops the loop with 42, so
// a refusal cannot hang the test.
void TestMainWindow::closeQuestion()
{
    QFETCH(int, reply);
    QFETCH(bool, ends);
    answer = QMessageBox::StandardButton(reply);
    MainWindow window;
    bool ended = false;
    int code = -1;
    // The click is queued at 0 ms, so it runs inside exec below rather than before the loop
    // starts.
    QTimer::singleShot(0, &window, [&] { Form(&window).toolButton_Close->click(); });
    QTimer::singleShot(500, &window, [&] {
        if (!ended)
            QCoreApplication::exit(42);
    });
    code = QCoreApplication::exec();
    ended = true;
    QCOMPARE(code, ends ? 0 : 42);
    // Exactly one question is asked, with Ok and No offered, No as the default and the window as
    // parent.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.at(0).title, QStringLiteral("Velorane"));
    QCOMPARE(boxes.at(0).text, QStringLiteral("Would you really close the software?"));
    QCOMPARE(boxes.at(0).buttons, QMessageBox::Ok | QMessageBox::No);
    QCOMPARE(boxes.at(0).defaultButton, QMessageBox::No);
    QCOMPARE(boxes.at(0).parent, static_cast<QWidget *>(&window));
}

// reload means sigMuteChange is emitted once; strip means the OUT 1 strip changes without a
// reload; meters means its meter shows the stored level 40. A SEND_UI tag leaves everything
// untouched.
void TestMainWindow::receivedMessageRouting_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("ctl");
    QTest::addColumn<bool>("reload");
    QTest::addColumn<bool>("strip");
    QTest::addColumn<bool>("meters");

    QTest::newRow("mute received") << "RECV_DATA" << 3 << true << true << false;
    QTest::newRow("volume received") << "RECV_DATA" << 2 << true << true << false;
    QTest::newRow("mute from a view") << "SEND_UI" << 3 << false << false << false;
    QTest::newRow("levels") << "RECV_DATA" << 60 << false << false << true;
    QTest::newRow("PEQ value") << "RECV_DATA" << 26 << false << false << false;
    QTest::newRow("full read") << "RECV_DATA" << 52 << false << false << false;
    QTest::newRow("input source") << "RECV_DATA" << 90 << true << false << false;
}

void TestMainWindow::receivedMessageRouting()
{
    QFETCH(QString, tag);
    QFETCH(int, ctl);
    QFETCH(bool, reload);
    QFETCH(bool, strip);
    QFETCH(bool, meters);

    MainWindow window;
    Monitorpage *home = Form(&window).Mainpage;
    // Channel 2 (OUT 1) is given values the fresh strip does not show, so any update to the strip
    // is visible.
    ChannelRecord &out1 = AllData::deviceTable[0].channels[2];
    out1.mute = 127;
    out1.volume = 700;
    out1.level = 40;
    QSignalSpy reloaded(&window, &MainWindow::sigMuteChange);
    // Without a reload only the addressed strip may change.
    bool blocked = !reload;
    // Without an expected reload, the Home page's reload slot is disconnected, so a strip change
    // can come only from the handler updating that one strip.
    if (blocked)
        window.disconnect(&window, &MainWindow::sigMuteChange, home, &Monitorpage::initMonitor);

    MessageCtl msg;
    msg.CTL = qint16(ctl);
    msg.chType = channelToTypeNum(2);
    window.onMessageHandle(tag, msg);

    QCOMPARE(reloaded.count(), reload ? 1 : 0);
    QWidget *out1Strip = HomeProbe::strip(home, 2);
    // The fresh strip shows no mute and "-∞ dB", so either one differing means the strip was
    // updated.
    const bool stripChanged = HomeProbe::muteShown(out1Strip)
        || HomeProbe::volumeText(out1Strip) != QStringLiteral("-∞ dB");
    QCOMPARE(stripChanged, reload || strip);
    // A reload leaves the meters to the level reports.
    QCOMPARE(HomeProbe::meterShows(out1Strip, 40), meters);
}

// changes means the current device (slot 3) is taken offline. Slot 25 lies beyond the online
// flags, and an empty frame finds no device, so neither changes anything. A closed line changes
// nothing only when the device answered since; an open line takes the device offline even if it
// answered other frames.
void TestMainWindow::timeoutMarksDeviceOffline_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("emptyFrame");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<bool>("lineClosed");
    QTest::addColumn<bool>("deviceAnswered");
    QTest::newRow("current device, slot 3") << 3 << false << true << false << false;
    QTest::newRow("slot 25 beyond the flags") << 25 << false << false << false << false;
    QTest::newRow("empty frame") << 3 << true << false << false << false;
    // The request went nowhere; the device answered on the line that came back.
    QTest::newRow("closed line, the device answered since") << 3 << false << false << true << true;
    QTest::newRow("closed line, the device silent since") << 3 << false << true << true << false;
    QTest::newRow("open line, the device answered other frames") << 3 << false << true << false << true;
}

void TestMainWindow::timeoutMarksDeviceOffline()
{
    QFETCH(int, slot);
    QFETCH(bool, emptyFrame);
    QFETCH(bool, changes);
    QFETCH(bool, lineClosed);
    QFETCH(bool, deviceAnswered);

    MainWindow window;
    // The frame is built from a fixed prefix, this id and a fixed suffix, so the window can find
    // the timed-out device by its id.
    const QByteArray devId = QByteArray::fromHex("a1a2a3a4a5a6a7a8a9aaabac");
    {
        AllData::Lock lock;
        // Slot 1 is a bystander whose online flag must stay 1; the second entry carries the row's
        // slot and the id used in the frame.
        AllData::deviceList = {device(1, QByteArray(12, '\x01')), device(slot, devId)};
    }
    // Slot 3 is made current, connected and loaded, so a timeout for it has state to clear.
    AllData::currentDevice = 3;
    AllData::connected = true;
    AllData::deviceTable[3].dataLoaded = 1;
    QSignalSpy state(&window, &MainWindow::DSPstate);
    QSignalSpy shownLost(&window, &MainWindow::sigDeviceShownLost);

    SendMesStr request;
    if (!emptyFrame)
        request.frame = QByteArray::fromHex("ad2156070010") + devId + QByteArray::fromHex("e5");
    request.lineClosed = lineClosed;
    request.deviceAnswered = deviceAnswered;
    window.onDeviceTimeout(request);

    // On a change, the connection flag, the loaded flag and slot 3's online flag all drop to 0,
    // and DSPstate(3, 0) and sigDeviceShownLost each fire once; without a change all of them stay
    // as set.
    QCOMPARE(bool(AllData::connected), !changes);
    QCOMPARE(int(AllData::deviceTable[3].dataLoaded), changes ? 0 : 1);
    // This relies on construction having marked slots 0 to 19 online, which also covers the
    // slot-25 row.
    QCOMPARE(int(AllData::deviceOnline[3]), changes ? 0 : 1);
    QCOMPARE(int(AllData::deviceOnline[1]), 1);
    QCOMPARE(state.count(), changes ? 1 : 0);
    QCOMPARE(shownLost.count(), changes ? 1 : 0);
    if (changes)
        QCOMPARE(state.at(0), QVariantList({3, 0}));
}

// Closing the link twice must clear the connection and loaded flags, zero level on every channel
// but level2 only on channels 2 and 3, and darken the meter, emitting DSPstate on each call and
// ending with (0, 0).
void TestMainWindow::linkLostAndLevelReset()
{
    MainWindow window;
    {
        AllData::Lock lock;
        AllData::deviceList = {device(0, QByteArray(12, '\x05'))};
    }
    AllData::connected = true;
    DeviceRecord &record = AllData::deviceTable[0];
    record.dataLoaded = 1;
    // Every level starts at 9, so the later checks can tell which fields were zeroed and which
    // were kept.
    for (ChannelRecord &ch : record.channels) {
        ch.level = 9;
        ch.level2 = 9;
    }
    MessageCtl levels;
    levels.CTL = Ctl::Levels;
    // A level message first lights the Home meter for strip 0, so the meter going dark later is a
    // real change.
    window.onMessageHandle(QStringLiteral("RECV_DATA"), levels);
    DLevelBar *meter = HomeProbe::meter(HomeProbe::strip(Form(&window).Mainpage, 0));
    QVERIFY(HomeProbe::litBlocks(meter) > 0);
    QSignalSpy state(&window, &MainWindow::DSPstate);
    // The second call must be harmless and still emits DSPstate, which makes two emissions in all.
    window.closeConnect();
    window.closeConnect();
    QVERIFY(!AllData::connected);
    QCOMPARE(int(record.dataLoaded), 0);
    for (int ch = 0; ch < 4; ++ch)
        QCOMPARE(record.channels[ch].level, 0);
    QCOMPARE(record.channels[2].level2, 0);
    QCOMPARE(record.channels[3].level2, 0);
    QCOMPARE(record.channels[0].level2, 9);
    QCOMPARE(HomeProbe::litBlocks(meter), 0);
    QCOMPARE(state.count(), 2);
    QCOMPARE(state.at(1), QVariantList({0, 0}));
}

void TestMainWindow::deletionRenumbersFollowingEntries()
{
    MainWindow window;
    {
        AllData::Lock lock;
        // States 0, 1 and 2 stand for list positions; deleting Dev2 must leave the first entry at
        // 0 and bring the other two down by one (1 to 0, 2 to 1).
        AllData::deviceList = {device(1, "a"), device(2, "b"), device(3, "c")};
        for (int i = 0; i < 3; ++i)
            AllData::deviceList[i].state = i;
    }
    window.resetListNum(QStringLiteral("Dev2"));
    // An unknown name changes nothing, which the same three comparisons confirm.
    window.resetListNum(QStringLiteral("nobody"));
    AllData::Lock lock;
    QCOMPARE(AllData::deviceList.at(0).state, 0);
    QCOMPARE(AllData::deviceList.at(1).state, 0);
    QCOMPARE(AllData::deviceList.at(2).state, 1);
}

// Announcing Dev1 must add it to the link manager's available devices under slot 1 (-1 means
// missing) and put one group with one device in the rack.
void TestMainWindow::newDeviceReachesRackAndLinkManager()
{
    MainWindow window;
    const SendType type = device(1, QByteArray(12, '\x07'));
    {
        AllData::Lock lock;
        AllData::deviceList = {type};
    }
    QSignalSpy connectRequest(&window, &MainWindow::sigUdpConnect);
    window.onUpdateListView(type);
    QCOMPARE(window.linkManager()->availableDevices().value(QStringLiteral("Dev1"), -1), 1);
    QCOMPARE(Form(&window).widget_list->findChild<QAbstractItemView *>()->model()->rowCount(), 1);
    const QModelIndex group = Form(&window).widget_list->findChild<QAbstractItemView *>()->model()->index(0, 0);
    QCOMPARE(group.model()->rowCount(group), 1);

    // Out-of-range slots from the protocol controller are ignored.
    window.ChangeListName(-1);
    window.ChangeListName(50);
    window.initSeriral();
    // The only connect request is the "COM" scan from initSeriral, so announcing a device asks for
    // none; the found flag is cleared as well.
    QCOMPARE(connectRequest.count(), 1);
    QCOMPARE(connectRequest.at(0).at(0).toString(), QStringLiteral("COM"));
    QCOMPARE(int(AllData::serialFound), 0);
}

// The overlay hides 5 s after the most recent message: the second message, sent 1.5 s in, replaces
// the text and restarts the timer.
void TestMainWindow::overlayShowsFiveSecondsFromLastMessage()
{
    MainWindow window;
    const Form form(&window);
    QLabel *overlay = form.tipLabel;
    window.onSetTooltip(QStringLiteral("first"));
    QVERIFY(overlay->isVisibleTo(&window));
    QCOMPARE(form.tipTimer->interval(), 5000);
    QTest::qWait(1500);
    window.onSetTooltip(QStringLiteral("second"));
    QCOMPARE(overlay->text(), QStringLiteral("second"));
    // More than 4.5 s left just after the second message shows that the timer was restarted rather
    // than left running from the first.
    QVERIFY(form.tipTimer->remainingTime() > 4500);
    QElapsedTimer clock;
    clock.start();
    // The clock starts after the second message, so the hide is measured from the last message and
    // not from the first.
    QTRY_VERIFY_WITH_TIMEOUT(!overlay->isVisibleTo(&window), 10000);
    QVERIFY(clock.elapsed() >= 4500);  // a coarse timer may fire up to 5 % early
    QVERIFY(!form.tipTimer->isActive());
}

// The spinner covers the window and is hidden when stopped. A second scan 2 s after the first must
// not extend the run, so it must be hidden within 5.8 s of the first scan rather than the 6 s a
// restart would take.
void TestMainWindow::scanSpinner()
{
    MainWindow window;
    QElapsedTimer clock;
    clock.start();
    emit Form(&window).widget_list->sigScan();
    QProgressIndicator *spinner = Form(&window).busyIndicator;
    QVERIFY(spinner->isVisibleTo(&window));
    QVERIFY(spinner->isAnimated());
    QVERIFY(!spinner->isDisplayedWhenStopped());
    QCOMPARE(spinner->geometry(), QRect(0, 0, 1200, 700));
    // A second scan 2 s later does not prolong the first one's 4 s.
    QTest::qWait(2000);
    window.onSetScan();
    QTRY_VERIFY_WITH_TIMEOUT(!spinner->isVisibleTo(&window), 8000);
    QVERIFY(clock.elapsed() < 5800);
    QVERIFY(!spinner->isAnimated());
}

void TestMainWindow::progressRun_data()
{
    // The lock variant shows that the end of a run does not re-enable a page stack disabled by the
    // key lock.
    QTest::addColumn<bool>("locked");
    QTest::newRow("unlocked") << false;
    QTest::newRow("key lock on") << true;
}

void TestMainWindow::progressRun()
{
    QFETCH(bool, locked);
    MainWindow window;
    if (locked)
        window.setKeyState(true);
    const Form form(&window);
    QList<int> values;
    // This connection is made after the window's own, and Qt calls slots in connection order, so
    // each recorded value is the one after the window's update for that tick.
    connect(form.progressTimer, &QTimer::timeout, this, [&] { values << form.readProgress->value(); });
    // The second run starts from the first step again.
    for (int run = 0; run < 2; ++run) {
        values.clear();
        // Each run shows the progress dialog and disables the page stack, with the timer ticking
        // every 200 ms.
        window.onSetPross();
        QVERIFY(form.readProgress->isVisible());
        QVERIFY(!form.stackedWidget_Main->isEnabled());
        QCOMPARE(form.progressTimer->interval(), 200);
        QTRY_VERIFY_WITH_TIMEOUT(!form.progressTimer->isActive(), 8000);
        // Seven steps of 30 followed by 0 make eight ticks of 200 ms each, after which the timer
        // stops and the dialog hides.
        QCOMPARE(values, QList<int>({30, 60, 90, 120, 150, 180, 210, 0}));
        QVERIFY(!form.readProgress->isVisible());
        QCOMPARE(form.stackedWidget_Main->isEnabled(), !locked);
    }
}

// Flag 0 stores "1" and shows English texts; flag 1 or any other flag stores "0" and shows the
// Chinese texts.
void TestMainWindow::languageToggle_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("scan");
    QTest::addColumn<QString>("link");
    QTest::newRow("English") << 0 << "1" << "Scan" << "LINK";
    QTest::newRow("Chinese") << 1 << "0" << "扫描" << "联调";
    QTest::newRow("Chinese for any other flag") << 2 << "0" << "扫描" << "联调";
}

// action_Language is run on a fresh window with the row's flag, and the stored flag and two button
// texts are then checked.
void TestMainWindow::languageToggle()
{
    QFETCH(int, flag);
    QFETCH(QString, stored);
    QFETCH(QString, scan);
    QFETCH(QString, link);

    MainWindow window;
    QTranslator translator;
    // The translator is local to this test, so it is removed from the application at the end
    // rather than left installed after it is destroyed.
    window.setTranslator(&translator);
    AllData::language = flag;
    window.action_Language();
    QCOMPARE(iniValue(QStringLiteral("language")), stored);
    // QTRY_COMPARE keeps processing events until the text matches, so a retranslation delivered
    // through the event loop is also seen.
    QTRY_COMPARE(Form(&window).widget_list->findChild<QPushButton *>("pushButton")->text(), scan);
    QCOMPARE(Form(&window).widget_button->findChild<QPushButton *>("labelLINK")->text(), link);
    // The window's own title does not follow the language.
    QCOMPARE(window.windowTitle(), QStringLiteral("Velorane  V1.0.1"));
    QCoreApplication::removeTranslator(&translator);
}

// Only a LanguageChange event retranslates the views: another event type leaves a changed button
// text alone, while LanguageChange restores "Lock" on the toolbar and the panel's input-link text.
void TestMainWindow::languageChangeReachesEveryView()
{
    MainWindow window;
    QPushButton *lockButton = Form(&window).widget->findChild<QPushButton *>("pushButton_Lock");
    lockButton->setText(QStringLiteral("x"));
    QEvent other(QEvent::WindowStateChange);
    QCoreApplication::sendEvent(&window, &other);
    QCOMPARE(lockButton->text(), QStringLiteral("x"));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&window, &change);
    QCOMPARE(lockButton->text(), QStringLiteral("Lock"));
    // In a button's text "&&" displays one literal ampersand, since a single "&" would mark a
    // shortcut letter.
    QCOMPARE(Form(&window).widget_button->findChild<QPushButton *>("inABBTN")->text(), QStringLiteral("IN    A&&B"));
}

// QTEST_MAIN supplies main, which creates the application object and runs every private slot as a
// test; the moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
