#pragma once

#include "clientshell/ToolContext.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class MonitorDataGrid;
class QTimer;
class QWidget;
class TJDEStats;
class TSysAct;
struct MonitorState;

// The chart windows over the active users list: a chart of a result column (one per
// column, brought to the front when open) and any number of "OneWorld vs. System
// stats" windows. They stand in the main window's area beside the list, or on their
// own when the list has no area; each reads the list, is refilled after each refresh
// and follows the list's refresh interval, and they close with the list.
class JobListCharts
{
public:
    // `list` is the window whose charts these are, `grid` its rows, `timer` its refresh;
    // `refresh` refreshes the list (a chart's own refresh does it).
    JobListCharts(QWidget *list, MonitorDataGrid *grid, QTimer *timer, const ToolContext &context,
                  MonitorState &state, std::function<void()> refresh);

    // The chart of a result column; nullptr for a column no chart is offered for.
    TSysAct *openColumnChart(const QString &column, const QString &caption);
    // A new statistics window.
    TJDEStats *openStatistics();
    // The list's rows were refreshed: the charts draw them again.
    void refill();
    // The list's refresh interval changed.
    void followInterval();
    void closeAll();

    QList<TSysAct *> charts() const;
    QList<TJDEStats *> statistics() const;

private:
    // Shows a chart window in the main window's area, or on its own.
    void show(QWidget *chart);

    QWidget *m_list;
    MonitorDataGrid *m_grid;
    QTimer *m_timer;
    ToolContext m_context;
    MonitorState &m_state;
    std::function<void()> m_refresh;
    QList<QPointer<TSysAct>> m_charts;
    QList<QPointer<TJDEStats>> m_statistics;
};
