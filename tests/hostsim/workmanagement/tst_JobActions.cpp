// Acting on another session's job over real TCP: hold and release, end, change its run
// and query attributes, with the job-control rules and every value checked; and a
// job's own current directory.

#include "tests/hostsim/workmanagement/JobSessions.h"

#include "hostsim/jobs/Job.h"

#include <QDir>
#include <QScopeGuard>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

const QString officer = QStringLiteral("QSECOFR");
const QString worker = QStringLiteral("WORKER");
const QString stranger = QStringLiteral("STRANGER");
const QString operatorProfile = QStringLiteral("OPERATOR"); // with job control
const QString administrator = QStringLiteral("SECADMIN");   // *ALLOBJ and *SECADM: an officer

} // namespace

// Every test signs on fresh sessions against the host that init starts, and cleanup stops that
// host. Names and authorities set in initTestCase last for the whole run.
class tst_JobActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void heldSessionWaitsUntilReleased();
    void aJobDoesNotHoldItself_data();
    void aJobDoesNotHoldItself();
    void stoppingTheHostEndsAHeldSession();
    void endedSessionClosesAndRollsBack();
    void onlyItsUserOrJobControlActs_data();
    void onlyItsUserOrJobControlActs();
    void aPolicysProxyIsTheAuthorityOfItsPrograms();
    void badValuesChangeNothing_data();
    void badValuesChangeNothing();
    void changesShowInTheList();
    void queryTimeLimitEndsTheNextLongStatement();
    void currentDirectoryStaysInTheFileSystem_data();
    void currentDirectoryStaysInTheFileSystem();

private:

    // Every test checks the returned pointer with QVERIFY before using it, so an empty pointer
    // ends the test instead of being dereferenced.
    std::unique_ptr<HostClient> signedOn(const QString &name) const { return m_sessions.signedOn(name); }
    // Tests call this right after the sign-on whose job they want and before any later sign-on.
    // The order matters because a later sign-on would make it return that other session's job.
    std::shared_ptr<Job> lastJob() const { return m_sessions.lastJob(); }

    // The path and its data persist across tests: create runs once in initTestCase, while start
    // and stop run around each test.
    JobSessions m_sessions;
};

// Runs once, before any host is started, so every change goes straight to the data under the
// sessions' path through a separate HostSimulator.
void tst_JobActions::initTestCase()
{
    QVERIFY(m_sessions.create({officer, worker, stranger, operatorProfile, administrator}));
    // *JOBCTL is what makes the "with job control" rows of onlyItsUserOrJobControlActs succeed for
    // a profile that does not own the worker's job.
    QVERIFY(HostSimulator(m_sessions.path()).setSpecialAuthorities(operatorProfile, {QStringLiteral("*JOBCTL")}));
    QVERIFY(HostSimulator(m_sessions.path())
                .setSpecialAuthorities(administrator, {QStringLiteral("*ALLOBJ"), QStringLiteral("*SECADM")}));
    // The hold and end tests count rows in WORK to tell whether a held or ended job's statement
    // ran or was undone.
    QVERIFY(HostSimulator(m_sessions.path()).query(QStringLiteral("QGPL"), QStringLiteral("CREATE TABLE WORK (N INTEGER)")).ok);
    // The host's file system root is the ifs directory under the path, so the directory tests see
    // this one as /jde/logs.
    QVERIFY(QDir(m_sessions.path()).mkpath(QStringLiteral("ifs/jde/logs")));
    QVERIFY(QDir(m_sessions.path()).mkpath(QStringLiteral("outside")));
    // The link ifs/jde/away points at a directory outside ifs. The "link out" row expects cd
    // through it to report the object as not found.
    QVERIFY(QFile::link(QDir(m_sessions.path()).filePath(QStringLiteral("outside")),
                        QDir(m_sessions.path()).filePath(QStringLiteral("ifs/jde/away"))));
}

// Each test gets a newly started host with keepLogsAfterSession set. Sessions from the previous
// test are gone because cleanup stopped that host.
void tst_JobActions::init()
{
    HostSettings settings;
    settings.keepLogsAfterSession = true;
    QVERIFY(m_sessions.start(settings));
}

// Table data outlives the host, so rows a test inserted into WORK would change the counts seen by
// the next test.
void tst_JobActions::cleanup()
{
    // The host is stopped first, and only then is the table emptied through a separate simulator.
    m_sessions.stop();
    QVERIFY(HostSimulator(m_sessions.path()).query(QStringLiteral("QGPL"), QStringLiteral("DELETE FROM WORK")).ok);
}

void tst_JobActions::heldSessionWaitsUntilReleased()
{
    auto work = signedOn(worker);
    const std::shared_ptr<Job> job = lastJob();
    auto control = signedOn(officer);
    QVERIFY(work && job && control);
    const QString name = job->qualifiedName();
    // For these commands an empty message list means success. The hold comes from the officer's
    // session, not from the job's own session.
    QVERIFY(control->command(QStringLiteral("HLDJOB JOB(%1)").arg(name)).messages.isEmpty());
    QVERIFY(job->status().held);

    const QString statement = QStringLiteral("INSERT INTO QGPL.WORK VALUES (7)");
    const QList<CallParm> parms = {{QStringLiteral("SQL"), Wire::RemoteVChar, 20000, statement}};
    // send starts the call without waiting for its reply, so the test thread is free to watch the
    // job while the call sits held.
    QVERIFY(work->send(QStringLiteral("YKSQLEXEC0"), parms));
    // QTRY_VERIFY polls until the job reports that it is waiting on the hold, which rules out a
    // race with the check below.
    QTRY_VERIFY(job->status().waitingWhileHeld);
    // A count of 0 shows the INSERT has not run while the job was held.
    QCOMPARE(m_sessions.host().query(QStringLiteral("QGPL"), QStringLiteral("SELECT COUNT(*) FROM WORK")).rows.value(0).value(0).toInt(), 0);

    // After the release, receive collects the reply to the call sent above, and the count goes
    // from 0 to 1.
    QVERIFY(control->command(QStringLiteral("RLSJOB JOB(%1)").arg(name)).messages.isEmpty());
    const CallReply reply = work->receive(QStringLiteral("YKSQLEXEC0"), parms);
    QVERIFY(reply.complete);
    QVERIFY(reply.messages.isEmpty());
    QCOMPARE(m_sessions.host().query(QStringLiteral("QGPL"), QStringLiteral("SELECT COUNT(*) FROM WORK")).rows.value(0).value(0).toInt(), 1);
}

void tst_JobActions::aJobDoesNotHoldItself_data()
{
    QTest::addColumn<QString>("named"); // %1 is the job itself
    QTest::newRow("by its name") << "%1";
    QTest::newRow("as *") << "*";
}

// Nothing could release a job held by its own request: its next call would wait for good.
void tst_JobActions::aJobDoesNotHoldItself()
{
    // In the "as *" row there is no %1 to replace, so the command is HLDJOB JOB(*), naming the
    // caller's own job.
    QFETCH(QString, named);
    auto work = signedOn(worker);
    const std::shared_ptr<Job> job = lastJob();
    QVERIFY(work && job);
    const QString command = QStringLiteral("HLDJOB JOB(") + QString(named).replace(QStringLiteral("%1"), job->qualifiedName()) + u')';
    // CPF1340 is the expected refusal for both forms. The job is not left held.
    QCOMPARE(work->command(command).messages,
             QStringList{QStringLiteral("CPF1340 - Job %1 cannot hold itself.").arg(job->qualifiedName())});
    QVERIFY(!job->status().held);
    // A plain select afterwards completes with no messages, proving the session's next call is not
    // stuck waiting.
    QVERIFY(work->select(QStringLiteral("SELECT 1")).messages.isEmpty());
}

// A held session waits with its next call for a release; the host's stop does not wait
// for that release, which may never come.
void tst_JobActions::stoppingTheHostEndsAHeldSession()
{
    auto work = signedOn(worker);
    const std::shared_ptr<Job> job = lastJob();
    auto control = signedOn(officer);
    QVERIFY(work && job && control);
    QVERIFY(control->command(QStringLiteral("HLDJOB JOB(%1)").arg(job->qualifiedName())).messages.isEmpty());
    const QList<CallParm> parms = {{QStringLiteral("SQL"), Wire::RemoteVChar, 20000, QStringLiteral("SELECT 1")}};
    // The call is sent without a reply being read, so it is in flight and held when the host
    // stops.
    QVERIFY(work->send(QStringLiteral("YKSQLSEL"), parms));
    QTRY_VERIFY(job->status().waitingWhileHeld);

    // stop returns with the call still pending. The job then counts as ended and the client sees
    // the host close the connection.
    m_sessions.stop();
    QVERIFY(job->isEnded());
    QVERIFY(work->closedByHost());
}

void tst_JobActions::endedSessionClosesAndRollsBack()
{
    auto work = signedOn(worker);
    const std::shared_ptr<Job> job = lastJob();
    auto control = signedOn(officer);
    QVERIFY(work && job && control);
    // The final count of 0 shows that this insert is undone when the job is ended.
    QVERIFY(work->execute(QStringLiteral("INSERT INTO QGPL.WORK VALUES (1)")).messages.isEmpty());
    QVERIFY(control->command(QStringLiteral("ENDJOB JOB(%1) OPTION(*IMMED)").arg(job->qualifiedName())).messages.isEmpty());
    // At once, while the ended session may still be closing, it is off the list.
    const CallReply listed = control->call(QStringLiteral("YKACTODBC"), {{QStringLiteral("JOBTYPE"), Wire::RemoteChar, 1, QStringLiteral("A")}});
    QVERIFY(listed.messages.isEmpty());
    // The list must not be empty, so the absence checked next cannot pass just because nothing was
    // listed.
    QVERIFY(!listed.column(0).isEmpty());
    QVERIFY(!listed.column(0).contains(job->qualifiedName()));
    QVERIFY(work->closedByHost());
    // The host's job table may drop the job a little after the connection closes, so this check
    // polls.
    QTRY_VERIFY(!m_sessions.host().jobs().find(job->qualifiedName()));
    QCOMPARE(m_sessions.host().query(QStringLiteral("QGPL"), QStringLiteral("SELECT COUNT(*) FROM WORK")).rows.value(0).value(0).toInt(), 0);
    // The job is gone: ending it again is refused, and the other session goes on.
    QCOMPARE(control->command(QStringLiteral("ENDJOB JOB(%1) OPTION(*IMMED)").arg(job->qualifiedName())).messages,
             QStringList{QStringLiteral("CPF1321 - Job %1 not found.").arg(job->qualifiedName())});
}

// There are six commands times five actors, making 30 rows. Only the stranger, who neither owns
// the job nor has job control, is expected to be refused.
void tst_JobActions::onlyItsUserOrJobControlActs_data()
{
    QTest::addColumn<QString>("actor");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("allowed");
    const QStringList commands = {"HLDJOB JOB(%1)", "RLSJOB JOB(%1)", "CHGJOB JOB(%1) RUNPTY(50)",
                                  "CHGQRYA JOB(%1) QRYTIMLMT(5)", "YKPGM/CHGODBCA JOB(%1) QRYTIMLMT(5)",
                                  "ENDJOB JOB(%1) OPTION(*IMMED)"};
    for (const QString &command : commands) {
        // The row name starts with the first word of the command, for example "YKPGM/CHGODBCA by a
        // stranger".
        const QByteArray verb = command.section(u' ', 0, 0).toLatin1();
        QTest::newRow(verb + " by a stranger") << stranger << command << false;
        QTest::newRow(verb + " by its own user") << worker << command << true;
        QTest::newRow(verb + " with job control") << operatorProfile << command << true;
        QTest::newRow(verb + " by the security officer") << officer << command << true;
        QTest::newRow(verb + " by a profile with *ALLOBJ and *SECADM") << administrator << command << true;
    }
}

void tst_JobActions::onlyItsUserOrJobControlActs()
{
    QFETCH(QString, actor);
    QFETCH(QString, command);
    QFETCH(bool, allowed);
    auto work = signedOn(worker);
    const std::shared_ptr<Job> job = lastJob();
    auto control = signedOn(actor);
    QVERIFY(work && job && control);
    // The status taken before the command lets a refused command be checked to have changed
    // nothing.
    const Job::Status before = job->status();
    const QStringList messages = control->command(command.arg(job->qualifiedName())).messages;
    // Allowed rows only require no messages. Effects such as releasing a job that was never held
    // still count as success when nothing is reported.
    if (allowed) {
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
        return;
    }
    QCOMPARE(messages, QStringList{QStringLiteral("CPF1344 - Not authorized to control job %1.").arg(job->qualifiedName())});
    const Job::Status after = job->status();
    QCOMPARE(after.held, before.held);
    QCOMPARE(after.runPriority, before.runPriority);
    QCOMPARE(after.attributes.queryTimeLimit, before.attributes.queryTimeLimit);
    QVERIFY(!job->isEnded());
    // Even after a refused ENDJOB, the worker's session still answers a select.
    QVERIFY(work->select(QStringLiteral("SELECT 1")).complete);
}

// A policy that runs the operator as a plain profile takes its job control away from
// the programs it calls as from its commands: another user's job displays, QTEMP list,
// last statement and semaphore sets are the plain profile's to see and change no more.
void tst_JobActions::aPolicysProxyIsTheAuthorityOfItsPrograms()
{
    auto work = signedOn(worker);
    const std::shared_ptr<Job> job = lastJob();
    QVERIFY(work && job);
    // This gives the job a last statement, which the LASTSQL column checked below must not reveal
    // to the operator.
    QVERIFY(work->select(QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ITEM")).messages.isEmpty());
    // Semaphore set 31 is created by the worker's job. The refused delete further down must leave
    // it in place.
    QCOMPARE(work->command(QStringLiteral("CRTSEMSET SSID(31) VALUE(0)")).messages, QStringList());
    // The row in YKDATA's YKMONSEC gives the operator profile STRANGER as PROXYUSER, for ODBC,
    // over the full day.
    const QueryResult policy = m_sessions.host().query(
        QStringLiteral("YKDATA"), QStringLiteral("INSERT INTO YKMONSEC (PROFILE, STARTTIME, ENDTIME, EXITTYPE, ALWACCESS, "
                                                 "PROXYUSER, AUDOP, DAYOFWEEK, LOCALPORT) VALUES ('%1', '00:00:00', "
                                                 "'23:59:59', 'ODBC', 1, '%2', 0, 'All', 0)")
                                      .arg(operatorProfile, stranger));
    QVERIFY2(policy.ok, qPrintable(policy.error));
    // Data outlives the host, so the guard deletes the policy row when the test returns, even if a
    // check fails partway through.
    const auto dropPolicy = qScopeGuard([this] {
        m_sessions.host().query(QStringLiteral("YKDATA"),
                                QStringLiteral("DELETE FROM YKMONSEC WHERE PROFILE = '%1'").arg(operatorProfile));
    });
    // The officer's YKAUDOPR call, with UPDATETYPE SECURITY for the operator profile, runs and
    // must report nothing before the operator signs on.
    auto officerSession = signedOn(officer);
    QVERIFY(officerSession);
    QCOMPARE(officerSession
                 ->call(QStringLiteral("YKAUDOPR"), {{"PROFILE", Wire::RemoteChar, 10, operatorProfile},
                                                    {"UPDATETYPE", Wire::RemoteChar, 9, QStringLiteral("SECURITY")}})
                 .messages,
             QStringList());

    auto control = signedOn(operatorProfile);
    QVERIFY(control);
    const QString name = job->qualifiedName();
    const QString refused = QStringLiteral("CPF1344 - Not authorized to control job %1.").arg(name);
    // The refusal comes even though OPERATOR holds *JOBCTL, since the policy's proxy profile is
    // the one whose authority counts.
    QCOMPARE(control->command(QStringLiteral("HLDJOB JOB(%1)").arg(name)).messages, QStringList{refused});
    QCOMPARE(control->call(QStringLiteral("YKQTEMPSTG"), {{QStringLiteral("JOB"), Wire::RemoteChar, 28, name}}).messages,
             QStringList{refused});
    const QString display = QStringLiteral("DSPJOB JOB(%1) OUTPUT(*PRINT) OPTION(*JOBLOG)").arg(name);
    // LEN carries the command's character count, and CMD carries the command inside its
    // 512-character field.
    QCOMPARE(control->call(QStringLiteral("YKSPDSPCMD"),
                           {{QStringLiteral("LEN"), Wire::RemoteShort, 2, int(display.size())},
                            {QStringLiteral("CMD"), Wire::RemoteChar, 512, display},
                            {QStringLiteral("CMDFILE"), Wire::RemoteChar, 10, QStringLiteral("QPJOBLOG")}})
                 .messages,
             QStringList{refused});
    const CallReply listed =
        control->call(QStringLiteral("YKACTODBC"), {{QStringLiteral("JOBTYPE"), Wire::RemoteChar, 1, QStringLiteral("S")}});
    // found makes sure the worker's job is really in the list, so an empty LASTSQL is not just the
    // result of a missing row.
    bool found = false;
    for (const auto &record : listed.namedRecords()) {
        if (record.value(QStringLiteral("QUALJOB")) == name) {
            found = true;
            QCOMPARE(record.value(QStringLiteral("LASTSQL")), QString());
        }
    }
    QVERIFY(found);
    // The set number 31 is packed as four big-endian bytes for the LIST parameter, and LISTCOUNT
    // says the list holds one set.
    char set[4];
    qToBigEndian(qint32(31), set);
    const CallReply deleted = control->call(QStringLiteral("YKSEMWAIT"),
                                            {{QStringLiteral("OPTION"), Wire::RemoteLong, 4, 3},
                                             {QStringLiteral("LISTCOUNT"), Wire::RemoteLong, 4, 1},
                                             {QStringLiteral("LIST"), Wire::RemoteByte, 4, QByteArray(set, 4)}});
    QCOMPARE(deleted.messages, QStringList{QStringLiteral("CPF9802 - Not authorized to semaphore set 31.")});
    // The worker's second CRTSEMSET is told the set already exists, which shows the refused call
    // did not delete it.
    QCOMPARE(work->command(QStringLiteral("CRTSEMSET SSID(31) VALUE(0)")).messages,
             QStringList{QStringLiteral("CPF9870 - Semaphore set 31 already exists.")});
}

// Rows without %1 go through QString::arg unchanged (Qt only warns), so they name their own job or
// none at all.
void tst_JobActions::badValuesChangeNothing_data()
{
    QTest::addColumn<QString>("command"); // %1 is the job
    QTest::addColumn<QString>("message");
    // A five-digit job number is refused, while the six-digit numbers in the other rows are
    // accepted.
    QTest::newRow("short number") << "HLDJOB JOB(12345/QUSER/RIZEDIVI)"
                                  << "CPD0084 - Value '12345/QUSER/RIZEDIVI' for parameter JOB not valid.";
    QTest::newRow("no qualified name") << "RLSJOB JOB(RIZEDIVI)" << "CPD0084 - Value 'RIZEDIVI' for parameter JOB not valid.";
    QTest::newRow("bad user") << "ENDJOB JOB(123456/9USER/RIZEDIVI)"
                              << "CPD0084 - Value '123456/9USER/RIZEDIVI' for parameter JOB not valid.";
    QTest::newRow("no job") << "ENDJOB OPTION(*IMMED)" << "CPD0072 - Parameter JOB required.";
    QTest::newRow("no such job") << "HLDJOB JOB(999999/QUSER/RIZEDIVI)" << "CPF1321 - Job 999999/QUSER/RIZEDIVI not found.";
    // One bad value rejects the whole command: the valid TIMESLICE(500) is not applied either, as
    // the timeSlice check further down shows.
    QTest::newRow("priority 0") << "CHGJOB JOB(%1) RUNPTY(0) TIMESLICE(500)" << "CPD0084 - Value '0' for parameter RUNPTY not valid.";
    // Priorities 0 and 100 are both refused, while 50 is accepted in changesShowInTheList.
    QTest::newRow("priority 100") << "CHGJOB JOB(%1) RUNPTY(100)" << "CPD0084 - Value '100' for parameter RUNPTY not valid.";
    QTest::newRow("time slice text") << "CHGJOB JOB(%1) RUNPTY(50) TIMESLICE(ABC)"
                                     << "CPD0084 - Value 'ABC' for parameter TIMESLICE not valid.";
    QTest::newRow("wait 0") << "CHGJOB JOB(%1) DFTWAIT(0)" << "CPD0084 - Value '0' for parameter DFTWAIT not valid.";
    QTest::newRow("purge") << "CHGJOB JOB(%1) RUNPTY(50) PURGE(*MAYBE)" << "CPD0084 - Value '*MAYBE' for parameter PURGE not valid.";
    QTest::newRow("time limit") << "CHGQRYA JOB(%1) DEGREE(*MAX) QRYTIMLMT(ABC)"
                                << "CPD0084 - Value 'ABC' for parameter QRYTIMLMT not valid.";
    // DEGREE(*NBRTASKS) with TASKS(1) is refused, while TASKS(8) is accepted in
    // changesShowInTheList. The reported value joins both parts.
    QTest::newRow("one task") << "YKPGM/CHGODBCA JOB(%1) QRYTIMLMT(5) DEGREE(*NBRTASKS) TASKS(1)"
                              << "CPD0084 - Value '*NBRTASKS 1' for parameter DEGREE not valid.";
    QTest::newRow("logging") << "YKPGM/CHGODBCA JOB(%1) QRYTIMLMT(5) LOGSQL(*MAYBE)"
                             << "CPD0084 - Value '*MAYBE' for parameter LOGSQL not valid.";
    QTest::newRow("end option") << "ENDJOB JOB(%1) OPTION(*NOW)" << "CPD0084 - Value '*NOW' for parameter OPTION not valid.";
}

void tst_JobActions::badValuesChangeNothing()
{
    QFETCH(QString, command);
    QFETCH(QString, message);
    auto work = signedOn(worker);
    const std::shared_ptr<Job> job = lastJob();
    auto control = signedOn(officer);
    QVERIFY(work && job && control);
    // Every command comes from the officer, so any refusal here is about the value given and never
    // about authority.
    QCOMPARE(control->command(command.arg(job->qualifiedName())).messages, QStringList{message});
    const Job::Status status = job->status();
    // All of these are checked against their defaults because a partly applied command would leave
    // one of them changed.
    QVERIFY(!status.held);
    QCOMPARE(status.runPriority, Job::DefaultRunPriority);
    QCOMPARE(status.timeSlice, Job::DefaultTimeSlice);
    QCOMPARE(status.attributes.queryTimeLimit, QStringLiteral("*SYSVAL"));
    QCOMPARE(status.attributes.degree, QStringLiteral("*SYSVAL"));
    QVERIFY(work->select(QStringLiteral("SELECT 1")).complete);
}

void tst_JobActions::changesShowInTheList()
{
    auto work = signedOn(worker);
    const std::shared_ptr<Job> job = lastJob();
    auto control = signedOn(officer);
    QVERIFY(work && job && control);
    const QString name = job->qualifiedName();
    // The trailing spaces in both commands are accepted without a message.
    QVERIFY(control->command(QStringLiteral("CHGJOB JOB(%1) RUNPTY(50) TIMESLICE(500) PURGE(*NO) DFTWAIT(*NOMAX) ").arg(name))
                .messages.isEmpty());
    QVERIFY(control->command(QStringLiteral("YKPGM/CHGODBCA JOB(%1) QRYTIMLMT(5) DEGREE(*NBRTASKS) TASKS(8) ASYNCJ(*NONE) "
                                            "APYRMT(*NO) LOGSQL(*YES) ").arg(name))
                .messages.isEmpty());
    QVERIFY(control->command(QStringLiteral("HLDJOB JOB(%1)").arg(name)).messages.isEmpty());
    const CallReply reply = control->call(QStringLiteral("YKACTODBC"),
                                          {{QStringLiteral("JOBTYPE"), Wire::RemoteChar, 1, QStringLiteral("S")}});
    // row stays empty if the job is missing from the list, and then the first comparison below
    // fails.
    QMap<QString, QString> row;
    for (const auto &record : reply.namedRecords()) {
        if (record.value(QStringLiteral("QUALJOB")) == name)
            row = record;
    }
    // DFTWAIT(*NOMAX) shows as LOCKWAIT -1, QRYTIMLMT as QRYLMT, DEGREE as PARALLEL, and
    // LOGSQL(*YES) as DEBUG.
    const QMap<QString, QString> expected = {{"RUNPTY", "50"},     {"TIMESLICE", "500"}, {"PURGE", "*NO"},
                                             {"LOCKWAIT", "-1"},   {"QRYLMT", "5"},      {"PARALLEL", "*NBRTASKS"},
                                             {"TASKS", "8"},       {"ASYNC", "*NONE"},   {"APYRMT", "*NO"},
                                             {"DEBUG", "*YES"},    {"HELD", "Yes"},      {"STATUS", "HLD"}};
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(row.value(it.key()), it.value());
    QVERIFY(control->command(QStringLiteral("RLSJOB JOB(%1)").arg(name)).messages.isEmpty());
}

// The limit set from another session holds for the job's next statement: a long one
// is cancelled with the host's message, a short one runs.
void tst_JobActions::queryTimeLimitEndsTheNextLongStatement()
{
    auto work = signedOn(worker);
    const std::shared_ptr<Job> job = lastJob();
    auto control = signedOn(officer);
    QVERIFY(work && job && control);
    // A limit of 1 is set from the officer's session. The worker's session itself never changes
    // it.
    QVERIFY(control->command(QStringLiteral("CHGQRYA JOB(%1) QRYTIMLMT(1)").arg(job->qualifiedName())).messages.isEmpty());
    // The join pairs every ORDERLINE row with every other one, so the work grows as the square of
    // the table's row count.
    const CallReply longOne = work->select(QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ORDERLINE A, SAMPLE.ORDERLINE B "
                                                          "WHERE A.ORDERNO + B.ORDERNO < 0"));
    // The cancelled statement still returns a complete reply. The cancellation shows only as the
    // SQL0666 message.
    QVERIFY(longOne.complete);
    QCOMPARE(longOne.messages, QStringList{QStringLiteral("SQL0666 - SQL query exceeds specified time limit or storage limit.")});
    const CallReply shortOne = work->select(QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ITEM"));
    QVERIFY(shortOne.messages.isEmpty());
    // The count comes back padded, so it is trimmed before being compared with SAMPLE.ITEM's 1000
    // rows.
    QCOMPARE(shortOne.records.value(0).value(0).trimmed(), QStringLiteral("1000"));
}

// The paths are as the host sees them, with the ifs directory from initTestCase as "/". A failing
// row leaves the directory at "/", where a session starts.
void tst_JobActions::currentDirectoryStaysInTheFileSystem_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("message");
    QTest::newRow("root") << QStringList{"cd '/'"} << "/" << "";
    QTest::newRow("absolute") << QStringList{"cd '/jde/logs'"} << "/jde/logs" << "";
    // The relative row moves one level per command and mixes cd with CHGCURDIR. Both resolve
    // against the current directory.
    QTest::newRow("relative") << QStringList{"cd '/'", "cd 'jde'", "CHGCURDIR DIR('logs')"} << "/jde/logs" << "";
    QTest::newRow("missing") << QStringList{"cd '/jde/none'"} << "/" << "CPFA0A9 - Object not found.  Object is /jde/none.";
    // The quoted message ends in "..." because the path's ".." is followed by the message's own
    // period.
    QTest::newRow("up and out") << QStringList{"cd '/jde/../..'"} << "/"
                                << "CPFA0A9 - Object not found.  Object is /jde/../...";
    QTest::newRow("link out") << QStringList{"cd '/jde/away'"} << "/" << "CPFA0A9 - Object not found.  Object is /jde/away.";
}

void tst_JobActions::currentDirectoryStaysInTheFileSystem()
{
    QFETCH(QStringList, commands);
    QFETCH(QString, directory);
    QFETCH(QString, message);
    auto work = signedOn(worker);
    const std::shared_ptr<Job> job = lastJob();
    QVERIFY(work && job);
    QStringList messages;
    // The messages of all commands are gathered in order, so the one error of a failing row is
    // compared against the whole run.
    for (const QString &command : commands)
        messages << work->command(command).messages;
    // An empty message column means no command may report anything.
    QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(job->status().currentDirectory, directory);
}

QTEST_GUILESS_MAIN(tst_JobActions)
#include "tst_JobActions.moc"
