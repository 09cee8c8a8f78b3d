/*
 * Supplies the spin-box editor for one grid column. The view calls createEditor, then
 * setEditorData to load the cell's text as a number, then setModelData to write the spin box's
 * value back as text. The upper limit comes from the same row's cell in the column given at
 * construction.
 */
#include "monitor/locks/ReleaseCountDelegate.h"

#include <QLineEdit>
#include <QSpinBox>

ReleaseCountDelegate::ReleaseCountDelegate(int maxColumn, QObject *parent)
    : QStyledItemDelegate(parent), m_maxColumn(maxColumn)
{
}

QWidget *ReleaseCountDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                            const QModelIndex &index) const
{
    auto *editor = new QSpinBox(parent);
    editor->setObjectName(QStringLiteral("UpDownCellEditor1"));
    // The limit is read when the editor opens. A blank, non-numeric or negative limit cell gives
    // toInt 0 or less, and qMax turns that into the range 0..0 instead of an inverted one; "7"
    // gives 0..7.
    editor->setRange(0, qMax(0, index.sibling(index.row(), m_maxColumn).data().toString().toInt()));
    editor->setWrapping(false);
    // Typing is no way to change it: only the arrows are.
    if (auto *box = editor->findChild<QLineEdit *>())
        box->setReadOnly(true);
    editor->setStyleSheet(QStringLiteral("QSpinBox { background: blue; color: white; }"));
    return editor;
}

void ReleaseCountDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // A cell text that is not a number loads as 0, and QSpinBox clamps any value outside its range
    // to the nearer end.
    static_cast<QSpinBox *>(editor)->setValue(index.data().toString().toInt());
}

void ReleaseCountDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // Stored as text, like every other cell of the grid, so later readers parse it again.
    model->setData(index, QString::number(static_cast<QSpinBox *>(editor)->value()));
}
