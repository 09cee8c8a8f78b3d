/*
 * Holds one fact column's filter values and turns them into a single SQL condition, with the plain
 * values of that column grouped into one IN list.
 */
#include "usage/analysis/TFilter.h"

#include <QStringList>

TFilter::TFilter(QString columnName, QString caption)
    : Caption(std::move(caption)), ColumnName(std::move(columnName))
{
}

bool TFilter::hasValue(const FilterCondition &value) const
{
    for (const auto &item : Items) {
        if (item->Value == value)
            return true;
    }
    return false;
}

QString TFilter::condition() const
{
    QStringList ready;
    QStringList members;
    for (const auto &item : Items) {
        // Only a one-pair condition on this same column joins the IN list. Conditions on other
        // columns, or with several pairs, keep their own sql(). Example: two single values plus
        // one compound give (compound OR column IN (first,second)).
        if (item->Value.isSingle() && item->Value.pairs().first().column == ColumnName)
            members << item->Value.sql();
        else
            ready << item->Value.sql();
    }
    QStringList parts = ready;
    if (!members.isEmpty())
        parts << ColumnName + QStringLiteral(" IN (") + members.join(u',') + QLatin1Char(')');
    if (parts.isEmpty())
        return QString();
    return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}
