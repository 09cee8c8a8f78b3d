#pragma once

#include <QList>
#include <QString>

// One filter value as it goes into SQL: a column compared with a value, or several
// such pairs joined with AND. Values are typed: a number only when the navigation
// delivered the column as a number and the text parses as one, else text, which
// becomes a quoted literal. Nothing the host sent is put into SQL as it stands.
class FilterCondition
{
public:
    struct Pair
    {
        QString column;
        QString value;
        bool numeric = false;
    };

    FilterCondition() = default;
    explicit FilterCondition(QList<Pair> pairs);

    // The pair's value as an SQL literal.
    static QString literal(const Pair &pair);

    const QList<Pair> &pairs() const { return m_pairs; }
    bool isEmpty() const { return m_pairs.isEmpty(); }
    // One pair: a member of its column's IN list.
    bool isSingle() const { return m_pairs.size() == 1; }
    // The single pair's literal, or the compound "(C1 = x AND C2 = y)".
    QString sql() const;
    // False when a column is not a host name; such a condition is never applied.
    bool isValid() const;

    bool operator==(const FilterCondition &other) const { return sql() == other.sql(); }

private:
    QList<Pair> m_pairs;
};
