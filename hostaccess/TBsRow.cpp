/*
 * A row view asks the store for its field count and its values by its row index, and Fields
 * collects the values at positions 0 up to count.
 */
#include "hostaccess/TBsRow.h"

#include "hostaccess/RowStore.h"

int TBsRow::count() const
{
    return m_store->fieldCount(m_index);
}

QString TBsRow::Field(int position) const
{
    return m_store->value(m_index, position);
}

QStringList TBsRow::Fields() const
{
    QStringList fields;
    const int n = count();
    fields.reserve(n);
    for (int i = 0; i < n; ++i)
        fields.append(Field(i));
    return fields;
}
