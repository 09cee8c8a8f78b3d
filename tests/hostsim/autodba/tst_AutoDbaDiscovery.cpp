// Autonomic DBA discovery over TCP to an in-process simulator, against an index whose
// selection, re-read by discovery, never ends: discovery keeps no other job from
// writing while it reads, and its time limit ends it.

#include "tests/hostsim/HostClient.h"

#include "hostsim/HostSimulator.h"
#include "hostsim/jobs/Job.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

const QString password = QStringLiteral("their-own-1");
const QString discoverer = QStringLiteral("DISCOVERER");
const QString writer = QStringLiteral("WRITER");

} // namespace

class tst_AutoDbaDiscovery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void endlessDiscoveryEndsAtItsLimitAndBlocksNoWriter();

private:
    std::unique_ptr<HostClient> signedOn(const QString &user) const;
    bool discoveryWorking() const;

    QTemporaryDir m_dir;
    std::unique_ptr<HostSimulator> m_host;
};

void tst_AutoDbaDiscovery::initTestCase()
{
    QString error;
    QVERIFY2(HostSimulator::initHost(m_dir.path(), &error), qPrintable(error));
    HostSettings settings;
    settings.discoveryTimeLimitMs = 3000;
    m_host = std::make_unique<HostSimulator>(m_dir.path(), settings);
    QVERIFY(m_host->addUser(discoverer, password));
    QVERIFY(m_host->addUser(writer, password));
    QVERIFY(m_host->start());
    auto client = signedOn(writer);
    QVERIFY(client);
    QCOMPARE(client->execute(QStringLiteral("CREATE TABLE QGPL.NOTES (LINE VARCHAR(40))"), QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    // The text after the definition's last " WHERE " is a selection that counts forever.
    QCOMPARE(client->execute(QStringLiteral("CREATE INDEX SAMPLE.ENDLESS ON ORDERS (CUSTNO) WHERE CUSTNO <> "
                                            "' WHERE 1 = (WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C) "
                                            "SELECT MAX(X) FROM C) --'"),
                             QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
}

std::unique_ptr<HostClient> tst_AutoDbaDiscovery::signedOn(const QString &user) const
{
    return HostClient::signedOn(m_host->port(), user, password);
}

bool tst_AutoDbaDiscovery::discoveryWorking() const
{
    for (const auto &job : m_host->jobs().list()) {
        const Job::Status status = job->status();
        if (status.currentUser == discoverer && status.working)
            return true;
    }
    return false;
}

void tst_AutoDbaDiscovery::endlessDiscoveryEndsAtItsLimitAndBlocksNoWriter()
{
    std::atomic<bool> ended{false};
    QStringList discovered{QStringLiteral("no sign-on")};
    std::thread discovering([&] {
        if (auto client = signedOn(discoverer))
            discovered = client->command(QStringLiteral("DISCOVER FILEFILTER(SAMPLE/*ALL)")).messages;
        ended = true;
    });
    const auto joined = qScopeGuard([&] {
        if (discovering.joinable())
            discovering.join();
    });
    QTRY_VERIFY_WITH_TIMEOUT(discoveryWorking() || ended, 30000);
    // Let the discovery reach the selection it re-reads.
    QTest::qWait(300);

    auto client = signedOn(writer);
    QVERIFY(client);
    QCOMPARE(client->execute(QStringLiteral("INSERT INTO QGPL.NOTES VALUES ('written meanwhile')"),
                             QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    // The write did not wait for the discovery to end.
    QVERIFY(!ended);

    discovering.join();
    QCOMPARE(discovered,
             QStringList{QStringLiteral("SQL0666 - SQL query exceeds specified time limit or storage limit.")});
    // The error log names the index it was reading and the discovery that ended.
    const QueryResult logged = m_host->query(
        QStringLiteral("YKDATA"), QStringLiteral("SELECT TRIM(LIBRARY) || '/' || TRIM(OBJECT) FROM YKERRLOG "
                                                 "WHERE MSGID = 'SQL0666'"));
    QStringList objects;
    for (const QVariantList &row : logged.rows)
        objects << row.value(0).toString();
    QVERIFY2(objects.contains(QStringLiteral("SAMPLE/ENDLESS")) && objects.contains(QStringLiteral("SAMPLE/*ALL")),
             qPrintable(objects.join(u' ')));
    QCOMPARE(m_host->query(QStringLiteral("QGPL"), QStringLiteral("SELECT COUNT(*) FROM NOTES")).rows.value(0).value(0).toInt(),
             1);
}

QTEST_GUILESS_MAIN(tst_AutoDbaDiscovery)
#include "tst_AutoDbaDiscovery.moc"
