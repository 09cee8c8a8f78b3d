/*
 * Creates the schedule's tables, views and job descriptions for a new host, and keeps the
 * scheduler's state in the system library. That state is the run history HSJOBHST and the
 * single-row clock HSSCDCLK. The scheduler reads lastChecked and ranFor and writes noteChecked,
 * and endInterruptedRuns marks runs a stop cut short. Each call opens its own connection through
 * the storage paths, and times are stored as fixed 19-character text in historyFormat.
 */
#include "hostsim/scheduler/ScheduleTables.h"

#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

namespace {

// Every text column uses COLLATE RTRIM, so values padded with trailing blanks compare equal to
// trimmed ones. YKSCDCOL and YKDTACOL only link start and end rows by id to YKSCD; their views
// supply the columns.
const QString entryTable = QStringLiteral(
    "CREATE TABLE YKSCD (SCDID INTEGER PRIMARY KEY NOT NULL, SCDTYPE VARCHAR(10) COLLATE RTRIM NOT NULL, "
    "SCDNAME VARCHAR(10) COLLATE RTRIM NOT NULL, SCDFRQ VARCHAR(10) COLLATE RTRIM NOT NULL, "
    "SCDDAY VARCHAR(60) COLLATE RTRIM NOT NULL, SCDDATE VARCHAR(12) COLLATE RTRIM NOT NULL, "
    "SCDTIME VARCHAR(12) COLLATE RTRIM NOT NULL, SCDWEEK VARCHAR(30) COLLATE RTRIM NOT NULL, "
    "SCDJOBD VARCHAR(10) COLLATE RTRIM NOT NULL, SCDLIBD VARCHAR(10) COLLATE RTRIM NOT NULL, "
    "SCDJOBQ VARCHAR(10) COLLATE RTRIM NOT NULL, SCDJOBQLIB VARCHAR(10) COLLATE RTRIM NOT NULL, "
    "SCDUSER VARCHAR(10) COLLATE RTRIM NOT NULL, SCDDSP VARCHAR(256) COLLATE RTRIM NOT NULL, "
    "SCDCMD VARCHAR(3000) COLLATE RTRIM NOT NULL, SCDOMIT VARCHAR(2000) COLLATE RTRIM NOT NULL);"
    "CREATE TABLE YKSCDCOL (SCHEDULEID INTEGER NOT NULL, STARTID INTEGER NOT NULL, ENDID INTEGER NOT NULL, "
    "SCDDESC VARCHAR(100) COLLATE RTRIM NOT NULL, FLAVOR VARCHAR(10) COLLATE RTRIM NOT NULL);"
    "CREATE INDEX YKSCDCOL1 ON YKSCDCOL (SCHEDULEID);"
    "CREATE TABLE YKDTACOL (DBID INTEGER NOT NULL, DBRUNID INTEGER NOT NULL, STARTID INTEGER NOT NULL, "
    "ENDID INTEGER NOT NULL, STARTSTS INTEGER NOT NULL, ENDSTS INTEGER NOT NULL);"
    "CREATE INDEX YKDTACOL1 ON YKDTACOL (DBID);");

// One row per sample: its start row S and end row E (the same row when start-only),
// in the order the samples were first stored.
QString sampleView(const QString &view, const QString &linkTable, const QString &linkColumns)
{
    // %3 is the link table's own columns, placed ahead of STARTID and ENDID. Each view column
    // takes its value from the start row S, except ENDSCDDATE, ENDSCDTIME, ENDSCDID and ENDSCDCMD,
    // which come from the end row E.
    return QStringLiteral(
               "CREATE VIEW %1 AS SELECT %3, L.STARTID, L.ENDID, S.SCDTYPE AS STRSCDTYPE, "
               "S.SCDNAME AS STRSCDNAME, S.SCDJOBD AS STRSCDJOBD, S.SCDLIBD AS STRSCDLIBD, S.SCDFRQ AS STRSCDFRQ, "
               "S.SCDDAY AS STRSCDDAY, S.SCDDATE AS STRSCDDATE, S.SCDTIME AS STRSCDTIME, E.SCDDATE AS ENDSCDDATE, "
               "E.SCDTIME AS ENDSCDTIME, S.SCDWEEK AS STRSCDWEEK, S.SCDOMIT AS STRSCDOMIT, S.SCDID AS STRSCDID, "
               "E.SCDID AS ENDSCDID, S.SCDDSP AS STRSCDDSP, S.SCDCMD AS STRSCDCMD, E.SCDCMD AS ENDSCDCMD "
               "FROM %2 L JOIN YKSCD S ON S.SCDID = L.STARTID JOIN YKSCD E ON E.SCDID = L.ENDID "
               "ORDER BY S.SCDID;")
        .arg(view, linkTable, linkColumns);
}

QString jobDescription(const QString &name, const QString &text)
{
    // Each value is quoted through SqlQuoting::literal, giving a YKOBJCAT row of library, name,
    // object type *JOBD, an empty fourth column and the text.
    return QStringLiteral("INSERT INTO YKOBJCAT VALUES (%1, %2, '*JOBD', '', %3);")
        .arg(SqlQuoting::literal(HostNames::programLibrary), SqlQuoting::literal(name), SqlQuoting::literal(text));
}

// RUNID is an INTEGER PRIMARY KEY, so inserting NULL lets SQLite choose the next id.
const QString historyTable = QStringLiteral(
    "CREATE TABLE HSJOBHST (RUNID INTEGER PRIMARY KEY, JOB VARCHAR(28) COLLATE RTRIM NOT NULL, "
    "SCDID INTEGER NOT NULL, SCDTYPE VARCHAR(10) COLLATE RTRIM NOT NULL, DUETIME CHAR(19) NOT NULL, "
    "COMMAND VARCHAR(3000) COLLATE RTRIM NOT NULL, STATUS CHAR(10) COLLATE RTRIM NOT NULL, "
    "MESSAGE VARCHAR(512) COLLATE RTRIM NOT NULL);");

// One row: when the scheduler last looked. Made when first written, so that hosts made
// before it have it too.
const QString clockTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS HSSCDCLK (ID INTEGER PRIMARY KEY CHECK (ID = 1), CHECKED CHAR(19) NOT NULL);");

// Gives 19 characters, the width of DUETIME and CHECKED. Because the digits are zero-padded, these
// strings sort in the same order as the times, and ranFor relies on matching them exactly.
const QString historyFormat = QStringLiteral("yyyy-MM-dd-hh.mm.ss");

} // namespace

ScheduleTables::ScheduleTables(const HostStorage &storage)
    : m_storage(storage)
{
}

bool ScheduleTables::create(QString *error) const
{
    // Everything except the history goes into the data library as one script: the tables, both
    // views, and the two job descriptions.
    const QString data = entryTable
                         + sampleView(QStringLiteral("YKSCDCOLV"), QStringLiteral("YKSCDCOL"),
                                      QStringLiteral("L.SCHEDULEID, L.SCDDESC, L.FLAVOR"))
                         + sampleView(QStringLiteral("YKVDSCD"), QStringLiteral("YKDTACOL"),
                                      QStringLiteral("L.DBID, L.STARTSTS"))
                         + jobDescription(QStringLiteral("YKTCP"), QStringLiteral("Scheduled product jobs"))
                         + jobDescription(QStringLiteral("YKAUTODBA"), QStringLiteral("Autonomic DBA jobs"));
    // The history goes to the system library, and only once the data script has succeeded.
    return m_storage.runScript(HostNames::dataLibrary, data, error)
           && m_storage.runScript(HostNames::systemLibrary, historyTable, error);
}

bool ScheduleTables::endInterruptedRuns(QString *error) const
{
    // Only rows still ACTIVE are changed. A run that was recorded as COMPLETED or FAILED keeps its
    // status and message.
    return m_storage.runScript(HostNames::systemLibrary,
                               QStringLiteral("UPDATE HSJOBHST SET STATUS = 'ABNORMAL', MESSAGE = 'The job ended "
                                              "abnormally: the host stopped while it ran.' WHERE STATUS = 'ACTIVE';"),
                               error);
}

QDateTime ScheduleTables::lastChecked() const
{
    ResultTable table;
    SqlError failure;
    // Gives an invalid time when the query fails, which includes a host whose HSSCDCLK table does
    // not exist yet. It is also invalid when the table has no row, since the empty value does not
    // parse.
    if (!SqliteConnection::runOnce(m_storage.libraryPath(HostNames::systemLibrary),
                                   QStringLiteral("SELECT CHECKED FROM HSSCDCLK WHERE ID = 1"), {}, &table, &failure))
        return {};
    return QDateTime::fromString(table.rows.value(0).value(0).toString(), historyFormat);
}

void ScheduleTables::noteChecked(const QDateTime &time) const
{
    ResultTable none;
    SqlError failure;
    const QString path = m_storage.libraryPath(HostNames::systemLibrary);
    // The table is created each time with IF NOT EXISTS before the write. Row 1 is then replaced,
    // so the table only ever holds that single row, as its CHECK requires.
    SqliteConnection::runOnce(path, clockTable, {}, &none, &failure);
    SqliteConnection::runOnce(path, QStringLiteral("INSERT OR REPLACE INTO HSSCDCLK VALUES (1, ?)"),
                              {historyTime(time)}, &none, &failure);
}

bool ScheduleTables::ranFor(qint64 scheduleId, const QDateTime &due) const
{
    ResultTable table;
    SqlError failure;
    // Matches the due time as formatted text, so `due` must be formatted the same way recordRun
    // wrote it. A failed query counts as not run.
    return SqliteConnection::runOnce(m_storage.libraryPath(HostNames::systemLibrary),
                                     QStringLiteral("SELECT 1 FROM HSJOBHST WHERE SCDID = ? AND DUETIME = ? LIMIT 1"),
                                     {scheduleId, historyTime(due)}, &table, &failure)
           && !table.rows.isEmpty();
}

QString ScheduleTables::historyTime(const QDateTime &time)
{
    return time.toString(historyFormat);
}
