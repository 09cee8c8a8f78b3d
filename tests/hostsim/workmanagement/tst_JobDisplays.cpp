// What one session reads of another's job over real TCP: DSPJOB listings through
// YKSPDSPCMD in the spooled layout, the plan cache (YKCACHEDMP), the QTEMP objects
// (YKQTEMPSTG), and a log file of its own current directory (YKJDELOG).

#include "tests/hostsim/workmanagement/JobSessions.h"

#include "hostsim/jobs/Job.h"

#include <QDir>
#include <QtTest>

#include <memory>

namespace {

// The three profiles are created in initTestCase. The worker owns the job being viewed, and the
// officer views it.
const QString officer = QStringLiteral("QSECOFR");
const QString worker = QStringLiteral("WORKER");
const QString stranger = QStringLiteral("STRANGER");

// The lines a viewer keeps of a spooled listing: without the end-of-listing line, the
// page headers and the lines after them (two after the first, three after later ones).
QStringList keptLines(const QStringList &records)
{
    QStringList kept;
    int skip = 0;
    int pendingSkip = 2;
    for (const QString &record : records) {
        // The end-of-listing line is checked before the skip counter, so it never uses up a line
        // that was meant to be skipped.
        if (record.mid(30, 9) == QLatin1String("* * * * *"))
            continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        if (record.mid(9, 5) == QLatin1String("SS1 V")) {
            // std::exchange returns 2 for the first header and sets every later skip to 3.
            skip = std::exchange(pendingSkip, 3);
            continue;
        }
        // The first four columns are dropped and the text is taken from column 4 up to 132
        // characters, then trimmed.
        kept << record.mid(4, 132).trimmed();
    }
    return kept;
}

} // namespace

class tst_JobDisplays : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listingsShowTheJobsOwnData_data();
    void listingsShowTheJobsOwnData();
    void longListingRepeatsItsHeadingsOnEveryPage();
    void listingRequestsAreChecked_data();
    void listingRequestsAreChecked();
    void planCacheListsRecentStatementsWithPlans();
    void planCacheOfAJobInTheMiddleOfAChangeDoesNotWait();
    void plannedDropLeavesTheOwnerInPlace();
    void qtempObjectsAreTheJobsOwn();
    void logFileComesFromTheCurrentDirectory();

private:
    // This wraps YKSPDSPCMD: LEN is the command's character count, and CMDFILE names the spooled
    // file the command must produce (QPJOBLOG or QPDSPJOB).
    CallReply display(HostClient &client, const QString &command, const QString &file);

    std::unique_ptr<HostClient> signedOn(const QString &name) const { return m_sessions.signedOn(name); }
    std::shared_ptr<Job> lastJob() const { return m_sessions.lastJob(); }

    JobSessions m_sessions;
};

void tst_JobDisplays::initTestCase()
{
    QVERIFY(m_sessions.create({officer, worker, stranger}));
    QVERIFY(HostSimulator(m_sessions.path()).query(QStringLiteral("QGPL"), QStringLiteral("CREATE TABLE WORK (N INTEGER)")).ok);
}

void tst_JobDisplays::init()
{
    HostSettings settings;
    settings.keepLogsAfterSession = true;
    QVERIFY(m_sessions.start(settings));
}

void tst_JobDisplays::cleanup()
{
    m_sessions.stop();
}

CallReply tst_JobDisplays::display(HostClient &client, const QString &command, const QString &file)
{
    return client.call(QStringLiteral("YKSPDSPCMD"),
                       {{QStringLiteral("LEN"), Wire::RemoteShort, 2, int(command.size())},
                        {QStringLiteral("CMD"), Wire::RemoteChar, 512, command},
                        {QStringLiteral("CMDFILE"), Wire::RemoteChar, 10, file}});
}

// Each option's expected text comes from what the test body does first: the failed select, the
// lock, and the CHGJOB.
void tst_JobDisplays::listingsShowTheJobsOwnData_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected"); // parts of kept lines, %1 the job name
    QTest::newRow("job log") << "*JOBLOG" << "QPJOBLOG"
                             << QStringList{"CPIAD03    Information", "User WORKER signed on to job %1.",
                                            "SQL0204    Diagnostic"};
    QTest::newRow("status") << "*STSA" << "QPDSPJOB"
                            << QStringList{"Current user profile", ":   WORKER", ":   127.0.0.1", "Type of job"};
    QTest::newRow("run attributes") << "*RUNA" << "QPDSPJOB"
                                    << QStringList{":   50", ":   *NOMAX", "SELECT N FROM QGPL.NOSUCHFILE"};
    QTest::newRow("library list") << "*LIBL" << "QPDSPJOB" << QStringList{"SAMPLE      USR", "QSYS        SYS"};
    QTest::newRow("locks") << "*JOBLCK" << "QPDSPJOB" << QStringList{"QGPL/WORK", "*EXCL"};
    QTest::newRow("current directory") << "*DFNA" << "QPDSPJOB" << QStringList{"Current directory", ":   /"};
}

// The worker's job is given a failed statement, an exclusive lock and changed run attributes, and
// then the officer lists it.
void tst_JobDisplays::listingsShowTheJobsOwnData()
{
    QFETCH(QString, option);
    QFETCH(QString, file);
    QFETCH(QStringList, expected);
    auto work = signedOn(worker);
    const std::shared_ptr<Job> job = lastJob();
    auto control = signedOn(officer);
    QVERIFY(work && job && control);
    const QString name = job->qualifiedName();
    // The missing file makes the select report one message. Its SQL0204 entry then appears in the
    // job log row.
    QCOMPARE(work->select(QStringLiteral("SELECT N FROM QGPL.NOSUCHFILE")).messages.size(), 1);
    QVERIFY(work->command(QStringLiteral("ALCOBJ OBJ((QGPL/WORK *FILE *EXCL))")).messages.isEmpty());
    QVERIFY(control->command(QStringLiteral("CHGJOB JOB(%1) RUNPTY(50) DFTWAIT(*NOMAX)").arg(name)).messages.isEmpty());

    const CallReply reply = display(*control, QStringLiteral("DSPJOB JOB(%1) OUTPUT(*PRINT) OPTION(%2)").arg(name, option), file);
    QVERIFY(reply.complete);
    QVERIFY2(reply.messages.isEmpty(), qPrintable(reply.messages.join(u'\n')));
    QCOMPARE(reply.fields.value(0).remoteLength, qint16(137));
    QStringList records;
    // 137 bytes: the line and the zero that ends it.
    for (const QStringList &record : reply.records) {
        // Each record is 136 characters, and its fourth character is a blank or a digit.
        QCOMPARE(record.value(0).size(), 136);
        QVERIFY(record.value(0).at(3) == u' ' || record.value(0).at(3).isDigit());
        records << record.value(0);
    }
    // The listing starts with a page header and ends with the end-of-listing line, the two markers
    // keptLines relies on.
    QCOMPARE(records.first().mid(9, 5), QStringLiteral("SS1 V"));
    QCOMPARE(records.last().mid(30, 9), QStringLiteral("* * * * *"));
    const QString kept = keptLines(records).join(u'\n');
    QVERIFY2(kept.contains(QStringLiteral("Job name . . . :   %1").arg(job->status().name)), qPrintable(kept));
    // arg is applied only when %1 is present, so parts without it are searched for as written.
    for (const QString &part : expected)
        QVERIFY2(kept.contains(part.contains(QLatin1String("%1")) ? part.arg(name) : part), qPrintable(part + u'\n' + kept));
}

void tst_JobDisplays::longListingRepeatsItsHeadingsOnEveryPage()
{
    auto work = signedOn(worker);
    const std::shared_ptr<Job> job = lastJob();
    QVERIFY(work && job);
    // Seventy failed selects, each naming a different missing file, make the job log long enough
    // to fill three or more pages (checked below).
    for (int failure = 0; failure < 70; ++failure)
        QCOMPARE(work->select(QStringLiteral("SELECT N FROM QGPL.NOSUCH%1").arg(failure)).messages.size(), 1);
    const CallReply reply = display(*work, QStringLiteral("DSPJOB JOB(*) OUTPUT(*PRINT) OPTION(*JOBLOG)"),
                                    QStringLiteral("QPJOBLOG"));
    QVERIFY(reply.messages.isEmpty());
    QStringList records;
    for (const QStringList &record : reply.records)
        records << record.value(0);
    QVERIFY(records.filter(QRegularExpression(QStringLiteral("^.{9}SS1 V"))).size() >= 3);
    // What the viewer keeps has the job line and headings once, and every message.
    const QStringList kept = keptLines(records);
    QCOMPARE(kept.filter(QStringLiteral("Job name . . . :")).size(), 1);
    QCOMPARE(kept.filter(QStringLiteral("MSGID      TYPE")).size(), 1);
    QCOMPARE(kept.filter(QStringLiteral("SS1 V")).size(), 0);
    for (int failure = 0; failure < 70; ++failure)
        QCOMPARE(kept.filter(QStringLiteral("NOSUCH%1 ").arg(failure)).size(), 1);
}

void tst_JobDisplays::listingRequestsAreChecked_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("command"); // %1 the job
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("stranger") << stranger << "DSPJOB JOB(%1) OUTPUT(*PRINT) OPTION(*JOBLOG)" << "QPJOBLOG"
                              << "CPF1344 - Not authorized to control job %1.";
    // Without OUTPUT(*PRINT), the whole command text is reported as the invalid CMD value.
    QTest::newRow("not printed") << officer << "DSPJOB JOB(%1) OPTION(*JOBLOG)" << "QPJOBLOG"
                                 << "CPD0084 - Value 'DSPJOB JOB(%1) OPTION(*JOBLOG)' for parameter CMD not valid.";
    QTest::newRow("other command") << officer << "DLTF FILE(QGPL/WORK)" << "QPDSPJOB"
                                   << "CPF3342 - Command DLTF does not produce a spooled file.";
    QTest::newRow("unknown option") << officer << "DSPJOB JOB(%1) OUTPUT(*PRINT) OPTION(*ALL)" << "QPDSPJOB"
                                    << "CPD0084 - Value '*ALL' for parameter OPTION not valid.";
    // *RUNA is accepted as an option, but it must go with QPDSPJOB rather than QPJOBLOG.
    QTest::newRow("wrong file") << officer << "DSPJOB JOB(%1) OUTPUT(*PRINT) OPTION(*RUNA)" << "QPJOBLOG"
                                << "CPD0084 - Value 'QPJOBLOG' for parameter CMDFILE not valid.";
    QTest::newRow("bad job") << officer << "DSPJOB JOB(1/QUSER/X) OUTPUT(*PRINT) OPTION(*RUNA)" << "QPDSPJOB"
                             << "CPD0084 - Value '1/QUSER/X' for parameter JOB not valid.";
}

void tst_JobDisplays::listingRequestsAreChecked()
{
    QFETCH(QString, user);
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(QString, message);
    auto work = signedOn(worker);
    const std::shared_ptr<Job> job = lastJob();
    auto control = signedOn(user);
    QVERIFY(work && job && control);
    const CallReply reply = display(*control, command.arg(job->qualifiedName()), file);
    QVERIFY(reply.complete);
    QCOMPARE(reply.messages, QStringList{message.arg(job->qualifiedName())});
    // A refused request returns messages and no listing records.
    QVERIFY(reply.records.isEmpty());
}

void tst_JobDisplays::planCacheListsRecentStatementsWithPlans()
{
    auto work = signedOn(worker);
    const std::shared_ptr<Job> job = lastJob();
    auto control = signedOn(officer);
    auto outsider = signedOn(stranger);
    QVERIFY(work && job && control && outsider);
    // One statement selects by key and the other counts over a date range. The test expects a
    // SEARCH plan for the first and a SCAN plan for the second.
    const QString byKey = QStringLiteral("SELECT NAME FROM SAMPLE.CUSTOMER WHERE CUSTNO = 7");
    const QString scan = QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ORDERS WHERE ORDERDATE > '2020-01-01'");
    QVERIFY(work->select(byKey).complete);
    QVERIFY(work->select(scan).complete);
    const QList<CallParm> parms = {{QStringLiteral("JOB"), Wire::RemoteChar, 28, job->qualifiedName()}};
    const CallReply reply = control->call(QStringLiteral("YKCACHEDMP"), parms);
    QVERIFY(reply.messages.isEmpty());
    QCOMPARE(reply.fields.value(0).remoteLength, qint16(150));
    const QStringList lines = reply.column(0);
    const QString text = lines.join(u'\n');
    // The statements appear in the order they ran: the key lookup first, then the scan.
    const qsizetype first = text.indexOf(byKey);
    const qsizetype second = text.indexOf(scan);
    QVERIFY2(first >= 0 && second > first, qPrintable(text));
    // The SEARCH check covers only the text between the two statements, so a plan is tied to the
    // statement it follows.
    QVERIFY2(text.mid(first, second - first).contains(QStringLiteral("SEARCH")), qPrintable(text));
    QVERIFY2(text.mid(second).contains(QStringLiteral("SCAN")), qPrintable(text));
    // The same parameters from the stranger's session are refused with CPF1344, and no plan is
    // shown.
    QCOMPARE(outsider->call(QStringLiteral("YKCACHEDMP"), parms).messages,
             QStringList{QStringLiteral("CPF1344 - Not authorized to control job %1.").arg(job->qualifiedName())});
}

// Planning for display takes no write turn: a job holding an uncommitted change keeps
// the library's turn, and the viewer's plan of that very change comes at once.
void tst_JobDisplays::planCacheOfAJobInTheMiddleOfAChangeDoesNotWait()
{
    // The host from init is replaced by one started with longestWaitSeconds set to 1 and without
    // keepLogsAfterSession.
    m_sessions.stop();
    HostSettings settings;
    settings.longestWaitSeconds = 1;
    QVERIFY(m_sessions.start(settings));
    auto work = signedOn(worker);
    const std::shared_ptr<Job> job = lastJob();
    auto control = signedOn(officer);
    QVERIFY(work && job && control);
    QVERIFY(work->execute(QStringLiteral("UPDATE QGPL.WORK SET N = 2 WHERE N = 1")).messages.isEmpty());
    const CallReply reply = control->call(QStringLiteral("YKCACHEDMP"),
                                          {{QStringLiteral("JOB"), Wire::RemoteChar, 28, job->qualifiedName()}});
    QVERIFY(reply.messages.isEmpty());
    const QString text = reply.column(0).join(u'\n');
    // The text must contain a plan, SCAN QGPL.WORK, and not "No plan", for the very statement
    // whose change is still open.
    QVERIFY2(!text.contains(QStringLiteral("No plan")) && text.contains(QStringLiteral("SCAN QGPL.WORK")), qPrintable(text));
}

// A definition only planned takes no owner away: another job's DROP, refused to it and
// planned for the officer's display, once the officer's own next change commits; the
// owner's own EXPLAIN of a DROP, once its next one does.
void tst_JobDisplays::plannedDropLeavesTheOwnerInPlace()
{
    auto work = signedOn(worker);
    auto intruder = signedOn(stranger);
    // Fetched right after the intruder's sign-on, job is the stranger's job, so the plan cache
    // read below is the intruder's.
    const std::shared_ptr<Job> job = lastJob();
    auto control = signedOn(officer);
    QVERIFY(work && intruder && job && control);
    const QString refused = QStringLiteral("SQL0551 - Not authorized to object PAYSLIP in QGPL type *FILE.");
    QCOMPARE(work->execute(QStringLiteral("CREATE TABLE QGPL.PAYSLIP (AMOUNT INTEGER)"), QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    // The intruder's DROP is refused, but it still reaches the intruder's plan cache, which the
    // officer then reads.
    QCOMPARE(intruder->execute(QStringLiteral("DROP TABLE QGPL.PAYSLIP"), QStringLiteral("YKSQLEXEC0")).messages,
             QStringList{refused});

    const CallReply plans = control->call(QStringLiteral("YKCACHEDMP"),
                                          {{QStringLiteral("JOB"), Wire::RemoteChar, 28, job->qualifiedName()}});
    QVERIFY(plans.messages.isEmpty());
    QVERIFY2(plans.column(0).join(u'\n').contains(QStringLiteral("DROP TABLE QGPL.PAYSLIP")),
             qPrintable(plans.column(0).join(u'\n')));
    // The officer's own change is committed after planning the drop for display. The table's owner
    // must still be the worker after that commit.
    QCOMPARE(control->execute(QStringLiteral("CREATE TABLE QGPL.OFFICERS (A INTEGER)"), QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());

    // The intruder is still refused and the worker still reads the table, so PAYSLIP kept its
    // owner.
    QCOMPARE(intruder->select(QStringLiteral("SELECT * FROM QGPL.PAYSLIP")).messages, QStringList{refused});
    QCOMPARE(work->select(QStringLiteral("SELECT * FROM QGPL.PAYSLIP")).messages, QStringList());

    // Nor does the owner's own EXPLAIN of the drop leave the table to everyone.
    QCOMPARE(work->execute(QStringLiteral("EXPLAIN QUERY PLAN DROP TABLE QGPL.PAYSLIP"), QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    // The worker's next committed change comes after its own EXPLAIN of the drop, and the intruder
    // is still refused afterwards.
    QCOMPARE(work->execute(QStringLiteral("CREATE TABLE QGPL.WORKERS (A INTEGER)"), QStringLiteral("YKSQLEXEC0")).messages,
             QStringList());
    QCOMPARE(intruder->select(QStringLiteral("SELECT * FROM QGPL.PAYSLIP")).messages, QStringList{refused});
}

void tst_JobDisplays::qtempObjectsAreTheJobsOwn()
{
    auto work = signedOn(worker);
    const std::shared_ptr<Job> job = lastJob();
    auto control = signedOn(officer);
    QVERIFY(work && job && control);
    // The worker's QTEMP gets a table, an index on it, and two rows.
    for (const QString &statement : {QStringLiteral("CREATE TABLE QTEMP.PICKS (N INTEGER)"),
                                     QStringLiteral("CREATE INDEX QTEMP.PICKS1 ON PICKS (N)"),
                                     QStringLiteral("INSERT INTO QTEMP.PICKS VALUES (1), (2)")})
        QVERIFY(work->execute(statement, QStringLiteral("YKSQLEXEC0")).messages.isEmpty());
    // Another job's QTEMP is its own.
    QVERIFY(control->execute(QStringLiteral("CREATE TABLE QTEMP.MINE (N INTEGER)"), QStringLiteral("YKSQLEXEC0")).messages.isEmpty());
    const QList<CallParm> parms = {{QStringLiteral("JOB"), Wire::RemoteChar, 26, job->qualifiedName()}};
    CallReply reply = control->call(QStringLiteral("YKQTEMPSTG"), parms);
    QVERIFY(reply.messages.isEmpty());
    // MINE, created in the officer's own QTEMP, does not appear. Only the worker's two objects are
    // listed, the table before the index.
    QCOMPARE(reply.column(0), (QStringList{QStringLiteral("PICKS"), QStringLiteral("PICKS1")}));
    QCOMPARE(reply.column(1), (QStringList{QStringLiteral("*FILE"), QStringLiteral("*FILE")}));
    QCOMPARE(reply.column(2), (QStringList{QStringLiteral("PF"), QStringLiteral("LF")}));
    // The fourth column, read as a number, must be above zero for the table that holds the two
    // rows.
    QVERIFY(reply.column(3).value(0).toLongLong() > 0);

    QVERIFY(work->execute(QStringLiteral("DROP TABLE QTEMP.PICKS"), QStringLiteral("YKSQLEXEC0")).messages.isEmpty());
    reply = control->call(QStringLiteral("YKQTEMPSTG"), parms);
    QVERIFY(reply.messages.isEmpty());
    // After only the table is dropped, the list is empty, so the index listed as LF went with it.
    QVERIFY(reply.records.isEmpty());
}

void tst_JobDisplays::logFileComesFromTheCurrentDirectory()
{
    // The host sees this directory as /e900/log.
    QVERIFY(QDir(m_sessions.path()).mkpath(QStringLiteral("ifs/e900/log")));
    // The content is 2500 + 1 + 11 + 1 + 1200 + 1 + 9 = 3723 bytes. The two long runs make the
    // file come back as more than one record.
    QByteArray content = QByteArray(2500, 'x') + "\nsecond line\n" + QByteArray(1200, 'y') + "\nlast line";
    QFile file(QDir(m_sessions.path()).filePath(QStringLiteral("ifs/e900/log/jde_123456.log")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    auto control = signedOn(officer);
    QVERIFY(control);
    const auto read = [&](const QString &name) {
        return control->call(QStringLiteral("YKJDELOG"), {{QStringLiteral("INPUTFILE"), Wire::RemoteChar, 19, name}});
    };
    // Before any cd, the session's directory is "/", so the bare name resolves to /jde_123456.log,
    // which does not exist.
    QCOMPARE(read(QStringLiteral("jde_123456.log")).messages,
             QStringList{QStringLiteral("CPFA0A9 - Object not found.  Object is /jde_123456.log.")});
    QVERIFY(control->command(QStringLiteral("cd '/'")).messages.isEmpty());
    QVERIFY(control->command(QStringLiteral("cd '/e900/log'")).messages.isEmpty());
    const CallReply reply = read(QStringLiteral("jde_123456.log"));
    QVERIFY(reply.messages.isEmpty());
    QCOMPARE(reply.records.size(), 4);
    QString joined;
    for (const QStringList &record : reply.records)
        joined += record.value(0);
    // Joining the records in order and trimming the padding at the end gives back the file
    // exactly.
    QCOMPARE(joined.trimmed(), QString::fromLatin1(content));
    // A name that climbs out of the current directory is refused, and the message keeps the path
    // as it was given.
    QCOMPARE(read(QStringLiteral("../jde_123456.log")).messages,
             QStringList{QStringLiteral("CPFA0A9 - Object not found.  Object is /e900/log/../jde_123456.log.")});
    // A file that is missing from the current directory gets the same not-found message as one
    // outside it.
    QCOMPARE(read(QStringLiteral("jdedebug_123456.log")).messages,
             QStringList{QStringLiteral("CPFA0A9 - Object not found.  Object is /e900/log/jdedebug_123456.log.")});
}

QTEST_GUILESS_MAIN(tst_JobDisplays)
#include "tst_JobDisplays.moc"
