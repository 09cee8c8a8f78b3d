#pragma once

#include "clientshell/HostLevels.h"
#include "clientshell/PrivilegeGate.h"
#include "clientshell/ShellSettings.h"
#include "clientshell/ViewDispatcher.h"
#include "clientshell/ViewRegistry.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class QTimer;
class Registry;
class QToolBar;
class TBsComm;
class TBsSysList;
class TProgressForm;
class TSplashForm;

// The frame of the database program: an MDI main window that starts the program,
// connects and signs on, and opens the tools by view id. It is also the program's
// shared state: the tools read the connected system, the host's levels and product
// libraries, the privilege gate and the grid font from it.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    // Builds the window and reads its settings; without the family key the user is
    // told and isUsable() is false (the program then ends).
    explicit TMainForm(ViewRegistry views = ViewRegistry(), QWidget *parent = nullptr);
    ~TMainForm() override;

    bool isUsable() const;

    TBsSysList *SystemList = nullptr;
    QMdiArea *MdiArea = nullptr;
    QTimer *MainTimer = nullptr;

    const QString ThisVersion = QStringLiteral("1.0.0.11");
    const QString CurrentVersion = QStringLiteral("DBA4.0.001");
    QString installDirectory;
    QString OdbcDataSource;
    QString AssistLevel;
    QString InitInterface;
    ToolFont GridFont;
    ToolFont ActionFont;
    QColor GridColor = Qt::white;
    QPointer<TProgressForm> Progress;
    // The open analysis result window and "Reports and filters" tool window; each
    // sets and clears its own.
    QPointer<QWidget> ResultPaine;
    QPointer<QWidget> MgrPaine;

    const HostLevels &hostLevels() const;
    bool CheckPriv(const QString &code) const;
    void ActivateView(const QString &viewId);

    // Start-up, 3000 ms after creation, once: window shown, catalogue registered,
    // splash freed, connect sequence.
    void MainTimerTimer();
    // Chooser and sign-on until a sign-on succeeds; a cancelled chooser closes the window.
    void Connect();
    bool ConnectLogin(const QString &system);
    void LoadInitialInterface();

    // Commands of the menus and the toolbar.
    void SpeedButton2Click();
    void Connection1Click();
    void PrintSetup1Click();
    void Exit1Click();
    void Datacollection1Click();
    void ToolButton11Click();
    void SpeedButton9Click();
    void AutoDBAMenuItemClick();
    void SQLanalyzer1Click();
    void Databaseexplorer1Click();
    void Advisor1Click();
    void Profiler1Click();
    void Createindex1Click();
    void WelcomeClick();
    void Privileges1Click();
    void SpeedButton8Click();
    void Tile1Click();
    void Cascade1Click();
    void Arrange1Click();
    void FocusView();
    void SetActiveChild(int index);
    void Contents1Click();
    void Searchforhelpon1Click();
    void Howtousehelp1Click();
    void AutoDbaHelpClick();
    void About1Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool FormCreate();
    void readSettings(const Registry &familyKey);
    void createMenus();
    void createToolsMenu(QMenu *tools);
    void createToolBar();
    QAction *addCommand(QMenu *menu, const QString &name, const QString &caption,
                        void (TMainForm::*handler)());
    void updateActions();
    bool FormCloseQuery();
    // Opens a view after the handler's own privilege checks.
    void openCheckedView(const QString &viewId);
    void setAssistLevelNormal();
    bool closeChildren();
    // The chooser's system; empty when it was cancelled.
    QString chooseSystem();
    bool exchangeWithHost(TProgressForm *progress);
    bool loadPrivileges(TBsComm *connection, const QString &profile, TProgressForm *progress);
    // Tells the user why, disconnects and forgets
    // the levels and privileges; always false.
    bool refuseSignOn(TBsComm *connection, const QString &message);
    void resetConnectionState();
    void signedOn(const QString &system);

    ViewRegistry m_views;
    PrivilegeGate m_gate;
    ViewDispatcher m_dispatcher;
    HostLevels m_levels;
    bool m_usable = false;
    QPointer<TSplashForm> m_splash;
    QMenu *m_windowMenu = nullptr;
    QList<QAction *> m_options;
    QAction *m_privileges = nullptr;
    QList<QAction *> m_createIndex;
    std::unique_ptr<QPrinter> m_printer;
};

// The program's main window, which every tool uses.
extern TMainForm *MainForm;
