/*
 * Gives the system node, once, a single expandable Libraries child described with the system's
 * name.
 */
#include "usage/explorer/TDbaRoot.h"

#include "clientshell/widgets/TMSTreeNode.h"
#include "hostaccess/TBsComm.h"
#include "usage/explorer/TDbaLibraryList.h"

bool TDbaRoot::LoadChildren()
{
    // A second call adds no duplicate Libraries node.
    if (hasChildNodes())
        return true;
    TDbaLibraryList *libraries = NewChild<TDbaLibraryList>(QStringLiteral("Libraries"), ListImage);
    libraries->TreeNode->setHasChildren(true);
    libraries->Description = QStringLiteral("Libraries for system ") + (System ? System->SystemName() : QString());
    return true;
}
