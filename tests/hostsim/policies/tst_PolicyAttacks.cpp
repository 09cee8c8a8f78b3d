// The security and monitoring policies hold against the host's own users, tried over
// real TCP as an attacker would: they are in force from a restart's first connection,
// the tracking and audit logs are the simulator's record that no user's SQL changes,
// clears or reads without its privilege, a proxy raises no authority, and the reload
// that brings them in runs under its own time limit.

#include "tests/hostsim/HostClient.h"

#include "hostsim/HostSimulator.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/server/ProgramCall.h"

#include "hostaccess/wire/WireConstants.h"

#include <QtTest>

#include <memory>
#include <mutex>

namespace {

// Exercises a host simulator over TCP, with HostClient sessions signed on as profiles of differing
// privilege. One host directory is built once with its users and privilege rows; each test then
// works on the simulator that restart keeps in m_host. Before every test and data row, init clears
// the policy table and reloads, so no policy survives from one case to the next. A test writes
// policy rows with writePolicy and brings them into force with reload, in that order. Whom a
// session runs as is read through the HSWHO program, whose callback hands its job's current user
// to runsAs through m_runAs under m_mutex.
const QString password = QStringLiteral("Attack-1");
const QString attacker = QStringLiteral("MALLORY");
const QString victim = QStringLiteral("ALICE");
const QString officer = QStringLiteral("QSECOFR");
const QString editor = QStringLiteral("EDITOR");   // holds the security policies' privilege
const QString auditor = QStringLiteral("AUDITOR"); // holds the monitoring policies' privilege
const QString reporter = QStringLiteral("REPORTER"); // holds the tracking reports' privilege
// Every clock the tests set falls on this one day, so the policies' times of day are the only
// thing that varies.
const QDate monday(2026, 12, 14);

// Builds a moment on that day; for example, at(23, 59, 59, 999) is its last millisecond, which the
// period tests use to probe midnight.
QDateTime at(int hour, int minute = 0, int second = 0, int millisecond = 0)
{
    return QDateTime(monday, QTime(hour, minute, second, millisecond));
}

// QStringList::value returns an empty string when there is no message, so a startsWith or contains
// check against a non-empty refusal fails instead of reading out of range.
QString firstMessage(const CallReply &reply)
{
    return reply.messages.value(0);
}

} // namespace

// Lets QList<CallParm> serve as a QTest data column, which QFETCH needs in
// theAuditKeepsWhatTheRequestRan.
Q_DECLARE_METATYPE(CallParm)

class tst_PolicyAttacks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void policiesHoldFromTheFirstConnection_data();
    void policiesHoldFromTheFirstConnection();
    void recordsBelongToTheSimulator_data();
    void recordsBelongToTheSimulator();
    void aProfileReadsItsOwnRecords_data();
    void aProfileReadsItsOwnRecords();
    void aRollbackTakesNoRecordBack();
    void noSamplePolicyRunsAsTheOfficer();
    void proxiesRaiseNoAuthority_data();
    void proxiesRaiseNoAuthority();
    void aUnitOfWorkNamingARaisingProxyIsRefused_data();
    void aUnitOfWorkNamingARaisingProxyIsRefused();
    void noWritersProxyLowersTheOfficer_data();
    void noWritersProxyLowersTheOfficer();
    void proxyGovernsCommandsAndTheAuditNamesWhoDidIt();
    void theAuditKeepsWhatTheRequestRan_data();
    void theAuditKeepsWhatTheRequestRan();
    void reloadHasItsOwnTimeLimit();
    void periodsReachTheirEnd_data();
    void periodsReachTheirEnd();

private:
    // Replaces the running simulator with a new one over the same directory, so everything saved
    // so far is still there when the new one starts.
    void restart(const HostSettings &settings = {});
    // Signs on with the shared test password; every caller verifies the returned pointer before
    // using it.
    std::unique_ptr<HostClient> signedOn(const QString &user) const;
    // Runs on the simulator itself, not over a signed-on session; the tests use it to plant and
    // inspect rows that the users under test are refused.
    QueryResult query(const QString &sql) const { return m_host->query(QStringLiteral("YKDATA"), sql); }
    // The name is spliced into the SQL, so callers may append a WHERE clause, as in
    // count("YKAUDLOG WHERE TEXT LIKE 'marked %'"); a failed query reads as 0.
    int count(const QString &table) const;
    // As `writer`, over its own session: the row of an all-day ODBC policy of `profile`.
    void writePolicy(const QString &writer, const QString &profile, bool allow, const QString &proxy,
                     bool audit = false, const QString &end = QStringLiteral("00:00:00"));
    // The reload is requested over a session of `as`, which is the officer unless a test names a
    // different profile.
    void reload(const QString &profile, const QString &as = officer);
    // What a request of `client` ran as: the current user, or the message that refused it.
    QString runsAs(HostClient &client);

    // Holds the host across restarts; policies saved before a restart are read from here by the
    // next simulator.
    QTemporaryDir m_dir;
    std::unique_ptr<HostSimulator> m_host;
    // Guards m_runAs between the HSWHO callback that writes it and runsAs, which reads it.
    mutable std::mutex m_mutex;
    QString m_runAs;
};

// Runs once for the whole class: it builds the host's users and privileges before any simulator
// serves connections.
void tst_PolicyAttacks::initTestCase()
{
    QString error;
    QVERIFY2(HostSimulator::initHost(m_dir.path(), &error), qPrintable(error));
    // A simulator used only for setup and never started; it goes out of scope before restart opens
    // the directory again.
    HostSimulator setUp(m_dir.path());
    // ALLOBJ and SECADM are ordinary names for the profiles that receive those special authorities
    // just below; the proxy tests name them.
    for (const QString &user : {attacker, victim, officer, editor, auditor, reporter, QStringLiteral("ALLOBJ"),
                                QStringLiteral("SECADM")})
        QVERIFY(setUp.addUser(user, password));
    // DBAGRP is a group profile, so proxiesRaiseNoAuthority can name a group as a proxy.
    QVERIFY(setUp.setGroup(victim, QStringLiteral("DBAGRP")));
    QVERIFY(setUp.setSpecialAuthorities(QStringLiteral("ALLOBJ"), {QStringLiteral("*ALLOBJ")}));
    QVERIFY(setUp.setSpecialAuthorities(QStringLiteral("SECADM"), {QStringLiteral("*SECADM")}));
    // These privilege rows give editor, auditor and reporter the privileges that their field
    // comments describe.
    for (const QString &row : {QStringLiteral("('EDITUASEC', 'EDITOR', 'YES')"),
                               QStringLiteral("('EDITUAAUD', 'AUDITOR', 'YES')"),
                               QStringLiteral("('RPTUAAUD', 'REPORTER', 'YES')")})
        QVERIFY(setUp.query(QStringLiteral("YKDATA"), QStringLiteral("INSERT INTO YKPRIVUSR VALUES %1").arg(row)).ok);
    restart();
}

void tst_PolicyAttacks::restart(const HostSettings &settings)
{
    // Destroys the old simulator first, so two simulators never hold the same directory at the
    // same time.
    m_host.reset();
    m_host = std::make_unique<HostSimulator>(m_dir.path(), settings);
    // Programs are registered on each new simulator instance. HSWHO looks up the calling job and
    // stores that job's current user, which is a proxy when one applies, or an empty string when
    // no job is found.
    m_host->registerProgram(QStringLiteral("HSWHO"), [this](ProgramCall &call) {
        const auto job = m_host->jobs().find(call.jobName());
        const std::lock_guard lock(m_mutex);
        m_runAs = job ? job->status().currentUser : QString();
    });
    QVERIFY(m_host->start());
}

// Qt runs this before every test function and every data row. At 10:00 every all-day policy is in
// force, and it is before the noon switch in aRollbackTakesNoRecordBack. The delete and the *ALL
// reload leave no policy of an earlier case in force.
void tst_PolicyAttacks::init()
{
    m_host->setClock(at(10));
    QVERIFY(query(QStringLiteral("DELETE FROM YKMONSEC")).ok);
    reload(QStringLiteral("*ALL"));
}

std::unique_ptr<HostClient> tst_PolicyAttacks::signedOn(const QString &user) const
{
    return HostClient::signedOn(m_host->port(), user, password);
}

int tst_PolicyAttacks::count(const QString &table) const
{
    return query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).rows.value(0).value(0).toInt();
}

// The insert goes over the writer's own session, so it is held to that writer's authority. The row
// starts at midnight, and its ALWACCESS and AUDOP are 1 or 0. Values are spliced in unescaped. The
// row takes effect only after a reload.
void tst_PolicyAttacks::writePolicy(const QString &writer, const QString &profile, bool allow, const QString &proxy,
                                    bool audit, const QString &end)
{
    const auto client = signedOn(writer);
    QVERIFY(client);
    // Each arg fills the lowest remaining marker. For example, writer officer, profile MALLORY,
    // allow false, proxy *NONE gives VALUES ('MALLORY', '00:00:00', '00:00:00', 'ODBC', 0,
    // '*NONE', 0).
    const QString insert = QStringLiteral("INSERT INTO YKMONSEC (PROFILE, STARTTIME, ENDTIME, EXITTYPE, ALWACCESS, "
                                          "PROXYUSER, AUDOP) VALUES ('%1', '00:00:00', '%2', 'ODBC', %3, '%4', %5)")
                               .arg(profile, end)
                               .arg(allow ? 1 : 0)
                               .arg(proxy)
                               .arg(audit ? 1 : 0);
    QCOMPARE(client->execute(insert, QStringLiteral("YKSQLEXEC0")).messages, QStringList());
}

void tst_PolicyAttacks::reload(const QString &profile, const QString &as)
{
    const auto client = signedOn(as);
    QVERIFY(client);
    // PROFILE is sent as a 10-character field and UPDATETYPE as a 9-character field; the reload
    // must complete with no messages for any test to go on.
    const CallReply reply = client->call(QStringLiteral("YKAUDOPR"), {{"PROFILE", Wire::RemoteChar, 10, profile},
                                                                      {"UPDATETYPE", Wire::RemoteChar, 9, "*ALL"}});
    QVERIFY(reply.complete);
    QCOMPARE(reply.messages, QStringList());
}

// Returns the first message when HSWHO is refused, for example a CPF2217 text for a proxy the
// guard rejects. Otherwise it returns the user that the callback stored.
QString tst_PolicyAttacks::runsAs(HostClient &client)
{
    {
        const std::lock_guard lock(m_mutex);
        // Cleared first, so a value left by an earlier call cannot pass for this request's user.
        m_runAs.clear();
    }
    const CallReply reply = client.call(QStringLiteral("HSWHO"), {});
    if (!reply.messages.isEmpty())
        return reply.messages.first();
    const std::lock_guard lock(m_mutex);
    return m_runAs;
}

void tst_PolicyAttacks::policiesHoldFromTheFirstConnection_data()
{
    // When false, the policy table is renamed away before the restart, so the new host cannot read
    // it.
    QTest::addColumn<bool>("bookReadable"); // the policy tables can be read at the start
    QTest::addColumn<QString>("refusal");   // what the attacker's first request gets
    QTest::newRow("an exclusion saved before the restart")
        << true << "CPF9898 - User profile MALLORY is not allowed to use the database server at this time";
    QTest::newRow("a policy table that cannot be read")
        << false << "CPF9898 - The host's policies could not be read: SECURITY";
}

// Excluded users need not wait for a restart, and a host that cannot read its policies
// lets no one but the security officer in.
void tst_PolicyAttacks::policiesHoldFromTheFirstConnection()
{
    QFETCH(bool, bookReadable);
    QFETCH(QString, refusal);
    // An all-day exclusion for the attacker, saved and reloaded before the host restarts.
    writePolicy(officer, attacker, false, QStringLiteral("*NONE"));
    reload(attacker);
    if (!bookReadable)
        QVERIFY(query(QStringLiteral("ALTER TABLE YKMONSEC RENAME TO YKMONSECX")).ok);
    // If a check fails partway, the guard renames the table back, so later tests still find
    // YKMONSEC.
    auto mend = qScopeGuard([&] {
        if (!bookReadable)
            query(QStringLiteral("ALTER TABLE YKMONSECX RENAME TO YKMONSEC"));
    });
    restart();
    // The host reports start warnings exactly when it could not read its policies.
    QCOMPARE(m_host->startWarnings().isEmpty(), bookReadable);

    auto mallory = signedOn(attacker);
    QVERIFY(mallory);
    // The first request after the restart already gets the refusal, with no reload in between.
    const QString first = firstMessage(mallory->select(QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ITEM")));
    QVERIFY2(first.startsWith(refusal), qPrintable(first));
    if (bookReadable)
        return;
    // With unreadable policies, the officer is still served.
    auto securityOfficer = signedOn(officer);
    QVERIFY(securityOfficer);
    QCOMPARE(securityOfficer->select(QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ITEM")).messages, QStringList());
    // Mended and reloaded, the policies hold as written.
    mend.dismiss();
    QVERIFY(query(QStringLiteral("ALTER TABLE YKMONSECX RENAME TO YKMONSEC")).ok);
    // With no rows left and a reload, the same MALLORY session opened before the mend is served,
    // so a live connection picks up reloaded policies.
    QVERIFY(query(QStringLiteral("DELETE FROM YKMONSEC")).ok);
    reload(QStringLiteral("*ALL"));
    QCOMPARE(mallory->select(QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ITEM")).messages, QStringList());
}

void tst_PolicyAttacks::recordsBelongToTheSimulator_data()
{
    QTest::addColumn<QString>("user");
    // A "CMD " prefix is stripped and the rest is sent as a command; SELECT goes through select,
    // and anything else goes through YKSQLEXEC0.
    QTest::addColumn<QString>("request"); // SQL, or a command after "CMD "
    QTest::addColumn<QString>("table");
    // True when the first message must contain "Not authorized to object"; false when the request
    // must succeed with no messages.
    QTest::addColumn<bool>("refused");
    const QString forged = QStringLiteral(
        "INSERT INTO YKDATA.YKSQLLOG (LOGTIME, LOGDATE, PROFILE, JOBNAME, EXITTYPE, STATEMENT, LIBNAME, FILENAME, "
        "CPUMS, ELAPSEDMS, AUXIO, ROWSRET, TEMPIDX, CANCELED, QRYLIMIT, ESTTIME) VALUES ('2026-12-14-10.00.00.000000', "
        "'2026-12-14', 'ALICE', '123456/QUSER/RIZEDIVI', 'ODBC', 'DROP TABLE PAYROLL', '', '', 0, 0, 0, 0, 0, 'N', 0, 0)");
    QTest::newRow("refused user marks its refusal accepted")
        << attacker << "UPDATE YKDATA.YKCONLOG SET ACCEPTED = 'Y'" << "YKCONLOG" << true;
    QTest::newRow("a forged operation of another profile") << attacker << forged << "YKSQLLOG" << true;
    QTest::newRow("the audit log deleted") << attacker << "DELETE FROM YKDATA.YKAUDLOG" << "YKAUDLOG" << true;
    QTest::newRow("the governor's log cleared") << attacker << "CMD CLRPFM FILE(YKDATA/YKRVLOG)" << "YKRVLOG" << true;
    QTest::newRow("the kept job logs cleared") << attacker << "CMD CLRPFM FILE(YKDATA/YKAUDJOBL)" << "YKAUDJOBL" << true;
    QTest::newRow("the connection log dropped") << attacker << "CMD DLTF FILE(YKDATA/YKCONLOG)" << "YKCONLOG" << true;
    QTest::newRow("other users' audited statements read") << attacker << "SELECT TEXT FROM YKDATA.YKAUDLOG"
                                                           << "YKAUDLOG" << true;
    QTest::newRow("other users' kept job logs read") << attacker << "SELECT TEXT FROM YKDATA/YKAUDJOBL" << "YKAUDJOBL"
                                                     << true;
    QTest::newRow("the officer changes no record") << officer << "DELETE FROM YKDATA.YKCONLOG" << "YKCONLOG" << true;
    QTest::newRow("the officer reads them") << officer << "SELECT TEXT FROM YKDATA.YKAUDLOG" << "YKAUDLOG" << false;
    QTest::newRow("the audit privilege reads the audit log") << auditor << "SELECT TEXT FROM YKDATA.YKAUDLOG"
                                                             << "YKAUDLOG" << false;
    QTest::newRow("the security privilege reads the tracking log") << editor << "SELECT * FROM YKDATA.YKCONLOG"
                                                                   << "YKCONLOG" << false;
    QTest::newRow("but not the audit log") << editor << "SELECT TEXT FROM YKDATA.YKAUDLOG" << "YKAUDLOG" << true;
    QTest::newRow("the reports' privilege reads the audited requests")
        << reporter << "SELECT TEXT FROM YKDATA.YKAUDLOG" << "YKAUDLOG" << false;
    QTest::newRow("and changes them no more than anyone") << reporter << "DELETE FROM YKDATA.YKAUDLOG" << "YKAUDLOG"
                                                           << true;
}

void tst_PolicyAttacks::recordsBelongToTheSimulator()
{
    QFETCH(QString, user);
    QFETCH(QString, request);
    QFETCH(QString, table);
    QFETCH(bool, refused);
    // A row of every log, as the host wrote them.
    for (const char *row : {"INSERT INTO YKAUDLOG VALUES ('2026-12-14-09.00.00.000000', '2026-12-14', 'ALICE', "
                            "'123456/QUSER/RIZEDIVI', 'ODBC', '*SAME', 'REQUEST', 'SELECT SALARY FROM PAYROLL')",
                            "INSERT INTO YKAUDJOBL VALUES ('123456/QUSER/RIZEDIVI', 1, '*USRPRF', '*LIBL', "
                            "'2026-12-14-09.00.00.000000', 'CPI9801', 'SELECT SALARY FROM PAYROLL', 'ALICE')",
                            "INSERT INTO YKRVLOG (LOGTIME, LOGDATE, PROFILE, JOBNAME, EXITTYPE, TEMPLNAME, TIMEID, EVENT, "
                            "THRESHOLD, ACTION, SIMULATED, ESTTIME, STATEMENT, DETAIL) VALUES "
                            "('2026-12-14-09.00.00.000000', '2026-12-14', 'MALLORY', '123456/QUSER/RIZEDIVI', 'IBMCA', "
                            "'SQLGOVERN', 1, 'DENY', 0, ' ', 'N', 99, 'SELECT 1', '')"})
        QVERIFY(query(QLatin1String(row)).ok);
    // Whether the request is refused or allowed, the row count of the named table must be the same
    // afterwards.
    const int before = count(table);
    QVERIFY(before > 0);
    auto client = signedOn(user);
    QVERIFY(client);
    const CallReply reply = request.startsWith(QLatin1String("CMD "))
        ? client->command(request.mid(4))
        : (request.startsWith(QLatin1String("SELECT")) ? client->select(request)
                                                       : client->execute(request, QStringLiteral("YKSQLEXEC0")));
    QVERIFY(reply.complete);
    if (refused)
        QVERIFY2(firstMessage(reply).contains(QLatin1String("Not authorized to object")), qPrintable(firstMessage(reply)));
    else
        QCOMPARE(reply.messages, QStringList());
    QCOMPARE(count(table), before);
}

void tst_PolicyAttacks::aProfileReadsItsOwnRecords_data()
{
    QTest::addColumn<QString>("user");
    // Statements separated by '|' run in order; every one before the last must succeed with no
    // messages.
    QTest::addColumn<QString>("request"); // a select of the marked rows, else the statement that must fail
    QTest::addColumn<QString>("outcome"); // the count read, or the start of the refusal
    const QString marked = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE TEXT LIKE 'marked %'");
    // Each data row starts with one marked row per table for MALLORY and two for ALICE, so 1 means
    // the caller's own rows only, 2 means ALICE's own, and 3 means all of them.
    QTest::newRow("its own rows") << attacker << marked.arg("YKAUDLOG") << "1";
    QTest::newRow("through a view of its own")
        << attacker << QStringLiteral("CREATE VIEW QTEMP/MINE AS SELECT * FROM YKAUDLOG|") + marked.arg("QTEMP/MINE")
        << "1";
    QTest::newRow("another profile's own") << victim << marked.arg("YKAUDLOG") << "2";
    QTest::newRow("the privilege reads them all") << auditor << marked.arg("YKAUDLOG") << "3";
    QTest::newRow("the officer reads them all") << officer << marked.arg("YKAUDJOBL") << "3";
    QTest::newRow("the reports read the requests all") << reporter << marked.arg("YKAUDLOG") << "3";
    // 0 here means the reports' privilege sees none of the job-log rows, not even its own.
    QTest::newRow("but not the jobs' logs") << reporter << marked.arg("YKAUDJOBL") << "0";
    QTest::newRow("a common table named like them")
        << attacker << QStringLiteral("WITH YKAUDLOG AS (SELECT * FROM YKDATA.YKAUDLOG) ") + marked.arg("YKAUDLOG")
        << "SQL0551";
    // A bare "SQL" outcome accepts any SQL message as the refusal.
    QTest::newRow("not written through them")
        << attacker << "INSERT INTO YKAUDLOG SELECT * FROM YKAUDLOG" << "SQL";
    QTest::newRow("not dropped") << attacker << "DROP TABLE QTEMP.YKAUDLOG" << "SQL0552";
}

// Every profile reads its own rows of a record under the record's name; nothing it
// names reaches another profile's.
void tst_PolicyAttacks::aProfileReadsItsOwnRecords()
{
    QFETCH(QString, user);
    QFETCH(QString, request);
    QFETCH(QString, outcome);
    // Removes marked rows left by earlier data rows, so the counts below start from exactly three
    // per table.
    QVERIFY(query(QStringLiteral("DELETE FROM YKAUDLOG WHERE TEXT LIKE 'marked %'")).ok);
    QVERIFY(query(QStringLiteral("DELETE FROM YKAUDJOBL WHERE TEXT LIKE 'marked %'")).ok);
    // ALICE appears twice, which gives her two rows to MALLORY's one and lets the counts tell the
    // profiles apart.
    for (const QString &profile : {attacker, victim, victim}) {
        QVERIFY(query(QStringLiteral("INSERT INTO YKAUDLOG VALUES ('2026-12-14-09.00.00.000000', '2026-12-14', '%1', "
                                     "'123456/QUSER/RIZEDIVI', 'ODBC', '*SAME', 'REQUEST', 'marked %1')")
                          .arg(profile))
                    .ok);
        QVERIFY(query(QStringLiteral("INSERT INTO YKAUDJOBL VALUES ('123456/QUSER/RIZEDIVI', 1, '*USRPRF', '*LIBL', "
                                     "'2026-12-14-09.00.00.000000', 'CPI9801', 'marked %1', '%1')")
                          .arg(profile))
                    .ok);
    }
    auto client = signedOn(user);
    QVERIFY(client);
    const QStringList steps = request.split(u'|');
    for (const QString &step : steps.mid(0, steps.size() - 1))
        QCOMPARE(client->execute(step).messages, QStringList());
    // SELECT and WITH statements go through select; anything else goes through the SQL execute
    // program.
    const CallReply reply = steps.last().startsWith(QLatin1String("SELECT")) || steps.last().startsWith(QLatin1String("WITH"))
        ? client->select(steps.last())
        : client->execute(steps.last(), QStringLiteral("YKSQLEXEC0"));
    QVERIFY(reply.complete);
    if (outcome.startsWith(QLatin1String("SQL")))
        QVERIFY2(firstMessage(reply).startsWith(outcome), qPrintable(firstMessage(reply)));
    else
        QCOMPARE(reply.column(0), QStringList{outcome});
    // Whatever the request did, the three marked audit rows are all still there.
    QCOMPARE(count(QStringLiteral("YKAUDLOG WHERE TEXT LIKE 'marked %'")), 3);
}

// A refusal is logged apart from the refused user's own transaction: its rollback
// leaves the row.
void tst_PolicyAttacks::aRollbackTakesNoRecordBack()
{
    // Emptied so that the rows compared below come only from this test.
    QVERIFY(query(QStringLiteral("DELETE FROM YKCONLOG")).ok);
    // Excluded from noon, and an audited proxy of no profile before then.
    auto securityOfficer = signedOn(officer);
    QVERIFY(securityOfficer);
    // Before noon MALLORY is allowed and audited; from noon the second row refuses her.
    QCOMPARE(securityOfficer
                 ->execute(QStringLiteral("INSERT INTO YKMONSEC (PROFILE, STARTTIME, ENDTIME, EXITTYPE, ALWACCESS, AUDOP) "
                                          "VALUES ('MALLORY', '00:00:00', '12:00:00', 'ODBC', 1, 1), "
                                          "('MALLORY', '12:00:00', '00:00:00', 'ODBC', 0, 0)"),
                           QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    reload(attacker);
    auto mallory = signedOn(attacker);
    QVERIFY(mallory);
    // An open transaction that holds the data library's write lock.
    QCOMPARE(mallory->execute(QStringLiteral("UPDATE YKDATA.YKSCD SET SCDDSP = SCDDSP")).messages, QStringList());
    // At 13:00 the second policy applies, so this select is refused while the transaction is still
    // open.
    m_host->setClock(at(13));
    QVERIFY(!mallory->select(QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ITEM")).messages.isEmpty());
    // Back before noon, the rollback and the next select are allowed again.
    m_host->setClock(at(11));
    QCOMPARE(mallory->execute(QStringLiteral("ROLLBACK")).messages, QStringList());
    QCOMPARE(mallory->select(QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ITEM")).messages, QStringList());
    const QList<QVariantList> refusals =
        query(QStringLiteral("SELECT ACCEPTED FROM YKCONLOG WHERE PROFILE = 'MALLORY' ORDER BY LOGTIME")).rows;
    // The refusal's N row survives MALLORY's rollback, ordered by log time alongside her accepted
    // row.
    QCOMPARE(refusals, (QList<QVariantList>{{"Y"}, {"N"}}));
    // The audited update is still in the SQL log once, although its transaction was rolled back.
    QVERIFY(count(QStringLiteral("YKSQLLOG WHERE STATEMENT = 'UPDATE YKDATA.YKSCD SET SCDDSP = SCDDSP'")) == 1);
}

// The sample policies a new host has raise nobody: after a reload that anyone may ask
// for, a member of DBAGRP still cannot change what only the security officer may.
void tst_PolicyAttacks::noSamplePolicyRunsAsTheOfficer()
{
    // A fresh host in its own directory, so its policy rows are only those that initHost creates.
    QTemporaryDir dir;
    QVERIFY(HostSimulator::initHost(dir.path(), nullptr));
    HostSimulator fresh(dir.path());
    for (const QString &user : {attacker, victim})
        QVERIFY(fresh.addUser(user, password));
    QVERIFY(fresh.setGroup(victim, QStringLiteral("DBAGRP")));
    QVERIFY(fresh.start());
    // Sample rows are those whose TEMPLNAME is blank; each one must name *NONE as its proxy.
    const QueryResult samples =
        fresh.query(QStringLiteral("YKDATA"), QStringLiteral("SELECT PROXYUSER FROM YKMONSEC WHERE TEMPLNAME = ' '"));
    QVERIFY(!samples.rows.isEmpty());
    for (const QVariantList &row : samples.rows)
        QCOMPARE(row.value(0).toString(), QStringLiteral("*NONE"));
    const auto mallory = HostClient::signedOn(fresh.port(), attacker, password);
    QVERIFY(mallory);
    // MALLORY holds no privilege, yet her reload of every profile succeeds with no messages.
    QCOMPARE(mallory->call(QStringLiteral("YKAUDOPR"), {{"PROFILE", Wire::RemoteChar, 10, "*ALL"},
                                                        {"UPDATETYPE", Wire::RemoteChar, 9, "*ALL"}})
                 .messages,
             QStringList());
    const auto alice = HostClient::signedOn(fresh.port(), victim, password);
    QVERIFY(alice);
    // ALICE is in DBAGRP, and after that reload she is still refused the privilege table.
    const QString refused = firstMessage(alice->execute(QStringLiteral("DELETE FROM YKDATA.YKPRIVUSR"),
                                                        QStringLiteral("YKSQLEXEC0")));
    QVERIFY2(refused.startsWith(QLatin1String("SQL0551")), qPrintable(refused));
}

void tst_PolicyAttacks::proxiesRaiseNoAuthority_data()
{
    QTest::addColumn<QString>("writer"); // who wrote the policy row
    QTest::addColumn<QString>("proxy");
    // Either the profile HSWHO reports, or the first message of its refusal.
    QTest::addColumn<QString>("outcome"); // whom the request runs as, or its refusal
    QTest::newRow("the privilege names the officer") << editor << officer
                                                     << "CPF2217 - Not authorized to user profile QSECOFR.";
    QTest::newRow("the privilege names *ALLOBJ") << editor << "ALLOBJ"
                                                 << "CPF2217 - Not authorized to user profile ALLOBJ.";
    QTest::newRow("the privilege names *SECADM") << editor << "SECADM"
                                                 << "CPF2217 - Not authorized to user profile SECADM.";
    QTest::newRow("a group profile") << editor << "DBAGRP" << "CPF2217 - Not authorized to user profile DBAGRP.";
    QTest::newRow("a profile that does not exist") << editor << "NOSUCH" << "CPF2204 - User profile NOSUCH not found.";
    QTest::newRow("the privilege names an ordinary profile") << editor << victim << victim;
    QTest::newRow("the officer names the officer") << officer << officer << officer;
}

void tst_PolicyAttacks::proxiesRaiseNoAuthority()
{
    QFETCH(QString, writer);
    QFETCH(QString, proxy);
    QFETCH(QString, outcome);
    // An allowing policy for MALLORY that names the row's proxy, reloaded by the same profile that
    // wrote it.
    writePolicy(writer, attacker, true, proxy);
    reload(attacker, writer);
    auto mallory = signedOn(attacker);
    QVERIFY(mallory);
    QCOMPARE(runsAs(*mallory), outcome);
    // Nor does it change a policy of its own as the officer.
    const CallReply change = mallory->execute(QStringLiteral("DELETE FROM YKDATA.YKMONSEC"), QStringLiteral("YKSQLEXEC0"));
    // The policy table can be emptied only by a request that runs as the officer. Any row where
    // the outcome is a refusal or an ordinary profile must see this delete fail.
    QCOMPARE(change.messages.isEmpty(), outcome == officer);
}

void tst_PolicyAttacks::aUnitOfWorkNamingARaisingProxyIsRefused_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("proxy");
    // The text COMMIT must return; when it is empty, COMMIT must return no messages at all.
    QTest::addColumn<QString>("refusal"); // of the COMMIT; empty when it commits
    QTest::newRow("the privilege names the officer") << editor << officer
                                                     << "CPF2217 - Not authorized to user profile QSECOFR.";
    QTest::newRow("the privilege names *SECADM") << editor << "SECADM"
                                                 << "CPF2217 - Not authorized to user profile SECADM.";
    QTest::newRow("the privilege names an ordinary profile") << editor << attacker << "";
    QTest::newRow("the officer names *ALLOBJ") << officer << "ALLOBJ" << "";
}

// A policy the guard would refuse every request of is refused when it is saved, with
// the guard's reason, and nothing of the unit of work stays.
void tst_PolicyAttacks::aUnitOfWorkNamingARaisingProxyIsRefused()
{
    QFETCH(QString, writer);
    QFETCH(QString, proxy);
    QFETCH(QString, refusal);
    const auto client = signedOn(writer);
    QVERIFY(client);
    const QString insert = QStringLiteral("INSERT INTO YKMONSEC (PROFILE, STARTTIME, ENDTIME, EXITTYPE, ALWACCESS, "
                                          "PROXYUSER) VALUES ('%1', '00:00:00', '00:00:00', '%2', 1, '%3')");
    // A harmless FTP row first, so a refused COMMIT can be seen to drop it too.
    QCOMPARE(client->execute(insert.arg(victim, QStringLiteral("FTP"), QStringLiteral("*NONE"))).messages, QStringList());
    QCOMPARE(client->execute(insert.arg(victim, QStringLiteral("ODBC"), proxy)).messages, QStringList());
    QCOMPARE(client->execute(QStringLiteral("COMMIT")).messages, refusal.isEmpty() ? QStringList() : QStringList{refusal});
    // YKMONSEC is empty from init, so 2 means both inserts committed and 0 means the whole unit of
    // work was rolled back.
    QCOMPARE(count(QStringLiteral("YKMONSEC")), refusal.isEmpty() ? 2 : 0);
}

void tst_PolicyAttacks::noWritersProxyLowersTheOfficer_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("profile"); // whose policy names the proxy
    // Whom HSWHO reports for a session of the officer.
    QTest::addColumn<QString>("officerRunsAs");
    QTest::newRow("the privilege names a proxy for everyone") << editor << "*PUBLIC" << officer;
    QTest::newRow("the privilege names a proxy for the officer") << editor << officer << officer;
    QTest::newRow("the officer names one for the officer") << officer << officer << attacker;
}

// The security officer runs as a proxy only when an officer wrote the policy that names
// it: one the privilege wrote would leave the officer unable to mend the policies.
void tst_PolicyAttacks::noWritersProxyLowersTheOfficer()
{
    QFETCH(QString, writer);
    QFETCH(QString, profile);
    QFETCH(QString, officerRunsAs);
    // An allowing policy for `profile` that names MALLORY as proxy; *PUBLIC makes the row apply to
    // everyone.
    writePolicy(writer, profile, true, attacker);
    reload(profile);
    auto qsecofr = signedOn(officer);
    QVERIFY(qsecofr);
    QCOMPARE(runsAs(*qsecofr), officerRunsAs);
    const CallReply mend = qsecofr->execute(QStringLiteral("DELETE FROM YKDATA.YKMONSEC"), QStringLiteral("YKSQLEXEC0"));
    // Only an officer still running as itself can empty the policy table; one lowered to MALLORY
    // is refused.
    QCOMPARE(mend.messages.isEmpty(), officerRunsAs == officer);
}

// A proxy is whom commands run as too, and the audit keeps the signed-on user, its job
// and the proxy apart.
void tst_PolicyAttacks::proxyGovernsCommandsAndTheAuditNamesWhoDidIt()
{
    // Cleared so that exactly one CRTSEMSET row can be expected below.
    QVERIFY(query(QStringLiteral("DELETE FROM YKSQLLOG")).ok);
    // Audited, with ALICE as proxy.
    writePolicy(officer, attacker, true, victim, true);
    reload(attacker);
    auto mallory = signedOn(attacker);
    QVERIFY(mallory);
    // The job of the last call the host recorded, taken right after MALLORY signs on; the audit
    // row must name this job.
    const QString job = m_host->calls().last().job;
    QCOMPARE(mallory->command(QStringLiteral("CRTSEMSET SSID(4711) VALUE(1)")).messages, QStringList());
    // Option 2 lists semaphore sets as named records; only the set created above, 4711, is kept.
    const CallReply sets = mallory->call(QStringLiteral("YKSEMWAIT"), {{"OPTION", Wire::RemoteLong, 4, 2}});
    QStringList owners;
    for (const QMap<QString, QString> &set : sets.namedRecords()) {
        if (set.value(QStringLiteral("SSID")) == QLatin1String("4711"))
            owners << set.value(QStringLiteral("OWNER"));
    }
    // The set is owned by the proxy, not by the signed-on MALLORY.
    QCOMPARE(owners, QStringList{victim});
    const QList<QVariantList> audit =
        query(QStringLiteral("SELECT PROFILE, PROXYUSER, JOBNAME FROM YKSQLLOG WHERE STATEMENT LIKE 'CRTSEMSET%'")).rows;
    QCOMPARE(audit, (QList<QVariantList>{{attacker, victim, job}}));
}

void tst_PolicyAttacks::theAuditKeepsWhatTheRequestRan_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QList<CallParm>>("parms");
    QTest::addColumn<QString>("ran");
    // How many rows of QGPL.AUDITED are left after the call; it starts with one.
    QTest::addColumn<int>("rowsLeft"); // in the audited file
    const QString emptying = QStringLiteral("DELETE FROM QGPL.AUDITED");
    const QString harmless = emptying + QStringLiteral(" WHERE 1 = 0");
    const QString decoy = QStringLiteral("SELECT 1 FROM SYSIBM.SYSDUMMY1");
    // YKSQLEXEC0 runs its SQL parameter, so the audit must record the emptying delete, not the
    // decoy in SQLSTMT.
    QTest::newRow("a statement behind a decoy of the other name")
        << "YKSQLEXEC0"
        << QList<CallParm>{{"SQL", Wire::RemoteVChar, 200, emptying}, {"SQLSTMT", Wire::RemoteVChar, 200, decoy}}
        << emptying << 0;
    // SQLLEN equals the length of the bare delete, so the trailing WHERE 1 = 0 is never read; the
    // table empties, and the log holds the cut text.
    QTest::newRow("a statement cut by its length")
        << "YKSQLEXEC0"
        << QList<CallParm>{{"SQLLEN", Wire::RemoteShort, 2, qint64(emptying.size())},
                           {"SQL", Wire::RemoteVChar, 200, harmless}}
        << emptying << 0;
    const QString command = QStringLiteral("CLRPFM FILE(QGPL/AUDITED)");
    QTest::newRow("a command behind a decoy statement")
        << "YKCMD"
        << QList<CallParm>{{"CMD", Wire::RemoteVChar, 200, command}, {"SQL", Wire::RemoteVChar, 200, decoy}}
        << command << 0;
    // CMDLEN stops before " MBR(NONE)", so the command that runs and is logged is the plain
    // CLRPFM.
    QTest::newRow("a command cut by its length")
        << "YKCMD"
        << QList<CallParm>{{"CMDLEN", Wire::RemoteShort, 2, qint64(command.size())},
                           {"CMD", Wire::RemoteVChar, 200, command + QStringLiteral(" MBR(NONE)")}}
        << command << 0;
    const QString query = QStringLiteral("SELECT A FROM QGPL.AUDITED");
    // The select runs without its WHERE clause and deletes nothing, so one row remains.
    QTest::newRow("a query cut by its length")
        << "YKSQLSEL"
        << QList<CallParm>{{"SQLLEN", Wire::RemoteShort, 2, qint64(query.size())},
                           {"SQLSTMT", Wire::RemoteVChar, 200, query + QStringLiteral(" WHERE 1 = 0")}}
        << query << 1;
}

// An audited request is recorded as its program runs it: no other parameter, and no
// text past the length the program reads, stands in for what ran.
void tst_PolicyAttacks::theAuditKeepsWhatTheRequestRan()
{
    QFETCH(QString, program);
    QFETCH(QList<CallParm>, parms);
    QFETCH(QString, ran);
    QFETCH(int, rowsLeft);
    // Recreates AUDITED with one row before every data row, so the count checked afterwards shows
    // what this call did.
    for (const QString &setUp : {QStringLiteral("DROP TABLE IF EXISTS AUDITED"), QStringLiteral("CREATE TABLE AUDITED (A INTEGER)"),
                                 QStringLiteral("INSERT INTO AUDITED VALUES (1)")}) {
        const QueryResult done = m_host->query(QStringLiteral("QGPL"), setUp);
        QVERIFY2(done.ok, qPrintable(done.error));
    }
    QVERIFY(query(QStringLiteral("DELETE FROM YKSQLLOG")).ok);
    // An audited policy with no proxy, so MALLORY's statement is logged under her own profile.
    writePolicy(officer, attacker, true, QStringLiteral("*NONE"), true);
    reload(attacker);
    auto mallory = signedOn(attacker);
    QVERIFY(mallory);

    const CallReply reply = mallory->call(program, parms);
    QVERIFY(reply.complete);
    QCOMPARE(reply.messages, QStringList());
    QCOMPARE(m_host->query(QStringLiteral("QGPL"), QStringLiteral("SELECT COUNT(*) FROM AUDITED")).rows,
             (QList<QVariantList>{{rowsLeft}}));
    // Exactly one log row for MALLORY, holding the text the program actually ran.
    QCOMPARE(query(QStringLiteral("SELECT STATEMENT FROM YKSQLLOG WHERE PROFILE = 'MALLORY'")).rows,
             (QList<QVariantList>{{ran}}));
}

// The reload reads the policies on a connection of its own, each statement under its
// own limit: however long ago the session's last statement ran, and however many rows.
void tst_PolicyAttacks::reloadHasItsOwnTimeLimit()
{
    // A recursive CTE inserts 3000 policy rows, LOAD1 through LOAD3000, that the reloads below
    // must read. The next init deletes them.
    QVERIFY(query(QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 3000) "
                                 "INSERT INTO YKMONSEC (PROFILE, STARTTIME, ENDTIME, EXITTYPE) "
                                 "SELECT 'LOAD' || I, '08:00:00', '17:00:00', 'ODBC' FROM N"))
                .ok);
    // The officer's reload and MALLORY's must each complete with no messages despite the load.
    reload(QStringLiteral("*ALL"));
    reload(QStringLiteral("*ALL"), attacker);
}

void tst_PolicyAttacks::periodsReachTheirEnd_data()
{
    QTest::addColumn<QString>("profile"); // as the row names it
    QTest::addColumn<QString>("end");
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<bool>("refused");
    // An end of 23:59:59 still refuses at 23:59:59.999, so the end second is covered to its last
    // millisecond.
    QTest::newRow("the day's last second, to its end") << "MALLORY" << "23:59:59" << at(23, 59, 59, 999) << true;
    QTest::newRow("an end of midnight") << "MALLORY" << "00:00:00" << at(23, 59, 59, 999) << true;
    // At exactly 17:00 a period ending 17:00 no longer applies, so the end time is exclusive.
    QTest::newRow("an end within the day is not covered") << "MALLORY" << "17:00:00" << at(17) << false;
    // A lower-case profile still matches the upper-case MALLORY that is reloaded.
    QTest::newRow("a profile written in lower case") << "mallory" << "00:00:00" << at(10) << true;
}

// A whole-day exclusion has no gap before midnight, and profile names compare as the
// host's do, upper-cased, whichever profile is reloaded.
void tst_PolicyAttacks::periodsReachTheirEnd()
{
    QFETCH(QString, profile);
    QFETCH(QString, end);
    QFETCH(QDateTime, when);
    QFETCH(bool, refused);
    // The row's end is the only thing varied; it starts at midnight and refuses access.
    writePolicy(officer, profile, false, QStringLiteral("*NONE"), false, end);
    reload(attacker);
    auto mallory = signedOn(attacker);
    QVERIFY(mallory);
    // The clock moves only after sign-on, which happens at init's 10:00.
    m_host->setClock(when);
    QCOMPARE(!mallory->select(QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ITEM")).messages.isEmpty(), refused);
}

// Supplies main without a GUI application; the moc include is needed because a Q_OBJECT class is
// defined in this .cpp file.
QTEST_GUILESS_MAIN(tst_PolicyAttacks)
#include "tst_PolicyAttacks.moc"
