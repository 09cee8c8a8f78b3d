/*
 * Runs a list of SQL statements as one unit: the statements run with the commit held, then a
 * second queue commits them, or rolls them back when one failed. The Outcome names the failed
 * statement, its index and the host message. When the statements ran but the commit failed, it
 * names COMMIT.
 */
#include "hostaccess/UnitOfWork.h"

#include "hostaccess/TRunSql.h"

namespace {

// Runs the statements with the commit held: nothing after the queue commits it.
void runHeld(TRunSql &queue, const QStringList &statements, UnitOfWork::Options options)
{
    queue.AutoCommit = false;
    queue.ShowErrorMsg = options.showErrors;
    queue.StopOnError = options.stopAtFailure;
    queue.AddSqlList(statements);
    queue.Execute();
}

} // namespace

UnitOfWork::Outcome UnitOfWork::run(TBsComm *connection, const QStringList &statements)
{
    return run(connection, statements, Options());
}

UnitOfWork::Outcome UnitOfWork::run(TBsComm *connection, const QStringList &statements, Options options)
{
    TRunSql work(connection);
    runHeld(work, statements, options);
    TRunSql end(connection);
    // The closing queue runs even after a failure, so the partial work is rolled back instead of
    // left pending.
    runHeld(end, {work.ErrorOccurred() ? QStringLiteral("ROLLBACK") : QStringLiteral("COMMIT")}, options);
    if (work.ErrorOccurred()) {
        const int failedAt = work.failedAt();
        // A failure with no known index gives an empty statement, and failureText then leaves out
        // the statement part.
        return {false, failedAt < 0 ? QString() : statements.at(failedAt), failedAt, work.msg()};
    }
    if (end.ErrorOccurred())
        return {false, QStringLiteral("COMMIT"), -1, end.msg()};
    return {true, QString(), -1, QString()};
}

QString UnitOfWork::failureText(const Outcome &outcome, const QString &head)
{
    if (outcome.failedStatement.isEmpty())
        return head + QStringLiteral("\n\n") + outcome.message;
    return head + QStringLiteral("\n\nThe statement that failed:\n") + outcome.failedStatement
           + QStringLiteral("\n\n") + outcome.message;
}
