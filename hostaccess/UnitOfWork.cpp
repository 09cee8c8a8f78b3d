#include "hostaccess/UnitOfWork.h"

#include "hostaccess/TRunSql.h"

namespace {

void runQuietly(TRunSql &queue)
{
    queue.AutoCommit = false;
    queue.ShowErrorMsg = false;
    queue.Execute();
}

} // namespace

UnitOfWork::Outcome UnitOfWork::run(const QStringList &statements)
{
    TRunSql work;
    work.StopOnError = true;
    work.AddSqlList(statements);
    runQuietly(work);
    TRunSql end;
    end.AddSql(work.ErrorOccurred() ? QStringLiteral("ROLLBACK") : QStringLiteral("COMMIT"));
    runQuietly(end);
    if (work.ErrorOccurred()) {
        const int failed = work.failedAt();
        return {false, failed < 0 ? QString() : statements.at(failed), work.msg()};
    }
    if (end.ErrorOccurred())
        return {false, QStringLiteral("COMMIT"), end.msg()};
    return {true, QString(), QString()};
}

QString UnitOfWork::failureText(const Outcome &outcome, const QString &head)
{
    if (outcome.failedStatement.isEmpty())
        return head + QStringLiteral("\n\n") + outcome.message;
    return head + QStringLiteral("\n\nThe statement that failed:\n") + outcome.failedStatement
           + QStringLiteral("\n\n") + outcome.message;
}
