/*
 * Writes a DSPFD member-list output table inside one allOrNothing call on the job's connection;
 * replace does the drop, the create and the inserts.
 */
#include "hostsim/commands/MemberListFile.h"

#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqliteConnection.h"

namespace {

bool replace(SqliteConnection &job, const QString &target, const QString &library, const QString &file,
             const QStringList &members, SqlError *failure)
{
    // The table is dropped and created anew on each call, so rows from an earlier run never
    // remain. RTRIM collation means trailing blanks do not count in comparisons.
    if (!job.execute(QStringLiteral("DROP TABLE IF EXISTS %1; CREATE TABLE %1 (MLLIB CHAR(10) COLLATE RTRIM, "
                                    "MLFILE CHAR(10) COLLATE RTRIM, MLNAME CHAR(10) COLLATE RTRIM, "
                                    "MLMTXT CHAR(50) COLLATE RTRIM)")
                         .arg(target),
                     failure))
        return false;
    for (const QString &member : members) {
        ResultTable ignored;
        if (!job.run(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, '')").arg(target), {library, file, member},
                     &ignored, failure))
            return false;
    }
    return true;
}

} // namespace

// Replaced whole or left as it was: a user may drop the old file yet not make the new one.
bool MemberListFile::write(SqliteConnection &job, const QString &schema, const QString &outFile,
                           const QString &library, const QString &file, const QStringList &members, SqlError *failure)
{
    SqlError written;
    const QString target = SqlQuoting::qualified(schema, outFile);
    if (job.allOrNothing([&] { return replace(job, target, library, file, members, &written); }, failure))
        return true;
    // The error raised inside replace is preferred; when replace left it empty, allOrNothing's own
    // error stays in failure.
    if (written.code != 0 || !written.text.isEmpty())
        *failure = written;
    return false;
}
