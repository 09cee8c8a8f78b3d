#pragma once

#include <QHash>
#include <QStringList>
#include <QStringView>

#include <vector>

// The database-monitor rows of one explain: every column as trimmed text, rows in the
// order of QQTIME. A result set of the host adapts into it column by column.
//
// The cells lie side by side in one text, each known by where it starts and its length:
// the builder walks the rows in order and finds each row's cells in a few cache lines.
class MonitorRows
{
public:
    MonitorRows() = default;
    explicit MonitorRows(const QStringList &columns);

    void addRow(const QStringList &values);
    int rowCount() const { return int(m_ridKeys.size()); }
    // -1 when the rows have no such column (names compared in upper case).
    int columnIndex(const QString &name) const;
    // Whether the row has the column: rows may be shorter than the list of columns.
    bool hasCell(int row, int column) const
    {
        return row >= 0 && row < rowCount() && column >= 0
               && column < m_firstCells[size_t(row) + 1] - m_firstCells[size_t(row)];
    }
    // The cell's text; empty when the row has no such cell.
    QStringView cell(int row, int column) const
    {
        if (!hasCell(row, column))
            return {};
        const Cell &found = m_cells[size_t(m_firstCells[size_t(row)] + column)];
        return QStringView(m_text.data() + found.start, found.length);
    }
    // Asks for the row's cells and their texts ahead of reading them.
    void prefetch(int row) const;
    // The row's QQRID as a message key (MessageKey.h), kept beside the rows so that
    // the builder's walk through them reads one number a row; 0 when it has none.
    quint64 ridKey(int row) const { return m_ridKeys[size_t(row)]; }

private:
    struct Cell
    {
        qsizetype start;
        qsizetype length;
    };

    QHash<QString, int> m_index;
    int m_ridColumn = -1;
    std::u16string m_text;
    std::vector<Cell> m_cells;
    // Where each row's cells begin in m_cells, and one past the last row's.
    std::vector<qsizetype> m_firstCells{0};
    std::vector<quint64> m_ridKeys;
};
