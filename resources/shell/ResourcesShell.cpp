#include "resources/shell/ResourcesShell.h"

#include "clientshell/ProgramShell.h"
#include "clientshell/ReportLauncher.h"
#include "hostaccess/TBsSysList.h"
#include "platform/Application.h"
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
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>

namespace ResourcesShell {

namespace {

// Commands that start host work do nothing while another is running.
bool busy()
{
    return InputFilter::isInstalled();
}

PolicyNavigator *navigatorOf(ProgramShell &shell)
{
    return shell.findChild<PolicyNavigator *>();
}

// The report area opens below the navigator with the larger part of the window, before
// a report is placed in it: a report sizes itself by the room the area has.
void showReportArea(QSplitter *content, QWidget *area)
{
    if (area->isVisible())
        return;
    area->show();
    const int height = content->height();
    content->setSizes({height * 2 / 5, height - height * 2 / 5});
}

// The window's content: the navigator, and below it the area where reports open, shown
// while one is open.
void buildContent(ProgramShell &shell)
{
    auto *content = new QSplitter(Qt::Vertical, &shell);
    content->setObjectName(QStringLiteral("ContentSplitter"));
    auto *navigator = new PolicyNavigator(content);
    content->addWidget(navigator);
    QWidget *area = shell.takeCentralWidget();
    content->addWidget(area);
    area->hide();
    const auto showWhileOpen = [area, mdi = shell.MdiArea] { area->setVisible(!mdi->subWindowList().isEmpty()); };
    // A report that fails shows the report error box.
    QObject::connect(navigator, &PolicyNavigator::reportRequested, &shell,
                     [&shell, content, area, showWhileOpen](const QString &name) {
                         if (busy())
                             return;
                         showReportArea(content, area);
                         ReportLauncher::run(shell.MdiArea,
                                             {name, shell.OdbcDataSource, QString(), ResourceReports::root()},
                                             ReportLauncher::Errors::Box);
                         showWhileOpen();
                     });
    QObject::connect(shell.MdiArea, &QMdiArea::subWindowActivated, area, showWhileOpen);
    shell.setCentralWidget(content);
}

struct Handlers
{
    ProgramShell &shell;

    void run(const std::function<void(PolicyNavigator &)> &work) const
    {
        if (!busy() && shell.SystemList->ActSystem())
            work(*navigatorOf(shell));
    }
    void jump(const QString &code) const
    {
        run([code](PolicyNavigator &navigator) { navigator.jump(code); });
    }
    void DefineWorkdayMenuItemClick() const
    {
        run([](PolicyNavigator &navigator) { navigator.DefineWorkdayMenuItemClick(); });
    }
    void install(bool install) const
    {
        run([this, install](PolicyNavigator &) { TInstallForm::InstallorUninstall(install, &shell); });
    }
    void Options1Click() const
    {
        run([this](PolicyNavigator &) { TOptionsForm::Options1Click(&shell); });
    }
    void AssignPoliciesMenuItemClick() const
    {
        run([](PolicyNavigator &navigator) { navigator.AssignPoliciesMenuItemClick(); });
    }
    void GlobalReportsClick() const
    {
        run([](PolicyNavigator &navigator) {
            CommandTree *tree = navigator.tree();
            tree->setCurrentItem(tree->topicNode(NavigatorNode::Kind::Reports));
            navigator.CommandTreeClick();
        });
    }
};

QMenu *addMenu(ProgramShell &shell, const QString &name, const QString &caption)
{
    QMenu *menu = shell.menuBar()->addMenu(caption);
    menu->setObjectName(name);
    return menu;
}

// An entry the window shows without a command behind it.
QAction *addUnbound(QMenu *menu, const QString &name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

void buildFileMenu(ProgramShell &shell)
{
    QMenu *file = addMenu(shell, QStringLiteral("File1"), QStringLiteral("&File"));
    shell.addCommand(file, QStringLiteral("Connection1"), QStringLiteral("&Change connection..."),
                     [&shell] { shell.Connection1Click(); });
    file->addSeparator();
    shell.addCommand(file, QStringLiteral("Printsetup2"), QStringLiteral("&Print setup..."),
                     [&shell] { shell.PrintSetup1Click(); });
    file->addSeparator();
    shell.addCommand(file, QStringLiteral("Exit2"), QStringLiteral("&Exit"), [&shell] { shell.Exit1Click(); });
}

// The window has no tool windows to arrange: its Window entries do nothing.
void buildWindowAndHelpMenus(ProgramShell &shell)
{
    QMenu *window = addMenu(shell, QStringLiteral("Window1"), QStringLiteral("&Window"));
    addUnbound(window, QStringLiteral("Tile1"), QStringLiteral("&Tile"));
    addUnbound(window, QStringLiteral("Cascade1"), QStringLiteral("&Cascade"));
    addUnbound(window, QStringLiteral("Arrangeicons1"), QStringLiteral("&Arrange icons"));
    window->addSeparator();

    QMenu *help = addMenu(shell, QStringLiteral("Help1"), QStringLiteral("&Help"));
    shell.addCommand(help, QStringLiteral("Contents1"), QStringLiteral("&Contents..."),
                     [&shell] { shell.Contents1Click(); });
    shell.addCommand(help, QStringLiteral("Searchforhelpon1"), QStringLiteral("&Search for help on..."),
                     [&shell] { shell.Searchforhelpon1Click(); });
    shell.addCommand(help, QStringLiteral("Howtousehelp1"), QStringLiteral("&How to use help..."),
                     [&shell] { shell.Howtousehelp1Click(); });
    help->addSeparator();
    shell.addCommand(help, QStringLiteral("About1"), QStringLiteral("&About..."), [&shell] { shell.About1Click(); });
}

void buildMenus(ProgramShell &shell, const Handlers &on)
{
    buildFileMenu(shell);
    QMenu *configuration = addMenu(shell, QStringLiteral("Configuration1"), QStringLiteral("&Configuration"));
    shell.addCommand(configuration, QStringLiteral("DefineWorkdayMenuItem"), QStringLiteral("&Define workday..."),
                     [on] { on.DefineWorkdayMenuItemClick(); });
    configuration->addSeparator();
    shell.addCommand(configuration, QStringLiteral("Installpolicymanager1"),
                     QStringLiteral("&Install policy manager..."), [on] { on.install(true); });
    shell.addCommand(configuration, QStringLiteral("Uninstallpolicymanager1"),
                     QStringLiteral("&Uninstall policy manager..."), [on] { on.install(false); });
    configuration->addSeparator();
    shell.addCommand(configuration, QStringLiteral("Options1"), QStringLiteral("&Options..."),
                     [on] { on.Options1Click(); });

    QMenu *policies = addMenu(shell, QStringLiteral("Policies1"), QStringLiteral("&Policies"));
    shell.addCommand(policies, QStringLiteral("AssignPoliciesMenuItem"), QStringLiteral("&Assign policies"),
                     [on] { on.AssignPoliciesMenuItemClick(); });
    QMenu *define = policies->addMenu(QStringLiteral("&Define policies"));
    define->setObjectName(QStringLiteral("Definepolicies1"));
    const std::pair<const char *, const char *> jumps[] = {{"RUNQRY1", "RUN&QRY command..."},
                                                          {"OPNQRYF1", "&OPNQRYF command..."},
                                                          {"SQLstatements1", "S&QL statements (ODBC)..."},
                                                          {"STRSQL1", "&STRSQL command..."},
                                                          {"RUNSQLSTM1", "&RUNSQLSTM command..."}};
    for (int i = 0; i < 5; ++i) {
        const QString code = CommandCode::codes().at(i);
        shell.addCommand(define, QString::fromLatin1(jumps[i].first), QString::fromLatin1(jumps[i].second),
                         [on, code] { on.jump(code); });
    }
    // Kept in the menu but never shown.
    policies->addSeparator()->setVisible(false);
    addUnbound(policies, QStringLiteral("Privileges1"), QStringLiteral("&Privileges..."))->setVisible(false);
    buildWindowAndHelpMenus(shell);
}

void buildToolBar(ProgramShell &shell, const Handlers &on)
{
    QToolBar *bar = shell.addToolBar(QStringLiteral("Tools"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    const auto button = [&shell, bar](const QString &name, const QString &hint, QStyle::StandardPixmap icon,
                                      std::function<void()> handler) {
        shell.addToolButton(bar, name, hint, icon, std::move(handler));
    };
    const QString hints[] = {QStringLiteral("Run Query"), QStringLiteral("Open Query File"), QStringLiteral("ODBC/JDBC"),
                             QStringLiteral("Start SQL"), QStringLiteral("Run SQL Statement")};
    for (int i = 0; i < 5; ++i) {
        const QString code = CommandCode::codes().at(i);
        button(code + QStringLiteral("SpeedButton"), hints[i], QStyle::SP_FileDialogContentsView,
               [on, code] { on.jump(code); });
    }
    bar->addSeparator();
    button(QStringLiteral("GlobalReportsSpeedButton"), QStringLiteral("Global reports"),
           QStyle::SP_FileDialogDetailedView, [on] { on.GlobalReportsClick(); });
    button(QStringLiteral("RVoptionsSpeedButton"), QStringLiteral("Options"), QStyle::SP_FileDialogStart,
           [on] { on.Options1Click(); });
    button(QStringLiteral("DefineWorkdaySpeedButton"), QStringLiteral("Define workday"), QStyle::SP_BrowserReload,
           [on] { on.DefineWorkdayMenuItemClick(); });
}

// The window takes no commands from its creation until the first sign-on; its own
// dialogs (chooser, sign-on) stay usable.
void setStarted(ProgramShell &shell, bool started)
{
    shell.menuBar()->setEnabled(started);
    shell.findChild<QToolBar *>(QStringLiteral("ToolBar1"))->setEnabled(started);
    shell.centralWidget()->setEnabled(started);
}

} // namespace

void setUpApplication()
{
    // The sign-on and the waits of the host library look at the title.
    Application::setTitle(QStringLiteral("ardova/RESOURCES - Quillantrex Technology"));
    Application::setHelpFile(QStringLiteral("ykdbhelp.html"));
}

ProgramDescription describe()
{
    ProgramDescription description;
    description.texts = {QStringLiteral("ardova/RESOURCES"),
                         QStringLiteral("A newer version of the Pilvaro client is available.  Install the latest "
                                        "version to ensure proper operation."),
                         QStringLiteral("An error occurred while exchanging information with the server.  Check the "
                                        "iSeries joblog for more information.  The error code is %1."),
                         &SignOnRules::serverRefusal};
    description.texts.edition = QStringLiteral("ardova/RESOURCES");
    description.catalogueVersion = ResourceReports::version();
    description.ownsStandardMenus = true;
    description.registerCatalogue = [](const QString &) { ResourceReports::registerIfOlder(); };
    description.buildMenus = [](ProgramShell &shell) {
        buildContent(shell);
        const Handlers on{shell};
        buildMenus(shell, on);
        buildToolBar(shell, on);
        setStarted(shell, false);
    };
    // Every connection checks the catalogue again, a change of connection too.
    description.afterSignOn = [](ProgramShell &shell) {
        ResourceReports::registerIfOlder();
        setStarted(shell, true);
        navigatorOf(shell)->signedOn(shell.installDirectory, shell.hostLevels().DataLibrary);
    };
    return description;
}

} // namespace ResourcesShell
