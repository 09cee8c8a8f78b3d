#pragma once

#include "clientshell/ShellWindow.h"
#include "clientshell/ViewDispatcher.h"
#include "clientshell/ViewRegistry.h"

// The frame of the database program: the suite's main-window template with the
// database tools, opened by view id. It is also the program's shared state: the tools
// read the connected system, the host's levels and product libraries, the privilege
// gate and the grid font from it.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TMainForm : public ShellWindow
{
    Q_OBJECT

public:
    // Builds the window and reads its settings; without the family key the user is
    // told and isUsable() is false (the program then ends).
    explicit TMainForm(ViewRegistry views = ViewRegistry(), QWidget *parent = nullptr);
    ~TMainForm() override;

    const QString ThisVersion = QStringLiteral("1.0.0.11");
    // "NORMAL" when a tool was opened from the menus or toolbar, "WIZARD" from the
    // welcome chooser.
    QString AssistLevel;
    // The open analysis result window and "Reports and filters" tool window; each
    // sets and clears its own.
    QPointer<QWidget> ResultPaine;
    QPointer<QWidget> MgrPaine;

    // The tool window of the view, brought to the front or opened; nullptr when none.
    QWidget *ActivateView(const QString &viewId);
    void LoadInitialInterface() override;
    ToolContext toolContext() const override;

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
    void AutoDbaHelpClick();

    // The report launchers: each opens a new report window over OdbcDataSource.
    // ActivateReport and ActivateReport3 return the report engine's error for the
    // caller to show (empty when the report shows or the user has been told why not);
    // ActivateReport2 and ActivateReport4 show the report error box themselves.
    // Catalogue entry: Views\<name> without group and root, else Reports\<root>\<group>\<name>.
    QString ActivateReport(const QString &name, const QString &group, const QString &root);
    // Views\<name>.
    void ActivateReport2(const QString &name);
    // Views\<name>, reading `table` (as given) in place of the report's first table.
    QString ActivateReport3(const QString &name, const QString &table);
    // The analysis catalogue's report `name`, reading `table` (the part after a
    // library and "/") in place of the report's first table.
    void ActivateReport4(const QString &name, const QString &table);

    // Whether the autonomic DBA console may open on the connected host's level.
    bool CheckAutoDbaAvailability();

protected:
    void registerCatalogue() override;

private:
    void createToolsMenu(QMenu *tools);
    void createToolBar();
    void updateActions();
    // Opens a view after the handler's own privilege checks.
    void openCheckedView(const QString &viewId);
    void setAssistLevelNormal();

    ViewRegistry m_views;
    ViewDispatcher m_dispatcher;
    QList<QAction *> m_options;
    QAction *m_privileges = nullptr;
    QList<QAction *> m_createIndex;
};

// The program's main window, which every tool uses.
extern TMainForm *MainForm;
