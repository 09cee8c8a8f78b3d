#include "clientshell/database/DatabaseShell.h"

#include "clientshell/AutoDbaAvailability.h"
#include "clientshell/Catalogue.h"
#include "clientshell/HelpFile.h"
#include "clientshell/ProgramShell.h"
#include "clientshell/ViewDispatcher.h"
#include "clientshell/TInitWizForm.h"
#include "platform/Dialogs.h"
#include "platform/InputFilter.h"

#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

namespace DatabaseShell {

namespace {

using Command = ViewRegistry::Command;

// A tool opened from the menus or the tool bar.
void openNormally(ProgramShell &shell, const QString &viewId)
{
    shell.AssistLevel = QStringLiteral("NORMAL");
    shell.ActivateView(viewId);
}

// Commands that start host work wait while another is running.
bool busy()
{
    return InputFilter::isInstalled();
}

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
    const bool granted = dispatcher.granted(QStringLiteral("DBE"))
                         && (dispatcher.granted(QStringLiteral("CRTIDX"))
                             || dispatcher.granted(QStringLiteral("CRTIDXSCR")));
    if (!granted) {
        Dialogs::showMessage(createIndexRefusal());
        return;
    }
    dispatcher.runCommand(Command::CreateIndex);
}

// View ids of the database program that are not views of their own.
void addOtherIds(ViewRegistry &views)
{
    // The welcome chooser's assistant entry opens nothing from the dispatcher.
    views.addAction(QStringLiteral("ASSIST"), [](const ViewDispatcher &) {});
    views.addAction(QStringLiteral("HELP"), [](const ViewDispatcher &) { HelpFile::show(HelpFile::contents()); });
    views.addAction(QStringLiteral("IDXWIZ"), &createIndex);
    // For callers that fill the explain window themselves.
    views.addAlias(QStringLiteral("PEXPLAIN"), QStringLiteral("EXPLAIN"), false);
    // The catalogue of views names the explorer by its own id.
    views.addAlias(QStringLiteral("DBEXPLORER"), QStringLiteral("DBE"), true);
    views.addStandIn(QStringLiteral("ANZMGR"), QStringLiteral("ANZDETAIL"));
    views.setFurtherView(QStringLiteral("EXPLAIN"), QStringLiteral("SQL2"));
}

// The handlers of the menus and the tool bar, by what they open.
struct Handlers
{
    ProgramShell &shell;

    void usageTracking() const { openNormally(shell, QStringLiteral("DATACOL")); }
    void indexManager() const { openNormally(shell, QStringLiteral("IDXADV")); }
    void analysis() const { shell.ActivateView(QStringLiteral("ANZMGR")); }
    void autoDba() const
    {
        if (!busy())
            openNormally(shell, QStringLiteral("AUTODBA"));
    }
    void checked(const QString &viewId, bool normal) const
    {
        if (busy())
            return;
        if (normal)
            shell.AssistLevel = QStringLiteral("NORMAL");
        shell.openCheckedView(viewId);
    }
    void explain() const { checked(QStringLiteral("EXPLAIN"), true); }
    void explorer() const { checked(QStringLiteral("DBE"), true); }
    void advisor() const { checked(QStringLiteral("IDXADV"), false); }
    void profiler() const { checked(QStringLiteral("DATACOL"), false); }
    // The dispatcher asks DBE, then CRTIDX or CRTIDXSCR, before the dialog opens.
    void createIndex() const { shell.ActivateView(QStringLiteral("IDXWIZ")); }
    void options() const { shell.runCommand(Command::Options); }
    void privileges() const { shell.runCommand(Command::Privileges); }
};

void buildToolsMenu(ProgramShell &shell, const Handlers &on, QList<QAction *> &createIndex,
                    QList<QAction *> &options, QAction *&privileges)
{
    QMenu *tools = shell.menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("Tools1"));
    const auto add = [&shell](QMenu *menu, const char *name, const QString &caption, std::function<void()> handler) {
        return shell.addCommand(menu, QString::fromLatin1(name), caption, std::move(handler));
    };

    QMenu *database = tools->addMenu(QStringLiteral("&Database administration"));
    database->setObjectName(QStringLiteral("Databaseadministration1"));
    add(database, "Profiler1", QStringLiteral("Usage &tracking"), [on] { on.profiler(); });
    add(database, "Advisor1", QStringLiteral("ardova/&INDEX"), [on] { on.advisor(); });
    add(database, "Analysis1", QStringLiteral("ardova/&ANALYSIS"), [on] { on.analysis(); });
    add(database, "SQLanalyzer1", QStringLiteral("Visual SQL &Explain"), [on] { on.explain(); });
    add(database, "Databaseexplorer1", QStringLiteral("Database E&xplorer"), [on] { on.explorer(); });
    database->addSeparator();
    createIndex << add(database, "Createindex1", QStringLiteral("&Create index wizard"), [on] { on.createIndex(); });

    QMenu *index = tools->addMenu(QStringLiteral("ardova/INDEX"));
    index->setObjectName(QStringLiteral("ardovaINDEX1"));
    add(index, "Profiler2", QStringLiteral("Usage tracking"), [on] { on.profiler(); });
    add(index, "Advisor2", QStringLiteral("Index manager"), [on] { on.advisor(); });
    createIndex << add(index, "Createindex2", QStringLiteral("&Create index wizard"), [on] { on.createIndex(); });

    QMenu *analysis = tools->addMenu(QStringLiteral("ardova/ANALYSIS"));
    analysis->setObjectName(QStringLiteral("ardovaANALYSIS1"));
    add(analysis, "Profiler3", QStringLiteral("Usage tracking"), [on] { on.profiler(); });
    add(analysis, "Analyzedata1", QStringLiteral("Analyze data"), [on] { on.analysis(); });

    add(tools, "SQLanalyzer2", QStringLiteral("Visual SQL Explain"), [on] { on.explain(); });
    add(tools, "AutoDBAMenuItem", QStringLiteral("Autonomic DBA Assistant"), [on] { on.autoDba(); });
    add(tools, "Databaseexplorer2", QStringLiteral("Database Explorer"), [on] { on.explorer(); });
    tools->addSeparator();
    add(tools, "Welcome1", QStringLiteral("&Welcome screen"), [&shell] { welcome(shell); });
    privileges = add(tools, "Privileges1", QStringLiteral("&Privileges"), [on] { on.privileges(); });
    options << add(tools, "Options1", QStringLiteral("&Options"), [on] { on.options(); });
}

void buildToolBar(ProgramShell &shell, const Handlers &on, QList<QAction *> &options)
{
    QToolBar *bar = shell.addProgramToolBar([&shell] { welcome(shell); }, [&shell] { shell.SpeedButton2Click(); });
    const auto button = [&shell, bar](const char *name, const QString &hint, QStyle::StandardPixmap icon,
                                      std::function<void()> handler) {
        return shell.addToolButton(bar, QString::fromLatin1(name), hint, icon, std::move(handler));
    };
    bar->addSeparator();
    button("Datacollection1", QStringLiteral("Usage tracking"), QStyle::SP_FileDialogDetailedView,
           [on] { on.usageTracking(); });
    button("ToolButton11", QStringLiteral("ardova/INDEX"), QStyle::SP_FileDialogContentsView,
           [on] { on.indexManager(); });
    button("SpeedButton9", QStringLiteral("ardova/ANALYSIS"), QStyle::SP_FileDialogInfoView, [on] { on.analysis(); });
    bar->addSeparator();
    button("AutoDBAButton", QStringLiteral("Autonomic DBA Assistant"), QStyle::SP_ComputerIcon, [on] { on.autoDba(); });
    bar->addSeparator();
    button("SQLanalyzerButton", QStringLiteral("Visual SQL Explain"), QStyle::SP_FileDialogListView,
           [on] { on.explain(); });
    button("DatabaseexplorerButton", QStringLiteral("Database Explorer"), QStyle::SP_DriveNetIcon,
           [on] { on.explorer(); });
    bar->addSeparator();
    options << button("SpeedButton8", QStringLiteral("Options"), QStyle::SP_FileDialogStart, [on] { on.options(); });
}

// Commands whose dialog no linked tool provides are disabled.
void buildMenus(ProgramShell &shell)
{
    const Handlers on{shell};
    QList<QAction *> createIndex;
    QList<QAction *> options;
    QAction *privileges = nullptr;
    buildToolsMenu(shell, on, createIndex, options, privileges);
    buildToolBar(shell, on, options);
    const auto enable = [](const QList<QAction *> &actions, bool enabled) {
        for (QAction *action : actions)
            action->setEnabled(enabled);
    };
    enable(options, shell.hasCommand(Command::Options));
    enable({privileges}, shell.hasCommand(Command::Privileges));
    enable(createIndex, shell.hasCommand(Command::CreateIndex));
}

} // namespace

QString createIndexRefusal()
{
    return ViewDispatcher::refusal(QStringLiteral("create indexes"));
}

void addViewTable(ViewRegistry &views)
{
    const QString analysis = ViewDispatcher::refusal(QStringLiteral("use the analysis reports"));
    const QString explain = ViewDispatcher::refusal(QStringLiteral("use SQL visual explain"));
    views.addAccess(QStringLiteral("DBE"), {"DBE", "BWSDBINF", "DBINF"},
                    ViewDispatcher::refusal(QStringLiteral("use the information explorer")));
    views.addAccess(QStringLiteral("IDXADV"), {"DBE", "IDXADV"}, ViewDispatcher::refusal(QStringLiteral("use the index advisor")));
    views.addAccess(QStringLiteral("DATACOL"), {"DBE", "DBPROF"},
                    ViewDispatcher::refusal(QStringLiteral("use the database profiler")));
    for (const char *id : {"RPTMAIN", "ANZDETAIL", "ANZMGR"})
        views.addAccess(QString::fromLatin1(id), {"DBE", "DBPROF"}, analysis);
    for (const char *id : {"EXPLAIN", "SQL2"})
        views.addAccess(QString::fromLatin1(id), {"DBE", "SQL"}, explain);
    views.addAccess(QStringLiteral("AUTODBA"), {"AUTODBA"},
                    QStringLiteral("You are not authorized to use Autonomic DBA assistant. Contact your administrator "
                                   "for authorization."));
    addOtherIds(views);
}

ProgramDescription describe(ViewRegistry views)
{
    addViewTable(views);
    ProgramDescription description;
    description.texts = {QStringLiteral("Pilvaro"),
                         QStringLiteral("A newer version of the PC client is available.  Install the "
                                        "latest version to ensure proper operation."),
                         QStringLiteral("An error occurred while exchanging information with the "
                                        "server.  Check the AS/400 joblog for more information.  The "
                                        "error code is %1.")};
    description.catalogueVersion = QStringLiteral("1.0.0.11");
    description.registerCatalogue = &Catalogue::registerIfOlder;
    description.views = std::move(views);
    description.buildMenus = &buildMenus;
    description.buildHelp = [](ProgramShell &shell, QMenu *help) {
        shell.addCommand(help, QStringLiteral("AutoDbaHelp"), QStringLiteral("Getting started with Autonomic &DBA"),
                         [] { HelpFile::show(HelpFile::autoDbaGettingStarted()); });
    };
    description.afterSignOn = &welcome;
    description.available = [](ProgramShell &shell, const QString &viewId) {
        return viewId != QLatin1String("AUTODBA")
            || AutoDbaAvailability::check(shell.toolContext().connection, shell.hostLevels().As400Version);
    };
    return description;
}

} // namespace DatabaseShell
