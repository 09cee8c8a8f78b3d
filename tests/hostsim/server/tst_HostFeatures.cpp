// A feature plugs into the core through its registries and observers alone: a core
// with one test feature installed, served over TCP, reaches the feature's command,
// procedure and observers; the core's own feature alone serves SQL, and a core with
// nothing installed serves nothing.

#include "tests/hostsim/HostClient.h"

#include "hostsim/CoreFeature.h"
#include "hostsim/HostSimulator.h"
#include "hostsim/commands/CommandJob.h"
#include "hostsim/commands/HostCommand.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostFeature.h"
#include "hostsim/server/HostServer.h"
#include "hostsim/sql/DefinitionObserver.h"
#include "hostsim/sql/SqlRunner.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

// The profile that initTestCase adds and every session signs on with.
const QString user = QStringLiteral("PLUGIN");
const QString password = QStringLiteral("plugged-in");

// What the test feature saw, from the sessions' threads.
struct Seen
{
    // Guards events, which session threads append to while the test thread reads them through
    // all().
    std::mutex mutex;
    QStringList events;
    // Atomic, so the test reads the count without taking the mutex.
    std::atomic<int> definitions{0};

    void add(const QString &event)
    {
        const std::lock_guard lock(mutex);
        events << event;
    }
    // Returns a copy taken under the lock, so the caller can walk it while sessions keep adding.
    QStringList all()
    {
        const std::lock_guard lock(mutex);
        return events;
    }
};

// Records each program's start and end and each statement, then runs the statement by calling run
// with the sink unchanged, so observing changes no result.
class SeeingObserver : public SessionObserver
{
public:
    explicit SeeingObserver(Seen &seen) : m_seen(seen) {}
    void startProgram(const QString &program, bool, const SqliteConnection &) override
    {
        m_seen.add(QStringLiteral("start ") + program);
    }
    void endProgram() override { m_seen.add(QStringLiteral("end")); }
    bool observe(SqlRunner &, const QString &statement, const RowSink &sink,
                 const std::function<bool(const RowSink &)> &run) override
    {
        m_seen.add(QStringLiteral("statement ") + statement);
        return run(sink);
    }

private:
    Seen &m_seen;
};

// Counts each time the definitions are reported as changed.
class CountingDefinitions : public DefinitionObserver
{
public:
    explicit CountingDefinitions(Seen &seen) : m_seen(seen) {}
    void definitionsChanged(const HostStorage &, const DefinedObjects &) override { ++m_seen.definitions; }

private:
    Seen &m_seen;
};

class TestFeature : public HostFeature
{
public:
    explicit TestFeature(Seen &seen) : m_seen(seen) {}
    void install(HostContext &host) const override
    {
        // The first function claims only commands named PING; the second runs them, recording TEXT
        // and the job's user, and fails with CPF9898 only when TEXT is FAIL.
        host.registries().hostCommands().add(
            [](const HostCommand &command, CommandJob &) { return command.name() == QLatin1String("PING"); },
            [this](const HostCommand &command, CommandJob &job, HostMessage *error) {
                m_seen.add(QStringLiteral("PING %1 as %2").arg(command.value(QStringLiteral("TEXT")), job.userId));
                if (command.value(QStringLiteral("TEXT")) != QLatin1String("FAIL"))
                    return true;
                *error = {QStringLiteral("CPF9898"), QStringLiteral("Ping failed.")};
                return false;
            });
        // ECHO gets its arguments as written, so CALL ECHO('A', 2) arrives as 'A' and 2 and is
        // recorded as ECHO 'A',2.
        host.registries().procedures().add(QStringLiteral("ECHO"),
                                           [this](SqlRunner &, const QStringList &arguments, HostMessage *) {
                                               m_seen.add(QStringLiteral("ECHO ") + arguments.join(u','));
                                               return true;
                                           });
        // Each session gets its own observer, and all of them write into the one Seen.
        host.registries().addSessionObserver(
            [this](HostSession &) { return std::make_unique<SeeingObserver>(m_seen); });
        host.registries().addDefinitionObserver(std::make_shared<CountingDefinitions>(m_seen));
    }

private:
    Seen &m_seen;
};

} // namespace

class tst_HostFeatures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void featureIsReachedThroughTheCore();
    void definitionsAreToldOnceCommitted();
    void coreFeatureAloneServesSql();
    void coreWithNothingInstalledServesNothing();

private:
    // A core over the test's host with `features` installed, serving.
    bool serve(const QList<const HostFeature *> &features);
    std::unique_ptr<HostClient> signedOn() const;

    // Members are destroyed in reverse order, so the server and host go before m_seen and m_dir,
    // which their observers and files refer to.
    const CoreFeature m_core;
    QTemporaryDir m_dir;
    Seen m_seen;
    std::shared_ptr<HostContext> m_host;
    std::unique_ptr<HostServer> m_server;
};

void tst_HostFeatures::initTestCase()
{
    QString error;
    QVERIFY2(HostSimulator::initHost(m_dir.path(), &error), qPrintable(error));
    QVERIFY(HostSimulator(m_dir.path()).addUser(user, password));
}

bool tst_HostFeatures::serve(const QList<const HostFeature *> &features)
{
    // The previous test's server is dropped before a new context is built on the same directory.
    m_server.reset();
    m_host = std::make_shared<HostContext>(m_dir.path());
    for (const HostFeature *feature : features)
        feature->install(*m_host);
    m_server = std::make_unique<HostServer>(m_host);
    QString error;
    // Port 0 lets the system choose a free port, which signedOn reads back through port().
    return m_server->start(QHostAddress::LocalHost, 0, &error);
}

std::unique_ptr<HostClient> tst_HostFeatures::signedOn() const
{
    auto client = std::make_unique<HostClient>();
    if (!client->connectTo(m_server->port()) || !client->signOn(user, password))
        return nullptr;
    return client;
}

void tst_HostFeatures::featureIsReachedThroughTheCore()
{
    const TestFeature feature(m_seen);
    QVERIFY(serve({&m_core, &feature}));
    auto client = signedOn();
    QVERIFY(client);
    QVERIFY(client->command(QStringLiteral("PING TEXT(HELLO)")).messages.isEmpty());
    QCOMPARE(client->command(QStringLiteral("PING TEXT(FAIL)")).messages,
             QStringList{QStringLiteral("CPF9898 - Ping failed.")});
    // PING is reached from SQL as well, through QCMDEXC inside the YKSQLEXEC0 program.
    QVERIFY(client->execute(QStringLiteral("CALL QCMDEXC('PING TEXT(AGAIN)', 16)"), QStringLiteral("YKSQLEXEC0"))
                .messages.isEmpty());
    QVERIFY(client->execute(QStringLiteral("CALL ECHO('A', 2)"), QStringLiteral("YKSQLEXEC0")).messages.isEmpty());

    const QStringList events = m_seen.all();
    QVERIFY(events.contains(QStringLiteral("PING HELLO as ") + user));
    QVERIFY(events.contains(QStringLiteral("PING FAIL as ") + user));
    QVERIFY(events.contains(QStringLiteral("PING AGAIN as ") + user));
    QVERIFY(events.contains(QStringLiteral("ECHO 'A',2")));
    // Each call is seen from its start to its end, its statement in between.
    const qsizetype call = events.indexOf(QStringLiteral("start YKSQLEXEC0"));
    QVERIFY(call >= 0);
    QCOMPARE(events.at(call + 1), QStringLiteral("statement CALL QCMDEXC('PING TEXT(AGAIN)', 16)"));
    QCOMPARE(events.at(call + 2), QStringLiteral("PING AGAIN as ") + user);
    QCOMPARE(events.at(call + 3), QStringLiteral("end"));
}

void tst_HostFeatures::definitionsAreToldOnceCommitted()
{
    const TestFeature feature(m_seen);
    QVERIFY(serve({&m_core, &feature}));
    auto client = signedOn();
    QVERIFY(client);
    // Definitions may already have been reported in earlier tests, so only the change from here is
    // checked.
    const int before = m_seen.definitions;
    QVERIFY(client->execute(QStringLiteral("CREATE TABLE QGPL.PLUGGED (N INTEGER)")).messages.isEmpty());
    QVERIFY(client->execute(QStringLiteral("INSERT INTO QGPL.PLUGGED VALUES (1)")).messages.isEmpty());
    QCOMPARE(m_seen.definitions.load(), before); // still in the job's transaction
    QVERIFY(client->execute(QStringLiteral("COMMIT")).messages.isEmpty());
    QCOMPARE(m_seen.definitions.load(), before + 1);
    // Run under YKSQLEXEC0, the DROP is reported with no separate COMMIT.
    QVERIFY(client->execute(QStringLiteral("DROP TABLE QGPL.PLUGGED"), QStringLiteral("YKSQLEXEC0")).messages.isEmpty());
    QCOMPARE(m_seen.definitions.load(), before + 2);
}

// Sign-on, SQL and the core's commands need no other feature; a feature's command is not found.
void tst_HostFeatures::coreFeatureAloneServesSql()
{
    QVERIFY(serve({&m_core}));
    auto client = signedOn();
    QVERIFY(client);
    // SAMPLE.CUSTOMER holds 5000 rows, read with only the core installed.
    const CallReply rows = client->select(QStringLiteral("SELECT COUNT(*) FROM SAMPLE.CUSTOMER"));
    QVERIFY(rows.messages.isEmpty());
    QCOMPARE(rows.column(0), QStringList{QStringLiteral("5000")});
    QVERIFY(client->command(QStringLiteral("CHKOBJ OBJ(SAMPLE/CUSTOMER) OBJTYPE(*FILE)")).messages.isEmpty());
    // PING and STRDBMON come from other features, so with only the core they are reported as not
    // found.
    QVERIFY(client->command(QStringLiteral("PING TEXT(HELLO)")).messages.value(0).startsWith(QStringLiteral("CPD0030")));
    QVERIFY(client->command(QStringLiteral("STRDBMON OUTFILE(QTEMP/MON)")).messages.value(0).startsWith(QStringLiteral("CPD0030")));
}

// The core installs nothing itself: without its feature not even the sign-on is there.
void tst_HostFeatures::coreWithNothingInstalledServesNothing()
{
    QVERIFY(serve({}));
    // No program is registered, so the connection is accepted but the sign-on fails.
    QVERIFY(m_host->registries().programs().names().isEmpty());
    HostClient client;
    QVERIFY(client.connectTo(m_server->port()));
    QVERIFY(!client.signOn(user, password));
}

QTEST_GUILESS_MAIN(tst_HostFeatures)
#include "tst_HostFeatures.moc"
