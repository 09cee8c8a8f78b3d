#include "hostsim/sql/SqlRow.h"

#include <sqlite3.h>

SqlValue SqlRow::at(int column) const
{
    return SqlValue(sqlite3_column_value(m_statement, column));
}

QVariantList SqlRow::values() const
{
    // Builds one QVariant per column from the current row, in column order.
    QVariantList row;
    row.reserve(m_count);
    for (int i = 0; i < m_count; ++i)
        row << value(i);
    return row;
}
