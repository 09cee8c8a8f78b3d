/*
 * Drives the whole security program against a ShellHost: a ProgramShell built from
 * SecurityShell::describe(), with the host's data library reachable through an SQLite-backed ODBC
 * data source named in the registry. init installs one dialog answerer for each test: it collects
 * box texts in m_boxes and answers the welcome dialog (TMainUasWizForm) according to
 * m_welcomeChoice. start() builds the shell and runs its first timer tick at once, so sign-on and
 * the welcome have happened before a test checks anything. Tests then check the open views by key,
 * the boxes and the registry. cleanup destroys the shell before ending the fixture's test, and
 * clears NoUasWiz so the welcome shows again at the next start.
 */
#include "clientshell/ProgramShell.h"
#include "clientshell/systems/HostSystems.h"
#include "hostaccess/TBsSysList.h"
#include "hostsim/HostSimulator.h"
#include "platform/Dialogs.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"
#include "security/SecurityShell.h"
#include "clientshell/policies/TMainUasWizForm.h"
#include "security/TPolicyForm.h"
#include "security/TSecEditForm.h"
#include "clientshell/TReportChild.h"
#include "tests/fixtures/ShellHost.h"
#include "tests/fixtures/SqliteDataSource.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTabBar>
#include <QToolBar>
#include <QtTest>

namespace {

const QString systemName = QStringLiteral("GUARDSYS");
const QString user = QStringLiteral("OFFICER");
const QString password = QStringLiteral("Officer-pass1");

} // namespace

// The security program against a real host: it signs on, registers its catalogue,
// offers its welcome dialog, opens its views through the privileges the host grants,
// and the browser shows the catalogue's reports.
class tst_SecurityProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startsSignsOnAndOpensThePolicyListFromTheWelcome();
    void browserShowsTheCatalogueTabsAndRows();
    void refusedPrivilegesKeepTheViewsClosed();
    void assistViewShowsTheWelcome();

private:
    std::unique_ptr<ProgramShell> start();
    QStringList openViews() const;

    // Holds the data source files for the whole test case; it is removed when the test object is
    // destroyed.
    QTemporaryDir m_odbcDir;
    std::unique_ptr<ShellHost> m_fixture;
    // Not owned; points into m_fixture, which lives as long as the test object.
    HostSimulator *m_host = nullptr;
    std::unique_ptr<ProgramShell> m_shell;
    QStringList m_boxes;
    QString m_welcomeChoice; // the option the welcome dialog is answered with
    // Counts the welcome dialogs answered; reset in init, so counts are per test.
    int m_welcomes = 0;
};

void tst_SecurityProgram::initTestCase()
{
    QVERIFY(SqliteDataSource::prepare(m_odbcDir.path()));
    // Without this, closing the last dialog or window during a test would quit the application's
    // event loop.
    qApp->setQuitOnLastWindowClosed(false);
    m_fixture = std::make_unique<ShellHost>(systemName, user, password);
    QVERIFY2(m_fixture->error().isEmpty(), qPrintable(m_fixture->error()));
    m_host = &m_fixture->host();
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    family.writeString(QStringLiteral("ReportPath"), QStringLiteral(SHAREDREPORTS "/"));
    // The data source reads the host's data library file directly, and the registry entry below
    // names it for the system, so reports go through it.
    QVERIFY(SqliteDataSource::add(m_odbcDir.path(), "PILVARO_GUARD", m_host->libraryFile(HostSimulator::dataLibrary())));
    Registry system;
    QVERIFY(system.openKey(HostSystems::key(systemName), true));
    system.writeString(QStringLiteral("Odbc"), QStringLiteral("PILVARO_GUARD"));
}

void tst_SecurityProgram::init()
{
    m_boxes.clear();
    m_welcomes = 0;
    m_welcomeChoice.clear();
    // Any other window, such as the policy editor that opens on an empty list, is cancelled.
    m_fixture->answerDialogs(&m_boxes, [this](QDialog *dialog) -> std::optional<int> {
        auto *welcome = qobject_cast<TMainUasWizForm *>(dialog);
        if (!welcome)
            return std::nullopt;
        ++m_welcomes;
        // With no choice set, do-not-show is ticked and Button1 dismisses the welcome, which is
        // why assistViewShowsTheWelcome calls its first welcome cancelled and why cleanup clears
        // NoUasWiz.
        if (m_welcomeChoice.isEmpty()) {
            welcome->DoNotShow->setChecked(true);
            welcome->Button1Click();
        } else {
            // The choice is the object name of a radio button on the welcome; Button2 then carries
            // the choice out.
            welcome->findChild<QRadioButton *>(m_welcomeChoice)->click();
            welcome->Button2Click();
        }
        return welcome->result();
    });
}

void tst_SecurityProgram::cleanup()
{
    m_shell.reset();
    QVERIFY(m_fixture->endTest());
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    family.writeBool(QStringLiteral("NoUasWiz"), false);
}

// Calling MainTimerTimer directly replaces waiting for the timer, so the welcome counts and open
// views can be checked as soon as start returns.
std::unique_ptr<ProgramShell> tst_SecurityProgram::start()
{
    auto shell = std::make_unique<ProgramShell>(SecurityShell::describe());
    shell->MainTimerTimer();
    return shell;
}

QStringList tst_SecurityProgram::openViews() const
{
    return ShellHost::openViews(*m_shell);
}

void tst_SecurityProgram::startsSignsOnAndOpensThePolicyListFromTheWelcome()
{
    // Deleting the Groups key makes the sign-on register the catalogue again; the Version value
    // read below shows that it did.
    Registry().deleteKey(FamilyKey::sub(QStringLiteral("Groups")));
    // A4 is the welcome option that opens the ODBCSEC view.
    m_welcomeChoice = QStringLiteral("A4");
    m_shell = start();
    QVERIFY(m_shell->SystemList->ActSystem());
    QCOMPARE(m_shell->windowTitle(), QStringLiteral("ardova/SECURITY - ") + systemName);
    Registry groups;
    QVERIFY(groups.openKeyReadOnly(FamilyKey::sub(QStringLiteral("Groups"))));
    QCOMPARE(groups.readString(QStringLiteral("Version")), QStringLiteral("1.0.0.21"));
    QCOMPARE(m_welcomes, 1);
    QCOMPARE(openViews(), QStringList{"ODBCSEC"});
    QCOMPARE(m_boxes, QStringList());
    // Every tool button shows a picture.
    for (const QToolBar *bar : m_shell->findChildren<QToolBar *>()) {
        // Separators have no icon and are skipped; every other action must have one, and its text
        // names it when the check fails.
        for (const QAction *button : bar->actions())
            QVERIFY2(button->isSeparator() || !button->icon().isNull(), qPrintable(button->text()));
    }

    // Do-not-show stored by the next welcome keeps it away after the next sign-on.
    m_welcomeChoice.clear();
    m_shell->findChild<QAction *>(QStringLiteral("Welcome1"))->trigger();
    QVERIFY(!TMainUasWizForm::showAfterSignOn());
    m_shell = start();
    // Still 2: the Welcome1 action showed the second welcome, and the restart after it showed
    // none.
    QCOMPARE(m_welcomes, 2);
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    // Also cleared in cleanup; clearing here keeps later steps in this test from depending on the
    // stored choice.
    family.writeBool(QStringLiteral("NoUasWiz"), false);
}

void tst_SecurityProgram::browserShowsTheCatalogueTabsAndRows()
{
    // A3 is the welcome option that opens the EXPLORE browser.
    m_welcomeChoice = QStringLiteral("A3");
    m_shell = start();
    QCOMPARE(openViews(), QStringList{"EXPLORE"});
    auto *browser = m_shell->findChild<TPolicyForm *>();
    QVERIFY(browser);
    QCOMPARE(browser->TabControl1->count(), 2);
    QCOMPARE(browser->TabControl1->tabText(0), QStringLiteral("Security reports"));
    QCOMPARE(browser->TabControl1->tabText(1), QStringLiteral("Connection reports"));
    QCOMPARE(browser->Actions->count(), 5);
    // Switching tabs back and forth three times must give the same counts, so the row list is
    // rebuilt on each switch, not appended to.
    for (int switches = 0; switches < 3; ++switches) {
        browser->TabControl1->setCurrentIndex(1);
        QCOMPARE(browser->Actions->count(), 2);
        browser->TabControl1->setCurrentIndex(0);
    }
    const TPolicyForm::TTracker tracker = TPolicyForm::trackerOf(browser->Actions->item(0));
    QCOMPARE(tracker.viewKey, QStringLiteral("CURSEC"));
    QVERIFY(tracker.isReport);
    // A view with a bad icon keeps its row and its tracker.
    Registry view;
    QVERIFY(view.openKey(FamilyKey::sub(QStringLiteral("Views\\conbyuser")), false));
    // An icon value that cannot be used; TabControl1Change rebuilds the rows and the row must keep
    // its place and view key.
    view.writeString(QStringLiteral("ICON"), QStringLiteral("x"));
    browser->TabControl1Change();
    QCOMPARE(TPolicyForm::trackerOf(browser->Actions->item(1)).viewKey, QStringLiteral("conbyuser"));
    // The registry is shared by later tests, so the icon value is written back.
    view.writeString(QStringLiteral("ICON"), QStringLiteral("4"));

    // Open on a report row runs its report in a report window.
    browser->TabControl1->setCurrentIndex(1);
    browser->Actions->setCurrentRow(0);
    // Opening a report row of the second tab makes a TReportChild the active sub-window, titled
    // with the report's name.
    browser->Button1Click();
    const auto *report = m_shell->MdiArea->activeSubWindow();
    QVERIFY(report && qobject_cast<TReportChild *>(report->widget()));
    QCOMPARE(report->widget()->windowTitle(), QStringLiteral("Connection history by date"));
    QCOMPARE(m_boxes, QStringList());
}

void tst_SecurityProgram::refusedPrivilegesKeepTheViewsClosed()
{
    // A 'NO' entry for each privilege makes the host refuse the reports view and the policy
    // interface to OFFICER.
    QVERIFY(m_host->query(QStringLiteral("YKDATA"),
                          QStringLiteral("INSERT INTO YKPRIVUSR VALUES ('RPTUAAUD', '%1', 'NO'), "
                                         "('UASEC', '%1', 'NO')")
                              .arg(user))
                .ok);
    m_welcomeChoice = QStringLiteral("A3");
    m_shell = start();
    m_shell->findChild<QAction *>(QStringLiteral("Controlpanel1"))->trigger();
    m_shell->findChild<QAction *>(QStringLiteral("Accesssecurity1"))->trigger();
    QCOMPARE(openViews(), QStringList());
    const QString reports = QStringLiteral(
        "You are not authorized to analyze user access activity.  Contact your administrator for authorization.");
    const QString policies = QStringLiteral("You are not authorized to use the security management interface.  "
                                            "Contact your administrator for authorization.");
    // One box per attempt, in order: the welcome's A3 choice and Controlpanel1 each meet the
    // reports refusal, and Accesssecurity1 meets the policy refusal.
    QCOMPARE(m_boxes, (QStringList{reports, reports, policies}));
}

// The welcome is the view ASSIST of the dispatcher, whatever the case of the id; its
// choice opens through the dispatcher too.
void tst_SecurityProgram::assistViewShowsTheWelcome()
{
    m_shell = start(); // the welcome after sign-on is cancelled
    QCOMPARE(m_welcomes, 1);
    m_welcomeChoice = QStringLiteral("A4");
    // ActivateView returns false here although the welcome was shown and its A4 choice opened
    // ODBCSEC; the welcome count goes from 1 to 2.
    QVERIFY(!m_shell->ActivateView(QStringLiteral("Assist")));
    QCOMPARE(m_welcomes, 2);
    QCOMPARE(openViews(), QStringList{"ODBCSEC"});
    QCOMPARE(m_boxes, QStringList());
}

QTEST_MAIN(tst_SecurityProgram)
#include "tst_SecurityProgram.moc"
