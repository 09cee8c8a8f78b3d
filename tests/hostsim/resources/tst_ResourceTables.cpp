/*
 * Tests the resource policy tables and exit commands against a simulated host, driving them
 * through signed-on client sessions and checking the results with direct host queries.
 * initTestCase builds and starts one host for the whole run, with three users and ALICE's
 * privilege rows. init then clears the test template's rows before every test function and every
 * data row. The helpers open sessions, run statements and turn replies into name-to-value maps
 * that the tests compare with fixed expectations. Qt runs the slots in declaration order, and the
 * exit test restores the exit state that the tests after it rely on.
 */
#include "hostsim/HostSimulator.h"
#include "tests/hostsim/HostClient.h"

#include "hostaccess/wire/WireConstants.h"

#include <QtTest>

namespace {

// The one password shared by all three users, both when they are created and when they sign on.
const QString password = QStringLiteral("Pass-word1");

// The writer's statements of one template, as the resources program sends them: all six
// actions on threshold 1, a log action on threshold 2, thresholds 3 and 4 unused.
const QStringList templateStatements = {
    "INSERT INTO YKTEMPLSEC (TEMPLNAME,TEMPLDESC,EXITTYPE,TAKEACT,ALWACCESS,PROXYUSER,JOBTYPE) "
    "VALUES('O''Hara limits','Night''s queries','IBMCA',1,1,'*NONE',' ')",
    "INSERT INTO YKTEMPLRES (TEMPLNAME,TEMPLDESC, EXITTYPE, TAKEACT,PARALLEL,TASKS,QRYLMT,ASYNCJOBS,APYRMT,JOBPTY,"
    "JOBTYPE,LOCKWAIT,INAME,ILIB,ACTIONDTS,ACTIONDTSP,THRESH1,NUMACT1,THRESH2,NUMACT2,THRESH3,NUMACT3,THRESH4,NUMACT4) "
    "VALUES('O''Hara limits','Night''s queries','IBMCA',1,'*NBRTASKS','4','600','*ANY','*SAME','20',' ','*SAME',' ',"
    "'QSYS','1000','*BASE',20,6,60,1,0,0,0,0)",
    "INSERT INTO YKTEMPLACT (TEMPLNAME,THRESHOLD,ACTION,ACTIONDET,ACTIONPTY,ACTIONTS,ACTIONTSP,ACTIONJOB,ACTIONCPU,"
    "ACTIONWARN,PARALLEL,TASKS,QRYLMT,ASYNCJOBS,APYRMT,LOCKWAIT,INAME,ILIB) VALUES('O''Hara limits',20,"
    "'L',' ',' ',' ',' ','A',0,0,'*SAME','2','*SAME','*SAME','*SAME','*SAME','  ','*SAME')",
    "INSERT INTO YKTEMPLACT (TEMPLNAME,THRESHOLD,ACTION,ACTIONDET,ACTIONPTY,ACTIONTS,ACTIONTSP,ACTIONJOB,ACTIONCPU,"
    "ACTIONWARN,PARALLEL,TASKS,QRYLMT,ASYNCJOBS,APYRMT,LOCKWAIT,INAME,ILIB) VALUES('O''Hara limits',20,"
    "'M','QSYS/QSYSOPR',' ',' ',' ','A',0,0,'*SAME','2','*SAME','*SAME','*SAME','*SAME','  ','*SAME')",
    "INSERT INTO YKTEMPLACT (TEMPLNAME,THRESHOLD,ACTION,ACTIONDET,ACTIONPTY,ACTIONTS,ACTIONTSP,ACTIONJOB,ACTIONCPU,"
    "ACTIONWARN,PARALLEL,TASKS,QRYLMT,ASYNCJOBS,APYRMT,LOCKWAIT,INAME,ILIB) VALUES('O''Hara limits',20,"
    "'J',' ','30','500','*BASE','I',50,0,'*SAME','2','*SAME','*SAME','*SAME','*SAME','  ','*SAME')",
    "INSERT INTO YKTEMPLACT (TEMPLNAME,THRESHOLD,ACTION,ACTIONDET,ACTIONPTY,ACTIONTS,ACTIONTSP,ACTIONJOB,ACTIONCPU,"
    "ACTIONWARN,PARALLEL,TASKS,QRYLMT,ASYNCJOBS,APYRMT,LOCKWAIT,INAME,ILIB) VALUES('O''Hara limits',20,"
    "'Q',' ','*SAME','*SAME','*SAME','A',0,0,'*NBRTASKS','8','*SAME','*NONE','*SAME','*SAME','  ','*SAME')",
    "INSERT INTO YKTEMPLACT (TEMPLNAME,THRESHOLD,ACTION,ACTIONDET,ACTIONPTY,ACTIONTS,ACTIONTSP,ACTIONJOB,ACTIONCPU,"
    "ACTIONWARN,PARALLEL,TASKS,QRYLMT,ASYNCJOBS,APYRMT,LOCKWAIT,INAME,ILIB) VALUES('O''Hara limits',20,"
    "'C','CALL QGPL/NOTIFY',' ',' ',' ','A',0,0,'*SAME','2','*SAME','*SAME','*SAME','*SAME','  ','*SAME')",
    "INSERT INTO YKTEMPLACT (TEMPLNAME,THRESHOLD,ACTION,ACTIONDET,ACTIONPTY,ACTIONTS,ACTIONTSP,ACTIONJOB,ACTIONCPU,"
    "ACTIONWARN,PARALLEL,TASKS,QRYLMT,ASYNCJOBS,APYRMT,LOCKWAIT,INAME,ILIB) VALUES('O''Hara limits',20,"
    "'E',' ',' ',' ',' ','B',0,1,'*SAME','2','*SAME','*SAME','*SAME','*SAME','  ','*SAME')",
    "INSERT INTO YKTEMPLACT (TEMPLNAME,THRESHOLD,ACTION,ACTIONDET,ACTIONPTY,ACTIONTS,ACTIONTSP,ACTIONJOB,ACTIONCPU,"
    "ACTIONWARN,PARALLEL,TASKS,QRYLMT,ASYNCJOBS,APYRMT,LOCKWAIT,INAME,ILIB) VALUES('O''Hara limits',60,"
    "'L',' ',' ',' ',' ','A',0,0,'*SAME','2','*SAME','*SAME','*SAME','*SAME','  ','*SAME')",
    "INSERT INTO YKTEMPLAUD (TEMPLNAME,TEMPLDESC,EXITTYPE,TAKEACT,ACGCDE,AUDCNCT,AUDSQL,AUDT1, AUDT2, AUDT3, AUDT4, "
    "AUDSAV, AUDRST, AUDDFT,AUDFAIL,DEBUG,JOBLOG,OUTQ,LIBQ,JOBTYPE) VALUES('O''Hara limits','Night''s queries',"
    "'IBMCA',1,'*SAME',1,0,0,0,1,1,0,0,0,1,0,0,'*USRPRF','*LIBL',' ')",
};

// Pairs a template's resource values with each of its actions whose THRESHOLD equals one of the
// four threshold columns, leaving out blank names. Tests append " AND TEMPLNAME = ..." to it; the
// threshold tests are grouped in parentheses, so the added condition restricts the whole clause.
const QString navigatorView =
    QStringLiteral("SELECT * FROM YKTMPLRESJ WHERE TEMPLNAME <> ' ' AND (THRESH1 = THRESHOLD OR THRESH2 = THRESHOLD "
                   "OR THRESH3 = THRESHOLD OR THRESH4 = THRESHOLD)");

} // namespace

// The resource policy tables as the resources program writes and reads them through a
// session: the Parts' statement forms, the view of a template's resource values beside
// its actions, the exit installation, and the host's own check of who may change them.
class tst_ResourceTables : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void seededTemplatesAreListedByTheirCommands();
    void writtenTemplateReadsBackThroughTheView();
    void templateWithoutActionsKeepsItsResourceValues();
    void framesAndAssignmentsInTheClientsForms();
    void exitInstallationFollowsTheCommands();
    void exitCommandsCheckTheirValue_data();
    void exitCommandsCheckTheirValue();
    void onlyPolicyPrivilegeChangesTheTables_data();
    void onlyPolicyPrivilegeChangesTheTables();
    void objectChecksOfTheQueryOptionsFile_data();
    void objectChecksOfTheQueryOptionsFile();

private:
    // Opens a fresh session for the user, or returns null if connecting or signing on fails; every
    // caller wraps the result in QVERIFY.
    std::unique_ptr<HostClient> signOn(const QString &user);
    void run(HostClient &client, const QStringList &statements);
    // Static because it reads only the reply it is given.
    static QMap<QString, QString> record(const CallReply &reply, int row);
    QList<QVariantList> rows(const QString &sql);
    QStringList installed(HostClient &client);

    // Holds the host's files for the whole run; it is declared before m_host, so it is destroyed
    // after the host.
    QTemporaryDir m_dir;
    std::unique_ptr<HostSimulator> m_host;
};

void tst_ResourceTables::initTestCase()
{
    // Creates the host's data under the temporary directory before any simulator object is built
    // on it.
    QVERIFY(HostSimulator::initHost(m_dir.path(), nullptr));
    m_host = std::make_unique<HostSimulator>(m_dir.path());
    for (const char *user : {"ALICE", "BOB", "QSECOFR"})
        QVERIFY(m_host->addUser(QLatin1String(user), password));
    // ALICE may change the resource policies and the assignment rows of the security and
    // monitoring policies' tables; BOB has no row, which for the policies is no.
    QVERIFY(m_host->query("YKDATA", "INSERT INTO YKPRIVUSR VALUES ('EDITUARES', 'ALICE', 'YES'), "
                                    "('EDITUASEC', 'ALICE', 'YES'), ('EDITUAAUD', 'ALICE', 'YES')").ok);
    // Started only after the users and privilege rows exist, so every session sees them.
    QVERIFY(m_host->start());
}

// Removes only the rows of the name the tests write, so the seeded templates stay and a test that
// failed midway cannot leave duplicates for the next one. The doubled quote is SQL escaping for
// O'Hara.
void tst_ResourceTables::init()
{
    for (const char *table : {"YKTEMPLSEC", "YKTEMPLRES", "YKTEMPLACT", "YKTEMPLAUD"})
        QVERIFY(m_host->query("YKDATA", QStringLiteral("DELETE FROM %1 WHERE TEMPLNAME = 'O''Hara limits'").arg(table)).ok);
}

std::unique_ptr<HostClient> tst_ResourceTables::signOn(const QString &user)
{
    auto client = std::make_unique<HostClient>();
    if (!client->connectTo(m_host->port()) || !client->signOn(user, password))
        return nullptr;
    return client;
}

// QVERIFY2 inside a helper returns only from run. The test is still marked failed, but its
// remaining lines keep executing.
void tst_ResourceTables::run(HostClient &client, const QStringList &statements)
{
    for (const QString &statement : statements) {
        const CallReply reply = client.execute(statement, QStringLiteral("YKSQLEXEC0"));
        // A statement counts as done only when the reply is complete and carries no messages; the
        // failure text names the statement and joins its messages.
        QVERIFY2(reply.complete && reply.messages.isEmpty(), qPrintable(statement + ": " + reply.messages.join(' ')));
    }
}

// Trimming both names and values removes fixed-length padding, so a blank CHAR column reads as an
// empty string, for example JOBTYPE ' ' becomes "". A row past the end yields an empty list from
// value(), so every field maps to an empty string. With duplicate field names, insert keeps the
// last one.
QMap<QString, QString> tst_ResourceTables::record(const CallReply &reply, int row)
{
    QMap<QString, QString> values;
    for (int i = 0; i < reply.fields.size(); ++i)
        values.insert(reply.fields.at(i).name.trimmed(), reply.records.value(row).value(i).trimmed());
    return values;
}

// Queries the host directly, outside any session's authority. On failure it logs the error and
// still returns whatever rows the result holds.
QList<QVariantList> tst_ResourceTables::rows(const QString &sql)
{
    const QueryResult result = m_host->query("YKDATA", sql);
    if (!result.ok)
        qWarning() << result.error;
    return result.rows;
}

// Builds "COMMAND=PROGRAM" strings, such as "RUNQRY=YKRVEXIT", in the order the host returns its
// records. The tests compare whole lists and index into them, so that order matters.
QStringList tst_ResourceTables::installed(HostClient &client)
{
    // One remote character parameter of length 11.
    const CallReply reply = client.call(QStringLiteral("YKRVINST"), {{"ATTRIB", Wire::RemoteChar, 11, QStringLiteral("dummy")}});
    QStringList exits;
    for (int i = 0; i < reply.records.size(); ++i) {
        const auto exit = record(reply, i);
        exits << exit.value("COMMAND") + u'=' + exit.value("PROGRAM");
    }
    return exits;
}

void tst_ResourceTables::seededTemplatesAreListedByTheirCommands()
{
    const auto alice = signOn("ALICE");
    QVERIFY(alice);
    // Read through ALICE's session, so the listing also shows the session can read the permission
    // table.
    const CallReply permissions = alice->select("SELECT * FROM YKTEMPLSEC WHERE TEMPLNAME <> ' ' ");
    QStringList listed;
    for (int i = 0; i < permissions.records.size(); ++i)
        listed << record(permissions, i).value("EXITTYPE") + u' ' + record(permissions, i).value("TEMPLNAME");
    // Sorting makes the comparison independent of the order the host returns rows in.
    listed.sort();
    QCOMPARE(listed, (QStringList{"IBMCA SQLGOVERN", "OPNQRYF DAYTIME", "RUNQRY BATCHLIMIT", "RUNSQLSTM SCRIPTS",
                                  "STRSQL NOSTRSQL"}));
    // Every seeded template has its resource row, its tracking row and an assignment to
    // a frame that exists.
    const CallReply view = alice->select(navigatorView);
    // The view returns one row per action, so names are collected in a set; five distinct names
    // means each seeded template appears.
    QSet<QString> viewed;
    for (int i = 0; i < view.records.size(); ++i)
        viewed << record(view, i).value("TEMPLNAME");
    QCOMPARE(viewed.size(), 5);
    QCOMPARE(rows("SELECT COUNT(*) FROM YKTEMPLAUD").at(0).at(0).toInt(), 5);
    QCOMPARE(rows("SELECT COUNT(*) FROM YKMONRES R JOIN YKTIME T ON T.TIMEID = R.TIMEID "
                  "JOIN YKTEMPLSEC S ON S.TEMPLNAME = R.TEMPLNAME AND S.EXITTYPE = R.EXITTYPE")
                 .at(0).at(0).toInt(),
             5);
}

void tst_ResourceTables::writtenTemplateReadsBackThroughTheView()
{
    const auto alice = signOn("ALICE");
    QVERIFY(alice);
    // Writes all ten statements in order: permission, resources, seven actions, tracking.
    run(*alice, templateStatements);
    const CallReply view = alice->select(navigatorView + " AND TEMPLNAME = 'O''Hara limits'");
    QCOMPARE(view.messages, QStringList());
    QCOMPARE(view.records.size(), 7); // six actions of threshold 1, one of threshold 2
    QStringList actions;
    for (int i = 0; i < view.records.size(); ++i)
        actions << record(view, i).value("THRESHOLD") + record(view, i).value("ACTION");
    // The expected order matches the order the action rows were inserted, not the order of the
    // letters.
    QCOMPARE(actions, (QStringList{"20L", "20M", "20J", "20Q", "20C", "20E", "60L"}));
    // Row 0 carries the template's resource values. The view names them differently from the
    // table: a P suffix for resource values (QRYLMTP), and ACTDTS and JOBPTYP for ACTIONDTS and
    // JOBPTY. The escaped 'O''Hara limits' reads back as O'Hara limits.
    const auto first = record(view, 0);
    const QMap<QString, QString> resources = {
        {"TEMPLNAME", "O'Hara limits"}, {"TEMPLDESC", "Night's queries"}, {"TAKEACT", "1"}, {"JOBPTYP", "20"},
        {"ACTDTS", "1000"}, {"ACTDTSP", "*BASE"}, {"QRYLMTP", "600"}, {"PARALLELP", "*NBRTASKS"}, {"TASKSP", "4"},
        {"ASYNCJOBSP", "*ANY"}, {"ILIBP", "QSYS"}, {"JOBTYPE", ""}, {"THRESH1", "20"}, {"THRESH2", "60"},
        {"THRESH3", "0"}, {"THRESH4", "0"}};
    for (auto it = resources.cbegin(); it != resources.cend(); ++it)
        QCOMPARE(first.value(it.key()), it.value());
    // Row 2 is the J action, whose priority, time slice, job and CPU values were written as
    // '30','500','*BASE','I',50.
    const auto job = record(view, 2);
    QCOMPARE((QStringList{job.value("ACTIONPTY"), job.value("ACTIONTS"), job.value("ACTIONTSP"), job.value("ACTIONJOB"),
                          job.value("ACTIONCPU")}),
             (QStringList{"30", "500", "*BASE", "I", "50"}));
    // Row 3 is the Q action; its action-level query values carry an A suffix in the view.
    const auto query = record(view, 3);
    QCOMPARE((QStringList{query.value("PARALLELA"), query.value("TASKSA"), query.value("ASYNCJOBSA")}),
             (QStringList{"*NBRTASKS", "8", "*NONE"}));
    QCOMPARE(record(view, 4).value("ACTIONDET"), QStringLiteral("CALL QGPL/NOTIFY"));
    QCOMPARE(record(view, 5).value("ACTIONWARN"), QStringLiteral("1"));
    // The duplicate check finds the name, the tracking row holds what was written.
    QCOMPARE(alice->select("SELECT TEMPLNAME FROM YKTEMPLAUD WHERE TEMPLNAME = 'O''Hara limits'").records.size(), 1);
    // Direct host values keep their types: the flags come back as numbers and OUTQ as text.
    QCOMPARE(rows("SELECT AUDCNCT, AUDT3, AUDT4, AUDFAIL, OUTQ FROM YKTEMPLAUD WHERE TEMPLNAME = 'O''Hara limits'"),
             (QList<QVariantList>{{1, 1, 1, 1, "*USRPRF"}}));
    // The writer's deletes remove every row of the name.
    run(*alice, {"DELETE FROM YKTEMPLAUD WHERE TEMPLNAME = 'O''Hara limits'",
                 "DELETE FROM YKTEMPLRES WHERE TEMPLNAME = 'O''Hara limits'",
                 "DELETE FROM YKTEMPLACT WHERE TEMPLNAME = 'O''Hara limits'",
                 "DELETE FROM YKTEMPLSEC WHERE TEMPLNAME = 'O''Hara limits'"});
    // After the four deletes no row of the name remains anywhere the view reads.
    QCOMPARE(alice->select(navigatorView + " AND TEMPLNAME = 'O''Hara limits'").records.size(), 0);
}

void tst_ResourceTables::templateWithoutActionsKeepsItsResourceValues()
{
    const auto alice = signOn("ALICE");
    QVERIFY(alice);
    // Only the permission and resource rows: thresholds without actions, or none at all.
    run(*alice, {templateStatements.at(0), QString(templateStatements.at(1)).replace("20,6,60,1,0,0,0,0", "0,0,0,0,0,0,0,0")});
    // The copy replaces the eight threshold and count values with zeroes, so no threshold has
    // actions and no action rows are written. One row is still expected: its THRESHOLD of 0 equals
    // THRESH1 of 0, so the view's condition still holds.
    const CallReply view = alice->select(navigatorView + " AND TEMPLNAME = 'O''Hara limits'");
    QCOMPARE(view.records.size(), 1);
    const auto only = record(view, 0);
    QCOMPARE(only.value("QRYLMTP"), QStringLiteral("600"));
    QCOMPARE(only.value("ACTION"), QString()); // no action: a blank letter
    // A missing action reads as threshold 0, which is what lets the row pass the view's threshold
    // test.
    QCOMPARE(only.value("THRESHOLD"), QStringLiteral("0"));
}

void tst_ResourceTables::framesAndAssignmentsInTheClientsForms()
{
    const auto alice = signOn("ALICE");
    QVERIFY(alice);
    // A security assignment written directly by the host, as a profile other than ALICE, used to
    // check that the cleanup below leaves it alone.
    QVERIFY(m_host->query("YKDATA", "INSERT INTO YKMONSEC (PROFILE, STARTTIME, ENDTIME, EXITTYPE) "
                                    "VALUES ('BOB', '08:00:00', '17:00:00', 'ODBC')").ok);
    const QList<QVariantList> securityRows = rows("SELECT COUNT(*) FROM YKMONSEC WHERE TIMEID = 0");
    // Frames rewritten as the frame editor does (an overnight one among them), then
    // assignments to two frames, then one frame deleted and the orphans cleaned up.
    run(*alice, {"DELETE FROM YKDATA/YKTIME",
                 "INSERT INTO YKDATA/YKTIME (TIMEID, TIMENAME, TIMEDESC, TIMESTART, TIMEEND) "
                 "VALUES(41,'Day','Day''s work','08:00:00','17:00:00')",
                 "INSERT INTO YKDATA/YKTIME (TIMEID, TIMENAME, TIMEDESC, TIMESTART, TIMEEND) "
                 "VALUES(42,'Late','Night shift','22:00:00','06:00:00')"});
    // Gives each of the three tables two ALICE assignments, SQLGOVERN on frame 41 and BATCHLIMIT
    // on frame 42: six inserts in all.
    for (const char *table : {"YKMONAUD", "YKMONRES", "YKMONSEC"}) {
        for (const char *values : {"'SQLGOVERN',41,'ALICE','IBMCA'", "'BATCHLIMIT',42,'ALICE','RUNQRY'"})
            run(*alice, {QStringLiteral("INSERT INTO %1 (TEMPLNAME,TIMEID,PROFILE,EXITTYPE) VALUES(%2)")
                             .arg(QLatin1String(table), QLatin1String(values))});
    }
    const QString assignments = "SELECT PROFILE, TIMEID, TEMPLNAME, EXITTYPE FROM YKMONRES WHERE TEMPLNAME <> ' ' ";
    QCOMPARE(alice->select(assignments + "AND PROFILE = 'ALICE'").records.size(), 2);
    // The overnight frame is stored with its end before its start, unchanged.
    QCOMPARE(rows("SELECT TIMESTART, TIMEEND FROM YKTIME WHERE TIMENAME = 'Late'"),
             (QList<QVariantList>{{"22:00:00", "06:00:00"}}));
    // A name read back with its trailing blank still matches (fixed-length comparison).
    QCOMPARE(alice->select(assignments + "AND TEMPLNAME = 'SQLGOVERN ' AND PROFILE = 'ALICE'").records.size(), 1);
    // Removes frame 42's assignments and the frame itself, then every assignment whose frame no
    // longer exists; this also removes the seeded ones, whose frames the rewrite deleted. Finally
    // only YKMONRES loses SQLGOVERN on 41. The mixed qualified, unqualified and lower-case forms
    // are sent as written.
    run(*alice, {"DELETE FROM YKMONAUD WHERE TIMEID IN (42 )", "DELETE FROM YKMONSEC WHERE TIMEID IN (42 )",
                 "DELETE FROM YKMONRES WHERE TIMEID IN (42 )",
                 "DELETE FROM YKTIME   WHERE TIMEID IN (42)",
                 "DELETE FROM YKDATA/YKMONRES WHERE timeid <> 0 and timeid not in (select timeid from YKDATA/yktime)",
                 "DELETE FROM YKDATA/YKMONSEC WHERE timeid <> 0 and timeid not in (select timeid from YKDATA/yktime)",
                 "DELETE FROM YKDATA/YKMONAUD WHERE timeid <> 0 and timeid not in (select timeid from YKDATA/yktime)",
                 // the frames 1 and 2 of the seeded assignments went with the rewrite
                 "delete from ykmonres where templname = 'SQLGOVERN ' and profile = 'ALICE' and timeid = 41"});
    // ALICE's resource assignments on both frames are now gone.
    QCOMPARE(alice->select(assignments + "AND PROFILE = 'ALICE'").records.size(), 0);
    // The table is empty: the seeded rows, frame 42's rows and the last SQLGOVERN row have all
    // been removed. seededTemplatesAreListedByTheirCommands counts the seeded assignments and runs
    // earlier, before this rewrite.
    QCOMPARE(rows("SELECT COUNT(*) FROM YKMONRES"), (QList<QVariantList>{{0}}));
    QCOMPARE(rows("SELECT COUNT(*) FROM YKMONSEC WHERE TIMEID = 0"), securityRows);
    // The two other tables keep the assignment to the surviving frame 41.
    for (const char *table : {"YKMONSEC", "YKMONAUD"})
        QCOMPARE(rows(QStringLiteral("SELECT TEMPLNAME, TIMEID FROM %1 WHERE PROFILE = 'ALICE'").arg(QLatin1String(table))),
                 (QList<QVariantList>{{"SQLGOVERN", 41}}));
}

void tst_ResourceTables::exitInstallationFollowsTheCommands()
{
    const auto alice = signOn("ALICE");
    QVERIFY(alice);
    // Starting state: only the RUNQRY exit is installed. Later tests compare against whatever
    // state this test leaves.
    QCOMPARE(installed(*alice),
             (QStringList{"RUNQRY=YKRVEXIT", "OPNQRYF=*NONE", "ODBC=*NONE", "STRSQL=*NONE", "RUNSQLSTM=*NONE"}));
    QCOMPARE(alice->command("ADDRVEXIT FUNCTION(*ODBC)").messages, QStringList());
    QCOMPARE(alice->command("RMVRVEXIT FUNCTION(*RUNQRY)").messages, QStringList());
    // A library-qualified command name acts the same as the plain one.
    QCOMPARE(alice->command("YKPGM/ADDRVEXIT FUNCTION(*STRSQL)").messages, QStringList());
    QCOMPARE(installed(*alice),
             (QStringList{"RUNQRY=*NONE", "OPNQRYF=*NONE", "ODBC=YKRVEXIT", "STRSQL=YKRVEXIT", "RUNSQLSTM=*NONE"}));
    // Others are refused by the host whatever their client checked; nothing changes.
    const auto bob = signOn("BOB");
    QVERIFY(bob);
    // BOB has no privilege row; the host refuses him with an authority message.
    QCOMPARE(bob->command("RMVRVEXIT FUNCTION(*ODBC)").messages,
             QStringList{"CPF2189 - Not authorized to object RMVRVEXIT in YKPGM type *CMD."});
    // Index 2 is ODBC in the host's listing order, so its program is still YKRVEXIT after BOB's
    // refusal.
    QCOMPARE(installed(*bob).at(2), QStringLiteral("ODBC=YKRVEXIT"));
    // Put back as it was for the other tests.
    QCOMPARE(alice->command("RMVRVEXIT FUNCTION(*ODBC)").messages, QStringList());
    QCOMPARE(alice->command("RMVRVEXIT FUNCTION(*STRSQL)").messages, QStringList());
    QCOMPARE(alice->command("ADDRVEXIT FUNCTION(*RUNQRY)").messages, QStringList());
}

void tst_ResourceTables::exitCommandsCheckTheirValue_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    // Each row has a value the commands reject; the message quotes the value exactly as given,
    // even when it is empty.
    QTest::newRow("not a command") << "ADDRVEXIT FUNCTION(*FTP)" << "CPD0084 - Value '*FTP' for parameter FUNCTION not valid.";
    QTest::newRow("no asterisk") << "RMVRVEXIT FUNCTION(ODBC)" << "CPD0084 - Value 'ODBC' for parameter FUNCTION not valid.";
    QTest::newRow("empty") << "ADDRVEXIT FUNCTION()" << "CPD0084 - Value '' for parameter FUNCTION not valid.";
}

void tst_ResourceTables::exitCommandsCheckTheirValue()
{
    QFETCH(QString, command);
    QFETCH(QString, message);
    const auto alice = signOn("ALICE");
    QVERIFY(alice);
    // Taken before the bad command so the test can show the refusal changed nothing.
    const QStringList before = installed(*alice);
    QCOMPARE(alice->command(command).messages, QStringList{message});
    QCOMPARE(installed(*alice), before);
}

void tst_ResourceTables::onlyPolicyPrivilegeChangesTheTables_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("refused");
    // Six statements: a frame, an assignment, and the template's permission, resource, first
    // action and tracking rows. Each one gets three data rows.
    const QStringList statements = {
        "INSERT INTO YKTIME (TIMEID, TIMENAME, TIMEDESC, TIMESTART, TIMEEND) VALUES(77,'X','X','01:00:00','02:00:00')",
        "INSERT INTO YKMONRES (TEMPLNAME,TIMEID,PROFILE,EXITTYPE) VALUES('X',77,'BOB','IBMCA')",
        templateStatements.at(0), templateStatements.at(1), templateStatements.at(2), templateStatements.last()};
    for (const QString &statement : statements) {
        // Takes the third space-separated word and cuts it at '(': "INSERT INTO YKTEMPLSEC
        // (TEMPLNAME,..." gives "YKTEMPLSEC". The six table names differ, so the data row names
        // are unique.
        const QString table = statement.section(u' ', 2, 2).section(u'(', 0, 0);
        QTest::addRow("BOB %s", qPrintable(table)) << "BOB" << statement << true;
        QTest::addRow("ALICE %s", qPrintable(table)) << "ALICE" << statement << false;
        // QSECOFR has no privilege row but is expected to be allowed.
        QTest::addRow("QSECOFR %s", qPrintable(table)) << "QSECOFR" << statement << false;
    }
}

void tst_ResourceTables::onlyPolicyPrivilegeChangesTheTables()
{
    QFETCH(QString, user);
    QFETCH(QString, statement);
    QFETCH(bool, refused);
    const QString table = statement.section(u' ', 2, 2).section(u'(', 0, 0);
    const QString count = QStringLiteral("SELECT COUNT(*) FROM %1").arg(table);
    // Counted through the host so the count does not depend on the user's authority.
    const int before = rows(count).at(0).at(0).toInt();
    const auto client = signOn(user);
    QVERIFY(client);
    const CallReply reply = client->execute(statement, QStringLiteral("YKSQLEXEC0"));
    // Refusal is judged by the first message only; with no messages value(0) is empty and the
    // check reads false.
    QCOMPARE(reply.messages.value(0).startsWith("SQL0551"), refused);
    // An allowed statement adds exactly one row; a refused one adds none.
    QCOMPARE(rows(count).at(0).at(0).toInt(), before + (refused ? 0 : 1));
    // Frame 77 and its assignment are removed here; the template rows are removed by init before
    // the next data row, so ALICE and QSECOFR never insert a duplicate.
    QVERIFY(m_host->query("YKDATA", QStringLiteral("DELETE FROM YKTIME WHERE TIMEID = 77")).ok);
    QVERIFY(m_host->query("YKDATA", QStringLiteral("DELETE FROM YKMONRES WHERE TIMEID = 77")).ok);
}

void tst_ResourceTables::objectChecksOfTheQueryOptionsFile_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    // An empty message means the object exists and the command should return no messages.
    QTest::newRow("query options file") << "CHKOBJ QSYS/QAQQINI *FILE" << QString();
    QTest::newRow("library") << "CHKOBJ QSYS/YKDATA *LIB" << QString();
    QTest::newRow("no such file") << "CHKOBJ QGPL/QAQQINI *FILE" << "CPF9801 - Object QAQQINI in library QGPL not found.";
    QTest::newRow("no such library") << "CHKOBJ NOLIB/QAQQINI *FILE" << "CPF9810 - Library NOLIB not found.";
}

void tst_ResourceTables::objectChecksOfTheQueryOptionsFile()
{
    QFETCH(QString, command);
    QFETCH(QString, message);
    const auto alice = signOn("ALICE");
    QVERIFY(alice);
    // An empty expected message stands for an empty message list, not a list holding one empty
    // string.
    QCOMPARE(alice->command(command).messages, message.isEmpty() ? QStringList() : QStringList{message});
}

// Runs the tests with a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_ResourceTables)
#include "tst_ResourceTables.moc"
