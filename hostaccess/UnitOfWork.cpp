#include "hostaccess/UnitOfWork.h"

#include "hostaccess/HostQuery.h"

UnitOfWork::Outcome UnitOfWork::run(TBsComm *connection, const QStringList &statements)
{
    using HostQuery::Commit;
    const HostQuery::Outcome work = HostQuery::executeQuietly(connection, statements, Commit::Held);
    const HostQuery::Outcome end = HostQuery::executeQuietly(
        connection, {work.ok ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")}, Commit::Held);
    if (!work.ok)
        return {false, work.failedAt < 0 ? QString() : statements.at(work.failedAt), work.message};
    if (!end.ok)
        return {false, QStringLiteral("COMMIT"), end.message};
    return {true, QString(), QString()};
}

QString UnitOfWork::failureText(const Outcome &outcome, const QString &head)
{
    if (outcome.failedStatement.isEmpty())
        return head + QStringLiteral("\n\n") + outcome.message;
    return head + QStringLiteral("\n\nThe statement that failed:\n") + outcome.failedStatement
           + QStringLiteral("\n\n") + outcome.message;
}
