#pragma once

#include "monitor/charts/ChartModel.h"
#include "monitor/charts/ChartPicture.h"
#include "monitor/common/RestorableWindow.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QBarSeries;
class QMenuBar;
class QPieSeries;
class QStackedLayout;
class QChart;
class QChartView;
class QMenu;
class QPainter;
class QPrinter;
class QTimer;
class TBsDataGrid;

// A job chart over one column of the active users list: the ten jobs with the highest
// values as bars or as a pie, with " Others", " Unused" and storage-pool counts as
// ChartModel computes them. It reads the list's rows and sorts them by its column, so
// the list shows them in the chart's order; its own timer refills it from the list at
// the list's refresh interval, without asking the host.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TSysAct : public QWidget, public RestorableWindow
{
    Q_OBJECT

public:
    explicit TSysAct(MonitorState &state, QWidget *parent = nullptr);
    ~TSysAct() override;

    // The chart menu's items: caption and result column, in the menu's order.
    struct Column
    {
        QString caption;
        QString name;
    };
    static const QList<Column> &columns();
    // "SYSACTchart" and the column name in upper case.
    static QString windowName(const QString &column);
    // True while a fill of any chart runs.
    static bool filling();

    QString ColumnName;
    QPointer<TBsDataGrid> SourceGrid;
    QPointer<QTimer> RefreshTimer;
    QTimer *Timer1 = nullptr;
    QChartView *Chart1 = nullptr; // bars
    QChartView *Chart2 = nullptr; // pie
    QMenu *PopupMenu1 = nullptr;
    QString ExamineJob; // job number of the point last right-clicked
    QAction *Examinedetails1 = nullptr;
    QAction *ExplodeBiggestPieSlice1 = nullptr; // pie mode only
    int ExplodeBiggest = 0;                     // how far the biggest slice stands out, 0 to 100
    // F5 in the chart: the list's refresh, which refills every chart of the list.
    std::function<void()> refreshList;
    // Selects the job of that number in the list and brings the list forward.
    std::function<void(const QString &jobNumber)> examineJob;

    void LoadChart(const QString &columnName, QTimer *refreshTimer, TBsDataGrid *grid);
    // LoadChart with the list's selected row kept.
    void refill();
    void SetRefreshTimer(QTimer *timer);
    // "pie" or "bar".
    void SwitchChart(const QString &kind);
    bool isPie() const;
    // A restored chart takes its kind.
    void restorePlacement(const MonitorState::Placement &placement) override;
    void Print1Click();
    void ExportCharttoFile1Click();
    void ExplodeBiggestPieSlice1Click();
    // The pop-up's last item for a right click on point `point` (-1: on no point): a
    // job's point offers its details, any other point and the rest of the window not.
    void prepareExamine(int point);

    QList<ChartModel::Point> points() const { return m_points; }
    QChartView *activeChart() const;
    // The active chart, titled with the window caption.
    ChartPicture::Source picture() const;
    void print(QPrinter &printer);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void buildMenus(QMenuBar *bar);
    void addCommonItems(QMenu *menu, const QString &suffix);
    void setKind(const QString &kind);
    void drawPoints();
    void explodeBiggestSlice();
    QList<ChartModel::Row> rowsOf(const TBsDataGrid &grid) const;
    void sortGridByColumn(TBsDataGrid &grid) const;

    MonitorState &m_state;
    QBarSeries *m_bars = nullptr;
    QPieSeries *m_pie = nullptr;
    QStackedLayout *m_stack = nullptr;
    QList<ChartModel::Point> m_points;
    QList<bool> m_drawnUnused; // of each point drawn
    int m_pointUnderMouse = -1;
    QList<QAction *> m_pieItems; // main menu, pop-up
    QList<QAction *> m_barItems;
};
