#pragma once

#include <QAbstractTableModel>

#include <vector>

class TBsColumn;
class TBsDataGrid;
class TBsResults;

// The table model of a data grid: reads straight from the grid's result set, one
// model column per visible result column, and creates nothing per cell until a
// cell is painted. Reset once per load of headings and rows, and emptied before the
// result set drops its rows for a refresh.
// The name is ours, not one the host's product names: written in the style of the grid's own.
class TBsGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TBsGridModel(TBsDataGrid *grid);

    // Takes the visible columns of the result set as the model's columns and the
    // result set's rows as its rows.
    void reload(TBsResults *results);
    // Only the rows changed (a sort): the columns stay.
    void reloadRows();

    TBsColumn *column(int section) const;
    // The section that shows the column; -1 when it is not shown.
    int sectionOf(const TBsColumn *column) const;
    TBsResults *results() const { return m_results; }

    // Check boxes: the rows' states as the grid loaded them, changed by the user.
    void setCheckable(bool checkable);
    bool isCheckable() const { return m_checkable; }
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);
    void loadCheckStates(const QString &columnName, const QString &checkedValue);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void dropRows();
    void resetCheckStates();

    TBsDataGrid *m_grid;
    TBsResults *m_results = nullptr;
    std::vector<TBsColumn *> m_columns;
    // The row count the view was last told of; the result set may hold more or fewer
    // rows until the next reload.
    int m_rowCount = 0;
    std::vector<char> m_checked;
    bool m_checkable = false;
};
