/*
 * A delete-confirmation list of collections, where each row shows a collection's caption and its
 * start and end dates and times. Rows are added through addCollection. The callback given to
 * DeleteListDialog turns a row's hidden profile name and run id into a DLTPRF command with a
 * COLLECTION parameter.
 */
#include "usage/profiles/TDelDbCol.h"

#include "usage/profiles/ProfileCommands.h"

#include <QTreeWidget>

namespace {

// Beyond the five shown columns each item carries the run id, the profile id and name.
enum Hidden { RunId = 5, ProfileId = 6, ProfileName = 7 };

} // namespace

TDelDbCol::TDelDbCol(TBsComm *connection, const ProfileCommands &commands, QWidget *parent)
    : DeleteListDialog(connection,
                       {QStringLiteral("TDelDbCol"), QStringLiteral("Confirm collection delete"),
                        QStringLiteral("Are you sure you want to delete the following collections?"),
                        {QStringLiteral("Selected Collection"), QStringLiteral("Start Date"),
                         QStringLiteral("Start Time"), QStringLiteral("End Date"), QStringLiteral("End Time")},
                        QStringLiteral("Deleting the selected collections may take several minutes.  Please wait . . .")},
                       QStringLiteral("ListCollections"),
                       [commands](const QTreeWidgetItem &item) {
                           // Reads the hidden columns, so the item must come from addCollection; a
                           // run id text that is not a number converts to 0.
                           return commands.deleteCollection(item.text(ProfileName), item.text(RunId).toLongLong());
                       },
                       parent)
{
    // Sets eight columns, 0 to 7, so the hidden indexes exist before they are hidden.
    list()->setColumnCount(ProfileName + 1);
    for (int hidden : {RunId, ProfileId, ProfileName})
        list()->setColumnHidden(hidden, true);
}

void TDelDbCol::addCollection(const Collection &collection)
{
    // The ids are stored as decimal text in the positions the Hidden enum names, and the callback
    // reads them back from there.
    list()->addTopLevelItem(new QTreeWidgetItem(
        {collection.caption, collection.startDate, collection.startTime, collection.endDate, collection.endTime,
         QString::number(collection.runId), QString::number(collection.profileId), collection.profileName}));
}
