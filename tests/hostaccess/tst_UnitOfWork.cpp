/*
 * Runs UnitOfWork against the ActiveHost fixture and checks the table's rows, the host's statement
 * log and the recorded boxes after each kind of outcome. The host and its UNITROWS table are
 * created once in initTestCase. init resets the table to the single row 'A', then clears the log
 * so that only the unit's own statements show, and makes a fresh BoxRecorder. Each test passes the
 * same three inserts in m_unit to UnitOfWork::run and inspects the Outcome it returns.
 */
#include "hostaccess/UnitOfWork.h"
#include "tests/fixtures/ActiveHost.h"

#include <QtTest>

#include <memory>

// Statements that take effect together or not at all, against an in-process host: the
// rows in its table after a unit that committed, one the host refused midway, and one
// whose connection dropped.
class tst_UnitOfWork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void allStatementsCommit();
    void refusalStopsAndRollsBack();
    void droppedConnectionChangesNothing();
    void noSystemRunsNothing();

private:
    void seed(const QString &sql);
    QStringList rows();

    std::unique_ptr<ActiveHost> m_host;
    std::unique_ptr<BoxRecorder> m_boxes;
    // Three inserts, B, C and D; refusalStopsAndRollsBack relies on C being the second one.
    const QStringList m_unit{"INSERT INTO QGPL.UNITROWS VALUES ('B')", "INSERT INTO QGPL.UNITROWS VALUES ('C')",
                             "INSERT INTO QGPL.UNITROWS VALUES ('D')"};
};

void tst_UnitOfWork::initTestCase()
{
    m_host = std::make_unique<ActiveHost>();
    // Every later test depends on the host having started, so its error text is shown when it did
    // not.
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    seed("CREATE TABLE QGPL.UNITROWS (NAME CHAR(10) NOT NULL)");
}

void tst_UnitOfWork::init()
{
    seed("DELETE FROM QGPL.UNITROWS");
    // 'A' is committed outside any unit, so a rolled-back unit must leave exactly ["A"].
    seed("INSERT INTO QGPL.UNITROWS VALUES ('A')");
    // Clearing the log after seeding keeps the seed statements out of the statement comparisons.
    m_host->clearLog();
    m_boxes = std::make_unique<BoxRecorder>();
}

void tst_UnitOfWork::cleanup()
{
    m_boxes.reset();
}

void tst_UnitOfWork::seed(const QString &sql)
{
    const QueryResult result = m_host->host().query("QGPL", sql);
    QVERIFY2(result.ok, qPrintable(result.error));
}

QStringList tst_UnitOfWork::rows()
{
    QStringList names;
    for (const QVariantList &row : m_host->host().query("QGPL", "SELECT NAME FROM QGPL.UNITROWS ORDER BY NAME").rows)
        names << row.value(0).toString().trimmed();
    return names;
}

void tst_UnitOfWork::allStatementsCommit()
{
    const UnitOfWork::Outcome outcome = UnitOfWork::run(m_host->connection(), m_unit);
    QVERIFY(outcome.committed);
    QVERIFY(outcome.failedStatement.isEmpty());
    QCOMPARE(rows(), QStringList({"A", "B", "C", "D"}));
    // A committed unit shows the three inserts followed by one COMMIT and nothing else.
    QCOMPARE(m_host->host().statements(), m_unit + QStringList{"COMMIT"});
    QCOMPARE(m_boxes->texts, QStringList());
}

void tst_UnitOfWork::refusalStopsAndRollsBack()
{
    // The trigger aborts only the insert of 'C', so B has already run when the unit fails.
    seed("CREATE TRIGGER QGPL.REFUSEC BEFORE INSERT ON UNITROWS WHEN NEW.NAME = 'C' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const UnitOfWork::Outcome outcome = UnitOfWork::run(m_host->connection(), m_unit);
    // The trigger is dropped before any check, because a failing check returns early and would
    // leave it in place for later tests.
    seed("DROP TRIGGER QGPL.REFUSEC");
    QVERIFY(!outcome.committed);
    QCOMPARE(outcome.failedStatement, m_unit.at(1));
    QVERIFY2(outcome.message.contains("refused"), qPrintable(outcome.message));
    QCOMPARE(rows(), QStringList{"A"});
    // The log shows B, C, then ROLLBACK: D is never sent, and B's row is gone from the table.
    QCOMPARE(m_host->host().statements(), m_unit.mid(0, 2) + QStringList{"ROLLBACK"});
    QCOMPARE(m_boxes->texts, QStringList());
}

void tst_UnitOfWork::droppedConnectionChangesNothing()
{
    // The fault makes the connection drop while the host is replying, so the first statement is
    // the one reported as failed.
    m_host->faults().dropConnectionMidReply();
    const UnitOfWork::Outcome outcome = UnitOfWork::run(m_host->connection(), m_unit);
    QVERIFY(!outcome.committed);
    QCOMPARE(outcome.failedStatement, m_unit.first());
    QCOMPARE(rows(), QStringList{"A"});
    QVERIFY(!m_host->host().statements().contains(m_unit.at(1)));
}

void tst_UnitOfWork::noSystemRunsNothing()
{
    // With no connection, the outcome carries a message but no failed statement, and nothing
    // reaches the host.
    const UnitOfWork::Outcome outcome = UnitOfWork::run(nullptr, m_unit);
    QVERIFY(!outcome.committed);
    QVERIFY(outcome.failedStatement.isEmpty());
    QVERIFY(!outcome.message.isEmpty());
    QCOMPARE(rows(), QStringList{"A"});
    QCOMPARE(m_host->host().statements(), QStringList());
}

QTEST_MAIN(tst_UnitOfWork)
#include "tst_UnitOfWork.moc"
