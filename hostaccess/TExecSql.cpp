#include "hostaccess/TExecSql.h"

#include "hostaccess/ModalWait.h"
#include "platform/Dialogs.h"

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
    return ShowErrorMsg && !detailsChosen();
}

void TExecSql::afterQueue()
{
    if (NoCommit || AutoCommitOff)
        return;
    if (!runText(QStringLiteral("COMMIT"))) {
        ModalWait::onUiThread(
            [] { Dialogs::showMessage(QStringLiteral("Error during autocommit processing.")); });
    }
}
