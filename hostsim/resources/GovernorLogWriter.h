#pragma once

#include "hostsim/server/BackgroundWriter.h"

#include <QHash>
#include <QString>
#include <QVariantList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class HostStorage;
class SqliteConnection;

// Writes what the resource governor logs (its tracking rows, its message-queue
// messages) on a thread and connections of its own, each batch in a unit of work of
// its own. So a row never joins a session's transaction (a ROLLBACK keeps it), and no
// session ever waits for a library's write turn to log: while another writer holds
// the library, the rows wait here and go once it is free.
//
// Whoever may read the rows calls waitUntilWritten() first: it returns once every row
// handed over before the call is written, or once an attempt to write them has given
// up (the library stayed held; they are tried again later).
class GovernorLogWriter : public BackgroundWriter
{
public:
    // One INSERT into a table of the library, with its values.
    struct Row
    {
        QString library;
        QString sql;
        QVariantList values;
    };
    // Rows held while a library stays held; beyond them the oldest are dropped.
    static constexpr int MaxPending = 100000;
    static constexpr int MaxBatch = 512;

    explicit GovernorLogWriter(const HostStorage &storage);
    // Writes what it can of what is queued, then stops.
    ~GovernorLogWriter() override;
    GovernorLogWriter(const GovernorLogWriter &) = delete;
    GovernorLogWriter &operator=(const GovernorLogWriter &) = delete;

    void add(Row row);
    // Returns at once too when `job` holds a write transaction on a library the rows
    // go to: the writer could not go on before that job ends it.
    void waitUntilWritten(const SqliteConnection *job = nullptr) override;
    void noteChange() override {}
    // The log keeps no state of its own: rows queued at a kill are simply not there.
    void recordLostWork(QStringList *) override {}
    // Rows not written: dropped from a full queue, refused by their table, or still
    // waiting for a held library when the writer stopped.
    quint64 dropped() const { return m_dropped.load(); }

private:
    void serve();
    // False when the batch could not be written (its library stayed held).
    bool write(const std::deque<Row> &batch);
    // Rows of the library no longer waiting; called with the mutex held.
    void settle(size_t rows, const QString &library);
    SqliteConnection *connectionTo(const QString &library);

    const HostStorage &m_storage;
    QHash<QString, std::shared_ptr<SqliteConnection>> m_connections; // by library, the writer's thread only

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Row> m_queue;
    QHash<QString, int> m_queuedLibraries; // rows queued or being written, by library
    quint64 m_added = 0;
    quint64 m_settled = 0;     // rows written or dropped
    quint64 m_started = 0;     // attempts to write a batch, numbered from 1
    quint64 m_lastFailure = 0; // the last attempt that found its library held
    bool m_stopping = false;
    std::atomic<bool> m_pending{false};
    std::atomic<quint64> m_dropped{0};
    std::thread m_thread;
};
