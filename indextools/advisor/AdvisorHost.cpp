#include "indextools/advisor/AdvisorHost.h"

#include "hostaccess/TRunCmd.h"
#include "hostaccess/TRunSql.h"
#include "platform/Application.h"

namespace {

bool runQueue(const QStringList &statements, bool autoCommit)
{
    TRunSql queue;
    queue.AutoCommit = autoCommit;
    queue.AddSqlList(statements);
    queue.Execute();
    return !queue.ErrorOccurred();
}

} // namespace

bool AdvisorHost::execute(const QStringList &statements)
{
    return runQueue(statements, true);
}

bool AdvisorHost::executeAtomically(const QStringList &statements)
{
    if (runQueue(statements, false))
        return runQueue({QStringLiteral("COMMIT")}, false);
    runQueue({QStringLiteral("ROLLBACK")}, false);
    return false;
}

bool AdvisorHost::dropIndex(const QString &statement)
{
    TRunSql queue;
    queue.NoCommit = true;
    queue.AddSql(statement);
    queue.Execute();
    return !queue.ErrorOccurred() || queue.msg().startsWith(QLatin1String("SQL0204"));
}

bool AdvisorHost::command(const QString &text, QString *message)
{
    TRunCmd queue;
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
