#include "security/PolicySaver.h"

#include "clientshell/policies/PolicyOptions.h"
#include "clientshell/policies/TAuditOperation.h"
#include "hostaccess/ActiveSystem.h"
#include "hostaccess/UnitOfWork.h"
#include "platform/Dialogs.h"

bool PolicySaver::SaveSettings(const PolicyDraft &draft, const std::optional<Cleanup> &cleanup)
{
    QString error;
    const std::optional<PolicySave> save = PolicyStatements::save(draft, &error);
    QStringList statements = save ? save->statements : QStringList();
    if (save && cleanup) {
        const QStringList options =
            PolicyOptions::storeStatements(cleanup->days, cleanup->hours, cleanup->resetMinutes, &error);
        statements = options.isEmpty() ? QStringList() : statements + options;
    }
    if (statements.isEmpty()) {
        Dialogs::showMessage(error);
        return false;
    }
    const UnitOfWork::Outcome outcome = UnitOfWork::run(statements);
    if (!outcome.committed) {
        Dialogs::messageDlg(
            UnitOfWork::failureText(outcome, QStringLiteral(
                "The policies were not saved; the host's policy rows are as they were.")),
            Dialogs::Icon::Error, Dialogs::Ok);
        return false;
    }
    TAuditOperation refresh(ActiveSystem::connection());
    for (const QString &profile : save->profiles)
        refresh.UpdatePolicies(profile, TAuditOperation::security());
    if (save->telnetNotice)
        Dialogs::showMessage(PolicyStatements::telnetNotice());
    return true;
}
