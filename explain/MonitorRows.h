#pragma once

#include <QHash>
#include <QStringList>
#include <QVector>

// The database-monitor rows of one explain: every column as trimmed text, rows in the
// order of QQTIME. A result set of the host adapts into it column by column.
class MonitorRows
{
public:
    MonitorRows() = default;
    explicit MonitorRows(const QStringList &columns);

    void addRow(const QStringList &values);

    const QStringList &columns() const { return m_columns; }
    int rowCount() const { return int(m_rows.size()); }
    // -1 when the rows have no such column (names compared in upper case).
    int columnIndex(const QString &name) const;
    // Empty when the row or the column does not exist.
    QString value(int row, int column) const;
    // Null when the row or the column does not exist.
    const QString *cell(int row, int column) const;

private:
    QStringList m_columns;
    QHash<QString, int> m_index;
    QVector<QStringList> m_rows;
};
