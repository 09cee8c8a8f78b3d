#pragma once

#include "hostsim/server/HostRecord.h"
#include "hostsim/server/QueuedWriter.h"
#include "hostsim/sql/SqliteConnection.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

class HostStorage;

// A record kept in the record file under `id`, waiting to be moved into its library.
struct KeptRecord
{
    qint64 id = 0;
    HostRecord record;
};

// The host's records (the exit programs' connection and operation logs, the audit
// log, the governor's tracking log and messages): kept first in the record file, of
// their own (HostStorage::recordFilePath), which only this writer writes, then moved
// into the tables of their libraries, where they are read, on the writer's thread.
//
// keep() returns once the records are in the record file, so that a request is
// answered only after its records are kept: they survive a kill of the simulator, and
// no user's transaction holds them up, whatever it holds of their library. They are
// moved in the order kept, each batch (of one library) in one transaction, as soon as
// the library's write turn is free; what a server did not move before it stopped, the
// next start moves (resume()), each record exactly once.
//
// How a start knows what was moved: a batch's transaction also sets its library file's
// header word (PRAGMA user_version, which nothing else uses) to the tag of the batch's
// last record, and the record file lets go of the batch only after that commit. Tags
// repeat only after 2^31 - 1 records, far more than the file ever holds at once.
class RecordWriter : public QueuedWriter<KeptRecord>
{
public:
    explicit RecordWriter(const HostStorage &storage);
    // Moves what it can of what waits, then stops.
    ~RecordWriter() override;

    // Keeps `records`, all or none, before it returns; false with why when they could
    // not be kept (the record file cannot be written, or MaxPending records wait).
    bool keep(const QList<HostRecord> &records, QString *error);
    // What the record file holds from servers before is moved first; called before
    // the host serves. What cannot be read goes to `warnings`.
    void resume(QStringList *warnings);

    void noteChange() override {}
    // Nothing kept is lost at a kill: the next start moves it (resume).
    void recordLostWork(QStringList *) override {}

protected:
    bool write(std::deque<KeptRecord> &batch) override;
    bool belongsWith(const KeptRecord &first, const KeptRecord &next) const override;

private:
    // The record file, opened (made when missing) at its first use; with m_fileMutex held.
    bool openFile(SqlError *failure);
    // The records of the file that are not yet moved, in the order kept.
    bool unmoved(std::vector<KeptRecord> *records, SqlError *failure);
    // The record file lets go of the records up to `id`, all moved; letGo() with
    // m_fileMutex held.
    void forget(qint64 id);
    void letGo(qint64 id);
    SqliteConnection *connectionTo(const QString &library);

    const HostStorage &m_storage;
    std::mutex m_fileMutex; // the record file's connection, and the order records are handed on in
    SqliteConnection m_file;
    QHash<QString, std::shared_ptr<SqliteConnection>> m_libraries; // by library, the writer's thread only
};
