/*
 * Integration tests that drive the console form, TAutoDbaForm with ConsoleActions, against an
 * in-process host whose tables, job queue, scheduler clock and call log the tests read and change
 * directly. initTestCase makes every index count as unused and runs one discovery. init then
 * resets the registry, tool context, dialog hooks and the host tables the tests touch, so each
 * test starts from the discovered advice plus whatever it inserts from id 7000 up. A test selects
 * grid rows, runs an action, answers its dialogs through m_onDialog, and then checks the host's
 * rows, the commands and calls it received, and the texts of the boxes shown. Batch and scheduled
 * work only happens when a test advances the host clock.
 */
#include "platform/FamilyKey.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "clientshell/widgets/TBsObjCombo.h"
#include "clientshell/widgets/TThreadedProgressBar.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/TRunCmd.h"
#include "hostaccess/forms/TShowException.h"
#include "indextools/autodba/actions/AutoDbaLog.h"
#include "indextools/autodba/actions/AutoExecProgram.h"
#include "indextools/autodba/actions/ConsoleActions.h"
#include "indextools/autodba/actions/TClearAdvice.h"
#include "indextools/autodba/actions/TConfigureThreshold.h"
#include "indextools/autodba/actions/TDiscover.h"
#include "indextools/autodba/actions/TExecuteAdvice.h"
#include "indextools/autodba/actions/TFilters.h"
#include "indextools/autodba/actions/TOffSwitch.h"
#include "indextools/autodba/console/TAutoDbaForm.h"
#include "indextools/create/TIdxCrtMgrForm.h"
#include "platform/Registry.h"
#include "tests/fixtures/ActiveHost.h"
#include "clientshell/schedules/TDateSampleForm.h"
#include "clientshell/schedules/TGenericScheduleForm.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// Tomorrow at ten by the real date at start-up, so a schedule set for it lies in the future when
// saved; tests then reach it by moving the host clock past it.
const QDateTime tomorrowAtTen(QDate::currentDate().addDays(1), QTime(10, 0));

} // namespace

// The console's actions against an in-process host whose discovery found advice:
// what each action leaves in the host's tables, indexes, logs and schedules.
class tst_AdviceActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void runNowCreatesTheIndexAndUndoDropsIt();
    void batchDropsTheUnusedIndexAndBatchUndoRebuildsIt();
    void failedSubmitLeavesTheAdviceAsItWas();
    void failedUndoSubmitLeavesTheAdviceAsItWas();
    void scheduledExecuteRunsOnTheSimulatedClock();
    void scheduleLeavesAdviceCarriedOutMeanwhile();
    void scheduledUndoCancelledChangesNothing();
    void markAndDeleteChangeOnlyTheSelectedRows();
    void markAndDeleteLeaveAdviceCarriedOutMeanwhile_data();
    void markAndDeleteLeaveAdviceCarriedOutMeanwhile();
    void popupOffersCreateIndexOnce();
    void keysRunTheirItemOnlyWhereItIsEnabled_data();
    void keysRunTheirItemOnlyWhereItIsEnabled();
    void createIndexRefusesAnUnknownType();
    void executeAllActionsCarriesOutWhatIsPermitted();
    void executeWithoutPromptSubmitsAtOnce();
    void adHocDiscoveryRunsTheFilter();
    void refusedRightsChangeNothing_data();
    void refusedRightsChangeNothing();
    void thresholdsPermissionsAndTheMasterSwitch();
    void defaultConfigurationResetsTheSettings();
    void clearAdviceDeletesUpToTheTimestampAndLogs();
    void clearAdviceWhoseReadFailedSaysNoMore();
    void filtersAreAddedEditedRemovedAndDiscoveryHonoursThem();
    void editedFilterShowsItsOwnStageAndAction_data();
    void editedFilterShowsItsOwnStageAndAction();
    void undoAllIsAskedWithNoByDefault();
    void schedulesAreAddedAndRemoved();
    void scheduleIsEditedAndItsSelectedEntryRemoved();
    void logTextIsCutTo3000();
    void clearedAdviceKeepsItsHistoryToItself();

private:
    // Opens a new console form and, if a tree path is given, clicks that view first.
    std::unique_ptr<TAutoDbaForm> openForm(const QString &path = QString());
    void click(TAutoDbaForm &form, const QString &path);
    // Selects grid rows by ADVID, clearing any earlier selection first; an id missing from the
    // grid fails the test.
    void select(TAutoDbaForm &form, const QList<qint64> &ids);
    // Returns the result row whose trimmed column value matches, or -1 when none does.
    int rowOf(TAutoDbaForm &form, const QString &column, const QString &value);
    // Runs SQL against the host in a library, failing the test on an error; the one-argument form
    // uses YKDATA.
    QList<QVariantList> rows(const QString &library, const QString &sql);
    QList<QVariantList> rows(const QString &sql) { return rows(QStringLiteral("YKDATA"), sql); }
    // The trimmed ACTDONE of an advice row, or "(gone)" when the row no longer exists.
    QString state(qint64 advId);
    bool indexExists(const QString &name);
    // Inserts create-index advice for SAMPLE/ORDERS in the given state; updatedDay orders rows by
    // update time.
    void addCreateIndexAdvice(qint64 advId, const QString &state, int updatedDay = 1);
    void run(TAutoDbaForm &form, AutoDbaAction action);
    // The scheduler's next advance: it runs the jobs waiting in the batch job queue.
    QList<ScheduledRun> runBatchJobs();
    // Whether a call sending `first` (in any parameter) came before any sending `second`.
    bool sentBefore(const QString &first, const QString &second);
    // Makes every later job submission fail until cleanup drops the trigger.
    void refuseJobs();
    // The schedule editor gets one date sample at `when`, then OK.
    static std::function<int(QDialog *)> scheduleAt(const QDateTime &when);
    // Dialog handler that schedules for tomorrowAtTen, usable directly as m_onDialog.
    static int scheduleTomorrow(QDialog *dialog) { return scheduleAt(tomorrowAtTen)(dialog); }

    // The in-process host; its data persists across tests, and init resets only the parts the
    // tests change.
    ActiveHost m_host;
    // Connection and checks the form works with; rebuilt by init before every test.
    ToolContext m_environment;
    // Text of every message box in the order shown, cleared by init.
    QStringList m_boxes;
    QList<Dialogs::Button> m_defaultAnswers; // of the boxes that ask Yes or No
    // Class names of the modal dialogs opened, progress bars excepted.
    QStringList m_dialogs;
    // The answer given to any box that offers Yes; boxes without Yes get Ok.
    Dialogs::Button m_answer = Dialogs::Yes;
    // Drives each modal dialog and returns its result; null means every dialog is rejected.
    std::function<int(QDialog *)> m_onDialog;
    // Privilege codes that checkPriv denies, empty after init.
    QSet<QString> m_refused;
};

namespace {

// Finds a named child control or aborts the run with qFatal, since a script that cannot reach its
// control cannot go on.
template <typename T>
T *child(QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

} // namespace

// Prepares the shared host state once: unused indexes are recognised at once, and discovery has
// produced advice.
void tst_AdviceActions::initTestCase()
{
    // Stops at once if the host could not be set up, since every other step needs it.
    QVERIFY2(m_host.error().isEmpty(), qPrintable(m_host.error()));
    // An index counts as unused at once.
    rows(QStringLiteral("UPDATE YKCONFIG SET CVALUE = '0' WHERE CPROPERTY = 300"));
    // An index over ORDERLINE that nothing uses; the discovery below turns it into the *UNUSEDIDX
    // advice for ORDLNITEM used by the batch and filter tests.
    rows(QStringLiteral("SAMPLE"), QStringLiteral("CREATE INDEX SAMPLE.ORDLNITEM ON ORDERLINE (ITEMNO, QTY)"));
    TRunCmd discovery(m_host.connection());
    discovery.AddCmd(QStringLiteral("AUTODBA OPTION(*DISCOVERY)"));
    discovery.Execute();
    QVERIFY(!discovery.ErrorOccurred());
}

// Resets everything one test may have changed, so the order of tests does not matter.
void tst_AdviceActions::init()
{
    // The console reads its layout directory and settings from the family key. Layouts come from
    // the build's LAYOUTDIR, the getting-started value is true, and the execute-without-prompt
    // value is removed, so a test that sets it affects no other.
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    QVERIFY(family.writeString(QStringLiteral("DLOPATH"), QStringLiteral(LAYOUTDIR)));
    QVERIFY(family.writeBool(QStringLiteral("AUTODBA_GETTING_STARTED"), true));
    family.deleteValue(QStringLiteral("AUTODBA_EXECUTE_ALL"));
    // The tool context is rebuilt each time: privileges follow m_refused, and every PTF check
    // passes.
    m_environment = ToolContext();
    m_environment.connection = m_host.connection();
    m_environment.as400Version = QStringLiteral("V07R04M00");
    m_environment.programLibrary = HostSimulator::programLibrary();
    m_refused.clear();
    m_environment.checkPriv = [this](const QString &code) { return !m_refused.contains(code); };
    m_environment.checkPtf = [](const QString &, const QString &) { return true; };
    m_boxes.clear();
    m_dialogs.clear();
    m_answer = Dialogs::Yes;
    m_onDialog = nullptr;
    m_defaultAnswers.clear();
    // Every message box is recorded instead of shown. A box with a Yes button also records its
    // default button and gets m_answer; any other box gets Ok.
    Dialogs::setResponder([this](const Dialogs::Box &box) {
        m_boxes << box.text;
        if (box.buttons.testFlag(Dialogs::Yes))
            m_defaultAnswers << box.defaultButton;
        return box.buttons.testFlag(Dialogs::Yes) ? m_answer : Dialogs::Ok;
    });
    // All modal dialogs go through this hook. Progress bars run for real so threaded host work
    // completes. Any other dialog is recorded by class name and rejected when it is the error box
    // or no handler is set; otherwise m_onDialog answers it.
    Dialogs::setModalHook([this](QDialog *dialog) {
        if (qobject_cast<TThreadedProgressBar *>(dialog))
            return dialog->exec();
        m_dialogs << QString::fromLatin1(dialog->metaObject()->className());
        // The error box is answered with Cancel.
        if (qobject_cast<TShowException *>(dialog) || !m_onDialog)
            return int(QDialog::Rejected);
        return m_onDialog(dialog);
    });
    // Resets the unused-index value set in initTestCase, then removes whatever earlier tests left:
    // advice from 7000 up with its index details, the action log, schedules, queued jobs, and the
    // index executing advice 7001 creates.
    rows(QStringLiteral("UPDATE YKCONFIG SET CVALUE = '0' WHERE CPROPERTY = 300"));
    rows(QStringLiteral("DELETE FROM YKADVCRT WHERE ADVID >= 7000"));
    rows(QStringLiteral("DELETE FROM YKADVICE WHERE ADVID >= 7000"));
    rows(QStringLiteral("DELETE FROM YKACTLOG"));
    rows(QStringLiteral("DELETE FROM YKSCD"));
    rows(QStringLiteral("DELETE FROM YKSCDCOL"));
    rows(QStringLiteral("QSYS"), QStringLiteral("DELETE FROM HSJOBQ"));
    rows(QStringLiteral("SAMPLE"), QStringLiteral("DROP INDEX IF EXISTS SAMPLE.YKAI007001"));
    // Clears the host's call log so each test sees only its own calls and statements.
    m_host.clearLog();
}

// Drops the refusing trigger refuseJobs may have created and removes both dialog hooks.
void tst_AdviceActions::cleanup()
{
    rows(QStringLiteral("QSYS"), QStringLiteral("DROP TRIGGER IF EXISTS QSYS.YKTESTREFUSE"));
    Dialogs::setResponder(nullptr);
    Dialogs::setModalHook(nullptr);
}

// Runs one SQL statement on the host and returns its rows; a failure is recorded with the
// statement text.
QList<QVariantList> tst_AdviceActions::rows(const QString &library, const QString &sql)
{
    const QueryResult result = m_host.host().query(library, sql);
    // QVERIFY2 returns from the function it sits in, so it is wrapped in a lambda; this helper
    // still returns the rows after recording a failure.
    [&] { QVERIFY2(result.ok, qPrintable(result.error + u' ' + sql)); }();
    return result.rows;
}

// Reads the state fresh from the host each time, so it shows changes made by jobs and commands
// outside the form.
QString tst_AdviceActions::state(qint64 advId)
{
    const QList<QVariantList> found = rows(QStringLiteral("SELECT ACTDONE FROM YKADVICE WHERE ADVID = %1").arg(advId));
    return found.isEmpty() ? QStringLiteral("(gone)") : found.first().first().toString().trimmed();
}

// Checks the SAMPLE library's sqlite_master for an index of that name.
bool tst_AdviceActions::indexExists(const QString &name)
{
    return !rows(QStringLiteral("SAMPLE"),
                 QStringLiteral("SELECT 1 FROM SAMPLE.sqlite_master WHERE type = 'index' AND name = '%1'").arg(name))
                .isEmpty();
}

// Inserts *CRTINDEX advice for SAMPLE/ORDERS with two key columns, the second descending.
// updatedDay becomes the single day digit of UPDTIME, so it must stay between 1 and 9; the
// clear-advice tests order rows by it.
void tst_AdviceActions::addCreateIndexAdvice(qint64 advId, const QString &adviceState, int updatedDay)
{
    rows(QStringLiteral("INSERT INTO YKADVICE (ADVID, MSGCAT, LIBRARY, OBJECT, ADVBENEFIT, ADVCOUNT, ACTDONE, ADVTEXT, "
                        "ADVHELP, CRTTIME, UPDTIME) VALUES (%1, '*CRTINDEX', 'SAMPLE', 'ORDERS', '1', 3, '%2', 'x', ' ', "
                        "'2026-12-01-09.00.00.000000', '2026-12-0%3-09.00.00.000000')")
             .arg(advId)
             .arg(adviceState)
             .arg(updatedDay));
    rows(QStringLiteral("INSERT INTO YKADVCRT (ADVID, IDXTYPE, IDXKEYS, TIMESADV, ESTSAVED) VALUES "
                        "(%1, 'RADIX', 'CUSTNO, ORDERDATE DESC', 3, 100)")
             .arg(advId));
}

// Builds the console with a new ConsoleActions over the test's tool context.
std::unique_ptr<TAutoDbaForm> tst_AdviceActions::openForm(const QString &path)
{
    auto form = std::make_unique<TAutoDbaForm>(m_environment, std::make_unique<ConsoleActions>());
    // Without this the form would delete itself when closed while the unique_ptr still owns it.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    if (!path.isEmpty())
        click(*form, path);
    return form;
}

// Makes the tree item current, then calls the click handler directly so the view's grid loads at
// once.
void tst_AdviceActions::click(TAutoDbaForm &form, const QString &path)
{
    QTreeWidgetItem *item = form.node(path);
    QVERIFY2(item, qPrintable(path));
    form.PanelView->setCurrentItem(item);
    form.PanelViewClick(item);
}

// Scans the result set rather than the visible grid, comparing trimmed values because host columns
// come back padded.
int tst_AdviceActions::rowOf(TAutoDbaForm &form, const QString &column, const QString &value)
{
    const TBsResults *results = form.AutoDbaGrid->ResultSet();
    for (int row = 0; row < results->rowCount(); ++row) {
        if (results->GetValue(column, row).trimmed() == value)
            return row;
    }
    return -1;
}

// Builds a selection of exactly the given ids.
void tst_AdviceActions::select(TAutoDbaForm &form, const QList<qint64> &ids)
{
    form.AutoDbaGrid->clearSelection();
    for (qint64 id : ids) {
        const int row = rowOf(form, QStringLiteral("ADVID"), QString::number(id));
        QVERIFY2(row >= 0, qPrintable(QString::number(id)));
        // SetRowState takes the result row plus one, so result row 0 is grid row 1.
        form.AutoDbaGrid->SetRowState(row + 1, true);
    }
}

// Runs the action through a new ConsoleActions against the given form.
void tst_AdviceActions::run(TAutoDbaForm &form, AutoDbaAction action)
{
    ConsoleActions().run(action, form);
}

// Sets the host clock to a fixed moment and advances it by one second, which makes the scheduler
// start every job waiting in the queue; the list says which jobs ran.
QList<ScheduledRun> tst_AdviceActions::runBatchJobs()
{
    const QDateTime now(QDate(2026, 3, 2), QTime(1, 0));
    m_host.host().setClock(now);
    return m_host.host().advanceClock(now.addSecs(1));
}

// Answers both dialogs of a schedule. The editor's DateClick opens the date sample dialog, which
// comes back through the modal hook to this same handler; it sets `when` and applies, and then the
// editor's OK saves.
std::function<int(QDialog *)> tst_AdviceActions::scheduleAt(const QDateTime &when)
{
    return [when](QDialog *dialog) {
        if (auto *sample = qobject_cast<TDateSampleForm *>(dialog)) {
            child<QDateEdit>(sample, "DateEdit")->setDate(when.date());
            child<QTimeEdit>(sample, "StartTime")->setTime(when.time());
            sample->ApplyClick();
            return sample->result();
        }
        auto *editor = qobject_cast<TGenericScheduleForm *>(dialog);
        if (!editor)
            return int(QDialog::Rejected);
        editor->show();
        editor->DateClick();
        editor->OkClick();
        return editor->result();
    };
}

// Executes one create-index advice inline, then undoes it inline from the implemented view.
void tst_AdviceActions::runNowCreatesTheIndexAndUndoDropsIt()
{
    addCreateIndexAdvice(7001, QStringLiteral("N"));
    const auto form = openForm();
    select(*form, {7001});
    QStringList counts;
    // Reads the five counts the execute dialog shows before choosing to run inline.
    m_onDialog = [&](QDialog *dialog) {
        auto *execute = qobject_cast<TExecuteAdvice *>(dialog);
        for (QLineEdit *box : {execute->TotalAdvisedMemo, execute->ManualMemo, execute->NotPermittedMemo,
                               execute->ExcludedMemo, execute->UnrestrictedMemo})
            counts << box->text();
        execute->ExecuteInlineButtonClick();
        return execute->result();
    };
    run(*form, AutoDbaAction::Execute);
    // Only the execute dialog appears; running inline opens no further dialog.
    QCOMPARE(m_dialogs, QStringList{"TExecuteAdvice"});
    // As shipped, no action is permitted and the filters exclude every object; both
    // boxes are ticked, so the advice is carried out regardless.
    QCOMPARE(counts, (QStringList{"1", "0", "1", "1", "0"}));
    QCOMPARE(m_boxes, QStringList{"The selected advice was carried out."});
    QVERIFY(indexExists(QStringLiteral("YKAI007001")));
    QCOMPARE(state(7001), QStringLiteral("Y"));
    // Collects the option of every auto-exec call. They are permission, exclusion and execution,
    // in that order, all in the program library.
    QStringList options;
    for (const ReceivedCall &call : m_host.host().calls()) {
        if (call.program == QLatin1String("YKAUTOEXEC"))
            options << call.library + u' ' + call.parameters.value(QStringLiteral("OPTION"));
    }
    QCOMPARE(options, (QStringList{"YKPGM P", "YKPGM E", "YKPGM X"}));
    // The action log holds the CREATE INDEX statement with library/object names and the key
    // columns quoted, DESC kept.
    QVERIFY(rows(QStringLiteral("SELECT STATEMENT FROM YKACTLOG WHERE ADVID = 7001"))
                .first()
                .first()
                .toString()
                .startsWith(QStringLiteral("CREATE INDEX SAMPLE/YKAI007001 ON SAMPLE/ORDERS (\"CUSTNO\", \"ORDERDATE\" DESC)")));

    // Undo runs from the implemented view on the same row; the log is cleared first so only undo's
    // commands are seen.
    click(*form, QStringLiteral("View advice/Implemented advice"));
    select(*form, {7001});
    m_host.clearLog();
    run(*form, AutoDbaAction::UndoInline);
    QCOMPARE(m_host.host().commands(), QStringList{"UNDO ACTIONKEY(7001)"});
    QVERIFY(!indexExists(QStringLiteral("YKAI007001")));
    // Advice undone inline ends at U.
    QCOMPARE(state(7001), QStringLiteral("U"));
}

// Executes the discovered unused-index advice in batch, runs the job, then undoes it in batch and
// runs that job.
void tst_AdviceActions::batchDropsTheUnusedIndexAndBatchUndoRebuildsIt()
{
    // Uses the advice initTestCase's discovery made for the unused ORDLNITEM index.
    const QList<QVariantList> advice =
        rows(QStringLiteral("SELECT ADVID FROM YKADVICE WHERE MSGCAT = '*UNUSEDIDX' AND OBJECT = 'ORDLNITEM'"));
    QCOMPARE(advice.size(), 1);
    const qint64 id = advice.first().first().toLongLong();
    QCOMPARE(state(id), QStringLiteral("N"));
    const auto form = openForm(QStringLiteral("View advice/All advised/Unused index"));
    select(*form, {id});
    m_onDialog = [](QDialog *dialog) {
        qobject_cast<TExecuteAdvice *>(dialog)->ExecuteInBatchButtonClick();
        return dialog->result();
    };
    run(*form, AutoDbaAction::Execute);
    QCOMPARE(m_host.host().commands().first(),
             QStringLiteral("SBMJOB CMD(ACTIONBCH ADVID(%1)) JOB(YKAUTOBCH) JOBD(YKAUTODBA) JOBQ(YKAUTODBA) RTGDTA(*JOBD)")
                 .arg(id));
    // The job takes only advice at B and may start at once: the state is set first.
    QVERIFY(sentBefore(QStringLiteral("SET ACTDONE = 'B'"), QStringLiteral("SBMJOB CMD(ACTIONBCH")));
    QCOMPARE(m_boxes, QStringList{"The selected advice was submitted to the batch job queue."});
    // The job waits in the queue until the scheduler's next advance.
    QCOMPARE(state(id), QStringLiteral("B"));
    QVERIFY(indexExists(QStringLiteral("ORDLNITEM")));
    // Advancing the clock starts the queued job. It drops the index, sets Y, and keeps the DDL to
    // rebuild it in YKACTUNDO.
    const QList<ScheduledRun> executed = runBatchJobs();
    QCOMPARE(executed.size(), 1);
    QVERIFY2(executed.first().completed, qPrintable(executed.first().message));
    QVERIFY(executed.first().job.endsWith(QStringLiteral("/YKAUTOBCH")));
    QCOMPARE(executed.first().command, QStringLiteral("ACTIONBCH ADVID(%1)").arg(id));
    QCOMPARE(rows(QStringLiteral("QSYS"), QStringLiteral("SELECT STATUS FROM HSJOBHST WHERE JOB = '%1'").arg(executed.first().job)),
             QList<QVariantList>{{"COMPLETED"}});
    QVERIFY(!indexExists(QStringLiteral("ORDLNITEM")));
    QCOMPARE(state(id), QStringLiteral("Y"));
    QVERIFY(rows(QStringLiteral("SELECT DDL FROM YKACTUNDO WHERE ADVID = %1").arg(id)).first().first().toString().contains(
        QStringLiteral("ORDLNITEM")));

    click(*form, QStringLiteral("View advice/Implemented advice"));
    select(*form, {id});
    m_host.clearLog();
    // Undo in batch first stores N in PRVACTDONE and sets 5, the submitted code for undoing Y back
    // to N, and only then submits the job.
    run(*form, AutoDbaAction::UndoInBatch);
    QCOMPARE(m_host.host().commands().first(),
             QStringLiteral("SBMJOB CMD(UNDOBCH ADVID(%1)) JOB(YKUNDOBCH) JOBD(YKAUTODBA) JOBQ(YKAUTODBA) RTGDTA(*JOBD)")
                 .arg(id));
    QCOMPARE(rows(QStringLiteral("SELECT ACTDONE, PRVACTDONE FROM YKADVICE WHERE ADVID = %1").arg(id)),
             (QList<QVariantList>{{"5", "N"}}));
    QVERIFY(sentBefore(QStringLiteral("ACTDONE = '5'"), QStringLiteral("SBMJOB CMD(UNDOBCH")));
    QVERIFY(!indexExists(QStringLiteral("ORDLNITEM")));
    QCOMPARE(runBatchJobs().size(), 1);
    QVERIFY(indexExists(QStringLiteral("ORDLNITEM")));
    QCOMPARE(state(id), QStringLiteral("U"));
    // Puts the advice back to N, because initTestCase made it and init only resets ids from 7000
    // up.
    rows(QStringLiteral("UPDATE YKADVICE SET ACTDONE = 'N' WHERE ADVID = %1").arg(id));
}

// A refused batch submission must undo the B state set just before it.
void tst_AdviceActions::failedSubmitLeavesTheAdviceAsItWas()
{
    addCreateIndexAdvice(7001, QStringLiteral("N"));
    const auto form = openForm();
    select(*form, {7001});
    // From here on, every SBMJOB is refused by the trigger.
    refuseJobs();
    m_onDialog = [](QDialog *dialog) {
        auto *execute = qobject_cast<TExecuteAdvice *>(dialog);
        execute->ExecuteInBatchButtonClick();
        return execute->result();
    };
    run(*form, AutoDbaAction::Execute);
    QCOMPARE(state(7001), QStringLiteral("N"));
    QVERIFY(!indexExists(QStringLiteral("YKAI007001")));
    QVERIFY(m_boxes.contains(QStringLiteral("The batch job of advice 7001 could not be submitted; that advice was left "
                                            "as it was.")));
    // The state moves to B before the submit and back to N afterwards, with the reset guarded on
    // B.
    QVERIFY(sentBefore(QStringLiteral("SET ACTDONE = 'B'"), QStringLiteral("SET ACTDONE = 'N' WHERE ADVID = 7001 AND ACTDONE = 'B'")));
}

// A refused undo submission must restore both states of the row.
void tst_AdviceActions::failedUndoSubmitLeavesTheAdviceAsItWas()
{
    addCreateIndexAdvice(7001, QStringLiteral("I"));
    // An implemented row whose stored return state is N.
    rows(QStringLiteral("UPDATE YKADVICE SET PRVACTDONE = 'N' WHERE ADVID = 7001"));
    const auto form = openForm(QStringLiteral("View advice/Implemented advice"));
    select(*form, {7001});
    refuseJobs();
    run(*form, AutoDbaAction::UndoInBatch);
    // Both ACTDONE and PRVACTDONE are back to what they were before the undo.
    QCOMPARE(rows(QStringLiteral("SELECT ACTDONE, PRVACTDONE FROM YKADVICE WHERE ADVID = 7001")),
             (QList<QVariantList>{{"I", "N"}}));
    QVERIFY(m_boxes.contains(QStringLiteral("The undo job of advice 7001 could not be submitted; that advice was left "
                                            "as it was.")));
    // Nothing waits in the queue, so advancing the clock runs no job.
    QCOMPARE(runBatchJobs().size(), 0);
}

// Finds the first call having any parameter that contains each text and compares their positions.
// The result is false when the first text is absent, and also when only the second is absent,
// since -1 is below any position.
bool tst_AdviceActions::sentBefore(const QString &first, const QString &second)
{
    const QList<ReceivedCall> calls = m_host.host().calls();
    const auto place = [&calls](const QString &text) {
        for (int i = 0; i < calls.size(); ++i) {
            for (const QString &value : calls.at(i).parameters) {
                if (value.contains(text))
                    return i;
            }
        }
        return -1;
    };
    const int firstPlace = place(first);
    return firstPlace >= 0 && firstPlace < place(second);
}

// A test trigger: every job submitted to a job queue is refused until cleanup.
void tst_AdviceActions::refuseJobs()
{
    // An SQLite BEFORE INSERT trigger on the job queue table aborts each insert with the
    // held-queue message.
    rows(QStringLiteral("QSYS"), QStringLiteral("CREATE TRIGGER QSYS.YKTESTREFUSE BEFORE INSERT ON HSJOBQ BEGIN "
                                                "SELECT RAISE(ABORT, 'The job queue is held.'); END"));
}

// Schedules one execution for tomorrow at ten and runs it by moving the host clock past that time.
void tst_AdviceActions::scheduledExecuteRunsOnTheSimulatedClock()
{
    addCreateIndexAdvice(7001, QStringLiteral("N"));
    const auto form = openForm();
    select(*form, {7001});
    m_onDialog = [](QDialog *dialog) {
        if (auto *execute = qobject_cast<TExecuteAdvice *>(dialog)) {
            execute->ScheduleExecuteClick();
            return execute->result();
        }
        // Any dialog after the execute dialog is the schedule editor or its date sample.
        return scheduleTomorrow(dialog);
    };
    run(*form, AutoDbaAction::Execute);
    // The execute dialog opens the schedule editor, which in turn opens the date sample, in that
    // order.
    QCOMPARE(m_dialogs, (QStringList{"TExecuteAdvice", "TGenericScheduleForm", "TDateSampleForm"}));
    QCOMPARE(m_boxes, QStringList{"The selected advice was scheduled."});
    const QList<QVariantList> scheduled = rows(QStringLiteral("SELECT ACTDONE, SCDID FROM YKADVICE WHERE ADVID = 7001"));
    QCOMPARE(scheduled.first().first().toString(), QStringLiteral("S"));
    const qint64 scheduleId = scheduled.first().at(1).toLongLong();
    // The schedule has exactly one start entry: a run-once call of the scheduled-action program
    // that carries the schedule id.
    const QList<QVariantList> entry = rows(QStringLiteral(
        "SELECT SCDTYPE, SCDNAME, SCDFRQ, SCDCMD FROM YKSCD JOIN YKSCDCOL ON STARTID = SCDID WHERE SCHEDULEID = %1")
                                               .arg(scheduleId));
    QCOMPARE(entry.size(), 1);
    QCOMPARE(entry.first(), (QVariantList{"YKAUTODBA", "YKAUTOSCD", "*ONCE",
                                          QStringLiteral("YKPGM/ACTIONSCD SCDID(%1)").arg(scheduleId)}));
    QCOMPARE(rows(QStringLiteral("SELECT SCDDESC, FLAVOR FROM YKSCDCOL WHERE SCHEDULEID = %1").arg(scheduleId)).first(),
             (QVariantList{"Execute user scheduled AutoDBA advice", "RUNONCE"}));
    QVERIFY(!indexExists(QStringLiteral("YKAI007001")));

    // Moving the clock from one minute before to one minute after the chosen time runs the job
    // exactly once.
    m_host.host().setClock(tomorrowAtTen.addSecs(-60));
    const QList<ScheduledRun> runs = m_host.host().advanceClock(tomorrowAtTen.addSecs(60));
    QCOMPARE(runs.size(), 1);
    QVERIFY2(runs.first().completed, qPrintable(runs.first().message));
    QVERIFY(indexExists(QStringLiteral("YKAI007001")));
    QCOMPARE(state(7001), QStringLiteral("Y"));
}

// A row carried out on the host after the grid was read must not be scheduled again.
void tst_AdviceActions::scheduleLeavesAdviceCarriedOutMeanwhile()
{
    addCreateIndexAdvice(7001, QStringLiteral("N"));
    addCreateIndexAdvice(7002, QStringLiteral("N"));
    const auto form = openForm();
    select(*form, {7001, 7002});
    // The grid still shows both as advised when a batch job carries the first out.
    rows(QStringLiteral("UPDATE YKADVICE SET ACTDONE = 'B' WHERE ADVID = 7001"));
    // Runs the batch program directly, as the queued job would, so 7001 reaches Y without the form
    // being refreshed.
    TRunCmd job(m_host.connection());
    job.AddCmd(QStringLiteral("ACTIONBCH ADVID(7001)"));
    job.Execute();
    QVERIFY(!job.ErrorOccurred());
    m_onDialog = [](QDialog *dialog) {
        if (auto *execute = qobject_cast<TExecuteAdvice *>(dialog)) {
            execute->ScheduleExecuteClick();
            return execute->result();
        }
        return scheduleTomorrow(dialog);
    };
    run(*form, AutoDbaAction::Execute);
    // Scheduling goes ahead for the row still at N, skips the other, and reports the skipped row
    // by id.
    QCOMPARE(state(7001), QStringLiteral("Y"));
    QCOMPARE(state(7002), QStringLiteral("S"));
    QCOMPARE(m_boxes, QStringList{"Advice 7001 was changed on the host since it was shown and was not scheduled."});
}

// Cancelling the schedule editor must leave every selected row as it was; a second, saved try
// schedules undo for both rows.
void tst_AdviceActions::scheduledUndoCancelledChangesNothing()
{
    addCreateIndexAdvice(7001, QStringLiteral("Y"));
    addCreateIndexAdvice(7002, QStringLiteral("I"));
    const auto form = openForm(QStringLiteral("View advice/Implemented advice"));
    select(*form, {7001, 7002});
    // m_onDialog is null here, so the schedule editor is rejected.
    run(*form, AutoDbaAction::UndoSchedule);
    QCOMPARE(m_dialogs, QStringList{"TGenericScheduleForm"});
    QCOMPARE(state(7001), QStringLiteral("Y"));
    QCOMPARE(state(7002), QStringLiteral("I"));
    QVERIFY(m_boxes.contains(QStringLiteral("The schedule was not saved, so no undo was scheduled.")));

    // Second try, with the schedule saved for tomorrow at ten.
    m_onDialog = scheduleTomorrow;
    select(*form, {7001, 7002});
    run(*form, AutoDbaAction::UndoSchedule);
    const QList<QVariantList> undone =
        rows(QStringLiteral("SELECT ADVID, ACTDONE, PRVACTDONE, SCDID FROM YKADVICE WHERE ADVID >= 7001 ORDER BY ADVID"));
    QCOMPARE(undone.at(0).mid(1, 2), (QVariantList{"1", "N"}));
    QCOMPARE(undone.at(1).mid(1, 2), (QVariantList{"2", "N"}));
    const qint64 scheduleId = undone.at(0).at(3).toLongLong();
    QCOMPARE(rows(QStringLiteral("SELECT SCDCMD, SCDNAME FROM YKSCD")).first(),
             (QVariantList{QStringLiteral("YKPGM/UNDOSCD SCDID(%1)").arg(scheduleId), "YKUNDOSCD"}));
    m_host.host().setClock(tomorrowAtTen.addSecs(-60));
    QCOMPARE(m_host.host().advanceClock(tomorrowAtTen.addSecs(60)).size(), 1);
    // Nothing was carried out for either: the executed one counts as undone, the
    // marked one is advised again.
    QCOMPARE(state(7001), QStringLiteral("U"));
    QCOMPARE(state(7002), QStringLiteral("N"));
}

// Marks two rows, one N and one M, as implemented, then deletes a third; no other row changes.
void tst_AdviceActions::markAndDeleteChangeOnlyTheSelectedRows()
{
    addCreateIndexAdvice(7001, QStringLiteral("N"));
    addCreateIndexAdvice(7002, QStringLiteral("N"));
    addCreateIndexAdvice(7003, QStringLiteral("M"));
    const auto form = openForm();
    select(*form, {7001, 7003});
    run(*form, AutoDbaAction::Implemented);
    // One guarded update marks both selected rows, N and M alike.
    QVERIFY(m_host.host().statements().contains(
        QStringLiteral("UPDATE YKADVICE SET ACTDONE = 'I' WHERE ADVID  IN (7001,7003) AND ACTDONE IN ('N','M')")));
    QCOMPARE(state(7001), QStringLiteral("I"));
    QCOMPARE(state(7002), QStringLiteral("N"));
    QCOMPARE(state(7003), QStringLiteral("I"));
    // Each marked row gets its own log entry.
    QCOMPARE(rows(QStringLiteral("SELECT ADVID, STATEMENT FROM YKACTLOG ORDER BY ADVID")),
             (QList<QVariantList>{{7001, "Mark as implemented"}, {7003, "Mark as implemented"}}));

    select(*form, {7002});
    run(*form, AutoDbaAction::DeleteAdvice);
    QCOMPARE(state(7002), QStringLiteral("(gone)"));
    QCOMPARE(state(7001), QStringLiteral("I"));
    // The deletion is logged as its full statement under the no-advice id; the quotes are doubled
    // here only to write that text as an SQL literal.
    QVERIFY(!rows(QStringLiteral("SELECT 1 FROM YKACTLOG WHERE ADVID = -2147483648 AND "
                                 "STATEMENT = 'DELETE FROM YKADVICE WHERE ADVID = 7002 AND ACTDONE IN (''N'',''M'')'"))
                 .isEmpty());
}

// Both actions, each with the report it gives for a row skipped because it changed.
void tst_AdviceActions::markAndDeleteLeaveAdviceCarriedOutMeanwhile_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("report");
    QTest::newRow("mark as implemented") << int(AutoDbaAction::Implemented)
                                         << QStringLiteral("Advice 7001 was changed on the host since it was shown and "
                                                           "was not marked as implemented.");
    QTest::newRow("delete advice") << int(AutoDbaAction::DeleteAdvice)
                                   << QStringLiteral("Advice 7001 was changed on the host since it was shown and was "
                                                     "not deleted.");
}

// Marking or deleting must skip a row carried out on the host after the grid was read, and still
// handle the other row.
void tst_AdviceActions::markAndDeleteLeaveAdviceCarriedOutMeanwhile()
{
    QFETCH(int, action);
    QFETCH(QString, report);
    addCreateIndexAdvice(7001, QStringLiteral("N"));
    addCreateIndexAdvice(7002, QStringLiteral("N"));
    const auto form = openForm();
    select(*form, {7001, 7002});
    // The grid still shows both as advised when a batch job carries the first out.
    rows(QStringLiteral("UPDATE YKADVICE SET ACTDONE = 'B' WHERE ADVID = 7001"));
    TRunCmd job(m_host.connection());
    job.AddCmd(QStringLiteral("ACTIONBCH ADVID(7001)"));
    job.Execute();
    QVERIFY(!job.ErrorOccurred());
    QCOMPARE(state(7001), QStringLiteral("Y"));

    // 7001 has been carried out meanwhile, but the grid still shows it as advised.
    run(*form, AutoDbaAction(action));
    QCOMPARE(state(7001), QStringLiteral("Y"));
    // The undo record of 7001 survives, so it can still be undone.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM YKACTUNDO WHERE ADVID = 7001")), (QList<QVariantList>{{1}}));
    // The untouched row is marked or deleted as usual.
    QCOMPARE(state(7002), action == int(AutoDbaAction::Implemented) ? QStringLiteral("I") : QStringLiteral("(gone)"));
    // The last box reports the skipped row by id.
    QCOMPARE(m_boxes.value(m_boxes.size() - 1), report);
    // Only what was marked is logged as marked.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM YKACTLOG WHERE ADVID = 7001 AND STATEMENT = 'Mark as implemented'")),
             (QList<QVariantList>{{0}}));
}

// Opening the popup twice must not add a second create-index item. The dialog it opens gets the
// advised index as one row.
void tst_AdviceActions::popupOffersCreateIndexOnce()
{
    addCreateIndexAdvice(7001, QStringLiteral("N"));
    const auto form = openForm();
    select(*form, {7001});
    QMenu *menu = form->RightClickMenu();
    // Two aboutToShow signals in a row, then posted deletes are flushed, so any replaced actions
    // are gone before the menu is read.
    emit menu->aboutToShow();
    emit menu->aboutToShow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Create index is inserted first, ahead of Execute.
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("Create inde&x"));
    QCOMPARE(menu->actions().at(1)->objectName(), QStringLiteral("Execute"));
    QVERIFY(form->popupItem(QStringLiteral("Execute"))->isEnabled());
    QVERIFY(!form->popupItem(QStringLiteral("Undo"))->isEnabled());
    QVERIFY(!form->popupItem(QStringLiteral("EditFilter"))->isEnabled());

    // The create-index dialog is read and then rejected, so no index is made.
    IdxListRow handed;
    QString category;
    m_onDialog = [&](QDialog *dialog) {
        auto *create = qobject_cast<TIdxCrtMgrForm *>(dialog);
        handed = create->rows().value(0);
        category = create->category();
        return int(QDialog::Rejected);
    };
    menu->actions().first()->trigger();
    QCOMPARE(m_dialogs, QStringList{"TIdxCrtMgrForm"});
    QVERIFY2(handed.caption.startsWith(QStringLiteral("IDX")), qPrintable(handed.caption));
    // The row carries library, category, library again, object, the code B that RADIX maps to, and
    // the key list as stored.
    QCOMPARE(handed.subItems, (QStringList{"SAMPLE", "Autonomic DBA advised index", "SAMPLE", "ORDERS", "B",
                                           "CUSTNO, ORDERDATE DESC", "0"}));
    QCOMPARE(category, QStringLiteral("Autonomic DBA advised index"));
}

// One row per console view, each named by its tree path.
void tst_AdviceActions::keysRunTheirItemOnlyWhereItIsEnabled_data()
{
    QTest::addColumn<QString>("view");
    const QString filters = QStringLiteral("Filters/Work with filters");
    for (const char *view :
         {"View advice/All advised", "View advice/All advised/Create index", "View advice/All advised/Unused index",
          "View advice/Implemented advice", "View advice/View undone actions", "View advice/View external advice",
          "Configure Autonomic DBA/Thresholds", "Configure Autonomic DBA/Permissions",
          "Configure Autonomic DBA/Intervals", "Configure Autonomic DBA/Miscellaneous settings",
          "Filters/Work with filters", "Schedule/View scheduled actions", "Logs/View action log",
          "Logs/View error log"})
        QTest::newRow(view) << QString::fromLatin1(view);
}

// Ins, Del and F5 in each view of a console whose popup menu never opened: Del removes
// the selected filter in the filters view and does nothing anywhere else; Ins adds a
// filter and F5 refreshes everywhere.
void tst_AdviceActions::keysRunTheirItemOnlyWhereItIsEnabled()
{
    QFETCH(QString, view);
    // A filter row of its own gives the filters view a known row to delete; the scope guard
    // removes it even if a check fails.
    rows(QStringLiteral("INSERT INTO YKEXCLUDE VALUES ('*SOINDEX', 'KEYTEST', '*ALL', 'D', 'E')"));
    const auto cleanUp = qScopeGuard([this] { rows(QStringLiteral("DELETE FROM YKEXCLUDE WHERE LIBRARY = 'KEYTEST'")); });
    const auto form = openForm(view);
    // Key presses reach the grid only in an active window.
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    TBsDataGrid *grid = form->AutoDbaGrid;
    grid->setFocus();
    const bool filters = view == QLatin1String("Filters/Work with filters");
    // Other views select their first row.
    const int row = filters ? rowOf(*form, QStringLiteral("LIBRARY"), QStringLiteral("KEYTEST")) : 0;
    QVERIFY(row >= 0);
    grid->SetRowState(row + 1, true);
    m_host.clearLog();
    m_boxes.clear();

    // Delete removes the filter in the filters view and sends nothing elsewhere, with no box in
    // either case.
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(m_host.host().commands(),
             filters ? QStringList{"RMVOBJFLT ACTIONTYPE(*SOINDEX) OBJFILTER(KEYTEST/*ALL) STAGE(*DISCOVERY) "
                                   "FILTER(*EXCLUDE)"}
                     : QStringList());
    QCOMPARE(m_boxes, QStringList());
    // The host's wait had the focus while the filter went: the window is the user's again.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    grid->setFocus();

    // Insert opens the filter dialog in every view; it is rejected because m_onDialog is null.
    QTest::keyClick(grid, Qt::Key_Insert);
    QCOMPARE(m_dialogs, QStringList{"TFilters"});

    m_host.clearLog();
    // F5 reruns the view's query and shows no box.
    QTest::keyClick(grid, Qt::Key_F5);
    QVERIFY(!m_host.host().statements().isEmpty());
    QCOMPARE(m_boxes, QStringList());
}

// An index type outside the known names stops create index before its dialog.
void tst_AdviceActions::createIndexRefusesAnUnknownType()
{
    addCreateIndexAdvice(7001, QStringLiteral("N"));
    rows(QStringLiteral("UPDATE YKADVCRT SET IDXTYPE = 'BITMAP' WHERE ADVID = 7001"));
    const auto form = openForm();
    select(*form, {7001});
    // The unknown type produces one box and the create-index dialog never opens.
    run(*form, AutoDbaAction::CreateIndex);
    QCOMPARE(m_boxes, QStringList{"Index type BITMAP is invalid for YKIXMIDX file."});
    QVERIFY(m_dialogs.isEmpty());
}

// With its permission on and an include filter for SAMPLE/ORD*, execute-all carries out the
// create-index advice and nothing else.
void tst_AdviceActions::executeAllActionsCarriesOutWhatIsPermitted()
{
    addCreateIndexAdvice(7001, QStringLiteral("N"));
    // Property 83 is the one the permissions switch toggles, as the thresholds test shows. The
    // include filter admits SAMPLE/ORDERS at the action stage.
    rows(QStringLiteral("UPDATE YKCONFIG SET CVALUE = '*YES' WHERE CPROPERTY IN (83, 100)"));
    TRunCmd include(m_host.connection());
    include.AddCmd(QStringLiteral("ADDOBJFLT ACTIONTYPE(*CRTINDEX) OBJFILTER(SAMPLE/ORD*) STAGE(*ACTION) FILTER(*INCLUDE)"));
    include.Execute();
    QVERIFY(!include.ErrorOccurred());
    const auto form = openForm();
    run(*form, AutoDbaAction::ExecuteAll);
    // The first command is skipped; after it, the action sends exactly AUTODBA OPTION(*ACTIONS).
    QCOMPARE(m_host.host().commands().mid(1), QStringList{"AUTODBA OPTION(*ACTIONS)"});
    // A confirmation box names the command before it runs; m_answer is Yes, so it proceeds.
    QVERIFY(m_boxes.first().startsWith(QStringLiteral("This action will run the AUTODBA OPTION(*ACTIONS) command.")));
    QCOMPARE(state(7001), QStringLiteral("Y"));
    QVERIFY(indexExists(QStringLiteral("YKAI007001")));
    // Unused index advice stays: its permission is off.
    QCOMPARE(rows(QStringLiteral("SELECT DISTINCT ACTDONE FROM YKADVICE WHERE MSGCAT = '*UNUSEDIDX'")),
             (QList<QVariantList>{{"N"}}));

    // Undo all reverses the created index, with its confirmation answered Yes.
    run(*form, AutoDbaAction::UndoAll);
    QCOMPARE(state(7001), QStringLiteral("U"));
    QVERIFY(!indexExists(QStringLiteral("YKAI007001")));
    // Restores the settings and removes the action include filters, since init resets neither.
    rows(QStringLiteral("UPDATE YKCONFIG SET CVALUE = '*NO' WHERE CPROPERTY IN (83, 100)"));
    rows(QStringLiteral("DELETE FROM YKEXCLUDE WHERE STAGE = 'A' AND FILTER = 'I'"));
}

// With execute-without-prompt set, execute skips its dialog and submits each executable row to
// batch.
void tst_AdviceActions::executeWithoutPromptSubmitsAtOnce()
{
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    // Removed again by init before the next test.
    family.writeBool(QStringLiteral("AUTODBA_EXECUTE_ALL"), true);
    addCreateIndexAdvice(7001, QStringLiteral("N"));
    addCreateIndexAdvice(7002, QStringLiteral("M"));
    const auto form = openForm();
    select(*form, {7001, 7002});
    run(*form, AutoDbaAction::Execute);
    QVERIFY(m_dialogs.isEmpty());
    // Only the N row is submitted; the M row stays as it was.
    QCOMPARE(m_host.host().commands().filter(QStringLiteral("SBMJOB")),
             QStringList{"SBMJOB CMD(ACTIONBCH ADVID(7001)) JOB(YKAUTOBCH) JOBD(YKAUTODBA) JOBQ(YKAUTODBA) RTGDTA(*JOBD)"});
    QCOMPARE(state(7001), QStringLiteral("B"));
    QCOMPARE(state(7002), QStringLiteral("M"));
    // The queued job then carries out 7001 as usual.
    QCOMPARE(runBatchJobs().size(), 1);
    QCOMPARE(state(7001), QStringLiteral("Y"));
    QVERIFY(indexExists(QStringLiteral("YKAI007001")));
}

// Ad-hoc discovery shows its help, refuses a bad library and then runs the corrected filter.
void tst_AdviceActions::adHocDiscoveryRunsTheFilter()
{
    const auto form = openForm();
    QStringList help;
    QStringList refusals;
    m_onDialog = [&](QDialog *dialog) {
        auto *discover = qobject_cast<TDiscover *>(dialog);
        // The help button raises one box. It is saved and the list cleared, so the refusal below
        // is seen on its own.
        discover->HelpButton->click();
        help = m_boxes;
        m_boxes.clear();
        // A library starting with * that is no special value is refused, and the dialog stays open
        // for a second try.
        discover->LibraryFilter->setEditText(QStringLiteral("*SAMPLE"));
        discover->Button1Click();
        refusals = m_boxes;
        discover->LibraryFilter->setEditText(QStringLiteral("SAMPLE"));
        discover->ObjectFilter->setEditText(QStringLiteral("ORD*"));
        discover->Button1Click();
        return discover->result();
    };
    run(*form, AutoDbaAction::AdHocDiscovery);
    // Help: five lines, the third empty, each other ending with a blank; no host work.
    QCOMPARE(help.size(), 1);
    const QStringList lines = help.first().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines.at(0).startsWith(QStringLiteral("Ad-hoc discovery runs on the server and may take a long time")));
    QVERIFY(lines.at(2).isEmpty());
    QVERIFY(lines.at(4).endsWith(QStringLiteral("driven from *INCLUDE filters defined in Filters category. ")));
    for (const QString &line : lines)
        QVERIFY(line.isEmpty() || line.endsWith(u' '));
    QCOMPARE(refusals, QStringList{"*SAMPLE is an invalid special value for library name. Correct it and try again."});
    // Only the accepted filter reached the host.
    QCOMPARE(m_host.host().commands(), QStringList{"DISCOVER FILEFILTER(SAMPLE/ORD*)"});
}

// Each row denies one privilege code and gives the exact refusal text the action must show.
void tst_AdviceActions::refusedRightsChangeNothing_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("refusal");
    using A = AutoDbaAction;
    QTest::newRow("undo") << "AUTOUNDO" << int(A::UndoInline)
                          << "You are not authorized to undo Autonomic DBA actions.  Contact your administrator for "
                             "authorization.";
    QTest::newRow("mark") << "AUTOACTION" << int(A::Implemented)
                          << "You are not authorized to mark Autonomic DBA advice as implemented.  Contact your "
                             "administrator for authorization.";
    QTest::newRow("delete") << "AUTOCLEAR" << int(A::DeleteAdvice)
                            << "You are not authorized to delete Autonomic DBA advice.  Contact your administrator for "
                               "authorization.";
    QTest::newRow("discover all schedule") << "AUTOADVICE" << int(A::ScheduleDiscoverAll)
                                           << "You are not authorized to generate Autonomic DBA advice. Contact your "
                                              "administrator for authorization.";
    QTest::newRow("undo all schedule") << "AUTOSCHED" << int(A::ScheduleUndoAll)
                                       << "You are not authorized to schedule Autonomic DBA commands. Contact your "
                                          "administrator for authorization.";
    QTest::newRow("clear") << "AUTOCLEAR" << int(A::ClearAdviceTable)
                           << "You are not authorized to clear Autonomic DBA advice table. Contact your administrator "
                              "for authorization.";
}

// A denied privilege stops the action with one box, before any dialog or host command.
void tst_AdviceActions::refusedRightsChangeNothing()
{
    QFETCH(QString, code);
    QFETCH(int, action);
    addCreateIndexAdvice(7001, QStringLiteral("N"));
    addCreateIndexAdvice(7002, QStringLiteral("M"));
    // Only this code is denied; checkPriv allows all others.
    m_refused << code;
    const auto form = openForm();
    select(*form, {7001, 7002});
    m_host.clearLog();
    run(*form, AutoDbaAction(action));
    // Exactly one box, the refusal; then no dialog, no host command, and both rows unchanged.
    QTEST(m_boxes.join(u'|'), "refusal");
    QVERIFY(m_dialogs.isEmpty());
    QVERIFY(m_host.host().commands().isEmpty());
    QCOMPARE(state(7001), QStringLiteral("N"));
    QCOMPARE(state(7002), QStringLiteral("M"));
}

// Edits two thresholds, flips the permissions master switch on, fails to flip it back, and toggles
// one permission.
void tst_AdviceActions::thresholdsPermissionsAndTheMasterSwitch()
{
    const auto form = openForm(QStringLiteral("Configure Autonomic DBA/Thresholds"));
    form->AutoDbaGrid->clearSelection();
    // Selects the rows for properties 300 and 301.
    for (const char *property : {"300", "301"})
        form->AutoDbaGrid->SetRowState(rowOf(*form, QStringLiteral("CPROPERTY"), QLatin1String(property)) + 1, true);
    // The editor lists the selected properties; only the first cell is changed, to 45.
    m_onDialog = [](QDialog *dialog) {
        auto *editor = qobject_cast<TConfigureThreshold *>(dialog);
        editor->XStringGrid1->item(0, 0)->setText(QStringLiteral("45"));
        editor->OkButtonClick();
        return editor->result();
    };
    run(*form, AutoDbaAction::ConfigThreshold);
    // 300 takes 45 and 301 keeps 10, which is still written back with its own update.
    QCOMPARE(rows(QStringLiteral("SELECT CVALUE FROM YKCONFIG WHERE CPROPERTY IN (300, 301) ORDER BY CPROPERTY")),
             (QList<QVariantList>{{"45"}, {"10"}}));
    QVERIFY(m_host.host().statements().contains(QStringLiteral("UPDATE YKCONFIG SET CVALUE = '10' WHERE CPROPERTY = 301")));

    // Shown so that the switch's visibility can be checked.
    form->show();
    click(*form, QStringLiteral("Configure Autonomic DBA/Permissions"));
    auto *offSwitch = qobject_cast<TOffSwitch *>(form->offSwitch);
    QVERIFY(offSwitch && offSwitch->isVisibleTo(form.get()));
    QCOMPARE(offSwitch->BitBtn1->text(), QStringLiteral("Enable permissions"));
    // The button shows the first image while permissions are off and the second once they are on;
    // the two images must differ.
    QCOMPARE(offSwitch->BitBtn1->icon().cacheKey(), offSwitch->ImageList1.at(0).cacheKey());
    // The grid is disabled while permissions are off.
    QVERIFY(!form->AutoDbaGrid->isEnabled());
    offSwitch->BitBtn1->click();
    QCOMPARE(rows(QStringLiteral("SELECT CVALUE FROM YKCONFIG WHERE CPROPERTY = 83")).first().first(), QVariant("*YES"));
    QCOMPARE(offSwitch->BitBtn1->text(), QStringLiteral("Disable permissions"));
    QCOMPARE(offSwitch->BitBtn1->icon().cacheKey(), offSwitch->ImageList1.at(1).cacheKey());
    QVERIFY(offSwitch->ImageList1.at(0).pixmap(32).toImage() != offSwitch->ImageList1.at(1).pixmap(32).toImage());
    QVERIFY(form->AutoDbaGrid->isEnabled());
    // A refused update leaves the switch showing what the host holds.
    m_host.faults().injectServerMessage(QStringLiteral("SQL0913 - Row or object YKCONFIG in YKDATA type *FILE in use."));
    offSwitch->BitBtn1->click();
    QCOMPARE(rows(QStringLiteral("SELECT CVALUE FROM YKCONFIG WHERE CPROPERTY = 83")).first().first(), QVariant("*YES"));
    QCOMPARE(offSwitch->BitBtn1->text(), QStringLiteral("Disable permissions"));

    // Toggling the permission in a row writes *YES for that row's property.
    ConsoleActions().permissionToggled(*form, rowOf(*form, QStringLiteral("CPROPERTY"), QStringLiteral("101")), true);
    QCOMPARE(rows(QStringLiteral("SELECT CVALUE FROM YKCONFIG WHERE CPROPERTY = 101")).first().first(), QVariant("*YES"));
    QVERIFY(m_host.host().statements().contains(QStringLiteral("UPDATE YKCONFIG SET CVALUE = '*YES' WHERE CPROPERTY = 101")));
    // Restores both properties, since init does not reset them.
    rows(QStringLiteral("UPDATE YKCONFIG SET CVALUE = '*NO' WHERE CPROPERTY IN (83, 101)"));
}

// Default configuration resets the settings on the host and updates the switch to match.
void tst_AdviceActions::defaultConfigurationResetsTheSettings()
{
    rows(QStringLiteral("UPDATE YKCONFIG SET CVALUE = '*YES' WHERE CPROPERTY IN (83, 100)"));
    const auto form = openForm(QStringLiteral("Configure Autonomic DBA/Permissions"));
    QCOMPARE(qobject_cast<TOffSwitch *>(form->offSwitch)->BitBtn1->text(), QStringLiteral("Disable permissions"));
    run(*form, AutoDbaAction::DefaultConfiguration);
    // The reset is a single program call, and the switch label then follows the reset values.
    QCOMPARE(m_host.host().commands(), QStringList{"CALL YKDFTCFG"});
    // 300 returns to 40, overriding the 0 set by init; init sets it back for the next test.
    QCOMPARE(rows(QStringLiteral("SELECT CVALUE FROM YKCONFIG WHERE CPROPERTY IN (83, 100, 300)")),
             (QList<QVariantList>{{"*NO"}, {"*NO"}, {"40"}}));
    QCOMPARE(qobject_cast<TOffSwitch *>(form->offSwitch)->BitBtn1->text(), QStringLiteral("Enable permissions"));
}

// Clear advice without the all option removes only advised rows up to the chosen timestamp and
// logs the cut-off.
void tst_AdviceActions::clearAdviceDeletesUpToTheTimestampAndLogs()
{
    // Update times rise in this order. The cut-off chosen below equals 7002's, so 7001 is old and
    // advised, 7002 is old but executed, and 7005 is newer.
    addCreateIndexAdvice(7001, QStringLiteral("N"), 3);
    addCreateIndexAdvice(7002, QStringLiteral("Y"), 4);
    addCreateIndexAdvice(7005, QStringLiteral("N"), 7);
    const auto form = openForm();
    QString chosen;
    m_onDialog = [&](QDialog *dialog) {
        auto *clear = qobject_cast<TClearAdvice *>(dialog);
        // The latest timestamp is chosen at first.
        chosen = clear->ValuesList1->currentText();
        clear->ValuesList1->setCurrentText(QStringLiteral("2026-12-04-09.00.00.000000"));
        clear->OKClick();
        return clear->result();
    };
    run(*form, AutoDbaAction::ClearAdviceTable);
    QVERIFY(chosen > QStringLiteral("2026-12-07"));
    QCOMPARE(state(7001), QStringLiteral("(gone)"));
    QCOMPARE(state(7002), QStringLiteral("Y"));
    QCOMPARE(state(7005), QStringLiteral("N"));
    QVERIFY(m_host.host().statements().contains(QStringLiteral(
        "DELETE FROM YKADVICE WHERE UPDTIME <= '2026-12-04-09.00.00.000000' AND ACTDONE IN ('N','M')")));
    // The log names the cut-off and, without the all option, speaks of advised advice only.
    QCOMPARE(rows(QStringLiteral("SELECT STATEMENT FROM YKACTLOG")).first().first(),
             QVariant("Cleared all advice advised on or before 2026-12-04-09.00.00.000000"));
}

// The host's error box says why the advice could not be read: the dialog does not go on
// to call the table empty.
void tst_AdviceActions::clearAdviceWhoseReadFailedSaysNoMore()
{
    addCreateIndexAdvice(7001, QStringLiteral("N"), 3);
    const auto form = openForm();
    // Any dialog other than the error box would be accepted, so reaching TClearAdvice would show
    // in m_dialogs.
    m_onDialog = [](QDialog *) { return int(QDialog::Accepted); };
    // Renaming the table makes the read fail; the guard renames it back even if a check fails.
    rows(QStringLiteral("ALTER TABLE YKADVICE RENAME TO YKADVICEAWAY"));
    const auto restored = qScopeGuard([this] { rows(QStringLiteral("ALTER TABLE YKADVICEAWAY RENAME TO YKADVICE")); });
    run(*form, AutoDbaAction::ClearAdviceTable);
    QVERIFY2(m_dialogs.contains(QStringLiteral("TShowException")), qPrintable(m_dialogs.join(u'|')));
    QVERIFY2(!m_boxes.contains(QStringLiteral("There are no rows in advice table.")), qPrintable(m_boxes.join(u'|')));
    QVERIFY(!m_dialogs.contains(QStringLiteral("TClearAdvice")));
}

// Adds, edits and removes a filter through the dialog and checks that discovery honours the filter
// while it exists.
void tst_AdviceActions::filtersAreAddedEditedRemovedAndDiscoveryHonoursThem()
{
    const auto form = openForm(QStringLiteral("Filters/Work with filters"));
    m_onDialog = [](QDialog *dialog) {
        auto *filters = qobject_cast<TFilters *>(dialog);
        // Category and stage changes are signalled by hand so the dialog updates its dependent
        // choices; the filter box keeps what it offers.
        filters->CategoryComboBox->setCurrentText(QStringLiteral("Unused index"));
        filters->CategoryChanged();
        filters->StageComboBox->setCurrentText(QStringLiteral("*DISCOVERY"));
        filters->StageChanged();
        filters->BsObjCombo1->setEditText(QStringLiteral("SAMPLE"));
        filters->BsObjCombo2->setEditText(QStringLiteral("ORDLN*"));
        filters->Button1Click();
        return filters->result();
    };
    run(*form, AutoDbaAction::AddFilter);
    QCOMPARE(m_host.host().commands(),
             QStringList{"ADDOBJFLT ACTIONTYPE(*UNUSEDIDX) OBJFILTER(SAMPLE/ORDLN*) STAGE(*DISCOVERY) FILTER(*EXCLUDE)"});
    // Filter rows store stage and filter as single letters: D or A, and E or I.
    const QString filterRow = QStringLiteral("SELECT 1 FROM YKEXCLUDE WHERE ACTIONTYPE = '*UNUSEDIDX' AND "
                                             "LIBRARY = 'SAMPLE' AND OBJECT = '%1' AND STAGE = 'D' AND FILTER = 'E'");
    QCOMPARE(rows(filterRow.arg(QStringLiteral("ORDLN*"))).size(), 1);

    // A later discovery leaves the excluded index alone.
    rows(QStringLiteral("DELETE FROM YKADVICE WHERE MSGCAT = '*UNUSEDIDX' AND OBJECT = 'ORDLNITEM'"));
    TRunCmd discovery(m_host.connection());
    discovery.AddCmd(QStringLiteral("AUTODBA OPTION(*DISCOVERY)"));
    discovery.Execute();
    const QString unusedAdvice = QStringLiteral("SELECT 1 FROM YKADVICE WHERE MSGCAT = '*UNUSEDIDX' AND OBJECT = 'ORDLNITEM'");
    QVERIFY(rows(unusedAdvice).isEmpty());

    // Editing adds the new filter before it removes the old one.
    form->RefreshClick();
    // The view is refreshed so the new filter appears, then it is found by its object.
    const int row = rowOf(*form, QStringLiteral("OBJECT"), QStringLiteral("ORDLN*"));
    QVERIFY(row >= 0);
    form->AutoDbaGrid->clearSelection();
    form->AutoDbaGrid->SetRowState(row + 1, true);
    m_host.clearLog();
    m_onDialog = [](QDialog *dialog) {
        auto *filters = qobject_cast<TFilters *>(dialog);
        // QCOMPARE returns from the function it sits in, so it is wrapped in a lambda; the handler
        // itself must still return an int.
        [&] {
            QCOMPARE(filters->CategoryComboBox->currentText(), QStringLiteral("Unused index"));
            QCOMPARE(filters->StageComboBox->currentText(), QStringLiteral("*DISCOVERY"));
            QCOMPARE(filters->FilterComboBox->currentText(), QStringLiteral("*EXCLUDE"));
        }();
        filters->BsObjCombo2->setEditText(QStringLiteral("ORDLNITEM"));
        filters->Button1Click();
        return filters->result();
    };
    run(*form, AutoDbaAction::EditFilter);
    QCOMPARE(m_host.host().commands(),
             (QStringList{"ADDOBJFLT ACTIONTYPE(*UNUSEDIDX) OBJFILTER(SAMPLE/ORDLNITEM) STAGE(*DISCOVERY) FILTER(*EXCLUDE)",
                          "RMVOBJFLT ACTIONTYPE(*UNUSEDIDX) OBJFILTER(SAMPLE/ORDLN*) STAGE(*DISCOVERY) FILTER(*EXCLUDE)"}));
    QVERIFY(rows(filterRow.arg(QStringLiteral("ORDLN*"))).isEmpty());
    QCOMPARE(rows(filterRow.arg(QStringLiteral("ORDLNITEM"))).size(), 1);

    // An add the host refuses keeps the old filter and the dialog open.
    form->RefreshClick();
    form->AutoDbaGrid->clearSelection();
    form->AutoDbaGrid->SetRowState(rowOf(*form, QStringLiteral("OBJECT"), QStringLiteral("ORDLNITEM")) + 1, true);
    // The refused add must leave the dialog open, with result 0; the handler then rejects the
    // dialog itself.
    int result = -1;
    m_onDialog = [&](QDialog *dialog) {
        auto *filters = qobject_cast<TFilters *>(dialog);
        filters->BsObjCombo2->setEditText(QStringLiteral("ORDERLINE2"));
        m_host.faults().injectServerMessage(QStringLiteral("CPF9898 - Filter cannot be added."));
        filters->Button1Click();
        result = filters->result();
        return int(QDialog::Rejected);
    };
    run(*form, AutoDbaAction::EditFilter);
    QCOMPARE(result, 0);
    // The old filter survives because its removal only follows a successful add.
    QCOMPARE(rows(filterRow.arg(QStringLiteral("ORDLNITEM"))).size(), 1);

    run(*form, AutoDbaAction::RemoveFilter);
    QVERIFY(m_host.host().commands().contains(
        QStringLiteral("RMVOBJFLT ACTIONTYPE(*UNUSEDIDX) OBJFILTER(SAMPLE/ORDLNITEM) STAGE(*DISCOVERY) FILTER(*EXCLUDE)")));
    QVERIFY(rows(filterRow.arg(QStringLiteral("ORDLNITEM"))).isEmpty());
    // Without the filter, discovery makes the unused-index advice again.
    discovery.Execute();
    QCOMPARE(rows(unusedAdvice).size(), 1);
    // Default filters leave exactly four rows in YKEXCLUDE.
    run(*form, AutoDbaAction::DefaultFilters);
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM YKEXCLUDE")).first().first().toInt(), 4);
}

// Stage and filter letters of a stored filter row, with the combo texts they must select, across
// categories whose usual choices differ.
void tst_AdviceActions::editedFilterShowsItsOwnStageAndAction_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("stageMarker");
    QTest::addColumn<QString>("filterMarker");
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("filter");
    QTest::newRow("discovery include of another category") << "*UNUSEDIDX" << "D" << "I" << "*DISCOVERY" << "*INCLUDE";
    QTest::newRow("discovery exclude") << "*UNUSEDIDX" << "D" << "E" << "*DISCOVERY" << "*EXCLUDE";
    QTest::newRow("action include") << "*DUPEINDEX" << "A" << "I" << "*ACTION" << "*INCLUDE";
    QTest::newRow("index advice, action exclude") << "*AUTOINDEX" << "A" << "E" << "*ACTION" << "*EXCLUDE";
}

void tst_AdviceActions::editedFilterShowsItsOwnStageAndAction()
{
    QFETCH(QString, code);
    QFETCH(QString, stageMarker);
    QFETCH(QString, filterMarker);
    QFETCH(QString, stage);
    QFETCH(QString, filter);
    // The dialog is built on its own, without a console.
    TFilters dialog(nullptr, m_host.connection(), QStringLiteral("*FILE"));
    // setEditAttributes loads a stored filter and keeps the RMVOBJFLT command that removes it once
    // the edited filter is added.
    QVERIFY(dialog.setEditAttributes(code, QStringLiteral("SAMPLE"), QStringLiteral("ORD*"), stageMarker, filterMarker));
    QCOMPARE(dialog.StageComboBox->currentText(), stage);
    QCOMPARE(dialog.FilterComboBox->currentText(), filter);
    QCOMPARE(dialog.preCommand, QStringLiteral("RMVOBJFLT ACTIONTYPE(%1) OBJFILTER(SAMPLE/ORD*) STAGE(%2) FILTER(%3)")
                                    .arg(code, stage, filter));
}

// Undo all asks Yes or No with No as the default, and answering No sends nothing.
void tst_AdviceActions::undoAllIsAskedWithNoByDefault()
{
    const auto form = openForm(QStringLiteral("View advice/All advised"));
    m_answer = Dialogs::No;
    run(*form, AutoDbaAction::UndoAll);
    QCOMPARE(m_defaultAnswers, QList<Dialogs::Button>{Dialogs::No});
    QCOMPARE(m_host.host().commands(), QStringList());
}

// Adds two schedules from the schedule view, checks their entries and times, then removes one
// after confirming.
void tst_AdviceActions::schedulesAreAddedAndRemoved()
{
    const auto form = openForm(QStringLiteral("Schedule/View scheduled actions"));
    m_onDialog = scheduleTomorrow;
    run(*form, AutoDbaAction::ScheduleDiscoverAndExecuteAll);
    run(*form, AutoDbaAction::ScheduleUndoAll);
    // Each schedule gets a YKSCD entry whose command starts with the program library.
    const QList<QVariantList> entries = rows(QStringLiteral(
        "SELECT SCDTYPE, SCDNAME, SCDJOBD, SCDLIBD, SCDCMD, SCDDESC FROM YKSCD JOIN YKSCDCOL ON STARTID = SCDID "
        "ORDER BY SCDID"));
    QCOMPARE(entries, (QList<QVariantList>{
                          {"AUTODBA", "YKAUTODBA", "YKAUTODBA", "YKPGM", "YKPGM/AUTODBA OPTION(*BOTH)",
                           "Autonomic DBA scheduled *BOTH discovery and actions"},
                          {"AUTODBA", "YKAUTODBA", "YKAUTODBA", "YKPGM", "YKPGM/UNDO ACTIONKEY(*ALL)",
                           "Autonomic DBA scheduled UNDO *ALL"}}));
    // The view refreshes after each add and lists both schedules.
    QCOMPARE(form->AutoDbaGrid->ResultSet()->rowCount(), 2);
    // The view shows when each runs as its schedule lists it, without the quotes the
    // times are stored in.
    QAbstractItemModel *shown = form->AutoDbaGrid->model();
    QStringList headings;
    for (int column = 0; column < shown->columnCount(); ++column)
        headings << shown->headerData(column, Qt::Horizontal).toString();
    const int when = int(headings.indexOf(QStringLiteral("When")));
    QVERIFY2(when >= 0, qPrintable(headings.join(u'|')));
    for (int row = 0; row < shown->rowCount(); ++row) {
        const QString text = shown->index(row, when).data().toString();
        QVERIFY2(text.contains(QStringLiteral("10:00")) && !text.contains(u'\''), qPrintable(text));
    }

    // Removing asks first; No keeps the schedule.
    const int row = rowOf(*form, QStringLiteral("SCDDESC"), QStringLiteral("Autonomic DBA scheduled UNDO *ALL"));
    form->AutoDbaGrid->clearSelection();
    form->AutoDbaGrid->SetRowState(row + 1, true);
    m_answer = Dialogs::No;
    // No keeps both schedules.
    run(*form, AutoDbaAction::RemoveScheduleEntire);
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM YKSCDCOL")).first().first().toInt(), 2);
    m_answer = Dialogs::Yes;
    run(*form, AutoDbaAction::RemoveScheduleEntire);
    // Yes removes only the selected schedule's entry and link.
    QCOMPARE(rows(QStringLiteral("SELECT SCDCMD FROM YKSCD")), (QList<QVariantList>{{"YKPGM/AUTODBA OPTION(*BOTH)"}}));
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM YKSCDCOL")).first().first().toInt(), 1);
}

// Editing adds a second date to one schedule; removing the selected entry leaves the other to run.
void tst_AdviceActions::scheduleIsEditedAndItsSelectedEntryRemoved()
{
    const auto form = openForm(QStringLiteral("Schedule/View scheduled actions"));
    m_onDialog = scheduleTomorrow;
    run(*form, AutoDbaAction::ScheduleDiscoverAll);
    const qint64 scheduleId = rows(QStringLiteral("SELECT SCHEDULEID FROM YKSCDCOL")).first().first().toLongLong();

    // Editing adds a second date to the same schedule: same id, type, job and flavour.
    const QDateTime dayAfter = tomorrowAtTen.addDays(1);
    m_onDialog = scheduleAt(dayAfter);
    // Selects the only row the view has.
    form->AutoDbaGrid->SetRowState(1, true);
    run(*form, AutoDbaAction::EditSchedule);
    const QString entries = QStringLiteral(
        "SELECT L.SCHEDULEID, L.FLAVOR, S.SCDTYPE, S.SCDNAME, S.SCDJOBD, S.SCDCMD, S.SCDDATE, S.SCDID FROM YKSCDCOL L "
        "JOIN YKSCD S ON S.SCDID = L.STARTID ORDER BY S.SCDDATE");
    const QList<QVariantList> edited = rows(entries);
    QCOMPARE(edited.size(), 2);
    for (const QVariantList &entry : edited)
        QCOMPARE(entry.mid(0, 6), (QVariantList{scheduleId, edited.first().at(1), "AUTODBA", "YKAUTODBA", "YKAUTODBA",
                                                "YKPGM/AUTODBA OPTION(*DISCOVERY)"}));
    QCOMPARE(form->AutoDbaGrid->ResultSet()->rowCount(), 2);

    // "Selected entries" removes only the entry of the selected row, after a Yes.
    const int later = rowOf(*form, QStringLiteral("STRSCDID"), edited.at(1).at(7).toString());
    QVERIFY(later >= 0);
    form->AutoDbaGrid->clearSelection();
    form->AutoDbaGrid->SetRowState(later + 1, true);
    m_answer = Dialogs::No;
    run(*form, AutoDbaAction::RemoveScheduleSelected);
    QCOMPARE(rows(entries).size(), 2);
    m_answer = Dialogs::Yes;
    run(*form, AutoDbaAction::RemoveScheduleSelected);
    QCOMPARE(rows(entries), QList<QVariantList>{edited.first()});
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM YKSCD")).first().first().toInt(), 1);
    QCOMPARE(form->AutoDbaGrid->ResultSet()->rowCount(), 1);

    // The scheduler runs the entry kept and not the one removed.
    m_host.host().setClock(tomorrowAtTen.addSecs(-60));
    const QList<ScheduledRun> runs = m_host.host().advanceClock(dayAfter.addSecs(60));
    QCOMPARE(runs.size(), 1);
    // Only the earlier entry, the one kept, runs.
    QCOMPARE(runs.first().due, tomorrowAtTen);
    QCOMPARE(runs.first().command, QStringLiteral("YKPGM/AUTODBA OPTION(*DISCOVERY)"));
}

// A 5000-character log text is sent cut to 3000 characters and stored at that length.
void tst_AdviceActions::logTextIsCutTo3000()
{
    // Logging returns success and shows no box, although the text is cut.
    QVERIFY(AutoDbaLog::Log(m_host.connection(), AutoExecProgram::NoAdvice, QString(5000, u'x')));
    const ReceivedCall call = m_host.host().calls().last();
    QCOMPARE(call.program, QStringLiteral("YKAUTOEXEC"));
    QCOMPARE(call.parameters.value(QStringLiteral("STMTLEN")), QStringLiteral("3000"));
    QCOMPARE(rows(QStringLiteral("SELECT LENGTH(STATEMENT) FROM YKACTLOG")).first().first().toInt(), 3000);
    QVERIFY(m_boxes.isEmpty());
}

// Clearing executed advice must leave its log entry unlinked from any advice found later.
void tst_AdviceActions::clearedAdviceKeepsItsHistoryToItself()
{
    // Runs one host command and fails the test if it reports an error.
    const auto command = [this](const QString &text) {
        TRunCmd queue(m_host.connection());
        queue.AddCmd(text);
        queue.Execute();
        QVERIFY2(!queue.ErrorOccurred(), qPrintable(text));
    };
    // Unused index advice over a new index of its own.
    const auto advise = [&](const QString &index, const QString &column) {
        rows(QStringLiteral("SAMPLE"), QStringLiteral("CREATE INDEX SAMPLE.%1 ON ITEM (%2)").arg(index, column));
        command(QStringLiteral("DISCOVER FILEFILTER(SAMPLE/%1)").arg(index));
        const QList<QVariantList> found = rows(
            QStringLiteral("SELECT ADVID FROM YKADVICE WHERE MSGCAT = '*UNUSEDIDX' AND OBJECT = '%1'").arg(index));
        // -1 when discovery made no advice for the index.
        return found.isEmpty() ? qint64(-1) : found.first().first().toLongLong();
    };
    // Removes both indexes and their advice even when a check fails.
    const auto removed = qScopeGuard([this] {
        rows(QStringLiteral("DELETE FROM YKADVICE WHERE OBJECT IN ('CLEAREDIX', 'LATERIX')"));
        for (const char *index : {"CLEAREDIX", "LATERIX"})
            rows(QStringLiteral("SAMPLE"), QStringLiteral("DROP INDEX IF EXISTS SAMPLE.%1").arg(QLatin1String(index)));
    });
    // The autonomic DBA drops an unused index; then its advice is cleared with the
    // executed advice, which gives up undoing it.
    const qint64 cleared = advise(QStringLiteral("CLEAREDIX"), QStringLiteral("ONHAND"));
    QVERIFY(cleared > 0);
    // Moves the advice to B and runs the batch program directly, which drops the index.
    rows(QStringLiteral("UPDATE YKADVICE SET ACTDONE = 'B' WHERE ADVID = %1").arg(cleared));
    command(QStringLiteral("ACTIONBCH ADVID(%1)").arg(cleared));
    QVERIFY(!indexExists(QStringLiteral("CLEAREDIX")));
    // An old update time puts this advice before the cut-off chosen below.
    rows(QStringLiteral("UPDATE YKADVICE SET UPDTIME = '2001-01-01-00.00.00.000000' WHERE ADVID = %1").arg(cleared));
    const auto form = openForm();
    m_onDialog = [](QDialog *dialog) {
        auto *clear = qobject_cast<TClearAdvice *>(dialog);
        clear->ValuesList1->setCurrentText(QStringLiteral("2001-01-01-00.00.00.000000"));
        // The all box is ticked so that executed advice is deleted too.
        clear->DoAllCheckbox->click();
        clear->OKClick();
        return clear->result();
    };
    run(*form, AutoDbaAction::ClearAdviceTable);
    QCOMPARE(state(cleared), QStringLiteral("(gone)"));

    // Advice found afterwards is marked as implemented, and the mark undone.
    const qint64 later = advise(QStringLiteral("LATERIX"), QStringLiteral("PRICE"));
    QVERIFY(later > 0);
    // Marked as implemented directly and undone by command, which returns it to N.
    rows(QStringLiteral("UPDATE YKADVICE SET ACTDONE = 'I' WHERE ADVID = %1").arg(later));
    command(QStringLiteral("UNDO ACTIONKEY(%1)").arg(later));
    QCOMPARE(state(later), QStringLiteral("N"));
    // Undoing the later advice must not rebuild the index that belonged to the cleared advice.
    QVERIFY(!indexExists(QStringLiteral("CLEAREDIX")));
    // The action log's entry of the cleared advice names no advice found later.
    const QList<QVariantList> logged
        = rows(QStringLiteral("SELECT OBJECT FROM YKACTLOGV WHERE STATEMENT = 'DROP INDEX SAMPLE/CLEAREDIX'"));
    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged.first().first().toString().trimmed(), QString());
}

// QTEST_MAIN generates main() for this test class. The moc include supplies the Q_OBJECT code for
// a class declared in a .cpp file.
QTEST_MAIN(tst_AdviceActions)
#include "tst_AdviceActions.moc"
