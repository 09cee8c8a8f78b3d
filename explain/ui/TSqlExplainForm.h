#pragma once

#include "clientshell/IdxListRow.h"
#include "clientshell/MenuEntry.h"
#include "clientshell/ToolContext.h"
#include "explain/run/ExplainOptions.h"
#include "explain/input/PlanContext.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class ExplainRun;
class MonitorRows;
class PlanView;
class QAction;
class QLabel;
class SqlPaneColours;
class QListWidget;
class QTabWidget;
class QTextEdit;
class TBsDataGrid;
class TSqlPlan;

// The "Visual SQL Explain" window: an SQL pane, the plan graph, the query results, the
// optimizer's message log and the raw execution log. It keeps its options per host
// system (the one it was opened for) and the plan of its last explain.
class TSqlExplainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TSqlExplainForm(ToolContext context, QWidget *parent = nullptr);
    ~TSqlExplainForm() override;

    // The start assistant (view EXPLAIN).
    void ShowAssist();

    void ToolButton2Click();  // "Show SQL Plan"
    void ToolButton8Click();  // "Run query"
    void ToolButton18Click(); // "Clear SQL"
    void ToolButton20Click(); // "Import from PC file"
    void ToolButton21Click(); // "Save to PC file"
    void ToolButton23Click(); // "Import from AS/400 object"
    void SpeedButton9Click(); // "Import from database profile"
    void SaveSQLplan1Click(); // "Save current S&QL plan"
    void ImportanexistingSQLplan1Click(); // "&Import an existing SQL plan"
    void ToolButton4Click();  // "SQL options"
    void NewSQLwindow1Click();
    void SpeedButton1Click(); // "Create index"
    void CreateIndex1Click(); // the plan picture's "Create &index"
    void ClearPlan();
    void MsgClick();

    // The explain hand-off: the statements in place of the pane's text, each followed
    // by an empty line, and no plan.
    void showStatements(const QStringList &statements);

    // The SQL pane's colouring: the whole text (after an import, or after another
    // program part filled the pane), whatever the colouring setting says.
    void ColorCodeAll();
    // One import from a host object into the pane: a program, service program or SQL
    // package (its PRTSQLINF listing), a query (*QRYDFN, *QMQRY) or a source member
    // (*MBR, of `file`). False when a name is no host name or the host work failed.
    bool LoadSql(const QString &lib, const QString &obj, const QString &objType, const QString &file);
    // The statements a profile import selected, at most `rowLimit`, added to the pane.
    bool LoadDbSql(const QString &select, int rowLimit);
    QString DefaultFileName() const { return m_defaultFileName; }

    ExplainOptions &options() { return m_options; }
    const TSqlPlan *Plan() const { return m_plan.get(); }
    QStringList MsgList() const { return m_msgList; }
    QString LastSql() const { return m_lastSql; }
    QString OverallTime() const { return m_overallTime; }
    PlanView *planView() const { return m_planView; }
    void SaveSettings();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void createMenus();
    ToolCommand command(const QString &name, const QString &caption, void (TSqlExplainForm::*handler)());
    QString statementText() const;
    bool mayAnalyze() const;
    bool mayImport() const;
    // Adds an underlined heading line and then the lines to the pane.
    void appendImport(const QString &heading, const QStringList &lines);
    void showLoadPanel(bool shown);
    // The SQL text's font, kept for all systems.
    void readFont();
    void writeFont() const;
    bool mayCreateIndexes() const;
    // The program's create-index dialog through the index hand-off; without one, says
    // the dialog is not available.
    void openIndexDialog(const QList<IdxListRow> &rows, const QString &category);
    void SetLibList();
    // The explain behind "Show SQL Plan"; false when nothing was explained (a command
    // word, a refusal, bad options, a statement the user did not confirm).
    bool explainStatement();
    void explain();
    // Builds the plan of MsgList and draws it.
    void showBuiltPlan(const PlanContext &context, const MonitorRows *rows, const QString &elapsed);
    void UpdateLog();
    void showPage(QWidget *page);
    // The unique-type code of an index from the host's cross-reference file.
    QString indexTypeOf(const QString &index, const QString &lib) const;

    ToolContext m_context;
    ExplainOptions m_options;
    std::unique_ptr<ExplainRun> m_run;
    std::unique_ptr<TSqlPlan> m_plan;
    QStringList m_msgList;
    QString m_lastSql;
    QString m_overallTime;
    QString m_curLibList;
    QString m_defaultFileName = QStringLiteral("AS400.SQL");

    QTextEdit *m_sqlText = nullptr;
    SqlPaneColours *m_colours = nullptr;
    QLabel *m_loadPanel = nullptr;
    QTabWidget *m_pages = nullptr;
    PlanView *m_planView = nullptr;
    TBsDataGrid *m_resultGrid = nullptr;
    TBsDataGrid *m_logGrid = nullptr;
    QListWidget *m_msg = nullptr;
    QTextEdit *m_msgHelp = nullptr;
};
