/*
 * Builds one SQL script that first creates four triggers keeping YKFACTS in step with the
 * repository tables, then inserts a sample workload. Inserting a profile run row (YKRPRFDX) adds a
 * blank-file fact for the statement run. Inserting a file use (YKRFIMPL) fills that blank or adds
 * one fact per further file. Deleting a statement run's detail or a profile run row removes the
 * matching facts. The triggers come first so that the sample inserts fire them and leave facts
 * behind.
 */
#include "hostsim/analysis/FactFeed.h"

#include "hostsim/sql/SqlQuoting.h"

#include <QStringList>

namespace {

// The repository's start time "yyyy-mm-dd hh:mm:ss.zzz" in the host's timestamp text.
const char *const factTime =
    "substr(D.STMTSTIM, 1, 10) || '-' || substr(D.STMTSTIM, 12, 2) || '.' || substr(D.STMTSTIM, 15, 2) || '.' "
    "|| substr(D.STMTSTIM, 18, 2) || '.' || substr(D.STMTSTIM || '.000', 21, 3) || '000'";

// The statement's first word, upper-cased and cut to 10 characters. A blank is appended before
// instr so that a one-word statement still has an end to its word: '  select * from t' gives
// 'SELECT', and 'COMMIT' alone gives 'COMMIT'.
const char *const statementType =
    "substr(upper(substr(ltrim(S.STATEMENT), 1, instr(ltrim(S.STATEMENT) || ' ', ' ') - 1)), 1, 10)";

// One fact per profile run of the statement run, with `file` and `library` (blank for
// none), for the profile runs `which` keeps.
QString facts(const QString &file, const QString &library, const QString &which)
{
    // The values go into YKFACTS by position, so their order must follow its columns. The query
    // starts from NEW.STMTRUNID, so the text works only inside a trigger whose table has that
    // column. A statement holding '?' or ': H' is flagged 'Y'. The five fragments are substituted
    // in one arg() pass, so none is rescanned for placeholders. For the time, a start stored
    // without a fraction gets one from the appended '.000', so '... 10:04:07' becomes
    // '...-10.04.07.000000'.
    return QStringLiteral(
               "INSERT INTO YKFACTS SELECT D.STMTRUNID, X.DBID, X.DBRUNID, %1, J.JOBUSER, J.JOBNAME, J.JOBNBR, "
               "J.CURUSER, J.CLIENTIP, P.PGMNAME, %2, substr(S.STATEMENT, 1, 2000), %3, %4, ' ', "
               "CAST(D.TCPU / 1000 AS INTEGER), D.TETIM, D.NBRREAD, D.NBRWRITE, D.NBRTBLSCN, D.NBREIDXUSE, "
               "D.NBRTIDXBLD, D.NBRTFILBLD, D.QTOID, D.CVNREQD, 'N', "
               "CASE WHEN instr(S.STATEMENT, '?') > 0 OR instr(S.STATEMENT, ': H') > 0 THEN 'Y' ELSE 'N' END, "
               "D.ORDERING, 0 "
               "FROM YKRSDETAIL D, YKRPRFDX X, YKRJOB J, YKRPGM P, YKRSTMT S "
               "WHERE D.STMTRUNID = NEW.STMTRUNID AND X.STMTRUNID = D.STMTRUNID AND J.JOBID = D.JOBID "
               "AND P.PGMID = D.PGMID AND S.STMTID = D.STMTID AND %5;")
        .arg(QLatin1String(factTime), QLatin1String(statementType), library, file, which);
}

// A statement run has its fact as soon as a profile run holds it, with a blank file;
// the first file it read fills that in, each further file adds a fact of its own.
QString triggers()
{
    // Scalar subqueries on the file use row being inserted (NEW.FID). Each is pasted twice: into
    // the fact insert and into the UPDATE below.
    const QString file = QStringLiteral("(SELECT FNAME FROM YKRFILE WHERE FID = NEW.FID)");
    const QString library =
        QStringLiteral("(SELECT L.LIBNAME FROM YKRFILE F, YKRLIB L WHERE F.FID = NEW.FID AND L.LIBID = F.FLIBID)");
    // In YKFACTFEED the insert must precede the UPDATE. Trace for statement run 1001 in profile
    // run 900/900: the first file finds the blank fact, so it inserts nothing and the UPDATE fills
    // the blank in. A second file finds no blank left, so it inserts a fact of its own and the
    // UPDATE matches nothing. Were the UPDATE first, the first file would fill the blank and then,
    // finding no blank, insert a duplicate.
    return QStringLiteral("CREATE TRIGGER YKFACTRUN AFTER INSERT ON YKRPRFDX BEGIN %1 END;"
                          "CREATE TRIGGER YKFACTFEED AFTER INSERT ON YKRFIMPL BEGIN %2"
                          "UPDATE YKFACTS SET FLIB = %3, FNAME = %4 WHERE STMTRUNID = NEW.STMTRUNID AND FNAME = ' '; END;"
                          "CREATE TRIGGER YKFACTDROP AFTER DELETE ON YKRSDETAIL BEGIN "
                          "DELETE FROM YKFACTS WHERE STMTRUNID = OLD.STMTRUNID; END;"
                          // A run another profile run shares keeps its detail: its facts
                          // of the deleted profile run go on their own.
                          "CREATE TRIGGER YKFACTLEAVE AFTER DELETE ON YKRPRFDX BEGIN "
                          "DELETE FROM YKFACTS WHERE STMTRUNID = OLD.STMTRUNID AND DBID = OLD.DBID "
                          "AND DBRUNID = OLD.DBRUNID; END;")
        .arg(facts(QStringLiteral("' '"), QStringLiteral("' '"),
                   QStringLiteral("X.DBID = NEW.DBID AND X.DBRUNID = NEW.DBRUNID")),
             facts(file, library,
                   QStringLiteral("NOT EXISTS (SELECT 1 FROM YKFACTS B WHERE B.STMTRUNID = D.STMTRUNID "
                                  "AND B.DBID = X.DBID AND B.DBRUNID = X.DBRUNID AND B.FNAME = ' ')")),
             library, file);
}

// One statement of the sample workload, with the file it reads and the program that runs it.
// tableScans also lengthens each run and decides index use: none when there were scans.
struct SampleStatement
{
    const char *text;
    const char *file;
    const char *program;
    int tableScans;
    int indexBuilds;
    bool sorts;
};

// Eight statements, each run six times by the 48 runs below (run % 8). Every file named here is in
// the files list of repository().
const SampleStatement statements[] = {
    {"SELECT * FROM SAMPLE.ORDERS WHERE CUSTNO = ?", "ORDERS", "ORDENTRY", 0, 0, false},
    {"DECLARE C1 CURSOR FOR SELECT ITEMNO, QTY FROM SAMPLE.ORDERLINE WHERE ORDERNO = : H", "ORDERLINE",
     "ORDENTRY", 1, 0, false},
    {"SELECT NAME, CITY FROM SAMPLE.CUSTOMER ORDER BY NAME", "CUSTOMER", "CUSTLIST", 1, 0, true},
    {"SELECT ITEMNO, SUM(QTY) FROM SAMPLE.ORDERLINE GROUP BY ITEMNO ORDER BY 2 DESC", "ORDERLINE", "INVRPT", 1, 1,
     true},
    {"UPDATE SAMPLE.ITEM SET ONHAND = ONHAND - ? WHERE ITEMNO = ?", "ITEM", "ORDENTRY", 0, 0, false},
    {"SELECT * FROM SAMPLE.ITEM WHERE DESCR LIKE '%BOLT%'", "ITEM", "QZDASQL", 1, 0, false},
    {"DELETE FROM SAMPLE.ORDERS WHERE ORDDATE < '2026-01-01'", "ORDERS", "PURGE", 1, 1, false},
    {"SELECT O.ORDERNO, C.NAME FROM SAMPLE.ORDERS O, SAMPLE.CUSTOMER C WHERE O.CUSTNO = C.CUSTNO", "CUSTOMER",
     "INVRPT", 1, 1, true},
};

struct SampleJob
{
    const char *user;
    const char *name;
    const char *number;
    const char *ip;
};

// Taken in turn by run % 4. Each run's JOBID is 900 plus that index.
const SampleJob jobs[] = {
    {"ALICE", "QZDASOINIT", "310411", "10.0.0.31"},
    {"BOB", "QZDASOINIT", "310418", "10.0.0.42"},
    {"QPGMR", "ORDERS", "310502", "0.0.0.0"},
    {"DBAUSER", "QZDASOINIT", "310530", "10.0.0.77"},
};

// Sample keys start at 900 for libraries, files, jobs, programs and statements. Statement runs
// start at 1001. The triggers must already exist when these rows go in.
QString repository()
{
    const int statementCount = int(std::size(statements));
    QString script = QStringLiteral(
        "INSERT INTO YKDBPROF (DBID, DBNAME, DBSTATUS, PRFTYPE) VALUES (900, 'DEMOWORK', '0', 'A');"
        "INSERT INTO YKDBRUNS (DBID, DBRUNID, DBBADRUN, DBSCDSTRT, DBSCDEND, DBACTSTRT, DBACTEND) VALUES "
        "(900, 900, 'N', '2026-12-07 08:00:00', '2026-12-07 18:00:00', '2026-12-07 08:00:00', "
        "'2026-12-07 18:00:00');"
        "INSERT INTO YKRLIB (LIBID, LIBNAME) VALUES (900, 'SAMPLE'), (901, 'YKPGM');");
    const QStringList files{"ORDERS", "ORDERLINE", "CUSTOMER", "ITEM"};
    for (int f = 0; f < files.size(); ++f)
        script += QStringLiteral("INSERT INTO YKRFILE (FID, FNAME, FLIBID) VALUES (%1, %2, 900);")
                      .arg(900 + f)
                      .arg(SqlQuoting::literal(files.at(f)));
    // %2 appears twice, so each job's CURUSER is its job user.
    for (int j = 0; j < int(std::size(jobs)); ++j)
        script += QStringLiteral("INSERT INTO YKRJOB (JOBID, JOBUSER, JOBNAME, JOBNBR, CURUSER, CLIENTIP) VALUES "
                                 "(%1, %2, %3, %4, %2, %5);")
                      .arg(900 + j)
                      .arg(SqlQuoting::literal(QLatin1String(jobs[j].user)), SqlQuoting::literal(QLatin1String(jobs[j].name)),
                           SqlQuoting::literal(QLatin1String(jobs[j].number)), SqlQuoting::literal(QLatin1String(jobs[j].ip)));
    // Programs are numbered in order of first appearance: ORDENTRY 900, CUSTLIST 901, INVRPT 902,
    // and so on.
    QStringList programs;
    for (const SampleStatement &statement : statements) {
        if (!programs.contains(QLatin1String(statement.program)))
            programs << QLatin1String(statement.program);
    }
    for (int p = 0; p < programs.size(); ++p)
        script += QStringLiteral("INSERT INTO YKRPGM (PGMID, PGMNAME, PGMLIBID) VALUES (%1, %2, 901);")
                      .arg(900 + p)
                      .arg(SqlQuoting::literal(programs.at(p)));
    for (int s = 0; s < statementCount; ++s)
        script += QStringLiteral("INSERT INTO YKRSTMT (STMTID, STATEMENT) VALUES (%1, %2);").arg(900 + s).arg(SqlQuoting::literal(QLatin1String(statements[s].text)));
    // 48 runs over one day: each statement six times, from the four jobs in turn.
    for (int run = 0; run < 48; ++run) {
        const int s = run % statementCount;
        const SampleStatement &statement = statements[s];
        // Worked example: run 3 is statement 3, with one table scan. 3 * 7919 % 60000 = 23757,
        // doubled is 47514, plus 1500 gives 49014. The CPU value written (elapsed * 2 / 3) is
        // 32676.
        const qint64 elapsed = 1500 + qint64(run * 7919 % 60000) * (statement.tableScans + 1);
        // Runs start 12 minutes apart from 08:00. Run 47 is minute 1044, which is 17:24. The
        // seconds are run % 60, which for runs below 48 is the run number itself.
        const int minute = 8 * 60 + run * 12;
        // Positional values: run id, statement, program, job, CPU, start time, then reads (10 +
        // run * 37 % 900, so 849 for run 47). Writes are 0 for SELECT and DECLARE, else 1 + run %
        // 3, so the UPDATE of run 4 writes 2. Then come elapsed, table scans, index use, index
        // builds and the sort flag 'Y' or 'N'.
        script += QStringLiteral(
                      "INSERT INTO YKRSDETAIL VALUES (%1, %2, %3, %4, %5, '2026-12-07 %6:%7:%8.000', %9, %10, %11, "
                      "%12, %13, %14, 0, 0, 'N', %15, 'N', 'N', 'N', 'N');")
                      .arg(1001 + run)
                      .arg(900 + s)
                      .arg(900 + programs.indexOf(QLatin1String(statement.program)))
                      .arg(900 + run % int(std::size(jobs)))
                      .arg(elapsed * 2 / 3)
                      .arg(minute / 60, 2, 10, QLatin1Char('0'))
                      .arg(minute % 60, 2, 10, QLatin1Char('0'))
                      .arg(run % 60, 2, 10, QLatin1Char('0'))
                      .arg(10 + run * 37 % 900)
                      .arg(QString::fromLatin1(statement.text).startsWith(QLatin1String("SELECT"))
                                   || QString::fromLatin1(statement.text).startsWith(QLatin1String("DECLARE"))
                               ? 0
                               : 1 + run % 3)
                      .arg(elapsed)
                      .arg(statement.tableScans)
                      .arg(statement.tableScans ? 0 : 1)
                      .arg(statement.indexBuilds)
                      .arg(statement.sorts ? QStringLiteral("'Y'") : QStringLiteral("'N'"));
        // The profile run row must go in before the file use. The file trigger joins YKRPRFDX, so
        // a file use recorded first would find no profile run, and the fact would keep a blank
        // file.
        script += QStringLiteral("INSERT INTO YKRPRFDX (STMTRUNID, DBID, DBRUNID) VALUES (%1, 900, 900);"
                                 "INSERT INTO YKRFIMPL (STMTRUNID, FID) VALUES (%1, %2);")
                      .arg(1001 + run)
                      .arg(900 + files.indexOf(QLatin1String(statement.file)));
    }
    return script;
}

} // namespace

QString FactFeed::schema()
{
    // With the triggers in place first, the sample rows leave 48 facts, one per run, each naming
    // the run's single file.
    return triggers() + repository();
}
