// Usage collection end to end: profiles made and driven by their commands over TCP,
// statements run by other sessions, and what the repository holds afterwards.

#include "tests/hostsim/HostClient.h"

#include "hostsim/HostSimulator.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"
#include "hostsim/users/UserStore.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// An account the tests sign on as. It gives the profile name, its group and the loopback address
// its sessions connect from.
struct Account
{
    const char *name;
    // An empty group means no group. CAROL's DBAGRP is what the group filter rows match.
    const char *group;
    const char *address; // the loopback address its sessions come from
};

const Account alice{"ALICE", "", "127.0.0.1"};
const Account carol{"CAROL", "DBAGRP", "127.0.0.2"};
const Account admin{"BOB", "", "127.0.0.1"};
// One password for all three accounts. It contains a quote, so every sign-on passes one through.
const QString password = QStringLiteral("pw'1");

// What the matching session runs, and what the other one runs: the same texts.
const QStringList workload = {
    QStringLiteral("SELECT CUSTNO FROM SAMPLE/CUSTOMER WHERE CUSTNO <= 3"),
    QStringLiteral("SELECT O.ORDERNO, C.NAME FROM SAMPLE.ORDERS O, SAMPLE.CUSTOMER C "
                   "WHERE O.CUSTNO = C.CUSTNO AND O.ORDERNO = 7 ORDER BY 1"),
    QStringLiteral("UPDATE SAMPLE/ITEM SET PRICE = PRICE WHERE ITEMNO <= 4"),
};

// The messages of the client's own job log, run together.
QString jobLogText(HostClient &client)
{
    // Calls YKJOBLOGDT with a two-byte NUMMSGS of 0 and a blank 26-character JOB. Each returned
    // record gives its first field without its first character, and these are appended with no
    // separator.
    const CallReply log = client.call(QStringLiteral("YKJOBLOGDT"),
                                      {{QStringLiteral("NUMMSGS"), Wire::RemoteShort, 2, 0},
                                       {QStringLiteral("JOB"), Wire::RemoteChar, 26, QString(26, u' ')}});
    QString text;
    for (const QStringList &record : log.records)
        text += record.first().mid(1);
    return text;
}

} // namespace

// Every test drives the one host started in initTestCase. Profiles, runs and tables a test makes
// stay for the tests after it. After each test, cleanup ends all collections, deletes BUSY and
// drops the NOROOM trigger.
class tst_UsageCollection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void collectsExactlyTheStatementsPassingTheFilters_data();
    void collectsExactlyTheStatementsPassingTheFilters();
    void runsCarryTheirCountsJobProgramAndFiles();
    void statementsDifferingOnlyInLiteralsShareTheirShapeNotTheirNames();
    void aKeptShapeFollowsAnIndexAnotherJobMade();
    void aFileReadOnlyThroughItsIndexesIsTheRunsFile();
    void clauseWordsInLiteralsAndCommentsMakeNoClause();
    void interactiveStartFollowsTheListedJobs();
    void everyReaderSeesTheStatementsThatRanBefore_data();
    void everyReaderSeesTheStatementsThatRanBefore();
    void aReaderDoesNotWaitThroughTheWriterForAnotherJobsTransaction();
    void runsKeepTheirJobsAndFilesWhateverHappensBeforeTheWriterReadsThem_data();
    void runsKeepTheirJobsAndFilesWhateverHappensBeforeTheWriterReadsThem();
    void aJobsOwnTableIsNotTakenForALibrarysOfTheSameName();
    void aStatementThatCannotBeRecordedIsReportedInItsJobLog();
    void aRunFailingPartWayLeavesNothingAndSparesTheRunsBesideIt();
    void aJobChangingTheDataLibraryIsNotKeptWaitingForItself();
    void profileCommandsRefuseWhatTheyCannotDo_data();
    void profileCommandsRefuseWhatTheyCannotDo();
    void profileCommandsNeedTheRightToChangeTheUsageTables_data();
    void profileCommandsNeedTheRightToChangeTheUsageTables();
    void deletingACollectionRemovesOnlyItsData();
    void clearingTheRepositoryKeepsTheProfiles();
    void reachingTheSizeCapEndsTheCollections_data();
    void reachingTheSizeCapEndsTheCollections();
    void deletingAProfileRemovesItsDefinition();
    void profileImportViewsReadTheCollectedStatements();
    void ipAddressesBecomeNumbers_data();
    void ipAddressesBecomeNumbers();
    void theDataLibrarysLogStaysBounded();

private:
    // Connects from the account's own address and signs on. Returns null if either step fails, so
    // callers QVERIFY the pointer.
    std::unique_ptr<HostClient> session(const Account &account);
    QString command(const QString &text);
    // Creates a profile through CRTPRF and returns its DBID, or 0 when no profile of that name is
    // found afterwards.
    qint64 createProfile(const QString &name, const QString &type);
    // Starts the profile, runs the workload in a session of each account, stops it.
    void collect(qint64 profileId, const QList<const Account *> &accounts);
    // Runs `definitions` in ALICE's `client`, each committed, then starts a new profile
    // `name` of ALICE's statements: its id, or 0 when a step failed.
    qint64 aliceCollects(HostClient &client, const QString &name, const QStringList &definitions);
    QStringList collectedStatements(qint64 profileId);
    // "user: statement: LIB/FILE ..." of every run the profile collected, in the order they ran.
    QStringList collectedFiles(qint64 profileId);
    // The first column of the first row of a data-library query. On failure, or when there are no
    // rows, it returns the error text instead.
    QVariant value(const QString &sql);
    // The first column of every row the data library's query gives, as text.
    QStringList firstColumn(const QString &sql);
    // Runs data-library SQL and fails the test with the statement and its error if the SQL is
    // refused.
    void exec(const QString &sql);

    QTemporaryDir m_dir;
    // The simulator. Its port serves every session, and its query() reads and writes the libraries
    // directly.
    std::unique_ptr<HostSimulator> m_host;
    // BOB's session. Every command() goes through it, and it stays open for the whole run.
    std::unique_ptr<HostClient> m_admin;
    // A counter added to the names of profiles and tables, so data-driven rows never reuse a name
    // within one run.
    int m_profiles = 0;
};

void tst_UsageCollection::initTestCase()
{
    QString error;
    QVERIFY2(HostSimulator::initHost(m_dir.path(), &error), qPrintable(error));
    m_host = std::make_unique<HostSimulator>(m_dir.path());
    const UserStore users{HostStorage(m_dir.path())};
    // Each account gets a profile with its group and the shared password before the host starts
    // listening.
    for (const Account *account : {&alice, &carol, &admin}) {
        QVERIFY(users.addProfile({QLatin1String(account->name), false, QLatin1String(account->group), QString()}, &error));
        QVERIFY(users.setPassword(QLatin1String(account->name), password, &error));
    }
    // The admin session is opened only after start, since session() connects to the running host's
    // port.
    QVERIFY(m_host->start());
    m_admin = session(admin);
    // Every later command goes through this session, so the run cannot go on without it.
    QVERIFY(m_admin);
}

// Each test leaves no profile collecting, whatever failed.
void tst_UsageCollection::cleanup()
{
    // The messages are discarded, since a test may have left nothing to end or delete.
    command(QStringLiteral("YKPGM/ENDPRF PROFILE(*ALL)"));
    // BUSY is refused deletion while it collects, so ending every profile first is what lets this
    // delete work.
    command(QStringLiteral("YKPGM/DLTPRF PRF('BUSY')"));
    // aRunFailingPartWayLeavesNothingAndSparesTheRunsBesideIt leaves its NOROOM trigger in place.
    // The other test drops its trigger only if it gets that far.
    exec(QStringLiteral("DROP TRIGGER IF EXISTS NOROOM"));
}

std::unique_ptr<HostClient> tst_UsageCollection::session(const Account &account)
{
    auto client = std::make_unique<HostClient>();
    // The connection is made from the account's address, which is what the address filters see.
    if (!client->connectTo(m_host->port(), QHostAddress(QLatin1String(account.address)))
        || !client->signOn(QLatin1String(account.name), password))
        return nullptr;
    return client;
}

// The host's message, or empty when the command ran.
QString tst_UsageCollection::command(const QString &text)
{
    // Joining the messages with '|' gives one string that can be compared with empty or searched
    // for a phrase.
    return m_admin->command(text).messages.join(u'|');
}

QVariant tst_UsageCollection::value(const QString &sql)
{
    const QueryResult result = m_host->query(HostSimulator::dataLibrary(), sql);
    // A failed query and an empty result both return the error text. Callers convert it with toInt
    // or toLongLong, so a missing row reads as 0.
    return result.ok && !result.rows.isEmpty() ? result.rows.first().value(0) : QVariant(result.error);
}

QStringList tst_UsageCollection::firstColumn(const QString &sql)
{
    QStringList values;
    // A failed query has no rows, so it gives an empty list.
    for (const QVariantList &row : m_host->query(HostSimulator::dataLibrary(), sql).rows)
        values << row.first().toString();
    return values;
}

void tst_UsageCollection::exec(const QString &sql)
{
    const QueryResult result = m_host->query(HostSimulator::dataLibrary(), sql);
    QVERIFY2(result.ok, qPrintable(sql + u' ' + result.error));
}

qint64 tst_UsageCollection::createProfile(const QString &name, const QString &type)
{
    // Quotes in the name are doubled here for the command literal, and again below for the lookup.
    // For example, O'Neil becomes 'O''Neil'.
    const QString message = command(QStringLiteral("YKPGM/CRTPRF PRF('%1')  PRFTYPE(%2)")
                                        .arg(QString(name).replace(u'\'', QStringLiteral("''")), type));
    // CRTPRF's messages are only logged. The id lookup decides success, so a refused create
    // returns 0 or the id of an existing profile with that name.
    if (!message.isEmpty())
        qWarning() << message;
    return value(QStringLiteral("SELECT DBID FROM YKDBPROF WHERE DBNAME = '%1'")
                     .arg(QString(name).replace(u'\'', QStringLiteral("''"))))
        .toLongLong();
}

void tst_UsageCollection::collect(qint64 profileId, const QList<const Account *> &accounts)
{
    // YKPRFSTR is given the id and -1. An empty reply means the start was accepted.
    QCOMPARE(command(QStringLiteral("CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')").arg(profileId)), QString());
    for (const Account *account : accounts) {
        // A fresh session for each account, opened after the start, so its statements fall inside
        // the collection.
        auto client = session(*account);
        QVERIFY(client);
        for (const QString &statement : workload) {
            // The SELECTs go through select() and the UPDATE through execute(). Any message fails
            // the test with its text.
            const CallReply reply = statement.startsWith(QLatin1String("SELECT")) ? client->select(statement)
                                                                                    : client->execute(statement);
            QVERIFY2(reply.messages.isEmpty(), qPrintable(reply.messages.join(u'|')));
        }
    }
    QCOMPARE(command(QStringLiteral("CALL PGM(YKPGM/YKPRFEnd) PARM('%1' '-1')").arg(profileId)), QString());
}

qint64 tst_UsageCollection::aliceCollects(HostClient &client, const QString &name, const QStringList &definitions)
{
    for (const QString &definition : definitions) {
        // Each definition runs under the program YKSQLEXEC0. The first message logs it and returns
        // 0 before any profile is made.
        const QStringList messages = client.execute(definition, QStringLiteral("YKSQLEXEC0")).messages;
        if (!messages.isEmpty()) {
            qWarning() << messages;
            return 0;
        }
    }
    const qint64 id = createProfile(name, QStringLiteral("*ALL"));
    const bool started =
        m_host->query(HostSimulator::dataLibrary(), QStringLiteral("INSERT INTO YKCURUSER VALUES (%1, 'ALICE')").arg(id)).ok
        && command(QStringLiteral("CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')").arg(id)).isEmpty();
    return started ? id : 0;
}

// "user: statement" of every run the profile collected, in the order they ran.
QStringList tst_UsageCollection::collectedStatements(qint64 profileId)
{
    // YKRPRFDX links a profile to its runs. Each run's YKRSDETAIL row leads to its statement text
    // and its job, and STMTRUNID order is the order the runs were recorded.
    return firstColumn(
        QStringLiteral("SELECT J.CURUSER || ': ' || S.STATEMENT FROM YKRPRFDX X, YKRSDETAIL D, YKRSTMT S, YKRJOB J "
                       "WHERE X.DBID = %1 AND D.STMTRUNID = X.STMTRUNID AND S.STMTID = D.STMTID "
                       "AND J.JOBID = D.JOBID ORDER BY D.STMTRUNID")
            .arg(profileId));
}

QStringList tst_UsageCollection::collectedFiles(qint64 profileId)
{
    // For each run, the correlated subquery appends ' LIB/FILE' for every file in YKRFIMPL.
    // COALESCE turns a run with no files into an empty suffix. A result looks like 'ALICE: SELECT
    // ...: SAMPLE/CUSTOMER'.
    return firstColumn(
        QStringLiteral("SELECT J.CURUSER || ': ' || S.STATEMENT || ':' || COALESCE((SELECT GROUP_CONCAT(' ' || "
                       "L.LIBNAME || '/' || F.FNAME, '') FROM YKRFIMPL I, YKRFILE F, YKRLIB L WHERE "
                       "I.STMTRUNID = D.STMTRUNID AND F.FID = I.FID AND L.LIBID = F.FLIBID), '') "
                       "FROM YKRPRFDX X, YKRSDETAIL D, YKRSTMT S, YKRJOB J WHERE X.DBID = %1 "
                       "AND D.STMTRUNID = X.STMTRUNID AND S.STMTID = D.STMTID AND J.JOBID = D.JOBID "
                       "ORDER BY D.STMTRUNID")
            .arg(profileId));
}

void tst_UsageCollection::collectsExactlyTheStatementsPassingTheFilters_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("definition"); // %1: the profile id
    QTest::addColumn<QString>("collectedUser");  // whose statements are kept; empty: none
    QTest::addColumn<int>("perSession");         // statements kept of each kept session

    // Links the profile to a filter set whose id is the profile id itself. Both %1 are filled with
    // the id in the test.
    const QString link = QStringLiteral("INSERT INTO YKFILTPROF VALUES (%1, %1)");
    // Uses multi-argument arg(), so %1 is replaced by the text "%1" and stays for the test to fill
    // in. For example, filter("JOBPROFILE", "ALICE") gives VALUES (%1, 'JOBPROFILE', 'J', 'CH', 5,
    // 1, 'ALICE').
    const auto filter = [](const char *kind, const QString &value) {
        return QStringLiteral("INSERT INTO YKFILTER VALUES (%1, '%2', 'J', 'CH', 5, 1, '%3')")
            .arg(QLatin1String("%1"), QLatin1String(kind), value);
    };
    // A current-user filter on ALICE keeps all three of her workload statements and none of
    // CAROL's.
    QTest::newRow("system wide, current user") << "*ALL" << QStringList{"INSERT INTO YKCURUSER VALUES (%1, 'ALICE')"}
                                               << "ALICE" << 3;
    // Only CAROL connects from 127.0.0.2.
    QTest::newRow("system wide, address") << "*ALL" << QStringList{"INSERT INTO YKIPADDRSS VALUES (%1, '127.0.0.2')"}
                                          << "CAROL" << 3;
    // Both sessions run under job user QUSER, as the runs test shows, so both users are kept in
    // full.
    QTest::newRow("system wide, job user of server jobs")
        << "*ALL" << QStringList{"INSERT INTO YKJOBUSER VALUES (%1, 'QUSER')"} << "ALICE CAROL" << 3;
    // DAVE has no session, and ALICE alone is kept, so two values of one filter kind act as
    // alternatives.
    QTest::newRow("filtered, two current users") << "*JOBATR"
                                                 << QStringList{link, filter("JOBPROFILE", "ALICE"),
                                                                filter("JOBPROFILE", "DAVE")}
                                                 << "ALICE" << 3;
    // The generic CAR* matches CAROL only.
    QTest::newRow("filtered, generic current user")
        << "*JOBATR" << QStringList{link, filter("JOBPROFILE", "CAR*")} << "CAROL" << 3;
    QTest::newRow("filtered, group profile") << "*JOBATR" << QStringList{link, filter("JOBGROUP", "DBAGRP")}
                                             << "CAROL" << 3;
    QTest::newRow("filtered, address range")
        << "*JOBATR"
        << QStringList{link, "INSERT INTO YKFILTER VALUES (%1, 'JOBIP', 'J', 'UL', 21, 7, "
                             "ConvertIpToNumeric('127.0.0.2') || ',' || ConvertIpToNumeric('127.0.0.9'))"}
        << "CAROL" << 3;
    // ALICE is not in DBAGRP and CAROL is not ALICE, so with both kinds required, nothing is kept.
    QTest::newRow("filtered, every kind must match")
        << "*JOBATR" << QStringList{link, filter("JOBPROFILE", "ALICE"), filter("JOBGROUP", "DBAGRP")} << "" << 0;
    // Both sessions' jobs have names starting RIZ and run in QUSRWRK, so everything is kept.
    QTest::newRow("filtered, job name and subsystem")
        << "*JOBATR" << QStringList{link, filter("JOBNAME", "RIZ*"), filter("JOBSUBSYS", "QUSRWRK")} << "ALICE CAROL"
        << 3;
    // SAMPLE/CUST* matches CUSTOMER only, which the first SELECT and the join both read, so two
    // statements are kept per session.
    QTest::newRow("file filter, generic file") << "*ALL" << QStringList{"INSERT INTO YKFILTFILE VALUES (%1, 'SAMPLE/CUST*')"}
                                               << "ALICE CAROL" << 2;
    // The TABLEFILTER list names QGPL/X and SAMPLE/ITEM, and only the UPDATE touches ITEM.
    QTest::newRow("file filter, older form")
        << "*ALL" << QStringList{"INSERT INTO YKFILTFILE VALUES (%1, 'TABLEFILTER(QGPL/X,SAMPLE/ITEM)')"}
        << "ALICE CAROL" << 1;
    // None of the workload statements takes as long as this threshold, so nothing is kept.
    QTest::newRow("time threshold") << "*ALL" << QStringList{"INSERT INTO YKTHRESHLD VALUES (%1, 30)"} << "" << 0;
    // Even a threshold beyond any microsecond count must still keep nothing.
    QTest::newRow("time threshold beyond what microseconds can count")
        << "*ALL" << QStringList{"INSERT INTO YKTHRESHLD VALUES (%1, 9300000000000)"} << "" << 0;
    // A QZDA* job-name filter matches neither session's job, so setting QSQSRVR to 'Y' brings in
    // no job on its own.
    QTest::newRow("filtered, QSQSRVR alone adds no job")
        << "*JOBATR" << QStringList{link, filter("JOBNAME", "QZDA*"), "UPDATE YKDBPROF SET QSQSRVR = 'Y' WHERE DBID = %1"}
        << "" << 0;
}

void tst_UsageCollection::collectsExactlyTheStatementsPassingTheFilters()
{
    QFETCH(QString, type);
    QFETCH(QStringList, definition);
    QFETCH(QString, collectedUser);
    QFETCH(int, perSession);

    // Names the profiles FILTER1, FILTER2 and so on, so each data row makes a new profile.
    const qint64 id = createProfile(QStringLiteral("FILTER%1").arg(++m_profiles), type);
    QVERIFY(id > 0);
    // Every %1 in a definition line is filled with this profile's id.
    for (const QString &statement : definition)
        exec(statement.arg(id));
    // ALICE runs the whole workload, then CAROL, so the expected list has ALICE's kept statements
    // before CAROL's.
    collect(id, {&alice, &carol});

    QStringList expected;
    // Builds the expected list from the row. For each kept user in order, it takes the workload
    // statements that pass the file rule set by perSession.
    for (const QString &user : collectedUser.split(u' ', Qt::SkipEmptyParts)) {
        for (const QString &statement : workload) {
            // 3 keeps every statement, 2 keeps those naming CUSTOMER (the first two), 1 keeps
            // those naming ITEM (the UPDATE), and 0 keeps none.
            const bool touchesFile = perSession == 3 || (perSession == 2 && statement.contains(QLatin1String("CUSTOMER")))
                                     || (perSession == 1 && statement.contains(QLatin1String("ITEM")));
            if (touchesFile)
                expected << user + QStringLiteral(": ") + statement;
        }
    }
    QCOMPARE(collectedStatements(id), expected);
    // collect() started and ended one run, so exactly one YKDBRUNS row for the profile has an end
    // time.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM YKDBRUNS WHERE DBID = %1 AND DBACTEND IS NOT NULL").arg(id)).toInt(),
             1);
}

void tst_UsageCollection::runsCarryTheirCountsJobProgramAndFiles()
{
    const qint64 id = createProfile(QStringLiteral("COUNTS"), QStringLiteral("*ALL"));
    exec(QStringLiteral("INSERT INTO YKCURUSER VALUES (%1, 'CAROL')").arg(id));
    // Only CAROL's session runs the workload, so every run belongs to her job.
    collect(id, {&carol});

    // For each run, the query reads the read and write counts, the job identity, the client
    // address, the program and its library, the join and ordering flags, and whether TETIM is
    // non-negative.
    const QueryResult runs = m_host->query(
        HostSimulator::dataLibrary(),
        QStringLiteral("SELECT D.NBRREAD, D.NBRWRITE, J.JOBUSER, J.JOBNAME, J.CURUSER, J.CLIENTIP, P.PGMNAME, "
                       "L.LIBNAME, D.JOINING, D.ORDERING, D.TETIM >= 0 FROM YKRPRFDX X, YKRSDETAIL D, YKRJOB J, "
                       "YKRPGM P, YKRLIB L WHERE X.DBID = %1 AND D.STMTRUNID = X.STMTRUNID AND J.JOBID = D.JOBID "
                       "AND P.PGMID = D.PGMID AND L.LIBID = P.PGMLIBID ORDER BY D.STMTRUNID")
            .arg(id));
    QVERIFY2(runs.ok, qPrintable(runs.error));
    QCOMPARE(runs.rows.size(), 3);
    // CUSTNO <= 3 reads 3 rows. The join for order 7 reads 1 and is marked as joining and
    // ordering. The UPDATE of ITEMNO <= 4 writes 4 and runs under YKSQLEXEC.
    const QStringList expected = {
        "3|0|QUSER|RIZEDIVI|CAROL|127.0.0.2|YKSQLSEL|YKPGM|N|N|1",
        "1|0|QUSER|RIZEDIVI|CAROL|127.0.0.2|YKSQLSEL|YKPGM|Y|Y|1",
        "0|4|QUSER|RIZEDIVI|CAROL|127.0.0.2|YKSQLEXEC|YKPGM|N|N|1",
    };
    for (int i = 0; i < 3; ++i) {
        QStringList row;
        for (const QVariant &v : runs.rows.at(i))
            row << v.toString().trimmed();
        QCOMPARE(row.join(u'|'), expected.at(i));
    }
    const QueryResult files = m_host->query(
        HostSimulator::dataLibrary(),
        QStringLiteral("SELECT L.LIBNAME || '/' || F.FNAME FROM YKRPRFDX X, YKRFIMPL I, YKRFILE F, YKRLIB L "
                       "WHERE X.DBID = %1 AND I.STMTRUNID = X.STMTRUNID AND F.FID = I.FID AND L.LIBID = F.FLIBID "
                       "ORDER BY I.STMTRUNID, 1")
            .arg(id));
    QStringList touched;
    for (const QVariantList &row : files.rows)
        touched << row.first().toString();
    // Sorted by run, then by name: CUSTOMER for the first run, CUSTOMER and ORDERS for the join,
    // and ITEM for the update.
    QCOMPARE(touched, (QStringList{"SAMPLE/CUSTOMER", "SAMPLE/CUSTOMER", "SAMPLE/ORDERS", "SAMPLE/ITEM"}));
    // Only checks that YKRPF holds at least three rows in all. The rows are not tied to this
    // profile.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM YKRPF")).toInt() >= 3, true);
}

// Shapes are kept per statement with its literals left out: a number inside a name
// (T1, T2) is part of the name, and an ordering seen once is not lent to a text that
// has none.
void tst_UsageCollection::statementsDifferingOnlyInLiteralsShareTheirShapeNotTheirNames()
{
    auto client = session(alice);
    QVERIFY(client);
    // Two tables with the same columns, so the third text differs from the first only by T2, its
    // literals and the missing ORDER BY.
    for (const char *table : {"T1", "T2"}) {
        const CallReply made = client->execute(QStringLiteral("CREATE TABLE QGPL/%1 (A INTEGER, B VARCHAR(10))").arg(QLatin1String(table)));
        QVERIFY2(made.messages.isEmpty(), qPrintable(made.messages.join(u'|')));
    }
    const qint64 id = createProfile(QStringLiteral("SHAPES"), QStringLiteral("*ALL"));
    exec(QStringLiteral("INSERT INTO YKCURUSER VALUES (%1, 'ALICE')").arg(id));
    QCOMPARE(command(QStringLiteral("CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')").arg(id)), QString());
    // The first two texts differ only in literals, one of them with a doubled quote.
    const QStringList texts = {
        QStringLiteral("SELECT A FROM QGPL/T1 WHERE A = 1 AND B = 'x' ORDER BY A"),
        QStringLiteral("SELECT A FROM QGPL/T1 WHERE A = 22 AND B = 'it''s' ORDER BY A"),
        QStringLiteral("SELECT A FROM QGPL/T2 WHERE A = 1 AND B = 'x'"),
    };
    for (const QString &text : texts)
        QVERIFY(client->select(text).messages.isEmpty());
    QCOMPARE(command(QStringLiteral("CALL PGM(YKPGM/YKPRFEND) PARM('%1' '-1')").arg(id)), QString());

    const QueryResult runs = m_host->query(
        HostSimulator::dataLibrary(),
        QStringLiteral("SELECT S.STATEMENT, L.LIBNAME || '/' || F.FNAME, D.ORDERING FROM YKRPRFDX X, YKRSDETAIL D, "
                       "YKRSTMT S, YKRFIMPL I, YKRFILE F, YKRLIB L WHERE X.DBID = %1 AND D.STMTRUNID = X.STMTRUNID "
                       "AND S.STMTID = D.STMTID AND I.STMTRUNID = D.STMTRUNID AND F.FID = I.FID "
                       "AND L.LIBID = F.FLIBID ORDER BY D.STMTRUNID")
            .arg(id));
    QVERIFY2(runs.ok, qPrintable(runs.error));
    QCOMPARE(runs.rows.size(), texts.size());
    // Each run keeps its own table, T1 or T2.
    const QStringList files = {"QGPL/T1", "QGPL/T1", "QGPL/T2"};
    // ORDERING is Y only for the texts that have ORDER BY.
    const QStringList ordering = {"Y", "Y", "N"};
    for (int i = 0; i < texts.size(); ++i) {
        // The statement text is kept as it ran, literals included.
        QCOMPARE(runs.rows.at(i).value(0).toString(), texts.at(i));
        QCOMPARE(runs.rows.at(i).value(1).toString().trimmed(), files.at(i));
        QCOMPARE(runs.rows.at(i).value(2).toString(), ordering.at(i));
    }
}

// A DBA's job, not collected, adds the index the advice asked for: the next run of a
// shape already seen is recorded with the plan SQLite now makes.
void tst_UsageCollection::aKeptShapeFollowsAnIndexAnotherJobMade()
{
    auto client = session(alice);
    QVERIFY(client);
    // Creates QGPL/ADVISED in ALICE's session and starts a profile named ADVISED that collects her
    // statements.
    const qint64 id =
        aliceCollects(*client, QStringLiteral("ADVISED"), {QStringLiteral("CREATE TABLE QGPL/ADVISED (A INTEGER, B VARCHAR(10))")});
    QVERIFY(id > 0);
    QVERIFY(client->select(QStringLiteral("SELECT B FROM QGPL/ADVISED WHERE A = 1")).messages.isEmpty());
    const QString count = QStringLiteral("SELECT COUNT(*) FROM YKDATA/YKRPRFDX WHERE DBID = %1").arg(id);
    // The first run is recorded before the index exists, so its plan scans the table.
    QCOMPARE(m_admin->select(count).column(0), QStringList{"1"}); // read once the writer wrote it
    // The index is made by a direct query on QGPL, outside ALICE's collected session.
    QVERIFY(m_host->query(QStringLiteral("QGPL"), QStringLiteral("CREATE INDEX QGPL.ADVISEDA ON ADVISED (A)")).ok);
    QVERIFY(client->select(QStringLiteral("SELECT B FROM QGPL/ADVISED WHERE A = 2")).messages.isEmpty());
    QCOMPARE(command(QStringLiteral("CALL PGM(YKPGM/YKPRFEND) PARM('%1' '-1')").arg(id)), QString());
    // Table-scan and index-use counts per run: the first query of the shape scanned the table, and
    // the second used the new index.
    QCOMPARE(firstColumn(QStringLiteral("SELECT D.NBRTBLSCN || ' ' || D.NBREIDXUSE FROM YKRPRFDX X, YKRSDETAIL D "
                                        "WHERE X.DBID = %1 AND D.STMTRUNID = X.STMTRUNID ORDER BY D.STMTRUNID")
                             .arg(id)),
             (QStringList{"1 0", "0 1"}));
    // The index named by the second plan is recorded in YKRIDX.
    QCOMPARE(firstColumn(QStringLiteral("SELECT IDXNAME FROM YKRIDX WHERE IDXNAME = 'ADVISEDA'")), QStringList{"ADVISEDA"});
}

// SQLite counts rows, reads covered columns and picks either of two indexes without
// opening the table itself, and empties a whole table without opening it at all: each
// such run is still of that file, with the indexes it read.
void tst_UsageCollection::aFileReadOnlyThroughItsIndexesIsTheRunsFile()
{
    auto client = session(alice);
    QVERIFY(client);
    // The table and its two indexes, one on each column, are made before the profile starts, so
    // only the four statements below are runs.
    const qint64 id = aliceCollects(*client, QStringLiteral("COVERED"),
                                    {QStringLiteral("CREATE TABLE QGPL/COVERED (A INTEGER, B INTEGER)"),
                                     QStringLiteral("CREATE INDEX QGPL/COVEREDA ON QGPL/COVERED (A)"),
                                     QStringLiteral("CREATE INDEX QGPL/COVEREDB ON QGPL/COVERED (B)")});
    QVERIFY(id > 0);
    // In order: a row count, a covered column, an OR over both indexed columns, and a delete with
    // no WHERE.
    const QStringList statements{"SELECT COUNT(*) FROM QGPL/COVERED", "SELECT A FROM QGPL/COVERED WHERE A > 1",
                                 "SELECT A, B FROM QGPL/COVERED WHERE A = 1 OR B = 2", "DELETE FROM QGPL/COVERED"};
    QStringList expected;
    for (const QString &statement : statements) {
        const CallReply reply = statement.startsWith(QLatin1String("SELECT"))
                                    ? client->select(statement)
                                    : client->execute(statement, QStringLiteral("YKSQLEXEC0"));
        QVERIFY2(reply.messages.isEmpty(), qPrintable(reply.messages.join(u'|')));
        expected << QStringLiteral("ALICE: %1: QGPL/COVERED").arg(statement);
    }
    QCOMPARE(command(QStringLiteral("CALL PGM(YKPGM/YKPRFEND) PARM('%1' '-1')").arg(id)), QString());
    QCOMPARE(collectedFiles(id), expected);
    // Both indexes are recorded in YKRIDX.
    QCOMPARE(firstColumn(QStringLiteral("SELECT IDXNAME FROM YKRIDX WHERE IDXNAME LIKE 'COVERED%' ORDER BY 1")),
             (QStringList{"COVEREDA", "COVEREDB"}));
}

void tst_UsageCollection::clauseWordsInLiteralsAndCommentsMakeNoClause()
{
    auto client = session(alice);
    QVERIFY(client);
    const qint64 id =
        aliceCollects(*client, QStringLiteral("WORDED"), {QStringLiteral("CREATE TABLE QGPL/WORDED (A INTEGER, B VARCHAR(20))")});
    QVERIFY(id > 0);
    // ORDER BY sits inside a string literal, (SELECT inside a block comment, and GROUP BY and
    // UNION inside a line comment.
    QVERIFY(client->select(QStringLiteral("SELECT A FROM QGPL/WORDED WHERE B = 'ORDER BY A' /* (SELECT */ "
                                          "-- GROUP BY A UNION")).messages.isEmpty());
    QCOMPARE(command(QStringLiteral("CALL PGM(YKPGM/YKPRFEND) PARM('%1' '-1')").arg(id)), QString());
    // ORDERING, GROUPING, UNIONING and SUBQUERY are joined together, and all four must be N for
    // the single run.
    QCOMPARE(firstColumn(QStringLiteral("SELECT D.ORDERING || D.GROUPING || D.UNIONING || D.SUBQUERY "
                                        "FROM YKRPRFDX X, YKRSDETAIL D WHERE X.DBID = %1 AND D.STMTRUNID = X.STMTRUNID")
                             .arg(id)),
             QStringList{"NNNN"});
}

void tst_UsageCollection::interactiveStartFollowsTheListedJobs()
{
    // *JOBSLCT profiles are started here through YKJOBPRF with a list of jobs.
    const qint64 id = createProfile(QStringLiteral("JOBS"), QStringLiteral("*JOBSLCT"));
    auto followed = session(alice);
    auto other = session(carol);
    QVERIFY(followed && other);
    // The log is cleared, so the only ALICE call seen is this SELECT's. Its job comes as three
    // parts separated by '/'.
    m_host->clearLog();
    QVERIFY(followed->select(QStringLiteral("SELECT 1 FROM SYSIBM/SYSDUMMY1")).messages.isEmpty());
    QString job;
    for (const ReceivedCall &call : m_host->calls()) {
        if (call.user == QLatin1String("ALICE"))
            job = call.job;
    }
    const QStringList parts = job.split(u'/');
    QCOMPARE(parts.size(), 3);
    // name, user and number at 10, 10 and 6 characters; the second job is not running.
    const QString jobText = QStringLiteral("%1%2%3").arg(parts[2], -10).arg(parts[1], -10).arg(parts[0], -6)
                            + QStringLiteral("%1%2%3").arg("OTHER", -10).arg("QUSER", -10).arg("999999", -6);
    // YKJOBPRF gets the id, -1, the count 2 and the two 26-character entries back to back, 52
    // characters in all.
    QCOMPARE(command(QStringLiteral("CALL YKJOBPRF PARM('%1' '-1' '2' '%2')").arg(id).arg(jobText)), QString());
    // DBSTATUS 1 shows the profile is collecting after the start.
    QCOMPARE(value(QStringLiteral("SELECT DBSTATUS FROM YKDBPROF WHERE DBID = %1").arg(id)).toString(), "1");
    QVERIFY(followed->select(workload.first()).messages.isEmpty());
    // CAROL's job is not listed, so her statement must not be kept.
    QVERIFY(other->select(workload.first()).messages.isEmpty());
    QCOMPARE(command(QStringLiteral("YKPGM/ENDPRF PROFILE(*ALL)")), QString());
    QCOMPARE(collectedStatements(id), QStringList{QStringLiteral("ALICE: ") + workload.first()});
    // Both listed jobs are stored in YKPRFJOB, including the one that is not running.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM YKPRFJOB WHERE DBID = %1").arg(id)).toInt(), 2);
}

void tst_UsageCollection::everyReaderSeesTheStatementsThatRanBefore_data()
{
    QTest::addColumn<QString>("reader");
    QTest::newRow("another session's statement") << "other";
    QTest::newRow("the session's own statement") << "own";
    QTest::newRow("ending the collection") << "end";
    QTest::newRow("the simulator's own query") << "host";
}

// The repository is written behind the sessions' backs: whoever reads it next, or
// ends the collection, must still find every statement that returned before. The
// writer is held back by another writer of the data library meanwhile.
void tst_UsageCollection::everyReaderSeesTheStatementsThatRanBefore()
{
    QFETCH(QString, reader);
    // Twenty statements are queued while the writer is held back.
    constexpr int statements = 20;
    const qint64 id = createProfile(QStringLiteral("ORDER%1").arg(++m_profiles), QStringLiteral("*ALL"));
    exec(QStringLiteral("INSERT INTO YKCURUSER VALUES (%1, 'ALICE')").arg(id));
    QCOMPARE(command(QStringLiteral("CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')").arg(id)), QString());
    auto client = session(alice);
    QVERIFY(client);
    SqliteConnection otherWriter;
    SqlError error;
    // BEGIN IMMEDIATE on a separate SQLite connection takes the data library's write lock. The
    // host cannot write runs until the ROLLBACK.
    QVERIFY2(otherWriter.open(m_host->libraryFile(HostSimulator::dataLibrary()), &error)
                 && otherWriter.execute(QStringLiteral("BEGIN IMMEDIATE"), &error),
             qPrintable(error.text));
    for (int i = 0; i < statements; ++i)
        QVERIFY(client->select(workload.first()).messages.isEmpty());
    // Releasing the lock lets the writer go on. Every reader below must then find all twenty
    // statements.
    QVERIFY(otherWriter.execute(QStringLiteral("ROLLBACK")));

    const QString count = QStringLiteral("SELECT COUNT(*) FROM YKDATA/YKRPRFDX WHERE DBID = %1").arg(id);
    int seen = -1;
    if (reader == QLatin1String("other") || reader == QLatin1String("own")) {
        // 'own' reads through ALICE's session, which ran the statements, and 'other' reads through
        // BOB's.
        const CallReply reply = (reader == QLatin1String("own") ? *client : *m_admin).select(count);
        QVERIFY2(reply.messages.isEmpty(), qPrintable(reply.messages.join(u'|')));
        // The count comes back as text in the first field of the first record.
        seen = reply.records.value(0).value(0).trimmed().toInt();
    } else {
        // 'end' ends the profile before reading directly. 'host' reads directly while the profile
        // is still collecting.
        if (reader == QLatin1String("end"))
            QCOMPARE(command(QStringLiteral("CALL PGM(YKPGM/YKPRFEND) PARM('%1' '-1')").arg(id)), QString());
        seen = value(count).toInt();
    }
    QCOMPARE(seen, statements);
}

// While another job's transaction keeps the data library, the writer waits in line
// behind it, but a reader of the repository is not kept waiting with it: it reads what
// was written by then.
void tst_UsageCollection::aReaderDoesNotWaitThroughTheWriterForAnotherJobsTransaction()
{
    const qint64 id = createProfile(QStringLiteral("HELD%1").arg(++m_profiles), QStringLiteral("*ALL"));
    exec(QStringLiteral("INSERT INTO YKCURUSER VALUES (%1, 'ALICE')").arg(id));
    QCOMPARE(command(QStringLiteral("CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')").arg(id)), QString());
    auto client = session(alice);
    QVERIFY(client);
    SqliteConnection holder;
    SqlError error;
    // The write lock is taken as in the previous test, but this time it stays held during the
    // read.
    QVERIFY2(holder.open(m_host->libraryFile(HostSimulator::dataLibrary()), &error)
                 && holder.execute(QStringLiteral("BEGIN IMMEDIATE"), &error),
             qPrintable(error.text));
    // One run is now queued, and the writer cannot record it while the lock is held.
    QVERIFY(client->select(workload.first()).messages.isEmpty());

    QElapsedTimer reading;
    reading.start();
    // BOB's read of the repository must return within ten seconds while the lock is still held.
    const CallReply reply = m_admin->select(QStringLiteral("SELECT COUNT(*) FROM YKDATA/YKRPRFDX WHERE DBID = %1").arg(id));
    QVERIFY2(reply.messages.isEmpty(), qPrintable(reply.messages.join(u'|')));
    QVERIFY2(reading.elapsed() < 10000, qPrintable(QString::number(reading.elapsed())));
    QVERIFY(holder.execute(QStringLiteral("ROLLBACK")));
    // After the lock is released, the queued run is recorded: exactly one for the profile.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM YKRPRFDX WHERE DBID = %1").arg(id)).toInt(), 1);
}

void tst_UsageCollection::runsKeepTheirJobsAndFilesWhateverHappensBeforeTheWriterReadsThem_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("meanwhile"); // done to the table on its file before the writer goes on

    QTest::newRow("table kept") << "QGPL" << "";
    QTest::newRow("table dropped") << "QGPL" << "DROP TABLE %1";
    // %1 becomes the table name, so NEW3 is replaced by OTHERNEW3 and its index OTHERNEW3X.
    QTest::newRow("table dropped, others made in its place")
        << "QGPL" << "DROP TABLE %1; CREATE TABLE OTHER%1 (A INTEGER, B VARCHAR(10)); CREATE INDEX OTHER%1X ON OTHER%1 (A)";
    // QTEMP belongs to each job, so each session makes its own table there.
    QTest::newRow("each job's own QTEMP table") << "QTEMP" << "";
}

// The writer reads a statement's files after the statement ran, on a connection of
// its own: two jobs running a shape new to both, held back together, each keep their
// run and its files under the profile whose file filter takes them, whatever became
// of the table on its file meanwhile (objects now at the table's places are not taken
// for it), and whatever the writer cannot see (a job's QTEMP).
void tst_UsageCollection::runsKeepTheirJobsAndFilesWhateverHappensBeforeTheWriterReadsThem()
{
    QFETCH(QString, library);
    QFETCH(QString, meanwhile);
    // NEW followed by the incremented counter, for example NEW7, with WARM7 as its neighbour in
    // the same library.
    const QString table = QStringLiteral("NEW%1").arg(++m_profiles);
    const QString file = library + u'/' + table;
    const QString neighbour = library + QStringLiteral("/WARM%1").arg(m_profiles);
    // ALICE comes first and CAROL second, which fixes the ALICE-then-CAROL order expected at the
    // end.
    std::unique_ptr<HostClient> clients[] = {session(alice), session(carol)};
    // In QTEMP each client must create its own tables. Elsewhere only ALICE creates them.
    const bool own = library == HostNames::tempLibrary;
    for (const auto &client : clients) {
        QVERIFY(client);
        // Outside QTEMP, CAROL's pass is skipped.
        if (!own && &client != &clients[0])
            continue;
        for (const QString &definition : {QStringLiteral("CREATE TABLE %1 (A INTEGER, B VARCHAR(10))").arg(file),
                                          QStringLiteral("CREATE INDEX %1X ON %1 (A)").arg(file),
                                          QStringLiteral("CREATE TABLE %1 (A INTEGER)").arg(neighbour)}) {
            const CallReply made = client->execute(definition, QStringLiteral("YKSQLEXEC0"));
            QVERIFY2(made.messages.isEmpty(), qPrintable(made.messages.join(u'|')));
        }
        // In a shared library, ALICE grants CAROL *USE on both tables so that CAROL's SELECTs
        // succeed. In QTEMP no grant is sent, and an empty list is compared instead.
        const QString grant = QStringLiteral("GRTOBJAUT OBJ(%1) OBJTYPE(*FILE) USER(CAROL) AUT(*USE)");
        for (const QString &granted : {file, neighbour})
            QCOMPARE(own ? QStringList() : client->command(grant.arg(granted)).messages, QStringList());
    }
    // KEPT filters on the new file. OTHER filters on SAMPLE/ITEM, which these statements never
    // touch.
    const qint64 kept = createProfile(QStringLiteral("FILES%1").arg(m_profiles), QStringLiteral("*ALL"));
    const qint64 other = createProfile(QStringLiteral("OTHER%1").arg(m_profiles), QStringLiteral("*ALL"));
    exec(QStringLiteral("INSERT INTO YKFILTFILE VALUES (%1, '%2')").arg(kept).arg(file));
    exec(QStringLiteral("INSERT INTO YKFILTFILE VALUES (%1, 'SAMPLE/ITEM')").arg(other));
    for (const qint64 id : {kept, other})
        QCOMPARE(command(QStringLiteral("CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')").arg(id)), QString());

    // The writer reads the library as it is now (through a statement on another of its
    // tables), then is held back.
    for (const auto &client : clients)
        QVERIFY(client->select(QStringLiteral("SELECT A FROM %1").arg(neighbour)).messages.isEmpty());
    // Reading the repository in ALICE's session returns once the queued runs are written, before
    // the lock below is taken.
    QVERIFY(clients[0]->select(QStringLiteral("SELECT COUNT(*) FROM YKDATA/YKRPRFDX")).messages.isEmpty());
    SqliteConnection holder;
    SqlError error;
    QVERIFY2(holder.open(m_host->libraryFile(HostSimulator::dataLibrary()), &error)
                 && holder.execute(QStringLiteral("BEGIN IMMEDIATE"), &error),
             qPrintable(error.text));
    // Both runs of this new shape are queued behind the lock.
    const QString statement = QStringLiteral("SELECT A, B FROM %1 WHERE A = 1").arg(file);
    for (const auto &client : clients)
        QVERIFY(client->select(statement).messages.isEmpty());
    // The table is changed on the library's own file while both runs are still waiting.
    if (!meanwhile.isEmpty()) {
        SqliteConnection onFile;
        // Every %1 in the change is replaced by the table name.
        QVERIFY2(onFile.open(m_host->libraryFile(library), &error)
                     && onFile.execute(QString(meanwhile).replace(QStringLiteral("%1"), table), &error),
                 qPrintable(error.text));
    }
    // Releasing the lock lets the writer record both runs, now after the change.
    QVERIFY(holder.execute(QStringLiteral("ROLLBACK")));
    QCOMPARE(command(QStringLiteral("YKPGM/ENDPRF PROFILE(*ALL)")), QString());

    const QString run = statement + QStringLiteral(": ") + file;
    // Each user's run keeps the original file, whatever the row changed. OTHER's filter took
    // neither run.
    QCOMPARE(collectedFiles(kept), (QStringList{QStringLiteral("ALICE: ") + run, QStringLiteral("CAROL: ") + run}));
    QCOMPARE(collectedFiles(other), QStringList());
}

// A job's QTEMP file hides a library's file of the same name from the job's unqualified
// statements; the writer, which sees no QTEMP, must not record the library's file.
void tst_UsageCollection::aJobsOwnTableIsNotTakenForALibrarysOfTheSameName()
{
    const QString table = QStringLiteral("SHADOW%1").arg(++m_profiles);
    // QTEMP/SHADOWn and QGPL/SHADOWn share a name.
    const QString own = HostNames::tempLibrary + u'/' + table;
    const QString library = QStringLiteral("QGPL/") + table;
    auto client = session(alice);
    QVERIFY(client);
    // The library's table is made first, then ALICE's own table in QTEMP.
    for (const QString &file : {library, own}) {
        const CallReply made = client->execute(QStringLiteral("CREATE TABLE %1 (A INTEGER)").arg(file),
                                               QStringLiteral("YKSQLEXEC0"));
        QVERIFY2(made.messages.isEmpty(), qPrintable(made.messages.join(u'|')));
    }
    const qint64 ownFilter = createProfile(QStringLiteral("OWN%1").arg(m_profiles), QStringLiteral("*ALL"));
    const qint64 libraryFilter = createProfile(QStringLiteral("LIB%1").arg(m_profiles), QStringLiteral("*ALL"));
    exec(QStringLiteral("INSERT INTO YKFILTFILE VALUES (%1, '%2')").arg(ownFilter).arg(own));
    exec(QStringLiteral("INSERT INTO YKFILTFILE VALUES (%1, '%2')").arg(libraryFilter).arg(library));
    for (const qint64 id : {ownFilter, libraryFilter})
        QCOMPARE(command(QStringLiteral("CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')").arg(id)), QString());
    // The name is unqualified, so in ALICE's job it resolves to her QTEMP table.
    const QString statement = QStringLiteral("SELECT A FROM %1").arg(table);
    const CallReply read = client->select(statement);
    QVERIFY2(read.messages.isEmpty(), qPrintable(read.messages.join(u'|')));
    QCOMPARE(command(QStringLiteral("YKPGM/ENDPRF PROFILE(*ALL)")), QString());

    // Only the profile filtering on the QTEMP file keeps the run, and it keeps it with that file.
    QCOMPARE(collectedFiles(ownFilter), QStringList{QStringLiteral("ALICE: ") + statement + QStringLiteral(": ") + own});
    QCOMPARE(collectedFiles(libraryFilter), QStringList());
}

void tst_UsageCollection::aStatementThatCannotBeRecordedIsReportedInItsJobLog()
{
    const qint64 id = createProfile(QStringLiteral("NOROOM"), QStringLiteral("*ALL"));
    exec(QStringLiteral("INSERT INTO YKCURUSER VALUES (%1, 'ALICE')").arg(id));
    const QString library = m_host->libraryFile(HostSimulator::dataLibrary());
    ResultTable ignored;
    SqlError error;
    // A trigger on YKRSDETAIL aborts every insert, so the writer cannot record any run.
    QVERIFY2(SqliteConnection::runOnce(library,
                                       QStringLiteral("CREATE TRIGGER NOROOM BEFORE INSERT ON YKRSDETAIL "
                                                      "BEGIN SELECT RAISE(ABORT, 'no room left'); END"),
                                       {}, &ignored, &error),
             qPrintable(error.text));
    QCOMPARE(command(QStringLiteral("CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')").arg(id)), QString());
    auto client = session(alice);
    QVERIFY(client);
    // The statement itself succeeds. The failure to record it shows only in the job log.
    QVERIFY(client->select(workload.first()).messages.isEmpty());
    const QString text = jobLogText(*client);
    // The log must hold both the host's wording and the trigger's message.
    QVERIFY2(text.contains(QStringLiteral("could not record a statement")) && text.contains(QStringLiteral("no room left")),
             qPrintable(text));

    // The writer goes on with the next statements once it can.
    QVERIFY(SqliteConnection::runOnce(library, QStringLiteral("DROP TRIGGER NOROOM"), {}, &ignored, &error));
    QVERIFY(client->select(workload.first()).messages.isEmpty());
    QCOMPARE(command(QStringLiteral("CALL PGM(YKPGM/YKPRFEND) PARM('%1' '-1')").arg(id)), QString());
    // Only the second statement, run after the trigger was dropped, is in the profile.
    QCOMPARE(collectedStatements(id), QStringList{QStringLiteral("ALICE: ") + workload.first()});
}

// The join fails at its second table's row, after its statement, run and first rows
// went in, among runs the writer takes in the same batch.
void tst_UsageCollection::aRunFailingPartWayLeavesNothingAndSparesTheRunsBesideIt()
{
    const qint64 id = createProfile(QStringLiteral("PARTWAY"), QStringLiteral("*ALL"));
    exec(QStringLiteral("INSERT INTO YKCURUSER VALUES (%1, 'ALICE')").arg(id));
    ResultTable ignored;
    SqlError error;
    // The WHEN clause looks up the file name in YKRFILE, so the insert fails for any file named
    // ORDERS, in any library.
    QVERIFY2(SqliteConnection::runOnce(m_host->libraryFile(HostSimulator::dataLibrary()),
                                       QStringLiteral("CREATE TRIGGER NOROOM BEFORE INSERT ON YKRFIMPL "
                                                      "WHEN (SELECT FNAME FROM YKRFILE WHERE FID = NEW.FID) = 'ORDERS' "
                                                      "BEGIN SELECT RAISE(ABORT, 'no room for orders'); END"),
                                       {}, &ignored, &error),
             qPrintable(error.text));
    const QString join = QStringLiteral("SELECT C.NAME, O.ORDERNO FROM SAMPLE.CUSTOMER C, SAMPLE.ORDERS O "
                                        "WHERE O.CUSTNO = C.CUSTNO AND C.CUSTNO = 5");
    // A CUSTOMER read, then the join, then another CUSTOMER read. Only the middle one fails.
    const QStringList texts{QStringLiteral("SELECT NAME FROM SAMPLE/CUSTOMER WHERE CUSTNO = 5"), join,
                            QStringLiteral("SELECT CUSTNO FROM SAMPLE/CUSTOMER WHERE CUSTNO = 6")};
    QCOMPARE(command(QStringLiteral("CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')").arg(id)), QString());
    auto client = session(alice);
    QVERIFY(client);
    for (const QString &text : texts)
        QVERIFY(client->select(text).messages.isEmpty());
    QCOMPARE(command(QStringLiteral("CALL PGM(YKPGM/YKPRFEND) PARM('%1' '-1')").arg(id)), QString());

    // The runs on either side keep their file, and the join leaves no run.
    QCOMPARE(collectedFiles(id), (QStringList{QStringLiteral("ALICE: ") + texts.at(0) + QStringLiteral(": SAMPLE/CUSTOMER"),
                                              QStringLiteral("ALICE: ") + texts.at(2) + QStringLiteral(": SAMPLE/CUSTOMER")}));
    // The join's text is absent from YKRSTMT too, since its statement row was undone with the
    // rest.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM YKRSTMT WHERE STATEMENT = '%1'").arg(join)).toInt(), 0);
    // YKFACTS holds exactly two rows for the profile's runs.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM YKFACTS F, YKRPRFDX X "
                                  "WHERE X.DBID = %1 AND F.STMTRUNID = X.STMTRUNID").arg(id)).toInt(), 2);
    const QString text = jobLogText(*client);
    // The failure is logged exactly once.
    QCOMPARE(text.count(QStringLiteral("no room for orders")), 1);
}

// A job whose open transaction holds the data library's write lock runs a command:
// waiting for the writer, which waits for that lock, would lose the job's statements.
void tst_UsageCollection::aJobChangingTheDataLibraryIsNotKeptWaitingForItself()
{
    const qint64 id = createProfile(QStringLiteral("HOLDER"), QStringLiteral("*ALL"));
    exec(QStringLiteral("INSERT INTO YKCURUSER VALUES (%1, 'ALICE')").arg(id));
    QCOMPARE(command(QStringLiteral("CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')").arg(id)), QString());
    auto client = session(alice);
    QVERIFY(client);
    // This INSERT is not committed here. It stays pending in ALICE's job until the ROLLBACK below.
    QVERIFY(client->execute(QStringLiteral("INSERT INTO YKDATA/YKRREPCFG VALUES (500)")).messages.isEmpty());
    // This SELECT is queued for the writer while ALICE's own transaction is still open.
    QVERIFY(client->select(workload.first()).messages.isEmpty());
    // A command in the same job must return with no message.
    QCOMPARE(client->command(QStringLiteral("CHKOBJ OBJ(SAMPLE/CUSTOMER) OBJTYPE(*FILE)")).messages, QStringList());
    QVERIFY(client->execute(QStringLiteral("ROLLBACK")).messages.isEmpty());
    QCOMPARE(command(QStringLiteral("CALL PGM(YKPGM/YKPRFEND) PARM('%1' '-1')").arg(id)), QString());
    QCOMPARE(collectedStatements(id).size(), 2);
}

void tst_UsageCollection::profileCommandsRefuseWhatTheyCannotDo_data()
{
    QTest::addColumn<QString>("commandText");
    QTest::addColumn<QString>("message");

    // KEEP exists from the test body, so creating it again is refused.
    QTest::newRow("duplicate name") << "YKPGM/CRTPRF PRF('KEEP')  PRFTYPE(*ALL)" << "already exists";
    QTest::newRow("unknown type") << "YKPGM/CRTPRF PRF('NEW')  PRFTYPE(*SOME)" << "not valid";
    QTest::newRow("delete unknown") << "YKPGM/DLTPRF PRF('NONE')" << "not found";
    QTest::newRow("delete active") << "YKPGM/DLTPRF PRF('BUSY')" << "is collecting";
    // %2 becomes BUSY's active run id.
    QTest::newRow("delete active collection") << "YKPGM/DLTPRF PRF('BUSY') COLLECTION('%2')" << "is active";
    // BUSY's run, asked for under KEEP.
    QTest::newRow("delete other profile's collection") << "YKPGM/DLTPRF PRF('KEEP') COLLECTION('%2')" << "not found";
    QTest::newRow("rename onto existing") << "YKPGM/RNMPRF OLDPRF('KEEP') NEWPRF('BUSY')" << "already exists";
    // The tools show names trimmed: " KEEP" would be listed as KEEP, and delete KEEP.
    QTest::newRow("leading blank") << "YKPGM/CRTPRF PRF(' KEEP')  PRFTYPE(*ALL)" << "not valid";
    QTest::newRow("rename to a leading blank") << "YKPGM/RNMPRF OLDPRF('BUSY') NEWPRF(' FRESH')" << "not a valid name";
    // %1 is BUSY, which the test body has already started.
    QTest::newRow("start active") << "CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')" << "already collecting";
    // %3 is KEEP, which is never started.
    QTest::newRow("end inactive") << "CALL PGM(YKPGM/YKPRFEND) PARM('%3' '-1')" << "not collecting";
    // x1 is not a number, so no profile has that id.
    QTest::newRow("start unknown id") << "CALL PGM(YKPGM/YKPRFSTR) PARM('x1' '-1')" << "not found";
    // BUSY is collecting when each row's command runs.
    QTest::newRow("clear while collecting") << "YKPGM/CLRREP" << "while a profile is collecting";
    // 'ABC' is far shorter than the two 26-character entries that a count of 2 needs.
    QTest::newRow("short job list") << "CALL YKJOBPRF PARM('%3' '-1' '2' 'ABC')" << "does not hold";
}

void tst_UsageCollection::profileCommandsRefuseWhatTheyCannotDo()
{
    QFETCH(QString, commandText);
    QFETCH(QString, message);

    // The first row creates KEEP, and later rows reuse it. A missing row reads as 0 through
    // value().
    const qint64 keep = value(QStringLiteral("SELECT DBID FROM YKDBPROF WHERE DBNAME = 'KEEP'")).toLongLong() > 0
                            ? value(QStringLiteral("SELECT DBID FROM YKDBPROF WHERE DBNAME = 'KEEP'")).toLongLong()
                            : createProfile(QStringLiteral("KEEP"), QStringLiteral("*ALL"));
    // BUSY is made and started again in every row, since cleanup ends and deletes it after each
    // one.
    const qint64 busy = createProfile(QStringLiteral("BUSY"), QStringLiteral("*ALL"));
    QCOMPARE(command(QStringLiteral("CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')").arg(busy)), QString());
    // BUSY's run id, used for the %2 placeholder.
    const qint64 run = value(QStringLiteral("SELECT DBRUNID FROM YKDBRUNS WHERE DBID = %1").arg(busy)).toLongLong();
    // Every profile's id, name and status before the command. A refused command must leave this
    // string exactly as it was.
    const QString before = value(QStringLiteral("SELECT GROUP_CONCAT(DBID || DBNAME || DBSTATUS) FROM YKDBPROF")).toString();

    // replace() works whether a row uses all, some or none of %1 to %3.
    const QString text = QString(commandText)
                             .replace(QStringLiteral("%1"), QString::number(busy))
                             .replace(QStringLiteral("%2"), QString::number(run))
                             .replace(QStringLiteral("%3"), QString::number(keep));
    const QString answer = command(text);
    QVERIFY2(answer.contains(message), qPrintable(answer));
    QCOMPARE(value(QStringLiteral("SELECT GROUP_CONCAT(DBID || DBNAME || DBSTATUS) FROM YKDBPROF")).toString(), before);
}

void tst_UsageCollection::profileCommandsNeedTheRightToChangeTheUsageTables_data()
{
    QTest::addColumn<QString>("commandText"); // %1 the profile KEPT, %2 its run

    QTest::newRow("create") << "YKPGM/CRTPRF PRF('MINE')  PRFTYPE(*ALL)";
    QTest::newRow("delete") << "YKPGM/DLTPRF PRF('KEPT')";
    QTest::newRow("delete a collection") << "YKPGM/DLTPRF PRF('KEPT') COLLECTION('%2')";
    QTest::newRow("rename") << "YKPGM/RNMPRF OLDPRF('KEPT') NEWPRF('MINE')";
    QTest::newRow("start") << "CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')";
    // A job count of 0 and an empty job list.
    QTest::newRow("start with jobs") << "CALL YKJOBPRF PARM('%1' '-1' '0' '')";
    QTest::newRow("clear the repository") << "YKPGM/CLRREP";
}

// CAROL may not change YKDATA's tables (DBE refused): the profile commands change
// nothing for her, as her own SQL would not.
void tst_UsageCollection::profileCommandsNeedTheRightToChangeTheUsageTables()
{
    QFETCH(QString, commandText);
    // The first row makes KEPT and collects it once for ALICE. Later rows reuse it and its run.
    if (value(QStringLiteral("SELECT COUNT(*) FROM YKDBPROF WHERE DBNAME = 'KEPT'")).toInt() == 0) {
        const qint64 kept = createProfile(QStringLiteral("KEPT"), QStringLiteral("*ALL"));
        collect(kept, {&alice});
    }
    const qint64 kept = value(QStringLiteral("SELECT DBID FROM YKDBPROF WHERE DBNAME = 'KEPT'")).toLongLong();
    const qint64 run = value(QStringLiteral("SELECT DBRUNID FROM YKDBRUNS WHERE DBID = %1").arg(kept)).toLongLong();
    QVERIFY(run > 0);
    // One string holding the profiles' ids, names and statuses, the run count and the detail
    // count, compared before and after.
    const QString state = QStringLiteral("SELECT (SELECT GROUP_CONCAT(DBID || DBNAME || DBSTATUS) FROM YKDBPROF) || '|' "
                                         "|| (SELECT COUNT(*) FROM YKDBRUNS) || '|' || (SELECT COUNT(*) FROM YKRSDETAIL)");
    const QString before = value(state).toString();
    // Adds the DBE row with 'NO' for CAROL before her session signs on.
    exec(QStringLiteral("INSERT INTO YKPRIVUSR VALUES ('DBE', 'CAROL', 'NO')"));
    const std::unique_ptr<HostClient> refused = session(carol);
    QVERIFY(refused);
    const QStringList messages = refused->command(QString(commandText)
                                                      .replace(QStringLiteral("%1"), QString::number(kept))
                                                      .replace(QStringLiteral("%2"), QString::number(run)))
                                     .messages;
    // The row is removed before the checks, so a failing comparison does not leave CAROL refused
    // in later tests.
    exec(QStringLiteral("DELETE FROM YKPRIVUSR WHERE USERID = 'CAROL'"));
    // Every command gives the same refusal, which names YKDBPROF.
    QCOMPARE(messages, QStringList{QStringLiteral("CPF2189 - Not authorized to object YKDBPROF in YKDATA type *FILE.")});
    QCOMPARE(value(state).toString(), before);
}

void tst_UsageCollection::deletingACollectionRemovesOnlyItsData()
{
    // The profile name contains a blank, and DLTPRF below quotes it.
    const qint64 id = createProfile(QStringLiteral("TWO RUNS"), QStringLiteral("*ALL"));
    exec(QStringLiteral("INSERT INTO YKCURUSER VALUES (%1, 'ALICE')").arg(id));
    // Two runs of ALICE's three statements, six statements in all.
    collect(id, {&alice});
    collect(id, {&alice});
    // The first run has the lower DBRUNID.
    const qint64 first = value(QStringLiteral("SELECT MIN(DBRUNID) FROM YKDBRUNS WHERE DBID = %1").arg(id)).toLongLong();
    QCOMPARE(collectedStatements(id).size(), 6);

    QCOMPARE(command(QStringLiteral("YKPGM/DLTPRF PRF('TWO RUNS') COLLECTION('%1')").arg(first)), QString());

    // The second run's three statements remain, in order.
    QCOMPARE(collectedStatements(id), (QStringList{QStringLiteral("ALICE: ") + workload[0],
                                                   QStringLiteral("ALICE: ") + workload[1],
                                                   QStringLiteral("ALICE: ") + workload[2]}));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM YKDBRUNS WHERE DBID = %1").arg(id)).toInt(), 1);
    // No detail row is left without a profile link, and no file row is left without its detail
    // row.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM YKRSDETAIL WHERE STMTRUNID NOT IN "
                                  "(SELECT STMTRUNID FROM YKRPRFDX)"))
                 .toInt(),
             0);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM YKRFIMPL WHERE STMTRUNID NOT IN "
                                  "(SELECT STMTRUNID FROM YKRSDETAIL)"))
                 .toInt(),
             0);
}

void tst_UsageCollection::clearingTheRepositoryKeepsTheProfiles()
{
    const qint64 id = createProfile(QStringLiteral("CLEARED"), QStringLiteral("*ALL"));
    exec(QStringLiteral("INSERT INTO YKCURUSER VALUES (%1, 'ALICE')").arg(id));
    // The profile is started before the count, and CLRREP is issued only after ENDPRF, since it is
    // refused while a profile collects.
    QCOMPARE(command(QStringLiteral("CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')").arg(id)), QString());
    const int profiles = value(QStringLiteral("SELECT COUNT(*) FROM YKDBPROF")).toInt();

    QCOMPARE(command(QStringLiteral("YKPGM/ENDPRF PROFILE(*ALL)")), QString());
    QCOMPARE(command(QStringLiteral("YKPGM/CLRREP")), QString());

    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM YKDBPROF")).toInt(), profiles);
    // Filter rows such as YKCURUSER stay with the profile.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM YKCURUSER WHERE DBPROFID = %1").arg(id)).toInt(), 1);
    // Every one of these tables of collected data is empty.
    for (const char *table : {"YKDBRUNS", "YKRSDETAIL", "YKRPRFDX", "YKRSTMT", "YKRJOB", "YKRFIMPL", "YKRFILE"})
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(), 0);
    // RGZREP runs on the emptied repository with no message.
    QCOMPARE(command(QStringLiteral("YKPGM/RGZREP")), QString());
}

void tst_UsageCollection::reachingTheSizeCapEndsTheCollections_data()
{
    QTest::addColumn<int>("capMegabytes");
    QTest::addColumn<bool>("collected");
    // The repository holds about 2 MB (statements and their index) before the
    // collection starts.
    QTest::newRow("below the cap") << 4 << true;
    // 1 MB is below what the repository already holds, so the first statement reaches the cap.
    QTest::newRow("over the cap") << 1 << false;
}

void tst_UsageCollection::reachingTheSizeCapEndsTheCollections()
{
    QFETCH(int, capMegabytes);
    QFETCH(bool, collected);
    // 250 rows of 'SELECT n ' plus HEX of 2000 zero bytes. That is 4000 digits each, or 250 × 4000
    // = 1,000,000 characters of text.
    exec(QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 250) "
                        "INSERT INTO YKRSTMT (STATEMENT) SELECT 'SELECT ' || I || ' ' || HEX(ZEROBLOB(2000)) FROM N"));
    exec(QStringLiteral("UPDATE YKRREPCFG SET REPMAXMEG = %1").arg(capMegabytes));
    // The profile has no filter rows, and it is not ended before the checks below.
    const qint64 id = createProfile(QStringLiteral("CAPPED"), QStringLiteral("*ALL"));
    QCOMPARE(command(QStringLiteral("CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')").arg(id)), QString());
    auto client = session(alice);
    QVERIFY(client);
    QVERIFY(client->select(workload.first()).messages.isEmpty());

    // Below the cap, the run is still open with DBSTATUS 1. Over the cap, the collection has
    // ended: status 0 and no open run.
    QCOMPARE(collectedStatements(id).size(), collected ? 1 : 0);
    QCOMPARE(value(QStringLiteral("SELECT DBSTATUS FROM YKDBPROF WHERE DBID = %1").arg(id)).toString(),
             collected ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM YKDBRUNS WHERE DBID = %1 AND DBACTEND IS NULL").arg(id)).toInt(),
             collected ? 1 : 0);
    // Restores the state for later tests: ends and deletes CAPPED, empties YKRSTMT and sets the
    // cap back to 500.
    command(QStringLiteral("YKPGM/ENDPRF PROFILE(*ALL)"));
    QCOMPARE(command(QStringLiteral("YKPGM/DLTPRF PRF('CAPPED')")), QString());
    exec(QStringLiteral("DELETE FROM YKRSTMT"));
    exec(QStringLiteral("UPDATE YKRREPCFG SET REPMAXMEG = 500"));
}

void tst_UsageCollection::deletingAProfileRemovesItsDefinition()
{
    // createProfile doubles the quote in O'Neil. The rename and delete below double it in their
    // own text.
    const qint64 id = createProfile(QStringLiteral("O'Neil"), QStringLiteral("*JOBATR"));
    // A filter link, a profile filter and a threshold, each expected to go with the profile.
    exec(QStringLiteral("INSERT INTO YKFILTPROF VALUES (%1, %1)").arg(id));
    exec(QStringLiteral("INSERT INTO YKFILTER VALUES (%1, 'JOBPROFILE', 'J', 'CH', 5, 1, 'ALICE')").arg(id));
    exec(QStringLiteral("INSERT INTO YKTHRESHLD VALUES (%1, 5)").arg(id));
    // A schedule sample of the profile, and another profile's that stays.
    for (const int entry : {901, 902, 903, 904}) {
        // Four schedule rows: 901 and 902 are tied to this profile below, and 903 and 904 to a
        // different id.
        exec(QStringLiteral("INSERT INTO YKSCD VALUES (%1, 'DBCOLLECT', 'YKCOLLECT', '*ONCE', '', '12/31/26', "
                            "'01:00:00', '', 'YKTCP', 'YKPGM', '', '', '', '', 'CALL PGM(YKPGM/YKPRFSTR)', '')")
                 .arg(entry));
    }
    exec(QStringLiteral("INSERT INTO YKDTACOL VALUES (%1, 0, 901, 902, 0, 0)").arg(id));
    // id + 1000 is a different DBID, so its YKDTACOL row and schedule entries must survive the
    // delete.
    exec(QStringLiteral("INSERT INTO YKDTACOL VALUES (%1, 0, 903, 904, 0, 0)").arg(id + 1000));
    collect(id, {&alice});

    // The profile is renamed first, so the delete is checked under its new name.
    QCOMPARE(command(QStringLiteral("YKPGM/RNMPRF OLDPRF('O''Neil') NEWPRF('Gone''s')")), QString());
    QCOMPARE(command(QStringLiteral("YKPGM/DLTPRF PRF('Gone''s')")), QString());

    // Every table holding the profile's definition or data must have no row left for its id.
    for (const char *check : {"SELECT COUNT(*) FROM YKDBPROF WHERE DBID = %1", "SELECT COUNT(*) FROM YKDBRUNS WHERE DBID = %1",
                              "SELECT COUNT(*) FROM YKFILTPROF WHERE DBPROFID = %1",
                              "SELECT COUNT(*) FROM YKFILTER WHERE FILTERID = %1",
                              "SELECT COUNT(*) FROM YKTHRESHLD WHERE DBPROFID = %1",
                              "SELECT COUNT(*) FROM YKRPRFDX WHERE DBID = %1",
                              "SELECT COUNT(*) FROM YKDTACOL WHERE DBID = %1"})
        QCOMPARE(value(QString::fromLatin1(check).arg(id)).toInt(), 0);
    // Only this profile's schedule entries are removed. The other id's entries stay.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM YKSCD WHERE SCDID IN (901, 902)")).toInt(), 0);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM YKSCD WHERE SCDID IN (903, 904)")).toInt(), 2);
    // Removes the leftover rows that did not belong to the deleted profile.
    exec(QStringLiteral("DELETE FROM YKDTACOL"));
    exec(QStringLiteral("DELETE FROM YKSCD WHERE SCDID IN (903, 904)"));
}

// The explain window's import builds its views over the repository in QTEMP and reads
// the statements back through them, in a session of its own.
void tst_UsageCollection::profileImportViewsReadTheCollectedStatements()
{
    const qint64 id = createProfile(QStringLiteral("IMPORT"), QStringLiteral("*ALL"));
    exec(QStringLiteral("INSERT INTO YKCURUSER VALUES (%1, 'CAROL')").arg(id));
    // The first run has CAROL and ALICE, the second CAROL alone. Only CAROL is filtered in, so
    // each of her statements is kept twice.
    collect(id, {&carol, &alice});
    collect(id, {&carol});

    auto reader = session(admin);
    QVERIFY(reader);
    // YKVJOB takes QUSER's jobs, and YKVFILE takes the file CUSTOMER in SAMPLE. YKVLIST counts,
    // for each statement of this profile, the runs that touched that file.
    const QStringList views = {
        QStringLiteral("CREATE VIEW QTEMP/YKVJOB AS (SELECT * FROM YKRJOB WHERE YKRJOB.JOBUSER = 'QUSER')"),
        QStringLiteral("CREATE VIEW QTEMP/YKVFILE AS (SELECT * FROM YKRFILE, YKRLIB  WHERE YKRFILE.FNAME = 'CUSTOMER' "
                       "AND YKRLIB.LIBNAME = 'SAMPLE' AND YKRFILE.FLIBID = YKRLIB.LIBID)"),
        QStringLiteral("CREATE VIEW QTEMP/YKVLIST AS (SELECT YKRSDETAIL.STMTID,COUNT(*) AS STAT FROM YKRSDETAIL, "
                       "YKRPRFDX,YKVJOB, YKVFILE, YKRFIMPL WHERE YKVJOB.JOBID = YKRSDETAIL.JOBID AND "
                       "YKRFIMPL.STMTRUNID = YKRSDETAIL.STMTRUNID AND YKRFIMPL.FID = YKVFILE.FID AND  "
                       "YKRPRFDX.STMTRUNID = YKRSDETAIL.STMTRUNID AND YKRPRFDX.DBID = %1 GROUP BY YKRSDETAIL.STMTID)")
            .arg(id),
    };
    for (const QString &view : views) {
        const CallReply made = reader->execute(view);
        QVERIFY2(made.messages.isEmpty(), qPrintable(view + made.messages.join(u'|')));
    }
    // Ordered by count, highest first. The UPDATE touches only ITEM, so it is absent and the two
    // CUSTOMER statements each count 2.
    const CallReply list = reader->select(QStringLiteral(
        "SELECT SUBSTR(STATEMENT,1,30000) AS STATEMENT,STAT FROM QTEMP/YKVLIST, YKRSTMT "
        "WHERE YKVLIST.STMTID = YKRSTMT.STMTID ORDER BY 2 DESC"));
    QVERIFY2(list.messages.isEmpty(), qPrintable(list.messages.join(u'|')));
    QCOMPARE(list.column(0), (QStringList{workload[0], workload[1]}));
    QCOMPARE(list.column(1), (QStringList{"2", "2"}));
}

void tst_UsageCollection::ipAddressesBecomeNumbers_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("number");

    QTest::newRow("lowest") << "0.0.0.1" << "1";
    // 10×2^24 + 1×2^16 + 2×2^8 + 3 = 167772160 + 65536 + 512 + 3 = 167838211.
    QTest::newRow("every byte") << "10.1.2.3" << "167838211";
    // 2^32 − 1, the largest value four bytes can hold.
    QTest::newRow("highest") << "255.255.255.255" << "4294967295";
    QTest::newRow("a part too big") << "256.1.1.1" << "";
    QTest::newRow("three parts") << "1.2.3" << "";
    QTest::newRow("letters") << "1.2.3.a" << "";
}

void tst_UsageCollection::ipAddressesBecomeNumbers()
{
    QFETCH(QString, address);
    QFETCH(QString, number);
    auto client = session(admin);
    QVERIFY(client);
    const CallReply reply = client->select(
        QStringLiteral("SELECT VALUE(CHAR(ConvertIpToNumeric('%1')), '') FROM SYSIBM/SYSDUMMY1").arg(address));
    QVERIFY2(reply.messages.isEmpty(), qPrintable(reply.messages.join(u'|')));
    QCOMPARE(reply.column(0), QStringList{number});
}

// Thousands of distinct statements collected: the data library's write-ahead log is
// cut back after checkpoints instead of growing with what was written.
void tst_UsageCollection::theDataLibrarysLogStaysBounded()
{
    const qint64 id = createProfile(QStringLiteral("BULKY"), QStringLiteral("*ALL"));
    QCOMPARE(command(QStringLiteral("CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')").arg(id)), QString());
    auto client = session(alice);
    QVERIFY(client);
    const QString wal = m_host->libraryFile(HostSimulator::dataLibrary()) + QStringLiteral("-wal");
    // Each statement carries 1500 x's and its own number, so all 4000 texts are distinct.
    const QString padding(1500, u'x');
    const int statements = 4000;
    qint64 largest = 0;
    for (int i = 1; i <= statements; ++i) {
        const QString statement = QStringLiteral("SELECT %1, '%2' FROM SAMPLE/ITEM WHERE ITEMNO = 1").arg(i).arg(padding);
        QVERIFY(client->select(statement).messages.isEmpty());
        // The WAL file's size is sampled every 100 statements.
        if (i % 100 == 0) {
            value(QStringLiteral("SELECT 1")); // once what is queued is written
            largest = std::max(largest, QFileInfo(wal).size());
        }
    }
    QCOMPARE(collectedStatements(id).size(), statements);
    // The largest sample may reach twice HostStorage::WalLimitBytes, but no more.
    QVERIFY2(largest <= 2 * HostStorage::WalLimitBytes, qPrintable(QString::number(largest)));
    // Ends the collection so that BULKY can be deleted.
    command(QStringLiteral("YKPGM/ENDPRF PROFILE(*ALL)"));
    QCOMPARE(command(QStringLiteral("YKPGM/DLTPRF PRF('BULKY')")), QString());
}

QTEST_GUILESS_MAIN(tst_UsageCollection)
#include "tst_UsageCollection.moc"
