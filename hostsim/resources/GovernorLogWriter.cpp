/*
 * Queues INSERT rows from any thread and writes them on one thread of its own, which the first
 * add() starts. That thread keeps its own connection per library. serve() takes a run of rows of
 * one library and writes it in one transaction; on success the rows are settled, and if the
 * library is held the run goes back to the front for another try. The counters under m_mutex let
 * waitUntilWritten() tell when the rows it waits for are settled, or when a later attempt has
 * failed.
 */
#include "hostsim/resources/GovernorLogWriter.h"

#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostStorage.h"

#include <sqlite3.h>

#include <chrono>

namespace {

// How long the writer waits for a held library in one attempt, and how long it then
// leaves it alone before it tries again.
constexpr std::chrono::milliseconds HeldLibraryWait{1000};
constexpr std::chrono::milliseconds RetryAfter{100};

// Another writer held the library: the rows wait and go later.
bool isHeld(const SqlError &failure)
{
    // SQLite's extended result codes keep the primary code in the low byte, so the extended busy
    // and locked codes also count as held.
    const int primary = failure.code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

} // namespace

GovernorLogWriter::GovernorLogWriter(const HostStorage &storage)
    : m_storage(storage)
{
}

GovernorLogWriter::~GovernorLogWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        // After this flag is set, serve() still writes what is queued, so join waits until the
        // queue is drained or a held library makes the writer give up.
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void GovernorLogWriter::add(Row row)
{
    {
        const std::lock_guard lock(m_mutex);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { serve(); });
        // A full queue drops its oldest row and settles it, so no waiter keeps counting on it.
        if (m_queue.size() >= size_t(MaxPending)) {
            settle(1, m_queue.front().library);
            m_queue.pop_front();
            ++m_dropped;
        }
        ++m_queuedLibraries[row.library];
        m_queue.push_back(std::move(row));
        ++m_added;
        m_pending = true;
    }
    m_wake.notify_one();
}

void GovernorLogWriter::waitUntilWritten(const SqliteConnection *job)
{
    // The atomic read spares the lock when nothing is queued.
    if (!m_pending)
        return;
    std::unique_lock lock(m_mutex);
    if (m_stopping)
        return;
    // If the job itself holds a write transaction on a library with queued rows, the writer's
    // batch would stay busy until that job ends, so the call returns instead of waiting on itself.
    if (job && job->handle()) {
        for (auto queued = m_queuedLibraries.cbegin(); queued != m_queuedLibraries.cend(); ++queued) {
            if (queued.value() > 0
                && sqlite3_txn_state(job->handle(), queued.key().toLatin1().constData()) == SQLITE_TXN_WRITE)
                return;
        }
    }
    const quint64 target = m_added;
    const quint64 started = m_started;
    // Example: with m_added at 7 and m_started at 3, the wait ends when seven rows are settled, or
    // when attempt 4 or a later one finds its library held.
    m_done.wait(lock, [&] { return m_settled >= target || m_lastFailure > started || m_stopping; });
}

void GovernorLogWriter::serve()
{
    for (;;) {
        std::deque<Row> batch;
        quint64 attempt = 0;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            // One library's rows, in the order they came.
            const QString library = m_queue.front().library;
            // A batch stops at MaxBatch rows or at the first row of another library, so each
            // library's rows keep their order.
            while (!m_queue.empty() && batch.size() < size_t(MaxBatch) && m_queue.front().library == library) {
                batch.push_back(std::move(m_queue.front()));
                m_queue.pop_front();
            }
            attempt = ++m_started;
        }
        const bool written = write(batch);
        bool retry = false;
        {
            const std::lock_guard lock(m_mutex);
            if (written) {
                settle(batch.size(), batch.front().library);
            } else if (m_stopping) {
                // A library still held at the end: what waits for it is not written.
                m_dropped += batch.size() + m_queue.size();
                settle(batch.size(), batch.front().library);
                for (const Row &row : m_queue)
                    settle(1, row.library);
                m_queue.clear();
            } else {
                // Put back in front, the batch is retried before any later row.
                m_queue.insert(m_queue.begin(), std::make_move_iterator(batch.begin()),
                               std::make_move_iterator(batch.end()));
                m_lastFailure = attempt;
                retry = true;
            }
        }
        m_done.notify_all();
        if (retry) {
            std::unique_lock lock(m_mutex);
            m_wake.wait_for(lock, RetryAfter, [this] { return m_stopping; });
        }
    }
}

void GovernorLogWriter::settle(size_t rows, const QString &library)
{
    m_queuedLibraries[library] -= int(rows);
    m_settled += rows;
    m_pending = m_settled != m_added;
}

// The batch (of one library) is one unit of work; a library that is held keeps all of
// it for the next attempt, so that no row is written twice.
bool GovernorLogWriter::write(const std::deque<Row> &batch)
{
    // A library that cannot be opened is treated like a held one: its rows wait and are tried
    // again.
    SqliteConnection *connection = connectionTo(batch.front().library);
    if (!connection)
        return false;
    SqlError failure;
    if (!connection->execute(QStringLiteral("BEGIN"), &failure))
        return false;
    for (const Row &row : batch) {
        ResultTable ignored;
        // A refused row counts as dropped, and the rest of the batch still commits.
        if (connection->run(row.sql, row.values, &ignored, &failure))
            continue;
        if (isHeld(failure)) {
            connection->execute(QStringLiteral("ROLLBACK"), nullptr);
            return false;
        }
        // A row the table refuses is not tried again.
        ++m_dropped;
    }
    if (connection->execute(QStringLiteral("COMMIT"), &failure))
        return true;
    // A failed COMMIT also rolls back, so the next attempt starts with no open transaction.
    connection->execute(QStringLiteral("ROLLBACK"), nullptr);
    return false;
}

SqliteConnection *GovernorLogWriter::connectionTo(const QString &library)
{
    auto found = m_connections.find(library);
    if (found == m_connections.end()) {
        auto connection = std::make_shared<SqliteConnection>();
        // The wait passed to open is HeldLibraryWait. A failed open is not kept in m_connections,
        // so the next batch tries to open the library again.
        if (!connection->open(m_storage.libraryPath(library), nullptr, int(HeldLibraryWait.count()))
            || !connection->execute(HostStorage::writingPragmas(QStringLiteral("main")), nullptr))
            return nullptr;
        found = m_connections.insert(library, connection);
    }
    return found.value().get();
}
