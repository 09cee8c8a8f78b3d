/*
 * Carries out the Autonomic DBA console's commands on the rows of its grid. Most handlers first
 * call proceed, which asks the view whether a request may go on, and then ask the privilege gate
 * with a refusal text. They then read ids and states from the selected rows, change the host
 * through HostQuery, TRunCmd, TRunSql or BusyRun, and refresh the grid. m_view gives the grid,
 * window and callbacks; m_context gives the connection, program library and gate. Where the host
 * may already have changed an advice, the handler reads back which ids reached the new state and
 * reports the rest as changed meanwhile.
 */
#include "indextools/autodba/actions/AdviceActions.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/ObjectName.h"
#include "hostaccess/SqlText.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/TRunCmd.h"
#include "hostaccess/TRunSql.h"
#include "indextools/autodba/actions/AdviceOnHost.h"
#include "indextools/autodba/actions/AdviceState.h"
#include "indextools/autodba/actions/AdviceStatements.h"
#include "indextools/autodba/actions/AutoDbaLog.h"
#include "indextools/autodba/actions/AutoDbaSchedules.h"
#include "indextools/autodba/actions/AutoExecProgram.h"
#include "indextools/autodba/actions/BusyRun.h"
#include "indextools/autodba/actions/ExecuteNow.h"
#include "indextools/autodba/actions/GridRows.h"
#include "indextools/autodba/actions/ObjectFilterRules.h"
#include "indextools/autodba/actions/TClearAdvice.h"
#include "indextools/autodba/actions/TConfigureThreshold.h"
#include "indextools/autodba/actions/TDiscover.h"
#include "indextools/autodba/actions/TExecuteAdvice.h"
#include "indextools/autodba/actions/TFilters.h"
#include "indextools/autodba/actions/TOffSwitch.h"
#include "indextools/create/TIdxCrtMgrForm.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "hostaccess/HostQuery.h"
#include "clientshell/schedules/TGenericScheduleForm.h"

#include <QItemSelectionModel>

namespace {

const QString authorization = QStringLiteral("Contact your administrator for authorization.");
const QString noUndo = QStringLiteral("None of the selected rows qualifies for the Undo operation.");
const QString advisedIndex = QStringLiteral("Autonomic DBA advised index");
const QString fileType = QStringLiteral("*FILE");

// For example, "delete Autonomic DBA advice" gives "You are not authorized to delete Autonomic DBA
// advice." followed by two blanks and the authorization sentence; some callers pass one blank
// instead.
QString refusal(const QString &what, const QString &gap = QStringLiteral("  "))
{
    return QStringLiteral("You are not authorized to ") + what + u'.' + gap + authorization;
}

// Every question here is about changing the host: Enter alone must not say yes.
bool confirmed(const QString &text)
{
    return Dialogs::messageDlg(text, Dialogs::Icon::Question, Dialogs::Yes | Dialogs::No, Dialogs::No) == Dialogs::Yes;
}

QString noneQualify(const QString &action)
{
    return QStringLiteral("None of the selected rows qualify for \"") + action
           + QStringLiteral("\" action. If this error persists, contact Quillantrex Technology support for assistance.");
}

// Joins ids for messages: {12, 40} gives "12, 40".
QString idList(const QList<qint64> &ids)
{
    QStringList texts;
    for (qint64 id : ids)
        texts << QString::number(id);
    return texts.join(QStringLiteral(", "));
}

// Runs one command under a busy cursor and passes on whether it succeeded.
bool runCommand(TBsComm *connection, const QString &command)
{
    const Application::BusyCursor busy;
    return HostQuery::command(connection, {command});
}

} // namespace

AdviceActions::AdviceActions(ConsoleView view, ToolContext context)
    : m_view(std::move(view))
    , m_context(std::move(context))
{
}

QString AdviceActions::value(int row, const QString &column) const
{
    return GridRows::value(m_view.grid, row, column);
}

QList<int> AdviceActions::selected() const
{
    return GridRows::selected(m_view.grid);
}

bool AdviceActions::proceed() const
{
    // Without a ProceedWithRequest callback nothing may proceed, so every handler that checks it
    // does nothing.
    return m_view.ProceedWithRequest && m_view.ProceedWithRequest();
}

void AdviceActions::refresh() const
{
    // The grid reloads under a busy cursor; without RefreshClick nothing reloads.
    const Application::BusyCursor busy;
    if (m_view.RefreshClick)
        m_view.RefreshClick();
}

bool AdviceActions::allowed(const QString &code, const QString &refusalText) const
{
    return m_context.allowed(code, refusalText);
}

PopupRules::Items AdviceActions::popupItems() const
{
    QList<PopupRules::Row> rows;
    // Each selected row gives its ACTDONE and MSGCAT. The statement comes from the loaded result
    // set when there is one, and from the grid's SQL otherwise.
    for (int row : selected())
        rows << PopupRules::Row{value(row, QStringLiteral("ACTDONE")), value(row, QStringLiteral("MSGCAT"))};
    const QString sql = m_view.grid->ResultSet() ? m_view.grid->ResultSet()->SqlStmt : m_view.grid->SQL;
    return PopupRules::decide(m_view.grid->DloPath, sql, rows);
}

QList<std::pair<int, qint64>> AdviceActions::undoableRows() const
{
    QList<std::pair<int, qint64>> rows;
    // The grid row is kept next to the id because the batch and scheduled undo read more columns
    // of that row. Rows with an unparsable ADVID or a state that cannot be undone are dropped
    // without a message.
    for (int row : selected()) {
        qint64 id = 0;
        if (AdviceState::isUndoable(value(row, QStringLiteral("ACTDONE")))
            && AdviceStatements::parseId(value(row, QStringLiteral("ADVID")), &id))
            rows.append({row, id});
    }
    return rows;
}

QList<qint64> AdviceActions::markableIds() const
{
    QList<qint64> ids;
    for (int row : selected()) {
        qint64 id = 0;
        if (AdviceState::isMarkable(value(row, QStringLiteral("ACTDONE")))
            && AdviceStatements::parseId(value(row, QStringLiteral("ADVID")), &id))
            ids << id;
    }
    return ids;
}

void AdviceActions::ExecuteClick()
{
    if (!proceed() || !allowed(QStringLiteral("AUTOACTION"), refusal(QStringLiteral("execute Autonomic DBA advice"))))
        return;
    // The selection is remembered before the dialog runs, because executing may leave the grid
    // with none.
    const QList<int> remembered = selected();
    TExecuteAdvice dialog(m_view.window, m_view.grid, m_context);
    int result = QDialog::Rejected;
    // With the prompt turned off, the dialog has already done its work and its result counts. When
    // counting failed, the dialog is not shown and the result stays Rejected.
    if (dialog.PromptOff())
        result = dialog.result();
    else if (!dialog.countingFailed())
        result = Dialogs::execModal(&dialog);
    if (result != QDialog::Accepted)
        return;
    // SetRowState takes the row plus one: remembered row 4 is selected again as 5.
    if (selected().isEmpty() && !remembered.isEmpty())
        m_view.grid->SetRowState(remembered.first() + 1, true);
    refresh();
}

QString AdviceActions::GetIndexType(const QString &type)
{
    // RADIX gives B, any type starting with E gives E, UNIQUE NOTNULL gives N and UNIQUE gives U.
    // The two UNIQUE forms are compared whole, so their order does not matter. Any other type is
    // reported and gives empty, which stops CreateIndexDialog.
    if (type == QLatin1String("RADIX"))
        return QStringLiteral("B");
    if (type.startsWith(u'E'))
        return QStringLiteral("E");
    if (type == QLatin1String("UNIQUE NOTNULL"))
        return QStringLiteral("N");
    if (type == QLatin1String("UNIQUE"))
        return QStringLiteral("U");
    Dialogs::showMessage(QStringLiteral("Index type ") + type + QStringLiteral(" is invalid for YKIXMIDX file."));
    return {};
}

QString AdviceActions::GetUniqueIndexName(const QString &library) const
{
    // The host function is called through the one-row table YKONEROW, with the library escaped as
    // a literal. No row gives empty, and so does a name that is blank after trimming.
    const auto rows = HostQuery::select(m_context.connection,
                                        QStringLiteral("SELECT GetUniqueIndexName('") + SqlText::escaped(library)
                                            + QStringLiteral("') AS IDXNAME FROM YKONEROW"));
    return rows->rowCount() > 0 ? rows->GetValue(QStringLiteral("IDXNAME"), 0).trimmed() : QString();
}

void AdviceActions::CreateIndexDialog()
{
    if (!proceed()
        || !allowed(QStringLiteral("AUTOACTION"), refusal(QStringLiteral("execute Autonomic DBA advice"), QStringLiteral(" "))))
        return;
    // Only the first selected row is used.
    const int row = selected().first();
    qint64 id = 0;
    const QString library = value(row, QStringLiteral("LIBRARY"));
    const QString file = value(row, QStringLiteral("OBJECT"));
    // The id and both names are checked before any query, so only a number and valid names reach
    // the host.
    if (!AdviceStatements::parseId(value(row, QStringLiteral("ADVID")), &id) || !ObjectName::isValid(library)
        || !ObjectName::isValid(file)) {
        Dialogs::showMessage(QStringLiteral("The advice names no valid library and file; no index can be created from it."));
        return;
    }
    const auto advice = HostQuery::select(
        m_context.connection, QStringLiteral("SELECT * FROM YKCRTINDEX WHERE ADVID = ") + QString::number(id));
    if (advice->rowCount() == 0) {
        Dialogs::showMessage(QStringLiteral("Advice ") + QString::number(id)
                             + QStringLiteral(" is no longer in the advice table."));
        return;
    }
    const QString type = GetIndexType(advice->GetValue(QStringLiteral("IDXTYPE"), 0).trimmed());
    if (type.isEmpty())
        return;
    const QString name = GetUniqueIndexName(library);
    if (name.isEmpty()) {
        Dialogs::showMessage(QStringLiteral("The host gave no unique index name for library ") + library
                             + QStringLiteral("; no index was created."));
        return;
    }
    // The row for the index creation window holds the unique name, then the library, the fixed
    // description, the library and file, the one-letter type, the trimmed IDXKEYS and "0".
    const IdxListRow index{name,
                           {library, advisedIndex, library, file, type,
                            advice->GetValue(QStringLiteral("IDXKEYS"), 0).trimmed(), QStringLiteral("0")}};
    TIdxCrtMgrForm::open(m_context, m_view.window, {index}, advisedIndex);
    refresh();
}

void AdviceActions::UndoClick()
{
    if (!proceed() || !allowed(QStringLiteral("AUTOUNDO"), refusal(QStringLiteral("undo Autonomic DBA actions"))))
        return;
    TRunCmd queue(m_context.connection);
    // Queues one undoNow command per undoable row, all run together. With no qualifying row the
    // user gets a message and the host is not touched.
    for (const auto &[row, id] : undoableRows())
        queue.AddCmd(AdviceStatements::undoNow(id));
    if (queue.CmdList().isEmpty()) {
        Dialogs::showMessage(noUndo);
        return;
    }
    {
        const Application::BusyCursor busy;
        BusyRun::run(m_view.window, queue, QStringLiteral("Undo Previously Executed Action"));
    }
    refresh();
}

void AdviceActions::UndoInBatchClick()
{
    if (!proceed() || !allowed(QStringLiteral("AUTOUNDO"), refusal(QStringLiteral("undo Autonomic DBA actions"))))
        return;
    const auto rows = undoableRows();
    if (rows.isEmpty()) {
        Dialogs::showMessage(noUndo);
        return;
    }
    {
        const Application::BusyCursor busy;
        // The state comes first: the undo job takes only advice submitted for it, and it
        // may start as soon as it is submitted.
        TRunSql states(m_context.connection);
        QList<qint64> ids;
        QHash<qint64, QString> withdrawals;
        // For each advice, returnState derives a target from PRVACTDONE, ACTDONE and MSGCAT, and
        // the submitted state follows from the current state and that target. The statement that
        // sets the advice back is built now and keyed by id, in case submitting fails later.
        for (const auto &[row, id] : rows) {
            const QString state = value(row, QStringLiteral("ACTDONE"));
            const QString returnTo = AdviceState::returnState(value(row, QStringLiteral("PRVACTDONE")), state,
                                                              value(row, QStringLiteral("MSGCAT")));
            const QString submittedState = AdviceState::undoSubmittedState(state, returnTo);
            states.AddSql(AdviceStatements::undoSubmittedUpdate(id, returnTo, submittedState, state));
            withdrawals.insert(id, AdviceStatements::undoSubmitWithdrawn(id, submittedState, state,
                                                                         value(row, QStringLiteral("PRVACTDONE"))));
            ids << id;
        }
        // The ids that now have ACTDONE 5, 6, 7 or 8 are read back only when the state batch
        // succeeded. A failed batch or a missing read-back leaves nullopt.
        const std::optional<QList<qint64>> marked =
            BusyRun::run(m_view.window, states, QStringLiteral("\"Set advice state to Undo Submitted in Batch\""))
                ? AdviceOnHost::meeting(m_context.connection, ids, QStringLiteral(" AND ACTDONE IN ('5','6','7','8')"))
                : std::nullopt;
        // Without a read-back every advice is set back; otherwise only the marked ids get a job
        // submitted.
        if (!marked)
            withdrawUndo(withdrawals.values());
        else
            submitUndo(*marked, ids, withdrawals);
    }
    refresh();
}

// Submits the undo job of each advice set to its undo-submitted state; the advice
// whose job could not be submitted is set back as it was.
void AdviceActions::submitUndo(const QList<qint64> &marked, const QList<qint64> &ids,
                               const QHash<qint64, QString> &withdrawals)
{
    // Ids that did not reach a submitted state are reported as changed meanwhile and get no job.
    if (marked.size() < ids.size())
        Dialogs::showMessage(AdviceOnHost::changedMeanwhile(AdviceOnHost::without(ids, marked),
                                                            QStringLiteral("submitted to be undone")));
    QStringList submits;
    for (qint64 id : marked)
        submits << AdviceStatements::undoSubmit(id);
    // runEach gives the indexes of the statements that succeeded, and submits follows the order of
    // marked, so index i is advice marked[i]. Example: marked {7, 9, 12} with submitted {0, 2}
    // leaves 9 to be set back.
    const QList<int> submitted =
        BusyRun::runEach(m_view.window, m_context.connection, submits,
                         QStringLiteral("\"Submit 'Undo Previously Executed Actions' to single threaded batch job queue\""));
    QList<qint64> notSubmitted;
    QStringList reverts;
    for (int i = 0; i < marked.size(); ++i) {
        if (!submitted.contains(i)) {
            notSubmitted << marked.at(i);
            reverts << withdrawals.value(marked.at(i));
        }
    }
    // withdrawUndo runs before the message is shown, and its result picks the wording.
    if (!notSubmitted.isEmpty())
        Dialogs::showMessage(QStringLiteral("The undo job of advice ") + idList(notSubmitted)
                             + (withdrawUndo(reverts)
                                    ? QStringLiteral(" could not be submitted; that advice was left as it was.")
                                    : QStringLiteral(" could not be submitted, and its state could not be set back.")));
}

bool AdviceActions::withdrawUndo(const QStringList &reverts)
{
    // All reverts run as one batch under one title; the result is BusyRun's.
    TRunSql queue(m_context.connection);
    for (const QString &revert : reverts)
        queue.AddSql(revert);
    return BusyRun::run(m_view.window, queue, QStringLiteral("\"Set advice state back\""));
}

void AdviceActions::ScheduleUndoClick()
{
    // Scheduling an undo needs both the undo privilege and the schedule privilege.
    if (!proceed() || !allowed(QStringLiteral("AUTOUNDO"), refusal(QStringLiteral("undo Autonomic DBA actions")))
        || !allowed(QStringLiteral("AUTOSCHED"), AutoDbaSchedules::refusalTwoBlanks()))
        return;
    const auto rows = undoableRows();
    if (rows.isEmpty()) {
        Dialogs::showMessage(noUndo);
        return;
    }
    {
        const Application::BusyCursor busy;
        TGenericScheduleForm editor(m_context.connection, m_view.window);
        // The schedule id is taken first because the state updates name it. Without an id nothing
        // is changed and the grid is not refreshed.
        const int scheduleId = editor.GetId();
        if (scheduleId < 0)
            return;
        TRunSql states(m_context.connection);
        for (const auto &[row, id] : rows) {
            const QString state = value(row, QStringLiteral("ACTDONE"));
            const QString returnTo = AdviceState::returnState(value(row, QStringLiteral("PRVACTDONE")), state,
                                                              value(row, QStringLiteral("MSGCAT")));
            states.AddSql(AdviceStatements::undoScheduledUpdate(
                id, returnTo, AdviceState::undoScheduledState(state, returnTo), scheduleId));
        }
        const QString library = m_context.programLibrary;
        // The schedule runs once and calls UNDOSCD from the program library with the schedule id:
        // library LIB and id 17 give "LIB/UNDOSCD SCDID(17)".
        editor.SetUniqueVariables(QStringLiteral("YKAUTODBA"), QStringLiteral("User scheduled Undo of executed advice"),
                                  library + QStringLiteral("/UNDOSCD SCDID(") + QString::number(scheduleId) + u')',
                                  QString(), scheduleId, QStringLiteral("YKUNDOSCD"), QStringLiteral("YKAUTODBA"),
                                  library, QStringLiteral("RUNONCE"));
        // The advice states are tied to the schedule only after the schedule was saved, so a
        // cancelled editor leaves every advice as it was.
        if (Dialogs::execModal(&editor) == QDialog::Accepted)
            BusyRun::run(m_view.window, states, QStringLiteral("\"Coordinate undo action with schedule\""));
        else
            Dialogs::showMessage(QStringLiteral("The schedule was not saved, so no undo was scheduled."));
    }
    refresh();
}

void AdviceActions::ImplementedClick()
{
    if (!proceed()
        || !allowed(QStringLiteral("AUTOACTION"), refusal(QStringLiteral("mark Autonomic DBA advice as implemented"))))
        return;
    // The question comes before the rows are checked, so a user may confirm and then learn that
    // none qualifies.
    if (!confirmed(QStringLiteral("We assume you have implemented this advice outside our tool.  Proceed and mark "
                                  "advice as implemented?")))
        return;
    const QList<qint64> ids = markableIds();
    if (ids.isEmpty()) {
        Dialogs::showMessage(noneQualify(QStringLiteral("Mark as implemented")));
        return;
    }
    QList<qint64> notLogged;
    QList<qint64> marked;
    {
        const Application::BusyCursor busy;
        // The update takes the ids and the selected row count; if it fails, the handler ends
        // without a refresh.
        if (!HostQuery::execute(m_context.connection, {AdviceStatements::markImplemented(ids, int(selected().size()))}))
            return;
        // Ids are read back with ACTDONE 'I', and when no read-back comes, all ids count as
        // marked. Each marked advice gets its own log entry, and those that could not be logged
        // are listed afterwards.
        marked = AdviceOnHost::meeting(m_context.connection, ids, QStringLiteral(" AND ACTDONE = 'I'")).value_or(ids);
        for (qint64 id : std::as_const(marked)) {
            if (!AutoDbaLog::Log(m_context.connection, qint32(id), QStringLiteral("Mark as implemented")))
                notLogged << id;
        }
    }
    if (marked.size() < ids.size())
        Dialogs::showMessage(
            AdviceOnHost::changedMeanwhile(AdviceOnHost::without(ids, marked), QStringLiteral("marked as implemented")));
    if (!notLogged.isEmpty())
        Dialogs::showMessage(QStringLiteral("The action log entry of advice ") + idList(notLogged)
                             + QStringLiteral(" could not be written."));
    refresh();
}

void AdviceActions::DeleteAdviceClick()
{
    if (!proceed() || !allowed(QStringLiteral("AUTOCLEAR"), refusal(QStringLiteral("delete Autonomic DBA advice"))))
        return;
    const QList<qint64> ids = markableIds();
    if (ids.isEmpty()) {
        Dialogs::showMessage(noneQualify(QStringLiteral("Delete advice")));
        return;
    }
    const QString statement = AdviceStatements::deleteAdvice(ids, int(selected().size()));
    bool logged = true;
    QList<qint64> kept;
    {
        const Application::BusyCursor busy;
        if (!HostQuery::execute(m_context.connection, {statement}))
            return;
        // The read-back has no extra condition, so it gives the ids still present, which are the
        // ones not deleted; a missing read-back counts as all deleted. Example: ids {3, 5, 8} with
        // 5 kept writes one NoAdvice log entry holding the statement and names 5 as changed
        // meanwhile.
        kept = AdviceOnHost::meeting(m_context.connection, ids, QString()).value_or(QList<qint64>());
        if (kept.size() < ids.size())
            logged = AutoDbaLog::Log(m_context.connection, AutoExecProgram::NoAdvice, statement);
    }
    if (!kept.isEmpty())
        Dialogs::showMessage(AdviceOnHost::changedMeanwhile(kept, QStringLiteral("deleted")));
    if (!logged)
        Dialogs::showMessage(QStringLiteral("The advice was deleted, but the entry of the action log could not be written."));
    refresh();
}

void AdviceActions::ExecuteNowClick(const QString &node)
{
    // Unknown nodes are ignored. Every privilege of the node must pass, in order, and the first
    // refusal shows its own text and stops.
    const ExecuteNow::Node *found = ExecuteNow::find(node);
    if (!found)
        return;
    for (const Privilege &privilege : found->privileges) {
        if (!allowed(privilege.code, privilege.refusal))
            return;
    }
    if (!confirmed(found->confirmation))
        return;
    TRunCmd queue(m_context.connection);
    queue.AddCmd(found->command);
    {
        const Application::BusyCursor busy;
        BusyRun::run(m_view.window, queue, found->text);
    }
    refresh();
}

void AdviceActions::AdHocDiscoveryClick()
{
    // Needs only the generate-advice privilege, not proceed; the grid is refreshed only when the
    // dialog is accepted.
    const Privilege advice = AutoDbaPrivileges::generateAdvice();
    if (!allowed(advice.code, advice.refusal))
        return;
    TDiscover dialog(m_view.window, m_context.connection, fileType);
    if (Dialogs::execModal(&dialog) == QDialog::Accepted)
        refresh();
}

void AdviceActions::ClearAdviceTableClick()
{
    if (!allowed(QStringLiteral("AUTOCLEAR"), refusal(QStringLiteral("clear Autonomic DBA advice table"), QStringLiteral(" "))))
        return;
    if (!confirmed(QStringLiteral("This action will clear all recommendations from the advice table. Advice is easily "
                                  "regenerated via the \"Discover all\" option. Clear will not take a long time to "
                                  "complete but \"Discover all\" option might.\r\n\r\nProceed?")))
        return;
    TClearAdvice dialog(m_view.window, m_context.connection);
    // When dialog.isEmpty() is true the dialog is not shown and nothing is refreshed.
    if (!dialog.isEmpty() && Dialogs::execModal(&dialog) == QDialog::Accepted)
        refresh();
}

void AdviceActions::ConfigThresholdClick()
{
    if (!proceed())
        return;
    // The word is chosen from the grid's DLO before the gate, so the refusal names thresholds or
    // intervals to match the grid.
    const QString word = m_view.grid->DloPath == QLatin1String("AUTODBA_THRESHOLDS.DLO") ? QStringLiteral("thresholds")
                                                                                          : QStringLiteral("intervals");
    if (!allowed(QStringLiteral("AUTOCFG"), refusal(QStringLiteral("alter Autonomic DBA ") + word)))
        return;
    TConfigureThreshold dialog(m_view.window, m_view.grid, m_context.connection);
    Dialogs::execModal(&dialog);
}

void AdviceActions::PermissionCheckClick(int row, bool ticked)
{
    bool ok = false;
    // A CPROPERTY that is not an integer ends the handler; otherwise the number goes straight into
    // the UPDATE.
    const int property = value(row, QStringLiteral("CPROPERTY")).toInt(&ok);
    if (!ok)
        return;
    // The ticked row becomes the only selected row, with SetRowState taking it plus one, before
    // the host update.
    m_view.grid->selectionModel()->clearSelection();
    m_view.grid->SetRowState(row + 1, true);
    const QString setting = ticked ? QStringLiteral("*YES") : QStringLiteral("*NO");
    {
        const Application::BusyCursor busy;
        HostQuery::execute(m_context.connection, {QStringLiteral("UPDATE YKCONFIG SET CVALUE = '") + setting
                                                  + QStringLiteral("' WHERE CPROPERTY = ") + QString::number(property)});
    }
    refresh();
}

void AdviceActions::DefaultConfigurationClick()
{
    if (!allowed(QStringLiteral("AUTOCFG"), refusal(QStringLiteral("configure Autonomic DBA settings"), QStringLiteral(" "))))
        return;
    if (!confirmed(QStringLiteral("This action will reset all Autonomic DBA configuration to shipped defaults.  Proceed?")))
        return;
    runCommand(m_context.connection, QStringLiteral("CALL YKDFTCFG"));
    // On the Permissions node, the view's own permission refresh and the off switch's refresh
    // replace the grid refresh.
    const bool permissions = m_view.currentNode && m_view.currentNode() == QLatin1String("Permissions");
    if (!permissions) {
        refresh();
        return;
    }
    const Application::BusyCursor busy;
    if (m_view.SetCorrectPermissionsView)
        m_view.SetCorrectPermissionsView();
    if (m_view.offSwitch)
        m_view.offSwitch->Refresh();
}

void AdviceActions::runFilterDialog(const QStringList *editRow)
{
    TFilters dialog(m_view.window, m_context.connection, fileType);
    // editRow holds ACTIONTYPE, LIBRARY, OBJECT, STAGE and FILTER, in that order. When the dialog
    // refuses them, it is not shown.
    if (editRow && !dialog.setEditAttributes(editRow->at(0), editRow->at(1), editRow->at(2), editRow->at(3),
                                             editRow->at(4)))
        return;
    if (Dialogs::execModal(&dialog) == QDialog::Accepted)
        refresh();
}

void AdviceActions::AddNewFilterClick()
{
    // Neither filter add handler checks proceed; they differ only in refusal wording and blank
    // count.
    if (allowed(QStringLiteral("AUTOFILTER"), refusal(QStringLiteral("configure Autonomic DBA filters"), QStringLiteral(" "))))
        runFilterDialog(nullptr);
}

void AdviceActions::EditFilterClick()
{
    if (!proceed() || !allowed(QStringLiteral("AUTOFILTER"), refusal(QStringLiteral("alter Autonomic DBA filters"))))
        return;
    const int row = selected().first();
    QStringList filter;
    for (const char *column : {"ACTIONTYPE", "LIBRARY", "OBJECT", "STAGE", "FILTER"})
        filter << value(row, QString::fromLatin1(column));
    runFilterDialog(&filter);
}

void AdviceActions::AddFilterClick()
{
    if (allowed(QStringLiteral("AUTOFILTER"), refusal(QStringLiteral("alter Autonomic DBA filters"))))
        runFilterDialog(nullptr);
}

void AdviceActions::RemoveFilterClick()
{
    if (!proceed() || !allowed(QStringLiteral("AUTOFILTER"), refusal(QStringLiteral("alter Autonomic DBA filters"))))
        return;
    const int row = selected().first();
    const QString stageMarker = value(row, QStringLiteral("STAGE"));
    const QString filterMarker = value(row, QStringLiteral("FILTER"));
    // The grid shows markers for stage and filter, and each is turned back into its value. A
    // marker with no value is reported as it is shown.
    const QString stage = ObjectFilterRules::stageOfMarker(stageMarker);
    const QString filter = ObjectFilterRules::filterOfMarker(filterMarker);
    const QString support = QStringLiteral(" is invalid input to RemoveFilterClick procedure. Contact Quillantrex "
                                           "Technology support.");
    if (stage.isEmpty()) {
        Dialogs::showMessage(QStringLiteral("Stage ") + stageMarker + support);
        return;
    }
    if (filter.isEmpty()) {
        Dialogs::showMessage(QStringLiteral("Filter ") + filterMarker + support);
        return;
    }
    const QString code = value(row, QStringLiteral("ACTIONTYPE"));
    const QString library = value(row, QStringLiteral("LIBRARY"));
    const QString object = value(row, QStringLiteral("OBJECT"));
    // verifyDiscover gives empty for valid names and the text to show otherwise. Bad names are
    // reported ahead of an invalid code.
    const QString names = ObjectFilterRules::verifyDiscover(library, object);
    if (!ObjectFilterRules::isValidCode(code) || !names.isEmpty()) {
        Dialogs::showMessage(names.isEmpty() ? code + QStringLiteral(" is an invalid filter category. Contact "
                                                                     "Quillantrex Technology support.")
                                             : names);
        return;
    }
    // The remove command is built only from values checked above.
    runCommand(m_context.connection, ObjectFilterRules::removeCommand(code, library, object, stage, filter));
    refresh();
}

void AdviceActions::DefaultFiltersClick()
{
    if (!allowed(QStringLiteral("AUTOFILTER"), refusal(QStringLiteral("configure Autonomic DBA filters"), QStringLiteral(" "))))
        return;
    if (!confirmed(QStringLiteral("This action will reset all include/exclude filters to shipped defaults. \r\n\r\nProceed?")))
        return;
    runCommand(m_context.connection, QStringLiteral("CALL YKDFTFLT"));
    refresh();
}

bool AdviceActions::runSchedule(const QString &type, const QString &description, const QString &startCommand,
                                int scheduleId, const QString &jobName, const QString &jobd, const QString &jobdLib,
                                bool newId, const QString &flavour)
{
    TGenericScheduleForm editor(m_context.connection, m_view.window);
    // When newId is set, a new id replaces the one passed. With a negative id the editor is not
    // shown and false is returned. The grid is refreshed either way.
    if (newId)
        scheduleId = editor.GetId();
    bool saved = false;
    if (scheduleId >= 0) {
        editor.SetUniqueVariables(type, description, startCommand, QString(), scheduleId, jobName, jobd, jobdLib,
                                  flavour);
        saved = Dialogs::execModal(&editor) == QDialog::Accepted;
    }
    refresh();
    return saved;
}

void AdviceActions::AddScheduleClick(const QString &operation)
{
    const AutoDbaSchedules::Schedule *schedule = AutoDbaSchedules::find(operation);
    if (!schedule)
        return;
    for (const Privilege &privilege : schedule->privileges) {
        if (!allowed(privilege.code, privilege.refusal))
            return;
    }
    const QString library = m_context.programLibrary;
    // The 0 passed is replaced by a new id. The command is the schedule's command prefixed by the
    // program library and "/".
    if (!runSchedule(AutoDbaSchedules::entryType(), schedule->description, library + u'/' + schedule->command, 0,
                     AutoDbaSchedules::jobName(), AutoDbaSchedules::jobDescription(), library, true, QString()))
        Dialogs::showMessage(QStringLiteral("The schedule was not saved."));
}

void AdviceActions::EditScheduleClick()
{
    if (!proceed() || !allowed(QStringLiteral("AUTOSCHED"), AutoDbaSchedules::refusalTwoBlanks()))
        return;
    const int row = selected().first();
    bool ok = false;
    // The existing id must be a non-negative integer. The editor then opens with the row's own
    // type, description, command, job, job description library and flavour, and keeps the id.
    const int scheduleId = value(row, QStringLiteral("SCHEDULEID")).toInt(&ok);
    if (!ok || scheduleId < 0) {
        Dialogs::showMessage(value(row, QStringLiteral("SCHEDULEID")) + QStringLiteral(" is not a valid schedule id."));
        return;
    }
    runSchedule(value(row, QStringLiteral("STRSCDTYPE")), value(row, QStringLiteral("SCDDESC")),
                value(row, QStringLiteral("STRSCDCMD")), scheduleId, value(row, QStringLiteral("STRSCDNAME")),
                value(row, QStringLiteral("STRSCDJOBD")), value(row, QStringLiteral("STRSCDLIBD")), false,
                value(row, QStringLiteral("FLAVOR")));
}

void AdviceActions::removeSchedules(const QStringList &statements)
{
    {
        const Application::BusyCursor busy;
        // All statements are sent in one call, and the grid is refreshed whatever the result.
        HostQuery::execute(m_context.connection, statements);
    }
    refresh();
}

void AdviceActions::RmvScdSelectedEntriesClick()
{
    if (!proceed() || !allowed(QStringLiteral("AUTOSCHED"), AutoDbaSchedules::refusalOneBlank()))
        return;
    QStringList pairs;
    for (int row : selected()) {
        qint64 start = 0;
        qint64 end = 0;
        // Each row gives "start=end" from STRSCDID and ENDSCDID, so 10 and 11 give "10=11". A row
        // where either fails to parse is left out, and the question is asked only when a pair
        // remains.
        if (AdviceStatements::parseId(value(row, QStringLiteral("STRSCDID")), &start)
            && AdviceStatements::parseId(value(row, QStringLiteral("ENDSCDID")), &end))
            pairs << QString::number(start) + u'=' + QString::number(end);
    }
    if (!pairs.isEmpty() && confirmed(QStringLiteral("The selected schedule entries will be removed.  Proceed?")))
        removeSchedules(AutoDbaSchedules::removeEntries(pairs));
}

void AdviceActions::RmvScdEntireDefinitionClick()
{
    if (!proceed() || !allowed(QStringLiteral("AUTOSCHED"), AutoDbaSchedules::refusalOneBlank()))
        return;
    QList<qint64> ids;
    for (int row : selected()) {
        qint64 id = 0;
        // Rows whose SCHEDULEID does not parse are left out, and nothing is asked when none
        // remains.
        if (AdviceStatements::parseId(value(row, QStringLiteral("SCHEDULEID")), &id))
            ids << id;
    }
    if (!ids.isEmpty()
        && confirmed(QStringLiteral("The selected schedules will be removed with all of their entries.  Proceed?")))
        removeSchedules(AutoDbaSchedules::removeSchedules(ids));
}
