/*
 * Converts one SQLite value into Qt types through the sqlite3_value accessors, with variant()
 * choosing the conversion from the value's stored type.
 */
#include "hostsim/sql/SqlValue.h"

#include <sqlite3.h>

int SqlValue::type() const
{
    return sqlite3_value_type(m_value);
}

qint64 SqlValue::integer() const
{
    return sqlite3_value_int64(m_value);
}

double SqlValue::real() const
{
    return sqlite3_value_double(m_value);
}

QByteArrayView SqlValue::text() const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(m_value));
    // The byte count is read after the text pointer so that it measures the UTF-8 form just
    // produced.
    return QByteArrayView(text, sqlite3_value_bytes(m_value));
}

QVariant SqlValue::variant() const
{
    switch (type()) {
    case SQLITE_INTEGER:
        return QVariant(integer());
    case SQLITE_FLOAT:
        return QVariant(real());
    case SQLITE_BLOB:
        // Copied, because SQLite's pointer is valid only while the row is.
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_value_blob(m_value)), sqlite3_value_bytes(m_value)));
    case SQLITE_NULL:
        return QVariant();
    // Reached for SQLITE_TEXT.
    default: {
        const QByteArrayView utf8 = text();
        return QVariant(QString::fromUtf8(utf8.data(), utf8.size()));
    }
    }
}
