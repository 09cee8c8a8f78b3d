/*
 * Builds a filter value's SQL text from typed column-value pairs. The constructor settles once
 * whether each value stays a number, literal() writes a value as a bare number or a quoted string,
 * and sql() joins several pairs with AND.
 */
#include "usage/analysis/FilterCondition.h"

#include "hostaccess/ObjectName.h"
#include "hostaccess/SqlText.h"

#include <QStringList>

FilterCondition::FilterCondition(QList<Pair> pairs)
    : m_pairs(std::move(pairs))
{
    for (Pair &pair : m_pairs) {
        bool number = false;
        pair.value.toDouble(&number);
        // Only digits, a sign and a point make a number here: no exponents or words
        // that the C library would also take.
        static const QString allowed = QStringLiteral("0123456789+-.");
        for (const QChar c : std::as_const(pair.value))
            number = number && allowed.contains(c);
        // A value the caller marked numeric loses the mark if it fails either check: "1e3" parses
        // as a double but holds 'e', so it is quoted as text.
        pair.numeric = pair.numeric && number;
    }
}

QString FilterCondition::literal(const Pair &pair)
{
    return pair.numeric ? pair.value : SqlText::quoted(pair.value);
}

QString FilterCondition::sql() const
{
    if (isSingle())
        return literal(m_pairs.first());
    QStringList parts;
    for (const Pair &pair : m_pairs)
        parts << pair.column + QStringLiteral(" = ") + literal(pair);
    return QLatin1Char('(') + parts.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

bool FilterCondition::isValid() const
{
    if (m_pairs.isEmpty())
        return false;
    for (const Pair &pair : m_pairs) {
        if (!ObjectName::isValid(pair.column.toUpper()))
            return false;
    }
    return true;
}
