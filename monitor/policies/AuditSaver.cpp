#include "monitor/policies/AuditSaver.h"

#include "clientshell/policies/TAuditOperation.h"
#include "hostaccess/ActiveSystem.h"
#include "hostaccess/UnitOfWork.h"
#include "platform/Dialogs.h"

#include <set>

namespace {

void refresh(const QStringList &profiles)
{
    TAuditOperation operation(ActiveSystem::connection());
    for (const QString &profile : profiles)
        operation.UpdatePolicies(profile, TAuditOperation::monitor());
}

} // namespace

bool AuditSaver::SaveSettings(const AuditDraft &draft)
{
    QString error;
    const std::optional<AuditSave> save = AuditStatements::save(draft, &error);
    if (!save) {
        Dialogs::showMessage(error);
        return false;
    }
    const UnitOfWork::Outcome outcome = UnitOfWork::run(save->statements);
    if (!outcome.committed) {
        Dialogs::messageDlg(UnitOfWork::failureText(outcome, QStringLiteral("The policies were not saved; the host's policy rows are as they "
                                                   "were.")),
                            Dialogs::Icon::Error, Dialogs::Ok);
        return false;
    }
    refresh(save->profiles);
    if (save->telnetNotice)
        Dialogs::showMessage(AuditStatements::telnetNotice());
    return true;
}

bool AuditSaver::DeleteRows(const QList<AuditRow> &rows)
{
    QStringList statements;
    std::set<QString> profiles;
    for (const AuditRow &row : rows) {
        statements << AuditStatements::deleteRow(row);
        profiles.insert(row.profile);
    }
    if (statements.isEmpty())
        return false;
    const UnitOfWork::Outcome outcome = UnitOfWork::run(statements);
    if (!outcome.committed) {
        Dialogs::messageDlg(UnitOfWork::failureText(outcome, QStringLiteral("The policies were not deleted; the host's policy rows are as they "
                                                   "were.")),
                            Dialogs::Icon::Error, Dialogs::Ok);
        return false;
    }
    refresh(QStringList(profiles.begin(), profiles.end()));
    return true;
}
