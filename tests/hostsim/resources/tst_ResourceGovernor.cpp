/*
 * Drives the resource governor end to end. Each test adds policy templates with threshold actions,
 * resource defaults and tracking options, assigns them to profiles, reloads the policies and signs
 * users on. It then runs the light, medium and heavy statements (estimated at 2 for medium and 3
 * for heavy) and checks the returned messages, whether the host ran the statement, the job's
 * attributes, and the YKRVLOG rows. The order is add, assign, reload, sign on, because an
 * assignment governs nothing until a reload. The report test keeps one set of governed requests
 * across its data rows through keepsPolicies and m_reportsReady.
 */
#include "tests/hostsim/resources/GovernorTest.h"

#include "hostsim/jobs/Job.h"
#include "hostsim/jobs/JobTable.h"

#include "platform/report/ReportDefinition.h"

#include "hostaccess/wire/WireConstants.h"

#include <QtTest>

using namespace governed;

// The host governs each SQL request of a session by the resource policy template in
// force for its user at the host's clock, once the ODBC policy manager is installed and
// the policies reloaded: permission, thresholds of the statement's estimated run time
// with their actions, resource defaults, and the tracking rows the reports read.
class tst_ResourceGovernor : public GovernorTest
{
    Q_OBJECT

private slots:
    void aboveTheSecondThresholdTheStatementIsCancelledAndLogged();
    void simulationRunsTheStatementAndLogsWhatItWouldHaveDone();
    void outsideTheFrameTheStatementRunsUngoverned();
    void disallowedInterfaceRefusesTheRequest();
    void userBeforeGroupBeforePublic_data();
    void userBeforeGroupBeforePublic();
    void eachTemplateGovernsByItsOwnRows_data();
    void eachTemplateGovernsByItsOwnRows();
    void defaultsFollowTheTemplateOfEachInterface();
    void nothingIsGovernedWithoutThePolicyManagerOrBeforeTheReload();
    void thePolicyManagersAreWhatTheHostsTableSays();
    void jobTypesSelectWhatGovernsServerJobs_data();
    void jobTypesSelectWhatGovernsServerJobs();
    void actionsAndDefaultsChangeTheJob();
    void actionsWithBadValuesFailAndAreLogged_data();
    void actionsWithBadValuesFailAndAreLogged();
    void trackingRowsFollowTheTrackingOptions();
    void reportsReadThePoliciesAndTheEvents_data();
    void reportsReadThePoliciesAndTheEvents();
    void logRowsStayOutOfTheUsersTransaction();
    void loggingWaitsForNoOtherWriter();
    void queryTimeLimitRefusesByTheEstimate();
    void governedUserCannotRaiseItsLimit_data();
    void governedUserCannotRaiseItsLimit();
    void reloadRestoresTheDefaults();

private:
    // Returns true only for the report test, and only once its first data row has made the
    // template and logged the requests, so the later rows share those policies and log rows. For
    // every other test, and for that first row, it returns false.
    bool keepsPolicies() const override
    {
        // The report rows all read the one set of governed requests their first row made.
        return m_reportsReady && QLatin1String(QTest::currentTestFunction()) == "reportsReadThePoliciesAndTheEvents";
    }

    // Set by the first data row of the report test after its three requests are logged; nothing in
    // this class clears it.
    bool m_reportsReady = false;
};

void tst_ResourceGovernor::aboveTheSecondThresholdTheStatementIsCancelledAndLogged()
{
    // Log actions at 2 and 3 and a warned cancel at 3, so heavy reaches both numbers while medium
    // reaches only 2.
    addTemplate("LIMITS", true, true, {"2:" + logAction, "3:" + logAction, "3:" + cancelWarned});
    assign("LIMITS", "ALICE");
    reload();
    const auto alice = signOn("ALICE");
    QVERIFY(alice);

    // Cleared so that the statement check below sees only what this test runs.
    m_host->clearLog();
    const CallReply cancelled = alice->select(heavy);
    // The estimate of 3 only equals the cancel's 3, yet the statement is cancelled: a threshold
    // acts on reaching its number.
    QCOMPARE(cancelled.messages, QStringList{"SQL0666 - Estimated query processing time 3 exceeds limit 3."});
    QVERIFY(cancelled.records.isEmpty());
    QVERIFY(!m_host->statements().contains(heavy)); // never run
    // Only the highest threshold reached acts. Heavy at 3 gives the T2 entries and the warning,
    // and no T1 entry from the row at 2.
    QCOMPARE(events("ALICE"), (QStringList{"T2 L 3 N 3", "WARN E 3 N 3", "T2 E 3 N 3"}));

    const CallReply belowSecond = alice->select(medium);
    QCOMPARE(belowSecond.messages, QStringList());
    // medium runs and returns its count of 60000; its estimate of 2 reaches only the row at 2.
    QCOMPARE(belowSecond.column(0), QStringList{"60000"});
    QCOMPARE(alice->select(light).messages, QStringList());
    QCOMPARE(events("ALICE").mid(3), QStringList{"T1 L 2 N 2"}); // nothing for the light one
}

void tst_ResourceGovernor::simulationRunsTheStatementAndLogsWhatItWouldHaveDone()
{
    // The first flag false makes TRIAL only simulate. Heavy runs and returns its row, and its log
    // rows read Y where the enforcing test logs N.
    addTemplate("TRIAL", false, true, {"3:" + logAction, "3:" + cancelWarned});
    assign("TRIAL", "ALICE");
    reload();
    const auto alice = signOn("ALICE");
    QVERIFY(alice);
    const CallReply ran = alice->select(heavy);
    QCOMPARE(ran.messages, QStringList());
    QCOMPARE(ran.records.size(), 1);
    QCOMPARE(events("ALICE"), (QStringList{"T2 L 3 Y 3", "T2 E 3 Y 3"}));
}

void tst_ResourceGovernor::outsideTheFrameTheStatementRunsUngoverned()
{
    addTemplate("LIMITS", true, true, {"3:" + cancelWarned});
    assign("LIMITS", "ALICE", 1); // 08:00 to 17:00
    reload();
    const auto alice = signOn("ALICE");
    QVERIFY(alice);
    QVERIFY(!alice->select(heavy).messages.isEmpty());
    const int logged = events("ALICE").size();
    // Hours 17 and 23, and 7 before the frame opens, all run ungoverned. Hour 17 is outside, so
    // the frame ends before its closing hour, while 8 governs again.
    for (int hour : {17, 23, 7}) {
        m_host->setClock(at(hour));
        QCOMPARE(alice->select(heavy).messages, QStringList());
    }
    // No log rows are added outside the frame, so ungoverned requests are not tracked either.
    QCOMPARE(events("ALICE").size(), logged);
    m_host->setClock(at(8));
    QVERIFY(!alice->select(heavy).messages.isEmpty());
}

void tst_ResourceGovernor::disallowedInterfaceRefusesTheRequest()
{
    // The third flag false disallows SQL for the whole template, so no thresholds are needed.
    addTemplate("NOSQL", true, false, {});
    assign("NOSQL", "ALICE");
    // The officer is assigned the same refusing template, so the end of the test shows that even
    // an assigned QSECOFR still runs.
    assign("NOSQL", "QSECOFR");
    reload();
    const auto alice = signOn("ALICE");
    QVERIFY(alice);
    // Cleared so the check that light never ran looks only at this request.
    m_host->clearLog();
    QCOMPARE(alice->select(light).messages,
             QStringList{"CPF9898 - User profile ALICE is not allowed to use SQL statements (ODBC/JDBC) at this time: "
                         "refused by resource policy NOSQL."});
    QVERIFY(!m_host->statements().contains(light));
    // One DENY row is the whole of ALICE's log for the refused request.
    QCOMPARE(events("ALICE"), QStringList{"DENY  0 N 0"});
    // Requests that carry no statement are not SQL requests.
    QCOMPARE(alice->call(QStringLiteral("YKGENID"), {{QStringLiteral("ID"), Wire::RemoteLong, 4, 0}}).messages,
             QStringList());
    // No policy locks the security officer out.
    const auto officer = signOn("QSECOFR");
    QVERIFY(officer);
    QCOMPARE(officer->select(light).messages, QStringList());
}

void tst_ResourceGovernor::userBeforeGroupBeforePublic_data()
{
    QTest::addColumn<QStringList>("assignments"); // "PROFILE TEMPLATE"
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("refused");
    // The rows treat BOB as a member of OPERGRP and CAROL as a member of no group. A user's own
    // assignment wins over its group's, and a group's wins over *PUBLIC.
    QTest::newRow("public") << QStringList{"*PUBLIC NOSQL"} << "CAROL" << true;
    QTest::newRow("group governs its member") << QStringList{"*PUBLIC OPEN", "OPERGRP NOSQL"} << "BOB" << true;
    QTest::newRow("group leaves others") << QStringList{"OPERGRP NOSQL"} << "CAROL" << false;
    QTest::newRow("own before the group's") << QStringList{"OPERGRP NOSQL", "BOB OPEN"} << "BOB" << false;
    QTest::newRow("group before public") << QStringList{"*PUBLIC NOSQL", "OPERGRP OPEN"} << "BOB" << false;
}

void tst_ResourceGovernor::userBeforeGroupBeforePublic()
{
    QFETCH(QStringList, assignments);
    QFETCH(QString, user);
    QFETCH(bool, refused);
    addTemplate("NOSQL", true, false, {});
    addTemplate("OPEN", true, true, {});
    for (const QString &assignment : assignments)
        assign(assignment.section(u' ', 1), assignment.section(u' ', 0, 0));
    reload();
    const auto client = signOn(user);
    QVERIFY(client);
    // Any returned message counts as a refusal. NOSQL refuses even the light statement, while OPEN
    // has no thresholds to act on.
    QCOMPARE(!client->select(light).messages.isEmpty(), refused);
}

void tst_ResourceGovernor::eachTemplateGovernsByItsOwnRows_data()
{
    // TEMPLNAME compares with its case, and a name may stand for a template of each
    // command: each user is governed by the template assigned to it.
    QTest::addColumn<QString>("other");        // the allowing template's name
    QTest::addColumn<QString>("otherCommand"); // and command
    QTest::addColumn<bool>("deniedFirst");     // the disallowing template written before the other
    // Rows vary the allowing template's case or command, and whether Strict is written before it,
    // so the result must not depend on which row a lookup meets first.
    QTest::newRow("case, denying one first") << "STRICT" << "IBMCA" << true;
    QTest::newRow("case, denying one last") << "STRICT" << "IBMCA" << false;
    QTest::newRow("another command's, denying one first") << "Strict" << "RUNQRY" << true;
    QTest::newRow("another command's, denying one last") << "Strict" << "RUNQRY" << false;
}

void tst_ResourceGovernor::eachTemplateGovernsByItsOwnRows()
{
    QFETCH(QString, other);
    QFETCH(QString, otherCommand);
    QFETCH(bool, deniedFirst);
    const QString defaults = "'*SYSVAL', '2', '*SYSVAL', '*NONE', '*SAME', '*SAME', ' ', '*SAME', ' ', 'QUSRSYS', "
                             "'*SAME', '*SAME'";
    const QString tracking = "0, 0, 1, 1, 1, 1, 0, 0, 0, 1";
    if (deniedFirst)
        addTemplate("Strict", true, false, {});
    addTemplate(other, true, true, {}, defaults, tracking, otherCommand);
    if (!deniedFirst)
        addTemplate("Strict", true, false, {});
    assign("Strict", "ALICE");
    // CAROL's assignment names the same command as her template, and ALICE's names none.
    assign(other, "CAROL", 1, otherCommand);
    reload();
    const auto alice = signOn("ALICE");
    const auto carol = signOn("CAROL");
    QVERIFY(alice && carol);
    // ALICE gets the refusal naming Strict in its exact case, whichever template was written
    // first.
    QCOMPARE(alice->select(light).messages,
             QStringList{"CPF9898 - User profile ALICE is not allowed to use SQL statements (ODBC/JDBC) at this time: "
                         "refused by resource policy Strict."});
    QCOMPARE(carol->select(light).messages, QStringList());
}

void tst_ResourceGovernor::defaultsFollowTheTemplateOfEachInterface()
{
    // One name for the SQL requests (limit 5 seconds) and the scripts (limit 2).
    const QString defaults = "'*SYSVAL', '2', '%1', '*NONE', '*SAME', '*SAME', ' ', '*SAME', ' ', 'QUSRSYS', '*SAME', "
                             "'*SAME'";
    const QString tracking = "0, 0, 1, 1, 1, 1, 0, 0, 0, 1";
    // The same template name is added twice, once per exit type: IBMCA with 5 and RUNSQLSTM with
    // 2, each substituted into the defaults' %1.
    for (const auto &[exitType, limit] : {std::pair{"IBMCA", "5"}, std::pair{"RUNSQLSTM", "2"}}) {
        addTemplate("SHARED", true, true, {}, defaults.arg(QLatin1String(limit)), tracking, QLatin1String(exitType));
        assign("SHARED", "ALICE", 1, QLatin1String(exitType));
    }
    reload();
    const auto alice = signOn("ALICE");
    QVERIFY(alice);
    // Creates the source file that scripts are read from; its messages are not checked.
    alice->command(QStringLiteral("CRTSRCPF FILE(QGPL/GOVSRC) RCDLEN(92) MBR(*NONE)"));
    QCOMPARE(alice->select(heavy).messages, QStringList()); // 3 seconds, within the requests' 5
    const QString member = scriptOf(*alice, "INSERT INTO QGPL.GOVWORK\n" + heavy);
    QVERIFY(!member.isEmpty());
    // The same heavy statement, sent as a RUNSQLSTM script, meets that template's limit of 2 and
    // is refused with its estimate of 3.
    const QStringList refused =
        alice->command(QStringLiteral("RUNSQLSTM SRCFILE(QGPL/GOVSRC) SRCMBR(%1) COMMIT(*NONE)").arg(member)).messages;
    QCOMPARE(refused.size(), 1);
    QVERIFY2(refused.first().endsWith(QLatin1String("exceeds limit 2.")), qPrintable(refused.first()));
}

// One session is used throughout, so the governor must follow the reload, RMVRVEXIT and ADDRVEXIT
// without a new sign-on.
void tst_ResourceGovernor::nothingIsGovernedWithoutThePolicyManagerOrBeforeTheReload()
{
    addTemplate("NOSQL", true, false, {});
    assign("NOSQL", "ALICE");
    const auto alice = signOn("ALICE");
    QVERIFY(alice);
    QCOMPARE(alice->select(light).messages, QStringList()); // not reloaded yet
    reload();
    QVERIFY(!alice->select(light).messages.isEmpty());
    command("RMVRVEXIT FUNCTION(*ODBC)");
    QCOMPARE(alice->select(light).messages, QStringList());
    command("ADDRVEXIT FUNCTION(*ODBC)");
    QVERIFY(!alice->select(light).messages.isEmpty());
}

// The security officer may change QSYS/HSRVEXIT with SQL as with the commands: the
// governor follows the table that YKRVINST and the install dialog show.
void tst_ResourceGovernor::thePolicyManagersAreWhatTheHostsTableSays()
{
    addTemplate("NOSQL", true, false, {});
    assign("NOSQL", "ALICE");
    reload();
    const auto alice = signOn("ALICE");
    QVERIFY(alice);
    // Reads, through the officer, the program recorded for the ODBC row, trimmed of surrounding
    // blanks.
    const auto installed = [this] {
        return m_officer->select(QStringLiteral("SELECT PROGRAM FROM QSYS.HSRVEXIT WHERE COMMAND = 'ODBC'"))
            .column(0)
            .value(0)
            .trimmed();
    };
    QVERIFY(!alice->select(light).messages.isEmpty());
    // Setting PROGRAM to *NONE does with SQL what removing the exit does. It is committed before
    // the check so the change is not left in the officer's open transaction.
    QCOMPARE(m_officer->execute(QStringLiteral("UPDATE QSYS.HSRVEXIT SET PROGRAM = '*NONE', LIBRARY = ' ' "
                                               "WHERE COMMAND = 'ODBC'"))
                 .messages,
             QStringList());
    QCOMPARE(m_officer->execute(QStringLiteral("COMMIT")).messages, QStringList());
    QCOMPARE(installed(), QStringLiteral("*NONE"));
    QCOMPARE(alice->select(light).messages, QStringList());
    // Putting YKRVEXIT in YKPGM back restores governing, as ADDRVEXIT does.
    QCOMPARE(m_officer->execute(QStringLiteral("UPDATE QSYS.HSRVEXIT SET PROGRAM = 'YKRVEXIT', LIBRARY = 'YKPGM' "
                                               "WHERE COMMAND = 'ODBC'"))
                 .messages,
             QStringList());
    QCOMPARE(m_officer->execute(QStringLiteral("COMMIT")).messages, QStringList());
    QCOMPARE(installed(), QStringLiteral("YKRVEXIT"));
    QVERIFY(!alice->select(light).messages.isEmpty());
}

void tst_ResourceGovernor::jobTypesSelectWhatGovernsServerJobs_data()
{
    // The sessions of the host's protocol are server jobs, which are batch jobs.
    QTest::addColumn<QString>("templateJobs"); // YKTEMPLRES JOBTYPE
    QTest::addColumn<QString>("actionJobs");   // YKTEMPLACT ACTIONJOB of the cancel
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("all jobs") << " " << "A" << true;
    QTest::newRow("batch jobs") << "B" << "B" << true;
    QTest::newRow("template for interactive jobs") << "I" << "A" << false;
    QTest::newRow("cancel of interactive jobs") << " " << "I" << false;
}

void tst_ResourceGovernor::jobTypesSelectWhatGovernsServerJobs()
{
    QFETCH(QString, templateJobs);
    QFETCH(QString, actionJobs);
    QFETCH(bool, cancelled);
    // %1 fills the cancel row with actionJobs and the defaults with templateJobs. The cancel sits
    // at 3, which heavy's estimate reaches.
    addTemplate("JOBS", true, true, {QStringLiteral("3:'E', ' ', ' ', ' ', ' ', '%1', 0, 0, '*SAME', '2'").arg(actionJobs)},
                QStringLiteral("'*SYSVAL', '2', '*SYSVAL', '*NONE', '*SAME', '*SAME', '%1', '*SAME', ' ', 'QUSRSYS', "
                               "'*SAME', '*SAME'")
                    .arg(templateJobs));
    assign("JOBS", "ALICE");
    reload();
    const auto alice = signOn("ALICE");
    QVERIFY(alice);
    QCOMPARE(!alice->select(heavy).messages.isEmpty(), cancelled);
}

void tst_ResourceGovernor::actionsAndDefaultsChangeTheJob()
{
    // Four actions at 2 for medium to reach: a message to QSYS/QSYSOPR, a job change, a query
    // attribute change and a program call. The defaults carry the values checked right after the
    // first request.
    addTemplate("TUNE", true, true,
                {"2:'M', 'QSYS/QSYSOPR', ' ', ' ', ' ', 'A', 0, 0, '*SAME', '2'",
                 "2:'J', ' ', '35', '700', '*BASE', 'A', 0, 0, '*SAME', '2'",
                 "2:'Q', ' ', '*SAME', '*SAME', '*SAME', 'A', 0, 0, '*NBRTASKS', '8'",
                 "2:'C', 'CALL QGPL/NOTIFY', ' ', ' ', ' ', 'A', 0, 0, '*SAME', '2'"},
                "'*MAX', '2', '600', '*ANY', '*SAME', '25', ' ', '*SAME', ' ', 'QSYS', '1500', '*SAME'",
                "0, 1, 1, 1, 1, 1, 0, 0, 0, 1"); // statements tracked: their rows name the job
    assign("TUNE", "ALICE");
    reload();
    const auto alice = signOn("ALICE");
    QVERIFY(alice);
    QCOMPARE(alice->select(light).messages, QStringList());
    // The job is found through ALICE's SQL tracking row, which names it.
    const QString jobName = rows("SELECT JOBNAME FROM YKRVLOG WHERE EVENT = 'SQL' AND PROFILE = 'ALICE'").value(0).value(0).toString();
    QVERIFY(!jobName.isEmpty());
    const auto job = m_host->jobs().find(jobName.trimmed());
    QVERIFY(job);
    // The resource defaults became the job's attributes.
    QCOMPARE(job->status().runPriority, 25);
    QCOMPARE(job->status().timeSlice, 1500);
    QCOMPARE(job->attributes().queryTimeLimit, QStringLiteral("600"));
    QCOMPARE(job->attributes().degree, QStringLiteral("*MAX"));
    QCOMPARE(job->attributes().asyncJobs, QStringLiteral("*ANY"));
    QCOMPARE(job->attributes().optionsLibrary, QStringLiteral("QSYS"));

    m_host->clearLog();
    // medium's estimate of 2 sets off all four actions: priority 35 and time slice 700 from J,
    // *NBRTASKS with 8 tasks from Q, a message to QSYSOPR in QSYS from M, and the NOTIFY call from
    // C.
    QCOMPARE(alice->select(medium).messages, QStringList());
    QCOMPARE(job->status().runPriority, 35);
    QCOMPARE(job->status().timeSlice, 700);
    QCOMPARE(job->attributes().degree, QStringLiteral("*NBRTASKS"));
    QCOMPARE(job->attributes().tasks, 8);
    // Exactly one message queue row, so the M action sent one message.
    QCOMPARE(m_host->query("QSYS", "SELECT QUEUELIB, QUEUE FROM HSMSGQ").rows, (QList<QVariantList>{{"QSYS", "QSYSOPR"}}));
    QVERIFY(m_host->commands().contains(QStringLiteral("CALL QGPL/NOTIFY")));
    QCOMPARE(events("ALICE").filter(QRegularExpression("^T1 ")),
             (QStringList{"T1 M 2 N 2", "T1 J 2 N 2", "T1 Q 2 N 2", "T1 C 2 N 2"}));
}

void tst_ResourceGovernor::actionsWithBadValuesFailAndAreLogged_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("failure");
    // Each row breaks one field of one action: a queue name with a blank, priority 120, a task
    // count of x, and call text carrying a second command after a semicolon.
    QTest::newRow("queue name") << "'M', 'QSYS/BAD NAME', ' ', ' ', ' ', 'A', 0, 0, '*SAME', '2'"
                                << "Message queue 'QSYS/BAD NAME' not valid.";
    QTest::newRow("priority") << "'J', ' ', '120', '*SAME', ' ', 'A', 0, 0, '*SAME', '2'"
                              << "Value '120' for run priority not valid.";
    QTest::newRow("degree") << "'Q', ' ', '*SAME', '*SAME', '*SAME', 'A', 0, 0, '*NBRTASKS', 'x'"
                            << "Value 'x' for degree not valid.";
    QTest::newRow("program call") << "'C', 'CALL QGPL/PGM; DLTLIB YKDATA', ' ', ' ', ' ', 'A', 0, 0, '*SAME', '2'"
                                  << "Program call 'CALL QGPL/PGM; DLTLIB YKDATA' not valid.";
}

void tst_ResourceGovernor::actionsWithBadValuesFailAndAreLogged()
{
    QFETCH(QString, action);
    QFETCH(QString, failure);
    addTemplate("BROKEN", true, true, {"2:" + action});
    assign("BROKEN", "ALICE");
    reload();
    const auto alice = signOn("ALICE");
    QVERIFY(alice);
    m_host->clearLog();
    QCOMPARE(alice->select(medium).messages, QStringList()); // the request still runs
    // ALICE's log holds the FAIL row with its reason and nothing else, so the failed action writes
    // no other row.
    QCOMPARE(rows("SELECT EVENT, DETAIL FROM YKRVLOG WHERE PROFILE = 'ALICE'"), (QList<QVariantList>{{"FAIL", failure}}));
    // No message reached a queue and no CALL ran, so the bad value is rejected before anything
    // acts.
    QVERIFY(m_host->query("QSYS", "SELECT COUNT(*) FROM HSMSGQ").rows.value(0).value(0).toInt() == 0);
    QVERIFY(m_host->commands().filter("CALL").isEmpty());
}

void tst_ResourceGovernor::trackingRowsFollowTheTrackingOptions()
{
    // Use and statements tracked, threshold 1 actions not logged, defaults logged.
    addTemplate("TRACKED", true, true, {"2:'J', ' ', '40', '*SAME', ' ', 'A', 0, 0, '*SAME', '2'"},
                "'*SYSVAL', '2', '*NOMAX', '*NONE', '*SAME', '*SAME', ' ', '*SAME', ' ', 'QUSRSYS', '*SAME', '*SAME'",
                "1, 1, 0, 1, 1, 1, 0, 0, 1, 1");
    assign("TRACKED", "ALICE");
    reload();
    const auto alice = signOn("ALICE");
    QVERIFY(alice);
    QCOMPARE(alice->select(light).messages, QStringList());
    QCOMPARE(alice->select(medium).messages, QStringList());
    // Statement rows carry their estimate; threshold 1's job change is not logged.
    QCOMPARE(events("ALICE"), (QStringList{"CNCT  0 N 0", "SQL  0 N 1", "DFT  0 N 1", "SQL  0 N 2"}));
    // The job change is made even though it is not logged: the first log row names the job, whose
    // priority is now 40.
    QCOMPARE(m_host->jobs().find(rows("SELECT JOBNAME FROM YKRVLOG").value(0).value(0).toString().trimmed())
                 ->status()
                 .runPriority,
             40);
    // Both SQL rows carry the statement text, TRACKED, time frame 1 and IBMCA, in the order the
    // statements ran.
    QCOMPARE(rows("SELECT STATEMENT, TEMPLNAME, TIMEID, EXITTYPE FROM YKRVLOG WHERE EVENT = 'SQL' ORDER BY rowid"),
             (QList<QVariantList>{{light, "TRACKED", 1, "IBMCA"}, {medium, "TRACKED", 1, "IBMCA"}}));
}

void tst_ResourceGovernor::reportsReadThePoliciesAndTheEvents_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("rows"); // after the governed requests below, on the seeded policies
    // The assignment reports read the seeded assignments that have a frame.
    QTest::newRow("by product") << "ADJUSTMENT HISTORY BY PRODUCT.RPT" << 3;
    QTest::newRow("user policy by product") << "USER TO POLICY BY PRODUCT.RPT" << 1;
    QTest::newRow("policies by interface") << "FENDRALUX POLICIES.RPT" << 1;
    QTest::newRow("user policies by time") << "USER TO POLICY BY TIME.RPT" << 1;
    QTest::newRow("assigned by interface") << "PRODUCT TO POLICY.RPT" << 1;
    QTest::newRow("operation detail") << "OPERATION DETAIL BY USER.RPT" << 3;
    QTest::newRow("threshold adjustments") << "ADJUSTMENT THESHOLD BY USER.RPT" << 3;
    QTest::newRow("history") << "ADJUSTMENT HISTORY SYSTEM.RPT" << 4;
    QTest::newRow("history by user") << "ADJUSTMENT HISTORY BY USER.RPT" << 4;
    QTest::newRow("summary by product") << "ADJUSTMENT SUMMARY BY PRODUCT.RPT" << 2;
    QTest::newRow("threshold history") << "ADJUSTMENT THRESHOLD HISTORY.RPT" << 3;
    QTest::newRow("summary by type") << "ADJUSTMENT SUMMARY BY TYPE.RPT" << 4;
    QTest::newRow("threshold by product") << "ADJUSTMENT THRESHOLD BY PRODUCT.RPT" << 2;
    QTest::newRow("operations by user") << "OPERATION SUMMARY BY USER.RPT" << 1;
    QTest::newRow("operations") << "OPERATION SUMMARY.RPT" << 1;
    QTest::newRow("estimates by user") << "OPERATION TIME ESTIMATES SUMMARY BY USER.RPT" << 1;
    QTest::newRow("estimates") << "OPERATION TIME ESTIMATES SUMMARY.RPT" << 1;
}

void tst_ResourceGovernor::reportsReadThePoliciesAndTheEvents()
{
    QFETCH(QString, file);
    QFETCH(int, rows);
    // Only the first data row runs the requests; the later rows reuse them, since keepsPolicies
    // keeps the policies for them.
    if (!m_reportsReady) {
        // Statements tracked; a log action at threshold 1, log and warned cancel at 2.
        addTemplate("LIMITS", true, true, {"2:" + logAction, "3:" + logAction, "3:" + cancelWarned},
                    "'*SYSVAL', '2', '*SYSVAL', '*NONE', '*SAME', '*SAME', ' ', '*SAME', ' ', 'QUSRSYS', '*SAME', "
                    "'*SAME'",
                    "0, 1, 1, 1, 1, 1, 0, 0, 0, 1");
        assign("LIMITS", "ALICE");
        reload();
        const auto alice = signOn("ALICE");
        QVERIFY(alice);
        // The results are ignored here: heavy is cancelled, while light and medium run.
        for (const QString &statement : {light, medium, heavy})
            alice->select(statement);
        // T1 L, T2 L, WARN, T2 E and three statements.
        QCOMPARE(events("ALICE").size(), 7);
        m_reportsReady = true;
    }

    ReportDefinition definition;
    QString error;
    QVERIFY2(ReportDefinition::load(QStringLiteral(RESOURCEREPORTS "/") + file, &definition, &error), qPrintable(error));
    const CallReply report = m_officer->select(definition.statement());
    QCOMPARE(report.messages, QStringList());
    // Row counts are fixed by the requests above, so a report that reads the wrong table or filter
    // changes them.
    QCOMPARE(report.records.size(), rows);
    QStringList returned;
    // Field names are trimmed and uppercased, and each defined column and the group column are
    // compared uppercased, so case and padding do not matter.
    for (const FieldDescription &field : report.fields)
        returned << field.name.trimmed().toUpper();
    for (const ReportDefinition::Column &column : definition.columns)
        QVERIFY2(returned.contains(column.name.toUpper()), qPrintable(column.name));
    if (!definition.groupColumn.isEmpty())
        QVERIFY(returned.contains(definition.groupColumn.toUpper()));
}

void tst_ResourceGovernor::logRowsStayOutOfTheUsersTransaction()
{
    addTemplate("LIMITS", true, true, {"2:" + logAction});
    assign("LIMITS", "ALICE");
    assign("LIMITS", "BOB");
    reload();
    const auto alice = signOn("ALICE");
    const auto bob = signOn("BOB");
    QVERIFY(alice && bob);
    // Leaves ALICE's transaction open with an uncommitted row in GOVWORK.
    QCOMPARE(alice->execute("INSERT INTO QGPL.GOVWORK VALUES (1)").messages, QStringList()); // her transaction
    QCOMPARE(alice->select(medium).messages, QStringList());
    // While it stays open, another governed user and the policies' administrator go on.
    QCOMPARE(bob->select(medium).messages, QStringList());
    QCOMPARE(m_officer->execute("UPDATE YKTIME SET TIMEDESC = TIMEDESC WHERE TIMEID = 1", "YKSQLEXEC0").messages,
             QStringList());
    // BOB's log row is present while ALICE's transaction is still open.
    QCOMPARE(events("BOB"), QStringList{"T1 L 2 N 2"});
    // Her rollback takes back her own work, not what the governor logged of it.
    QCOMPARE(alice->execute("ROLLBACK").messages, QStringList());
    QCOMPARE(events("ALICE"), QStringList{"T1 L 2 N 2"});
    // The rollback removed her insert, while her log row checked just above stayed.
    QCOMPARE(rows("SELECT COUNT(*) FROM QGPL.GOVWORK").value(0).value(0).toInt(), 0);
}

void tst_ResourceGovernor::loggingWaitsForNoOtherWriter()
{
    addTemplate("LIMITS", true, true, {"2:" + logAction},
                "'*SYSVAL', '2', '*SYSVAL', '*NONE', '*SAME', '*SAME', ' ', '*SAME', ' ', 'QUSRSYS', '*SAME', '*SAME'",
                "0, 1, 1, 1, 1, 1, 0, 0, 0, 1");
    const auto alice = aliceUnder("LIMITS");
    QVERIFY(alice);
    // The administrator holds the data library's write turn in an open transaction.
    QCOMPARE(m_officer->execute("UPDATE YKTIME SET TIMEDESC = TIMEDESC WHERE TIMEID = 1").messages, QStringList());
    // ALICE's select returns while the officer's transaction is still open; her log rows are
    // checked only after the commit.
    const CallReply governed = alice->select(medium);
    QCOMPARE(m_officer->execute("COMMIT").messages, QStringList());
    QCOMPARE(governed.messages, QStringList());
    QCOMPARE(events("ALICE"), (QStringList{"SQL  0 N 2", "T1 L 2 N 2"})); // written once the turn was free
}

void tst_ResourceGovernor::queryTimeLimitRefusesByTheEstimate()
{
    // No actions; the template's query time limit of 2 seconds becomes the job's.
    addTemplate("LIMITED", true, true, {},
                "'*SYSVAL', '2', '2', '*NONE', '*SAME', '*SAME', ' ', '*SAME', ' ', 'QUSRSYS', '*SAME', '*SAME'");
    const auto alice = aliceUnder("LIMITED");
    QVERIFY(alice);
    m_host->clearLog();
    // Heavy at 3 passes the limit of 2 and is refused without running. Medium at 2 only equals the
    // limit and runs, unlike a threshold cancel, which acts on reaching its number.
    QCOMPARE(alice->select(heavy).messages, QStringList{"SQL0666 - Estimated query processing time 3 exceeds limit 2."});
    QVERIFY(!m_host->statements().contains(heavy));
    QCOMPARE(alice->select(medium).messages, QStringList());
}

void tst_ResourceGovernor::governedUserCannotRaiseItsLimit_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("her own job") << "command";
    QTest::newRow("through QCMDEXC") << "QCMDEXC";
    QTest::newRow("from another session of hers") << "another session";
}

void tst_ResourceGovernor::governedUserCannotRaiseItsLimit()
{
    QFETCH(QString, road);
    // The template's query time limit of 2 seconds becomes her job's.
    addTemplate("LIMITED", true, true, {},
                "'*SYSVAL', '2', '2', '*NONE', '*SAME', '*SAME', ' ', '*SAME', ' ', 'QUSRSYS', '*SAME', '*SAME'",
                "0, 1, 1, 1, 1, 1, 0, 0, 0, 1");
    const auto alice = aliceUnder("LIMITED");
    const auto other = signOn("ALICE");
    QVERIFY(alice && other);
    QCOMPARE(alice->select(light).messages, QStringList());
    // ALICE's job name is read from her first tracking row, for the road that changes the job from
    // her other session.
    const QString jobName = rows("SELECT JOBNAME FROM YKRVLOG WHERE PROFILE = 'ALICE'").value(0).value(0).toString().trimmed();
    const auto change = [&](const QString &limit) {
        // JOB(*) names the caller's own job; only the other session needs the explicit job name.
        const QString text = QStringLiteral("CHGQRYA JOB(%1) QRYTIMLMT(%2)")
                                 .arg(road == QLatin1String("another session") ? jobName : QStringLiteral("*"), limit);
        if (road == QLatin1String("QCMDEXC"))
            return alice->execute(QStringLiteral("CALL QCMDEXC('%1', %2)").arg(text).arg(text.size())).messages;
        return (road == QLatin1String("another session") ? other : alice)->command(text).messages;
    };
    // *NOMAX, *SYSVAL and 3 are each treated as a raise above 2 and refused with CPF1344,
    // whichever road sends them.
    for (const char *raised : {"*NOMAX", "*SYSVAL", "3"}) {
        const QStringList refused = change(QLatin1String(raised));
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused.first().contains(QLatin1String("CPF1344 - Not authorized to raise the query time limit 2")),
                 qPrintable(refused.first()));
    }
    // The failed raises left the limit at 2, so heavy's 3 is still refused.
    QCOMPARE(alice->select(heavy).messages, QStringList{"SQL0666 - Estimated query processing time 3 exceeds limit 2."});
    // Lowered, and raised again up to the template's.
    QCOMPARE(change("1"), QStringList());
    QCOMPARE(alice->select(medium).messages, QStringList{"SQL0666 - Estimated query processing time 2 exceeds limit 1."});
    // Raising back to 2 is allowed, since it does not go above the template's limit.
    QCOMPARE(change("2"), QStringList());
    QCOMPARE(alice->select(medium).messages, QStringList());
}

void tst_ResourceGovernor::reloadRestoresTheDefaults()
{
    addTemplate("LIMITED", true, true, {},
                "'*SYSVAL', '2', '2', '*NONE', '*SAME', '*SAME', ' ', '*SAME', ' ', 'QUSRSYS', '*SAME', '*SAME'",
                "0, 1, 1, 1, 1, 1, 0, 0, 0, 1");
    const auto alice = aliceUnder("LIMITED");
    QVERIFY(alice);
    QCOMPARE(alice->select(light).messages, QStringList());
    const QString jobName = rows("SELECT JOBNAME FROM YKRVLOG WHERE PROFILE = 'ALICE'").value(0).value(0).toString().trimmed();
    // One with job control may raise it; the next reload gives the job the template's again.
    QString error;
    // BOB gets *JOBCTL so that he may raise ALICE's limit from his own session.
    QVERIFY2(m_host->setSpecialAuthorities(QStringLiteral("BOB"), {QStringLiteral("*JOBCTL")}, &error), qPrintable(error));
    const auto bob = signOn("BOB");
    QVERIFY(bob);
    QCOMPARE(bob->command(QStringLiteral("CHGQRYA JOB(%1) QRYTIMLMT(*NOMAX)").arg(jobName)).messages, QStringList());
    // With *NOMAX set by BOB, heavy runs.
    QCOMPARE(alice->select(heavy).messages, QStringList());
    reload();
    // The reload gives the job the template's limit of 2 again, so heavy is refused.
    QCOMPARE(alice->select(heavy).messages, QStringList{"SQL0666 - Estimated query processing time 3 exceeds limit 2."});
    // BOB's special authority is taken back at the end of the test.
    QVERIFY2(m_host->setSpecialAuthorities(QStringLiteral("BOB"), {}, &error), qPrintable(error));
}

// Runs the slots without a GUI application; the moc include supplies the Q_OBJECT code for the
// class.
QTEST_GUILESS_MAIN(tst_ResourceGovernor)
#include "tst_ResourceGovernor.moc"
