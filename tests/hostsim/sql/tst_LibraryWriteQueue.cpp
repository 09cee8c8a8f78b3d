// Writers of one library over real TCP take turns in the order they asked: a writer
// waits (its job in LCKW) while another's transaction writes, and goes on once that
// one commits, rolls back or its client leaves; a wait ends at the job's wait time (at
// most the host's limit) or when it would wait for itself, with the library named. Many sessions writing one
// table at once lose no acknowledged row and get no refusal.

#include "tests/hostsim/workmanagement/JobSessions.h"

#include "hostsim/jobs/Job.h"
#include "hostsim/jobs/JobTable.h"

#include <QtTest>

#include <latch>
#include <memory>
#include <semaphore>
#include <set>
#include <thread>
#include <vector>

namespace {

const QString writer = QStringLiteral("WRITER");
const QString inTransaction = QStringLiteral("YKSQLEXEC");
const QString autocommit = QStringLiteral("YKSQLEXEC0");

QList<CallParm> sqlParms(const QString &statement)
{
    return {{QStringLiteral("SQLLEN"), Wire::RemoteShort, 2, qint64(statement.size())},
            {QStringLiteral("SQL"), Wire::RemoteVChar, 20000, statement}};
}

QString insertInto(const QString &table, int session, int row)
{
    return QStringLiteral("INSERT INTO %1 VALUES (%2, %3)").arg(table).arg(session).arg(row);
}

// A session whose statement was sent and whose reply is not yet read.
struct Sent
{
    std::unique_ptr<HostClient> client;
    QString program;
    QString statement;

    CallReply reply() { return client->receive(program, sqlParms(statement)); }
};

bool clean(const CallReply &reply)
{
    return reply.complete && reply.messages.isEmpty();
}

} // namespace

class tst_LibraryWriteQueue : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writersTakeTurnsInTheOrderTheyAsked_data();
    void writersTakeTurnsInTheOrderTheyAsked();
    void waitEndsAtTheHostsLimitNamingTheLibrary();
    void waitEndsAtTheJobsWaitTime();
    void crosswiseWritersAreToldAtOnce();
    void manyWritersLoseNothing();

private:
    bool start(const HostSettings &settings = {});
    // A signed-on session whose transaction wrote `row` to QGPL.TURNS and is open.
    std::unique_ptr<HostClient> holding(int row);
    // A session that sent an insert of `row` and waits for its turn (its job in LCKW).
    Sent queued(const QString &table, int row, const QString &program = autocommit);
    QList<int> rowsOf(const QString &library, const QString &table) const;
    // The job of the session `client` signed on to.
    std::shared_ptr<Job> jobOf(HostClient &client) const;

    std::unique_ptr<JobSessions> m_sessions;
};

void tst_LibraryWriteQueue::init()
{
    m_sessions = std::make_unique<JobSessions>();
    QVERIFY(m_sessions->create({writer}));
}

void tst_LibraryWriteQueue::cleanup()
{
    m_sessions.reset();
}

bool tst_LibraryWriteQueue::start(const HostSettings &settings)
{
    if (!m_sessions->start(settings))
        return false;
    HostSimulator &host = m_sessions->host();
    return host.query(QStringLiteral("QGPL"), QStringLiteral("CREATE TABLE TURNS (SESSION INTEGER, ROWNO INTEGER)")).ok
        && host.query(QStringLiteral("SAMPLE"), QStringLiteral("CREATE TABLE TURNS (SESSION INTEGER, ROWNO INTEGER)")).ok;
}

std::unique_ptr<HostClient> tst_LibraryWriteQueue::holding(int row)
{
    auto client = m_sessions->signedOn(writer);
    if (!client || !clean(client->execute(insertInto(QStringLiteral("QGPL.TURNS"), row, 0), inTransaction)))
        return nullptr;
    return client;
}

Sent tst_LibraryWriteQueue::queued(const QString &table, int row, const QString &program)
{
    Sent sent{m_sessions->signedOn(writer), program, insertInto(table, row, 0)};
    const std::shared_ptr<Job> job = sent.client ? jobOf(*sent.client) : nullptr;
    if (!job || !sent.client->send(program, sqlParms(sent.statement))
        || !QTest::qWaitFor([&] { return job->status().blockedIn == QLatin1String("LCKW"); }, 30000))
        return {};
    return sent;
}

std::shared_ptr<Job> tst_LibraryWriteQueue::jobOf(HostClient &client) const
{
    return clean(client.select(QStringLiteral("SELECT COUNT(*) FROM QGPL.TURNS"))) ? m_sessions->lastJob() : nullptr;
}

QList<int> tst_LibraryWriteQueue::rowsOf(const QString &library, const QString &table) const
{
    QList<int> sessions;
    const QueryResult rows =
        m_sessions->host().query(library, QStringLiteral("SELECT SESSION FROM %1 ORDER BY ROWID").arg(table));
    for (const QVariantList &row : rows.rows)
        sessions << row.value(0).toInt();
    return sessions;
}

void tst_LibraryWriteQueue::writersTakeTurnsInTheOrderTheyAsked_data()
{
    QTest::addColumn<QString>("letGo");  // how the holder ends its transaction
    QTest::addColumn<bool>("holderKept"); // whether its row stays

    QTest::newRow("commit") << QStringLiteral("COMMIT") << true;
    QTest::newRow("rollback") << QStringLiteral("ROLLBACK") << false;
    QTest::newRow("client leaves") << QString() << false;
}

void tst_LibraryWriteQueue::writersTakeTurnsInTheOrderTheyAsked()
{
    QFETCH(QString, letGo);
    QFETCH(bool, holderKept);
    QVERIFY(start());
    std::unique_ptr<HostClient> holder = holding(1);
    QVERIFY(holder);
    std::vector<Sent> waiting;
    for (int row = 2; row <= 4; ++row) {
        waiting.push_back(queued(QStringLiteral("QGPL.TURNS"), row, row == 3 ? inTransaction : autocommit));
        QVERIFY(waiting.back().client);
    }
    // Readers do not queue behind the writers.
    const std::unique_ptr<HostClient> reader = m_sessions->signedOn(writer);
    QVERIFY(reader);
    const CallReply read = reader->select(QStringLiteral("SELECT COUNT(*) FROM QGPL.TURNS"));
    QVERIFY2(clean(read), qPrintable(read.messages.join(u'|')));
    QCOMPARE(read.records.value(0).value(0).trimmed(), QStringLiteral("0"));

    if (letGo.isEmpty())
        holder.reset();
    else
        QVERIFY(clean(holder->execute(letGo)));
    // A waiter in a transaction keeps its turn until it commits.
    for (Sent &sent : waiting) {
        const CallReply reply = sent.reply();
        QVERIFY2(clean(reply), qPrintable(reply.messages.join(u'|')));
        if (sent.program == inTransaction)
            QVERIFY(clean(sent.client->execute(QStringLiteral("COMMIT"))));
    }
    QCOMPARE(rowsOf(QStringLiteral("QGPL"), QStringLiteral("TURNS")),
             holderKept ? QList<int>({1, 2, 3, 4}) : QList<int>({2, 3, 4}));
}

void tst_LibraryWriteQueue::waitEndsAtTheHostsLimitNamingTheLibrary()
{
    HostSettings settings;
    settings.longestWaitSeconds = 1;
    QVERIFY(start(settings));
    const std::unique_ptr<HostClient> holder = holding(1);
    QVERIFY(holder);
    const std::unique_ptr<HostClient> late = m_sessions->signedOn(writer);
    QVERIFY(late);
    const QString insert = insertInto(QStringLiteral("QGPL.TURNS"), 2, 0);
    QCOMPARE(late->execute(insert, autocommit).messages,
             QStringList{QStringLiteral("SQL0913 - Row or object QGPL in QSYS type *LIB in use.")});
    // The holder kept its turn and its row; the late writer gets the next turn.
    QVERIFY(clean(holder->execute(QStringLiteral("COMMIT"))));
    QVERIFY(clean(late->execute(insert, autocommit)));
    QCOMPARE(rowsOf(QStringLiteral("QGPL"), QStringLiteral("TURNS")), QList<int>({1, 2}));
}

// A record wait, as a host's: an open transaction that changed no row of the data
// library holds another job's write to it only for that job's wait time (CHGJOB
// DFTWAIT), not for the host's limit of an hour.
void tst_LibraryWriteQueue::waitEndsAtTheJobsWaitTime()
{
    QVERIFY(start());
    const std::unique_ptr<HostClient> holder = m_sessions->signedOn(writer);
    QVERIFY(holder);
    QVERIFY(clean(holder->execute(QStringLiteral("UPDATE YKDATA.YKSCD SET SCDDSP = SCDDSP WHERE SCDID < 0"),
                                  inTransaction)));
    const std::unique_ptr<HostClient> late = m_sessions->signedOn(writer);
    QVERIFY(late);
    QVERIFY(clean(late->command(QStringLiteral("CHGJOB DFTWAIT(2)"))));
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(late->execute(QStringLiteral("UPDATE YKDATA.YKSCD SET SCDDSP = SCDDSP"), autocommit).messages,
             QStringList{QStringLiteral("SQL0913 - Row or object YKDATA in QSYS type *LIB in use.")});
    QVERIFY2(waited.elapsed() >= 1900 && waited.elapsed() < 30000, qPrintable(QString::number(waited.elapsed())));
    QVERIFY(clean(holder->execute(QStringLiteral("ROLLBACK"))));
    QVERIFY(clean(late->execute(QStringLiteral("UPDATE YKDATA.YKSCD SET SCDDSP = SCDDSP"), autocommit)));
}

void tst_LibraryWriteQueue::crosswiseWritersAreToldAtOnce()
{
    QVERIFY(start());
    const std::unique_ptr<HostClient> first = holding(1);
    QVERIFY(first);
    const std::unique_ptr<HostClient> second = m_sessions->signedOn(writer);
    QVERIFY(second);
    QVERIFY(clean(second->execute(insertInto(QStringLiteral("SAMPLE.TURNS"), 2, 0), inTransaction)));
    const std::shared_ptr<Job> firstJob = jobOf(*first);
    QVERIFY(firstJob);
    const QString firstWaits = insertInto(QStringLiteral("SAMPLE.TURNS"), 1, 1);
    QVERIFY(first->send(inTransaction, sqlParms(firstWaits)));
    QTRY_COMPARE_WITH_TIMEOUT(firstJob->status().blockedIn, QStringLiteral("LCKW"), 30000);

    // The second would wait for the first, which waits for it: it is told at once.
    QCOMPARE(second->execute(insertInto(QStringLiteral("QGPL.TURNS"), 2, 1), inTransaction).messages,
             QStringList{QStringLiteral("SQL0913 - Row or object QGPL in QSYS type *LIB in use.")});
    QVERIFY(clean(second->execute(QStringLiteral("ROLLBACK"))));
    QVERIFY(clean(first->receive(inTransaction, sqlParms(firstWaits))));
    QVERIFY(clean(first->execute(QStringLiteral("COMMIT"))));
    QCOMPARE(rowsOf(QStringLiteral("QGPL"), QStringLiteral("TURNS")), QList<int>{1});
    QCOMPARE(rowsOf(QStringLiteral("SAMPLE"), QStringLiteral("TURNS")), QList<int>{1});
}

namespace {

constexpr int RowsEach = 6;
constexpr int RowsPerTransaction = 2;

// The host ends the oldest of too many connections not yet signed on: sessions sign
// on a few at a time, then all start writing at once.
struct Start
{
    std::counting_semaphore<> signingOn{12};
    std::latch signedOn;
};

// One session's inserts: every other session commits each row at once, the others
// in small transactions. A row counts once its commit was acknowledged.
struct Inserts
{
    int session;
    quint16 port;
    std::set<int> acknowledged;
    QString fault;

    void run(Start &start)
    {
        HostClient client;
        start.signingOn.acquire();
        const bool signedOn = client.connectTo(port) && client.signOn(writer, JobSessions::password);
        start.signingOn.release();
        start.signedOn.count_down();
        if (!signedOn) {
            fault = QStringLiteral("sign-on failed");
            return;
        }
        start.signedOn.wait();
        const bool each = session % 2 == 0;
        std::set<int> pending;
        for (int row = 0; row < RowsEach && fault.isEmpty(); ++row) {
            expectClean(client.execute(insertInto(QStringLiteral("QGPL.TURNS"), session, row),
                                       each ? autocommit : inTransaction));
            pending.insert(row);
            if (!each && (row + 1) % RowsPerTransaction == 0)
                expectClean(client.execute(QStringLiteral("COMMIT")));
            if (fault.isEmpty() && (each || (row + 1) % RowsPerTransaction == 0))
                acknowledged.merge(pending);
        }
    }

    void expectClean(const CallReply &reply)
    {
        if (fault.isEmpty() && !clean(reply))
            fault = reply.complete ? reply.messages.join(u'|') : QStringLiteral("reply incomplete");
    }
};

} // namespace

void tst_LibraryWriteQueue::manyWritersLoseNothing()
{
    const HostSettings settings;
    QVERIFY(start(settings));
    std::vector<Inserts> work;
    for (int session = 0; session < settings.maxConnections; ++session)
        work.push_back({session, m_sessions->host().port(), {}, {}});
    Start start{.signedOn = std::latch(std::ptrdiff_t(work.size()))};
    std::vector<std::thread> threads;
    for (Inserts &one : work)
        threads.emplace_back([&one, &start] { one.run(start); });
    for (std::thread &thread : threads)
        thread.join();

    const QueryResult rows =
        m_sessions->host().query(QStringLiteral("QGPL"), QStringLiteral("SELECT SESSION, ROWNO FROM TURNS"));
    QVERIFY(rows.ok);
    std::set<std::pair<int, int>> stored;
    for (const QVariantList &row : rows.rows)
        stored.insert({row.value(0).toInt(), row.value(1).toInt()});
    for (const Inserts &one : work) {
        QVERIFY2(one.fault.isEmpty(), qPrintable(QStringLiteral("session %1: %2").arg(one.session).arg(one.fault)));
        QCOMPARE(int(one.acknowledged.size()), RowsEach);
        for (const int row : one.acknowledged)
            QVERIFY2(stored.count({one.session, row}) == 1, qPrintable(QStringLiteral("%1/%2").arg(one.session).arg(row)));
    }
    QCOMPARE(int(stored.size()), settings.maxConnections * RowsEach);
    QTRY_COMPARE_WITH_TIMEOUT(m_sessions->host().jobs().list().size(), 0, 60000);
}

QTEST_GUILESS_MAIN(tst_LibraryWriteQueue)
#include "tst_LibraryWriteQueue.moc"
