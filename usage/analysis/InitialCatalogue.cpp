#include "usage/analysis/InitialCatalogue.h"

#include "platform/Registry.h"
#include "usage/analysis/AnalysisCatalogue.h"

namespace {

const QString statements = QStringLiteral("Statements");
const QString accessMethods = QStringLiteral("Access methods");
const QString jobsAndUsers = QStringLiteral("Jobs and users");
const QString files = QStringLiteral("Files");

// Every report reads its data through a view of the facts, so that it shows what the
// current filters leave.
const QString reportView = QStringLiteral("CREATE VIEW &R1 AS (SELECT * FROM &FACTS)");

// A report over the statements the facts hold, ordered by `order`, of the runs `where` keeps.
// A report that navigates, under its description, through the facts the filters leave.
ReportEntry navigatingReport(const QString &description, const QString &file)
{
    ReportEntry entry;
    entry.description = description;
    entry.crystal = file;
    entry.navigate = true;
    entry.noFilt = false;
    entry.navDesc = description;
    return entry;
}

ReportEntry statementReport(const QString &description, const QString &file, const QString &where,
                            const QString &order, const QStringList &categories, int dlo)
{
    ReportEntry entry = navigatingReport(description, file);
    entry.navSql = QStringLiteral("SELECT STATEMENT, COUNT(*) AS RUNS, SUM(TCPU) AS TCPU, SUM(TETIM) / 1000 AS ELAPSEDMS, "
                                  "SUM(NBRTBLSCN) AS TBLSCANS, SUM(NBRTIDXBLD) AS TMPIDXS, MIN(PGMNAME) AS PGMNAME "
                                  "FROM &FACTS%1 GROUP BY STATEMENT ORDER BY %2 DESC")
                       .arg(where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where, order);
    entry.navDlo = QStringLiteral("D%1").arg(dlo);
    entry.filterDesc = QStringLiteral("STATEMENT");
    entry.sql = {reportView};
    entry.categories = categories;
    entry.filters = {QStringLiteral("STATEMENT")};
    return entry;
}

// A report of the facts grouped by `columns`, filtered by them (the first names the
// fact column), captioned by `caption`.
ReportEntry groupReport(const QString &description, const QString &file, const QStringList &columns,
                        const QString &caption, const QStringList &categories, int dlo)
{
    ReportEntry entry = navigatingReport(description, file);
    const QString grouped = columns.join(QStringLiteral(", "));
    entry.navSql = QStringLiteral("SELECT %1, COUNT(*) AS RUNS, COUNT(DISTINCT STATEMENT) AS STMTS, SUM(TCPU) AS TCPU, "
                                  "SUM(TETIM) / 1000 AS ELAPSEDMS, SUM(NBRREAD) AS NBRREAD "
                                  "FROM &FACTS GROUP BY %1 ORDER BY 5 DESC")
                       .arg(grouped);
    entry.navDlo = QStringLiteral("D%1").arg(dlo);
    entry.filterDesc = caption;
    entry.sql = {reportView};
    entry.categories = categories;
    entry.filters = columns;
    return entry;
}

void writeIfMissing(Registry &key, const QString &name, qint32 value, bool *ok)
{
    if (*ok && !key.valueExists(name))
        *ok = key.writeInteger(name, value);
}

bool writeSettings(QString *error)
{
    Registry key;
    bool ok = key.openKey(AnalysisCatalogue::root(), true);
    writeIfMissing(key, QStringLiteral("DloNumber"), 100, &ok);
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

bool writeFacts(QString *error)
{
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
        groupReport(QStringLiteral("Statements by user"), QStringLiteral("ANZUSER.RPT"), {QStringLiteral("CURUSER")},
                    QStringLiteral("CURUSER"), {jobsAndUsers}, 7),
        groupReport(QStringLiteral("Statements by job"), QStringLiteral("ANZJOB.RPT"),
                    {QStringLiteral("JOBNBR"), QStringLiteral("JOBUSER"), QStringLiteral("JOBNAME")},
                    QStringLiteral("JOBNBR"), {jobsAndUsers}, 8),
        groupReport(QStringLiteral("Statements by program"), QStringLiteral("ANZPGM.RPT"), {QStringLiteral("PGMNAME")},
                    QStringLiteral("PGMNAME"), {jobsAndUsers}, 9),
        groupReport(QStringLiteral("Files most used"), QStringLiteral("ANZFILE.RPT"),
                    {QStringLiteral("FNAME"), QStringLiteral("FLIB")}, QStringLiteral("FNAME"), {files}, 10),
    };
}

bool InitialCatalogue::install(QString *error)
{
    if (!writeSettings(error) || !writeFacts(error))
        return false;
    const QList<ReportEntry> entries = reports();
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
