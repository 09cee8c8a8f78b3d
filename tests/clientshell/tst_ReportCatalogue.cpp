/*
 * Checks that every report file named by the catalogue loads, runs and shows rows, and that the
 * catalogue and the shipped report directory name the same files. initTestCase builds a SQLite
 * ODBC data source over a freshly initialised simulated host's data library. It then registers the
 * catalogue and collects file-to-title pairs from the Views keys and from the Reports\UserAccess
 * groups. Each pair becomes one data row of everyCatalogueReportRuns, which loads the definition,
 * runs its statement over the data source and lays out the document.
 */
#include "clientshell/Catalogue.h"
#include "platform/FamilyKey.h"
#include "hostsim/HostSimulator.h"
#include "platform/Registry.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportQuery.h"

#include "tests/fixtures/SqliteDataSource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Every report file the catalogue names exists among the shipped definitions, parses,
// and runs over a real unixODBC data source on a new host's data library, showing rows.
class tst_ReportCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyCatalogueReportRuns_data();
    void everyCatalogueReportRuns();
    void everyShippedFileIsCatalogued();

private:
    // File name -> title, from the views (the tree's titles are the views' for
    // every file but CURSEC.RPT's "Current security settings").
    QMap<QString, QString> m_reports;
    QSet<QString> m_usageFiles; // read a temporary view: their first table is replaced
    // Holds the ODBC files and the host's directory for the whole run, so the data source stays
    // usable for every data row.
    QTemporaryDir m_dir;
};

void tst_ReportCatalogue::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Prepares the data source files first; add below registers the data source in them.
    QVERIFY(SqliteDataSource::prepare(m_dir.path()));
    const QString hostDir = m_dir.filePath("host");
    QString error;
    QVERIFY2(HostSimulator::initHost(hostDir, &error), qPrintable(error));
    // The data source points at the file of the host's data library, so reports read that
    // library's tables.
    QVERIFY(SqliteDataSource::add(m_dir.path(), QStringLiteral("PILVARO_CAT"),
                                  HostSimulator(hostDir).libraryFile(HostSimulator::dataLibrary())));

    // The Views and Reports keys read below come from this registration.
    Catalogue::registerIfOlder(QStringLiteral("1.0.0.11"));
    Registry views;
    QVERIFY(views.openKeyReadOnly(FamilyKey::sub("Views")));
    for (const QString &view : views.keyNames()) {
        Registry key;
        key.openKeyReadOnly(FamilyKey::sub("Views\\" + view));
        const QString file = key.readString("REPORT");
        // Views without a REPORT value are not reports and are skipped.
        if (file.isEmpty())
            continue;
        m_reports.insert(file, key.readString("NAME"));
        // A DROPVIEW value of exactly "Yes" marks the file as a usage report.
        if (key.readString("DROPVIEW") == "Yes")
            m_usageFiles.insert(file);
    }
    Registry groups;
    QVERIFY(groups.openKeyReadOnly(FamilyKey::sub("Reports\\UserAccess")));
    for (const QString &group : groups.keyNames()) {
        Registry reports;
        reports.openKeyReadOnly(FamilyKey::sub("Reports\\UserAccess\\" + group));
        for (const QString &report : reports.keyNames()) {
            Registry key;
            key.openKeyReadOnly(FamilyKey::sub("Reports\\UserAccess\\" + group + "\\" + report));
            // A file already named by a view keeps the view's title; UserAccess entries only add
            // files not seen yet.
            if (!m_reports.contains(key.readString("REPORT")))
                m_reports.insert(key.readString("REPORT"), key.readString("NAME"));
        }
    }
    // Forty distinct report files in all; a file named in several places counts once.
    QCOMPARE(m_reports.size(), 40);
}

void tst_ReportCatalogue::everyCatalogueReportRuns_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    for (auto it = m_reports.constBegin(); it != m_reports.constEnd(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.key() << it.value();
}

void tst_ReportCatalogue::everyCatalogueReportRuns()
{
    QFETCH(QString, file);
    QFETCH(QString, title);
    ReportDefinition definition;
    QString error;
    // REPORTDIR is a string literal joined with "/" and the file name.
    QVERIFY2(ReportDefinition::load(REPORTDIR "/" + file, &definition, &error), qPrintable(error));
    QCOMPARE(definition.title, title);
    // The SQL must hold the {table} marker, or the first table cannot be replaced.
    QVERIFY2(definition.sql.contains("{table}"), "the launcher cannot replace the first table");
    // The finished statement must not carry FETCH FIRST in any letter case; the row cap is checked
    // against definition.limit instead.
    QVERIFY(!definition.statement().contains("FETCH FIRST", Qt::CaseInsensitive));

    ReportData data;
    error = ReportQuery::run({"PILVARO_CAT", "QPGMR", "unused"}, definition.statement(), 0, &data);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const ReportDocument document(definition, data);
    // Every column the definition lays out must be present in the returned data.
    QCOMPARE(document.missingColumns(), QStringList());
    int details = 0;
    for (const ReportDocument::Line &line : document.lines())
        details += line.kind == ReportDocument::LineKind::Detail;
    QVERIFY2(details > 0, "the demo data gives the report no rows");
    // A limit of 0 or less puts no cap on the number of detail lines in this check.
    if (definition.limit > 0)
        QVERIFY(details <= definition.limit);
}

void tst_ReportCatalogue::everyShippedFileIsCatalogued()
{
    // Both upper- and lower-case extensions count. The sets are compared, so order and duplicates
    // do not matter.
    const QStringList shipped = QDir(REPORTDIR).entryList({"*.RPT", "*.rpt"}, QDir::Files);
    QCOMPARE(QSet<QString>(shipped.begin(), shipped.end()),
             QSet<QString>(m_reports.keyBegin(), m_reports.keyEnd()));
}

QTEST_MAIN(tst_ReportCatalogue)
#include "tst_ReportCatalogue.moc"
