/*
 * Defines the analysis catalogue installed with the program and writes it to the registry.
 * install() writes the settings first, keeping values already present. It then writes the fact
 * columns, then each report, with every other report listed as associated. Each report navigates
 * through view &R1 over &FACTS: one row per file read, or one row per statement run through SELECT
 * DISTINCT over the run columns. The report's navigation SQL groups that view.
 */
#include "usage/analysis/InitialCatalogue.h"

#include "platform/Registry.h"
#include "usage/analysis/AnalysisCatalogue.h"

namespace {

const QString statements = QStringLiteral("Statements");
const QString accessMethods = QStringLiteral("Access methods");
const QString jobsAndUsers = QStringLiteral("Jobs and users");
const QString files = QStringLiteral("Files");

// The facts hold one row per statement run and file it read. A report reads them
// through a view that shows what the current filters leave: per run for figures of
// statement runs (a join counts once, not once per file), per file for figures of files.
enum class Facts { PerRun, PerFile };

// Declared ahead because reportView() uses it, while its definition needs factColumns(), which
// comes later.
QString runColumns();

QString reportView(Facts facts)
{
    if (facts == Facts::PerFile)
        return QStringLiteral("CREATE VIEW &R1 AS (SELECT * FROM &FACTS)");
    // DISTINCT over every column except FLIB, FNAME and IDXNAME turns a run that read three files
    // into one row. COUNT(*) and SUM(TCPU) then count that run once.
    return QStringLiteral("CREATE VIEW &R1 AS (SELECT DISTINCT %1 FROM &FACTS)").arg(runColumns());
}

// A report that navigates, under its description, through its view of the facts.
ReportEntry navigatingReport(const QString &description, const QString &file, Facts facts, const QString &navSql,
                             const QStringList &categories, int dlo)
{
    ReportEntry entry;
    entry.description = description;
    entry.crystal = file;
    entry.navigate = true;
    entry.noFilt = false;
    entry.navDesc = description;
    entry.navSql = navSql;
    // Layout number 7 gives "D7".
    entry.navDlo = QStringLiteral("D%1").arg(dlo);
    entry.sql = {reportView(facts)};
    entry.categories = categories;
    return entry;
}

// A report over the statements the facts hold, ordered by `order`, of the runs `where` keeps.
ReportEntry statementReport(const QString &description, const QString &file, const QString &where,
                            const QString &order, const QStringList &categories, int dlo)
{
    // The order names a result column by position: 2 is RUNS, 3 TCPU, 4 ELAPSEDMS, 5 TBLSCANS, 6
    // TMPIDXS. An empty where gives "FROM &R1 GROUP BY"; "NBRTBLSCN > 0" gives "FROM &R1 WHERE
    // NBRTBLSCN > 0 GROUP BY".
    ReportEntry entry = navigatingReport(
        description, file, Facts::PerRun,
        QStringLiteral("SELECT STATEMENT, COUNT(*) AS RUNS, SUM(TCPU) AS TCPU, SUM(TETIM) / 1000 AS ELAPSEDMS, "
                       "SUM(NBRTBLSCN) AS TBLSCANS, SUM(NBRTIDXBLD) AS TMPIDXS, MIN(PGMNAME) AS PGMNAME "
                       "FROM &R1%1 GROUP BY STATEMENT ORDER BY %2 DESC")
            .arg(where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where, order),
        categories, dlo);
    entry.filterDesc = QStringLiteral("STATEMENT");
    entry.filters = {QStringLiteral("STATEMENT")};
    return entry;
}

// A report of the facts grouped by `columns`, filtered by them (the first names the
// fact column), captioned by `caption`.
ReportEntry groupReport(const QString &description, const QString &file, Facts facts, const QStringList &columns,
                        const QString &caption, const QStringList &categories, int dlo)
{
    const QString grouped = columns.join(QStringLiteral(", "));
    // ORDER BY 5 is a position, so the column it sorts on depends on how many columns are grouped.
    // With CURUSER alone it is ELAPSEDMS; with FNAME and FLIB it is TCPU; with the three job
    // columns it is STMTS.
    ReportEntry entry = navigatingReport(
        description, file, facts,
        QStringLiteral("SELECT %1, COUNT(*) AS RUNS, COUNT(DISTINCT STATEMENT) AS STMTS, SUM(TCPU) AS TCPU, "
                       "SUM(TETIM) / 1000 AS ELAPSEDMS, SUM(NBRREAD) AS NBRREAD "
                       "FROM &R1 GROUP BY %1 ORDER BY 5 DESC")
            .arg(grouped),
        categories, dlo);
    entry.filterDesc = caption;
    // Every grouped column becomes a filter column. A row of the job report thus yields a compound
    // JOBNBR, JOBUSER and JOBNAME condition, filed under JOBNBR.
    entry.filters = columns;
    return entry;
}

// Writes only while every earlier step has succeeded and the value is absent, so a reinstall keeps
// the user's values. A failed write sets ok false, and each later call then does nothing.
void writeIfMissing(Registry &key, const QString &name, qint32 value, bool *ok)
{
    if (*ok && !key.valueExists(name))
        *ok = key.writeInteger(name, value);
}

bool writeSettings(QString *error)
{
    Registry key;
    bool ok = key.openKey(AnalysisCatalogue::root(), true);
    // DloNumber sits at the catalogue root; the other settings sit under the settings key.
    writeIfMissing(key, QStringLiteral("DloNumber"), 100, &ok);
    // FactTable and InitialReport are overwritten on each install. InitialReport is the first
    // report, "Top statements by CPU".
    ok = ok && key.openKey(AnalysisCatalogue::settingsPath(), true)
         && key.writeString(QStringLiteral("FactTable"), InitialCatalogue::factTable())
         && key.writeString(QStringLiteral("InitialReport"), InitialCatalogue::reports().first().description);
    writeIfMissing(key, QStringLiteral("FilterManagement"), 1, &ok);
    writeIfMissing(key, QStringLiteral("ShowFilterMessage"), 1, &ok);
    writeIfMissing(key, QStringLiteral("ShowFilterDelMessage"), 1, &ok);
    writeIfMissing(key, QStringLiteral("PlayFilterSound"), 0, &ok);
    writeIfMissing(key, QStringLiteral("CacheFactTable"), 0, &ok);
    writeIfMissing(key, QStringLiteral("RowLimit"), 200, &ok);
    writeIfMissing(key, QStringLiteral("RTWidth"), 180, &ok);
    // The two string settings are written empty only when they are absent, so a chosen sound file
    // or script tool survives a reinstall.
    if (ok && !key.valueExists(QStringLiteral("FilterSound")))
        ok = key.writeString(QStringLiteral("FilterSound"), QString());
    if (ok && !key.valueExists(QStringLiteral("ScriptTool")))
        ok = key.writeString(QStringLiteral("ScriptTool"), QString());
    if (!ok)
        *error = key.lastError();
    return ok;
}

const QList<QPair<QString, QString>> &factColumns()
{
    // The list order is the order in which runColumns() names the run columns and writeFacts()
    // writes the Facts key.
    static const QList<QPair<QString, QString>> columns = {
        {"STMTRUNID", "Statement run"}, {"DBID", "Profile"}, {"DBRUNID", "Collection"},
        {"STMTSTIM", "Start time"}, {"JOBUSER", "Job user"}, {"JOBNAME", "Job name"},
        {"JOBNBR", "Job number"}, {"CURUSER", "Current user"}, {"CLIENTIP", "Client address"},
        {"PGMNAME", "Program"}, {"STMTTYPE", "Statement type"}, {"STATEMENT", "Statement"},
        {"FLIB", "File library"}, {"FNAME", "File"}, {"IDXNAME", "Index used"},
        {"TCPU", "CPU (ms)"}, {"TETIM", "Elapsed (us)"}, {"NBRREAD", "Rows read"},
        {"NBRWRITE", "Rows written"}, {"NBRTBLSCN", "Table scans"}, {"NBREIDXUSE", "Index uses"},
        {"NBRTIDXBLD", "Temporary indexes"}, {"NBRTFILBLD", "Temporary files"}, {"QTOID", "Optimizer timeouts"},
        {"CVNREQD", "Data conversion"}, {"ODPREUSE", "ODP reused"}, {"PARMMARK", "Parameter markers"},
        {"MEMSORT", "Sort"}, {"LOCKWAIT", "Lock wait (ms)"},
    };
    return columns;
}

// The fact columns of a statement run: all but those of the file it read.
QString runColumns()
{
    static const QStringList fileColumns{QStringLiteral("FLIB"), QStringLiteral("FNAME"), QStringLiteral("IDXNAME")};
    QStringList names;
    for (const auto &[name, description] : factColumns()) {
        if (!fileColumns.contains(name))
            names << name;
    }
    return names.join(QStringLiteral(", "));
}

bool writeFacts(QString *error)
{
    // If the catalogue's fact columns cannot be written, the Facts key is never touched.
    if (!AnalysisCatalogue::writeFactColumns(InitialCatalogue::factTable(), factColumns(), error))
        return false;
    // The register dialog offers the fact table's columns.
    Registry key;
    if (!key.openKey(AnalysisCatalogue::root() + QStringLiteral("\\Facts"), true)) {
        *error = key.lastError();
        return false;
    }
    for (const auto &[name, description] : factColumns()) {
        if (!key.writeString(name, description)) {
            *error = key.lastError();
            return false;
        }
    }
    return true;
}

} // namespace

QString InitialCatalogue::factTable()
{
    return QStringLiteral("YKFACTS");
}

QList<ReportEntry> InitialCatalogue::reports()
{
    // Layout numbers 1 to 10 give D1 to D10. The first entry's description is also stored as
    // InitialReport.
    return {
        statementReport(QStringLiteral("Top statements by CPU"), QStringLiteral("ANZCPU.RPT"), QString(),
                        QStringLiteral("3"), {statements}, 1),
        statementReport(QStringLiteral("Top statements by elapsed time"), QStringLiteral("ANZELAP.RPT"), QString(),
                        QStringLiteral("4"), {statements}, 2),
        statementReport(QStringLiteral("Most run statements"), QStringLiteral("ANZRUNS.RPT"), QString(),
                        QStringLiteral("2"), {statements}, 3),
        statementReport(QStringLiteral("Statements with table scans"), QStringLiteral("ANZSCAN.RPT"),
                        QStringLiteral("NBRTBLSCN > 0"), QStringLiteral("5"), {accessMethods}, 4),
        statementReport(QStringLiteral("Statements with temporary indexes"), QStringLiteral("ANZTIDX.RPT"),
                        QStringLiteral("NBRTIDXBLD > 0"), QStringLiteral("6"), {accessMethods}, 5),
        statementReport(QStringLiteral("Statements with sorts"), QStringLiteral("ANZSORT.RPT"),
                        QStringLiteral("MEMSORT = 'Y'"), QStringLiteral("3"), {accessMethods}, 6),
        groupReport(QStringLiteral("Statements by user"), QStringLiteral("ANZUSER.RPT"), Facts::PerRun,
                    {QStringLiteral("CURUSER")}, QStringLiteral("CURUSER"), {jobsAndUsers}, 7),
        groupReport(QStringLiteral("Statements by job"), QStringLiteral("ANZJOB.RPT"), Facts::PerRun,
                    {QStringLiteral("JOBNBR"), QStringLiteral("JOBUSER"), QStringLiteral("JOBNAME")},
                    QStringLiteral("JOBNBR"), {jobsAndUsers}, 8),
        groupReport(QStringLiteral("Statements by program"), QStringLiteral("ANZPGM.RPT"), Facts::PerRun,
                    {QStringLiteral("PGMNAME")}, QStringLiteral("PGMNAME"), {jobsAndUsers}, 9),
        groupReport(QStringLiteral("Files most used"), QStringLiteral("ANZFILE.RPT"), Facts::PerFile,
                    {QStringLiteral("FNAME"), QStringLiteral("FLIB")}, QStringLiteral("FNAME"), {files}, 10),
    };
}

// Stops at the first failing step. Settings, facts or reports written before that step stay
// written.
bool InitialCatalogue::install(QString *error)
{
    if (!writeSettings(error) || !writeFacts(error))
        return false;
    const QList<ReportEntry> entries = reports();
    // The entry is a copy, so each report's associated list starts empty. Matching by description
    // keeps a report out of its own list.
    for (ReportEntry entry : entries) {
        // The other installed reports are offered beside each one.
        for (const ReportEntry &other : entries) {
            if (other.description != entry.description)
                entry.associated << other.description;
        }
        if (!AnalysisCatalogue::writeReport(entry, error))
            return false;
    }
    return true;
}
