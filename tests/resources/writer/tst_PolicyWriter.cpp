/*
 * Drives PolicyWriter's write, deleteTemplate and removeAssignment against one simulated host that
 * lives for the whole run. After each call it reads the tables back with fixed queries and checks
 * the rows, the message boxes shown and the policy refreshes logged. initTestCase starts the host
 * once and grants the test's user the edit privileges. init empties the seven template and
 * assignment tables, drops the refusing trigger and clears the call log, so each test starts with
 * no rows and no logged calls. Each test records its boxes through a BoxRecorder, which is given
 * the row's button where a question is expected.
 */
#include "resources/writer/PolicyWriter.h"
#include "tests/fixtures/ActiveHost.h"
#include "tests/fixtures/HostRows.h"
#include "tests/resources/fixtures/PolicyRefreshes.h"
#include "tests/resources/fixtures/SampleTemplate.h"

#include <QtTest>

#include <memory>

namespace {

// Gives one row of five trimmed values joined by '|': the template's row counts in the security,
// resource, action and audit tables, then the security row's command. The command is empty when
// there is no security row. The sample name holds a quote, which is doubled inside the literal.
// For example, "1|1|12|1|RUNQRY" is a full RUNQRY template with twelve action rows.
const QString counts = "SELECT (SELECT COUNT(*) FROM YKTEMPLSEC WHERE TEMPLNAME = 'Bob''s Limit'), "
                       "(SELECT COUNT(*) FROM YKTEMPLRES WHERE TEMPLNAME = 'Bob''s Limit'), "
                       "(SELECT COUNT(*) FROM YKTEMPLACT WHERE TEMPLNAME = 'Bob''s Limit'), "
                       "(SELECT COUNT(*) FROM YKTEMPLAUD WHERE TEMPLNAME = 'Bob''s Limit'), "
                       "(SELECT EXITTYPE FROM YKTEMPLSEC WHERE TEMPLNAME = 'Bob''s Limit')";

// Lists every assignment row of the three policy tables, tagged with its table and sorted by tag,
// profile, template and frame, so comparisons see a fixed order. A row with no template shows an
// empty third field and frame 0.
const QString assignments = "SELECT 'AUD', PROFILE, TEMPLNAME, TIMEID FROM YKMONAUD UNION ALL "
                            "SELECT 'RES', PROFILE, TEMPLNAME, TIMEID FROM YKMONRES UNION ALL "
                            "SELECT 'SEC', PROFILE, TEMPLNAME, TIMEID FROM YKMONSEC ORDER BY 1, 2, 3, 4";

} // namespace

// Registers the type so the data-driven tests can carry a Dialogs::Button in a QTest column for
// QFETCH.
Q_DECLARE_METATYPE(Dialogs::Button)

// The writer against the host: what reaches the template and policy tables, what the
// user is asked, and that a change takes effect whole or not at all.
class tst_PolicyWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void createWritesEveryRowThenRefreshes();
    void createStopsAtATemplateOnTheHost();
    void updateOfAnotherCommandAsksFirst_data();
    void updateOfAnotherCommandAsksFirst();
    void updateOfATemplateNamedForTwoCommandsAsksFirst();
    void failedInsertLeavesTheOldTemplate();
    void refusedValuesWriteNothing();
    void deleteAsksThenTakesTheAssignments_data();
    void deleteAsksThenTakesTheAssignments();
    void deleteLeavesTheSameNamedTemplateOfAnotherCommand();
    void removeOneAssignment();
    void removeAssignmentOfAMissingFrame();

private:
    void seed(const QString &sql);
    void seedAssignment(const QString &templ, int timeId, const QString &profile, const QString &command = "RUNQRY");
    QString templateCounts();
    QStringList assigned();
    QStringList refreshed();

    // Created once in initTestCase and shared by every test; init resets its tables and call log
    // between tests.
    std::unique_ptr<ActiveHost> m_host;
};

void tst_PolicyWriter::initTestCase()
{
    m_host = std::make_unique<ActiveHost>();
    // Every test needs the host, so the whole case stops with the host's error if it did not
    // start.
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    // The test's user may change the policy tables that the host guards.
    for (const char *privilege : {"EDITUASEC", "EDITUAAUD", "EDITUARES"})
        seed(QStringLiteral("INSERT INTO YKPRIVUSR VALUES ('%1', 'QPGMR', 'YES')").arg(QLatin1String(privilege)));
}

void tst_PolicyWriter::init()
{
    // Empties every template and assignment table so each test seeds exactly what it compares
    // against.
    for (const char *table : {"YKTEMPLSEC", "YKTEMPLRES", "YKTEMPLACT", "YKTEMPLAUD", "YKMONAUD", "YKMONRES", "YKMONSEC"})
        seed(QString("DELETE FROM ") + table);
    // The trigger made by failedInsertLeavesTheOldTemplate would otherwise keep refusing audit
    // inserts in later tests; IF EXISTS keeps the drop from failing when no test made it.
    seed("DROP TRIGGER IF EXISTS YKDATA.REFUSEAUD");
    // Seeding above must not appear in refreshed() or calls(), which should show only what the
    // test's own writer call did.
    m_host->clearLog();
}

void tst_PolicyWriter::seed(const QString &sql)
{
    // Runs raw SQL in the data library, bypassing the writer; a failing seed fails the test and
    // shows the statement.
    const QueryResult result = m_host->host().query(HostSimulator::dataLibrary(), sql);
    QVERIFY2(result.ok, qPrintable(result.error + " in " + sql));
}

// The same assignment in the three policy tables.
void tst_PolicyWriter::seedAssignment(const QString &templ, int timeId, const QString &profile, const QString &command)
{
    // The template name goes into the literal as given, so callers pass it with quotes already
    // doubled. For example ("NIGHT", 4, "*PUBLIC") gives 'NIGHT', 4, '*PUBLIC', 'RUNQRY'.
    const QString values = QString("'%1', %2, '%3', '%4'").arg(templ).arg(timeId).arg(profile, command);
    seed("INSERT INTO YKMONAUD (TEMPLNAME, TIMEID, PROFILE, EXITTYPE) VALUES (" + values + ")");
    seed("INSERT INTO YKMONRES (TEMPLNAME, TIMEID, PROFILE, EXITTYPE) VALUES (" + values + ")");
    // The security table also takes a start and end time, seeded as midnight to midnight.
    seed("INSERT INTO YKMONSEC (TEMPLNAME, TIMEID, PROFILE, EXITTYPE, STARTTIME, ENDTIME) VALUES (" + values
         + ", '00:00:00', '00:00:00')");
}

QString tst_PolicyWriter::templateCounts()
{
    // value(0) gives the single result row, or an empty string if the query returned none.
    return HostRows::select(m_host->host(), HostSimulator::dataLibrary(), counts, HostRows::trimmed).value(0);
}

QStringList tst_PolicyWriter::assigned()
{
    return HostRows::select(m_host->host(), HostSimulator::dataLibrary(), assignments, HostRows::trimmed);
}

QStringList tst_PolicyWriter::refreshed()
{
    return policyRefreshes(m_host->host());
}

void tst_PolicyWriter::createWritesEveryRowThenRefreshes()
{
    BoxRecorder boxes;
    // These tests pass false with no commands for a create, and true with the template's former
    // commands for an update.
    const bool written = PolicyWriter::write(m_host->connection(), SampleTemplate::everyAction(), false, {});
    // On failure, shows whatever the writer told the user.
    QVERIFY2(written, qPrintable(boxes.texts.join(" | ")));
    // One row each in security, resource and audit plus twelve action rows, all for RUNQRY.
    QCOMPARE(templateCounts(), "1|1|12|1|RUNQRY");
    // Comparing whole lists checks the order of the six refreshes as well as which ones were
    // logged.
    QCOMPARE(refreshed(), QStringList({"*ALL RESOURCES", "*ALL SECURITY", "*ALL *ALL", "*ALL RESOURCES", "*ALL MONITOR",
                                       "*ALL *ALL"}));
    QCOMPARE(boxes.texts, QStringList());
}

void tst_PolicyWriter::createStopsAtATemplateOnTheHost()
{
    // A lone audit row is enough to refuse the name, like the duplicate check in
    // tst_WriterStatements, which reads only YKTEMPLAUD.
    seed("INSERT INTO YKTEMPLAUD (TEMPLNAME, EXITTYPE) VALUES ('Bob''s Limit', 'STRSQL')");
    BoxRecorder boxes;
    QVERIFY(!PolicyWriter::write(m_host->connection(), SampleTemplate::everyAction(), false, {}));
    QCOMPARE(boxes.texts,
             QStringList{"A profile named Bob's Limit already exits. Choose a different name and click Create."});
    // Only the seeded audit row remains and no refresh was logged, so the writer wrote nothing.
    QCOMPARE(templateCounts(), "0|0|0|1|");
    QVERIFY(refreshed().isEmpty());
}

void tst_PolicyWriter::updateOfAnotherCommandAsksFirst_data()
{
    QTest::addColumn<Dialogs::Button>("answer");
    QTest::addColumn<QString>("counts");

    // On Yes, the STRSQL rows become a full RUNQRY template. On No, the three seeded STRSQL rows
    // stay, no action rows appear and write returns false.
    QTest::newRow("yes replaces it") << Dialogs::Yes << "1|1|12|1|RUNQRY";
    QTest::newRow("no keeps it") << Dialogs::No << "1|1|0|1|STRSQL";
}

void tst_PolicyWriter::updateOfAnotherCommandAsksFirst()
{
    // Seeds a template of the same name for another command; the update below names STRSQL as the
    // command it replaces.
    seed("INSERT INTO YKTEMPLSEC (TEMPLNAME, EXITTYPE) VALUES ('Bob''s Limit', 'STRSQL')");
    seed("INSERT INTO YKTEMPLRES (TEMPLNAME, EXITTYPE) VALUES ('Bob''s Limit', 'STRSQL')");
    seed("INSERT INTO YKTEMPLAUD (TEMPLNAME, EXITTYPE) VALUES ('Bob''s Limit', 'STRSQL')");
    QFETCH(Dialogs::Button, answer);
    BoxRecorder boxes(answer);
    // write returns true only when the recorded answer is Yes.
    QCOMPARE(PolicyWriter::write(m_host->connection(), SampleTemplate::everyAction(), true, {"STRSQL"}),
             answer == Dialogs::Yes);
    // The same question is asked in both rows, before anything is changed.
    QCOMPARE(boxes.texts, QStringList{"The policy Bob's Limit is a policy for Start SQL (STRSQL). Replace it with this "
                                      "policy for Run Query (RUNQRY)?"});
    QFETCH(QString, counts);
    QCOMPARE(templateCounts(), counts);
}

// Update replaces every template of the name: that of another command goes only when
// the user says so, whichever command the lists name first.
void tst_PolicyWriter::updateOfATemplateNamedForTwoCommandsAsksFirst()
{
    {
        BoxRecorder boxes;
        // A full RUNQRY template is written first, through the writer itself.
        QVERIFY(PolicyWriter::write(m_host->connection(), SampleTemplate::everyAction(), false, {}));
    }
    seed("INSERT INTO YKTEMPLSEC (TEMPLNAME, EXITTYPE) VALUES ('Bob''s Limit', 'STRSQL')");
    // Forgets the first write's refreshes so refreshed() below sees only the second write.
    m_host->clearLog();
    BoxRecorder boxes(Dialogs::No);
    // RUNQRY is named first, yet the STRSQL row still draws the question, and answering No fails
    // the write.
    QVERIFY(!PolicyWriter::write(m_host->connection(), SampleTemplate::everyAction(), true, {"RUNQRY", "STRSQL"}));
    QCOMPARE(boxes.texts, QStringList{"The policy Bob's Limit is a policy for Start SQL (STRSQL). Replace it with this "
                                      "policy for Run Query (RUNQRY)?"});
    // Both security rows remain: No left every template of the name untouched, the RUNQRY one
    // included.
    QCOMPARE(HostRows::select(m_host->host(), HostSimulator::dataLibrary(),
                              "SELECT EXITTYPE FROM YKTEMPLSEC ORDER BY 1", HostRows::trimmed),
             QStringList({"RUNQRY", "STRSQL"}));
    // A refused update logs no refresh.
    QCOMPARE(refreshed(), QStringList());
}

void tst_PolicyWriter::failedInsertLeavesTheOldTemplate()
{
    {
        BoxRecorder boxes;
        QVERIFY(PolicyWriter::write(m_host->connection(), SampleTemplate::everyAction(), false, {}));
    }
    // Refuses any audit insert whose accounting code is FAIL, so the update below fails at its
    // audit insert.
    seed("CREATE TRIGGER YKDATA.REFUSEAUD BEFORE INSERT ON YKTEMPLAUD WHEN NEW.ACGCDE = 'FAIL' "
         "BEGIN SELECT RAISE(ABORT, 'accounting code refused'); END");
    m_host->clearLog();
    PolicyTemplate changed = SampleTemplate::everyAction();
    changed.thresholds = {"10", "*NOMAX", "*NOMAX", "*NOMAX"};
    // The changed template is valid apart from the code the trigger refuses.
    changed.tracking.accountingCode = "FAIL";
    BoxRecorder boxes;
    QVERIFY(!PolicyWriter::write(m_host->connection(), changed, true, {"RUNQRY"}));
    // The counts are still those of the first write, so whatever the update ran before the refused
    // insert left no trace.
    QCOMPARE(templateCounts(), "1|1|12|1|RUNQRY");
    QCOMPARE(boxes.texts.size(), 1);
    // The box names the statement that failed; the next check shows it also carries the host's own
    // error text.
    QVERIFY2(boxes.texts.first().startsWith("The policy Bob's Limit was not saved; the host's policies are as they "
                                            "were.\n\nThe statement that failed:\nINSERT INTO YKTEMPLAUD "),
             qPrintable(boxes.texts.first()));
    QVERIFY(boxes.texts.first().contains("accounting code refused"));
    // A failed write logs no refresh.
    QVERIFY(refreshed().isEmpty());
}

void tst_PolicyWriter::refusedValuesWriteNothing()
{
    PolicyTemplate bad = SampleTemplate::everyAction();
    // A program name carrying a semicolon and a further command must be refused before any SQL is
    // sent.
    bad.actions[0].programName = "X; DLTLIB";
    BoxRecorder boxes;
    QVERIFY(!PolicyWriter::write(m_host->connection(), bad, false, {}));
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(boxes.texts.first().startsWith("\"X; DLTLIB\" is not a valid program name."));
    QCOMPARE(templateCounts(), "0|0|0|0|");
    // No call reached the host at all, which is stricter than finding no rows.
    QVERIFY(m_host->host().calls().isEmpty());
}

void tst_PolicyWriter::deleteAsksThenTakesTheAssignments_data()
{
    QTest::addColumn<Dialogs::Button>("answer");
    QTest::addColumn<QStringList>("left");

    // Seeds the sample's assignments in all three tables, another template's assignments in two,
    // and two template-less rows: seven rows in all, which No leaves as they are.
    const QStringList all{"AUD|ALICE||0", "AUD|ALICE|Bob's Limit|4", "AUD|BOB|OTHER|4", "RES|ALICE|Bob's Limit|4",
                          "RES|BOB|OTHER|4", "SEC|ALICE||0", "SEC|ALICE|Bob's Limit|4"};
    QTest::newRow("no") << Dialogs::No << all;
    // Yes removes only the three assignments of the deleted template.
    QTest::newRow("yes") << Dialogs::Yes
                         << QStringList{"AUD|ALICE||0", "AUD|BOB|OTHER|4", "RES|BOB|OTHER|4", "SEC|ALICE||0"};
}

void tst_PolicyWriter::deleteAsksThenTakesTheAssignments()
{
    {
        BoxRecorder boxes;
        QVERIFY(PolicyWriter::write(m_host->connection(), SampleTemplate::everyAction(), false, {}));
    }
    // The name is passed escaped, as seedAssignment requires.
    seedAssignment("Bob''s Limit", 4, "ALICE");
    seed("INSERT INTO YKMONAUD (TEMPLNAME, TIMEID, PROFILE, EXITTYPE) VALUES ('OTHER', 4, 'BOB', 'RUNQRY')");
    seed("INSERT INTO YKMONRES (TEMPLNAME, TIMEID, PROFILE, EXITTYPE) VALUES ('OTHER', 4, 'BOB', 'RUNQRY')");
    seed("INSERT INTO YKMONAUD (PROFILE, EXITTYPE) VALUES ('ALICE', 'ODBC')");
    seed("INSERT INTO YKMONSEC (PROFILE, STARTTIME, ENDTIME, EXITTYPE) VALUES ('ALICE', '00:00:00', '00:00:00', 'ODBC')");
    m_host->clearLog();
    QFETCH(Dialogs::Button, answer);
    BoxRecorder boxes(answer);
    // deleteTemplate takes the name unescaped, together with the command whose template is to go.
    QCOMPARE(PolicyWriter::deleteTemplate(m_host->connection(), "Bob's Limit", "RUNQRY"), answer == Dialogs::Yes);
    QCOMPARE(boxes.texts, QStringList{"Delete the policy Bob's Limit and its assignments to profiles?"});
    QFETCH(QStringList, left);
    QCOMPARE(assigned(), left);
    QCOMPARE(templateCounts(), answer == Dialogs::Yes ? "0|0|0|0|" : "1|1|12|1|RUNQRY");
    // Yes logs one refresh covering every profile; No logs none.
    QCOMPARE(refreshed(), answer == Dialogs::Yes ? QStringList{"*ALL *ALL"} : QStringList());
}

// The host keeps a template per name and command: deleting the RUNQRY one leaves the
// OPNQRYF one, its assignments and the action rows it still reads.
void tst_PolicyWriter::deleteLeavesTheSameNamedTemplateOfAnotherCommand()
{
    {
        BoxRecorder boxes;
        QVERIFY(PolicyWriter::write(m_host->connection(), SampleTemplate::everyAction(), false, {}));
    }
    // Adds the OPNQRYF template under the same name in security, resource and audit. It writes no
    // action rows of its own and relies on the twelve already there.
    seed("INSERT INTO YKTEMPLSEC (TEMPLNAME, EXITTYPE) VALUES ('Bob''s Limit', 'OPNQRYF')");
    seed("INSERT INTO YKTEMPLRES (TEMPLNAME, EXITTYPE, THRESH1, NUMACT1) VALUES ('Bob''s Limit', 'OPNQRYF', 30, 6)");
    seed("INSERT INTO YKTEMPLAUD (TEMPLNAME, EXITTYPE) VALUES ('Bob''s Limit', 'OPNQRYF')");
    seedAssignment("Bob''s Limit", 4, "ALICE");
    seedAssignment("Bob''s Limit", 4, "BOB", "OPNQRYF");
    BoxRecorder boxes(Dialogs::Yes);
    QVERIFY(PolicyWriter::deleteTemplate(m_host->connection(), "Bob's Limit", "RUNQRY"));
    // The twelve action rows stay because OPNQRYF rows still carry the name, which is what the NOT
    // EXISTS guards in WriterStatements::deleteTemplate allow for.
    QCOMPARE(templateCounts(), "1|1|12|1|OPNQRYF");
    // Only the RUNQRY assignments are gone; the OPNQRYF profile keeps all three.
    QCOMPARE(assigned(), QStringList({"AUD|BOB|Bob's Limit|4", "RES|BOB|Bob's Limit|4", "SEC|BOB|Bob's Limit|4"}));
}

void tst_PolicyWriter::removeOneAssignment()
{
    // Frames 4 and 5 for RUNQRY are seeded here; the line below adds frame 4 for OPNQRYF.
    seedAssignment("NIGHT", 4, "*PUBLIC");
    seedAssignment("NIGHT", 5, "*PUBLIC");
    // The host's other template of that name, for another command, assigned for the same frame.
    seedAssignment("NIGHT", 4, "*PUBLIC", "OPNQRYF");
    BoxRecorder boxes;
    // Removes frame 4 of RUNQRY. The frame must be among the listed frames {4, 5}, or nothing is
    // removed, as removeAssignmentOfAMissingFrame shows.
    QVERIFY(PolicyWriter::removeAssignment(m_host->connection(), "*PUBLIC", "NIGHT", "RUNQRY", 4, {4, 5}));
    // Six rows remain, RUNQRY frame 5 and OPNQRYF frame 4 in each table; this listing hides the
    // command, hence the next check.
    QCOMPARE(assigned(), QStringList({"AUD|*PUBLIC|NIGHT|4", "AUD|*PUBLIC|NIGHT|5", "RES|*PUBLIC|NIGHT|4",
                                      "RES|*PUBLIC|NIGHT|5", "SEC|*PUBLIC|NIGHT|4", "SEC|*PUBLIC|NIGHT|5"}));
    // The frame 4 rows left are the OPNQRYF ones, so the delete matched on command too.
    QCOMPARE(HostRows::select(m_host->host(), HostSimulator::dataLibrary(),
                              "SELECT DISTINCT EXITTYPE FROM YKMONRES WHERE TIMEID = 4", HostRows::trimmed),
             QStringList{"OPNQRYF"});
    // Only the one profile is refreshed.
    QCOMPARE(refreshed(), QStringList{"*PUBLIC *ALL"});
    QCOMPARE(boxes.texts, QStringList());
}

void tst_PolicyWriter::removeAssignmentOfAMissingFrame()
{
    // The host holds a frame 9 assignment, but frame 9 is not among the frames passed below.
    seed("INSERT INTO YKMONRES (TEMPLNAME, TIMEID, PROFILE, EXITTYPE) VALUES ('NIGHT', 9, 'ALICE', 'RUNQRY')");
    BoxRecorder boxes;
    QVERIFY(!PolicyWriter::removeAssignment(m_host->connection(), "ALICE", "NIGHT", "RUNQRY", 9, {4, 5}));
    QCOMPARE(boxes.texts,
             QStringList{"The time frame of the policy NIGHT for ALICE was not found, so nothing was removed."});
    QCOMPARE(assigned(), QStringList{"RES|ALICE|NIGHT|9"});
    // The frame is rejected before any call reaches the host.
    QVERIFY(m_host->host().calls().isEmpty());
}

QTEST_MAIN(tst_PolicyWriter)
#include "tst_PolicyWriter.moc"
