/*
 * Tests PolicyTemplate in both directions: toStatements turns a template into SQL INSERT text, and
 * fromRows rebuilds a template from listed rows over a base template. toStatements writes a
 * permissions row, a resources row holding the four thresholds and their action counts, one row
 * per action, and a tracking row. When a field fails a check it returns an empty result and writes
 * the reason into the error string. Most cases start from SampleTemplate::everyAction or its
 * matching lists and change one thing, so exact statement text, exact messages and full equality
 * can be compared.
 */
#include "resources/templates/PolicyTemplate.h"
#include "tests/resources/fixtures/SampleTemplate.h"

#include <QtTest>

#include <functional>

namespace {

// Shared start of every action row; the apostrophe of the template name is doubled, which is how
// SQL quotes it inside a string literal.
const QString actionHead = "INSERT INTO YKTEMPLACT (TEMPLNAME,THRESHOLD,ACTION,ACTIONDET,ACTIONPTY,ACTIONTS,ACTIONTSP,"
                           "ACTIONJOB,ACTIONCPU,ACTIONWARN,PARALLEL,TASKS,QRYLMT,ASYNCJOBS,APYRMT,LOCKWAIT,INAME,ILIB) "
                           "VALUES('Bob''s Limit',";
// Shared end of most action rows; the 'Q' rows carry one more value before these columns, so they
// spell their ending out in full.
const QString actionTail = ",'*SAME','*SAME','*SAME','  ','*SAME')";

} // namespace

// A template's rows: the exact statements that write it, the checks that keep bad
// names and numbers out of them, and the reading back of the lists into the same value.
class tst_PolicyTemplate : public QObject
{
    Q_OBJECT

private slots:
    void statementsOfEveryAction();
    void unusedThresholdsAndIncompleteCallsWriteNoRows();
    void refused_data();
    void refused();
    void readsBackTheSameTemplate();
    void templateWithoutActionsKeepsItsResources();
    void actionsOfNoThresholdAreIgnored();
    void sameNameOfAnotherCommandLendsNothing();
};

void tst_PolicyTemplate::statementsOfEveryAction()
{
    QString error;
    // The result is tested for truth and then dereferenced; on failure it is empty and error holds
    // the reason, which QVERIFY2 prints.
    const auto statements = SampleTemplate::everyAction().toStatements(&error);
    QVERIFY2(statements, qPrintable(error));
    // Order is permissions, resources, the actions of threshold 30 and then those of 120 (the same
    // six kinds in the same order for each), then tracking. The resources row pairs each threshold
    // with its row count (30 with 6, 120 with 6) and writes the unused third and fourth pairs as
    // 0,0.
    const QStringList expected{
        "INSERT INTO YKTEMPLSEC (TEMPLNAME,TEMPLDESC,EXITTYPE,TAKEACT,ALWACCESS,PROXYUSER,JOBTYPE) "
        "VALUES('Bob''s Limit','Night ''n'' day','RUNQRY',1,1,'*NONE','B')",
        "INSERT INTO YKTEMPLRES (TEMPLNAME,TEMPLDESC, EXITTYPE, TAKEACT,PARALLEL,TASKS,QRYLMT,ASYNCJOBS,APYRMT,JOBPTY,"
        "JOBTYPE,LOCKWAIT,INAME,ILIB,ACTIONDTS,ACTIONDTSP,THRESH1,NUMACT1,THRESH2,NUMACT2,THRESH3,NUMACT3,THRESH4,"
        "NUMACT4) VALUES('Bob''s Limit','Night ''n'' day','RUNQRY',1,'*NBRTASKS','4','600','*ANY','*SAME','20','B',"
        "'*SAME',' ','QGPL','1000','*BASE',30, 6,120, 6,0,0,0,0 )",
        actionHead + "30,'L',' ',' ',' ',' ','A',0,0,'*SAME','2','*SAME'" + actionTail,
        actionHead + "30,'M','QGPL/OPSQ',' ',' ',' ','A',0,0,'*SAME','2','*SAME'" + actionTail,
        actionHead + "30,'J',' ','50','500','*NONE','B',50,0,'*SAME','2','*SAME'" + actionTail,
        actionHead + "30,'Q',' ','*SAME','*SAME','*SAME','I',0,0,'*MAX','8','*SAME','*ANY'"
            + ",'*SAME','*SAME','  ','*SAME')",
        actionHead + "30,'C','CALL MYLIB/MYPGM',' ',' ',' ','A',0,0,'*SAME','2','*SAME'" + actionTail,
        actionHead + "30,'E',' ',' ',' ',' ','A',90,1,'*SAME','2','*SAME'" + actionTail,
        actionHead + "120,'L',' ',' ',' ',' ','A',0,0,'*SAME','2','*SAME'" + actionTail,
        actionHead + "120,'M','QSYS/QSYSOPR',' ',' ',' ','A',0,0,'*SAME','2','*SAME'" + actionTail,
        actionHead + "120,'J',' ','*SAME','*SAME','*SAME','A',0,0,'*SAME','2','*SAME'" + actionTail,
        actionHead + "120,'Q',' ','*SAME','*SAME','*SAME','A',0,0,'*SYSVAL','2','*SAME','*NONE'"
            + ",'*SAME','*SAME','  ','*SAME')",
        actionHead + "120,'C','CALL LIBA/PGMB',' ',' ',' ','A',0,0,'*SAME','2','*SAME'" + actionTail,
        actionHead + "120,'E',' ',' ',' ',' ','A',0,0,'*SAME','2','*SAME'" + actionTail,
        "INSERT INTO YKTEMPLAUD (TEMPLNAME,TEMPLDESC,EXITTYPE,TAKEACT,ACGCDE,AUDCNCT,AUDSQL,AUDT1, AUDT2, AUDT3, AUDT4, "
        "AUDSAV, AUDRST, AUDDFT,AUDFAIL,DEBUG,JOBLOG,OUTQ,LIBQ,JOBTYPE) VALUES('Bob''s Limit','Night ''n'' day',"
        "'RUNQRY',1,'ACCT1',1,1,1,1,0,0,1,0,0,1,1,1,'PRT01','QGPL','B')",
    };
    // Whole-list comparison, so both the text and the order of the statements are fixed.
    QCOMPARE(*statements, expected);
}

void tst_PolicyTemplate::unusedThresholdsAndIncompleteCallsWriteNoRows()
{
    PolicyTemplate t;
    t.name = "NIGHT";
    t.exitType = "OPNQRYF";
    t.takeActions = false;
    t.thresholds = {"60", "*NOMAX", "300", "600"};
    // callProgram is set without a program name; the library alone is not enough for a row.
    t.actions[0].callProgram = true; // no program named: no row, not counted
    t.actions[0].programLibrary = "QGPL";
    t.actions[0].cancel = true;
    // Threshold 2 is *NOMAX, so slots 2 and 3 are past the last used threshold and their actions
    // are dropped.
    t.actions[2].log = true; // its threshold is unused
    QString error;
    const auto statements = t.toStatements(&error);
    QVERIFY2(statements, qPrintable(error));
    // Four rows: permissions, resources, the single cancel row of threshold 60, and tracking.
    QCOMPARE(statements->size(), 4);
    // Only the cancel action is counted, giving 60 with 1; the *NOMAX threshold and every later
    // pair are written as zeros.
    QVERIFY(statements->at(1).endsWith("'QUSRSYS','*SAME','*SAME',60, 1,0,0,0,0,0,0 )"));
    QVERIFY(statements->at(2).contains("VALUES('NIGHT',60,'E',"));
    // takeActions false is written as 0 right after the command.
    QVERIFY(statements->at(0).contains("'OPNQRYF',0,1,'*NONE',' ')"));
}

void tst_PolicyTemplate::refused_data()
{
    // Each row pairs a change to the valid sample with the one message that change must produce.
    QTest::addColumn<std::function<void(PolicyTemplate &)>>("change");
    QTest::addColumn<QString>("error");

    using Change = std::function<void(PolicyTemplate &)>;
    // Message shared by the name-like fields: %1 is the value typed, %2 the field it belongs to.
    const QString badName = "\"%1\" is not a valid %2 name. A name has 1 to 10 characters A-Z, 0-9, $, #, @ and _, "
                            "and starts with a letter, $, # or @.";
    // A name of blanks only counts as no name, not as a name that starts with a blank.
    QTest::newRow("blank name") << Change([](PolicyTemplate &t) { t.name = "  "; })
                                << "Enter a name for the policy.";
    QTest::newRow("name of 19") << Change([](PolicyTemplate &t) { t.name = QString(19, 'N'); })
                                << "A policy name has at most 18 characters.";
    QTest::newRow("name after a blank") << Change([](PolicyTemplate &t) { t.name = " DAYTIME"; })
                                        << "A policy name cannot begin with a blank.";
    QTest::newRow("no command") << Change([](PolicyTemplate &t) { t.exitType = "FTP"; })
                                << "Choose the command or interface of the policy under Policies.";
    QTest::newRow("priority out of range") << Change([](PolicyTemplate &t) { t.defaults.jobPriority = "100"; })
                                           << "\"100\" is not a valid job priority. Enter *SAME or a whole number "
                                              "from 1 to 99.";
    // A quote and trailing text in a numeric field are refused by the check, so no statement is
    // built from them.
    QTest::newRow("degree in text") << Change([](PolicyTemplate &t) { t.defaults.tasks = "4'); DROP"; })
                                    << "\"4'); DROP\" is not a valid parallel processing degree. Enter a whole "
                                       "number from 2 to 32767.";
    QTest::newRow("unknown parallelism") << Change([](PolicyTemplate &t) { t.actions[0].parallelism = "*ALL"; })
                                         << "\"*ALL\" is not a valid parallelism setting. Choose *SAME, *NONE, "
                                            "*OPTIMIZE, *MAX, *SYSVAL, *IO or *NBRTASKS.";
    QTest::newRow("QAQQINI library") << Change([](PolicyTemplate &t) { t.defaults.qaqqiniLibrary = "1LIB"; })
                                     << badName.arg("1LIB", "QAQQINI library");
    QTest::newRow("message queue") << Change([](PolicyTemplate &t) { t.actions[1].queueName = "Q X"; })
                                   << badName.arg("Q X", "message queue");
    QTest::newRow("program library") << Change([](PolicyTemplate &t) { t.actions[1].programLibrary = "A/B"; })
                                     << badName.arg("A/B", "program library");
    // 101 is the first value past the 0 to 100 range.
    QTest::newRow("cpu") << Change([](PolicyTemplate &t) { t.actions[0].cancelScope.cpu = "101"; })
                         << "\"101\" is not a valid CPU percentage. Enter *NONE or a whole number from 0 to 100.";
    QTest::newRow("output queue") << Change([](PolicyTemplate &t) { t.tracking.outputQueue = "*ALL"; })
                                  << badName.arg("*ALL", "output queue");
    QTest::newRow("threshold") << Change([](PolicyTemplate &t) { t.thresholds[1] = "2 min"; })
                               << "\"2 min\" is not a valid threshold. Enter a whole number of seconds, 1 or more, "
                                  "or *NOMAX.";
    // An empty threshold has its own message, distinct from the one for a threshold that is not a
    // number.
    QTest::newRow("empty threshold") << Change([](PolicyTemplate &t) { t.thresholds[3] = ""; })
                                     << "Enter all four thresholds on the Resource Controls page.";
}

void tst_PolicyTemplate::refused()
{
    QFETCH(std::function<void(PolicyTemplate &)>, change);
    // Starting from the full valid sample means the given change is the only thing that can fail.
    PolicyTemplate t = SampleTemplate::everyAction();
    change(t);
    QFETCH(QString, error);
    QString problem;
    // The compare below is exact, so this change must be the first problem the checks report.
    QVERIFY(!t.toStatements(&problem));
    QCOMPARE(problem, error);
}

void tst_PolicyTemplate::readsBackTheSameTemplate()
{
    // Arguments are name, command, the listed rows and the base template; the default base here
    // lends nothing of its own.
    const PolicyTemplate read =
        PolicyTemplate::fromRows("Bob's Limit", "RUNQRY", SampleTemplate::everyActionLists(), PolicyTemplate());
    QCOMPARE(read.thresholds, SampleTemplate::everyAction().thresholds);
    QCOMPARE(read.actions[0], SampleTemplate::everyAction().actions[0]);
    QCOMPARE(read.actions[1], SampleTemplate::everyAction().actions[1]);
    QCOMPARE(read.tracking, SampleTemplate::everyAction().tracking);
    // Full equality covers every field; the comparisons above only narrow down where a mismatch
    // lies.
    QVERIFY(read == SampleTemplate::everyAction());
}

// A single resources row with a matching threshold but an empty ACTION still carries the
// template's settings, yet yields no action.
void tst_PolicyTemplate::templateWithoutActionsKeepsItsResources()
{
    PolicyLists lists = SampleTemplate::everyActionLists();
    QStringList row = lists.resources.rows.first();
    row.replace(lists.resources.columns.indexOf("THRESHOLD"), "30");
    row.replace(lists.resources.columns.indexOf("ACTION"), "");
    lists.resources.rows = {row};
    const PolicyTemplate read = PolicyTemplate::fromRows("Bob's Limit", "RUNQRY", lists, PolicyTemplate());
    PolicyTemplate expected = SampleTemplate::everyAction();
    // Empty braces reset all four slots to their default value.
    expected.actions = {};
    QVERIFY(read == expected);
}

// Every row is moved to threshold 45, which matches none of the template's thresholds, so all
// actions are dropped while the rows still supply the other fields.
void tst_PolicyTemplate::actionsOfNoThresholdAreIgnored()
{
    PolicyLists lists = SampleTemplate::everyActionLists();
    for (QStringList &row : lists.resources.rows)
        row.replace(lists.resources.columns.indexOf("THRESHOLD"), "45");
    // The base deliberately differs in takeActions and jobType; the asserts below show that the
    // values in the rows override it.
    PolicyTemplate base;
    base.takeActions = false;
    base.jobType = "I";
    const PolicyTemplate read = PolicyTemplate::fromRows("Bob's Limit", "RUNQRY", lists, base);
    QCOMPARE(read.actions, (std::array<ActionSlot, 4>()));
    QCOMPARE(read.defaults, SampleTemplate::everyAction().defaults);
    QVERIFY(read.takeActions);
    QCOMPARE(read.jobType, "B");
}

// The host keeps a template per name and command: the template of another command of
// the same name, listed first or last, lends the one read nothing.
void tst_PolicyTemplate::sameNameOfAnotherCommandLendsNothing()
{
    PolicyLists lists = SampleTemplate::everyActionLists();
    // A second permissions row for the same name under STRSQL, with a different description and
    // flags.
    lists.permissions.rows << QStringList{"Bob's Limit", "Start SQL", "STRSQL", "0", "0", "*NONE", "I"};
    // The command becomes the last column, so each row gets its command appended to stay aligned.
    lists.resources.columns << "EXITTYPE";
    const QList<QStringList> actions = lists.resources.rows;
    lists.resources.rows.clear();
    // The view joins the action rows of the name to each template of it.
    for (const char *command : {"STRSQL", "RUNQRY"}) {
        for (QStringList row : actions) {
            if (QLatin1String(command) == QLatin1String("STRSQL")) {
                row.replace(lists.resources.columns.indexOf("TEMPLDESC"), "Start SQL");
                row.replace(lists.resources.columns.indexOf("TAKEACT"), "0");
                row.replace(lists.resources.columns.indexOf("JOBPTYP"), "99");
            }
            lists.resources.rows << row + QStringList{QLatin1String(command)};
        }
    }
    // A STRSQL tracking row with another accounting code is added after the RUNQRY one, covering
    // the other order.
    QStringList tracking = lists.tracking.rows.first();
    tracking.replace(lists.tracking.columns.indexOf("EXITTYPE"), "STRSQL");
    tracking.replace(lists.tracking.columns.indexOf("ACGCDE"), "OTHER");
    lists.tracking.rows << tracking;
    const PolicyTemplate read = PolicyTemplate::fromRows("Bob's Limit", "RUNQRY", lists, PolicyTemplate());
    QCOMPARE(read.exitType, "RUNQRY");
    QCOMPARE(read.actions, SampleTemplate::everyAction().actions);
    // The read equals the sample exactly, so nothing from the STRSQL rows was taken.
    QVERIFY(read == SampleTemplate::everyAction());
}

// QTEST_APPLESS_MAIN runs the slots without creating an application object.
QTEST_APPLESS_MAIN(tst_PolicyTemplate)
#include "tst_PolicyTemplate.moc"
