/*
 * Runs explains against the simulated host that ActiveHost provides, then builds plans from the
 * messages with PlanBuilder. initTestCase creates the tables of the hand-worked plans in QGPL, and
 * init clears the host log before each test so that commands() and calls() hold only that test's
 * traffic. The explain helper runs one statement, collects messages, monitor rows and first-level
 * texts, and dumps the built plan. The tests compare reduced plan chains, message ids, monitor
 * figures and index advice. They also check that single host commands are accepted or refused by
 * their values, and that a failing statement still ends the monitor.
 */
#include "explain/build/PlanBuilder.h"
#include "explain/run/ExplainSteps.h"
#include "explain/ui/ExplainRun.h"
#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsResults.h"
#include "tests/explain/PlanDump.h"
#include "tests/explain/PlanFixture.h"
#include "tests/fixtures/ActiveHost.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// A plan dump reduced to its chain: one line per step or joined chain, the kind only.
QStringList chain(const QString &dump)
{
    // The first capture keeps the indent and the first word, when that word is "join N", "aux" or
    // starts with T. A line such as "    TTableScan ..." becomes "    TTableScan", and lines
    // starting any other way are dropped.
    static const QRegularExpression details(QStringLiteral("^(\\s*(?:join \\d+|aux|T\\w+)).*$"));
    QStringList lines;
    for (const QString &line : dump.split(u'\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = details.match(line);
        if (match.hasMatch())
            lines << match.captured(1);
    }
    return lines;
}

// The messages that make plan steps, without the diagnostics and the estimate.
QStringList stepMessages(const QStringList &messages)
{
    QStringList ids;
    for (const QString &message : messages) {
        // The first seven characters of a message are its id. The three ids left out are the ones
        // the comment above the function names, so only step ids are compared.
        const QString id = message.left(7);
        if (id != QLatin1String("CPI432C") && id != QLatin1String("CPI432F") && id != QLatin1String("CPF427F"))
            ids << id;
    }
    return ids;
}

} // namespace

class tst_HostExplain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { m_host.clearLog(); }

    void plansOfTheSampleQueries_data();
    void plansOfTheSampleQueries();
    void sameMessagesAsTheHandWorkedPlans_data();
    void sameMessagesAsTheHandWorkedPlans();
    void monitorRecordsCarryTheHostsFigures();
    void indexAdviceAndConsideredIndexes();
    void commandsCheckTheirValues_data();
    void commandsCheckTheirValues();
    void badStatementIsReported();

private:
    // Gathers what one explain yields: the message list, the monitor rows, the plan's dump text
    // and the 1STLEVEL text of each message row.
    struct Explained
    {
        QStringList messages;
        MonitorRows rows;
        QString plan;
        QStringList firstLevel;
    };
    Explained explain(const QString &statement);

    ActiveHost m_host;
};

void tst_HostExplain::initTestCase()
{
    // An empty error means the host was reached; otherwise the error text is reported and the test
    // case stops.
    QVERIFY2(m_host.error().isEmpty(), qPrintable(m_host.error()));
    // The tables of the hand-worked plans, in a library of their own.
    const char *tables[] = {
        "CREATE TABLE T1 (C1 INTEGER, C2 INTEGER, A INTEGER, K INTEGER)",
        "CREATE TABLE T2 (K1 INTEGER, C1 INTEGER, A INTEGER, K INTEGER)",
        "CREATE INDEX QGPL.IX2 ON T2 (K1)",
        "CREATE TABLE ORDERS (ORDERNO INTEGER, CUSTNO INTEGER, ITEMNO INTEGER)",
        "CREATE TABLE CUST (CUSTNO INTEGER, NAME CHAR(10))",
        "CREATE INDEX QGPL.CUSTIX ON CUST (CUSTNO)",
        "CREATE TABLE ITEMS (ITEMNO INTEGER, DESCR CHAR(10))",
        "INSERT INTO T1 VALUES (1, 1, 1, 1), (6, 2, 2, 2), (9, 3, 3, 3), (12, 4, 4, 4)",
    };
    // Each statement runs with QGPL as its library, so the tables land there, while the two
    // indexes name QGPL outright. The four rows inserted into T1 are what NumberRecords=4 checks
    // later.
    for (const char *sql : tables) {
        const QueryResult result = m_host.host().query(QStringLiteral("QGPL"), QString::fromLatin1(sql));
        QVERIFY2(result.ok, qPrintable(result.error));
    }
}

tst_HostExplain::Explained tst_HostExplain::explain(const QString &statement)
{
    // The recorder catches message boxes during the run so that they can be checked instead of
    // shown.
    ModalRecorder boxes;
    ExplainRun run(m_host.connection());
    run.run(ExplainSteps::sentText(statement), ExplainOptions(), QStringLiteral("V07R04M00"));
    Explained result{run.MsgList(), run.monitorRows(), {}, {}};
    for (int row = 0; row < run.messageRows().rowCount(); ++row)
        result.firstLevel << run.messageRows().GetValue(QStringLiteral("1STLEVEL"), row);
    PlanContext context{statement};
    QStringList planBoxes;
    // Boxes the plan builder would show are collected here, so a failing build shows up as text.
    context.showBox = [&planBoxes](const QString &text) { planBoxes << text; };
    PlanBuilder builder(context, &result.rows);
    const auto plan = builder.BuildPlan(result.messages);
    result.plan = PlanDump::dump(plan.get());
    // QVERIFY returns from the function it is in, which must return void; the lambda keeps a
    // failure from skipping the return below, and the result still goes back to the caller.
    [&] {
        QVERIFY2(boxes.errorTexts.isEmpty(), qPrintable(boxes.errorTexts.join(u'\n')));
        QVERIFY2(planBoxes.isEmpty(), qPrintable(planBoxes.join(u'\n')));
    }();
    return result;
}

void tst_HostExplain::plansOfTheSampleQueries_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("table scan") << "SELECT * FROM SAMPLE/CUSTOMER WHERE CITY = 'LYON'"
                                << QStringList{"TSqlPlan", "TRecordSelection", "TTableScan"};
    QTest::newRow("index lookup") << "SELECT * FROM SAMPLE/ORDERLINE WHERE ITEMNO = 17"
                                  << QStringList{"TSqlPlan", "TIndexScan"};
    QTest::newRow("two-table join")
        << "SELECT C.NAME, O.TOTAL FROM SAMPLE/ORDERS O, SAMPLE/CUSTOMER C WHERE O.CUSTNO = C.CUSTNO"
        << QStringList{"TSqlPlan", "TJoin", "  join 1", "    TTableScan", "  join 2", "    TIndexScan"};
    QTest::newRow("ORDER BY sorts") << "SELECT * FROM SAMPLE/CUSTOMER ORDER BY NAME;"
                                    << QStringList{"TSqlPlan", "TSort", "TTableScan"};
    QTest::newRow("GROUP BY") << "SELECT CITY, COUNT(*) FROM SAMPLE/CUSTOMER GROUP BY CITY"
                              << QStringList{"TSqlPlan", "TGroupBy", "TTableScan"};
    QTest::newRow("IN subquery")
        << "SELECT NAME FROM SAMPLE/CUSTOMER WHERE CUSTNO IN\r\n(SELECT CUSTNO FROM SAMPLE/ORDERS WHERE TOTAL > 1000)"
        << QStringList{"TSqlPlan",      "THashJoin", "  join 1",          "    TIndexScan", "  join 2",
                       "    TTableScan", "    TTempFile", "    TRecordSelection", "    TTableScan"};
    QTest::newRow("UNION") << "SELECT CITY FROM SAMPLE/CUSTOMER UNION SELECT CATEGORY FROM SAMPLE/ITEM"
                           << QStringList{"TSqlPlan", "TUnion", "  join 1", "    TTableScan", "  join 2",
                                          "    TTableScan"};
}

void tst_HostExplain::plansOfTheSampleQueries()
{
    QFETCH(QString, statement);
    QFETCH(QStringList, expected);
    const Explained explained = explain(statement);
    QCOMPARE(chain(explained.plan).join(u'\n'), expected.join(u'\n'));
    // A plan alone is not enough: the run must have made calls to the host.
    QCOMPARE(m_host.host().calls().size() > 0, true);
}

// The simulator explains the statements of the hand-worked plans with the same
// messages, so the builder builds the same plans.
void tst_HostExplain::sameMessagesAsTheHandWorkedPlans_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("statement");
    QTest::newRow("table scan") << "table_scan" << "SELECT * FROM QGPL/T1 WHERE C1 > 5";
    QTest::newRow("key positioning") << "key_positioning" << "SELECT C1 FROM QGPL/T2 WHERE K1 = 10";
    QTest::newRow("union") << "union" << "SELECT A FROM QGPL/T1 UNION SELECT A FROM QGPL/T2";
    QTest::newRow("three-file join with a temporary index")
        << "join3_temp_index"
        << "SELECT * FROM QGPL/ORDERS O, QGPL/CUST C, QGPL/ITEMS I WHERE O.CUSTNO = C.CUSTNO AND O.ITEMNO = I.ITEMNO";
}

void tst_HostExplain::sameMessagesAsTheHandWorkedPlans()
{
    QFETCH(QString, fixture);
    QFETCH(QString, statement);
    const PlanFixture handWorked = PlanFixture::load(fixture);
    const Explained explained = explain(statement);
    // Only the ids are compared, so differences in message details between the simulator and the
    // hand-worked run do not count.
    QCOMPARE(stepMessages(explained.messages), stepMessages(handWorked.messages));
    QCOMPARE(chain(explained.plan), chain(handWorked.plan));
}

void tst_HostExplain::monitorRecordsCarryTheHostsFigures()
{
    const Explained explained = explain(QStringLiteral("SELECT * FROM QGPL/T1 WHERE C1 > 5"));
    // The first record opens the monitor; the scan's record follows.
    QCOMPARE(explained.rows.cell(0, explained.rows.columnIndex(QStringLiteral("QQRID"))).toString(),
             QStringLiteral("3018"));
    QVERIFY(explained.plan.contains(QLatin1String("NumberRecords=4;")));
    QVERIFY2(explained.plan.contains(QLatin1String("RecordsSelected=1;")), qPrintable(explained.plan));
    QVERIFY(explained.plan.contains(QLatin1String("Reason=T1")));
    // The advice for T1 must be the first first-level message, with the arrival sequence message
    // anywhere after it.
    QCOMPARE(explained.firstLevel.first(), QStringLiteral("Access path suggestion for file T1."));
    QVERIFY(explained.firstLevel.contains(QStringLiteral("Arrival sequence access was used for file T1.")));
}

void tst_HostExplain::indexAdviceAndConsideredIndexes()
{
    const Explained explained = explain(QStringLiteral("SELECT * FROM QGPL/T2 WHERE C1 = 3"));
    // These are the whole message texts, with every field and separator, for the advised and
    // considered indexes.
    QVERIFY(explained.messages.contains(QStringLiteral("CPI432C:)T2:)QGPL:)T2:):):):):):):):)IX2  17")));
    QVERIFY(explained.messages.contains(QStringLiteral("CPI432F:)T2:)QGPL:)T2:)C1")));
    QVERIFY(explained.plan.contains(QLatin1String("Reason=T2")));
}

void tst_HostExplain::commandsCheckTheirValues_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<bool>("ok");
    // The default options' preparation commands; the row below reuses their last one, which starts
    // the monitor.
    const QStringList prepare = ExplainSteps::prepareCommands(ExplainOptions(), QStringLiteral("V07R04M00"));
    QTest::newRow("the explain's own commands") << prepare + ExplainSteps::finishCommands() << true;
    // Ending the monitor when none was started is refused.
    QTest::newRow("monitor ended twice") << QStringList{"ENDDBMON JOB(*)"} << false;
    QTest::newRow("monitor started twice")
        << QStringList{prepare.last(), prepare.last(), "ENDDBMON JOB(*)"} << false;
    QTest::newRow("empty setting value") << QStringList{"SETINI LIBRARY(*DEFAULT) SETTING(APPLY_REMOTE) VALUE()"} << false;
    QTest::newRow("unknown degree") << QStringList{"CHGQRYA DEGREE(*LOTS)"} << false;
    QTest::newRow("time limit not a number") << QStringList{"CHGQRYA QRYTIMLMT(SOON)"} << false;
    QTest::newRow("library list of libraries") << QStringList{"CHGLIBL LIBL(SAMPLE QTEMP YKPGM YKDATA)"} << true;
    // A library that does not exist makes CHGLIBL fail.
    QTest::newRow("unknown library") << QStringList{"CHGLIBL LIBL(NOSUCHLIB QTEMP)"} << false;
    // Every statement of the job may name a library made since it signed on; so may its list.
    QTest::newRow("a library made since sign-on")
        << QStringList{"CRTLIB LIB(MADELATER)", "CHGLIBL LIBL(MADELATER QTEMP)", "CHGLIBL LIBL(QGPL QTEMP)"} << true;
}

void tst_HostExplain::commandsCheckTheirValues()
{
    QFETCH(QStringList, commands);
    QFETCH(bool, ok);
    ModalRecorder boxes;
    // The result must match the row, and the host's log must equal the list given, failing rows
    // included, so each command is sent in order.
    QCOMPARE(HostQuery::command(m_host.connection(), commands), ok);
    QCOMPARE(m_host.host().commands(), commands);
}

void tst_HostExplain::badStatementIsReported()
{
    ModalRecorder boxes;
    ExplainRun run(m_host.connection());
    run.run(QStringLiteral("SELECT * FROM QGPL/NOSUCH"), ExplainOptions(), QStringLiteral("V07R04M00"));
    // A statement on a missing table gives one error box that names the table, and no explain
    // messages.
    QCOMPARE(boxes.errorTexts.size(), 1);
    QVERIFY2(boxes.errorTexts.first().contains(QLatin1String("NOSUCH")), qPrintable(boxes.errorTexts.first()));
    QVERIFY(run.MsgList().isEmpty());
    // The job is left as it was: the monitor ended.
    QCOMPARE(m_host.host().commands().last(), QStringLiteral("ENDDBMON JOB(*)"));
}

QTEST_MAIN(tst_HostExplain)
#include "tst_HostExplain.moc"
