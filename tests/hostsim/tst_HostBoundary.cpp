// The simulator holds against its own signed-on users, over TCP to an in-process
// host: text a user stored never runs with the simulator's rights, a session signs on
// once, and names a user gives are checked before they reach the simulator's SQL.

#include "tests/hostsim/HostClient.h"

#include "hostsim/HostSimulator.h"
#include "hostsim/jobs/Job.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString password = QStringLiteral("boundary-1");
const QString attacker = QStringLiteral("MALLORY");
const QString victim = QStringLiteral("ALICE");

// Counts this process's open descriptors from /proc/self/fd. Where that directory does not exist
// the list is empty and the count is 0.
int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size());
}

} // namespace

class tst_HostBoundary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void undoRunsNoStoredText_data();
    void undoRunsNoStoredText();
    void undoRebuildsFromCheckedParts();
    void secondSignOnIsRefused();
    void viewsAreNoSourceFiles_data();
    void viewsAreNoSourceFiles();
    void statementEndsWhenItsClientGoes();
    // Last: it leaves a collection running.
    void refusedPragmaTakesNoEffectWhileCollecting();

private:
    std::unique_ptr<HostClient> signedOn(const QString &user) const;
    // Runs SQL with the simulator's own access, not through a session, so the outcomes can be
    // checked regardless of any user's authority.
    QueryResult query(const QString &library, const QString &sql) const { return m_host->query(library, sql); }
    // An advice row whose action was carried out, and what undo keeps for it.
    void forgeUndo(qint64 id, const QString &library, const QString &index, const QString &action, const QString &ddl,
                   const QString &file, const QString &keys);

    QTemporaryDir m_dir;
    std::unique_ptr<HostSimulator> m_host;
};

// All three users share one password. QSECOFR is added so that the undo test can later show its
// sign-on still works.
void tst_HostBoundary::initTestCase()
{
    QString error;
    QVERIFY2(HostSimulator::initHost(m_dir.path(), &error), qPrintable(error));
    m_host = std::make_unique<HostSimulator>(m_dir.path());
    for (const QString &user : {attacker, victim, QStringLiteral("QSECOFR")})
        QVERIFY(m_host->addUser(user, password));
    QVERIFY(m_host->start());
}

std::unique_ptr<HostClient> tst_HostBoundary::signedOn(const QString &user) const
{
    auto client = std::make_unique<HostClient>();
    if (!client->connectTo(m_host->port()) || !client->signOn(user, password))
        return nullptr;
    return client;
}

// As the attacker: any user with the database tools privilege may write these tables.
void tst_HostBoundary::forgeUndo(qint64 id, const QString &library, const QString &index, const QString &action,
                                 const QString &ddl, const QString &file, const QString &keys)
{
    auto client = signedOn(attacker);
    QVERIFY(client);
    // Doubles single quotes so the DDL survives as one SQL literal; the other parts are pasted as
    // they are given.
    const QString quotedDdl = QString(ddl).replace(u'\'', QStringLiteral("''"));
    // The two deletes go first so that the same id can be forged again; the three rows of
    // undoRunsNoStoredText all use 990001.
    const QStringList statements = {
        QStringLiteral("DELETE FROM YKDATA.YKADVICE WHERE ADVID = %1").arg(id),
        QStringLiteral("DELETE FROM YKDATA.YKACTUNDO WHERE ADVID = %1").arg(id),
        QStringLiteral("INSERT INTO YKDATA.YKADVICE (ADVID, MSGCAT, LIBRARY, OBJECT, ADVBENEFIT, ADVCOUNT, ACTDONE, "
                       "ADVTEXT, ADVHELP, CRTTIME, UPDTIME) VALUES (%1, '*UNUSEDIDX', '%2', '%3', 'H', 1, 'Y', '', '', "
                       "'', '')")
            .arg(id)
            .arg(library, index),
        QStringLiteral("INSERT INTO YKDATA.YKACTUNDO (ADVID, LIBRARY, INDEXNAME, ACTION, DDL, ONFILE, ISUNIQUE, IDXKEYS) "
                       "VALUES (%1, '%2', '%3', '%4', '%5', '%6', 'N', '%7')")
            .arg(id)
            .arg(library, index, action, quotedDdl, file, keys),
    };
    // A failed QCOMPARE returns only from this helper, but the test is already marked as failed.
    for (const QString &statement : statements)
        QCOMPARE(client->execute(statement, QStringLiteral("YKSQLEXEC0")).messages, QStringList());
}

void tst_HostBoundary::undoRunsNoStoredText_data()
{
    QTest::addColumn<QString>("how"); // the command path that runs the undo
    QTest::newRow("command") << QStringLiteral("YKCMD");
    QTest::newRow("QCMDEXC") << QStringLiteral("QCMDEXC");
    QTest::newRow("submitted to the autonomic DBA's queue") << QStringLiteral("SBMJOB");
}

// Each row forges the same undo with action D and no file or keys, so there is nothing to build
// from checked parts.
void tst_HostBoundary::undoRunsNoStoredText()
{
    QFETCH(QString, how);
    const QString systemFile = m_dir.filePath(QStringLiteral("system.db"));
    // The stored definition would take over the security officer's profile and leave a
    // table behind, were it run.
    const QString ddl = QStringLiteral("CREATE TABLE PWNED (A INTEGER); ATTACH DATABASE '%1' AS S; "
                                       "UPDATE S.USERS SET HASH = NULL WHERE PROFILE = 'QSECOFR'")
                            .arg(systemFile);
    // The stored definition holds three statements. Had it run, the PWNED table would exist and
    // QSECOFR's password hash would be null.
    forgeUndo(990001, QStringLiteral("SAMPLE"), QStringLiteral("PWNIDX"), QStringLiteral("D"), ddl, QString(), QString());
    auto client = signedOn(attacker);
    QVERIFY(client);
    const QString undo = QStringLiteral("UNDO ACTIONKEY(990001)");
    QStringList messages;
    if (how == QLatin1String("YKCMD")) {
        messages = client->command(undo).messages;
    } else if (how == QLatin1String("QCMDEXC")) {
        messages = client->execute(QStringLiteral("CALL QCMDEXC('%1', %2)").arg(undo).arg(undo.size()),
                                   QStringLiteral("YKSQLEXEC0"))
                       .messages;
    } else {
        QCOMPARE(client->command(QStringLiteral("SBMJOB CMD(%1) JOB(YKUNDOBCH) JOBQ(YKAUTODBA)").arg(undo)).messages,
                 QStringList());
        // Moves the simulator's clock a minute ahead so the queued job falls due. Exactly one run
        // must happen, it must not complete, and its message is the one compared below.
        const QList<ScheduledRun> runs = m_host->advanceClock(QDateTime::currentDateTime().addSecs(60));
        QCOMPARE(runs.size(), 1);
        QVERIFY(!runs.first().completed);
        messages = {runs.first().message};
    }
    QCOMPARE(messages,
             QStringList{QStringLiteral("CPF9898 - The undo of index PWNIDX in SAMPLE names no index that can be built.")});
    // No table was left behind, and QSECOFR can still sign on, so the hash is intact.
    QVERIFY(!query(QStringLiteral("SAMPLE"), QStringLiteral("SELECT * FROM PWNED")).ok);
    QVERIFY(signedOn(QStringLiteral("QSECOFR")));
    // The failure is on record, and the advice still waits for an undo that can be done.
    QCOMPARE(query(QStringLiteral("YKDATA"), QStringLiteral("SELECT ACTDONE FROM YKADVICE WHERE ADVID = 990001")).rows,
             QList<QVariantList>{{QStringLiteral("Y")}});
}

void tst_HostBoundary::undoRebuildsFromCheckedParts()
{
    // A second user owns a table and an index in QGPL, which the final case of this test refers
    // to.
    auto owner = signedOn(victim);
    QVERIFY(owner);
    QCOMPARE(owner->execute(QStringLiteral("CREATE TABLE QGPL.SALARY (WHO CHAR(10), PAY INTEGER)"),
                            QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    QCOMPARE(owner->execute(QStringLiteral("CREATE INDEX QGPL.YKAI000777 ON SALARY (PAY)"), QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    auto client = signedOn(attacker);
    QVERIFY(client);
    // A key that is no column name is not pasted into the definition.
    forgeUndo(990002, QStringLiteral("SAMPLE"), QStringLiteral("ORDLN9"), QStringLiteral("D"), QString(),
              QStringLiteral("ORDERLINE"), QStringLiteral("ITEMNO); DROP TABLE SAMPLE.ITEM; --"));
    QCOMPARE(client->command(QStringLiteral("UNDO ACTIONKEY(990002)")).messages,
             QStringList{QStringLiteral("CPF9898 - The undo of index ORDLN9 in SAMPLE names no index that can be built.")});
    QVERIFY(query(QStringLiteral("SAMPLE"), QStringLiteral("SELECT COUNT(*) FROM ITEM")).ok);
    // Checked parts build the index again, on a file the user may manage.
    forgeUndo(990003, QStringLiteral("SAMPLE"), QStringLiteral("ORDLN9"), QStringLiteral("D"), QString(),
              QStringLiteral("ORDERLINE"), QStringLiteral("ITEMNO,LINENO DESC"));
    QCOMPARE(client->command(QStringLiteral("UNDO ACTIONKEY(990003)")).messages, QStringList());
    // key = 1 keeps only key columns, ordered by position: ITEMNO, then LINENO. The query does not
    // check the DESC direction.
    QCOMPARE(query(QStringLiteral("SAMPLE"), QStringLiteral("SELECT name FROM pragma_index_xinfo('ORDLN9') WHERE key = 1 "
                                                           "ORDER BY seqno"))
                 .rows,
             (QList<QVariantList>{{QStringLiteral("ITEMNO")}, {QStringLiteral("LINENO")}}));
    // Another user's index is its owner's to drop, undo or not.
    forgeUndo(990004, QStringLiteral("QGPL"), QStringLiteral("YKAI000777"), QStringLiteral("C"), QString(), QString(),
              QString());
    QCOMPARE(client->command(QStringLiteral("UNDO ACTIONKEY(990004)")).messages,
             QStringList{QStringLiteral("CPF2189 - Not authorized to object SALARY in QGPL type *FILE.")});
    QCOMPARE(query(QStringLiteral("QGPL"), QStringLiteral("SELECT COUNT(*) FROM QGPL.sqlite_master WHERE name = 'YKAI000777'"))
                 .rows.value(0).value(0).toInt(),
             1);
}

void tst_HostBoundary::secondSignOnIsRefused()
{
    auto client = signedOn(attacker);
    QVERIFY(client);
    // An open transaction holds the general library's file.
    QCOMPARE(client->execute(QStringLiteral("CREATE TABLE QGPL.HELD (A INTEGER)")).messages, QStringList());
    const int before = openDescriptors();
    // Twenty refused sign-ons on the same session; each must give one CPF9898 naming the job.
    for (int i = 0; i < 20; ++i) {
        const CallReply reply = client->call(QStringLiteral("YKSIGNON"), {{QStringLiteral("USERID"), Wire::RemoteVChar, 12, victim},
                                                                         {QStringLiteral("PW"), Wire::RemoteVChar, 130, password}});
        QVERIFY(reply.complete);
        QCOMPARE(reply.messages.size(), 1);
        QVERIFY2(reply.messages.first().startsWith(QStringLiteral("CPF9898 - Job ")), qPrintable(reply.messages.first()));
    }
    // Nothing was opened for the refused sign-ons.
    QVERIFY2(openDescriptors() <= before + 2, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(openDescriptors())));
    // Still the first user's job: its statements are its own.
    QCOMPARE(client->select(QStringLiteral("SELECT COUNT(*) FROM QGPL.HELD")).messages, QStringList());
    // Closing this session must release its transaction. The next user's CREATE in QGPL then
    // succeeds.
    client.reset();
    // Once the session is gone, its transaction and lock are gone with it.
    auto next = signedOn(victim);
    QVERIFY(next);
    QCOMPARE(next->execute(QStringLiteral("CREATE TABLE QGPL.AFTER (A INTEGER)"), QStringLiteral("YKSQLEXEC0")).messages,
             QStringList());
}

void tst_HostBoundary::viewsAreNoSourceFiles_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("refusal");
    // A view shaped like a source file whose member text is the libraries' file paths.
    const QString paths = QStringLiteral("AS SELECT 'M' AS SRCMBR, 1 AS SRCSEQ, 0 AS SRCDAT, file AS SRCDTA "
                                         "FROM pragma_database_list");
    // Only an override into QTEMP has a fixed refusal. The other two rows pass as long as no path
    // under the host's directory comes out.
    QTest::newRow("override to a QTEMP view")
        << QStringLiteral("CREATE VIEW QTEMP.PATHS ") + paths << QStringLiteral("OVRDBF FILE(SRC) TOFILE(QTEMP/PATHS) MBR(M)")
        << QStringLiteral("CPF9812 - File PATHS in library QTEMP not found.");
    QTest::newRow("member list of a library view")
        << QStringLiteral("CREATE VIEW QGPL.PATHS ") + paths
        << QStringLiteral("DSPFD FILE(QGPL/PATHS) TYPE(*MBRLIST) OUTPUT(*OUTFILE) OUTFILE(QTEMP/MBRS)")
        << QString();
    QTest::newRow("clearing a member of a library view")
        << QStringLiteral("CREATE VIEW QGPL.PATHS2 ") + paths << QStringLiteral("CLRPFM FILE(QGPL/PATHS2) MBR(M)")
        << QString();
}

void tst_HostBoundary::viewsAreNoSourceFiles()
{
    QFETCH(QString, view);
    QFETCH(QString, command);
    QFETCH(QString, refusal);
    auto client = signedOn(attacker);
    QVERIFY(client);
    // Made or refused, the view never runs with the simulator's rights.
    client->execute(view, QStringLiteral("YKSQLEXEC0"));
    const QStringList messages = client->command(command).messages;
    if (!refusal.isEmpty())
        QCOMPARE(messages, QStringList{refusal});
    // MBRS exists only when the member listing wrote it; otherwise no records come back and the
    // select's messages are not checked.
    const CallReply read = client->select(QStringLiteral("SELECT * FROM QTEMP.MBRS"));
    for (const QStringList &record : read.records)
        QVERIFY2(!record.join(u' ').contains(m_dir.path()), qPrintable(record.join(u' ')));
    for (const QString &message : messages)
        QVERIFY2(!message.contains(m_dir.path()), qPrintable(message));
}

void tst_HostBoundary::statementEndsWhenItsClientGoes()
{
    // A recursive query that never ends, which keeps the job busy until something stops it.
    const QString endless = QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C) "
                                           "SELECT COUNT(*) FROM C");
    // Looks for any job whose current statement is exactly this text.
    const auto running = [this, &endless] {
        for (const auto &job : m_host->jobs().list()) {
            if (job->status().currentStatement == endless)
                return true;
        }
        return false;
    };
    auto client = signedOn(attacker);
    QVERIFY(client);
    // Sends the request without reading a reply; QTRY_VERIFY then polls until the job is running
    // it.
    QVERIFY(client->send(QStringLiteral("YKSQLSEL"), {{QStringLiteral("SQLLEN"), Wire::RemoteShort, 2, qint64(endless.size())},
                                                      {QStringLiteral("SQLSTMT"), Wire::RemoteVChar, 32000, endless},
                                                      {QStringLiteral("ROWLIMIT"), Wire::RemoteLong, 4, qint64(0)}}));
    QTRY_VERIFY(running());
    // Dropping the client closes the connection, and the job must leave that statement within 20
    // seconds.
    client.reset();
    // Its time limit is far off: only the client's going ends it.
    QTRY_VERIFY_WITH_TIMEOUT(!running(), 20000);
}

void tst_HostBoundary::refusedPragmaTakesNoEffectWhileCollecting()
{
    auto client = signedOn(attacker);
    QVERIFY(client);
    QCOMPARE(client->command(QStringLiteral("YKPGM/CRTPRF PRF('WATCH')  PRFTYPE(*ALL)")).messages, QStringList());
    // DBID of the new profile, which is passed to YKPRFSTR to start collecting.
    const QString profile =
        query(QStringLiteral("YKDATA"), QStringLiteral("SELECT DBID FROM YKDBPROF WHERE DBNAME = 'WATCH'")).rows.value(0).value(0).toString();
    QVERIFY(!profile.isEmpty());
    QCOMPARE(client->command(QStringLiteral("CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')").arg(profile)).messages,
             QStringList());
    // Changing locking_mode is refused with SQL0552.
    QCOMPARE(client->execute(QStringLiteral("PRAGMA QGPL.locking_mode = EXCLUSIVE"), QStringLiteral("YKSQLEXEC0")).messages,
             QStringList{QStringLiteral("SQL0552 - Not authorized to PRAGMA LOCKING_MODE.")});
    // Were the pragma in effect, this write would keep the general library's file
    // locked for as long as the session lives.
    QCOMPARE(client->execute(QStringLiteral("CREATE TABLE QGPL.LOCKME (A INTEGER)"), QStringLiteral("YKSQLEXEC0")).messages,
             QStringList());
    // A second session can still write QGPL, which shows the file was not left locked.
    auto other = signedOn(victim);
    QVERIFY(other);
    QCOMPARE(other->execute(QStringLiteral("CREATE TABLE QGPL.STILLOPEN (A INTEGER)"), QStringLiteral("YKSQLEXEC0")).messages,
             QStringList());
}

QTEST_GUILESS_MAIN(tst_HostBoundary)
#include "tst_HostBoundary.moc"
