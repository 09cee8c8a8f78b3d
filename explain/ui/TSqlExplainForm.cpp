/*
 * Runs the Visual SQL Explain window: the user types or imports SQL, explains it on the host, and
 * sees the plan graph, query results and message logs. Toolbar, menu and pane commands are built
 * by command(), which binds each entry to a member handler; several entries share one handler.
 * "Show SQL Plan" passes through explainStatement's checks to explain(), which sets the library
 * list, runs ExplainRun, fills both logs and builds the plan in showBuiltPlan. m_lastSql,
 * m_msgList and m_plan hold the last explain and feed plan saving; a plan import replaces them.
 * Options and font are read in the constructor and written by SaveSettings.
 */
#include "explain/ui/TSqlExplainForm.h"

#include "clientshell/MenuBuilder.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "clientshell/widgets/TBsObjCombo.h"
#include "explain/run/ExplainSteps.h"
#include "explain/input/FieldSplitter.h"
#include "explain/IndexHandOff.h"
#include "explain/build/PlanBuilder.h"
#include "explain/input/SqpFile.h"
#include "explain/model/TIndexBuild.h"
#include "explain/ui/ExplainRun.h"
#include "explain/ui/PlanView.h"
#include "explain/ui/TSqlWiz1Form.h"
#include "explain/ui/imports/HostImports.h"
#include "explain/ui/imports/SqlImports.h"
#include "explain/ui/imports/SqlTextFile.h"
#include "explain/ui/imports/TOpen400SqlForm.h"
#include "explain/ui/imports/TOpendbsql2Form.h"
#include "explain/ui/options/TSqlOptForm.h"
#include "explain/ui/sqltext/SqlPaneColours.h"
#include "hostaccess/HostQuery.h"
#include "platform/Application.h"
#include "platform/PcFileDialog.h"
#include "hostaccess/SqlText.h"
#include "hostaccess/TBsResults.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolBar>

namespace {

// Refusal texts shown by mayAnalyze, mayImport and mayCreateIndexes, so their callers only need to
// return.
const QString analyzeRefusal = QStringLiteral(
    "You are not authorized to analyze SQL.  Contact your administrator for authorization.");
const QString importRefusal = QStringLiteral(
    "You are not authorized to import SQL from the AS/400.  Contact your administrator for authorization.");
const QString indexRefusal = QStringLiteral(
    "You are not authorized to create indexes.  Contact your administrator for authorization.");

} // namespace

// m_options and m_run read m_context, which works because m_context is declared before them and so
// is initialised first.
TSqlExplainForm::TSqlExplainForm(ToolContext context, QWidget *parent)
    : QMainWindow(parent)
    , m_context(std::move(context))
    , m_options(ExplainOptions::read(m_context.system, m_context.as400Version))
    , m_run(std::make_unique<ExplainRun>(m_context.connection))
{
    setWindowTitle(QStringLiteral("Visual SQL Explain"));
    resize(584, 443);
    // The step time display is a class-wide setting, so a new window turns it off whatever an
    // earlier window set with SHOW TIME.
    TPlanStep::setShowTime(false);
    // Controls come before readFont, which sets the font of m_sqlText and so needs the pane to
    // exist.
    createControls();
    createMenus();
    readFont();
}

TSqlExplainForm::~TSqlExplainForm()
{
    // Also runs after closeEvent has saved; it writes the same options and font again and clears
    // an already empty plan.
    SaveSettings();
}

// The action calls the member through the captured this, so it is only valid while this window
// lives.
ToolCommand TSqlExplainForm::command(const QString &name, const QString &caption, void (TSqlExplainForm::*handler)())
{
    return ToolCommand::command(name, caption, [this, handler] { (this->*handler)(); });
}

void TSqlExplainForm::createControls()
{
    auto *tools = addToolBar(QStringLiteral("Explain"));
    tools->setObjectName(QStringLiteral("ToolBar1"));
    const MenuBuilder commands(this);
    const ToolCommand separator = ToolCommand::separator();
    // Toolbar groups: imports, save, run and plan, index, options, clear; the handlers are the
    // same ones the menus and the pane's context menu use.
    commands.add(tools, {command(QStringLiteral("ToolButton20"), QStringLiteral("Import from PC file"),
                                 &TSqlExplainForm::ToolButton20Click),
                         command(QStringLiteral("ToolButton23"), QStringLiteral("Import from AS/400 object"),
                                 &TSqlExplainForm::ToolButton23Click),
                         command(QStringLiteral("SpeedButton9"), QStringLiteral("Import from database profile"),
                                 &TSqlExplainForm::SpeedButton9Click),
                         separator,
                         command(QStringLiteral("ToolButton21"), QStringLiteral("Save to PC file"),
                                 &TSqlExplainForm::ToolButton21Click),
                         separator,
                         command(QStringLiteral("ToolButton8"), QStringLiteral("Run query"),
                                 &TSqlExplainForm::ToolButton8Click),
                         command(QStringLiteral("ToolButton2"), QStringLiteral("Show SQL Plan"),
                                 &TSqlExplainForm::ToolButton2Click),
                         separator,
                         command(QStringLiteral("SpeedButton1"), QStringLiteral("Create index"),
                                 &TSqlExplainForm::SpeedButton1Click),
                         separator,
                         command(QStringLiteral("ToolButton4"), QStringLiteral("SQL options"),
                                 &TSqlExplainForm::ToolButton4Click),
                         separator,
                         command(QStringLiteral("ToolButton18"), QStringLiteral("Clear SQL"),
                                 &TSqlExplainForm::ToolButton18Click)});

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    m_sqlText = new QTextEdit(splitter);
    m_sqlText->setObjectName(QStringLiteral("SQLText"));
    m_sqlText->setAcceptRichText(false);
    // With this policy the pane's right-click menu is the actions added just below, not the
    // editor's own menu.
    m_sqlText->setContextMenuPolicy(Qt::ActionsContextMenu);
    commands.add(m_sqlText, {command(QStringLiteral("ShowSQLplan1"), QStringLiteral("&Show SQL plan"),
                                     &TSqlExplainForm::ToolButton2Click),
                             command(QStringLiteral("Runquery1"), QStringLiteral("&Run query"),
                                     &TSqlExplainForm::ToolButton8Click),
                             separator,
                             command(QStringLiteral("ImportfromPCfile1"), QStringLiteral("&Import from PC file"),
                                     &TSqlExplainForm::ToolButton20Click),
                             command(QStringLiteral("ImportfromAS4001"), QStringLiteral("Import from &AS/400"),
                                     &TSqlExplainForm::ToolButton23Click)});
    // Ctrl+V and Shift+Insert paste through the colouring while the pane has the focus.
    m_colours = new SqlPaneColours(m_sqlText, [this] { return m_options.SyntaxColor; });
    // A child of the pane, hidden until showLoadPanel stretches it over the pane during a host
    // import.
    m_loadPanel = new QLabel(QStringLiteral("Loading SQL.  Please wait."), m_sqlText);
    m_loadPanel->setObjectName(QStringLiteral("SqlLoadPanel"));
    m_loadPanel->setAlignment(Qt::AlignCenter);
    m_loadPanel->setAutoFillBackground(true);
    m_loadPanel->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
    m_loadPanel->hide();

    // Tab order matters: 0 plan, 1 results, 2 execution log, 3 SQL log; explainStatement shows or
    // hides tab 2 by index.
    m_pages = new QTabWidget(splitter);
    m_pages->setObjectName(QStringLiteral("ExtPageControl1"));
    m_pages->setTabPosition(QTabWidget::South);
    m_planView = new PlanView(m_pages);
    connect(m_planView, &PlanView::createIndexRequested, this, &TSqlExplainForm::CreateIndex1Click);
    m_pages->addTab(m_planView, QStringLiteral("SQL Execution Plan"));
    m_resultGrid = new TBsDataGrid(m_pages);
    m_resultGrid->setObjectName(QStringLiteral("ResultGrid"));
    m_pages->addTab(m_resultGrid, QStringLiteral("Results"));
    m_logGrid = new TBsDataGrid(m_pages);
    m_logGrid->setObjectName(QStringLiteral("LogGrid"));
    m_pages->addTab(m_logGrid, QStringLiteral("SQL Execution Log"));
    // The execution log tab stays hidden until the pane's SHOW LOG command word turns it on.
    m_pages->setTabVisible(2, false);
    auto *log = new QSplitter(Qt::Vertical, m_pages);
    log->setObjectName(QStringLiteral("Splitter2"));
    m_msg = new QListWidget(log);
    m_msg->setObjectName(QStringLiteral("Msg"));
    // Each row change shows that message's stored help in m_msgHelp.
    connect(m_msg, &QListWidget::currentRowChanged, this, &TSqlExplainForm::MsgClick);
    m_msgHelp = new QTextEdit(log);
    m_msgHelp->setObjectName(QStringLiteral("MsgHelp"));
    m_msgHelp->setReadOnly(true);
    m_pages->addTab(log, QStringLiteral("SQL log"));
    // The pages get a stretch factor of 2, so on resizing they take more of the added height than
    // the SQL pane.
    splitter->setStretchFactor(1, 2);
    setCentralWidget(splitter);
}

void TSqlExplainForm::createMenus()
{
    const ToolCommand separator = ToolCommand::separator();
    // The menus repeat the toolbar commands and add the plan save and import, which have no
    // toolbar button.
    MenuBuilder(this).add(
        menuBar(),
        {ToolCommand::menu(
             QString(), QStringLiteral("&SQL"),
             {command(QStringLiteral("ImportPCfile1"), QStringLiteral("Import &PC file"),
                      &TSqlExplainForm::ToolButton20Click),
              command(QStringLiteral("ImportfromAS4002"), QStringLiteral("Import from AS/400"),
                      &TSqlExplainForm::ToolButton23Click),
              command(QStringLiteral("Importdatabaseprofileinformation1"),
                      QStringLiteral("Import &database profile information"), &TSqlExplainForm::SpeedButton9Click),
              command(QStringLiteral("ImportanexistingSQLplan1"), QStringLiteral("&Import an existing SQL plan"),
                      &TSqlExplainForm::ImportanexistingSQLplan1Click),
              separator,
              command(QStringLiteral("SaveSQLtexttoPCfile1"), QStringLiteral("&Save SQL text to PC file"),
                      &TSqlExplainForm::ToolButton21Click),
              command(QStringLiteral("SaveSQLplan1"), QStringLiteral("Save current S&QL plan"),
                      &TSqlExplainForm::SaveSQLplan1Click),
              separator,
              command(QStringLiteral("NewSQLwindow1"), QStringLiteral("&New SQL window"),
                      &TSqlExplainForm::NewSQLwindow1Click),
              separator,
              command(QStringLiteral("ClearSQLwindow1"), QStringLiteral("&Clear SQL window"),
                      &TSqlExplainForm::ToolButton18Click)}),
         ToolCommand::menu(
             QString(), QStringLiteral("&Explain"),
             {command(QStringLiteral("ShowSQLPlan1"), QStringLiteral("Show SQL &Plan"),
                      &TSqlExplainForm::ToolButton2Click),
              command(QStringLiteral("ShowResults1"), QStringLiteral("Show &Results"),
                      &TSqlExplainForm::ToolButton8Click),
              separator,
              command(QStringLiteral("Createindex1"), QStringLiteral("Create &index"),
                      &TSqlExplainForm::SpeedButton1Click),
              separator,
              command(QStringLiteral("Options1"), QStringLiteral("&Options"), &TSqlExplainForm::ToolButton4Click)})});
}

void TSqlExplainForm::ShowAssist()
{
    Registry registry;
    // A true SqlWizard1 value under the assistant's key skips it; a missing key or value shows it.
    if (registry.openKeyReadOnly(TSqlWiz1Form::key()) && registry.readBool(QStringLiteral("SqlWizard1"), false))
        return;
    TSqlWiz1Form assistant(this);
    if (Dialogs::execModal(&assistant) != QDialog::Accepted)
        return;
    // Each choice runs the same handler as its toolbar button; TypeSql does nothing and leaves the
    // user to type in the pane.
    switch (assistant.choice()) {
    case TSqlWiz1Form::Choice::AS400Sql:
        ToolButton23Click();
        break;
    case TSqlWiz1Form::Choice::DbSql:
        SpeedButton9Click();
        break;
    case TSqlWiz1Form::Choice::PcSql:
        ToolButton20Click();
        break;
    case TSqlWiz1Form::Choice::SqlOpt:
        ToolButton4Click();
        break;
    case TSqlWiz1Form::Choice::TypeSql:
        break;
    }
}

QString TSqlExplainForm::statementText() const
{
    // Only the selected text is explained when there is a selection, otherwise the whole pane.
    const QTextCursor cursor = m_sqlText->textCursor();
    // A selection is read as the whole pane is: its line breaks and blanks as they show.
    const QString text = cursor.hasSelection() ? QTextDocumentFragment(cursor).toPlainText() : m_sqlText->toPlainText();
    // Comments are stripped before ExplainSteps picks out the statement text.
    return ExplainSteps::statementText(ExplainSteps::withoutComments(text));
}

bool TSqlExplainForm::mayAnalyze() const
{
    // Both DBE and ANZSQL are needed; either missing gives the refusal message.
    if (m_context.checkPriv(QStringLiteral("DBE")) && m_context.checkPriv(QStringLiteral("ANZSQL")))
        return true;
    Dialogs::showMessage(analyzeRefusal);
    return false;
}

bool TSqlExplainForm::mayImport() const
{
    if (m_context.checkPriv(QStringLiteral("DBE")) && m_context.checkPriv(QStringLiteral("IMPORTSQL")))
        return true;
    Dialogs::showMessage(importRefusal);
    return false;
}

bool TSqlExplainForm::mayCreateIndexes() const
{
    // Needs DBE, either CRTIDX or CRTIDXSCR, and IDXSQL; for example DBE with CRTIDXSCR and IDXSQL
    // is enough.
    const bool granted = m_context.checkPriv(QStringLiteral("DBE"))
                         && (m_context.checkPriv(QStringLiteral("CRTIDX")) || m_context.checkPriv(QStringLiteral("CRTIDXSCR")))
                         && m_context.checkPriv(QStringLiteral("IDXSQL"));
    if (!granted)
        Dialogs::showMessage(indexRefusal);
    return granted;
}

void TSqlExplainForm::SetLibList()
{
    // The helper gets the wanted list, the list last accepted and both libraries; when it gives no
    // command, nothing is sent.
    const auto command = ExplainSteps::libraryListCommand(m_options.LibList, m_curLibList, m_context.programLibrary,
                                                          m_context.dataLibrary);
    if (!command)
        return;
    // A list the host refused is not the job's: the next action sends it again.
    if (HostQuery::command(m_context.connection, {*command}))
        m_curLibList = m_options.LibList;
}

void TSqlExplainForm::showPage(QWidget *page)
{
    m_pages->setCurrentWidget(page);
}

void TSqlExplainForm::ToolButton2Click()
{
    explainStatement();
}

bool TSqlExplainForm::explainStatement()
{
    // Command words are handled before the options check, so SHOW LOG or SHOW TIME work even while
    // the options are invalid.
    if (!mayAnalyze())
        return false;
    const QString statement = statementText();
    if (statement.isEmpty())
        return false;
    // A command word returns false, so "Run query" runs nothing; for example "SHOW TIME" only
    // turns step times on in the plan view and steps.
    switch (ExplainSteps::commandWord(statement)) {
    case ExplainSteps::CommandWord::ShowLog:
    case ExplainSteps::CommandWord::HideLog:
        // Index 2 is the SQL Execution Log tab added in createControls.
        m_pages->setTabVisible(2, ExplainSteps::commandWord(statement) == ExplainSteps::CommandWord::ShowLog);
        return false;
    case ExplainSteps::CommandWord::ShowTime:
    case ExplainSteps::CommandWord::HideTime:
        // The plan view flag and the class-wide step setting are set together so both show times
        // or neither does.
        m_planView->showTime = ExplainSteps::commandWord(statement) == ExplainSteps::CommandWord::ShowTime;
        TPlanStep::setShowTime(m_planView->showTime);
        return false;
    case ExplainSteps::CommandWord::Ignored:
        return false;
    case ExplainSteps::CommandWord::None:
        break;
    }
    if (const QString problem = m_options.check(); !problem.isEmpty()) {
        Dialogs::showMessage(problem);
        return false;
    }
    // The length is measured on the text actually sent, not on the pane text.
    if (const qsizetype length = ExplainSteps::sentText(statement).size(); length > ExplainSteps::MaxStatementLength) {
        Dialogs::showMessage(ExplainSteps::tooLong(length));
        return false;
    }
    if (const QString problem = ExplainSteps::foreignCharacter(statement); !problem.isEmpty()) {
        Dialogs::showMessage(problem);
        return false;
    }
    // A statement that is not a query is only explained after an explicit Yes; No is the default
    // button.
    if (!ExplainSteps::isQuery(statement)
        && Dialogs::messageDlg(QStringLiteral("This statement is not a query.  The AS/400 may carry it out while it "
                                              "builds the plan.  Do you want to explain it?"),
                               Dialogs::Icon::Question, Dialogs::Yes | Dialogs::No, Dialogs::No)
               != Dialogs::Yes)
        return false;
    explain();
    return true;
}

void TSqlExplainForm::explain()
{
    // The busy cursor stays up for the whole run, plan build included.
    const Application::BusyCursor busy;
    SetLibList();
    // Old results and plan are cleared first so nothing from an earlier statement remains if this
    // run shows nothing.
    m_resultGrid->ResetResults();
    ClearPlan();
    if (m_pages->currentWidget() == m_resultGrid)
        showPage(m_planView);
    // The sent text is kept for "Save current SQL plan".
    m_lastSql = ExplainSteps::sentText(statementText());
    m_run->run(m_lastSql, m_options, m_context.as400Version);
    m_logGrid->Exchange(QStringLiteral("SQLLog.DLO"), &m_run->messageRows(), false);
    UpdateLog();
    // m_msgList must be taken from the run before showBuiltPlan, which builds the plan from it.
    m_msgList = m_run->MsgList();

    const MonitorRows rows = m_run->monitorRows();
    PlanContext context{statementText(), m_options.Estimate};
    // Each index in the plan is looked up on the host through indexTypeOf while the plan is built.
    context.indexType = [this](const QString &index, const QString &lib) { return indexTypeOf(index, lib); };
    showBuiltPlan(context, &rows, m_run->elapsedMessage());
}

void TSqlExplainForm::showBuiltPlan(const PlanContext &context, const MonitorRows *rows, const QString &elapsed)
{
    PlanBuilder builder(context, rows);
    // The run's elapsed message goes to the builder only when there is one; a plan import passes
    // none.
    if (!elapsed.isEmpty())
        builder.CPF427F(elapsed);
    // The window owns the plan; the view only gets its pointer, which is why ClearPlan clears the
    // view before freeing it.
    m_plan = builder.BuildPlan(m_msgList);
    m_overallTime = builder.OverallTime();
    m_planView->ShowPlan(m_plan.get(), m_overallTime, m_msgList, m_options.IdxInfo);
    showPage(m_planView);
}

QString TSqlExplainForm::indexTypeOf(const QString &index, const QString &lib) const
{
    // Names are quoted into the query; DISTINCT gives one row per unique-type value.
    const std::unique_ptr<TBsResults> results = HostQuery::select(
        m_context.connection,
        QStringLiteral("SELECT DISTINCT DBXUNQ FROM QSYS/QADBXREF WHERE DBXFIL = %1 AND DBXLIB = %2")
            .arg(SqlText::quoted(index), SqlText::quoted(lib)));
    // The first row's code, or an empty string when the cross-reference has no row for the index.
    return results->rowCount() > 0 ? results->GetValue(QStringLiteral("DBXUNQ"), 0) : QString();
}

void TSqlExplainForm::UpdateLog()
{
    // Both panes are emptied so no help from an earlier run stays on show.
    m_msg->clear();
    m_msgHelp->clear();
    // Each item keeps its own help: the log grid sorts the rows in place.
    const TBsResults &rows = m_run->messageRows();
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString firstLevel = rows.GetValue(QStringLiteral("1STLEVEL"), row);
        auto *item = new QListWidgetItem(firstLevel, m_msg);
        // The help reads the first part Extract gives of REPLACEMENT, " - ", the first-level text,
        // a line holding one blank, and the second-level text.
        item->setData(Qt::UserRole, Extract(rows.GetValue(QStringLiteral("REPLACEMENT"), row), 0)
                                        + QStringLiteral(" - ") + firstLevel + QStringLiteral("\n \n")
                                        + rows.GetValue(QStringLiteral("2NDLEVEL"), row));
    }
}

void TSqlExplainForm::MsgClick()
{
    // With no current item, as after the list was cleared, the help pane is left as it is.
    if (const QListWidgetItem *item = m_msg->currentItem())
        m_msgHelp->setPlainText(item->data(Qt::UserRole).toString());
}

void TSqlExplainForm::ToolButton8Click()
{
    if (!mayAnalyze())
        return;
    // The explain before a run always estimates; the user's Estimate setting is put back before
    // the result is checked, so it returns even when nothing was explained.
    const bool estimate = m_options.Estimate;
    m_options.Estimate = true;
    const bool explained = explainStatement();
    m_options.Estimate = estimate;
    // Nothing runs that was not explained: a declined statement stays unrun.
    if (!explained)
        return;
    const QString statement = statementText();
    const Application::BusyCursor busy;
    showPage(m_resultGrid);
    m_resultGrid->ResetResults();
    m_resultGrid->System = m_context.connection;
    // The option is stored as text; only "1" turns on SQL naming.
    m_resultGrid->SqlNaming = m_options.SqlNaming == QLatin1String("1");
    m_resultGrid->SQL = ExplainSteps::sentText(statement);
    m_resultGrid->RowLimit = m_options.RowLimit;
    m_resultGrid->Refresh();
    m_resultGrid->AddAllColumns();
}

void TSqlExplainForm::ToolButton18Click()
{
    m_sqlText->clear();
}

void TSqlExplainForm::NewSQLwindow1Click()
{
    // Opens the "SQL2" view only when the program supplied activateView; otherwise nothing
    // happens.
    if (m_context.activateView)
        m_context.activateView(QStringLiteral("SQL2"));
}

void TSqlExplainForm::ClearPlan()
{
    // The view lets go of the plan before it is freed, so it never holds a freed plan.
    m_planView->ClearPlan();
    m_plan.reset();
}

void TSqlExplainForm::SpeedButton1Click()
{
    if (!mayCreateIndexes())
        return;
    // Opens the dialog empty, with no rows and no category.
    openIndexDialog({}, QString());
}

void TSqlExplainForm::CreateIndex1Click()
{
    if (!mayCreateIndexes())
        return;
    QList<IdxListRow> rows;
    // Only an index-build step gives a row; any other or no selected step opens the dialog empty
    // but with the hand-off category.
    if (const auto *build = dynamic_cast<const TIndexBuild *>(m_planView->SelectedStep))
        rows << IndexHandOff::rowFor(*build);
    openIndexDialog(rows, IndexHandOff::category());
}

void TSqlExplainForm::openIndexDialog(const QList<IdxListRow> &rows, const QString &category)
{
    if (!m_context.createIndexes) {
        Dialogs::showMessage(QStringLiteral("The create-index dialog is not available in this program."));
        return;
    }
    m_context.createIndexes(this, rows, category);
}

void TSqlExplainForm::SaveSettings()
{
    // The plan is freed here, before the window's widgets go away.
    ClearPlan();
    // Options are written for the host system and version they were read for.
    m_options.write(m_context.system, m_context.as400Version);
    writeFont();
}

void TSqlExplainForm::closeEvent(QCloseEvent *event)
{
    SaveSettings();
    QMainWindow::closeEvent(event);
}

void TSqlExplainForm::showStatements(const QStringList &statements)
{
    ClearPlan();
    m_sqlText->clear();
    // append makes each statement its own paragraph, and the empty append adds the blank line
    // after it.
    for (const QString &statement : statements) {
        m_sqlText->append(statement);
        m_sqlText->append(QString());
    }
    ColorCodeAll();
}

void TSqlExplainForm::ColorCodeAll()
{
    m_colours->ColorCodeAll();
}

void TSqlExplainForm::showLoadPanel(bool shown)
{
    // The geometry is taken again each time because the pane may have been resized since the last
    // import.
    m_loadPanel->setGeometry(m_sqlText->rect());
    m_loadPanel->setVisible(shown);
}

void TSqlExplainForm::appendImport(const QString &heading, const QStringList &lines)
{
    QTextCursor cursor(m_sqlText->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat plain;
    // A new block only when the pane already has text, so the first heading goes on the first line
    // rather than below an empty one.
    if (!m_sqlText->document()->isEmpty())
        cursor.insertBlock();
    QTextCharFormat underlined = plain;
    underlined.setFontUnderline(true);
    cursor.insertText(heading, underlined);
    for (const QString &line : lines) {
        cursor.insertBlock();
        cursor.insertText(line, plain);
    }
    // The plain format is restored so text typed afterwards is not underlined.
    m_sqlText->setCurrentCharFormat(plain);
}

void TSqlExplainForm::ToolButton20Click()
{
    const QString path = SqlTextFile::askOpen(this);
    if (path.isEmpty())
        return;
    QString error;
    const QString text = SqlTextFile::read(path, &error);
    if (!error.isEmpty()) {
        Dialogs::showMessage(error);
        return;
    }
    // The file replaces the whole pane, and its path becomes the default name for the next save.
    m_sqlText->setPlainText(text);
    m_defaultFileName = path;
    if (m_options.SyntaxColor)
        ColorCodeAll();
}

void TSqlExplainForm::ToolButton21Click()
{
    const QString path = SqlTextFile::askSave(this, m_defaultFileName);
    if (path.isEmpty())
        return;
    QString error;
    // Saves the whole pane, never only a selection.
    if (!SqlTextFile::write(path, m_sqlText->toPlainText(), &error))
        Dialogs::showMessage(error);
}

namespace {

PcFileDialog::Kind planFile(const QString &title)
{
    // A dialog title, the SQL plan and all-files filters, and SQP as the default suffix.
    return {title, {QStringLiteral("SQL plan (*.sqp *.SQP)"), QStringLiteral("All files (*)")}, QStringLiteral("SQP")};
}

} // namespace

void TSqlExplainForm::SaveSQLplan1Click()
{
    const QString path = PcFileDialog::askSave(this, planFile(QStringLiteral("Save SQL plan")), QStringLiteral("SQLPLAN.SQP"));
    if (path.isEmpty())
        return;
    // Saves the last explain's sent text and messages, not the pane's current text, which may have
    // changed since.
    if (const QString error = SqpFile::write(path, {m_lastSql, m_msgList}); !error.isEmpty())
        Dialogs::showMessage(error);
}

// The plan is rebuilt from the file alone: no host lookups, and neither the monitor rows
// nor the estimated time of this window's last explain, which belong to another statement.
void TSqlExplainForm::ImportanexistingSQLplan1Click()
{
    const QString path = PcFileDialog::askOpen(this, planFile(QStringLiteral("Import saved SQL plan")));
    if (path.isEmpty())
        return;
    QString error;
    const std::optional<SavedPlan> saved = SqpFile::read(path, &error);
    if (!saved) {
        Dialogs::showMessage(error);
        return;
    }
    // Its statement is one an explain sent; a longer line holds the pane for minutes.
    if (saved->LastSql.size() > ExplainSteps::MaxStatementLength) {
        Dialogs::showMessage(
            QStringLiteral("The file %1 is not a saved SQL plan: its statement is longer than an explain takes.")
                .arg(path));
        return;
    }
    // The file's statement replaces the pane's text and becomes the window's last SQL.
    m_sqlText->clear();
    m_defaultFileName = path;
    m_lastSql = saved->LastSql;
    m_sqlText->setPlainText(m_lastSql);
    m_msgList = saved->MsgList;
    if (m_options.SyntaxColor)
        ColorCodeAll();
    // The message log is emptied because the file brings no message rows.
    m_msg->clear();
    m_msgHelp->clear();
    ClearPlan();
    PlanContext context{m_lastSql, m_options.Estimate};
    // No monitor rows and no elapsed time, so the plan is built from the saved messages only.
    context.NoStatsCollection = true;
    showBuiltPlan(context, nullptr, QString());
}

void TSqlExplainForm::ToolButton23Click()
{
    if (!mayImport())
        return;
    // The load panel stays up while the picker is open; SetLibList runs before the picker so its
    // host lists see the current library list.
    showLoadPanel(true);
    SetLibList();
    TOpen400SqlForm picker(m_context.connection, this);
    if (Dialogs::execModal(&picker) == QDialog::Accepted) {
        // Cancelling the picker keeps the pane's text; only an accepted pick clears it.
        m_sqlText->clear();
        LoadSql(picker.Lib->currentText(), picker.ObjNam, picker.ObjTyp, picker.ObjFile);
    }
    showLoadPanel(false);
}

bool TSqlExplainForm::LoadSql(const QString &lib, const QString &obj, const QString &objType, const QString &file)
{
    // A member names its source file in file; *FILE gives true and loads nothing.
    const bool member = objType == QLatin1String("*MBR");
    if (objType == QLatin1String("*FILE"))
        return true;
    // The file name is checked only for a member; other types pass an empty one.
    if (const QString problem = SqlImports::checkNames(lib, obj, member ? file : QString()); !problem.isEmpty()) {
        Dialogs::showMessage(problem);
        return false;
    }
    showLoadPanel(true);
    HostImports::Lines imported;
    {
        const Application::BusyCursor busy;
        // Members load source, *QRYDFN and *QMQRY load the query's SQL, and every other type loads
        // a program's SQL listing.
        if (member)
            imported = HostImports::LoadSource(m_context.connection, lib, file, obj);
        else if (objType == QLatin1String("*QRYDFN") || objType == QLatin1String("*QMQRY"))
            imported = HostImports::LoadQrySql(m_context.connection, lib, obj, objType);
        else
            imported = HostImports::LoadPgmSql(m_context.connection, lib, obj, objType);
        // A member heading names lib, file and member; others name lib, object and type.
        appendImport(member ? SqlImports::headingLine(lib, file, obj) : SqlImports::headingLine(lib, obj, objType),
                     imported.lines);
        // Member source is never coloured here, even with syntax colouring on.
        if (m_options.SyntaxColor && !member)
            ColorCodeAll();
    }
    showLoadPanel(false);
    // Lines of a failed load are still appended; only the result says it failed.
    return !imported.failed;
}

bool TSqlExplainForm::LoadDbSql(const QString &select, int rowLimit)
{
    const Application::BusyCursor busy;
    const HostImports::Lines imported = HostImports::LoadDbSql(m_context.connection, select, rowLimit);
    // The lines are appended with no colouring; SpeedButton9Click colours them afterwards.
    appendImport(QStringLiteral("SQL extracted from database profile"), imported.lines);
    return !imported.failed;
}

void TSqlExplainForm::SpeedButton9Click()
{
    if (!mayImport())
        return;
    showLoadPanel(true);
    SetLibList();
    TOpendbsql2Form dialog(m_context.connection, this);
    if (Dialogs::execModal(&dialog) == QDialog::Accepted) {
        m_sqlText->clear();
        // The limit is the dialog's text as a number; text that is not a number gives 0.
        LoadDbSql(dialog.SourceSql, dialog.MaxSql->text().trimmed().toInt());
        if (m_options.SyntaxColor) {
            const Application::BusyCursor busy;
            ColorCodeAll();
        }
    }
    showLoadPanel(false);
}

void TSqlExplainForm::ToolButton4Click()
{
    // The dialog gets a pointer to m_options and changes it in place; it also gets the pane and
    // the connection.
    TSqlOptForm dialog({&m_options, m_sqlText, m_context.as400Version, m_context.programLibrary, m_context.dataLibrary,
                        m_context.connection},
                       this);
    Dialogs::execModal(&dialog);
}

void TSqlExplainForm::readFont()
{
    Registry registry;
    // Nothing changes unless a FONT value exists under the common key.
    if (!registry.openKeyReadOnly(ExplainOptions::commonKey()) || !registry.valueExists(QStringLiteral("FONT")))
        return;
    QFont font = m_sqlText->font();
    font.setFamily(registry.readString(QStringLiteral("FONT")));
    // A size of zero or less leaves the pane's current point size.
    if (const int size = registry.readInteger(QStringLiteral("FONTSIZE")); size > 0)
        font.setPointSize(size);
    m_sqlText->setFont(font);
    // The document's default font is set as well, so text added later uses it.
    m_sqlText->document()->setDefaultFont(font);
}

void TSqlExplainForm::writeFont() const
{
    Registry registry;
    // openKey is called with its second argument true; when it fails, nothing is written.
    if (!registry.openKey(ExplainOptions::commonKey(), true))
        return;
    registry.writeString(QStringLiteral("FONT"), m_sqlText->font().family());
    registry.writeInteger(QStringLiteral("FONTSIZE"), m_sqlText->font().pointSize());
}
