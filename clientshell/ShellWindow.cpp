/*
 * Runs the life of the suite's MDI main window, from start-up through sign-on to closing. The
 * constructor builds the area, a hidden system list and a single-shot timer, then FormCreate
 * checks the registry and reads settings. Only if that succeeds does the timer run MainTimerTimer,
 * which calls the subclass's registerCatalogue and then Connect. Connect loops over the chooser
 * and ConnectLogin, whose host exchange fills m_levels and m_gate or, through refuseSignOn,
 * disconnects and resets both. toolContext and CheckPriv read that shared state, and closeChildren
 * is used both on close and before a change of connection.
 */
#include "clientshell/ShellWindow.h"

#include "clientshell/CheckPTF.h"
#include "platform/FamilyKey.h"
#include "clientshell/HelpFile.h"
#include "clientshell/MenuBuilder.h"
#include "clientshell/systems/HostSystems.h"
#include "clientshell/SignOnQueries.h"
#include "clientshell/TAboutForm.h"
#include "clientshell/systems/TConnectForm.h"
#include "clientshell/TSplashForm.h"
#include "hostaccess/ServerErrorBox.h"
#include "hostaccess/TBsComm.h"
#include "hostaccess/TBsSysList.h"
#include "hostaccess/forms/TChgSysForm.h"
#include "hostaccess/forms/TLogin.h"
#include "hostaccess/forms/TProgressForm.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace {

// Entries of the Window menu before the list of open windows.
constexpr int fixedWindowEntries = 3;
// Hosts above this server level keep privilege rows.
const QString lastLevelWithoutPrivileges = QStringLiteral("DBA1.0.001");

// repaint paints at once rather than waiting for the event loop, so the bar shows its new value
// before the host call that follows.
void showProgress(TProgressForm *progress, int position)
{
    progress->Bar->setValue(position);
    progress->repaint();
}

// Fills the sign-on dialog from the system's key: last user, saved password.
void fillSignOn(TLogin &login, Registry &systemKey)
{
    // The user name comes from LASTUSER and the password through TLogin::Decrypt. Focus then goes
    // to the user field when it is empty, else to the password.
    login.offerSavedPassword(systemKey.readString(QStringLiteral("LASTUSER")), TLogin::Decrypt(systemKey));
    (login.SysUser->text().isEmpty() ? login.SysUser : login.SysPwd)->setFocus();
}

} // namespace

ShellWindow::ShellWindow(Texts texts, QWidget *parent)
    : QMainWindow(parent),
      MdiArea(new QMdiArea(this)),
      m_texts(std::move(texts)),
      m_printer(std::make_unique<QPrinter>())
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(m_texts.caption);
    ServerErrorBox::install();

    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setBackground(Qt::white);
    setCentralWidget(MdiArea);

    // Never shown: it holds the connections that sign-on, toolContext and Disconnect reach through
    // ActSystem.
    SystemList = new TBsSysList(this);
    SystemList->setObjectName(QStringLiteral("SystemList"));
    SystemList->hide();

    // Start-up is deferred to this timer because registerCatalogue and LoadInitialInterface are
    // pure virtual and cannot be called until the subclass is fully constructed.
    MainTimer = new QTimer(this);
    MainTimer->setObjectName(QStringLiteral("MainTimer"));
    MainTimer->setSingleShot(true);
    MainTimer->setInterval(3000);
    connect(MainTimer, &QTimer::timeout, this, &ShellWindow::MainTimerTimer);

    // When FormCreate fails the timer never starts, so the program never connects and isUsable
    // reports false.
    m_usable = FormCreate();
    if (m_usable)
        MainTimer->start();
}

ShellWindow::~ShellWindow()
{
    MainTimer->stop();
}

bool ShellWindow::isUsable() const
{
    return m_usable;
}

const HostLevels &ShellWindow::hostLevels() const
{
    return m_levels;
}

bool ShellWindow::CheckPriv(const QString &code) const
{
    return m_gate.CheckPriv(code);
}

ToolContext ShellWindow::toolContext() const
{
    ToolContext context;
    // Null before any sign-on; the system name is then empty.
    context.connection = SystemList->ActSystem();
    context.system = context.connection ? context.connection->SystemName() : QString();
    context.as400Version = m_levels.As400Version;
    context.serverVersion = m_levels.ServerVersion;
    context.programLibrary = m_levels.ProgramLibrary;
    context.dataLibrary = m_levels.DataLibrary;
    context.gridFont = GridFont.font;
    context.gridColor = GridColor;
    // The closure may outlive this window; through the QPointer it answers false once the window
    // is gone.
    const QPointer<const ShellWindow> self(this);
    context.checkPriv = [self](const QString &code) { return self && self->CheckPriv(code); };
    // The connection is captured as it is now; a tool keeps it even after a change of connection.
    context.checkPtf = [connection = context.connection](const QString &ptf, const QString &product) {
        return CheckPTF(connection, ptf, product);
    };
    return context;
}

const PrivilegeGate &ShellWindow::gate() const
{
    return m_gate;
}

QList<QMdiSubWindow *> ShellWindow::children() const
{
    // Creation order keeps the indexes that FocusView hands out matching what SetActiveChild looks
    // up.
    return MdiArea->subWindowList(QMdiArea::CreationOrder);
}

bool ShellWindow::FormCreate()
{
    // Sized to the screen first, so the window keeps that size when restored from maximised.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size());
    setWindowState(Qt::WindowMaximized);
    // The gate gets the default levels' server version before any sign-on.
    m_gate.setServerVersion(m_levels.ServerVersion);
    m_splash = std::make_unique<TSplashForm>(this);

    Registry familyKey;
    // A damaged store is reported with the store's own text and stops start-up.
    if (QString damage; Registry::storeDamaged(&damage)) {
        Dialogs::showMessage(damage);
        return false;
    }
    if (!Registry::storeWritable() || !familyKey.openKey(FamilyKey::path(), false)) {
        Dialogs::showMessage(QStringLiteral(
            "No authority to product registry for this user. Have your PC Administrator set "
            "Quillantrex registry permissions. If problem persists, contact Quillantrex "
            "Technology support.\n\n"
            "To set up the registry for this user, run \"pilvaro-setup install\" with the folder "
            "Pilvaro is installed in, such as: pilvaro-setup install /usr/local/share/pilvaro"));
        return false;
    }
    // Read before the splash picture and the help file, both of which live in this folder.
    installDirectory = ShellSettings::installDirectory(familyKey);
    // A missing or unreadable picture leaves the splash blank; start-up goes on.
    m_splash->loadPicture(installDirectory + QLatin1String("/cd.jpg"));
    m_splash->show();
    // writeDefaults touches only the MONITOR colours and FirstScreen, so reading first does not
    // change the fonts or grid colour.
    readSettings(familyKey);
    ShellSettings::writeDefaults(familyKey);
    // Read after writeDefaults, so an absent FirstScreen already holds the default just written.
    InitInterface = ShellSettings::firstScreen(familyKey);
    return true;
}

void ShellWindow::readSettings(const Registry &familyKey)
{
    // Both fonts start from the window's own font and text colour, with charset 0.
    const ToolFont windowFont{font(), palette().color(QPalette::WindowText)};
    // Replaces any help file set earlier, such as the one setUpEdition sets, with the copy in the
    // install folder.
    Application::setHelpFile(installDirectory + QLatin1String("/ykdbhelp.html"));
    GridFont = ShellSettings::readFont(familyKey, QStringLiteral("FONT"), windowFont);
    ActionFont = ShellSettings::readFont(familyKey, QStringLiteral("ACTIONFONT"), windowFont);
    GridColor = ShellSettings::gridColor(familyKey);
}

ShellWindow::Texts ShellWindow::Texts::ofEdition(const QString &edition)
{
    Texts texts{edition,
                QStringLiteral("A newer version of the Pilvaro client is available.  Install the latest version to "
                               "ensure proper operation."),
                QStringLiteral("An error occurred while exchanging information with the server.  Check the iSeries "
                               "joblog for more information.  The error code is %1.")};
    // The braces fill only caption, newerClient and exchangeError; serverRefusal stays empty, so
    // no level is refused, and edition is set here.
    texts.edition = edition;
    return texts;
}

void ShellWindow::setUpEdition(const QString &edition, ProgramIcon::Program icon)
{
    // The sign-on and the waits of the host library look at the title.
    Application::setTitle(edition + QStringLiteral(" - Quillantrex Technology"));
    Application::setHelpFile(QStringLiteral("ykdbhelp.html"));
    // Every window without an icon of its own, report windows in the area too, shows it.
    QApplication::setWindowIcon(ProgramIcon::of(icon));
}

QMenu *ShellWindow::addStandardMenu(const QString &name, const QString &caption, const QList<ToolCommand> &items)
{
    MenuBuilder(this).add(menuBar(), {ToolCommand::menu(name, caption, items)});
    // MenuBuilder appended the new menu, so it is the menu bar's last action.
    return menuBar()->actions().last()->menu();
}

// Of the shell's own commands, those that open a dialog wait for host work.
QMenu *ShellWindow::createFileMenu()
{
    return addStandardMenu(
        QStringLiteral("File1"), QStringLiteral("&File"),
        {ToolCommand::command(QStringLiteral("Close1"), QStringLiteral("&Close"), [this] { SpeedButton2Click(); }),
         ToolCommand::command(QStringLiteral("Connection1"), QStringLiteral("Change co&nnection"),
                              [this] { Connection1Click(); })
             .evenWhileBusy(),
         ToolCommand::command(QStringLiteral("PrintSetup1"), QStringLiteral("&Print setup"),
                              [this] { PrintSetup1Click(); }),
         ToolCommand::command(QStringLiteral("Exit1"), QStringLiteral("&Exit"), [this] { Exit1Click(); })
             .evenWhileBusy()});
}

QMenu *ShellWindow::createWindowMenu()
{
    m_windowMenu = addStandardMenu(
        QStringLiteral("Window1"), QStringLiteral("&Window"),
        {ToolCommand::command(QStringLiteral("Tile1"), QStringLiteral("&Tile"), [this] { Tile1Click(); })
             .evenWhileBusy(),
         ToolCommand::command(QStringLiteral("Cascade1"), QStringLiteral("&Cascade"), [this] { Cascade1Click(); })
             .evenWhileBusy(),
         ToolCommand::command(QStringLiteral("Arrange1"), QStringLiteral("&Arrange icons"), [this] { Arrange1Click(); })
             .evenWhileBusy()});
    // The list of open windows is rebuilt each time the menu opens, so titles and closed windows
    // are current.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &ShellWindow::FocusView);
    return m_windowMenu;
}

QMenu *ShellWindow::createHelpMenu()
{
    return addStandardMenu(QStringLiteral("Help1"), QStringLiteral("&Help"),
                           {ToolCommand::command(QStringLiteral("Contents1"), QStringLiteral("&Contents"),
                                                 [this] { Contents1Click(); })
                                .evenWhileBusy(),
                            ToolCommand::command(QStringLiteral("Searchforhelpon1"),
                                                 QStringLiteral("&Search for help on..."),
                                                 [this] { Searchforhelpon1Click(); })
                                .evenWhileBusy(),
                            ToolCommand::command(QStringLiteral("Howtousehelp1"), QStringLiteral("&How to use help"),
                                                 [this] { Howtousehelp1Click(); })
                                .evenWhileBusy()});
}

void ShellWindow::addAbout(QMenu *help)
{
    // The separator divides About from the entries the program added after createHelpMenu.
    MenuBuilder(this).add(help, {ToolCommand::separator(), ToolCommand::command(QStringLiteral("About1"),
                                                                                QStringLiteral("&About"),
                                                                                [this] { About1Click(); })});
}

void ShellWindow::MainTimerTimer()
{
    MainTimer->stop();
    // The catalogue is registered while the splash still shows; the splash goes before Connect so
    // it does not sit over the chooser.
    showMaximized();
    registerCatalogue();
    m_splash.reset();
    Connect();
}

void ShellWindow::closeEvent(QCloseEvent *event)
{
    // The window closes only when every tool window has closed.
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

// Each tool window writes its settings when it closes; one that refuses to close
// keeps the program open instead of being asked again for ever.
bool ShellWindow::FormCloseQuery()
{
    return closeChildren();
}

bool ShellWindow::closeChildren()
{
    // The list is read afresh each pass, because closing one window can change the others.
    while (!MdiArea->subWindowList().isEmpty()) {
        QMdiSubWindow *first = children().first();
        // A refusal stops here and leaves the remaining windows open.
        if (!first->close())
            return false;
        // Closed children are deleted later; let that happen before the next look.
        first->deleteLater();
        // Flushing the deferred delete drops the window from subWindowList; otherwise the loop
        // would find it again and ask it to close for ever.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Application::processMessages();
    }
    return true;
}

void ShellWindow::SpeedButton2Click()
{
    if (QMdiSubWindow *active = MdiArea->activeSubWindow())
        active->close();
}

void ShellWindow::PrintSetup1Click()
{
    // The printer is a member, so page settings carry over between dialogs for the window's life.
    QPageSetupDialog dialog(m_printer.get(), this);
    Dialogs::execModal(&dialog);
}

// Closing runs the tool windows' close handlers, so that they save their settings.
void ShellWindow::Exit1Click()
{
    close();
}

void ShellWindow::Tile1Click()
{
    MdiArea->tileSubWindows();
}

void ShellWindow::Cascade1Click()
{
    MdiArea->cascadeSubWindows();
}

// Minimised children line up along the bottom of the area by themselves; arranging
// them means putting the minimised ones back in that row.
void ShellWindow::Arrange1Click()
{
    for (QMdiSubWindow *child : MdiArea->subWindowList()) {
        if (child->isMinimized())
            child->showMinimized();
    }
}

void ShellWindow::FocusView()
{
    // Everything from index 3 goes, including the last separator: with three fixed entries, a
    // separator and two windows, entries 3 to 5 are removed.
    const QList<QAction *> entries = m_windowMenu->actions();
    for (int i = fixedWindowEntries; i < entries.size(); ++i) {
        m_windowMenu->removeAction(entries.at(i));
        entries.at(i)->deleteLater();
    }
    const QList<QMdiSubWindow *> open = children();
    if (open.isEmpty())
        return;
    // The separator comes only when there are windows to list.
    m_windowMenu->addSeparator();
    for (int i = 0; i < open.size(); ++i) {
        QAction *entry = m_windowMenu->addAction(open.at(i)->windowTitle());
        // The entry keeps an index, not a pointer; SetActiveChild reads the list again and checks
        // the range.
        connect(entry, &QAction::triggered, this, [this, i] { SetActiveChild(i); });
    }
}

void ShellWindow::SetActiveChild(int index)
{
    const QList<QMdiSubWindow *> open = children();
    if (index >= 0 && index < open.size())
        MdiArea->setActiveSubWindow(open.at(index));
}

void ShellWindow::Contents1Click()
{
    HelpFile::show(HelpFile::contents());
}

void ShellWindow::Searchforhelpon1Click()
{
    HelpFile::show(HelpFile::search());
}

void ShellWindow::Howtousehelp1Click()
{
    HelpFile::show(HelpFile::usingHelp());
}

void ShellWindow::About1Click()
{
    TAboutForm about(this);
    about.updateVers(m_levels);
    about.highlightEdition(m_texts.edition);
    Dialogs::execModal(&about);
}

void ShellWindow::Connect()
{
    // A failed sign-on goes back to the chooser; only a cancelled chooser ends the loop.
    for (;;) {
        const QString system = chooseSystem();
        if (system.isEmpty()) {
            // Closing runs closeEvent, so open tool windows are asked first.
            close();
            return;
        }
        if (ConnectLogin(system)) {
            signedOn(system);
            return;
        }
    }
}

QString ShellWindow::chooseSystem()
{
    // The chooser gets the data library of the current levels, which are the defaults when nobody
    // is signed on.
    TConnectForm chooser(this, m_levels.DataLibrary);
    if (Dialogs::execModal(&chooser) != QDialog::Accepted)
        return QString();
    return chooser.selectedSystem();
}

bool ShellWindow::ConnectLogin(const QString &system)
{
    // The form lives only for this attempt; Progress, a QPointer, becomes null once it is freed.
    auto progress = std::make_unique<TProgressForm>(this);
    Progress = progress.get();
    TLogin login(this);
    login.Progress = progress.get();
    // exchangeWithHost takes its connection from SystemList->ActSystem(), the list the dialog is
    // given here.
    login.SystemList = SystemList;
    login.SysName->setText(system);
    Registry systemKey;
    // The dialog is prefilled and the ODBC data source read only when the system's key opens.
    if (systemKey.openKey(HostSystems::key(system), true)) {
        fillSignOn(login, systemKey);
        OdbcDataSource = systemKey.readString(QStringLiteral("Odbc"));
    }
    // The host exchange runs only after the dialog was accepted.
    return Dialogs::execModal(&login) == QDialog::Accepted && exchangeWithHost(progress.get());
}

bool ShellWindow::exchangeWithHost(TProgressForm *progress)
{
    TBsComm *connection = SystemList->ActSystem();
    showProgress(progress, 90);
    const SignOnQueries::LevelReply reply =
        SignOnQueries::exchangeLevels(connection, CurrentVersion);
    // A refusal the host sent (a policy's, say) has had its box: one refusal, one box.
    if (!reply.answered)
        return refuseSignOn(connection, reply.failureShown ? QString() : QStringLiteral(
            "The server did not report its level.  Check the AS/400 joblog for more information."));
    m_levels = reply.levels;
    m_gate.setServerVersion(m_levels.ServerVersion);
    showProgress(progress, 99);
    // Return code 99 only informs and sign-on goes on; any other positive code refuses with the
    // code in the text; zero or below passes.
    if (reply.returnCode == 99) {
        Dialogs::messageDlg(m_texts.newerClient, Dialogs::Icon::Information, Dialogs::Ok);
    } else if (reply.returnCode > 0) {
        return refuseSignOn(connection, m_texts.exchangeError.arg(reply.returnCode));
    }
    if (m_texts.serverRefusal) {
        const QString refusal = m_texts.serverRefusal(m_levels.ServerVersion);
        if (!refusal.isEmpty())
            return refuseSignOn(connection, refusal);
    }
    // QString compares text by characters, so "DBA4.0.001" is greater than "DBA1.0.001"; an empty
    // server version is less and loads no privileges.
    const bool keepsPrivileges = m_levels.ServerVersion > lastLevelWithoutPrivileges;
    if (keepsPrivileges && !loadPrivileges(connection, reply.privProf, progress))
        return false;
    // The default data library is set only when the system has a stored data source.
    if (!OdbcDataSource.isEmpty())
        TLogin::ConfigOdbcDefaultDataLibrary(OdbcDataSource, m_levels.DataLibrary);
    return true;
}

bool ShellWindow::loadPrivileges(TBsComm *connection, const QString &profile,
                                 TProgressForm *progress)
{
    const auto rows = SignOnQueries::privileges(connection, profile);
    if (!rows)
        return refuseSignOn(connection, QStringLiteral(
            "The privileges of this user could not be read.  Check the AS/400 joblog for more "
            "information."));
    m_gate.setRows(*rows);
    // The CONNECT privilege, or the one profile named here, lets the sign-on stand.
    if (CheckPriv(QStringLiteral("CONNECT")) || connection->UserId() == QLatin1String("QSECOFR"))
        return true;
    // Hidden first, so the refusal box does not appear beside a bar already at 99.
    progress->hide();
    return refuseSignOn(connection, QStringLiteral(
        "You are not authorized to use Pilvaro on this system.  Contact your administrator for "
        "authorization."));
}

bool ShellWindow::refuseSignOn(TBsComm *connection, const QString &message)
{
    // An empty message means the user was told already.
    if (!message.isEmpty())
        Dialogs::showMessage(message);
    if (connection)
        SystemList->Disconnect(connection);
    resetConnectionState();
    return false;
}

void ShellWindow::resetConnectionState()
{
    // The gate gets the default levels' version again, so later checks use the reset level.
    m_levels = HostLevels();
    m_gate.setServerVersion(m_levels.ServerVersion);
    m_gate.clearRows();
}

void ShellWindow::signedOn(const QString &system)
{
    setWindowTitle(m_texts.caption + QLatin1String(" - ") + system);
    LoadInitialInterface();
}

void ShellWindow::Connection1Click()
{
    TChgSysForm prompt(this);
    // A cancelled prompt leaves the connection and open windows as they are.
    if (Dialogs::execModal(&prompt) != QDialog::Accepted)
        return;
    // A tool window that refuses to close keeps the connection and its privileges.
    if (!closeChildren())
        return;
    // Disconnected only after every tool window closed, since those windows use this connection.
    if (TBsComm *active = SystemList->ActSystem())
        SystemList->Disconnect(active);
    resetConnectionState();
    setWindowTitle(m_texts.caption);
    // The chooser comes back; cancelling it now closes the program.
    Connect();
}
