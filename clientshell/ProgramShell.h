#pragma once

#include "clientshell/ProgramDescription.h"
#include "clientshell/ShellWindow.h"
#include "clientshell/ViewDispatcher.h"
#include "clientshell/ViewRegistry.h"

class QToolBar;

// The main window of a program of the suite, made from the program's description: the
// shell's start-up, sign-on and common commands, the program's menus and tool bar, and
// its tools opened by view id. It is also the program's shared state that its tools
// read through their ToolContext.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class ProgramShell : public ShellWindow
{
    Q_OBJECT

public:
    // Builds the window and reads its settings; without the family key the user is
    // told and isUsable() is false (the program then ends).
    explicit ProgramShell(ProgramDescription description, QWidget *parent = nullptr);
    ~ProgramShell() override;

    // The version of the program's registry catalogue.
    const QString ThisVersion;
    // "NORMAL" when a tool was opened from the menus or toolbar, "WIZARD" from the
    // welcome chooser.
    QString AssistLevel;
    // The open analysis result window and "Reports and filters" tool window; each
    // sets and clears its own.
    QPointer<QWidget> ResultPaine;
    QPointer<QWidget> MgrPaine;

    // The tool window of the view, brought to the front or opened; nullptr when none.
    QWidget *ActivateView(const QString &viewId);
    // Opens a view after the handler's own privilege checks.
    void openCheckedView(const QString &viewId);
    void LoadInitialInterface() override;
    // The tool bar's first buttons in the programs that have them: the welcome screen,
    // which runs `welcome`, and close view.
    static QList<MenuItem> welcomeAndCloseButtons(MenuItem::Run welcome);
    ToolContext toolContext() const override;

    // A modal command of the program's tools; does nothing when no tool provides it.
    void runCommand(ViewRegistry::Command command);
    bool hasCommand(ViewRegistry::Command command) const;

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

protected:
    void registerCatalogue() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    QToolBar *programToolBar();
    void addItems(QWidget *to, const QList<MenuItem> &items);

    ProgramDescription m_description;
    ViewDispatcher m_dispatcher;
};
