#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

// Counts of the tables of library files (rows, distinct keys), kept from one
// connection to the next while a file holds the same data: counting distinct keys
// reads a whole table, and the index advisor asks for the same counts analysis after
// analysis. A file's counts are dropped once another connection has committed a
// change to it (SQLite's data version, read on a connection of the keeper's own) or
// the file was replaced. Shared between threads.
class TableCounts
{
public:
    TableCounts();
    ~TableCounts();
    TableCounts(const TableCounts &) = delete;
    TableCounts &operator=(const TableCounts &) = delete;

    // The count kept under `key` for the database file `path`; else `count()`, which
    // is kept unless the file changed while it ran. A negative count is not kept.
    qint64 value(const QString &path, const QString &key, const std::function<qint64()> &count);

private:
    struct File;
    // What is kept of the file, emptied when it changed since the last look; null
    // when the file cannot be watched. Called with the mutex held.
    File *current(const QString &path);
    File *watch(const QString &path, quint64 device, quint64 inode);

    std::mutex m_mutex;
    std::map<QString, std::unique_ptr<File>> m_files;
    quint64 m_epochs = 0; // every fresh start of a file's counts takes the next
};
