/*
 * Opens, finds and drives the chart and statistics windows of one job list. The windows are held
 * through QPointer, so windows that have been destroyed drop out of charts() and statistics().
 * Opening a column chart and refill() both save the grid's selected row, load each chart from the
 * grid, then reload the grid's data. The refresh timer is shared: followInterval() hands it, or
 * its interval, to each open window.
 */
#include "monitor/activeusers/JobListCharts.h"

#include "clientshell/MdiPlacement.h"
#include "monitor/activeusers/MonitorDataGrid.h"
#include "monitor/charts/TJDEStats.h"
#include "monitor/charts/TSysAct.h"
#include "monitor/common/MonitorState.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace {

// The windows of `windows` that have not been closed.
template<typename Window>
QList<Window *> stillOpen(const QList<QPointer<Window>> &windows)
{
    QList<Window *> open;
    for (const QPointer<Window> &window : windows) {
        if (window)
            open << window;
    }
    return open;
}

QMdiArea *areaOf(const QWidget *list)
{
    // The list counts as placed in an area only when its parent is a QMdiSubWindow that belongs to
    // one.
    auto *frame = qobject_cast<QMdiSubWindow *>(list->parentWidget());
    return frame ? frame->mdiArea() : nullptr;
}

} // namespace

JobListCharts::JobListCharts(QWidget *list, MonitorDataGrid *grid, QTimer *timer, const ToolContext &context,
                             MonitorState &state, std::function<void()> refresh)
    : m_list(list), m_grid(grid), m_timer(timer), m_context(context), m_state(state), m_refresh(std::move(refresh))
{
}

QList<TSysAct *> JobListCharts::charts() const
{
    return stillOpen(m_charts);
}

QList<TJDEStats *> JobListCharts::statistics() const
{
    return stillOpen(m_statistics);
}

void JobListCharts::closeAll()
{
    // The windows are gathered before any is closed, because closing can destroy them and empty
    // the guarded pointers.
    QList<QWidget *> open;
    for (TSysAct *chart : charts())
        open << chart;
    for (TJDEStats *window : statistics())
        open << window;
    for (QWidget *chart : open) {
        // A window in the area is closed through its frame, so the frame closes with it; a free
        // window is closed directly.
        if (auto *frame = qobject_cast<QMdiSubWindow *>(chart->parentWidget()))
            frame->close();
        else
            chart->close();
    }
}

// Only this list's charts: each reads this list.
void JobListCharts::refill()
{
    const QList<TSysAct *> open = charts();
    // SaveSelectedItem and LoadData run around the chart loads only when a column chart is open;
    // statistics windows reload from the timer alone.
    if (!open.isEmpty())
        m_grid->SaveSelectedItem();
    for (TSysAct *chart : open)
        chart->LoadChart(chart->ColumnName, m_timer, m_grid);
    for (TJDEStats *window : statistics())
        window->LoadStats(m_timer);
    if (!open.isEmpty())
        m_grid->LoadData();
}

void JobListCharts::followInterval()
{
    for (TSysAct *chart : charts())
        chart->SetRefreshTimer(m_timer);
    for (TJDEStats *window : statistics())
        window->SetRefreshTimer(m_timer->interval());
}

void JobListCharts::show(QWidget *chart)
{
    QMdiArea *area = areaOf(m_list);
    if (!area) {
        // With no area, the chart becomes a top-level window owned by the list and is deleted when
        // it is closed.
        chart->setParent(m_list, Qt::Window);
        chart->setAttribute(Qt::WA_DeleteOnClose);
        chart->show();
        return;
    }
    // At the size the chart asks for, as the main window opens its tool windows.
    MdiPlacement::show(area, chart, chart->objectName());
}

TJDEStats *JobListCharts::openStatistics()
{
    auto *window = new TJDEStats(m_context.connection);
    window->setObjectName(QStringLiteral("JDESTATS"));
    window->ShowHostRelease(m_context.as400Version);
    window->refreshList = m_refresh;
    window->SetRefreshTimer(m_timer->interval());
    m_statistics << window;
    show(window);
    m_state.LoadForm(window);
    return window;
}

TSysAct *JobListCharts::openColumnChart(const QString &column, const QString &caption)
{
    // A column is offered only if some known column maps to the same window name, and that known
    // column's name, not the caller's text, is what the chart loads.
    const QString name = TSysAct::windowName(column);
    const auto offered = std::find_if(TSysAct::columns().begin(), TSysAct::columns().end(),
                                      [&name](const TSysAct::Column &known) { return TSysAct::windowName(known.name) == name; });
    if (offered == TSysAct::columns().end())
        return nullptr;
    QMdiArea *area = areaOf(m_list);
    const QList<QMdiSubWindow *> open = area ? area->subWindowList() : QList<QMdiSubWindow *>();
    // In an area, an open frame with the same name is activated and reused, whichever list opened
    // it.
    for (QMdiSubWindow *child : open) {
        if (child->objectName() == name) {
            area->setActiveSubWindow(child);
            return qobject_cast<TSysAct *>(child->widget());
        }
    }
    for (TSysAct *chart : charts()) {
        // The check of `area` makes this search run only without an area, and then only over this
        // list's own charts.
        if (!area && chart->objectName() == name) {
            chart->raise();
            return chart;
        }
    }
    auto *chart = new TSysAct(m_state);
    chart->setObjectName(name);
    chart->setWindowTitle(caption);
    chart->refreshList = m_refresh;
    // Picking a job in the chart selects its row by JOBNUMBER and brings the list forward. When
    // the job is not found, SelectListItem has already told the user and nothing is activated.
    chart->examineJob = [this](const QString &jobNumber) {
        if (!m_grid->SelectListItem(jobNumber, QStringLiteral("JOBNUMBER")))
            return;
        if (auto *frame = qobject_cast<QMdiSubWindow *>(m_list->parentWidget()); frame && frame->mdiArea())
            frame->mdiArea()->setActiveSubWindow(frame);
        else
            m_list->activateWindow();
    };
    show(chart);
    m_charts << chart;
    // The selection is saved before the chart loads and the data reloads, in the same order as
    // refill().
    m_grid->SaveSelectedItem();
    chart->LoadChart(offered->name, m_timer, m_grid);
    m_state.LoadForm(chart);
    m_grid->LoadData();
    return chart;
}
