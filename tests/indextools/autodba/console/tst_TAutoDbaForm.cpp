/*
 * Drives the Autonomic DBA console form against an in-process simulated host and checks what it
 * shows against what the host holds. initTestCase seeds configuration values and two extra sample
 * indexes, then runs discovery once, so later tests read the advice that discovery wrote. Before
 * each test, init resets registry values and the tool context with its privilege and PTF
 * callbacks. It also installs hooks that record message boxes and modal dialogs instead of showing
 * them; cleanup removes those hooks. Tests open a form with openForm and drive it by tree path
 * with click. They compare the grid with counts queried straight from the host through hostRows,
 * or with the SQL the host logged after a mark, read back through statementsSince. Host rows a
 * test changes stay changed for later tests unless that test puts them back.
 */
#include "platform/FamilyKey.h"
#include "clientshell/schedules/ScheduleText.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "clientshell/widgets/TThreadedProgressBar.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/TRunCmd.h"
#include "indextools/autodba/console/AutoDbaViews.h"
#include "indextools/autodba/console/TAutoDbaForm.h"
#include "indextools/autodba/console/FeedbackWindow.h"
#include "indextools/autodba/console/TSubsetFields.h"
#include "indextools/autodba/console/TUnusedIndexFeedback.h"
#include "platform/HintTimings.h"
#include "platform/Registry.h"
#include "hostsim/scheduler/Scheduler.h"
#include "tests/fixtures/ActiveHost.h"
#include "tests/hostsim/HostClient.h"

#include <QApplication>
#include <QStyle>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QTreeWidgetItemIterator>
#include <QTreeWidget>
#include <QToolTip>
#include <QtTest>

#include <memory>

// The console against an in-process host whose discovery has found advice of
// several categories.
class tst_TAutoDbaForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    // Supplies two rows, so the test below runs once at the size the form opens at and once at its
    // smallest size.
    void nothingIsCutAtTheSizeItOpens_data();
    void nothingIsCutAtTheSizeItOpens();

    // QtTest runs these slots in the order they are declared here, not the order they are defined
    // below. Host rows changed by one test are therefore what the tests declared after it see.
    void discoveryFindsAdviceOfSeveralCategories();
    void rediscoveryCountsAdviceAgain();
    void scheduledDiscoveryRuns();
    void objectsDiscoveryCannotExamineAreLogged();
    void nodes_data();
    void nodes();
    void countsUnderARowLimit();
    void missingRowLimitIsWritten();
    void refusedNodeReturnsToThePreviousOne();
    void keysShowViewsButRunNoAction();
    void scheduledActionsShowWhenWhole();
    void createIndexNodeFollowsThePtfs_data();
    void createIndexNodeFollowsThePtfs();
    void subsetTwiceNarrowsTwice();
    void subsetOnAShownTextHoldsEveryRowShownWithIt();
    void subsetOfANumberKeptAsTextComparesNumbers_data();
    void subsetOfANumberKeptAsTextComparesNumbers();
    void actionNodeLeadsToTheActions();
    void unusedIndexFeedback();
    void createIndexFeedback();
    void linkCellsOpenWebAddressesOnly();
    void unknownBenefitIsReportedOncePerRefresh();
    void sortSurvivesASwitchWithinOneLayout();
    void subsetRefusedOnAnEmptyViewAndCancelled();
    void treeHintsAndHideShow();
    void treeHintOutlastsTheTreesOwnTip();
    void gettingStartedOnFirstActivation();
    void screenshot();
    void categoriesHaveAPictureOfTheirKind();

private:
    // Helpers shared by the tests; hostRows and statementsSince talk to the host directly and
    // bypass the form.
    std::unique_ptr<TAutoDbaForm> openForm();
    void click(TAutoDbaForm &form, const QString &path);
    QList<QVariantList> hostRows(const QString &sql);
    QStringList statementsSince(int first);

    // Host shared by every test in the run; its tables keep whatever earlier tests wrote to them.
    ActiveHost m_host;
    // Rebuilt by init before each test. A test that needs another OS level or PTF answer changes
    // it before calling openForm, which builds the form from it.
    ToolContext m_environment;
    // Privilege codes that the checkPriv callback installed by init answers false for.
    QSet<QString> m_refused;
    // Texts of the message boxes raised during the current test, in order. Each of them was
    // answered Ok.
    QStringList m_boxes;
    // Class names of modal dialogs other than progress bars, in the order they were opened.
    QStringList m_dialogs;
    // Optional handler the modal hook passes dialogs to; while it is null, the hook answers
    // Rejected, as if the user cancelled.
    std::function<int(QDialog *)> m_onDialog;
};

// Runs once before any test. The state it sets up, above all the advice that discovery writes, is
// what the later tests read.
void tst_TAutoDbaForm::initTestCase()
{
    // An empty error text from the fixture means the host started; otherwise that text becomes the
    // failure message.
    QVERIFY2(m_host.error().isEmpty(), qPrintable(m_host.error()));
    // Thresholds low enough for the sample library: an index counts as unused at once.
    for (const char *statement :
         {"UPDATE YKCONFIG SET CVALUE = '0' WHERE CPROPERTY IN (300, 301, 302, 304, 306)",
          "UPDATE YKCONFIG SET CVALUE = '100' WHERE CPROPERTY = 305"}) {
        // These configuration updates run in the YKDATA library, where the console's tables live;
        // a failed statement stops the run with the host's error text.
        const QueryResult done = m_host.host().query(QStringLiteral("YKDATA"), QLatin1String(statement));
        QVERIFY2(done.ok, qPrintable(done.error));
    }
    for (const char *statement : {"CREATE INDEX SAMPLE.ORDLNITEM ON ORDERLINE (ITEMNO, QTY)",
                                  "CREATE INDEX SAMPLE.BIGORDERS ON ORDERLINE (ORDERNO) WHERE QTY > 5"}) {
        // The two new indexes on ORDERLINE are the objects later tests expect advice for:
        // ORDLNITEM has two keys, and BIGORDERS has a WHERE clause.
        const QueryResult done = m_host.host().query(QStringLiteral("SAMPLE"), QLatin1String(statement));
        QVERIFY2(done.ok, qPrintable(done.error));
    }
    // Discovery runs as a host command over the same connection the form uses, so its results are
    // in the tables the form reads.
    TRunCmd discovery(m_host.connection());
    discovery.AddCmd(QStringLiteral("AUTODBA OPTION(*DISCOVERY)"));
    discovery.Execute();
    QVERIFY(!discovery.ErrorOccurred());
}

// Runs before each test so that it starts from known registry values, a fresh tool context and
// recording hooks, whatever the previous test changed.
void tst_TAutoDbaForm::init()
{
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    // LAYOUTDIR is a macro defined outside this file. The grid's .dlo layout names, such as
    // AUTODBA_DuplicateIndex.dlo, are compared later in these tests.
    QVERIFY(family.writeString(QStringLiteral("DLOPATH"), QStringLiteral(LAYOUTDIR)));
    // With this value true no getting-started dialog appears; gettingStartedOnFirstActivation
    // deletes the value to make it appear.
    QVERIFY(family.writeBool(QStringLiteral("AUTODBA_GETTING_STARTED"), true));
    // Default row limit; countsUnderARowLimit lowers it to 2 and missingRowLimitIsWritten deletes
    // it.
    family.writeInteger(QStringLiteral("AUTODBA_ROW_LIMIT"), 5000);
    // A fresh context drops any OS level or checkPtf answer left behind by
    // createIndexNodeFollowsThePtfs.
    m_environment = ToolContext();
    m_environment.connection = m_host.connection();
    m_environment.as400Version = QStringLiteral("V07R04M00");
    // Every privilege code passes unless the test put it in m_refused, as
    // refusedNodeReturnsToThePreviousOne does with AUTOCFG.
    m_environment.checkPriv = [this](const QString &code) { return !m_refused.contains(code); };
    // By default every PTF the form asks about counts as applied; the two string arguments are
    // ignored.
    m_environment.checkPtf = [](const QString &, const QString &) { return true; };
    m_refused.clear();
    m_boxes.clear();
    m_dialogs.clear();
    m_onDialog = nullptr;
    // Message boxes are not shown: their text is recorded and Ok is returned, so a test can
    // compare m_boxes with the texts it expects.
    Dialogs::setResponder([this](const Dialogs::Box &box) {
        m_boxes << box.text;
        return Dialogs::Ok;
    });
    // A TThreadedProgressBar still runs through exec, so the work it shows can finish. Any other
    // dialog is recorded by class name and answered by m_onDialog, or rejected.
    Dialogs::setModalHook([this](QDialog *dialog) {
        if (qobject_cast<TThreadedProgressBar *>(dialog))
            return dialog->exec();
        m_dialogs << QString::fromLatin1(dialog->metaObject()->className());
        return m_onDialog ? m_onDialog(dialog) : int(QDialog::Rejected);
    });
    // Empties the host's log at the start of each test; createIndexFeedback clears it again just
    // before the call it measures.
    m_host.clearLog();
}

// Removes both hooks so their lambdas, which capture this test object, are not called once the
// test has ended.
void tst_TAutoDbaForm::cleanup()
{
    Dialogs::setResponder(nullptr);
    Dialogs::setModalHook(nullptr);
}

// Builds the form from m_environment with no parent widget.
std::unique_ptr<TAutoDbaForm> tst_TAutoDbaForm::openForm()
{
    auto form = std::make_unique<TAutoDbaForm>(m_environment, nullptr);
    // Without this, closing the window would delete the form while the returned unique_ptr still
    // owns it.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    return form;
}

// Acts as a user click on the tree node at path. The tree's current item is set first, so
// PanelViewClick sees the same item a real click would leave current.
void tst_TAutoDbaForm::click(TAutoDbaForm &form, const QString &path)
{
    // node takes labels joined by slashes, for example "View advice/All advised/Unused index". It
    // returns null for a path that does not exist, which fails the test with that path as the
    // message.
    QTreeWidgetItem *item = form.node(path);
    QVERIFY2(item, qPrintable(path));
    form.PanelView->setCurrentItem(item);
    form.PanelViewClick(item);
}

// Runs sql in YKDATA straight on the host, without going through the form, and returns its rows.
// Callers use it for updates, inserts and deletes too, and ignore the result.
QList<QVariantList> tst_TAutoDbaForm::hostRows(const QString &sql)
{
    const QueryResult result = m_host.host().query(QStringLiteral("YKDATA"), sql);
    // QVERIFY2 expands to a bare return, which does not compile in a function that returns a list.
    // Wrapping it in a void lambda records the failure, and the rows, possibly none, are still
    // returned.
    [&] { QVERIFY2(result.ok, qPrintable(result.error)); }();
    return result.rows;
}

// The host logs each statement it ran. Callers note statements().size() before an action and pass
// it here to get only the SQL that action sent.
QStringList tst_TAutoDbaForm::statementsSince(int first)
{
    return m_host.host().statements().mid(first);
}

// Reads the advice written by initTestCase's discovery straight from the host tables, without
// opening a form.
void tst_TAutoDbaForm::discoveryFindsAdviceOfSeveralCategories()
{
    QSet<QString> found;
    for (const QVariantList &row : hostRows(QStringLiteral("SELECT DISTINCT MSGCAT, OBJECT FROM YKADVICE")))
        found << row.at(0).toString().trimmed() + u'/' + row.at(1).toString().trimmed();
    // The new index is unused; ORDERLINE2 repeats the leading key of
    // ORDLNITEM; BIGORDERS selects rows; CUSTBYCITY forces its access path; ORDERLINE2
    // has small pages, the 4GB limit and rows out of key order.
    for (const char *expected : {"*UNUSEDIDX/ORDLNITEM", "*DUPEINDEX/ORDERLINE2",
                                 "*SOINDEX/BIGORDERS", "*FRCINDEX/CUSTBYCITY", "*FOURGBIDX/ORDERLINE2",
                                 "*PGSZINDEX/ORDERLINE2", "*RGZINDEX/ORDERLINE2"})
        QVERIFY2(found.contains(QLatin1String(expected)), expected);
    // Duplicate advice is filed against one index of the pair only, so ORDLNITEM gets no
    // *DUPEINDEX row.
    QVERIFY(!found.contains(QStringLiteral("*DUPEINDEX/ORDLNITEM")));
    // The seeded workload's statements give index advice, with the keys to build.
    const QList<QVariantList> create = hostRows(QStringLiteral("SELECT IDXTYPE, IDXKEYS FROM YKCRTINDEX"));
    QVERIFY(!create.isEmpty());
    // At least the first create-index advice must name the keys to build.
    QVERIFY(!create.first().at(1).toString().trimmed().isEmpty());
    // Executable advice waits to be carried out; the rest is the user's.
    QCOMPARE(hostRows(QStringLiteral("SELECT DISTINCT ACTDONE FROM YKADVICE WHERE MSGCAT = '*UNUSEDIDX'")).size(), 1);
    QCOMPARE(hostRows(QStringLiteral("SELECT ACTDONE FROM YKADVICE WHERE MSGCAT = '*UNUSEDIDX'")).first().first().toString(),
             QStringLiteral("N"));
    QCOMPARE(hostRows(QStringLiteral("SELECT ACTDONE FROM YKADVICE WHERE MSGCAT = '*FRCINDEX'")).first().first().toString(),
             QStringLiteral("M"));
    // The select/omit detail table holds exactly one row for BIGORDERS, naming ORDERLINE as its
    // file and a PERCENT above zero.
    const QList<QVariantList> detail = hostRows(
        QStringLiteral("SELECT BASEFILE, PERCENT, SELOMIT FROM YKSLTOMTIX WHERE OBJECT = 'BIGORDERS'"));
    QCOMPARE(detail.size(), 1);
    QCOMPARE(detail.first().at(0).toString().trimmed(), QStringLiteral("ORDERLINE"));
    QVERIFY(detail.first().at(1).toInt() > 0);
}

// Runs discovery a second time and checks how counts grow, how stale advice goes, and how a
// filtered discovery reports failure.
void tst_TAutoDbaForm::rediscoveryCountsAdviceAgain()
{
    // Sets ORDLNITEM's unused-index advice back to N, so it is waiting rather than acted on when
    // discovery runs again.
    hostRows(QStringLiteral("UPDATE YKADVICE SET ACTDONE = 'N' WHERE OBJECT = 'ORDLNITEM' AND MSGCAT = '*UNUSEDIDX'"));
    const qint64 before = hostRows(QStringLiteral("SELECT ADVCOUNT FROM YKADVICE WHERE OBJECT = 'ORDLNITEM' AND "
                                                  "MSGCAT = '*UNUSEDIDX'"))
                              .first()
                              .first()
                              .toLongLong();
    // Advice nothing supports any more goes when advised but not acted on.
    hostRows(QStringLiteral("INSERT INTO YKADVICE (ADVID, MSGCAT, LIBRARY, OBJECT, ADVBENEFIT, ADVCOUNT, ACTDONE, ADVTEXT, "
                            "ADVHELP, CRTTIME, UPDTIME) VALUES (9000, '*UNUSEDIDX', 'SAMPLE', 'GONE', '3', 1, 'N', ' ', ' ', "
                            "' ', ' ')"));
    TRunCmd discovery(m_host.connection());
    discovery.AddCmd(QStringLiteral("AUTODBA OPTION(*DISCOVERY)"));
    discovery.Execute();
    QVERIFY(!discovery.ErrorOccurred());
    // After initTestCase's discovery and this one, the count for ORDLNITEM is exactly one higher
    // than it was just before this discovery.
    QCOMPARE(hostRows(QStringLiteral("SELECT ADVCOUNT FROM YKADVICE WHERE OBJECT = 'ORDLNITEM' AND MSGCAT = '*UNUSEDIDX'"))
                 .first()
                 .first()
                 .toLongLong(),
             before + 1);
    QVERIFY(hostRows(QStringLiteral("SELECT 1 FROM YKADVICE WHERE ADVID = 9000")).isEmpty());
    // Each index advice is its own, and counts once per discovery.
    QCOMPARE(hostRows(QStringLiteral("SELECT COUNT(*) FROM YKCRTINDEX WHERE ADVCOUNT <> 2")).first().first().toInt(), 0);
    // No library, object and key list appears twice, so the repeated discovery updated existing
    // rows instead of adding new ones.
    QCOMPARE(hostRows(QStringLiteral("SELECT COUNT(*) FROM (SELECT LIBRARY, OBJECT, IDXKEYS FROM YKCRTINDEX "
                                     "GROUP BY LIBRARY, OBJECT, IDXKEYS HAVING COUNT(*) > 1)"))
                 .first()
                 .first()
                 .toInt(),
             0);
    // An ad-hoc discovery over a filter finds only what the filter names.
    TRunCmd adHoc(m_host.connection());
    // Turns off TRunCmd's own error display; the outcome is read through ErrorOccurred instead.
    adHoc.DisplayError = false;
    adHoc.AddCmd(QStringLiteral("DISCOVER FILEFILTER(SAMPLE/CUST*)"));
    adHoc.AddCmd(QStringLiteral("DISCOVER FILEFILTER(SAMPLE/*NONE)"));
    adHoc.Execute();
    // Only the batch as a whole is checked: with the *NONE filter among its commands, it must end
    // in an error.
    QVERIFY(adHoc.ErrorOccurred());
}

// A schedule entry of the console's Discover all runs discovery as its own job.
void tst_TAutoDbaForm::scheduledDiscoveryRuns()
{
    // Sum of all advice counts before the scheduled run, used as the baseline for the final check.
    const qint64 before = hostRows(QStringLiteral("SELECT SUM(ADVCOUNT) FROM YKADVICE")).first().first().toLongLong();
    // Schedule entry 9100 is a *ONCE entry at 02:00:00 whose command is YKPGM/AUTODBA
    // OPTION(*DISCOVERY).
    hostRows(QStringLiteral("INSERT INTO YKSCD VALUES (9100, 'AUTODBA', 'YKAUTODBA', '*ONCE', '', '*CURRENT', "
                            "'''02:00:00''', '', 'YKAUTODBA', 'YKPGM', '*JOBD', '', '*CURRENT', 'discovery', "
                            "'YKPGM/AUTODBA OPTION(*DISCOVERY)', '')"));
    // The host clock starts at one o'clock and advances 7200 seconds, which passes the entry's
    // 02:00:00 time, so the entry must run exactly once.
    const QDateTime now(QDate(2026, 3, 2), QTime(1, 0));
    m_host.host().setClock(now);
    const QList<ScheduledRun> runs = m_host.host().advanceClock(now.addSecs(7200));
    // The entry is deleted before the checks, so a failed compare cannot leave it to fire for
    // later tests.
    hostRows(QStringLiteral("DELETE FROM YKSCD WHERE SCDID = 9100"));
    QCOMPARE(runs.size(), 1);
    QVERIFY(runs.first().completed);
    // A completed discovery raises at least one count, so the sum must exceed the baseline.
    QVERIFY(hostRows(QStringLiteral("SELECT SUM(ADVCOUNT) FROM YKADVICE")).first().first().toLongLong() > before);
}

// An index another job holds exclusively, and one whose selection cannot be read,
// are not examined: the error log says why and their advice stays as it was.
void tst_TAutoDbaForm::objectsDiscoveryCannotExamineAreLogged()
{
    // Empties the error log, so the two entries checked below are the only ones in it.
    hostRows(QStringLiteral("DELETE FROM YKERRLOG"));
    const QString unusedCount =
        QStringLiteral("SELECT ADVID, ADVCOUNT FROM YKADVICE WHERE OBJECT = 'ORDLNITEM' AND MSGCAT = '*UNUSEDIDX'");
    // Unused-index advice for ORDLNITEM is set to waiting, so it would normally be counted again;
    // the final compare shows it was not.
    hostRows(QStringLiteral("UPDATE YKADVICE SET ACTDONE = 'N' WHERE OBJECT = 'ORDLNITEM' AND MSGCAT = '*UNUSEDIDX'"));
    const QList<QVariantList> before = hostRows(unusedCount);
    QCOMPARE(before.size(), 1);
    // A second, separately signed-on client holds the lock, so the lock belongs to a job other
    // than the one running discovery. Empty messages from ALCOBJ mean the lock was granted.
    HostClient other;
    QVERIFY(other.connectTo(m_host.host().port()) && other.signOn(HostFixture::user(), HostFixture::password()));
    const QString lock = QStringLiteral("OBJ((SAMPLE/ORDLNITEM *FILE *EXCL))");
    QCOMPARE(other.command(QStringLiteral("ALCOBJ ") + lock + QStringLiteral(" WAIT(1)")).messages, QStringList());
    // Rewrites BIGORDERS's stored definition so its selection names NOSUCHCOL, a column that does
    // not exist; the logged message must mention it.
    const QueryResult broken = m_host.host().query(
        QStringLiteral("QSYS"), QStringLiteral("UPDATE QSYS.QADBXREF SET HSDDL = REPLACE(HSDDL, 'QTY > 5', 'NOSUCHCOL > 5') "
                                               "WHERE DBXLIB = 'SAMPLE' AND DBXFIL = 'BIGORDERS'"));
    QVERIFY2(broken.ok, qPrintable(broken.error));

    TRunCmd discovery(m_host.connection());
    discovery.AddCmd(QStringLiteral("AUTODBA OPTION(*DISCOVERY)"));
    discovery.Execute();
    // The lock is released and the definition restored before any check, so a failed check cannot
    // leave either behind for later tests.
    QCOMPARE(other.command(QStringLiteral("DLCOBJ ") + lock).messages, QStringList());
    m_host.host().query(QStringLiteral("QSYS"),
                        QStringLiteral("UPDATE QSYS.QADBXREF SET HSDDL = REPLACE(HSDDL, 'NOSUCHCOL > 5', 'QTY > 5') "
                                       "WHERE DBXLIB = 'SAMPLE' AND DBXFIL = 'BIGORDERS'"));
    // Objects that cannot be examined do not fail the command as a whole.
    QVERIFY(!discovery.ErrorOccurred());

    // Ordered by OBJECT, BIGORDERS comes before ORDLNITEM. Both entries carry ADVID 0 because they
    // are not tied to an advice row.
    const QList<QVariantList> logged =
        hostRows(QStringLiteral("SELECT ADVID, LIBRARY, OBJECT, MSGID, MSGTEXT FROM YKERRLOG ORDER BY OBJECT"));
    QCOMPARE(logged.size(), 2);
    QCOMPARE(logged.at(0).mid(0, 3), (QVariantList{0, "SAMPLE", "BIGORDERS"}));
    QVERIFY2(logged.at(0).at(4).toString().contains(QLatin1String("NOSUCHCOL")), qPrintable(logged.at(0).at(4).toString()));
    // The lock failure is logged with message CPF1002 and its full text.
    QCOMPARE(logged.at(1), (QVariantList{0, "SAMPLE", "ORDLNITEM", "CPF1002",
                                         "Cannot allocate object ORDLNITEM in library SAMPLE."}));
    // ORDLNITEM's advice keeps the same id and count, so the locked index was left as it was.
    QCOMPARE(hostRows(unusedCount), before);

    // The console's error log node shows the same two rows the host table holds.
    const auto form = openForm();
    click(*form, QStringLiteral("Logs/View error log"));
    const TBsResults *shown = form->AutoDbaGrid->ResultSet();
    QCOMPARE(shown->rowCount(), 2);
    QSet<QString> objects;
    for (int row = 0; row < shown->rowCount(); ++row)
        objects << shown->GetValue(QStringLiteral("OBJECT"), row).trimmed();
    QCOMPARE(objects, (QSet<QString>{"BIGORDERS", "ORDLNITEM"}));
}

// Each row gives a tree path, the exact SQL the form must send, the window title, whether the
// status bar is shown, and a host query that counts the rows the view should hold.
void tst_TAutoDbaForm::nodes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("statusBar");
    QTest::addColumn<QString>("hostCount"); // the rows the view should show

    // The SQL for implemented advice comes from AutoDbaViews rather than a literal, so this row
    // follows whatever that function builds.
    QTest::newRow("implemented") << "View advice/Implemented advice" << AutoDbaViews::implementedSql()
                                 << "Autonomic DBA - Implemented advice" << true
                                 << "SELECT COUNT(*) FROM YKADVICE WHERE ACTDONE NOT IN ('N','M')";
    QTest::newRow("unused") << "View advice/All advised/Unused index"
                            << "SELECT * FROM YKUNUSEDIX WHERE ACTDONE IN ('N','M') ORDER BY ADVBENEFIT, UNUSEDDAYS DESC"
                            << "Autonomic DBA - Unused index" << true
                            << "SELECT COUNT(*) FROM YKADVICE WHERE MSGCAT = '*UNUSEDIDX' AND ACTDONE IN ('N','M')";
    QTest::newRow("duplicates") << "View advice/All advised/Duplicate index"
                                << "SELECT * FROM YKDUPIX WHERE ACTDONE IN ('N','M') ORDER BY ADVBENEFIT, BASETYPE"
                                << "Autonomic DBA - Duplicate index" << true
                                << "SELECT COUNT(*) FROM YKADVICE WHERE MSGCAT = '*DUPEINDEX'";
    QTest::newRow("external") << "View advice/View external advice"
                              << "SELECT * FROM YKADVICEV WHERE ACTDONE = 'M' ORDER BY ADVBENEFIT, ACTTIME DESC"
                              << "Autonomic DBA - View external advice" << true
                              << "SELECT COUNT(*) FROM YKADVICE WHERE ACTDONE = 'M'";
    // The configuration, filter and log views hide the status bar, so their rows pass false.
    QTest::newRow("thresholds")
        << "Configure Autonomic DBA/Thresholds"
        << "SELECT CPROPERTY, INTEGER(CVALUE) AS CVALUE, CDESCR FROM ykconfig WHERE CPROPERTY between 300 AND 499"
        << "Autonomic DBA - Thresholds" << false
        << "SELECT COUNT(*) FROM YKCONFIG WHERE CPROPERTY BETWEEN 300 AND 499";
    QTest::newRow("permissions")
        << "Configure Autonomic DBA/Permissions"
        << "SELECT CPROPERTY, CVALUE, CDESCR FROM ykconfig WHERE CPROPERTY between 100 AND 299 ORDER BY CPROPERTY"
        << "Autonomic DBA - Permissions" << false << "SELECT COUNT(*) FROM YKCONFIG WHERE CPROPERTY BETWEEN 100 AND 299";
    QTest::newRow("filters") << "Filters/Work with filters" << "SELECT * FROM ykexclude ORDER BY STAGE DESC, LIBRARY ASC"
                             << "Autonomic DBA - Work with filters" << false << "SELECT COUNT(*) FROM YKEXCLUDE";
    QTest::newRow("action log") << "Logs/View action log" << "SELECT * FROM ykActLogV ORDER BY ACTIONTIME DESC"
                                << "Autonomic DBA - View action log" << false << "SELECT COUNT(*) FROM YKACTLOG";
}

// Runs once per row of nodes_data.
void tst_TAutoDbaForm::nodes()
{
    QFETCH(QString, path);
    QFETCH(QString, sql);
    QFETCH(bool, statusBar);
    QFETCH(QString, hostCount);
    const auto form = openForm();
    // Marks the host's statement log, so only the SQL sent by this click is searched.
    const int first = int(m_host.host().statements().size());
    click(*form, path);
    // On failure, the message lists every statement sent after the mark.
    QVERIFY2(statementsSince(first).contains(sql), qPrintable(statementsSince(first).join(u'\n')));
    // QTEST compares the value with the "caption" column of the current data row.
    QTEST(form->windowTitle(), "caption");
    QCOMPARE(form->StatusBar1->isHidden(), !statusBar);
    // The grid holds as many rows as the host counts for the view, so nothing is dropped or added
    // on the way.
    QCOMPARE(form->AutoDbaGrid->ResultSet()->rowCount(), hostRows(hostCount).first().first().toInt());
    QVERIFY(form->AutoDbaGrid->model()->columnCount() > 0);
    // A successful click makes the clicked node the form's current selection.
    QCOMPARE(form->CurSelect, form->node(path));
    // An allowed view opens without any message box or dialog.
    QCOMPARE(m_boxes, QStringList());
    QCOMPARE(m_dialogs, QStringList());
}

// The tree's labels were cut ("Create in...") and the status bar's counts hidden at
// the size the console opened at.
void tst_TAutoDbaForm::keysShowViewsButRunNoAction()
{
    // Arrow keys move through the tree. Landing on a view node loads it, while landing on an
    // action node only moves the highlight.
    const auto form = openForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Down moves only through visible items, so the group is expanded to make Permissions
    // reachable from Thresholds.
    form->node(QStringLiteral("Configure Autonomic DBA"))->setExpanded(true);
    click(*form, QStringLiteral("Configure Autonomic DBA/Thresholds"));
    // Moving from Thresholds to Permissions loads Permissions: CurSelect and the title follow the
    // key.
    QTest::keyClick(form->PanelView, Qt::Key_Down);
    QCOMPARE(form->CurSelect, form->node(QStringLiteral("Configure Autonomic DBA/Permissions")));
    QCOMPARE(form->windowTitle(), QStringLiteral("Autonomic DBA - Permissions"));

    click(*form, QStringLiteral("Schedule/View scheduled actions"));
    const int first = int(m_host.host().statements().size());
    // Moving onto the action node Discover all changes the current item, but CurSelect stays on
    // the view. No SQL, dialog or box follows.
    QTest::keyClick(form->PanelView, Qt::Key_Down);
    QCOMPARE(form->PanelView->currentItem(), form->node(QStringLiteral("Schedule/Discover all")));
    QCOMPARE(form->CurSelect, form->node(QStringLiteral("Schedule/View scheduled actions")));
    QCOMPARE(statementsSince(first), QStringList());
    QCOMPARE(m_dialogs, QStringList());
    QCOMPARE(m_boxes, QStringList());
}

// The "When" column hid the time of a weekly action.
void tst_TAutoDbaForm::scheduledActionsShowWhenWhole()
{
    // Builds the text of a weekly action for all seven days at 22:00 with ScheduleText, and stores
    // it in schedule row 9901, so the grid's When column must show it.
    const QString when = ScheduleText::weeklyText({true, true, true, true, true, true, true}, QTime(22, 0), {}, true);
    hostRows(QStringLiteral("INSERT INTO YKSCD VALUES (9901, 'AUTODBA', 'YKAUTODBA', '*WEEKLY', '(*MON)', '*NONE', "
                            "'''22:00:00''', '', 'YKTCP', '*LIBL', '*JOBD', '', '*CURRENT', '%1', 'AUTODBA', '')")
                 .arg(when));
    hostRows(QStringLiteral("INSERT INTO YKSCDCOL VALUES (9901, 9901, 9901, 'Discover all', ' ')"));
    const auto form = openForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    click(*form, QStringLiteral("Schedule/View scheduled actions"));
    // The rows are removed as soon as the view has loaded and before the checks, so they cannot
    // outlive a failed compare.
    hostRows(QStringLiteral("DELETE FROM YKSCDCOL WHERE SCHEDULEID = 9901"));
    hostRows(QStringLiteral("DELETE FROM YKSCD WHERE SCDID = 9901"));
    TBsDataGrid *grid = form->AutoDbaGrid;
    int column = -1;
    // Looks up the column by its header text; if two headers read When, the last one is used.
    for (int i = 0; i < grid->model()->columnCount(); ++i) {
        if (grid->model()->headerData(i, Qt::Horizontal).toString() == QLatin1String("When"))
            column = i;
    }
    QVERIFY(column >= 0);
    QVERIFY(grid->ResultSet()->rowCount() > 0);
    // The column must fit the text's pixel width plus 8; for example, a text 300 pixels wide needs
    // a column of at least 308.
    QVERIFY2(grid->columnWidth(column) >= grid->fontMetrics().horizontalAdvance(when) + 8,
             qPrintable(QStringLiteral("%1 for %2").arg(grid->columnWidth(column)).arg(when)));
}

void tst_TAutoDbaForm::nothingIsCutAtTheSizeItOpens_data()
{
    QTest::addColumn<bool>("smallest");
    QTest::newRow("the size it opens at") << false;
    QTest::newRow("its smallest size") << true;
}

// Walks every tree label and status panel and checks that its text fits in the pixels it is given.
void tst_TAutoDbaForm::nothingIsCutAtTheSizeItOpens()
{
    QFETCH(bool, smallest);
    const auto form = openForm();
    // The smallest console fits the main window on an 800 pixel wide screen.
    QVERIFY2(form->minimumSizeHint().width() <= 780, qPrintable(QString::number(form->minimumSizeHint().width())));
    if (smallest)
        form->resize(form->minimumSizeHint());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTreeWidget *tree = form->PanelView;
    // The iterator visits collapsed children too. Expanding their parents and scrolling to each
    // item gives it a real on-screen rectangle to measure.
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it) {
        QTreeWidgetItem *item = *it;
        for (QTreeWidgetItem *parent = item->parent(); parent; parent = parent->parent())
            parent->setExpanded(true);
        tree->scrollToItem(item);
        const QRect cell = tree->visualItemRect(item);
        // Width needed is the cell's left edge plus the icon and the label; for example, 40 + 32 +
        // 120 = 192 must not exceed the viewport width.
        const int needed = cell.x() + tree->iconSize().width() + tree->fontMetrics().horizontalAdvance(item->text(0));
        QVERIFY2(needed <= tree->viewport()->width(),
                 qPrintable(QStringLiteral("%1 needs %2 of %3").arg(item->text(0)).arg(needed).arg(tree->viewport()->width())));
    }
    const QList<QLabel *> panels = form->StatusBar1->findChildren<QLabel *>();
    // The status bar must hold exactly five label panels, each with text that fits inside its
    // contents rectangle.
    QCOMPARE(panels.size(), 5);
    for (const QLabel *panel : panels) {
        QVERIFY2(!panel->text().isEmpty(), qPrintable(panel->objectName()));
        const int needed = panel->fontMetrics().horizontalAdvance(panel->text());
        QVERIFY2(needed <= panel->contentsRect().width(),
                 qPrintable(QStringLiteral("%1 needs %2 of %3").arg(panel->text()).arg(needed).arg(panel->contentsRect().width())));
    }
}

// The registry limit is written before openForm, so the form loads the default view with at most 2
// rows.
void tst_TAutoDbaForm::countsUnderARowLimit()
{
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    family.writeInteger(QStringLiteral("AUTODBA_ROW_LIMIT"), 2);
    const auto form = openForm();
    const int advised = hostRows(QStringLiteral("SELECT COUNT(*) FROM YKADVICE WHERE ACTDONE IN ('N','M')"))
                            .first()
                            .first()
                            .toInt();
    // More than 2 rows must be advised, or the limit would cut nothing.
    QVERIFY(advised > 2);
    // Panel 0 shows the full total from the count query, while panel 1 shows only the 2 rows
    // displayed; the spacing inside the texts must match exactly.
    QCOMPARE(form->statusText(0), QStringLiteral("Total advised:   %1").arg(advised));
    QCOMPARE(form->statusText(1), QStringLiteral("Total displayed:   2"));
    int high = 0;
    int medium = 0;
    int low = 0;
    const TBsResults *results = form->AutoDbaGrid->ResultSet();
    // Tallies the rows actually displayed: benefit "1" counts as high, "2" as medium and anything
    // else as low. For example, shown benefits "1" and "3" give High 1, Medium 0, Low 1.
    for (int row = 0; row < results->rowCount(); ++row) {
        const QString benefit = results->GetValue(QStringLiteral("ADVBENEFIT"), row);
        (benefit == QLatin1String("1") ? high : benefit == QLatin1String("2") ? medium : low) += 1;
    }
    QCOMPARE(form->statusText(2), QStringLiteral("High:            %1").arg(high));
    QCOMPARE(form->statusText(3), QStringLiteral("Medium:          %1").arg(medium));
    QCOMPARE(form->statusText(4), QStringLiteral("Low:             %1").arg(low));
    // The total comes from a separate COUNT query, so the row limit does not shrink it.
    QVERIFY(m_host.host().statements().contains(
        QStringLiteral("SELECT COUNT(*) AS TTLADVICE FROM YKADVICEV WHERE ACTDONE IN ('N','M')")));

    // A subset keeps the count of the kind.
    click(*form, QStringLiteral("View advice/All advised/Unused index"));
    // Switching to the unused-index view narrows that count query to the view's category.
    QVERIFY(m_host.host().statements().contains(
        QStringLiteral("SELECT COUNT(*) AS TTLADVICE FROM YKADVICEV WHERE MSGCAT = '*UNUSEDIDX' AND ACTDONE IN ('N','M')")));
}

void tst_TAutoDbaForm::missingRowLimitIsWritten()
{
    // Removes the limit and checks that AutoDbaRowLimit both returns 5000 and writes 5000 back, so
    // the next read finds it.
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    family.deleteValue(QStringLiteral("AUTODBA_ROW_LIMIT"));
    QCOMPARE(TAutoDbaForm::AutoDbaRowLimit(), 5000);
    QCOMPARE(family.readInteger(QStringLiteral("AUTODBA_ROW_LIMIT")), 5000);
}

// Refusing AUTOCFG makes the Thresholds node answer with a box and fall back to the view that was
// selected before.
void tst_TAutoDbaForm::refusedNodeReturnsToThePreviousOne()
{
    m_refused << QStringLiteral("AUTOCFG");
    const auto form = openForm();
    click(*form, QStringLiteral("View advice/All advised/Duplicate index"));
    const int first = int(m_host.host().statements().size());
    const QString refusal = QStringLiteral(
        "You are not authorized to configure Autonomic DBA settings. Contact your administrator for authorization.");
    // Two attempts show that the fall-back works again once it has happened already.
    for (int attempt = 0; attempt < 2; ++attempt) {
        click(*form, QStringLiteral("Configure Autonomic DBA/Thresholds"));
        QCOMPARE(m_boxes.size(), attempt + 1);
        QCOMPARE(m_boxes.last(), refusal);
        QCOMPARE(form->CurSelect, form->node(QStringLiteral("View advice/All advised/Duplicate index")));
        QCOMPARE(form->PanelView->currentItem(), form->CurSelect);
    }
    // The grid keeps the duplicate-index layout and no SQL is sent, so the refused node loads
    // nothing.
    QCOMPARE(form->AutoDbaGrid->DloPath, QStringLiteral("AUTODBA_DuplicateIndex.dlo"));
    QCOMPARE(statementsSince(first), QStringList());
}

// At V05R04M01 the Create index node depends on the PTF answer. V05R03M00 shows the node even
// though checkPtf answers false.
void tst_TAutoDbaForm::createIndexNodeFollowsThePtfs_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<bool>("shown");
    QTest::newRow("V05R04M01 missing fixes") << "V05R04M01" << false << false;
    QTest::newRow("V05R04M01 with fixes") << "V05R04M01" << true << true;
    QTest::newRow("V05R03M00 needs none") << "V05R03M00" << false << true;
}

void tst_TAutoDbaForm::createIndexNodeFollowsThePtfs()
{
    QFETCH(QString, level);
    QFETCH(bool, applied);
    QFETCH(bool, shown);
    m_environment.as400Version = level;
    // This checkPtf gives the row's answer for every PTF the form asks about.
    m_environment.checkPtf = [applied](const QString &, const QString &) { return applied; };
    const auto form = openForm();
    click(*form, QStringLiteral("View advice/All advised/Create index"));
    // A shown node loads the create-index layout. A hidden one leaves CurSelect on its parent, All
    // advised, and raises one box.
    QCOMPARE(form->AutoDbaGrid->DloPath == QLatin1String("AUTODBA_CreateIndex.dlo"), shown);
    QCOMPARE(form->CurSelect->text(0), shown ? QStringLiteral("Create index") : QStringLiteral("All advised"));
    QCOMPARE(m_boxes.size(), shown ? 0 : 1);
}

// Applies two subsets one after the other on the unused-index view and checks that the second
// keeps the first's filter.
void tst_TAutoDbaForm::subsetTwiceNarrowsTwice()
{
    const auto form = openForm();
    click(*form, QStringLiteral("View advice/All advised/Unused index"));
    const int all = form->AutoDbaGrid->ResultSet()->rowCount();
    // At least two rows are needed, so leaving out the smallest advice id still leaves a row.
    QVERIFY(all >= 2);
    // First the advice ids from the second smallest on, then only the library SAMPLE.
    QStringList choices = {QStringLiteral("Advice"), QStringLiteral("Library")};
    // Called once per dialog: takeFirst gives Advice on the first subset and Library on the
    // second. Dialogs that are not TSubsetFields are rejected.
    m_onDialog = [&](QDialog *dialog) {
        auto *subset = qobject_cast<TSubsetFields *>(dialog);
        if (!subset)
            return int(QDialog::Rejected);
        subset->ColumnList->setCurrentText(choices.takeFirst());
        if (subset->ColumnList->currentText() == QLatin1String("Advice")) {
            subset->ValuesList1->setCurrentIndex(1);
        } else {
            subset->ValuesList1->setCurrentText(QStringLiteral("SAMPLE"));
            subset->ValuesList2->setCurrentText(QStringLiteral("SAMPLE"));
        }
        // OKClick closes the dialog the way its button does. Its result is handed back through the
        // hook as the value exec would return.
        subset->OKClick();
        return subset->result();
    };
    click(*form, QStringLiteral("View advice/Subset by field"));
    // The subset filter is inserted after the view's WHERE with two spaces before AND, and the
    // ORDER BY stays at the end.
    const QString first = form->AutoDbaGrid->SQL;
    QVERIFY2(first.startsWith(QStringLiteral("SELECT * FROM YKUNUSEDIX WHERE ACTDONE IN ('N','M')  AND ADVID BETWEEN ")),
             qPrintable(first));
    QVERIFY(first.endsWith(QStringLiteral(" ORDER BY ADVBENEFIT, UNUSEDDAYS DESC")));
    // One row fewer than the whole view: only the smallest advice id falls outside the chosen
    // range.
    QCOMPARE(form->AutoDbaGrid->ResultSet()->rowCount(), all - 1);
    QCOMPARE(form->windowTitle(), QStringLiteral("Autonomic DBA - Unused index - subset view"));
    // Subsetting changes the grid and the title, but CurSelect stays on the view's node.
    QCOMPARE(form->CurSelect, form->node(QStringLiteral("View advice/All advised/Unused index")));

    click(*form, QStringLiteral("View advice/Subset by field"));
    const QString second = form->AutoDbaGrid->SQL;
    QVERIFY2(second.contains(QStringLiteral("  AND LIBRARY BETWEEN 'SAMPLE' AND 'SAMPLE' ORDER BY ")), qPrintable(second));
    // The second SQL starts with the first one's text up to ORDER BY, so filters build on each
    // other.
    QVERIFY(second.startsWith(first.left(first.indexOf(QStringLiteral(" ORDER BY")))));
    // The expected count repeats both filters in plain SQL: library SAMPLE and any advice id above
    // the smallest.
    const int expected = hostRows(QStringLiteral("SELECT COUNT(*) FROM YKUNUSEDIX WHERE ACTDONE IN ('N','M') AND "
                                                 "LIBRARY = 'SAMPLE' AND ADVID > (SELECT MIN(ADVID) FROM YKUNUSEDIX "
                                                 "WHERE ACTDONE IN ('N','M'))"))
                             .first()
                             .first()
                             .toInt();
    QCOMPARE(form->AutoDbaGrid->ResultSet()->rowCount(), expected);
    QCOMPARE(form->windowTitle(), QStringLiteral("Autonomic DBA - Unused index - subset view"));
    QVERIFY(m_host.host().statements().contains(second));

    // The view's own node reloads the whole view.
    click(*form, QStringLiteral("View advice/All advised/Unused index"));
    QCOMPARE(form->AutoDbaGrid->ResultSet()->rowCount(), all);
    QCOMPARE(form->windowTitle(), QStringLiteral("Autonomic DBA - Unused index"));
    QVERIFY(!form->Subsetted);
}

void tst_TAutoDbaForm::subsetOnAShownTextHoldsEveryRowShownWithIt()
{
    // Undo is scheduled for advice that was carried out (1) and for advice that was
    // marked as implemented (2): the view shows both as "Undo scheduled". Undone advice
    // (U) is shown otherwise.
    for (const auto &[id, state] : {std::pair{9101, "1"}, std::pair{9102, "2"}, std::pair{9103, "U"}})
        hostRows(QStringLiteral("INSERT INTO YKADVICE (ADVID, MSGCAT, LIBRARY, OBJECT, ADVBENEFIT, ADVCOUNT, ACTDONE, "
                                "ADVTEXT, ADVHELP, CRTTIME, UPDTIME) VALUES (%1, '*UNUSEDIDX', 'SAMPLE', 'ORDLNITEM', '1', "
                                "1, '%2', 'x', ' ', '2026-12-01-09.00.00.000000', '2026-12-01-09.00.00.000000')")
                     .arg(id)
                     .arg(QLatin1String(state)));
    // The scope guard deletes every advice id above 9100 when the test returns, whether it passes
    // or fails.
    const auto removed = qScopeGuard([this] { hostRows(QStringLiteral("DELETE FROM YKADVICE WHERE ADVID > 9100")); });
    const auto form = openForm();
    click(*form, QStringLiteral("View advice/Implemented advice"));
    // Picks the State column and the displayed text "Undo scheduled" as both ends of the range.
    m_onDialog = [](QDialog *dialog) {
        auto *subset = qobject_cast<TSubsetFields *>(dialog);
        subset->ColumnList->setCurrentText(QStringLiteral("State"));
        subset->ValuesList1->setCurrentText(QStringLiteral("Undo scheduled"));
        subset->ValuesList2->setCurrentText(QStringLiteral("Undo scheduled"));
        subset->OKClick();
        return subset->result();
    };
    click(*form, QStringLiteral("View advice/Subset by field"));
    QStringList shown;
    const TBsResults *results = form->AutoDbaGrid->ResultSet();
    for (int row = 0; row < results->rowCount(); ++row)
        shown << results->GetValue(QStringLiteral("ADVID"), row);
    shown.sort();
    // Exactly 9101 and 9102 come back: the displayed text matches both stored codes, and U, along
    // with all other implemented advice, is left out.
    QCOMPARE(shown, (QStringList{"9101", "9102"}));
}

// Each row names a configuration view and the first property id of its range: 300 for thresholds,
// 500 for intervals.
void tst_TAutoDbaForm::subsetOfANumberKeptAsTextComparesNumbers_data()
{
    // The views show INTEGER(CVALUE) AS CVALUE; YKCONFIG keeps CVALUE as text.
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("first");
    QTest::newRow("thresholds") << QStringLiteral("Configure Autonomic DBA/Thresholds") << 300;
    QTest::newRow("intervals") << QStringLiteral("Configure Autonomic DBA/Intervals") << 500;
}

void tst_TAutoDbaForm::subsetOfANumberKeptAsTextComparesNumbers()
{
    QFETCH(QString, view);
    QFETCH(int, first);
    // The three current values are saved so the scope guard can write them back when the test
    // returns.
    const QList<QVariantList> kept
        = hostRows(QStringLiteral("SELECT CPROPERTY, CVALUE FROM YKCONFIG WHERE CPROPERTY IN (%1, %2, %3)")
                       .arg(first)
                       .arg(first + 1)
                       .arg(first + 2));
    QCOMPARE(kept.size(), 3);
    const auto restored = qScopeGuard([&] {
        for (const QVariantList &row : kept)
            hostRows(QStringLiteral("UPDATE YKCONFIG SET CVALUE = '%1' WHERE CPROPERTY = %2")
                         .arg(row.at(1).toString(), row.at(0).toString()));
    });
    // As text, '9' sorts after '100', so a text BETWEEN '9' AND '100' matches nothing. Compared as
    // numbers, all three values 9, 10 and 100 fall inside.
    const QStringList values = {QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("100")};
    for (int i = 0; i < values.size(); ++i)
        hostRows(QStringLiteral("UPDATE YKCONFIG SET CVALUE = '%1' WHERE CPROPERTY = %2").arg(values.at(i)).arg(first + i));
    const auto form = openForm();
    click(*form, view);
    m_onDialog = [](QDialog *dialog) {
        auto *subset = qobject_cast<TSubsetFields *>(dialog);
        subset->ColumnList->setCurrentText(QStringLiteral("Value"));
        subset->ValuesList1->setCurrentText(QStringLiteral("9"));
        subset->ValuesList2->setCurrentText(QStringLiteral("100"));
        subset->OKClick();
        return subset->result();
    };
    click(*form, QStringLiteral("View advice/Subset by field"));
    QVERIFY(form->Subsetted);
    // The host counts the view's whole property range, 300 to 499 or 500 to 599, with CVALUE cast
    // to INTEGER.
    const int expected = hostRows(QStringLiteral("SELECT COUNT(*) FROM YKCONFIG WHERE CPROPERTY BETWEEN %1 AND %2 AND "
                                                 "CAST(CVALUE AS INTEGER) BETWEEN 9 AND 100")
                                      .arg(first)
                                      .arg(first == 300 ? 499 : 599))
                             .first()
                             .first()
                             .toInt();
    // At least the three values set above must fall in the range.
    QVERIFY(expected >= 3);
    QCOMPARE(form->AutoDbaGrid->ResultSet()->rowCount(), expected);
}

// Clicking an Execute now action shows the notYetAvailable text and moves the selection to View
// advice/All advised.
void tst_TAutoDbaForm::actionNodeLeadsToTheActions()
{
    const auto form = openForm();
    click(*form, QStringLiteral("Execute now/Discover all"));
    QCOMPARE(m_boxes, QStringList{AutoDbaActions::notYetAvailable()});
    QCOMPARE(form->CurSelect, form->node(QStringLiteral("View advice/All advised")));
    QCOMPARE(form->PanelView->currentItem(), form->CurSelect);
}

void tst_TAutoDbaForm::unusedIndexFeedback()
{
    // Marks ORDLNITEM's unused-index advice as carried out, so Feedback accepts it.
    hostRows(QStringLiteral("UPDATE YKADVICE SET ACTDONE = 'Y' WHERE OBJECT = 'ORDLNITEM' AND MSGCAT = '*UNUSEDIDX'"));
    // The index attribute row gives ORDLNITEM maintenance *DLY and 12 percent; the feedback labels
    // must repeat both values.
    const QueryResult set = m_host.host().query(
        QStringLiteral("QSYS"), QStringLiteral("INSERT INTO HSIDXATR (LIBRARY, IDXNAME, MAINT, DLYPCT) VALUES "
                                               "('SAMPLE', 'ORDLNITEM', '*DLY', 12)"));
    QVERIFY2(set.ok, qPrintable(set.error));
    const auto form = openForm();
    click(*form, QStringLiteral("View advice/Implemented advice"));
    const TBsResults *results = form->AutoDbaGrid->ResultSet();
    int row = -1;
    // Stops at the first row whose OBJECT is ORDLNITEM.
    for (int i = 0; i < results->rowCount() && row < 0; ++i)
        row = results->GetValue(QStringLiteral("OBJECT"), i) == QLatin1String("ORDLNITEM") ? i : -1;
    QVERIFY(row >= 0);
    // SetRowState counts rows from 1, hence row + 1.
    form->AutoDbaGrid->SetRowState(row + 1, true);
    QStringList texts;
    // Reads four labels by object name, then accepts the dialog.
    m_onDialog = [&](QDialog *dialog) {
        for (const char *name : {"MaintLabel", "UnusedLabel", "ValidLabel", "PercentLabel"})
            texts << dialog->findChild<QLabel *>(QLatin1String(name))->text();
        return int(QDialog::Accepted);
    };
    form->FeedbackClick();
    QCOMPARE(m_dialogs, QStringList{QStringLiteral("TUnusedIndexFeedback")});
    QCOMPARE(texts, (QStringList{"Maintenance state *DLY significantly minimizes cost of index maintenance.",
                                 "Constraint has been unused for 0 days which is 0 days less than configured  threshold.",
                                 "Constraint is still valid, but delayed keys count signifies constraint is unused.",
                                 "Constraint is 12% behind with amount of delayed keys."}));

    // Advice that was not carried out has no feedback.
    form->AutoDbaGrid->selectionModel()->clearSelection();
    click(*form, QStringLiteral("View advice/All advised"));
    form->AutoDbaGrid->SetRowState(1, true);
    form->FeedbackClick();
    QCOMPARE(m_boxes.last(), QStringLiteral("You can only retrieve feedback on actions performed by Autonomic DBA. "
                                            "Please select executed action for feedback information."));
}

void tst_TAutoDbaForm::createIndexFeedback()
{
    // Takes the first create-index advice and marks it carried out in SAMPLE.
    const QList<QVariantList> advice = hostRows(QStringLiteral("SELECT ADVID FROM YKADVICE WHERE MSGCAT = '*CRTINDEX'"));
    QVERIFY(!advice.isEmpty());
    const QString id = advice.first().first().toString();
    hostRows(QStringLiteral("UPDATE YKADVICE SET ACTDONE = 'Y', LIBRARY = 'SAMPLE' WHERE ADVID = ") + id);
    // Points the advice at ORDLNITEM, an index that exists, so the feedback program has a real
    // index to report on.
    hostRows(QStringLiteral("UPDATE YKADVCRT SET IDXNAME = 'ORDLNITEM' WHERE ADVID = ") + id);
    const auto form = openForm();
    click(*form, QStringLiteral("View advice/Implemented advice"));
    const TBsResults *results = form->AutoDbaGrid->ResultSet();
    // Selects only the row with that advice id and deselects the rest.
    for (int i = 0; i < results->rowCount(); ++i)
        form->AutoDbaGrid->SetRowState(i + 1, results->GetValue(QStringLiteral("ADVID"), i) == id);
    QStringList texts;
    QList<int> pictures;
    m_onDialog = [&](QDialog *dialog) {
        for (const char *name : {"DaysSinceLastUseLabel", "TimesUsedByQueryLabel", "DaysUsedLabel"})
            texts << dialog->findChild<QLabel *>(QLatin1String(name))->text();
        // Records the picture index of the first feedback category; one that was created today
        // must show picture 0.
        pictures << static_cast<FeedbackWindow *>(dialog)->pictureOf(0);
        return int(QDialog::Accepted);
    };
    // Clearing the log just before FeedbackClick makes programsCalled list only what the click
    // called: YKFEEDBACK, once.
    m_host.clearLog();
    form->FeedbackClick();
    QCOMPARE(m_dialogs, QStringList{QStringLiteral("TCreateIndexFeedback")});
    QCOMPARE(m_host.programsCalled(), QStringList{QStringLiteral("YKFEEDBACK")});
    // Created today by this test's host and never used since.
    QCOMPARE(texts, (QStringList{"Index built by Autonomic DBA has been created today!  Please allow index some time to "
                                 "mature before gaging if it is providing value or not.",
                                 "Index has not been used for query implementation. It could still be used by query "
                                 "optimizer for statistics or directly by HLL programs, so refer to the remaining stats "
                                 "to gage if this index is providing benefit.",
                                 "Index has not been used yet. Follow recommendations outlined in the first feedback "
                                 "category (how long ago has it been since index creation/rebuild time)."}));
    QCOMPARE(pictures, QList<int>{0});
}

// Three selected rows open their column's address each; an address that is no web
// address opens nothing and stops the rest.
void tst_TAutoDbaForm::linkCellsOpenWebAddressesOnly()
{
    const auto form = openForm();
    QList<QUrl> opened;
    // Replaces the form's URL opener with a recorder that reports success, so no browser starts.
    form->openUrl = [&](const QUrl &url) {
        opened << url;
        return true;
    };
    TBsResults *results = form->AutoDbaGrid->ResultSet();
    QVERIFY(results->rowCount() >= 3);
    int column = -1;
    for (int i = 0; i < form->AutoDbaGrid->model()->columnCount(); ++i) {
        if (form->AutoDbaGrid->model()->headerData(i, Qt::Horizontal).toString() == QLatin1String("More information"))
            column = i;
    }
    // The More information column is found by its header and must not be the first column.
    QVERIFY(column > 0);
    QStringList expected;
    // Selects grid rows 1 to 3 and collects their ADVHELP values in the same order, which is the
    // order the URLs must be opened in.
    for (int row = 0; row < 3; ++row) {
        form->AutoDbaGrid->SetRowState(row + 1, true);
        expected << results->GetValue(QStringLiteral("ADVHELP"), row);
    }
    QVERIFY(expected.first().startsWith(TAutoDbaForm::linkPrefix()));
    form->Hyperlink(column);
    QStringList urls;
    for (const QUrl &url : opened)
        urls << url.toString();
    QCOMPARE(urls, expected);

    // Puts a file: address in front of the first row's help. After the refresh, selecting rows 1
    // and 2 opens nothing and raises a single box.
    hostRows(QStringLiteral("UPDATE YKADVICE SET ADVHELP = 'file:///etc/passwd#' || ADVHELP WHERE ADVID = ")
             + results->GetValue(QStringLiteral("ADVID"), 0));
    form->RefreshClick();
    opened.clear();
    form->AutoDbaGrid->selectionModel()->clearSelection();
    form->AutoDbaGrid->SetRowState(1, true);
    form->AutoDbaGrid->SetRowState(2, true);
    form->Hyperlink(column);
    QCOMPARE(opened, QList<QUrl>());
    QCOMPARE(m_boxes.size(), 1);
    // The prefix added above is 18 characters long, so substr from position 19 gives back the
    // original text.
    hostRows(QStringLiteral("UPDATE YKADVICE SET ADVHELP = substr(ADVHELP, 19) WHERE ADVHELP LIKE 'file:%'"));
}

// Benefit '9' is set before the form opens and reset right after, so the values the form first
// loaded are the only ones that held it.
void tst_TAutoDbaForm::unknownBenefitIsReportedOncePerRefresh()
{
    hostRows(QStringLiteral("UPDATE YKADVICE SET ADVBENEFIT = '9' WHERE MSGCAT IN ('*UNUSEDIDX', '*DUPEINDEX')"));
    const auto form = openForm();
    hostRows(QStringLiteral("UPDATE YKADVICE SET ADVBENEFIT = '2' WHERE ADVBENEFIT = '9'"));
    // Several rows carried priority 9, yet only one box appears.
    QCOMPARE(m_boxes, QStringList{QStringLiteral(
                          "Priority 9 is unrecognized. Report error to Quillantrex Technology support.")});
    const int rows = form->AutoDbaGrid->ResultSet()->rowCount();
    // Takes the last space-separated word of a panel's text; for example, "High:            3"
    // gives 3.
    const auto count = [&](int panel) { return form->statusText(panel).section(u' ', -1).toInt(); };
    // Rows with the unknown priority count as neither high, medium nor low, so the three panels
    // add up to fewer than the rows.
    QVERIFY(count(2) + count(3) + count(4) < rows);
}

void tst_TAutoDbaForm::sortSurvivesASwitchWithinOneLayout()
{
    const auto form = openForm();
    QHeaderView *header = form->AutoDbaGrid->horizontalHeader();
    // Emitting sectionClicked acts as a click on header section 2, the Library column.
    emit header->sectionClicked(2); // Library
    QCOMPARE(form->AutoDbaGrid->LastSortedColumnIndex(), 2);
    click(*form, QStringLiteral("View advice/Implemented advice"));
    // Implemented advice uses the same layout, so the sort on LIBRARY carries over.
    QCOMPARE(form->AutoDbaGrid->LastSortedColumnIndex(), 2);
    QCOMPARE(form->AutoDbaGrid->ResultSet()->pSortColumn->Name, QStringLiteral("LIBRARY"));
    click(*form, QStringLiteral("View advice/All advised/Unused index"));
    // The unused-index view uses another layout, and -1 means no column is sorted.
    QCOMPARE(form->AutoDbaGrid->LastSortedColumnIndex(), -1);
}

void tst_TAutoDbaForm::subsetRefusedOnAnEmptyViewAndCancelled()
{
    const auto form = openForm();
    // The undone-actions view is empty at this point, so subsetting is refused with a box and no
    // dialog opens.
    click(*form, QStringLiteral("View advice/View undone actions"));
    QCOMPARE(form->AutoDbaGrid->ResultSet()->rowCount(), 0);
    click(*form, QStringLiteral("View advice/Subset by field"));
    QCOMPARE(m_boxes, QStringList{QStringLiteral("Cannot subset by fields when view is empty.  Refresh the view or run "
                                                 "discovery to populate the advice table.")});
    QCOMPARE(m_dialogs, QStringList());

    click(*form, QStringLiteral("View advice/All advised"));
    const QString sql = form->AutoDbaGrid->SQL;
    // m_onDialog is null, so the hook rejects the dialog. The SQL, the Subsetted flag and the
    // title must be unchanged.
    form->SubsetByFieldClick(); // the dialog is cancelled
    QCOMPARE(m_dialogs, QStringList{QStringLiteral("TSubsetFields")});
    QCOMPARE(form->AutoDbaGrid->SQL, sql);
    QVERIFY(!form->Subsetted);
    QCOMPARE(form->windowTitle(), QStringLiteral("Autonomic DBA - All advised"));
}

void tst_TAutoDbaForm::treeHintsAndHideShow()
{
    // hidePause is set to -1 and pause is read before the form exists, so the values the form
    // changes can be compared after it is destroyed.
    HintTimings::setHidePause(-1);
    const int pause = HintTimings::pause();
    auto form = openForm();
    // Opening the form sets the hint pause to 100.
    QCOMPARE(HintTimings::pause(), 100);
    form->resize(1000, 600);
    form->show();
    QTreeWidgetItem *thresholds = form->node(QStringLiteral("Configure Autonomic DBA/Thresholds"));
    form->PanelView->scrollToItem(thresholds);
    // Rows are as high as the 32 by 32 pictures plus 4.
    QCOMPARE(form->PanelView->visualItemRect(thresholds).height(), 36);
    QCOMPARE(form->PanelView->visualItemRect(form->node(QStringLiteral("Logs"))).height(), 36);
    QCOMPARE(HintTimings::hidePause(), -1);
    // Calls the mouse-move handler directly with a point in viewport coordinates. Hovering raises
    // hidePause to 30000 and makes the node the form's HoverNode.
    form->PanelViewMouseMove(form->PanelView->visualItemRect(thresholds).center());
    QCOMPARE(HintTimings::hidePause(), 30000);
    QCOMPARE(form->HoverNode, thresholds);
    QVERIFY(form->ComputeHint().startsWith(QStringLiteral("View configured time thresholds Autonomic DBA is using")));
    // The tree's tooltip is the hint the form computed for the hovered node.
    QCOMPARE(form->PanelView->toolTip(), form->ComputeHint());
    QTreeWidgetItem *discover = form->node(QStringLiteral("Execute now/Discover all"));
    form->PanelView->scrollToItem(discover);
    form->PanelViewMouseMove(form->PanelView->visualItemRect(discover).center());
    QVERIFY(form->ComputeHint().startsWith(QStringLiteral("This action will run the AUTODBA OPTION(*DISCOVERY) command.")));

    QVERIFY(form->PanelView->isVisible());
    // SpeedButton1Click toggles the tree's visibility; two clicks bring it back.
    form->SpeedButton1Click();
    QVERIFY(!form->PanelView->isVisible());
    form->SpeedButton1Click();
    QVERIFY(form->PanelView->isVisible());

    // Closing puts the application's hint timings back.
    form.reset();
    QCOMPARE(HintTimings::pause(), pause);
    QCOMPARE(HintTimings::hidePause(), -1);
}

// Sends real events to the viewport: first a mouse move, then the ToolTip help event the toolkit
// sends when the mouse rests. The form's hint must still be the text shown after both.
void tst_TAutoDbaForm::treeHintOutlastsTheTreesOwnTip()
{
    auto form = openForm();
    form->resize(1000, 600);
    form->show();
    QTreeWidgetItem *thresholds = form->node(QStringLiteral("Configure Autonomic DBA/Thresholds"));
    form->PanelView->scrollToItem(thresholds);
    QWidget *viewport = form->PanelView->viewport();
    const QPoint at = form->PanelView->visualItemRect(thresholds).center();
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), form->ComputeHint());
    // What the toolkit sends once the mouse rests over the tree.
    QHelpEvent rest(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &rest);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), form->ComputeHint());
    // Hides the tip, so it does not stay on screen into the next test.
    QToolTip::hideText();
}

void tst_TAutoDbaForm::gettingStartedOnFirstActivation()
{
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    // With the registry value gone, the getting-started dialog appears on the first activation
    // only; the second activation adds no dialog.
    family.deleteValue(QStringLiteral("AUTODBA_GETTING_STARTED"));
    const auto form = openForm();
    form->FormActivate();
    form->FormActivate();
    QCOMPARE(m_dialogs, QStringList{QStringLiteral("TGettingStarted")});
}

void tst_TAutoDbaForm::screenshot()
{
    const auto form = openForm();
    form->resize(1100, 600);
    form->show();
    QVERIFY(form->AutoDbaGrid->ResultSet()->rowCount() > 0);
    // grab renders the window off screen; the image must match the form's 1100 by 600 size.
    const QImage image = form->grab().toImage();
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(1100, 600));
}

// Every category node showed the same blank page.
void tst_TAutoDbaForm::categoriesHaveAPictureOfTheirKind()
{
    const auto form = openForm();
    // The style's plain file icon at 32 pixels, which no category picture may equal.
    const QImage page = QApplication::style()->standardIcon(QStyle::SP_FileIcon).pixmap(32).toImage();
    QList<QImage> advised;
    for (QTreeWidgetItem *parent : {form->node(QStringLiteral("View advice/All advised")),
                                    form->node(QStringLiteral("View advice/Implemented advice"))}) {
        // Both parents have 8 child nodes.
        QCOMPARE(parent->childCount(), 8);
        for (int i = 0; i < parent->childCount(); ++i) {
            const QImage picture = parent->child(i)->icon(0).pixmap(32).toImage();
            QVERIFY2(!picture.isNull() && picture != page, qPrintable(parent->child(i)->text(0)));
            // All advised comes first in the list, so its eight pictures are collected before
            // Implemented advice is compared with them, node by node.
            if (parent->text(0) == QLatin1String("All advised")) {
                QVERIFY2(!advised.contains(picture), qPrintable(parent->child(i)->text(0)));
                advised << picture;
            } else {
                QCOMPARE(picture, advised.at(i));
            }
        }
    }
}

// QTEST_MAIN creates the application object and runs the test slots; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_TAutoDbaForm)
#include "tst_TAutoDbaForm.moc"
