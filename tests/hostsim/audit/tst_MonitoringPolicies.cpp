/*
 * Exercises the monitoring-policy rows in YKMONAUD against an in-process HostSimulator, and what
 * those rows make the host audit. initTestCase builds an SQLite-backed ODBC data source over the
 * host's data library, adds three users and starts the host once for every test. init empties the
 * policy, privilege, audit-log and job-log tables, fixes the clock and reloads all policies. Tests
 * then insert rows, either directly through m_host->query or through a signed-on client calling
 * YKSQLEXEC0, and call reload so the monitor takes them up. They sign on, run statements, and read
 * YKAUDLOG, YKAUDJOBL or a report run through ReportQuery.
 */
#include "hostsim/HostSimulator.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/sql/SqlQuoting.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportQuery.h"
#include "tests/fixtures/SqliteDataSource.h"
#include "tests/hostsim/HostClient.h"

#include "hostaccess/wire/WireConstants.h"

#include <QtTest>

namespace {

// Every user added in initTestCase gets this password, so signOn needs no per-user value.
const QString password = QStringLiteral("Pass-word1");

// A complete policy row for ALICE with no template: 08:00 to 17:00 on Monday, accounting code
// PAYROLL, and the output queue and library filled in. Tests insert it directly, or through a
// client to check authority.
const QString monitorRow = QStringLiteral(
    "INSERT INTO YKMONAUD (PROFILE,STARTTIME,ENDTIME,EXITTYPE,ACGCDE,AUDCNCT,AUDSQL,DEBUG,JOBLOG,OUTQ,LIBQ,AUDOPJL,"
    "DAYOFWEEK) VALUES('ALICE','08:00:00','17:00:00','ODBC','PAYROLL',1,0,0,1,'QPRINT','QGPL',1,'Monday')");
// Names only a template, a time id, the profile and the exit type;
// templateAssignmentTakesTheHostDefaults checks which values the host fills into every other
// column.
const QString templateRow =
    QStringLiteral("INSERT INTO YKMONAUD (TEMPLNAME,TIMEID,PROFILE,EXITTYPE) VALUES('DAYTIME',2,'ALICE','ODBC')");

} // namespace

// The host's monitoring policies: the rows the monitor and the resources program write
// into YKMONAUD, who may change them, what they audit, and the connection reports that
// show the audit over a real unixODBC data source on the host's data library.
class tst_MonitoringPolicies : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void templateAssignmentTakesTheHostDefaults();
    void policyRowsAreThoseWithABlankTemplate_data();
    void policyRowsAreThoseWithABlankTemplate();
    void onlyPrivilegeHoldersChangeThePolicies_data();
    void onlyPrivilegeHoldersChangeThePolicies();
    void reloadedPolicyAuditsItsProfileOnly();
    void policyAppliesDuringItsPeriod_data();
    void policyAppliesDuringItsPeriod();
    void keptJobLogOutlivesTheSession();
    void connectionReportsShowTheAudit_data();
    void connectionReportsShowTheAudit();

private:
    // Returns null when either the connection or the sign-on fails, so every caller QVERIFYs the
    // pointer before use.
    std::unique_ptr<HostClient> signOn(const QString &user);
    QList<QVariantList> rows(const QString &sql);
    // With the defaults (midnight to midnight on "All" days), the tests expect the policy to apply
    // at the 09:00 Monday clock that init sets.
    void addPolicy(const QString &profile, const QString &code, const QString &flags,
                   const QString &start = QStringLiteral("00:00:00"), const QString &end = QStringLiteral("00:00:00"),
                   const QString &day = QStringLiteral("All"));
    // Signs on as QSECOFR and asks YKAUDOPR to take up the rows for one profile or "*ALL"; a row
    // inserted into YKMONAUD is not in force until this has run.
    void reload(const QString &profile);

    // Holds the host's files; the data source is registered in m_odbc. Both directories are
    // removed when the test object is destroyed.
    QTemporaryDir m_dir;
    QTemporaryDir m_odbc;
    // Created and started once in initTestCase and shared by all tests; init resets its tables
    // between test functions and data rows.
    std::unique_ptr<HostSimulator> m_host;
};

void tst_MonitoringPolicies::initTestCase()
{
    // The data source directory is prepared first, but the source itself can only be added at 67,
    // once the host exists and can name its data-library file.
    QVERIFY(SqliteDataSource::prepare(m_odbc.path()));
    QVERIFY(HostSimulator::initHost(m_dir.path(), nullptr));
    m_host = std::make_unique<HostSimulator>(m_dir.path());
    // "PILVARO_AUD" is the data source name that connectionReportsShowTheAudit later passes to
    // ReportQuery::run.
    QVERIFY(SqliteDataSource::add(m_odbc.path(), "PILVARO_AUD", m_host->libraryFile(HostSimulator::dataLibrary())));
    // QSECOFR performs the reloads and the privileged writes; ALICE and CAROL are the monitored
    // and unmonitored users.
    for (const char *user : {"ALICE", "CAROL", "QSECOFR"})
        QVERIFY(m_host->addUser(QLatin1String(user), password));
    QVERIFY(m_host->start());
}

void tst_MonitoringPolicies::init()
{
    // These direct queries bypass the host's authority checks, which is why the reset works
    // whatever the previous test granted.
    QVERIFY(m_host->query("YKDATA", "DELETE FROM YKMONAUD").ok);
    QVERIFY(m_host->query("YKDATA", "DELETE FROM YKPRIVUSR").ok);
    QVERIFY(m_host->query("YKDATA", "DELETE FROM YKAUDLOG").ok);
    QVERIFY(m_host->query("YKDATA", "DELETE FROM YKAUDJOBL").ok);
    // policyAppliesDuringItsPeriod moves the hour on this same date, so only the time of day
    // varies between its rows.
    m_host->setClock(QDateTime(QDate(2026, 12, 14), QTime(9, 0))); // a Monday
    // Reloading after the delete leaves no policy from an earlier test in force.
    reload(QStringLiteral("*ALL"));
}

// `flags`: AUDCNCT, AUDSQL, DEBUG, JOBLOG, AUDOPJL as "1,0,..."
void tst_MonitoringPolicies::addPolicy(const QString &profile, const QString &code, const QString &flags,
                                       const QString &start, const QString &end, const QString &day)
{
    // flags must hold at least five comma-separated values, because f.at(4) is read.
    const QStringList f = flags.split(',');
    // Profile and accounting code pass through SqlQuoting::literal, so "O'HARA DEPT" keeps its
    // quote; times, flags and day are placed unquoted into quoted or bare slots. The day fills %10
    // in a second arg call, after the first nine placeholders are replaced.
    const QueryResult done = m_host->query(
        "YKDATA", QStringLiteral("INSERT INTO YKMONAUD (PROFILE,STARTTIME,ENDTIME,EXITTYPE,ACGCDE,AUDCNCT,AUDSQL,DEBUG,"
                                 "JOBLOG,OUTQ,LIBQ,AUDOPJL,DAYOFWEEK) VALUES(%1,'%2','%3','ODBC',%4,%5,%6,%7,%8,"
                                 "'QPRINT','QGPL',%9,'%10')")
                      .arg(SqlQuoting::literal(profile), start, end, SqlQuoting::literal(code), f.at(0), f.at(1),
                           f.at(2), f.at(3), f.at(4))
                      .arg(day));
    QVERIFY2(done.ok, qPrintable(done.error));
}

void tst_MonitoringPolicies::reload(const QString &profile)
{
    const auto officer = signOn(QStringLiteral("QSECOFR"));
    QVERIFY(officer);
    // Both parameters go as fixed-width character fields of 10 and 9; "MONITOR" fits the 9.
    const CallReply reply = officer->call(QStringLiteral("YKAUDOPR"),
                                          {{"PROFILE", Wire::RemoteChar, 10, profile},
                                           {"UPDATETYPE", Wire::RemoteChar, 9, QStringLiteral("MONITOR")}});
    QVERIFY(reply.complete);
    // An empty message list is the host's sign that the reload succeeded without diagnostics.
    QCOMPARE(reply.messages, QStringList());
}

std::unique_ptr<HostClient> tst_MonitoringPolicies::signOn(const QString &user)
{
    // The client is discarded on failure, so a refused sign-on never reaches the caller as a
    // half-connected session.
    auto client = std::make_unique<HostClient>();
    if (!client->connectTo(m_host->port()) || !client->signOn(user, password))
        return nullptr;
    return client;
}

QList<QVariantList> tst_MonitoringPolicies::rows(const QString &sql)
{
    const QueryResult result = m_host->query("YKDATA", sql);
    // QVERIFY2 expands to a bare return, which cannot compile in a function returning a list, so
    // it runs inside a void lambda. A failure is recorded and the (empty) rows are still returned.
    [&] { QVERIFY2(result.ok, qPrintable(result.error)); }();
    return result.rows;
}

void tst_MonitoringPolicies::templateAssignmentTakesTheHostDefaults()
{
    const auto officer = signOn(QStringLiteral("QSECOFR"));
    QVERIFY(officer);
    // The insert goes through YKSQLEXEC0 as QSECOFR, so the host's own handling of a template row
    // fills in the unset columns.
    const CallReply reply = officer->execute(templateRow, QStringLiteral("YKSQLEXEC0"));
    QVERIFY(reply.complete);
    QCOMPARE(reply.messages, QStringList());
    // The expected defaults are midnight times, *SAME, zero flags, *USRPRF, *LIBL and "All", with
    // the given template name and time id kept.
    QCOMPARE(rows("SELECT PROFILE, STARTTIME, ENDTIME, EXITTYPE, ACGCDE, AUDCNCT, AUDSQL, DEBUG, JOBLOG, OUTQ, LIBQ, "
                  "AUDOPJL, DAYOFWEEK, TEMPLNAME, TIMEID FROM YKMONAUD"),
             (QList<QVariantList>{{"ALICE", "00:00:00", "00:00:00", "ODBC", "*SAME", 0, 0, 0, 0, "*USRPRF", "*LIBL", 0,
                                   "All", "DAYTIME", 2}}));
}

void tst_MonitoringPolicies::policyRowsAreThoseWithABlankTemplate_data()
{
    QTest::addColumn<QString>("condition");
    // Three spellings of a blank template. All must match the policy row, which shows the host
    // compares character values as blank-padded; the template row must match none of them.
    QTest::newRow("one blank") << "TEMPLNAME = ' '";
    QTest::newRow("empty") << "TEMPLNAME = ''";
    QTest::newRow("padded") << "TEMPLNAME = '                  '";
}

void tst_MonitoringPolicies::policyRowsAreThoseWithABlankTemplate()
{
    QFETCH(QString, condition);
    // Both rows are for ALICE, but only monitorRow leaves TEMPLNAME unset, so it is the only row
    // the select may return.
    QVERIFY(m_host->query("YKDATA", monitorRow).ok);
    QVERIFY(m_host->query("YKDATA", templateRow).ok);
    const auto officer = signOn(QStringLiteral("QSECOFR"));
    QVERIFY(officer);
    // PROFILE = 'ALICE  ' with trailing blanks must still match 'ALICE', the same padded
    // comparison as the template condition.
    const CallReply reply =
        officer->select(QStringLiteral("SELECT ACGCDE, TIMEID FROM YKMONAUD WHERE %1 AND PROFILE = 'ALICE  '")
                            .arg(condition));
    QCOMPARE(reply.messages, QStringList());
    QCOMPARE(reply.column(0), QStringList{"PAYROLL"});
    // monitorRow sets no TIMEID, so the host gives 0.
    QCOMPARE(reply.column(1), QStringList{"0"});
}

void tst_MonitoringPolicies::onlyPrivilegeHoldersChangeThePolicies_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("privilege"); // the user's YKPRIVUSR row for EDITUAAUD; empty: none
    QTest::addColumn<bool>("changed");
    // CAROL with no privilege row, with a NO row, and with a YES row; QSECOFR needs no row at all.
    QTest::newRow("ordinary user") << "CAROL" << "" << false;
    QTest::newRow("privilege refused") << "CAROL" << "NO" << false;
    QTest::newRow("privilege held") << "CAROL" << "YES" << true;
    QTest::newRow("security officer") << "QSECOFR" << "" << true;
}

void tst_MonitoringPolicies::onlyPrivilegeHoldersChangeThePolicies()
{
    QFETCH(QString, user);
    QFETCH(QString, privilege);
    QFETCH(bool, changed);
    // The privilege row is written directly, since the user under test may not be allowed to write
    // it.
    if (!privilege.isEmpty())
        QVERIFY(m_host->query("YKDATA", QStringLiteral("INSERT INTO YKPRIVUSR VALUES ('EDITUAAUD', '%1', '%2')")
                                            .arg(user, privilege)).ok);
    const auto client = signOn(user);
    QVERIFY(client);
    // Going through YKSQLEXEC0 as the signed-on user makes the host check that user's right to
    // change YKMONAUD.
    const CallReply reply = client->execute(monitorRow, QStringLiteral("YKSQLEXEC0"));
    QVERIFY(reply.complete);
    if (changed)
        QCOMPARE(reply.messages, QStringList());
    else
        QVERIFY2(reply.messages.value(0).startsWith("SQL0551"), qPrintable(reply.messages.value(0)));
    // The direct count proves that a refusal wrote nothing and a permitted write stored exactly
    // one row.
    QCOMPARE(rows("SELECT COUNT(*) FROM YKMONAUD").value(0).value(0).toInt(), changed ? 1 : 0);
}

void tst_MonitoringPolicies::reloadedPolicyAuditsItsProfileOnly()
{
    // Flags "1,0,0,0,1" turn on AUDCNCT and AUDOPJL only; the quote in the code checks that the
    // value reaches YKAUDLOG intact.
    addPolicy(QStringLiteral("ALICE"), QStringLiteral("O'HARA DEPT"), QStringLiteral("1,0,0,0,1"));
    const QString statement = QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ITEM");
    {
        // Scoped so that this session ends before the log is counted and before the reload.
        const auto alice = signOn(QStringLiteral("ALICE"));
        QVERIFY(alice);
        QCOMPARE(alice->select(statement).messages, QStringList()); // not reloaded yet: not audited
    }
    // The policy row alone, without a reload, produced no audit record.
    QCOMPARE(rows("SELECT COUNT(*) FROM YKAUDLOG").value(0).value(0).toInt(), 0);
    reload(QStringLiteral("ALICE"));
    const auto alice = signOn(QStringLiteral("ALICE"));
    // CAROL has no policy and serves as the control: her statement must leave nothing in YKAUDLOG.
    const auto carol = signOn(QStringLiteral("CAROL"));
    QVERIFY(alice && carol);
    QCOMPARE(alice->select(statement).messages, QStringList());
    QCOMPARE(carol->select(statement).messages, QStringList());
    // Exactly one REQUEST row, ALICE's from after the reload, carrying the accounting code and the
    // statement text.
    QCOMPARE(rows("SELECT PROFILE, ACGCDE, KIND, TEXT FROM YKAUDLOG WHERE KIND = 'REQUEST' AND TEXT LIKE 'SELECT%'"),
             (QList<QVariantList>{{"ALICE", "O'HARA DEPT", "REQUEST", statement}}));
    // Only the sign-on after the reload is recorded as a connection; the first one, before it, is
    // not.
    QCOMPARE(rows("SELECT COUNT(*) FROM YKAUDLOG WHERE KIND = 'CONNECT' AND PROFILE = 'ALICE'").value(0).value(0).toInt(),
             1);
    QCOMPARE(rows("SELECT COUNT(*) FROM YKAUDLOG WHERE PROFILE = 'CAROL'").value(0).value(0).toInt(), 0);
}

void tst_MonitoringPolicies::policyAppliesDuringItsPeriod_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<int>("hour");
    QTest::addColumn<bool>("audited");
    // The policy runs 08:00 to 17:00 on the date's Monday. The "at its end" row shows 17:00 itself
    // is outside; "other day" keeps 09:00 but names Tuesday; "All" matches at 16:00.
    QTest::newRow("inside") << "Monday" << 9 << true;
    QTest::newRow("before") << "Monday" << 7 << false;
    QTest::newRow("at its end") << "Monday" << 17 << false;
    QTest::newRow("other day") << "Tuesday" << 9 << false;
    QTest::newRow("every day") << "All" << 16 << true;
}

void tst_MonitoringPolicies::policyAppliesDuringItsPeriod()
{
    QFETCH(QString, day);
    QFETCH(int, hour);
    QFETCH(bool, audited);
    // Flags "0,1,0,0,0" turn on only AUDSQL, so a statement record is the only sign that the
    // policy applied.
    addPolicy(QStringLiteral("ALICE"), QStringLiteral("*SAME"), QStringLiteral("0,1,0,0,0"), QStringLiteral("08:00:00"),
              QStringLiteral("17:00:00"), day);
    reload(QStringLiteral("ALICE"));
    // The clock is moved after the reload and before signing on and running the statement.
    m_host->setClock(QDateTime(QDate(2026, 12, 14), QTime(hour, 0)));
    const auto alice = signOn(QStringLiteral("ALICE"));
    QVERIFY(alice);
    QCOMPARE(alice->select(QStringLiteral("SELECT 1 FROM SAMPLE.ITEM")).messages, QStringList());
    QCOMPARE(rows("SELECT COUNT(*) FROM YKAUDLOG WHERE TEXT = 'SELECT 1 FROM SAMPLE.ITEM'").value(0).value(0).toInt(),
             audited ? 1 : 0);
}

void tst_MonitoringPolicies::keptJobLogOutlivesTheSession()
{
    // DEBUG, JOBLOG and AUDOPJL for ALICE; CAROL gets DEBUG and AUDOPJL but not JOBLOG, so only
    // ALICE's job log should be kept.
    addPolicy(QStringLiteral("ALICE"), QStringLiteral("PAYROLL"), QStringLiteral("0,0,1,1,1"));
    addPolicy(QStringLiteral("CAROL"), QStringLiteral("PAYROLL"), QStringLiteral("0,0,1,0,1"));
    reload(QStringLiteral("*ALL"));
    // Scans the active jobs for one whose current user matches and returns its qualified name, or
    // an empty string when there is none. It is used to capture ALICE's job and then to wait for
    // both jobs to end.
    const auto jobOf = [this](const QString &user) {
        for (const auto &job : m_host->jobs().list())
            if (job->status().currentUser == user)
                return job->qualifiedName();
        return QString();
    };
    QString aliceJob;
    // ALICE signs on first, so the first name captured is hers. Each client is destroyed at the
    // end of its iteration, which ends that session.
    for (const char *user : {"ALICE", "CAROL"}) {
        const auto client = signOn(QLatin1String(user));
        QVERIFY(client);
        QCOMPARE(client->select(QStringLiteral("SELECT 2 FROM SAMPLE.ITEM")).messages, QStringList());
        if (aliceJob.isEmpty())
            aliceJob = jobOf(QLatin1String(user));
    }
    QVERIFY(!aliceJob.isEmpty());
    // A job leaves the active jobs once its session has ended.
    QTRY_VERIFY(jobOf(QStringLiteral("ALICE")).isEmpty() && jobOf(QStringLiteral("CAROL")).isEmpty());
    // DISTINCT folds the many log lines into one row per job. A single row shows that only ALICE's
    // job was kept, with the output queue and library from her policy.
    const QList<QVariantList> kept = rows("SELECT DISTINCT JOBNAME, OUTQ, LIBQ FROM YKAUDJOBL");
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept.first(), (QVariantList{aliceJob, "QPRINT", "QGPL"}));
    // Collects the kept job-log texts in SEQ order for the checks below and for the failure
    // printout.
    const QStringList texts = [&] {
        QStringList all;
        for (const QVariantList &row : rows("SELECT TEXT FROM YKAUDJOBL ORDER BY SEQ"))
            all << row.value(0).toString();
        return all;
    }();
    // QStringList::filter matches substrings, so each expected text must appear inside exactly one
    // line of the log.
    for (const QString &expected : {QStringLiteral("Job accounting code set to PAYROLL."), QStringLiteral("Debug mode started"),
                                    QStringLiteral("Database server request: SELECT 2 FROM SAMPLE.ITEM")})
        QVERIFY2(texts.filter(expected).size() == 1, qPrintable(texts.join('\n')));
}

void tst_MonitoringPolicies::connectionReportsShowTheAudit_data()
{
    QTest::addColumn<QString>("file");
    // Two report definitions over the same audit data; the by-user report puts the user in group
    // headings rather than in a column.
    QTest::newRow("by date") << "CONLOG1.RPT";
    QTest::newRow("by user") << "CONLOG2.RPT";
}

// An audited profile's connection and statements show with the accounting code in force
// (a quote kept); an unaudited profile's do not, while the connection log stays listed.
void tst_MonitoringPolicies::connectionReportsShowTheAudit()
{
    QFETCH(QString, file);
    // Same policy as reloadedPolicyAuditsItsProfileOnly: connection and operation auditing for
    // ALICE with a quoted accounting code.
    addPolicy(QStringLiteral("ALICE"), QStringLiteral("O'HARA DEPT"), QStringLiteral("1,0,0,0,1"));
    reload(QStringLiteral("ALICE"));
    const QString aliceStatement = QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ITEM");
    const QString carolStatement = QStringLiteral("SELECT 3 FROM SAMPLE.ITEM");
    // ALICE is audited and CAROL is not. Each session ends when its client goes out of scope at
    // the end of the iteration.
    for (const auto &[user, statement] : {std::pair{"ALICE", aliceStatement}, std::pair{"CAROL", carolStatement}}) {
        const auto client = signOn(QLatin1String(user));
        QVERIFY(client);
        QCOMPARE(client->select(statement).messages, QStringList());
    }
    // The host moves its records into their tables after answering; its own read waits
    // for them, the report's read through the data source does not.
    QVERIFY(m_host->query("YKDATA", "SELECT 1").ok);

    ReportDefinition definition;
    QString error;
    // REPORTDIR is supplied at build time; load reports its failure through error.
    QVERIFY2(ReportDefinition::load(QStringLiteral(REPORTDIR "/") + file, &definition, &error), qPrintable(error));
    ReportData data;
    // The report reads through the ODBC source added in initTestCase, not through the host, so it
    // sees only records already written.
    error = ReportQuery::run({"PILVARO_AUD", "QSECOFR", "unused"}, definition.statement(), 0, &data);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const ReportDocument document(definition, data);
    // An empty list means every column the definition lays out came back from the query.
    QCOMPARE(document.missingColumns(), QStringList());
    const QStringList headings = document.headings();
    // indexOf gives -1 for an absent heading. "User" may be absent in the by-user report, so only
    // the other three are required.
    const qsizetype userColumn = headings.indexOf("User"), outcomeColumn = headings.indexOf("Outcome"),
                    codeColumn = headings.indexOf("Accounting code"), requestColumn = headings.indexOf("Request");
    QVERIFY(outcomeColumn >= 0 && codeColumn >= 0 && requestColumn >= 0);

    // (user, outcome, accounting code, request) of each audited line; the user is a
    // column of the report by date and the group heading of the report by user.
    QList<QStringList> audited;
    // Counts detail lines whose outcome is neither "Audited" nor "Request"; these are the
    // connection log's own rows.
    int logged = 0;
    QString groupUser;
    for (const ReportDocument::Line &line : document.lines()) {
        if (line.kind == ReportDocument::LineKind::GroupHeading)
            groupUser = line.cells.value(0).section(' ', 1).trimmed();
        if (line.kind != ReportDocument::LineKind::Detail)
            continue;
        const QString kind = line.cells.value(outcomeColumn).trimmed();
        if (kind != "Audited" && kind != "Request") {
            ++logged;
            continue;
        }
        // The user comes from its column when the report has one, else from the last group heading
        // seen.
        audited << QStringList{userColumn >= 0 ? line.cells.value(userColumn).trimmed() : groupUser, kind,
                               line.cells.value(codeColumn).trimmed(), line.cells.value(requestColumn).trimmed()};
    }
    QVERIFY2(logged > 0, "the connection log's own rows are gone");
    // The connection line carries the accounting code but no request text.
    const QStringList connection{"ALICE", "Audited", "O'HARA DEPT", ""};
    const QStringList request{"ALICE", "Request", "O'HARA DEPT", aliceStatement};
    // Each of the two expected lines appears exactly once, so neither is doubled by the report's
    // joins.
    QCOMPARE(audited.count(connection), 1);
    QCOMPARE(audited.count(request), 1);
    // No audited line belongs to CAROL or carries her statement.
    for (const QStringList &line : audited) {
        QCOMPARE(line.value(0), QString("ALICE"));
        QVERIFY(line.value(3) != carolStatement);
    }
}

// QTEST_MAIN supplies main, builds the application object and runs every private slot.
QTEST_MAIN(tst_MonitoringPolicies)
#include "tst_MonitoringPolicies.moc"
