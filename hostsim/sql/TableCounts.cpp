/*
 * Keeps table counts for each database file behind one mutex, keyed by path. values() finds kept
 * counts under the lock, counts the missing ones with the lock released, then keeps them only if
 * the file's epoch has not moved. current() checks that what is kept still holds: it stats the
 * file, compares device and inode, and reads the watcher's data version, clearing the counts and
 * taking a new epoch on any change.
 */
#include "hostsim/sql/TableCounts.h"

#include "hostsim/sql/DataVersionWatch.h"

#include <QFile>

#include <sys/stat.h>

struct TableCounts::File
{
    DataVersionWatch watcher; // looked at for every kept count asked
    quint64 device = 0;
    quint64 inode = 0;
    qint64 version = -1;
    Epoch epoch = 0;
    QHash<QString, qint64> counts;
};

TableCounts::TableCounts() = default;

TableCounts::~TableCounts() = default;

qint64 TableCounts::value(const QString &path, const QString &key, const std::function<qint64()> &count,
                          Epoch *epoch)
{
    // A single count goes through values() as a one-key list, so it is kept and given an epoch the
    // same way.
    return values(path, {key}, [&](const QStringList &) { return QList<qint64>{count()}; }, epoch).constFirst();
}

QList<qint64> TableCounts::values(const QString &path, const QStringList &keys,
                                  const std::function<QList<qint64>(const QStringList &)> &count, Epoch *epoch)
{
    QList<qint64> found(keys.size(), -1); // -1: not kept
    QStringList missing;
    Epoch started = 0;
    {
        const std::lock_guard lock(m_mutex);
        const File *file = current(path);
        if (!file) {
            if (epoch)
                *epoch = 0;
            // When the file cannot be watched every key is counted, nothing is kept, and the epoch
            // is 0.
            return count(keys);
        }
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const auto kept = file->counts.constFind(keys.at(i));
            if (kept != file->counts.constEnd())
                found[i] = *kept;
            else
                missing << keys.at(i);
        }
        started = file->epoch;
        if (missing.isEmpty()) {
            if (epoch)
                *epoch = started;
            return found;
        }
    }
    // Counted with the lock released, so other threads can use the keeper meanwhile; the file is
    // looked up again afterwards because it may have changed.
    const QList<qint64> counted = count(missing);
    const std::lock_guard lock(m_mutex);
    File *file = current(path);
    // Epochs come from one rising counter, so an unchanged epoch means no commit or replacement in
    // between: if started was 5 and a commit moved the file to 7, nothing is kept and the epoch
    // returned is 0.
    const bool sameData = file && file->epoch == started;
    bool allKept = sameData;
    qsizetype next = 0;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (found.at(i) >= 0)
            continue;
        // Missing keys were collected in order, so the next counted value belongs to key i; a
        // short list reads as -1, which is not kept.
        const qint64 value = counted.value(next++, -1);
        found[i] = value;
        if (sameData && value >= 0)
            file->counts.insert(keys.at(i), value);
        else
            allKept = false;
    }
    if (epoch)
        *epoch = allKept ? started : 0;
    return found;
}

TableCounts::Epoch TableCounts::epoch(const QString &path)
{
    const std::lock_guard lock(m_mutex);
    const File *file = current(path);
    return file ? file->epoch : 0;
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
    // Another device or inode means the file at this path was replaced, so its entry is started
    // afresh.
    if (found == m_files.end() || found->second->device != quint64(info.st_dev) || found->second->inode != quint64(info.st_ino))
        return watch(path, info.st_dev, info.st_ino);
    File *file = found->second.get();
    const qint64 now = file->watcher.version();
    if (now < 0) {
        m_files.erase(found);
        return nullptr;
    }
    if (now != file->version) {
        file->counts.clear();
        file->version = now;
        file->epoch = ++m_epochs;
    }
    return file;
}

TableCounts::File *TableCounts::watch(const QString &path, quint64 device, quint64 inode)
{
    // The old entry goes first, so a watch that fails leaves nothing kept for the path.
    m_files.erase(path);
    auto file = std::make_unique<File>();
    file->device = device;
    file->inode = inode;
    // A writer holding the file is not waited for: the count is then made, not kept.
    if (!file->watcher.open(path))
        return nullptr;
    file->version = file->watcher.version();
    if (file->version < 0)
        return nullptr;
    file->epoch = ++m_epochs;
    return m_files.emplace(path, std::move(file)).first->second.get();
}
