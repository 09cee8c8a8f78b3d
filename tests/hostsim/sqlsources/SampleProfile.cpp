/*
 * Builds the SQL that loads one usage profile into the product's data library. Fixed rows come
 * first: the profile, its collection run, two jobs, the shared libraries, programs, files and four
 * statements. Then each entry of runs adds three rows, with statementFiles giving the file that
 * each statement reads. The list has to run in order, because the program and file rows look up
 * library ids that the earlier library insert supplies.
 */
#include "tests/hostsim/sqlsources/SampleProfile.h"

namespace SampleProfile {

namespace {

// One recorded execution of a statement. The statement, program and job fields hold ids that
// statements() inserts into YKRSTMT, YKRPGM and YKRJOB.
struct Run
{
    int statement;
    int program;
    int job;
    int cpu;
    int reads;
    int elapsed;
    const char *started;
    // Read by position, so it must be exactly five characters long; any character other than 'Y'
    // counts as 'N'.
    const char *operations; // table scan, index used, index built, ordering, grouping
};

// Most frequent: 2, 1, 4, 3. Top CPU: 1, 3, 2, 4. Most recent: a run of 3.
const Run runs[] = {
    {1, 1, 1, 900, 5000, 40000, "2026-12-01-09.00.00.000000", "YNNNN"},
    {1, 1, 1, 900, 5000, 41000, "2026-12-01-10.00.00.000000", "YNNNN"},
    {1, 1, 2, 900, 5000, 39000, "2026-12-02-09.00.00.000000", "YNNNN"},
    {2, 1, 1, 100, 200, 3000, "2026-12-01-09.05.00.000000", "NYNYN"},
    {2, 1, 1, 100, 200, 3000, "2026-12-01-09.06.00.000000", "NYNYN"},
    {2, 1, 2, 100, 200, 3000, "2026-12-02-09.05.00.000000", "NYNYN"},
    {2, 2, 2, 100, 200, 3000, "2026-12-02-09.06.00.000000", "NYNYN"},
    {2, 2, 2, 100, 200, 3000, "2026-12-02-09.07.00.000000", "NYNYN"},
    {3, 2, 2, 2000, 20000, 90000, "2026-12-03-17.30.00.000000", "YNNNY"},
    {4, 2, 1, 50, 10, 1000, "2026-12-01-11.00.00.000000", "NYNNN"},
    {4, 2, 2, 50, 10, 1000, "2026-12-02-11.00.00.000000", "NYNNN"},
};

// Which files each statement reads (YKRFILE ids).
const int statementFiles[][2] = {{1, 2}, {2, 1}, {3, 1}, {4, 3}};

// Turns one position of operations into a quoted SQL text literal, ready to paste into a VALUES
// list. The index must be below five.
QString flag(const char *operations, int index)
{
    return operations[index] == 'Y' ? QStringLiteral("'Y'") : QStringLiteral("'N'");
}

} // namespace

QStringList statements()
{
    // dbid serves as both the profile id and its one run id, so DBRUNID equals DBID. INSERT OR
    // IGNORE keeps any library row that is already there, with whatever LIBID it has, so the
    // program and file rows select LIBID by name rather than assuming 1 or 2.
    QStringList sql = {
        QStringLiteral("INSERT INTO YKDBPROF (DBID, DBNAME, DBSTATUS, PRFTYPE) VALUES (%1, '%2', '0', 'A')")
            .arg(dbid)
            .arg(QLatin1String(name)),
        QStringLiteral("INSERT INTO YKDBRUNS (DBID, DBRUNID, DBACTSTRT, DBACTEND) VALUES (%1, %1, "
                       "'2026-12-01-08.00.00.000000', '2026-12-03-18.00.00.000000')")
            .arg(dbid),
        QStringLiteral("INSERT INTO YKRJOB VALUES (1, 'QUSER', 'QZDASOINIT', '104233', 'DBAUSER', '10.0.0.5'), "
                       "(2, 'ORDCLERK', 'ORDENTRY', '104871', 'ORDCLERK', '10.0.0.9')"),
        // Libraries are shared by every profile of the repository: known ones are reused.
        QStringLiteral("INSERT OR IGNORE INTO YKRLIB (LIBID, LIBNAME) VALUES (1, 'SAMPLE'), (2, 'ORDAPP')"),
        QStringLiteral("INSERT INTO YKRPGM SELECT 1, 'ORDPGM', LIBID FROM YKRLIB WHERE LIBNAME = 'ORDAPP' "
                       "UNION ALL SELECT 2, 'CUSTINQ', LIBID FROM YKRLIB WHERE LIBNAME = 'ORDAPP'"),
        QStringLiteral("INSERT INTO YKRFILE SELECT 1, 'ORDERS', LIBID FROM YKRLIB WHERE LIBNAME = 'SAMPLE' "
                       "UNION ALL SELECT 2, 'CUSTOMER', LIBID FROM YKRLIB WHERE LIBNAME = 'SAMPLE' "
                       "UNION ALL SELECT 3, 'ITEM', LIBID FROM YKRLIB WHERE LIBNAME = 'SAMPLE'"),
        QStringLiteral("INSERT OR IGNORE INTO YKRPF SELECT 'ORDERS', LIBID FROM YKRLIB WHERE LIBNAME = 'SAMPLE' "
                       "UNION ALL SELECT 'CUSTOMER', LIBID FROM YKRLIB WHERE LIBNAME = 'SAMPLE' "
                       "UNION ALL SELECT 'ITEM', LIBID FROM YKRLIB WHERE LIBNAME = 'SAMPLE'"),
        QStringLiteral("INSERT OR IGNORE INTO YKRLF SELECT 'CUSTBYCITY', LIBID FROM YKRLIB WHERE LIBNAME = 'SAMPLE'"),
        QStringLiteral("INSERT OR IGNORE INTO YKRIDX SELECT 'ORDERLINE2', LIBID FROM YKRLIB WHERE LIBNAME = 'SAMPLE'"),
        QStringLiteral("INSERT INTO YKRSTMT VALUES "
                       "(1, 'SELECT * FROM SAMPLE/CUSTOMER WHERE CITY = : H'), "
                       "(2, 'DECLARE C1 CURSOR FOR SELECT ORDERNO, TOTAL FROM SAMPLE/ORDERS WHERE CUSTNO = : H "
                       "ORDER BY TOTAL DESC'), "
                       "(3, 'SELECT STATUS, COUNT(*) FROM SAMPLE/ORDERS GROUP BY STATUS'), "
                       "(4, 'UPDATE SAMPLE/ITEM SET PRICE = : H WHERE ITEMNO = : H')"),
    };
    // Detail rows are numbered from 1 in array order, so the eleven runs get ids 1 to 11.
    int runId = 0;
    for (const Run &run : runs) {
        ++runId;
        // Each arg fills the lowest remaining placeholder, and the final two-argument call fills
        // %11 and %12. The first run gives (1, 1, 1, 1, 900, '2026-12-01-09.00.00.000000', 5000,
        // 0, 40000, 1, 0, 0, 0, 0, 'N', 'N', 'N', 'N', 'N', 'N').
        sql << QStringLiteral("INSERT INTO YKRSDETAIL VALUES (%1, %2, %3, %4, %5, '%6', %7, 0, %8, %9, %10, 0, 0, 0, "
                              "'N', %11, %12, 'N', 'N', 'N')")
                   .arg(runId)
                   .arg(run.statement)
                   .arg(run.program)
                   .arg(run.job)
                   .arg(run.cpu)
                   .arg(QLatin1String(run.started))
                   .arg(run.reads)
                   .arg(run.elapsed)
                   .arg(run.operations[0] == 'Y' ? 1 : 0)
                   .arg(run.operations[1] == 'Y' ? 1 : 0)
                   .arg(flag(run.operations, 3), flag(run.operations, 4));
        // Ties the run both to the profile and to its collection run, whose id is also dbid.
        sql << QStringLiteral("INSERT INTO YKRPRFDX VALUES (%1, %2, %2)").arg(runId).arg(dbid);
        // Indexed by statement id minus one, so rows must stay in id order. Statement 3 reads row
        // {3, 1}, which is file 1, ORDERS.
        sql << QStringLiteral("INSERT INTO YKRFIMPL VALUES (%1, %2)").arg(runId).arg(statementFiles[run.statement - 1][1]);
    }
    return sql;
}

} // namespace SampleProfile
