/*
 * Loads the host's libraries as child nodes by calling a host program with two input parameters,
 * then makes one library node per result row with its name and description.
 */
#include "usage/explorer/TDbaLibraryList.h"

#include "clientshell/widgets/TMSTreeNode.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "usage/explorer/ResultValues.h"
#include "usage/explorer/TDbaLibrary.h"

bool TDbaLibraryList::LoadChildren()
{
    if (hasChildNodes())
        return true;
    QString library = QStringLiteral("QSYS");
    QString objectType = QStringLiteral("*LIB");
    TBsDescriptor parameters;
    // Both parameters are 10-character inputs; the descriptor is given the addresses of the two
    // locals, which live until the call returns.
    parameters.DefineParm(QStringLiteral("LIBRARY"), &library, Wire::RemoteChar, 10, Wire::UsageIn);
    parameters.DefineParm(QStringLiteral("OBJTYPE"), &objectType, Wire::RemoteChar, 10,
                          Wire::UsageIn);
    return LoadChildrenFromProgram(QStringLiteral("YKLSTOBJ"), QStringLiteral("*LIBL"), &parameters);
}

void TDbaLibraryList::AddChild(const ResultValues &values, int row)
{
    const QString name = values("OBJECTNAME", row);
    TDbaLibrary *library = NewChild<TDbaLibrary>(name, LibraryImage);
    library->TreeNode->setHasChildren(true);
    // The library's caption and LibName are the same name, and adopt passes LibName down to every
    // node made under it.
    library->LibName = name;
    library->Description = values("OBJECTDESC", row);
}
