#pragma once

#include <QString>
#include <QStringList>

// The logic of Subset by field: the values a column offers as bounds, their order,
// and the narrowed SQL text.
namespace SubsetSql {

// -1, 0 or 1: numerically when both texts are numbers, else by ordinal text order.
int Compare(const QString &left, const QString &right);

// The values without duplicates (equal but for letter case counts as one; the first
// seen stays), sorted with Compare.
QStringList distinctSorted(const QStringList &values);

// Whether lower is greater than upper; `numeric` tells whether both are numbers.
bool ShouldSwap(const QString &lower, const QString &upper, bool *numeric);

// The smallest and the largest of the values, compared as ShouldSwap compares;
// `numeric` tells whether those two are both numbers.
void bounds(const QStringList &values, QString *lower, QString *upper, bool *numeric);

// The statement narrowed to `column` BETWEEN the bounds, before any ORDER BY part and
// joined with AND to a WHERE part. WHERE and ORDER BY count only outside string
// literals. A column that the select list gives to an expression ("INTEGER(CVALUE) AS
// CVALUE") is narrowed by that expression. Unquoted bounds must be numbers; quoted ones
// go through the SQL literal helper.
QString rewrite(const QString &sql, const QString &column, const QString &lower, const QString &upper,
                bool quoted);

} // namespace SubsetSql
