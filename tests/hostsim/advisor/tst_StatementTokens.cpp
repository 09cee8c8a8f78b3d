// One pass over a statement's text feeding the readers the index advice takes: which
// tables the text names, which columns its conditions test, how its outermost query
// is ordered, and the key under which texts read alike share what was read.

#include "hostsim/advisor/OrderingColumns.h"
#include "hostsim/explain/StatementTables.h"
#include "hostsim/explain/StatementTokens.h"

#include <QtTest>

namespace {

// What the readers took of a text, in one line.
QString summary(const StatementTables &tables, const QList<OrderingColumn> &ordering)
{
    // Builds one line from what the readers took. For each of three fixed SHOP files with any
    // tested column, it gives the columns tested, those reported as valued, and those tested for
    // equality. Then come the aliases C, O, K and W that resolve, and last the outer ordering. The
    // "lower case" row, for example, yields "CUST tested CITY valued CITY equal CITY; order NAME
    // DESC".
    QStringList parts;
    // Only these three files are reported, so conditions on any other table (NOWHERE, QTEMP.WORK)
    // never show; such tables appear only through a resolved alias.
    for (const QString &file : {QStringLiteral("CUST"), QStringLiteral("ORDERS"), QStringLiteral("CLI\u00c9NT")}) {
        const TableRef table{QStringLiteral("SHOP"), file};
        const QStringList tested = tables.testedColumns(table);
        // A file with no tested column adds no part at all, so rows that test nothing, such as
        // "GROUP BY a function", expect only the order part.
        if (tested.isEmpty())
            continue;
        QStringList equal;
        // The equality list keeps the order of testedColumns, so "CUSTNO,CITY" in a row's
        // expectation means that order came back from the reader.
        for (const QString &column : tested) {
            if (tables.testedForEquality(table, column))
                equal << column;
        }
        // The second argument of testedColumns selects what is printed as "valued". The rows show
        // a column compared only with another column as tested but not valued, e.g. ORDERS CUSTNO
        // in "joins with aliases" gives "valued  equal CUSTNO", with two blanks.
        parts << file + QStringLiteral(" tested ") + tested.join(u',') + QStringLiteral(" valued ")
                     + tables.testedColumns(table, true).join(u',') + QStringLiteral(" equal ") + equal.join(u',');
    }
    // Each of these alias names is probed, and a name that does not resolve gives an invalid
    // TableRef and is left out. In the last row, N is not printed while W is.
    for (const QString &name : {QStringLiteral("C"), QStringLiteral("O"), QStringLiteral("K"), QStringLiteral("W")}) {
        const TableRef table = tables.resolve(name);
        if (table.isValid())
            parts << name + u'=' + table.library + u'.' + table.file;
    }
    QStringList order;
    for (const OrderingColumn &column : ordering)
        order << (column.qualifier.isEmpty() ? QString() : column.qualifier + u'.') + column.column
                     + (column.descending ? QStringLiteral(" DESC") : QString());
    // The order part is added even when the ordering is empty, so every expected string ends with
    // "order " followed by the ordering, possibly nothing.
    parts << QStringLiteral("order ") + order.join(u',');
    return parts.join(QStringLiteral("; "));
}

// Lookup handed to StatementTables: the three known file names map to SHOP, and any other name
// maps to an empty string.
QString libraryOf(QStringView file)
{
    // QStringList::contains compares case-sensitively here, so only the upper-case spellings
    // match.
    static const QStringList files{QStringLiteral("CUST"), QStringLiteral("ORDERS"), QStringLiteral("CLI\u00c9NT")};
    return files.contains(file) ? QStringLiteral("SHOP") : QString();
}

QStringList columnsOf(const TableRef &table)
{
    // Column catalogue keyed by "LIBRARY.FILE". It includes the #, @ and $ names used by one row
    // and the single column B of QTEMP.WORK. An unknown key makes value return an empty list.
    static const QHash<QString, QStringList> columns{
        {QStringLiteral("SHOP.CUST"), {"CUSTNO", "NAME", "CITY", "COUNTRY", "CUST#", "@CITY", "$NAME"}},
        {QStringLiteral("SHOP.ORDERS"), {"ORDERNO", "CUSTNO", "ORDERDATE", "STATUS", "TOTAL"}},
        {QStringLiteral("SHOP.CLI\u00c9NT"), {"ID", "NOM", "A\u00d1O"}},
        {QStringLiteral("QTEMP.WORK"), {"B"}}};
    return columns.value(table.library + u'.' + table.file);
}

} // namespace

// Data-driven tests over StatementTokens. One pins what the table and ordering readers take from a
// text. The other checks which texts produce equal shape keys.
class tst_StatementTokens : public QObject
{
    Q_OBJECT

private slots:
    void readersTakeTheTextAsBefore_data();
    void readersTakeTheTextAsBefore();
    void textsReadAlikeShareAKey_data();
    void textsReadAlikeShareAKey();
};

// Each row's reading is pinned as the readers gave it when each read the text on its own.
void tst_StatementTokens::readersTakeTheTextAsBefore_data()
{
    // Each row pairs a statement text with the summary line expected for it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read");
    QTest::newRow("lower case")
        << QStringLiteral("select name from shop.cust where city = 'x' order by name desc")
        << QStringLiteral("CUST tested CITY valued CITY equal CITY; order NAME DESC");
    // Aliases are given with and without AS. The column-to-column join condition is tested and
    // equal on both files but valued on neither.
    QTest::newRow("joins with aliases")
        << QStringLiteral("SELECT * FROM SHOP.CUST C JOIN SHOP.ORDERS AS O ON O.CUSTNO = C.CUSTNO WHERE C.CITY = 'A' "
                          "ORDER BY C.NAME, O.ORDERDATE DESC")
        << QStringLiteral("CUST tested CUSTNO,CITY valued CITY equal CUSTNO,CITY; ORDERS tested CUSTNO valued  equal "
                          "CUSTNO; C=SHOP.CUST; O=SHOP.ORDERS; order C.NAME,O.ORDERDATE DESC");
    // Comma-separated tables take their aliases as well. ">=" is reported as valued but not as
    // equal.
    QTest::newRow("a join's alias after a comma")
        << QStringLiteral("SELECT * FROM SHOP.CUST c, shop.orders o WHERE o.custno = c.custno AND o.total >= 10")
        << QStringLiteral("CUST tested CUSTNO valued  equal CUSTNO; ORDERS tested CUSTNO,TOTAL valued TOTAL equal "
                          "CUSTNO; C=SHOP.CUST; O=SHOP.ORDERS; order ");
    // A quoted mixed-case name such as "City" is expected to count as CITY, and the quoted alias K
    // resolves to SHOP.CUST.
    QTest::newRow("quoted names")
        << QStringLiteral("SELECT \"NAME\" FROM \"SHOP\".\"CUST\" \"K\" WHERE \"City\" = 'x' AND \"K\".\"COUNTRY\" = "
                          "'y' ORDER BY \"K\".\"NAME\"")
        << QStringLiteral("CUST tested CITY,COUNTRY valued CITY,COUNTRY equal CITY,COUNTRY; K=SHOP.CUST; order K.NAME");
    // A quoted column holding a blank is expected to empty the whole ordering, not just drop that
    // element.
    QTest::newRow("quoted name with a blank")
        << QStringLiteral("SELECT * FROM SHOP.CUST WHERE CITY = 'x' ORDER BY \"NA ME\"")
        << QStringLiteral("CUST tested CITY valued CITY equal CITY; order ");
    // Words inside block and line comments are expected to add no ordering.
    QTest::newRow("comments")
        << QStringLiteral("SELECT NAME FROM SHOP.CUST /* ORDER BY CITY */ WHERE CITY = 1 -- ORDER BY NAME")
        << QStringLiteral("CUST tested CITY valued CITY equal CITY; order ");
    QTest::newRow("comment after the ordering")
        << QStringLiteral("SELECT NAME FROM SHOP.CUST WHERE COUNTRY = 'C' ORDER BY NAME /* last */")
        << QStringLiteral("CUST tested COUNTRY valued COUNTRY equal COUNTRY; order NAME");
    // Quote characters inside comments must not open a literal; otherwise the condition after the
    // line comment would be lost.
    QTest::newRow("quotes in comments")
        << QStringLiteral("SELECT * FROM SHOP.CUST C /* = ' */ , SHOP.ORDERS O /* ' */ WHERE O.CUSTNO = 1 -- it's\n"
                          "AND C.CITY = 'x'")
        << QStringLiteral("CUST tested CITY valued CITY equal CITY; ORDERS tested CUSTNO valued CUSTNO equal CUSTNO; "
                          "C=SHOP.CUST; O=SHOP.ORDERS; order ");
    // Names in brackets or backquotes containing quotes are not among the probed aliases. Only the
    // STATUS test reaches the summary, and the bracketed ordering is expected to give nothing.
    QTest::newRow("bracketed, backquoted and quoted names with quotes")
        << QStringLiteral("SELECT * FROM SHOP.CUST [C'], SHOP.ORDERS `O'` WHERE `O'`.STATUS = 'x' AND \"K\"\"\" = 1 "
                          "ORDER BY [C'].NAME")
        << QStringLiteral("ORDERS tested STATUS valued STATUS equal STATUS; order ");
    // Only the outermost ORDER BY counts. CUSTNO IN (subquery) is tested but neither valued nor
    // equal.
    QTest::newRow("subquery")
        << QStringLiteral("SELECT * FROM SHOP.ORDERS WHERE CUSTNO IN (SELECT CUSTNO FROM SHOP.CUST WHERE COUNTRY = "
                          "'C1' ORDER BY NAME) ORDER BY ORDERDATE")
        << QStringLiteral("CUST tested CUSTNO,COUNTRY valued COUNTRY equal COUNTRY; ORDERS tested CUSTNO valued  "
                          "equal ; order ORDERDATE");
    QTest::newRow("ORDER BY in a subquery only")
        << QStringLiteral("SELECT * FROM (SELECT * FROM SHOP.CUST ORDER BY CITY) WHERE NAME = 'A'")
        << QStringLiteral("CUST tested NAME valued NAME equal NAME; order ");
    // With no ORDER BY, the GROUP BY columns are expected as the ordering, and ">" is valued but
    // not equal.
    QTest::newRow("GROUP BY columns")
        << QStringLiteral("SELECT CITY, COUNTRY, COUNT(*) FROM SHOP.CUST WHERE NAME > 'M' GROUP BY CITY, COUNTRY")
        << QStringLiteral("CUST tested NAME valued NAME equal ; order CITY,COUNTRY");
    // A function in GROUP BY is expected as its name in upper case.
    QTest::newRow("GROUP BY a function")
        << QStringLiteral("SELECT CITY, COUNT(*) FROM SHOP.CUST GROUP BY substr(CITY, 1, 2)")
        << QStringLiteral("order SUBSTR");
    QTest::newRow("GROUP BY an expression")
        << QStringLiteral("SELECT COUNT(*) FROM SHOP.CUST GROUP BY CITY || NAME")
        << QStringLiteral("order ");
    // ORDER BY COUNT(*) DESC is expected as "COUNT DESC", and HAVING adds no tested column.
    QTest::newRow("GROUP BY, then ORDER BY an aggregate")
        << QStringLiteral("SELECT CITY FROM SHOP.CUST GROUP BY CITY HAVING COUNT(*) > 2 ORDER BY COUNT(*) DESC")
        << QStringLiteral("order COUNT DESC");
    QTest::newRow("names past ASCII")
        << QStringLiteral("SELECT * FROM SHOP.CLI\u00c9NT WHERE NOM = '\u00e9t\u00e9' AND A\u00d1O = 3 ORDER BY "
                          "A\u00d1O")
        << QStringLiteral("CLI\u00c9NT tested NOM,A\u00d1O valued NOM,A\u00d1O equal NOM,A\u00d1O; order ");
    QTest::newRow("lower-case names past ASCII")
        << QStringLiteral("select * from shop.cli\u00e9nt k where k.a\u00f1o = 3 order by k.nom")
        << QStringLiteral("CLI\u00c9NT tested A\u00d1O valued A\u00d1O equal A\u00d1O; K=SHOP.CLI\u00c9NT; order "
                          "K.NOM");
    QTest::newRow("a literal with a letter of two capitals")
        << QStringLiteral("SELECT * FROM SHOP.CUST WHERE NAME = 'Stra\u00dfe' ORDER BY CITY")
        << QStringLiteral("CUST tested NAME valued NAME equal NAME; order CITY");
    // A name containing a letter whose capital is two letters is expected to empty the ordering.
    QTest::newRow("a name with a letter of two capitals")
        << QStringLiteral("SELECT * FROM SHOP.CUST WHERE CITY = 'x' ORDER BY stra\u00dfe, NAME")
        << QStringLiteral("CUST tested CITY valued CITY equal CITY; order ");
    // With markers read as values, "?1" and "?" count as valued. "? < TOTAL" still credits TOTAL,
    // but as a comparison, not an equality.
    QTest::newRow("markers")
        << QStringLiteral("SELECT * FROM SHOP.ORDERS WHERE STATUS = ?1 AND ? < TOTAL AND ORDERDATE=? ORDER BY TOTAL")
        << QStringLiteral("ORDERS tested STATUS,TOTAL,ORDERDATE valued STATUS,TOTAL,ORDERDATE equal STATUS,ORDERDATE; order TOTAL");
    // A positional ordering element gives no ordering, the same as a literal or subquery element
    // in the rows below.
    QTest::newRow("position")
        << QStringLiteral("SELECT NAME, CITY FROM SHOP.CUST WHERE COUNTRY = 'X' ORDER BY 2")
        << QStringLiteral("CUST tested COUNTRY valued COUNTRY equal COUNTRY; order ");
    QTest::newRow("literal holding an ordering")
        << QStringLiteral("SELECT * FROM SHOP.CUST WHERE NAME = 'x ORDER BY CITY' AND CITY = 'it''s'")
        << QStringLiteral("CUST tested NAME,CITY valued NAME,CITY equal NAME,CITY; order ");
    // The ORDER BY inside OVER is ignored, and NULLS LAST is expected not to appear.
    QTest::newRow("window ordering")
        << QStringLiteral("SELECT NAME, row_number() OVER (ORDER BY CITY) FROM SHOP.CUST ORDER BY NAME NULLS LAST")
        << QStringLiteral("order NAME");
    // Conditions from both branches of the UNION merge on CUST.
    QTest::newRow("union ordered by position")
        << QStringLiteral("SELECT NAME FROM SHOP.CUST WHERE CITY = 'A' UNION SELECT NAME FROM SHOP.CUST WHERE "
                          "COUNTRY = 'B' ORDER BY 1 LIMIT 5")
        << QStringLiteral("CUST tested CITY,COUNTRY valued CITY,COUNTRY equal CITY,COUNTRY; order ");
    QTest::newRow("ordering with a literal element")
        << QStringLiteral("SELECT * FROM SHOP.CUST WHERE CITY = 'A' ORDER BY NAME, 'x'")
        << QStringLiteral("CUST tested CITY valued CITY equal CITY; order ");
    QTest::newRow("ordering with a subquery element")
        << QStringLiteral("SELECT * FROM SHOP.CUST WHERE CITY = 'A' ORDER BY (SELECT 1), NAME")
        << QStringLiteral("CUST tested CITY valued CITY equal CITY; order ");
    // A decimal literal and a literal on the left still make the column valued. LIMIT ends the
    // ordering.
    QTest::newRow("ordering then limit")
        << QStringLiteral("SELECT * FROM SHOP.ORDERS WHERE TOTAL > 12.50 AND 100 = CUSTNO ORDER BY ORDERDATE ASC, "
                          "ORDERNO LIMIT 10")
        << QStringLiteral("ORDERS tested TOTAL,CUSTNO valued TOTAL,CUSTNO equal CUSTNO; order ORDERDATE,ORDERNO");
    QTest::newRow("names with #, @ and $")
        << QStringLiteral("SELECT * FROM SHOP.CUST WHERE CUST# = 5 AND @CITY <> 'x' ORDER BY CUST#, $NAME")
        << QStringLiteral("CUST tested CUST#,@CITY valued CUST#,@CITY equal CUST#; order CUST#,$NAME");
    // BETWEEN and LIKE count as valued but never as equal.
    QTest::newRow("between and like")
        << QStringLiteral("SELECT * FROM SHOP.ORDERS WHERE ORDERDATE BETWEEN '2024-01-01' AND '2024-12-31' AND "
                          "STATUS LIKE 'O%'")
        << QStringLiteral("ORDERS tested ORDERDATE,STATUS valued ORDERDATE,STATUS equal ; order ");
    // The expectation maps the alias W of temp.WORK to QTEMP.WORK.
    QTest::newRow("unknown and temporary tables")
        << QStringLiteral("SELECT * FROM NOWHERE N, temp.WORK W WHERE N.A = 1 AND W.B = 2 ORDER BY N.A")
        << QStringLiteral("W=QTEMP.WORK; order N.A");
}

void tst_StatementTokens::readersTakeTheTextAsBefore()
{
    QFETCH(QString, text);
    // One token pass is shared by StatementTables and OrderingColumns::of. Markers are read as
    // values here, which the "markers" row relies on.
    const StatementTokens tokens(text, StatementTokens::Markers::AsValues);
    // SHOP and QTEMP are the libraries the readers are given, along with the two lookups above.
    const StatementTables tables(tokens, {QStringLiteral("SHOP"), QStringLiteral("QTEMP")}, libraryOf, columnsOf);
    QFETCH(QString, read);
    QCOMPARE(summary(tables, OrderingColumns::of(tokens)), read);
}

void tst_StatementTokens::textsReadAlikeShareAKey_data()
{
    QTest::addColumn<QString>("one");
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("alike");
    // Literal contents, including doubled quotes and an empty literal, are expected not to affect
    // the key.
    QTest::newRow("other literals") << "SELECT * FROM T WHERE A = 'x' AND B = 'it''s'"
                                    << "SELECT * FROM T WHERE A = 'yyy' AND B = ''" << true;
    QTest::newRow("other numbers") << "SELECT * FROM T WHERE A = 1 AND B > 2.5"
                                   << "SELECT * FROM T WHERE A = 4711 AND B > 10.25" << true;
    QTest::newRow("case and blanks") << "select a from t where b = 1" << "SELECT  A\nFROM T\tWHERE B=1" << true;
    // Under AsValues, numbered and plain markers match literal numbers.
    QTest::newRow("a marker stands for a value") << "SELECT * FROM T WHERE A = ?1 AND B = ?"
                                                 << "SELECT * FROM T WHERE A = 7 AND B = 8" << true;
    // Both texts hold a value, yet a quoted literal and a number must give different keys.
    QTest::newRow("literal and number order differently") << "SELECT * FROM T ORDER BY 'x'"
                                                          << "SELECT * FROM T ORDER BY 1" << false;
    QTest::newRow("other columns") << "SELECT * FROM T WHERE A = 1" << "SELECT * FROM T WHERE B = 1" << false;
    // Digits belong to the name, so A1 and A2 must differ.
    QTest::newRow("digits on a name are the name's") << "SELECT * FROM T WHERE A1 = 1"
                                                     << "SELECT * FROM T WHERE A2 = 1" << false;
    // Adjacent words are not merged, so "A DESC" and "ADESC" must differ.
    QTest::newRow("words glued or apart") << "SELECT * FROM T ORDER BY A DESC"
                                          << "SELECT * FROM T ORDER BY ADESC" << false;
}

void tst_StatementTokens::textsReadAlikeShareAKey()
{
    QFETCH(QString, one);
    QFETCH(QString, other);
    QFETCH(bool, alike);
    const StatementTokens first(one, StatementTokens::Markers::AsValues);
    const StatementTokens second(other, StatementTokens::Markers::AsValues);
    // The keys' equality is compared against the row's expectation, so rows can demand equal keys
    // as well as different ones.
    QCOMPARE(first.shapeKey() == second.shapeKey(), alike);
}

// No application object is created, since the tokenizer test needs no event loop.
QTEST_APPLESS_MAIN(tst_StatementTokens)

#include "tst_StatementTokens.moc"
