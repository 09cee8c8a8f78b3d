#pragma once

#include <QList>
#include <QString>
#include <QVariant>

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
};

// Rows of one statement: integers as qint64, reals as double, text as QString,
// NULL as an invalid QVariant.
struct ResultTable
{
    QList<ResultColumn> columns;
    QList<QVariantList> rows;
};
