#pragma once

#include <QList>
#include <QString>

class StatementTokens;

// One column of a query's ORDER BY or GROUP BY list.
struct OrderingColumn
{
    QString qualifier; // correlation or file name before the dot; empty when none
    QString column;
    bool descending = false;
};

// The ORDER BY (else GROUP BY) list of the outermost query of an SQLite statement,
// when every element of it is a plain column; empty otherwise, since an expression
// or a position cannot be served by an index key.
namespace OrderingColumns {

QList<OrderingColumn> of(const StatementTokens &text);

} // namespace OrderingColumns
