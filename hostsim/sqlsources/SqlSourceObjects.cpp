/*
 * Creates and reads the tables of SQL held in host objects. At init, create attaches the data and
 * sample libraries to the system library, and in one transaction it makes HSOBJSQL and HSQRYDEF
 * and fills the sample library with objects, embedded statements, queries and a source file
 * QSQLSRC with two members. It then refreshes the catalogue, describes QSQLSRC and marks it as a
 * source file. Later, statementsOf and queryOf read the statements back on a session connection
 * through QSYS-qualified names.
 */
#include "hostsim/sqlsources/SqlSourceObjects.h"

#include "hostsim/catalogue/CatalogueFiles.h"
#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

#include <QDateTime>

namespace {

// COLLATE RTRIM lets blank-padded names compare equal to trimmed ones. The primary keys allow one
// row per statement number of an object, and one query statement per object and type.
const QString systemTables = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS HSOBJSQL (LIBRARY CHAR(10) COLLATE RTRIM NOT NULL, OBJECT CHAR(10) COLLATE RTRIM NOT "
    "NULL, OBJTYPE CHAR(10) COLLATE RTRIM NOT NULL, STMTNBR INTEGER NOT NULL, STMTTEXT VARCHAR(8000) NOT NULL, "
    "SAVED CHAR(21) COLLATE RTRIM NOT NULL, PRIMARY KEY (LIBRARY, OBJECT, OBJTYPE, STMTNBR));"
    "CREATE TABLE IF NOT EXISTS HSQRYDEF (LIBRARY CHAR(10) COLLATE RTRIM NOT NULL, OBJECT CHAR(10) COLLATE RTRIM NOT "
    "NULL, OBJTYPE CHAR(10) COLLATE RTRIM NOT NULL, STMTTEXT VARCHAR(8000) NOT NULL, "
    "PRIMARY KEY (LIBRARY, OBJECT, OBJTYPE));");

// One row of the YKOBJCAT catalogue; packages and queries have an empty attribute.
struct SampleObject
{
    const char *name;
    const char *type;
    const char *attribute;
    const char *text;
};

// statementsOf finds an object only through these catalogue rows, so an object with statements but
// no entry here would read as not found.
const SampleObject sampleObjects[] = {
    {"ORDPGM", "*PGM", "SQLRPGLE", "Order inquiry and price update"},
    {"CUSTSRV", "*SRVPGM", "SQLRPGLE", "Customer services"},
    {"ORDPKG", "*SQLPKG", "", "Order line package"},
    {"CUSTQRY", "*QRYDFN", "", "Customers of one city"},
    {"ORDQM", "*QMQRY", "", "Open orders by total"},
};

// number becomes STMTNBR, which orders the statements in a listing and heads each one.
struct EmbeddedStatement
{
    const char *object;
    const char *type;
    int number;
    const char *text;
};

// Cursor work, skipped statements, host variables and continuations: all that a listing holds.
const EmbeddedStatement embeddedStatements[] = {
    {"ORDPGM", "*PGM", 10,
     "DECLARE C1 CURSOR FOR SELECT ORDERNO, TOTAL FROM SAMPLE/ORDERS WHERE CUSTNO = :CUSTNO AND STATUS = :STATUS "
     "ORDER BY TOTAL DESC"},
    {"ORDPGM", "*PGM", 20, "OPEN C1"},
    {"ORDPGM", "*PGM", 25,
     "FETCH C1 INTO :ORDERNO, :TOTAL, :CUSTNO, :STATUS, :ORDERDATE, :SHIPDATE, :ITEMS, :NOTE, :PRIORITY, :REGION, :A"},
    {"ORDPGM", "*PGM", 30, "CLOSE C1"},
    {"ORDPGM", "*PGM", 35, "UPDATE SAMPLE/ITEM SET PRICE = :NEWPRICE, DESCR = :DESCR WHERE ITEMNO = :ITEMNO"},
    {"ORDPGM", "*PGM", 40, "DECLARE C2 CURSOR FOR S1"},
    {"ORDPGM", "*PGM", 45, "PREPARE S1 FROM :STMT"},
    {"ORDPGM", "*PGM", 50, "EXECUTE IMMEDIATE :STMT"},
    {"CUSTSRV", "*SRVPGM", 12, "SELECT NAME, CITY INTO :NAME, :CITY FROM SAMPLE/CUSTOMER WHERE CUSTNO = :CUSTNO"},
    {"ORDPKG", "*SQLPKG", 2, "SELECT COUNT(*) FROM SAMPLE/ORDERLINE WHERE ITEMNO = ?"},
};

// Each entry holds the object, its type and its statement, in that order, as queryOf reads them.
const char *const queries[][3] = {
    {"CUSTQRY", "*QRYDFN", "SELECT CUSTNO, NAME, CITY FROM SAMPLE/CUSTOMER WHERE CITY = 'LYON' ORDER BY NAME"},
    {"ORDQM", "*QMQRY",
     "SELECT ORDERNO, CUSTNO, TOTAL FROM SAMPLE/ORDERS WHERE STATUS = 'O' AND TOTAL > 500 ORDER BY TOTAL DESC"},
};

struct SourceMember
{
    const char *member;
    const char *text;
    QList<const char *> lines;
};

// Built on the first call and shared afterwards.
const QList<SourceMember> &sourceMembers()
{
    static const QList<SourceMember> members = {
        {"OPENORD", "Open orders of the big customers", {"-- Open orders of the big customers", "SELECT O.ORDERNO, O.TOTAL, C.NAME",
                     "  FROM SAMPLE/ORDERS O, SAMPLE/CUSTOMER C", " WHERE O.CUSTNO = C.CUSTNO",
                     "   AND O.STATUS = 'O'", " ORDER BY O.TOTAL DESC;"}},
        {"ITEMSALE", "Quantities sold by item", {"SELECT ITEMNO, SUM(QTY) FROM SAMPLE/ORDERLINE", " GROUP BY ITEMNO;"}},
    };
    return members;
}

QString sampleRows()
{
    // One timestamp is taken for all statements, so every planned statement in a listing shows the
    // same save time. Its form, such as "03/05/24 at 14:07:09", fits CHAR(21).
    const QString saved = QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yy 'at' hh:mm:ss"));
    QString script;
    for (const EmbeddedStatement &statement : embeddedStatements) {
        // main is the system library that create opens, while YKDATA and SAMPLE resolve only
        // through the ATTACH statements that create puts before this script.
        script += QStringLiteral("INSERT INTO main.HSOBJSQL VALUES ('SAMPLE', %1, %2, %3, %4, %5);")
                      .arg(SqlQuoting::literal(QLatin1String(statement.object)), SqlQuoting::literal(QLatin1String(statement.type)))
                      .arg(statement.number)
                      .arg(SqlQuoting::literal(QLatin1String(statement.text)), SqlQuoting::literal(saved));
    }
    for (const auto &query : queries) {
        script += QStringLiteral("INSERT INTO main.HSQRYDEF VALUES ('SAMPLE', %1, %2, %3);")
                      .arg(SqlQuoting::literal(QLatin1String(query[0])), SqlQuoting::literal(QLatin1String(query[1])),
                           SqlQuoting::literal(QLatin1String(query[2])));
    }
    for (const SampleObject &object : sampleObjects) {
        script += QStringLiteral("INSERT INTO YKDATA.YKOBJCAT VALUES ('SAMPLE', %1, %2, %3, %4);")
                      .arg(SqlQuoting::literal(QLatin1String(object.name)), SqlQuoting::literal(QLatin1String(object.type)),
                           SqlQuoting::literal(QLatin1String(object.attribute)), SqlQuoting::literal(QLatin1String(object.text)));
    }
    // QSQLSRC holds 80 data characters per record, and the HSSRCPF row lists it as a source file.
    script += QStringLiteral("CREATE TABLE SAMPLE.QSQLSRC (%1);").arg(SqlSourceObjects::sourceFileColumns(80))
              + QStringLiteral("INSERT INTO main.HSSRCPF VALUES ('SAMPLE', 'QSQLSRC');");
    for (const SourceMember &member : sourceMembers()) {
        const QString name = SqlQuoting::literal(QLatin1String(member.member));
        script += QStringLiteral("INSERT INTO main.HSSRCMBR VALUES ('SAMPLE', 'QSQLSRC', %1, 'SQL', %2);")
                      .arg(name, SqlQuoting::literal(QLatin1String(member.text)));
        // Sequences climb by 100 and are printed divided by 100 with two decimals, so the third
        // line gets 300 / 100.0, written "3.00", which fits SRCSEQ DECIMAL(6,2).
        int sequence = 0;
        for (const char *line : member.lines) {
            sequence += 100;
            script += QStringLiteral("INSERT INTO SAMPLE.QSQLSRC VALUES (%1, %2, 261214, %3);")
                          .arg(name)
                          .arg(sequence / 100.0, 0, 'f', 2)
                          .arg(SqlQuoting::literal(QLatin1String(line)));
        }
    }
    return script;
}

} // namespace

SqlSourceObjects::SqlSourceObjects(const HostStorage &storage)
    : m_storage(storage)
{
}

QString SqlSourceObjects::sourceFileColumns(int dataLength)
{
    // All members of a source file share one table, and each row is one record tagged with its
    // member in SRCMBR.
    return QStringLiteral("SRCMBR CHAR(10) COLLATE RTRIM NOT NULL, SRCSEQ DECIMAL(6,2) NOT NULL, "
                          "SRCDAT DECIMAL(6,0) NOT NULL, SRCDTA CHAR(%1) COLLATE RTRIM NOT NULL")
        .arg(dataLength);
}

// On QSYS, with the product's data library and the sample library attached.
bool SqlSourceObjects::create(QString *error) const
{
    SqliteConnection db;
    SqlError failure;
    QString script;
    // The script names the attached databases by their library names, which is how the sample rows
    // reach YKDATA and SAMPLE.
    for (const QString &library : {HostNames::dataLibrary, HostNames::sampleLibrary})
        script += QStringLiteral("ATTACH %1 AS %2;").arg(SqlQuoting::literal(m_storage.libraryPath(library)), library);
    // BEGIN and COMMIT wrap the tables and every sample row, so the seed data goes in as one unit.
    script += QStringLiteral("BEGIN;") + systemTables + sampleRows() + QStringLiteral("COMMIT;");
    // If opening or the script fails, the SQL error text is passed out and the catalogue steps are
    // skipped.
    if (!db.open(m_storage.libraryPath(HostNames::systemLibrary), &failure) || !db.execute(script, &failure)) {
        *error = failure.text;
        return false;
    }
    const CatalogueFiles catalogue(m_storage);
    // The order matters: the refresh must catalogue QSQLSRC before describe and markSourceFile
    // work on its catalogue row. The first failing step stops the chain and leaves its error.
    return catalogue.refresh(error)
           && catalogue.describe(HostNames::sampleLibrary, QStringLiteral("QSQLSRC"),
                                 {QStringLiteral("PF"), QStringLiteral("SQL source"), {}}, error)
           && markSourceFile(m_storage, HostNames::sampleLibrary, QStringLiteral("QSQLSRC"), error);
}

bool SqlSourceObjects::markSourceFile(const HostStorage &storage, const QString &library, const QString &file,
                                      QString *error)
{
    SqlError failure;
    ResultTable ignored;
    // The UPDATE only has an effect when QADBXREF already has a row for the library and file.
    if (!SqliteConnection::runOnce(storage.libraryPath(HostNames::systemLibrary),
                                   QStringLiteral("UPDATE QADBXREF SET DBXTYP = 'S' WHERE DBXLIB = ? AND DBXFIL = ?"),
                                   {library, file}, &ignored, &failure)) {
        *error = failure.text;
        return false;
    }
    return true;
}

std::optional<QList<SqlListing::Statement>> SqlSourceObjects::statementsOf(SqliteConnection &session,
                                                                           const QString &library,
                                                                           const QString &object,
                                                                           const QString &objectType)
{
    const SqliteConnection::Trusted trusted(session);
    ResultTable found;
    SqlError failure;
    // A failed lookup and a missing catalogue row both give nullopt.
    if (!session.run(QStringLiteral("SELECT 1 FROM YKDATA.YKOBJCAT WHERE LIBRARY = ? AND OBJECT = ? AND OBJTYPE = ?"),
                     {library, object, objectType}, &found, &failure)
        || found.rows.isEmpty())
        return std::nullopt;
    ResultTable rows;
    // Its success is not tested, so when it returns no rows the object yields an empty list.
    session.run(QStringLiteral("SELECT STMTNBR, STMTTEXT, SAVED FROM QSYS.HSOBJSQL WHERE LIBRARY = ? AND OBJECT = ? "
                               "AND OBJTYPE = ? ORDER BY STMTNBR"),
                {library, object, objectType}, &rows, &failure);
    QList<SqlListing::Statement> statements;
    for (const QVariantList &row : rows.rows)
        statements << SqlListing::Statement{row.at(0).toInt(), row.at(1).toString(), row.at(2).toString()};
    return statements;
}

std::optional<SqlSourceObjects::Query> SqlSourceObjects::queryOf(SqliteConnection &session, const QString &library,
                                                                 const QString &object, const QStringList &types)
{
    const SqliteConnection::Trusted trusted(session);
    // Types are tried in the given order, and a failed or empty lookup moves on to the next. With
    // {"*QRYDFN", "*QMQRY"} and ORDQM, the first finds nothing and the second returns "*QMQRY"
    // with its statement. The catalogue is not consulted.
    for (const QString &type : types) {
        ResultTable rows;
        SqlError failure;
        if (session.run(QStringLiteral("SELECT STMTTEXT FROM QSYS.HSQRYDEF WHERE LIBRARY = ? AND OBJECT = ? AND "
                                       "OBJTYPE = ?"),
                        {library, object, type}, &rows, &failure)
            && !rows.rows.isEmpty())
            return Query{type, rows.rows.first().at(0).toString()};
    }
    return std::nullopt;
}
