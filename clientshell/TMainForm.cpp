#include "clientshell/TMainForm.h"

#include "clientshell/Catalogue.h"
#include "clientshell/FamilyKey.h"
#include "clientshell/HelpFile.h"
#include "clientshell/SignOnQueries.h"
#include "clientshell/TConnectForm.h"
#include "clientshell/TAboutForm.h"
#include "clientshell/TInitWizForm.h"
#include "clientshell/TSplashForm.h"
#include "hostaccess/ActiveSystem.h"
#include "hostaccess/InputFilter.h"
#include "hostaccess/TBsComm.h"
#include "hostaccess/TChgSysForm.h"
#include "hostaccess/TLogin.h"
#include "hostaccess/TBsSysList.h"
#include "hostaccess/TProgressForm.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

TMainForm *MainForm = nullptr;

namespace {

const QString mainCaption = QStringLiteral("Pilvaro");
// Entries of the Window menu before the list of open windows.
constexpr int fixedWindowEntries = 3;
// Hosts above this server level keep privilege rows.
const QString lastLevelWithoutPrivileges = QStringLiteral("DBA1.0.001");

void showProgress(TProgressForm *progress, int position)
{
    progress->Bar->setValue(position);
    progress->repaint();
}

// Fills the sign-on dialog from the system's key: last user, saved password.
void fillSignOn(TLogin &login, Registry &systemKey)
{
    login.SysUser->setText(systemKey.readString(QStringLiteral("LASTUSER")));
    login.SysPwd->setText(TLogin::Decrypt(systemKey));
    if (!login.SysUser->text().isEmpty())
        login.SysPwd->setFocus();
    if (!login.SysPwd->text().isEmpty())
        login.Remember->setChecked(true);
}

} // namespace

TMainForm::TMainForm(ViewRegistry views, QWidget *parent)
    : QMainWindow(parent),
      MdiArea(new QMdiArea(this)),
      m_views(std::move(views)),
      m_dispatcher(MdiArea, m_gate, m_views),
      m_printer(std::make_unique<QPrinter>())
{
    MainForm = this;
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(mainCaption);

    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setBackground(Qt::white);
    setCentralWidget(MdiArea);

    SystemList = new TBsSysList(this);
    SystemList->setObjectName(QStringLiteral("SystemList"));
    SystemList->hide();
    ActiveSystem::setSystemList(SystemList);

    MainTimer = new QTimer(this);
    MainTimer->setObjectName(QStringLiteral("MainTimer"));
    MainTimer->setSingleShot(true);
    MainTimer->setInterval(3000);
    connect(MainTimer, &QTimer::timeout, this, &TMainForm::MainTimerTimer);

    createMenus();
    createToolBar();
    m_usable = FormCreate();
    if (m_usable)
        MainTimer->start();
    updateActions();
}

TMainForm::~TMainForm()
{
    MainTimer->stop();
    ActiveSystem::setSystemList(nullptr);
    if (MainForm == this)
        MainForm = nullptr;
}

bool TMainForm::isUsable() const
{
    return m_usable;
}

const HostLevels &TMainForm::hostLevels() const
{
    return m_levels;
}

bool TMainForm::CheckPriv(const QString &code) const
{
    return m_gate.CheckPriv(code);
}

void TMainForm::ActivateView(const QString &viewId)
{
    m_dispatcher.ActivateView(viewId);
}

bool TMainForm::FormCreate()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size());
    setWindowState(Qt::WindowMaximized);
    m_gate.setServerVersion(m_levels.ServerVersion);
    m_splash = new TSplashForm(this);

    Registry familyKey;
    if (!Registry::storeWritable() || !familyKey.openKey(FamilyKey::path(), false)) {
        Dialogs::showMessage(QStringLiteral(
            "No authority to product registry for this user. Have your PC Administrator set "
            "Quillantrex registry permissions. If problem persists, contact Quillantrex "
            "Technology support."));
        return false;
    }
    installDirectory = ShellSettings::installDirectory(familyKey);
    // A missing or unreadable picture leaves the splash blank; start-up goes on.
    m_splash->loadPicture(installDirectory + QLatin1String("/cd.jpg"));
    m_splash->show();
    readSettings(familyKey);
    ShellSettings::writeDefaults(familyKey);
    InitInterface = ShellSettings::firstScreen(familyKey);
    return true;
}

void TMainForm::readSettings(const Registry &familyKey)
{
    const ToolFont windowFont{font(), palette().color(QPalette::WindowText)};
    Application::setHelpFile(installDirectory + QLatin1String("/ykdbhelp.html"));
    GridFont = ShellSettings::readFont(familyKey, QStringLiteral("FONT"), windowFont);
    ActionFont = ShellSettings::readFont(familyKey, QStringLiteral("ACTIONFONT"), windowFont);
    GridColor = ShellSettings::gridColor(familyKey);
}

QAction *TMainForm::addCommand(QMenu *menu, const QString &name, const QString &caption,
                               void (TMainForm::*handler)())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void TMainForm::createMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    addCommand(file, QStringLiteral("Close1"), QStringLiteral("&Close"),
               &TMainForm::SpeedButton2Click);
    addCommand(file, QStringLiteral("Connection1"), QStringLiteral("Change co&nnection"),
               &TMainForm::Connection1Click);
    addCommand(file, QStringLiteral("PrintSetup1"), QStringLiteral("&Print setup"),
               &TMainForm::PrintSetup1Click);
    addCommand(file, QStringLiteral("Exit1"), QStringLiteral("&Exit"), &TMainForm::Exit1Click);

    QMenu *tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("Tools1"));
    createToolsMenu(tools);

    m_windowMenu = menuBar()->addMenu(QStringLiteral("&Window"));
    m_windowMenu->setObjectName(QStringLiteral("Window1"));
    addCommand(m_windowMenu, QStringLiteral("Tile1"), QStringLiteral("&Tile"),
               &TMainForm::Tile1Click);
    addCommand(m_windowMenu, QStringLiteral("Cascade1"), QStringLiteral("&Cascade"),
               &TMainForm::Cascade1Click);
    addCommand(m_windowMenu, QStringLiteral("Arrange1"), QStringLiteral("&Arrange icons"),
               &TMainForm::Arrange1Click);
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TMainForm::FocusView);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    addCommand(help, QStringLiteral("Contents1"), QStringLiteral("&Contents"),
               &TMainForm::Contents1Click);
    addCommand(help, QStringLiteral("Searchforhelpon1"), QStringLiteral("&Search for help on..."),
               &TMainForm::Searchforhelpon1Click);
    addCommand(help, QStringLiteral("Howtousehelp1"), QStringLiteral("&How to use help"),
               &TMainForm::Howtousehelp1Click);
    addCommand(help, QStringLiteral("AutoDbaHelp"),
               QStringLiteral("Getting started with Autonomic &DBA"), &TMainForm::AutoDbaHelpClick);
    help->addSeparator();
    addCommand(help, QStringLiteral("About1"), QStringLiteral("&About"), &TMainForm::About1Click);
}

void TMainForm::createToolsMenu(QMenu *tools)
{
    QMenu *database = tools->addMenu(QStringLiteral("&Database administration"));
    database->setObjectName(QStringLiteral("Databaseadministration1"));
    addCommand(database, QStringLiteral("Profiler1"), QStringLiteral("Usage &tracking"),
               &TMainForm::Profiler1Click);
    addCommand(database, QStringLiteral("Advisor1"), QStringLiteral("ardova/&INDEX"),
               &TMainForm::Advisor1Click);
    addCommand(database, QStringLiteral("Analysis1"), QStringLiteral("ardova/&ANALYSIS"),
               &TMainForm::SpeedButton9Click);
    addCommand(database, QStringLiteral("SQLanalyzer1"), QStringLiteral("Visual SQL &Explain"),
               &TMainForm::SQLanalyzer1Click);
    addCommand(database, QStringLiteral("Databaseexplorer1"), QStringLiteral("Database E&xplorer"),
               &TMainForm::Databaseexplorer1Click);
    database->addSeparator();
    m_createIndex.append(addCommand(database, QStringLiteral("Createindex1"),
                                    QStringLiteral("&Create index wizard"),
                                    &TMainForm::Createindex1Click));

    QMenu *index = tools->addMenu(QStringLiteral("ardova/INDEX"));
    index->setObjectName(QStringLiteral("ardovaINDEX1"));
    addCommand(index, QStringLiteral("Profiler2"), QStringLiteral("Usage tracking"),
               &TMainForm::Profiler1Click);
    addCommand(index, QStringLiteral("Advisor2"), QStringLiteral("Index manager"),
               &TMainForm::Advisor1Click);
    m_createIndex.append(addCommand(index, QStringLiteral("Createindex2"),
                                    QStringLiteral("&Create index wizard"),
                                    &TMainForm::Createindex1Click));

    QMenu *analysis = tools->addMenu(QStringLiteral("ardova/ANALYSIS"));
    analysis->setObjectName(QStringLiteral("ardovaANALYSIS1"));
    addCommand(analysis, QStringLiteral("Profiler3"), QStringLiteral("Usage tracking"),
               &TMainForm::Profiler1Click);
    addCommand(analysis, QStringLiteral("Analyzedata1"), QStringLiteral("Analyze data"),
               &TMainForm::SpeedButton9Click);

    addCommand(tools, QStringLiteral("SQLanalyzer2"), QStringLiteral("Visual SQL Explain"),
               &TMainForm::SQLanalyzer1Click);
    addCommand(tools, QStringLiteral("AutoDBAMenuItem"), QStringLiteral("Autonomic DBA Assistant"),
               &TMainForm::AutoDBAMenuItemClick);
    addCommand(tools, QStringLiteral("Databaseexplorer2"), QStringLiteral("Database Explorer"),
               &TMainForm::Databaseexplorer1Click);
    tools->addSeparator();
    addCommand(tools, QStringLiteral("Welcome1"), QStringLiteral("&Welcome screen"),
               &TMainForm::WelcomeClick);
    m_privileges = addCommand(tools, QStringLiteral("Privileges1"), QStringLiteral("&Privileges"),
                              &TMainForm::Privileges1Click);
    m_options << addCommand(tools, QStringLiteral("Options1"), QStringLiteral("&Options"),
                           &TMainForm::SpeedButton8Click);
}

void TMainForm::createToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Tools"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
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
    enable(m_options, m_views.hasCommand(Command::Options));
    enable({m_privileges}, m_views.hasCommand(Command::Privileges));
    enable(m_createIndex, m_views.hasCommand(Command::CreateIndex));
}

void TMainForm::MainTimerTimer()
{
    MainTimer->stop();
    showMaximized();
    Catalogue::registerIfOlder(ThisVersion);
    delete m_splash;
    Connect();
}

void TMainForm::LoadInitialInterface()
{
    WelcomeClick();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

// Each tool window writes its settings when it closes; one that refuses to close
// keeps the program open instead of being asked again for ever.
bool TMainForm::FormCloseQuery()
{
    return closeChildren();
}

bool TMainForm::closeChildren()
{
    while (!MdiArea->subWindowList().isEmpty()) {
        QMdiSubWindow *first = MdiArea->subWindowList(QMdiArea::CreationOrder).first();
        if (!first->close())
            return false;
        // Closed children are deleted later; let that happen before the next look.
        first->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Application::processMessages();
    }
    return true;
}

void TMainForm::setAssistLevelNormal()
{
    AssistLevel = QStringLiteral("NORMAL");
}

void TMainForm::openCheckedView(const QString &viewId)
{
    if (m_dispatcher.checkPrivileges(ViewDispatcher::privilegesOf(viewId),
                                     ViewDispatcher::refusalOf(viewId)))
        ActivateView(viewId);
}

void TMainForm::SpeedButton2Click()
{
    if (InputFilter::isInstalled())
        return;
    if (QMdiSubWindow *active = MdiArea->activeSubWindow())
        active->close();
}

void TMainForm::PrintSetup1Click()
{
    if (InputFilter::isInstalled())
        return;
    QPageSetupDialog dialog(m_printer.get(), this);
    Dialogs::execModal(&dialog);
}

void TMainForm::Exit1Click()
{
    close();
}

void TMainForm::Datacollection1Click()
{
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
    ActivateView(QStringLiteral("ANZMGR"));
}

void TMainForm::AutoDBAMenuItemClick()
{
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
    ActivateView(QStringLiteral("IDXWIZ"));
}

void TMainForm::WelcomeClick()
{
    TInitWizForm welcome(
        [this](const QString &viewId) {
            AssistLevel = QStringLiteral("WIZARD");
            ActivateView(viewId);
        },
        this);
    Dialogs::execModal(&welcome);
}

void TMainForm::Privileges1Click()
{
    m_views.run(ViewRegistry::Command::Privileges, this);
}

void TMainForm::SpeedButton8Click()
{
    m_views.run(ViewRegistry::Command::Options, this);
}

void TMainForm::Tile1Click()
{
    MdiArea->tileSubWindows();
}

void TMainForm::Cascade1Click()
{
    MdiArea->cascadeSubWindows();
}

// Minimised children line up along the bottom of the area by themselves; arranging
// them means putting the minimised ones back in that row.
void TMainForm::Arrange1Click()
{
    for (QMdiSubWindow *child : MdiArea->subWindowList()) {
        if (child->isMinimized())
            child->showMinimized();
    }
}

void TMainForm::FocusView()
{
    const QList<QAction *> entries = m_windowMenu->actions();
    for (int i = fixedWindowEntries; i < entries.size(); ++i) {
        m_windowMenu->removeAction(entries.at(i));
        entries.at(i)->deleteLater();
    }
    const QList<QMdiSubWindow *> children = m_dispatcher.children();
    if (children.isEmpty())
        return;
    m_windowMenu->addSeparator();
    for (int i = 0; i < children.size(); ++i) {
        QAction *entry = m_windowMenu->addAction(children.at(i)->windowTitle());
        connect(entry, &QAction::triggered, this, [this, i] { SetActiveChild(i); });
    }
}

void TMainForm::SetActiveChild(int index)
{
    const QList<QMdiSubWindow *> children = m_dispatcher.children();
    if (index >= 0 && index < children.size())
        MdiArea->setActiveSubWindow(children.at(index));
}

void TMainForm::Contents1Click()
{
    HelpFile::show(HelpFile::contents());
}

void TMainForm::Searchforhelpon1Click()
{
    HelpFile::show(HelpFile::search());
}

void TMainForm::Howtousehelp1Click()
{
    HelpFile::show(HelpFile::usingHelp());
}

void TMainForm::AutoDbaHelpClick()
{
    HelpFile::show(HelpFile::autoDbaGettingStarted());
}

void TMainForm::About1Click()
{
    if (InputFilter::isInstalled())
        return;
    TAboutForm about(this);
    about.updateVers(m_levels);
    Dialogs::execModal(&about);
}

void TMainForm::Connect()
{
    for (;;) {
        const QString system = chooseSystem();
        if (system.isEmpty()) {
            close();
            return;
        }
        if (ConnectLogin(system)) {
            signedOn(system);
            return;
        }
    }
}

QString TMainForm::chooseSystem()
{
    TConnectForm chooser(this, m_levels.DataLibrary);
    if (Dialogs::execModal(&chooser) != QDialog::Accepted)
        return QString();
    return chooser.selectedSystem();
}

bool TMainForm::ConnectLogin(const QString &system)
{
    auto progress = std::make_unique<TProgressForm>(this);
    Progress = progress.get();
    TLogin login(this);
    login.Progress = progress.get();
    login.SystemList = SystemList;
    login.SysName->setText(system);
    Registry systemKey;
    if (systemKey.openKey(FamilyKey::systems() + QLatin1Char('\\') + system, true)) {
        fillSignOn(login, systemKey);
        OdbcDataSource = systemKey.readString(QStringLiteral("Odbc"));
    }
    return Dialogs::execModal(&login) == QDialog::Accepted && exchangeWithHost(progress.get());
}

bool TMainForm::exchangeWithHost(TProgressForm *progress)
{
    TBsComm *connection = SystemList->ActSystem();
    showProgress(progress, 90);
    const SignOnQueries::LevelReply reply =
        SignOnQueries::exchangeLevels(connection, CurrentVersion);
    if (!reply.answered)
        return refuseSignOn(connection, QStringLiteral(
            "The server did not report its level.  Check the AS/400 joblog for more information."));
    m_levels = reply.levels;
    m_gate.setServerVersion(m_levels.ServerVersion);
    showProgress(progress, 99);
    if (reply.returnCode == 99) {
        Dialogs::messageDlg(QStringLiteral("A newer version of the PC client is available.  "
                                           "Install the latest version to ensure proper operation."),
                            Dialogs::Icon::Information, Dialogs::Ok);
    } else if (reply.returnCode > 0) {
        return refuseSignOn(connection,
                            QStringLiteral("An error occurred while exchanging information with "
                                           "the server.  Check the AS/400 joblog for more "
                                           "information.  The error code is %1.")
                                .arg(reply.returnCode));
    }
    if (m_levels.ServerVersion > lastLevelWithoutPrivileges && !loadPrivileges(connection, reply.privProf, progress))
        return false;
    if (!OdbcDataSource.isEmpty())
        TLogin::ConfigOdbcDefaultDataLibrary(OdbcDataSource, m_levels.DataLibrary);
    return true;
}

bool TMainForm::loadPrivileges(TBsComm *connection, const QString &profile,
                               TProgressForm *progress)
{
    const auto rows = SignOnQueries::privileges(connection, profile);
    if (!rows)
        return refuseSignOn(connection, QStringLiteral(
            "The privileges of this user could not be read.  Check the AS/400 joblog for more "
            "information."));
    m_gate.setRows(*rows);
    if (CheckPriv(QStringLiteral("CONNECT")) || connection->UserId() == QLatin1String("QSECOFR"))
        return true;
    progress->hide();
    return refuseSignOn(connection, QStringLiteral(
        "You are not authorized to use Pilvaro on this system.  Contact your administrator for "
        "authorization."));
}

bool TMainForm::refuseSignOn(TBsComm *connection, const QString &message)
{
    Dialogs::showMessage(message);
    if (connection)
        SystemList->Disconnect(connection);
    resetConnectionState();
    return false;
}

void TMainForm::resetConnectionState()
{
    m_levels = HostLevels();
    m_gate.setServerVersion(m_levels.ServerVersion);
    m_gate.clearRows();
}

void TMainForm::signedOn(const QString &system)
{
    setWindowTitle(mainCaption + QLatin1String(" - ") + system);
    LoadInitialInterface();
}

void TMainForm::Connection1Click()
{
    TChgSysForm prompt(this);
    if (Dialogs::execModal(&prompt) != QDialog::Accepted)
        return;
    m_gate.clearRows();
    if (!closeChildren())
        return;
    if (TBsComm *active = SystemList->ActSystem())
        SystemList->Disconnect(active);
    resetConnectionState();
    setWindowTitle(mainCaption);
    Connect();
}
