#include "clientshell/widgets/UniformRowTable.h"

#include "clientshell/widgets/GridCellDelegate.h"
#include "clientshell/widgets/ImageBandPrefetch.h"

#include <QHeaderView>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <climits>

UniformRowTable::UniformRowTable(QWidget *parent)
    : QTableView(parent)
{
    setVerticalScrollMode(ScrollPerItem);
    takeOverBackground();
}

// The table fills its background itself, a row at a time just before it paints the
// row's cells, so that the row's pixels are still at hand when its glyphs are blended
// onto them, rather than Qt filling the whole area first: for a plain opaque colour,
// which looks the same filled in parts. Other backgrounds are left to Qt.
void UniformRowTable::takeOverBackground()
{
    QWidget *area = viewport();
    const QBrush &brush = area->palette().brush(area->backgroundRole());
    m_fillsBackground = area->autoFillBackground() && brush.style() == Qt::SolidPattern && brush.isOpaque()
                        && !area->testAttribute(Qt::WA_StyledBackground);
    area->setAttribute(Qt::WA_OpaquePaintEvent, m_fillsBackground);
}

bool UniformRowTable::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        takeOverBackground();
    return QTableView::viewportEvent(event);
}

// Fills what the region holds of `band` with the background, when the table fills it.
void UniformRowTable::fillBackground(QPainter &painter, const QRegion &region, const QRect &band) const
{
    if (!m_fillsBackground)
        return;
    const QBrush &brush = viewport()->palette().brush(viewport()->backgroundRole());
    for (const QRect &rect : region) {
        const QRect part = rect & band;
        if (!part.isEmpty())
            painter.fillRect(part, brush);
    }
}

void UniformRowTable::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    verticalHeader()->setModel(&m_noRows);
}

int UniformRowTable::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int UniformRowTable::rowHeight() const
{
    return std::max(1, verticalHeader()->defaultSectionSize());
}

int UniformRowTable::topRow() const
{
    return verticalScrollBar()->value();
}

int UniformRowTable::rowsInViewport() const
{
    return std::max(1, viewport()->height() / rowHeight());
}

// The row that viewport height `y` falls in, counted on past the first and last rows.
int UniformRowTable::rowUnder(int y) const
{
    const int height = rowHeight();
    return topRow() + (y >= 0 ? y / height : -((height - 1 - y) / height));
}

int UniformRowTable::rowAt(int y) const
{
    const int row = rowUnder(y);
    return row >= 0 && row < rowCount() ? row : -1;
}

int UniformRowTable::verticalOffset() const
{
    return topRow() * rowHeight();
}

QModelIndex UniformRowTable::indexAt(const QPoint &pos) const
{
    const int row = rowAt(pos.y());
    const int column = columnAt(pos.x());
    return row >= 0 && column >= 0 ? model()->index(row, column, rootIndex()) : QModelIndex();
}

QRect UniformRowTable::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex()
        || isColumnHidden(index.column()))
        return QRect();
    return QRect(columnViewportPosition(index.column()), (index.row() - topRow()) * rowHeight(),
                 columnWidth(index.column()), rowHeight());
}

// The table view finds where the changed rows are through the vertical header, which
// holds no row here: it would repaint nothing. The cells in view are repainted here,
// those that would look as they do left alone.
void UniformRowTable::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    QTableView::dataChanged(topLeft, bottomRight, roles);
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    const int first = std::max(topLeft.row(), topRow());
    const int last = std::min(bottomRight.row(), topRow() + rowsInViewport());
    if (first <= last)
        viewport()->update(changedCells(first, last, topLeft.column(), bottomRight.column()));
}

// The cells of the rows and columns given whose look differs from the one painted, or
// is not known: for each column, from the first such cell to the last. A sort changes
// a column's first and last cells in view, so that its cells between are not looked
// at; the region stays a few rectangles side by side, which the paint clips to cheaply.
QRegion UniformRowTable::changedCells(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const CellPainting cells = cellPainting(option);
    QRegion changed;
    for (const int column : visibleColumns(0, horizontalHeader()->count() - 1)) {
        if (column < firstColumn || column > lastColumn)
            continue;
        int top = firstRow;
        while (top <= lastRow && !lookChanged(option, cells, top, column))
            ++top;
        if (top > lastRow)
            continue;
        int bottom = lastRow;
        while (bottom > top && !lookChanged(option, cells, bottom, column))
            --bottom;
        changed += QRect(columnViewportPosition(column), (top - topRow()) * rowHeight(), columnWidth(column),
                         (bottom - top + 1) * rowHeight());
    }
    return changed;
}

// Whether the cell would look other than it was painted, or its look is not known.
bool UniformRowTable::lookChanged(QStyleOptionViewItem &option, const CellPainting &cells, int row, int column)
{
    const QByteArray *painted = paintedLook(row, column);
    const QModelIndex index = model()->index(row, column, rootIndex());
    const auto *delegate = qobject_cast<const GridCellDelegate *>(itemDelegateForIndex(index));
    if (!painted || painted->isEmpty() || !delegate)
        return true;
    option.rect = QRect(columnViewportPosition(column), (row - topRow()) * rowHeight(), columnWidth(column), rowHeight());
    option.features.setFlag(QStyleOptionViewItem::Alternate, alternatingRowColors() && row % 2);
    prepareCell(option, cells, index);
    delegate->look(option, index, m_newLook);
    return m_newLook != *painted;
}

// The look kept for a cell in view; null for a cell out of view.
QByteArray *UniformRowTable::paintedLook(int row, int column)
{
    const int columns = model() ? model()->columnCount(rootIndex()) : 0;
    if (columns != m_lookColumns) {
        m_looks.clear();
        m_lookColumns = columns;
    }
    const int place = row - topRow();
    if (place < 0 || place > rowsInViewport() || column < 0 || column >= columns)
        return nullptr;
    const size_t at = size_t(place) * size_t(columns) + size_t(column);
    if (at >= m_looks.size())
        m_looks.resize(at + 1);
    return &m_looks[at];
}

void UniformRowTable::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex())
        return;
    // After a reset the scroll range is still the old one until the layout runs.
    executeDelayedItemsLayout();
    const int top = topRow();
    const int page = rowsInViewport();
    const int row = index.row();
    int newTop = top;
    switch (hint) {
    case EnsureVisible:
        newTop = row < top ? row : (row >= top + page ? row - page + 1 : top);
        break;
    case PositionAtTop:
        newTop = row;
        break;
    case PositionAtBottom:
        newTop = row - page + 1;
        break;
    case PositionAtCenter:
        newTop = row - page / 2;
        break;
    }
    // The table view places the column; finding no row in its header, it scrolls to
    // the top, so the rows are placed after it.
    QTableView::scrollTo(index, hint);
    verticalScrollBar()->setValue(newTop);
}

void UniformRowTable::updateGeometries()
{
    // The table view finds no rows in the header and empties the vertical range
    // (dropping the scroll position on the way), quietly here; the range comes from
    // the row count.
    const int top = topRow();
    {
        const QSignalBlocker quiet(verticalScrollBar());
        QTableView::updateGeometries();
    }
    const int page = rowsInViewport();
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, std::max(0, rowCount() - page));
    // Setting a step repaints the bar even when it stays as it was.
    if (bar->singleStep() != 1)
        bar->setSingleStep(1);
    if (bar->pageStep() != page)
        bar->setPageStep(page);
    bar->setValue(top);
}

void UniformRowTable::scrollContentsBy(int dx, int dy)
{
    // The looks are kept by place in the view, and the pixels move.
    m_looks.clear();
    QTableView::scrollContentsBy(dx, 0);
    if (dy != 0)
        viewport()->update();
}

// The table view learns of a new row count from its header; this one from the model.
void UniformRowTable::reset()
{
    m_looks.clear();
    QTableView::reset();
    scheduleDelayedItemsLayout();
}

void UniformRowTable::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QTableView::rowsInserted(parent, start, end);
    scheduleDelayedItemsLayout();
}

void UniformRowTable::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    QTableView::rowsAboutToBeRemoved(parent, start, end);
    scheduleDelayedItemsLayout();
}

// The visible column nearest to visual position `visual` going by `step`; -1 if none.
int UniformRowTable::visibleColumn(int visual, int step) const
{
    const QHeaderView *header = horizontalHeader();
    for (; visual >= 0 && visual < header->count(); visual += step) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            return column;
    }
    return -1;
}

QModelIndex UniformRowTable::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const int rows = rowCount();
    const int first = visibleColumn(0, 1);
    if (rows == 0 || first < 0)
        return QModelIndex();
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return model()->index(0, first, rootIndex());
    const int visual = horizontalHeader()->visualIndex(current.column());
    const bool control = modifiers & Qt::ControlModifier;
    int row = current.row();
    int column = current.column();
    switch (cursorAction) {
    case MoveUp:
        --row;
        break;
    case MoveDown:
        ++row;
        break;
    case MovePageUp:
        row -= rowsInViewport();
        break;
    case MovePageDown:
        row += rowsInViewport();
        break;
    case MoveHome:
        if (control)
            row = 0;
        else
            column = first;
        break;
    case MoveEnd:
        if (control)
            row = rows - 1;
        else
            column = visibleColumn(horizontalHeader()->count() - 1, -1);
        break;
    case MoveLeft:
    case MovePrevious:
        column = std::max(visibleColumn(visual - 1, -1), first);
        break;
    case MoveRight:
    case MoveNext:
        if (const int next = visibleColumn(visual + 1, 1); next >= 0)
            column = next;
        break;
    }
    return model()->index(std::clamp(row, 0, rows - 1), column, rootIndex());
}

void UniformRowTable::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    const int rows = rowCount();
    const int columns = model() ? model()->columnCount(rootIndex()) : 0;
    if (!selectionModel() || rows == 0 || columns == 0)
        return;
    const QRect area = rect.normalized();
    auto rowOf = [&](int y) { return std::clamp(rowUnder(y), 0, rows - 1); };
    auto columnOf = [&](int x, int fallback) {
        const int column = columnAt(x);
        return column >= 0 ? column : fallback;
    };
    int firstRow = rowOf(area.top());
    int lastRow = rowOf(area.bottom());
    int left = columnOf(area.left(), 0);
    int right = columnOf(area.right(), columns - 1);
    if (selectionBehavior() == SelectRows) {
        left = 0;
        right = columns - 1;
    } else if (selectionBehavior() == SelectColumns) {
        firstRow = 0;
        lastRow = rows - 1;
    }
    const QModelIndex topLeft = model()->index(firstRow, std::min(left, right), rootIndex());
    const QModelIndex bottomRight = model()->index(lastRow, std::max(left, right), rootIndex());
    selectionModel()->select(QItemSelection(topLeft, bottomRight), command);
}

QRegion UniformRowTable::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const int top = topRow();
    const int height = rowHeight();
    for (const QItemSelectionRange &range : selection) {
        if (!range.isValid() || range.parent() != rootIndex())
            continue;
        const int first = std::max(range.top(), top);
        const int last = std::min(range.bottom(), top + rowsInViewport());
        int left = INT_MAX;
        int right = INT_MIN;
        for (int column = range.left(); column <= range.right(); ++column) {
            if (isColumnHidden(column))
                continue;
            left = std::min(left, columnViewportPosition(column));
            right = std::max(right, columnViewportPosition(column) + columnWidth(column));
        }
        if (first <= last && left < right)
            region += QRect(left, (first - top) * height, right - left, (last - first + 1) * height);
    }
    return region;
}

// The visible columns from visual position `firstVisual` to `lastVisual`, left to right.
std::vector<int> UniformRowTable::visibleColumns(int firstVisual, int lastVisual) const
{
    const QHeaderView *header = horizontalHeader();
    std::vector<int> columns;
    for (int visual = firstVisual; visual <= lastVisual; ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            columns.push_back(column);
    }
    return columns;
}

UniformRowTable::CellPainting UniformRowTable::cellPainting(const QStyleOptionViewItem &option) const
{
    return {option.state, option.palette.currentColorGroup(), currentIndex(), hasFocus() || viewport()->hasFocus()};
}

void UniformRowTable::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRegion &region = event->region();
    const int rows = rowCount();
    if (rows == 0) {
        fillBackground(painter, region, viewport()->rect());
        return;
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QRect area = region.boundingRect();
    const int firstRow = std::max(0, rowUnder(area.top()));
    const int lastRow = std::min(rows - 1, rowUnder(area.bottom()));
    const QHeaderView *header = horizontalHeader();
    const int lastVisual = header->visualIndexAt(area.right());
    const std::vector<int> columns = visibleColumns(std::max(0, header->visualIndexAt(area.left())),
                                                    lastVisual < 0 ? header->count() - 1 : lastVisual);
    const std::vector<char> touched = touchedCells(region, firstRow, lastRow, columns);
    const CellPainting cells = cellPainting(option);
    const int height = rowHeight();
    const int width = viewport()->width();
    ImageBandPrefetch nextBand;
    for (int row = firstRow; row <= lastRow; ++row) {
        const int y = (row - topRow()) * height;
        fillBackground(painter, region, QRect(0, y, width, height));
        // The next row's fill waits on memory unless its lines are asked for while this
        // row's cells are painted.
        nextBand.aim(painter, m_fillsBackground && row < lastRow ? QRect(area.left(), y + height, area.width(), height)
                                                                 : QRect());
        option.features.setFlag(QStyleOptionViewItem::Alternate, alternatingRowColors() && row % 2);
        for (size_t c = 0; c < columns.size(); ++c) {
            nextBand.ask(int(c), int(columns.size()));
            if (!touched.empty() && !touched[size_t(row - firstRow) * columns.size() + c])
                continue;
            const int column = columns[c];
            option.rect = QRect(columnViewportPosition(column), y, columnWidth(column), height);
            paintCell(painter, option, cells, model()->index(row, column, rootIndex()), paintedLook(row, column));
        }
    }
    const int below = (lastRow + 1 - topRow()) * height;
    fillBackground(painter, region, QRect(0, below, width, viewport()->height() - below));
}

// Which of the cells of rows [firstRow, lastRow] by `columns` the region touches, row by
// row; empty when it is one rectangle, which touches them all.
std::vector<char> UniformRowTable::touchedCells(const QRegion &region, int firstRow, int lastRow,
                                                const std::vector<int> &columns) const
{
    if (region.rectCount() <= 1)
        return {};
    std::vector<char> touched(size_t(lastRow - firstRow + 1) * columns.size(), 0);
    for (const QRect &rect : region) {
        const int top = std::max(firstRow, rowUnder(rect.top()));
        const int bottom = std::min(lastRow, rowUnder(rect.bottom()));
        for (size_t c = 0; c < columns.size(); ++c) {
            const int left = columnViewportPosition(columns[c]);
            if (left > rect.right() || left + columnWidth(columns[c]) <= rect.left())
                continue;
            for (int row = top; row <= bottom; ++row)
                touched[size_t(row - firstRow) * columns.size() + c] = 1;
        }
    }
    return touched;
}

// `option` comes with the cell's place and row colour; the rest is set here from what
// every cell starts with.
void UniformRowTable::prepareCell(QStyleOptionViewItem &option, const CellPainting &cells,
                                  const QModelIndex &index) const
{
    option.state = cells.state;
    option.palette.setCurrentColorGroup(cells.group);
    if (selectionModel() && selectionModel()->isSelected(index))
        option.state |= QStyle::State_Selected;
    if (option.state & QStyle::State_Enabled) {
        const bool enabled = model()->flags(index) & Qt::ItemIsEnabled;
        option.state.setFlag(QStyle::State_Enabled, enabled);
        option.palette.setCurrentColorGroup(enabled ? QPalette::Normal : QPalette::Disabled);
    }
    if (cells.focus && index == cells.current)
        option.state |= QStyle::State_HasFocus;
}

// Paints the cell and keeps its look in `look`, when given.
void UniformRowTable::paintCell(QPainter &painter, QStyleOptionViewItem &option, const CellPainting &cells,
                                const QModelIndex &index, QByteArray *look) const
{
    prepareCell(option, cells, index);
    m_panels.draw(QStyle::PE_PanelItemViewRow, option, &painter, this);
    QAbstractItemDelegate *delegate = itemDelegateForIndex(index);
    const auto *cellsDelegate = look ? qobject_cast<const GridCellDelegate *>(delegate) : nullptr;
    if (cellsDelegate) {
        cellsDelegate->paint(&painter, option, index, *look);
        return;
    }
    if (look)
        look->clear();
    delegate->paint(&painter, option, index);
}
