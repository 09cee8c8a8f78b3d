/*
 * Runs the analysis navigation grid: it shows rows in a TBsDataGrid, turns the selected rows into
 * filters, and runs reports through the reports-and-filters window, which it finds through the
 * context's MgrPaine slot. The actions that need that window do nothing when there is none. The
 * constructor puts this window in the ResultPaine slot, and closeEvent clears both slots after
 * ending the other window's session. SQL analysis takes the STATEMENT column of the selected rows.
 * It either passes them to the explainStatements callback or writes them to a script for a
 * configured external tool.
 */
#include "usage/analysis/TRptSelForm.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/wire/WireConstants.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/NamedWidget.h"
#include "platform/Registry.h"
#include "usage/analysis/AnalysisCatalogue.h"
#include "usage/analysis/CollectedStatement.h"
#include "usage/analysis/RowFilter.h"
#include "usage/analysis/SoundPlayer.h"
#include "usage/analysis/TRptDetailForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QToolBar>

namespace {

// Shared by both analyse actions when no row is selected.
const QString noStatement = QStringLiteral("Select one or more SQL statements that you would like to analyze.");

// A null column is not a number; only the three integer native types count, and the result is the
// number flag of each RowFilter::Cell.
bool isNumberColumn(const TBsColumn *column)
{
    return column
           && (column->NativeType == Wire::RemoteShort || column->NativeType == Wire::RemoteLong
               || column->NativeType == Wire::RemoteLongLong);
}

} // namespace

// The grid shows host results read-only, lets the user select several whole rows, and a
// double-click runs the default action. Storing this window in ResultPaine is how the rest of the
// tool reaches it.
TRptSelForm::TRptSelForm(ToolContext context, QWidget *parent)
    : QMainWindow(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("TRptSelForm"));
    setWindowTitle(QStringLiteral("ardova/ANALYSIS "));
    ResultSet = namedWidget(new TBsDataGrid(this), QStringLiteral("ResultSet"));
    ResultSet->System = m_context.connection;
    ResultSet->SqlNaming = false;
    ResultSet->SortNumDescending = true;
    ResultSet->SortCharDescending = false;
    ResultSet->setMultiSelect(true);
    ResultSet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ResultSet->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(ResultSet, &QAbstractItemView::doubleClicked, this, &TRptSelForm::gridDoubleClicked);
    setCentralWidget(ResultSet);
    MediaPlayer1 = new SoundPlayer(this);
    MediaPlayer1->setObjectName(QStringLiteral("MediaPlayer1"));
    createActions();
    createMenu();
    if (m_context.ResultPaine)
        *m_context.ResultPaine = this;
    resize(720, 420);
}

TRptSelForm::~TRptSelForm() = default;

void TRptSelForm::createActions()
{
    auto *tools = namedWidget(addToolBar(QStringLiteral("Analysis")), QStringLiteral("ToolBar1"));
    // Adds an action to the toolbar and gives it an object name, so each button can be found by
    // name.
    const auto action = [&](const QString &name, const QString &text, void (TRptSelForm::*handler)()) {
        QAction *added = tools->addAction(text, this, handler);
        added->setObjectName(name);
        return added;
    };
    FilterButton = action(QStringLiteral("FilterButton"), QStringLiteral("Add as filter"), &TRptSelForm::FilterButtonClick);
    SpeedButton1 = action(QStringLiteral("SpeedButton1"), QStringLiteral("Refresh"), &TRptSelForm::SpeedButton1Click);
    SpeedButton4 = action(QStringLiteral("SpeedButton4"), QStringLiteral("Show as report"), &TRptSelForm::SpeedButton4Click);
    // Show as report starts hidden, and both analyse actions start disabled until
    // setAnalyzeEnabled turns them on.
    SpeedButton4->setVisible(false);
    AnzSql = action(QStringLiteral("AnzSql"), QStringLiteral("Anayze SQL using Quillantrex Visual Explain"), &TRptSelForm::AnzSqlClick);
    AnzSqlIBM = action(QStringLiteral("AnzSqlIBM"), QStringLiteral("Analyze SQL using IBM Visual Explain"),
                       &TRptSelForm::PasteToIBMVisualExplain);
    setAnalyzeEnabled(false);
    tools->addWidget(new QLabel(QStringLiteral("Default action "), tools));
    DefaultAction = namedWidget(new QComboBox(tools), QStringLiteral("DefaultAction"));
    // gridDoubleClicked switches on these positions, so their order matters: 0 add filter, 1 add
    // filter and run, 2 analyse SQL, 3 nothing.
    DefaultAction->addItems({QStringLiteral("Add filter"), QStringLiteral("Add filter and run selected report"),
                             QStringLiteral("Analyze SQL"), QStringLiteral("No action")});
    tools->addWidget(DefaultAction);
    SpeedButton2 = action(QStringLiteral("SpeedButton2"), QStringLiteral("Show rodaziza virozov"), &TRptSelForm::SpeedButton2Click);
}

// Report actions make no sense while the filters page is showing, so then only the message is
// shown and the handler is not called.
void TRptSelForm::menuOnReport(const QString &filtersPageMessage, void (TRptDetailForm::*handler)())
{
    TRptDetailForm *form = detail();
    if (!form)
        return;
    if (form->filtersPageActive())
        Dialogs::showMessage(filtersPageMessage);
    else
        (form->*handler)();
}

void TRptSelForm::createMenu()
{
    QMenu *menu = menuBar()->addMenu(QStringLiteral("&Analysis"));
    menu->setObjectName(QStringLiteral("Analysis1"));
    menu->addAction(QStringLiteral("&Run selected report"), this, [this] {
        menuOnReport(QStringLiteral("Select the report you would like to open."), &TRptDetailForm::RunButtonClick);
    });
    menu->addAction(QStringLiteral("R&efresh current report"), QKeySequence(Qt::Key_F5), this, &TRptSelForm::SpeedButton1Click);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Add &filter"), this, &TRptSelForm::FilterButtonClick);
    // This action is the reverse of menuOnReport: it deletes only while the filters page is
    // showing and otherwise asks the user to pick a filter.
    menu->addAction(QStringLiteral("Remo&ve filter"), QKeySequence(Qt::Key_Delete), this, [this] {
        TRptDetailForm *form = detail();
        if (form && form->filtersPageActive())
            form->DelButtonClick();
        else if (form)
            Dialogs::showMessage(QStringLiteral("Select the filter you would like to remove and retry the operation."));
    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("&Create report"), this, [this] {
        if (TRptDetailForm *form = detail())
            form->NewButtonClick();
    });
    menu->addAction(QStringLiteral("&Delete report"), this, [this] {
        menuOnReport(QStringLiteral("Select the report you would like to delete and retry the operation."),
                     &TRptDetailForm::DelButtonClick);
    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("&Hide/show reports and filters window"), this, &TRptSelForm::SpeedButton2Click);
    menu->addSeparator();
    menu->addAction(QStringLiteral("&Properties"), this, [this] {
        menuOnReport(QStringLiteral("Select the report you would like to view the properties for and retry the operation."),
                     &TRptDetailForm::PropButtonClick);
    });
    menu->addAction(QStringLiteral("&Options"), this, [this] {
        if (TRptDetailForm *form = detail())
            form->SpeedButton1Click();
    });
    menu->addAction(QStringLiteral("ardova/&SQL"), this, &TRptSelForm::AnzSqlClick);
}

TRptDetailForm *TRptSelForm::detail() const
{
    // Null when the context has no slot, when the slot is empty, or when it holds something other
    // than a TRptDetailForm.
    return m_context.MgrPaine ? qobject_cast<TRptDetailForm *>(m_context.MgrPaine->data()) : nullptr;
}

void TRptSelForm::setAnalyzeEnabled(bool enabled)
{
    AnzSql->setEnabled(enabled);
    AnzSqlIBM->setEnabled(enabled);
}

QList<int> TRptSelForm::selectedRows() const
{
    QList<int> rows;
    // The grid's row states count from 1 while the results count from 0, so selected rows 1 and 3
    // come back as {0, 2}. With no result set the list is empty.
    const int count = ResultSet->ResultSet() ? ResultSet->ResultSet()->rowCount() : 0;
    for (int row = 1; row <= count; ++row) {
        if (ResultSet->GetRowState(row))
            rows << row - 1;
    }
    return rows;
}

void TRptSelForm::SpeedButton4Click()
{
    if (TRptDetailForm *form = detail())
        form->LoadReport(CurrentReport);
}

bool TRptSelForm::AddFilter(int row)
{
    TRptDetailForm *form = detail();
    QString error;
    // The report definition is read again for every row. Without a detail window or a readable
    // report, the row gives false and no message is shown.
    const auto report = AnalysisCatalogue::readReport(CurrentReport, &error);
    if (!form || !report)
        return false;
    const TBsResults *results = ResultSet->ResultSet();
    const auto filter = RowFilter::fromRow(report->filters, report->filterDesc, [&](const QString &column) {
        return RowFilter::Cell{results->GetValue(column, row), isNumberColumn(results->FindColumn(column))};
    });
    // Added and Unchanged both count as success; only Refused, or a row that yields no filter,
    // gives false.
    return filter && form->AddFilter(filter->column, filter->value, filter->caption) != TRptDetailForm::FilterOutcome::Refused;
}

void TRptSelForm::FilterButtonClick()
{
    TRptDetailForm *form = detail();
    if (!form)
        return;
    // Reports marked NoFilt refuse any filtering, before the selection is even looked at.
    if (form->NoFilt) {
        Dialogs::showMessage(QStringLiteral("You cannot filter using this report."));
        return;
    }
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    // The sound plays once per click, not once per row, and only when some row is selected.
    if (PlayFilterSound)
        MediaPlayer1->Play();
    bool added = false;
    for (int row : rows)
        added = AddFilter(row) || added;
    // Rows that gave no filter have been reported or filter nothing: no announcement.
    if (ShowFilterMsg && added)
        Dialogs::showMessage(QStringLiteral("Filter added."));
}

void TRptSelForm::gridDoubleClicked()
{
    switch (DefaultAction->currentIndex()) {
    case 0:
        FilterButtonClick();
        break;
    case 1:
        // The report runs even when no filter was added.
        FilterButtonClick();
        if (TRptDetailForm *form = detail())
            form->RunButtonClick();
        break;
    case 2:
        // The analyse action can be disabled, so a double-click then does nothing.
        if (AnzSql->isEnabled())
            AnzSqlClick();
        break;
    default:
        break;
    }
}

void TRptSelForm::SpeedButton1Click()
{
    TRptDetailForm *form = detail();
    if (!form)
        return;
    {
        // The busy cursor ends with this block, so it is gone before the message box below is
        // shown.
        const Application::BusyCursor busy;
        // If the subset of the filters cannot be rebuilt, the navigation is not reloaded over
        // facts that would read as unfiltered.
        if (form->FactTableNeedsUpdating && !form->UpdateFactTable())
            return;
        form->LoadNav(CurrentReport);
    }
    // The empty-result message is only shown while the window is visible.
    if (ResultSet->ResultSet()->rowCount() == 0 && isVisible())
        Dialogs::showMessage(QStringLiteral("There are no reports that satisfy the selection criteria at this time."));
}

QStringList TRptSelForm::selectedStatements() const
{
    QStringList statements;
    for (int row : selectedRows())
        statements << ResultSet->ResultSet()->GetValue(QStringLiteral("STATEMENT"), row);
    return statements;
}

void TRptSelForm::AnzSqlClick()
{
    const QStringList statements = selectedStatements();
    if (statements.isEmpty()) {
        Dialogs::showMessage(noStatement);
        return;
    }
    QStringList prepared;
    for (const QString &statement : statements)
        prepared << CollectedStatement::prepare(statement);
    // A missing callback and a refused one give the same message.
    if (!m_context.explainStatements || !m_context.explainStatements(prepared))
        Dialogs::showMessage(QStringLiteral("The SQL explain window could not be opened."));
}

QString TRptSelForm::scriptPath()
{
    // The file name is fixed, so each export overwrites the one before.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("IBMVisualExplainA.sql"));
}

void TRptSelForm::PasteToIBMVisualExplain()
{
    const QStringList statements = selectedStatements();
    if (statements.isEmpty()) {
        Dialogs::showMessage(noStatement);
        return;
    }
    const QString path = scriptPath();
    // The data directory may not exist yet, so it is created first. A failure to open or write
    // shows the path with the file's error.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(CollectedStatement::script(statements)) < 0) {
        Dialogs::showMessage(QStringLiteral("%1: %2").arg(path, file.errorString()));
        return;
    }
    file.close();
    Registry settings;
    // When the settings key cannot be opened, the tool is empty and is treated as not configured.
    const QString tool = settings.openKeyReadOnly(AnalysisCatalogue::settingsPath())
                             ? settings.readString(QStringLiteral("ScriptTool")).trimmed()
                             : QString();
    // Only a tool given by its absolute path is started; otherwise the user is told where the
    // script was saved.
    if (tool.isEmpty() || !QFileInfo(tool).isAbsolute()) {
        Dialogs::showMessage(QStringLiteral("No SQL script tool is configured by its full path.  The script was saved as %1.")
                                 .arg(path));
        return;
    }
    QProcess process;
    process.setProgram(tool);
    process.setArguments({path});
    // The tool is started detached with the script path as its only argument, so it keeps running
    // after this window closes.
    if (!process.startDetached())
        Dialogs::showMessage(QStringLiteral("%1: %2").arg(tool, process.errorString()));
}

void TRptSelForm::SpeedButton2Click()
{
    if (TRptDetailForm *form = detail()) {
        form->showAgain();
        // Resetting UserHid to "N" lets enterEvent raise the window again.
        form->UserHid = QStringLiteral("N");
        form->raise();
    }
}

void TRptSelForm::enterEvent(QEnterEvent *event)
{
    QMainWindow::enterEvent(event);
    TRptDetailForm *form = detail();
    // Entering this window brings the reports-and-filters window above it, unless the user hid it
    // or it is not visible.
    if (form && form->UserHid == QLatin1String("N") && form->isVisible())
        form->raise();
}

void TRptSelForm::closeEvent(QCloseEvent *event)
{
    // Both context slots are cleared, so detail() and other users of the slots find nothing
    // afterwards. The session is ended before the detail window is deleted later, and the close is
    // never refused.
    if (m_context.ResultPaine)
        *m_context.ResultPaine = nullptr;
    if (TRptDetailForm *form = detail()) {
        form->closeSession();
        form->deleteLater();
    }
    if (m_context.MgrPaine)
        *m_context.MgrPaine = nullptr;
    event->accept();
}
