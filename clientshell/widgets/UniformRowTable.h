#pragma once

#include "clientshell/widgets/ItemPanels.h"

#include <QByteArray>
#include <QStandardItemModel>
#include <QTableView>

#include <vector>

// A table view whose rows all have one height (the vertical header's default section
// size) and which keeps nothing per row: where a row lies is computed from its number,
// so that showing, scrolling and repainting a million rows costs what the visible ones
// cost. Its vertical header (hidden) is kept away from the model, since a header keeps
// a section per row. Rows scroll one at a time; grid lines and row spans are not drawn.
// Columns are the table view's own. With a GridCellDelegate, a change of data (a sort)
// repaints, of each column in view, only the cells from the first to the last whose
// look it changes.
class UniformRowTable : public QTableView
{
    Q_OBJECT

public:
    explicit UniformRowTable(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    QModelIndex indexAt(const QPoint &pos) const override;
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void reset() override;

    // The row at viewport height `y`, or -1 below the last row.
    int rowAt(int y) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;

private:
    int rowCount() const;
    int rowHeight() const;
    int topRow() const;
    int rowUnder(int y) const;
    int rowsInViewport() const;
    int visibleColumn(int visual, int step) const;
    // What every cell of one paint starts from.
    struct CellPainting
    {
        QStyle::State state;
        QPalette::ColorGroup group;
        QModelIndex current;
        bool focus;
    };
    CellPainting cellPainting(const QStyleOptionViewItem &option) const;
    std::vector<int> visibleColumns(int firstVisual, int lastVisual) const;
    std::vector<char> touchedCells(const QRegion &region, int firstRow, int lastRow,
                                   const std::vector<int> &columns) const;
    void prepareCell(QStyleOptionViewItem &option, const CellPainting &cells, const QModelIndex &index) const;
    void paintCell(QPainter &painter, QStyleOptionViewItem &option, const CellPainting &cells,
                   const QModelIndex &index, QByteArray *look) const;
    void takeOverBackground();
    void fillBackground(QPainter &painter, const QRegion &region, const QRect &band) const;
    QRegion changedCells(int firstRow, int lastRow, int firstColumn, int lastColumn);
    bool lookChanged(QStyleOptionViewItem &option, const CellPainting &cells, int row, int column);
    QByteArray *paintedLook(int row, int column);

    QStandardItemModel m_noRows;
    mutable ItemPanels m_panels;
    // What each cell in view showed when it was last painted, by its place in the view
    // (row from the top times the column count, plus its column): empty when unknown.
    std::vector<QByteArray> m_looks;
    int m_lookColumns = 0;
    QByteArray m_newLook;
    bool m_fillsBackground = false;
};
