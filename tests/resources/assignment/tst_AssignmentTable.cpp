/*
 * Tests AssignmentTable, which holds one profile's template choice for each time frame and
 * command, against assignments parsed from a HostList by Assignment::fromList. Loading fills the
 * choices and choose changes them. statements, assign, profilesReplaced, unknownTemplate and
 * summary then read them back as SQL text, a list of profiles, a validation message or summary
 * lines. The helpers deletes and inserts build the expected statements for the three YKMON tables,
 * so order and quoting can be compared as '|'-joined strings.
 */
#include "resources/assignment/AssignmentTable.h"
#include "resources/templates/HostList.h"

#include <QtTest>

namespace {

// Two frames, ids 3 and 5, in the order the table walks them; the Night frame runs past midnight.
QList<TimeFrame> frames()
{
    return {{3, "Day", "", QTime(8, 0), QTime(18, 0)}, {5, "Night", "after hours", QTime(18, 0), QTime(8, 0)}};
}

QList<Assignment> assignments()
{
    // ALICE has two Night IBMCA rows, so which one wins is visible, and a row for frame 9, which
    // frames() does not have.
    const HostList rows{{"PROFILE", "TIMEID", "TEMPLNAME", "EXITTYPE"},
                        {{"ALICE", "3", "SHORT", "RUNQRY"},
                         {"ALICE", "5", "LONG", "RUNQRY"},
                         {"ALICE", "5", "ODBCNIGHT", "IBMCA"},
                         {"ALICE", "5", "SECOND", "IBMCA"},
                         {"BOB", "3", "BOBS", "RUNQRY"},
                         {"ALICE", "9", "ORPHAN", "STRSQL"}}};
    return Assignment::fromList(rows);
}

QString deletes(int timeId, const QString &profile, const QString &code)
{
    // Profile and command are compared upper-cased and trimmed on the host, while the time id goes
    // in unquoted.
    const QString condition = QString(" WHERE TIMEID = %1 AND UPPER(TRIM(PROFILE)) = '%2' AND UPPER(TRIM(EXITTYPE)) = '%3'")
                                  .arg(timeId).arg(profile, code);
    return "DELETE FROM YKMONAUD" + condition + "|DELETE FROM YKMONRES" + condition + "|DELETE FROM YKMONSEC"
           + condition;
}

QString inserts(const QString &templ, int timeId, const QString &profile, const QString &code)
{
    // templ arrives already quoted, as the tests pass "'SHORT'" or "'O''BRIEN'", so a quote the
    // table doubles shows in the comparison.
    const QString values = QString(" (TEMPLNAME,TIMEID,PROFILE,EXITTYPE) VALUES(%1,%2,'%3','%4')")
                               .arg(templ).arg(timeId).arg(profile, code);
    return "INSERT INTO YKMONAUD" + values + "|INSERT INTO YKMONRES" + values + "|INSERT INTO YKMONSEC" + values;
}

} // namespace

// The assignment pages' table: one profile's assignments loaded, the statements that
// write the choices for every chosen profile, the drop of one template, and the summary.
class tst_AssignmentTable : public QObject
{
    Q_OBJECT

private slots:
    void loadsTheFirstAssignmentOfEachFrameAndCommand();
    void statementsForEveryProfileFrameAndCommand();
    void emptyWhoListWritesNothing();
    void refused_data();
    void refused();
    void dropOnPublic();
    void profilesWhoseAssignmentsApplyReplaces_data();
    void profilesWhoseAssignmentsApplyReplaces();
    void chosenPoliciesMustBeOnTheHost();
    void summary();
};

void tst_AssignmentTable::loadsTheFirstAssignmentOfEachFrameAndCommand()
{
    AssignmentTable table(frames());
    table.load("ALICE", assignments());
    QCOMPARE(table.templateFor(3, "RUNQRY"), "SHORT");
    QCOMPARE(table.templateFor(5, "RUNQRY"), "LONG");
    QCOMPARE(table.templateFor(5, "IBMCA"), "ODBCNIGHT");
    QCOMPARE(table.templateFor(3, "IBMCA"), "");
    table.choose(3, "OPNQRYF", "MINE");
    // Reloading the profile already loaded keeps the unsaved MINE choice, while loading BOB
    // replaces every choice with his.
    table.load("ALICE", assignments());
    QCOMPARE(table.templateFor(3, "OPNQRYF"), "MINE");
    table.load("BOB", assignments());
    QCOMPARE(table.templateFor(3, "OPNQRYF"), "");
    QCOMPARE(table.templateFor(3, "RUNQRY"), "BOBS");
    QCOMPARE(table.loadedProfile(), "BOB");
}

void tst_AssignmentTable::statementsForEveryProfileFrameAndCommand()
{
    AssignmentTable table(frames());
    table.load("ALICE", assignments());
    table.choose(5, "IBMCA", "*NONE");
    table.choose(3, "STRSQL", "O'BRIEN");
    QString error;
    const auto statements = table.statements({"ALICE", "*PUBLIC"}, &error);
    // 78 statements are expected: 60 deletes, plus three inserts for each of SHORT, O'BRIEN and
    // LONG in each of the two profiles, which makes 18; the *NONE choice adds no insert.
    QVERIFY2(statements, qPrintable(error));
    // 2 profiles x 2 frames x 5 commands, each three deletes, and three inserts per template
    QCOMPARE(statements->size(), 2 * 2 * 5 * 3 + 2 * 3 * 3);
    // The first 18 cover ALICE's Day frame in command order RUNQRY, OPNQRYF, IBMCA, STRSQL;
    // RUNSQLSTM's three deletes follow at 18 to 20.
    const QString expectedStart = (deletes(3, "ALICE", "RUNQRY") + '|' + inserts("'SHORT'", 3, "ALICE", "RUNQRY") + '|'
                                   + deletes(3, "ALICE", "OPNQRYF") + '|' + deletes(3, "ALICE", "IBMCA") + '|'
                                   + deletes(3, "ALICE", "STRSQL") + '|'
                                   + inserts("'O''BRIEN'", 3, "ALICE", "STRSQL"));
    QCOMPARE(statements->mid(0, 18).join('|'), expectedStart);
    // Index 30 falls on ALICE's Night IBMCA, after 21 Day statements and 9 for Night RUNQRY and
    // OPNQRYF; *NONE leaves only its three deletes.
    QCOMPARE(statements->mid(30, 3).join('|'), deletes(5, "ALICE", "IBMCA"));
    // The last statement belongs to the last profile, frame, command and table, which fixes the
    // nesting order of the loops.
    QCOMPARE(statements->last(), "DELETE FROM YKMONSEC WHERE TIMEID = 5 AND UPPER(TRIM(PROFILE)) = '*PUBLIC' AND "
                                 "UPPER(TRIM(EXITTYPE)) = 'RUNSQLSTM'");
    // The repeated QPGMR is dropped and the rest sorted, which puts *PUBLIC first.
    QCOMPARE(AssignmentTable::refreshOrder({"QPGMR", "ALICE", "QPGMR", "*PUBLIC"}),
             (QStringList{"*PUBLIC", "ALICE", "QPGMR"}));
}

void tst_AssignmentTable::emptyWhoListWritesNothing()
{
    AssignmentTable table(frames());
    QString error;
    // No profiles gives an empty statement list rather than a refusal.
    QCOMPARE(table.statements({}, &error), QStringList());
    QVERIFY(AssignmentTable::refreshOrder({}).isEmpty());
}

void tst_AssignmentTable::refused_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<QString>("error");

    QTest::newRow("profile with a quote") << "AL'ICE" << "SHORT"
                                          << "\"AL'ICE\" is not a valid profile name. A name has 1 to 10 characters "
                                             "A-Z, 0-9, $, #, @ and _, and starts with a letter, $, # or @.";
    QTest::newRow("long template") << "ALICE" << QString(19, 'T')
                                   << "The policy name TTTTTTTTTTTTTTTTTTT is longer than 18 characters.";
}

void tst_AssignmentTable::refused()
{
    AssignmentTable table(frames());
    QFETCH(QString, templateName);
    table.choose(5, "RUNQRY", templateName);
    QFETCH(QString, error);
    QString problem;
    QFETCH(QString, profile);
    // BOB is valid, so the refusal comes from the row's profile or from the template chosen for
    // Night RUNQRY.
    QVERIFY(!table.statements({"BOB", profile}, &problem));
    QCOMPARE(problem, error);
}

void tst_AssignmentTable::dropOnPublic()
{
    QString error;
    const auto statements = AssignmentTable::assign("*PUBLIC", "LONG", 5, "OPNQRYF", &error);
    QVERIFY2(statements, qPrintable(error));
    QCOMPARE(statements->join('|'),
             deletes(5, "*PUBLIC", "OPNQRYF") + '|' + inserts("'LONG'", 5, "*PUBLIC", "OPNQRYF"));
}

void tst_AssignmentTable::profilesWhoseAssignmentsApplyReplaces_data()
{
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QStringList>("who");
    QTest::addColumn<QStringList>("replaced");
    // ALICE's table holds SHORT (Day), LONG and ODBCNIGHT (Night); BOB has BOBS (Day).
    QTest::newRow("the profile shown is not asked about") << "ALICE" << QStringList{"ALICE"} << QStringList();
    // Only BOB's host assignments differ from the table's choices, and the loaded ALICE is left
    // out.
    QTest::newRow("another's assignment changes") << "ALICE" << QStringList{"ALICE", "BOB"} << QStringList{"BOB"};
    // CAROL has no assignments on the host, so writing hers replaces none.
    QTest::newRow("new assignments replace nothing") << "ALICE" << QStringList{"ALICE", "CAROL"} << QStringList();
    // With nothing loaded every choice is empty, so each profile that has assignments differs.
    QTest::newRow("nothing loaded: every assigned one") << "" << QStringList{"ALICE", "BOB", "CAROL"}
                                                        << QStringList{"ALICE", "BOB"};
}

void tst_AssignmentTable::profilesWhoseAssignmentsApplyReplaces()
{
    QFETCH(QString, loaded);
    QFETCH(QStringList, who);
    QFETCH(QStringList, replaced);
    AssignmentTable table(frames());
    if (!loaded.isEmpty())
        table.load(loaded, assignments());
    QCOMPARE(table.profilesReplaced(who, assignments()), replaced);
    // The same choices as a profile has replace nothing of it.
    AssignmentTable bobs(frames());
    bobs.load("ALICE", assignments());
    // These choices match BOB's: BOBS for Day RUNQRY, and an empty name clears the Night choices
    // that ALICE's load brought in.
    bobs.choose(3, "RUNQRY", "BOBS");
    bobs.choose(5, "RUNQRY", "");
    bobs.choose(5, "IBMCA", "");
    QCOMPARE(bobs.profilesReplaced({"ALICE", "BOB"}, assignments()), QStringList());
}

void tst_AssignmentTable::chosenPoliciesMustBeOnTheHost()
{
    AssignmentTable table(frames());
    table.load("ALICE", assignments());
    const AssignmentTable::Templates host{{"RUNQRY", {"SHORT", "LONG"}}, {"IBMCA", {"ODBCNIGHT"}}};
    QCOMPARE(table.unknownTemplate(host), QString());
    // *NONE needs no policy on the host.
    table.choose(3, "OPNQRYF", "*NONE");
    QCOMPARE(table.unknownTemplate(host), QString());
    table.choose(5, "STRSQL", "LONG"); // a name of another command's policy
    // Policies are checked per command: LONG is listed only under RUNQRY, so the STRSQL choice
    // fails, and the message names the command by its described name and the frame by its name.
    QCOMPARE(table.unknownTemplate(host),
             "There is no policy LONG for Start SQL (STRSQL) (time period Night). Choose one of the list.");
}

void tst_AssignmentTable::summary()
{
    AssignmentTable table(frames());
    table.load("ALICE", assignments());
    table.choose(3, "RUNQRY", "*NONE");
    QStringList texts;
    for (const SummaryLine &line : table.summary())
        texts << (line.heading ? "# " : "") + line.text;
    // Each frame starts with a blank line and a heading; Day's only choice is *NONE, which counts
    // as nothing assigned, and Night lists its commands by their described names.
    QCOMPARE(texts, (QStringList{" ", "# Policies assigned for the following time period: Day", "None assigned.", " ",
                                 "# Policies assigned for the following time period: Night",
                                 "Run Query (RUNQRY): LONG", "SQL Statements (ODBC/JDBC): ODBCNIGHT"}));
}

QTEST_APPLESS_MAIN(tst_AssignmentTable)
#include "tst_AssignmentTable.moc"
