#pragma once

#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>

// Writers of one library file take turns in the order they asked, one at a time,
// across every connection of the process: a writer waits its turn instead of
// racing the others for SQLite's write lock, which favours no one and so lets some
// lose however long they wait. A writer keeps its turn until its transaction ends;
// readers never queue. A writer that would wait, directly or through others, for a
// turn its own thread holds is told at once instead of waiting for nothing.
class LibraryWriteQueue
{
public:
    // How the asking thread waits: with `lock` held around each test of `ready`, until
    // ready() holds (true) or it gives up (false). Whoever makes `ready` true notifies
    // `changed`.
    using Wait = std::function<bool(std::unique_lock<std::mutex> &lock, std::condition_variable &changed,
                                    const std::function<bool()> &ready)>;

    enum class Turn { Taken, GaveUp, Deadlock };
    // Who keeps a turn: a job, for as long as its transaction stays open, or a
    // background writer, for one batch.
    enum class Holder { Job, Batch };

    // Waits for `writer`'s turn at `file`; `writer` must not hold it already.
    static Turn take(const void *writer, const QString &file, const Wait &wait);
    // Hands the turn to the writer that has waited longest.
    static void release(const void *writer, const QString &file);
    // `writer` keeps its turn at `file` past the statement that took it, in a
    // transaction left open: it may keep it for as long as its job likes.
    static void holdOpen(const void *writer, const QString &file);
    // Whether `writer` waits in line now for a turn that another keeps in an open
    // transaction; one taken for a statement, or for a background writer's batch,
    // ends by itself.
    static bool waitsForATransaction(const void *writer);
};
