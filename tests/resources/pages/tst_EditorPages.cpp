/*
 * Checks the editor's tab sheets over an EditorModel with no host behind it. Each sheet is built
 * on the same model. showPolicy() copies the model's policy into the widgets, and the user's
 * clicks and typing write back into model.policy(), which the tests read directly. The tests also
 * cover controls that depend on one another: parallelism enables the degree box, and a new library
 * clears the output queue. They check the advanced tracking dialog's mapping of check boxes to
 * flags and the summary's rich text.
 */
#include "clientshell/widgets/TBsObjCombo.h"
#include "platform/Dialogs.h"
#include "resources/editor/EditorModel.h"
#include "resources/pages/BasicTabSheet.h"
#include "resources/pages/PermissionsTabSheet.h"
#include "resources/pages/ResourcesTabSheet.h"
#include "resources/pages/SummaryTabSheet.h"
#include "resources/pages/TAuditOptionsForm.h"
#include "resources/pages/TrackingTabSheet.h"
#include "tests/resources/fixtures/SampleTemplate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

namespace {

// Selects everything first, so the typed text replaces what the box held instead of being added to
// it.
void type(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

// The editor's pages over a model, without a host: what they show of a policy, what the
// user's edits write into it, and the controls that follow one another.
class tst_EditorPages : public QObject
{
    Q_OBJECT

private slots:
    void pagesShowAPolicyWithoutEditingIt();
    void editsReachThePolicy();
    void degreeOnlyForNumberOfTasks_data();
    void degreeOnlyForNumberOfTasks();
    void outputQueueIsChosenAfreshForAnotherLibrary();
    void auditBoxesEditTheirOwnFlag_data();
    void auditBoxesEditTheirOwnFlag();
    void summaryRendersHeadingsInTeal();
};

void tst_EditorPages::pagesShowAPolicyWithoutEditingIt()
{
    EditorModel model;
    // The sample policy with both flags cleared, so the disallow button and the log-only box have
    // false values to show.
    model.policy() = SampleTemplate::everyAction();
    model.policy().allowAccess = false;
    model.policy().takeActions = false;
    QWidget parent;
    BasicTabSheet basic(model, &parent);
    PermissionsTabSheet permissions(model, &parent);
    ResourcesTabSheet resources(model, &parent);
    TrackingTabSheet tracking(model, &parent);
    SummaryTabSheet summary(model, &parent);
    // Watches for the permission click signal while the pages are filled, to prove that filling
    // them from code does not raise it.
    QSignalSpy permissionClicks(&permissions, &PermissionsTabSheet::PermissionRadioGroupClick);
    // A copy taken before showing. Comparing against it afterwards proves that showing wrote
    // nothing back into the model.
    const PolicyTemplate shown = model.policy();
    for (EditorPage *page : std::initializer_list<EditorPage *>{&basic, &permissions, &resources, &tracking, &summary})
        page->showPolicy();

    QCOMPARE(model.policy(), shown);
    QCOMPARE(permissionClicks.count(), 0);
    QVERIFY(basic.BatchRadioB->isChecked());
    QVERIFY(!basic.AllJobsRadioB->isChecked());
    QVERIFY(basic.ActionsLogOnlyCheckBox->isChecked());
    QVERIFY(permissions.disallowItem->isChecked());
    const QStringList boxes{resources.JobPty->currentText(), resources.TimeSliceEndPoolComboBox->currentText(),
                            resources.TimeSliceComboBox->currentText(), resources.QryLmt->currentText(),
                            resources.Parallel->currentText(), resources.Tasks->currentText(),
                            resources.QAQQINIlib->currentText()};
    // These are the sample template's resource values. The degree box is enabled because
    // parallelism is *NBRTASKS.
    QCOMPARE(boxes, (QStringList{"20", "*BASE", "1000", "600", "*NBRTASKS", "4", "QGPL"}));
    QVERIFY(resources.Async->isChecked());
    QVERIFY(resources.Tasks->isEnabled());
    QVERIFY(tracking.ConnectionCheckBox->isChecked());
    QVERIFY(tracking.RequestCheckBox->isChecked());
    QCOMPARE(tracking.AcgCde->text(), "ACCT1");
    QCOMPARE(tracking.Libq->currentText(), "QGPL");
    QCOMPARE(tracking.Outq->currentText(), "PRT01");
    QCOMPARE(summary.PolicyNameEdit->text(), "Bob's Limit");
    QCOMPARE(summary.PolicyDescriptionEdit->text(), "Night 'n' day");
    // The name box limits input to 18 characters and the description box to 256.
    QCOMPARE(summary.PolicyNameEdit->maxLength(), 18);
    QCOMPARE(summary.PolicyDescriptionEdit->maxLength(), 256);
}

void tst_EditorPages::editsReachThePolicy()
{
    EditorModel model;
    // A fresh Run Query policy gives the edits known starting values.
    model.startNew("RUNQRY");
    QWidget parent;
    BasicTabSheet basic(model, &parent);
    PermissionsTabSheet permissions(model, &parent);
    ResourcesTabSheet resources(model, &parent);
    TrackingTabSheet tracking(model, &parent);
    for (EditorPage *page : std::initializer_list<EditorPage *>{&basic, &permissions, &resources, &tracking})
        page->showPolicy();
    // The spy is made only after showPolicy(), so it counts the user's click alone, which is
    // expected once below.
    QSignalSpy permissionClicks(&permissions, &PermissionsTabSheet::PermissionRadioGroupClick);

    basic.InteractiveRadioB->click();
    basic.ActionsLogOnlyCheckBox->click();
    permissions.disallowItem->click();
    type(resources.JobPty->lineEdit(), "35");
    resources.TimeSliceEndPoolComboBox->setCurrentText("*SYSVAL");
    resources.Async->click();
    type(resources.QAQQINIlib->lineEdit(), "mylib");
    tracking.ConnectionCheckBox->click();
    tracking.Joblog->click();
    type(tracking.AcgCde, "PAYROLL");

    const PolicyTemplate &policy = model.policy();
    // The interactive radio button writes job type I.
    QCOMPARE(policy.jobType, "I");
    // Clicking the log-only box clears takeActions, and clicking disallow clears allowAccess.
    QVERIFY(!policy.takeActions);
    QVERIFY(!policy.allowAccess);
    QCOMPARE(permissionClicks.count(), 1);
    QCOMPARE(policy.defaults.jobPriority, "35");
    QCOMPARE(policy.defaults.timeSliceEndPool, "*SYSVAL");
    QVERIFY(policy.defaults.async);
    // The library typed in lower case is stored in upper case.
    QCOMPARE(policy.defaults.qaqqiniLibrary, "MYLIB");
    // Tracking the command's use brings the logging of each statement with it.
    QVERIFY(policy.tracking.trackUse);
    QVERIFY(policy.tracking.logStatements);
    QVERIFY(tracking.RequestCheckBox->isChecked());
    QVERIFY(policy.tracking.joblog);
    QCOMPARE(policy.tracking.accountingCode, "PAYROLL");
}

void tst_EditorPages::degreeOnlyForNumberOfTasks_data()
{
    QTest::addColumn<QString>("parallelism");
    QTest::addColumn<bool>("degree");

    QTest::newRow("number of tasks") << "*NBRTASKS" << true;
    QTest::newRow("system value") << "*SYSVAL" << false;
    QTest::newRow("maximum") << "*MAX" << false;
    // Only the exact text *NBRTASKS enables the degree box. The comparison is case sensitive, so
    // the lower-case spelling leaves the box disabled, although that text is still stored as
    // typed.
    QTest::newRow("typed in lower case") << "*nbrtasks" << false;
}

void tst_EditorPages::degreeOnlyForNumberOfTasks()
{
    QFETCH(QString, parallelism);
    QFETCH(bool, degree);
    EditorModel model;
    // No parent widget is needed, because the sheet is a local object destroyed when the test
    // ends.
    ResourcesTabSheet resources(model, nullptr);
    resources.showPolicy();
    resources.Parallel->setCurrentText(parallelism);
    QCOMPARE(resources.Tasks->isEnabled(), degree);
    QCOMPARE(resources.TasksLabel->isEnabled(), degree);
    // Whatever is chosen, the parallelism text is written into the model unchanged.
    QCOMPARE(model.policy().defaults.parallel, parallelism);
}

void tst_EditorPages::outputQueueIsChosenAfreshForAnotherLibrary()
{
    EditorModel model;
    model.policy().tracking.outputQueueLibrary = "QGPL";
    model.policy().tracking.outputQueue = "PRT01";
    TrackingTabSheet tracking(model, nullptr);
    tracking.showPolicy();
    QCOMPARE(tracking.Outq->LibraryName, "QGPL");
    // An item is added first, so the count of zero below shows that the list was cleared rather
    // than empty from the start.
    tracking.Outq->addItem("PRT01");
    type(tracking.Libq->lineEdit(), "QUSRSYS");
    QCOMPARE(tracking.Outq->LibraryName, "QUSRSYS");
    QCOMPARE(tracking.Outq->count(), 0);
    // Once the library changes, both the output queue box and the model hold a single blank
    // instead of the old queue.
    QCOMPARE(tracking.Outq->currentText(), " ");
    QCOMPARE(model.policy().tracking.outputQueueLibrary, "QUSRSYS");
    QCOMPARE(model.policy().tracking.outputQueue, " ");
}

void tst_EditorPages::auditBoxesEditTheirOwnFlag_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("flag");

    // The rows list the flags in index order, each with the check box that should show and edit
    // it.
    QTest::newRow("threshold one") << "OptionsT1CheckBox" << int(Tracking::Threshold1);
    QTest::newRow("threshold two") << "OptionsT2CheckBox" << int(Tracking::Threshold2);
    QTest::newRow("threshold three") << "OptionsT3CheckBox" << int(Tracking::Threshold3);
    QTest::newRow("threshold four") << "OptionsT4CheckBox" << int(Tracking::Threshold4);
    QTest::newRow("settings saved") << "OptionsSavedSettingsCheckBox" << int(Tracking::Saved);
    QTest::newRow("settings restored") << "OptionRestoreCheckBox" << int(Tracking::Restored);
    QTest::newRow("startup adjustments") << "OptionStartCheckBox" << int(Tracking::Defaults);
    QTest::newRow("error") << "OptionsErrorCheckBox" << int(Tracking::Failures);
}

void tst_EditorPages::auditBoxesEditTheirOwnFlag()
{
    QFETCH(QString, box);
    QFETCH(int, flag);
    // Only this row's flag is set. Value-initialised Flags leaves every other flag false.
    TAuditOptionsForm::Flags flags{};
    flags[flag] = true;
    TAuditOptionsForm shown;
    shown.setFlags(flags);
    const QList<QCheckBox *> checked = [&shown] {
        QList<QCheckBox *> on;
        for (QCheckBox *each : shown.findChildren<QCheckBox *>())
            if (each->isChecked())
                on << each;
        return on;
    }();
    // Exactly one box is checked, and it is the one named for this flag, so no box shows another
    // box's flag.
    QCOMPARE(checked.size(), 1);
    QCOMPARE(checked.first()->objectName(), box);

    // The hook acts for the user: it clicks the row's box and the Apply button, then returns the
    // dialog's result. edit() returning true shows that Apply accepted the dialog.
    Dialogs::setModalHook([&box](QDialog *dialog) {
        dialog->findChild<QCheckBox *>(box)->click();
        dialog->findChild<QPushButton *>("AdvancedTrackingApplyButton")->click();
        return dialog->result();
    });
    // Starting from all false, the single click must set exactly this row's flag.
    TAuditOptionsForm::Flags edited{};
    QVERIFY(TAuditOptionsForm::edit(edited, nullptr));
    // The hook is cleared so later dialogs are no longer driven by this lambda.
    Dialogs::setModalHook({});
    QCOMPARE(edited, flags);
}

void tst_EditorPages::summaryRendersHeadingsInTeal()
{
    EditorModel model;
    model.startNew("STRSQL");
    SummaryTabSheet summary(model, nullptr);
    // rebuild() writes the summary of the new Start SQL policy into the rich text box.
    summary.rebuild();
    QTextDocument *document = summary.SummaryRuleInfoRichEdit->document();
    QCOMPARE(document->toPlainText().section('\n', 0, 1),
             "Permission to use command/interface:\nAllow use of Start SQL (STRSQL) at all times.");
    // The first fragment of the first block is the heading: bold, underlined, and drawn in RGB 0,
    // 128, 128.
    const QTextCharFormat heading = document->firstBlock().begin().fragment().charFormat();
    QVERIFY(heading.font().bold());
    QVERIFY(heading.fontUnderline());
    QCOMPARE(heading.foreground().color(), QColor(0, 128, 128));
    // The line under the heading is not underlined, so the heading's format does not carry over to
    // it.
    const QTextCharFormat line = document->firstBlock().next().begin().fragment().charFormat();
    QVERIFY(!line.fontUnderline());
    QVERIFY(summary.SummaryRuleInfoRichEdit->isReadOnly());
}

// QTEST_MAIN rather than the appless form, because the sheets are widgets and need a QApplication.
QTEST_MAIN(tst_EditorPages)
#include "tst_EditorPages.moc"
