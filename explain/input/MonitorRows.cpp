/*
 * Stores the monitor result set compactly: every cell text is appended to one UTF-16 buffer, each
 * cell is a start and a length in it, and row r owns m_cells from m_firstCells[r] up to
 * m_firstCells[r+1]. Each row's QQRID is packed with messageKey as the row is added, so the cursor
 * compares numbers. Column names are found regardless of case, through upper-cased keys.
 */
#include "explain/input/MonitorRows.h"

#include "explain/input/MessageKey.h"

MonitorRows::MonitorRows(const QStringList &columns)
{
    // With duplicate names, insert replaces the earlier entry, so the last column of a name wins.
    for (int i = 0; i < columns.size(); ++i)
        m_index.insert(columns[i].toUpper(), i);
    // Resolved before any row arrives, because addRow packs each row's QQRID as it is added.
    m_ridColumn = columnIndex(QStringLiteral("QQRID"));
}

void MonitorRows::addRow(const QStringList &values)
{
    for (const QString &value : values) {
        m_cells.push_back({qsizetype(m_text.size()), value.size()});
        m_text.append(reinterpret_cast<const char16_t *>(value.constData()), size_t(value.size()));
    }
    // Marks the end of this row and the start of the next; a row shorter than the header gets
    // fewer cells, which hasCell measures.
    m_firstCells.push_back(qsizetype(m_cells.size()));
    // A row too short to reach QQRID, or a result with no QQRID column, gets key 0.
    m_ridKeys.push_back(m_ridColumn >= 0 && m_ridColumn < values.size()
                            ? messageKey(values[m_ridColumn])
                            : 0);
}

int MonitorRows::columnIndex(const QString &name) const
{
    return m_index.value(name.toUpper(), -1);
}

void MonitorRows::prefetch(int row) const
{
    if (row < 0 || row >= rowCount())
        return;
    const Cell *first = m_cells.data() + m_firstCells[size_t(row)];
    const Cell *end = m_cells.data() + m_firstCells[size_t(row) + 1];
    // An empty row has no last cell to measure its text from.
    if (first == end)
        return;
    // Steps in 64-byte lines, first across the row's cells and then across its text.
    constexpr qsizetype line = 64;
    for (const char *at = reinterpret_cast<const char *>(first);
         at < reinterpret_cast<const char *>(end); at += line)
        __builtin_prefetch(at);
    const char16_t *const text = m_text.data() + first->start;
    // The text runs from the first cell's start to the end of the last cell: cells at 100 (length
    // 5) and 105 (length 3) give 8 characters, which is 16 bytes.
    const qsizetype bytes = sizeof(char16_t) * ((end - 1)->start + (end - 1)->length - first->start);
    for (qsizetype at = 0; at < bytes; at += line)
        __builtin_prefetch(reinterpret_cast<const char *>(text) + at);
}
