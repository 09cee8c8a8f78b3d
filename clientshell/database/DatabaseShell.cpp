/*
 * Builds the database program's description for the shell template: the view table with the
 * privilege codes each view id needs and its refusal text, extra ids that run actions, alias other
 * views or stand in for them, the Tools menu, the tool bar and the welcome chooser after sign-on.
 * Each menu or tool-bar entry is a small closure over a view id that may set the shell's assist
 * level and then asks the shell to open or activate the view. Create index is routed through the
 * IDXWIZ action so its own rights check runs before the tool's dialog. describe adds this table to
 * the registry the tools filled and then moves that registry into the description.
 */
#include "clientshell/database/DatabaseShell.h"

#include "clientshell/AutoDbaAvailability.h"
#include "clientshell/Catalogue.h"
#include "clientshell/HelpFile.h"
#include "clientshell/ProgramShell.h"
#include "clientshell/ViewDispatcher.h"
#include "clientshell/TInitWizForm.h"
#include "platform/Dialogs.h"

#include <QStyle>

namespace DatabaseShell {

namespace {

using Command = ViewRegistry::Command;

// A tool opened from the menus or the tool bar.
void openNormally(ProgramShell &shell, const QString &viewId)
{
    // The level is set before ActivateView, so a WIZARD level left behind by the welcome chooser
    // is replaced for this opening.
    shell.AssistLevel = QStringLiteral("NORMAL");
    shell.ActivateView(viewId);
}

// Shows the chooser modally; whichever view it picks opens at the WIZARD level. The callback holds
// the shell by reference, which is sound only because the chooser lives no longer than this call.
// The same function serves the menu entry, the tool-bar button and the after-sign-on hook.
void welcome(ProgramShell &shell)
{
    TInitWizForm chooser(
        [&shell](const QString &viewId) {
            shell.AssistLevel = QStringLiteral("WIZARD");
            shell.ActivateView(viewId);
        },
        &shell);
    Dialogs::execModal(&chooser);
}

// The create-index dialog needs the explorer's right and either index right.
void createIndex(const ViewDispatcher &dispatcher)
{
    // The rule is DBE and at least one of the two index rights: DBE with CRTIDXSCR alone passes,
    // CRTIDX without DBE fails. addAccess can only say that every listed code is needed, which is
    // why this check is written out here.
    const bool granted = dispatcher.granted(QStringLiteral("DBE"))
                         && (dispatcher.granted(QStringLiteral("CRTIDX"))
                             || dispatcher.granted(QStringLiteral("CRTIDXSCR")));
    if (!granted) {
        // The same refusal text the header exports, so every caller of createIndexRefusal shows
        // the same wording.
        Dialogs::showMessage(createIndexRefusal());
        return;
    }
    // Reached only once the check passed; the dialog comes from whichever tool registered the
    // CreateIndex command.
    dispatcher.runCommand(Command::CreateIndex);
}

// View ids of the database program that are not views of their own.
void addOtherIds(ViewRegistry &views)
{
    // The welcome chooser's assistant entry opens nothing from the dispatcher.
    views.addAction(QStringLiteral("ASSIST"), [](const ViewDispatcher &) {});
    // HELP opens the help contents and no window of the dispatcher's.
    views.addAction(QStringLiteral("HELP"), [](const ViewDispatcher &) { HelpFile::show(HelpFile::contents()); });
    // The Create index menu entries activate this id, so the rights check in createIndex always
    // comes before the dialog.
    views.addAction(QStringLiteral("IDXWIZ"), &createIndex);
    // For callers that fill the explain window themselves.
    views.addAlias(QStringLiteral("PEXPLAIN"), QStringLiteral("EXPLAIN"), false);
    // The catalogue of views names the explorer by its own id.
    views.addAlias(QStringLiteral("DBEXPLORER"), QStringLiteral("DBE"), true);
    // An open ANZDETAIL window answers requests for ANZMGR, so activating the analysis entry
    // brings that window forward rather than opening another one.
    views.addStandIn(QStringLiteral("ANZMGR"), QStringLiteral("ANZDETAIL"));
    // When the EXPLAIN reuse prompt declines, an extra unnamed window opens under SQL2, which
    // addViewTable declares with the same rights as EXPLAIN.
    views.setFurtherView(QStringLiteral("EXPLAIN"), QStringLiteral("SQL2"));
}

// With normal false the assist level is not touched, so these openings keep whatever level the
// shell last had.
void openChecked(ProgramShell &shell, const QString &viewId, bool normal)
{
    if (normal)
        shell.AssistLevel = QStringLiteral("NORMAL");
    shell.openCheckedView(viewId);
}

// What the menus and the tool bar do.
MenuItem::Run open(const QString &viewId)
{
    // Each builder copies the view id into its closure, so the menu item keeps it after the
    // builder returns.
    return [viewId](ProgramShell &shell) { openNormally(shell, viewId); };
}
MenuItem::Run checked(const QString &viewId, bool normal)
{
    return [viewId, normal](ProgramShell &shell) { openChecked(shell, viewId, normal); };
}
// activate sets no assist level at all.
MenuItem::Run activate(const QString &viewId)
{
    return [viewId](ProgramShell &shell) { shell.ActivateView(viewId); };
}
// Hands a modal command to the shell; the tool that registered the command supplies what runs.
MenuItem::Run run(Command command)
{
    return [command](ProgramShell &shell) { shell.runCommand(command); };
}

// These ids must match those declared in addViewTable; the menus and the tool bar share them.
const QString profiler = QStringLiteral("DATACOL");
const QString advisor = QStringLiteral("IDXADV");
const QString analysis = QStringLiteral("ANZMGR");
const QString explain = QStringLiteral("EXPLAIN");
const QString explorer = QStringLiteral("DBE");

// The dispatcher asks DBE, then CRTIDX or CRTIDXSCR, before the dialog opens.
MenuItem createIndexEntry(const QString &name)
{
    // The entry activates IDXWIZ and does not run CreateIndex directly, so the combined rights
    // check always runs; needing ties it to the CreateIndex command as well.
    return MenuItem::command(name, QStringLiteral("&Create index wizard"), activate(QStringLiteral("IDXWIZ")))
        .evenWhileBusy()
        .needing(Command::CreateIndex);
}

// The Database administration submenu: profiler and advisor go through checked without resetting
// the level, explain and explorer reset it to NORMAL, analysis only activates. toolsMenu nests
// this list.
QList<MenuItem> databaseMenu()
{
    using Item = MenuItem;
    return {Item::command(QStringLiteral("Profiler1"), QStringLiteral("Usage &tracking"), checked(profiler, false)),
            Item::command(QStringLiteral("Advisor1"), QStringLiteral("ardova/&INDEX"), checked(advisor, false)),
            Item::command(QStringLiteral("Analysis1"), QStringLiteral("ardova/&ANALYSIS"), activate(analysis))
                .evenWhileBusy(),
            Item::command(QStringLiteral("SQLanalyzer1"), QStringLiteral("Visual SQL &Explain"), checked(explain, true)),
            Item::command(QStringLiteral("Databaseexplorer1"), QStringLiteral("Database E&xplorer"),
                          checked(explorer, true)),
            Item::separator(),
            createIndexEntry(QStringLiteral("Createindex1"))};
}

// One top-level Tools menu; the same views appear again in the two product submenus under names
// with their own suffixes (Profiler1 to Profiler3). AUTODBA uses open, so it always starts at the
// NORMAL level.
QList<MenuItem> toolsMenu()
{
    using Item = MenuItem;
    // Wraps welcome so that it has the form of a menu item's run function.
    const auto welcomeScreen = [](ProgramShell &shell) { welcome(shell); };
    return {Item::menu(QStringLiteral("Tools1"), QStringLiteral("&Tools"),
                       {Item::menu(QStringLiteral("Databaseadministration1"), QStringLiteral("&Database administration"),
                                   databaseMenu()),
                        Item::menu(QStringLiteral("ardovaINDEX1"), QStringLiteral("ardova/INDEX"),
                                   {Item::command(QStringLiteral("Profiler2"), QStringLiteral("Usage tracking"),
                                                  checked(profiler, false)),
                                    Item::command(QStringLiteral("Advisor2"), QStringLiteral("Index manager"),
                                                  checked(advisor, false)),
                                    createIndexEntry(QStringLiteral("Createindex2"))}),
                        Item::menu(QStringLiteral("ardovaANALYSIS1"), QStringLiteral("ardova/ANALYSIS"),
                                   {Item::command(QStringLiteral("Profiler3"), QStringLiteral("Usage tracking"),
                                                  checked(profiler, false)),
                                    Item::command(QStringLiteral("Analyzedata1"), QStringLiteral("Analyze data"),
                                                  activate(analysis))
                                        .evenWhileBusy()}),
                        Item::command(QStringLiteral("SQLanalyzer2"), QStringLiteral("Visual SQL Explain"),
                                      checked(explain, true)),
                        Item::command(QStringLiteral("AutoDBAMenuItem"), QStringLiteral("Autonomic DBA Assistant"),
                                      open(QStringLiteral("AUTODBA"))),
                        Item::command(QStringLiteral("Databaseexplorer2"), QStringLiteral("Database Explorer"),
                                      checked(explorer, true)),
                        Item::separator(),
                        Item::command(QStringLiteral("Welcome1"), QStringLiteral("&Welcome screen"), welcomeScreen)
                            .evenWhileBusy(),
                        Item::command(QStringLiteral("Privileges1"), QStringLiteral("&Privileges"),
                                      run(Command::Privileges))
                            .evenWhileBusy()
                            .needing(Command::Privileges),
                        Item::command(QStringLiteral("Options1"), QStringLiteral("&Options"), run(Command::Options))
                            .evenWhileBusy()
                            .needing(Command::Options)})};
}

// Starts from the shell's own welcome and close buttons. Here the profiler and advisor use open
// and so reset the level to NORMAL, while the menus reach the same views through checked, which
// leaves the level as it was.
QList<MenuItem> toolBar()
{
    using Item = MenuItem;
    QList<MenuItem> bar = ProgramShell::welcomeAndCloseButtons([](ProgramShell &shell) { welcome(shell); });
    bar << Item::separator()
        << Item::button(QStringLiteral("Datacollection1"), QStringLiteral("Usage tracking"),
                        QStyle::SP_FileDialogDetailedView, open(profiler))
               .evenWhileBusy()
        << Item::button(QStringLiteral("ToolButton11"), QStringLiteral("ardova/INDEX"),
                        QStyle::SP_FileDialogContentsView, open(advisor))
               .evenWhileBusy()
        << Item::button(QStringLiteral("SpeedButton9"), QStringLiteral("ardova/ANALYSIS"),
                        QStyle::SP_FileDialogInfoView, activate(analysis))
               .evenWhileBusy()
        << Item::separator()
        << Item::button(QStringLiteral("AutoDBAButton"), QStringLiteral("Autonomic DBA Assistant"),
                        QStyle::SP_ComputerIcon, open(QStringLiteral("AUTODBA")))
        << Item::separator()
        << Item::button(QStringLiteral("SQLanalyzerButton"), QStringLiteral("Visual SQL Explain"),
                        QStyle::SP_FileDialogListView, checked(explain, true))
        << Item::button(QStringLiteral("DatabaseexplorerButton"), QStringLiteral("Database Explorer"),
                        QStyle::SP_DriveNetIcon, checked(explorer, true))
        << Item::separator()
        << Item::button(QStringLiteral("SpeedButton8"), QStringLiteral("Options"), QStyle::SP_FileDialogStart,
                        run(Command::Options))
               .evenWhileBusy()
               .needing(Command::Options);
    return bar;
}

} // namespace

// Shared by the IDXWIZ action and by anything else that includes the header.
QString createIndexRefusal()
{
    return ViewDispatcher::refusal(QStringLiteral("create indexes"));
}

void addViewTable(ViewRegistry &views)
{
    // Built once and used for several ids in the loops below.
    const QString analysis = ViewDispatcher::refusal(QStringLiteral("use the analysis reports"));
    const QString explain = ViewDispatcher::refusal(QStringLiteral("use SQL visual explain"));
    // Each code in the list must be granted: DBE needs DBE, BWSDBINF and DBINF.
    views.addAccess(QStringLiteral("DBE"), {"DBE", "BWSDBINF", "DBINF"},
                    ViewDispatcher::refusal(QStringLiteral("use the information explorer")));
    views.addAccess(QStringLiteral("IDXADV"), {"DBE", "IDXADV"}, ViewDispatcher::refusal(QStringLiteral("use the index advisor")));
    views.addAccess(QStringLiteral("DATACOL"), {"DBE", "DBPROF"},
                    ViewDispatcher::refusal(QStringLiteral("use the database profiler")));
    // The three analysis views share one privilege set and one refusal.
    for (const char *id : {"RPTMAIN", "ANZDETAIL", "ANZMGR"})
        views.addAccess(QString::fromLatin1(id), {"DBE", "DBPROF"}, analysis);
    // SQL2 is declared here so that a further explain window is checked with the same rights as
    // EXPLAIN.
    for (const char *id : {"EXPLAIN", "SQL2"})
        views.addAccess(QString::fromLatin1(id), {"DBE", "SQL"}, explain);
    // AUTODBA is the only view here that does not need DBE.
    views.addAccess(QStringLiteral("AUTODBA"), {"AUTODBA"},
                    QStringLiteral("You are not authorized to use Autonomic DBA assistant. Contact your administrator "
                                   "for authorization."));
    addOtherIds(views);
}

ProgramDescription describe(ViewRegistry views)
{
    // The parameter owns its registry, so the table is added to it and the registry is then moved
    // into the description below; the caller's object is left untouched unless it was moved in.
    addViewTable(views);
    ProgramDescription description;
    // %1 in the last text is a QString::arg placeholder for the error code.
    description.texts = {QStringLiteral("Pilvaro"),
                         QStringLiteral("A newer version of the PC client is available.  Install the "
                                        "latest version to ensure proper operation."),
                         QStringLiteral("An error occurred while exchanging information with the "
                                        "server.  Check the AS/400 joblog for more information.  The "
                                        "error code is %1.")};
    description.catalogueVersion = QStringLiteral("1.0.0.11");
    description.registerCatalogue = &Catalogue::registerIfOlder;
    description.views = std::move(views);
    description.menus = toolsMenu();
    description.toolBar = toolBar();
    description.helpItems = {MenuItem::command(QStringLiteral("AutoDbaHelp"),
                                               QStringLiteral("Getting started with Autonomic &DBA"),
                                               [](ProgramShell &) { HelpFile::show(HelpFile::autoDbaGettingStarted()); })
                                 .evenWhileBusy()};
    // The welcome chooser opens after sign-on as well as from the menu and the tool bar.
    description.afterSignOn = &welcome;
    // Only AUTODBA is gated: it needs AutoDbaAvailability::check to accept the connection and the
    // host version, and every other id is always available.
    description.available = [](ProgramShell &shell, const QString &viewId) {
        return viewId != QLatin1String("AUTODBA")
            || AutoDbaAvailability::check(shell.toolContext().connection, shell.hostLevels().As400Version);
    };
    return description;
}

} // namespace DatabaseShell
