#include "security/SecurityShell.h"

#include "clientshell/HelpFile.h"
#include "clientshell/ProgramShell.h"
#include "clientshell/ViewDispatcher.h"
#include "clientshell/TPrivForm.h"
#include "clientshell/TPropForm.h"
#include "clientshell/policies/PolicyCatalogue.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/InputFilter.h"
#include "clientshell/policies/TMainUasWizForm.h"
#include "security/TPolicyForm.h"
#include "security/Tsecform.h"

#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

namespace SecurityShell {

namespace {

using Command = ViewRegistry::Command;

const QString policiesRefusal = QStringLiteral(
    "You are not authorized to use the security management interface.  Contact your administrator for authorization.");
const QString reportsRefusal = QStringLiteral(
    "You are not authorized to analyze user access activity.  Contact your administrator for authorization.");

// Commands that start host work do nothing while another is running.
bool busy()
{
    return InputFilter::isInstalled();
}

TMainUasWizForm::Texts welcomeTexts()
{
    using Choice = TMainUasWizForm::Choice;
    return {QStringLiteral("ardova/SECURITY"),
            QStringLiteral("The ardova/SECURITY server allows you to define policies that control access to your "
                           "AS/400 or iSeries."),
            {Choice{QStringLiteral("A4"), QStringLiteral("Security policies"),
                    QStringLiteral("Define security policies to protect your mission critical data."),
                    QStringLiteral("ODBCSEC")},
             Choice{QStringLiteral("A3"), QStringLiteral("Tracking reports"),
                    QStringLiteral("Run a report to view security and tracking information."), QStringLiteral("EXPLORE")}},
            QSize(566, 244)};
}

// The view ASSIST: the welcome dialog, centred on the screen, opening its choice
// through the dispatcher.
void showWelcome(const ViewDispatcher &dispatcher)
{
    if (busy() || !dispatcher.context)
        return;
    const ToolContext context = dispatcher.context();
    TMainUasWizForm welcome(welcomeTexts(), [context](const QString &viewId) { context.activateView(viewId); });
    Dialogs::execModal(&welcome);
}

void WelcomeClick(ProgramShell &shell)
{
    shell.ActivateView(QStringLiteral("ASSIST"));
}

struct Handlers
{
    ProgramShell &shell;

    void Accesssecurity1Click() const
    {
        if (!busy())
            shell.openCheckedView(QStringLiteral("ODBCSEC"));
    }
    void SpeedButton4Click() const
    {
        if (!busy())
            shell.ActivateView(QStringLiteral("EXPLORE"));
    }
    void Controlpanel1Click() const
    {
        if (!busy())
            shell.openCheckedView(QStringLiteral("EXPLORE"));
    }
    void Privileges1Click() const
    {
        if (!busy())
            shell.runCommand(Command::Privileges);
    }
    void SpeedButton8Click() const
    {
        if (!busy())
            shell.runCommand(Command::Options);
    }
};

void buildToolsMenu(ProgramShell &shell, const Handlers &on)
{
    QMenu *tools = shell.menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("Tools1"));
    shell.addCommand(tools, QStringLiteral("Accesssecurity1"), QStringLiteral("ardova/SECURITY"),
                     [on] { on.Accesssecurity1Click(); });
    tools->addSeparator();
    QMenu *tasks = tools->addMenu(QStringLiteral("&Administration tasks"));
    tasks->setObjectName(QStringLiteral("Administrationtasks1"));
    shell.addCommand(tasks, QStringLiteral("Welcome1"), QStringLiteral("&Welcome screen"),
                     [&shell] { WelcomeClick(shell); });
    shell.addCommand(tasks, QStringLiteral("Controlpanel1"), QStringLiteral("Usage &reports"),
                     [on] { on.Controlpanel1Click(); });
    tools->addSeparator();
    shell.addCommand(tools, QStringLiteral("Privileges1"), QStringLiteral("&Privileges"),
                     [on] { on.Privileges1Click(); });
    shell.addCommand(tools, QStringLiteral("Options1"), QStringLiteral("&Options"), [on] { on.SpeedButton8Click(); });
}

void buildToolBar(ProgramShell &shell, const Handlers &on)
{
    QToolBar *bar = shell.addProgramToolBar([&shell] { WelcomeClick(shell); }, [&shell] { shell.SpeedButton2Click(); });
    const auto button = [&shell, bar](const char *name, const QString &hint, QStyle::StandardPixmap icon,
                                      std::function<void()> handler) {
        shell.addToolButton(bar, QString::fromLatin1(name), hint, icon, std::move(handler));
    };
    bar->addSeparator();
    button("AccesssecurityButton", QStringLiteral("ardova/SECURITY"), QStyle::SP_DriveNetIcon,
           [on] { on.Accesssecurity1Click(); });
    bar->addSeparator();
    button("SpeedButton4", QStringLiteral("Tracking reports"), QStyle::SP_FileDialogDetailedView,
           [on] { on.SpeedButton4Click(); });
    bar->addSeparator();
    button("SpeedButton8", QStringLiteral("Options"), QStyle::SP_FileDialogStart, [on] { on.SpeedButton8Click(); });
}

ViewRegistry views()
{
    ViewRegistry registry;
    registry.addAction(QStringLiteral("ASSIST"), &showWelcome);
    registry.addAction(QStringLiteral("HELP"), [](const ViewDispatcher &) { HelpFile::show(HelpFile::contents()); });
    registry.addAccess(QStringLiteral("ODBCSEC"), {"UAE", "VIEWUASEC", "UASEC"}, policiesRefusal);
    registry.addAccess(QStringLiteral("EXPLORE"), {"UAE", "RPTUAAUD"}, reportsRefusal);
    registry.addView(QStringLiteral("ODBCSEC"), ViewRegistry::Placement::MdiChild,
                     [](const ViewRequest &request, QWidget *parent) { return new Tsecform(request.context, parent); });
    registry.addView(QStringLiteral("EXPLORE"), ViewRegistry::Placement::MdiChild,
                     [](const ViewRequest &request, QWidget *parent) { return new TPolicyForm(request.context, parent); });
    registry.addCommand(Command::Options, [](const ToolContext &, QWidget *parent) { TPropForm::open(parent); });
    registry.addCommand(Command::Privileges, [](const ToolContext &, QWidget *parent) { TPrivForm::open(parent); });
    return registry;
}

} // namespace

void setUpApplication()
{
    // The sign-on and the waits of the host library look at the title.
    Application::setTitle(QStringLiteral("ardova/SECURITY - Quillantrex Technology"));
    Application::setHelpFile(QStringLiteral("ykdbhelp.html"));
}

ProgramDescription describe()
{
    ProgramDescription description;
    description.texts = {QStringLiteral("ardova/SECURITY"),
                         QStringLiteral("A newer version of the Pilvaro client is available.  Install the latest "
                                        "version to ensure proper operation."),
                         QStringLiteral("An error occurred while exchanging information with the server.  Check the "
                                        "iSeries joblog for more information.  The error code is %1.")};
    description.texts.edition = QStringLiteral("ardova/SECURITY");
    description.catalogueVersion = PolicyCatalogue::version();
    description.registerCatalogue = [](const QString &) { PolicyCatalogue::registerIfOlder(); };
    description.views = views();
    description.buildMenus = [](ProgramShell &shell) {
        const Handlers on{shell};
        buildToolsMenu(shell, on);
        buildToolBar(shell, on);
    };
    description.afterSignOn = [](ProgramShell &shell) {
        if (TMainUasWizForm::showAfterSignOn())
            WelcomeClick(shell);
    };
    return description;
}

} // namespace SecurityShell
