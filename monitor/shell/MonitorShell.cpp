/*
 * Describes the monitor program to the shell. It registers the view ids with their privileges, the
 * views and actions behind them, the Tools menu, the tool bar and the hooks the shell calls at
 * sign-on and close. A single MonitorState, shared through a shared_ptr, is captured by the
 * lambdas that need it. `buildWindow` fills in its `setOpenMode`, which the welcome dialog then
 * reads, and `afterSignOn` restores the dashboard. The shell's `available` runs before a view
 * opens: it refuses views that need a newer host release, and before the active users window it
 * warns when a PTF is missing.
 */
#include "monitor/shell/MonitorShell.h"

#include "clientshell/CheckPTF.h"
#include "clientshell/HelpFile.h"
#include "clientshell/ProgramShell.h"
#include "clientshell/TPrivForm.h"
#include "clientshell/TPropForm.h"
#include "clientshell/ViewDispatcher.h"
#include "clientshell/policies/PolicyCatalogue.h"
#include "clientshell/policies/TMainUasWizForm.h"
#include "monitor/activeusers/TSysForm.h"
#include "monitor/locks/TLockGrid.h"
#include "monitor/locks/TMutexGrid.h"
#include "monitor/locks/TSemaphoreGrid.h"
#include "monitor/common/MonitorState.h"
#include "monitor/dashboard/Dashboard.h"
#include "monitor/oneworld/JdeIniEditing.h"
#include "monitor/policies/Taudform.h"
#include "platform/Dialogs.h"
#include "platform/InputFilter.h"

#include <QPointer>
#include <QStyle>

namespace MonitorShell {

namespace {

// View id for the explain window, used both in the access table and by the welcome choice.
const QString explainId = QStringLiteral("EXPLAIN");
// A second id for further active users windows, so a dashboard can open more than one.
const QString furtherActiveUsersId = QStringLiteral("ACTUSERS+");

// For example, refusal("SQL Visual Explain") gives "You are not authorized to use SQL Visual
// Explain.  Contact your administrator for authorization."
QString refusal(const QString &what)
{
    return QStringLiteral("You are not authorized to use ") + what
           + QStringLiteral(".  Contact your administrator for authorization.");
}

// Each Choice holds a choice id, a caption, a description, the view id to open and an icon. The
// last member is left empty.
TMainUasWizForm::Texts welcomeTexts()
{
    using Choice = TMainUasWizForm::Choice;
    return {QStringLiteral("ardova/MONITOR"),
            QStringLiteral("The ardova/MONITOR server allows you to monitor user activity on your AS/400 or iSeries, in "
                           "real time and historically."),
            {Choice{QStringLiteral("A1"), QStringLiteral("Monitor current user activity"),
                    QStringLiteral("Monitor users and diagnose problems with applications accessing your system from "
                                   "the network."),
                    QStringLiteral("ACTUSERS"), QStyle::SP_ComputerIcon},
             Choice{QStringLiteral("A6"), QStringLiteral("Monitor policies"),
                    QStringLiteral("Define policies that assist problem diagnosis with network applications."),
                    QStringLiteral("ODBCAUDIT"), QStyle::SP_FileDialogDetailedView},
             Choice{QStringLiteral("A8"), QStringLiteral("Detect locks"),
                    QStringLiteral("Detect locks on your system and take actions to resolve them."),
                    QStringLiteral("LOCKDETECT"), QStyle::SP_MessageBoxWarning},
             Choice{QStringLiteral("A9"), QStringLiteral("Analyze SQL queries"),
                    QStringLiteral("Analyze your SQL statements to get  maximum performance."), QStringLiteral("EXPLAIN"),
                    QStyle::SP_FileDialogContentsView},
             Choice{QStringLiteral("A10"), QStringLiteral("Detect semaphore waits"),
                    QStringLiteral("Detect, analyze and release jobs in semaphore wait state."),
                    QStringLiteral("SEMDETECT"), QStyle::SP_BrowserReload},
             Choice{QStringLiteral("A11"), QStringLiteral("Detect mutex waits"),
                    QStringLiteral("Detect and analyze jobs in mutex wait state and take action to resolve the "
                                   "situation."),
                    QStringLiteral("MTXDETECT"), QStyle::SP_BrowserStop}},
            {}};
}

// The view ASSIST: the welcome dialog, whose choice opens through the dispatcher in the
// wizard's mode.
void showWelcome(const MonitorState &state, const ViewDispatcher &dispatcher)
{
    // The dialog is skipped when an input filter is installed or when the dispatcher has no
    // context to open views with.
    if (InputFilter::isInstalled() || !dispatcher.context)
        return;
    const ToolContext context = dispatcher.context();
    // `state` is held by reference. That holds up because the dialog runs modally inside this
    // call.
    TMainUasWizForm chooser(welcomeTexts(), [&state, context](const QString &viewId) {
        // `setOpenMode` stays empty until `buildWindow` has set it, so it is tested first. It
        // switches the window to WIZARD before the chosen view opens.
        if (state.setOpenMode)
            state.setOpenMode(QStringLiteral("WIZARD"));
        context.activateView(viewId);
    });
    Dialogs::execModal(&chooser);
}

void welcome(ProgramShell &shell)
{
    // ASSIST is registered as an action in `describe`, so this reaches `showWelcome`.
    shell.ActivateView(QStringLiteral("ASSIST"));
}

// One Monitor tool. The same entry feeds both its Tools menu command and its tool bar button.
struct Tool
{
    const char *menuName;
    const char *menuCaption;
    const char *buttonName;
    const char *hint;
    const char *view;
    bool checked; // the menu command asks the view's privileges first
    QStyle::StandardPixmap icon;
};

// The order of the entries sets both the menu order and the button order.
const Tool tools[] = {
    {"Currentuseractivity1", "Monitor current users", "MonitorUsersButton", "Monitor users ", "ACTUSERS", true,
     QStyle::SP_ComputerIcon},
    {"Auditandtracking1", "Edit monitoring policies", "MonitorPoliciesButton", "Monitor policies", "ODBCAUDIT", true,
     QStyle::SP_FileDialogDetailedView},
    {"Lockdetector1", "Lock detector", "DetectLocksButton", "Detect locks", "LOCKDETECT", false,
     QStyle::SP_BrowserStop},
    {"SqlOptimizer1", "Visual Explain", "VisualExplainButton", "Visual Explain", "EXPLAIN", false,
     QStyle::SP_FileDialogListView},
    {"SemaphoreDetector1", "Semaphore wait detector", "DetectSemaphoreButton", "Detect semaphore waits", "SEMDETECT",
     false, QStyle::SP_MediaPause},
    {"MutexDetector1", "Mutex wait detector", "DetectMutexButton", "Analyze jobs in mutex wait state", "MTXDETECT",
     false, QStyle::SP_MessageBoxWarning},
};

// The six tools open normally.
MenuItem::Run openTool(const Tool &tool)
{
    // The closure refers into the static `tools` table. It resets the assist level to NORMAL,
    // which undoes a WIZARD mode left by the welcome dialog. Checked tools go through the shell's
    // privilege check before they open.
    return [&tool](ProgramShell &shell) {
        shell.AssistLevel = QStringLiteral("NORMAL");
        if (tool.checked)
            shell.openCheckedView(QString::fromLatin1(tool.view));
        else
            shell.ActivateView(QString::fromLatin1(tool.view));
    };
}

MenuItem::Run run(ViewRegistry::Command command)
{
    // The command is kept by value and run through the shell, which looks up what `addCommand`
    // registered for it.
    return [command](ProgramShell &shell) { shell.runCommand(command); };
}

// Tools holds the six monitor tools as a submenu, then the welcome screen, Privileges and Options,
// with separators between the groups.
QList<MenuItem> toolsMenu()
{
    using Item = MenuItem;
    QList<MenuItem> monitor;
    for (const Tool &tool : tools)
        monitor << Item::command(QString::fromLatin1(tool.menuName), QString::fromLatin1(tool.menuCaption), openTool(tool));
    return {Item::menu(
        QStringLiteral("Tools1"), QStringLiteral("&Tools"),
        {Item::menu(QStringLiteral("ardovaMONITOR1"), QStringLiteral("ardova/MONITOR"), monitor), Item::separator(),
         Item::menu(QString(), QStringLiteral("&Administration tasks"),
                    {Item::command(QStringLiteral("Welcome"), QStringLiteral("&Welcome screen"), &welcome)
                         .evenWhileBusy()}),
         Item::separator(),
         Item::command(QStringLiteral("Privileges1"), QStringLiteral("&Privileges"), run(ViewRegistry::Command::Privileges))
             .evenWhileBusy(),
         Item::command(QStringLiteral("SpeedButton8"), QStringLiteral("&Options"), run(ViewRegistry::Command::Options))
             .evenWhileBusy()})};
}

// The buttons follow the shell's welcome and close buttons: the six tools, then dashboard saving
// and JDE.INI editing, then Options. The JDE.INI button keeps its own copy of the shared_ptr, so
// the state stays alive as long as the button does.
QList<MenuItem> toolBar(const std::shared_ptr<MonitorState> &state)
{
    using Item = MenuItem;
    QList<MenuItem> bar = ProgramShell::welcomeAndCloseButtons(&welcome);
    bar << Item::separator();
    for (const Tool &tool : tools)
        bar << Item::button(QString::fromLatin1(tool.buttonName), QString::fromLatin1(tool.hint), tool.icon, openTool(tool));
    bar << Item::separator()
        << Item::button(QStringLiteral("DashboardButton"), QStringLiteral("Save dashboard dialogue"),
                        QStyle::SP_DialogSaveButton, [](ProgramShell &shell) { Dashboard::DashboardClick(shell); })
               .evenWhileBusy()
        << Item::button(QStringLiteral("JdeIniButton"), QStringLiteral("Edit JDE.INI on iSeries"), QStyle::SP_FileIcon,
                        [state](ProgramShell &shell) {
                            JdeIniEditing::EditJdeIniFile(shell.toolContext(), *state, &shell);
                        })
        << Item::separator()
        << Item::button(QStringLiteral("OptionsButton"), QStringLiteral("Options"), QStyle::SP_FileDialogStart,
                        run(ViewRegistry::Command::Options))
               .evenWhileBusy();
    return bar;
}

bool available(ProgramShell &shell, const QString &viewId)
{
    // The host release string, for example "V05R04M00", drives both checks.
    const QString level = shell.hostLevels().As400Version;
    if (const QString refused = releaseRefusal(viewId, level); !refused.isEmpty()) {
        Dialogs::showMessage(refused);
        // A refused view does not open.
        return false;
    }
    if (viewId == QLatin1String("ACTUSERS")) {
        // Informational: the window opens after it.
        const QString warning
            = queryStoragePtfWarning(level, [connection = shell.toolContext().connection](const QString &ptf) {
                  // Asks the host over the shell's connection whether `ptf` is applied for product
                  // 5722SS1.
                  return CheckPTF(connection, ptf, QStringLiteral("5722SS1"));
              });
        if (!warning.isEmpty())
            Dialogs::showMessage(warning);
    }
    // The PTF warning never stops the view from opening.
    return true;
}

} // namespace

void setUpApplication()
{
    ShellWindow::setUpEdition(QStringLiteral("ardova/MONITOR"), ProgramIcon::Program::Monitor);
}

void addViewTable(ViewRegistry &views)
{
    // The same refusal serves both active users ids.
    const QString supportDesk = refusal(QStringLiteral("the support desk interface"));
    views.addAccess(QStringLiteral("ACTUSERS"), {"UAE", "VIEWUAACT"}, supportDesk);
    // A dashboard may hold several active users windows: its restore opens each.
    views.addAccess(furtherActiveUsersId, {"UAE", "VIEWUAACT"}, supportDesk);
    // The policy list is registered with three privilege names, one more than the other views.
    views.addAccess(QStringLiteral("ODBCAUDIT"), {"UAE", "VIEWUAAUD", "UAAUD"},
                    refusal(QStringLiteral("the audit and tracking management interface")));
    views.addAccess(QStringLiteral("LOCKDETECT"), {"UAE", "VIEWUALCK"}, refusal(QStringLiteral("the lock detector interface")));
    views.addAccess(QStringLiteral("SEMDETECT"), {"UAE", "VIEWUASEM"},
                    refusal(QStringLiteral("the semaphore detector interface")));
    views.addAccess(QStringLiteral("MTXDETECT"), {"UAE", "VIEWUAMTX"},
                    refusal(QStringLiteral("the mutex detector interface")));
    views.addAccess(explainId, {"UAE", "SQL"}, refusal(QStringLiteral("SQL Visual Explain")));
}

QString releaseRefusal(const QString &viewId, const QString &level)
{
    // This compares QStrings lexically. That works because the release strings have the same fixed
    // layout. For example, "V04R04M00" < "V04R05M00" gives a refusal for the lock detector, while
    // "V05R01M00" gives an empty string.
    const auto refuse = [&level](const QString &least, const QString &feature) {
        return level < least ? feature + QStringLiteral(" feature is only supported on OS version ") + least
                                   + QStringLiteral(" and above. You are currently at OS version ") + level
                             : QString();
    };
    if (viewId == QLatin1String("LOCKDETECT"))
        return refuse(QStringLiteral("V04R05M00"), QStringLiteral("lock/Detector"));
    if (viewId == QLatin1String("MTXDETECT"))
        return refuse(QStringLiteral("V05R03M00"), QStringLiteral("mutex/DETECTOR"));
    // Every other view, the semaphore detector included, has no release limit.
    return {};
}

QString queryStoragePtfWarning(const QString &level, const std::function<bool(const QString &ptf)> &applied)
{
    // For example, "V05R03M00" becomes "V05R03" and needs SI27806. Any other release needs no PTF,
    // so `applied` is not called for it.
    const QString release = level.left(6);
    const QString ptf = release == QLatin1String("V05R04")   ? QStringLiteral("SI27805")
                        : release == QLatin1String("V05R03") ? QStringLiteral("SI27806")
                                                             : QString();
    if (ptf.isEmpty() || applied(ptf))
        return {};
    // The level and the PTF are set into the text the user sees.
    return QStringLiteral("You are on ") + level + QStringLiteral(" version of the ")
           + QStringLiteral("OS and require a following PTF for Monitor's \"Temporary Query Storage in bytes\" column "
                            "to function properly: ")
           + u' ' + ptf + u'.' + QStringLiteral("\r\n")
           + QStringLiteral("Some jobs may not report the information for that column even when there is one. ")
           + QStringLiteral("To avoid that scenario, please apply the PTF at your earliest convenience.");
}

// The wait detectors, each an MDI child of its own view id.
static void addDetectorViews(ViewRegistry &views)
{
    // Each request creates a new grid under the given parent, built from the request's tool
    // context.
    views.addView(QStringLiteral("LOCKDETECT"), ViewRegistry::Placement::MdiChild,
                  [](const ViewRequest &request, QWidget *parent) -> QWidget * {
                      return new TLockGrid(request.context, parent);
                  });
    views.addView(QStringLiteral("MTXDETECT"), ViewRegistry::Placement::MdiChild,
                  [](const ViewRequest &request, QWidget *parent) -> QWidget * {
                      return new TMutexGrid(request.context, parent);
                  });
    views.addView(QStringLiteral("SEMDETECT"), ViewRegistry::Placement::MdiChild,
                  [](const ViewRequest &request, QWidget *parent) -> QWidget * {
                      return new TSemaphoreGrid(request.context, parent);
                  });
}

ProgramDescription describe(const std::shared_ptr<MonitorState> &state)
{
    ProgramDescription description;
    description.texts = ShellWindow::Texts::ofEdition(QStringLiteral("ardova/MONITOR"));
    // The catalogue version is stored so the shell can tell whether to register it.
    description.catalogueVersion = PolicyCatalogue::version();
    // The same catalogue as the security program's.
    description.registerCatalogue = [](const QString &) { PolicyCatalogue::registerIfOlder(); };
    ViewRegistry &views = description.views;
    // ASSIST and HELP are actions that run on request and create no view window.
    views.addAction(QStringLiteral("ASSIST"),
                    [state](const ViewDispatcher &dispatcher) { showWelcome(*state, dispatcher); });
    views.addAction(QStringLiteral("HELP"), [](const ViewDispatcher &) { HelpFile::show(HelpFile::contents()); });
    addViewTable(views);
    views.addCommand(ViewRegistry::Command::Options, [](const ToolContext &, QWidget *parent) { TPropForm::open(parent); });
    views.addCommand(ViewRegistry::Command::Privileges,
                     [](const ToolContext &, QWidget *parent) { TPrivForm::open(parent); });
    // Only the active users window is given the shared state.
    views.addView(QStringLiteral("ACTUSERS"), ViewRegistry::Placement::MdiChild,
                  [state](const ViewRequest &request, QWidget *parent) -> QWidget * {
                      return new TSysForm(request.context, *state, parent);
                  });
    views.addView(QStringLiteral("ODBCAUDIT"), ViewRegistry::Placement::MdiChild,
                  [](const ViewRequest &request, QWidget *parent) -> QWidget * {
                      return new Taudform(request.context, parent);
                  });
    addDetectorViews(views);
    // Outside a dashboard restore the open active users window is brought to the front.
    views.setReusePrompt(QStringLiteral("ACTUSERS"), [state](QWidget *) { return state->DashboardLoaded; });
    // A further active users window opens under ACTUSERS+, which `addViewTable` gives the same
    // privileges.
    views.setFurtherView(QStringLiteral("ACTUSERS"), furtherActiveUsersId);
    // The location lookup is called with no parent widget.
    state->jdeIniLocation = [](TBsComm *connection, bool askUser) {
        return JdeIniEditing::GetJdeIniLocation(nullptr, connection, askUser);
    };
    description.menus = toolsMenu();
    description.toolBar = toolBar(state);
    description.buildWindow = [state](ProgramShell &shell) {
        // The QPointer makes a call after the window is destroyed do nothing, instead of touching
        // a deleted window.
        state->setOpenMode = [window = QPointer<ProgramShell>(&shell)](const QString &mode) {
            if (window)
                window->AssistLevel = mode;
        };
    };
    // The dashboard is restored first. The welcome then opens only when no dashboard was found and
    // the wizard form's setting asks for it.
    description.afterSignOn = [state](ProgramShell &shell) {
        Dashboard::restore(shell, *state);
        if (!state->DashboardFound && TMainUasWizForm::showAfterSignOn())
            welcome(shell);
    };
    description.beforeClose = [](ProgramShell &shell) { Dashboard::closeQuery(shell); };
    // The shell runs this check before a view opens, and stops opening when it returns false.
    description.available = &available;
    return description;
}

} // namespace MonitorShell
