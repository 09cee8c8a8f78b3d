/*
 * Copies the CVALUE, CDESCR and CPROPERTY of the grid's selected rows into a table, where only the
 * value column can be edited, through a spin box editor. OK turns every table row into one UPDATE
 * of YKCONFIG and stops at the first value that is not a whole number from 1 to 32767. It then
 * runs all the updates on the connection and refreshes the console grid on success. Table rows
 * follow the order that GridRows::selected returns.
 */
#include "indextools/autodba/actions/TConfigureThreshold.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "indextools/autodba/actions/GridRows.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "hostaccess/HostQuery.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Both the editor's upper bound and the check in statement use this limit, the largest signed
// 16-bit value.
constexpr int maxValue = 32767;

// The value column's editor: whole numbers from 1 to 32767 in money green.
class UpDownDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The editor range keeps typed values within 1 to 32767, but statement checks the cell text
    // again on OK.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *editor = new QSpinBox(parent);
        editor->setObjectName(QStringLiteral("UpDownCellEditor1"));
        editor->setRange(1, maxValue);
        editor->setValue(1);
        editor->setStyleSheet(QStringLiteral("background-color: #c0dcc0"));
        return editor;
    }
};

// Non-editable cells keep their other flags, so they can still be selected.
QTableWidgetItem *cell(const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

TConfigureThreshold::TConfigureThreshold(QWidget *owner, TBsDataGrid *grid, TBsComm *connection)
    : QDialog(owner)
    , AutoDbaGrid(grid)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("TConfigureThreshold"));
    setWindowTitle(QStringLiteral("Configure AutoDBA settings"));
    auto *layout = new QVBoxLayout(this);
    InstructionLabel = new QLabel(QStringLiteral("Click inside the cell to configure present values"));
    InstructionLabel->setObjectName(QStringLiteral("InstructionLabel"));
    layout->addWidget(InstructionLabel);
    XStringGrid1 = new QTableWidget(0, 3);
    XStringGrid1->setObjectName(QStringLiteral("XStringGrid1"));
    XStringGrid1->setHorizontalHeaderLabels({QStringLiteral("Value"), QStringLiteral("Description"),
                                             QStringLiteral("Internal ID")});
    XStringGrid1->verticalHeader()->hide();
    XStringGrid1->setItemDelegateForColumn(0, new UpDownDelegate(XStringGrid1));
    // The description and internal id columns are read-only; the internal id feeds the WHERE
    // clause of each update.
    for (int row : GridRows::selected(grid)) {
        const int at = XStringGrid1->rowCount();
        XStringGrid1->insertRow(at);
        auto *value = cell(GridRows::value(grid, row, QStringLiteral("CVALUE")), true);
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        XStringGrid1->setItem(at, 0, value);
        XStringGrid1->setItem(at, 1, cell(GridRows::value(grid, row, QStringLiteral("CDESCR")), false));
        XStringGrid1->setItem(at, 2, cell(GridRows::value(grid, row, QStringLiteral("CPROPERTY")), false));
    }
    XStringGrid1->setCurrentCell(0, 0);
    layout->addWidget(XStringGrid1);
    auto *buttons = new QHBoxLayout;
    OkButton = new QPushButton(QStringLiteral("OK"));
    OkButton->setObjectName(QStringLiteral("OkButton"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, &TConfigureThreshold::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TConfigureThreshold::CancelButtonClick);
}

// Both texts are trimmed and parsed as whole numbers, and the value must lie in 1 to 32767. For
// example, value " 15 " with property "3" gives UPDATE YKCONFIG SET CVALUE = '15' WHERE CPROPERTY
// = 3, while "0" or "abc" gives an empty string. The statement is rebuilt from the parsed numbers,
// not from the cell text.
QString TConfigureThreshold::statement(const QString &value, const QString &property)
{
    bool valueOk = false;
    bool propertyOk = false;
    const int number = value.trimmed().toInt(&valueOk);
    const int id = property.trimmed().toInt(&propertyOk);
    if (!valueOk || !propertyOk || number < 1 || number > maxValue)
        return {};
    return QStringLiteral("UPDATE YKCONFIG SET CVALUE = '") + QString::number(number)
           + QStringLiteral("' WHERE CPROPERTY = ") + QString::number(id);
}

void TConfigureThreshold::OkButtonClick()
{
    QStringList statements;
    // Every row is checked before anything runs, so one bad value sends nothing to the host, and
    // focus moves to the bad cell.
    for (int row = 0; row < XStringGrid1->rowCount(); ++row) {
        const QString value = XStringGrid1->item(row, 0)->text();
        const QString update = statement(value, XStringGrid1->item(row, 2)->text());
        if (update.isEmpty()) {
            Dialogs::showMessage(value + QStringLiteral(" is not a valid value. Enter a whole number from 1 to 32767."));
            XStringGrid1->setCurrentCell(row, 0);
            return;
        }
        statements << update;
    }
    // The busy cursor stays until the function returns, including the early return that leaves the
    // dialog open.
    const Application::BusyCursor busy;
    if (!HostQuery::execute(m_connection, statements))
        return;
    // The refresh happens only after execute reported success for the whole list.
    AutoDbaGrid->Refresh();
    accept();
}

void TConfigureThreshold::CancelButtonClick()
{
    reject();
}
