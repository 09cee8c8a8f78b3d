#include "hostsim/sql/SqlRow.h"

#include <sqlite3.h>

int SqlRow::type(int column) const
{
    return sqlite3_column_type(m_statement, column);
}

qint64 SqlRow::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double SqlRow::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QByteArrayView SqlRow::text(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_statement, column));
}

QVariant SqlRow::value(int column) const
{
    switch (type(column)) {
    case SQLITE_INTEGER:
        return QVariant(integer(column));
    case SQLITE_FLOAT:
        return QVariant(real(column));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                                   sqlite3_column_bytes(m_statement, column)));
    case SQLITE_NULL:
        return QVariant();
    default: {
        const QByteArrayView utf8 = text(column);
        return QVariant(QString::fromUtf8(utf8.data(), utf8.size()));
    }
    }
}

QVariantList SqlRow::values() const
{
    QVariantList row;
    row.reserve(m_count);
    for (int i = 0; i < m_count; ++i)
        row << value(i);
    return row;
}
