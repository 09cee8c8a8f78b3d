/*
 * Carries out the active users list's actions on its selected job or jobs. Views and host commands
 * read the selected row through selectedValue() and selectedJob(). selectedJob() revalidates the
 * row's number, user and name through QualifiedJob before any command is built, and changes also
 * pass the EDITUAACT privilege check. Showing a server log takes two steps, GetJdeLogFolder() and
 * then ShowJdeLog(), which share the JdeServerLogs member that keeps folders already found. The
 * attribute dialogs are filled from every row marked in the grid, and the list is refreshed after
 * them.
 */
#include "monitor/activeusers/SelectedJobActions.h"

#include "hostaccess/HostQuery.h"
#include "hostaccess/ObjectName.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/forms/TConfirmForm.h"
#include "monitor/activeusers/JdeIniFolders.h"
#include "monitor/activeusers/JobCommands.h"
#include "monitor/activeusers/MonitorDataGrid.h"
#include "monitor/activeusers/TChgQryAForm.h"
#include "monitor/activeusers/TJobAttrForm.h"
#include "monitor/activeusers/TQtempObjectsGrid.h"
#include "monitor/activeusers/TSysForm.h"
#include "monitor/viewers/TJdeDataForm.h"
#include "monitor/viewers/TJobDataForm.h"
#include "monitor/viewers/TRichEditForm.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// This is the HELD column's text for a held job; any other text counts as not held.
const QString held = QStringLiteral("Yes");

QString refusalTo(const QString &what)
{
    return QStringLiteral("You are not authorized to ") + what
           + QStringLiteral(".  Contact your administrator for authorization.");
}

} // namespace

SelectedJobActions::SelectedJobActions(TSysForm &list, const ToolContext &context, MonitorState &state,
                                       std::function<void(bool held)> holdCaptions)
    : m_list(list), m_context(context), m_state(state), m_logs(context.connection, state),
      m_holdCaptions(std::move(holdCaptions))
{
}

bool SelectedJobActions::selectedHeld() const
{
    return selectedValue(QStringLiteral("HELD")) == held;
}

void SelectedJobActions::showJdeLog(bool debug)
{
    QString folder;
    if (GetJdeLogFolder(debug, folder))
        ShowJdeLog(debug, folder);
}

QString SelectedJobActions::selectedValue(const QString &column) const
{
    const int row = m_list.ActJobs->selectedRow();
    // selectedRow() is used directly as the result set's row index, which counts from 0.
    return row < 0 ? QString() : m_list.ActJobs->ResultSet()->GetValue(column, row);
}

std::optional<QualifiedJob> SelectedJobActions::selectedJob()
{
    if (!m_list.JobSelected())
        return std::nullopt;
    const std::optional<QualifiedJob> job =
        QualifiedJob::of(selectedValue(QStringLiteral("JOBNUMBER")), selectedValue(QStringLiteral("JOBUSER")),
                         selectedValue(QStringLiteral("JOBNAME")));
    // The message is shown here, so callers only have to return when nothing comes back.
    if (!job)
        Dialogs::showMessage(QStringLiteral("The selected row does not name a job that can be acted on."));
    return job;
}

bool SelectedJobActions::allowed(const QString &refusal) const
{
    return m_context.allowed(QStringLiteral("EDITUAACT"), refusal);
}

void SelectedJobActions::showDetail(int detail)
{
    const std::optional<QualifiedJob> job = selectedJob();
    if (!job)
        return;
    const TSysForm::Detail &which = TSysForm::details().at(detail);
    TJobDataForm viewer(m_context.connection, &m_list);
    // The display command is built from the validated job, not from the row's raw text.
    viewer.CommandText = JobCommands::display(*job, which.option);
    viewer.SpooledFile = which.file;
    viewer.setWindowTitle(job->text() + which.suffix);
    Dialogs::execModal(&viewer);
}

void SelectedJobActions::showPlanCache()
{
    const std::optional<QualifiedJob> job = selectedJob();
    if (!job)
        return;
    TRichEditForm viewer(&m_list, m_context.connection, job->text(), QStringLiteral("YKCACHEDMP"));
    viewer.setWindowTitle(job->text() + QStringLiteral(" - Plan cache data"));
    Dialogs::execModal(&viewer);
}

void SelectedJobActions::showQtempObjects()
{
    const std::optional<QualifiedJob> job = selectedJob();
    if (!job)
        return;
    TQtempObjectsGrid list(m_context, job->text() + QStringLiteral(" - list of QTEMP library objects"),
                           selectedValue(QStringLiteral("QUALJOB")), &m_list);
    Dialogs::execModal(&list);
}

bool SelectedJobActions::GetJdeLogFolder(bool debug, QString &folder)
{
    if (!m_list.JobSelected())
        return false;
    // A job counts as a batch program when its name starts with 'R' and its type starts with
    // "Batch"; for any other job the action goes on only if the user answers Yes.
    const bool batchProgram = selectedValue(QStringLiteral("JOBNAME")).startsWith(u'R')
                              && selectedValue(QStringLiteral("JOBTYPE")).left(5) == QStringLiteral("Batch");
    if (!batchProgram
        && Dialogs::messageDlg(QStringLiteral("JDE IFS logs are only available for UBEs.  We do not think selected "
                                              "job is a UBE.  Proceed anyway?"),
                               Dialogs::Icon::Question, Dialogs::Yes | Dialogs::No)
               != Dialogs::Yes) {
        return false;
    }
    // A folder already found for this kind of log is reused without reading the ini member again.
    if (const QString kept = m_logs.kept(debug); !kept.isEmpty()) {
        folder = kept;
        return true;
    }
    std::optional<MonitorState::JdeIniLocation> location;
    // jdeIniLocation is a callable in the shared state. It is asked first with false and, when
    // that gives nothing, with true; without the callable no location is known.
    if (m_state.jdeIniLocation) {
        location = m_state.jdeIniLocation(m_context.connection, false);
        if (!location)
            location = m_state.jdeIniLocation(m_context.connection, true);
    }
    // Library and file must both be valid object names before they are used to read the member.
    if (!location || !ObjectName::isValid(location->library.trimmed()) || !ObjectName::isValid(location->file.trimmed())) {
        Dialogs::showMessage(QStringLiteral("You need to set the location of the JDE.INI file first.Check help text "
                                            "on editing OneWorld(R) JDE.INI file."));
        return false;
    }
    // The busy cursor object lives until the function returns, so it covers the host read and the
    // messages after it.
    Application::BusyCursor busy;
    if (!m_logs.read(*location)) {
        Dialogs::showMessage(QStringLiteral("Failed to retrieve IFS path designating location of JDE server log and "
                                            "debug log files from the ")
                             + location->library.trimmed() + u'/' + location->file.trimmed()
                             + QStringLiteral("(JDE) member."));
        return false;
    }
    // After a successful read, m_logs holds the folders, and the one for `debug` is handed back.
    folder = m_logs.folder(debug);
    return true;
}

void SelectedJobActions::ShowJdeLog(bool debug, const QString &folder)
{
    if (!m_list.JobSelected())
        return;
    // A folder entered before skips both the usability check and enter(). When enter() returns
    // false, the action ends without a message here.
    if (!m_logs.entered(folder)) {
        if (!JdeIniFolders::isUsable(folder)) {
            Dialogs::showMessage(QStringLiteral("The IFS path ") + folder
                                 + QStringLiteral(" found in JDE.INI file on the iSeries is not a valid folder."));
            return;
        }
        if (!m_logs.enter(folder))
            return;
    }
    TJdeDataForm viewer(m_context.connection, &m_list);
    // The log file's name comes from the job number of the selected row, which is read again here.
    viewer.FileName = JdeServerLogs::fileName(debug, selectedValue(QStringLiteral("JOBNUMBER")));
    viewer.Folder = folder;
    const QString job = selectedValue(QStringLiteral("QUALJOB"));
    viewer.setWindowTitle(job + (debug ? QStringLiteral(" - JDE server debug log") : QStringLiteral(" - JDE server log")));
    Dialogs::execModal(&viewer);
}

void SelectedJobActions::fillAttributeDialog(AttributeDialog &dialog)
{
    const TBsResults *results = m_list.ActJobs->ResultSet();
    // GetRowState counts rows from 1 and GetValue from 0, hence the row - 1 below. Every marked
    // row is added, not only the current one.
    for (int row = 1; row <= results->rowCount(); ++row) {
        if (!m_list.ActJobs->GetRowState(row))
            continue;
        const auto value = [results, row](const char *column) {
            return results->GetValue(QString::fromLatin1(column), row - 1);
        };
        const std::optional<QualifiedJob> job = QualifiedJob::of(value("JOBNUMBER"), value("JOBUSER"), value("JOBNAME"));
        // A row whose parts fail QualifiedJob is still added, shown by its QUALJOB text.
        dialog.addJob(value("PROFILE"), job ? job->text() : value("QUALJOB"), value("PCAPP"), value("JOBTYPE"));
    }
}

void SelectedJobActions::showAttributeDialog(AttributeDialog &dialog)
{
    // A change applied before Cancel (or before an OK with nothing left to send) is on
    // the host too.
    if (Dialogs::execModal(&dialog) == QDialog::Accepted || dialog.hasSent())
        m_list.TimedRefresh();
}

void SelectedJobActions::changeJob()
{
    if (!m_list.JobSelected() || !allowed(refusalTo(QStringLiteral("change job attributes"))))
        return;
    TJobAttrForm dialog(m_context.connection, &m_list);
    fillAttributeDialog(dialog);
    const QString lockWait = selectedValue(QStringLiteral("LOCKWAIT"));
    dialog.RunPty->setEditText(selectedValue(QStringLiteral("RUNPTY")));
    // A LOCKWAIT of -1 shows as *NOMAX and 0 as *SAME; any other value shows as it stands. For
    // PURGE, anything but *YES shows as *NO.
    dialog.LockWait->setEditText(lockWait == QStringLiteral("-1")  ? QStringLiteral("*NOMAX")
                                 : lockWait == QStringLiteral("0") ? QStringLiteral("*SAME")
                                                                   : lockWait);
    dialog.Purge->setEditText(selectedValue(QStringLiteral("PURGE")) == QStringLiteral("*YES") ? QStringLiteral("*YES")
                                                                                              : QStringLiteral("*NO"));
    dialog.TimeSlice->setEditText(selectedValue(QStringLiteral("TIMESLICE")));
    // This is called after every field is filled, so the prefilled values are the starting point
    // for the later change checks.
    dialog.clearChanges();
    showAttributeDialog(dialog);
}

void SelectedJobActions::changeQuery()
{
    if (!m_list.JobSelected() || !allowed(refusalTo(QStringLiteral("change query attributes"))))
        return;
    TChgQryAForm dialog(m_context.connection, m_context.programLibrary, &m_list);
    fillAttributeDialog(dialog);
    dialog.QryLmt->setEditText(selectedValue(QStringLiteral("QRYLMT")));
    dialog.Parallelism->setEditText(selectedValue(QStringLiteral("PARALLEL")));
    const QString tasks = selectedValue(QStringLiteral("TASKS"));
    const int count = tasks.toInt();
    // Counts outside 2-9998 show as *SAME, and so does a non-numeric text, because toInt() reads
    // it as 0. For example, "1" and "9999" both show as *SAME.
    dialog.Tasks->setText(count < 2 || count > 9998 ? QStringLiteral("*SAME") : tasks);
    const QString async = selectedValue(QStringLiteral("ASYNC"));
    // The box is ticked for either *ANY or *YES.
    dialog.AlwAsync->setChecked(async == QStringLiteral("*ANY") || async == QStringLiteral("*YES"));
    dialog.ApyRmt->setChecked(selectedValue(QStringLiteral("APYRMT")) == QStringLiteral("*YES"));
    dialog.Debug->setChecked(selectedValue(QStringLiteral("DEBUG")) == QStringLiteral("*YES"));
    // FormActivate() runs after the fields are set, because it reads Parallelism and the selected
    // jobs. It runs before clearChanges(), so its Tasks text is part of the starting point.
    dialog.FormActivate();
    dialog.clearChanges();
    showAttributeDialog(dialog);
}

void SelectedJobActions::holdOrRelease()
{
    const std::optional<QualifiedJob> job = selectedJob();
    if (!job || !allowed(refusalTo(QStringLiteral("hold jobs"))))
        return;
    Application::BusyCursor busy;
    // The held state is read before the command. The captions flip to the opposite state only when
    // the command succeeded, while the list is refreshed either way.
    const bool wasHeld = selectedHeld();
    if (HostQuery::command(m_context.connection, {wasHeld ? JobCommands::release(*job) : JobCommands::hold(*job)}))
        m_holdCaptions(!wasHeld);
    m_list.TimedRefresh();
}

void SelectedJobActions::end()
{
    const std::optional<QualifiedJob> job = selectedJob();
    if (!job || !allowed(refusalTo(QStringLiteral("end jobs"))))
        return;
    TConfirmForm confirm(&m_list);
    confirm.setWindowTitle(QStringLiteral("End job"));
    confirm.MessageText->setText(QStringLiteral("This will end job ") + job->text() + QStringLiteral(" for user ")
                                 + selectedValue(QStringLiteral("PROFILE"))
                                 + QStringLiteral(".  Are you sure you want to end this job?"));
    // The selection is checked again after the modal dialog; without a selected row, nothing is
    // ended.
    if (Dialogs::execModal(&confirm) != QDialog::Accepted || m_list.ActJobs->selectedRow() < 0)
        return;
    {
        Application::BusyCursor busy;
        // The list is reloaded below whatever this command returns.
        HostQuery::command(m_context.connection, {JobCommands::end(*job)});
    }
    // The ended job leaves the list at once.
    m_list.Showactiveusers1Click();
}

