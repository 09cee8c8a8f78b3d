/*
 * Checks each security tracking report in the reports table with a data-driven Qt test.
 * initTestCase prepares a SQLite-backed data source in a temporary directory, initialises a
 * simulated host there and registers that host's data library under the name PILVARO_SEC.
 * reportRuns then loads each listed file, checks its title and its {table} placeholder, runs its
 * statement against that source and requires at least one detail line. everyOwnFileIsCatalogued
 * requires the SECURITYREPORTS folder to hold exactly the table's entries for that folder.
 */
#include "hostsim/HostSimulator.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportQuery.h"

#include "tests/fixtures/SqliteDataSource.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// The security program's tracking reports: each file its catalogue names parses, has
// the catalogue's title, and runs over a real unixODBC data source on a new host's data
// library, showing rows. The program's own files all are among them.
class tst_TrackingReports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reportRuns_data();
    void reportRuns();
    void everyOwnFileIsCatalogued();

private:
    // Holds the data source and the host for the whole run; every row of reportRuns shares them.
    QTemporaryDir m_dir;
};

namespace {

struct Report
{
    const char *file;
    const char *title;
    const char *folder;
};

// everyOwnFileIsCatalogued compares the SECURITYREPORTS entries in this order with a name-sorted
// directory listing, so those entries must stay in name order.
const Report reports[] = {
    {"CURSEC.RPT", "Current security policies", SHAREDREPORTS},
    {"CONREJ1.RPT", "Rejected connection attempts by user", SHAREDREPORTS},
    {"CONREJ2.RPT", "Rejected connection attempts by date", SHAREDREPORTS},
    {"Security Execution Summary.RPT", "Security Execution Summary", SECURITYREPORTS},
    {"Security Operation Detail by User.RPT", "Security Operation Detail by User", SECURITYREPORTS},
    {"CONLOG1.RPT", "Connection history by date", SHAREDREPORTS},
    {"CONLOG2.RPT", "Connection history by user", SHAREDREPORTS},
};

} // namespace

void tst_TrackingReports::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(SqliteDataSource::prepare(m_dir.path()));
    const QString hostDir = m_dir.filePath("host");
    QString error;
    QVERIFY2(HostSimulator::initHost(hostDir, &error), qPrintable(error));
    // Binds the name PILVARO_SEC, which reportRuns connects to, to the file of the new host's data
    // library.
    QVERIFY(SqliteDataSource::add(m_dir.path(), "PILVARO_SEC",
                                  HostSimulator(hostDir).libraryFile(HostSimulator::dataLibrary())));
}

void tst_TrackingReports::reportRuns_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    // Each row is named by its file, and its path is folder, slash and file, e.g.
    // SHAREDREPORTS/CURSEC.RPT.
    for (const Report &report : reports)
        QTest::newRow(report.file) << QString(report.folder) + '/' + report.file << report.title;
}

void tst_TrackingReports::reportRuns()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    ReportDefinition definition;
    QString error;
    QVERIFY2(ReportDefinition::load(path, &definition, &error), qPrintable(error));
    QCOMPARE(definition.title, title);
    QVERIFY2(definition.sql.contains("{table}"), "the launcher cannot replace the first table");

    ReportData data;
    // Any non-empty error string fails the row and is printed as the failure message.
    error = ReportQuery::run({"PILVARO_SEC", "QSECOFR", "unused"}, definition.statement(), 0, &data);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const ReportDocument document(definition, data);
    // An empty list means every column the layout names was returned by the query.
    QCOMPARE(document.missingColumns(), QStringList());
    int details = 0;
    for (const ReportDocument::Line &line : document.lines())
        details += line.kind == ReportDocument::LineKind::Detail;
    QVERIFY2(details > 0, "the host's sample data gives the report no rows");
}

void tst_TrackingReports::everyOwnFileIsCatalogued()
{
    QStringList catalogued;
    for (const Report &report : reports) {
        if (QString(report.folder) == SECURITYREPORTS)
            catalogued << report.file;
    }
    // Fails on a .RPT file in the folder that is not catalogued, on a catalogued one that is
    // missing, and on a table order that differs from name order.
    QCOMPARE(QDir(SECURITYREPORTS).entryList({"*.RPT"}, QDir::Files, QDir::Name), catalogued);
}

QTEST_MAIN(tst_TrackingReports)
#include "tst_TrackingReports.moc"
