/*
 * Supports narrowing a grid's SQL to a range of one column's values. Compare orders values
 * numerically when both parse as numbers, and by case-sensitive text otherwise; distinctSorted and
 * the bounds helpers both use that rule. rewrite adds "<expression> BETWEEN lower AND upper"
 * before any ORDER BY. It finds keywords and the column's select-list expression on a copy whose
 * string literals are blanked, so quoted text cannot match.
 */
#include "indextools/autodba/console/SubsetSql.h"

#include "hostaccess/SqlText.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace SubsetSql {

namespace {

bool toNumber(const QString &text, double *value)
{
    // Leading and trailing spaces are ignored, so " 12 " counts as the number 12.
    bool ok = false;
    *value = text.trimmed().toDouble(&ok);
    return ok;
}

// The text with every string literal blanked out, so that keywords are found only
// outside them; positions stay those of the text.
QString outsideLiterals(const QString &sql)
{
    QString masked = sql;
    bool inLiteral = false;
    for (qsizetype i = 0; i < masked.size(); ++i) {
        if (masked.at(i) == u'\'') {
            // Only the characters between quotes are blanked; the quotes stay. For example,
            // 'it''s' keeps all four quotes and blanks i, t and s.
            inLiteral = !inLiteral; // a doubled quote leaves and re-enters at once
            continue;
        }
        if (inLiteral)
            masked[i] = u' ';
    }
    return masked;
}

// Where the select list of the masked text ends: at its FROM outside parentheses.
qsizetype selectListEnd(const QString &masked, qsizetype from)
{
    int depth = 0;
    // FROM counts only at parenthesis depth 0 with whitespace on both sides. The answer is the
    // index of the space before it, or -1 when there is no such FROM, including one at the very
    // end of the text.
    for (qsizetype i = from; i + 5 < masked.size(); ++i) {
        const QChar c = masked.at(i);
        depth += c == u'(' ? 1 : (c == u')' ? -1 : 0);
        if (depth == 0 && c.isSpace() && masked.mid(i + 1, 4).compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0
            && masked.at(i + 5).isSpace())
            return i;
    }
    return -1;
}

// The expression that the select list names `column` ("<expression> AS <column>"),
// else the column itself: WHERE reads the table's columns, never the names the select
// list gives, so CVALUE there would be the text column and not INTEGER(CVALUE).
QString columnExpression(const QString &sql, const QString &column)
{
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\s"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression named(QStringLiteral("^(.*\\S)\\s+AS\\s+(\\w+)\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    const QString masked = outsideLiterals(sql);
    const QRegularExpressionMatch head = select.match(masked);
    // Text that does not start with SELECT, or that has no top-level FROM, falls back to the bare
    // column name.
    const qsizetype end = head.hasMatch() ? selectListEnd(masked, head.capturedEnd()) : -1;
    if (end < 0)
        return column;
    int depth = 0;
    qsizetype itemStart = head.capturedEnd();
    for (qsizetype i = itemStart; i <= end; ++i) {
        // A comma is simulated at the end position so the last select item is checked like the
        // others.
        const QChar c = i < end ? masked.at(i) : QChar(u',');
        depth += c == u'(' ? 1 : (c == u')' ? -1 : 0);
        if (depth != 0 || c != u',')
            continue;
        // Items are cut at top-level commas. For "SELECT INTEGER(CVALUE) AS CVALUE, NAME FROM T"
        // and column cvalue, the first item matches and "INTEGER(CVALUE)" is returned. NAME has no
        // AS and is skipped.
        const QRegularExpressionMatch item = named.match(masked.mid(itemStart, i - itemStart));
        if (item.hasMatch() && item.captured(2).compare(column, Qt::CaseInsensitive) == 0)
            return sql.mid(itemStart + item.capturedStart(1), item.capturedLength(1)).trimmed();
        itemStart = i + 1;
    }
    return column;
}

} // namespace

int Compare(const QString &left, const QString &right)
{
    double a = 0;
    double b = 0;
    if (toNumber(left, &a) && toNumber(right, &b))
        return a < b ? -1 : (a > b ? 1 : 0);
    // Text order is case-sensitive and reduced to -1, 0 or 1, like the numeric branch.
    const int order = QString::compare(left, right, Qt::CaseSensitive);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

QStringList distinctSorted(const QStringList &values)
{
    QStringList list;
    QSet<QString> seen;
    for (const QString &value : values) {
        // Duplicates are found ignoring case, and the first spelling seen is kept, so "abc" and
        // "ABC" yield only "abc".
        if (!seen.contains(value.toUpper())) {
            seen.insert(value.toUpper());
            list << value;
        }
    }
    // A stable sort keeps equal values in their input order. Mixed input is compared pair by pair,
    // numerically only when both sides are numbers.
    std::stable_sort(list.begin(), list.end(),
                     [](const QString &a, const QString &b) { return Compare(a, b) < 0; });
    return list;
}

bool ShouldSwap(const QString &lower, const QString &upper, bool *numeric)
{
    double a = 0;
    double b = 0;
    *numeric = toNumber(lower, &a) && toNumber(upper, &b);
    if (*numeric)
        return a > b;
    return QString::compare(lower, upper, Qt::CaseSensitive) > 0;
}

void bounds(const QStringList &values, QString *lower, QString *upper, bool *numeric)
{
    *lower = values.value(0);
    *upper = values.value(0);
    for (const QString &value : values) {
        if (ShouldSwap(*lower, value, numeric))
            *lower = value;
        if (ShouldSwap(value, *upper, numeric))
            *upper = value;
    }
    // The last call compares the final lower and upper, so *numeric ends up saying whether both
    // bounds are numbers.
    ShouldSwap(*lower, *upper, numeric);
}

QString rewrite(const QString &sql, const QString &column, const QString &lower, const QString &upper, bool quoted)
{
    const QString masked = outsideLiterals(sql);
    // Only the first ORDER BY outside a literal is used; the condition goes before it and the rest
    // is appended again after.
    const qsizetype orderBy = masked.indexOf(QLatin1String("ORDER BY"), 0, Qt::CaseInsensitive);
    const QString head = orderBy < 0 ? sql : sql.left(orderBy);
    const QString maskedHead = orderBy < 0 ? masked : masked.left(orderBy);
    const auto bound = [quoted](const QString &value) { return quoted ? SqlText::quoted(value) : value; };
    // Any WHERE text before ORDER BY, outside literals, makes the condition join with AND;
    // otherwise a WHERE is added. The column is replaced by its select-list expression, and with
    // quoted set each bound goes through SqlText::quoted.
    QString text = head
                   + (maskedHead.contains(QLatin1String("WHERE"), Qt::CaseInsensitive) ? QStringLiteral(" AND ")
                                                                                        : QStringLiteral(" WHERE "))
                   + columnExpression(sql, column) + QStringLiteral(" BETWEEN ") + bound(lower) + QStringLiteral(" AND ") + bound(upper);
    if (orderBy >= 0)
        text += u' ' + sql.mid(orderBy);
    return text;
}

} // namespace SubsetSql
