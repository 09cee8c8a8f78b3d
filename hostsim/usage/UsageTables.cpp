/*
 * Builds the usage tables in one SQL script and provides the CONVERTIPTONUMERIC SQL function.
 * schema() creates the profile, filter and repository tables and then appends profileVersion(),
 * whose triggers count changes to the profile tables in the single YKPRFVER row.
 * registerFunctions() binds convertIpToNumeric to a connection. That function parses its argument
 * with ipToNumber(), the same code C++ callers use, so SQL and C++ agree on which texts are
 * addresses.
 */
#include "hostsim/usage/UsageTables.h"

#include "hostsim/sql/SqliteConnection.h"

#include <QStringList>

#include <sqlite3.h>

namespace {

void convertIpToNumeric(sqlite3_context *context, int, sqlite3_value **argv)
{
    // A NULL argument yields a null pointer and zero bytes, which gives empty text and so a NULL
    // result.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])),
                                           sqlite3_value_bytes(argv[0]));
    const qint64 number = UsageTables::ipToNumber(text);
    // ipToNumber() returns -1 for text that is not an address, and SQL sees that as NULL rather
    // than a number.
    if (number < 0)
        sqlite3_result_null(context);
    else
        sqlite3_result_int64(context, number);
}

// Every table the collectors read the active profiles and their filters from.
const char *const profileTables[] = {"YKDBPROF",   "YKDBRUNS",  "YKFILTER",  "YKFILTPROF", "YKJOBNAME", "YKJOBUSER",
                                     "YKCURUSER",  "YKIPADDRSS", "YKFILTFILE", "YKTHRESHLD", "YKPRFJOB"};

// A change to any of them counts one more in YKPRFVER, whoever makes it, so that the
// collectors need not read the profiles again when only the repository changed.
QString profileVersion()
{
    // A single row that starts at 0. SQLite triggers fire once per row, so an UPDATE touching
    // three profile rows adds 3.
    QString script = QStringLiteral("CREATE TABLE YKPRFVER (VERSION INTEGER NOT NULL);"
                                    "INSERT INTO YKPRFVER VALUES (0);");
    // Eleven tables times three kinds of change make 33 triggers, named like
    // YKPRFVER_YKFILTER_DELETE.
    for (const char *table : profileTables) {
        for (const char *change : {"INSERT", "UPDATE", "DELETE"}) {
            script += QStringLiteral("CREATE TRIGGER YKPRFVER_%1_%2 AFTER %2 ON %1 "
                                     "BEGIN UPDATE YKPRFVER SET VERSION = VERSION + 1; END;")
                          .arg(QLatin1String(table), QLatin1String(change));
        }
    }
    return script;
}

} // namespace

QString UsageTables::schema()
{
    // COLLATE RTRIM makes comparisons ignore trailing spaces, so 'ABC  ' matches 'ABC'. STATEMENT
    // uses BINARY, so texts that differ only in trailing spaces stay separate YKRSTMT rows.
    // INTEGER PRIMARY KEY columns are filled in by SQLite when an insert leaves them out. The
    // YKSCDID view pads ids to six digits, so 42 becomes '000042'. The trigger script comes last
    // because a trigger needs its table to exist already.
    return QStringLiteral(
        // profiles, their runs and the repository's size cap
        "CREATE TABLE YKDBPROF (DBID INTEGER PRIMARY KEY, DBNAME VARCHAR(50) COLLATE RTRIM NOT NULL UNIQUE, "
        "DBSTATUS CHAR(1) COLLATE RTRIM NOT NULL DEFAULT '0', PRFTYPE CHAR(1) COLLATE RTRIM NOT NULL, "
        "QSQSRVR CHAR(1) COLLATE RTRIM NOT NULL DEFAULT 'N', DBCRTUSER CHAR(10) COLLATE RTRIM NOT NULL DEFAULT '');"
        "CREATE TABLE YKDBRUNS (DBID INTEGER NOT NULL, DBRUNID INTEGER PRIMARY KEY, "
        "DBBADRUN CHAR(1) COLLATE RTRIM NOT NULL DEFAULT 'N', DBSCDSTRT TIMESTAMP, DBSCDEND TIMESTAMP, "
        "DBACTSTRT TIMESTAMP, DBACTEND TIMESTAMP);"
        "CREATE INDEX YKDBRUNS1 ON YKDBRUNS (DBID);"
        // the host job schedule entry of each schedule row, by its number
        "CREATE VIEW YKSCDID AS SELECT SCDID, SCDNAME, SUBSTR('000000' || SCDID, -6, 6) AS SCDNBR FROM YKSCD;"
        "CREATE TABLE YKRREPCFG (REPMAXMEG INTEGER NOT NULL);"
        "INSERT INTO YKRREPCFG VALUES (500);"
        // filters
        "CREATE TABLE YKFILTER (FILTERID INTEGER NOT NULL, FILTERNAME CHAR(10) COLLATE RTRIM NOT NULL, "
        "FILTERCAT CHAR(1) COLLATE RTRIM NOT NULL, FILTERTYPE CHAR(2) COLLATE RTRIM NOT NULL, "
        "FILTERLEN INTEGER NOT NULL, FILTERCOMP INTEGER NOT NULL, FILTERVAL VARCHAR(64) COLLATE RTRIM NOT NULL);"
        "CREATE INDEX YKFILTER1 ON YKFILTER (FILTERID);"
        "CREATE TABLE YKFILTPROF (DBPROFID INTEGER NOT NULL, FILTERID INTEGER NOT NULL);"
        "CREATE TABLE YKJOBNAME (DBPROFID INTEGER NOT NULL, JOBNAME CHAR(10) COLLATE RTRIM NOT NULL);"
        "CREATE TABLE YKJOBUSER (DBPROFID INTEGER NOT NULL, JOBUSER CHAR(10) COLLATE RTRIM NOT NULL);"
        "CREATE TABLE YKCURUSER (DBPROFID INTEGER NOT NULL, CURUSER CHAR(10) COLLATE RTRIM NOT NULL);"
        "CREATE TABLE YKIPADDRSS (DBPROFID INTEGER NOT NULL, IP CHAR(15) COLLATE RTRIM NOT NULL);"
        "CREATE TABLE YKFILTFILE (DBPROFID INTEGER NOT NULL, FILEFILTER VARCHAR(2800) COLLATE RTRIM NOT NULL);"
        "CREATE TABLE YKTHRESHLD (DBPROFID INTEGER NOT NULL, THRESHOLD INTEGER NOT NULL);"
        // the running jobs an interactive-start profile follows
        "CREATE TABLE YKPRFJOB (DBID INTEGER NOT NULL, JOBNAME CHAR(10) COLLATE RTRIM NOT NULL, "
        "JOBUSER CHAR(10) COLLATE RTRIM NOT NULL, JOBNBR CHAR(6) COLLATE RTRIM NOT NULL);"
        // the statement repository
        "CREATE TABLE YKRJOB (JOBID INTEGER PRIMARY KEY, JOBUSER CHAR(10) COLLATE RTRIM NOT NULL, "
        "JOBNAME CHAR(10) COLLATE RTRIM NOT NULL, JOBNBR CHAR(6) COLLATE RTRIM NOT NULL, "
        "CURUSER CHAR(10) COLLATE RTRIM NOT NULL, CLIENTIP CHAR(15) COLLATE RTRIM NOT NULL);"
        "CREATE TABLE YKRLIB (LIBID INTEGER PRIMARY KEY, LIBNAME CHAR(10) COLLATE RTRIM NOT NULL UNIQUE);"
        "CREATE TABLE YKRPGM (PGMID INTEGER PRIMARY KEY, PGMNAME CHAR(10) COLLATE RTRIM NOT NULL, "
        "PGMLIBID INTEGER NOT NULL);"
        "CREATE TABLE YKRFILE (FID INTEGER PRIMARY KEY, FNAME CHAR(10) COLLATE RTRIM NOT NULL, "
        "FLIBID INTEGER NOT NULL);"
        "CREATE TABLE YKRPF (PFNAME CHAR(10) COLLATE RTRIM NOT NULL, PFLIBID INTEGER NOT NULL, "
        "PRIMARY KEY (PFNAME, PFLIBID));"
        "CREATE TABLE YKRLF (LFNAME CHAR(10) COLLATE RTRIM NOT NULL, LFLIBID INTEGER NOT NULL, "
        "PRIMARY KEY (LFNAME, LFLIBID));"
        "CREATE TABLE YKRIDX (IDXNAME CHAR(10) COLLATE RTRIM NOT NULL, IDXLIBID INTEGER NOT NULL, "
        "PRIMARY KEY (IDXNAME, IDXLIBID));"
        "CREATE TABLE YKRSTMT (STMTID INTEGER PRIMARY KEY, STATEMENT VARCHAR(32000) COLLATE BINARY NOT NULL);"
        "CREATE INDEX YKRSTMT1 ON YKRSTMT (STATEMENT);"
        "CREATE TABLE YKRSDETAIL (STMTRUNID INTEGER PRIMARY KEY, STMTID INTEGER NOT NULL, PGMID INTEGER NOT NULL, "
        "JOBID INTEGER NOT NULL, TCPU DECIMAL(15,0) NOT NULL, STMTSTIM TIMESTAMP NOT NULL, "
        "NBRREAD DECIMAL(15,0) NOT NULL, NBRWRITE DECIMAL(15,0) NOT NULL, TETIM DECIMAL(15,0) NOT NULL, "
        "NBRTBLSCN INTEGER NOT NULL, NBREIDXUSE INTEGER NOT NULL, NBRTIDXBLD INTEGER NOT NULL, "
        "NBRTFILBLD INTEGER NOT NULL, QTOID INTEGER NOT NULL, CVNREQD CHAR(1) COLLATE RTRIM NOT NULL, "
        "ORDERING CHAR(1) COLLATE RTRIM NOT NULL, GROUPING CHAR(1) COLLATE RTRIM NOT NULL, "
        "JOINING CHAR(1) COLLATE RTRIM NOT NULL, UNIONING CHAR(1) COLLATE RTRIM NOT NULL, "
        "SUBQUERY CHAR(1) COLLATE RTRIM NOT NULL);"
        "CREATE TABLE YKRPRFDX (STMTRUNID INTEGER NOT NULL, DBID INTEGER NOT NULL, DBRUNID INTEGER NOT NULL);"
        "CREATE INDEX YKRPRFDX1 ON YKRPRFDX (DBRUNID);"
        "CREATE INDEX YKRPRFDX2 ON YKRPRFDX (STMTRUNID);"
        "CREATE TABLE YKRFIMPL (STMTRUNID INTEGER NOT NULL, FID INTEGER NOT NULL);"
        "CREATE INDEX YKRFIMPL1 ON YKRFIMPL (STMTRUNID);")
           + profileVersion();
}

void UsageTables::registerFunctions(SqliteConnection *connection)
{
    // One argument, and deterministic, so SQLite may treat equal calls as equal results.
    sqlite3_create_function_v2(connection->handle(), "CONVERTIPTONUMERIC", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, convertIpToNumeric, nullptr, nullptr, nullptr);
}

qint64 UsageTables::ipToNumber(const QString &address)
{
    const QStringList parts = address.trimmed().split(u'.');
    // "10.0.0" or "1.2.3.4.5" fails here, before any part is parsed.
    if (parts.size() != 4)
        return -1;
    qint64 number = 0;
    for (const QString &part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        // isEmpty is tested before front(), so front() never sees an empty part. A leading sign or
        // space, as in "+1", is refused even where toInt would accept it.
        if (!ok || part.isEmpty() || value < 0 || value > 255 || !part.front().isDigit())
            return -1;
        number = number * 256 + value;
    }
    return number;
}
