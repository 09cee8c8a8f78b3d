// Many sessions at once: each signs on and runs a few hundred calls of every kind.

#include "tests/hostsim/HostClient.h"

#include "hostsim/HostSimulator.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

constexpr int Sessions = 50;
// Per session, odd rounds make five calls and even rounds make six, because an even round adds a
// COMMIT; the count check at the end of the test depends on this split.
constexpr int Rounds = 60; // five calls each: 300 calls per session

const QString user = QStringLiteral("LOADER");
const QString password = QStringLiteral("many-at-once");

// One session's work; returns the ids it got, or stops at the first fault it sees.
struct SessionWork
{
    // Index of this session; it fills the SESSION column and is the filter for this session's row
    // count.
    int session;
    quint16 port;
    QList<qint64> ids;
    QString fault;

    void run()
    {
        HostClient client;
        if (!client.connectTo(port) || !client.signOn(user, password)) {
            fault = QStringLiteral("sign-on failed");
            return;
        }
        // Stops after the first fault, since expectClean keeps only the first message it sees.
        for (int round = 0; round < Rounds && fault.isEmpty(); ++round)
            runRound(client, round);
    }

    void runRound(HostClient &client, int round)
    {
        // Fills the SESSION and ROUND columns: session 3 in round 7 inserts (3, 7, 'row'). The
        // primary key (SESSION, ROUND) therefore never clashes between threads.
        const QString key = QStringLiteral("%1, %2").arg(session).arg(round);
        // Even rounds insert through YKSQLEXEC and then commit; odd rounds use YKSQLEXEC0 and send
        // no COMMIT.
        const bool inTransaction = round % 2 == 0;
        expectClean(client.execute(QStringLiteral("INSERT INTO QGPL.LOAD VALUES (%1, 'row')").arg(key),
                                   inTransaction ? QStringLiteral("YKSQLEXEC") : QStringLiteral("YKSQLEXEC0")));
        if (inTransaction)
            expectClean(client.execute(QStringLiteral("COMMIT")));
        const CallReply mine = client.select(
            QStringLiteral("SELECT COUNT(*) FROM QGPL.LOAD WHERE SESSION = %1").arg(session));
        expectClean(mine);
        // After round r this session must see exactly r + 1 of its own rows. Round 0 expects "1",
        // whether or not that round committed.
        if (mine.records.value(0).value(0) != QString::number(round + 1))
            fault = QStringLiteral("round %1 sees %2 rows").arg(round).arg(mine.records.value(0).value(0));
        // Every id is collected so the test can check, across all sessions, that each YKGENID call
        // gave a number of its own.
        const CallReply id = client.call(QStringLiteral("YKGENID"), {{QStringLiteral("ID"), Wire::RemoteLong, 4, 0}});
        expectClean(id);
        ids << id.number(QStringLiteral("ID"));
        expectClean(client.command(QStringLiteral("CHKOBJ OBJ(SAMPLE/ITEM) OBJTYPE(*FILE)")));
        // Asks for at most 20 rows and counts a fault unless exactly 20 come back.
        const CallReply items = client.select(QStringLiteral("SELECT ITEMNO FROM SAMPLE.ITEM WHERE CATEGORY = 'TOOLS'"), 20);
        expectClean(items);
        if (items.records.size() != 20)
            fault = QStringLiteral("select gave %1 rows").arg(items.records.size());
    }

    void expectClean(const CallReply &reply)
    {
        // Only the first fault is kept. An incomplete reply reports "reply incomplete"; a complete
        // reply that carries messages reports them joined by '|'.
        if (fault.isEmpty() && (!reply.complete || !reply.messages.isEmpty()))
            fault = reply.complete ? reply.messages.join(u'|') : QStringLiteral("reply incomplete");
    }
};

} // namespace

class tst_HostSimulatorLoad : public QObject
{
    Q_OBJECT

private slots:
    void fiftySessionsAtOnce();
};

void tst_HostSimulatorLoad::fiftySessionsAtOnce()
{
    QTemporaryDir dir;
    QString error;
    QVERIFY2(HostSimulator::initHost(dir.path(), &error), qPrintable(error));
    HostSettings settings;
    settings.keepLogsAfterSession = true;
    HostSimulator host(dir.path(), settings);
    QVERIFY(host.addUser(user, password));
    QVERIFY(host.query(QStringLiteral("QGPL"),
                       QStringLiteral("CREATE TABLE LOAD (SESSION INTEGER, ROUND INTEGER, TEXT CHAR(10), "
                                      "PRIMARY KEY (SESSION, ROUND))"))
                .ok);
    QVERIFY(host.start());

    std::vector<SessionWork> work;
    for (int i = 0; i < Sessions; ++i)
        work.push_back({i, host.port(), {}, {}});
    std::vector<std::thread> threads;
    // The threads keep references into work. This is sound only because the vector is not grown
    // after this point.
    for (SessionWork &one : work)
        threads.emplace_back([&one] { one.run(); });
    for (std::thread &thread : threads)
        thread.join();

    std::set<qint64> ids;
    for (const SessionWork &one : work) {
        QVERIFY2(one.fault.isEmpty(), qPrintable(QStringLiteral("session %1: %2").arg(one.session).arg(one.fault)));
        ids.insert(one.ids.cbegin(), one.ids.cend());
    }
    // 50 sessions × 60 rounds gives 3000 ids, and all of them must be distinct.
    QCOMPARE(int(ids.size()), Sessions * Rounds);
    const QueryResult rows = host.query(QStringLiteral("QGPL"), QStringLiteral("SELECT COUNT(*) FROM LOAD"));
    QCOMPARE(rows.rows.first().first().toInt(), Sessions * Rounds);
    // Counts the sign-on and each request once. Per session that is 1 + 60 × 6 − 30 skipped
    // COMMITs = 331, so 50 sessions give 16550.
    QCOMPARE(host.calls().size(), Sessions * (1 + Rounds * 6) - Sessions * Rounds / 2);
    // The host must still be running after the load.
    QVERIFY(host.isRunning());
}

QTEST_GUILESS_MAIN(tst_HostSimulatorLoad)
#include "tst_HostSimulatorLoad.moc"
