/*
 * Builds a program's main window from its ProgramDescription and routes its commands, views and
 * reports. The constructor wires the view dispatcher to the description's availability check and
 * to a fresh ToolContext for each request. It then makes the menus and tool bar and lets the
 * program add its own parts. Menu items are bound to this shell and handed to MenuBuilder, which
 * holds them back during host work. toolContext extends the base context with callbacks that reach
 * the shell through a guarded pointer, so a tool that keeps the context after the shell is deleted
 * gets empty results.
 */
#include "clientshell/ProgramShell.h"

#include "clientshell/MenuBuilder.h"
#include "clientshell/ReportLauncher.h"
#include "clientshell/schedules/TCollectOptionForm.h"
#include "hostaccess/TBsSysList.h"
#include "platform/Dialogs.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

// Members are built in declaration order. ShellWindow and ThisVersion read the parameter before it
// is moved into m_description. m_dispatcher is declared after m_description, so it is given the
// stored views, not the moved-from ones.
ProgramShell::ProgramShell(ProgramDescription description, QWidget *parent)
    : ShellWindow(description.texts, parent),
      ThisVersion(description.catalogueVersion),
      m_description(std::move(description)),
      m_dispatcher(MdiArea, gate(), m_description.views)
{
    // The dispatcher's check is installed only when the program has one.
    if (m_description.available) {
        m_dispatcher.available = [this](const QString &viewId) { return m_description.available(*this, viewId); };
    }
    // A lambda, so each request builds a new context carrying the AssistLevel of that moment.
    m_dispatcher.context = [this] { return toolContext(); };
    buildMenus();
    if (!m_description.toolBar.isEmpty())
        addItems(programToolBar(), m_description.toolBar);
    if (m_description.buildWindow)
        m_description.buildWindow(*this);
}

QList<MenuItem> ProgramShell::welcomeAndCloseButtons(MenuItem::Run welcome)
{
    // Welcome still runs while host work runs; Close view is held back then.
    return {MenuItem::button(QStringLiteral("WelcomeButton"), QStringLiteral("Welcome screen"), QStyle::SP_DirHomeIcon,
                             std::move(welcome))
                .evenWhileBusy(),
            MenuItem::button(QStringLiteral("SpeedButton2"), QStringLiteral("Close view"), QStyle::SP_DialogCloseButton,
                             [](ProgramShell &shell) { shell.SpeedButton2Click(); })};
}

void ProgramShell::buildMenus()
{
    // A program that owns its standard menus gets no template File, Window or Help menu, and its
    // helpItems are not added.
    if (m_description.ownsStandardMenus) {
        addItems(menuBar(), m_description.menus);
        return;
    }
    createFileMenu();
    // The bar ends up with File, then the program's menus, then Window, then Help with the
    // program's entries before About.
    addItems(menuBar(), m_description.menus);
    createWindowMenu();
    QMenu *help = createHelpMenu();
    addItems(help, m_description.helpItems);
    addAbout(help);
}

QToolBar *ProgramShell::programToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Tools"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    return bar;
}

// The items' commands are handed this shell; MenuBuilder holds them back while host work runs.
void ProgramShell::addItems(QWidget *to, const QList<MenuItem> &items)
{
    QList<ToolCommand> bound;
    for (const MenuItem &item : items)
        bound << item.boundTo(*this);
    // The builder is a temporary: the made actions keep only copies of their items and the window.
    // hasCommand is asked only while the actions are made, so enabled states are not refreshed
    // later.
    MenuBuilder(this, [this](ViewRegistry::Command command) { return hasCommand(command); }).add(to, bound);
}

ProgramShell::~ProgramShell() = default;

void ProgramShell::closeEvent(QCloseEvent *event)
{
    if (m_description.beforeClose)
        m_description.beforeClose(*this);
    ShellWindow::closeEvent(event);
}

QWidget *ProgramShell::ActivateView(const QString &viewId)
{
    return m_dispatcher.ActivateView(viewId);
}

void ProgramShell::openCheckedView(const QString &viewId)
{
    const ViewRegistry &views = m_description.views;
    // The view's privilege codes and refusal text come from the registry, and the view opens only
    // when the check passes.
    if (m_dispatcher.checkPrivileges(views.privileges(viewId), views.refusal(viewId)))
        ActivateView(viewId);
}

void ProgramShell::LoadInitialInterface()
{
    if (m_description.afterSignOn)
        m_description.afterSignOn(*this);
}

void ProgramShell::registerCatalogue()
{
    if (m_description.registerCatalogue)
        m_description.registerCatalogue(ThisVersion);
}

void ProgramShell::runCommand(ViewRegistry::Command command)
{
    m_description.views.run(command, toolContext(), this);
}

bool ProgramShell::hasCommand(ViewRegistry::Command command) const
{
    return m_description.views.hasCommand(command);
}

ToolContext ProgramShell::toolContext() const
{
    ToolContext context = ShellWindow::toolContext();
    context.assistLevel = AssistLevel;
    // A guarded pointer: once the shell is deleted, each callback below returns null, an empty
    // string or false, or does nothing.
    const QPointer<ProgramShell> self(const_cast<ProgramShell *>(this));
    context.activateView = [self](const QString &viewId) { return self ? self->ActivateView(viewId) : nullptr; };
    context.activateReport3 = [self](const QString &reportId, const QString &table) {
        return self ? self->ActivateReport3(reportId, table) : QString();
    };
    context.activateReport4 = [self](const QString &report, const QString &table) {
        if (self)
            self->ActivateReport4(report, table);
    };
    // This captures copies of the library and connection rather than the shell, so it needs no
    // shell. The editor runs modally, and its result is not read.
    context.scheduleProfile = [library = context.programLibrary, connection = context.connection](
                                  QWidget *parent, qint64 profileId, const QString &caption) {
        TCollectOptionForm editor(connection, parent);
        editor.setWindowTitle(caption);
        editor.ProgramLibrary = library;
        editor.ProfileId = int(profileId);
        Dialogs::execModal(&editor);
    };
    // The explain and index hand-offs are offered only when the registry has one, and each call
    // builds a new context from the live shell.
    if (const ViewRegistry::ExplainHandOff &handOff = m_description.views.explainHandOff()) {
        context.explainStatements = [self, handOff](const QStringList &statements) {
            return self && handOff(self->toolContext(), statements);
        };
    }
    if (const ViewRegistry::IndexHandOff &handOff = m_description.views.indexHandOff()) {
        context.createIndexes = [self, handOff](QWidget *owner, const QList<IdxListRow> &rows, const QString &category) {
            if (self)
                handOff(self->toolContext(), owner, rows, category);
        };
    }
    // Tools get the addresses of the shell's two pane pointers, so they can set and clear them in
    // place.
    context.ResultPaine = &self->ResultPaine;
    context.MgrPaine = &self->MgrPaine;
    return context;
}

// Only this launcher passes a group and root, which select the Reports entry; the others leave
// them empty.
QString ProgramShell::ActivateReport(const QString &name, const QString &group, const QString &root)
{
    return ReportLauncher::run(
        MdiArea,
        {name, OdbcDataSource, group, root, QString(), TReportChild::Source::Catalogue, SystemList->ActSystem()},
        ReportLauncher::Errors::ToCaller);
}

void ProgramShell::ActivateReport2(const QString &name)
{
    ReportLauncher::run(MdiArea,
                        {name, OdbcDataSource, QString(), QString(), QString(), TReportChild::Source::Catalogue,
                         SystemList->ActSystem()},
                        ReportLauncher::Errors::Box);
}

QString ProgramShell::ActivateReport3(const QString &name, const QString &table)
{
    return ReportLauncher::run(
        MdiArea,
        {name, OdbcDataSource, QString(), QString(), table, TReportChild::Source::Catalogue, SystemList->ActSystem()},
        ReportLauncher::Errors::ToCaller);
}

void ProgramShell::ActivateReport4(const QString &name, const QString &table)
{
    // This is the one launcher that reads the analysis catalogue instead of the program's
    // catalogue.
    ReportLauncher::run(
        MdiArea,
        {name, OdbcDataSource, QString(), QString(), table, TReportChild::Source::Analysis, SystemList->ActSystem()},
        ReportLauncher::Errors::Box);
}
