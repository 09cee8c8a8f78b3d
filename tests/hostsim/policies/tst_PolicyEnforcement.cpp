/*
 * Tests how the host simulator applies the YKMONSEC security rows to ODBC requests. Each test
 * inserts rows, either through addPolicy or with a direct INSERT, and has the security officer
 * reload them with the YKAUDOPR program. It then signs a user on through HostClient and probes
 * with a SELECT, whose first reply message is empty when the request ran. init resets the clock to
 * 07:00, empties the policy table and both log tables, and reloads *ALL, so a test never inherits
 * another's policies. The HSWHO program, registered once, records the calling job's current user
 * in m_lastRunAs, which is how proxy substitution is observed.
 */
#include "hostsim/HostSimulator.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/server/ProgramCall.h"
#include "tests/hostsim/HostClient.h"

#include "hostaccess/wire/WireConstants.h"

#include <QtTest>

namespace {

// The one password given to every user added in initTestCase and used by every sign-on.
const QString password = QStringLiteral("Pass-word1");
// Every clock the tests set falls on this date, so LOGTIME values can be compared with literals
// such as 2026-12-14-09.00.00.000000.
const QDate monday(2026, 12, 14);

// Whole hours only: at(9) is 09:00:00 on the fixed day, or on day when one is given.
QDateTime at(int hour, const QDate &day = monday)
{
    return QDateTime(day, QTime(hour, 0));
}

} // namespace

// The host enforces the security policies it reloaded on every request of a signed-on
// session, at its own clock: user before group before *PUBLIC, refusals logged, proxies
// and audits applied; the security officer is never locked out.
class tst_PolicyEnforcement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void refusalFollowsThePeriodAtTheHostClock();
    void policiesTakeEffectOnlyWhenReloaded();
    void profileBeforeGroupBeforePublic_data();
    void profileBeforeGroupBeforePublic();
    void securityOfficerIsNeverRefused();
    void exclusionSparesTheLocalPortItNames_data();
    void exclusionSparesTheLocalPortItNames();
    void proxyRunsTheRequestAsTheProxyAndAuditLogsIt();
    void reloadRefusesWhatIsNoProfile();
    void onlyPrivilegeHoldersChangeThePolicyTables_data();
    void onlyPrivilegeHoldersChangeThePolicyTables();
    void cleanUpKeepsTheLogsForYkrvoptsHours();

private:
    void addPolicy(const QString &profile, const QString &start, const QString &end, bool allow,
                   const QString &proxy = QStringLiteral("*NONE"), bool audit = false,
                   const QString &day = QStringLiteral("All"));
    void reload(const QString &profile);
    std::unique_ptr<HostClient> signOn(const QString &user);
    static QString selectOutcome(HostClient &client); // "" when it ran, else its message
    QList<QVariantList> rows(const QString &sql);

    QTemporaryDir m_dir;
    std::unique_ptr<HostSimulator> m_host;
    QString m_lastRunAs; // the current user the probe program saw
};

void tst_PolicyEnforcement::initTestCase()
{
    // The host's storage is prepared in the temporary directory before the simulator is built over
    // it.
    QVERIFY(HostSimulator::initHost(m_dir.path(), nullptr));
    m_host = std::make_unique<HostSimulator>(m_dir.path());
    // QPGMR serves only as a proxy target, and QSECOFR does every reload.
    for (const char *user : {"ALICE", "BOB", "CAROL", "QPGMR", "QSECOFR"})
        QVERIFY(m_host->addUser(QLatin1String(user), password));
    QString error;
    // BOB's membership in OPERGRP is what lets group rows reach him in
    // profileBeforeGroupBeforePublic.
    QVERIFY2(m_host->setGroup(QStringLiteral("BOB"), QStringLiteral("OPERGRP"), &error), qPrintable(error));
    QVERIFY(!m_host->setGroup(QStringLiteral("BOB"), QStringLiteral("ALICE"), &error)); // not a group
    // The job is looked up by the call's job name, and m_lastRunAs becomes empty when no job is
    // found.
    m_host->registerProgram(QStringLiteral("HSWHO"), [this](ProgramCall &call) {
        const auto job = m_host->jobs().find(call.jobName());
        m_lastRunAs = job ? job->status().currentUser : QString();
    });
    QVERIFY(m_host->start());
}

void tst_PolicyEnforcement::init()
{
    // 07:00 lies before the 08:00 start used in refusalFollowsThePeriodAtTheHostClock, so the
    // first probe there runs.
    m_host->setClock(at(7));
    QVERIFY(m_host->query("YKDATA", "DELETE FROM YKMONSEC").ok);
    QVERIFY(m_host->query("YKDATA", "DELETE FROM YKCONLOG").ok);
    QVERIFY(m_host->query("YKDATA", "DELETE FROM YKSQLLOG").ok);
    // The emptied table counts only once it is reloaded, so this *ALL reload is what drops
    // policies loaded by the previous test.
    reload(QStringLiteral("*ALL"));
}

void tst_PolicyEnforcement::addPolicy(const QString &profile, const QString &start, const QString &end, bool allow,
                                      const QString &proxy, bool audit, const QString &day)
{
    // Every row is for the ODBC exit with LOCALPORT 0; allow and audit become 1 or 0, and the day
    // defaults to All.
    const QueryResult done = m_host->query(
        "YKDATA", QStringLiteral("INSERT INTO YKMONSEC (PROFILE, STARTTIME, ENDTIME, EXITTYPE, ALWACCESS, PROXYUSER, "
                                 "AUDOP, DAYOFWEEK, LOCALPORT) VALUES ('%1', '%2', '%3', 'ODBC', %4, '%5', %6, '%7', 0)")
                      .arg(profile, start, end)
                      .arg(allow ? 1 : 0)
                      .arg(proxy)
                      .arg(audit ? 1 : 0)
                      .arg(day));
    // QVERIFY2 in a void helper returns only from addPolicy, so the calling test goes on after a
    // failed insert.
    QVERIFY2(done.ok, qPrintable(done.error));
}

void tst_PolicyEnforcement::reload(const QString &profile)
{
    // Each reload uses a fresh officer connection, so it is independent of any user session the
    // test holds open.
    HostClient officer;
    QVERIFY(officer.connectTo(m_host->port()));
    QVERIFY(officer.signOn(QStringLiteral("QSECOFR"), password));
    const CallReply reply = officer.call(QStringLiteral("YKAUDOPR"),
                                         {{"PROFILE", Wire::RemoteChar, 10, profile},
                                          {"UPDATETYPE", Wire::RemoteChar, 9, QStringLiteral("SECURITY")}});
    QVERIFY(reply.complete);
    // An empty message list means the reload was accepted; reloadRefusesWhatIsNoProfile shows one
    // message for a bad profile.
    QCOMPARE(reply.messages, QStringList());
}

// Returns null when either the connection or the sign-on fails, so every caller checks the pointer
// before use.
std::unique_ptr<HostClient> tst_PolicyEnforcement::signOn(const QString &user)
{
    auto client = std::make_unique<HostClient>();
    if (!client->connectTo(m_host->port()) || !client->signOn(user, password))
        return nullptr;
    return client;
}

QString tst_PolicyEnforcement::selectOutcome(HostClient &client)
{
    // messages.value(0) yields an empty QString when there are no messages, which is how "it ran"
    // becomes "".
    const CallReply reply = client.select(QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ITEM"));
    return reply.messages.value(0);
}

QList<QVariantList> tst_PolicyEnforcement::rows(const QString &sql)
{
    return m_host->query("YKDATA", sql).rows;
}

void tst_PolicyEnforcement::refusalFollowsThePeriodAtTheHostClock()
{
    addPolicy("ALICE", "08:00:00", "17:00:00", false);
    reload("ALICE");
    const auto alice = signOn("ALICE");
    QVERIFY(alice);

    // The same session is probed at 07:00, 09:00, 17:00 and 18:00, so the policy is checked on
    // each request rather than at sign-on.
    QCOMPARE(selectOutcome(*alice), QString()); // 07:00
    m_host->setClock(at(9));
    const QString refused = selectOutcome(*alice);
    QVERIFY2(refused.contains("ALICE") && refused.contains("refused by security policy"), qPrintable(refused));
    m_host->setClock(at(17));
    // 17:00 runs, so a request at the period's end time is outside it.
    QCOMPARE(selectOutcome(*alice), QString()); // the period ends at 17:00
    m_host->setClock(at(18));
    QCOMPARE(selectOutcome(*alice), QString());

    const QList<QVariantList> log = rows("SELECT PROFILE, EXITTYPE, ACCEPTED, REASON, LOGTIME FROM YKCONLOG "
                                         "WHERE PROFILE = 'ALICE' ORDER BY LOGTIME");
    // The runs at 07:00, 17:00 and 18:00 log nothing; only the accepted connection (Y) and the
    // 09:00 refusal (N) appear.
    QCOMPARE(log.size(), 2); // the connection, then the refusal
    QCOMPARE(log.at(0).at(2).toString(), QStringLiteral("Y"));
    QCOMPARE(log.at(1).mid(0, 4), (QVariantList{"ALICE", "ODBC", "N", "Access refused by security policy"}));
    QCOMPARE(log.at(1).at(4).toString(), QStringLiteral("2026-12-14-09.00.00.000000"));
}

void tst_PolicyEnforcement::policiesTakeEffectOnlyWhenReloaded()
{
    m_host->setClock(at(10));
    // STARTTIME and ENDTIME both 00:00:00 are used throughout as the whole day, so this row
    // refuses at any hour.
    addPolicy("ALICE", "00:00:00", "00:00:00", false);
    const auto alice = signOn("ALICE");
    QVERIFY(alice);
    QCOMPARE(selectOutcome(*alice), QString());
    reload("BOB"); // another profile's reload leaves ALICE's policies as they were
    QCOMPARE(selectOutcome(*alice), QString());
    reload("ALICE");
    // The same session is refused once ALICE's own reload happens, without signing on again.
    QVERIFY(!selectOutcome(*alice).isEmpty());
    QVERIFY(m_host->query("YKDATA", "DELETE FROM YKMONSEC WHERE PROFILE = 'ALICE'").ok);
    reload("*ALL");
    // Deleting the row and reloading *ALL lifts the refusal within the still-open session.
    QCOMPARE(selectOutcome(*alice), QString());
}

void tst_PolicyEnforcement::profileBeforeGroupBeforePublic_data()
{
    QTest::addColumn<QStringList>("policies"); // "PROFILE ALLOW" each, all day
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("refused");
    QTest::newRow("public refuses") << QStringList{"*PUBLIC 0"} << "CAROL" << true;
    // The *PUBLIC allow is overruled by the group's refusal for BOB, its member.
    QTest::newRow("group refuses its member") << QStringList{"*PUBLIC 1", "OPERGRP 0"} << "BOB" << true;
    QTest::newRow("group leaves others") << QStringList{"OPERGRP 0"} << "CAROL" << false;
    QTest::newRow("own policy before the group's") << QStringList{"OPERGRP 0", "BOB 1"} << "BOB" << false;
    QTest::newRow("group before public") << QStringList{"*PUBLIC 0", "OPERGRP 1"} << "BOB" << false;
    // The blank-padded name must still match CAROL's profile.
    QTest::newRow("blank-padded profile") << QStringList{"CAROL      0"} << "CAROL" << true;
}

void tst_PolicyEnforcement::profileBeforeGroupBeforePublic()
{
    QFETCH(QStringList, policies);
    QFETCH(QString, user);
    QFETCH(bool, refused);
    for (const QString &policy : policies) {
        // Splitting at the last blank keeps padding in the name: "CAROL      0" gives blank 10,
        // profile "CAROL" plus five blanks, and allow "0".
        const qsizetype blank = policy.lastIndexOf(u' ');
        addPolicy(policy.left(blank), "00:00:00", "00:00:00", policy.mid(blank + 1) == "1");
    }
    reload("*ALL");
    const auto client = signOn(user);
    QVERIFY(client);
    QCOMPARE(!selectOutcome(*client).isEmpty(), refused);
}

void tst_PolicyEnforcement::securityOfficerIsNeverRefused()
{
    addPolicy("*PUBLIC", "00:00:00", "00:00:00", false);
    // The officer is refused by both the *PUBLIC row and a row of his own, yet still runs, while
    // ALICE falls to *PUBLIC.
    addPolicy("QSECOFR", "00:00:00", "00:00:00", false);
    reload("*ALL");
    const auto officer = signOn("QSECOFR");
    QVERIFY(officer);
    QCOMPARE(selectOutcome(*officer), QString());
    const auto alice = signOn("ALICE");
    QVERIFY(alice);
    QVERIFY(!selectOutcome(*alice).isEmpty());
}

void tst_PolicyEnforcement::exclusionSparesTheLocalPortItNames_data()
{
    QTest::addColumn<bool>("hostPort"); // the exclusion names the port the host serves on
    QTest::addColumn<bool>("refused");
    QTest::newRow("the host's port") << true << false;
    QTest::newRow("another port") << false << true;
}

void tst_PolicyEnforcement::exclusionSparesTheLocalPortItNames()
{
    QFETCH(bool, hostPort);
    QFETCH(bool, refused);
    // Picks a port the host is not serving: 23, or 24 when the host itself is on 23.
    const int port = hostPort ? m_host->port() : (m_host->port() == 23 ? 24 : 23);
    // The row refuses ALICE all day but names a LOCALPORT; on the host's own port she runs, on
    // another she is refused.
    QVERIFY(m_host->query("YKDATA", QStringLiteral("INSERT INTO YKMONSEC (PROFILE, STARTTIME, ENDTIME, EXITTYPE, "
                                                   "ALWACCESS, LOCALPORT) VALUES ('ALICE', '00:00:00', '00:00:00', "
                                                   "'ODBC', 0, %1)")
                                        .arg(port))
                .ok);
    reload("ALICE");
    const auto alice = signOn("ALICE");
    QVERIFY(alice);
    QCOMPARE(!selectOutcome(*alice).isEmpty(), refused);
}

void tst_PolicyEnforcement::proxyRunsTheRequestAsTheProxyAndAuditLogsIt()
{
    // From 08:00 to 12:00, ALICE is allowed, runs as QPGMR and is audited.
    addPolicy("ALICE", "08:00:00", "12:00:00", true, "QPGMR", true);
    reload("ALICE");
    const auto alice = signOn("ALICE");
    QVERIFY(alice);
    // The clock moves after sign-on, so the proxy is chosen per request.
    m_host->setClock(at(9));
    QVERIFY(alice->call("HSWHO", {}).complete);
    QCOMPARE(m_lastRunAs, QStringLiteral("QPGMR"));
    QCOMPARE(selectOutcome(*alice), QString());
    // Who did it, and as whom.
    const QList<QVariantList> audit =
        rows("SELECT PROFILE, PROXYUSER, EXITTYPE, STATEMENT FROM YKSQLLOG ORDER BY LOGTIME, STATEMENT");
    // contains rather than a full comparison, since only the SELECT's audit row is asserted.
    QVERIFY(audit.contains(QVariantList{"ALICE", "QPGMR", "ODBC", "SELECT COUNT(*) FROM SAMPLE.ITEM"}));

    m_host->setClock(at(13)); // outside the period: the user's own profile, nothing audited
    // The audit count taken before the 13:00 call; the same count afterwards shows that call
    // logged nothing.
    const qsizetype audited = audit.size();
    QVERIFY(alice->call("HSWHO", {}).complete);
    QCOMPARE(m_lastRunAs, QStringLiteral("ALICE"));
    QCOMPARE(rows("SELECT COUNT(*) FROM YKSQLLOG").value(0).value(0).toInt(), audited);
}

void tst_PolicyEnforcement::reloadRefusesWhatIsNoProfile()
{
    HostClient officer;
    QVERIFY(officer.connectTo(m_host->port()));
    QVERIFY(officer.signOn(QStringLiteral("QSECOFR"), password));
    // A quote in the profile makes the reload answer with one message while still completing.
    const CallReply reply = officer.call(QStringLiteral("YKAUDOPR"),
                                         {{"PROFILE", Wire::RemoteChar, 10, QStringLiteral("A'B")},
                                          {"UPDATETYPE", Wire::RemoteChar, 9, QStringLiteral("SECURITY")}});
    QVERIFY(reply.complete);
    QCOMPARE(reply.messages.size(), 1);
}

void tst_PolicyEnforcement::onlyPrivilegeHoldersChangeThePolicyTables_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("privilege"); // the user's YKPRIVUSR row for EDITUASEC; empty: none
    QTest::addColumn<QString>("proxy");     // a policy in force that runs the user as this profile
    QTest::addColumn<bool>("changed");
    QTest::newRow("ordinary user") << "CAROL" << "" << "" << false;
    QTest::newRow("privilege refused") << "CAROL" << "NO" << "" << false;
    QTest::newRow("privilege held") << "CAROL" << "YES" << "" << true;
    QTest::newRow("security officer") << "QSECOFR" << "" << "" << true;
    QTest::newRow("as the officer's proxy") << "CAROL" << "" << "QSECOFR" << true;
}

void tst_PolicyEnforcement::onlyPrivilegeHoldersChangeThePolicyTables()
{
    QFETCH(QString, user);
    QFETCH(QString, privilege);
    QFETCH(QString, proxy);
    QFETCH(bool, changed);
    // Privilege rows are cleared here and at the end, so each data row starts with none.
    QVERIFY(m_host->query("YKDATA", "DELETE FROM YKPRIVUSR").ok);
    if (!privilege.isEmpty())
        QVERIFY(m_host->query("YKDATA", QStringLiteral("INSERT INTO YKPRIVUSR VALUES ('EDITUASEC', '%1', '%2')")
                                            .arg(user, privilege)).ok);
    // The proxy row is written by the officer through YKSQLEXEC0 rather than directly, then
    // reloaded for the user.
    if (!proxy.isEmpty()) {
        // A proxy with the officer's authority holds only when the officer named it.
        const auto officer = signOn("QSECOFR");
        QVERIFY(officer);
        QCOMPARE(officer
                     ->execute(QStringLiteral("INSERT INTO YKMONSEC (PROFILE, STARTTIME, ENDTIME, EXITTYPE, PROXYUSER) "
                                              "VALUES ('%1', '00:00:00', '00:00:00', 'ODBC', '%2')")
                                   .arg(user, proxy),
                               QStringLiteral("YKSQLEXEC0"))
                     .messages,
                 QStringList());
        reload(user);
    }
    const auto client = signOn(user);
    QVERIFY(client);
    // One statement on each of three policy tables: each either succeeds with no message or fails
    // with an SQL0551 message.
    for (const QString &statement :
         {QStringLiteral("INSERT INTO YKMONSEC (PROFILE, STARTTIME, ENDTIME, EXITTYPE) "
                         "VALUES ('MALLORY', '00:00:00', '00:00:00', 'ODBC')"),
          QStringLiteral("UPDATE YKEXIT SET EXITSHOW = 'Y'"), QStringLiteral("UPDATE YKRVOPT SET RVRESET = 10")}) {
        const CallReply reply = client->execute(statement, QStringLiteral("YKSQLEXEC0"));
        QVERIFY(reply.complete);
        if (changed)
            QCOMPARE(reply.messages, QStringList());
        else
            QVERIFY2(reply.messages.value(0).startsWith("SQL0551"), qPrintable(reply.messages.value(0)));
    }
    // Only the first statement adds MALLORY, so the count is 1 exactly when the changes were
    // allowed.
    QCOMPARE(rows("SELECT COUNT(*) FROM YKMONSEC WHERE PROFILE = 'MALLORY'").value(0).value(0).toInt(),
             changed ? 1 : 0);
    QVERIFY(m_host->query("YKDATA", "DELETE FROM YKPRIVUSR").ok);
}

void tst_PolicyEnforcement::cleanUpKeepsTheLogsForYkrvoptsHours()
{
    // Keeps log rows for 30 hours.
    QVERIFY(m_host->query("YKDATA", "UPDATE YKRVOPT SET RVCLNHRS = 30").ok);
    QVERIFY(m_host->query("YKDATA", "INSERT INTO YKCONLOG VALUES ('2026-12-13-00.00.00.000000', '2026-12-13', "
                                    "'OLD', 'ODBC', '', '', 'Y', ''), ('2026-12-13-10.00.00.000000', '2026-12-13', "
                                    "'KEPT', 'ODBC', '', '', 'Y', '')").ok);
    // 12:00 on the 14th minus 30 hours is 06:00 on the 13th, so OLD (00:00) is removed and KEPT
    // (10:00) stays.
    m_host->advanceClock(at(12)); // 30 hours before: 2026-12-13 06:00
    QCOMPARE(rows("SELECT PROFILE FROM YKCONLOG WHERE PROFILE IN ('OLD', 'KEPT')"), (QList<QVariantList>{{"KEPT"}}));
    // Restores a retention of 8760 hours for the tests that follow.
    QVERIFY(m_host->query("YKDATA", "UPDATE YKRVOPT SET RVCLNHRS = 8760").ok);
}

QTEST_MAIN(tst_PolicyEnforcement)
#include "tst_PolicyEnforcement.moc"
