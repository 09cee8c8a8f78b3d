// The host's jobs as other parts see them: over TCP to an in-process simulator, each
// signed-on session is a job in the job table with its identity, client, counts and
// last statement; holding it keeps its next call waiting, ending it ends the session.

#include "tests/hostsim/HostClient.h"

#include "hostsim/HostSimulator.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/jobs/ObjectLocks.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The profile and password that initTestCase adds once; every sign-on here uses them, and a job's
// currentUser must read back as this profile.
const QString user = QStringLiteral("JOBS");
const QString password = QStringLiteral("at-work");

} // namespace

// Each test gets its own started simulator over the one directory, so the job table starts empty
// every time, while tables written there, such as QGPL.WORK, carry over unless cleanup empties
// them.
class tst_Jobs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void signedOnSessionIsAJob();
    void jobCountsItsStatementsAndRows_data();
    void jobCountsItsStatementsAndRows();
    void commandsChangeTheJobsAttributes();
    void heldJobKeepsItsNextCallWaiting();
    void endedJobEndsItsSessionAndItsWork();
    void locksEndWithTheirJob();

private:
    std::unique_ptr<HostClient> signedOn();
    // The job of the client that signed on last.
    std::shared_ptr<Job> lastJob() const;

    QTemporaryDir m_dir;
    std::unique_ptr<HostSimulator> m_host;
};

void tst_Jobs::initTestCase()
{
    QString error;
    // initHost lays out the directory once and reports why it failed through error, which the
    // check prints.
    QVERIFY2(HostSimulator::initHost(m_dir.path(), &error), qPrintable(error));
    // A simulator that is never started is enough to add the user and create WORK; both stay in
    // the directory for the simulators init builds later.
    QVERIFY(HostSimulator(m_dir.path()).addUser(user, password));
    QVERIFY(HostSimulator(m_dir.path()).query(QStringLiteral("QGPL"), QStringLiteral("CREATE TABLE WORK (N INTEGER)")).ok);
}

void tst_Jobs::init()
{
    HostSettings settings;
    settings.keepLogsAfterSession = true;
    m_host = std::make_unique<HostSimulator>(m_dir.path(), settings);
    QVERIFY(m_host->start());
}

void tst_Jobs::cleanup()
{
    // The host is destroyed before WORK is emptied through a separate simulator on the same
    // directory, so every test's row counts start from an empty table.
    m_host.reset();
    QVERIFY(HostSimulator(m_dir.path()).query(QStringLiteral("QGPL"), QStringLiteral("DELETE FROM WORK")).ok);
}

// Returns nullptr when either the connection or the sign-on fails, so each caller checks the
// pointer before using it.
std::unique_ptr<HostClient> tst_Jobs::signedOn()
{
    auto client = std::make_unique<HostClient>();
    if (!client->connectTo(m_host->port()) || !client->signOn(user, password))
        return nullptr;
    return client;
}

// Finds the job named by the last call the host received; called straight after signedOn, that
// call is the sign-on. An empty call list gives nullptr instead of reading last() of an empty
// list.
std::shared_ptr<Job> tst_Jobs::lastJob() const
{
    const QList<ReceivedCall> calls = m_host->calls();
    return calls.isEmpty() ? nullptr : m_host->jobs().find(calls.last().job);
}

void tst_Jobs::signedOnSessionIsAJob()
{
    auto client = std::make_unique<HostClient>();
    QVERIFY(client->connectTo(m_host->port()));
    // A call before sign-on still completes, yet the check after it shows that no job exists until
    // the profile signs on.
    QVERIFY(client->select(QStringLiteral("SELECT 1")).complete);
    QVERIFY(m_host->jobs().list().isEmpty()); // nothing is kept before a sign-on
    QVERIFY(client->signOn(user, password));

    const QList<std::shared_ptr<Job>> jobs = m_host->jobs().list();
    QCOMPARE(jobs.size(), 1);
    const Job::Status status = jobs.first()->status();
    // The job's qualified name must equal the job the sign-on call was received under, tying this
    // entry to that call.
    QCOMPARE(status.qualifiedName(), m_host->calls().last().job);
    QCOMPARE(status.user, QStringLiteral("QUSER"));
    QCOMPARE(status.name, QStringLiteral("RIZEDIVI"));
    QCOMPARE(status.type, Job::Type::Server);
    QCOMPARE(status.subsystem, QStringLiteral("QUSRWRK"));
    QCOMPARE(status.currentUser, user);
    QCOMPARE(status.clientAddress, QStringLiteral("127.0.0.1"));
    // The client port matches this connection's local port, so the entry belongs to this very
    // socket.
    QCOMPARE(status.clientPort, client->localPort());
    QCOMPARE(status.runPriority, Job::DefaultRunPriority);
    QCOMPARE(status.timeSlice, Job::DefaultTimeSlice);
    QVERIFY(!status.held);
    QVERIFY(status.elapsedMilliseconds >= 0);

    // Destroying the client closes its connection; QTRY_VERIFY polls because the job need not be
    // gone at once.
    client.reset();
    QTRY_VERIFY(m_host->jobs().list().isEmpty());
}

// rows is the sum of rows each statement wrote or returned: three inserted plus two selected with
// N > 1 gives 5; four inserted plus two fetched under the limit gives 6; a query of the empty
// table and a failing statement give 0.
void tst_Jobs::jobCountsItsStatementsAndRows_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<qint64>("rows");
    QTest::newRow("query") << QStringList{QStringLiteral("SELECT N FROM QGPL.WORK")} << qint64(0);
    QTest::newRow("inserts and a query")
        << QStringList{QStringLiteral("INSERT INTO QGPL.WORK VALUES (1), (2), (3)"),
                       QStringLiteral("SELECT N FROM QGPL.WORK WHERE N > 1")}
        << qint64(3 + 2);
    QTest::newRow("row limit") << QStringList{QStringLiteral("INSERT INTO QGPL.WORK VALUES (1), (2), (3), (4)"),
                                              QStringLiteral("SELECT N FROM QGPL.WORK FETCH FIRST 2 ROWS ONLY")}
                               << qint64(4 + 2);
    QTest::newRow("failing statement") << QStringList{QStringLiteral("SELECT * FROM QGPL.NOSUCHFILE")} << qint64(0);
}

void tst_Jobs::jobCountsItsStatementsAndRows()
{
    QFETCH(QStringList, statements);
    QFETCH(qint64, rows);
    auto client = signedOn();
    QVERIFY(client);
    const std::shared_ptr<Job> job = lastJob();
    QVERIFY(job);
    for (const QString &statement : statements) {
        // SELECTs go through select and everything else through execute with the program
        // YKSQLEXEC0; either way the reply must be complete, even for the failing statement.
        const CallReply reply = statement.startsWith(QLatin1String("SELECT")) ? client->select(statement)
                                                                               : client->execute(statement, QStringLiteral("YKSQLEXEC0"));
        QVERIFY(reply.complete);
    }
    const Job::Status status = job->status();
    // Every statement is counted, the failing one included, and currentStatement is empty again
    // once its reply has arrived.
    QCOMPARE(status.statements, qint64(statements.size()));
    QCOMPARE(status.rows, rows);
    QCOMPARE(status.lastStatement, statements.last());
    QVERIFY(status.currentStatement.isEmpty());
}

void tst_Jobs::commandsChangeTheJobsAttributes()
{
    auto client = signedOn();
    QVERIFY(client);
    const std::shared_ptr<Job> job = lastJob();
    QVERIFY(job);
    // CHGQRYA's values are kept as given: QRYTIMLMT as the string 60, and DEGREE split into its
    // special value and a task count of 4.
    QVERIFY(client->command(QStringLiteral("CHGQRYA JOB(*) QRYTIMLMT(60) DEGREE(*NBRTASKS 4)")).messages.isEmpty());
    QVERIFY(client->command(QStringLiteral("CHGLIBL LIBL(SAMPLE QGPL)")).messages.isEmpty());
    const JobAttributes attributes = job->status().attributes;
    QCOMPARE(attributes.queryTimeLimit, QStringLiteral("60"));
    QCOMPARE(attributes.degree, QStringLiteral("*NBRTASKS"));
    QCOMPARE(attributes.tasks, 4);
    QCOMPARE(attributes.libraryList, (QStringList{QStringLiteral("SAMPLE"), QStringLiteral("QGPL")}));
}

// The session reads the call and then waits: nothing can answer it until the release.
void tst_Jobs::heldJobKeepsItsNextCallWaiting()
{
    auto client = signedOn();
    QVERIFY(client);
    const std::shared_ptr<Job> job = lastJob();
    QVERIFY(job);
    // Held before the call is sent, so the host takes the call in and then waits for the release.
    job->hold();
    QVERIFY(job->status().held);
    const QString statement = QStringLiteral("INSERT INTO QGPL.WORK VALUES (7)");
    const QList<CallParm> parms = {{QStringLiteral("SQL"), Wire::RemoteVChar, 20000, statement}};
    // send writes the call without reading a reply, so the test is not blocked while the job is
    // held.
    QVERIFY(client->send(QStringLiteral("YKSQLEXEC0"), parms));
    QTRY_VERIFY(job->status().waitingWhileHeld);
    // No statement counted yet shows the INSERT has not run while the job waits.
    QCOMPARE(job->status().statements, qint64(0));

    job->release();
    // receive reads the reply to the call sent above, given the same program and parameters.
    const CallReply reply = client->receive(QStringLiteral("YKSQLEXEC0"), parms);
    QVERIFY(reply.complete);
    QVERIFY(reply.messages.isEmpty());
    QCOMPARE(job->status().lastStatement, statement);
    QVERIFY(!job->status().held);
}

// Ending the job closes its connection and rolls its open transaction back, whether
// it is held or not.
void tst_Jobs::endedJobEndsItsSessionAndItsWork()
{
    // Both cases run against the same host; the first pass must leave nothing behind for the
    // second.
    for (const bool held : {false, true}) {
        auto client = signedOn();
        QVERIFY(client);
        const std::shared_ptr<Job> job = lastJob();
        QVERIFY(job);
        // The insert is left in an open transaction; a count of zero after the end shows it was
        // rolled back.
        QVERIFY(client->execute(QStringLiteral("INSERT INTO QGPL.WORK VALUES (1)")).messages.isEmpty());
        if (held)
            job->hold();
        // end succeeds once and closes the client's connection from the host side; the second end
        // returns false.
        QVERIFY(job->end());
        QVERIFY(job->isEnded());
        QVERIFY(client->closedByHost());
        QTRY_VERIFY(!m_host->jobs().find(job->qualifiedName()));
        QVERIFY(!job->end());
        const QueryResult rows = m_host->query(QStringLiteral("QGPL"), QStringLiteral("SELECT COUNT(*) FROM WORK"));
        QVERIFY2(rows.ok, qPrintable(rows.error));
        QCOMPARE(rows.rows.value(0).value(0).toInt(), 0);
    }
    // Nothing of the ended jobs holds the library: another job writes at once.
    auto other = signedOn();
    QVERIFY(other);
    QVERIFY(other->execute(QStringLiteral("INSERT INTO QGPL.WORK VALUES (2)"), QStringLiteral("YKSQLEXEC0")).messages.isEmpty());
}

void tst_Jobs::locksEndWithTheirJob()
{
    const QString lock = QStringLiteral("ALCOBJ OBJ((QGPL/WORK *FILE *EXCL))");
    auto first = signedOn();
    QVERIFY(first);
    const std::shared_ptr<Job> job = lastJob();
    QVERIFY(job);
    QVERIFY(first->command(lock).messages.isEmpty());
    // Locks are read straight from the host directory, apart from m_host, keyed by the job's
    // qualified name.
    const QList<ObjectLocks::Held> held = ObjectLocks(QDir(m_dir.path()).absolutePath()).heldBy(job->qualifiedName());
    QCOMPARE(held.size(), 1);
    QVERIFY(held.first().object.startsWith(QStringLiteral("QGPL/WORK")));
    QCOMPARE(held.first().state, QStringLiteral("*EXCL"));

    auto second = signedOn();
    QVERIFY(second);
    // While the first job holds the lock, the second session's request is refused with a message
    // beginning CPF1002.
    QVERIFY(second->command(lock).messages.value(0).startsWith(QStringLiteral("CPF1002")));
    // Closing the first client ends its job; once the job is gone its lock is free and the same
    // request succeeds.
    first.reset();
    QTRY_VERIFY(!m_host->jobs().find(job->qualifiedName()));
    QVERIFY(second->command(lock).messages.isEmpty());
}

QTEST_GUILESS_MAIN(tst_Jobs)
#include "tst_Jobs.moc"
