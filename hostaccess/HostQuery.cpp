/*
 * Turns the tools' host calls into short sequences on result sets and queues. select and call fill
 * a fresh TBsResults and Refresh it, while execute and command load a TRunSql or TRunCmd queue and
 * run it once. The quiet forms switch off the queue's error box and copy its outcome instead.
 * onWorker hands any work to a thread that HostWait waits for.
 */
#include "hostaccess/HostQuery.h"

#include "hostaccess/HostWait.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/TRunCmd.h"
#include "hostaccess/TRunSql.h"

#include <QThread>

namespace HostQuery {

namespace {

void prepare(TRunSql &queue, const QStringList &statements, Commit commit)
{
    queue.NoCommit = commit == Commit::Each;
    queue.AddSqlList(statements);
}

Outcome outcomeOf(const QueueRunner &queue)
{
    // ok is the inverse of the queue's error flag; failedAt and message describe its last run.
    return {!queue.ErrorOccurred(), queue.failedAt(), queue.msg()};
}

} // namespace

std::unique_ptr<TBsResults> select(TBsComm *connection, const QString &sql, int rowLimit, const QString &layout)
{
    auto results = std::make_unique<TBsResults>();
    results->BsComm = connection;
    if (!layout.isEmpty())
        results->SetDlo(layout);
    results->SqlPath = true;
    results->SqlStmt = sql;
    results->RowLimit = rowLimit;
    // The rows are returned even when Refresh met an error, holding whatever arrived.
    results->Refresh();
    return results;
}

std::unique_ptr<TBsResults> call(TBsComm *connection, const QString &program, TBsDescriptor &parms,
                                 const QString &library)
{
    auto results = std::make_unique<TBsResults>();
    results->BsComm = connection;
    results->PgmName = program;
    results->LibName = library;
    results->Parms = &parms;
    results->Refresh();
    // Cleared so the returned rows keep no pointer to the caller's descriptor once it goes out of
    // scope.
    results->Parms = nullptr;
    return results;
}

bool execute(TBsComm *connection, const QStringList &statements, Commit commit)
{
    TRunSql queue(connection);
    prepare(queue, statements, commit);
    queue.Execute();
    return !queue.ErrorOccurred();
}

bool command(TBsComm *connection, const QStringList &commands)
{
    TRunCmd queue(connection);
    for (const QString &command : commands)
        queue.AddCmd(command);
    queue.Execute();
    return !queue.ErrorOccurred();
}

Outcome executeQuietly(TBsComm *connection, const QStringList &statements, Commit commit)
{
    TRunSql queue(connection);
    // Set before Execute, so a failure shows no box and only the Outcome reports it.
    queue.ShowErrorMsg = false;
    prepare(queue, statements, commit);
    queue.Execute();
    return outcomeOf(queue);
}

Outcome commandQuietly(TBsComm *connection, const QStringList &commands)
{
    TRunCmd queue(connection);
    queue.DisplayError = false;
    for (const QString &command : commands)
        queue.AddCmd(command);
    queue.Execute();
    return outcomeOf(queue);
}

void onWorker(TBsComm *connection, const std::function<void()> &work, TProgressForm *progress, QWidget *parent)
{
    // The thread is owned here; HostWait::run returns only once it has finished, so it is not
    // destroyed while running.
    const std::unique_ptr<QThread> worker(QThread::create(work));
    HostWait::run(*worker, connection, parent, progress);
}

} // namespace HostQuery
