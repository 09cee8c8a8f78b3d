/*
 * Fills a field node's tabs from host queries keyed by library, file short name and field short
 * name. Metadata shows the first result row as name and value pairs; indexes, views and dependents
 * go through the shared list helpers, each given the result columns in display order.
 */
#include "usage/explorer/TDbaField.h"

#include "hostaccess/TBsResults.h"
#include "usage/explorer/ExplorerQueries.h"

void TDbaField::LoadMetadata()
{
    ClearView();
    setColumns(&ExploreColumns::metadata);
    const auto results = select(ExplorerQueries::fieldMetadata(LibName, FileName, ShortName));
    // An empty result leaves the cleared list with its metadata columns and no rows.
    if (results->rowCount() == 0)
        return;
    const auto value = [&](const char *column) { return results->GetValue(QLatin1String(column), 0); };
    // Image -1 adds the row without an icon, since addRow sets one only for an image of 0 or more.
    addRow({QStringLiteral("Name"), value("DBILFL")}, -1);
    addRow({QStringLiteral("Short name"), value("DBIFLD")}, -1);
    addRow({QStringLiteral("Description"), value("DBITXT")}, -1);
    addRow({QStringLiteral("Remarks"), value("DBIREM")}, -1);
    addRow({QStringLiteral("Heading"), value("DBIHDG")}, -1);
    addRow({QStringLiteral("Default value"), value("DBIDFT")}, -1);
    addRow({QStringLiteral("Data CCSID"), value("DBICCC")}, -1);
}

void TDbaField::LoadIndexes()
{
    listIndexes(ExplorerQueries::fieldIndexes(LibName, FileName, ShortName), ExploreColumns::indexes(),
                {QStringLiteral("DBXFIL"), QStringLiteral("DBXLIB"), TypeText, QStringLiteral("DBDATE"), KeysText},
                QStringLiteral("DBXFIL"), QStringLiteral("DBXLIB"));
}

void TDbaField::LoadViews()
{
    // Views and dependents read the same five result columns; only the query and the header set
    // differ.
    listRows(ExplorerQueries::fieldViews(LibName, FileName, ShortName), ExploreColumns::views(),
             {QStringLiteral("DBXFIL"), QStringLiteral("DBXLIB"), TypeText, QStringLiteral("DBDATE"),
              QStringLiteral("DBXTXT")});
}

void TDbaField::LoadDepFiles()
{
    listRows(ExplorerQueries::fieldDependents(LibName, FileName, ShortName), ExploreColumns::fieldDependents(),
             {QStringLiteral("DBXFIL"), QStringLiteral("DBXLIB"), TypeText, QStringLiteral("DBDATE"),
              QStringLiteral("DBXTXT")});
}
