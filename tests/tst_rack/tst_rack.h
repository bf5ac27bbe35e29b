#ifndef TST_RACK_H
#define TST_RACK_H

#include <QObject>
#include <QSignalSpy>
#include <memory>

#include "alldata.h"
#include "testsupport.h"

class DTreeView;
class RackView;
class QStandardItem;

// The device rack offscreen: the tree and its items, the row painter, the
// panel's messages, menu and synchronisation, the rename dialog and the
// folder tree model. The cases of each class live in a file of their own.
class TestRack : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    // treeview.cpp
    void idsAreUniqueAndReusedLowestFirst();
    void failedCallsUseNoId();
    void removingAGroupFreesOnlyItsId();
    void itemsCarryTheirRoles();
    void findingItems_data();
    void findingItems();
    void recordsAreRewrittenByField();
    void renamedGroupIsFoundByItsNewName();
    void movingADevice_data();
    void movingADevice();
    void hostComesFirst_data();
    void hostComesFirst();
    void groupsAreExpandedWhenAdded();
    void currentRowIsAnnouncedAndDrawnFromTheLeftEdge();

    // treedelegate.cpp
    void rowGeometry_data();
    void rowGeometry();
    void rowsArePainted_data();
    void rowsArePainted();
    void deviceTextsFitTheirRow_data();
    void deviceTextsFitTheirRow();
    void rowTextIsReadable_data();
    void rowTextIsReadable();
    void statusImageFollowsTheState_data();
    void statusImageFollowsTheState();
    void groupArrowShowsTheExpansion();
    void arrowArea_data();
    void arrowArea();
    void collapsedRowsIgnoreRowsOutside();
    void shownNamesDropTrailingZeros_data();
    void shownNamesDropTrailingZeros();

    // rackpanel.cpp
    void announcedDeviceGetsARowUnderMainRack();
    void rackMessages_data();
    void rackMessages();
    void deleteDecision_data();
    void deleteDecision();
    void menuEntries_data();
    void menuEntries();
    void onlyDeviceRowsSelectTheUploadTarget();
    void stateReportsReachTheirOwnRow();
    void reportedNameBecomesTheTitle();
    void clearEmptiesTheRack();
    void linkManagerMovesRows();

    // synchronisation.cpp
    void synchronisationReadsEveryPresetFromTheHost();
    void synchronisationKeepsItsHost();
    void restartedSynchronisationResolvesTheHostAfresh();
    void synchronisationRefusals_data();
    void synchronisationRefusals();
    void synchronisationStepsDefaultTo600Ms();

    // setdevname.cpp
    void renameChecksUtf8Bytes_data();
    void renameChecksUtf8Bytes();
    void renameFieldStopsAt20Characters();
    void cancelAfterRefusalClosesSilently();
    void renameTextsFollowTheLanguage_data();
    void renameTextsFollowTheLanguage();

    // treemodel.cpp
    void groupShowsItsItemCount();
    void insertingNodes_data();
    void insertingNodes();
    void removingNodes();
    void folderTreeCollectsSubfolders();
    void addFolderAnnouncesTheRowsItAdds_data();
    void addFolderAnnouncesTheRowsItAdds();
    void addFoldersMakesAGroupPerFolder();
    void childRowsByPath();
    void shuffledRowsMoveEveryRow();

private:
    std::unique_ptr<TempWorkDir> workDir;
};

namespace RackFixture {

// A listed device "Dev<slot>" with a 12-byte id made of `id`.
SendType device(int slot, char id);
// Puts the shared statics the rack reads and writes back to program start.
void reset();
// A rack with "Main Rack" and the devices listed and announced in order.
void addDevices(RackView &rack, const QList<SendType> &devices);
DTreeView *tree(RackView &rack);
QStandardItem *mainRack(RackView &rack);
// The row of the device with that slot, wherever it stands.
QModelIndex rowOf(RackView &rack, int slot);
// "CTL/refer/devIndex" of each message a spy caught.
QStringList messages(const QSignalSpy &spy);

} // namespace RackFixture

#endif // TST_RACK_H
