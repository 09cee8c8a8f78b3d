/*
 * Provides the shared base for tree nodes backed by one select. `load` runs the query once into
 * `ResultSet`, `LoadExplore` hands that set to the form's grid, and the selection helpers read
 * grid rows back as column-to-value hashes. `dropResults` must run before a reload, because `load`
 * skips the query while a set is held. The grid may point at the set, so it is detached before the
 * set is freed.
 */
#include "indextools/advisor/TDloObj.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsColumn.h"
#include "hostaccess/TBsResults.h"
#include "indextools/advisor/TIdxMgrForm.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QTreeWidgetItem>

#include <algorithm>

TDloObj::TDloObj(const QString &dloName)
    : DloName(dloName)
{
}

TDloObj::~TDloObj() = default;

bool TDloObj::load(TIdxMgrForm &form, const QString &sql)
{
    // Already loaded, so this returns false and callers skip work that would duplicate children.
    if (ResultSet)
        return false;
    const Application::BusyCursor busy;
    ResultSet = HostQuery::select(form.connection(), sql, 0, DloName);
    return true;
}

void TDloObj::dropResults()
{
    // `reset` frees the set, so the grid must let go of it first whenever it is the one on
    // display.
    if (IdxList && IdxList->ResultSet() == ResultSet.get())
        IdxList->ResetResults();
    ResultSet.reset();
}

void TDloObj::LoadExplore(TIdxMgrForm &form)
{
    if (!ResultSet)
        return;
    // The callback captures `this`, so the grid must not keep it past this object.
    form.IdxList->OnSelectBitmap = [this](TBsDataGrid *, const TBsRow &row, int &index) { SelectBitmap(row, index); };
    form.IdxList->Exchange(DloName, ResultSet.get(), false);
    // Without its layout file the grid shows every column under its own name.
    const bool described = std::any_of(ResultSet->ColList.begin(), ResultSet->ColList.end(),
                                       [](const auto &column) { return column->Visible; });
    // If no column is visible, the layout described nothing, and every column is shown instead.
    if (!described)
        form.IdxList->AddAllColumns();
}

void TDloObj::SelectBitmap(const TBsRow &, int &index)
{
    if (BaseNode && BaseNode->childCount() > 0)
        index = BaseNode->child(0)->data(0, Qt::UserRole).toInt();
}

QString TDloObj::value(const TBsRow &row, const QString &column) const
{
    const TBsColumn *found = ResultSet ? ResultSet->FindColumn(column) : nullptr;
    // Gives an empty string when there are no rows or no such column.
    return found ? ResultSet->value(*found, row.index()) : QString();
}

QTreeWidgetItem *TDloObj::childOfRow(int row) const
{
    const TBsColumn *column = ResultSet && !ChildIdColumn.isEmpty() ? ResultSet->FindColumn(ChildIdColumn) : nullptr;
    const QString id = column ? ResultSet->value(*column, row) : QString();
    // No rows, no id column or a value that is not an id all give `nullptr`.
    if (!ManagerTexts::isId(id))
        return nullptr;
    // This is a linear scan over the children, matching on `nodeId`.
    for (int i = 0; i < BaseNode->childCount(); ++i) {
        const TRootObj *child = TIdxMgrForm::objectOf(BaseNode->child(i));
        if (child && child->nodeId() == id.toLongLong())
            return BaseNode->child(i);
    }
    return nullptr;
}

QList<ManagerRow> TDloObj::rowsToActOn(TIdxMgrForm &form, const QString &noSelection) const
{
    const QList<ManagerRow> rows = selectedRows(form);
    if (rows.isEmpty()) {
        // An empty selection shows the message and yields no rows, so callers simply do nothing.
        Dialogs::showMessage(noSelection);
        return {};
    }
    return rows;
}

void TDloObj::createSelected(TIdxMgrForm &form, const QString &noSelection,
                             IdxListRow (*definition)(const ManagerRow &row)) const
{
    QList<IdxListRow> indexes;
    for (const ManagerRow &row : rowsToActOn(form, noSelection))
        indexes << definition(row);
    if (!indexes.isEmpty())
        form.createIndexes(indexes);
}

QList<ManagerRow> TDloObj::selectedRows(TIdxMgrForm &form) const
{
    QList<ManagerRow> rows;
    if (!ResultSet)
        return rows;
    // Row numbers come sorted ascending, so the list follows grid order.
    for (int row : form.selectedRows()) {
        ManagerRow values;
        // Every column is copied, hidden ones included, keyed by column name.
        for (const auto &column : ResultSet->ColList)
            values.insert(column->Name, ResultSet->value(*column, row));
        rows << values;
    }
    return rows;
}
