/*
 * Shows a result set in a table view through TBsGridModel and keeps the column layout in a layout
 * file. Refresh copies the grid's settings into the result set, runs it and reloads headings and
 * rows. It then puts back the selected and top rows by their DistinctColumns values. A header
 * click sorts through the result set and toggles a sort mark that follows its column object.
 * Widths the user drags are written to the layout file on release. The context menu copies or
 * shows a column's text for the selected rows and opens Customize, whose cancelled changes are
 * undone from a snapshot.
 */
#include "clientshell/widgets/TBsDataGrid.h"

#include "clientshell/widgets/GridCellDelegate.h"
#include "clientshell/widgets/TBsCustCol.h"
#include "clientshell/widgets/TBsGridModel.h"
#include "clientshell/widgets/TEditForm.h"
#include "hostaccess/TBsColumn.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/LayoutFile.h"
#include "hostaccess/TBsRow.h"
#include "platform/Dialogs.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

namespace {

QString withoutMnemonics(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// Captions are compared without '&', so an action added as "&Copy cell" counts as "Copy cell" and
// is not added twice.
bool menuHas(const QMenu *menu, const QString &caption)
{
    for (const QAction *action : menu->actions()) {
        if (withoutMnemonics(action->text()) == caption)
            return true;
    }
    return false;
}

// The columns of a result set as they stand, to put back after a cancelled change.
struct ColumnSnapshot {
    // The columns' addresses in list order, with a copy of each column's fields in the same order.
    std::vector<TBsColumn *> order;
    std::vector<TBsColumn> values;

    explicit ColumnSnapshot(const TBsResults &results)
    {
        for (const auto &column : results.ColList) {
            order.push_back(column.get());
            values.push_back(*column);
        }
    }

    void restore(TBsResults &results) const
    {
        // The saved objects must still be alive. Their order is put back first, then each object
        // gets every copied field back.
        TBsCustCol::arrangeColumns(results, order);
        for (size_t i = 0; i < order.size(); ++i)
            *order[i] = values[i];
    }
};

} // namespace

TBsDataGrid::TBsDataGrid(QWidget *parent)
    : UniformRowTable(parent)
    , m_ownedResults(std::make_unique<TBsResults>())
    , m_model(new TBsGridModel(this))
{
    // m_results points at the set in use; m_ownedResults holds that set only when the grid owns
    // it.
    m_results = m_ownedResults.get();
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are fixed at four pixels taller than the font's line.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    auto *cells = new GridCellDelegate(this);
    // A number is never shown cut: its column widens once the paint is over.
    cells->onNumberCut = [this](int column, int width) {
        QMetaObject::invokeMethod(this, [this, column, width] {
            // m_widening marks the resize as the grid's own, so sectionResized does not record it
            // as a user's drag. A column already wide enough is left alone.
            const QScopedValueRollback widening(m_widening, true);
            if (columnWidth(column) < width)
                setColumnWidth(column, width);
        }, Qt::QueuedConnection);
    };
    setItemDelegate(cells);
    setModel(m_model);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSortIndicatorShown(false);
    // The filter sees presses and releases on the header, and these bracket a user's drag.
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TBsDataGrid::BsColumnClick);
    m_sortReadying.setSingleShot(true);
    connect(&m_sortReadying, &QTimer::timeout, this, [this] {
        // A hidden grid does no sort work, and the timer is not restarted until LoadData runs
        // again.
        if (!isVisible())
            return;
        m_results->readySort();
        // A column's keys a turn, so that the user's input is never kept waiting long.
        if (m_results->readSortKeysAhead())
            m_sortReadying.start(0);
    });
    // Only what the user resizes is written to the layout file: a drag on the header,
    // or a double click on a section's edge.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section) {
        // Sections resized during a press are gathered here; eventFilter writes them at release.
        if (m_headerPressed && !m_widening)
            m_draggedSections.insert(section);
    });
    connect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this,
            [this](int section) { columnWidthsChanged({section}); });
}

TBsDataGrid::~TBsDataGrid()
{
    // The view lets go of the model before the members, m_ownedResults among them, are destroyed.
    // The model itself is a child object and is deleted later by the QObject base.
    setModel(nullptr);
}

void TBsDataGrid::setCheckboxes(bool on)
{
    m_model->setCheckable(on);
}

bool TBsDataGrid::checkboxes() const
{
    return m_model->isCheckable();
}

bool TBsDataGrid::isChecked(int row) const
{
    return m_model->isChecked(row);
}

void TBsDataGrid::setMultiSelect(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                        : QAbstractItemView::SingleSelection);
}

void TBsDataGrid::setPopupMenu(QMenu *menu)
{
    m_popup = menu;
}

QIcon TBsDataGrid::smallImage(int index) const
{
    return index >= 0 && index < m_images.size() ? m_images.at(index) : QIcon();
}

QString TBsDataGrid::cellText(int row, int column) const
{
    const TBsColumn *source = m_model->column(column);
    if (!source)
        return QString();
    const QString raw = m_results->value(*source, row);
    // A column with mappings shows its mapped text; a column without them shows the raw value.
    return source->ValueList.isEmpty() ? raw : source->GetMap(raw);
}

void TBsDataGrid::GetPath()
{
    // The layout file's name is the folder followed directly by DloPath.
    m_dloName = LayoutFile::folder() + DloPath;
}

void TBsDataGrid::Refresh()
{
    const int scroll = horizontalScrollBar()->value();
    m_results->RowLimit = RowLimit;
    GetPath();
    m_results->DloPath = m_dloName;
    // The layout is read only for a set with no columns yet, so a refresh keeps columns already
    // customised.
    if (m_results->ColList.empty()) {
        // Without a layout file name the folder itself is no layout file.
        if (!DloPath.trimmed().isEmpty())
            m_results->LoadFormat();
        LoadHeadings();
    }
    if (!SQL.isEmpty()) {
        m_results->SqlPath = true;
        m_results->SqlStmt = SQL;
    }
    m_results->SqlNaming = SqlNaming;
    m_results->AdoptAuthority = AdoptAuthority;
    m_results->BsComm = System;
    m_results->PgmName = ProgramName;
    m_results->LibName = LibraryName;
    m_results->Parms = ParameterDescriptor;
    // The keys of the selected and top rows are taken from the old rows, before the result set
    // replaces them.
    SaveSelectedItem();

    // If the grid is deleted while the result set runs, the QPointer becomes null and no member is
    // touched.
    QPointer<TBsDataGrid> self(this);
    m_results->Refresh();
    if (!self)
        return;

    LoadHeadings();
    LoadData();
    horizontalScrollBar()->setValue(scroll);
    restoreSortMark();
}

void TBsDataGrid::LoadHeadings()
{
    m_model->reload(m_results);
    // A column is at least as wide as its heading.
    for (int section = 0; section < m_model->columnCount(); ++section)
        horizontalHeader()->resizeSection(section, std::max(m_model->column(section)->DspWidth,
                                                            horizontalHeader()->sectionSizeHint(section)));
    // Every reload hides the mark; restoreSortMark shows it again on its column.
    horizontalHeader()->setSortIndicatorShown(false);
}

void TBsDataGrid::LoadData()
{
    rowsReloading();
    selectionModel()->clearSelection();
    m_model->reloadRows();
    // Check states need at least two entries in m_checkBoxValues, and only the first two are
    // passed.
    if (checkboxes() && m_checkBoxValues.size() >= 2)
        m_model->loadCheckStates(m_checkBoxValues.at(0), m_checkBoxValues.at(1));
    reselectSavedRow();
    // Sort keys are prepared only after SortReadyingDelay, once the rows are shown.
    m_sortReadying.start(SortReadyingDelay);
}

// The saved row is selected again and the saved top row put back at the top, without
// scrolling to the selection: a list refreshed while the user looks elsewhere in it
// stays where the user scrolled.
void TBsDataGrid::reselectSavedRow()
{
    // The saved place is taken and cleared at once, so it applies to one reload only.
    const std::optional<SavedPlace> saved = std::exchange(m_savedPlace, std::nullopt);
    if (!saved)
        return;
    const int selected = rowWithKey(saved->selected);
    const int top = rowWithKey(saved->top);
    const int scroll = horizontalScrollBar()->value();
    if (selected >= 0)
        selectionModel()->setCurrentIndex(m_model->index(selected, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The scroll range follows the new rows once their layout has run.
    executeDelayedItemsLayout();
    // The vertical scroll value is used as a row number, as SaveSelectedItem took it. A top row
    // whose key is gone falls back to the old number. The horizontal value is restored because
    // selecting may have scrolled sideways.
    verticalScrollBar()->setValue(top >= 0 ? top : saved->topRow);
    horizontalScrollBar()->setValue(scroll);
}

std::optional<QStringList> TBsDataGrid::keyOf(int row) const
{
    // Example: DistinctColumns ORDER and LINE give the row's two raw values, such as 1001 and 2.
    if (row < 0 || row >= m_results->rowCount() || DistinctColumns.isEmpty())
        return std::nullopt;
    QStringList values;
    for (const QString &name : DistinctColumns) {
        const TBsColumn *column = m_results->FindColumn(name);
        if (!column)
            return std::nullopt;
        values << m_results->value(*column, row);
    }
    return values;
}

int TBsDataGrid::rowWithKey(const std::optional<QStringList> &key) const
{
    if (!key)
        return -1;
    std::vector<const TBsColumn *> columns;
    for (const QString &name : DistinctColumns) {
        const TBsColumn *column = m_results->FindColumn(name);
        if (!column)
            return -1;
        columns.push_back(column);
    }
    // A key of another length, taken under other DistinctColumns, matches no row.
    if (columns.size() != size_t(key->size()))
        return -1;
    // The first row whose raw values all equal the key wins, found by a linear search over every
    // row.
    for (int row = 0; row < m_results->rowCount(); ++row) {
        bool same = true;
        for (size_t i = 0; same && i < columns.size(); ++i)
            same = m_results->value(*columns[i], row) == key->at(qsizetype(i));
        if (same)
            return row;
    }
    return -1;
}

void TBsDataGrid::SaveSelectedItem()
{
    const int top = verticalScrollBar()->value();
    // topRow keeps the plain number for when the top row's key is not found again.
    m_savedPlace = SavedPlace{keyOf(selectedRow()), keyOf(top), top};
}

int TBsDataGrid::selectedRow() const
{
    int first = -1;
    // Returns the lowest selected row, not the current one, or -1 when nothing is selected.
    for (const QModelIndex &index : selectionModel()->selectedRows())
        first = first < 0 ? index.row() : std::min(first, index.row());
    return first;
}

QString TBsDataGrid::GetValue(const QString &columnName)
{
    const int row = selectedRow();
    if (row < 0) {
        Dialogs::showMessage(QStringLiteral("No row selected for GetValue function."));
        return QString();
    }
    return m_results->GetValue(columnName, row);
}

bool TBsDataGrid::GetRowState(int row) const
{
    // Rows are counted from 1 here, so row 1 is model row 0. Rows out of range read as unselected.
    return row >= 1 && row <= m_model->rowCount()
           && selectionModel()->isRowSelected(row - 1, QModelIndex());
}

void TBsDataGrid::SetRowState(int row, bool selected)
{
    if (row < 1 || row > m_model->rowCount())
        return;
    const QModelIndex cell = m_model->index(row - 1, 0);
    selectionModel()->select(cell, (selected ? QItemSelectionModel::Select
                                             : QItemSelectionModel::Deselect)
                                       | QItemSelectionModel::Rows);
}

void TBsDataGrid::takeResults(TBsResults *results, bool owned)
{
    // The model lets go of the old set before that set may be deleted below.
    m_model->reload(nullptr);
    // The owned set passed again with owned false is released to the caller; with owned true it
    // stays. Any other set deletes the owned one and is kept only when owned.
    if (results == m_ownedResults.get()) {
        if (!owned)
            (void)m_ownedResults.release(); // the caller takes it over
    } else {
        m_ownedResults.reset(owned ? results : nullptr);
    }
    m_results = results;
    // The sort state belongs to the old set's columns, so it is dropped.
    m_lastSortedColumn = -1;
    m_markedColumn = nullptr;
}

void TBsDataGrid::ResetResults()
{
    auto fresh = std::make_unique<TBsResults>();
    TBsResults *results = fresh.get();
    m_ownedResults.reset();
    m_ownedResults = std::move(fresh);
    // takeResults finds the fresh set already owned and keeps it.
    takeResults(results, true);
    LoadHeadings();
}

void TBsDataGrid::Exchange(const QString &dloName, TBsResults *results, bool owned)
{
    takeResults(results, owned);
    DloPath = dloName;
    GetPath();
    // A set that already has a layout path keeps its columns. Only a set without one reads the
    // format, and only for a non-blank DloPath.
    if (m_results->DloPath.isEmpty()) {
        m_results->DloPath = m_dloName;
        if (!DloPath.trimmed().isEmpty())
            m_results->LoadFormat();
    }
    LoadHeadings();
    LoadData();
    // The exchanged set starts with no row selected, whatever LoadData reselected.
    selectionModel()->clearSelection();
}

void TBsDataGrid::AddAllColumns()
{
    for (auto &column : m_results->ColList)
        column->Visible = true;
    reloadKeepingSelection();
}

void TBsDataGrid::reloadKeepingSelection()
{
    SaveSelectedItem();
    LoadHeadings();
    LoadData();
    restoreSortMark();
}

// A sorted column that is no longer shown takes its mark along: a click then starts
// afresh on whichever column it hits.
void TBsDataGrid::restoreSortMark()
{
    if (m_lastSortedColumn < 0)
        return;
    // The section is found by object, since hiding or reordering columns moves sections. Passing
    // m_imageToShow keeps the direction instead of toggling it.
    const int section = m_model->sectionOf(m_markedColumn);
    if (section < 0) {
        m_lastSortedColumn = -1;
        m_markedColumn = nullptr;
        horizontalHeader()->setSortIndicatorShown(false);
        return;
    }
    SetSortIndicator(section, m_imageToShow);
}

void TBsDataGrid::SaveDloFormat()
{
    // Nothing is written for an empty column list or a blank DloPath, which would name only the
    // folder.
    if (m_results->ColList.empty() || DloPath.trimmed().isEmpty())
        return;
    GetPath();
    m_results->DloPath = m_dloName;
    m_results->SaveFormat();
}

int TBsDataGrid::GetSortImageIndicator(int index)
{
    // Example: a first click on section 2 gives descending with image 0, and a second click gives
    // ascending with image 1. A later click on section 4 gives descending with image 0 again. The
    // comparison is with m_lastSortedColumn, which SetSortIndicator sets.
    if (index == m_lastSortedColumn) {
        m_descending = !m_descending;
        m_imageToShow = 1 - m_imageToShow;
    } else {
        m_descending = true;
        m_imageToShow = 0;
    }
    return m_imageToShow;
}

void TBsDataGrid::SetSortIndicator(int index, int image)
{
    // -1 asks for the toggle. Any other image is taken as given, with 0 meaning descending.
    if (image == -1) {
        image = GetSortImageIndicator(index);
    } else {
        m_imageToShow = image;
        m_descending = image == 0;
    }
    m_lastSortedColumn = index;
    m_markedColumn = m_model->column(index);
    horizontalHeader()->setSortIndicatorShown(true);
    // The header draws its down mark for Qt's ascending order: the list's descending sort
    // shows the mark pointing down, as its images do.
    horizontalHeader()->setSortIndicator(index, image == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TBsDataGrid::BsColumnClick(int section)
{
    TBsColumn *column = m_model->column(section);
    if (!column)
        return;
    const int scroll = horizontalScrollBar()->value();
    SaveSelectedItem();
    // The direction is toggled here, before the sort. SetSortIndicator below gets the image itself
    // rather than -1, so the direction is not toggled twice.
    GetSortImageIndicator(section);
    SortCharDescending = m_descending;
    SortNumDescending = m_descending;
    m_results->SortCharDescending(m_descending);
    m_results->SortNumDescending(m_descending);
    // The sort uses the column's DataPos, not the section that was clicked.
    m_results->SortColumn(column->DataPos, column);
    // LoadData reselects the saved row by its key, wherever the sort put it.
    LoadData();
    // A sort moves the rows: the selected one is shown where it went.
    if (const int selected = selectedRow(); selected >= 0)
        scrollTo(m_model->index(selected, 0), QAbstractItemView::EnsureVisible);
    horizontalScrollBar()->setValue(scroll);
    SetSortIndicator(section, m_imageToShow);
}

void TBsDataGrid::PrepColumnDataForClipboard(const QPoint &pos)
{
    // With no rows, or a click outside every column, m_copiedText keeps what it held before.
    if (m_model->rowCount() == 0)
        return;
    const int column = columnAt(pos.x());
    if (column < 0)
        return;
    m_columnOffset = column;
    m_copiedText.clear();
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows << index.row();
    // Rows go in ascending order, whatever order they were selected in, each as mapped text ended
    // by CR LF. Selecting rows 5 then 2 copies row 2 first.
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        m_copiedText += cellText(row, column) + QStringLiteral("\r\n");
}

void TBsDataGrid::addGridMenuItems()
{
    // A grid without a menu of its own gets an empty one, made once.
    if (!m_popup)
        m_popup = new QMenu(this);
    if (!menuHas(m_popup, QStringLiteral("Copy cell"))) {
        // The separator goes only between the caller's own items and these.
        if (!m_popup->actions().isEmpty())
            m_popup->addSeparator();
        m_popup->addAction(QStringLiteral("&Copy cell"), this, &TBsDataGrid::CopyToClipboard);
    }
    if (!menuHas(m_popup, QStringLiteral("View cell content")))
        m_popup->addAction(QStringLiteral("&View cell content"), this,
                           &TBsDataGrid::DisplayCellContent);
    if (allowCustomizeMenuOption && !menuHas(m_popup, QStringLiteral("Customize"))) {
        m_popup->addSeparator();
        m_popup->addAction(QStringLiteral("&Customize"), this, &TBsDataGrid::EditValue);
    }
}

QMenu *TBsDataGrid::preparePopup(const QPoint &pos)
{
    PrepColumnDataForClipboard(pos);
    addGridMenuItems();
    return m_popup;
}

void TBsDataGrid::contextMenuEvent(QContextMenuEvent *event)
{
    // popup() returns at once. The menu's actions use what PrepColumnDataForClipboard stored for
    // this click.
    preparePopup(event->pos())->popup(event->globalPos());
    event->accept();
}

void TBsDataGrid::CopyToClipboard()
{
    QGuiApplication::clipboard()->setText(m_copiedText);
}

void TBsDataGrid::DisplayCellContent()
{
    TEditForm box(this);
    // A third of the grid's width is passed along with the text.
    box.showText(m_copiedText, width() / 3);
    Dialogs::execModal(&box);
}

void TBsDataGrid::copyListWidthsToColumns()
{
    // On-screen widths, which the user may have dragged, become DspWidth so the dialog shows them
    // and the layout file saves them.
    for (int section = 0; section < m_model->columnCount(); ++section)
        m_model->column(section)->DspWidth = columnWidth(section);
}

void TBsDataGrid::EditValue()
{
    copyListWidthsToColumns();
    // The snapshot is taken after the widths are copied, so a restore brings back the on-screen
    // widths as well.
    const ColumnSnapshot before(*m_results);
    TBsCustCol dialog(this);
    dialog.ResultSet = m_results;
    if (Dialogs::execModal(&dialog) == QDialog::Accepted) {
        SaveDloFormat();
    } else {
        // A cancelled customisation leaves the columns as they were, so that nothing
        // of it reaches the layout file later.
        before.restore(*m_results);
        copyListWidthsToColumns();
    }
    // Headings and rows are rebuilt either way, since the dialog changes the column objects the
    // model reads.
    reloadKeepingSelection();
}

bool TBsDataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_headerPressed = true;
            m_draggedSections.clear();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_headerPressed = false;
            // exchange hands the gathered sections over and empties the set for the next press.
            columnWidthsChanged(std::exchange(m_draggedSections, {}));
        }
    }
    // The events go on to the base class's filter.
    return UniformRowTable::eventFilter(watched, event);
}

// A layout file that could not be read keeps its widths: the load said so.
void TBsDataGrid::columnWidthsChanged(const QSet<int> &sections)
{
    bool changed = false;
    for (int section : sections) {
        TBsColumn *column = m_model->column(section);
        // Only sections whose width differs from DspWidth count: a drag from 80 to 120 pixels
        // stores 120 and saves the file.
        if (column && column->DspWidth != columnWidth(section)) {
            column->DspWidth = columnWidth(section);
            changed = true;
        }
    }
    if (changed && !m_results->formatUnread())
        SaveDloFormat();
}
