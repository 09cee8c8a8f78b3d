/*
 * Writes, deletes and unassigns policy templates, each through one PolicyCommit::run call that
 * takes the statements, the refreshes to request and the message shown when the unit fails. Before
 * anything is sent, each method checks what it can locally or asks the user. write turns the
 * policy into inserts and, on create, asks the host whether the name is taken. deleteTemplate, and
 * an update that replaces templates of other commands, ask for confirmation. removeAssignment
 * requires the frame to be among the known ones.
 */
#include "resources/writer/PolicyWriter.h"

#include "clientshell/policies/TAuditOperation.h"
#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsResults.h"
#include "platform/Dialogs.h"
#include "resources/templates/CommandCode.h"
#include "resources/templates/PolicyTemplate.h"
#include "resources/writer/WriterStatements.h"

namespace {

bool confirmed(const QString &question)
{
    return Dialogs::messageDlg(question, Dialogs::Icon::Question, Dialogs::Yes | Dialogs::No) == Dialogs::Yes;
}

} // namespace

bool PolicyWriter::write(TBsComm *connection, const PolicyTemplate &policy, bool update,
                         const QStringList &existingCommands)
{
    QString error;
    // Built first, so a policy that cannot become statements stops before the host is asked
    // anything.
    const std::optional<QStringList> inserts = policy.toStatements(&error);
    if (!inserts) {
        Dialogs::showMessage(error);
        return false;
    }
    if (!update) {
        // Only on create; an update relies on the delete below to clear the old rows. With no
        // value the host check failed, and the write stops with no further message.
        const std::optional<bool> exists = existsOnHost(connection, policy.name);
        if (!exists)
            return false;
        if (*exists) {
            Dialogs::showMessage(QStringLiteral("A profile named ") + policy.name
                             + QStringLiteral(" already exits. Choose a different name and click Create."));
            return false;
        }
    }
    QStringList others;
    // The display names of the commands other than this policy's own. When the template is held
    // only for this command the list stays empty and no question is asked.
    for (const QString &command : existingCommands) {
        if (command != policy.exitType)
            others << CommandCode::displayName(command);
    }
    if (update && !others.isEmpty()
        && !confirmed(QStringLiteral("The policy %1 is a policy for %2. Replace it with this policy for %3?")
                          .arg(policy.name, others.join(QStringLiteral(" and ")),
                               CommandCode::displayName(policy.exitType))))
        return false;
    // On update, every row of the name in all four template tables is deleted before the inserts,
    // whatever its command; this is why the question above names the other commands.
    const QStringList statements = update ? WriterStatements::deleteTemplate(policy.name) + *inserts : *inserts;
    return PolicyCommit::run(
        connection, statements, writeRefreshes(),
        QStringLiteral("The policy %1 was not saved; the host's policies are as they were.").arg(policy.name));
}

bool PolicyWriter::deleteTemplate(TBsComm *connection, const QString &name, const QString &exitType)
{
    if (!confirmed(QStringLiteral("Delete the policy %1 and its assignments to profiles?").arg(name)))
        return false;
    // The template rows of that command and its assignments go in the same unit, with the template
    // deletes first.
    return PolicyCommit::run(connection,
                             WriterStatements::deleteTemplate(name, exitType)
                                 + WriterStatements::deleteAssignments(name, exitType),
                             {{TAuditOperation::all(), TAuditOperation::all()}},
                             QStringLiteral("The policy %1 was not deleted.").arg(name));
}

bool PolicyWriter::removeAssignment(TBsComm *connection, const QString &profile, const QString &templateName,
                                    const QString &exitType, int timeId, const QList<int> &frameIds)
{
    // A timeId missing from the caller's known frames stops the removal before any statement is
    // built.
    if (!frameIds.contains(timeId)) {
        Dialogs::showMessage(QStringLiteral("The time frame of the policy %1 for %2 was not found, so nothing was "
                                            "removed.")
                                 .arg(templateName, profile));
        return false;
    }
    return PolicyCommit::run(connection, WriterStatements::removeAssignment(profile, templateName, exitType, timeId),
                             {{profile, TAuditOperation::all()}},
                             QStringLiteral("The policy %1 was not removed from %2.").arg(templateName, profile));
}

QList<PolicyWriter::Refresh> PolicyWriter::writeRefreshes()
{
    const QString all = TAuditOperation::all();
    // Six refresh pairs in a fixed order, each with the all value as its first field.
    return {{all, TAuditOperation::resources()}, {all, TAuditOperation::security()}, {all, all},
            {all, TAuditOperation::resources()}, {all, TAuditOperation::monitor()},  {all, all}};
}

std::optional<bool> PolicyWriter::existsOnHost(TBsComm *connection, const QString &name)
{
    const std::unique_ptr<TBsResults> results = HostQuery::select(connection, WriterStatements::duplicateCheck(name));
    // A failed select gives no value rather than false, so write can tell "not found" apart from
    // "could not ask".
    if (results->callFailed())
        return std::nullopt;
    // Any returned row counts, whatever command the template belongs to.
    return results->rowCount() > 0;
}
