#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

// Counts of the tables of library files (rows, distinct keys), kept host-wide from one
// connection to the next while a file holds the same data: counting reads a whole
// table, and the optimizer's estimates (the governor's, the index advisor's) ask for
// the same counts statement after statement. A file's counts are dropped once another
// connection has committed a change to it (SQLite's data version, read on a connection
// of the keeper's own) or the file was replaced. Shared between threads.
class TableCounts
{
public:
    // What a kept count rests on: its file's counts since the file last changed. Each
    // fresh start of a file's counts takes a new epoch; 0 stands for none (not kept).
    using Epoch = quint64;

    TableCounts();
    ~TableCounts();
    TableCounts(const TableCounts &) = delete;
    TableCounts &operator=(const TableCounts &) = delete;

    // The count kept under `key` for the database file `path`; else `count()`, which
    // is kept unless the file changed while it ran. A negative count is not kept.
    // `epoch`, when given, receives the epoch the count belongs to, 0 when not kept.
    qint64 value(const QString &path, const QString &key, const std::function<qint64()> &count, Epoch *epoch = nullptr);
    // The counts kept under `keys`, in order; those not kept yet are counted together
    // by `count` (given them, it returns their counts in their order), so that one
    // read of a table can serve several counts. Kept as `value` keeps them.
    QList<qint64> values(const QString &path, const QStringList &keys,
                         const std::function<QList<qint64>(const QStringList &)> &count, Epoch *epoch = nullptr);
    // The epoch of the file's counts now; 0 when the file cannot be watched.
    Epoch epoch(const QString &path);

private:
    struct File;
    // What is kept of the file, emptied when it changed since the last look; null
    // when the file cannot be watched. Called with the mutex held.
    File *current(const QString &path);
    File *watch(const QString &path, quint64 device, quint64 inode);

    std::mutex m_mutex;
    std::map<QString, std::unique_ptr<File>> m_files;
    Epoch m_epochs = 0; // every fresh start of a file's counts takes the next
};
