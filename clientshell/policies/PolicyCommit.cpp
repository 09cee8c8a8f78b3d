#include "clientshell/policies/PolicyCommit.h"

#include "clientshell/policies/TAuditOperation.h"
#include "hostaccess/ActiveSystem.h"
#include "hostaccess/UnitOfWork.h"
#include "platform/Dialogs.h"

bool PolicyCommit::run(const QStringList &statements, const QStringList &profiles, const QString &program,
                       const QString &failureHead)
{
    const UnitOfWork::Outcome outcome = UnitOfWork::run(statements);
    if (!outcome.committed) {
        Dialogs::messageDlg(UnitOfWork::failureText(outcome, failureHead), Dialogs::Icon::Error, Dialogs::Ok);
        return false;
    }
    TAuditOperation refresh(ActiveSystem::connection());
    for (const QString &profile : profiles)
        refresh.UpdatePolicies(profile, program);
    return true;
}

QString PolicyCommit::notSaved()
{
    return QStringLiteral("The policies were not saved; the host's policy rows are as they were.");
}
