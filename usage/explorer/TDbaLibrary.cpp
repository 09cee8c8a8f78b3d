/*
 * Gives a library node three fixed child lists (physical files, logical files, SQL indexes), each
 * carrying the quoted attributes its query filters on. The metadata tab shows what the node
 * already holds; the indexes, views and dependents tabs ask the host.
 */
#include "usage/explorer/TDbaLibrary.h"

#include "clientshell/widgets/TMSTreeNode.h"
#include "usage/explorer/ExplorerQueries.h"
#include "usage/explorer/TDbaFileList.h"

namespace {

struct FileListKind
{
    QString caption;
    QString description;
    QString fileType;
};

const QList<FileListKind> &fileLists()
{
    // Built once on the first call and shared by every library after that.
    static const QList<FileListKind> kinds = {
        {QStringLiteral("Physical files"), QStringLiteral("Physical files and SQL tables"), QStringLiteral("'PF','TB'")},
        {QStringLiteral("Logical files"), QStringLiteral("Logical files and SQL views"), QStringLiteral("'LF','VW'")},
        {QStringLiteral("SQL indexes"), QStringLiteral("SQL indexes"), QStringLiteral("'IX'")},
    };
    return kinds;
}

} // namespace

bool TDbaLibrary::LoadChildren()
{
    // A second expand returns at once, so the three lists are never made twice.
    if (hasChildNodes())
        return true;
    for (const FileListKind &kind : fileLists()) {
        // Each list gets the list image and an expand button, so its files are read only when it
        // is first expanded.
        TDbaFileList *list = NewChild<TDbaFileList>(kind.caption, ListImage);
        list->TreeNode->setHasChildren(true);
        list->Description = kind.description;
        list->FileType = kind.fileType;
    }
    return true;
}

void TDbaLibrary::LoadMetadata()
{
    ClearView();
    setColumns(&ExploreColumns::metadata);
    // No query: the name and description are what the library list stored on this node.
    addRow({QStringLiteral("Name"), TreeNode->Text()}, -1);
    addRow({QStringLiteral("Description"), Description}, -1);
}

void TDbaLibrary::LoadIndexes()
{
    listIndexes(ExplorerQueries::libraryIndexes(LibName), ExploreColumns::indexesWithFiles(),
                {QStringLiteral("DBFFDP"), QStringLiteral("DBFLDP"), TypeText, QStringLiteral("CRTDATE"),
                 QStringLiteral("DBFFIL"), QStringLiteral("DBFLIB"), KeysText},
                QStringLiteral("DBFFDP"), QStringLiteral("DBFLDP"));
}

void TDbaLibrary::LoadViews()
{
    // Views and dependents pass the caption where indexes pass LibName; the library list sets both
    // to the same name.
    listRows(ExplorerQueries::libraryViews(TreeNode->Text()), ExploreColumns::views(),
             {QStringLiteral("DBXLFI"), QStringLiteral("DBXLIB"), TypeText, QStringLiteral("DBDATE"),
              QStringLiteral("DBXTXT")});
}

void TDbaLibrary::LoadDepFiles()
{
    listRows(ExplorerQueries::libraryDependents(TreeNode->Text()), ExploreColumns::libraryDependents(),
             {QStringLiteral("DBFFIL"), QStringLiteral("DBFLIB"), QStringLiteral("DBXLFI"), QStringLiteral("DBFLDP"),
              TypeText, QStringLiteral("DBDATE"), QStringLiteral("DBXTXT")});
}
