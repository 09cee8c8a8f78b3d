#pragma once

#include "hostsim/server/BackgroundWriter.h"
#include "hostsim/sql/LibraryWriteQueue.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

// The one skeleton of the host's background writers: what sessions hand over is
// written on a thread of the writer's own (started at the first item), a batch at a
// time in the order handed, so that no session waits for the writing.
//
// One bounding rule: at most MaxPending items wait. Items handed over beyond it are
// refused, all of them (add() is false), and whoever handed them says what becomes of
// them; what the writer took it never drops while it runs. A batch it could not write
// (its library unwritable for now: a full disk, a damaged file) stays first and is
// tried again RetryAfter later.
//
// The writer waits for a library's write turn for as long as another job holds it.
// Whoever may read what it writes calls waitUntilWritten() first: it returns once every
// item handed over before the call is written, and at once while the writer waits in
// line behind another job's open transaction or after one of its attempts failed, so
// that no one waits through the writer for another job's transaction. A turn held for
// one statement, or by another background writer, ends by itself: that it waits for.
//
// A writer derives from it, writes a batch in write(), makes its connections wait for
// their turns with waitForTurns(), and calls stop() first in its destructor, while what
// write() uses still stands.
template <typename Item>
class QueuedWriter : public BackgroundWriter
{
public:
    static constexpr size_t MaxPending = 100000;
    static constexpr std::chrono::milliseconds RetryAfter{1000};

    struct Options
    {
        size_t maxBatch = 256;
        // After the first item of a batch the writer gathers more for this long, unless
        // someone waits for it or the batch is full.
        std::chrono::milliseconds gatherTime{0};
        // The writer's thread gives way to the sessions' (its work can wait a little: a
        // session woken on the processor it runs on then gets it at once).
        bool yieldToSessions = false;
    };

    explicit QueuedWriter(Options options)
        : m_options(options)
    {
    }
    ~QueuedWriter() override { stop(); }
    QueuedWriter(const QueuedWriter &) = delete;
    QueuedWriter &operator=(const QueuedWriter &) = delete;

    // Hands `items` over, all or none: false when more than MaxPending would wait, or
    // once the writer stops.
    bool add(std::vector<Item> items)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping || m_queue.size() + items.size() > MaxPending)
                return false;
            if (!m_thread.joinable())
                m_thread = std::thread([this] { serve(); });
            const bool wasEmpty = m_queue.empty();
            std::move(items.begin(), items.end(), std::back_inserter(m_queue));
            m_added += items.size();
            // Woken for the first item of a batch, and early for a full one.
            if (!wasEmpty && m_queue.size() < m_options.maxBatch)
                return true;
        }
        m_wake.notify_one();
        return true;
    }
    bool add(Item item)
    {
        std::vector<Item> items;
        items.push_back(std::move(item));
        return add(std::move(items));
    }
    // Whether `count` more items would be taken now.
    bool hasRoomFor(size_t count) const
    {
        const std::lock_guard lock(m_mutex);
        return m_queue.size() + count <= MaxPending;
    }
    bool hasPending() const { return m_settled.load() != m_added.load(); }

    // Returns at once too when `job`, the connection of the job asking, holds the data
    // library's write lock in its open transaction: the writer could not go on.
    void waitUntilWritten(const SqliteConnection *job = nullptr) override
    {
        if (!hasPending()
            || (job && job->handle()
                && sqlite3_txn_state(job->handle(), HostNames::dataLibrary.toLatin1().constData()) == SQLITE_TXN_WRITE))
            return;
        std::unique_lock lock(m_mutex);
        const quint64 target = m_added;
        const quint64 failures = m_failures;
        ++m_waiting;
        m_wake.notify_one();
        // Looked at again now and then as well: the holder of the turn the writer waits
        // for may leave its transaction open after its statement without telling anyone.
        while (!(m_settled >= target || m_failures != failures || m_stopping
                 || (m_turnWaiter && LibraryWriteQueue::waitsForATransaction(m_turnWaiter))))
            m_done.wait_for(lock, TurnLookInterval);
        --m_waiting;
    }

protected:
    // Writes `batch`, the oldest items waiting, in the order handed; false when it could
    // not be written now: it is tried again later.
    virtual bool write(std::deque<Item> &batch) = 0;
    // Whether `next` may be written in one batch with `first` (any may, unless told).
    virtual bool belongsWith(const Item &, const Item &) const { return true; }

    // `connection`, the writer's, from now on waits for a library's write turn until it
    // has it or the writer stops, shown to those waiting for the writer meanwhile, and
    // keeps it for a batch.
    void waitForTurns(SqliteConnection *connection)
    {
        connection->setTurnWait(
            [this, connection](std::unique_lock<std::mutex> &lock, std::condition_variable &changed,
                               const std::function<bool()> &ready) {
                showWaitForTurn(lock, connection);
                while (!ready() && !m_stopping)
                    changed.wait_for(lock, TurnLookInterval);
                showWaitForTurn(lock, nullptr);
                return ready();
            },
            LibraryWriteQueue::Holder::Batch);
    }

    // Writes what it can of what waits, then ends the thread. What could not be
    // written then is left unwritten.
    void stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_done.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void serve()
    {
        if (m_options.yieldToSessions)
            ::setpriority(PRIO_PROCESS, id_t(::gettid()), WriterNiceness);
        for (;;) {
            std::deque<Item> batch = takeBatch();
            if (batch.empty())
                return;
            const bool written = write(batch);
            settle(batch, written);
            m_done.notify_all();
            if (!written) {
                std::unique_lock lock(m_mutex);
                m_wake.wait_for(lock, RetryAfter, [this] { return bool(m_stopping); });
            }
        }
    }

    // The next batch; empty once the writer stops with nothing left.
    std::deque<Item> takeBatch()
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_options.gatherTime.count() > 0)
            m_wake.wait_for(lock, m_options.gatherTime, [this] {
                return m_stopping || m_waiting > 0 || m_queue.size() >= m_options.maxBatch;
            });
        std::deque<Item> batch;
        while (!m_queue.empty() && batch.size() < m_options.maxBatch
               && (batch.empty() || belongsWith(batch.front(), m_queue.front()))) {
            batch.push_back(std::move(m_queue.front()));
            m_queue.pop_front();
        }
        return batch;
    }

    // A batch not written goes back first, unless the writer stops: then it and what
    // waits behind it stay unwritten.
    void settle(std::deque<Item> &batch, bool written)
    {
        const std::lock_guard lock(m_mutex);
        if (written) {
            m_settled += batch.size();
            return;
        }
        ++m_failures;
        if (m_stopping) {
            m_settled += batch.size() + m_queue.size();
            m_queue.clear();
            return;
        }
        m_queue.insert(m_queue.begin(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
    }

    // Called with `queueLock`, the write turns' own, held: let go of while the writer's
    // mutex is taken, so that the two are never taken the other way round.
    void showWaitForTurn(std::unique_lock<std::mutex> &queueLock, const SqliteConnection *connection)
    {
        queueLock.unlock();
        {
            const std::lock_guard lock(m_mutex);
            m_turnWaiter = connection;
        }
        m_done.notify_all();
        queueLock.lock();
    }

    static constexpr int WriterNiceness = 5;
    static constexpr std::chrono::milliseconds TurnLookInterval{50};

    const Options m_options;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Item> m_queue;
    std::atomic<quint64> m_added{0};
    std::atomic<quint64> m_settled{0}; // written, or left unwritten at the stop
    quint64 m_failures = 0;            // attempts that failed
    int m_waiting = 0;                 // threads in waitUntilWritten()
    const SqliteConnection *m_turnWaiter = nullptr; // the connection waiting for a write turn
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};
