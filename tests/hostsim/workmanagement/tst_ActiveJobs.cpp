// The host's list of active jobs (YKACTODBC) over real TCP: one session lists the
// others, with their identity, client, counters and last statement, under the job
// filters; a push of the PC's connection table (YKIP) ties a session to its PC process.

#include "tests/hostsim/workmanagement/JobSessions.h"

#include "hostaccess/wire/TcpRows.h"
#include "hostsim/jobs/Job.h"

#include <QtTest>

#include <arpa/inet.h>

#include <memory>

namespace {

// Signs on as the lister and is given job control in initTestCase, so it sees other sessions'
// statements.
const QString user = QStringLiteral("WATCHER");
// Does the work that the lister then sees; the push tests also sign it on a second time to act as
// the pushing service.
const QString other = QStringLiteral("WORKER");

quint32 loopback() { return ntohl(htonl(INADDR_LOOPBACK)); }

} // namespace

class tst_ActiveJobs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listShowsAnotherSessionAsItsJob();
    void filtersChooseTheJobs_data();
    void filtersChooseTheJobs();
    void unknownFilterIsRefused();
    void refreshesShowWhatChangedSinceTheLast();
    void pushTiesASessionToItsPcProcess();
    void aBusyPcsOtherConnectionsLeaveItsSessionsTied();
    void pushOfBadSizesIsRefused();

private:
    // Calls YKACTODBC with a one-character JOBTYPE filter and returns its records as name-to-value
    // maps.
    QList<QMap<QString, QString>> list(HostClient &client, const QString &filter);
    // Pushes the rows as a connection table, with count sent apart from the rows so tests can send
    // a NUMELEMS that disagrees with them.
    CallReply push(HostClient &client, const QList<TcpRows::Row> &rows, int count);

    std::unique_ptr<HostClient> signedOn(const QString &name) const { return m_sessions.signedOn(name); }
    std::shared_ptr<Job> lastJob() const { return m_sessions.lastJob(); }

    JobSessions m_sessions;
};

void tst_ActiveJobs::initTestCase()
{
    // Users are created once for all tests; each test then starts a fresh host over the same
    // folder.
    QVERIFY(m_sessions.create({user, other}));
    // The monitor's user: other users' statements are shown to job control only.
    QVERIFY(HostSimulator(m_sessions.path()).setSpecialAuthorities(user, {QStringLiteral("*JOBCTL")}));
}

void tst_ActiveJobs::init()
{
    HostSettings settings;
    // Seeded jobs are the non-session entries in the filter lists, such as NIGHTLY and R0010P.
    settings.seedJobs = true;
    QVERIFY(m_sessions.start(settings));
}

void tst_ActiveJobs::cleanup()
{
    // Dropping the simulator ends every session, so no job or pushed table carries into the next
    // test.
    m_sessions.stop();
}

QList<QMap<QString, QString>> tst_ActiveJobs::list(HostClient &client, const QString &filter)
{
    const CallReply reply = client.call(QStringLiteral("YKACTODBC"),
                                        {{QStringLiteral("JOBTYPE"), Wire::RemoteChar, 1, filter}});
    // Only warns and still returns the records, leaving each test's comparisons to decide.
    if (!reply.complete || !reply.messages.isEmpty())
        qWarning() << "YKACTODBC" << reply.messages;
    return reply.namedRecords();
}

CallReply tst_ActiveJobs::push(HostClient &client, const QList<TcpRows::Row> &rows, int count)
{
    // Zero-filled buffer of one fixed-length slot per row; each row is written at row * RowLength.
    QByteArray list(int(rows.size()) * TcpRows::RowLength, '\0');
    for (int row = 0; row < rows.size(); ++row)
        TcpRows::writeRow(list.data() + row * TcpRows::RowLength, rows.at(row));
    // The LIST length is held at one byte or more, so an empty push still sends a field while
    // NUMELEMS says zero.
    return client.call(QStringLiteral("YKIP"),
                       {{QStringLiteral("LOCALIP"), Wire::RemoteLong, 4, qint64(loopback())},
                        {QStringLiteral("NUMELEMS"), Wire::RemoteShort, 2, count},
                        {QStringLiteral("LIST"), Wire::RemoteByte, qint16(qMax(1, int(list.size()))), list}});
}

void tst_ActiveJobs::listShowsAnotherSessionAsItsJob()
{
    auto watcher = signedOn(user);
    auto worker = signedOn(other);
    QVERIFY(watcher && worker);
    const QString statement = QStringLiteral("SELECT CUSTNO FROM SAMPLE.CUSTOMER WHERE CUSTNO < 4");
    // The select and the query attributes give the worker's row its LASTSQL, ROWS, QRYLMT,
    // PARALLEL and TASKS values.
    QVERIFY(worker->select(statement).complete);
    QVERIFY(worker->command(QStringLiteral("CHGQRYA JOB(*) QRYTIMLMT(60) DEGREE(*NBRTASKS 4)")).messages.isEmpty());

    const auto rows = list(*watcher, QStringLiteral("S"));
    // Filter S lists client/server sessions only: the watcher and the worker.
    QCOMPARE(rows.size(), 2);
    const auto job = std::find_if(rows.begin(), rows.end(),
                                  [](const auto &row) { return row.value(QStringLiteral("PROFILE")) == other; });
    QVERIFY(job != rows.end());
    // The QUALJOB column must name a job the host really holds.
    const std::shared_ptr<Job> listed = m_sessions.host().jobs().find(job->value(QStringLiteral("QUALJOB")));
    QVERIFY(listed);
    const Job::Status status = listed->status();
    // The qualified name is number/user/name, built here from the three separate columns.
    QCOMPARE(job->value(QStringLiteral("JOBNUMBER")) + u'/' + job->value(QStringLiteral("JOBUSER")) + u'/'
                 + job->value(QStringLiteral("JOBNAME")),
             status.qualifiedName());
    QCOMPARE(job->value(QStringLiteral("JOBUSER")), QStringLiteral("QUSER"));
    QCOMPARE(job->value(QStringLiteral("JOBTYPE")), QStringLiteral("Server"));
    QCOMPARE(job->value(QStringLiteral("SUBSYSTEM")), QStringLiteral("QUSRWRK"));
    QCOMPARE(job->value(QStringLiteral("IPADDR")), QStringLiteral("127.0.0.1"));
    QCOMPARE(job->value(QStringLiteral("IPPORT")).toInt(), int(worker->localPort()));
    QCOMPARE(job->value(QStringLiteral("HELD")), QStringLiteral("No"));
    QCOMPARE(job->value(QStringLiteral("STATUS")), QStringLiteral("SELW"));
    QCOMPARE(job->value(QStringLiteral("LASTSQL")), statement);
    QCOMPARE(job->value(QStringLiteral("NUMSQLSTMT")), QStringLiteral("1"));
    // Three rows came back from the CUSTNO < 4 select.
    QCOMPARE(job->value(QStringLiteral("ROWS")), QStringLiteral("3"));
    QCOMPARE(job->value(QStringLiteral("RUNPTY")), QStringLiteral("20"));
    QCOMPARE(job->value(QStringLiteral("TIMESLICE")), QStringLiteral("2000"));
    QCOMPARE(job->value(QStringLiteral("LOCKWAIT")), QStringLiteral("30"));
    QCOMPARE(job->value(QStringLiteral("PURGE")), QStringLiteral("*YES"));
    QCOMPARE(job->value(QStringLiteral("QRYLMT")), QStringLiteral("60"));
    QCOMPARE(job->value(QStringLiteral("PARALLEL")), QStringLiteral("*NBRTASKS"));
    QCOMPARE(job->value(QStringLiteral("TASKS")), QStringLiteral("4"));
    // Zero because no connection table has been pushed yet.
    QCOMPARE(job->value(QStringLiteral("PCPID")), QStringLiteral("0"));

    // The lister itself is running its call.
    const auto self = std::find_if(rows.begin(), rows.end(),
                                   [](const auto &row) { return row.value(QStringLiteral("PROFILE")) == user; });
    QVERIFY(self != rows.end());
    QCOMPARE(self->value(QStringLiteral("STATUS")), QStringLiteral("RUN"));

    // An ended session leaves the list.
    worker.reset();
    // Retried because the host may notice the closed connection only after a moment.
    QTRY_COMPARE(list(*watcher, QStringLiteral("S")).size(), 1);
}

void tst_ActiveJobs::filtersChooseTheJobs_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("names"); // job names listed, sorted
    // Listed twice because the watcher and the worker sessions both carry this job name.
    const QString session = QStringLiteral("RIZEDIVI");
    QTest::newRow("all") << QStringLiteral("A")
                         << QStringList{"JDENET_K", "JDENET_N", "NIGHTLY", "QDBSRV01", "QSPLMAINT", "QSYSARB",
                                        "R0010P", session, session};
    QTest::newRow("client/server") << QStringLiteral("S") << QStringList{session, session};
    QTest::newRow("OneWorld and sessions") << QStringLiteral("O")
                                           << QStringList{"JDENET_K", "JDENET_N", "R0010P", session, session};
    QTest::newRow("OneWorld only") << QStringLiteral("Z") << QStringList{"JDENET_K", "JDENET_N", "R0010P"};
    // The idle session waits; the lister and the seeded running jobs run.
    QTest::newRow("running") << QStringLiteral("r") << QStringList{"NIGHTLY", "R0010P", session};
}

void tst_ActiveJobs::filtersChooseTheJobs()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, names);
    auto watcher = signedOn(user);
    auto worker = signedOn(other);
    QVERIFY(watcher && worker);
    QStringList listed;
    for (const auto &row : list(*watcher, filter))
        listed << row.value(QStringLiteral("JOBNAME"));
    // Sorting makes the comparison independent of the order the host lists jobs in.
    listed.sort();
    QCOMPARE(listed, names);
}

void tst_ActiveJobs::unknownFilterIsRefused()
{
    auto watcher = signedOn(user);
    QVERIFY(watcher);
    const CallReply reply = watcher->call(QStringLiteral("YKACTODBC"),
                                          {{QStringLiteral("JOBTYPE"), Wire::RemoteChar, 1, QStringLiteral("X")}});
    QVERIFY(reply.complete);
    QCOMPARE(reply.messages.value(0), QStringLiteral("CPD0084 - Value 'X' for parameter JOBTYPE not valid."));
    // A refused filter gives an error message and no rows.
    QVERIFY(reply.records.isEmpty());
}

// Counters at the lister's first list stay; what changed since its previous list is
// the difference; another lister has its own history.
void tst_ActiveJobs::refreshesShowWhatChangedSinceTheLast()
{
    auto watcher = signedOn(user);
    auto worker = signedOn(other);
    QVERIFY(watcher && worker);
    // Returns the worker's row, or an empty map if it is missing, so the value checks below fail.
    const auto workerRow = [&](HostClient &lister) {
        for (const auto &row : list(lister, QStringLiteral("S")))
            if (row.value(QStringLiteral("PROFILE")) == other)
                return row;
        return QMap<QString, QString>();
    };
    const auto first = workerRow(*watcher);
    // A lister's first view is its baseline: nothing counts as changed yet, and the history equals
    // the current total.
    QCOMPARE(first.value(QStringLiteral("LASTCPUUSE")), QStringLiteral("0"));
    QCOMPARE(first.value(QStringLiteral("HISTCPUUSE")), first.value(QStringLiteral("CPUUSE")));
    // Work that takes processor time: a cross join of the sample's items.
    QVERIFY(worker->select(QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ITEM A, SAMPLE.ITEM B "
                                          "WHERE A.ITEMNO + B.ITEMNO < 0")).complete);
    QVERIFY(worker->execute(QStringLiteral("CREATE TABLE QTEMP.SCRATCH (N INTEGER, T CHAR(200))"),
                            QStringLiteral("YKSQLEXEC0")).messages.isEmpty());
    QVERIFY(worker->execute(QStringLiteral("INSERT INTO QTEMP.SCRATCH SELECT ORDERNO, 'x' FROM SAMPLE.ORDERS"),
                            QStringLiteral("YKSQLEXEC0")).messages.isEmpty());
    const auto second = workerRow(*watcher);
    // Example: CPUUSE 10 at the first list and 25 now gives used 15, which must be LASTCPUUSE;
    // HISTCPUUSE stays at 10.
    const qint64 used = second.value(QStringLiteral("CPUUSE")).toLongLong()
                        - first.value(QStringLiteral("CPUUSE")).toLongLong();
    QVERIFY(used > 0);
    QCOMPARE(second.value(QStringLiteral("LASTCPUUSE")).toLongLong(), used);
    QCOMPARE(second.value(QStringLiteral("HISTCPUUSE")), first.value(QStringLiteral("CPUUSE")));
    QVERIFY(second.value(QStringLiteral("QTEMPSTG")).toLongLong() > 0);
    // The whole QTEMP storage counts as changed since the first list, so the difference equals the
    // total.
    QCOMPARE(second.value(QStringLiteral("DIFFQTEMPSTG")), second.value(QStringLiteral("QTEMPSTG")));

    // A new session of the same user keeps its own history, so its first view is again a baseline.
    auto another = signedOn(user);
    QVERIFY(another);
    const auto fresh = workerRow(*another);
    QCOMPARE(fresh.value(QStringLiteral("LASTCPUUSE")), QStringLiteral("0"));
    QCOMPARE(fresh.value(QStringLiteral("HISTCPUUSE")), fresh.value(QStringLiteral("CPUUSE")));
}

// The push service's own session pushes the table; the worker's session is then shown
// with the PC process whose connection it is, and the profile that pushed it.
void tst_ActiveJobs::pushTiesASessionToItsPcProcess()
{
    auto watcher = signedOn(user);
    auto worker = signedOn(other);
    auto service = signedOn(other);
    QVERIFY(watcher && worker && service);
    const quint32 hostPort = m_sessions.host().port();
    // A listening socket, the worker's connection to the host port under process 4242, and a
    // connection from the next local port to port 80 under process 99; only the second matches a
    // session.
    const QList<TcpRows::Row> rows = {
        {TcpRows::Listen, 0, 22, 0, 0, 1},
        {TcpRows::Established, loopback(), worker->localPort(), loopback(), hostPort, 4242},
        {TcpRows::Established, loopback(), quint32(worker->localPort()) + 1, loopback(), 80, 99},
    };
    const CallReply pushed = push(*service, rows, int(rows.size()));
    QVERIFY(pushed.complete);
    QVERIFY(pushed.messages.isEmpty());

    for (const auto &row : list(*watcher, QStringLiteral("S"))) {
        const bool isWorker = row.value(QStringLiteral("IPPORT")).toInt() == worker->localPort();
        // Only the worker is tied: the watcher keeps PCPID 0 and an empty PCUSER.
        QCOMPARE(row.value(QStringLiteral("PCPID")), isWorker ? QStringLiteral("4242") : QStringLiteral("0"));
        // PCUSER is WORKER because the service session that pushed signed on as that user.
        QCOMPARE(row.value(QStringLiteral("PCUSER")), isWorker ? other : QString());
    }

    // A later push of the same connection names its process anew.
    QList<TcpRows::Row> again = {rows.at(1)};
    // Same connection as before with a new process, so the listed PCPID must change to 5151.
    again.first().processId = 5151;
    QVERIFY(push(*service, again, 1).messages.isEmpty());
    QStringList pids;
    for (const auto &row : list(*watcher, QStringLiteral("S")))
        pids << row.value(QStringLiteral("PCPID"));
    QVERIFY(pids.contains(QStringLiteral("5151")));
}

// A busy PC pushes its table in several calls, its connections elsewhere far more
// than the host keeps for one PC: the session's own connection, pushed first, stays.
void tst_ActiveJobs::aBusyPcsOtherConnectionsLeaveItsSessionsTied()
{
    auto watcher = signedOn(user);
    auto worker = signedOn(other);
    auto service = signedOn(other);
    QVERIFY(watcher && worker && service);
    const QList<TcpRows::Row> own = {
        {TcpRows::Established, loopback(), worker->localPort(), loopback(), m_sessions.host().port(), 4242}};
    QVERIFY(push(*service, own, 1).messages.isEmpty());
    // Four pushes of 1300 TIME_WAIT rows each, 5200 in all, from the worker's local port under
    // process 0.
    for (quint32 call = 0; call < 4; ++call) {
        QList<TcpRows::Row> elsewhere;
        for (quint32 row = 0; row < 1300; ++row)
            elsewhere.append({TcpRows::TimeWait, loopback(), worker->localPort(), 0xC0A80000 + call * 1300 + row, 443, 0});
        QVERIFY(push(*service, elsewhere, int(elsewhere.size())).messages.isEmpty());
    }
    QStringList pids;
    for (const auto &row : list(*watcher, QStringLiteral("S"))) {
        if (row.value(QStringLiteral("IPPORT")).toInt() == worker->localPort())
            pids << row.value(QStringLiteral("PCPID"));
    }
    // Exactly one row has the worker's port, and it still shows the process from the first push.
    QCOMPARE(pids, QStringList{QStringLiteral("4242")});
}

void tst_ActiveJobs::pushOfBadSizesIsRefused()
{
    auto service = signedOn(other);
    QVERIFY(service);
    const TcpRows::Row row{TcpRows::Established, loopback(), 1234, loopback(), 9918, 7};
    // Count 2 with one row in LIST is refused on LIST.
    QCOMPARE(push(*service, {row}, 2).messages.value(0), QStringLiteral("CPD0084 - Value '24' for parameter LIST not valid."));
    // A negative count is refused.
    QCOMPARE(push(*service, {row}, -1).messages.value(0),
             QStringLiteral("CPD0084 - Value '-1' for parameter NUMELEMS not valid."));
    // 1362 is refused on NUMELEMS, while the 1300-row pushes above were accepted.
    QCOMPARE(push(*service, {row}, 1362).messages.value(0),
             QStringLiteral("CPD0084 - Value '1362' for parameter NUMELEMS not valid."));
    // An empty push with count 0 is accepted.
    QVERIFY(push(*service, {}, 0).messages.isEmpty());
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(tst_ActiveJobs)
#include "tst_ActiveJobs.moc"
