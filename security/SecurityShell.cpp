/*
 * Assembles the description the program shell runs: views with their privilege names and refusal
 * texts, a Tools menu and a tool bar, the catalogue version and its registration, and a welcome
 * step after sign-on. Menu entries and buttons reach the forms only through the view ids that
 * `views()` registers ("ASSIST", "ODBCSEC", "EXPLORE") and through the two commands. An id renamed
 * in one of these places must be renamed in the others too. `describe()` builds every part anew
 * from the helpers on each call.
 */
#include "security/SecurityShell.h"

#include "clientshell/HelpFile.h"
#include "clientshell/ProgramShell.h"
#include "clientshell/ViewDispatcher.h"
#include "clientshell/TPrivForm.h"
#include "clientshell/TPropForm.h"
#include "clientshell/policies/PolicyCatalogue.h"
#include "platform/Dialogs.h"
#include "platform/InputFilter.h"
#include "clientshell/policies/TMainUasWizForm.h"
#include "security/TPolicyForm.h"
#include "security/Tsecform.h"

#include <QStyle>

namespace SecurityShell {

namespace {

using Command = ViewRegistry::Command;

const QString policiesRefusal = QStringLiteral(
    "You are not authorized to use the security management interface.  Contact your administrator for authorization.");
const QString reportsRefusal = QStringLiteral(
    "You are not authorized to analyze user access activity.  Contact your administrator for authorization.");

TMainUasWizForm::Texts welcomeTexts()
{
    using Choice = TMainUasWizForm::Choice;
    return {QStringLiteral("ardova/SECURITY"),
            QStringLiteral("The ardova/SECURITY server allows you to define policies that control access to your "
                           "AS/400 or iSeries."),
            {Choice{QStringLiteral("A4"), QStringLiteral("Security policies"),
                    QStringLiteral("Define security policies to protect your mission critical data."),
                    QStringLiteral("ODBCSEC"), QStyle::SP_FileDialogDetailedView},
             Choice{QStringLiteral("A3"), QStringLiteral("Tracking reports"),
                    QStringLiteral("Run a report to view security and tracking information."), QStringLiteral("EXPLORE"),
                    QStyle::SP_FileDialogInfoView}},
            QSize(566, 244)};
}

// The view ASSIST: the welcome dialog, centred on the screen, opening its choice
// through the dispatcher.
void showWelcome(const ViewDispatcher &dispatcher)
{
    // Nothing opens while InputFilter reports itself installed, or when the dispatcher has no way
    // to give a context.
    if (InputFilter::isInstalled() || !dispatcher.context)
        return;
    // The context is copied into the callback, so the dialog's choice opens its view through this
    // context even after the dispatcher reference is gone.
    const ToolContext context = dispatcher.context();
    TMainUasWizForm welcome(welcomeTexts(), [context](const QString &viewId) { context.activateView(viewId); });
    Dialogs::execModal(&welcome);
}

// The welcome dialog is opened as the view "ASSIST", so every path to it (menu, button, sign-on)
// runs `showWelcome` through the registry.
void WelcomeClick(ProgramShell &shell)
{
    shell.ActivateView(QStringLiteral("ASSIST"));
}

// Opens the view through `openCheckedView`. The Tracking reports button below calls `ActivateView`
// directly instead.
MenuItem::Run openChecked(const QString &viewId)
{
    return [viewId](ProgramShell &shell) { shell.openCheckedView(viewId); };
}

// Runs a registered command; the `Options` and `Privileges` commands get their handlers in
// `views()`.
MenuItem::Run run(Command command)
{
    return [command](ProgramShell &shell) { shell.runCommand(command); };
}

// Only the Welcome screen entry is marked to work while the shell is busy; every other entry is
// built without that mark.
QList<MenuItem> toolsMenu()
{
    using Item = MenuItem;
    return {Item::menu(
        QStringLiteral("Tools1"), QStringLiteral("&Tools"),
        {Item::command(QStringLiteral("Accesssecurity1"), QStringLiteral("ardova/SECURITY"),
                       openChecked(QStringLiteral("ODBCSEC"))),
         Item::separator(),
         Item::menu(QStringLiteral("Administrationtasks1"), QStringLiteral("&Administration tasks"),
                    {Item::command(QStringLiteral("Welcome1"), QStringLiteral("&Welcome screen"), &WelcomeClick)
                         .evenWhileBusy(),
                     Item::command(QStringLiteral("Controlpanel1"), QStringLiteral("Usage &reports"),
                                   openChecked(QStringLiteral("EXPLORE")))}),
         Item::separator(),
         Item::command(QStringLiteral("Privileges1"), QStringLiteral("&Privileges"), run(Command::Privileges)),
         Item::command(QStringLiteral("Options1"), QStringLiteral("&Options"), run(Command::Options))})};
}

// Starts from the shell's own welcome and close buttons, which open the welcome dialog through
// `WelcomeClick`, and appends this program's buttons after a separator.
QList<MenuItem> toolBar()
{
    using Item = MenuItem;
    QList<MenuItem> bar = ProgramShell::welcomeAndCloseButtons(&WelcomeClick);
    bar << Item::separator()
        << Item::button(QStringLiteral("AccesssecurityButton"), QStringLiteral("ardova/SECURITY"),
                        QStyle::SP_DriveNetIcon, openChecked(QStringLiteral("ODBCSEC")))
        << Item::separator()
        << Item::button(QStringLiteral("SpeedButton4"), QStringLiteral("Tracking reports"),
                        QStyle::SP_FileDialogDetailedView,
                        [](ProgramShell &shell) { shell.ActivateView(QStringLiteral("EXPLORE")); })
        << Item::separator()
        << Item::button(QStringLiteral("SpeedButton8"), QStringLiteral("Options"), QStyle::SP_FileDialogStart,
                        run(Command::Options));
    return bar;
}

// "ASSIST" and "HELP" are registered as actions, while "ODBCSEC" and "EXPLORE" get both an access
// rule and a view factory that places each form as an MDI child.
ViewRegistry views()
{
    ViewRegistry registry;
    registry.addAction(QStringLiteral("ASSIST"), &showWelcome);
    registry.addAction(QStringLiteral("HELP"), [](const ViewDispatcher &) { HelpFile::show(HelpFile::contents()); });
    // Pairs the view id with its privilege names and with the message shown when access is
    // refused.
    registry.addAccess(QStringLiteral("ODBCSEC"), {"UAE", "VIEWUASEC", "UASEC"}, policiesRefusal);
    registry.addAccess(QStringLiteral("EXPLORE"), {"UAE", "RPTUAAUD"}, reportsRefusal);
    registry.addView(QStringLiteral("ODBCSEC"), ViewRegistry::Placement::MdiChild,
                     [](const ViewRequest &request, QWidget *parent) { return new Tsecform(request.context, parent); });
    registry.addView(QStringLiteral("EXPLORE"), ViewRegistry::Placement::MdiChild,
                     [](const ViewRequest &request, QWidget *parent) { return new TPolicyForm(request.context, parent); });
    // Both commands open their dialogs on the given parent and ignore the tool context.
    registry.addCommand(Command::Options, [](const ToolContext &, QWidget *parent) { TPropForm::open(parent); });
    registry.addCommand(Command::Privileges, [](const ToolContext &, QWidget *parent) { TPrivForm::open(parent); });
    return registry;
}

} // namespace

void setUpApplication()
{
    // The edition name here must match the one `describe()` passes to `Texts::ofEdition`.
    ShellWindow::setUpEdition(QStringLiteral("ardova/SECURITY"), ProgramIcon::Program::Security);
}

ProgramDescription describe()
{
    ProgramDescription description;
    description.texts = ShellWindow::Texts::ofEdition(QStringLiteral("ardova/SECURITY"));
    // The catalogue version goes out with the callback that registers the catalogue only when it
    // is older.
    description.catalogueVersion = PolicyCatalogue::version();
    description.registerCatalogue = [](const QString &) { PolicyCatalogue::registerIfOlder(); };
    description.views = views();
    description.menus = toolsMenu();
    description.toolBar = toolBar();
    // Runs after sign-on and opens the welcome dialog unless `showAfterSignOn` says it is to stay
    // away.
    description.afterSignOn = [](ProgramShell &shell) {
        if (TMainUasWizForm::showAfterSignOn())
            WelcomeClick(shell);
    };
    return description;
}

} // namespace SecurityShell
