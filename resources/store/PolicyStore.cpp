/*
 * Holds the policy lists and time frames last read, through a connection getter that is called
 * anew on each host call, so a change of system takes effect without rebuilding the store. Each
 * change goes through PolicyWriter or a unit of work and, only on success, reads the lists again,
 * so the store follows the host. assign and applyTable then have the host reload the profiles'
 * policies. forget clears what was read, so a new connection starts empty.
 */
#include "resources/store/PolicyStore.h"

#include "clientshell/policies/TAuditOperation.h"
#include "hostaccess/UnitOfWork.h"
#include "platform/Dialogs.h"
#include "resources/frames/FrameStatements.h"
#include "resources/navigator/NavigatorTexts.h"
#include "resources/store/ResourceLists.h"
#include "resources/templates/CommandCode.h"
#include "resources/writer/PolicyWriter.h"

PolicyStore::PolicyStore(Connection connection) : m_connection(std::move(connection)) {}

void PolicyStore::forget()
{
    m_lists = {};
    m_frames.clear();
    m_framesRead = false;
}

bool PolicyStore::readLists()
{
    std::optional<PolicyLists> read = ResourceLists::policyLists(m_connection());
    if (!read)
        return false;
    m_lists = std::move(*read);
    return true;
}

bool PolicyStore::readFrames()
{
    // m_framesRead is set only after a successful read, so framesRead() tells an empty frame list
    // apart from one never read.
    const std::optional<HostList> rows = ResourceLists::select(m_connection(), FrameStatements::selectByStart());
    if (!rows)
        return false;
    QStringList problems;
    m_frames = FrameStatements::fromRows(*rows, &problems);
    m_framesRead = true;
    return true;
}

QList<EditorModel::ProfileNode> PolicyStore::readProfiles() const
{
    const std::optional<HostList> rows = ResourceLists::programList(
        m_connection(), EditorModel::profileProgram(), QStringLiteral("SUBSET"), EditorModel::profileSubset(), 10);
    // A failed call is treated as no rows, not as an error.
    return EditorModel::profileNodes(rows.value_or(HostList()));
}

QList<Assignment> PolicyStore::assignments() const
{
    return Assignment::fromList(m_lists.assignments);
}

AssignmentTable::Templates PolicyStore::templates() const
{
    AssignmentTable::Templates templates;
    // One entry per command code, each filled from the permission list alone.
    for (const QString &code : CommandCode::codes())
        templates.insert(code, NavigatorTexts::templates(m_lists.permissions, code));
    return templates;
}

bool PolicyStore::writeTemplate(const PolicyTemplate &policy, bool update, const QStringList &existingCommands)
{
    if (!PolicyWriter::write(m_connection(), policy, update, existingCommands))
        return false;
    // The result of the re-read is not checked: the write has already succeeded, and a failed read
    // keeps the previous lists.
    readLists();
    return true;
}

bool PolicyStore::deleteTemplate(const QString &name, const QString &exitType)
{
    if (!PolicyWriter::deleteTemplate(m_connection(), name, exitType))
        return false;
    readLists();
    return true;
}

bool PolicyStore::removeAssignment(const Assignment &assignment)
{
    // Passes the ids of every frame read, not only the first twelve that assignable() offers.
    if (!PolicyWriter::removeAssignment(m_connection(), assignment.profile, assignment.templateName,
                                        assignment.exitType, assignment.timeId, frameIds()))
        return false;
    readLists();
    return true;
}

bool PolicyStore::assign(const QString &profile, const QString &templateName, int timeId, const QString &command)
{
    QString error;
    // AssignmentTable either builds the statements or explains why it cannot; the explanation is
    // shown and nothing reaches the host.
    const std::optional<QStringList> statements = AssignmentTable::assign(profile, templateName, timeId, command, &error);
    if (!statements) {
        Dialogs::showMessage(error);
        return false;
    }
    if (!runUnit(*statements, QStringLiteral("The policy %1 was not assigned to %2.").arg(templateName, profile)))
        return false;
    readLists();
    reloadPolicies({profile});
    return true;
}

bool PolicyStore::applyTable(const AssignmentTable &table, const QStringList &profiles)
{
    if (!readLists())
        return false;
    QString error = table.unknownTemplate(templates());
    // The statements are built only when every chosen template is among those just read; either
    // error goes to the same message box.
    const std::optional<QStringList> statements = error.isEmpty() ? table.statements(profiles, &error) : std::nullopt;
    if (!statements) {
        Dialogs::showMessage(error);
        return false;
    }
    // Computed from the assignments just read and before anything is written, so the question
    // names the profiles whose current assignments would be replaced.
    const QStringList replaced = table.profilesReplaced(profiles, assignments());
    if (!replaced.isEmpty()
        && Dialogs::messageDlg(AssignmentTable::replaceQuestion(replaced), Dialogs::Icon::Question,
                               Dialogs::Yes | Dialogs::No)
               != Dialogs::Yes)
        return false;
    if (!runUnit(*statements, QStringLiteral("The policies were not assigned; the host's assignments are as they "
                                             "were.")))
        return false;
    readLists();
    // The profiles are reloaded in the order refreshOrder gives.
    reloadPolicies(AssignmentTable::refreshOrder(profiles));
    return true;
}

void PolicyStore::reloadPolicies(const QStringList &profiles) const
{
    // One audit operation on the current connection serves every profile.
    TAuditOperation operation(m_connection());
    for (const QString &profile : profiles)
        operation.UpdatePolicies(profile, TAuditOperation::all());
}

bool PolicyStore::runUnit(const QStringList &statements, const QString &head) const
{
    const UnitOfWork::Outcome outcome = UnitOfWork::run(m_connection(), statements);
    if (!outcome.committed)
        Dialogs::messageDlg(UnitOfWork::failureText(outcome, head), Dialogs::Icon::Error, Dialogs::Ok);
    return outcome.committed;
}

QList<int> PolicyStore::frameIds() const
{
    QList<int> ids;
    for (const TimeFrame &frame : m_frames)
        ids << frame.id;
    return ids;
}
