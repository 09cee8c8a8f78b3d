/*
 * Runs the Customize dialog over a result set's columns, changing the column objects in place as
 * the user works. The Columns page lists every column with a check box and keeps m_entries in step
 * with its rows. Moving a row moves the column in the result set at once, and a name or width is
 * written when its field finishes editing. The Data values page shows one column's pairs, chosen
 * in the EditColumn box, in MappingList. SaveMapping copies those pairs back into the column
 * before another column is shown and on Save. Save also puts checked columns first and sets their
 * Visible flags.
 */
#include "clientshell/widgets/TBsCustCol.h"

#include "hostaccess/TBsColumn.h"
#include "hostaccess/TBsResults.h"
#include "platform/Dialogs.h"
#include "platform/NamedWidget.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// A combo box that tells before its list opens, so that the list can be refilled.
class DropDownCombo : public QComboBox
{
public:
    DropDownCombo(const QString &name, std::function<void()> onDropDown, QWidget *parent)
        : QComboBox(parent)
        , m_onDropDown(std::move(onDropDown))
    {
        setObjectName(name);
        // The box is editable so a value no row holds yet can be typed. NoInsert keeps Enter from
        // adding typed text to the items, which only the drop-down callback fills.
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
    }

    void showPopup() override
    {
        // The callback runs before the base class opens the list, so the list shows the items just
        // built.
        m_onDropDown();
        QComboBox::showPopup();
    }

private:
    std::function<void()> m_onDropDown;
};

// The pixel width given to each of MappingList's two columns.
constexpr int kMappingColumnWidth = 185;

// The mappings of a column: a raw value and its text at the same position of both lists.
qsizetype pairCount(const TBsColumn &column)
{
    // Entries past the shorter list make no pair: three values and two texts give a count of 2.
    return std::min(column.ValueList.size(), column.SubstList.size());
}

} // namespace

TBsCustCol::TBsCustCol(QWidget *parent)
    : QDialog(parent)
    , m_columnList(new QListWidget(this))
    , m_actualName(new QLabel(QStringLiteral("N/A"), this))
    , m_displayName(new QLineEdit(this))
    , m_displayWidth(new QLineEdit(this))
    , m_editColumn(new DropDownCombo(QStringLiteral("EditColumn"), [this] { EditColumnDropDown(); }, this))
    , m_originalValue(new DropDownCombo(QStringLiteral("OriginalValue"), [this] { OriginalValueDropDown(); }, this))
    , m_newValue(new QLineEdit(this))
    , m_mappingList(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("BsCustCol"));
    setWindowTitle(QStringLiteral("Customize"));
    m_columnList->setObjectName(QStringLiteral("ColumnList"));
    m_actualName->setObjectName(QStringLiteral("ActualName"));
    m_displayName->setObjectName(QStringLiteral("DisplayName"));
    m_displayWidth->setObjectName(QStringLiteral("DisplayWidth"));
    m_newValue->setObjectName(QStringLiteral("NewValue"));
    m_mappingList->setObjectName(QStringLiteral("MappingList"));

    auto *pages = new QTabWidget(this);

    auto *columnsPage = new QWidget(pages);
    auto *moveUp = namedButton(QStringLiteral("Button1"), QStringLiteral("Move up"), columnsPage);
    auto *moveDown = namedButton(QStringLiteral("Button2"), QStringLiteral("Move down"), columnsPage);
    auto *refreshList =
        namedButton(QStringLiteral("Button5"), QStringLiteral("Refresh list"), columnsPage);
    // This button stays hidden. Its handler also runs when either detail field finishes editing,
    // and that is how name and width changes are applied.
    refreshList->hide();
    auto *details = new QGroupBox(QStringLiteral(" Details "), columnsPage);
    auto *detailsForm = new QFormLayout(details);
    detailsForm->addRow(QStringLiteral("Actual name"), m_actualName);
    detailsForm->addRow(QStringLiteral("Display name"), m_displayName);
    detailsForm->addRow(QStringLiteral("Width"), m_displayWidth);
    auto *moves = new QVBoxLayout;
    moves->addWidget(moveUp);
    moves->addWidget(moveDown);
    moves->addWidget(refreshList);
    moves->addStretch();
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(m_columnList);
    listRow->addLayout(moves);
    auto *columnsLayout = new QVBoxLayout(columnsPage);
    columnsLayout->addWidget(new QLabel(QStringLiteral("Check the columns to display."), columnsPage));
    columnsLayout->addLayout(listRow);
    columnsLayout->addWidget(details);
    pages->addTab(columnsPage, QStringLiteral("Columns"));

    auto *valuesPage = new QWidget(pages);
    auto *values = new QGroupBox(QStringLiteral(" Values "), valuesPage);
    auto *valuesForm = new QFormLayout(values);
    valuesForm->addRow(QStringLiteral("Original value"), m_originalValue);
    valuesForm->addRow(QStringLiteral("Display value"), m_newValue);
    auto *add = namedButton(QStringLiteral("Button4"), QStringLiteral("Add"), values);
    auto *update = namedButton(QStringLiteral("Button6"), QStringLiteral("Update"), values);
    auto *remove = namedButton(QStringLiteral("Button7"), QStringLiteral("Delete"), values);
    auto *valueButtons = new QHBoxLayout;
    valueButtons->addWidget(add);
    valueButtons->addWidget(update);
    valueButtons->addWidget(remove);
    valuesForm->addRow(valueButtons);
    m_mappingList->setRootIsDecorated(false);
    m_mappingList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_mappingList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_mappingList->setHeaderLabels({QStringLiteral("Original value"), QStringLiteral("Display value")});
    m_mappingList->header()->resizeSection(0, kMappingColumnWidth);
    m_mappingList->header()->resizeSection(1, kMappingColumnWidth);
    auto *valuesLayout = new QVBoxLayout(valuesPage);
    auto *columnForm = new QFormLayout;
    columnForm->addRow(QStringLiteral("Column"), m_editColumn);
    valuesLayout->addLayout(columnForm);
    valuesLayout->addWidget(values);
    valuesLayout->addWidget(new QLabel(QStringLiteral("Data mappings"), valuesPage));
    valuesLayout->addWidget(m_mappingList);
    pages->addTab(valuesPage, QStringLiteral("Data values"));

    auto *save = namedButton(QStringLiteral("Button8"), QStringLiteral("Save"), this);
    auto *cancel = namedButton(QStringLiteral("Button3"), QStringLiteral("Cancel"), this);
    auto *endButtons = new QHBoxLayout;
    endButtons->addStretch();
    endButtons->addWidget(save);
    endButtons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(endButtons);

    connect(m_columnList, &QListWidget::currentRowChanged, this, &TBsCustCol::ColumnListClick);
    connect(moveUp, &QPushButton::clicked, this, &TBsCustCol::Button1Click);
    connect(moveDown, &QPushButton::clicked, this, &TBsCustCol::Button2Click);
    connect(refreshList, &QPushButton::clicked, this, &TBsCustCol::Button5Click);
    // editingFinished fires on Enter or when the field loses focus, so a change reaches the column
    // without any button.
    connect(m_displayName, &QLineEdit::editingFinished, this, &TBsCustCol::Button5Click);
    connect(m_displayWidth, &QLineEdit::editingFinished, this, &TBsCustCol::Button5Click);
    // activated fires only on a user's choice and not on setCurrentIndex, so code that picks an
    // entry calls EditColumnChange itself.
    connect(m_editColumn, &QComboBox::activated, this, &TBsCustCol::EditColumnChange);
    connect(m_mappingList, &QTreeWidget::currentItemChanged, this, &TBsCustCol::MappingListClick);
    connect(add, &QPushButton::clicked, this, &TBsCustCol::Button4Click);
    connect(update, &QPushButton::clicked, this, &TBsCustCol::Button6Click);
    connect(remove, &QPushButton::clicked, this, &TBsCustCol::Button7Click);
    connect(save, &QPushButton::clicked, this, &TBsCustCol::Button8Click);
    // Cancel only rejects. Moves, names and widths already written stay in the result set unless
    // the caller puts them back.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TBsCustCol::arrangeColumns(TBsResults &results, const std::vector<TBsColumn *> &order)
{
    // Each wanted column is found by address and moved back in order, with a search over all
    // columns for each one. A column missing from `order` is destroyed with `columns` on return. A
    // column listed twice is added once, because its moved-from slot no longer matches.
    std::vector<std::unique_ptr<TBsColumn>> columns = std::move(results.ColList);
    results.ColList.clear();
    for (TBsColumn *wanted : order) {
        for (auto &column : columns) {
            if (column.get() == wanted) {
                results.ColList.push_back(std::move(column));
                break;
            }
        }
    }
}

void TBsCustCol::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // std::exchange returns the old flag, so FormActivate runs on the first show only.
    // FormActivate appends to m_entries and the list without clearing them, so a second run would
    // list every column twice.
    if (!std::exchange(m_activated, true))
        FormActivate();
}

void TBsCustCol::FormActivate()
{
    if (!ResultSet)
        return;
    // The blocker lasts to the end of the method, so neither the filling nor setCurrentRow(0)
    // emits currentRowChanged. ColumnListClick is therefore called directly.
    const QSignalBlocker quiet(m_columnList);
    for (const auto &column : ResultSet->ColList) {
        auto *entry = new QListWidgetItem(column->Desc, m_columnList);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(column->Visible ? Qt::Checked : Qt::Unchecked);
        m_entries.push_back(column.get());
    }
    if (m_entries.empty())
        return;
    m_columnList->setCurrentRow(0);
    ColumnListClick();
    // m_mappedColumn is still null here, so SaveMapping inside does nothing and the box is filled
    // with no entry chosen. Index 0 and EditColumnChange then show the first column's pairs.
    EditColumnDropDown();
    m_editColumn->setCurrentIndex(0);
    EditColumnChange();
}

TBsColumn *TBsCustCol::chosenColumn() const
{
    const int row = m_columnList->currentRow();
    // currentRow is -1 when there is no current row; the check also covers a row past m_entries.
    return row >= 0 && size_t(row) < m_entries.size() ? m_entries[size_t(row)] : nullptr;
}

TBsColumn *TBsCustCol::editedColumn() const
{
    const int index = m_editColumn->currentIndex();
    return index >= 0 && size_t(index) < m_editEntries.size() ? m_editEntries[size_t(index)]
                                                               : nullptr;
}

void TBsCustCol::ColumnListClick()
{
    const TBsColumn *column = chosenColumn();
    if (!column)
        return;
    m_actualName->setText(column->Name);
    // setText does not emit editingFinished, so showing a column writes nothing back to it.
    m_displayName->setText(column->Desc);
    m_displayWidth->setText(QString::number(column->DspWidth));
}

void TBsCustCol::Button5Click()
{
    TBsColumn *column = chosenColumn();
    if (!column)
        return;
    // The name is stored before the width is checked. A width that is no integer, such as an empty
    // field or "12px", shows a message, keeps the old DspWidth and returns before the list entry's
    // text is updated. Spaces around the number, as in " 120 ", are accepted.
    column->Desc = m_displayName->text();
    bool isNumber = false;
    const int width = m_displayWidth->text().trimmed().toInt(&isNumber);
    if (!isNumber) {
        Dialogs::showMessage(QStringLiteral("'%1' is not a valid integer value").arg(m_displayWidth->text()));
        return;
    }
    column->DspWidth = width;
    m_columnList->currentItem()->setText(column->Desc);
}

void TBsCustCol::moveEntry(int from, int to)
{
    // MoveColumn is given list rows as indexes, so the list must stay in the result set's column
    // order; m_entries and the items are swapped to match. A swap equals a move only for
    // neighbouring rows, which is all both callers pass. setCurrentRow is not blocked, so
    // ColumnListClick shows the moved column's details.
    ResultSet->MoveColumn(from, to);
    std::swap(m_entries[size_t(from)], m_entries[size_t(to)]);
    QListWidgetItem *a = m_columnList->item(from);
    QListWidgetItem *b = m_columnList->item(to);
    const QString text = a->text();
    const Qt::CheckState state = a->checkState();
    a->setText(b->text());
    a->setCheckState(b->checkState());
    b->setText(text);
    b->setCheckState(state);
    m_columnList->setCurrentRow(to);
}

void TBsCustCol::Button1Click()
{
    const int row = m_columnList->currentRow();
    // The top row cannot move up, and -1 (no row) fails the same test.
    if (row > 0)
        moveEntry(row, row - 1);
}

void TBsCustCol::Button2Click()
{
    const int row = m_columnList->currentRow();
    if (row >= 0 && row + 1 < m_columnList->count())
        moveEntry(row, row + 1);
}

void TBsCustCol::EditColumnDropDown()
{
    // The pairs on show are written to their column before the box is rebuilt, because the user
    // may go on to pick another column.
    SaveMapping();
    if (!ResultSet)
        return;
    const QSignalBlocker quiet(m_editColumn);
    m_editColumn->clear();
    m_editEntries.clear();
    for (const auto &column : ResultSet->ColList) {
        m_editColumn->addItem(column->Desc);
        m_editEntries.push_back(column.get());
    }
    // The shown column is found again by object, since moves may have changed its index. If it is
    // not found, the index is -1 and the box is empty.
    const auto mapped = std::find(m_editEntries.begin(), m_editEntries.end(), m_mappedColumn);
    m_editColumn->setCurrentIndex(mapped == m_editEntries.end()
                                      ? -1
                                      : int(mapped - m_editEntries.begin()));
}

void TBsCustCol::EditColumnChange()
{
    m_originalValue->clear();
    m_newValue->clear();
    m_mappingList->clear();
    // m_mappedColumn changes only here, after the list is cleared. Rows not yet saved are lost,
    // which is why EditColumnDropDown saves first.
    m_mappedColumn = editedColumn();
    const TBsColumn *column = m_mappedColumn;
    if (!column)
        return;
    // Only complete pairs are listed. Entries past pairCount stay in the column, and SaveMapping
    // puts them back after the pairs.
    for (qsizetype i = 0; i < pairCount(*column); ++i)
        new QTreeWidgetItem(m_mappingList, {column->ValueList.at(i), column->SubstList.at(i)});
    if (m_mappingList->topLevelItemCount() > 0)
        m_mappingList->setCurrentItem(m_mappingList->topLevelItem(0));
    // This fills the two fields from the first pair. With no pairs there is no current item, and
    // the cleared fields stay empty.
    MappingListClick();
}

void TBsCustCol::OriginalValueDropDown()
{
    // A non-null column means the EditColumn box was filled, which needs ResultSet, so ResultSet
    // is not checked again below.
    const TBsColumn *column = editedColumn();
    if (!column)
        return;
    m_newValue->clear();
    const QSignalBlocker quiet(m_originalValue);
    // clear() also empties an editable box's text, so the typed text is saved and put back.
    const QString typed = m_originalValue->currentText();
    m_originalValue->clear();
    QSet<QString> seen;
    // Each distinct raw value appears once, in the order of its first row: rows holding A, B, A
    // list A and B.
    for (int row = 0; row < ResultSet->rowCount(); ++row) {
        const QString value = ResultSet->value(*column, row);
        if (!seen.contains(value)) {
            seen.insert(value);
            m_originalValue->addItem(value);
        }
    }
    m_originalValue->setEditText(typed);
}

void TBsCustCol::MappingListClick()
{
    const QTreeWidgetItem *row = m_mappingList->currentItem();
    if (!row)
        return;
    m_originalValue->setEditText(row->text(0));
    m_newValue->setText(row->text(1));
}

void TBsCustCol::Button4Click()
{
    // The two fields' texts are added as a new row, with no check for an empty or repeated value.
    // The new row is not made current.
    new QTreeWidgetItem(m_mappingList, {m_originalValue->currentText(), m_newValue->text()});
}

void TBsCustCol::Button6Click()
{
    QTreeWidgetItem *row = m_mappingList->currentItem();
    if (!row)
        return;
    row->setText(0, m_originalValue->currentText());
    row->setText(1, m_newValue->text());
}

void TBsCustCol::Button7Click()
{
    QTreeWidgetItem *row = m_mappingList->currentItem();
    if (!row)
        return;
    // takeTopLevelItem detaches the row, and the unique_ptr deletes it on return.
    const std::unique_ptr<QTreeWidgetItem> removed(
        m_mappingList->takeTopLevelItem(m_mappingList->indexOfTopLevelItem(row)));
    if (m_mappingList->topLevelItemCount() == 0)
        return;
    // The row at the viewport's top-left becomes current, or the first row when no row is there.
    // Setting it fills the fields through currentItemChanged.
    QTreeWidgetItem *top = m_mappingList->itemAt(0, 0);
    m_mappingList->setCurrentItem(top ? top : m_mappingList->topLevelItem(0));
}

void TBsCustCol::SaveMapping()
{
    TBsColumn *column = m_mappedColumn;
    if (!column)
        return;
    // A value or text without its other half (as a layout file may hold it) maps
    // nothing and is not listed; it stays after the pairs as it was.
    const qsizetype pairs = pairCount(*column);
    // Example: ValueList a, b, c with SubstList x, y gives two pairs and leaves c. After saving,
    // ValueList holds each MappingList row's value followed by c, and SubstList holds only the
    // rows' texts.
    const QStringList valuesLeft = column->ValueList.mid(pairs);
    const QStringList textsLeft = column->SubstList.mid(pairs);
    column->ValueList.clear();
    column->SubstList.clear();
    for (int i = 0; i < m_mappingList->topLevelItemCount(); ++i) {
        column->ValueList << m_mappingList->topLevelItem(i)->text(0);
        column->SubstList << m_mappingList->topLevelItem(i)->text(1);
    }
    column->ValueList << valuesLeft;
    column->SubstList << textsLeft;
}

void TBsCustCol::ExitProc()
{
    SaveMapping();
    if (!ResultSet)
        return;
    // Shown columns first, hidden ones after them, each group in list order.
    std::vector<TBsColumn *> order;
    // Example: A checked, B unchecked and C checked give the order A, C, B, with B hidden. Each
    // list row and its m_entries entry share an index.
    for (const bool shown : {true, false}) {
        for (int row = 0; row < m_columnList->count(); ++row) {
            if ((m_columnList->item(row)->checkState() == Qt::Checked) == shown) {
                m_entries[size_t(row)]->Visible = shown;
                order.push_back(m_entries[size_t(row)]);
            }
        }
    }
    arrangeColumns(*ResultSet, order);
}

void TBsCustCol::Button8Click()
{
    // ExitProc runs before accept, so the columns are final when the caller sees Accepted.
    ExitProc();
    accept();
}
