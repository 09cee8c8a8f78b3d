#include "resources/shell/ResourcesShell.h"

#include "clientshell/ProgramShell.h"
#include "clientshell/ReportLauncher.h"
#include "hostaccess/TBsSysList.h"
#include "platform/Application.h"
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

// The window's content: the navigator, and below it the area where reports open, shown
// while one is open.
void buildContent(ProgramShell &shell)
{
    auto *content = new QSplitter(Qt::Vertical, &shell);
    content->setObjectName(QStringLiteral("ContentSplitter"));
    auto *navigator = new PolicyNavigator(content);
    content->addWidget(navigator);
    // A report that fails shows the report error box.
    QObject::connect(navigator, &PolicyNavigator::reportRequested, &shell, [&shell](const QString &name) {
        if (!busy())
            ReportLauncher::run(shell.MdiArea, {name, shell.OdbcDataSource, QString(), ResourceReports::root()},
                                ReportLauncher::Errors::Box);
    });
    QWidget *area = shell.takeCentralWidget();
    content->addWidget(area);
    area->hide();
    QObject::connect(shell.MdiArea, &QMdiArea::subWindowActivated, area,
                     [area, mdi = shell.MdiArea] { area->setVisible(!mdi->subWindowList().isEmpty()); });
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

void buildMenus(ProgramShell &shell, const Handlers &on)
{
    QMenu *configuration = shell.menuBar()->addMenu(QStringLiteral("&Configuration"));
    configuration->setObjectName(QStringLiteral("Configuration1"));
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

    QMenu *policies = shell.menuBar()->addMenu(QStringLiteral("&Policies"));
    policies->setObjectName(QStringLiteral("Policies1"));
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
}

void buildToolBar(ProgramShell &shell, const Handlers &on)
{
    QToolBar *bar = shell.addToolBar(QStringLiteral("Tools"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    const auto button = [&shell, bar](const QString &name, const QString &hint, QStyle::StandardPixmap icon,
                                      std::function<void()> handler) {
        QAction *action = bar->addAction(shell.style()->standardIcon(icon), hint);
        action->setObjectName(name);
        action->setToolTip(hint);
        QObject::connect(action, &QAction::triggered, &shell, std::move(handler));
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
    description.catalogueVersion = ResourceReports::version();
    description.registerCatalogue = [](const QString &) { ResourceReports::registerIfOlder(); };
    description.buildMenus = [](ProgramShell &shell) {
        buildContent(shell);
        const Handlers on{shell};
        buildMenus(shell, on);
        buildToolBar(shell, on);
    };
    description.afterSignOn = [](ProgramShell &shell) {
        navigatorOf(shell)->signedOn(shell.installDirectory, shell.hostLevels().DataLibrary);
    };
    return description;
}

} // namespace ResourcesShell
