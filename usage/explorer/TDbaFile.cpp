/*
 * Gives a file node its one child, a field list, and fills the file's tabs from host queries on
 * library and short name. Metadata reads only the first row; the file type text comes from the
 * attribute and the unique flag through ReturnIdxType, and the view text is added only for views.
 * Fields are listed straight from a query rather than from the field list child, and the
 * dependents tab picks its query by whether the file is physical.
 */
#include "usage/explorer/TDbaFile.h"

#include "clientshell/widgets/TMSTreeNode.h"
#include "hostaccess/TBsResults.h"
#include "usage/explorer/ExplorerQueries.h"
#include "usage/explorer/FieldTexts.h"
#include "usage/explorer/TDbaFieldList.h"

bool TDbaFile::LoadChildren()
{
    if (hasChildNodes())
        return true;
    // No host query is run: the field list is made at once and reads its fields only when
    // expanded, so this returns true.
    TDbaFieldList *fields = NewChild<TDbaFieldList>(QStringLiteral("Fields"), ListImage);
    // The list gets an expand button before it has any child, so expanding it reaches its
    // LoadChildren.
    fields->TreeNode->setHasChildren(true);
    fields->Description = QStringLiteral("Fields of ") + TreeNode->Text();
    // The list queries by the file's short name, not by its caption.
    fields->FileName = ShortName;
    return true;
}

void TDbaFile::LoadMetadata()
{
    ClearView();
    setColumns(&ExploreColumns::metadata);
    const auto results = select(ExplorerQueries::fileMetadata(LibName, ShortName));
    // No row leaves only the metadata headers.
    if (results->rowCount() == 0)
        return;
    const auto value = [&](const char *column) { return results->GetValue(QLatin1String(column), 0); };
    addRow({QStringLiteral("Name"), value("DBXLFI")}, -1);
    addRow({QStringLiteral("Short name"), value("DBXFIL")}, -1);
    addRow({QStringLiteral("Date"), value("DBDATE")}, -1);
    addRow({QStringLiteral("Time"), value("DBTIME")}, -1);
    addRow({QStringLiteral("Description"), value("DBXTXT")}, -1);
    addRow({QStringLiteral("Remarks"), value("DBXREM")}, -1);
    addRow({QStringLiteral("File type"), ReturnIdxType(value("DBXATR"), value("DBXUNQ"))}, -1);
    // Trimmed first, so a padded attribute such as "VW  " still matches.
    if (value("DBXATR").trimmed() == QLatin1String("VW"))
        addRow({QStringLiteral("SQL view text"), value("DBXDFN")}, -1);
}

void TDbaFile::LoadIndexes()
{
    listIndexes(ExplorerQueries::fileIndexes(LibName, ShortName), ExploreColumns::indexes(),
                {QStringLiteral("DBFFDP"), QStringLiteral("DBFLDP"), TypeText, QStringLiteral("CRTDATE"), KeysText},
                QStringLiteral("DBFFDP"), QStringLiteral("DBFLDP"));
}

void TDbaFile::LoadViews()
{
    listRows(ExplorerQueries::fileViews(LibName, ShortName), ExploreColumns::views(),
             {QStringLiteral("DBXLFI"), QStringLiteral("DBFLIB"), TypeText, QStringLiteral("DBDATE"),
              QStringLiteral("DBXTXT")});
}

// The Fields tab writes a number's digits and scale apart ("9 2"); the field list
// under the file joins them with a comma.
void TDbaFile::LoadFields()
{
    ClearView();
    setColumns(ExploreColumns::fields());
    const auto results = select(ExplorerQueries::fieldsOfFile(LibName, ShortName));
    // One list row per result row; an empty result leaves the headers alone.
    for (int row = 0; row < results->rowCount(); ++row) {
        const auto value = [&](const char *column) { return results->GetValue(QLatin1String(column), row); };
        addRow({value("DBILFL"), FieldTexts::keyOrder(value("NIDBKORD"), value("DBKORD")), value("DBITYP"),
                FieldTexts::length({value("NIDBIRDX"), value("NIDBIDLN"), value("DBIFLN"), value("DBIDLN"),
                                    value("DBINLN"), value("DBINSC")},
                                   u' '),
                value("DBINUL"), value("DBITXT")},
               FieldImage);
    }
}

// A physical file lists what is built over it; any other file what it is built over.
void TDbaFile::LoadDepFiles()
{
    // For example "PF" or "TB" lists what is built over the file, while "LF", "VW" or "IX" list
    // what it is built over.
    const bool physical = FileType == QLatin1String("PF") || FileType == QLatin1String("TB");
    listRows(physical ? ExplorerQueries::physicalFileDependents(LibName, ShortName)
                      : ExplorerQueries::logicalFileBases(LibName, ShortName),
             ExploreColumns::fileDependents(),
             {QStringLiteral("DBXLFI"), QStringLiteral("DBFLDP"), TypeText, QStringLiteral("DBDATE"),
              QStringLiteral("DBXTXT")});
}
