/*
 * Collects statements and runs them through a TExecSql worker, with the commit, error-box and stop
 * settings taken at the time Execute is called.
 */
#include "hostaccess/TRunSql.h"

#include "hostaccess/TExecSql.h"

void TRunSql::AddSql(const QString &statement)
{
    m_queue.append(statement);
}

void TRunSql::AddSqlList(const QStringList &statements)
{
    // This replaces the queue rather than appending to it.
    m_queue = statements;
}

void TRunSql::Execute()
{
    if (ThreadActive())
        return;
    TExecSql worker(connection(), m_queue, NoCommit, !AutoCommit, ShowErrorMsg);
    worker.setStopAtFailure(StopOnError);
    run(worker);
}
