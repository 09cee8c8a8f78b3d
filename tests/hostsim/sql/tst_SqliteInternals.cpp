// SQLite's own tables and statements of the libraries are the simulator's: tried over
// TCP as an ordinary user, who manages only its own library, and as the security
// officer, who manages every library.

#include "tests/hostsim/HostClient.h"

#include "hostsim/HostSimulator.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// One password serves both profiles.
const QString password = QStringLiteral("Internals-1");
const QString user = QStringLiteral("MALLORY");
const QString officer = QStringLiteral("QSECOFR");

// Builds the SQL0551 refusal text expected for an object in a library.
QString refused(const QString &object, const QString &library)
{
    return QStringLiteral("SQL0551 - Not authorized to object %1 in %2 type *FILE.").arg(object, library);
}

} // namespace

class tst_SqliteInternals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void internalsFollowTheLibrarysRules_data();
    void internalsFollowTheLibrarysRules();
    void refusedChangesLeaveTheHostWorking();

private:
    // Signs on over TCP to the running host's port, and may return null if the sign-on fails.
    std::unique_ptr<HostClient> signedOn(const QString &name) const
    {
        return HostClient::signedOn(m_host->port(), name, password);
    }
    // Runs the SQL directly on the host, not over TCP. It gives the first column of the first row,
    // or an empty text when there are no rows, since QList::value returns a default then.
    QString single(const QString &library, const QString &sql) const
    {
        return m_host->query(library, sql).rows.value(0).value(0).toString();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<HostSimulator> m_host;
};

void tst_SqliteInternals::initTestCase()
{
    QString error;
    // The host directory must be initialised before the simulator is built on it, and users are
    // added before start.
    QVERIFY2(HostSimulator::initHost(m_dir.path(), &error), qPrintable(error));
    m_host = std::make_unique<HostSimulator>(m_dir.path());
    QVERIFY(m_host->addUser(user, password));
    QVERIFY(m_host->addUser(officer, password));
    QVERIFY(m_host->start());
    const auto own = signedOn(user);
    QVERIFY(own);
    // The user creates OWNLIB, which makes it the library that user manages.
    QCOMPARE(own->command(QStringLiteral("CRTLIB LIB(OWNLIB)")).messages, QStringList());
    // AUTOINCREMENT gives OWNLIB its own sqlite_sequence. TB and MINEB are the user's indexes to
    // rebuild, and MINE is the user's table in the shared QGPL.
    for (const QString &statement :
         {QStringLiteral("CREATE TABLE OWNLIB.T (ID INTEGER PRIMARY KEY AUTOINCREMENT, B TEXT)"),
          QStringLiteral("CREATE INDEX OWNLIB.TB ON T (B)"), QStringLiteral("INSERT INTO OWNLIB.T (B) VALUES ('x'), ('y')"),
          QStringLiteral("CREATE TABLE QGPL.MINE (B TEXT)"), QStringLiteral("CREATE INDEX QGPL.MINEB ON MINE (B)")})
        QCOMPARE(own->execute(statement, QStringLiteral("YKSQLEXEC0")).messages, QStringList());
    // The libraries have their statistics, as a host's own analysis would leave them.
    const auto security = signedOn(officer);
    QVERIFY(security);
    // The officer's ANALYZE fills sqlite_stat1 in these libraries, which
    // refusedChangesLeaveTheHostWorking reads and compares.
    for (const QString &library : {QStringLiteral("YKDATA"), QStringLiteral("QSYS"), QStringLiteral("QGPL")})
        QCOMPARE(security->execute(QStringLiteral("ANALYZE %1").arg(library), QStringLiteral("YKSQLEXEC0")).messages,
                 QStringList());
    // The same submission is repeated after the refused changes, where it must still succeed.
    QCOMPARE(security->command(QStringLiteral("SBMJOB CMD(SNDMSG MSG(HI) TOUSR(QSECOFR)) JOB(FIRST) JOBQ(YKAUTODBA)"))
                 .messages,
             QStringList());
}

void tst_SqliteInternals::internalsFollowTheLibrarysRules_data()
{
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("message"); // empty: allowed

    // The refusal for the QSYS sequence table serves both its update and its read.
    const QString autodba = refused(QStringLiteral("SQLITE_SEQUENCE"), QStringLiteral("QSYS"));
    QTest::newRow("a product library's counter changed")
        << user << "UPDATE QSYS.sqlite_sequence SET seq = 9223372036854775807" << autodba;
    QTest::newRow("a product library's counter read") << user << "SELECT * FROM QSYS.sqlite_sequence" << autodba;
    QTest::newRow("statistics of a product library added")
        << user << "INSERT INTO YKDATA.sqlite_stat1 VALUES ('YKSCD', NULL, '1')"
        << refused(QStringLiteral("SQLITE_STAT1"), QStringLiteral("YKDATA"));
    QTest::newRow("statistics of a shared library changed")
        << user << "DELETE FROM QGPL.sqlite_stat1" << refused(QStringLiteral("SQLITE_STAT1"), QStringLiteral("QGPL"));
    const QString statistics = refused(QStringLiteral("SQLITE_STAT1"), QStringLiteral("YKDATA"));
    // A bare ANALYZE covers every library, and the expected refusal names JDESYS.
    QTest::newRow("every library analyzed")
        << user << "ANALYZE" << refused(QStringLiteral("SQLITE_STAT1"), QStringLiteral("JDESYS"));
    QTest::newRow("the data library analyzed") << user << "ANALYZE YKDATA" << statistics;
    QTest::newRow("a product table analyzed") << user << "ANALYZE YKDATA.YKSCD" << statistics;
    QTest::newRow("own table in a shared library analyzed")
        << user << "ANALYZE QGPL.MINE" << refused(QStringLiteral("SQLITE_STAT1"), QStringLiteral("QGPL"));
    QTest::newRow("a product index rebuilt")
        << user << "REINDEX YKDATA.YKSCDCOL1" << refused(QStringLiteral("YKSCDCOL1"), QStringLiteral("YKDATA"));
    // The refusal names the index SQLite made for YKOBJCAT's key, not the table.
    QTest::newRow("a product key rebuilt")
        << user << "REINDEX YKDATA.YKOBJCAT"
        << refused(QStringLiteral("SQLITE_AUTOINDEX_YKOBJCAT_1"), QStringLiteral("YKDATA"));
    // Table-valued functions are refused with the library shown as *LIBL.
    QTest::newRow("pages of every library") << user << "SELECT name, ncell FROM dbstat('YKDATA')"
                                            << QStringLiteral("SQL0551 - Not authorized to object DBSTAT in *LIBL type *FILE.");
    QTest::newRow("the connection's statements") << user << "SELECT sql FROM sqlite_stmt"
                                                  << QStringLiteral("SQL0551 - Not authorized to object SQLITE_STMT in *LIBL type *FILE.");
    // The same kinds of statement are allowed on the user's own library and on its own index in
    // QGPL.
    QTest::newRow("own library analyzed") << user << "ANALYZE OWNLIB" << QString();
    QTest::newRow("own library's statistics read") << user << "SELECT COUNT(*) FROM OWNLIB.sqlite_stat1" << QString();
    QTest::newRow("own library's counter read") << user << "SELECT seq FROM OWNLIB.sqlite_sequence" << QString();
    QTest::newRow("own index rebuilt") << user << "REINDEX OWNLIB.TB" << QString();
    QTest::newRow("own index in a shared library rebuilt") << user << "REINDEX QGPL.MINEB" << QString();
    // Reading a product library's schema is allowed.
    QTest::newRow("the schema read") << user << "SELECT COUNT(*) FROM YKDATA.sqlite_master" << QString();
    QTest::newRow("officer analyzes") << officer << "ANALYZE YKDATA.YKSCD" << QString();
    QTest::newRow("officer reads the pages") << officer << "SELECT COUNT(*) FROM dbstat('YKDATA')" << QString();
}

void tst_SqliteInternals::internalsFollowTheLibrarysRules()
{
    QFETCH(QString, who);
    QFETCH(QString, statement);
    QFETCH(QString, message);
    const auto client = signedOn(who);
    QVERIFY(client);
    // Statements starting with SELECT in capitals go through select, and all others run through
    // execute with YKSQLEXEC0.
    const CallReply reply = statement.startsWith(QLatin1String("SELECT"))
        ? client->select(statement)
        : client->execute(statement, QStringLiteral("YKSQLEXEC0"));
    // The reply must be complete and carry no messages when allowed, or exactly the one expected
    // refusal.
    QVERIFY(reply.complete);
    QCOMPARE(reply.messages, message.isEmpty() ? QStringList() : QStringList{message});
}

// What the refused statements aimed at still holds: the queue's counter goes on, and the
// data library's statistics are the officer's.
void tst_SqliteInternals::refusedChangesLeaveTheHostWorking()
{
    // Reads YKDATA's statistics directly before the refused changes, for comparison afterwards.
    const QString statistics = single(QStringLiteral("YKDATA"), QStringLiteral("SELECT group_concat(stat) FROM sqlite_stat1"));
    const auto client = signedOn(user);
    QVERIFY(client);
    // The replies are not checked here, since internalsFollowTheLibrarysRules already covers the
    // refusals; only their effect on the host is tested.
    client->execute(QStringLiteral("UPDATE QSYS.sqlite_sequence SET seq = 9223372036854775807"), QStringLiteral("YKSQLEXEC0"));
    client->execute(QStringLiteral("UPDATE YKDATA.sqlite_stat1 SET stat = '1000000 1'"), QStringLiteral("YKSQLEXEC0"));
    QCOMPARE(client->command(QStringLiteral("SBMJOB CMD(SNDMSG MSG(HI) TOUSR(MALLORY)) JOB(NEXT) JOBQ(YKAUTODBA)"))
                 .messages,
             QStringList());
    QCOMPARE(single(QStringLiteral("YKDATA"), QStringLiteral("SELECT group_concat(stat) FROM sqlite_stat1")), statistics);
    // A non-empty value rules out a pass where both reads found no rows.
    QVERIFY(!statistics.isEmpty());
}

QTEST_GUILESS_MAIN(tst_SqliteInternals)
#include "tst_SqliteInternals.moc"
