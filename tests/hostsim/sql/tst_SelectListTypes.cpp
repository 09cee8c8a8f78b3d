// Which columns of a select the simulator's date and time functions type, read from
// the select list as SQLite runs it.

#include "hostsim/sql/SelectListTypes.h"

#include <QtTest>

class tst_SelectListTypes : public QObject
{
    Q_OBJECT

private slots:
    void typesOfTheItems_data();
    void typesOfTheItems();
};

void tst_SelectListTypes::typesOfTheItems_data()
{
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<QStringList>("types");
    const QString date = QStringLiteral("DATE");
    const QString time = QStringLiteral("TIME");
    // A null QString is the expected entry for a select-list item that gets no type.
    const QString none;
    // Only the four select-list items count, not the DATE call in WHERE or the ORDER BY. An alias
    // with AS, without AS, lower case or blanks inside the brackets still keeps the type.
    QTest::newRow("named, unnamed and plain columns")
        << QByteArray("SELECT A, DATE(T) AS D,time( \"T\" ) TM, B FROM X WHERE DATE(T) > '2026-01-01' ORDER BY 2")
        << QStringList{none, date, time, none};
    QTest::newRow("distinct, nested arguments")
        << QByteArray("select distinct date(coalesce(a, b)), time(substr(c, 1, 8)) from x")
        << QStringList{date, time};
    QTest::newRow("no from") << QByteArray("SELECT DATE('2026-12-15 10:00:00')") << QStringList{date};
    QTest::newRow("commas and keywords in texts and brackets")
        << QByteArray("SELECT 'a, FROM b', (SELECT 1, 2 FROM y), DATE('it''s, FROM') FROM x")
        << QStringList{none, none, date};
    // Anything more than the call alone may give longer values.
    QTest::newRow("a call within an expression")
        << QByteArray("SELECT DATE(T) || 'x', DATE(T, '+1 day'), X.DATE(T), DATE FROM x")
        << QStringList{none, none, none, none};
    // Unlike the unquoted aliases in the first row, a double-quoted alias leaves the item untyped.
    QTest::newRow("quoted name") << QByteArray("SELECT DATE(T) \"D\" FROM x") << QStringList{none};
    // Another select's values land in the same columns.
    QTest::newRow("compound") << QByteArray("SELECT DATE(T) FROM x UNION ALL SELECT NAME FROM y") << QStringList();
    // The DATE inside the line comment must not be taken for an item, and the whole statement
    // gives an empty list rather than a guess.
    QTest::newRow("comment") << QByteArray("SELECT NAME -- , DATE(T)\n, DATE(T) FROM x") << QStringList();
    QTest::newRow("common table") << QByteArray("WITH c AS (SELECT 1) SELECT DATE(T) FROM c") << QStringList();
    // Unfinished input still gives one untyped item rather than an empty list.
    QTest::newRow("unclosed bracket") << QByteArray("SELECT DATE(") << QStringList{none};
    QTest::newRow("unclosed text") << QByteArray("SELECT DATE('x") << QStringList{none};
    QTest::newRow("empty") << QByteArray("") << QStringList();
}

void tst_SelectListTypes::typesOfTheItems()
{
    QFETCH(QByteArray, sql);
    QFETCH(QStringList, types);
    // The whole list is compared, so the number of items must match as well as each type.
    QCOMPARE(SelectListTypes::of(sql), types);
}

QTEST_GUILESS_MAIN(tst_SelectListTypes)
#include "tst_SelectListTypes.moc"
