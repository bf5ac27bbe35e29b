/*
 * Shared fixture for the rack tests: helpers that build device descriptions, fill a RackView's
 * "Main Rack" group, find the tree view and its rows, and reset the global AllData and
 * TreeDelegate state. QtTest calls init before each test function and each data row, so reset runs
 * there and no test sees another's devices, tree IDs or collapsed rows. initTestCase registers the
 * message types and creates a temporary working directory, and cleanupTestCase removes it after a
 * last reset.
 */
#include <QLoggingCategory>
#include <QStandardItemModel>
#include <QtTest>

#include "dtreeview.h"
#include "imagefixture.h"
#include "rackrows.h"
#include "rackview.h"
#include "treedelegate.h"
#include "tst_rack.h"

namespace RackFixture {

// Builds a serial-port device for a slot whose devId is twelve copies of id, so device(2, 'b') has
// devId "bbbbbbbbbbbb", address /dev/pts/2, devIndex 2 and name Dev2.
SendType device(int slot, char id)
{
    SendType type;
    type.portType = QStringLiteral("SERIAL_PORT");
    type.address = QStringLiteral("/dev/pts/%1").arg(slot);
    type.devId = QByteArray(12, id);
    type.devIndex = slot;
    type.name = QStringLiteral("Dev%1").arg(slot);
    return type;
}

void reset()
{
    {
        // The image and the selected device are reset only while AllData's lock is held; the flags
        // and tables below are cleared after it is released.
        AllData::Lock lock;
        resetImage();
        AllData::selectedDevice = SendType();
    }
    AllData::connected = false;
    AllData::syncDevice = 0;
    // Every slot is marked online (1) again.
    AllData::deviceOnline.fill(1);
    AllData::treeIds.clear();
    AllData::freeTreeIds.clear();
    AllData::treeNames.clear();
    AllData::deviceItemIds.clear();
    AllData::unlinkedDevices.clear();
    TreeDelegate::collapsedRows.clear();
}

// The list is published before any onAddDev call, so each device is already in deviceList when its
// row is added; each name also goes into unlinkedDevices, which the tests treat as being in no
// link.
void addDevices(RackView &rack, const QList<SendType> &devices)
{
    rack.addGroup(QStringLiteral("Main Rack"));
    {
        AllData::Lock lock;
        AllData::deviceList = devices;
    }
    for (const SendType &type : devices) {
        rack.onAddDev(QStringLiteral("Main Rack"), type);
        AllData::unlinkedDevices << type.name;
    }
}

DTreeView *tree(RackView &rack)
{
    return rack.findChild<DTreeView *>(QStringLiteral("treeView"));
}

QStandardItem *mainRack(RackView &rack)
{
    return tree(rack)->treeModel()->item(0);
}

QModelIndex rowOf(RackView &rack, int slot)
{
    return rackRowOf(tree(rack), slot);
}

// Reads the second argument of each recorded signal as a MessageCtl and renders it as
// CTL/refer/devIndex, the same form the Panel log in rackpanel.cpp uses.
QStringList messages(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy) {
        const MessageCtl msg = args.at(1).value<MessageCtl>();
        out << QStringLiteral("%1/%2/%3").arg(msg.CTL).arg(msg.refer).arg(msg.devIndex);
    }
    return out;
}

} // namespace RackFixture

void TestRack::initTestCase()
{
    registerMessageTypes();
    workDir = std::make_unique<TempWorkDir>();
    // The rack's diagnostics would bury the test log.
    QLoggingCategory::setFilterRules(QStringLiteral("velorane.*.debug=false"));
}

void TestRack::cleanupTestCase()
{
    RackFixture::reset();
    workDir.reset();
}

void TestRack::init()
{
    RackFixture::reset();
}

QTEST_MAIN(TestRack)
