/*
 * Builds the SQL script that creates the report tables in the data library and fills them with
 * sample rows. `schema` joins, in order, the table and view definitions, five YKMONSEC policies,
 * and the generated log and fact inserts; each insert needs its table created earlier in the
 * script. Every generated value comes from the loop index through fixed moduli, so each call
 * yields the same script. Only YKMONSEC is created with IF NOT EXISTS; the other CREATE statements
 * have no such guard.
 */
#include "hostsim/reports/ReportTables.h"

#include "hostsim/sql/SqlQuoting.h"

#include <QStringList>

namespace {

// "2026-12-01-09.15.00.000000": the host's timestamp text, which cuts into dates and hours.
QString timestamp(int day, int minuteOfDay)
{
    // The minute of day splits into hour and minute, each zero-padded to two digits, with seconds
    // and fraction always zero: minute 591 gives 09.51. Callers stay below 1440: the largest is
    // 480 + 37 × 15 = 1035, or 17.15.
    return QStringLiteral("2026-12-%1-%2.%3.00.000000")
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(minuteOfDay / 60, 2, 10, QLatin1Char('0'))
        .arg(minuteOfDay % 60, 2, 10, QLatin1Char('0'));
}

// Text columns use RTRIM collation, so trailing blanks do not count, as with the ' ' TEMPLNAME
// default. YKRUNFACTS selects DISTINCT over every YKFACTS column except FLIB, FNAME and IDXNAME,
// so rows of one run that differ only in those three collapse into one.
const char *const tables =
    // the security policies and the template assignments in YKMONSEC (the resources
    // program writes only the template, frame, profile and interface of an assignment)
    "CREATE TABLE IF NOT EXISTS YKMONSEC (PROFILE CHAR(10) COLLATE RTRIM NOT NULL, "
    "STARTTIME CHAR(8) COLLATE RTRIM NOT NULL DEFAULT '00:00:00', "
    "ENDTIME CHAR(8) COLLATE RTRIM NOT NULL DEFAULT '00:00:00', "
    "EXITTYPE CHAR(10) COLLATE RTRIM NOT NULL, ALWACCESS INTEGER NOT NULL DEFAULT 1, "
    "PROXYUSER CHAR(10) COLLATE RTRIM NOT NULL DEFAULT '*NONE', AUDOP INTEGER NOT NULL DEFAULT 0, "
    "DAYOFWEEK CHAR(10) COLLATE RTRIM NOT NULL DEFAULT 'All', LOCALPORT INTEGER NOT NULL DEFAULT 0, "
    "TEMPLNAME CHAR(18) COLLATE RTRIM NOT NULL DEFAULT ' ', TIMEID INTEGER NOT NULL DEFAULT 0);"
    // what the exit programs log
    "CREATE TABLE YKCONLOG (LOGTIME CHAR(26) NOT NULL, LOGDATE CHAR(10) NOT NULL, "
    "PROFILE CHAR(10) COLLATE RTRIM NOT NULL, EXITTYPE CHAR(10) COLLATE RTRIM NOT NULL, "
    "CLIENTIP CHAR(15) COLLATE RTRIM NOT NULL, JOBNAME CHAR(28) COLLATE RTRIM NOT NULL, "
    "ACCEPTED CHAR(1) NOT NULL, REASON VARCHAR(80) COLLATE RTRIM NOT NULL);"
    "CREATE TABLE YKOBJLOG (LOGTIME CHAR(26) NOT NULL, PROFILE CHAR(10) COLLATE RTRIM NOT NULL, "
    "EXITTYPE CHAR(10) COLLATE RTRIM NOT NULL, LIBRARY CHAR(10) COLLATE RTRIM NOT NULL, "
    "OBJECT CHAR(10) COLLATE RTRIM NOT NULL, OPERATION CHAR(10) COLLATE RTRIM NOT NULL, "
    "ACCESSES INTEGER NOT NULL);"
    "CREATE TABLE YKSQLLOG (LOGTIME CHAR(26) NOT NULL, LOGDATE CHAR(10) NOT NULL, "
    "PROFILE CHAR(10) COLLATE RTRIM NOT NULL, JOBNAME CHAR(28) COLLATE RTRIM NOT NULL, "
    "EXITTYPE CHAR(10) COLLATE RTRIM NOT NULL, STATEMENT VARCHAR(2000) NOT NULL, "
    "LIBNAME CHAR(10) COLLATE RTRIM NOT NULL, FILENAME CHAR(10) COLLATE RTRIM NOT NULL, "
    "CPUMS DECIMAL(15,0) NOT NULL, ELAPSEDMS DECIMAL(15,0) NOT NULL, AUXIO DECIMAL(15,0) NOT NULL, "
    "ROWSRET DECIMAL(15,0) NOT NULL, TEMPIDX INTEGER NOT NULL, CANCELED CHAR(1) NOT NULL, "
    "QRYLIMIT INTEGER NOT NULL, ESTTIME INTEGER NOT NULL);"
    // the usage facts: one row per statement run and file it read (blank for none),
    // and the same per statement run, for figures that count each run once
    "CREATE TABLE YKFACTS (STMTRUNID INTEGER NOT NULL, DBID INTEGER NOT NULL, DBRUNID INTEGER NOT NULL, "
    "STMTSTIM CHAR(26) NOT NULL, JOBUSER CHAR(10) COLLATE RTRIM NOT NULL, "
    "JOBNAME CHAR(10) COLLATE RTRIM NOT NULL, JOBNBR CHAR(6) COLLATE RTRIM NOT NULL, "
    "CURUSER CHAR(10) COLLATE RTRIM NOT NULL, CLIENTIP CHAR(15) COLLATE RTRIM NOT NULL, "
    "PGMNAME CHAR(10) COLLATE RTRIM NOT NULL, STMTTYPE CHAR(10) COLLATE RTRIM NOT NULL, "
    "STATEMENT VARCHAR(2000) NOT NULL, FLIB CHAR(10) COLLATE RTRIM NOT NULL, "
    "FNAME CHAR(10) COLLATE RTRIM NOT NULL, IDXNAME CHAR(10) COLLATE RTRIM NOT NULL, "
    "TCPU DECIMAL(15,0) NOT NULL, TETIM DECIMAL(15,0) NOT NULL, NBRREAD DECIMAL(15,0) NOT NULL, "
    "NBRWRITE DECIMAL(15,0) NOT NULL, NBRTBLSCN INTEGER NOT NULL, NBREIDXUSE INTEGER NOT NULL, "
    "NBRTIDXBLD INTEGER NOT NULL, NBRTFILBLD INTEGER NOT NULL, QTOID INTEGER NOT NULL, "
    "CVNREQD CHAR(1) NOT NULL, ODPREUSE CHAR(1) NOT NULL, PARMMARK CHAR(1) NOT NULL, "
    "MEMSORT CHAR(1) NOT NULL, LOCKWAIT DECIMAL(15,0) NOT NULL);"
    "CREATE INDEX YKFACTS1 ON YKFACTS (STMTRUNID);"
    "CREATE VIEW YKRUNFACTS AS SELECT DISTINCT STMTRUNID, DBID, DBRUNID, STMTSTIM, JOBUSER, JOBNAME, JOBNBR, "
    "CURUSER, CLIENTIP, PGMNAME, STMTTYPE, STATEMENT, TCPU, TETIM, NBRREAD, NBRWRITE, NBRTBLSCN, NBREIDXUSE, "
    "NBRTIDXBLD, NBRTFILBLD, QTOID, CVNREQD, ODPREUSE, PARMMARK, MEMSORT, LOCKWAIT FROM YKFACTS;";

// TEMPLNAME takes its blank default in every row, so all five are security policies rather than
// template assignments, and each names no proxy.
const char *const policies =
    "INSERT INTO YKMONSEC (PROFILE, STARTTIME, ENDTIME, EXITTYPE, ALWACCESS, PROXYUSER, AUDOP, "
    "DAYOFWEEK, LOCALPORT) VALUES "
    "('*PUBLIC', '00:00:00', '00:00:00', 'ODBC', 1, '*NONE', 0, 'All', 0), "
    "('*PUBLIC', '00:00:00', '00:00:00', 'FTP', 0, '*NONE', 1, 'All', 0), "
    "('QPGMR', '08:00:00', '18:00:00', 'FTP', 1, '*NONE', 1, 'All', 0), "
    "('QPGMR', '00:00:00', '00:00:00', 'TELNET', 1, '*NONE', 0, 'Saturday', 23), "
    "('DBAGRP', '00:00:00', '00:00:00', 'ODBC', 1, '*NONE', 1, 'All', 0);";

// One sample statement, shared by both generators: `type` fills OPERATION and STMTTYPE, `text`
// STATEMENT, `file` the file columns, and `index` IDXNAME.
struct Statement
{
    const char *type;
    const char *text;
    const char *file;
    const char *index; // existing index used; "" for none
};

// Six entries, picked with i % 6; in factRows, whether `index` is empty decides between a table
// scan and an index use.
const Statement statements[] = {
    {"SELECT", "SELECT * FROM SAMPLE.ORDERS WHERE CUSTNO = ?", "ORDERS", "ORDERS1"},
    {"SELECT", "SELECT ITEMNO, SUM(QTY) FROM SAMPLE.ORDERLINE GROUP BY ITEMNO", "ORDERLINE", ""},
    {"UPDATE", "UPDATE SAMPLE.CUSTOMER SET CREDIT = CREDIT - 100 WHERE CUSTNO = 1042", "CUSTOMER",
     "CUSTOMER1"},
    {"SELECT", "SELECT NAME FROM SAMPLE.CUSTOMER ORDER BY NAME", "CUSTOMER", ""},
    {"INSERT", "INSERT INTO SAMPLE.ORDERS VALUES (?, ?, ?, ?)", "ORDERS", ""},
    {"DELETE", "DELETE FROM SAMPLE.ORDERLINE WHERE ORDERNO < 100", "ORDERLINE", "ORDERLINE2"},
};

// Four of each, both picked with i % 4, so in logRows the user and the interface move together:
// ALICE always comes over FTP.
const char *const users[] = {"QPGMR", "ALICE", "BOB", "DBAUSER"};
const char *const interfaces[] = {"ODBC", "FTP", "TELNET", "DDM"};

QString logRows()
{
    QString script;
    // Each of the sixteen rounds appends one YKCONLOG, one YKOBJLOG and one YKSQLLOG insert
    // sharing the same time, user and job, so the three logs line up on them.
    for (int i = 0; i < 16; ++i) {
        const QString user = QLatin1String(users[i % 4]);
        // Days cycle 1 to 3 and minutes step by 37 from 480: i = 4 gives day 2 at minute 628,
        // 10.28. The date column is the timestamp's first ten characters.
        const QString time = timestamp(1 + i % 3, 480 + 37 * i);
        const QString date = time.left(10);
        // Every fifth row from i = 2 (rows 2, 7 and 12) is a refused connection with a reason;
        // accepted rows carry an empty reason.
        const bool rejected = i % 5 == 2;
        script += QStringLiteral("INSERT INTO YKCONLOG VALUES (%1, %2, %3, %4, %5, %6, %7, %8);")
                      .arg(SqlQuoting::literal(time), SqlQuoting::literal(date), SqlQuoting::literal(user),
                           SqlQuoting::literal(QLatin1String(interfaces[i % 4])),
                           SqlQuoting::literal(QStringLiteral("10.0.0.%1").arg(10 + i % 6)),
                           SqlQuoting::literal(QStringLiteral("%1/QUSER/QZDASOINIT").arg(100200 + i)),
                           SqlQuoting::literal(rejected ? "N" : "Y"),
                           SqlQuoting::literal(rejected ? "Access refused by security policy" : ""));
        const Statement &s = statements[i % 6];
        // The access count is a number, so it goes in by its own arg call after the five quoted
        // strings; it runs 1 to 4 with i.
        script += QStringLiteral("INSERT INTO YKOBJLOG VALUES (%1, %2, %3, 'SAMPLE', %4, %5, %6);")
                      .arg(SqlQuoting::literal(time), SqlQuoting::literal(user), SqlQuoting::literal(QLatin1String(interfaces[i % 4])),
                           SqlQuoting::literal(QLatin1String(s.file)), SqlQuoting::literal(QLatin1String(s.type)))
                      .arg(1 + i % 4);
        // Only rows 3 and 10 are canceled; only they get a query limit of 30 and an estimated time
        // of 95, while every other row has zero.
        const bool canceled = i % 7 == 3;
        // The figures grow linearly with i: row 2 has 66 ms CPU, 262 ms elapsed, 18 auxiliary I/O
        // and 6 rows returned. TEMPIDX is 1 for rows 1, 5, 9 and 13.
        script += QStringLiteral("INSERT INTO YKSQLLOG VALUES (%1, %2, %3, %4, 'ODBC', %5, 'SAMPLE', "
                                 "%6, %7, %8, %9, %10, %11, %12, %13, %14);")
                      .arg(SqlQuoting::literal(time), SqlQuoting::literal(date), SqlQuoting::literal(user),
                           SqlQuoting::literal(QStringLiteral("%1/QUSER/QZDASOINIT").arg(100200 + i)),
                           SqlQuoting::literal(QLatin1String(s.text)), SqlQuoting::literal(QLatin1String(s.file)))
                      .arg(40 + 13 * i)
                      .arg(120 + 71 * i)
                      .arg(8 + 5 * i)
                      .arg(3 * i)
                      .arg(i % 4 == 1 ? 1 : 0)
                      .arg(SqlQuoting::literal(canceled ? "Y" : "N"))
                      .arg(canceled ? 30 : 0)
                      .arg(canceled ? 95 : 0);
    }
    return script;
}

QString factRows()
{
    QString script;
    // Thirty-six runs, each with exactly one YKFACTS row for its one file. STMTRUNID is i + 1, and
    // the runs split into two database runs of 18: DBRUNID and the day are both 1 + i / 18.
    for (int i = 0; i < 36; ++i) {
        const Statement &s = statements[i % 6];
        const QString user = QLatin1String(users[i % 4]);
        // An empty index string means the statement used no existing index.
        const bool hasIndex = s.index[0] != '\0';
        // JOBNBR cycles over five numbers with i % 5 and the client address over four with i % 4;
        // each run starts 11 minutes after the previous one, from minute 540.
        script += QStringLiteral(
                      "INSERT INTO YKFACTS VALUES (%1, 1, %2, %3, 'QUSER', 'QZDASOINIT', %4, %5, "
                      "%6, 'QZDASQL', %7, %8, 'SAMPLE', %9, %10, ")
                      .arg(i + 1)
                      .arg(1 + i / 18)
                      .arg(SqlQuoting::literal(timestamp(1 + i / 18, 540 + 11 * i)))
                      .arg(SqlQuoting::literal(QString::number(200100 + i % 5)))
                      .arg(SqlQuoting::literal(user), SqlQuoting::literal(QStringLiteral("10.0.0.%1").arg(20 + i % 4)),
                           SqlQuoting::literal(QLatin1String(s.type)), SqlQuoting::literal(QLatin1String(s.text)),
                           SqlQuoting::literal(QLatin1String(s.file)), SqlQuoting::literal(QLatin1String(s.index)));
        // Run i = 1, the grouped ORDERLINE SELECT with no index, gets TCPU 52, TETIM 27919,
        // NBRREAD 11, no writes, one table scan and a temporary index build. Because 1 % 4 is 1,
        // it also gets a temporary file build. Only the INSERT and DELETE entries (i % 6 of 4 or
        // 5) have writes, 1 + i % 3.
        script += QStringLiteral("%1, %2, %3, %4, %5, %6, %7, %8, %9, ")
                      .arg(15 + (i * 37) % 400)
                      .arg(20000 + (i * 7919) % 900000)
                      .arg(10 * (i % 9) + 1)
                      .arg(i % 6 >= 4 ? 1 + i % 3 : 0)
                      .arg(hasIndex ? 0 : 1)
                      .arg(hasIndex ? 1 : 0)
                      .arg(i % 6 == 1 || i % 6 == 3 ? 1 : 0)
                      .arg(i % 6 == 1 && i % 4 == 1 ? 1 : 0)
                      .arg(i % 11 == 4 ? 1 : 0);
        // CVNREQD is Y when i % 5 == 2, and ODPREUSE is N for every third run. PARMMARK is Y
        // exactly for statements containing a ? marker, and MEMSORT is Y for statements[3], the
        // ORDER BY. LOCKWAIT is nonzero only for the UPDATE, at 5 + i, so run 2 waits 7.
        script += QStringLiteral("%1, %2, %3, %4, %5);")
                      .arg(SqlQuoting::literal(i % 5 == 2 ? "Y" : "N"), SqlQuoting::literal(i % 3 == 0 ? "N" : "Y"),
                           SqlQuoting::literal(QString::fromLatin1(s.text).contains(u'?') ? "Y" : "N"),
                           SqlQuoting::literal(i % 6 == 3 ? "Y" : "N"))
                      .arg(i % 6 == 2 ? 5 + i : 0);
    }
    return script;
}

} // namespace

QString ReportTables::schema()
{
    // The fixed text is joined with inserts rebuilt on every call.
    return QLatin1String(tables) + QLatin1String(policies) + logRows() + factRows();
}
