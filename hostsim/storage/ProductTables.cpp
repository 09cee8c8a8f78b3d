/*
 * Builds the SQL scripts that fill a new host's system and product data libraries: table
 * definitions, the fixed privilege list, system values and object catalogue rows. Each function
 * only returns text and the caller runs it, so every value is quoted through SqlQuoting::literal.
 * Every statement ends with a semicolon, so scripts can be joined end to end.
 */
#include "hostsim/storage/ProductTables.h"

#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/storage/HostNames.h"

#include <QStringList>

namespace {

// One row of YKPRIV; each field is written to the column in the same position.
struct Privilege
{
    const char *code;
    int ident;
    const char *description;
};

// Rows go into YKPRIV in the order listed here, each ident taken as given.
const Privilege privileges[] = {
    {"CONNECT", 0, "Connect to the server"},
    {"DBE", 0, "Database tools"},
    {"BWSDBINF", 1, "Browse database information"},
    {"DBINF", 1, "Database information explorer"},
    {"SQL", 1, "SQL tools"},
    {"ANZSQL", 2, "Explain SQL statements"},
    {"IMPORTSQL", 2, "Import SQL statements"},
    {"IDXADV", 1, "Index advisor"},
    {"CRTIDXADV", 2, "Start index advisor runs"},
    {"DLTIDXADV", 2, "Delete index advice"},
    {"CRTIDX", 2, "Create indexes"},
    {"CRTIDXSCR", 2, "Create index scripts"},
    {"IDXSQL", 2, "Create indexes from explain"},
    {"DBPROF", 1, "Database profiles"},
    {"CRTDBPROF", 2, "Create and change database profiles"},
    {"DLTDBPROF", 2, "Delete database profiles"},
    {"STRDBPROF", 2, "Start and schedule database profiles"},
    {"RPTDBPROF", 2, "Report on database profiles"},
    {"AUTODBA", 0, "Autonomic DBA"},
    {"AUTOADVICE", 1, "Discover advice"},
    {"AUTOACTION", 1, "Carry out advice"},
    {"AUTOUNDO", 1, "Undo advice"},
    {"AUTOCFG", 1, "Configure autonomic DBA"},
    {"AUTOCLEAR", 1, "Clear advice"},
    {"AUTOFILTER", 1, "Object filters"},
    {"AUTOSCHED", 1, "Schedules"},
    {"DBAOPT", 0, "Options"},
    {"DBAPRIV", 1, "Operation privileges"},
};

// Every value, an empty attribute included, is quoted as a literal, so text with an apostrophe
// stays one value. The arguments must match YKOBJCAT's five columns in order.
QString catalogueRow(const QString &library, const QString &object, const QString &type,
                     const QString &attribute, const QString &text)
{
    return QStringLiteral("INSERT INTO YKOBJCAT VALUES (%1, %2, %3, %4, %5);")
        .arg(SqlQuoting::literal(library), SqlQuoting::literal(object), SqlQuoting::literal(type), SqlQuoting::literal(attribute), SqlQuoting::literal(text));
}

} // namespace

QString ProductTables::dataLibrarySchema()
{
    // COLLATE RTRIM on the CHAR columns makes comparisons ignore trailing blanks, so 'ABC' equals
    // 'ABC   '. The YKPRIVUSR1 index serves lookups by user first, then by privilege.
    QString script = QStringLiteral(
        "CREATE TABLE YKPRIV (PRIVTYPE CHAR(10) COLLATE RTRIM NOT NULL, IDENT INTEGER NOT NULL, "
        "DESC CHAR(50) COLLATE RTRIM NOT NULL);"
        "CREATE TABLE YKPRIVUSR (PRIVTYPE CHAR(10) COLLATE RTRIM NOT NULL, USERID CHAR(10) COLLATE RTRIM NOT NULL, "
        "AUTH CHAR(3) COLLATE RTRIM NOT NULL);"
        "CREATE INDEX YKPRIVUSR1 ON YKPRIVUSR (USERID, PRIVTYPE);"
        "CREATE TABLE YKOBJCAT (LIBRARY CHAR(10) COLLATE RTRIM NOT NULL, OBJECT CHAR(10) COLLATE RTRIM NOT NULL, "
        "OBJTYPE CHAR(10) COLLATE RTRIM NOT NULL, OBJATTR CHAR(10) COLLATE RTRIM NOT NULL, "
        "TEXT CHAR(50) COLLATE RTRIM NOT NULL, PRIMARY KEY (LIBRARY, OBJECT, OBJTYPE));"
        "CREATE TABLE YKCMDLOG (LOGTIME CHAR(26) NOT NULL, JOB CHAR(28) COLLATE RTRIM NOT NULL, "
        "USERID CHAR(10) COLLATE RTRIM NOT NULL, COMMAND VARCHAR(20000) COLLATE RTRIM NOT NULL);");
    // ident is a number and goes in unquoted; the code and the description are quoted.
    for (const Privilege &privilege : privileges) {
        script += QStringLiteral("INSERT INTO YKPRIV VALUES (%1, %2, %3);")
                      .arg(SqlQuoting::literal(QLatin1String(privilege.code)))
                      .arg(privilege.ident)
                      .arg(SqlQuoting::literal(QLatin1String(privilege.description)));
    }
    return script;
}

QString ProductTables::systemLibrarySchema()
{
    // HSSYSVAL is keyed by NAME, so each value appears once; HSPTF is keyed by product and PTF
    // together.
    return QStringLiteral(
        "CREATE TABLE HSSYSVAL (NAME CHAR(20) COLLATE RTRIM PRIMARY KEY, VALUE CHAR(64) COLLATE RTRIM NOT NULL);"
        "INSERT INTO HSSYSVAL VALUES ('OSLEVEL', 'V07R04M00'), ('SERVERLEVEL', 'DBA4.0.001'), "
        "('CLIENTLEVEL', 'DBA4.0.001'), ('PTFLEVEL', '0012'), ('PTFDATE', '2026-11-30'), ('SYSNAME', 'HOSTSIM');"
        "CREATE TABLE HSPTF (PRODUCT CHAR(7) COLLATE RTRIM NOT NULL, PTFID CHAR(7) COLLATE RTRIM NOT NULL, "
        "STATUS CHAR(1) COLLATE RTRIM NOT NULL, PRIMARY KEY (PRODUCT, PTFID));"
        "INSERT INTO HSPTF VALUES ('5722SS1', 'SI24580', 'Y'), ('5722SS1', 'SI12938', 'Y'), "
        "('5722SS1', 'SI13432', 'Y'), ('5722999', 'MF34224', 'Y');");
}

QString ProductTables::catalogueRows(const QStringList &programs)
{
    const QString lib = QStringLiteral("*LIB");
    // Every library gets a *LIB row under QSYS, and the two job descriptions sit in their own
    // libraries.
    QString script = catalogueRow(HostNames::systemLibrary, HostNames::systemLibrary, lib, QStringLiteral("PROD"),
                                  QStringLiteral("System library"))
                     + catalogueRow(HostNames::systemLibrary, HostNames::programLibrary, lib,
                                    QStringLiteral("PROD"), QStringLiteral("Product programs"))
                     + catalogueRow(HostNames::systemLibrary, HostNames::dataLibrary, lib, QStringLiteral("PROD"),
                                    QStringLiteral("Product data"))
                     + catalogueRow(HostNames::systemLibrary, HostNames::generalLibrary, lib,
                                    QStringLiteral("PROD"), QStringLiteral("General purpose library"))
                     + catalogueRow(HostNames::systemLibrary, HostNames::sampleLibrary, lib, QStringLiteral("TEST"),
                                    QStringLiteral("Sample orders database"))
                     + catalogueRow(HostNames::generalLibrary, QStringLiteral("QDFTJOBD"), QStringLiteral("*JOBD"),
                                    QString(), QStringLiteral("Default job description"))
                     + catalogueRow(HostNames::programLibrary, QStringLiteral("YKJOBD"), QStringLiteral("*JOBD"),
                                    QString(), QStringLiteral("Product job description"));
    // One *PGM row per program, all in YKPGM. Because (LIBRARY, OBJECT, OBJTYPE) is YKOBJCAT's
    // key, a name given twice makes its INSERT fail, and the script with it. Example: two programs
    // give nine statements in all.
    for (const QString &program : programs)
        script += catalogueRow(HostNames::programLibrary, program, QStringLiteral("*PGM"), QStringLiteral("CLE"),
                               QStringLiteral("Product program"));
    return script;
}
