/*
 * Lists a library's files of the list's attributes as child nodes from a host query, storing each
 * row's catalogue values on the file object. The Explore view is built from those stored values,
 * and the indexes tab queries the indexes over files of the same attributes.
 */
#include "usage/explorer/TDbaFileList.h"

#include "clientshell/widgets/TMSTreeNode.h"
#include "usage/explorer/ExplorerQueries.h"
#include "usage/explorer/ResultValues.h"
#include "usage/explorer/TDbaFile.h"

#include <QTreeWidget>

bool TDbaFileList::LoadChildren()
{
    if (hasChildNodes())
        return true;
    // FileType already holds the quoted attribute list and is passed on as given.
    return LoadChildrenFromSql(ExplorerQueries::filesOf(LibName, FileType));
}

void TDbaFileList::AddChild(const ResultValues &values, int row)
{
    const auto value = [&](const char *column) { return values(column, row); };
    const QString attribute = value("DBXATR");
    // The node image follows the attribute through ReturnFileImage.
    TDbaFile *file = NewChild<TDbaFile>(value("DBXLFI"), ReturnFileImage(attribute));
    // Each file is expandable; its one child, the field list, is made on the first expand.
    file->TreeNode->setHasChildren(true);
    file->Description = value("DBXTXT");
    file->FileType = attribute;
    file->ShortName = value("DBXFIL");
    file->Owner = value("DBXOWN");
    file->AlterDate = value("DBDATE");
    file->AlterTime = value("DBTIME");
}

void TDbaFileList::LoadExplore()
{
    ClearView();
    setColumns(ExploreColumns::files());
    for (int i = 0; i < TreeNode->childCount(); ++i) {
        const auto *file = static_cast<const TDbaFile *>(of(TreeNode->child(i)));
        // addRow takes a non-const object to store on the row, hence the cast.
        addRow({file->TreeNode->Text(), file->FileType, file->Owner, file->AlterDate, file->Description},
               file->TreeNode->ImageIndex(), const_cast<TDbaFile *>(file));
    }
}

void TDbaFileList::LoadIndexes()
{
    listIndexes(ExplorerQueries::fileListIndexes(LibName, FileType), ExploreColumns::indexesWithFiles(),
                {QStringLiteral("DBFFDP"), QStringLiteral("DBFLDP"), TypeText, QStringLiteral("CRTDATE"),
                 QStringLiteral("DBFFIL"), QStringLiteral("DBFLIB"), KeysText},
                QStringLiteral("DBFFDP"), QStringLiteral("DBFLDP"));
}
