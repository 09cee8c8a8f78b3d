/*
 * Runs the usage commands' shared steps as SQL on one connection; select() turns each SQLite
 * failure into a host message, and exec() goes through select(). start() and end() switch DBSTATUS
 * between '0' and '1' and open or close a YKDBRUNS row. The delete methods remove a collection
 * run's detail rows, its profile links and the run itself, then drop repository rows nothing
 * refers to any more. Each method stops at the first failing statement, and the statements before
 * it stay done.
 */
#include "hostsim/usage/UsageStore.h"

#include "hostsim/sql/SqlMessages.h"
#include "hostsim/sql/SqliteConnection.h"

#include <QDateTime>

namespace {

// What a run's detail rows are: the runs of statements recorded under it alone.
const QString runDetail = QStringLiteral(
    "SELECT STMTRUNID FROM YKRPRFDX WHERE DBRUNID = ?1 "
    "AND STMTRUNID NOT IN (SELECT STMTRUNID FROM YKRPRFDX WHERE DBRUNID <> ?1)");

} // namespace

UsageStore::UsageStore(SqliteConnection &db)
    : m_db(db)
{
}

// Local time to the millisecond; start, end and endAll store this text in YKDBRUNS.
QString UsageStore::now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

HostMessage UsageStore::failure(const QString &text)
{
    return {QStringLiteral("CPF9898"), text};
}

bool UsageStore::exec(const QString &sql, const QVariantList &bindings, HostMessage *error)
{
    ResultTable ignored;
    return select(sql, bindings, &ignored, error);
}

// `error` is dereferenced on failure, so callers must always pass one.
bool UsageStore::select(const QString &sql, const QVariantList &bindings, ResultTable *rows, HostMessage *error)
{
    SqlError sqlError;
    if (!m_db.run(sql, bindings, rows, &sqlError)) {
        *error = SqlMessages::fromSqlite(sqlError);
        return false;
    }
    return true;
}

qint64 UsageStore::profileByName(const QString &name, HostMessage *error)
{
    ResultTable rows;
    if (!select(QStringLiteral("SELECT DBID FROM YKDBPROF WHERE DBNAME = ?"), {name}, &rows, error))
        return -1;
    if (rows.rows.isEmpty()) {
        *error = failure(QStringLiteral("Database profile %1 not found.").arg(name));
        return -1;
    }
    // DBNAME is UNIQUE, so there is at most one row; its first column is the id.
    return rows.rows.first().first().toLongLong();
}

qint64 UsageStore::profileById(const QString &idText, HostMessage *error)
{
    bool ok = false;
    const qint64 id = idText.trimmed().toLongLong(&ok);
    ResultTable rows;
    // Text that is not a number skips the query and is reported as not found, quoted in its
    // trimmed form.
    if (ok && !select(QStringLiteral("SELECT DBID FROM YKDBPROF WHERE DBID = ?"), {id}, &rows, error))
        return -1;
    if (!ok || rows.rows.isEmpty()) {
        *error = failure(QStringLiteral("Database profile id %1 not found.").arg(idText.trimmed()));
        return -1;
    }
    return id;
}

bool UsageStore::start(qint64 profileId, HostMessage *error)
{
    ResultTable rows;
    if (!select(QStringLiteral("SELECT DBNAME, DBSTATUS FROM YKDBPROF WHERE DBID = ?"), {profileId}, &rows, error))
        return false;
    // '0' marks an inactive profile; any other status counts as collecting.
    if (rows.rows.first().at(1).toString() != QLatin1String("0")) {
        *error = failure(QStringLiteral("Database profile %1 is already collecting.").arg(rows.rows.first().first().toString()));
        return false;
    }
    const QString started = now();
    // The update runs first and the insert only if it succeeds. The new YKDBRUNS row gets the same
    // time as its scheduled and actual start, and its NULL DBACTEND marks the run as open.
    return exec(QStringLiteral("UPDATE YKDBPROF SET DBSTATUS = '1' WHERE DBID = ?"), {profileId}, error)
           && exec(QStringLiteral("INSERT INTO YKDBRUNS (DBID, DBBADRUN, DBSCDSTRT, DBACTSTRT) VALUES (?, 'N', ?, ?)"),
                   {profileId, started, started}, error);
}

bool UsageStore::end(qint64 profileId, HostMessage *error)
{
    ResultTable rows;
    if (!select(QStringLiteral("SELECT DBNAME, DBSTATUS FROM YKDBPROF WHERE DBID = ?"), {profileId}, &rows, error))
        return false;
    if (rows.rows.first().at(1).toString() == QLatin1String("0")) {
        *error = failure(QStringLiteral("Database profile %1 is not collecting.").arg(rows.rows.first().first().toString()));
        return false;
    }
    const QString ended = now();
    // Closes every open run of the profile; COALESCE keeps a scheduled end that is already set and
    // fills in the end time only where none is set. ?1 is bound once and used twice.
    return exec(QStringLiteral("UPDATE YKDBRUNS SET DBACTEND = ?1, DBSCDEND = COALESCE(DBSCDEND, ?1) "
                               "WHERE DBID = ?2 AND DBACTEND IS NULL"),
                {ended, profileId}, error)
           && exec(QStringLiteral("UPDATE YKDBPROF SET DBSTATUS = '0' WHERE DBID = ?"), {profileId}, error);
}

bool UsageStore::endAll(HostMessage *error)
{
    const QString ended = now();
    // Unlike end(), no status is checked: every open run of every profile is closed, and every
    // profile is set to '0'.
    return exec(QStringLiteral("UPDATE YKDBRUNS SET DBACTEND = ?1, DBSCDEND = COALESCE(DBSCDEND, ?1) "
                               "WHERE DBACTEND IS NULL"),
                {ended}, error)
           && exec(QStringLiteral("UPDATE YKDBPROF SET DBSTATUS = '0'"), {}, error);
}

bool UsageStore::deleteRun(qint64 profileId, qint64 runId, HostMessage *error)
{
    ResultTable rows;
    if (!select(QStringLiteral("SELECT DBACTEND IS NULL FROM YKDBRUNS WHERE DBID = ? AND DBRUNID = ?"),
                {profileId, runId}, &rows, error))
        return false;
    if (rows.rows.isEmpty()) {
        *error = failure(QStringLiteral("Collection %1 not found.").arg(runId));
        return false;
    }
    // The query yields 1 while DBACTEND is NULL, so a run still collecting is refused.
    if (rows.rows.first().first().toLongLong() != 0) {
        *error = failure(QStringLiteral("Collection %1 is active. End the collection before deleting it.").arg(runId));
        return false;
    }
    // runDetail reads YKRPRFDX, so both deletes that use it must come before the YKRPRFDX rows go.
    // If a statement run is linked to collection runs 3 and 4, deleting run 3 keeps its detail and
    // file rows and removes only its link to 3.
    return exec(QStringLiteral("DELETE FROM YKRFIMPL WHERE STMTRUNID IN (%1)").arg(runDetail), {runId}, error)
           && exec(QStringLiteral("DELETE FROM YKRSDETAIL WHERE STMTRUNID IN (%1)").arg(runDetail), {runId}, error)
           && exec(QStringLiteral("DELETE FROM YKRPRFDX WHERE DBRUNID = ?"), {runId}, error)
           && exec(QStringLiteral("DELETE FROM YKDBRUNS WHERE DBRUNID = ?"), {runId}, error) && dropOrphans(error);
}

bool UsageStore::deleteRuns(qint64 profileId, HostMessage *error)
{
    ResultTable runs;
    // Only ended runs are picked, so an active run is left in place rather than stopping the loop
    // with deleteRun()'s refusal.
    if (!select(QStringLiteral("SELECT DBRUNID FROM YKDBRUNS WHERE DBID = ? AND DBACTEND IS NOT NULL"), {profileId},
                &runs, error))
        return false;
    for (const QVariantList &run : std::as_const(runs.rows)) {
        // Stops at the first failure; runs already deleted stay deleted.
        if (!deleteRun(profileId, run.first().toLongLong(), error))
            return false;
    }
    return true;
}

bool UsageStore::dropOrphans(HostMessage *error)
{
    // Library, program, physical-file and index rows are not touched here; only statements and
    // jobs with no detail row, and files with no YKRFIMPL link, are removed.
    return exec(QStringLiteral("DELETE FROM YKRSTMT WHERE STMTID NOT IN (SELECT STMTID FROM YKRSDETAIL)"), {}, error)
           && exec(QStringLiteral("DELETE FROM YKRJOB WHERE JOBID NOT IN (SELECT JOBID FROM YKRSDETAIL)"), {}, error)
           && exec(QStringLiteral("DELETE FROM YKRFILE WHERE FID NOT IN (SELECT FID FROM YKRFIMPL)"), {}, error);
}
