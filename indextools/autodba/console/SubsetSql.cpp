#include "indextools/autodba/console/SubsetSql.h"

#include "hostaccess/SqlText.h"

#include <QSet>

#include <algorithm>

namespace SubsetSql {

namespace {

bool toNumber(const QString &text, double *value)
{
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
            inLiteral = !inLiteral; // a doubled quote leaves and re-enters at once
            continue;
        }
        if (inLiteral)
            masked[i] = u' ';
    }
    return masked;
}

} // namespace

int Compare(const QString &left, const QString &right)
{
    double a = 0;
    double b = 0;
    if (toNumber(left, &a) && toNumber(right, &b))
        return a < b ? -1 : (a > b ? 1 : 0);
    const int order = QString::compare(left, right, Qt::CaseSensitive);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

QStringList distinctSorted(const QStringList &values)
{
    QStringList list;
    QSet<QString> seen;
    for (const QString &value : values) {
        if (!seen.contains(value.toUpper())) {
            seen.insert(value.toUpper());
            list << value;
        }
    }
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
    ShouldSwap(*lower, *upper, numeric);
}

QString rewrite(const QString &sql, const QString &column, const QString &lower, const QString &upper, bool quoted)
{
    const QString masked = outsideLiterals(sql);
    const qsizetype orderBy = masked.indexOf(QLatin1String("ORDER BY"), 0, Qt::CaseInsensitive);
    const QString head = orderBy < 0 ? sql : sql.left(orderBy);
    const QString maskedHead = orderBy < 0 ? masked : masked.left(orderBy);
    const auto bound = [quoted](const QString &value) { return quoted ? SqlText::quoted(value) : value; };
    QString text = head
                   + (maskedHead.contains(QLatin1String("WHERE"), Qt::CaseInsensitive) ? QStringLiteral(" AND ")
                                                                                        : QStringLiteral(" WHERE "))
                   + column + QStringLiteral(" BETWEEN ") + bound(lower) + QStringLiteral(" AND ") + bound(upper);
    if (orderBy >= 0)
        text += u' ' + sql.mid(orderBy);
    return text;
}

} // namespace SubsetSql
