/*
 * Drives the monitor program's shell end to end against the simulated host of a ShellHost fixture,
 * covering sign-on, the welcome dialog, the registry catalogue, view activation by id, release and
 * PTF refusals, pasting a job's statement into the SQL Optimizer, chart titles and message boxes.
 * initTestCase builds the fixture once and writes DLOPATH under the family key. init resets the
 * recorded state and hands answerDialogs a callback that plays the welcome from m_welcomeChoice
 * and m_doNotShow. Each test builds its shell through startSignedOn. cleanup destroys the shell,
 * ends the fixture's test and deletes NoUasWiz so the next test sees the welcome again.
 */
#include "clientshell/ProgramShell.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/TBsSysList.h"
#include "hostsim/HostSimulator.h"
#include "monitor/activeusers/MonitorDataGrid.h"
#include "monitor/activeusers/TSysForm.h"
#include "monitor/charts/TJDEStats.h"
#include "monitor/common/MonitorState.h"
#include "monitor/shell/MonitorShell.h"
#include "clientshell/policies/TMainUasWizForm.h"
#include "programs/monitor/MonitorProgram.h"
#include "platform/Dialogs.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"
#include "tests/fixtures/ShellHost.h"
#include "tests/hostsim/HostClient.h"

#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTextEdit>
#include <QLabel>
#include <QtTest>

namespace {

// System name the fixture's host is created under; the shell's window title ends with it.
const QString systemName = QStringLiteral("MONSYS");
const QString user = QStringLiteral("OPERATOR");
const QString password = QStringLiteral("Watch-1t");
// Run by a second session so that its job has a last SQL statement to find in the grid and paste.
const QString statement = QStringLiteral("SELECT COUNT(*) FROM SAMPLE.CUSTOMER");

} // namespace

// The monitor program on the shell template against a real host: sign-on, the welcome
// rule, its catalogue, its views with their privileges and host releases, and the
// last statement of a job pasted into its "SQL Optimizer" window.
class tst_MonitorShell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void signsOnRegistersItsCatalogueAndWelcomes();
    void noWelcomeWhenTheUserSaidSo();
    void assistViewShowsTheWelcome();
    void activeUsersNeedsItsPrivileges();
    void viewsByIdAndRelease();
    void releasesAndPtfs_data();
    void releasesAndPtfs();
    void pastedStatementOpensTheExplainWindow();
    void statisticsTitlesFollowTheHostRelease_data();
    void statisticsTitlesFollowTheHostRelease();
    void noJobsCheckedAtEveryActivation();
    void aboutDrawsTheMonitorEditionInRedBold();

private:
    // Builds a shell over a fresh MonitorState and runs its main timer once; the tests expect it
    // to be signed on afterwards.
    std::unique_ptr<ProgramShell> startSignedOn();
    QStringList openViews() const;

    std::unique_ptr<ShellHost> m_fixture;
    HostSimulator *m_host = nullptr;
    std::unique_ptr<ProgramShell> m_shell;
    // Text of each message box shown since init, in the order shown.
    QStringList m_boxes;
    // What the welcome does when it shows: the radio button to choose (empty: Cancel).
    QString m_welcomeChoice;
    // Whether the welcome's DoNotShow box is ticked before it closes.
    bool m_doNotShow = false;
    // How many times the welcome has shown since init.
    int m_welcomes = 0;
    QStringList m_withoutPicture; // the welcome's choices shown without their pictures
};

void tst_MonitorShell::initTestCase()
{
    // Keeps the application alive when the shell hides on Exit or a test's window closes.
    qApp->setQuitOnLastWindowClosed(false);
    MonitorShell::setUpApplication();
    // One fixture and host serve all tests; each test only builds and drops its own shell.
    m_fixture = std::make_unique<ShellHost>(systemName, user, password);
    QVERIFY2(m_fixture->error().isEmpty(), qPrintable(m_fixture->error()));
    m_host = &m_fixture->host();
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    // Every shell started later finds DLOPATH set to LAYOUTDIR with a trailing slash.
    family.writeString(QStringLiteral("DLOPATH"), QStringLiteral(LAYOUTDIR "/"));
}

void tst_MonitorShell::init()
{
    m_boxes.clear();
    m_welcomeChoice.clear();
    m_doNotShow = false;
    m_welcomes = 0;
    m_withoutPicture.clear();
    // Dialogs other than the welcome get nullopt and stay with the fixture's own handling. The
    // welcome is counted, its choices without pictures are noted and DoNotShow is set. It is then
    // cancelled or answered with the named choice.
    m_fixture->answerDialogs(&m_boxes, [this](QDialog *dialog) -> std::optional<int> {
        auto *welcome = qobject_cast<TMainUasWizForm *>(dialog);
        if (!welcome)
            return std::nullopt;
        ++m_welcomes;
        for (const QRadioButton *choice : welcome->findChildren<QRadioButton *>()) {
            // A choice whose icon yields a null pixmap at the button's icon size counts as having
            // no picture.
            if (choice->icon().pixmap(choice->iconSize()).isNull())
                m_withoutPicture << choice->objectName();
        }
        welcome->DoNotShow->setChecked(m_doNotShow);
        if (m_welcomeChoice.isEmpty()) {
            welcome->reject();
        } else {
            // m_welcomeChoice must be the object name of one of the welcome's radio buttons.
            welcome->findChild<QRadioButton *>(m_welcomeChoice)->setChecked(true);
            // Button2Click acts on the checked choice; with "A1" the tests then find ACTUSERS open
            // and AssistLevel set to WIZARD.
            welcome->Button2Click();
        }
        // The welcome's own result becomes the dialog's answer to the shell.
        return welcome->result();
    });
}

void tst_MonitorShell::cleanup()
{
    // The shell and its session go before the fixture checks the end of the test.
    m_shell.reset();
    QVERIFY(m_fixture->endTest());
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    // Without this, a test that ticked Do not show would suppress the welcome in every later test.
    family.deleteValue(QStringLiteral("NoUasWiz"));
}

std::unique_ptr<ProgramShell> tst_MonitorShell::startSignedOn()
{
    auto shell = std::make_unique<ProgramShell>(MonitorProgram::describe(std::make_shared<MonitorState>()));
    // A single timer tick signs on and runs the welcome synchronously, so callers check m_welcomes
    // right after without waiting.
    shell->MainTimerTimer();
    return shell;
}

QStringList tst_MonitorShell::openViews() const
{
    // Ids come back in upper case, such as "ACTUSERS", whatever case they were opened with.
    return ShellHost::openViews(*m_shell);
}

void tst_MonitorShell::signsOnRegistersItsCatalogueAndWelcomes()
{
    m_welcomeChoice = QStringLiteral("A1");
    m_shell = startSignedOn();
    QVERIFY(m_shell->SystemList->ActSystem());
    // The title is the program name, " - ", then the system name.
    QCOMPARE(m_shell->windowTitle(), QStringLiteral("ardova/MONITOR - ") + systemName);
    QCOMPARE(m_welcomes, 1);
    // Every choice of the welcome has a picture.
    QCOMPARE(m_withoutPicture, QStringList());
    QCOMPARE(openViews(), QStringList{QStringLiteral("ACTUSERS")});
    QCOMPARE(m_shell->AssistLevel, QStringLiteral("WIZARD"));
    auto *users = m_shell->findChild<TSysForm *>();
    QVERIFY(users);
    QVERIFY(users->ActJobs->ResultSet()->rowCount() >= 1); // the program's own session at least

    Registry catalogue;
    QVERIFY(catalogue.openKeyReadOnly(FamilyKey::sub(QStringLiteral("Views\\ACTUSERS"))));
    QCOMPARE(catalogue.readString(QStringLiteral("VIEW")), QStringLiteral("ACTUSERS"));
    Registry groups;
    QVERIFY(groups.openKeyReadOnly(FamilyKey::sub(QStringLiteral("Groups"))));
    // Groups is a separate subkey of the family key carrying its own Version value.
    QCOMPARE(groups.readString(QStringLiteral("Version")), QStringLiteral("1.0.0.21"));
    Registry family;
    QVERIFY(family.openKeyReadOnly(FamilyKey::path()));
    // Closing the welcome with DoNotShow unticked still writes NoUasWiz, as false.
    QVERIFY(family.valueExists(QStringLiteral("NoUasWiz")));
    QVERIFY(!family.readBool(QStringLiteral("NoUasWiz")));
    QCOMPARE(m_boxes, QStringList());

    // File, Exit goes through the normal close.
    m_shell->findChild<QAction *>(QStringLiteral("Exit1"))->trigger();
    // Exit hides the shell; setQuitOnLastWindowClosed(false) keeps the test process running.
    QVERIFY(!m_shell->isVisible());
}

void tst_MonitorShell::noWelcomeWhenTheUserSaidSo()
{
    // The first start cancels the welcome with DoNotShow ticked, which sets NoUasWiz. The second
    // start then shows no welcome, so the count stays at 1 and no view opens.
    m_doNotShow = true;
    m_shell = startSignedOn(); // the welcome shows, the user ticks "Do not show" and cancels
    QCOMPARE(m_welcomes, 1);
    // The first shell is destroyed before the second is built, so only one is ever signed on.
    m_shell.reset();
    m_shell = startSignedOn();
    QCOMPARE(m_welcomes, 1);
    QCOMPARE(openViews(), QStringList());
}

// The welcome is the view ASSIST, whatever the case of the id, from the menu and the tool
// bar alike; its choice opens through the dispatcher in the wizard's mode.
void tst_MonitorShell::assistViewShowsTheWelcome()
{
    m_shell = startSignedOn(); // the welcome after sign-on is cancelled
    QCOMPARE(m_welcomes, 1);
    // Set to NORMAL so the check below proves that the welcome's choice puts the shell back into
    // WIZARD.
    m_shell->AssistLevel = QStringLiteral("NORMAL");
    m_welcomeChoice = QStringLiteral("A1");
    // The welcome is a modal dialog, not a view window, so activating Assist returns no widget
    // even though it shows.
    QVERIFY(!m_shell->ActivateView(QStringLiteral("Assist")));
    QCOMPARE(m_welcomes, 2);
    QCOMPARE(openViews(), QStringList{"ACTUSERS"});
    QCOMPARE(m_shell->AssistLevel, QStringLiteral("WIZARD"));

    m_welcomeChoice.clear();
    m_shell->findChild<QAction *>(QStringLiteral("Welcome"))->trigger();
    m_shell->findChild<QAction *>(QStringLiteral("WelcomeButton"))->trigger();
    // Menu item and tool button each show it once more and are cancelled: 2 + 2 = 4, with no box.
    QCOMPARE(m_welcomes, 4);
    QCOMPARE(m_boxes, QStringList());
}

void tst_MonitorShell::activeUsersNeedsItsPrivileges()
{
    // A NO row for VIEWUAACT in YKPRIVUSR withdraws the user's right to the active users view
    // before the shell signs on.
    QVERIFY(m_host->query(QStringLiteral("YKDATA"),
                          QStringLiteral("INSERT INTO YKPRIVUSR VALUES ('VIEWUAACT', '%1', 'NO')").arg(user))
                .ok);
    m_shell = startSignedOn();
    // Drops anything raised during sign-on so that only the two attempts below count.
    m_boxes.clear();
    m_shell->findChild<QAction *>(QStringLiteral("Currentuseractivity1"))->trigger();
    QVERIFY(!m_shell->ActivateView(QStringLiteral("actusers")));
    const QString refusal = QStringLiteral("You are not authorized to use the support desk interface.  Contact your "
                                           "administrator for authorization.");
    // The menu action and ActivateView each raise the refusal once, and neither opens the view.
    QCOMPARE(m_boxes, (QStringList{refusal, refusal}));
    QCOMPARE(openViews(), QStringList());
}

void tst_MonitorShell::viewsByIdAndRelease()
{
    m_shell = startSignedOn();
    m_boxes.clear();
    QVERIFY(m_shell->ActivateView(QStringLiteral("actusers")));
    // Ids match in any case: "Explain" and "lockdetect" open EXPLAIN and LOCKDETECT.
    QWidget *explain = m_shell->ActivateView(QStringLiteral("Explain"));
    QVERIFY(explain);
    QCOMPARE(explain->windowTitle(), QStringLiteral("SQL Optimizer"));
    QWidget *locks = m_shell->ActivateView(QStringLiteral("lockdetect"));
    QVERIFY(locks);
    QCOMPARE(locks->windowTitle(), QStringLiteral("ardova/MONITOR - Lock detector"));
    // DBE is not one of this program's views, so activation returns null and raises no box.
    QVERIFY(!m_shell->ActivateView(QStringLiteral("DBE"))); // the database program's
    QCOMPARE(openViews(), (QStringList{"ACTUSERS", "EXPLAIN", "LOCKDETECT"}));
    QCOMPARE(m_boxes, QStringList());
}

void tst_MonitorShell::releasesAndPtfs_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("refusal");
    // Levels read VxxRyyMzz; the refusal names both the required level and the host's current one.
    QTest::newRow("locks before V4R5") << "LOCKDETECT" << "V04R04M00"
                                       << "lock/Detector feature is only supported on OS version V04R05M00 and "
                                          "above. You are currently at OS version V04R04M00";
    QTest::newRow("mutexes before V5R3") << "MTXDETECT" << "V05R02M00"
                                         << "mutex/DETECTOR feature is only supported on OS version V05R03M00 and "
                                            "above. You are currently at OS version V05R02M00";
    QTest::newRow("locks at V5R3") << "LOCKDETECT" << "V05R03M00" << "";
    QTest::newRow("mutexes at V5R3") << "MTXDETECT" << "V05R03M00" << "";
    // The active users view has no minimum release, so even V03R07M00 gives an empty refusal.
    QTest::newRow("active users need no release") << "ACTUSERS" << "V03R07M00" << "";
}

void tst_MonitorShell::releasesAndPtfs()
{
    QFETCH(QString, view);
    QFETCH(QString, level);
    QFETCH(QString, refusal);
    QCOMPARE(MonitorShell::releaseRefusal(view, level), refusal);

    QStringList asked;
    // Records each PTF the warning asks about and answers that none is applied.
    const auto applied = [&asked](const QString &ptf) {
        asked << ptf;
        return false;
    };
    const QString warning = MonitorShell::queryStoragePtfWarning(level, applied);
    // Only a V05R03 level asks about SI27806 and yields a warning when it is missing; every other
    // row asks nothing and gets an empty warning.
    QCOMPARE(warning.isEmpty(), level.left(6) != QLatin1String("V05R03"));
    QCOMPARE(asked, level.startsWith(QLatin1String("V05R03")) ? QStringList{"SI27806"} : QStringList());
    // At V05R04M00 the outcome depends on the answer: empty when the PTF is applied, and a text
    // naming SI27805 when it is not.
    QVERIFY(MonitorShell::queryStoragePtfWarning(QStringLiteral("V05R04M00"), [](const QString &) { return true; })
                .isEmpty());
    QVERIFY(MonitorShell::queryStoragePtfWarning(QStringLiteral("V05R04M00"), [](const QString &) { return false; })
                .contains(QStringLiteral(" SI27805.\r\n")));
}

void tst_MonitorShell::pastedStatementOpensTheExplainWindow()
{
    // A second client session, separate from the shell, whose job runs the statement.
    HostClient second;
    QVERIFY(second.connectTo(m_host->port()));
    QVERIFY(second.signOn(user, password));
    // The host's last recorded call is this session's sign-on, so its job is the one to find in
    // the grid.
    const QString job = m_host->calls().last().job;
    QVERIFY(second.select(statement).messages.isEmpty());

    m_welcomeChoice = QStringLiteral("A1"); // the active users window, opened from the welcome
    m_shell = startSignedOn();
    QCOMPARE(m_shell->AssistLevel, QStringLiteral("WIZARD"));
    // The window is sized and shown so the grid has real geometry for scrollTo and visualRect.
    m_shell->resize(1600, 700);
    m_shell->show();
    auto *users = qobject_cast<TSysForm *>(m_shell->ActivateView(QStringLiteral("ACTUSERS")));
    QVERIFY(users);
    m_shell->MdiArea->activeSubWindow()->showMaximized();
    MonitorDataGrid *grid = users->ActJobs;
    int row = -1;
    // The job must appear in the QUALJOB column; if several rows match, the last one is used.
    for (int i = 0; i < grid->ResultSet()->rowCount(); ++i) {
        if (grid->ResultSet()->GetValue(QStringLiteral("QUALJOB"), i) == job)
            row = i;
    }
    QVERIFY(row >= 0);
    // Selects the job's row; SetRowState is given a row one above the model row used for the index
    // below.
    grid->SetRowState(row + 1, true);
    int lastSql = -1;
    // The column is found by its header text rather than a fixed position.
    for (int section = 0; section < grid->model()->columnCount(); ++section) {
        if (grid->model()->headerData(section, Qt::Horizontal).toString() == QStringLiteral("Last SQL statement"))
            lastSql = section;
    }
    QVERIFY(lastSql >= 0);
    const QModelIndex cell = grid->model()->index(row, lastSql);
    grid->scrollTo(cell);
    // Positions the popup at the cell's centre so that PasteToVisualExplain takes its statement
    // from that cell.
    grid->preparePopup(grid->visualRect(cell).center());
    users->PasteToVisualExplain();

    // Pasting leaves wizard mode and opens EXPLAIN with the statement in its SQLText editor.
    QCOMPARE(m_shell->AssistLevel, QStringLiteral("NORMAL"));
    QCOMPARE(openViews(), (QStringList{"ACTUSERS", "EXPLAIN"}));
    auto *text = m_shell->findChild<QTextEdit *>(QStringLiteral("SQLText"));
    QVERIFY(text);
    QCOMPARE(text->toPlainText().trimmed(), statement);
}

void tst_MonitorShell::statisticsTitlesFollowTheHostRelease_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("suffix");
    // Hosts before V5R1 get " (V5R1+)" appended to the page fault titles; later ones get nothing.
    QTest::newRow("before page faults were counted") << "V04R05M00" << " (V5R1+)";
    QTest::newRow("first counting release") << "V05R01M00" << "";
    QTest::newRow("current") << "V07R04M00" << "";
}

// The release the host names at sign-on reaches the statistics window opened from the
// active users window.
void tst_MonitorShell::statisticsTitlesFollowTheHostRelease()
{
    QFETCH(QString, level);
    QFETCH(QString, suffix);
    // Rewrites the host's OSLEVEL value in the QSYS table HSSYSVAL; returns whether the update
    // succeeded.
    const auto setLevel = [this](const QString &value) {
        return m_host->query(QStringLiteral("QSYS"),
                             QStringLiteral("UPDATE HSSYSVAL SET VALUE = '%1' WHERE NAME = 'OSLEVEL'").arg(value))
            .ok;
    };
    QVERIFY(setLevel(level));
    m_shell = startSignedOn();
    // Resetting the level after sign-on shows that the titles follow the level read at sign-on,
    // not the level when the window opens.
    QVERIFY(setLevel(QStringLiteral("V07R04M00")));
    auto *users = qobject_cast<TSysForm *>(m_shell->ActivateView(QStringLiteral("ACTUSERS")));
    QVERIFY(users);
    users->findChild<QAction *>(QStringLiteral("JDEOneWorldvsSystemstats1"))->trigger();
    // Triggering the action opens exactly one statistics window.
    const QList<TJDEStats *> windows = users->statistics();
    QCOMPARE(windows.size(), 1);
    QCOMPARE(windows.first()->Chart2->chart()->title(), QStringLiteral("Page Fault Rate") + suffix);
    const QList<QAbstractAxis *> axes = windows.first()->Chart1->chart()->axes(Qt::Vertical);
    QVERIFY(!axes.isEmpty());
    auto *categories = qobject_cast<QBarCategoryAxis *>(axes.first());
    QVERIFY(categories);
    // The second category on Chart1's vertical axis carries the same suffix as Chart2's title.
    QCOMPARE(categories->at(1), QStringLiteral("Page Faults") + suffix);
}

// The empty list is reported each time its window becomes the active one, and the box's
// own return of activation to the main window asks nothing more.
void tst_MonitorShell::noJobsCheckedAtEveryActivation()
{
    const QString noJobs = QStringLiteral("There are no jobs that satisfy the selection criteria at this time.");
    m_shell = startSignedOn();
    m_shell->show();
    // The shell must be exposed so that activation changes reach it as they would for a user.
    QVERIFY(QTest::qWaitForWindowExposed(m_shell.get()));
    auto *users = qobject_cast<TSysForm *>(m_shell->ActivateView(QStringLiteral("ACTUSERS")));
    QVERIFY(users);
    QCoreApplication::processEvents();
    QCOMPARE(m_boxes, QStringList()); // the program's own job is listed
    users->ToolButton6Click(QStringLiteral("Z")); // OneWorld jobs: the host runs none
    QCOMPARE(m_boxes, QStringList{noJobs});

    QWidget other;
    other.show();
    int reactivations = 0;
    // Replaces the fixture's responder for the rest of the test. Each box is recorded, and for the
    // first three it moves activation to another window and back, as a real box does.
    Dialogs::setResponder([&](const Dialogs::Box &box) {
        m_boxes << box.text;
        if (reactivations++ < 3) { // the box takes activation and gives it back
            QApplication::setActiveWindow(&other);
            QApplication::setActiveWindow(m_shell.get());
        }
        return Dialogs::Ok;
    });
    auto *frame = qobject_cast<QMdiSubWindow *>(users->parentWidget());
    QVERIFY(frame);
    // Each round leaves the users frame for EXPLAIN and comes back, adding exactly one box: 2
    // after round one, 3 after round two.
    for (int round = 1; round <= 2; ++round) {
        QVERIFY(m_shell->ActivateView(QStringLiteral("EXPLAIN")));
        QCoreApplication::processEvents();
        m_shell->MdiArea->setActiveSubWindow(frame);
        // QTRY waits because the box follows activation events rather than the call itself.
        QTRY_COMPARE(m_boxes.size(), 1 + round);
        // Two more event passes would let a box caused by the responder's own reactivation arrive;
        // the comparison then proves none did.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(m_boxes, QStringList(1 + round, noJobs));
    }
}

void tst_MonitorShell::aboutDrawsTheMonitorEditionInRedBold()
{
    m_shell = startSignedOn();
    QStringList styled;
    // Checks each label named Edition in the modal dialog, records the text of those drawn bold in
    // red, and closes the dialog as rejected.
    Dialogs::setModalHook([&styled](QDialog *dialog) {
        for (const QLabel *label : dialog->findChildren<QLabel *>(QStringLiteral("Edition"))) {
            if (label->font().bold() && label->palette().color(QPalette::WindowText) == Qt::red)
                styled << label->text();
        }
        return int(QDialog::Rejected);
    });
    m_shell->About1Click();
    // Exactly one such label, carrying the program's edition name.
    QCOMPARE(styled, QStringList{QStringLiteral("ardova/MONITOR")});
}

QTEST_MAIN(tst_MonitorShell)
#include "tst_MonitorShell.moc"
