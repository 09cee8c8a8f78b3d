/*
 * Checks that a ProgramShell built only from a ProgramDescription signs on to a simulated host,
 * builds its menus and tool bar, and opens views. The program has two MDI views, LEDGER (behind a
 * privilege) and NOTES. ledgerProgram builds the description; its view factories record each
 * request's context and id in m_contexts and m_requests, and afterSignOn counts sign-ons.
 * startSignedOn lets a test add ids to the registry, then builds the shell and runs one
 * MainTimerTimer tick, after which the tests expect an active system. init clears the recorders
 * and routes dialog texts into m_boxes; cleanup destroys the shell before the fixture ends the
 * test.
 */
#include "clientshell/ProgramShell.h"
#include "hostaccess/TBsSysList.h"
#include "hostsim/HostSimulator.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/InputFilter.h"
#include "platform/Registry.h"
#include "tests/fixtures/ShellHost.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QtTest>

namespace {

// The system, user and password the ShellHost fixture is built with; the window title and the
// privilege row below use them.
const QString systemName = QStringLiteral("LEDGERSYS");
const QString user = QStringLiteral("CLERK");
const QString password = QStringLiteral("Clerk-pass1");
// Given as LEDGER's refusal text; the tests expect it in m_boxes once for each refused open.
const QString refusal = QStringLiteral("You may not open the ledger.");

} // namespace

// A second program made from a description alone: two views, one of them behind a
// privilege, a menu that opens them, signed on to a real host.
class tst_ProgramShell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensBothViewsThroughItsDispatcher();
    void privilegeRefusedByTheHostKeepsItsViewClosed();
    void anotherProgramsIdsOpenNothing_data();
    void anotherProgramsIdsOpenNothing();
    void itsOwnIdRulesComeFromItsDescription();
    void menusAndToolBarAreMadeFromTheDescription();
    void commandsWaitForHostWorkUnlessMarked_data();
    void commandsWaitForHostWorkUnlessMarked();

private:
    ProgramDescription ledgerProgram();
    std::unique_ptr<ProgramShell> startSignedOn(const std::function<void(ViewRegistry &)> &moreIds = {});
    QStringList openViews() const;

    // Made once in initTestCase and kept for every test function, so the host and its data outlive
    // each shell.
    std::unique_ptr<ShellHost> m_fixture;
    // Points into m_fixture and is not owned here.
    HostSimulator *m_host = nullptr;
    std::unique_ptr<ProgramShell> m_shell;
    // Texts of the dialogs the fixture answered during the current test.
    QStringList m_boxes;
    QList<ToolContext> m_contexts; // what each view's window was given
    QStringList m_requests;        // "ID" or "ID without assistant", per window made
    // Raised by the description's afterSignOn callback; one tick of the main timer should raise it
    // once.
    int m_signOns = 0;
};

void tst_ProgramShell::initTestCase()
{
    // Shells are destroyed between tests; without this, closing the last window could make the
    // application quit mid-run.
    qApp->setQuitOnLastWindowClosed(false);
    m_fixture = std::make_unique<ShellHost>(systemName, user, password);
    // The fixture reports a failed setup through error(), shown as the failure message.
    QVERIFY2(m_fixture->error().isEmpty(), qPrintable(m_fixture->error()));
    m_host = &m_fixture->host();
}

void tst_ProgramShell::init()
{
    m_boxes.clear();
    m_contexts.clear();
    m_requests.clear();
    m_signOns = 0;
    // From here on, dialogs are answered by the fixture and their texts appended to m_boxes.
    m_fixture->answerDialogs(&m_boxes);
}

void tst_ProgramShell::cleanup()
{
    // The shell goes first, so that endTest sees the state left after its windows are gone.
    m_shell.reset();
    QVERIFY(m_fixture->endTest());
}

ProgramDescription tst_ProgramShell::ledgerProgram()
{
    ProgramDescription program;
    program.texts.caption = QStringLiteral("Ledger");
    // LEDGER needs the LEDGER privilege and shows the refusal text when denied; NOTES needs none
    // and has no refusal text.
    program.views.addAccess(QStringLiteral("LEDGER"), {QStringLiteral("LEDGER")}, refusal);
    program.views.addAccess(QStringLiteral("NOTES"), {}, QString());
    for (const QString &id : {QStringLiteral("LEDGER"), QStringLiteral("NOTES")}) {
        // Both views are MDI children. The factory ignores the parent widget, records what it was
        // given, and labels the window with the id. When request.assistant is false the request is
        // recorded as, for example, "NOTES without assistant".
        program.views.addView(id, ViewRegistry::Placement::MdiChild, [this](const ViewRequest &request, QWidget *) {
            m_contexts << request.context;
            m_requests << request.id + (request.assistant ? "" : " without assistant");
            return new QLabel(request.id);
        });
    }
    // Builds one command per view. viewId is captured by value, so each command keeps its own id
    // after the lambda returns.
    const auto open = [](const QString &viewId) {
        return [viewId](ProgramShell &shell) { shell.openCheckedView(viewId); };
    };
    // Books holds Ledger, a separator and the More submenu. In More, Notes is allowed while busy,
    // Settings needs the Options command and Secret is hidden.
    program.menus = {MenuItem::menu(
        QStringLiteral("Books"), QStringLiteral("&Books"),
        {MenuItem::command(QStringLiteral("OpenLedger"), QStringLiteral("&Ledger"), open(QStringLiteral("LEDGER"))),
         MenuItem::separator(),
         MenuItem::menu(QStringLiteral("More"), QStringLiteral("&More"),
                        {MenuItem::command(QStringLiteral("OpenNotes"), QStringLiteral("&Notes"),
                                           open(QStringLiteral("NOTES")))
                             .evenWhileBusy(),
                         MenuItem::command(QStringLiteral("Settings"), QStringLiteral("&Settings"), {})
                             .needing(ViewRegistry::Command::Options),
                         MenuItem::command(QStringLiteral("Secret"), QStringLiteral("S&ecret"), {}).hidden()})})};
    // The one tool bar button uses the standard file icon and opens LEDGER, as the menu entry
    // does.
    program.toolBar = {MenuItem::button(QStringLiteral("LedgerButton"), QStringLiteral("Open the ledger"),
                                        QStyle::SP_FileIcon, open(QStringLiteral("LEDGER")))};
    program.afterSignOn = [this](ProgramShell &) { ++m_signOns; };
    return program;
}

std::unique_ptr<ProgramShell> tst_ProgramShell::startSignedOn(const std::function<void(ViewRegistry &)> &moreIds)
{
    ProgramDescription program = ledgerProgram();
    // Runs on the registry before the description is moved into the shell, so added ids are part
    // of what the shell receives.
    if (moreIds)
        moreIds(program.views);
    auto shell = std::make_unique<ProgramShell>(std::move(program));
    // One tick of the main timer; the tests then expect an active system and one sign-on.
    shell->MainTimerTimer();
    return shell;
}

void tst_ProgramShell::menusAndToolBarAreMadeFromTheDescription()
{
    m_shell = startSignedOn();
    const QMenu *books = m_shell->menuBar()->findChild<QMenu *>(QStringLiteral("Books"));
    QVERIFY(books);
    QStringList bar;
    for (const QAction *action : m_shell->menuBar()->actions())
        bar << action->text();
    // The program's Books menu sits between the shell's own File, Window and Help menus.
    QCOMPARE(bar, (QStringList{"&File", "&Books", "&Window", "&Help"}));
    QStringList entries;
    for (const QAction *action : books->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(entries, (QStringList{"&Ledger", "-", "&More"}));
    const auto *more = books->findChild<QMenu *>(QStringLiteral("More"));
    // Three actions, because the hidden Secret entry is still in the menu.
    QCOMPARE(more->actions().size(), 3);
    // No tool of this program provides the options dialog.
    QVERIFY(!m_shell->findChild<QAction *>(QStringLiteral("Settings"))->isEnabled());
    QVERIFY(!m_shell->findChild<QAction *>(QStringLiteral("Secret"))->isVisible());
    const auto *tools = m_shell->findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    // The tool bar is found by the name ToolBar1 and must not be movable.
    QVERIFY(tools && !tools->isMovable());
    const QAction *button = tools->actions().value(0);
    QCOMPARE(button->objectName(), QStringLiteral("LedgerButton"));
    QCOMPARE(button->toolTip(), QStringLiteral("Open the ledger"));
    QVERIFY(!button->icon().isNull());
}

void tst_ProgramShell::commandsWaitForHostWorkUnlessMarked_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QStringList>("opened");
    // Busy is made by installing an InputFilter. Menu entries and buttons alike open nothing then;
    // only OpenNotes, marked evenWhileBusy, still opens its view.
    QTest::newRow("menu entry") << "OpenLedger" << false << QStringList{"LEDGER"};
    QTest::newRow("menu entry while busy") << "OpenLedger" << true << QStringList{};
    QTest::newRow("button while busy") << "LedgerButton" << true << QStringList{};
    QTest::newRow("marked entry while busy") << "OpenNotes" << true << QStringList{"NOTES"};
}

void tst_ProgramShell::commandsWaitForHostWorkUnlessMarked()
{
    QFETCH(QString, command);
    QFETCH(bool, busy);
    QFETCH(QStringList, opened);
    m_shell = startSignedOn();
    InputFilter filter;
    if (busy)
        Application::setInputFilter(&filter);
    m_shell->findChild<QAction *>(command)->trigger();
    // Cleared before the stack object goes away, so the application holds no pointer to it
    // afterwards.
    Application::setInputFilter(nullptr);
    QCOMPARE(openViews(), opened);
}

QStringList tst_ProgramShell::openViews() const
{
    // Names of the shell's open windows, listed by the fixture in opening order.
    return ShellHost::openViews(*m_shell);
}

void tst_ProgramShell::opensBothViewsThroughItsDispatcher()
{
    m_shell = startSignedOn();
    QVERIFY(m_shell->SystemList->ActSystem());
    // The caption from the description, followed by the signed-on system's name.
    QCOMPARE(m_shell->windowTitle(), QStringLiteral("Ledger - ") + systemName);
    QCOMPARE(m_signOns, 1);

    m_shell->findChild<QAction *>(QStringLiteral("OpenLedger"))->trigger();
    // Asked for as "notes", so view ids are matched regardless of case.
    QVERIFY(m_shell->ActivateView(QStringLiteral("notes")));
    // An unknown id returns false and shows no box; m_boxes is checked empty below.
    QVERIFY(!m_shell->ActivateView(QStringLiteral("JOURNAL"))); // not a view of this program

    QCOMPARE(openViews(), (QStringList{"LEDGER", "NOTES"}));
    QCOMPARE(m_boxes, QStringList());
    // One context per window made; each carries the system, the host's program library and a
    // privilege check that grants LEDGER, since the host holds no refusal row.
    QCOMPARE(m_contexts.size(), 2);
    for (const ToolContext &context : std::as_const(m_contexts)) {
        QCOMPARE(context.system, systemName);
        QCOMPARE(context.programLibrary, HostSimulator::programLibrary());
        QVERIFY(context.checkPriv(QStringLiteral("LEDGER")));
    }
    // A second request brings the open window to the front.
    m_shell->ActivateView(QStringLiteral("LEDGER"));
    QCOMPARE(openViews(), (QStringList{"LEDGER", "NOTES"}));
    QCOMPARE(m_shell->MdiArea->activeSubWindow()->objectName(), QStringLiteral("LEDGER"));
}

void tst_ProgramShell::privilegeRefusedByTheHostKeepsItsViewClosed()
{
    // A NO row for LEDGER and this user in YKPRIVUSR, written before the shell exists so the
    // sign-on reads it.
    QVERIFY(m_host->query(QStringLiteral("YKDATA"),
                          QStringLiteral("INSERT INTO YKPRIVUSR VALUES ('LEDGER', '%1', 'NO')").arg(user))
                .ok);
    m_shell = startSignedOn();
    QVERIFY(m_shell->SystemList->ActSystem());

    // The menu command is refused and shows the refusal text once.
    m_shell->findChild<QAction *>(QStringLiteral("OpenLedger"))->trigger();
    // The direct request is refused too, adding the second box; NOTES still opens.
    QVERIFY(!m_shell->ActivateView(QStringLiteral("LEDGER")));
    QVERIFY(m_shell->ActivateView(QStringLiteral("NOTES")));

    QCOMPARE(m_boxes, (QStringList{refusal, refusal}));
    QCOMPARE(openViews(), QStringList{"NOTES"});
    // The context given to the NOTES window also reports LEDGER as not granted.
    QVERIFY(!m_contexts.first().checkPriv(QStringLiteral("LEDGER")));
}

void tst_ProgramShell::anotherProgramsIdsOpenNothing_data()
{
    QTest::addColumn<QString>("id");
    // Row names are the ids themselves.
    for (const char *id : {"HELP", "IDXWIZ", "ASSIST", "PEXPLAIN", "DBEXPLORER", "SQL2", "ANZMGR"})
        QTest::newRow(id) << QString::fromLatin1(id);
}

// The dispatcher knows no program's view ids: what the database program does with these
// is its own description's, so in another program they are unknown ids.
void tst_ProgramShell::anotherProgramsIdsOpenNothing()
{
    QFETCH(QString, id);
    m_shell = startSignedOn();
    QVERIFY(m_shell->SystemList->ActSystem());
    // LEDGER is opened last, so it is the active window before the unknown id is asked for.
    m_shell->ActivateView(QStringLiteral("NOTES"));
    m_shell->ActivateView(QStringLiteral("LEDGER"));

    QVERIFY(!m_shell->ActivateView(id));
    QCOMPARE(m_boxes, QStringList());
    QCOMPARE(openViews(), (QStringList{"NOTES", "LEDGER"}));
    // The unknown id changes neither the windows nor which one is active.
    QCOMPARE(m_shell->MdiArea->activeSubWindow()->objectName(), QStringLiteral("LEDGER"));
}

void tst_ProgramShell::itsOwnIdRulesComeFromItsDescription()
{
    int totals = 0;
    bool ledgerGranted = false;
    int prompts = 0;
    m_shell = startSignedOn([&](ViewRegistry &views) {
        // JOURNAL opens NOTES with the assistant flag false, which is recorded as "NOTES without
        // assistant".
        views.addAlias(QStringLiteral("JOURNAL"), QStringLiteral("NOTES"), false);
        // TOTALS opens no window: ActivateView returns false, and the callback runs once and asks
        // the dispatcher whether LEDGER is granted.
        views.addAction(QStringLiteral("TOTALS"), [&](const ViewDispatcher &dispatcher) {
            ++totals;
            ledgerGranted = dispatcher.granted(QStringLiteral("LEDGER"));
        });
        // SUMMARY stands in for NOTES; both requests below find NOTES already open and return the
        // same result without a new request.
        views.addStandIn(QStringLiteral("SUMMARY"), QStringLiteral("NOTES"));
        views.addAccess(QStringLiteral("LEDGER2"), {QStringLiteral("LEDGER")}, refusal);
        // Once LEDGER is open, a further request for it leads to LEDGER2, which needs the same
        // privilege.
        views.setFurtherView(QStringLiteral("LEDGER"), QStringLiteral("LEDGER2"));
        // The prompt is only asked when LEDGER is already open; it answers false, and the request
        // then opens LEDGER2.
        views.setReusePrompt(QStringLiteral("LEDGER"), [&](QWidget *) {
            ++prompts;
            return false;
        });
    });
    QVERIFY(m_shell->SystemList->ActSystem());

    QVERIFY(m_shell->ActivateView(QStringLiteral("journal")));
    QVERIFY(!m_shell->ActivateView(QStringLiteral("TOTALS")));
    QCOMPARE(m_shell->ActivateView(QStringLiteral("SUMMARY")), m_shell->ActivateView(QStringLiteral("NOTES")));
    QVERIFY(m_shell->ActivateView(QStringLiteral("LEDGER")));
    // The second LEDGER request raises prompts to 1 and makes "LEDGER2 without assistant".
    QVERIFY(m_shell->ActivateView(QStringLiteral("LEDGER")));

    QCOMPARE(totals, 1);
    QVERIFY(ledgerGranted);
    QCOMPARE(prompts, 1);
    QCOMPARE(m_requests, (QStringList{"NOTES without assistant", "LEDGER", "LEDGER2 without assistant"}));
    // A further window is left unnamed so that each request opens another one.
    QCOMPARE(openViews(), (QStringList{"NOTES", "LEDGER", ""}));
    QCOMPARE(m_boxes, QStringList());
}

QTEST_MAIN(tst_ProgramShell)
#include "tst_ProgramShell.moc"
