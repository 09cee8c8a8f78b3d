/*
 * Drives the active users window against a simulated host. Each test starts from a fresh form and
 * a second signed-on session that has run one SELECT, then checks the commands and program calls
 * the host logged. init installs a responder that records every message box text and answers Yes
 * where offered, and a modal hook that routes each dialog through m_driveDialog; tests replace
 * m_driveDialog to fill in and press the buttons of the form they expect. The host log is cleared
 * after the form is built, so commandsSent and programsCalled hold only what the test's own
 * actions caused. Rows are found by QUALJOB through rowOf and selected with SetRowState at row
 * plus one.
 */
#include "hostaccess/TBsResults.h"
#include "hostaccess/forms/TConfirmForm.h"
#include "hostaccess/forms/TShowException.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/jobs/JobTable.h"
#include "monitor/activeusers/MonitorDataGrid.h"
#include "monitor/activeusers/TChgQryAForm.h"
#include "monitor/activeusers/TJobAttrForm.h"
#include "monitor/activeusers/TQtempObjectsGrid.h"
#include "monitor/viewers/TJdeDataForm.h"
#include "monitor/viewers/TJobDataForm.h"
#include "monitor/viewers/TRichEditForm.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include <QPlainTextEdit>
#include "monitor/activeusers/TRefreshTimeForm.h"
#include "monitor/activeusers/TSysForm.h"
#include "monitor/charts/TJDEStats.h"
#include "monitor/common/MonitorState.h"
#include "tests/fixtures/ActiveHost.h"
#include "tests/hostsim/HostClient.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTreeWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

namespace {

// Run by the second session in init; tests expect it in the LASTSQL column, in the explain
// hand-over and in the plan cache viewer.
const QString lastStatement = QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ITEM");
// Run only after the query time limit has been set to 1, where the host is expected to stop it
// with SQL0666.
const QString longStatement =
    QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ORDERLINE A, SAMPLE.ORDERLINE B WHERE A.ORDERNO + B.ORDERNO < 0");

} // namespace

// The active users window against a real host: the test's own second session is a job
// in the list with its client address and last statement, under the filters that take
// it; hold, release, end and the attribute changes act on that session and reach the
// host as the exact commands; invalid values keep their dialog open and send nothing.
class tst_TSysForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listsTheSecondSessionUnderItsFilters();
    void holdMakesTheSessionWaitUntilRelease();
    void refreshTickUnderAnErrorBoxWaitsForTheAction_data();
    void refreshTickUnderAnErrorBoxWaitsForTheAction();
    void holdingTheMonitorsOwnJobIsRefused();
    void endJobClosesTheSessionAndTheListDropsIt();
    void changedQueryTimeLimitCancelsTheNextLongStatement();
    void changedJobAttributesOnlyForEachSelectedJob();
    void attributesAppliedBeforeClosingShowInTheList_data();
    void attributesAppliedBeforeClosingShowInTheList();
    void invalidValuesKeepTheDialogsOpen();
    void refreshIntervalRefusesBadEntries();
    void refusedPrivilegeSendsNothing();
    void pasteHandsTheLastStatementToExplain();
    void viewersOpenForTheSelectedJob();
    void batchJobsTakeTheHostsQueryCommand();
    void shortIntervalWarnsAndRecommends();
    void logsComeFromTheFoldersJdeIniNames();
    void qtempObjectsOfAJobWithTheLongestName();

private:
    // The row of the second session's job, selected; -1 when it is not listed.
    int selectSecondSession();
    // Linear scan of the QUALJOB column of the current result set; -1 when the job is not listed.
    int rowOf(const QString &qualifiedJob) const;
    QStringList commandsSent() const;

    std::unique_ptr<ActiveHost> m_host;
    std::unique_ptr<HostClient> m_second;
    QString m_secondJob;
    MonitorState m_state;
    // Filled once in initTestCase; its callbacks capture this, so per-test changes to m_granted
    // and m_explained take effect.
    ToolContext m_context;
    // Privilege codes that checkPriv grants; init resets it to EDITUAACT alone.
    QStringList m_granted;
    QStringList m_boxes;
    QList<QStringList> m_explained;
    // Decides the result of every modal dialog; init resets it to reject all of them.
    std::function<int(QDialog *)> m_driveDialog;
    std::unique_ptr<TSysForm> m_form;
};

void tst_TSysForm::initTestCase()
{
    m_host = std::make_unique<ActiveHost>();
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    // Points DLOPATH in the family key at the layout directory, with a trailing slash appended, so
    // the form and its data views find their layouts.
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    QVERIFY(family.writeString(QStringLiteral("DLOPATH"), QStringLiteral(LAYOUTDIR "/")));
    m_context.system = ActiveHost::systemName();
    m_context.connection = m_host->connection();
    m_context.programLibrary = HostSimulator::programLibrary();
    // Reads m_granted at call time, so clearing it within a test refuses every privilege from then
    // on.
    m_context.checkPriv = [this](const QString &code) { return m_granted.contains(code); };
    // Records each hand-over and reports success without opening anything.
    m_context.explainStatements = [this](const QStringList &statements) {
        m_explained << statements;
        return true;
    };
}

void tst_TSysForm::init()
{
    m_boxes.clear();
    m_explained.clear();
    m_granted = {QStringLiteral("EDITUAACT")};
    m_driveDialog = [](QDialog *) { return int(QDialog::Rejected); };
    Dialogs::setResponder([this](const Dialogs::Box &box) {
        m_boxes << box.text;
        // Answers Yes when offered, else Ok, so every confirmation question proceeds, such as the
        // overrides question of the query attribute change.
        return box.buttons.testFlag(Dialogs::Yes) ? Dialogs::Yes : Dialogs::Ok;
    });
    Dialogs::setModalHook([this](QDialog *dialog) { return m_driveDialog(dialog); });

    m_second = std::make_unique<HostClient>();
    QVERIFY(m_second->connectTo(m_host->host().port()));
    QVERIFY(m_second->signOn(HostFixture::user(), HostFixture::password()));
    // The sign-on is the last call the host logged, so its job is the second session's job.
    m_secondJob = m_host->host().calls().last().job;
    // Gives the job a last SQL statement before the form first lists it.
    QVERIFY(m_second->select(lastStatement).messages.isEmpty());
    // Built after the second session signs on, so its first list already holds that job.
    m_form = std::make_unique<TSysForm>(m_context, m_state);
    // Drops the sign-on, the SELECT and the form's first listing, so later checks see only what
    // the test caused.
    m_host->clearLog();
}

void tst_TSysForm::cleanup()
{
    // The form goes before the second session, and the hooks are cleared last.
    m_form.reset();
    m_second.reset();
    Dialogs::setResponder({});
    Dialogs::setModalHook({});
}

int tst_TSysForm::rowOf(const QString &qualifiedJob) const
{
    const TBsResults *results = m_form->ActJobs->ResultSet();
    for (int row = 0; row < results->rowCount(); ++row) {
        if (results->GetValue(QStringLiteral("QUALJOB"), row) == qualifiedJob)
            return row;
    }
    return -1;
}

int tst_TSysForm::selectSecondSession()
{
    const int row = rowOf(m_secondJob);
    if (row >= 0) {
        m_form->ActJobs->clearSelection();
        // SetRowState takes the zero-based result row plus one, as it does everywhere in these
        // tests.
        m_form->ActJobs->SetRowState(row + 1, true);
    }
    return row;
}

QStringList tst_TSysForm::commandsSent() const
{
    return m_host->host().commands();
}

void tst_TSysForm::listsTheSecondSessionUnderItsFilters()
{
    // A new form starts on the Client/Server filter.
    QCOMPARE(m_form->windowTitle(), QStringLiteral("ardova/MONITOR users - Client/Server jobs"));
    const int row = rowOf(m_secondJob);
    QVERIFY(row >= 0);
    const TBsResults *results = m_form->ActJobs->ResultSet();
    QCOMPARE(results->GetValue(QStringLiteral("IPADDR"), row), QStringLiteral("127.0.0.1"));
    QCOMPARE(results->GetValue(QStringLiteral("LASTSQL"), row), lastStatement);
    QCOMPARE(results->GetValue(QStringLiteral("JOBTYPE"), row), QStringLiteral("Server"));
    const QStringList calls = m_host->programsCalled();
    QVERIFY(calls.isEmpty()); // the list came at creation, before the log was cleared

    const auto jobTypes = [this] {
        QSet<QString> types;
        for (int i = 0; i < m_form->ActJobs->ResultSet()->rowCount(); ++i)
            types << m_form->ActJobs->ResultSet()->GetValue(QStringLiteral("JOBTYPE"), i);
        return types;
    };
    QCOMPARE(jobTypes(), QSet<QString>{QStringLiteral("Server")});
    // Filter A lists all jobs, which includes the second session.
    m_form->ToolButton6Click(QStringLiteral("A"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("ardova/MONITOR users - All jobs"));
    QVERIFY(rowOf(m_secondJob) >= 0);
    QVERIFY(m_form->ActJobs->ResultSet()->rowCount() >= 2); // the lister and the second session

    // The second session is not a OneWorld job, so filter Z drops it.
    m_form->ToolButton6Click(QStringLiteral("Z"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("ardova/MONITOR users - JDE OneWorld only jobs"));
    QCOMPARE(rowOf(m_secondJob), -1);
    // One listing program call per filter change: A and Z.
    QCOMPARE(m_host->programsCalled(), (QStringList{"YKACTODBC", "YKACTODBC"}));

    // Each data view reads its own layout and still shows the job.
    for (int view = 1; view <= TSysForm::dataViews().size(); ++view) {
        // Each view is chosen after going back to filter S.
        m_form->ToolButton6Click(QStringLiteral("S"));
        m_form->SelectDataView(view);
        QVERIFY2(rowOf(m_secondJob) >= 0, qPrintable(TSysForm::dataViews().at(view - 1).layout));
    }
    QCOMPARE(m_boxes, QStringList());
}

void tst_TSysForm::holdMakesTheSessionWaitUntilRelease()
{
    QVERIFY(selectSecondSession() >= 0);
    const std::shared_ptr<Job> job = m_host->host().jobs().find(m_secondJob);
    QVERIFY(job);
    // The first click holds the selected job.
    m_form->Holdjob3Click();
    QVERIFY(job->status().held);
    QCOMPARE(m_form->findChild<QAction *>(QStringLiteral("Holdjob3"))->text(), QStringLiteral("&Release job"));
    QCOMPARE(m_form->findChild<QAction *>(QStringLiteral("Holdjob2"))->text(), QStringLiteral("Release job"));

    // The statement is sent as a remote variable-length character parameter of length 20000.
    const QList<CallParm> parms = {{QStringLiteral("SQL"), Wire::RemoteVChar, 20000, lastStatement}};
    // Sent without waiting for the reply: the held job will not answer until released.
    QVERIFY(m_second->send(QStringLiteral("YKSQLSEL"), parms));
    // Waits until the host reports the job parked on the held state with the call pending.
    QTRY_VERIFY(job->status().waitingWhileHeld);

    // The list kept the job selected and shows it held: the next click releases it.
    QCOMPARE(m_form->ActJobs->GetValue(QStringLiteral("QUALJOB")), m_secondJob);
    QCOMPARE(m_form->ActJobs->GetValue(QStringLiteral("HELD")), QStringLiteral("Yes"));
    // A second click on the same action now releases, because the selected row shows HELD Yes.
    m_form->Holdjob3Click();
    // The pending call completes only once the job is released.
    QVERIFY(m_second->receive(QStringLiteral("YKSQLSEL"), parms).complete);
    QVERIFY(!job->status().held);
    QCOMPARE(m_form->findChild<QAction *>(QStringLiteral("Holdjob3"))->text(), QStringLiteral("&Hold job"));
    QCOMPARE(commandsSent(), (QStringList{"HLDJOB JOB(" + m_secondJob + ")", "RLSJOB JOB(" + m_secondJob + ")"}));
    QCOMPARE(m_boxes, QStringList());
}

void tst_TSysForm::refreshTickUnderAnErrorBoxWaitsForTheAction_data()
{
    QTest::addColumn<bool>("statistics");
    QTest::newRow("the list's refresh") << false;
    QTest::newRow("the OneWorld statistics' refresh") << true;
}

// A refresh timer ticking while the error box of a job action is up (the action's
// wait has lifted its input filter for the box) starts no call of its own: the user
// sees the action's one box, not a refused call's box at each tick.
void tst_TSysForm::refreshTickUnderAnErrorBoxWaitsForTheAction()
{
    QFETCH(bool, statistics);
    // For the statistics case, the statistics window is opened and its own timer is ticked instead
    // of the list's.
    QTimer *timer = statistics ? m_form->JDEOneWorldvsSystemstats1Click()->Timer1 : m_form->Timer1;
    QVERIFY(selectSecondSession() >= 0);
    const QString refusal = QStringLiteral("CPF1352 - Function not done. Job in transition condition.");
    // Makes the host refuse the next command with this message, so the hold raises an error box.
    m_host->faults().injectServerMessage(refusal);
    QStringList errorBoxes;
    bool ticked = false;
    // On the first error box, fires the timer's timeout from inside the modal, as a tick would
    // arrive while the box is up.
    m_driveDialog = [&](QDialog *dialog) {
        if (auto *box = qobject_cast<TShowException *>(dialog)) {
            errorBoxes << box->FirstLevelText->text();
            if (errorBoxes.size() == 1)
                ticked = QMetaObject::invokeMethod(timer, "timeout");
        }
        return int(QDialog::Rejected);
    };
    m_form->Holdjob3Click();
    QVERIFY(ticked);
    // Exactly one error box: the tick must not have started a call whose refusal shows a second
    // one.
    QVERIFY2(errorBoxes.size() == 1, qPrintable(errorBoxes.join(QStringLiteral(" | "))));
    QVERIFY2(errorBoxes.first().contains(refusal), qPrintable(errorBoxes.first()));
    QCOMPARE(m_boxes, QStringList());
    // The list was not emptied by the refused hold or the tick.
    QVERIFY(rowOf(m_secondJob) >= 0);
}

// The job serving the monitor's own connection, held, would keep every later call of
// the monitor waiting: the host refuses, the monitor says so and goes on.
void tst_TSysForm::holdingTheMonitorsOwnJobIsRefused()
{
    // Refreshes, so the last call the host logged is the monitor's own listing and its job is the
    // monitor's job.
    m_form->Showactiveusers1Click();
    const QString ownJob = m_host->host().calls().last().job;
    QVERIFY(ownJob != m_secondJob);
    const int row = rowOf(ownJob);
    QVERIFY(row >= 0);
    m_form->ActJobs->clearSelection();
    m_form->ActJobs->SetRowState(row + 1, true);
    m_host->clearLog();
    // Collects the texts of error dialogs raised by the action below.
    ModalRecorder errors;

    m_form->Holdjob3Click();
    // The command is still sent; the refusal comes from the host, not from the monitor.
    QCOMPARE(commandsSent(), QStringList{"HLDJOB JOB(" + ownJob + ")"});
    QCOMPARE(errors.errorTexts.size(), 1);
    QVERIFY2(errors.errorTexts.first().contains(QStringLiteral("CPF1340")), qPrintable(errors.errorTexts.first()));
    QVERIFY(!m_host->host().jobs().find(ownJob)->status().held);
    QCOMPARE(m_form->findChild<QAction *>(QStringLiteral("Holdjob3"))->text(), QStringLiteral("&Hold job"));
    // The refresh that followed answered, and so does the next.
    QCOMPARE(m_host->programsCalled(), (QStringList{"YKCMD", "YKACTODBC"}));
    m_form->Showactiveusers1Click();
    // After the refused hold, the next listing shows the monitor's own job as not held.
    QCOMPARE(m_form->ActJobs->ResultSet()->GetValue(QStringLiteral("HELD"), rowOf(ownJob)), QStringLiteral("No"));
}

void tst_TSysForm::endJobClosesTheSessionAndTheListDropsIt()
{
    QVERIFY(selectSecondSession() >= 0);
    QString asked;
    // Accepts only the confirmation form, recording its title and message; any other dialog is
    // rejected.
    m_driveDialog = [&asked](QDialog *dialog) {
        auto *confirm = qobject_cast<TConfirmForm *>(dialog);
        if (!confirm)
            return int(QDialog::Rejected);
        asked = confirm->windowTitle() + u'|' + confirm->MessageText->text();
        return int(QDialog::Accepted);
    };
    m_form->Endjob3Click();
    QCOMPARE(asked, "End job|This will end job " + m_secondJob + " for user " + HostFixture::user()
                        + ".  Are you sure you want to end this job?");
    // Ends with OPTION(*IMMED) after the confirmation was accepted.
    QCOMPARE(commandsSent(), QStringList{"ENDJOB JOB(" + m_secondJob + ") OPTION(*IMMED)"});
    // The refresh that follows no longer lists the ended job, though its session may
    // still be closing.
    QCOMPARE(rowOf(m_secondJob), -1);
    QVERIFY(m_second->closedByHost());
    // The list was refreshed after the end.
    QCOMPARE(m_host->programsCalled().mid(m_host->programsCalled().indexOf(QStringLiteral("YKCMD"))),
             (QStringList{"YKCMD", "YKACTODBC"}));
    // The host drops the job asynchronously, so this waits for it.
    QTRY_VERIFY(!m_host->host().jobs().find(m_secondJob));
    m_form->Showactiveusers1Click();
    QCOMPARE(rowOf(m_secondJob), -1);
}

void tst_TSysForm::changedQueryTimeLimitCancelsTheNextLongStatement()
{
    QVERIFY(selectSecondSession() >= 0);
    bool loggingShown = false;
    QString tasksShown;
    bool tasksLabelled = false;
    m_driveDialog = [&](QDialog *dialog) {
        auto *query = qobject_cast<TChgQryAForm *>(dialog);
        if (!query)
            return int(QDialog::Rejected);
        // QueryLogging is visible for a session of the database server.
        loggingShown = !query->QueryLogging->isHidden();
        // "*SAME" whole, under a label whose "&" is its mnemonic.
        tasksShown = query->Tasks->text();
        for (const QLabel *label : query->findChildren<QLabel *>())
            tasksLabelled |= label->text() == QLatin1String("&Maximum parallel tasks allowed:") && label->buddy() == query->Tasks;
        // A query limit of 1 is sent as QRYTIMLMT(1); each parameter is followed by a space, hence
        // the trailing blank in the expected command.
        query->QryLmt->setEditText(QStringLiteral("1"));
        query->Button3Click();
        return query->result();
    };
    m_form->Changequeryattributes1Click();
    QVERIFY(loggingShown); // a session of the database server takes the product's command
    QCOMPARE(tasksShown, QStringLiteral("*SAME"));
    QVERIFY(tasksLabelled);
    QCOMPARE(commandsSent(), QStringList{"YKPGM/CHGODBCA JOB(" + m_secondJob + ") QRYTIMLMT(1) "});
    // The overrides question, answered Yes by the responder, is the only box shown.
    QCOMPARE(m_boxes, QStringList{QStringLiteral("This action irreversibly overrides any existing user policies for "
                                                 "the duration of this job. Proceed?")});
    // The list was refreshed after the change and shows the new limit.
    QCOMPARE(m_form->ActJobs->ResultSet()->GetValue(QStringLiteral("QRYLMT"), rowOf(m_secondJob)), QStringLiteral("1"));

    // The second session is now expected to be stopped by the limit it had none of before.
    const CallReply longOne = m_second->select(longStatement);
    QCOMPARE(longOne.messages,
             QStringList{QStringLiteral("SQL0666 - SQL query exceeds specified time limit or storage limit.")});
}

void tst_TSysForm::changedJobAttributesOnlyForEachSelectedJob()
{
    // A second job of the same user, both selected.
    HostClient third;
    QVERIFY(third.connectTo(m_host->host().port()));
    QVERIFY(third.signOn(HostFixture::user(), HostFixture::password()));
    const QString thirdJob = m_host->host().calls().last().job;
    // Refreshes so the third job is listed before its row is looked up.
    m_form->Showactiveusers1Click();
    m_host->clearLog();
    m_form->ActJobs->clearSelection();
    m_form->ActJobs->SetRowState(rowOf(m_secondJob) + 1, true);
    // Rows are selected one after the other, and the selection keeps both.
    m_form->ActJobs->SetRowState(rowOf(thirdJob) + 1, true);

    int listed = 0;
    m_driveDialog = [&listed](QDialog *dialog) {
        auto *attributes = qobject_cast<TJobAttrForm *>(dialog);
        if (!attributes)
            return int(QDialog::Rejected);
        // The dialog lists one entry per selected job.
        listed = attributes->SelectedJobs->topLevelItemCount();
        attributes->LockWait->setEditText(QStringLiteral("60"));
        attributes->Button3Click();
        return attributes->result();
    };
    m_form->Changejob1Click();
    QCOMPARE(listed, 2);
    // One CHGJOB per selected job; the order they are sent in is not checked, so both lists are
    // sorted.
    QStringList expected{"CHGJOB JOB(" + m_secondJob + ") DFTWAIT(60) ", "CHGJOB JOB(" + thirdJob + ") DFTWAIT(60) "};
    QStringList sent = commandsSent();
    std::sort(expected.begin(), expected.end());
    std::sort(sent.begin(), sent.end());
    QCOMPARE(sent, expected);
    QCOMPARE(m_host->host().jobs().find(thirdJob)->status().defaultWait, 60);
}

void tst_TSysForm::attributesAppliedBeforeClosingShowInTheList_data()
{
    QTest::addColumn<bool>("ok"); // else Cancel
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

// Apply sends at once; OK then has nothing left to send, and Cancel takes nothing back:
// either way the list shows what the host holds now.
void tst_TSysForm::attributesAppliedBeforeClosingShowInTheList()
{
    QFETCH(bool, ok);
    QVERIFY(selectSecondSession() >= 0);
    m_driveDialog = [ok](QDialog *dialog) {
        auto *attributes = qobject_cast<TJobAttrForm *>(dialog);
        if (!attributes)
            return int(QDialog::Rejected);
        attributes->LockWait->setEditText(QStringLiteral("120"));
        // Apply sends the change at once; the button pressed next decides only how the dialog
        // closes.
        attributes->ApplyClick();
        if (ok)
            attributes->Button3Click();
        else
            attributes->Button2->click();
        return attributes->result();
    };
    m_form->Changejob1Click();
    QCOMPARE(commandsSent(), QStringList{"CHGJOB JOB(" + m_secondJob + ") DFTWAIT(120) "});
    QCOMPARE(m_host->host().jobs().find(m_secondJob)->status().defaultWait, 120);
    QCOMPARE(m_form->ActJobs->ResultSet()->GetValue(QStringLiteral("LOCKWAIT"), rowOf(m_secondJob)),
             QStringLiteral("120"));
}

void tst_TSysForm::invalidValuesKeepTheDialogsOpen()
{
    QVERIFY(selectSecondSession() >= 0);
    QList<int> results;
    m_driveDialog = [&results](QDialog *dialog) {
        if (auto *attributes = qobject_cast<TJobAttrForm *>(dialog)) {
            // A run priority of 0 is refused with a box, and the dialog stays open.
            attributes->RunPty->setEditText(QStringLiteral("0"));
            attributes->Button3Click();
            results << attributes->result();
            // Text that would add a second parameter to the command is refused the same way.
            attributes->RunPty->setEditText(QStringLiteral("20) RUNPTY(1"));
            attributes->Button3Click();
            results << attributes->result();
            return attributes->result();
        }
        if (auto *query = qobject_cast<TChgQryAForm *>(dialog)) {
            // The expected boxes show the overrides question coming before this dialog's
            // validation message.
            query->QryLmt->setEditText(QStringLiteral("5x"));
            query->Button3Click();
            results << query->result();
            return query->result();
        }
        return int(QDialog::Rejected);
    };
    m_form->Changejob1Click();
    m_form->Changequeryattributes1Click();
    QCOMPARE(results, (QList<int>{0, 0, 0})); // none closed
    QCOMPARE(m_boxes, (QStringList{"Run priority is invalid.", "Run priority is invalid.",
                                   "This action irreversibly overrides any existing user policies for the duration of "
                                   "this job. Proceed?",
                                   "Query limit is invalid."}));

    // OK with nothing changed closes as Cancel and sends nothing.
    m_driveDialog = [&results](QDialog *dialog) {
        auto *attributes = qobject_cast<TJobAttrForm *>(dialog);
        if (attributes)
            attributes->Button3Click();
        // For dialogs other than the attribute form, the result as the hook found it.
        results << dialog->result();
        return dialog->result();
    };
    m_form->Changejob1Click();
    // OK with nothing changed closes as Rejected.
    QCOMPARE(results.last(), int(QDialog::Rejected));
    QCOMPARE(commandsSent(), QStringList());
}

void tst_TSysForm::refreshIntervalRefusesBadEntries()
{
    // Entered in turn into one dialog: -5 and soon are each refused with a box, 15 is accepted.
    QStringList entries = {"-5", "soon", "15"};
    m_driveDialog = [&entries](QDialog *dialog) {
        auto *refresh = qobject_cast<TRefreshTimeForm *>(dialog);
        if (!refresh)
            return int(QDialog::Rejected);
        for (const QString &entry : std::as_const(entries)) {
            refresh->RefreshTime->setText(entry);
            refresh->OkClick();
        }
        return refresh->result();
    };
    m_form->ToolButton7Click();
    QCOMPARE(m_boxes.size(), 2);
    // Seconds are stored in milliseconds: 15 becomes 15000, and the timer is started with that
    // interval.
    QCOMPARE(m_form->RefreshInterval, 15000);
    QVERIFY(m_form->Timer1->isActive());
    QCOMPARE(m_form->Timer1->interval(), 15000);

    // An interval of 0 stops the timer instead of starting it.
    entries = {"0"};
    m_form->ToolButton7Click();
    QCOMPARE(m_form->RefreshInterval, 0);
    QVERIFY(!m_form->Timer1->isActive());
}

void tst_TSysForm::refusedPrivilegeSendsNothing()
{
    // With no privilege granted, checkPriv refuses every code.
    m_granted.clear();
    QVERIFY(selectSecondSession() >= 0);
    m_form->Holdjob3Click();
    m_form->Endjob3Click();
    QCOMPARE(m_boxes,
             (QStringList{"You are not authorized to hold jobs.  Contact your administrator for authorization.",
                          "You are not authorized to end jobs.  Contact your administrator for authorization."}));
    m_boxes.clear();
    m_form->ActJobs->clearSelection();
    // With no row selected, the selection message comes instead of the authority message.
    m_form->Holdjob3Click();
    QCOMPARE(m_boxes, QStringList{QStringLiteral("Please select (highlight) a job first.")});
    QCOMPARE(commandsSent(), QStringList());
}

void tst_TSysForm::pasteHandsTheLastStatementToExplain()
{
    // Shown and sized so the table has a real layout and visualRect returns on-screen cells.
    m_form->resize(1600, 400);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_boxes.clear();
    const int row = selectSecondSession();
    QVERIFY(row >= 0);
    QHeaderView *header = m_form->ActJobs->horizontalHeader();
    int lastSql = -1;
    // Finds the Last SQL statement column by its header text rather than by a fixed position.
    for (int section = 0; section < header->count(); ++section) {
        if (m_form->ActJobs->model()->headerData(section, Qt::Horizontal).toString() == QStringLiteral("Last SQL statement"))
            lastSql = section;
    }
    QVERIFY(lastSql >= 0);
    // Widened so the cell has room and its centre falls inside it after scrolling.
    header->resizeSection(lastSql, 200);
    m_form->ActJobs->scrollTo(m_form->ActJobs->model()->index(row, lastSql));
    const QRect cell = m_form->ActJobs->visualRect(m_form->ActJobs->model()->index(row, lastSql));
    // The popup position decides which cell, and so which column, the paste reads.
    m_form->ActJobs->preparePopup(cell.center());
    m_form->PasteToVisualExplain();
    QCOMPARE(m_explained, QList<QStringList>{QStringList{lastStatement}});

    // Over another column the explain window opens empty.
    m_form->ActJobs->preparePopup(m_form->ActJobs->visualRect(m_form->ActJobs->model()->index(row, 0)).center());
    // Over column 0 nothing is handed on, so the recorded hand-overs stay at one.
    m_form->PasteToVisualExplain();
    QCOMPARE(m_explained.size(), 1);
}

void tst_TSysForm::viewersOpenForTheSelectedJob()
{
    // Creates a file in the second session's QTEMP so the QTEMP object list has a first entry.
    QVERIFY(m_second->execute(QStringLiteral("CREATE TABLE QTEMP.PICKS (N INTEGER)"), QStringLiteral("YKSQLEXEC0"))
                .messages.isEmpty());
    QVERIFY(selectSecondSession() >= 0);
    QStringList seen;
    // Each viewer is refreshed inside the hook, and its title and content are recorded before it
    // is rejected.
    m_driveDialog = [&seen](QDialog *dialog) {
        if (auto *job = qobject_cast<TJobDataForm *>(dialog)) {
            job->RefreshClick();
            seen << job->windowTitle() << job->CommandText + u'|' + job->SpooledFile
                 << QString::number(job->Log->toPlainText().contains(QStringLiteral("Job name . . . :")));
        } else if (auto *server = qobject_cast<TRichEditForm *>(dialog)) {
            server->RefreshClick();
            seen << server->windowTitle() << QString::number(server->Log->toPlainText().contains(lastStatement));
        } else if (auto *qtemp = qobject_cast<TQtempObjectsGrid *>(dialog)) {
            qtemp->RefreshClick();
            seen << qtemp->windowTitle() << qtemp->QtempGrid->ResultSet()->GetValue(QStringLiteral("OBJECT"), 0);
        }
        return int(QDialog::Rejected);
    };
    m_form->showJobDetail(3); // run attributes
    m_form->PlanCacheDataDumpClick();
    m_form->QtempObjectsListClick();
    // The expected entries follow the order of the three calls above.
    QCOMPARE(seen, (QStringList{m_secondJob + " - Run attributes",
                                "DSPJOB JOB(" + m_secondJob + ") OUTPUT(*PRINT) OPTION(*RUNA)|QPDSPJOB", "1",
                                m_secondJob + " - Plan cache data", "1",
                                m_secondJob + " - list of QTEMP library objects", "PICKS"}));
    QCOMPARE(m_boxes, QStringList());
}

void tst_TSysForm::batchJobsTakeTheHostsQueryCommand()
{
    // Added straight to the host's job table, so only filter A lists it.
    auto batch = std::make_shared<Job>(777001, HostFixture::user(), QStringLiteral("NIGHTLY"), Job::Type::Batch,
                                       QStringLiteral("QBATCH"));
    m_host->host().jobs().add(batch);
    m_form->ToolButton6Click(QStringLiteral("A"));
    const int row = rowOf(batch->qualifiedName());
    QVERIFY(row >= 0);
    m_form->ActJobs->SetRowState(row + 1, true);
    m_host->clearLog();
    QString tasksAfter;
    bool loggingShown = true;
    m_driveDialog = [&](QDialog *dialog) {
        auto *query = qobject_cast<TChgQryAForm *>(dialog);
        if (!query)
            return int(QDialog::Rejected);
        loggingShown = !query->QueryLogging->isHidden();
        // With *NBRTASKS and 1 task, the field reads 2 after OK, and 2 is what is sent.
        query->Parallelism->setEditText(QStringLiteral("*NBRTASKS"));
        query->Tasks->setText(QStringLiteral("1"));
        query->Button3Click();
        tasksAfter = query->Tasks->text();
        return query->result();
    };
    m_form->Changequeryattributes1Click();
    // QueryLogging is hidden for a batch job.
    QVERIFY(!loggingShown);
    QCOMPARE(tasksAfter, QStringLiteral("2"));
    // A batch job gets CHGQRYA instead of the command used for the server session.
    QCOMPARE(commandsSent(), QStringList{"CHGQRYA JOB(" + batch->qualifiedName() + ") DEGREE(*NBRTASKS 2) "});
    QCOMPARE(batch->status().attributes.degree, QStringLiteral("*NBRTASKS"));
    QCOMPARE(batch->status().attributes.tasks, 2);
    m_host->host().jobs().remove(*batch);
}

void tst_TSysForm::shortIntervalWarnsAndRecommends()
{
    // The longest refresh seen, in milliseconds, from which the dialog's recommendation is
    // expected to be 17 seconds.
    m_form->LongestRefresh = 7400;
    m_driveDialog = [](QDialog *dialog) {
        auto *refresh = qobject_cast<TRefreshTimeForm *>(dialog);
        if (!refresh)
            return int(QDialog::Rejected);
        // Called by hand, as activation of the dialog would, so the recommendation is computed
        // before OK.
        refresh->FormActivate();
        refresh->RefreshTime->setText(QStringLiteral("5"));
        refresh->OkClick();
        return refresh->result();
    };
    m_form->ToolButton7Click();
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(m_boxes.first().contains(QStringLiteral("Recommended value is 17 seconds.")));
    QCOMPARE(m_form->RefreshInterval, 5000); // the user confirmed it
}

// JDE.INI may put the debug log in a folder of its own: each log is read in its folder,
// whichever was opened first.
void tst_TSysForm::logsComeFromTheFoldersJdeIniNames()
{
    auto ube = std::make_shared<Job>(777002, HostFixture::user(), QStringLiteral("R0911"), Job::Type::Batch,
                                     QStringLiteral("QBATCH"));
    m_host->host().jobs().add(ube);
    // The ifs folder sits one level up from the directory of the QGPL library file.
    const QDir ifs(QFileInfo(m_host->host().libraryFile(QStringLiteral("QGPL"))).dir().filePath(QStringLiteral("../ifs")));
    QVERIFY(ifs.mkpath(QStringLiteral("JDESYS/debug")));
    // Both files carry the job number 777002 in their names, one in the log folder and one in the
    // debug folder.
    const QList<std::pair<QString, QByteArray>> logs = {{"JDESYS/log/jde_777002.log", "standard log line"},
                                                       {"JDESYS/debug/jdedebug_777002.log", "debug log line"}};
    for (const auto &[path, text] : logs) {
        QFile file(ifs.filePath(path));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    }
    const QString debugLine = QStringLiteral("UPDATE INI SET SRCDTA = '%1' WHERE SRCDTA LIKE 'DebugFile=%'");
    // Points DebugFile in the INI table at the debug folder, so the two logs live in different
    // folders.
    QVERIFY(m_host->host().query(QStringLiteral("JDESYS"), debugLine.arg("DebugFile=/JDESYS/debug/jdedebug.log")).ok);
    // Makes the monitor read JDE.INI from the JDESYS/INI table updated above.
    m_state.jdeIniLocation = [](TBsComm *, bool) {
        return std::optional<MonitorState::JdeIniLocation>({QStringLiteral("JDESYS"), QStringLiteral("INI")});
    };
    // Undoes the INI location, the added job and the DebugFile line even when a check returns
    // early.
    const auto restore = qScopeGuard([&] {
        m_state.jdeIniLocation = {};
        m_host->host().jobs().remove(*ube);
        m_host->host().query(QStringLiteral("JDESYS"), debugLine.arg("DebugFile=/JDESYS/log/jdedebug.log"));
    });
    m_form->ToolButton6Click(QStringLiteral("A"));
    const int row = rowOf(ube->qualifiedName());
    QVERIFY(row >= 0);
    m_form->ActJobs->SetRowState(row + 1, true);
    QStringList shown;
    m_driveDialog = [&shown](QDialog *dialog) {
        if (auto *log = qobject_cast<TJdeDataForm *>(dialog)) {
            log->RefreshClick();
            shown << log->Log->toPlainText();
        }
        return int(QDialog::Rejected);
    };
    // The log viewers are opened alternately, so each is read after the other has been opened.
    m_form->OneWorldlogfile1Click();
    m_form->OneWorlddebuglogfile1Click();
    m_form->OneWorldlogfile1Click();
    QCOMPARE(shown, (QStringList{"standard log line", "debug log line", "standard log line"}));
    QCOMPARE(m_boxes, QStringList());
}

// A job name of ten-character user and job names is 28 characters long, all of which
// name the job.
void tst_TSysForm::qtempObjectsOfAJobWithTheLongestName()
{
    // User and job names of ten characters each give the longest qualified job name.
    auto server = std::make_shared<Job>(777003, QStringLiteral("JDEPROXYUS"), QStringLiteral("QZDASOINIT"),
                                        Job::Type::Server, QStringLiteral("QUSRWRK"));
    server->setCurrentUser(HostFixture::user());
    // One QTEMP file for this job, with the size the host reports for it.
    server->setTempObjects({{QStringLiteral("PICKS"), QStringLiteral("PF")}}, 4096);
    m_host->host().jobs().add(server);
    // Removes the added job however the test ends.
    const auto remove = qScopeGuard([&] { m_host->host().jobs().remove(*server); });
    m_form->ToolButton6Click(QStringLiteral("A"));
    const int row = rowOf(server->qualifiedName());
    QVERIFY(row >= 0);
    m_form->ActJobs->SetRowState(row + 1, true);
    QString listed;
    m_driveDialog = [&listed](QDialog *dialog) {
        if (auto *qtemp = qobject_cast<TQtempObjectsGrid *>(dialog)) {
            qtemp->RefreshClick();
            listed = qtemp->QtempGrid->ResultSet()->GetValue(QStringLiteral("OBJECT"), 0);
        }
        return int(QDialog::Rejected);
    };
    m_form->QtempObjectsListClick();
    QCOMPARE(listed, QStringLiteral("PICKS"));
}

QTEST_MAIN(tst_TSysForm)
#include "tst_TSysForm.moc"
