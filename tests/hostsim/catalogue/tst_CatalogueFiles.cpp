/*
 * Checks that the QSYS catalogue files QADBXREF, QADBIFLD, QADBKFLD and QADBFDEP describe each
 * library as it stands. Files may have been defined through a signed-on session, a command, a
 * direct simulator query, or straight in a library's SQLite file while the server was stopped. One
 * simulator in a temporary directory is started once and shared; sessions come from
 * signedOnClient, while checks read QSYS directly through rows. One test compares what upkeep left
 * with what CatalogueFiles::refresh rebuilds. Each test that builds files in QGPL, except the
 * last, drops them, since later tests expect exact QGPL file lists.
 */
#include "hostsim/HostSimulator.h"
#include "hostsim/catalogue/CatalogueFieldType.h"
#include "hostsim/catalogue/CatalogueFiles.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostStorage.h"

#include "tests/fixtures/HostRows.h"
#include "tests/hostsim/HostClient.h"

#include <QtTest>

#include <memory>

namespace {

// The one user every session here signs on as.
const QString user = QStringLiteral("CATUSER");
const QString password = QStringLiteral("cat-pw");

// An invalid QVariant becomes "-", so an absent value stays apart from an empty string; CHAR(30),
// for one, has no data length and shows "-".
QString nullable(const QVariant &value)
{
    return value.isValid() ? value.toString() : QStringLiteral("-");
}

} // namespace

// The catalogue files describe the libraries as they are, whichever path changed them.
class tst_CatalogueFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fieldTypes_data();
    void fieldTypes();
    void sampleLibraryHoldsEveryKindOfFile();
    void definitionsOfASessionAreDescribed();
    void definitionInATransactionShowsWhenItEnds_data();
    void definitionInATransactionShowsWhenItEnds();
    void deletedFileLeavesTheCatalogue();
    void aSessionReadsTheCatalogueAsOthersChangeIt();
    void upkeepDescribesAsARebuildWould_data();
    void upkeepDescribesAsARebuildWould();
    void indexKindsLastAsLongAsTheIndex_data();
    void indexKindsLastAsLongAsTheIndex();
    void selectReturnsNullIndicators();
    void definitionsMadeWhileNoServerRanAreDescribedAtStart();

private:
    // Returns null if connecting or signing on fails, so callers check the result with QVERIFY.
    std::unique_ptr<HostClient> signedOnClient();
    // Reads the catalogue files in QSYS straight from the simulator rather than through a session.
    // The expected strings show each row's values joined by "|", with nulls as "-".
    QStringList rows(const QString &sql);
    // Every catalogue row of QGPL but when each file was first seen, in one order.
    QStringList describedGeneralLibrary();

    // Declared before m_host so it is destroyed after the simulator.
    QTemporaryDir m_dir;
    std::unique_ptr<HostSimulator> m_host;
};

// Runs initHost, adds one user, then starts the server; a failure here skips every test.
void tst_CatalogueFiles::initTestCase()
{
    QString error;
    QVERIFY2(HostSimulator::initHost(m_dir.path(), &error), qPrintable(error));
    m_host = std::make_unique<HostSimulator>(m_dir.path());
    QVERIFY(m_host->addUser(user, password));
    QVERIFY(m_host->start());
}

std::unique_ptr<HostClient> tst_CatalogueFiles::signedOnClient()
{
    auto client = std::make_unique<HostClient>();
    if (!client->connectTo(m_host->port()) || !client->signOn(user, password))
        return nullptr;
    return client;
}

QStringList tst_CatalogueFiles::rows(const QString &sql)
{
    return HostRows::select(*m_host, QStringLiteral("QSYS"), sql, nullable);
}

void tst_CatalogueFiles::fieldTypes_data()
{
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QString>("described"); // type|buffer|data length|digits|scale|radix|ccsid
    // A CHAR's buffer is its length; character columns carry CCSID 37 and no digits, scale or
    // radix.
    QTest::newRow("char") << "CHAR(30)" << "CHAR|30|-|-|-|-|37";
    // Without a length, CHARACTER is one byte long.
    QTest::newRow("character without length") << "character" << "CHAR|1|-|-|-|-|37";
    // A VARCHAR's buffer is two bytes more than its data length: 50 gives 52, and 8 gives 10.
    QTest::newRow("varchar") << "VARCHAR(50)" << "VARCHAR|52|50|-|-|-|37";
    QTest::newRow("character varying") << "CHARACTER VARYING (8)" << "VARCHAR|10|8|-|-|-|37";
    // Packed decimal takes digits / 2 + 1 bytes: 11 digits give 6, and 7 digits give 4.
    QTest::newRow("packed decimal") << "DECIMAL(11,2)" << "DECIMAL|6|-|11|2|D|-";
    // Without a scale, the scale is 0.
    QTest::newRow("decimal without scale") << "DEC(7)" << "DECIMAL|4|-|7|0|D|-";
    // Zoned numeric takes one byte per digit: 5 digits need 5 bytes.
    QTest::newRow("zoned numeric") << "NUMERIC(5,1)" << "NUMERIC|5|-|5|1|D|-";
    // Binary integers have radix B and a fixed digit count: 9 for 4 bytes, 4 for 2 bytes, 18 for 8
    // bytes.
    QTest::newRow("integer") << "INTEGER" << "INTEGER|4|-|9|0|B|-";
    QTest::newRow("smallint") << "SMALLINT" << "SMALLINT|2|-|4|0|B|-";
    QTest::newRow("bigint") << "BIGINT" << "BIGINT|8|-|18|0|B|-";
    QTest::newRow("timestamp") << "TIMESTAMP" << "TIMESTAMP|26|-|-|-|-|-";
    QTest::newRow("date") << "DATE" << "DATE|10|-|-|-|-|-";
    // A column declared without a type is described as a CLOB of 1048576 bytes, with two extra
    // bytes in its buffer, as for VARCHAR.
    QTest::newRow("no declared type") << "" << "CLOB|1048578|1048576|-|-|-|37";
}

// Joins the described values in the order the described column lists them, with nulls as "-".
void tst_CatalogueFiles::fieldTypes()
{
    QFETCH(QString, declared);
    QFETCH(QString, described);
    const CatalogueFieldType type = CatalogueFieldType::fromDeclared(declared);
    const QStringList values = {type.type,           QString::number(type.bufferLength), nullable(type.dataLength),
                                nullable(type.digits), nullable(type.scale), nullable(type.radix),
                                nullable(type.ccsid)};
    QCOMPARE(values.join(u'|'), described);
}

// SAMPLE exists from initHost alone. It holds a file of each attribute (PF, LF, TB, VW, IX) plus
// QSQLSRC, the only file whose DBXTYP is S.
void tst_CatalogueFiles::sampleLibraryHoldsEveryKindOfFile()
{
    QCOMPARE(rows(QStringLiteral("SELECT DBXFIL, DBXATR, DBXSQL, DBXTYP, DBXREL FROM QADBXREF "
                                 "WHERE DBXLIB = 'SAMPLE' ORDER BY 1")),
             (QStringList{"CUSTBYCITY|LF|N|D|Y", "CUSTOMER|PF|N|D|Y", "ITEM|TB|T|D|Y", "OPENORDERS|VW|V|D|Y",
                          "ORDERLINE|PF|N|D|Y", "ORDERLINE2|IX|I|D|Y", "ORDERS|TB|T|D|Y", "QSQLSRC|PF|N|S|Y"}));
    QCOMPARE(rows(QStringLiteral("SELECT DBKFIL, DBKFLD, DBKPOS, DBKORD FROM QADBKFLD WHERE DBKLIB = 'SAMPLE' "
                                 "AND DBKFIL IN ('ORDERLINE', 'CUSTBYCITY', 'ORDERLINE2') ORDER BY 1, 3")),
             (QStringList{"CUSTBYCITY|CITY|1|A", "CUSTBYCITY|NAME|2|A", "ORDERLINE|ORDERNO|1|A",
                          "ORDERLINE|LINENO|2|A", "ORDERLINE2|ITEMNO|1|A"}));
    // Each based-on file paired with the logical file, view or index built over it.
    QCOMPARE(rows(QStringLiteral("SELECT DBFFIL, DBFFDP, DBFRDP FROM QADBFDEP WHERE DBFLIB = 'SAMPLE' ORDER BY 2")),
             (QStringList{"CUSTOMER|CUSTBYCITY|CUSTBYCITY", "ORDERS|OPENORDERS|OPENORDERS",
                          "ORDERLINE|ORDERLINE2|ORDERLINE2"}));
    // A view's fields read the fields of its table; its text is its select.
    QCOMPARE(rows(QStringLiteral("SELECT DBIFLD, DBIINT, DBIPOS, DBITYP, DBINUL FROM QADBIFLD "
                                 "WHERE DBILIB = 'SAMPLE' AND DBIFIL = 'OPENORDERS' ORDER BY DBIPOS")),
             (QStringList{"ORDERNO|ORDERNO|1|INTEGER|N", "CUSTNO|CUSTNO|2|INTEGER|N", "ORDERDATE|ORDERDATE|3|DATE|N",
                          "TOTAL|TOTAL|4|DECIMAL|N"}));
    // A view's DBXDFN holds its SELECT text.
    QCOMPARE(rows(QStringLiteral("SELECT DBXDFN FROM QADBXREF WHERE DBXLIB = 'SAMPLE' AND DBXFIL = 'OPENORDERS'")),
             QStringList{"SELECT ORDERNO, CUSTNO, ORDERDATE, TOTAL FROM ORDERS WHERE STATUS = 'O'"});
}

void tst_CatalogueFiles::definitionsOfASessionAreDescribed()
{
    auto client = signedOnClient();
    QVERIFY(client);
    const QString exec0 = QStringLiteral("YKSQLEXEC0");
    // Long SQL names get ten-character system names made of the first five characters and a
    // five-digit number: UNITPRICEINEUR becomes UNITP00001 and PARTSBYNAME becomes PARTS00001.
    // PARTS keeps its own name. QGPL/PARTS and QGPL.PARTS name the same file.
    QCOMPARE(client->execute(QStringLiteral("CREATE TABLE QGPL/PARTS (ID INTEGER NOT NULL, NAME VARCHAR(40), "
                                            "UNITPRICEINEUR DECIMAL(7,2) DEFAULT 0, PRIMARY KEY (ID))"),
                             exec0)
                 .messages,
             QStringList());
    QCOMPARE(client->execute(QStringLiteral("CREATE UNIQUE INDEX QGPL/PARTSBYNAME ON QGPL/PARTS (NAME DESC, ID)"), exec0)
                 .messages,
             QStringList());
    // DBXLFI holds the SQL name; the unique index shows U and the table D.
    QCOMPARE(rows(QStringLiteral("SELECT DBXFIL, DBXLFI, DBXATR, DBXUNQ FROM QADBXREF WHERE DBXLIB = 'QGPL' ORDER BY 1")),
             (QStringList{"PARTS|PARTS|TB|D", "PARTS00001|PARTSBYNAME|IX|U"}));
    // VARCHAR(40) takes 42 bytes and DECIMAL(7,2) takes 4. The key column ID is not null, and
    // DEFAULT 0 shows in DBIDFT.
    QCOMPARE(rows(QStringLiteral("SELECT DBIFLD, DBILFL, DBITYP, DBIFLN, DBINUL, DBIDFT FROM QADBIFLD "
                                 "WHERE DBILIB = 'QGPL' AND DBIFIL = 'PARTS' ORDER BY DBIPOS")),
             (QStringList{"ID|ID|INTEGER|4|N|", "NAME|NAME|VARCHAR|42|Y|", "UNITP00001|UNITPRICEINEUR|DECIMAL|4|Y|0"}));
    // The primary key makes ID the table's key; the index keys NAME descending, then ID ascending.
    QCOMPARE(rows(QStringLiteral("SELECT DBKFIL, DBKFLD, DBKPOS, DBKORD FROM QADBKFLD WHERE DBKLIB = 'QGPL' ORDER BY 1, 3")),
             (QStringList{"PARTS|ID|1|A", "PARTS00001|NAME|1|D", "PARTS00001|ID|2|A"}));
    QCOMPARE(rows(QStringLiteral("SELECT DBFFIL, DBFFDP FROM QADBFDEP WHERE DBFLIB = 'QGPL'")),
             QStringList{"PARTS|PARTS00001"});

    // An altered table is described again, and so is its index.
    QCOMPARE(client->execute(QStringLiteral("ALTER TABLE QGPL.PARTS ADD COLUMN ONHAND SMALLINT"), exec0).messages,
             QStringList());
    // ONHAND gives four fields both to the table and to its index, whose field rows follow the
    // table's.
    QCOMPARE(rows(QStringLiteral("SELECT DBIFIL, COUNT(*) FROM QADBIFLD WHERE DBILIB = 'QGPL' GROUP BY 1 ORDER BY 1")),
             (QStringList{"PARTS|4", "PARTS00001|4"}));

    // Dropping the table removes it and its index from all four catalogue files.
    QCOMPARE(client->execute(QStringLiteral("DROP TABLE QGPL.PARTS"), exec0).messages, QStringList());
    for (const QString &file : {QStringLiteral("QADBXREF WHERE DBXLIB"), QStringLiteral("QADBIFLD WHERE DBILIB"),
                                QStringLiteral("QADBKFLD WHERE DBKLIB"), QStringLiteral("QADBFDEP WHERE DBFLIB")})
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM %1 = 'QGPL'").arg(file)), QStringList{"0"});
}

void tst_CatalogueFiles::definitionInATransactionShowsWhenItEnds_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<QStringList>("described");
    // Only a commit makes the created table appear; a rollback leaves nothing.
    QTest::newRow("commit") << "COMMIT" << QStringList{"PENDING|TB"};
    QTest::newRow("rollback") << "ROLLBACK" << QStringList();
}

// Here execute is called with no program name, and the created table stays out of the catalogue
// until end runs.
void tst_CatalogueFiles::definitionInATransactionShowsWhenItEnds()
{
    QFETCH(QString, end);
    QFETCH(QStringList, described);
    auto client = signedOnClient();
    QVERIFY(client);
    const QString pending = QStringLiteral("SELECT DBXFIL, DBXATR FROM QADBXREF WHERE DBXLIB = 'QGPL' AND DBXFIL = 'PENDING'");
    QCOMPARE(client->execute(QStringLiteral("CREATE TABLE QGPL.PENDING (A CHAR(1))")).messages, QStringList());
    QCOMPARE(rows(pending), QStringList());
    QCOMPARE(client->execute(end).messages, QStringList());
    QCOMPARE(rows(pending), described);
    // Removes the committed table directly; IF EXISTS covers the rollback row, which left no
    // table.
    m_host->query(QStringLiteral("QGPL"), QStringLiteral("DROP TABLE IF EXISTS QGPL.PENDING"));
}

void tst_CatalogueFiles::deletedFileLeavesTheCatalogue()
{
    // A table made by a direct query is described at once, so upkeep follows that path as well as
    // sessions.
    QVERIFY(m_host->query(QStringLiteral("QGPL"), QStringLiteral("CREATE TABLE DOOMED (A INTEGER)")).ok);
    const QString doomed = QStringLiteral("SELECT DBXFIL FROM QADBXREF WHERE DBXLIB = 'QGPL' AND DBXFIL = 'DOOMED'");
    QCOMPARE(rows(doomed), QStringList{"DOOMED"});
    auto client = signedOnClient();
    QVERIFY(client);
    // DLTF deletes the file as a command, not through SQL, and the catalogue follows.
    QCOMPARE(client->command(QStringLiteral("DLTF FILE(QGPL/DOOMED)")).messages, QStringList());
    QCOMPARE(rows(doomed), QStringList());
}

// A session that read the catalogue before reads it again as another session's
// definitions grew it by many pages and then shrank it.
void tst_CatalogueFiles::aSessionReadsTheCatalogueAsOthersChangeIt()
{
    auto reader = signedOnClient();
    auto writer = signedOnClient();
    QVERIFY(reader && writer);
    const QString described = QStringLiteral("SELECT COUNT(*), MAX(DBXFIL) FROM QADBXREF WHERE DBXLIB = 'QGPL' "
                                             "AND DBXFIL LIKE 'GROW%'");
    const auto read = [&] {
        const CallReply reply = reader->select(described);
        return reply.column(0) + reply.column(1);
    };
    // With no rows, COUNT is 0 and MAX is null, which the reply column gives as an empty string.
    QCOMPARE(read(), (QStringList{"0", QString()}));
    // Names are zero-padded to four digits, so MAX in string order is GROW0120.
    constexpr int tables = 120;
    // Runs verb, name and tail for each of the 120 names. It returns the first failing reply's
    // messages joined by "|", or an empty string when every statement passed.
    const auto define = [&](const char *verb, const QString &tail) {
        for (int i = 1; i <= tables; ++i) {
            const QString name = QStringLiteral("QGPL.GROW%1").arg(i, 4, 10, QLatin1Char('0'));
            const CallReply reply = writer->execute(QLatin1String(verb) + name + tail, QStringLiteral("YKSQLEXEC0"));
            if (!reply.messages.isEmpty())
                return reply.messages.join(u'|');
        }
        return QString();
    };
    const QString fields = QStringLiteral(" (ID INTEGER, NAME VARCHAR(40), NOTE VARCHAR(200), AMOUNT DECIMAL(9,2))");
    QCOMPARE(define("CREATE TABLE ", fields), QString());
    QCOMPARE(read(), (QStringList{QString::number(tables), "GROW0120"}));
    QCOMPARE(define("DROP TABLE ", QString()), QString());
    QCOMPARE(read(), (QStringList{"0", QString()}));
}

QStringList tst_CatalogueFiles::describedGeneralLibrary()
{
    // The QADBXREF select names its columns to leave out the first-seen time, so the comparison
    // after a rebuild does not depend on it; the other three files are taken whole.
    return rows(QStringLiteral("SELECT DBXFIL, DBXLFI, DBXATR, DBXTYP, DBXSQL, DBXUNQ, DBXTXT, DBXDFN, HSDDL FROM QADBXREF "
                               "WHERE DBXLIB = 'QGPL' ORDER BY 1"))
        + rows(QStringLiteral("SELECT * FROM QADBIFLD WHERE DBILIB = 'QGPL' ORDER BY DBIFIL, DBIPOS"))
        + rows(QStringLiteral("SELECT * FROM QADBKFLD WHERE DBKLIB = 'QGPL' ORDER BY DBKFIL, DBKPOS"))
        + rows(QStringLiteral("SELECT * FROM QADBFDEP WHERE DBFLIB = 'QGPL' ORDER BY DBFFIL, DBFFDP"));
}

void tst_CatalogueFiles::upkeepDescribesAsARebuildWould_data()
{
    QTest::addColumn<QStringList>("statements"); // run by a session, each committed unless `together`
    QTest::addColumn<bool>("together");          // in one transaction
    QTest::addColumn<QStringList>("files");      // described afterwards, by system name

    const QString table = QStringLiteral("CREATE TABLE QGPL/WAREHOUSELIST (WAREHOUSEID INTEGER NOT NULL PRIMARY KEY, "
                                         "CITY VARCHAR(20))");
    const QString index = QStringLiteral("CREATE INDEX QGPL/DEPOTCITY ON QGPL/WAREHOUSELIST (CITY DESC)");
    const QString view = QStringLiteral("CREATE VIEW QGPL/STORESBYCITY AS SELECT WAREHOUSEID, CITY FROM QGPL.WAREHOUSELIST");
    const QString rename = QStringLiteral("ALTER TABLE QGPL.WAREHOUSELIST RENAME TO SITES");
    // WAREHOUSELIST is longer than ten characters, so its system name is WAREH00001; DEPOTCITY
    // fits and keeps its own name.
    QTest::newRow("table") << QStringList{table} << false << QStringList{"WAREH00001"};
    QTest::newRow("index") << QStringList{table, index} << false << QStringList{"DEPOTCITY", "WAREH00001"};
    QTest::newRow("view") << QStringList{table, view} << false << QStringList{"STORE00001", "WAREH00001"};
    QTest::newRow("index dropped") << QStringList{table, index, "DROP INDEX QGPL.DEPOTCITY"} << false
                                   << QStringList{"WAREH00001"};
    QTest::newRow("view dropped") << QStringList{table, view, "DROP VIEW QGPL.STORESBYCITY"} << false
                                  << QStringList{"WAREH00001"};
    QTest::newRow("column added") << QStringList{table, index, "ALTER TABLE QGPL.WAREHOUSELIST ADD COLUMN MANAGERNAME CHAR(30)"}
                                  << false << QStringList{"DEPOTCITY", "WAREH00001"};
    // After the rename, SITES fits in ten characters and becomes the table's system name; the
    // index and view stay described.
    QTest::newRow("renamed with its index and view") << QStringList{table, index, view, rename} << false
                                                     << QStringList{"DEPOTCITY", "SITES", "STORE00001"};
    QTest::newRow("dropped with its index") << QStringList{table, index, "DROP TABLE QGPL.WAREHOUSELIST"} << false
                                            << QStringList();
    // The same statements run under YKSQLEXEC in one transaction and committed once must leave the
    // same catalogue.
    QTest::newRow("one transaction") << QStringList{table, index, view, rename} << true
                                     << QStringList{"DEPOTCITY", "SITES", "STORE00001"};
}

// The upkeep after a definition touches only what the definition touched; what it
// leaves is what describing the library from nothing gives.
void tst_CatalogueFiles::upkeepDescribesAsARebuildWould()
{
    QFETCH(QStringList, statements);
    QFETCH(bool, together);
    QFETCH(QStringList, files);
    // Drops the view before the tables it reads; the index goes with its table.
    const auto dropAll = [this] {
        for (const QString &drop : {QStringLiteral("DROP VIEW IF EXISTS STORESBYCITY"), QStringLiteral("DROP TABLE IF EXISTS SITES"),
                                    QStringLiteral("DROP TABLE IF EXISTS WAREHOUSELIST")})
            m_host->query(QStringLiteral("QGPL"), drop);
    };
    // Runs before the statements in case an earlier row left tables, and again on leaving through
    // the scope guard, even after a failed check.
    dropAll();
    const auto dropAtEnd = qScopeGuard(dropAll);
    auto client = signedOnClient();
    QVERIFY(client);
    for (const QString &statement : statements) {
        const CallReply reply = client->execute(statement, together ? QStringLiteral("YKSQLEXEC") : QStringLiteral("YKSQLEXEC0"));
        QVERIFY2(reply.messages.isEmpty(), qPrintable(statement + u' ' + reply.messages.join(u'|')));
    }
    if (together)
        QCOMPARE(client->execute(QStringLiteral("COMMIT")).messages, QStringList());
    QCOMPARE(rows(QStringLiteral("SELECT DBXFIL FROM QADBXREF WHERE DBXLIB = 'QGPL' ORDER BY 1")), files);
    // The rows left by upkeep, taken before the rebuild.
    const QStringList kept = describedGeneralLibrary();

    // Empties QGPL's part of all four catalogue files so the rebuild starts from nothing.
    for (const QString &file : {QStringLiteral("QADBXREF WHERE DBXLIB"), QStringLiteral("QADBIFLD WHERE DBILIB"),
                                QStringLiteral("QADBKFLD WHERE DBKLIB"), QStringLiteral("QADBFDEP WHERE DBFLIB")})
        QVERIFY(m_host->query(QStringLiteral("QSYS"), QStringLiteral("DELETE FROM %1 = 'QGPL'").arg(file)).ok);
    QString error;
    // A fresh CatalogueFiles over the host's storage describes the libraries again; its rows must
    // match those upkeep left, field for field.
    QVERIFY2(CatalogueFiles(HostStorage(m_dir.path())).refresh(&error), qPrintable(error));
    QCOMPARE(kept, describedGeneralLibrary());
}

void tst_CatalogueFiles::indexKindsLastAsLongAsTheIndex_data()
{
    // Spliced into CREATE %1 INDEX; an empty kind gives a plain index.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("uniqueness");
    // Each kind maps to its own DBXUNQ letter: plain D, UNIQUE U, UNIQUE WHERE NOT NULL V, ENCODED
    // VECTOR E.
    QTest::newRow("radix") << "" << "D";
    QTest::newRow("unique") << "UNIQUE" << "U";
    QTest::newRow("unique where not null") << "UNIQUE WHERE NOT NULL" << "V";
    QTest::newRow("encoded vector") << "ENCODED VECTOR" << "E";
}

// However the index was made, and after its table was altered and its file described again.
void tst_CatalogueFiles::indexKindsLastAsLongAsTheIndex()
{
    QFETCH(QString, kind);
    QFETCH(QString, uniqueness);
    auto client = signedOnClient();
    QVERIFY(client);
    const QString exec0 = QStringLiteral("YKSQLEXEC0");
    QCOMPARE(client->execute(QStringLiteral("CREATE TABLE QGPL/STOCK (ID INTEGER NOT NULL, BIN CHAR(4))"), exec0).messages,
             QStringList());
    QCOMPARE(client->execute(QStringLiteral("CREATE %1 INDEX QGPL/STOCKBIN ON QGPL/STOCK (BIN)").arg(kind), exec0).messages,
             QStringList());
    const QString described = QStringLiteral("SELECT DBXATR, DBXUNQ FROM QADBXREF WHERE DBXLIB = 'QGPL' AND DBXFIL = 'STOCKBIN'");
    QCOMPARE(rows(described), QStringList{"IX|" + uniqueness});
    QCOMPARE(client->execute(QStringLiteral("ALTER TABLE QGPL.STOCK ADD COLUMN QTY SMALLINT"), exec0).messages, QStringList());
    // After the ALTER, the index is described again with the table's three fields (ID, BIN, QTY),
    // yet it must keep its kind.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM QADBIFLD WHERE DBILIB = 'QGPL' AND DBIFIL = 'STOCKBIN'")),
             QStringList{"3"});
    QCOMPARE(rows(described), QStringList{"IX|" + uniqueness});
    // Dropping the table removes the index too, leaving QGPL empty for the next row.
    QCOMPARE(client->execute(QStringLiteral("DROP TABLE QGPL.STOCK"), exec0).messages, QStringList());
}

// The key order of a field that is no key, and the radix of a character field, are null.
void tst_CatalogueFiles::selectReturnsNullIndicators()
{
    auto client = signedOnClient();
    QVERIFY(client);
    // The left outer join leaves DBKORD null for each ORDERLINE field that is not a key.
    const CallReply reply = client->select(QStringLiteral(
        "SELECT QADBIFLD.DBILFL, QADBKFLD.DBKORD, DBIRDX, DBIDLN, DATE(DBXATS) AS DBDATE, TIME(DBXATS) AS DBTIME "
        "FROM QADBIFLD LEFT OUTER JOIN QADBKFLD ON(DBKFLD = DBIFLD AND DBIFIL = DBKFIL AND DBILIB = DBKLIB) "
        "JOIN QADBXREF ON (DBXLIB = DBILIB AND DBXFIL = DBIFIL) "
        "WHERE DBILIB = 'SAMPLE' AND DBIFIL = 'ORDERLINE' ORDER BY DBIPOS"));
    QVERIFY2(reply.messages.isEmpty(), qPrintable(reply.messages.join(u'|')));
    QStringList names;
    // Names are trimmed before comparing, so padding in the reply does not matter.
    for (const FieldDescription &field : reply.fields)
        names << field.name.trimmed();
    // After the six selected columns, the reply adds an indicator column prefixed NI for each
    // nullable one: DBKORD, DBIRDX and DBIDLN.
    QCOMPARE(names, (QStringList{"DBILFL", "DBKORD", "DBIRDX", "DBIDLN", "DBDATE", "DBTIME", "NIDBKORD", "NIDBIRDX",
                                 "NIDBIDLN"}));
    // An indicator is 1 where the value is null. ORDERNO and LINENO are keys and give 0; the other
    // three fields give 1.
    QCOMPARE(reply.column(6), (QStringList{"0", "0", "1", "1", "1"}));
    // Every ORDERLINE field has a radix, so no DBIRDX indicator is set.
    QCOMPARE(reply.column(7), (QStringList{"0", "0", "0", "0", "0"}));
    // Dates come as yyyy-MM-dd and times with dots, as hh.mm.ss.
    QVERIFY(QDate::fromString(reply.column(4).first(), QStringLiteral("yyyy-MM-dd")).isValid());
    QVERIFY(QTime::fromString(reply.column(5).first(), QStringLiteral("hh.mm.ss")).isValid());
}

// As after a crash between a definition and the catalogue's upkeep.
void tst_CatalogueFiles::definitionsMadeWhileNoServerRanAreDescribedAtStart()
{
    // STALE is made while the server runs, so the catalogue describes it.
    QVERIFY(m_host->query(QStringLiteral("QGPL"), QStringLiteral("CREATE TABLE STALE (A INTEGER)")).ok);
    m_host->stop();
    // With the server stopped, QGPL's SQLite file is changed directly, where no catalogue upkeep
    // sees it.
    SqliteConnection qgpl;
    SqlError failure;
    QVERIFY(qgpl.open(m_host->libraryFile(QStringLiteral("QGPL")), &failure));
    QVERIFY2(qgpl.execute(QStringLiteral("DROP TABLE STALE; CREATE TABLE FRESH (ID INTEGER); "
                                         "CREATE INDEX FRESHIX ON FRESH (ID)"),
                          &failure),
             qPrintable(failure.text));
    qgpl.close();
    // On starting, the catalogue must catch up with the library: STALE leaves it, and FRESH and
    // its index join it.
    QVERIFY(m_host->start());
    QCOMPARE(rows(QStringLiteral("SELECT DBXFIL FROM QADBXREF WHERE DBXLIB = 'QGPL' "
                                 "AND DBXFIL IN ('STALE', 'FRESH', 'FRESHIX') ORDER BY DBXFIL")),
             (QStringList{"FRESH", "FRESHIX"}));
}

QTEST_GUILESS_MAIN(tst_CatalogueFiles)
#include "tst_CatalogueFiles.moc"
