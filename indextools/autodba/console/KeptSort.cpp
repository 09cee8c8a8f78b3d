#include "indextools/autodba/console/KeptSort.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsResults.h"

// Captures the grid's sort before a reload and puts it back afterwards. of records the sorted
// column's name, its numeric and character directions, and the arrow image, but only when the same
// layout is reloaded. restore finds that column again in the new result set and sorts it the same
// way. It then reloads the grid and sets the header arrow at the column's position among the
// visible columns.
KeptSort KeptSort::of(const TBsDataGrid &grid, const QString &nextLayout)
{
    KeptSort sort;
    const TBsResults *old = grid.ResultSet();
    // All four conditions must hold. A different layout path, no recorded sort column index, no
    // result set or no sort column leaves nothing kept.
    sort.m_kept = nextLayout == grid.DloPath && grid.LastSortedColumnIndex() >= 0 && old && old->pSortColumn;
    if (!sort.m_kept)
        return sort;
    sort.m_column = old->pSortColumn->Name;
    sort.m_numDescending = old->iNumSortOrder < 0;
    sort.m_charDescending = old->iCharSortOrder < 0;
    // The arrow image is 0 when the grid was sorted descending and 1 otherwise, and it is passed
    // unchanged to SetSortIndicator.
    sort.m_image = grid.isDescending() ? 0 : 1;
    return sort;
}

void KeptSort::restore(TBsDataGrid &grid) const
{
    if (!m_kept)
        return;
    TBsResults *results = grid.ResultSet();
    // The column is found by name, because the reload gives new column objects. A column that no
    // longer exists or is not described ends the restore without sorting.
    TBsColumn *column = results->FindColumn(m_column);
    if (!column || column->DataPos == TBsColumn::NotDescribed)
        return;
    int listIndex = -1;
    int visible = 0;
    // The header position counts only the visible columns before this one. For example, with A
    // shown, B hidden and C shown, sorting on C puts the arrow at 1. A hidden target gives -1 and
    // the sort is skipped.
    for (const auto &candidate : results->ColList) {
        if (candidate.get() == column)
            listIndex = column->Visible ? visible : -1;
        visible += candidate->Visible ? 1 : 0;
    }
    if (listIndex < 0)
        return;
    // The directions are set on both the grid and the results before SortColumn, so the sort and
    // any later sort by the grid use the same order.
    grid.SortNumDescending = m_numDescending;
    grid.SortCharDescending = m_charDescending;
    results->SortNumDescending(m_numDescending);
    results->SortCharDescending(m_charDescending);
    results->SortColumn(column->DataPos, column);
    // The data is reloaded before the indicator is set, so the arrow shows on the sorted rows.
    grid.LoadData();
    grid.SetSortIndicator(listIndex, m_image);
}
