/*
 * Makes a file's fields child nodes, one per row of a host query, storing each row's values on the
 * field object. The Explore view is then built from those stored values, without asking the host
 * again.
 */
#include "usage/explorer/TDbaFieldList.h"

#include "clientshell/widgets/TMSTreeNode.h"
#include "usage/explorer/ExplorerQueries.h"
#include "usage/explorer/ResultValues.h"
#include "usage/explorer/FieldTexts.h"
#include "usage/explorer/TDbaField.h"

bool TDbaFieldList::LoadChildren()
{
    // A second expand finds the children and returns true without a query.
    if (hasChildNodes())
        return true;
    return LoadChildrenFromSql(ExplorerQueries::fieldsOfList(LibName, FileName));
}

void TDbaFieldList::AddChild(const ResultValues &values, int row)
{
    const auto value = [&](const char *column) { return values(column, row); };
    TDbaField *field = NewChild<TDbaField>(value("DBILFL"), FieldImage);
    field->Description = value("DBITXT");
    field->KeyOrder = FieldTexts::keyOrder(value("NIDBKORD"), value("DBKORD"));
    field->DataType = value("DBITYP");
    field->Len = FieldTexts::length({value("NIDBIRDX"), value("NIDBIDLN"), value("DBIFLN"), value("DBIDLN"),
                                     value("DBINLN"), value("DBINSC")},
                                    u',');
    field->NullCap = value("DBINUL");
    field->ShortName = value("DBIFLD");
    // Each field keeps the file's short name for its own queries.
    field->FileName = FileName;
}

void TDbaFieldList::LoadExplore()
{
    ClearView();
    setColumns(ExploreColumns::fields());
    for (int i = 0; i < TreeNode->childCount(); ++i) {
        // The cast relies on each child having been made by AddChild as a TDbaField.
        auto *field = static_cast<TDbaField *>(of(TreeNode->child(i)));
        addRow({field->TreeNode->Text(), field->KeyOrder, field->DataType, field->Len, field->NullCap,
                field->Description},
               field->TreeNode->ImageIndex(), field);
    }
}
