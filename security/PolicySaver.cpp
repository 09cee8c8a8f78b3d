/*
 * Saves the policy editor's draft. PolicyStatements::save gives the policy statements, and
 * PolicyOptions adds the clean-up options when a clean-up is given. PolicyCommit::run then writes
 * everything as one unit and refreshes security for the saved profiles. The Telnet notice appears
 * only after the commit succeeds.
 */
#include "security/PolicySaver.h"

#include "clientshell/policies/PolicyCommit.h"
#include "clientshell/policies/PolicyOptions.h"
#include "clientshell/policies/TAuditOperation.h"
#include "platform/Dialogs.h"

bool PolicySaver::SaveSettings(TBsComm *connection, const PolicyDraft &draft, const std::optional<Cleanup> &cleanup)
{
    QString error;
    const std::optional<PolicySave> save = PolicyStatements::save(draft, &error);
    QStringList statements = save ? save->statements : QStringList();
    if (save && cleanup) {
        const QStringList options =
            PolicyOptions::storeStatements(cleanup->days, cleanup->hours, cleanup->resetMinutes, &error);
        // Empty options mean the clean-up was refused; clearing the list then refuses the whole
        // save.
        statements = options.isEmpty() ? QStringList() : statements + options;
    }
    // Both failures end here, with `error` set by the step that failed. Past this point save
    // always has a value.
    if (statements.isEmpty()) {
        Dialogs::showMessage(error);
        return false;
    }
    if (!PolicyCommit::run(connection, statements, save->profiles, TAuditOperation::security(),
                           PolicyCommit::notSaved()))
        return false;
    if (save->telnetNotice)
        Dialogs::showMessage(PolicyStatements::telnetNotice());
    return true;
}
