// The collection reports of the profile window end to end: the catalogue's reports
// in the registry, their definition files, a collection gathered by the in-process
// host, and a real unixODBC data source (the SQLite ODBC driver over the host's data
// library) through which the report reads the collection's view.

#include "tests/fixtures/ActiveHost.h"
#include "tests/fixtures/SqliteDataSource.h"
#include "tests/usage/profiles/UsageHost.h"

#include "clientshell/Catalogue.h"
#include "platform/FamilyKey.h"
#include "clientshell/ReportLauncher.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsResults.h"
#include "platform/Registry.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPreview.h"
#include "usage/profiles/CollectionReports.h"
#include "hostaccess/HostQuery.h"
#include "usage/profiles/ProfileCommands.h"
#include "usage/profiles/TProfileForm.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// Every test shares one host and two collected profiles, built once in initTestCase; init resets
// the log, the box recorder, the refusal flag and the report windows between tests.
class tst_CollectionReports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void catalogueListsTheReportsWithTheirViewRule();
    void reportReadsTheCollectionThroughItsView_data();
    void reportReadsTheCollectionThroughItsView();
    void refusalAndMissingCollectionCreateNoView();
    void everyReportCountsEachRunOnce_data();
    void everyReportCountsEachRunOnce();

private:
    // With no argument it opens on the REPORTED profile, which has one collection of two runs.
    std::unique_ptr<TProfileForm> openForm(const QString &profile = QStringLiteral("REPORTED"));
    void selectReport(TProfileForm &form, const QString &id);
    QStringList reportLines() const;
    QStringList viewStatements() const;

    // Holds the ODBC data source files; it is declared first, so it is destroyed last.
    QTemporaryDir m_dir;
    std::unique_ptr<ActiveHost> m_host;
    std::unique_ptr<UsageHost> m_usage;
    std::unique_ptr<BoxRecorder> m_boxes;
    // Each report opens as a sub-window of this area, and reportLines reads its preview from here.
    QMdiArea m_area;
    qint64 m_profile = 0;
    qint64 m_joinedProfile = 0;
    // Read by openForm's privilege check each time the check is called, so setting it after a form
    // is open still takes effect.
    bool m_refuseReports = false;
};

namespace {

const QString dataSource = QStringLiteral("PILVARO_USAGE");
const QString collected = QStringLiteral("SELECT NAME, CITY FROM SAMPLE/CUSTOMER WHERE CUSTNO = 2");
// This report id is also the name of its registry key under Views.
const QString longest = QStringLiteral("LONGESTSQL");
// A statement that reads two files.
const QString joined = QStringLiteral("SELECT O.ORDERNO, C.NAME FROM SAMPLE/ORDERS O JOIN SAMPLE/CUSTOMER C "
                                      "ON C.CUSTNO = O.CUSTNO WHERE O.ORDERNO < 3");

// One collected workload of `profile`: `runs` of each statement.
void collect(UsageHost &usage, TBsComm *connection, qint64 profile, const QList<std::pair<QString, int>> &runs)
{
    // Start and stop bracket the statements, so every run lands in one collection of the profile;
    // an empty host message means the command ran.
    QCOMPARE(usage.command(ProfileCommands(QStringLiteral("YKPGM")).start(profile)), QString());
    for (const auto &[statement, times] : runs) {
        // Each repetition is its own select, and a row count above zero shows that each one
        // returned rows.
        for (int i = 0; i < times; ++i)
            QVERIFY(HostQuery::select(connection, statement)->rowCount() > 0);
    }
    QCOMPARE(usage.command(ProfileCommands(QStringLiteral("YKPGM")).stop(profile)), QString());
}

} // namespace

void tst_CollectionReports::initTestCase()
{
    // Closing report sub-windows between tests must not end the test application.
    qApp->setQuitOnLastWindowClosed(false);
    QVERIFY(m_dir.isValid());
    // The data source files are prepared first, but the source itself can only be added after the
    // host starts, because it points at the host's data library file.
    QVERIFY(SqliteDataSource::prepare(m_dir.path()));
    m_host = std::make_unique<ActiveHost>();
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    QVERIFY(SqliteDataSource::add(m_dir.path(), dataSource, m_host->host().libraryFile(HostSimulator::dataLibrary())));
    Catalogue::RegisterCatagories(QStringLiteral("1.0.0.11"));
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    family.writeString(QStringLiteral("ReportPath"), QStringLiteral(REPORTDIR));
    family.writeString(QStringLiteral("DLOPATH"), QStringLiteral(LAYOUTDIR));

    // One collection of a profile of every statement: the statement twice.
    m_usage = std::make_unique<UsageHost>(m_host->host());
    QVERIFY(m_usage->ready());
    // Starting with no profiles keeps leftovers from an earlier run from adding collections or
    // history rows.
    m_usage->removeProfiles();
    m_profile = m_usage->createProfile(QStringLiteral("REPORTED"), QStringLiteral("*ALL"));
    collect(*m_usage, m_host->connection(), m_profile, {{collected, 2}});
    // A workload of single-file and multi-file statements.
    m_joinedProfile = m_usage->createProfile(QStringLiteral("JOINED"), QStringLiteral("*ALL"));
    collect(*m_usage, m_host->connection(), m_joinedProfile, {{collected, 2}, {joined, 3}});
}

void tst_CollectionReports::init()
{
    m_host->clearLog();
    m_boxes.reset(); // before the next one sets its hook
    m_boxes = std::make_unique<BoxRecorder>();
    m_refuseReports = false;
    // Closed sub-windows are only deleted once the deferred deletes are sent, so subWindowList
    // starts empty; reportLines needs exactly one window.
    m_area.closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<TProfileForm> tst_CollectionReports::openForm(const QString &profile)
{
    ToolContext environment = UsageHost::environment(m_host->connection());
    // Only the RPTDBPROF privilege is refused, and only while m_refuseReports is set; every other
    // code is granted.
    environment.checkPriv = [this](const QString &code) { return !(m_refuseReports && code == "RPTDBPROF"); };
    // Opens the report in m_area against the ODBC source, over the table the form passes, with
    // ToCaller as its error mode.
    environment.activateReport3 = [this](const QString &id, const QString &table) {
        return ReportLauncher::run(&m_area, {id, dataSource, QString(), QString(), table},
                                   ReportLauncher::Errors::ToCaller);
    };
    auto form = std::make_unique<TProfileForm>(environment);
    // The unique_ptr owns the form, so deleting it on close would leave that pointer dangling.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->FormActivate();
    // When no row matches, the form stays open with no profile selected; ProfilesMouseUp runs the
    // handler that a click on the row would run.
    const auto found = form->Profiles->findItems(profile, Qt::MatchExactly);
    if (!found.isEmpty()) {
        form->Profiles->setCurrentItem(found.first());
        form->ProfilesMouseUp();
    }
    return form;
}

void tst_CollectionReports::selectReport(TProfileForm &form, const QString &id)
{
    const auto found = form.ReportList->findItems(id, Qt::MatchExactly, 1);
    QCOMPARE(found.size(), 1);
    form.ReportList->setCurrentItem(found.first());
}

QStringList tst_CollectionReports::reportLines() const
{
    QStringList list;
    const QList<QMdiSubWindow *> windows = m_area.subWindowList();
    // The preview is read only when there is exactly one sub-window; otherwise the list stays
    // empty, so a stray window makes the checks fail.
    const auto *preview = windows.size() == 1 ? windows.first()->findChild<ReportPreview *>() : nullptr;
    if (preview && preview->document()) {
        for (const ReportDocument::Line &line : preview->document()->lines())
            list << line.cells.join(u'|');
    }
    return list;
}

QStringList tst_CollectionReports::viewStatements() const
{
    // The blanks around VIEW pick out CREATE VIEW and DROP VIEW in the host's statement log, which
    // clearLog empties.
    return m_host->host().statements().filter(QStringLiteral(" VIEW "));
}

void tst_CollectionReports::catalogueListsTheReportsWithTheirViewRule()
{
    const QList<CollectionReports::Report> reports = CollectionReports::catalogue();
    // All 24 catalogue reports have dropView set, and the form lists each of them.
    QCOMPARE(reports.size(), 24);
    QVERIFY(std::all_of(reports.begin(), reports.end(), [](const auto &report) { return report.dropView; }));
    const auto form = openForm();
    QCOMPARE(form->ReportList->topLevelItemCount(), 24);
    QVERIFY(!form->ReportList->findItems(QStringLiteral("Top 20 Longest Running SQL Statements"), Qt::MatchExactly)
                 .isEmpty());
}

void tst_CollectionReports::reportReadsTheCollectionThroughItsView_data()
{
    QTest::addColumn<QString>("dropView");
    // The value is written to the report's DROPVIEW registry entry before the form opens.
    QTest::newRow("dropped") << "Yes";
    QTest::newRow("kept") << "No";
}

void tst_CollectionReports::reportReadsTheCollectionThroughItsView()
{
    QFETCH(QString, dropView);
    Registry entry;
    QVERIFY(entry.openKey(FamilyKey::sub("Views\\" + longest), true));
    entry.writeString(QStringLiteral("DROPVIEW"), dropView);
    const auto form = openForm();
    QCOMPARE(form->HistoryLog->ResultSet()->rowCount(), 1);
    form->HistoryLog->SetRowState(1, true);
    selectReport(*form, longest);
    // Cleared after the form has opened, so only statements issued by the report run are counted.
    m_host->clearLog();
    // The repository counts CPU and elapsed time in microseconds; the report shows milliseconds.
    m_usage->value(QStringLiteral("UPDATE YKRSDETAIL SET TCPU = 1234567, TETIM = 2345678"));

    form->RunReportClick();

    QCOMPARE(m_boxes->texts, QStringList());
    const QStringList statements = viewStatements();
    // A dropped view shows up as CREATE and DROP, while a kept one shows up as CREATE only.
    QCOMPARE(statements.size(), dropView == "Yes" ? 2 : 1);
    // The view name is the text after the first '/' up to the next blank, for example YKRV123456
    // from "CREATE VIEW LIB/YKRV123456 AS (".
    const QString view = statements.first().section(u'/', 1).section(u' ', 0, 0);
    QVERIFY2(QRegularExpression("^YKRV[0-9]{6}$").match(view).hasMatch(), qPrintable(view));
    QVERIFY(statements.first().startsWith("CREATE VIEW " + HostSimulator::dataLibrary() + "/" + view + " AS ("));
    // The view is limited to the REPORTED profile's DBID.
    QVERIFY(statements.first().contains(QStringLiteral("WHERE X.DBID = %1 AND").arg(m_profile)));
    const QStringList lines = reportLines();
    // Matches on the first four words of the collected statement, "SELECT NAME, CITY FROM", giving
    // one line for each of the two runs.
    const QStringList runs = lines.filter(collected.section(u' ', 0, 3));
    QCOMPARE(runs.size(), 2);
    for (const QString &run : runs) // elapsed and CPU in milliseconds
        QCOMPARE(run.split(u'|').mid(3, 2), (QStringList{"2,345", "1,234"}));
    QVERIFY2(lines.last().startsWith("Grand total"), qPrintable(lines.join('\n')));
    // A dropped view reads as an error text, a kept one as its rows.
    const QVariant left = m_usage->value("SELECT COUNT(*) FROM " + view);
    if (dropView == "Yes")
        QVERIFY2(left.toString().contains(view), qPrintable(left.toString()));
    else
        QCOMPARE(left.toString(), QStringLiteral("2"));
    // A kept view is dropped and DROPVIEW is set back to Yes, so later tests start from the same
    // registry state.
    if (dropView != "Yes")
        m_usage->value("DROP VIEW " + view);
    entry.writeString(QStringLiteral("DROPVIEW"), QStringLiteral("Yes"));
}

void tst_CollectionReports::refusalAndMissingCollectionCreateNoView()
{
    auto form = openForm();
    selectReport(*form, longest);
    // The first run has no collection marked, so it has to stop at the selection box.
    form->RunReportClick();
    QCOMPARE(m_boxes->texts, QStringList{"Please select (highlight) a collection on the Collection history tab first."});

    form->HistoryLog->SetRowState(1, true);
    // Set after the form is open; the privilege check reads the flag when it runs, so the second
    // click is refused.
    m_refuseReports = true;
    form->RunReportClick();
    QCOMPARE(m_boxes->texts.last(), QStringLiteral("You are not authorized to run reports on database profiles.  "
                                                   "Contact your administrator for authorization."));
    // Neither the refusal nor the missing selection may create a view or open a report window.
    QCOMPARE(viewStatements(), QStringList());
    QCOMPARE(m_area.subWindowList().size(), 0);
}

// Every report whose rows the collection fills: all but the memory sorts and lock waits,
// which the repository does not record.
void tst_CollectionReports::everyReportCountsEachRunOnce_data()
{
    QTest::addColumn<QString>("report");
    for (const CollectionReports::Report &report : CollectionReports::catalogue()) {
        if (!report.title.contains(QLatin1String("Memory Based")) && !report.title.contains(QLatin1String("Lock")))
            QTest::newRow(qPrintable(report.title)) << report.id;
    }
}

// The grand total of each column of runs, CPU, elapsed time or events against the
// repository's own: per statement run for a report over runs, per run and file read
// for one over files. Every run of the fixture has one of each event.
void tst_CollectionReports::everyReportCountsEachRunOnce()
{
    QFETCH(QString, report);
    const QString profile = QString::number(m_joinedProfile);
    // Only the joined profile's runs are changed; times depend on the run id, so runs differ, e.g.
    // run 3 gets TCPU 1000 × (3 % 7 + 1) = 4000 and TETIM 3000 × (3 % 5 + 2) = 15000, and every
    // event counter is 1.
    m_usage->value("UPDATE YKRSDETAIL SET TCPU = 1000 * (STMTRUNID % 7 + 1), TETIM = 3000 * (STMTRUNID % 5 + 2), "
                   "NBRTBLSCN = 1, NBREIDXUSE = 1, NBRTIDXBLD = 1, NBRTFILBLD = 1, QTOID = 1, CVNREQD = 'Y' "
                   "WHERE STMTRUNID IN (SELECT STMTRUNID FROM YKRPRFDX WHERE DBID = " + profile + ")");
    // Every stored time is a multiple of 1000, so dividing the sum by 1000 agrees with dividing
    // each run, and whole milliseconds lose nothing.
    const auto totals = [&](const QString &files) {
        const QString from = "FROM YKRSDETAIL D JOIN YKRPRFDX X ON X.STMTRUNID = D.STMTRUNID " + files
                             + "WHERE X.DBID = " + profile;
        return QMap<QString, qint64>{{"RUNS", m_usage->value("SELECT COUNT(*) " + from).toLongLong()},
                                     {"TCPU", m_usage->value("SELECT SUM(D.TCPU) / 1000 " + from).toLongLong()},
                                     {"ELAPSEDMS", m_usage->value("SELECT SUM(D.TETIM) / 1000 " + from).toLongLong()}};
    };
    const QMap<QString, qint64> perRun = totals(QString());
    // Joining YKRFIMPL repeats a run once for each file it reads, so this gives the totals for
    // reports over files.
    const QMap<QString, qint64> perFile = totals("JOIN YKRFIMPL I ON I.STMTRUNID = D.STMTRUNID ");
    QCOMPARE(perRun.value("RUNS"), 5);
    QCOMPARE(perFile.value("RUNS"), 8); // the join reads two files
    // The catalogue's facts for the report decide which of the two total sets its grand total must
    // match.
    const bool overRuns = CollectionReports::factsOf(report) == CollectionReports::Facts::PerRun;
    const QMap<QString, qint64> &expected = overRuns ? perRun : perFile;

    const auto form = openForm(QStringLiteral("JOINED"));
    form->HistoryLog->SetRowState(1, true);
    selectReport(*form, report);
    form->RunReportClick();
    QCOMPARE(m_boxes->texts, QStringList());
    const QStringList lines = reportLines();
    // The label goes into the first column without a total.
    const auto total = std::find_if(lines.cbegin(), lines.cend(),
                                    [](const QString &l) { return l.split(u'|').contains("Grand total"); });
    QVERIFY2(total != lines.cend(), qPrintable(lines.join('\n')));
    const QStringList cells = total->split(u'|');

    Registry view;
    // The report's Views key names its definition file, which is loaded from REPORTDIR.
    QVERIFY(view.openKeyReadOnly(FamilyKey::sub("Views\\" + report)));
    ReportDefinition definition;
    QString error;
    QVERIFY2(ReportDefinition::load(QStringLiteral(REPORTDIR) + view.readString("REPORT"), &definition, &error),
             qPrintable(error));
    int checked = 0;
    // Definition column i lines up with cell i of the grand total line.
    for (int i = 0; i < definition.columns.size(); ++i) {
        const ReportDefinition::Column &column = definition.columns.at(i);
        // Count totals and the event columns are compared with RUNS, because every run was given
        // exactly one of each event.
        const bool counted = column.total == ReportDefinition::Total::Count
                             || QStringList{"RUNS", "EVENTS", "USES", "BUILDS"}.contains(column.name);
        const QString measure = counted ? QStringLiteral("RUNS") : column.name;
        // Columns without a total, or whose measure has no expected value, are skipped.
        if (column.total == ReportDefinition::Total::None || !expected.contains(measure))
            continue;
        // Thousands separators are removed before the number is parsed, as in "2,345".
        QCOMPARE(QString(cells.value(i)).remove(u',').toLongLong(), expected.value(measure));
        ++checked;
    }
    // At least one column must have been compared, so a report with no matching column fails.
    QVERIFY(checked > 0);
}

QTEST_MAIN(tst_CollectionReports)
#include "tst_CollectionReports.moc"
