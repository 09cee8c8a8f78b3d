/*
 * Builds the description from which the shell template makes the resources program: its texts and
 * server-refusal rule, its report-catalogue hooks, its menus and tool bar, how its window is built
 * and what happens after each sign-on. buildContent replaces the shell's central widget with a
 * vertical splitter. The splitter holds the policy navigator above the area where reports open.
 * setStarted disables the menu bar, tool bar and content until afterSignOn enables them and hands
 * the navigator the install directory and data library. Every command that acts on the navigator
 * goes through onNavigator, which runs it only while the system list has an active system. The
 * five jump commands and buttons take their codes from CommandCode::codes() by position 0 to 4.
 */
#include "resources/shell/ResourcesShell.h"

#include "clientshell/ProgramShell.h"
#include "clientshell/ReportLauncher.h"
#include "hostaccess/TBsSysList.h"
#include "platform/Dialogs.h"
#include "platform/InputFilter.h"
#include "resources/shell/CommandTree.h"
#include "resources/shell/PolicyNavigator.h"
#include "resources/shell/TInstallForm.h"
#include "resources/shell/TOptionsForm.h"
#include "resources/startup/ResourceReports.h"
#include "resources/startup/SignOnRules.h"
#include "resources/templates/CommandCode.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>

namespace ResourcesShell {

namespace {

// Searches the shell's descendants by type; the navigator exists only after buildContent has run,
// so this is meant for use after buildWindow.
PolicyNavigator *navigatorOf(ProgramShell &shell)
{
    return shell.findChild<PolicyNavigator *>();
}

// The report area opens below the navigator with the larger part of the window, before
// a report is placed in it: a report sizes itself by the room the area has.
void showReportArea(QSplitter *content, QWidget *area)
{
    // An area that is already showing keeps its current split, so a second report does not undo a
    // split the user has dragged.
    if (area->isVisible())
        return;
    area->show();
    const int height = content->height();
    // Integer division gives the navigator two fifths and the area the rest, remainder included: a
    // height of 501 gives 501*2/5 = 200 and 301.
    content->setSizes({height * 2 / 5, height - height * 2 / 5});
}

// The window's content: the navigator, and below it the area where reports open, shown
// while one is open.
void buildContent(ProgramShell &shell)
{
    auto *content = new QSplitter(Qt::Vertical, &shell);
    content->setObjectName(QStringLiteral("ContentSplitter"));
    // The navigator asks for the connection through this lambda each time, so a change of
    // connection reaches it without rebuilding; the shell owns the splitter that owns the
    // navigator, so the captured reference outlives it.
    auto *navigator = new PolicyNavigator([&shell] { return shell.toolContext().connection; }, content);
    content->addWidget(navigator);
    // takeCentralWidget detaches the shell's current central widget without deleting it, so it can
    // be moved into the splitter; setCentralWidget below then makes the splitter the central
    // widget.
    QWidget *area = shell.takeCentralWidget();
    content->addWidget(area);
    area->hide();
    // Visibility follows whether any sub-window is left, so the area hides again once the last
    // report window has gone.
    const auto showWhileOpen = [area, mdi = shell.MdiArea] { area->setVisible(!mdi->subWindowList().isEmpty()); };
    // A report that fails shows the report error box.
    QObject::connect(navigator, &PolicyNavigator::reportRequested, &shell,
                     [&shell, content, area, showWhileOpen](const QString &name) {
                         // While an input filter is installed, the request is dropped and no
                         // report opens.
                         if (InputFilter::isInstalled())
                             return;
                         showReportArea(content, area);
                         ReportLauncher::run(shell.MdiArea,
                                             {name, shell.OdbcDataSource, QString(), ResourceReports::root()},
                                             ReportLauncher::Errors::Box);
                         // A report that failed leaves no new sub-window, so the area hides again
                         // unless another report was already open.
                         showWhileOpen();
                     });
    // QMdiArea emits subWindowActivated with a null window when no sub-window stays active, for
    // example after the last one closes; that is what hides the area again.
    QObject::connect(shell.MdiArea, &QMdiArea::subWindowActivated, area, showWhileOpen);
    shell.setCentralWidget(content);
}

// A command of the navigator's, once a system is signed on to.
MenuItem::Run onNavigator(std::function<void(ProgramShell &shell, PolicyNavigator &navigator)> work)
{
    // The system check happens at click time, not when the menu is built; with no active system
    // the command does nothing and shows nothing.
    return [work = std::move(work)](ProgramShell &shell) {
        if (shell.SystemList->ActSystem())
            work(shell, *navigatorOf(shell));
    };
}

MenuItem::Run jump(const QString &code)
{
    return onNavigator([code](ProgramShell &, PolicyNavigator &navigator) { navigator.jump(code); });
}

MenuItem::Run defineWorkday()
{
    return onNavigator([](ProgramShell &, PolicyNavigator &navigator) { navigator.DefineWorkdayMenuItemClick(); });
}

MenuItem::Run install(bool install)
{
    return onNavigator([install](ProgramShell &shell, PolicyNavigator &navigator) {
        // The same form serves both directions: true installs, false uninstalls.
        TInstallForm::InstallorUninstall(install, navigator.connection(), &shell);
    });
}

MenuItem::Run options()
{
    return onNavigator([](ProgramShell &shell, PolicyNavigator &navigator) {
        TOptionsForm::Options1Click(navigator.connection(), &shell);
    });
}

MenuItem::Run globalReports()
{
    return onNavigator([](ProgramShell &, PolicyNavigator &navigator) {
        CommandTree *tree = navigator.tree();
        // Selecting the Reports topic and then calling the tree's click handler makes the
        // navigator show the global reports exactly as a click on that node would.
        tree->setCurrentItem(tree->topicNode(NavigatorNode::Kind::Reports));
        navigator.CommandTreeClick();
    });
}

// A command of the shell's own that opens a dialog: it waits for host work.
MenuItem shellDialog(const QString &name, const QString &caption, void (ShellWindow::*handler)())
{
    // The handler is a ShellWindow member pointer called on the ProgramShell, so each handler
    // passed here must be a no-argument member of ShellWindow.
    return MenuItem::command(name, caption, [handler](ProgramShell &shell) { (shell.*handler)(); });
}

// A command of the shell's own that waits for no host work.
MenuItem shellCommand(const QString &name, const QString &caption, void (ShellWindow::*handler)())
{
    return shellDialog(name, caption, handler).evenWhileBusy();
}

// The window has no tool windows to arrange: its Window entries do nothing.
QList<MenuItem> standardMenus(QList<MenuItem> programMenus)
{
    using Item = MenuItem;
    // The shell's File menu comes first, the program's menus follow, then Window and Help, so the
    // program's own menus sit between the shell's.
    QList<MenuItem> bar{
        Item::menu(QStringLiteral("File1"), QStringLiteral("&File"),
                   {shellCommand(QStringLiteral("Connection1"), QStringLiteral("&Change connection..."),
                                 &ShellWindow::Connection1Click),
                    Item::separator(),
                    shellDialog(QStringLiteral("Printsetup2"), QStringLiteral("&Print setup..."),
                                &ShellWindow::PrintSetup1Click),
                    Item::separator(),
                    shellCommand(QStringLiteral("Exit2"), QStringLiteral("&Exit"), &ShellWindow::Exit1Click)})};
    bar << programMenus
        << Item::menu(QStringLiteral("Window1"), QStringLiteral("&Window"),
                      {Item::command(QStringLiteral("Tile1"), QStringLiteral("&Tile"), {}),
                       Item::command(QStringLiteral("Cascade1"), QStringLiteral("&Cascade"), {}),
                       Item::command(QStringLiteral("Arrangeicons1"), QStringLiteral("&Arrange icons"), {}),
                       Item::separator()})
        << Item::menu(QStringLiteral("Help1"), QStringLiteral("&Help"),
                      {shellCommand(QStringLiteral("Contents1"), QStringLiteral("&Contents..."),
                                    &ShellWindow::Contents1Click),
                       shellCommand(QStringLiteral("Searchforhelpon1"), QStringLiteral("&Search for help on..."),
                                    &ShellWindow::Searchforhelpon1Click),
                       shellCommand(QStringLiteral("Howtousehelp1"), QStringLiteral("&How to use help..."),
                                    &ShellWindow::Howtousehelp1Click),
                       Item::separator(),
                       shellDialog(QStringLiteral("About1"), QStringLiteral("&About..."), &ShellWindow::About1Click)});
    return bar;
}

QList<MenuItem> programMenus()
{
    using Item = MenuItem;
    // Entry i jumps to CommandCode::codes().at(i), so these pairs must stay in the order of those
    // codes.
    const std::pair<const char *, const char *> jumps[] = {{"RUNQRY1", "RUN&QRY command..."},
                                                          {"OPNQRYF1", "&OPNQRYF command..."},
                                                          {"SQLstatements1", "S&QL statements (ODBC)..."},
                                                          {"STRSQL1", "&STRSQL command..."},
                                                          {"RUNSQLSTM1", "&RUNSQLSTM command..."}};
    QList<MenuItem> define;
    // The count of five is fixed here, so CommandCode::codes() must hold at least five codes.
    for (int i = 0; i < 5; ++i) {
        define << Item::command(QString::fromLatin1(jumps[i].first), QString::fromLatin1(jumps[i].second),
                                jump(CommandCode::codes().at(i)));
    }
    return {Item::menu(QStringLiteral("Configuration1"), QStringLiteral("&Configuration"),
                       {Item::command(QStringLiteral("DefineWorkdayMenuItem"), QStringLiteral("&Define workday..."),
                                      defineWorkday()),
                        Item::separator(),
                        Item::command(QStringLiteral("Installpolicymanager1"),
                                      QStringLiteral("&Install policy manager..."), install(true)),
                        Item::command(QStringLiteral("Uninstallpolicymanager1"),
                                      QStringLiteral("&Uninstall policy manager..."), install(false)),
                        Item::separator(),
                        Item::command(QStringLiteral("Options1"), QStringLiteral("&Options..."), options())}),
            Item::menu(QStringLiteral("Policies1"), QStringLiteral("&Policies"),
                       {Item::command(QStringLiteral("AssignPoliciesMenuItem"), QStringLiteral("&Assign policies"),
                                      onNavigator([](ProgramShell &, PolicyNavigator &navigator) {
                                          navigator.AssignPoliciesMenuItemClick();
                                      })),
                        Item::menu(QStringLiteral("Definepolicies1"), QStringLiteral("&Define policies"), define),
                        // Kept in the menu but never shown.
                        Item::separator().hidden(),
                        Item::command(QStringLiteral("Privileges1"), QStringLiteral("&Privileges..."), {}).hidden()})};
}

QList<MenuItem> toolBar()
{
    using Item = MenuItem;
    // Hint i labels the button for code i, in the same fixed order as the Define policies menu.
    const QString hints[] = {QStringLiteral("Run Query"), QStringLiteral("Open Query File"), QStringLiteral("ODBC/JDBC"),
                             QStringLiteral("Start SQL"), QStringLiteral("Run SQL Statement")};
    QList<MenuItem> bar;
    for (int i = 0; i < 5; ++i) {
        const QString code = CommandCode::codes().at(i);
        // The object name is built from the code, so a code "X" gives a button named
        // "XSpeedButton".
        bar << Item::button(code + QStringLiteral("SpeedButton"), hints[i], QStyle::SP_FileDialogContentsView,
                            jump(code));
    }
    // These buttons reuse the same Run functions as their menu entries, so a button and its menu
    // entry behave alike, including the active-system check.
    bar << Item::separator()
        << Item::button(QStringLiteral("GlobalReportsSpeedButton"), QStringLiteral("Global reports"),
                        QStyle::SP_FileDialogDetailedView, globalReports())
        << Item::button(QStringLiteral("RVoptionsSpeedButton"), QStringLiteral("Options"), QStyle::SP_FileDialogStart,
                        options())
        << Item::button(QStringLiteral("DefineWorkdaySpeedButton"), QStringLiteral("Define workday"),
                        QStyle::SP_BrowserReload, defineWorkday());
    return bar;
}

// The window takes no commands from its creation until the first sign-on; its own
// dialogs (chooser, sign-on) stay usable.
void setStarted(ProgramShell &shell, bool started)
{
    shell.menuBar()->setEnabled(started);
    // The tool bar is found by the object name "ToolBar1", which the shell must have given it.
    shell.findChild<QToolBar *>(QStringLiteral("ToolBar1"))->setEnabled(started);
    // After buildContent the central widget is the splitter, so this one call enables or disables
    // the navigator and the report area together.
    shell.centralWidget()->setEnabled(started);
}

} // namespace

void setUpApplication()
{
    ShellWindow::setUpEdition(QStringLiteral("ardova/RESOURCES"), ProgramIcon::Program::Resources);
}

ProgramDescription describe()
{
    ProgramDescription description;
    description.texts = ShellWindow::Texts::ofEdition(QStringLiteral("ardova/RESOURCES"));
    // The rule that decides a server's refusal at sign-on comes from SignOnRules.
    description.texts.serverRefusal = &SignOnRules::serverRefusal;
    description.catalogueVersion = ResourceReports::version();
    // The menus below already include the File, Window and Help menus made by standardMenus.
    description.ownsStandardMenus = true;
    // The argument is ignored; registerIfOlder itself decides from the catalogue version whether
    // anything is registered.
    description.registerCatalogue = [](const QString &) { ResourceReports::registerIfOlder(); };
    description.menus = standardMenus(programMenus());
    description.toolBar = toolBar();
    description.buildWindow = [](ProgramShell &shell) {
        // buildContent has to run first: setStarted disables the central widget, and only after
        // buildContent is that widget the splitter.
        buildContent(shell);
        setStarted(shell, false);
    };
    // Every connection checks the catalogue again, a change of connection too.
    description.afterSignOn = [](ProgramShell &shell) {
        ResourceReports::registerIfOlder();
        setStarted(shell, true);
        // The navigator is given the install directory and the host's data library only once the
        // window has been enabled.
        navigatorOf(shell)->signedOn(shell.installDirectory, shell.hostLevels().DataLibrary);
    };
    return description;
}

} // namespace ResourcesShell
