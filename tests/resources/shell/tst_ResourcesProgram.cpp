/*
 * Qt Test cases for the resources program's policy window, its dialogs and its main shell, each
 * run against a simulated host that is started before every test and stopped after it. A test
 * seeds or alters the host's tables with SQL, drives the PolicyNavigator, one of its forms or a
 * ProgramShell through their click handlers, and then compares the host's rows, its refresh log
 * and the texts of every message box shown. Answers plugs into Dialogs so that message boxes get a
 * fixed button and modal dialogs go to a test's `drive` callback instead of blocking. initTestCase
 * runs once and points the registry, the report path and the data sources at a temporary
 * directory.
 */
#include "clientshell/HelpFile.h"
#include "clientshell/ProgramShell.h"
#include "clientshell/TAboutForm.h"
#include "clientshell/systems/TConnectForm.h"
#include "clientshell/widgets/TBsObjCombo.h"
#include "platform/Dialogs.h"
#include "platform/FamilyKey.h"
#include "platform/ProgramIcon.h"
#include "platform/Registry.h"
#include "resources/controls/ResourceControlsPage.h"
#include "resources/pages/ResourcesTabSheet.h"
#include "resources/pages/SummaryTabSheet.h"
#include "resources/pages/TrackingTabSheet.h"
#include "resources/shell/CommandTree.h"
#include "resources/shell/PolicyNavigator.h"
#include "resources/shell/ResourcesShell.h"
#include "resources/shell/TInstallForm.h"
#include "resources/shell/TOptionsForm.h"
#include "resources/shell/TPolicyAssignmentForm.h"
#include "resources/shell/TTimeFrameForm.h"
#include "resources/shell/TTimeNamePromptForm.h"
#include "resources/templates/CommandCode.h"
#include "hostaccess/TBsComm.h"
#include "tests/fixtures/ShellHost.h"
#include "tests/fixtures/SqliteDataSource.h"
#include "tests/resources/fixtures/NavigatorHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// Registers Dialogs::Button as a metatype so it can serve as a QTest data column and be read back
// with QFETCH in the `_data` driven tests.
Q_DECLARE_METATYPE(Dialogs::Button)

namespace {

using Page = PageRules::Page;

// Lists every assignment row across the three assignment tables, each tagged AUD, RES or SEC and
// ordered by tag, profile, template and time id. AUD and SEC rows with a blank template are left
// out, because those belong to other programs; the expected lists compare them as '|'-joined
// columns, such as "RES|QPGMR|BATCHLIMIT|1|RUNQRY".
const QString assignments = "SELECT 'AUD', PROFILE, TEMPLNAME, TIMEID, EXITTYPE FROM YKMONAUD WHERE TEMPLNAME <> ' ' "
                            "UNION ALL SELECT 'RES', PROFILE, TEMPLNAME, TIMEID, EXITTYPE FROM YKMONRES UNION ALL "
                            "SELECT 'SEC', PROFILE, TEMPLNAME, TIMEID, EXITTYPE FROM YKMONSEC WHERE TEMPLNAME <> ' ' "
                            "ORDER BY 1, 2, 3, 4";

// Answers the boxes with `answer` and keeps their texts; drives each modal dialog with
// `drive`, which returns its result.
struct Answers
{
    // Both hooks capture `this`, so an Answers must stay in place while it is alive. It is a stack
    // local that the test declares before the action that pops up boxes or dialogs.
    explicit Answers(Dialogs::Button answer = Dialogs::Ok)
    {
        // Every message box shown while this object lives is answered at once with `answer`, and
        // its text is stored in order, so a test can compare the exact sequence of boxes.
        Dialogs::setResponder([this, answer](const Dialogs::Box &box) {
            texts << box.text;
            return answer;
        });
        Dialogs::setModalHook([this](QDialog *dialog) {
            // Records the dialog's class name from its meta-object, which is how the tests check
            // which windows opened, for example "TShowException" for a host error.
            windows << QString::fromLatin1(dialog->metaObject()->className());
            // With no `drive` set, every modal dialog is rejected at once, so a test that does not
            // expect a dialog never blocks on one.
            return drive ? drive(dialog) : int(QDialog::Rejected);
        });
    }
    // Clearing both hooks stops the next test's boxes and dialogs from reaching a destroyed object
    // through the captured `this`.
    ~Answers()
    {
        Dialogs::setResponder({});
        Dialogs::setModalHook({});
    }

    QStringList texts;
    QStringList windows;
    // Set and reset by each test. It gets the live dialog and returns the result the modal call
    // should report, often `form->result()` after the test has pressed its buttons.
    std::function<int(QDialog *)> drive;
};

// A null node yields an empty list, so a missing command or profile node reads as "no children"
// and the comparison, not a crash, reports the failure.
QStringList childTexts(const QTreeWidgetItem *node)
{
    QStringList texts;
    for (int i = 0; node && i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

// A menu's entries in order: "name caption", " hidden" or " disabled" where so, "-" for
// a separator; a submenu by its own name.
QStringList entriesOf(const QMenu *menu)
{
    // Only the menu's direct actions are listed; a submenu shows as one entry and is checked by
    // its own data row.
    QStringList entries;
    for (const QAction *action : menu->actions()) {
        // For example, a plain action gives "Exit2 &Exit", a submenu gives its menu's object name,
        // as in "Definepolicies1 &Define policies", and a hidden separator gives "- hidden".
        QString entry = action->isSeparator() ? QStringLiteral("-")
                                              : (action->menu() ? action->menu()->objectName() : action->objectName())
                                                    + ' ' + action->text();
        // A hidden action also counts as disabled.
        if (!action->isVisible())
            entry += QStringLiteral(" hidden");
        else if (!action->isEnabled())
            entry += QStringLiteral(" disabled");
        // The hidden check comes first, so an action that is both hidden and disabled is reported
        // only as " hidden".
        entries << entry;
    }
    return entries;
}

} // namespace

// The resources program's window and dialogs on a host: what they read, and what their
// writes leave in the host's tables and refresh calls.
class tst_ResourcesProgram : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs initTestCase once before all the slots, and init and cleanup around every test
    // function and around each of its data rows.
    void initTestCase();
    void init();
    void cleanup();
    void templatesAppearUnderTheirCommands();
    void navigatorAndItsPickersUseTheConnectionGiven();
    void signOnShowsNoListsItCouldNotRead();
    // A `_data` slot fills the rows that its namesake reads with QFETCH or QTEST. The test
    // function then runs once per row, with init and cleanup around each run.
    void clickShowsThePagesOfTheNode_data();
    void clickShowsThePagesOfTheNode();
    void popupFollowsTheNodeAndTheAssignmentItsPages_data();
    void popupFollowsTheNodeAndTheAssignmentItsPages();
    void framesIncludingOvernightAreWrittenAndReadBack();
    void assignmentPagesWriteEveryTableForEveryProfile();
    void dropOnPublicAssignsAndRemovalTakesItBack();
    void assignmentBeyondTheTwelfthFrameIsNamedAndRemoved();
    void applyAsksBeforeReplacingAnotherProfilesPolicies_data();
    void applyAsksBeforeReplacingAnotherProfilesPolicies();
    void typedPolicyMustBeOneOfTheHost();
    void piecesOfASplitFrameHaveNamesOfTheirOwn();
    void timesAreTypedIntoTheFrameEditor();
    void firstReportOpensAtAReadableSize();
    void deletedFrameTakesOnlyItsAssignments();
    void frameTheEditorCannotReadStaysWithItsAssignments();
    void frameOfIdZeroLeavesTheOtherProgramsRows();
    void framesAppliedBeforeCancelAreTakenUp();
    void installDialogFollowsTheHostsExits_data();
    void installDialogFollowsTheHostsExits();
    void hostRefusesAUserWithoutThePrivilege();
    void optionsStoreHoursAndShowThemAsDays();
    void optionsNotReadAreNotWrittenBlindly();
    void deleteKeyOnATemplateAsksFirst_data();
    void deleteKeyOnATemplateAsksFirst();
    void menusInTheirOrder_data();
    void menusInTheirOrder();
    void toolBarButtonsAndHints();
    void menuCommandsOpenTheirWindows_data();
    void menuCommandsOpenTheirWindows();
    void exitClosesTheWindow();
    void takesCommandsOnlyOnceSignedOn();
    void signOnFollowsTheProgramsRules_data();
    void signOnFollowsTheProgramsRules();

private:
    // Declared outside `private slots`, so QtTest does not run it as a test; tests that need a
    // signed-on shell call it themselves.
    void signOn(ProgramShell &shell, Answers &answers);

    // Built with the test object; init starts it and cleanup stops it, so each test function and
    // each data row gets its own start.
    NavigatorHost m_fixture{NavigatorHost::Host::Shared};
    // Removed with its contents when the test object is destroyed. It holds the registry database,
    // the empty help file and the SQLite data sources.
    QTemporaryDir m_registryDir;
};

void tst_ResourcesProgram::initTestCase()
{
    // Set before anything below runs, so whatever reads the variable finds a registry file inside
    // the temporary directory.
    qputenv("PILVARO_REGISTRY", QFile::encodeName(m_registryDir.filePath("registry.db")));
    // Several tests show a window and close it. Without this, Qt would end the application when
    // the last visible window closes.
    qApp->setQuitOnLastWindowClosed(false);
    ResourcesShell::setUpApplication();
    // Writes the install directory and the report path under the family key, creating the key if
    // it is not there, before any test builds a shell.
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    family.writeString(QStringLiteral("InstallDir"), m_registryDir.path());
    // RESOURCEREPORTS is a build-time macro. The trailing slash makes the value a directory
    // prefix.
    family.writeString(QStringLiteral("ReportPath"), QStringLiteral(RESOURCEREPORTS "/"));
    QVERIFY(SqliteDataSource::prepare(m_registryDir.path()));
    // Opening for writing creates the file; it stays empty and is closed when `help` goes out of
    // scope.
    QFile help(m_registryDir.filePath("ykdbhelp.html"));
    QVERIFY(help.open(QIODevice::WriteOnly));
}

void tst_ResourcesProgram::init()
{
    // SRCDIR is a build-time macro; the path leads from this test's source directory to the
    // program's own directory, which the fixture starts from.
    m_fixture.start(QStringLiteral(SRCDIR "/../../../programs/resources"));
}

void tst_ResourcesProgram::cleanup()
{
    m_fixture.stop();
}

void tst_ResourcesProgram::templatesAppearUnderTheirCommands()
{
    // The doubled quote is SQL escaping, so the host stores O'NEIL; the tree lists it after the
    // fixture's BATCHLIMIT.
    m_fixture.seed("INSERT INTO YKTEMPLSEC VALUES ('O''NEIL', 'Quoted', 'RUNQRY', 1, 1, '*NONE', ' ')");
    // A template whose name is blank is seeded to show that such a row never becomes a tree node.
    m_fixture.seed("INSERT INTO YKTEMPLSEC VALUES (' ', 'Blank never listed', 'RUNQRY', 1, 1, '*NONE', ' ')");
    // Rows seeded after start reach the tree only through a fresh sign-on, which rereads the
    // host's lists.
    m_fixture.navigator->signedOn(QString(), HostSimulator::dataLibrary());
    CommandTree *tree = m_fixture.navigator->tree();
    QCOMPARE(childTexts(tree->commandNode("RUNQRY")), (QStringList{"BATCHLIMIT", "O'NEIL"}));
    QCOMPARE(childTexts(tree->commandNode("OPNQRYF")), QStringList{"DAYTIME"});
    QCOMPARE(childTexts(tree->commandNode("IBMCA")), QStringList{"SQLGOVERN"});
    QCOMPARE(childTexts(tree->commandNode("STRSQL")), QStringList{"NOSTRSQL"});
    QCOMPARE(childTexts(tree->commandNode("RUNSQLSTM")), QStringList{"SCRIPTS"});
    // *PUBLIC must be the first entry under the users' topic, ahead of the host's profiles such as
    // QPGMR.
    QCOMPARE(childTexts(tree->topicNode(NavigatorNode::Kind::Users)).first(), "*PUBLIC");
    QVERIFY(childTexts(tree->topicNode(NavigatorNode::Kind::Users)).contains("QPGMR"));

    // The template's settings read back from the host reach its summary.
    tree->setCurrentItem(m_fixture.find("BATCHLIMIT"));
    // Each test calls the click handler itself after setCurrentItem, so the pages and the pop-up
    // follow the current item.
    m_fixture.navigator->CommandTreeClick();
    m_fixture.navigator->pages()->setCurrentWidget(m_fixture.navigator->summaryPage());
    const QString summary = m_fixture.navigator->summaryPage()->SummaryRuleInfoRichEdit->toPlainText();
    QVERIFY2(summary.contains("Queries from 60 to 299 seconds."), qPrintable(summary));
    QVERIFY2(summary.contains("Send message to QSYS/QSYSOPR message queue."), qPrintable(summary));

    // The assigned policies go under the users with their frame's name.
    tree->setCurrentItem(tree->profileNode("QPGMR"));
    m_fixture.navigator->CommandTreeClick();
    // An assigned policy's node reads as template name, " -- " and the name of its frame.
    QCOMPARE(childTexts(tree->profileNode("QPGMR")), QStringList{"DAYTIME -- Workday"});
    QCOMPARE(childTexts(tree->profileNode("*PUBLIC")), (QStringList{"NOSTRSQL -- Night", "SCRIPTS -- Night"}));
}

void tst_ResourcesProgram::navigatorAndItsPickersUseTheConnectionGiven()
{
    m_fixture.seed("INSERT INTO YKTEMPLSEC VALUES ('FRESH', 'Read afresh', 'RUNQRY', 1, 1, '*NONE', ' ')");
    Answers answers;
    PolicyNavigator &navigator = *m_fixture.navigator;
    TBsComm *connection = m_fixture.host->connection();
    // The navigator keeps the same TBsComm pointer the host fixture handed over, not a connection
    // of its own.
    QCOMPARE(navigator.connection(), connection);
    navigator.signedOn(QString(), HostSimulator::dataLibrary());
    // No message box may appear while the lists are read again.
    QCOMPARE(answers.texts, QStringList());
    QCOMPARE(childTexts(navigator.tree()->commandNode("RUNQRY")), (QStringList{"BATCHLIMIT", "FRESH"}));

    navigator.tree()->setCurrentItem(m_fixture.find("BATCHLIMIT"));
    navigator.CommandTreeClick();
    const ResourceControlsPage *controls = navigator.controlsPage();
    // Every object picker on the template's pages must point at that same connection, so lookups
    // of libraries, queues and programs go to the signed-on host.
    for (const TBsObjCombo *picker :
         {navigator.resourcesPage()->QAQQINIlib, navigator.trackingPage()->Libq, navigator.trackingPage()->Outq,
          controls->MessageQueueLibrary, controls->MessageQueueName, controls->ProgramLibBsObjCombo,
          controls->ProgramBsObjCombo})
        QCOMPARE(picker->System, connection);
}

// A sign-on (a change of connection too) whose lists cannot be read shows none: the
// lists of the connection before are no system's policies now.
void tst_ResourcesProgram::signOnShowsNoListsItCouldNotRead()
{
    // Before the rename, the tree still shows the template read at start, so the test can see that
    // a failed reread clears it.
    m_fixture.spoil(); // a table renamed
    CommandTree *tree = m_fixture.navigator->tree();
    QCOMPARE(childTexts(tree->commandNode("RUNQRY")), QStringList{"BATCHLIMIT"});
    m_fixture.seed("ALTER TABLE YKDATA.YKTEMPLSEC RENAME TO YKTEMPLSEX");
    // With the frame table emptied too, no assigned policy can carry a frame name.
    m_fixture.seed("DELETE FROM YKTIME");
    Answers answers;
    m_fixture.navigator->signedOn(QString(), HostSimulator::dataLibrary());
    // The read failure shows exactly one dialog, the exception window, which the hook rejects; no
    // message box is shown.
    QCOMPARE(answers.windows, QStringList{"TShowException"}); // the host's error
    // Every command node is checked, not only RUNQRY, so no list left over from the previous
    // sign-on survives.
    for (const QString &code : CommandCode::codes())
        QCOMPARE(childTexts(tree->commandNode(code)), QStringList());
    tree->setCurrentItem(tree->profileNode("*PUBLIC"));
    m_fixture.navigator->CommandTreeClick();
    QCOMPARE(childTexts(tree->profileNode("*PUBLIC")), QStringList());
}

void tst_ResourcesProgram::clickShowsThePagesOfTheNode_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QList<Page>>("visible");
    QTest::addColumn<Page>("active");
    QTest::addColumn<QString>("information");

    // The seven pages of the template editor in their tab order; the data rows list visible pages
    // in this same order.
    const QList<Page> editor{Page::Information, Page::Permissions, Page::Basic, Page::ResourcesDefaults,
                             Page::ResourceControls, Page::Tracking, Page::Summary};
    // A template of the ODBC/JDBC command shows the editor without its resource controls page.
    QList<Page> withoutControls = editor;
    withoutControls.removeOne(Page::ResourceControls);
    QTest::newRow("general") << "General Information" << QList<Page>{Page::Information} << Page::Information
                             << "ardova/RESOURCES";
    QTest::newRow("policies") << "Policies" << QList<Page>{Page::Information} << Page::Information << "Policies";
    QTest::newRow("run query") << "Run Query (RUNQRY)" << editor << Page::Information << "Run Query (RUNQRY)";
    QTest::newRow("template of ODBC") << "SQLGOVERN" << withoutControls << Page::Information
                                      << "SQL Statements (ODBC/JDBC)";
    QTest::newRow("profile") << "*PUBLIC" << QList<Page>{Page::Information} << Page::Information << "Users";
    // A report category is the only node that shows a second page and makes that page the active
    // one.
    QTest::newRow("report category") << "History" << QList<Page>{Page::Information, Page::Reports} << Page::Reports
                                     << "Reports";
}

void tst_ResourcesProgram::clickShowsThePagesOfTheNode()
{
    QFETCH(QString, node);
    QFETCH(QList<Page>, visible);
    QFETCH(Page, active);
    QFETCH(QString, information);
    m_fixture.navigator->tree()->setCurrentItem(m_fixture.find(node));
    m_fixture.navigator->CommandTreeClick();
    QList<Page> shown;
    // All nine pages are checked in a fixed order, so `shown` and `visible` compare both
    // membership and order.
    for (Page page : {Page::Information, Page::Permissions, Page::Basic, Page::ResourcesDefaults,
                      Page::ResourceControls, Page::Tracking, Page::Summary, Page::Who, Page::Reports})
        if (m_fixture.navigator->isPageVisible(page))
            shown << page;
    QCOMPARE(shown, visible);
    QCOMPARE(m_fixture.navigator->activePage(), active);
    // The information text is compared by prefix, because its full text depends on the host's
    // data.
    QVERIFY2(m_fixture.navigator->InfoRichEdit->toPlainText().startsWith(information),
             qPrintable(m_fixture.navigator->InfoRichEdit->toPlainText()));
}

void tst_ResourcesProgram::popupFollowsTheNodeAndTheAssignmentItsPages_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QStringList>("enabled");

    // Enabled pop-up items are named by objectName; a report category leaves every item disabled.
    QTest::newRow("command") << "Run Query (RUNQRY)" << QStringList{"Newpolicywithdefaults1"};
    QTest::newRow("template") << "BATCHLIMIT"
                              << QStringList{"Newpolicywithdefaults1", "Newpolicyusingselected1", "Deletepolicy1"};
    QTest::newRow("profile") << "*PUBLIC" << QStringList{"Assignpoliciestouser1"};
    QTest::newRow("assigned policy") << "NOSTRSQL -- Night" << QStringList{"Removepolicyfromuser1"};
    QTest::newRow("report category") << "History" << QStringList();
}

void tst_ResourcesProgram::popupFollowsTheNodeAndTheAssignmentItsPages()
{
    PolicyNavigator &navigator = *m_fixture.navigator;
    // Lists the names of the enabled items of the pop-up menu found by its object name.
    const auto enabledItems = [&navigator] {
        QStringList names;
        for (const QAction *action : navigator.findChild<QMenu *>("PolicyPopupMenu")->actions()) {
            if (action->isEnabled())
                names << action->objectName();
        }
        return names;
    };
    // Lists the captions of the visible tabs in tab order.
    const auto visibleTabs = [&navigator] {
        QStringList captions;
        for (int i = 0; i < navigator.pages()->count(); ++i) {
            if (navigator.pages()->isTabVisible(i))
                captions << navigator.pages()->tabText(i);
        }
        return captions;
    };
    // The users' nodes get their assigned policies once one of them is clicked.
    navigator.tree()->setCurrentItem(m_fixture.find("*PUBLIC"));
    navigator.CommandTreeClick();
    QFETCH(QString, node);
    navigator.tree()->setCurrentItem(m_fixture.find(node));
    navigator.CommandTreeClick();
    // QTEST compares with the row's "enabled" column, the pop-up state before the assignment pages
    // open.
    QTEST(enabledItems(), "enabled");

    // The assignment shows its own pages, a page per frame; the pop-up stays the node's.
    navigator.AssignPoliciesMenuItemClick();
    // Between Who and Summary there is one page per frame on the host, here Workday and Night, in
    // that order.
    QCOMPARE(visibleTabs(), (QStringList{"Information", "Who", "Workday", "Night", "Summary"}));
    QCOMPARE(navigator.activePage(), Page::Information);
    // The pop-up is checked again to show that opening the assignment pages leaves it as the node
    // set it.
    QTEST(enabledItems(), "enabled");

    // A click on the node again hides the assignment's pages.
    navigator.CommandTreeClick();
    QVERIFY(!visibleTabs().contains("Workday"));
    QVERIFY(!visibleTabs().contains("Who"));
}

void tst_ResourcesProgram::framesIncludingOvernightAreWrittenAndReadBack()
{
    // The frame table is emptied, so the form starts with no frames and every row written
    // afterwards comes from the form.
    m_fixture.seed("DELETE FROM YKTIME");
    Answers answers;
    // A form built with an empty frame list, writing to the test host's data library.
    TTimeFrameForm form(m_fixture.host->connection(), TimeFrameList(), HostSimulator::dataLibrary());
    const auto add = [&form](const QString &name, QTime start, QTime end) {
        form.NameMaskEdit->setText(name);
        form.DescriptionMaskEdit->setText(name + "'s hours");
        form.StartTime->setTime(start);
        form.EndTime->setTime(end);
        form.AddButtonClick();
    };
    // An overnight frame from 22:00 to 06:00 and one starting at 06:00; touching at 06:00 is no
    // overlap, so no box appears.
    add("Late", QTime(22, 0), QTime(6, 0));
    add("Early", QTime(6, 0), QTime(10, 0));
    QCOMPARE(answers.texts, QStringList());
    form.OkButtonClick();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // Ordered by start, Early (06:00) comes before Late (22:00), and the overnight end is stored
    // as 06:00, not pushed into the next day.
    const QStringList written = m_fixture.rows("SELECT TIMENAME, TIMEDESC, TIMESTART, TIMEEND FROM YKTIME ORDER BY TIMESTART");
    QCOMPARE(written, (QStringList{"Early|Early's hours|06:00:00|10:00:00", "Late|Late's hours|22:00:00|06:00:00"}));
    // Each frame gets its own id above 0.
    QCOMPARE(m_fixture.rows("SELECT COUNT(DISTINCT TIMEID) FROM YKTIME WHERE TIMEID > 0"), QStringList{"2"});

    // Read back, the overnight frame still overlaps a new frame after midnight.
    answers.drive = [](QDialog *dialog) {
        auto *form = qobject_cast<TTimeFrameForm *>(dialog);
        form->NameMaskEdit->setText("Small");
        form->StartTime->setTime(QTime(2, 0));
        form->EndTime->setTime(QTime(3, 0));
        form->AddButtonClick();
        return int(QDialog::Rejected);
    };
    // edit() returns false when its form is rejected.
    QVERIFY(!TTimeFrameForm::edit(m_fixture.host->connection(), HostSimulator::dataLibrary(), nullptr));
    // Exactly one box, the overlap notice, which shows that the overnight frame read back from the
    // host still covers the hours after midnight.
    QCOMPARE(answers.texts.size(), 1);
    QVERIFY2(answers.texts.first().contains("Times about to change:"), qPrintable(answers.texts.first()));
    // Cancelling wrote nothing, so the host keeps the two frames.
    QCOMPARE(m_fixture.rows("SELECT TIMENAME FROM YKTIME ORDER BY TIMESTART"), (QStringList{"Early", "Late"}));
}

void tst_ResourcesProgram::assignmentPagesWriteEveryTableForEveryProfile()
{
    // With the resource table emptied, the rows compared after Apply come from this Apply alone.
    m_fixture.seed("DELETE FROM YKMONRES");
    m_fixture.navigator->signedOn(QString(), HostSimulator::dataLibrary());
    m_fixture.navigator->AssignPoliciesMenuItemClick();
    QCOMPARE(m_fixture.navigator->framePages().size(), 2);
    QTabWidget *pages = m_fixture.navigator->pages();
    QCOMPARE(pages->tabText(pages->indexOf(m_fixture.navigator->framePages().at(0))), "Workday");
    QCOMPARE(pages->tabText(pages->indexOf(m_fixture.navigator->framePages().at(1))), "Night");
    // Both profiles are put into the Who list, and the frame pages apply to each of them.
    m_fixture.navigator->WhoSelectedUsers->addItems({"QPGMR", "*PUBLIC"});

    pages->setCurrentWidget(m_fixture.navigator->framePages().at(0));
    // The chooser follows the current frame page: a choice made on Workday stays there, and IBMCA
    // chosen on Night reads blank once Workday is current again.
    m_fixture.navigator->chooser("RUNQRY")->setCurrentText("BATCHLIMIT");
    pages->setCurrentWidget(m_fixture.navigator->framePages().at(1));
    m_fixture.navigator->chooser("IBMCA")->setCurrentText("SQLGOVERN");
    pages->setCurrentWidget(m_fixture.navigator->framePages().at(0));
    QCOMPARE(m_fixture.navigator->chooser("RUNQRY")->currentText(), "BATCHLIMIT");
    QCOMPARE(m_fixture.navigator->chooser("IBMCA")->currentText(), "");

    // The last tab is the summary, which lists for each frame the command and the policy chosen on
    // that frame's page.
    pages->setCurrentWidget(pages->widget(pages->count() - 1));
    QCOMPARE(m_fixture.navigator->PolicyAssignSummaryRichEdit->toPlainText(),
             " \nPolicies assigned for the following time period: Workday\nRun Query (RUNQRY): BATCHLIMIT\n"
             " \nPolicies assigned for the following time period: Night\nSQL Statements (ODBC/JDBC): SQLGOVERN");
    Answers answers;
    m_fixture.navigator->ApplyPolicyAssociationsButtonClick();
    QCOMPARE(answers.texts, QStringList());
    // Two profiles times two policies times three tables gives twelve rows; time id 1 is Workday
    // and 2 is Night.
    QCOMPARE(m_fixture.rows(assignments), (QStringList{
                                    "AUD|*PUBLIC|BATCHLIMIT|1|RUNQRY", "AUD|*PUBLIC|SQLGOVERN|2|IBMCA",
                                    "AUD|QPGMR|BATCHLIMIT|1|RUNQRY", "AUD|QPGMR|SQLGOVERN|2|IBMCA",
                                    "RES|*PUBLIC|BATCHLIMIT|1|RUNQRY", "RES|*PUBLIC|SQLGOVERN|2|IBMCA",
                                    "RES|QPGMR|BATCHLIMIT|1|RUNQRY", "RES|QPGMR|SQLGOVERN|2|IBMCA",
                                    "SEC|*PUBLIC|BATCHLIMIT|1|RUNQRY", "SEC|*PUBLIC|SQLGOVERN|2|IBMCA",
                                    "SEC|QPGMR|BATCHLIMIT|1|RUNQRY", "SEC|QPGMR|SQLGOVERN|2|IBMCA"}));
    // The host is told to refresh once per profile written, with "*ALL" as the second part of each
    // entry.
    QCOMPARE(m_fixture.refreshed(), (QStringList{"*PUBLIC *ALL", "QPGMR *ALL"}));
    QCOMPARE(childTexts(m_fixture.navigator->tree()->profileNode("QPGMR")),
             (QStringList{"BATCHLIMIT -- Workday", "SQLGOVERN -- Night"}));
}

void tst_ResourcesProgram::dropOnPublicAssignsAndRemovalTakesItBack()
{
    m_fixture.seed("DELETE FROM YKMONRES");
    // The template dragged is the node selected, its pages shown.
    m_fixture.navigator->tree()->setCurrentItem(m_fixture.find("DAYTIME"));
    m_fixture.navigator->CommandTreeClick();
    Answers answers;
    int shown = 0;
    // Counts the showings: the first picks "Lunch", which is no frame, so the navigator warns and
    // shows the dialog again; the second picks Night.
    answers.drive = [&shown](QDialog *dialog) {
        auto *form = qobject_cast<TPolicyAssignmentForm *>(dialog);
        // First a name that is no frame, then a frame.
        form->TimeFrameComboBox->setCurrentText(shown++ == 0 ? "Lunch" : "Night");
        return int(QDialog::Accepted);
    };
    m_fixture.navigator->dropTemplate(m_fixture.find("DAYTIME"), m_fixture.navigator->tree()->profileNode("*PUBLIC"));
    // Two showings and one warning prove that an invalid frame name brings the dialog back instead
    // of ending the drop.
    QCOMPARE(shown, 2);
    QCOMPARE(answers.texts, QStringList{"Please choose a valid timeframe from the list."});
    // One drop writes the assignment into all three tables with Night's id 2 and the template's
    // command.
    QCOMPARE(m_fixture.rows(assignments), (QStringList{"AUD|*PUBLIC|DAYTIME|2|OPNQRYF", "RES|*PUBLIC|DAYTIME|2|OPNQRYF",
                                             "SEC|*PUBLIC|DAYTIME|2|OPNQRYF"}));
    QCOMPARE(m_fixture.refreshed(), QStringList{"*PUBLIC *ALL"});
    // The new assignment is the node selected, and the pages are its own.
    QTreeWidgetItem *assigned = m_fixture.find("DAYTIME -- Night");
    QVERIFY(assigned);
    // After the drop, the new assignment node is current, and the Permissions page of the template
    // editor is hidden.
    QCOMPARE(m_fixture.navigator->tree()->currentItem(), assigned);
    QVERIFY(!m_fixture.navigator->isPageVisible(Page::Permissions));
    QCOMPARE(m_fixture.navigator->activePage(), Page::Information);

    // Clearing the log first means the refresh list below holds only what the removal asked for.
    m_fixture.host->clearLog();
    m_fixture.navigator->tree()->setCurrentItem(assigned);
    m_fixture.navigator->Removepolicyfromuser1Click();
    // Removing the node takes its rows out of all three tables.
    QCOMPARE(m_fixture.rows(assignments), QStringList());
    QCOMPARE(m_fixture.refreshed(), QStringList{"*PUBLIC *ALL"});
    QCOMPARE(childTexts(m_fixture.navigator->tree()->profileNode("*PUBLIC")), QStringList());
}

// Eleven frames that start before Workday make Night the thirteenth: it takes no part in
// the assignment pages, yet its assignments hold on the host.
void tst_ResourcesProgram::assignmentBeyondTheTwelfthFrameIsNamedAndRemoved()
{
    // Seeds eleven frames with ids 10 to 20; for example hour 3 gives id 13, name Early13, from
    // 03:00:00 to 03:30:00.
    for (int hour = 0; hour < 11; ++hour)
        m_fixture.seed(QString("INSERT INTO YKTIME VALUES (%1, 'Early%1', ' ', '%2:00:00', '%2:30:00')")
                           .arg(hour + 10)
                           .arg(hour, 2, 10, QChar('0')));
    m_fixture.navigator->signedOn(QString(), HostSimulator::dataLibrary());
    CommandTree *tree = m_fixture.navigator->tree();
    tree->setCurrentItem(tree->profileNode("*PUBLIC"));
    m_fixture.navigator->CommandTreeClick();
    // The two assignments on Night still show under *PUBLIC although Night is not among the frames
    // given pages.
    QCOMPARE(childTexts(tree->profileNode("*PUBLIC")), (QStringList{"NOSTRSQL -- Night", "SCRIPTS -- Night"}));

    Answers answers;
    m_fixture.host->clearLog();
    tree->setCurrentItem(m_fixture.find("NOSTRSQL -- Night"));
    m_fixture.navigator->Removepolicyfromuser1Click();
    // Removing an assignment whose frame has no page raises no box.
    QCOMPARE(answers.texts, QStringList());
    // Only the Night assignment of SCRIPTS remains for *PUBLIC, which shows that the removal
    // matched the template and Night's id 2.
    QCOMPARE(m_fixture.rows("SELECT TEMPLNAME, TIMEID FROM YKMONRES WHERE PROFILE = '*PUBLIC'"),
             QStringList{"SCRIPTS|2"});
    QCOMPARE(m_fixture.refreshed(), QStringList{"*PUBLIC *ALL"});
    QCOMPARE(childTexts(tree->profileNode("*PUBLIC")), QStringList{"SCRIPTS -- Night"});

    // The assignment pages still offer the first twelve frames.
    m_fixture.navigator->AssignPoliciesMenuItemClick();
    // The pages stop at PolicyStore::assignableFrames, although the host now holds more frames
    // than that.
    QCOMPARE(m_fixture.navigator->framePages().size(), PolicyStore::assignableFrames);
}

void tst_ResourcesProgram::applyAsksBeforeReplacingAnotherProfilesPolicies_data()
{
    QTest::addColumn<Dialogs::Button>("answer");
    QTest::addColumn<QStringList>("written");
    // "No" keeps the seeded *PUBLIC assignment; "Yes" replaces it, so both profiles get only
    // BATCHLIMIT on Workday.
    QTest::newRow("no keeps every assignment") << Dialogs::No << QStringList{"*PUBLIC|DAYTIME|2|OPNQRYF"};
    QTest::newRow("yes replaces them")
        << Dialogs::Yes << QStringList{"*PUBLIC|BATCHLIMIT|1|RUNQRY", "QPGMR|BATCHLIMIT|1|RUNQRY"};
}

// The frame pages show the first profile's policies (here none); the second one's own
// assignment goes only when the user says so.
void tst_ResourcesProgram::applyAsksBeforeReplacingAnotherProfilesPolicies()
{
    QFETCH(Dialogs::Button, answer);
    QFETCH(QStringList, written);
    m_fixture.seed("DELETE FROM YKMONRES");
    // Seeds a single Night assignment for *PUBLIC, the second profile in the Who list.
    m_fixture.seed("INSERT INTO YKMONRES (TEMPLNAME, TIMEID, PROFILE, EXITTYPE) VALUES ('DAYTIME', 2, '*PUBLIC', "
                   "'OPNQRYF')");
    m_fixture.navigator->AssignPoliciesMenuItemClick();
    // QPGMR comes first, so the pages show QPGMR's assignments (none); *PUBLIC's own assignment is
    // the one the question warns about.
    m_fixture.navigator->WhoSelectedUsers->addItems({"QPGMR", "*PUBLIC"});
    QTabWidget *pages = m_fixture.navigator->pages();
    pages->setCurrentWidget(m_fixture.navigator->framePages().at(0));
    m_fixture.navigator->chooser("RUNQRY")->setCurrentText("BATCHLIMIT");
    Answers answers(answer);
    m_fixture.navigator->ApplyPolicyAssociationsButtonClick();
    QCOMPARE(answers.texts, QStringList{"Apply gives every profile the policies on these pages. It replaces the "
                                        "policies now assigned to *PUBLIC. Do you wish to continue?"});
    // Ordering by profile puts *PUBLIC before QPGMR in the "Yes" row.
    QCOMPARE(m_fixture.rows("SELECT PROFILE, TEMPLNAME, TIMEID, EXITTYPE FROM YKMONRES ORDER BY 1"), written);
    // The applied label shows only when the write went ahead.
    QCOMPARE(!m_fixture.navigator->PoliciesAppliedLabel->isHidden(), answer == Dialogs::Yes);
}

void tst_ResourcesProgram::typedPolicyMustBeOneOfTheHost()
{
    // A snapshot of every assignment, to show that a refused Apply writes nothing.
    const QStringList before = m_fixture.rows(assignments);
    m_fixture.navigator->AssignPoliciesMenuItemClick();
    m_fixture.navigator->WhoSelectedUsers->addItems({"QPGMR"});
    QTabWidget *pages = m_fixture.navigator->pages();
    // The second frame page is Night; the error text names it.
    pages->setCurrentWidget(m_fixture.navigator->framePages().at(1));
    // DAYTIME is a policy of another command.
    m_fixture.navigator->chooser("RUNQRY")->setCurrentText("DAYTIME");
    Answers answers;
    m_fixture.navigator->ApplyPolicyAssociationsButtonClick();
    // The typed name is checked against the templates of the chooser's own command, so a policy of
    // another command is refused.
    QCOMPARE(answers.texts, QStringList{"There is no policy DAYTIME for Run Query (RUNQRY) (time period Night). "
                                        "Choose one of the list."});
    QCOMPARE(m_fixture.rows(assignments), before);
    // Nothing was written, so no refresh was asked for.
    QCOMPARE(m_fixture.refreshed(), QStringList());
}

// A frame added inside another splits it; the piece after it, whose typed name is
// taken, is named by the user, and a name another frame has is refused.
void tst_ResourcesProgram::piecesOfASplitFrameHaveNamesOfTheirOwn()
{
    // A single frame with id 7 covering almost the whole day, so a frame from 08:00 to 17:00 falls
    // inside it and splits it.
    TTimeFrameForm form(m_fixture.host->connection(),
                        TimeFrameList({TimeFrame{7, "Day", "All day", QTime(0, 0, 1), QTime(23, 59, 59)}}),
                        HostSimulator::dataLibrary());
    // "Yes" accepts the confirmation about splitting; the name prompt is driven with the names in
    // `answered`.
    Answers answers(Dialogs::Yes);
    // The piece after the new frame is prompted three times: "Day" is still held by the piece
    // before, "Work" by the new frame, and "Evening" is free.
    QStringList answered{"Day", "Work", "Evening"};
    answers.drive = [&answered](QDialog *dialog) {
        qobject_cast<TTimeNamePromptForm *>(dialog)->NameMaskEdit->setText(answered.takeFirst());
        return int(QDialog::Accepted);
    };
    form.NameMaskEdit->setText("Work");
    form.StartTime->setTime(QTime(8, 0));
    form.EndTime->setTime(QTime(17, 0));
    form.AddButtonClick();
    // All three names were used, so the prompt appeared exactly three times.
    QCOMPARE(answered, QStringList());
    const QString taken = "Name for time range already exists. Please enter a unique name.";
    // The first box is the split confirmation; the two after it refuse the taken names.
    QCOMPARE(answers.texts.mid(1), (QStringList{taken, taken}));
    QStringList names;
    for (const TimeFrame &frame : form.list().frames())
        names << frame.name;
    // The frames end in time order: the piece before keeps its name, then the new frame, then the
    // renamed piece after.
    QCOMPARE(names, (QStringList{"Day", "Work", "Evening"}));
}

void tst_ResourcesProgram::timesAreTypedIntoTheFrameEditor()
{
    TTimeFrameForm form(m_fixture.host->connection(),
                        TimeFrameList({TimeFrame{7, "Day", "Business hours of the head office", QTime(8, 0),
                                                 QTime(17, 0)}}),
                        HostSimulator::dataLibrary());
    // A fixed size keeps the column widths the same on every run.
    form.resize(664, 325);
    form.show();
    // The clicks and keys below need the form exposed on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A click into the hours and the digits typed: the time is what was typed.
    const auto typeInto = [](QTimeEdit *edit, const QString &digits) {
        QLineEdit *text = edit->findChild<QLineEdit *>();
        // A click 3 pixels in from the left lands in the hour section, so the typed digits fill
        // hours then minutes; processing events lets the click set the section first.
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(3, text->height() / 2));
        QCoreApplication::processEvents();
        QTest::keyClicks(edit, digits);
    };
    // "0730" typed gives 07:30 and "1115" gives 11:15.
    typeInto(form.StartTime, "0730");
    typeInto(form.EndTime, "1115");
    QCOMPARE(form.StartTime->time(), QTime(7, 30));
    QCOMPARE(form.EndTime->time(), QTime(11, 15));
    // The description column takes the room the others leave: a description shows whole.
    QTreeWidget *list = form.TimeList;
    const QString description = list->topLevelItem(0)->text(1);
    // The description must fit whole in its column's width, the room left by the other columns.
    QVERIFY2(list->fontMetrics().horizontalAdvance(description) < list->columnWidth(1),
             qPrintable(QString::number(list->columnWidth(1))));
}

void tst_ResourcesProgram::firstReportOpensAtAReadableSize()
{
    // Adds a SQLite data source over the host's data library file, so the report can read the same
    // tables the host holds.
    QVERIFY(SqliteDataSource::add(m_registryDir.path(), "PILVARO_RES",
                                  m_fixture.host->host().libraryFile(HostSimulator::dataLibrary())));
    Registry system;
    QVERIFY(system.openKey(TBsComm::systemKey(ActiveHost::systemName()), true));
    // The system's registry key names that data source for reports.
    system.writeString(QStringLiteral("Odbc"), QStringLiteral("PILVARO_RES"));
    ProgramShell shell(ResourcesShell::describe());
    Answers answers;
    signOn(shell, answers);
    // A fixed size gives the MDI area room for a report larger than the size checked below.
    shell.resize(1000, 700);
    shell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shell));
    auto *navigator = shell.findChild<PolicyNavigator *>();
    // Emitting the signal directly opens the report as the navigator's request would.
    emit navigator->reportRequested("Policies by Interface");
    QCOMPARE(answers.texts, QStringList());
    const QList<QMdiSubWindow *> reports = shell.MdiArea->subWindowList();
    QCOMPARE(reports.size(), 1);
    // The first report's window must be at least 500 by 250.
    QVERIFY2(reports.first()->width() >= 500 && reports.first()->height() >= 250,
             qPrintable(QString("%1x%2").arg(reports.first()->width()).arg(reports.first()->height())));
    // Under the program's icon, not the toolkit's.
    QCOMPARE(reports.first()->windowIcon().pixmap(16).toImage(),
             ProgramIcon::of(ProgramIcon::Program::Resources).pixmap(16).toImage());
}

void tst_ResourcesProgram::deletedFrameTakesOnlyItsAssignments()
{
    // The inserts leave TEMPLNAME and TIMEID out; the checks below show that these rows default to
    // TIMEID 0 and a blank template, as other programs' rows do.
    m_fixture.seed("INSERT INTO YKMONSEC (PROFILE, STARTTIME, ENDTIME, EXITTYPE) VALUES ('QPGMR', '00:00:00', '00:00:00', "
         "'ODBC')");
    m_fixture.seed("INSERT INTO YKMONAUD (PROFILE, EXITTYPE) VALUES ('QPGMR', 'ODBC')");
    // A Night assignment in the audit table, which deleting Night must remove.
    m_fixture.seed("INSERT INTO YKMONAUD (TEMPLNAME, TIMEID, PROFILE, EXITTYPE) VALUES ('NOSTRSQL', 2, '*PUBLIC', 'STRSQL')");
    const QString otherPrograms = "SELECT 'AUD', PROFILE, EXITTYPE FROM YKMONAUD WHERE TIMEID = 0 AND TEMPLNAME = ' ' "
                                  "UNION ALL SELECT 'SEC', PROFILE, EXITTYPE FROM YKMONSEC WHERE TIMEID = 0 AND "
                                  "TEMPLNAME = ' ' ORDER BY 1, 2, 3";
    const QStringList kept = m_fixture.rows(otherPrograms);
    QVERIFY(kept.contains("AUD|QPGMR|ODBC"));
    QVERIFY(kept.contains("SEC|QPGMR|ODBC"));
    Answers answers(Dialogs::Yes);
    // Deletes Night in the frame editor and presses OK; the form's own result becomes the modal
    // result.
    answers.drive = [](QDialog *dialog) {
        auto *form = qobject_cast<TTimeFrameForm *>(dialog);
        form->TimeList->setCurrentItem(form->TimeList->findItems("Night", Qt::MatchExactly).first());
        form->DeleteButtonClick();
        form->OkButtonClick();
        return form->result();
    };
    m_fixture.navigator->DefineWorkdayMenuItemClick();
    // The one box is the warning that the frame's assignments go too, answered "Yes".
    QCOMPARE(answers.texts,
             QStringList{"All policies assigned to users with this time will be deleted. Do you wish to continue?"});
    QCOMPARE(m_fixture.rows("SELECT TIMENAME FROM YKTIME"), QStringList{"Workday"});
    // Only the Workday (id 1) resource rows remain.
    QCOMPARE(m_fixture.rows("SELECT TEMPLNAME, TIMEID FROM YKMONRES ORDER BY 1"), (QStringList{"BATCHLIMIT|1", "DAYTIME|1",
                                                                                   "SQLGOVERN|1"}));
    QCOMPARE(m_fixture.rows("SELECT COUNT(*) FROM YKMONAUD WHERE TIMEID = 2"), QStringList{"0"});
    // The rows with id 0 and no template are left exactly as they were.
    QCOMPARE(m_fixture.rows(otherPrograms), kept);
    // Deleting a frame refreshes the host for every profile and every policy.
    QCOMPARE(m_fixture.refreshed(), QStringList{"*ALL *ALL"});
    // *PUBLIC's assignments were all on Night, so its node is left with no children.
    QCOMPARE(childTexts(m_fixture.navigator->tree()->profileNode("*PUBLIC")), QStringList());
}

void tst_ResourcesProgram::frameTheEditorCannotReadStaysWithItsAssignments()
{
    // Written by SQL with an end the editor cannot read; its assignment is in all three tables.
    m_fixture.seed("INSERT INTO YKTIME VALUES (3, 'Odd', 'Until the end of the day', '18:00:00', '24:00:00')");
    // Puts the same QPGMR assignment on the unreadable frame into each of the three tables.
    for (const char *table : {"YKMONAUD", "YKMONRES", "YKMONSEC"})
        m_fixture.seed(QStringLiteral("INSERT INTO %1 (TEMPLNAME, TIMEID, PROFILE, EXITTYPE) VALUES ('SQLGOVERN', 3, "
                                      "'QPGMR', 'IBMCA')")
                           .arg(QLatin1String(table)));
    const QString oddAssignments = "SELECT 'AUD', TEMPLNAME FROM YKMONAUD WHERE TIMEID = 3 UNION ALL SELECT 'RES', "
                                   "TEMPLNAME FROM YKMONRES WHERE TIMEID = 3 UNION ALL SELECT 'SEC', TEMPLNAME FROM "
                                   "YKMONSEC WHERE TIMEID = 3 ORDER BY 1";
    Answers answers(Dialogs::Yes);
    QStringList shown;
    answers.drive = [&shown](QDialog *dialog) {
        auto *form = qobject_cast<TTimeFrameForm *>(dialog);
        for (int i = 0; i < form->TimeList->topLevelItemCount(); ++i)
            shown << form->TimeList->topLevelItem(i)->text(0);
        form->TimeList->setCurrentItem(form->TimeList->findItems("Night", Qt::MatchExactly).first());
        form->DeleteButtonClick();
        form->OkButtonClick();
        return form->result();
    };
    m_fixture.navigator->DefineWorkdayMenuItemClick();
    // The editor lists only the frames it could read; Odd is not offered.
    QCOMPARE(shown, (QStringList{"Workday", "Night"}));
    // Two boxes: the could-not-read notice, then the confirmation of Night's deletion.
    QCOMPARE(answers.texts.size(), 2);
    QVERIFY2(answers.texts.first().contains("The time frame Odd (18:00:00 to 24:00:00) could not be read."),
             qPrintable(answers.texts.first()));
    // Night went as asked; the frame that was not shown stays as it was, with its assignments.
    QCOMPARE(m_fixture.rows("SELECT TIMEID, TIMENAME, TIMESTART, TIMEEND FROM YKTIME ORDER BY TIMEID"),
             (QStringList{"1|Workday|08:00:00|17:00:00", "3|Odd|18:00:00|24:00:00"}));
    QCOMPARE(m_fixture.rows(oddAssignments), (QStringList{"AUD|SQLGOVERN", "RES|SQLGOVERN", "SEC|SQLGOVERN"}));
    QCOMPARE(m_fixture.rows("SELECT COUNT(*) FROM YKMONRES WHERE TIMEID = 2"), QStringList{"0"});
}

// Id 0 is the frame of the security and monitor programs' rows, which belong to no
// frame: a YKTIME row of that id is no frame the editor may delete.
void tst_ResourcesProgram::frameOfIdZeroLeavesTheOtherProgramsRows()
{
    // A frame row with id 0, which the test's own comment says is the id of rows that belong to no
    // frame.
    m_fixture.seed("INSERT INTO YKTIME VALUES (0, 'Zero', 'Written by SQL', '01:00:00', '02:00:00')");
    m_fixture.seed("INSERT INTO YKMONSEC (PROFILE, STARTTIME, ENDTIME, EXITTYPE) VALUES ('QPGMR', '00:00:00', '00:00:00', "
                   "'ODBC')");
    m_fixture.seed("INSERT INTO YKMONAUD (PROFILE, EXITTYPE) VALUES ('QPGMR', 'ODBC')");
    const QString otherPrograms = "SELECT 'AUD', PROFILE, EXITTYPE FROM YKMONAUD WHERE TEMPLNAME = ' ' UNION ALL "
                                  "SELECT 'SEC', PROFILE, EXITTYPE FROM YKMONSEC WHERE TEMPLNAME = ' ' ORDER BY 1, 2, 3";
    const QStringList kept = m_fixture.rows(otherPrograms);
    QVERIFY(kept.contains("SEC|QPGMR|ODBC"));
    Answers answers(Dialogs::Yes);
    QStringList shown;
    answers.drive = [&shown](QDialog *dialog) {
        auto *form = qobject_cast<TTimeFrameForm *>(dialog);
        for (int i = 0; i < form->TimeList->topLevelItemCount(); ++i)
            shown << form->TimeList->topLevelItem(i)->text(0);
        // Zero is deleted only if the editor lists it; the `shown` check below proves it is not
        // listed, so OK writes nothing against id 0.
        if (const QList<QTreeWidgetItem *> zero = form->TimeList->findItems("Zero", Qt::MatchExactly); !zero.isEmpty()) {
            form->TimeList->setCurrentItem(zero.first());
            form->DeleteButtonClick();
        }
        form->OkButtonClick();
        return form->result();
    };
    m_fixture.navigator->DefineWorkdayMenuItemClick();
    QCOMPARE(shown, (QStringList{"Workday", "Night"}));
    // value(0) yields an empty string when no box appeared, so the check fails with a message
    // instead of indexing an empty list.
    QVERIFY2(answers.texts.value(0).contains("The time frame Zero (01:00:00 to 02:00:00) has the id 0, which is no time frame's."),
             qPrintable(answers.texts.value(0)));
    QCOMPARE(m_fixture.rows(otherPrograms), kept);
    // All three frame rows remain, including Zero.
    QCOMPARE(m_fixture.rows("SELECT TIMEID, TIMENAME FROM YKTIME ORDER BY TIMEID"),
             (QStringList{"0|Zero", "1|Workday", "2|Night"}));
    // Nor is it offered for an assignment.
    m_fixture.navigator->AssignPoliciesMenuItemClick();
    // Only Workday and Night get assignment pages.
    QCOMPARE(m_fixture.navigator->framePages().size(), 2);
}

// Cancel after Apply: the frames written stand, so the host and the window take them up.
void tst_ResourcesProgram::framesAppliedBeforeCancelAreTakenUp()
{
    Answers answers(Dialogs::Yes);
    answers.drive = [](QDialog *dialog) {
        auto *form = qobject_cast<TTimeFrameForm *>(dialog);
        form->TimeList->setCurrentItem(form->TimeList->findItems("Night", Qt::MatchExactly).first());
        form->DeleteButtonClick();
        // Apply writes the deletion before Cancel, so Cancel cannot undo it.
        form->ApplyButtonClick();
        form->CancelButton->click();
        return form->result();
    };
    m_fixture.navigator->DefineWorkdayMenuItemClick();
    QCOMPARE(m_fixture.rows("SELECT TIMENAME FROM YKTIME"), QStringList{"Workday"});
    // The applied deletion refreshes the host even though the dialog ended in Cancel.
    QCOMPARE(m_fixture.refreshed(), QStringList{"*ALL *ALL"});
    QCOMPARE(childTexts(m_fixture.navigator->tree()->profileNode("*PUBLIC")), QStringList());
    m_fixture.navigator->AssignPoliciesMenuItemClick();
    // The window rereads the frames, so only Workday has an assignment page.
    QCOMPARE(m_fixture.navigator->framePages().size(), 1);
}

void tst_ResourcesProgram::installDialogFollowsTheHostsExits_data()
{
    QTest::addColumn<bool>("install");
    QTest::addColumn<QList<bool>>("checked");
    QTest::addColumn<QList<bool>>("enabled");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("after");

    // On the host only RUNQRY's exit is installed.
    QTest::newRow("install") << true << QList<bool>{true, false, false, false, false}
                             << QList<bool>{false, true, true, true, true} << "ADDRVEXIT FUNCTION(*ODBC)"
                             << "ODBC|YKRVEXIT";
    QTest::newRow("uninstall") << false << QList<bool>{false, false, false, false, false}
                               << QList<bool>{true, false, false, false, false} << "RMVRVEXIT FUNCTION(*RUNQRY)"
                               << "RUNQRY|*NONE";
}

void tst_ResourcesProgram::installDialogFollowsTheHostsExits()
{
    QFETCH(bool, install);
    QFETCH(QList<bool>, checked);
    QFETCH(QList<bool>, enabled);
    QFETCH(QString, command);
    QFETCH(QString, after);
    Answers answers;
    QList<bool> shownChecked;
    QList<bool> shownEnabled;
    answers.drive = [&](QDialog *dialog) {
        auto *form = qobject_cast<TInstallForm *>(dialog);
        // Records each box's checked and enabled state as the form first shows them.
        for (const QCheckBox *box : form->CheckBoxes) {
            shownChecked << box->isChecked();
            shownEnabled << box->isEnabled();
        }
        // Install ticks the third box (the ODBC exit); uninstall ticks the first (RUNQRY).
        form->CheckBoxes.at(install ? 2 : 0)->setChecked(true);
        return int(QDialog::Accepted);
    };
    TInstallForm::InstallorUninstall(install, m_fixture.navigator->connection(), nullptr);
    QCOMPARE(shownChecked, checked);
    QCOMPARE(shownEnabled, enabled);
    QCOMPARE(answers.texts, QStringList());
    // Exactly one command reaches the host, naming only the exit ticked.
    QCOMPARE(m_fixture.host->host().commands(), QStringList{command});
    // The function name is the part of `after` before '|', for example "ODBC" from
    // "ODBC|YKRVEXIT".
    const QString function = after.section('|', 0, 0);
    QCOMPARE(m_fixture.rows("SELECT COMMAND, PROGRAM FROM QSYS/HSRVEXIT WHERE COMMAND = '" + function + "'"), QStringList{after});
}

void tst_ResourcesProgram::hostRefusesAUserWithoutThePrivilege()
{
    // Removes QPGMR's row from the privilege table so the host refuses the write.
    m_fixture.seed("DELETE FROM YKPRIVUSR WHERE USERID = 'QPGMR'");
    Answers answers;
    // The dialog whose assignment the host refused comes back with the frame chosen;
    // the user then cancels it.
    QStringList chosen;
    // The first showing has Workday chosen and picks Night; after the refusal the dialog comes
    // back with Night still chosen, and the second showing cancels.
    answers.drive = [&chosen](QDialog *dialog) {
        QComboBox *frames = qobject_cast<TPolicyAssignmentForm *>(dialog)->TimeFrameComboBox;
        chosen << frames->currentText();
        if (chosen.size() > 1)
            return int(QDialog::Rejected);
        frames->setCurrentText("Night");
        return int(QDialog::Accepted);
    };
    const QStringList before = m_fixture.rows(assignments);
    m_fixture.navigator->dropTemplate(m_fixture.find("DAYTIME"), m_fixture.navigator->tree()->profileNode("*PUBLIC"));
    QCOMPARE(chosen, (QStringList{"Workday", "Night"}));
    QCOMPARE(answers.texts.size(), 1);
    // The refusal names the policy and the profile and carries the host's SQL code.
    QVERIFY2(answers.texts.first().startsWith("The policy DAYTIME was not assigned to *PUBLIC."),
             qPrintable(answers.texts.first()));
    QVERIFY2(answers.texts.first().contains("SQL0551"), qPrintable(answers.texts.first()));
    // A refused assignment writes no rows and asks for no refresh.
    QCOMPARE(m_fixture.rows(assignments), before);
    QCOMPARE(m_fixture.refreshed(), QStringList());
}

void tst_ResourcesProgram::optionsStoreHoursAndShowThemAsDays()
{
    Answers answers;
    QStringList shown;
    answers.drive = [&shown](QDialog *dialog) {
        auto *form = qobject_cast<TOptionsForm *>(dialog);
        // Records the three fields as shown, joined by '|', each time the dialog opens.
        shown << form->OptionsDaysEdit->text() + '|' + form->OptionsHoursEdit->text() + '|'
                     + form->OptionsJobRestEdit->text();
        // 0 days and 30 hours are entered; Apply writes them before the drive returns.
        form->OptionsDaysEdit->setText("0");
        form->OptionsHoursEdit->setText("30");
        form->OptionsJobRestEdit->setText("15");
        form->findChild<QPushButton *>("OptionsApplyButton")->click();
        return form->result();
    };
    TOptionsForm::Options1Click(m_fixture.navigator->connection(), nullptr);
    // Hours are stored as a total: 0 days times 24 plus 30 gives 30.
    QCOMPARE(m_fixture.rows("SELECT RVCLNHRS, RVRESET FROM YKRVOPT"), QStringList{"30|15"});
    TOptionsForm::Options1Click(m_fixture.navigator->connection(), nullptr);
    // On reopening, the 30 stored hours show as 1 day and 6 hours, with the reset value 15
    // unchanged.
    QCOMPARE(shown.last(), "1|6|15");
    QCOMPARE(answers.texts, QStringList());
}

// Two rows, where the host keeps one: the dialog says so and offers no values of its own
// that OK would store over the host's.
void tst_ResourcesProgram::optionsNotReadAreNotWrittenBlindly()
{
    // A second options row makes the read ambiguous.
    m_fixture.seed("INSERT INTO YKRVOPT VALUES (720, 15)");
    const QStringList before = m_fixture.rows("SELECT RVCLNHRS, RVRESET FROM YKRVOPT ORDER BY 1");
    Answers answers;
    QStringList shown;
    answers.drive = [&shown](QDialog *dialog) {
        auto *form = qobject_cast<TOptionsForm *>(dialog);
        shown << form->OptionsDaysEdit->text() + '|' + form->OptionsHoursEdit->text() + '|'
                     + form->OptionsJobRestEdit->text();
        // OK is pressed with the fields as shown, all blank.
        form->findChild<QPushButton *>("OptionsOKButton")->click();
        return form->result();
    };
    TOptionsForm::Options1Click(m_fixture.navigator->connection(), nullptr);
    // No values are shown when the options row could not be read.
    QCOMPARE(shown, QStringList{"||"});
    // The read failure is reported, and OK then refuses the blank days field, so nothing is
    // written.
    QCOMPARE(answers.texts, (QStringList{"Bad result set result from YKRVOPT",
                                         "'' is not a valid number of days. Enter a whole number of 0 or more."}));
    QCOMPARE(m_fixture.rows("SELECT RVCLNHRS, RVRESET FROM YKRVOPT ORDER BY 1"), before);
}

void tst_ResourcesProgram::deleteKeyOnATemplateAsksFirst_data()
{
    QTest::addColumn<Dialogs::Button>("answer");
    QTest::addColumn<QStringList>("left");

    // The two columns count DAYTIME's template rows and its resource assignment rows; "Yes" leaves
    // neither, "No" keeps one of each.
    QTest::newRow("yes") << Dialogs::Yes << QStringList{"0|0"};
    QTest::newRow("no") << Dialogs::No << QStringList{"1|1"};
}

void tst_ResourcesProgram::deleteKeyOnATemplateAsksFirst()
{
    QFETCH(Dialogs::Button, answer);
    QFETCH(QStringList, left);
    Answers answers(answer);
    CommandTree *tree = m_fixture.navigator->tree();
    tree->setCurrentItem(m_fixture.find("DAYTIME"));
    // The Delete key pressed on the tree asks before deleting the current template.
    QTest::keyClick(tree, Qt::Key_Delete);
    QCOMPARE(answers.texts, QStringList{"Delete the policy DAYTIME and its assignments to profiles?"});
    QCOMPARE(m_fixture.rows("SELECT (SELECT COUNT(*) FROM YKTEMPLSEC WHERE TEMPLNAME = 'DAYTIME'), "
                  "(SELECT COUNT(*) FROM YKMONRES WHERE TEMPLNAME = 'DAYTIME')"),
             left);
    // The tree drops the node only when the deletion went ahead.
    QCOMPARE(childTexts(tree->commandNode("OPNQRYF")), answer == Dialogs::Yes ? QStringList() : QStringList{"DAYTIME"});
}


// Starts the window as the program does: chooser, sign-on on the test's host.
void tst_ResourcesProgram::signOn(ProgramShell &shell, Answers &answers)
{
    // Counts how many times the connection chooser has appeared.
    int choosers = 0;
    answers.drive = [&choosers](QDialog *dialog) {
        // A refused sign-on offers the chooser again: leave it then.
        if (qobject_cast<TConnectForm *>(dialog) && ++choosers > 1)
            return int(QDialog::Rejected);
        // ShellHost::signOn fills the sign-on dialogs with the fixture's user and password; for
        // any dialog it does not handle, the dialog's own result is returned.
        return ShellHost::signOn(dialog, HostFixture::user(), HostFixture::password()).value_or(dialog->result());
    };
    // Runs the start-up the main timer would run, all within this call, with dialogs going to
    // `drive`.
    shell.MainTimerTimer();
    // Cleared so that dialogs opened later by the test are rejected, unless the test sets its own
    // drive.
    answers.drive = {};
}

void tst_ResourcesProgram::menusInTheirOrder_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("entries");
    // The row's name doubles as the menu's object name; the empty name stands for the menu bar.
    const auto row = [](const char *menu, const QStringList &entries) {
        QTest::newRow(menu) << QString::fromLatin1(menu) << entries;
    };
    row("", {"File1 &File", "Configuration1 &Configuration", "Policies1 &Policies", "Window1 &Window", "Help1 &Help"});
    row("File1", {"Connection1 &Change connection...", "-", "Printsetup2 &Print setup...", "-", "Exit2 &Exit"});
    row("Configuration1", {"DefineWorkdayMenuItem &Define workday...", "-",
                           "Installpolicymanager1 &Install policy manager...",
                           "Uninstallpolicymanager1 &Uninstall policy manager...", "-", "Options1 &Options..."});
    // The Policies menu ends in a hidden separator and a hidden Privileges item.
    row("Policies1", {"AssignPoliciesMenuItem &Assign policies", "Definepolicies1 &Define policies", "- hidden",
                      "Privileges1 &Privileges... hidden"});
    row("Definepolicies1", {"RUNQRY1 RUN&QRY command...", "OPNQRYF1 &OPNQRYF command...",
                            "SQLstatements1 S&QL statements (ODBC)...", "STRSQL1 &STRSQL command...",
                            "RUNSQLSTM1 &RUNSQLSTM command..."});
    row("Window1", {"Tile1 &Tile", "Cascade1 &Cascade", "Arrangeicons1 &Arrange icons", "-"});
    row("Help1", {"Contents1 &Contents...", "Searchforhelpon1 &Search for help on...",
                  "Howtousehelp1 &How to use help...", "-", "About1 &About..."});
}

void tst_ResourcesProgram::menusInTheirOrder()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, entries);
    ProgramShell shell(ResourcesShell::describe());
    QVERIFY(shell.isUsable());
    Answers answers;
    signOn(shell, answers);
    QCOMPARE(answers.texts, QStringList());
    // For the menu bar, each entry is its menu's object name and its caption.
    if (menu.isEmpty()) {
        QStringList bar;
        for (const QAction *action : shell.menuBar()->actions())
            bar << action->menu()->objectName() + ' ' + action->text();
        QCOMPARE(bar, entries);
        return;
    }
    // The menu is looked up by object name anywhere under the shell.
    const QMenu *found = shell.findChild<QMenu *>(menu);
    QVERIFY(found);
    QCOMPARE(entriesOf(found), entries);
}

void tst_ResourcesProgram::toolBarButtonsAndHints()
{
    ProgramShell shell(ResourcesShell::describe());
    QStringList buttons;
    // Separators are skipped, so the list holds only the buttons' tooltips, in toolbar order.
    for (const QAction *action : shell.findChild<QToolBar *>(QStringLiteral("ToolBar1"))->actions()) {
        if (!action->isSeparator())
            buttons << action->toolTip();
    }
    QCOMPARE(buttons, (QStringList{"Run Query", "Open Query File", "ODBC/JDBC", "Start SQL", "Run SQL Statement",
                                   "Global reports", "Options", "Define workday"}));
    // The options button's action must also be findable by this object name.
    QVERIFY(shell.findChild<QAction *>(QStringLiteral("RVoptionsSpeedButton")));
}

void tst_ResourcesProgram::menuCommandsOpenTheirWindows_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("windows");
    // An empty topic means the help file opened without a fragment.
    QTest::addColumn<QString>("helpTopic"); // the help file's anchor opened; "-" for none
    QTest::newRow("change connection") << "Connection1" << QStringList{"TChgSysForm"} << "-";
    QTest::newRow("print setup") << "Printsetup2" << QStringList{"QPageSetupDialog"} << "-";
    QTest::newRow("about") << "About1" << QStringList{"TAboutForm"} << "-";
    QTest::newRow("contents") << "Contents1" << QStringList() << "";
    QTest::newRow("search") << "Searchforhelpon1" << QStringList() << "search";
    QTest::newRow("how to use help") << "Howtousehelp1" << QStringList() << "using-help";
    QTest::newRow("tile") << "Tile1" << QStringList() << "-";
    QTest::newRow("cascade") << "Cascade1" << QStringList() << "-";
    QTest::newRow("arrange icons") << "Arrangeicons1" << QStringList() << "-";
}

void tst_ResourcesProgram::menuCommandsOpenTheirWindows()
{
    QFETCH(QString, command);
    QFETCH(QStringList, windows);
    QFETCH(QString, helpTopic);
    ProgramShell shell(ResourcesShell::describe());
    // "-" stays when no help file was opened.
    QString opened = QStringLiteral("-");
    // Records the fragment of the URL the help file would open, without opening anything.
    HelpFile::setOpener([&opened](const QUrl &url) {
        opened = url.fragment();
        return true;
    });
    QStringList redBold;
    Answers answers;
    answers.drive = [&redBold](QDialog *dialog) {
        // Collects the text of every label named "Edition" that is drawn bold and in red.
        for (const QLabel *label : dialog->findChildren<QLabel *>(QStringLiteral("Edition"))) {
            if (label->font().bold() && label->palette().color(QPalette::WindowText) == Qt::red)
                redBold << label->text();
        }
        return int(QDialog::Rejected);
    };
    // Triggering the action runs the command as a menu click would; the hooks reject any dialog it
    // opens.
    shell.findChild<QAction *>(command)->trigger();
    // Reset at once, so later tests open help files normally.
    HelpFile::setOpener({});
    QCOMPARE(answers.windows, windows);
    QCOMPARE(answers.texts, QStringList());
    QCOMPARE(opened, helpTopic);
    if (command == QLatin1String("About1"))
        QCOMPARE(redBold, QStringList{QStringLiteral("ardova/RESOURCES")});
    // A cancelled change of connection keeps the window's caption.
    QCOMPARE(shell.windowTitle(), QStringLiteral("ardova/RESOURCES"));
}

void tst_ResourcesProgram::exitClosesTheWindow()
{
    ProgramShell shell(ResourcesShell::describe());
    shell.show();
    shell.findChild<QAction *>(QStringLiteral("Exit2"))->trigger();
    // The Exit action hides the shell; since quitting on the last window is turned off, the test
    // run goes on.
    QVERIFY(!shell.isVisible());
}

void tst_ResourcesProgram::takesCommandsOnlyOnceSignedOn()
{
    ProgramShell shell(ResourcesShell::describe());
    // Enabled states of the menu bar, the first toolbar and the central widget, in that order.
    const auto started = [&shell] {
        return QList<bool>{shell.menuBar()->isEnabled(), shell.findChild<QToolBar *>()->isEnabled(),
                           shell.centralWidget()->isEnabled()};
    };
    // All three are disabled until sign-on succeeds.
    QCOMPARE(started(), (QList<bool>{false, false, false}));
    Answers answers;
    signOn(shell, answers);
    QCOMPARE(answers.texts, QStringList());
    // After sign-on the caption gains " - " and the system's name.
    QCOMPARE(shell.windowTitle(), QStringLiteral("ardova/RESOURCES - ") + ActiveHost::systemName());
    QCOMPARE(started(), (QList<bool>{true, true, true}));
}

namespace {

const QString newerClient = "A newer version of the Pilvaro client is available.  Install the latest version to "
                            "ensure proper operation.";

QString serverTooOld(const QString &level)
{
    return "ardova/RESOURCES requires the Quillantrex server to be version DBA2.5.000 or higher. This iSeries is "
           "currently at version " + level + ". You must either install an updated Quillantrex Server on your "
           "iSeries or connect to a different system.";
}

} // namespace

void tst_ResourcesProgram::signOnFollowsTheProgramsRules_data()
{
    QTest::addColumn<QString>("serverLevel");
    QTest::addColumn<QString>("newestClient");
    QTest::addColumn<QString>("seed");
    // A nonzero value replaces the host's level exchange with one that answers this code.
    QTest::addColumn<int>("returnCode"); // the exchange's own, when not 0
    QTest::addColumn<bool>("signedOn");
    QTest::addColumn<QStringList>("texts");

    const QString current = "DBA4.0.001";
    // The lowest accepted level signs on; one patch step below it is refused.
    QTest::newRow("lowest server level") << "DBA2.5.000" << current << QString() << 0 << true << QStringList();
    QTest::newRow("server level just below") << "DBA2.4.999" << current << QString() << 0 << false
                                             << QStringList{serverTooOld("DBA2.4.999")};
    QTest::newRow("newer client advised") << current << "DBA4.0.002" << QString() << 0 << true
                                          << QStringList{newerClient};
    // The advice about a newer client comes first, then the refusal of the old server.
    QTest::newRow("advice, then server too old") << "DBA2.0.000" << "DBA4.0.002" << QString() << 0 << false
                                                 << QStringList{newerClient, serverTooOld("DBA2.0.000")};
    // The privilege row refuses the CONNECT privilege for QPGMR.
    QTest::newRow("CONNECT refused") << current << current
                                     << "INSERT INTO YKPRIVUSR VALUES ('CONNECT', 'QPGMR', 'NO')" << 0 << false
                                     << QStringList{"You are not authorized to use Pilvaro on this system.  Contact "
                                                    "your administrator for authorization."};
    // With the privilege table gone, the privileges cannot be read and sign-on is refused.
    QTest::newRow("privileges unreadable") << current << current << "DROP TABLE YKPRIVUSR" << 0 << false
                                           << QStringList{"The privileges of this user could not be read.  Check "
                                                          "the AS/400 joblog for more information."};
    // The exchange's code 7 appears in the text shown.
    QTest::newRow("exchange error") << current << current << QString() << 7 << false
                                    << QStringList{"An error occurred while exchanging information with the server.  "
                                                   "Check the iSeries joblog for more information.  The error code "
                                                   "is 7."};
}

// The level exchange's answers and the privilege rows decide whether the window takes
// commands; a refusal shows the program's own text and leaves it unconnected.
void tst_ResourcesProgram::signOnFollowsTheProgramsRules()
{
    // `spoil` is called before the changes below, which touch the levels, the privilege table and
    // the level exchange.
    m_fixture.spoil(); // its levels, privilege table and level exchange
    QFETCH(QString, serverLevel);
    QFETCH(QString, newestClient);
    QFETCH(QString, seed);
    // Writes one value into the host's HSSYSVAL table in QSYS, failing the test if the host
    // reports an error.
    const auto setLevel = [this](const QString &name, const QString &value) {
        const QueryResult result = m_fixture.host->host().query(
            "QSYS", "UPDATE HSSYSVAL SET VALUE = '" + value + "' WHERE NAME = '" + name + "'");
        QVERIFY2(result.ok, qPrintable(result.error));
    };
    setLevel("SERVERLEVEL", serverLevel);
    setLevel("CLIENTLEVEL", newestClient);
    if (!seed.isEmpty())
        m_fixture.seed(seed);
    QFETCH(int, returnCode);
    if (returnCode != 0) {
        m_fixture.host->host().registerProgram("YKGETINF", [returnCode](ProgramCall &call) {
            call.setOutput("SERVERLEVEL", QStringLiteral("DBA4.0.001"));
            call.setOutput("RETURNCODE", qint64(returnCode));
        });
    }

    ProgramShell shell(ResourcesShell::describe());
    Answers answers;
    signOn(shell, answers);

    QFETCH(bool, signedOn);
    QFETCH(QStringList, texts);
    QCOMPARE(answers.texts, texts);
    // Only a successful sign-on enables the menu bar and puts the system's name at the end of the
    // caption.
    QCOMPARE(shell.menuBar()->isEnabled(), signedOn);
    QCOMPARE(shell.windowTitle().endsWith(ActiveHost::systemName()), signedOn);
}

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_ResourcesProgram)
#include "tst_ResourcesProgram.moc"
