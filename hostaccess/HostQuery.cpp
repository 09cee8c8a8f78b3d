#include "hostaccess/HostQuery.h"

#include "hostaccess/ActiveSystem.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/TRunCmd.h"
#include "hostaccess/TRunSql.h"

std::unique_ptr<TBsResults> HostQuery::select(const QString &sql)
{
    auto results = std::make_unique<TBsResults>();
    results->BsComm = ActiveSystem::connection();
    results->SqlStmt = sql;
    results->SqlPath = true;
    results->Refresh();
    return results;
}

bool HostQuery::execute(const QStringList &statements, bool noCommit)
{
    TRunSql queue;
    queue.NoCommit = noCommit;
    queue.AddSqlList(statements);
    queue.Execute();
    return !queue.ErrorOccurred();
}

bool HostQuery::command(const QStringList &commands)
{
    TRunCmd queue;
    for (const QString &command : commands)
        queue.AddCmd(command);
    queue.Execute();
    return !queue.ErrorOccurred();
}
