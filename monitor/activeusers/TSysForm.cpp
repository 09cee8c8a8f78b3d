/*
 * Shows the active jobs in a MonitorDataGrid filled by the host program YKACTODBC, with JobType as
 * its one-character parameter. Menus, the tool bar and the popup come from ActiveUsersCommands.
 * Actions on the selected jobs go to SelectedJobActions, and chart windows to JobListCharts. Hand,
 * menu and Timer1 refreshes all go through Showactiveusers1Click, which times the fill into
 * LongestRefresh and then refills the charts. Filter and view items exist twice, kept checked in
 * step by index modulo the list size. m_noJobsCheckPending and m_reportingNoJobs keep the no-jobs
 * message from repeating.
 */
#include "monitor/activeusers/TSysForm.h"

#include "clientshell/MenuBuilder.h"
#include "clientshell/widgets/TBsGridModel.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "monitor/activeusers/ActiveUsersCommands.h"
#include "monitor/activeusers/JobListCharts.h"
#include "monitor/activeusers/MonitorDataGrid.h"
#include "monitor/activeusers/PlanViewProgram.h"
#include "monitor/activeusers/RefreshInterval.h"
#include "monitor/activeusers/SelectedJobActions.h"
#include "monitor/activeusers/TRefreshTimeForm.h"
#include "monitor/common/MonitorState.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/InputFilter.h"

#include <QColorDialog>
#include <QElapsedTimer>
#include <QFontDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

// Each entry is the letter sent as JOBTYPE, the menu text and the window caption.
const QList<TSysForm::Filter> &TSysForm::filters()
{
    static const QList<Filter> list = {
        {"A", "Show &All Jobs", "ardova/MONITOR users - All jobs"},
        {"S", "Show Client/&Server Jobs", "ardova/MONITOR users - Client/Server jobs"},
        {"O", "Show &OneWorld System and all ODBC Jobs", "ardova/MONITOR users - JDE OneWorld System and all ODBC jobs"},
        {"Z", "Show O&neWorld Only Jobs", "ardova/MONITOR users - JDE OneWorld only jobs"},
        {"R", "Show A&ctive Jobs Only", "ardova/MONITOR users - Active jobs only"},
    };
    return list;
}

const QList<TSysForm::DataView> &TSysForm::dataViews()
{
    static const QList<DataView> list = {
        {"&Default View", "ACTJOBS.DLO"},     {"&OneWorld View", "JDEJOBS.DLO"},
        {"&Graph View", "GRAPHS.DLO"},       {"&ODBC View", "ODBC.DLO"},
        {"&Performance View", "PERFORMANCE.DLO"}, {"&TCP/IP View", "TCPIP.DLO"},
        {"&Security View", "SECURITY.DLO"},
    };
    return list;
}

// Indexed by showJobDetail; a double click on a row opens entry 0.
const QList<TSysForm::Detail> &TSysForm::details()
{
    static const QList<Detail> list = {
        {"&Joblog", "*JOBLOG", "QPJOBLOG", " - Joblog"},
        {"&Status attributes", "*STSA", "QPDSPJOB", " - Status attributes"},
        {"&Definition attributes", "*DFNA", "QPDSPJOB", " - Definition attributes"},
        {"&Run attributes", "*RUNA", "QPDSPJOB", " - Run attributes"},
        {"&Library list", "*LIBL", "QPDSPJOB", " - Library list"},
        {"&Call stack", "*PGMSTK", "QPDSPJOB", " - Call stack"},
        {"&Commitment control", "*CMTCTL", "QPDSPJOB", " - Commitment control status"},
        {"&Locks", "*JOBLCK", "QPDSPJOB", " - Lock information"},
        {"&Open files", "*OPNF", "QPDSPJOB", " - Open files"},
        {"&File overrides", "*FILOVR", "QPDSPJOB", " - Overrides"},
    };
    return list;
}

TSysForm::TSysForm(const ToolContext &context, MonitorState &state, QWidget *parent)
    : QWidget(parent), m_context(context), m_state(state), m_parameters(std::make_unique<TBsDescriptor>())
{
    // Entry 1, client/server, matches the filter item buildCommands checks.
    setWindowTitle(filters().at(1).caption);
    resize(780, 420);
    ActJobs = new MonitorDataGrid(this);
    ActJobs->setObjectName(QStringLiteral("ActJobs"));
    ActJobs->resolveAddresses();
    ActJobs->ProgramName = QStringLiteral("YKACTODBC");
    ActJobs->LibraryName = QStringLiteral("*LIBL");
    ActJobs->DloPath = dataViews().at(0).layout;
    ActJobs->RowLimit = 0;
    ActJobs->SqlNaming = false;
    ActJobs->AdoptAuthority = true;
    ActJobs->setMultiSelect(true);
    ActJobs->setFont(context.gridFont);
    QPalette palette = ActJobs->palette();
    palette.setColor(QPalette::Base, context.gridColor);
    ActJobs->setPalette(palette);
    ActJobs->DistinctColumns << QStringLiteral("QUALJOB");
    // JobType is bound by address, so assigning it changes the parameter of the next fill without
    // redefining it.
    m_parameters->DefineParm(QStringLiteral("JOBTYPE"), &JobType, Wire::RemoteChar, 1, Wire::UsageIn);
    ActJobs->ParameterDescriptor = m_parameters.get();
    connect(ActJobs, &QAbstractItemView::doubleClicked, this, [this] { showJobDetail(0); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &TSysForm::Showactiveusers1Click);

    // The callback lets SelectedJobActions rewrite the hold/release captions after it acts.
    m_actions = std::make_unique<SelectedJobActions>(*this, m_context, m_state,
                                                     [this](bool held) { setHoldCaptions(held); });
    m_charts = std::make_unique<JobListCharts>(this, ActJobs, Timer1, m_context, m_state,
                                               [this] { Showactiveusers1Click(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // buildCommands casts this->layout(), so it must run after the layout exists. Running before
    // the grid is added keeps the tool bar above the grid.
    buildCommands();
    layout->addWidget(ActJobs);

    // This first fill stays silent about no jobs, because the window is not visible yet.
    ListJobs();
}

// The chart windows belong to this window and close with it.
TSysForm::~TSysForm()
{
    m_charts->closeAll();
}

// The menus, the tool bar and the grid's menu; the filter and view items start with the
// client/server jobs and the default view checked.
void TSysForm::buildCommands()
{
    auto *menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MainMenu1"));
    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    const MenuBuilder commands(this);
    commands.add(toolBar, ActiveUsersCommands::toolBar(*this));
    commands.add(menuBar, ActiveUsersCommands::menus(*this));
    PopupMenu1 = commands.popup(QStringLiteral("PopupMenu1"), ActiveUsersCommands::popup(*this));
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TSysForm::PopupMenu1Popup);
    ActJobs->setPopupMenu(PopupMenu1);
    PopupMenu4 = findChild<QMenu *>(QStringLiteral("PopupMenu4"));
    PopupMenu5 = findChild<QMenu *>(QStringLiteral("PopupMenu5"));
    // Five filters and seven views: copy 0 lands at filter indexes 0–4 and view indexes 0–6, copy
    // 1 at 5–9 and 7–13.
    for (int menu = 0; menu < 2; ++menu) {
        for (int i = 0; i < filters().size(); ++i)
            m_filterItems << findChild<QAction *>(ActiveUsersCommands::filterItems(i).at(menu));
        for (int i = 0; i < dataViews().size(); ++i)
            m_viewItems << findChild<QAction *>(ActiveUsersCommands::viewItems(i).at(menu));
    }
    for (const char *name : {"Holdjob3", "Holdjob2"})
        m_holdItems << findChild<QAction *>(QLatin1String(name));
    // Checks filter 1 and view 0 in both copies.
    for (QAction *item : {m_filterItems.at(1), m_filterItems.at(1 + filters().size()), m_viewItems.at(0),
                          m_viewItems.at(dataViews().size())}) {
        item->setChecked(true);
    }
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->setMenuBar(menuBar);
    layout->addWidget(toolBar);
}

void TSysForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // exchange returns the previous value, so only the first showing connects and activates.
    if (std::exchange(m_shown, true))
        return;
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (frame)
        connect(frame, &QMdiSubWindow::aboutToActivate, this, &TSysForm::FormActivate);
    // Shown already active (or on its own): this showing is its first activation.
    if (!frame || !frame->mdiArea() || frame->mdiArea()->activeSubWindow() == frame)
        FormActivate();
}

void TSysForm::FormActivate()
{
    // The check runs once the activation is done; activations meanwhile, and the one a
    // closing box gives back, ask nothing more.
    if (m_noJobsCheckPending || m_reportingNoJobs)
        return;
    m_noJobsCheckPending = true;
    // The zero-delay timer runs the check after the activation finishes; the pending flag merges
    // bursts into one check.
    QTimer::singleShot(0, this, [this] {
        m_noJobsCheckPending = false;
        ReportNoJobs();
    });
}

void TSysForm::ListJobs()
{
    ActJobs->System = m_context.connection;
    TimedRefresh();
    ReportNoJobs();
}

// Also the refresh timer's tick: one under a box of other host work is dropped.
void TSysForm::Showactiveusers1Click()
{
    if (InputFilter::isWaitInProgress())
        return;
    Application::BusyCursor busy;
    ListJobs();
    NotifyCharts(1);
}

qint64 TSysForm::TimedRefresh()
{
    QElapsedTimer clock;
    clock.start();
    ActJobs->Refresh();
    const qint64 elapsed = clock.elapsed();
    // Keeps the largest duration: fills of 800, 1200 and 500 ms leave 1200, which the refresh
    // dialog compares against.
    LongestRefresh = std::max(LongestRefresh, elapsed);
    return elapsed;
}

void TSysForm::ReportNoJobs()
{
    // A refresh in progress has dropped the rows it is about to fill again.
    if (InputFilter::isInstalled())
        return;
    // The rollback resets the flag when the box returns, so the activation that closing it causes
    // asks nothing.
    if (ActJobs->ResultSet()->rowCount() == 0 && isVisible() && m_state.DashboardLoaded && !m_reportingNoJobs) {
        const QScopedValueRollback reporting(m_reportingNoJobs, true);
        Dialogs::showMessage(QStringLiteral("There are no jobs that satisfy the selection criteria at this time."));
    }
}

bool TSysForm::JobSelected()
{
    if (InputFilter::isInstalled())
        return false;
    if (ActJobs->selectedRow() < 0) {
        Dialogs::showMessage(QStringLiteral("Please select (highlight) a job first."));
        return false;
    }
    return true;
}

void TSysForm::ToolButton6Click(const QString &jobType)
{
    // The last match wins. An unknown type leaves found at -1: every item is unchecked and the
    // caption stays, yet JobType is still sent.
    int found = -1;
    for (int i = 0; i < filters().size(); ++i) {
        if (filters().at(i).type == jobType)
            found = i;
    }
    JobType = jobType;
    for (int i = 0; i < m_filterItems.size(); ++i)
        m_filterItems[i]->setChecked(i % filters().size() == found);
    if (found >= 0)
        setWindowTitle(filters().at(found).caption);
    Showactiveusers1Click();
}

void TSysForm::SelectDataView(int view)
{
    // Views are numbered from 1; 0 or 8 falls back to the default view.
    const int index = view >= 1 && view <= dataViews().size() ? view - 1 : 0;
    for (int i = 0; i < m_viewItems.size(); ++i)
        m_viewItems[i]->setChecked(i % dataViews().size() == index);
    ActJobs->DloPath = dataViews().at(index).layout;
    ActJobs->Exchange(dataViews().at(index).layout, new TBsResults, true);
    Showactiveusers1Click();
}

void TSysForm::showJobDetail(int detail)
{
    m_actions->showDetail(detail);
}

void TSysForm::PlanCacheDataDumpClick()
{
    m_actions->showPlanCache();
}

void TSysForm::QtempObjectsListClick()
{
    m_actions->showQtempObjects();
}

void TSysForm::OneWorldlogfile1Click()
{
    m_actions->showJdeLog(false);
}

void TSysForm::OneWorlddebuglogfile1Click()
{
    m_actions->showJdeLog(true);
}

bool TSysForm::GetJdeLogFolder(bool debug, QString &folder)
{
    return m_actions->GetJdeLogFolder(debug, folder);
}

void TSysForm::ShowJdeLog(bool debug, const QString &folder)
{
    m_actions->ShowJdeLog(debug, folder);
}

void TSysForm::Changejob1Click()
{
    m_actions->changeJob();
}

void TSysForm::Changequeryattributes1Click()
{
    m_actions->changeQuery();
}

void TSysForm::setHoldCaptions(bool isHeld)
{
    // Entry 0 carries an accelerator, entry 1 is plain text.
    m_holdItems.at(0)->setText(isHeld ? QStringLiteral("&Release job") : QStringLiteral("&Hold job"));
    m_holdItems.at(1)->setText(isHeld ? QStringLiteral("Release job") : QStringLiteral("Hold job"));
}

void TSysForm::Holdjob3Click()
{
    m_actions->holdOrRelease();
}

void TSysForm::PopupMenu1Popup()
{
    // With no row selected, the captions keep their last text.
    if (ActJobs->selectedRow() >= 0)
        setHoldCaptions(m_actions->selectedHeld());
}

void TSysForm::Endjob3Click()
{
    m_actions->end();
}

void TSysForm::ToolButton7Click()
{
    TRefreshTimeForm dialog(this);
    dialog.LongestRefresh = LongestRefresh;
    // Shown in whole seconds: 30000 ms shows as 30.
    dialog.RefreshTime->setText(QString::number(RefreshInterval / 1000));
    if (Dialogs::execModal(&dialog) == QDialog::Accepted)
        setRefreshInterval(dialog.milliseconds());
    else
        NotifyCharts(2);
}

void TSysForm::setRefreshInterval(qint32 milliseconds)
{
    // Whole seconds, as the dialog takes them: a period of a few milliseconds from a
    // damaged dashboard would keep the list refreshing without end.
    RefreshInterval = ::RefreshInterval::clamped(milliseconds);
    // A negative value is never given to the timer; 0 stops it.
    Timer1->setInterval(std::max(0, RefreshInterval));
    if (RefreshInterval > 0)
        Timer1->start();
    else
        Timer1->stop();
    NotifyCharts(2);
}

QList<TSysAct *> TSysForm::charts() const
{
    return m_charts->charts();
}

QList<TJDEStats *> TSysForm::statistics() const
{
    return m_charts->statistics();
}

void TSysForm::NotifyCharts(int kind)
{
    // Kind 1 refills the charts after a list refresh, kind 2 makes them follow the interval; other
    // kinds do nothing.
    if (kind == 1)
        m_charts->refill();
    else if (kind == 2)
        m_charts->followInterval();
}

TJDEStats *TSysForm::JDEOneWorldvsSystemstats1Click()
{
    return m_charts->openStatistics();
}

TSysAct *TSysForm::OpenColumnChart(const QString &column, const QString &caption)
{
    return m_charts->openColumnChart(column, caption);
}

// Looks only at the first count items, copy 0, which stays in step with copy 1; -1 when none is
// checked.
int TSysForm::checkedIndex(const QList<QAction *> &items, int count)
{
    for (int i = 0; i < count; ++i) {
        if (items.at(i)->isChecked())
            return i;
    }
    return -1;
}

int TSysForm::jobFilterIndex() const
{
    return checkedIndex(m_filterItems, filters().size());
}

int TSysForm::dataViewIndex() const
{
    return checkedIndex(m_viewItems, dataViews().size());
}

void TSysForm::restorePlacement(const MonitorState::Placement &placement)
{
    // Out-of-range indexes are ignored. trigger acts as a click would, and an item already checked
    // is not triggered again.
    if (placement.jobFilter >= 0 && placement.jobFilter < filters().size()
        && !m_filterItems.at(placement.jobFilter)->isChecked()) {
        m_filterItems.at(placement.jobFilter)->trigger();
    }
    if (placement.dataView >= 0 && placement.dataView < dataViews().size()
        && !m_viewItems.at(placement.dataView)->isChecked()) {
        m_viewItems.at(placement.dataView)->trigger();
    }
}

QStringList TSysForm::lastStatements() const
{
    // Statements come only when the current column is LASTSQL. Copied text is split on CRLF, each
    // line trimmed, blank ones dropped: "A\r\n\r\n B " gives "A" and "B".
    const auto *grid = static_cast<const TBsGridModel *>(ActJobs->model());
    const TBsColumn *column = grid->column(ActJobs->columnOffset());
    if (!column || column->Name != QStringLiteral("LASTSQL"))
        return {};
    QStringList statements;
    for (const QString &line : ActJobs->copiedText().trimmed().split(QStringLiteral("\r\n"))) {
        if (!line.trimmed().isEmpty())
            statements << line.trimmed();
    }
    return statements;
}

void TSysForm::PasteToVisualExplain()
{
    raise();
    // The explain window opens as from the menus (it reads no mode of its own).
    if (m_state.setOpenMode)
        m_state.setOpenMode(QStringLiteral("NORMAL"));
    const QStringList statements = lastStatements();
    // Without statements, or without an explain handler, the explain view is only brought forward.
    if (statements.isEmpty() || !m_context.explainStatements) {
        if (m_context.activateView)
            m_context.activateView(QStringLiteral("EXPLAIN"));
        return;
    }
    m_context.explainStatements(statements);
}

void TSysForm::PasteToIBMVisualExplain()
{
    // start returns a problem text; empty means it started.
    if (const QString problem = PlanViewProgram::start(lastStatements()); !problem.isEmpty())
        Dialogs::showMessage(problem);
}

void TSysForm::Font1Click()
{
    QFontDialog dialog(ActJobs->font(), this);
    if (Dialogs::execModal(&dialog) == QDialog::Accepted)
        ActJobs->setFont(dialog.currentFont());
}

void TSysForm::Backgroundcolor1Click()
{
    QColorDialog dialog(ActJobs->palette().color(QPalette::Base), this);
    if (Dialogs::execModal(&dialog) != QDialog::Accepted)
        return;
    QPalette palette = ActJobs->palette();
    palette.setColor(QPalette::Base, dialog.currentColor());
    ActJobs->setPalette(palette);
}
