/*
 * Turns each StatementRun into repository rows: one YKRSDETAIL row, one YKRPRFDX row for each
 * (profile, collection run) pair, and one YKRFIMPL row for each table. Before writing, it finds or
 * adds the statement, program, job, library and file rows those rows point to. Each lookup goes
 * through findOrAdd() and is then cached in a hash keyed by its text, so a repeated name costs no
 * query. record() wraps writeRows() in a savepoint when the run undoes itself. On any failure it
 * empties every cache with forget(), because ids added by writes that are rolled back no longer
 * name rows.
 */
#include "hostsim/usage/UsageRepository.h"

#include "hostsim/storage/HostNames.h"

namespace {

// Statement texts kept in the id cache before it is emptied.
constexpr int maxCachedStatements = 5000;

// Gives the 'Y'/'N' text that the CHAR(1) flag columns of YKRSDETAIL hold.
QString yesNo(bool flag)
{
    return flag ? QStringLiteral("Y") : QStringLiteral("N");
}

} // namespace

UsageRepository::UsageRepository(SqliteConnection &db)
    : m_kept(db)
{
}

// Clearing m_indexes as well means the next noteIndex() runs its INSERT OR IGNORE again, which the
// primary key of YKRIDX turns into a no-op for a known index.
void UsageRepository::forget()
{
    m_statements.clear();
    m_jobs.clear();
    m_libraries.clear();
    m_programs.clear();
    m_files.clear();
    m_indexes.clear();
}

// A negative result from the lookup means no row. The same bindings then feed the insert, so both
// statements must take their placeholders in the same order.
qint64 UsageRepository::findOrAdd(const QString &find, const QString &add, const QVariantList &bindings)
{
    const qint64 found = m_kept.value(find, bindings);
    return found >= 0 ? found : m_kept.insert(add, bindings);
}

qint64 UsageRepository::statementId(const QString &text)
{
    if (const auto known = m_statements.constFind(text); known != m_statements.cend())
        return *known;
    const qint64 id = findOrAdd(QStringLiteral("SELECT STMTID FROM YKRSTMT WHERE STATEMENT = ?"),
                                QStringLiteral("INSERT INTO YKRSTMT (STATEMENT) VALUES (?)"), {text});
    // A full cache is emptied before the new text goes in, so it never holds more than 5000 texts:
    // the 5000th distinct text is still added, and the 5001st empties the cache and starts it
    // again with one entry.
    if (m_statements.size() >= maxCachedStatements)
        m_statements.clear();
    // Only ids that were found or added are cached, so a failed lookup is tried against the table
    // again on the next call; the other id methods follow the same rule.
    if (id >= 0)
        m_statements.insert(text, id);
    return id;
}

qint64 UsageRepository::jobId(const JobIdentity &job)
{
    const QVariantList values{job.user, job.name, job.number, job.currentUser, job.address};
    const QString key = job.number + u'/' + job.user + u'/' + job.name + u'/' + job.currentUser + u'/' + job.address;
    if (const auto known = m_jobs.constFind(key); known != m_jobs.cend())
        return *known;
    const qint64 id = findOrAdd(QStringLiteral("SELECT JOBID FROM YKRJOB WHERE JOBUSER = ? AND JOBNAME = ? AND JOBNBR = ? "
                                               "AND CURUSER = ? AND CLIENTIP = ?"),
                                QStringLiteral("INSERT INTO YKRJOB (JOBUSER, JOBNAME, JOBNBR, CURUSER, CLIENTIP) "
                                               "VALUES (?, ?, ?, ?, ?)"),
                                values);
    if (id >= 0)
        m_jobs.insert(key, id);
    return id;
}

qint64 UsageRepository::libraryId(const QString &library)
{
    if (const auto known = m_libraries.constFind(library); known != m_libraries.cend())
        return *known;
    const qint64 id = findOrAdd(QStringLiteral("SELECT LIBID FROM YKRLIB WHERE LIBNAME = ?"),
                                QStringLiteral("INSERT INTO YKRLIB (LIBNAME) VALUES (?)"), {library});
    if (id >= 0)
        m_libraries.insert(library, id);
    return id;
}

qint64 UsageRepository::programId(const QString &program)
{
    if (const auto known = m_programs.constFind(program); known != m_programs.cend())
        return *known;
    // Every program is filed under the single library HostNames::programLibrary, so only the
    // program name varies in the key.
    const QVariantList values{program, libraryId(HostNames::programLibrary)};
    const qint64 id = findOrAdd(QStringLiteral("SELECT PGMID FROM YKRPGM WHERE PGMNAME = ? AND PGMLIBID = ?"),
                                QStringLiteral("INSERT INTO YKRPGM (PGMNAME, PGMLIBID) VALUES (?, ?)"),
                                values);
    if (id >= 0)
        m_programs.insert(program, id);
    return id;
}

qint64 UsageRepository::fileId(const QString &qualified)
{
    if (const auto known = m_files.constFind(qualified); known != m_files.cend())
        return *known;
    // For "MYLIB/ORDERS", FNAME is "ORDERS" (everything after the first '/') and the library is
    // "MYLIB".
    const QVariantList values{qualified.section(u'/', 1), libraryId(qualified.section(u'/', 0, 0))};
    const qint64 id = findOrAdd(QStringLiteral("SELECT FID FROM YKRFILE WHERE FNAME = ? AND FLIBID = ?"),
                                QStringLiteral("INSERT INTO YKRFILE (FNAME, FLIBID) VALUES (?, ?)"), values);
    // The primary key of YKRPF turns repeats into no-ops; this write's result does not decide the
    // returned id.
    m_kept.run(QStringLiteral("INSERT OR IGNORE INTO YKRPF (PFNAME, PFLIBID) VALUES (?, ?)"), values);
    if (id >= 0)
        m_files.insert(qualified, id);
    return id;
}

void UsageRepository::noteIndex(const QString &qualified)
{
    if (m_indexes.contains(qualified))
        return;
    // The name is marked as noted whatever this insert returns.
    m_kept.run(QStringLiteral("INSERT OR IGNORE INTO YKRIDX (IDXNAME, IDXLIBID) VALUES (?, ?)"),
               {qualified.section(u'/', 1), libraryId(qualified.section(u'/', 0, 0))});
    m_indexes.insert(qualified, true);
}

bool UsageRepository::record(const StatementRun &run, Undo undo)
{
    const bool alone = undo == Undo::Run;
    // With Undo::Run, every write of this run happens inside the savepoint "record", so a failure
    // can drop just this run and leave the rest of the open transaction intact.
    if (alone && !m_kept.run(QStringLiteral("SAVEPOINT record"))) {
        m_lastError = m_kept.lastError();
        return false;
    }
    if (!writeRows(run)) {
        m_lastError = m_kept.lastError();
        // ROLLBACK TO undoes the writes but keeps the savepoint open, so RELEASE is still needed
        // to close it.
        if (alone) {
            m_kept.run(QStringLiteral("ROLLBACK TO record"));
            m_kept.run(QStringLiteral("RELEASE record"));
        }
        forget();
        return false;
    }
    // With Undo::Transaction there is no savepoint to release; otherwise a failing RELEASE reports
    // failure with its error.
    if (!alone || m_kept.run(QStringLiteral("RELEASE record")))
        return true;
    m_lastError = m_kept.lastError();
    return false;
}

bool UsageRepository::writeRows(const StatementRun &run)
{
    const StatementShape &shape = run.shape;
    // Both TCPU and TETIM receive the elapsed microseconds, while QTOID and CVNREQD are always
    // written as 0 and 'N'. The statement, program and job ids are resolved, and added if new,
    // inside this braced list, before the detail row itself is inserted.
    const qint64 detail = m_kept.insert(
        QStringLiteral("INSERT INTO YKRSDETAIL (STMTID, PGMID, JOBID, TCPU, STMTSTIM, NBRREAD, NBRWRITE, TETIM, "
                       "NBRTBLSCN, NBREIDXUSE, NBRTIDXBLD, NBRTFILBLD, QTOID, CVNREQD, ORDERING, GROUPING, JOINING, "
                       "UNIONING, SUBQUERY) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 'N', ?, ?, ?, ?, ?)"),
        {statementId(run.text), programId(run.program), jobId(run.job), run.elapsedMicroseconds,
         m_localTime.of(run.started), run.rowsRead, run.rowsWritten,
         run.elapsedMicroseconds, shape.tableScans, shape.indexesUsed, shape.indexesBuilt, shape.tempFiles,
         yesNo(shape.ordering), yesNo(shape.grouping), yesNo(shape.joining), yesNo(shape.unioning),
         yesNo(shape.subquery)});
    bool ok = detail >= 0;
    // Once ok is false, the && skips every further link insert, so the result reports the first
    // failure.
    for (const auto &[profile, collection] : run.runs) {
        ok = ok && m_kept.run(QStringLiteral("INSERT INTO YKRPRFDX (STMTRUNID, DBID, DBRUNID) VALUES (?, ?, ?)"),
                              {detail, profile, collection});
    }
    for (const QString &table : shape.tables) {
        // fileId() runs for every table even after a failure; only the YKRFIMPL insert is skipped.
        const qint64 file = fileId(table);
        ok = ok && file >= 0
             && m_kept.run(QStringLiteral("INSERT INTO YKRFIMPL (STMTRUNID, FID) VALUES (?, ?)"), {detail, file});
    }
    // Index names are only noted in YKRIDX, and their writes never change the result.
    for (const QString &index : shape.indexes)
        noteIndex(index);
    return ok;
}
