/*
 * Runs a queue of SQL statements through YKSQLEXEC, or YKSQLEXEC0 when noCommit is set, and
 * afterwards commits unless NoCommit or AutoCommitOff is set.
 */
#include "hostaccess/TExecSql.h"

#include "hostaccess/ServerErrorBox.h"

TExecSql::TExecSql(TBsComm *system, const QStringList &statements, bool noCommit,
                   bool autoCommitOff, bool showErrorMsg)
    : QueueWorker(system, statements,
                  noCommit ? QStringLiteral("YKSQLEXEC0") : QStringLiteral("YKSQLEXEC"),
                  QStringLiteral("SQLLEN"), QStringLiteral("SQL")),
      NoCommit(noCommit), AutoCommitOff(autoCommitOff), ShowErrorMsg(showErrorMsg)
{
}

bool TExecSql::showsBox() const
{
    // A box is shown only while errors are wanted and Details has not been chosen.
    return ShowErrorMsg && !detailsChosen();
}

void TExecSql::afterQueue()
{
    if (NoCommit || AutoCommitOff)
        return;
    // A failed COMMIT gets its own box whatever ShowErrorMsg says.
    if (!runText(QStringLiteral("COMMIT"))) {
        ServerErrorBox::showMessage(QStringLiteral("Error during autocommit processing."));
    }
}
