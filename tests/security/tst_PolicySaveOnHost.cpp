/*
 * Runs PolicySaver::SaveSettings and PolicyStatements::deleteRow against the simulated host of an
 * ActiveHost and checks the result: the YKMONSEC rows of QPGMR and ALICE, the single YKRVOPT
 * options row, the YKAUDOPR calls in the host's log, and the box texts a BoxRecorder holds.
 * initTestCase starts the host and grants QPGMR the EDITUASEC privilege once. init runs before
 * each test: it resets the clock, the options row and both profiles' rows, seeds one TELNET row
 * and one template row, and clears the host log last. rows() and refreshed() turn the table and
 * the call log into plain text lines, so each test compares string lists, and the refusal tests
 * compare against a snapshot taken before the save.
 */
#include "clientshell/policies/PeriodTime.h"
#include "clientshell/policies/PolicyCommit.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/UnitOfWork.h"
#include "security/PolicyRows.h"
#include "security/PolicySaver.h"
#include "security/PolicyStatements.h"
#include "security/TSecAtr.h"
#include "tests/fixtures/ActiveHost.h"

#include <QtTest>

#include <memory>

namespace {

// Builds one time period from "HH:mm:ss" texts, with its own new TSecAtr holding access and proxy,
// so no two drafts share settings. A text in any other format gives an invalid QTime, which the
// Period carries as it is.
Period period(const QString &start, const QString &end, const QString &day, bool allow, const QString &proxy)
{
    auto settings = std::make_shared<TSecAtr>();
    settings->allowAccess = allow;
    settings->proxyUser = proxy;
    return {QTime::fromString(start, "HH:mm:ss"), QTime::fromString(end, "HH:mm:ss"), day, settings};
}

// Two profiles, two periods and two chosen interfaces (ODBC and FTP; TELNET is listed but not
// chosen) give 2 × 2 × 2 = 8 inserted rows per save. Each interface is {name, chosen, port}, and
// the name becomes EXITTYPE.
PolicyDraft draft()
{
    PolicyDraft draft;
    draft.profiles = {"QPGMR", "ALICE"};
    draft.periods = {period("08:00:00", "17:00:00", "All", false, "*NONE"),
                     period("17:00:00", "00:00:00", "All", true, "QUSER")};
    draft.interfaces = {{"ODBC", true, "0"}, {"FTP", true, "0"}, {"TELNET", false, "0"}};
    return draft;
}

// Orders by profile, exit type, start time and template name, so a template row sorts directly
// after the blank-template row with the same start, as in the BATCHLIMIT line of the expected
// list.
const QString rowsQuery = "SELECT PROFILE, STARTTIME, ENDTIME, EXITTYPE, ALWACCESS, PROXYUSER, DAYOFWEEK, TEMPLNAME "
                          "FROM YKMONSEC WHERE UPPER(PROFILE) IN ('QPGMR', 'ALICE') ORDER BY 1, 4, 2, 8";

} // namespace

// The editor's save and the list's delete as the host runs them: what they leave in
// YKMONSEC and YKRVOPT, the refresh calls that follow, what a retrieve reads back, and
// saves that stop before or midway.
class tst_PolicySaveOnHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void saveReplacesOnlyThePolicyRows();
    void saveWritesTheCleanupPeriodWithThePolicies();
    void retrieveReadsWhatWasSaved();
    void profileRowsAreTheHostsWhateverTheirCase();
    void deleteRemovesExactlyOneRow();
    void refusedSaveLeavesTheRowsAsTheyWere();
    void raisingProxyIsRefusedWithTheHostsReason();
    void badInputWritesNothing_data();
    void badInputWritesNothing();

private:
    void seed(const QString &sql);
    QStringList rows();
    QStringList refreshed(); // "PROFILE UPDATETYPE" of each YKAUDOPR call
    void save(const std::optional<PolicySaver::Cleanup> &cleanup = std::nullopt);
    RetrievedPolicy retrieve(const QString &profile);

    // Created once in initTestCase and shared by every test; only its clock, tables and log are
    // reset per test.
    std::unique_ptr<ActiveHost> m_host;
    // Replaced in init and dropped in cleanup, so each test compares texts against a new recorder.
    std::unique_ptr<BoxRecorder> m_boxes;
};

void tst_PolicySaveOnHost::initTestCase()
{
    m_host = std::make_unique<ActiveHost>();
    // If the host did not come up, QVERIFY2 stops initTestCase and no test runs.
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    // The host lets only holders of the privilege change the policy tables.
    seed("INSERT INTO YKPRIVUSR VALUES ('EDITUASEC', 'QPGMR', 'YES')");
}

// Order matters: seeding comes before clearLog, so the seed statements never show up in
// statements() or calls(). badInputWritesNothing relies on that when it expects an empty statement
// log.
void tst_PolicySaveOnHost::init()
{
    // The host enforces what is saved and reloaded: at 07:00 none of the saved periods of
    // the signed-on profile is in force, so the test's own requests go through.
    m_host->host().setClock(QDateTime(QDate(2026, 12, 14), QTime(7, 0)));
    // Emptying the table first leaves exactly one options row.
    // saveWritesTheCleanupPeriodWithThePolicies counts it, and refusedSaveLeavesTheRowsAsTheyWere
    // expects 168 to survive.
    seed("DELETE FROM YKRVOPT");
    seed("INSERT INTO YKRVOPT VALUES (168, 10)");
    // UPPER also removes the lower-case 'alice' row that profileRowsAreTheHostsWhateverTheirCase
    // inserts, so it cannot leak into the next test.
    seed("DELETE FROM YKMONSEC WHERE UPPER(PROFILE) IN ('QPGMR', 'ALICE')");
    // A policy row of an interface the save leaves alone, and a template assignment of
    // the resources program with the same key as a row the save replaces.
    seed("INSERT INTO YKMONSEC (PROFILE, STARTTIME, ENDTIME, EXITTYPE, DAYOFWEEK, LOCALPORT) "
         "VALUES ('QPGMR', '00:00:00', '00:00:00', 'TELNET', 'Saturday', 23)");
    // Same profile, start, end, interface and day as the draft's first ODBC period, but with a
    // template name. The expected rows show this row with access 1 and proxy *NONE, which come
    // from the table, not from this insert.
    seed("INSERT INTO YKMONSEC (PROFILE, STARTTIME, ENDTIME, EXITTYPE, DAYOFWEEK, TEMPLNAME, TIMEID) "
         "VALUES ('QPGMR', '08:00:00', '17:00:00', 'ODBC', 'All', 'BATCHLIMIT', 1)");
    // Clearing the log last means refreshed() and statements() hold only what the test itself
    // causes.
    m_host->clearLog();
    m_boxes = std::make_unique<BoxRecorder>();
}

void tst_PolicySaveOnHost::cleanup()
{
    m_boxes.reset();
}

// QVERIFY2 returns from this helper only. The calling test goes on running, but it is already
// marked failed.
void tst_PolicySaveOnHost::seed(const QString &sql)
{
    const QueryResult result = m_host->host().query(HostSimulator::dataLibrary(), sql);
    QVERIFY2(result.ok, qPrintable(result.error));
}

// Each value is trimmed and the joined line trimmed again, so a blank TEMPLNAME leaves no trailing
// space. For example, QPGMR, 08:00:00, 17:00:00, ODBC, 0, *NONE, All, ' ' becomes "QPGMR 08:00:00
// 17:00:00 ODBC 0 *NONE All".
QStringList tst_PolicySaveOnHost::rows()
{
    QStringList list;
    for (const QVariantList &row : m_host->host().query(HostSimulator::dataLibrary(), rowsQuery).rows) {
        QStringList values;
        for (const QVariant &value : row)
            values << value.toString().trimmed();
        list << values.join(' ').trimmed();
    }
    return list;
}

// Keeps the YKAUDOPR calls in the order the host received them. Both parameters are trimmed, so
// any padding in the received values does not affect the comparison.
QStringList tst_PolicySaveOnHost::refreshed()
{
    QStringList calls;
    for (const ReceivedCall &call : m_host->host().calls()) {
        if (call.program == "YKAUDOPR")
            calls << call.parameters.value("PROFILE").trimmed() + ' ' + call.parameters.value("UPDATETYPE").trimmed();
    }
    return calls;
}

// Saves the shared draft. With no cleanup argument the options row is not part of the save; a
// failed save fails the calling test through QVERIFY.
void tst_PolicySaveOnHost::save(const std::optional<PolicySaver::Cleanup> &cleanup)
{
    QVERIFY(PolicySaver::SaveSettings(m_host->connection(), draft(), cleanup));
}

void tst_PolicySaveOnHost::saveReplacesOnlyThePolicyRows()
{
    // The second save's DELETE removes only the blank-template ODBC and FTP rows the first save
    // wrote. So 8 policy rows remain, plus the untouched TELNET row and the BATCHLIMIT row: 10
    // lines.
    save();
    save(); // a second save replaces the first one's rows
    QCOMPARE(rows(), QStringList({
                         "ALICE 08:00:00 17:00:00 FTP 0 *NONE All",
                         "ALICE 17:00:00 00:00:00 FTP 1 QUSER All",
                         "ALICE 08:00:00 17:00:00 ODBC 0 *NONE All",
                         "ALICE 17:00:00 00:00:00 ODBC 1 QUSER All",
                         "QPGMR 08:00:00 17:00:00 FTP 0 *NONE All",
                         "QPGMR 17:00:00 00:00:00 FTP 1 QUSER All",
                         "QPGMR 08:00:00 17:00:00 ODBC 0 *NONE All",
                         "QPGMR 08:00:00 17:00:00 ODBC 1 *NONE All BATCHLIMIT",
                         "QPGMR 17:00:00 00:00:00 ODBC 1 QUSER All",
                         "QPGMR 00:00:00 00:00:00 TELNET 1 *NONE Saturday",
                     }));
    // Each save refreshes each saved profile once, ALICE before QPGMR, which is the sorted order
    // rather than the draft's order.
    QCOMPARE(refreshed(), QStringList({"ALICE SECURITY", "QPGMR SECURITY", "ALICE SECURITY", "QPGMR SECURITY"}));
    // No notice box appears, because TELNET is not chosen in this draft.
    QCOMPARE(m_boxes->texts, QStringList());
}

void tst_PolicySaveOnHost::saveWritesTheCleanupPeriodWithThePolicies()
{
    PolicyDraft telnet = draft();
    // Choosing TELNET adds it to the DELETE's interfaces and to the inserts, so the seeded
    // Saturday TELNET row of QPGMR is replaced.
    telnet.interfaces[2].chosen = true;
    QVERIFY(PolicySaver::SaveSettings(m_host->connection(), telnet, PolicySaver::Cleanup{"2", "5", "10"}));
    // Still one row, so the save replaces the options row instead of adding one.
    QCOMPARE(m_host->host().query(HostSimulator::dataLibrary(), "SELECT RVCLNHRS, RVRESET FROM YKRVOPT").rows.size(), 1);
    // The expected 53 equals 2 × 24 + 5 from Cleanup{"2", "5", "10"}; the seeded value was 168.
    QCOMPARE(m_host->host().query(HostSimulator::dataLibrary(), "SELECT RVCLNHRS FROM YKRVOPT").rows.value(0).value(0).toInt(),
             53);
    // 4 = 2 profiles × 2 periods. A fifth line would mean the seeded TELNET row had survived.
    QCOMPARE(rows().filter(" TELNET ").size(), 4);
    // The notice appears because TELNET is chosen and the profiles are not QTCP alone.
    QCOMPARE(m_boxes->texts, QStringList{PolicyStatements::telnetNotice()});
}

// Reads the profile back through TBsResults with the editor's own SELECT text. A failed refresh
// only logs a warning, so it shows up as failed comparisons in the caller rather than stopping the
// test here.
RetrievedPolicy tst_PolicySaveOnHost::retrieve(const QString &profile)
{
    TBsResults results;
    results.BsComm = m_host->connection();
    results.SqlStmt = PolicyStatements::select(profile);
    results.SqlPath = true;
    results.Refresh();
    if (results.callFailed())
        qWarning() << "retrieve failed";
    return PolicyRows::read(PolicyRows::fromResults(results));
}

void tst_PolicySaveOnHost::retrieveReadsWhatWasSaved()
{
    // After the save, QPGMR holds the saved FTP and ODBC rows, the seeded TELNET row and the
    // BATCHLIMIT template row; the select reads only blank-template rows.
    save();
    const RetrievedPolicy policy = retrieve("QPGMR");
    QCOMPARE(policy.interfaces, QStringList({"FTP", "ODBC", "TELNET"}));
    // Only the seeded TELNET row, with its own day and port 23, is reported as differing and with
    // a port. The periods read back are the two the save wrote.
    QCOMPARE(policy.differing, QStringList{"TELNET"});
    QCOMPARE(policy.ports, (QMap<QString, QString>{{"TELNET", "23"}}));
    QStringList periods;
    for (const Period &period : policy.periods)
        periods << period.day + ' ' + PeriodTime::hostText(period.start) + '-' + PeriodTime::hostText(period.end) + ' '
                       + TSecAtr::of(period).proxyUser;
    QCOMPARE(periods, QStringList({"All 08:00:00-17:00:00 *NONE", "All 17:00:00-00:00:00 QUSER"}));
}

// The host applies a row written "alice" to ALICE: the retrieve shows it, and a save
// replaces it with what was shown.
void tst_PolicySaveOnHost::profileRowsAreTheHostsWhateverTheirCase()
{
    // The row is written in lower case with ALWACCESS 0, so the retrieved period must deny access.
    seed("INSERT INTO YKMONSEC (PROFILE, STARTTIME, ENDTIME, EXITTYPE, ALWACCESS, DAYOFWEEK) "
         "VALUES ('alice', '18:00:00', '00:00:00', 'ODBC', 0, 'All')");
    const RetrievedPolicy policy = retrieve("ALICE");
    QCOMPARE(policy.interfaces, QStringList{"ODBC"});
    QCOMPARE(policy.periods.size(), 1);
    QVERIFY(!TSecAtr::of(policy.periods.first()).allowAccess);
    PolicyDraft alice = draft();
    alice.profiles = {"ALICE"};
    // The save's DELETE matches UPPER(TRIM(PROFILE)), so it removes the 'alice' row too.
    QVERIFY(PolicySaver::SaveSettings(m_host->connection(), alice, std::nullopt));
    QCOMPARE(rows().filter(QRegularExpression("^alice ")), QStringList());
    // 4 = 1 profile × 2 periods × 2 chosen interfaces.
    QCOMPARE(rows().filter(QRegularExpression("^ALICE ")).size(), 4);
}

// The template assignment with the same profile, start and interface stays.
void tst_PolicySaveOnHost::deleteRemovesExactlyOneRow()
{
    save();
    m_host->clearLog();
    const QStringList before = rows();
    // Only profile, start, end, interface and day select the row, together with a blank template.
    // The access, proxy and other fields of this PolicyRow are not in the generated WHERE.
    const PolicyRow gone{"QPGMR", "08:00:00", "17:00:00", "ODBC", "0", "*NONE", "0", "All", "0"};
    const UnitOfWork::Outcome outcome = UnitOfWork::run(m_host->connection(), {PolicyStatements::deleteRow(gone)});
    QVERIFY2(outcome.committed, qPrintable(outcome.message));
    QStringList expected = before;
    // removeOne drops only the first equal line. Exactly one line should vanish: the
    // blank-template ODBC row, while the BATCHLIMIT row with the same key stays.
    expected.removeOne("QPGMR 08:00:00 17:00:00 ODBC 0 *NONE All");
    QCOMPARE(rows(), expected);
}

void tst_PolicySaveOnHost::refusedSaveLeavesTheRowsAsTheyWere()
{
    save();
    const QStringList before = rows();
    m_host->clearLog();
    // The trigger refuses only ALICE's FTP inserts. The statements run per period, then per
    // profile (QPGMR, ALICE), then per interface, so the fourth insert fails after the DELETE and
    // three inserts have run.
    seed("CREATE TRIGGER YKDATA.REFUSEFTP BEFORE INSERT ON YKMONSEC WHEN NEW.PROFILE = 'ALICE' "
         "AND NEW.EXITTYPE = 'FTP' BEGIN SELECT RAISE(ABORT, 'not authorized'); END");
    PolicyDraft changed = draft();
    // TSecAtr::of gives write access to the period's own settings. The new access value is why the
    // failed statement shows 1 after 'FTP'.
    TSecAtr::of(changed.periods[0]).allowAccess = true;
    const bool saved = PolicySaver::SaveSettings(m_host->connection(), changed, PolicySaver::Cleanup{"1", "0", "10"});
    // The trigger is dropped before any check, so a failed QVERIFY cannot leave it in place for
    // the tests that follow.
    seed("DROP TRIGGER YKDATA.REFUSEFTP");
    QVERIFY(!saved);
    // Identical rows show that the DELETE and the three inserts that did run were undone together
    // with the failed one.
    QCOMPARE(rows(), before);
    QCOMPARE(m_host->host().query(HostSimulator::dataLibrary(), "SELECT RVCLNHRS FROM YKRVOPT").rows.value(0).value(0).toInt(),
             168);
    // No profile is refreshed when nothing was committed.
    QCOMPARE(refreshed(), QStringList());
    QCOMPARE(m_boxes->texts.size(), 1);
    const QString failedInsert = "INSERT INTO YKMONSEC (PROFILE,STARTTIME,ENDTIME,EXITTYPE,ALWACCESS,PROXYUSER,AUDOP,"
                                 "DAYOFWEEK,LOCALPORT) VALUES('ALICE','08:00:00','17:00:00','FTP',1,'*NONE', 0,'All',0)";
    // The box names the failing statement exactly as it was sent, followed by the host's own
    // reason.
    QVERIFY2(m_boxes->texts.first().startsWith("The policies were not saved; the host's policy rows are as they "
                                               "were.\n\nThe statement that failed:\n" + failedInsert + "\n\n"),
             qPrintable(m_boxes->texts.first()));
    QVERIFY(m_boxes->texts.first().contains("not authorized"));
}

// A writer who is no security officer names the officer as a proxy: the host refuses
// the save, and the box says why in the host's words.
void tst_PolicySaveOnHost::raisingProxyIsRefusedWithTheHostsReason()
{
    // The first save gives a committed state, so `before` holds rows that the refused save must
    // leave unchanged.
    save();
    const QStringList before = rows();
    m_host->clearLog();
    PolicyDraft raising = draft();
    TSecAtr::of(raising.periods[1]).proxyUser = QStringLiteral("QSECOFR");
    QVERIFY(!PolicySaver::SaveSettings(m_host->connection(), raising, std::nullopt));
    QCOMPARE(rows(), before);
    QCOMPARE(refreshed(), QStringList());
    QCOMPARE(m_boxes->texts.size(), 1);
    // The message text checked at the end is the host's refusal, passed through unchanged after
    // the PolicyCommit::notSaved() opening.
    QVERIFY2(m_boxes->texts.first().startsWith(PolicyCommit::notSaved())
                 && m_boxes->texts.first().endsWith("CPF2217 - Not authorized to user profile QSECOFR."),
             qPrintable(m_boxes->texts.first()));
}

// Each row breaks one thing only: a quote in an added profile, or a days value that is not a
// number. The expected box shows which check refused the save.
void tst_PolicySaveOnHost::badInputWritesNothing_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("box");
    QTest::newRow("profile with a quote")
        << "O'NEIL" << "1"
        << "\"O'NEIL\" is not a valid profile name. A name has 1 to 10 characters A-Z, 0-9, $, #, @ and _, and "
           "starts with a letter, $, # or @.";
    QTest::newRow("days not a number") << "BOB" << "seven"
                                       << "'seven' is not a valid number of days. Enter a whole number of 0 or more.";
}

void tst_PolicySaveOnHost::badInputWritesNothing()
{
    QFETCH(QString, profile);
    QFETCH(QString, days);
    QFETCH(QString, box);
    PolicyDraft bad = draft();
    bad.profiles << profile;
    const QStringList before = rows();
    // The bad profile is appended to the draft's two valid profiles, and the cleanup days come
    // from the data row.
    QVERIFY(!PolicySaver::SaveSettings(m_host->connection(), bad, PolicySaver::Cleanup{days, "0", "10"}));
    QCOMPARE(m_boxes->texts, QStringList{box});
    // An empty statement log shows the input was rejected before anything was sent to the host.
    QCOMPARE(m_host->host().statements(), QStringList());
    QCOMPARE(rows(), before);
}

QTEST_MAIN(tst_PolicySaveOnHost)
#include "tst_PolicySaveOnHost.moc"
