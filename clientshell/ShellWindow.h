#pragma once

#include "clientshell/HostLevels.h"
#include "clientshell/MenuEntry.h"
#include "clientshell/PrivilegeGate.h"
#include "clientshell/ShellSettings.h"
#include "clientshell/ToolContext.h"
#include "platform/ProgramIcon.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class QTimer;
class Registry;
class TBsComm;
class TBsSysList;
class TProgressForm;
class TSplashForm;

// The main-window template of the suite's MDI programs: it starts the program (family
// key, splash, settings, the start-up timer), connects and signs on (chooser, sign-on
// dialog, level exchange, privilege rows, CONNECT check), keeps the host's levels and
// the privilege gate, closes its tool windows before it closes, and offers the
// commands every program has (close view, change connection, print setup, exit, the
// Window and Help menus, About). Each program adds its menus, its tools and its
// catalogue.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class ShellWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The program's own texts where the programs differ.
    struct Texts
    {
        QString caption;        // "Pilvaro"; " - " and the system name follow at sign-on
        QString newerClient;    // the note of return code 99 of the level exchange
        QString exchangeError;  // the error of any other positive return code; %1: the code
        // The program's refusal of the server level it signed on to; empty text (or no
        // function) lets the sign-on stand.
        std::function<QString(const QString &serverLevel)> serverRefusal;
        QString edition;        // the edition the About box draws in red bold; empty: none

        // The texts of an edition's own program, captioned with the edition's name.
        static Texts ofEdition(const QString &edition);
    };

    ~ShellWindow() override;

    // The application's title, help file and icon for an edition's own program.
    static void setUpEdition(const QString &edition, ProgramIcon::Program icon);

    // False when the family key could not be opened (the user has been told): the
    // program then ends.
    bool isUsable() const;

    TBsSysList *SystemList = nullptr;
    QMdiArea *MdiArea = nullptr;
    QTimer *MainTimer = nullptr;

    const QString CurrentVersion = QStringLiteral("DBA4.0.001");
    QString installDirectory;
    QString OdbcDataSource;
    QString InitInterface;
    ToolFont GridFont;
    ToolFont ActionFont;
    QColor GridColor = Qt::white;
    QPointer<TProgressForm> Progress;

    const HostLevels &hostLevels() const;
    bool CheckPriv(const QString &code) const;
    // What a tool opened now takes from this window.
    virtual ToolContext toolContext() const;

    // Start-up, 3000 ms after creation, once: window shown, catalogue registered,
    // splash freed, connect sequence.
    void MainTimerTimer();
    // Chooser and sign-on until a sign-on succeeds; a cancelled chooser closes the window.
    void Connect();
    bool ConnectLogin(const QString &system);
    // What the program shows after a successful sign-on.
    virtual void LoadInitialInterface() = 0;

    void SpeedButton2Click();
    void Connection1Click();
    void PrintSetup1Click();
    void Exit1Click();
    void Tile1Click();
    void Cascade1Click();
    void Arrange1Click();
    void FocusView();
    void SetActiveChild(int index);
    void Contents1Click();
    void Searchforhelpon1Click();
    void Howtousehelp1Click();
    void About1Click();

protected:
    ShellWindow(Texts texts, QWidget *parent);

    // Writes the program's registry catalogue when the stored one is older.
    virtual void registerCatalogue() = 0;

    QMenu *createFileMenu();
    QMenu *createWindowMenu();
    // Contents, search and help on help; the program adds its entries, then About.
    QMenu *createHelpMenu();
    void addAbout(QMenu *help);

    const PrivilegeGate &gate() const;
    // The MDI children in the frame's order (the order they were opened).
    QList<QMdiSubWindow *> children() const;
    void closeEvent(QCloseEvent *event) override;

private:
    // A menu of the menu bar named `name` (its objectName) holding `items`.
    QMenu *addStandardMenu(const QString &name, const QString &caption, const QList<ToolCommand> &items);
    bool FormCreate();
    void readSettings(const Registry &familyKey);
    bool FormCloseQuery();
    bool closeChildren();
    // The chooser's system; empty when it was cancelled.
    QString chooseSystem();
    bool exchangeWithHost(TProgressForm *progress);
    bool loadPrivileges(TBsComm *connection, const QString &profile, TProgressForm *progress);
    // Tells the user why (unless `message` is empty: the user was told), disconnects
    // and forgets the levels and privileges; false.
    bool refuseSignOn(TBsComm *connection, const QString &message);
    void resetConnectionState();
    void signedOn(const QString &system);

    Texts m_texts;
    PrivilegeGate m_gate;
    HostLevels m_levels;
    bool m_usable = false;
    std::unique_ptr<TSplashForm> m_splash; // a child window, freed once start-up is over
    QMenu *m_windowMenu = nullptr;
    std::unique_ptr<QPrinter> m_printer;
};
