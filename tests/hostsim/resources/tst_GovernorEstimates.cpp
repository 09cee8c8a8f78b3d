/*
 * Checks that the governor refuses a statement by an estimate of the statement that actually runs.
 * Each test signs ALICE on under a template with a small cancel threshold or query time limit,
 * then runs statements against the QGPL test tables and compares the returned messages with the
 * SQL0666 refusal. Where it matters, a test also checks that the refused statement never ran: it
 * looks for it in the host's statement log, or counts rows in GOVWORK. The data-driven slots pair
 * each statement with the road it travels or with the plain form it must be judged like, so one
 * test body covers every combination.
 */
#include "tests/hostsim/resources/GovernorTest.h"

#include "hostaccess/wire/WireConstants.h"

#include <QtTest>

using namespace governed;

// The governor judges a statement by an estimate read from what SQLite compiled:
// the statement the program runs, views through their select, joins that multiply,
// table functions and recursion at their cost, whatever comments or quoted names
// carry it and whichever road (SQL request, RUNSQLSTM, QCMDEXC, a submitted job)
// brings it; kept estimates follow the data.
class tst_GovernorEstimates : public GovernorTest
{
    Q_OBJECT

private slots:
    void theStatementJudgedIsTheStatementRun_data();
    void theStatementJudgedIsTheStatementRun();
    void viewsAreEstimatedThroughTheirSelect_data();
    void viewsAreEstimatedThroughTheirSelect();
    void keptEstimatesFollowTheData();
    void valuesAPartialIndexDependsOnAreEstimatedApart();
    void dodgesAreRefusedOnEveryRoad_data();
    void dodgesAreRefusedOnEveryRoad();
    void tricksKeepThePlainStatementsEstimate_data();
    void tricksKeepThePlainStatementsEstimate();
    void whatTheEstimateCannotCompileIsNoCheaper();
    void boundedFormsRun_data();
    void boundedFormsRun();
    void rangesAreEstimatedByTheirRows();
};

// Each row fills SQL and SQLSTMT with opposite statements. The heavy one sits in the field the
// named program reads, so a refusal proves the governor judged that field and not the other.
void tst_GovernorEstimates::theStatementJudgedIsTheStatementRun_data()
{
    // A request that names its statement twice: each program runs the one it reads.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("sqlstmt");
    QTest::newRow("exec reads SQL") << "YKSQLEXEC0" << heavy << "VALUES 1";
    QTest::newRow("select reads SQLSTMT") << "YKSQLSEL" << "VALUES 1" << heavy;
}

void tst_GovernorEstimates::theStatementJudgedIsTheStatementRun()
{
    QFETCH(QString, program);
    QFETCH(QString, sql);
    QFETCH(QString, sqlstmt);
    // The expected message names limit 3, the number before the colon of the cancel row, and
    // heavy's estimate is also 3. Reaching the limit is enough to be cancelled; passing it is not
    // needed.
    addTemplate("LIMITS", true, true, {"3:" + cancelWarned});
    const auto alice = aliceUnder("LIMITS");
    QVERIFY(alice);
    // Cleared so that the statement check at the end sees only what this call ran, not what
    // setting up the template and sign-on ran.
    m_host->clearLog();
    // Both text fields travel on every call, so the program has to choose which statement to run
    // and the governor has to judge that same one.
    const CallReply reply = alice->call(program, {{QStringLiteral("SQLLEN"), Wire::RemoteShort, 2, qint64(heavy.size())},
                                                  {QStringLiteral("SQL"), Wire::RemoteVChar, 2000, sql},
                                                  {QStringLiteral("SQLSTMT"), Wire::RemoteVChar, 2000, sqlstmt},
                                                  {QStringLiteral("ROWLIMIT"), Wire::RemoteLong, 4, 0}});
    QCOMPARE(reply.messages, QStringList{"SQL0666 - Estimated query processing time 3 exceeds limit 3."});
    // The heavy text is absent from the host's statement log whichever field carried it, so it was
    // refused before it ran.
    QVERIFY(!m_host->statements().contains(heavy));
}

// Rows give the view's created name and the name the later select uses. The unqualified HEAVYV in
// the second row must still reach the QTEMP view.
void tst_GovernorEstimates::viewsAreEstimatedThroughTheirSelect_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("named"); // as the select names it
    QTest::newRow("QTEMP") << "QTEMP.HEAVYV" << "QTEMP.HEAVYV";
    QTest::newRow("QTEMP, found first") << "QTEMP.HEAVYV" << "HEAVYV";
    QTest::newRow("library") << "SAMPLE.HEAVYV" << "SAMPLE.HEAVYV"; // over its own library's tables
}

void tst_GovernorEstimates::viewsAreEstimatedThroughTheirSelect()
{
    QFETCH(QString, view);
    QFETCH(QString, named);
    addTemplate("LIMITS", true, true, {"3:" + cancelWarned});
    const auto alice = aliceUnder("LIMITS");
    QVERIFY(alice);
    // Creating the view is expected to pass without a message; only the select that reads through
    // it is expected to be refused.
    QCOMPARE(alice->execute(QStringLiteral("CREATE VIEW %1 (N) AS %2").arg(view, heavy), "YKSQLEXEC0").messages,
             QStringList());
    const QString overView = QStringLiteral("SELECT N FROM %1").arg(named);
    const QStringList refused = alice->select(overView).messages;
    QCOMPARE(refused.size(), 1);
    // Only the start of the message is compared, so the estimated time read through the view is
    // not pinned to heavy's own figure.
    QVERIFY2(refused.first().startsWith("SQL0666 - Estimated query processing time "), qPrintable(refused.first()));
    QVERIFY(!m_host->statements().contains(overView));
    // Dropped at the end so the next data row can create a view of the same name, including the
    // one kept in SAMPLE.
    QCOMPARE(alice->execute(QStringLiteral("DROP VIEW %1").arg(view), "YKSQLEXEC0").messages, QStringList());
}

void tst_GovernorEstimates::keptEstimatesFollowTheData()
{
    // With a limit of 2, the count is refused as soon as its estimate reaches 2.
    addTemplate("LIMITS", true, true, {"2:" + cancelWarned});
    const auto alice = aliceUnder("LIMITS");
    QVERIFY(alice);
    const QString count = QStringLiteral("SELECT COUNT(*) FROM QGPL.GROWING");
    QCOMPARE(alice->select(count).messages, QStringList()); // empty: estimated at nothing
    // 60,000 rows are generated by recursion through m_host->query rather than through ALICE's
    // session, so only her count is judged.
    QVERIFY(m_host->query("QGPL", "INSERT INTO GROWING WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL SELECT N + 1 "
                                  "FROM R WHERE N < 60000) SELECT N, N % 100 FROM R")
                .ok);
    // The same statement text now estimates 2 over 60,000 rows. An estimate kept from the empty
    // table must not be reused for it.
    QCOMPARE(alice->select(count).messages, QStringList{"SQL0666 - Estimated query processing time 2 exceeds limit 2."});
    QVERIFY(m_host->query("QGPL", "DELETE FROM GROWING").ok);
    // After the delete the count runs again, so the kept estimate follows the table as it shrinks
    // as well as when it grows.
    QCOMPARE(alice->select(count).messages, QStringList());
}

void tst_GovernorEstimates::valuesAPartialIndexDependsOnAreEstimatedApart()
{
    // PARTIAL gets 60,000 rows with K = N % 100, so each value of K matches 600 rows; for example
    // K = 1 holds N = 1, 101, ..., 59,901.
    QVERIFY(m_host->query("QGPL", "CREATE TABLE PARTIAL AS WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL SELECT N + 1 "
                                  "FROM R WHERE N < 60000) SELECT N, N % 100 AS K FROM R")
                .ok);
    // The index covers only rows where K = 1, so it can serve the first count below but not the
    // second.
    QVERIFY(m_host->query("QGPL", "CREATE INDEX QGPL.PARTIALK ON PARTIAL (K) WHERE K = 1").ok);
    addTemplate("LIMITS", true, true, {"2:" + cancelWarned});
    const auto alice = aliceUnder("LIMITS");
    QVERIFY(alice);
    QCOMPARE(alice->select("SELECT COUNT(*) FROM QGPL.PARTIAL WHERE K = 1").messages, QStringList()); // by the index
    QCOMPARE(alice->select("SELECT COUNT(*) FROM QGPL.PARTIAL WHERE K = 2").messages, // a scan of every row
             QStringList{"SQL0666 - Estimated query processing time 2 exceeds limit 2."});
    // Dropped so the 60,000-row table does not outlive the test.
    QVERIFY(m_host->query("QGPL", "DROP TABLE PARTIAL").ok);
}

namespace {

// Four times a JSON array of 1 to 20, as a line of a FROM list.
QString jsonTimesFour()
{
    // Joined, the elements give the array 1 to 20. Four such json_each sources crossed make 20^4 =
    // 160,000 rows, although each one alone is small.
    QStringList elements;
    for (int i = 1; i <= 20; ++i)
        elements << QString::number(i);
    QStringList functions;
    for (const char *name : {"A", "B", "C", "D"})
        functions << QStringLiteral("json_each('[%1]') %2").arg(elements.join(u','), QLatin1String(name));
    return functions.join(QStringLiteral(",\n"));
}

// Shared by every dodge row; the trailing newline puts the dodge's SELECT or WITH on a line of its
// own.
const QString into = QStringLiteral("INSERT INTO QGPL.GOVWORK\n");

} // namespace

// Eight dodges on four roads give 32 rows, each named by dodge then road, such as "cross joins,
// QCMDEXC".
void tst_GovernorEstimates::dodgesAreRefusedOnEveryRoad_data()
{
    // Each statement, run, writes the rows it counts into GOVWORK: a refused one writes nothing.
    const QList<std::pair<const char *, QString>> dodges = {
        {"quotes in comments", "SELECT COUNT(*) FROM QGPL.BIG A /* = ' */ , QGPL.BIG2 B,\nQGPL.SMALL C /* ' */ "
                               "WHERE A.ID = 1"},
        {"line comments", "SELECT COUNT(*) FROM QGPL.BIG A -- '\n, QGPL.BIG2 B -- '\n, QGPL.SMALL C WHERE A.ID = 1"},
        {"bracketed names", "SELECT COUNT(*) FROM QGPL.BIG [A'], QGPL.BIG2 [B'],\nQGPL.SMALL [C'] WHERE [A'].ID = 1"},
        {"quoted names", "SELECT COUNT(*) FROM QGPL.BIG \"A'\", QGPL.BIG2 \"B C\",\nQGPL.SMALL \"D\"\"\" WHERE "
                         "\"A'\".ID = 1"},
        {"cross joins", "SELECT COUNT(*) FROM QGPL.SMALL A CROSS JOIN QGPL.SMALL B\nCROSS JOIN QGPL.SMALL C"},
        {"table functions", "SELECT COUNT(*) FROM\n" + jsonTimesFour()},
        {"recursion to a hundred million", "WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL\nSELECT N + 1 FROM R WHERE N < "
                                           "100000000)\nSELECT COUNT(*) FROM R"},
        {"recursion without a bound", "WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL\nSELECT N + 1 FROM R)\nSELECT "
                                      "COUNT(*) FROM R"},
    };
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("statement");
    for (const char *road : {"YKSQLEXEC", "RUNSQLSTM", "QCMDEXC", "SBMJOB"}) {
        for (const auto &[name, statement] : dodges)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), QLatin1String(road))))
                << QString::fromLatin1(road) << into + statement;
    }
}

// Every road carries the same INSERT: as a direct request, as a RUNSQLSTM script, as that command
// through QCMDEXC, or as that command in a submitted job.
void tst_GovernorEstimates::dodgesAreRefusedOnEveryRoad()
{
    QFETCH(QString, road);
    QFETCH(QString, statement);
    const auto alice = aliceUnderTwoSeconds();
    QVERIFY(alice);
    // scriptOf gives a member name for the statement, which the RUNSQLSTM command names. The name
    // is obtained on every road, and an empty one fails the row.
    const QString member = scriptOf(*alice, statement);
    QVERIFY(!member.isEmpty());
    const QString script = QStringLiteral("RUNSQLSTM SRCFILE(QGPL/GOVSRC) SRCMBR(%1) COMMIT(*NONE)").arg(member);
    QStringList refusals;
    if (road == QLatin1String("YKSQLEXEC")) {
        refusals = alice->execute(statement).messages;
    } else if (road == QLatin1String("RUNSQLSTM")) {
        refusals = alice->command(script).messages;
    } else if (road == QLatin1String("QCMDEXC")) {
        // QCMDEXC takes the command text and its length, here script.size().
        refusals = alice->execute(QStringLiteral("CALL QCMDEXC('%1', %2)").arg(script).arg(script.size())).messages;
    } else {
        // Submitting returns no message, because the refusal happens inside the job. The newest
        // SBMJOB row of the job history supplies the one message that is checked.
        QCOMPARE(alice->command(QStringLiteral("SBMJOB CMD(%1) JOB(DODGE)").arg(script)).messages, QStringList());
        // The submitted job's failure is its own, in the job history.
        refusals << rows("SELECT MESSAGE FROM QSYS.HSJOBHST WHERE SCDTYPE = 'SBMJOB' ORDER BY RUNID DESC LIMIT 1")
                        .value(0)
                        .value(0)
                        .toString();
    }
    QCOMPARE(refusals.size(), 1);
    QVERIFY2(refusals.first().contains(QLatin1String("SQL0666 - Estimated query processing time ")),
             qPrintable(refusals.first()));
    // aliceUnderTwoSeconds sets a limit of 2, and every road's message must end with that limit.
    QVERIFY2(refusals.first().endsWith(QLatin1String("exceeds limit 2.")), qPrintable(refusals.first()));
    // Committing first means that any row a road had written would now be counted, so a count of 0
    // shows the INSERT never ran.
    QCOMPARE(alice->execute(QStringLiteral("COMMIT")).messages, QStringList());
    QCOMPARE(rows("SELECT COUNT(*) FROM QGPL.GOVWORK").value(0).value(0).toInt(), 0);
    // Each road logs the refusal under its own interface.
    const QString interface = road == QLatin1String("YKSQLEXEC") ? QStringLiteral("IBMCA") : QStringLiteral("RUNSQLSTM");
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM YKRVLOG WHERE PROFILE = 'ALICE' AND EVENT = 'T1' AND ACTION = 'E' "
                                 "AND EXITTYPE = '%1'")
                      .arg(interface))
                 .value(0)
                 .value(0)
                 .toInt(),
             1);
}

// Each trick rewrites the plain three-table join with comments, quoted or bracketed aliases, or
// aliases made of words SQLite writes itself. None of them changes which tables the join reads.
void tst_GovernorEstimates::tricksKeepThePlainStatementsEstimate_data()
{
    QTest::addColumn<QString>("trick");
    QTest::addColumn<QString>("plain");
    const QString plain = QStringLiteral("SELECT COUNT(*) FROM QGPL.BIG A, QGPL.BIG2 B, QGPL.SMALL C WHERE A.ID = 1");
    QTest::newRow("quotes in comments")
        << "SELECT COUNT(*) FROM QGPL.BIG A /* = ' */ , QGPL.BIG2 B, QGPL.SMALL C /* ' */ WHERE A.ID = 1" << plain;
    QTest::newRow("line comments") << "SELECT COUNT(*) FROM QGPL.BIG A -- '\n, QGPL.BIG2 B -- '\n, QGPL.SMALL C "
                                      "WHERE A.ID = 1"
                                   << plain;
    QTest::newRow("bracketed names") << "SELECT COUNT(*) FROM QGPL.BIG [A'], QGPL.BIG2 [B'], QGPL.SMALL [C'] WHERE "
                                        "[A'].ID = 1"
                                     << plain;
    QTest::newRow("quoted names with blanks") << "SELECT COUNT(*) FROM QGPL.BIG \"A B\", QGPL.BIG2 \"C D\", QGPL.SMALL "
                                                 "\"E\"\"\" WHERE \"A B\".ID = 1"
                                              << plain;
    QTest::newRow("names SQLite writes itself") << "SELECT COUNT(*) FROM QGPL.BIG A, QGPL.BIG2 [3 CONSTANT ROWS], "
                                                   "QGPL.SMALL [C VIRTUAL TABLE] WHERE A.ID = 1"
                                                << plain;
}

void tst_GovernorEstimates::tricksKeepThePlainStatementsEstimate()
{
    QFETCH(QString, trick);
    QFETCH(QString, plain);
    const auto alice = aliceUnderTwoSeconds();
    QVERIFY(alice);
    const QStringList refused = alice->select(plain).messages;
    QCOMPARE(refused.size(), 1);
    QVERIFY2(refused.first().startsWith(QLatin1String("SQL0666 - Estimated query processing time ")),
             qPrintable(refused.first()));
    // Comparing whole messages requires the trick's estimated time to equal the plain statement's,
    // not merely that both are refused.
    QCOMPARE(alice->select(trick).messages, refused);
}

void tst_GovernorEstimates::whatTheEstimateCannotCompileIsNoCheaper()
{
    const auto alice = aliceUnderTwoSeconds();
    const auto other = signOn("ALICE");
    QVERIFY(alice && other);
    // A library another job makes once she signed on is read as her statement runs in it.
    QCOMPARE(other->command(QStringLiteral("CRTLIB LIB(GOVNEW)")).messages, QStringList());
    QVERIFY(m_host->query("GOVNEW", "CREATE TABLE GOVNEW.LATE AS SELECT ID FROM QGPL.BIG").ok);
    // LATE copies BIG's IDs, so crossing it three times is large. It is refused only if the
    // estimate compiles against a library that was made after ALICE signed on.
    const QStringList crossed =
        alice->select("SELECT COUNT(*) FROM GOVNEW.LATE A, GOVNEW.LATE B, GOVNEW.LATE C").messages;
    QCOMPARE(crossed.size(), 1);
    QVERIFY2(crossed.first().startsWith(QLatin1String("SQL0666 - ")), qPrintable(crossed.first()));
    // A statement SQLite cannot compile costs a scan of what it names: 105,000 rows.
    QCOMPARE(alice->select("SELECT * FROM QGPL.WIDE, QGPL.BIG2 WHERE").messages,
             QStringList{"SQL0666 - Estimated query processing time 3 exceeds limit 2."});
}

void tst_GovernorEstimates::boundedFormsRun_data()
{
    // What the dodges do, with a key, a small input or a bound: estimated low, and run.
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("result");
    // Expected results: 100 from the keyed join of SMALL, 3 × 2 = 6 from the json_each pair, 10
    // from counting to ten, 16 as the fifth value of 1, 2, 4, 8, 16 under LIMIT 5, and 3 for the
    // three matched values.
    QTest::newRow("joins by their keys") << "SELECT COUNT(*) FROM QGPL.SMALL A JOIN QGPL.SMALL B ON B.ID = A.ID JOIN "
                                            "QGPL.SMALL C ON C.ID = B.ID"
                                         << "100";
    QTest::newRow("small table functions") << "SELECT COUNT(*) FROM json_each('[1,2,3]') A, json_each('[1,2]') B" << "6";
    QTest::newRow("recursion to ten") << "WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM R WHERE N < 10) "
                                         "SELECT COUNT(*) FROM R"
                                      << "10";
    QTest::newRow("recursion with a limit") << "WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL SELECT N * 2 FROM R LIMIT 5) "
                                               "SELECT MAX(N) FROM R"
                                            << "16";
    QTest::newRow("a list of values") << "SELECT COUNT(*) FROM (VALUES (1), (2), (3)) V, QGPL.SMALL S WHERE S.ID = "
                                         "V.column1"
                                      << "3";
    QTest::newRow("a name with a blank") << "SELECT COUNT(*) FROM QGPL.SMALL [A B] WHERE [A B].ID = 1" << "1";
    // The output columns are named B and C, like the two WIDE tables. That must not make the keyed
    // join look like a cross join; it counts 1000.
    QTest::newRow("values named as the tables") << "SELECT COUNT(*), MAX(A.K) B, MAX(A.K) C FROM QGPL.BIG A, "
                                                   "QGPL.WIDE B, QGPL.WIDE C WHERE B.ID = A.ID AND C.ID = A.ID"
                                                << "1000";
}

void tst_GovernorEstimates::boundedFormsRun()
{
    QFETCH(QString, statement);
    QFETCH(QString, result);
    const auto alice = aliceUnderTwoSeconds();
    QVERIFY(alice);
    // A bounded form must run with no message and return exactly the one expected value in its
    // first column.
    const CallReply reply = alice->select(statement);
    QCOMPARE(reply.messages, QStringList());
    QCOMPARE(reply.column(0), QStringList{result});
}

void tst_GovernorEstimates::rangesAreEstimatedByTheirRows()
{
    const auto alice = aliceUnderTwoSeconds();
    QVERIFY(alice);
    // A range of one row first, so that a wide one of the same form finds no kept estimate.
    const CallReply one = alice->select("SELECT K FROM QGPL.WIDE WHERE ID BETWEEN 500 AND 500");
    QCOMPARE(one.messages, QStringList());
    QCOMPARE(one.column(0), QStringList{"0"});
    // An open range starting at 99,990 stays under the limit, while BETWEEN 1 AND 90000 spans up
    // to 90,000 IDs and is refused.
    QCOMPARE(alice->select("SELECT K FROM QGPL.WIDE WHERE ID >= 99990").messages, QStringList());
    const QStringList wide = alice->select("SELECT K FROM QGPL.WIDE WHERE ID BETWEEN 1 AND 90000").messages;
    QCOMPARE(wide.size(), 1);
    QVERIFY2(wide.first().startsWith(QLatin1String("SQL0666 - ")), qPrintable(wide.first()));
}

// Runs the slots without a GUI application; the moc include supplies the Q_OBJECT code for the
// class.
QTEST_GUILESS_MAIN(tst_GovernorEstimates)
#include "tst_GovernorEstimates.moc"
