#pragma once

#include <QByteArrayView>
#include <QVariant>

struct sqlite3_value;

// One value of the row a statement stands on, taken from the statement once: reading
// it then costs none of the statement's checks a column read repeats for each call.
// Valid only while its row is. The connections are each used by one thread at a time,
// which is what SQLite asks of a value read this way.
class SqlValue
{
public:
    explicit SqlValue(sqlite3_value *value)
        : m_value(value)
    {
    }

    // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int type() const;
    qint64 integer() const;
    double real() const;
    // The value as UTF-8 text.
    QByteArrayView text() const;
    // Integers as qint64, reals as double, text as QString, blobs as QByteArray, NULL
    // as an invalid QVariant.
    QVariant variant() const;

private:
    sqlite3_value *m_value;
};
