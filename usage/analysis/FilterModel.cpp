/*
 * Holds one TFilter per accepted fact column with the items added to it, and turns them into the
 * SQL that builds the fact subset. setColumns() must run first: it drops every earlier filter and
 * item, and add() then finds a column's filter by name. subsetSelect() gathers each filter's
 * condition, and subsetStatements() wraps that select in a view, or in a table plus an insert.
 */
#include "usage/analysis/FilterModel.h"

#include "hostaccess/ObjectName.h"

#include <algorithm>

void FilterModel::setColumns(const QList<QPair<QString, QString>> &columns)
{
    // Each filter is destroyed with its items, so no pointer to an earlier filter or item may be
    // kept across this call.
    m_filters.clear();
    for (const auto &[name, description] : columns) {
        // Column names go into the subset statement as they stand.
        if (ObjectName::isValid(name.toUpper()))
            m_filters.push_back(std::make_unique<TFilter>(name, description));
    }
}

TFilter *FilterModel::filterOf(const QString &column) const
{
    for (const auto &filter : m_filters) {
        // The match is case-sensitive: "curuser" does not find CURUSER, and add() reports
        // UnknownColumn.
        if (filter->ColumnName == column)
            return filter.get();
    }
    return nullptr;
}

bool FilterModel::hasItems() const
{
    return std::any_of(m_filters.cbegin(), m_filters.cend(), [](const auto &f) { return !f->Items.empty(); });
}

FilterModel::Added FilterModel::add(const QString &column, const FilterCondition &value, const QString &caption)
{
    TFilter *filter = filterOf(column);
    if (!filter)
        return Added::UnknownColumn;
    if (!value.isValid())
        return Added::Invalid;
    if (filter->hasValue(value))
        return Added::Duplicate;
    auto item = std::make_unique<TFilterItem>();
    // A caption of 200 characters keeps its first 127.
    item->Caption = caption.size() > captionLimit ? caption.left(captionLimit) : caption;
    item->Value = value;
    item->Filter = filter;
    filter->Items.push_back(std::move(item));
    return Added::Added;
}

void FilterModel::remove(const TFilterItem *item)
{
    if (!item || !item->Filter)
        return;
    auto &items = item->Filter->Items;
    items.erase(std::remove_if(items.begin(), items.end(), [item](const auto &i) { return i.get() == item; }),
                items.end());
}

void FilterModel::clear(TFilter *filter)
{
    if (filter)
        filter->Items.clear();
}

QString FilterModel::subsetSelect(const QString &originalFactTable) const
{
    QString statement = QStringLiteral("SELECT * FROM ") + originalFactTable;
    bool first = true;
    for (const auto &filter : m_filters) {
        const QString condition = filter->condition();
        // Filters with an empty condition are skipped, so no stray AND appears. Conditions A and B
        // give "SELECT * FROM F WHERE A AND B".
        if (condition.isEmpty())
            continue;
        statement += (first ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + condition;
        first = false;
    }
    return statement;
}

QStringList FilterModel::subsetStatements(const QString &name, const QString &select, bool asView) const
{
    if (asView)
        return {QStringLiteral("CREATE VIEW %1 AS (%2)").arg(name, select)};
    QStringList columns;
    // Every filter's column gets a table column, whether or not it holds items.
    for (const auto &filter : m_filters)
        columns << filter->ColumnName + QStringLiteral(" DECIMAL(15,0) NOT NULL");
    return {QStringLiteral("CREATE TABLE %1 (%2)").arg(name, columns.join(QStringLiteral(", "))),
            QStringLiteral("INSERT INTO %1 %2").arg(name, select)};
}
