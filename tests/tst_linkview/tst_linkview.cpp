// The link manager, the name editor delegate and the link toggle widget,
// offscreen.

#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTranslator>
#include <QValidator>

#include "alldata.h"
#include "controlcorerecorder.h"
#include "link_view.h"
#include "linkview.h"
#include "spinboxdelegate.h"
#include "testsupport.h"

// One message of the link manager: CTL, devIndex, refer.
struct Sent
{
    int ctl;
    int devIndex;
    int refer;
    // Field-by-field equality lets QCOMPARE check whole SentList values in one step, with order
    // mattering.
    bool operator==(const Sent &o) const { return ctl == o.ctl && devIndex == o.devIndex && refer == o.refer; }
};
// Registering Sent with the meta-type system lets SentList be a QTest data column, fetched by
// QFETCH in the table-driven cases.
Q_DECLARE_METATYPE(Sent)
using SentList = QList<Sent>;

// QTest calls this overload to print Sent values in failure messages, formatted as "(ctl,
// devIndex, refer)".
char *toString(const Sent &s)
{
    return QTest::toString(QStringLiteral("(%1, %2, %3)").arg(s.ctl).arg(s.devIndex).arg(s.refer));
}

namespace {

// Name that sigAddMulticast uses for the ungrouped side of a move: it is the source when a device
// joins a link and the target when it leaves.
const QString MainRack = QStringLiteral("Main Rack");

// Builds the record of a discovered device at a slot. Every device shares one serial address, and
// devId is 12 bytes all equal to the slot. For example, listed(3) gives devIndex 3 and name
// "Dev3"; a non-empty name replaces the default.
SendType listed(int slot, const QString &name = QString())
{
    SendType type;
    type.portType = PortKind::Serial;
    type.address = QStringLiteral("/dev/pts/9");
    type.devId = QByteArray(12, char(slot));
    type.devIndex = slot;
    type.name = name.isEmpty() ? QStringLiteral("Dev%1").arg(slot) : name;
    return type;
}

// Each of these readers takes AllData::Lock only while it copies one field of a link group, so the
// checks compare copies and never hold the lock.
QList<int> members(int g)
{
    AllData::Lock lock;
    return AllData::deviceTable.linkGroups[g].members;
}

int host(int g)
{
    AllData::Lock lock;
    return AllData::deviceTable.linkGroups[g].host;
}

int mode(int g)
{
    AllData::Lock lock;
    return AllData::deviceTable.linkGroups[g].mode;
}

QByteArray categories(int g)
{
    AllData::Lock lock;
    return AllData::deviceTable.linkGroups[g].categories;
}

// Writes a group's state directly, without going through the panel. linkAll goes to
// AllData::linkGroupMode, where clicking "Link All Except" stores 1 and "Link All" stores 0.
void setGroup(int g, int linkAll, int groupMode, const QByteArray &codes, int groupHost)
{
    AllData::Lock lock;
    AllData::linkGroupMode[g] = linkAll;
    AllData::deviceTable.linkGroups[g].mode = groupMode;
    AllData::deviceTable.linkGroups[g].categories = codes;
    AllData::deviceTable.linkGroups[g].host = groupHost;
}

// Row texts in row order; an empty widget gives an empty list.
QStringList texts(const QListWidget *list)
{
    QStringList out;
    for (int row = 0; row < list->count(); ++row)
        out << list->item(row)->text();
    return out;
}

// A link manager with devices "Dev<slot>" discovered and listed, as the main
// window builds it (default link modes included), recording what it sends.
class Links
{
public:
    // The order matters. The device model and unlinked list are reset first. Every active group
    // then gets mode 1, the mode the synchronization box shows. The pauses are zeroed so OK
    // finishes quickly. AllData::deviceList is filled under the lock before the devices are
    // announced to the view.
    explicit Links(const QList<int> &devices = {1, 2, 3})
    {
        resetDeviceModel();
        AllData::unlinkedDevices.clear();
        {
            AllData::Lock lock;
            // Only the active groups get mode 1; the boxClicks case expects groups from 20 upward
            // to keep mode 0.
            for (int g = 0; g < DeviceLimits::ActiveLinkGroups; ++g)
                AllData::deviceTable.linkGroups[g].mode = 1;
        }
        view.translateUI();
        LinkTiming quick;
        quick.levelStopPauseMs = 0;
        quick.hostReadPauseMs = 0;
        view.setTiming(quick);
        QList<SendType> list;
        for (int slot : devices)
            list << listed(slot);
        {
            AllData::Lock lock;
            AllData::deviceList = list;
        }
        // Announcing a device adds its name to AllData::unlinkedDevices. The available list only
        // shows it once a link exists, as devicesComeAndGo checks.
        for (const SendType &type : qAsConst(list))
            view.addAvailableDevice(type.devIndex, type.name);
        // Every change the view sends must carry the SEND_UI_LINK tag. On a mismatch QCOMPARE logs
        // the failure and returns from this lambda before anything is recorded. For link-address
        // messages to a valid slot, the device record's address is copied at emit time, so a case
        // can check that the record was updated before the device was told.
        QObject::connect(&view, &LinkView::sigDataChange, [this](const QString &tag, const MessageCtl &msg) {
            QCOMPARE(tag, QStringLiteral("SEND_UI_LINK"));
            sent << Sent{msg.CTL, msg.devIndex, msg.refer};
            if (msg.CTL == Ctl::LinkAddress && DeviceTable::validSlot(msg.devIndex))
                addressAtSend << AllData::deviceTable[msg.devIndex].linkAddress;
        });
    }
    // Global device state is cleared again so the next case starts from an empty model and
    // unlinked list.
    ~Links()
    {
        AllData::unlinkedDevices.clear();
        resetDeviceModel();
    }

    // Looks up a child widget of the view by object name; findChild returns null when no child
    // matches.
    template <class T>
    T *find(const char *name) { return view.findChild<T *>(QLatin1String(name)); }
    QToolButton *tool(const char *name) { return find<QToolButton>(name); }
    QCheckBox *box(const char *name) { return find<QCheckBox>(name); }
    // listWidget holds the links, listWidget_InLink the members of the link shown,
    // listWidget_Available the unlinked devices, and comboBox the host choices.
    QListWidget *linkList() { return find<QListWidget>("listWidget"); }
    QListWidget *memberList() { return find<QListWidget>("listWidget_InLink"); }
    QListWidget *availableList() { return find<QListWidget>("listWidget_Available"); }
    QComboBox *hostBox() { return find<QComboBox>("comboBox"); }
    QPushButton *okButton() { return find<QPushButton>("pushButton"); }

    void addLink() { tool("toolButton_DevLink")->click(); }
    // The delete button acts on the current row, so the row is selected before the click.
    void deleteLink(int row)
    {
        linkList()->setCurrentRow(row);
        tool("toolButton_DelLink")->click();
    }
    // Moves a device from the available list into the link shown. The match is exact on the
    // displayed text. If the name is missing, QVERIFY2 fails and returns from this helper only.
    void join(const QString &name)
    {
        const QList<QListWidgetItem *> rows = availableList()->findItems(name, Qt::MatchExactly);
        QVERIFY2(!rows.isEmpty(), qPrintable(name + " is not available"));
        availableList()->setCurrentItem(rows.first());
        tool("toolButton_left")->click();
    }
    // The reverse of join: it selects the member and clicks toolButton_right, which sends it back
    // to the available list.
    void leave(const QString &name)
    {
        const QList<QListWidgetItem *> rows = memberList()->findItems(name, Qt::MatchExactly);
        QVERIFY2(!rows.isEmpty(), qPrintable(name + " is no member"));
        memberList()->setCurrentItem(rows.first());
        tool("toolButton_right")->click();
    }
    // The in-place editor's commit, after the double click that opens it.
    void rename(int row, const QString &name)
    {
        QListWidgetItem *item = linkList()->item(row);
        linkList()->setCurrentItem(item);
        emit linkList()->itemDoubleClicked(item);
        item->setText(name);
    }
    void chooseHost(const QString &text) { hostBox()->setCurrentText(text); }

    // Every message the view sent, in order.
    LinkView view;
    SentList sent;
    // One entry per link-address message to a valid slot. It lines up index by index with sent
    // only when every message is of that kind.
    QList<int> addressAtSend;
};

} // namespace

// QtTest runs the private slots in declaration order and calls init before each case and cleanup
// after it.
class TestLinkView : public QObject
{
    Q_OBJECT

private slots:
    // Each case gets a fresh temporary working directory, which is released when the case ends.
    void init() { work.reset(new TempWorkDir); }
    void cleanup() { work.reset(); }

    // LinkView
    void linksAreNumberedAndNumbersReused();
    void addNeedsADeviceAndStopsAtTheCap();
    void devicesJoinAndLeave();
    void hostThatLeavesIsForgotten();
    void categoriesFollowTheClicks();
    void boxClicksBeforeTheFirstLinkTouchNoGroup();
    void renames_data();
    void renames();
    void newLinkSkipsANameTakenByARename();
    void deleteShiftsTheLaterLinks_data();
    void deleteShiftsTheLaterLinks();
    void afterADeleteTheButtonsActOnTheShownGroup();
    void deletingTheLastLinkClearsEveryGroup();
    void ok_data();
    void ok();
    void paddedNamesAreShownWithoutTheirZeros();
    void devicesComeAndGo();
    void renamedDeviceKeepsItsPlace();
    void textsFollowTheLanguage_data();
    void textsFollowTheLanguage();

    // SpinBoxDelegate
    void delegateEditorAcceptsNames_data();
    void delegateEditorAcceptsNames();
    void delegateStoresTheNameOnEveryFinishedEdit();
    void delegatePaintsOnlySelectedRows();

    // Link_view
    void toggleGeometry();
    void togglePaintsBarAndBox();
    void togglePressesToggleAndReport();

private:
    std::unique_ptr<TempWorkDir> work;
};

void TestLinkView::linksAreNumberedAndNumbersReused()
{
    Links links;
    // These spies count the rack views created and removed and the link-state reports.
    QSignalSpy racks(&links.view, &LinkView::addRackView);
    QSignalSpy removed(&links.view, &LinkView::delRackView);
    QSignalSpy state(&links.view, &LinkView::sigLinkState);
    QVERIFY(!links.tool("toolButton_DelLink")->isEnabled());

    links.addLink();
    links.addLink();
    links.addLink();
    QCOMPARE(texts(links.linkList()), QStringList({"Link 1", "Link 2", "Link 3"}));
    QCOMPARE(racks.count(), 3);
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(racks.at(k).at(0).toString(), QStringLiteral("Link %1").arg(k + 1));
        // The second argument of addRackView is the row the new link takes. Here that is 0, 1 and
        // 2 for the first three links.
        QCOMPARE(racks.at(k).at(1).toInt(), k);
    }
    // Each added link reports the state once, as true.
    QCOMPARE(state.count(), 3);
    QVERIFY(state.at(0).at(0).toBool());
    QVERIFY(links.tool("toolButton_DelLink")->isEnabled());
    QVERIFY(links.tool("toolButton_ChLink")->isHidden());
    // The newest link becomes the current row.
    QCOMPARE(links.linkList()->currentRow(), 2);

    // Number 2 is freed and handed out again, as the last row.
    links.deleteLink(1);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toString(), QStringLiteral("Link 2"));
    QCOMPARE(texts(links.linkList()), QStringList({"Link 1", "Link 3"}));
    // After the delete there are two rows, so the new link takes row 2. It gets the lowest free
    // number, 2, so it reads "Link 2" while sitting below "Link 3".
    links.addLink();
    QCOMPARE(texts(links.linkList()), QStringList({"Link 1", "Link 3", "Link 2"}));
    QCOMPARE(racks.last().at(0).toString(), QStringLiteral("Link 2"));
    QCOMPARE(racks.last().at(1).toInt(), 2);
    // Adding and deleting links sends nothing to the devices.
    QVERIFY(links.sent.isEmpty());
}

void TestLinkView::addNeedsADeviceAndStopsAtTheCap()
{
    {
        // With no device announced, the add button neither adds a row nor reports a state.
        Links none(QList<int>{});
        QSignalSpy state(&none.view, &LinkView::sigLinkState);
        none.addLink();
        QCOMPARE(none.linkList()->count(), 0);
        QCOMPARE(state.count(), 0);
        QVERIFY(!none.tool("toolButton_DelLink")->isEnabled());
    }

    Links links;
    // After MaxLinks adds the list holds 20 rows, the last being "Link 20", and the add button is
    // disabled.
    for (int k = 0; k < LinkView::MaxLinks; ++k)
        links.addLink();
    QCOMPARE(links.linkList()->count(), 20);
    QCOMPARE(links.linkList()->item(19)->text(), QStringLiteral("Link 20"));
    QVERIFY(!links.tool("toolButton_DevLink")->isEnabled());

    // A call at the cap changes nothing, not even the Link-All pair.
    links.box("checkBox_LinkAllEx")->click();
    QCOMPARE(AllData::linkGroupMode[19], 1);
    QSignalSpy state(&links.view, &LinkView::sigLinkState);
    QSignalSpy racks(&links.view, &LinkView::addRackView);
    // onAllButton is reached by name because it is not public API; invokeMethod returns false only
    // if no such slot with an int argument exists.
    QVERIFY(QMetaObject::invokeMethod(&links.view, "onAllButton", Q_ARG(int, 0)));
    QCOMPARE(links.linkList()->count(), 20);
    QCOMPARE(state.count(), 0);
    QCOMPARE(racks.count(), 0);
    QVERIFY(links.box("checkBox_LinkAllEx")->isChecked());
    QVERIFY(!links.box("checkBox_LinkAll")->isChecked());
    QCOMPARE(AllData::linkGroupMode[19], 1);

    // Deleting row 4 frees "Link 5" and re-enables the add button. The next link fills row 19 with
    // that number, and the button goes off again at the cap.
    links.deleteLink(4);
    QVERIFY(links.tool("toolButton_DevLink")->isEnabled());
    links.addLink();
    QCOMPARE(links.linkList()->item(19)->text(), QStringLiteral("Link 5"));
    QVERIFY(!links.tool("toolButton_DevLink")->isEnabled());
}

void TestLinkView::devicesJoinAndLeave()
{
    // Only slots 1 and 3 exist here, so the two link rows and the slots have different numbers.
    Links links({1, 3});
    QSignalSpy moves(&links.view, &LinkView::sigAddMulticast);
    links.addLink();
    links.addLink();
    QCOMPARE(texts(links.availableList()), QStringList({"Dev1", "Dev3"}));

    // The link in row 1 is group 1, link address 2.
    links.join(QStringLiteral("Dev3"));
    // The link address is the group index plus one: group 1 gives 2.
    QCOMPARE(AllData::deviceTable[3].linkAddress, quint8(2));
    QCOMPARE(members(1), QList<int>({3}));
    // A join sends one message to the joining device, with refer 1.
    QCOMPARE(links.sent, SentList({{Ctl::LinkAddress, 3, 1}}));
    QCOMPARE(links.addressAtSend, QList<int>({2}));
    QCOMPARE(moves.count(), 1);
    // The move arguments are the source group, the target group and the device name.
    QCOMPARE(moves.at(0), QVariantList({MainRack, "Link 2", "Dev3"}));
    QCOMPARE(texts(links.memberList()), QStringList({"Dev3"}));
    QCOMPARE(texts(links.availableList()), QStringList({"Dev1"}));
    // Each member is also a host choice, and the OK button is enabled once the link has a member.
    QCOMPARE(links.hostBox()->count(), 1);
    QVERIFY(links.okButton()->isEnabled());
    // A joined device is no longer listed as unlinked.
    QVERIFY(!AllData::unlinkedDevices.contains(QStringLiteral("Dev3")));

    links.join(QStringLiteral("Dev1"));
    // Members keep their join order: 3 first, then 1.
    QCOMPARE(members(1), QList<int>({3, 1}));
    QCOMPARE(AllData::deviceTable[1].linkAddress, quint8(2));

    // Leaving: the address is 0 before the device is told.
    links.sent.clear();
    links.addressAtSend.clear();
    links.leave(QStringLiteral("Dev3"));
    QCOMPARE(AllData::deviceTable[3].linkAddress, quint8(0));
    // A leave sends refer 2, and the address captured at send time is already 0.
    QCOMPARE(links.sent, SentList({{Ctl::LinkAddress, 3, 2}}));
    QCOMPARE(links.addressAtSend, QList<int>({0}));
    QCOMPARE(members(1), QList<int>({1}));
    QCOMPARE(moves.last(), QVariantList({"Link 2", MainRack, "Dev3"}));
    QCOMPARE(texts(links.availableList()), QStringList({"Dev3"}));
    QCOMPARE(texts(links.memberList()), QStringList({"Dev1"}));
    // The other group is never touched by moves in group 1.
    QVERIFY(members(0).isEmpty());

    links.leave(QStringLiteral("Dev1"));
    QVERIFY(members(1).isEmpty());
    QVERIFY(!links.okButton()->isEnabled());
    // Dev3 came back first, but the available list is in slot order: Dev1, then Dev3.
    QCOMPARE(texts(links.availableList()), QStringList({"Dev1", "Dev3"}));
}

// The host is stored only when OK runs, which is why the wait is done with QTRY_COMPARE. It
// survives a different member leaving and is reset to 0 when the host itself leaves.
void TestLinkView::hostThatLeavesIsForgotten()
{
    Links links;
    links.addLink();
    links.join(QStringLiteral("Dev1"));
    links.join(QStringLiteral("Dev2"));
    links.chooseHost(QStringLiteral("Dev2"));
    QSignalSpy done(&links.view, &LinkView::sigMainMulticast);
    links.okButton()->click();
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(host(0), 2);
    links.leave(QStringLiteral("Dev1"));
    QCOMPARE(host(0), 2);
    links.leave(QStringLiteral("Dev2"));
    QCOMPARE(host(0), 0);
}

void TestLinkView::categoriesFollowTheClicks()
{
    Links links;
    links.addLink();
    QCheckBox *comp = links.box("checkBox_Comp_OUT");
    QCheckBox *phase = links.box("checkBox_Phase_OUT");
    QCheckBox *gate = links.box("checkBox_Gate_IN");
    // A new link starts in "Link All", with the category boxes disabled.
    QVERIFY(links.box("checkBox_LinkAll")->isChecked());
    QVERIFY(!comp->isEnabled());

    links.box("checkBox_LinkAllEx")->click();
    QCOMPARE(AllData::linkGroupMode[0], 1);
    QVERIFY(comp->isEnabled());
    // The "Link All Except" box disables itself once checked, so the pair can only be switched
    // back through "Link All".
    QVERIFY(!links.box("checkBox_LinkAllEx")->isEnabled());
    // Each checked box appends its code, so the codes stay in click order.
    comp->click();
    phase->click();
    QCOMPARE(categories(0), QByteArray("\x0a\x0b", 2));
    // Checking and unchecking the same box adds its code and then removes it, leaving the array as
    // it was.
    gate->click();
    gate->click();
    QCOMPARE(categories(0), QByteArray("\x0a\x0b", 2));
    comp->click();
    // Unchecking a box removes only its own code; the others keep their order.
    QCOMPARE(categories(0), QByteArray("\x0b", 1));
    gate->click();
    // A box checked again goes to the end of the array.
    QCOMPARE(categories(0), QByteArray("\x0b\x03", 2));

    // "Link All" keeps the codes; switching back shows them again.
    links.box("checkBox_LinkAll")->click();
    QCOMPARE(AllData::linkGroupMode[0], 0);
    for (QCheckBox *box : {comp, phase, gate}) {
        QVERIFY(!box->isChecked());
        QVERIFY(!box->isEnabled());
    }
    // Switching to "Link All" clears and disables the boxes in the panel, but the stored codes are
    // kept.
    QCOMPARE(categories(0), QByteArray("\x0b\x03", 2));
    links.box("checkBox_LinkAllEx")->click();
    QVERIFY(phase->isChecked());
    QVERIFY(gate->isChecked());
    QVERIFY(!comp->isChecked());

    // Another link has its own categories; showing the first again restores its boxes.
    links.addLink();
    // The new link becomes the shown one, with no codes and "Link All" checked. Selecting row 0
    // reloads that group's boxes.
    QVERIFY(!phase->isChecked());
    QVERIFY(links.box("checkBox_LinkAll")->isChecked());
    links.linkList()->setCurrentRow(0);
    QVERIFY(phase->isChecked());
    QVERIFY(links.box("checkBox_LinkAllEx")->isChecked());

    // The mode boxes set the mode of the link shown.
    links.box("checkBox_asynchronous")->click();
    // Only the shown group's mode changes: group 0 becomes 0, while group 1 keeps its default of
    // 1.
    QCOMPARE(mode(0), 0);
    QCOMPARE(mode(1), 1);
    links.linkList()->setCurrentRow(1);
    QVERIFY(links.box("checkBox_synchronization")->isChecked());
    links.linkList()->setCurrentRow(0);
    QVERIFY(links.box("checkBox_asynchronous")->isChecked());
    // Category and mode changes are stored locally and send no messages.
    QVERIFY(links.sent.isEmpty());
}

void TestLinkView::boxClicksBeforeTheFirstLinkTouchNoGroup()
{
    Links links;
    // The asynchronous box is clicked too but not checked afterwards, because its state is judged
    // through the group modes below.
    const char *boxes[] = {"checkBox_LinkAll", "checkBox_LinkAllEx", "checkBox_PEQ_IN", "checkBox_Mute_OUT",
                           "checkBox_asynchronous"};
    for (const char *name : boxes)
        links.box(name)->click();
    for (const char *name : {"checkBox_LinkAll", "checkBox_LinkAllEx", "checkBox_PEQ_IN", "checkBox_Mute_OUT"})
        QVERIFY2(!links.box(name)->isChecked(), name);
    for (int g = 0; g < DeviceLimits::LinkGroups; ++g) {
        QCOMPARE(AllData::linkGroupMode[g], 0);
        QVERIFY(categories(g).isEmpty());
        // Groups below 20 still hold the mode 1 the Links constructor set; the rest were never
        // given a mode.
        QCOMPARE(mode(g), g < 20 ? 1 : 0);
    }
    links.find<QPushButton>("pushButton")->click();
    QVERIFY(links.sent.isEmpty());
}

// A device's name is accepted as a link name. The names of existing links, including the link's
// own name, and the main group's name are refused.
void TestLinkView::renames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("a new name") << "Stage" << true;
    QTest::newRow("a device's name") << "Dev1" << true;
    QTest::newRow("its own name") << "Link 1" << false;
    QTest::newRow("another link's name") << "Link 2" << false;
    QTest::newRow("the main group's name") << "Main Rack" << false;
}

void TestLinkView::renames()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    Links links;
    links.addLink();
    links.addLink();
    QSignalSpy renamed(&links.view, &LinkView::RacknameChange);
    links.rename(0, name);
    // A refused name puts the old text back and emits no rename.
    if (!accepted) {
        QCOMPARE(texts(links.linkList()), QStringList({"Link 1", "Link 2"}));
        QCOMPARE(renamed.count(), 0);
        return;
    }
    QCOMPARE(texts(links.linkList()), QStringList({name, "Link 2"}));
    QCOMPARE(renamed.count(), 1);
    // RacknameChange carries the old name, then the new one.
    QCOMPARE(renamed.at(0), QVariantList({"Link 1", name}));

    // The number moved with the name: deleting the link frees 1.
    QSignalSpy removed(&links.view, &LinkView::delRackView);
    links.deleteLink(0);
    QCOMPARE(removed.at(0).at(0).toString(), name);
    links.addLink();
    // Deleting the renamed link freed number 1 even though its text no longer said so. The next
    // add therefore reads "Link 1" and lands in the last row.
    QCOMPARE(texts(links.linkList()), QStringList({"Link 2", "Link 1"}));

    // A second rename opened without a double click still names the rack group it replaces.
    links.rename(1, QStringLiteral("Hall"));
    // Changing the current item records the name that item holds now, "Hall". The next text change
    // is then reported as a rename from it, without any double click.
    QListWidgetItem *item = links.linkList()->item(1);
    links.linkList()->setCurrentRow(0);
    links.linkList()->setCurrentItem(item);
    item->setText(QStringLiteral("Foyer"));
    QCOMPARE(renamed.last(), QVariantList({"Hall", "Foyer"}));
}

void TestLinkView::newLinkSkipsANameTakenByARename()
{
    Links links;
    links.addLink();
    // Link 1 now holds number 1 but reads "Link 2". The next add therefore skips the taken name
    // and becomes "Link 3", leaving number 2 unused.
    links.rename(0, QStringLiteral("Link 2"));
    links.addLink();
    QCOMPARE(texts(links.linkList()), QStringList({"Link 2", "Link 3"}));
    // Number 2 stays free for later.
    links.rename(0, QStringLiteral("Front"));
    links.addLink();
    QCOMPARE(texts(links.linkList()), QStringList({"Front", "Link 3", "Link 2"}));
}

void TestLinkView::deleteShiftsTheLaterLinks_data()
{
    // Three links: group 0 {1, 2}, group 1 {3, 4} ("Link All Except" Vol OUT,
    // host 3), group 2 {5} (asynchronous, host 5).
    QTest::addColumn<int>("deleted");
    // The columns give, after the delete and per group 0..2, the members, host, Link-All flag,
    // mode and codes. They also give the link addresses of slots 1..5 and every message sent, in
    // order.
    QTest::addColumn<QList<QList<int>>>("memberLists");
    QTest::addColumn<QList<int>>("hosts");
    QTest::addColumn<QList<int>>("flags");
    QTest::addColumn<QList<int>>("modes");
    QTest::addColumn<QList<QByteArray>>("codes");
    QTest::addColumn<QList<int>>("addresses");   // of slots 1..5
    QTest::addColumn<SentList>("messages");

    // Deleting group 0 shifts groups 1 and 2 down. Slots 1 and 2 go to address 0, slots 3 and 4 go
    // to 1, and slot 5 goes to 2. The freed last group gets mode 1, and the cleared devices are
    // told before the shifted ones.
    QTest::newRow("first") << 0
        << QList<QList<int>>{{3, 4}, {5}, {}} << QList<int>{3, 5, 0} << QList<int>{1, 0, 0}
        << QList<int>{1, 0, 1} << QList<QByteArray>{"\x08", "", ""} << QList<int>{0, 0, 1, 1, 2}
        << SentList{{67, 1, 2}, {67, 2, 2}, {67, 3, 1}, {67, 4, 1}, {67, 5, 1}};
    // Group 0 keeps its state and addresses. Group 2 moves into index 1, and slot 5's address goes
    // from 3 to 2.
    QTest::newRow("middle") << 1
        << QList<QList<int>>{{1, 2}, {5}, {}} << QList<int>{0, 5, 0} << QList<int>{0, 0, 0}
        << QList<int>{1, 0, 1} << QList<QByteArray>{"", "", ""} << QList<int>{1, 1, 0, 0, 2}
        << SentList{{67, 3, 2}, {67, 4, 2}, {67, 5, 1}};
    // Deleting the last group only clears slot 5; nothing shifts.
    QTest::newRow("last") << 2
        << QList<QList<int>>{{1, 2}, {3, 4}, {}} << QList<int>{0, 3, 0} << QList<int>{0, 1, 0}
        << QList<int>{1, 1, 1} << QList<QByteArray>{"", "\x08", ""} << QList<int>{1, 1, 2, 2, 0}
        << SentList{{67, 5, 2}};
}

void TestLinkView::deleteShiftsTheLaterLinks()
{
    QFETCH(int, deleted);
    QFETCH(QList<QList<int>>, memberLists);
    QFETCH(QList<int>, hosts);
    QFETCH(QList<int>, flags);
    QFETCH(QList<int>, modes);
    QFETCH(QList<QByteArray>, codes);
    QFETCH(QList<int>, addresses);
    QFETCH(SentList, messages);

    // Five devices in three links are built through the panel, so addresses and members come from
    // the real join path.
    Links links({1, 2, 3, 4, 5});
    const QList<QStringList> joined = {{"Dev1", "Dev2"}, {"Dev3", "Dev4"}, {"Dev5"}};
    for (const QStringList &names : joined) {
        links.addLink();
        for (const QString &name : names)
            links.join(name);
    }
    // Groups 1 and 2 get distinct flags, codes, hosts and modes, so a wrong shift shows up in some
    // column.
    setGroup(1, 1, 1, "\x08", 3);
    setGroup(2, 0, 0, "", 5);
    // The recorders are cleared so that only the delete's messages are compared.
    links.sent.clear();
    links.addressAtSend.clear();
    QSignalSpy moves(&links.view, &LinkView::sigAddMulticast);
    QSignalSpy removed(&links.view, &LinkView::delRackView);

    links.deleteLink(deleted);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toString(), QStringLiteral("Link %1").arg(deleted + 1));
    // Each former member is moved back to the main group once, in join order, under the deleted
    // link's name.
    QCOMPARE(moves.count(), joined.at(deleted).size());
    for (int k = 0; k < moves.count(); ++k)
        QCOMPARE(moves.at(k), QVariantList({QStringLiteral("Link %1").arg(deleted + 1), MainRack, joined.at(deleted).at(k)}));
    for (int g = 0; g < 3; ++g) {
        QCOMPARE(members(g), memberLists.at(g));
        QCOMPARE(host(g), hosts.at(g));
        QCOMPARE(AllData::linkGroupMode[g], flags.at(g));
        QCOMPARE(mode(g), modes.at(g));
        QCOMPARE(categories(g), codes.at(g));
    }
    for (int slot = 1; slot <= 5; ++slot)
        QCOMPARE(int(AllData::deviceTable[slot].linkAddress), addresses.at(slot - 1));
    QCOMPARE(links.sent, messages);
    // Each device was told the address its record holds.
    for (int k = 0; k < messages.size(); ++k)
        QCOMPARE(links.addressAtSend.at(k), addresses.at(messages.at(k).devIndex - 1));

    // The panel shows group 0 with no row current; the former members are available.
    QCOMPARE(links.linkList()->currentRow(), -1);
    QStringList shown;
    for (int m : memberLists.at(0))
        shown << QStringLiteral("Dev%1").arg(m);
    QCOMPARE(texts(links.memberList()), shown);
    // Only the deleted link's members become available; devices in the remaining links stay out of
    // the list.
    QCOMPARE(texts(links.availableList()), joined.at(deleted));
}

void TestLinkView::afterADeleteTheButtonsActOnTheShownGroup()
{
    Links links({1, 2, 3, 4});
    links.addLink();
    links.join(QStringLiteral("Dev1"));
    links.addLink();
    links.join(QStringLiteral("Dev2"));
    links.join(QStringLiteral("Dev3"));
    // Group 0 is deleted. The old group 1, "Link 2" with Dev2 and Dev3, shifts into index 0 and is
    // shown with no row current.
    links.deleteLink(0);
    QCOMPARE(links.linkList()->currentRow(), -1);
    QSignalSpy moves(&links.view, &LinkView::sigAddMulticast);
    links.sent.clear();

    // The join goes to group 0, which is still named "Link 2", and gives Dev4 the address 1.
    links.join(QStringLiteral("Dev4"));
    QCOMPARE(members(0), QList<int>({2, 3, 4}));
    QCOMPARE(moves.last(), QVariantList({MainRack, "Link 2", "Dev4"}));
    QCOMPARE(links.sent, SentList({{67, 4, 1}}));
    QCOMPARE(AllData::deviceTable[4].linkAddress, quint8(1));

    links.leave(QStringLiteral("Dev2"));
    QCOMPARE(members(0), QList<int>({3, 4}));
    QCOMPARE(moves.last(), QVariantList({"Link 2", MainRack, "Dev2"}));

    // The box toggles change group 0's mode, and the host is then stored in group 0 under the name
    // "Link 2".
    links.box("checkBox_asynchronous")->click();
    QCOMPARE(mode(0), 0);
    links.box("checkBox_synchronization")->click();
    links.chooseHost(QStringLiteral("Dev4"));
    QSignalSpy hosts(&links.view, &LinkView::sigMainMulticast);
    links.okButton()->click();
    QTRY_COMPARE(hosts.count(), 1);
    QCOMPARE(host(0), 4);
    QCOMPARE(hosts.at(0), QVariantList({"Link 2", "Dev4"}));
}

void TestLinkView::deletingTheLastLinkClearsEveryGroup()
{
    Links links;
    links.addLink();
    links.join(QStringLiteral("Dev2"));
    links.box("checkBox_LinkAllEx")->click();
    links.box("checkBox_Vol_IN")->click();
    // Group 50 is far from any shown link but carries a flag, codes and a mode, to show how far
    // the clearing reaches.
    setGroup(50, 1, 1, "\x01\x02", 0);
    QSignalSpy state(&links.view, &LinkView::sigLinkState);

    links.deleteLink(0);
    // Losing the last link reports the state once, as false.
    QCOMPARE(state.count(), 1);
    QVERIFY(!state.at(0).at(0).toBool());
    for (int g = 0; g < DeviceLimits::LinkGroups; ++g) {
        QVERIFY(categories(g).isEmpty());
        QCOMPARE(AllData::linkGroupMode[g], 0);
        QVERIFY(members(g).isEmpty());
    }
    // Members, codes and Link-All flags are cleared in every group, but the modes are kept.
    QCOMPARE(mode(50), 1);   // modes stay
    QVERIFY(!links.tool("toolButton_DelLink")->isEnabled());
    QVERIFY(!links.box("checkBox_Vol_IN")->isEnabled());
    QCOMPARE(links.memberList()->count(), 0);
    QCOMPARE(links.hostBox()->count(), 0);
    QCOMPARE(texts(links.availableList()), QStringList({"Dev1", "Dev2", "Dev3"}));
    // Dev2's address was reset when the link went away, and every device is available again.
    QCOMPARE(AllData::deviceTable[2].linkAddress, quint8(0));

    // No link: the buttons and boxes change no group.
    links.box("checkBox_Vol_IN")->setEnabled(true);
    links.box("checkBox_Vol_IN")->click();
    links.join(QStringLiteral("Dev1"));
    QVERIFY(categories(0).isEmpty());
    QVERIFY(members(0).isEmpty());
}

void TestLinkView::ok_data()
{
    // A linkMode of 0 clicks the asynchronous box and 1 the synchronization box. storedHost is
    // group 0's host after OK, and closes tells whether the panel hides.
    QTest::addColumn<int>("linkMode");   // -1: no link
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("hostText");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<SentList>("messages");
    QTest::addColumn<int>("storedHost");

    // The full sequence is used when the device is connected. When it is not, the first message is
    // dropped, hence sync.mid(1).
    const SentList sync = {{54, 0, 0}, {60, 0, 0}, {5, 2, 136}, {5, 2, 249}};
    QTest::newRow("no link") << -1 << true << "" << true << SentList{} << 0;
    QTest::newRow("asynchronous, connected") << 0 << true << "Dev2" << true << SentList{{54, 0, 0}} << 0;
    QTest::newRow("asynchronous, not connected") << 0 << false << "Dev2" << true << SentList{} << 0;
    QTest::newRow("synchronization, connected") << 1 << true << "Dev2" << true << sync << 2;
    QTest::newRow("synchronization, not connected")
        << 1 << false << "Dev2" << true << sync.mid(1) << 2;
    // A host that is unknown, not a member, empty or carrying a trailing space keeps the panel
    // open, sends nothing and stores no host.
    QTest::newRow("synchronization, unknown host") << 1 << true << "Dev9" << false << SentList{} << 0;
    QTest::newRow("synchronization, host outside the link") << 1 << true << "Dev3" << false << SentList{} << 0;
    QTest::newRow("synchronization, empty host") << 1 << true << "" << false << SentList{} << 0;
    QTest::newRow("synchronization, host with a space") << 1 << true << "Dev2 " << false << SentList{} << 0;
}

void TestLinkView::ok()
{
    QFETCH(int, linkMode);
    QFETCH(bool, connected);
    QFETCH(QString, hostText);
    QFETCH(bool, closes);
    QFETCH(SentList, messages);
    QFETCH(int, storedHost);

    Links links;
    if (linkMode >= 0) {
        links.addLink();
        links.join(QStringLiteral("Dev1"));
        links.join(QStringLiteral("Dev2"));
        links.box(linkMode == 0 ? "checkBox_asynchronous" : "checkBox_synchronization")->click();
        links.chooseHost(hostText);
    }
    // Device 1 is made current and marked as loaded, so the case can see whether OK reset that
    // flag.
    AllData::currentDevice = 1;
    AllData::deviceTable[1].dataLoaded = 1;
    AllData::connected = connected;
    links.sent.clear();
    links.view.show();
    QSignalSpy hosts(&links.view, &LinkView::sigMainMulticast);
    QList<int> sentBeforeHost;
    // The number of messages sent so far is captured when the host signal fires. Connected and
    // synchronized, that is 3 of the 4 messages; asynchronous, it is the 1 message.
    connect(&links.view, &LinkView::sigMainMulticast, this, [&] { sentBeforeHost << links.sent.size(); });

    links.okButton()->click();
    // OK completes through the event loop, so closing is waited for. A refusal is given 20 ms in
    // which it must not close.
    if (closes)
        QTRY_VERIFY(!links.view.isVisible());
    else
        QTest::qWait(20);
    QCOMPARE(links.view.isVisible(), !closes);
    // The panel is enabled again after OK, whatever the outcome.
    QVERIFY(links.view.isEnabled());
    QCOMPARE(links.sent, messages);
    QCOMPARE(host(0), storedHost);
    // A refusal leaves the current device's image loaded.
    QCOMPARE(int(AllData::deviceTable[1].dataLoaded), linkMode < 0 || !closes ? 1 : 0);
    if (linkMode < 0 || !closes) {
        QCOMPARE(hosts.count(), 0);
    } else {
        QCOMPARE(hosts.count(), 1);
        QCOMPARE(hosts.at(0), QVariantList({"Link 1", hostText}));
        // The rack lists the host first before the link block is asked for.
        QCOMPARE(sentBeforeHost.at(0), linkMode == 0 ? messages.size() : messages.size() - 1);
    }
    // The connected flag is global, so it is reset for the cases that follow.
    AllData::connected = false;
}

void TestLinkView::paddedNamesAreShownWithoutTheirZeros()
{
    Links links(QList<int>{});
    // The name is "SIM-1" followed by five NUL characters.
    const QString padded = QStringLiteral("SIM-1") + QString(5, QChar(0));
    {
        AllData::Lock lock;
        AllData::deviceList = {listed(1, padded), listed(2)};
    }
    links.view.addAvailableDevice(1, padded);
    links.view.addAvailableDevice(2, QStringLiteral("Dev2"));
    QSignalSpy moves(&links.view, &LinkView::sigAddMulticast);
    links.addLink();
    // The lists show the name without the trailing NULs.
    QCOMPARE(texts(links.availableList()), QStringList({"SIM-1", "Dev2"}));

    links.join(QStringLiteral("SIM-1"));
    QCOMPARE(members(0), QList<int>({1}));
    QCOMPARE(moves.last().at(2).toString(), padded);   // the rack finds the row by the stored name
    QCOMPARE(texts(links.memberList()), QStringList({"SIM-1"}));
    // The first member becomes the current host choice.
    QCOMPARE(links.hostBox()->currentText(), QStringLiteral("SIM-1"));

    links.chooseHost(QStringLiteral("SIM-1"));
    QSignalSpy hosts(&links.view, &LinkView::sigMainMulticast);
    links.okButton()->click();
    QTRY_COMPARE(hosts.count(), 1);
    QCOMPARE(host(0), 1);
    // The host signal, like the move signal, carries the stored padded name.
    QCOMPARE(hosts.at(0).at(1).toString(), padded);

    // Removing by the padded name clears the member row, the host choice and the available entry,
    // and disables OK.
    links.view.DelLinkDev(padded);
    QCOMPARE(links.memberList()->count(), 0);
    QCOMPARE(links.hostBox()->count(), 0);
    QVERIFY(!links.okButton()->isEnabled());
    QVERIFY(!links.view.availableDevices().contains(padded));
}

void TestLinkView::devicesComeAndGo()
{
    Links links(QList<int>{});
    {
        AllData::Lock lock;
        AllData::deviceList = {listed(1), listed(3), listed(5)};
    }
    links.view.addAvailableDevice(3, QStringLiteral("Dev3"));
    links.view.addAvailableDevice(5, QStringLiteral("Dev5"));
    links.view.addAvailableDevice(1, QStringLiteral("Dev1"));
    // With no link shown, announced devices only go into the unlinked list, in announcement order.
    QCOMPARE(AllData::unlinkedDevices, QStringList({"Dev3", "Dev5", "Dev1"}));
    QCOMPARE(links.availableList()->count(), 0);

    // Announced again: listed once, with the new slot.
    links.view.addAvailableDevice(4, QStringLiteral("Dev5"));
    // Re-announcing "Dev5" at slot 4 updates its slot in place instead of adding a second entry.
    QCOMPARE(AllData::unlinkedDevices.count(QStringLiteral("Dev5")), 1);
    QCOMPARE(links.view.availableDevices().value(QStringLiteral("Dev5")), 4);

    // The list roughly follows the slots.
    links.addLink();
    // Creating a link fills the available list in slot order: 1, 3, then Dev5 at 4. A later
    // announcement such as Dev7 goes to the end.
    QCOMPARE(texts(links.availableList()), QStringList({"Dev1", "Dev3", "Dev5"}));
    links.view.addAvailableDevice(7, QStringLiteral("Dev7"));
    QCOMPARE(texts(links.availableList()).last(), QStringLiteral("Dev7"));

    links.join(QStringLiteral("Dev3"));
    // Removal works both for a member of the shown link and for an available device. Each name
    // also leaves the slot map and the unlinked list.
    links.view.DelLinkDev(QStringLiteral("Dev3"));
    links.view.DelLinkDev(QStringLiteral("Dev1"));
    QCOMPARE(links.memberList()->count(), 0);
    QCOMPARE(texts(links.availableList()), QStringList({"Dev5", "Dev7"}));
    QCOMPARE(AllData::unlinkedDevices, QStringList({"Dev5", "Dev7"}));
    QVERIFY(!links.view.availableDevices().contains(QStringLiteral("Dev3")));
    // The group is the rack's to mend.
    QCOMPARE(members(0), QList<int>({3}));
}

void TestLinkView::renamedDeviceKeepsItsPlace()
{
    Links links({1, 2});
    // The arguments are the new name, the slot and the old name. The renamed device keeps its
    // position in the unlinked list and its slot.
    links.view.changeDeviceName(QStringLiteral("Amp"), 2, QStringLiteral("Dev2"));
    QCOMPARE(AllData::unlinkedDevices, QStringList({"Dev1", "Amp"}));
    QCOMPARE(links.view.availableDevices().value(QStringLiteral("Amp")), 2);
    QVERIFY(!links.view.availableDevices().contains(QStringLiteral("Dev2")));

    // The member list of the current device's link shows the new name.
    links.addLink();
    links.join(QStringLiteral("Dev1"));
    // Device 1 is made current so that the rename refreshes the member list shown.
    AllData::currentDevice = 1;
    links.view.changeDeviceName(QStringLiteral("Sub"), 1, QStringLiteral("Dev1"));
    QCOMPARE(texts(links.memberList()), QStringList({"Sub"}));
}

void TestLinkView::textsFollowTheLanguage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected");   // title, heading, Add, Delete, Comp, OK, new link
    QTest::newRow("Chinese") << ":/translations/ch.qm"
                             << QStringList{"连接", "连接菜单", "添加设备连接", "删除连接", "压限器", "确定", "Link 1"};
    QTest::newRow("English") << ":/translations/en.qm"
                             << QStringList{"Link", "Linking Manager", "Add Device Link", "Delete Link", "Comp", "OK",
                                            "Link 1"};
}

void TestLinkView::textsFollowTheLanguage()
{
    QFETCH(QString, file);
    QFETCH(QStringList, expected);
    // The translator is installed before Links is built, so translateUI picks up its texts. The
    // new link's name stays "Link 1" in both languages.
    QTranslator translator;
    QVERIFY(translator.load(file));
    QCoreApplication::installTranslator(&translator);
    Links links;
    links.addLink();
    const QStringList shown = {links.view.windowTitle(), links.find<QLabel>("label_title")->text(),
                               links.tool("toolButton_DevLink")->text(), links.tool("toolButton_DelLink")->text(),
                               links.box("checkBox_Comp_OUT")->text(), links.okButton()->text(),
                               links.linkList()->item(0)->text()};
    // The translator is removed as soon as the texts are captured, so it is not left installed
    // when the comparison fails and returns.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(shown, expected);
}

// ---- SpinBoxDelegate --------------------------------------------------------

void TestLinkView::delegateEditorAcceptsNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("letters, digits, _ + -") << "Amp_1+B-2" << true;
    QTest::newRow("20 characters") << QString(20, QLatin1Char('a')) << true;
    QTest::newRow("21 characters") << QString(21, QLatin1Char('a')) << false;
    QTest::newRow("space") << "Amp 1" << false;
    QTest::newRow("Chinese") << QStringLiteral("功放") << false;
    QTest::newRow("dot") << "Amp.1" << false;
    QTest::newRow("slash") << "Amp/1" << false;
}

void TestLinkView::delegateEditorAcceptsNames()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    SpinBoxDelegate delegate;
    QStandardItemModel model(1, 1);
    QWidget parent;
    // The editor is declared after parent, so unique_ptr deletes it first and it leaves the parent
    // before the parent is destroyed.
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0)));
    auto *line = qobject_cast<QLineEdit *>(editor.get());
    QVERIFY(line);
    QCOMPARE(line->parentWidget(), &parent);
    // The editor carries its model index in the "index" property.
    QCOMPARE(line->property("index").value<QModelIndex>(), model.index(0, 0));
    int position = 0;
    // validate needs a cursor position it may move; only the Acceptable result counts as accepted.
    // Up to 20 characters from letters, digits, underscore, plus and minus pass.
    QCOMPARE(line->validator()->validate(text, position) == QValidator::Acceptable, accepted);
}

void TestLinkView::delegateStoresTheNameOnEveryFinishedEdit()
{
    SpinBoxDelegate delegate;
    QStandardItemModel model(2, 1);
    const QModelIndex index = model.index(1, 0);
    model.setData(index, QStringLiteral("Old"), SpinBoxDelegate::NameRole);
    QWidget parent;
    // The editor is owned by parent, so a raw pointer is enough here.
    auto *line = qobject_cast<QLineEdit *>(delegate.createEditor(&parent, QStyleOptionViewItem(), index));
    QSignalSpy loaded(&delegate, &SpinBoxDelegate::sigSetModeName);
    QSignalSpy stored(&delegate, &SpinBoxDelegate::sigCurrentIndex);

    // Loading the editor copies NameRole into its text and emits sigSetModeName with that name.
    delegate.setEditorData(line, index);
    QCOMPARE(line->text(), QStringLiteral("Old"));
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(loaded.at(0).at(0).toString(), QStringLiteral("Old"));
    line->setText(QStringLiteral("New"));
    // A finished edit writes the text back to NameRole and emits sigCurrentIndex with the edited
    // index.
    emit line->editingFinished();
    QCOMPARE(model.data(index, SpinBoxDelegate::NameRole).toString(), QStringLiteral("New"));
    QCOMPARE(stored.count(), 1);
    QCOMPARE(stored.at(0).at(0).value<QModelIndex>(), index);

    // Every load adds one more connection.
    delegate.setEditorData(line, index);
    emit line->editingFinished();
    // After the second load one finish emits twice, so the count goes from 1 to 3.
    QCOMPARE(stored.count(), 3);

    QStyleOptionViewItem option;
    option.rect = QRect(3, 40, 120, 30);
    // The editor takes exactly the option's rect.
    delegate.updateEditorGeometry(line, option, index);
    QCOMPARE(line->geometry(), option.rect);
}

void TestLinkView::delegatePaintsOnlySelectedRows()
{
    SpinBoxDelegate delegate;
    QStandardItemModel model(1, 1);
    const QModelIndex index = model.index(0, 0);
    model.setData(index, QStringLiteral("1"), SpinBoxDelegate::LabelRole);
    model.setData(index, QStringLiteral("Amp"), SpinBoxDelegate::NameRole);
    // Each call paints onto a freshly filled image, so any pixel the delegate leaves alone keeps
    // the fill colour.
    auto paint = [&](bool selected) {
        QImage image(200, 40, QImage::Format_ARGB32);
        image.fill(QColor(10, 20, 30));
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 5, 200, 30);
        option.showDecorationSelected = true;
        if (selected)
            option.state |= QStyle::State_Selected;
        delegate.paint(&painter, option, index);
        painter.end();
        return image;
    };
    // Sampled away from the texts, in the row and above it.
    QCOMPARE(paint(true).pixelColor(190, 30), QColor(0, 156, 190));
    QCOMPARE(paint(true).pixelColor(190, 2), QColor(10, 20, 30));
    QCOMPARE(paint(false).pixelColor(190, 30), QColor(10, 20, 30));
}

// ---- Link_view --------------------------------------------------------------

void TestLinkView::toggleGeometry()
{
    // At 70×30 the bar is full width, 20 high and starts at y 5. The box is 30 wide, centred from
    // x 20 to 49 at full height. The left region ends on the box's left edge, and the right region
    // starts on its right edge and runs to 69.
    const LinkToggleGeometry::Layout at70 = LinkToggleGeometry::layout(70, 30);
    QCOMPARE(at70.bar, QRect(0, 5, 70, 20));
    QCOMPARE(at70.box, QRect(QPoint(20, 0), QPoint(49, 29)));
    QCOMPARE(at70.left, QRect(QPoint(0, 0), QPoint(20, 29)));
    QCOMPARE(at70.right, QRect(QPoint(49, 0), QPoint(69, 29)));
    const LinkToggleGeometry::Layout odd = LinkToggleGeometry::layout(71, 31);
    QCOMPARE(odd.bar, QRect(0, 6, 71, 20));   // f = 31 - 10.33 = 20, y = 15 - 9
    QCOMPARE(odd.box, QRect(QPoint(21, 0), QPoint(50, 30)));   // k = 30, left = 35 - 14
}

void TestLinkView::togglePaintsBarAndBox()
{
    Link_view toggle;
    toggle.setChecked(true);   // before the first resize: stored only
    toggle.resize(70, 30);
    toggle.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toggle));
    const QImage image = toggle.grab().toImage();
    const QColor bar(35, 25, 22);
    // The bar's colour shows on both sides of the box and inside it, so the box is drawn unfilled.
    QCOMPARE(image.pixelColor(5, 15), bar);        // bar, left of the box
    QCOMPARE(image.pixelColor(60, 15), bar);       // bar, right of the box
    QCOMPARE(image.pixelColor(35, 15), bar);       // inside the box
    // The box border lies on its left edge at x 20 and on its top row at y 0.
    QCOMPARE(image.pixelColor(20, 15), QColor(80, 80, 80));   // the box's border
    QCOMPARE(image.pixelColor(35, 0), QColor(80, 80, 80));
    // Above the bar the window shows through; the box spans the full height.
    QCOMPARE(image.pixelColor(5, 2), toggle.palette().color(QPalette::Window));
    QCOMPARE(image.pixelColor(35, 2), bar);
}

void TestLinkView::togglePressesToggleAndReport()
{
    Link_view toggle;
    // The spy is attached before the resize and show so that any emission is counted.
    QSignalSpy changed(&toggle, &Link_view::checkedChanged);
    toggle.resize(70, 30);
    toggle.show();
    toggle.setTexts(QStringLiteral("L"), QStringLiteral("M"), QStringLiteral("R"));
    // setChecked does not emit checkedChanged, even after the widget is shown, so only presses
    // report.
    toggle.setChecked(false);
    toggle.setChecked(true);
    QCOMPARE(changed.count(), 0);
    toggle.setChecked(false);

    // The lambda builds a mouse event at (5, 5) with the given button and delivers it
    // synchronously through sendEvent.
    auto send = [&toggle](QEvent::Type type, Qt::MouseButton button) {
        QMouseEvent event(type, QPointF(5, 5), button, button, Qt::NoModifier);
        QApplication::sendEvent(&toggle, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::LeftButton);
    send(QEvent::MouseButtonPress, Qt::RightButton);
    // The left press turns the toggle on and the release changes nothing. The right press turns it
    // off again, so either button toggles.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toBool(), true);
    QCOMPARE(changed.at(1).at(0).toBool(), false);

    // The second press of a double click arrives as a double-click event.
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    // The press turns the toggle on (third report), and the double-click event counts as a press
    // and turns it off (fourth report).
    QCOMPARE(changed.count(), 4);
    QCOMPARE(changed.at(3).at(0).toBool(), false);
}

// QTEST_MAIN creates the application and runs the cases. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestLinkView)
#include "tst_linkview.moc"
