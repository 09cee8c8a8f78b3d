/*
 * Drives the whole policy navigator against a host fixture whose tables hold templates and
 * assignments. The tests check what the editor's pages write into the four template tables, what
 * they read back, and what a failed or refused write leaves. init() starts the fixture with a 1000
 * by 700 window before each test and cleanup() stops it. click() selects a tree node and runs its
 * click handler, and enter() switches the page stack. While an Answers object lives, message boxes
 * and modal dialogs go through Dialogs hooks that record each box's text and let a test drive a
 * dialog. Host rows come back as strings with their columns joined by '|'.
 */
#include "clientshell/widgets/TBsObjCombo.h"
#include "platform/Dialogs.h"
#include "resources/controls/ResourceControlsPage.h"
#include "resources/controls/TThresholdOptionsForm.h"
#include "resources/pages/BasicTabSheet.h"
#include "resources/pages/PermissionsTabSheet.h"
#include "resources/pages/ResourcesTabSheet.h"
#include "resources/pages/SummaryTabSheet.h"
#include "resources/pages/TAuditOptionsForm.h"
#include "resources/pages/TrackingTabSheet.h"
#include "resources/shell/CommandTree.h"
#include "resources/shell/PolicyNavigator.h"
#include "resources/shell/ResourcesShell.h"
#include "tests/resources/fixtures/NavigatorHost.h"
#include "tests/resources/fixtures/SampleTemplate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(Dialogs::Button)

namespace {

using Page = PageRules::Page;

// The four template tables of one template, a row a line.
const QString templateRows =
    "SELECT 'SEC', TEMPLNAME, TEMPLDESC, EXITTYPE, TAKEACT, ALWACCESS, PROXYUSER, JOBTYPE, '', '', '', '', '', '', '', "
    "'', '', '', '', '', '', '', '', '' FROM YKTEMPLSEC WHERE TEMPLNAME = '%1' UNION ALL "
    "SELECT 'RES', TEMPLNAME, TEMPLDESC, EXITTYPE, TAKEACT, PARALLEL, TASKS, QRYLMT, ASYNCJOBS, APYRMT, JOBPTY, "
    "JOBTYPE, LOCKWAIT, INAME, ILIB, ACTIONDTS, ACTIONDTSP, THRESH1, NUMACT1, THRESH2, NUMACT2, THRESH3, NUMACT3, "
    "THRESH4 || '/' || NUMACT4 FROM YKTEMPLRES WHERE TEMPLNAME = '%1' UNION ALL "
    "SELECT 'ACT', TEMPLNAME, THRESHOLD, ACTION, ACTIONDET, ACTIONPTY, ACTIONTS, ACTIONTSP, ACTIONJOB, ACTIONCPU, "
    "ACTIONWARN, PARALLEL, TASKS, QRYLMT, ASYNCJOBS, APYRMT, LOCKWAIT, INAME, ILIB, '', '', '', '', '' "
    "FROM YKTEMPLACT WHERE TEMPLNAME = '%1' UNION ALL "
    "SELECT 'AUD', TEMPLNAME, TEMPLDESC, EXITTYPE, TAKEACT, ACGCDE, AUDCNCT, AUDSQL, AUDT1, AUDT2, AUDT3, AUDT4, "
    "AUDSAV, AUDRST, AUDDFT, AUDFAIL, DEBUG, JOBLOG, OUTQ, LIBQ, JOBTYPE, '', '', '' "
    "FROM YKTEMPLAUD WHERE TEMPLNAME = '%1'";

// Answers the boxes with `answer` and keeps their texts; drives each modal dialog with
// `drive`, which returns its result.
struct Answers
{
    // Installs both hooks for the object's lifetime. Each message box's text is recorded and the
    // box is answered with answer. Each modal dialog is handed to drive, or rejected when drive is
    // empty.
    explicit Answers(Dialogs::Button answer = Dialogs::Ok)
    {
        Dialogs::setResponder([this, answer](const Dialogs::Box &box) {
            texts << box.text;
            return answer;
        });
        Dialogs::setModalHook([this](QDialog *dialog) { return drive ? drive(dialog) : int(QDialog::Rejected); });
    }
    // Clearing both hooks on destruction ends the interception when the object leaves scope, so
    // later dialogs run without it.
    ~Answers()
    {
        Dialogs::setResponder({});
        Dialogs::setModalHook({});
    }

    QStringList texts;
    // Set only around the click that opens a dialog and reset afterwards, as setOptions() does, so
    // any other dialog is rejected rather than driven by a stale lambda.
    std::function<int(QDialog *)> drive;
};

// Types over a box's text as the user would.
void type(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    // keyClicks with an empty string types nothing and would leave the old text in place, so an
    // empty text is typed as Delete over the selection instead.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

void type(QComboBox *box, const QString &text)
{
    type(box->lineEdit(), text);
}

void check(QAbstractButton *box, bool on)
{
    // Clicks only when the state differs, so the clicked signal fires as it would for a user and a
    // box already in the right state is left alone.
    if (box->isChecked() != on)
        box->click();
}

// Every action of the threshold whose page is current.
void checkEveryAction(const ResourceControlsPage *controls)
{
    // These are the six boxes of the threshold page that is current. Changing
    // ActionThresholdOptionsPageControl first makes this act on another threshold.
    for (QCheckBox *box : {controls->LogEventCheckBox, controls->SendMessageCheckBox, controls->ChangeJobCheckBox,
                           controls->ChangeQueryAttributesCheckBox, controls->CallProgramCheckBox,
                           controls->CancelRequestCheckBox})
        check(box, true);
}

// The threshold options of the action whose "Options..." button opens them.
void setOptions(Answers &answers, QPushButton *button, const QString &cpu, int jobTypes)
{
    // The form is given the job types and CPU and then accepted, so they are stored for the action
    // whose button opened it.
    answers.drive = [cpu, jobTypes](QDialog *dialog) {
        auto *form = qobject_cast<TThresholdOptionsForm *>(dialog);
        form->setOptions({jobTypes, cpu});
        return int(QDialog::Accepted);
    };
    button->click();
    answers.drive = {};
}

} // namespace

// The policy editor's pages on a host: what they write into the template tables, what
// they read back, and what a failed or refused write leaves behind.
class tst_PolicyEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void policyTypedIntoThePagesIsWrittenAndReadBack();
    void failedUpdateKeepsTheTemplateAndThePages_data();
    void failedUpdateKeepsTheTemplateAndThePages();
    void updateOfAnotherCommandsTemplateAsksFirst_data();
    void updateOfAnotherCommandsTemplateAsksFirst();
    void deleteAsksThenRemovesTemplateAndAssignments_data();
    void deleteAsksThenRemovesTemplateAndAssignments();
    void nameBeginningWithABlankIsRefused();
    void newUsingSelectedCopiesAllButNameAndDescription();
    void cancelStartsAfreshWithTheDefaults();
    void summaryButtonFollowsNameAndThresholds_data();
    void summaryButtonFollowsNameAndThresholds();
    void disallowedCommandHidesItsOptionPages();
    void hiddenResourceControlsWriteNoThresholds_data();
    void hiddenResourceControlsWriteNoThresholds();
    void updateKeepsEveryRowButTheDescription();
    void qaqqiniLibraryIsCheckedOnTheHost_data();
    void qaqqiniLibraryIsCheckedOnTheHost();
    void advancedTrackingCancelKeepsTheFlags();
    void whoPageAddsEachProfileOnceWithItsImage();
    void runReportNeedsASelectedReport();

private:
    void click(const QString &node);
    void enter(QWidget *page);
    void typeEveryActionPolicy(Answers &answers);

    // One fixture on the shared host serves every test, started and stopped around each one.
    NavigatorHost m_fixture{NavigatorHost::Host::Shared};
    // Holds the registry file for the run. It goes away with the directory when the test object is
    // destroyed.
    QTemporaryDir m_registryDir;
};

void tst_PolicyEditor::initTestCase()
{
    // Points the registry at a file in the temporary directory before the application is set up.
    qputenv("PILVARO_REGISTRY", QFile::encodeName(m_registryDir.filePath("registry.db")));
    // Without this, closing the navigator window at the end of a test would quit the application.
    qApp->setQuitOnLastWindowClosed(false);
    ResourcesShell::setUpApplication();
}

void tst_PolicyEditor::init()
{
    m_fixture.start(QString(), QSize(1000, 700));
}

void tst_PolicyEditor::cleanup()
{
    m_fixture.stop();
}

void tst_PolicyEditor::click(const QString &node)
{
    QTreeWidgetItem *item = m_fixture.find(node);
    // Fails with the node's text as the message when the tree lacks that node.
    QVERIFY2(item, qPrintable(node));
    m_fixture.navigator->tree()->setCurrentItem(item);
    // Setting the current item and then running the handler reproduces a user's click on the node.
    m_fixture.navigator->CommandTreeClick();
}

void tst_PolicyEditor::enter(QWidget *page)
{
    m_fixture.navigator->pages()->setCurrentWidget(page);
}

// The pages as the user fills them for SampleTemplate::everyAction(): every action on
// thresholds 1 and 2, "*NOMAX" on 3 and 4.
void tst_PolicyEditor::typeEveryActionPolicy(Answers &answers)
{
    click("Run Query (RUNQRY)");
    // Starts a new policy for the command just selected, Run Query.
    m_fixture.navigator->NewpolicyMenuItemClick();
    BasicTabSheet *basic = m_fixture.navigator->basicPage();
    basic->BatchRadioB->click();

    ResourcesTabSheet *resources = m_fixture.navigator->resourcesPage();
    enter(resources);
    type(resources->JobPty, "20");
    resources->TimeSliceEndPoolComboBox->setCurrentText("*BASE");
    resources->TimeSliceComboBox->setCurrentText("1000");
    type(resources->QryLmt, "600");
    resources->Parallel->setCurrentText("*NBRTASKS");
    QVERIFY(resources->Tasks->isEnabled());
    resources->Tasks->setCurrentText("4");
    check(resources->Async, true);
    type(resources->QAQQINIlib, "QGPL");

    ResourceControlsPage *controls = m_fixture.navigator->controlsPage();
    enter(controls);
    controls->ResourceControlThresholdComboBox[1]->setCurrentText("120");
    controls->ResourceControlThresholdComboBox[0]->setCurrentText("30");
    // Setting the third threshold to *NOMAX leaves the fourth at *NOMAX too. The RES row below
    // writes both as threshold 0 with 0 actions.
    controls->ResourceControlThresholdComboBox[2]->setCurrentText("*NOMAX");
    QCOMPARE(controls->ResourceControlThresholdComboBox[3]->currentText(), "*NOMAX");
    checkEveryAction(controls);
    type(controls->MessageQueueLibrary, "QGPL");
    type(controls->MessageQueueName, "OPSQ");
    controls->ThresholdPriorityComboBox->setCurrentText("50");
    controls->ThresholdTSComboBox->setCurrentText("500");
    controls->ThresholdTSEPoolComboBox->setCurrentText("*NONE");
    // The J row below shows these options as CPU 50 and job type B. The change-query options give
    // CPU *NONE, written as 0, with job type I, and the cancel options give CPU 90 with job type
    // A. So job types 0, 1 and 2 are written as A, B and I.
    setOptions(answers, controls->ThresholdOptionsButton, "50", 1);
    controls->ChangeQueryParallelismComboBox->setCurrentText("*MAX");
    controls->ChangeQueryParallelDegreeComboBox->setCurrentText("8");
    check(controls->ChangeQueryAsyncCheckBox, true);
    setOptions(answers, controls->ChangeQueryOptionsButton, "*NONE", 2);
    type(controls->ProgramLibBsObjCombo, "MYLIB");
    type(controls->ProgramBsObjCombo, "MYPGM");
    check(controls->ThresholdOptionsFeedback1CheckBox, true);
    setOptions(answers, controls->CancelActionOptionsButton, "90", 0);
    // Switches to the second threshold's page and checks every action again. This threshold has
    // its own program but keeps the default message queue, job and query values, as its rows show.
    controls->ActionThresholdOptionsPageControl->setCurrentIndex(1);
    checkEveryAction(controls);
    type(controls->ProgramLibBsObjCombo, "LIBA");
    type(controls->ProgramBsObjCombo, "PGMB");

    TrackingTabSheet *tracking = m_fixture.navigator->trackingPage();
    enter(tracking);
    check(tracking->ConnectionCheckBox, true);
    type(tracking->AcgCde, "ACCT1");
    check(tracking->Debug, true);
    check(tracking->Joblog, true);
    type(tracking->Libq, "QGPL");
    // The output queue box is blank once a library is typed, so the queue is typed after the
    // library.
    QCOMPARE(tracking->Outq->currentText(), " ");
    type(tracking->Outq, "PRT01");
    answers.drive = [](QDialog *dialog) {
        auto *form = qobject_cast<TAuditOptionsForm *>(dialog);
        // The flags are in the audit dialog's order: thresholds one to four, saved, restored,
        // defaults, failures. The AUD row below shows them after the connection and request flags
        // as 1, 1, 0, 0, 1, 0, 0, 1.
        form->setFlags({true, true, false, false, true, false, false, true});
        return int(QDialog::Accepted);
    };
    tracking->AdvancedTrackingButton->click();
    answers.drive = {};

    SummaryTabSheet *summary = m_fixture.navigator->summaryPage();
    enter(summary);
    type(summary->PolicyNameEdit, "Bob's Limit");
    type(summary->PolicyDescriptionEdit, "Night 'n' day");
}

void tst_PolicyEditor::policyTypedIntoThePagesIsWrittenAndReadBack()
{
    Answers answers;
    typeEveryActionPolicy(answers);
    SummaryTabSheet *summary = m_fixture.navigator->summaryPage();
    QCOMPARE(summary->SummaryCreateButton->text(), "Create");
    QVERIFY(summary->SummaryCreateButton->isEnabled());
    summary->SummaryCreateButton->click();
    // A successful create shows no message box.
    QCOMPARE(answers.texts, QStringList());

    // An action row: the sixteen values after the name, query limit and the like "*SAME".
    const auto act = [](const QString &threshold, const QString &values, const QString &query = "*SAME|2|*SAME") {
        // The optional query part holds parallelism, tasks and async jobs, separated by '|'. Its
        // default is the value an action writes when it leaves the query attributes alone.
        const QStringList q = query.split('|');
        return "ACT|Bob's Limit|" + threshold + '|' + values + '|' + q[0] + '|' + q[1] + "|*SAME|" + q[2]
               + "|*SAME|*SAME||*SAME|||||";
    };
    // The name's quote is doubled because it is pasted into SQL literals in templateRows. Its four
    // SELECTs are tagged SEC, RES, ACT and AUD and padded with '' to 24 columns so UNION ALL can
    // join them, which is why THRESH4 and NUMACT4 share one column as "a/b". Two thresholds with
    // six actions each give twelve ACT rows. In the RES row the checked async box is written as
    // *ANY, and each *NOMAX threshold as 0 with 0 actions.
    QCOMPARE(m_fixture.rows(templateRows.arg("Bob''s Limit")),
             (QStringList{
                 "SEC|Bob's Limit|Night 'n' day|RUNQRY|1|1|*NONE|B||||||||||||||||",
                 "RES|Bob's Limit|Night 'n' day|RUNQRY|1|*NBRTASKS|4|600|*ANY|*SAME|20|B|*SAME||QGPL|1000|*BASE|30|6|"
                 "120|6|0|0|0/0",
                 act("30", "L|||||A|0|0"),
                 act("30", "M|QGPL/OPSQ||||A|0|0"),
                 act("30", "J||50|500|*NONE|B|50|0"),
                 act("30", "Q||*SAME|*SAME|*SAME|I|0|0", "*MAX|8|*ANY"),
                 act("30", "C|CALL MYLIB/MYPGM||||A|0|0"),
                 act("30", "E|||||A|90|1"),
                 act("120", "L|||||A|0|0"),
                 act("120", "M|QSYS/QSYSOPR||||A|0|0"),
                 act("120", "J||*SAME|*SAME|*SAME|A|0|0"),
                 act("120", "Q||*SAME|*SAME|*SAME|A|0|0", "*SYSVAL|2|*NONE"),
                 act("120", "C|CALL LIBA/PGMB||||A|0|0"),
                 act("120", "E|||||A|0|0"),
                 "AUD|Bob's Limit|Night 'n' day|RUNQRY|1|ACCT1|1|1|1|1|0|0|1|0|0|1|1|1|PRT01|QGPL|B|||",
             }));
    // The six lists refreshed after the write, in this order.
    QCOMPARE(m_fixture.refreshed(), (QStringList{"*ALL RESOURCES", "*ALL SECURITY", "*ALL *ALL", "*ALL RESOURCES", "*ALL MONITOR",
                                     "*ALL *ALL"}));
    // The new template appears under its command, selected; the button now updates it.
    QTreeWidgetItem *written = m_fixture.navigator->tree()->currentItem();
    QVERIFY(written);
    QCOMPARE(written->text(0), "Bob's Limit");
    QCOMPARE(written->parent()->text(0), "Run Query (RUNQRY)");
    // The caption follows the name, which now exists on the host.
    QCOMPARE(summary->SummaryCreateButton->text(), "Update");

    // Another template in between, then the written one read back into the pages.
    click("DAYTIME");
    // With another template selected in between, this click loads the written policy into the
    // pages instead of finding its node already current.
    click("Bob's Limit");
    // The loaded policy equals the sample policy typeEveryActionPolicy() types, so every field was
    // written and then read back.
    QCOMPARE(m_fixture.navigator->editor().policy(), SampleTemplate::everyAction());
    ResourceControlsPage *controls = m_fixture.navigator->controlsPage();
    enter(controls);
    QStringList boxes;
    for (QComboBox *box : controls->ResourceControlThresholdComboBox)
        boxes << box->currentText();
    QCOMPARE(boxes, (QStringList{"30", "120", "*NOMAX", "*NOMAX"}));
    QCOMPARE(controls->MessageQueueName->currentText(), "OPSQ");
    QCOMPARE(controls->ProgramLibBsObjCombo->currentText(), "MYLIB");
    QVERIFY(controls->ThresholdOptionsFeedback1CheckBox->isChecked());
    // A CPU use stored as 0 reads back as "*NONE" in the options of its action.
    QStringList options;
    // Each dialog is rejected, so reading its options leaves the policy unchanged.
    answers.drive = [&options](QDialog *dialog) {
        const EditorModel::ThresholdOptions shown = qobject_cast<TThresholdOptionsForm *>(dialog)->options();
        options << shown.cpu + '/' + QString::number(shown.jobTypes);
        return int(QDialog::Rejected);
    };
    controls->ChangeQueryOptionsButton->click();
    controls->ThresholdOptionsButton->click();
    answers.drive = {};
    // Change-query options come first and change-job second, in the order the buttons are clicked.
    QCOMPARE(options, (QStringList{"*NONE/2", "50/1"}));
    QCOMPARE(m_fixture.navigator->resourcesPage()->QAQQINIlib->currentText(), "QGPL");
    QCOMPARE(m_fixture.navigator->resourcesPage()->Tasks->currentText(), "4");
    QVERIFY(m_fixture.navigator->basicPage()->BatchRadioB->isChecked());
    QCOMPARE(m_fixture.navigator->trackingPage()->Outq->currentText(), "PRT01");
    QCOMPARE(summary->PolicyDescriptionEdit->text(), "Night 'n' day");

    // Its summary: both thresholds with their actions, no line for the unused ones.
    enter(summary);
    const QString text = summary->SummaryRuleInfoRichEdit->toPlainText();
    // The first threshold's range ends one below the next threshold: 120 - 1 = 119.
    QVERIFY2(text.contains("Queries from 30 to 119 seconds.\n  Log threshold exceeded.\n  Send message to QGPL/OPSQ "
                           "message queue."),
             qPrintable(text));
    // The last threshold in use, 120, has no upper end, so its range reads "and higher".
    QVERIFY2(text.contains("Queries from 120 and higher seconds."), qPrintable(text));
    QVERIFY2(!text.contains("*NOMAX"), qPrintable(text));
}

void tst_PolicyEditor::failedUpdateKeepsTheTemplateAndThePages_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("reason");

    // A trigger aborts the insert of an AUD row whose accounting code is FAIL, the code the test
    // types below, so the write fails at that insert.
    QTest::newRow("host refuses the new tracking row")
        << "CREATE TRIGGER YKDATA.REFUSEAUD BEFORE INSERT ON YKTEMPLAUD WHEN NEW.ACGCDE = 'FAIL' "
           "BEGIN SELECT RAISE(ABORT, 'accounting code refused'); END"
        << "INSERT INTO YKTEMPLAUD " << "accounting code refused";
    // Removing QPGMR's row from YKPRIVUSR makes the host refuse the write at its delete from
    // YKTEMPLAUD, with SQL0551 in the reason.
    QTest::newRow("profile without the privilege") << "DELETE FROM YKPRIVUSR WHERE USERID = 'QPGMR'"
                                                   << "DELETE FROM YKTEMPLAUD " << "SQL0551";
}

void tst_PolicyEditor::failedUpdateKeepsTheTemplateAndThePages()
{
    QFETCH(QString, refusal);
    QFETCH(QString, statement);
    QFETCH(QString, reason);
    const QStringList before = m_fixture.rows(templateRows.arg("BATCHLIMIT"));
    // Six rows: one each from SEC, RES and AUD, plus three action rows.
    QCOMPARE(before.size(), 6);
    // seed() runs the row's refusal on the host before the edit is made.
    m_fixture.seed(refusal);
    click("BATCHLIMIT");
    type(m_fixture.navigator->trackingPage()->AcgCde, "FAIL");
    SummaryTabSheet *summary = m_fixture.navigator->summaryPage();
    enter(summary);
    type(summary->PolicyDescriptionEdit, "Changed");
    QCOMPARE(summary->SummaryCreateButton->text(), "Update");
    Answers answers;
    summary->SummaryCreateButton->click();

    // The rows are identical to before whichever statement failed, so none of the write's
    // statements stays applied.
    QCOMPARE(m_fixture.rows(templateRows.arg("BATCHLIMIT")), before);
    QCOMPARE(answers.texts.size(), 1);
    // The single message names the policy, says the host is unchanged, and quotes the failing
    // statement followed by the host's reason.
    QVERIFY2(answers.texts.first().startsWith("The policy BATCHLIMIT was not saved; the host's policies are as they "
                                              "were.\n\nThe statement that failed:\n" + statement),
             qPrintable(answers.texts.first()));
    QVERIFY2(answers.texts.first().contains(reason), qPrintable(answers.texts.first()));
    // The editor stays on the summary page with the user's edits still in the boxes.
    QCOMPARE(m_fixture.navigator->activePage(), Page::Summary);
    QCOMPARE(summary->PolicyDescriptionEdit->text(), "Changed");
    QCOMPARE(m_fixture.navigator->trackingPage()->AcgCde->text(), "FAIL");
    QCOMPARE(m_fixture.refreshed(), QStringList()); // no policy refresh after a failed write
}

void tst_PolicyEditor::updateOfAnotherCommandsTemplateAsksFirst_data()
{
    QTest::addColumn<Dialogs::Button>("answer");
    QTest::addColumn<QStringList>("commands");

    // All three tables that hold an exit type keep STRSQL when the answer is No and take RUNQRY
    // when it is Yes.
    const QStringList strsql{"STRSQL", "STRSQL", "STRSQL"};
    QTest::newRow("no keeps it") << Dialogs::No << strsql;
    QTest::newRow("yes replaces it") << Dialogs::Yes << QStringList{"RUNQRY", "RUNQRY", "RUNQRY"};
}

// The name of a Start SQL template typed on a new Run Query policy.
void tst_PolicyEditor::updateOfAnotherCommandsTemplateAsksFirst()
{
    QFETCH(Dialogs::Button, answer);
    QFETCH(QStringList, commands);
    click("Run Query (RUNQRY)");
    m_fixture.navigator->NewpolicyMenuItemClick();
    SummaryTabSheet *summary = m_fixture.navigator->summaryPage();
    type(summary->PolicyNameEdit, "NOSTRSQL");
    // A name already on the host makes the button Update even though that template belongs to
    // another command.
    QCOMPARE(summary->SummaryCreateButton->text(), "Update");
    Answers answers(answer);
    summary->SummaryCreateButton->click();
    QCOMPARE(answers.texts, QStringList{"The policy NOSTRSQL is a policy for Start SQL (STRSQL). Replace it with this "
                                        "policy for Run Query (RUNQRY)?"});
    QCOMPARE(m_fixture.rows("SELECT EXITTYPE FROM YKTEMPLSEC WHERE TEMPLNAME = 'NOSTRSQL' UNION ALL SELECT EXITTYPE FROM "
                  "YKTEMPLRES WHERE TEMPLNAME = 'NOSTRSQL' UNION ALL SELECT EXITTYPE FROM YKTEMPLAUD WHERE TEMPLNAME = "
                  "'NOSTRSQL'"),
             commands);
    // The tree node moves under Run Query only when the replacement is accepted.
    QCOMPARE(m_fixture.find("NOSTRSQL")->parent()->text(0),
             answer == Dialogs::Yes ? "Run Query (RUNQRY)" : "Start SQL (STRSQL)");
}

void tst_PolicyEditor::deleteAsksThenRemovesTemplateAndAssignments_data()
{
    QTest::addColumn<Dialogs::Button>("answer");
    QTest::addColumn<bool>("deleted");

    QTest::newRow("no keeps it") << Dialogs::No << false;
    QTest::newRow("yes deletes it") << Dialogs::Yes << true;
}

void tst_PolicyEditor::deleteAsksThenRemovesTemplateAndAssignments()
{
    QFETCH(Dialogs::Button, answer);
    QFETCH(bool, deleted);
    const QStringList before = m_fixture.rows(templateRows.arg("BATCHLIMIT"));
    click("BATCHLIMIT");
    Answers answers(answer);
    m_fixture.navigator->DeletepolicyMenuItemClick();
    // The question mentions assignments because a Yes also removes the template's YKMONRES row.
    QCOMPARE(answers.texts, QStringList{"Delete the policy BATCHLIMIT and its assignments to profiles?"});
    QCOMPARE(m_fixture.rows(templateRows.arg("BATCHLIMIT")), deleted ? QStringList() : before);
    // BATCHLIMIT has one YKMONRES assignment in the fixture, and it goes with the template.
    QCOMPARE(m_fixture.rows("SELECT COUNT(*) FROM YKMONRES WHERE TEMPLNAME = 'BATCHLIMIT'"), QStringList{deleted ? "0" : "1"});
    QCOMPARE(m_fixture.find("BATCHLIMIT") != nullptr, !deleted);
    // DAYTIME keeps its row, so the delete touches only the selected name.
    QCOMPARE(m_fixture.rows("SELECT COUNT(*) FROM YKTEMPLSEC WHERE TEMPLNAME = 'DAYTIME'"), QStringList{"1"});
}

// The host's lists come back trimmed: " DAYTIME" would read back as DAYTIME, whose
// delete would then take the other policy and its assignments.
void tst_PolicyEditor::nameBeginningWithABlankIsRefused()
{
    const QStringList before = m_fixture.rows(templateRows.arg("DAYTIME"));
    click("Open Query File (OPNQRYF)");
    m_fixture.navigator->NewpolicyMenuItemClick();
    SummaryTabSheet *summary = m_fixture.navigator->summaryPage();
    type(summary->PolicyNameEdit, " DAYTIME");
    // The button still offers Create, because the leading blank makes the name differ from
    // DAYTIME.
    QCOMPARE(summary->SummaryCreateButton->text(), "Create");
    Answers answers;
    summary->SummaryCreateButton->click();
    // The click is refused with this message and nothing is written, so DAYTIME's rows stay as
    // they were.
    QCOMPARE(answers.texts, QStringList{"A policy name cannot begin with a blank."});
    QCOMPARE(m_fixture.rows("SELECT COUNT(*) FROM YKTEMPLSEC WHERE TEMPLNAME LIKE ' %'"), QStringList{"0"});
    QCOMPARE(m_fixture.rows(templateRows.arg("DAYTIME")), before);
    // Open Query File keeps its single existing template node, with nothing added.
    QCOMPARE(m_fixture.navigator->tree()->commandNode("OPNQRYF")->childCount(), 1);
    QCOMPARE(m_fixture.refreshed(), QStringList());
}

void tst_PolicyEditor::newUsingSelectedCopiesAllButNameAndDescription()
{
    click("BATCHLIMIT");
    const PolicyTemplate original = m_fixture.navigator->editor().policy();
    m_fixture.navigator->NewpolicyusingselectedMenuItemClick();
    SummaryTabSheet *summary = m_fixture.navigator->summaryPage();
    QCOMPARE(m_fixture.navigator->activePage(), Page::Summary);
    // The placeholder name is shown selected, so typing replaces it. While the placeholder stands,
    // the button stays disabled.
    QCOMPARE(summary->PolicyNameEdit->text(), "<New Policy>");
    QCOMPARE(summary->PolicyNameEdit->selectedText(), "<New Policy>");
    QCOMPARE(summary->PolicyDescriptionEdit->text(), "<New Policy Description>");
    QCOMPARE(summary->SummaryCreateButton->text(), "Create");
    QVERIFY(!summary->SummaryCreateButton->isEnabled());
    // The summary already shows the copied thresholds, 60 and 300, as the range 60 to 299.
    QVERIFY(summary->SummaryRuleInfoRichEdit->toPlainText().contains("Queries from 60 to 299 seconds."));

    type(summary->PolicyNameEdit, "COPYLIMIT");
    type(summary->PolicyDescriptionEdit, "A copy");
    Answers answers;
    summary->SummaryCreateButton->click();
    QCOMPARE(answers.texts, QStringList());
    click("COPYLIMIT");
    PolicyTemplate copy = m_fixture.navigator->editor().policy();
    QCOMPARE(copy.description, "A copy");
    // Restoring the name and description gives a policy equal to the original, so every other
    // field was copied.
    copy.name = original.name;
    copy.description = original.description;
    QCOMPARE(copy, original);
}

void tst_PolicyEditor::cancelStartsAfreshWithTheDefaults()
{
    click("BATCHLIMIT");
    SummaryTabSheet *summary = m_fixture.navigator->summaryPage();
    enter(summary);
    type(summary->PolicyNameEdit, "HALFDONE");
    summary->SummaryCancelButton->click();
    // Cancel returns to the Information page and discards the typed name.
    QCOMPARE(m_fixture.navigator->activePage(), Page::Information);
    QCOMPARE(summary->PolicyNameEdit->text(), "<New Policy>");
    QVERIFY(!summary->SummaryCreateButton->isEnabled());
    PolicyTemplate defaults;
    defaults.name = "<New Policy>";
    defaults.description = "<New Policy Description>";
    // The defaults are those of the selected template's command, Run Query.
    defaults.exitType = "RUNQRY";
    // The threshold boxes keep what they show.
    defaults.thresholds = {"60", "300", "*NOMAX", "*NOMAX"};
    // Apart from these four fields the policy equals a default-constructed template, so nothing of
    // BATCHLIMIT is kept.
    QCOMPARE(m_fixture.navigator->editor().policy(), defaults);
    QVERIFY(m_fixture.navigator->basicPage()->AllJobsRadioB->isChecked());
    QVERIFY(!m_fixture.navigator->controlsPage()->LogEventCheckBox->isChecked());
    // Cancelling writes nothing to the host.
    QCOMPARE(m_fixture.rows("SELECT COUNT(*) FROM YKTEMPLSEC WHERE TEMPLNAME = 'HALFDONE'"), QStringList{"0"});
}

void tst_PolicyEditor::summaryButtonFollowsNameAndThresholds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("threshold2");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("new name") << "FRESH" << "60" << "Create" << true;
    QTest::newRow("no name") << "" << "60" << "Create" << false;
    QTest::newRow("placeholder") << "<New Policy>" << "60" << "Create" << false;
    QTest::newRow("template of this command") << "BATCHLIMIT" << "60" << "Update" << true;
    QTest::newRow("template of another command") << "NOSTRSQL" << "60" << "Update" << true;
    // "6O" ends in the letter O, not a zero, so the threshold is not a number and the button is
    // disabled. An empty name or the placeholder also disables Create. A name already on the host
    // turns the button into Update, even for another command's template.
    QTest::newRow("threshold not a number") << "FRESH" << "6O" << "Create" << false;
}

void tst_PolicyEditor::summaryButtonFollowsNameAndThresholds()
{
    QFETCH(QString, name);
    QFETCH(QString, threshold2);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);
    click("Run Query (RUNQRY)");
    ResourceControlsPage *controls = m_fixture.navigator->controlsPage();
    enter(controls);
    // Answers any message box that an invalid threshold raises, so the test is not left waiting on
    // a box.
    Answers answers;
    QComboBox *box = controls->ResourceControlThresholdComboBox[1];
    type(box, threshold2);
    // Focus moves on to the next threshold box, leaving the second box as a user would.
    controls->ResourceControlThresholdComboBox[2]->setFocus();
    SummaryTabSheet *summary = m_fixture.navigator->summaryPage();
    enter(summary);
    type(summary->PolicyNameEdit, name);
    QCOMPARE(summary->SummaryCreateButton->text(), caption);
    QCOMPARE(summary->SummaryCreateButton->isEnabled(), enabled);
}

void tst_PolicyEditor::disallowedCommandHidesItsOptionPages()
{
    click("Run Query (RUNQRY)");
    PermissionsTabSheet *permissions = m_fixture.navigator->permissionsPage();
    enter(permissions);
    // Disallowing hides the three option pages at once, while Basic stays visible.
    permissions->disallowItem->click();
    for (Page page : {Page::ResourcesDefaults, Page::ResourceControls, Page::Tracking})
        QVERIFY(!m_fixture.navigator->isPageVisible(page));
    QVERIFY(m_fixture.navigator->isPageVisible(Page::Basic));
    enter(m_fixture.navigator->summaryPage());
    // A disallowed command's summary holds only the permission heading and one line.
    QCOMPARE(m_fixture.navigator->summaryPage()->SummaryRuleInfoRichEdit->toPlainText(),
             "Permission to use command/interface:\nDisallow use of Run Query (RUNQRY).");
    permissions->allowItem->click();
    for (Page page : {Page::ResourcesDefaults, Page::ResourceControls, Page::Tracking})
        QVERIFY(m_fixture.navigator->isPageVisible(page));

    // A disallowed template is loaded with its option pages hidden.
    click("NOSTRSQL");
    QVERIFY(permissions->disallowItem->isChecked());
    QVERIFY(!m_fixture.navigator->isPageVisible(Page::ResourcesDefaults));
    QVERIFY(!m_fixture.navigator->isPageVisible(Page::Tracking));
}

void tst_PolicyEditor::hiddenResourceControlsWriteNoThresholds_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("allowed");
    // The ODBC interface has no Resource Controls page at all, and a disallowed Run Query policy
    // hides it.
    QTest::newRow("interface without the page") << "SQL Statements (ODBC/JDBC)" << true;
    QTest::newRow("disallowed command") << "Run Query (RUNQRY)" << false;
}

// Thresholds the user never saw (the page defaults) would make the host estimate every
// statement: a template without the Resource Controls page has none.
void tst_PolicyEditor::hiddenResourceControlsWriteNoThresholds()
{
    QFETCH(QString, command);
    QFETCH(bool, allowed);
    click(command);
    m_fixture.navigator->NewpolicyMenuItemClick();
    if (!allowed)
        m_fixture.navigator->permissionsPage()->disallowItem->click();
    // In both cases the page is already hidden before the name is typed.
    QVERIFY(!m_fixture.navigator->isPageVisible(Page::ResourceControls));
    SummaryTabSheet *summary = m_fixture.navigator->summaryPage();
    enter(summary);
    type(summary->PolicyNameEdit, "UNSEEN");
    Answers answers;
    summary->SummaryCreateButton->click();
    QCOMPARE(answers.texts, QStringList());
    QCOMPARE(m_fixture.rows("SELECT THRESH1, NUMACT1, THRESH2, NUMACT2, THRESH3, NUMACT3, THRESH4, NUMACT4 FROM "
                            "YKTEMPLRES WHERE TEMPLNAME = 'UNSEEN'"),
             QStringList{"0|0|0|0|0|0|0|0"});
    QCOMPARE(m_fixture.rows("SELECT COUNT(*) FROM YKTEMPLACT WHERE TEMPLNAME = 'UNSEEN'"), QStringList{"0"});
}

// Each template the host ships, its description changed and updated: every row of its
// four tables and of its assignments is as it was, thresholds and actions the pages do
// not show (ODBC, STRSQL and RUNSQLSTM have no Resource Controls page) included.
void tst_PolicyEditor::updateKeepsEveryRowButTheDescription()
{
    // One more union branch for each assignment table, padded to the same 24 columns as
    // templateRows. Its %1 serves as both the row's tag and the table name.
    const QString assignments =
        " UNION ALL SELECT '%1', TEMPLNAME, PROFILE, TIMEID, EXITTYPE, '', '', '', '', '', '', '', '', '', '', '', "
        "'', '', '', '', '', '', '', '' FROM %1 WHERE TEMPLNAME = '%2'";
    const auto rowsOf = [&](const QString &name) {
        QString sql = templateRows.arg(name);
        for (const char *table : {"YKMONRES", "YKMONSEC", "YKMONAUD"})
            sql += assignments.arg(QLatin1String(table), name);
        QStringList rows = m_fixture.rows(sql);
        // UNION ALL gives no order, so the rows are sorted to compare them regardless of order.
        rows.sort();
        return rows;
    };
    const QStringList shipped = m_fixture.rows("SELECT TEMPLNAME FROM YKTEMPLSEC ORDER BY TEMPLNAME");
    // Makes sure the loop runs over the templates the host holds, with one known name among them.
    QVERIFY(shipped.contains("SQLGOVERN"));
    for (const QString &name : shipped) {
        const QString description = m_fixture.rows("SELECT TEMPLDESC FROM YKTEMPLSEC WHERE TEMPLNAME = '" + name + "'")
                                        .value(0);
        QStringList expected = rowsOf(name);
        // Only the description changes, so the expected rows are the old ones with that field
        // replaced. The bars around the description keep it from matching inside a longer field.
        expected.replaceInStrings('|' + description + '|', "|Changed here|");
        click(name);
        SummaryTabSheet *summary = m_fixture.navigator->summaryPage();
        enter(summary);
        type(summary->PolicyDescriptionEdit, "Changed here");
        QCOMPARE(summary->SummaryCreateButton->text(), "Update");
        // A fresh Answers for each template collects only that template's messages, and the check
        // below prints them if there are any.
        Answers answers;
        summary->SummaryCreateButton->click();
        QVERIFY2(answers.texts.isEmpty(), qPrintable(name + ": " + answers.texts.join('\n')));
        const QStringList written = rowsOf(name);
        QVERIFY2(written == expected, qPrintable(name + ":\n" + written.join('\n') + "\ninstead of\n"
                                                 + expected.join('\n')));
    }
}

void tst_PolicyEditor::qaqqiniLibraryIsCheckedOnTheHost_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("message");

    QTest::newRow("holds the file") << "QSYS" << QStringList{"CHKOBJ QSYS/QAQQINI *FILE"} << "QSYS" << QString();
    // A library that lacks the file is checked with the same command, then cleared from the box
    // with a message quoting the host's error. A name with a blank is refused before any host
    // command runs.
    QTest::newRow("lacks the file") << "QGPL" << QStringList{"CHKOBJ QGPL/QAQQINI *FILE"} << ""
                                    << "Error occured verifying existence of QAQQINI file in QGPL library. Error "
                                       "reported was \"";
    QTest::newRow("not a library name") << "Q GPL" << QStringList() << ""
                                        << "\"Q GPL\" is not a valid QAQQINI library name.";
}

void tst_PolicyEditor::qaqqiniLibraryIsCheckedOnTheHost()
{
    QFETCH(QString, library);
    QFETCH(QStringList, commands);
    QFETCH(QString, box);
    QFETCH(QString, message);
    click("Run Query (RUNQRY)");
    ResourcesTabSheet *resources = m_fixture.navigator->resourcesPage();
    enter(resources);
    // The window must be active for focus changes to deliver the focus-out that starts the check.
    QVERIFY(QTest::qWaitForWindowActive(m_fixture.navigator.get()));
    resources->QAQQINIlib->setFocus();
    type(resources->QAQQINIlib, library);
    Answers answers;
    // Leaving the box checks the library.
    resources->Parallel->setFocus();
    // Only these host commands ran, and the invalid name ran none.
    QCOMPARE(m_fixture.host->host().commands(), commands);
    QCOMPARE(resources->QAQQINIlib->currentText(), box);
    // A refused library is cleared both in the box and in the policy.
    QCOMPARE(m_fixture.navigator->editor().policy().defaults.qaqqiniLibrary, box);
    QCOMPARE(answers.texts.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        QVERIFY2(answers.texts.first().startsWith(message), qPrintable(answers.texts.first()));
        // The host-error message ends with how to copy the file into the chosen library. The
        // invalid-name message starts with a quote and has no such ending.
        QVERIFY2(message.startsWith('"') || answers.texts.first().endsWith(
                     "\" Perform CRTDUPOBJ QAQQINI QSYS *FILE QGPL DATA(*YES) to create it in the chosen library."),
                 qPrintable(answers.texts.first()));
    }
    // Validating the thresholds leaves the library alone.
    enter(m_fixture.navigator->controlsPage());
    QCOMPARE(resources->QAQQINIlib->currentText(), box);
}

void tst_PolicyEditor::advancedTrackingCancelKeepsTheFlags()
{
    click("Run Query (RUNQRY)");
    TrackingTabSheet *tracking = m_fixture.navigator->trackingPage();
    Answers answers;
    // The flags the dialog showed when it opened, as recorded by the driver.
    std::array<bool, 8> shown{};
    answers.drive = [&shown](QDialog *dialog) {
        auto *form = qobject_cast<TAuditOptionsForm *>(dialog);
        shown = form->flags();
        // Every flag is set in the form before it is rejected, so any leak into the policy would
        // show below.
        form->setFlags({true, true, true, true, true, true, true, true});
        return int(QDialog::Rejected);
    };
    tracking->AdvancedTrackingButton->click();
    const std::array<bool, 8> defaults{false, false, true, true, false, false, false, true};
    QCOMPARE(shown, defaults);
    // The rejected dialog leaves the policy's logged flags at the defaults it showed.
    QCOMPARE(m_fixture.navigator->editor().policy().tracking.logged, defaults);
}

void tst_PolicyEditor::whoPageAddsEachProfileOnceWithItsImage()
{
    QListWidget *profiles = m_fixture.navigator->ProfileTree;
    QListWidget *chosen = m_fixture.navigator->WhoSelectedUsers;
    const auto item = [profiles](const QString &name) {
        return profiles->findItems(name, Qt::MatchExactly).value(0);
    };
    QVERIFY(item("*PUBLIC") && item("OPERGRP") && item("QPGMR"));
    // A group has the image of *PUBLIC, a user another one.
    const auto image = [](const QListWidgetItem *item) { return item->data(Qt::UserRole).toInt(); };
    // The image index is stored in Qt::UserRole. A group shares the 6 of *PUBLIC, and a user has
    // 5.
    QCOMPARE(image(item("*PUBLIC")), 6);
    QCOMPARE(image(item("OPERGRP")), 6);
    QCOMPARE(image(item("QPGMR")), 5);
    QVERIFY(!item("QPGMR")->icon().isNull());

    item("OPERGRP")->setSelected(true);
    item("QPGMR")->setSelected(true);
    // A disabled button ignores click(), so the button is enabled by hand before clicking it.
    m_fixture.navigator->AddProfileButton->setEnabled(true);
    m_fixture.navigator->AddProfileButton->click();
    // After adding, the button is disabled again and the selection is cleared.
    QVERIFY(!m_fixture.navigator->AddProfileButton->isEnabled());
    QVERIFY(profiles->selectedItems().isEmpty());
    // A double-click adds the profile under the mouse; one already chosen is not added again.
    item("QPGMR")->setSelected(true);
    // The signal is emitted directly, as a double-click on the item would emit it.
    emit profiles->itemDoubleClicked(item("QPGMR"));
    QStringList names;
    for (int i = 0; i < chosen->count(); ++i)
        names << chosen->item(i)->text();
    // QPGMR appears once although it was added twice, and each chosen item keeps its image.
    QCOMPARE(names, (QStringList{"OPERGRP", "QPGMR"}));
    QCOMPARE(image(chosen->item(0)), 6);
    QCOMPARE(image(chosen->item(1)), 5);

    chosen->item(0)->setSelected(true);
    m_fixture.navigator->RemoveProfileButton->setEnabled(true);
    // Only the selected chosen profile is removed, and the button is disabled again.
    m_fixture.navigator->RemoveProfileButton->click();
    QCOMPARE(chosen->count(), 1);
    QCOMPARE(chosen->item(0)->text(), "QPGMR");
    QVERIFY(!m_fixture.navigator->RemoveProfileButton->isEnabled());
}

void tst_PolicyEditor::runReportNeedsASelectedReport()
{
    click("Policy");
    // Watches the navigator's request to open a report, after clicking the report category node.
    QSignalSpy opened(m_fixture.navigator.get(), &PolicyNavigator::reportRequested);
    m_fixture.navigator->ReportListView->addItems({"Policies by Interface", "Policies by User"});
    m_fixture.navigator->ReportListView->clearSelection();
    m_fixture.navigator->DisplayReportButton->click();
    // With nothing selected, the button requests no report.
    QCOMPARE(opened.count(), 0);
    QListWidgetItem *report = m_fixture.navigator->ReportListView->item(0);
    m_fixture.navigator->ReportListView->setCurrentItem(report);
    m_fixture.navigator->DisplayReportButton->click();
    QCOMPARE(opened.count(), 1);
    // The request carries the selected report's text as its first argument.
    QCOMPARE(opened.first().first().toString(), report->text());
}

// QTEST_MAIN creates the QApplication the widgets need.
QTEST_MAIN(tst_PolicyEditor)
#include "tst_PolicyEditor.moc"
