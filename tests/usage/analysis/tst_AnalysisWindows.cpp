// The analysis windows end to end: the installed catalogue, an in-process host with
// its collected sample workload, and reports run over a real unixODBC data source
// (the SQLite ODBC driver over the host's data library).
#include "platform/FamilyKey.h"
#include "clientshell/database/TMainForm.h"
#include "clientshell/TReportChild.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "explain/ui/TSqlExplainForm.h"
#include "explain/ui/sqltext/SqlPaneColours.h"
#include "hostaccess/SqlText.h"
#include "hostaccess/TBsResults.h"
#include "platform/Registry.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPreview.h"
#include "programs/database/ExplainViews.h"
#include "tests/fixtures/ActiveHost.h"
#include "tests/fixtures/SqliteDataSource.h"
#include "platform/report/ReportDefinition.h"
#include "usage/analysis/AnalysisCatalogue.h"
#include "usage/analysis/FilterCondition.h"
#include "usage/analysis/InitialCatalogue.h"
#include "usage/analysis/SoundPlayer.h"
#include "usage/analysis/TFiltForm.h"
#include "usage/analysis/TRptDetailForm.h"
#include "usage/analysis/TRptSelForm.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The fact table gains a column that the filter columns, read while filter management
// is off, lack; as it was once the returned guard ends.
QScopeGuard<std::function<void()>> factsGainAColumnTheFiltersLack()
{
    const QString factsKey = AnalysisCatalogue::root() + "\\Facts\\" + InitialCatalogue::factTable();
    Registry facts;
    Registry settings;
    // QVERIFY returns from the function it is in, so it cannot sit directly in this function,
    // which returns a guard. The immediately called void lambdas give it somewhere to return from.
    [&] {
        QVERIFY(facts.openKey(factsKey, false));
        QVERIFY(settings.openKey(AnalysisCatalogue::settingsPath(), false));
    }();
    // The value is saved before it is deleted, so the guard can write the same text back.
    const QString added = facts.readString("LOCKWAIT");
    [&] {
        QVERIFY(facts.deleteValue("LOCKWAIT"));
        QVERIFY(settings.writeBool("FilterManagement", false));
    }();
    // The Registry objects above are gone by the time the guard runs, so the restore opens the
    // keys again. It writes FilterManagement back as true, whatever it was before. If a key cannot
    // be opened, that part is silently not restored.
    return qScopeGuard(std::function<void()>([factsKey, added] {
        Registry facts;
        Registry settings;
        if (facts.openKey(factsKey, false))
            facts.writeString("LOCKWAIT", added);
        if (settings.openKey(AnalysisCatalogue::settingsPath(), false))
            settings.writeBool("FilterManagement", true);
    }));
}

} // namespace

// Each test gets a new main window from init and has it torn down in cleanup. The temporary
// folder, the host, the ODBC source and the installed catalogue are set up once in initTestCase
// and shared by all tests.
class tst_AnalysisWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sessionFiltersRunsReportsAndRestores();
    void everyInstalledReportNavigatesAndRuns();
    void reportsAndGridCountEachRunOnce_data();
    void reportsAndGridCountEachRunOnce();
    void analyzeSqlFillsTheExplainWindow();
    void scriptIsSavedWithoutATool();
    void refusedFiltersAreReported_data();
    void refusedFiltersAreReported();
    void runKeepsTheWindowWhereItWas();
    void toolWindowOpensClearOfTheMenusAndKeepsItsPlace();
    void navigationReportAfterAnotherReport();
    void failedSubsetIsNotTheFacts();
    void restoredFiltersThatFailLeaveTheListsToWorkWith();

private:
    ToolContext environment();
    ViewRegistry views();
    void open();
    void closeSession();
    TRptSelForm *navigation() const;
    TRptDetailForm *detail() const;
    QStringList gridColumn(const QString &column) const;
    void selectRows(const std::function<bool(int row)> &which);
    void choose(QListWidget *list, const QString &text);
    QVariant value(const QString &sql);
    int generatedObjects();
    QStringList reportLines() const;

    // Holds the data source files and the copied layouts, and is written to the registry as the
    // install folder.
    QTemporaryDir m_dir;
    // One in-process host for the whole run. Workload rows and generated views persist across
    // tests unless a session drops them.
    std::unique_ptr<ActiveHost> m_host;
    std::unique_ptr<TMainForm> m_form;
    // The text of every message box, each answered Ok by the responder set in init.
    QStringList m_boxes;
    QStringList m_modals; // the class of every modal dialog shown
    // The table handed to each activateReport4, so a test can see what a report read.
    QStringList m_reportTables;
    // Given to the filter-restore dialog. It is Rejected by default so saved filters are declined
    // unless a test sets Accepted before opening.
    int m_restoreAnswer = QDialog::Rejected;
};

namespace {

const QString dataSource = QStringLiteral("PILVARO_ANZ");
// A collection of the repository that no sample holds: two runs of a statement over
// ORDERS and three of a join of ORDERS and CUSTOMER, each with one of every event.
const QString workload = QStringLiteral("951");

// All statements go into one string split on ';' by initTestCase, so no literal here may hold a
// semicolon. Five runs, ids 1951 to 1955, all link to DBID 951. Runs 0 and 1 use statement 951,
// and runs 2 to 4 use the join 952. Each run reads file 900. The third placeholder takes 3000 to
// 7000 (sum 25000), and the fifth takes 10000 to 18000 (sum 70000).
QString workloadScript()
{
    QString script = QStringLiteral(
        "INSERT INTO YKRSTMT (STMTID, STATEMENT) VALUES (951, 'SELECT * FROM SAMPLE.ORDERS WHERE ORDERNO = 7'), "
        "(952, 'SELECT O.ORDERNO, C.NAME FROM SAMPLE.ORDERS O, SAMPLE.CUSTOMER C WHERE O.CUSTNO = C.CUSTNO');"
        "INSERT INTO YKRJOB (JOBID, JOBUSER, JOBNAME, JOBNBR, CURUSER, CLIENTIP) "
        "VALUES (951, 'ERIN', 'QZDASOINIT', '400951', 'ERIN', '10.0.0.95');"
        "INSERT INTO YKRPGM (PGMID, PGMNAME, PGMLIBID) VALUES (951, 'JOINPGM', 901);");
    for (int run = 0; run < 5; ++run) {
        const bool join = run >= 2;
        script += QStringLiteral("INSERT INTO YKRSDETAIL VALUES (%1, %2, 951, 951, %3, '2026-12-08 09:%4:00.000', "
                                 "10, 0, %5, 1, 1, 1, 1, 1, 'Y', 'Y', 'N', 'N', 'N', 'N');"
                                 "INSERT INTO YKRPRFDX (STMTRUNID, DBID, DBRUNID) VALUES (%1, 951, 951);"
                                 "INSERT INTO YKRFIMPL (STMTRUNID, FID) VALUES (%1, 900);")
                      .arg(1951 + run)
                      .arg(join ? 952 : 951)
                      .arg(1000 * (run + 3))
                      .arg(10 + run)
                      .arg(2000 * (run + 5));
        // Join runs also read file 902, so a report over files sees 2×1 + 3×2 = 8 rows against 5
        // runs.
        if (join)
            script += QStringLiteral("INSERT INTO YKRFIMPL (STMTRUNID, FID) VALUES (%1, 902);").arg(1951 + run);
    }
    return script;
}

} // namespace

// The context every analysis window is built with, wired to the test's main form. activateReport4
// records the table before handing on, and explainStatements forwards to the form's own context.
ToolContext tst_AnalysisWindows::environment()
{
    ToolContext environment;
    environment.connection = m_host->connection();
    environment.dataLibrary = HostSimulator::dataLibrary();
    environment.activateView = [this](const QString &id) { return m_form->ActivateView(id); };
    environment.activateReport4 = [this](const QString &report, const QString &table) {
        m_reportTables << table;
        m_form->ActivateReport4(report, table);
    };
    environment.explainStatements = [this](const QStringList &statements) {
        return m_form->toolContext().explainStatements(statements);
    };
    environment.ResultPaine = &m_form->ResultPaine;
    environment.MgrPaine = &m_form->MgrPaine;
    return environment;
}

// Registers the explain views plus ANZDETAIL as an MDI child holding TRptSelForm and ANZMGR as a
// tool window holding TRptDetailForm. navigation() and detail() find these through ResultPaine and
// MgrPaine. open() activates only ANZMGR and then waits for a navigation to appear.
ViewRegistry tst_AnalysisWindows::views()
{
    ViewRegistry registry;
    ExplainViews::add(registry);
    registry.addView("ANZDETAIL", ViewRegistry::Placement::MdiChild, [this](const ViewRequest &, QWidget *parent) {
        return new TRptSelForm(environment(), parent);
    });
    registry.addView("ANZMGR", ViewRegistry::Placement::ToolWindow, [this](const ViewRequest &, QWidget *parent) {
        return new TRptDetailForm(environment(), parent);
    });
    return registry;
}

void tst_AnalysisWindows::initTestCase()
{
    // Sessions close every window; without this, closing the last one could end the application
    // mid-run.
    qApp->setQuitOnLastWindowClosed(false);
    QVERIFY(m_dir.isValid());
    QVERIFY(SqliteDataSource::prepare(m_dir.path()));
    m_host = std::make_unique<ActiveHost>();
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    // The ODBC source points at the host's own data-library file, so reports read the same data
    // that value() queries.
    QVERIFY(SqliteDataSource::add(m_dir.path(), dataSource, m_host->host().libraryFile(HostSimulator::dataLibrary())));
    QVERIFY(QDir().mkpath(m_dir.filePath("layouts")));
    // The installed navigation layouts, but for D3: a navigation without one shows all its columns.
    for (const QString &layout : QDir(LAYOUTDIR).entryList(QDir::Files)) {
        if (layout != QLatin1String("D3"))
            QVERIFY(QFile::copy(QDir(LAYOUTDIR).filePath(layout), m_dir.filePath("layouts/" + layout)));
    }
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    family.writeString("InstallDir", m_dir.path());
    family.writeString("DLOPATH", m_dir.filePath("layouts") + "/");
    family.writeString("ReportPath", QStringLiteral(REPORTDIR "/"));
    // Any catalogue left under the root from an earlier run is removed, so the install starts from
    // nothing.
    Registry().deleteKey(AnalysisCatalogue::root());
    QString error;
    QVERIFY2(InitialCatalogue::install(&error), qPrintable(error));
    // The workload goes in after the host and catalogue exist. Each statement must succeed, or the
    // counts in later tests would not hold.
    for (const QString &statement : workloadScript().split(u';', Qt::SkipEmptyParts)) {
        const QueryResult result = m_host->host().query(HostSimulator::dataLibrary(), statement);
        QVERIFY2(result.ok, qPrintable(result.error));
    }
}

// Saved filters are deleted so none are offered for restore unless a test saves them itself. Every
// message box is recorded and answered Ok. Every modal dialog is recorded by class. TFiltForm is
// answered with m_restoreAnswer, and any other modal dialog is accepted.
void tst_AnalysisWindows::init()
{
    Registry().deleteKey(AnalysisCatalogue::filtersPath());
    m_boxes.clear();
    m_reportTables.clear();
    m_restoreAnswer = QDialog::Rejected;
    Dialogs::setResponder([this](const Dialogs::Box &box) {
        m_boxes << box.text;
        return Dialogs::Ok;
    });
    m_modals.clear();
    Dialogs::setModalHook([this](QDialog *dialog) {
        m_modals << QString::fromLatin1(dialog->metaObject()->className());
        if (qobject_cast<TFiltForm *>(dialog))
            return m_restoreAnswer;
        return int(QDialog::Accepted); // the "no filters" confirmation goes on
    });
    m_form = std::make_unique<TMainForm>(views());
    // The main timer is stopped before the form is shown, leaving each step to the test.
    m_form->MainTimer->stop();
    m_form->OdbcDataSource = dataSource;
    m_form->show();
    // Under a window manager the tool windows are placed by the main window's frame.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

// The session is closed while the form still exists; closing it is what drops the generated views.
// The hooks are cleared so later dialogs are not answered by this fixture.
void tst_AnalysisWindows::cleanup()
{
    closeSession();
    m_form.reset();
    Dialogs::setResponder({});
    Dialogs::setModalHook({});
}

// QTRY_VERIFY spins the event loop until the navigation exists and its title has changed from the
// initial one, that is, until its first navigation has loaded, or until the timeout.
void tst_AnalysisWindows::open()
{
    QVERIFY(m_form->ActivateView("ANZMGR"));
    QTRY_VERIFY(navigation() && navigation()->windowTitle() != QLatin1String("ardova/ANALYSIS "));
}

// Windows removed with deferred deletion are only destroyed when those events are flushed. Checks
// such as !detail() and generatedObjects() == 0 need that done first.
void tst_AnalysisWindows::closeSession()
{
    for (QMdiSubWindow *child : m_form->MdiArea->subWindowList())
        child->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Null when the pane holds nothing or a widget of another class.
TRptSelForm *tst_AnalysisWindows::navigation() const
{
    return qobject_cast<TRptSelForm *>(m_form->ResultPaine.data());
}

TRptDetailForm *tst_AnalysisWindows::detail() const
{
    return qobject_cast<TRptDetailForm *>(m_form->MgrPaine.data());
}

// Values come from the navigation's result set, row 0 upward, looked up by column name.
QStringList tst_AnalysisWindows::gridColumn(const QString &column) const
{
    QStringList values;
    const TBsResults *results = navigation()->ResultSet->ResultSet();
    for (int row = 0; row < results->rowCount(); ++row)
        values << results->GetValue(column, row);
    return values;
}

// The predicate gets 0-based rows, while SetRowState takes 1-based row numbers, hence row + 1.
void tst_AnalysisWindows::selectRows(const std::function<bool(int row)> &which)
{
    TBsDataGrid *grid = navigation()->ResultSet;
    for (int row = 0; row < grid->ResultSet()->rowCount(); ++row)
        grid->SetRowState(row + 1, which(row));
}

// On no match the failure is recorded, the caller goes on, and the list's current item is left
// unchanged.
void tst_AnalysisWindows::choose(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> items = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(text));
    list->setCurrentItem(items.first());
}

// Returns the first cell of the first row. If the query fails or returns no rows, it returns the
// error text as a string variant, which may be empty.
QVariant tst_AnalysisWindows::value(const QString &sql)
{
    const QueryResult result = m_host->host().query(HostSimulator::dataLibrary(), sql);
    return result.ok && !result.rows.isEmpty() ? result.rows.first().value(0) : QVariant(result.error);
}

// Counts objects in the data library whose names are V followed by a digit, the names the token
// resolver makes. A string result means value() returned an error, reported as -1.
int tst_AnalysisWindows::generatedObjects()
{
    const QVariant count = value("SELECT COUNT(*) FROM YKDATA.sqlite_master WHERE name GLOB 'V[0-9]*'");
    return count.typeId() == QMetaType::QString ? -1 : count.toInt();
}

// Each line's cells are joined with '|', for every report child that has a document, in
// window-list order.
QStringList tst_AnalysisWindows::reportLines() const
{
    QStringList lines;
    const QList<QMdiSubWindow *> windows = m_form->MdiArea->subWindowList();
    for (QMdiSubWindow *window : windows) {
        const auto *child = qobject_cast<TReportChild *>(window->widget());
        if (child && child->preview()->document()) {
            for (const ReportDocument::Line &line : child->preview()->document()->lines())
                lines << line.cells.join(u'|');
        }
    }
    return lines;
}

void tst_AnalysisWindows::sessionFiltersRunsReportsAndRestores()
{
    open();
    QCOMPARE(navigation()->windowTitle(), "Top statements by CPU");
    QCOMPARE(generatedObjects(), 1); // the report's view of the facts
    const QStringList statements = gridColumn("STATEMENT");
    // At least four statements are needed, so that two can be filtered and the rest can be seen as
    // left out.
    QVERIFY(statements.size() >= 4);
    const QString first = statements.at(0);
    const QString second = statements.at(1);
    // The installed setting names no sound file: the one in the install folder plays,
    // here not at all (there is no such file), and the filters are added all the same.
    QCOMPARE(navigation()->MediaPlayer1->FileName, m_dir.filePath("type.wav"));
    QVERIFY(!navigation()->MediaPlayer1->Play());
    // With the sound switched on, FilterButtonClick tries to play it. The failed Play must not
    // stop the filters from being added.
    navigation()->PlayFilterSound = true;
    selectRows([](int row) { return row < 2; });
    // The log is cleared so the check below sees only what the filter button sent, which is
    // nothing.
    m_host->clearLog();
    navigation()->FilterButtonClick();
    QCOMPARE(m_boxes, QStringList{"Filter added."});
    // Both selected rows become values of one STATEMENT filter, shown under a single column node.
    QCOMPARE(detail()->filters().filterOf("STATEMENT")->Items.size(), size_t(2));
    QCOMPARE(detail()->FilterTree->topLevelItemCount(), 1);
    // A value shows its own picture, and its column's while it is selected.
    const QTreeWidgetItem *column = detail()->FilterTree->topLevelItem(0);
    const auto picture = [](const QTreeWidgetItem *node, QIcon::Mode mode) { return node->icon(0).pixmap(16, mode).toImage(); };
    QVERIFY(!column->icon(0).isNull());
    QCOMPARE(picture(column->child(0), QIcon::Selected), picture(column, QIcon::Normal));
    QVERIFY(picture(column->child(1), QIcon::Normal) != picture(column, QIcon::Normal));
    QVERIFY(m_host->host().statements().isEmpty()); // filters take effect at the next run

    // Run the navigation of another report over the filtered facts.
    detail()->CatCombo->setCurrentText("Jobs and users");
    detail()->Actions->setCurrentWidget(detail()->AnalysisPage);
    choose(detail()->NavList, "Statements by user");
    detail()->RunButtonClick();
    // The expected view wraps the fact table's SELECT with an IN list of the two statements,
    // quoted as SqlText does.
    const QString subset = QStringLiteral("WHERE (STATEMENT IN (%1,%2))").arg(SqlText::quoted(first), SqlText::quoted(second));
    const QStringList sent = m_host->host().statements();
    const auto created = std::find_if(sent.cbegin(), sent.cend(), [&](const QString &s) {
        return s.startsWith("CREATE VIEW YKDATA/V") && s.endsWith(" AS (SELECT * FROM YKFACTS " + subset + ")");
    });
    QVERIFY2(created != sent.cend(), qPrintable(sent.join('\n')));
    QCOMPARE(navigation()->windowTitle(), "Statements by user");
    // The host's YKRUNFACTS, limited to the same two statements, is the reference. The summed RUNS
    // must equal its row count, and the grid's CURUSER rows must equal its distinct users.
    const QString inSubset = QStringLiteral(" FROM YKRUNFACTS WHERE STATEMENT IN (%1,%2)").arg(SqlText::quoted(first), SqlText::quoted(second));
    int runs = 0;
    for (const QString &count : gridColumn("RUNS"))
        runs += count.toInt();
    const int expected = value("SELECT COUNT(*)" + inSubset).toInt();
    QVERIFY(expected > 0);
    QCOMPARE(runs, expected);
    QCOMPARE(gridColumn("CURUSER").size(), value("SELECT COUNT(DISTINCT CURUSER)" + inSubset).toInt());

    // The report of the current navigation reads the navigation's view of the subset.
    detail()->Actions->setCurrentWidget(detail()->ReportsPage);
    choose(detail()->ReportList, "Statements by user");
    detail()->RunButtonClick();
    // One report activation, over a view generated for the navigation rather than the fact table
    // itself.
    QCOMPARE(m_reportTables.size(), 1);
    QVERIFY2(m_reportTables.first().startsWith("YKDATA/V"), qPrintable(m_reportTables.first()));
    const QStringList lines = reportLines();
    const auto total = std::find_if(lines.cbegin(), lines.cend(), [](const QString &l) { return l.startsWith("Grand total"); });
    QVERIFY2(total != lines.cend(), qPrintable(lines.join('\n')));
    // The second cell of the Grand total line must carry the same run count as the navigation.
    QCOMPARE(total->section(u'|', 1, 1), QString::number(expected));
    QCOMPARE(m_boxes, QStringList{"Filter added."});

    // Closing drops what was generated and keeps the filters for the next session.
    QVERIFY(generatedObjects() >= 2);
    closeSession();
    QVERIFY(!detail());
    QCOMPARE(generatedObjects(), 0);
    // The filters are stored under the filters path, keyed by column, for the next session.
    QCOMPARE(Registry().keyExists(AnalysisCatalogue::filtersPath() + "\\STATEMENT"), true);

    Registry settings;
    QVERIFY(settings.openKey(AnalysisCatalogue::settingsPath(), false));
    // The sound setting now names a file in the temporary folder, and the next session's player
    // must pick up that name.
    QVERIFY(settings.writeString("FilterSound", m_dir.filePath("odbc.ini")));
    // Accepting the restore brings back the two values, so the first navigation of the new session
    // already shows only those statements.
    m_restoreAnswer = QDialog::Accepted;
    open();
    QCOMPARE(navigation()->MediaPlayer1->FileName, m_dir.filePath("odbc.ini"));
    QCOMPARE(detail()->filters().filterOf("STATEMENT")->Items.size(), size_t(2));
    const QStringList restored = gridColumn("STATEMENT");
    QCOMPARE(QSet<QString>(restored.cbegin(), restored.cend()), (QSet<QString>{first, second}));
}

// Each installed report must give a navigation with rows and at least six columns. Then, in a
// fresh session, it must give a report of more than one line on its own with no table named, and
// raise no message. The session is reopened after each report so the next starts clean.
void tst_AnalysisWindows::everyInstalledReportNavigatesAndRuns()
{
    open();
    for (const ReportEntry &report : InitialCatalogue::reports()) {
        detail()->LoadNav(report.description);
        QVERIFY2(navigation()->ResultSet->ResultSet()->rowCount() > 0, qPrintable(report.description));
        QVERIFY2(navigation()->ResultSet->model()->columnCount() >= 6, qPrintable(report.description));
        closeSession();
        m_form->ActivateReport4(report.description, QString());
        QVERIFY2(reportLines().size() > 1, qPrintable(report.description));
        QCOMPARE(m_boxes, QStringList());
        closeSession();
        open();
    }
}

void tst_AnalysisWindows::reportsAndGridCountEachRunOnce_data()
{
    QTest::addColumn<QString>("report");
    for (const ReportEntry &report : InitialCatalogue::reports())
        QTest::newRow(qPrintable(report.description)) << report.description;
}

// The workload's facts only: each summed column of the navigation and of the report
// against the repository's totals, per statement run, or per run and file read for a
// report over files. Every run has one of each event, so events count as runs.
void tst_AnalysisWindows::reportsAndGridCountEachRunOnce()
{
    QFETCH(QString, report);
    // Sums run straight from the repository for DBID 951 only. The files join, when given, repeats
    // a run once per file read. Time columns are divided by 1000 as integers before comparison.
    const auto totals = [this](const QString &files) {
        const QString from = "FROM YKRSDETAIL D JOIN YKRPRFDX X ON X.STMTRUNID = D.STMTRUNID " + files
                             + "WHERE X.DBID = " + workload;
        return QMap<QString, qint64>{{"RUNS", value("SELECT COUNT(*) " + from).toLongLong()},
                                     {"TCPU", value("SELECT SUM(D.TCPU) / 1000 " + from).toLongLong()},
                                     {"ELAPSEDMS", value("SELECT SUM(D.TETIM) / 1000 " + from).toLongLong()}};
    };
    QString error;
    const auto entry = AnalysisCatalogue::readReport(report, &error);
    QVERIFY2(entry, qPrintable(error));
    ReportDefinition definition;
    QVERIFY2(ReportDefinition::load(QStringLiteral(REPORTDIR "/") + entry->crystal, &definition, &error),
             qPrintable(error));
    // Reports over YKRUNFACTS count runs, and the rest count reads of files. That gives the 5 or 8
    // from the workload.
    const bool overRuns = definition.table == QLatin1String("YKRUNFACTS");
    const QMap<QString, qint64> expected = totals(overRuns ? QString() : "JOIN YKRFIMPL I ON I.STMTRUNID = D.STMTRUNID ");
    QCOMPARE(expected.value("RUNS"), overRuns ? 5 : 8);
    // Since every run has one of each event, TBLSCANS and TMPIDXS must sum to the run total. Over
    // runs that is 5.
    const auto measureOf = [](const QString &column) {
        return QStringList{"TBLSCANS", "TMPIDXS"}.contains(column) ? QStringLiteral("RUNS") : column;
    };

    open();
    // The DBID filter limits the facts to the workload. UpdateFactTable rebuilds the subset before
    // the navigation reads it.
    QCOMPARE(detail()->AddFilter("DBID", FilterCondition({{"DBID", workload, true}}), "Profile " + workload),
             TRptDetailForm::FilterOutcome::Added);
    detail()->UpdateFactTable();
    detail()->LoadNav(report);
    const TBsResults *grid = navigation()->ResultSet->ResultSet();
    QVERIFY(grid->rowCount() > 0);
    int checked = 0;
    // Columns a report's grid lacks are skipped, but at least three measures must be checked.
    for (const QString column : {"RUNS", "TCPU", "ELAPSEDMS", "TBLSCANS", "TMPIDXS"}) {
        if (!grid->FindColumn(column))
            continue;
        qint64 sum = 0;
        for (const QString &cell : gridColumn(column))
            sum += cell.toLongLong();
        QCOMPARE(sum, expected.value(measureOf(column)));
        ++checked;
    }
    QVERIFY(checked >= 3);

    detail()->LoadReport(report);
    const QStringList lines = reportLines();
    // The label goes into the first column without a total.
    const auto total = std::find_if(lines.cbegin(), lines.cend(),
                                    [](const QString &l) { return l.split(u'|').contains("Grand total"); });
    QVERIFY2(total != lines.cend(), qPrintable(lines.join('\n')));
    const QStringList cells = total->split(u'|');
    checked = 0;
    // Cell i of the total line belongs to definition column i. Commas are removed before parsing,
    // so "1,234" reads as 1234. Columns without a total, or with no repository figure, are
    // skipped.
    for (int i = 0; i < definition.columns.size(); ++i) {
        const QString measure = measureOf(definition.columns.at(i).name);
        if (definition.columns.at(i).total == ReportDefinition::Total::None || !expected.contains(measure))
            continue;
        QCOMPARE(QString(cells.value(i)).remove(u',').toLongLong(), expected.value(measure));
        ++checked;
    }
    QVERIFY(checked >= 3);
    QCOMPARE(m_boxes, QStringList());
}

void tst_AnalysisWindows::analyzeSqlFillsTheExplainWindow()
{
    open();
    QVERIFY(navigation()->AnzSql->isEnabled());
    navigation()->AnzSqlClick();
    // With nothing selected, the click only gives this message and opens no window.
    QCOMPARE(m_boxes, QStringList{"Select one or more SQL statements that you would like to analyze."});
    selectRows([this](int row) { return gridColumn("STATEMENT").at(row).startsWith("DECLARE"); });
    navigation()->AnzSqlClick();
    TSqlExplainForm *explain = nullptr;
    // The explain window is whichever MDI child holds a TSqlExplainForm; if there were several,
    // the last one listed would be used.
    for (QMdiSubWindow *child : m_form->MdiArea->subWindowList()) {
        if (auto *form = qobject_cast<TSqlExplainForm *>(child->widget()))
            explain = form;
    }
    QVERIFY(explain);
    const QTextEdit *text = explain->findChild<QTextEdit *>("SQLText");
    const QString statement = "SELECT ITEMNO, QTY FROM SAMPLE.ORDERLINE WHERE ORDERNO =  ?";
    // The selected cursor statement arrives prepared: the DECLARE is gone and the host variable is
    // a marker.
    QCOMPARE(text->toPlainText(), statement + "\n");
    // Coloured as the explain window colours what it is handed: bold, keywords blue, markers red.
    const auto format = [text](qsizetype position) {
        // QTextCursor::charFormat gives the format of the character before the cursor, so the
        // cursor is put one past the position being checked.
        QTextCursor cursor(text->document());
        cursor.setPosition(int(position) + 1);
        return cursor.charFormat();
    };
    QCOMPARE(format(0).foreground().color(), SqlPaneColours::colour(SqlColouring::Colour::Blue));
    QCOMPARE(format(statement.indexOf("FROM")).foreground().color(), SqlPaneColours::colour(SqlColouring::Colour::Blue));
    QCOMPARE(format(statement.indexOf("ITEMNO")).foreground().color(), SqlPaneColours::colour(SqlColouring::Colour::Black));
    QCOMPARE(format(statement.indexOf('?')).foreground().color(), SqlPaneColours::colour(SqlColouring::Colour::Red));
    QVERIFY(format(statement.indexOf("ITEMNO")).fontWeight() >= QFont::Bold);

    // Activating the reports and filters window brings the navigation back to the front.
    QCOMPARE(m_form->MdiArea->currentSubWindow()->widget(), explain);
    // A WindowActivate event sent straight to the tool window stands for the user clicking it.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(detail(), &activate);
    QCOMPARE(m_form->MdiArea->currentSubWindow()->widget(), navigation());
}

void tst_AnalysisWindows::scriptIsSavedWithoutATool()
{
    open();
    selectRows([](int row) { return row < 2; });
    // The old file is removed so the checks below read only what this call wrote.
    QFile::remove(TRptSelForm::scriptPath());
    navigation()->PasteToIBMVisualExplain();
    QCOMPARE(m_boxes.size(), 1);
    // The single message must end with the script's path and a full stop.
    QVERIFY2(m_boxes.first().endsWith(TRptSelForm::scriptPath() + "."), qPrintable(m_boxes.first()));
    QFile script(TRptSelForm::scriptPath());
    QVERIFY(script.open(QIODevice::ReadOnly));
    const QByteArray text = script.readAll();
    QVERIFY(text.startsWith("/* \n"));
    // Two selected rows give two statements, each ending in ";\r\n\r\n".
    QCOMPARE(text.count(";\r\n\r\n"), 2);
}

void tst_AnalysisWindows::runKeepsTheWindowWhereItWas()
{
    open();
    TRptDetailForm *form = detail();
    QVERIFY(form->isVisible());
    const QPoint where = form->pos(); // where the window system put it
    choose(form->NavList, "Top statements by CPU");
    form->Actions->setCurrentWidget(form->AnalysisPage);
    // Run is pressed while the tool window is showing.
    form->RunButtonClick();
    QVERIFY(form->isVisible());
    QCOMPARE(form->pos(), where);
    // Shown again with a position of its own, which the window system keeps.
    QVERIFY(form->testAttribute(Qt::WA_Moved));
}

// It opened over the main window's menu bar and went back there at every Run and
// every showing.
void tst_AnalysisWindows::toolWindowOpensClearOfTheMenusAndKeepsItsPlace()
{
    open();
    TRptDetailForm *form = detail();
    // The tool window is top level, so its frame geometry is in screen coordinates. The MDI area
    // is mapped to the same coordinates to compare them.
    const QRect area(m_form->MdiArea->mapToGlobal(QPoint(0, 0)), m_form->MdiArea->size());
    // Below the menus and tool bars, on the right, clear of the windows' left edges.
    const QRect frame = form->frameGeometry();
    QVERIFY2(frame.top() >= area.top() && frame.left() >= area.left() + area.width() / 3,
             qPrintable(QStringLiteral("%1,%2 in %3,%4").arg(frame.x()).arg(frame.y()).arg(area.x()).arg(area.y())));
    const QPoint chosen = area.center();
    // The tool window is moved to a point of the test's own choosing. It is hidden with its own
    // button and shown again from the navigation's button. It must come back at that point, and
    // stay there through a Run.
    form->move(chosen);
    form->SpeedButton2Click();
    QVERIFY(!form->isVisible());
    navigation()->SpeedButton2Click();
    QVERIFY(form->isVisible());
    QCOMPARE(form->pos(), chosen);
    choose(form->NavList, "Top statements by CPU");
    form->Actions->setCurrentWidget(form->AnalysisPage);
    form->RunButtonClick();
    QCOMPARE(form->pos(), chosen);
}

// The navigation's report after another report's run: still over the navigation's
// view, which the other report neither took nor dropped.
void tst_AnalysisWindows::navigationReportAfterAnotherReport()
{
    open();
    // Right after open these name the first navigation and the view it made.
    const QString navigated = detail()->CurrentReport;
    const QString view = detail()->LastToken;
    QVERIFY2(view.startsWith("YKDATA/V"), qPrintable(view));
    detail()->LoadReport("Statements by user");
    detail()->LoadReport(navigated);
    // The other report read some other table. The navigation's own report then reads the view
    // recorded at the start, which must still exist.
    QCOMPARE(m_reportTables.size(), 2);
    QVERIFY(m_reportTables.first() != view);
    QCOMPARE(m_reportTables.last(), view);
    QCOMPARE(m_boxes, QStringList());
}

// One row for a report that forbids filters. The other is for a report whose filter column is not
// in the fact table.
void tst_AnalysisWindows::refusedFiltersAreReported_data()
{
    QTest::addColumn<bool>("noFilt");
    QTest::addColumn<QString>("filterColumn");
    QTest::addColumn<QString>("message");
    QTest::newRow("report without filters") << true << "CURUSER" << "You cannot filter using this report.";
    QTest::newRow("not a fact column") << false << "RUNS"
                                       << "The row cannot be added as a filter: RUNS is not a column of the fact table.";
}

void tst_AnalysisWindows::refusedFiltersAreReported()
{
    QFETCH(bool, noFilt);
    QFETCH(QString, filterColumn);
    QFETCH(QString, message);
    QString error;
    // A copy of an installed report, with its own description and navigation, is written with the
    // row's settings so LoadNav can find it by name.
    auto report = AnalysisCatalogue::readReport("Statements by user", &error);
    QVERIFY(report);
    report->description = "Users, refused";
    report->navDesc = report->description;
    report->noFilt = noFilt;
    report->filters = {filterColumn};
    QVERIFY(AnalysisCatalogue::writeReport(*report, &error));
    open();
    detail()->LoadNav("Users, refused");
    selectRows([](int row) { return row == 0; });
    navigation()->FilterButtonClick();
    QCOMPARE(m_boxes, QStringList{message});
    // A refused filter leaves no item behind and no fact table update pending.
    QVERIFY(!detail()->filters().hasItems());
    QVERIFY(!detail()->FactTableNeedsUpdating);
}

// The fact table gained a column since its filter columns were read: in table mode the
// subset's table is made, but filling it fails. The run stops there: no empty table is
// read as the filtered facts, and nothing half made stays on the host.
void tst_AnalysisWindows::failedSubsetIsNotTheFacts()
{
    // The guard lives to the end of the test and puts the registry back afterwards, whether checks
    // pass or fail.
    const auto restore = factsGainAColumnTheFiltersLack();
    open();
    const QStringList unfiltered = gridColumn("STATEMENT");
    QVERIFY(!unfiltered.isEmpty());
    QCOMPARE(detail()->AddFilter("DBID", FilterCondition({{"DBID", workload, true}}), "Profile " + workload),
             TRptDetailForm::FilterOutcome::Added);
    detail()->Actions->setCurrentWidget(detail()->AnalysisPage);
    choose(detail()->NavList, "Top statements by CPU");
    detail()->RunButtonClick();
    // Host errors are shown as TShowException dialogs, which the modal hook records by class.
    const auto hostErrors = [this] { return m_modals.count("TShowException"); };
    QCOMPARE(hostErrors(), 1); // the failed INSERT's
    // The fact table stays the installed one and its update is still pending, so the next run will
    // try again.
    QCOMPARE(detail()->FactTable, InitialCatalogue::factTable());
    QVERIFY(detail()->FactTableNeedsUpdating);
    QCOMPARE(generatedObjects(), 0);
    QCOMPARE(gridColumn("STATEMENT"), unfiltered);
    // A refresh repeats the failed subset. The second error is counted, and the grid still shows
    // the unfiltered facts.
    navigation()->SpeedButton1Click();
    QCOMPARE(hostErrors(), 2); // tried again, failed again, said so
    QCOMPARE(gridColumn("STATEMENT"), unfiltered);
}

// As above, with the filters restored from the last session: the first navigation is
// not shown, but the window offers its navigations and reports, and once the filter
// is gone a Run shows the facts.
void tst_AnalysisWindows::restoredFiltersThatFailLeaveTheListsToWorkWith()
{
    open();
    // The filter is added in a session that still works. Closing the session saves it for restore.
    QCOMPARE(detail()->AddFilter("DBID", FilterCondition({{"DBID", workload, true}}), "Profile " + workload),
             TRptDetailForm::FilterOutcome::Added);
    closeSession();
    const auto restore = factsGainAColumnTheFiltersLack();
    m_restoreAnswer = QDialog::Accepted;
    // open() would wait for a navigation that never loads here, so the window is activated
    // directly. The test then waits for the one host error.
    QVERIFY(m_form->ActivateView("ANZMGR"));
    QTRY_COMPARE(m_modals.count("TShowException"), 1);
    QVERIFY(detail()->filters().hasItems());
    QVERIFY(!detail()->NavList->findItems("Top statements by CPU", Qt::MatchExactly).isEmpty());
    QCOMPARE(generatedObjects(), 0);

    // The only filter is selected in the tree and deleted. With no filters, Run reads the facts
    // and raises no further error.
    detail()->Actions->setCurrentWidget(detail()->FilterPage);
    detail()->FilterTree->setCurrentItem(detail()->FilterTree->topLevelItem(0));
    detail()->DelButtonClick();
    detail()->Actions->setCurrentWidget(detail()->AnalysisPage);
    choose(detail()->NavList, "Top statements by CPU");
    detail()->RunButtonClick();
    QCOMPARE(navigation()->windowTitle(), "Top statements by CPU");
    QVERIFY(!gridColumn("STATEMENT").isEmpty());
    QCOMPARE(m_modals.count("TShowException"), 1);
}

// A full application object is made, since these tests show windows.
QTEST_MAIN(tst_AnalysisWindows)
#include "tst_AnalysisWindows.moc"
