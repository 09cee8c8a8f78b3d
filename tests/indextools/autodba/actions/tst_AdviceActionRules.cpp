/*
 * Table-driven unit tests of the pure rule helpers behind the console's advice actions. They cover
 * undo state transitions, which popup items each layout, query and selection enables, the exact
 * text of generated SQL and host commands, and the parameter lists sent to the auto-exec program.
 * They also cover the schedule and execute-now tables, object filter checks, index type codes, and
 * the threshold and clear-advice statements. Each `_data` slot fills a table that its namesake
 * reads through QFETCH and QTEST, one run per row. Only indexTypes touches global state: it
 * installs a Dialogs responder to capture the boxes GetIndexType raises, then clears it.
 */
#include "indextools/autodba/actions/AdviceActions.h"
#include "indextools/autodba/actions/AdviceState.h"
#include "indextools/autodba/actions/AdviceStatements.h"
#include "indextools/autodba/actions/AutoDbaSchedules.h"
#include "indextools/autodba/actions/AutoExecProgram.h"
#include "indextools/autodba/actions/ExecuteNow.h"
#include "indextools/autodba/actions/ObjectFilterRules.h"
#include "indextools/autodba/actions/PopupRules.h"
#include "indextools/autodba/actions/TClearAdvice.h"
#include "indextools/autodba/actions/TConfigureThreshold.h"
#include "platform/Dialogs.h"

#include <QtTest>

using Rows = QList<PopupRules::Row>;
// Registers the row list with Qt's metatype system so that QTest::addColumn<Rows> and QFETCH can
// carry a list of (state, category) pairs in popupEnabling's table.
Q_DECLARE_METATYPE(Rows)

class tst_AdviceActionRules : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs each `_data` slot with the slot of the same name without the suffix and runs
    // that slot once per newRow.
    void undoStates_data();
    void undoStates();
    void popupEnabling_data();
    void popupEnabling();
    void statementTexts_data();
    void statementTexts();
    void autoExecParameters();
    void scheduleTable();
    void removeScheduleStatements();
    void executeNowCommands();
    void filterVerification_data();
    void filterVerification();
    void filterChoicesAndCategories();
    void indexTypes_data();
    void indexTypes();
    void settingAndClearStatements();
};

// Each row gives an ACTDONE state, the stored previous state and the advice category, and expects
// the state an undo returns to plus the codes written when that undo is submitted to batch or
// scheduled.
void tst_AdviceActionRules::undoStates_data()
{
    QTest::addColumn<QString>("actDone");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("returnTo");
    QTest::addColumn<QString>("submitted");
    QTest::addColumn<QString>("scheduled");

    // A blank or single-space previous state falls back by category: *CRTINDEX and *UNUSEDIDX
    // return to N, *SOINDEX to M. A stored M or N is kept whatever the category. Submitted codes
    // run 5 to 8 and scheduled codes 1 to 4, but they also depend on the return state: Y returning
    // to N gives 5 and 1, while Y returning to M gives the 6 and 2 of I.
    QTest::newRow("Y blank previous") << "Y" << "" << "*CRTINDEX" << "N" << "5" << "1";
    QTest::newRow("I executable category") << "I" << " " << "*UNUSEDIDX" << "N" << "6" << "2";
    QTest::newRow("I external category") << "I" << "" << "*SOINDEX" << "M" << "6" << "2";
    QTest::newRow("S") << "S" << "" << "*CRTINDEX" << "N" << "7" << "3";
    QTest::newRow("B") << "B" << "" << "*UNUSEDIDX" << "N" << "8" << "4";
    QTest::newRow("Y returning to M keeps M") << "Y" << "M" << "*CRTINDEX" << "M" << "6" << "2";
    QTest::newRow("B with stored N") << "B" << "N" << "*SOINDEX" << "N" << "8" << "4";
}

void tst_AdviceActionRules::undoStates()
{
    QFETCH(QString, actDone);
    QFETCH(QString, previous);
    QFETCH(QString, category);
    QFETCH(QString, returnTo);
    // Every row holds a state the rules accept as undoable, so only the positive answer of
    // isUndoable is checked here.
    QVERIFY(AdviceState::isUndoable(actDone));
    // The undo-state calls below take the expected returnTo from the table, not the computed one,
    // so a wrong return state fails here without also failing the submitted and scheduled checks.
    QCOMPARE(AdviceState::returnState(previous, actDone, category), returnTo);
    QTEST(AdviceState::undoSubmittedState(actDone, returnTo), "submitted");
    QTEST(AdviceState::undoScheduledState(actDone, returnTo), "scheduled");
}

// Each row gives a layout file name, the grid's SQL and the selected rows, and expects one '1' or
// '0' per popup item in the order of the comment on the expected column.
void tst_AdviceActionRules::popupEnabling_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<Rows>("rows");
    // execute, undo, feedback, implemented, delete, create index, schedule items, filter items
    QTest::addColumn<QString>("expected");

    // The three advice queries differ only in their ACTDONE condition and ordering; rows below
    // pair them with different layouts to show how both decide the items.
    const QString advised = "SELECT * FROM YKADVICEV WHERE ACTDONE IN ('N','M') ORDER BY ADVBENEFIT";
    const QString implemented = "SELECT * FROM YKADVICEV WHERE ACTDONE NOT IN ('N','M') ORDER BY ADVBENEFIT, ACTTIME DESC";
    const QString external = "SELECT * FROM YKADVICEV WHERE ACTDONE = 'M' ORDER BY ADVBENEFIT, ACTTIME DESC";
    // With nothing selected every item is off, even in the advised view of the main layout.
    QTest::newRow("no row") << "AutoDBA.dlo" << advised << Rows{} << "00000000";
    // A single selected N row of *CRTINDEX advice turns on execute, mark implemented, delete and
    // create index: 10011100.
    QTest::newRow("one N create index") << "AutoDBA.dlo" << advised << Rows{{"N", "*CRTINDEX"}} << "10011100";
    // Create index needs exactly one selected row. Two N rows keep execute, implemented and delete
    // but lose it: 10011000.
    QTest::newRow("two N rows: no create index item")
        << "AUTODBA_CreateIndex.dlo" << advised << Rows{{"N", "*CRTINDEX"}, {"N", "*CRTINDEX"}} << "10011000";
    // An M (external) row cannot be executed. Only implemented and delete stay on, both in the
    // advised view and in the external view.
    QTest::newRow("external advice in advised view") << "AutoDBA.dlo" << advised << Rows{{"M", "*SOINDEX"}} << "00011000";
    QTest::newRow("external view") << "AutoDBA.dlo" << external << Rows{{"M", "*SOINDEX"}} << "00011000";
    QTest::newRow("implemented view Y and I")
        << "AutoDBA.dlo" << implemented << Rows{{"Y", "*CRTINDEX"}, {"I", "*SOINDEX"}} << "01100000";
    // The select/omit category layout offers no execute or create index even for an N row, only
    // implemented and delete.
    QTest::newRow("category view without actions")
        << "AUTODBA_SelectOmitIndex.dlo" << advised << Rows{{"N", "*SOINDEX"}} << "00011000";
    // That category's implemented view gives undo without feedback, unlike the general implemented
    // view above.
    QTest::newRow("implemented category view") << "AUTODBA_SelectOmitIndex.dlo" << implemented
                                               << Rows{{"I", "*SOINDEX"}} << "01000000";
    // The action log layout treats a Y row like the implemented view: undo and feedback.
    QTest::newRow("action log") << "AUTODBA_ActionLog.DLO" << "SELECT * FROM ykActLogV ORDER BY ACTIONTIME DESC"
                                << Rows{{"Y", "*CRTINDEX"}} << "01100000";
    // Schedule and filter layouts take one row with empty state and category. Each enables only
    // its own edit item, and with it the matching remove item checked below.
    QTest::newRow("schedules") << "AUTODBA_ScheduledActions.dlo" << "SELECT * FROM YKSCDCOLV" << Rows{{"", ""}}
                               << "00000010";
    QTest::newRow("filters") << "AUTODBA_FILTERS.dlo" << "SELECT * FROM ykexclude" << Rows{{"", ""}} << "00000001";
    // The layout name is compared case-sensitively. The lower-case main layout loses execute and
    // create index and keeps only implemented and delete.
    QTest::newRow("layout name case matters") << "autodba.dlo" << advised << Rows{{"N", "*CRTINDEX"}} << "00011000";
}

void tst_AdviceActionRules::popupEnabling()
{
    QFETCH(QString, layout);
    QFETCH(QString, sql);
    QFETCH(Rows, rows);
    // decide works only from the layout name, the SQL text and the (state, category) pairs; no
    // grid or host is involved.
    const PopupRules::Items items = PopupRules::decide(layout, sql, rows);
    // Edit and remove always come together for schedules and for filters, so only the edit flags
    // go into the string and each pair is checked for equality here.
    QVERIFY(items.editSchedule == items.removeSchedule && items.editFilter == items.removeFilter);
    const QList<bool> flags = {items.execute,     items.undo,        items.feedback,     items.implemented,
                               items.deleteAdvice, items.createIndex, items.editSchedule, items.editFilter};
    // Builds the flag string one character per item in column order. For example, only execute and
    // undo on would read 11000000.
    QString actual;
    for (bool flag : flags)
        actual += flag ? u'1' : u'0';
    QTEST(actual, "expected");
    // Threshold and interval configuration depend on the layout alone. These calls pass empty SQL
    // with whatever rows the data row gave: the thresholds layout enables configThreshold, and the
    // intervals layout enables configInterval but not configThreshold.
    QCOMPARE(PopupRules::decide("AUTODBA_THRESHOLDS.DLO", "", rows).configThreshold, true);
    QCOMPARE(PopupRules::decide("AUTODBA_INTERVALS.DLO", "", rows).configThreshold, false);
    QCOMPARE(PopupRules::decide("AUTODBA_INTERVALS.DLO", "", rows).configInterval, true);
}

// Each row builds its statement with an AdviceStatements or ObjectFilterRules helper while the
// table is filled, and pairs it with the exact expected text, spacing included.
void tst_AdviceActionRules::statementTexts_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    using namespace AdviceStatements;
    QTest::newRow("undo now") << undoNow(17) << "UNDO ACTIONKEY(17)";
    // The submitted-undo update stores the return state in PRVACTDONE. It also requires the row to
    // still hold the state given last, so a row changed on the host meanwhile is left alone.
    QTest::newRow("undo in batch, external I row")
        << undoSubmittedUpdate(17, "M", "6", "I")
        << "UPDATE YKADVICE SET PRVACTDONE = 'M', ACTDONE = '6' WHERE ADVID = 17 AND ACTDONE = 'I'";
    QTest::newRow("undo submit") << undoSubmit(17)
                                 << "SBMJOB CMD(UNDOBCH ADVID(17)) JOB(YKUNDOBCH) JOBD(YKAUTODBA) JOBQ(YKAUTODBA) "
                                    "RTGDTA(*JOBD)";
    // The scheduled-undo update sets both states and links the row to its schedule id, with ADVID
    // as its only condition.
    QTest::newRow("undo scheduled") << undoScheduledUpdate(17, "N", "1", 4711)
                                    << "UPDATE YKADVICE SET PRVACTDONE = 'N', ACTDONE = '1',SCDID = 4711 WHERE ADVID = 17";
    // A single quote inside a state is doubled, so the literal reads as four quotes and the
    // statement stays well formed.
    QTest::newRow("a quote in a state stays in its literal")
        << undoSubmittedUpdate(3, "'", "6", "Y")
        << "UPDATE YKADVICE SET PRVACTDONE = '''', ACTDONE = '6' WHERE ADVID = 3 AND ACTDONE = 'Y'";
    // markImplemented takes the chosen ids and the number of selected rows. A count of 1 uses =
    // with the one id, while any larger count switches to IN, even when only one id is passed, as
    // the third mark row shows with ({20}, 2).
    QTest::newRow("mark one row") << markImplemented({17}, 1) << "UPDATE YKADVICE SET ACTDONE = 'I' WHERE ADVID  = 17 AND ACTDONE IN ('N','M')";
    QTest::newRow("mark of several rows")
        << markImplemented({17, 20}, 3) << "UPDATE YKADVICE SET ACTDONE = 'I' WHERE ADVID  IN (17,20) AND ACTDONE IN ('N','M')";
    QTest::newRow("mark one of several rows")
        << markImplemented({20}, 2) << "UPDATE YKADVICE SET ACTDONE = 'I' WHERE ADVID  IN (20) AND ACTDONE IN ('N','M')";
    // deleteAdvice follows the same = versus IN rule. Like mark, it only touches advice still at N
    // or M, so anything executed in the meantime survives.
    QTest::newRow("delete one") << deleteAdvice({5}, 1) << "DELETE FROM YKADVICE WHERE ADVID = 5 AND ACTDONE IN ('N','M')";
    QTest::newRow("delete several") << deleteAdvice({5, 6}, 2) << "DELETE FROM YKADVICE WHERE ADVID IN (5,6) AND ACTDONE IN ('N','M')";
    // Executing in batch first moves the row from N to B, guarded on N. The job that is then
    // submitted names the advice id in its command.
    QTest::newRow("execute in batch") << executeSubmittedUpdate(9)
                                      << "UPDATE YKADVICE SET ACTDONE = 'B' WHERE ADVID = 9 AND ACTDONE = 'N'";
    QTest::newRow("execute submit") << executeSubmit(9)
                                    << "SBMJOB CMD(ACTIONBCH ADVID(9)) JOB(YKAUTOBCH) JOBD(YKAUTODBA) JOBQ(YKAUTODBA) "
                                       "RTGDTA(*JOBD)";
    // A scheduled execute sets S and the schedule id in one update, again only while the row is
    // still N.
    QTest::newRow("execute scheduled") << executeScheduledUpdate(9, 12)
                                       << "UPDATE YKADVICE SET ACTDONE = 'S',SCDID = 12 WHERE ADVID = 9 AND ACTDONE = 'N'";
    // Filter commands join library and object with a slash and pass category code, stage and
    // filter unchanged, generic names such as LIB* included.
    QTest::newRow("filter add") << ObjectFilterRules::addCommand("*UNUSEDIDX", "LIB1", "FILE1", "*ACTION", "*EXCLUDE")
                                << "ADDOBJFLT ACTIONTYPE(*UNUSEDIDX) OBJFILTER(LIB1/FILE1) STAGE(*ACTION) FILTER(*EXCLUDE)";
    QTest::newRow("filter remove")
        << ObjectFilterRules::removeCommand("*RGZINDEX", "LIB*", "*ALL", "*DISCOVERY", "*EXCLUDE")
        << "RMVOBJFLT ACTIONTYPE(*RGZINDEX) OBJFILTER(LIB*/*ALL) STAGE(*DISCOVERY) "
           "FILTER(*EXCLUDE)";
    // Discovery takes only a library/object file filter, joined the same way.
    QTest::newRow("discover") << ObjectFilterRules::discoverCommand("*ALLUSR", "*ALL")
                              << "DISCOVER FILEFILTER(*ALLUSR/*ALL)";
}

// The statement was already built in the data function, so this slot only compares it.
void tst_AdviceActionRules::statementTexts()
{
    QFETCH(QString, actual);
    QTEST(actual, "expected");
}

// Checks the parameter lists of auto-exec program calls: library, option letter, then each
// parameter's name and type, with the declared length next to the real size for text.
void tst_AdviceActionRules::autoExecParameters()
{
    // shape flattens a call into one line. A text parameter shows its declared length and the
    // text's size, and a qint32 parameter shows its value.
    auto shape = [](const AutoExecProgram &program) {
        QStringList parts{program.library(), program.option()};
        for (const AutoExecProgram::Parm &parm : program.parms()) {
            if (const auto *text = std::get_if<QString>(&parm.value))
                parts << QStringLiteral("%1 Char %2 %3").arg(parm.name).arg(parm.length).arg(text->size());
            else
                parts << QStringLiteral("%1 Long %2").arg(parm.name).arg(std::get<qint32>(parm.value));
        }
        return parts.join(QStringLiteral("; "));
    };
    // A 5000-character log text is sent as 3000 characters. STMTLEN reports 3000, the text
    // parameter is declared one longer at 3001, and NoAdvice goes out as the smallest qint32.
    QCOMPARE(shape(AutoExecProgram::logEntry(AutoExecProgram::NoAdvice, QString(5000, u'x'))),
             "*LIBL; L; ADVID Long -2147483648; STMTLEN Long 3000; STATEMENT Char 3001 3000");
    // A short text keeps its length: 10 characters give STMTLEN 10 and a declared length of 11.
    QCOMPARE(shape(AutoExecProgram::logEntry(17, QString(10, u'x'))),
             "*LIBL; L; ADVID Long 17; STMTLEN Long 10; STATEMENT Char 11 10");
    // A text too long for the log says it was cut; one that fits is kept whole.
    const auto logged = [](int length) {
        // logged returns the text actually sent, which is the last parameter of the log call.
        return std::get<QString>(AutoExecProgram::logEntry(17, QString(length, u'x')).parms().last().value);
    };
    // A 5000-character text becomes 2996 characters plus the four characters " ...", 3000 in all.
    QCOMPARE(logged(5000), QString(2996, u'x') + QStringLiteral(" ..."));
    // A text of exactly 3000 fits and is sent whole, without the marker.
    QCOMPARE(logged(3000), QString(3000, u'x'));
    // The permission call sends its one value with a declared length equal to its size, 7 for the
    // 7-character value here.
    QCOMPARE(shape(AutoExecProgram::permission("YKPGM", "AIX0001")), "YKPGM; P; VAR1 Char 7 7");
    // The exclusion call declares category, library and object at length 10 and the last value at
    // 1. The shown sizes 9, 6 and 6 are the texts' own lengths, so nothing is padded in the value.
    QCOMPARE(shape(AutoExecProgram::exclusion("YKPGM", "*CRTINDEX", "SAMPLE", "ORDERS", "A")),
             "YKPGM; E; VAR1 Char 10 9; VAR2 Char 10 6; VAR3 Char 10 6; VAR4 Char 1 1");
    // The execution call sends the advice id as an integer, not as text.
    QCOMPARE(shape(AutoExecProgram::execution("YKPGM", 42)), "YKPGM; X; VAR1 Long 42");
}

// Looks schedule entries up by their menu text and checks the command, description and privileges
// each entry carries.
void tst_AdviceActionRules::scheduleTable()
{
    const auto *both = AutoDbaSchedules::find("Discover and execute all actions");
    QVERIFY(both);
    QCOMPARE(both->description, "Autonomic DBA scheduled *BOTH discovery and actions");
    QCOMPARE(both->command, "AUTODBA OPTION(*BOTH)");
    QStringList codes;
    // The *BOTH entry needs three privileges in this order: schedule, advice and action.
    for (const Privilege &privilege : both->privileges)
        codes << privilege.code;
    QCOMPARE(codes, QStringList({"AUTOSCHED", "AUTOADVICE", "AUTOACTION"}));
    // The refusal texts are pinned with their exact spacing: two spaces after "commands." here and
    // one in the undo entry below.
    QVERIFY(both->privileges.first().refusal.contains("commands.  Contact"));
    const auto *undo = AutoDbaSchedules::find("Undo all");
    QCOMPARE(undo->command, "UNDO ACTIONKEY(*ALL)");
    QCOMPARE(undo->description, "Autonomic DBA scheduled UNDO *ALL");
    QVERIFY(undo->privileges.first().refusal.contains("commands. Contact"));
    // The discovery entry's description is matched as a whole string, wording included.
    QCOMPARE(AutoDbaSchedules::find("Discover all")->description, "AutoDBA scheduled *DISCOVERY");
    // The privilege checked last for executing all actions is the action privilege.
    QCOMPARE(AutoDbaSchedules::find("Execute all actions")->privileges.last().code, "AUTOACTION");
}

// Checks the delete statements for removing single schedule entries and whole schedules.
void tst_AdviceActionRules::removeScheduleStatements()
{
    // removeEntries takes "start=end" entry id pairs as text. The duplicated pair yields one pair
    // of statements: one deleting both entries from YKSCD and one deleting their link row from
    // YKSCDCOL.
    QCOMPARE(AutoDbaSchedules::removeEntries({"101=102", "101=102"}),
             QStringList({"DELETE FROM YKSCD A WHERE SCDID = 101 OR SCDID = 102",
                          "DELETE FROM YKSCDCOL WHERE STARTID = 101 AND ENDID = 102"}));
    // removeSchedules takes schedule ids. With 7, 3, 7 it gives four statements: the first deletes
    // the YKSCD entries linked to schedule 3, the last deletes schedule 7's links, so the
    // duplicate 7 is not repeated and 3 comes first.
    const QStringList whole = AutoDbaSchedules::removeSchedules({7, 3, 7});
    QCOMPARE(whole.size(), 4);
    QCOMPARE(whole.at(0), "DELETE FROM YKSCD A WHERE EXISTS (SELECT 1 FROM YKSCDCOL B WHERE B.SCHEDULEID = 3 AND "
                          "(A.SCDID = B.STARTID OR A.SCDID = B.ENDID))");
    QCOMPARE(whole.at(3), "DELETE FROM YKSCDCOL WHERE SCHEDULEID = 7");
}

// Checks the execute-now tree: its node texts, the command each runs, and the confirmation and
// privileges attached.
void tst_AdviceActionRules::executeNowCommands()
{
    QStringList commands;
    // The tree lists exactly these four nodes in this order, each text paired with its command.
    for (const ExecuteNow::Node &node : ExecuteNow::nodes())
        commands << node.text + ": " + node.command;
    QCOMPARE(commands, QStringList({"Discover all: AUTODBA OPTION(*DISCOVERY)", "Execute all actions: AUTODBA OPTION(*ACTIONS)",
                                    "Discover and execute all actions: AUTODBA OPTION(*BOTH)", "Undo all: UNDO ACTIONKEY(*ALL)"}));
    // Confirmations use CR LF pairs, with an empty line before the closing question.
    QVERIFY(ExecuteNow::find("Undo all")->confirmation.endsWith("complete. \r\n\r\nProceed?"));
    QVERIFY(ExecuteNow::find("Execute all actions")->confirmation.contains("execution may take long time"));
    // Running *BOTH now needs two privileges, while its scheduled counterpart above needs three.
    QCOMPARE(ExecuteNow::find("Discover and execute all actions")->privileges.size(), 2);
}

// Each row is a filter as the dialog passes it, with the message verifyFilter returns; an empty
// message means the filter is accepted.
void tst_AdviceActionRules::filterVerification_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("message");

    // Most refusals end with this sentence; the empty-input message has its own wording.
    const QString fix = " Correct it and try again.";
    // Only the index advice category may be an *INCLUDE *DISCOVERY filter, and that category may
    // be nothing else.
    QTest::newRow("clustered include discovery")
        << "Clustered index" << "LIB1" << "*ALL" << "*DISCOVERY" << "*INCLUDE"
        << "At this time, only allowable *INCLUDE *DISCOVERY filter is 'Index advice discovery'." + fix;
    QTest::newRow("index advice exclude")
        << "Index advice discovery" << "LIB1" << "*ALL" << "*DISCOVERY" << "*EXCLUDE"
        << "At this time 'Index advice discovery' category is permitted for *INCLUDE *DISCOVERY filter only." + fix;
    // *LIBL is accepted as a library for the index advice discovery include.
    QTest::newRow("index advice *LIBL") << "Index advice discovery" << "*LIBL" << "*ALL" << "*DISCOVERY" << "*INCLUDE" << "";
    // An unknown value starting with * is refused for library and object alike; *ALL as object
    // passes in the other rows.
    QTest::newRow("bad library special") << "Unused index" << "*FOO" << "*ALL" << "*ACTION" << "*EXCLUDE"
                                         << "*FOO is an invalid special value for library name." + fix;
    QTest::newRow("bad object special") << "Unused index" << "LIB1" << "*FILE" << "*ACTION" << "*EXCLUDE"
                                        << "*FILE is an invalid special value for object name." + fix;
    // An empty field gets its own message, without the correction sentence.
    QTest::newRow("empty object") << "Unused index" << "LIB1" << "" << "*ACTION" << "*EXCLUDE"
                                  << "Empty input is invalid. Fill in all of the values and try again.";
    // An include at the action stage refuses *ALLUSR as its library.
    QTest::newRow("include action *ALLUSR")
        << "Unused index" << "*ALLUSR" << "*ALL" << "*ACTION" << "*INCLUDE"
        << "Library for Include filter for Action stage cannot have a leading wildcard or has to be special value of *ALL."
               + fix;
    // An exclude at the discovery stage refuses *ALL as its library.
    QTest::newRow("exclude discovery *ALL")
        << "Unused index" << "*ALL" << "*ALL" << "*DISCOVERY" << "*EXCLUDE"
        << "Library for Exclude filter for Discovery stage cannot have a leading wildcard." + fix;
    // A generic name with a trailing * is accepted for an exclude at the action stage.
    QTest::newRow("generic library") << "Unused index" << "PAY*" << "*ALL" << "*ACTION" << "*EXCLUDE" << "";
    // Names containing parentheses, spaces or quotes would be inserted into the host command text,
    // so they are refused as invalid names.
    QTest::newRow("a name that would break the command")
        << "Unused index" << "LIB1) X(" << "*ALL" << "*ACTION" << "*EXCLUDE" << "LIB1) X( is not a valid library name." + fix;
    QTest::newRow("object with a quote") << "Unused index" << "LIB1" << "A'B" << "*ACTION" << "*EXCLUDE"
                                         << "A'B is not a valid object name." + fix;
}

// Passes all five filter fields and compares the returned message, empty when accepted.
void tst_AdviceActionRules::filterVerification()
{
    QFETCH(QString, category);
    QFETCH(QString, library);
    QFETCH(QString, object);
    QFETCH(QString, stage);
    QFETCH(QString, filter);
    QTEST(ObjectFilterRules::verifyFilter(category, library, object, stage, filter), "message");
}

// Checks the choices the filter dialog offers and the conversions between category names and
// action type codes.
void tst_AdviceActionRules::filterChoicesAndCategories()
{
    // forCategory gives the stage and filter preselected for a category.
    const ObjectFilterRules::Choices unused = ObjectFilterRules::forCategory("Unused index");
    QCOMPARE(unused.stage, "*ACTION");
    QCOMPARE(unused.filter, "*EXCLUDE");
    // forStage and forFilter give the choices left once the other box is set: *DISCOVERY offers
    // only *EXCLUDE, and *INCLUDE offers only *ACTION.
    QCOMPARE(ObjectFilterRules::forStage("*DISCOVERY").filters, QStringList{"*EXCLUDE"});
    QCOMPARE(ObjectFilterRules::forFilter("*INCLUDE").stages, QStringList{"*ACTION"});
    // ConvertCategory maps a category name to its action type code and returns *INVALID_INPUT for
    // an unknown name. ConvertToCategory maps a code back to an index and returns -1 when the code
    // is unknown.
    QCOMPARE(ObjectFilterRules::ConvertCategory("Clustered index"), "*RGZINDEX");
    QCOMPARE(ObjectFilterRules::ConvertCategory("Nothing"), "*INVALID_INPUT");
    QCOMPARE(ObjectFilterRules::ConvertToCategory("*UNUSEDAIX"), 9);
    QCOMPARE(ObjectFilterRules::ConvertToCategory("*NOPE"), -1);
    // verifyDiscover applies the library special-value rule to ad-hoc discovery; an accepted
    // generic name returns an empty string.
    QCOMPARE(ObjectFilterRules::verifyDiscover("*XYZ", "*ALL"),
             "*XYZ is an invalid special value for library name. Correct it and try again.");
    QCOMPARE(ObjectFilterRules::verifyDiscover("ABC*", "*ALL"), QString());
}

// Each index type name maps to a one-letter code. An unknown or wrongly cased name yields an empty
// code and exactly one box naming the type.
void tst_AdviceActionRules::indexTypes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("radix") << "RADIX" << "B" << "";
    QTest::newRow("encoded vector") << "EVI" << "E" << "";
    QTest::newRow("unique where not null") << "UNIQUE NOTNULL" << "N" << "";
    QTest::newRow("unique") << "UNIQUE" << "U" << "";
    // An empty type leaves two spaces in the message where the name would stand.
    QTest::newRow("empty") << "" << "" << "Index type  is invalid for YKIXMIDX file.";
    QTest::newRow("lower case") << "radix" << "" << "Index type radix is invalid for YKIXMIDX file.";
}

// Checks the code GetIndexType returns for each type and the boxes it shows.
void tst_AdviceActionRules::indexTypes()
{
    QFETCH(QString, type);
    QStringList boxes;
    // GetIndexType reports a bad type through a message box, so a responder records each box's
    // text and answers OK instead of showing it.
    Dialogs::setResponder([&](const Dialogs::Box &box) {
        boxes << box.text;
        return Dialogs::Ok;
    });
    QTEST(AdviceActions::GetIndexType(type), "code");
    // Clears the global responder so later tests get the default dialog behaviour back.
    Dialogs::setResponder(nullptr);
    // The captured texts are joined with |, so a second box would show up in the comparison; no
    // boxes compare equal to an empty message.
    QTEST(boxes.join(u'|'), "message");
}

// Checks the statement texts built by the threshold editor and the clear-advice dialog.
void tst_AdviceActionRules::settingAndClearStatements()
{
    // The threshold value is trimmed before quoting, so " 45" is written as '45'.
    QCOMPARE(TConfigureThreshold::statement(" 45", "300"), "UPDATE YKCONFIG SET CVALUE = '45' WHERE CPROPERTY = 300");
    // 0 and 32768 are both refused, and so is text that is not a number; each returns an empty
    // statement instead of an update.
    QCOMPARE(TConfigureThreshold::statement("0", "300"), QString());
    QCOMPARE(TConfigureThreshold::statement("32768", "300"), QString());
    QCOMPARE(TConfigureThreshold::statement("1' OR '1", "300"), QString());
    // Without the all flag, only advice still at N or M up to the timestamp is deleted. With it,
    // every row up to the timestamp goes, and a quote in the timestamp is doubled.
    QCOMPARE(TClearAdvice::statement("2026-12-04-09.00.00.000000", false),
             "DELETE FROM YKADVICE WHERE UPDTIME <= '2026-12-04-09.00.00.000000' AND ACTDONE IN ('N','M')");
    QCOMPARE(TClearAdvice::statement("x'y", true), "DELETE FROM YKADVICE WHERE UPDTIME <= 'x''y'");
    // The log text differs by the all flag and always ends with the timestamp.
    QCOMPARE(TClearAdvice::logText("T", true), "Cleared all advice AND executed actions performed on or before T");
    QCOMPARE(TClearAdvice::logText("T", false), "Cleared all advice advised on or before T");
}

// QTEST_MAIN generates main() for this test class. The moc include supplies the Q_OBJECT code for
// a class declared in a .cpp file.
QTEST_MAIN(tst_AdviceActionRules)
#include "tst_AdviceActionRules.moc"
