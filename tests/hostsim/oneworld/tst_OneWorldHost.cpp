/*
 * Drives a simulated host over TCP as two profiles: one granted EDITJDEINI and one plain. It
 * checks the member JDE of JDESYS/INI read through a QTEMP alias, its CPYF backups into
 * YKDATA/JDEINISRCF, the settings row YKOWSET stored by YKOWCFG, YKJDEINI and YKLSTUSR, and the
 * group listings and per-job logs the host serves. One simulator is started in initTestCase and
 * shared, and init puts YKOWSET back before each test. The rows helper reads the host's libraries
 * directly to see what the wire calls left behind, and several tests plant SQLite triggers there
 * to fail a statement or change the row mid-call, dropping them straight after that call.
 */
#include "hostsim/HostSimulator.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/jobs/JobTable.h"
#include "tests/hostsim/HostClient.h"

#include "hostaccess/wire/WireConstants.h"

#include <QtTest>

namespace {

// One password serves both profiles; only the privilege row inserted in initTestCase tells them
// apart.
const QString password = QStringLiteral("Pass-word1");
const QString privilegedUser = QStringLiteral("OWADMIN");
const QString plainUser = QStringLiteral("CAROL");

// The alias lives in QTEMP, so only the job that ran this statement can read the member through
// it.
const QString createAlias = QStringLiteral("CREATE ALIAS QTEMP/INIFILE FOR JDESYS/INI (JDE)");
// Copies member JDE of JDESYS/INI into YKDATA/JDEINISRCF as member JDE121526, replacing that
// member if it exists and making the file if it is missing; tests derive other backups by
// replacing JDE121526 in this string.
const QString backup = QStringLiteral("CPYF FROMFILE(JDESYS/INI) TOFILE(YKDATA/JDEINISRCF) FROMMBR(JDE) "
                                      "TOMBR(JDE121526) MBROPT(*REPLACE) CRTFILE(*YES) FROMRCD(1)");

} // namespace

// The OneWorld installation the simulator holds and the settings the monitor keeps about
// it, over real TCP: the JDE.INI member through its QTEMP alias, its backup with CPYF
// and its rewrite, the privileged settings programs and YKLSTUSR's OneWorld calls.
class tst_OneWorldHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void jdeIniIsReadBackedUpAndRewritten();
    void backupNeedsThePrivilegeAndChangesNothingWithoutIt();
    void memberIsReplacedWholeOrNotAtAll();
    void aFailedCopyLeavesNoTargetItMade_data();
    void aFailedCopyLeavesNoTargetItMade();
    void settingsChangeOnlyWithThePrivilege_data();
    void settingsChangeOnlyWithThePrivilege();
    void aProxyWithoutThePrivilegeChangesNoSettings();
    void aStoreKeepsWhatAnotherStoreChanged_data();
    void aStoreKeepsWhatAnotherStoreChanged();
    void oneWorldGroupsAndTheirUsers();
    void theLogsJdeIniNamesAreReadable();

private:
    // Returns nullptr if the connection or the sign-on fails.
    std::unique_ptr<HostClient> signOn(const QString &user);
    // Reads through QTEMP/INIFILE, so the client must be the one whose job created the alias.
    static QStringList iniLines(HostClient &client);
    QList<QVariantList> rows(const QString &library, const QString &sql);

    QTemporaryDir m_dir;
    // Started once in initTestCase and shared by the tests; two tests replace it with a simulator
    // built with other settings or under a policy.
    std::unique_ptr<HostSimulator> m_host;
};

void tst_OneWorldHost::initTestCase()
{
    QVERIFY(HostSimulator::initHost(m_dir.path(), nullptr));
    m_host = std::make_unique<HostSimulator>(m_dir.path());
    for (const QString &user : {privilegedUser, plainUser})
        QVERIFY(m_host->addUser(user, password));
    // Grants EDITJDEINI to OWADMIN alone; plainUser has no such row, which is what every privilege
    // test turns on.
    QVERIFY(m_host->query("YKDATA", "INSERT INTO YKPRIVUSR VALUES ('EDITJDEINI', 'OWADMIN', 'YES')").ok);
    // The rows above are written before start, so the started host already has the profiles and
    // the grant.
    QVERIFY(m_host->start());
}

void tst_OneWorldHost::init()
{
    // Puts the settings row back to the values the settings tests expect as seeded, since several
    // tests store into it.
    QVERIFY(m_host->query("YKDATA", "UPDATE YKOWSET SET INILIB = 'JDESYS', INIFILE = 'INI', CORRELATE = 0, "
                                    "GETOWGROUP = 0, SECLIB = '', SECFILE = ''").ok);
}

std::unique_ptr<HostClient> tst_OneWorldHost::signOn(const QString &user)
{
    auto client = std::make_unique<HostClient>();
    if (!client->connectTo(m_host->port()) || !client->signOn(user, password))
        return nullptr;
    return client;
}

QStringList tst_OneWorldHost::iniLines(HostClient &client)
{
    return client.select(QStringLiteral("SELECT SRCDTA FROM QTEMP/INIFILE")).column(0);
}

QList<QVariantList> tst_OneWorldHost::rows(const QString &library, const QString &sql)
{
    const QueryResult result = m_host->query(library, sql);
    // QVERIFY2 returns from the function it is in, which must return void, so it sits in a lambda;
    // a failed query is still reported, and the helper goes on to return the result's rows.
    [&] { QVERIFY2(result.ok, qPrintable(result.error)); }();
    return result.rows;
}

void tst_OneWorldHost::jdeIniIsReadBackedUpAndRewritten()
{
    const auto client = signOn(privilegedUser);
    QVERIFY(client);
    // Option R reads where the member lives: LIB and SRCPF go out blank and come back as JDESYS
    // and INI, with RETURNCODE 1.
    const CallReply location = client->call(QStringLiteral("YKJDEINI"),
                                            {{"OPTION", Wire::RemoteChar, 1, QStringLiteral("R")},
                                             {"LIB", Wire::RemoteChar, 10, QString()},
                                             {"SRCPF", Wire::RemoteChar, 10, QString()},
                                             {"RETURNCODE", Wire::RemoteLong, 4, 0}});
    QCOMPARE(location.messages, QStringList());
    QCOMPARE(location.output("LIB").trimmed(), QStringLiteral("JDESYS"));
    QCOMPARE(location.output("SRCPF").trimmed(), QStringLiteral("INI"));
    QCOMPARE(location.number("RETURNCODE"), 1);
    // The alias is created and committed before the member is read through it.
    QCOMPARE(client->execute(createAlias).messages, QStringList());
    QCOMPARE(client->execute(QStringLiteral("COMMIT")).messages, QStringList());
    const QStringList original = iniLines(*client);
    QVERIFY(original.contains(QStringLiteral("JobFile=/JDESYS/log/jde.log")));

    // Two copies under one member name leave the original lines once, not twice, showing that
    // *REPLACE replaces the member rather than adding to it.
    for (int copy = 0; copy < 2; ++copy) { // the same day's backup is replaced
        const QStringList messages = client->command(backup).messages;
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    }
    QStringList saved;
    // The backup is read straight from the host's YKDATA library in SRCSEQ order, not through the
    // wire.
    for (const QVariantList &row : rows("YKDATA", "SELECT SRCDTA FROM JDEINISRCF WHERE SRCMBR = 'JDE121526' ORDER BY SRCSEQ"))
        saved << row.value(0).toString();
    QCOMPARE(saved, original);

    // The member is emptied so the edited lines below make up all of it.
    QCOMPARE(client->command(QStringLiteral("CLRPFM FILE(JDESYS/INI) MBR(JDE)")).messages, QStringList());
    // A JDE.INI line may be 228 characters long: the member and its backup hold it whole.
    const QString longest = QStringLiteral("Path=") + QString(223, u'p');
    const QStringList edited = {QStringLiteral("[DEBUG]"), QStringLiteral("Comment=it's O'Neil's line"),
                                QStringLiteral("JobFile=/JDESYS/log/jde.log"), longest};
    for (int i = 0; i < edited.size(); ++i) {
        QString quoted = edited.at(i);
        // Single quotes are doubled for the SQL literal, so it's becomes it''s; each line is
        // inserted with SRCSEQ i + 1.
        quoted.replace(u'\'', QStringLiteral("''"));
        const QStringList messages = client->execute(QStringLiteral("INSERT INTO QTEMP/INIFILE VALUES(%1, 261215, "
                                                                    "'%2') WITH NC")
                                                         .arg(i + 1)
                                                         .arg(quoted))
                                         .messages;
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    }
    QCOMPARE(client->execute(QStringLiteral("COMMIT")).messages, QStringList());
    QCOMPARE(iniLines(*client), edited);
    // A second backup, JDE121527, now holds the edited lines and is checked after the rollback
    // below.
    QCOMPARE(client->command(QString(backup).replace("JDE121526", "JDE121527")).messages, QStringList());
    // What a JDE.INI line cannot be is refused, as a host refuses it: nothing is cut.
    QCOMPARE(client->execute(QStringLiteral("INSERT INTO QTEMP/INIFILE VALUES(9, 261215, '%1') WITH NC")
                                 .arg(QString(229, u'y')))
                 .messages,
             QStringList{QStringLiteral("SQL0404 - Value for column or variable SRCDTA too long.")});
    // A binary literal is refused with SQL0408 rather than stored.
    QCOMPARE(client->execute(QStringLiteral("INSERT INTO QTEMP/INIFILE VALUES(9, 261215, X'41420043') WITH NC")).messages,
             QStringList{QStringLiteral("SQL0408 - Value for column or variable SRCDTA not compatible.")});
    // ROLLBACK undoes only the refused inserts; the committed edit stays, and its backup still
    // holds the 228-character line whole.
    QCOMPARE(client->execute(QStringLiteral("ROLLBACK")).messages, QStringList());
    QCOMPARE(rows("YKDATA", "SELECT SRCDTA FROM JDEINISRCF WHERE SRCMBR = 'JDE121527' AND SRCSEQ = 4").value(0).value(0),
             QVariant(longest));
    // Another job does not see this job's alias.
    const auto other = signOn(plainUser);
    QVERIFY(other);
    // The plain user's job has no QTEMP alias, so the same SELECT returns messages.
    QVERIFY(!other->select(QStringLiteral("SELECT SRCDTA FROM QTEMP/INIFILE")).messages.isEmpty());
    // Put the seeded member back for the other tests.
    QCOMPARE(client->command(QStringLiteral("CLRPFM FILE(JDESYS/INI) MBR(JDE)")).messages, QStringList());
    // *ADD copies the saved lines back into the emptied member, leaving it equal to the original.
    QCOMPARE(client->command(QStringLiteral("CPYF FROMFILE(YKDATA/JDEINISRCF) TOFILE(JDESYS/INI) FROMMBR(JDE121526) "
                                            "TOMBR(JDE) MBROPT(*ADD)"))
                 .messages,
             QStringList());
    QCOMPARE(iniLines(*client), original);
}

void tst_OneWorldHost::backupNeedsThePrivilegeAndChangesNothingWithoutIt()
{
    const auto client = signOn(plainUser);
    QVERIFY(client);
    // Counts whether JDEINISRCF exists as a SQLite table: 0 when this test runs first, 1 after
    // another test has made it.
    const int before = rows("YKDATA", "SELECT COUNT(*) FROM sqlite_master WHERE name = 'JDEINISRCF'").value(0).value(0).toInt();
    const QStringList messages = client->command(QString(backup).replace("JDE121526", "JDE010127")).messages;
    // The plain user's CPYF is refused with a message beginning CPF2189.
    QVERIFY2(messages.value(0).startsWith("CPF2189"), qPrintable(messages.join('\n')));
    // The table's existence is unchanged, so CRTFILE(*YES) made no file, and where the file did
    // exist no member JDE010127 was written.
    QCOMPARE(rows("YKDATA", "SELECT COUNT(*) FROM sqlite_master WHERE name = 'JDEINISRCF'").value(0).value(0).toInt(),
             before);
    if (before)
        QCOMPARE(rows("YKDATA", "SELECT COUNT(*) FROM JDEINISRCF WHERE SRCMBR = 'JDE010127'").value(0).value(0).toInt(), 0);
}

// CPYF MBROPT(*REPLACE) over a kept member: a copy that fails midway leaves the member
// as it was, and a member of more records than one statement can bind is copied whole.
void tst_OneWorldHost::memberIsReplacedWholeOrNotAtAll()
{
    const auto client = signOn(privilegedUser);
    QVERIFY(client);
    // %1 is the source file, %2 the source member and %3 the target member in YKDATA/JDEINISRCF.
    const QString copy = QStringLiteral("CPYF FROMFILE(%1) TOFILE(YKDATA/JDEINISRCF) FROMMBR(%2) TOMBR(%3) "
                                        "MBROPT(*REPLACE) CRTFILE(*YES)");
    // BIG and KEPT both start as copies of the seeded member.
    for (const QString member : {"BIG", "KEPT"})
        QCOMPARE(client->command(copy.arg("JDESYS/INI", "JDE", member)).messages, QStringList());
    // Adds SRCSEQ 1000 through 70000, that is 69001 rows, to BIG, so BIG holds more than 69000
    // records besides its seeded lines.
    QVERIFY(m_host->query("YKDATA", "WITH RECURSIVE N(I) AS (SELECT 1000 UNION ALL SELECT I + 1 FROM N WHERE I < 70000) "
                                    "INSERT INTO JDEINISRCF (SRCMBR, SRCSEQ, SRCDAT, SRCDTA) "
                                    "SELECT 'BIG', I, 261215, 'Line' || I FROM N")
                .ok);
    const QString member = QStringLiteral("SELECT SRCSEQ, SRCDAT, SRCDTA FROM JDEINISRCF WHERE SRCMBR = '%1' ORDER BY SRCSEQ");
    const QList<QVariantList> big = rows("YKDATA", member.arg("BIG"));
    const QList<QVariantList> kept = rows("YKDATA", member.arg("KEPT"));
    QVERIFY(big.size() > 69000 && !kept.isEmpty());

    // The trigger aborts the copy on the record Line65000, one of the rows added to BIG above.
    QVERIFY(m_host->query("YKDATA", "CREATE TRIGGER YKDATA.REFUSELINE BEFORE INSERT ON JDEINISRCF WHEN NEW.SRCDTA = "
                                    "'Line65000' BEGIN SELECT RAISE(ABORT, 'line refused'); END")
                .ok);
    const QStringList refused = client->command(copy.arg("YKDATA/JDEINISRCF", "BIG", "KEPT")).messages;
    // Dropped before any check, so a failing check cannot leave the trigger for the next copy or
    // test.
    QVERIFY(m_host->query("YKDATA", "DROP TRIGGER YKDATA.REFUSELINE").ok);
    QVERIFY(!refused.isEmpty());
    // KEPT still equals its earlier rows: whatever the copy inserted before the abort is gone and
    // the old records are back.
    QCOMPARE(rows("YKDATA", member.arg("KEPT")), kept);

    const QStringList messages = client->command(copy.arg("YKDATA/JDEINISRCF", "BIG", "KEPT")).messages;
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    // Without the trigger, the same copy replaces KEPT with exactly BIG's sequence numbers, dates
    // and lines.
    QCOMPARE(rows("YKDATA", member.arg("KEPT")), big);
}

void tst_OneWorldHost::aFailedCopyLeavesNoTargetItMade_data()
{
    QTest::addColumn<QString>("target");  // the file the copy writes, in YKDATA
    QTest::addColumn<QString>("refusal"); // a trigger that makes the copy fail after the target is made
    QTest::addColumn<QString>("library"); // the trigger's
    // Aborts only the insert of member JDE010227, into a file that already exists.
    QTest::newRow("new member") << "JDEINISRCF"
                                << "CREATE TRIGGER YKDATA.REFUSECOPY BEFORE INSERT ON JDEINISRCF WHEN NEW.SRCMBR = "
                                   "'JDE010227' BEGIN SELECT RAISE(ABORT, 'copy refused'); END"
                                << "YKDATA";
    // The target file does not exist yet; the trigger aborts when HSSRCMBR gets a member row for
    // it, after the file was made.
    QTest::newRow("new file") << "JDENEWSRCF"
                              << "CREATE TRIGGER QSYS.REFUSECOPY BEFORE INSERT ON HSSRCMBR WHEN NEW.SMFILE = "
                                 "'JDENEWSRCF' BEGIN SELECT RAISE(ABORT, 'copy refused'); END"
                              << "QSYS";
}

// A statement that fails changes nothing: a copy that made its target file or member
// and then failed takes them away again, instead of leaving them empty.
void tst_OneWorldHost::aFailedCopyLeavesNoTargetItMade()
{
    QFETCH(QString, target);
    QFETCH(QString, refusal);
    QFETCH(QString, library);
    const auto client = signOn(privilegedUser);
    QVERIFY(client);
    const QString copy = QStringLiteral("CPYF FROMFILE(JDESYS/INI) TOFILE(YKDATA/%1) FROMMBR(JDE) TOMBR(%2) "
                                        "MBROPT(*REPLACE) CRTFILE(*YES) FROMRCD(1)");
    // A first successful copy makes sure JDEINISRCF exists and gives a member JDE010127 that must
    // survive the failed copy.
    QCOMPARE(client->command(copy.arg(QStringLiteral("JDEINISRCF"), QStringLiteral("JDE010127"))).messages, QStringList());
    QVERIFY(m_host->query(library, refusal).ok);
    const QStringList messages = client->command(copy.arg(target, QStringLiteral("JDE010227"))).messages;
    // The trigger is dropped in the library that holds it, before any check.
    QVERIFY(m_host->query(library, QStringLiteral("DROP TRIGGER %1.REFUSECOPY").arg(library)).ok);
    QVERIFY(!messages.isEmpty());

    const QString members = QStringLiteral("SELECT SMFILE, SMNAME FROM HSSRCMBR WHERE SMLIB = 'YKDATA' AND SMNAME IN "
                                           "('JDE010127', 'JDE010227') ORDER BY SMFILE, SMNAME");
    // Only the first member is left in HSSRCMBR; JDE010227 was taken away again.
    QCOMPARE(rows("QSYS", members), (QList<QVariantList>{{"JDEINISRCF", "JDE010127"}}));
    // For the new file, no HSSRCPF row, SQLite table or QADBXREF row remains; for the new-member
    // row these counts are 0 as well.
    QCOMPARE(rows("QSYS", "SELECT COUNT(*) FROM HSSRCPF WHERE SPLIB = 'YKDATA' AND SPFILE = 'JDENEWSRCF'"),
             (QList<QVariantList>{{0}}));
    QCOMPARE(rows("YKDATA", "SELECT COUNT(*) FROM sqlite_master WHERE name = 'JDENEWSRCF'"), (QList<QVariantList>{{0}}));
    QCOMPARE(rows("QSYS", "SELECT COUNT(*) FROM QADBXREF WHERE DBXLIB = 'YKDATA' AND DBXFIL = 'JDENEWSRCF'"),
             (QList<QVariantList>{{0}}));
    // Nothing of the failed copy stands in the way of the next one.
    QCOMPARE(client->command(copy.arg(target, QStringLiteral("JDE010227"))).messages, QStringList());
    QCOMPARE(rows("YKDATA", QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SRCMBR = 'JDE010227'").arg(target)),
             rows("JDESYS", "SELECT COUNT(*) FROM INI WHERE SRCMBR = 'JDE'"));

    // Removes both members and the new file so later tests and reruns find neither.
    QVERIFY(m_host->query("QSYS", "DELETE FROM HSSRCMBR WHERE SMLIB = 'YKDATA' AND SMNAME IN ('JDE010127', 'JDE010227')").ok);
    QVERIFY(m_host->query("QSYS", "DELETE FROM HSSRCPF WHERE SPLIB = 'YKDATA' AND SPFILE = 'JDENEWSRCF'").ok);
    QVERIFY(m_host->query("YKDATA", "DELETE FROM JDEINISRCF WHERE SRCMBR IN ('JDE010127', 'JDE010227')").ok);
    QVERIFY(m_host->query("YKDATA", "DROP TABLE IF EXISTS JDENEWSRCF").ok);
}

void tst_OneWorldHost::settingsChangeOnlyWithThePrivilege_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("changed");
    QTest::newRow("privileged") << privilegedUser << true;
    QTest::newRow("plain user") << plainUser << false;
}

void tst_OneWorldHost::settingsChangeOnlyWithThePrivilege()
{
    QFETCH(QString, user);
    QFETCH(bool, changed);
    const auto client = signOn(user);
    QVERIFY(client);
    // Option S stores INPUT 2 as CORRELATE and GETOWGROUP 1; with YKLSTUSR's JDESYS/F98OWSEC and
    // YKJDEINI's QGPL/QTXTSRC these make the row stored below.
    const CallReply correlation = client->call(QStringLiteral("YKOWCFG"),
                                               {{"OPTION", Wire::RemoteChar, 1, QStringLiteral("S")},
                                                {"INPUT", Wire::RemoteShort, 2, 2},
                                                {"GETOWGROUP", Wire::RemoteShort, 2, 1}});
    // Messages are empty exactly when the user holds the privilege.
    QCOMPARE(correlation.messages.isEmpty(), changed);
    const CallReply security = client->call(QStringLiteral("YKLSTUSR"),
                                            {{"CONFIG", Wire::RemoteChar, 13, QStringLiteral("CONFIGURATION")},
                                             {"JDELIB", Wire::RemoteChar, 10, QStringLiteral("JDESYS")},
                                             {"JDETABLE", Wire::RemoteChar, 10, QStringLiteral("F98OWSEC")}});
    QCOMPARE(security.messages.isEmpty(), changed);
    const CallReply location = client->call(QStringLiteral("YKJDEINI"),
                                            {{"OPTION", Wire::RemoteChar, 1, QStringLiteral("S")},
                                             {"LIB", Wire::RemoteChar, 10, QStringLiteral("QGPL")},
                                             {"SRCPF", Wire::RemoteChar, 10, QStringLiteral("QTXTSRC")},
                                             {"RETURNCODE", Wire::RemoteLong, 4, 0}});
    // RETURNCODE is 1 when the location was stored and 0 when it was refused.
    QCOMPARE(location.number("RETURNCODE"), changed ? 1 : 0);
    const QList<QVariantList> stored = {{"QGPL", "QTXTSRC", 2, 1, "JDESYS", "F98OWSEC"}};
    const QList<QVariantList> seeded = {{"JDESYS", "INI", 0, 0, "", ""}};
    QCOMPARE(rows("YKDATA", "SELECT INILIB, INIFILE, CORRELATE, GETOWGROUP, SECLIB, SECFILE FROM YKOWSET"),
             changed ? stored : seeded);
    // Option G reads the row back into INPUT and GETOWGROUP; the plain user can read it too and
    // gets the seeded zeros.
    const CallReply read = client->call(QStringLiteral("YKOWCFG"), {{"OPTION", Wire::RemoteChar, 1, QStringLiteral("G")},
                                                                    {"INPUT", Wire::RemoteShort, 2, 0},
                                                                    {"GETOWGROUP", Wire::RemoteShort, 2, 0}});
    QCOMPARE(read.number("INPUT"), changed ? 2 : 0);
    QCOMPARE(read.number("GETOWGROUP"), changed ? 1 : 0);
    // CHECKCONFIGURATION returns one row once the security file is stored, ALREADYSET with
    // JDESYS/F98OWSEC in its third column, and no rows otherwise.
    const CallReply check = client->call(QStringLiteral("YKLSTUSR"),
                                         {{"CONFIG", Wire::RemoteChar, 18, QStringLiteral("CHECKCONFIGURATION")}});
    QCOMPARE(check.column(0), changed ? QStringList{"ALREADYSET"} : QStringList{});
    QCOMPARE(check.column(2), changed ? QStringList{"JDESYS/F98OWSEC"} : QStringList{});
}

// A policy that runs the privileged user as a plain profile takes the privilege away
// from the settings programs as from its SQL: they judge the request by the proxy.
void tst_OneWorldHost::aProxyWithoutThePrivilegeChangesNoSettings()
{
    // The test restarts once after adding and once after removing the policy row, so the host runs
    // first with the row and then without it.
    const auto restart = [this] {
        m_host.reset();
        m_host = std::make_unique<HostSimulator>(m_dir.path());
        return m_host->start();
    };
    // The policy runs privilegedUser as plainUser all day, on every day, for ODBC access.
    QVERIFY(m_host->query("YKDATA", QStringLiteral("INSERT INTO YKMONSEC (PROFILE, STARTTIME, ENDTIME, EXITTYPE, "
                                                   "ALWACCESS, PROXYUSER, AUDOP, DAYOFWEEK, LOCALPORT) VALUES ('%1', "
                                                   "'00:00:00', '23:59:59', 'ODBC', 1, '%2', 0, 'All', 0)")
                                        .arg(privilegedUser, plainUser))
                .ok);
    QVERIFY(restart());
    const auto client = signOn(privilegedUser);
    QVERIFY(client);
    const CallReply correlation = client->call(QStringLiteral("YKOWCFG"),
                                               {{"OPTION", Wire::RemoteChar, 1, QStringLiteral("S")},
                                                {"INPUT", Wire::RemoteShort, 2, 2},
                                                {"GETOWGROUP", Wire::RemoteShort, 2, 1}});
    const CallReply security = client->call(QStringLiteral("YKLSTUSR"),
                                            {{"CONFIG", Wire::RemoteChar, 13, QStringLiteral("CONFIGURATION")},
                                             {"JDELIB", Wire::RemoteChar, 10, QStringLiteral("JDESYS")},
                                             {"JDETABLE", Wire::RemoteChar, 10, QStringLiteral("F98OWSEC")}});
    const CallReply location = client->call(QStringLiteral("YKJDEINI"),
                                            {{"OPTION", Wire::RemoteChar, 1, QStringLiteral("S")},
                                             {"LIB", Wire::RemoteChar, 10, QStringLiteral("QGPL")},
                                             {"SRCPF", Wire::RemoteChar, 10, QStringLiteral("QTXTSRC")},
                                             {"RETURNCODE", Wire::RemoteLong, 4, 0}});
    // The row is read while the proxy policy is still in force, before it is removed.
    const QList<QVariantList> stored =
        rows("YKDATA", "SELECT INILIB, INIFILE, CORRELATE, GETOWGROUP, SECLIB, SECFILE FROM YKOWSET");
    // Removing the policy and restarting come before every check, so a failing check cannot leave
    // the proxy in force for later tests.
    QVERIFY(m_host->query("YKDATA", QStringLiteral("DELETE FROM YKMONSEC WHERE PROFILE = '%1'").arg(privilegedUser)).ok);
    QVERIFY(restart());

    // The refusal names the proxy, not the profile that signed on.
    const QString refused = QStringLiteral("CPF9801 - User %1 is not allowed to change the OneWorld settings of this host.")
                                .arg(plainUser);
    QCOMPARE(correlation.messages, QStringList{refused});
    QCOMPARE(security.messages, QStringList{refused});
    QCOMPARE(location.messages, QStringList{refused});
    QCOMPARE(location.number("RETURNCODE"), 0);
    // The row is still as init seeded it.
    QCOMPARE(stored, (QList<QVariantList>{{"JDESYS", "INI", 0, 0, "", ""}}));
}

void tst_OneWorldHost::aStoreKeepsWhatAnotherStoreChanged_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QList<CallParm>>("parameters");
    QTest::addColumn<QString>("other");  // what another store changes meanwhile
    QTest::addColumn<QVariantList>("stored"); // INILIB, INIFILE, CORRELATE, GETOWGROUP, SECLIB, SECFILE afterwards
    // YKOWCFG stores CORRELATE and GETOWGROUP while the other store sets INILIB and INIFILE; the
    // expected row holds both changes.
    QTest::newRow("correlation") << "YKOWCFG"
                                 << QList<CallParm>{{"OPTION", Wire::RemoteChar, 1, QStringLiteral("S")},
                                                    {"INPUT", Wire::RemoteShort, 2, 2},
                                                    {"GETOWGROUP", Wire::RemoteShort, 2, 1}}
                                 << "INILIB = 'QGPL', INIFILE = 'QTXTSRC'"
                                 << QVariantList{"QGPL", "QTXTSRC", 2, 1, "", ""};
    // YKJDEINI stores INILIB and INIFILE while the other store sets CORRELATE and GETOWGROUP.
    QTest::newRow("JDE.INI location") << "YKJDEINI"
                                      << QList<CallParm>{{"OPTION", Wire::RemoteChar, 1, QStringLiteral("S")},
                                                         {"LIB", Wire::RemoteChar, 10, QStringLiteral("QGPL")},
                                                         {"SRCPF", Wire::RemoteChar, 10, QStringLiteral("QTXTSRC")},
                                                         {"RETURNCODE", Wire::RemoteLong, 4, 0}}
                                      << "CORRELATE = 2, GETOWGROUP = 1"
                                      << QVariantList{"QGPL", "QTXTSRC", 2, 1, "", ""};
    // YKLSTUSR stores SECLIB and SECFILE; INILIB and INIFILE keep init's JDESYS and INI.
    QTest::newRow("security file") << "YKLSTUSR"
                                   << QList<CallParm>{{"CONFIG", Wire::RemoteChar, 13, QStringLiteral("CONFIGURATION")},
                                                      {"JDELIB", Wire::RemoteChar, 10, QStringLiteral("JDESYS")},
                                                      {"JDETABLE", Wire::RemoteChar, 10, QStringLiteral("F98OWSEC")}}
                                   << "CORRELATE = 2, GETOWGROUP = 1"
                                   << QVariantList{"JDESYS", "INI", 2, 1, "JDESYS", "F98OWSEC"};
}

// The three settings programs each store their own part of the one settings row. A
// store that wrote back the whole row as it had read it took back what another store
// changed meanwhile; a trigger stands in for that other store, made between this
// store's read and its write.
void tst_OneWorldHost::aStoreKeepsWhatAnotherStoreChanged()
{
    QFETCH(QString, program);
    QFETCH(QList<CallParm>, parameters);
    QFETCH(QString, other);
    QFETCH(QVariantList, stored);
    const auto client = signOn(privilegedUser);
    QVERIFY(client);
    // The trigger runs the other change inside the program's own UPDATE of YKOWSET, so the
    // expected row comes out only if the program sets its own columns alone.
    QVERIFY(m_host->query("YKDATA", QStringLiteral("CREATE TRIGGER YKDATA.MEANWHILE BEFORE UPDATE ON YKOWSET BEGIN "
                                                   "UPDATE YKOWSET SET %1; END")
                                        .arg(other))
                .ok);
    const QStringList messages = client->call(program, parameters).messages;
    // Dropped before the checks so a failing check leaves no trigger for later tests.
    QVERIFY(m_host->query("YKDATA", "DROP TRIGGER YKDATA.MEANWHILE").ok);
    QCOMPARE(messages, QStringList());
    QCOMPARE(rows("YKDATA", "SELECT INILIB, INIFILE, CORRELATE, GETOWGROUP, SECLIB, SECFILE FROM YKOWSET"),
             QList<QVariantList>{stored});
}

void tst_OneWorldHost::oneWorldGroupsAndTheirUsers()
{
    const auto client = signOn(plainUser);
    QVERIFY(client);
    // SUBSET *ONEWORLD lists two groups, each flagged Y in the second column.
    const CallReply groups =
        client->call(QStringLiteral("YKLSTUSR"), {{"SUBSET", Wire::RemoteChar, 10, QStringLiteral("*ONEWORLD")}});
    QCOMPARE(groups.column(0), (QStringList{"ACCTGRP", "DISTGRP"}));
    QCOMPARE(groups.column(1), (QStringList{"Y", "Y"}));
    // Adding JDEGROUP lists that group's two members, flagged N; the SUBSET value here carries a
    // trailing blank and is still accepted.
    const CallReply members = client->call(QStringLiteral("YKLSTUSR"),
                                           {{"SUBSET", Wire::RemoteChar, 10, QStringLiteral("*ONEWORLD ")},
                                            {"JDEGROUP", Wire::RemoteChar, 10, QStringLiteral("DISTGRP")}});
    QCOMPARE(members.column(0), (QStringList{"KWONG", "PLEE"}));
    QCOMPARE(members.column(1), (QStringList{"N", "N"}));
    // The host's own profiles are still listed as before.
    const CallReply users = client->call(QStringLiteral("YKLSTUSR"), {{"SUBSET", Wire::RemoteChar, 10, QStringLiteral("*USER")}});
    QVERIFY(users.column(0).contains(plainUser));
}

// OneWorld keeps a log and a debug log per job, named after the job's number in the
// folder of JDE.INI's JobFile, as the monitor's log viewer asks for them.
void tst_OneWorldHost::theLogsJdeIniNamesAreReadable()
{
    // The host is rebuilt with seedJobs so its job table holds jobs whose current user is JDE;
    // their numbers name the log files read below.
    HostSettings settings;
    settings.seedJobs = true;
    m_host.reset();
    m_host = std::make_unique<HostSimulator>(m_dir.path(), settings);
    QVERIFY(m_host->start());
    QStringList numbers;
    for (const auto &job : m_host->jobs().list()) {
        if (job->status().currentUser == QLatin1String("JDE"))
            numbers << job->status().number;
    }
    QVERIFY(!numbers.isEmpty());
    const auto client = signOn(plainUser);
    QVERIFY(client);
    // The folder is the one named by the JobFile line, /JDESYS/log/jde.log, in the seeded member.
    QCOMPARE(client->command(QStringLiteral("cd '/JDESYS/log'")).messages, QStringList());
    for (const QString &number : std::as_const(numbers)) {
        // Each number gives two names, jde_<number>.log and jdedebug_<number>.log, sent in a
        // 19-character INPUTFILE.
        for (const QString &name : {QStringLiteral("jde_%1.log"), QStringLiteral("jdedebug_%1.log")}) {
            const CallReply log = client->call(QStringLiteral("YKJDELOG"),
                                              {{"INPUTFILE", Wire::RemoteChar, 19, name.arg(number)}});
            QCOMPARE(log.messages, QStringList());
            // Readable means no messages and a first record that contains PD7333.
            QVERIFY(!log.records.isEmpty() && log.records.first().value(0).contains("PD7333"));
        }
    }
}

QTEST_MAIN(tst_OneWorldHost)
#include "tst_OneWorldHost.moc"
