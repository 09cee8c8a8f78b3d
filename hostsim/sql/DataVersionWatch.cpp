#include "hostsim/sql/DataVersionWatch.h"

#include <sqlite3.h>

DataVersionWatch::~DataVersionWatch()
{
    sqlite3_finalize(m_query);
}

bool DataVersionWatch::open(const QString &path)
{
    return m_connection.open(path, nullptr, 0);
}

qint64 DataVersionWatch::version()
{
    if (!m_query && sqlite3_prepare_v2(m_connection.handle(), "PRAGMA data_version", -1, &m_query, nullptr) != SQLITE_OK)
        return -1;
    const qint64 version = sqlite3_step(m_query) == SQLITE_ROW ? sqlite3_column_int64(m_query, 0) : -1;
    sqlite3_reset(m_query);
    return version;
}
