/*
 * Checks how SqlAdapter rewrites DB2 for i statements into SQLite, how it sorts a statement into a
 * Kind, and how it splits a CALL into its routine and arguments. Each data row pairs a statement
 * with the exact text or kind expected, and QCOMPARE checks the whole result, so any extra blank
 * or reordered word fails the row. Only toSqlite builds an adapter. Its known libraries and
 * current library decide which slashes become dots and what an unqualified CREATE TABLE gets.
 * kindOf and parseCall are static and need no adapter.
 */
#include "hostsim/sql/SqlAdapter.h"

#include <QtTest>

class tst_SqlAdapter : public QObject
{
    Q_OBJECT

private slots:
    void toSqlite_data();
    void toSqlite();
    void kindOf_data();
    void kindOf();
    void parseCall();
};

void tst_SqlAdapter::toSqlite_data()
{
    QTest::addColumn<QString>("db2");
    QTest::addColumn<QString>("sqlite");
    QTest::newRow("system naming") << QStringLiteral("SELECT * FROM sample/orders") << QStringLiteral("SELECT * FROM SAMPLE.orders");
    QTest::newRow("system naming with blanks") << QStringLiteral("SELECT * FROM QGPL / T") << QStringLiteral("SELECT * FROM QGPL.T");
    // *LIBL is dropped with its slash, leaving the bare name for SQLite to resolve.
    QTest::newRow("library list qualifier") << QStringLiteral("SELECT * FROM *LIBL/T") << QStringLiteral("SELECT * FROM T");
    // A slash between names that are not known libraries stays a division.
    QTest::newRow("division stays") << QStringLiteral("SELECT A/B FROM T") << QStringLiteral("SELECT A/B FROM T");
    // System names are found by a scan of their own: only a library's name that begins
    // a word, before a slash and a name, outside literals and quoted names, is one.
    QTest::newRow("system naming at the start, lower case") << QStringLiteral("qgpl/t") << QStringLiteral("QGPL.t");
    QTest::newRow("system naming before and after quoted names")
        << QStringLiteral("SELECT * FROM SAMPLE/\"my/t\" WHERE \"QGPL\"/X = 1")
        << QStringLiteral("SELECT * FROM SAMPLE.\"my/t\" WHERE \"QGPL\"/X = 1");
    QTest::newRow("system naming beside literals with slashes")
        << QStringLiteral("SELECT 'SAMPLE/T', 'a''/''b' FROM sample /\tT WHERE A = 'QGPL/X'")
        << QStringLiteral("SELECT 'SAMPLE/T', 'a''/''b' FROM SAMPLE.T WHERE A = 'QGPL/X'");
    QTest::newRow("comments stay as written, a quote in them too")
        << QStringLiteral("SELECT * FROM SAMPLE/T /* QGPL/X ' */ WHERE A = B/2 -- SAMPLE/Y '\nAND C = QGPL/Z")
        << QStringLiteral("SELECT * FROM SAMPLE.T /* QGPL/X ' */ WHERE A = B/2 -- SAMPLE/Y '\nAND C = QGPL.Z");
    // A library name needs a slash and then a name after it, so a trailing QGPL or QGPL/ stays as
    // written.
    QTest::newRow("library at the end, or a slash with no name after")
        << QStringLiteral("SELECT A FROM T WHERE B = C / QGPL OR D = QGPL/") << QStringLiteral("SELECT A FROM T WHERE B = C / QGPL OR D = QGPL/");
    // A name with # is quoted for SQLite, which reads # as the start of a parameter.
    QTest::newRow("library within a longer name")
        << QStringLiteral("SELECT * FROM MYQGPL/T, X#QGPL/T, 1QGPL/T, QGPLQGPLQGPL/T")
        << QStringLiteral("SELECT * FROM MYQGPL/T, \"X#QGPL\"/T, 1QGPL/T, QGPLQGPLQGPL/T");
    // The list qualifiers are matched in capitals only: *libl stays, while *CURLIB and *LIBL are
    // removed even with blanks or a quoted name after the slash.
    QTest::newRow("library list qualifiers in capitals only")
        << QStringLiteral("SELECT * FROM *libl/T, *CURLIB/U, *LIBL / \"V\"") << QStringLiteral("SELECT * FROM *libl/T, U, \"V\"");
    // In A/QGPL/B only the second slash follows a library that begins a word. A letter past ASCII
    // before QGPL makes a longer name, so QGPL is not a word's start there and the slash is kept.
    QTest::newRow("library after a division and a letter of its own")
        << QStringLiteral("SELECT A/QGPL/B FROM \u00C9QGPL/T") << QStringLiteral("SELECT A/QGPL.B FROM \u00C9QGPL.T");
    // The correlation name of a DELETE gets AS inserted.
    QTest::newRow("correlation name of a delete") << QStringLiteral("DELETE FROM YKSCD A WHERE A.SCDID = 1")
                                                  << QStringLiteral("DELETE FROM YKSCD AS A WHERE A.SCDID = 1");
    // QTEMP maps to SQLite's temp schema.
    QTest::newRow("QTEMP is the job's own database") << QStringLiteral("SELECT * FROM QTEMP/MBRLIST")
                                                      << QStringLiteral("SELECT * FROM temp.MBRLIST");
    // FETCH FIRST n ROWS ONLY becomes LIMIT n, and FETCH FIRST ROW ONLY (next row) becomes LIMIT
    // 1.
    QTest::newRow("fetch first n rows") << QStringLiteral("SELECT * FROM T ORDER BY A FETCH FIRST 10 ROWS ONLY")
                                        << QStringLiteral("SELECT * FROM T ORDER BY A LIMIT 10");
    QTest::newRow("fetch first row") << QStringLiteral("select * from t fetch first row only") << QStringLiteral("select * from t LIMIT 1");
    QTest::newRow("fetch first in mixed case beside letters past ASCII")
        << QStringLiteral("SELECT NOM FROM T WHERE A = '\u00e9t\u00e9' FeTcH fIrSt 3 ROWS ONLY")
        << QStringLiteral("SELECT NOM FROM T WHERE A = '\u00e9t\u00e9' LIMIT 3");
    // The call is matched in any case and replaced by NULL, argument and all.
    QTest::newRow("unique index name in lower case") << QStringLiteral("SELECT getuniqueindexname('NOLIB') FROM T")
                                                     << QStringLiteral("SELECT NULL FROM T");
    // The OPTIMIZE, FOR READ ONLY and isolation clauses and the closing semicolon are all removed,
    // with no trailing blank left.
    QTest::newRow("optimize and isolation dropped")
        << QStringLiteral("SELECT * FROM T OPTIMIZE FOR 5 ROWS FOR READ ONLY WITH UR;") << QStringLiteral("SELECT * FROM T");
    QTest::newRow("special registers") << QStringLiteral("VALUES CURRENT TIMESTAMP, CURRENT DATE, CURRENT_TIME")
                                       << QStringLiteral("VALUES HS_TIMESTAMP(), HS_DATE(), HS_TIME()");
    QTest::newRow("literals untouched") << QStringLiteral("SELECT 'QGPL/T FETCH FIRST 1 ROW ONLY' FROM QGPL/T")
                                        << QStringLiteral("SELECT 'QGPL/T FETCH FIRST 1 ROW ONLY' FROM QGPL.T");
    QTest::newRow("quoted names untouched") << QStringLiteral("SELECT \"QGPL/X\" FROM T") << QStringLiteral("SELECT \"QGPL/X\" FROM T");
    // SYSIBM/SYSDUMMY1 becomes a one-row subselect with the IBMREQD column.
    QTest::newRow("dummy table") << QStringLiteral("SELECT 1 FROM SYSIBM/SYSDUMMY1")
                                 << QStringLiteral("SELECT 1 FROM (SELECT 'Y' AS IBMREQD)");
    // An unqualified table gets the current library QGPL. CHAR and VARCHAR columns get COLLATE
    // RTRIM so trailing blanks do not count. WITH DEFAULT becomes DEFAULT '' for text and DEFAULT
    // 0 for INTEGER, and FOR BIT DATA is dropped.
    QTest::newRow("create table: current library, blank-padded text")
        << QStringLiteral("CREATE TABLE T (A CHAR(10) NOT NULL WITH DEFAULT, B VARCHAR(5) FOR BIT DATA, C INTEGER NOT NULL WITH DEFAULT)")
        << QStringLiteral("CREATE TABLE QGPL.T (A CHAR(10) COLLATE RTRIM NOT NULL DEFAULT '', B VARCHAR(5) COLLATE RTRIM, "
                          "C INTEGER NOT NULL DEFAULT 0)");
    QTest::newRow("create table in a library") << QStringLiteral("CREATE TABLE SAMPLE/T (A INT)")
                                               << QStringLiteral("CREATE TABLE SAMPLE.T (A INT)");
    // The index takes the library of its table: QGPL/IX1 on SAMPLE/ORDERS becomes SAMPLE.IX1 on an
    // unqualified ORDERS.
    QTest::newRow("create index") << QStringLiteral("CREATE INDEX QGPL/IX1 ON SAMPLE/ORDERS (CUSTNO)")
                                  << QStringLiteral("CREATE INDEX SAMPLE.IX1 ON ORDERS (CUSTNO)");
    // The brackets around the view's select are removed, while the inner IN (SELECT ...) keeps its
    // own.
    QTest::newRow("create view of a bracketed select")
        << QStringLiteral("CREATE VIEW QTEMP/V AS (SELECT A FROM T WHERE B IN (SELECT C FROM U))")
        << QStringLiteral("CREATE VIEW temp.V AS SELECT A FROM T WHERE B IN (SELECT C FROM U)");
}

void tst_SqlAdapter::toSqlite()
{
    QFETCH(QString, db2);
    QFETCH(QString, sqlite);
    // The first argument lists the libraries whose names become dots here, and QGPL is also the
    // current library.
    const SqlAdapter adapter({QStringLiteral("QGPL"), QStringLiteral("SAMPLE")}, QStringLiteral("QGPL"));
    QCOMPARE(adapter.toSqlite(db2), sqlite);
}

void tst_SqlAdapter::kindOf_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("kind");
    // Leading blanks and lower case do not change the kind.
    QTest::newRow("select") << QStringLiteral("  select 1") << int(SqlAdapter::Kind::Query);
    QTest::newRow("parenthesised select") << QStringLiteral("(SELECT 1)") << int(SqlAdapter::Kind::Query);
    // A statement opening with WITH is expected to be a Query.
    QTest::newRow("common table expression") << QStringLiteral("WITH X AS (SELECT 1) SELECT * FROM X") << int(SqlAdapter::Kind::Query);
    QTest::newRow("commit") << QStringLiteral("COMMIT WORK") << int(SqlAdapter::Kind::Commit);
    QTest::newRow("rollback") << QStringLiteral("rollback") << int(SqlAdapter::Kind::Rollback);
    QTest::newRow("call") << QStringLiteral("CALL QSYS.QCMDEXC('X', 1)") << int(SqlAdapter::Kind::Call);
    // LABEL ON is classed as Noop.
    QTest::newRow("label") << QStringLiteral("LABEL ON TABLE T IS 'x'") << int(SqlAdapter::Kind::Noop);
    QTest::newRow("insert") << QStringLiteral("INSERT INTO T VALUES (1)") << int(SqlAdapter::Kind::Change);
}

void tst_SqlAdapter::kindOf()
{
    QFETCH(QString, statement);
    QFETCH(int, kind);
    // The scoped enum is cast to int so QCOMPARE compares and prints plain numbers.
    QCOMPARE(int(SqlAdapter::kindOf(statement)), kind);
}

void tst_SqlAdapter::parseCall()
{
    QString routine;
    QStringList arguments;
    // The QSYS/ qualifier is dropped from the routine's name. The comma inside the doubled-quote
    // literal does not split the arguments.
    QVERIFY(SqlAdapter::parseCall(QStringLiteral("CALL QSYS/QCMDEXC('CHGJOB TEXT(''a, b'')', 0000000021.00000)"),
                                  &routine, &arguments));
    QCOMPARE(routine, QStringLiteral("QCMDEXC"));
    // Arguments come back as written, with their quotes, doubled quotes and leading zeros.
    QCOMPARE(arguments, (QStringList{QStringLiteral("'CHGJOB TEXT(''a, b'')'"), QStringLiteral("0000000021.00000")}));
    // A CALL with no routine makes parseCall return false.
    QVERIFY(!SqlAdapter::parseCall(QStringLiteral("CALL"), &routine, &arguments));
}

QTEST_APPLESS_MAIN(tst_SqlAdapter)
#include "tst_SqlAdapter.moc"
