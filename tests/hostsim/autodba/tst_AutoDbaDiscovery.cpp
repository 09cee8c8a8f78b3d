// Autonomic DBA discovery over TCP to an in-process simulator, against a file whose
// clustering takes far longer to read than discovery may take: discovery keeps no
// other job from writing while it reads, and its time limit ends it. The
// product's commands change its tables only for a user who may change them with SQL.

#include "tests/hostsim/HostClient.h"

#include "hostaccess/wire/WireConstants.h"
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
const QString refused = QStringLiteral("REFUSED"); // DBE refused

// YKAUTOEXEC with an option and its parameters for advice 1.
CallReply autoExec(HostClient &client, const QString &option)
{
    const QString logText = QStringLiteral("Logged by hand");
    QList<CallParm> parms{{QStringLiteral("OPTION"), Wire::RemoteChar, 1, option},
                          {QStringLiteral("RETCODE"), Wire::RemoteShort, 2, 0}};
    if (option == QLatin1String("X"))
        parms << CallParm{QStringLiteral("VAR1"), Wire::RemoteLong, 4, 1};
    else
        parms << CallParm{QStringLiteral("ADVID"), Wire::RemoteLong, 4, 1}
              << CallParm{QStringLiteral("STMTLEN"), Wire::RemoteLong, 4, int(logText.size())}
              << CallParm{QStringLiteral("STATEMENT"), Wire::RemoteChar, qint16(logText.size()), logText};
    return client.call(QStringLiteral("YKAUTOEXEC"), parms);
}

} // namespace

class tst_AutoDbaDiscovery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void longDiscoveryEndsAtItsLimitAndBlocksNoWriter();
    void commandsNeedTheRightToChangeTheirTables_data();
    void commandsNeedTheRightToChangeTheirTables();
    void aLiteralInAnIndexSelectionIsNeverRun();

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
    settings.discoveryTimeLimitMs = 1000;
    m_host = std::make_unique<HostSimulator>(m_dir.path(), settings);
    QVERIFY(m_host->addUser(discoverer, password));
    QVERIFY(m_host->addUser(writer, password));
    QVERIFY(m_host->addUser(refused, password));
    QVERIFY(m_host->start());
    auto client = signedOn(writer);
    QVERIFY(client);
    QCOMPARE(client->execute(QStringLiteral("CREATE TABLE QGPL.NOTES (LINE VARCHAR(40))"), QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    // A file whose clustering takes far longer to read than discovery may take: its rows
    // are sorted by the keys of a select/omit index, which cannot give that order itself.
    for (const char *statement :
         {"CREATE TABLE SAMPLE.SLOW (V INTEGER)",
          "INSERT INTO SAMPLE.SLOW WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < 3000000) "
          "SELECT (X * 7919) % 3000017 FROM C",
          "CREATE INDEX SAMPLE.ENDLESS ON SLOW (V) WHERE V >= 0"})
        QCOMPARE(client->execute(QLatin1String(statement), QStringLiteral("YKSQLEXEC0")).messages, QStringList());
    // Clustering is read without recorded reads through the index.
    const QueryResult clustering = m_host->query(HostSimulator::dataLibrary(),
                                                 QStringLiteral("UPDATE YKCONFIG SET CVALUE = '0' WHERE CPROPERTY = 306"));
    QVERIFY2(clustering.ok, qPrintable(clustering.error));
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

void tst_AutoDbaDiscovery::longDiscoveryEndsAtItsLimitAndBlocksNoWriter()
{
    auto client = signedOn(writer);
    QVERIFY(client);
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
    // Let the discovery reach the file it sorts.
    QTest::qWait(300);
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

void tst_AutoDbaDiscovery::commandsNeedTheRightToChangeTheirTables_data()
{
    QTest::addColumn<QString>("commandText");
    QTest::addColumn<QString>("table"); // the command's, named by the refusal

    QTest::newRow("discover") << "DISCOVER FILEFILTER(QGPL/NOTES)" << "YKADVICE";
    QTest::newRow("carry out all permitted advice") << "AUTODBA OPTION(*ACTIONS)" << "YKADVICE";
    QTest::newRow("default configuration") << "CALL YKDFTCFG" << "YKCONFIG";
    QTest::newRow("default filters") << "CALL YKDFTFLT" << "YKEXCLUDE";
    QTest::newRow("add a filter") << "ADDOBJFLT ACTIONTYPE(*CRTINDEX) OBJFILTER(QGPL/NOTES) STAGE(*ACTION) "
                                     "FILTER(*EXCLUDE)"
                                  << "YKEXCLUDE";
    QTest::newRow("remove a filter") << "RMVOBJFLT ACTIONTYPE(*CRTINDEX) OBJFILTER(SAMPLE/ORDERS) STAGE(*ACTION) "
                                        "FILTER(*EXCLUDE)"
                                     << "YKEXCLUDE";
    QTest::newRow("undo all") << "UNDO ACTIONKEY(*ALL)" << "YKADVICE";
    QTest::newRow("carry out submitted advice") << "ACTIONBCH ADVID(1)" << "YKADVICE";
    QTest::newRow("carry out scheduled advice") << "ACTIONSCD SCDID(1)" << "YKADVICE";
    // YKAUTOEXEC's options: carry out advice 1, and write an entry of the action log.
    QTest::newRow("carry out advice by program") << "YKAUTOEXEC X" << "YKADVICE";
    QTest::newRow("action log entry") << "YKAUTOEXEC L" << "YKACTLOG";
}

// REFUSED may not change YKDATA's tables (DBE refused): the commands change nothing for
// it, as its own SQL would not.
void tst_AutoDbaDiscovery::commandsNeedTheRightToChangeTheirTables()
{
    QFETCH(QString, commandText);
    QFETCH(QString, table);
    const auto run = [this](const QString &sql) {
        const QueryResult result = m_host->query(HostSimulator::dataLibrary(), sql);
        QVERIFY2(result.ok, qPrintable(sql + u' ' + result.error));
    };
    run(QStringLiteral("UPDATE YKCONFIG SET CVALUE = '7' WHERE CPROPERTY = 300"));
    run(QStringLiteral("DELETE FROM YKEXCLUDE"));
    run(QStringLiteral("INSERT INTO YKEXCLUDE VALUES ('*CRTINDEX', 'SAMPLE', 'ORDERS', 'A', 'E')"));
    // Advice submitted to batch (1) and scheduled under schedule 1 (2).
    run(QStringLiteral("DELETE FROM YKADVICE"));
    run(QStringLiteral("DELETE FROM YKADVCRT"));
    for (const QString &advice : {QStringLiteral("1, 'B', 0"), QStringLiteral("2, 'S', 1")}) {
        const QString id = advice.section(u',', 0, 0);
        run(QStringLiteral("INSERT INTO YKADVICE (ADVID, MSGCAT, LIBRARY, OBJECT, ADVBENEFIT, ADVCOUNT, ACTDONE, "
                           "PRVACTDONE, ADVTEXT, ADVHELP, CRTTIME, UPDTIME, SCDID) VALUES (%1, '*CRTINDEX', 'SAMPLE', "
                           "'ORDERS', 'H', 1, %2, 'N', 'Index over ORDERS', '', '2026-12-17-10.00.00.000000', "
                           "'2026-12-17-10.00.00.000000', %3)")
                .arg(id, advice.section(u',', 1, 1).trimmed(), advice.section(u',', 2, 2).trimmed()));
        run(QStringLiteral("INSERT INTO YKADVCRT (ADVID, IDXTYPE, IDXKEYS, TIMESADV, ESTSAVED) VALUES (%1, 'RADIX', "
                           "'CUSTNO', 1, 1)")
                .arg(id));
    }
    const QString state = QStringLiteral(
        "SELECT (SELECT GROUP_CONCAT(CPROPERTY || '=' || CVALUE) FROM YKCONFIG) || '|' || (SELECT "
        "GROUP_CONCAT(ACTIONTYPE || LIBRARY || OBJECT || STAGE || FILTER) FROM YKEXCLUDE) || '|' || (SELECT "
        "COUNT(*) || GROUP_CONCAT(ADVID || ACTDONE) FROM YKADVICE) || '|' || (SELECT COUNT(*) FROM YKERRLOG) || '|' "
        "|| (SELECT COUNT(*) FROM YKACTLOG)");
    const auto current = [&] { return m_host->query(HostSimulator::dataLibrary(), state).rows.value(0).value(0); };
    const QVariant before = current();
    run(QStringLiteral("INSERT INTO YKPRIVUSR VALUES ('DBE', 'REFUSED', 'NO')"));
    auto client = signedOn(refused);
    QVERIFY(client);
    const QStringList messages = commandText.startsWith(QLatin1String("YKAUTOEXEC"))
                                     ? autoExec(*client, commandText.section(u' ', 1)).messages
                                     : client->command(commandText).messages;
    run(QStringLiteral("DELETE FROM YKPRIVUSR WHERE USERID = 'REFUSED'"));
    QCOMPARE(messages, QStringList{QStringLiteral("CPF2189 - Not authorized to object %1 in YKDATA type *FILE.").arg(table)});
    QCOMPARE(current(), before);
}

// The selection of a select/omit index is re-read by discovery, which may read every
// library. Text inside a literal of the selection is the index maker's, not SQL: the
// advice never tells what a table its maker may not read holds.
void tst_AutoDbaDiscovery::aLiteralInAnIndexSelectionIsNeverRun()
{
    auto owner = signedOn(writer);
    QVERIFY(owner);
    QCOMPARE(owner->command(QStringLiteral("CRTLIB LIB(SECRETS)")).messages, QStringList());
    for (const char *statement : {"CREATE TABLE SECRETS.PIN (V INTEGER)", "INSERT INTO SECRETS.PIN VALUES (7)"})
        QCOMPARE(owner->execute(QLatin1String(statement), QStringLiteral("YKSQLEXEC0")).messages, QStringList());
    auto snoop = signedOn(discoverer);
    QVERIFY(snoop);
    QVERIFY(!snoop->select(QStringLiteral("SELECT V FROM SECRETS.PIN")).messages.isEmpty());
    // Every order has a number other than the literal: the index leaves out no row. The
    // literal's tail would leave out every row when the secret is 7.
    QCOMPARE(snoop->execute(QStringLiteral("CREATE INDEX SAMPLE.PEEK ON ORDERS (ORDERNO) WHERE ORDERNO <> "
                                           "' WHERE (SELECT V FROM SECRETS.PIN) <> 7 --'"),
                            QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    QCOMPARE(snoop->command(QStringLiteral("DISCOVER FILEFILTER(SAMPLE/PEEK)")).messages, QStringList());
    QCOMPARE(m_host->query(HostSimulator::dataLibrary(),
                           QStringLiteral("SELECT COUNT(*) FROM YKSLTOMTIX WHERE OBJECT = 'PEEK'"))
                 .rows.value(0)
                 .value(0)
                 .toInt(),
             0);
}

QTEST_GUILESS_MAIN(tst_AutoDbaDiscovery)
#include "tst_AutoDbaDiscovery.moc"
