/*
 * Stores monitor rows and indexes their columns by upper-cased name, keeping each row's QQRID key
 * beside it.
 */
#include "explain/MonitorRows.h"

#include "explain/MessageKey.h"

MonitorRows::MonitorRows(const QStringList &columns)
{
    // A repeated name keeps its last position.
    for (int i = 0; i < columns.size(); ++i)
        m_index.insert(columns[i].toUpper(), i);
    // Needs m_index filled, so it must follow the loop.
    m_ridColumn = columnIndex(QStringLiteral("QQRID"));
}

void MonitorRows::addRow(const QStringList &values)
{
    m_rows.append(values);
    m_ridKeys.push_back(m_ridColumn >= 0 && m_ridColumn < values.size()
                            ? messageKey(values[m_ridColumn])
                            : 0);
}

int MonitorRows::columnIndex(const QString &name) const
{
    return m_index.value(name.toUpper(), -1);
}
