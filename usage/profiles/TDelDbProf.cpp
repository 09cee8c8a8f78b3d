/*
 * Sets up the profile-delete confirmation on DeleteListDialog. The constructor passes the dialog
 * texts, the list's object name and a per-item action that deletes the profile named in the item's
 * first column, and addProfile fills that list.
 */
#include "usage/profiles/TDelDbProf.h"

#include "usage/profiles/ProfileCommands.h"

#include <QTreeWidget>

// The lambda captures commands by value, so the action holds its own ProfileCommands copy and does
// not depend on the caller's reference staying alive.
TDelDbProf::TDelDbProf(TBsComm *connection, const ProfileCommands &commands, QWidget *parent)
    : DeleteListDialog(connection,
                       {QStringLiteral("TDelDbProf"), QStringLiteral("Confirm profile delete"),
                        QStringLiteral("Are you sure you want to delete the following database profiles?"),
                        {QStringLiteral("Selected profiles")},
                        QStringLiteral("Deleting the selected profiles and their associated data may take several "
                                       "minutes.  Please wait . . .")},
                       QStringLiteral("ListView1"),
                       [commands](const QTreeWidgetItem &item) { return commands.deleteProfile(item.text(0)); }, parent)
{
}

void TDelDbProf::addProfile(const QString &name)
{
    // The name goes in column 0, which is the text the delete action reads back with item.text(0).
    list()->addTopLevelItem(new QTreeWidgetItem({name}));
}
