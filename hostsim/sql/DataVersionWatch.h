#pragma once

#include "hostsim/sql/SqliteConnection.h"

#include <QString>

struct sqlite3_stmt;

// SQLite's data version of one library file, asked through a connection of its own:
// every commit of another connection changes it. Asked often, so prepared once.
class DataVersionWatch
{
public:
    DataVersionWatch() = default;
    ~DataVersionWatch();
    DataVersionWatch(const DataVersionWatch &) = delete;
    DataVersionWatch &operator=(const DataVersionWatch &) = delete;

    // A writer holding the file is not waited for.
    bool open(const QString &path);
    bool isOpen() const { return m_connection.handle() != nullptr; }
    // -1 when it cannot be asked.
    qint64 version();

private:
    SqliteConnection m_connection;
    sqlite3_stmt *m_query = nullptr;
};
