/*
 * Keeps row and distinct-key counts per database file, shared between threads and across
 * connections. `value` looks a key up under the mutex and runs `count` outside it, so a slow count
 * does not block other threads. Afterwards it stores the result only if the file's epoch has not
 * moved. `current` checks the file's device and inode and its data version on the watcher
 * connection. It clears the counts and takes a new epoch when the data changed, and `watch` starts
 * a fresh entry when the file was replaced.
 */
#include "hostsim/explain/TableCounts.h"

#include "hostsim/sql/SqliteConnection.h"

#include <QFile>

#include <sys/stat.h>

namespace {

qint64 dataVersion(SqliteConnection &connection)
{
    ResultTable result;
    // Any failure gives -1, which callers treat as a file that cannot be watched.
    if (!connection.run(QStringLiteral("PRAGMA data_version"), {}, &result, nullptr) || result.rows.isEmpty())
        return -1;
    return result.rows.first().value(0).toLongLong();
}

} // namespace

struct TableCounts::File
{
    SqliteConnection watcher;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 version = -1;
    quint64 epoch = 0;
    QHash<QString, qint64> counts;
};

TableCounts::TableCounts() = default;

TableCounts::~TableCounts() = default;

qint64 TableCounts::value(const QString &path, const QString &key, const std::function<qint64()> &count)
{
    quint64 epoch = 0;
    {
        const std::lock_guard lock(m_mutex);
        const File *file = current(path);
        // Without a watched file, nothing is kept and every call counts.
        if (!file)
            return count();
        const auto found = file->counts.constFind(key);
        if (found != file->counts.constEnd())
            return *found;
        epoch = file->epoch;
    }
    const qint64 counted = count();
    const std::lock_guard lock(m_mutex);
    File *file = current(path);
    // If another thread saw the file change while `count` ran, the epoch differs and the stale
    // result is returned but not stored.
    if (file && file->epoch == epoch && counted >= 0)
        file->counts.insert(key, counted);
    return counted;
}

// The file is looked at before the watcher opens it: a file replaced in between then
// differs from what was recorded at the next look, and is watched afresh.
TableCounts::File *TableCounts::current(const QString &path)
{
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0) {
        m_files.erase(path);
        return nullptr;
    }
    const auto found = m_files.find(path);
    if (found == m_files.end() || found->second->device != quint64(info.st_dev) || found->second->inode != quint64(info.st_ino))
        return watch(path, info.st_dev, info.st_ino);
    File *file = found->second.get();
    const qint64 now = dataVersion(file->watcher);
    if (now < 0) {
        m_files.erase(found);
        return nullptr;
    }
    // The data version moves when another connection commits to the file.
    if (now != file->version) {
        file->counts.clear();
        file->version = now;
        file->epoch = ++m_epochs;
    }
    return file;
}

TableCounts::File *TableCounts::watch(const QString &path, quint64 device, quint64 inode)
{
    // Erasing first means a failed watch leaves no stale entry behind.
    m_files.erase(path);
    auto file = std::make_unique<File>();
    file->device = device;
    file->inode = inode;
    // A writer holding the file is not waited for: the count is then made, not kept.
    if (!file->watcher.open(path, nullptr, 0))
        return nullptr;
    file->version = dataVersion(file->watcher);
    if (file->version < 0)
        return nullptr;
    // One counter serves all files, so an epoch value is never reused.
    file->epoch = ++m_epochs;
    return m_files.emplace(path, std::move(file)).first->second.get();
}
