#include "hostsim/HostSimulator.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/jobs/JobTable.h"
#include "tests/hostsim/HostClient.h"

#include "platform/report/ReportDefinition.h"

#include "hostaccess/wire/WireConstants.h"

#include <QtTest>

namespace {

const QString password = QStringLiteral("Pass-word1");
const QDate monday(2026, 12, 14);

// Statements by the sample library's estimates: 1, 2 and 3 seconds.
const QString light = QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ITEM");
const QString medium = QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ORDERLINE");
const QString heavy = QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ORDERLINE A JOIN SAMPLE.ORDERS B ON A.QTY = B.CUSTNO");

QDateTime at(int hour)
{
    return QDateTime(monday, QTime(hour, 0));
}

QString actionRow(const QString &policy, int threshold, const QString &values)
{
    return QStringLiteral("INSERT INTO YKTEMPLACT (TEMPLNAME, THRESHOLD, ACTION, ACTIONDET, ACTIONPTY, ACTIONTS, "
                          "ACTIONTSP, ACTIONJOB, ACTIONCPU, ACTIONWARN, PARALLEL, TASKS, QRYLMT, ASYNCJOBS, APYRMT, "
                          "LOCKWAIT, INAME, ILIB) VALUES ('%1', %2, %3, '*SAME', '*SAME', '*SAME', '*SAME', '  ', '*SAME')")
        .arg(policy)
        .arg(threshold)
        .arg(values);
}

const QString logAction = QStringLiteral("'L', ' ', ' ', ' ', ' ', 'A', 0, 0, '*SAME', '2'");
const QString cancelWarned = QStringLiteral("'E', ' ', ' ', ' ', ' ', 'A', 0, 1, '*SAME', '2'");

} // namespace

// The host governs each SQL request of a session by the resource policy template in
// force for its user at the host's clock, once the ODBC policy manager is installed and
// the policies reloaded: permission, thresholds of the statement's estimated run time
// with their actions, resource defaults, and the tracking rows the reports read.
class tst_ResourceGovernor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void aboveTheSecondThresholdTheStatementIsCancelledAndLogged();
    void simulationRunsTheStatementAndLogsWhatItWouldHaveDone();
    void outsideTheFrameTheStatementRunsUngoverned();
    void disallowedInterfaceRefusesTheRequest();
    void userBeforeGroupBeforePublic_data();
    void userBeforeGroupBeforePublic();
    void nothingIsGovernedWithoutThePolicyManagerOrBeforeTheReload();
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
    void theStatementJudgedIsTheStatementRun_data();
    void theStatementJudgedIsTheStatementRun();
    void viewsAreEstimatedThroughTheirSelect_data();
    void viewsAreEstimatedThroughTheirSelect();
    void keptEstimatesFollowTheData();
    void valuesAPartialIndexDependsOnAreEstimatedApart();
    void queryTimeLimitRefusesByTheEstimate();
    void dodgesAreRefusedOnEveryRoad_data();
    void dodgesAreRefusedOnEveryRoad();
    void tricksKeepThePlainStatementsEstimate_data();
    void tricksKeepThePlainStatementsEstimate();
    void whatTheEstimateCannotCompileIsNoCheaper();
    void boundedFormsRun_data();
    void boundedFormsRun();
    void rangesAreEstimatedByTheirRows();
    void governedUserCannotRaiseItsLimit_data();
    void governedUserCannotRaiseItsLimit();
    void reloadRestoresTheDefaults();

private:
    void addTemplate(const QString &name, bool takeActions, bool allowAccess, const QStringList &actions,
                     const QString &defaults = QStringLiteral("'*SYSVAL', '2', '*SYSVAL', '*NONE', '*SAME', '*SAME', ' ', "
                                                              "'*SAME', ' ', 'QUSRSYS', '*SAME', '*SAME'"),
                     const QString &tracking = QStringLiteral("0, 0, 1, 1, 1, 1, 0, 0, 0, 1"),
                     const QString &exitType = QStringLiteral("IBMCA"));
    void assign(const QString &name, const QString &profile, int frame = 1,
                const QString &exitType = QStringLiteral("IBMCA"));
    // Templates cancelling above 2 seconds for ALICE's SQL requests and RUNSQLSTM; she
    // signed on.
    std::unique_ptr<HostClient> aliceUnderTwoSeconds();
    // A member of ALICE's source file holding the statement, one record a line.
    QString scriptOf(HostClient &alice, const QString &statement);
    void reload();
    void command(const QString &text);
    std::unique_ptr<HostClient> signOn(const QString &user);
    // ALICE signed on once the template is hers and the policies are reloaded.
    std::unique_ptr<HostClient> aliceUnder(const QString &name);
    QList<QVariantList> rows(const QString &sql);
    QStringList events(const QString &profile); // "EVENT ACTION THRESHOLD SIMULATED ESTTIME"

    QTemporaryDir m_dir;
    std::unique_ptr<HostSimulator> m_host;
    std::unique_ptr<HostClient> m_officer; // reloads, commands and the administrator's work
    bool m_reportsReady = false;
};

void tst_ResourceGovernor::initTestCase()
{
    QVERIFY(HostSimulator::initHost(m_dir.path(), nullptr));
    HostSettings settings;
    settings.longestWaitSeconds = 5; // a writer that waits for another's turn shows soon
    m_host = std::make_unique<HostSimulator>(m_dir.path(), settings);
    for (const char *user : {"ALICE", "BOB", "CAROL", "QSECOFR"})
        QVERIFY(m_host->addUser(QLatin1String(user), password));
    QString error;
    QVERIFY2(m_host->setGroup(QStringLiteral("BOB"), QStringLiteral("OPERGRP"), &error), qPrintable(error));
    QVERIFY(m_host->start());
    // Public tables of the general library that every user writes.
    for (const char *table : {"GOVWORK (N INTEGER)", "GROWING (N INTEGER, K INTEGER)"})
        QVERIFY(m_host->query("QGPL", QStringLiteral("CREATE TABLE %1").arg(QLatin1String(table))).ok);
    // The dodges' tables: 1,000, 5,000, 100 and 100,000 rows.
    for (const auto &[table, rows] : {std::pair{"BIG", 1000}, std::pair{"BIG2", 5000}, std::pair{"SMALL", 100},
                                      std::pair{"WIDE", 100000}})
        QVERIFY(m_host->query("QGPL", QStringLiteral("CREATE TABLE %1 AS WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL "
                                                     "SELECT N + 1 FROM R WHERE N < %2) SELECT N AS ID, N % 10 AS K "
                                                     "FROM R")
                                          .arg(QLatin1String(table))
                                          .arg(rows))
                    .ok);
    QVERIFY(m_host->query("QGPL", "CREATE UNIQUE INDEX QGPL.WIDEID ON WIDE (ID)").ok);
    m_officer = signOn("QSECOFR");
    QVERIFY(m_officer);
    command("ADDRVEXIT FUNCTION(*ODBC)");
    command("ADDRVEXIT FUNCTION(*RUNSQLSTM)");
}

void tst_ResourceGovernor::init()
{
    // The report rows all read the one set of governed requests their first row made.
    if (m_reportsReady && QLatin1String(QTest::currentTestFunction()) == "reportsReadThePoliciesAndTheEvents")
        return;
    m_host->setClock(at(10));
    for (const char *table : {"YKTEMPLSEC", "YKTEMPLRES", "YKTEMPLACT", "YKTEMPLAUD", "YKMONRES", "YKRVLOG"})
        QVERIFY(m_host->query("YKDATA", QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))).ok);
    QVERIFY(m_host->query("QSYS", "DELETE FROM HSMSGQ").ok);
    reload();
}

void tst_ResourceGovernor::addTemplate(const QString &name, bool takeActions, bool allowAccess,
                                       const QStringList &actions, const QString &defaults, const QString &tracking,
                                       const QString &exitType)
{
    // Thresholds of 2 and 3 seconds; actions are "threshold:values".
    QStringList statements = {
        QStringLiteral("INSERT INTO YKTEMPLSEC VALUES ('%1', 'test', '%4', %2, %3, '*NONE', ' ')")
            .arg(name)
            .arg(takeActions ? 1 : 0)
            .arg(allowAccess ? 1 : 0)
            .arg(exitType),
        QStringLiteral("INSERT INTO YKTEMPLRES VALUES ('%1', 'test', '%4', %2, %3, 2, 0, 3, 0, 0, 0, 0, 0)")
            .arg(name)
            .arg(takeActions ? 1 : 0)
            .arg(defaults, exitType),
        QStringLiteral("INSERT INTO YKTEMPLAUD (TEMPLNAME, TEMPLDESC, EXITTYPE, TAKEACT, AUDCNCT, AUDSQL, AUDT1, AUDT2, "
                       "AUDT3, AUDT4, AUDSAV, AUDRST, AUDDFT, AUDFAIL) VALUES ('%1', 'test', '%4', %2, %3)")
            .arg(name)
            .arg(takeActions ? 1 : 0)
            .arg(tracking, exitType)};
    for (const QString &action : actions)
        statements << actionRow(name, action.section(u':', 0, 0).toInt(), action.section(u':', 1));
    for (const QString &statement : std::as_const(statements)) {
        const QueryResult done = m_host->query("YKDATA", statement);
        QVERIFY2(done.ok, qPrintable(statement + ": " + done.error));
    }
}

void tst_ResourceGovernor::assign(const QString &name, const QString &profile, int frame, const QString &exitType)
{
    QVERIFY(m_host->query("YKDATA", QStringLiteral("INSERT INTO YKMONRES (TEMPLNAME, TIMEID, PROFILE, EXITTYPE) "
                                                   "VALUES ('%1', %2, '%3', '%4')")
                                        .arg(name)
                                        .arg(frame)
                                        .arg(profile, exitType))
                .ok);
}

void tst_ResourceGovernor::reload()
{
    const CallReply reply = m_officer->call(QStringLiteral("YKAUDOPR"),
                                            {{"PROFILE", Wire::RemoteChar, 10, QStringLiteral("*ALL")},
                                             {"UPDATETYPE", Wire::RemoteChar, 9, QStringLiteral("RESOURCES")}});
    QVERIFY(reply.complete);
    QCOMPARE(reply.messages, QStringList());
}

void tst_ResourceGovernor::command(const QString &text)
{
    QCOMPARE(m_officer->command(text).messages, QStringList());
}

std::unique_ptr<HostClient> tst_ResourceGovernor::signOn(const QString &user)
{
    auto client = std::make_unique<HostClient>();
    if (!client->connectTo(m_host->port()) || !client->signOn(user, password))
        return nullptr;
    return client;
}

std::unique_ptr<HostClient> tst_ResourceGovernor::aliceUnder(const QString &name)
{
    assign(name, "ALICE");
    reload();
    return signOn("ALICE");
}

QList<QVariantList> tst_ResourceGovernor::rows(const QString &sql)
{
    const QueryResult result = m_host->query("YKDATA", sql);
    if (!result.ok)
        qWarning() << result.error;
    return result.rows;
}

QStringList tst_ResourceGovernor::events(const QString &profile)
{
    QStringList found;
    for (const QVariantList &row : rows(QStringLiteral("SELECT EVENT, ACTION, THRESHOLD, SIMULATED, ESTTIME FROM YKRVLOG "
                                                       "WHERE PROFILE = '%1' ORDER BY rowid")
                                            .arg(profile))) {
        QStringList texts;
        for (const QVariant &value : row)
            texts << value.toString().trimmed();
        found << texts.join(u' ');
    }
    return found;
}

void tst_ResourceGovernor::aboveTheSecondThresholdTheStatementIsCancelledAndLogged()
{
    addTemplate("LIMITS", true, true, {"2:" + logAction, "3:" + logAction, "3:" + cancelWarned});
    assign("LIMITS", "ALICE");
    reload();
    const auto alice = signOn("ALICE");
    QVERIFY(alice);

    m_host->clearLog();
    const CallReply cancelled = alice->select(heavy);
    QCOMPARE(cancelled.messages, QStringList{"SQL0666 - Estimated query processing time 3 exceeds limit 3."});
    QVERIFY(cancelled.records.isEmpty());
    QVERIFY(!m_host->statements().contains(heavy)); // never run
    QCOMPARE(events("ALICE"), (QStringList{"T2 L 3 N 3", "WARN E 3 N 3", "T2 E 3 N 3"}));

    const CallReply belowSecond = alice->select(medium);
    QCOMPARE(belowSecond.messages, QStringList());
    QCOMPARE(belowSecond.column(0), QStringList{"60000"});
    QCOMPARE(alice->select(light).messages, QStringList());
    QCOMPARE(events("ALICE").mid(3), QStringList{"T1 L 2 N 2"}); // nothing for the light one
}

void tst_ResourceGovernor::simulationRunsTheStatementAndLogsWhatItWouldHaveDone()
{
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
    for (int hour : {17, 23, 7}) {
        m_host->setClock(at(hour));
        QCOMPARE(alice->select(heavy).messages, QStringList());
    }
    QCOMPARE(events("ALICE").size(), logged);
    m_host->setClock(at(8));
    QVERIFY(!alice->select(heavy).messages.isEmpty());
}

void tst_ResourceGovernor::disallowedInterfaceRefusesTheRequest()
{
    addTemplate("NOSQL", true, false, {});
    assign("NOSQL", "ALICE");
    assign("NOSQL", "QSECOFR");
    reload();
    const auto alice = signOn("ALICE");
    QVERIFY(alice);
    m_host->clearLog();
    QCOMPARE(alice->select(light).messages,
             QStringList{"CPF9898 - User profile ALICE is not allowed to use SQL statements (ODBC/JDBC) at this time: "
                         "refused by resource policy NOSQL."});
    QVERIFY(!m_host->statements().contains(light));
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
    QCOMPARE(!client->select(light).messages.isEmpty(), refused);
}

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
    QCOMPARE(alice->select(medium).messages, QStringList());
    QCOMPARE(job->status().runPriority, 35);
    QCOMPARE(job->status().timeSlice, 700);
    QCOMPARE(job->attributes().degree, QStringLiteral("*NBRTASKS"));
    QCOMPARE(job->attributes().tasks, 8);
    QCOMPARE(m_host->query("QSYS", "SELECT QUEUELIB, QUEUE FROM HSMSGQ").rows, (QList<QVariantList>{{"QSYS", "QSYSOPR"}}));
    QVERIFY(m_host->commands().contains(QStringLiteral("CALL QGPL/NOTIFY")));
    QCOMPARE(events("ALICE").filter(QRegularExpression("^T1 ")),
             (QStringList{"T1 M 2 N 2", "T1 J 2 N 2", "T1 Q 2 N 2", "T1 C 2 N 2"}));
}

void tst_ResourceGovernor::actionsWithBadValuesFailAndAreLogged_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("failure");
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
    QCOMPARE(rows("SELECT EVENT, DETAIL FROM YKRVLOG WHERE PROFILE = 'ALICE'"), (QList<QVariantList>{{"FAIL", failure}}));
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
    QCOMPARE(m_host->jobs().find(rows("SELECT JOBNAME FROM YKRVLOG").value(0).value(0).toString().trimmed())
                 ->status()
                 .runPriority,
             40);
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
    QCOMPARE(report.records.size(), rows);
    QStringList returned;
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
    QCOMPARE(alice->execute("INSERT INTO QGPL.GOVWORK VALUES (1)").messages, QStringList()); // her transaction
    QCOMPARE(alice->select(medium).messages, QStringList());
    // While it stays open, another governed user and the policies' administrator go on.
    QCOMPARE(bob->select(medium).messages, QStringList());
    QCOMPARE(m_officer->execute("UPDATE YKTIME SET TIMEDESC = TIMEDESC WHERE TIMEID = 1", "YKSQLEXEC0").messages,
             QStringList());
    QCOMPARE(events("BOB"), QStringList{"T1 L 2 N 2"});
    // Her rollback takes back her own work, not what the governor logged of it.
    QCOMPARE(alice->execute("ROLLBACK").messages, QStringList());
    QCOMPARE(events("ALICE"), QStringList{"T1 L 2 N 2"});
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
    const CallReply governed = alice->select(medium);
    QCOMPARE(m_officer->execute("COMMIT").messages, QStringList());
    QCOMPARE(governed.messages, QStringList());
    QCOMPARE(events("ALICE"), (QStringList{"SQL  0 N 2", "T1 L 2 N 2"})); // written once the turn was free
}

void tst_ResourceGovernor::theStatementJudgedIsTheStatementRun_data()
{
    // A request that names its statement twice: each program runs the one it reads.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("sqlstmt");
    QTest::newRow("exec reads SQL") << "YKSQLEXEC0" << heavy << "VALUES 1";
    QTest::newRow("select reads SQLSTMT") << "YKSQLSEL" << "VALUES 1" << heavy;
}

void tst_ResourceGovernor::theStatementJudgedIsTheStatementRun()
{
    QFETCH(QString, program);
    QFETCH(QString, sql);
    QFETCH(QString, sqlstmt);
    addTemplate("LIMITS", true, true, {"3:" + cancelWarned});
    const auto alice = aliceUnder("LIMITS");
    QVERIFY(alice);
    m_host->clearLog();
    const CallReply reply = alice->call(program, {{QStringLiteral("SQLLEN"), Wire::RemoteShort, 2, qint64(heavy.size())},
                                                  {QStringLiteral("SQL"), Wire::RemoteVChar, 2000, sql},
                                                  {QStringLiteral("SQLSTMT"), Wire::RemoteVChar, 2000, sqlstmt},
                                                  {QStringLiteral("ROWLIMIT"), Wire::RemoteLong, 4, 0}});
    QCOMPARE(reply.messages, QStringList{"SQL0666 - Estimated query processing time 3 exceeds limit 3."});
    QVERIFY(!m_host->statements().contains(heavy));
}

void tst_ResourceGovernor::viewsAreEstimatedThroughTheirSelect_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("named"); // as the select names it
    QTest::newRow("QTEMP") << "QTEMP.HEAVYV" << "QTEMP.HEAVYV";
    QTest::newRow("QTEMP, found first") << "QTEMP.HEAVYV" << "HEAVYV";
    QTest::newRow("library") << "SAMPLE.HEAVYV" << "SAMPLE.HEAVYV"; // over its own library's tables
}

void tst_ResourceGovernor::viewsAreEstimatedThroughTheirSelect()
{
    QFETCH(QString, view);
    QFETCH(QString, named);
    addTemplate("LIMITS", true, true, {"3:" + cancelWarned});
    const auto alice = aliceUnder("LIMITS");
    QVERIFY(alice);
    QCOMPARE(alice->execute(QStringLiteral("CREATE VIEW %1 (N) AS %2").arg(view, heavy), "YKSQLEXEC0").messages,
             QStringList());
    const QString overView = QStringLiteral("SELECT N FROM %1").arg(named);
    const QStringList refused = alice->select(overView).messages;
    QCOMPARE(refused.size(), 1);
    QVERIFY2(refused.first().startsWith("SQL0666 - Estimated query processing time "), qPrintable(refused.first()));
    QVERIFY(!m_host->statements().contains(overView));
    QCOMPARE(alice->execute(QStringLiteral("DROP VIEW %1").arg(view), "YKSQLEXEC0").messages, QStringList());
}

void tst_ResourceGovernor::keptEstimatesFollowTheData()
{
    addTemplate("LIMITS", true, true, {"2:" + cancelWarned});
    const auto alice = aliceUnder("LIMITS");
    QVERIFY(alice);
    const QString count = QStringLiteral("SELECT COUNT(*) FROM QGPL.GROWING");
    QCOMPARE(alice->select(count).messages, QStringList()); // empty: estimated at nothing
    QVERIFY(m_host->query("QGPL", "INSERT INTO GROWING WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL SELECT N + 1 "
                                  "FROM R WHERE N < 60000) SELECT N, N % 100 FROM R")
                .ok);
    QCOMPARE(alice->select(count).messages, QStringList{"SQL0666 - Estimated query processing time 2 exceeds limit 2."});
    QVERIFY(m_host->query("QGPL", "DELETE FROM GROWING").ok);
    QCOMPARE(alice->select(count).messages, QStringList());
}

void tst_ResourceGovernor::valuesAPartialIndexDependsOnAreEstimatedApart()
{
    QVERIFY(m_host->query("QGPL", "CREATE TABLE PARTIAL AS WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL SELECT N + 1 "
                                  "FROM R WHERE N < 60000) SELECT N, N % 100 AS K FROM R")
                .ok);
    QVERIFY(m_host->query("QGPL", "CREATE INDEX QGPL.PARTIALK ON PARTIAL (K) WHERE K = 1").ok);
    addTemplate("LIMITS", true, true, {"2:" + cancelWarned});
    const auto alice = aliceUnder("LIMITS");
    QVERIFY(alice);
    QCOMPARE(alice->select("SELECT COUNT(*) FROM QGPL.PARTIAL WHERE K = 1").messages, QStringList()); // by the index
    QCOMPARE(alice->select("SELECT COUNT(*) FROM QGPL.PARTIAL WHERE K = 2").messages, // a scan of every row
             QStringList{"SQL0666 - Estimated query processing time 2 exceeds limit 2."});
    QVERIFY(m_host->query("QGPL", "DROP TABLE PARTIAL").ok);
}

void tst_ResourceGovernor::queryTimeLimitRefusesByTheEstimate()
{
    // No actions; the template's query time limit of 2 seconds becomes the job's.
    addTemplate("LIMITED", true, true, {},
                "'*SYSVAL', '2', '2', '*NONE', '*SAME', '*SAME', ' ', '*SAME', ' ', 'QUSRSYS', '*SAME', '*SAME'");
    const auto alice = aliceUnder("LIMITED");
    QVERIFY(alice);
    m_host->clearLog();
    QCOMPARE(alice->select(heavy).messages, QStringList{"SQL0666 - Estimated query processing time 3 exceeds limit 2."});
    QVERIFY(!m_host->statements().contains(heavy));
    QCOMPARE(alice->select(medium).messages, QStringList());
}

std::unique_ptr<HostClient> tst_ResourceGovernor::aliceUnderTwoSeconds()
{
    for (const QString &exitType : {QStringLiteral("IBMCA"), QStringLiteral("RUNSQLSTM")}) {
        const QString name = QStringLiteral("TWO") + exitType.left(3);
        addTemplate(name, true, true, {"2:" + cancelWarned},
                    QStringLiteral("'*SYSVAL', '2', '*SYSVAL', '*NONE', '*SAME', '*SAME', ' ', '*SAME', ' ', 'QUSRSYS', "
                                   "'*SAME', '*SAME'"),
                    QStringLiteral("0, 0, 1, 1, 1, 1, 0, 0, 0, 1"), exitType);
        assign(name, "ALICE", 1, exitType);
    }
    // Their one threshold, 2 seconds.
    if (!m_host->query("YKDATA", "UPDATE YKTEMPLRES SET THRESH2 = 0 WHERE TEMPLNAME LIKE 'TWO%'").ok)
        return nullptr;
    reload();
    auto alice = signOn("ALICE");
    if (alice)
        alice->command(QStringLiteral("CRTSRCPF FILE(QGPL/GOVSRC) RCDLEN(92) MBR(*NONE)"));
    return alice;
}

QString tst_ResourceGovernor::scriptOf(HostClient &alice, const QString &statement)
{
    static int members = 0;
    const QString member = QStringLiteral("S%1").arg(++members);
    const QString exec0 = QStringLiteral("YKSQLEXEC0");
    const auto done = [](const CallReply &reply) { return reply.messages.isEmpty(); };
    bool written = done(alice.command(QStringLiteral("ADDPFM FILE(QGPL/GOVSRC) MBR(%1) SRCTYPE(SQL)").arg(member)))
                   && done(alice.execute(QStringLiteral("CREATE ALIAS QTEMP/SCRIPT FOR QGPL/GOVSRC(%1)").arg(member), exec0));
    const QStringList lines = statement.split(u'\n');
    for (int i = 0; i < lines.size() && written; ++i)
        written = done(alice.execute(QStringLiteral("INSERT INTO SCRIPT VALUES(%1, 0, '%2')")
                                         .arg(i + 1)
                                         .arg(QString(lines.at(i)).replace(u'\'', QStringLiteral("''"))),
                                     exec0));
    written = done(alice.execute(QStringLiteral("DROP ALIAS QTEMP/SCRIPT"), exec0)) && written;
    return written ? member : QString();
}

namespace {

// Four times a JSON array of 1 to 20, as a line of a FROM list.
QString jsonTimesFour()
{
    QStringList elements;
    for (int i = 1; i <= 20; ++i)
        elements << QString::number(i);
    QStringList functions;
    for (const char *name : {"A", "B", "C", "D"})
        functions << QStringLiteral("json_each('[%1]') %2").arg(elements.join(u','), QLatin1String(name));
    return functions.join(QStringLiteral(",\n"));
}

const QString into = QStringLiteral("INSERT INTO QGPL.GOVWORK\n");

} // namespace

void tst_ResourceGovernor::dodgesAreRefusedOnEveryRoad_data()
{
    // Each statement, run, writes the rows it counts into GOVWORK: a refused one writes nothing.
    const QList<std::pair<const char *, QString>> dodges = {
        {"quotes in comments", "SELECT COUNT(*) FROM QGPL.BIG A /* = ' */ , QGPL.BIG2 B,\nQGPL.SMALL C /* ' */ "
                               "WHERE A.ID = 1"},
        {"line comments", "SELECT COUNT(*) FROM QGPL.BIG A -- '\n, QGPL.BIG2 B -- '\n, QGPL.SMALL C WHERE A.ID = 1"},
        {"bracketed names", "SELECT COUNT(*) FROM QGPL.BIG [A'], QGPL.BIG2 [B'],\nQGPL.SMALL [C'] WHERE [A'].ID = 1"},
        {"quoted names", "SELECT COUNT(*) FROM QGPL.BIG \"A'\", QGPL.BIG2 \"B C\",\nQGPL.SMALL \"D\"\"\" WHERE "
                         "\"A'\".ID = 1"},
        {"cross joins", "SELECT COUNT(*) FROM QGPL.SMALL A CROSS JOIN QGPL.SMALL B\nCROSS JOIN QGPL.SMALL C"},
        {"table functions", "SELECT COUNT(*) FROM\n" + jsonTimesFour()},
        {"recursion to a hundred million", "WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL\nSELECT N + 1 FROM R WHERE N < "
                                           "100000000)\nSELECT COUNT(*) FROM R"},
        {"recursion without a bound", "WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL\nSELECT N + 1 FROM R)\nSELECT "
                                      "COUNT(*) FROM R"},
    };
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("statement");
    for (const char *road : {"YKSQLEXEC", "RUNSQLSTM", "QCMDEXC", "SBMJOB"}) {
        for (const auto &[name, statement] : dodges)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), QLatin1String(road))))
                << QString::fromLatin1(road) << into + statement;
    }
}

void tst_ResourceGovernor::dodgesAreRefusedOnEveryRoad()
{
    QFETCH(QString, road);
    QFETCH(QString, statement);
    const auto alice = aliceUnderTwoSeconds();
    QVERIFY(alice);
    const QString member = scriptOf(*alice, statement);
    QVERIFY(!member.isEmpty());
    const QString script = QStringLiteral("RUNSQLSTM SRCFILE(QGPL/GOVSRC) SRCMBR(%1) COMMIT(*NONE)").arg(member);
    QStringList refusals;
    if (road == QLatin1String("YKSQLEXEC")) {
        refusals = alice->execute(statement).messages;
    } else if (road == QLatin1String("RUNSQLSTM")) {
        refusals = alice->command(script).messages;
    } else if (road == QLatin1String("QCMDEXC")) {
        refusals = alice->execute(QStringLiteral("CALL QCMDEXC('%1', %2)").arg(script).arg(script.size())).messages;
    } else {
        QCOMPARE(alice->command(QStringLiteral("SBMJOB CMD(%1) JOB(DODGE)").arg(script)).messages, QStringList());
        // The submitted job's failure is its own, in the job history.
        refusals << rows("SELECT MESSAGE FROM QSYS.HSJOBHST WHERE SCDTYPE = 'SBMJOB' ORDER BY RUNID DESC LIMIT 1")
                        .value(0)
                        .value(0)
                        .toString();
    }
    QCOMPARE(refusals.size(), 1);
    QVERIFY2(refusals.first().contains(QLatin1String("SQL0666 - Estimated query processing time ")),
             qPrintable(refusals.first()));
    QVERIFY2(refusals.first().endsWith(QLatin1String("exceeds limit 2.")), qPrintable(refusals.first()));
    QCOMPARE(alice->execute(QStringLiteral("COMMIT")).messages, QStringList());
    QCOMPARE(rows("SELECT COUNT(*) FROM QGPL.GOVWORK").value(0).value(0).toInt(), 0);
    // Each road logs the refusal under its own interface.
    const QString interface = road == QLatin1String("YKSQLEXEC") ? QStringLiteral("IBMCA") : QStringLiteral("RUNSQLSTM");
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM YKRVLOG WHERE PROFILE = 'ALICE' AND EVENT = 'T1' AND ACTION = 'E' "
                                 "AND EXITTYPE = '%1'")
                      .arg(interface))
                 .value(0)
                 .value(0)
                 .toInt(),
             1);
}

void tst_ResourceGovernor::tricksKeepThePlainStatementsEstimate_data()
{
    QTest::addColumn<QString>("trick");
    QTest::addColumn<QString>("plain");
    const QString plain = QStringLiteral("SELECT COUNT(*) FROM QGPL.BIG A, QGPL.BIG2 B, QGPL.SMALL C WHERE A.ID = 1");
    QTest::newRow("quotes in comments")
        << "SELECT COUNT(*) FROM QGPL.BIG A /* = ' */ , QGPL.BIG2 B, QGPL.SMALL C /* ' */ WHERE A.ID = 1" << plain;
    QTest::newRow("line comments") << "SELECT COUNT(*) FROM QGPL.BIG A -- '\n, QGPL.BIG2 B -- '\n, QGPL.SMALL C "
                                      "WHERE A.ID = 1"
                                   << plain;
    QTest::newRow("bracketed names") << "SELECT COUNT(*) FROM QGPL.BIG [A'], QGPL.BIG2 [B'], QGPL.SMALL [C'] WHERE "
                                        "[A'].ID = 1"
                                     << plain;
    QTest::newRow("quoted names with blanks") << "SELECT COUNT(*) FROM QGPL.BIG \"A B\", QGPL.BIG2 \"C D\", QGPL.SMALL "
                                                 "\"E\"\"\" WHERE \"A B\".ID = 1"
                                              << plain;
    QTest::newRow("names SQLite writes itself") << "SELECT COUNT(*) FROM QGPL.BIG A, QGPL.BIG2 [3 CONSTANT ROWS], "
                                                   "QGPL.SMALL [C VIRTUAL TABLE] WHERE A.ID = 1"
                                                << plain;
}

void tst_ResourceGovernor::tricksKeepThePlainStatementsEstimate()
{
    QFETCH(QString, trick);
    QFETCH(QString, plain);
    const auto alice = aliceUnderTwoSeconds();
    QVERIFY(alice);
    const QStringList refused = alice->select(plain).messages;
    QCOMPARE(refused.size(), 1);
    QVERIFY2(refused.first().startsWith(QLatin1String("SQL0666 - Estimated query processing time ")),
             qPrintable(refused.first()));
    QCOMPARE(alice->select(trick).messages, refused);
}

void tst_ResourceGovernor::whatTheEstimateCannotCompileIsNoCheaper()
{
    const auto alice = aliceUnderTwoSeconds();
    const auto other = signOn("ALICE");
    QVERIFY(alice && other);
    // A library another job makes once she signed on is read as her statement runs in it.
    QCOMPARE(other->command(QStringLiteral("CRTLIB LIB(GOVNEW)")).messages, QStringList());
    QVERIFY(m_host->query("GOVNEW", "CREATE TABLE GOVNEW.LATE AS SELECT ID FROM QGPL.BIG").ok);
    const QStringList crossed =
        alice->select("SELECT COUNT(*) FROM GOVNEW.LATE A, GOVNEW.LATE B, GOVNEW.LATE C").messages;
    QCOMPARE(crossed.size(), 1);
    QVERIFY2(crossed.first().startsWith(QLatin1String("SQL0666 - ")), qPrintable(crossed.first()));
    // A statement SQLite cannot compile costs a scan of what it names: 105,000 rows.
    QCOMPARE(alice->select("SELECT * FROM QGPL.WIDE, QGPL.BIG2 WHERE").messages,
             QStringList{"SQL0666 - Estimated query processing time 3 exceeds limit 2."});
}

void tst_ResourceGovernor::boundedFormsRun_data()
{
    // What the dodges do, with a key, a small input or a bound: estimated low, and run.
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("result");
    QTest::newRow("joins by their keys") << "SELECT COUNT(*) FROM QGPL.SMALL A JOIN QGPL.SMALL B ON B.ID = A.ID JOIN "
                                            "QGPL.SMALL C ON C.ID = B.ID"
                                         << "100";
    QTest::newRow("small table functions") << "SELECT COUNT(*) FROM json_each('[1,2,3]') A, json_each('[1,2]') B" << "6";
    QTest::newRow("recursion to ten") << "WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM R WHERE N < 10) "
                                         "SELECT COUNT(*) FROM R"
                                      << "10";
    QTest::newRow("recursion with a limit") << "WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL SELECT N * 2 FROM R LIMIT 5) "
                                               "SELECT MAX(N) FROM R"
                                            << "16";
    QTest::newRow("a list of values") << "SELECT COUNT(*) FROM (VALUES (1), (2), (3)) V, QGPL.SMALL S WHERE S.ID = "
                                         "V.column1"
                                      << "3";
    QTest::newRow("a name with a blank") << "SELECT COUNT(*) FROM QGPL.SMALL [A B] WHERE [A B].ID = 1" << "1";
}

void tst_ResourceGovernor::boundedFormsRun()
{
    QFETCH(QString, statement);
    QFETCH(QString, result);
    const auto alice = aliceUnderTwoSeconds();
    QVERIFY(alice);
    const CallReply reply = alice->select(statement);
    QCOMPARE(reply.messages, QStringList());
    QCOMPARE(reply.column(0), QStringList{result});
}

void tst_ResourceGovernor::rangesAreEstimatedByTheirRows()
{
    const auto alice = aliceUnderTwoSeconds();
    QVERIFY(alice);
    // A range of one row first, so that a wide one of the same form finds no kept estimate.
    const CallReply one = alice->select("SELECT K FROM QGPL.WIDE WHERE ID BETWEEN 500 AND 500");
    QCOMPARE(one.messages, QStringList());
    QCOMPARE(one.column(0), QStringList{"0"});
    QCOMPARE(alice->select("SELECT K FROM QGPL.WIDE WHERE ID >= 99990").messages, QStringList());
    const QStringList wide = alice->select("SELECT K FROM QGPL.WIDE WHERE ID BETWEEN 1 AND 90000").messages;
    QCOMPARE(wide.size(), 1);
    QVERIFY2(wide.first().startsWith(QLatin1String("SQL0666 - ")), qPrintable(wide.first()));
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
    const QString jobName = rows("SELECT JOBNAME FROM YKRVLOG WHERE PROFILE = 'ALICE'").value(0).value(0).toString().trimmed();
    const auto change = [&](const QString &limit) {
        const QString text = QStringLiteral("CHGQRYA JOB(%1) QRYTIMLMT(%2)")
                                 .arg(road == QLatin1String("another session") ? jobName : QStringLiteral("*"), limit);
        if (road == QLatin1String("QCMDEXC"))
            return alice->execute(QStringLiteral("CALL QCMDEXC('%1', %2)").arg(text).arg(text.size())).messages;
        return (road == QLatin1String("another session") ? other : alice)->command(text).messages;
    };
    for (const char *raised : {"*NOMAX", "*SYSVAL", "3"}) {
        const QStringList refused = change(QLatin1String(raised));
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused.first().contains(QLatin1String("CPF1344 - Not authorized to raise the query time limit 2")),
                 qPrintable(refused.first()));
    }
    QCOMPARE(alice->select(heavy).messages, QStringList{"SQL0666 - Estimated query processing time 3 exceeds limit 2."});
    // Lowered, and raised again up to the template's.
    QCOMPARE(change("1"), QStringList());
    QCOMPARE(alice->select(medium).messages, QStringList{"SQL0666 - Estimated query processing time 2 exceeds limit 1."});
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
    QVERIFY2(m_host->setSpecialAuthorities(QStringLiteral("BOB"), {QStringLiteral("*JOBCTL")}, &error), qPrintable(error));
    const auto bob = signOn("BOB");
    QVERIFY(bob);
    QCOMPARE(bob->command(QStringLiteral("CHGQRYA JOB(%1) QRYTIMLMT(*NOMAX)").arg(jobName)).messages, QStringList());
    QCOMPARE(alice->select(heavy).messages, QStringList());
    reload();
    QCOMPARE(alice->select(heavy).messages, QStringList{"SQL0666 - Estimated query processing time 3 exceeds limit 2."});
    QVERIFY2(m_host->setSpecialAuthorities(QStringLiteral("BOB"), {}, &error), qPrintable(error));
}

QTEST_GUILESS_MAIN(tst_ResourceGovernor)
#include "tst_ResourceGovernor.moc"
