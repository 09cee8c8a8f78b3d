#pragma once

#include "clientshell/ToolContext.h"
#include "monitor/common/RestorableWindow.h"

#include <QList>
#include <QWidget>

#include <memory>

class JobListCharts;
class MonitorDataGrid;
class SelectedJobActions;
class QAction;
class QMenu;
class QTimer;
class TBsDescriptor;
class TJDEStats;
class TSysAct;

// "Active users": the host's active jobs as YKACTODBC lists them for a job filter, in
// one of the data views, refreshed by hand or on a timer; the starting point of every
// job action: job details, plan cache data, QTEMP objects, OneWorld logs, job and query
// attribute changes, hold, release and end, and the last SQL statement pasted into the
// explain window; and the chart windows over its columns, which it refills after each
// refresh and which follow its refresh interval.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TSysForm : public QWidget, public RestorableWindow
{
    Q_OBJECT

public:
    TSysForm(const ToolContext &context, MonitorState &state, QWidget *parent = nullptr);
    ~TSysForm() override;

    // The job filters and the data views, in the order of their menus.
    struct Filter
    {
        QString type;
        QString item;
        QString caption;
    };
    static const QList<Filter> &filters();
    struct DataView
    {
        QString item;
        QString layout;
    };
    static const QList<DataView> &dataViews();
    // The "&View job" items: the DSPJOB option, in the order of the menu.
    struct Detail
    {
        QString caption;
        QString option;
        QString file;
        QString suffix;
    };
    static const QList<Detail> &details();

    MonitorDataGrid *ActJobs = nullptr;
    QTimer *Timer1 = nullptr;
    QMenu *PopupMenu1 = nullptr; // the grid's
    QMenu *PopupMenu4 = nullptr; // data views
    QMenu *PopupMenu5 = nullptr; // job filters

    QString JobType = QStringLiteral("S");
    qint32 RefreshInterval = 0; // milliseconds; 0 = by hand only
    qint64 LongestRefresh = 0;  // milliseconds

    void ListJobs();
    void Showactiveusers1Click();
    qint64 TimedRefresh();
    bool JobSelected();
    void ToolButton6Click(const QString &jobType);
    void SelectDataView(int view);
    void ReportNoJobs();
    // Each activation in the main window's area (and the first showing) checks the list.
    void FormActivate();
    // The chart of a result column, brought to the front when open, else opened and
    // filled from the list; nullptr for a column no chart is offered for.
    TSysAct *OpenColumnChart(const QString &column, const QString &caption);
    // "OneWorld vs. System stats": a new statistics window each time.
    TJDEStats *JDEOneWorldvsSystemstats1Click();
    QList<TJDEStats *> statistics() const;
    // 1: refill the charts from the list (after a refresh); 2: they take the interval.
    void NotifyCharts(int kind);
    // The automatic refresh period, passed on to the charts; 0 stops it.
    void setRefreshInterval(qint32 milliseconds);
    QList<TSysAct *> charts() const;
    // The positions of the checked job filter and data view in their menus.
    int jobFilterIndex() const;
    int dataViewIndex() const;
    // A restored window clicks its stored filter and view when they are not checked.
    void restorePlacement(const MonitorState::Placement &placement) override;

    // "&View job" items: the DSPJOB option, in the order of the menu.
    void showJobDetail(int detail);
    void PlanCacheDataDumpClick();
    void QtempObjectsListClick();
    void OneWorldlogfile1Click();
    void OneWorlddebuglogfile1Click();
    bool GetJdeLogFolder(bool debug, QString &folder);
    void ShowJdeLog(bool debug, const QString &folder);
    void Changejob1Click();
    void Changequeryattributes1Click();
    void Holdjob3Click();
    void Endjob3Click();
    void PopupMenu1Popup();
    void ToolButton7Click();
    void PasteToVisualExplain();
    void PasteToIBMVisualExplain();
    void Font1Click();
    void Backgroundcolor1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildCommands();
    void setHoldCaptions(bool held);
    QStringList lastStatements() const;
    static int checkedIndex(const QList<QAction *> &items, int count);

    ToolContext m_context;
    MonitorState &m_state;
    std::unique_ptr<TBsDescriptor> m_parameters;
    std::unique_ptr<SelectedJobActions> m_actions;
    std::unique_ptr<JobListCharts> m_charts;
    QList<QAction *> m_filterItems; // two per filter: tool bar menu, Options menu
    QList<QAction *> m_viewItems;   // two per view
    QList<QAction *> m_holdItems;   // Actions menu, grid menu
    bool m_shown = false;
    bool m_noJobsCheckPending = false;
    bool m_reportingNoJobs = false;
};
