#pragma once

#include <QString>

class TBsDataGrid;

// The sort of the console's grid across a reload of the same view: the sorted column,
// its directions and the header's arrow, taken before the reload and put back after it
// when the column is still there and shown.
class KeptSort
{
public:
    // Nothing is kept when the grid switches to another layout or was not sorted.
    static KeptSort of(const TBsDataGrid &grid, const QString &nextLayout);
    void restore(TBsDataGrid &grid) const;

private:
    bool m_kept = false;
    QString m_column;
    bool m_numDescending = false;
    bool m_charDescending = false;
    int m_image = 0;
};
