/*
 * Exercises EditorModel without any widgets. Most slots build a fresh model and drive it through
 * setLists, load, reset, setThreshold or setCurrentThreshold, then compare policy(), thresholds(),
 * slot() or summaryButton() with fixed values. The SampleTemplate fixture supplies the action
 * lists and the template that load and startNewFrom find by name and command. The data-driven
 * checks pair a _data slot that fills rows with a body that fetches the same column names. The
 * static helpers panelFor, qaqqiniCheck, qaqqiniFailure and profileNodes are checked with no model
 * at all.
 */
#include "resources/editor/EditorModel.h"
#include "tests/resources/fixtures/SampleTemplate.h"

#include <QtTest>

using Panel = EditorModel::Panel;
using Mode = EditorModel::OptionsMode;

// Registers ActionSlot and Panel with the meta-type system so they can be columns of QTest data
// rows and be read back with QFETCH in panel_data and panel.
Q_DECLARE_METATYPE(ActionSlot)
Q_DECLARE_METATYPE(EditorModel::Panel)

// The editor's rules apart from its widgets: defaults, loading, thresholds and their
// labels, the action slots, the option dialogs, the QAQQINI check, the profile nodes
// and the Create/Update button.
class tst_EditorModel : public QObject
{
    Q_OBJECT

private slots:
    void labelsAgreeWithTheBoxesFromTheStart();
    void defaultsKeepSimulationAndThresholds();
    void loadAndNewFromSelected();
    void thresholdValidationKeepsTheQaqqiniLibrary();
    void button_data();
    void button();
    void slotsFollowTheCurrentThreshold();
    void panel_data();
    void panel();
    void thresholdOptions();
    void pagesFollowPermissionAndCommand();
    void qaqqiniCheck_data();
    void qaqqiniCheck();
    void profileNodes();
};

void tst_EditorModel::labelsAgreeWithTheBoxesFromTheStart()
{
    // A model that has loaded nothing still derives its labels and pages from its starting boxes,
    // so the dialog and the model agree before any edit.
    const EditorModel model;
    QCOMPARE(model.policy().thresholds, Thresholds::initial());
    // Each used box reads up to one below the next box, so a box followed by 300 reads "to 299";
    // the last used box reads "and higher", and the fourth box gets neither a label nor a page.
    QCOMPARE(model.thresholds().labels, (Thresholds::Boxes{"to 59", "to 299", "and higher", ""}));
    QCOMPARE(model.thresholds().pages, (std::array<bool, 4>{true, true, true, false}));
}

void tst_EditorModel::defaultsKeepSimulationAndThresholds()
{
    EditorModel model;
    model.setLists(SampleTemplate::everyActionLists());
    model.load("Bob's Limit", "RUNQRY");
    model.policy().takeActions = false;
    model.setCurrentThreshold(1);
    // reset sets exitType to the given command and returns every other field to a default
    // PolicyTemplate. It keeps takeActions and the loaded boxes, and it moves the current
    // threshold back to 0.
    model.reset("OPNQRYF");
    PolicyTemplate expected;
    expected.exitType = "OPNQRYF";
    expected.takeActions = false;
    expected.thresholds = {"30", "120", "*NOMAX", "*NOMAX"};
    QVERIFY(model.policy() == expected);
    QCOMPARE(model.currentThreshold(), 0);
}

void tst_EditorModel::loadAndNewFromSelected()
{
    EditorModel model;
    model.setLists(SampleTemplate::everyActionLists());
    model.load("Bob's Limit", "RUNQRY");
    QVERIFY(model.policy() == SampleTemplate::everyAction());
    // The loaded template uses two boxes: the first reads "to 119" because the second holds 120.
    QCOMPARE(model.thresholds().labels, (Thresholds::Boxes{"to 119", "and higher", "", ""}));

    // startNewFrom copies the chosen template but puts placeholders in the name and description.
    // The placeholder name keeps the button on Create and disabled, as the "placeholder" row of
    // button_data also checks.
    model.startNewFrom("Bob's Limit", "RUNQRY");
    PolicyTemplate expected = SampleTemplate::everyAction();
    expected.name = "<New Policy>";
    expected.description = "<New Policy Description>";
    QVERIFY(model.policy() == expected);
    QCOMPARE(model.summaryButton().caption, "Create");
    QVERIFY(!model.summaryButton().enabled);
}

void tst_EditorModel::thresholdValidationKeepsTheQaqqiniLibrary()
{
    EditorModel model;
    model.policy().defaults.qaqqiniLibrary = "MYLIB";
    // Box 1 is raised far above box 2, whose value is 300.
    model.setThreshold(1, "600");
    // Validation lowers box 1 to 299, one below the next box, and reports no problem with an empty
    // string.
    QCOMPARE(model.validateThresholds(), QString());
    QCOMPARE(model.policy().thresholds, (Thresholds::Boxes{"20", "299", "300", "*NOMAX"}));
    QCOMPARE(model.policy().defaults.qaqqiniLibrary, "MYLIB");

    // A box that is not a number makes validation return a message and leaves every box as typed.
    // In both cases the qaqqiniLibrary in the defaults is left alone.
    model.setThreshold(2, "abc");
    QVERIFY(!model.validateThresholds().isEmpty());
    QCOMPARE(model.policy().thresholds, (Thresholds::Boxes{"20", "299", "abc", "*NOMAX"}));
    QCOMPARE(model.policy().defaults.qaqqiniLibrary, "MYLIB");
}

void tst_EditorModel::button_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("threshold");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");

    // The caption is Update whenever the name matches a template of any command in the lists, and
    // Create otherwise. Enabling needs a real name and a readable first box; 900 still enables
    // because validation can lower it.
    QTest::newRow("new name") << "NIGHT" << "20" << "Create" << true;
    QTest::newRow("name of any command's template") << "Other" << "20" << "Update" << true;
    QTest::newRow("empty name") << "" << "20" << "Create" << false;
    QTest::newRow("placeholder") << "<New Policy>" << "20" << "Create" << false;
    QTest::newRow("invalid threshold") << "Bob's Limit" << "twenty" << "Update" << false;
    QTest::newRow("empty threshold") << "NIGHT" << "" << "Create" << false;
    QTest::newRow("threshold still to be lowered") << "NIGHT" << "900" << "Create" << true;
}

void tst_EditorModel::button()
{
    EditorModel model;
    model.setLists(SampleTemplate::everyActionLists());
    // setLists comes before reset so that the names in the lists decide between Create and Update.
    model.reset("RUNQRY");
    QFETCH(QString, name);
    model.policy().name = name;
    QFETCH(QString, threshold);
    model.setThreshold(0, threshold);
    const EditorModel::Button button = model.summaryButton();
    QFETCH(QString, caption);
    QCOMPARE(button.caption, caption);
    QFETCH(bool, enabled);
    QCOMPARE(button.enabled, enabled);
}

void tst_EditorModel::slotsFollowTheCurrentThreshold()
{
    EditorModel model;
    // slot() edits the action slot of the current threshold only.
    model.slot().log = true;
    // Switching threshold stores the edited slot in policy().actions and shows the slot of the new
    // index, which starts cleared.
    model.setCurrentThreshold(2);
    QVERIFY(!model.slot().log);
    model.slot().cancel = true;
    model.setCurrentThreshold(0);
    QVERIFY(model.slot().log);
    QVERIFY(!model.slot().cancel);
    // The cancel flag set while threshold 2 was current stays in actions[2] after switching away.
    QVERIFY(model.policy().actions[2].cancel);
}

void tst_EditorModel::panel_data()
{
    QTest::addColumn<ActionSlot>("slot");
    QTest::addColumn<Panel>("panel");

    // Each row adds one more flag to the same slot, so the expected panels give the precedence:
    // Cancel, CallProgram, ChangeJob, ChangeQuery, Message, Log, and Empty when no flag is set.
    ActionSlot slot;
    QTest::newRow("none") << slot << Panel::Empty;
    slot.log = true;
    QTest::newRow("log") << slot << Panel::Log;
    slot.message = true;
    QTest::newRow("message before log") << slot << Panel::Message;
    slot.changeQuery = true;
    QTest::newRow("query before message") << slot << Panel::ChangeQuery;
    slot.changeJob = true;
    QTest::newRow("job before query") << slot << Panel::ChangeJob;
    slot.callProgram = true;
    QTest::newRow("call before job") << slot << Panel::CallProgram;
    slot.cancel = true;
    QTest::newRow("cancel first") << slot << Panel::Cancel;
}

void tst_EditorModel::panel()
{
    QFETCH(ActionSlot, slot);
    QFETCH(Panel, panel);
    QCOMPARE(EditorModel::panelFor(slot), panel);
}

void tst_EditorModel::thresholdOptions()
{
    EditorModel model;
    model.setCurrentThreshold(1);
    model.slot().jobScope = {"50", "B"};
    model.slot().cancelScope = {"*NONE", "X"};
    // A scope with the letter B gives jobTypes 1 and passes its cpu text through, while a letter
    // such as X gives 0.
    QCOMPARE(model.thresholdOptions(Mode::ChangeJob).jobTypes, 1);
    QCOMPARE(model.thresholdOptions(Mode::ChangeJob).cpu, "50");
    QCOMPARE(model.thresholdOptions(Mode::Cancel).jobTypes, 0);

    // Applying jobTypes 2 with "70" to ChangeQuery stores {"70", "I"} in the query scope of the
    // current threshold (1). The other scopes and threshold 0 keep their values.
    model.applyThresholdOptions(Mode::ChangeQuery, {2, "70"});
    QCOMPARE(model.slot().queryScope, (ActionScope{"70", "I"}));
    QCOMPARE(model.slot().jobScope, (ActionScope{"50", "B"}));
    QCOMPARE(model.policy().actions[0].queryScope, ActionScope());
}

void tst_EditorModel::pagesFollowPermissionAndCommand()
{
    EditorModel model;
    model.reset("RUNQRY");
    // RUNQRY shows both the option pages and the resource controls; the next command shows the
    // pages only.
    QVERIFY(model.showsOptionPages());
    QVERIFY(model.showsResourceControls());
    model.reset("IBMCA");
    QVERIFY(model.showsOptionPages());
    QVERIFY(!model.showsResourceControls());
    model.reset("OPNQRYF");
    // Once allowAccess is false, neither the option pages nor the resource controls are shown,
    // even for a command that shows them otherwise.
    model.policy().allowAccess = false;
    QVERIFY(!model.showsOptionPages());
    QVERIFY(!model.showsResourceControls());

    // setTrackUse writes straight through to tracking.logStatements in both directions.
    model.setTrackUse(true);
    QVERIFY(model.policy().tracking.logStatements);
    model.setTrackUse(false);
    QVERIFY(!model.policy().tracking.logStatements);
}

void tst_EditorModel::qaqqiniCheck_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("refused");

    // An empty box builds no command and reports nothing. A library name or *LIBL builds a CHKOBJ
    // of LIB/QAQQINI *FILE. A name with characters beyond a library name, or in lower case, is
    // refused with a problem and no command.
    QTest::newRow("empty box checks nothing") << "" << "" << false;
    QTest::newRow("library") << "QGPL" << "CHKOBJ QGPL/QAQQINI *FILE" << false;
    QTest::newRow("library list") << "*LIBL" << "CHKOBJ *LIBL/QAQQINI *FILE" << false;
    QTest::newRow("command in the name") << "QGPL/X) DLTLIB(QGPL" << "" << true;
    QTest::newRow("lower case") << "qgpl" << "" << true;
}

void tst_EditorModel::qaqqiniCheck()
{
    QString problem;
    QFETCH(QString, library);
    QFETCH(QString, command);
    const std::optional<QString> built = EditorModel::qaqqiniCheck(library, &problem);
    // value_or makes a refusal and an empty box both compare as an empty command, so the refused
    // column tells them apart.
    QCOMPARE(built.value_or(QString()), command);
    QFETCH(bool, refused);
    QCOMPARE(!problem.isEmpty(), refused);
    // The failure text names the library and quotes the host's error. It also gives the CRTDUPOBJ
    // command that copies QAQQINI from QSYS into that library.
    QCOMPARE(EditorModel::qaqqiniFailure("MYLIB", "CPF9801 not found"),
             "Error occured verifying existence of QAQQINI file in MYLIB library. Error reported was \"CPF9801 not "
             "found\" Perform CRTDUPOBJ QAQQINI QSYS *FILE MYLIB DATA(*YES) to create it in the chosen library.");
}

void tst_EditorModel::profileNodes()
{
    // HostList takes the column names first and then the value rows.
    const HostList rows{{"PROFILE", "GRPIND", "DESC"}, {{"ALICE", "N", ""}, {"DBAGRP", "Y", ""}}};
    // *PUBLIC comes first with 6. Each row follows in order, with 6 where GRPIND is Y and 5 where
    // it is N.
    const QList<EditorModel::ProfileNode> expected{{"*PUBLIC", 6}, {"ALICE", 5}, {"DBAGRP", 6}};
    QCOMPARE(EditorModel::profileNodes(rows), expected);
}

// QTEST_APPLESS_MAIN runs the slots without creating an application object. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_APPLESS_MAIN(tst_EditorModel)
#include "tst_EditorModel.moc"
