/*
 * Draws a job chart over one column of a data grid, as bars or as a pie. LoadChart sorts the
 * grid's results by that column in descending order and reads each row into a ChartModel::Row.
 * ChartModel::points picks the points, and drawPoints puts them into both the bar series and the
 * pie series, while a stacked layout shows one of the two charts. The chart kind is held in the
 * check state of the menus' Pie items. A flag shared by every chart window makes a LoadChart that
 * starts during another fill return at once, and Timer1 repeats refill at the borrowed refresh
 * timer's interval.
 */
#include "monitor/charts/TSysAct.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "clientshell/widgets/TBsGridModel.h"
#include "hostaccess/TBsResults.h"
#include "monitor/charts/ChartExportForm.h"
#include "monitor/charts/ChartLegend.h"
#include "monitor/charts/NamedAction.h"
#include "monitor/charts/TExplodePieSlice.h"
#include "monitor/common/MonitorState.h"
#include "platform/Dialogs.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QKeyEvent>
#include <cmath>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QStackedLayout>
#include <QTimer>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {

// Shared by every TSysAct in the process rather than kept per window: while any chart fills,
// LoadChart on every chart returns at once, and filling() reports this flag.
bool chartFilling = false;
const QString examineCaption = QStringLiteral("Examine details for job");

// Set while a fill runs and cleared on every way out of it.
class FillGuard
{
public:
    FillGuard() { chartFilling = true; }
    ~FillGuard() { chartFilling = false; }
    // Copying is deleted, so a copy's destructor cannot clear the flag while the first guard still
    // lives.
    FillGuard(const FillGuard &) = delete;
    FillGuard &operator=(const FillGuard &) = delete;
};

// Each view gets its own new chart with the legend on the right and animation off, so a refill
// shows its values at once.
QChartView *makeView(const QString &name, QWidget *parent)
{
    auto *chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setAnimationOptions(QChart::NoAnimation);
    auto *view = new QChartView(chart, parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

// Pie is the default only when the family key opens read-only and its MONITOR_CHARTS_PIE_DFT flag
// reads true; a key that does not open gives bars.
bool pieByDefault()
{
    Registry family;
    return family.openKeyReadOnly(FamilyKey::path()) && family.readBool(QStringLiteral("MONITOR_CHARTS_PIE_DFT"));
}

} // namespace

// A function-local static: the list is built on the first call and the same list is returned by
// reference afterwards.
const QList<TSysAct::Column> &TSysAct::columns()
{
    static const QList<Column> list = {
        {"CPU Use at Startup in MS", "HISTCPUUSE"},
        {"CPU Use in MS (Total)", "CPUUSE"},
        {"CPU Use Between Last Two Refreshes in MS", "LASTCPUUSE"},
        {"CPU Use Between Last Two Refreshes in percents", "CPUPERCENT"},
        {"Temporary Storage at Startup in KB", "HISTTEMPSTG"},
        {"Temporary Storage in KB (Total)", "TEMPSTG"},
        {"Temporary Storage in MB (Total)", "TEMPSTGMB"},
        {"Temporary Storage Between Last Two Refreshes in KB", "LASTTEMPSTG"},
        {"Temporary Query Storage in bytes", "ROQ"},
        {"Temporary Query Storage Between Last Two Refreshes in bytes", "DIFFROQ"},
        {"QTEMP Storage in KB", "QTEMPSTG"},
        {"QTEMP Storage Between Last Two Refreshes in KB", "DIFFQTEMPSTG"},
        {"Page Faults at Startup", "HISTPAGEFLT"},
        {"Page Fault Counts (Total)", "PAGEFAULT"},
        {"Page Faults Between Last Two Refreshes", "LASTPAGEFLT"},
        {"Auxiliary IOs at Startup", "HISTAUXIO"},
        {"Auxiliary IOs (Total)", "AUXIO"},
        {"Auxiliary IOs Between Last Two Refreshes", "LASTAUXIO"},
        {"Number of SQL Requests", "NUMSQLSTMT"},
        {"DB Lock Waits", "DBLOCKWAIT"},
        {"Internal Machine Lock Waits", "INTMCHLKWT"},
        {"Non-DB Lock Waits", "NONDBLCKWT"},
        {"DB Lock Wait Time in MS", "TIMEDBLKWT"},
        {"Internal Machine Lock Wait Time in MS", "TIMEINTMCH"},
        {"Non-DB Lock Wait Time in MS", "TIMENONDB"},
        {"Storage Pool Counts", "POOLID"},
    };
    return list;
}

// For example, "cpuuse" gives "SYSACTchartCPUUSE", so lower- and upper-case column names name the
// same window.
QString TSysAct::windowName(const QString &column)
{
    return QStringLiteral("SYSACTchart") + column.toUpper();
}

bool TSysAct::filling()
{
    return chartFilling;
}

TSysAct::TSysAct(MonitorState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    chartFilling = false;
    resize(640, 400);
    Chart1 = makeView(QStringLiteral("Chart1"), this);
    Chart2 = makeView(QStringLiteral("Chart2"), this);
    m_bars = new QBarSeries;
    m_bars->setObjectName(QStringLiteral("Series1"));
    m_bars->setLabelsVisible(true);
    Chart1->chart()->addSeries(m_bars);
    // One group of bars: the legend names them, the group needs no label. The axes stay
    // for the window's life; a fill changes only their range.
    auto *group = new QBarCategoryAxis;
    group->append(QStringLiteral(" "));
    group->setLabelsVisible(false);
    Chart1->chart()->addAxis(group, Qt::AlignBottom);
    m_bars->attachAxis(group);
    auto *values = new QValueAxis;
    Chart1->chart()->addAxis(values, Qt::AlignLeft);
    m_bars->attachAxis(values);
    m_pie = new QPieSeries;
    m_pie->setObjectName(QStringLiteral("Series2"));
    Chart2->chart()->addSeries(m_pie);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, [this] {
        // While the list reloads, its rows are gone: its refresh refills the chart.
        if (!SourceGrid || !SourceGrid->ResultSet() || !SourceGrid->ResultSet()->ThreadActive())
            refill();
    });

    auto *menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MainMenu1"));
    buildMenus(menuBar);
    m_stack = new QStackedLayout;
    m_stack->addWidget(Chart1);
    m_stack->addWidget(Chart2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(menuBar);
    layout->addLayout(m_stack);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The item's job comes from m_pointUnderMouse, which the hover signals keep, so it is the
    // point under the mouse when the click happens.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        prepareExamine(m_pointUnderMouse);
        PopupMenu1->popup(mapToGlobal(pos));
    });
    // This runs last because setKind checks the items that buildMenus put in m_pieItems and
    // m_barItems, and it picks a page of the stack that must already hold both views.
    setKind(pieByDefault() ? QStringLiteral("pie") : QStringLiteral("bar"));
}

TSysAct::~TSysAct() = default;

// Called once for the menu bar and once for the pop-up. The suffix ("1" or "2") keeps the object
// names of the two copies apart, and each copy's Pie and Bars items join the lists that setKind
// checks together.
void TSysAct::addCommonItems(QMenu *menu, const QString &suffix)
{
    QAction *pie = addNamedAction(menu, QStringLiteral("Piechart") + suffix, QStringLiteral("Pie &Chart"), this,
                              [this] { SwitchChart(QStringLiteral("pie")); });
    QAction *bars = addNamedAction(menu, QStringLiteral("Bars") + suffix, QStringLiteral("&Bars"), this,
                               [this] { SwitchChart(QStringLiteral("bar")); });
    pie->setCheckable(true);
    bars->setCheckable(true);
    m_pieItems << pie;
    m_barItems << bars;
    menu->addSeparator();
    addNamedAction(menu, QStringLiteral("Print") + suffix, QStringLiteral("&Print"), this, [this] { Print1Click(); });
    // F5 itself comes through keyReleaseEvent: the list's window holds the shortcut.
    addNamedAction(menu, QStringLiteral("Refresh") + suffix, QStringLiteral("&Refresh"), this, [this] {
        // With no refreshList set, the item does nothing.
        if (refreshList)
            refreshList();
    });
}

void TSysAct::buildMenus(QMenuBar *bar)
{
    QMenu *switchMenu = bar->addMenu(QStringLiteral("&Switch"));
    switchMenu->setObjectName(QStringLiteral("Switch1"));
    addCommonItems(switchMenu, QStringLiteral("1"));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    addCommonItems(PopupMenu1, QStringLiteral("2"));
    // Only the pop-up carries explode, export and examine; setKind hides the explode item while
    // bars are shown.
    ExplodeBiggestPieSlice1 = addNamedAction(PopupMenu1, QStringLiteral("ExplodeBiggestPieSlice1"),
                                         QStringLiteral("Explode Biggest Pie Slice"), this, [this] { ExplodeBiggestPieSlice1Click(); });
    addNamedAction(PopupMenu1, QStringLiteral("ExportCharttoFile1"), QStringLiteral("Export/Copy Chart"), this,
               [this] { ExportCharttoFile1Click(); });
    PopupMenu1->addSeparator();
    Examinedetails1 = addNamedAction(PopupMenu1, QStringLiteral("Examinedetails1"), examineCaption, this, [this] {
        if (examineJob)
            examineJob(ExamineJob);
    });
    // The examine item starts disabled, with the plain caption, until a right click lands on a
    // job's point.
    prepareExamine(-1);
}

void TSysAct::prepareExamine(int point)
{
    // Only the first ten points within m_points count as jobs; with 12 points, index 10 gives the
    // plain caption. The label loses its first character, and the next six characters become
    // ExamineJob. For a label such as " 123456 USER", the item reads "&Examine details for job
    // 123456 USER" and ExamineJob is "123456". Off a job, ExamineJob keeps its last value.
    const bool onJob = point >= 0 && point < 10 && point < m_points.size();
    const QString label = onJob ? m_points.at(point).label.mid(1) : QString();
    Examinedetails1->setText(onJob ? u'&' + examineCaption + u' ' + label : examineCaption);
    Examinedetails1->setEnabled(onJob);
    if (onJob)
        ExamineJob = label.left(6);
}

// Changes only the checks, the stack page and the explode item; SwitchChart adds the refill.
void TSysAct::setKind(const QString &kind)
{
    const bool pie = kind == QLatin1String("pie");
    for (QAction *item : std::as_const(m_pieItems))
        item->setChecked(pie);
    for (QAction *item : std::as_const(m_barItems))
        item->setChecked(!pie);
    m_stack->setCurrentWidget(pie ? Chart2 : Chart1);
    ExplodeBiggestPieSlice1->setVisible(pie);
}

void TSysAct::ExplodeBiggestPieSlice1Click()
{
    TExplodePieSlice dialog(ExplodeBiggest, this);
    if (Dialogs::execModal(&dialog) != QDialog::Accepted)
        return;
    ExplodeBiggest = dialog.value();
    explodeBiggestSlice();
}

void TSysAct::explodeBiggestSlice()
{
    TExplodePieSlice::explodeBiggest(*m_pie, ExplodeBiggest);
}

bool TSysAct::isPie() const
{
    // The kind is read from the menu bar's Pie item. buildMenus fills m_pieItems in the
    // constructor, so the list is never empty here.
    return m_pieItems.first()->isChecked();
}

QChartView *TSysAct::activeChart() const
{
    return isPie() ? Chart2 : Chart1;
}

void TSysAct::SwitchChart(const QString &kind)
{
    setKind(kind);
    refill();
}

void TSysAct::restorePlacement(const MonitorState::Placement &placement)
{
    SwitchChart(placement.pie ? QStringLiteral("pie") : QStringLiteral("bar"));
}

// The first timer given stays: later calls keep RefreshTimer unless that timer has been destroyed
// and the QPointer reads null. With no timer, or an interval of 0 or less, Timer1 stops.
void TSysAct::SetRefreshTimer(QTimer *timer)
{
    if (!RefreshTimer)
        RefreshTimer = timer;
    const int interval = RefreshTimer ? RefreshTimer->interval() : 0;
    if (interval > 0)
        Timer1->start(interval);
    else
        Timer1->stop();
}

// With no grid, nothing happens. The selection is saved before LoadChart re-sorts the grid's
// results, and LoadData runs after the sort, so the grid shows the rows in the chart's order.
void TSysAct::refill()
{
    if (!SourceGrid)
        return;
    SourceGrid->SaveSelectedItem();
    LoadChart(ColumnName, RefreshTimer, SourceGrid);
    SourceGrid->LoadData();
}

void TSysAct::LoadChart(const QString &columnName, QTimer *refreshTimer, TBsDataGrid *grid)
{
    if (chartFilling)
        return; // a tick during a fill is dropped
    // The guard's destructor clears the shared flag on every way out, including an exception from
    // any step below.
    FillGuard guard;
    ColumnName = columnName.toUpper();
    SourceGrid = grid;
    SetRefreshTimer(refreshTimer);
    m_points.clear();
    if (grid && grid->ResultSet()) {
        sortGridByColumn(*grid);
        m_points = ChartModel::points(ColumnName, rowsOf(*grid));
    }
    drawPoints();
    // Shown only after the dashboard has loaded, and whenever no points came out, including when
    // there is no grid or the grid has no result set.
    if (m_points.isEmpty() && m_state.DashboardLoaded)
        Dialogs::showMessage(QStringLiteral("No data available for the chart."));
}

// If the results lack the column, nothing is sorted. Otherwise the grid's flags and the results
// are both set to descending, and the sort indicator goes on the view section that shows this
// column. The static_cast expects the grid's model to be a TBsGridModel.
void TSysAct::sortGridByColumn(TBsDataGrid &grid) const
{
    TBsResults *results = grid.ResultSet();
    TBsColumn *column = results->FindColumn(ColumnName);
    if (!column)
        return;
    grid.SortNumDescending = true;
    grid.SortCharDescending = true;
    results->SortNumDescending(true);
    results->SortCharDescending(true);
    results->SortColumn(column->DataPos, column);
    const auto *model = static_cast<const TBsGridModel *>(grid.model());
    for (int section = 0; section < model->columnCount(); ++section) {
        if (model->column(section) == column)
            grid.SetSortIndicator(section, 0);
    }
}

QList<ChartModel::Row> TSysAct::rowsOf(const TBsDataGrid &grid) const
{
    const TBsResults *results = grid.ResultSet();
    // Each reader returns a per-row accessor. A column missing from the results yields an empty
    // string for every row instead of failing, so a list without JDEPROFILE still charts.
    const auto reader = [results](const char *name) {
        const TBsColumn *column = results->FindColumn(QString::fromLatin1(name));
        return [results, column](int row) { return column ? results->value(*column, row) : QString(); };
    };
    const auto value = reader(qPrintable(ColumnName));
    const auto number = reader("JOBNUMBER");
    const auto user = reader("JOBUSER");
    const auto name = reader("JOBNAME");
    const auto profile = reader("JDEPROFILE");
    const auto group = reader("JDEGROUP");
    QList<ChartModel::Row> rows;
    rows.reserve(results->rowCount());
    for (int row = 0; row < results->rowCount(); ++row)
        rows << ChartModel::Row{value(row), number(row), user(row), name(row), profile(row), group(row)};
    return rows;
}

// Points of the same kinds as the ones drawn are updated in place: a refill then costs
// no new bars, slices or axes.
void TSysAct::drawPoints()
{
    // The lists compare both their length and each flag. A different number of points, or a point
    // changing between used and unused, rebuilds everything; the same 11 points with the same
    // flags are updated in place.
    QList<bool> unused;
    for (const ChartModel::Point &point : std::as_const(m_points))
        unused << point.unused;
    if (unused != m_drawnUnused) {
        m_bars->clear();
        m_pie->clear();
        // The old sets and slices are gone, so no point can still be under the mouse.
        m_pointUnderMouse = -1;
        for (int i = 0; i < m_points.size(); ++i) {
            const ChartModel::Point &point = m_points.at(i);
            auto *set = new QBarSet(point.label);
            *set << point.value;
            m_bars->append(set);
            QPieSlice *slice = m_pie->append(point.label, point.value);
            // Each set and slice reports its own index while hovered and -1 when the mouse leaves,
            // in both charts.
            const auto hovered = [this, i](bool on) { m_pointUnderMouse = on ? i : -1; };
            connect(set, &QBarSet::hovered, this, [hovered](bool on, int) { hovered(on); });
            connect(slice, &QPieSlice::hovered, this, hovered);
            // Unused points are white with a gray border in both charts.
            if (point.unused) {
                set->setColor(Qt::white);
                set->setBorderColor(Qt::gray);
                slice->setColor(Qt::white);
                slice->setBorderColor(Qt::gray);
            }
        }
        m_drawnUnused = unused;
    } else {
        const QList<QBarSet *> sets = m_bars->barSets();
        const QList<QPieSlice *> slices = m_pie->slices();
        for (int i = 0; i < m_points.size(); ++i) {
            sets.at(i)->setLabel(m_points.at(i).label);
            sets.at(i)->replace(0, m_points.at(i).value);
            slices.at(i)->setLabel(m_points.at(i).label);
            slices.at(i)->setValue(m_points.at(i).value);
        }
    }
    // Reapplied after each draw, because rebuilt slices start flat and updated values can change
    // which slice is biggest.
    explodeBiggestSlice();
    // Both ends start at 0, so the axis always includes zero. Values 5 and 12 give 0 to 12 before
    // nice numbers, and negative values lower the bottom. When every value is 0, the range becomes
    // 0 to 1, so it is never empty.
    double low = 0;
    double high = 0;
    for (const ChartModel::Point &point : std::as_const(m_points)) {
        low = std::min(low, point.value);
        high = std::max(high, point.value);
    }
    for (QAbstractAxis *axis : Chart1->chart()->axes(Qt::Vertical)) {
        axis->setRange(low, high > low ? high : low + 1);
        if (auto *values = qobject_cast<QValueAxis *>(axis))
            values->applyNiceNumbers();
    }
    // The legend gives each point's value before its label.
    QStringList legend;
    // The C locale shows whole values without decimals and others with two: 1234 gives "1234" and
    // 2.5 gives "2.50", followed directly by the label.
    for (const ChartModel::Point &point : std::as_const(m_points))
        legend << QLocale::c().toString(point.value, 'f', point.value == std::floor(point.value) ? 0 : 2) + point.label;
    // Both charts get the same legend, so switching the kind shows the same text.
    ChartLegend::showAligned(*Chart1->chart(), legend);
    ChartLegend::showAligned(*Chart2->chart(), legend);
}

ChartPicture::Source TSysAct::picture() const
{
    // Pictures whichever of the two views the stack currently shows.
    return ChartPicture::ofChart(activeChart(), windowTitle());
}

void TSysAct::print(QPrinter &printer)
{
    ChartPicture::print(picture(), printer);
}

void TSysAct::Print1Click()
{
    ChartPicture::preview(picture(), this);
}

void TSysAct::ExportCharttoFile1Click()
{
    ChartExportForm dialog(picture(), QStringLiteral("Export/Copy Chart"), this);
    Dialogs::execModal(&dialog);
}

void TSysAct::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && refreshList)
        refreshList();
    // F5 is forwarded first, and the base handler still receives every key.
    QWidget::keyReleaseEvent(event);
}
