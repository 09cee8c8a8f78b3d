// The objects of a name read through kept places must be those a scan of the schema
// table finds, whatever another connection did to the schema since the places were
// read: objects added, dropped and made again in a dropped one's place, renamed,
// altered.

#include "hostsim/catalogue/SchemaObjects.h"
#include "hostsim/sql/SqlResult.h"
#include "hostsim/sql/SqliteConnection.h"

#include <QTemporaryDir>
#include <QtTest>

// Compares what SchemaObjects reports for a name with a direct query of sqlite_master, before and
// after another connection changes the schema.
class tst_SchemaObjects : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives SQL run before the places are first read, SQL run after that, and the names
    // to look up in both rounds.
    void sameAsAScan_data();
    void sameAsAScan();

private:
    // The reference answer: the rows of main.sqlite_master whose name or tbl_name equals `name`
    // without regard to case, leaving out entries with no sql and names starting with sqlite_. A
    // failed read comes back as a one-entry list holding the error text, so it shows up as a
    // mismatch.
    static QStringList scanned(SqliteConnection &db, const QString &name);
    // Gives the same "type name table sql" strings from places.objectsOf, so the two lists compare
    // entry by entry and in order.
    static QStringList kept(SchemaObjects &places, SqliteConnection &db, const QString &name);
};

void tst_SchemaObjects::sameAsAScan_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("indexes and a view added")
        << "CREATE TABLE T (A, B); CREATE INDEX TX ON T (A);"
        << "CREATE INDEX TY ON T (B); CREATE VIEW V AS SELECT A FROM T;" << QStringList{"T", "TX", "TY", "V"};
    // B is dropped and made again after C, with a different column, so anything read for B before
    // the change no longer matches it.
    QTest::newRow("a table dropped and made again after another")
        << "CREATE TABLE A (X); CREATE TABLE B (X);" << "DROP TABLE B; CREATE TABLE C (X); CREATE TABLE B (Y);"
        << QStringList{"A", "B", "C"};
    // Z and B are the last objects made; they are dropped before C is made, and lookups of Z and B
    // must then find nothing.
    QTest::newRow("the last tables dropped, a new one in their place")
        << "CREATE TABLE A (X); CREATE TABLE B (X); CREATE TABLE Z (X);"
        << "DROP TABLE Z; DROP TABLE B; CREATE TABLE C (X);" << QStringList{"A", "B", "C", "Z"};
    // A rename gives the index a tbl_name of NEW while its name stays OLDX, so OLD must find
    // nothing afterwards and OLDX must report table NEW.
    QTest::newRow("a table renamed with its index")
        << "CREATE TABLE OLD (X); CREATE INDEX OLDX ON OLD (X);" << "ALTER TABLE OLD RENAME TO NEW;"
        << QStringList{"OLD", "NEW", "OLDX"};
    QTest::newRow("a table altered") << "CREATE TABLE T (A);" << "ALTER TABLE T ADD COLUMN B;" << QStringList{"T"};
    QTest::newRow("an index over another table")
        << "CREATE TABLE T (A); CREATE TABLE U (A);" << "CREATE INDEX UX ON T (A);" << QStringList{"T", "U", "UX"};
    // V stays in the schema after T is dropped; since V's tbl_name is V itself, a lookup of T then
    // matches nothing.
    QTest::newRow("a view whose table is gone")
        << "CREATE TABLE T (A); CREATE VIEW V AS SELECT A FROM T;" << "DROP TABLE T;" << QStringList{"T", "V"};
    // The schema is left unchanged; names are matched without regard to case, and "mixed" finds
    // the table Mixed together with its index through tbl_name.
    QTest::newRow("names in another case")
        << "CREATE TABLE \"Mixed\" (X); CREATE INDEX \"mixedx\" ON \"Mixed\" (X);" << ""
        << QStringList{"MIXED", "mixed", "MIXEDX"};
    QTest::newRow("a table without row ids")
        << "CREATE TABLE W (K PRIMARY KEY, V) WITHOUT ROWID; CREATE INDEX WV ON W (V);" << "DROP INDEX WV;"
        << QStringList{"W", "WV"};
    // The automatic index of a UNIQUE column has no sql and a sqlite_ name, so no lookup of U
    // should ever list it.
    QTest::newRow("a constraint's own index") << "CREATE TABLE U (A UNIQUE, B);" << "DROP TABLE U;"
                                              << QStringList{"U", "sqlite_autoindex_U_1", "sqlite_master"};
}

void tst_SchemaObjects::sameAsAScan()
{
    QFETCH(QString, setup);
    QFETCH(QString, change);
    QFETCH(QStringList, names);

    // Each row gets a new database file in its own temporary directory.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LIB.db"));
    SqliteConnection db;
    SqliteConnection other;
    SqlError error;
    // db and other are two connections to one file; every schema change goes through other, so db
    // reads changes made by another connection.
    QVERIFY2(db.create(path, &error) && other.open(path, &error), qPrintable(error.text));
    QVERIFY2(other.execute(setup, &error), qPrintable(error.text));
    // One SchemaObjects serves both rounds, so places read in the first round are still held when
    // the change is made.
    SchemaObjects places;
    for (const QString &name : names)
        QCOMPARE(kept(places, db, name), scanned(db, name));
    // The change happens only after every name has been read once through places.
    QVERIFY2(other.execute(change, &error), qPrintable(error.text));
    for (const QString &name : names)
        QCOMPARE(kept(places, db, name), scanned(db, name));
}

QStringList tst_SchemaObjects::scanned(SqliteConnection &db, const QString &name)
{
    ResultTable rows;
    SqlError error;
    // The LIKE pattern escapes the underscore, so only names starting with the literal sqlite_ are
    // left out; ?1 is bound once and used in both comparisons.
    const bool read = db.run(QStringLiteral("SELECT type, name, tbl_name, sql FROM main.sqlite_master "
                                            "WHERE type IN ('table', 'view', 'index') AND sql IS NOT NULL "
                                            "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                            "AND (name = ?1 COLLATE NOCASE OR tbl_name = ?1 COLLATE NOCASE)"),
                             {name}, &rows, &error);
    if (!read)
        return {error.text};
    QStringList objects;
    for (const QVariantList &row : std::as_const(rows.rows))
        objects << row.at(0).toString() + u' ' + row.at(1).toString() + u' ' + row.at(2).toString() + u' '
                       + row.at(3).toString();
    return objects;
}

QStringList tst_SchemaObjects::kept(SchemaObjects &places, SqliteConnection &db, const QString &name)
{
    QList<SchemaObjects::Object> found;
    SqlError error;
    // A failure returns its error text as the only entry, which then differs from the scan.
    if (!places.objectsOf(db, QStringLiteral("LIB"), QStringLiteral("main"), name, &found, &error))
        return {error.text};
    QStringList objects;
    for (const SchemaObjects::Object &object : std::as_const(found))
        objects << object.type + u' ' + object.name + u' ' + object.table + u' ' + object.sql;
    return objects;
}

QTEST_GUILESS_MAIN(tst_SchemaObjects)
#include "tst_SchemaObjects.moc"
