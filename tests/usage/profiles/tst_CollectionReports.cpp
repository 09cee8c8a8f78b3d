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

private:
    std::unique_ptr<TProfileForm> openForm();
    void selectReport(TProfileForm &form, const QString &id);
    QStringList reportLines() const;
    QStringList viewStatements() const;

    QTemporaryDir m_dir;
    std::unique_ptr<ActiveHost> m_host;
    std::unique_ptr<UsageHost> m_usage;
    std::unique_ptr<BoxRecorder> m_boxes;
    QMdiArea m_area;
    qint64 m_profile = 0;
    bool m_refuseReports = false;
};

namespace {

const QString dataSource = QStringLiteral("PILVARO_USAGE");
const QString collected = QStringLiteral("SELECT NAME, CITY FROM SAMPLE/CUSTOMER WHERE CUSTNO = 2");
const QString longest = QStringLiteral("LONGESTSQL");

} // namespace

void tst_CollectionReports::initTestCase()
{
    qApp->setQuitOnLastWindowClosed(false);
    QVERIFY(m_dir.isValid());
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
    m_usage->removeProfiles();
    m_profile = m_usage->createProfile(QStringLiteral("REPORTED"), QStringLiteral("*ALL"));
    QCOMPARE(m_usage->command(ProfileCommands(QStringLiteral("YKPGM")).start(m_profile)), QString());
    for (int i = 0; i < 2; ++i)
        QCOMPARE(HostQuery::select(collected)->rowCount(), 1);
    QCOMPARE(m_usage->command(ProfileCommands(QStringLiteral("YKPGM")).stop(m_profile)), QString());
}

void tst_CollectionReports::init()
{
    m_host->reactivate();
    m_host->clearLog();
    m_boxes.reset(); // before the next one sets its hook
    m_boxes = std::make_unique<BoxRecorder>();
    m_refuseReports = false;
    m_area.closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<TProfileForm> tst_CollectionReports::openForm()
{
    ToolContext environment = UsageHost::environment();
    environment.checkPriv = [this](const QString &code) { return !(m_refuseReports && code == "RPTDBPROF"); };
    environment.activateReport3 = [this](const QString &id, const QString &table) {
        return ReportLauncher::run(&m_area, {id, dataSource, QString(), QString(), table},
                                   ReportLauncher::Errors::ToCaller);
    };
    auto form = std::make_unique<TProfileForm>(environment);
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->FormActivate();
    const auto found = form->Profiles->findItems(QStringLiteral("REPORTED"), Qt::MatchExactly);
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
    const auto *preview = windows.size() == 1 ? windows.first()->findChild<ReportPreview *>() : nullptr;
    if (preview && preview->document()) {
        for (const ReportDocument::Line &line : preview->document()->lines())
            list << line.cells.join(u'|');
    }
    return list;
}

QStringList tst_CollectionReports::viewStatements() const
{
    return m_host->host().statements().filter(QStringLiteral(" VIEW "));
}

void tst_CollectionReports::catalogueListsTheReportsWithTheirViewRule()
{
    const QList<CollectionReports::Report> reports = CollectionReports::catalogue();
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
    m_host->clearLog();
    // The repository counts CPU and elapsed time in microseconds; the report shows milliseconds.
    m_usage->value(QStringLiteral("UPDATE YKRSDETAIL SET TCPU = 1234567, TETIM = 2345678"));

    form->RunReportClick();

    QCOMPARE(m_boxes->texts, QStringList());
    const QStringList statements = viewStatements();
    QCOMPARE(statements.size(), dropView == "Yes" ? 2 : 1);
    const QString view = statements.first().section(u'/', 1).section(u' ', 0, 0);
    QVERIFY2(QRegularExpression("^YKRV[0-9]{6}$").match(view).hasMatch(), qPrintable(view));
    QVERIFY(statements.first().startsWith("CREATE VIEW " + HostSimulator::dataLibrary() + "/" + view + " AS ("));
    QVERIFY(statements.first().contains(QStringLiteral("WHERE X.DBID = %1 AND").arg(m_profile)));
    const QStringList lines = reportLines();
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
    if (dropView != "Yes")
        m_usage->value("DROP VIEW " + view);
    entry.writeString(QStringLiteral("DROPVIEW"), QStringLiteral("Yes"));
}

void tst_CollectionReports::refusalAndMissingCollectionCreateNoView()
{
    auto form = openForm();
    selectReport(*form, longest);
    form->RunReportClick();
    QCOMPARE(m_boxes->texts, QStringList{"Please select (highlight) a collection on the Collection history tab first."});

    form->HistoryLog->SetRowState(1, true);
    m_refuseReports = true;
    form->RunReportClick();
    QCOMPARE(m_boxes->texts.last(), QStringLiteral("You are not authorized to run reports on database profiles.  "
                                                   "Contact your administrator for authorization."));
    QCOMPARE(viewStatements(), QStringList());
    QCOMPARE(m_area.subWindowList().size(), 0);
}

QTEST_MAIN(tst_CollectionReports)
#include "tst_CollectionReports.moc"
