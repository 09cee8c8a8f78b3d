#pragma once

#include "hostsim/sql/SqlValue.h"

#include <QByteArrayView>
#include <QVariant>

struct sqlite3_stmt;

// The row a statement stands on, read where SQLite holds it: valid only while the
// row handler it is given to runs.
class SqlRow
{
public:
    SqlRow(sqlite3_stmt *statement, int count)
        : m_statement(statement)
        , m_count(count)
    {
    }

    int count() const { return m_count; }
    // The column's value, for a reader that asks it more than one thing.
    SqlValue at(int column) const;
    // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int type(int column) const { return at(column).type(); }
    qint64 integer(int column) const { return at(column).integer(); }
    double real(int column) const { return at(column).real(); }
    // The value as UTF-8 text.
    QByteArrayView text(int column) const { return at(column).text(); }
    // Integers as qint64, reals as double, text as QString, blobs as QByteArray, NULL
    // as an invalid QVariant.
    QVariant value(int column) const { return at(column).variant(); }
    QVariantList values() const;

private:
    sqlite3_stmt *m_statement;
    int m_count;
};
