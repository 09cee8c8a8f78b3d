#include "monitor/activeusers/TSysForm.h"

#include "clientshell/MdiPlacement.h"
#include "clientshell/widgets/TBsGridModel.h"
#include "hostaccess/HostQuery.h"
#include "hostaccess/ObjectName.h"
#include "hostaccess/SqlText.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/forms/TConfirmForm.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "monitor/activeusers/JobCommands.h"
#include "monitor/activeusers/JdeIniFolders.h"
#include "monitor/activeusers/MonitorDataGrid.h"
#include "monitor/activeusers/RefreshInterval.h"
#include "monitor/activeusers/TChgQryAForm.h"
#include "monitor/activeusers/TJobAttrForm.h"
#include "monitor/activeusers/TQtempObjectsGrid.h"
#include "monitor/activeusers/TRefreshTimeForm.h"
#include "monitor/charts/TJDEStats.h"
#include "monitor/charts/TSysAct.h"
#include "monitor/common/MonitorState.h"
#include "monitor/viewers/TJdeDataForm.h"
#include "monitor/viewers/TJobDataForm.h"
#include "monitor/viewers/TRichEditForm.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/FamilyKey.h"
#include "platform/InputFilter.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString held = QStringLiteral("Yes");

QString refusalTo(const QString &what)
{
    return QStringLiteral("You are not authorized to ") + what
           + QStringLiteral(".  Contact your administrator for authorization.");
}

} // namespace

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
    m_parameters->DefineParm(QStringLiteral("JOBTYPE"), &JobType, Wire::RemoteChar, 1, Wire::UsageIn);
    ActJobs->ParameterDescriptor = m_parameters.get();
    connect(ActJobs, &QAbstractItemView::doubleClicked, this, [this] { showJobDetail(0); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &TSysForm::Showactiveusers1Click);

    auto *menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MainMenu1"));
    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    PopupMenu5 = new QMenu(this);
    PopupMenu5->setObjectName(QStringLiteral("PopupMenu5"));
    PopupMenu4 = new QMenu(this);
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
    for (int i = 0; i < filters().size(); ++i) {
        QAction *item = PopupMenu5->addAction(filters().at(i).item);
        item->setObjectName(QStringLiteral("Filter%1Tool").arg(i));
        m_filterItems << item;
    }
    for (int i = 0; i < dataViews().size(); ++i) {
        QAction *item = PopupMenu4->addAction(dataViews().at(i).item);
        item->setObjectName(QStringLiteral("View%1Tool").arg(i));
        m_viewItems << item;
    }
    buildMenus(menuBar);
    buildToolBar(toolBar);
    buildPopup();
    for (int i = 0; i < m_filterItems.size(); ++i) {
        m_filterItems[i]->setCheckable(true);
        connect(m_filterItems[i], &QAction::triggered, this,
                [this, i] { ToolButton6Click(filters().at(i % filters().size()).type); });
    }
    for (int i = 0; i < m_viewItems.size(); ++i) {
        m_viewItems[i]->setCheckable(true);
        connect(m_viewItems[i], &QAction::triggered, this, [this, i] { SelectDataView(i % dataViews().size() + 1); });
    }
    for (QAction *item : {m_filterItems.at(1), m_filterItems.at(1 + filters().size()), m_viewItems.at(0),
                          m_viewItems.at(dataViews().size())}) {
        item->setChecked(true);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(toolBar);
    layout->addWidget(ActJobs);

    ListJobs();
}

// The chart windows belong to this window and close with it.
TSysForm::~TSysForm()
{
    QList<QWidget *> open;
    for (TSysAct *chart : charts())
        open << chart;
    for (TJDEStats *window : statistics())
        open << window;
    for (QWidget *chart : open) {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(chart->parentWidget()))
            frame->close();
        else
            chart->close();
    }
}

QAction *TSysForm::addAction(QMenu *menu, const QString &name, const QString &caption, void (TSysForm::*handler)())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, handler);
    return action;
}

QMenu *TSysForm::addDetailItems(QMenu *menu, const QString &suffix)
{
    for (int i = 0; i < details().size(); ++i) {
        QAction *item = menu->addAction(details().at(i).caption);
        item->setObjectName(QStringLiteral("Detail%1").arg(i) + suffix);
        connect(item, &QAction::triggered, this, [this, i] { showJobDetail(i); });
    }
    menu->addSeparator();
    addAction(menu, QStringLiteral("PlanCacheData") + suffix, QStringLiteral("&Plan cache data"),
              &TSysForm::PlanCacheDataDumpClick);
    addAction(menu, QStringLiteral("QtempObjects") + suffix, QStringLiteral("&QTEMP library objects"),
              &TSysForm::QtempObjectsListClick);
    return menu;
}

QMenu *TSysForm::addLogItems(QMenu *menu, const QString &caption, const QString &suffix)
{
    QMenu *logs = menu->addMenu(caption);
    addAction(logs, QStringLiteral("OneWorldlogfile") + suffix, QStringLiteral("&Standard IFS log file"),
              &TSysForm::OneWorldlogfile1Click);
    addAction(logs, QStringLiteral("OneWorlddebuglogfile") + suffix, QStringLiteral("&Debug IFS log file"),
              &TSysForm::OneWorlddebuglogfile1Click);
    return logs;
}

void TSysForm::buildMenus(QMenuBar *bar)
{
    QMenu *activity = bar->addMenu(QStringLiteral("Activity"));
    activity->setObjectName(QStringLiteral("Activity1"));
    addAction(activity, QStringLiteral("Showactiveusers1"), QStringLiteral("&Refresh active users"),
              &TSysForm::Showactiveusers1Click)
        ->setShortcut(Qt::Key_F5);
    addDetailItems(activity->addMenu(QStringLiteral("&View job")), QStringLiteral("1"));
    addLogItems(activity, QStringLiteral("View OneWorld server &log file"), QStringLiteral("1"));
    QMenu *actions = activity->addMenu(QStringLiteral("&Actions"));
    addAction(actions, QStringLiteral("Changejob1"), QStringLiteral("Change &job attributes"), &TSysForm::Changejob1Click);
    addAction(actions, QStringLiteral("Changequeryattributes1"), QStringLiteral("Change query &attributes"),
              &TSysForm::Changequeryattributes1Click);
    m_holdItems << addAction(actions, QStringLiteral("Holdjob3"), QStringLiteral("&Hold job"), &TSysForm::Holdjob3Click);
    addAction(actions, QStringLiteral("Endjob3"), QStringLiteral("&End job"), &TSysForm::Endjob3Click);
    QMenu *appearance = activity->addMenu(QStringLiteral("&Appearance"));
    addAction(appearance, QStringLiteral("Font1"), QStringLiteral("&Font"), &TSysForm::Font1Click);
    addAction(appearance, QStringLiteral("Backgroundcolor1"), QStringLiteral("&Background color"),
              &TSysForm::Backgroundcolor1Click);

    QMenu *options = bar->addMenu(QStringLiteral("Options"));
    options->setObjectName(QStringLiteral("Options1"));
    QMenu *select = options->addMenu(QStringLiteral("&Select Jobs"));
    for (int i = 0; i < filters().size(); ++i) {
        QAction *item = select->addAction(filters().at(i).item);
        item->setObjectName(QStringLiteral("Filter%1").arg(i));
        m_filterItems << item;
    }
    addAction(options, QStringLiteral("Automaticrefresh1"), QStringLiteral("&Automatic refresh"),
              &TSysForm::ToolButton7Click);
    QMenu *views = options->addMenu(QStringLiteral("&Data Views"));
    for (int i = 0; i < dataViews().size(); ++i) {
        QAction *item = views->addAction(dataViews().at(i).item);
        item->setObjectName(QStringLiteral("View%1").arg(i));
        m_viewItems << item;
    }

    QMenu *charts = bar->addMenu(QStringLiteral("Charts"));
    charts->setObjectName(QStringLiteral("Charts1"));
    for (const TSysAct::Column &column : TSysAct::columns()) {
        QAction *item = charts->addAction(column.caption);
        item->setObjectName(QStringLiteral("Chart") + column.name);
        connect(item, &QAction::triggered, this,
                [this, item, column] { OpenColumnChart(column.name, item->text().remove(u'&')); });
    }
    QAction *statistics = charts->addAction(QStringLiteral("OneWorld vs. System stats"));
    statistics->setObjectName(QStringLiteral("JDEOneWorldvsSystemstats1"));
    connect(statistics, &QAction::triggered, this, &TSysForm::JDEOneWorldvsSystemstats1Click);
}

void TSysForm::buildToolBar(QToolBar *bar)
{
    const auto dropDown = [this, bar](const char *name, const QString &hint, QMenu *menu, auto handler) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(hint);
        button->setToolTip(hint);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        connect(button, &QToolButton::clicked, this, handler);
        bar->addWidget(button);
    };
    dropDown("ToolButton6", QStringLiteral("Select jobs"), PopupMenu5, [this] { ToolButton6Click(QStringLiteral("A")); });
    dropDown("ToolButton8", QStringLiteral("Data views"), PopupMenu4, [this] { SelectDataView(1); });
    dropDown("ToolButton1", QStringLiteral("Job Information"), addDetailItems(new QMenu(this), QStringLiteral("Tool")),
             [this] { showJobDetail(0); });
    auto *actions = new QMenu(this);
    addAction(actions, QStringLiteral("ChangejobTool"), QStringLiteral("Change &job attributes"),
              &TSysForm::Changejob1Click);
    addAction(actions, QStringLiteral("ChangequeryTool"), QStringLiteral("Change &query attributes"),
              &TSysForm::Changequeryattributes1Click);
    addAction(actions, QStringLiteral("HoldjobTool"), QStringLiteral("&Hold/release job"), &TSysForm::Holdjob3Click);
    addAction(actions, QStringLiteral("EndjobTool"), QStringLiteral("&End job"), &TSysForm::Endjob3Click);
    dropDown("ToolButton2", QStringLiteral("Hold job/Actions"), actions, [this] { Holdjob3Click(); });
    QAction *charts = bar->addAction(QStringLiteral("Charts"));
    charts->setObjectName(QStringLiteral("ToolButton9"));
    connect(charts, &QAction::triggered, this, [this] {
        const TSysAct::Column &first = TSysAct::columns().first();
        OpenColumnChart(first.name, first.caption);
    });
    QAction *refresh = bar->addAction(QStringLiteral("Manual refresh (F5)"));
    refresh->setObjectName(QStringLiteral("ToolButton3"));
    connect(refresh, &QAction::triggered, this, &TSysForm::Showactiveusers1Click);
    QAction *automatic = bar->addAction(QStringLiteral("Automatic refresh"));
    automatic->setObjectName(QStringLiteral("ToolButton7"));
    connect(automatic, &QAction::triggered, this, &TSysForm::ToolButton7Click);
}

void TSysForm::buildPopup()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    addDetailItems(PopupMenu1->addMenu(QStringLiteral("&View job")), QStringLiteral("2"));
    addLogItems(PopupMenu1, QStringLiteral("View JDE server &log file"), QStringLiteral("2"));
    PopupMenu1->addSeparator();
    addAction(PopupMenu1, QStringLiteral("Changejob2"), QStringLiteral("Change &job attributes"),
              &TSysForm::Changejob1Click);
    addAction(PopupMenu1, QStringLiteral("Changequeryattributes2"), QStringLiteral("Change query &attributes"),
              &TSysForm::Changequeryattributes1Click);
    PopupMenu1->addSeparator();
    m_holdItems << addAction(PopupMenu1, QStringLiteral("Holdjob2"), QStringLiteral("Hold job"), &TSysForm::Holdjob3Click);
    PopupMenu1->addSeparator();
    addAction(PopupMenu1, QStringLiteral("Endjob2"), QStringLiteral("&End job"), &TSysForm::Endjob3Click);
    PopupMenu1->addSeparator();
    addAction(PopupMenu1, QStringLiteral("VisualExplain1"), QStringLiteral("&Visual Explain"),
              &TSysForm::PasteToVisualExplain);
    m_planView = addAction(PopupMenu1, QStringLiteral("IBMVisualExplain1"), QStringLiteral("&IBM Visual Explain"),
                           &TSysForm::PasteToIBMVisualExplain);
    m_planView->setVisible(!planViewCommand().isEmpty());
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TSysForm::PopupMenu1Popup);
    ActJobs->setPopupMenu(PopupMenu1);
}

void TSysForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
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

void TSysForm::Showactiveusers1Click()
{
    if (InputFilter::isInstalled())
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
    LongestRefresh = std::max(LongestRefresh, elapsed);
    return elapsed;
}

void TSysForm::ReportNoJobs()
{
    // A refresh in progress has dropped the rows it is about to fill again.
    if (InputFilter::isInstalled())
        return;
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

QString TSysForm::selectedValue(const QString &column) const
{
    const int row = ActJobs->selectedRow();
    return row < 0 ? QString() : ActJobs->ResultSet()->GetValue(column, row);
}

std::optional<QualifiedJob> TSysForm::selectedJob()
{
    if (!JobSelected())
        return std::nullopt;
    const std::optional<QualifiedJob> job =
        QualifiedJob::of(selectedValue(QStringLiteral("JOBNUMBER")), selectedValue(QStringLiteral("JOBUSER")),
                         selectedValue(QStringLiteral("JOBNAME")));
    if (!job)
        Dialogs::showMessage(QStringLiteral("The selected row does not name a job that can be acted on."));
    return job;
}

bool TSysForm::allowed(const QString &refusal) const
{
    return m_context.allowed(QStringLiteral("EDITUAACT"), refusal);
}

void TSysForm::ToolButton6Click(const QString &jobType)
{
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
    const int index = view >= 1 && view <= dataViews().size() ? view - 1 : 0;
    for (int i = 0; i < m_viewItems.size(); ++i)
        m_viewItems[i]->setChecked(i % dataViews().size() == index);
    ActJobs->DloPath = dataViews().at(index).layout;
    ActJobs->Exchange(dataViews().at(index).layout, new TBsResults, true);
    Showactiveusers1Click();
}

void TSysForm::showJobDetail(int detail)
{
    const std::optional<QualifiedJob> job = selectedJob();
    if (!job)
        return;
    const Detail &which = details().at(detail);
    TJobDataForm viewer(m_context.connection, this);
    viewer.CommandText = JobCommands::display(*job, which.option);
    viewer.SpooledFile = which.file;
    viewer.setWindowTitle(job->text() + which.suffix);
    Dialogs::execModal(&viewer);
}

void TSysForm::PlanCacheDataDumpClick()
{
    const std::optional<QualifiedJob> job = selectedJob();
    if (!job)
        return;
    TRichEditForm viewer(this, m_context.connection, job->text(), QStringLiteral("YKCACHEDMP"));
    viewer.setWindowTitle(job->text() + QStringLiteral(" - Plan cache data"));
    Dialogs::execModal(&viewer);
}

void TSysForm::QtempObjectsListClick()
{
    const std::optional<QualifiedJob> job = selectedJob();
    if (!job)
        return;
    TQtempObjectsGrid list(m_context, job->text() + QStringLiteral(" - list of QTEMP library objects"),
                           selectedValue(QStringLiteral("QUALJOB")), this);
    Dialogs::execModal(&list);
}

void TSysForm::OneWorldlogfile1Click()
{
    QString folder;
    if (GetJdeLogFolder(false, folder))
        ShowJdeLog(false, folder);
}

void TSysForm::OneWorlddebuglogfile1Click()
{
    QString folder;
    if (GetJdeLogFolder(true, folder))
        ShowJdeLog(true, folder);
}

bool TSysForm::GetJdeLogFolder(bool debug, QString &folder)
{
    if (!JobSelected())
        return false;
    const bool batchProgram = selectedValue(QStringLiteral("JOBNAME")).startsWith(u'R')
                              && selectedValue(QStringLiteral("JOBTYPE")).left(5) == QStringLiteral("Batch");
    if (!batchProgram
        && Dialogs::messageDlg(QStringLiteral("JDE IFS logs are only available for UBEs.  We do not think selected "
                                              "job is a UBE.  Proceed anyway?"),
                               Dialogs::Icon::Question, Dialogs::Yes | Dialogs::No)
               != Dialogs::Yes) {
        return false;
    }
    if (m_state.JdeIniEdited) {
        JdeLogFolder.clear();
        JdeDebugFolder.clear();
        m_state.JdeIniEdited = false;
    }
    const QString &cached = debug ? JdeDebugFolder : JdeLogFolder;
    if (!cached.isEmpty()) {
        folder = cached;
        return true;
    }
    std::optional<MonitorState::JdeIniLocation> location;
    if (m_state.jdeIniLocation) {
        location = m_state.jdeIniLocation(m_context.connection, false);
        if (!location)
            location = m_state.jdeIniLocation(m_context.connection, true);
    }
    if (!location || !ObjectName::isValid(location->library.trimmed()) || !ObjectName::isValid(location->file.trimmed())) {
        Dialogs::showMessage(QStringLiteral("You need to set the location of the JDE.INI file first.Check help text "
                                            "on editing OneWorld(R) JDE.INI file."));
        return false;
    }
    const QString member = location->library.trimmed() + u'/' + location->file.trimmed();
    Application::BusyCursor busy;
    QStringList statements;
    if (m_state.JdeAliasCreated)
        statements << QStringLiteral("DROP ALIAS QTEMP/INIFILE");
    m_state.JdeAliasCreated = true;
    statements << QStringLiteral("CREATE ALIAS QTEMP/INIFILE FOR ") + member + QStringLiteral(" (JDE)");
    HostQuery::executeQuietly(m_context.connection, statements, HostQuery::Commit::Each);
    const std::unique_ptr<TBsResults> lines
        = HostQuery::select(m_context.connection, QStringLiteral("SELECT SRCDTA FROM QTEMP/INIFILE"));
    if (lines->rowCount() == 0) {
        Dialogs::showMessage(QStringLiteral("Failed to retrieve IFS path designating location of JDE server log and "
                                            "debug log files from the ")
                             + member + QStringLiteral("(JDE) member."));
        return false;
    }
    QStringList text;
    for (int row = 0; row < lines->rowCount(); ++row)
        text << lines->GetValue(QStringLiteral("SRCDTA"), row);
    JdeIniFolders::read(text, JdeLogFolder, JdeDebugFolder);
    ServerFolderSet = false;
    folder = debug ? JdeDebugFolder : JdeLogFolder;
    return true;
}

void TSysForm::ShowJdeLog(bool debug, const QString &folder)
{
    if (!JobSelected())
        return;
    if (!ServerFolderSet) {
        if (!JdeIniFolders::isUsable(folder)) {
            Dialogs::showMessage(QStringLiteral("The IFS path ") + folder
                                 + QStringLiteral(" found in JDE.INI file on the iSeries is not a valid folder."));
            return;
        }
        if (!HostQuery::command(m_context.connection,
                                {QStringLiteral("cd '/'"), QStringLiteral("cd ") + SqlText::quoted(folder)}))
            return;
        ServerFolderSet = true;
    }
    TJdeDataForm viewer(m_context.connection, this);
    viewer.FileName = QStringLiteral("jde") + (debug ? QStringLiteral("debug") : QString()) + u'_'
                      + selectedValue(QStringLiteral("JOBNUMBER")) + QStringLiteral(".log");
    viewer.Folder = folder;
    const QString job = selectedValue(QStringLiteral("QUALJOB"));
    viewer.setWindowTitle(job + (debug ? QStringLiteral(" - JDE server debug log") : QStringLiteral(" - JDE server log")));
    Dialogs::execModal(&viewer);
}

void TSysForm::fillAttributeDialog(AttributeDialog &dialog)
{
    const TBsResults *results = ActJobs->ResultSet();
    for (int row = 1; row <= results->rowCount(); ++row) {
        if (!ActJobs->GetRowState(row))
            continue;
        const auto value = [results, row](const char *column) {
            return results->GetValue(QString::fromLatin1(column), row - 1);
        };
        const std::optional<QualifiedJob> job = QualifiedJob::of(value("JOBNUMBER"), value("JOBUSER"), value("JOBNAME"));
        dialog.addJob(value("PROFILE"), job ? job->text() : value("QUALJOB"), value("PCAPP"), value("JOBTYPE"));
    }
}

void TSysForm::Changejob1Click()
{
    if (!JobSelected() || !allowed(refusalTo(QStringLiteral("change job attributes"))))
        return;
    TJobAttrForm dialog(m_context.connection, this);
    fillAttributeDialog(dialog);
    const QString lockWait = selectedValue(QStringLiteral("LOCKWAIT"));
    dialog.RunPty->setEditText(selectedValue(QStringLiteral("RUNPTY")));
    dialog.LockWait->setEditText(lockWait == QStringLiteral("-1")  ? QStringLiteral("*NOMAX")
                                 : lockWait == QStringLiteral("0") ? QStringLiteral("*SAME")
                                                                   : lockWait);
    dialog.Purge->setEditText(selectedValue(QStringLiteral("PURGE")) == QStringLiteral("*YES") ? QStringLiteral("*YES")
                                                                                              : QStringLiteral("*NO"));
    dialog.TimeSlice->setEditText(selectedValue(QStringLiteral("TIMESLICE")));
    dialog.clearChanges();
    if (Dialogs::execModal(&dialog) == QDialog::Accepted)
        TimedRefresh();
}

void TSysForm::Changequeryattributes1Click()
{
    if (!JobSelected() || !allowed(refusalTo(QStringLiteral("change query attributes"))))
        return;
    TChgQryAForm dialog(m_context.connection, m_context.programLibrary, this);
    fillAttributeDialog(dialog);
    dialog.QryLmt->setEditText(selectedValue(QStringLiteral("QRYLMT")));
    dialog.Parallelism->setEditText(selectedValue(QStringLiteral("PARALLEL")));
    const QString tasks = selectedValue(QStringLiteral("TASKS"));
    const int count = tasks.toInt();
    dialog.Tasks->setText(count < 2 || count > 9998 ? QStringLiteral("*SAME") : tasks);
    const QString async = selectedValue(QStringLiteral("ASYNC"));
    dialog.AlwAsync->setChecked(async == QStringLiteral("*ANY") || async == QStringLiteral("*YES"));
    dialog.ApyRmt->setChecked(selectedValue(QStringLiteral("APYRMT")) == QStringLiteral("*YES"));
    dialog.Debug->setChecked(selectedValue(QStringLiteral("DEBUG")) == QStringLiteral("*YES"));
    dialog.FormActivate();
    dialog.clearChanges();
    if (Dialogs::execModal(&dialog) == QDialog::Accepted)
        TimedRefresh();
}

void TSysForm::setHoldCaptions(bool isHeld)
{
    m_holdItems.at(0)->setText(isHeld ? QStringLiteral("&Release job") : QStringLiteral("&Hold job"));
    m_holdItems.at(1)->setText(isHeld ? QStringLiteral("Release job") : QStringLiteral("Hold job"));
}

void TSysForm::Holdjob3Click()
{
    const std::optional<QualifiedJob> job = selectedJob();
    if (!job || !allowed(refusalTo(QStringLiteral("hold jobs"))))
        return;
    Application::BusyCursor busy;
    const bool wasHeld = selectedValue(QStringLiteral("HELD")) == held;
    if (HostQuery::command(m_context.connection, {wasHeld ? JobCommands::release(*job) : JobCommands::hold(*job)}))
        setHoldCaptions(!wasHeld);
    TimedRefresh();
}

void TSysForm::PopupMenu1Popup()
{
    if (ActJobs->selectedRow() >= 0)
        setHoldCaptions(selectedValue(QStringLiteral("HELD")) == held);
}

void TSysForm::Endjob3Click()
{
    const std::optional<QualifiedJob> job = selectedJob();
    if (!job || !allowed(refusalTo(QStringLiteral("end jobs"))))
        return;
    TConfirmForm confirm(this);
    confirm.setWindowTitle(QStringLiteral("End job"));
    confirm.MessageText->setText(QStringLiteral("This will end job ") + job->text() + QStringLiteral(" for user ")
                                 + selectedValue(QStringLiteral("PROFILE"))
                                 + QStringLiteral(".  Are you sure you want to end this job?"));
    if (Dialogs::execModal(&confirm) != QDialog::Accepted || ActJobs->selectedRow() < 0)
        return;
    {
        Application::BusyCursor busy;
        HostQuery::command(m_context.connection, {JobCommands::end(*job)});
    }
    // The ended job leaves the list at once.
    Showactiveusers1Click();
}

void TSysForm::ToolButton7Click()
{
    TRefreshTimeForm dialog(this);
    dialog.LongestRefresh = LongestRefresh;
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
    Timer1->setInterval(std::max(0, RefreshInterval));
    if (RefreshInterval > 0)
        Timer1->start();
    else
        Timer1->stop();
    NotifyCharts(2);
}

// The windows of `windows` that have not been closed.
template<typename Window>
static QList<Window *> stillOpen(const QList<QPointer<Window>> &windows)
{
    QList<Window *> open;
    for (const QPointer<Window> &window : windows) {
        if (window)
            open << window;
    }
    return open;
}

QList<TSysAct *> TSysForm::charts() const
{
    return stillOpen(m_charts);
}

// Only this window's charts: each reads this window's list.
void TSysForm::NotifyCharts(int kind)
{
    const QList<TSysAct *> open = charts();
    if (kind == 1) {
        if (!open.isEmpty())
            ActJobs->SaveSelectedItem();
        for (TSysAct *chart : open)
            chart->LoadChart(chart->ColumnName, Timer1, ActJobs);
        for (TJDEStats *window : statistics())
            window->LoadStats(Timer1);
        if (!open.isEmpty())
            ActJobs->LoadData();
    } else if (kind == 2) {
        for (TSysAct *chart : open)
            chart->SetRefreshTimer(Timer1);
        for (TJDEStats *window : statistics())
            window->SetRefreshTimer(Timer1->interval());
    }
}

QList<TJDEStats *> TSysForm::statistics() const
{
    return stillOpen(m_statistics);
}

void TSysForm::showChartWindow(QWidget *chart)
{
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    QMdiArea *area = frame ? frame->mdiArea() : nullptr;
    if (!area) {
        chart->setParent(this, Qt::Window);
        chart->setAttribute(Qt::WA_DeleteOnClose);
        chart->show();
        return;
    }
    // At the size the chart asks for, as the main window opens its tool windows.
    MdiPlacement::show(area, chart, chart->objectName());
}

TJDEStats *TSysForm::JDEOneWorldvsSystemstats1Click()
{
    auto *window = new TJDEStats(m_context.connection);
    window->setObjectName(QStringLiteral("JDESTATS"));
    window->ShowHostRelease(m_context.as400Version);
    window->refreshList = [this] { Showactiveusers1Click(); };
    window->SetRefreshTimer(Timer1->interval());
    m_statistics << window;
    showChartWindow(window);
    m_state.LoadForm(window);
    return window;
}

TSysAct *TSysForm::OpenColumnChart(const QString &column, const QString &caption)
{
    const QString name = TSysAct::windowName(column);
    const auto offered = std::find_if(TSysAct::columns().begin(), TSysAct::columns().end(),
                                      [&name](const TSysAct::Column &known) { return TSysAct::windowName(known.name) == name; });
    if (offered == TSysAct::columns().end())
        return nullptr;
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    QMdiArea *area = frame ? frame->mdiArea() : nullptr;
    const QList<QMdiSubWindow *> open = area ? area->subWindowList() : QList<QMdiSubWindow *>();
    for (QMdiSubWindow *child : open) {
        if (child->objectName() == name) {
            area->setActiveSubWindow(child);
            return qobject_cast<TSysAct *>(child->widget());
        }
    }
    for (TSysAct *chart : charts()) {
        if (!area && chart->objectName() == name) {
            chart->raise();
            return chart;
        }
    }
    auto *chart = new TSysAct(m_state);
    chart->setObjectName(name);
    chart->setWindowTitle(caption);
    chart->refreshList = [this] { Showactiveusers1Click(); };
    chart->examineJob = [this](const QString &jobNumber) {
        if (!ActJobs->SelectListItem(jobNumber, QStringLiteral("JOBNUMBER")))
            return;
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()); frame && frame->mdiArea())
            frame->mdiArea()->setActiveSubWindow(frame);
        else
            activateWindow();
    };
    showChartWindow(chart);
    m_charts << chart;
    ActJobs->SaveSelectedItem();
    chart->LoadChart(offered->name, Timer1, ActJobs);
    m_state.LoadForm(chart);
    ActJobs->LoadData();
    return chart;
}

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
    if (InputFilter::isInstalled())
        return;
    raise();
    // The explain window opens as from the menus (it reads no mode of its own).
    if (m_state.setOpenMode)
        m_state.setOpenMode(QStringLiteral("NORMAL"));
    const QStringList statements = lastStatements();
    if (statements.isEmpty() || !m_context.explainStatements) {
        if (m_context.activateView)
            m_context.activateView(QStringLiteral("EXPLAIN"));
        return;
    }
    m_context.explainStatements(statements);
}

QString TSysForm::planViewCommand()
{
    Registry family;
    if (!family.openKeyReadOnly(FamilyKey::path()))
        return {};
    return family.readString(QStringLiteral("PlanViewCommand")).trimmed();
}

void TSysForm::PasteToIBMVisualExplain()
{
    const QString program = planViewCommand();
    if (program.isEmpty())
        return;
    Registry family;
    const QString folder = family.openKeyReadOnly(FamilyKey::path()) ? family.readString(QStringLiteral("InstallDir"))
                                                                     : QString();
    const QString path = folder + QStringLiteral("/IBMVisualExplain.sql");
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Dialogs::showMessage(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + script.errorString());
        return;
    }
    QString text = QStringLiteral(
        "/* \nEnable IBM Visual Explain feature by clicking on \"Connection\" --> \"Connect to Server...\" \nStart "
        "using IBM Visual Explain by simply highlighting the target SQL statement and doing one of the following: \n1) "
        "click on \"VisualExplain\" --> \"Explain\" menu option \n2) click a button with a \"Visual Explain Only\" "
        "screentip \n3) type Ctrl+E \n*/\n\n\r\n");
    const QStringList statements = lastStatements();
    if (!statements.isEmpty())
        text += statements.join(u';') + QStringLiteral("\r\n");
    script.write(text.toLatin1());
    script.close();
    if (!QProcess::startDetached(program, {path}))
        Dialogs::showMessage(QStringLiteral("The plan view program ") + program + QStringLiteral(" could not be started."));
}

void TSysForm::Font1Click()
{
    if (InputFilter::isInstalled())
        return;
    QFontDialog dialog(ActJobs->font(), this);
    if (Dialogs::execModal(&dialog) == QDialog::Accepted)
        ActJobs->setFont(dialog.currentFont());
}

void TSysForm::Backgroundcolor1Click()
{
    if (InputFilter::isInstalled())
        return;
    QColorDialog dialog(ActJobs->palette().color(QPalette::Base), this);
    if (Dialogs::execModal(&dialog) != QDialog::Accepted)
        return;
    QPalette palette = ActJobs->palette();
    palette.setColor(QPalette::Base, dialog.currentColor());
    ActJobs->setPalette(palette);
}
