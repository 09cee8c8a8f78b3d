/*
 * Checks SqlQuoting and HostNames against a live in-memory SQLite connection. Literals and
 * identifiers built from hostile texts are run through SQLite, and the value or table name it
 * reads back must equal the input. literalText is checked to undo literal and to reject anything
 * that is not exactly one quoted literal. HostNames::sqlIdentifier is checked to quote only names
 * within the host's naming rules. initTestCase must open the shared connection before any row
 * runs.
 */
#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"

#include <QtTest>

// What SQLite reads back from the texts the simulator writes into its own SQL: the
// value or name as given, whatever quotes it holds, and no statement of its own.
class tst_SqlQuoting : public QObject
{
    Q_OBJECT

private slots:
    // Opens the in-memory database once, and every data row of every test runs on that one
    // connection.
    void initTestCase();
    void literalReadsBackAsGiven_data();
    void literalReadsBackAsGiven();
    void textOutsideQuotesIsNoLiteral_data();
    void textOutsideQuotesIsNoLiteral();
    void identifierNamesTheObjectAsGiven_data();
    void identifierNamesTheObjectAsGiven();
    void hostNamesFollowTheHostRules_data();
    void hostNamesFollowTheHostRules();

private:
    SqliteConnection m_db;
};

void tst_SqlQuoting::initTestCase()
{
    SqlError failure;
    QVERIFY(m_db.open(QStringLiteral(":memory:"), &failure));
}

void tst_SqlQuoting::literalReadsBackAsGiven_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QStringLiteral("ORDERS");
    // A null QString must come back as an empty text, not as SQL NULL.
    QTest::newRow("empty") << QString();
    QTest::newRow("quote") << QStringLiteral("O'Brien");
    QTest::newRow("quotes only") << QStringLiteral("''");
    QTest::newRow("escape attempt") << QStringLiteral("x'); DROP TABLE T; --");
    QTest::newRow("double quote") << QStringLiteral("say \"hi\"");
}

void tst_SqlQuoting::literalReadsBackAsGiven()
{
    QFETCH(QString, text);
    ResultTable result;
    SqlError failure;
    // SQLite runs the quoted text as a one-column select, and the first cell must equal the input,
    // so quotes inside it were escaped rather than ending the literal.
    QVERIFY2(m_db.run(QStringLiteral("SELECT ") + SqlQuoting::literal(text), {}, &result, &failure), qPrintable(failure.text));
    QCOMPARE(result.rows.value(0).value(0).toString(), text);
    // literalText must give back exactly the text that literal quoted.
    QCOMPARE(SqlQuoting::literalText(SqlQuoting::literal(text)), std::optional<QString>(text));
}

void tst_SqlQuoting::textOutsideQuotesIsNoLiteral_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("bare word") << QStringLiteral("NULL");
    QTest::newRow("one quote") << QStringLiteral("'");
    QTest::newRow("open") << QStringLiteral("'abc");
    // Blanks outside the quotes are enough to reject the text, so literalText accepts only a
    // whole, closed literal.
    QTest::newRow("blank around") << QStringLiteral(" 'abc' ");
}

void tst_SqlQuoting::textOutsideQuotesIsNoLiteral()
{
    QFETCH(QString, text);
    QVERIFY(!SqlQuoting::literalText(text));
}

void tst_SqlQuoting::identifierNamesTheObjectAsGiven_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("host name") << QStringLiteral("CUSTOMER");
    QTest::newRow("lower case") << QStringLiteral("mixed Case");
    QTest::newRow("double quote") << QStringLiteral("A\"B");
    QTest::newRow("escape attempt") << QStringLiteral("T\" UNION SELECT 1 --");
}

void tst_SqlQuoting::identifierNamesTheObjectAsGiven()
{
    QFETCH(QString, name);
    SqlError failure;
    ResultTable result;
    // The name is created under the main schema, and the quoting must keep the double quote inside
    // it from ending the identifier.
    QVERIFY2(m_db.execute(QStringLiteral("CREATE TABLE ") + SqlQuoting::qualified(QStringLiteral("main"), name)
                              + QStringLiteral(" (C)"),
                          &failure),
             qPrintable(failure.text));
    QVERIFY(m_db.run(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"), {}, &result, &failure));
    // Exactly one table may exist, so each row relies on the DROP below removing its table before
    // the next row runs.
    QCOMPARE(result.rows.size(), 1);
    QCOMPARE(result.rows.first().first().toString(), name);
    QVERIFY(m_db.execute(QStringLiteral("DROP TABLE ") + SqlQuoting::identifier(name), &failure));
}

void tst_SqlQuoting::hostNamesFollowTheHostRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("file") << QStringLiteral("ORDERLINE") << true;
    QTest::newRow("special characters") << QStringLiteral("#A@B$C_1") << true;
    QTest::newRow("ten characters") << QStringLiteral("ABCDEFGHIJ") << true;
    // Ten characters pass and eleven fail, so ten is the longest allowed name.
    QTest::newRow("eleven characters") << QStringLiteral("ABCDEFGHIJK") << false;
    QTest::newRow("leading digit") << QStringLiteral("1ABC") << false;
    QTest::newRow("lower case") << QStringLiteral("orders") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("quote") << QStringLiteral("A\"B") << false;
    QTest::newRow("blank") << QStringLiteral("A B") << false;
}

void tst_SqlQuoting::hostNamesFollowTheHostRules()
{
    QFETCH(QString, name);
    QFETCH(bool, allowed);
    // An allowed name comes back wrapped in double quotes and otherwise unchanged, and a refused
    // name gives an empty optional.
    const auto quoted = HostNames::sqlIdentifier(name);
    QCOMPARE(quoted.has_value(), allowed);
    if (allowed)
        QCOMPARE(*quoted, u'"' + name + u'"');
}

QTEST_APPLESS_MAIN(tst_SqlQuoting)
#include "tst_SqlQuoting.moc"
