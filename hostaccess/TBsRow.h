#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

class RowStore;

// One row of a result set: its values in description order, each a trimmed text.
// A light view into the result set's row store; valid until the rows change.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TBsRow
{
public:
    TBsRow(const RowStore *store, int index) : m_store(store), m_index(index) {}

    int index() const { return m_index; }
    int count() const;
    // The value at a data position; empty text when the row has none there.
    QString Field(int position) const;
    QStringList Fields() const;

private:
    const RowStore *m_store;
    int m_index;
};
