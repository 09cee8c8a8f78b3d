/*
 * Runs the editor's saves and the list's deletes through PolicyCommit with the monitor operation.
 */
#include "monitor/policies/AuditSaver.h"

#include "clientshell/policies/PolicyCommit.h"
#include "clientshell/policies/TAuditOperation.h"
#include "platform/Dialogs.h"

#include <set>

bool AuditSaver::SaveSettings(TBsComm *connection, const AuditDraft &draft)
{
    QString error;
    // A validation failure is shown and stops the save before anything reaches the connection.
    const std::optional<AuditSave> save = AuditStatements::save(draft, &error);
    if (!save) {
        Dialogs::showMessage(error);
        return false;
    }
    if (!PolicyCommit::run(connection, save->statements, save->profiles, TAuditOperation::monitor(),
                           PolicyCommit::notSaved()))
        return false;
    // The notice is shown only after a successful commit.
    if (save->telnetNotice)
        Dialogs::showMessage(PolicySql::telnetNotice());
    return true;
}

bool AuditSaver::DeleteRows(TBsComm *connection, const QList<AuditRow> &rows)
{
    QStringList statements;
    // A set, so a profile with several deleted rows is passed once, in sorted order.
    std::set<QString> profiles;
    for (const AuditRow &row : rows) {
        statements << AuditStatements::deleteRow(row);
        profiles.insert(row.profile);
    }
    // An empty selection commits nothing and reports false.
    if (statements.isEmpty())
        return false;
    return PolicyCommit::run(connection, statements, QStringList(profiles.begin(), profiles.end()),
                             TAuditOperation::monitor(),
                             QStringLiteral("The policies were not deleted; the host's policy rows are as they were."));
}
