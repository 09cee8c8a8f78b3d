/*
 * Runs one SQL statement or one command on a connection through the host-access runners, and
 * reduces the outcome to a bool.
 */
#include "indextools/advisor/AdvisorHost.h"

#include "hostaccess/TRunCmd.h"
#include "hostaccess/TRunSql.h"

bool AdvisorHost::dropIndex(TBsComm *connection, const QString &statement)
{
    TRunSql queue(connection);
    queue.NoCommit = true;
    queue.AddSql(statement);
    queue.Execute();
    // SQL0204, the host's not-found message, counts as success, because the index is already gone.
    return !queue.ErrorOccurred() || queue.msg().startsWith(QLatin1String("SQL0204"));
}

bool AdvisorHost::command(TBsComm *connection, const QString &text, QString *message)
{
    TRunCmd queue(connection);
    queue.AddCmd(text);
    queue.Execute();
    // message is filled even when the command succeeds.
    if (message)
        *message = queue.msg();
    return !queue.ErrorOccurred();
}
