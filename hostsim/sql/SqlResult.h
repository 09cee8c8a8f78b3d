#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include "hostsim/sql/SqlRow.h"

#include <functional>

// An SQLite failure: its result code and text.
struct SqlError
{
    int code = 0;
    QString text;
};

struct ResultColumn
{
    QString name;
    QString declaredType; // as declared in the table, empty for expressions
    QString table;        // the table and column a plain column reads; empty for expressions
    QString origin;
};

// Rows of one statement: integers as qint64, reals as double, text as QString,
// NULL as an invalid QVariant.
struct ResultTable
{
    QList<ResultColumn> columns;
    QList<QVariantList> rows;
};

// Takes a statement's rows as SQLite steps through them: the columns first, then
// each row; a row handler answering false reads no more rows. A sink that reads the
// row where SQLite holds it (no values built) sets `inPlace`, which is then called
// instead of `row`. `prepared`, when set, is told of the statement once SQLite has
// compiled it, before it waits for its turns to write and before it runs. A sink
// wrapping another passes on what it does not handle itself.
struct RowSink
{
    std::function<void(const QList<ResultColumn> &)> columns;
    std::function<bool(const QVariantList &)> row;
    std::function<bool(const SqlRow &)> inPlace;
    std::function<void(sqlite3_stmt *)> prepared;
};
