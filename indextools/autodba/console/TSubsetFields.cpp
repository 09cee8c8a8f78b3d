/*
 * Lets the user narrow the advice grid to a range of one column's values. The column list holds
 * the results' visible columns. Changing the column makes GetValues fill both bound lists with
 * that column's distinct shown values. On OK, the chosen texts are mapped back to raw values,
 * SubsetSql orders them and rewrites the statement, and the result goes through the caller's `sql`
 * pointer. The dialog keeps pointers to the results and to that string.
 */
#include "indextools/autodba/console/TSubsetFields.h"

#include "hostaccess/HostText.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/wire/WireConstants.h"
#include "indextools/autodba/console/SubsetSql.h"
#include "platform/Application.h"
#include "platform/NamedWidget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>

namespace {

bool isWholeNumberKind(int kind)
{
    // Only these three wire kinds count as whole-number columns, which may take unquoted bounds.
    return kind == Wire::RemoteShort || kind == Wire::RemoteLong || kind == Wire::RemoteLongLong;
}

// Only plain digits go into the statement unquoted.
bool isPlainInteger(const QString &text)
{
    // For example, "-12" matches, while "1.5", "+3" and "" do not.
    static const QRegularExpression integer(QStringLiteral("^-?[0-9]+$"));
    return integer.match(text).hasMatch();
}

// Every raw value the column shows as `text`: a mapping may show several values
// alike, and the range must hold every row shown with the text chosen.
QStringList rawValues(const TBsColumn &column, const QString &text)
{
    QStringList values;
    for (const QString &value : column.ValueList) {
        if (column.GetMap(value).compare(text, Qt::CaseInsensitive) == 0)
            values << trimmedHostText(value);
    }
    // When no listed value maps to the text, the column's UnMap of the text is used as the only
    // raw value.
    return values.isEmpty() ? QStringList{column.UnMap(text)} : values;
}

} // namespace

TSubsetFields::TSubsetFields(QWidget *owner, TBsResults *results, QString *sql)
    : QDialog(owner)
    , ResultSet(results)
    , sqlStmt(sql)
{
    setObjectName(QStringLiteral("SubsetFields"));
    setWindowTitle(QStringLiteral("Subset Fields"));
    ColumnList = namedWidget(new QComboBox(this), QStringLiteral("ColumnList"));
    ValuesList1 = namedWidget(new QComboBox(this), QStringLiteral("ValuesList1"));
    ValuesList2 = namedWidget(new QComboBox(this), QStringLiteral("ValuesList2"));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Select column to subset by "), ColumnList);
    form->addRow(QStringLiteral("Select lower bound in the subset range"), ValuesList1);
    form->addRow(QStringLiteral("Select upper bound in the subset range"), ValuesList2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    for (const auto &column : ResultSet->ColList) {
        // Only visible columns with a positive display width are offered; each item stores its
        // column pointer, which chosenColumn reads back.
        if (column->Visible && column->DspWidth > 0)
            ColumnList->addItem(column->Desc, QVariant::fromValue(static_cast<void *>(column.get())));
    }
    ColumnList->setCurrentIndex(ColumnList->count() > 0 ? 0 : -1);
    connect(ok, &QPushButton::clicked, this, &TSubsetFields::OKClick);
    connect(cancel, &QPushButton::clicked, this, &TSubsetFields::CancelClick);
    connect(ColumnList, &QComboBox::currentIndexChanged, this, &TSubsetFields::GetValues);
    // The column index was set before the signal was connected, so the first fill is called
    // directly.
    GetValues();
}

TBsColumn *TSubsetFields::chosenColumn() const
{
    return static_cast<TBsColumn *>(ColumnList->currentData().value<void *>());
}

void TSubsetFields::GetValues()
{
    const Application::BusyCursor busy;
    QStringList values;
    if (const TBsColumn *column = chosenColumn()) {
        for (int row = 0; row < ResultSet->rowCount(); ++row)
            values << column->GetMap(ResultSet->value(*column, row));
    }
    values = SubsetSql::distinctSorted(values);
    for (QComboBox *box : {ValuesList1, ValuesList2}) {
        box->clear();
        box->addItems(values);
        AutoSetComboxDropDownWidth(box);
    }
    // The lower bound defaults to the first sorted value and the upper bound to the last; with no
    // values both indexes are -1.
    ValuesList1->setCurrentIndex(values.isEmpty() ? -1 : 0);
    ValuesList2->setCurrentIndex(int(values.size()) - 1);
}

void TSubsetFields::AutoSetComboxDropDownWidth(QComboBox *box)
{
    const QFontMetrics metrics(box->view()->font());
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(box->itemText(i)) + 8);
    if (box->count() > box->maxVisibleItems())
        widest += box->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    box->view()->setMinimumWidth(std::max(widest, box->width()));
}

void TSubsetFields::OKClick()
{
    const TBsColumn *column = chosenColumn();
    if (!column) {
        // Without a column there is nothing to narrow, so the dialog closes as if cancelled.
        reject();
        return;
    }
    QString lower;
    QString upper;
    bool numeric = false;
    // Both texts' raw values are pooled, and bounds takes the smallest and the largest, so a
    // reversed choice still works; for example, picking "9" as lower and "2" as upper gives lower
    // 2 and upper 9.
    SubsetSql::bounds(rawValues(*column, ValuesList1->currentText()) + rawValues(*column, ValuesList2->currentText()),
                      &lower, &upper, &numeric);
    // Bounds go in unquoted only when both are numbers, the column is a whole-number kind and both
    // are plain integers; for example, "10" and "200" on a RemoteLong column stay bare, while
    // "1.5" is quoted.
    const bool quoted = !(numeric && isWholeNumberKind(column->NativeType) && isPlainInteger(lower)
                          && isPlainInteger(upper));
    *sqlStmt = SubsetSql::rewrite(ResultSet->SqlStmt, column->Name, lower, upper, quoted);
    accept();
}

void TSubsetFields::CancelClick()
{
    reject();
}
