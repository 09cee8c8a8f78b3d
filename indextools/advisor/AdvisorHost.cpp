#include "indextools/advisor/AdvisorHost.h"

#include "hostaccess/TRunCmd.h"
#include "hostaccess/TRunSql.h"
#include "platform/Application.h"

namespace {

// Each failure shows its box; nothing is committed.
bool runHeld(TBsComm *connection, const QStringList &statements)
{
    TRunSql queue(connection);
    queue.AutoCommit = false;
    queue.AddSqlList(statements);
    queue.Execute();
    return !queue.ErrorOccurred();
}

} // namespace

bool AdvisorHost::executeAtomically(TBsComm *connection, const QStringList &statements)
{
    if (runHeld(connection, statements))
        return runHeld(connection, {QStringLiteral("COMMIT")});
    runHeld(connection, {QStringLiteral("ROLLBACK")});
    return false;
}

bool AdvisorHost::dropIndex(TBsComm *connection, const QString &statement)
{
    TRunSql queue(connection);
    queue.NoCommit = true;
    queue.AddSql(statement);
    queue.Execute();
    return !queue.ErrorOccurred() || queue.msg().startsWith(QLatin1String("SQL0204"));
}

bool AdvisorHost::command(TBsComm *connection, const QString &text, QString *message)
{
    TRunCmd queue(connection);
    queue.AddCmd(text);
    queue.Execute();
    if (message)
        *message = queue.msg();
    return !queue.ErrorOccurred();
}

bool AdvisorHost::busy()
{
    return Application::inputFilter() != nullptr;
}
