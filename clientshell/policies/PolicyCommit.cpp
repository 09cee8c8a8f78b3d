/*
 * Ends a policy save or delete in a single call. The statements run through UnitOfWork on one
 * connection; on failure a message is shown and false is returned. On success, a TAuditOperation
 * on that same connection asks the host to reload each listed profile's policies, in list order.
 */
#include "clientshell/policies/PolicyCommit.h"

#include "clientshell/policies/TAuditOperation.h"
#include "hostaccess/ActiveSystem.h"
#include "hostaccess/UnitOfWork.h"
#include "platform/Dialogs.h"

bool PolicyCommit::run(const QStringList &statements, const QList<Refresh> &refreshes, const QString &failureHead)
{
    // Uses the connection of ActiveSystem when the caller gives none.
    return run(ActiveSystem::connection(), statements, refreshes, failureHead);
}

bool PolicyCommit::run(TBsComm *connection, const QStringList &statements, const QList<Refresh> &refreshes,
                       const QString &failureHead)
{
    const UnitOfWork::Outcome outcome = UnitOfWork::run(connection, statements);
    if (!outcome.committed) {
        // The message combines failureHead with the failure text that UnitOfWork builds from the
        // outcome.
        Dialogs::messageDlg(UnitOfWork::failureText(outcome, failureHead), Dialogs::Icon::Error, Dialogs::Ok);
        return false;
    }
    // The reload runs only after a commit, so the host never reloads rows that were rolled back.
    TAuditOperation reload(connection);
    for (const Refresh &refresh : refreshes)
        reload.UpdatePolicies(refresh.first, refresh.second);
    return true;
}

bool PolicyCommit::run(const QStringList &statements, const QStringList &profiles, const QString &program,
                       const QString &failureHead)
{
    // Builds one refresh for each profile, all with the same program as the update type, and then
    // uses the active system's connection.
    QList<Refresh> refreshes;
    for (const QString &profile : profiles)
        refreshes.append({profile, program});
    return run(statements, refreshes, failureHead);
}

QString PolicyCommit::notSaved()
{
    return QStringLiteral("The policies were not saved; the host's policy rows are as they were.");
}
