/*
 * Main window of the database tools. It builds the Tools, Window and Help menus and the toolbar,
 * routes each command to a view id, and hands tools a ToolContext of callbacks back into the
 * window. Views open through a ViewDispatcher that shares the window's MDI area, privilege gate
 * and ViewRegistry, while registry dialogs run through ViewRegistry::run. Handlers set AssistLevel
 * before opening a view, so tools can tell a menu launch from a welcome-chooser launch. The global
 * MainForm points at the window while it lives.
 */
#include "clientshell/TMainForm.h"

#include "clientshell/AutoDbaAvailability.h"
#include "clientshell/Catalogue.h"
#include "clientshell/HelpFile.h"
#include "clientshell/ReportLauncher.h"
#include "clientshell/TInitWizForm.h"
#include "clientshell/schedules/TCollectOptionForm.h"
#include "platform/Dialogs.h"
#include "platform/InputFilter.h"

#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

// Set by the constructor and cleared by the destructor of the same window.
TMainForm *MainForm = nullptr;

// ShellWindow receives three texts: the title, the newer-client warning and the exchange-error
// text, whose %1 takes an error code. m_dispatcher is built from m_views, so m_views must stay
// declared before it in the class, because members are initialised in declaration order.
TMainForm::TMainForm(ViewRegistry views, QWidget *parent)
    : ShellWindow({QStringLiteral("Pilvaro"),
                   QStringLiteral("A newer version of the PC client is available.  Install the "
                                  "latest version to ensure proper operation."),
                   QStringLiteral("An error occurred while exchanging information with the "
                                  "server.  Check the AS/400 joblog for more information.  The "
                                  "error code is %1.")},
                  parent),
      m_views(std::move(views)),
      m_dispatcher(MdiArea, gate(), m_views)
{
    MainForm = this;
    // Both callbacks capture this, so the dispatcher reads availability and context from the
    // window at the moment it asks, not as they were at construction.
    m_dispatcher.autoDbaAvailable = [this] { return CheckAutoDbaAvailability(); };
    m_dispatcher.context = [this] { return toolContext(); };
    createFileMenu();
    QMenu *tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("Tools1"));
    createToolsMenu(tools);
    createWindowMenu();
    QMenu *help = createHelpMenu();
    // Added after createHelpMenu's own entries and before the About entry.
    addCommand(help, QStringLiteral("AutoDbaHelp"),
               QStringLiteral("Getting started with Autonomic &DBA"),
               [this] { AutoDbaHelpClick(); });
    addAbout(help);
    createToolBar();
    // Runs last because it enables or disables actions that the menus and toolbar have just
    // created.
    updateActions();
}

TMainForm::~TMainForm()
{
    // Cleared only if it still points here, so a later window that took over the pointer keeps it.
    if (MainForm == this)
        MainForm = nullptr;
}

QWidget *TMainForm::ActivateView(const QString &viewId)
{
    return m_dispatcher.ActivateView(viewId);
}

ToolContext TMainForm::toolContext() const
{
    ToolContext context = ShellWindow::toolContext();
    context.assistLevel = AssistLevel;
    // The callbacks hold a QPointer rather than this. A tool that keeps its context after the
    // window is destroyed then gets nullptr, an empty string, false or no action.
    const QPointer<TMainForm> self(const_cast<TMainForm *>(this));
    context.activateView = [self](const QString &viewId) { return self ? self->ActivateView(viewId) : nullptr; };
    context.activateReport3 = [self](const QString &reportId, const QString &table) {
        return self ? self->ActivateReport3(reportId, table) : QString();
    };
    context.activateReport4 = [self](const QString &report, const QString &table) {
        if (self)
            self->ActivateReport4(report, table);
    };
    // The program library is captured by value, so the editor uses the library as it was when this
    // context was built.
    context.scheduleProfile = [library = context.programLibrary](QWidget *parent, qint64 profileId,
                                                                 const QString &caption) {
        TCollectOptionForm editor(parent);
        editor.setWindowTitle(caption);
        editor.ProgramLibrary = library;
        // The profile id is narrowed from qint64 to int for the editor.
        editor.ProfileId = int(profileId);
        Dialogs::execModal(&editor);
    };
    // explainStatements is set only when the registry supplies a hand-off. It builds a fresh
    // context on each call and returns false once the window is gone.
    if (const ViewRegistry::ExplainHandOff &handOff = m_views.explainHandOff()) {
        context.explainStatements = [self, handOff](const QStringList &statements) {
            return self && handOff(self->toolContext(), statements);
        };
    }
    context.ResultPaine = &self->ResultPaine;
    context.MgrPaine = &self->MgrPaine;
    return context;
}

void TMainForm::LoadInitialInterface()
{
    // The first screen after start-up is the welcome chooser.
    WelcomeClick();
}

void TMainForm::registerCatalogue()
{
    // Passes this build's ThisVersion to the catalogue.
    Catalogue::registerIfOlder(ThisVersion);
}

void TMainForm::createToolsMenu(QMenu *tools)
{
    QMenu *database = tools->addMenu(QStringLiteral("&Database administration"));
    database->setObjectName(QStringLiteral("Databaseadministration1"));
    addCommand(database, QStringLiteral("Profiler1"), QStringLiteral("Usage &tracking"),
               [this] { Profiler1Click(); });
    addCommand(database, QStringLiteral("Advisor1"), QStringLiteral("ardova/&INDEX"),
               [this] { Advisor1Click(); });
    addCommand(database, QStringLiteral("Analysis1"), QStringLiteral("ardova/&ANALYSIS"),
               [this] { SpeedButton9Click(); });
    addCommand(database, QStringLiteral("SQLanalyzer1"), QStringLiteral("Visual SQL &Explain"),
               [this] { SQLanalyzer1Click(); });
    addCommand(database, QStringLiteral("Databaseexplorer1"), QStringLiteral("Database E&xplorer"),
               [this] { Databaseexplorer1Click(); });
    database->addSeparator();
    // Both Create index entries are collected so updateActions can switch them together; m_options
    // likewise gathers the Options menu entry and toolbar button.
    m_createIndex.append(addCommand(database, QStringLiteral("Createindex1"),
                                    QStringLiteral("&Create index wizard"),
                                    [this] { Createindex1Click(); }));

    // These entries repeat handlers from the Database administration menu, so both paths behave
    // the same.
    QMenu *index = tools->addMenu(QStringLiteral("ardova/INDEX"));
    index->setObjectName(QStringLiteral("ardovaINDEX1"));
    addCommand(index, QStringLiteral("Profiler2"), QStringLiteral("Usage tracking"),
               [this] { Profiler1Click(); });
    addCommand(index, QStringLiteral("Advisor2"), QStringLiteral("Index manager"),
               [this] { Advisor1Click(); });
    m_createIndex.append(addCommand(index, QStringLiteral("Createindex2"),
                                    QStringLiteral("&Create index wizard"),
                                    [this] { Createindex1Click(); }));

    QMenu *analysis = tools->addMenu(QStringLiteral("ardova/ANALYSIS"));
    analysis->setObjectName(QStringLiteral("ardovaANALYSIS1"));
    addCommand(analysis, QStringLiteral("Profiler3"), QStringLiteral("Usage tracking"),
               [this] { Profiler1Click(); });
    addCommand(analysis, QStringLiteral("Analyzedata1"), QStringLiteral("Analyze data"),
               [this] { SpeedButton9Click(); });

    addCommand(tools, QStringLiteral("SQLanalyzer2"), QStringLiteral("Visual SQL Explain"),
               [this] { SQLanalyzer1Click(); });
    addCommand(tools, QStringLiteral("AutoDBAMenuItem"), QStringLiteral("Autonomic DBA Assistant"),
               [this] { AutoDBAMenuItemClick(); });
    addCommand(tools, QStringLiteral("Databaseexplorer2"), QStringLiteral("Database Explorer"),
               [this] { Databaseexplorer1Click(); });
    tools->addSeparator();
    addCommand(tools, QStringLiteral("Welcome1"), QStringLiteral("&Welcome screen"),
               [this] { WelcomeClick(); });
    m_privileges = addCommand(tools, QStringLiteral("Privileges1"), QStringLiteral("&Privileges"),
                              [this] { Privileges1Click(); });
    m_options << addCommand(tools, QStringLiteral("Options1"), QStringLiteral("&Options"),
                           [this] { SpeedButton8Click(); });
}

void TMainForm::createToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Tools"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    // Builds one toolbar action whose tooltip equals its text and connects it to a member handler.
    const auto button = [this, bar](const QString &name, const QString &hint,
                                    QStyle::StandardPixmap icon, void (TMainForm::*handler)()) {
        QAction *action = bar->addAction(style()->standardIcon(icon), hint);
        action->setObjectName(name);
        action->setToolTip(hint);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    button(QStringLiteral("WelcomeButton"), QStringLiteral("Welcome screen"),
           QStyle::SP_DirHomeIcon, &TMainForm::WelcomeClick);
    button(QStringLiteral("SpeedButton2"), QStringLiteral("Close view"),
           QStyle::SP_DialogCloseButton, &TMainForm::SpeedButton2Click);
    bar->addSeparator();
    button(QStringLiteral("Datacollection1"), QStringLiteral("Usage tracking"),
           QStyle::SP_FileDialogDetailedView, &TMainForm::Datacollection1Click);
    button(QStringLiteral("ToolButton11"), QStringLiteral("ardova/INDEX"),
           QStyle::SP_FileDialogContentsView, &TMainForm::ToolButton11Click);
    button(QStringLiteral("SpeedButton9"), QStringLiteral("ardova/ANALYSIS"),
           QStyle::SP_FileDialogInfoView, &TMainForm::SpeedButton9Click);
    bar->addSeparator();
    button(QStringLiteral("AutoDBAButton"), QStringLiteral("Autonomic DBA Assistant"),
           QStyle::SP_ComputerIcon, &TMainForm::AutoDBAMenuItemClick);
    bar->addSeparator();
    button(QStringLiteral("SQLanalyzerButton"), QStringLiteral("Visual SQL Explain"),
           QStyle::SP_FileDialogListView, &TMainForm::SQLanalyzer1Click);
    button(QStringLiteral("DatabaseexplorerButton"), QStringLiteral("Database Explorer"),
           QStyle::SP_DriveNetIcon, &TMainForm::Databaseexplorer1Click);
    bar->addSeparator();
    m_options << button(QStringLiteral("SpeedButton8"), QStringLiteral("Options"),
                       QStyle::SP_FileDialogStart, &TMainForm::SpeedButton8Click);
}

// Commands whose dialog no linked tool provides are disabled.
void TMainForm::updateActions()
{
    using Command = ViewRegistry::Command;
    const auto enable = [](const QList<QAction *> &actions, bool enabled) {
        for (QAction *action : actions)
            action->setEnabled(enabled);
    };
    // Each command is enabled only if the registry can run it, so every action in one list ends up
    // with the same state.
    enable(m_options, m_views.hasCommand(Command::Options));
    enable({m_privileges}, m_views.hasCommand(Command::Privileges));
    enable(m_createIndex, m_views.hasCommand(Command::CreateIndex));
}

void TMainForm::setAssistLevelNormal()
{
    AssistLevel = QStringLiteral("NORMAL");
}

void TMainForm::openCheckedView(const QString &viewId)
{
    // The view opens only if the dispatcher's check passes for the privileges and refusal message
    // tied to that view id.
    if (m_dispatcher.checkPrivileges(ViewDispatcher::privilegesOf(viewId),
                                     ViewDispatcher::refusalOf(viewId)))
        ActivateView(viewId);
}

void TMainForm::Datacollection1Click()
{
    // Toolbar launches count as normal launches for AssistLevel.
    setAssistLevelNormal();
    ActivateView(QStringLiteral("DATACOL"));
}

void TMainForm::ToolButton11Click()
{
    setAssistLevelNormal();
    ActivateView(QStringLiteral("IDXADV"));
}

void TMainForm::SpeedButton9Click()
{
    // Unlike most handlers, this one leaves AssistLevel as it was.
    ActivateView(QStringLiteral("ANZMGR"));
}

void TMainForm::AutoDBAMenuItemClick()
{
    // Does nothing while the input filter is installed.
    if (InputFilter::isInstalled())
        return;
    setAssistLevelNormal();
    ActivateView(QStringLiteral("AUTODBA"));
}

void TMainForm::SQLanalyzer1Click()
{
    if (InputFilter::isInstalled())
        return;
    setAssistLevelNormal();
    openCheckedView(QStringLiteral("EXPLAIN"));
}

void TMainForm::Databaseexplorer1Click()
{
    if (InputFilter::isInstalled())
        return;
    setAssistLevelNormal();
    openCheckedView(QStringLiteral("DBE"));
}

void TMainForm::Advisor1Click()
{
    if (InputFilter::isInstalled())
        return;
    // Leaves AssistLevel unchanged and checks privileges before opening.
    openCheckedView(QStringLiteral("IDXADV"));
}

void TMainForm::Profiler1Click()
{
    if (InputFilter::isInstalled())
        return;
    openCheckedView(QStringLiteral("DATACOL"));
}

// The dispatcher asks DBE, then CRTIDX or CRTIDXSCR, before the dialog opens.
void TMainForm::Createindex1Click()
{
    // No input-filter check and no AssistLevel change here.
    ActivateView(QStringLiteral("IDXWIZ"));
}

void TMainForm::WelcomeClick()
{
    TInitWizForm welcome(
        [this](const QString &viewId) {
            // Set only when the chooser actually opens a view; OK with nothing chosen, or Cancel,
            // leaves AssistLevel alone.
            AssistLevel = QStringLiteral("WIZARD");
            ActivateView(viewId);
        },
        this);
    // The chooser lives on the stack and is destroyed when this call returns, after its callback
    // has run.
    Dialogs::execModal(&welcome);
}

void TMainForm::Privileges1Click()
{
    // Each call builds a new context, so the dialog sees the window's current state.
    m_views.run(ViewRegistry::Command::Privileges, toolContext(), this);
}

void TMainForm::SpeedButton8Click()
{
    m_views.run(ViewRegistry::Command::Options, toolContext(), this);
}

void TMainForm::AutoDbaHelpClick()
{
    HelpFile::show(HelpFile::autoDbaGettingStarted());
}

bool TMainForm::CheckAutoDbaAvailability()
{
    // Decided from the connected host's operating-system level alone.
    return AutoDbaAvailability::check(hostLevels().As400Version);
}

QString TMainForm::ActivateReport(const QString &name, const QString &group, const QString &root)
{
    // Group and root pick the catalogue entry; errors come back to the caller as text instead of a
    // box.
    return ReportLauncher::run(MdiArea, {name, OdbcDataSource, group, root, QString()},
                               ReportLauncher::Errors::ToCaller);
}

void TMainForm::ActivateReport2(const QString &name)
{
    // Errors go to the report error box, and nothing is returned.
    ReportLauncher::run(MdiArea, {name, OdbcDataSource, QString(), QString(), QString()},
                        ReportLauncher::Errors::Box);
}

QString TMainForm::ActivateReport3(const QString &name, const QString &table)
{
    // Like ActivateReport2 but reading table in place of the first table, with errors returned.
    return ReportLauncher::run(MdiArea, {name, OdbcDataSource, QString(), QString(), table},
                               ReportLauncher::Errors::ToCaller);
}

void TMainForm::ActivateReport4(const QString &name, const QString &table)
{
    // The Analysis source takes the report from the analysis catalogue.
    ReportLauncher::run(MdiArea,
                        {name, OdbcDataSource, QString(), QString(), table,
                         TReportChild::Source::Analysis},
                        ReportLauncher::Errors::Box);
}
