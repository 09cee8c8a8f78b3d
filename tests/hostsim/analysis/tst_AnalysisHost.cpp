// What the simulator does for the analysis windows: the fact table fed by the usage
// collection and its sample workload, the generated objects and their clean-up.
#include "hostsim/HostSimulator.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostStorage.h"
#include "hostsim/users/UserStore.h"
#include "tests/hostsim/HostClient.h"

#include <QHostAddress>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Runs against one simulator started in initTestCase, shared by all slots. Each test removes the
// profiles and generated objects it creates, so the 48 sample facts and the data library hold for
// the tests that follow.
class tst_AnalysisHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sampleWorkloadIsInTheFacts();
    void collectionFeedsTheFacts();
    void factsHoldEachFileAndEachRunOnce_data();
    void factsHoldEachFileAndEachRunOnce();
    void deletedCollectionLeavesNoFactsOfAStatementShared();
    void generatedObjectsAreDropped_data();
    void generatedObjectsAreDropped();
    void procedureDropsOnlyGeneratedObjects_data();
    void procedureDropsOnlyGeneratedObjects();
    void procedureDropsOnlyTheCallersObjects_data();
    void procedureDropsOnlyTheCallersObjects();
    void tableModeSubsetIsFilled();
    void viewsOverViewsReadWithoutTheHost();

private:
    // execute goes through the signed-on session; value queries the host directly in the data
    // library.
    QString execute(const QString &sql);
    QVariant value(const QString &sql);

    // Holds the host's storage for the whole run, removed when the test object goes.
    QTemporaryDir m_dir;
    std::unique_ptr<HostSimulator> m_host;
    std::unique_ptr<HostClient> m_client;
    std::unique_ptr<HostClient> m_other; // a second user's session
};

namespace {
// Two profiles; the second one's session owns objects in the tests on ownership.
const QString user = QStringLiteral("ANALYST");
const QString password = QStringLiteral("An4lyst-pw");
const QString otherUser = QStringLiteral("BOB");
const QString otherPassword = QStringLiteral("B0b-secret");
} // namespace

void tst_AnalysisHost::initTestCase()
{
    QString error;
    // The host storage must be initialised before the simulator is constructed on the same path.
    QVERIFY2(HostSimulator::initHost(m_dir.path(), &error), qPrintable(error));
    m_host = std::make_unique<HostSimulator>(m_dir.path());
    // Profiles and passwords are written straight to storage before start, so both sign-ons below
    // can succeed.
    const UserStore users{HostStorage(m_dir.path())};
    QVERIFY(users.addProfile({user, false, QString(), QString()}, &error));
    QVERIFY(users.setPassword(user, password, &error));
    QVERIFY(users.addProfile({otherUser, false, QString(), QString()}, &error));
    QVERIFY(users.setPassword(otherUser, otherPassword, &error));
    QVERIFY(m_host->start());
    m_client = std::make_unique<HostClient>();
    QVERIFY(m_client->connectTo(m_host->port(), QHostAddress::LocalHost));
    QVERIFY(m_client->signOn(user, password));
    // signedOn connects and signs on in one call; the pointer is checked, so a failure stops the
    // test case.
    m_other = HostClient::signedOn(m_host->port(), otherUser, otherPassword);
    QVERIFY(m_other);
}

// The host's message for a statement of the session, empty when it ran.
QString tst_AnalysisHost::execute(const QString &sql)
{
    // Several messages are joined with "|" so a refusal can be compared as one string.
    return m_client->execute(sql, QStringLiteral("YKSQLEXEC0")).messages.join(u'|');
}

QVariant tst_AnalysisHost::value(const QString &sql)
{
    // Gives the first column of the first row. When the query fails, it gives the error text
    // instead, so a failing comparison shows the host's error.
    const QueryResult result = m_host->query(HostSimulator::dataLibrary(), sql);
    return result.ok && !result.rows.isEmpty() ? result.rows.first().value(0) : QVariant(result.error);
}

void tst_AnalysisHost::sampleWorkloadIsInTheFacts()
{
    // DBID 900 is the sample workload: 48 facts from 4 distinct users.
    QCOMPARE(value("SELECT COUNT(*) FROM YKFACTS WHERE DBID = 900").toInt(), 48);
    QCOMPARE(value("SELECT COUNT(DISTINCT CURUSER) FROM YKFACTS WHERE DBID = 900").toInt(), 4);
    QCOMPARE(value("SELECT STMTSTIM FROM YKFACTS WHERE STMTRUNID = 1001").toString(), "2026-12-07-08.00.00.000000");
    // Three columns are concatenated with "|" so one comparison checks them all.
    QCOMPARE(value("SELECT STMTTYPE || '|' || PARMMARK || '|' || FNAME FROM YKFACTS WHERE STMTRUNID = 1002").toString(),
             "DECLARE|Y|ORDERLINE");
}

void tst_AnalysisHost::collectionFeedsTheFacts()
{
    QCOMPARE(m_client->command("YKPGM/CRTPRF PRF('FEED')  PRFTYPE(*ALL)").messages, QStringList());
    // The new profile's DBID is looked up by name. It must be positive before collection starts.
    const qint64 profile = value("SELECT DBID FROM YKDBPROF WHERE DBNAME = 'FEED'").toLongLong();
    QVERIFY(profile > 0);
    QCOMPARE(m_client->command(QStringLiteral("CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')").arg(profile)).messages,
             QStringList());
    // A separate session runs the statement while collecting, signed on as the same user the facts
    // are filtered by in CURUSER.
    HostClient worker;
    QVERIFY(worker.connectTo(m_host->port(), QHostAddress::LocalHost));
    QVERIFY(worker.signOn(user, password));
    const QString statement = QStringLiteral("SELECT NAME FROM SAMPLE.CUSTOMER WHERE CUSTNO = 2");
    QCOMPARE(worker.select(statement).messages, QStringList());
    QCOMPARE(m_client->command(QStringLiteral("CALL PGM(YKPGM/YKPRFEND) PARM('%1' '-1')").arg(profile)).messages,
             QStringList());
    // The statement text is placed inside a literal; it holds no quote, so it fits unchanged.
    const QString facts = QStringLiteral("SELECT COUNT(*) FROM YKFACTS WHERE DBID = %1 AND STATEMENT = '%2' "
                                         "AND CURUSER = 'ANALYST' AND FLIB = 'SAMPLE' AND FNAME = 'CUSTOMER' "
                                         "AND STMTTYPE = 'SELECT'")
                              .arg(profile)
                              .arg(statement);
    QCOMPARE(value(facts).toInt(), 1);
    // The collection's data goes, and its facts with it; the sample workload stays.
    QCOMPARE(m_client->command(QStringLiteral("YKPGM/DLTPRF PRF('FEED')")).messages, QStringList());
    // Deleting the profile must remove its facts while the sample workload's 48 stay.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM YKFACTS WHERE DBID = %1").arg(profile)).toInt(), 0);
    QCOMPARE(value("SELECT COUNT(*) FROM YKFACTS WHERE DBID = 900").toInt(), 48);
}

void tst_AnalysisHost::factsHoldEachFileAndEachRunOnce_data()
{
    QTest::addColumn<QString>("name"); // of the profile that collects it
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("files"); // of its facts, in name order
    QTest::newRow("one file") << "ONEFILE" << "SELECT CITY FROM SAMPLE.CUSTOMER WHERE CUSTNO = 3"
                              << QStringList{"CUSTOMER"};
    QTest::newRow("a join of two") << "JOINED"
                                   << "SELECT O.ORDERNO, C.NAME FROM SAMPLE.ORDERS O JOIN SAMPLE.CUSTOMER C "
                                      "ON C.CUSTNO = O.CUSTNO WHERE O.ORDERNO < 3"
                                   << QStringList{"CUSTOMER", "ORDERS"};
    // A statement reading no file still expects one fact per run with a blank name. After RTRIM,
    // the two runs concatenate to "," which is what the empty string joined twice gives.
    QTest::newRow("no file") << "NOFILE" << "SELECT 42 AS ANSWER FROM SYSIBM/SYSDUMMY1" << QStringList{""};
}

// The facts keep a row per file a run read, the per-run facts one row per run.
void tst_AnalysisHost::factsHoldEachFileAndEachRunOnce()
{
    QFETCH(QString, name);
    QFETCH(QString, statement);
    QFETCH(QStringList, files);
    QCOMPARE(m_client->command("YKPGM/CRTPRF PRF('" + name + "')  PRFTYPE(*ALL)").messages, QStringList());
    const qint64 profile = value("SELECT DBID FROM YKDBPROF WHERE DBNAME = '" + name + "'").toLongLong();
    QVERIFY(profile > 0);
    const QString id = QString::number(profile);
    QCOMPARE(m_client->command("CALL PGM(YKPGM/YKPRFSTR) PARM('" + id + "' '-1')").messages, QStringList());
    HostClient worker;
    QVERIFY(worker.connectTo(m_host->port(), QHostAddress::LocalHost));
    QVERIFY(worker.signOn(user, password));
    // Two runs, so the expected list is the files twice, e.g. "CUSTOMER,ORDERS,CUSTOMER,ORDERS",
    // ordered by run and then by file.
    for (int run = 0; run < 2; ++run)
        QCOMPARE(worker.select(statement).messages, QStringList());
    QCOMPARE(m_client->command("CALL PGM(YKPGM/YKPRFEND) PARM('" + id + "' '-1')").messages, QStringList());
    QCOMPARE(value("SELECT group_concat(RTRIM(FNAME), ',') FROM (SELECT FNAME FROM YKFACTS WHERE DBID = " + id
                   + " ORDER BY STMTRUNID, FNAME)")
                 .toString(),
             (files + files).join(u','));
    // The per-run facts must agree in count and summed TETIM with the detail rows indexed to this
    // profile.
    QCOMPARE(value("SELECT COUNT(*) || '|' || SUM(TETIM) FROM YKRUNFACTS WHERE DBID = " + id).toString(),
             value("SELECT COUNT(*) || '|' || SUM(D.TETIM) FROM YKRSDETAIL D JOIN YKRPRFDX X "
                   "ON X.STMTRUNID = D.STMTRUNID WHERE X.DBID = " + id)
                 .toString());
    // Exactly two per-run rows, one per select, even when a run read two files.
    QCOMPARE(value("SELECT COUNT(*) FROM YKRUNFACTS WHERE DBID = " + id).toInt(), 2);
    QCOMPARE(m_client->command("YKPGM/DLTPRF PRF('" + name + "')").messages, QStringList());
}

// Two profiles collect the same statement run at once; deleting one's collection
// takes its facts, though the run's detail stays for the other.
void tst_AnalysisHost::deletedCollectionLeavesNoFactsOfAStatementShared()
{
    QList<qint64> profiles;
    // Both collections start before the single run, so that one run is collected by both profiles.
    for (const QString name : {"SHAREDA", "SHAREDB"}) {
        QCOMPARE(m_client->command("YKPGM/CRTPRF PRF('" + name + "')  PRFTYPE(*ALL)").messages, QStringList());
        profiles << value("SELECT DBID FROM YKDBPROF WHERE DBNAME = '" + name + "'").toLongLong();
        QVERIFY(profiles.last() > 0);
        QCOMPARE(m_client->command(QStringLiteral("CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')").arg(profiles.last()))
                     .messages,
                 QStringList());
    }
    HostClient worker;
    QVERIFY(worker.connectTo(m_host->port(), QHostAddress::LocalHost));
    QVERIFY(worker.signOn(user, password));
    QCOMPARE(worker.select("SELECT NAME FROM SAMPLE.CUSTOMER WHERE CUSTNO = 4").messages, QStringList());
    for (const qint64 profile : profiles)
        QCOMPARE(m_client->command(QStringLiteral("CALL PGM(YKPGM/YKPRFEND) PARM('%1' '-1')").arg(profile)).messages,
                 QStringList());
    const auto facts = [this](qint64 profile) {
        return value(QStringLiteral("SELECT COUNT(*) FROM YKFACTS WHERE DBID = %1").arg(profile)).toInt();
    };
    QCOMPARE(facts(profiles.at(0)), 1);
    QCOMPARE(facts(profiles.at(1)), 1);
    // The run id of the first profile's collection; deleting by COLLECTION must leave the second
    // profile's fact.
    const qint64 run = value(QStringLiteral("SELECT DBRUNID FROM YKDBRUNS WHERE DBID = %1").arg(profiles.at(0))).toLongLong();
    QCOMPARE(m_client->command(QStringLiteral("YKPGM/DLTPRF PRF('SHAREDA') COLLECTION('%1')").arg(run)).messages,
             QStringList());
    QCOMPARE(facts(profiles.at(0)), 0);
    QCOMPARE(facts(profiles.at(1)), 1);
    // Deleting whole profiles afterwards removes the remaining facts and keeps later tests free of
    // these profiles.
    QCOMPARE(m_client->command("YKPGM/DLTPRF PRF('SHAREDA')").messages, QStringList());
    QCOMPARE(m_client->command("YKPGM/DLTPRF PRF('SHAREDB')").messages, QStringList());
    QCOMPARE(facts(profiles.at(1)), 0);
}

void tst_AnalysisHost::generatedObjectsAreDropped_data()
{
    QTest::addColumn<QStringList>("drops");
    // The procedure with CASCADE on V501 takes V502 with it. The explicit statements drop the
    // dependent view first.
    QTest::newRow("procedure, cascade") << QStringList{"CALL DropZelObjectIfExists('V501','VIEW','CASCADE')"};
    QTest::newRow("drop statements") << QStringList{"DROP VIEW YKDATA/V502 CASCADE", "DROP VIEW YKDATA/V501 CASCADE"};
}

// A subset view and a report view over it, as a session makes them.
void tst_AnalysisHost::generatedObjectsAreDropped()
{
    QFETCH(QStringList, drops);
    QCOMPARE(execute("CREATE VIEW YKDATA/V501 AS (SELECT * FROM YKFACTS WHERE (CURUSER IN ('ALICE','BOB')))"), QString());
    QCOMPARE(execute("CREATE VIEW YKDATA/V502 AS (SELECT CURUSER, COUNT(*) AS RUNS FROM YKDATA/V501 GROUP BY CURUSER)"),
             QString());
    // The report view is read through the session and must total the direct count before anything
    // is dropped.
    QCOMPARE(m_client->select("SELECT SUM(RUNS) FROM YKDATA/V502").column(0).value(0).toInt(),
             value("SELECT COUNT(*) FROM YKFACTS WHERE CURUSER IN ('ALICE','BOB')").toInt());
    for (const QString &drop : drops)
        QCOMPARE(execute(drop), QString());
    // The views must be gone from the data library's SQLite file as well as from the catalogue.
    QCOMPARE(value("SELECT COUNT(*) FROM YKDATA.sqlite_master WHERE name IN ('V501','V502')").toInt(), 0);
    // Nor does the catalogue describe them any longer.
    QCOMPARE(m_host->query("QSYS", "SELECT COUNT(*) FROM QADBXREF WHERE DBXFIL IN ('V501','V502')").rows,
             (QList<QVariantList>{{0}}));
}

void tst_AnalysisHost::procedureDropsOnlyGeneratedObjects_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("refused");
    // Product tables, names containing a quote and unknown types are refused. A type other than
    // the object's, or an absent object, gives no message, and neither drops V503.
    QTest::newRow("product table") << "CALL DropZelObjectIfExists('YKFACTS','TABLE','CASCADE')" << true;
    QTest::newRow("quote in the name") << "CALL DropZelObjectIfExists('V1'';DROP','VIEW',NULL)" << true;
    QTest::newRow("unknown type") << "CALL DropZelObjectIfExists('V503','ALIAS',NULL)" << true;
    QTest::newRow("other type than asked") << "CALL DropZelObjectIfExists('V503','TABLE','CASCADE')" << false;
    QTest::newRow("absent") << "CALL DropZelObjectIfExists('V999','INDEX',NULL)" << false;
}

void tst_AnalysisHost::procedureDropsOnlyGeneratedObjects()
{
    QFETCH(QString, call);
    QFETCH(bool, refused);
    QCOMPARE(execute("CREATE VIEW YKDATA/V503 AS (SELECT * FROM YKFACTS)"), QString());
    // No message means the call was not refused.
    QCOMPARE(execute(call).isEmpty(), !refused);
    // The product table still holds rows, so a refused call left it in place.
    QVERIFY(value("SELECT COUNT(*) FROM YKFACTS").toInt() > 0);
    QCOMPARE(value("SELECT COUNT(*) FROM YKDATA.sqlite_master WHERE name = 'V503'").toInt(), 1);
    // V503 is created anew for every row, so it is dropped here before the next row.
    QCOMPARE(execute("CALL DropZelObjectIfExists('V503','VIEW','CASCADE')"), QString());
}

void tst_AnalysisHost::procedureDropsOnlyTheCallersObjects_data()
{
    QTest::addColumn<bool>("otherCalls"); // else the maker calls, with the other's view over its own
    QTest::newRow("another user's view") << true;
    QTest::newRow("another user's view over the caller's") << false;
}

// A generated object is its maker's, as any other it made: the procedure drops nothing
// of another user's, and nothing at all when a view it would cascade to is another's.
void tst_AnalysisHost::procedureDropsOnlyTheCallersObjects()
{
    QFETCH(bool, otherCalls);
    QCOMPARE(execute("CREATE VIEW YKDATA/V511 AS (SELECT * FROM YKFACTS)"), QString());
    // The second user's view over the caller's view puts an object of another owner in the
    // cascade's reach.
    QCOMPARE(m_other->execute("CREATE VIEW YKDATA/V512 AS (SELECT * FROM YKDATA/V511)", "YKSQLEXEC0").messages,
             QStringList());
    const QString call = QStringLiteral("CALL DropZelObjectIfExists('V511','VIEW','CASCADE')");
    // When the other user calls, the refusal names V511. When the maker calls, it names V512, the
    // other user's view the cascade would reach.
    const QStringList refusal = otherCalls ? m_other->execute(call, "YKSQLEXEC0").messages : QStringList{execute(call)};
    QCOMPARE(refusal.join(u'|'), QStringLiteral("SQL0551 - Not authorized to object %1 in YKDATA type *FILE.")
                                     .arg(otherCalls ? "V511" : "V512"));
    // Both views remain in either case, so a refusal drops nothing.
    QCOMPARE(value("SELECT COUNT(*) FROM YKDATA.sqlite_master WHERE name IN ('V511','V512')").toInt(), 2);
    // Once the other user drops V512, the maker's cascading call succeeds and both are gone.
    QCOMPARE(m_other->execute("CALL DropZelObjectIfExists('V512','VIEW','CASCADE')", "YKSQLEXEC0").messages,
             QStringList());
    QCOMPARE(execute(call), QString());
    QCOMPARE(value("SELECT COUNT(*) FROM YKDATA.sqlite_master WHERE name IN ('V511','V512')").toInt(), 0);
}

void tst_AnalysisHost::tableModeSubsetIsFilled()
{
    // Table mode: the subset is a created table filled by INSERT ... SELECT rather than a view.
    QCOMPARE(execute("CREATE TABLE YKDATA/V504 (STMTRUNID DECIMAL(15,0) NOT NULL, TCPU DECIMAL(15,0) NOT NULL)"), QString());
    QCOMPARE(execute("INSERT INTO YKDATA/V504 SELECT STMTRUNID, TCPU FROM YKFACTS WHERE (DBID IN (900))"), QString());
    // The unqualified name resolves in the data library that value queries.
    QCOMPARE(value("SELECT COUNT(*) FROM V504").toInt(), 48);
    // The procedure removes a generated table as well as views.
    QCOMPARE(execute("CALL DropZelObjectIfExists('V504','TABLE','CASCADE')"), QString());
    QCOMPARE(value("SELECT COUNT(*) FROM YKDATA.sqlite_master WHERE name = 'V504'").toInt(), 0);
}

// Reports read the data library's file on their own, without the host's libraries.
void tst_AnalysisHost::viewsOverViewsReadWithoutTheHost()
{
    QCOMPARE(execute("CREATE VIEW YKDATA/V505 AS (SELECT * FROM YKFACTS WHERE (DBID IN (900)))"), QString());
    QCOMPARE(execute("CREATE VIEW YKDATA/V506 AS (SELECT * FROM YKDATA/V505)"), QString());
    ResultTable result;
    SqlError error;
    // runOnce opens only the data library's file, so V506 over V505 over YKFACTS must resolve
    // inside that file.
    QVERIFY2(SqliteConnection::runOnce(m_host->libraryFile(HostSimulator::dataLibrary()),
                                       "SELECT COUNT(*) FROM V506", {}, &result, &error),
             qPrintable(error.text));
    QCOMPARE(result.rows.value(0).value(0).toInt(), 48);
    // The cascade on V505 also removes V506, as the following count confirms.
    QCOMPARE(execute("CALL DropZelObjectIfExists('V505','VIEW','CASCADE')"), QString());
    QCOMPARE(value("SELECT COUNT(*) FROM YKDATA.sqlite_master WHERE name IN ('V505','V506')").toInt(), 0);
}

// A QCoreApplication is created, which the sessions' network connections use.
QTEST_GUILESS_MAIN(tst_AnalysisHost)
#include "tst_AnalysisHost.moc"
