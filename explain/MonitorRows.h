#pragma once

#include <QHash>
#include <QStringList>
#include <QVector>

#include <vector>

// The database-monitor rows of one explain: every column as trimmed text, rows in the
// order of QQTIME. A result set of the host adapts into it column by column.
class MonitorRows
{
public:
    MonitorRows() = default;
    explicit MonitorRows(const QStringList &columns);

    void addRow(const QStringList &values);

    int rowCount() const { return int(m_rows.size()); }
    // -1 when the rows have no such column (names compared in upper case).
    int columnIndex(const QString &name) const;
    // Null when the row or the column does not exist.
    const QString *cell(int row, int column) const
    {
        if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows[row].size())
            return nullptr;
        return &m_rows[row][column];
    }
    // The row's QQRID as a message key (MessageKey.h), kept beside the rows so that
    // the builder's walk through them reads one number a row; 0 when it has none.
    quint64 ridKey(int row) const { return m_ridKeys[size_t(row)]; }

private:
    QHash<QString, int> m_index;
    QVector<QStringList> m_rows;
    int m_ridColumn = -1;
    std::vector<quint64> m_ridKeys;
};
