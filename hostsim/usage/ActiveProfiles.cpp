/*
 * Builds the filters of the profiles that are collecting now. It first reads each profile joined
 * with a run that has no DBACTEND and a DBSTATUS other than '0'. For each row it fills a
 * ProfileFilter from the definition tables that the profile type selects, then adds the file
 * filter and the threshold. Every query runs through the caller's connection. If any query fails,
 * load returns false and keeps the profiles it finished before the failure.
 */
#include "hostsim/usage/ActiveProfiles.h"

#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/usage/UsageTables.h"

namespace {

// One system-wide value table: the query that reads its values for a profile id, and the kind
// under which the filter stores them.
struct SystemWideTable
{
    const char *select;
    const char *kind;
};

// A system-wide profile's values, one table per kind; addresses are kept dotted.
const SystemWideTable systemWideTables[] = {
    {"SELECT JOBNAME FROM YKJOBNAME WHERE DBPROFID = ?", "JOBNAME"},
    {"SELECT JOBUSER FROM YKJOBUSER WHERE DBPROFID = ?", "JOBUSER"},
    {"SELECT CURUSER FROM YKCURUSER WHERE DBPROFID = ?", "JOBPROFILE"},
    {"SELECT IP FROM YKIPADDRSS WHERE DBPROFID = ?", "JOBIP"},
};

// Runs `sql` with the profile id as its only binding and fills `rows`; false when the query fails.
bool rowsOf(SqliteConnection &db, const QString &sql, qint64 profileId, ResultTable *rows)
{
    return db.run(sql, {profileId}, rows, nullptr);
}

bool loadSystemWide(SqliteConnection &db, ProfileFilter *filter)
{
    for (const SystemWideTable &table : systemWideTables) {
        ResultTable rows;
        if (!rowsOf(db, QLatin1String(table.select), filter->profileId, &rows))
            return false;
        const QString kind = QLatin1String(table.kind);
        for (const QVariantList &row : std::as_const(rows.rows)) {
            const QString value = row.value(0).toString().trimmed();
            // Addresses are stored dotted, but matchesAddress compares numbers. So each JOBIP
            // value becomes the decimal string of UsageTables::ipToNumber, which is the
            // single-number form a JOBIP entry can take.
            filter->addJobValue(kind, kind == QLatin1String("JOBIP") ? QString::number(UsageTables::ipToNumber(value))
                                                                     : value);
        }
    }
    return true;
}

bool loadFilteredJobs(SqliteConnection &db, ProfileFilter *filter)
{
    ResultTable rows;
    if (!rowsOf(db,
                QStringLiteral("SELECT F.FILTERNAME, F.FILTERVAL FROM YKFILTPROF P, YKFILTER F "
                               "WHERE P.FILTERID = F.FILTERID AND P.DBPROFID = ?"),
                filter->profileId, &rows))
        return false;
    for (const QVariantList &row : std::as_const(rows.rows))
        filter->addJobValue(row.value(0).toString(), row.value(1).toString());
    return true;
}

bool loadJobList(SqliteConnection &db, ProfileFilter *filter)
{
    ResultTable rows;
    // SQL builds each job's "number/user/name" here, which is the form acceptsJob compares with.
    if (!rowsOf(db, QStringLiteral("SELECT JOBNBR || '/' || JOBUSER || '/' || JOBNAME FROM YKPRFJOB WHERE DBID = ?"),
                filter->profileId, &rows))
        return false;
    // This is set even when no row comes back, so a job-list profile with an empty list accepts no
    // job.
    filter->followsJobList = true;
    for (const QVariantList &row : std::as_const(rows.rows))
        filter->jobs << row.value(0).toString();
    return true;
}

bool loadStatementFilters(SqliteConnection &db, ProfileFilter *filter)
{
    ResultTable files;
    ResultTable threshold;
    if (!rowsOf(db, QStringLiteral("SELECT FILEFILTER FROM YKFILTFILE WHERE DBPROFID = ?"), filter->profileId, &files)
        || !rowsOf(db, QStringLiteral("SELECT THRESHOLD FROM YKTHRESHLD WHERE DBPROFID = ?"), filter->profileId,
                   &threshold))
        return false;
    // Only the first row of each table counts. Without a row the defaults stay: an empty file list
    // (any file) and threshold 0 (none).
    if (!files.rows.isEmpty())
        filter->setFileFilter(files.rows.first().value(0).toString());
    if (!threshold.rows.isEmpty())
        filter->thresholdSeconds = threshold.rows.first().value(0).toLongLong();
    return true;
}

} // namespace

bool ActiveProfiles::load(SqliteConnection &db, QList<ProfileFilter> *profiles)
{
    profiles->clear();
    ResultTable active;
    // The join gives one row per open run. A profile with two open runs therefore yields two
    // filters, with different runId values.
    if (!db.run(QStringLiteral("SELECT P.DBID, R.DBRUNID, P.PRFTYPE, P.QSQSRVR FROM YKDBPROF P, YKDBRUNS R "
                               "WHERE P.DBID = R.DBID AND R.DBACTEND IS NULL AND P.DBSTATUS <> '0'"),
                {}, &active, nullptr))
        return false;
    for (const QVariantList &row : std::as_const(active.rows)) {
        ProfileFilter filter;
        filter.profileId = row.value(0).toLongLong();
        filter.runId = row.value(1).toLongLong();
        filter.qsqsrvr = row.value(3).toString().trimmed() == QLatin1String("Y");
        const QString type = row.value(2).toString().trimmed();
        // Type "A" is system-wide, "O" follows a job list, and any other type uses the filter
        // tables. The statement filters are read for every type, but only after the job filters
        // loaded.
        const bool loaded = (type == QLatin1String("A")   ? loadSystemWide(db, &filter)
                             : type == QLatin1String("O") ? loadJobList(db, &filter)
                                                          : loadFilteredJobs(db, &filter))
                            && loadStatementFilters(db, &filter);
        if (!loaded)
            return false;
        *profiles << filter;
    }
    return true;
}
